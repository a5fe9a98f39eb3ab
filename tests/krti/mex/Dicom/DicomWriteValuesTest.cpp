// DicomWriteMex writes what it is given: 32-bit samples in big endian, the metadata of
// real files (geometry, rescale, dose scaling) through DicomInfo and back, and the
// storage class the options name, whatever GDCM's image writer would derive.
#include <gdcmDicts.h>
#include <gdcmGlobal.h>
#include <gdcmReader.h>
#include <gdcmWriter.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Dicom/DicomTestSupport.h"
#include "MexTestSupport.h"

// Named, so that a unity batch with the other DICOM tests sees no clash of helpers.
namespace dicom_write_values {

// Each test writes DICOM files through DicomWriteMex in a temporary directory and checks them from
// two sides: through GDCM or the raw bytes, and through DicomInfoMex or DicomReadMex. The expected
// numbers are worked out from the inputs, so an error shared by writer and reader still shows.
// Source files that must not depend on DicomWriteMex are built by WriteFixture from a Fixture. The
// helpers turn a missing or unreadable element into a marker text or a null, so that a failed
// expectation prints what was found. Arrays passed to a call are held by an owner in the test,
// since the argument lists carry plain pointers.
class DicomWriteValuesTest : public EntryPointTest {
protected:
    DicomTempDir dir;
    // Calls whose outputs hold structs (the host counts their fields as arrays): the
    // fixture checks the count at the end.
    zoraru::Result StructCall(const std::string& name, const std::vector<const mxArray*>& in) {
        return zoraru::Call(name, 1, in);
    }
};

const char* const kCTStorage = "1.2.840.10008.5.1.4.1.1.2";
const char* const kMRStorage = "1.2.840.10008.5.1.4.1.1.4";
const char* const kRTDoseStorage = "1.2.840.10008.5.1.4.1.1.481.2";

// Null stands for a field the struct does not have. SameArray accepts such a null, and AsMetadata
// tests for it before duplicating.
const mxArray* Field(const mxArray* s, int index, const char* name) {
    const int f = zoraru::FieldNumber(s, name);
    return f < 0 ? nullptr : _mx2qv_GetFieldByNumber(s, index, f);
}

// An element of a written file as GDCM reads it: its bytes, "<absent>" when missing.
std::string RawElement(const std::string& path, uint16_t g, uint16_t e) {
    // A failed read gives a marker text instead of a throw or an assertion, so the caller's
    // EXPECT_EQ fails and prints it next to the wanted value.
    gdcm::Reader reader;
    reader.SetFileName(path.c_str());
    if (!reader.Read()) return "<unreadable>";
    // GDCM keeps group 0002, the file meta information, in the header and apart from the data set,
    // so a lookup of (0002,0010) in the data set would find nothing.
    const gdcm::DataSet& ds = g == 2 ? reader.GetFile().GetHeader() : reader.GetFile().GetDataSet();
    if (!ds.FindDataElement(gdcm::Tag(g, e))) return "<absent>";
    const gdcm::ByteValue* bv = ds.GetDataElement(gdcm::Tag(g, e)).GetByteValue();
    // An element that is present without plain bytes, such as an empty value or a sequence, gives
    // an empty string. That keeps it distinct from "<absent>", on which the check for functional
    // groups relies.
    return bv == nullptr ? std::string() : std::string(bv->GetPointer(), bv->GetLength());
}
// Strips the padding that brings a value to even length: a zero byte after a UID, a space after
// other text. Not for binary values: the two bytes 02 00 of a US value 2 would shrink to one.
std::string TextElement(const std::string& path, uint16_t g, uint16_t e) {
    std::string s = RawElement(path, g, e);
    while (!s.empty() && (s.back() == '\0' || s.back() == ' ')) s.pop_back();
    return s;
}

// Texts equal, or lists of the same numbers (GDCM writes 0.5 as .5).
::testing::AssertionResult SameText(const std::string& written, const std::string& want) {
    // Needed for values that are no numbers: in a UID such as 1.2.840 the conversion stops at the
    // second dot, so the numeric comparison below would reject even equal texts.
    if (written == want) return ::testing::AssertionSuccess();
    // Splits at backslashes and converts part by part. "0.5\0.25" ends its first part at index 3,
    // continues at 4 and yields 0.5 and 0.25. A false return may leave a partly filled list, which
    // the caller does not look at.
    auto numbers = [](const std::string& t, std::vector<double>& v) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = t.find('\\', start);
            const std::string part = t.substr(start, end == std::string::npos ? std::string::npos : end - start);
            char* stop = nullptr;
            v.push_back(std::strtod(part.c_str(), &stop));
            // strtod takes an empty part as 0 and stops at its terminating zero, so the stop test
            // alone would let "1\\2" with its empty middle value pass as a list of three numbers.
            if (part.empty() || *stop != '\0') return false;
            if (end == std::string::npos) return true;
            start = end + 1;
        }
    };
    std::vector<double> a, b;
    // The comparison is exact, without tolerance, and covers the length of the lists: ".5" equals
    // "0.5", but "0.5\0.5" does not.
    if (numbers(written, a) && numbers(want, b) && a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "'" << written << "' is not '" << want << "'";
}

