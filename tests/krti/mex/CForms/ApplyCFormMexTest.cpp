// ApplyCFormMex ("ApplyCFrom") through the embedded host: shapes and classes, the
// analytic, matrix/tone-curve, black-point, absolute and sequence forms against the
// colour formulas, the gray tone-curve forms, the reader's messages and threads.
#include <functional>

#include "CFormTestSupport.h"

namespace {

using namespace cform_test;
using zoraru::Array;

// The helpers form a chain: Make builds a cform by name, Apply runs it on an input, and Values or
// Error judge the outcome. A failed call is recorded with EXPECT and yields an empty array or
// vector, so the test runs on and later checks can fail as a consequence. Read the first failure
// first.
class ApplyCForm : public EntryPointTest {
protected:
    // The name array stays a local variable because the call receives only its raw pointer. The
    // moved-out result is owned by the caller.
    Array Make(const std::string& name) {
        Array n = Text(name);
        zoraru::Result r = CallCounted("MakeCFormMex", 1, {n.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? std::move(r.outputs[0]) : Array();
    }
    zoraru::Result Apply(const Array& input, const Array& cform) {
        return Call("ApplyCFormMex", 1, {input.get(), cform.get()});
    }
    // T has to be the element type expected in the output, since the data is read back as T. The
    // dims comparison is exact, and the values come back flat in column-major order, one channel
    // after another. After a failed call the empty vector makes the size check in ExpectNear fail
    // too.
    template <class T>
    std::vector<T> Values(const Array& input, const Array& cform, const std::vector<unsigned>& dims) {
        zoraru::Result r = Apply(input, cform);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        return zoraru::Real<T>(r.outputs[0].get());
    }
    std::string Error(const Array& input, const Array& cform) { return ErrorOf("ApplyCFormMex", 1, {input.get(), cform.get()}); }
    // ASSERT_TRUE leaves only this helper when it fails, not the test that called it. The test
    // would then go on with the thread count it had before.
    void SetThreads(int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    }
};

// The sizes are asserted before the loop because want is indexed with got's range. The assertion
// returns from this helper only, so the calling test continues with its next check. A tolerance of
// 0 demands equal values.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tol, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " element " << i;
}

// N x 3 colour map of the given colours, and the expected N x 3 result of a per-colour
// formula, in ZORARU order.
std::vector<double> Expected(const std::vector<std::array<double, 3>>& colours,
                             const std::function<std::array<double, 3>(const std::array<double, 3>&)>& f) {
    // Component k of colour i lands at k * n + i, which is column-major order for an n x 3 matrix.
    // With n = 4, the second component of colour 1 goes to index 1 * 4 + 1 = 5.
    const std::size_t n = colours.size();
    std::vector<double> v(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::array<double, 3> r = f(colours[i]);
        for (int k = 0; k < 3; ++k) v[k * n + i] = r[k];
    }
    return v;
}
Array MapOf(const std::vector<std::array<double, 3>>& colours) {
    std::vector<std::vector<double>> rows;
    for (const auto& c : colours) rows.push_back({c[0], c[1], c[2]});
    return Map<double>(rows);
}

// The third colour has ratios to the white below 0.008856, so it takes the linear segment of the
// Lab formula, while the others take the cube root. The second is the D50 white. No colour is all
// zero, which keeps the chromaticity divisions defined.
const std::vector<std::array<double, 3>> kXYZ = {{0.2, 0.3, 0.4}, {0.9642, 1.0, 0.8249}, {0.001, 0.002, 0.003},
                                                 {0.5, 0.25, 0.05}};

TEST_F(ApplyCForm, AnalyticFormsAgainstFormulas) {
    const unsigned n = static_cast<unsigned>(kXYZ.size());
    Array xyz = MapOf(kXYZ);
    ExpectNear(Values<double>(xyz, Make("xyz2lab"), {n, 3}),
               Expected(kXYZ, [](const std::array<double, 3>& c) { return XYZToLab(c, kD50); }), 1e-3, "xyz2lab");
    // Both chromaticity pairs share the denominator and differ only in the factor of the second
    // coordinate, 6 or 9. For {0.2, 0.3, 0.4} the denominator is 0.2 + 4.5 + 1.2 = 5.9, so u is
    // 0.1356 and the second value is 0.3051 with 6 or 0.4576 with 9. Y passes through as the third
    // component.
    auto uv = [](const std::array<double, 3>& c, double kv) {
        const double d = c[0] + 15 * c[1] + 3 * c[2];
        return std::array<double, 3>{4 * c[0] / d, kv * c[1] / d, c[1]};
    };
    ExpectNear(Values<double>(xyz, Make("xyz2uvl"), {n, 3}), Expected(kXYZ, [&](auto& c) { return uv(c, 6); }), 1e-9,
               "xyz2uvl");
    ExpectNear(Values<double>(xyz, Make("xyz2upvpl"), {n, 3}), Expected(kXYZ, [&](auto& c) { return uv(c, 9); }),
               1e-9, "xyz2upvpl");
    // For {0.2, 0.3, 0.4} the sum is 0.9, which gives x = 0.2222 and y = 0.3333. Y itself is kept,
    // because x and y alone don't hold the luminance needed to go back.
    ExpectNear(Values<double>(xyz, Make("xyz2xyl"), {n, 3}), Expected(kXYZ, [](auto& c) {
                   const double s = c[0] + c[1] + c[2];
                   return std::array<double, 3>{c[0] / s, c[1] / s, c[1]};
               }),
               1e-12, "xyz2xyl");
    // The inverse forms bring each forward result back.
    for (const char* pair : {"uvl", "upvpl", "xyl", "lab"}) {
        // The two names are glued from the pair, for example xyz2uvl and uvl2xyz, so an entry in
        // the list needs both forms to exist.
        const std::string fwd = std::string("xyz2") + pair, inv = std::string(pair) + "2xyz";
        // The forward result is the input of the inverse form, so this step checks that the two
        // agree with each other. The errors of both directions have to fit into the 1e-6.
        Array there = Array(zoraru::MakeNumeric<double>(Values<double>(xyz, Make(fwd), {n, 3}), {n, 3}));
        ExpectNear(Values<double>(there, Make(inv), {n, 3}), Expected(kXYZ, [](auto& c) { return c; }), 1e-6, inv);
    }
    // Lab and LCh.
    const std::vector<std::array<double, 3>> lab = {{50, 20, -30}, {75, -10, 0}, {20, 0, 5}};
    Array labMap = MapOf(lab);
    const std::vector<double> lch = Values<double>(labMap, Make("lab2lch"), {3, 3});
    ExpectNear(lch, Expected(lab, [](auto& c) {
                   // atan2 returns angles from -180 to 180 degrees, while the hue is expected from
                   // 0 up to 360. The colour {50, 20, -30} gives -56.31, which becomes 303.69,
                   // with chroma 36.06.
                   double h = std::atan2(c[2], c[1]) * 180 / 3.14159265358979323846;
                   if (h < 0) h += 360;
                   return std::array<double, 3>{c[0], std::hypot(c[1], c[2]), h};
               }),
               1e-6, "lab2lch");
    // The input is the computed LCh, not the formula's, so this is a round trip back to the
    // original Lab rows.
    Array lchMap(zoraru::MakeNumeric<double>(lch, {3, 3}));
    ExpectNear(Values<double>(lchMap, Make("lch2lab"), {3, 3}), Expected(lab, [](auto& c) { return c; }), 1e-6,
               "lch2lab");
}

TEST_F(ApplyCForm, SrgbFormsAgainstTheStandard) {
    // Double samples at the 8-bit levels: within 0.03 of the IEC decoding, the built-in
    // colorants and Lab on D50 (the curve is a 1024-entry 16-bit table).
    std::vector<std::array<double, 3>> rgb;
    // The step of 15 gives 18 rows, from 0 to 255 inclusive. Red rises while green falls, and the
    // modulo scatters blue: i = 45 gives 315 % 256 = 59. The three channels therefore differ
    // within a row, so a swapped channel would show.
    for (int i = 0; i < 256; i += 15) rgb.push_back({i / 255.0, (255 - i) / 255.0, ((i * 7) % 256) / 255.0});
    const unsigned n = static_cast<unsigned>(rgb.size());
    Array map = MapOf(rgb);
    ExpectNear(Values<double>(map, Make("srgb2lab"), {n, 3}),
               Expected(rgb, [](auto& c) { return XYZToLab(SrgbToXYZ(c[0], c[1], c[2]), kD50); }), 0.03, "srgb2lab");
    const std::vector<double> xyz = Values<double>(map, Make("srgb2xyz"), {n, 3});
    ExpectNear(xyz, Expected(rgb, [](auto& c) { return SrgbToXYZ(c[0], c[1], c[2]); }), 3e-4, "srgb2xyz");
    // The measured XYZ is fed back rather than the formula's, so the tolerance has to cover the
    // error of both conversions. 2e-3 is about half of one 8-bit level, 1 / 255 = 0.0039.
    Array xyzMap(zoraru::MakeNumeric<double>(xyz, {n, 3}));
    ExpectNear(Values<double>(xyzMap, Make("xyz2srgb"), {n, 3}), Expected(rgb, [](auto& c) { return c; }), 2e-3,
               "xyz2srgb");
    // 8-bit images: srgb2xyz gives uint16 XYZ (1.0 is 32768), srgb2lab 8-bit Lab.
    std::vector<std::uint8_t> pixels;
    // The outer loop runs over the channels because an image is stored plane by plane. The planes
    // are 0 60 120 180, then 70 130 190 250, then 140 200 4 64, so pixel i has its samples at i, 4
    // + i and 8 + i.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i) pixels.push_back(static_cast<std::uint8_t>((k * 70 + i * 60) % 256));
    Array image = zoraru::MakeNumeric<std::uint8_t>(pixels, {2, 2, 3});
    const std::vector<std::uint16_t> x16 = Values<std::uint16_t>(image, Make("srgb2xyz"), {2, 2, 3});
    const std::vector<std::uint8_t> lab8 = Values<std::uint8_t>(image, Make("srgb2lab"), {2, 2, 3});
    // These sizes are asserted because the loop below indexes both vectors up to element 11, and
    // Values returns an empty vector when the call fails.
    ASSERT_EQ(x16.size(), 12u);
    ASSERT_EQ(lab8.size(), 12u);
    for (int i = 0; i < 4; ++i) {
        const std::array<double, 3> want = SrgbToXYZ(pixels[i] / 255.0, pixels[4 + i] / 255.0, pixels[8 + i] / 255.0);
        const std::array<double, 3> lab = XYZToLab(want, kD50);
        // The allowance of 12 codes is 12 / 32768, about 3.7e-4 in XYZ, close to the 3e-4 used for
        // the double samples.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(x16[4 * k + i], 32768 * want[k], 12) << i << "," << k;
        // 8-bit Lab stretches L from 0..100 to 0..255 and shifts a and b by 128, so a neutral
        // colour has 128 in both. The allowance is one code.
        EXPECT_NEAR(lab8[i], lab[0] * 2.55, 1.0) << i;
        EXPECT_NEAR(lab8[4 + i], lab[1] + 128, 1.0) << i;
        EXPECT_NEAR(lab8[8 + i], lab[2] + 128, 1.0) << i;
    }
}

TEST_F(ApplyCForm, ShapesAndClasses) {
    // The same two cforms serve the whole test, so the differences in outcome below come from the
    // shape and class of the input and not from the form.
    Array xyz2lab = Make("xyz2lab"), srgb2xyz = Make("srgb2xyz");
    Array map5 = Map<double>({{.1, .2, .3}, {.2, .3, .4}, {.3, .4, .5}, {.4, .5, .6}, {.5, .6, .7}});
    EXPECT_EQ(Values<double>(map5, xyz2lab, {5, 3}).size(), 15u);
    // A uint8 array is accepted as an M x N x 3 image further down, but two dimensions make it a
    // colour map, and a map has to be double.
    Array map8 = Map<std::uint8_t>({{1, 2, 3}});
    EXPECT_EQ(Error(map8, xyz2lab), Msg("Colormap must be of type double"));
    Array image8 = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(48, 100), {4, 4, 3});
    zoraru::Result r = Apply(image8, srgb2xyz);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), 11);  // uint16
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{4, 4, 3}));
    // The class of the result depends on the form as well as the input: the same uint8 image gives
    // uint16 when the output space is XYZ and uint8 when it is Lab.
    zoraru::Result q = Apply(image8, xyz2lab);
    ASSERT_TRUE(q.ok()) << q.error;
    EXPECT_EQ(_mx2qv_GetClassID(q.outputs[0].get()), 9);  // uint8
    // Two planes are refused as a shape, before the channels of the form matter. The four-column
    // map below has a legal shape and fails only because this form takes three channels.
    Array two = zoraru::MakeNumeric<double>(std::vector<double>(32, 0.5), {4, 4, 2});
    EXPECT_EQ(Error(two, xyz2lab), Msg("Illegal dimension value"));
    Array four = zoraru::MakeNumeric<double>(std::vector<double>(96, 0.5), {4, 4, 3, 2});
    // Only a fragment of this message is compared, the quoted argument name, so the rest of its
    // wording is free to change.
    EXPECT_NE(Error(four, xyz2lab).find("\"Image\""), std::string::npos);
    Array logical = zoraru::MakeLogical({true, false, true}, {1, 1, 3});
    EXPECT_NE(Error(logical, xyz2lab).find("\"Image\""), std::string::npos);  // numeric classes only
    Array map4 = Map<double>({{.1, .2, .3, .4}});
    EXPECT_EQ(Error(map4, xyz2lab), Msg("Unsupported channel type"));
    // A single column counts as one-channel data, which a three-channel form refuses. The gray
    // tone-curve forms accept the same shape.
    Array column = Column<double>({0.1, 0.2});
    EXPECT_EQ(Error(column, xyz2lab), Msg("Unsupported channel type"));
    // An input without elements isn't refused for being empty. 0 x 0 fails because it has no three
    // or four columns, while the 0 x 3 map and the 4 x 0 x 3 image below are accepted.
    Array flat = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_EQ(Error(flat, xyz2lab),
              Msg("First input can be a color map (size is N x 3,4) or color image (size is N x M x 3,4)"));
    // Empty inputs: the empty result of the output class and shape.
    Array none = zoraru::MakeNumeric<double>({}, {0, 3});
    EXPECT_EQ(Values<double>(none, xyz2lab, {0, 3}).size(), 0u);
    Array noPixels = zoraru::MakeNumeric<std::uint8_t>({}, {4, 0, 3});
    zoraru::Result e = Apply(noPixels, srgb2xyz);
    ASSERT_TRUE(e.ok()) << e.error;
    EXPECT_EQ(_mx2qv_GetClassID(e.outputs[0].get()), 11);
    EXPECT_EQ(DimsOf(e.outputs[0]), (std::vector<unsigned>{4, 0, 3}));
    // Counts: a third to fifth input is ignored; no output is refused.
    Array extra = Text("anything");
    zoraru::Result five = Call("ApplyCFormMex", 1, {map5.get(), xyz2lab.get(), extra.get(), extra.get(), extra.get()});
    EXPECT_TRUE(five.ok()) << five.error;
    EXPECT_EQ(ErrorOf("ApplyCFormMex", 0, {map5.get(), xyz2lab.get()}),
              Msg("ApplyCFrom: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("ApplyCFormMex", 1, {map5.get()}), Msg("ApplyCFrom: number of input arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("ApplyCFormMex", 1, {map5.get(), xyz2lab.get(), extra.get(), extra.get(), extra.get(), extra.get()}),
              Msg("ApplyCFrom: number of input arguments must be at most 4."));
}

