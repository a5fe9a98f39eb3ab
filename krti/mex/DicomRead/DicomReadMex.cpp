// [X, map, alpha, overlays] = DicomReadMex(filePath, 'Frames', frames): the pixel data of a
// DICOM file. X is rows x columns x samples [x frames] of the stored class (uint8, uint16,
// int16, uint32, int32, single, double), all frames or those named by 'Frames' (numbers
// counted from 1, rounded, any order, repeats allowed; 'all'); a numeric 'Frames' gives X a
// fourth dimension even for a one-frame image. map is the palette as an L x 3 double array
// in [0, 1] (8-bit entries / 255, 16-bit entries / 65535, of up to 65536 entries on an
// image of any depth, made from the tables' own data: a palette of which no map can be made
// is refused only where the map is asked for) or empty; alpha is always empty; overlays is
// a logical rows x columns x 1 x G array of the overlay planes or an empty double array.
// YBR_FULL images come out as RGB. JPEG 2000 samples are read as the data set's Pixel
// Representation and Bits Stored say where a codestream declares the other signedness
// (ReadDicomFrames.h).
// The file is opened once (Common/ReadFile.h: anything but a regular file is refused) and
// everything after reads its descriptor by position. It is walked by DicomFileCheck
// before GDCM reads it, and DicomImageReader checks
// what GDCM's image reader trusts, so malformed files are refused with
// "Could not read file: " + path + line feed, and pixel data GDCM cannot decode safely
// (codestreams that disagree with the data set) with "Failed decoding image". JPEG of
// 8-bit samples, JPEG 2000 and JPEG-LS frames are decoded by libjpeg-turbo, OpenJPEG and
// CharLS themselves (DicomCodecFrames.h), to GDCM's values; GDCM decodes the rest.
// The arguments are checked and the file walked here; the rest runs in the DICOM worker
// process (ReadWorker/ReadClient.h), where a file GDCM ends the process on, stalls on or
// exhausts memory on is refused with "Could not read file: " + path + line feed.
// DicomReadFromFile (Common/DicomFromFile.h) is the reading of a file already open.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gdcmGlobal.h>
#include <gdcmImageReader.h>
#include <gdcmOverlay.h>
#include <gdcmPhotometricInterpretation.h>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/DicomFileCheck.h"
#include "Common/DicomFromFile.h"
#include "Common/Round.h"
#include "Common/QuietGdcmTraces.h"
#include "Common/ReadFile.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/DicomRead/DicomImageReader.h"
#include "mex/DicomRead/ReadDicomFrames.h"
#include "mex/DicomRead/gdcmImage.h"
#include "ReadWorker/ReadClient.h"
#include "ReadWorker/ReadJobs.h"
#include "ReadWorker/ReadWire.h"

