// Writers of cform structs (see CFormBuilders.h).
#include "MakeCForm/CFormBuilders.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ApplyCForm/CFormMex.h"
#include "Exception.h"
#include "MakeCForm/MakeCForm.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// Both fractions are whole multiples of 1/65536: 63190/65536 and 54060/65536. IccSide passes this
// as the connection-space white of the part it builds.
const double kBuilderD50[3] = {0.964202880859375, 1.0, 0.82489013671875};
// Used only as the starting value of the media white arrays. Those are either overwritten by
// GetMediaWhitePoint or the build fails, so these numbers do not end up in a cform.
const double kBuilderD65[3] = {0.950455, 1.0, 1.088753};

// Makes a one-element struct whose fields follow the order of names. Later writes address fields
// by position, so the order of a name list and the indices given to BuilderSet must be changed
// together. An empty list passes a null pointer instead of the vector's data.
AutoPtr<myStructArray> BuilderStruct(const std::vector<const char*>& names) {
    unsigned int dims[1] = {1};
    return CreateMyStructArray(1, dims, static_cast<int>(names.size()),
                               names.empty() ? nullptr : const_cast<const char**>(names.data()));
}

// The const handle is copied to get one that can be written through; the struct behind it is the
// same. Several callers attach a struct or cell to its parent first and fill it afterwards, so
// they count on the parent holding the very object they go on writing to.
void BuilderSet(const AutoPtr<myStructArray>& s, int field, const AutoPtr<myA>& value) {
    AutoPtr<myStructArray> t(s);
    t->SetField(0, field, value);
}

AutoPtr<myArray> BuilderDouble(double v) {
    AutoPtr<myArray> a = CreateMyMatrix(Size2d<int>(1, 1), MyType(mtDouble), false);
    static_cast<double*>(a->GetPr())[0] = v;
    return a;
}

// A logical element takes one byte, hence the unsigned char access and the explicit 1 or 0.
AutoPtr<myArray> BuilderLogical(bool v) {
    AutoPtr<myArray> a = CreateMyMatrix(Size2d<int>(1, 1), MyType(mtLogical), false);
    static_cast<unsigned char*>(a->GetPr())[0] = v ? 1 : 0;
    return a;
}

// Copies n doubles into a 1 x n row, so v must have n readable values and may go away afterwards.
AutoPtr<myArray> BuilderRow(const double* v, int n) {
    AutoPtr<myArray> a = CreateMyMatrix(Size2d<int>(1, n), MyType(mtDouble), false);
    std::memcpy(a->GetPr(), v, sizeof(double) * n);
    return a;
}

// Copies n values into an n x 1 column. The test for n > 0 matters because an empty vector may
// hand over a null pointer, which memcpy must not be given even for zero bytes.
AutoPtr<myArray> BuilderColumn16u(const unsigned short* v, int n) {
    AutoPtr<myArray> a = CreateMyMatrix(Size2d<int>(n, 1), MyType(mtUint16), false);
    if (n > 0) std::memcpy(a->GetPr(), v, sizeof(unsigned short) * n);
    return a;
}