// Equal ZORARU values: class, dimensions and data, structs field by field.
bool SameArray(const mxArray* a, const mxArray* b, std::string& why) {
    if (a == nullptr || b == nullptr) {
        // An unset value and an empty array count as equal, so a caller that must tell a missing
        // entry from an empty one has to look for the name itself.
        const bool same = (a == nullptr || _mx2qv_IsEmpty(a)) && (b == nullptr || _mx2qv_IsEmpty(b));
        if (!same) why = "one value is unset";
        return same;
    }
    // Has to come before the data: the element count is taken from a alone below and holds for b
    // because the dimensions are equal here.
    if (_mx2qv_GetClassID(a) != _mx2qv_GetClassID(b) || zoraru::Dims(a) != zoraru::Dims(b)) {
        why = "class or size differs";
        return false;
    }
    const std::size_t n = zoraru::detail::Count(a);
    if (_mx2qv_IsStruct(a)) {
        if (_mx2qv_GetNumberOfFields(a) != _mx2qv_GetNumberOfFields(b)) {
            why = "fields differ";
            return false;
        }
        // Recurses over elements and fields by position and stops at the first difference, whose
        // reason stays in why. Nested structs, as a sequence might give, are covered the same way.
        for (std::size_t i = 0; i < n; ++i)
            for (int f = 0; f < _mx2qv_GetNumberOfFields(a); ++f)
                if (!SameArray(_mx2qv_GetFieldByNumber(a, int(i), f), _mx2qv_GetFieldByNumber(b, int(i), f), why))
                    return false;
        return true;
    }
    // Bytes per element by class id, for the memcmp below. A class without an entry ends in
    // "unexpected class" instead of being compared with an assumed size, so a new class needs its
    // entry here.
    static const std::map<int, std::size_t> bytes = {{3, 1}, {4, 1}, {6, 8}, {7, 4}, {8, 1}, {9, 1}, {10, 2},
                                                     {11, 2}, {12, 4}, {13, 4}, {14, 8}, {15, 8}};
    const auto size = bytes.find(_mx2qv_GetClassID(a));
    if (size == bytes.end()) {
        why = "unexpected class";
        return false;
    }
    // Compares bit patterns, not numbers: equal NaN bytes match, while 0.0 and -0.0 differ. Three
    // 8-byte elements make 24 bytes. The test of n keeps the data pointers of empty arrays out of
    // memcmp.
    if (n != 0 && std::memcmp(_mx2qv_GetPr(a), _mx2qv_GetPr(b), n * size->second) != 0) {
        why = _mx2qv_IsChar(a) ? "'" + zoraru::Text(a) + "' became '" + zoraru::Text(b) + "'" : "values differ";
        return false;
    }
    return true;
}

// The value DicomInfo gives for a name; null when the file has no such entry.
const mxArray* InfoValue(const mxArray* info, const std::string& name) {
    // The first entry with the name wins. An entry whose value is unset also gives null, just like
    // a missing one.
    for (std::size_t i = 0; i < zoraru::detail::Count(info); ++i)
        if (zoraru::Text(Field(info, int(i), "name")) == name) return Field(info, int(i), "value");
    return nullptr;
}
std::vector<double> InfoNumbers(const mxArray* info, const std::string& name) {
    const mxArray* v = InfoValue(info, name);
    // A missing entry becomes an empty list, so the comparison with the expected numbers fails
    // with a readable message and no null is converted.
    return v == nullptr ? std::vector<double>() : zoraru::Real<double>(v);
}

// A file as another tool writes it: the data set exactly as built, through GDCM's plain
// writer (no image writer deriving anything).
void AddText(gdcm::DataSet& ds, uint16_t g, uint16_t e, gdcm::VR vr, std::string text) {
    // DICOM values have even length. The CT storage class UID has 25 characters and gets a zero
    // byte to make 26; "2.5" gets a space to make 4. The text is taken by value so that it can be
    // padded here.
    if (text.size() % 2) text += vr == gdcm::VR::UI ? '\0' : ' ';
    AddDicomElement(ds, g, e, vr, text.data(), uint32_t(text.size()));
}
// For group 0028 alone. The two bytes are handed over as they lie in memory, which on a
// little-endian host matches the transfer syntax WriteFixture declares.
void AddUS(gdcm::DataSet& ds, uint16_t e, uint16_t v) { AddDicomElement(ds, 0x0028, e, gdcm::VR::US, &v, 2); }

// Filled by position in CTSlice and RTDose, so a new or moved member changes what their
// initializers mean. The pixels must hold rows x columns x frames x bits / 8 bytes, with one frame
// when frames is 0: 3 x 4 x 2 = 24 for the CT, 2 x 3 x 3 x 4 = 72 for the dose.
struct Fixture {
    std::string sopClass, modality;
    // Frames 0 leaves out Number of Frames and the frame pointer altogether. Bits is both the
    // allocated and the stored size; representation is 1 for signed samples and 0 for unsigned
    // ones.
    uint16_t rows, columns, frames, bits, representation;
    std::vector<std::pair<gdcm::Tag, std::string>> numbers;  // DS/IS values as written
    std::vector<char> pixels;
};

