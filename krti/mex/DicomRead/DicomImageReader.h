// DicomImageReader (facts): gdcm::ImageReader behind checks of what its image reader
// trusts. GDCM 3.0.21 keeps its assertions, so a value it does not expect ends the
// process; Read() answers false for such files instead. Every check stands on a failure
// of GDCM seen on such a file (an assertion, a crash, a write past its buffer, or
// other values than the file holds); what GDCM refuses safely is left to it. They remain
// now that GDCM runs in the reading worker, whose end is a refusal with the same text:
// those against other values keep the pixels the file's, those against a leak keep the
// long-lived worker from growing, those against an abort keep the reading in one process
// (the fuzz target's, the tests') alive; none turns away a file GDCM or this library's
// decoders read right (a palette's tables, which GDCM holds in some sizes only, are kept
// from it instead of checked). Before GDCM reads the image from the parsed data set:
// - the image attributes it reads through typed attributes (samples, planar
//   configuration, frames, rows, columns, bits allocated, stored, high bit, pixel
//   representation, Lossy Image Compression, the overlay attributes) must carry a VR
//   compatible with theirs (GDCM asserts otherwise) and, for US, two bytes (GDCM takes a
//   missing byte from memory); Image Dimensions of an old ACR-NEMA file a VR GDCM reads
//   (US or SS), and three dimensions (of any file whose Image Dimensions GDCM reads) planes
//   of a compatible VR, an old file's at least one of them, held by its pixel data (GDCM
//   leaves the rest of its buffer as it was); Planar Configuration must be 0 or 1 and a
//   1-bit image unsigned;
//   unused bits, outside JPEG-LS and JPEG 2000, not in 12- or 32-bit samples (GDCM clears
//   them in 16-bit samples only and asserts on these; 8-bit samples are handed to it with
//   all 8 bits stored, as it leaves them unchanged); at most 16 overlays, an overlay kept
//   in unused pixel bits of 8- or 16-bit samples only in eights of pixels and within the
//   pixel data, an overlay with data of its own holding its rows x columns bits (GDCM
//   unpacks that many into a byte each, whatever the data hold). DicomRead refuses these files with "Could not read file: " + path + line
//   feed.
// - encapsulated pixel data must hold a fragment, and the codestreams must not describe
//   an image GDCM decodes unsafely or into other values: no JPEG frame header IJG
//   warns about (GDCM ends the process on the warning; a header may run on into the frame's
//   next fragments, but the first frame header must lie in the first fragment, from which
//   alone GDCM takes the image's description), a JPEG precision GDCM has no decoder for
//   or above bits allocated (or bits allocated above 16), JPEG frames of another size than
//   a multi-frame data set's, a JPEG-LS frame of another size, samples or sample size, a
//   JPEG 2000 codestream of another size or samples than the data set, with subsampled
//   components, or (in a later frame) another sample size than the first, or marker
//   segments up to the first SOD that run past the codestream (GDCM skips them unchecked);
//   a JPEG precision other than 8 of 8-bit samples, a JPEG frame with a fragment after its
//   EOI, a JPEG-LS frame not ending with EOI (GDCM asserts on these three); the fragments of
//   a multi-frame JPEG, JPEG 2000 or JPEG-LS image must make its frames
//   (DicomFrameFragments), counted before anything is sized by the number of frames, and
//   those of a one-frame JPEG image one frame (GDCM asserts on a second codestream it
//   fails on);
//   RLE samples of 8, 16 or 32 bits, one fragment a frame (a one-frame image may use
//   several), each frame opening with a whole header: a count of 1 to 15 segments, the
//   first offset 64, every offset within the frame (GDCM divides by the count and seeks
//   through the offsets unchecked); the JPEG frames GDCM's own IJG decoders are to take
//   (lossless, 12-bit, 8-bit ones libjpeg-turbo is not given) whole to their EOI by the
//   walk of their entropy-coded data (DicomJpegEntropyWalk: GDCM leaks on every frame it
//   fails on), and without an empty fragment (GDCM leaks on it). PixelDataRefused() tells these apart: the data set reads, and DicomRead
//   fails with "Failed decoding image".
// The fragments of each frame of a JPEG 2000 or JPEG-LS image are joined into one in the
// reader's copy of the data set (GDCM leaks what it reads a header that runs past a frame's
// first fragment with, and decodes a multi-frame image a fragment a frame). RLE pixel data
// is kept from GDCM while it reads the image (it would decode every frame to learn that
// RLE is lossless) and given back after: DicomRead decodes RLE itself.
// A palette image's tables are taken out of the reader's copy of the data set, and its
// Photometric Interpretation given as MONOCHROME2, before GDCM reads the image: GDCM
// reads the pixels of both alike, but its own tables hold only some sizes of table on
// some image depths, and it asserts on (or reads past) the others: an 8-bit table of a
// 16-bit image, a 16-bit table of 256 entries on a 16-bit image, one of more than 256
// entries on an 8-bit image, a table on an image of other bits allocated. The tables are
// kept (PaletteTables) for the colour map, which DicomRead makes from their own data.
// A set the walk read in implicit VR under an explicit transfer syntax is given to GDCM as
// implicit, and read only where GDCM's parse is the walk's (DicomTakeParse); else Read()
// answers false.
// What GDCM would only assert on without using it for the pixels is taken out of the
// reader's copy of the data set first: the icon image sequence, the curve groups, overlay
// elements other than those an overlay is built from, and a Recognition Code GDCM does not
// know. The reader stops after the pixel description: spacing, origin, direction cosines
// and rescale values, which GDCM derives from optional attributes and asserts on when they
// are missing or odd (a Frame Increment Pointer without Number of Frames), are not read;
// DicomRead returns none of them.
#ifndef KRT_MEX_DICOMREAD_DICOMIMAGEREADER_H
#define KRT_MEX_DICOMREAD_DICOMIMAGEREADER_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gdcmDataSet.h>
#include <gdcmImageReader.h>
#include <gdcmSequenceOfFragments.h>

