// DicomFileCheck (fd, path, facts): a walk over the DICOM file open at fd (ReadFile.h) with
// bounded reads, run before GDCM parses it; path names it in the texts only. The file is
// read by position: the descriptor's offset is left as it is. It is strict about structure
// and leaves values alone: a file whose encoding is broken gives no trustworthy values
// (GDCM retries such a set in other readings that take their lengths from value bytes), and
// the facts the host bounds and checks the reading by must be those of the set GDCM reads.
// Refused with "Could not read file: " + path + line feed: anything but a regular file;
// nothing after the preamble or after the meta group; an element of the meta group under
// another VR than the file format gives it (the group length UL, the version OB, the UIDs
// UI, ...: GDCM takes another road through the data set when the group length is not UL,
// and asserts on it there), another meta element marked SQ or with a VR code GDCM does not
// know; a meta group without a transfer syntax GDCM knows (GDCM reads no data set after
// it); in an explicit-VR set, a VR code that names no VR (VRs of every edition GDCM knows,
// OV, SV and UV included, are read), but for a little-endian set written in implicit VR
// throughout under its explicit transfer syntax (below); an element, item or fragment
// longer than its container or the file; an undefined length on anything but a sequence, UN
// or pixel data; a delimiter out of its place or of a length other than 0 (the item
// delimiter ends an undefined-length item and nothing else, the sequence delimiter an
// undefined-length sequence or the fragments of encapsulated pixel data, which must have
// it); an item tag outside a sequence; an implicit little-endian set without its group
// length first in a meta group after the preamble (GDCM then sums the lengths of the items
// of sequences of undefined length and asserts that each is even) whose such item holds an
// element of odd length (no valid file has one); nesting deeper than 1000 sequences (GDCM
// recurses and runs out of stack a few thousand deep). It reads the optional 128-byte
// preamble and "DICM", the file meta group (explicit VR little endian), then the data set
// in the transfer syntax the meta group names (implicit or explicit VR, little or big
// endian; deflated sets are inflated with zlib as the walk reads them, once, a window at a
// time, and refused as soon as they inflate past what their length may stand for and, from
// the pixel data on, the image they declare: 32 times the deflated bytes, 16 MB more, and
// the declared image, 2 GB at most); without a meta group the encoding is guessed from the
// first element as GDCM guesses it, and a file GDCM cannot guess is refused (GDCM refuses
// it too). A little-endian set that does not walk in the explicit VR its transfer syntax
// names is walked again in implicit VR, as GDCM alone reads such a set at last, and taken
// when every element of it, at every depth, holds in the two bytes an explicit VR would
// take none that names a VR (where one does, the set is of both encodings, or broken, and
// GDCM takes that element for explicit) and its top-level tags rise: a writer's implicit
// set under an explicit (or compressed) transfer syntax. Its facts hold for that reading
// only: the readers give GDCM the set as implicit, and DicomTakeParse tells whether GDCM's
// parse is it. Values are skipped by seeking, so a large file costs a few reads of its
// headers. The walk's memory does not grow with the file: of the elements it passes it
// keeps only those the facts come from. The top-level attributes of the image module are
// gathered into facts on the way, their first values whatever their length as GDCM reads
// them (up to 1 KB; longer than any writer pads them, the image is refused by
// DicomImageCheck).
//
// DicomImageCheck (path, facts): from the facts alone (the file is not read again), what
// the image reader needs before GDCM decodes, each a value GDCM 3.0.21 reads as another
// picture or fails on unsafely (Number of Frames taken as GDCM takes it, the leading
// integer of its text: of "2.0" or "2\3", 2); rows and columns of at least 1 (GDCM asserts
// on encapsulated pixel data without them); bits allocated, when given, 1, 8, 12, 16, 32
// or 64 (24 bits are read as three 8-bit samples), and given where bits stored are (GDCM
// takes 0 and asserts that the bits stored fit); samples, when given, 1, 3 or 4 (GDCM's
// pixel format asserts on others), and one for 1-bit samples; uncompressed pixel data at
// least as long as the geometry needs: rows x columns x frames x the samples of the
// photometric interpretation or of the data set, the larger (two a pixel for
// YBR_FULL_422, which GDCM expands) x bits allocated (GDCM copies what there is and leaves
// the rest of its buffer as it was, or reads past the value when it expands
// YBR_FULL_422), and never without Bits Allocated (GDCM takes 0 bits allocated under 8
// bits stored and asserts). Packed 12-bit samples must fill the value exactly, three bytes
// to two samples, as GDCM unpacks all of it and asserts on any other length. What GDCM
// refuses safely by itself (no pixel data, a photometric interpretation it does not know,
// pixel data encapsulated or not against the transfer syntax) is left to it. Failures:
// "Could not read file: " + path + line feed.
// Which rules remain, and why: those that keep the pixels the file's (another picture, a
// buffer left as it was) and the facts the host bounds the worker and checks its frames
// by; and those against an abort of GDCM on a file it cannot read, whose text is the one
// the worker's death gives, which keep the reading in one process (the fuzz target's,
// the worker's own) alive. None of them turns away a file GDCM or this library's decoders
// read right. Palettes are not checked here: GDCM is never given their tables
// (DicomImageReader), and the colour map is made from the tables' own data where it is
// asked for (DicomReadMex).
#ifndef KRT_COMMON_DICOMFILECHECK_H
#define KRT_COMMON_DICOMFILECHECK_H