// Compares whole texts ignoring case, so "XYZ" from a header equals "xyz" but "xyz " does not.
bool NameIs(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The text of a header field found ignoring case; false when there is no such field.
bool HeaderText(const AutoPtr<myStructArray>& header, const char* name, std::string& text) {
    // On a missing field the function returns before text is assigned, so the caller's string
    // keeps its former value.
    int index = 0;
    if (!FindFieldName(header, name, index)) return false;
    AutoPtr<myStructArray> h(header);
    text = CFormText(h->GetField(0, index));
    return true;
}

// The same lookup for fields that must exist: a missing one is reported with the caller's message,
// which lets the source and destination sides word it differently.
std::string RequireHeaderText(const AutoPtr<myStructArray>& header, const char* name, const char* message) {
    std::string text;
    Require(HeaderText(header, name, text), message);
    return text;
}

// The header is taken by position, as field 0 of the profile, and its name is not tested here. A
// profile struct with another first field would be read wrongly.
AutoPtr<myStructArray> ProfileHeader(const AutoPtr<myStructArray>& profile) {
    return AutoPtr<myStructArray>(CFormField(profile, 0));
}

// The leading decimal integer of a version text; 0 when it has none.
int MajorVersion(const std::string& text) {
    // "4.3.0" gives 4, " 2.1" gives 2 and "v4" gives 0. MakeIccCForm counts a 0 with the versions
    // up to 2.
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    // A sign counts only with a digit right behind it. Reading p[1] stays inside the text, since a
    // sign at p[0] is followed at least by the terminating zero. The casts keep isdigit away from
    // negative char values, for which it is undefined.
    if ((*p == '+' || *p == '-') && std::isdigit(static_cast<unsigned char>(p[1]))) return std::atoi(p);
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    return std::atoi(p);
}

// Plain input for WriteLutTagData. Curve lists and matrices left empty are legal and are written
// as 0 x 0 double matrices; the grid has no such default and must be set.
struct CFormLutDescription {
    bool isxyzin = false, isxyzout = false;
    int mft = 0;
    std::vector<std::vector<unsigned short>> preShaper, inputTables, outputTables, postShaper;
    std::vector<double> preMatrix, postMatrix;  // 3 x 4 row-major, or empty
    // Borrowed, not owned. It must hold as many values as the product of gridDims and stay valid
    // until WriteLutTagData has copied them.
    const unsigned short* grid = nullptr;
    // Grid points per input channel, then the number of output channels last: {21, 21, 21, 4} is
    // three inputs with 21 points each and four outputs.
    std::vector<int> gridDims;
};

// Gives a 1 x n cell with one uint16 column per channel. No curves at all gives a 0 x 0 double
// matrix rather than an empty cell, so a reader must be ready for two classes in this field.
AutoPtr<myA> WriteCurveList(const std::vector<std::vector<unsigned short>>& curves) {
    if (curves.empty()) return AutoPtr<myA>(CreateMyMatrix(Size2d<int>(0, 0), MyType(mtDouble), false));
    unsigned int dims[2] = {1, static_cast<unsigned int>(curves.size())};
    AutoPtr<myCellArray> cell = CreateMyCellArray(2, dims);
    for (std::size_t i = 0; i < curves.size(); ++i)
        cell->SetCell(static_cast<int>(i),
                      AutoPtr<myA>(BuilderColumn16u(curves[i].data(), static_cast<int>(curves[i].size()))));
    return AutoPtr<myA>(cell);
}

// An empty vector becomes a 0 x 0 matrix; any other must have 12 entries, as the loops read that
// many without looking at the size.
AutoPtr<myA> WriteLutMatrix(const std::vector<double>& m) {
    if (m.empty()) return AutoPtr<myA>(CreateMyMatrix(Size2d<int>(0, 0), MyType(mtDouble), false));
    AutoPtr<myArray> a = CreateMyMatrix(Size2d<int>(3, 4), MyType(mtDouble), false);
    double* p = static_cast<double*>(a->GetPr());
    // Turns row-major input into the column-major order of the array. Row 1, column 3 is read from
    // m[7] and written to p[10].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) p[r + 3 * c] = m[r * 4 + c];
    return AutoPtr<myA>(a);
}

// Builds the cdata of an "applyclut" form: the LUT tag struct plus two flags saying whether its
// input and output are XYZ. The handle passed as result is replaced by a new struct.
void WriteLutTagData(AutoPtr<myStructArray>& result, const CFormLutDescription& lut) {
    result = BuilderStruct({"luttag", "isxyzin", "isxyzout"});
    BuilderSet(result, 1, AutoPtr<myA>(BuilderLogical(lut.isxyzin)));
    BuilderSet(result, 2, AutoPtr<myA>(BuilderLogical(lut.isxyzout)));
    // The names come from a shared list while the writes below use fixed positions 0 to 7, so that
    // list needs at least eight names and its order must match: mft, pre-shaper, pre-matrix,
    // post-shaper, post-matrix, input tables, grid, output tables. The calls below do not run in
    // that order.
    const char** names = GetLutTagFieldNames();
    AutoPtr<myStructArray> tag =
        BuilderStruct(std::vector<const char*>(names, names + GetLutTagFieldCount()));
    // The tag is attached while still empty and filled through the handle kept here.
    BuilderSet(result, 0, AutoPtr<myA>(tag));
    BuilderSet(tag, 0, AutoPtr<myA>(BuilderDouble(lut.mft)));
    BuilderSet(tag, 1, WriteCurveList(lut.preShaper));
    BuilderSet(tag, 2, WriteLutMatrix(lut.preMatrix));
    BuilderSet(tag, 5, WriteCurveList(lut.inputTables));
    CVector2<int> dims(static_cast<int>(lut.gridDims.size()));
    // The number of grid values to copy. {15, 15, 15, 15, 3} gives 50625 * 3 = 151875, and {21,
    // 21, 21, 4} gives 9261 * 4 = 37044.
    long count = 1;
    for (std::size_t i = 0; i < lut.gridDims.size(); ++i) {
        dims[static_cast<int>(i)] = lut.gridDims[i];
        count *= lut.gridDims[i];
    }
    AutoPtr<myArray> grid = CreateMyNdArray(dims, MyType(mtUint16), false);
    // Copies the values as they lie in memory, so the table must already be in the element order
    // the grid array uses. The source table stays with its owner.
    std::memcpy(grid->GetPr(), lut.grid, sizeof(unsigned short) * count);
    BuilderSet(tag, 6, AutoPtr<myA>(grid));
    BuilderSet(tag, 7, WriteCurveList(lut.outputTables));
    BuilderSet(tag, 4, WriteLutMatrix(lut.postMatrix));
    BuilderSet(tag, 3, WriteCurveList(lut.postShaper));
}

// Fills field 0 of cdata with the matrix and curve model. The colorants must have three values
// each, and the three curves must be at least GetSrgbCurveLength() long, because that one length
// is used for all of them.
void WriteMatTRCData(const AutoPtr<myStructArray>& cdata, const double* red, const double* green,
                     const double* blue, const unsigned short* redTrc, const unsigned short* greenTrc,
                     const unsigned short* blueTrc) {
    AutoPtr<myStructArray> m =
        BuilderStruct({"RedColorant", "GreenColorant", "BlueColorant", "RedTRC", "GreenTRC", "BlueTRC"});
    BuilderSet(cdata, 0, AutoPtr<myA>(m));
    BuilderSet(m, 0, AutoPtr<myA>(BuilderRow(red, 3)));
    BuilderSet(m, 1, AutoPtr<myA>(BuilderRow(green, 3)));
    BuilderSet(m, 2, AutoPtr<myA>(BuilderRow(blue, 3)));
    const int n = GetSrgbCurveLength();
    BuilderSet(m, 3, AutoPtr<myA>(BuilderColumn16u(redTrc, n)));
    BuilderSet(m, 4, AutoPtr<myA>(BuilderColumn16u(greenTrc, n)));
    BuilderSet(m, 5, AutoPtr<myA>(BuilderColumn16u(blueTrc, n)));
}

// A member cform of a sequence: a new five-field struct filled by MakeNamedCForm.
AutoPtr<myStructArray> NamedMember(int id, const AutoPtr<myStructArray>& plain, const AutoPtr<myArray>& white) {
    // Ids 2 and 5 of MakeNamedCForm call back into this function, but with ids 3, 6, 10 and 11,
    // which build no further members, so the recursion ends after one level. An id for which
    // MakeNamedCForm just returns would yield a struct with nothing written to it.
    AutoPtr<myStructArray> member = NewCFormStruct();
    MakeNamedCForm(member, id, plain, white);
    return member;
}

// The correction is defined in XYZ on both sides. Sequences must therefore put it where the data
// is XYZ, or wrap it as IccLabBlackStep does. The sign of upconvert gives the direction.
void BlackPointCForm(const AutoPtr<myStructArray>& cform, double upconvert) {
    AutoPtr<myStructArray> cdata;
    MakeBlackPointCData(cdata, "xyz", upconvert);
    WriteCFormStruct("applyblackpoint", "xyz", "xyz", ipp64f, AutoPtr<myA>(cdata), cform);
}

// The encoding is uint16, as are the grid and curves that WriteLutTagData stores. The XYZ flags
// come from lut and not from in and out, so a caller naming "xyz" here must set them too.
void ClutCForm(const AutoPtr<myStructArray>& cform, const CFormLutDescription& lut, const char* in,
               const char* out) {
    AutoPtr<myStructArray> cdata;
    WriteLutTagData(cdata, lut);
    WriteCFormStruct("applyclut", in, out, ipp16u, AutoPtr<myA>(cdata), cform);
}

// Makes n separate copies of the first 256 entries of the shared identity ramp, one curve per
// channel.
std::vector<std::vector<unsigned short>> Ramps(int n) {
    const unsigned short* ramp = CmykTables::GetIdentityRamp();
    return std::vector<std::vector<unsigned short>>(n, std::vector<unsigned short>(ramp, ramp + 256));
}

// Three rows of four: the unit matrix with a fourth column of zeros.
std::vector<double> IdentityLutMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}; }

