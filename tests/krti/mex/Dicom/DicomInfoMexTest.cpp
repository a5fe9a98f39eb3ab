// DicomInfoMex on data sets the test writes byte by byte: names, texts, person names,
// number lists, packed numbers, words, UN, dual VRs, private elements and sequences, and
// damaged data sets GDCM reads.
#include <functional>

#include <gdcmDataSetHelper.h>
#include <gdcmReader.h>

#include "Dicom/DicomTestSupport.h"
#include "MexTestSupport.h"

namespace {

class DicomInfoTest : public EntryPointTest {
protected:
    // The host counts a struct's fields as arrays of their own: the count is checked
    // once the outputs are gone, by the fixture.
    zoraru::Result Info(const std::vector<const mxArray*>& inputs) { return zoraru::Call("DicomInfoMex", 1, inputs); }
    DicomTempDir dir;
};

const mxArray* Field(const zoraru::Array& s, int index, const char* name) {
    return _mx2qv_GetFieldByNumber(s.get(), index, zoraru::FieldNumber(s.get(), name));
}
const mxArray* Field(const mxArray* s, int index, const char* name) {
    for (int f = 0; f < _mx2qv_GetNumberOfFields(s); ++f)
        if (std::string(_mx2qv_GetFieldNameByNumber(s, f)) == name) return _mx2qv_GetFieldByNumber(s, index, f);
    return nullptr;
}
// Index of the entry with this name, -1 when none.
int Entry(const zoraru::Array& info, const std::string& name) {
    const int n = int(zoraru::detail::Count(info.get()));
    for (int i = 0; i < n; ++i) {
        const mxArray* v = Field(info, i, "name");
        if (v != nullptr && zoraru::Text(v) == name) return i;
    }
    return -1;
}

TEST_F(DicomInfoTest, ElementsBecomeNameValueEntries) {
    DicomBytes d;
    d.Start(kExplicitLE);
    d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    d.Text(0x0008, 0x0070, "LO", "  AB C  ");
    d.Elem(0x0008, 0x0080, "UN", "HOSP", 4);  // dictionary: LO
    // A sequence of two items of undefined length.
    d.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF, true);
    for (int k = 0; k < 2; ++k) {
        d.Item(0xFFFFFFFF);
        d.Text(0x0008, 0x1150, "UI", "1.2.3");
        d.ItemEnd();
    }
    d.SequenceEnd();
    d.Text(0x0009, 0x0010, "LO", "KRT TEST");
    d.Text(0x0009, 0x1001, "LO", "private");
    d.Text(0x0010, 0x0010, "PN", "F^G^");
    d.Text(0x0018, 0x0050, "DS", "1.5\\2.5\\-3");
    d.US(0x0018, 0x1310, {1, 2, 65535, 4});
    d.Text(0x0020, 0x0013, "IS", "42");
    d.Text(0x0028, 0x0030, "DS", "1\\\\2");
    d.US(0x0028, 0x0103, {1});
    const int16_t smallest = -2;
    d.Elem(0x0028, 0x0106, "SS", &smallest, 2);
    d.Elem(0x0042, 0x0011, "OB", "\x01\x02\x03\x04\x05\x00", 5);
    const std::string path = dir.File("info.dcm");
    WriteBytes(path, d.b);

