// The typed operations of AdvanceMorphMex.
#include "mex/AdvanceMorph/AdvanceMorph.h"

#include "Exception.h"
#include "MexArrays.h"
#include "Morphology/ImRegionalMax.h"

// The result reaches the caller only through dst, which refers to the memory of output. That array
// must therefore already have the image's shape and the right class: T for ops 0 to 2, logical for
// 3 to 6.
template <class T>
void AdvanceMorph(int opType, const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, double h,
                  const CConnectivity& conn) {
    Exception::Verify(opType >= 0 && opType <= 6, "unknown operation type", __FILE__, __LINE__, 0);
    // Indexed by opType, so the range check above has to come first. A null entry marks an
    // operation that takes no h (2, 3 and 4).
    static const char* hMessages[] = {"ImHMin \"h\" parameter is expected to be >=0",
                                      "ImHMax \"h\" parameter is expected to be >=0", nullptr, nullptr, nullptr,
                                      "ImExtendedMin \"h\" parameter is expected to be >=0",
                                      "ImExtendedMax \"h\" parameter is expected to be >=0"};
    // A NaN h is refused too, since NaN >= 0 is false. For the integer classes the caller has
    // already rounded h: -0.4 arrives as floor(0.1) = 0 and passes, while a single image is
    // refused with the same value.
    if (hMessages[opType] != nullptr) Exception::Verify(h >= 0, hMessages[opType], __FILE__, __LINE__, 0);
    ArrayNT<T> src;
    GetArrayNT(image, src);
    if (opType <= 2) {
        ArrayNT<T> dst;
        GetArrayNT(output, dst);
        if (opType == 0) ImHMin(src, dst, h, conn);
        if (opType == 1) ImHMax(src, dst, h, conn);
        if (opType == 2) ImClearBorder(src, dst, conn);
        return;
    }
    // Logical elements take one byte each, so the output is filled through an unsigned char array
    // whatever T is.
    ArrayNT<unsigned char> dst;
    GetArrayNT(output, dst);
    if (opType == 3) ImRegionalMin(src, dst, conn);
    if (opType == 4) ImRegionalMax(src, dst, conn);
    if (opType == 5) ImExtendedMin(src, dst, h, conn);
    if (opType == 6) ImExtendedMax(src, dst, h, conn);
}

// The template body is visible in this source file alone, so a type added to the switch in
// AdvanceMorphMex also needs an instantiation here, or linking fails.
template void AdvanceMorph<unsigned char>(int, const AutoPtr<myArray>&, const AutoPtr<myArray>&, double,
                                          const CConnectivity&);
template void AdvanceMorph<signed char>(int, const AutoPtr<myArray>&, const AutoPtr<myArray>&, double,
                                        const CConnectivity&);
template void AdvanceMorph<unsigned short>(int, const AutoPtr<myArray>&, const AutoPtr<myArray>&, double,
                                           const CConnectivity&);
template void AdvanceMorph<short>(int, const AutoPtr<myArray>&, const AutoPtr<myArray>&, double,
                                  const CConnectivity&);
template void AdvanceMorph<float>(int, const AutoPtr<myArray>&, const AutoPtr<myArray>&, double,
                                  const CConnectivity&);
template void AdvanceMorph<double>(int, const AutoPtr<myArray>&, const AutoPtr<myArray>&, double,
                                   const CConnectivity&);
