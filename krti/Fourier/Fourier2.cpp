// Two-dimensional Fourier transforms: CFFT2 / CDFT2 (one body over IPP's FFT and DFT
// image families) and the selecting CFourier2.
#include "Fourier/Fourier2.h"

#include "Exception.h"

namespace {

// Takes orders, not sizes: 512 x 256 is passed as 9 and 8. The buffer size is only reported
// through bytes, and Init allocates the buffer afterwards.
template <class Spec>
void MakeFFT(IppStatus (*init)(Spec**, int, int, int, IppHintAlgorithm), IppStatus (*size)(const Spec*, int*),
             int orderX, int orderY, void*& spec, int& bytes) {
    Spec* s = nullptr;
    Exception::VerifyIPP(init(&s, orderX, orderY, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate), __FILE__, __LINE__);
    // Handed to the owner before the size query, so that if the query fails the destructor still
    // frees the specification.
    spec = s;
    Exception::VerifyIPP(size(s, &bytes), __FILE__, __LINE__);
}

// The counterpart of MakeFFT for the DFT family, whose init functions take the size in pixels as
// one IppiSize instead of two orders.
template <class Spec>
void MakeDFT(IppStatus (*init)(Spec**, IppiSize, int, IppHintAlgorithm), IppStatus (*size)(const Spec*, int*),
             int width, int height, void*& spec, int& bytes) {
    Spec* s = nullptr;
    Exception::VerifyIPP(init(&s, IppiSize{width, height}, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate), __FILE__, __LINE__);
    spec = s;
    Exception::VerifyIPP(size(s, &bytes), __FILE__, __LINE__);
}

// The argument is the condition that must hold, despite the name: true passes and false raises the
// error.
void WrongType(bool ok) { Exception::Verify(ok, "Wrong FFT Type", __FILE__, __LINE__, 0); }

}  // namespace

// The derived classes add no data of their own, so this one destructor cleans up for both,
// including an object whose Init stopped halfway.
CFourier2Impl::~CFourier2Impl() { Release(); }

// The void pointers do not record which family made them. The fast flag decides that in Init and
// again here, so it must not change in between; otherwise an FFT specification would go to a DFT
// free function.
void CFourier2Impl::Release() {
    if (fast) {
        if (realSpec != nullptr) ippiFFTFree_R_32f(static_cast<IppiFFTSpec_R_32f*>(realSpec));
        if (complexSpec != nullptr) ippiFFTFree_C_32fc(static_cast<IppiFFTSpec_C_32fc*>(complexSpec));
        if (integerSpec != nullptr) ippiFFTFree_R_32s(static_cast<IppiFFTSpec_R_32s*>(integerSpec));
    } else {
        if (realSpec != nullptr) ippiDFTFree_R_32f(static_cast<IppiDFTSpec_R_32f*>(realSpec));
        if (complexSpec != nullptr) ippiDFTFree_C_32fc(static_cast<IppiDFTSpec_C_32fc*>(complexSpec));
        if (integerSpec != nullptr) ippiDFTFree_R_32s(static_cast<IppiDFTSpec_R_32s*>(integerSpec));
    }
    // With all three pointers null a repeated call frees nothing.
    realSpec = complexSpec = integerSpec = nullptr;
}

