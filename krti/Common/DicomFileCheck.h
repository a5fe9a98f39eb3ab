// DicomFileCheck (path, facts): a walk over a DICOM file with bounded reads, run before
// GDCM parses it. GDCM keeps its assertions and ends the process on some malformed
// files; the walk refuses them first with "Could not read file: " + path + line feed:
// anything but a regular file, an element, item or fragment longer than its container
// or the file, an undefined length without its delimiter, an unknown value
// representation in an explicit-VR set, a stray delimiter, nesting deeper than 64
// sequences, a private creator holding items, nothing after the preamble or after the
// meta group, a meta element marked SQ or with a VR code GDCM does not know (other VR
// codes GDCM reads, whatever the element), a meta group without a transfer syntax GDCM
// knows (GDCM reads no data set after it). It reads the optional 128-byte preamble and
// "DICM", the file meta group (explicit VR little endian), then the data set in the
// transfer syntax the meta group names (implicit or explicit VR, little or big endian;
// deflated sets are inflated with zlib first); without a meta group the encoding is
// guessed from the first element as GDCM guesses it, and a file GDCM cannot guess is
// refused (GDCM's readers for data sets that then fail to parse end in assertions, so the
// walk reads what GDCM reads). Values are skipped by seeking, so a large file costs a few
// reads of its headers.
// The top-level attributes of the image module are gathered into facts on the way.
//
// DicomImageCheck (path, facts): what the image reader needs before GDCM decodes, each
// a value GDCM 3.0.21 fails on unsafely or reads as another picture: rows and columns
// of at least 1 (GDCM asserts on encapsulated pixel data without them); bits allocated,
// when given, 1, 8, 12, 16, 32 or 64 (24 bits are read as three 8-bit samples); samples,
// when given, 1, 3 or 4 (GDCM's pixel format asserts on others); uncompressed pixel data
// at least as long as the geometry needs: rows x columns x frames x the samples of the
// photometric interpretation or of the data set, the larger (two a pixel for
// YBR_FULL_422, which GDCM expands) x bits allocated (GDCM copies what there is and leaves
// the rest of its buffer as it was, or reads past the value when it expands
// YBR_FULL_422). Packed 12-bit samples must fill the value exactly, three bytes to two
// samples, as GDCM unpacks all of it and asserts on any other length. What GDCM refuses
// safely by itself (no pixel data, a photometric interpretation it does not know, pixel
// data encapsulated or not against the transfer syntax) is left to it. Failures: "Could
// not read file: " + path + line feed. Palette images also need three descriptors of
// three values with equal entry counts ("Internal Error:Inconsistent palette size"
// otherwise), first mapped value 0, entries of 8 or 16 bits, tables of exactly entries (a
// descriptor count of 0 means 65536) times entry bytes, bits allocated 8 or 16, no
// segmented tables and no 256-entry table on a 16-bit image; else "Internal Error:
// Unsupported palette type".
#ifndef KRT_COMMON_DICOMFILECHECK_H
#define KRT_COMMON_DICOMFILECHECK_H

#include <cstdint>
#include <string>

struct DicomFileFacts {
    std::string transferSyntax;  // as the meta group gives it, trailing blanks and NULs removed
    bool bigEndian = false;
    bool explicitVR = true;
    // Image module; -1 when absent or unreadable.
    long long rows = -1, columns = -1, frames = -1, samples = -1;
    long long bitsAllocated = -1, bitsStored = -1, highBit = -1;
    long long pixelRepresentation = -1, planarConfiguration = -1;
    bool hasPhotometric = false;
    std::string photometric;
    // Palette: descriptor values (count of values read, then up to three), table lengths.
    int lutDescriptorValues[3] = {0, 0, 0};
    unsigned lutDescriptor[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    long long lutDataLength[3] = {-1, -1, -1};
    bool segmentedLut = false;
    // Pixel data (7FE0,0010).
    bool hasPixelData = false;
    bool pixelDataEncapsulated = false;
    std::uint64_t pixelDataLength = 0;
};

void DicomFileCheck(const std::string& path, DicomFileFacts* facts);
void DicomImageCheck(const std::string& path, const DicomFileFacts& facts);

#endif  // KRT_COMMON_DICOMFILECHECK_H
