#!/usr/bin/env python3
"""other_writers_test.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

ImReadMex on files as other writers make them, through the Host class of
examples/krt_demo.py, each against another tool's reading or a value worked by hand:
- JPEG files of PIL (4:4:4, 4:2:2, 4:2:0, grey, progressive): the "WIC" road gives what
  libjpeg-turbo's djpeg gives with `-dct fast -nosmooth` (the fast integer transform, chroma
  replicated), the "Image" road what djpeg gives by default (the accurate integer
  transform, chroma interpolated);
- TIFF samples on the "WIC" road: single floats (PIL's mode "F") clamped to [0, 1] and
  times 255, rounded; 32-bit integers (PIL's mode "I") and doubles (a file written here byte
  by byte: PIL writes none) stretched from their smallest to their largest onto 0 .. 255;
- files the reader refuses or reads in part, as the README lists them: BMPs of the 108- and
  124-byte headers (ImageMagick's default), RLE8 among them, refused; the same pixels under
  the 40-byte header read; a plain PBM of digits run together refused as corrupt, its
  digits spaced read; PIL's palette PNGs of 5 to 16 colours and GIFs of a colour table of 16
  entries or fewer (4 bits a pixel) refused, written with 8 bits read; a palette PNG's transparency dropped without a warning; an
  animated GIF's later frames as PIL stores them (the changed box alone) read as that box.
- the values as docs/files.md states them: a palette PNG's map written back as read keeps
  its 0 components and saturates the rest to 255, and divided by 255 comes back exactly;
  the 256-entry grey ramp of 8-bit grey JPEG, PGM, TIFF, BMP and PNG files, a grey GIF's
  colour table; a CMYK JPEG as RGB of (255 - C)(255 - K) / 255 rounded down (with "WIC",
  within a level of djpeg's fast decoding), a CMYK TIFF as its four stored planes, and as
  RGB by the same rule through a page list and with "WIC".
- BMPs FreeImage alone refuses or misreads, against PIL's reading: the RLE8 files
  ImageMagick writes (BMP3:, an end of line after the last row), when it is installed, and
  32-bit bit fields of a byte a colour in the orders PIL reads, written here byte by byte;
  RLE8 runs that pass their rows' ends, written byte by byte: refused as corrupt on every
  road where the decoders part (PIL refuses them, ImageMagick reads on into the next row),
  read as PIL and ImageMagick read them where both drop what passes the end (a run into the
  row's padding before an end of line, a run past the last row's end).
The host's live-array count comes back after every call.
"""
import io
import pathlib
import shutil
import struct
import subprocess
import sys
import warnings

import numpy as np
from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
import host_case  # noqa: E402
from host_case import krt_demo  # noqa: E402

INVALID = "Error Message: Invalid file format"
CORRUPT = "Error Message: Corrupt image file: its headers or coded data do not fit the image"
DEPTH = "Error Message: Cannot handle the bit per pixel value"


