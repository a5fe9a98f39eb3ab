// CEncodeImage<Tin, Tout>: the three planes of a colour image re-encoded from the
// samples of Tin into those of Tout (unsigned char, unsigned short, float or double),
// block by block in parallel. The constructor stores the six planes (shared, not
// copied) and the colour-space code and runs the whole operation; the output planes
// are written in place. Each block goes to EncodeBlockPlanes:
//   neither side double     EncodeColorPlanes of the pair
//   Tout double             EncodeColorPlanes into single precision, then widened
//   Tin double              narrowed to single precision, then EncodeColorPlanes
//   double to double        plain copy
// The code is examined only by the pairs that decode, encode or re-encode. The class
// keeps the inherited defaults (no grain, no memory figure): the partition is the
// threading layer's, and the result does not depend on it (every form is element-wise).
#ifndef KRT_ENCODEIMAGE_H
#define KRT_ENCODEIMAGE_H

#include "ArrayNT.h"
#include "TOperation.h"

template <class Tin, class Tout>
void EncodeBlockPlanes(const Array2dT<Tin>& in1, const Array2dT<Tin>& in2, const Array2dT<Tin>& in3,
                       Array2dT<Tout> out1, Array2dT<Tout> out2, Array2dT<Tout> out3, int code);

template <class Tin, class Tout>
class CEncodeImage : public CTOperation2d {
public:
    CEncodeImage(const Array2dT<Tin>& in1, const Array2dT<Tin>& in2, const Array2dT<Tin>& in3,
                 const Array2dT<Tout>& out1, const Array2dT<Tout>& out2, const Array2dT<Tout>& out3, int code);
    ~CEncodeImage() override;
    void ProcessBlock(Roi2d<int>& block) override;
    void InitRegion() override;
    // Bytes each pixel moves (three planes in and out, single temporaries when a side is
    // double): blocks become whole-row strips that fit the cache.
    int MemorySizePerRoi() override;

private:
    Array2dT<Tin> input1, input2, input3;
    Array2dT<Tout> output1, output2, output3;
    int colorSpace;
};

#endif  // KRT_ENCODEIMAGE_H
