#!/usr/bin/env python3
"""dicom_person_name_test.py <folder of libMexLinkWJX.so and libKRTIWJX.so>

DicomInfoMex's person names (VR PN) in files pydicom writes, through the Host class of
examples/krt_demo.py: a 1 x 1 struct with one field for each of the value's components
separated by '^', in their order and up to five (FamilyName, GivenName, MiddleName,
NamePrefix, NameSuffix), each component's text as every text value comes (bytes that are
not printable ASCII read as '.', whatever the Specific Character Set); an empty name holds
nothing. The host's live-array count comes back after every call.
"""
import pathlib
import sys

import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
import host_case  # noqa: E402

FIELDS = ["FamilyName", "GivenName", "MiddleName", "NamePrefix", "NameSuffix"]


def write(path, charset, patient, physician):
    """A data set without an image holding two person names, written by pydicom."""
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.7"  # secondary capture
    meta.MediaStorageSOPInstanceUID = pydicom.uid.generate_uid()
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = Dataset()
    ds.file_meta = meta
    ds.is_little_endian, ds.is_implicit_VR = True, False
    if charset:
        ds.SpecificCharacterSet = charset
    ds.SOPClassUID = meta.MediaStorageSOPClassUID
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.PatientName = patient
    ds.ReferringPhysicianName = physician
    ds.save_as(path, write_like_original=False)


class PersonNames(host_case.HostCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.path = str(cls.folder / "names.dcm")

    def names(self, charset, patient, physician):
        live = self.host.live_arrays()
        write(self.path, charset, patient, physician)
        info = self.host.call("DicomInfoMex", 1, self.path)
        self.assertEqual(self.host.live_arrays(), live, "host arrays were left behind")
        values = {e["name"]: e["value"] for e in info}
        return values["Patient's Name"], values["Referring Physician's Name"]

    def test_one_field_for_each_component(self):
        for patient in ["Doe", "Doe^Jane", "^Jane", "Doe^Jane^Quincy", "Doe^Jane^Q^Dr", "Doe^Jane^Q^Dr^Jr"]:
            with self.subTest(name=patient):
                parts = patient.split("^")
                got, physician = self.names(None, patient, "Smith^John")
                self.assertEqual(list(got), FIELDS[:len(parts)])
                self.assertEqual(got, dict(zip(FIELDS, parts)))
                self.assertEqual(physician, {"FamilyName": "Smith", "GivenName": "John"})

    def test_an_empty_name_holds_nothing(self):
        got, physician = self.names(None, "", "Smith")
        self.assertIsNone(got)
        self.assertEqual(physician, {"FamilyName": "Smith"})

    def test_components_read_as_ascii_whatever_the_character_set(self):
        # "ü" is two bytes in UTF-8 and one in Latin-1: each byte a '.'.
        for charset, family, given, doctor in [("ISO_IR 192", "M..ller", "J..rg", "..rzt"),
                                               ("ISO_IR 100", "M.ller", "J.rg", ".rzt")]:
            with self.subTest(charset=charset):
                got, physician = self.names(charset, "Müller^Jörg", "Ärzt")
                self.assertEqual(got, {"FamilyName": family, "GivenName": given})
                self.assertEqual(physician, {"FamilyName": doctor})


if __name__ == "__main__":
    host_case.main(__doc__.splitlines()[0])
