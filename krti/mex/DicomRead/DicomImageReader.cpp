// DicomImageReader: see DicomImageReader.h.
#include "mex/DicomRead/DicomImageReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <vector>

#include <gdcmAttribute.h>
#include <gdcmDataSet.h>
#include <gdcmFile.h>
#include <gdcmMediaStorage.h>
#include <gdcmPhotometricInterpretation.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmTransferSyntax.h>
#include <gdcmVR.h>

#include "mex/DicomRead/DicomCodecFrames.h"
#include "mex/DicomRead/DicomJpegEntropyWalk.h"

namespace {

// The image as the data set describes it, in the terms GDCM's decoders check against.
struct DicomCodestreamImage {
    long long columns, rows, frames, samples, bitsAllocated;
};

std::uint16_t DicomBE16(const unsigned char* p) { return std::uint16_t((p[0] << 8) | p[1]); }
std::uint32_t DicomBE32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

enum class DicomHeader { kAgrees, kDisagrees, kCutShort };

// The marker segments of a JPEG or JPEG-LS frame from SOI up to SOS. IJG's warnings while
// GDCM reads a header (bytes other than fill bytes between segments or after a marker
// without a segment, a stuffed zero, a header cut short, a JFIF segment of another major
// version, an Adobe segment's colour transform that does not fit the frame's components)
// end the process, and so do a frame precision
// GDCM has no decoder for and a JPEG-LS frame whose size, samples or sample size differ
// from the image's (GDCM copies the image's buffer length out of the decoded frame). A
// precision above bits allocated, or a JPEG-LS frame of fewer columns, is decoded to other
// values. What else the decoders cannot use they refuse safely, and is left to them.
// frameSeen: the frame header (SOF) lies within the n bytes.
DicomHeader DicomJpegHeader(const unsigned char* p, std::size_t n, const DicomCodestreamImage& im, bool jpegLS,
                            bool& frameSeen) {
    const DicomHeader disagrees = DicomHeader::kDisagrees, cutShort = DicomHeader::kCutShort;
    frameSeen = false;
    if (n < 4) return cutShort;
    if (p[0] != 0xFF || p[1] != 0xD8) return disagrees;
    std::size_t at = 2;
    // IJG takes the colour space from the last JFIF or Adobe segment before SOS, JFIF first,
    // and warns at an Adobe transform other than 0 or 1 for three components, 0 or 2 for
    // four.
    bool jfif = false;
    int adobeTransform = -1, components = 0;
    for (;;) {
        if (at >= n) return cutShort;
        if (p[at] != 0xFF) return disagrees;
        while (at < n && p[at] == 0xFF) ++at;  // fill bytes
        if (at >= n) return cutShort;
        const unsigned char marker = p[at++];
        // A stuffed zero is no marker: IJG drops it with the bytes after it as extraneous
        // data and warns. TEM and RSTn have no segment: IJG passes over them, and warns on
        // whatever follows that is not a marker. A second SOI or an EOI before SOS is an
        // error of the decoder's, which it refuses.
        if (marker == 0x00) return disagrees;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD8 || marker == 0xD9) return DicomHeader::kAgrees;
        if (at + 2 > n) return cutShort;
        const std::size_t length = DicomBE16(p + at);
        if (length < 2) return disagrees;
        if (at + length > n) return cutShort;
        const unsigned char* s = p + at + 2;
        const std::size_t sn = length - 2;
        const bool sof = jpegLS ? marker == 0xF7
                                : (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC);
        if (sof && sn >= 6) {
            const int precision = s[0];
            const long long rows = DicomBE16(s + 1), columns = DicomBE16(s + 3);
            components = s[5];
            frameSeen = true;
            if (components != im.samples) return disagrees;
            if (jpegLS) {
                // CharLS writes (precision + 7) / 8 bytes a sample; GDCM copies the image's.
                if (rows != im.rows || columns != im.columns) return disagrees;
                if (precision < 2 || precision > 16 || (precision + 7) / 8 != im.bitsAllocated / 8) return disagrees;
                if (im.bitsAllocated != 8 && im.bitsAllocated != 16) return disagrees;
            } else {
                // GDCM takes a one-frame image's size from the frame header, but decodes
                // the frames of a multi-frame image into nothing, or asserts, when theirs
                // differs from the data set's.
                if (im.frames > 1 && (rows != im.rows || columns != im.columns)) return disagrees;
                // GDCM's 8-, 12- and 16-bit decoders: a lossy precision other than 1, 8, 12
                // or 16 fails an assertion, a lossless one above 16 a null pointer; a
                // precision above bits allocated is scaled down.
                const bool lossless = marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF;
                const bool precisionOk = lossless ? precision >= 1 && precision <= 16
                                                  : precision == 1 || precision == 8 || precision == 12 || precision == 16;
                if (!precisionOk || precision > im.bitsAllocated || im.bitsAllocated > 16) return disagrees;
                // Of 8-bit samples GDCM takes the precision for bits stored and then asserts
                // that they fill the sample.
                if (im.bitsAllocated == 8 && precision != 8) return disagrees;
            }
        } else if (!jpegLS && marker == 0xE0 && sn >= 7 && std::memcmp(s, "JFIF\0", 5) == 0) {
            if (s[5] != 1) return disagrees;
            jfif = jfif || sn >= 14;
        } else if (!jpegLS && marker == 0xEE && sn >= 12 && std::memcmp(s, "Adobe", 5) == 0) {
            adobeTransform = s[11];
        } else if (marker == 0xDA) {
            if (!jfif && components == 3 && adobeTransform > 1) return disagrees;
            if (components == 4 && adobeTransform > 0 && adobeTransform != 2) return disagrees;
            return DicomHeader::kAgrees;
        }
        at += length;
    }
}

