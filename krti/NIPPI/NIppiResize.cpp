// ippiResize, ippiResizeShift, ippiResizeSqrPixel, ippiResizeGetBufSize. One template
// per form; a table per element type names its six IPP variants.
#include "NIPPI/NIppiResize.h"

#include "NIPPI/NIppiGeometryArgs.h"
#include "ipp.h"

namespace {

using namespace nippi;

// Resizes the source ROI into the destination ROI through the IPP variant that matches element
// type and layout pair. The function types come in pairs, one for interleaved images and one for
// planar images, and each constexpr table joins such a pair for one element type. The public
// overloads only choose a table and forward to SizeForm, which describes the destination by
// pointer and size, or to SqrPixel, which describes it by memory start and rectangle and adds a
// work buffer. Both hand GeoDispatch two lambdas, and the layout pair decides which one runs.
template <class T>
using ResizeI = IppStatus (*)(const T*, IppiSize, int, IppiRect, T*, int, IppiSize, double, double, int);
// Planar images pass an array of plane pointers. The three-plane and four-plane variants share
// this type because the array's length is not part of a pointer parameter.
template <class T>
using ResizeP = IppStatus (*)(const T* const*, IppiSize, int, IppiRect, T* const*, int, IppiSize, double, double,
                              int);
// Same as ResizeI but with four doubles instead of two: the shifts follow the scale values.
template <class T>
using ShiftI = IppStatus (*)(const T*, IppiSize, int, IppiRect, T*, int, IppiSize, double, double, double, double,
                             int);
template <class T>
using ShiftP = IppStatus (*)(const T* const*, IppiSize, int, IppiRect, T* const*, int, IppiSize, double, double,
                             double, double, int);
// The destination is an IppiRect here, not an IppiSize, so its pointer must be the start of memory
// and not of the ROI. The last argument is the work buffer.
template <class T>
using SqrI = IppStatus (*)(const T*, IppiSize, int, IppiRect, T*, int, IppiRect, double, double, double, double, int,
                           Ipp8u*);
template <class T>
using SqrP = IppStatus (*)(const T* const*, IppiSize, int, IppiRect, T* const*, int, IppiRect, double, double,
                           double, double, int, Ipp8u*);

// Expands to a braced initializer in the member order of GeoVariants: four interleaved variants,
// then P3R and P4R. Entries within each group have the same type, so the compiler would not notice
// two of them swapped.
#define KRT_GEO_TABLE(NAME, S) \
    { NAME##_##S##_C1R, NAME##_##S##_C3R, NAME##_##S##_C4R, NAME##_##S##_AC4R, NAME##_##S##_P3R, NAME##_##S##_P4R }

constexpr GeoVariants<ResizeI<Ipp8u>, ResizeP<Ipp8u>> kResize8u KRT_GEO_TABLE(ippiResize, 8u);
constexpr GeoVariants<ResizeI<Ipp16u>, ResizeP<Ipp16u>> kResize16u KRT_GEO_TABLE(ippiResize, 16u);
constexpr GeoVariants<ResizeI<Ipp32f>, ResizeP<Ipp32f>> kResize32f KRT_GEO_TABLE(ippiResize, 32f);
constexpr GeoVariants<ShiftI<Ipp8u>, ShiftP<Ipp8u>> kShift8u KRT_GEO_TABLE(ippiResizeShift, 8u);
constexpr GeoVariants<ShiftI<Ipp16u>, ShiftP<Ipp16u>> kShift16u KRT_GEO_TABLE(ippiResizeShift, 16u);
constexpr GeoVariants<ShiftI<Ipp32f>, ShiftP<Ipp32f>> kShift32f KRT_GEO_TABLE(ippiResizeShift, 32f);
constexpr GeoVariants<SqrI<Ipp8u>, SqrP<Ipp8u>> kSqr8u KRT_GEO_TABLE(ippiResizeSqrPixel, 8u);
constexpr GeoVariants<SqrI<Ipp16u>, SqrP<Ipp16u>> kSqr16u KRT_GEO_TABLE(ippiResizeSqrPixel, 16u);
// Signed short has a table for this form only; the two size forms have none.
constexpr GeoVariants<SqrI<Ipp16s>, SqrP<Ipp16s>> kSqr16s KRT_GEO_TABLE(ippiResizeSqrPixel, 16s);
constexpr GeoVariants<SqrI<Ipp32f>, SqrP<Ipp32f>> kSqr32f KRT_GEO_TABLE(ippiResizeSqrPixel, 32f);
#undef KRT_GEO_TABLE

// Destination in the size form: ROI data pointer (plane pointers from it) and ROI size.
template <class T, class FnI, class FnP, class... Scalars>
IppStatus SizeForm(const Array2dT<T>& src, Array2dT<T>& dst, const GeoVariants<FnI, FnP>& v, Scalars... scalars) {
    // The scalars are forwarded in order behind the destination size: two doubles and the
    // interpolation code for ippiResize, four doubles and the code for ippiResizeShift. A count
    // that does not fit the table's function type fails to compile.
    const eChannelsPairType pair = PairOf(src, dst);
    // The source rectangle is relative to the pointer passed with it, so s.mem must go with s.roi.
    // With a ROI at x = 10, passing the ROI's data pointer instead would start reading at x = 20.
    const WholeArg<const T> s = WholeIn(src);
    const WholeArg<T> d = WholeOut(dst);
    // Only the extents are kept, because d.roiData already includes the ROI's offset.
    const IppiSize dstSize{dst.roiWidth, dst.roiHeight};
    return GeoDispatch(
        pair, v,
        [&](FnI fn) { return fn(s.mem, s.size, s.step, s.roi, d.roiData, d.step, dstSize, scalars...); },
        [&](FnP fn, auto planes) {
            // The plane count arrives as the type of the argument, which makes it a compile-time
            // constant usable as a template argument; the argument's value is not read.
            constexpr int n = decltype(planes)::value;
            // The pointer arrays are named locals so that they outlive the IPP call that reads
            // them.
            const auto sp = s.template Planes<n>(s.mem);
            const auto dp = d.template Planes<n>(d.roiData);
            return fn(sp.data(), s.size, s.step, s.roi, dp.data(), d.step, dstSize, scalars...);
        });
}

// Resizes with shifts, using the caller's buffer when it is large enough and a null work pointer
// otherwise. A short buffer is therefore no error here, unlike in the Wiener filter, which returns
// ippStsMemAllocErr.
template <class T, class FnI, class FnP>
IppStatus SqrPixel(const Array2dT<T>& src, Array2dT<T>& dst, const GeoVariants<FnI, FnP>& v, double xFactor,
                   double yFactor, double xShift, double yShift, int interpolation, CVector2<unsigned char>& buffer) {
    const eChannelsPairType pair = PairOf(src, dst);
    const WholeArg<const T> s = WholeIn(src);
    const WholeArg<T> d = WholeOut(dst);
    // Hand over only a buffer that holds what the size query asks for.
    int need = 0;
    // The query must see the same rectangles and interpolation code as the resize below, or its
    // answer would not apply to that call.
    const IppStatus query =
        ::ippiResizeGetBufSize(s.roi, d.roi, GetChannelsNum(dst.GetChannelType()), interpolation, &need);
    // The status has to be tested as well as the size: need starts at 0, so after a failed query a
    // size test alone could accept a buffer of any length. If need is 4096, a buffer of 4096 bytes
    // is used and one of 4095 is replaced by null.
    Ipp8u* work = query == ippStsNoErr && buffer.GetData() != nullptr && buffer.GetSize() >= need
                      ? buffer.GetData()
                      : nullptr;
    return GeoDispatch(
        pair, v,
        [&](FnI fn) {
            // Both images pass memory start plus rectangle, so neither pointer may include the ROI
            // offset.
            return fn(s.mem, s.size, s.step, s.roi, d.mem, d.step, d.roi, xFactor, yFactor, xShift, yShift,
                      interpolation, work);
        },
        [&](FnP fn, auto planes) {
            constexpr int n = decltype(planes)::value;
            // Plane pointers start at the memory start on both sides, where SizeForm takes the
            // destination's from the ROI data.
            const auto sp = s.template Planes<n>(s.mem);
            const auto dp = d.template Planes<n>(d.mem);
            return fn(sp.data(), s.size, s.step, s.roi, dp.data(), d.step, d.roi, xFactor, yFactor, xShift, yShift,
                      interpolation, work);
        });
}

}  // namespace

// The factors scale source to destination: 0.5 and 0.25 turn a 200 x 100 ROI into 100 x 25. They
// are not derived from the two ROIs, so the caller has to keep them consistent.
IppStatus ippiResize(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, double xFactor,
                     double yFactor, int interpolation) {
    return SizeForm(src, dst, kResize8u, xFactor, yFactor, interpolation);
}
IppStatus ippiResize(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, double xFactor,
                     double yFactor, int interpolation) {
    return SizeForm(src, dst, kResize16u, xFactor, yFactor, interpolation);
}
IppStatus ippiResize(const Array2dT<float>& src, Array2dT<float>& dst, double xFactor, double yFactor,
                     int interpolation) {
    return SizeForm(src, dst, kResize32f, xFactor, yFactor, interpolation);
}

// The fractions reach IPP as given; nothing here converts them to or from the factors that
// ippiResize takes.
IppStatus ippiResizeShift(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, double xFraction,
                          double yFraction, double xShift, double yShift, int interpolation) {
    return SizeForm(src, dst, kShift8u, xFraction, yFraction, xShift, yShift, interpolation);
}
IppStatus ippiResizeShift(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, double xFraction,
                          double yFraction, double xShift, double yShift, int interpolation) {
    return SizeForm(src, dst, kShift16u, xFraction, yFraction, xShift, yShift, interpolation);
}
IppStatus ippiResizeShift(const Array2dT<float>& src, Array2dT<float>& dst, double xFraction, double yFraction,
                          double xShift, double yShift, int interpolation) {
    return SizeForm(src, dst, kShift32f, xFraction, yFraction, xShift, yShift, interpolation);
}

// The buffer may be empty: SqrPixel then passes null if the query asks for more than it holds.
IppStatus ippiResizeSqrPixel(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, double xFactor,
                             double yFactor, double xShift, double yShift, int interpolation,
                             CVector2<unsigned char>& buffer) {
    return SqrPixel(src, dst, kSqr8u, xFactor, yFactor, xShift, yShift, interpolation, buffer);
}
IppStatus ippiResizeSqrPixel(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, double xFactor,
                             double yFactor, double xShift, double yShift, int interpolation,
                             CVector2<unsigned char>& buffer) {
    return SqrPixel(src, dst, kSqr16u, xFactor, yFactor, xShift, yShift, interpolation, buffer);
}
IppStatus ippiResizeSqrPixel(const Array2dT<short>& src, Array2dT<short>& dst, double xFactor, double yFactor,
                             double xShift, double yShift, int interpolation, CVector2<unsigned char>& buffer) {
    return SqrPixel(src, dst, kSqr16s, xFactor, yFactor, xShift, yShift, interpolation, buffer);
}
IppStatus ippiResizeSqrPixel(const Array2dT<float>& src, Array2dT<float>& dst, double xFactor, double yFactor,
                             double xShift, double yShift, int interpolation, CVector2<unsigned char>& buffer) {
    return SqrPixel(src, dst, kSqr32f, xFactor, yFactor, xShift, yShift, interpolation, buffer);
}

// Callers size the buffer with this before ippiResizeSqrPixel. The conversion to IppiRect selects
// IPP's function; the leading :: alone would not, since this overload is global too.
IppStatus ippiResizeGetBufSize(const Roi2d<int>& srcRoi, const Roi2d<int>& dstRoi, int channels, int interpolation,
                               int* bufferSize) {
    return ::ippiResizeGetBufSize(ToRect(srcRoi), ToRect(dstRoi), channels, interpolation, bufferSize);
}
