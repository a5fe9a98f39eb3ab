// The platform's marker-controlled watershed with its work buffer.
#include "mex/Watershed/Segmentation.h"

#include "Exception.h"
#include "NIPPCV/NIppcvSegmentation.h"
#include "Vector2.h"

// Asks the platform how many scratch bytes the image's size needs, allocates them for this one
// call, then floods markers in place, so the caller's seeds are overwritten by the result.
void WatershedSegmentation(const Array2dT<unsigned char>& image, Array2dT<unsigned short>& markers, int norm,
                           int flag) {
    int size = 0;
    Exception::VerifyIPP(ippiSegmentWatershedGetBufferSize(image.GetRoiSize(), &size), __FILE__, __LINE__);
    CVector2<unsigned char> buffer(size);
    Exception::VerifyIPP(ippiSegmentWatershed(image, markers, norm, flag, buffer.GetData()), __FILE__, __LINE__);
}
