// Matrix/tone-curve and gray tone-curve colour forms and their cdata readers (see
// MATTRC.h).
#include "ApplyCForm/MATTRC.h"

#include <strings.h>

#include <cmath>

#include "ApplyCForm/CFormMex.h"
#include "CheckInput/CheckInput.h"
#include "Exception.h"
#include "NCT/ColorTrans.h"
#include "NCT/ColorTransformation2.h"
#include "NCT/ParametricCurve.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/GetValue.h"

// ---- matrix and tone curves ----------------------------------------------------------------

CForm_MATTRC::CForm_MATTRC(const Array2dT<double>& m, const VectorNT<double>& red, const VectorNT<double>& green,
                           const VectorNT<double>& blue, eColorSpace in, eColorSpace out, IppDataType type)
    : CForm(in, out, 3, 3, type), matrix(m), interpMethod(3) {
    // The curves are paired with a 3 x 3 colorant matrix, so a matrix of another size is refused
    // when the form is built, not when pixels are run.
    Require(m.GetRoiSize().width == 3 && m.GetRoiSize().height == 3, "Expecting matrix of size 3x3");
    trc[0] = red;
    trc[1] = green;
    trc[2] = blue;
}

namespace {

// T is picked from the input type and used to view both arrays, so input and output must share one
// element type. Each plane becomes its own view because the conversion functions take the three
// channels separately.
template <class T>
void MattrcRun(ArrayN& in, ArrayN& out, const Array2dT<double>& matrix, const VectorNT<double>* trc, int method,
               eColorSpace csIn, eColorSpace csOut, bool inverse) {
    Array2dT<T> s, d;
    s.Assign(in);
    d.Assign(out);
    Array2dT<T> s0, s1, s2, d0, d1, d2;
    s.GetChannel(0, s0);
    s.GetChannel(1, s1);
    s.GetChannel(2, s2);
    d.GetChannel(0, d0);
    d.GetChannel(1, d1);
    d.GetChannel(2, d2);
    if (inverse)
        ApplyInvMatTRC(s0, s1, s2, d0, d1, d2, matrix, trc[0], trc[1], trc[2], method, csIn, csOut);
    else
        ApplyMatTRC(s0, s1, s2, d0, d1, d2, matrix, trc[0], trc[1], trc[2], method, csIn, csOut);
}

}  // namespace

void CForm_MATTRC::ApplyKernel(ArrayN& in, ArrayN& out) {
    // Checked before MattrcRun asks for channels 0, 1 and 2 of both arrays. The plane count and
    // the channel type must both say three.
    Require(in.GetPlanesNum() == 3 && out.GetPlanesNum() == 3 && GetChannelPlanesNum(in.GetChannelType()) == 3 &&
                GetChannelPlanesNum(out.GetChannelType()) == 3,
            "Expecting image with 3 planar channels");
    const Size2d<int> a = in.GetRoiSize(), b = out.GetRoiSize();
    // Two empty images pass even when their shapes differ, such as 0 x 5 and 3 x 0, and return
    // before the type switch. If only one is empty the sizes differ and the call fails.
    const bool bothEmpty = a.width * a.height == 0 && b.width * b.height == 0;
    Require(bothEmpty || (a.width == b.width && a.height == b.height), "Sizes mismatch");
    if (bothEmpty) return;
    const bool inverse = IsInverse();
    switch (in.GetDataType()) {
        case ipp8u: MattrcRun<unsigned char>(in, out, matrix, trc, interpMethod, colorSpaceIn, colorSpaceOut, inverse); return;
        case ipp16u: MattrcRun<unsigned short>(in, out, matrix, trc, interpMethod, colorSpaceIn, colorSpaceOut, inverse); return;
        case ipp32f: MattrcRun<float>(in, out, matrix, trc, interpMethod, colorSpaceIn, colorSpaceOut, inverse); return;
        case ipp64f: MattrcRun<double>(in, out, matrix, trc, interpMethod, colorSpaceIn, colorSpaceOut, inverse); return;
        default: Fail("Unsupported type");
    }
}

// ---- gray tone curves -------------------------------------------------------------------------

