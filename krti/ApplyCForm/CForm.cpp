// Colour forms: the base, the analytic forms, the black-point and absolute-colorimetric
// steps, sequences, the sample-type conversion around the kernels and the cform reader
// (see CForm.h).
#include "ApplyCForm/CForm.h"

#include <strings.h>

#include <string>

#include "ApplyCForm/CFormMex.h"
#include "ApplyCForm/CLut.h"
#include "ApplyCForm/MATTRC.h"
#include "CheckInput/CheckInput.h"
#include "NCT/EncodeImage.h"
#include "Exception.h"
#include "NCT/ColorTrans.h"
#include "NCT/ColorTransformation2.h"
#include "TypesConversion/ConvertImage.h"
#include "TypesConversion/GetValue.h"

// Converts images between colour spaces through form objects, and builds those objects from cform
// structs. ParseCForm reads one struct element into a form and reaches itself again, through
// ParseCFormMember, for the members of a sequence. CForm::Apply brings the source into the form's
// working type, runs ApplyKernel on it and brings the result into the destination's type, calling
// ConvertColorImage only where the types differ. CForm_Sequence replaces Apply to chain its
// members through working arrays. Forms that use whitePoint read it when the kernel runs, so it
// must be set before Apply.
const double CFormD65[3] = {0.950455, 1.0, 1.088753};
// Both whites are XYZ values scaled to Y = 1. The D50 figures are exact multiples of 1/65536
// (63190 and 54060), so shortening the decimals would change the white the black-point form works
// with.
const double CFormD50[3] = {0.964202880859375, 1.0, 0.82489013671875};

// ---- sample-type conversion ---------------------------------------------------------------

namespace {

// Picks the conversion from the colour space and the plane count. The count comes from the source,
// so the destination must have the same planes. The channel objects are views, which is how
// writing to them fills the destination.
template <class Tin, class Tout>
void ConvertColorImageT(const Array2dT<Tin>& source, Array2dT<Tout>& destination, eColorSpace colorSpace) {
    const int planes = source.GetPlanesNum();
    // Planes are independent here, so any plane count is accepted; the encodable spaces below take
    // three planes, or one for XYZ.
    if (!IsEncodableColorSpace(colorSpace)) {
        for (int i = 0; i < planes; ++i) {
            Array2dT<Tin> s;
            Array2dT<Tout> d;
            source.GetChannel(i, s);
            destination.GetChannel(i, d);
            ConvertImage(s, d);
        }
        return;
    }
    if (planes == 3) {
        Array2dT<Tin> s0, s1, s2;
        Array2dT<Tout> d0, d1, d2;
        source.GetChannel(0, s0);
        source.GetChannel(1, s1);
        source.GetChannel(2, s2);
        destination.GetChannel(0, d0);
        destination.GetChannel(1, d1);
        destination.GetChannel(2, d2);
        EncodeColorPlanes(s0, s1, s2, d0, d1, d2, colorSpace);
        return;
    }
    // EncodeXYZPlane is not told whether it holds X, Y or Z, so a lone XYZ plane can be encoded. A
    // lone plane of another encodable space falls through to the failure below.
    if (planes == 1 && colorSpace == CS_XYZ) {
        Require(source.GetRoiSize().width == destination.GetRoiSize().width &&
                    source.GetRoiSize().height == destination.GetRoiSize().height,
                "Sizes mismatch");
        EncodeXYZPlane(source, destination);
        return;
    }
    Fail("Expecting image with 3 planes");
}

// Second half of the type dispatch: the source type is already fixed by the template argument, and
// the destination's run-time type selects the other one.
template <class Tin>
void ConvertColorImageOut(const ArrayN& source, ArrayN& destination, eColorSpace colorSpace) {
    Array2dT<Tin> s;
    s.Assign(source);
    switch (destination.GetDataType()) {
        case ipp8u: { Array2dT<unsigned char> d; d.Assign(destination); ConvertColorImageT(s, d, colorSpace); return; }
        case ipp16u: { Array2dT<unsigned short> d; d.Assign(destination); ConvertColorImageT(s, d, colorSpace); return; }
        case ipp32f: { Array2dT<float> d; d.Assign(destination); ConvertColorImageT(s, d, colorSpace); return; }
        case ipp64f: { Array2dT<double> d; d.Assign(destination); ConvertColorImageT(s, d, colorSpace); return; }
        default: Fail("Unsupported type");
    }
}

}  // namespace

