// Two-dimensional Fourier transforms of single-precision images over the IPP layer.
//
// IFourier2: FwdCToC, FwdRToPack, InvCToC, InvPackToR on the regions of interest of
// Array2dT<Ipp32fc> (complex) and Array2dT<float> or CIppRCPack2DBlock<float> (real
// and RCPack2D-packed) images, each with its own row step. Forward transforms are
// unscaled, inverse transforms divide by width x height; the zero frequency is pixel
// (0, 0). CFFT2 takes the orders of power-of-two sizes, CDFT2 any size; CFourier2 takes
// the size (width, height) and chooses CFFT2 when both are powers of two.
//
// Types: 0 real single, 2 complex single, 3 real 32-bit integer (specifications only;
// every operation refuses it); others "illegal value". Operations refuse regions that
// differ from each other or from the construction size ("Sizes mismatch: Src, Dst"),
// then a type the object was not made for ("Wrong FFT Type"), then IPP's status. A
// size below 1 is refused by IPP's specification (its size error is raised).
#ifndef KRT_FOURIER_FOURIER2_H
#define KRT_FOURIER_FOURIER2_H

#include "ArrayNT.h"
#include "Fourier/Fourier1.h"
#include "IppRCPack2DBlock.h"
#include "VectorNT.h"
#include "ipp.h"

class IFourier2 {
public:
    virtual ~IFourier2() {}
    virtual bool FwdCToC(const Array2dT<Ipp32fc>& src, Array2dT<Ipp32fc>& dst) = 0;
    virtual bool FwdRToPack(const Array2dT<float>& src, Array2dT<float>& dst) = 0;
    virtual bool InvCToC(const Array2dT<Ipp32fc>& src, Array2dT<Ipp32fc>& dst) = 0;
    virtual bool InvPackToR(const Array2dT<float>& src, Array2dT<float>& dst) = 0;
};

// The fast (power-of-two) and general implementations share one body; `fast` selects
// IPP's FFT or DFT family.
class CFourier2Impl : public IFourier2 {
public:
    ~CFourier2Impl() override;
    bool FwdCToC(const Array2dT<Ipp32fc>& src, Array2dT<Ipp32fc>& dst) override;
    bool FwdRToPack(const Array2dT<float>& src, Array2dT<float>& dst) override;
    bool InvCToC(const Array2dT<Ipp32fc>& src, Array2dT<Ipp32fc>& dst) override;
    bool InvPackToR(const Array2dT<float>& src, Array2dT<float>& dst) override;
    // The construction step: makes the transform setup of the type for size (orders for
    // the fast transform) and the work buffer. Runs once.
    virtual void Init(const Size2d<int>& size);

protected:
    CFourier2Impl(int type, bool fast) : type(type), fast(fast) {}
    void Release();
    void CheckSizes(const ArrayN& src, const ArrayN& dst) const;

    int type;
    bool fast;
    int first = 0;   // CFFT2: order of the width; CDFT2: the width
    int second = 0;  // CFFT2: order of the height; CDFT2: the height
    int width = 0, height = 0;
    void* realSpec = nullptr;
    void* complexSpec = nullptr;
    void* integerSpec = nullptr;
    VectorNT<unsigned char> buffer;

private:
    CFourier2Impl(const CFourier2Impl&) = delete;
    CFourier2Impl& operator=(const CFourier2Impl&) = delete;
};

class CFFT2 : public CFourier2Impl {
public:
    explicit CFFT2(int type) : CFourier2Impl(type, true) {}
};

class CDFT2 : public CFourier2Impl {
public:
    explicit CDFT2(int type) : CFourier2Impl(type, false) {}
};

class CFourier2 : public IFourier2 {
public:
    CFourier2(int type, const Size2d<int>& size);
    ~CFourier2() override;
    bool FwdCToC(const Array2dT<Ipp32fc>& src, Array2dT<Ipp32fc>& dst) override;
    bool FwdRToPack(const Array2dT<float>& src, Array2dT<float>& dst) override;
    bool InvCToC(const Array2dT<Ipp32fc>& src, Array2dT<Ipp32fc>& dst) override;
    bool InvPackToR(const Array2dT<float>& src, Array2dT<float>& dst) override;
    // True when the fast transform was chosen (both sizes powers of two).
    bool IsFast() const;

private:
    CFourier2(const CFourier2&) = delete;
    CFourier2& operator=(const CFourier2&) = delete;
    CFourier2Impl* impl = nullptr;
};

#endif  // KRT_FOURIER_FOURIER2_H
