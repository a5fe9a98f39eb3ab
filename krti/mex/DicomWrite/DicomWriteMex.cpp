// list = DicomWriteMex(image, [map,] filePath, [metadata,] options...): writes an image
// to a DICOM file through GDCM. image is rows x columns [x samples [x frames]] of class
// uint8, int8, uint16, int16, uint32 or int32 with 1, 3 or 4 samples (MONOCHROME2, RGB, ARGB;
// PALETTE COLOR with a map of N x 3 values in [0, 1], 8- and 16-bit images only), pixel
// data uncompressed, planar. metadata is a struct array with the fields "Name" and
// "Value" (in this order); entries GDCM's dictionary does not name, or whose value cannot
// be encoded, are listed in the optional output (fields "name" and "reason") and not
// written. A sequence's value is a struct array of two fields, one element per item, and
// is written as that many empty items: an item whose second field holds a value (as the
// items DicomInfoMex gives, "(no value)") lists the sequence with "Sequence items cannot
// hold values". Options: "CompressionMode" (only "None" is honoured; others warn),
// "CreateMode", "Dictionary" (ignored), "TransferSyntax" (a UID; compressed syntaxes are
// refused), "Endian" and "VR" (when TransferSyntax does not decide; Implicit VR Little
// Endian by default, big endian needs explicit VR), "WritePrivate", "ObjectType" and
// "SOPClassUID" (the storage class, written as the file's SOP class).
//
// A value given is a value written: GDCM's image writer derives spacing, position,
// orientation, rescale, dose scaling, frame offsets and the storage class from the image
// object, so the image gets the given geometry and rescale first, and after the writer
// has derived its elements every given element it changed or dropped is put back as
// given. Only the elements that describe the pixel data (rows, columns, samples, bits,
// photometric interpretation, planar configuration, frames, palette, pixel data) come
// from the image; a given one that differs is listed with "Derived from the image".
// The file goes where the path leads (WrittenFile: through links, into a device or FIFO,
// over a file keeping its mode, owner and hard links) only once GDCM has written it all;
// on failure the target is untouched and no temporary is left.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <gdcmDirectionCosines.h>
#include <gdcmGlobal.h>
#include <gdcmImage.h>
#include <gdcmImageWriter.h>
#include <gdcmLookupTable.h>
#include <gdcmMediaStorage.h>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/QuietGdcmTraces.h"
#include "Common/WrittenFile.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/DicomInfo/MyA2DataElement.h"
#include "mex/DicomWrite/WriteDicomFrames.h"

