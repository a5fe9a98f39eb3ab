// gdcmImage: see gdcmImage.h.
#include "mex/DicomRead/gdcmImage.h"

gdcmImage::gdcmImage(const gdcm::Image& image) : gdcm::Image(image), overlaysInPixelData(true) {}

bool gdcmImage::AreOverlaysInPixelData() const { return overlaysInPixelData; }
