// DicomWriteMex: files read back through GDCM and through DicomRead / DicomInfo.
#include <dirent.h>
#include <sys/stat.h>

#include <gdcmImageReader.h>
#include <gdcmReader.h>

#include "Dicom/DicomTestSupport.h"
#include "MexTestSupport.h"

namespace {

// GoogleTest builds a fresh fixture for each TEST_F, so the tests share no files through dir, and
// a name such as "refused.dcm" cannot have been written by another test.
class DicomWriteTest : public EntryPointTest {
protected:
    DicomTempDir dir;
    // Calls whose outputs hold structs: the live count is checked by the fixture.
    zoraru::Result Raw(const std::string& name, int nlhs, const std::vector<const mxArray*>& in) {
        return zoraru::Call(name, nlhs, in);
    }
};

// Matches the name case by case-sensitive comparison, which matters because the reader's structs
// use "name" and "value" while the writer takes "Name" and "Value". Null can mean an unknown field
// or a field never set. The pointer still belongs to the struct, so a caller that stores it
// elsewhere duplicates it first.
const mxArray* StructField(const mxArray* s, int index, const char* name) {
    for (int f = 0; f < _mx2qv_GetNumberOfFields(s); ++f)
        if (std::string(_mx2qv_GetFieldNameByNumber(s, f)) == name) return _mx2qv_GetFieldByNumber(s, index, f);
    return nullptr;
}

// The element of the file's meta group or data set as text, "" when absent.
std::string FileElement(const std::string& path, uint16_t g, uint16_t e) {
    gdcm::Reader reader;
    reader.SetFileName(path.c_str());
    // An unreadable file gives a marker instead of "", so a failed read cannot pass for an absent
    // element.
    if (!reader.Read()) return "<unreadable>";
    // GDCM keeps group 0002 in the file header, apart from the data set, so a lookup of the
    // transfer syntax in the data set would find nothing.
    const gdcm::DataSet& ds = g == 2 ? reader.GetFile().GetHeader() : reader.GetFile().GetDataSet();
    if (!ds.FindDataElement(gdcm::Tag(g, e))) return "";
    const gdcm::ByteValue* bv = ds.GetDataElement(gdcm::Tag(g, e)).GetByteValue();
    // An element without plain bytes, such as a sequence, also gives "". A test that must tell an
    // empty element from an absent one has to ask FindDataElement itself.
    if (bv == nullptr) return "";
    // DICOM pads values to an even length, UIDs with a null and text with a space. "MONOCHROME2"
    // has 11 characters and is stored as 12, so the padding is stripped before comparing.
    std::string s(bv->GetPointer(), bv->GetLength());
    while (!s.empty() && (s.back() == '\0' || s.back() == ' ')) s.pop_back();
    return s;
}

// The scale must keep scale * 96 plus the carry inside T, or for shorter ramps scale * (n - 1),
// since casting an out-of-range double to an integer is undefined. With 90 values and scale 600
// the largest is 89 * 600 = 53400, which fits uint16_t. Past 97 values the ramp restarts one
// higher, so index 97 gives 1 and not 0.
template <class T>
std::vector<T> Ramp(std::size_t n, double scale) {
    std::vector<T> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<T>(scale * double(i % 97) + double(i / 97));
    return v;
}

TEST_F(DicomWriteTest, EachTypeRoundTripsThroughDicomRead) {
    const unsigned R = 3, C = 5;
    // The sample argument serves just to deduce T. An ASSERT that fails in here returns from the
    // lambda alone, so the remaining types are still checked, and the trace label tells which type
    // a failure belongs to.
    auto check = [&](auto sample, double scale, const char* label) {
        typedef decltype(sample) T;
        SCOPED_TRACE(label);
        // 90 values cover the largest shape, 3 x 5 x 3 x 2; smaller shapes take a prefix. The
        // scales passed below use much of each type's range, for example 89 * -300 = -26700 for
        // int16_t, so a lost high byte or sign would show.
        const std::vector<T> values = Ramp<T>(R * C * 3 * 2, scale);
        // GDCM writes several frames only for the 8-bit secondary-capture classes.
        std::vector<std::vector<unsigned>> shapes = {{R, C}, {R, C, 3}};
        if (sizeof(T) == 1) {
            shapes.push_back({R, C, 1, 2});
            shapes.push_back({R, C, 3, 2});
        }
        for (const std::vector<unsigned>& dims : shapes) {
            std::size_t n = 1;
            for (unsigned d : dims) n *= d;
            zoraru::Array image = zoraru::MakeNumeric<T>(std::vector<T>(values.begin(), values.begin() + n), dims);
            // The count of files so far keeps names distinct among shapes of one type. The
            // directory check at the end of the test also relies on each name being written as a
            // separate file.
            const std::string path = dir.File(std::string(label) + std::to_string(dir.files.size()) + ".dcm");
            zoraru::Array file = Text(path);
            zoraru::Result w = Call("DicomWriteMex", 0, {image.get(), file.get()});
            ASSERT_TRUE(w.ok()) << w.error;
            zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
            ASSERT_TRUE(r.ok()) << r.error;
            std::vector<unsigned> want = dims;
            // A two-dimensional image has to come back with two dimensions, without a trailing 1
            // for samples or frames.
            EXPECT_EQ(DimsOf(r.outputs[0]), want);
            EXPECT_EQ(zoraru::Real<T>(r.outputs[0].get()), std::vector<T>(values.begin(), values.begin() + n));
        }
    };
    check(uint8_t(), 2, "uint8");
    check(uint16_t(), 600, "uint16");
    check(int16_t(), -300, "int16");
    check(uint32_t(), 40000000, "uint32");
    check(int32_t(), -20000000, "int32");

    // Implicit VR little endian, MONOCHROME2 by default; the list of entries not written.
    const std::string path = dir.File("plain.dcm");
    zoraru::Array image = zoraru::MakeNumeric<uint8_t>(std::vector<uint8_t>(6, 7), {2, 3}), file = Text(path);
    // One output is requested here, the struct list of entries not written. Without metadata it
    // has no elements but still carries its two fields, in the order name, reason.
    zoraru::Result w = Raw("DicomWriteMex", 1, {image.get(), file.get()});
    ASSERT_TRUE(w.ok()) << w.error;
    EXPECT_TRUE(_mx2qv_IsStruct(w.outputs[0].get()));
    EXPECT_EQ(zoraru::detail::Count(w.outputs[0].get()), 0u);
    EXPECT_EQ(std::string(_mx2qv_GetFieldNameByNumber(w.outputs[0].get(), 0)), "name");
    EXPECT_EQ(std::string(_mx2qv_GetFieldNameByNumber(w.outputs[0].get(), 1)), "reason");
    EXPECT_EQ(FileElement(path, 0x0002, 0x0010), "1.2.840.10008.1.2");
    EXPECT_EQ(FileElement(path, 0x0028, 0x0004), "MONOCHROME2");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // If the directory cannot be opened the count stays 0 and the comparison below fails, so that
    // case does not go unnoticed.
    std::size_t entries = 0;
    if (DIR* d = opendir(dir.path.c_str())) {
        while (readdir(d) != nullptr) ++entries;
        closedir(d);
    }
    // readdir also returns "." and "..", hence the 2. One leftover file from the writer would make
    // the count too high.
    EXPECT_EQ(entries, dir.files.size() + 2) << "no temporary file is left";
}

TEST_F(DicomWriteTest, RefusedImages) {
    const std::string path = dir.File("refused.dcm");
    zoraru::Array file = Text(path);
    // Owns the image, so the raw pointer handed to the call stays valid while the case is in the
    // vector.
    struct Case {
        zoraru::Array image;
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({zoraru::MakeNumeric<double>(std::vector<double>(6, 1), {2, 3}), Msg("Unsupported type")});
    cases.push_back({zoraru::MakeNumeric<float>(std::vector<float>(6, 1), {2, 3}), Msg("Unsupported type")});
    cases.push_back({zoraru::MakeNumeric<int64_t>(std::vector<int64_t>(6, 1), {2, 3}), Msg("Unsupported type")});
    // The third dimension is the number of samples per pixel: {2, 3, 2} asks for two and {2, 3, 5}
    // for five. The five-dimensional case keeps one sample, so the dimension count is the sole
    // reason for its refusal.
    cases.push_back({zoraru::MakeNumeric<uint8_t>(std::vector<uint8_t>(12, 1), {2, 3, 2}),
                     Msg("Samples per pixel must be 1, 3 or 4")});
    cases.push_back({zoraru::MakeNumeric<uint8_t>(std::vector<uint8_t>(30, 1), {2, 3, 5}),
                     Msg("Samples per pixel must be 1, 3 or 4")});
    cases.push_back({zoraru::MakeNumeric<uint8_t>(std::vector<uint8_t>(24, 1), {2, 3, 1, 2, 2}),
                     Msg("Dimension cannot exceed 4")});
    for (Case& c : cases) EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {c.image.get(), file.get()}), c.message);
    zoraru::Array logical = zoraru::MakeLogical(std::vector<bool>(6, true), {2, 3});
    // rfind with position 0 can match at the start alone, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {logical.get(), file.get()}).rfind("Error Message: ", 0), 0u);
    EXPECT_FALSE(std::ifstream(path).good()) << "nothing written";