// Turns two run-time element types into one of sixteen typed conversions, four source types here
// times four destination types in ConvertColorImageOut. The destination is checked first, so a bad
// one is refused before the source is looked at.
void ConvertColorImage(const ArrayN& source, ArrayN& destination, eColorSpace colorSpace) {
    const IppDataType out = destination.GetDataType();
    Require(out == ipp8u || out == ipp16u || out == ipp32f || out == ipp64f, "Unsupported type");
    switch (source.GetDataType()) {
        case ipp8u: ConvertColorImageOut<unsigned char>(source, destination, colorSpace); return;
        case ipp16u: ConvertColorImageOut<unsigned short>(source, destination, colorSpace); return;
        case ipp32f: ConvertColorImageOut<float>(source, destination, colorSpace); return;
        case ipp64f: ConvertColorImageOut<double>(source, destination, colorSpace); return;
        default: Fail("Unsupported type");
    }
}

// ---- base ---------------------------------------------------------------------------------

CForm::CForm(eColorSpace in, eColorSpace out, int inChannels, int outChannels, IppDataType type)
    : colorSpaceIn(in),
      colorSpaceOut(out),
      numInChannels(inChannels),
      numOutChannels(outChannels),
      dataType(type),
      listInput(false) {
    // D65 is only the starting value: CForm_BlackPoint's constructor and ParseCForm overwrite it
    // after this constructor has run.
    for (int i = 0; i < 3; ++i) whitePoint[i] = CFormD65[i];
}

// Answers for the element type the caller passes, not for the working type. CForm_Sequence::Apply
// also asks it, with the type of the current intermediate, to size the next buffer.
IppDataType CForm::GetOutputType(IppDataType input) const {
    return (input == ipp8u && colorSpaceOut == CS_XYZ) ? ipp16u : input;
}

// The arrays start as empty placeholders and then either share the caller's array or get a buffer
// of the working type. For example, a uint8 source with an ipp64f form is decoded to double, run
// through the kernel in double and encoded once at the end, so no rounding to 8 bits happens in
// between.
void CForm::Apply(const ArrayN& source, ArrayN& destination) {
    ArrayN in(dataType, Size2d<int>(0, 0), C1);
    ArrayN out(dataType, Size2d<int>(0, 0), C1);
    if (source.GetDataType() == dataType) {
        in = source;
    } else {
        in.Init(dataType, source.GetRoiSize(), source.GetChannelType());
        ConvertColorImage(source, in, colorSpaceIn);
    }
    // When the types agree, out shares the destination and the kernel writes straight into it;
    // otherwise the result exists only in out until the final conversion.
    const bool convertOut = destination.GetDataType() != dataType;
    if (convertOut)
        out.Init(dataType, destination.GetRoiSize(), destination.GetChannelType());
    else
        out = destination;
    Require(in.GetDataType() == out.GetDataType(), "Types mismatch");
    ApplyKernel(in, out);
    if (convertOut) ConvertColorImage(out, destination, colorSpaceOut);
}

// ---- analytic forms -----------------------------------------------------------------------

namespace {

// Three planes on both sides, one element type, one the form accepts; then the typed
// operator entry on views of the two arrays.
template <class Fn>
void RunAnalyticKernel(ArrayN& in, ArrayN& out, const char* name, bool accepts16u, Fn&& entry) {
    // The typed operators take three separate planes, so the layout is checked before any typed
    // view is made.
    Require(in.GetChannelType() == P3 && out.GetChannelType() == P3, "Unsupported channel type");
    Require(in.GetDataType() == out.GetDataType(), "Types mismatch");
    switch (in.GetDataType()) {
        case ipp16u:
            // Leaves the switch rather than the function, so a 16-bit array given to an Lch form
            // ends in the failure below, whose message then omits UINT16.
            if (!accepts16u) break;
            {
                Array2dT<unsigned short> s, d;
                s.Assign(in);
                d.Assign(out);
                entry(s, d);
            }
            return;
        case ipp32f: {
            Array2dT<float> s, d;
            s.Assign(in);
            d.Assign(out);
            entry(s, d);
            return;
        }
        case ipp64f: {
            Array2dT<double> s, d;
            s.Assign(in);
            d.Assign(out);
            entry(s, d);
            return;
        }
        default: break;
    }
    // The temporary string lives until the full expression ends, so the pointer from c_str stays
    // valid throughout the call to Fail.
    Fail((std::string(name) + ": Input data type must be one of the following: " +
          (accepts16u ? "UINT16, SINGLE, DOUBLE" : "SINGLE, DOUBLE"))
             .c_str());
}

IppDataType CFormFloatingOutput(IppDataType input) { return input == ipp32f ? ipp32f : ipp64f; }
// Gives the same answer as CForm::GetOutputType does for a form whose colorSpaceOut is XYZ.
IppDataType CFormXYZOutput(IppDataType input) { return input == ipp8u ? ipp16u : input; }

}  // namespace

