// MakeCFormMex ("MakeCFrom") through the embedded host: the struct of every kind, the
// built-in sRGB data, the profile kinds, and the messages.
#include <cmath>

#include "CFormTestSupport.h"

namespace {

using namespace cform_test;
using zoraru::Array;

class MakeCForm : public EntryPointTest {
protected:
    Array Make(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = CallCounted("MakeCFormMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return Array();
        return std::move(r.outputs[0]);
    }
    Array Make(const std::string& name) {
        Array n = Text(name);
        return Make({n.get()});
    }
    std::string Error(const std::vector<const mxArray*>& inputs, int nlhs = 1) {
        zoraru::Result r = CallCounted("MakeCFormMex", nlhs, inputs);
        EXPECT_EQ(r.status, 1);
        return r.error;
    }
    // func2str of the c_func handle.
    std::string KindOf(const mxArray* cform) {
        const mxArray* handle = Field(cform, "c_func");
        EXPECT_EQ(_mx2qv_GetClassID(handle), 16) << "c_func is not a function handle";
        zoraru::Result r = zoraru::Invoke(
            [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
                _mx2qv_CallFunction(1, plhs, 1, const_cast<mxArray* const*>(prhs), "func2str");
            },
            1, {handle});
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? zoraru::Text(r.outputs[0].get()) : "";
    }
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

TEST_F(MakeCForm, NamedConversionsWriteTheirKindSpacesAndCdata) {
    struct Case {
        const char* name;
        const char* kind;
        const char* in;
        const char* out;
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
        ASSERT_TRUE(f) << c.name;
        ExpectHeader(f.get(), c.kind, c.in, c.out, "double");
        EXPECT_EQ(FieldNames(Field(f.get(), "cdata")), c.cdata) << c.name;
    }
    // The white point: D50 by default, the caller's for the four Lab/XYZ conversions.
    Array xyz2lab = Make("xyz2lab");
    EXPECT_EQ(zoraru::Real<double>(Field(Field(xyz2lab.get(), "cdata"), "whitepoint")),
              (std::vector<double>{kD50[0], kD50[1], kD50[2]}));
    Array name = Text("lab2srgb"), prop = Text("whitepoint"), w = Row3(0.95, 1, 1.09);
    Array lab2srgb = Make({name.get(), prop.get(), w.get()});
    const mxArray* cells = Field(Field(lab2srgb.get(), "cdata"), "cforms");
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
    for (const char* trc : {"RedTRC", "GreenTRC", "BlueTRC"}) {
        EXPECT_EQ(zoraru::Dims(Field(m, trc)), (std::vector<unsigned>{1024, 1}));
        EXPECT_EQ(_mx2qv_GetClassID(Field(m, trc)), 11);  // uint16
    }
    const std::vector<std::uint16_t> curve = zoraru::Real<std::uint16_t>(Field(m, "RedTRC"));
    EXPECT_EQ(std::vector<std::uint16_t>(curve.begin(), curve.begin() + 5),
              (std::vector<std::uint16_t>{0, 5, 10, 15, 20}));
    EXPECT_EQ(curve[12], 59);
    EXPECT_EQ(std::vector<std::uint16_t>(curve.end() - 3, curve.end()),
              (std::vector<std::uint16_t>{65244, 65389, 65535}));
    for (int i = 0; i < 1024; i += 31)
        EXPECT_NEAR(curve[i], 65535 * SrgbDecode(i / 1023.0), 0.5) << i;
}

TEST_F(MakeCForm, CmykSequencesAroundTheLutForms) {
    Array toRgb = Make("cmyk2srgb");
    ExpectHeader(toRgb.get(), "applyiccsequence", "cmyk", "rgb", "uint16");
    const mxArray* seq = Field(Field(toRgb.get(), "cdata"), "sequence");
    EXPECT_EQ(FieldNames(seq), (std::vector<std::string>{"source", "fix_pcs", "fix_black", "destination"}));
    ExpectHeader(Field(seq, "source"), "applyclut", "cmyk", "lab", "uint16");
    ExpectHeader(Field(seq, "fix_pcs"), "lab2xyz", "lab", "xyz", "double");
    ExpectHeader(Field(seq, "fix_black"), "applyblackpoint", "xyz", "xyz", "double");
    ExpectHeader(Field(seq, "destination"), "applymattrc_inv", "xyz", "rgb", "double");
    EXPECT_EQ(zoraru::Real<double>(Field(Field(Field(seq, "fix_black"), "cdata"), "upconvert")),
              (std::vector<double>{-1}));
    const mxArray* cdata = Field(Field(seq, "source"), "cdata");
    EXPECT_EQ(FieldNames(cdata), (std::vector<std::string>{"luttag", "isxyzin", "isxyzout"}));
    EXPECT_EQ(_mx2qv_GetClassID(Field(cdata, "isxyzin")), 3);  // logical
    const mxArray* tag = Field(cdata, "luttag");
    EXPECT_EQ(FieldNames(tag), (std::vector<std::string>{"MFT", "PreShaper", "PreMatrix", "PostShaper", "PostMatrix",
                                                         "InputTables", "CLUT", "OutputTables"}));
    EXPECT_EQ(zoraru::Real<double>(Field(tag, "MFT")), (std::vector<double>{3}));
    EXPECT_EQ(zoraru::Dims(Field(tag, "CLUT")), (std::vector<unsigned>{15, 15, 15, 15, 3}));
    EXPECT_EQ(zoraru::Dims(Field(tag, "PreShaper")), (std::vector<unsigned>{0, 0}));
    EXPECT_EQ(zoraru::Real<double>(Field(tag, "PostMatrix")),
              (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    const mxArray* inputs = Field(tag, "InputTables");
    EXPECT_EQ(zoraru::Dims(inputs), (std::vector<unsigned>{1, 4}));
    const std::vector<std::uint16_t> ramp = zoraru::Real<std::uint16_t>(_mx2qv_GetCell(inputs, 3));
    ASSERT_EQ(ramp.size(), 256u);
    EXPECT_EQ(ramp[1], 257);
    EXPECT_EQ(ramp[255], 65535);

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
    const std::string list =
        "lab2lch, lab2srgb, lab2xyz, lch2lab, srgb2lab, srgb2xyz, upvpl2xyz, uvl2xyz, xyl2xyz, xyz2lab, xyz2srgb, "
        "xyz2upvpl, xyz2uvl, xyz2xyl, cmyk2srgb, srgb2cmyk, icc, clut, mattrc, graytrc, named";
    EXPECT_EQ(Error({xyz.get()}), Msg("Expecting for one of the following strings: " + list +
                                      " while input string was xyz"));
    EXPECT_EQ(Error({named.get()}), Msg("Illegal value"));
    EXPECT_EQ(Error({srgb2xyz.get(), wp.get(), w3.get()}),
              Msg("'WhitePoint' property can be applied only to the following CForms: "
                  "'XYZ2Lab','Lab2XYZ','sRGB2Lab','Lab2SRGB'"));
    EXPECT_EQ(Error({xyz2lab.get(), wp.get(), w2.get()}), Msg("WhitePoint must be specified using 3 values"));
    EXPECT_EQ(Error({xyz2lab.get(), wp.get()}), Msg("Property \"WhitePoint\" must be followed by a value."));
    EXPECT_EQ(Error({xyz2lab.get()}, 0), Msg("MakeCFrom: number of output arguments must be at least 1."));
    Array number = Scalar(3);
    EXPECT_NE(Error({number.get()}).find("\"CForm Type\""), std::string::npos);
}

// ---- profile kinds --------------------------------------------------------------------------

Array MatTRC(double gamma256) {
    Array trc = zoraru::MakeNumeric<std::uint16_t>({static_cast<std::uint16_t>(gamma256)}, {1, 1});
    Array r = Row3(kRedColorant[0], kRedColorant[1], kRedColorant[2]);
    Array g = Row3(kGreenColorant[0], kGreenColorant[1], kGreenColorant[2]);
    Array b = Row3(kBlueColorant[0], kBlueColorant[1], kBlueColorant[2]);
    return Struct({{"RedColorant", r.get()}, {"GreenColorant", g.get()}, {"BlueColorant", b.get()},
                   {"RedTRC", trc.get()}, {"GreenTRC", trc.get()}, {"BlueTRC", trc.get()}});
}

Array Header(const std::string& deviceClass, const std::string& space, const std::string& connection,
             const std::string& version) {
    Array d = Text(deviceClass), s = Text(space), c = Text(connection), v = Text(version);
    return Struct({{"DeviceClass", d.get()}, {"ColorSpace", s.get()}, {"ConnectionSpace", c.get()},
                   {"Version", v.get()}});
}

Array Lut(double mft) {
    Array m = Scalar(mft), e = Empty();
    return Struct({{"MFT", m.get()}, {"PreShaper", e.get()}, {"PreMatrix", e.get()}, {"PostShaper", e.get()},
                   {"PostMatrix", e.get()}, {"InputTables", e.get()}, {"CLUT", e.get()}, {"OutputTables", e.get()}});
}

TEST_F(MakeCForm, MatTrcKind) {
    Array kind = Text("mattrc"), m = MatTRC(563), dir = Text("Direction"), fwd = Text("forward"), inv = Text("inverse");
    Array f = Make({kind.get(), m.get(), dir.get(), fwd.get()});
    ExpectHeader(f.get(), "applymattrc_fwd", "rgb", "xyz", "double");
    // A pair may stand before the positional argument.
    Array g = Make({kind.get(), dir.get(), inv.get(), m.get()});
    ExpectHeader(g.get(), "applymattrc_inv", "xyz", "rgb", "double");
    // Absolute intent on a profile: a sequence with the absolute step after (forward)
    // or before (inverse) the plain form.
    Array header = Header("display", "rgb", "xyz", "2.1");
    Array white = Row3(0.95, 1, 1.09);
    Array profile = Struct({{"Header", header.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    Array ri = Text("RenderingIntent"), abs = Text("AbsoluteColorimetric");
    Array h = Make({kind.get(), profile.get(), dir.get(), inv.get(), ri.get(), abs.get()});
    ExpectHeader(h.get(), "applyiccsequence", "xyz", "rgb", "uint16");
    const mxArray* seq = Field(Field(h.get(), "cdata"), "sequence");
    EXPECT_EQ(FieldNames(seq), (std::vector<std::string>{"convert_absolute", "mattrc_cform"}));
    const mxArray* step = Field(Field(seq, "convert_absolute"), "cdata");
    EXPECT_EQ(zoraru::Real<double>(Field(step, "source_whitepoint")),
              (std::vector<double>{kD50[0], kD50[1], kD50[2]}));
    EXPECT_EQ(zoraru::Real<double>(Field(step, "dest_whitepoint")), (std::vector<double>{0.95, 1, 1.09}));
    // Messages.
    Array bad = Struct({{"Header", header.get()}, {"MatTRC", header.get()}});
    Array noMat = Struct({{"Header", header.get()}});
    Array perc = Text("Perceptual");
    EXPECT_EQ(Error({kind.get(), m.get()}), Msg("MakeCFrom('MatTRC',...): number of input arguments must be at least 3."));
    EXPECT_EQ(Error({kind.get(), m.get(), fwd.get()}), Msg("'Direction' must be defined"));
    EXPECT_EQ(Error({kind.get(), bad.get(), dir.get(), fwd.get()}), Msg("Illegal MatTRC structure"));
    Array trc = zoraru::MakeNumeric<std::uint16_t>({256}, {1, 1}), c3 = Row3(0.1, 0.2, 0.3);
    Array misnamed = Struct({{"RedColorant", c3.get()}, {"GreenColorant", c3.get()}, {"BlueColorant", c3.get()},
                             {"RedTRC", trc.get()}, {"GreenTRC", trc.get()}, {"BlueTrc", trc.get()}});
    EXPECT_EQ(Error({kind.get(), misnamed.get(), dir.get(), fwd.get()}),
              Msg("Expecting field #6 to be : BlueTRC while getting: BlueTrc\n"));
    Array doubleTrc = Struct({{"RedColorant", c3.get()}, {"GreenColorant", c3.get()}, {"BlueColorant", c3.get()},
                              {"RedTRC", c3.get()}, {"GreenTRC", trc.get()}, {"BlueTRC", trc.get()}});
    EXPECT_NE(Error({kind.get(), doubleTrc.get(), dir.get(), fwd.get()}).find("\"MatTRC.RedTRC\""), std::string::npos);
    EXPECT_EQ(Error({kind.get(), noMat.get(), dir.get(), fwd.get()}),
              Msg("'MatTRC' should be followd by a MatTRC structure or a ICC profile with MatTRC field"));
    EXPECT_EQ(Error({kind.get(), m.get(), dir.get(), fwd.get(), ri.get(), perc.get()}),
              Msg("'RenderingIntent' can have one of the two following values:'AbsoluteColorimetric' or "
                  "'RelativeColorimetric'"));
    EXPECT_EQ(Error({kind.get(), m.get(), dir.get(), fwd.get(), ri.get(), abs.get()}),
              Msg("'AbsoluteColorimetric' rendring intent require ICC profile with 'MediaWhitePoint' field"));
}

TEST_F(MakeCForm, GrayTrcAndClutKinds) {
    Array kind = Text("graytrc"), dir = Text("Direction"), fwd = Text("forward");
    Array header = Header("display", "gray", "Lab", "4.2.0");
    Array curve = zoraru::MakeNumeric<std::uint16_t>({512}, {1, 1});
    Array profile = Struct({{"Header", header.get()}, {"GrayTRC", curve.get()}});
    Array bad = Struct({{"Header", header.get()}});
    EXPECT_EQ(Error({kind.get(), profile.get()}), Msg("'Direction' must be defined"));
    EXPECT_EQ(Error({kind.get(), bad.get(), dir.get(), fwd.get()}),
              Msg("'GrayTRC' should be followd by an ICC profile with 'GrayTRC' field"));
    Array ft = Scalar(0), params = Row<double>({2.2});
    Array gray = Struct({{"FunctionType", ft.get()}, {"Params", params.get()}});
    Array good = Struct({{"Header", header.get()}, {"GrayTRC", gray.get()}});
    Array f = Make({kind.get(), good.get(), dir.get(), fwd.get()});
    ExpectHeader(f.get(), "applygraytrc_fwd", "gray", "Lab", "double");
    EXPECT_EQ(FieldNames(Field(f.get(), "cdata")), (std::vector<std::string>{"GrayTRC", "ConnectionSpace"}));
    EXPECT_EQ(zoraru::Text(Field(Field(f.get(), "cdata"), "ConnectionSpace")), "Lab");

    Array clut = Text("clut"), tag = Text("AToB0"), tag3 = Text("atob3"), gamut = Text("Gamut");
    Array lut2 = Lut(2), lut5 = Lut(5), white = Row3(0.9, 1, 0.8);
    Array header2 = Header("output", "cmyk", "Lab", "2.0");
    Array p = Struct({{"Header", header2.get()}, {"AToB0", lut2.get()}, {"AToB1", lut2.get()},
                      {"Gamut", lut5.get()}, {"MediaWhitePoint", white.get()}});
    Array c = Make({clut.get(), p.get(), tag.get()});
    ExpectHeader(c.get(), "applyclut", "cmyk", "Lab", "uint16");
    EXPECT_EQ(zoraru::Logical(Field(Field(c.get(), "cdata"), "isxyzin")), (std::vector<bool>{false}));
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
    Array hXyz2 = Header("display", "rgb", "XYZ", "2.1"), hXyz4 = Header("display", "rgb", "xyz", "4.3");
    Array hLab = Header("output", "cmyk", "Lab", "2.4.0");
    Array xyz2 = Struct({{"Header", hXyz2.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    Array xyz4 = Struct({{"Header", hXyz4.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    Array lab = Struct({{"Header", hLab.get()}, {"MediaWhitePoint", white.get()}, {"AToB1", lut.get()},
                        {"AToB0", lut.get()}, {"BToA0", lut.get()}, {"BToA1", lut.get()}});
    auto members = [&](const Array& f) { return FieldNames(Field(Field(f.get(), "cdata"), "sequence")); };
    Array a = Make({kind.get(), xyz2.get(), xyz4.get()});
    ExpectHeader(a.get(), "applyiccsequence", "rgb", "rgb", "uint16");
    EXPECT_EQ(members(a), (std::vector<std::string>{"source", "fix_black", "destination"}));
    EXPECT_EQ(zoraru::Real<double>(Field(Field(Field(Field(Field(a.get(), "cdata"), "sequence"), "fix_black"), "cdata"),
                                         "upconvert")),
              (std::vector<double>{1}));
    Array si = Text("SourceRenderingIntent"), di = Text("DestRenderingIntent"), abs = Text("AbsoluteColorimetric");
    Array rel = Text("relativecolorimetric");
    Array b = Make({kind.get(), lab.get(), xyz2.get(), si.get(), abs.get(), di.get(), abs.get()});
    EXPECT_EQ(members(b), (std::vector<std::string>{"source", "fix_pcs", "convert_absolute", "destination"}));
    ExpectHeader(Field(Field(Field(b.get(), "cdata"), "sequence"), "fix_pcs"), "lab2xyz", "lab", "xyz", "double");
    ExpectHeader(Field(Field(Field(b.get(), "cdata"), "sequence"), "source"), "applyclut", "cmyk", "Lab", "uint16");
    Array c = Make({kind.get(), lab.get(), lab.get(), si.get(), rel.get(), di.get(), rel.get()});
    EXPECT_EQ(members(c), (std::vector<std::string>{"source", "destination"}));
    // Both sides Lab with different major versions: the black-point step is bridged
    // through XYZ, so the struct can be applied.
    Array hLab4 = Header("output", "cmyk", "Lab", "4.0");
    Array lab4 = Struct({{"Header", hLab4.get()}, {"MediaWhitePoint", white.get()}, {"BToA0", lut.get()}});
    Array d = Make({kind.get(), lab.get(), lab4.get()});
    EXPECT_EQ(members(d), (std::vector<std::string>{"source", "fix_black", "destination"}));
    const mxArray* black = Field(Field(Field(d.get(), "cdata"), "sequence"), "fix_black");
    ExpectHeader(black, "applycformsequence", "lab", "lab", "double");
    const mxArray* cells = Field(Field(black, "cdata"), "cforms");
    ExpectHeader(_mx2qv_GetCell(cells, 0), "lab2xyz", "lab", "xyz", "double");
    ExpectHeader(_mx2qv_GetCell(cells, 1), "applyblackpoint", "xyz", "xyz", "double");
    ExpectHeader(_mx2qv_GetCell(cells, 2), "xyz2lab", "xyz", "lab", "double");
    // Messages.
    EXPECT_EQ(Error({kind.get(), lab.get(), lab.get(), si.get(), abs.get()}),
              Msg("'Absolute' rendering intent for source profile require 'Absolute' redering intent for "
                  "destination profile"));
    Array link = Header("device link", "rgb", "xyz", "2"), linkUpper = Header("Device Link", "rgb", "xyz", "2");
    Array linkProfile = Struct({{"Header", link.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    Array upperProfile = Struct({{"Header", linkUpper.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    EXPECT_EQ(Error({kind.get(), linkProfile.get(), xyz2.get()}), Msg("'DeviceLink' source profile is illegal"));
    EXPECT_TRUE(Make({kind.get(), upperProfile.get(), xyz2.get()}));
    Array noWhite = Struct({{"Header", hXyz2.get()}, {"MatTRC", m.get()}});
    EXPECT_EQ(Error({kind.get(), xyz2.get(), noWhite.get()}), Msg("Dest profile is missing 'MediaWhitePoint' field"));
    Array noTag = Struct({{"Header", hLab.get()}, {"MediaWhitePoint", white.get()}});
    EXPECT_EQ(Error({kind.get(), noTag.get(), xyz2.get()}),
              Msg("Source profile must contain AToB, MatTRC, or GrayTRC field."));
    Array notProfile = Struct({{"header", hLab.get()}});
    EXPECT_EQ(Error({kind.get(), notProfile.get(), xyz2.get()}), Msg("Invalid ICC profile: expecting 'Header' field"));
}

// Structs made from profile structs are applied by ApplyCFormMex: a MatTRC profile to
// itself is the identity, and its forward form is the matrix after the gamma curves.
TEST_F(MakeCForm, ProfileFormsApply) {
    Array kind = Text("mattrc"), m = MatTRC(563), dir = Text("Direction"), fwd = Text("forward");
    Array f = Make({kind.get(), m.get(), dir.get(), fwd.get()});
    const std::vector<std::vector<double>> rgb = {{0.2, 0.5, 0.9}, {1, 1, 1}, {0.05, 0.6, 0.3}};
    Array map = Map<double>(rgb);
    zoraru::Result r = CallCounted("ApplyCFormMex", 1, {map.get(), f.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<double> xyz = zoraru::Real<double>(r.outputs[0].get());
    const double g = 563.0 / 256.0;
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned k = 0; k < 3; ++k) {
            const double want = kRedColorant[k] * std::pow(rgb[i][0], g) + kGreenColorant[k] * std::pow(rgb[i][1], g) +
                                kBlueColorant[k] * std::pow(rgb[i][2], g);
            EXPECT_NEAR(xyz[k * 3 + i], want, 1e-5) << i << "," << k;
        }
    Array icc = Text("icc"), white = Row3(0.95, 1, 1.09), header = Header("display", "rgb", "xyz", "2.1");
    Array profile = Struct({{"Header", header.get()}, {"MediaWhitePoint", white.get()}, {"MatTRC", m.get()}});
    Array both = Make({icc.get(), profile.get(), profile.get()});
    zoraru::Result same = CallCounted("ApplyCFormMex", 1, {map.get(), both.get()});
    ASSERT_TRUE(same.ok()) << same.error;
    const std::vector<double> back = zoraru::Real<double>(same.outputs[0].get());
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned k = 0; k < 3; ++k)  // the sequence works in 16-bit samples
            EXPECT_NEAR(back[k * 3 + i], rgb[i][k], 1e-3) << i << "," << k;
}

}  // namespace
