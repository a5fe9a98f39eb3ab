// Bordered copies: a source into the region of interest of a larger destination, the
// rest of the destination filled by the border mode.
//
// Two-dimensional sources take one of three routes per mode and element type:
//   - an IPP border copy, which copies and fills in one pass (constant and replicate
//     for the one- and two-byte types, int and float; circular for int and float);
//   - a copy of the region alone (mode 0);
//   - a copy of the region, then FillBordersT on the destination (everything else).
// The IPP constant and circular copies exist for one channel only, so other layouts
// take the copy-and-fill route, which moves whole pixels. Sources of any other
// dimension count, and single-channel sources in the symmetric mode, take
// CopyWithBordersN, which writes every destination element through index maps.
#include <algorithm>

#include "Borders/Borders.h"
#include "Borders/BordersInternal.h"
#include "Borders/IndexMapCopy.h"
#include "NIPPI/NIppiBorder.h"
#include "NIPPI/NIppiCopy.h"

using borders::Check;

namespace {

// The IPP border copies an element type has (one channel; replicate also for three,
// four and four-with-alpha channels).
template <class T>
struct IppBorderCopies {
    static constexpr bool constant = false;
    static constexpr bool replicate = false;
    static constexpr bool wrap = false;
};
template <class T>
struct IppConstReplicate {
    static constexpr bool constant = true;
    static constexpr bool replicate = true;
    static constexpr bool wrap = false;
};
template <class T>
struct IppAllBorders {
    static constexpr bool constant = true;
    static constexpr bool replicate = true;
    static constexpr bool wrap = true;
};
template <> struct IppBorderCopies<unsigned char> : IppConstReplicate<unsigned char> {};
template <> struct IppBorderCopies<signed char> : IppConstReplicate<signed char> {};
template <> struct IppBorderCopies<unsigned short> : IppConstReplicate<unsigned short> {};
template <> struct IppBorderCopies<short> : IppConstReplicate<short> {};
template <> struct IppBorderCopies<int> : IppAllBorders<int> {};
template <> struct IppBorderCopies<float> : IppAllBorders<float> {};

bool OnePlane(const ArrayN& a) { return GetChannelPlanesNum(a.GetChannelType()) == 1; }

bool EmptyRegion(const ArrayN& a) {
    for (int d = 0; d < a.GetDimsNum(); ++d)
        if (a.GetRoiSize(d) == 0) return true;
    return false;
}

// "Dimension mismatch" unless the two regions have the same size in every dimension
// (the dimension counts are equal) or are both empty.
void CheckRegionSizes(const ArrayN& src, const ArrayN& dst) {
    if (EmptyRegion(src) && EmptyRegion(dst)) return;
    for (int d = 0; d < dst.GetDimsNum(); ++d)
        Check(src.GetRoiSize(d) == dst.GetRoiSize(d), "Dimension mismatch");
}

// Every element of the array's memory, all planes, set to value.
template <class T>
void SetMemory(ArrayNT<T>& a, T value) {
    if (!borders::HasElements(a)) return;
    using U = typename borders::BitsOf<sizeof(T)>::type;
    const U bits = borders::Bits(value);
    std::ptrdiff_t rowElements = static_cast<std::ptrdiff_t>(a.memWidth) * GetPixelChannelsNum(a.GetChannelType());
    std::ptrdiff_t step = a.GetRowStep();
    if (step > 0)
        rowElements = std::min<std::ptrdiff_t>(rowElements, step / static_cast<std::ptrdiff_t>(sizeof(T)));
    else
        step = rowElements * static_cast<std::ptrdiff_t>(sizeof(T));
    for (int y = 0; y < a.memHeight; ++y) std::fill_n(reinterpret_cast<U*>(a.memData + y * step), rowElements, bits);
}

template <class T>
void CopyBordered(const ArrayNT<T>& src, ArrayNT<T>& dst, BorderType mode, T value) {
    // Nothing to copy: the destination's region takes the value.
    if (src.GetNumEl() == 0) {
        dst.Set(value);
        return;
    }
    const bool singleChannel =
        borders::IsSingleChannel(src.GetChannelType()) && borders::IsSingleChannel(dst.GetChannelType());
    if (src.GetDimsNum() != 2 ||
        (mode == kBorderSymmetric && (singleChannel || dst.GetDimsNum() != 2))) {
        CopyWithBordersN<T>(src, dst, mode, value);
        return;
    }
    Check(dst.GetDimsNum() == 2, "Dimension mismatch");
    // A fill would take the stacked planes of a planar layout for border rows.
    if (mode >= kBorderConstant && mode <= kBorderCircular) Check(OnePlane(src) && OnePlane(dst), "Illegal input value");
    Array2dT<T> s, d;
    src.GetPlane(0, s);
    dst.GetPlane(0, d);
    // IPP's border copies need a region to copy.
    const bool region = s.roiWidth > 0 && s.roiHeight > 0;
    using Ipp = IppBorderCopies<T>;
    switch (mode) {
        case kBorderNone:
            Exception::VerifyIPP(ippiCopy(s, d), __FILE__, __LINE__);
            return;
        case kBorderConstant:
            if constexpr (Ipp::constant) {
                if (region && singleChannel) {
                    Exception::VerifyIPP(ippiCopyConstBorder(s, d, value), __FILE__, __LINE__);
                    return;
                }
            }
            break;
        case kBorderReplicate:
            if constexpr (Ipp::replicate) {
                if (region) {
                    Exception::VerifyIPP(ippiCopyReplicateBorder(s, d), __FILE__, __LINE__);
                    return;
                }
            }
            break;
        case kBorderCircular:
            if constexpr (Ipp::wrap) {
                if (region && singleChannel) {
                    Exception::VerifyIPP(ippiCopyWrapBorder(s, d), __FILE__, __LINE__);
                    return;
                }
            }
            break;
        default:
            break;
    }
    Exception::VerifyIPP(ippiCopy(s, d), __FILE__, __LINE__);
    FillBordersT<T>(d, mode, value);
}

}  // namespace

