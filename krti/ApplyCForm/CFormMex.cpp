// Struct schemas and name tables of the colour forms (see CFormMex.h).
#include "ApplyCForm/CFormMex.h"

#include <cstring>
#include <sstream>

#include "CheckInput/CheckInput.h"
#include "Exception.h"
#include "TypesConversion/GetValue.h"

namespace {

// Checks cform structs and their nested data against fixed field lists, and turns their text and
// numbers into codes and values. The struct tests first compare element and field counts, then
// names in order; on a wrong name some answer false and others fail with a message. Callers go on
// to read fields by position, so these tests must come first. The name and code tables are shared
// with callers through the accessors at the end.
const char* kCFormSpaceNames[] = {"RGB", "Lab", "uvL", "Luv", "XYZ", "xyY", "xyL",
                                  "Lch", "HSV", "CMYK", "UpVpL", "Gray", "Unknown"};
// Parallel to kCFormSpaceNames. "uvL" and "Luv" share code 2, so the later codes run one behind
// their index: "XYZ" is entry 4 with code 3.
const int kCFormSpaceCodes[] = {0, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const char* kCFormEncodingNames[] = {"uint8", "uint16", "single", "double"};
const int kCFormEncodingCodes[] = {ipp8u, ipp16u, ipp32f, ipp64f};
const char* kCFormLutTagFields[] = {"MFT",        "PreShaper",   "PreMatrix", "PostShaper",
                                   "PostMatrix", "InputTables", "CLUT",      "OutputTables"};
const char* kCFormFields[] = {"c_func", "ColorSpace_in", "ColorSpace_out", "encoding", "cdata"};
const char* kCFormMatTRCFields[] = {"RedColorant", "GreenColorant", "BlueColorant", "RedTRC", "GreenTRC", "BlueTRC"};
// Same order as kCFormMatTRCFields, since one index picks both the field and the name used in its
// messages.
const char* kCFormMatTRCArgNames[] = {"MatTRC.RedColorant", "MatTRC.GreenColorant", "MatTRC.BlueColorant",
                                      "MatTRC.RedTRC",      "MatTRC.GreenTRC",      "MatTRC.BlueTRC"};
const char* kCFormAbsoluteFields[] = {"colorspace", "source_whitepoint", "dest_whitepoint"};
const char* kCFormAbsoluteArgNames[] = {"CData.colorspace", "CData.source_whitepoint", "CData.dest_whitepoint"};

// True when the names of fields 0 .. count-1 equal the list exactly.
bool CFormNamesEqual(const AutoPtr<myStructArray>& s, const char** names, int count) {
    // A struct with too few fields is simply unequal, because CFormFieldName returns an empty
    // string past the end.
    for (int k = 0; k < count; ++k)
        if (CFormFieldName(s, k) != names[k]) return false;
    return true;
}

// The field-name message for the first field whose name differs.
void CFormRequireNames(const AutoPtr<myStructArray>& s, const char** names, int count) {
    // Stops at the first difference and counts from one in the message, so a wrong name at index 3
    // is reported as field #4.
    for (int k = 0; k < count; ++k) {
        const std::string found = CFormFieldName(s, k);
        if (found != names[k]) {
            std::ostringstream text;
            text << "Expecting field #" << (k + 1) << " to be : " << names[k] << " while getting: " << found
                 << std::endl;
            Fail(text.str().c_str());
        }
    }
}

// The element count must match exactly in both modes; atLeast relaxes only the field count.
bool CFormCountsMatch(const AutoPtr<myStructArray>& s, int elements, int fields, bool atLeast) {
    if (s->GetNumberOfElements() != elements) return false;
    const int n = s->GetNumberOfFields();
    return atLeast ? n >= fields : n == fields;
}

}  // namespace

// Reads element 0 whatever the number of elements, so the checks built on it look at the first
// element's values only.
AutoPtr<myA> CFormField(const AutoPtr<myStructArray>& s, int field) {
    AutoPtr<myStructArray> t(s);
    return t->GetField(0, field);
}

// An index out of range or a missing name gives an empty string, so callers can compare names
// without checking the field count first.
std::string CFormFieldName(const AutoPtr<myStructArray>& s, int field) {
    if (field < 0 || field >= s->GetNumberOfFields()) return "";
    const char* name = s->GetFieldName(field);
    return name != nullptr ? name : "";
}

std::string CFormText(const AutoPtr<myA>& value) {
    Require(value->GetClassSet() == csChar, "Types Mismatch");
    CVector2<char> text;
    GetString(AutoPtr<myArray>(value), text);
    return std::string(text.GetData());
}

// The code is cast to eColorSpace by ParseCForm, so the table values must stay equal to that
// enumeration.
int CFormColorSpaceCode(const std::string& text) {
    return CheckStringArgument(text.c_str(), kCFormSpaceNames, kCFormSpaceCodes, 13, "ApplyCForm", "", -1);
}

bool IsCFormStruct(const AutoPtr<myStructArray>& s, int elements) {
    return CFormCountsMatch(s, elements, 5, false) && CFormNamesEqual(s, kCFormFields, 5);
}

bool IsLutTagStruct(const AutoPtr<myStructArray>& s, int elements) {
    return CFormCountsMatch(s, elements, 8, false) && CFormNamesEqual(s, kCFormLutTagFields, 8);
}

// With SchemaNames::Asked a wrong name answers false; in the other mode it fails with a message.
// Once the names fit, a bad value fails in both modes. Fields 0 to 2 must be non-empty
// floating-point vectors and fields 3 to 5 uint16 vectors.
bool IsMatTRCStruct(const AutoPtr<myStructArray>& s, int elements, SchemaNames names) {
    if (!CFormCountsMatch(s, elements, 6, false)) return false;
    if (names == SchemaNames::Asked && !CFormNamesEqual(s, kCFormMatTRCFields, 6)) return false;
    CFormRequireNames(s, kCFormMatTRCFields, 6);
    for (int k = 0; k < 6; ++k) {
        AutoPtr<myA> value = CFormField(s, k);
        if (k < 3)
            CheckArgument(value, csSingle | csDouble, atNonEmpty | atVector | atFinite, kCFormMatTRCArgNames[k], -1,
                          nullptr);
        else
            CheckArgument(value, csUint16, atVector | atFinite, kCFormMatTRCArgNames[k], -1, nullptr);
    }
    return true;
}

// Accepts extra fields after the first two, unlike the other struct tests here.
bool IsGrayTRCStruct(const AutoPtr<myStructArray>& s, int elements) {
    if (!CFormCountsMatch(s, elements, 2, true)) return false;
    const char* names[] = {"FunctionType", "Params"};
    CFormRequireNames(s, names, 2);
    return true;
}

bool IsAbsoluteColorimetricData(const AutoPtr<myStructArray>& s, int elements) {
    if (!CFormCountsMatch(s, elements, 3, false)) return false;
    CFormRequireNames(s, kCFormAbsoluteFields, 3);
    for (int k = 0; k < 3; ++k) {
        AutoPtr<myA> value = CFormField(s, k);
        CheckArgument(value, k == 0 ? csChar : csNumericArray, atVector, kCFormAbsoluteArgNames[k], -1, nullptr);
    }
    return true;
}

// Returns true or fails, never false. The pointer is tested first because the element count is
// read through it.
bool CheckICCProfile(const AutoPtr<myStructArray>& s) {
    Require(s.Get() != nullptr && s->GetNumberOfElements() > 0, "Invalid ICC profile");
    Require(CFormFieldName(s, 0) == "Header", "Invalid ICC profile: expecting 'Header' field");
    AutoPtr<myA> header = CFormField(s, 0);
    CheckArgument(header, csStruct, atNonEmpty, "ICC.Header", -1, nullptr);
    return true;
}

void ReadWhitePoint(const AutoPtr<myStructArray>& s, double white[3]) {
    const std::string name = CFormFieldName(s, 0);
    Require(name.size() == 10 && strcasecmp(name.c_str(), "WhitePoint") == 0, "cdata: Expecting WhitePoint field");
    AutoPtr<myA> value = CFormField(s, 0);
    CheckArgument(value, csNumericArray, atVector | atReal | atPositive, "cdata.WhitePoint", -1, nullptr);
    AutoPtr<myArray> array(value);
    // Values are gathered in a local array first, so a failure partway leaves the caller's white,
    // D65 in ParseCForm, unchanged.
    double w[3];
    for (int i = 0; i < 3; ++i) GetValue(array, w[i], i);
    for (int i = 0; i < 3; ++i) white[i] = w[i];
}

const char** GetColorSpaceNames() { return kCFormSpaceNames; }
const int* GetColorSpaceCodes() { return kCFormSpaceCodes; }
// Must equal the length of both colour-space tables; CFormColorSpaceCode repeats the number as a
// literal.
int GetColorSpaceCount() { return 13; }
const char** GetEncodingNames() { return kCFormEncodingNames; }
const int* GetEncodingCodes() { return kCFormEncodingCodes; }
// ParseCForm passes this count as a literal 4, so a new encoding has to be added there as well.
int GetEncodingCount() { return 4; }
const char** GetLutTagFieldNames() { return kCFormLutTagFields; }
int GetLutTagFieldCount() { return 8; }
const char** GetCFormFieldNames() { return kCFormFields; }
