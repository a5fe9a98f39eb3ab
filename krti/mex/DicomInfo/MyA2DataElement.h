// ZORARU values into DICOM data elements, for DicomWrite's metadata.
//
// MyA2DataElement (element, dataSet, file, dicts, publicDict, value, topLevel,
// writePrivate): settles the element's VR (the element's own, else the dictionary's
// under the private creator the data set records; a dual VR resolved against the data
// set), encodes the value by VR and, at the top level, puts the element into the data
// set (the last entry for a tag wins). Private (odd-group) elements are skipped unless
// writePrivate. An empty value writes the element with no value. Encodings:
//   text (AE AS CS DA DT LO LT SH ST TM UI UT): a char array, all elements in column
//     order up to the first NUL;
//   PN: a struct's first element, its fields joined by "^" (empty ones kept), or text;
//   IS, DS: numbers in general notation with 6 significant digits, or as many more
//     (up to 16 characters a value) as it takes to read the same double back, joined
//     by backslashes;
//   US UL SS SL FL OF FD: MyArray2ElementValue<T>, packed little-endian values
//     (integers truncated toward zero and saturated, NaN 0);
//   OB OW OB/OW UN US/SS/OW: the words of a uint16 array;
//   SQ: a struct array of two fields, one item per element; the items are written
//     empty, since an item holds a data set, not a value.
// Refusals (Exception, the entry is listed and not written): "Types Mismatch" (a text,
// word or number value of the wrong class; char values for number lists and packed
// numbers), "Internal Error: Dynamic cast faild" (a struct, cell, sparse or function
// value where an array is expected), "tag has invalid value representation",
// "AT values are not written", "Sequence value must have two fields", "Sequence items
// cannot hold values", "File meta elements are not written" (group 0002 belongs to the
// header GDCM writes).
#ifndef KRT_MEX_DICOMINFO_MYA2DATAELEMENT_H
#define KRT_MEX_DICOMINFO_MYA2DATAELEMENT_H

#include <gdcmDataElement.h>
#include <gdcmDataSet.h>
#include <gdcmDicts.h>
#include <gdcmFile.h>

#include "AutoPtr.h"
#include "MatLink.h"

void MyA2DataElement(gdcm::DataElement& element, gdcm::DataSet& dataSet, const gdcm::File& file,
                     const gdcm::Dicts& dicts, const gdcm::Dict& publicDict, const AutoPtr<myA>& value, bool topLevel,
                     bool writePrivate);

template <class T>
void MyArray2ElementValue(AutoPtr<myA> value, gdcm::DataElement& element);

#endif  // KRT_MEX_DICOMINFO_MYA2DATAELEMENT_H
