// ReadDicomFrames<T>, DecodeDicomPixels, DecodeRleFrame: see ReadDicomFrames.h.
#include "mex/DicomRead/ReadDicomFrames.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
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
#include <gdcmPhotometricInterpretation.h>
#include <gdcmFragment.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmTransferSyntax.h>
#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>

#include "ArrayNT.h"
#include "Common/ReadFileAt.h"
#include "Common/Transpose.h"
#include "Exception.h"
#include "IppUtils.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "PoolArena.h"
#include "NCT/ColorTrans.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "mex/DicomRead/DicomCodecFrames.h"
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

// Every RLE frame of the image, decoded into buffer (the image's buffer layout).
bool DecodeRleImage(const gdcmImage& image, char* buffer) {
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
    if (sampleBytes < 1 || frameBytes * frames != image.GetBufferLength()) return false;
    unsigned char* out = reinterpret_cast<unsigned char*>(buffer);
    const std::size_t n = fragments->GetNumberOfFragments();
    if (n == frames) {
        for (std::size_t f = 0; f < frames; ++f) {
            const gdcm::ByteValue* bytes = fragments->GetFragment(static_cast<unsigned int>(f)).GetByteValue();
            if (bytes == nullptr) return false;
            if (!DecodeRleFrame(reinterpret_cast<const unsigned char*>(bytes->GetPointer()), bytes->GetLength(), pixels,
                                S, sampleBytes, planar, out + f * frameBytes))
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
    return DecodeRleFrame(frame.data(), frame.size(), pixels, S, sampleBytes, planar, out);
}

// Whether GDCM's decoding of native samples in the machine's order is a copy, followed
// for samples with unused bits by DicomClearUnusedBits: samples of 8, 16, 32 or 64 bits,
// no byte swap, no YBR 4:2:2 to expand; where bits stored fall short of bits allocated,
// a photometric interpretation GDCM's stream decoder takes (it fails on the others), 8- or
// 16-bit samples (GDCM refuses or asserts on wider ones) and a high bit that gives its
// shift a meaning. Other forms are left to GDCM.
bool DicomDecodingIsCopy(const gdcm::Bitmap& image) {
    const gdcm::PixelFormat& pf = image.GetPixelFormat();
    const int ba = pf.GetBitsAllocated(), bs = pf.GetBitsStored(), hb = pf.GetHighBit();
    using PI = gdcm::PhotometricInterpretation;
    const PI::PIType pi = image.GetPhotometricInterpretation();
    if (image.GetNeedByteSwap() || pi == PI::YBR_FULL_422) return false;
    if (ba != 8 && ba != 16 && ba != 32 && ba != 64) return false;
    if (bs == ba) return true;
    if (bs < 1 || bs > ba) return false;
    switch (pi) {
        case PI::MONOCHROME1: case PI::MONOCHROME2: case PI::RGB: case PI::ARGB: case PI::YBR_FULL:
        case PI::PALETTE_COLOR: case PI::YBR_ICT: case PI::YBR_RCT:
            break;
        default:
            return false;
    }
    return ba == 8 || (ba == 16 && bs - hb - 1 >= 0 && bs - hb - 1 < 16);
}

// The unused bits of 16-bit samples as GDCM clears them (where overlays may live): each
// sample shifted down by bits stored - high bit - 1, then the bits above bits stored
// cleared, or set for a negative signed sample.
DicomUnusedBits DicomUnusedBitsOf(const gdcm::Bitmap& image) {
    const gdcm::PixelFormat& pf = image.GetPixelFormat();
    const int ba = pf.GetBitsAllocated(), bs = pf.GetBitsStored(), hb = pf.GetHighBit();
    DicomUnusedBits u;
    if (ba != 16 || bs == ba) return u;
    u.bitsStored = bs;
    u.shift = bs - hb - 1;
    u.signedSamples = pf.GetPixelRepresentation() != 0;
    return u;
}

void DicomClearUnusedBits(const gdcm::Bitmap& image, char* buffer, std::size_t length) {
    DicomClearUnusedBits(DicomUnusedBitsOf(image), buffer, length);
}

bool DicomRawSyntax(const gdcm::TransferSyntax& ts) {
    return ts == gdcm::TransferSyntax::ImplicitVRLittleEndian || ts == gdcm::TransferSyntax::ExplicitVRLittleEndian ||
           ts == gdcm::TransferSyntax::DeflatedExplicitVRLittleEndian;
}

// Native samples GDCM did not read, whose decoding is a copy of the file's bytes: they are
// read from the file where the walk found them.
bool DicomCopiedFromFile(const gdcmImage& image, const DicomFrameRequest& q) {
    return q.pixelValueLeftOut && DicomRawSyntax(image.GetTransferSyntax()) &&
           q.pixelValueLength >= image.GetBufferLength() && DicomDecodingIsCopy(image);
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

// The frames of a multi-frame JPEG, JPEG-LS or JPEG 2000 image, each decoded as an image
// of its own (DicomFrameFragments): GDCM's JPEG codec decodes every frame in one pass and
// fails an assertion when one of them cannot be decoded. There must be as many frames as
// the image has.
bool DecodeFramesOneByOne(const gdcmImage& image, std::size_t frames, char* buffer) {
    const gdcm::SequenceOfFragments* fragments = image.GetDataElement().GetSequenceOfFragments();
    std::vector<std::vector<std::size_t>> frameFragments;
    if (fragments == nullptr || !DicomFrameFragments(*fragments, image.GetTransferSyntax(), frameFragments) ||
        frameFragments.size() != frames)
        return false;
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

// The frames of JPEG, JPEG 2000 or JPEG-LS pixel data through this library's decoders
// (DicomCodecFrames.h), JPEG 2000 and JPEG-LS shared out over the thread pool, JPEG on the
// calling thread: each frame's fragments (all of
// them for a one-frame image) joined where there are several. handled: false when a JPEG
// frame is not one the decoder takes, and GDCM is to decode the image.
bool DecodeFramesWithCodec(const gdcmImage& image, DicomCodec codec, std::size_t frames, char* buffer,
                           bool& handled) {
    handled = false;
    const gdcm::SequenceOfFragments* fragments = image.GetDataElement().GetSequenceOfFragments();
    if (fragments == nullptr || fragments->GetNumberOfFragments() == 0) return false;
    std::vector<std::vector<std::size_t>> frameFragments;
    if (frames > 1) {
        if (!DicomFrameFragments(*fragments, image.GetTransferSyntax(), frameFragments) ||
            frameFragments.size() != frames)
            return false;
    } else {
        frameFragments.emplace_back(fragments->GetNumberOfFragments());
        for (std::size_t k = 0; k < frameFragments[0].size(); ++k) frameFragments[0][k] = k;
    }
    // Each frame's codestream: a fragment's own bytes, or the fragments joined.
    std::vector<std::vector<unsigned char>> joined(frames);
    std::vector<std::pair<const unsigned char*, std::size_t>> streams(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::vector<std::size_t>& parts = frameFragments[f];
        if (parts.size() == 1) {
            const gdcm::ByteValue* bytes = fragments->GetFragment(static_cast<unsigned>(parts[0])).GetByteValue();
            if (bytes == nullptr) return false;
            streams[f] = {reinterpret_cast<const unsigned char*>(bytes->GetPointer()), bytes->GetLength()};
        } else {
            for (std::size_t k : parts) {
                const gdcm::ByteValue* bytes = fragments->GetFragment(static_cast<unsigned>(k)).GetByteValue();
                if (bytes == nullptr) continue;
                const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes->GetPointer());
                joined[f].insert(joined[f].end(), p, p + bytes->GetLength());
            }
            streams[f] = {joined[f].data(), joined[f].size()};
        }
        if (!DicomCodecTakes(codec, streams[f].first, streams[f].second)) return false;
    }
    handled = true;
    const std::size_t frameBytes = image.GetBufferLength() / frames;
    std::atomic<bool> failed{false};
    const int workers = std::max(1, std::min(GetThreadPoolSize(), tbb::info::default_concurrency()));
    // One frame alone may take the pool's threads inside its decoder.
    const int threads = frames == 1 ? workers : 1;
    auto decode = [&](std::size_t f0, std::size_t f1) {
        for (std::size_t f = f0; f < f1 && !failed; ++f)
            if (!DecodeCodecFrame(codec, streams[f].first, streams[f].second,
                                  reinterpret_cast<unsigned char*>(buffer) + f * frameBytes, frameBytes, threads))
                failed = true;
    };
    // JPEG on the calling thread: libjpeg-turbo keeps its processor probe in thread-local
    // storage, which in a library loaded at run time each pool thread would allocate anew
    // (and LeakSanitizer cannot walk).
    if (workers == 1 || frames == 1 || codec == DicomCodec::kJpeg8) {
        decode(0, frames);
    } else {
        ExecuteInPool(workers, [&] {
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, frames, 1),
                              [&](const tbb::blocked_range<std::size_t>& r) { decode(r.begin(), r.end()); });
        });
    }
    return !failed;
}

// GDCM's decoding of native samples of the image, from value (length bytes).
bool DecodeNativeWithGdcm(const gdcmImage& image, const char* value, std::size_t length, char* buffer) {
    gdcmImage native(image);
    gdcm::DataElement pixelData(image.GetDataElement());
    pixelData.SetByteValue(value, gdcm::VL(static_cast<std::uint32_t>(length)));
    native.SetDataElement(pixelData);
    return native.GetBuffer(buffer);
}

bool DecodeDicomPixels(const gdcmImage& image, const DicomFrameRequest& q, char* buffer) {
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    const gdcm::TransferSyntax& syntax = image.GetTransferSyntax();
    const int bits = format.GetBitsAllocated();
    const std::size_t length = image.GetBufferLength();
    if (q.pixelValueLeftOut) {
        // Native pixel data that GDCM did not read: from the file, where the walk found it.
        if (q.pixelValueLength >= 0xFFFFFFFFu) return false;
        if (q.pixelFd < 0) return false;
        if (DicomCopiedFromFile(image, q)) {
            if (!ReadFileAt(q.pixelFd, q.pixelValueAt, buffer, length)) return false;
            DicomClearUnusedBits(image, buffer, length);
            return true;
        }
        std::vector<char> value(static_cast<std::size_t>(q.pixelValueLength));
        return ReadFileAt(q.pixelFd, q.pixelValueAt, value.data(), value.size()) &&
               DecodeNativeWithGdcm(image, value.data(), value.size(), buffer);
    }
    if (syntax == gdcm::TransferSyntax::RLELossless) {
        // This library's own RLE decoder: GDCM's pairs the bytes of different samples of
        // 16- and 32-bit colour. The samples then take the native road.
        if (!DecodeRleImage(image, buffer)) return false;
        if (DicomDecodingIsCopy(image)) {
            DicomClearUnusedBits(image, buffer, length);
            return true;
        }
        const std::vector<char> samples(buffer, buffer + length);
        gdcmImage native(image);
        native.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
        return DecodeNativeWithGdcm(native, samples.data(), samples.size(), buffer);
    }
    const std::size_t frames = image.GetNumberOfDimensions() > 2 ? image.GetDimension(2) : 1;
    const DicomCodec codec = DicomCodecFor(image);
    if (codec != DicomCodec::kNone && frames >= 1 && length % frames == 0) {
        bool handled = false;
        const bool ok = DecodeFramesWithCodec(image, codec, frames, buffer, handled);
        if (handled || codec != DicomCodec::kJpeg8) return ok;
    }
    if (frames > 1 && (DicomIsJpeg(syntax) || DicomIsJpegLS(syntax) || DicomIsJ2k(syntax)))
        return DecodeFramesOneByOne(image, frames, buffer);
    const gdcm::ByteValue* value = image.GetDataElement().GetByteValue();
    if (DicomRawSyntax(syntax) && value != nullptr && value->GetLength() >= length && DicomDecodingIsCopy(image)) {
        std::memcpy(buffer, value->GetPointer(), length);
        DicomClearUnusedBits(image, buffer, length);
        return true;
    }
    if (!image.GetBuffer(buffer)) return false;
    if (syntax == gdcm::TransferSyntax::ExplicitVRBigEndian && bits == 32 &&
        image.GetDataElement().GetVR() == gdcm::VR::OW) {
        const std::size_t words = length / 4;
        for (std::size_t i = 0; i < words; ++i) {
            char* w = buffer + 4 * i;
            std::swap(w[0], w[2]);
            std::swap(w[1], w[3]);
        }
    }
    return true;
}

void DicomClearUnusedBits(const DicomUnusedBits& u, char* buffer, std::size_t length) {
    if (u.bitsStored < 1 || u.bitsStored >= 16 || u.shift < 0 || u.shift >= 16) return;
    const std::uint16_t keep = std::uint16_t(0xFFFFu >> (16 - u.bitsStored));
    const std::uint16_t sign = std::uint16_t(1u << (u.bitsStored - 1));
    const std::uint16_t extend = std::uint16_t(~keep);
    const std::size_t count = length / 2;
    std::uint16_t* samples = reinterpret_cast<std::uint16_t*>(buffer);
    if (u.signedSamples) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint16_t c = std::uint16_t(samples[i] >> u.shift);
            samples[i] = (c & sign) != 0 ? std::uint16_t(c | extend) : std::uint16_t(c & keep);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) samples[i] = std::uint16_t((samples[i] >> u.shift) & keep);
    }
}

