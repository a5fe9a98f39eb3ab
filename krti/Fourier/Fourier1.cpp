// One-dimensional Fourier transforms: CFFT, CFFTD, CDFTD and the selecting
// CFourier1<double,Ipp64fc>.
#include "Fourier/Fourier1.h"

#include <cmath>

#include "Exception.h"

namespace {

// One scaling flag serves the FFT and the DFT families, so the choice between them does not change
// the scale of a result. For 8 samples of 1 the forward transform gives 8 at element 0, and the
// inverse divides by 8 and returns the ones.
constexpr int kDivInvByN = IPP_FFT_DIV_INV_BY_N;

// A transform that asks for 0 work bytes leaves the vector empty; IPP is then handed a null
// pointer, not whatever GetData gives for an empty vector.
Ipp8u* BufferOf(VectorNT<unsigned char>& buffer) { return buffer.GetLength() > 0 ? buffer.GetData() : nullptr; }

// Checks and one IPP call: lengths first (the transform setup fixes the length), then
// the type, then the status.
template <class Spec, class V>
bool Run(IppStatus (*fn)(const V*, V*, const Spec*, Ipp8u*), const void* spec, const VectorNT<V>& src,
         VectorNT<V>& dst, int length, bool typeOk, const char* typeMessage, VectorNT<unsigned char>& buffer) {
    // The IPP call below receives pointers but no length: it reads and writes as many elements as
    // the specification was built for. This comparison is what ties both vectors to that number.
    Exception::Verify(src.GetLength() == dst.GetLength() && src.GetLength() == length, "Sizes mismatch: Src, Dst",
                      __FILE__, __LINE__, 0);
    // spec is a bare void pointer, so the cast below is right only if the object was built for the
    // type this operation needs. Testing that first keeps a real specification from being read as
    // a complex one.
    Exception::Verify(typeOk, typeMessage, __FILE__, __LINE__, 0);
    Exception::VerifyIPP(fn(src.GetData(), dst.GetData(), static_cast<const Spec*>(spec), BufferOf(buffer)), __FILE__,
                         __LINE__);
    // Failures leave by exception, so true is the one value a caller can get back.
    return true;
}

// Builds a specification and its work buffer for one IPP family. The meaning of n depends on the
// init function passed in: an FFT reads it as the order, a DFT as the length, so 1024 points are n
// = 10 for the first and n = 1024 for the second.
template <class Spec>
void MakeSpec(IppStatus (*init)(Spec**, int, int, IppHintAlgorithm), IppStatus (*size)(const Spec*, int*), int n,
              void*& spec, VectorNT<unsigned char>& buffer) {
    Spec* s = nullptr;
    Exception::VerifyIPP(init(&s, n, kDivInvByN, ippAlgHintAccurate), __FILE__, __LINE__);
    // The pointer goes to the owner before the next steps, which can throw; the owner's Release
    // then finds it and frees it. Storing it last would leak it when the size query or the buffer
    // allocation fails.
    spec = s;
    int bytes = 0;
    Exception::VerifyIPP(size(s, &bytes), __FILE__, __LINE__);
    buffer.Init(bytes);
}

}  // namespace

// Rounds the logarithm up and checks the result by raising 2 to it. For 1024 the order is 10 and
// 2^10 matches; for 1000 the logarithm is about 9.97, the order becomes 10, and 1024 differs from
// 1000. So order can be nonzero after a false result and has meaning only after a true one. A size
// of 1 passes with order 0.
bool IsPowerOfTwoSize(int n, int& order) {
    order = 0;
    if (n < 1) return false;
    const double x = std::log(static_cast<double>(n)) / 0.6931471805599453;
    order = static_cast<int>(std::ceil(x));
    return static_cast<int>(std::pow(2.0, order)) == n;
}

// ---- CFFT -------------------------------------------------------------------------