def noise(height, width, planes, seed):
    """Random bytes with sharp edges: a chequer of 6 x 6 squares over them."""
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:height, 0:width]
    chequer = ((x // 6 + y // 6) % 2 * 160)[..., None]
    return ((rng.integers(0, 96, (height, width, planes)) + chequer) % 256).astype(np.uint8)


def djpeg(path, *options):
    """djpeg's decoding of a JPEG file, height x width (x 3)."""
    out = subprocess.run(["djpeg", *options, str(path)], capture_output=True, check=True).stdout
    return np.array(Image.open(io.BytesIO(out)))


def tiff_doubles(values):
    """A little-endian TIFF of one row of doubles, one sample a pixel, one strip."""
    data = np.asarray(values, "<f8").tobytes()
    tags = [(256, 3, len(values)), (257, 3, 1), (258, 3, 64), (259, 3, 1), (262, 3, 1), (273, 4, 0),
            (277, 3, 1), (278, 3, 1), (279, 4, len(data)), (339, 3, 3)]
    strip = 8 + 2 + 12 * len(tags) + 4
    entries = b"".join(struct.pack("<HHII", tag, kind, 1, strip if tag == 273 else value)
                       if kind == 4 else struct.pack("<HHIHH", tag, kind, 1, value, 0)
                       for tag, kind, value in tags)
    return b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", len(tags)) + entries + b"\0\0\0\0" + data


def bmp(header, pixels, palette=None, rle8=None):
    """A BMP of a header of `header` bytes (40, 108 or 124; the masks, colour space and
    profile fields of the longer ones as ImageMagick writes them for sRGB without
    alpha): 24-bit rows of pixels (height x width x 3, RGB), or with a palette 8-bit
    indices (height x width), RLE8-coded when rle8 is true."""
    height, width = pixels.shape[:2]
    if palette is None:
        stride = (3 * width + 3) // 4 * 4
        rows = b"".join(pixels[y, :, ::-1].tobytes().ljust(stride, b"\0") for y in range(height - 1, -1, -1))
        bits, compression, colours = 24, 0, b""
    else:
        colours = b"".join(bytes([b, g, r, 0]) for r, g, b in palette)
        bits, compression = 8, 1 if rle8 else 0
        if rle8:
            # Each row as literal runs of up to 255 indices (a run of 1 or 2 as encoded
            # runs), then the end of the line; the end of the bitmap after the last.
            out = bytearray()
            for y in range(height - 1, -1, -1):
                for x in range(0, width, 255):
                    run = bytes(pixels[y, x:x + 255])
                    if len(run) < 3:
                        out += b"".join(bytes([1, v]) for v in run)
                    else:
                        out += bytes([0, len(run)]) + run + (b"\0" if len(run) % 2 else b"")
                out += b"\0\0" if y > 0 else b"\0\1"
            rows = bytes(out)
        else:
            stride = (width + 3) // 4 * 4
            rows = b"".join(pixels[y].tobytes().ljust(stride, b"\0") for y in range(height - 1, -1, -1))
    info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(rows), 2835, 2835,
                       len(palette or []), 0)
    if header >= 108:
        info += struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0) + b"BGRs" + bytes(36) + bytes(12)
    if header == 124:
        info += struct.pack("<IIII", 4, 0, 0, 0)  # LCS_GM_IMAGES, no profile
    assert len(info) == header
    offset = 14 + header + len(colours)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + colours + rows