namespace {

gdcm::Global gDicomReadGlobal;

AutoPtr<myArray> DicomReadEmpty() { return CreateMyMatrix(Size2d<int>(0, 0), MyType(mtDouble), false); }

// The palette as an L x 3 double array from the tables' own data (DicomImageReader keeps
// them from GDCM): column c holds colour c (red, green, blue), entry j of an 8-bit table
// times 1 / 255 and of a 16-bit table times 1 / 65535, for L of 1 to 65536 entries (a
// descriptor's count of 0 stands for 65536) on an image of any depth. Each descriptor
// gives the entries, the first value mapped and the entry size in bits; as GDCM read
// them, the counts must agree ("Internal Error:Inconsistent palette size") and blue's
// entry size hold one or two bytes ("Internal Error: Unsupported palette type"). What
// remains to be refused is no table to make a map of, or a map that would give other
// pixel values their colours: a descriptor of fewer than three values, a colour without
// its table, segmented tables (the table data are not the entries), colours of different
// entry sizes, a first value mapped other than 0 (the map gives entry j to pixel value
// j) and a table of another length than its entries (one byte more where an 8-bit table
// of an odd count is padded to an even length): "Internal Error: Unsupported palette
// type"; entries of 8 to 23 bits other than 8 and 16, of which GDCM made no table either:
// "Could not read file: " + path + line feed, as the reading then failed. The values are
// the bytes or words GDCM parsed, words in this machine's order.
AutoPtr<myArray> DicomReadColorMap(const gdcm::DataSet& tables, const std::string& path) {
    const char* const unsupported = "Internal Error: Unsupported palette type";
    auto bytes = [&](std::uint16_t element) -> const gdcm::ByteValue* {
        const gdcm::Tag t(0x0028, element);
        if (!tables.FindDataElement(t)) return nullptr;
        const gdcm::ByteValue* bv = tables.GetDataElement(t).GetByteValue();
        return bv != nullptr && bv->GetPointer() != nullptr && bv->GetLength() > 0 ? bv : nullptr;
    };
    unsigned short descriptor[3][3];
    const gdcm::ByteValue* table[3];
    for (std::uint16_t c = 0; c < 3; ++c) {
        Require(bytes(std::uint16_t(0x1221 + c)) == nullptr, unsupported);
        const gdcm::ByteValue* d = bytes(std::uint16_t(0x1101 + c));
        Require(d != nullptr && d->GetLength() >= 6, unsupported);
        std::memcpy(descriptor[c], d->GetPointer(), 6);
        table[c] = bytes(std::uint16_t(0x1201 + c));
        Require(table[c] != nullptr, unsupported);
    }
    Require(descriptor[0][0] == descriptor[1][0] && descriptor[0][0] == descriptor[2][0],
            "Internal Error:Inconsistent palette size");
    const unsigned bits = descriptor[2][2];
    Require(bits / 8 == 1 || bits / 8 == 2, unsupported);
    for (int c = 0; c < 3; ++c) Require(descriptor[c][2] == 8 || descriptor[c][2] == 16, "Could not read file: " + path + "\n");
    const std::size_t L = descriptor[0][0] == 0 ? 65536 : descriptor[0][0];
    const std::size_t entryBytes = bits / 8;
    for (int c = 0; c < 3; ++c) {
        Require(descriptor[c][2] == bits && descriptor[c][1] == 0, unsupported);
        const std::size_t length = table[c]->GetLength();
        Require(length == L * entryBytes || (entryBytes == 1 && L % 2 == 1 && length == L + 1), unsupported);
    }
    AutoPtr<myArray> map = CreateMyMatrix(Size2d<int>(int(L), 3), MyType(mtDouble), false);
    double* m = static_cast<double*>(map->GetPr());
    for (int c = 0; c < 3; ++c) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(table[c]->GetPointer());
        double* column = m + c * L;
        if (entryBytes == 1) {
            for (std::size_t j = 0; j < L; ++j) column[j] = p[j] * (1.0 / 255.0);
        } else {
            for (std::size_t j = 0; j < L; ++j) {
                unsigned short v;
                std::memcpy(&v, p + 2 * j, 2);
                column[j] = v * (1.0 / 65535.0);
            }
        }
    }
    return map;
}

