// Typed views of ZORARU data. Each view points one of the library's containers
// (ArrayNT<T>, Array2dT<T>, VectorNT<T>, CVector2<double>) at the storage of a ZORARU
// array without copying an element: the container's buffer becomes the array's own
// data, marked external, so the library never frees it. A view is valid while the
// ZORARU array lives; it does not keep its holder alive.
//
// A view is made only when the storage type of the array's element type (logical
// counts as unsigned char) equals T's element type, else "Types Mismatch" and the
// container is left as it was. An M x N matrix is seen as an image of width M and
// height N (ZORARU's column order).
//
//   GetArrayNT        all of the array's dimensions, the container's own layout
//   GetArray2dT       M x N, one channel; real data, or the imaginary data on request
//   GetImageArray2dT  M x N for a one-plane layout, d0 x d1 x P for a layout of P planes
//   GetVectorNT       all elements as one vector, whatever the shape
//   GetComplexArrayNT both parts of a double array; zeros of its own for a real array
//   GetCVector2       the real data of a double array as an external CVector2<double>
//   GetSparseArray    values, row indices and column starts of a sparse matrix
//   GetStdString, GetStdFunctionName, GetMyDims: texts and dimensions.
//
// These are header templates: every entry point instantiates the few it uses.
#ifndef KRT_MEXARRAYS_H
#define KRT_MEXARRAYS_H

#include <string>

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "Exception.h"
#include "IppUtils.h"
#include "MatLink.h"
#include "Vector2.h"
#include "VectorNT.h"

namespace krt_mex_detail {

inline void MexVerify(bool condition, const char* message) {
    if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
}

// The wrapping of caller memory is a protected service of ArrayN; the views reach it
// through a pointer to member formed inside a class derived from ArrayN.
struct ArrayNWrap : ArrayN {
    static void Wrap(ArrayN& array, const void* data, const CVector2<int>& dims, IppDataType type) {
        typedef void (ArrayN::*WrapFn)(const void*, const CVector2<int>&, IppDataType);
        const WrapFn wrap = &ArrayNWrap::InitData;
        (array.*wrap)(data, dims, type);
    }
};

// "Types Mismatch" unless the array's storage type is T's element type.
template <class T>
void CheckViewType(const myArray& array) {
    MexVerify(GetStorageType(array.GetIppDataType()) == ArrayNT<T>::TypeCode(), "Types Mismatch");
}

// Region, one channel and dimension count 1 of a vector view over n elements.
template <class T>
void SetVectorShape(ArrayNT<T>& v, int n) {
    v.dimsNum = 1;
    v.channelType = C1;
    v.roiWidth = n;
    v.roiHeight = 1;
}

}  // namespace krt_mex_detail

// The array's dimension vector (at least two entries for every ZORARU array).
inline void GetMyDims(const AutoPtr<myArray>& array, CVector2<int>& dims) {
    const int n = array->GetNumberOfDimensions();
    dims.Resize(n);
    if (n <= 0) return;
    CSafeVector<int> buffer(n);
    array->GetDimensions(buffer.GetData(), n);
    for (int i = 0; i < n; ++i) dims[i] = buffer[i];
}

// N-dimensional view of the real data with all of the array's dimensions.
template <class T>
void GetArrayNT(const AutoPtr<myArray>& array, ArrayNT<T>& view) {
    CVector2<int> dims;
    GetMyDims(array, dims);
    krt_mex_detail::CheckViewType<T>(*array);
    krt_mex_detail::ArrayNWrap::Wrap(view, array->GetPr(), dims, ArrayNT<T>::TypeCode());
}

// M x N view of the real data (real = true) or of the imaginary data.
template <class T>
void GetArray2dT(const AutoPtr<myArray>& array, Array2dT<T>& view, bool real = true) {
    krt_mex_detail::CheckViewType<T>(*array);
    const void* data = array->GetPr();
    if (!real) {
        krt_mex_detail::MexVerify(array->IsComplex(), "Cann't get complex data from real array");
        data = array->GetPi();
    }
    CVector2<int> dims(2);
    dims[0] = array->GetM();
    dims[1] = array->GetN();
    krt_mex_detail::ArrayNWrap::Wrap(view, data, dims, ArrayNT<T>::TypeCode());
    view.channelType = C1;
    view.roiWidth = dims[0];
    view.roiHeight = dims[1];
}