template <class T>
void DecodeDicomFrames(const gdcmImage& image, const DicomFrameRequest& q, DicomFrameSink& sink) {
    const std::uint64_t C = q.columns, R = q.rows, S = q.samples, F = q.fileFrames;
    const std::uint64_t K = q.frameIndices.size();
    const std::uint64_t frameValues = C * R * S;
    // Sizes in 64 bits: the decoded buffer and the result must fit the host's arrays.
    Require(frameValues * F <= std::uint64_t(INT_MAX) && frameValues * K <= std::uint64_t(INT_MAX),
            "Memory allocation failed");
    const std::uint64_t bytes = frameValues * F * sizeof(T);
    Require(image.GetBufferLength() == bytes, "Failed decoding image");
    DicomFrameSource source;
    // Native samples GDCM did not read and would only copy are read from the file a frame
    // at a time, only the frames asked for; anything else is decoded whole, every frame.
    if (DicomCopiedFromFile(image, q)) {
        source.file = q.pixelFd;
        source.valueAt = q.pixelValueAt;
        source.unused = DicomUnusedBitsOf(image);
    } else {
        char* decoded = sink.Buffer(bytes);
        Require(decoded != nullptr, "Memory allocation failed");
        Require(DecodeDicomPixels(image, q, decoded), "Failed decoding image");
        DicomFollowPixelRepresentation(reinterpret_cast<T*>(decoded), frameValues, F, q.j2kSigns, q.bitsStored);
        source.decoded = decoded;
    }
    sink.Frames(q, source, DicomFrameClass<T>());
}

