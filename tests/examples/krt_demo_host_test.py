#!/usr/bin/env python3
"""krt_demo_host_test.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

The Host class of examples/krt_demo.py: structs, cells, texts and function handles read
back as Python values and sent in again (round trips through pairs of entry points,
checked against hand-worked values), and no host array left alive by a call whose inputs
or outputs cannot be converted or that the library refuses.
"""
import gc
import pathlib
import struct
import sys
import tempfile
import unittest

import numpy as np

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
        # A complex result is not converted.
        with self.assertRaises(TypeError):
            self.host.call("FFT2Mex", 1, "Fwd", np.eye(4))
        self.assertEqual(self.host.live_arrays(), self.live)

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
        for bad in [np.array([1 + 2j]),
                    {"a": np.ones(2), "b": [np.ones(1), "text", np.array([1j])]},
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


class RoundTripTest(unittest.TestCase):
    """Outputs of one entry point sent into the next, a refused call in the middle of each
    pair, and the live-array count back at its start after each (also after the refusal)."""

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


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__.splitlines()[1], file=sys.stderr)
        sys.exit(2)
    LIBDIR = sys.argv.pop(1)
    unittest.main()