    zoraru::Array image = zoraru::MakeNumeric<uint8_t>(std::vector<uint8_t>(6, 1), {2, 3});
    zoraru::Array map2 = zoraru::MakeNumeric<double>(std::vector<double>(4, 0.5), {2, 2});
    zoraru::Array meta = zoraru::MakeStruct({1, 1}, {"Name", "Value"}), five = zoraru::MakeScalar(5);
    EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {image.get()}), Msg("index is out of range"));
    // A numeric second argument is taken as a colormap, which leaves no file name; the message
    // shows that the array was not mistaken for a bad name.
    EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {image.get(), map2.get()}), Msg("File name argument is missing"));
    EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {image.get(), file.get(), meta.get(), five.get()}),
              Msg("Too many input arguments"));
    EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {image.get(), map2.get(), file.get()}),
              Msg("Colormap is expected to be of size [N,3]"));
    zoraru::Array rgb = zoraru::MakeNumeric<uint8_t>(std::vector<uint8_t>(18, 1), {2, 3, 3});
    // This map has a valid N x 3 shape, so the next two refusals come from the image: three
    // channels in one, 32-bit samples in the other.
    zoraru::Array map3 = zoraru::MakeNumeric<double>(std::vector<double>(6, 0.5), {2, 3});
    EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {rgb.get(), map3.get(), file.get()}),
              Msg("ColorMap can be defined only on a single channel image"));
    zoraru::Array wide = zoraru::MakeNumeric<uint32_t>(std::vector<uint32_t>(6, 1), {2, 3});
    EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {wide.get(), map3.get(), file.get()}),
              Msg("ColorMap can be defined only on 8 or 16 bits images"));
    // Field names are case-sensitive, so a struct with the lower-case names that DicomInfoMex
    // returns is refused until its fields are renamed.
    zoraru::Array lower = zoraru::MakeStruct({1, 1}, {"name", "value"});
    EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {image.get(), file.get(), lower.get()}),
              Msg("'MetaData' argument should have two fields: 'Name' and 'Value'"));
    // Repeated after the argument errors, because the earlier check ran before those calls and
    // says nothing about them.
    EXPECT_FALSE(std::ifstream(path).good()) << "nothing written";
}

