// Packed-bit binary dilation and erosion: the byte-row helpers, the per-element
// kernels, the decomposition drivers, the margins of a structuring element and the
// pad / pack / run / unpack procedure shared by BwDilate and BwErode.
#include "Morphology/BinaryMorph.h"

#include <algorithm>
#include <vector>

#include "Borders/Borders.h"
#include "Exception.h"
#include "Morphology/BwPack.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiLogic.h"
#include "NIPPI/NIppiSet.h"

namespace {

// Offsets (dx, dy) from the anchor of the element's member cells; the first two
// dimensions of the mask (a one-dimensional mask is one row). Negated when reflected.
void PackedCellOffsets(const CSingleStrel& element, bool reflected, std::vector<int>& dxs, std::vector<int>& dys) {
    const ArrayNT<unsigned char>& mask = element.nhood;
    const int w = mask.GetDim(0);
    const int h = mask.GetDimsNum() >= 2 ? mask.GetDim(1) : 1;
    // A mask with more than one plane in higher dimensions is refused here, as only w * h cells
    // are scanned below.
    Require(mask.GetNumEl() == w * h, "Sizes mismatch");
    // The leading half-sizes serve as the anchor's cell index; a missing one puts the anchor at 0.
    // With a 3-wide mask and leading 1, the offsets run from -1 to 1.
    const int ax = element.leading.GetSize() > 0 ? element.leading[0] : 0;
    const int ay = element.leading.GetSize() > 1 ? element.leading[1] : 0;
    const unsigned char* m = mask.GetData();
    dxs.clear();
    dys.clear();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (m[static_cast<size_t>(y) * w + x] != 0) {
                dxs.push_back(reflected ? ax - x : x - ax);
                dys.push_back(reflected ? ay - y : y - ay);
            }
}

// Rounds towards minus infinity, where plain division would round towards zero. For -3 it gives
// -1, so the remainder in PackedKernel is -3 + 8 = 5; that remainder is a valid bit shift from 0
// to 7 for negative offsets too.
int PackedFloorDiv8(int v) { return v >= 0 ? v / 8 : -((-v + 7) / 8); }

// Two empty regions match even when their sizes differ, such as 0 x 5 and 3 x 0.
bool PackedSameRegion(const ArrayN& a, const ArrayN& b) {
    const bool emptyA = a.GetWidth() == 0 || a.GetHeight() == 0;
    const bool emptyB = b.GetWidth() == 0 || b.GetHeight() == 0;
    return (a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight()) || (emptyA && emptyB);
}

// One element from the packed src region into the packed dst region.
void PackedKernel(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CSingleStrel& element,
                  bool erode, bool reflected) {
    Require(PackedSameRegion(src, dst), "Sizes mismatch");
    const int w = src.GetWidth(), h = src.GetHeight();
    CheckIpp(ippiSet(dst, 0));
    if (w == 0 || h == 0) return;
    std::vector<int> dxs, dys;
    PackedCellOffsets(element, reflected, dxs, dys);
    Array2dT<unsigned char> scratch(Size2d<int>(w, h), C1);
    for (size_t k = 0; k < dxs.size(); ++k) {
        const int dx = dxs[k], dy = dys[k];
        // dy splits into q whole packed rows and r bits. For dy = 3, q = 0 and r = 3: the same row
        // shifted left by 3 joins the row above shifted right by 5. For dy = -3, q = -1 and r = 5:
        // the row below shifted left by 5 joins the same row shifted right by 3.
        const int q = PackedFloorDiv8(dy), r = dy - 8 * q;
        Array2dT<unsigned char> v1, v2;
        src.GetRoiView(Roi2d<int>(-dx, -q, w, h), v1);
        // At r = 0 each result byte comes from a single source row, so the second view is not
        // needed.
        if (r == 0) {
            CheckIpp(erode ? OrNot(v1, dst) : ippiOr(v1, dst));
            continue;
        }
        src.GetRoiView(Roi2d<int>(-dx, -q - 1, w, h), v2);
        // Erosion inverts before shifting. The vacated bits are then 0 and leave the OR unchanged;
        // inverting after the shift would turn them into ones and clear pixels in the final
        // result.
        CheckIpp(erode ? NotLShiftC(v1, scratch, r) : ippiLShiftC(v1, scratch, static_cast<unsigned>(r)));
        CheckIpp(ippiOr(scratch, dst));
        CheckIpp(erode ? NotRShiftC(v2, scratch, 8 - r) : ippiRShiftC(v2, scratch, static_cast<unsigned>(8 - r)));
        CheckIpp(ippiOr(scratch, dst));
    }
    // An AND of the shifted sources equals the NOT of the OR of their complements, so both
    // operations share the zero start and the OR accumulation above.
    if (erode) CheckIpp(ippiNot(dst));
}

void PackedInPlace(Array2dT<unsigned char>& packed, const CSingleStrel& element, bool erode, bool reflected) {
    // The kernel reads neighbouring bytes while it writes, so it needs a separate target. Only the
    // interior is copied back; the margins of packed keep their fill value for the next element.
    Array2dT<unsigned char> result(Size2d<int>(packed.GetWidth(), packed.GetHeight()), C1);
    PackedKernel(packed, result, element, erode, reflected);
    if (packed.GetWidth() > 0 && packed.GetHeight() > 0) CheckIpp(ippiCopy(result, packed));
}

// Per row: NOT of the source row into a scratch row, then `op` of the scratch row
// into the destination row.
template <class RowOp>
IppStatus PackedNotRows(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, RowOp op) {
    Require(PackedSameRegion(src, dst), "Sizes mismatch: Src, Dst");
    Require(src.GetChannelType() == C1 && dst.GetChannelType() == C1, "Illegal input value");
    const int w = src.GetWidth(), h = src.GetHeight();
    if (w == 0 || h == 0) return ippStsNoErr;
    std::vector<unsigned char> row(static_cast<size_t>(w));
    IppStatus worst = ippStsNoErr;
    for (int y = 0; y < h; ++y) {
        IppStatus st = ippsNot_8u(src.GetRowData(y), row.data(), w);
        if (st != ippStsNoErr) return st;
        st = op(row.data(), dst.GetRowData(y), w);
        // Negative statuses are errors and stop at once. A positive warning from op lets the
        // remaining rows run, and the largest one is returned.
        if (st < 0) return st;
        worst = std::max(worst, st);
    }
    return worst;
}

}  // namespace

