// DataElement2MyStruct (element, file, meta, dataSet, dicts, publicDict, result,
// nameIndex, valueIndex): one data element as entry nameIndex of a metadata struct
// (fields "name" and "value"). The name is the dictionary's, looked up with the private
// creator that the data set records for an odd-group element (none for even groups and
// for creator elements themselves). The VR is the element's, else the dictionary's
// (UN gives way to the dictionary's when it has one); a dual VR is resolved against the
// data set. Values: texts trimmed of leading and trailing spaces (PN as a struct of up to
// five name components split at "^"; DS and IS as a double column, one row per
// backslash plus one, an empty component giving 0); US, UL, SS, SL, FL, OF, FD, AT
// through DataElement2MyArray; OB, OW, UN and the other word VRs as a uint16 column of
// length / 2 words, "(no value)" without value and fragments; SQ as a struct array of
// one entry per item (the items' own elements are not walked), the items of a sequence
// that GDCM holds as bytes (implicit VR of defined length, or "UN" that the dictionary
// calls SQ) read from them with GetValueAsSQ when they are laid out as GDCM's parser
// needs (else the value stays unset, as for a sequence without items); no VR: "[text]" when
// printable, else GDCM's hexadecimal text of at most 8 bytes. Other VRs give the warning
// "'<name>' tag has inconsistent value format. Value is ignored" and an empty text.
// Both indices advance once the name is stored, also when the value fails; failures
// raise out of the function.
#ifndef KRT_MEX_DICOMINFO_DATAELEMENT2MYSTRUCT_H
#define KRT_MEX_DICOMINFO_DATAELEMENT2MYSTRUCT_H

#include <gdcmDataElement.h>
#include <gdcmDataSet.h>
#include <gdcmDicts.h>
#include <gdcmFile.h>

#include "AutoPtr.h"
#include "MatLink.h"

void DataElement2MyStruct(const gdcm::DataElement& element, const gdcm::File& file, const gdcm::DataSet& meta,
                          const gdcm::DataSet& dataSet, const gdcm::Dicts& dicts, const gdcm::Dict& publicDict,
                          AutoPtr<myStructArray>& result, int& nameIndex, int& valueIndex);

#endif  // KRT_MEX_DICOMINFO_DATAELEMENT2MYSTRUCT_H
