// Analyze75InfoMex and Analyze75ReadMex on header and image files the tests write.
#include <algorithm>

#include "ImageFiles/ImageFileTestSupport.h"

namespace {

// A 348-byte header built field by field, little- or big-endian.
struct AnalyzeHeaderBytes {
    // Starts as zeros, so a field that a test does not set reads as 0 or as an empty text.
    std::vector<unsigned char> b = std::vector<unsigned char>(348, 0);
    bool big = false;
    // Offset 0 holds the header's own size, written in the chosen byte order. The flag must be set
    // before this call because Put reads it.
    explicit AnalyzeHeaderBytes(bool bigEndian = false) : big(bigEndian) { I32(0, 348); }
    // Reversing for big-endian assumes a little-endian host: int16 1 is stored as 00 01. The
    // offset is not checked, so offset + sizeof(T) must stay within 348.
    template <class T>
    void Put(int offset, T value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if (big) std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&b[offset], bytes, sizeof(T));
    }
    void I32(int offset, int32_t v) { Put<int32_t>(offset, v); }
    void I16(int offset, int16_t v) { Put<int16_t>(offset, v); }
    // d[0] is the count of dimensions at offset 40 and the extents follow from 42. {2, 3, 2} puts
    // 2 at 40, 3 at 42 and 2 at 44. The count is written as given and need not match the extents.
    void Dims(const std::vector<int16_t>& d) {
        for (std::size_t i = 0; i < d.size(); ++i) I16(40 + 2 * int(i), d[i]);
    }
    // The type code and the bits per voxel are independent fields, so a test can pair them freely.
    void Type(int16_t code, int16_t bits) {
        I16(70, code);
        I16(72, bits);
    }
    // Copies exactly s.size() bytes, without a terminator and without regard to byte order.
    void Bytes(int offset, const std::string& s) { std::memcpy(&b[offset], s.data(), s.size()); }
};

class AnalyzeMexTest : public EntryPointTest {
protected:
    ImageTempDir dir;

    // base.hdr and base.img; returns the path without extension.
    std::string WritePair(const std::string& base, const AnalyzeHeaderBytes& h, const std::vector<unsigned char>& voxels) {
        const std::string path = dir.File(base);
        WriteFileBytes(path + ".hdr", h.b);
        WriteFileBytes(path + ".img", voxels);
        return path;
    }
    // Takes the arrays by value so that they stay alive while the call uses the pointers gathered
    // in p.
    zoraru::Result Info(std::vector<zoraru::Array> in) {
        std::vector<const mxArray*> p;
        for (const zoraru::Array& a : in) p.push_back(a.get());
        return zoraru::Call("Analyze75InfoMex", 1, p);  // a struct: counted at the end of the test
    }
    zoraru::Result Read(const mxArray* in) { return Call("Analyze75ReadMex", 1, {in}); }
    // Holds the text array until Read has returned, since Read passes on a bare pointer.
    zoraru::Result ReadName(const std::string& name) {
        zoraru::Array file = Text(name);
        return Read(file.get());
    }
};

// The pointer refers into the struct held by r, so r must outlive it. It is null for a field that
// was never given a value.
const mxArray* Field(const zoraru::Result& r, const char* name) {
    const mxArray* s = r.outputs[0].get();
    return _mx2qv_GetFieldByNumber(s, 0, zoraru::FieldNumber(s, name));
}