    zoraru::Array file = Text(path);
    zoraru::Result r = Info({file.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const zoraru::Array& info = r.outputs[0];
    // Four meta elements, then the data set's fourteen in tag order.
    EXPECT_EQ(DimsOf(info), (std::vector<unsigned>{18, 1}));
    EXPECT_EQ(zoraru::Text(Field(info, 0, "name")), "File Meta Information Group Length");
    EXPECT_EQ(zoraru::Text(Field(info, 4, "name")), "SOP Class UID");
    EXPECT_EQ(zoraru::Text(Field(info, 5, "value")), "AB C");
    EXPECT_EQ(zoraru::Text(Field(info, Entry(info, "Institution Name"), "value")), "HOSP");

    const mxArray* sequence = Field(info, Entry(info, "Referenced Image Sequence"), "value");
    ASSERT_NE(sequence, nullptr);
    ASSERT_TRUE(_mx2qv_IsStruct(sequence));
    EXPECT_EQ(zoraru::Dims(sequence), (std::vector<unsigned>{2, 1}));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(zoraru::Text(Field(sequence, k, "name")), "Item");
        EXPECT_EQ(zoraru::Text(Field(sequence, k, "value")), "(no value)");
    }
    // A private element: the creator's text is looked up in the data set.
    EXPECT_EQ(zoraru::Text(Field(info, 8, "value")), "KRT TEST");
    EXPECT_EQ(zoraru::Text(Field(info, 9, "value")), "private");

    const mxArray* person = Field(info, Entry(info, "Patient's Name"), "value");
    ASSERT_TRUE(_mx2qv_IsStruct(person));
    ASSERT_EQ(_mx2qv_GetNumberOfFields(person), 3);
    EXPECT_EQ(zoraru::Text(Field(person, 0, "FamilyName")), "F");
    EXPECT_EQ(zoraru::Text(Field(person, 0, "GivenName")), "G");
    EXPECT_EQ(zoraru::Text(Field(person, 0, "MiddleName")), "");

    EXPECT_EQ(zoraru::Real<double>(Field(info, Entry(info, "Slice Thickness"), "value")),
              (std::vector<double>{1.5, 2.5, -3}));
    EXPECT_EQ(zoraru::Real<uint16_t>(Field(info, Entry(info, "Acquisition Matrix"), "value")),
              (std::vector<uint16_t>{1, 2, 65535, 4}));
    EXPECT_EQ(zoraru::Real<double>(Field(info, Entry(info, "Instance Number"), "value")), (std::vector<double>{42}));
    // An empty component gives 0, one row per backslash plus one.
    EXPECT_EQ(zoraru::Real<double>(Field(info, Entry(info, "Pixel Spacing"), "value")),
              (std::vector<double>{1, 0, 2}));
    EXPECT_EQ(zoraru::Real<int16_t>(Field(info, Entry(info, "Smallest Image Pixel Value"), "value")),
              (std::vector<int16_t>{-2}));
    // Five bytes of OB: two words.
    EXPECT_EQ(zoraru::Real<uint16_t>(Field(info, Entry(info, "Encapsulated Document"), "value")),
              (std::vector<uint16_t>{0x0201, 0x0403}));
}

TEST_F(DicomInfoTest, ImplicitDualVRAndTheIgnoredDictionary) {
    DicomBytes d;
    d.explicitVR = false;
    d.Start(kImplicitLE);
    d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    const uint16_t smallest = 7;
    d.Elem(0x0028, 0x0106, "US", &smallest, 2);
    const std::string path = dir.File("dual.dcm");
    WriteBytes(path, d.b);
    zoraru::Array file = Text(path), dict = Text("dictionary"), anything = Text("my.dic");
    zoraru::Result r = Info({file.get(), dict.get(), anything.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], "Currently, custom dictionary is not supprted. Standard dictionary will be used instead");
    // GDCM settles US when the data set has no pixel representation.
    const zoraru::Array& info = r.outputs[0];
    EXPECT_EQ(zoraru::Real<uint16_t>(Field(info, Entry(info, "Smallest Image Pixel Value"), "value")),
              (std::vector<uint16_t>{7}));
}

// Data sets followed by Patient ID "ID12" and Patient's Sex "O". Broken encodings, which
// GDCM reads (an element of unknown letters or other bytes for its VR with a 16-bit
// length, an implicit element, a stray item delimiter, an item ended by its sequence's
// delimiter), are refused; well-formed oddities (a private creator marked SQ holding a
// sequence, a Patient's Name marked LO) read, every element after them with its value.
TEST_F(DicomInfoTest, BrokenEncodingsRefusedWellFormedOdditiesRead) {
    auto element16 = [](DicomBytes& d, uint16_t element, const char code[2], const std::string& value) {
        d.U16(0x0010);
        d.U16(element);
        d.Raw(code, 2);
        d.U16(uint16_t(value.size()));
        d.Raw(value.data(), value.size());
    };
    struct Case {
        const char* what;
        bool reads;
        std::function<void(DicomBytes&)> damage;
    };
    const std::vector<Case> cases = {
        {"unknown letters", false, [&](DicomBytes& d) { element16(d, 0x0010, "ZZ", "AB"); }},
        {"other bytes", false, [&](DicomBytes& d) { element16(d, 0x0010, "\x01\x02", "ABCD"); }},
        {"an implicit element", false,
         [](DicomBytes& d) {
             d.U16(0x0010);
             d.U16(0x0010);
             d.U32(4);
             d.Raw("ABCD", 4);
         }},
        {"a stray item delimiter", false, [](DicomBytes& d) { d.ItemEnd(); }},
        {"an item ended by its sequence's delimiter", false,
         [](DicomBytes& d) {
             d.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF, true);
             d.Item(0xFFFFFFFF);
             d.Text(0x0008, 0x1150, "UI", "1.2.3");
             d.SequenceEnd();
         }},
        {"a private creator holding a sequence", true,
         [](DicomBytes& d) {
             d.Header(0x0009, 0x0010, "SQ", 0xFFFFFFFF, true);
             d.Item(0xFFFFFFFF);
             d.Text(0x0008, 0x1150, "UI", "1.2.3");
             d.ItemEnd();
             d.SequenceEnd();
         }},
        {"Patient's Name marked LO", true, [](DicomBytes& d) { d.Text(0x0010, 0x0010, "LO", "ABCD"); }},
    };
    for (const Case& k : cases) {
        DicomBytes d;
        d.Start(kExplicitLE);
        d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
        k.damage(d);
        d.Text(0x0010, 0x0020, "LO", "ID12");
        d.Text(0x0010, 0x0040, "CS", "O");
        const std::string path = dir.File("damaged.dcm");
        WriteBytes(path, d.b);
        zoraru::Array file = Text(path);
        if (!k.reads) {
            EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n")) << k.what;
            continue;
        }
        zoraru::Result r = Info({file.get()});
        ASSERT_TRUE(r.ok()) << k.what << ": " << r.error;
        const zoraru::Array& info = r.outputs[0];
        ASSERT_GE(Entry(info, "Patient ID"), 0) << k.what;
        EXPECT_EQ(zoraru::Text(Field(info, Entry(info, "Patient ID"), "value")), "ID12") << k.what;
        ASSERT_GE(Entry(info, "Patient's Sex"), 0) << k.what;
        EXPECT_EQ(zoraru::Text(Field(info, Entry(info, "Patient's Sex"), "value")), "O") << k.what;
    }
}