#include "Common/DicomFileCheck.h"
#include "Common/DicomFileStream.h"

class DicomImageReader : public gdcm::ImageReader {
public:
    explicit DicomImageReader(const DicomFileFacts& facts) : facts(facts) {}
    ~DicomImageReader() override;
    // Reads the file open at fd (walked into facts), by position through a stream of its
    // own (DicomFileStream: the descriptor's offset is left as it is). Native pixel data
    // of a little-endian set read from the file as it is, without overlays in the pixels'
    // bits, is left out of what GDCM reads (its length reads 0): the decoder reads the
    // value from the file itself, where the walk found it (PixelValueLeftOut).
    bool ReadFile(int fd);
    // GDCM's image reader from the parsed file on, the media storage chosen as GDCM chooses
    // it, but false where GDCM fails an assertion on what the file's meta group and SOP
    // Class UID give it (a storage class GDCM knows that is no image, named by the meta
    // group alone; a SOP Class UID held as a sequence; a transfer syntax it does not
    // know on an image): DicomRead refuses these as files it cannot read.
    bool Read() override;
    bool PixelValueLeftOut() const { return pixelValueLeftOut; }
    // Read() failed on encapsulated pixel data GDCM cannot decode safely, the data set
    // itself being readable.
    bool PixelDataRefused() const { return pixelDataRefused; }
    // After a successful Read() of JPEG 2000 pixel data: the signedness its codestreams
    // declare (the SIZ segment's Ssiz, bit 7), one entry a frame when each frame is one
    // fragment, else the first codestream's alone: 1 every component signed, 0 none,
    // -1 a mixture or a codestream not read. Empty for other pixel data.
    const std::vector<int>& J2kSigns() const { return j2kSigns; }
    // After a successful Read(): whether the image is a palette image (its Photometric
    // Interpretation PALETTE COLOR as GDCM reads it), and its palette's elements as the
    // file holds them (descriptors (0028,1101) to (0028,1103), tables (0028,1201) to
    // (0028,1203), segmented tables (0028,1221) to (0028,1223), those it has), values in
    // this machine's order as GDCM parsed them.
    bool Palette() const { return palette; }
    const gdcm::DataSet& PaletteTables() const { return paletteTables; }

protected:
    bool ReadImage(const gdcm::MediaStorage& ms) override;
    bool ReadACRNEMAImage() override;

private:
    bool PrepareDataSet(bool acrNema);
    bool ReadPixmap(bool acrNema, const gdcm::MediaStorage& ms);
    const DicomFileFacts& facts;
    bool pixelDataRefused = false;
    bool pixelValueLeftOut = false;
    std::vector<int> j2kSigns;
    bool palette = false;
    gdcm::DataSet paletteTables;
    // RLE pixel data, kept aside while GDCM reads the image (GDCM would decode every frame
    // to learn that RLE is lossless, and divides by a segment count of 0).
    std::unique_ptr<gdcm::DataElement> rlePixelData;
    std::unique_ptr<DicomFileStream> stream;
};

// The transfer syntaxes of the JPEG family GDCM decodes with IJG (not JPEG-LS), of
// JPEG-LS and of JPEG 2000.
bool DicomIsJpeg(const gdcm::TransferSyntax& ts);
bool DicomIsJpegLS(const gdcm::TransferSyntax& ts);
bool DicomIsJ2k(const gdcm::TransferSyntax& ts);

// The fragments of each frame of JPEG, JPEG-LS or JPEG 2000 pixel data: a frame opens
// with the fragment that opens with its codestream (SOI; SOC then SIZ, or a JP2 signature
// box) and takes the fragments up to the next such one. The entropy-coded data of these
// codestreams cannot hold those markers, so a fragment that opens with one opens a frame.
// False when a fragment before the first frame holds bytes.
bool DicomFrameFragments(const gdcm::SequenceOfFragments& fragments, const gdcm::TransferSyntax& ts,
                         std::vector<std::vector<std::size_t>>& frames);

#endif  // KRT_MEX_DICOMREAD_DICOMIMAGEREADER_H
