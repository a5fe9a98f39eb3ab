// ReadDicomFrames<T> (image, request, result): the pixel data of a DICOM image that GDCM
// read, as the first output of DicomRead: a rows x columns x samples [x frames] array of
// T's class in ZORARU's order (element (r, c, s, k) is sample s of the pixel in row r,
// column c of the k-th frame asked for). Every frame is decoded once into one buffer by
// DecodeDicomPixels (columns fastest, then rows, samples interleaved or planar, then
// frames); the frames asked for are taken in the order asked, interleaved samples become
// planes, each plane is transposed into the result, and YBR_FULL images are converted to
// RGB with the full-range matrix (YCbCrFull2RGB). No rescale, window or palette is applied.
// T: unsigned char, unsigned short, short, unsigned int, int, float, double.
// Failures: "Memory allocation failed" (more elements than the host holds, or no
// memory), "Failed decoding image" (GDCM's buffer length differs from the geometry, or
// decoding fails), "plane index is out of range" (a frame outside the file),
// "Expecting 3 samples per pixel" (interleaved samples other than 3, or YBR_FULL with
// another count), "Unsupported type for color conversion" (YBR_FULL of another type).
#ifndef KRT_MEX_DICOMREAD_READDICOMFRAMES_H
#define KRT_MEX_DICOMREAD_READDICOMFRAMES_H

#include <vector>

#include "AutoPtr.h"
#include "MatLink.h"
#include "Vector2.h"

class gdcmImage;

struct DicomFrameRequest {
    int columns = 0, rows = 0, samples = 1;
    int fileFrames = 1;                // frames GDCM decodes
    std::vector<int> frameIndices;     // zero-based, in output order
    CVector2<int> outputDims;          // rows, columns, samples [, frames asked for]
    bool planar = false;               // planar configuration 1
    bool convertYbrFull = false;
};

template <class T>
void ReadDicomFrames(const gdcmImage& image, const DicomFrameRequest& request, AutoPtr<myArray>& result);

#endif  // KRT_MEX_DICOMREAD_READDICOMFRAMES_H