// Yields values whose memory is in file order: with big set, int16 1 becomes 256 on a
// little-endian host. Without it the values come back unchanged.
template <class T>
std::vector<T> Bytes(const std::vector<T>& values, bool big) {
    std::vector<T> out;
    for (T v : values) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        if (big) std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&v, bytes, sizeof(T));
        out.push_back(v);
    }
    return out;
}
// Takes the memory as it lies, so the byte order must already have been settled by Bytes.
template <class T>
std::vector<unsigned char> Raw(const std::vector<T>& values) {
    std::vector<unsigned char> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

TEST_F(AnalyzeMexTest, HeaderFields) {
    AnalyzeHeaderBytes h;
    // Four dimensions are counted, one of them zero. The zero is dropped, which is why 32 becomes
    // the Height and Dimensions is 64, 32, 5.
    h.Dims({4, 64, 0, 32, 5, 0, 0, 0});
    h.Type(128, 24);
    // Only the positive sizes are kept: 0, -2 and NaN all fall out, leaving 1.5 and 0.5.
    const float pix[8] = {0, 0, 1.5f, -2, 0.5f, std::nanf(""), 0, 0};
    for (int i = 0; i < 8; ++i) h.Put<float>(76 + 4 * i, pix[i]);
    // A byte above 127 must come through as the same character code.
    h.Bytes(14, "db\xE9");
    h.b[38] = 'r';
    // The explicit length keeps the zero inside the text. The expected Descriptor has it too, so
    // reading goes on past the first zero and only the trailing ones are cut.
    h.Bytes(148, std::string("ab\0c", 4));
    // All ten characters must come back in PatientID.
    h.Bytes(283, "0123456789");
    h.b[252] = 3;
    h.I32(340, 77);
    h.I32(344, -5);
    const std::string base = WritePair("scan", h, std::vector<unsigned char>(10, 0));
    zoraru::Result r = Info(Arrays(Text(base + ".hdr")));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(zoraru::Text(Field(r, "Filename")), base + ".hdr");
    // The field exists in the struct but holds no value.
    EXPECT_EQ(Field(r, "FileModDate"), nullptr);
    EXPECT_EQ(zoraru::Real<int32_t>(Field(r, "HdrFileSize")), (std::vector<int32_t>{348}));
    // This is the true size of the .img file. Ten bytes are far too few for the extents above, and
    // the info call does not object.
    EXPECT_EQ(zoraru::Real<int64_t>(Field(r, "ImgFileSize")), (std::vector<int64_t>{10}));
    EXPECT_EQ(zoraru::Text(Field(r, "Format")), "Analyze");
    EXPECT_EQ(zoraru::Text(Field(r, "FormatVersion")), "7.5");
    EXPECT_EQ(zoraru::Real<int16_t>(Field(r, "Width")), (std::vector<int16_t>{64}));
    EXPECT_EQ(zoraru::Real<int16_t>(Field(r, "Height")), (std::vector<int16_t>{32}));
    EXPECT_EQ(zoraru::Real<int16_t>(Field(r, "Dimensions")), (std::vector<int16_t>{64, 32, 5}));
    EXPECT_EQ(zoraru::Dims(Field(r, "Dimensions")), (std::vector<unsigned>{1, 3}));
    EXPECT_EQ(zoraru::Real<float>(Field(r, "PixelDimensions")), (std::vector<float>{1.5f, 0.5f}));
    EXPECT_EQ(zoraru::Real<int16_t>(Field(r, "BitDepth")), (std::vector<int16_t>{24}));
    EXPECT_EQ(zoraru::Text(Field(r, "ColorType")), "truecolor");
    EXPECT_EQ(zoraru::Text(Field(r, "ImgDataType")), "DT_RGB");
    EXPECT_EQ(zoraru::Text(Field(r, "ByteOrder")), "ieee-le");
    EXPECT_EQ(zoraru::Real<int32_t>(Field(r, "Regular")), (std::vector<int32_t>{1}));
    EXPECT_EQ(zoraru::Text(Field(r, "Orientation")), "Transverse flipped");
    EXPECT_EQ(zoraru::Text(Field(r, "PatientID")), "0123456789");
    EXPECT_EQ(zoraru::Text(Field(r, "Descriptor")), std::string("ab\0c", 4));
    EXPECT_EQ(zoraru::Text(Field(r, "DatabaseName")), "db\xE9");
    // A text field of zeros alone becomes a 0 x 0 array.
    EXPECT_EQ(zoraru::Dims(Field(r, "AuxFile")), (std::vector<unsigned>{0, 0}));
    EXPECT_EQ(zoraru::Real<int32_t>(Field(r, "SMax")), (std::vector<int32_t>{77}));
    EXPECT_EQ(zoraru::Real<int32_t>(Field(r, "SMin")), (std::vector<int32_t>{-5}));
    EXPECT_EQ(zoraru::Real<float>(Field(r, "VoxelOffset")), (std::vector<float>{0}));
}

TEST_F(AnalyzeMexTest, ByteOrders) {
    AnalyzeHeaderBytes h(true);
    h.Dims({2, 3, 2, 0, 0, 0, 0, 0});
    h.Type(4, 16);
    // The voxels are swapped as well, because one byte order applies to both files of the pair.
    const std::string base = WritePair("be", h, Raw(Bytes<int16_t>({1, -2, 300, 4, 5, 6}, true)));
    const std::string hdr = base + ".hdr";
    {
        zoraru::Result r = Info(Arrays(Text(hdr)));
        ASSERT_TRUE(r.ok()) << r.error;
        // With no order given, the order is found from the header and nothing is reported.
        EXPECT_TRUE(r.warnings.empty());
        EXPECT_EQ(zoraru::Text(Field(r, "ByteOrder")), "ieee-be");
        EXPECT_EQ(zoraru::Real<int16_t>(Field(r, "Dimensions")), (std::vector<int16_t>{3, 2}));
    }
    const std::string warning = "Wrong byte order argument. Using 'ieee-be' Instead.";
    // The three forms are the option after the file name, the option before it, and two empty
    // arrays in its place. Each one leads to a single warning, and the header is still read in its
    // real order.
    for (int order = 0; order < 3; ++order) {
        zoraru::Result r = order == 0   ? Info(Arrays(Text(hdr), Text("ByteOrder"), Text("IEEE-LE")))
                           : order == 1 ? Info(Arrays(Text("byteorder"), Text("ieee-le"), Text(hdr)))
                                        : Info(Arrays(Text(hdr), zoraru::MakeNumeric<double>({}, {0, 0}),
                                                      zoraru::MakeNumeric<double>({}, {0, 0})));
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(r.warnings.size(), 1u);
        EXPECT_EQ(r.warnings[0], warning);
        EXPECT_EQ(zoraru::Text(Field(r, "ByteOrder")), "ieee-be");
    }
    zoraru::Result bad = Info(Arrays(Text(hdr), Text("ByteOrder"), Text("be")));
    // A value that is no known order is an error, unlike a known order that does not fit the file.
    EXPECT_NE(bad.error.find("Para2Fun"), std::string::npos) << bad.error;
    // The voxels of a big-endian data set come back in host order, by name and by struct.
    zoraru::Result v = ReadName(hdr);
    ASSERT_TRUE(v.ok()) << v.error;
    EXPECT_EQ(DimsOf(v.outputs[0]), (std::vector<unsigned>{2, 3}));
    // The file holds the rows 1 -2 300 and 4 5 6 with x running fastest. The output is
    // column-major, so it goes down the columns: 1 4, -2 5, 300 6.
    EXPECT_EQ(zoraru::Real<int16_t>(v.outputs[0].get()), (std::vector<int16_t>{1, 4, -2, 5, 300, 6}));
}

TEST_F(AnalyzeMexTest, InfoRefusalsAndWarnings) {
    AnalyzeHeaderBytes h;
    h.Dims({1, 7, 0, 0, 0, 0, 0, 0});
    h.Type(2, 8);
    const std::string lone = dir.File("lone.hdr");
    WriteFileBytes(lone, h.b);
    // A header without its image file is enough for the info call; the missing file costs a
    // warning and the ImgFileSize value.
    zoraru::Result r = Info(Arrays(Text(lone)));
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], "Could not find 'img' file(" + dir.File("lone.img") + "). 'ImgFileSize' field will be empty");
    EXPECT_EQ(Field(r, "ImgFileSize"), nullptr);
    EXPECT_EQ(zoraru::Real<int16_t>(Field(r, "Width")), (std::vector<int16_t>{7}));
    // With a single extent there is no height, and the empty array still has class int16.
    EXPECT_EQ(_mx2qv_GetClassID(Field(r, "Height")), zoraru::kInt16Class);
    EXPECT_EQ(zoraru::Dims(Field(r, "Height")), (std::vector<unsigned>{0, 0}));

    AnalyzeHeaderBytes wrong;
    // The file is full length but states a size of 347, so it fails the check of the size field
    // and not the read.
    wrong.I32(0, 347);
    const std::string small = dir.File("small.hdr"), two = dir.File("two.hdr"), cut = dir.File("cut.hdr");
    WriteFileBytes(small, wrong.b);
    WriteFileBytes(two, {1, 2});
    // One byte short with a correct size field: the stated size does not help when the bytes are
    // not there.
    WriteFileBytes(cut, std::vector<unsigned char>(h.b.begin(), h.b.begin() + 347));
    struct Case {
        std::vector<zoraru::Array> in;
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({Arrays(Text(dir.File("none.hdr"))), "Could not read file: " + dir.File("none.hdr") + "\n"});
    // A folder gives the same message as a file that does not exist.
    cases.push_back({Arrays(Text(dir.path)), "Could not read file: " + dir.path + "\n"});
    cases.push_back({Arrays(Text(small)), "Failed to verify header file. Make sure your file is a Analyze 7.5 header"});
    cases.push_back({Arrays(Text(two)), "Error while reading file"});
    cases.push_back({Arrays(Text(cut)), "Error while reading file"});
    cases.push_back({Arrays(Text(lone), Text("ByteOrder")), "Property \"ByteOrder\" must be followed by a value."});
    for (Case& c : cases) {
        // Moving the inputs out uses up the case, so each one can run just once.
        zoraru::Result e = Info(std::move(c.in));
        EXPECT_EQ(e.error, Msg(c.message));
        // A failed call must not hand back a half-filled struct.
        EXPECT_TRUE(e.outputs.empty() || !e.outputs[0]);
    }
    // The second argument must be an option name, so a plain number is stopped by the input check,
    // which names its position.
    zoraru::Result extra = Info(Arrays(Text(lone), Row<double>({1})));
    EXPECT_NE(extra.error.find("Error while checking input argument #2"), std::string::npos) << extra.error;
    zoraru::Array file = Text(lone);
    EXPECT_EQ(zoraru::Call("Analyze75InfoMex", 0, {file.get()}).error,
              Msg("Analyze75Info: number of output arguments must be at least 1."));
}

