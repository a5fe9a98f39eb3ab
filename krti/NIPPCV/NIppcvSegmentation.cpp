// Watershed segmentation and Haar classifier states over the IPP layer.
#include "NIPPCV/NIppcvSegmentation.h"

#include "NIPPI/NIppiConventions.h"

// Thin adapters that turn the project's array and size types into IPP's arguments and hand IPP's
// status back unchanged. Only the watershed call tests its arguments first, and it refuses them
// through CheckSizes and IllegalInput instead of a status. Its work buffer must exist before the
// call, sized by the query that follows it.
IppStatus ippiSegmentWatershed(const Array2dT<unsigned char>& image, Array2dT<unsigned short>& markers,
                               int norm, int flag, unsigned char* buffer) {
    using namespace nippi;
    CheckSizes(image, markers);
    if (PairOf(image, markers) != C1R) IllegalInput();
    const ImageArg<const unsigned char> s = In(image);
    const ImageArg<unsigned short> m = Out(markers);
    // s.size serves both images because CheckSizes has already matched them.
    return ippiSegmentWatershed_8u16u_C1IR(s.data, s.step, m.data, m.step, s.size, static_cast<IppiNorm>(norm),
                                           flag, buffer);
}

IppStatus ippiSegmentWatershedGetBufferSize(Size2d<int> roiSize, int* size) {
    return ippiSegmentWatershedGetBufferSize_8u16u_C1R(IppiSize{roiSize.width, roiSize.height}, size);
}

IppStatus ippiHaarClassifierInitAlloc(IppiHaarClassifier_32f** state, const IppiRect* rectangles,
                                      const float* weights, const float* thresholds, const float* below,
                                      const float* above, const int* counts, int classifiers) {
    return ippiHaarClassifierInitAlloc_32f(state, rectangles, weights, thresholds, below, above, counts,
                                           classifiers);
}

IppStatus ippiGetHaarClassifierSize(IppiHaarClassifier_32f* state, Size2d<int>* size) {
    // A null pointer goes to IPP so that the status is IPP's own; the copy below would dereference
    // it.
    if (size == nullptr) return ippiGetHaarClassifierSize_32f(state, nullptr);
    IppiSize s{0, 0};
    const IppStatus status = ippiGetHaarClassifierSize_32f(state, &s);
    // On failure the caller's size keeps its old values.
    if (status == ippStsNoErr) {
        size->width = s.width;
        size->height = s.height;
    }
    return status;
}