CForm_GrayTRC::CForm_GrayTRC(const VectorNT<double>& t, eColorSpace connection, eColorSpace in, eColorSpace out,
                             int sampleCode, IppDataType type, bool forward)
    : CForm(in, out, forward ? 1 : 3, forward ? 3 : 1, type),
      functionType(-1),
      curveSampleCode(sampleCode),
      connectionSpace(connection),
      interpMethod(3) {
    // Samples are copied one by one into the form's own vector. functionType stays -1 in this
    // constructor, which is how EvaluateCurve knows to use the table and not the parameters.
    const int n = t.GetLength();
    table.Init(n);
    for (int i = 0; i < n; ++i) table.GetData()[i] = t.GetData()[i];
}

// The parametric variant: parameters is filled, table is left unset, and a functionType of 0 or
// more selects the formula. As in the table variant, forward decides between 1 to 3 and 3 to 1
// channels.
CForm_GrayTRC::CForm_GrayTRC(int type0, const VectorNT<double>& p, eColorSpace connection, eColorSpace in,
                             eColorSpace out, int sampleCode, IppDataType type, bool forward)
    : CForm(in, out, forward ? 1 : 3, forward ? 3 : 1, type),
      functionType(type0),
      curveSampleCode(sampleCode),
      connectionSpace(connection),
      parameters(p),
      interpMethod(3) {
    Require(type0 >= 0 && type0 <= 4, "cdata.GrayTRC.FunctionType should be between 0 to 4");
}

namespace {

// Works in place. NaN fails both comparisons and so remains NaN.
void GrayClamp(VectorNT<double>& v) {
    double* p = v.GetData();
    for (int i = 0; i < v.GetLength(); ++i) {
        if (p[i] < 0) p[i] = 0;
        if (p[i] > 1) p[i] = 1;
    }
}

// Samples of one plane of a one-channel or planar array as doubles times scale.
template <class T>
void GrayReadPlane(const ArrayN& a, int plane, VectorNT<double>& x, double scale) {
    Array2dT<T> view, p;
    view.Assign(a);
    view.GetChannel(plane, p);
    const Size2d<int> size = p.GetRoiSize();
    // The vector is packed line by line without row padding. GrayWritePlane reads back in that
    // order, so element i keeps its pixel.
    x.Init(size.width * size.height);
    double* out = x.GetData();
    for (int r = 0; r < size.height; ++r) {
        const T* row = p.GetRowData(r);
        for (int c = 0; c < size.width; ++c) *out++ = static_cast<double>(row[c]) * scale;
    }
}

// Dispatches on the array's own type, apart from the output type T of the callers. This lets the
// forward form read uint8 gray while writing uint16.
void GrayRead(const ArrayN& a, int plane, VectorNT<double>& x, double scale) {
    switch (a.GetDataType()) {
        case ipp8u: GrayReadPlane<unsigned char>(a, plane, x, scale); return;
        case ipp16u: GrayReadPlane<unsigned short>(a, plane, x, scale); return;
        case ipp32f: GrayReadPlane<float>(a, plane, x, scale); return;
        case ipp64f: GrayReadPlane<double>(a, plane, x, scale); return;
        default: Fail("Unsupported type");
    }
}

template <class T>
T GrayStore(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        // NaN has no integer code and is stored as 0. Other values are rounded and limited while
        // still doubles, since an out-of-range cast is undefined: 70000 becomes 65535 for uint16.
        if (!(v == v)) return 0;
        const double r = std::nearbyint(v);
        const double top = static_cast<double>(std::numeric_limits<T>::max());
        return static_cast<T>(r < 0 ? 0 : (r > top ? top : r));
    }
}

// Plane `plane` of the output: y[i] x factor + offset.
template <class T>
void GrayWritePlane(ArrayN& a, int plane, const VectorNT<double>& y, double factor, double offset) {
    Array2dT<T> view, p;
    view.Assign(a);
    view.GetChannel(plane, p);
    const Size2d<int> size = p.GetRoiSize();
    // The read pointer below runs through y without a bounds test, so the output plane must hold
    // exactly as many pixels as the input gave.
    Require(size.width * size.height == y.GetLength(), "Sizes mismatch");
    const double* in = y.GetData();
    for (int r = 0; r < size.height; ++r) {
        T* row = p.GetRowData(r);
        for (int c = 0; c < size.width; ++c) row[c] = GrayStore<T>(*in++ * factor + offset);
    }
}

