// ReadDicomFrames<T>, DecodeDicomPixels, DecodeRleFrame: see ReadDicomFrames.h.
#include "mex/DicomRead/ReadDicomFrames.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <gdcmByteValue.h>
#include <gdcmDataElement.h>
#include <gdcmFragment.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmTransferSyntax.h>

#include "ArrayNT.h"
#include "Common/Transpose.h"
#include "Exception.h"
#include "IppUtils.h"
#include "MexArrays.h"
#include "NCT/ColorTrans.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "mex/DicomRead/DicomImageReader.h"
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

// The frames of T samples whose JPEG 2000 codestream's signedness is not T's: each
// sample becomes its low bits stored bits, sign-extended for a signed T. signs holds one
// entry a frame, or one for all frames (see DicomImageReader::J2kSigns).
template <class T>
void DicomFollowPixelRepresentation(T* decoded, std::uint64_t frameValues, std::uint64_t frames,
                                    const std::vector<int>& signs, int bitsStored) {
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        if (signs.empty() || bitsStored < 1 || bitsStored >= int(8 * sizeof(T))) return;
        const U mask = U((U(1) << bitsStored) - 1);
        const U high = U(U(1) << (bitsStored - 1));
        for (std::uint64_t f = 0; f < frames; ++f) {
            const int sign = signs.size() == frames ? signs[f] : signs[0];
            if (sign < 0 || (sign == 1) == std::is_signed_v<T>) continue;
            T* frame = decoded + f * frameValues;
            for (std::uint64_t i = 0; i < frameValues; ++i) {
                U bits = U(U(frame[i]) & mask);
                if (std::is_signed_v<T> && (bits & high) != 0) bits = U(bits | U(~mask));
                frame[i] = T(bits);
            }
        }
    } else {
        (void)decoded;
        (void)frameValues;
        (void)frames;
        (void)signs;
        (void)bitsStored;
    }
}

std::uint32_t DecodeRleNumber(const unsigned char* b) {
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

// Every RLE frame of the image, decoded into samples (the image's buffer layout).
bool DecodeRleImage(const gdcmImage& image, std::vector<unsigned char>& samples) {
    const gdcm::SequenceOfFragments* fragments = image.GetDataElement().GetSequenceOfFragments();
    if (fragments == nullptr) return false;
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    const unsigned* dims = image.GetDimensions();
    const std::size_t pixels = std::size_t(dims[0]) * dims[1];
    const std::size_t frames = image.GetNumberOfDimensions() == 3 ? dims[2] : 1;
    const int S = format.GetSamplesPerPixel();
    const int sampleBytes = format.GetBitsAllocated() / 8;
    const bool planar = image.GetPlanarConfiguration() != 0;
    const std::size_t frameBytes = pixels * std::size_t(S) * std::size_t(sampleBytes);
    // A DICOM value holds less than 4 GiB: so does the uncompressed pixel data made here.
    if (frameBytes * frames != image.GetBufferLength() || frameBytes * frames >= 0xFFFFFFFEu) return false;
    samples.resize(frameBytes * frames);
    const std::size_t n = fragments->GetNumberOfFragments();
    if (n == frames) {
        for (std::size_t f = 0; f < frames; ++f) {
            const gdcm::ByteValue* bytes = fragments->GetFragment(static_cast<unsigned int>(f)).GetByteValue();
            if (bytes == nullptr) return false;
            if (!DecodeRleFrame(reinterpret_cast<const unsigned char*>(bytes->GetPointer()), bytes->GetLength(), pixels,
                                S, sampleBytes, planar, samples.data() + f * frameBytes))
                return false;
        }
        return true;
    }
    // A one-frame image may spread its frame over several fragments.
    if (frames != 1 || n == 0) return false;
    std::vector<unsigned char> frame;
    for (std::size_t i = 0; i < n; ++i) {
        const gdcm::ByteValue* bytes = fragments->GetFragment(static_cast<unsigned int>(i)).GetByteValue();
        if (bytes == nullptr) continue;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes->GetPointer());
        frame.insert(frame.end(), p, p + bytes->GetLength());
    }
    return DecodeRleFrame(frame.data(), frame.size(), pixels, S, sampleBytes, planar, samples.data());
}

}  // namespace