// Where a JPEG codestream ends: the offset just past its EOI, found by passing over the
// marker segments and, after each scan header, the entropy-coded data (in which 0xFF is
// followed only by a stuffed zero or a restart marker); n when there is no EOI.
std::size_t DicomJpegEnd(const unsigned char* p, std::size_t n) {
    std::size_t at = 2;
    bool scan = false;
    while (at + 1 < n) {
        if (p[at] != 0xFF) {
            if (!scan) return n;
            ++at;
            continue;
        }
        const unsigned char marker = p[at + 1];
        if (marker == 0xFF) {
            ++at;
        } else if (marker == 0xD9) {
            return at + 2;
        } else if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
        } else {
            if (at + 4 > n) return n;
            at += 2 + DicomBE16(p + at + 2);
            scan = marker == 0xDA || scan;
        }
    }
    return n;
}

// The marker segments of a JPEG 2000 codestream from SOC up to the first SOD: GDCM walks
// them to learn whether the transform is reversible, skipping each by its length unchecked
// and reading COD's fields unchecked, so every segment must lie within the codestream, COD
// must hold its fields (12 bytes at least) and SOT be of its fixed length, 10; SOD must be
// met.
bool DicomJ2kSegmentsWhole(const unsigned char* p, std::size_t n) {
    std::size_t at = 0;
    while (at + 2 <= n) {
        const unsigned marker = DicomBE16(p + at);
        at += 2;
        if (marker == 0xFF93) return true;  // SOD
        const bool noLength = (marker >= 0xFF30 && marker <= 0xFF3F) || marker == 0xFF4F || marker == 0xFFD9 ||
                              marker == 0xFF92;
        if (noLength) continue;
        if (at + 2 > n) return false;
        const std::size_t length = DicomBE16(p + at);
        if (length < 2 || length > n - at) return false;
        if (marker == 0xFF52 && length < 12) return false;  // COD
        if (marker == 0xFF90 && length != 10) return false;  // SOT
        at += length;
    }
    return false;
}

// A JPEG 2000 codestream (or the one inside a JP2 file) whose SIZ segment describes the
// image: GDCM's decoder writes the codestream's samples into a buffer of the data set's
// rows, columns and samples (a larger codestream writes past it, other samples fail an
// assertion) and takes no account of subsampled components. GDCM takes the sample format
// from the first frame's codestream: the other frames must have its sample size.
// sign: 1 when every component is signed, 0 when none is, -1 for a mixture.
bool DicomJ2kHeaderAgrees(const unsigned char* p, std::size_t n, const DicomCodestreamImage& im, int& sampleBytes,
                          int& sign) {
    static const unsigned char kJp2[12] = {0, 0, 0, 12, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    if (n >= 12 && std::memcmp(p, kJp2, 12) == 0) {
        std::size_t at = 12;
        for (;;) {
            if (at + 8 > n) return false;
            std::uint64_t box = DicomBE32(p + at);
            std::size_t head = 8;
            if (box == 1) {
                if (at + 16 > n) return false;
                box = (std::uint64_t(DicomBE32(p + at + 8)) << 32) | DicomBE32(p + at + 12);
                head = 16;
            } else if (box == 0) {
                box = n - at;
            }
            if (box < head || box > n - at) return false;
            if (std::memcmp(p + at + 4, "jp2c", 4) == 0)
                return DicomJ2kHeaderAgrees(p + at + head, box - head, im, sampleBytes, sign);
            at += box;
        }
    }
    if (n < 4 || DicomBE16(p) != 0xFF4F || DicomBE16(p + 2) != 0xFF51) return false;
    if (n < 6 + 38) return false;
    const unsigned char* s = p + 4;
    const std::size_t length = DicomBE16(s);
    const std::uint32_t xsiz = DicomBE32(s + 4), ysiz = DicomBE32(s + 8);
    const std::uint32_t x0 = DicomBE32(s + 12), y0 = DicomBE32(s + 16);
    const int components = DicomBE16(s + 36);
    if (length != 38 + 3 * std::size_t(components) || 4 + length > n) return false;
    if (x0 >= xsiz || y0 >= ysiz) return false;
    if (xsiz - x0 != im.columns || ysiz - y0 != im.rows || components != im.samples) return false;
    for (int c = 0; c < components; ++c) {
        const unsigned char* comp = s + 38 + 3 * c;
        const int bytes = (comp[0] & 0x7F) < 8 ? 1 : (comp[0] & 0x7F) < 16 ? 2 : 4;
        if (sampleBytes == 0) sampleBytes = bytes;
        if (bytes != sampleBytes || comp[1] != 1 || comp[2] != 1) return false;
        const int componentSign = comp[0] >> 7;
        sign = c == 0 || sign == componentSign ? componentSign : -1;
    }
    return DicomJ2kSegmentsWhole(p, n);
}

const unsigned char* DicomFragmentBytes(const gdcm::Fragment& fragment, std::size_t& n) {
    const gdcm::ByteValue* bv = fragment.GetByteValue();
    n = bv != nullptr ? std::size_t(bv->GetLength()) : 0;
    return bv != nullptr ? reinterpret_cast<const unsigned char*>(bv->GetPointer()) : nullptr;
}

// The bytes of the fragments named, one after the other.
std::vector<unsigned char> DicomJoined(const gdcm::SequenceOfFragments& fragments, const std::vector<std::size_t>& which) {
    std::vector<unsigned char> bytes;
    for (std::size_t k : which) {
        std::size_t n = 0;
        const unsigned char* p = DicomFragmentBytes(fragments.GetFragment(k), n);
        if (p != nullptr) bytes.insert(bytes.end(), p, p + n);
    }
    return bytes;
}

// An RLE frame's header: a count of 1 to 15 segments, then 15 offsets from the start of
// the frame, the first 64 (the header's own length) and each within the frame. It is the
// frame's structure, which GDCM's decoder divides by and seeks through unchecked.
bool DicomRleHeaderWhole(const unsigned char* p, std::size_t n) {
    if (p == nullptr || n < 64) return false;
    auto number = [p](std::size_t at) {
        return std::uint32_t(p[at]) | (std::uint32_t(p[at + 1]) << 8) | (std::uint32_t(p[at + 2]) << 16) |
               (std::uint32_t(p[at + 3]) << 24);
    };
    const std::uint32_t count = number(0);
    if (count < 1 || count > 15) return false;
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t offset = number(4 + 4 * k);
        if ((k == 0 && offset != 64) || offset < 64 || offset >= n) return false;
    }
    return true;
}