// Full scale of the gray side and the connection encodings of an element type.
double GrayRange(IppDataType t) { return t == ipp8u ? 255.0 : (t == ipp16u ? 65535.0 : 1.0); }

// Turns one gray channel into a neutral colour. The curve gives a value y in 0..1, which then
// scales the white point in XYZ or the lightness in Lab. T is the output type.
template <class T>
void GrayForwardT(CForm_GrayTRC& form, const ArrayN& in, ArrayN& out) {
    VectorNT<double> x, y;
    const IppDataType t = out.GetDataType();
    GrayRead(in, 0, x, 1.0 / GrayRange(in.GetDataType()));
    y.Init(x.GetLength());
    form.ApplyTRC(x, y, t);
    if (form.connectionSpace == CS_XYZ) {
        // Code for the value 1.0 in XYZ. With uint16 output, y = 0.5 gives 16384 in plane 1;
        // planes 0 and 2 are also multiplied by the white point, whose middle component is taken
        // as 1.
        const double scale = t == ipp8u ? 255.0 : (t == ipp16u ? 32768.0 : 1.0);
        GrayWritePlane<T>(out, 0, y, CFormD50[0] * scale, 0);
        GrayWritePlane<T>(out, 1, y, scale, 0);
        GrayWritePlane<T>(out, 2, y, CFormD50[2] * scale, 0);
    } else {
        // Codes per unit of lightness: 100 * 652.8 = 65280 for uint16 and 100 * 2.55 = 255 for
        // uint8.
        const double scale = t == ipp8u ? 2.55 : (t == ipp16u ? 652.8 : 1.0);
        const double zero = t == ipp8u ? 128.0 : (t == ipp16u ? 32768.0 : 0.0);
        GrayWritePlane<T>(out, 0, y, 100.0 * scale, 0);
        // A factor of 0 leaves just the offset, so both colour planes hold the neutral code. A NaN
        // sample is the exception: 0 * NaN is NaN, which is stored as 0 in integer output.
        GrayWritePlane<T>(out, 1, y, 0, zero);
        GrayWritePlane<T>(out, 2, y, 0, zero);
    }
}

template <class T>
void GrayInverseT(CForm_GrayTRC& form, const ArrayN& in, ArrayN& out) {
    VectorNT<double> x, y;
    const IppDataType t = out.GetDataType();
    // Gray is taken from one plane, number 1 (Y) for XYZ and number 0 (lightness) otherwise; the
    // other two are ignored. The factor 1.0 keeps raw codes because ApplyTRC of the inverse form
    // does the scaling.
    GrayRead(in, form.connectionSpace == CS_XYZ ? 1 : 0, x, 1.0);
    y.Init(x.GetLength());
    form.ApplyTRC(x, y, t);
    GrayWritePlane<T>(out, 0, y, GrayRange(t), 0);
}

}  // namespace

// Callers size result before the call. In the parametric case values is clamped in place, so its
// contents change for the caller; the table case hands both vectors on without clamping here.
void CForm_GrayTRC::EvaluateCurve(VectorNT<double>& values, VectorNT<double>& result, bool forward) {
    if (functionType < 0) {
        if (forward)
            ApplyToneCurve(values, result, table, interpMethod);
        else
            ApplyInverseToneCurve(values, result, table, interpMethod);
        return;
    }
    GrayClamp(values);
    ApplyParametricCurve(values, result, functionType, parameters, forward);
    GrayClamp(result);
}

// The type goes unused because GrayForwardT has already divided the samples by their full scale.
void CForm_GrayTRC_Fwd::ApplyTRC(VectorNT<double>& values, VectorNT<double>& result, IppDataType) {
    EvaluateCurve(values, result, true);
}