// Builds by hand the kind of struct the info call returns. All twenty fields exist, but just the
// four set below get a value, so a successful read shows that the others may stay unset.
zoraru::Array HeaderStruct(const std::string& name, std::vector<double> dims, const std::string& type,
                           const std::string& order = "ieee-le") {
    static const std::vector<std::string> fields = {
        "Filename", "FileModDate", "HdrFileSize", "ImgFileSize", "Format", "FormatVersion", "Width", "Height",
        "BitDepth", "ColorType", "ByteOrder", "HdrDataType", "DatabaseName", "Extents", "SessionError", "Regular",
        "Dimensions", "VoxelUnits", "CalibrationUnits", "ImgDataType"};
    zoraru::Array s = zoraru::MakeStruct({1, 1}, fields);
    zoraru::SetField(s, 0, "Filename", Text(name));
    zoraru::SetField(s, 0, "Dimensions", Row<double>(dims));
    zoraru::SetField(s, 0, "ImgDataType", Text(type));
    zoraru::SetField(s, 0, "ByteOrder", Text(order));
    return s;
}

TEST_F(AnalyzeMexTest, VolumesOfEveryType) {
    // 2-D uint8 [1 2 3; 4 5 6] by .img, .hdr and the header struct.
    AnalyzeHeaderBytes h;
    // The two trailing extents of 1 do not show in the result, which is 2 x 3.
    h.Dims({4, 3, 2, 1, 1, 0, 0, 0});
    h.Type(2, 8);
    // Six voxels are described and a seventh byte follows; the surplus is ignored.
    const std::string base = WritePair("u8", h, {1, 2, 3, 4, 5, 6, 99});
    // Either file of the pair may be named, and the other one is found from it.
    for (const std::string& name : {base + ".img", base + ".hdr"}) {
        zoraru::Result r = ReadName(name);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 3}));
        EXPECT_EQ(zoraru::Real<uint8_t>(r.outputs[0].get()), (std::vector<uint8_t>{1, 4, 2, 5, 3, 6}));
    }
    zoraru::Result info = Info(Arrays(Text(base + ".hdr")));
    ASSERT_TRUE(info.ok()) << info.error;
    // The info struct is passed on untouched, so the output of one function must be valid input
    // for the other.
    zoraru::Result s = Read(info.outputs[0].get());
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(zoraru::Real<uint8_t>(s.outputs[0].get()), (std::vector<uint8_t>{1, 4, 2, 5, 3, 6}));

    // A header with two extents only: its own struct lists two Dimensions and reads the
    // same picture; a single extent reads as a row.
    AnalyzeHeaderBytes two;
    two.Dims({2, 3, 2, 0, 0, 0, 0, 0});
    two.Type(2, 8);
    const std::string flat = WritePair("u8flat", two, {1, 2, 3, 4, 5, 6});
    zoraru::Result flatInfo = Info(Arrays(Text(flat + ".hdr")));
    ASSERT_TRUE(flatInfo.ok()) << flatInfo.error;
    zoraru::Result fromInfo = Read(flatInfo.outputs[0].get());
    ASSERT_TRUE(fromInfo.ok()) << fromInfo.error;
    EXPECT_EQ(DimsOf(fromInfo.outputs[0]), (std::vector<unsigned>{2, 3}));
    EXPECT_EQ(zoraru::Real<uint8_t>(fromInfo.outputs[0].get()), (std::vector<uint8_t>{1, 4, 2, 5, 3, 6}));
    zoraru::Array single = HeaderStruct(flat + ".img", {6}, "DT_UNSIGNED_CHAR");
    zoraru::Result asRow = Read(single.get());
    ASSERT_TRUE(asRow.ok()) << asRow.error;
    EXPECT_EQ(DimsOf(asRow.outputs[0]), (std::vector<unsigned>{1, 6}));
    // As a row the voxels keep their file order, with nothing to transpose.
    EXPECT_EQ(zoraru::Real<uint8_t>(asRow.outputs[0].get()), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

    // A volume 3 x 2 x 2 of each other type: page k is slice k transposed.
    auto check = [&](int16_t code, auto sample, const char* name) {
        using T = decltype(sample);
        std::vector<T> voxels(12);
        // Values run from -7 to 26 in steps of 3: all distinct, so a misplaced voxel shows, and
        // partly negative, so a lost sign shows.
        for (int i = 0; i < 12; ++i) voxels[i] = T(i * 3 - 7);
        for (bool big : {false, true}) {
            AnalyzeHeaderBytes v(big);
            v.Dims({3, 3, 2, 2, 0, 0, 0, 0});
            v.Type(code, int16_t(8 * sizeof(T)));
            // The type name and the letter b or l keep the pairs apart within one folder.
            const std::string path = WritePair(std::string(name) + (big ? "b" : "l"), v, Raw(Bytes<T>(voxels, big)));
            zoraru::Result r = ReadName(path + ".hdr");
            ASSERT_TRUE(r.ok()) << name << r.error;
            EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 3, 2})) << name;
            std::vector<T> expected;
            // Pushes in output order, y fastest, and looks up the file order, where x is fastest
            // with 3 per row and 6 per slice. The first page takes file positions 0, 3, 1, 4, 2,
            // 5.
            for (int k = 0; k < 2; ++k)
                for (int x = 0; x < 3; ++x)
                    for (int y = 0; y < 2; ++y) expected.push_back(voxels[k * 6 + y * 3 + x]);
            EXPECT_EQ(zoraru::Real<T>(r.outputs[0].get()), expected) << name << big;
        }
    };
    // The second argument only carries the type; its value is never used.
    check(4, int16_t(0), "i16");
    check(8, int32_t(0), "i32");
    check(16, float(0), "f32");
    check(64, double(0), "f64");
    // DT_BINARY: one byte a voxel.
    AnalyzeHeaderBytes b;
    b.Dims({2, 2, 1, 0, 0, 0, 0, 0});
    b.Type(1, 1);
    zoraru::Result bin = ReadName(WritePair("bin", b, {0, 255}) + ".img");
    ASSERT_TRUE(bin.ok()) << bin.error;
    // The bytes come back as stored, so 255 is not turned into 1.
    EXPECT_EQ(zoraru::Real<uint8_t>(bin.outputs[0].get()), (std::vector<uint8_t>{0, 255}));
    // One positive extent reads as a row.
    AnalyzeHeaderBytes row;
    // The count says 1 and the first extent is 0, yet the 5 in second place is found. Extents are
    // thus picked by being positive, not by their position or the count.
    row.Dims({1, 0, 5, 0, 0, 0, 0, 0});
    row.Type(2, 8);
    zoraru::Result one = ReadName(WritePair("row", row, {1, 2, 3, 4, 5}) + ".hdr");
    ASSERT_TRUE(one.ok()) << one.error;
    EXPECT_EQ(DimsOf(one.outputs[0]), (std::vector<unsigned>{1, 5}));
    // "scanimg" names the pair scanhdr / scanimg.
    const std::string plain = dir.File("scan");
    // No dot is needed before the ending: the last three characters alone are swapped between hdr
    // and img.
    WriteFileBytes(plain + "hdr", h.b);
    WriteFileBytes(plain + "img", {1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(ReadName(plain + "img").ok());
}

TEST_F(AnalyzeMexTest, ReadRefusals) {
    AnalyzeHeaderBytes h;
    h.Dims({4, 3, 2, 1, 1, 0, 0, 0});
    h.Type(2, 8);
    const std::string base = WritePair("r", h, {1, 2, 3, 4, 5});  // one voxel short
    AnalyzeHeaderBytes huge;
    // 32767 cubed doubles come to about 2.8e14 bytes, while the file has 3. The reader must answer
    // this with its ordinary read error.
    huge.Dims({3, 32767, 32767, 32767, 0, 0, 0, 0});
    huge.Type(64, 64);
    const std::string big = WritePair("huge", huge, {1, 2, 3});
    AnalyzeHeaderBytes none;
    // Zero and negative extents are skipped when a header is read, and here no positive one is
    // left.
    none.Dims({3, 0, -4, 0, 0, 0, 0, 0});
    none.Type(2, 8);
    const std::string empty = WritePair("none", none, {1});
    const std::string good = WritePair("good", h, {1, 2, 3, 4, 5, 6});
    WriteFileBytes(dir.File("lonely.hdr"), h.b);
    struct Case {
        std::string name;
        std::string message;
    };
    // The ending is matched in lower case, so SCAN.IMG is refused, and a name needs more than the
    // bare three letters. For missing.img the message names missing.hdr, which shows that the
    // header is opened first.
    std::vector<Case> cases = {
        {base + ".img", "Error while reading file"},
        {big + ".hdr", "Error while reading file"},
        {empty + ".hdr", "Image dimensions must be positive"},
        {dir.File("SCAN.IMG"), "File's extension must be 'img' or 'hdr'"},
        {"img", "File's extension must be 'img' or 'hdr'"},
        {"ab", "File's extension must be 'img' or 'hdr'"},
        {dir.File("missing.img"), "Could not read file: " + dir.File("missing.hdr") + "\n"},
        {dir.File("lonely.hdr"), "Could not find 'img' file(" + dir.File("lonely.img") + ")."},
    };
    // One voxel is described and eight bytes are supplied, so a short file cannot be the cause of
    // the refusal. Code 128 is refused here although the info call describes it as DT_RGB.
    for (int16_t code : {0, 32, 128, 255}) {
        AnalyzeHeaderBytes t;
        t.Dims({2, 1, 1, 0, 0, 0, 0, 0});
        t.Type(code, 8);
        cases.push_back({WritePair("t" + std::to_string(code), t, {1, 2, 3, 4, 5, 6, 7, 8}) + ".hdr",
                         "Unsupported data type"});
    }
    for (const Case& c : cases) EXPECT_EQ(ReadName(c.name).error, Msg(c.message)) << c.name;

    // The struct form: names in any case, one extent or more, all positive.
    {
        // The data type name is accepted in lower case.
        zoraru::Array s = HeaderStruct(good + ".img", {3, 2, 1, 1}, "dt_unsigned_char");
        zoraru::Result r = Read(s.get());
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(zoraru::Real<uint8_t>(r.outputs[0].get()), (std::vector<uint8_t>{1, 4, 2, 5, 3, 6}));
    }
    // The lambda fills the vector with emplace_back, because a braced list of pairs would have to
    // copy the arrays out of it.
    const std::vector<std::pair<zoraru::Array, std::string>> structs = [&] {
        std::vector<std::pair<zoraru::Array, std::string>> v;
        v.emplace_back(HeaderStruct(good + ".img", {}, "DT_UNSIGNED_CHAR"), "Image dimensions must be positive");
        // A struct is stricter than a header: one extent that is not positive refuses the whole
        // set, where a header would just skip it.
        v.emplace_back(HeaderStruct(good + ".img", {3, -2, 1, 1}, "DT_UNSIGNED_CHAR"), "Image dimensions must be positive");
        v.emplace_back(HeaderStruct(good + ".img", {3, 0, 1, 1}, "DT_UNSIGNED_CHAR"), "Image dimensions must be positive");
        v.emplace_back(HeaderStruct(good + ".img", {3, 2, 1, 1}, "DT_COMPLEX"), "Unsupported data type");
        // The Dimensions of the struct ask for 12 voxels and the file has 6. The header beside the
        // image describes 6, so the read error shows that the struct's numbers are the ones used.
        v.emplace_back(HeaderStruct(good + ".img", {3, 2, 1, 2}, "DT_UNSIGNED_CHAR"), "Error while reading file");
        return v;
    }();
    for (const auto& [s, message] : structs) EXPECT_EQ(Read(s.get()).error, Msg(message)) << message;
    zoraru::Array unknown = HeaderStruct(good + ".img", {3, 2, 1, 1}, "DT_NOTHING");
    // A type name outside the known list is reported with its value, while DT_COMPLEX is known and
    // merely unsupported.
    EXPECT_NE(Read(unknown.get()).error.find("Instead it have value:'DT_NOTHING'"), std::string::npos);
    zoraru::Array number = Row<double>({1});
    // The argument must be a file name or an info struct, and a number is neither, so the input
    // check stops it.
    EXPECT_NE(Read(number.get()).error.find("Error while checking input argument #1, \"FileName//Info\""),
              std::string::npos);
    // Every file was closed: the folder can be emptied at once.
    EXPECT_EQ(std::remove((good + ".img").c_str()), 0);
}

}  // namespace
