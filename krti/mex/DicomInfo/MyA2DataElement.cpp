// MyA2DataElement and the value encodings: see MyA2DataElement.h.
#include "mex/DicomInfo/MyA2DataElement.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gdcmDataSetHelper.h>
#include <gdcmDictEntry.h>
#include <gdcmItem.h>
#include <gdcmSequenceOfItems.h>

#include "Exception.h"
#include "TypesConversion/GetValue.h"

namespace {

// The numeric, logical or char array of a value ("Internal Error: Dynamic cast faild"
// for another kind).
AutoPtr<myArray> DicomValueArray(const AutoPtr<myA>& value) { return AutoPtr<myArray>(value); }

// A char array's characters in column order, up to the first NUL.
std::string DicomValueText(const AutoPtr<myA>& value) {
    AutoPtr<myArray> a = DicomValueArray(value);
    // The class is checked before the data is read as char, since a numeric array read byte by
    // byte would give meaningless text.
    Require(a->GetClassSet() == csChar, "Types Mismatch");
    const char* p = static_cast<const char*>(a->GetPr());
    const int n = a->GetNumberOfElements();
    std::string text;
    // The first NUL ends the text even when more elements follow, so the characters A, B, NUL, C
    // give "AB". An array without data gives an empty text.
    for (int i = 0; i < n && p != nullptr && p[i] != '\0'; ++i) text += p[i];
    return text;
}

// The length passed is the text's own. GDCM's ByteValue extends an odd length by one zero byte, so
// "ABC" is stored as 4 bytes and no padding is done here.
void DicomSetText(gdcm::DataElement& element, const std::string& text) {
    element.SetByteValue(text.data(), static_cast<std::uint32_t>(text.size()));
}

// Each field of the struct's first element adds "^" and its text, and the leading "^" is cut at
// the end: the fields "Doe", "John" and "" give "^Doe^John^" and then "Doe^John^". A value that is
// not a struct is taken as finished text.
std::string DicomPersonNameText(const AutoPtr<myA>& value) {
    if (value->GetClassSet() != csStruct) return DicomValueText(value);
    AutoPtr<myStructArray> s(value);
    std::string text;
    for (int f = 0; f < s->GetNumberOfFields(); ++f) text += "^" + DicomValueText(s->GetField(0, f));
    // A struct without fields leaves the text empty, and substr(1) on an empty string would throw.
    return text.empty() ? text : text.substr(1);
}

// One IS or DS value: the fewest significant digits (6 at least, as the stream writes
// them) that read back as the same double, within the 16 characters a value may hold.
std::string DicomNumberText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    // For 1.23456789 the text grows from "1.23457" to "1.23456789" at 9 digits, where it reads
    // back equal. NaN never equals itself, so the isfinite test keeps it out of the loop.
    for (int digits = 7; digits <= 17 && std::isfinite(v) && std::strtod(text, nullptr) != v; ++digits) {
        char longer[32];
        std::snprintf(longer, sizeof longer, "%.*g", digits, v);
        // The text from the round before is kept when the next one is too long. One third stops at
        // 14 digits, "0.33333333333333" with 16 characters, although it does not read back as the
        // same double.
        if (std::strlen(longer) > 16) break;
        std::memcpy(text, longer, sizeof text);
    }
    return text;
}

std::string DicomNumberListText(const AutoPtr<myA>& value) {
    AutoPtr<myArray> a = DicomValueArray(value);
    // Digits given as characters are not parsed: a number list has to come in a class other than
    // char.
    Require(a->GetClassSet() != csChar, "Types Mismatch");
    std::string text;
    for (int i = 0; i < a->GetNumberOfElements(); ++i) {
        double v = 0;
        GetValue(a, v, i);
        // The separator goes before each value but the first, so 1 and 2.5 give "1\2.5", with no
        // backslash at the end.
        if (i > 0) text += '\\';
        text += DicomNumberText(v);
    }
    return text;
}

