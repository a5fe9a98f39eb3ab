// Shared pieces of the deconvolution entry points.
#include "mex/DeconvLR/DeconvMexCommon.h"

#include "Exception.h"
#include "MexArrays.h"
#include "NIPPI/NIppiSet.h"
#include "TypesConversion/ConvertImage.h"
#include "TypesConversion/ConvertMyArray.h"

namespace deconvmex {

// Prepares the numeric inputs of a plane-by-plane restoration and runs it. The image's dimensions
// give a plane size and a plane count, the image becomes float data with those dimensions, and the
// other arrays become float matrices. The restore loop then hands each float plane to a callback
// and converts the result into the matching plane of an output that the caller has already created
// in class T.
PlaneLayout Layout(const AutoPtr<myArray>& image) {
    PlaneLayout layout;
    GetMyDims(image, layout.dims);
    layout.planes = layout.dims.GetSize() == 3 ? layout.dims[2] : 1;
    const int columns = image->GetN();
    // The third dimension is folded into the columns: a 4 x 5 x 3 image reports 15, so the plane
    // is 4 x 15 / 3 = 4 x 5. With P = 0 the test avoids a division by zero.
    layout.size = Size2d<int>(image->GetM(), layout.planes > 0 ? columns / layout.planes : 0);
    return layout;
}

void WorkingImage(const AutoPtr<myArray>& image, const CVector2<int>& dims, ArrayNT<float>& a) {
    if (image->GetIppDataType() == ipp32f) {
        GetArrayNT(image, a);
        return;
    }
    a.Init(dims);
    // The last argument turns range mapping on, so a uint8 255 becomes 1.0; FloatValues passes
    // false and keeps it as 255.0.
    ConvertMyArray(image, a, true);
}

void FloatValues(const AutoPtr<myArray>& array, bool viewSingle, Array2dT<float>& a) {
    if (array->IsEmpty()) {
        a.Init(Size2d<int>(0, 0), C1);
        return;
    }
    if (viewSingle && array->GetIppDataType() == ipp32f) {
        GetArray2dT(array, a, true);
        return;
    }
    a.Init(Size2d<int>(array->GetM(), array->GetN()), C1);
    ConvertMyArray(array, a, false);
}

void Weights(const AutoPtr<myArray>& weights, const Size2d<int>& plane, Array2dT<float>& w) {
    if (weights->IsEmpty()) {
        w.Init(plane, C1);
        Exception::VerifyIPP(ippiSet(w, 1.f), __FILE__, __LINE__);
        return;
    }
    FloatValues(weights, true, w);
    // Only one plane's size is accepted: for a 4 x 5 x 3 image, 4 x 15 weights fail here.
    Exception::Verify(w.GetRoiSize() == plane, "The weights array must be of the same size as the input image",
                      __FILE__, __LINE__, 0);
}

template <class T>
void RestorePlanes(const ArrayNT<float>& image, const AutoPtr<myArray>& output, const Size2d<int>& plane,
                   int planes, const std::function<void(const Array2dT<float>&, Array2dT<float>&)>& restore) {
    // An image with a zero dimension (M x 0 passes the non-empty check) has nothing to
    // restore: its output is already the empty array of its class and dimensions.
    if (static_cast<long long>(plane.width) * plane.height * planes == 0) return;
    ArrayNT<T> out;
    GetArrayNT(output, out);
    // One buffer serves all planes, so restore must write every pixel, and each result must be
    // converted before the next call overwrites it.
    Array2dT<float> result(plane, C1);
    for (int p = 0; p < planes; ++p) {
        Array2dT<float> j;
        image.GetPlane(p, j);
        restore(j, result);
        Array2dT<T> o;
        out.GetPlane(p, o);
        ConvertImage(result, o);
    }
}

// The template body is in this source file, so each class in kImageClasses needs an instantiation
// here to link.
template void RestorePlanes<unsigned char>(const ArrayNT<float>&, const AutoPtr<myArray>&, const Size2d<int>&, int,
                                           const std::function<void(const Array2dT<float>&, Array2dT<float>&)>&);
template void RestorePlanes<unsigned short>(const ArrayNT<float>&, const AutoPtr<myArray>&, const Size2d<int>&, int,
                                            const std::function<void(const Array2dT<float>&, Array2dT<float>&)>&);
template void RestorePlanes<short>(const ArrayNT<float>&, const AutoPtr<myArray>&, const Size2d<int>&, int,
                                   const std::function<void(const Array2dT<float>&, Array2dT<float>&)>&);
template void RestorePlanes<float>(const ArrayNT<float>&, const AutoPtr<myArray>&, const Size2d<int>&, int,
                                   const std::function<void(const Array2dT<float>&, Array2dT<float>&)>&);
template void RestorePlanes<double>(const ArrayNT<float>&, const AutoPtr<myArray>&, const Size2d<int>&, int,
                                    const std::function<void(const Array2dT<float>&, Array2dT<float>&)>&);

}  // namespace deconvmex