bool WriteFixture(const std::string& path, const Fixture& f) {
    gdcm::Writer writer;
    writer.SetFileName(path.c_str());
    gdcm::File& file = writer.GetFile();
    // The writer encodes the data set by the transfer syntax in the header, so this has to agree
    // with the byte order of the values added below.
    file.GetHeader().SetDataSetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    gdcm::DataSet& ds = file.GetDataSet();
    AddText(ds, 0x0008, 0x0016, gdcm::VR::UI, f.sopClass);
    AddText(ds, 0x0008, 0x0018, gdcm::VR::UI, "1.2.826.0.1.3680043.2.1125.42.1");
    AddText(ds, 0x0008, 0x0060, gdcm::VR::CS, f.modality);
    AddText(ds, 0x0010, 0x0010, gdcm::VR::PN, "Doe^Jane");
    AddText(ds, 0x0010, 0x0020, gdcm::VR::LO, "P-17");
    AddText(ds, 0x0020, 0x000D, gdcm::VR::UI, "1.2.826.0.1.3680043.2.1125.42.2");
    AddText(ds, 0x0020, 0x000E, gdcm::VR::UI, "1.2.826.0.1.3680043.2.1125.42.3");
    AddText(ds, 0x0020, 0x0052, gdcm::VR::UI, "1.2.826.0.1.3680043.2.1125.42.4");
    for (const auto& n : f.numbers) {
        // The VR comes from GDCM's dictionary, so a fixture states just tag and text and its tags
        // must be standard ones. Pixel Spacing (0028,0030) becomes DS, and its five characters
        // "2.5\3" are padded to six.
        const gdcm::DictEntry& entry = gdcm::Global::GetInstance().GetDicts().GetDictEntry(n.first);
        AddText(ds, n.first.GetGroup(), n.first.GetElement(), entry.GetVR(), n.second);
    }
    // Comes after higher tags such as (0028,1053) without harm: a gdcm::DataSet orders its
    // elements by tag, not by insertion.
    AddUS(ds, 0x0002, 1);
    AddText(ds, 0x0028, 0x0004, gdcm::VR::CS, "MONOCHROME2");
    if (f.frames > 0) {
        AddText(ds, 0x0028, 0x0008, gdcm::VR::IS, std::to_string(f.frames));
        // An AT value is a tag as two 16-bit words, group first. This one points to (3004,000C),
        // the Grid Frame Offset Vector, which RTDose therefore has to supply.
        const uint16_t pointer[2] = {0x3004, 0x000C};
        AddDicomElement(ds, 0x0028, 0x0009, gdcm::VR::AT, pointer, 4);
    }
    AddUS(ds, 0x0010, f.rows);
    AddUS(ds, 0x0011, f.columns);
    AddUS(ds, 0x0100, f.bits);
    AddUS(ds, 0x0101, f.bits);
    // The high bit counts from zero: 15 for 16 stored bits, 31 for 32.
    AddUS(ds, 0x0102, uint16_t(f.bits - 1));
    AddUS(ds, 0x0103, f.representation);
    // 32-bit samples go out as OW too, that is, as pairs of 16-bit words.
    AddDicomElement(ds, 0x7FE0, 0x0010, f.bits == 8 ? gdcm::VR::OB : gdcm::VR::OW, f.pixels.data(),
                    uint32_t(f.pixels.size()));
    return writer.Write();
}

template <class T>
std::vector<char> PixelBytes(const std::vector<T>& values) {
    // Copies the samples in the byte order of the host, so the result suits WriteFixture's
    // little-endian files on a little-endian host.
    std::vector<char> b(values.size() * sizeof(T));
    std::memcpy(b.data(), values.data(), b.size());
    return b;
}