void DicomSetWords(const AutoPtr<myA>& value, gdcm::DataElement& element) {
    AutoPtr<myArray> a = DicomValueArray(value);
    // The array's memory is handed over as it stands, two bytes an element, so no other type can
    // be accepted: 3 elements make a value of 6 bytes.
    Require(a->GetMyType() == mtUint16, "Types Mismatch");
    element.SetByteValue(static_cast<const char*>(a->GetPr()), static_cast<std::uint32_t>(a->GetNumberOfElements()) * 2);
}

// A null value and an array of no elements count as the same thing, and the null test has to come
// first.
bool DicomValueIsEmpty(const AutoPtr<myA>& value) { return value.Get() == nullptr || value->GetNumberOfElements() == 0; }

// A sequence of empty items, one per element of a two-field struct array.
void DicomSetSequence(const AutoPtr<myA>& value, gdcm::DataElement& element) {
    AutoPtr<myStructArray> s(value);
    // The field count is settled before the loop below asks for field 1, the second one. The
    // content of the first field is not looked at.
    Require(s->GetNumberOfFields() == 2, "Sequence value must have two fields");
    const int n = s->GetNumberOfElements();
    // All entries are checked before an item is built, so a refusal leaves the element's value as
    // it was.
    for (int i = 0; i < n; ++i)
        Require(DicomValueIsEmpty(s->GetField(i, 1)), "Sequence items cannot hold values");
    gdcm::SmartPointer<gdcm::SequenceOfItems> items = new gdcm::SequenceOfItems;
    // With undefined lengths the items and the sequence are closed by delimiters, so no byte count
    // has to be worked out here.
    items->SetLengthToUndefined();
    for (int i = 0; i < n; ++i) {
        gdcm::Item item;
        item.SetVLToUndefined();
        items->AddItem(item);
    }
    element.SetValue(*items);
    element.SetVLToUndefined();
}

}  // namespace

template <class T>
void MyArray2ElementValue(AutoPtr<myA> value, gdcm::DataElement& element) {
    // An empty value leaves the element as the caller passed it, including any value it already
    // has.
    if (DicomValueIsEmpty(value)) return;
    AutoPtr<myArray> a = DicomValueArray(value);
    Require(a->GetClassSet() != csChar, "Types Mismatch");
    const int n = a->GetNumberOfElements();
    std::vector<T> packed(static_cast<std::size_t>(n));
    // GetValue converts each element to T whatever the array's numeric class, so a double array
    // can fill a US element.
    for (int i = 0; i < n; ++i) GetValue(a, packed[i], i);
    element.SetByteValue(reinterpret_cast<const char*>(packed.data()), static_cast<std::uint32_t>(n * sizeof(T)));
}

// The template's body is in this source only, so other sources can link just the types
// instantiated here. A new T needs a line of its own.
template void MyArray2ElementValue<unsigned short>(AutoPtr<myA>, gdcm::DataElement&);
template void MyArray2ElementValue<unsigned int>(AutoPtr<myA>, gdcm::DataElement&);
template void MyArray2ElementValue<short>(AutoPtr<myA>, gdcm::DataElement&);
template void MyArray2ElementValue<int>(AutoPtr<myA>, gdcm::DataElement&);
template void MyArray2ElementValue<float>(AutoPtr<myA>, gdcm::DataElement&);
template void MyArray2ElementValue<double>(AutoPtr<myA>, gdcm::DataElement&);

