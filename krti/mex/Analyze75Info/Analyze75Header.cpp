// Byte-order test and field-by-field reading of the Analyze 7.5 header.
#include "mex/Analyze75Info/Analyze75Header.h"

#include <algorithm>
#include <cstring>

#include "Exception.h"

namespace {

// A number of `bytes` bytes at `offset` of the block, reversed when swap.
template <class T>
T AnalyzeNumber(const unsigned char* block, int offset, bool swap) {
    // Copying through a local buffer allows any offset, aligned or not for T, and leaves the block
    // unchanged by the reversal. With swap, the bytes 00 00 01 5C become 5C 01 00 00, which a
    // little-endian host reads as 348.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, block + offset, sizeof(T));
    if (swap) std::reverse(bytes, bytes + sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Reads count numbers lying one after another. Eight int16 values from offset 40, for example,
// take up bytes 40 to 55.
template <class T>
void AnalyzeNumbers(const unsigned char* block, int offset, int count, bool swap, T* values) {
    for (int i = 0; i < count; ++i) values[i] = AnalyzeNumber<T>(block, offset + i * int(sizeof(T)), swap);
}

}  // namespace

bool IsAnalyze75Header(FILE* file, bool swap) {
    unsigned char first[4];
    Require(std::fread(first, 4, 1, file) == 1, "Error while reading file");
    // The rewind lets a caller try the other byte order next, and lets ReadAnalyze75Header start
    // at offset 0.
    std::fseek(file, 0, SEEK_SET);
    const std::int32_t size = AnalyzeNumber<std::int32_t>(first, 0, swap);
    // No file passes in both orders: a value in this range has two zero high bytes, so its
    // reversal is a multiple of 65536. 348 reversed is 1543569408.
    return size >= 348 && size <= 1999;
}

void ReadAnalyze75Header(FILE* file, Analyze75Header& h, bool swap) {
    // The fields are picked out by file offset because the record's memory layout differs from the
    // file's: ImgDataType, for one, stands at byte 70, after two skipped bytes that the record has
    // no member for.
    unsigned char b[348];
    Require(std::fread(b, 1, sizeof(b), file) == sizeof(b), "Error while reading file");
    h.HdrFileSize = AnalyzeNumber<std::int32_t>(b, 0, swap);
    std::memcpy(h.HdrDataType, b + 4, 10);
    std::memcpy(h.DatabaseName, b + 14, 18);
    h.Extents = AnalyzeNumber<std::int32_t>(b, 32, swap);
    h.SessionError = AnalyzeNumber<std::int16_t>(b, 36, swap);
    h.Regular = static_cast<char>(b[38]);
    AnalyzeNumbers<std::int16_t>(b, 40, 8, swap, h.Dimensions);
    std::memcpy(h.VoxelUnits, b + 56, 4);
    std::memcpy(h.CalibrationUnits, b + 60, 8);
    h.ImgDataType = AnalyzeNumber<std::int16_t>(b, 70, swap);
    h.BitDepth = AnalyzeNumber<std::int16_t>(b, 72, swap);
    AnalyzeNumbers<float>(b, 76, 8, swap, h.PixelDimensions);
    h.VoxelOffset = AnalyzeNumber<float>(b, 108, swap);
    h.CalibrationMax = AnalyzeNumber<float>(b, 124, swap);
    h.CalibrationMin = AnalyzeNumber<float>(b, 128, swap);
    h.Compressed = AnalyzeNumber<float>(b, 132, swap);
    h.Verified = AnalyzeNumber<float>(b, 136, swap);
    h.GlobalMax = AnalyzeNumber<std::int32_t>(b, 140, swap);
    h.GlobalMin = AnalyzeNumber<std::int32_t>(b, 144, swap);
    std::memcpy(h.Descriptor, b + 148, 80);
    std::memcpy(h.AuxFile, b + 228, 24);
    h.Orientation = static_cast<char>(b[252]);
    std::memcpy(h.Originator, b + 253, 10);
    std::memcpy(h.Generated, b + 263, 10);
    std::memcpy(h.Scannumber, b + 273, 10);
    std::memcpy(h.PatientID, b + 283, 10);
    std::memcpy(h.ExposureDate, b + 293, 10);
    std::memcpy(h.ExposureTime, b + 303, 10);
    // The last eight int32 values fill bytes 316 to 347, the exact end of the block. Their order
    // here must stay that of the file.
    std::int32_t tail[8];
    AnalyzeNumbers<std::int32_t>(b, 316, 8, swap, tail);
    h.Views = tail[0];
    h.VolumesAdded = tail[1];
    h.StartField = tail[2];
    h.FieldSkip = tail[3];
    h.OMax = tail[4];
    h.OMin = tail[5];
    h.SMax = tail[6];
    h.SMin = tail[7];
}