// The codestreams of encapsulated pixel data against the image. GDCM fails an assertion
// on pixel data without fragments. Fragments that do not open with the codestream's
// signature are the decoder's to refuse. j2kSigns: the signedness of each JPEG 2000
// frame's codestream (see DicomImageReader::J2kSigns). frames: for JPEG 2000 and JPEG-LS,
// the fragments of each frame (all of them for a one-frame image).
bool DicomCodestreamsAgree(const gdcm::DataElement& pixels, const gdcm::TransferSyntax& ts,
                           const DicomCodestreamImage& im, std::vector<int>& j2kSigns,
                           std::vector<std::vector<std::size_t>>& frames) {
    const gdcm::SequenceOfFragments* fragments = pixels.GetSequenceOfFragments();
    if (fragments == nullptr || fragments->GetNumberOfFragments() == 0) return false;
    const std::size_t count = fragments->GetNumberOfFragments();
    const bool jpeg = DicomIsJpeg(ts);
    const bool jpegLS = DicomIsJpegLS(ts);
    const bool j2k = DicomIsJ2k(ts);
    if (ts == gdcm::TransferSyntax::RLELossless) {
        // Samples of 8, 16 or 32 bits; one frame a fragment (a one-frame image may spread
        // its frame over several), each frame opening with a whole header.
        if (im.bitsAllocated > 0 && im.bitsAllocated != 8 && im.bitsAllocated != 16 && im.bitsAllocated != 32)
            return false;
        if (im.frames > 1) {
            if (count != std::size_t(im.frames)) return false;
            for (std::size_t k = 0; k < count; ++k) {
                std::size_t n = 0;
                const unsigned char* p = DicomFragmentBytes(fragments->GetFragment(k), n);
                if (!DicomRleHeaderWhole(p, n)) return false;
            }
            return true;
        }
        std::vector<std::size_t> all(count);
        for (std::size_t k = 0; k < count; ++k) all[k] = k;
        const std::vector<unsigned char> frame = DicomJoined(*fragments, all);
        return DicomRleHeaderWhole(frame.data(), frame.size());
    }
    if (j2k || jpegLS) {
        // Each frame's fragments; a one-frame image takes them all.
        frames.clear();
        if (im.frames > 1) {
            if (!DicomFrameFragments(*fragments, ts, frames) || frames.size() != std::size_t(im.frames)) return false;
        } else {
            frames.emplace_back(count);
            for (std::size_t k = 0; k < count; ++k) frames[0][k] = k;
        }
    }
    if ((j2k || jpegLS) && !frames.empty()) {
        // GDCM reads the first frame's header with OpenJPEG or CharLS, leaking the decoder
        // or its copy of the frame when they fail on it.
        const std::vector<unsigned char> first = DicomJoined(*fragments, frames[0]);
        if (!DicomCodecHeaderReads(j2k ? DicomCodec::kJ2k : DicomCodec::kJpegLS, first.data(), first.size()))
            return false;
    }
    if (j2k) {
        // Each frame's codestream header, its fragments joined.
        int j2kSampleBytes = 0;
        for (const std::vector<std::size_t>& frame : frames) {
            const std::vector<unsigned char> bytes = DicomJoined(*fragments, frame);
            int sign = -1;
            if (bytes.size() >= 4) {
                const bool codestream = DicomBE16(bytes.data()) == 0xFF4F;
                const bool jp2 = bytes.size() >= 12 && DicomBE32(bytes.data()) == 12 &&
                                 std::memcmp(bytes.data() + 4, "jP  ", 4) == 0;
                if ((codestream || jp2) && !DicomJ2kHeaderAgrees(bytes.data(), bytes.size(), im, j2kSampleBytes, sign))
                    return false;
            }
            j2kSigns.push_back(sign);
        }
        return true;
    }
    if (!jpeg && !jpegLS) return true;
    if (jpegLS) {
        // A JPEG-LS frame ends with EOI (then at most padding of zeros): GDCM looks back for
        // it through the frame and asserts when there is none, and CharLS takes seconds
        // over a frame cut short.
        for (const std::vector<std::size_t>& frame : frames) {
            const std::vector<unsigned char> bytes = DicomJoined(*fragments, frame);
            std::size_t end = bytes.size();
            while (end > 0 && bytes[end - 1] == 0) --end;
            if (end < 2 || bytes[end - 2] != 0xFF || bytes[end - 1] != 0xD9) return false;
        }
    } else {
        // No fragment of a JPEG frame lies after its EOI: GDCM's decoder asserts on such a
        // fragment once the frame has more than one before it.
        std::vector<std::vector<std::size_t>> jpegFrames;
        const bool framed = DicomFrameFragments(*fragments, ts, jpegFrames);
        // A multi-frame image is decoded a frame at a time, each frame the fragments that
        // open with its SOI: the fragments must make the frames the data set declares,
        // counted before anything is sized by that number. A one-frame image holds one
        // codestream: GDCM's decoder, given them all, asserts on a later one it fails on
        // once there are more than two fragments.
        if (framed ? jpegFrames.size() != std::size_t(im.frames) : im.frames > 1) return false;
        if (framed)
            for (const std::vector<std::size_t>& frame : jpegFrames) {
                std::size_t before = 0;  // bytes of the frame's fragments before the last
                for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
                    std::size_t n = 0;
                    DicomFragmentBytes(fragments->GetFragment(frame[i]), n);
                    before += n;
                }
                const std::vector<unsigned char> bytes = DicomJoined(*fragments, frame);
                if (frame.size() > 1 && DicomJpegEnd(bytes.data(), bytes.size()) <= before) return false;
            }
        // Frames GDCM's IJG decoders take (lossless, 12-bit, the 8-bit ones libjpeg-turbo
        // is not given: DicomCodecFrames.h) must be whole: GDCM leaks IJG's memory pool,
        // and for lossless JPEG the image, on every frame it fails on.
        std::vector<std::vector<std::size_t>> all;
        if (im.frames > 1) {
            all = jpegFrames;
        } else {
            all.emplace_back(count);
            for (std::size_t k = 0; k < count; ++k) all[0][k] = k;
        }
        using TS = gdcm::TransferSyntax;
        const bool dct = ts == TS::JPEGBaselineProcess1 || ts == TS::JPEGExtendedProcess2_4 ||
                         ts == TS::JPEGExtendedProcess3_5 || ts == TS::JPEGSpectralSelectionProcess6_8 ||
                         ts == TS::JPEGFullProgressionProcess10_12;
        std::vector<std::vector<unsigned char>> bytes;
        bool ours = dct && im.bitsAllocated == 8 && (im.samples == 1 || im.samples == 3);
        for (const std::vector<std::size_t>& frame : all) {
            bytes.push_back(DicomJoined(*fragments, frame));
            ours = ours && DicomCodecTakes(DicomCodec::kJpeg8, bytes.back().data(), bytes.back().size());
        }
        if (!ours)
            for (const std::vector<unsigned char>& b : bytes)
                if (DicomJpegEntropyWalk(b.data(), b.size()) == DicomEntropy::kBroken) return false;
        // GDCM's decoder gives up on an empty fragment of what it decodes, leaking IJG's pool
        // (1.5 MB for lossless JPEG) when the fragments before it made one.
        if (!ours)
            for (const std::vector<std::size_t>& frame : all)
                for (std::size_t k : frame) {
                    std::size_t n = 0;
                    DicomFragmentBytes(fragments->GetFragment(k), n);
                    if (n == 0) return false;
                }
        // GDCM reads the first frame's header with IJG, leaking its pool when IJG fails on it:
        // the frames libjpeg-turbo decodes have it read by libjpeg-turbo first; the walk
        // reads the others' headers as IJG does.
        if (ours && !bytes.empty() && !DicomCodecHeaderReads(DicomCodec::kJpeg8, bytes[0].data(), bytes[0].size()))
            return false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t n = 0;
        const unsigned char* p = DicomFragmentBytes(fragments->GetFragment(k), n);
        if (p == nullptr || n < 2) continue;
        // A frame starts where a fragment starts with SOI.
        if (p[0] != 0xFF || p[1] != 0xD8) continue;
        bool frameSeen = false;
        DicomHeader header = DicomJpegHeader(p, n, im, jpegLS, frameSeen);
        if (header == DicomHeader::kCutShort) {
            // GDCM takes the image's description from the frame header in the first
            // fragment alone, and asserts when it is not there. The decoders read a
            // header on into the frame's next fragments.
            if (k == 0 && jpeg && !frameSeen) return false;
            std::vector<unsigned char> frame(p, p + n);
            for (std::size_t next = k + 1; next < count; ++next) {
                std::size_t m = 0;
                const unsigned char* q = DicomFragmentBytes(fragments->GetFragment(next), m);
                if (q != nullptr && m >= 2 && q[0] == 0xFF && q[1] == 0xD8) break;
                if (q != nullptr) frame.insert(frame.end(), q, q + m);
            }
            header = DicomJpegHeader(frame.data(), frame.size(), im, jpegLS, frameSeen);
        }
        if (header != DicomHeader::kAgrees) return false;
    }
    return true;
}

