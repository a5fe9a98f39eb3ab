#!/usr/bin/env python3
"""image_bounds_test.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

ImReadMex on files that PIL writes, through the Host class of examples/krt_demo.py, on
both roads (FreeImage, and "WIC"):
- valid files at the edge of what their bytes can hold (constant images at each coding's
  best ratio, uncompressed rows with nothing to spare) read with the values of PIL's own
  decode of the same file;
- files that hold less than they declare (cut short, or a size field raised over a small
  file) refused with one message, and files declaring more than 2^31 - 1 bytes of pixels
  with another.
Standard error stays empty and the host's live-array count comes back after every call.
The refused calls run in a child process bounded to 1 GB of address space beyond what it
holds once the library is loaded (no bound under AddressSanitizer, whose shadow memory
alone passes it), so a file that costs gigabytes fails there instead of swapping.
"""
import concurrent.futures
import io
import multiprocessing
import os
import pathlib
import re
import resource
import struct
import sys
import tempfile
import unittest
import warnings
import zlib

import numpy as np
from PIL import Image, PngImagePlugin

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
import host_case  # noqa: E402
from host_case import krt_demo  # noqa: E402

TRUNCATED = "Error Message: Truncated image file: its pixel data end before the image does"
TOO_LARGE = "Error Message: Memory allocation failed"
CORRUPT = "Error Message: Corrupt image file: its headers or coded data do not fit the image"
# The refusal of more than 178,956,970 pixels (PIL's own limit) in a coding whose bytes bound
# no size.
UNBOUNDED = ("Error Message: Image too large: more than 178956970 pixels in a coding whose data do not "
             "bound its size")
# The WIC road's refusal of a frame whose 24-bit copy passes 2^31 - 1 bytes.
WIC_TOO_LARGE = "Error Message: WIC: Failed to read image dimensions"
# The WIC road's refusal of a format the imaging component has no decoder of; it decodes
# these (by the file name's extension here).
NO_WIC_DECODER = "Error Message: WIC: Failed create decoder"
WIC_FORMATS = (".bmp", ".gif", ".ico", ".jpg", ".png", ".tif")
# The empty page list of the format-name form (the first page); a Python [] goes in as a cell.
NO_PAGES = np.zeros((0, 0))
EDGE = (4099, 3001)  # PIL's (width, height): a few thousand a side, no multiple of 8 or 16


# Files -------------------------------------------------------------------------------