// Elements of two possible VRs (pixel data marked UN: OB or OW; Smallest Image Pixel Value
// marked UN: US or SS) where the attributes GDCM chooses by (Bits Allocated, Pixel
// Representation) are not US (GDCM's choice fails an assertion; found by the fuzz run) or
// are one byte (it reads a byte past the value): DicomInfo reads them as the first VR, OW
// or US, and the entries after.
TEST_F(DicomInfoTest, DualVRsWhereGdcmCannotChooseReadAsTheFirst) {
    struct Case {
        const char* what;
        bool gdcmAborts;  // else it reads a byte past the value
        std::function<void(DicomBytes&)> attributes;
    };
    const std::vector<Case> cases = {
        {"Bits Allocated marked DS", true, [](DicomBytes& d) { d.Text(0x0028, 0x0100, "DS", "8"); }},
        {"Bits Allocated of one byte", false, [](DicomBytes& d) { d.Elem(0x0028, 0x0100, "US", "\x08", 1); }},
        {"Pixel Representation marked FD", true, [](DicomBytes& d) {
             d.US(0x0028, 0x0100, {8});
             d.Elem(0x0028, 0x0103, "FD", "\0\0\0\0\0\0\0\0", 8);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DicomBytes d;
        d.Start(kExplicitLE);
        d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
        k.attributes(d);
        d.Header(0x0028, 0x0106, "UN", 2, true);
        d.U16(7);
        d.Text(0x0028, 0x1054, "LO", "US");
        d.Header(0x7FE0, 0x0010, "UN", 4, true);
        d.U16(0x0201);
        d.U16(0x0403);
        const std::string path = dir.File("dual.dcm");
        WriteBytes(path, d.b);
        // GDCM alone, choosing the pixel data's VR.
        const int alone = RunInChild([&] {
            if (std::freopen("/dev/null", "w", stderr) == nullptr) return 16;
            gdcm::Reader reader;
            reader.SetFileName(path.c_str());
            if (!reader.Read()) return 1;
            const gdcm::DataSet& ds = reader.GetFile().GetDataSet();
            gdcm::DataSetHelper::ComputeVR(reader.GetFile(), ds, gdcm::Tag(0x0028, 0x0106));
            gdcm::DataSetHelper::ComputeVR(reader.GetFile(), ds, gdcm::Tag(0x7FE0, 0x0010));
            return 0;
        });
        if (k.gdcmAborts) {
            EXPECT_GE(alone, 128);
        }
        zoraru::Array file = Text(path);
        // In a child first: an abort there is a failure of this case alone.
        ASSERT_EQ(RunInChild([&] { return Info({file.get()}).ok() ? 0 : 1; }), 0);
        zoraru::Result r = Info({file.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        const zoraru::Array& info = r.outputs[0];
        ASSERT_GE(Entry(info, "Smallest Image Pixel Value"), 0);
        EXPECT_EQ(zoraru::Real<uint16_t>(Field(info, Entry(info, "Smallest Image Pixel Value"), "value")),
                  (std::vector<uint16_t>{7}));
        ASSERT_GE(Entry(info, "Pixel Data"), 0);
        EXPECT_EQ(zoraru::Real<uint16_t>(Field(info, Entry(info, "Pixel Data"), "value")),
                  (std::vector<uint16_t>{0x0201, 0x0403}));
        ASSERT_GE(Entry(info, "Rescale Type"), 0);
    }
}

TEST_F(DicomInfoTest, ArgumentAndFileErrors) {
    zoraru::Array missing = Text(dir.path + "/none.dcm");
    EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {missing.get()}), Msg("Could not read file: " + dir.path + "/none.dcm\n"));
    zoraru::Array dict = Text("Dictionary"), five = zoraru::MakeScalar(5), x = Text("x");
    EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {missing.get(), dict.get()}),
              Msg("Property \"Dictionary\" must be followed by a value."));
    EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {missing.get(), five.get()}), Msg("Too many input arguments"));
    EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {missing.get(), x.get()}), Msg("Too many input arguments"));
    EXPECT_EQ(ErrorOf("DicomInfoMex", 0, {missing.get()}),
              Msg("DicomInfo: number of output arguments must be at least 1."));
}

}  // namespace
