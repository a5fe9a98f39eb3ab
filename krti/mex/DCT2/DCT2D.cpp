// Row DCTs in double precision (CDCT1, TDCTF64f, TDCTI64f) and the two-dimensional
// driver CDCT2D.
#include "mex/DCT2/DCT2D.h"

#include "Common/Transpose.h"
#include "Exception.h"

// ---- CDCT1 ----------------------------------------------------------------------------

namespace {
template <class Spec>
void MakeDct(IppStatus (*init)(Spec**, int, IppHintAlgorithm), IppStatus (*size)(const Spec*, int*), int length,
             IppHintAlgorithm hint, void*& spec, VectorNT<unsigned char>& buffer) {
    Spec* s = nullptr;
    Exception::VerifyIPP(init(&s, length, hint), __FILE__, __LINE__);
    spec = s;
    int bytes = 0;
    Exception::VerifyIPP(size(s, &bytes), __FILE__, __LINE__);
    buffer.Init(bytes);
}
}  // namespace

CDCT1::CDCT1(int code, int length, IppHintAlgorithm hint) : code(code), length(length) {
    try {
        switch (code) {
            case 0: MakeDct(ippsDCTFwdInitAlloc_16s, ippsDCTFwdGetBufSize_16s, length, hint, spec, buffer); break;
            case 1: MakeDct(ippsDCTFwdInitAlloc_32f, ippsDCTFwdGetBufSize_32f, length, hint, spec, buffer); break;
            case 2: MakeDct(ippsDCTFwdInitAlloc_64f, ippsDCTFwdGetBufSize_64f, length, hint, spec, buffer); break;
            case 3: MakeDct(ippsDCTInvInitAlloc_16s, ippsDCTInvGetBufSize_16s, length, hint, spec, buffer); break;
            case 4: MakeDct(ippsDCTInvInitAlloc_32f, ippsDCTInvGetBufSize_32f, length, hint, spec, buffer); break;
            case 5: MakeDct(ippsDCTInvInitAlloc_64f, ippsDCTInvGetBufSize_64f, length, hint, spec, buffer); break;
            default: Exception::Verify(false, "Unssuported type", __FILE__, __LINE__, 0);
        }
    } catch (...) {
        Release();
        throw;
    }
}

CDCT1::~CDCT1() { Release(); }

void CDCT1::Release() {
    if (spec == nullptr) return;
    switch (code) {
        case 0: ippsDCTFwdFree_16s(static_cast<IppsDCTFwdSpec_16s*>(spec)); break;
        case 1: ippsDCTFwdFree_32f(static_cast<IppsDCTFwdSpec_32f*>(spec)); break;
        case 2: ippsDCTFwdFree_64f(static_cast<IppsDCTFwdSpec_64f*>(spec)); break;
        case 3: ippsDCTInvFree_16s(static_cast<IppsDCTInvSpec_16s*>(spec)); break;
        case 4: ippsDCTInvFree_32f(static_cast<IppsDCTInvSpec_32f*>(spec)); break;
        default: ippsDCTInvFree_64f(static_cast<IppsDCTInvSpec_64f*>(spec));
    }
    spec = nullptr;
}

// ---- TDCT -----------------------------------------------------------------------------

TDCT::TDCT(const Array2dT<double>& src, const Array2dT<double>& dst)
    : rowLength(src.GetWidth()), rowCount(src.GetHeight()), source(src), destination(dst) {
    range = Range1d(0, 0);
    grain = 0;
}

void TDCT::InitRegion() { range = Range1d(0, rowLength > 0 ? rowCount : 0); }

bool TDCT::SetGrainSize() {
    int g = rowLength > 0 ? 50000 / rowLength : 50;
    if (g >= 50) g = 50;
    if (g <= 1) g = 1;
    grain = g;
    return true;
}

void TDCT::Execute() {
    if (rowLength <= 0 || rowCount <= 0) return;
    Run();
}

void TDCT::Rows(Range1d& block, bool forward) {
    CDCT1 dct(forward ? 2 : 5, rowLength, ippAlgHintAccurate);
    Array2dT<double> src, dst;
    const Roi2d<int> rows(0, static_cast<int>(block.begin), rowLength, block.count);
    source.GetRoiView(rows, src);
    destination.GetRoiView(rows, dst);
    for (int i = 0; i < block.count; ++i) {
        const IppStatus st =
            forward ? ippsDCTFwd_64f(src.GetRowData(i), dst.GetRowData(i), static_cast<IppsDCTFwdSpec_64f*>(dct.spec),
                                     dct.Buffer())
                    : ippsDCTInv_64f(src.GetRowData(i), dst.GetRowData(i), static_cast<IppsDCTInvSpec_64f*>(dct.spec),
                                     dct.Buffer());
        Exception::VerifyIPP(st, __FILE__, __LINE__);
    }
}

// ---- CDCT2D ---------------------------------------------------------------------------

namespace {
bool Fits(const ArrayN& a, const Size2d<int>& size) {
    if (a.GetWidth() == size.width && a.GetHeight() == size.height) return true;
    return static_cast<long long>(a.GetWidth()) * a.GetHeight() == 0 &&
           static_cast<long long>(size.width) * size.height == 0;
}
}  // namespace

template <class Op>
void CDCT2D::Run(const Array2dT<double>& src, Array2dT<double>& dst) {
    Exception::Verify(Fits(src, size) && Fits(dst, size), "Sizes mimatch", __FILE__, __LINE__, 0);
    if (static_cast<long long>(size.width) * size.height == 0) return;
    {
        Op rows(src, dst);
        rows.Execute();
    }
    Array2dT<double> first(Size2d<int>(src.GetHeight(), src.GetWidth()), C1);
    Array2dT<double> second(Size2d<int>(dst.GetHeight(), dst.GetWidth()), C1);
    Transpose(dst, first);
    {
        Op columns(first, second);
        columns.Execute();
    }
    Transpose(second, dst);
}

void CDCT2D::Fwd(const Array2dT<double>& src, Array2dT<double>& dst) { Run<TDCTF64f>(src, dst); }
void CDCT2D::Inv(const Array2dT<double>& src, Array2dT<double>& dst) { Run<TDCTI64f>(src, dst); }