// The overlay planes as a logical rows x columns x 1 x G array, 1 where set.
AutoPtr<myArray> DicomReadOverlays(const gdcm::Image& image, int rows, int columns) {
    const int G = static_cast<int>(image.GetNumberOfOverlays());
    const gdcm::Overlay& first = image.GetOverlay(0);
    CVector2<int> dims(4);
    dims[0] = first.GetRows();
    dims[1] = first.GetColumns();
    dims[2] = 1;
    dims[3] = G;
    Require(dims[0] == rows && dims[1] == columns, "Reshape must preserve the number of elements");
    AutoPtr<myArray> planes = CreateMyNdArray(dims, MyType(mtLogical), false);
    unsigned char* out = static_cast<unsigned char*>(planes->GetPr());
    const std::size_t plane = std::size_t(rows) * columns;
    std::vector<char> unpacked(plane);
    for (int k = 0; k < G; ++k) {
        const gdcm::Overlay overlay(image.GetOverlay(k));
        Require(overlay.GetRows() == rows && overlay.GetColumns() == columns,
                        "Internal Error: Wrong size of overlay data");
        std::fill(unpacked.begin(), unpacked.end(), 0);
        Require(overlay.GetUnpackBufferLength() == plane && overlay.GetUnpackBuffer(unpacked.data(), plane),
                        "Internal Error: Wrong size of overlay data");
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                out[k * plane + r + std::size_t(c) * rows] = unpacked[std::size_t(r) * columns + c] != 0 ? 1 : 0;
    }
    return planes;
}

// A 'Frames' value: the text "all" (false: all frames), or numbers (true: frames holds the
// zero-based frame numbers).
bool DicomReadFrameList(AutoPtr<myA>& value, std::vector<int>& frames) {
    if (value->GetClassSet() == csChar) {
        AutoPtr<myArray> text(value);
        Require(text->GetNumberOfElements() < 100, "String length exceeding the maximal length.");
        const std::string s = GetStdString(text);
        Require(s.size() == 3 && std::tolower(s[0]) == 'a' && std::tolower(s[1]) == 'l' &&
                            std::tolower(s[2]) == 'l',
                        "\"frame\" property expected to be numerical array or \"all\"");
        return false;
    }
    CheckArgument(value, csNumericArray, atNonEmpty | atVector | atReal | atPositive, "Frames", -1, nullptr);
    AutoPtr<myArray> numbers(value);
    const int K = numbers->GetNumberOfElements();
    frames.resize(K);
    for (int i = 0; i < K; ++i) {
        double v = 0;
        GetValue(numbers, v, i);
        // Positive and finite by the check; far beyond any frame count saturates.
        frames[i] = v >= double(INT_MAX) ? INT_MAX - 1 : Round(v) - 1;
    }
    return true;
}

// The 'Frames' property of the arguments, taken out of them: empty for all frames, else
// the zero-based frame numbers; given, the numbers' array.
bool DicomReadFrames(MexArgs& args, std::vector<int>& frames, const mxArray** given) {
    AutoPtr<myA> value = ParsePropertyValues("Frames", args, AutoPtr<myA>(), csNumericArray | csChar, atVector);
    if (value.Get() == nullptr) return false;
    if (!DicomReadFrameList(value, frames)) return false;
    *given = value->GetArray();
    return true;
}

struct DicomOwnedText {
    explicit DicomOwnedText(const std::string& s) : array(_mx2qv_CreateString(s.c_str())) {
        Require(array != nullptr, "Memory allocation failed");
    }
    ~DicomOwnedText() { _mx2qv_DestroyArray(array); }
    DicomOwnedText(const DicomOwnedText&) = delete;
    DicomOwnedText& operator=(const DicomOwnedText&) = delete;
    mxArray* array;
};

// The frames' description the worker hands the host beside the other outputs: the
// result's class, columns, rows, samples, frames decoded, planar, YBR_FULL, read from the
// file, where, the unused bits, and whether the result has a frame dimension.
enum DicomFramesField {
    kFramesClass, kFramesColumns, kFramesRows, kFramesSamples, kFramesDecoded, kFramesPlanar, kFramesYbr,
    kFramesFromFile, kFramesValueAt, kFramesBitsStored, kFramesShift, kFramesSigned, kFramesEntry, kFramesFields
};

