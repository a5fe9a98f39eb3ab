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
  by byte: PIL writes none) stretched from their smallest to their largest onto 0 .. 255; on
  the other road their stored values (int32, double);
- files the reader refuses or reads in part, as the README lists them: BMPs of the 108- and
  124-byte headers (ImageMagick's default), RLE8 among them, refused; the same pixels under
  the 40-byte header read; a plain PBM of digits run together refused as corrupt, its
  digits spaced read; PIL's palette PNGs of 5 to 16 colours and GIFs of a colour table of 16
  entries or fewer (4 bits a pixel) read as their indices and a map of 16 entries, as those
  written with 8 bits read with 256; a palette PNG's transparency dropped without a warning; an
  animated GIF's later frames as PIL stores them (the changed box alone) read as that box.
- the values as docs/files.md states them: a palette PNG's map written back as read keeps
  its 0 components and saturates the rest to 255, and divided by 255 comes back exactly;
  the 256-entry grey ramp of 8-bit grey JPEG, PGM, TIFF, BMP and PNG files, a grey GIF's
  colour table; a CMYK JPEG as RGB of (255 - C)(255 - K) / 255 rounded down (with "WIC",
  within a level of djpeg's fast decoding), a CMYK TIFF as its four stored planes, and as
  RGB by the same rule through a page list and with "WIC".
- palette TIFF colours as FreeImage scales the file's 16-bit entries, floor(e x 255 /
  65535): PIL's (256 v) one level low on every non-zero entry, ImageMagick's (257 v)
  exactly, a map of entries all below 256 as stored; PIL's 32-bit BMP and ImageMagick's
  32-bit Sun raster with alpha as H x W x 4.
- BMPs FreeImage alone refuses or misreads, against PIL's reading: the RLE8 files
  ImageMagick writes (BMP3:, an end of line after the last row), when it is installed, and
  32-bit bit fields of a byte a colour in the orders PIL reads, written here byte by byte;
  RLE8 runs that pass their rows' ends, written byte by byte: refused as corrupt on every
  road where the decoders part (PIL refuses them, ImageMagick reads on into the next row),
  read as PIL and ImageMagick read them where both drop what passes the end (a run into the
  row's padding before an end of line, a run past the last row's end).
- pages on the "WIC" road: pages 2, 3, [1 3], [2 2] and 2.7 of multi-page TIFFs (PIL's of
  grey, RGB and palette pages of three sizes, and tiffcp's of them where it is installed)
  and frames of animated GIFs (PIL's, and ImageMagick's where it is installed), each the
  same page on the other road converted to RGB as the "WIC" road converts it (indices and
  grey through their map) and PIL's own reading of that page; an icon's images (PIL's);
  a page beyond the last, and a page list on a format of one picture, refused with the
  other road's text.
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


def tiff_palette(indices, table):
    """A little-endian TIFF of 8-bit indices through a colour map of 256 16-bit entries
    (table 256 x 3: red, green, blue), one strip."""
    height, width = indices.shape
    data = np.asarray(indices, np.uint8).tobytes()
    colours = np.asarray(table, "<u2").T.tobytes()
    tags = [(256, 3, width), (257, 3, height), (258, 3, 8), (259, 3, 1), (262, 3, 3), (273, 4, 0),
            (277, 3, 1), (278, 3, height), (279, 4, len(data)), (320, 3, 0)]
    table_at = 8 + 2 + 12 * len(tags) + 4
    entries = b""
    for tag, kind, value in tags:
        if tag == 320:
            entries += struct.pack("<HHII", tag, kind, 768, table_at)
        elif kind == 4:
            entries += struct.pack("<HHII", tag, kind, 1, table_at + len(colours) if tag == 273 else value)
        else:
            entries += struct.pack("<HHIHH", tag, kind, 1, value, 0)
    return (b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", len(tags)) + entries + b"\0\0\0\0" + colours +
            data)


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
        read = self.read(path)[0]
        self.assertEqual((read.dtype, read.tolist()), (np.float64, [floats]))
        integers = [-1000, 0, 1100, 3000]
        path = self.write("int32.tif", Image.fromarray(np.array([integers], np.int32), "I"))
        self.assertEqual(wic(path), stretched(integers))
        read = self.read(path)[0]
        self.assertEqual((read.dtype, read.tolist()), (np.int32, [integers]))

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
        for name in ("four-bit.png", "four-bit.gif"):
            read, colours, said = self.read(self.write(name, image))
            self.assertEqual((read.dtype, colours.shape), (np.uint8, (16, 3)), name)
            np.testing.assert_array_equal(read, indices, name)
            np.testing.assert_array_equal(colours[:10], ten, name)
        # Written with 8 bits a pixel (PIL's bits=8; a GIF with a 256-entry palette, not
        # optimised) they read with 256 entries, on the WIC road the 4-bit ones too.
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
    def test_palette_tiff_colours_scaled_from_their_16_bits(self):
        # FreeImage scales each 16-bit entry e of a TIFF colour map to floor(e x 255 / 65535):
        # PIL stores a colour v as 256 v, which comes back one level low (v - 1) wherever
        # v > 0; ImageMagick stores 257 v, which comes back exactly.
        palette = np.random.default_rng(11).integers(0, 256, (256, 3)).astype(np.uint8)
        palette[0], palette[1] = (0, 0, 0), (255, 1, 0)
        indices = np.arange(256, dtype=np.uint8).reshape(16, 16)
        image = Image.fromarray(indices, "P")
        image.putpalette(palette.flatten().tolist())
        path = self.write("pil.tif", image)
        with Image.open(path) as pil:
            entries = np.array(pil.tag_v2[320]).reshape(3, -1).T
        np.testing.assert_array_equal(entries, palette.astype(int) * 256)
        read, colours, said = self.read(path)
        np.testing.assert_array_equal(read, indices)
        np.testing.assert_array_equal(colours, entries * 255 // 65535)
        np.testing.assert_array_equal(colours, np.where(palette > 0, palette.astype(int) - 1, 0))
        # A map whose entries are all below 256 is taken as one of 8 bits, as stored; one
        # entry of 256 makes the whole map 16-bit.
        table = np.zeros((256, 3), int)
        table[1], table[2], table[3] = (10, 200, 255), (255, 0, 7), (1, 2, 3)
        small = np.array([[0, 1], [2, 3]])
        read, colours, said = self.read(self.write("bytes.tif", tiff_palette(small, table)))
        np.testing.assert_array_equal(read, small)
        np.testing.assert_array_equal(colours, table)
        table[3, 0] = 256
        read, colours, said = self.read(self.write("words.tif", tiff_palette(small, table)))
        np.testing.assert_array_equal(colours, table * 255 // 65535)
        convert = shutil.which("convert-im6.q16")
        if convert is None:
            return
        rgb = palette[:200][np.arange(200).reshape(10, 20)]
        source = self.write("colours.png", Image.fromarray(rgb))
        out = str(self.folder / "imagemagick.tif")
        subprocess.run([convert, source, "-type", "Palette", out], check=True)
        with Image.open(out) as pil:
            self.assertEqual(pil.mode, "P")
            entries = np.array(pil.tag_v2[320]).reshape(3, -1).T
            shown = np.array(pil.convert("RGB"))
        np.testing.assert_array_equal(entries % 257, 0)
        read, colours, said = self.read(out)
        np.testing.assert_array_equal(colours, entries // 257)
        np.testing.assert_array_equal(colours[read], shown)

    def test_four_planes_of_32_bit_bmp_and_sun_raster_with_alpha(self):
        rgba = noise(5, 7, 4, 12)
        path = self.write("rgba.bmp", Image.fromarray(rgba, "RGBA"))  # PIL: 32 bits, no bit fields
        data = pathlib.Path(path).read_bytes()
        self.assertEqual(struct.unpack("<HI", data[28:34]), (32, 0))
        image, colours, said = self.read(path)
        self.assertEqual(image.shape, (5, 7, 4))
        np.testing.assert_array_equal(image, rgba)
        convert = shutil.which("convert-im6.q16")
        if convert is None:
            return
        source = self.write("rgba.png", Image.fromarray(rgba, "RGBA"))
        out = str(self.folder / "rgba.ras")
        subprocess.run([convert, source, out], check=True)
        self.assertEqual(struct.unpack(">I", pathlib.Path(out).read_bytes()[12:16]), (32,))
        image, colours, said = self.read(out)
        self.assertEqual(image.shape, (5, 7, 4))
        np.testing.assert_array_equal(image, rgba)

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

    def as_wic(self, image, colours):
        """A page of the other road as the "WIC" road converts it to 24-bit RGB: indices and
        grey through their map, RGB as it is, alpha dropped."""
        if np.size(colours):
            return colours[image].astype(np.uint8)
        return image[..., :3] if image.ndim == 3 else np.repeat(image[..., None], 3, 2)

    def wic(self, path, *pages):
        return self.host.call("ImReadMex", 2, "Image", path, *pages, "WIC")

    def pil_pages(self, path, count):
        """PIL's reading of each of the file's count pages as RGB (the file opened afresh for
        each: after n_frames or a seek back, PIL 9.4 keeps a later TIFF page's palette for
        the first). A TIFF palette page's 16-bit colour map scaled as FreeImage scales it
        (x 255 / 65535, rounded down: PIL stores 256 v and reads v back, FreeImage reads v - 1
        for v > 0, on both roads alike)."""
        with Image.open(path) as pil:
            self.assertEqual(pil.n_frames, count)
        pages = []
        for k in range(count):
            with Image.open(path) as pil:
                pil.seek(k)
                colormap = pil.tag_v2.get(320) if pil.format == "TIFF" and pil.mode == "P" else None
                if colormap is None:
                    pages.append(np.array(pil.convert("RGB")))
                else:
                    table = np.array(colormap, np.int64).reshape(3, -1).T * 255 // 65535
                    pages.append(table[np.array(pil)].astype(np.uint8))
        return pages

    def pages_read_on_both_roads(self, path, count):
        """Pages 2, 3 (as far as the file has them), [1 3] or [1 2], [2 2] and 2.7 on the
        "WIC" road: each the other road's page as "WIC" converts it, and PIL's reading of
        it; the page after the last refused on both roads. PIL's pages returned."""
        expected = self.pil_pages(path, count)
        lists = [[2.0], [float(min(3, count))], [1.0, float(min(3, count))], [2.0, 2.0], [2.7]]
        for pages in lists:
            with self.subTest(path=pathlib.Path(path).name, pages=pages):
                numbers = np.array([pages])
                wic, second = self.wic(path, numbers)
                other, colours, said = self.read(path, numbers)
                if len(pages) == 1:
                    wic, second, other, colours = [wic], [second], [other], [colours]
                self.assertEqual(len(wic), len(pages))
                for k, page in enumerate(pages):
                    self.assertEqual(wic[k].dtype, np.uint8)
                    np.testing.assert_array_equal(wic[k], self.as_wic(other[k], colours[k]))
                    np.testing.assert_array_equal(wic[k], expected[int(page) - 1])
                    self.assertEqual(np.size(second[k]), 0)
        beyond = np.array([[float(count + 1)]])
        self.assertEqual(self.refusal(path, beyond), "Error Message: Page number exceeds image available pages")
        with self.assertRaises(krt_demo.HostError) as refused:
            self.wic(path, np.array([[1.0, float(count + 1)]]))
        self.assertEqual(str(refused.exception), "Error Message: Page number exceeds image available pages")
        # Page 1 alone reads as it always has: the first page.
        np.testing.assert_array_equal(self.wic(path)[0], expected[0])
        np.testing.assert_array_equal(self.wic(path, np.array([[1.0]]))[0], expected[0])
        return expected

    def test_wic_road_reads_the_pages_asked_for(self):
        grey = noise(5, 7, 1, 11)[..., 0]
        rgb = noise(4, 9, 3, 12)
        indices = noise(8, 6, 1, 13)[..., 0] // 16
        palette = Image.fromarray(indices, "P")
        palette.putpalette([v for k in range(256) for v in (k * 16 % 256, 255 - k * 16 % 256, k * 7 % 256)])
        frames = [Image.fromarray(grey), Image.fromarray(rgb), palette]
        path = self.folder / "pages.tif"
        frames[0].save(path, save_all=True, append_images=frames[1:])
        # PIL's pages are the pictures saved (the palette page's colours through the scaling).
        expected = [np.array(f.convert("RGB")) for f in frames]
        expected[2] = np.where(expected[2] > 0, expected[2] - 1, 0)
        for k, page in enumerate(self.pages_read_on_both_roads(str(path), 3)):
            np.testing.assert_array_equal(page, expected[k])
        tiffcp = shutil.which("tiffcp")
        if tiffcp is not None:
            # tiffcp's pages of three one-page files, its own strips and directories.
            parts = []
            for k, f in enumerate(frames):
                parts.append(self.folder / f"part{k}.tif")
                f.save(parts[-1])
            joined = self.folder / "tiffcp.tif"
            subprocess.run([tiffcp, "-c", "none", "-r", "2", *map(str, parts), str(joined)], check=True)
            for k, page in enumerate(self.pages_read_on_both_roads(str(joined), 3)):
                np.testing.assert_array_equal(page, expected[k])

    def test_wic_road_reads_the_frames_of_animated_gifs(self):
        # Every pixel of a frame differs from the one before it, so that the writers store
        # each frame whole (a frame of the changed box alone is read as that box).
        colours = [noise(6, 10, 3, 20 + k) // 4 + 64 * k for k in range(3)]
        frames = [Image.fromarray(c).quantize(64, dither=Image.Dither.NONE) for c in colours]
        path = self.folder / "frames.gif"
        frames[0].save(path, save_all=True, append_images=frames[1:], duration=100, loop=0)
        for k, page in enumerate(self.pages_read_on_both_roads(str(path), 3)):
            np.testing.assert_array_equal(page, np.array(frames[k].convert("RGB")))
        convert = shutil.which("convert-im6.q16")
        if convert is not None:
            parts = []
            for k, f in enumerate(frames):
                parts.append(str(self.folder / f"frame{k}.png"))
                f.convert("RGB").save(parts[-1])
            made = self.folder / "magick.gif"
            # ImageMagick makes its own colour tables: its frames are as PIL reads them.
            subprocess.run([convert, "-delay", "10", *parts, str(made)], check=True)
            self.pages_read_on_both_roads(str(made), 3)

    def test_wic_road_reads_the_images_of_an_icon(self):
        # PIL's icon of three sizes: page k its k-th entry, as PIL reads that entry.
        picture = Image.fromarray(noise(64, 64, 3, 31))
        path = self.folder / "sizes.ico"
        picture.save(path, sizes=[(16, 16), (32, 32), (64, 64)])
        with Image.open(path) as pil:
            entries = [np.array(pil.ico.getimage((s, s)).convert("RGB")) for s in (16, 32, 64)]
        pages, second = self.wic(str(path), np.array([[3.0, 1.0, 2.0]]))
        for page, k in zip(pages, (2, 0, 1)):
            np.testing.assert_array_equal(page, entries[k])
        np.testing.assert_array_equal(self.wic(str(path), np.array([[2.0]]))[0], entries[1])
        np.testing.assert_array_equal(self.wic(str(path))[0], entries[0])
        with self.assertRaises(krt_demo.HostError) as refused:
            self.wic(str(path), np.array([[4.0]]))
        self.assertEqual(str(refused.exception), "Error Message: Page number exceeds image available pages")

    def test_wic_road_refuses_a_page_list_on_a_format_of_one_picture(self):
        picture = Image.fromarray(noise(5, 6, 3, 30))
        for extension in ("png", "jpg", "bmp"):
            path = self.write(f"one.{extension}", picture)
            for pages in ([2.0], [1.0, 1.0], [1.0, 2.0]):
                with self.subTest(format=extension, pages=pages):
                    numbers = np.array([pages])
                    self.assertEqual(self.refusal(path, numbers),
                                     "Error Message: Page number exceeds image available pages")
                    with self.assertRaises(krt_demo.HostError) as refused:
                        self.wic(path, numbers)
                    self.assertEqual(str(refused.exception), "Error Message: Page number exceeds image available pages")
            self.assertEqual(self.wic(path)[0].shape, (5, 6, 3))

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