// Rounds up to whole units: 9 bits take 2 bytes, and 33 bits take 2 words of 32 bits.
int GetPackedLength(IppDataType type, int n) {
    if (type == ipp8u) return (n + 7) / 8;
    if (type == ipp32u) return (n + 31) / 32;
    Fail("Illegal input value");
}

// Each byte is shifted on its own and no bits carry to its neighbour, because neighbours in a row
// are different image columns. PackedKernel supplies the carry between packed rows.
IppStatus NotLShiftC(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int n) {
    return PackedNotRows(src, dst, [n](const Ipp8u* s, Ipp8u* d, int len) { return ippsLShiftC_8u(s, n, d, len); });
}

IppStatus NotRShiftC(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int n) {
    return PackedNotRows(src, dst, [n](const Ipp8u* s, Ipp8u* d, int len) { return ippsRShiftC_8u(s, n, d, len); });
}

IppStatus OrNot(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& srcDst) {
    return PackedNotRows(src, srcDst, [](const Ipp8u* s, Ipp8u* d, int len) { return ippsOr_8u_I(s, d, len); });
}

void DilatePacked(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CSingleStrel& element) {
    PackedKernel(src, dst, element, false, false);
}

void ErodePacked(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CSingleStrel& element,
                 bool reflected) {
    PackedKernel(src, dst, element, true, reflected);
}

void DilatePacked(Array2dT<unsigned char>& packed, const CSingleStrel& element) {
    PackedInPlace(packed, element, false, false);
}

void ErodePacked(Array2dT<unsigned char>& packed, const CSingleStrel& element, bool reflected) {
    PackedInPlace(packed, element, true, reflected);
}

void DilatePacked(Array2dT<unsigned char>& packed, const CStrel& se, bool) {
    const int n = se.GetNumSingleStrels();
    // Each element works on the result of the previous one, so the sequence acts as one dilation
    // by the combined element. With no elements, packed stays unchanged.
    for (int i = 0; i < n; ++i) DilatePacked(packed, se.GetSingleStrel(i));
}

void ErodePacked(Array2dT<unsigned char>& packed, const CStrel& se, bool reflect) {
    const int n = se.GetNumSingleStrels();
    for (int i = 0; i < n; ++i) ErodePacked(packed, se.GetSingleStrel(i), reflect);
}