// The worker's sink: the decoded frames in the raw block, described for the host.
class DicomFramesToHost : public DicomFrameSink {
public:
    explicit DicomFramesToHost(char* (*raw)(std::uint64_t)) : raw(raw) {}
    char* Buffer(std::uint64_t bytes) override { return raw(bytes); }
    void Frames(const DicomFrameRequest& q, const DicomFrameSource& s, int classId) override {
        description = CreateMyMatrix(Size2d<int>(1, kFramesFields), MyType(mtDouble), false);
        double* d = static_cast<double*>(description->GetPr());
        d[kFramesClass] = classId;
        d[kFramesColumns] = q.columns;
        d[kFramesRows] = q.rows;
        d[kFramesSamples] = q.samples;
        d[kFramesDecoded] = q.fileFrames;
        d[kFramesPlanar] = q.planar ? 1 : 0;
        d[kFramesYbr] = q.convertYbrFull ? 1 : 0;
        d[kFramesFromFile] = s.decoded == nullptr ? 1 : 0;
        d[kFramesValueAt] = double(s.valueAt);
        d[kFramesBitsStored] = s.unused.bitsStored;
        d[kFramesShift] = s.unused.shift;
        d[kFramesSigned] = s.unused.signedSamples ? 1 : 0;
        d[kFramesEntry] = q.outputDims.GetSize() == 4 ? 1 : 0;
    }
    AutoPtr<myArray> description;

private:
    char* (*raw)(std::uint64_t);
};

// Whether the frames the worker described are those of the file the host walked: its
// columns, rows and frames (one without Number of Frames), its samples (Samples per Pixel,
// or where GDCM takes them from the photometric interpretation instead, those), and the
// class its Bits Allocated and Pixel Representation give (8 bits uint8; 12 and 16 int16 or
// uint16; 32 int32 or uint32, or single without integer pixel data; 64 double). GDCM takes
// the size of a one-frame JPEG or JPEG 2000 image from its codestream (the columns and rows
// are then left to the byte count), the sample size of a JPEG one from its precision (the
// class then one of 8 or 16 bits), and the sign of JPEG 2000 samples from their components.
// What the walk did not read is left to the range checks.
bool DicomFramesAsWalked(const DicomFileFacts& f, int classId, const DicomFrameRequest& q) {
    const gdcm::TransferSyntax ts(gdcm::TransferSyntax::GetTSType(f.transferSyntax.c_str()));
    const bool jpeg = f.pixelDataEncapsulated && DicomIsJpeg(ts);
    const bool codestreamSize = f.pixelDataEncapsulated && f.frames <= 1 && (jpeg || DicomIsJ2k(ts));
    if (q.fileFrames != (f.frames < 1 ? 1 : f.frames)) return false;
    if (!codestreamSize && (q.columns != f.columns || q.rows != f.rows)) return false;
    gdcm::PhotometricInterpretation::PIType pi = gdcm::PhotometricInterpretation::UNKNOWN;
    if (f.hasPhotometric) pi = gdcm::PhotometricInterpretation::GetPIType(f.photometric.c_str());
    const bool knownPi = pi != gdcm::PhotometricInterpretation::UNKNOWN && pi != gdcm::PhotometricInterpretation::PI_END;
    const long long declared = f.samples >= 1 ? f.samples : 1;
    const long long fromPi = knownPi ? gdcm::PhotometricInterpretation(pi).GetSamplesPerPixel() : declared;
    if (q.samples != declared && q.samples != fromPi) return false;
    if (jpeg) return classId == 9 || classId == 10 || classId == 11;
    if (f.pixelRepresentation > 1) return true;
    // A JPEG 2000 codestream's components say whether their samples are signed.
    const bool either = f.pixelDataEncapsulated && DicomIsJ2k(ts);
    const bool signedSamples = f.pixelRepresentation == 1;
    const auto sign = [&](int unsignedClass, int signedClass) {
        return either ? classId == unsignedClass || classId == signedClass
                      : classId == (signedSamples ? signedClass : unsignedClass);
    };
    switch (f.bitsAllocated) {
        case 8: return classId == 9;
        case 12: case 16: return sign(11, 10);
        case 32: return sign(13, 12) || (classId == 7 && !f.hasPixelData);
        case 64: return classId == 6;
        default: return true;
    }
}

