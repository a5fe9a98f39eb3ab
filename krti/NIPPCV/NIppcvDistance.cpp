// Distance maps over the IPP layer.
#include "NIPPCV/NIppcvDistance.h"

#include "Exception.h"
#include "NIPPI/NIppiConventions.h"
#include "Vector2.h"
#include "ipp.h"

// Wraps IPP's two distance transforms from an unsigned char image to a float map. The true
// transform sizes and allocates its work buffer on each call, while fast marching works in the
// caller's buffer, so ippiFastMarchingGetBufferSize has to be asked first for the same width and
// height.
IppStatus ippiTrueDistanceTransform(const Array2dT<unsigned char>& src, Array2dT<float>& dst) {
    using namespace nippi;
    CheckSameSize(src, dst, "Sizes mismatch.");
    const ImageArg<const unsigned char> s = In(src);
    const ImageArg<float> d = Out(dst);
    int bytes = 0;
    // Raised before bytes is used, since a failed query gives no size to allocate; the transform's
    // own status is returned instead.
    Exception::VerifyIPP(ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(s.size, &bytes), __FILE__,
                         __LINE__);
    // Released by its destructor on every exit.
    CVector2<unsigned char> buffer(bytes);
    return ippiTrueDistanceTransform_8u32f_C1R(s.data, s.step, d.data, d.step, s.size, buffer.GetData());
}

IppStatus ippiFastMarching(const Array2dT<unsigned char>& src, Array2dT<float>& dst, float radius,
                           unsigned char* buffer) {
    using namespace nippi;
    CheckSizes(src, dst, "Src, Dst");
    if (PairOf(src, dst) != C1R) IllegalInput();
    const ImageArg<const unsigned char> s = In(src);
    const ImageArg<float> d = Out(dst);
    return ippiFastMarching_8u32f_C1R(s.data, s.step, d.data, d.step, s.size, radius, buffer);
}

IppStatus ippiFastMarchingGetBufferSize(int width, int height, int* size) {
    return ippiFastMarchingGetBufferSize_8u32f_C1R(IppiSize{width, height}, size);
}
