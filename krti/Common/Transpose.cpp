// Transpose and Flip: one template per operation over the element type; the IPP
// element type of each array type is given by IppTransposeOf<T>.
#include "Common/Transpose.h"

#include <algorithm>
#include <cstddef>
#include <functional>

#include "Common/RowBands.h"
#include "Exception.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiMirror.h"
#include "ipp.h"

namespace {

bool IsEmpty(const ArrayN& a) { return a.roiWidth == 0 || a.roiHeight == 0; }

// The IPP functions of one array element type: the element type IPP sees and the
// C1R, C3R and C4R transposes.
template <class S>
struct TransposeFns {
    using Fn = IppStatus (*)(const S*, int, S*, int, IppiSize);
    // For one, three and four samples per pixel; the four-sample function also serves AC4R.
    Fn c1, c3, c4;
};
// Declared without a body, so an element type that has no specialization fails to compile.
template <class T> struct IppTransposeOf;
template <> struct IppTransposeOf<float> {
    using S = Ipp32f;
    static constexpr TransposeFns<S> fns{ippiTranspose_32f_C1R, ippiTranspose_32f_C3R, ippiTranspose_32f_C4R};
};
template <> struct IppTransposeOf<int> {
    using S = Ipp32s;
    static constexpr TransposeFns<S> fns{ippiTranspose_32s_C1R, ippiTranspose_32s_C3R, ippiTranspose_32s_C4R};
};
// Transposing only moves bits, so unsigned int can share the signed 32-bit functions; the pointers
// are cast to S at the call.
template <> struct IppTransposeOf<unsigned int> : IppTransposeOf<int> {};
template <> struct IppTransposeOf<unsigned short> {
    using S = Ipp16u;
    static constexpr TransposeFns<S> fns{ippiTranspose_16u_C1R, ippiTranspose_16u_C3R, ippiTranspose_16u_C4R};
};
template <> struct IppTransposeOf<short> {
    using S = Ipp16s;
    static constexpr TransposeFns<S> fns{ippiTranspose_16s_C1R, ippiTranspose_16s_C3R, ippiTranspose_16s_C4R};
};
template <> struct IppTransposeOf<unsigned char> {
    using S = Ipp8u;
    static constexpr TransposeFns<S> fns{ippiTranspose_8u_C1R, ippiTranspose_8u_C3R, ippiTranspose_8u_C4R};
};
// Shares the unsigned 8-bit functions, since the sign does not matter for a move.
template <> struct IppTransposeOf<signed char> : IppTransposeOf<unsigned char> {};

// In-place IPP transposes of float and int.
template <class T> struct IppTransposeInPlaceOf;
template <> struct IppTransposeInPlaceOf<float> {
    using S = Ipp32f;
    using Fn = IppStatus (*)(S*, int, IppiSize);
    static constexpr Fn c1 = ippiTranspose_32f_C1IR, c3 = ippiTranspose_32f_C3IR, c4 = ippiTranspose_32f_C4IR;
};
template <> struct IppTransposeInPlaceOf<int> {
    using S = Ipp32s;
    using Fn = IppStatus (*)(S*, int, IppiSize);
    static constexpr Fn c1 = ippiTranspose_32s_C1IR, c3 = ippiTranspose_32s_C3IR, c4 = ippiTranspose_32s_C4IR;
};

// Source rows [b, b + n) become destination columns [b, b + n): move(b, n) in blocks of
// source rows over the thread pool for a region of 2^16 elements and more (an element
// of `bytes` bytes read and written), on the calling thread below that.
void TransposeByRows(const ArrayN& src, int bytes, const std::function<void(int, int)>& move) {
    // The product is taken in 64 bits so that large regions cannot overflow int. 255 x 256 is
    // 65280 elements and stays on the calling thread; 256 x 256 is exactly 65536 and goes to the
    // pool.
    if (static_cast<long long>(src.roiWidth) * src.roiHeight < (1LL << 16)) {
        move(0, src.roiHeight);
        return;
    }
    // The work of one source row: 1000 floats count as 2 * 4 * 1000 = 8000 bytes.
    const ElementWork row{2.0 * bytes * src.roiWidth, 1.0};
    // Blocks may run at the same time, so move must write only the destination columns of its own
    // rows.
    RunRowBands(src.roiHeight, BandRowsFor(1), row, move);
}

// dst must be src's height wide and src's width high, or both regions empty.
void CheckTransposedSizes(const ArrayN& src, const ArrayN& dst) {
    const bool transposed = src.roiWidth == dst.roiHeight && src.roiHeight == dst.roiWidth;
    // Empty regions need not be swapped sizes: 0 x 5 and 0 x 7 pass together.
    Require(transposed || (IsEmpty(src) && IsEmpty(dst)), "Sizes mismatch");
}

// Picks the IPP function from the layout pair, then moves the region in blocks or in one call.
// Sizes and layouts are checked before the empty test, so an illegal layout raises even when there
// is nothing to move.
template <class T>
void TransposeImage(const Array2dT<T>& src, Array2dT<T>& dst) {
    using S = typename IppTransposeOf<T>::S;
    CheckTransposedSizes(src, dst);
    const eChannelsPairType pair = GetChannelsPairType(src.GetChannelType(), dst.GetChannelType());
    const TransposeFns<S>& fns = IppTransposeOf<T>::fns;
    typename TransposeFns<S>::Fn fn = nullptr;
    switch (pair) {
        case C1R: fn = fns.c1; break;
        case C3R: fn = fns.c3; break;
        case C4R:
        case AC4R: fn = fns.c4; break;
        default: Require(false, "Illegal input value");
    }
    // Nothing to move; IPP would refuse the empty size.
    if (IsEmpty(src)) return;
    // Reads n source rows from row b and writes a strip n wide and roiWidth high. With b = 64, n =
    // 64 and a width of 100, the strip is 64 x 100 and starts at column 64. The offset
    // dst.GetData() + b counts samples, not pixels, so for three or four samples it is right only
    // at b = 0; those layouts therefore go in a single call.
    auto move = [&](int b, int n) {
        CheckIpp(fn(reinterpret_cast<const S*>(src.GetRowData(b)), src.GetRowStep(),
                    reinterpret_cast<S*>(dst.GetData() + b), dst.GetRowStep(), IppiSize{src.roiWidth, n}));
    };
    // One sample a pixel: column b of dst is its element b.
    if (pair == C1R)
        TransposeByRows(src, sizeof(T), move);
    else
        move(0, src.roiHeight);
}

// Runs as one call and not in row blocks: each exchange touches both (i, j) and (j, i), so blocks
// of rows would not be independent of each other.
template <class T>
void TransposeImageInPlace(Array2dT<T>& a) {
    using Fns = IppTransposeInPlaceOf<T>;
    Require(a.roiWidth == a.roiHeight, "Sizes of image must be square");
    const eChannelsPairType pair = GetChannelsPairType(a.GetChannelType(), a.GetChannelType());
    typename Fns::Fn fn = nullptr;
    switch (pair) {
        case C1R: fn = Fns::c1; break;
        case C3R: fn = Fns::c3; break;
        case C4R:
        case AC4R: fn = Fns::c4; break;
        default: Require(false, "Illegal input value");
    }
    // Comes after the layout check and before IPP, which does not accept an empty size.
    if (IsEmpty(a)) return;
    CheckIpp(fn(reinterpret_cast<typename Fns::S*>(a.GetData()), a.GetRowStep(), IppiSize{a.roiWidth, a.roiHeight}));
}

// Reduces the code to two independent reversals and chooses one IPP call from them. A code other
// than 0, 1 or 2 sets neither flag and ends in the plain copy.
template <class T>
void FlipImage(const Array2dT<T>& src, Array2dT<T>& dst, int code) {
    bool reverseRows = code == 0 || code == 2;
    bool reverseColumns = code == 1 || code == 2;
    // Reversing a single column or row changes nothing, so that flag is dropped: code 2 on a
    // region 1 wide and 5 high becomes a reversal of rows only, and a 1 x 1 region is copied.
    if (src.roiWidth == 1) reverseColumns = false;
    if (src.roiHeight == 1) reverseRows = false;
    IppStatus status;
    // IPP names the axis mirrored about, not the direction of movement: ippAxsVertical swaps left
    // and right, ippAxsHorizontal swaps top and bottom.
    if (reverseRows && reverseColumns)
        status = ippiMirror(src, dst, ippAxsBoth);
    else if (reverseColumns)
        status = ippiMirror(src, dst, ippAxsVertical);
    else if (reverseRows)
        status = ippiMirror(src, dst, ippAxsHorizontal);
    else
        status = ippiCopy(src, dst);
    CheckIpp(status);
}

}  // namespace

