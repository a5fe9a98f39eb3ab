// DataElement2MyArray<VR> and GetMetadataFieldNames: see DataElement2MyArray.h.
#include "mex/DicomInfo/DataElement2MyArray.h"

#include <cstdint>
#include <cstring>

#include <gdcmByteValue.h>

#include "TypesConversion/CreateMyNdArray.h"

namespace {

// Maps fixed-width DICOM value representations to a host item type and an array class, then copies
// an element's raw bytes into a column of that class. The primary template has no definition, so a
// representation without a specialization fails to compile. The caller's holder is replaced only
// after the copy is done.
template <gdcm::VR::VRType V>
struct DicomPackedItem;
template <> struct DicomPackedItem<gdcm::VR::US> { typedef std::uint16_t type; static const int code = mtUint16; };
template <> struct DicomPackedItem<gdcm::VR::UL> { typedef std::uint32_t type; static const int code = mtUint32; };
template <> struct DicomPackedItem<gdcm::VR::SS> { typedef std::int16_t type; static const int code = mtInt16; };
template <> struct DicomPackedItem<gdcm::VR::SL> { typedef std::int32_t type; static const int code = mtInt32; };
template <> struct DicomPackedItem<gdcm::VR::FL> { typedef float type; static const int code = mtSingle; };
template <> struct DicomPackedItem<gdcm::VR::OF> { typedef float type; static const int code = mtSingle; };
template <> struct DicomPackedItem<gdcm::VR::FD> { typedef double type; static const int code = mtDouble; };
// A tag: group and element, two 16-bit words.
template <> struct DicomPackedItem<gdcm::VR::AT> { typedef std::uint32_t type; static const int code = mtUint16; };

}  // namespace

template <gdcm::VR::VRType V>
void DataElement2MyArray(const gdcm::DataElement& element, AutoPtr<myArray>& value) {
    typedef typename DicomPackedItem<V>::type T;
    const gdcm::ByteValue* bytes = element.GetByteValue();
    // The untouched holder tells the caller there was no value: DicomInfoValue turns a null one
    // into empty text.
    if (element.IsEmpty() || bytes == nullptr || bytes->GetLength() == 0) return;
    const std::uint32_t length = bytes->GetLength();
    // For US, 8 bytes give n = 4, while 7 bytes leave a remainder and give n = 0 rather than 3.
    const int n = length % sizeof(T) != 0 ? 0 : static_cast<int>(length / sizeof(T));
    const MyType type(DicomPackedItem<V>::code);
    // T spans a whole 4-byte tag here while the array class is uint16, so one tag fills two
    // elements. A 12-byte value gives n = 3, yet only its first 4 bytes are copied.
    if (V == gdcm::VR::AT) {
        AutoPtr<myArray> tag = CreateMyVector(n > 0 ? 2 : 0, type, false);
        if (n > 0) std::memcpy(tag->GetPr(), bytes->GetPointer(), 4);
        value = tag;
        return;
    }
    AutoPtr<myArray> items = CreateMyVector(n, type, false);
    if (n > 0) std::memcpy(items->GetPr(), bytes->GetPointer(), std::size_t(n) * sizeof(T));
    value = items;
}

template void DataElement2MyArray<gdcm::VR::US>(const gdcm::DataElement&, AutoPtr<myArray>&);
template void DataElement2MyArray<gdcm::VR::UL>(const gdcm::DataElement&, AutoPtr<myArray>&);
template void DataElement2MyArray<gdcm::VR::SS>(const gdcm::DataElement&, AutoPtr<myArray>&);
template void DataElement2MyArray<gdcm::VR::SL>(const gdcm::DataElement&, AutoPtr<myArray>&);
template void DataElement2MyArray<gdcm::VR::FL>(const gdcm::DataElement&, AutoPtr<myArray>&);
template void DataElement2MyArray<gdcm::VR::OF>(const gdcm::DataElement&, AutoPtr<myArray>&);
template void DataElement2MyArray<gdcm::VR::FD>(const gdcm::DataElement&, AutoPtr<myArray>&);
template void DataElement2MyArray<gdcm::VR::AT>(const gdcm::DataElement&, AutoPtr<myArray>&);

const char** GetMetadataFieldNames() {
    // Static storage keeps the returned pointer valid after the call. The order matters, because
    // DataElement2MyStruct sets the name as field 0 and the value as field 1.
    static const char* names[2] = {"name", "value"};
    return names;
}
