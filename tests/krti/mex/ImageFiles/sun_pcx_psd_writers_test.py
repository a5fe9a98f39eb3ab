#!/usr/bin/env python3
"""sun_pcx_psd_writers_test.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

ImReadMex on Sun rasters, PCX and PSD files as their writers make them at run time, through
the Host class of examples/krt_demo.py, each against the writer's input or PIL's decoding:
- netpbm's pnmtorast: an 8-bit raster with a colour map of all 256 entries for any grey
  picture, run-length coded and (-standard) stored: the picture through the map, netpbm's
  own reading (rasttopnm), and PIL's of the stored ones;
- PIL's PCX of one row and of one column, of modes "L", "P", "RGB" and "1": the writer's
  pixels (palette images through their map), as PIL reads them back; its RGB files one
  pixel wide, which it writes short of their last plane, refused as truncated, as PIL's own
  reader refuses them;
- ImageMagick's indexed PSD (-type palette): its indices through the colour mode data's map,
  as PIL reads them;
- netpbm's ppmtopcx of 3 to 16 colours (1-bit planes: 2, 3 or 4 of them), one row, one column
  and more, as pcxtoppm reads them back: four planes read (uint8 indices through the file's 16
  colours), two or three refused by their depth on every road (FreeImage makes no bitmap of
  them);
- 8-bit PCX of one plane without a palette at the end, written byte by byte (no tool here
  writes them): the grey ramp, as PIL reads the run-length coded ones ("L");
- indexed PSD of 16 and 32 bits, written byte by byte (ImageMagick writes 8): refused, as PIL
  refuses them.
A writer that is not installed skips its test with a line saying so. The host's live-array
count comes back after every call.
"""
import pathlib
import shutil
import struct
import subprocess
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
import host_case  # noqa: E402
from host_case import krt_demo  # noqa: E402

# The empty page list of the four-argument form.
NO_PAGES = np.zeros((0, 0))
TRUNCATED = "Error Message: Truncated image file: its pixel data end before the image does"
DEPTH = "Error Message: Cannot handle the bit per pixel value"