// double has no IppTransposeOf specialization and uses the IPP matrix function instead, with the
// same row blocks as the images.
void Transpose(const Array2dT<double>& src, Array2dT<double>& dst) {
    CheckTransposedSizes(src, dst);
    // One sample per pixel is required because dst.GetData() + b must be the start of column b.
    Require(GetChannelsPairType(src.GetChannelType(), dst.GetChannelType()) == C1R, "Illegal input value");
    if (IsEmpty(src)) return;
    TransposeByRows(src, sizeof(double), [&](int b, int n) {
        // The matrix function takes two byte strides for each side, from row to row and from
        // element to element, hence both GetRowStep and GetPixelSize.
        CheckIpp(ippmTranspose_m_64f(src.GetRowData(b), src.GetRowStep(), src.GetPixelSize(), src.roiWidth, n,
                                     dst.GetData() + b, dst.GetRowStep(), dst.GetPixelSize()));
    });
}

void Transpose(Array2dT<double>& a) {
    Require(a.roiWidth == a.roiHeight, "Sizes mismatch");
    Require(GetChannelsPairType(a.GetChannelType(), a.GetChannelType()) == C1R, "Illegal input value");
    // Returns before the work matrix is allocated.
    if (IsEmpty(a)) return;
    // The work matrix lives until the function ends, also when a step raises.
    Array2dT<double> work(Size2d<int>(a.roiWidth, a.roiHeight), C1);
    CheckIpp(ippmTranspose_m_64f(a.GetData(), a.GetRowStep(), a.GetPixelSize(), a.roiWidth, a.roiHeight,
                                 work.GetData(), work.GetRowStep(), work.GetPixelSize()));
    // The array is written only by this copy, so a transpose that raises leaves it unchanged.
    CheckIpp(ippiCopy(work, a));
}