// Per dimension: the sum of the elements' half-sizes plus the largest of them plus
// one, leading half-sizes for `lead`, trailing ones for `trail`; exchanged when
// reflect is set. Dimensions an element lacks count 0.
void CStrel::GetBinaryPadSize(CVector2<int>& lead, CVector2<int>& trail, bool reflect) const {
    const int n = std::max(dimsNum, 2);
    const int count = GetNumSingleStrels();
    CVector2<int> sumL(n), sumT(n), maxL(n), maxT(n);
    for (int d = 0; d < n; ++d) sumL[d] = sumT[d] = maxL[d] = maxT[d] = 0;
    for (int e = 0; e < count; ++e) {
        const CSingleStrel& el = GetSingleStrel(e);
        for (int d = 0; d < n; ++d) {
            const int l = d < el.leading.GetSize() ? std::max(el.leading[d], 0) : 0;
            const int t = d < el.trailing.GetSize() ? std::max(el.trailing[d], 0) : 0;
            sumL[d] += l;
            sumT[d] += t;
            maxL[d] = std::max(maxL[d], l);
            maxT[d] = std::max(maxT[d], t);
        }
    }
    CVector2<int> a(n), b(n);
    for (int d = 0; d < n; ++d) {
        // Two elements with leading 1 in this dimension give 2 + 1 + 1 = 4.
        a[d] = sumL[d] + maxL[d] + 1;
        b[d] = sumT[d] + maxT[d] + 1;
    }
    lead = reflect ? b : a;
    trail = reflect ? a : b;
}

void BwMorphPacked(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect,
                   bool erode) {
    Require(PackedSameRegion(src, dst), "Sizes mismatch");
    const int W = src.GetWidth(), H = src.GetHeight();
    if (W == 0 || H == 0) return;
    CVector2<int> lead, trail;
    se.GetBinaryPadSize(lead, trail, reflect);
    // Here h is the trailing margin in columns, not a height; t and u are the top and bottom
    // margins in pixel rows.
    const long long g = lead[0], h = trail[0], t = lead[1], u = trail[1];
    // The bordered source is a whole number of packed rows high, so that every bit
    // of the packed region holds either the image or the neutral border.
    const long long bw = g + W + h;
    // For H = 10 and t = u = 3 this is 25 / 8 = 3 packed rows, or 24 pixel rows: 4 above the
    // image, the image and 10 below. The lower border has at least u + 1 rows, since 8 P is never
    // less than H + t + u + 2.
    const long long P = (H + t + u + 2 + 7) / 8;
    // The sums and products are formed in 64 bits, and each factor is tested before it is
    // multiplied, so the limit is checked without overflow.
    Require(bw + g + h <= 0x7fffffffLL && 8 * P <= 0x7fffffffLL && P + t + u + 2 <= 0x7fffffffLL &&
                (bw + g + h) * (P + t + u + 2) <= 0x7fffffffLL && bw * 8 * P <= 0x7fffffffLL,
            "Memory allocation failed");
    // The border must not affect the result: ones are neutral for the AND of erosion, zeros for
    // the OR of dilation.
    const unsigned char pixel = erode ? 1 : 0;
    const unsigned char byte = erode ? 255 : 0;

    Array2dT<unsigned char> bordered(Size2d<int>(W, H),
                                     Margins2d(static_cast<int>(g), static_cast<int>(h), static_cast<int>(t + 1),
                                               static_cast<int>(8 * P - H - t - 1)),
                                     C1);
    CopyWithBorders(src, bordered, kBorderConstant, pixel);
    Array2dT<unsigned char> borderedAll;
    bordered.GetMemView(borderedAll);

    Array2dT<unsigned char> packed(
        Size2d<int>(static_cast<int>(bw), static_cast<int>(P)),
        Margins2d(static_cast<int>(g), static_cast<int>(h), static_cast<int>(t + 1), static_cast<int>(u + 1)), C1);
    {
        Array2dT<unsigned char> all;
        packed.GetMemView(all);
        // The margins need the neutral value because the kernel's shifted views read them. This
        // fill must come before PackBitsY, as it covers the interior too.
        CheckIpp(ippiSet(all, byte));
    }
    PackBitsY(borderedAll, packed);
    if (erode)
        ErodePacked(packed, se, reflect);
    else
        DilatePacked(packed, se, reflect);

    Array2dT<unsigned char> unpacked(Size2d<int>(static_cast<int>(bw), static_cast<int>(8 * P)), C1);
    UnpackBitsY(packed, unpacked);
    Array2dT<unsigned char> inner;
    // The image starts after g border columns and t + 1 border rows, the same offsets as in
    // bordered. dst is written only after src has been fully read.
    unpacked.GetRoiView(Roi2d<int>(static_cast<int>(g), static_cast<int>(t + 1), W, H), inner);
    CheckIpp(ippiCopy(inner, dst));
}
