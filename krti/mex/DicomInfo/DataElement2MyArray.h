// Fixed-width DICOM values as ZORARU columns, and the field names of the metadata struct.
//
// DataElement2MyArray<VR> (element, value): one template for US (uint16), UL (uint32),
// SS (int16), SL (int32), FL and OF (single), FD (double) and AT (uint16 [group element]
// of the first tag). The byte value is read as packed items in the host's byte order;
// n = length / item size, and a length that is not a whole multiple gives an empty array
// of the class. An element without value, with an empty byte value, or whose value is not
// a byte value (items, fragments) leaves the holder as it was: no array.
//
// GetMetadataFieldNames (): {"name", "value"}, the two fields of every metadata struct.
#ifndef KRT_MEX_DICOMINFO_DATAELEMENT2MYARRAY_H
#define KRT_MEX_DICOMINFO_DATAELEMENT2MYARRAY_H

#include <gdcmDataElement.h>
#include <gdcmVR.h>

#include "AutoPtr.h"
#include "MatLink.h"

template <gdcm::VR::VRType V>
void DataElement2MyArray(const gdcm::DataElement& element, AutoPtr<myArray>& value);

const char** GetMetadataFieldNames();

#endif  // KRT_MEX_DICOMINFO_DATAELEMENT2MYARRAY_H
