#!/usr/bin/env python3
"""dicom_palette_test.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

DicomReadMex's colour map of palette files that pydicom writes, through the Host class of
examples/krt_demo.py: 16-bit tables of any size on an 8-bit and on a 16-bit image give
every entry / 65535, whatever the image's depth and the file's byte order (pydicom's own
reading of the table data, its words in the file's order, is the reference); 8-bit
tables give every entry / 255, on 8- and 16-bit images. The pixels come back as stored, and the host's live-array count comes
back after every call.
"""
import pathlib
import sys

import numpy as np
import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRBigEndian, ExplicitVRLittleEndian, ImplicitVRLittleEndian

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
import host_case  # noqa: E402


def palette_file(path, bits, entries, tables, table_bits, syntax):
    """A 4 x 5 PALETTE COLOR image of `bits` bits whose pixels run through the table's
    entries, with three tables of `entries` entries of `table_bits` bits (tables: three
    integer arrays), written by pydicom under `syntax`."""
    little = syntax != ExplicitVRBigEndian
    order = "<" if little else ">"
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.7"  # secondary capture
    meta.MediaStorageSOPInstanceUID = pydicom.uid.generate_uid()
    meta.TransferSyntaxUID = syntax
    ds = Dataset()
    ds.file_meta = meta
    ds.is_little_endian = little
    ds.is_implicit_VR = syntax == ImplicitVRLittleEndian
    ds.SOPClassUID = meta.MediaStorageSOPClassUID
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.Modality = "OT"
    ds.Rows, ds.Columns = 4, 5
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "PALETTE COLOR"
    ds.BitsAllocated = ds.BitsStored = bits
    ds.HighBit = bits - 1
    ds.PixelRepresentation = 0
    pixels = (np.arange(20) * 7 % entries).astype(np.uint8 if bits == 8 else np.uint16).reshape(4, 5)
    ds.PixelData = pixels.astype(order + pixels.dtype.str[1:]).tobytes()
    descriptor = [0 if entries == 65536 else entries, 0, table_bits]
    kind = f"{order}u{table_bits // 8}"
    for colour, table in zip(("Red", "Green", "Blue"), tables):
        setattr(ds, f"{colour}PaletteColorLookupTableDescriptor", descriptor)
        setattr(ds, f"{colour}PaletteColorLookupTableData", np.asarray(table).astype(kind).tobytes())
    ds.save_as(path, write_like_original=False)
    return pixels


def table_of(path, colour, table_bits):
    """The table of one colour as pydicom reads it from the file: its words in the file's
    byte order."""
    ds = pydicom.dcmread(path)
    kind = f"{'<' if ds.is_little_endian else '>'}u{table_bits // 8}"
    return np.frombuffer(ds[f"{colour}PaletteColorLookupTableData"].value, dtype=kind).astype(np.int64)


class PaletteMaps(host_case.HostCase):
    def read(self, name, bits, entries, tables, table_bits, syntax):
        path = str(self.folder / name)
        pixels = palette_file(path, bits, entries, tables, table_bits, syntax)
        image, colour_map = self.host.call("DicomReadMex", 2, path)
        np.testing.assert_array_equal(image, pixels)
        self.assertEqual(colour_map.shape, (entries, 3))
        return path, colour_map

    def test_sixteen_bit_tables_give_each_entry_over_65535(self):
        # Words whose low bytes differ from their high bytes, and the level of the
        # issue, 32768, which is 0.500008 and not the 128 / 255 of its high byte. Tables
        # of 256 and 1024 entries on 8- and 16-bit images: GDCM ends the process on the
        # 256-entry table of a 16-bit image and on the 1024-entry table of an 8-bit one.
        for bits, entries, syntax in [(8, 256, ExplicitVRLittleEndian), (8, 256, ImplicitVRLittleEndian),
                                      (8, 256, ExplicitVRBigEndian), (16, 256, ExplicitVRLittleEndian),
                                      (16, 256, ExplicitVRBigEndian), (16, 1024, ExplicitVRLittleEndian),
                                      (16, 1024, ImplicitVRLittleEndian), (8, 1024, ExplicitVRLittleEndian),
                                      (8, 1024, ExplicitVRBigEndian)]:
            j = np.arange(entries)
            tables = [(j * 257 + 1) % 65536, (65535 - j * 251) % 65536, (j * 4099 + 7) % 65536]
            tables[0][5] = 32768
            with self.subTest(bits=bits, entries=entries, syntax=syntax.name):
                path, colour_map = self.read(f"p{bits}_{entries}_{syntax.name}.dcm", bits, entries, tables, 16, syntax)
                for c, colour in enumerate(("Red", "Green", "Blue")):
                    np.testing.assert_allclose(colour_map[:, c], table_of(path, colour, 16) / 65535.0,
                                               rtol=1e-15, atol=0)
                self.assertAlmostEqual(colour_map[5, 0], 0.500008, places=6)

    def test_eight_bit_tables_on_a_sixteen_bit_image(self):
        # GDCM ends the process on them (its 16-bit image's tables are of 16-bit words).
        for entries in (256, 4096, 65536):
            j = np.arange(entries)
            tables = [j % 256, 255 - j % 256, (j * 51) % 256]
            with self.subTest(entries=entries):
                path, colour_map = self.read(f"p16_8_{entries}.dcm", 16, entries, tables, 8, ExplicitVRLittleEndian)
                for c, colour in enumerate(("Red", "Green", "Blue")):
                    np.testing.assert_allclose(colour_map[:, c], table_of(path, colour, 8) / 255.0, rtol=1e-15, atol=0)
                self.assertEqual(colour_map[255, 0], 1.0)

    def test_a_table_of_65536_entries(self):
        # A descriptor count of 0 stands for 65536 entries, on a 16-bit image.
        j = np.arange(65536)
        tables = [j, 65535 - j, (j * 3) % 65536]
        path, colour_map = self.read("p65536.dcm", 16, 65536, tables, 16, ExplicitVRLittleEndian)
        for c, colour in enumerate(("Red", "Green", "Blue")):
            np.testing.assert_allclose(colour_map[:, c], table_of(path, colour, 16) / 65535.0, rtol=1e-15, atol=0)

    def test_eight_bit_tables_give_each_entry_over_255(self):
        j = np.arange(16)
        tables = [j * 17, 255 - j * 17, (j * 51) % 256]
        path, colour_map = self.read("p8.dcm", 8, 16, tables, 8, ExplicitVRLittleEndian)
        for c, colour in enumerate(("Red", "Green", "Blue")):
            np.testing.assert_allclose(colour_map[:, c], table_of(path, colour, 8) / 255.0, rtol=1e-15, atol=0)
        self.assertEqual(colour_map[15, 0], 1.0)
        self.assertAlmostEqual(colour_map[3, 0], 0.2, places=15)


if __name__ == "__main__":
    host_case.main(__doc__.splitlines()[0])
