// The 348-byte header of an Analyze 7.5 data set (the .hdr file of the pair).
//
// IsAnalyze75Header (file, swap): reads the first four bytes as an int32 (reversed when
//   swap), seeks back to offset 0 and tells whether the value lies in 348..1999;
//   "Error while reading file" when four bytes cannot be read.
// ReadAnalyze75Header (file, header, swap): reads the 348 bytes from the current
//   position into the record, reversing every multi-byte number when swap; "Error
//   while reading file" for a shorter file. Text fields are copied as they stand (no
//   terminator); skipped bytes are not kept. The stream is left at offset 348.
#ifndef KRT_MEX_ANALYZE75INFO_ANALYZE75HEADER_H
#define KRT_MEX_ANALYZE75INFO_ANALYZE75HEADER_H

#include <cstdint>
#include <cstdio>

struct Analyze75Header {
    std::int32_t HdrFileSize;
    char HdrDataType[10];
    char DatabaseName[18];
    std::int32_t Extents;
    std::int16_t SessionError;
    char Regular;
    std::int16_t Dimensions[8];
    char VoxelUnits[4];
    char CalibrationUnits[8];
    std::int16_t ImgDataType;
    std::int16_t BitDepth;
    float PixelDimensions[8];
    float VoxelOffset;
    float CalibrationMax;
    float CalibrationMin;
    float Compressed;
    float Verified;
    std::int32_t GlobalMax;
    std::int32_t GlobalMin;
    char Descriptor[80];
    char AuxFile[24];
    char Orientation;
    char Originator[10];
    char Generated[10];
    char Scannumber[10];
    char PatientID[10];
    char ExposureDate[10];
    char ExposureTime[10];
    std::int32_t Views;
    std::int32_t VolumesAdded;
    std::int32_t StartField;
    std::int32_t FieldSkip;
    std::int32_t OMax;
    std::int32_t OMin;
    std::int32_t SMax;
    std::int32_t SMin;
};

bool IsAnalyze75Header(FILE* file, bool swap);
void ReadAnalyze75Header(FILE* file, Analyze75Header& header, bool swap);

#endif  // KRT_MEX_ANALYZE75INFO_ANALYZE75HEADER_H