// The pixel data of JPEG 2000 or JPEG-LS as one fragment a frame, each the frame's
// fragments joined: GDCM reads a codestream's header from the frame's first fragment alone
// (leaking its decoder, or its copy of the fragment, when the header does not end there),
// and decodes a multi-frame image a fragment a frame.
void DicomOneFragmentAFrame(gdcm::DataSet& ds, const gdcm::Tag& tag, const std::vector<std::vector<std::size_t>>& frames) {
    const gdcm::SequenceOfFragments* fragments = ds.GetDataElement(tag).GetSequenceOfFragments();
    if (fragments == nullptr) return;
    bool already = frames.size() == fragments->GetNumberOfFragments();
    for (const std::vector<std::size_t>& frame : frames) already = already && frame.size() == 1;
    if (already) return;
    gdcm::SmartPointer<gdcm::SequenceOfFragments> joined = new gdcm::SequenceOfFragments;
    joined->GetTable() = fragments->GetTable();
    for (const std::vector<std::size_t>& frame : frames) {
        std::vector<unsigned char> bytes = DicomJoined(*fragments, frame);
        if (bytes.size() % 2 != 0) bytes.push_back(0);
        gdcm::Fragment one;
        one.SetByteValue(reinterpret_cast<const char*>(bytes.data()), gdcm::VL(static_cast<std::uint32_t>(bytes.size())));
        joined->AddFragment(one);
    }
    gdcm::DataElement pixels(ds.GetDataElement(tag));
    pixels.SetValue(*joined);
    ds.Replace(pixels);
}