// The steps depend on each other: private creator, dictionary entry, VR, then the encoding. With
// topLevel false the element is only filled for the caller and dataSet stays unchanged.
void MyA2DataElement(gdcm::DataElement& element, gdcm::DataSet& dataSet, const gdcm::File& file,
                     const gdcm::Dicts& dicts, const gdcm::Dict& publicDict, const AutoPtr<myA>& value, bool topLevel,
                     bool writePrivate) {
    (void)publicDict;
    const bool empty = DicomValueIsEmpty(value);
    const gdcm::Tag tag = element.GetTag();
    // This return comes before the element is touched, so a skipped private element raises no
    // error, whatever its value.
    if (tag.IsPrivate() && !writePrivate) return;
    // File meta elements belong to the header GDCM writes; in the data set they would
    // make a file no reader can walk.
    Require(!topLevel || tag.GetGroup() != 0x0002, "File meta elements are not written");
    std::string owner;
    const bool privateElement = tag.IsPrivate() && !tag.IsPrivateCreator();
    // The creator is read from dataSet, so the creator element has to be there before the private
    // elements that belong to it. Creator elements themselves are looked up without an owner.
    if (privateElement) owner = dataSet.GetPrivateCreator(tag);
    const gdcm::DictEntry& entry = dicts.GetDictEntry(tag, privateElement ? owner.c_str() : nullptr);
    gdcm::VR vr = element.GetVR();
    if (vr == gdcm::VR::INVALID) {
        vr = entry.GetVR();
    } else if (vr == gdcm::VR::UN && entry.GetVR() != gdcm::VR::INVALID) {
        vr = entry.GetVR();
    }
    // ComputeVR decides from elements already in the data set, such as Pixel Representation for US
    // or SS, so those have to be put in before the elements that depend on them.
    if (vr.IsDual()) vr = gdcm::DataSetHelper::ComputeVR(file, dataSet, tag);
    element.SetVR(vr);
    // Emptiness is acted on only after SetVR, so that an element without a value is still stored
    // with its settled VR.
    if (empty) {
        if (topLevel) dataSet.Replace(element);
        return;
    }
    switch (gdcm::VR::VRType(vr)) {
        case gdcm::VR::AE: case gdcm::VR::AS: case gdcm::VR::CS: case gdcm::VR::DA: case gdcm::VR::DT:
        case gdcm::VR::LO: case gdcm::VR::LT: case gdcm::VR::SH: case gdcm::VR::ST: case gdcm::VR::TM:
        case gdcm::VR::UI: case gdcm::VR::UT:
            DicomSetText(element, DicomValueText(value));
            break;
        case gdcm::VR::PN: DicomSetText(element, DicomPersonNameText(value)); break;
        case gdcm::VR::IS: case gdcm::VR::DS: DicomSetText(element, DicomNumberListText(value)); break;
        case gdcm::VR::US: MyArray2ElementValue<unsigned short>(value, element); break;
        case gdcm::VR::UL: MyArray2ElementValue<unsigned int>(value, element); break;
        case gdcm::VR::SS: MyArray2ElementValue<short>(value, element); break;
        case gdcm::VR::SL: MyArray2ElementValue<int>(value, element); break;
        case gdcm::VR::OF: case gdcm::VR::FL: MyArray2ElementValue<float>(value, element); break;
        case gdcm::VR::FD: MyArray2ElementValue<double>(value, element); break;
        case gdcm::VR::OB: case gdcm::VR::OW: case gdcm::VR::OB_OW: case gdcm::VR::UN: case gdcm::VR::US_SS_OW:
            DicomSetWords(value, element);
            break;
        case gdcm::VR::SQ:
            DicomSetSequence(value, element);
            // A sequence is stored here because it has no byte value, and the test at the end of
            // the function would pass it over.
            if (topLevel) dataSet.Replace(element);
            return;
        // This raises at any level, while the default case below raises only at the top level and
        // otherwise returns the element with its VR set and no value encoded.
        case gdcm::VR::AT: Require(false, "AT values are not written"); break;
        default:
            if (topLevel) Require(false, "tag has invalid value representation");
            return;
    }
    // Replace overwrites an element already stored under the same tag, where Insert would keep the
    // earlier one.
    if (topLevel && element.GetByteValue() != nullptr) dataSet.Replace(element);
}