bool DecodeRleFrame(const unsigned char* frame, std::size_t length, std::size_t pixels, int samples, int sampleBytes,
                    bool planar, unsigned char* out) {
    if (frame == nullptr || length < 64 || samples < 1 || sampleBytes < 1) return false;
    const std::uint32_t segments = DecodeRleNumber(frame);
    if (segments > 15 || segments != std::uint32_t(samples) * std::uint32_t(sampleBytes)) return false;
    for (std::uint32_t k = 0; k < segments; ++k) {
        std::size_t pos = DecodeRleNumber(frame + 4 + 4 * k);
        if (pos < 64 || pos >= length) return false;
        // Segment k: byte (sampleBytes - 1 - k mod sampleBytes) of sample k / sampleBytes
        // in little-endian order.
        const std::size_t sample = k / std::uint32_t(sampleBytes);
        const std::size_t byte = std::size_t(sampleBytes) - 1 - k % std::uint32_t(sampleBytes);
        unsigned char* target = out + byte;
        std::size_t stride = 0;
        if (planar) {
            target += sample * pixels * std::size_t(sampleBytes);
            stride = std::size_t(sampleBytes);
        } else {
            target += sample * std::size_t(sampleBytes);
            stride = std::size_t(samples) * std::size_t(sampleBytes);
        }
        std::size_t produced = 0;
        while (produced < pixels) {
            if (pos >= length) return false;
            const int control = static_cast<signed char>(frame[pos++]);
            if (control >= 0) {
                // control + 1 literal bytes.
                const std::size_t count = std::size_t(control) + 1;
                if (count > length - pos) return false;
                for (std::size_t i = 0; i < count && produced < pixels; ++i, ++produced)
                    target[produced * stride] = frame[pos + i];
                pos += count;
            } else if (control != -128) {
                // The next byte, 1 - control times.
                if (pos >= length) return false;
                const unsigned char value = frame[pos++];
                const std::size_t count = std::size_t(1 - control);
                for (std::size_t i = 0; i < count && produced < pixels; ++i, ++produced) target[produced * stride] = value;
            }
        }
    }
    return true;
}

// The frames of a multi-frame JPEG image, each decoded as an image of its own: GDCM's
// JPEG codec decodes every frame in one pass and fails an assertion when one of them
// cannot be decoded. A frame opens with the fragment that opens with SOI and takes the
// fragments up to the next such one; there must be as many as the image has frames.
bool DecodeJpegFrames(const gdcmImage& image, std::size_t frames, char* buffer) {
    const gdcm::SequenceOfFragments* fragments = image.GetDataElement().GetSequenceOfFragments();
    if (fragments == nullptr) return false;
    std::vector<std::vector<std::size_t>> frameFragments;
    for (std::size_t k = 0; k < fragments->GetNumberOfFragments(); ++k) {
        const gdcm::ByteValue* bv = fragments->GetFragment(k).GetByteValue();
        const bool soi = bv != nullptr && bv->GetLength() >= 2 && static_cast<unsigned char>(bv->GetPointer()[0]) == 0xFF &&
                         static_cast<unsigned char>(bv->GetPointer()[1]) == 0xD8;
        if (soi) frameFragments.emplace_back();
        if (frameFragments.empty()) return false;
        frameFragments.back().push_back(k);
    }
    if (frameFragments.size() != frames) return false;
    gdcmImage one(image);
    one.SetNumberOfDimensions(2);
    const std::size_t frameBytes = one.GetBufferLength();
    for (std::size_t f = 0; f < frames; ++f) {
        gdcm::SmartPointer<gdcm::SequenceOfFragments> sequence = new gdcm::SequenceOfFragments;
        for (std::size_t k : frameFragments[f]) sequence->AddFragment(fragments->GetFragment(k));
        gdcm::DataElement pixelData(image.GetDataElement());
        pixelData.SetValue(*sequence);
        one.SetDataElement(pixelData);
        if (!one.GetBuffer(buffer + f * frameBytes)) return false;
    }
    return true;
}

bool DecodeDicomPixels(const gdcmImage& image, char* buffer) {
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    const gdcm::TransferSyntax& syntax = image.GetTransferSyntax();
    const int bits = format.GetBitsAllocated();
    if (syntax == gdcm::TransferSyntax::RLELossless && format.GetSamplesPerPixel() == 3 && (bits == 16 || bits == 32)) {
        std::vector<unsigned char> samples;
        if (!DecodeRleImage(image, samples)) return false;
        // The same image with the decoded samples as uncompressed pixel data.
        gdcmImage plain(image);
        gdcm::DataElement pixelData(gdcm::Tag(0x7FE0, 0x0010));
        pixelData.SetVR(gdcm::VR::OW);
        pixelData.SetByteValue(reinterpret_cast<const char*>(samples.data()),
                               gdcm::VL(static_cast<std::uint32_t>(samples.size())));
        std::vector<unsigned char>().swap(samples);
        plain.SetDataElement(pixelData);
        plain.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
        return plain.GetBuffer(buffer);
    }
    const std::size_t frames = image.GetNumberOfDimensions() > 2 ? image.GetDimension(2) : 1;
    if (frames > 1 && DicomIsJpeg(syntax)) return DecodeJpegFrames(image, frames, buffer);
    if (!image.GetBuffer(buffer)) return false;
    if (syntax == gdcm::TransferSyntax::ExplicitVRBigEndian && bits == 32 &&
        image.GetDataElement().GetVR() == gdcm::VR::OW) {
        const std::size_t words = image.GetBufferLength() / 4;
        for (std::size_t i = 0; i < words; ++i) {
            char* w = buffer + 4 * i;
            std::swap(w[0], w[2]);
            std::swap(w[1], w[3]);
        }
    }
    return true;
}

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
    DicomFollowPixelRepresentation(decoded, frameValues, F, q.j2kSigns, q.bitsStored);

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