template <class T>
void ArrangeDicomFramesOf(const DicomFrameRequest& q, const DicomFrameSource& source, AutoPtr<myArray>& result) {
    const std::uint64_t C = q.columns, R = q.rows, S = q.samples, F = q.fileFrames;
    const std::uint64_t K = q.frameIndices.size();
    const std::uint64_t frameValues = C * R * S;
    Require(frameValues * F <= std::uint64_t(INT_MAX) && frameValues * K <= std::uint64_t(INT_MAX),
            "Memory allocation failed");
    if (q.samples > 1 && !q.planar) Require(q.samples == 3, "Expecting 3 samples per pixel");
    if (q.convertYbrFull) Require(q.samples == 3, "Expecting 3 samples per pixel");
    for (int f : q.frameIndices)
        Require(f >= 0 && std::uint64_t(f) < F, "plane index is out of range");
    const bool fromFile = source.decoded == nullptr;
    Require(!fromFile || source.file >= 0, "Failed decoding image");
    const std::uint64_t frameBytes = frameValues * sizeof(T);
    const T* decoded = reinterpret_cast<const T*>(source.decoded);

    // Every element is written below (or the call fails and the result goes): a large
    // volume is not cleared first.
    result = CreateMyNdArrayUncleared(q.outputDims, MyType(ArrayNT<T>::TypeCode()));
    if (frameValues * K == 0) return;
    T* out = static_cast<T*>(result->GetPr());
    const std::uint64_t plane = C * R;
    // The frames k0 .. k1 - 1 asked for: each read (or found in the decoded buffer), its
    // interleaved samples split into planes in the file's row order, each plane transposed
    // into ZORARU's order, and for YBR_FULL the transposed planes converted. One worker's
    // scratch: a frame read, a frame of planes, a frame before the conversion.
    std::atomic<bool> failed{false};
    auto frames = [&](std::uint64_t k0, std::uint64_t k1) {
        std::unique_ptr<T[]> read, planes, ybr;
        if (fromFile) read.reset(new T[frameValues]);
        if (q.samples > 1 && !q.planar) planes.reset(new T[frameValues]);
        if (q.convertYbrFull) ybr.reset(new T[frameValues]);
        for (std::uint64_t k = k0; k < k1; ++k) {
            const std::uint64_t index = std::uint64_t(q.frameIndices[k]);
            const T* frame = nullptr;
            if (fromFile) {
                char* target = reinterpret_cast<char*>(read.get());
                if (!ReadFileAt(source.file, source.valueAt + index * frameBytes, target, frameBytes)) {
                    failed = true;
                    return;
                }
                DicomClearUnusedBits(source.unused, target, frameBytes);
                frame = read.get();
            } else {
                frame = decoded + index * frameValues;
            }
            if (planes) {
                for (std::uint64_t i = 0; i < plane; ++i)
                    for (std::uint64_t s = 0; s < S; ++s) planes[s * plane + i] = frame[i * S + s];
                frame = planes.get();
            }
            T* target = q.convertYbrFull ? ybr.get() : out + k * frameValues;
            for (std::uint64_t s = 0; s < S; ++s) {
                Array2dT<T> from, to;
                from.InitData(frame + s * plane, Size2d<int>(int(C), int(R)), C1);
                to.InitData(target + s * plane, Size2d<int>(int(R), int(C)), C1);
                Transpose(from, to);
            }
            if (q.convertYbrFull) DicomFramesYbr<T>(ybr.get(), out + k * frameValues, int(R), int(C));
        }
    };
    // The colour conversion refuses some types: on the calling thread, before any split.
    if (q.convertYbrFull && !(std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short> ||
                              std::is_same_v<T, unsigned int>))
        DicomFramesYbr<T>(nullptr, nullptr, 0, 0);
    const int workers = std::max(1, std::min(GetThreadPoolSize(), tbb::info::default_concurrency()));
    if (workers == 1 || K == 1) {
        frames(0, K);
    } else {
        ExecuteInPool(workers, [&] {
            tbb::parallel_for(tbb::blocked_range<std::uint64_t>(0, K, 1),
                              [&](const tbb::blocked_range<std::uint64_t>& r) { frames(r.begin(), r.end()); });
        });
    }
    Require(!failed, "Failed decoding image");
}

