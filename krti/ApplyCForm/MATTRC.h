// Matrix/tone-curve and gray tone-curve colour forms, and the readers of their cdata.
//
// CForm_MATTRC: three device channels, each through its tone curve, then the 3 x 3
//   matrix (row i: the i-th value of the red, green and blue colorants);
//   CForm_MATTRC_Inv: the inverse (the operator inverts the forward matrix). Both on
//   three-plane arrays ("Expecting image with 3 planar channels") of equal size
//   ("Sizes mismatch"), any of uint8, uint16, single, double ("Unsupported type").
//   Tone curves: a single value is a gamma exponent, longer curves are interpolated by
//   the spline (method 3).
// CForm_GrayTRC_Fwd (1 channel to 3) and CForm_GrayTRC_Inv (3 to 1) carry one gray
//   channel to the connection space (XYZ: D50 x Y; Lab: L = 100 y, a = b = 0) and
//   back (the inverse reads Y or L only). The curve is a table (forward and inverse
//   table evaluation, spline) or a parametric curve (ApplyParametricCurve, clamped to
//   [0, 1] on both sides). Both are list-input forms, always.
//   Floating samples: gray on [0, 1], XYZ as is, L from 0 to 100. Integer samples:
//   gray range-mapped (255, 65535); the connection side in the colour encodings:
//   XYZ x 255 or x 32768, Lab L x 2.55 or x 652.8 with a = b = 128 or 32768.
// ReadMatTRC, ReadGrayTRC: the cdata readers ("cdata: Expecting legal MatTRC field",
//   "cdata: Expecting 2 fields (GrayTRC,ConnectionSpace)", "cdata: Expecting GrayTRC
//   field", "cdata: Expecting ConnectionSpace field", "cdata: Expecting legal GrayTRC
//   field", "uint8 LUT must have 256 elements", "Illegal GrayTRC input field",
//   "cdata.GrayTRC.FunctionType should be between 0 to 4").
#ifndef KRT_APPLYCFORM_MATTRC_H
#define KRT_APPLYCFORM_MATTRC_H

#include "ApplyCForm/CForm.h"
#include "VectorNT.h"

class CForm_MATTRC : public CForm {
public:
    CForm_MATTRC(const Array2dT<double>& matrix, const VectorNT<double>& red, const VectorNT<double>& green,
                 const VectorNT<double>& blue, eColorSpace in, eColorSpace out, IppDataType type);
    void ApplyKernel(ArrayN& in, ArrayN& out) override;

protected:
    virtual bool IsInverse() const { return false; }
    Array2dT<double> matrix;
    VectorNT<double> trc[3];
    int interpMethod;
};

class CForm_MATTRC_Inv : public CForm_MATTRC {
public:
    using CForm_MATTRC::CForm_MATTRC;

protected:
    bool IsInverse() const override { return true; }
};

class CForm_GrayTRC : public CForm {
public:
    bool IsListInput() const override { return true; }
    // The curve on values (in place scaling allowed) into result.
    virtual void ApplyTRC(VectorNT<double>& values, VectorNT<double>& result, IppDataType type) = 0;

    int functionType;
    int curveSampleCode;
    eColorSpace connectionSpace;
    VectorNT<double> parameters;
    VectorNT<double> table;
    int interpMethod;

protected:
    CForm_GrayTRC(const VectorNT<double>& table, eColorSpace connection, eColorSpace in, eColorSpace out,
                  int sampleCode, IppDataType type, bool forward);
    CForm_GrayTRC(int functionType, const VectorNT<double>& parameters, eColorSpace connection, eColorSpace in,
                  eColorSpace out, int sampleCode, IppDataType type, bool forward);
    void EvaluateCurve(VectorNT<double>& values, VectorNT<double>& result, bool forward);
};

class CForm_GrayTRC_Fwd : public CForm_GrayTRC {
public:
    CForm_GrayTRC_Fwd(const VectorNT<double>& table, eColorSpace connection, eColorSpace in, eColorSpace out,
                      int sampleCode, IppDataType type)
        : CForm_GrayTRC(table, connection, in, out, sampleCode, type, true) {}
    CForm_GrayTRC_Fwd(int functionType, const VectorNT<double>& parameters, eColorSpace connection,
                      eColorSpace in, eColorSpace out, int sampleCode, IppDataType type)
        : CForm_GrayTRC(functionType, parameters, connection, in, out, sampleCode, type, true) {}
    void ApplyKernel(ArrayN& in, ArrayN& out) override;
    void ApplyTRC(VectorNT<double>& values, VectorNT<double>& result, IppDataType type) override;
};

class CForm_GrayTRC_Inv : public CForm_GrayTRC {
public:
    CForm_GrayTRC_Inv(const VectorNT<double>& table, eColorSpace connection, eColorSpace in, eColorSpace out,
                      int sampleCode, IppDataType type)
        : CForm_GrayTRC(table, connection, in, out, sampleCode, type, false) {}
    CForm_GrayTRC_Inv(int functionType, const VectorNT<double>& parameters, eColorSpace connection,
                      eColorSpace in, eColorSpace out, int sampleCode, IppDataType type)
        : CForm_GrayTRC(functionType, parameters, connection, in, out, sampleCode, type, false) {}
    void ApplyKernel(ArrayN& in, ArrayN& out) override;
    void ApplyTRC(VectorNT<double>& values, VectorNT<double>& result, IppDataType type) override;
};

void ReadMatTRC(const AutoPtr<myA>& value, Array2dT<double>& matrix, VectorNT<double>& red,
                VectorNT<double>& green, VectorNT<double>& blue);
void ReadGrayTRC(const AutoPtr<myStructArray>& cdata, int& functionType, int& connectionSpace,
                 VectorNT<double>& parameters, VectorNT<double>& curve);

#endif  // KRT_APPLYCFORM_MATTRC_H
