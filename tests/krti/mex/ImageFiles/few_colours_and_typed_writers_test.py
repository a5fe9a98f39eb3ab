#!/usr/bin/env python3
"""few_colours_and_typed_writers_test.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

ImReadMex on the files of 16 colours or fewer, the 16-bit BMPs and the typed TIFFs their
writers make at run time, through the Host class of examples/krt_demo.py, each against the
writer's input (class, size and values exact):
- a picture of 10 colours written by ImageMagick's default `convert x.png y.png`, by
  optipng, by PIL (bits=4), as a GIF (ImageMagick's and PIL's), as a palette TIFF
  (ImageMagick's -type palette), as ImageMagick's BMP3 and by netpbm's ppmtobmp, and
  ppmtopcx's four 1-bit planes of 9 to 16 colours: uint8 indices whose 16-entry map (the
  file's colours first) gives the picture; at every width from 1 to 33, one row, two and
  seven (FreeImage alone leaves the last column of a PCX of odd width index 0);
- 4-bit grey PNG (pnmtopng of a PGM of largest value 15) and TIFF (ImageMagick -depth 4): the
  grey levels 0 .. 15 and the 16-entry grey ramp, as PIL reads them;
- 16-bit BMPs written byte by byte (5-5-5 without masks, 5-6-5 by bit fields, the bit fields
  of 4-4-4): uint8 H x W x 3, each field v of n bits floor(v 255 / (2^n - 1)), on both roads;
- tifffile's TIFFs of uint32, int32, float64 (its default for a float64 array), complex128,
  RGBA of uint16 and of float32: their class and values as written, no colour map; the
  uint16 RGBA PNG, PSD, J2K and JP2 made by ImageMagick from such a TIFF (OpenCV, whose
  imwrite writes such PNGs, is not available to the tests);
- pages: a 4-bit page of a multi-page TIFF (tiffcp) and a typed one (tifffile), the frames
  of a GIF of 16 colours or fewer (ImageMagick), through page lists;
- what stays refused: tifffile's two doubles a pixel, which FreeImage reads as four floats
  ("Cannot handle the bit per pixel value"); FreeImage's own refusals (complex64 TIFF, 2-bit
  TIFF) in its words.
A writer that is not installed fails its test (./krt installs each). The host's live-array
count comes back after every call.
"""
import pathlib
import shutil
import struct
import subprocess
import sys

import numpy as np
import tifffile
from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
import host_case  # noqa: E402
from host_case import krt_demo  # noqa: E402

DEPTH = "Error Message: Cannot handle the bit per pixel value"
TWO_BITS = "Error Message: Unable to handle this format: bitspersample = 2, samplesperpixel = 1, photometric = 3"
# Ten colours of the pictures, and their indices in a picture of height x width.
TEN = np.array([[(37 * k) % 256, (91 * k + 5) % 256, (53 * k + 17) % 256] for k in range(10)], np.uint8)


def indices(height, width, count=10, seed=0):
    """Indices 0 .. count - 1, every one used where the picture holds them."""
    rng = np.random.default_rng(seed + 100 * width + height)
    index = rng.integers(0, count, (height, width))
    n = min(count, index.size)
    index.flat[:n] = np.arange(n)
    return index.astype(np.uint8)


def bmp16(words, masks=None):
    """A BMP of 16-bit pixels (height x width words, rows from the top): without masks, or
    with the bit fields (red, green, blue) after the 40-byte header."""
    height, width = words.shape
    stride = (2 * width + 3) // 4 * 4
    rows = b"".join(words[y].astype("<u2").tobytes().ljust(stride, b"\0") for y in range(height - 1, -1, -1))
    fields = b"" if masks is None else struct.pack("<III", *masks)
    offset = 14 + 40 + len(fields)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 16, 0 if masks is None else 3, len(rows), 2835, 2835,
                       0, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + fields + rows