// The two-member sequence of an absolute step and a plain form (see MakeLutCForm and
// the other profile builders): plainFirst puts the plain form before the step.
void AbsoluteSequence(const AutoPtr<myStructArray>& cform, const char* plainName,
                      const AutoPtr<myStructArray>& plain, bool plainFirst, const std::string& space,
                      const double source[3], const double dest[3], const std::string& in,
                      const std::string& out) {
    // The step converts within one space, so it has to stand on the connection-space side of the
    // plain form: behind it when the form leads to that space, before it when the form starts
    // there.
    AutoPtr<myStructArray> outer = BuilderStruct({"sequence"});
    AutoPtr<myStructArray> step = NewCFormStruct();
    AutoPtr<myStructArray> stepData;
    MakeAbsoluteCData(stepData, space, source, dest);
    WriteCFormStruct("applyabsolute", space, space, ipp64f, AutoPtr<myA>(stepData), step);
    // Field names and the two slots below depend on the same flag and must agree. With plainFirst,
    // slot 0 is plainName and slot 1 is "convert_absolute"; otherwise they are swapped.
    AutoPtr<myStructArray> members = plainFirst ? BuilderStruct({plainName, "convert_absolute"})
                                                : BuilderStruct({"convert_absolute", plainName});
    BuilderSet(outer, 0, AutoPtr<myA>(members));
    BuilderSet(members, plainFirst ? 0 : 1, AutoPtr<myA>(plain));
    BuilderSet(members, plainFirst ? 1 : 0, AutoPtr<myA>(step));
    WriteCFormStruct("applyiccsequence", in, out, ipp16u, AutoPtr<myA>(outer), cform);
}

// A missing field gives this message; a field that is present but malformed fails inside
// GetMediaWhitePoint with its own.
void RequireMediaWhite(const AutoPtr<myStructArray>& profile, double media[3]) {
    Require(GetMediaWhitePoint(profile, media),
            "'AbsoluteColorimetric' rendring intent require ICC profile with 'MediaWhitePoint' field");
}

}  // namespace

// Takes the first five names of the shared list. The struct comes back unfilled, and
// WriteCFormStruct sets its fields: function handle, input space, output space, encoding, cdata.
AutoPtr<myStructArray> NewCFormStruct() {
    const char** names = GetCFormFieldNames();
    return BuilderStruct(std::vector<const char*>(names, names + 5));
}

// Fills a struct from NewCFormStruct in place, by position. The cdata handle is stored as given,
// so callers that use data belonging to a profile or shared between members duplicate it first.
void WriteCFormStruct(const std::string& function, const std::string& in, const std::string& out,
                      IppDataType encoding, const AutoPtr<myA>& cdata, const AutoPtr<myStructArray>& cform) {
    // The form holds a function handle rather than a name, so str2func is called with one input
    // and one output to turn the name into one.
    AutoPtr<myFunction> str2func = GetMyStrFunction("str2func");
    AutoPtr<myA> name(CreateMyString(function.c_str()));
    AutoPtr<myA> handle[1];
    str2func->Call(1, handle, 1, &name);
    BuilderSet(cform, 0, handle[0]);
    BuilderSet(cform, 1, AutoPtr<myA>(CreateMyString(in.c_str())));
    BuilderSet(cform, 2, AutoPtr<myA>(CreateMyString(out.c_str())));
    // Just these four types have a text. Another one fails at this point, when the first three
    // fields have already been written.
    const char* text = nullptr;
    switch (encoding) {
        case ipp8u: text = "uint8"; break;
        case ipp16u: text = "uint16"; break;
        case ipp32f: text = "single"; break;
        case ipp64f: text = "double"; break;
        default: Fail("Unsupported type");
    }
    BuilderSet(cform, 3, AutoPtr<myA>(CreateMyString(text)));
    BuilderSet(cform, 4, cdata);
}

// Replaces the handle passed in and copies both whites, three values each, so the caller's arrays
// may be temporary.
void MakeAbsoluteCData(AutoPtr<myStructArray>& cdata, const std::string& space, const double source[3],
                       const double dest[3]) {
    cdata = BuilderStruct({"colorspace", "source_whitepoint", "dest_whitepoint"});
    BuilderSet(cdata, 0, AutoPtr<myA>(CreateMyString(space.c_str())));
    BuilderSet(cdata, 1, AutoPtr<myA>(BuilderRow(source, 3)));
    BuilderSet(cdata, 2, AutoPtr<myA>(BuilderRow(dest, 3)));
}

void MakeBlackPointCData(AutoPtr<myStructArray>& cdata, const std::string& space, double upconvert) {
    cdata = BuilderStruct({"colorspace", "upconvert"});
    BuilderSet(cdata, 0, AutoPtr<myA>(CreateMyString(space.c_str())));
    BuilderSet(cdata, 1, AutoPtr<myA>(BuilderDouble(upconvert)));
}

