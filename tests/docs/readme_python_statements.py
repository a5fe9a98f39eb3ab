#!/usr/bin/env python3
"""readme_python_statements.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

What the README says of the Python example's Host, shown by its calls: a 1-D numpy array
of N elements goes in as an N x 1 column, so a point, a 1 x 2 row, is written 2-D; and the
README's script of one's own (examples/ on sys.path, Host given the libraries' folder)
prints what the README says, run from another folder. And what the README and its pages
under docs/ say ./krt installs, prints and links: every package of its lists named where
docs/building.md says why, its usage line, the Debian libraries the libraries of build/lib
need. And three statements of docs/files.md, docs/conventions.md and docs/entry-points.md,
on files other tools write: a palette TIFF's 16-bit entries scaled as floor(e x 255 / 65535)
on every entry, ImageMagick's of a reduced picture not multiples of 257; float images
written with NaN as 0 (and the rest clamped, rounded halves to even); an icon's pages in
its directory's order, PIL's smallest first.
"""
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

import numpy as np

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "examples"))
import krt_demo  # noqa: E402

LIBDIR = None


class OneDimensionalArrays(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.host = krt_demo.Host(LIBDIR)
        # Translation by (2, 3) on row vectors [x y 1].
        cls.shift = cls.host.call("MakeTFormMex", 1, "Affine",
                                  np.array([[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [2.0, 3.0, 1.0]]))

    def setUp(self):
        self.live = self.host.live_arrays()

    def tearDown(self):
        self.assertEqual(self.host.live_arrays(), self.live, "host arrays were left behind")

    def test_a_1d_array_goes_in_as_a_column(self):
        # Mat2GrayMex keeps the shape: [0 1 2] scaled onto [0, 1] comes back 3 x 1.
        scaled = self.host.call("Mat2GrayMex", 1, np.array([0.0, 1.0, 2.0]))
        self.assertEqual(scaled.shape, (3, 1))
        np.testing.assert_array_equal(scaled, [[0.0], [0.5], [1.0]])

    def test_a_point_goes_in_as_a_row(self):
        np.testing.assert_array_equal(self.host.call("TFormFwdMex", 1, self.shift, np.array([[1.0, 2.0]])),
                                      [[3.0, 5.0]])
        with self.assertRaises(krt_demo.HostError) as refused:
            self.host.call("TFormFwdMex", 1, self.shift, np.array([1.0, 2.0]))
        self.assertEqual(str(refused.exception), "Error Message: Input coordinates must be consistent with TForm")


class AScriptOfOnesOwn(unittest.TestCase):
    def test_the_readmes_script_runs_from_another_folder(self):
        readme = (ROOT / "README.md").read_text()
        found = re.search(r"From a script of your own.*?```python\n(.*?)```\n\nprints `([^`]*)`", readme, re.S)
        self.assertIsNotNone(found, "the README's script and what it prints")
        script, printed = found.group(1), found.group(2)
        script = script.replace("/path/to/krt/build/lib", str(pathlib.Path(LIBDIR).resolve()))
        script = script.replace("/path/to/krt", str(ROOT))
        with tempfile.TemporaryDirectory() as folder:
            (pathlib.Path(folder) / "mine.py").write_text(script)
            run = subprocess.run([sys.executable, "mine.py"], cwd=folder, capture_output=True, text=True,
                                 timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, printed + "\n")


class FileStatements(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.host = krt_demo.Host(LIBDIR)

    def setUp(self):
        self.live = self.host.live_arrays()
        self.folder = pathlib.Path(tempfile.mkdtemp())

    def tearDown(self):
        shutil.rmtree(self.folder)
        self.assertEqual(self.host.live_arrays(), self.live, "host arrays were left behind")

    def test_a_palette_tiff_of_imagemagick_comes_back_by_the_rule(self):
        from PIL import Image
        convert = shutil.which("convert")
        if convert is None:
            self.skipTest("ImageMagick's convert is not installed")
        # A gradient of far more than 256 colours, which -type palette reduces in 16 bits.
        y, x = np.mgrid[0:60, 0:100]
        rgb = np.stack([x * 2.55 % 256, y * 4.2 % 256, (x + y) * 1.6 % 256], -1).astype(np.uint8)
        source, made = self.folder / "many.png", self.folder / "many.tif"
        Image.fromarray(rgb).save(source)
        subprocess.run([convert, str(source), "-type", "palette", str(made)], check=True, timeout=60)
        with Image.open(made) as pil:
            entries = np.array(pil.tag_v2[320]).reshape(3, -1).T
        self.assertTrue((entries % 257 != 0).any(), "entries of a table that was 8-bit")
        indices, colours = self.host.call("ImReadMex", 2, "Image", str(made))
        np.testing.assert_array_equal(colours, entries * 255 // 65535)
        # One level below the high byte exactly where the low byte is the smaller.
        low_byte_smaller = (entries & 255) < (entries >> 8)
        self.assertTrue(low_byte_smaller.any())
        np.testing.assert_array_equal(colours, (entries >> 8) - low_byte_smaller)

    def test_float_images_are_written_with_nan_as_0(self):
        values = [np.nan, np.inf, -np.inf, -0.5, 0.5, 0.498, 1.0, 2.0, 0.5 / 255]
        want = [0, 255, 0, 0, 128, 127, 255, 255, 0]
        for cls in (np.float64, np.float32):
            # Columns of 8 equal values, so that JPEG's blocks are flat.
            image = np.repeat(np.array([values] * 8, dtype=cls), 8, axis=1)
            for extension in ("png", "tif", "jpg"):
                with self.subTest(cls=cls.__name__, format=extension):
                    name = str(self.folder / f"float.{extension}")
                    self.host.call("ImWriteMex", 0, image, name)
                    read = self.host.call("ImReadMex", 2, "Image", name)[0]
                    self.assertEqual(read.dtype, np.uint8)
                    np.testing.assert_array_equal(read[4, ::8], want)
        # Indexed: X - 1, rounded halves to even and held to 0..255; NaN index 0.
        X = np.array([[np.nan, np.inf, 0.0, 1.0, 2.0, 2.5, 1.5, 300.0]])
        name = str(self.folder / "indexed.png")
        self.host.call("ImWriteMex", 0, X, np.array([[0.0, 0.0, 0.0], [1.0, 1.0, 1.0]]), name)
        np.testing.assert_array_equal(self.host.call("ImReadMex", 2, "Image", name)[0], [[0, 255, 0, 0, 1, 2, 0, 255]])
        # EXR keeps a single image's values.
        name = str(self.folder / "float.exr")
        self.host.call("ImWriteMex", 0, np.array([[np.nan, np.inf, 2.0]] * 2, dtype=np.float32), name)
        np.testing.assert_array_equal(self.host.call("ImReadMex", 2, "Image", name)[0][0], [np.nan, np.inf, 2.0])

    def test_the_pages_of_an_icon_are_its_directory_in_file_order(self):
        from PIL import Image
        picture = Image.fromarray(np.full((48, 48, 3), 200, np.uint8))
        path = self.folder / "pil.ico"
        picture.save(path, sizes=[(32, 32), (16, 16)])
        data = bytearray(path.read_bytes())
        widths = [data[6 + 16 * k] for k in range(struct.unpack("<H", data[4:6])[0])]
        self.assertEqual(widths, [16, 32])  # PIL's directory: smallest first
        wic = lambda name, *pages: self.host.call("ImReadMex", 2, "Image", str(name), "WIC", *pages)[0]
        self.assertEqual(wic(path).shape, (16, 16, 3))
        self.assertEqual(wic(path, np.array([[1.0]])).shape, (16, 16, 3))
        self.assertEqual(wic(path, np.array([[2.0]])).shape, (32, 32, 3))
        # The same images, the directory's two entries swapped: the 32 x 32 one first.
        data[6:22], data[22:38] = data[22:38], data[6:22]
        swapped = self.folder / "swapped.ico"
        swapped.write_bytes(bytes(data))
        self.assertEqual([p.shape for p in wic(swapped, np.array([[1.0, 2.0]]))], [(32, 32, 3), (16, 16, 3)])
        self.assertEqual(wic(swapped).shape, (32, 32, 3))


def krt_list(name):
    """The packages of a list of ./krt (NAME=(...))."""
    found = re.search(name + r"=\(([^)]*)\)", (ROOT / "krt").read_text())
    return found.group(1).split()


class WhatKrtInstallsAndLinks(unittest.TestCase):
    def setUp(self):
        # The README and its pages as one text, white space as single spaces.
        pages = [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md"))
        self.readme = re.sub(r"\s+", " ", " ".join(p.read_text() for p in pages))

    def test_every_package_is_named_with_why(self):
        # The section up to the next heading of any level.
        found = re.search(r"## What it installs and why (.*?) #+ ", self.readme)
        self.assertIsNotNone(found)
        for package in krt_list("PACKAGES"):
            self.assertIn(package, found.group(1))
        # The fuzzing packages, which ./krt fuzz alone installs, where the README tells of it.
        fuzz = re.search(r"`\./krt fuzz \[TARGET\] \[SECONDS\]` runs (.*?)\[fuzz/README", self.readme)
        self.assertIsNotNone(fuzz)
        for package in krt_list("FUZZ_PACKAGES"):
            self.assertIn(package, fuzz.group(1))
        self.assertIn("only `./krt fuzz` installs them", fuzz.group(1))

    def test_the_usage_line(self):
        run = subprocess.run([str(ROOT / "krt")], capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 2)
        usage = run.stderr.strip()
        self.assertIn("(`" + usage + "`)", self.readme)
        self.assertIn("./krt fuzz", usage)

    def test_the_debian_libraries_the_library_needs(self):
        # What the libraries of build/lib need besides each other.
        needed = ""
        for library in sorted(pathlib.Path(LIBDIR).glob("lib*.so")):
            run = subprocess.run(["readelf", "-d", str(library)], capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stderr)
            needed += " ".join(re.findall(r"\(NEEDED\).*\[(.*)\]", run.stdout)) + " "
        found = re.search(r"The rest are Debian's \(([^)]*)\)", self.readme)
        self.assertIsNotNone(found)
        named = found.group(1)
        # Each library the README names, by the file it needs of it.
        for name, soname in [("TBB", "libtbb"), ("FreeImage", "libfreeimage"), ("GDCM", "libgdcm"),
                             ("libjpeg-turbo", "libjpeg"), ("OpenJPEG", "libopenjp2"), ("CharLS", "libcharls"),
                             ("FFTW3", "libfftw3"), ("Highway", "libhwy"), ("zlib", "libz")]:
            self.assertIn(name, named)
            self.assertIn(soname, needed, name)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__.splitlines()[1], file=sys.stderr)
        sys.exit(2)
    LIBDIR = sys.argv.pop(1)
    unittest.main()
