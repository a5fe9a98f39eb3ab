// DataElement2MyStruct: see DataElement2MyStruct.h.
#include "mex/DicomInfo/DataElement2MyStruct.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gdcmByteValue.h>
#include <gdcmDataSetHelper.h>
#include <gdcmDictEntry.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmSequenceOfItems.h>

#include "mex/DicomInfo/DataElement2MyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

std::string DicomInfoTrim(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const std::size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

std::vector<std::string> DicomInfoSplit(const std::string& s, char separator) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool DicomInfoIsTextVR(gdcm::VR::VRType vr) {
    switch (vr) {
        case gdcm::VR::AE: case gdcm::VR::AS: case gdcm::VR::CS: case gdcm::VR::DA: case gdcm::VR::DS:
        case gdcm::VR::DT: case gdcm::VR::IS: case gdcm::VR::LO: case gdcm::VR::LT: case gdcm::VR::PN:
        case gdcm::VR::SH: case gdcm::VR::ST: case gdcm::VR::TM: case gdcm::VR::UI: case gdcm::VR::UT:
            return true;
        default:
            return false;
    }
}

AutoPtr<myA> DicomInfoPersonName(const std::string& text) {
    static const char* fields[5] = {"FamilyName", "GivenName", "MiddleName", "NamePrefix", "NameSuffix"};
    const std::vector<std::string> parts = DicomInfoSplit(text, '^');
    const int k = parts.size() < 5 ? static_cast<int>(parts.size()) : 5;
    unsigned int one = 1;
    AutoPtr<myStructArray> name = CreateMyStructArray(1, &one, k, fields);
    for (int i = 0; i < k; ++i) name->SetField(0, i, AutoPtr<myA>(CreateMyString(parts[i].c_str())));
    return AutoPtr<myA>(name);
}

AutoPtr<myA> DicomInfoNumbers(const std::string& text) {
    const std::vector<std::string> parts = DicomInfoSplit(text, '\\');
    AutoPtr<myArray> column = CreateMyVector(static_cast<int>(parts.size()), MyType(mtDouble), false);
    double* v = static_cast<double*>(column->GetPr());
    for (std::size_t i = 0; i < parts.size(); ++i) v[i] = parts[i].empty() ? 0.0 : std::atof(parts[i].c_str());
    return AutoPtr<myA>(column);
}

// The element's sequence of items, null when its value is none or of another kind.
const gdcm::SequenceOfItems* DicomInfoItems(const gdcm::DataElement& element) {
    if (element.GetByteValue() == nullptr && element.IsEmpty()) return nullptr;
    return dynamic_cast<const gdcm::SequenceOfItems*>(&element.GetValue());
}

AutoPtr<myA> DicomInfoText(const std::string& text) { return AutoPtr<myA>(CreateMyString(DicomInfoTrim(text).c_str())); }

// The value of one element by its resolved VR; an empty holder stores nothing.
AutoPtr<myA> DicomInfoValue(const gdcm::DataElement& element, gdcm::VR::VRType vr, const std::string& name,
                            const gdcm::File& file, const gdcm::DataSet& meta, const gdcm::DataSet& dataSet,
                            const gdcm::Dicts& dicts, const gdcm::Dict& publicDict) {
    const gdcm::ByteValue* bytes = element.GetByteValue();
    if (DicomInfoIsTextVR(vr)) {
        if (bytes == nullptr) return AutoPtr<myA>();
        std::ostringstream os;
        bytes->PrintASCII(os, bytes->GetLength());
        const std::string text = DicomInfoTrim(os.str());
        if (vr == gdcm::VR::PN) return DicomInfoPersonName(text);
        if (vr == gdcm::VR::DS || vr == gdcm::VR::IS) return DicomInfoNumbers(text);
        return DicomInfoText(text);
    }
    AutoPtr<myArray> packed;
    switch (vr) {
        case gdcm::VR::US: DataElement2MyArray<gdcm::VR::US>(element, packed); break;
        case gdcm::VR::UL: DataElement2MyArray<gdcm::VR::UL>(element, packed); break;
        case gdcm::VR::SS: DataElement2MyArray<gdcm::VR::SS>(element, packed); break;
        case gdcm::VR::SL: DataElement2MyArray<gdcm::VR::SL>(element, packed); break;
        case gdcm::VR::FL: DataElement2MyArray<gdcm::VR::FL>(element, packed); break;
        case gdcm::VR::OF: DataElement2MyArray<gdcm::VR::OF>(element, packed); break;
        case gdcm::VR::FD: DataElement2MyArray<gdcm::VR::FD>(element, packed); break;
        case gdcm::VR::AT: DataElement2MyArray<gdcm::VR::AT>(element, packed); break;
        case gdcm::VR::OB: case gdcm::VR::OW: case gdcm::VR::OB_OW: case gdcm::VR::UN: case gdcm::VR::US_SS_OW: {
            if (bytes == nullptr)
                return DicomInfoText(element.GetSequenceOfFragments() == nullptr ? "(no value)" : "");
            const int n = static_cast<int>(bytes->GetLength() / 2);
            AutoPtr<myArray> words = CreateMyVector(n, MyType(mtUint16), false);
            if (n > 0) std::memcpy(words->GetPr(), bytes->GetPointer(), std::size_t(n) * 2);
            return AutoPtr<myA>(words);
        }
        case gdcm::VR::SQ: {
            const gdcm::SequenceOfItems* items = DicomInfoItems(element);
            if (items == nullptr) return AutoPtr<myA>();
            unsigned int n = static_cast<unsigned int>(items->GetNumberOfItems());
            AutoPtr<myStructArray> entries = CreateMyStructArray(1, &n, 2, GetMetadataFieldNames());
            int names = 0, values = 0;
            for (unsigned int i = 1; i <= n; ++i) {
                const gdcm::Item item = items->GetItem(i);
                DataElement2MyStruct(item, file, meta, dataSet, dicts, publicDict, entries, names, values);
            }
            return AutoPtr<myA>(entries);
        }
        case gdcm::VR::INVALID: {
            if (bytes == nullptr) return DicomInfoText("(no value)");
            std::ostringstream os;
            if (bytes->IsPrintable(bytes->GetLength())) {
                bytes->PrintASCII(os, bytes->GetLength());
                return DicomInfoText("[" + os.str() + "]");
            }
            bytes->PrintHex(os, 8);
            return DicomInfoText(os.str());
        }
        default:
            WarnMsgTxt(("'" + name + "' tag has inconsistent value format. Value is ignored").c_str());
            return DicomInfoText("");
    }
    if (packed.Get() == nullptr) return DicomInfoText("");
    return AutoPtr<myA>(packed);
}

}  // namespace