// Writes the form with the given id into cform. The simple conversions are one form each, while 2,
// 5, 23 and 24 are assembled from other ids through NamedMember. plain is the cdata of conversions
// without parameters, and white is the white point of those that need one.
void MakeNamedCForm(const AutoPtr<myStructArray>& cform, int id, const AutoPtr<myStructArray>& plain,
                    const AutoPtr<myArray>& white) {
    struct Row {
        const char* function;
        const char* in;
        const char* out;
    };
    // Indexed directly by id. The empty first row fills index 0, as ids start at 1, and ids from
    // 20 up do not use the table.
    static const Row rows[15] = {{nullptr, nullptr, nullptr},
                                 {"lab2lch", "lab", "lch"},
                                 {"applycformsequence", "lab", "rgb"},
                                 {"lab2xyz", "lab", "xyz"},
                                 {"lch2lab", "lch", "lab"},
                                 {"applycformsequence", "rgb", "lab"},
                                 {"applymattrc_fwd", "rgb", "xyz"},
                                 {"upvpl2xyz", "upvpl", "xyz"},
                                 {"uvl2xyz", "uvl", "xyz"},
                                 {"xyl2xyz", "xyl", "xyz"},
                                 {"xyz2lab", "xyz", "lab"},
                                 {"applymattrc_inv", "xyz", "rgb"},
                                 {"xyz2upvpl", "xyz", "upvpl"},
                                 {"xyz2uvl", "xyz", "uvl"},
                                 {"xyz2xyl", "xyz", "xyl"}};
    switch (id) {
        case 1: case 4: case 7: case 8: case 9: case 12: case 13: case 14: {
            // The plain cdata is stored once; every member gets a copy of its own.
            AutoPtr<myA> cdata = DuplicateArray(AutoPtr<myA>(plain));
            WriteCFormStruct(rows[id].function, rows[id].in, rows[id].out, ipp64f, cdata, cform);
            return;
        }
        // Conversions between Lab and XYZ depend on the white point, so their cdata carries a copy
        // of it.
        case 3: case 10: {
            AutoPtr<myStructArray> cdata = BuilderStruct({"whitepoint"});
            BuilderSet(cdata, 0, DuplicateArray(AutoPtr<myA>(white)));
            WriteCFormStruct(rows[id].function, rows[id].in, rows[id].out, ipp64f, AutoPtr<myA>(cdata), cform);
            return;
        }
        // Both directions store the same sRGB colorants and the same curve for the three channels.
        // What separates 6 from 11 is the function name in the row, which selects forward or
        // inverse use.
        case 6: case 11: {
            AutoPtr<myStructArray> cdata = BuilderStruct({"MatTRC"});
            const unsigned short* curve = GetSrgbCurve();
            WriteMatTRCData(cdata, GetSrgbRedColorant(), GetSrgbGreenColorant(), GetSrgbBlueColorant(), curve, curve,
                            curve);
            WriteCFormStruct(rows[id].function, rows[id].in, rows[id].out, ipp64f, AutoPtr<myA>(cdata), cform);
            return;
        }
        case 2: case 5: {
            AutoPtr<myStructArray> cdata = BuilderStruct({"cforms"});
            unsigned int dims[2] = {1, 2};
            AutoPtr<myCellArray> cells = CreateMyCellArray(2, dims);
            BuilderSet(cdata, 0, AutoPtr<myA>(cells));
            // Lab and RGB meet in XYZ. Id 2 is 3 then 11 (lab to xyz, xyz to rgb), and id 5 is 6
            // then 10 (rgb to xyz, xyz to lab). The output space of the first must be the input
            // space of the second.
            const int first = id == 2 ? 3 : 6, second = id == 2 ? 11 : 10;
            cells->SetCell(0, AutoPtr<myA>(NamedMember(first, plain, white)));
            cells->SetCell(1, AutoPtr<myA>(NamedMember(second, plain, white)));
            WriteCFormStruct(rows[id].function, rows[id].in, rows[id].out, ipp64f, AutoPtr<myA>(cdata), cform);
            return;
        }
        case 20: BlackPointCForm(cform, 1.0); return;
        case 23: {
            const unsigned short* table = CmykTables::GetCmykToLab();  // loads the file first
            AutoPtr<myStructArray> cdata = BuilderStruct({"sequence"});
            // The chain is cmyk to lab by the grid, lab to xyz, black point in xyz, xyz to rgb.
            // The black step comes after the change of space here because the source delivers Lab.
            AutoPtr<myStructArray> members = BuilderStruct({"source", "fix_pcs", "fix_black", "destination"});
            BuilderSet(cdata, 0, AutoPtr<myA>(members));
            CFormLutDescription lut;
            lut.mft = 3;
            lut.inputTables = Ramps(4);
            lut.outputTables = Ramps(3);
            lut.postShaper = Ramps(3);
            lut.postMatrix = IdentityLutMatrix();
            lut.grid = table;
            // Four inputs with 15 points each and three outputs, so the table must hold 151875
            // values.
            lut.gridDims = {15, 15, 15, 15, 3};
            AutoPtr<myStructArray> source = NewCFormStruct();
            ClutCForm(source, lut, "cmyk", "lab");
            BuilderSet(members, 0, AutoPtr<myA>(source));
            BuilderSet(members, 1, AutoPtr<myA>(NamedMember(3, plain, white)));
            AutoPtr<myStructArray> black = NewCFormStruct();
            BlackPointCForm(black, -1.0);
            BuilderSet(members, 2, AutoPtr<myA>(black));
            BuilderSet(members, 3, AutoPtr<myA>(NamedMember(11, plain, white)));
            WriteCFormStruct("applyiccsequence", "cmyk", "rgb", ipp16u, AutoPtr<myA>(cdata), cform);
            return;
        }
        case 24: {
            const unsigned short* table = CmykTables::GetLabToCmyk();
            AutoPtr<myStructArray> cdata = BuilderStruct({"sequence"});
            // The reverse chain: rgb to xyz, black point in xyz, xyz to lab, lab to cmyk by the
            // grid. The black step now precedes fix_pcs, since the data is XYZ only up to there.
            AutoPtr<myStructArray> members = BuilderStruct({"source", "fix_black", "fix_pcs", "destination"});
            BuilderSet(cdata, 0, AutoPtr<myA>(members));
            BuilderSet(members, 0, AutoPtr<myA>(NamedMember(6, plain, white)));
            // Id 20 is the black step with upconvert 1.0, the opposite sign of the -1.0 used for
            // id 23.
            BuilderSet(members, 1, AutoPtr<myA>(NamedMember(20, plain, white)));
            BuilderSet(members, 2, AutoPtr<myA>(NamedMember(10, plain, white)));
            CFormLutDescription lut;
            lut.mft = 4;
            lut.preShaper = Ramps(3);
            lut.preMatrix = IdentityLutMatrix();
            lut.inputTables = Ramps(3);
            lut.outputTables = Ramps(4);
            lut.grid = table;
            // Three inputs with 21 points each and four outputs, so the table must hold 37044
            // values.
            lut.gridDims = {21, 21, 21, 4};
            AutoPtr<myStructArray> destination = NewCFormStruct();
            ClutCForm(destination, lut, "lab", "cmyk");
            BuilderSet(members, 3, AutoPtr<myA>(destination));
            WriteCFormStruct("applyiccsequence", "rgb", "cmyk", ipp16u, AutoPtr<myA>(cdata), cform);
            return;
        }
        // These ids are accepted but leave cform as it came in; an id not listed in the switch
        // fails.
        case 21: case 22: case 25: case 26: case 28: return;
        default: Fail("Illegal value");
    }
}

