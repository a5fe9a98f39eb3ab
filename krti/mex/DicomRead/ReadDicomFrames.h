// ReadDicomFrames<T> (image, request, result): the pixel data of a DICOM image that GDCM
// read, as the first output of DicomRead: a rows x columns x samples [x frames] array of
// T's class in ZORARU's order (element (r, c, s, k) is sample s of the pixel in row r,
// column c of the k-th frame asked for). Every frame is decoded once into one buffer by
// DecodeDicomPixels (columns fastest, then rows, samples interleaved or planar, then
// frames), but for native samples GDCM did not read, which are read from the file a frame
// at a time, only the frames asked for; the frames asked for are taken in the order asked,
// interleaved samples become planes, each plane is transposed into the result, and
// YBR_FULL images are converted to RGB with the full-range matrix (YCbCrFull2RGB), the
// frames shared out over the thread pool. No rescale, window or palette is applied.
// JPEG 2000 samples follow the data set's Pixel Representation (T's signedness) where a
// codestream says otherwise: GDCM hands on the decoder's numbers, so an unsigned 13-bit
// codestream of a signed image gives 0 .. 8191 for -4096 .. 4095. The frames of such a
// codestream keep the low Bits Stored bits of each sample, sign-extended when T is signed
// (DicomFollowPixelRepresentation); frames whose codestream agrees, or says nothing
// readable, keep GDCM's values.
// T: unsigned char, unsigned short, short, unsigned int, int, float, double.
// Failures: "Memory allocation failed" (more elements than the host holds, or no
// memory), "Failed decoding image" (GDCM's buffer length differs from the geometry, or
// decoding fails), "plane index is out of range" (a frame outside the file),
// "Expecting 3 samples per pixel" (interleaved samples other than 3, or YBR_FULL with
// another count), "Unsupported type for color conversion" (YBR_FULL of another type).
//
// DecodeDicomPixels (image, request, buffer): the whole pixel data of the image, every
// frame, decoded into buffer (image.GetBufferLength() bytes): samples little endian,
// interleaved or planar as the image's planar configuration says, bits outside bits
// stored cleared as GDCM clears them. GDCM decodes lossless and 12-bit JPEG (and what
// DicomCodecFor leaves to it); the rest is done here, to the same values, where GDCM is
// slow, wrong or leaks:
// - JPEG of 8-bit samples, JPEG 2000 and JPEG-LS: each frame by libjpeg-turbo, OpenJPEG or
//   CharLS (DicomCodecFrames.h), JPEG 2000 and JPEG-LS frames shared out over the pool.
// - Native samples whose decoding by GDCM is a copy (and a clearing of unused bits; see
//   DicomDecodingIsCopy in the source) are copied: from the file, where the walk found
//   them, when the reader left the value out of what GDCM read (request.pixelValueLeftOut),
//   else from the value GDCM read. GDCM copies them through string streams, a few times
//   slower than reading the file. Other native forms (byte swaps, packed 12-bit samples,
//   YBR 4:2:2) go through GDCM.
// - RLE: decoded here (DecodeRleFrame, one fragment per frame, or all fragments of a
//   one-frame image together), then taken as native samples. GDCM pairs the bytes of
//   different samples of 16- and 32-bit colour, divides by a segment count of 0, and
//   decodes every frame once more to learn that RLE is lossless.
// - Explicit VR big endian with 32-bit samples in an OW value: GDCM swaps the 16-bit
//   words of the value and stops there, so each sample comes back with its two halves
//   exchanged; they are exchanged back.
// - JPEG left to GDCM, of several frames: GDCM's JPEG codec decodes every frame
//   in one pass and fails an assertion, ending the process, when the last cannot be
//   decoded. Each frame (DicomFrameFragments: the fragment that opens with the codestream
//   and those up to the next) is handed to GDCM as a one-frame image of its own; the
//   fragments must make as many frames as the image has.
// Returns false when GDCM cannot decode the data, the file cannot be read, or an RLE frame
// is malformed (wrong segment count, a segment offset outside the frame, a segment that
// ends early, a fragment count that matches no frame layout).
//
// DecodeRleFrame (frame, length, pixels, samples, sampleBytes, planar, out): one RLE
// frame: a 64-byte header of sixteen little-endian 32-bit numbers (the segment count,
// then the offset of each segment from the start of the frame), then PackBits-coded
// segments; segment k holds byte k of every sample, the most significant byte first,
// sample after sample. out receives pixels x samples samples of sampleBytes bytes, little
// endian, interleaved (planar false) or sample plane after sample plane. A segment is
// read until it has given pixels bytes; what follows is ignored.
#ifndef KRT_MEX_DICOMREAD_READDICOMFRAMES_H
#define KRT_MEX_DICOMREAD_READDICOMFRAMES_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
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
    // JPEG 2000: the signedness of the codestreams (DicomImageReader::J2kSigns) and the
    // data set's Bits Stored.
    std::vector<int> j2kSigns;
    int bitsStored = 0;
    // Native pixel data that GDCM did not read (DicomImageReader::PixelValueLeftOut): the
    // file's descriptor and where the value lies in it.
    bool pixelValueLeftOut = false;
    int pixelFd = -1;
    std::uint64_t pixelValueAt = 0, pixelValueLength = 0;
};