def picture(height, width, planes, seed):
    """Distinct bytes with runs: a few equal columns, the rest from a generator."""
    rng = np.random.default_rng(seed)
    v = rng.integers(0, 256, (height, width, planes)).astype(np.uint8)
    v[:, : width // 3] = v[:, :1]
    return v


class SunPcxPsdWriters(host_case.HostCase):
    def skip(self, why):
        """Skips the test with a line saying why on the standard error."""
        print(f"{self.id()}: skipped: {why}", file=sys.stderr)
        self.skipTest(why)

    def read(self, path, *more):
        image, colours = self.host.call("ImReadMex", 2, "Image", str(path), *more)
        return np.asarray(image), np.asarray(colours)

    def through_map(self, path, *more):
        """The image of ImReadMex as RGB: an indexed picture through its colour map, a 1-bit
        (logical) one white where true."""
        image, colours = self.read(path, *more)
        if image.dtype == bool:
            return np.dstack([image.astype(np.uint8) * 255] * 3)
        return colours[image.astype(int)].astype(np.uint8)

    def test_pnmtorast_grey_rasters_read_through_their_full_map(self):
        if shutil.which("pnmtorast") is None:
            self.skip("netpbm's pnmtorast is not installed")
        for height, width in ((1, 1), (3, 7), (20, 33)):
            grey = picture(height, width, 1, width)[..., 0]
            pgm = self.folder / "grey.pgm"
            Image.fromarray(grey, "L").save(pgm)
            for flags in ((), ("-standard",)):
                what = f"{width} x {height} {flags}"
                ras = self.folder / "grey.ras"
                ras.write_bytes(subprocess.run(["pnmtorast", *flags, str(pgm)], capture_output=True,
                                               check=True).stdout)
                data = ras.read_bytes()
                # A colour map of all 256 entries, which FreeImage alone refuses.
                self.assertEqual(int.from_bytes(data[24:28], "big"), 1, what)
                self.assertEqual(int.from_bytes(data[28:32], "big"), 768, what)
                for more in ((), ("ras", NO_PAGES)):
                    shown = self.through_map(ras, *more)
                    np.testing.assert_array_equal(shown, np.dstack([grey] * 3), what)
                if flags:
                    # PIL reads stored rows right (its run-length decoding drops the fill
                    # byte of odd-width rows).
                    with Image.open(ras) as pil:
                        np.testing.assert_array_equal(self.through_map(ras), np.array(pil.convert("RGB")), what)
                if shutil.which("rasttopnm") is not None:
                    out = subprocess.run(["rasttopnm", str(ras)], capture_output=True, check=True).stdout
                    (self.folder / "back.pnm").write_bytes(out)
                    with Image.open(self.folder / "back.pnm") as netpbm:
                        np.testing.assert_array_equal(self.through_map(ras)[..., 0], np.array(netpbm.convert("L")), what)

    def test_pil_pcx_of_one_row_or_column_read_as_pil_reads_them(self):
        for height, width in ((1, 1), (1, 9), (1, 200), (9, 1), (200, 1)):
            rgb = picture(height, width, 3, height * 1000 + width)
            images = {
                "L": Image.fromarray(rgb[..., 0], "L"),
                "P": Image.fromarray(rgb, "RGB").quantize(7),
                "RGB": Image.fromarray(rgb, "RGB"),
                "1": Image.fromarray(rgb[..., 0] > 127),
            }
            for mode, image in images.items():
                what = f"{width} x {height}, mode {mode}"
                path = self.folder / "line.pcx"
                image.save(path)
                expected = np.array(image.convert("RGB"))
                if mode == "RGB" and width == 1:
                    # PIL writes RGB lines one pixel wide short of their last plane's bytes (its
                    # own reader says the file is truncated): refused so.
                    with Image.open(path) as pil, self.assertRaises(OSError):
                        pil.load()
                    with self.assertRaises(krt_demo.HostError) as refused:
                        self.read(path)
                    self.assertEqual(str(refused.exception), TRUNCATED, what)
                    continue
                with Image.open(path) as pil:
                    np.testing.assert_array_equal(np.array(pil.convert("RGB")), expected, what)
                for more in ((), ("pcx", NO_PAGES)):
                    if mode == "RGB":
                        np.testing.assert_array_equal(self.read(path, *more)[0], expected, what)
                    else:
                        np.testing.assert_array_equal(self.through_map(path, *more), expected, what)

    def test_imagemagick_indexed_psd_read_through_its_colour_mode_data(self):
        magick = next((shutil.which(n) for n in ("convert-im6.q16", "/usr/bin/convert", "magick")
                       if shutil.which(n) is not None and "ImageMagick" in subprocess.run(
                           [shutil.which(n), "-version"], capture_output=True, text=True).stdout), None)
        if magick is None:
            self.skip("ImageMagick is not installed")
        colours = np.array([(255, 0, 0), (0, 255, 0), (0, 0, 255), (10, 20, 30), (200, 100, 50), (7, 7, 7)], np.uint8)
        for height, width in ((1, 1), (5, 7), (40, 130)):
            y, x = np.mgrid[0:height, 0:width]
            rgb = colours[(x // 3 + 2 * y) % len(colours)]
            png = self.folder / "palette.png"
            Image.fromarray(rgb, "RGB").save(png)
            for compress in ((), ("-compress", "none")):
                what = f"{width} x {height} {compress}"
                psd = self.folder / "indexed.psd"
                subprocess.run([magick, str(png), "-type", "palette", *compress, "PSD:" + str(psd)], check=True)
                self.assertEqual(psd.read_bytes()[24:26], b"\0\2", what)  # indexed
                with Image.open(psd) as pil:
                    self.assertEqual(pil.mode, "P", what)
                    expected = np.array(pil.convert("RGB"))
                np.testing.assert_array_equal(expected, rgb, what)
                for more in ((), ("psd", NO_PAGES)):
                    np.testing.assert_array_equal(self.through_map(psd, *more), rgb, what)

    def refusal(self, path, *more):
        with self.assertRaises(krt_demo.HostError) as refused:
            self.read(path, *more)
        return str(refused.exception)

    def test_ppmtopcx_of_four_planes_of_one_bit_read_and_two_or_three_refused(self):
        if shutil.which("ppmtopcx") is None:
            self.skip("netpbm's ppmtopcx is not installed")
        rng = np.random.default_rng(5)
        colours = rng.integers(0, 256, (16, 3)).astype(np.uint8)
        for count, planes in ((3, 2), (5, 3), (8, 3), (12, 4), (16, 4)):
            for height, width in ((1, 7), (7, 1), (9, 1), (1, 9), (7, 9)):
                what = f"{count} colours, {width} x {height}"
                y, x = np.mgrid[0:height, 0:width]
                rgb = colours[(x + width * y) % count]
                ppm = self.folder / "colours.ppm"
                Image.fromarray(rgb).save(ppm)
                pcx = self.folder / "planes.pcx"
                pcx.write_bytes(subprocess.run(["ppmtopcx", str(ppm)], capture_output=True, check=True).stdout)
                data = pcx.read_bytes()
                used = len(np.unique(rgb.reshape(-1, 3), axis=0))
                if used <= 2:
                    continue  # one plane: a 1-bit image, read
                self.assertEqual(data[3], 1, what)
                self.assertEqual(data[65], 2 if used <= 4 else 3 if used <= 8 else 4, what)
                if shutil.which("pcxtoppm") is not None:
                    back = subprocess.run(["pcxtoppm", str(pcx)], capture_output=True, check=True).stdout
                    (self.folder / "back.ppm").write_bytes(back)
                    with Image.open(self.folder / "back.ppm") as netpbm:
                        np.testing.assert_array_equal(np.array(netpbm), rgb, what)
                for more in ((), ("pcx", NO_PAGES)):
                    if data[65] == 4:
                        image, read_map = self.read(pcx, *more)
                        self.assertEqual((image.dtype, image.shape, read_map.shape), (np.uint8, (height, width), (16, 3)),
                                         what)
                        np.testing.assert_array_equal(read_map[image], rgb, what)
                    else:
                        self.assertEqual(self.refusal(pcx, *more), DEPTH, what)
                self.assertEqual(self.refusal(pcx, "WIC"), "Error Message: WIC: Failed create decoder", what)

    def test_pcx_of_one_plane_without_a_palette_read_as_grey(self):
        grey_map = np.repeat(np.arange(256.0)[:, None], 3, axis=1)
        for height, width in ((9, 7), (64, 64), (1, 5)):
            index = picture(height, width, 1, height + width)[..., 0]
            line = width + width % 2
            lines = b"".join(bytes(index[y]) + bytes(line - width) for y in range(height))
            for coded in (True, False):
                what = f"{width} x {height}, {'coded' if coded else 'stored'}"
                if coded:
                    data = b""
                    for y in range(height):
                        row = lines[y * line:(y + 1) * line]
                        i = 0
                        while i < line:
                            run = 1
                            while i + run < line and run < 63 and row[i + run] == row[i]:
                                run += 1
                            data += bytes([0xC0 | run, row[i]]) if run > 1 or row[i] >= 0xC0 else row[i:i + 1]
                            i += run
                else:
                    data = lines
                header = bytearray(128)
                header[0:4] = bytes([10, 5, 1 if coded else 0, 8])
                header[8:12] = struct.pack("<HH", width - 1, height - 1)
                header[65] = 1
                header[66:70] = struct.pack("<HH", line, 1)
                path = self.folder / "grey.pcx"
                path.write_bytes(bytes(header) + data)
                if coded and len(header) + len(data) >= 769:
                    # PIL reads them as grey ("L"); of fewer than 769 bytes it cannot seek to
                    # where a palette would start.
                    with Image.open(path) as pil:
                        self.assertEqual(pil.mode, "L", what)
                        np.testing.assert_array_equal(np.array(pil), index, what)
                for more in ((), ("pcx", NO_PAGES)):
                    image, colours = self.read(path, *more)
                    np.testing.assert_array_equal(image, index, what)
                    np.testing.assert_array_equal(colours, grey_map, what)
                self.assertEqual(self.refusal(path, "WIC"), "Error Message: WIC: Failed create decoder", what)

    def test_indexed_psd_deeper_than_8_bits_refused(self):
        for depth, channels in ((16, 1), (32, 1), (16, 3)):
            what = f"{channels} channels of {depth} bits"
            colours = bytes(range(256)) * 3
            header = b"8BPS" + struct.pack(">H6xHIIHH", 1, channels, 3, 5, depth, 2)
            data = bytes((37 * k) % 256 for k in range(5 * 3 * channels * depth // 8))
            path = self.folder / "deep.psd"
            path.write_bytes(header + struct.pack(">I", 768) + colours + struct.pack(">II", 0, 0) + b"\0\0" + data)
            with self.assertRaises(OSError):
                Image.open(path)  # "cannot identify image file"
            for more in ((), ("psd", NO_PAGES)):
                self.assertEqual(self.refusal(path, *more), "Error Message: Unsupported color mode", what)


if __name__ == "__main__":
    host_case.main(__doc__.splitlines()[0])
