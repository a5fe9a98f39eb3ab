// Copies of whole arrays between ZORARU and ArrayN, through typed views and the
// region copy of the IPP layer.
#include "TypesConversion/MyArray2ArrayN.h"

#include <cstdint>

#include "ArrayNT.h"
#include "Exception.h"
#include "MexArrays.h"
#include "NIPPI/NIppiCopy.h"

namespace {

bool IsCopyType(IppDataType type) {
    switch (type) {
        case ipp8u:
        case ipp8s:
        case ipp16u:
        case ipp16s:
        case ipp32u:
        case ipp32s:
        case ipp32f:
        case ipp64f: return true;
        default: return false;
    }
}

// Copies the ZORARU array into the buffer described by `work`.
template <class T>
void CopyIn(const AutoPtr<myArray>& array, const ArrayN& work) {
    Array2dT<T> source;
    GetArrayNT(array, source);
    Array2dT<T> target;
    target.Assign(work);
    Exception::VerifyIPP(ippiCopy(source, target), __FILE__, __LINE__);
}

template <class T>
void CopyOut(const ArrayN& work, const AutoPtr<myArray>& array) {
    Array2dT<T> source;
    source.Assign(work);
    Array2dT<T> target;
    GetArrayNT(array, target);
    Exception::VerifyIPP(ippiCopy(source, target), __FILE__, __LINE__);
}

}  // namespace

void MyArray2ArrayN(const AutoPtr<myArray>& array, ArrayN& destination, bool image) {
    CVector2<int> dims;
    GetMyDims(array, dims);
    const IppDataType type = array->GetIppDataType();
    // Refused before the destination changes: logical, 64-bit and complex kinds have
    // no copy here.
    Require(IsCopyType(type), "Unsupported type");
    const bool planes = image && dims.GetSize() > 2;
    if (planes) {
        Require(dims.GetSize() == 3, "Dimension mismatch");
        const int c = dims[2];
        Require(c == 1 || c == 3 || c == 4, "Illegal dimension value");
        destination.Init(type, Size2d<int>(dims[0], dims[1]), Channels2Type(c, true));
    } else {
        destination.Init(type, dims, C1);
    }
    // The copy goes through a header of the same buffer; for an image of planes it
    // sees the buffer as the array's three dimensions, so page k lands in plane k.
    ArrayN work(destination);
    if (planes) work.Reshape(dims);
    switch (type) {
        case ipp8u: CopyIn<unsigned char>(array, work); break;
        case ipp8s: CopyIn<signed char>(array, work); break;
        case ipp16u: CopyIn<unsigned short>(array, work); break;
        case ipp16s: CopyIn<short>(array, work); break;
        case ipp32u: CopyIn<unsigned int>(array, work); break;
        case ipp32s: CopyIn<int>(array, work); break;
        case ipp32f: CopyIn<float>(array, work); break;
        default: CopyIn<double>(array, work); break;
    }
}

void ArrayN2MyArray(const ArrayN& source, const AutoPtr<myArray>& destination) {
    ArrayN work(source);
    if (work.GetChannelType() != C1) work.SetChannels2Planes();
    switch (source.GetDataType()) {
        case ipp8u: CopyOut<unsigned char>(work, destination); break;
        case ipp8s: CopyOut<signed char>(work, destination); break;
        case ipp16u: CopyOut<unsigned short>(work, destination); break;
        case ipp16s: CopyOut<short>(work, destination); break;
        case ipp32u: CopyOut<unsigned int>(work, destination); break;
        case ipp32s: CopyOut<int>(work, destination); break;
        case ipp32f: CopyOut<float>(work, destination); break;
        case ipp64f: CopyOut<double>(work, destination); break;
        default: Require(false, "Unsupported type");
    }
}