TEST_F(ApplyCForm, EncodingWordsAndStructChecks) {
    // The struct spells its field in lower case, and the reader messages test uses WhitePoint. The
    // reader finds both, and the loop below likewise mixes the case of the form name and the
    // encoding word.
    Array wp = Struct({{"whitepoint", Row3(kD50[0], kD50[1], kD50[2]).get()}});
    Array map = Map<double>({{0.2, 0.3, 0.4}});
    const std::vector<double> want = Expected({{0.2, 0.3, 0.4}}, [](auto& c) { return XYZToLab(c, kD50); });
    // The map is double throughout and so is the expected result, whichever encoding word the
    // cform holds. The words are only checked for being known here; they don't change the class or
    // the values.
    for (const char* enc : {"double", "Double", "UINT8", "single"})
        ExpectNear(Values<double>(map, CForm("XYZ2Lab", "XYZ", "Lab", enc, wp), {1, 3}), want, 1e-3, enc);
    const std::string encodings = "uint8, uint16, single, double, \n";
    // The message repeats the rejected word in quotes after the full list of accepted ones, with a
    // separator after the last word too, so the list in encodings has to keep that trailing comma,
    // space and line break.
    EXPECT_EQ(Error(map, CForm("xyz2lab", "xyz", "lab", "int16", wp)),
              Msg("Error while evaluating input argument of function ApplyCForm\n expected to be one of the "
                  "following strings:\n" + encodings + "Instead it have value:'int16'."));
    // A struct that lacks some of the cform's fields is refused as a whole, with one message that
    // doesn't say which field is absent.
    Array wrong = Struct({{"c_func", Text("xyz2lab").get()}, {"ColorSpace_in", Text("xyz").get()}});
    EXPECT_EQ(Error(map, wrong), Msg("Second input argument is not a valid CForm"));
}