// The host's side of the frames: the worker's description checked against what this
// call declared and what the file's walk holds, and the result arranged here from the raw
// block or from the file.
AutoPtr<myArray> DicomFramesFromWorker(const mxArray* description, const char* raw, std::uint64_t rawSize,
                                       const DicomFileFacts& facts, int file, bool selected,
                                       const std::vector<int>& frames, std::uint64_t rawLimit) {
    auto broken = [] { throw ReadWireBroken("frames described wrongly"); };
    if (description == nullptr || _mx2qv_GetClassID(description) != 6 || _mx2qv_IsComplex(description) ||
        std::uint64_t(_mx2qv_GetM(description)) * _mx2qv_GetN(description) != kFramesFields)
        broken();
    const double* d = static_cast<const double*>(_mx2qv_GetPr(description));
    auto whole = [&](int field, double most) {
        const double v = d[field];
        if (!(v >= 0 && v <= most) || v != std::floor(v)) broken();
        return v;
    };
    const int classId = int(whole(kFramesClass, 15));
    const std::uint64_t elem = DicomFrameClassBytes(classId);
    if (elem == 0) broken();
    DicomFrameRequest q;
    q.columns = int(whole(kFramesColumns, INT_MAX));
    q.rows = int(whole(kFramesRows, INT_MAX));
    q.samples = int(whole(kFramesSamples, 4));
    q.fileFrames = int(whole(kFramesDecoded, INT_MAX));
    q.planar = whole(kFramesPlanar, 1) != 0;
    q.convertYbrFull = whole(kFramesYbr, 1) != 0;
    const bool fromFile = whole(kFramesFromFile, 1) != 0;
    const bool entry = whole(kFramesEntry, 1) != 0;
    // Rows and columns as the file's check holds them (at least one each), so that the
    // frames are counted within the bytes the call takes; the frames asked for among them.
    if (q.samples < 1 || q.columns < 1 || q.rows < 1 || (selected && !entry)) broken();
    if (!DicomFramesAsWalked(facts, classId, q)) broken();
    const unsigned __int128 bytes = (unsigned __int128)q.columns * q.rows * q.samples * q.fileFrames * elem;
    if (bytes > rawLimit) broken();
    if (selected)
        for (int f : frames)
            if (f >= q.fileFrames) broken();
    DicomFrameSource source;
    if (fromFile) {
        // Only the pixel data the walk found, within its value.
        if (whole(kFramesValueAt, 9007199254740992.0) != double(facts.pixelDataValueAt) ||
            facts.pixelDataValueAt == 0 || bytes > facts.pixelDataLength || rawSize != 0)
            broken();
        source.file = file;
        source.valueAt = facts.pixelDataValueAt;
        source.unused.bitsStored = int(whole(kFramesBitsStored, 15));
        source.unused.shift = int(whole(kFramesShift, 15));
        source.unused.signedSamples = whole(kFramesSigned, 1) != 0;
    } else {
        if (rawSize != std::uint64_t(bytes) || (bytes > 0 && raw == nullptr)) broken();
        source.decoded = raw;
    }
    if (selected) {
        q.frameIndices = frames;
    } else {
        for (int f = 0; f < q.fileFrames; ++f) q.frameIndices.push_back(f);
    }
    q.outputDims.Resize(entry ? 4 : 3);
    q.outputDims[0] = q.rows;
    q.outputDims[1] = q.columns;
    q.outputDims[2] = q.samples;
    if (entry) q.outputDims[3] = static_cast<int>(q.frameIndices.size());
    AutoPtr<myArray> result;
    ArrangeDicomFrames(classId, q, source, result);
    return result;
}