// ---- ICC profiles -------------------------------------------------------------------------

int GetRenderingIntent(MexArgs& args, const char* property, int defaultCode) {
    // The codes are the intent's position plus one. IccSide relies on this when it subtracts one
    // to get the digit of a tag name, so Perceptual, code 1, leads to AToB0.
    static const char* intents[] = {"Perceptual", "RelativeColorimetric", "Saturation", "AbsoluteColorimetric"};
    static const int codes[] = {1, 2, 3, 4};
    AutoPtr<myA> value = ParsePropertyValues(property, args, AutoPtr<myA>(), csChar, atNonEmpty | atVector);
    // A null value means the property was not given; an unknown name is left to GetEnumValue.
    if (value.Get() == nullptr) return defaultCode;
    return GetEnumValue(CFormText(value).c_str(), intents, codes, 4);
}

// An absent field returns false and leaves white untouched. A field that is present must be a
// finite numeric vector of three elements, row or column, or the call fails.
bool GetMediaWhitePoint(const AutoPtr<myStructArray>& profile, double white[3]) {
    int index = 0;
    if (!FindFieldName(profile, "MediaWhitePoint", index)) return false;
    AutoPtr<myStructArray> p(profile);
    AutoPtr<myA> value = p->GetField(0, index);
    CheckArgument(value, csNumericArray, atNonEmpty | atVector | atFinite, "InputProfie.MediaWhitePoint", -1,
                  nullptr);
    Require(value->GetNumberOfElements() == 3, "WhitePoint data must have 3 values");
    AutoPtr<myArray> a(value);
    for (int i = 0; i < 3; ++i) GetValue(a, white[i], i);
    return true;
}

// Builds a form from one LUT tag of a profile. The tag name is taken by value because it is
// rewritten for abstract profiles and for the two absolute tags.
void MakeLutCForm(const AutoPtr<myStructArray>& profile, std::string tag, const double pcsWhite[3],
                  const AutoPtr<myStructArray>& cform) {
    static const char* tags[] = {"AToB0", "AToB1", "AToB2", "AToB3", "BToA0", "BToA1",
                                 "BToA2", "BToA3", "Gamut", "Preview0", "Preview1", "Preview2"};
    // 1 means device to connection space, 2 connection space to device, 3 connection space to
    // connection space. Gamut belongs to class 2.
    static const int classes[] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3};
    AutoPtr<myStructArray> header = ProfileHeader(profile);
    std::string deviceClass;
    // An abstract profile has its one transform in AToB0, so the requested tag is overridden
    // before it is checked.
    const bool abstract = HeaderText(header, "DeviceClass", deviceClass) && NameIs(deviceClass, "abstract");
    if (abstract) tag = "atob0";
    const int tagClass = GetEnumValue(tag.c_str(), tags, classes, 12);
    // AToB3 and BToA3 are not read as tags of their own. They stand for AToB1 and BToA1 with a
    // white point step added, so the profile must contain the tag ending in 1.
    bool absoluteAfter = false, absoluteBefore = false;
    if (NameIs(tag, "atob3")) {
        tag = "atob1";
        absoluteAfter = true;
    } else if (NameIs(tag, "btoa3")) {
        tag = "btoa1";
        absoluteBefore = true;
    }
    int index = 0;
    Require(FindFieldName(profile, tag, index), "The ICC profile does not contain the requested LUT");
    AutoPtr<myStructArray> p(profile);
    AutoPtr<myA> lutValue = p->GetField(0, index);
    CheckArgument(lutValue, csStruct, 0, "Profile.LUT", -1, nullptr);
    AutoPtr<myStructArray> lut(lutValue);
    Require(IsLutTagStruct(lut, 1), "Wrong LUT structure");
    const std::string colorSpace = RequireHeaderText(header, "ColorSpace", "profile header is missing 'ColorSpace' field");
    const std::string connection =
        RequireHeaderText(header, "ConnectionSpace", "profile header is missing 'ConnectionSpace' field");
    // For an RGB profile with Lab as connection space, AToB0 gives rgb to lab, BToA0 lab to rgb,
    // and Preview0 lab to lab.
    std::string in = tagClass == 1 ? colorSpace : connection;
    const std::string out = tagClass == 2 ? colorSpace : connection;
    // An abstract profile maps the connection space to itself, so the input named by class 1 is
    // replaced.
    if (abstract) in = out;
    int mft = 0;
    GetValue(AutoPtr<myArray>(CFormField(lut, 0)), mft, 0);
    Require(mft >= 1 && mft <= 4, "LUT MFT field must have one of the following values: 1,2,3,4");
    double media[3] = {kBuilderD65[0], kBuilderD65[1], kBuilderD65[2]};
    if (absoluteAfter || absoluteBefore) RequireMediaWhite(profile, media);
    AutoPtr<myStructArray> cdata = BuilderStruct({"luttag", "isxyzin", "isxyzout"});
    // The form gets its own copy of the tag and so shares nothing with the profile.
    BuilderSet(cdata, 0, DuplicateArray(lutValue));
    // The flags are taken from the final in and out, so this has to follow the correction for
    // abstract profiles.
    BuilderSet(cdata, 1, AutoPtr<myA>(BuilderLogical(NameIs(in, "xyz"))));
    BuilderSet(cdata, 2, AutoPtr<myA>(BuilderLogical(NameIs(out, "xyz"))));
    // Type 1 has 8-bit tables; types 2 to 4 are announced as uint16.
    const IppDataType encoding = mft == 1 ? ipp8u : ipp16u;
    if (!absoluteAfter && !absoluteBefore) {
        WriteCFormStruct("applyclut", in, out, encoding, AutoPtr<myA>(cdata), cform);
        return;
    }
    AutoPtr<myStructArray> plain = NewCFormStruct();
    WriteCFormStruct("applyclut", in, out, encoding, AutoPtr<myA>(cdata), plain);
    // The two cases mirror each other. After an AToB form the step goes from the media white to
    // pcsWhite; before a BToA form it goes from pcsWhite to the media white. Either way it works
    // in the connection space.
    if (absoluteAfter)
        AbsoluteSequence(cform, "clut_cform", plain, true, connection, media, pcsWhite, in, out);
    else
        AbsoluteSequence(cform, "clut_cform", plain, false, connection, pcsWhite, media, in, out);
}