TEST_F(ApplyCForm, ReaderMessages) {
    // A struct without fields stands in wherever a test needs cdata of the right type with nothing
    // in it. It tells the "no such field" messages from the "not a struct" one.
    Array plain = Struct({});
    Array map = Map<double>({{0.2, 0.3, 0.4}});
    // The order is part of the test: the message lists the kinds in exactly this sequence, so a
    // new kind has to be inserted at the place where the reader lists it.
    const char* kinds[] = {"lab2lch", "lab2srgb", "lab2xyz", "lch2lab", "srgb2lab", "srgb2xyz", "upvpl2xyz", "uvl2xyz",
                           "xyl2xyz", "xyz2lab", "xyz2srgb", "xyz2upvpl", "xyz2uvl", "xyz2xyl", "applymattrc_fwd",
                           "applymattrc_inv", "applygraytrc_fwd", "applygraytrc_inv", "applycformsequence",
                           "applyblackpoint", "applyclut", "applyiccsequence", "applyabsolute"};
    std::string list;
    for (const char* k : kinds) list += std::string(k) + ", ";
    list += "\n";
    // c_func of a class that names nothing: the kind message with an empty value.
    Array numberKind = Struct({{"c_func", Scalar(1).get()}, {"ColorSpace_in", Text("xyz").get()},
                               {"ColorSpace_out", Text("lab").get()}, {"encoding", Text("double").get()},
                               {"cdata", plain.get()}});
    EXPECT_EQ(Error(map, numberKind), Msg("Error while evaluating input argument of function ApplyCForm\n expected "
                                          "to be one of the following strings:\n" + list + "Instead it have value:''."));
    // A colour space that isn't text gets a bare type message, unlike a c_func that isn't text,
    // which is reported as an unknown kind with an empty value.
    Array numberSpace = Struct({{"c_func", Text("lab2lch").get()}, {"ColorSpace_in", Scalar(1).get()},
                                {"ColorSpace_out", Text("lch").get()}, {"encoding", Text("double").get()},
                                {"cdata", plain.get()}});
    EXPECT_EQ(Error(map, numberSpace), Msg("Types Mismatch"));
    // The cdata must be a struct; an empty matrix fails the conversion. The messages are compared
    // letter by letter, so the expected texts have to keep the program's spelling.
    EXPECT_EQ(Error(map, CForm("lab2lch", "lab", "lch", "double", Empty())), Msg("Internal Error: Dynamic cast faild"));
    EXPECT_EQ(Error(map, CForm("lab2xyz", "lab", "xyz", "double", plain)), Msg("cdata: Expecting WhitePoint field"));
    // The field is found, but it has two numbers where three are read, so the failure comes from
    // the element access and not from the field lookup.
    Array shortWhite = Struct({{"WhitePoint", Row<double>({0.95, 1}).get()}});
    EXPECT_EQ(Error(map, CForm("lab2xyz", "lab", "xyz", "double", shortWhite)), Msg("Position is out of range"));
    Array lowerMat = Struct({{"mattrc", plain.get()}});
    EXPECT_EQ(Error(map, CForm("applymattrc_fwd", "rgb", "xyz", "double", lowerMat)), Msg("cdata: Expecting MatTRC field"));
    // One and the same cdata gives two messages. For applycformsequence the field is there but
    // isn't a cell; applyiccsequence reads its members from another field, called sequence in the
    // test further down, and reports none found.
    Array notCells = Struct({{"CForms", plain.get()}});
    EXPECT_EQ(Error(map, CForm("applycformsequence", "xyz", "lab", "double", notCells)),
              Msg("cdata: Expecting legal CForms field"));
    EXPECT_EQ(Error(map, CForm("applyiccsequence", "xyz", "lab", "double", notCells)), Msg("cdata: Expecting CForms field"));
    Array cells = zoraru::MakeCell({1, 1});
    zoraru::SetCell(cells, 0, Scalar(1));
    Array badCell = Struct({{"cforms", cells.get()}});
    EXPECT_EQ(Error(map, CForm("applycformsequence", "xyz", "lab", "double", badCell)),
              Msg("CForm sequence should be compose from valid CForm structs"));
    Array withSrgb = zoraru::MakeCell({1, 1});
    // The member is itself a well-formed cform struct, so it passes the check that stopped the
    // number above. It then fails with the same message as the lab2srgb form gives on its own
    // below.
    zoraru::SetCell(withSrgb, 0, CForm("lab2srgb", "lab", "rgb", "double", plain));
    Array srgbMember = Struct({{"cforms", withSrgb.get()}});
    EXPECT_EQ(Error(map, CForm("applycformsequence", "lab", "rgb", "double", srgbMember)),
              Msg("pointer was not initialized."));
    EXPECT_EQ(Error(map, CForm("lab2srgb", "lab", "rgb", "double", plain)), Msg("pointer was not initialized."));
    // Builds the black-point cdata with one value varied at a time: first a wrong space with a
    // legal direction, then a legal space with a wrong direction. That way each refusal has a
    // single cause.
    auto black = [&](const char* space, double up) {
        return Struct({{"colorspace", Text(space).get()}, {"upconvert", Scalar(up).get()}});
    };
    EXPECT_EQ(Error(map, CForm("applyblackpoint", "xyz", "xyz", "double", black("lab", 1))),
              Msg("cdata.ColorSpace should be XYZ"));
    EXPECT_EQ(Error(map, CForm("applyblackpoint", "xyz", "xyz", "double", black("xyz", 2))),
              Msg("cdata.Upconvert value should be -1,0 or 1"));
    // With the space accepted, the absent direction field is what fails, and it shows up as a
    // field index error rather than a message of its own.
    Array onlySpace = Struct({{"ColorSpace", Text("xyz").get()}});
    EXPECT_EQ(Error(map, CForm("applyblackpoint", "xyz", "xyz", "double", onlySpace)),
              Msg("field number exceed struct dimensions"));
    Array absolute = Struct({{"colorspace", Text("rgb").get()}, {"source_whitepoint", Row3(1, 1, 1).get()},
                             {"dest_whitepoint", Row3(1, 1, 1).get()}});
    EXPECT_EQ(Error(map, CForm("applyabsolute", "xyz", "xyz", "double", absolute)),
              Msg("cdata.ColorSpace should be XYZ or Lab"));
    EXPECT_EQ(Error(map, CForm("applyabsolute", "xyz", "xyz", "double", plain)),
              Msg("cdata: Expecting Absolute Colorimetric structure"));
}