// The worker's outputs beside the frames, as the reading makes them: the colour map an
// L x 3 double array (L up to 65536) or empty, the alpha empty, the overlays a logical
// rows x columns x 1 x G array or empty (0 x 0 double); all real.
void DicomOutputsFromWorker(const std::vector<mxArray*>& got, int nlhs, const mxArray* frames) {
    const unsigned rows = _mx2qv_GetDimensions(frames)[0], columns = _mx2qv_GetDimensions(frames)[1];
    for (int k = 1; k < nlhs; ++k) {
        const mxArray* a = got[std::size_t(k)];
        if (a == nullptr || _mx2qv_IsComplex(a) || _mx2qv_IsSparse(a)) throw ReadWireBroken("outputs made wrongly");
        const int cls = _mx2qv_GetClassID(a);
        const unsigned nd = unsigned(_mx2qv_GetNumberOfDimensions(a));
        const unsigned* d = _mx2qv_GetDimensions(a);
        const bool empty = cls == 6 && nd == 2 && d[0] == 0 && d[1] == 0;
        const bool map = k == 1 && cls == 6 && nd == 2 && d[0] >= 1 && d[0] <= 65536 && d[1] == 3;
        const bool overlays =
            k == 3 && cls == 3 && nd <= 4 && d[0] == rows && d[1] == columns && (nd < 3 || d[2] == 1);
        if (!empty && !map && !overlays) throw ReadWireBroken("outputs made wrongly");
    }
}