class OtherWriters(host_case.HostCase):
    def write(self, name, data):
        path = self.folder / name
        if isinstance(data, Image.Image):
            data.save(path)
        else:
            path.write_bytes(data)
        return str(path)

    def read(self, path, *more):
        """The image and map of ImReadMex("Image", path, ...), and its warnings."""
        with warnings.catch_warnings(record=True) as said:
            warnings.simplefilter("always")
            image, colours = self.host.call("ImReadMex", 2, "Image", path, *more)
        return image, colours, [str(w.message) for w in said]

    def refusal(self, path, *more):
        with self.assertRaises(krt_demo.HostError) as refused:
            self.host.call("ImReadMex", 2, "Image", path, *more)
        return str(refused.exception)

    def test_jpeg_roads_decode_as_djpeg_fast_and_accurate(self):
        if shutil.which("djpeg") is None:
            self.fail("djpeg (libjpeg-turbo-progs, which ./krt installs) is not on the PATH")
        rgb, grey = Image.fromarray(noise(37, 45, 3, 1)), Image.fromarray(noise(37, 45, 1, 2)[..., 0])
        cases = [("444", rgb, dict(subsampling=0)), ("422", rgb, dict(subsampling=1)),
                 ("420", rgb, dict(subsampling=2)), ("grey", grey, {}),
                 ("progressive", rgb, dict(subsampling=2, progressive=True))]
        for name, image, options in cases:
            with self.subTest(jpeg=name):
                path = self.folder / f"{name}.jpg"
                image.save(path, "JPEG", quality=85, **options)
                fast = djpeg(path, "-dct", "fast", "-nosmooth")
                fast = fast if fast.ndim == 3 else np.repeat(fast[..., None], 3, 2)
                wic = self.host.call("ImReadMex", 2, "Image", str(path), "WIC")[0]
                np.testing.assert_array_equal(wic, fast)
                np.testing.assert_array_equal(self.read(str(path))[0], djpeg(path))
                # Where the chroma is subsampled, replicated and interpolated chroma part at
                # the edges by far more than the transforms do.
                if name in ("420", "progressive"):
                    self.assertGreater(np.abs(wic.astype(int) - djpeg(path)).max(), 20)

    def test_wic_scales_float_tiff_by_clamping_and_others_by_their_range(self):
        def wic(path):
            image = self.host.call("ImReadMex", 2, "Image", path, "WIC")[0]
            self.assertEqual(image.shape, (1, image.shape[1], 3))
            for plane in (1, 2):
                np.testing.assert_array_equal(image[..., plane], image[..., 0])
            return image[0, :, 0].tolist()

        def stretched(values):
            low, high = min(values), max(values)
            return [int(np.floor(255 * (v - low) / (high - low) + 0.5)) for v in values]

        floats = [-0.5, 0.2, 0.5, 1.0, 2.0]
        path = self.write("single.tif", Image.fromarray(np.array([floats], np.float32), "F"))
        self.assertEqual(wic(path), [0, 51, 128, 255, 255])
        self.assertEqual(self.read(path)[0].dtype, np.float32)
        # The same values as doubles are stretched, and refused on the other road.
        path = self.write("double.tif", tiff_doubles(floats))
        self.assertEqual(wic(path), stretched(floats))
        self.assertEqual(wic(path), [0, 71, 102, 153, 255])
        self.assertEqual(self.refusal(path), DEPTH)
        integers = [-1000, 0, 1100, 3000]
        path = self.write("int32.tif", Image.fromarray(np.array([integers], np.int32), "I"))
        self.assertEqual(wic(path), stretched(integers))
        self.assertEqual(self.refusal(path), DEPTH)

    def test_bmp_of_the_longer_headers_refused(self):
        rgb = noise(5, 7, 3, 3)
        indices = noise(6, 9, 1, 4)[..., 0] % 5
        palette = [(40 * k, 255 - 40 * k, 17 * k) for k in range(5)] + [(0, 0, 0)] * 251
        image, colours, said = self.read(self.write("v3.bmp", bmp(40, rgb)))
        np.testing.assert_array_equal(image, rgb)
        for header in (108, 124):
            with self.subTest(header=header):
                path = self.write(f"v{header}.bmp", bmp(header, rgb))
                self.assertEqual(self.refusal(path), INVALID)
                self.assertEqual(self.refusal(path, "WIC"), "Error Message: WIC: Failed to retrieve frame")
                rle = self.write(f"v{header}-rle8.bmp", bmp(header, indices, palette, rle8=True))
                self.assertEqual(self.refusal(rle), INVALID)
        # The RLE8 rows as this writer ends them (its last row ends the bitmap) read under
        # the short header.
        image, colours, said = self.read(self.write("v3-rle8.bmp", bmp(40, indices, palette, rle8=True)))
        np.testing.assert_array_equal(image, indices)
        np.testing.assert_array_equal(colours[:5], palette[:5])

    def test_plain_pbm_of_digits_run_together_refused(self):
        bits = noise(4, 11, 1, 5)[..., 0] % 2
        rows = ["".join(str(b) for b in row) for row in bits]
        self.assertEqual(self.refusal(self.write("run.pbm", ("P1\n11 4\n" + "\n".join(rows) + "\n").encode()),
                                      "pbm"), CORRUPT)
        spaced = "P1\n11 4\n" + "\n".join(" ".join(row) for row in rows) + "\n"
        path = self.write("spaced.pbm", spaced.encode())
        with Image.open(path) as pil:
            np.testing.assert_array_equal(self.read(path, "pbm")[0], np.array(pil))

    def test_palettes_of_16_colours_or_fewer_as_pil_writes_them(self):
        indices = (np.arange(6 * 10).reshape(6, 10) % 10).astype(np.uint8)
        ten = [(25 * k, 200 - 20 * k, 3 * k) for k in range(10)]
        image = Image.fromarray(indices, "P")
        image.putpalette([c for rgb in ten for c in rgb])
        self.assertEqual(self.refusal(self.write("four-bit.png", image)), DEPTH)
        self.assertEqual(self.refusal(self.write("four-bit.gif", image)), DEPTH)
        # Written with 8 bits a pixel (PIL's bits=8; a GIF with a 256-entry palette, not
        # optimised) they read, on the WIC road the 4-bit ones too.
        path = str(self.folder / "eight-bit.png")
        image.save(path, bits=8)
        read, colours, said = self.read(path)
        np.testing.assert_array_equal(read, indices)
        np.testing.assert_array_equal(colours[:10], ten)
        wide = Image.fromarray(indices, "P")
        wide.putpalette([c for rgb in ten for c in rgb] + [0] * (3 * 246))
        path = str(self.folder / "eight-bit.gif")
        wide.save(path, optimize=False)
        np.testing.assert_array_equal(self.read(path)[0], indices)
        wic = self.host.call("ImReadMex", 2, "Image", str(self.folder / "four-bit.png"), "WIC")[0]
        np.testing.assert_array_equal(wic, np.array(ten, np.uint8)[indices])

    def test_palette_transparency_dropped_without_a_word(self):
        indices = (np.arange(4 * 5).reshape(4, 5) % 3).astype(np.uint8)
        image = Image.fromarray(indices, "P")
        image.putpalette([10, 20, 30, 40, 50, 60, 70, 80, 90])
        path = str(self.folder / "transparent.png")
        image.save(path, bits=8, transparency=1)
        with Image.open(path) as pil:
            self.assertEqual(pil.info.get("transparency"), 1)
        read, colours, said = self.read(path)
        np.testing.assert_array_equal(read, indices)
        self.assertEqual(colours.shape, (256, 3))
        self.assertEqual(said, [])

    def test_animated_gif_frames_read_as_their_stored_boxes(self):
        frames = []
        for k in range(3):
            f = np.zeros((20, 30), np.uint8)
            f[0, 0] = 9
            f[4 + 3 * k:8 + 3 * k, 10:16] = 1 + k
            frame = Image.fromarray(f, "P")
            frame.putpalette([v for i in range(256) for v in (i, i, i)])
            frames.append(frame)
        path = str(self.folder / "animated.gif")
        frames[0].save(path, save_all=True, append_images=frames[1:], optimize=False)
        np.testing.assert_array_equal(self.read(path, 1.0)[0], frames[0])
        # PIL stores a later frame as the box that changed, and says where it lies; the
        # page comes back as that box alone.
        with Image.open(path) as stored:
            for k in (1, 2):
                stored.seek(k)
                left, top, right, bottom = stored.tile[0][1]
                self.assertLess((right - left) * (bottom - top), 30 * 20)
                np.testing.assert_array_equal(self.read(path, float(k + 1))[0],
                                              np.array(frames[k])[top:bottom, left:right])

    def test_palette_map_written_back_as_read_saturates_and_over_255_exactly(self):
        indices = np.arange(256, dtype=np.uint8).reshape(16, 16)
        palette = np.random.default_rng(7).integers(0, 256, (256, 3)).astype(np.uint8)
        palette[0], palette[1] = (0, 0, 0), (1, 0, 2)
        image = Image.fromarray(indices, "P")
        image.putpalette(palette.flatten().tolist())
        read, colours, said = self.read(self.write("palette.png", image))
        np.testing.assert_array_equal(colours, palette)
        # The map is of the file's bytes; the writer takes [0, 1]: every non-zero component
        # saturates to 255, a 0 stays 0.
        back = str(self.folder / "back.png")
        self.host.call("ImWriteMex", 0, read, colours, back)
        with Image.open(back) as pil:
            written = np.array(pil.getpalette()).reshape(-1, 3)[:256]
            np.testing.assert_array_equal(np.array(pil), indices)
        np.testing.assert_array_equal(written, np.where(palette > 0, 255, 0))
        self.host.call("ImWriteMex", 0, read, colours / 255, back)
        with Image.open(back) as pil:
            np.testing.assert_array_equal(np.array(pil.getpalette()).reshape(-1, 3)[:256], palette)
            np.testing.assert_array_equal(np.array(pil), indices)

    def test_eight_bit_grey_files_come_with_the_grey_ramp(self):
        grey = noise(9, 13, 1, 8)[..., 0]
        ramp = np.repeat(np.arange(256.0)[:, None], 3, 1)
        for extension in ("jpg", "pgm", "tif", "bmp", "png"):
            with self.subTest(format=extension):
                read, colours, said = self.read(self.write(f"grey.{extension}", Image.fromarray(grey)))
                self.assertEqual(read.dtype, np.uint8)
                np.testing.assert_array_equal(colours, ramp)
        # A GIF is always a palette image: its map is the table the writer stored (PIL's
        # holds the grey levels the image uses), 256 entries.
        path = self.write("grey.gif", Image.fromarray(grey))
        read, colours, said = self.read(path)
        with Image.open(path) as pil:
            table = np.array(pil.getpalette()).reshape(-1, 3)
            np.testing.assert_array_equal(colours[read], table[np.array(pil)])
        self.assertEqual(colours.shape, (256, 3))
        read, colours, said = self.read(self.write("rgb.png", Image.fromarray(noise(9, 13, 3, 9))))
        self.assertEqual(np.size(colours), 0)

    def test_cmyk_jpeg_as_rgb_and_cmyk_tiff_as_its_four_planes(self):
        cmyk = noise(24, 40, 4, 10)
        path = self.folder / "cmyk.jpg"
        Image.fromarray(cmyk, "CMYK").save(path, quality=95)
        with Image.open(path) as pil:
            samples = np.array(pil).astype(int)  # the decoded C, M, Y, K
        # Each of red, green, blue is (255 - C)(255 - K) / 255 of its ink, rounded down.
        rgb = (255 - samples[..., :3]) * (255 - samples[..., 3:]) // 255
        np.testing.assert_array_equal(self.read(str(path))[0], rgb)
        wic = self.host.call("ImReadMex", 2, "Image", str(path), "WIC")[0]
        self.assertEqual(wic.shape, (24, 40, 3))
        if shutil.which("djpeg") is not None:
            # djpeg of the fast transform rounds the same product to nearest.
            fast = djpeg(path, "-dct", "fast", "-nosmooth").astype(int)
            self.assertLessEqual(np.abs(wic.astype(int) - fast).max(), 1)
        path = self.write("cmyk.tif", Image.fromarray(cmyk, "CMYK"))
        read, colours, said = self.read(path)
        np.testing.assert_array_equal(read, cmyk)
        # Through a page list and with "WIC", FreeImage converts it by the same rule.
        stored = cmyk.astype(int)
        rgb = (255 - stored[..., :3]) * (255 - stored[..., 3:]) // 255
        pages, colours, said = self.read(path, np.array([[1.0, 1.0]]))
        for page in pages:
            np.testing.assert_array_equal(page, rgb)
        np.testing.assert_array_equal(self.host.call("ImReadMex", 2, "Image", path, "WIC")[0], rgb)
    def test_bmp_forms_freeimage_misreads_read_as_pil_reads_them(self):
        rgb = noise(5, 7, 3, 6) // 32 * 32  # few enough colours for a palette
        convert = shutil.which("convert-im6.q16")
        if convert is not None:
            source = self.write("picture.png", Image.fromarray(rgb))
            out = self.folder / "rle8.bmp"
            subprocess.run([convert, source, "-type", "Palette", "-compress", "RLE", f"BMP3:{out}"], check=True)
            self.assertEqual(out.read_bytes()[30], 1)
            with Image.open(out) as pil:
                expected = np.array(pil.convert("RGB"))
            np.testing.assert_array_equal(expected, rgb)
            image, colours, said = self.read(str(out))
            np.testing.assert_array_equal(colours[image].astype(np.uint8), expected)
            np.testing.assert_array_equal(self.host.call("ImReadMex", 2, "Image", str(out), "WIC")[0], expected)
        # Red, green and blue masks after the 40-byte header in the orders PIL reads there
        # (FreeImage's own, and the colours in the upper three bytes), of random bytes (the
        # fourth of each pixel alpha).
        height, width = 3, 4
        stored = noise(height, width, 4, 7)
        for masks in ((0xFF0000, 0xFF00, 0xFF), (0xFF000000, 0xFF0000, 0xFF00)):
            with self.subTest(masks=[hex(m) for m in masks]):
                rows = b"".join(stored[y].tobytes() for y in range(height - 1, -1, -1))
                info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 3, len(rows), 2835, 2835, 0, 0)
                offset = 14 + 40 + 12
                data = (b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info +
                        struct.pack("<III", *masks) + rows)
                path = self.write("fields.bmp", data)
                with Image.open(path) as pil:
                    expected = np.array(pil.convert("RGB"))
                image, colours, said = self.read(path)
                np.testing.assert_array_equal(image[..., :3], expected)
                byte = [m.bit_length() // 8 - 1 for m in masks]
                alpha = ({0, 1, 2, 3} - set(byte)).pop()
                np.testing.assert_array_equal(image[..., 3], stored[..., alpha])
                wic = self.host.call("ImReadMex", 2, "Image", path, "WIC")[0]
                np.testing.assert_array_equal(wic, expected)

    def test_rle8_runs_past_their_rows_end_refused_where_the_decoders_part(self):
        palette = [(k, 255 - k, 3 * k % 256) for k in range(256)]

        def rle8(width, height, codes):
            colours = b"".join(bytes([b, g, r, 0]) for r, g, b in palette)
            info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(codes), 2835, 2835, 256, 0)
            offset = 14 + 40 + len(colours)
            return b"BM" + struct.pack("<IHHI", offset + len(codes), 0, 0, offset) + info + colours + bytes(codes)

        def imagemagick(path):
            """ImageMagick's reading as indices (the red of the test palette is the index)."""
            out = subprocess.run(["convert-im6.q16", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
            with Image.open(path) as pil:
                width, height = pil.size
            return np.frombuffer(out, np.uint8).reshape(height, width, 3)[..., 0]

        convert = shutil.which("convert-im6.q16") is not None
        # 9 x 8, runs of five indices 1, 2, ... across the rows' ends, no end of line.
        codes = []
        for k, at in enumerate(range(0, 72, 5)):
            codes += [min(5, 72 - at), k + 1]
        read_on = self.write("read_on.bmp", rle8(9, 8, codes + [0, 1]))
        # 9 x 3, each row a run of 9, no end of line: PIL refuses both.
        filled = self.write("filled.bmp", rle8(9, 3, [9, 1, 9, 2, 9, 3, 0, 1]))
        for path in (read_on, filled):
            with Image.open(path) as pil, self.assertRaises(ValueError):
                pil.load()  # "not enough image data"
        # 5 x 3, a run past the row's padding (to x 9), then a row of two: PIL cuts the run
        # at the row's end, ImageMagick puts the four beyond it into the next row.
        padding = self.write("padding.bmp", rle8(5, 3, [2, 7, 7, 8, 0, 0, 2, 9, 0, 0, 5, 10, 0, 1]))
        with Image.open(padding) as pil:
            np.testing.assert_array_equal(np.array(pil), [[10] * 5, [9, 9, 0, 0, 0], [7, 7, 8, 8, 8]])
        if convert:
            # ImageMagick reads the codes on: row k (from the bottom) of the 9 x 8 starts
            # within the run 9 k / 5.
            expected = np.array([[at // 5 + 1 for at in range(9 * y, 9 * y + 9)] for y in range(8)])[::-1]
            np.testing.assert_array_equal(imagemagick(read_on), expected)
            np.testing.assert_array_equal(imagemagick(padding), [[10] * 5, [9, 9, 8, 8, 0], [7, 7, 8, 8, 8]])
        for path in (read_on, filled, padding):
            for more in ((), ("bmp", np.zeros((0, 0))), ("WIC",)):
                with self.subTest(path=path, more=more[:1]):
                    self.assertEqual(self.refusal(path, *more), CORRUPT)
        # Runs into the padding before an end of line, and the last row's run of 9 past its
        # end: what passes the end is dropped by PIL and ImageMagick alike.
        kept = self.write("kept.bmp", rle8(5, 3, [2, 7, 3, 8, 3, 0, 0, 0, 5, 9, 3, 0, 0, 0, 9, 10, 0, 1]))
        with Image.open(kept) as pil:
            expected = np.array(pil)
        np.testing.assert_array_equal(expected, [[10] * 5, [9] * 5, [7, 7, 8, 8, 8]])
        if convert:
            np.testing.assert_array_equal(imagemagick(kept), expected)
        for more in ((), ("bmp", np.zeros((0, 0)))):
            image, colours, said = self.read(kept, *more)
            np.testing.assert_array_equal(image, expected)
            np.testing.assert_array_equal(colours, palette)
        wic = self.host.call("ImReadMex", 2, "Image", kept, "WIC")[0]
        np.testing.assert_array_equal(wic, np.array(palette, np.uint8)[expected])


if __name__ == "__main__":
    host_case.main(__doc__.splitlines()[0])