TEST_F(ApplyCForm, BlackPointAbsoluteAndSequences) {
    Array map = MapOf(kXYZ);
    const unsigned n = static_cast<unsigned>(kXYZ.size());
    // 1 blends a colour towards the D50 white, -1 undoes the blend and 0 leaves the colour alone.
    // With 1, Y = 0.3 becomes 0.2989581 + 0.0034731 = 0.3024312, zero becomes 0.0034731 and the
    // white stays put. The factor 1.0034852044636227 is 1 / 0.9965269.
    for (double up : {-1.0, 0.0, 1.0}) {
        Array cdata = Struct({{"ColorSpace", Text("XYZ").get()}, {"Upconvert", Scalar(up).get()}});
        ExpectNear(Values<double>(map, CForm("applyblackpoint", "xyz", "xyz", "double", cdata), {n, 3}),
                   Expected(kXYZ, [&](auto& c) {
                       std::array<double, 3> r{};
                       for (int k = 0; k < 3; ++k)
                           r[k] = up > 0 ? 0.9965269 * c[k] + 0.0034731 * kD50[k]
                                         : (up < 0 ? (c[k] - 0.0034731 * kD50[k]) * 1.0034852044636227 : c[k]);
                       return r;
                   }),
                   1e-12, "black point");
    }
    const double src[3] = {0.95, 1.0, 1.09}, dst[3] = {0.9642, 1.0, 0.8249};
    Array abs = Struct({{"colorspace", Text("xyz").get()}, {"source_whitepoint", Row3(src[0], src[1], src[2]).get()},
                        {"dest_whitepoint", Row3(dst[0], dst[1], dst[2]).get()}});
    // The factor is source over destination, so a colour equal to the destination white turns into
    // the source white. {0.2, 0.3, 0.4} becomes about {0.1971, 0.3, 0.5285}; Y doesn't move
    // because both whites have 1 there.
    ExpectNear(Values<double>(map, CForm("applyabsolute", "xyz", "xyz", "double", abs), {n, 3}),
               Expected(kXYZ, [&](auto& c) {
                   return std::array<double, 3>{c[0] * (src[0] / dst[0]), c[1] * (src[1] / dst[1]),
                                                c[2] * (src[2] / dst[2])};
               }),
               1e-12, "absolute xyz");
    const std::vector<std::array<double, 3>> lab = {{50, 20, -30}, {80, 5, 5}};
    Array labMap = MapOf(lab);
    Array absLab = Struct({{"colorspace", Text("Lab").get()}, {"source_whitepoint", Row3(src[0], src[1], src[2]).get()},
                           {"dest_whitepoint", Row3(dst[0], dst[1], dst[2]).get()}});
    // Lab is relative to a white, so the expected value decodes the colour with the source white
    // and encodes the XYZ again with the destination white. The scaling of the XYZ case isn't
    // applied to Lab numbers directly.
    ExpectNear(Values<double>(labMap, CForm("applyabsolute", "lab", "lab", "double", absLab), {2, 3}),
               Expected(lab, [&](auto& c) { return XYZToLab(LabToXYZ(c, src), dst); }), 1e-6, "absolute lab");
    // A sequence of two cells, and the iccsequence of any field names in field order.
    Array cells = zoraru::MakeCell({1, 2});
    // The cells are applied from first to last, so the output space of one member has to be the
    // input space of the next. The outer cform names the ends of the chain, xyz and lch.
    zoraru::SetCell(cells, 0, Make("xyz2lab"));
    zoraru::SetCell(cells, 1, Make("lab2lch"));
    Array seq = CForm("applycformsequence", "xyz", "lch", "double", Struct({{"CFORMS", cells.get()}}));
    auto lch = [](const std::array<double, 3>& c) {
        const std::array<double, 3> l = XYZToLab(c, kD50);
        double h = std::atan2(l[2], l[1]) * 180 / 3.14159265358979323846;
        if (h < 0) h += 360;
        return std::array<double, 3>{l[0], std::hypot(l[1], l[2]), h};
    };
    ExpectNear(Values<double>(map, seq, {n, 3}), Expected(kXYZ, lch), 1e-3, "sequence");
    // The names run against the alphabet on purpose of the check: sorted by name, lab2lch would
    // come first and receive XYZ. The result matches the formula only if the fields are taken in
    // the order they were added.
    Array members = Struct({{"zeta", Make("xyz2lab").get()}, {"alpha", Make("lab2lch").get()}});
    ExpectNear(Values<double>(map, CForm("applyiccsequence", "xyz", "lch", "double", Struct({{"sequence", members.get()}})),
                              {n, 3}),
               Expected(kXYZ, lch), 1e-3, "iccsequence");
    // An empty sequence is the identity between its encodings.
    Array none = zoraru::MakeCell({0, 0});
    Array empty = CForm("applycformsequence", "xyz", "xyz", "double", Struct({{"cforms", none.get()}}));
    // The tolerance is 0, so double samples must come through unchanged.
    ExpectNear(Values<double>(map, empty, {n, 3}), Expected(kXYZ, [](auto& c) { return c; }), 0, "identity");
    // The sequence has no members, yet the samples are still recoded: 8-bit input leaves as 16-bit
    // XYZ with 1.0 at 32768. The code 100 becomes 100 / 255 * 32768 = 12850.2, stored as 12850.
    Array image8 = zoraru::MakeNumeric<std::uint8_t>({0, 255, 100}, {1, 1, 3});
    EXPECT_EQ(Values<std::uint16_t>(image8, empty, {1, 1, 3}), (std::vector<std::uint16_t>{0, 32768, 12850}));
}