def fields(words, masks):
    """Each colour of the words by its mask, v of n bits as floor(v 255 / (2^n - 1))."""
    planes = []
    for mask in masks:
        shift = (mask & -mask).bit_length() - 1
        most = mask >> shift
        planes.append(((words.astype(np.uint32) & mask) >> shift) * 255 // most)
    return np.stack(planes, -1).astype(np.uint8)


class FewColoursAndTypedWriters(host_case.HostCase):
    def run_tool(self, *command, stdout=None):
        if shutil.which(command[0]) is None:
            self.fail(f"{command[0]} (which ./krt installs) is not on the PATH")
        out = subprocess.run(command, capture_output=True, check=True).stdout
        if stdout is not None:
            pathlib.Path(stdout).write_bytes(out)

    def read(self, path, *more):
        image, colours = self.host.call("ImReadMex", 2, "Image", str(path), *more)
        return image, colours

    def refusal(self, path, *more):
        with self.assertRaises(krt_demo.HostError) as refused:
            self.read(path, *more)
        return str(refused.exception)

    def assert_indexed(self, path, rgb, what, entries=16, *more):
        """The file reads as uint8 indices whose map (entries x 3 double) gives rgb."""
        image, colours = self.read(path, *more)
        self.assertEqual((image.dtype, image.shape), (np.uint8, rgb.shape[:2]), what)
        self.assertEqual((colours.dtype, colours.shape), (np.float64, (entries, 3)), what)
        np.testing.assert_array_equal(colours[image], rgb, what)
        return image, colours

    # --- 16 colours or fewer ---

    def writers_of_ten_colours(self):
        """name -> a writer of a P-mode picture of TEN to a file, returning its path."""
        folder = self.folder

        def png(image):
            image.convert("RGB").save(folder / "in.png")
            return folder / "in.png"

        def convert(extension, *options):
            def write(image):
                self.run_tool("convert", str(png(image)), *options, str(folder / f"out.{extension}"))
                return folder / f"out.{extension}"
            return write

        def optipng(image):
            image.save(folder / "opti.png")
            self.run_tool("optipng", "-quiet", "-force", str(folder / "opti.png"))
            return folder / "opti.png"

        def pil(name, **options):
            def write(image):
                image.save(folder / name, **options)
                return folder / name
            return write

        def ppmtobmp(image):
            image.convert("RGB").save(folder / "in.ppm")
            self.run_tool("ppmtobmp", str(folder / "in.ppm"), stdout=folder / "netpbm.bmp")
            return folder / "netpbm.bmp"

        return {"ImageMagick PNG": convert("png"), "optipng": optipng, "PIL bits=4": pil("pil.png", bits=4),
                "ImageMagick GIF": convert("gif"), "PIL GIF": pil("pil.gif"),
                "palette TIFF": convert("tif", "-type", "palette"), "BMP3": convert("bmp", "-type", "palette"),
                "ppmtobmp": ppmtobmp}

    def test_ten_colours_of_every_writer_read_as_4_bit_indices(self):
        for name, write in self.writers_of_ten_colours().items():
            with self.subTest(writer=name):
                index = indices(7, 9)
                image = Image.fromarray(index, "P")
                image.putpalette(TEN.flatten().tolist())
                path = write(image)
                if name == "BMP3":
                    path = path.rename(path.with_name("out3.bmp"))
                    self.run_tool("convert", str(self.folder / "in.png"), "-type", "palette", f"BMP3:{path}")
                read, colours = self.assert_indexed(path, TEN[index], name)
                # The file's own colours, in the file's order, come first.
                self.assertTrue(set(map(tuple, TEN.tolist())) <= set(map(tuple, colours.astype(int).tolist())), name)
                with Image.open(path) as pil:
                    np.testing.assert_array_equal(colours[read], np.array(pil.convert("RGB")), name)

    def test_every_width_from_1_to_33_as_its_writer_wrote_it(self):
        writers = self.writers_of_ten_colours()
        for name in ("PIL bits=4", "optipng", "palette TIFF", "PIL GIF", "ppmtobmp"):
            for height in (1, 2, 7):
                for width in range(1, 34):
                    index = indices(height, width)
                    image = Image.fromarray(index, "P")
                    image.putpalette(TEN.flatten().tolist())
                    path = writers[name](image)
                    rgb = TEN[index]
                    what = f"{name}, {width} x {height}"
                    if name == "palette TIFF" and 3 <= len(np.unique(index)) <= 4:
                        # ImageMagick's 2 bits a pixel, which FreeImage refuses.
                        self.assertEqual(self.refusal(path), TWO_BITS, what)
                        continue
                    read, colours = self.read(path)
                    if read.dtype == bool:
                        # Two colours or fewer: a 1-bit file, another row.
                        self.assertLessEqual(len(np.unique(index)), 2, what)
                        continue
                    self.assertEqual(read.dtype, np.uint8, what)
                    np.testing.assert_array_equal(colours[read], rgb, what)

    def test_ppmtopcx_of_9_to_16_colours_at_every_width(self):
        rng = np.random.default_rng(16)
        colours16 = rng.integers(0, 256, (16, 3)).astype(np.uint8)
        for count in (9, 16):
            for height in (1, 2, 7, 9):
                for width in range(1, 34):
                    what = f"{count} colours, {width} x {height}"
                    index = indices(height, width, count)
                    if len(np.unique(index)) <= 8:
                        continue  # fewer planes
                    rgb = colours16[index]
                    Image.fromarray(rgb).save(self.folder / "colours.ppm")
                    pcx = self.folder / "planes.pcx"
                    self.run_tool("ppmtopcx", str(self.folder / "colours.ppm"), stdout=pcx)
                    self.assertEqual(pcx.read_bytes()[65], 4, what)
                    self.assert_indexed(pcx, rgb, what)
                    with Image.open(pcx) as pil:
                        np.testing.assert_array_equal(np.array(pil.convert("RGB")), rgb, what + ", PIL")

    def test_ppmtopcx_of_16_colours_at_7_x_9_gives_its_last_column(self):
        rng = np.random.default_rng(9)
        colours16 = rng.integers(0, 256, (16, 3)).astype(np.uint8)
        index = (np.arange(9 * 7).reshape(9, 7) * 5) % 16
        rgb = colours16[index]
        Image.fromarray(rgb).save(self.folder / "seven.ppm")
        pcx = self.folder / "seven.pcx"
        self.run_tool("ppmtopcx", str(self.folder / "seven.ppm"), stdout=pcx)
        read, colours = self.assert_indexed(pcx, rgb, "7 x 9")
        self.assertTrue((read[:, 6] != 0).any())
        read, colours = self.assert_indexed(pcx, rgb, "7 x 9, named", 16, "pcx", np.zeros((0, 0)))

    def test_4_bit_grey_png_and_tiff_with_the_grey_ramp(self):
        ramp = np.repeat(17.0 * np.arange(16)[:, None], 3, axis=1)
        levels = (np.arange(5 * 11).reshape(5, 11) * 7 % 16).astype(np.uint8)
        pgm = self.folder / "levels.pgm"
        pgm.write_bytes(b"P5 11 5 15\n" + levels.tobytes())
        png = self.folder / "grey4.png"
        self.run_tool("pnmtopng", str(pgm), stdout=png)
        tif = self.folder / "grey4.tif"
        Image.fromarray(levels * 17).save(self.folder / "grey8.png")
        self.run_tool("convert", str(self.folder / "grey8.png"), "-depth", "4", str(tif))
        for path in (png, tif):
            with self.subTest(path=path.name):
                if path == tif:
                    with tifffile.TiffFile(tif) as written:
                        self.assertEqual(written.pages[0].bitspersample, 4)
                image, colours = self.read(path)
                self.assertEqual(image.dtype, np.uint8)
                np.testing.assert_array_equal(image, levels)
                np.testing.assert_array_equal(colours, ramp)
                with Image.open(path) as pil:
                    pil.load()
                    np.testing.assert_array_equal(colours[image][..., 0], np.array(pil.convert("L")))

    # --- 16-bit BMPs ---

    def test_16_bit_bmps_as_freeimages_conversion_to_24_bits(self):
        rng = np.random.default_rng(5)
        for height, width in ((5, 7), (1, 1), (3, 33)):
            words = rng.integers(0, 65536, (height, width))
            for name, masks, written in (("5-5-5", (0x7C00, 0x3E0, 0x1F), None),
                                         ("5-6-5", (0xF800, 0x7E0, 0x1F), (0xF800, 0x7E0, 0x1F)),
                                         ("4-4-4", (0xF00, 0xF0, 0xF), (0xF00, 0xF0, 0xF))):
                what = f"{name}, {width} x {height}"
                path = self.folder / "sixteen.bmp"
                path.write_bytes(bmp16(words, written))
                expected = fields(words, masks)
                image, colours = self.read(path)
                self.assertEqual((image.dtype, image.shape), (np.uint8, (height, width, 3)), what)
                np.testing.assert_array_equal(image, expected, what)
                self.assertEqual(colours.size, 0, what)
                wic = self.host.call("ImReadMex", 2, "Image", str(path), "WIC")[0]
                np.testing.assert_array_equal(wic.reshape(height, width, 3), expected, what + ", WIC")

    # --- typed TIFFs, the uint16 RGBA PNG ---

    def typed(self, width=7):
        rng = np.random.default_rng(7 + width)
        size = (5, width)
        return {
            "uint32": (rng.integers(0, 2 ** 32, size, dtype=np.uint64).astype(np.uint32), {}),
            "int32": (rng.integers(-2 ** 31, 2 ** 31, size).astype(np.int32), {}),
            "float64": (rng.standard_normal(size), {}),
            "complex128": (rng.standard_normal(size) + 1j * rng.standard_normal(size), {}),
            "RGBA uint16": (rng.integers(0, 65536, size + (4,)).astype(np.uint16),
                            dict(photometric="rgb", extrasamples=["unassalpha"])),
            "RGBA float32": (rng.standard_normal(size + (4,)).astype(np.float32),
                             dict(photometric="rgb", extrasamples=["unassalpha"])),
        }

    def test_typed_tiffs_of_tifffile_as_written(self):
        for width, (name, (values, options)) in ((w, kind) for w in (1, 2, 7, 33) for kind in self.typed(w).items()):
            with self.subTest(kind=name, width=width):
                path = self.folder / "typed.tif"
                tifffile.imwrite(path, values, **options)
                image, colours = self.read(path)
                self.assertEqual((image.dtype, image.shape), (values.dtype, values.shape), name)
                np.testing.assert_array_equal(image, values, name)
                self.assertEqual((colours.dtype, colours.size), (np.float64, 0), name)
                # Through a page list too.
                pages = self.read(path, np.array([1.0, 1.0]))[0]
                for page in pages:
                    np.testing.assert_array_equal(page, values, name + ", pages")

    def test_uint16_rgba_of_imagemagick_as_png_psd_and_jpeg_2000(self):
        values = np.random.default_rng(8).integers(0, 65536, (6, 9, 4)).astype(np.uint16)
        tif = self.folder / "rgba16.tif"
        tifffile.imwrite(tif, values, photometric="rgb", extrasamples=["unassalpha"])
        png = self.folder / "rgba16.png"
        self.run_tool("convert", str(tif), f"PNG64:{png}")
        self.assertEqual(png.read_bytes()[24:26], bytes([16, 6]))  # 16 bits, RGBA
        for path in (png, "rgba16.psd", "rgba16.j2k", "rgba16.jp2"):
            path = self.folder / path
            if not path.exists():
                self.run_tool("convert", str(tif), "-depth", "16", str(path))
            image, colours = self.read(path)
            self.assertEqual((image.dtype, image.shape), (np.uint16, (6, 9, 4)), path.name)
            np.testing.assert_array_equal(image, values, path.name)
            self.assertEqual(colours.size, 0, path.name)

    # --- pages ---

    def test_a_4_bit_page_and_a_typed_page_through_page_lists(self):
        index = indices(7, 9)
        image = Image.fromarray(index, "P")
        image.putpalette(TEN.flatten().tolist())
        image.convert("RGB").save(self.folder / "ten.png")
        four = self.folder / "four.tif"
        self.run_tool("convert", str(self.folder / "ten.png"), "-type", "palette", str(four))
        rgb = self.folder / "rgb.tif"
        rgb_values = np.random.default_rng(3).integers(0, 256, (4, 5, 3)).astype(np.uint8)
        Image.fromarray(rgb_values).save(rgb)
        multi = self.folder / "multi.tif"
        self.run_tool("tiffcp", str(rgb), str(four), str(multi))
        images, colours = self.read(multi, np.array([2.0, 1.0]))
        self.assertEqual((images[0].dtype, colours[0].shape), (np.uint8, (16, 3)))
        np.testing.assert_array_equal(colours[0][images[0]], TEN[index])
        np.testing.assert_array_equal(images[1], rgb_values)
        image, colours = self.read(multi, 2.0)
        np.testing.assert_array_equal(colours[image], TEN[index])
        # tifffile's pages of uint32 and complex values.
        typed = self.typed()
        pages = self.folder / "typed-pages.tif"
        tifffile.imwrite(pages, typed["uint32"][0])
        tifffile.imwrite(pages, typed["complex128"][0], append=True)
        images, colours = self.read(pages, np.array([2.0, 1.0, 2.0]))
        for got, name in zip(images, ("complex128", "uint32", "complex128")):
            self.assertEqual(got.dtype, typed[name][0].dtype, name)
            np.testing.assert_array_equal(got, typed[name][0], name)

    def test_frames_of_a_gif_of_16_colours_through_a_page_list(self):
        frames = []
        for k in range(3):
            index = indices(6, 11, 10, seed=k)
            frames.append(TEN[index])
            Image.fromarray(frames[-1]).save(self.folder / f"frame{k}.png")
        gif = self.folder / "frames.gif"
        self.run_tool("convert", *[str(self.folder / f"frame{k}.png") for k in range(3)], str(gif))
        images, colours = self.read(gif, np.array([3.0, 1.0, 2.0]))
        for got, map_, k in zip(images, colours, (2, 0, 1)):
            self.assertEqual((got.dtype, map_.shape), (np.uint8, (16, 3)), k)
            np.testing.assert_array_equal(map_[got], frames[k], k)

    # --- what stays refused ---

    def test_what_freeimage_misreads_or_refuses_stays_refused(self):
        rng = np.random.default_rng(4)
        two = self.folder / "two-doubles.tif"
        tifffile.imwrite(two, rng.standard_normal((2, 5, 7)), photometric="minisblack", planarconfig="separate")
        self.assertEqual(self.refusal(two), DEPTH)
        small = self.folder / "complex64.tif"
        tifffile.imwrite(small, (rng.standard_normal((5, 7)) + 1j).astype(np.complex64))
        self.assertTrue(self.refusal(small).startswith("Error Message: "))
        self.assertNotEqual(self.refusal(small), DEPTH)
        # ImageMagick's palette TIFF of 3 or 4 colours: 2 bits a pixel.
        Image.fromarray(TEN[indices(3, 5, 4)]).save(self.folder / "four.png")
        two_bits = self.folder / "two-bits.tif"
        self.run_tool("convert", str(self.folder / "four.png"), "-type", "palette", str(two_bits))
        self.assertEqual(self.refusal(two_bits), TWO_BITS)


if __name__ == "__main__":
    host_case.main(__doc__)
