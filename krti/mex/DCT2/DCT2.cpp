// CDCT2: two-dimensional single-precision DCT through the IPP layer.
#include "mex/DCT2/DCT2.h"

#include "Common/RowBands.h"
#include "Exception.h"
#include "IppUtils.h"
#include "NIPPI/NIppiConventions.h"
#include "mex/DCT2/DCT2D.h"

// The one-channel path builds its own one-dimensional transforms and uses neither specification
// nor buffer from here; they serve the three- and four-channel calls. Each buffer is sized from
// its finished specification, so allocation comes first.
CDCT2::CDCT2(const Size2d<int>& size) : width(size.width), height(size.height) {
    try {
        const IppiSize roi{width, height};
        Exception::VerifyIPP(ippiDCTFwdInitAlloc_32f(&fwdSpec, roi, ippAlgHintAccurate), __FILE__, __LINE__);
        Exception::VerifyIPP(ippiDCTInvInitAlloc_32f(&invSpec, roi, ippAlgHintAccurate), __FILE__, __LINE__);
        int bytes = 0;
        Exception::VerifyIPP(ippiDCTFwdGetBufSize_32f(fwdSpec, &bytes), __FILE__, __LINE__);
        fwdBuffer.Init(bytes);
        Exception::VerifyIPP(ippiDCTInvGetBufSize_32f(invSpec, &bytes), __FILE__, __LINE__);
        invBuffer.Init(bytes);
    } catch (...) {
        // A constructor that throws gets no destructor call, so a specification allocated before
        // the failure is freed here. Both pointers start null, so Release skips whatever was not
        // reached.
        Release();
        throw;
    }
}

CDCT2::~CDCT2() { Release(); }

void CDCT2::Release() {
    if (fwdSpec != nullptr) ippiDCTFwdFree_32f(fwdSpec);
    if (invSpec != nullptr) ippiDCTInvFree_32f(invSpec);
    fwdSpec = nullptr;
    invSpec = nullptr;
}

// The multi-channel IPP calls get no region size, only pointers and steps, so this comparison is
// their only bound on the regions.
void CDCT2::Check(const Array2dT<float>& src, const Array2dT<float>& dst) const {
    Exception::Verify(src.GetWidth() == dst.GetWidth() && src.GetHeight() == dst.GetHeight() &&
                          src.GetWidth() == width && src.GetHeight() == height,
                      "Sizes mismatch: Src, Dst", __FILE__, __LINE__, 0);
}

namespace {
// When IPP asks for 0 bytes, the call gets a null pointer rather than the data of an empty vector.
Ipp8u* Data(VectorNT<unsigned char>& b) { return b.GetLength() > 0 ? b.GetData() : nullptr; }

// Rows per block of the row pass.
constexpr int kRowBand = 16;

// One channel: the rows in blocks on the thread pool, then the columns of the result
// (DctColumns), each one-dimensional transform in single precision.
IppStatus Separable(const Array2dT<float>& src, Array2dT<float>& dst, bool forward) {
    // DctRows makes a CDCT1 per call, so blocks running at the same time share no work buffer.
    RunRowBands(src.GetHeight(), kRowBand,
                [&](int first, int count) { DctRows(src, dst, first, count, forward); });
    // Works in place on the row results, so it must follow the complete row pass.
    DctColumns(dst, forward);
    // A failing transform raises inside the passes, so success is the only status left to return.
    return ippStsNoErr;
}
}  // namespace

IppStatus CDCT2::Fwd(const Array2dT<float>& src, Array2dT<float>& dst) {
    Check(src, dst);
    const float* s = src.GetData();
    float* d = dst.GetData();
    const int ss = src.GetRowStep(), ds = dst.GetRowStep();
    switch (nippi::PairOf(src, dst)) {
        case C1R: return Separable(src, dst, true);
        // The multi-channel cases use the member buffer as scratch space, so one object must not
        // run two such forward calls at once.
        case C3R: return ippiDCTFwd_32f_C3R(s, ss, d, ds, fwdSpec, Data(fwdBuffer));
        case C4R: return ippiDCTFwd_32f_C4R(s, ss, d, ds, fwdSpec, Data(fwdBuffer));
        case AC4R: return ippiDCTFwd_32f_AC4R(s, ss, d, ds, fwdSpec, Data(fwdBuffer));
        default: Exception::Verify(false, "Illegal input value", __FILE__, __LINE__, 0);
    }
    return ippStsNoErr;
}

IppStatus CDCT2::Inv(const Array2dT<float>& src, Array2dT<float>& dst) {
    Check(src, dst);
    const float* s = src.GetData();
    float* d = dst.GetData();
    const int ss = src.GetRowStep(), ds = dst.GetRowStep();
    // Same dispatch as Fwd, but with the inverse specification and its separate buffer.
    switch (nippi::PairOf(src, dst)) {
        case C1R: return Separable(src, dst, false);
        case C3R: return ippiDCTInv_32f_C3R(s, ss, d, ds, invSpec, Data(invBuffer));
        case C4R: return ippiDCTInv_32f_C4R(s, ss, d, ds, invSpec, Data(invBuffer));
        case AC4R: return ippiDCTInv_32f_AC4R(s, ss, d, ds, invSpec, Data(invBuffer));
        default: Exception::Verify(false, "Illegal input value", __FILE__, __LINE__, 0);
    }
    return ippStsNoErr;
}