// Image view with a single-channel or planar layout: M x N for one plane, d0 x d1 x P
// for a layout of P planes (the array must then have exactly three dimensions, the
// third equal to P).
template <class T>
void GetImageArray2dT(const AutoPtr<myArray>& array, Array2dT<T>& view, eChannelsType layout) {
    using krt_mex_detail::MexVerify;
    krt_mex_detail::CheckViewType<T>(*array);
    const int planes = GetChannelPlanesNum(layout);
    CVector2<int> dims;
    if (planes == 1) {
        MexVerify(GetChannelsNum(layout) == 1, "Interleaved channels are not supported");
        dims.Resize(2);
        dims[0] = array->GetM();
        dims[1] = array->GetN();
    } else {
        CVector2<int> all;
        GetMyDims(array, all);
        MexVerify(all.GetSize() == 3, "Dimension don't match channel type");
        MexVerify(all[2] == planes, "Dimension don't match channel type");
        dims.Resize(3);
        dims[0] = all[0];
        dims[1] = all[1];
        dims[2] = planes;
    }
    krt_mex_detail::ArrayNWrap::Wrap(view, array->GetPr(), dims, ArrayNT<T>::TypeCode());
    view.roiWidth = dims[0];
    view.roiHeight = dims[1];
    view.channelType = layout;
}

// All elements of the real data as one vector.
template <class T>
void GetVectorNT(const AutoPtr<myArray>& array, VectorNT<T>& view) {
    krt_mex_detail::CheckViewType<T>(*array);
    const int n = array->GetNumberOfElements();
    CVector2<int> dims(2);
    dims[0] = n;
    dims[1] = 1;
    krt_mex_detail::ArrayNWrap::Wrap(view, array->GetPr(), dims, ArrayNT<T>::TypeCode());
    krt_mex_detail::SetVectorShape(view, n);
}

// Both parts of a double array as N-dimensional views; a real array gets an
// imaginary part of zeros in a buffer that belongs to the container.
inline void GetComplexArrayNT(const AutoPtr<myArray>& array, ArrayNT<double>& re, ArrayNT<double>& im) {
    CVector2<int> dims;
    GetMyDims(array, dims);
    krt_mex_detail::CheckViewType<double>(*array);
    krt_mex_detail::ArrayNWrap::Wrap(re, array->GetPr(), dims, ipp64f);
    if (array->IsComplex()) {
        krt_mex_detail::ArrayNWrap::Wrap(im, array->GetPi(), dims, ipp64f);
    } else {
        im.Init(dims);
        im.Set(0.0);
    }
}

// The real data of a double array as an external vector of all its elements.
inline void GetCVector2(const AutoPtr<myArray>& array, CVector2<double>& v) {
    krt_mex_detail::CheckViewType<double>(*array);
    v.Attach(array->GetNumberOfElements(), static_cast<double*>(array->GetPr()));
}

// The storage vectors of a sparse matrix: nnz values, nnz row indices and N + 1
// column starts. Only the real values can be viewed (real = true).
inline void GetSparseArray(const AutoPtr<mySparseArray>& array, VectorNT<double>& values,
                           VectorNT<unsigned int>& rows, VectorNT<unsigned int>& columns, bool real = true) {
    using krt_mex_detail::MexVerify;
    MexVerify(GetStorageType(array->GetIppDataType()) == ipp64f, "Types Mismatch");
    MexVerify(real, "Cann't handle complex sparse array");
    const int n = array->GetN();
    const int nnz = array->GetJc()[n];
    CVector2<int> dims(2);
    dims[1] = 1;
    dims[0] = nnz;
    krt_mex_detail::ArrayNWrap::Wrap(values, array->GetPr(), dims, ipp64f);
    krt_mex_detail::SetVectorShape(values, nnz);
    krt_mex_detail::ArrayNWrap::Wrap(rows, array->GetIr(), dims, ipp32u);
    krt_mex_detail::SetVectorShape(rows, nnz);
    dims[0] = n + 1;
    krt_mex_detail::ArrayNWrap::Wrap(columns, array->GetJc(), dims, ipp32u);
    krt_mex_detail::SetVectorShape(columns, n + 1);
}

// The text of a one-row char array.
inline std::string GetStdString(const AutoPtr<myArray>& array) {
    krt_mex_detail::MexVerify(array->GetClassSet() == csChar, "Types Mismatch");
    const int n = array->GetNumberOfElements() + 1;
    CSafeVector<char> buffer(n);
    array->GetString(buffer.GetData(), n);
    buffer[n - 1] = '\0';
    return std::string(buffer.GetData());
}

// The name of a function handle.
inline std::string GetStdFunctionName(const AutoPtr<myFunction>& function) {
    krt_mex_detail::MexVerify(function->GetClassSet() == csFunction, "Types Mismatch");
    const int limit = 200;
    CSafeVector<char> buffer(limit);
    buffer[0] = '\0';
    function->GetName(buffer.GetData(), limit);
    buffer[limit - 1] = '\0';
    return std::string(buffer.GetData());
}

#endif  // KRT_MEXARRAYS_H