// The cdata is the same for both directions, 1 being forward and 2 inverse; any other direction
// fails.
void WriteMatTRCCForm(const AutoPtr<myStructArray>& cform, const AutoPtr<myStructArray>& matTrc, int direction) {
    AutoPtr<myStructArray> cdata = BuilderStruct({"MatTRC"});
    BuilderSet(cdata, 0, DuplicateArray(AutoPtr<myA>(matTrc)));
    if (direction == 1)
        WriteCFormStruct("applymattrc_fwd", "rgb", "xyz", ipp64f, AutoPtr<myA>(cdata), cform);
    else if (direction == 2)
        WriteCFormStruct("applymattrc_inv", "xyz", "rgb", ipp64f, AutoPtr<myA>(cdata), cform);
    else
        Fail("Illegal value");
}

// The profile is read only for its media white, and only when absolute is set.
void MakeMatTRCCForm(const AutoPtr<myStructArray>& profile, const AutoPtr<myStructArray>& matTrc, int direction,
                     const double pcsWhite[3], bool absolute, const AutoPtr<myStructArray>& cform) {
    if (!absolute) {
        WriteMatTRCCForm(cform, matTrc, direction);
        return;
    }
    double media[3] = {kBuilderD65[0], kBuilderD65[1], kBuilderD65[2]};
    RequireMediaWhite(profile, media);
    AutoPtr<myStructArray> plain = NewCFormStruct();
    WriteMatTRCCForm(plain, matTrc, direction);
    // The else branch can mean direction 2 alone, because WriteMatTRCCForm has already failed for
    // anything but 1 and 2.
    if (direction == 1)
        AbsoluteSequence(cform, "mattrc_cform", plain, true, "xyz", media, pcsWhite, "rgb", "xyz");
    else
        AbsoluteSequence(cform, "mattrc_cform", plain, false, "xyz", pcsWhite, media, "xyz", "rgb");
}

// A gray curve may be a struct or a uint16 vector. The first check admits both classes, then each
// gets its own test: the structure check for a struct, non-empty and vector for uint16.
void CheckProfileGrayTRC(const AutoPtr<myA>& grayTrc, const char* name, int number) {
    AutoPtr<myA> value(grayTrc);
    CheckArgument(value, csStruct | csUint16, 0, name, number, nullptr);
    if (value->GetClassSet() == csStruct)
        Require(IsGrayTRCStruct(AutoPtr<myStructArray>(value), 1), "Illegal GrayTRC structure");
    else
        CheckArgument(value, csUint16, atNonEmpty | atVector, name, number, nullptr);
}

// The connection space is stored in the cdata as well as named in the form, so the function
// applying the curve has it at hand in either direction.
void WriteGrayTRCCForm(const AutoPtr<myStructArray>& cform, const AutoPtr<myA>& grayTrc,
                       const std::string& in, const std::string& out, const std::string& connection,
                       int direction) {
    AutoPtr<myStructArray> cdata = BuilderStruct({"GrayTRC", "ConnectionSpace"});
    BuilderSet(cdata, 0, DuplicateArray(grayTrc));
    BuilderSet(cdata, 1, AutoPtr<myA>(CreateMyString(connection.c_str())));
    if (direction == 1)
        WriteCFormStruct("applygraytrc_fwd", in, out, ipp64f, AutoPtr<myA>(cdata), cform);
    else if (direction == 2)
        WriteCFormStruct("applygraytrc_inv", in, out, ipp64f, AutoPtr<myA>(cdata), cform);
    else
        Fail("Illegal value");
}

void MakeGrayTRCCForm(const AutoPtr<myStructArray>& profile, const AutoPtr<myA>& grayTrc, int direction,
                      const double pcsWhite[3], bool absolute, const AutoPtr<myStructArray>& cform) {
    AutoPtr<myStructArray> header = ProfileHeader(profile);
    const std::string connection =
        RequireHeaderText(header, "ConnectionSpace", "profile header is missing 'ConnectionSpace' field");
    // Direction 1 runs from gray to the connection space and any other value is named the other
    // way round; values besides 1 and 2 then fail in WriteGrayTRCCForm.
    const std::string in = direction == 1 ? "gray" : connection;
    const std::string out = direction == 1 ? connection : "gray";
    if (!absolute) {
        WriteGrayTRCCForm(cform, grayTrc, in, out, connection, direction);
        return;
    }
    double media[3] = {kBuilderD65[0], kBuilderD65[1], kBuilderD65[2]};
    RequireMediaWhite(profile, media);
    AutoPtr<myStructArray> plain = NewCFormStruct();
    WriteGrayTRCCForm(plain, grayTrc, in, out, connection, direction);
    if (direction == 1)
        AbsoluteSequence(cform, "graytrc_cform", plain, true, connection, media, pcsWhite, in, out);
    else
        AbsoluteSequence(cform, "graytrc_cform", plain, false, connection, pcsWhite, media, in, out);
}