CFFT::CFFT(int type, int order) : type(type), order(order) {
    try {
        if (type == fftReal32f)
            MakeSpec<IppsFFTSpec_R_32f>(ippsFFTInitAlloc_R_32f, ippsFFTGetBufSize_R_32f, order, spec, buffer);
        else if (type == fftComplex32fc)
            MakeSpec<IppsFFTSpec_C_32fc>(ippsFFTInitAlloc_C_32fc, ippsFFTGetBufSize_C_32fc, order, spec, buffer);
        else
            Fail("illegal value");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so a specification
        // that MakeSpec has already stored must be freed here. After an illegal type spec is still
        // null and Release does nothing.
        Release();
        throw;
    }
}
CFFT::~CFFT() { Release(); }
void CFFT::Release() {
    if (spec == nullptr) return;
    // The type picks the free function that matches the allocation, so it must keep its
    // construction value for as long as spec is set.
    if (type == fftReal32f) ippsFFTFree_R_32f(static_cast<IppsFFTSpec_R_32f*>(spec));
    if (type == fftComplex32fc) ippsFFTFree_C_32fc(static_cast<IppsFFTSpec_C_32fc*>(spec));
    // Cleared so that a second call returns at the null test and does not free twice.
    spec = nullptr;
}
bool CFFT::FwdCToC(const VectorNT<Ipp32fc>& src, VectorNT<Ipp32fc>& dst) {
    return Run<IppsFFTSpec_C_32fc>(ippsFFTFwd_CToC_32fc, spec, src, dst, 1 << order, type == fftComplex32fc,
                                   "FFT type mismatch", buffer);
}
// A real signal of n samples packs into n reals, which is why source and destination lengths must
// be equal. For n = 8 the order is R0, R1, I1, R2, I2, R3, I3, R4; the imaginary parts of R0 and
// R4 are zero and are not stored.
bool CFFT::FwdRToPack(const VectorNT<float>& src, VectorNT<float>& dst) {
    return Run<IppsFFTSpec_R_32f>(ippsFFTFwd_RToPack_32f, spec, src, dst, 1 << order, type == fftReal32f,
                                  "FFT type mismatch", buffer);
}
bool CFFT::InvCToC(const VectorNT<Ipp32fc>& src, VectorNT<Ipp32fc>& dst) {
    return Run<IppsFFTSpec_C_32fc>(ippsFFTInv_CToC_32fc, spec, src, dst, 1 << order, type == fftComplex32fc,
                                   "FFT type mismatch", buffer);
}
bool CFFT::InvPackToR(const VectorNT<float>& src, VectorNT<float>& dst) {
    return Run<IppsFFTSpec_R_32f>(ippsFFTInv_PackToR_32f, spec, src, dst, 1 << order, type == fftReal32f,
                                  "FFT type mismatch", buffer);
}

// ---- CFFTD ------------------------------------------------------------------------

CFFTD::CFFTD(int type, int order) : type(type), order(order) {
    try {
        if (type == fftReal64f)
            MakeSpec<IppsFFTSpec_R_64f>(ippsFFTInitAlloc_R_64f, ippsFFTGetBufSize_R_64f, order, spec, buffer);
        else if (type == fftComplex64fc)
            MakeSpec<IppsFFTSpec_C_64fc>(ippsFFTInitAlloc_C_64fc, ippsFFTGetBufSize_C_64fc, order, spec, buffer);
        else
            Fail("illegal value");
    } catch (...) {
        Release();
        throw;
    }
}
CFFTD::~CFFTD() { Release(); }
void CFFTD::Release() {
    if (spec == nullptr) return;
    // At most one of the two tests matches, since an object holds a single specification, of its
    // construction type.
    if (type == fftReal64f) ippsFFTFree_R_64f(static_cast<IppsFFTSpec_R_64f*>(spec));
    if (type == fftComplex64fc) ippsFFTFree_C_64fc(static_cast<IppsFFTSpec_C_64fc*>(spec));
    spec = nullptr;
}
bool CFFTD::FwdCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst) {
    return Run<IppsFFTSpec_C_64fc>(ippsFFTFwd_CToC_64fc, spec, src, dst, 1 << order, type == fftComplex64fc,
                                   "FFT type mismatch", buffer);
}
bool CFFTD::FwdRToPack(const VectorNT<double>& src, VectorNT<double>& dst) {
    return Run<IppsFFTSpec_R_64f>(ippsFFTFwd_RToPack_64f, spec, src, dst, 1 << order, type == fftReal64f,
                                  "FFT type mismatch", buffer);
}
bool CFFTD::InvCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst) {
    return Run<IppsFFTSpec_C_64fc>(ippsFFTInv_CToC_64fc, spec, src, dst, 1 << order, type == fftComplex64fc,
                                   "FFT type mismatch", buffer);
}
bool CFFTD::InvPackToR(const VectorNT<double>& src, VectorNT<double>& dst) {
    return Run<IppsFFTSpec_R_64f>(ippsFFTInv_PackToR_64f, spec, src, dst, 1 << order, type == fftReal64f,
                                  "FFT type mismatch", buffer);
}