// Undoes the encodings written by GrayForwardT before running the curve backwards. For Lab, a
// uint16 code 65280 becomes 1.0 and a double lightness 50 becomes 0.5; for XYZ, a uint16 code
// 32768 becomes 1.0. The scaling overwrites values.
void CForm_GrayTRC_Inv::ApplyTRC(VectorNT<double>& values, VectorNT<double>& result, IppDataType type) {
    double factor = 1.0;
    if (connectionSpace == CS_XYZ)
        factor = type == ipp8u ? 1.0 / 255.0 : (type == ipp16u ? 1.0 / 32768.0 : 1.0);
    else
        factor = type == ipp8u ? 1.0 / 255.0 : (type == ipp16u ? 1.0 / 65280.0 : 0.01);
    double* p = values.GetData();
    for (int i = 0; i < values.GetLength(); ++i) p[i] *= factor;
    EvaluateCurve(values, result, false);
}

void CForm_GrayTRC_Fwd::ApplyKernel(ArrayN& in, ArrayN& out) {
    Require(GetChannelsNum(in.GetChannelType()) == 1, "Input must be of size [N,1]");
    switch (out.GetDataType()) {
        case ipp8u: GrayForwardT<unsigned char>(*this, in, out); return;
        case ipp16u: GrayForwardT<unsigned short>(*this, in, out); return;
        case ipp32f: GrayForwardT<float>(*this, in, out); return;
        case ipp64f: GrayForwardT<double>(*this, in, out); return;
        default: Fail("Unsupported type");
    }
}

void CForm_GrayTRC_Inv::ApplyKernel(ArrayN& in, ArrayN& out) {
    Require(GetChannelsNum(in.GetChannelType()) == 3, "Input must be of size [N,3]");
    const IppDataType t = out.GetDataType();
    Require(t == ipp8u || t == ipp16u || t == ipp32f || t == ipp64f, "Unsupported type");
    // ApplyTRC picks its factor from the output type but applies it to the input's raw codes. With
    // mixed types, uint8 lightness 255 and double output would give 255 * 0.01 = 2.55 instead of
    // 1.
    Require(in.GetDataType() == t, "Types mismatch");
    switch (t) {
        case ipp8u: GrayInverseT<unsigned char>(*this, in, out); return;
        case ipp16u: GrayInverseT<unsigned short>(*this, in, out); return;
        case ipp32f: GrayInverseT<float>(*this, in, out); return;
        // Can only be double, as the check above let four types through and three have their own
        // case.
        default: GrayInverseT<double>(*this, in, out); return;
    }
}

// ---- cdata readers ----------------------------------------------------------------------------

namespace {

// All elements of a numeric array as doubles, range-scaled or value-keeping.
void MattrcReadVector(const AutoPtr<myA>& value, VectorNT<double>& v, bool scaled) {
    // With scaled set, integer codes are brought to 0..1, so a uint16 65535 becomes 1.0. Without
    // it numbers keep their value, as curve parameters need.
    AutoPtr<myArray> a(value);
    v.Init(a->GetNumberOfElements());
    if (a->GetNumberOfElements() > 0) ConvertMyArray(a, v, scaled);
}

}  // namespace

void ReadMatTRC(const AutoPtr<myA>& value, Array2dT<double>& matrix, VectorNT<double>& red,
                VectorNT<double>& green, VectorNT<double>& blue) {
    Require(value->GetClassSet() == csStruct, "cdata: Expecting legal MatTRC field");
    AutoPtr<myStructArray> s(value);
    Require(IsMatTRCStruct(s, 1), "cdata: Expecting legal MatTRC field");
    static const char* trcNames[] = {"MatTRC.RedTRC", "MatTRC.GreenTRC", "MatTRC.BlueTRC"};
    VectorNT<double>* curves[] = {&red, &green, &blue};
    for (int k = 0; k < 3; ++k) {
        // Fields 3 to 5 are the curves and 0 to 2 the colorants, an order IsMatTRCStruct has
        // confirmed. All three curves are checked before one is read, so a bad curve stops the
        // call before the outputs change.
        AutoPtr<myA> trc = CFormField(s, 3 + k);
        CheckArgument(trc, csUint16, atVector, trcNames[k], -1, nullptr);
    }
    for (int k = 0; k < 3; ++k) {
        MattrcReadVector(CFormField(s, 3 + k), *curves[k], true);
        // A single entry is a gamma in 1/256 steps, not a sample. The factor is 65535 / 256 and
        // replaces the range scaling: code 563 gives 563 / 65535 * 255.99609375 = 2.19921875.
        if (curves[k]->GetLength() == 1) curves[k]->GetData()[0] *= 255.99609375;
    }
    matrix.Init(Size2d<int>(3, 3), C1);
    AutoPtr<myArray> colorants[] = {AutoPtr<myArray>(CFormField(s, 0)), AutoPtr<myArray>(CFormField(s, 1)),
                                    AutoPtr<myArray>(CFormField(s, 2))};
    // Each colorant becomes a column: element i of colorant c goes to row i, column c. Rows are
    // therefore X, Y, Z and columns red, green, blue.
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) GetValue(colorants[c], matrix.GetRowData(i)[c], i);
}

