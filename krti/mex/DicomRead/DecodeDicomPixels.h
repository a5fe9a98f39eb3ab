// DecodeDicomPixels (image, buffer): the whole pixel data of the image, every frame,
// decoded into buffer (image.GetBufferLength() bytes): samples little endian, interleaved
// or planar as the image's planar configuration says, bits outside bits stored cleared
// as GDCM clears them. GDCM decodes, except for two forms whose values GDCM 3.0.21 gets
// wrong:
// - RLE with 16- or 32-bit samples and 3 samples per pixel: GDCM pairs the bytes of
//   different samples. These frames are decoded here (DecodeRleFrame, one fragment per
//   frame, or all fragments of a one-frame image together) and the samples handed to
//   GDCM as uncompressed little-endian pixel data of the same image, so they go through
//   the same steps as the picture stored uncompressed.
// - Explicit VR big endian with 32-bit samples in an OW value: GDCM swaps the 16-bit
//   words of the value and stops there, so each sample comes back with its two halves
//   exchanged; they are exchanged back.
// Returns false when GDCM cannot decode the data or an RLE frame is malformed (wrong
// segment count, a segment offset outside the frame, a segment that ends early, a
// fragment count that matches no frame layout).
//
// DecodeRleFrame (frame, length, pixels, samples, sampleBytes, planar, out): one RLE
// frame: a 64-byte header of sixteen little-endian 32-bit numbers (the segment count,
// then the offset of each segment from the start of the frame), then PackBits-coded
// segments; segment k holds byte k of every sample, the most significant byte first,
// sample after sample. out receives pixels x samples samples of sampleBytes bytes, little
// endian, interleaved (planar false) or sample plane after sample plane. A segment is
// read until it has given pixels bytes; what follows is ignored.
#ifndef KRT_MEX_DICOMREAD_DECODEDICOMPIXELS_H
#define KRT_MEX_DICOMREAD_DECODEDICOMPIXELS_H

#include <cstddef>

class gdcmImage;

bool DecodeDicomPixels(const gdcmImage& image, char* buffer);

bool DecodeRleFrame(const unsigned char* frame, std::size_t length, std::size_t pixels, int samples, int sampleBytes,
                    bool planar, unsigned char* out);

#endif  // KRT_MEX_DICOMREAD_DECODEDICOMPIXELS_H