// The element holds a value GDCM's typed attribute can take: a VR it accepts and a byte
// value of at least minLength bytes.
bool DicomAttributeAgrees(const gdcm::DataSet& ds, const gdcm::Tag& tag, gdcm::VR::VRType vr,
                          std::uint32_t minLength = 0) {
    if (!ds.FindDataElement(tag)) return true;
    const gdcm::DataElement& de = ds.GetDataElement(tag);
    if (de.IsEmpty()) return true;
    if (!gdcm::VR(vr).Compatible(de.GetVR())) return false;
    const gdcm::ByteValue* bv = de.GetByteValue();
    return bv != nullptr && bv->GetLength() >= minLength;
}

// Whether a Recognition Code is one GDCM knows: reading a DICOM data set it asserts on
// the start of the text, reading an old ACR-NEMA file on the whole of it.
bool DicomKnownRecognitionCode(const gdcm::DataElement& de, bool acrNema) {
    const gdcm::ByteValue* bv = de.GetByteValue();
    if (bv == nullptr) return false;
    const std::string text(bv->GetPointer(), bv->GetLength());
    if (acrNema)
        return text == "ACR-NEMA 2.0" || text == "ACR-NEMA 1.0" || text == "ACRNEMA_LIBIDO_1.1" ||
               text == "ACRNEMA_LIBIDO_1.0";
    return text.rfind("ACR-NEMA", 0) == 0 || text.rfind("ACRNEMA", 0) == 0 || text.rfind("MIPS 2.0", 0) == 0;
}

// The planes of an old three-dimensional image: named, at least one, and held by
// uncompressed pixel data of pixelLength bytes, -1 when there is none (GDCM leaves the
// rest of its buffer as it was).
bool DicomPlanesHeld(const gdcm::DataSet& ds, const gdcm::Tag& planes, const DicomFileFacts& facts,
                     long long pixelLength) {
    if (!ds.FindDataElement(planes)) return false;
    const gdcm::ByteValue* bv = ds.GetDataElement(planes).GetByteValue();
    if (bv == nullptr || bv->GetLength() < 2) return false;
    unsigned short count = 0;
    std::memcpy(&count, bv->GetPointer(), 2);
    if (count == 0) return false;
    if (pixelLength < 0 || facts.bitsAllocated <= 0 || facts.rows < 0 || facts.columns < 0) return true;
    const unsigned long long samples = facts.samples > 1 ? facts.samples : 1;
    const unsigned __int128 bits =
        (unsigned __int128)facts.rows * facts.columns * count * samples * (unsigned long long)facts.bitsAllocated;
    return (unsigned __int128)pixelLength >= (bits + 7) / 8;
}

// Overlay elements GDCM builds an overlay from; it asserts on the others.
bool DicomOverlayElementKept(const gdcm::DataElement& de) {
    if (de.IsEmpty()) return false;
    switch (de.GetTag().GetElement()) {
        case 0x0000: case 0x0010: case 0x0011: case 0x0015: case 0x0022: case 0x0040:
        case 0x0050: case 0x0051: case 0x0100: case 0x0102: case 0x3000:
            return true;
        default:
            return false;
    }
}

// Removes the elements of the curve groups and the overlay elements GDCM would assert on.
void DicomRemoveCurvesAndOddOverlayElements(gdcm::DataSet& ds) {
    std::vector<gdcm::Tag> drop;
    for (gdcm::DataSet::ConstIterator it = ds.Begin(); it != ds.End(); ++it) {
        const std::uint16_t group = it->GetTag().GetGroup();
        if (group % 2 != 0) continue;
        if ((group >= 0x5000 && group <= 0x50FF) || (group >= 0x6000 && group <= 0x60FF && !DicomOverlayElementKept(*it)))
            drop.push_back(it->GetTag());
    }
    for (const gdcm::Tag& t : drop) ds.Remove(t);
}

}  // namespace

bool DicomIsJpeg(const gdcm::TransferSyntax& ts) {
    using TS = gdcm::TransferSyntax;
    return ts == TS::JPEGBaselineProcess1 || ts == TS::JPEGExtendedProcess2_4 || ts == TS::JPEGExtendedProcess3_5 ||
           ts == TS::JPEGSpectralSelectionProcess6_8 || ts == TS::JPEGFullProgressionProcess10_12 ||
           ts == TS::JPEGLosslessProcess14 || ts == TS::JPEGLosslessProcess14_1;
}

bool DicomIsJpegLS(const gdcm::TransferSyntax& ts) {
    return ts == gdcm::TransferSyntax::JPEGLSLossless || ts == gdcm::TransferSyntax::JPEGLSNearLossless;
}

bool DicomIsJ2k(const gdcm::TransferSyntax& ts) {
    using TS = gdcm::TransferSyntax;
    return ts == TS::JPEG2000Lossless || ts == TS::JPEG2000 || ts == TS::JPEG2000Part2Lossless ||
           ts == TS::JPEG2000Part2;
}