void DataElement2MyStruct(const gdcm::DataElement& element, const gdcm::File& file, const gdcm::DataSet& meta,
                          const gdcm::DataSet& dataSet, const gdcm::Dicts& dicts, const gdcm::Dict& publicDict,
                          AutoPtr<myStructArray>& result, int& nameIndex, int& valueIndex) {
    const gdcm::Tag& tag = element.GetTag();
    std::string owner;
    const bool privateElement = tag.IsPrivate() && !tag.IsPrivateCreator();
    if (privateElement) owner = dataSet.GetPrivateCreator(tag);
    const gdcm::DictEntry& entry = dicts.GetDictEntry(tag, privateElement ? owner.c_str() : nullptr);
    const std::string name = entry.GetName() != nullptr ? entry.GetName() : "";
    result->SetField(nameIndex, 0, AutoPtr<myA>(CreateMyString(name.c_str())));
    ++nameIndex;
    const int slot = valueIndex++;
    gdcm::VR vr = element.GetVR();
    if (vr == gdcm::VR::INVALID) {
        vr = entry.GetVR();
    } else if (vr == gdcm::VR::UN && entry.GetVR() != gdcm::VR::INVALID) {
        vr = entry.GetVR();
    }
    if (vr.IsDual()) vr = gdcm::DataSetHelper::ComputeVR(file, dataSet, tag);
    const AutoPtr<myA> value =
        DicomInfoValue(element, gdcm::VR::VRType(vr), name, file, meta, dataSet, dicts, publicDict);
    if (value.Get() != nullptr) result->SetField(slot, 1, value);
}
