// DicomFileCheck (path, facts): a walk over a DICOM file with bounded reads, run before
// GDCM parses it. GDCM keeps its assertions and ends the process on some malformed
// files; the walk refuses them first with "Could not read file: " + path + line feed:
// anything but a regular file, an element or item longer than its container or the file,
// an undefined length without its delimiter, a delimiter out of its place (but for a
// stray item delimiter in the top-level set, a sequence delimiter ending an undefined-length
// item and its sequence, and one within a sequence of defined length, which GDCM passes
// over), nesting deeper than 1000 sequences (GDCM recurses and runs out of stack a few
// thousand deep), nothing after the preamble or after the meta group, a meta element marked
// SQ or with a VR code GDCM does not know (other VR codes GDCM reads, whatever the element),
// a meta group without a transfer syntax GDCM knows (GDCM reads no data set after it). It
// reads the optional 128-byte preamble and "DICM", the file meta group (explicit VR little
// endian), then the data set in the transfer syntax the meta group names (implicit or
// explicit VR, little or big endian; deflated sets are inflated with zlib first); without a
// meta group the encoding is guessed from the first element as GDCM guesses it, and a file
// GDCM cannot guess is refused (GDCM refuses it too). In an explicit-VR set an element of a
// VR code GDCM does not know is read as GDCM reads it: two other letters as UN, other bytes
// as an implicit element, and where the set then does not parse, again with a 16-bit
// length after the code (other bytes only in the top-level set: GDCM's reader for them
// asserts within items; and only where the 32-bit length GDCM also reads there, and
// allocates, is within the file or 16 MB), never together with the delimiters above or
// pixel data of another VR than OB or OW (GDCM's later readings assert on them). Top-level
// pixel data (uncompressed, or its fragments) may run to the end of the file, as GDCM reads
// it, by at most the bytes of the uncompressed image (GDCM allocates the whole value); only
// the bytes there count. Values are skipped by seeking, so a large file costs a few reads
// of its headers.
// The top-level attributes of the image module are gathered into facts on the way.
//
// DicomImageCheck (path, facts): what the image reader needs before GDCM decodes, each
// a value GDCM 3.0.21 fails on unsafely or reads as another picture: rows and columns
// of at least 1 (GDCM asserts on encapsulated pixel data without them); bits allocated,
// when given, 1, 8, 12, 16, 32 or 64 (24 bits are read as three 8-bit samples); samples,
// when given, 1, 3 or 4 (GDCM's pixel format asserts on others), and one for 1-bit
// samples; uncompressed pixel data at least as long as the geometry needs: rows x columns x
// frames x the samples of the photometric interpretation or of the data set, the larger
// (two a pixel for YBR_FULL_422, which GDCM expands) x bits allocated (GDCM copies what
// there is and leaves the rest of its buffer as it was, or reads past the value when it
// expands YBR_FULL_422). Packed 12-bit samples must fill the value exactly, three bytes to
// two samples, as GDCM unpacks all of it and asserts on any other length. What GDCM refuses
// safely by itself (no pixel data, a photometric interpretation it does not know, pixel
// data encapsulated or not against the transfer syntax) is left to it. Failures: "Could
// not read file: " + path + line feed. Palette images, where GDCM asserts otherwise: no
// descriptor of a single value, no segmented tables, bits allocated 8 or 16; with three
// descriptors of three values, equal entry counts ("Internal Error:Inconsistent palette
// size" otherwise), first mapped value 0, tables of 8- or 16-bit entries of exactly entries
// (a descriptor count of 0 means 65536) times entry bytes, no 256-entry table on a 16-bit
// image; else "Internal Error: Unsupported palette type". Other entry sizes and
// descriptors of two values GDCM refuses itself.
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
    bool pixelDataCutShort = false;  // a fragment runs past the end of the file
    std::uint64_t pixelDataLength = 0;
};

void DicomFileCheck(const std::string& path, DicomFileFacts* facts);
void DicomImageCheck(const std::string& path, const DicomFileFacts& facts);

#endif  // KRT_COMMON_DICOMFILECHECK_H