// Defines the constructor, output rule and kernel of one form. The generated form works in ipp64f,
// so through Apply its kernel sees doubles; other types reach it only if dataType is changed or
// ApplyKernel is called directly. &#Name[6] skips the six characters of "CForm_", so messages say
// "XYZ2Lab". The cast of white to void is for the operators that take no white point.
#define KRT_CFORM_ANALYTIC_DEF(Name, In, Out, OutputRule, Accepts16u, Call)                    \
    Name::Name() : CForm(In, Out, 3, 3, ipp64f) {}                                              \
    IppDataType Name::GetOutputType(IppDataType input) const { return OutputRule; }             \
    void Name::ApplyKernel(ArrayN& in, ArrayN& out) {                                           \
        double white[3] = {whitePoint[0], whitePoint[1], whitePoint[2]};                        \
        (void)white;                                                                            \
        RunAnalyticKernel(in, out, &#Name[6], Accepts16u, [&](auto& s, auto& d) { Call; });    \
    }

KRT_CFORM_ANALYTIC_DEF(CForm_XYZ2Lab, CS_XYZ, CS_Lab, CForm::GetOutputType(input), true, XYZ2Lab(s, d, white))
KRT_CFORM_ANALYTIC_DEF(CForm_Lab2XYZ, CS_Lab, CS_XYZ, CFormXYZOutput(input), true, Lab2XYZ(s, d, white))
KRT_CFORM_ANALYTIC_DEF(CForm_XYZ2sRGB, CS_XYZ, CS_sRGB, CForm::GetOutputType(input), true, XYZ2sRGB(s, d))
KRT_CFORM_ANALYTIC_DEF(CForm_sRGB2XYZ, CS_sRGB, CS_XYZ, CFormXYZOutput(input), true, sRGB2XYZ(s, d))
KRT_CFORM_ANALYTIC_DEF(CForm_Lab2Lch, CS_Lab, CS_Lch, CFormFloatingOutput(input), false, Lab2Lch(s, d))
KRT_CFORM_ANALYTIC_DEF(CForm_Lch2Lab, CS_Lch, CS_Lab, CFormFloatingOutput(input), false, Lch2Lab(s, d))
KRT_CFORM_ANALYTIC_DEF(CForm_XYZ2uvL, CS_XYZ, CS_uvL, CFormFloatingOutput(input), true, XYZ2uvL(s, d))
KRT_CFORM_ANALYTIC_DEF(CForm_uvL2XYZ, CS_uvL, CS_XYZ, CFormXYZOutput(input), true, uvL2XYZ(s, d))
KRT_CFORM_ANALYTIC_DEF(CForm_XYZ2upvpL, CS_XYZ, CS_upvpL, CFormFloatingOutput(input), true, XYZ2upvpL(s, d))
KRT_CFORM_ANALYTIC_DEF(CForm_upvpL2XYZ, CS_upvpL, CS_XYZ, CFormXYZOutput(input), true, upvpL2XYZ(s, d))
KRT_CFORM_ANALYTIC_DEF(CForm_XYZ2xyL, CS_XYZ, CS_xyL, CFormFloatingOutput(input), true, XYZ2xyL(s, d))
KRT_CFORM_ANALYTIC_DEF(CForm_xyL2XYZ, CS_xyL, CS_XYZ, CFormXYZOutput(input), true, xyL2XYZ(s, d))
#undef KRT_CFORM_ANALYTIC_DEF

CForm_BlackPoint::CForm_BlackPoint(int upconvert) : CForm(CS_XYZ, CS_XYZ, 3, 3, ipp64f), upconvert(upconvert) {
    // Runs after the base constructor, so D50 replaces the D65 set there.
    for (int i = 0; i < 3; ++i) whitePoint[i] = CFormD50[i];
}

void CForm_BlackPoint::ApplyKernel(ArrayN& in, ArrayN& out) {
    double white[3] = {whitePoint[0], whitePoint[1], whitePoint[2]};
    const int up = upconvert;
    RunAnalyticKernel(in, out, "BlackPoint", true, [&](auto& s, auto& d) { BlackPoint(s, d, white, up); });
}

CForm_AbsoluteColorimetric::CForm_AbsoluteColorimetric(const double sourceWhite[3], const double destWhite[3],
                                                       eColorSpace space)
    : CForm(space, space, 3, 3, ipp64f) {
    for (int i = 0; i < 3; ++i) {
        sourceWhitePoint[i] = sourceWhite[i];
        destWhitePoint[i] = destWhite[i];
    }
}

// For XYZ both whites go to one operator; for Lab the change is made by decoding with the source
// white and encoding with the destination white. Lab (100, 0, 0) with source D65 becomes XYZ
// (0.950455, 1, 1.088753), which against D50 is about Lab (100, -2.4, -19.4). ParseCForm admits
// only these two spaces.
void CForm_AbsoluteColorimetric::ApplyKernel(ArrayN& in, ArrayN& out) {
    Require(in.GetDataType() == out.GetDataType(), "Types mismatch");
    if (colorSpaceIn == CS_XYZ) {
        RunAnalyticKernel(in, out, "AbsoluteColorimetric", true, [&](auto& s, auto& d) {
            AbsoluteColorimetric(s, d, sourceWhitePoint, destWhitePoint);
        });
    } else if (colorSpaceIn == CS_Lab) {
        // Holds the intermediate XYZ in the same element type as the outer arrays. ApplyKernel is
        // called directly on the two helper forms, which skips Apply's type conversion, so all
        // three arrays must agree in type.
        ArrayN temporary(out.GetDataType(), out.GetRoiSize(), out.GetChannelType());
        CForm_Lab2XYZ toXYZ;
        CForm_XYZ2Lab toLab;
        for (int i = 0; i < 3; ++i) {
            toXYZ.whitePoint[i] = sourceWhitePoint[i];
            toLab.whitePoint[i] = destWhitePoint[i];
        }
        toXYZ.ApplyKernel(in, temporary);
        toLab.ApplyKernel(temporary, out);
    }
}

// ---- sequences ----------------------------------------------------------------------------

CForm_Sequence::CForm_Sequence(eColorSpace in, eColorSpace out, IppDataType type) : CForm(in, out, 3, 3, type) {}

// A non-empty sequence reports its last member's type, while Apply works from the dataType field
// given to the constructor.
IppDataType CForm_Sequence::GetDataType() const {
    if (forms.empty()) return dataType;
    return forms.back()->GetDataType();
}
int CForm_Sequence::GetNumInChannels() const { return forms.empty() ? numInChannels : forms.front()->GetNumInChannels(); }
int CForm_Sequence::GetNumOutChannels() const { return forms.empty() ? numOutChannels : forms.back()->GetNumOutChannels(); }
// Asks the members alone; the sequence's own listInput field is not consulted, so an empty
// sequence answers false.
bool CForm_Sequence::IsListInput() const {
    for (const AutoPtr<CForm>& f : forms)
        if (f->IsListInput()) return true;
    return false;
}
// The flag can only be raised: passing false leaves the members as they are. A nested sequence
// passes true on to its own members.
void CForm_Sequence::SetListInput(bool value) {
    if (!value) return;
    for (AutoPtr<CForm>& f : forms) f->SetListInput(true);
}
// A sequence has no single kernel, because its intermediates may change type and layout between
// members. It must be run through Apply.
void CForm_Sequence::ApplyKernel(ArrayN&, ArrayN&) { Fail("Illegal function call"); }

// cur holds the input of the current member and next its output. With a double sequence of
// sRGB2XYZ and XYZ2Lab and uint8 images, the source is decoded once, both members run in double,
// and only the final Lab values are encoded to uint8.
void CForm_Sequence::Apply(const ArrayN& source, ArrayN& destination) {
    ArrayN cur(dataType, Size2d<int>(0, 0), C1);
    ArrayN next(dataType, Size2d<int>(0, 0), C1);
    if (source.GetDataType() == dataType) {
        cur = source;
    } else {
        cur.Init(dataType, source.GetRoiSize(), source.GetChannelType());
        ConvertColorImage(source, cur, colorSpaceIn);
    }
    bool convertOut = destination.GetDataType() != dataType;
    bool nextIsDestination = !convertOut;
    if (convertOut)
        next.Init(dataType, destination.GetRoiSize(), destination.GetChannelType());
    else
        next = destination;
    // This must return before the end of the function, where next would be converted although no
    // member had filled it.
    if (forms.empty()) {
        // The identity: the working copy of the source goes to the destination.
        ConvertColorImage(cur, destination, colorSpaceOut);
        return;
    }
    for (std::size_t k = 0; k < forms.size(); ++k) {
        AutoPtr<CForm>& m = forms[k];
        // The type follows the data: in a uint8 sequence, sRGB2XYZ turns a uint8 cur into a uint16
        // next, and the following member then starts from uint16.
        const IppDataType type = m->GetOutputType(cur.GetDataType());
        const eChannelsType layout = Channels2Type(m->GetNumOutChannels(), true);
        if (k == 0) {
            // The first member may write into the array prepared above, possibly the destination
            // itself, but only if type and layout both fit. Otherwise next gets its own buffer,
            // and clearing the flag makes sure the result is still brought to the destination.
            if (type != next.GetDataType() || layout != next.GetChannelType()) {
                next.Init(type, destination.GetRoiSize(), layout);
                nextIsDestination = false;
            }
        } else {
            // The hand-over must come before Init: cur takes the previous result, and only then is
            // next given a new buffer. If the first member wrote into the destination, that array
            // now serves as input and is overwritten at the end.
            cur = next;
            next.Init(type, destination.GetRoiSize(), layout);
            nextIsDestination = false;
        }
        // Goes through Apply rather than ApplyKernel, so a member with another working type
        // converts for itself and a nested sequence works too.
        m->Apply(cur, next);
    }
    // Skipped only when a single member wrote directly into the destination.
    if (convertOut || !nextIsDestination) ConvertColorImage(next, destination, colorSpaceOut);
}

// ---- the cform reader ---------------------------------------------------------------------

namespace {

const char* kCFormKindNames[] = {"lab2lch",         "lab2srgb",        "lab2xyz",          "lch2lab",
                                 "srgb2lab",        "srgb2xyz",        "upvpl2xyz",        "uvl2xyz",
                                 "xyl2xyz",         "xyz2lab",         "xyz2srgb",         "xyz2upvpl",
                                 "xyz2uvl",         "xyz2xyl",         "applymattrc_fwd",  "applymattrc_inv",
                                 "applygraytrc_fwd", "applygraytrc_inv", "applycformsequence", "applyblackpoint",
                                 "applyclut",       "applyiccsequence", "applyabsolute"};
// Parallel to kCFormKindNames, entry by entry; the 23 passed in ParseCForm is their shared length.
// The codes are the case labels of that switch and are not contiguous: the last entry,
// applyabsolute, has code 27.
const int kCFormKindCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 27};

bool CFormNameIs(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Checks class and field names first, because ParseCForm reads fields by position. Recursion
// happens here, so sequences may hold sequences, and members are added in the order they are read.
void ParseCFormMember(const AutoPtr<myA>& member, CForm_Sequence& sequence, const char* notStruct) {
    Require(member->GetClassSet() == csStruct, notStruct);
    AutoPtr<myStructArray> s(member);
    Require(IsCFormStruct(s, 1), "Second input argument is not a valid CForm");
    AutoPtr<CForm> form;
    ParseCForm(form, s, 0);
    sequence.AddForm(form);
}

}  // namespace

// Fields are taken by position: 0 function, 1 input space, 2 output space, 3 encoding, 4 data. The
// caller must have checked the struct, as ParseCFormMember does with IsCFormStruct. The encoding
// is validated for each kind, but reaches only the MatTRC, GrayTRC and sequence forms. The result
// is assigned last, so it stays unchanged if a check fails.
void ParseCForm(AutoPtr<CForm>& result, const AutoPtr<myStructArray>& cform, int index) {
    AutoPtr<myStructArray> s(cform);
    std::string kindText;
    {
        // The function may be given as text or as a function handle; both are reduced to a name
        // for the table lookup.
        AutoPtr<myA> f = s->GetField(index, 0);
        if (f->GetClassSet() == csChar) {
            kindText = CFormText(f);
        } else if (f->GetClassSet() == csFunction) {
            CVector2<char> name;
            GetFunctionName(AutoPtr<myFunction>(f), name);
            kindText = name.GetData();
        }
    }
    const int kind = CheckStringArgument(kindText.c_str(), kCFormKindNames, kCFormKindCodes, 23, "ApplyCForm", "", -1);
    const eColorSpace in = static_cast<eColorSpace>(CFormColorSpaceCode(CFormText(s->GetField(index, 1))));
    const eColorSpace out = static_cast<eColorSpace>(CFormColorSpaceCode(CFormText(s->GetField(index, 2))));
    const IppDataType type = static_cast<IppDataType>(CheckStringArgument(
        CFormText(s->GetField(index, 3)).c_str(), GetEncodingNames(), GetEncodingCodes(), 4, "ApplyCForm", "", -1));
    AutoPtr<myStructArray> cdata(s->GetField(index, 4));
    const std::string firstName = CFormFieldName(cdata, 0);

    AutoPtr<CForm> form;
    switch (kind) {
        case 1: form = MakeCForm<CForm_Lab2Lch>(); break;
        case 4: form = MakeCForm<CForm_Lch2Lab>(); break;
        case 6: form = MakeCForm<CForm_sRGB2XYZ>(); break;
        case 11: form = MakeCForm<CForm_XYZ2sRGB>(); break;
        case 8: form = MakeCForm<CForm_uvL2XYZ>(); break;
        case 13: form = MakeCForm<CForm_XYZ2uvL>(); break;
        case 7: form = MakeCForm<CForm_upvpL2XYZ>(); break;
        case 12: form = MakeCForm<CForm_XYZ2upvpL>(); break;
        case 9: form = MakeCForm<CForm_xyL2XYZ>(); break;
        case 14: form = MakeCForm<CForm_XYZ2xyL>(); break;
        case 3:
        case 10: {
            double white[3] = {CFormD65[0], CFormD65[1], CFormD65[2]};
            ReadWhitePoint(cdata, white);
            form = kind == 3 ? MakeCForm<CForm_Lab2XYZ>() : MakeCForm<CForm_XYZ2Lab>();
            // Replaces the D65 default with the white from the struct. This is done after
            // construction because these forms' constructors take no arguments.
            for (int i = 0; i < 3; ++i) form->whitePoint[i] = white[i];
            break;
        }
        case 15:
        case 16: {
            Require(firstName == "MatTRC", "cdata: Expecting MatTRC field");
            Array2dT<double> matrix;
            VectorNT<double> red, green, blue;
            ReadMatTRC(cdata->GetField(0, 0), matrix, red, green, blue);
            if (kind == 15)
                form = MakeCForm<CForm_MATTRC>(matrix, red, green, blue, in, out, type);
            else
                form = MakeCForm<CForm_MATTRC_Inv>(matrix, red, green, blue, in, out, type);
            break;
        }
        case 17:
        case 18: {
            int functionType = -1, connection = 0;
            VectorNT<double> parameters, curve;
            ReadGrayTRC(cdata, functionType, connection, parameters, curve);
            const eColorSpace cs = static_cast<eColorSpace>(connection);
            if (kind == 17) {
                // A negative functionType, the value set before the read, selects the constructor
                // taking a sampled curve; zero or above selects the one taking a function type and
                // its parameters.
                if (functionType < 0)
                    form = MakeCForm<CForm_GrayTRC_Fwd>(curve, cs, in, out, 5, type);
                else
                    form = MakeCForm<CForm_GrayTRC_Fwd>(functionType, parameters, cs, in, out, 5, type);
            } else {
                if (functionType < 0)
                    form = MakeCForm<CForm_GrayTRC_Inv>(curve, cs, in, out, 5, type);
                else
                    form = MakeCForm<CForm_GrayTRC_Inv>(functionType, parameters, cs, in, out, 5, type);
            }
            break;
        }
        case 19:
        case 22: {
            // The two kinds store members differently: code 19 has a cell array with one member
            // per cell, code 22 a struct whose fields in element 0 are the members.
            const bool cells = kind == 19;
            Require(CFormNameIs(firstName, cells ? "CForms" : "Sequence"), "cdata: Expecting CForms field");
            AutoPtr<myA> list = cdata->GetField(0, 0);
            Require(list->GetClassSet() == (cells ? csCell : csStruct), "cdata: Expecting legal CForms field");
            // Kept as a sequence pointer so members can be added, and given that class's deleter;
            // it becomes an AutoPtr<CForm> only once complete.
            AutoPtr<CForm_Sequence> sequence(new CForm_Sequence(in, out, type), &DeleteCForm<CForm_Sequence>);
            if (cells) {
                AutoPtr<myCellArray> c(list);
                const int n = c->GetNumberOfElements();
                for (int i = 0; i < n; ++i)
                    ParseCFormMember(c->GetCell(i), *sequence.Get(),
                                     "CForm sequence should be compose from valid CForm structs");
            } else {
                AutoPtr<myStructArray> members(list);
                const int n = members->GetNumberOfFields();
                for (int j = 0; j < n; ++j)
                    ParseCFormMember(members->GetField(0, j), *sequence.Get(),
                                     "CForm iccsequence should be compose from valid CForm structs");
            }
            // Spreads the flag: if one member takes list input, all of them are switched to it; if
            // none does, the call changes nothing.
            sequence->SetListInput(sequence->IsListInput());
            form = AutoPtr<CForm>(sequence);
            break;
        }
        case 20: {
            Require(CFormNameIs(firstName, "ColorSpace"), "cdata: Expecting ColorSpace field");
            AutoPtr<myA> space = cdata->GetField(0, 0);
            CheckArgument(space, csChar, atReal | atVector, "cdata.ColorSpace", -1, nullptr);
            Require(CFormColorSpaceCode(CFormText(space)) == CS_XYZ, "cdata.ColorSpace should be XYZ");
            AutoPtr<myA> up = cdata->GetField(0, 1);
            // The scalar and integer checks come before the value is read into an int, and the
            // range check after it, so 0.5 is refused here and 2 by the range check.
            CheckArgument(up, csNumericArray, atScalar | atReal | atInteger, "cdata.Upconvert", -1, nullptr);
            int upconvert = 0;
            GetValue(AutoPtr<myArray>(up), upconvert, 0);
            Require(upconvert >= -1 && upconvert <= 1, "cdata.Upconvert value should be -1,0 or 1");
            form = MakeCForm<CForm_BlackPoint>(upconvert);
            break;
        }
        case 21: {
            LutTagData record;
            bool isXYZIn = false, isXYZOut = false;
            ReadLutTag(cdata, record, isXYZIn, isXYZOut);
            form = MakeCForm<CForm_Lut<double>>(record, isXYZIn, isXYZOut, in, out);
            break;
        }
        case 27: {
            // A wrong element or field count makes the test return false and gives this message,
            // while a wrong field name fails inside the test with its own message.
            Require(IsAbsoluteColorimetricData(cdata, 1), "cdata: Expecting Absolute Colorimetric structure");
            const int space = CFormColorSpaceCode(CFormText(cdata->GetField(0, 0)));
            Require(space == CS_XYZ || space == CS_Lab, "cdata.ColorSpace should be XYZ or Lab");
            double source[3], dest[3];
            AutoPtr<myArray> sw(cdata->GetField(0, 1)), dw(cdata->GetField(0, 2));
            for (int i = 0; i < 3; ++i) GetValue(sw, source[i], i);
            for (int i = 0; i < 3; ++i) GetValue(dw, dest[i], i);
            form = MakeCForm<CForm_AbsoluteColorimetric>(source, dest, static_cast<eColorSpace>(space));
            break;
        }
        default: break;  // lab2srgb, srgb2lab: no form
    }
    result = form;
}
