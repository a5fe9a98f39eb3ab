// MakeCFormMex ("MakeCFrom") through the embedded host: the struct of every kind, the
// built-in sRGB data, the profile kinds, and the messages.
#include <cmath>
#include <cstring>
#include <functional>

#include "CFormTestSupport.h"

namespace {

using namespace cform_test;
using zoraru::Array;

// Make and Error are the two ways into MakeCFormMex, one for calls that must succeed and one for
// calls that must fail. Both go through CallCounted, so a success has to account for the whole
// tree it hands back and a failure must leave no arrays in the host. The remaining helpers read
// the returned struct without changing it.
class MakeCForm : public EntryPointTest {
protected:
    // A failed call is recorded as a non-fatal failure and yields an empty Array, which tests
    // false. A caller that loops over cases can therefore stop with ASSERT_TRUE and name the case
    // before it reads any field.
    Array Make(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = CallCounted("MakeCFormMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return Array();
        return std::move(r.outputs[0]);
    }
    // The input list holds bare pointers, so the text array is kept in a local that outlives the
    // call.
    Array Make(const std::string& name) {
        Array n = Text(name);
        return Make({n.get()});
    }
    // Expects status 1 and hands back the message for the caller to compare. nlhs is open because
    // asking for no output is itself one of the tested errors.
    std::string Error(const std::vector<const mxArray*>& inputs, int nlhs = 1) {
        zoraru::Result r = CallCounted("MakeCFormMex", nlhs, inputs);
        EXPECT_EQ(r.status, 1);
        return r.error;
    }
    // func2str of the c_func handle.
    std::string KindOf(const mxArray* cform) { return HandleName(Field(cform, "c_func")); }
    // Reads a handle's name by having the host run func2str inside an Invoke call. If that call
    // fails the result is "", which would compare equal to another "", but the failed expectation
    // above it has by then already marked the test.
    std::string HandleName(const mxArray* handle) {
        EXPECT_EQ(_mx2qv_GetClassID(handle), 16) << "c_func is not a function handle";
        zoraru::Result r = zoraru::Invoke(
            [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
                // CallFunction takes pointers to mutable arrays while prhs holds const ones, hence
                // the cast. The result goes straight into plhs, so Invoke returns it as an
                // ordinary output.
                _mx2qv_CallFunction(1, plhs, 1, const_cast<mxArray* const*>(prhs), "func2str");
            },
            1, {handle});
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? zoraru::Text(r.outputs[0].get()) : "";
    }
    // "" when two trees hold the same classes, sizes, field names, values and handle
    // names; else the path of the first difference.
    std::string TreeDifference(const mxArray* a, const mxArray* b, const std::string& path = "") {
        // Null matches only null, so a field left unset in both trees counts as equal and ends the
        // descent there.
        if (a == nullptr || b == nullptr) return a == b ? "" : path + ": one is missing";
        const int cls = _mx2qv_GetClassID(a);
        // Class and size must be settled first: the loops and the memcmp below take their counts
        // from a alone and apply them to b.
        if (cls != _mx2qv_GetClassID(b) || zoraru::Dims(a) != zoraru::Dims(b)) return path + ": class or size";
        int elements = 1;
        // The product runs over the whole size vector, so an N-d table is covered in full: 15 x 15
        // x 15 x 15 x 3 gives 151875 elements. A zero dimension gives 0, and the loops below then
        // do nothing.
        for (unsigned d : zoraru::Dims(a)) elements *= static_cast<int>(d);
        // Handles are compared by function name instead of by their data. The test must stand
        // before the byte table, whose last entry is class 15.
        if (cls == 16) return HandleName(a) == HandleName(b) ? "" : path + ": handle";
        if (cls == 1) {
            for (int e = 0; e < elements; ++e) {
                // The path gains "{}" for a cell but no index, so a difference may read
                // ".cdata.cforms{}.cdata.whitepoint: values".
                const std::string d = TreeDifference(_mx2qv_GetCell(a, e), _mx2qv_GetCell(b, e), path + "{}");
                if (!d.empty()) return d;
            }
            return "";
        }
        if (cls == 2) {
            // The names are compared in order, which is what allows one field number f to address
            // the same field in both structs below.
            if (FieldNames(a) != FieldNames(b)) return path + ": field names";
            for (int e = 0; e < elements; ++e)
                for (int f = 0; f < _mx2qv_GetNumberOfFields(a); ++f) {
                    const std::string d = TreeDifference(_mx2qv_GetFieldByNumber(a, e, f), _mx2qv_GetFieldByNumber(b, e, f),
                                                         path + "." + _mx2qv_GetFieldNameByNumber(a, f));
                    if (!d.empty()) return d;
                }
            return "";
        }
        // Bytes per element, indexed by class id: 8 for class 6 (double), 2 for class 11 (uint16).
        // Cells and structs have returned by now, so their zeros are not used.
        static const std::size_t bytes[] = {0, 0, 0, 1, 1, 0, 8, 4, 1, 1, 2, 2, 4, 4, 8, 8};
        const std::size_t n = bytes[cls] * static_cast<std::size_t>(elements);
        // The zero check comes first so that memcmp is not given the data pointers of empty
        // arrays. Equality is bit for bit, with no tolerance: two uint16 curves of 1024 entries
        // must agree in all 2048 bytes.
        return n == 0 || std::memcmp(_mx2qv_GetPr(a), _mx2qv_GetPr(b), n) == 0 ? "" : path + ": values";
    }
    // Checks the five fields that a cform struct has, including their order. It serves nested
    // forms as well as the outer one, so the kind is added to the messages to tell which form of a
    // sequence was wrong.
    void ExpectHeader(const mxArray* cform, const std::string& kind, const std::string& in, const std::string& out,
                      const std::string& encoding) {
        EXPECT_EQ(FieldNames(cform),
                  (std::vector<std::string>{"c_func", "ColorSpace_in", "ColorSpace_out", "encoding", "cdata"}));
        EXPECT_EQ(KindOf(cform), kind);
        EXPECT_EQ(zoraru::Text(Field(cform, "ColorSpace_in")), in) << kind;
        EXPECT_EQ(zoraru::Text(Field(cform, "ColorSpace_out")), out) << kind;
        EXPECT_EQ(zoraru::Text(Field(cform, "encoding")), encoding) << kind;
    }
};

// The name given and the kind written are separate columns because they can differ: srgb2xyz
// becomes applymattrc_fwd, and the two Lab/sRGB names become applycformsequence. Names in mixed or
// upper case are among the cases, so the lookup has to ignore case while the kind and spaces are
// written in lower case.
TEST_F(MakeCForm, NamedConversionsWriteTheirKindSpacesAndCdata) {
    struct Case {
        const char* name;
        const char* kind;
        const char* in;
        const char* out;
        // The field names expected inside cdata, in order; an empty list means that cdata must
        // have no fields.
        std::vector<std::string> cdata;
    };
    const std::vector<Case> cases = {
        {"lab2lch", "lab2lch", "lab", "lch", {}},
        {"LCH2LAB", "lch2lab", "lch", "lab", {}},
        {"lab2xyz", "lab2xyz", "lab", "xyz", {"whitepoint"}},
        {"xyz2lab", "xyz2lab", "xyz", "lab", {"whitepoint"}},
        {"srgb2xyz", "applymattrc_fwd", "rgb", "xyz", {"MatTRC"}},
        {"xyz2srgb", "applymattrc_inv", "xyz", "rgb", {"MatTRC"}},
        {"upvpl2xyz", "upvpl2xyz", "upvpl", "xyz", {}},
        {"uvl2xyz", "uvl2xyz", "uvl", "xyz", {}},
        {"xyl2xyz", "xyl2xyz", "xyl", "xyz", {}},
        {"xyz2upvpl", "xyz2upvpl", "xyz", "upvpl", {}},
        {"xyz2uvl", "xyz2uvl", "xyz", "uvl", {}},
        {"Xyz2Xyl", "xyz2xyl", "xyz", "xyl", {}},
        {"lab2srgb", "applycformsequence", "lab", "rgb", {"cforms"}},
        {"srgb2lab", "applycformsequence", "rgb", "lab", {"cforms"}},
    };
    for (const Case& c : cases) {
        Array f = Make(c.name);
        // Fatal, because the checks that follow would read fields of an empty Array.
        ASSERT_TRUE(f) << c.name;
        ExpectHeader(f.get(), c.kind, c.in, c.out, "double");
        EXPECT_EQ(FieldNames(Field(f.get(), "cdata")), c.cdata) << c.name;
    }
    // The white point: D50 by default, the caller's for the four Lab/XYZ conversions.
    Array xyz2lab = Make("xyz2lab");
    // Compared exactly, as the white point is stored and not computed. The D50 values are
    // multiples of 1/65536 (63190/65536 = 0.964202880859375), so a double holds them without
    // rounding.
    EXPECT_EQ(zoraru::Real<double>(Field(Field(xyz2lab.get(), "cdata"), "whitepoint")),
              (std::vector<double>{kD50[0], kD50[1], kD50[2]}));
    Array name = Text("lab2srgb"), prop = Text("whitepoint"), w = Row3(0.95, 1, 1.09);
    // A white point given for a composed conversion has to reach the inner form that uses it. The
    // check below therefore looks for 0.95, 1, 1.09 in the first cell, lab2xyz, and not in the
    // outer struct.
    Array lab2srgb = Make({name.get(), prop.get(), w.get()});
    const mxArray* cells = Field(Field(lab2srgb.get(), "cdata"), "cforms");
    // Fatal, since the next lines index two cells. Their order is the order of application: Lab to
    // XYZ first, then XYZ to RGB.
    ASSERT_EQ(zoraru::Dims(cells), (std::vector<unsigned>{1, 2}));
    ExpectHeader(_mx2qv_GetCell(cells, 0), "lab2xyz", "lab", "xyz", "double");
    ExpectHeader(_mx2qv_GetCell(cells, 1), "applymattrc_inv", "xyz", "rgb", "double");
    EXPECT_EQ(zoraru::Real<double>(Field(Field(_mx2qv_GetCell(cells, 0), "cdata"), "whitepoint")),
              (std::vector<double>{0.95, 1, 1.09}));
}

TEST_F(MakeCForm, BuiltInSrgbDescription) {
    Array f = Make("srgb2xyz");
    const mxArray* m = Field(Field(f.get(), "cdata"), "MatTRC");
    EXPECT_EQ(FieldNames(m), (std::vector<std::string>{"RedColorant", "GreenColorant", "BlueColorant", "RedTRC",
                                                       "GreenTRC", "BlueTRC"}));
    EXPECT_EQ(zoraru::Real<double>(Field(m, "RedColorant")),
              (std::vector<double>{kRedColorant[0], kRedColorant[1], kRedColorant[2]}));
    EXPECT_EQ(zoraru::Real<double>(Field(m, "BlueColorant")),
              (std::vector<double>{kBlueColorant[0], kBlueColorant[1], kBlueColorant[2]}));
    // The three curves are separate fields, so size and class are checked on each. The values are
    // read from the red one below.
    for (const char* trc : {"RedTRC", "GreenTRC", "BlueTRC"}) {
        EXPECT_EQ(zoraru::Dims(Field(m, trc)), (std::vector<unsigned>{1024, 1}));
        EXPECT_EQ(_mx2qv_GetClassID(Field(m, trc)), 11);  // uint16
    }
    const std::vector<std::uint16_t> curve = zoraru::Real<std::uint16_t>(Field(m, "RedTRC"));
    // Near black the curve is the straight part of the sRGB formula, 65535 / (1023 * 12.92) =
    // 4.958327 codes per entry: entry 1 is 4.96, stored as 5, and entry 4 is 19.83, stored as 20.
    EXPECT_EQ(std::vector<std::uint16_t>(curve.begin(), curve.begin() + 5),
              (std::vector<std::uint16_t>{0, 5, 10, 15, 20}));
    // A sensitive entry: 12 * 4.958327 = 59.4999, just under the half, so correct rounding gives
    // 59. A slope a trifle larger would give 60.
    EXPECT_EQ(curve[12], 59);
    // The last entry is input 1 and must be full scale. The one before is input 1022/1023, which
    // decodes to about 0.997778, or 65389.4 codes, stored as 65389.
    EXPECT_EQ(std::vector<std::uint16_t>(curve.end() - 3, curve.end()),
              (std::vector<std::uint16_t>{65244, 65389, 65535}));
    // 1023 is 33 * 31, so the step visits both ends of the table. The tolerance of 0.5 is what
    // rounding to a whole code may cost.
    for (int i = 0; i < 1024; i += 31)
        EXPECT_NEAR(curve[i], 65535 * SrgbDecode(i / 1023.0), 0.5) << i;
}

// Both directions are sequences around one table form, and the order of the middle steps mirrors
// the direction. The black-point step works from XYZ to XYZ, so after a table that gives Lab it
// must follow fix_pcs, and before a table that takes Lab it must precede it.
TEST_F(MakeCForm, CmykSequencesAroundTheLutForms) {
    Array toRgb = Make("cmyk2srgb");
    ExpectHeader(toRgb.get(), "applyiccsequence", "cmyk", "rgb", "uint16");
    const mxArray* seq = Field(Field(toRgb.get(), "cdata"), "sequence");
    EXPECT_EQ(FieldNames(seq), (std::vector<std::string>{"source", "fix_pcs", "fix_black", "destination"}));
    ExpectHeader(Field(seq, "source"), "applyclut", "cmyk", "lab", "uint16");
    ExpectHeader(Field(seq, "fix_pcs"), "lab2xyz", "lab", "xyz", "double");
    ExpectHeader(Field(seq, "fix_black"), "applyblackpoint", "xyz", "xyz", "double");
    ExpectHeader(Field(seq, "destination"), "applymattrc_inv", "xyz", "rgb", "double");
    // The sign of upconvert depends on the direction: -1 here, 1 for srgb2cmyk further down.
    EXPECT_EQ(zoraru::Real<double>(Field(Field(Field(seq, "fix_black"), "cdata"), "upconvert")),
              (std::vector<double>{-1}));
    const mxArray* cdata = Field(Field(seq, "source"), "cdata");
    EXPECT_EQ(FieldNames(cdata), (std::vector<std::string>{"luttag", "isxyzin", "isxyzout"}));
    EXPECT_EQ(_mx2qv_GetClassID(Field(cdata, "isxyzin")), 3);  // logical
    const mxArray* tag = Field(cdata, "luttag");
    EXPECT_EQ(FieldNames(tag), (std::vector<std::string>{"MFT", "PreShaper", "PreMatrix", "PostShaper", "PostMatrix",
                                                         "InputTables", "CLUT", "OutputTables"}));
    EXPECT_EQ(zoraru::Real<double>(Field(tag, "MFT")), (std::vector<double>{3}));
    // One dimension of 15 grid points for each of the four inks, then the three Lab outputs. The
    // reverse table has three inputs of 21 points and four outputs.
    EXPECT_EQ(zoraru::Dims(Field(tag, "CLUT")), (std::vector<unsigned>{15, 15, 15, 15, 3}));
    // A stage that the table does not use is present as a 0 x 0 array, so the field list stays the
    // same.
    EXPECT_EQ(zoraru::Dims(Field(tag, "PreShaper")), (std::vector<unsigned>{0, 0}));
    // Read column by column as 3 x 4, this is the identity followed by a column of zeros, which
    // leaves the values unchanged.
    EXPECT_EQ(zoraru::Real<double>(Field(tag, "PostMatrix")),
              (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    const mxArray* inputs = Field(tag, "InputTables");
    EXPECT_EQ(zoraru::Dims(inputs), (std::vector<unsigned>{1, 4}));
    // The last of the four input tables is read, one table standing for each ink.
    const std::vector<std::uint16_t> ramp = zoraru::Real<std::uint16_t>(_mx2qv_GetCell(inputs, 3));
    // Fatal, because entries 1 and 255 are indexed next. The table is a straight ramp of 257 per
    // entry, which carries 8-bit codes to the full 16-bit range: 255 * 257 = 65535.
    ASSERT_EQ(ramp.size(), 256u);
    EXPECT_EQ(ramp[1], 257);
    EXPECT_EQ(ramp[255], 65535);

    // The upper-case spelling also shows that the name lookup ignores case for this kind.
    Array toCmyk = Make("SRGB2CMYK");
    ExpectHeader(toCmyk.get(), "applyiccsequence", "rgb", "cmyk", "uint16");
    const mxArray* seq2 = Field(Field(toCmyk.get(), "cdata"), "sequence");
    EXPECT_EQ(FieldNames(seq2), (std::vector<std::string>{"source", "fix_black", "fix_pcs", "destination"}));
    ExpectHeader(Field(seq2, "destination"), "applyclut", "lab", "cmyk", "uint16");
    const mxArray* tag2 = Field(Field(Field(seq2, "destination"), "cdata"), "luttag");
    EXPECT_EQ(zoraru::Real<double>(Field(tag2, "MFT")), (std::vector<double>{4}));
    EXPECT_EQ(zoraru::Dims(Field(tag2, "CLUT")), (std::vector<unsigned>{21, 21, 21, 4}));
    EXPECT_EQ(zoraru::Real<double>(Field(Field(Field(seq2, "fix_black"), "cdata"), "upconvert")),
              (std::vector<double>{1}));
}

TEST_F(MakeCForm, Messages) {
    Array xyz = Text("xyz"), named = Text("named"), srgb2xyz = Text("srgb2xyz"), xyz2lab = Text("xyz2lab");
    Array wp = Text("WhitePoint"), w3 = Row3(0.95, 1, 1.09), w2 = Row<double>({0.95, 1});
    // The order of the names is part of the message, so a kind that is added or moved has to be
    // changed here too.
    const std::string list =
        "lab2lch, lab2srgb, lab2xyz, lch2lab, srgb2lab, srgb2xyz, upvpl2xyz, uvl2xyz, xyl2xyz, xyz2lab, xyz2srgb, "
        "xyz2upvpl, xyz2uvl, xyz2xyl, cmyk2srgb, srgb2cmyk, icc, clut, mattrc, graytrc, named";
    EXPECT_EQ(Error({xyz.get()}), Msg("Expecting for one of the following strings: " + list +
                                      " while input string was xyz"));
    // "named" stands in the list of accepted strings, so it passes the name check and is refused
    // afterwards with a different message.
    EXPECT_EQ(Error({named.get()}), Msg("Illegal value"));
    // srgb2xyz is a valid name and the property is well formed; the refusal comes from the pair of
    // them, as the white point belongs to just four conversions.
    EXPECT_EQ(Error({srgb2xyz.get(), wp.get(), w3.get()}),
              Msg("'WhitePoint' property can be applied only to the following CForms: "
                  "'XYZ2Lab','Lab2XYZ','sRGB2Lab','Lab2SRGB'"));
    EXPECT_EQ(Error({xyz2lab.get(), wp.get(), w2.get()}), Msg("WhitePoint must be specified using 3 values"));
    // The property name is the last argument, so there is no value for it to take.
    EXPECT_EQ(Error({xyz2lab.get(), wp.get()}), Msg("Property \"WhitePoint\" must be followed by a value."));
    EXPECT_EQ(Error({xyz2lab.get()}, 0), Msg("MakeCFrom: number of output arguments must be at least 1."));
    Array number = Scalar(3);
    // Only the argument's label is looked for, because the type message around it is not pinned
    // down by this test.
    EXPECT_NE(Error({number.get()}).find("\"CForm Type\""), std::string::npos);
}

// ---- profile kinds --------------------------------------------------------------------------

Array MatTRC(double gamma256) {
    // A curve of a single uint16 entry is a gamma in units of 1/256, so 563 means 563 / 256 =
    // 2.19921875. The cast drops any fraction of the argument.
    Array trc = zoraru::MakeNumeric<std::uint16_t>({static_cast<std::uint16_t>(gamma256)}, {1, 1});
    Array r = Row3(kRedColorant[0], kRedColorant[1], kRedColorant[2]);
    Array g = Row3(kGreenColorant[0], kGreenColorant[1], kGreenColorant[2]);
    Array b = Row3(kBlueColorant[0], kBlueColorant[1], kBlueColorant[2]);
    // One trc array serves three fields. Struct stores a copy for each, so no two fields share an
    // array and the locals here may be released on return.
    return Struct({{"RedColorant", r.get()}, {"GreenColorant", g.get()}, {"BlueColorant", b.get()},
                   {"RedTRC", trc.get()}, {"GreenTRC", trc.get()}, {"BlueTRC", trc.get()}});
}

// The header decides much of what is made from a profile: the spaces are written into the forms,
// the connection space decides whether fix_pcs is needed, and the major version whether a
// black-point step is. Versions are text, as in "2.4.0".
Array Header(const std::string& deviceClass, const std::string& space, const std::string& connection,
             const std::string& version) {
    Array d = Text(deviceClass), s = Text(space), c = Text(connection), v = Text(version);
    return Struct({{"DeviceClass", d.get()}, {"ColorSpace", s.get()}, {"ConnectionSpace", c.get()},
                   {"Version", v.get()}});
}

// A table tag with its MFT number and 0 x 0 arrays for the rest. The tests use it to make structs
// and look at their layout, not to apply them to colours.
Array Lut(double mft) {
    Array m = Scalar(mft), e = Empty();
    return Struct({{"MFT", m.get()}, {"PreShaper", e.get()}, {"PreMatrix", e.get()}, {"PostShaper", e.get()},
                   {"PostMatrix", e.get()}, {"InputTables", e.get()}, {"CLUT", e.get()}, {"OutputTables", e.get()}});
}

TEST_F(MakeCForm, MatTrcKind) {
    // The MatTRC struct is given here without a profile around it, and this is enough as long as
    // no absolute intent is asked for.
    Array kind = Text("mattrc"), m = MatTRC(563), dir = Text("Direction"), fwd = Text("forward"), inv = Text("inverse");
    Array f = Make({kind.get(), m.get(), dir.get(), fwd.get()});
    ExpectHeader(f.get(), "applymattrc_fwd", "rgb", "xyz", "double");
    // A pair may stand before the positional argument.
    Array g = Make({kind.get(), dir.get(), inv.get(), m.get()});
    ExpectHeader(g.get(), "applymattrc_inv", "xyz", "rgb", "double");
    // Absolute intent on a profile: a sequence with the absolute step after (forward)
    // or before (inverse) the plain form.
    Array header = Header("display", "rgb", "xyz", "2.1");
    // Different from D50, so that the two white points of the absolute step cannot be mistaken for
    // one another.
    Array white = Row3(0.95, 1, 1.09);
    Array profile = Struct({{"Header", header.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    Array ri = Text("RenderingIntent"), abs = Text("AbsoluteColorimetric");
    Array h = Make({kind.get(), profile.get(), dir.get(), inv.get(), ri.get(), abs.get()});
    ExpectHeader(h.get(), "applyiccsequence", "xyz", "rgb", "uint16");
    const mxArray* seq = Field(Field(h.get(), "cdata"), "sequence");
    EXPECT_EQ(FieldNames(seq), (std::vector<std::string>{"convert_absolute", "mattrc_cform"}));
    const mxArray* step = Field(Field(seq, "convert_absolute"), "cdata");
    // The step goes from D50 to the profile's own media white.
    EXPECT_EQ(zoraru::Real<double>(Field(step, "source_whitepoint")),
              (std::vector<double>{kD50[0], kD50[1], kD50[2]}));
    EXPECT_EQ(zoraru::Real<double>(Field(step, "dest_whitepoint")), (std::vector<double>{0.95, 1, 1.09}));
    // Messages.
    Array bad = Struct({{"Header", header.get()}, {"MatTRC", header.get()}});
    Array noMat = Struct({{"Header", header.get()}});
    Array perc = Text("Perceptual");
    // Two arguments are too few, and the count is reported before the missing direction. With
    // three, as in the next check, the count is met, but "forward" without its property name does
    // not define a direction.
    EXPECT_EQ(Error({kind.get(), m.get()}), Msg("MakeCFrom('MatTRC',...): number of input arguments must be at least 3."));
    EXPECT_EQ(Error({kind.get(), m.get(), fwd.get()}), Msg("'Direction' must be defined"));
    // The MatTRC field here is the header struct, with four fields in place of six, so it is
    // refused as a whole. A struct with six fields gets as far as the name check and has the wrong
    // field named.
    EXPECT_EQ(Error({kind.get(), bad.get(), dir.get(), fwd.get()}), Msg("Illegal MatTRC structure"));
    Array trc = zoraru::MakeNumeric<std::uint16_t>({256}, {1, 1}), c3 = Row3(0.1, 0.2, 0.3);
    // Just the case of the last letters differs, BlueTrc for BlueTRC: field names, unlike kinds
    // and property names, must match in case.
    Array misnamed = Struct({{"RedColorant", c3.get()}, {"GreenColorant", c3.get()}, {"BlueColorant", c3.get()},
                             {"RedTRC", trc.get()}, {"GreenTRC", trc.get()}, {"BlueTrc", trc.get()}});
    EXPECT_EQ(Error({kind.get(), misnamed.get(), dir.get(), fwd.get()}),
              Msg("Expecting field #6 to be : BlueTRC while getting: BlueTrc\n"));
    // Names and count are right, but RedTRC is a double row. The message is searched for the path
    // of the field, not compared as a whole.
    Array doubleTrc = Struct({{"RedColorant", c3.get()}, {"GreenColorant", c3.get()}, {"BlueColorant", c3.get()},
                              {"RedTRC", c3.get()}, {"GreenTRC", trc.get()}, {"BlueTRC", trc.get()}});
    EXPECT_NE(Error({kind.get(), doubleTrc.get(), dir.get(), fwd.get()}).find("\"MatTRC.RedTRC\""), std::string::npos);
    EXPECT_EQ(Error({kind.get(), noMat.get(), dir.get(), fwd.get()}),
              Msg("'MatTRC' should be followd by a MatTRC structure or a ICC profile with MatTRC field"));
    EXPECT_EQ(Error({kind.get(), m.get(), dir.get(), fwd.get(), ri.get(), perc.get()}),
              Msg("'RenderingIntent' can have one of the two following values:'AbsoluteColorimetric' or "
                  "'RelativeColorimetric'"));
    // A bare MatTRC struct has no media white, so an absolute step could not be built from it.
    EXPECT_EQ(Error({kind.get(), m.get(), dir.get(), fwd.get(), ri.get(), abs.get()}),
              Msg("'AbsoluteColorimetric' rendring intent require ICC profile with 'MediaWhitePoint' field"));
}

TEST_F(MakeCForm, GrayTrcAndClutKinds) {
    Array kind = Text("graytrc"), dir = Text("Direction"), fwd = Text("forward");
    Array header = Header("display", "gray", "Lab", "4.2.0");
    Array curve = zoraru::MakeNumeric<std::uint16_t>({512}, {1, 1});
    Array profile = Struct({{"Header", header.get()}, {"GrayTRC", curve.get()}});
    Array bad = Struct({{"Header", header.get()}});
    // This profile is complete, so the missing direction is the reason for the refusal; the next
    // check gives the direction and leaves out the curve.
    EXPECT_EQ(Error({kind.get(), profile.get()}), Msg("'Direction' must be defined"));
    EXPECT_EQ(Error({kind.get(), bad.get(), dir.get(), fwd.get()}),
              Msg("'GrayTRC' should be followd by an ICC profile with 'GrayTRC' field"));
    Array ft = Scalar(0), params = Row<double>({2.2});
    Array gray = Struct({{"FunctionType", ft.get()}, {"Params", params.get()}});
    Array good = Struct({{"Header", header.get()}, {"GrayTRC", gray.get()}});
    Array f = Make({kind.get(), good.get(), dir.get(), fwd.get()});
    // The output space keeps the spelling of the header, "Lab", whereas the built-in conversions
    // write "lab".
    ExpectHeader(f.get(), "applygraytrc_fwd", "gray", "Lab", "double");
    EXPECT_EQ(FieldNames(Field(f.get(), "cdata")), (std::vector<std::string>{"GrayTRC", "ConnectionSpace"}));
    EXPECT_EQ(zoraru::Text(Field(Field(f.get(), "cdata"), "ConnectionSpace")), "Lab");

    Array clut = Text("clut"), tag = Text("AToB0"), tag3 = Text("atob3"), gamut = Text("Gamut");
    Array lut2 = Lut(2), lut5 = Lut(5), white = Row3(0.9, 1, 0.8);
    Array header2 = Header("output", "cmyk", "Lab", "2.0");
    // The tags are chosen to give different outcomes: AToB0 and AToB1 can be used, Gamut has an
    // MFT outside 1 to 4, and AToB3 and Preview1 are absent.
    Array p = Struct({{"Header", header2.get()}, {"AToB0", lut2.get()}, {"AToB1", lut2.get()},
                      {"Gamut", lut5.get()}, {"MediaWhitePoint", white.get()}});
    Array c = Make({clut.get(), p.get(), tag.get()});
    ExpectHeader(c.get(), "applyclut", "cmyk", "Lab", "uint16");
    EXPECT_EQ(zoraru::Logical(Field(Field(c.get(), "cdata"), "isxyzin")), (std::vector<bool>{false}));
    // The profile has no AToB3 field, yet the request is met: the result is a table form followed
    // by a conversion to absolute colours. The tag name is accepted in lower case.
    Array a = Make({clut.get(), p.get(), tag3.get()});
    ExpectHeader(a.get(), "applyiccsequence", "cmyk", "Lab", "uint16");
    EXPECT_EQ(FieldNames(Field(Field(a.get(), "cdata"), "sequence")),
              (std::vector<std::string>{"clut_cform", "convert_absolute"}));
    EXPECT_EQ(Error({clut.get(), p.get(), gamut.get()}),
              Msg("LUT MFT field must have one of the following values: 1,2,3,4"));
    EXPECT_EQ(Error({clut.get(), p.get()}), Msg("pointer was not initialized."));
    Array preview = Text("Preview1");
    EXPECT_EQ(Error({clut.get(), p.get(), preview.get()}), Msg("The ICC profile does not contain the requested LUT"));
}

TEST_F(MakeCForm, IccKindMemberLists) {
    Array kind = Text("icc"), white = Row3(0.95, 1, 1.09);
    Array m = MatTRC(563), lut = Lut(3);
    // The major versions 2 and 4 are what matters here: two profiles that differ in them get a
    // fix_black step, and two that agree do not. The connection space is spelled "XYZ" in one and
    // "xyz" in the other and must be taken as the same.
    Array hXyz2 = Header("display", "rgb", "XYZ", "2.1"), hXyz4 = Header("display", "rgb", "xyz", "4.3");
    Array hLab = Header("output", "cmyk", "Lab", "2.4.0");
    Array xyz2 = Struct({{"Header", hXyz2.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    Array xyz4 = Struct({{"Header", hXyz4.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    Array lab = Struct({{"Header", hLab.get()}, {"MediaWhitePoint", white.get()}, {"AToB1", lut.get()},
                        {"AToB0", lut.get()}, {"BToA0", lut.get()}, {"BToA1", lut.get()}});
    // The names of a sequence's steps, in the order in which they are stored.
    auto members = [&](const Array& f) { return FieldNames(Field(Field(f.get(), "cdata"), "sequence")); };
    Array a = Make({kind.get(), xyz2.get(), xyz4.get()});
    ExpectHeader(a.get(), "applyiccsequence", "rgb", "rgb", "uint16");
    // Both sides connect through XYZ, so no fix_pcs appears; from version 2 to 4 the black-point
    // step is needed, with upconvert 1.
    EXPECT_EQ(members(a), (std::vector<std::string>{"source", "fix_black", "destination"}));
    EXPECT_EQ(zoraru::Real<double>(Field(Field(Field(Field(Field(a.get(), "cdata"), "sequence"), "fix_black"), "cdata"),
                                         "upconvert")),
              (std::vector<double>{1}));
    Array si = Text("SourceRenderingIntent"), di = Text("DestRenderingIntent"), abs = Text("AbsoluteColorimetric");
    Array rel = Text("relativecolorimetric");
    Array b = Make({kind.get(), lab.get(), xyz2.get(), si.get(), abs.get(), di.get(), abs.get()});
    // Lab to XYZ calls for fix_pcs, and the absolute step follows it. Versions 2.4.0 and 2.1 share
    // the major number, so there is no fix_black.
    EXPECT_EQ(members(b), (std::vector<std::string>{"source", "fix_pcs", "convert_absolute", "destination"}));
    ExpectHeader(Field(Field(Field(b.get(), "cdata"), "sequence"), "fix_pcs"), "lab2xyz", "lab", "xyz", "double");
    ExpectHeader(Field(Field(Field(b.get(), "cdata"), "sequence"), "source"), "applyclut", "cmyk", "Lab", "uint16");
    Array c = Make({kind.get(), lab.get(), lab.get(), si.get(), rel.get(), di.get(), rel.get()});
    // Same connection space, same version and relative intents: nothing has to stand between
    // source and destination.
    EXPECT_EQ(members(c), (std::vector<std::string>{"source", "destination"}));
    // Both sides Lab with different major versions: the black-point step is bridged
    // through XYZ, so the struct can be applied.
    Array hLab4 = Header("output", "cmyk", "Lab", "4.0");
    Array lab4 = Struct({{"Header", hLab4.get()}, {"MediaWhitePoint", white.get()}, {"BToA0", lut.get()}});
    Array d = Make({kind.get(), lab.get(), lab4.get()});
    EXPECT_EQ(members(d), (std::vector<std::string>{"source", "fix_black", "destination"}));
    const mxArray* black = Field(Field(Field(d.get(), "cdata"), "sequence"), "fix_black");
    // The step takes and gives Lab, so it fits between the two tables, while its three cells do
    // the black-point work in XYZ.
    ExpectHeader(black, "applycformsequence", "lab", "lab", "double");
    const mxArray* cells = Field(Field(black, "cdata"), "cforms");
    ExpectHeader(_mx2qv_GetCell(cells, 0), "lab2xyz", "lab", "xyz", "double");
    ExpectHeader(_mx2qv_GetCell(cells, 1), "applyblackpoint", "xyz", "xyz", "double");
    ExpectHeader(_mx2qv_GetCell(cells, 2), "xyz2lab", "xyz", "lab", "double");
    // Messages.
    EXPECT_EQ(Error({kind.get(), lab.get(), lab.get(), si.get(), abs.get()}),
              Msg("'Absolute' rendering intent for source profile require 'Absolute' redering intent for "
                  "destination profile"));
    // The two headers differ in the case of the device class alone. The lower-case form is refused
    // as a source, while "Device Link" goes through and gives a struct.
    Array link = Header("device link", "rgb", "xyz", "2"), linkUpper = Header("Device Link", "rgb", "xyz", "2");
    Array linkProfile = Struct({{"Header", link.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    Array upperProfile = Struct({{"Header", linkUpper.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    EXPECT_EQ(Error({kind.get(), linkProfile.get(), xyz2.get()}), Msg("'DeviceLink' source profile is illegal"));
    EXPECT_TRUE(Make({kind.get(), upperProfile.get(), xyz2.get()}));
    Array noWhite = Struct({{"Header", hXyz2.get()}, {"MatTRC", m.get()}});
    // The source is complete, so the message has to name the destination side.
    EXPECT_EQ(Error({kind.get(), xyz2.get(), noWhite.get()}), Msg("Dest profile is missing 'MediaWhitePoint' field"));
    Array noTag = Struct({{"Header", hLab.get()}, {"MediaWhitePoint", white.get()}});
    // Header and white point are present; what is missing is any field from which a conversion
    // could be made.
    EXPECT_EQ(Error({kind.get(), noTag.get(), xyz2.get()}),
              Msg("Source profile must contain AToB, MatTRC, or GrayTRC field."));
    // A MatTRC field that is no struct is named by side (it reached an internal cast).
    Array number = Scalar(1);
    Array notStruct = Struct({{"Header", hXyz2.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", number.get()}});
    const std::string asSource = Error({kind.get(), notStruct.get(), xyz2.get()});
    // The same profile is tried on both sides: as the source it is argument 2 and called
    // SrcProfile, as the destination argument 3 and called DstProfile.
    EXPECT_NE(asSource.find("input argument #2, \"SrcProfile.MatTRC\"\nExpecting one of the types:"), std::string::npos)
        << asSource;
    const std::string asDest = Error({kind.get(), xyz2.get(), notStruct.get()});
    EXPECT_NE(asDest.find("input argument #3, \"DstProfile.MatTRC\"\nExpecting one of the types:"), std::string::npos)
        << asDest;
    // "header" in lower case is not taken for the Header field, so the struct does not count as a
    // profile.
    Array notProfile = Struct({{"header", hLab.get()}});
    EXPECT_EQ(Error({kind.get(), notProfile.get(), xyz2.get()}), Msg("Invalid ICC profile: expecting 'Header' field"));
}

// Structs made from profile structs are applied by ApplyCFormMex: a MatTRC profile to
// itself is the identity, and its forward form is the matrix after the gamma curves.
TEST_F(MakeCForm, ProfileFormsApply) {
    Array kind = Text("mattrc"), m = MatTRC(563), dir = Text("Direction"), fwd = Text("forward");
    Array f = Make({kind.get(), m.get(), dir.get(), fwd.get()});
    const std::vector<std::vector<double>> rgb = {{0.2, 0.5, 0.9}, {1, 1, 1}, {0.05, 0.6, 0.3}};
    // The second colour is white, where the gamma has no effect: its X must be the sum of the
    // colorants, 0.436066 + 0.385147 + 0.143066 = 0.964279.
    Array map = Map<double>(rgb);
    zoraru::Result r = CallCounted("ApplyCFormMex", 1, {map.get(), f.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<double> xyz = zoraru::Real<double>(r.outputs[0].get());
    // The same gamma that MatTRC(563) stores, worked out here in floating point so that the
    // expected values do not depend on the library.
    const double g = 563.0 / 256.0;
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned k = 0; k < 3; ++k) {
            // Pixel i lies in row i, so channel k is found at k * 3 + i. The curves act on the RGB
            // values first and the colorants weigh the results.
            const double want = kRedColorant[k] * std::pow(rgb[i][0], g) + kGreenColorant[k] * std::pow(rgb[i][1], g) +
                                kBlueColorant[k] * std::pow(rgb[i][2], g);
            EXPECT_NEAR(xyz[k * 3 + i], want, 1e-5) << i << "," << k;
        }
    Array icc = Text("icc"), white = Row3(0.95, 1, 1.09), header = Header("display", "rgb", "xyz", "2.1");
    Array profile = Struct({{"Header", header.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    // With one profile on both sides the curves and the matrix are undone by their inverses, so
    // the input colours should come back.
    Array both = Make({icc.get(), profile.get(), profile.get()});
    zoraru::Result same = CallCounted("ApplyCFormMex", 1, {map.get(), both.get()});
    ASSERT_TRUE(same.ok()) << same.error;
    const std::vector<double> back = zoraru::Real<double>(same.outputs[0].get());
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned k = 0; k < 3; ++k)  // the sequence works in 16-bit samples
            EXPECT_NEAR(back[k * 3 + i], rgb[i][k], 1e-3) << i << "," << k;
}

// A profile struct of six fields is a profile, not a misnamed MatTRC struct: 'mattrc'
// and 'icc' make from it what they make from the same profile with a seventh field.
TEST_F(MakeCForm, SixFieldProfileIsReadAsAProfile) {
    Array m = MatTRC(563), header = Header("display", "rgb", "XYZ", "4.3");
    Array white = Row3(0.9505, 1, 1.089), black = Row3(0.002, 0.002, 0.002);
    Array file = Text("display.icc"), text = Text("a display");
    // Six fields is also the size of a MatTRC struct, so the count alone cannot tell the two
    // apart. The list holds borrowed pointers and Struct copies what they point to, which is why
    // it can be extended and changed below without touching the structs already made.
    std::vector<std::pair<std::string, const mxArray*>> fields = {
        {"Header", header.get()},          {"Filename", file.get()},         {"Description", text.get()},
        {"MediaWhitePoint", white.get()}, {"MediaBlackPoint", black.get()}, {"MatTRC", m.get()}};
    Array six = Struct(fields);
    fields.push_back({"Copyright", text.get()});
    Array seven = Struct(fields);
    Array mattrc = Text("mattrc"), icc = Text("icc"), dir = Text("Direction"), fwd = Text("forward");
    Array inv = Text("inverse"), ri = Text("RenderingIntent"), abs = Text("AbsoluteColorimetric");
    Array si = Text("SourceRenderingIntent"), di = Text("DestRenderingIntent");
    // Four argument lists with the profile left open: 'mattrc' forward, 'mattrc' inverse with
    // absolute intent, 'icc' with default intents and 'icc' with absolute ones. Calls 0 and 1 are
    // used again by index after the loop, so their order matters.
    const std::vector<std::function<std::vector<const mxArray*>(const mxArray*)>> calls = {
        [&](const mxArray* p) { return std::vector<const mxArray*>{mattrc.get(), p, dir.get(), fwd.get()}; },
        [&](const mxArray* p) {
            return std::vector<const mxArray*>{mattrc.get(), p, dir.get(), inv.get(), ri.get(), abs.get()};
        },
        [&](const mxArray* p) { return std::vector<const mxArray*>{icc.get(), p, p}; },
        [&](const mxArray* p) {
            return std::vector<const mxArray*>{icc.get(), p, p, si.get(), abs.get(), di.get(), abs.get()};
        },
    };
    for (std::size_t c = 0; c < calls.size(); ++c) {
        Array a = Make(calls[c](six.get())), b = Make(calls[c](seven.get()));
        // Fatal, because two empty results would both be null and compare as equal.
        ASSERT_TRUE(a && b) << "call " << c;
        EXPECT_EQ(TreeDifference(a.get(), b.get()), "") << "call " << c;
    }
    Array f = Make(calls[0](six.get()));
    ExpectHeader(f.get(), "applymattrc_fwd", "rgb", "xyz", "double");
    // The struct taken from the profile must arrive in cdata unchanged, down to the bytes of its
    // curves.
    EXPECT_EQ(TreeDifference(Field(Field(f.get(), "cdata"), "MatTRC"), m.get()), "");
    // The absolute form reads the profile's own media white.
    Array g = Make(calls[1](six.get()));
    const mxArray* step = Field(Field(Field(g.get(), "cdata"), "sequence"), "convert_absolute");
    EXPECT_EQ(zoraru::Real<double>(Field(Field(step, "cdata"), "dest_whitepoint")),
              (std::vector<double>{0.9505, 1, 1.089}));

    // A six-field profile without a MatTRC field, and the readers that require a MatTRC
    // struct: a wrong field name is still named.
    fields.pop_back();
    fields.back() = {"GrayTRC", m.get()};
    Array gray = Struct(fields);
    EXPECT_EQ(Error({mattrc.get(), gray.get(), dir.get(), fwd.get()}),
              Msg("'MatTRC' should be followd by a MatTRC structure or a ICC profile with MatTRC field"));
    Array trc = zoraru::MakeNumeric<std::uint16_t>({256}, {1, 1}), c3 = Row3(0.1, 0.2, 0.3);
    Array misnamed = Struct({{"RedColorant", c3.get()}, {"GreenColorant", c3.get()}, {"BlueColorant", c3.get()},
                             {"RedTRC", trc.get()}, {"GreenTRC", trc.get()}, {"BlueTrc", trc.get()}});
    // One message is expected by three routes: the bare struct, the same struct inside a six-field
    // profile, and a hand-made cform given to ApplyCFormMex.
    const std::string naming = Msg("Expecting field #6 to be : BlueTRC while getting: BlueTrc\n");
    fields.back() = {"MatTRC", misnamed.get()};
    Array profile = Struct(fields);
    EXPECT_EQ(Error({mattrc.get(), misnamed.get(), dir.get(), fwd.get()}), naming);
    EXPECT_EQ(Error({mattrc.get(), profile.get(), dir.get(), fwd.get()}), naming);
    Array map = Map<double>({{0.2, 0.5, 0.9}});
    // The inner struct is a temporary that lives to the end of this statement; CForm has stored
    // its own copy by then.
    Array cform = CForm("applymattrc_fwd", "rgb", "xyz", "double", Struct({{"MatTRC", misnamed.get()}}));
    zoraru::Result r = CallCounted("ApplyCFormMex", 1, {map.get(), cform.get()});
    EXPECT_EQ(r.error, naming);
}

// Grey profiles whose GrayTRC is y = x^2.2: parametric (FunctionType 0), or sampled as a
// uint16 curve of 256 or 4096 entries round(65535 (i / (n - 1))^2.2).
Array SampledGamma(unsigned n) {
    std::vector<std::uint16_t> v(n);
    // Needs n of at least 2, as it divides by n - 1. With n = 256, entry 128 is 65535 * (128 /
    // 255)^2.2 = 14386.2, stored as 14386; the last entry is 65535.
    for (unsigned i = 0; i < n; ++i) v[i] = static_cast<std::uint16_t>(std::lround(65535 * std::pow(i / (n - 1.0), 2.2)));
    return Column<std::uint16_t>(v);
}

// The curve is copied into the struct, so a caller may pass the pointer of a temporary. Profiles
// made here share one header, hence the same version and connection space, and a conversion
// between two of them needs no step in the middle.
Array GrayProfile(const mxArray* curve) {
    Array header = Header("display", "gray", "Lab", "4.2.0"), white = Row3(kD50[0], kD50[1], kD50[2]);
    return Struct({{"Header", header.get()}, {"MediaWhitePoint", white.get()}, {"GrayTRC", curve}});
}

// How far a grey read back through a sampled curve may lie from the grey it came from:
// `codes` steps of 1/65535 in Y = g^2.2 seen through the slope of the curve, and, near
// black, the greys that the table holds as code 0.
double GreyTolerance(double g, double codes) {
    // Greys up to (0.5 / 65535)^(1 / 2.2), about 0.0047, round to code 0 and cannot be told apart,
    // so their whole range is the tolerance.
    const double black = std::pow(0.5 / 65535, 1 / 2.2);
    // Above that, an error in Y is divided by the slope 2.2 g^1.2. For one code this gives about
    // 0.0017 at g = 0.01 but 0.000007 at g = 1. The branch for black also keeps g = 0 from
    // dividing by zero.
    return g <= black ? black : codes / 65535 / (2.2 * std::pow(g, 1.2));
}

TEST_F(MakeCForm, SampledGrayCurvesMatchTheParametricGamma) {
    std::vector<double> grays;
    for (int k = 0; k <= 20; ++k) grays.push_back(k / 20.0);
    // Added to the even steps of 0.05: 0.002 lies below the black limit of GreyTolerance, 0.01 and
    // 0.02 on the steep part just above it, and 0.33 and 0.999 between the even steps.
    for (double g : {0.002, 0.01, 0.02, 0.33, 0.999}) grays.push_back(g);
    const unsigned n = static_cast<unsigned>(grays.size());
    Array column = Column<double>(grays);
    Array graytrc = Text("graytrc"), icc = Text("icc"), dir = Text("Direction"), fwd = Text("forward");
    Array inv = Text("inverse");
    Array ft = Scalar(0), g22 = Row<double>({2.2});
    Array curve = Struct({{"FunctionType", ft.get()}, {"Params", g22.get()}});
    Array parametric = GrayProfile(curve.get());
    auto apply = [&](const Array& input, const Array& cform, unsigned channels) {
        zoraru::Result r = CallCounted("ApplyCFormMex", 1, {input.get(), cform.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        // A failed call gives a vector of the expected length filled with -1, so the indexing that
        // follows stays within bounds.
        if (!r.ok()) return std::vector<double>(n * channels, -1.0);
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{n, channels}));
        return zoraru::Real<double>(r.outputs[0].get());
    };
    // Through 'graytrc': grey to Lab (L = 100 Y, a = b = 0) and back.
    auto roundTrip = [&](const Array& profile, std::vector<double>& lab) {
        // The forward result is handed out through lab as well as being fed back, so that an error
        // can be placed in one direction or the other.
        lab = apply(column, Make({graytrc.get(), profile.get(), dir.get(), fwd.get()}), 3);
        Array labMap = zoraru::MakeNumeric<double>(lab, {n, 3});
        return apply(labMap, Make({graytrc.get(), profile.get(), dir.get(), inv.get()}), 1);
    };
    std::vector<double> labP;
    const std::vector<double> backP = roundTrip(parametric, labP);
    // The parametric curve has no table and no rounding to codes, hence 1e-9. Its results then
    // serve as the reference for the sampled curves.
    for (unsigned i = 0; i < n; ++i) {
        EXPECT_NEAR(labP[i], 100 * std::pow(grays[i], 2.2), 1e-9) << grays[i];
        EXPECT_NEAR(backP[i], grays[i], 1e-9) << grays[i];
    }
    for (unsigned entries : {256u, 4096u}) {
        Array sampled = GrayProfile(SampledGamma(entries).get());
        std::vector<double> labS;
        const std::vector<double> backS = roundTrip(sampled, labS);
        for (unsigned i = 0; i < n; ++i) {
            // One code in Y is 1/65535, and L is 100 Y, so the allowance is about 0.0015. The a
            // and b columns start at n and 2n and must be exactly 0.
            EXPECT_NEAR(labS[i], labP[i], 100.0 / 65535) << entries << " entries, grey " << grays[i];
            EXPECT_EQ(labS[n + i], 0);
            EXPECT_EQ(labS[2 * n + i], 0);
            EXPECT_NEAR(backS[i], backP[i], GreyTolerance(grays[i], 1)) << entries << " entries, grey " << grays[i];
        }
        // Through 'icc', the sampled curve on either side of a grey-to-grey conversion.
        // The sequence carries 16-bit samples, one more code on each side.
        for (int side = 0; side < 2; ++side) {
            // One side keeps the parametric curve, so a deviation can be traced to the sampled one
            // on the side named in the message.
            const Array& src = side == 0 ? sampled : parametric;
            const Array& dst = side == 0 ? parametric : sampled;
            const std::vector<double> out = apply(column, Make({icc.get(), src.get(), dst.get()}), 1);
            for (unsigned i = 0; i < n; ++i)
                EXPECT_NEAR(out[i], grays[i], GreyTolerance(grays[i], 2) + 1.0 / 65535)
                    << entries << " entries, " << (side == 0 ? "source" : "destination") << ", grey " << grays[i];
        }
    }
}

// The GrayTRC value of a grey profile: the parametric struct or a uint16 vector; other
// forms are refused when the form is made.
TEST_F(MakeCForm, GrayTrcValues) {
    Array graytrc = Text("graytrc"), icc = Text("icc"), dir = Text("Direction"), fwd = Text("forward");
    Array gamma = zoraru::MakeNumeric<std::uint16_t>({563}, {1, 1});
    // A single uint16 entry is accepted as a curve, and the comparison below shows that it is
    // stored as given, not expanded into a table.
    Array f = Make({graytrc.get(), GrayProfile(gamma.get()).get(), dir.get(), fwd.get()});
    ExpectHeader(f.get(), "applygraytrc_fwd", "gray", "Lab", "double");
    EXPECT_EQ(TreeDifference(Field(Field(f.get(), "cdata"), "GrayTRC"), gamma.get()), "");
    Array g = Make({icc.get(), GrayProfile(gamma.get()).get(), GrayProfile(SampledGamma(256).get()).get()});
    const mxArray* seq = Field(Field(g.get(), "cdata"), "sequence");
    EXPECT_EQ(FieldNames(seq), (std::vector<std::string>{"source", "destination"}));
    ExpectHeader(Field(seq, "destination"), "applygraytrc_inv", "Lab", "gray", "double");
    // A fresh curve is built for the comparison. SampledGamma gives the same codes each time, so a
    // difference would mean that the curve was altered on its way into the form.
    EXPECT_EQ(TreeDifference(Field(Field(Field(seq, "destination"), "cdata"), "GrayTRC"), SampledGamma(256).get()), "");

    const std::string classes = "Expecting one of the types:\n";
    // Each bad value breaks one rule: ramp is a vector but of class double, while square has the
    // right class but is 2 x 2.
    Array ramp = Column<double>({0, 0.5, 1}), square = zoraru::MakeNumeric<std::uint16_t>({1, 2, 3, 4}, {2, 2});
    Array empty = zoraru::MakeNumeric<std::uint16_t>({}, {0, 0}), cell = zoraru::MakeCell({1, 1});
    Array ft = Scalar(0);
    // FunctionType without Params, so it is a struct but not a usable parametric curve.
    Array half = Struct({{"FunctionType", ft.get()}});
    struct Case {
        const mxArray* curve;
        std::string graytrc;  // what 'graytrc' says
        std::string icc;      // what 'icc' says of a source with this curve
    };
    const std::vector<Case> cases = {
        {ramp.get(), "input argument #2, \"Profile.GrayTRC\"\n" + classes, "input argument #2, \"SrcProfile.GrayTRC\"\n" + classes},
        {cell.get(), "\"Profile.GrayTRC\"", "\"SrcProfile.GrayTRC\""},
        {square.get(), "\"Profile.GrayTRC\"\nExpecting vector.", "\"SrcProfile.GrayTRC\"\nExpecting vector."},
        {empty.get(), "\"Profile.GrayTRC\"\nExpecting non-empty.", "\"SrcProfile.GrayTRC\"\nExpecting non-empty."},
        {half.get(), "Illegal GrayTRC structure", "Illegal GrayTRC structure"},
    };
    // A valid destination, so that the refusal by 'icc' can only concern the source.
    Array other = GrayProfile(gamma.get());
    for (const Case& c : cases) {
        Array profile = GrayProfile(c.curve);
        const std::string a = Error({graytrc.get(), profile.get(), dir.get(), fwd.get()});
        // The messages are searched for a part, since what follows the listed text, such as the
        // accepted types, is not fixed by the test. The whole message is printed when the part is
        // not found.
        EXPECT_NE(a.find(c.graytrc), std::string::npos) << a;
        const std::string b = Error({icc.get(), profile.get(), other.get()});
        EXPECT_NE(b.find(c.icc), std::string::npos) << b;
    }
}

}  // namespace
