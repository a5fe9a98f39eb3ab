// gdcmImage: a copy of the image that gdcm::ImageReader read, whose
// AreOverlaysInPixelData always answers true. DicomRead decodes the pixel data from it
// after detaching its overlays, so GDCM leaves the pixel values as stored.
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
