#!/usr/bin/env python3
"""readme_python_statements.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

What the README says of the Python example's Host, shown by its calls: a 1-D numpy array
of N elements goes in as an N x 1 column, so a point, a 1 x 2 row, is written 2-D; and the
README's script of one's own (examples/ on sys.path, Host given the libraries' folder)
prints what the README says, run from another folder. And what the README and its pages
under docs/ say ./krt installs, prints and links: every package of its lists named where
docs/building.md says why, its usage line, the Debian libraries the libraries of build/lib
need.
"""
import pathlib
import re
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