bool DicomFrameFragments(const gdcm::SequenceOfFragments& fragments, const gdcm::TransferSyntax& ts,
                         std::vector<std::vector<std::size_t>>& frames) {
    frames.clear();
    const bool j2k = DicomIsJ2k(ts);
    for (std::size_t k = 0; k < fragments.GetNumberOfFragments(); ++k) {
        std::size_t n = 0;
        const unsigned char* p = DicomFragmentBytes(fragments.GetFragment(k), n);
        bool opens = false;
        if (j2k)
            opens = (n >= 4 && DicomBE16(p) == 0xFF4F && DicomBE16(p + 2) == 0xFF51) ||
                    (n >= 8 && DicomBE32(p) == 12 && std::memcmp(p + 4, "jP  ", 4) == 0);
        else
            opens = n >= 2 && p[0] == 0xFF && p[1] == 0xD8;
        if (opens) frames.emplace_back();
        if (frames.empty()) {
            if (n > 0) return false;
            continue;
        }
        frames.back().push_back(k);
    }
    return true;
}

bool DicomImageReader::PrepareDataSet(bool acrNema) {
    gdcm::DataSet& ds = F->GetDataSet();
    const gdcm::TransferSyntax& ts = F->GetHeader().GetDataSetTransferSyntax();
    using VR = gdcm::VR;
    j2kSigns.clear();
    // The length of uncompressed pixel data, also where its value was left out; -1 without.
    const gdcm::Tag pixelTag(0x7FE0, 0x0010);
    const gdcm::ByteValue* pixelBytes =
        ds.FindDataElement(pixelTag) ? ds.GetDataElement(pixelTag).GetByteValue() : nullptr;
    const long long pixelLength = pixelValueLeftOut ? (long long)facts.pixelDataLength
                                  : pixelBytes != nullptr ? (long long)pixelBytes->GetLength()
                                                          : -1;

    // A palette image: its tables kept for the colour map, and the image given to GDCM
    // as MONOCHROME2, whose pixels GDCM reads as it reads a palette image's, so that
    // GDCM's own tables, which hold only some of the sizes the file may have, are never
    // made (DicomImageReader.h).
    const gdcm::Tag photometricTag(0x0028, 0x0004);
    if (ds.FindDataElement(photometricTag)) {
        const gdcm::ByteValue* bv = ds.GetDataElement(photometricTag).GetByteValue();
        const std::string text = bv != nullptr && bv->GetPointer() != nullptr
                                     ? std::string(bv->GetPointer(), bv->GetLength())
                                     : std::string();
        if (gdcm::PhotometricInterpretation::GetPIType(text.c_str()) == gdcm::PhotometricInterpretation::PALETTE_COLOR) {
            palette = true;
            for (std::uint16_t first : {std::uint16_t(0x1101), std::uint16_t(0x1201), std::uint16_t(0x1221)})
                for (std::uint16_t c = 0; c < 3; ++c) {
                    const gdcm::Tag t(0x0028, std::uint16_t(first + c));
                    if (!ds.FindDataElement(t)) continue;
                    paletteTables.Insert(ds.GetDataElement(t));
                    ds.Remove(t);
                }
            gdcm::DataElement grey(ds.GetDataElement(photometricTag));
            grey.SetByteValue("MONOCHROME2 ", gdcm::VL(12));
            ds.Replace(grey);
        }
    }

    // Parts of the data set DicomRead does not return, which GDCM reads on its way.
    const gdcm::Tag recognition(0x0008, 0x0010);
    if (ds.FindDataElement(recognition) && !ds.GetDataElement(recognition).IsEmpty() &&
        !DicomKnownRecognitionCode(ds.GetDataElement(recognition), acrNema))
        ds.Remove(recognition);
    ds.Remove(gdcm::Tag(0x0088, 0x0200));
    DicomRemoveCurvesAndOddOverlayElements(ds);

    // Attributes of the image GDCM reads with a fixed VR.
    struct Attribute {
        std::uint16_t element;
        VR::VRType vr;
    };
    static const Attribute kImage[] = {
        {0x0002, VR::US}, {0x0006, VR::US}, {0x0008, VR::IS}, {0x0010, VR::US}, {0x0011, VR::US},
        {0x0100, VR::US}, {0x0101, VR::US}, {0x0102, VR::US}, {0x0103, VR::US}, {0x2110, VR::CS},
    };
    // A US value of one byte: GDCM reads a second byte it does not hold (an assertion on
    // the samples, other values elsewhere).
    for (const Attribute& a : kImage)
        if (!DicomAttributeAgrees(ds, gdcm::Tag(0x0028, a.element), a.vr, a.vr == VR::US ? 2 : 0)) return false;
    // Image Dimensions (retired): GDCM reads it when its VR fits (an old file's also as SS,
    // asserting on other VRs), and for three dimensions (or a value too short to tell) the
    // planes, asserting on a VR that does not fit; an old file must name them, and GDCM
    // takes that many planes of pixel data, however many the file holds.
    const gdcm::Tag dimensions(0x0028, 0x0005), planes(0x0028, 0x0012);
    if (ds.FindDataElement(dimensions)) {
        const gdcm::DataElement& de = ds.GetDataElement(dimensions);
        const bool fits = VR(VR::US).Compatible(de.GetVR());
        if (acrNema && !fits && de.GetVR() != VR::SS) return false;
        const gdcm::ByteValue* bv = de.GetByteValue();
        unsigned short value = 0;
        if (bv != nullptr && bv->GetLength() >= 2) std::memcpy(&value, bv->GetPointer(), 2);
        const bool three = value == 3 || (bv != nullptr && bv->GetLength() < 2);
        if ((fits || acrNema) && three && !DicomAttributeAgrees(ds, planes, VR::US)) return false;
        if (acrNema && three && !DicomPlanesHeld(ds, planes, facts, pixelLength)) return false;
    }

    // GDCM asserts on a Planar Configuration above 1 and on signed 1-bit samples (it reads
    // any Pixel Representation but 0 as signed).
    if (facts.planarConfiguration > 1) return false;
    if (facts.bitsAllocated == 1 && facts.pixelRepresentation > 0) return false;
    // Unused bits: the raw, JPEG and RLE decoders clear them in 16-bit samples; they leave
    // 8-bit samples as they are but assert that all 8 bits are stored, and assert on 12-
    // and 32-bit samples (64-bit ones they refuse themselves).
    const long long stored = facts.bitsStored < 0 ? facts.bitsAllocated : facts.bitsStored;
    if (stored < facts.bitsAllocated && !DicomIsJpegLS(ts) && !DicomIsJ2k(ts)) {
        if (facts.bitsAllocated == 8) {
            gdcm::Attribute<0x0028, 0x0101> bitsStored = {8};
            gdcm::Attribute<0x0028, 0x0102> highBit = {7};
            ds.Replace(bitsStored.GetAsDataElement());
            ds.Replace(highBit.GetAsDataElement());
        } else if (facts.bitsAllocated == 12 || facts.bitsAllocated == 32) {
            return false;
        }
    }

    // Overlays: only the elements an overlay is built from, each with its VR.
    int overlays = 0;
    for (unsigned g = 0x6000; g <= 0x60FF; g += 2) {
        const std::uint16_t group = std::uint16_t(g);
        static const Attribute kOverlay[] = {{0x0010, VR::US}, {0x0011, VR::US}, {0x0015, VR::IS},
                                             {0x0051, VR::US}, {0x0100, VR::US}, {0x0102, VR::US}};
        for (const Attribute& a : kOverlay)
            if (!DicomAttributeAgrees(ds, gdcm::Tag(group, a.element), a.vr)) return false;
        if (!DicomAttributeAgrees(ds, gdcm::Tag(group, 0x0050), VR::SS, 2)) return false;
        const bool data = ds.FindDataElement(gdcm::Tag(group, 0x3000));
        const bool described = ds.FindDataElement(gdcm::Tag(group, 0x0010)) &&
                               ds.FindDataElement(gdcm::Tag(group, 0x0011)) &&
                               ds.FindDataElement(gdcm::Tag(group, 0x0102));
        if (!data && !described) continue;
        ++overlays;
        if (data) {
            // GDCM unpacks the overlay's rows x columns bits into a byte each while it reads
            // the image, whatever its data hold: the data must hold them.
            const gdcm::ByteValue* rows = ds.GetDataElement(gdcm::Tag(group, 0x0010)).GetByteValue();
            const gdcm::ByteValue* cols = ds.GetDataElement(gdcm::Tag(group, 0x0011)).GetByteValue();
            const gdcm::ByteValue* bits = ds.GetDataElement(gdcm::Tag(group, 0x3000)).GetByteValue();
            if (rows == nullptr || cols == nullptr || rows->GetLength() < 2 || cols->GetLength() < 2) continue;
            unsigned short r = 0, c = 0;
            std::memcpy(&r, rows->GetPointer(), 2);
            std::memcpy(&c, cols->GetPointer(), 2);
            const unsigned long long held = bits != nullptr ? (unsigned long long)bits->GetLength() : 0;
            if (((unsigned long long)r * c + 7) / 8 > held) return false;
            continue;
        }
        // An overlay in the unused bits of the pixels: GDCM takes it out of the pixel data
        // itself, in eights of pixels (other counts fail an assertion), reading as many
        // samples as the overlay has pixels; it refuses samples other than 8 or 16 bits.
        const gdcm::ByteValue* rows = ds.GetDataElement(gdcm::Tag(group, 0x0010)).GetByteValue();
        const gdcm::ByteValue* cols = ds.GetDataElement(gdcm::Tag(group, 0x0011)).GetByteValue();
        if (rows == nullptr || cols == nullptr || rows->GetLength() < 2 || cols->GetLength() < 2) return false;
        // In the machine's order, as GDCM holds binary values once read and reads them.
        unsigned short r = 0, c = 0;
        std::memcpy(&r, rows->GetPointer(), 2);
        std::memcpy(&c, cols->GetPointer(), 2);
        const long long pixels = (long long)r * c;
        if (pixels % 8 != 0) return false;
        if (facts.bitsAllocated != 8 && facts.bitsAllocated != 16) continue;
        if (pixelLength < pixels * (facts.bitsAllocated / 8)) return false;
    }
    if (overlays > 16) return false;

    // Encapsulated pixel data: the codestreams describe the image of the data set.
    if (ts.IsEncapsulated()) {
        if (!ds.FindDataElement(pixelTag)) return false;
        const gdcm::PhotometricInterpretation::PIType pi =
            gdcm::PhotometricInterpretation::GetPIType(facts.photometric.c_str());
        const bool knownPi = pi != gdcm::PhotometricInterpretation::UNKNOWN && pi != gdcm::PhotometricInterpretation::PI_END;
        DicomCodestreamImage im;
        im.columns = facts.columns;
        im.rows = facts.rows;
        im.frames = facts.frames < 1 ? 1 : facts.frames;
        im.samples = knownPi ? gdcm::PhotometricInterpretation(pi).GetSamplesPerPixel() : facts.samples < 0 ? 1 : facts.samples;
        im.bitsAllocated = facts.bitsAllocated;
        std::vector<std::vector<std::size_t>> frames;
        if (!DicomCodestreamsAgree(ds.GetDataElement(pixelTag), ts, im, j2kSigns, frames)) {
            pixelDataRefused = true;
            return false;
        }
        if (DicomIsJ2k(ts) || DicomIsJpegLS(ts)) DicomOneFragmentAFrame(ds, pixelTag, frames);
        if (ts == gdcm::TransferSyntax::RLELossless) {
            // This library decodes RLE itself: GDCM reads the image with pixel data of no
            // value, which no codec claims, and is given the fragments back after.
            rlePixelData = std::make_unique<gdcm::DataElement>(ds.GetDataElement(pixelTag));
            gdcm::DataElement none(pixelTag);
            none.SetVR(rlePixelData->GetVR());
            ds.Replace(none);
        }
    }
    return true;
}