// The templates are local to this file, so another element type needs an overload here as well as
// an IppTransposeOf specialization.
void Transpose(const Array2dT<float>& src, Array2dT<float>& dst) { TransposeImage(src, dst); }
void Transpose(const Array2dT<unsigned int>& src, Array2dT<unsigned int>& dst) { TransposeImage(src, dst); }
void Transpose(const Array2dT<int>& src, Array2dT<int>& dst) { TransposeImage(src, dst); }
void Transpose(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst) { TransposeImage(src, dst); }
void Transpose(const Array2dT<short>& src, Array2dT<short>& dst) { TransposeImage(src, dst); }
void Transpose(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst) { TransposeImage(src, dst); }
void Transpose(const Array2dT<signed char>& src, Array2dT<signed char>& dst) { TransposeImage(src, dst); }

// Limited to the two types that have an IppTransposeInPlaceOf specialization; double has its own
// version above.
void Transpose(Array2dT<float>& a) { TransposeImageInPlace(a); }
void Transpose(Array2dT<int>& a) { TransposeImageInPlace(a); }

// Each overload needs ippiMirror and ippiCopy to accept arrays of its element type, as FlipImage
// makes no casts.
void Flip(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int code) { FlipImage(src, dst, code); }
void Flip(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, int code) { FlipImage(src, dst, code); }
void Flip(const Array2dT<short>& src, Array2dT<short>& dst, int code) { FlipImage(src, dst, code); }
void Flip(const Array2dT<float>& src, Array2dT<float>& dst, int code) { FlipImage(src, dst, code); }
void Flip(const Array2dT<double>& src, Array2dT<double>& dst, int code) { FlipImage(src, dst, code); }