def encoded(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def noise(size, seed=5):
    rng = np.random.default_rng(seed)
    return Image.fromarray(rng.integers(0, 256, (size[1], size[0], 3), dtype=np.uint8))


def constant_palette(size, colour):
    """Every pixel index 1 of a 256-colour palette (fewer colours make a 4-bit GIF, a depth
    ImReadMex refuses)."""
    image = Image.new("P", size, 1)
    image.putpalette([0, 0, 0, *colour] + [0] * 762)
    return image


# Size fields, each set over the file's own data (the rest of the file as PIL wrote it).

def jpeg_size(data, width, height):
    """Every frame header (SOF0 to SOF15) declares width x height."""
    d, at = bytearray(data), 2
    while d[at] == 0xFF and d[at + 1] != 0xDA:
        if 0xC0 <= d[at + 1] <= 0xCF and d[at + 1] not in (0xC4, 0xC8, 0xCC):
            struct.pack_into(">HH", d, at + 5, height, width)
        at += 2 + struct.unpack_from(">H", d, at + 2)[0]
    return bytes(d)


def png_size(data, width, height):
    d = bytearray(data)
    struct.pack_into(">II", d, 16, width, height)
    struct.pack_into(">I", d, 29, zlib.crc32(d[12:29]))  # IHDR's CRC covers its type and data
    return bytes(d)


def bmp_size(data, width, height):
    d = bytearray(data)
    struct.pack_into("<ii", d, 18, width, height)
    return bytes(d)


def pnm_size(data, width, height):
    return re.sub(rb"^(P[1-6]\s+)\d+\s+\d+", b"\\g<1>%d %d" % (width, height), data, count=1)


def pcx_size(data, width, height):
    d = bytearray(data)
    struct.pack_into("<HH", d, 8, width - 1, height - 1)  # xmax, ymax (PIL writes xmin = ymin = 0)
    struct.pack_into("<H", d, 66, width + width % 2)  # bytes per plane line: even
    return bytes(d)


def gif_size(data, width, height):
    """The first image descriptor declares width x height (the logical screen stays)."""
    d = bytearray(data)
    at = 13 + (3 << ((d[10] & 7) + 1) if d[10] & 0x80 else 0)
    while d[at] == 0x21:  # extensions: label, then sub-blocks up to an empty one
        at += 2
        while d[at]:
            at += 1 + d[at]
        at += 1
    assert d[at] == 0x2C
    struct.pack_into("<HH", d, at + 5, width, height)
    return bytes(d)


def tiff_size(data, width, height, page=1):
    """Page `page` declares width x height in one strip (its rows per strip the height)."""
    d = bytearray(data)
    ifd = struct.unpack_from("<I", d, 4)[0]
    for _ in range(page - 1):
        ifd = struct.unpack_from("<I", d, ifd + 2 + 12 * struct.unpack_from("<H", d, ifd)[0])[0]
    for k in range(struct.unpack_from("<H", d, ifd)[0]):
        entry = ifd + 2 + 12 * k
        tag, kind = struct.unpack_from("<HH", d, entry)
        if tag in (256, 257, 278):  # ImageWidth, ImageLength, RowsPerStrip
            struct.pack_into("<H" if kind == 3 else "<I", d, entry + 8, width if tag == 256 else height)
    return bytes(d)


def valid_files():
    """(file name, bytes, ImReadMex inputs after the file name, WIC road's tolerance)."""
    grey, rgb = Image.new("L", EDGE, 77), Image.new("RGB", EDGE, (90, 140, 200))
    small = noise((97, 61))  # odd sizes: BMP rows padded, PBM rows ending inside a byte
    # The WIC road decodes JPEG with FreeImage's fast settings: the integer DCT of lower
    # precision, and chroma replicated, not interpolated (which changes nothing on constant
    # chroma; the noisy files are 4:4:4, so that only the DCT differs from PIL's).
    fast_dct = 6
    rows = [
        # zlib's best level on black: every row filtered to zeros, so the stream is one run
        # of zeros, about 1030 bytes out a byte in (a lighter grey keeps a filter byte in
        # each row: about 660).
        ("black-level9.png", encoded(Image.new("L", EDGE, 0), "PNG", compress_level=9), (), 0),
        # 4:2:0; progressive files spend one bit a block of each component on their DC scan.
        ("constant.jpg", encoded(rgb, "JPEG"), (), fast_dct),
        ("constant-progressive.jpg", encoded(rgb, "JPEG", progressive=True), (), fast_dct),
        ("grey-progressive.jpg", encoded(grey, "JPEG", progressive=True), (), fast_dct),
        ("noise.jpg", encoded(small, "JPEG", subsampling=0), (), fast_dct),
        ("noise-progressive.jpg", encoded(small, "JPEG", subsampling=0, progressive=True), (), fast_dct),
        ("constant.gif", encoded(constant_palette(EDGE, (200, 30, 60)), "GIF", optimize=False), (), 0),
        ("constant.pcx", encoded(rgb, "PCX"), (), 0),
        # Every line's runs on their own, as FreeImage decodes them: one plane of 8 bits
        # (palette and grey) and of 1 bit, an odd width.
        ("noise-palette.pcx", encoded(small.convert("P"), "PCX"), (), 0),
        ("noise-grey.pcx", encoded(small.convert("L"), "PCX"), (), 0),
        ("noise-bw.pcx", encoded(small.convert("1"), "PCX"), (), 0),
        ("noise.bmp", encoded(small, "BMP"), (), 0),
        ("noise-palette.bmp", encoded(small.convert("P"), "BMP"), (), 0),
        ("noise.ppm", encoded(small, "PPM"), ("ppm", NO_PAGES), 0),
        ("noise.pgm", encoded(small.convert("L"), "PPM"), ("pgm", NO_PAGES), 0),
        ("noise.pbm", encoded(small.convert("1"), "PPM"), ("pbm", NO_PAGES), 0),
        # Comments and other white space between the fields, which PIL and FreeImage read
        # alike.
        ("comments.ppm", re.sub(rb"^P6\n(\d+) (\d+)\n", b"P6\n# by PIL\n\\1\t\\2\r\n# and here\n",
                                encoded(small, "PPM"), count=1), ("ppm", NO_PAGES), 0),
        # Plain rasters with comment lines between samples (digits in them, a CR LF end).
        ("comments-raster.pgm", b"P2\n3 2\n255\n1 2\n# comment 9 9\n3 4\n#\n5 6\n", ("pgm", NO_PAGES), 0),
        ("comments-raster.ppm", b"P3 2 1 255\n1 2 3 # one\n#two 8\r\n4 5 6\n", ("ppm", NO_PAGES), 0),
    ]
    # What decoding costs, counted for PIL's files as for hostile ones: JPEG 2000 in tiles
    # (OpenJPEG's bookkeeping of each) and of three components; a PNG's compressed comment
    # (as inflated) and a JPEG's Exif block (every entry's value); a BMP whose last row lacks
    # its padding, which PIL reads and whose pixels are all there, at every depth the reader
    # takes (1, 8 and 24 bits; rows of 32 bits have none).
    texts = PngImagePlugin.PngInfo()
    texts.add_text("Comment", "a comment said again " * 2000, zip=True)
    exif = Image.Exif()
    exif[0x010F] = "KRT"
    exif[0x0110] = "a camera " * 100
    def unpadded(image, bits):
        """The BMP PIL writes of image, its last row's padding cut off."""
        data = encoded(image, "BMP")
        return data[:len(data) - (-((image.width * bits + 7) // 8) % 4)]

    rows += [
        ("tiled.jp2", encoded(small, "JPEG2000", tile_size=(32, 32)), (), 0),
        ("tiled.j2k", encoded(small, "JPEG2000", tile_size=(16, 16), no_jp2=True), (), 0),
        ("comment.png", encoded(small, "PNG", pnginfo=texts), (), 0),
        ("exif.jpg", encoded(small, "JPEG", subsampling=0, exif=exif.tobytes()), (), fast_dct),
        ("unpadded.bmp", unpadded(small, 24), (), 0),
        ("unpadded-98.bmp", unpadded(noise((98, 61)), 24), (), 0),
        ("unpadded-palette.bmp", unpadded(small.convert("P"), 8), (), 0),
        ("unpadded-grey-98.bmp", unpadded(noise((98, 61)).convert("L"), 8), (), 0),
        ("unpadded-bw.bmp", unpadded(small.convert("1"), 1), (), 0),
    ]
    # One strip: the ratio is not spent on the overhead of many small ones.
    for compression in ["raw", "tiff_deflate", "tiff_adobe_deflate", "tiff_lzw", "packbits"]:
        rows.append((f"grey-{compression}.tif", encoded(grey, "TIFF", compression=compression, strip_size=1 << 30),
                     (), 0))
    # JPEG in TIFF, in strips of 8 rows, each strip bounded by its own frame.
    rows.append(("grey-jpeg.tif", encoded(grey, "TIFF", compression="jpeg"), (), 0))
    rows.append(("rgb-jpeg.tif", encoded(rgb, "TIFF", compression="jpeg"), (), 0))
    # Codings whose bytes bound no size, within the pixel limit: as before.
    for compression in ["lzma", "zstd", "webp"]:
        rows.append((f"noise-{compression}.tif", encoded(small, "TIFF", compression=compression), (), 0))
    for compression in ["group3", "group4", "tiff_ccitt"]:
        rows.append((f"bw-{compression}.tif", encoded(small.convert("1"), "TIFF", compression=compression), (), 0))
    return rows


def two_pages():
    """A two-page TIFF: 64 x 48 RGB noise, then 40 x 30 RGB noise."""
    first = noise((64, 48), seed=1)
    return encoded(first, "TIFF", save_all=True, append_images=[noise((40, 30), seed=2)])


def cut_files():
    """(name, bytes, inputs after the file name, message) of 64 x 64 files cut at half
    their length, at 90 %, and one byte short of their coded image data. GIF's block
    terminator and trailer (2 bytes), and PNG's Adler-32, IDAT CRC and IEND chunk (20),
    follow the data and hold no pixel: PIL reads the whole image without them."""
    image = noise((64, 64))
    whole = [("bmp", encoded(image, "BMP"), 0, ()),
             ("ppm", encoded(image, "PPM"), 0, ("ppm", NO_PAGES)),
             ("pgm", encoded(image.convert("L"), "PPM"), 0, ("pgm", NO_PAGES)),
             ("pbm", encoded(image.convert("1"), "PPM"), 0, ("pbm", NO_PAGES)),
             ("pcx", encoded(image, "PCX"), 0, ()),
             ("gif", encoded(image.convert("P"), "GIF"), 2, ()),
             ("png", encoded(image, "PNG"), 20, ()),
             ("jpg", encoded(image, "JPEG"), 0, ()),  # one byte short of EOI: PIL refuses it
             ("tif", encoded(image, "TIFF"), 0, ())]  # PIL writes the strip last
    return [(f"cut-{where}.{ext}", data[:n], args, TRUNCATED)
            for ext, data, after, args in whole
            for where, n in [("half", len(data) // 2), ("90pc", len(data) * 9 // 10),
                             ("1short", len(data) - after - 1)]]


def declared_beyond_data():
    """(name, bytes, inputs, message) of 64 x 64 files (3 to 17 KB) whose headers declare
    17000 x 17000 or 26000 x 26000 (RGB but for PGM and GIF): 0.9 and 2.0 GB of RGB, the
    first within the child's bound, the second beyond it, so that a bitmap allocated
    before the refusal fails the second."""
    image = noise((64, 64))
    small = [("jpg", encoded(image, "JPEG"), jpeg_size, ()),
             ("progressive.jpg", encoded(image, "JPEG", progressive=True), jpeg_size, ()),
             ("png", encoded(image, "PNG"), png_size, ()),
             ("bmp", encoded(image, "BMP"), bmp_size, ()),
             ("ppm", encoded(image, "PPM"), pnm_size, ("ppm", NO_PAGES)),
             ("pgm", encoded(image.convert("L"), "PPM"), pnm_size, ("pgm", NO_PAGES)),
             ("pcx", encoded(image, "PCX"), pcx_size, ()),
             ("gif", encoded(image.convert("P"), "GIF"), gif_size, ())]
    for compression in ["raw", "tiff_deflate", "tiff_lzw", "packbits"]:
        small.append((f"{compression}.tif", encoded(image, "TIFF", compression=compression), tiff_size, ()))
    rows = [(f"declares-{side}-{ext}", edit(data, side, side), args, TRUNCATED)
            for ext, data, edit, args in small for side in (17000, 26000)]
    # Codings without a bound in bytes: 289 and 676 million pixels, beyond the limit.
    for compression in ["lzma", "zstd", "webp", "group4"]:
        data = encoded(image.convert("1") if compression == "group4" else image, "TIFF", compression=compression)
        rows += [(f"declares-{side}-{compression}.tif", tiff_size(data, side, side), (), UNBOUNDED)
                 for side in (17000, 26000)]
    return rows


# Calls -------------------------------------------------------------------------------

def quiet_read(host, inputs):
    """ImReadMex(*inputs) with two outputs and standard error (descriptor 2) captured:
    (outputs or the error text, what was written on standard error, the host's warnings,
    the change in the host's live-array count)."""
    live = host.live_arrays()
    sys.stderr.flush()
    with tempfile.TemporaryFile() as captured, warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter("always")
        saved = os.dup(2)
        os.dup2(captured.fileno(), 2)
        try:
            try:
                result = host.call("ImReadMex", 2, *inputs)
            except krt_demo.HostError as refused:
                result = str(refused)
        finally:
            os.dup2(saved, 2)
            os.close(saved)
        captured.seek(0)
        written = captured.read().decode(errors="replace")
    return result, written, [str(w.message) for w in warned], host.live_arrays() - live


_child_host = None


def _start_child(libdir):
    global _child_host
    _child_host = krt_demo.Host(libdir)
    if "libasan" not in os.environ.get("LD_PRELOAD", ""):
        with open("/proc/self/status") as status:
            held = 1024 * int(re.search(r"^VmSize:\s+(\d+) kB", status.read(), re.M).group(1))
        resource.setrlimit(resource.RLIMIT_AS, (held + (1 << 30), resource.getrlimit(resource.RLIMIT_AS)[1]))


def _child_read(inputs):
    """quiet_read in the child, the outputs of a call that was not refused described by
    their shapes (not carried back: they may be large)."""
    try:
        result, written, warned, left = quiet_read(_child_host, inputs)
    except MemoryError:
        return "read, too large to copy out within the child's bound", "", [], 0
    if not isinstance(result, str):
        result = "read, shape %s" % (np.shape(result[0]) if not isinstance(result[0], list)
                                     else [np.shape(x) for x in result[0]],)
    return result, written, warned, left


# Tests -------------------------------------------------------------------------------

class ImageCase(host_case.HostCase):
    def write(self, name, data):
        path = self.folder / name
        path.write_bytes(data)
        return str(path)


class ValidFilesTest(ImageCase):
    def read(self, *inputs):
        """ImReadMex's outputs; the call writes nothing on standard error, issues no warning
        and leaves the live-array count as it found it."""
        result, written, warned, left = quiet_read(self.host, inputs)
        self.assertEqual((written, warned, left), ("", [], 0), inputs)
        if isinstance(result, str):
            self.fail(f"{inputs[1]}: {result}")
        return result

    def assert_values(self, got, expected, tolerance=0):
        self.assertEqual((got.dtype, got.shape), (expected.dtype, expected.shape))
        if not np.array_equal(got, expected):  # the fast test first: the images are large
            worst = np.abs(got.astype(np.int16) - expected).max()
            self.assertLessEqual(worst, tolerance, f"{np.count_nonzero(got != expected)} values differ")

    def assert_pil_values(self, read, colours, frame):
        """read (and its colour map) hold what PIL decodes of frame: a palette image as
        its indices, whose map rows give PIL's colours."""
        self.assert_values(read, np.array(frame))
        if frame.mode == "P":
            used = np.unique(read)
            np.testing.assert_array_equal(colours[used], np.reshape(frame.getpalette(), (-1, 3))[used])

    def test_files_at_the_edge_of_their_bytes_read_as_pil_reads_them(self):
        for name, data, inputs, tolerance in valid_files():
            with self.subTest(file=name):
                path = self.write(name, data)
                with Image.open(path) as pil:
                    pil.load()
                    image, colours = self.read("Image", path, *inputs)
                    self.assert_pil_values(image, colours, pil)
                    # The WIC road: H x W x 3 uint8, every format through RGB, no map; the
                    # formats the component lacks refused.
                    if not name.endswith(WIC_FORMATS):
                        result, _, _, _ = quiet_read(self.host, ("Image", path, *inputs, "WIC"))
                        self.assertEqual(result, NO_WIC_DECODER)
                        continue
                    rgb, none = self.read("Image", path, *inputs, "WIC")
                    self.assertEqual(none.size, 0)
                    self.assert_values(rgb, np.array(pil.convert("RGB")), tolerance)

    def test_icons_read_on_the_wic_road(self):
        """PIL's icons, PNG and bitmap (24-bit, its AND rows unpadded), read on the WIC road
        with PIL's colours; the other road has no icon reader."""
        image = noise((37, 23), seed=3)
        for kind in ("png", "bmp"):
            with self.subTest(icon=kind):
                path = self.write(f"noise-{kind}.ico", encoded(image, "ICO", sizes=[image.size], bitmap_format=kind))
                with Image.open(path) as pil:
                    pil.load()
                    self.assertEqual(pil.size, image.size)
                    rgb, _ = self.read("Image", path, "WIC")
                    self.assert_values(rgb, np.array(pil.convert("RGB")))
                result, _, _, _ = quiet_read(self.host, ("Image", path))
                self.assertEqual(result, "Error Message: Unsupported file format.")

    def test_pages_of_a_two_page_tiff(self):
        path = self.write("two-pages.tif", two_pages())
        with Image.open(path) as pil:
            frames = []
            for k in range(2):
                pil.seek(k)
                frames.append(pil.copy())
        second, _ = self.read("Image", path, np.array([2.0]))
        self.assert_pil_values(second, None, frames[1])
        images, maps = self.read("Image", path, np.array([1.0, 2.0]))
        self.assertEqual(len(images), 2)
        for image, colours, frame in zip(images, maps, frames):
            self.assert_pil_values(image, colours, frame)
        # The WIC road reads the first frame.
        rgb, _ = self.read("Image", path, "WIC")
        self.assert_values(rgb, np.array(frames[0]))


class RefusedFilesTest(ImageCase):
    def assert_refused(self, rows, roads=("WIC", "Image", "Exif")):
        """Each row (name, bytes, inputs after the file name, message) refused with its
        message on each road, in a bounded child process (see the module's text), without
        a word on standard error and with no host array left. The child is new: every WIC
        road call comes before the first call on the other roads, which set process-wide
        state of their own (the TIFF library's quieting among it)."""
        paths = {name: self.write(name, data) for name, data, _, _ in rows}
        calls = []
        for road in roads:
            for name, _, inputs, message in rows:
                path = paths[name]
                if road == "WIC":
                    if not re.search(r"[.-](bmp|gif|ico|jpg|png|tif)$", name):
                        message = NO_WIC_DECODER
                    calls.append((name, road, ("Image", path, *inputs, "WIC"),
                                  WIC_TOO_LARGE if message == TOO_LARGE else message))
                else:
                    calls.append((name, road, (road, path, *inputs), message))
        spawn = multiprocessing.get_context("spawn")
        with concurrent.futures.ProcessPoolExecutor(1, mp_context=spawn, initializer=_start_child,
                                                    initargs=(host_case.LIBDIR,)) as child:
            futures = [child.submit(_child_read, inputs) for _, _, inputs, _ in calls]
            for (name, road, inputs, message), future in zip(calls, futures):
                with self.subTest(file=name, road=road):
                    try:
                        result, written, warned, left = future.result()
                    except concurrent.futures.process.BrokenProcessPool:
                        self.fail("the child process died on this call (a crash, or memory beyond its bound)")
                    self.assertEqual((result, written, warned, left), (message, "", [], 0))
                if isinstance(future.exception(), concurrent.futures.process.BrokenProcessPool):
                    break  # the calls after it were never made

    def test_cut_files(self):
        rows = cut_files()
        for name, data, _, _ in rows:
            with self.subTest(file=name, reader="PIL"):  # the fixture: cut inside its image data
                with self.assertRaises((OSError, ValueError)), Image.open(io.BytesIO(data)) as pil:
                    pil.load()
        self.assert_refused(rows)

    def test_sizes_declared_beyond_the_data(self):
        self.assert_refused(declared_beyond_data())

    def test_more_than_the_host_can_hold(self):
        # 32767 x 32768 RGB: 3.2 GB.
        tiny = encoded(noise((16, 16)), "JPEG", progressive=True)  # 693 bytes
        self.assert_refused([
            ("beyond-progressive.jpg", jpeg_size(tiny, 32767, 32768), (), TOO_LARGE),
            ("beyond-baseline.jpg", jpeg_size(encoded(noise((16, 16)), "JPEG"), 32767, 32768), (), TOO_LARGE)])
        # 1 GB of palette indices over 6 KB: within the host's limit, so the LZW bound
        # refuses it; the WIC road's RGB copy of it (3.2 GB) is beyond the limit, which is
        # checked first.
        beyond = gif_size(encoded(noise((64, 64)).convert("P"), "GIF"), 32767, 32768)
        self.assert_refused([("beyond.gif", beyond, (), TRUNCATED)], roads=("Image", "Exif"))
        self.assert_refused([("beyond.gif", beyond, (), TOO_LARGE)], roads=("WIC",))

    def test_headers_the_decoders_read_otherwise(self):
        """The faults of the guard that failed open, each a small file refused at once on
        every road: PNM fields FreeImage's scan finds past junk, a PCX of no bytes a line
        declaring 27,917 x 11,412, an EXR attribute whose size runs past the file, an icon
        cut inside its bitmap header (the WIC road's; the others have no icon reader)."""
        pcx = bytearray(128)
        pcx[0:4] = b"\x0a\x05\x01\x08"
        struct.pack_into("<HH", pcx, 8, 27916, 11411)
        pcx[65] = 3
        exr = struct.pack("<II", 20000630, 2) + b"channels\0chlist\0" + struct.pack("<I", 1 << 30) + b"Y\0"
        icon = struct.pack("<HHHBBBBHHII", 0, 1, 1, 16, 16, 0, 0, 1, 24, 1000, 22) + b"\x28\0\0\0\x10\0\0"
        rows = [("junk.pbm", b"P4\n4 x\x01\x02" + b"\xff" * 40 + b"184298154\n" + bytes(64), (), CORRUPT),
                ("digits-in-comment.pgm", b"P5 999999#159\n3 255\n" + bytes(64), (), CORRUPT),
                ("133-bytes.pcx", bytes(pcx) + b"\xc1\x05\xc1\x05\x05", (), CORRUPT),
                ("size-past-end.exr", exr, (), TRUNCATED)]
        self.assertEqual(len(rows[2][1]), 133)
        self.assert_refused(rows)
        self.assertEqual(len(icon), 29)
        self.assert_refused([("cut.ico", icon, (), TRUNCATED)], roads=("WIC",))
        self.assert_refused([("cut.ico", icon, (), "Error Message: Unsupported file format.")],
                            roads=("Image", "Exif"))

    def test_pages_beyond_their_data(self):
        # Page 2 of a valid first page, through a page list of it alone and of both (the
        # WIC road and "Exif" read the first page only).
        rows = []
        for side, message in [((32767, 32768), TOO_LARGE), ((17000, 17000), TRUNCATED)]:
            data = tiff_size(two_pages(), *side, page=2)
            for pages in ([2.0], [1.0, 2.0]):
                rows.append((f"page2-{side[0]}-of-{len(pages)}.tif", data, (np.array(pages),), message))
        self.assert_refused(rows, roads=("Image",))


if __name__ == "__main__":
    host_case.main(__doc__.splitlines()[1])
