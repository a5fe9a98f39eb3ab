// DataElement2MyStruct: see DataElement2MyStruct.h.
#include "mex/DicomInfo/DataElement2MyStruct.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gdcmByteValue.h>
#include <gdcmDataSetHelper.h>
#include <gdcmDictEntry.h>
#include <gdcmFile.h>
#include <gdcmFileMetaInformation.h>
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

const std::uint32_t kDicomInfoUndefinedLength = 0xFFFFFFFFu;

std::uint16_t DicomInfoU16(const unsigned char* b) { return std::uint16_t(b[0] | (b[1] << 8)); }
std::uint32_t DicomInfoU32(const unsigned char* b) {
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

// Whether a value held as bytes is a run of items in implicit VR little endian that
// GDCM's sequence parser reads without tripping its assertions: item tags and
// delimiters where they belong, every length even and inside its container, items of
// defined length filled exactly by their elements, nested values of undefined length
// closed by their delimiters, at most 64 levels. GDCM 3.0.21 ends the process on an odd
// length inside an item.
class DicomInfoItemScan {
public:
    DicomInfoItemScan(const unsigned char* bytes, std::size_t size) : b(bytes), n(size) {}
    bool Sequence() {
        std::size_t pos = 0;
        return Items(pos, n, false, 0) && pos == n;
    }

private:
    static const int kMaxDepth = 64;

    // Items up to end, or up to the sequence delimiter when undefined.
    bool Items(std::size_t& pos, std::size_t end, bool undefined, int depth) {
        if (depth > kMaxDepth) return false;
        for (;;) {
            if (!undefined && pos == end) return true;
            if (end - pos < 8) return false;
            const std::uint16_t group = DicomInfoU16(b + pos), element = DicomInfoU16(b + pos + 2);
            const std::uint32_t length = DicomInfoU32(b + pos + 4);
            pos += 8;
            if (group != 0xFFFE) return false;
            if (element == 0xE0DD) return undefined;
            if (element != 0xE000) return false;
            if (length == kDicomInfoUndefinedLength) {
                if (!Elements(pos, end, true, depth + 1)) return false;
            } else {
                if (length % 2 != 0 || length > end - pos) return false;
                const std::size_t itemEnd = pos + length;
                if (!Elements(pos, itemEnd, false, depth + 1) || pos != itemEnd) return false;
            }
        }
    }

    // The elements of one item, up to end, or up to the item delimiter when undefined.
    bool Elements(std::size_t& pos, std::size_t end, bool undefined, int depth) {
        for (;;) {
            if (!undefined && pos == end) return true;
            if (end - pos < 8) return false;
            const std::uint16_t group = DicomInfoU16(b + pos), element = DicomInfoU16(b + pos + 2);
            const std::uint32_t length = DicomInfoU32(b + pos + 4);
            pos += 8;
            if (group == 0xFFFE) return undefined && element == 0xE00D;
            if (length == kDicomInfoUndefinedLength) {
                if (group == 0x7FE0 && element == 0x0010) return false;
                if (!Items(pos, end, true, depth + 1)) return false;
                continue;
            }
            if (length % 2 != 0 || length > end - pos) return false;
            pos += length;
        }
    }

    const unsigned char* b;
    std::size_t n;
};

// The items of a sequence element. GDCM holds an explicit SQ, and an implicit or "UN"
// one of undefined length, as items; an implicit one of defined length, or a "UN" one of
// defined length that the dictionary calls SQ, stays bytes (implicit VR little endian),
// which GetValueAsSQ parses. Null when there are no items to read.
gdcm::SmartPointer<gdcm::SequenceOfItems> DicomInfoItems(const gdcm::DataElement& element, const gdcm::File& file) {
    const gdcm::ByteValue* bytes = element.GetByteValue();
    if (bytes == nullptr) {
        if (element.IsEmpty()) return nullptr;
        return const_cast<gdcm::SequenceOfItems*>(dynamic_cast<const gdcm::SequenceOfItems*>(&element.GetValue()));
    }
    const gdcm::VR own = element.GetVR();
    const bool bigEndian =
        file.GetHeader().GetDataSetTransferSyntax().GetSwapCode() == gdcm::SwapCode::BigEndian;
    if (!(own == gdcm::VR::UN || (own == gdcm::VR::INVALID && !bigEndian))) return nullptr;
    DicomInfoItemScan scan(reinterpret_cast<const unsigned char*>(bytes->GetPointer()), bytes->GetLength());
    if (!scan.Sequence()) return nullptr;
    try {
        return element.GetValueAsSQ();
    } catch (...) {
        // GDCM's own failures to parse (its exceptions are of several kinds): no items.
        return nullptr;
    }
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
            const gdcm::SmartPointer<gdcm::SequenceOfItems> items = DicomInfoItems(element, file);
            if (items.GetPointer() == nullptr) return AutoPtr<myA>();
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

// Whether GDCM can choose between the VRs of a dual-VR element: ComputeVR reads Bits
// Allocated and Pixel Representation (of the item, then of the top-level set), and an
// overlay's Overlay Bits Allocated, through typed attributes that fail an assertion on a VR
// other than US and read a second byte that a one-byte value lacks.
bool DicomInfoCanComputeVR(const gdcm::DataSet& dataSet, const gdcm::DataSet& top, const gdcm::Tag& tag) {
    std::vector<gdcm::Tag> read = {gdcm::Tag(0x0028, 0x0100), gdcm::Tag(0x0028, 0x0103)};
    if (tag.GetGroup() >= 0x6000 && tag.GetGroup() <= 0x60FF) read.emplace_back(tag.GetGroup(), 0x0100);
    for (const gdcm::DataSet* ds : {&dataSet, &top})
        for (const gdcm::Tag& t : read) {
            if (!ds->FindDataElement(t)) continue;
            const gdcm::DataElement& de = ds->GetDataElement(t);
            if (de.IsEmpty()) continue;
            if (!gdcm::VR(gdcm::VR::US).Compatible(de.GetVR()) && de.GetVR() != gdcm::VR::INVALID) return false;
            const gdcm::ByteValue* bv = de.GetByteValue();
            if (bv == nullptr || bv->GetLength() < 2) return false;
        }
    return true;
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
    if (vr.IsDual()) {
        // Where GDCM cannot tell, the first of the VRs: US for US or SS, OW for OB or OW.
        const gdcm::VR::VRType dual = gdcm::VR::VRType(vr);
        if (DicomInfoCanComputeVR(dataSet, file.GetDataSet(), tag))
            vr = gdcm::DataSetHelper::ComputeVR(file, dataSet, tag);
        else
            vr = (dual & gdcm::VR::US) ? gdcm::VR::US : (dual & gdcm::VR::OW) ? gdcm::VR::OW : gdcm::VR::UN;
    }
    const AutoPtr<myA> value =
        DicomInfoValue(element, gdcm::VR::VRType(vr), name, file, meta, dataSet, dicts, publicDict);
    if (value.Get() != nullptr) result->SetField(slot, 1, value);
}
