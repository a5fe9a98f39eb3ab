// The encoding operation over whole images; see include/EncodeImage.h.
#include <EncodeImage.h>

#include <type_traits>

#include "Exception.h"
#include "NCT/EncodeImage.h"
#include "NIPPI/NIppiCopy.h"
#include "TypesConversion/ConvertImage.h"

namespace {
// Runs the three-plane encoding as an operation over image blocks: the constructor stores the six
// images and the code and calls Run, and ProcessBlock cuts the same block out of every image and
// passes the pieces to EncodeBlockPlanes. When only one side is double, the block goes through
// float temporaries, so EncodeColorPlanes works in single precision here.
Array2dT<float> EncodeOpSingleTemp(const ArrayN& like) {
    return Array2dT<float>(Size2d<int>(like.GetWidth(), like.GetHeight()), C1);
}
}  // namespace

template <class Tin, class Tout>
void EncodeBlockPlanes(const Array2dT<Tin>& in1, const Array2dT<Tin>& in2, const Array2dT<Tin>& in3,
                       Array2dT<Tout> out1, Array2dT<Tout> out2, Array2dT<Tout> out3, int code) {
    const eColorSpace cs = static_cast<eColorSpace>(code);
    // Copied directly, because a detour through float would round the values; the code is not
    // examined.
    if constexpr (std::is_same<Tin, double>::value && std::is_same<Tout, double>::value) {
        CheckIpp(ippiCopy(in1, out1));
        CheckIpp(ippiCopy(in2, out2));
        CheckIpp(ippiCopy(in3, out3));
    } else if constexpr (std::is_same<Tout, double>::value) {
        // All three temporaries take the size of in1, so an in2 or in3 of another size fails the
        // size check in EncodeColorPlanes.
        Array2dT<float> t1 = EncodeOpSingleTemp(in1), t2 = EncodeOpSingleTemp(in1), t3 = EncodeOpSingleTemp(in1);
        EncodeColorPlanes(in1, in2, in3, t1, t2, t3, cs);
        // The outputs are written only after all three planes have been converted, so an
        // unsupported code leaves them untouched.
        CastImage(t1, out1);
        CastImage(t2, out2);
        CastImage(t3, out3);
    } else if constexpr (std::is_same<Tin, double>::value) {
        Array2dT<float> t1 = EncodeOpSingleTemp(in1), t2 = EncodeOpSingleTemp(in1), t3 = EncodeOpSingleTemp(in1);
        // Narrowing comes before the offset and factor, whereas the double overloads of
        // EncodeColorPlanes apply them in double; a value close to a rounding boundary can get a
        // neighbouring code.
        CastImage(in1, t1);
        CastImage(in2, t2);
        CastImage(in3, t3);
        EncodeColorPlanes(t1, t2, t3, out1, out2, out3, cs);
    } else {
        EncodeColorPlanes(in1, in2, in3, out1, out2, out3, cs);
    }
}

template <class Tin, class Tout>
CEncodeImage<Tin, Tout>::CEncodeImage(const Array2dT<Tin>& in1, const Array2dT<Tin>& in2, const Array2dT<Tin>& in3,
                                      const Array2dT<Tout>& out1, const Array2dT<Tout>& out2,
                                      const Array2dT<Tout>& out3, int code)
    : input1(in1), input2(in2), input3(in3), output1(out1), output2(out2), output3(out3), colorSpace(code) {
    // Constructing the object performs the work, so the images and the code must be set in the
    // initialiser list before this call.
    Run();
}

template <class Tin, class Tout>
CEncodeImage<Tin, Tout>::~CEncodeImage() {}

template <class Tin, class Tout>
void CEncodeImage<Tin, Tout>::InitRegion() {
    // Only the first input sets the region; the other five images are cut with its blocks.
    region = Roi2d<int>(0, 0, input1.GetWidth(), input1.GetHeight());
}

template <class Tin, class Tout>
int CEncodeImage<Tin, Tout>::MemorySizePerRoi() {
    // Bytes per pixel over three planes, counting the float temporaries only where
    // EncodeBlockPlanes makes them: unsigned char to double gives 3 x (1 + 8 + 4) = 39, double to
    // double 3 x (8 + 8) = 48.
    const bool viaSingle = !std::is_same<Tin, Tout>::value &&
                           (std::is_same<Tin, double>::value || std::is_same<Tout, double>::value);
    return static_cast<int>(3 * (sizeof(Tin) + sizeof(Tout) + (viaSingle ? sizeof(float) : 0)));
}

template <class Tin, class Tout>
void CEncodeImage<Tin, Tout>::ProcessBlock(Roi2d<int>& block) {
    Array2dT<Tin> i1, i2, i3;
    Array2dT<Tout> o1, o2, o3;
    input1.GetRoiView(block, i1);
    input2.GetRoiView(block, i2);
    input3.GetRoiView(block, i3);
    // No copy back follows: the results reach the images through these output views.
    output1.GetRoiView(block, o1);
    output2.GetRoiView(block, o2);
    output3.GetRoiView(block, o3);
    EncodeBlockPlanes<Tin, Tout>(i1, i2, i3, o1, o2, o3, colorSpace);
}

// The template bodies live in this source file, so other translation units can link only the pairs
// instantiated here, both the class and the block function.
#define KRT_ENCODE_OPERATION_INST(Ti, To)                                                                     \
    template class CEncodeImage<Ti, To>;                                                                      \
    template void EncodeBlockPlanes<Ti, To>(const Array2dT<Ti>&, const Array2dT<Ti>&, const Array2dT<Ti>&,   \
                                            Array2dT<To>, Array2dT<To>, Array2dT<To>, int);
#define KRT_ENCODE_OPERATION_ROW(Ti)                 \
    KRT_ENCODE_OPERATION_INST(Ti, unsigned char)     \
    KRT_ENCODE_OPERATION_INST(Ti, unsigned short)    \
    KRT_ENCODE_OPERATION_INST(Ti, float)             \
    KRT_ENCODE_OPERATION_INST(Ti, double)
KRT_ENCODE_OPERATION_ROW(unsigned char)
KRT_ENCODE_OPERATION_ROW(unsigned short)
KRT_ENCODE_OPERATION_ROW(float)
KRT_ENCODE_OPERATION_ROW(double)
#undef KRT_ENCODE_OPERATION_ROW
#undef KRT_ENCODE_OPERATION_INST
