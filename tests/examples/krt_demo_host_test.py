#!/usr/bin/env python3
"""krt_demo_host_test.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

The Host class of examples/krt_demo.py: structs, cells, texts, complex and sparse arrays
and function handles read back as Python values and sent in again (round trips through
pairs of entry points, checked against hand-worked values or numpy's and SciPy's own
results), warnings issued as Python warnings, and no host array left alive by a call
whose inputs or outputs cannot be converted or that the library refuses.
"""
import gc
import os
import pathlib
import struct
import sys
import tempfile
import unittest
import warnings
from unittest import mock

import numpy as np
import scipy.sparse
import scipy.sparse.csgraph

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "examples"))
import krt_demo  # noqa: E402

LIBDIR = None


class HostTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.host = krt_demo.Host(LIBDIR)

    def setUp(self):
        self.live = self.host.live_arrays()

    def tearDown(self):
        self.assertEqual(self.host.live_arrays(), self.live, "host arrays were left behind")

    def test_region_properties_as_dicts(self):
        # Label 1 covers rows 1-2, columns 2-4; label 2 the single pixel (4, 1) (from 1).
        labels = np.zeros((4, 5))
        labels[0:2, 1:4] = 1
        labels[3, 0] = 2
        stats = self.host.call("RegionPropertiesMex", 1, labels, "Area", "Centroid")
        self.assertIsInstance(stats, list)
        self.assertEqual([sorted(s) for s in stats], [["Area", "Centroid"]] * 2)
        self.assertEqual([float(np.squeeze(s["Area"])) for s in stats], [6.0, 1.0])
        # Centroids are [column row] from 1.
        np.testing.assert_array_equal(np.ravel(stats[0]["Centroid"]), [3.0, 1.5])
        np.testing.assert_array_equal(np.ravel(stats[1]["Centroid"]), [1.0, 4.0])
        # One region: a 1 x 1 struct comes back as one dict.
        one = self.host.call("RegionPropertiesMex", 1, (labels == 1).astype(np.float64), "Area")
        self.assertEqual(list(one), ["Area"])
        self.assertEqual(float(np.squeeze(one["Area"])), 6.0)

    def test_cells_texts_and_nested_structs(self):
        resampler = self.host.call("MakeResamplerMex", 1, "nearest", "Replicate")
        self.assertIsInstance(resampler, dict)
        # Texts as str, a cell as a list, a field that holds nothing as None.
        self.assertEqual(resampler["padmethod"], "replicate")
        self.assertEqual(resampler["rdata"], krt_demo.Cell(["nearest"]))
        self.assertIsNone(resampler["resamp_fcn"])
        # Four outputs: a cell of boundaries, labels, count and parents, all converted.
        bw = np.zeros((5, 6), dtype=np.bool_)
        bw[1:3, 1:3] = True
        bw[4, 5] = True
        b, lab, k, parents = self.host.call("BoundariesMex", 4, bw)
        self.assertEqual(int(np.squeeze(k)), 2)
        self.assertEqual(len(b), 2)
        # The single pixel's boundary is that pixel, [row column] from 1.
        np.testing.assert_array_equal(np.unique(b[1], axis=0), [[5.0, 6.0]])
        self.assertEqual(set(np.unique(lab)), {0.0, 1.0, 2.0})
        self.assertEqual(parents.dtype, np.int32)

    def test_output_it_cannot_convert_leaves_nothing(self):
        # A sparse result where SciPy cannot be imported: the error names it, and the
        # function handle among the outputs goes too.
        class WithoutSciPy(krt_demo.Host):
            def to_scipy(self, h):
                with mock.patch.dict(sys.modules, {"scipy": None, "scipy.sparse": None}):
                    return super().to_scipy(h)

        handle = self.host.call("MakeCFormMex", 1, "srgb2lab")["c_func"]
        row = scipy.sparse.csc_matrix(np.array([[0.0, 2.5, 0.0]]))
        with self.assertRaisesRegex(ImportError, "python3-scipy"):
            WithoutSciPy(LIBDIR).call("MakeResamplerMex", 1, "Type", "custom", "ResampleFcn", handle,
                                      "CustomData", row)
        del handle
        self.assertEqual(self.host.live_arrays(), self.live)
        # numpy has no complex integer type for a complex int16 array.
        dims = (krt_demo.ctypes.c_uint * 2)(1, 2)
        h = self.host.lib._mx2qv_CreateNumericArray(2, dims, krt_demo.CLASS_OF_DTYPE[np.dtype(np.int16)], 1)
        try:
            with self.assertRaisesRegex(TypeError, "no complex int16"):
                self.host.to_python(h)
        finally:
            self.host.lib._mx2qv_DestroyArray(h)

    def test_failure_on_one_output_of_several_leaves_nothing(self):
        class FailsOnInt32(krt_demo.Host):
            def to_numpy(self, h):
                if self.lib._mx2qv_GetClassID(h) == krt_demo.CLASS_OF_DTYPE[np.dtype(np.int32)]:
                    raise TypeError("forced")
                return super().to_numpy(h)

        failing = FailsOnInt32(LIBDIR)
        bw = np.zeros((5, 6), dtype=np.bool_)
        bw[1:4, 1:4] = True
        with self.assertRaisesRegex(TypeError, "forced"):
            failing.call("BoundariesMex", 4, bw)  # the fourth output is int32
        self.assertEqual(failing.live_arrays(), self.live)

    def test_input_it_cannot_convert_leaves_nothing(self):
        # At the top, and deep inside a struct and a cell already partly filled.
        for bad in [np.array([1 + 2j], dtype=np.clongdouble),
                    scipy.sparse.csc_matrix(np.eye(2, dtype=np.bool_)),
                    {"a": np.ones(2), "b": [np.ones(1), "text", np.array([1.0], dtype=np.float16)]},
                    [{"a": 1.0}, {"b": None, "c": {"d": object()}}],
                    {1: "a field name must be a str"},
                    None]:
            with self.subTest(bad=repr(bad)[:40]), self.assertRaises(TypeError):
                self.host.call("Mat2GrayMex", 1, np.ones((3, 3)), bad)
            self.assertEqual(self.host.live_arrays(), self.live)

    def test_refused_call_leaves_nothing(self):
        with self.assertRaisesRegex(krt_demo.HostError, "ImRead: number of input arguments must be at least 1"):
            self.host.call("ImReadMex", 2, "no-such-file.png")
        # A misspelt name: the host's own text, the one C and C++ callers read.
        with self.assertRaises(krt_demo.HostError) as caught:
            self.host.call("MedianFiltreMex", 1, np.ones(2))
        self.assertEqual(str(caught.exception), 'No entry point "MedianFiltreMex" in the loaded libraries.')