// A CT slice (int16, rescaled to HU) and a three-frame RT dose (uint32, dose grid
// scaling, uneven frame offsets), each with spacing, position and orientation.
Fixture CTSlice() {
    Fixture f{kCTStorage, "CT", 3, 4, 0, 16, 1, {}, {}};
    // The orientation is a turn by 10 degrees, cosine 0.9848 and sine 0.1736. A DS value holds at
    // most 16 characters, so the negative sine has one digit less than the positive one; both must
    // come back as they are. The two spacings differ, so swapped rows and columns would show.
    f.numbers = {{gdcm::Tag(0x0018, 0x0050), "2.5"},
                 {gdcm::Tag(0x0020, 0x0032), "-125.5\\-130.25\\42.125"},
                 {gdcm::Tag(0x0020, 0x0037), "0.98480775301221\\0.17364817766693\\0\\-0.1736481776669\\0.98480775301221\\0"},
                 {gdcm::Tag(0x0028, 0x0030), "0.9765625\\0.48828125"},
                 {gdcm::Tag(0x0028, 0x1050), "40"},
                 {gdcm::Tag(0x0028, 0x1051), "400"},
                 {gdcm::Tag(0x0028, 0x1052), "-1024"},
                 {gdcm::Tag(0x0028, 0x1053), "0.5"}};
    std::vector<int16_t> v(12);
    // Stored values run from -700 to 2050 in steps of 250, so both signs occur. With slope 0.5 and
    // intercept -1024 the first one stands for -1374.
    for (int i = 0; i < 12; ++i) v[i] = int16_t(-700 + 250 * i);
    f.pixels = PixelBytes(v);
    return f;
}
Fixture RTDose() {
    Fixture f{kRTDoseStorage, "RTDOSE", 2, 3, 3, 32, 0, {}, {}};
    f.numbers = {{gdcm::Tag(0x0020, 0x0032), "-40\\-52.5\\12.75"},
                 {gdcm::Tag(0x0020, 0x0037), "1\\0\\0\\0\\1\\0"},
                 {gdcm::Tag(0x0028, 0x0030), "2.5\\3"},
                 {gdcm::Tag(0x3004, 0x000C), "0\\2.5\\7.5"},
                 {gdcm::Tag(0x3004, 0x000E), "1.5e-05"}};
    std::vector<uint32_t> v(18);
    // Starts at 1249000 and ends at 2571209, all beyond 16 bits, so a path that cuts samples to 16
    // bits cannot pass.
    for (int i = 0; i < 18; ++i) v[i] = 0x00130EE8u + 77777u * unsigned(i);
    f.pixels = PixelBytes(v);
    return f;
}

// DicomInfo's struct with the fields renamed as DicomWrite takes them.
zoraru::Array AsMetadata(const mxArray* info) {
    const unsigned n = unsigned(zoraru::detail::Count(info));
    zoraru::Array renamed = zoraru::MakeStruct({n, 1}, {"Name", "Value"});
    for (unsigned i = 0; i < n; ++i) {
        // Duplicated, because the DicomInfo result is still needed afterwards as the reference for
        // the comparison.
        zoraru::SetField(renamed, int(i), "Name", zoraru::Array(_mx2qv_DuplicateArray(Field(info, int(i), "name"))));
        // An unset value leaves Value unset as well, so the writer sees the entry as DicomInfo
        // gave it.
        if (const mxArray* v = Field(info, int(i), "value"))
            zoraru::SetField(renamed, int(i), "Value", zoraru::Array(_mx2qv_DuplicateArray(v)));
    }
    return renamed;
}