template <class T>
void ReadDicomFrames(const gdcmImage& image, const DicomFrameRequest& request, AutoPtr<myArray>& result);

// The decoding and the arrangement apart, for a decoder in another process than the
// result: DecodeDicomFrames<T> decodes (or finds in the file) every frame and hands the
// frames to a sink, which asks for the decoded buffer first; ArrangeDicomFrames makes the
// result from them, in the process that holds it, on its own checks of the request
// (sizes within the host's arrays, frames within the file, the sample layout).
// ReadDicomFrames<T> is the two in one process.
struct DicomUnusedBits {
    int bitsStored = 0;  // 0: nothing to clear (samples of other sizes, all bits used)
    int shift = 0;
    bool signedSamples = false;
};
void DicomClearUnusedBits(const DicomUnusedBits& unused, char* buffer, std::size_t length);

struct DicomFrameSource {
    const char* decoded = nullptr;  // every frame decoded (frames x rows x columns x samples)
    int file = -1;                  // or native samples read from this file a frame at a time,
    std::uint64_t valueAt = 0;      // from here, their unused bits cleared as
    DicomUnusedBits unused;
};

class DicomFrameSink {
public:
    virtual ~DicomFrameSink() = default;
    // Room for every frame decoded; null where there is no memory.
    virtual char* Buffer(std::uint64_t bytes) = 0;
    // classId: the result's class (9 uint8, 11 uint16, 10 int16, 13 uint32, 12 int32,
    // 7 single, 6 double).
    virtual void Frames(const DicomFrameRequest& request, const DicomFrameSource& source, int classId) = 0;
};

// In one process: the decoded frames in a buffer of the call, arranged into result.
class DicomFramesHere : public DicomFrameSink {
public:
    explicit DicomFramesHere(AutoPtr<myArray>& result) : result(result) {}
    char* Buffer(std::uint64_t bytes) override;
    void Frames(const DicomFrameRequest& request, const DicomFrameSource& source, int classId) override;

private:
    AutoPtr<myArray>& result;
    std::unique_ptr<char[]> buffer;
};

template <class T>
void DecodeDicomFrames(const gdcmImage& image, const DicomFrameRequest& request, DicomFrameSink& sink);

// Fails with "Unsupported data type" for another class.
void ArrangeDicomFrames(int classId, const DicomFrameRequest& request, const DicomFrameSource& source,
                        AutoPtr<myArray>& result);
// A sample's bytes in the class (0 for another).
std::size_t DicomFrameClassBytes(int classId);

template <class T>
constexpr int DicomFrameClass() {
    if constexpr (std::is_same_v<T, unsigned char>) return 9;
    if constexpr (std::is_same_v<T, unsigned short>) return 11;
    if constexpr (std::is_same_v<T, short>) return 10;
    if constexpr (std::is_same_v<T, unsigned int>) return 13;
    if constexpr (std::is_same_v<T, int>) return 12;
    if constexpr (std::is_same_v<T, float>) return 7;
    return 6;
}

bool DecodeDicomPixels(const gdcmImage& image, const DicomFrameRequest& request, char* buffer);

bool DecodeRleFrame(const unsigned char* frame, std::size_t length, std::size_t pixels, int samples, int sampleBytes,
                    bool planar, unsigned char* out);

#endif  // KRT_MEX_DICOMREAD_READDICOMFRAMES_H
