// Colour forms: objects that convert colour values from one colour space into another,
// read from cform structs (ParseCForm) and applied by ApplyCFormMex.
//
// A form computes in its working element type `dataType` (ipp8u, ipp16u, ipp32f,
// ipp64f). Apply brings the source into that type under colorSpaceIn
// (ConvertColorImage), runs ApplyKernel, and brings the result into the destination's
// type under colorSpaceOut; an array that already has the working type is shared, not
// copied. The destination exists beforehand with its element type (as a rule
// GetOutputType of the source's), the source's region size and a planar layout of
// GetNumOutChannels channels.
//
// GetOutputType: ipp8u input gives ipp16u when colorSpaceOut is XYZ, else the input
// type (base); Lab2Lch, Lch2Lab, XYZ2uvL, XYZ2upvpL, XYZ2xyL give ipp32f for ipp32f and
// ipp64f for every other type; Lab2XYZ, sRGB2XYZ, uvL2XYZ, upvpL2XYZ, xyL2XYZ give
// ipp16u for ipp8u.
//
// The analytic kernels need two three-plane arrays ("Unsupported channel type") of one
// element type ("Types mismatch") that the form accepts (else "<Name>: Input data type
// must be one of the following: UINT16, SINGLE, DOUBLE", or "SINGLE, DOUBLE" for the
// LCh forms), and hand them to the colour operators of NCT.
//
// CForm_Sequence applies its members in order through working arrays of at most two
// buffers; an empty sequence is the identity (the source into its own data type under
// colorSpaceIn, that into the destination under colorSpaceOut), and its GetDataType
// is then its own data type. IsListInput is true as soon as a member's is;
// SetListInput(true) raises every member's flag.
//
// Forms are made on the heap and held by AutoPtr<CForm> with the deleter
// DeleteCForm<Class> of their own class.
#ifndef KRT_APPLYCFORM_CFORM_H
#define KRT_APPLYCFORM_CFORM_H

#include <vector>

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "MatLink.h"
#include "NCT/ColorTransformation.h"

extern const double CFormD65[3];
extern const double CFormD50[3];

class CForm {
public:
    virtual ~CForm() {}
    virtual void Apply(const ArrayN& source, ArrayN& destination);
    virtual IppDataType GetDataType() const { return dataType; }
    virtual IppDataType GetOutputType(IppDataType input) const;
    virtual int GetNumInChannels() const { return numInChannels; }
    virtual int GetNumOutChannels() const { return numOutChannels; }
    virtual bool IsListInput() const { return listInput; }
    virtual void SetListInput(bool value) { listInput = value; }
    virtual void ApplyKernel(ArrayN& in, ArrayN& out) = 0;

    eColorSpace colorSpaceIn;
    eColorSpace colorSpaceOut;
    double whitePoint[3];
    int numInChannels;
    int numOutChannels;
    IppDataType dataType;
    bool listInput;

protected:
    CForm(eColorSpace in, eColorSpace out, int inChannels, int outChannels, IppDataType type);
};

template <class F>
void DeleteCForm(void* form) {
    delete static_cast<F*>(form);
}

// A new form of class F in an AutoPtr<CForm> that frees it as F.
template <class F, class... Args>
AutoPtr<CForm> MakeCForm(Args&&... args) {
    AutoPtr<F> typed(new F(static_cast<Args&&>(args)...), &DeleteCForm<F>);
    return AutoPtr<CForm>(typed);
}

// Copies the source's samples into the destination (same region size and planes),
// between ipp8u, ipp16u, ipp32f and ipp64f ("Unsupported type" for others) under the
// colour space's integer encoding: three planes of an encodable space through
// EncodeColorPlanes, one XYZ plane through EncodeXYZPlane, "Expecting image with 3
// planes" for any other plane count of an encodable space; every plane of a space
// without an encoding range-mapped on its own (ConvertImage).
void ConvertColorImage(const ArrayN& source, ArrayN& destination, eColorSpace colorSpace);

#define KRT_CFORM_ANALYTIC(Name)                       \
    class Name : public CForm {                        \
    public:                                            \
        Name();                                        \
        IppDataType GetOutputType(IppDataType input) const override; \
        void ApplyKernel(ArrayN& in, ArrayN& out) override; \
    };
KRT_CFORM_ANALYTIC(CForm_XYZ2Lab)
KRT_CFORM_ANALYTIC(CForm_Lab2XYZ)
KRT_CFORM_ANALYTIC(CForm_XYZ2sRGB)
KRT_CFORM_ANALYTIC(CForm_sRGB2XYZ)
KRT_CFORM_ANALYTIC(CForm_Lab2Lch)
KRT_CFORM_ANALYTIC(CForm_Lch2Lab)
KRT_CFORM_ANALYTIC(CForm_XYZ2uvL)
KRT_CFORM_ANALYTIC(CForm_uvL2XYZ)
KRT_CFORM_ANALYTIC(CForm_XYZ2upvpL)
KRT_CFORM_ANALYTIC(CForm_upvpL2XYZ)
KRT_CFORM_ANALYTIC(CForm_XYZ2xyL)
KRT_CFORM_ANALYTIC(CForm_xyL2XYZ)
#undef KRT_CFORM_ANALYTIC

class CForm_BlackPoint : public CForm {
public:
    explicit CForm_BlackPoint(int upconvert);
    void ApplyKernel(ArrayN& in, ArrayN& out) override;
    int upconvert;
};

class CForm_AbsoluteColorimetric : public CForm {
public:
    CForm_AbsoluteColorimetric(const double sourceWhite[3], const double destWhite[3], eColorSpace space);
    void ApplyKernel(ArrayN& in, ArrayN& out) override;
    double sourceWhitePoint[3];
    double destWhitePoint[3];
};

class CForm_Sequence : public CForm {
public:
    CForm_Sequence(eColorSpace in, eColorSpace out, IppDataType type);
    void AddForm(const AutoPtr<CForm>& form) { forms.push_back(form); }
    void Apply(const ArrayN& source, ArrayN& destination) override;
    IppDataType GetDataType() const override;
    int GetNumInChannels() const override;
    int GetNumOutChannels() const override;
    bool IsListInput() const override;
    void SetListInput(bool value) override;
    void ApplyKernel(ArrayN& in, ArrayN& out) override;

    std::vector<AutoPtr<CForm>> forms;
};

// Reads element `index` of a cform struct into a form tree (nested structs
// recursively). An empty pointer for lab2srgb and srgb2lab, whose first use fails.
void ParseCForm(AutoPtr<CForm>& result, const AutoPtr<myStructArray>& cform, int index);

#endif  // KRT_APPLYCFORM_CFORM_H
