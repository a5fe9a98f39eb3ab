#!/usr/bin/env python3
"""krt_demo_host_test.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

The Host class of examples/krt_demo.py: structs, cells and texts read back as Python
values, and no host array left alive by a call whose inputs or outputs cannot be
converted or that the library refuses.
"""
import pathlib
import sys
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
        self.assertEqual(resampler["rdata"], ["nearest"])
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
        with self.assertRaises(TypeError):
            self.host.call("Mat2GrayMex", 1, np.ones((3, 3)), np.array([1 + 2j]))
        self.assertEqual(self.host.live_arrays(), self.live)

    def test_refused_call_leaves_nothing(self):
        with self.assertRaisesRegex(krt_demo.HostError, "ImRead: number of input arguments must be at least 1"):
            self.host.call("ImReadMex", 2, "no-such-file.png")
        with self.assertRaisesRegex(krt_demo.HostError, "no entry point"):
            self.host.call("NoSuchMex", 1, np.ones(2))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__.splitlines()[1], file=sys.stderr)
        sys.exit(2)
    LIBDIR = sys.argv.pop(1)
    unittest.main()