class HostCase(unittest.TestCase):
    """One host for the class, a scratch folder for each test, and the live-array count
    back at its start after each."""

    @classmethod
    def setUpClass(cls):
        cls.host = krt_demo.Host(LIBDIR)

    def setUp(self):
        self.live = self.host.live_arrays()
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def tearDown(self):
        gc.collect()
        self.assertEqual(self.host.live_arrays(), self.live, "host arrays were left behind")


class RoundTripTest(HostCase):
    """Outputs of one entry point sent into the next, a refused call in the middle of each
    pair, and the live-array count back at its start after each (also after the refusal)."""

    def refused(self, pattern, name, nlhs, *inputs):
        with self.assertRaisesRegex(krt_demo.HostError, pattern):
            self.host.call(name, nlhs, *inputs)

    def test_tform_struct_goes_back_in(self):
        # [x y 1] * A = [2x + 5, 3y + 7].
        A = np.array([[2.0, 0, 0], [0, 3, 0], [5, 7, 1]])
        tform = self.host.call("MakeTFormMex", 1, "Affine", A)
        self.assertIsInstance(tform, dict)
        np.testing.assert_array_equal(tform["tdata"]["T"], A)
        u = np.array([[1.0, 1.0], [2.0, -1.0], [0.0, 0.5]])
        x = self.host.call("TFormFwdMex", 1, tform, u)
        np.testing.assert_array_equal(x, [[7.0, 10.0], [9.0, 4.0], [5.0, 8.5]])
        self.refused("Input coordinates must be consistent with TForm", "TFormFwdMex", 1, tform, np.ones((2, 3)))
        self.assertEqual(self.host.live_arrays(), self.live)
        # Back through the inverse, with the dict as it came.
        np.testing.assert_allclose(self.host.call("TFormInvMex", 1, tform, x), u, atol=1e-12)
        self.assertEqual(self.host.live_arrays(), self.live)

    def test_cform_with_function_handles_goes_back_in(self):
        cform = self.host.call("MakeCFormMex", 1, "srgb2lab")
        # srgb2lab is a sequence of two forms held in a cell: three handles in all, each a
        # host array of Python's until Python drops it.
        self.assertIsInstance(cform["c_func"], krt_demo.FunctionHandle)
        members = cform["cdata"]["cforms"]
        self.assertIsInstance(members, krt_demo.Cell)
        self.assertEqual([(m["ColorSpace_in"], m["ColorSpace_out"]) for m in members], [("rgb", "xyz"), ("xyz", "lab")])
        self.assertEqual(self.host.live_arrays(), self.live + 3)

        rgb = np.array([[0.5, 0.5, 0.5], [1.0, 1.0, 1.0], [0.0, 0.0, 0.0]])
        lab = self.host.call("ApplyCFormMex", 1, rgb, cform)
        # Greys: sRGB curve, then L = 116 Y^(1/3) - 16 (D50 white, Y of white 1); a, b 0.
        linear = ((0.5 + 0.055) / 1.055) ** 2.4
        np.testing.assert_allclose(lab[:, 0], [116 * linear ** (1 / 3) - 16, 100.0, 0.0], atol=2e-3)
        np.testing.assert_allclose(lab[:, 1:], 0.0, atol=0.05)
        self.refused("First input can be a color map", "ApplyCFormMex", 1, np.zeros((2, 2)), cform)
        self.assertEqual(self.host.live_arrays(), self.live + 3)
        # A handle outlives the struct it came in, and is freed when dropped.
        handle = cform["c_func"]
        del cform, members
        self.assertEqual(self.host.live_arrays(), self.live + 1)
        self.assertEqual(repr(handle), "<host function handle>")
        del handle
        self.assertEqual(self.host.live_arrays(), self.live)

    def test_handles_of_a_call_that_fails_to_convert_are_freed(self):
        class FailsOnUint16(krt_demo.Host):
            def to_numpy(self, h):
                if self.lib._mx2qv_GetClassID(h) == krt_demo.CLASS_OF_DTYPE[np.dtype(np.uint16)]:
                    raise TypeError("forced")
                return super().to_numpy(h)

        # The outer handle is read before the colour curves (uint16) that fail.
        with self.assertRaisesRegex(TypeError, "forced"):
            FailsOnUint16(LIBDIR).call("MakeCFormMex", 1, "srgb2lab")
        self.assertEqual(self.host.live_arrays(), self.live)
        released = self.host.call("MakeCFormMex", 1, "srgb2lab")["c_func"]
        released.release()
        with self.assertRaisesRegex(ValueError, "released"):
            self.host.call("ApplyCFormMex", 1, np.zeros((1, 3)), {"c_func": released})

    def write_analyze(self, dims, code, bits, voxels):
        """An Analyze 7.5 pair: the 348-byte header (size, extents from x, data type, bits)
        and the voxels x fastest; returns the .hdr path."""
        header = bytearray(348)
        struct.pack_into("<i", header, 0, 348)
        struct.pack_into("<8h", header, 40, len(dims), *dims, *[0] * (7 - len(dims)))
        struct.pack_into("<hh", header, 70, code, bits)
        base = pathlib.Path(self.dir.name) / "volume"
        base.with_suffix(".hdr").write_bytes(bytes(header))
        base.with_suffix(".img").write_bytes(voxels.tobytes())
        return str(base.with_suffix(".hdr"))

    def test_analyze_info_struct_goes_back_in(self):
        # 4 (x) by 3 (y) by 2 (z) int16 voxels 0 .. 23, x fastest.
        voxels = np.arange(24, dtype="<i2") - 5
        hdr = self.write_analyze([4, 3, 2], 4, 16, voxels)
        info = self.host.call("Analyze75InfoMex", 1, hdr)
        np.testing.assert_array_equal(np.ravel(info["Dimensions"]), [4, 3, 2])
        self.assertEqual(info["ImgDataType"], "DT_SIGNED_SHORT")
        volume = self.host.call("Analyze75ReadMex", 1, info)
        # Rows along y, columns along x: V(y, x, z) = voxel x + 4 y + 12 z.
        self.assertEqual(volume.dtype, np.int16)
        self.assertEqual(volume.shape, (3, 4, 2))
        for y, x, z in [(0, 0, 0), (2, 1, 0), (1, 3, 1), (2, 3, 1)]:
            self.assertEqual(volume[y, x, z], x + 4 * y + 12 * z - 5)
        self.refused("Unsupported data type", "Analyze75ReadMex", 1, dict(info, ImgDataType="DT_COMPLEX"))
        self.assertEqual(self.host.live_arrays(), self.live)
        np.testing.assert_array_equal(self.host.call("Analyze75ReadMex", 1, info), volume)

    def test_strel_cells_go_back_in(self):
        strel = self.host.call("StrelMex", 1, "Construct", "Square", 3.0)
        self.assertIsInstance(strel["se"], krt_demo.Cell)
        np.testing.assert_array_equal(strel["nhood"], np.ones((3, 3), dtype=np.bool_))
        image = np.zeros((5, 6), dtype=np.uint8)
        image[0:4, 1:5] = 9
        image[2, 2] = 4
        # Erosion by the 3 x 3 square: the least value of each 3 x 3 window, pixels outside
        # the image counting as the largest.
        padded = np.pad(image.astype(np.int32), 1, constant_values=255)
        expected = np.array([[padded[i:i + 3, j:j + 3].min() for j in range(6)] for i in range(5)], dtype=np.uint8)
        eroded = self.host.call("ElementaryMorphMex", 1, "erode", image, strel["se"])
        np.testing.assert_array_equal(eroded, expected)
        self.assertEqual(eroded[1, 2], 4)  # the dark pixel spreads
        self.refused("Instead it have value:'squash'", "ElementaryMorphMex", 1, "squash", image, strel["se"])
        # The struct itself is not a mask; a plain list of masks is a cell like strel["se"].
        self.refused("while input is a structured array", "ElementaryMorphMex", 1, "erode", image, strel)
        self.assertEqual(self.host.live_arrays(), self.live)
        np.testing.assert_array_equal(
            self.host.call("ElementaryMorphMex", 1, "erode", image, [np.ones((3, 3), dtype=np.bool_)]), expected)

    def test_dicom_metadata_goes_back_in(self):
        first, second = (str(pathlib.Path(self.dir.name) / name) for name in ("first.dcm", "second.dcm"))
        image = (np.arange(12, dtype=np.uint8).reshape(3, 4) + 1) * 10
        # A list of dicts is a struct array: the metadata entries.
        self.assertEqual(self.host.call("DicomWriteMex", 1, image, first,
                                        [{"Name": "Patient's Name", "Value": "Doe^Jane"},
                                         {"Name": "Patient ID", "Value": "KRT-7"}]), [])
        info = self.host.call("DicomInfoMex", 1, first)
        values = {entry["name"]: entry["value"] for entry in info}
        self.assertEqual(values["Patient's Name"], {"FamilyName": "Doe", "GivenName": "Jane"})
        # Its fields are "name" and "value"; the metadata DicomWriteMex takes has "Name" and
        # "Value".
        self.refused("'MetaData' argument should have two fields: 'Name' and 'Value'",
                     "DicomWriteMex", 1, image.T, second, info)
        self.assertEqual(self.host.live_arrays(), self.live)
        metadata = [{"Name": entry["name"], "Value": entry["value"]} for entry in info]
        skipped = self.host.call("DicomWriteMex", 1, image.T, second, metadata)
        self.assertEqual({s["name"]: s["reason"] for s in skipped if s["reason"] == "Derived from the image"},
                         dict.fromkeys(["Rows", "Columns", "Pixel Data"], "Derived from the image"))
        np.testing.assert_array_equal(self.host.call("DicomReadMex", 1, second), image.T)
        again = {entry["name"]: entry["value"] for entry in self.host.call("DicomInfoMex", 1, second)}
        for name in ["Patient's Name", "Patient ID", "SOP Instance UID", "Study Instance UID"]:
            self.assertEqual(again[name], values[name], name)
        np.testing.assert_array_equal(np.ravel([again["Rows"], again["Columns"]]), [4, 3])


