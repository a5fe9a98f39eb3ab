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
  as PIL reads them.
A writer that is not installed skips its test with a line saying so. The host's live-array
count comes back after every call.
"""
import pathlib
import shutil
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


if __name__ == "__main__":
    host_case.main(__doc__.splitlines()[0])
