// Interleaved three-channel image into three planes.
#include "Common/ConvertBlock.h"

#include "Exception.h"

namespace {

bool ConvertBlockSameSize(const ArrayN& a, const ArrayN& b) {
    // Two empty regions count as equal even with different shapes, for example 0 x 4 and 7 x 0.
    const Size2d<int> s = a.GetRoiSize(), t = b.GetRoiSize();
    return (s.width == t.width && s.height == t.height) ||
           (static_cast<long long>(s.width) * s.height == 0 && static_cast<long long>(t.width) * t.height == 0);
}

}  // namespace

template <class T>
void ConvertBlock(const Array2dT<T>& source, Array2dT<T>& plane0, Array2dT<T>& plane1, Array2dT<T>& plane2) {
    // The order of the three tests decides which message a caller sees when several conditions
    // fail at once.
    Require(ConvertBlockSameSize(source, plane0) && ConvertBlockSameSize(source, plane1) &&
                           ConvertBlockSameSize(source, plane2),
                       "sizes mismatch");
    // The loops below read three elements per source pixel and write one per plane, so they depend
    // on these channel types.
    Require(source.GetChannelType() == C3 && plane0.GetChannelType() == C1 &&
                           plane1.GetChannelType() == C1 && plane2.GetChannelType() == C1,
                       "Channel type error");
    Require(plane0.GetRowStep() == plane1.GetRowStep() && plane1.GetRowStep() == plane2.GetRowStep(),
                       "all inputs must have same memory steps");
    const int w = source.GetWidth(), h = source.GetHeight();
    for (int y = 0; y < h; ++y) {
        const T* s = source.GetRowData(y);
        T* p0 = plane0.GetRowData(y);
        T* p1 = plane1.GetRowData(y);
        T* p2 = plane2.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            // Pixel x = 2 takes elements 6 and 7 of the row here; element 8 follows in the second
            // loop.
            p0[x] = s[3 * x];
            p1[x] = s[3 * x + 1];
        }
        // The third channel is split off in a second pass over the same source row, so the source
        // must not be altered by the first one.
        for (int x = 0; x < w; ++x) p2[x] = s[3 * x + 2];
    }
}

// The body is not in the header, so only the two element types instantiated here can be linked.
template void ConvertBlock<unsigned char>(const Array2dT<unsigned char>&, Array2dT<unsigned char>&,
                                          Array2dT<unsigned char>&, Array2dT<unsigned char>&);
template void ConvertBlock<unsigned short>(const Array2dT<unsigned short>&, Array2dT<unsigned short>&,
                                           Array2dT<unsigned short>&, Array2dT<unsigned short>&);
