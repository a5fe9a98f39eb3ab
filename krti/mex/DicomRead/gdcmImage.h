// gdcmImage: a copy of the image that gdcm::ImageReader read, whose
// AreOverlaysInPixelData answers true whenever the samples have bits outside bits
// stored, so GDCM clears those bits (where overlays may live) as it decodes. DicomRead
// decodes the pixel data from it after detaching its overlays.
#ifndef KRT_MEX_DICOMREAD_GDCMIMAGE_H
#define KRT_MEX_DICOMREAD_GDCMIMAGE_H

#include <gdcmImage.h>

class gdcmImage : public gdcm::Image {
public:
    explicit gdcmImage(const gdcm::Image& image);
    bool AreOverlaysInPixelData() const override;

private:
    bool overlaysInPixelData;
};

#endif  // KRT_MEX_DICOMREAD_GDCMIMAGE_H
