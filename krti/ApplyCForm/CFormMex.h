// Schemas of the structs that carry colour forms, and the name tables of the cform
// vocabulary shared by the reader (ApplyCFormMex) and the writers (MakeCFormMex).
//
// Every check takes the struct array and, where it has one, the expected element
// count (1 for every caller). Field names compare exactly unless a check says
// otherwise; fields are read by number in element 0.
//   IsCFormStruct      exactly "c_func", "ColorSpace_in", "ColorSpace_out",
//                      "encoding", "cdata", in this order.
//   IsLutTagStruct     exactly "MFT", "PreShaper", "PreMatrix", "PostShaper",
//                      "PostMatrix", "InputTables", "CLUT", "OutputTables".
//   IsMatTRCStruct     six fields RedColorant .. BlueTRC; a wrong name raises the
//                      field-name message (SchemaNames::Required, the readers that
//                      need a MatTRC struct) or answers false (SchemaNames::Asked, a
//                      caller telling a MatTRC struct from a profile); a wrong value
//                      raises CheckArgument's message.
//   IsGrayTRCStruct    at least "FunctionType", "Params" first; a wrong name raises
//                      the field-name message.
//   IsAbsoluteColorimetricData  "colorspace", "source_whitepoint", "dest_whitepoint".
//   CheckICCProfile    a non-empty struct whose first field is "Header", a non-empty
//                      struct.
//   ReadWhitePoint     first field "WhitePoint" (any case): a real positive vector of
//                      at least three values, read into X, Y, Z.
// The field-name message: "Expecting field #<k> to be : <name> while getting: <found>"
// and a line end (k counted from 1).
#ifndef KRT_APPLYCFORM_CFORMMEX_H
#define KRT_APPLYCFORM_CFORMMEX_H

#include <string>

#include "AutoPtr.h"
#include "MatLink.h"

bool IsCFormStruct(const AutoPtr<myStructArray>& s, int elements);
bool IsLutTagStruct(const AutoPtr<myStructArray>& s, int elements);
// How a struct test meets a field name that differs from its schema.
enum class SchemaNames { Required, Asked };

bool IsMatTRCStruct(const AutoPtr<myStructArray>& s, int elements, SchemaNames names = SchemaNames::Required);
bool IsGrayTRCStruct(const AutoPtr<myStructArray>& s, int elements);
bool IsAbsoluteColorimetricData(const AutoPtr<myStructArray>& s, int elements);
bool CheckICCProfile(const AutoPtr<myStructArray>& s);
void ReadWhitePoint(const AutoPtr<myStructArray>& s, double white[3]);

// The 13 colour-space names ("RGB" .. "Unknown") and their eColorSpace codes.
const char** GetColorSpaceNames();
const int* GetColorSpaceCodes();
int GetColorSpaceCount();
// "uint8", "uint16", "single", "double" and their IppDataType codes 1, 5, 13, 19.
const char** GetEncodingNames();
const int* GetEncodingCodes();
int GetEncodingCount();
// The eight luttag field names in their order.
const char** GetLutTagFieldNames();
int GetLutTagFieldCount();
// The five cform field names in their order.
const char** GetCFormFieldNames();

// Field k of element 0 of a struct as an argument wrapper (empty for a field never set).
AutoPtr<myA> CFormField(const AutoPtr<myStructArray>& s, int field);
// The name of field k, "" for a struct with fewer fields.
std::string CFormFieldName(const AutoPtr<myStructArray>& s, int field);
// The text of a char array; "Types Mismatch" for every other class.
std::string CFormText(const AutoPtr<myA>& value);
// The eColorSpace code of a colour-space word (CheckStringArgument under "ApplyCForm").
int CFormColorSpaceCode(const std::string& text);

#endif  // KRT_APPLYCFORM_CFORMMEX_H