// The reading of the file at source, walked into facts and checked (DicomImageCheck):
// GDCM's reading and the outputs. selected: frames holds the frame numbers asked for.
// sink: where the decoded frames go (null: arranged into output 1 here).
void DicomReadWalked(int nlhs, CSafeVector<mxArray*>& outputs, const DicomSource& source, const DicomFileFacts& facts,
                     bool selected, const std::vector<int>& frames, DicomFrameSink* sink) {
    const std::string& path = source.path;
    DicomImageReader reader(facts);
    if (!reader.ReadFile(source.fd)) {
        Require(!reader.PixelDataRefused(), "Failed decoding image");
        Require(false, "Could not read file: " + path + "\n");
    }
    gdcmImage image(reader.GetImage());

    const unsigned n = image.GetNumberOfDimensions();
    const unsigned* dims = image.GetDimensions();
    const gdcm::PixelFormat format = image.GetPixelFormat();
    const int samples = format.GetSamplesPerPixel();
    const gdcm::PhotometricInterpretation::PIType photometric = image.GetPhotometricInterpretation();
    if (nlhs >= 2) {
        // A palette image is GDCM's MONOCHROME2 (DicomImageReader.h).
        AutoPtr<myArray> map = reader.Palette() ? DicomReadColorMap(reader.PaletteTables(), path) : DicomReadEmpty();
        AssignOutput(outputs, map, 1);
    }
    const bool planar = image.GetPlanarConfiguration() != 0;
    Require(n <= 3, "Dimension cannot exceed 3");
    DicomFrameRequest request;
    request.columns = static_cast<int>(dims[0]);
    request.rows = n > 1 ? static_cast<int>(dims[1]) : 1;
    request.samples = samples > 1 ? samples : 1;
    request.fileFrames = n == 3 ? static_cast<int>(dims[2]) : 1;
    request.planar = planar;
    request.convertYbrFull = photometric == gdcm::PhotometricInterpretation::YBR_FULL;
    request.j2kSigns = reader.J2kSigns();
    // The data set's own: GDCM's pixel format may take it from the first codestream.
    request.bitsStored = facts.bitsStored >= 1 && facts.bitsStored <= 64 ? int(facts.bitsStored) : 0;
    if (reader.PixelValueLeftOut()) {
        request.pixelValueLeftOut = true;
        request.pixelFd = source.fd;
        request.pixelValueAt = facts.pixelDataValueAt;
        request.pixelValueLength = facts.pixelDataLength;
    }
    if (selected) {
        int largest = 0;
        for (int f : frames) largest = std::max(largest, f);
        Require(largest < request.fileFrames, "'Frames' value exceeds the number of frames in the file");
        request.frameIndices = frames;
    } else {
        for (int f = 0; f < request.fileFrames; ++f) request.frameIndices.push_back(f);
    }
    const bool frameEntry = n == 3 || selected;
    request.outputDims.Resize(frameEntry ? 4 : 3);
    request.outputDims[0] = request.rows;
    request.outputDims[1] = request.columns;
    request.outputDims[2] = request.samples;
    if (frameEntry) request.outputDims[3] = static_cast<int>(request.frameIndices.size());

    if (nlhs >= 3) {
        Require(photometric != gdcm::PhotometricInterpretation::ARGB, "Alpha channel not supported");
        AutoPtr<myArray> alpha = DicomReadEmpty();
        AssignOutput(outputs, alpha, 2);
    }
    const unsigned G = static_cast<unsigned>(image.GetNumberOfOverlays());
    if (nlhs >= 4) {
        AutoPtr<myArray> overlays =
            G == 0 ? DicomReadEmpty() : DicomReadOverlays(image, request.rows, request.columns);
        AssignOutput(outputs, overlays, 3);
    }
    for (unsigned k = 0; k < G; ++k) {
        image.GetOverlay(k).SetBitPosition(0);
        image.GetOverlay(k).SetColumns(0);
        image.GetOverlay(k).SetRows(0);
    }
    image.SetNumberOfOverlays(0);

    AutoPtr<myArray> result;
    DicomFramesHere here(result);
    DicomFrameSink& sinkFor = sink != nullptr ? *sink : here;
    switch (format.GetScalarType()) {
        case gdcm::PixelFormat::UINT8: DecodeDicomFrames<unsigned char>(image, request, sinkFor); break;
        case gdcm::PixelFormat::INT8: Require(false, "no support for 8-bits signed data "); break;
        case gdcm::PixelFormat::UINT12:
        case gdcm::PixelFormat::UINT16: DecodeDicomFrames<unsigned short>(image, request, sinkFor); break;
        case gdcm::PixelFormat::INT12:
        case gdcm::PixelFormat::INT16: DecodeDicomFrames<short>(image, request, sinkFor); break;
        case gdcm::PixelFormat::UINT32: DecodeDicomFrames<unsigned int>(image, request, sinkFor); break;
        case gdcm::PixelFormat::INT32: DecodeDicomFrames<int>(image, request, sinkFor); break;
        case gdcm::PixelFormat::FLOAT32: DecodeDicomFrames<float>(image, request, sinkFor); break;
        case gdcm::PixelFormat::FLOAT64: DecodeDicomFrames<double>(image, request, sinkFor); break;
        default: Require(false, "Unsupported data type");
    }
    // In the worker the first output is a placeholder: the host arranges the frames from
    // the sink's description.
    if (sink != nullptr) result = DicomReadEmpty();
    AssignOutput(outputs, result, 0);
}