bool DicomImageReader::ReadPixmap(bool acrNema, const gdcm::MediaStorage& ms) {
    rlePixelData.reset();
    bool ok = PrepareDataSet(acrNema);
    if (ok) ok = acrNema ? gdcm::PixmapReader::ReadACRNEMAImage() : gdcm::PixmapReader::ReadImage(ms);
    if (rlePixelData) {
        F->GetDataSet().Replace(*rlePixelData);
        if (ok) PixelData->SetDataElement(*rlePixelData);
        rlePixelData.reset();
    }
    return ok;
}

// What gdcm::PixmapReader::Read does after the parse, in its order, less the two
// assertions it makes on the way and the one its SOP Class UID lookup makes:
// - the meta group's storage class an image: ReadImage with it (GDCM asserts that the
//   transfer syntax is one it knows);
// - else the data set's SOP Class UID (GDCM asserts that it is held as bytes) decides:
//   the meta group naming the directory storage class, or both naming the same class,
//   is no image; a class the SOP Class UID names is read through the first of it, or the
//   one GDCM derives from the whole file, that is an image; with no SOP Class GDCM knows,
//   an old ACR-NEMA file (no meta group, or GDCM's ACR-NEMA syntax) is read as one, and a
//   file whose meta group names no class GDCM knows through the class GDCM derives from
//   the file ("desperate attempt"). GDCM asserts there that the meta group names no
//   known class and the transfer syntax is known: a meta group naming a known class that
//   is no image (an RT structure set, a report) with a SOP Class UID missing, empty or
//   unknown ended the process.
bool DicomImageReader::Read() {
    using MS = gdcm::MediaStorage;
    using TS = gdcm::TransferSyntax;
    if (!gdcm::Reader::Read()) return false;
    // A set the walk read in implicit VR under an explicit syntax, which GDCM was given as
    // implicit: its own syntax back, and the facts, which are of the walk's reading.
    if (!DicomTakeParse(*F, facts)) return false;
    const gdcm::FileMetaInformation& header = F->GetHeader();
    const gdcm::DataSet& ds = F->GetDataSet();
    const TS& ts = header.GetDataSetTransferSyntax();
    PixelData->SetTransferSyntax(ts);
    const MS::MSType ms = header.GetMediaStorage();
    if (MS::IsImage(ms)) return ts != TS::TS_END && ReadImage(MS(ms));
    const gdcm::Tag sopClass(0x0008, 0x0016);
    if (ds.FindDataElement(sopClass)) {
        const gdcm::DataElement& de = ds.GetDataElement(sopClass);
        if (!de.IsEmpty() && de.GetByteValue() == nullptr) return false;
    }
    const MS::MSType ms2 = ds.GetMediaStorage();
    if (ms == MS::MediaStorageDirectoryStorage) {
        if (ms2 == MS::MS_END || ms2 == MS::MediaStorageDirectoryStorage) return false;
    } else if (ms == ms2 && ms != MS::MS_END) {
        return false;
    } else if (ms2 == MS::MS_END) {
        if (ts == TS::ImplicitVRBigEndianACRNEMA || header.IsEmpty()) return ReadACRNEMAImage();
        if (ms != MS::MS_END || ts == TS::TS_END) return false;
        MS derived;
        derived.SetFromFile(*F);
        return derived != MS::MS_END && ReadImage(derived);
    }
    if (MS::IsImage(ms2)) return ReadImage(MS(ms2));
    MS derived;
    derived.SetFromFile(*F);
    return MS::IsImage(derived) && ReadImage(derived);
}