// Reads either kind of gray curve and reports which through functionType. From 0 to 4 it is
// parametric and parameters is filled; -1 means a table in curve. The unused vector is left as it
// came in.
void ReadGrayTRC(const AutoPtr<myStructArray>& cdata, int& functionType, int& connectionSpace,
                 VectorNT<double>& parameters, VectorNT<double>& curve) {
    Require(cdata->GetNumberOfFields() == 2, "cdata: Expecting 2 fields (GrayTRC,ConnectionSpace)");
    Require(CFormFieldName(cdata, 0) == "GrayTRC", "cdata: Expecting GrayTRC field");
    AutoPtr<myA> gray = CFormField(cdata, 0);
    Require(CFormFieldName(cdata, 1) == "ConnectionSpace", "cdata: Expecting ConnectionSpace field");
    AutoPtr<myA> space = CFormField(cdata, 1);
    // Comes before CFormText, which answers "Types Mismatch" for a non-char value; the caller gets
    // a message about the field instead.
    CheckArgument(space, csChar, atVector, "cdata.ConnectionSpace", -1, nullptr);
    connectionSpace = CheckStringArgument(CFormText(space).c_str(), GetColorSpaceNames(), GetColorSpaceCodes(),
                                          GetColorSpaceCount(), "ApplyCForm", "CForm.cdata.ConnectionSpace", -1);
    const int cls = gray->GetClassSet();
    if (cls == csStruct) {
        AutoPtr<myStructArray> g(gray);
        Require(IsGrayTRCStruct(g, 1), "cdata: Expecting legal GrayTRC field");
        AutoPtr<myA> type = CFormField(g, 0);
        // The number may be stored in another numeric class, for example a double 3, as long as it
        // is a whole scalar. That makes the read into an int exact.
        CheckArgument(type, csNumericArray, atScalar | atInteger, "cdata.GrayTRC.FunctionType", -1, nullptr);
        GetValue(AutoPtr<myArray>(type), functionType, 0);
        Require(functionType >= 0 && functionType <= 4, "cdata.GrayTRC.FunctionType should be between 0 to 4");
        AutoPtr<myA> params = CFormField(g, 1);
        CheckArgument(params, csNumericArray, atReal | atVector, "cdata.GrayTRC.Params", -1, nullptr);
        MattrcReadVector(params, parameters, false);
    } else if (cls == csNumericArray) {
        functionType = -1;
        AutoPtr<myArray> a(gray);
        Require(a->GetNumberOfElements() > 0, "Illegal GrayTRC input field");
        // Integer tables are scaled to 0..1 here, while the parameters above were read unscaled,
        // so that a gamma of 2.2 stays 2.2.
        MattrcReadVector(gray, curve, true);
        if (curve.GetLength() == 1) {
            // One element can only be a gamma code, and that coding exists for uint16 alone; a
            // single value of another type is refused. Code 256 gives an exponent of 1.0, a
            // straight line.
            Require(a->GetIppDataType() == ipp16u, "uint8 LUT must have 256 elements");
            curve.GetData()[0] *= 255.99609375;
        }
    } else {
        Fail("Illegal GrayTRC input field");
    }
}
