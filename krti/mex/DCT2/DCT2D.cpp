// Row DCTs in double precision (CDCT1, TDCTF64f, TDCTI64f) and the two-dimensional
// driver CDCT2D.
#include "mex/DCT2/DCT2D.h"

#include "Common/RowBands.h"
#include "Exception.h"
#include "ipp.h"

// ---- CDCT1 ----------------------------------------------------------------------------

namespace {
// Spec is deduced from the two IPP functions passed in, so an init and a size query of different
// element types or directions do not compile together.
template <class Spec>
void MakeDct(IppStatus (*init)(Spec**, int, IppHintAlgorithm), IppStatus (*size)(const Spec*, int*), int length,
             IppHintAlgorithm hint, void*& spec, VectorNT<unsigned char>& buffer) {
    Spec* s = nullptr;
    Exception::VerifyIPP(init(&s, length, hint), __FILE__, __LINE__);
    // Stored before the size query: if that query or the buffer allocation throws, the CDCT1
    // constructor's handler finds the pointer and frees it.
    spec = s;
    int bytes = 0;
    Exception::VerifyIPP(size(s, &bytes), __FILE__, __LINE__);
    buffer.Init(bytes);
}
}  // namespace

// The specification is kept as void*, so code is the only record of its real type; Release and
// RowDct depend on it to cast back.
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
        // For an unsupported code spec is still null and Release returns at once.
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
        // Only code 5 gets here with a specification, since the constructor refuses codes outside
        // 0 to 5.
        default: ippsDCTInvFree_64f(static_cast<IppsDCTInvSpec_64f*>(spec));
    }
    spec = nullptr;
}

// ---- TDCT -----------------------------------------------------------------------------

TDCT::TDCT(const Array2dT<double>& src, const Array2dT<double>& dst)
    : rowLength(src.GetWidth()), rowCount(src.GetHeight()), source(src), destination(dst) {
    // An empty placeholder range; InitRegion and SetGrainSize set the real values.
    range = Range1d(0, 0);
    grain = 0;
}

// Rows of length 0 give an empty range even when rowCount is positive, so no block asks for a
// transform of length 0.
void TDCT::InitRegion() { range = Range1d(0, rowLength > 0 ? rowCount : 0); }

// Keeps a block near 50000 samples: rows of 640 give 78, capped to 50; rows of 4096 give 12; rows
// of 60000 give 0, raised to 1. A row length of 0 avoids the division and takes 50.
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

// Each block goes through its own DctRows call and so has its own specification and work buffer.
void TDCT::Rows(Range1d& block, bool forward) {
    DctRows(source, destination, static_cast<int>(block.begin), block.count, forward);
}

// ---- Row and column passes --------------------------------------------------------------

namespace {

// The one-dimensional DCT of the element type: the CDCT1 code of a direction and the
// transform of one row.
template <class R>
struct RowDct;
// Code and Run must agree: Run casts the void* unchecked to the type that Code's value made the
// CDCT1 constructor allocate. Pass both the same forward flag.
template <>
struct RowDct<float> {
    static int Code(bool forward) { return forward ? 1 : 4; }
    static IppStatus Run(const CDCT1& dct, bool forward, const float* src, float* dst, Ipp8u* buffer) {
        return forward ? ippsDCTFwd_32f(src, dst, static_cast<const IppsDCTFwdSpec_32f*>(dct.spec), buffer)
                       : ippsDCTInv_32f(src, dst, static_cast<const IppsDCTInvSpec_32f*>(dct.spec), buffer);
    }
};
template <>
struct RowDct<double> {
    static int Code(bool forward) { return forward ? 2 : 5; }
    static IppStatus Run(const CDCT1& dct, bool forward, const double* src, double* dst, Ipp8u* buffer) {
        return forward ? ippsDCTFwd_64f(src, dst, static_cast<const IppsDCTFwdSpec_64f*>(dct.spec), buffer)
                       : ippsDCTInv_64f(src, dst, static_cast<const IppsDCTInvSpec_64f*>(dct.spec), buffer);
    }
};

// Transpose of a width x height block (source rows become destination columns).
IppStatus TransposeBlock(const float* src, int srcStep, float* dst, int dstStep, int width, int height) {
    // The size is the source's; the destination must hold width rows of height samples.
    return ippiTranspose_32f_C1R(src, srcStep, dst, dstStep, IppiSize{width, height});
}
IppStatus TransposeBlock(const double* src, int srcStep, double* dst, int dstStep, int width, int height) {
    // This call takes two strides per matrix, in bytes: between rows, and between neighbours in a
    // row. sizeof(double) for the second means packed samples.
    return ippmTranspose_m_64f(src, srcStep, static_cast<int>(sizeof(double)), width, height, dst, dstStep,
                               static_cast<int>(sizeof(double)));
}

// Columns per block of the column pass: a cache line or two of every row.
constexpr int kColumnBand = 16;

}  // namespace