// ---- profile to profile -------------------------------------------------------------------

namespace {

// One side of the 'icc' kind: the part struct from the tag the intent chooses, or the
// MatTRC or GrayTRC model. Returns true when the side was marked as working in XYZ.
bool IccSide(const AutoPtr<myStructArray>& profile, int intent, bool source, bool abstract,
             const AutoPtr<myStructArray>& part) {
    Require(intent >= 1 && intent <= 4, "Internal error: Illegal value");
    const char* prefix = source ? "AToB" : "BToA";
    // Intents 1 to 4 become the digits 0 to 3: a source with intent 2 looks for AToB1.
    const std::string tag = std::string(prefix) + std::to_string(intent - 1);
    int index = 0;
    const double* d50 = kBuilderD50;
    // The first match wins: the tag of the intent, tag 1 for the absolute intent, tag 0 for any
    // intent, then the matrix model and last the gray curve. With intent 3 and no AToB2, for
    // example, AToB0 is used even if a MatTRC field exists.
    if (FindFieldName(profile, tag, index)) {
        MakeLutCForm(profile, tag, d50, part);
    } else if (intent == 4 && FindFieldName(profile, std::string(prefix) + "1", index)) {
        MakeLutCForm(profile, std::string(prefix) + "1", d50, part);
    } else if (FindFieldName(profile, std::string(prefix) + "0", index)) {
        MakeLutCForm(profile, std::string(prefix) + "0", d50, part);
    } else if (!source && abstract && FindFieldName(profile, "AToB0", index)) {
        // An abstract destination may have no BToA tag. Its AToB0 fits here because MakeLutCForm
        // makes both ends of an abstract form the connection space.
        MakeLutCForm(profile, "AToB0", d50, part);
    } else if (FindFieldName(profile, "MatTRC", index)) {
        AutoPtr<myStructArray> p(profile);
        AutoPtr<myA> matTrc = p->GetField(0, index);
        CheckArgument(matTrc, csStruct, 0, source ? "SrcProfile.MatTRC" : "DstProfile.MatTRC", source ? 2 : 3,
                      nullptr);
        // absolute is false since MakeIccCForm adds the white point step between the two sides
        // itself.
        MakeMatTRCCForm(profile, AutoPtr<myStructArray>(matTrc), source ? 1 : 2, d50, false, part);
        // The matrix model yields and takes XYZ whatever the header says, so the caller is told.
        return true;
    } else if (FindFieldName(profile, "GrayTRC", index)) {
        AutoPtr<myStructArray> p(profile);
        AutoPtr<myA> grayTrc = p->GetField(0, index);
        CheckProfileGrayTRC(grayTrc, source ? "SrcProfile.GrayTRC" : "DstProfile.GrayTRC", source ? 2 : 3);
        MakeGrayTRCCForm(profile, grayTrc, source ? 1 : 2, d50, false, part);
    } else {
        Fail(source ? "Source profile must contain AToB, MatTRC, or GrayTRC field."
                    : "Dest profile must contain BToA, MatTRC, or GrayTRC field.");
    }
    // LUT and gray sides return false, which leaves the decision to the ConnectionSpace text in
    // the header.
    return false;
}

// The name is an owned string because MakeIccCForm collects character pointers to it when it
// builds the field list.
struct IccStep {
    std::string name;
    AutoPtr<myStructArray> part;
};

AutoPtr<myStructArray> IccAbsoluteStep(const char* space, const double source[3], const double dest[3]) {
    AutoPtr<myStructArray> step = NewCFormStruct();
    AutoPtr<myStructArray> cdata;
    MakeAbsoluteCData(cdata, space, source, dest);
    WriteCFormStruct("applyabsolute", space, space, ipp64f, AutoPtr<myA>(cdata), step);
    return step;
}

AutoPtr<myStructArray> IccBlackStep(double upconvert) {
    AutoPtr<myStructArray> step = NewCFormStruct();
    BlackPointCForm(step, upconvert);
    return step;
}

// The black-point step of two Lab sides: Lab to XYZ (D50), the XYZ step, back to Lab.
AutoPtr<myStructArray> IccLabBlackStep(double upconvert, const AutoPtr<myStructArray>& plain,
                                       const AutoPtr<myArray>& white) {
    // The black step needs XYZ, so ids 3 and 10 bracket it and the whole still reads as one step
    // from Lab to Lab.
    AutoPtr<myStructArray> step = NewCFormStruct();
    AutoPtr<myStructArray> cdata = BuilderStruct({"cforms"});
    unsigned int dims[2] = {1, 3};
    AutoPtr<myCellArray> cells = CreateMyCellArray(2, dims);
    BuilderSet(cdata, 0, AutoPtr<myA>(cells));
    cells->SetCell(0, AutoPtr<myA>(NamedMember(3, plain, white)));
    cells->SetCell(1, AutoPtr<myA>(IccBlackStep(upconvert)));
    cells->SetCell(2, AutoPtr<myA>(NamedMember(10, plain, white)));
    WriteCFormStruct("applycformsequence", "lab", "lab", ipp64f, AutoPtr<myA>(cdata), step);
    return step;
}

}  // namespace