// Fills one of the three specification pointers, the one for the type. A second call would
// overwrite that pointer without freeing what it held, hence the rule that it runs once.
void CFourier2Impl::Init(const Size2d<int>& size) {
    first = size.width;
    second = size.height;
    int bytes = 0;
    if (fast) {
        // Turns the order back into pixels for CheckSizes, for example 9 into 512. An order
        // outside 0 to 30 cannot be shifted within an int and gives 0 here; the order itself still
        // goes to IPP unchanged.
        width = first >= 0 && first < 31 ? 1 << first : 0;
        height = second >= 0 && second < 31 ? 1 << second : 0;
        switch (type) {
            case fftReal32f:
                MakeFFT<IppiFFTSpec_R_32f>(ippiFFTInitAlloc_R_32f, ippiFFTGetBufSize_R_32f, first, second, realSpec,
                                           bytes);
                break;
            case fftComplex32fc:
                MakeFFT<IppiFFTSpec_C_32fc>(ippiFFTInitAlloc_C_32fc, ippiFFTGetBufSize_C_32fc, first, second,
                                            complexSpec, bytes);
                break;
            case fftReal32s:
                MakeFFT<IppiFFTSpec_R_32s>(ippiFFTInitAlloc_R_32s, ippiFFTGetBufSize_R_32s, first, second,
                                           integerSpec, bytes);
                break;
            default: Exception::Verify(false, "illegal value", __FILE__, __LINE__, 0);
        }
    } else {
        width = first;
        height = second;
        switch (type) {
            case fftReal32f:
                MakeDFT<IppiDFTSpec_R_32f>(ippiDFTInitAlloc_R_32f, ippiDFTGetBufSize_R_32f, first, second, realSpec,
                                           bytes);
                break;
            case fftComplex32fc:
                MakeDFT<IppiDFTSpec_C_32fc>(ippiDFTInitAlloc_C_32fc, ippiDFTGetBufSize_C_32fc, first, second,
                                            complexSpec, bytes);
                break;
            case fftReal32s:
                MakeDFT<IppiDFTSpec_R_32s>(ippiDFTInitAlloc_R_32s, ippiDFTGetBufSize_R_32s, first, second,
                                           integerSpec, bytes);
                break;
            default: Exception::Verify(false, "illegal value", __FILE__, __LINE__, 0);
        }
    }
    // Allocated last, once the chosen branch has set bytes. A size of 0 leaves the vector empty,
    // and the operations then pass a null work buffer.
    buffer.Init(bytes);
}

// The transform size is the transform setup's: regions of any other size are refused
// instead of being overrun.
void CFourier2Impl::CheckSizes(const ArrayN& src, const ArrayN& dst) const {
    // Takes the ArrayN base so that one check serves real and complex images. Width and height
    // must match separately: with a 512 x 256 setup, a 256 x 512 region is refused although it
    // holds as many pixels.
    Exception::Verify(src.GetWidth() == dst.GetWidth() && src.GetHeight() == dst.GetHeight() &&
                          src.GetWidth() == width && src.GetHeight() == height,
                      "Sizes mismatch: Src, Dst", __FILE__, __LINE__, 0);
}

bool CFourier2Impl::FwdCToC(const Array2dT<Ipp32fc>& src, Array2dT<Ipp32fc>& dst) {
    CheckSizes(src, dst);
    // Must come before the IPP call: for the other types complexSpec was never filled and is still
    // null.
    WrongType(type == fftComplex32fc);
    Ipp8u* b = buffer.GetLength() > 0 ? buffer.GetData() : nullptr;
    // Each image passes its own row step, so source and destination may be regions inside larger
    // images with different strides. The two branches differ only in the family called and the
    // matching cast of the same pointer.
    const IppStatus st =
        fast ? ippiFFTFwd_CToC_32fc_C1R(src.GetData(), src.GetRowStep(), dst.GetData(), dst.GetRowStep(),
                                        static_cast<IppiFFTSpec_C_32fc*>(complexSpec), b)
             : ippiDFTFwd_CToC_32fc_C1R(src.GetData(), src.GetRowStep(), dst.GetData(), dst.GetRowStep(),
                                        static_cast<IppiDFTSpec_C_32fc*>(complexSpec), b);
    Exception::VerifyIPP(st, __FILE__, __LINE__);
    return true;
}

bool CFourier2Impl::InvCToC(const Array2dT<Ipp32fc>& src, Array2dT<Ipp32fc>& dst) {
    CheckSizes(src, dst);
    WrongType(type == fftComplex32fc);
    Ipp8u* b = buffer.GetLength() > 0 ? buffer.GetData() : nullptr;
    const IppStatus st =
        fast ? ippiFFTInv_CToC_32fc_C1R(src.GetData(), src.GetRowStep(), dst.GetData(), dst.GetRowStep(),
                                        static_cast<IppiFFTSpec_C_32fc*>(complexSpec), b)
             : ippiDFTInv_CToC_32fc_C1R(src.GetData(), src.GetRowStep(), dst.GetData(), dst.GetRowStep(),
                                        static_cast<IppiDFTSpec_C_32fc*>(complexSpec), b);
    Exception::VerifyIPP(st, __FILE__, __LINE__);
    return true;
}