// The transform length is src's width, and dst is not checked against it. src and dst may be the
// same array, as in DctColumns, where each row is transformed onto itself. The single work buffer
// is reused row after row, which is why the loop stays on one thread.
template <class R>
void DctRows(const Array2dT<R>& src, Array2dT<R>& dst, int first, int count, bool forward) {
    CDCT1 dct(RowDct<R>::Code(forward), src.GetWidth(), ippAlgHintAccurate);
    for (int i = first; i < first + count; ++i)
        Exception::VerifyIPP(RowDct<R>::Run(dct, forward, src.GetRowData(i), dst.GetRowData(i), dct.Buffer()),
                             __FILE__, __LINE__);
}

// Bands cover disjoint columns, so threads never write the same element of a, although they work
// on the same rows.
template <class R>
void DctColumns(Array2dT<R>& a, bool forward) {
    const int width = a.GetWidth(), height = a.GetHeight();
    if (width <= 0 || height <= 1) return;  // a column of one sample is its own transform
    // Rounded up so that a partial band counts: width 40 gives 55 / 16 = 3 bands, starting at
    // columns 0, 16 and 32, the last one 8 columns wide.
    const int bands = (width + kColumnBand - 1) / kColumnBand;
    RunRowBands(bands, 1, [&](int firstBand, int count) {
        for (int b = firstBand; b < firstBand + count; ++b) {
            const int x = b * kColumnBand;
            const int n = width - x < kColumnBand ? width - x : kColumnBand;
            // The band's columns as the rows of a small contiguous block, transformed
            // there and put back.
            // Rows a little longer than a column, so that the same index of the block's
            // rows never falls on one cache set when the height is a power of two.
            Array2dT<R> padded(Size2d<int>(height + kColumnBand, n), C1), rows;
            // The view hides the 16 padding samples. DctRows takes its length from the width, so
            // on padded itself a height of 512 would be transformed as 528 samples.
            padded.GetRoiView(Roi2d<int>(0, 0, height, n), rows);
            // Here the source is n wide and height high; the transpose back swaps the two sizes.
            Exception::VerifyIPP(TransposeBlock(a.GetRowData(0) + x, a.GetRowStep(), rows.GetData(),
                                                rows.GetRowStep(), n, height),
                                 __FILE__, __LINE__);
            DctRows(rows, rows, 0, n, forward);
            Exception::VerifyIPP(TransposeBlock(rows.GetData(), rows.GetRowStep(), a.GetRowData(0) + x,
                                                a.GetRowStep(), height, n),
                                 __FILE__, __LINE__);
        }
    });
}

// The template bodies are in this source file, so other files, such as the float path of CDCT2,
// can link only to the element types instantiated here.
template void DctRows<float>(const Array2dT<float>&, Array2dT<float>&, int, int, bool);
template void DctRows<double>(const Array2dT<double>&, Array2dT<double>&, int, int, bool);
template void DctColumns<float>(Array2dT<float>&, bool);
template void DctColumns<double>(Array2dT<double>&, bool);

// ---- CDCT2D ---------------------------------------------------------------------------

namespace {
// All empty shapes match one another: 0 x 5 fits 7 x 0. The products are taken in long long
// because 65536 x 65536 would overflow int.
bool Fits(const ArrayN& a, const Size2d<int>& size) {
    if (a.GetWidth() == size.width && a.GetHeight() == size.height) return true;
    return static_cast<long long>(a.GetWidth()) * a.GetHeight() == 0 &&
           static_cast<long long>(size.width) * size.height == 0;
}
}  // namespace

// Op supplies both the row pass and, through kForward, the direction of the column pass, so the
// two cannot differ.
template <class Op>
void CDCT2D::Run(const Array2dT<double>& src, Array2dT<double>& dst) {
    Exception::Verify(Fits(src, size) && Fits(dst, size), "Sizes mimatch", __FILE__, __LINE__, 0);
    if (static_cast<long long>(size.width) * size.height == 0) return;
    {
        // The row pass writes all its results to dst before DctColumns reads them; src is not
        // touched again.
        Op rows(src, dst);
        rows.Execute();
    }
    DctColumns(dst, Op::kForward);
}

void CDCT2D::Fwd(const Array2dT<double>& src, Array2dT<double>& dst) { Run<TDCTF64f>(src, dst); }
void CDCT2D::Inv(const Array2dT<double>& src, Array2dT<double>& dst) { Run<TDCTI64f>(src, dst); }
