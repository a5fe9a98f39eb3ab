// WriteDicomFrames<T> and GetGdcmScalarType: see WriteDicomFrames.h.
#include "mex/DicomWrite/WriteDicomFrames.h"

#include <gdcmByteValue.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ArrayNT.h"
#include "Common/Transpose.h"
#include "Exception.h"
#include "MexArrays.h"

// MATLAB stores a plane column after column, so each plane is read as an array whose width is
// rows, then transposed. A 2 x 3 plane held as a11 a21 a12 a22 a13 a23 becomes a11 a12 a13 a21 a22
// a23.
template <class T>
void WriteDicomFrames(const AutoPtr<myArray>& image, gdcm::DataElement& pixelData) {
    CVector2<int> dims;
    GetMyDims(image, dims);
    const int rows = dims[0], columns = dims[1];
    std::size_t planes = 1;
    // A 2-D image keeps planes at 1; 4 x 5 x 3 x 2 gives 6. Samples vary faster than frames in
    // memory, so copying planes in order keeps each frame's samples together.
    for (int i = 2; i < dims.GetSize(); ++i) planes *= std::size_t(dims[i]);
    const std::size_t plane = std::size_t(rows) * columns;
    std::vector<T> out(plane * planes);
    const T* in = static_cast<const T*>(image->GetPr());
    for (std::size_t p = 0; p < planes; ++p) {
        Array2dT<T> source, destination;
        source.InitData(in + p * plane, Size2d<int>(rows, columns), C1);
        destination.InitData(out.data() + p * plane, Size2d<int>(columns, rows), C1);
        Transpose(source, destination);
    }
    // GDCM copies the bytes into the element, so out may go out of scope afterwards.
    pixelData.SetByteValue(reinterpret_cast<const char*>(out.data()), static_cast<std::uint32_t>(out.size() * sizeof(T)));
}

void ExchangeHalfWords(gdcm::DataElement& pixelData) {
    gdcm::ByteValue* bytes = dynamic_cast<gdcm::ByteValue*>(&pixelData.GetValue());
    // A value not held as one plain byte block, such as encapsulated fragments, is left unchanged.
    if (bytes == nullptr) return;
    std::uint16_t* words = static_cast<std::uint16_t*>(bytes->GetVoidPointer());
    const std::size_t samples = bytes->GetLength() / 4;
    // On a little-endian machine 0x11223344 lies as words 3344, 1122; exchanged and then
    // byte-swapped per word, it is written 11 22 33 44. A second call undoes the first.
    for (std::size_t i = 0; i < samples; ++i) std::swap(words[2 * i], words[2 * i + 1]);
}

// The template's body is visible only here, so other sources can link only against the types
// instantiated below; they match the cases of GetGdcmScalarType.
template void WriteDicomFrames<unsigned char>(const AutoPtr<myArray>&, gdcm::DataElement&);
template void WriteDicomFrames<signed char>(const AutoPtr<myArray>&, gdcm::DataElement&);
template void WriteDicomFrames<unsigned short>(const AutoPtr<myArray>&, gdcm::DataElement&);
template void WriteDicomFrames<short>(const AutoPtr<myArray>&, gdcm::DataElement&);
template void WriteDicomFrames<unsigned int>(const AutoPtr<myArray>&, gdcm::DataElement&);
template void WriteDicomFrames<int>(const AutoPtr<myArray>&, gdcm::DataElement&);

gdcm::PixelFormat::ScalarType GetGdcmScalarType(IppDataType type) {
    switch (type) {
        case ipp8u: return gdcm::PixelFormat::UINT8;
        case ipp8s: return gdcm::PixelFormat::INT8;
        case ipp16u: return gdcm::PixelFormat::UINT16;
        case ipp16s: return gdcm::PixelFormat::INT16;
        case ipp32u: return gdcm::PixelFormat::UINT32;
        case ipp32s: return gdcm::PixelFormat::INT32;
        default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
    }
    return gdcm::PixelFormat::UNKNOWN;
}