namespace {

gdcm::Global gDicomWriteGlobal;

const char* kDicomWriteCompressionNames[4] = {"None", "JPEG lossless", "JPEG lossy", "RLE"};
const int kDicomWriteCompressionCodes[4] = {0, 1, 2, 3};
const char* kDicomWriteCreateNames[2] = {"Create", "Copy"};
const int kDicomWriteCreateCodes[2] = {1, 0};
const char* kDicomWriteEndianNames[4] = {"Big", "ieee-be", "Little", "ieee-le"};
const int kDicomWriteEndianCodes[4] = {0, 0, 1, 1};
const char* kDicomWriteVRNames[2] = {"Explicit", "Implicit"};
const int kDicomWriteVRCodes[2] = {0, 1};
const char* kDicomWriteObjectNames[3] = {"ct image storage", "mr image storage", "secondary capture image storage"};
const int kDicomWriteObjectCodes[3] = {0, 1, 2};
const char* kDicomWriteObjectUIDs[3] = {"1.2.840.10008.5.1.4.1.1.2", "1.2.840.10008.5.1.4.1.1.4", "1.2.840.10008.5.1.4.1.1.7"};

enum DicomWriteArg { dwImage, dwMap, dwFilePath, dwMetaData };

// The argument table of the call form: its named arguments, then rows without a name.
void CheckDicomWriteArgs(MexArgs& args, const std::vector<DicomWriteArg>& form) {
    ArgumentTable table(args.GetSize());
    for (int i = 0; i < args.GetSize(); ++i) table.names[i] = nullptr;
    for (std::size_t i = 0; i < form.size() && int(i) < args.GetSize(); ++i) {
        switch (form[i]) {
            case dwImage:
            case dwMap:
                table.names[i] = form[i] == dwImage ? "Image" : "Map";
                table.classes[i] = SupportedTypes();
                table.attributes[i] = atNonEmpty | atReal | atImage;
                break;
            case dwFilePath:
                table.names[i] = "FilePath";
                table.classes[i] = csChar;
                table.attributes[i] = atNonEmpty | atVector | atReal | atImage;
                break;
            case dwMetaData:
                table.names[i] = "MetaData";
                table.classes[i] = csStruct;
                table.attributes[i] = 0;
                break;
        }
    }
    CheckArguments(args, table, 0);
}

// The options, read in their order; each pair leaves the list.
struct DicomWriteOptions {
    gdcm::TransferSyntax::TSType syntax = gdcm::TransferSyntax::TS_END;
    int endian = 1, vr = 1;
    bool writePrivate = false;
    int objectType = -1;
    std::string sopClass;
};

DicomWriteOptions ReadDicomWriteOptions(MexArgs& args) {
    DicomWriteOptions o;
    StrVal compression{kDicomWriteCompressionNames, kDicomWriteCompressionCodes, 4};
    if (ParseArguments("CompressionMode", args, 0, "DicomWrite", &compression) != 0)
        WarnMsgTxt("Comression mode is not supported. The image data will be written uncompressed");
    StrVal create{kDicomWriteCreateNames, kDicomWriteCreateCodes, 2};
    ParseArguments("CreateMode", args, 1, "DicomWrite", &create);
    ParsePropertyValues("Dictionary", args, AutoPtr<myA>(), csChar, atVector);
    AutoPtr<myA> syntax = ParsePropertyValues("TransferSyntax", args, AutoPtr<myA>(), csChar, atNonEmpty);
    if (syntax.Get() != nullptr && !syntax->IsEmpty())
        o.syntax = gdcm::TransferSyntax::GetTSType(GetStdString(AutoPtr<myArray>(syntax)).c_str());
    StrVal endian{kDicomWriteEndianNames, kDicomWriteEndianCodes, 4};
    o.endian = ParseArguments("Endian", args, 1, "DicomWrite", &endian);
    StrVal vr{kDicomWriteVRNames, kDicomWriteVRCodes, 2};
    o.vr = ParseArguments("VR", args, 1, "DicomWrite", &vr);
    AutoPtr<myA> writePrivate =
        ParsePropertyValues("WritePrivate", args, AutoPtr<myA>(), csNumericArray | csLogical, atNonEmpty | atScalar);
    if (writePrivate.Get() != nullptr && !writePrivate->IsEmpty()) {
        double v = 0;
        GetValue(AutoPtr<myArray>(writePrivate), v, 0);
        o.writePrivate = v != 0 && !std::isnan(v);
    }
    StrVal object{kDicomWriteObjectNames, kDicomWriteObjectCodes, 3};
    o.objectType = ParseArguments("ObjectType", args, -1, "DicomWrite", &object);
    AutoPtr<myA> sop = ParsePropertyValues("SOPClassUID", args, AutoPtr<myA>(), csChar, atVector);
    if (sop.Get() != nullptr && !sop->IsEmpty()) o.sopClass = GetStdString(AutoPtr<myArray>(sop));
    return o;
}

// Colour-map level of a value: 256 v rounded down, within 0..255; NaN gives 0.
unsigned char DicomWriteLevel(double v) {
    if (!(v > 0)) return 0;
    const double level = std::floor(256.0 * v);
    return level >= 255 ? 255 : static_cast<unsigned char>(level);
}

// The image object: geometry, pixel format, planar configuration, transfer syntax,
// photometric interpretation, pixel data and palette.
gdcm::SmartPointer<gdcm::Image> AssembleDicomImage(const AutoPtr<myArray>& image, const std::vector<double>& map,
                                                   int mapRows, gdcm::TransferSyntax::TSType syntax) {
    CVector2<int> dims;
    GetMyDims(image, dims);
    Require(dims.GetSize() <= 4, "Dimension cannot exceed 4");
    const int samples = dims.GetSize() > 2 ? dims[2] : 1;
    Require(samples == 1 || samples == 3 || samples == 4, "Samples per pixel must be 1, 3 or 4");
    const bool palette = mapRows > 0;
    Require(!palette || samples == 1, "ColorMap can be defined only on a single channel image");
    const IppDataType type = image->GetIppDataType();
    const gdcm::PixelFormat::ScalarType scalar = GetGdcmScalarType(type);
    Require(!palette || type == ipp8u || type == ipp8s || type == ipp16u || type == ipp16s,
                     "ColorMap can be defined only on 8 or 16 bits images");

    gdcm::SmartPointer<gdcm::Image> result = new gdcm::Image;
    const int count = dims.GetSize() == 4 ? 3 : 2;
    result->SetNumberOfDimensions(count);
    result->SetDimension(0, dims[1]);
    result->SetDimension(1, dims[0]);
    if (count == 3) result->SetDimension(2, dims[3]);
    gdcm::PixelFormat format;
    format.SetScalarType(scalar);
    format.SetSamplesPerPixel(static_cast<unsigned short>(samples));
    result->SetPixelFormat(format);
    result->SetPlanarConfiguration(1);
    result->SetTransferSyntax(syntax);
    gdcm::PhotometricInterpretation::PIType pi = gdcm::PhotometricInterpretation::MONOCHROME2;
    if (palette) pi = gdcm::PhotometricInterpretation::PALETTE_COLOR;
    if (samples == 3) pi = gdcm::PhotometricInterpretation::RGB;
    if (samples == 4) pi = gdcm::PhotometricInterpretation::ARGB;
    result->SetPhotometricInterpretation(pi);

    gdcm::DataElement pixels(gdcm::Tag(0x7FE0, 0x0010), 0, gdcm::VR::INVALID);
    switch (type) {
        case ipp8u: WriteDicomFrames<unsigned char>(image, pixels); break;
        case ipp8s: WriteDicomFrames<signed char>(image, pixels); break;
        case ipp16u: WriteDicomFrames<unsigned short>(image, pixels); break;
        case ipp16s: WriteDicomFrames<short>(image, pixels); break;
        case ipp32u: WriteDicomFrames<unsigned int>(image, pixels); break;
        default: WriteDicomFrames<int>(image, pixels); break;
    }
    if (palette) {
        // At most 256 entries of 16 bits, the level in the high byte; GDCM takes the
        // table's byte count.
        const int n = mapRows < 256 ? mapRows : 256;
        gdcm::SmartPointer<gdcm::LookupTable> lut = new gdcm::LookupTable;
        lut->Allocate(8);
        for (int c = 0; c < 3; ++c) {
            std::vector<unsigned char> table(2 * std::size_t(n), 0);
            for (int j = 0; j < n; ++j) table[2 * j + 1] = DicomWriteLevel(map[j + std::size_t(c) * mapRows]);
            const gdcm::LookupTable::LookupTableType t = gdcm::LookupTable::LookupTableType(c);
            lut->InitializeLUT(t, static_cast<unsigned short>(n), 0, 16);
            lut->SetLUT(t, table.data(), static_cast<unsigned int>(table.size()));
        }
        result->SetLUT(*lut);
    }
    result->SetDataElement(pixels);
    return result;
}

// The transfer syntax: the option's when GDCM knows it, else Endian and VR decide.
gdcm::TransferSyntax::TSType DicomWriteSyntax(const DicomWriteOptions& o) {
    if (o.syntax != gdcm::TransferSyntax::TS_END) {
        Require(!gdcm::TransferSyntax(o.syntax).IsEncapsulated(),
                         "Compressed transfer syntaxes are not supported");
        return o.syntax;
    }
    if (o.endian == 1) return o.vr == 0 ? gdcm::TransferSyntax::ExplicitVRLittleEndian
                                        : gdcm::TransferSyntax::ImplicitVRLittleEndian;
    Require(o.vr == 0, "Big endian requires explicit VR");
    return gdcm::TransferSyntax::ExplicitVRBigEndian;
}

void DicomWriteUID(gdcm::FileMetaInformation& header, const std::string& uid) {
    gdcm::DataElement de(gdcm::Tag(0x0002, 0x0002), 0, gdcm::VR::INVALID);
    std::string padded = uid;
    if (padded.size() % 2) padded += '\0';
    de.SetByteValue(padded.data(), static_cast<std::uint32_t>(padded.size()));
    header.Replace(de);
}

const char* const kDicomRTDoseStorage = "1.2.840.10008.5.1.4.1.1.481.2";

// A storage class GDCM knows as an image's (its image writer stops the process on
// any other).
bool DicomImageStorage(const std::string& uid) {
    const gdcm::MediaStorage::MSType ms = gdcm::MediaStorage::GetMSType(uid.c_str());
    return ms != gdcm::MediaStorage::MS_END && gdcm::MediaStorage::IsImage(ms);
}

// The storage class the options choose (ObjectType first), empty when neither does.
std::string DicomStorageClass(const DicomWriteOptions& options) {
    if (options.objectType >= 0) {
        Require(options.objectType <= 2, "Index out of range");
        return kDicomWriteObjectUIDs[options.objectType];
    }
    if (options.sopClass.empty()) return std::string();
    Require(DicomImageStorage(options.sopClass), "Unrecognizad values for 'SOPClassUID'");
    return options.sopClass;
}

// The entries not written, with their reasons, in the order they are found.
struct DicomNotWritten {
    std::vector<std::string> names, reasons;
    void Add(const std::string& name, const std::string& reason) {
        names.push_back(name);
        reasons.push_back(reason);
    }
};

// A stream that takes every byte and keeps none: GDCM's image writer derives the
// file's elements from the image as part of writing, so a pass into it leaves the
// data set as the writer makes it.
class DicomNullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The text of an element of the data set without its padding; empty when absent.
std::string DicomElementText(const gdcm::DataSet& ds, const gdcm::Tag& tag) {
    if (!ds.FindDataElement(tag)) return std::string();
    const gdcm::ByteValue* bv = ds.GetDataElement(tag).GetByteValue();
    if (bv == nullptr) return std::string();
    std::string text(bv->GetPointer(), bv->GetLength());
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
    return text;
}

// The numbers of a DS or IS element of the data set (a value that is no number gives
// NaN); empty when the element is absent or empty.
std::vector<double> DicomElementNumbers(const gdcm::DataSet& ds, const gdcm::Tag& tag) {
    std::vector<double> values;
    const std::string text = DicomElementText(ds, tag);
    if (text.empty()) return values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\\', start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        char* stop = nullptr;
        const double v = std::strtod(part.c_str(), &stop);
        values.push_back(stop == part.c_str() ? std::nan("") : v);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return values;
}

bool DicomAllFinite(const std::vector<double>& v, std::size_t n) {
    if (v.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// The image object's spacing, origin and direction cosines from the given elements,
// and, with rescale, its intercept and slope (grey images only; for RT dose the slope
// is the dose grid scaling). GDCM's writer derives its own elements from these.
void SetDicomImageGeometry(gdcm::Image& image, const gdcm::DataSet& given, const std::string& storageClass,
                           bool rescale) {
    std::vector<double> spacing = DicomElementNumbers(given, gdcm::Tag(0x0028, 0x0030));
    const gdcm::Tag others[3] = {gdcm::Tag(0x0018, 0x1164), gdcm::Tag(0x0018, 0x2010), gdcm::Tag(0x3002, 0x0011)};
    for (int i = 0; i < 3 && spacing.size() < 2; ++i) spacing = DicomElementNumbers(given, others[i]);
    if (DicomAllFinite(spacing, 2) && spacing[0] > 0 && spacing[1] > 0) {
        // Pixel Spacing is row spacing (along a column) first.
        image.SetSpacing(0, spacing[1]);
        image.SetSpacing(1, spacing[0]);
    }
    const std::vector<double> between = DicomElementNumbers(given, gdcm::Tag(0x0018, 0x0088));
    const std::vector<double> offsets = DicomElementNumbers(given, gdcm::Tag(0x3004, 0x000C));
    if (DicomAllFinite(between, 1) && between[0] > 0) image.SetSpacing(2, between[0]);
    else if (DicomAllFinite(offsets, 2) && offsets[1] - offsets[0] > 0) image.SetSpacing(2, offsets[1] - offsets[0]);
    const std::vector<double> position = DicomElementNumbers(given, gdcm::Tag(0x0020, 0x0032));
    if (DicomAllFinite(position, 3))
        for (unsigned int i = 0; i < 3; ++i) image.SetOrigin(i, position[i]);
    const std::vector<double> orientation = DicomElementNumbers(given, gdcm::Tag(0x0020, 0x0037));
    if (DicomAllFinite(orientation, 6) && gdcm::DirectionCosines(orientation.data()).IsValid())
        image.SetDirectionCosines(orientation.data());

    const gdcm::PhotometricInterpretation::PIType pi = image.GetPhotometricInterpretation();
    if (!rescale || pi != gdcm::PhotometricInterpretation::MONOCHROME2) return;
    if (storageClass == kDicomRTDoseStorage) {
        const std::vector<double> scaling = DicomElementNumbers(given, gdcm::Tag(0x3004, 0x000E));
        if (DicomAllFinite(scaling, 1) && scaling[0] != 0) image.SetSlope(scaling[0]);
        return;
    }
    // GDCM writes no rescale for a single MR image; the given elements are put back.
    if (storageClass == kDicomWriteObjectUIDs[1] && image.GetNumberOfDimensions() == 2) return;
    const std::vector<double> intercept = DicomElementNumbers(given, gdcm::Tag(0x0028, 0x1052));
    const std::vector<double> slope = DicomElementNumbers(given, gdcm::Tag(0x0028, 0x1053));
    if (DicomAllFinite(intercept, 1)) image.SetIntercept(intercept[0]);
    if (DicomAllFinite(slope, 1) && slope[0] != 0) image.SetSlope(slope[0]);
}

// Elements that describe the pixel data: the image decides them.
bool DicomImageElement(const gdcm::Tag& tag) {
    if (tag == gdcm::Tag(0x7FE0, 0x0010)) return true;
    if (tag.GetGroup() != 0x0028) return false;
    const uint16_t e = tag.GetElement();
    return e == 0x0002 || e == 0x0004 || e == 0x0006 || e == 0x0008 || e == 0x0010 || e == 0x0011 ||
           (e >= 0x0100 && e <= 0x0103) || (e >= 0x1101 && e <= 0x1103) || (e >= 0x1201 && e <= 0x1203) ||
           (e >= 0x1221 && e <= 0x1223);
}

std::size_t DicomValueLength(const gdcm::DataElement& de) {
    const gdcm::ByteValue* bv = de.GetByteValue();
    return bv == nullptr ? 0 : std::size_t(bv->GetLength());
}

// The same value: the same bytes; texts without their trailing padding.
bool DicomSameValue(const gdcm::DataElement& given, const gdcm::DataElement& written) {
    const gdcm::ByteValue* a = given.GetByteValue();
    const gdcm::ByteValue* b = written.GetByteValue();
    if (a == nullptr || b == nullptr) return DicomValueLength(given) == 0 && DicomValueLength(written) == 0;
    std::size_t na = a->GetLength(), nb = b->GetLength();
    if (gdcm::VR::IsASCII(given.GetVR())) {
        while (na > 0 && (a->GetPointer()[na - 1] == '\0' || a->GetPointer()[na - 1] == ' ')) --na;
        while (nb > 0 && (b->GetPointer()[nb - 1] == '\0' || b->GetPointer()[nb - 1] == ' ')) --nb;
    }
    return na == nb && std::equal(a->GetPointer(), a->GetPointer() + na, b->GetPointer());
}

// A copy of an element with a byte value of its own, so that later changes of the
// data set never reach it.
gdcm::DataElement DicomOwnCopy(const gdcm::DataElement& de) {
    gdcm::DataElement copy(de.GetTag(), 0, de.GetVR());
    const gdcm::ByteValue* bv = de.GetByteValue();
    if (bv != nullptr) copy.SetByteValue(bv->GetPointer(), bv->GetLength());
    return copy;
}

// The file as GDCM's image writer makes it, not yet written out: the metadata entries
// (refusals listed), the storage class, the image's geometry, the writer's derived
// elements, then every given element the writer changed or dropped put back. Null
// when GDCM's writer refuses the image.
std::unique_ptr<gdcm::ImageWriter> PrepareDicomFile(gdcm::Image& image, AutoPtr<myStructArray> metadata,
                                                    const DicomWriteOptions& options, bool rescale, std::ostream& sink,
                                                    DicomNotWritten& notWritten) {
    std::unique_ptr<gdcm::ImageWriter> writer(new gdcm::ImageWriter);
    writer->SetImage(image);
    gdcm::File& file = writer->GetFile();
    gdcm::DataSet& dataSet = file.GetDataSet();
    const gdcm::Dicts& dicts = gDicomWriteGlobal.GetDicts();
    if (metadata.Get() != nullptr) {
        const gdcm::Dict& publicDict = dicts.GetPublicDict();
        for (int i = 0; i < metadata->GetNumberOfElements(); ++i) {
            const std::string name = GetStdString(AutoPtr<myArray>(metadata->GetField(i, 0)));
            const AutoPtr<myA> value = metadata->GetField(i, 1);
            gdcm::Tag tag(0x0000, 0x0000);
            const gdcm::DictEntry& entry = publicDict.GetDictEntryByName(name.c_str(), tag);
            const char* known = entry.GetName();
            if (known == nullptr || *known == '\0' || tag == gdcm::Tag(0xFFFF, 0xFFFF)) {
                notWritten.Add(name, "Not found in dictionary");
                continue;
            }
            gdcm::DataElement element(tag, 0, gdcm::VR::INVALID);
            try {
                MyA2DataElement(element, dataSet, file, dicts, publicDict, value, true, options.writePrivate);
            } catch (const Exception& e) {
                CSafeVector<char> text(static_cast<int>(e.GetErrMessageLength()) + 1);
                e.GetErrMessage(text.GetData());
                notWritten.Add(name, text.GetData());
            }
        }
    }
    const std::string storageClass = DicomStorageClass(options);
    const gdcm::Tag sopClassTag(0x0008, 0x0016);
    std::string sopClass = DicomElementText(dataSet, sopClassTag);
    if (!sopClass.empty() && !DicomImageStorage(sopClass)) {
        dataSet.Remove(sopClassTag);
        notWritten.Add(dicts.GetDictEntry(sopClassTag).GetName(), "Not an image storage class");
        sopClass.clear();
    }
    if (!storageClass.empty()) {
        // The storage class option is the file's SOP class; GDCM takes the data set's.
        DicomWriteUID(file.GetHeader(), storageClass);
        if (!sopClass.empty() && sopClass != storageClass)
            notWritten.Add(dicts.GetDictEntry(sopClassTag).GetName(), "Replaced by the storage class option");
        gdcm::DataElement uid(sopClassTag, 0, gdcm::VR::UI);
        std::string padded = storageClass;
        if (padded.size() % 2) padded += '\0';
        uid.SetByteValue(padded.data(), static_cast<std::uint32_t>(padded.size()));
        dataSet.Replace(uid);
        sopClass = storageClass;
    }
    std::vector<gdcm::DataElement> given;
    for (const gdcm::DataElement& de : dataSet.GetDES())
        if (de.GetVR() != gdcm::VR::SQ) given.push_back(DicomOwnCopy(de));
    // The functional groups GDCM's writer adds when it turns a class into its
    // enhanced form for several frames.
    const gdcm::Tag functionalGroups[2] = {gdcm::Tag(0x5200, 0x9229), gdcm::Tag(0x5200, 0x9230)};
    const bool groupsGiven[2] = {dataSet.FindDataElement(functionalGroups[0]),
                                 dataSet.FindDataElement(functionalGroups[1])};
    SetDicomImageGeometry(image, dataSet, sopClass, rescale);

    writer->SetStream(sink);
    bool derived = false;
    try {
        derived = writer->Write();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        derived = false;
    }
    if (!derived) return nullptr;

    if (!sopClass.empty() && DicomElementText(dataSet, sopClassTag) != sopClass) {
        // The writer chose another class than the one given; the given one is put
        // back below, without the other class's functional groups.
        for (int k = 0; k < 2; ++k)
            if (!groupsGiven[k]) dataSet.Remove(functionalGroups[k]);
    }
    for (const gdcm::DataElement& de : given) {
        const gdcm::Tag& tag = de.GetTag();
        const bool found = dataSet.FindDataElement(tag);
        if (DicomValueLength(de) == 0) {
            // An empty given element stays; a value GDCM derived for it is kept.
            if (!found && !DicomImageElement(tag)) dataSet.Insert(de);
            continue;
        }
        if (found && DicomSameValue(de, dataSet.GetDataElement(tag))) continue;
        if (DicomImageElement(tag)) notWritten.Add(dicts.GetDictEntry(tag).GetName(), "Derived from the image");
        else dataSet.Replace(de);
    }
    return writer;
}

}  // namespace

extern "C" void DicomWriteMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        QuietGdcmTraces();
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("DicomWrite", nlhs, 0, 1, nrhs, 1, 21, 0);
        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const DicomWriteOptions options = ReadDicomWriteOptions(args);

        const int P = args.GetSize();
        AutoPtr<myArray> second(args[1]);
        const bool named = second->GetClassSet() == csChar;
        Require(named || P > 2, "File name argument is missing");
        std::vector<DicomWriteArg> form;
        if (named) form = {dwImage, dwFilePath, dwMetaData};
        else form = {dwImage, dwMap, dwFilePath, dwMetaData};
        CheckDicomWriteArgs(args, form);
        AutoPtr<myArray> image(args[0]);
        const int pathSlot = named ? 1 : 2;
        const std::string path = GetStdString(AutoPtr<myArray>(args[pathSlot]));
        AutoPtr<myStructArray> metadata;
        if (P > pathSlot + 1) metadata = AutoPtr<myStructArray>(args[pathSlot + 1]);
        std::vector<double> map;
        int mapRows = 0;
        if (!named) {
            const int n = second->GetNumberOfElements();
            if (n > 0) {
                Require(second->GetN() == 3 && second->GetNumberOfDimensions() == 2,
                                 "Colormap is expected to be of size [N,3]");
                mapRows = second->GetM();
                map.resize(std::size_t(n));
                for (int i = 0; i < n; ++i) GetValue(second, map[i], i);
            }
        }
        if (metadata.Get() != nullptr) {
            const char* message = "'MetaData' argument should have two fields: 'Name' and 'Value'";
            Require(metadata->GetNumberOfFields() == 2, message);
            Require(std::string(metadata->GetFieldName(0)) == "Name" &&
                                 std::string(metadata->GetFieldName(1)) == "Value",
                             message);
        }
        const gdcm::TransferSyntax::TSType syntax = DicomWriteSyntax(options);
        gdcm::SmartPointer<gdcm::Image> dicomImage = AssembleDicomImage(image, map, mapRows, syntax);

        // GDCM's writer refuses a rescale on some storage classes (and throws on
        // others); the second try leaves the image's rescale alone and relies on the
        // given elements being put back.
        DicomNullBuffer nothing;
        std::ostream sink(&nothing);
        DicomNotWritten notWritten;
        std::unique_ptr<gdcm::ImageWriter> writer;
        for (int attempt = 0; attempt < 2 && writer == nullptr; ++attempt) {
            notWritten = DicomNotWritten();
            dicomImage->SetIntercept(0);
            dicomImage->SetSlope(1);
            writer = PrepareDicomFile(*dicomImage, metadata, options, attempt == 0, sink, notWritten);
        }
        Require(writer != nullptr, "Fail while writing to file");
        const IppDataType type = image->GetIppDataType();
        if ((type == ipp32u || type == ipp32s) &&
            gdcm::TransferSyntax(syntax).GetSwapCode() == gdcm::SwapCode::BigEndian) {
            // Done on the finished data set, after the given pixel data were compared.
            gdcm::DataSet& dataSet = writer->GetFile().GetDataSet();
            gdcm::DataElement pixels = dataSet.GetDataElement(gdcm::Tag(0x7FE0, 0x0010));
            ExchangeHalfWords(pixels);
            dataSet.Replace(pixels);
        }
        WrittenFile file(path, "Fail while writing to file");
        WrittenFileBuffer buffer(file.Fd());
        std::ostream out(&buffer);
        writer->SetStream(out);
        // The stream never goes bad (GDCM asserts on one that did): whether the file got
        // every byte is asked of the buffer afterwards.
        const bool encoded = writer->gdcm::Writer::Write();
        Require(buffer.Finish() && encoded, "Fail while writing to file");
        file.Commit();

        if (nlhs == 1) {
            static const char* fields[2] = {"name", "reason"};
            const std::vector<std::string>& names = notWritten.names;
            const std::vector<std::string>& reasons = notWritten.reasons;
            unsigned int n = static_cast<unsigned int>(names.size());
            AutoPtr<myStructArray> list = CreateMyStructArray(1, &n, 2, fields);
            for (unsigned int k = 0; k < n; ++k) {
                list->SetField(int(k), 0, AutoPtr<myA>(CreateMyString(names[k].c_str())));
                list->SetField(int(k), 1, AutoPtr<myA>(CreateMyString(reasons[k].c_str())));
            }
            AssignOutput(outputs, list, 0);
        }
    });
}