// The pixel description only: GDCM's geometry readers are left out.
bool DicomImageReader::ReadImage(const gdcm::MediaStorage& ms) { return ReadPixmap(false, ms); }

bool DicomImageReader::ReadACRNEMAImage() { return ReadPixmap(true, gdcm::MediaStorage()); }

DicomImageReader::~DicomImageReader() = default;

bool DicomImageReader::ReadFile(int fd) {
    pixelValueLeftOut = false;
    palette = false;
    paletteTables.Clear();
    const gdcm::TransferSyntax ts(gdcm::TransferSyntax::GetTSType(facts.transferSyntax.c_str()));
    // GE's private syntax holds big-endian pixels in a little-endian set.
    const bool leave = facts.pixelDataValueAt > 0 && !facts.bigEndian && !facts.OverlayInPixelBits() &&
                       ts != gdcm::TransferSyntax::ImplicitVRBigEndianPrivateGE && facts.fileSize > 0;
    if (leave) {
        // The file as GDCM is to read it: its bytes, but for the value of the pixel data,
        // which is left out, and the value's length field, which reads 0.
        stream = std::make_unique<DicomFileStream>(fd, facts.fileSize, facts.pixelDataLengthAt,
                                                   facts.pixelDataValueAt, facts.pixelDataLength);
        pixelValueLeftOut = true;
    } else {
        stream = std::make_unique<DicomFileStream>(fd, facts.fileSize);
    }
    if (facts.implicitUnderExplicit) stream->Show(facts.transferSyntaxAt, DicomImplicitSyntaxValue(facts));
    SetStream(*stream);
    return Read();
}