TEST_F(DicomWriteValuesTest, DicomInfoOfAFileWrittenBackKeepsEveryValue) {
    // One round trip: the fixture is read by DicomInfoMex and DicomReadMex, both results go to
    // DicomWriteMex with the options, and DicomInfoMex reads the new file for the comparison.
    struct Case {
        const char* label;
        Fixture fixture;
        std::vector<std::string> options;
        // Values that must come back, worked from the fixture's texts.
        std::vector<std::pair<std::string, std::vector<double>>> numbers;
    };
    const std::vector<std::pair<std::string, std::vector<double>>> ct = {
        {"Pixel Spacing", {0.9765625, 0.48828125}},
        {"Image Position (Patient)", {-125.5, -130.25, 42.125}},
        {"Image Orientation (Patient)", {0.98480775301221, 0.17364817766693, 0, -0.1736481776669, 0.98480775301221, 0}},
        {"Rescale Intercept", {-1024}},
        {"Rescale Slope", {0.5}},
        {"Slice Thickness", {2.5}}};
    const std::vector<std::pair<std::string, std::vector<double>>> dose = {
        {"Pixel Spacing", {2.5, 3}},
        {"Image Position (Patient)", {-40, -52.5, 12.75}},
        {"Image Orientation (Patient)", {1, 0, 0, 0, 1, 0}},
        {"Grid Frame Offset Vector", {0, 2.5, 7.5}},
        {"Dose Grid Scaling", {1.5e-05}},
        {"Number of Frames", {3}}};
    // The labels become part of the file names, so they must differ or a case would overwrite the
    // files of another.
    const Case cases[] = {
        {"ct", CTSlice(), {}, ct},
        {"ct big endian", CTSlice(), {"Endian", "ieee-be", "VR", "Explicit"}, ct},
        {"rt dose", RTDose(), {"VR", "Explicit"}, dose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string source = dir.File(std::string("source ") + c.label + ".dcm");
        const std::string target = dir.File(std::string("target ") + c.label + ".dcm");
        ASSERT_TRUE(WriteFixture(source, c.fixture));
        zoraru::Array sourceFile = Text(source), targetFile = Text(target);
        zoraru::Result info = StructCall("DicomInfoMex", {sourceFile.get()});
        ASSERT_TRUE(info.ok()) << info.error;
        zoraru::Result image = Call("DicomReadMex", 1, {sourceFile.get()});
        ASSERT_TRUE(image.ok()) << image.error;
        zoraru::Array metadata = AsMetadata(info.outputs[0].get());
        // Owns the option texts until the call is over; the argument list below holds just their
        // pointers.
        std::vector<zoraru::Array> keep;
        std::vector<const mxArray*> in = {image.outputs[0].get(), targetFile.get(), metadata.get()};
        for (const std::string& o : c.options) {
            keep.push_back(Text(o));
            in.push_back(keep.back().get());
        }
        zoraru::Result w = StructCall("DicomWriteMex", in);
        ASSERT_TRUE(w.ok()) << w.error;

        // Listed: the file meta group (GDCM writes its own) and the frame pointer (AT
        // values are not written); nothing describing the image, nothing else.
        const mxArray* list = w.outputs[0].get();
        std::vector<std::string> listed;
        for (std::size_t i = 0; i < zoraru::detail::Count(list); ++i) {
            const std::string name = zoraru::Text(Field(list, int(i), "name"));
            const std::string reason = zoraru::Text(Field(list, int(i), "reason"));
            listed.push_back(name);
            if (name == "Frame Increment Pointer") EXPECT_EQ(reason, Msg("AT values are not written"));
            else EXPECT_EQ(reason, Msg("File meta elements are not written")) << name;
        }

        // Every entry given and not listed is read back equal.
        zoraru::Result back = StructCall("DicomInfoMex", {targetFile.get()});
        ASSERT_TRUE(back.ok()) << back.error;
        const mxArray* given = info.outputs[0].get();
        std::size_t compared = 0;
        for (std::size_t i = 0; i < zoraru::detail::Count(given); ++i) {
            const std::string name = zoraru::Text(Field(given, int(i), "name"));
            if (std::find(listed.begin(), listed.end(), name) != listed.end()) continue;
            // Presence is looked up by name first, because InfoValue returns null for a missing
            // entry and SameArray would take that as equal to an empty value.
            bool present = false;
            for (std::size_t j = 0; j < zoraru::detail::Count(back.outputs[0].get()) && !present; ++j)
                present = zoraru::Text(Field(back.outputs[0].get(), int(j), "name")) == name;
            EXPECT_TRUE(present) << name << " was not written";
            if (!present) continue;
            std::string why;
            EXPECT_TRUE(SameArray(Field(given, int(i), "value"), InfoValue(back.outputs[0].get(), name), why))
                << name << ": " << why;
            ++compared;
        }
        // Guards against a hollow pass: if the writer listed nearly everything, the loop would
        // skip it all without a failure. The CT data set has 24 elements besides its pixels; the
        // dose has 22 once the frame pointer is left out.
        EXPECT_GT(compared, 20u);
        // The loop above sets two DicomInfo results against each other. These numbers come from
        // the fixture's texts, so a misreading common to both results shows here.
        for (const auto& n : c.numbers) EXPECT_EQ(InfoNumbers(back.outputs[0].get(), n.first), n.second) << n.first;
        // The class stands in the file twice, in the meta header and in the data set, and both
        // must be the source's.
        EXPECT_EQ(TextElement(target, 0x0002, 0x0002), c.fixture.sopClass);
        EXPECT_EQ(TextElement(target, 0x0008, 0x0016), c.fixture.sopClass);
    }
}

// 32-bit samples in big endian lie most significant byte first, 16-bit ones too; the
// same samples as the little-endian file, each byte-reversed.
TEST_F(DicomWriteValuesTest, BigEndianSamplesMostSignificantByteFirst) {
    // Two rows and three columns, unequal so that a transposed image cannot match.
    const unsigned R = 2, C = 3;
    // ZORARU order (column after column) and the value of pixel (r, c).
    auto value = [](unsigned r, unsigned c) { return 0x00130EE8u + 0x01020304u * r + 0x10000u * c; };
    std::vector<uint32_t> u32(R * C);
    std::vector<int32_t> s32(R * C);
    std::vector<uint16_t> u16(R * C);
    for (unsigned c = 0; c < C; ++c)
        for (unsigned r = 0; r < R; ++r) {
            // Column-major index: pixel (1,2) lies at 2 * 2 + 1 = 5. Its value is 0x011711EC,
            // whose four bytes all differ, so any wrong byte order is visible.
            u32[c * R + r] = value(r, c);
            s32[c * R + r] = -int32_t(value(r, c));
            u16[c * R + r] = uint16_t(value(r, c) * 7u);
        }
    struct Case {
        const char* label;
        zoraru::Array image;
        unsigned bytes;
    };
    Case cases[] = {{"uint32", zoraru::MakeNumeric<uint32_t>(u32, {R, C}), 4},
                    {"int32", zoraru::MakeNumeric<int32_t>(s32, {R, C}), 4},
                    {"uint16", zoraru::MakeNumeric<uint16_t>(u16, {R, C}), 2}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string le = dir.File(std::string(c.label) + "-le.dcm"), be = dir.File(std::string(c.label) + "-be.dcm");
        zoraru::Array leFile = Text(le), beFile = Text(be), vr = Text("VR"), vrExplicit = Text("Explicit"),
                      endian = Text("Endian"), big = Text("ieee-be");
        // Explicit VR here too, so that the two files differ in byte order and not in how the
        // elements are encoded.
        ASSERT_TRUE(Call("DicomWriteMex", 0, {c.image.get(), leFile.get(), vr.get(), vrExplicit.get()}).ok());
        zoraru::Result w = Call("DicomWriteMex", 0, {c.image.get(), beFile.get(), vr.get(), vrExplicit.get(),
                                                     endian.get(), big.get()});
        ASSERT_TRUE(w.ok()) << w.error;
        // The UID of Explicit VR Big Endian.
        EXPECT_EQ(TextElement(be, 0x0002, 0x0010), "1.2.840.10008.1.2.2");

        // The pixel data are the file's last element: header (7FE0,0010) OW, then the
        // samples row after row.
        const std::size_t n = R * C * c.bytes;
        const std::vector<unsigned char> leBytes = ReadBytes(le), beBytes = ReadBytes(be);
        // Keeps the pointer arithmetic below inside the buffer: it steps back over the n sample
        // bytes and the 12 bytes of the element header.
        ASSERT_GT(beBytes.size(), n + 12);
        const unsigned char* beHeader = &beBytes[beBytes.size() - n - 12];
        // Tag 4 bytes, VR 2, reserved 2, length 4, with tag and length in big endian too. For n =
        // 24 the length reads 00 00 00 18; the upper two bytes can be fixed at 0 as long as n
        // stays below 65536.
        const unsigned char beWant[12] = {0x7F, 0xE0, 0x00, 0x10, 'O', 'W', 0, 0,
                                          0, 0, uint8_t(n >> 8), uint8_t(n & 0xFF)};
        EXPECT_EQ(std::vector<unsigned char>(beHeader, beHeader + 12), std::vector<unsigned char>(beWant, beWant + 12));
        const unsigned char* beSamples = &beBytes[beBytes.size() - n];
        const unsigned char* leSamples = &leBytes[leBytes.size() - n];
        for (unsigned r = 0; r < R; ++r)
            for (unsigned col = 0; col < C; ++col) {
                // The file is row-major while the array was column-major: pixel (1,2) is sample 5
                // here, at byte 20 for 4-byte samples.
                const std::size_t k = (std::size_t(r) * C + col) * c.bytes;
                // Recomputes the sample from the pixel's position instead of reading the input
                // arrays, so an indexing slip in the input shows too. The expressions must stay in
                // step with the ones that fill u32, s32 and u16 above.
                uint32_t sample = c.bytes == 2 ? uint16_t(value(r, col) * 7u)
                                               : (std::string(c.label) == "int32" ? uint32_t(-int32_t(value(r, col)))
                                                                                  : value(r, col));
                for (unsigned b = 0; b < c.bytes; ++b) {
                    // For b = 0 a 4-byte sample is shifted by 24 and a 2-byte one by 8. 0x011711EC
                    // gives 01, 17, 11, EC; the little-endian file must hold the same bytes from
                    // the far end of the sample.
                    const uint8_t mostFirst = uint8_t(sample >> (8 * (c.bytes - 1 - b)));
                    EXPECT_EQ(beSamples[k + b], mostFirst) << "pixel " << r << "," << col << " byte " << b;
                    EXPECT_EQ(leSamples[k + c.bytes - 1 - b], mostFirst) << "pixel " << r << "," << col;
                }
            }
        // GDCM reads OW data of a big-endian file word by word: its element holds the
        // little-endian samples with their 16-bit halves exchanged.
        const std::string gdcmBE = RawElement(be, 0x7FE0, 0x0010), gdcmLE = RawElement(le, 0x7FE0, 0x0010);
        ASSERT_EQ(gdcmBE.size(), n);
        ASSERT_EQ(gdcmLE.size(), n);
        std::string exchanged = gdcmLE;
        // A 2-byte sample is a single word, so nothing is exchanged. For 0x011711EC the
        // little-endian bytes EC 11 17 01 become 17 01 EC 11.
        if (c.bytes == 4)
            for (std::size_t k = 0; k < n; k += 4) {
                std::swap(exchanged[k], exchanged[k + 2]);
                std::swap(exchanged[k + 1], exchanged[k + 3]);
            }
        EXPECT_EQ(gdcmBE, exchanged);
    }
}

// The storage class the options name is the file's, also with several frames (GDCM's
// writer would switch to the enhanced classes) and with a rescale GDCM refuses for MR.
TEST_F(DicomWriteValuesTest, StorageClassOfTheOptionsWithSeveralFrames) {
    struct Case {
        const char* label;
        zoraru::Array image;
        std::vector<std::string> options;
        std::string uid;
    };
    // The factors keep the samples within their type: at most 11 * 17 + 5 = 192 for the bytes and
    // 3001 * 11 + 17 = 33028 for the words.
    std::vector<uint8_t> bytes(2 * 3 * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(11 * i + 5);
    std::vector<uint16_t> words(2 * 3 * 2);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(3001 * i + 17);
    // The fourth dimension counts the frames, the third the samples per pixel. The names appear in
    // mixed and in lower case, as both must be accepted, and the last case reaches the class
    // through its UID instead.
    Case cases[] = {
        {"mr uint8", zoraru::MakeNumeric<uint8_t>(bytes, {2, 3, 1, 3}), {"ObjectType", "MR Image Storage"}, kMRStorage},
        {"mr uint16", zoraru::MakeNumeric<uint16_t>(words, {2, 3, 1, 2}), {"ObjectType", "mr image storage"}, kMRStorage},
        {"ct uint16", zoraru::MakeNumeric<uint16_t>(words, {2, 3, 1, 2}), {"ObjectType", "ct image storage"}, kCTStorage},
        {"sop mr", zoraru::MakeNumeric<uint16_t>(words, {2, 3, 1, 2}), {"SOPClassUID", kMRStorage}, kMRStorage},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.File(std::string(c.label) + ".dcm");
        zoraru::Array file = Text(path);
        std::vector<zoraru::Array> keep;
        std::vector<const mxArray*> in = {c.image.get(), file.get()};
        for (const std::string& o : c.options) {
            keep.push_back(Text(o));
            in.push_back(keep.back().get());
        }
        zoraru::Result w = Call("DicomWriteMex", 0, in);
        ASSERT_TRUE(w.ok()) << w.error;
        EXPECT_EQ(TextElement(path, 0x0002, 0x0002), c.uid);
        EXPECT_EQ(TextElement(path, 0x0008, 0x0016), c.uid);
        const std::vector<unsigned> dims = DimsOf(c.image);
        EXPECT_EQ(TextElement(path, 0x0028, 0x0008), std::to_string(dims[3]));
        // Compared with the marker and not with an empty text: a sequence that is present would
        // come back from RawElement as an empty string.
        EXPECT_EQ(RawElement(path, 0x5200, 0x9229), "<absent>") << "no enhanced functional groups";
        zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        // Several frames must also read back in the fourth dimension, not merged with another one.
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
    }
}

// Given values GDCM's writer would replace or leave out, and the ones that must follow
// the image.
TEST_F(DicomWriteValuesTest, GivenValuesAgainstTheImage) {
    zoraru::Array image = zoraru::MakeNumeric<uint16_t>({1, 2, 3, 4, 5, 6}, {2, 3});
    // A Name/Value struct array from its entries.
    auto metadata = [](std::vector<std::string> names, std::vector<zoraru::Array> values) {
        // Names and values run in parallel and must have the same length; the values are moved
        // into the struct.
        zoraru::Array s = zoraru::MakeStruct({unsigned(names.size()), 1}, {"Name", "Value"});
        for (std::size_t i = 0; i < names.size(); ++i) {
            zoraru::SetField(s, int(i), "Name", Text(names[i]));
            zoraru::SetField(s, int(i), "Value", std::move(values[i]));
        }
        return s;
    };
    // Builds the vector by moving its arguments one after the other; a braced initializer list
    // would have to copy the arrays.
    auto values = [](auto... a) {
        std::vector<zoraru::Array> v;
        (v.push_back(std::move(a)), ...);
        return v;
    };
    struct Case {
        const char* label;
        zoraru::Array meta;
        std::vector<std::string> options;
        // Binary values are given as bytes with an explicit length of 2, because the zero byte in
        // "\x02\x00" would otherwise end the literal early.
        std::vector<std::pair<gdcm::Tag, std::string>> written;  // texts as the file holds them
        std::vector<std::pair<std::string, std::string>> listed;
    };
    std::vector<Case> cases;
    // A single MR image with a rescale: GDCM's writer refuses it on the image object.
    cases.push_back({"mr rescale",
                     metadata({"Rescale Intercept", "Rescale Slope", "Spacing Between Slices"},
                              values(zoraru::MakeScalar(-5), zoraru::MakeScalar(2.25), zoraru::MakeScalar(4))),
                     {"ObjectType", "mr image storage"},
                     {{gdcm::Tag(0x0028, 0x1052), "-5"}, {gdcm::Tag(0x0028, 0x1053), "2.25"},
                      {gdcm::Tag(0x0018, 0x0088), "4"}, {gdcm::Tag(0x0008, 0x0016), kMRStorage}},
                     {}});
    // Secondary capture: the pixel spacing, and the nominal spacing GDCM derives from
    // the image, agree.
    cases.push_back({"secondary capture spacing",
                     metadata({"Pixel Spacing", "Image Position (Patient)"},
                              values(Row<double>({0.5, 0.25}), Row<double>({1, 2, 3}))),
                     {},
                     {{gdcm::Tag(0x0028, 0x0030), "0.5\\0.25"}, {gdcm::Tag(0x0018, 0x2010), "0.5\\0.25"},
                      {gdcm::Tag(0x0020, 0x0032), "1\\2\\3"}},
                     {}});
    // Rows that disagree with the image, and a SOP class the option replaces.
    cases.push_back({"image decides",
                     metadata({"Rows", "Columns", "SOP Class UID"},
                              values(zoraru::MakeScalar(99), zoraru::MakeScalar(3), Text(kCTStorage))),
                     {"ObjectType", "secondary capture image storage"},
                     {{gdcm::Tag(0x0028, 0x0010), std::string("\x02\x00", 2)},
                      {gdcm::Tag(0x0028, 0x0011), std::string("\x03\x00", 2)},
                      {gdcm::Tag(0x0008, 0x0016), "1.2.840.10008.5.1.4.1.1.7"}},
                     {{"SOP Class UID", "Replaced by the storage class option"}, {"Rows", "Derived from the image"}}});
    // A storage class that is no image's (GDCM's image writer would stop the process).
    cases.push_back({"not an image class",
                     metadata({"SOP Class UID"}, values(Text("1.2.840.10008.5.1.4.1.1.481.3"))),
                     {},
                     {{gdcm::Tag(0x0008, 0x0016), "1.2.840.10008.5.1.4.1.1.7"}},
                     {{"SOP Class UID", "Not an image storage class"}}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.File(std::string(c.label) + ".dcm");
        zoraru::Array file = Text(path);
        std::vector<zoraru::Array> keep;
        std::vector<const mxArray*> in = {image.get(), file.get(), c.meta.get()};
        for (const std::string& o : c.options) {
            keep.push_back(Text(o));
            in.push_back(keep.back().get());
        }
        zoraru::Result w = StructCall("DicomWriteMex", in);
        ASSERT_TRUE(w.ok()) << w.error;
        std::vector<std::pair<std::string, std::string>> listed;
        for (std::size_t i = 0; i < zoraru::detail::Count(w.outputs[0].get()); ++i)
            listed.push_back({zoraru::Text(Field(w.outputs[0].get(), int(i), "name")),
                              zoraru::Text(Field(w.outputs[0].get(), int(i), "reason"))});
        // The order counts: the class, (0008,0016), is expected ahead of Rows, (0028,0010),
        // although the metadata name Rows first. Columns agrees with the image at 3 and so must
        // not be listed.
        EXPECT_EQ(listed, c.listed);
        for (const auto& e : c.written) {
            // Rows and Columns are compared byte for byte, since TextElement would strip their
            // zero byte. Pixel Spacing (0028,0030) falls in this range as well and must match
            // exactly; its eight characters "0.5\0.25" need no padding.
            const bool binary = e.first.GetGroup() == 0x0028 && e.first.GetElement() < 0x0100;
            if (binary) EXPECT_EQ(RawElement(path, e.first.GetGroup(), e.first.GetElement()), e.second) << e.first;
            else EXPECT_TRUE(SameText(TextElement(path, e.first.GetGroup(), e.first.GetElement()), e.second)) << e.first;
        }
        zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        // Whatever the metadata claim, such as 99 rows, the samples must come back unchanged and
        // in the same order.
        EXPECT_EQ(zoraru::Real<uint16_t>(r.outputs[0].get()), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    }
    // The same UID that is listed and replaced when it comes from the metadata is an error when an
    // option names it.
    const std::string refused = dir.File("refused.dcm");
    zoraru::Array refusedFile = Text(refused), sop = Text("SOPClassUID"), structureSet = Text("1.2.840.10008.5.1.4.1.1.481.3");
    EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {image.get(), refusedFile.get(), sop.get(), structureSet.get()}),
              Msg("Unrecognizad values for 'SOPClassUID'"));
    // The refusal must come before the file is created: opening it for reading has to fail.
    EXPECT_FALSE(std::ifstream(refused).good());
}


// DS and IS values come back as the same numbers: six significant digits when they
// suffice, more when needed, never more than the 16 characters a value may hold.
TEST_F(DicomWriteValuesTest, NumberListsKeepTheirDigits) {
    zoraru::Array image = zoraru::MakeNumeric<uint8_t>({1, 2, 3, 4}, {2, 2});
    const char* names[4] = {"Slice Thickness", "Pixel Spacing", "Instance Number", "Window Center"};
    zoraru::Array meta = zoraru::MakeStruct({4, 1}, {"Name", "Value"});
    std::vector<zoraru::Array> values;
    // The values cover the ways a number can be written: 0.1 is short, 1/3 needs all the room,
    // 0.9765625 has seven digits, 123456789 is an integer of nine, and the last three bring a sign
    // and exponents.
    values.push_back(zoraru::MakeScalar(0.1));
    values.push_back(Row<double>({1.0 / 3.0, 0.9765625}));
    values.push_back(zoraru::MakeScalar(123456789));
    values.push_back(Row<double>({-1024.5, 1e-7, 2.5e-300}));
    for (int i = 0; i < 4; ++i) {
        zoraru::SetField(meta, i, "Name", Text(names[i]));
        zoraru::SetField(meta, i, "Value", std::move(values[i]));
    }
    const std::string path = dir.File("numbers.dcm");
    zoraru::Array file = Text(path);
    ASSERT_TRUE(Call("DicomWriteMex", 0, {image.get(), file.get(), meta.get()}).ok());
    // Compared as exact text and not through SameText, because the number of digits is what is
    // tested.
    EXPECT_EQ(TextElement(path, 0x0018, 0x0050), "0.1");
    // "0." and fourteen digits fill the 16 characters. Six digits, 0.333333, would read back as a
    // clearly different number.
    EXPECT_EQ(TextElement(path, 0x0028, 0x0030), "0.33333333333333\\0.9765625");
    EXPECT_EQ(TextElement(path, 0x0020, 0x0013), "123456789");
    EXPECT_EQ(TextElement(path, 0x0028, 0x1050), "-1024.5\\1e-07\\2.5e-300");
}

}  // namespace dicom_write_values