// The call; in a worker (the host's side: arguments and the file's walk here, the rest in
// the worker) or in this process (the worker's side).
void DicomReadBody(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], bool inWorker) {
    RunMexBody([&] {
        QuietGdcmTraces();
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("DicomRead", nlhs, 1, 4, nrhs, 1, 3, 0);
        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        std::vector<int> frames;
        const mxArray* given = nullptr;
        const bool selected = DicomReadFrames(args, frames, &given);
        ArgumentTable table(args.GetSize());
        table.names[0] = "FilePath";
        table.classes[0] = csChar;
        table.attributes[0] = atNonEmpty | atVector | atReal | atImage;
        for (int i = 1; i < args.GetSize(); ++i) table.names[i] = nullptr;
        CheckArguments(args, table, 0);
        const std::string path = GetStdString(AutoPtr<myArray>(args[0]));

        // The file is opened once; everything after reads this descriptor.
        const ReadFile file(path);
        DicomFileFacts facts;
        DicomFileCheck(file.Fd(), path, &facts);
        DicomImageCheck(path, facts);
        if (inWorker) {
            const int outs = nlhs > 0 ? nlhs : 1;
            const DicomOwnedText text(path);
            ReadCall call;
            call.job = ReadJob::kDicomRead;
            call.file = file.Fd();
            call.inputs = {text.array, given};
            call.outputs = std::uint32_t(outs + 1);  // and the frames' description
            // Time, memory and the decoded frames from what the file's bytes can hold, not
            // what its header claims.
            call.workBytes = DicomHoldableBytes(facts);
            call.rawBytes = call.workBytes;
            // The colour map, the overlays (as many planes as the image's bits), the texts.
            call.replyBytes = (std::uint64_t(16) << 20) + 8 * call.rawBytes;
            call.refused = "Could not read file: " + path + "\n";
            // Numeric and text arrays only: no container.
            call.replyDepth = 0;
            ReadWorkerCall(call, [&](std::vector<mxArray*>& got, const char* raw, std::uint64_t rawSize) {
                // The first output is the frames, arranged here; the rest as made, if made as
                // the reading makes them.
                AutoPtr<myArray> result = DicomFramesFromWorker(got[std::size_t(outs)], raw, rawSize, facts,
                                                                file.Fd(), selected, frames, call.rawBytes);
                DicomOutputsFromWorker(got, nlhs, result->GetArray());
                for (int k = 1; k < nlhs; ++k) std::swap(plhs[k], got[std::size_t(k)]);
                AssignOutput(outputs, result, 0);
            });
            return;
        }
        DicomReadWalked(nlhs, outputs, DicomSource{file.Fd(), path}, facts, selected, frames, nullptr);
    });
}

}  // namespace

void DicomReadFromFile(int nlhs, mxArray* plhs[], int fd, const std::string& path, const mxArray* frames,
                       DicomFrameSink* sink) {
    RunMexBody([&] {
        QuietGdcmTraces();
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("DicomRead", nlhs, 1, 4, frames != nullptr ? 3 : 1, 1, 3, 0);
        std::vector<int> list;
        bool selected = false;
        if (frames != nullptr) {
            AutoPtr<myA> value = GetMyA(frames);
            selected = DicomReadFrameList(value, list);
        }
        DicomFileFacts facts;
        DicomFileCheck(fd, path, &facts);
        DicomImageCheck(path, facts);
        DicomReadWalked(nlhs, outputs, DicomSource{fd, path}, facts, selected, list, sink);
    });
}

// The entry point, which asks the worker, is the library's export (this file is compiled
// with hidden visibility: the reading in it is not).
#pragma GCC visibility push(default)
extern "C" void DicomReadMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    DicomReadBody(nlhs, plhs, nrhs, prhs, true);
}
#pragma GCC visibility pop

// The reading itself, in the calling process: what the worker runs (and the in-process
// fuzz target). Not exported: the worker and the fuzz targets link it from the library's
// archive (KrtiCodeStatic), and no caller of the library reads a file in its own process.
extern "C" __attribute__((visibility("hidden")))
void DicomReadInProcess(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    DicomReadBody(nlhs, plhs, nrhs, prhs, false);
}

// The worker's job: the first output a placeholder, the frames' description in
// *description (the caller's; null where the call failed before), their samples in the
// raw block.
void DicomReadInWorker(int nlhs, mxArray* plhs[], int fd, const std::string& path, const mxArray* frames,
                       ReadRawBlock raw, mxArray** description) {
    DicomFramesToHost toHost(raw);
    DicomReadFromFile(nlhs, plhs, fd, path, frames, &toHost);
    *description = nullptr;
    if (toHost.description.Get() != nullptr) {
        *description = toHost.description->GetArray();
        toHost.description->SetOwner(false);
    }
}
