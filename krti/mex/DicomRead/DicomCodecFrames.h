// The frames of JPEG (8-bit DCT), JPEG 2000 and JPEG-LS pixel data decoded by the codec
// libraries themselves (libjpeg-turbo, OpenJPEG, CharLS) into GDCM's buffer layout, to
// the values GDCM's codecs give: GDCM's codecs leak what they hold (IJG's memory pool,
// OpenJPEG's decompressor, a copy of the codestream) on every codestream they fail on,
// so that a server reading damaged files grows without bound. Here every path releases
// what it made, and nothing is printed.
//
// DicomCodecFor (image): the decoder of this library that takes the image's frames, or
// kNone for GDCM's own road (lossless JPEG, 12- and 16-bit JPEG, arithmetic coding, four
// samples, chroma subsampled other than 4:2:2 or 4:2:0, and whatever the other transfer
// syntaxes hold).
// - JPEG: the baseline, extended (8-bit) and progressive processes of Huffman-coded 8-bit
//   samples, one or three components, every frame; samples as stored (GDCM converts no
//   colour: YCbCr stays YCbCr, whatever the photometric interpretation says), interleaved.
// - JPEG 2000: each component's samples in 1, 2 or 4 bytes by its precision (8 bits or
//   less, 16 or less, more), interleaved, the decoder's numbers truncated to the sample
//   (a negative signed sample in two's complement).
// - JPEG-LS: what CharLS writes for the frame (two bytes a sample above 8 bits; the
//   frame's own interleave).
// DicomCodecTakes (codec, frame, length): whether the decoder takes the frame's
// codestream; false for a JPEG frame header outside what DicomCodecFor describes (the
// image then takes GDCM's road, every frame).
// DecodeCodecFrame (codec, frame, length, out, outLength, threads): one frame's codestream
// (its fragments joined) into outLength bytes, JPEG 2000 with OpenJPEG's own threads
// when threads > 1 (as GDCM decodes it); false when the codestream cannot be decoded
// or decodes to another size, also on a warning of libjpeg about damaged data (GDCM ends
// the process on those) and on a JPEG frame that is not one DicomCodecFor accepts.
#ifndef KRT_MEX_DICOMREAD_DICOMCODECFRAMES_H
#define KRT_MEX_DICOMREAD_DICOMCODECFRAMES_H

#include <cstddef>

class gdcmImage;

enum class DicomCodec { kNone, kJpeg8, kJ2k, kJpegLS };

DicomCodec DicomCodecFor(const gdcmImage& image);

bool DicomCodecTakes(DicomCodec codec, const unsigned char* frame, std::size_t length);

// DicomCodecHeaderReads (codec, frame, length): whether the codec library reads the
// codestream's header (up to the first scan, the main header of JPEG 2000) without an
// error. GDCM's image reader reads the first frame's header with the same libraries (IJG
// for JPEG) and leaks what it made when they fail, so the reader refuses such a frame
// before GDCM is asked (kJpeg8 stands for every JPEG frame here).
bool DicomCodecHeaderReads(DicomCodec codec, const unsigned char* frame, std::size_t length);

bool DecodeCodecFrame(DicomCodec codec, const unsigned char* frame, std::size_t length, unsigned char* out,
                      std::size_t outLength, int threads = 1);

#endif  // KRT_MEX_DICOMREAD_DICOMCODECFRAMES_H