class ValuesTest(HostCase):
    """Texts as bytes, complex and sparse arrays both ways, warnings; the live-array count
    back at its start after each test, also where a call is refused on the way."""

    def echo(self, value):
        """value through a host char array (or whatever it becomes) and back: a custom
        resampler keeps a copy of its "CustomData"."""
        handle = self.host.call("MakeCFormMex", 1, "srgb2lab")["c_func"]
        return self.host.call("MakeResamplerMex", 1, "Type", "custom", "ResampleFcn", handle,
                              "CustomData", krt_demo.Cell([value]))["rdata"][0]

    # (what goes in, the bytes the host holds)
    TEXTS = [("Müller", b"M\xc3\xbcller"),
             ("日本語", "日本語".encode()),
             (b"M\xfcller, J\xf6rg", b"M\xfcller, J\xf6rg"),  # Latin-1 read from a file
             ("a\x00b", b"a\x00b"),
             ("", b"")]

    def test_text_comes_back_as_it_went_in(self):
        for sent, held in self.TEXTS:
            with self.subTest(sent=sent):
                back = self.echo(sent)
                self.assertIsInstance(back, str)
                self.assertEqual(back.encode("utf-8", "surrogateescape"), held)
                if isinstance(sent, str):
                    self.assertEqual(back, sent)
                # What came back goes in again as the same bytes.
                self.assertEqual(self.echo(back), back)
        # The Latin-1 bytes are lone surrogates where they are not UTF-8, as os.fsdecode
        # gives them.
        self.assertEqual(self.echo(b"M\xfcller"), "M\udcfcller")
        # An entry point's own text: the names DicomWriteMex does not know, listed back.
        image = np.ones((2, 2), dtype=np.uint8)
        names = ["Ärger des Patienten", b"\xc4rger", "Müller"]
        skipped = self.host.call("DicomWriteMex", 1, image, str(pathlib.Path(self.dir.name) / "a.dcm"),
                                 [{"Name": n, "Value": "x"} for n in names])
        self.assertEqual([s["name"] for s in skipped], ["Ärger des Patienten", "\udcc4rger", "Müller"])

    def test_char_rows_decode_each_row(self):
        # A 2 x 2 char array of rows "ü" (two bytes) and "ab", stored column by column.
        dims = (krt_demo.ctypes.c_uint * 2)(2, 2)
        h = self.host.lib._mx2qv_CreateNumericArray(2, dims, krt_demo.CHAR_CLASS, 0)
        try:
            krt_demo.ctypes.memmove(self.host.lib._mx2qv_GetPr(h), b"\xc3a\xbcb", 4)
            self.assertEqual(self.host.to_python(h), ["ü", "ab"])
        finally:
            self.host.lib._mx2qv_DestroyArray(h)

    def test_file_names_are_their_bytes(self):
        folder = pathlib.Path(self.dir.name)
        image = np.arange(12, dtype=np.uint8).reshape(3, 4)
        latin1 = os.fsencode(folder) + b"/L\xe4rm.png"
        self.host.call("ImWriteMex", 0, image, str(folder / "Bild-Müller.png"), "png")
        self.host.call("ImWriteMex", 0, image, latin1, "png")
        self.assertEqual(sorted(os.listdir(os.fsencode(folder))), [b"Bild-M\xc3\xbcller.png", b"L\xe4rm.png"])
        for name in [str(folder / "Bild-Müller.png"), os.fsdecode(latin1)]:
            read, _ = self.host.call("ImReadMex", 2, "Image", name)
            np.testing.assert_array_equal(read, image)
        self.assertRaisesRegex(krt_demo.HostError, "Error opening file", self.host.call, "ImReadMex", 2, "Image",
                               os.fsdecode(os.fsencode(folder) + b"/L\xe4rm-fehlt.png"))

    def test_dicom_text(self):
        image = np.ones((2, 2), dtype=np.uint8)
        plain, declared = (str(pathlib.Path(self.dir.name) / n) for n in ("plain.dcm", "declared.dcm"))
        # The value's bytes are written as given, and no Specific Character Set is added.
        self.host.call("DicomWriteMex", 0, image, plain, [{"Name": "Patient's Name", "Value": "Müller^Jörg"}])
        self.assertIn("Müller^Jörg".encode(), pathlib.Path(plain).read_bytes())
        info = {e["name"]: e["value"] for e in self.host.call("DicomInfoMex", 1, plain)}
        self.assertNotIn("Specific Character Set", info)
        # Read back as ASCII with '.' for every other byte: two for each UTF-8 umlaut.
        self.assertEqual(info["Patient's Name"], {"FamilyName": "M..ller", "GivenName": "J..rg"})
        # A caller declares the set; Latin-1 bytes are one byte a letter.
        self.host.call("DicomWriteMex", 0, image, declared,
                       [{"Name": "Specific Character Set", "Value": "ISO_IR 100"},
                        {"Name": "Patient's Name", "Value": b"M\xfcller^J\xf6rg"}])
        self.assertIn(b"M\xfcller^J\xf6rg", pathlib.Path(declared).read_bytes())
        info = {e["name"]: e["value"] for e in self.host.call("DicomInfoMex", 1, declared)}
        self.assertEqual(info["Specific Character Set"], "ISO_IR 100")
        self.assertEqual(info["Patient's Name"], {"FamilyName": "M.ller", "GivenName": "J.rg"})

    def test_fft_forward_then_inverse(self):
        rng = np.random.default_rng(7)
        # 5 x 6 takes the general transform, 8 x 8 the power-of-two one.
        for image in [rng.random((5, 6)), 255 * rng.random((8, 8))]:
            with self.subTest(shape=image.shape):
                spectrum = self.host.call("FFT2Mex", 1, "Fwd", image)
                self.assertEqual(spectrum.dtype, np.complex64)
                expected = np.fft.fft2(image)
                np.testing.assert_allclose(spectrum, expected, atol=1e-6 * np.abs(expected).max())
                # Complex in: single as it came, and double.
                for sent in [spectrum, spectrum.astype(np.complex128)]:
                    back = self.host.call("FFT2Mex", 1, "Inv", sent)
                    np.testing.assert_allclose(back.real, image, atol=1e-6 * image.max())
                    np.testing.assert_allclose(back.imag, 0.0, atol=1e-6 * image.max())
        self.assertRaisesRegex(krt_demo.HostError, "Instead it have value:'Sideways'",
                               self.host.call, "FFT2Mex", 1, "Sideways", np.ones((2, 2)))

    def test_complex_double_both_ways(self):
        # An asymmetric point-spread function: its transfer function is complex double, the
        # DFT of the function padded to 4 x 5 with its centre (2, 2) moved to (1, 1).
        psf = np.array([[1.0, 2, 0], [0, 1, 0], [0, 3, 0]])
        otf = self.host.call("Psf2OtfMex", 1, psf, np.array([4.0, 5.0]))
        self.assertEqual(otf.dtype, np.complex128)
        padded = np.zeros((4, 5))
        padded[:3, :3] = psf
        np.testing.assert_allclose(otf, np.fft.fft2(np.roll(padded, (-1, -1), axis=(0, 1))), atol=1e-12)
        np.testing.assert_allclose(self.host.call("Otf2PsfMex", 1, otf, np.array([3.0, 3.0])), psf, atol=1e-12)

    # A four-node graph: arcs 1->3 (capacity 2), 1->4 (2), 2->3 (6), 2->4 (1), 3->4 (1) and
    # 4->3 (5), terminal capacities T [5 4 0 0] and S [0 0 3 7]. Worked by hand over the 16
    # ways to split the nodes: the cheapest cut keeps nodes 1-3 with the terminal that feeds
    # the T capacities (label 0) and node 4 with the other one (label 1), and costs s3 + the
    # arcs 1->4, 2->4, 3->4 = 3 + 2 + 1 + 1 = 7; the next cheapest, node 1 alone on the T
    # side, costs 8. Read with the arcs reversed, nodes 1 and 2 have no way out: 0.
    S, T = np.array([0.0, 0, 3, 7]), np.array([5.0, 4, 0, 0])

    def test_min_cut_on_a_sparse_graph(self):
        # Compressed columns as SciPy takes them: column j (from 0) holds the arcs into node
        # j + 1, its rows out of order, the arc 2 -> 3 as two halves.
        graph = scipy.sparse.csc_matrix(([5.0, 3, 2, 3, 1, 2, 1], [3, 1, 0, 1, 2, 0, 1], [0, 0, 0, 4, 7]),
                                        shape=(4, 4))
        self.assertFalse(graph.has_canonical_format)
        np.testing.assert_array_equal(graph.toarray(), [[0, 0, c, d] for c, d in [(2, 2), (6, 1), (0, 1), (5, 0)]])
        labels, flow = self.host.call("MinCutMex", 2, graph, self.S, self.T)
        self.assertEqual(labels.dtype, np.uint8)
        np.testing.assert_array_equal(np.ravel(labels), [0, 0, 0, 1])
        self.assertEqual(float(np.squeeze(flow)), 7.0)
        labels, flow = self.host.call("MinCutMex", 2, graph.T, self.S, self.T)
        np.testing.assert_array_equal(np.ravel(labels), [0, 0, 1, 1])
        self.assertEqual(float(np.squeeze(flow)), 0.0)
        # A dense graph is refused.
        self.assertRaisesRegex(krt_demo.HostError, "Expecting one of the types:\nsparse matrix", self.host.call, "MinCutMex", 2,
                               graph.toarray(), self.S, self.T)

    def test_min_cut_agrees_with_scipy_max_flow(self):
        rng = np.random.default_rng(3)
        n = 12
        dense = rng.integers(0, 6, (n, n)) * (rng.random((n, n)) < 0.3)
        np.fill_diagonal(dense, 0)
        s, t = rng.integers(0, 8, n), rng.integers(0, 8, n)
        labels, flow = self.host.call("MinCutMex", 2, scipy.sparse.csr_matrix(dense), s.astype(float), t.astype(float))
        # SciPy's network: node n is fed by the T capacities, node n + 1 drains the S ones.
        network = np.zeros((n + 2, n + 2), dtype=np.int32)
        network[:n, :n] = dense
        network[n, :n], network[:n, n + 1] = t, s
        expected = scipy.sparse.csgraph.maximum_flow(scipy.sparse.csr_matrix(network), n, n + 1).flow_value
        self.assertEqual(float(np.squeeze(flow)), expected)
        # The labels are a cut of that capacity: label 0 on the T side pays S, label 1 pays T.
        side = np.ravel(labels)
        cut = s[side == 0].sum() + t[side == 1].sum() + dense[np.ix_(side == 0, side == 1)].sum()
        self.assertEqual(cut, expected)

    def test_sparse_comes_back(self):
        handle = self.host.call("MakeCFormMex", 1, "srgb2lab")["c_func"]
        # A row, a complex row, and a column whose compressed form has its rows out of
        # order and one of them twice (-0.5 - 0.5): it goes in with each row once, in order.
        column = scipy.sparse.csc_matrix(([-0.5, 2.5, -0.5], [3, 1, 3], [0, 3]), shape=(4, 1))
        for sent, dense in [(scipy.sparse.csr_matrix([[0.0, 2.5, 0.0, -1.0]]), [[0.0, 2.5, 0.0, -1.0]]),
                            (scipy.sparse.coo_matrix([[0.0, 1 - 2j, 0.0, 3j]]), [[0.0, 1 - 2j, 0.0, 3j]]),
                            (column, [[0.0], [2.5], [0.0], [-1.0]])]:
            with self.subTest(sent=repr(sent)):
                back = self.host.call("MakeResamplerMex", 1, "Type", "custom", "ResampleFcn", handle,
                                      "CustomData", sent)["rdata"]
                self.assertIsInstance(back, scipy.sparse.csc_matrix)
                self.assertEqual(back.dtype, np.asarray(dense).dtype)
                self.assertEqual((back.nnz, back.has_canonical_format), (2, True))
                np.testing.assert_array_equal(back.toarray(), dense)

    def test_warnings_are_python_warnings(self):
        index = np.array([[True, False], [False, True]])
        colours = np.array([[0.2, 0.3, 0.4], [0.5, 0.6, 0.7]])
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            grey = self.host.call("Ind2GrayMex", 1, index, colours)
        self.assertEqual([(w.category, str(w.message)) for w in caught],
                         [(krt_demo.HostWarning, "Logical image is treated as Im2Double(Image,'Indexed')")])
        self.assertEqual(caught[0].filename, __file__)  # the caller's line, not the Host's
        # Both values select row 1: its luminance 0.2989 R + 0.5870 G + 0.1140 B.
        np.testing.assert_allclose(grey, np.full((2, 2), 0.2989 * 0.2 + 0.5870 * 0.3 + 0.1140 * 0.4), atol=1e-4)
        # A refused call issues its warnings before it raises.
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            with self.assertRaisesRegex(krt_demo.HostError, "Could not read file"):
                self.host.call("DicomInfoMex", 1, str(pathlib.Path(self.dir.name) / "none.dcm"), "Dictionary", "d.txt")
        self.assertEqual([w.category for w in caught], [krt_demo.HostWarning])
        self.assertIn("dictionary", str(caught[0].message))
        # Warnings made errors end the call as any error does: nothing is left alive.
        with warnings.catch_warnings():
            warnings.simplefilter("error", krt_demo.HostWarning)
            self.assertRaises(krt_demo.HostWarning, self.host.call, "Ind2GrayMex", 1, index, colours)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__.splitlines()[1], file=sys.stderr)
        sys.exit(2)
    LIBDIR = sys.argv.pop(1)
    unittest.main()
