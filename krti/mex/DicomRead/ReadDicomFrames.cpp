// ReadDicomFrames<T>: see ReadDicomFrames.h.
#include "mex/DicomRead/ReadDicomFrames.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "ArrayNT.h"
#include "Common/Transpose.h"
#include "Exception.h"
#include "IppUtils.h"
#include "MexArrays.h"
#include "NCT/ColorTrans.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "mex/DicomRead/DecodeDicomPixels.h"
#include "mex/DicomRead/gdcmImage.h"

namespace {

// YBR_FULL to RGB of one frame: three R x C planes in, three out.
template <class T>
void DicomFramesYbr(const T* ybr, T* rgb, int R, int C) {
    if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short> ||
                  std::is_same_v<T, unsigned int>) {
        Array2dT<T> source, destination;
        source.InitData(ybr, Size2d<int>(R, C), P3);
        destination.InitData(rgb, Size2d<int>(R, C), P3);
        YCbCrFull2RGB(source, destination);
    } else {
        (void)ybr;
        (void)rgb;
        (void)R;
        (void)C;
        Require(false, "Unsupported type for color conversion");
    }
}

}  // namespace

template <class T>
void ReadDicomFrames(const gdcmImage& image, const DicomFrameRequest& q, AutoPtr<myArray>& result) {
    const std::uint64_t C = q.columns, R = q.rows, S = q.samples, F = q.fileFrames;
    const std::uint64_t K = q.frameIndices.size();
    const std::uint64_t frameValues = C * R * S;
    // Sizes in 64 bits: the decoded buffer and the result must fit the host's arrays.
    Require(frameValues * F <= std::uint64_t(INT_MAX) && frameValues * K <= std::uint64_t(INT_MAX),
                      "Memory allocation failed");
    const std::uint64_t bytes = frameValues * F * sizeof(T);
    Require(image.GetBufferLength() == bytes, "Failed decoding image");
    if (q.samples > 1 && !q.planar) Require(q.samples == 3, "Expecting 3 samples per pixel");
    if (q.convertYbrFull) Require(q.samples == 3, "Expecting 3 samples per pixel");
    for (int f : q.frameIndices)
        Require(f >= 0 && std::uint64_t(f) < F, "plane index is out of range");

    T* decoded = new (std::nothrow) T[frameValues * F];
    Require(decoded != nullptr, "Memory allocation failed");
    std::unique_ptr<T[]> decodedOwner(decoded);
    Require(DecodeDicomPixels(image, reinterpret_cast<char*>(decoded)), "Failed decoding image");

    result = CreateMyNdArray(q.outputDims, MyType(ArrayNT<T>::TypeCode()), false);
    if (frameValues * K == 0) return;
    T* out = static_cast<T*>(result->GetPr());
    // One frame of planes in the file's row order (interleaved samples split), and for
    // YBR_FULL one frame of transposed planes before the conversion.
    std::unique_ptr<T[]> planes, ybr;
    if (q.samples > 1 && !q.planar) planes.reset(new T[frameValues]);
    if (q.convertYbrFull) ybr.reset(new T[frameValues]);
    const std::uint64_t plane = C * R;
    for (std::uint64_t k = 0; k < K; ++k) {
        const T* frame = decoded + std::uint64_t(q.frameIndices[k]) * frameValues;
        if (planes) {
            for (std::uint64_t i = 0; i < plane; ++i)
                for (std::uint64_t s = 0; s < S; ++s) planes[s * plane + i] = frame[i * S + s];
            frame = planes.get();
        }
        T* target = q.convertYbrFull ? ybr.get() : out + k * frameValues;
        for (std::uint64_t s = 0; s < S; ++s) {
            Array2dT<T> source, destination;
            source.InitData(frame + s * plane, Size2d<int>(int(C), int(R)), C1);
            destination.InitData(target + s * plane, Size2d<int>(int(R), int(C)), C1);
            Transpose(source, destination);
        }
        if (q.convertYbrFull) DicomFramesYbr<T>(ybr.get(), out + k * frameValues, int(R), int(C));
    }
}

template void ReadDicomFrames<unsigned char>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<unsigned short>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<short>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<unsigned int>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<int>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<float>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<double>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
