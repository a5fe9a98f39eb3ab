// DicomImageReader (facts): gdcm::ImageReader behind checks of everything its image
// reader trusts. GDCM 3.0.21 keeps its assertions, so a value it does not expect ends the
// process; Read() answers false for such files instead, and DicomRead refuses them with
// "Could not read file: " + path + line feed. Before GDCM reads the image from the parsed
// data set:
// - the attributes it reads with a fixed VR (group 0028 image attributes, Lossy Image
//   Compression, the overlay attributes) must carry a VR compatible with it and a byte
//   value, an old three-dimensional ACR-NEMA image its planes; Pixel Representation and Planar Configuration must be 0 or 1, and a 1-bit image
//   unsigned; unused bits, outside JPEG-LS and JPEG 2000, only in 16-bit samples (the only
//   ones GDCM clears; 8-bit samples are handed to it with all 8 bits stored, as it leaves
//   them unchanged); at most 16 overlays, an overlay kept in unused pixel bits only where
//   GDCM can take it out of the pixel data;
// - encapsulated pixel data must hold a fragment, and every codestream must describe the
//   image of the data set: the JPEG SOF and JPEG-LS SOF55 segments and the JPEG 2000 SIZ
//   segment give its columns, rows and samples and a precision the decoder accepts, the RLE
//   header one segment per byte of each sample.
// What GDCM would only assert on without using it for the pixels is taken out of the
// reader's copy of the data set first: the icon image sequence, the curve groups, overlay
// elements other than those an overlay is built from, and a Recognition Code GDCM does not
// know. The reader stops after the pixel description: spacing, origin, direction cosines
// and rescale values, which GDCM derives from optional attributes and asserts on when they
// are missing or odd (a Frame Increment Pointer without Number of Frames), are not read;
// DicomRead returns none of them.
#ifndef KRT_MEX_DICOMREAD_DICOMIMAGEREADER_H
#define KRT_MEX_DICOMREAD_DICOMIMAGEREADER_H

#include <gdcmImageReader.h>

#include "Common/DicomFileCheck.h"

class DicomImageReader : public gdcm::ImageReader {
public:
    explicit DicomImageReader(const DicomFileFacts& facts) : facts(facts) {}

protected:
    bool ReadImage(const gdcm::MediaStorage& ms) override;
    bool ReadACRNEMAImage() override;

private:
    bool PrepareDataSet(bool acrNema);
    const DicomFileFacts& facts;
};

#endif  // KRT_MEX_DICOMREAD_DICOMIMAGEREADER_H