void ArrangeDicomFrames(int classId, const DicomFrameRequest& q, const DicomFrameSource& source,
                        AutoPtr<myArray>& result) {
    switch (classId) {
        case 9: ArrangeDicomFramesOf<unsigned char>(q, source, result); break;
        case 11: ArrangeDicomFramesOf<unsigned short>(q, source, result); break;
        case 10: ArrangeDicomFramesOf<short>(q, source, result); break;
        case 13: ArrangeDicomFramesOf<unsigned int>(q, source, result); break;
        case 12: ArrangeDicomFramesOf<int>(q, source, result); break;
        case 7: ArrangeDicomFramesOf<float>(q, source, result); break;
        case 6: ArrangeDicomFramesOf<double>(q, source, result); break;
        default: Require(false, "Unsupported data type");
    }
}

std::size_t DicomFrameClassBytes(int classId) {
    switch (classId) {
        case 9: return 1;
        case 11: case 10: return 2;
        case 13: case 12: case 7: return 4;
        case 6: return 8;
        default: return 0;
    }
}

char* DicomFramesHere::Buffer(std::uint64_t bytes) {
    buffer.reset(new (std::nothrow) char[bytes > 0 ? std::size_t(bytes) : 1]);
    return buffer.get();
}

void DicomFramesHere::Frames(const DicomFrameRequest& q, const DicomFrameSource& source, int classId) {
    ArrangeDicomFrames(classId, q, source, result);
}