// Joins two profiles into one sequence: source part, connecting steps, destination part. The steps
// bring both sides to a common connection space and carry at most one correction, either for the
// white point or for the black point.
void MakeIccCForm(MexArgs& args, const AutoPtr<myStructArray>& cform, const AutoPtr<myStructArray>& plain,
                  const AutoPtr<myArray>& white) {
    CheckArgument(args[1], csStruct, atNonEmpty, "SrcProfile", 2, nullptr);
    CheckArgument(args[2], csStruct, atNonEmpty, "DstProfile", 3, nullptr);
    AutoPtr<myStructArray> src(args[1]), dst(args[2]);
    CheckICCProfile(src);
    CheckICCProfile(dst);
    AutoPtr<myStructArray> srcHeader = ProfileHeader(src), dstHeader = ProfileHeader(dst);
    const int srcIntent = GetRenderingIntent(args, "SourceRenderingIntent", 1);
    const int dstIntent = GetRenderingIntent(args, "DestRenderingIntent", 1);
    // An absolute source needs an absolute destination, but not the reverse. The corrections below
    // can therefore look at dstIntent alone.
    Require(srcIntent != 4 || dstIntent == 4,
            "'Absolute' rendering intent for source profile require 'Absolute' redering intent for destination "
            "profile");
    std::string srcClass, dstClass;
    Require(HeaderText(srcHeader, "DeviceClass", srcClass), "SrcProfile: Invalid ICC profile");
    Require(srcClass != "device link", "'DeviceLink' source profile is illegal");
    Require(HeaderText(dstHeader, "DeviceClass", dstClass), "DstProfile: Invalid ICC profile");
    Require(dstClass != "device link", "'DeviceLink' destination profile is illegal");
    // IccSide writes into existing structs, so both must be created before it is called.
    AutoPtr<myStructArray> srcPart = NewCFormStruct(), dstPart = NewCFormStruct();
    bool srcXYZ = IccSide(src, srcIntent, true, false, srcPart);
    bool dstXYZ = IccSide(dst, dstIntent, false, NameIs(dstClass, "abstract"), dstPart);
    const std::string srcConnection = RequireHeaderText(srcHeader, "ConnectionSpace",
                                                        "Source profile header is missing 'ConnectionSpace' field");
    const std::string srcSpace =
        RequireHeaderText(srcHeader, "ColorSpace", "Source profile header is missing 'ColorSpace' field");
    const std::string dstConnection = RequireHeaderText(
        dstHeader, "ConnectionSpace", "Destination profile header is missing 'ConnectionSpace' field");
    const std::string dstSpace =
        RequireHeaderText(dstHeader, "ColorSpace", "Dest profile header is missing 'ColorSpace' field");
    // A side counts as XYZ if its model works in XYZ or its header says so; otherwise it is
    // treated as Lab.
    srcXYZ = srcXYZ || NameIs(srcConnection, "xyz");
    dstXYZ = dstXYZ || NameIs(dstConnection, "xyz");
    double srcMedia[3] = {kBuilderD65[0], kBuilderD65[1], kBuilderD65[2]};
    double dstMedia[3] = {kBuilderD65[0], kBuilderD65[1], kBuilderD65[2]};
    // Both media whites are required for every intent, although they are used only when dstIntent
    // is 4.
    Require(GetMediaWhitePoint(src, srcMedia), "Source profile is missing 'MediaWhitePoint' field");
    Require(GetMediaWhitePoint(dst, dstMedia), "Dest profile is missing 'MediaWhitePoint' field");
    // Black point correction applies to the perceptual and saturation intents when the profiles
    // lie on different sides of version 2. Source 4.3 to destination 2.1 gives -1, source 2.1 to
    // destination 4.3 gives 1, and 2.1 to 2.4 leaves 0. Other intents do not need the Version
    // field.
    int upconvert = 0;
    if (dstIntent == 1 || dstIntent == 3) {
        std::string srcVersion, dstVersion;
        Require(HeaderText(srcHeader, "Version", srcVersion), "Source profile header should contain 'Version' field");
        Require(HeaderText(dstHeader, "Version", dstVersion), "Dest profile header should contain 'Version' field");
        const int a = MajorVersion(srcVersion), b = MajorVersion(dstVersion);
        if (a > 2 && b <= 2) upconvert = -1;
        if (a <= 2 && b > 2) upconvert = 1;
    }
    std::vector<IccStep> steps;
    steps.push_back({"source", srcPart});
    // The source already delivers XYZ, so the correction goes in at once, before any change to
    // Lab. An XYZ source at 4.3 with a Lab destination at 2.1 and intent 1 gives source,
    // fix_black, fix_pcs, destination.
    if (srcXYZ) {
        if (dstIntent == 4)
            steps.push_back({"convert_absolute", IccAbsoluteStep("xyz", srcMedia, dstMedia)});
        else if (upconvert != 0)
            steps.push_back({"fix_black", IccBlackStep(upconvert)});
    }
    // The bridge is id 10 (xyz to lab) for an XYZ source and id 3 (lab to xyz) for a Lab source.
    if (srcXYZ != dstXYZ) {
        AutoPtr<myStructArray> bridge = NamedMember(srcXYZ ? 10 : 3, plain, white);
        steps.push_back({"fix_pcs", bridge});
        // Reaching this means the source was Lab, so the block above added nothing and the
        // correction is made now that the data is XYZ. Moving it before the bridge would feed Lab
        // to an XYZ step.
        if (dstXYZ) {
            if (dstIntent == 4)
                steps.push_back({"convert_absolute", IccAbsoluteStep("xyz", srcMedia, dstMedia)});
            else if (upconvert != 0)
                steps.push_back({"fix_black", IccBlackStep(upconvert)});
        }
    }
    // With Lab on both sides no XYZ stage exists. The white point step has a Lab form of its own,
    // while the black step takes the detour through XYZ.
    if (!srcXYZ && !dstXYZ) {
        if (dstIntent == 4)
            steps.push_back({"convert_absolute", IccAbsoluteStep("lab", srcMedia, dstMedia)});
        else if (upconvert != 0)
            steps.push_back({"fix_black", IccLabBlackStep(upconvert, plain, white)});
    }
    steps.push_back({"destination", dstPart});
    AutoPtr<myStructArray> cdata = BuilderStruct({"sequence"});
    std::vector<const char*> names;
    // The pointers refer to strings inside steps, so steps must not grow or shrink between here
    // and the creation of the struct.
    for (const IccStep& s : steps) names.push_back(s.name.c_str());
    AutoPtr<myStructArray> members = BuilderStruct(names);
    BuilderSet(cdata, 0, AutoPtr<myA>(members));
    // Field i of members was named after step i, so names and parts stay paired, and the field
    // order is the order of the steps.
    for (std::size_t i = 0; i < steps.size(); ++i) BuilderSet(members, static_cast<int>(i), AutoPtr<myA>(steps[i].part));
    // The outer form runs from the source's colour space to the destination's, the connection
    // spaces being internal to the sequence.
    WriteCFormStruct("applyiccsequence", srcSpace, dstSpace, ipp16u, AutoPtr<myA>(cdata), cform);
}