#include <cstdint>
#include <string>

namespace gdcm {
class DataSet;
class File;
}

struct DicomFileFacts {
    std::string transferSyntax;  // as the meta group gives it, trailing blanks and NULs removed
    // Where its value lies in the file, and the value as it is there (empty without one).
    std::uint64_t transferSyntaxAt = 0;
    std::string transferSyntaxValue;
    bool bigEndian = false;
    bool explicitVR = true;
    // Image module; -1 when absent or unreadable.
    long long rows = -1, columns = -1, frames = -1, samples = -1;
    long long bitsAllocated = -1, bitsStored = -1, highBit = -1;
    long long pixelRepresentation = -1, planarConfiguration = -1;
    // An image attribute longer than the walk reads (refused by DicomImageCheck).
    bool imageValueUnread = false;
    bool hasPhotometric = false;
    std::string photometric;
    // A little-endian set the walk read in implicit VR under an explicit transfer syntax
    // (see above), and of its top-level elements the count and a digest of their tags and
    // lengths (the pixel data's length aside), which GDCM's parse must give as well.
    bool implicitUnderExplicit = false;
    std::uint64_t topElements = 0, topDigest = 0;
    // Overlay groups 6000 to 60FE (bit (group - 0x6000) / 2): those with Overlay Rows,
    // and those with Overlay Data; an overlay with rows and no data lies in the pixels' bits.
    std::uint64_t overlayRows[2] = {0, 0}, overlayData[2] = {0, 0};
    // Pixel data (7FE0,0010).
    bool hasPixelData = false;
    bool pixelDataEncapsulated = false;
    std::uint64_t pixelDataLength = 0;
    // Encapsulated: the fragments' lengths summed (the basic offset table's not).
    std::uint64_t pixelDataFragmentBytes = 0;
    // Where the top-level pixel data lies in the file, when the data set is read from the
    // file as it is (not inflated): its length field (4 bytes, little or big endian as
    // the set) and its value. 0 otherwise.
    std::uint64_t pixelDataLengthAt = 0, pixelDataValueAt = 0;
    std::uint64_t fileSize = 0;
    // A deflated data set: the bytes it inflated to (0 for others).
    std::uint64_t inflatedBytes = 0;

    bool OverlayInPixelBits() const {
        return ((overlayRows[0] & ~overlayData[0]) | (overlayRows[1] & ~overlayData[1])) != 0;
    }
};

// A DICOM file a reading reads: the descriptor it reads by position, and the path it
// was opened by, for the texts.
struct DicomSource {
    int fd = -1;
    std::string path;
};

void DicomFileCheck(int fd, const std::string& path, DicomFileFacts* facts);
void DicomImageCheck(const std::string& path, const DicomFileFacts& facts);
// A set walked in implicit VR under an explicit syntax (facts.implicitUnderExplicit) is
// given to GDCM's parser as what it is: its stream shows the meta group's Transfer Syntax
// UID as implicit VR little endian, DicomImplicitSyntaxValue (the value's own length,
// padded with NULs), at facts.transferSyntaxAt. Left to itself, GDCM tries its explicit
// readings first, one of which takes a length from the value bytes and allocates it
// (1.3 GB and a second for pydicom's SC_rgb_jpeg.dcm), and another of which ends on some
// such sets with other tags than the file's. DicomTakeParse then gives the parsed file
// its meta group's own syntax back (the element and the data set's transfer syntax) and
// answers whether GDCM's parse is the set the walk read: always for a set read in the
// encoding its syntax names; for the other, when every top-level element was read
// without a VR (or as a sequence) and they are the walk's in number, tags and lengths
// (DicomParsedAsWalked).
std::string DicomImplicitSyntaxValue(const DicomFileFacts& facts);
bool DicomTakeParse(gdcm::File& file, const DicomFileFacts& facts);
bool DicomParsedAsWalked(const gdcm::DataSet& dataSet, const DicomFileFacts& facts);
// The bytes the image the facts describe takes decoded (samples of at least a byte,
// 2^50 at most), and the file's.
std::uint64_t DicomDeclaredBytes(const DicomFileFacts& facts);
// The bytes of image the file's pixel data can hold by their coding, never more than the
// image the header declares decoded (rows x columns x frames x samples, each sample of
// whole bytes: 12 bits take two, a bit one byte; 2^50 at most), and on top the file's size
// (as DicomDeclaredBytes adds it) and the inflated bytes of a deflated set. Native samples
// hold as many bytes as their value (measured in the inflated set of a deflated file),
// unpacked: eight a byte for samples of fewer than 8 bits, 4/3 for packed 12-bit samples,
// 3/2 for YBR_FULL_422. Encapsulated data hold a multiple of their fragments' bytes by the
// transfer syntax: RLE 64, JPEG (every process) 512, JPEG-LS and JPEG 2000 4096, any other
// coding 1024. No pixel data, or no rows and columns: no image.
std::uint64_t DicomHoldableBytes(const DicomFileFacts& facts);

#endif  // KRT_COMMON_DICOMFILECHECK_H