TEST_F(DicomWriteTest, SyntaxesAndStorageClasses) {
    // Values such as 300 (0x012C) have two different bytes. If the big endian file were read with
    // the wrong order, 300 would come back as 0x2C01 = 11265.
    zoraru::Array image = zoraru::MakeNumeric<uint16_t>(Ramp<uint16_t>(12, 300), {3, 4});
    struct Case {
        std::vector<std::string> options;
        std::string syntax;  // empty: refused with message
        std::string message;
    };
    // Implicit VR is the default, which is why big endian alone is refused and needs VR Explicit
    // beside it, in either order. An explicit TransferSyntax wins over Endian, and the unknown UID
    // "9.9.9" falls back to implicit little endian without an error. Values match in any letter
    // case, as "BIG" and "Big" show.
    const Case cases[] = {
        {{"VR", "Explicit"}, "1.2.840.10008.1.2.1", ""},
        {{"Endian", "ieee-be", "VR", "Explicit"}, "1.2.840.10008.1.2.2", ""},
        {{"VR", "Explicit", "Endian", "BIG"}, "1.2.840.10008.1.2.2", ""},
        {{"Endian", "Big"}, "", "Big endian requires explicit VR"},
        {{"TransferSyntax", "1.2.840.10008.1.2.1", "Endian", "Big"}, "1.2.840.10008.1.2.1", ""},
        {{"TransferSyntax", "9.9.9"}, "1.2.840.10008.1.2", ""},
        {{"TransferSyntax", "1.2.840.10008.1.2.4.50"}, "", "Compressed transfer syntaxes are not supported"},
        {{"CompressionMode", "jpeg LOSSLESS", "CreateMode", "Copy", "Dictionary", "x"}, "1.2.840.10008.1.2", ""},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string path = dir.File("ts" + std::to_string(k++) + ".dcm");
        // Holds the argument arrays for the length of the call, since the pointer list built from
        // it owns nothing.
        std::vector<zoraru::Array> keep;
        keep.push_back(Text(path));
        for (const std::string& o : c.options) keep.push_back(Text(o));
        std::vector<const mxArray*> in = {image.get()};
        for (const zoraru::Array& a : keep) in.push_back(a.get());
        zoraru::Result r = Call("DicomWriteMex", 0, in);
        if (c.syntax.empty()) {
            EXPECT_EQ(r.error, Msg(c.message)) << k;
            EXPECT_FALSE(std::ifstream(path).good());
            // A refused case has no file to read back, so the checks below are skipped.
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(FileElement(path, 0x0002, 0x0010), c.syntax) << k;
        zoraru::Array file = Text(path);
        zoraru::Result back = Call("DicomReadMex", 1, {file.get()});
        ASSERT_TRUE(back.ok()) << back.error;
        EXPECT_EQ(zoraru::Real<uint16_t>(back.outputs[0].get()), Ramp<uint16_t>(12, 300)) << k;
        // The unsupported compression mode is a warning and not a refusal: the pixels were already
        // compared above, and exactly one warning is expected. Its text is compared whole.
        if (c.options[0] == "CompressionMode") {
            ASSERT_EQ(r.warnings.size(), 1u);
            EXPECT_EQ(r.warnings[0], "Comression mode is not supported. The image data will be written uncompressed");
        }
    }
    // Options before the positional arguments; the storage class.
    const std::string mr = dir.File("mr.dcm");
    zoraru::Array file = Text(mr), objectType = Text("ObjectType"), mrText = Text("MR Image Storage");
    // The option pair is recognised ahead of the image and the file name, so positional arguments
    // are found after options are taken out. The storage class given by name ends up as its UID in
    // the file meta group.
    zoraru::Result r = Call("DicomWriteMex", 0, {objectType.get(), mrText.get(), image.get(), file.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(FileElement(mr, 0x0002, 0x0002), "1.2.840.10008.5.1.4.1.1.4");
    const std::string ct = dir.File("ct.dcm");
    zoraru::Array ctFile = Text(ct), sop = Text("SOPClassUID"), ctUid = Text("1.2.840.10008.5.1.4.1.1.2");
    r = Call("DicomWriteMex", 0, {image.get(), ctFile.get(), sop.get(), ctUid.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(FileElement(ct, 0x0002, 0x0002), "1.2.840.10008.5.1.4.1.1.2");
    // A refused write leaves an existing target as it was.
    const std::vector<unsigned char> before = ReadBytes(ct);
    zoraru::Array bogus = Text("1.2.3.4");
    EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {image.get(), ctFile.get(), sop.get(), bogus.get()}),
              Msg("Unrecognizad values for 'SOPClassUID'"));
    EXPECT_EQ(ReadBytes(ct), before);
    // The arguments are valid here and the failure comes from the file system: the missing parent
    // folders are not created.
    zoraru::Array nowhere = Text(dir.path + "/no/such/folder/x.dcm");
    EXPECT_EQ(ErrorOf("DicomWriteMex", 0, {image.get(), nowhere.get()}), Msg("Fail while writing to file"));
}

TEST_F(DicomWriteTest, PaletteRoundTrip) {
    zoraru::Array image = zoraru::MakeNumeric<uint8_t>({0, 1, 2, 1}, {2, 2});
    // Levels floor(256 v) within 0..255, written as the high byte of 16-bit entries, read
    // back as those entries' 16 bits: 256 level / 65535.
    const std::vector<double> map = {0, 0.2, 1, 0.4, 0.5, 1.5, 1, std::nan(""), -1};
    zoraru::Array colormap = zoraru::MakeNumeric<double>(map, {3, 3});
    const std::string path = dir.File("palette.dcm");
    zoraru::Array file = Text(path);
    zoraru::Result w = Call("DicomWriteMex", 0, {image.get(), colormap.get(), file.get()});
    ASSERT_TRUE(w.ok()) << w.error;
    EXPECT_EQ(FileElement(path, 0x0028, 0x0004), "PALETTE COLOR");
    zoraru::Result r = Call("DicomReadMex", 2, {file.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // The pixels are indices into the map and must come back as such, not as looked-up colours.
    EXPECT_EQ(zoraru::Real<uint8_t>(r.outputs[0].get()), (std::vector<uint8_t>{0, 1, 2, 1}));
    const double levels[9] = {0, 51, 255, 102, 128, 255, 255, 0, 0};
    const std::vector<double> back = zoraru::Real<double>(r.outputs[1].get());
    ASSERT_EQ(back.size(), 9u);
    // Level 51 is stored as 51 * 256 = 13056 and reads back as 13056 / 65535, about 0.1992 and not
    // the original 0.2. The expected values are therefore computed from levels, not from the input
    // map.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(back[i], levels[i] * 256 / 65535, 1e-15) << i;

    // A uint16 image with 256 map rows: a 16-bit table of 256 entries on a 16-bit image,
    // which GDCM cannot read back itself, read back from the table's own data.
    zoraru::Array wide = zoraru::MakeNumeric<uint16_t>({0, 1, 2, 255}, {2, 2});
    zoraru::Array big = zoraru::MakeNumeric<double>(std::vector<double>(256 * 3, 0.5), {256, 3});
    const std::string widePath = dir.File("wide.dcm");
    zoraru::Array wideFile = Text(widePath);
    ASSERT_TRUE(Call("DicomWriteMex", 0, {wide.get(), big.get(), wideFile.get()}).ok());
    zoraru::Result wideBack = Call("DicomReadMex", 2, {wideFile.get()});
    ASSERT_TRUE(wideBack.ok()) << wideBack.error;
    EXPECT_EQ(zoraru::Real<uint16_t>(wideBack.outputs[0].get()), (std::vector<uint16_t>{0, 1, 2, 255}));
    ASSERT_EQ(DimsOf(wideBack.outputs[1]), (std::vector<unsigned>{256, 3}));
    // 0.5 is written as the level 128 in the high byte.
    for (double v : zoraru::Real<double>(wideBack.outputs[1].get())) ASSERT_NEAR(v, 128.0 * 256 / 65535, 1e-15);
}

// A Name/Value struct array, entry by entry.
struct Metadata {
    std::vector<std::string> names;
    std::vector<zoraru::Array> values;
    // Takes the value by move and returns the same object, so calls can be chained on a temporary
    // up to Build.
    Metadata& Add(const std::string& name, zoraru::Array value) {
        names.push_back(name);
        values.push_back(std::move(value));
        return *this;
    }
    // Moves the stored values into the struct, so it is meant to be called once per Metadata.
    // names and values run in parallel, one struct element for each index.
    zoraru::Array Build() {
        zoraru::Array s = zoraru::MakeStruct({unsigned(names.size()), 1}, {"Name", "Value"});
        for (std::size_t i = 0; i < names.size(); ++i) {
            zoraru::SetField(s, int(i), "Name", Text(names[i]));
            // An empty Array leaves the Value field unset, which is how a test passes an entry
            // without a value.
            if (values[i]) zoraru::SetField(s, int(i), "Value", std::move(values[i]));
        }
        return s;
    }
};

TEST_F(DicomWriteTest, MetadataEntriesAndTheirRefusals) {
    zoraru::Array image = zoraru::MakeNumeric<uint8_t>(std::vector<uint8_t>(4, 3), {2, 2});
    zoraru::Array person = zoraru::MakeStruct({1, 1}, {"FamilyName", "GivenName"});
    zoraru::SetField(person, 0, "FamilyName", Text("Doe"));
    zoraru::SetField(person, 0, "GivenName", Text("John"));
    // Two elements with no values set stand for a sequence of two empty items, which is accepted;
    // the struct after it has one value set and is refused.
    zoraru::Array items2 = zoraru::MakeStruct({2, 1}, {"name", "value"});
    zoraru::Array itemsWithValue = zoraru::MakeStruct({1, 1}, {"name", "value"});
    zoraru::SetField(itemsWithValue, 0, "value", Text("A"));
    zoraru::Array threeFields = zoraru::MakeStruct({1, 1}, {"a", "b", "c"});
    // Accepted and refused entries are mixed on purpose of order: the call succeeds, writes the
    // entries it can and lists the others in input order with a reason.
    zoraru::Array meta = Metadata()
                             .Add("Patient's Name", std::move(person))
                             .Add("Institution Name", Text("HOSPITAL"))
                             .Add("Slice Thickness", Row<double>({1, 0.25, 3}))
                             .Add("Acquisition Matrix", Row<double>({70000, -1, 2.9, std::nan("")}))
                             .Add("No Such Element", Text("x"))
                             .Add("Referenced Image Sequence", std::move(items2))
                             .Add("Referenced Study Sequence", std::move(itemsWithValue))
                             .Add("Referenced Series Sequence", std::move(threeFields))
                             .Add("Frame Increment Pointer", Row<uint16_t>({0x0018, 0x1063}))
                             .Add("Manufacturer", zoraru::MakeScalar(5))
                             .Add("Study Description", zoraru::Array())
                             .Add("Encapsulated Document", zoraru::MakeNumeric<uint8_t>({1, 2}, {1, 2}))
                             .Add("Icon Image Sequence", zoraru::MakeScalar(1))
                             .Build();
    const std::string path = dir.File("meta.dcm");
    zoraru::Array file = Text(path);
    zoraru::Result w = Raw("DicomWriteMex", 1, {image.get(), file.get(), meta.get()});
    ASSERT_TRUE(w.ok()) << w.error;
    const mxArray* list = w.outputs[0].get();
    std::vector<std::pair<std::string, std::string>> listed;
    for (std::size_t i = 0; i < zoraru::detail::Count(list); ++i)
        listed.push_back({zoraru::Text(StructField(list, int(i), "name")), zoraru::Text(StructField(list, int(i), "reason"))});
    // The dictionary miss is reported as bare text, while the other reasons carry the same
    // wrapping Msg gives to errors.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"No Such Element", "Not found in dictionary"},
        {"Referenced Study Sequence", Msg("Sequence items cannot hold values")},
        {"Referenced Series Sequence", Msg("Sequence value must have two fields")},
        {"Frame Increment Pointer", Msg("AT values are not written")},
        {"Manufacturer", Msg("Types Mismatch")},
        {"Encapsulated Document", Msg("Types Mismatch")},
        {"Icon Image Sequence", Msg("Internal Error: Dynamic cast faild")},
    };
    EXPECT_EQ(listed, want);

    // The two struct fields of a person name are joined with "^", and the three numbers of a
    // decimal string element with a backslash.
    EXPECT_EQ(FileElement(path, 0x0010, 0x0010), "Doe^John");
    EXPECT_EQ(FileElement(path, 0x0008, 0x0080), "HOSPITAL");
    EXPECT_EQ(FileElement(path, 0x0018, 0x0050), "1\\0.25\\3");
    // The matrix is binary, and FileElement would strip its trailing zero bytes, so it is read
    // directly. The reader has to stay alive while ds and matrix are in use, as both refer to its
    // data.
    gdcm::Reader reader;
    reader.SetFileName(path.c_str());
    ASSERT_TRUE(reader.Read());
    const gdcm::DataSet& ds = reader.GetFile().GetDataSet();
    const gdcm::ByteValue* matrix = ds.GetDataElement(gdcm::Tag(0x0018, 0x1310)).GetByteValue();
    ASSERT_NE(matrix, nullptr);
    // Four little endian 16-bit values: 70000 is cut to 65535 (FF FF), -1 becomes 0, 2.9 is
    // truncated to 2 and NaN becomes 0. Wrapping instead of cutting would turn 70000 into 4464.
    const unsigned char matrixBytes[8] = {0xFF, 0xFF, 0, 0, 2, 0, 0, 0};
    ASSERT_EQ(matrix->GetLength(), 8u);
    EXPECT_EQ(std::memcmp(matrix->GetPointer(), matrixBytes, 8), 0);
    EXPECT_TRUE(ds.FindDataElement(gdcm::Tag(0x0008, 0x1030))) << "an empty value is written empty";
    // A refused sequence leaves no element behind, not even an empty one.
    EXPECT_FALSE(ds.FindDataElement(gdcm::Tag(0x0008, 0x1110)));

    // Read back: the sequence has two empty items; the file reads as an image.
    zoraru::Result info = Raw("DicomInfoMex", 1, {file.get()});
    ASSERT_TRUE(info.ok()) << info.error;
    // Without this flag the test would pass when the sequence is missing, as the loop would then
    // compare nothing.
    bool found = false;
    for (std::size_t i = 0; i < zoraru::detail::Count(info.outputs[0].get()); ++i) {
        if (zoraru::Text(StructField(info.outputs[0].get(), int(i), "name")) != "Referenced Image Sequence") continue;
        found = true;
        EXPECT_EQ(zoraru::Dims(StructField(info.outputs[0].get(), int(i), "value")), (std::vector<unsigned>{2, 1}));
    }
    EXPECT_TRUE(found);
    zoraru::Result read = Call("DicomReadMex", 1, {file.get()});
    ASSERT_TRUE(read.ok()) << read.error;
}

TEST_F(DicomWriteTest, DicomInfoWrittenBackWithRenamedFields) {
    zoraru::Array image = zoraru::MakeNumeric<uint16_t>(Ramp<uint16_t>(6, 100), {2, 3});
    zoraru::Array meta = Metadata().Add("Patient's Name", Text("Roe^Jane")).Add("Patient ID", Text("42")).Build();
    const std::string first = dir.File("first.dcm"), second = dir.File("second.dcm");
    zoraru::Array firstFile = Text(first), secondFile = Text(second);
    ASSERT_TRUE(Call("DicomWriteMex", 0, {image.get(), firstFile.get(), meta.get()}).ok());
    zoraru::Result info = Raw("DicomInfoMex", 1, {firstFile.get()});
    ASSERT_TRUE(info.ok()) << info.error;
    const mxArray* s = info.outputs[0].get();
    const unsigned n = unsigned(zoraru::detail::Count(s));
    // Copies the reader's list into the field names the writer accepts. The values are duplicated
    // because info keeps ownership of the originals while the new struct needs arrays of its own.
    zoraru::Array renamed = zoraru::MakeStruct({n, 1}, {"Name", "Value"});
    for (unsigned i = 0; i < n; ++i) {
        zoraru::SetField(renamed, int(i), "Name", zoraru::Array(_mx2qv_DuplicateArray(StructField(s, int(i), "name"))));
        const mxArray* v = StructField(s, int(i), "value");
        // An element without a value keeps its entry with Value unset, so it is passed on as empty
        // and not dropped.
        if (v != nullptr) zoraru::SetField(renamed, int(i), "Value", zoraru::Array(_mx2qv_DuplicateArray(v)));
    }
    zoraru::Result w = Raw("DicomWriteMex", 1, {image.get(), secondFile.get(), renamed.get()});
    ASSERT_TRUE(w.ok()) << w.error;
    EXPECT_EQ(FileElement(second, 0x0010, 0x0010), "Roe^Jane");
    EXPECT_EQ(FileElement(second, 0x0010, 0x0020), "42");
    // The file meta entries are listed, not written into the data set.
    const mxArray* list = w.outputs[0].get();
    // Ensures the loop below has something to check. As each listed reason must be the file meta
    // one, the test also shows that no data set element from DicomInfoMex was refused.
    ASSERT_GT(zoraru::detail::Count(list), 0u);
    for (std::size_t i = 0; i < zoraru::detail::Count(list); ++i)
        EXPECT_EQ(zoraru::Text(StructField(list, int(i), "reason")), Msg("File meta elements are not written"))
            << zoraru::Text(StructField(list, int(i), "name"));
    zoraru::Result r = Call("DicomReadMex", 1, {secondFile.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // The entries written back include those read from an image file, so the pixels are compared
    // once more to show that they still decode to the same values.
    EXPECT_EQ(zoraru::Real<uint16_t>(r.outputs[0].get()), Ramp<uint16_t>(6, 100));
}

}  // namespace