template <class T>
void CopyWithBordersN(const ArrayNT<T>& src, ArrayNT<T>& dst, BorderType mode, std::type_identity_t<T> value) {
    Check(src.GetDimsNum() == dst.GetDimsNum(), "Dimensions mismatch");
    Check(static_cast<unsigned>(mode) <= 4u, "unsupported value");
    // Two empty regions have nothing to copy, whatever their shapes.
    const bool copyRegion = !(EmptyRegion(src) && EmptyRegion(dst));
    if (mode == kBorderNone) {
        if (copyRegion) dst.CopyRoi(src);
        return;
    }
    if (mode == kBorderConstant) {
        // Refused before the destination is set, not after.
        if (src.GetNumEl() != 0) CheckRegionSizes(src, dst);
        SetMemory(dst, static_cast<T>(value));
        if (copyRegion) dst.CopyRoi(src);
        return;
    }
    // Modes 2 to 4 read the source's region, which must be the destination's size.
    CheckRegionSizes(src, dst);
    // Nothing to take the border from.
    if (EmptyRegion(dst) || !borders::HasElements(dst)) return;
    CIndexMapCopy<T> copier(src, dst);
    if (mode == kBorderSymmetric) {
        copier.CopySymmetric();
        return;
    }
    for (int d = 0; d < copier.GetDimsNum(); ++d) {
        const int start = dst.GetStartingPoint(d);
        const int size = dst.GetRoiSize(d);
        const int extent = dst.GetDim(d);
        int* map = copier.GetMap(d).GetData();
        if (mode == kBorderReplicate) {
            for (int j = 0; j < extent; ++j) map[j] = std::clamp(j - start, 0, size - 1);
        } else {
            for (int j = 0; j < extent; ++j) map[j] = ((j - start) % size + size) % size;
        }
    }
    copier.Copy();
}

void CopyWithBorders(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, BorderType mode,
                     unsigned char value) {
    CopyBordered(src, dst, mode, value);
}
void CopyWithBorders(const ArrayNT<signed char>& src, ArrayNT<signed char>& dst, BorderType mode, signed char value) {
    CopyBordered(src, dst, mode, value);
}
void CopyWithBorders(const ArrayNT<unsigned short>& src, ArrayNT<unsigned short>& dst, BorderType mode,
                     unsigned short value) {
    CopyBordered(src, dst, mode, value);
}
void CopyWithBorders(const ArrayNT<short>& src, ArrayNT<short>& dst, BorderType mode, short value) {
    CopyBordered(src, dst, mode, value);
}
void CopyWithBorders(const ArrayNT<unsigned int>& src, ArrayNT<unsigned int>& dst, BorderType mode,
                     unsigned int value) {
    CopyBordered(src, dst, mode, value);
}
void CopyWithBorders(const ArrayNT<int>& src, ArrayNT<int>& dst, BorderType mode, int value) {
    CopyBordered(src, dst, mode, value);
}
void CopyWithBorders(const ArrayNT<float>& src, ArrayNT<float>& dst, BorderType mode, float value) {
    CopyBordered(src, dst, mode, value);
}
void CopyWithBorders(const ArrayNT<double>& src, ArrayNT<double>& dst, BorderType mode, double value) {
    CopyBordered(src, dst, mode, value);
}
void CopyWithBorders(const ArrayNT<std::uint64_t>& src, ArrayNT<std::uint64_t>& dst, BorderType mode,
                     std::uint64_t value) {
    CopyBordered(src, dst, mode, value);
}
void CopyWithBorders(const ArrayNT<std::int64_t>& src, ArrayNT<std::int64_t>& dst, BorderType mode,
                     std::int64_t value) {
    CopyBordered(src, dst, mode, value);
}

#define KRT_INSTANTIATE_COPY_WITH_BORDERS_N(T) \
    template void CopyWithBordersN<T>(const ArrayNT<T>&, ArrayNT<T>&, BorderType, std::type_identity_t<T>);
KRT_BORDER_TYPES(KRT_INSTANTIATE_COPY_WITH_BORDERS_N)