// Gray tone curves: the cdata {GrayTRC, ConnectionSpace} made by hand.
Array GrayCdata(const Array& curve, const char* space) {
    // The reader wants exactly these two fields; the last check of the next test adds a third and
    // is refused. The space may be written Lab or lab.
    return Struct({{"GrayTRC", curve.get()}, {"ConnectionSpace", Text(space).get()}});
}

TEST_F(ApplyCForm, GrayToneCurveForms) {
    Array one = zoraru::MakeNumeric<std::uint16_t>({256}, {1, 1});  // exponent 1
    // The second gray lies above 1 and is expected to give the same as 1: the full white in XYZ
    // and L = 100 in Lab.
    Array column = Column<double>({0.5, 1.5});
    // The expected list holds one column after another: X of both grays, then Y, then Z. An
    // exponent of 1 makes the result the gray times the white, so 0.5 gives half of 0.9642, 1 and
    // 0.8249.
    ExpectNear(Values<double>(column, CForm("applygraytrc_fwd", "gray", "xyz", "double", GrayCdata(one, "xyz")), {2, 3}),
               {0.4821014404296875, 0.964202880859375, 0.5, 1.0, 0.412445068359375, 0.82489013671875}, 1e-12, "xyz");
    ExpectNear(Values<double>(column, CForm("applygraytrc_fwd", "gray", "lab", "double", GrayCdata(one, "Lab")), {2, 3}),
               {50, 100, 0, 0, 0, 0}, 1e-12, "lab");
    // A colour map through a one-channel list-input form: read column by column.
    Array map = Map<double>({{0.1, 0.2, 0.3}});
    // The 1 x 3 map turns into three grays, so the result has three rows instead of one. Its first
    // three values are the L column, 100 times the grays.
    const std::vector<double> fromMap =
        Values<double>(map, CForm("applygraytrc_fwd", "gray", "lab", "double", GrayCdata(one, "Lab")), {3, 3});
    ASSERT_EQ(fromMap.size(), 9u);
    ExpectNear(std::vector<double>(fromMap.begin(), fromMap.begin() + 3), {10, 20, 30}, 1e-12, "map as grays");
    // Inverse: Lab reads L / 100, XYZ reads Y only.
    Array labMap = Map<double>({{50, 10, 20}, {25, -5, 0}});
    ExpectNear(Values<double>(labMap, CForm("applygraytrc_inv", "lab", "gray", "double", GrayCdata(one, "lab")), {2, 1}),
               {0.5, 0.25}, 1e-12, "inverse lab");
    // The two rows differ in X and Z but share Y = 0.4, so equal results show that the other two
    // columns have no influence.
    Array xyzMap = Map<double>({{0.9, 0.4, 0.1}, {0.0, 0.4, 0.7}});
    ExpectNear(Values<double>(xyzMap, CForm("applygraytrc_inv", "xyz", "gray", "double", GrayCdata(one, "xyz")), {2, 1}),
               {0.4, 0.4}, 1e-12, "inverse xyz");
    // Round trips with the exponent 563 / 256.
    Array gamma = zoraru::MakeNumeric<std::uint16_t>({563}, {1, 1});
    std::vector<double> grays = {0, 0.1, 0.35, 0.6, 0.99, 1};
    Array g = Column<double>(grays);
    for (const char* space : {"xyz", "lab"}) {
        std::vector<double> fwd = Values<double>(g, CForm("applygraytrc_fwd", "gray", space, "double", GrayCdata(gamma, space)), {6, 3});
        // The curve is checked in one column per space: Y, the second column, starts at index 6
        // with scale 1, and L, the first, starts at 0 with scale 100.
        for (std::size_t i = 0; i < grays.size(); ++i)
            EXPECT_NEAR(fwd[space[0] == 'x' ? 6 + i : i], (space[0] == 'x' ? 1 : 100) * std::pow(grays[i], 2.19921875), 1e-12);
        Array back(zoraru::MakeNumeric<double>(fwd, {6, 3}));
        ExpectNear(Values<double>(back, CForm("applygraytrc_inv", space, "gray", "double", GrayCdata(gamma, space)), {6, 1}),
                   grays, 1e-9, space);
    }
    // Parametric curves clamp the result to [0, 1].
    Array params = Struct({{"FunctionType", Scalar(2).get()}, {"Params", Row<double>({1, 1, 0, 0.5}).get()}});
    ExpectNear(Values<double>(Column<double>({0.25, 0.75}),
                              CForm("applygraytrc_fwd", "gray", "lab", "double", GrayCdata(params, "lab")), {2, 3}),
               {75, 100, 0, 0, 0, 0}, 1e-12, "parametric");
    // Integer encodings: 16-bit gray range-mapped, 16-bit Lab L x 652.8, a = b = 32768.
    Array gray16 = Column<std::uint16_t>({0, 65535, 32768});
    EXPECT_EQ(Values<std::uint16_t>(gray16, CForm("applygraytrc_fwd", "gray", "lab", "uint16", GrayCdata(one, "lab")), {3, 3}),
              (std::vector<std::uint16_t>{0, 65280, 32640, 32768, 32768, 32768, 32768, 32768, 32768}));
    // The a and b planes hold arbitrary small codes that must not matter. L = 32640 is exactly one
    // half, and half of 65535 is 32767.5, which rounds up to 32768. The three-plane image comes
    // back with a single plane.
    Array lab16 = zoraru::MakeNumeric<std::uint16_t>({0, 65280, 32640, 5, 6, 7, 8, 9, 10}, {3, 1, 3});
    EXPECT_EQ(Values<std::uint16_t>(lab16, CForm("applygraytrc_inv", "lab", "gray", "uint16", GrayCdata(one, "lab")), {3, 1}),
              (std::vector<std::uint16_t>{0, 65535, 32768}));
    // 51 is 0.2 of full scale, so L is 20 and its 8-bit code is 20 * 2.55 = 51 again. Zero a and b
    // are stored as 128.
    Array gray8 = Column<std::uint8_t>({0, 255, 51});
    EXPECT_EQ(Values<std::uint8_t>(gray8, CForm("applygraytrc_fwd", "gray", "lab", "uint8", GrayCdata(one, "lab")), {3, 3}),
              (std::vector<std::uint8_t>{0, 255, 51, 128, 128, 128, 128, 128, 128}));
    // Messages.
    Array bad = Struct({{"FunctionType", Scalar(5).get()}, {"Params", Row<double>({1}).get()}});
    EXPECT_EQ(Error(column, CForm("applygraytrc_fwd", "gray", "lab", "double", GrayCdata(bad, "lab"))),
              Msg("cdata.GrayTRC.FunctionType should be between 0 to 4"));
    // A single entry means an exponent only for uint16 curves, as in the array one above. A uint8
    // curve is read as a full table and needs its 256 entries.
    Array eight = zoraru::MakeNumeric<std::uint8_t>({2}, {1, 1});
    EXPECT_EQ(Error(column, CForm("applygraytrc_fwd", "gray", "lab", "double", GrayCdata(eight, "lab"))),
              Msg("uint8 LUT must have 256 elements"));
    Array three = Struct({{"GrayTRC", one.get()}, {"ConnectionSpace", Text("lab").get()}, {"x", one.get()}});
    EXPECT_EQ(Error(column, CForm("applygraytrc_fwd", "gray", "lab", "double", three)),
              Msg("cdata: Expecting 2 fields (GrayTRC,ConnectionSpace)"));
}

TEST_F(ApplyCForm, SameResultsWithOneAndFourThreads) {
    std::vector<double> v(24 * 17 * 3);
    // 37 and 101 have no common factor, so the samples run through the 101 levels from 0 to 1 in a
    // scattered order. Neighbouring pixels differ, so a result written to the wrong place would
    // show.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>((i * 37) % 101) / 100.0;
    Array image = zoraru::MakeNumeric<double>(v, {24, 17, 3});
    Array form = Make("srgb2lab");
    SetThreads(1);
    const std::vector<double> one = Values<double>(image, form, {24, 17, 3});
    SetThreads(4);
    const std::vector<double> four = Values<double>(image, form, {24, 17, 3});
    // The comparison is exact, with no tolerance: how the pixels are shared among threads must not
    // change even the last bit of a value.
    EXPECT_EQ(one, four);
}

}  // namespace
