// gdcmImage: see gdcmImage.h.
#include "mex/DicomRead/gdcmImage.h"

// GDCM answers the question by clearing the bits outside bits stored while it decodes,
// through a stream copy of the whole pixel data. When bits stored fill the sample there
// is nothing to clear, so the answer is true only when unused bits exist: the decoded
// values are the same and the copy is saved.
gdcmImage::gdcmImage(const gdcm::Image& image)
    : gdcm::Image(image),
      overlaysInPixelData(image.GetPixelFormat().GetBitsStored() < image.GetPixelFormat().GetBitsAllocated()) {}

bool gdcmImage::AreOverlaysInPixelData() const { return overlaysInPixelData; }