// The spectrum of a real image is conjugate symmetric, so its independent values fit in as many
// floats as the image has pixels: a 4 x 4 image gives 4 x 4 packed values. That is why CheckSizes
// can demand equal regions here too.
bool CFourier2Impl::FwdRToPack(const Array2dT<float>& src, Array2dT<float>& dst) {
    CheckSizes(src, dst);
    WrongType(type == fftReal32f);
    Ipp8u* b = buffer.GetLength() > 0 ? buffer.GetData() : nullptr;
    const IppStatus st =
        fast ? ippiFFTFwd_RToPack_32f_C1R(src.GetData(), src.GetRowStep(), dst.GetData(), dst.GetRowStep(),
                                          static_cast<IppiFFTSpec_R_32f*>(realSpec), b)
             : ippiDFTFwd_RToPack_32f_C1R(src.GetData(), src.GetRowStep(), dst.GetData(), dst.GetRowStep(),
                                          static_cast<IppiDFTSpec_R_32f*>(realSpec), b);
    Exception::VerifyIPP(st, __FILE__, __LINE__);
    return true;
}

// Expects the packed layout that FwdRToPack writes; the size check cannot tell a packed spectrum
// from an ordinary real image.
bool CFourier2Impl::InvPackToR(const Array2dT<float>& src, Array2dT<float>& dst) {
    CheckSizes(src, dst);
    WrongType(type == fftReal32f);
    Ipp8u* b = buffer.GetLength() > 0 ? buffer.GetData() : nullptr;
    const IppStatus st =
        fast ? ippiFFTInv_PackToR_32f_C1R(src.GetData(), src.GetRowStep(), dst.GetData(), dst.GetRowStep(),
                                          static_cast<IppiFFTSpec_R_32f*>(realSpec), b)
             : ippiDFTInv_PackToR_32f_C1R(src.GetData(), src.GetRowStep(), dst.GetData(), dst.GetRowStep(),
                                          static_cast<IppiDFTSpec_R_32f*>(realSpec), b);
    Exception::VerifyIPP(st, __FILE__, __LINE__);
    return true;
}

CFourier2::CFourier2(int type, const Size2d<int>& size) {
    int orderX = 0, orderY = 0;
    const bool fastX = IsPowerOfTwoSize(size.width, orderX);
    // The height is tested only if the width passed, so orderY can stay 0, but it is read only
    // when both pass. 512 x 256 becomes CFFT2 with orders 9 and 8, while 512 x 300 goes whole to
    // CDFT2.
    const bool fastY = fastX && IsPowerOfTwoSize(size.height, orderY);
    if (fastX && fastY) {
        impl = new CFFT2(type);
        try {
            impl->Init(Size2d<int>(orderX, orderY));
        } catch (...) {
            // This object's destructor will not run after a throw in its constructor, so impl is
            // deleted here, which also frees a specification that Init had already stored.
            delete impl;
            throw;
        }
    } else {
        impl = new CDFT2(type);
        try {
            // Here the size goes in as pixels, since the general transform reads the same two
            // fields as width and height.
            impl->Init(size);
        } catch (...) {
            delete impl;
            throw;
        }
    }
}

CFourier2::~CFourier2() {
    delete impl;
    impl = nullptr;
}

// Asks the run-time class of impl, which the constructor fixed, so the answer is the same for the
// whole life of the object.
bool CFourier2::IsFast() const { return dynamic_cast<const CFFT2*>(impl) != nullptr; }

// The four operations forward without checks of their own: impl is set in every constructed
// object, and sizes, type and status are checked inside it.
bool CFourier2::FwdCToC(const Array2dT<Ipp32fc>& src, Array2dT<Ipp32fc>& dst) { return impl->FwdCToC(src, dst); }
bool CFourier2::FwdRToPack(const Array2dT<float>& src, Array2dT<float>& dst) { return impl->FwdRToPack(src, dst); }
bool CFourier2::InvCToC(const Array2dT<Ipp32fc>& src, Array2dT<Ipp32fc>& dst) { return impl->InvCToC(src, dst); }
bool CFourier2::InvPackToR(const Array2dT<float>& src, Array2dT<float>& dst) { return impl->InvPackToR(src, dst); }