template <class T>
void ReadDicomFrames(const gdcmImage& image, const DicomFrameRequest& q, AutoPtr<myArray>& result) {
    DicomFramesHere here(result);
    DecodeDicomFrames<T>(image, q, here);
}

template void ReadDicomFrames<unsigned char>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<unsigned short>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<short>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<unsigned int>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<int>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<float>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void ReadDicomFrames<double>(const gdcmImage&, const DicomFrameRequest&, AutoPtr<myArray>&);
template void DecodeDicomFrames<unsigned char>(const gdcmImage&, const DicomFrameRequest&, DicomFrameSink&);
template void DecodeDicomFrames<unsigned short>(const gdcmImage&, const DicomFrameRequest&, DicomFrameSink&);
template void DecodeDicomFrames<short>(const gdcmImage&, const DicomFrameRequest&, DicomFrameSink&);
template void DecodeDicomFrames<unsigned int>(const gdcmImage&, const DicomFrameRequest&, DicomFrameSink&);
template void DecodeDicomFrames<int>(const gdcmImage&, const DicomFrameRequest&, DicomFrameSink&);
template void DecodeDicomFrames<float>(const gdcmImage&, const DicomFrameRequest&, DicomFrameSink&);
template void DecodeDicomFrames<double>(const gdcmImage&, const DicomFrameRequest&, DicomFrameSink&);