// ---- CDFTD ------------------------------------------------------------------------

CDFTD::CDFTD(int type, int length) : type(type), length(length) {
    try {
        if (type == fftReal64f)
            MakeSpec<IppsDFTSpec_R_64f>(ippsDFTInitAlloc_R_64f, ippsDFTGetBufSize_R_64f, length, spec, buffer);
        else if (type == fftComplex64fc)
            MakeSpec<IppsDFTSpec_C_64fc>(ippsDFTInitAlloc_C_64fc, ippsDFTGetBufSize_C_64fc, length, spec, buffer);
        else
            Fail("illegal value");
    } catch (...) {
        Release();
        throw;
    }
}
CDFTD::~CDFTD() { Release(); }
void CDFTD::Release() {
    if (spec == nullptr) return;
    if (type == fftReal64f) ippsDFTFree_R_64f(static_cast<IppsDFTSpec_R_64f*>(spec));
    if (type == fftComplex64fc) ippsDFTFree_C_64fc(static_cast<IppsDFTSpec_C_64fc*>(spec));
    spec = nullptr;
}
bool CDFTD::FwdCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst) {
    return Run<IppsDFTSpec_C_64fc>(ippsDFTFwd_CToC_64fc, spec, src, dst, length, type == fftComplex64fc,
                                   "DFT type mismatch", buffer);
}
// An odd length has no middle frequency, so the packed form ends with a full pair: for length 5 it
// is R0, R1, I1, R2, I2.
bool CDFTD::FwdRToPack(const VectorNT<double>& src, VectorNT<double>& dst) {
    return Run<IppsDFTSpec_R_64f>(ippsDFTFwd_RToPack_64f, spec, src, dst, length, type == fftReal64f,
                                  "DFT type mismatch", buffer);
}
bool CDFTD::InvCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst) {
    return Run<IppsDFTSpec_C_64fc>(ippsDFTInv_CToC_64fc, spec, src, dst, length, type == fftComplex64fc,
                                   "DFT type mismatch", buffer);
}
bool CDFTD::InvPackToR(const VectorNT<double>& src, VectorNT<double>& dst) {
    return Run<IppsDFTSpec_R_64f>(ippsDFTInv_PackToR_64f, spec, src, dst, length, type == fftReal64f,
                                  "DFT type mismatch", buffer);
}

// ---- CFourier1<double,Ipp64fc> ----------------------------------------------------

CFourier1<double, Ipp64fc>::CFourier1(int type, int length) {
    // The order is used only on the fast path: 1024 makes CFFTD with 10, while 1000 makes CDFTD
    // with 1000 itself. If either constructor throws, the language releases the memory of the new
    // object and no CFourier1 comes into being, so impl is set in every finished object.
    int order = 0;
    if (IsPowerOfTwoSize(length, order))
        impl = new CFFTD(type, order);
    else
        impl = new CDFTD(type, length);  // a length below 1 is refused by its specification
}
CFourier1<double, Ipp64fc>::~CFourier1() {
    // Deleting through the interface pointer relies on its virtual destructor to reach the Release
    // of the chosen class.
    delete impl;
    impl = nullptr;
}
bool CFourier1<double, Ipp64fc>::FwdCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst) {
    return impl->FwdCToC(src, dst);
}
bool CFourier1<double, Ipp64fc>::FwdRToPack(const VectorNT<double>& src, VectorNT<double>& dst) {
    return impl->FwdRToPack(src, dst);
}
bool CFourier1<double, Ipp64fc>::InvCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst) {
    return impl->InvCToC(src, dst);
}
bool CFourier1<double, Ipp64fc>::InvPackToR(const VectorNT<double>& src, VectorNT<double>& dst) {
    return impl->InvPackToR(src, dst);
}
