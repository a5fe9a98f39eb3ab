// DicomJpegEntropyWalk (frame, length): the Huffman-coded data of a sequential JPEG frame
// walked as IJG decodes it, without reconstructing a sample: every scan's data units (8 x 8
// blocks of DCT coefficients, or single samples of the lossless process) read code by
// code from the scan's tables, the restart markers in their order, and the frame ended
// by EOI with nothing between the scans but marker segments. GDCM's IJG decoders (lossless
// JPEG, 12-bit DCT, and the 8-bit frames libjpeg-turbo is not given) leak their memory
// pool, and the lossless one its image, on every frame they fail on; a frame this walk
// reads whole they decode without an error or a warning.
// Returns kWhole, kBroken (a code no table holds, a table that is no prefix code, a scan
// that runs into a marker or past the frame, a restart out of order, bytes where a marker
// belongs, no EOI), or kNotWalked for frames of other processes (progressive, arithmetic,
// hierarchical), which are left to GDCM.
#ifndef KRT_MEX_DICOMREAD_DICOMJPEGENTROPYWALK_H
#define KRT_MEX_DICOMREAD_DICOMJPEGENTROPYWALK_H

#include <cstddef>

enum class DicomEntropy { kWhole, kBroken, kNotWalked };

DicomEntropy DicomJpegEntropyWalk(const unsigned char* frame, std::size_t length);

#endif  // KRT_MEX_DICOMREAD_DICOMJPEGENTROPYWALK_H
