// The bounded walk over a DICOM file that the readers run before GDCM parses it, and
// the image checks of the reader (see DicomFileCheck.h).
#include "Common/DicomFileCheck.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include <gdcmDataSet.h>
#include <gdcmFile.h>
#include <gdcmFileMetaInformation.h>
#include <gdcmPhotometricInterpretation.h>
#include <gdcmTransferSyntax.h>
#include <gdcmVR.h>

#include "Common/ReadFileAt.h"
#include "Exception.h"

namespace {

// GDCM reads nested sequences recursively and runs out of stack a few thousand deep.
const int kDicomCheckMaxDepth = 1000;
const std::uint32_t kDicomUndefinedLength = 0xFFFFFFFFu;
// Largest data set a deflated file may inflate to, and what it may inflate to beyond the
// image it declares: 16 MB and 32 times its compressed size (metadata deflates a few times).
const std::uint64_t kDicomInflateLimit = std::uint64_t(1) << 31;
const std::uint64_t kDicomInflateAllowance = std::uint64_t(16) << 20;
const std::uint64_t kDicomInflateRatio = 32;
// The image attributes the walk gathers are read up to this length (a US value is 2 bytes,
// a code string 16); beyond it the file's image is refused.
const std::uint32_t kDicomGatherLimit = 1024;

// The bytes of the uncompressed image the gathered attributes describe; 0 when they don't.
std::uint64_t DicomCheckImageBytes(const DicomFileFacts& f) {
    if (f.rows < 1 || f.columns < 1 || f.bitsAllocated < 1) return 0;
    const unsigned long long frames = f.frames > 1 ? f.frames : 1;
    const unsigned long long samples = f.samples > 1 ? f.samples : 1;
    const unsigned __int128 bits =
        (unsigned __int128)f.rows * f.columns * frames * samples * (unsigned long long)f.bitsAllocated;
    const unsigned __int128 bytes = (bits + 7) / 8;
    return bytes > kDicomInflateLimit ? kDicomInflateLimit : std::uint64_t(bytes);
}

// The raw deflate stream of a data set, from an offset of the file to its end, inflated
// once, as it is read: its input read by position a window at a time, its output written
// straight into the caller's window. Neither the compressed nor the inflated set is ever
// held whole.
class DicomInflater {
public:
    DicomInflater(int fd, std::uint64_t at, std::uint64_t end) : fd(fd), inAt(at), inEnd(end), input(kInput) {
        std::memset(&z, 0, sizeof z);
        open = inflateInit2(&z, -MAX_WBITS) == Z_OK;
        status = open ? Z_OK : Z_MEM_ERROR;
    }
    ~DicomInflater() {
        if (open) inflateEnd(&z);
    }
    DicomInflater(const DicomInflater&) = delete;
    DicomInflater& operator=(const DicomInflater&) = delete;

    // Up to n further bytes of the set into out; 0 at its end or where the stream is broken
    // or cut short (Ended() tells them apart).
    std::size_t Next(unsigned char* out, std::size_t n) {
        if (status != Z_OK || n == 0) return 0;
        z.next_out = out;
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(n, std::size_t(1) << 30));
        const uInt asked = z.avail_out;
        while (z.avail_out > 0) {
            if (z.avail_in == 0) {
                if (inAt == inEnd) break;
                const std::size_t want = std::size_t(std::min<std::uint64_t>(input.size(), inEnd - inAt));
                if (!ReadFileAt(fd, inAt, input.data(), want)) {
                    status = Z_DATA_ERROR;
                    break;
                }
                inAt += want;
                z.next_in = input.data();
                z.avail_in = static_cast<uInt>(want);
            }
            status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK) break;
        }
        const std::size_t produced = asked - z.avail_out;
        // No output and no input left before the stream's end: cut short.
        if (produced == 0 && status == Z_OK) status = Z_BUF_ERROR;
        return produced;
    }
    bool Ended() const { return status == Z_STREAM_END; }

private:
    static constexpr std::size_t kInput = 64 << 10;
    const int fd;
    std::uint64_t inAt;
    const std::uint64_t inEnd;
    std::vector<unsigned char> input;
    z_stream z;
    bool open = false;
    int status = Z_OK;
};

// Bytes of the file, or of a deflated data set inflated as they are read, within their
// size only. The file is read through a buffer of its own, by position: the walk's seeks
// over values cost nothing until it leaves the buffer. An inflated set is read forward
// through a window of its own (a value skipped is inflated and dropped); a seek back
// reaches only the last few bytes. Its size is a budget, not known in advance: the bytes a
// deflate stream of its length may stand for (kDicomInflateRatio times its length and
// kDicomInflateAllowance), and from the top-level pixel data on the image the facts
// declare, never beyond kDicomInflateLimit; a set that inflates past it is refused as soon
// as the walk gets there. (Only the pixel data may stand for the image: values before
// them that inflate past the rest are refused whatever image the header declares.)
class DicomCheckSource {
public:
    DicomCheckSource(int fd, std::uint64_t size) : fd(fd), size(size) {}
    DicomCheckSource(DicomInflater& inflater, std::uint64_t compressed, const DicomFileFacts& facts)
        : inflater(&inflater), facts(&facts), compressed(compressed), window(kWindow) {}

    bool Read(void* destination, std::uint64_t n) {
        if (n > Size() - pos) return false;
        if (inflater != nullptr) {
            unsigned char* to = static_cast<unsigned char*>(destination);
            while (n > 0) {
                if (!Reach(pos + 1)) return false;
                const std::uint64_t k = std::min<std::uint64_t>(n, windowStart + windowFill - pos);
                std::memcpy(to, window.data() + (pos - windowStart), std::size_t(k));
                to += k;
                pos += k;
                n -= k;
            }
            return true;
        }
        if (n > 0 && !ReadFile(static_cast<unsigned char*>(destination), n)) return false;
        pos += n;
        return true;
    }
    bool Seek(std::uint64_t target) {
        if (target > Size()) return false;
        if (inflater != nullptr && target < windowStart) return false;
        pos = target;
        return true;
    }
    bool Skip(std::uint64_t n) { return n <= Size() - pos && Seek(pos + n); }
    std::uint64_t Pos() const { return pos; }
    std::uint64_t Size() const {
        if (inflater == nullptr) return size;
        const unsigned __int128 budget = (unsigned __int128)kDicomInflateRatio * compressed + kDicomInflateAllowance +
                                         (image ? DicomCheckImageBytes(*facts) : 0);
        return budget > kDicomInflateLimit ? kDicomInflateLimit : std::uint64_t(budget);
    }
    // The walk has come to the top-level pixel data: from here the budget holds the image.
    void PixelDataReached() { image = true; }
    // No byte at the position: the end of the file, or of the inflated set (also when it
    // runs past the budget there, so that the walk goes on and is refused).
    bool AtEnd() {
        if (inflater == nullptr) return pos >= size;
        return !Reach(pos + 1);
    }
    // At the end, the data set ends exactly here: the file's end, or the end of a whole
    // deflate stream.
    bool EndsHere() const {
        if (inflater == nullptr) return pos == size;
        return inflater->Ended() && pos == windowStart + windowFill;
    }
    // The bytes the inflated set gave so far.
    std::uint64_t Inflated() const { return windowStart + windowFill; }

private:
    static constexpr std::size_t kBuffer = 4 << 10;
    static constexpr std::size_t kWindow = 256 << 10;
    // What a seek back may reach: the walk looks a few bytes ahead and comes back.
    static constexpr std::uint64_t kKeep = 16;

    // n bytes at pos, all of them or false (a file shorter than its size said).
    bool ReadFile(unsigned char* to, std::uint64_t n) {
        if (pos >= bufferStart && pos + n <= bufferStart + buffered) {
            std::memcpy(to, buffer.data() + (pos - bufferStart), n);
            return true;
        }
        if (n >= kBuffer) return ReadFileAt(fd, pos, to, std::size_t(n));
        buffer.resize(kBuffer);
        const std::uint64_t want = std::min<std::uint64_t>(kBuffer, size - pos);
        buffered = 0;
        if (!ReadFileAt(fd, pos, buffer.data(), std::size_t(want))) return false;
        bufferStart = pos;
        buffered = want;
        std::memcpy(to, buffer.data(), n);
        return true;
    }

    // The window holds the inflated bytes up to end (end - pos at most the window less
    // kKeep): when it is full, what lies before the last kKeep bytes ahead of pos goes.
    bool Reach(std::uint64_t end) {
        while (windowStart + windowFill < end) {
            if (windowFill == window.size()) {
                const std::uint64_t filled = windowStart + windowFill;
                const std::uint64_t keep = std::min(filled, std::max(windowStart, pos > kKeep ? pos - kKeep : 0));
                const std::size_t kept = std::size_t(filled - keep);
                if (kept == window.size()) return false;
                std::memmove(window.data(), window.data() + (keep - windowStart), kept);
                windowStart = keep;
                windowFill = kept;
            }
            const std::size_t got = inflater->Next(window.data() + windowFill, window.size() - windowFill);
            if (got == 0) return false;
            windowFill += got;
        }
        return true;
    }

    int fd = -1;
    std::vector<unsigned char> buffer;
    std::uint64_t bufferStart = 0, buffered = 0;
    std::uint64_t size = 0;
    DicomInflater* inflater = nullptr;
    const DicomFileFacts* facts = nullptr;
    std::uint64_t compressed = 0;
    bool image = false;
    std::vector<unsigned char> window;
    std::uint64_t windowStart = 0, windowFill = 0;
    std::uint64_t pos = 0;
};

std::uint16_t DicomCheckU16(const unsigned char* b, bool bigEndian) {
    return bigEndian ? std::uint16_t((b[0] << 8) | b[1]) : std::uint16_t(b[0] | (b[1] << 8));
}
std::uint32_t DicomCheckU32(const unsigned char* b, bool bigEndian) {
    if (bigEndian) return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

// The text of a value without trailing blanks and NULs, leading blanks dropped too.
std::string DicomCheckText(const std::vector<unsigned char>& v) {
    std::string s(v.begin(), v.end());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    std::size_t first = 0;
    while (first < s.size() && s[first] == ' ') ++first;
    return s.substr(first);
}

struct DicomCheckEncoding {
    bool explicitVR;
    bool bigEndian;
};

// The digest of a data set's top-level elements, one after the other (FNV-1a over the
// tag and the length, 8 bytes an element).
std::uint64_t DicomTopDigest(std::uint64_t digest, std::uint32_t tag, std::uint32_t length) {
    const std::uint64_t v = (std::uint64_t(tag) << 32) | length;
    if (digest == 0) digest = 0xcbf29ce484222325ull;
    for (int k = 0; k < 8; ++k) digest = (digest ^ ((v >> (8 * k)) & 0xFF)) * 0x100000001b3ull;
    return digest;
}

class DicomWalker {
public:
    // fromFile: the source is the file itself, so positions are the file's. implicitOnly:
    // an implicit set under an explicit syntax, whose elements must not look explicit.
    DicomWalker(DicomCheckSource& source, DicomFileFacts& facts, bool fromFile, bool implicitOnly = false)
        : src(source), facts(facts), fromFile(fromFile), implicitOnly(implicitOnly) {}

    // Elements up to end (defined length) or up to the item delimiter (undefined); the
    // top-level set (top) up to the end of its source, which must end there.
    bool DataSet(std::uint64_t end, bool undefined, DicomCheckEncoding enc, int depth, bool top) {
        for (;;) {
            if (top && src.AtEnd()) return src.EndsHere();
            if (!top && !undefined && src.Pos() == end) return true;
            unsigned char head[8];
            if (!src.Read(head, 4)) return false;
            const std::uint16_t group = DicomCheckU16(head, enc.bigEndian);
            const std::uint16_t element = DicomCheckU16(head + 2, enc.bigEndian);
            if (group == 0xFFFE) {
                // The one delimiter a data set holds: the item delimiter, of length 0, that
                // ends an undefined-length item. Any other (a stray one, a sequence
                // delimiter in place of the item's, an item tag) is broken nesting.
                if (!undefined || element != 0xE00D || !src.Read(head, 4)) return false;
                return DicomCheckU32(head, enc.bigEndian) == 0;
            }
            std::uint32_t length = 0;
            gdcm::VR::VRType vr = gdcm::VR::INVALID;
            longLength = true;
            if (enc.explicitVR) {
                char code[3] = {0, 0, 0};
                if (!src.Read(code, 2)) return false;
                vr = gdcm::VR::GetVRTypeFromFile(code);
                // A code that names no VR is a broken encoding: GDCM reads the element as
                // UN or gives up and reads the whole set again other ways, taking lengths
                // from value bytes and allocating them (gigabytes for a file of kilobytes).
                // (It reads two other letters as UN, hence the second test.)
                if (vr == gdcm::VR::INVALID || vr == gdcm::VR::VR_END) return false;
                if (vr == gdcm::VR::UN && !(code[0] == 'U' && code[1] == 'N')) return false;
                if (vr & gdcm::VR::VL32) {
                    if (!src.Read(head, 6)) return false;
                    length = DicomCheckU32(head + 2, enc.bigEndian);
                } else {
                    if (!src.Read(head, 2)) return false;
                    length = DicomCheckU16(head, enc.bigEndian);
                    longLength = false;
                }
            } else {
                if (!src.Read(head, 4)) return false;
                // A set read in implicit VR under an explicit syntax: GDCM's reading of it
                // takes an element whose two bytes after the tag name a VR for explicit.
                if (implicitOnly) {
                    const char code[3] = {char(head[0]), char(head[1]), 0};
                    const gdcm::VR::VRType named = gdcm::VR::GetVRTypeFromFile(code);
                    if (named != gdcm::VR::INVALID && named != gdcm::VR::VR_END) return false;
                }
                length = DicomCheckU32(head, enc.bigEndian);
            }
            const bool pixelData = group == 0x7FE0 && element == 0x0010;
            if (top) {
                // Of such a set the tags rise, so that GDCM keeps every element the walk meets.
                const std::uint32_t tag = (std::uint32_t(group) << 16) | element;
                if (implicitOnly && facts.topElements > 0 && tag <= lastTopTag) return false;
                lastTopTag = tag;
                ++facts.topElements;
                facts.topDigest = DicomTopDigest(facts.topDigest, tag, pixelData ? 0 : length);
            }
            if (summed && length != kDicomUndefinedLength && length % 2 != 0) oddInSummedItem = true;
            // The top-level set's end is its source's, which may grow (an inflated set's
            // budget holds the image it declares from the pixel data on).
            if (top && pixelData) src.PixelDataReached();
            const std::uint64_t stop = top || undefined ? src.Size() : end;
            if (!Value(group, element, vr, length, stop, enc, depth, top && pixelData)) return false;
            if (src.Pos() > (top ? src.Size() : stop)) return false;
        }
    }

private:
    bool Value(std::uint16_t group, std::uint16_t element, gdcm::VR::VRType vr, std::uint32_t length,
               std::uint64_t end, DicomCheckEncoding enc, int depth, bool topPixelData) {
        const bool top = depth == 0;
        // GDCM keeps the first of elements of the same tag and drops the others: so do the
        // facts. Only the tags the facts come from are remembered (a few hundred at most),
        // so that a set of millions of elements costs the walk no memory.
        const bool first = top && Gathering(group, element) && seen.insert((std::uint32_t(group) << 16) | element).second;
        if (topPixelData && first) {
            facts.hasPixelData = true;
            facts.pixelDataEncapsulated = length == kDicomUndefinedLength;
            facts.pixelDataLength = length == kDicomUndefinedLength ? 0 : length;
            if (fromFile && longLength && !facts.pixelDataEncapsulated) {
                facts.pixelDataValueAt = src.Pos();
                facts.pixelDataLengthAt = src.Pos() - 4;
            }
        }
        if (first && group >= 0x6000 && group <= 0x60FE && group % 2 == 0 && (element == 0x0010 || element == 0x3000)) {
            const unsigned bit = (group - 0x6000u) / 2u;
            std::uint64_t* set = element == 0x0010 ? facts.overlayRows : facts.overlayData;
            set[bit / 64] |= std::uint64_t(1) << (bit % 64);
        }
        if (length == kDicomUndefinedLength) {
            if (group == 0x7FE0 && element == 0x0010 &&
                (!enc.explicitVR || vr == gdcm::VR::OB || vr == gdcm::VR::OW || vr == gdcm::VR::UN))
                return Fragments(enc.bigEndian, topPixelData && first ? &facts.pixelDataFragmentBytes : nullptr);
            if (enc.explicitVR && vr != gdcm::VR::SQ && vr != gdcm::VR::UN) return false;
            // UN of undefined length holds a sequence in implicit VR little endian. The items
            // of a sequence of undefined length in a top-level one, or at the top, are summed.
            const bool outer = summed;
            summed = top || summed;
            const bool ok = Sequence(0, true, vr == gdcm::VR::UN ? DicomCheckEncoding{false, false} : enc, depth);
            summed = outer;
            return ok;
        }
        const std::uint64_t start = src.Pos();
        if (length > end - start || length > src.Size() - start) return false;
        const std::uint64_t valueEnd = start + length;
        if (vr == gdcm::VR::SQ) return DefinedSequence(valueEnd, enc, depth);
        // An implicit or UN value that opens with an item tag is read as a sequence by
        // GDCM when its dictionary says so: walk it as one.
        const bool asUN = enc.explicitVR && vr == gdcm::VR::UN;
        if ((!enc.explicitVR || asUN) && length >= 8) {
            unsigned char first[4];
            if (!src.Read(first, 4)) return false;
            const bool be = asUN ? false : enc.bigEndian;
            const bool item = DicomCheckU16(first, be) == 0xFFFE && DicomCheckU16(first + 2, be) == 0xE000;
            if (!src.Seek(start)) return false;
            if (item) return DefinedSequence(valueEnd, asUN ? DicomCheckEncoding{false, false} : enc, depth);
        }
        if (first && Gathered(group, element)) {
            // GDCM reads the first value of these whatever their length: so must the
            // facts. Longer than any writer pads them, they are no values to go by.
            if (length > kDicomGatherLimit) {
                facts.imageValueUnread = true;
                return src.Skip(length);
            }
            std::vector<unsigned char> value(length);
            if (!src.Read(value.data(), length)) return false;
            Gather(group, element, value, enc.bigEndian);
            return true;
        }
        return src.Skip(length);
    }

    // A sequence of defined length, whose items are not summed.
    bool DefinedSequence(std::uint64_t end, DicomCheckEncoding enc, int depth) {
        const bool outer = summed;
        summed = false;
        const bool ok = Sequence(end, false, enc, depth);
        summed = outer;
        return ok;
    }

    // Items up to end (defined length) or up to the sequence delimiter, of length 0.
    bool Sequence(std::uint64_t end, bool undefined, DicomCheckEncoding enc, int depth) {
        if (depth + 1 > kDicomCheckMaxDepth) return false;
        for (;;) {
            if (!undefined && src.Pos() == end) return true;
            unsigned char head[8];
            if (!src.Read(head, 8)) return false;
            const std::uint16_t group = DicomCheckU16(head, enc.bigEndian);
            const std::uint16_t element = DicomCheckU16(head + 2, enc.bigEndian);
            const std::uint32_t length = DicomCheckU32(head + 4, enc.bigEndian);
            if (group != 0xFFFE) return false;
            if (element == 0xE0DD) return undefined && length == 0;
            if (element != 0xE000) return false;
            if (length == kDicomUndefinedLength) {
                if (!DataSet(0, true, enc, depth + 1, false)) return false;
            } else {
                const std::uint64_t start = src.Pos();
                const std::uint64_t limit = undefined ? src.Size() : end;
                if (start > limit || length > limit - start) return false;
                if (!DataSet(start + length, false, enc, depth + 1, false)) return false;
            }
            if (!undefined && src.Pos() > end) return false;
        }
    }

    // Encapsulated pixel data: the basic offset table and the fragments, items of defined
    // length within the file, then the sequence delimiter of length 0. total, when given,
    // receives the fragments' lengths summed (the offset table's not).
    bool Fragments(bool bigEndian, std::uint64_t* total) {
        for (bool table = true;; table = false) {
            unsigned char head[8];
            if (!src.Read(head, 8)) return false;
            const std::uint16_t group = DicomCheckU16(head, bigEndian);
            const std::uint16_t element = DicomCheckU16(head + 2, bigEndian);
            const std::uint32_t length = DicomCheckU32(head + 4, bigEndian);
            if (group != 0xFFFE) return false;
            // The first item is the offset table; the delimiter comes after it.
            if (element == 0xE0DD && !table) return length == 0;
            if (element != 0xE000 || length == kDicomUndefinedLength) return false;
            if (!src.Skip(length)) return false;
            if (total != nullptr && !table) *total += length;
        }
    }

    // The tags the facts are gathered from: the image attributes, the overlays' rows and
    // data, the pixel data.
    static bool Gathering(std::uint16_t group, std::uint16_t element) {
        if (group == 0x7FE0) return element == 0x0010;
        if (group >= 0x6000 && group <= 0x60FE) return group % 2 == 0 && (element == 0x0010 || element == 0x3000);
        return Gathered(group, element);
    }

    static bool Gathered(std::uint16_t group, std::uint16_t element) {
        if (group != 0x0028) return false;
        switch (element) {
            case 0x0002: case 0x0004: case 0x0006: case 0x0008: case 0x0010: case 0x0011:
            case 0x0100: case 0x0101: case 0x0102: case 0x0103:
                return true;
            default:
                return false;
        }
    }

    void Gather(std::uint16_t group, std::uint16_t element, const std::vector<unsigned char>& v, bool bigEndian) {
        (void)group;
        const long long us = v.size() >= 2 ? DicomCheckU16(v.data(), bigEndian) : -1;
        switch (element) {
            case 0x0002: facts.samples = us; break;
            case 0x0006: facts.planarConfiguration = us; break;
            case 0x0103: facts.pixelRepresentation = us; break;
            case 0x0010: facts.rows = us; break;
            case 0x0011: facts.columns = us; break;
            case 0x0100: facts.bitsAllocated = us; break;
            case 0x0101: facts.bitsStored = us; break;
            case 0x0102: facts.highBit = us; break;
            case 0x0004:
                facts.hasPhotometric = true;
                facts.photometric = DicomCheckText(v);
                break;
            case 0x0008: {
                // As GDCM reads it: the leading integer of the text (a stream's >> int:
                // blanks skipped, a sign, digits, saturated), the rest ignored ("2.0",
                // "2\\3" and "2A" are 2 frames to it); no integer, none (GDCM takes one
                // frame). The walk reads the same number, so the data are held against it.
                const std::string text(v.begin(), v.end());
                std::size_t at = 0;
                while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
                const bool negative = at < text.size() && text[at] == '-';
                if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
                long long n = -1;
                for (bool digits = false; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
                    if (!digits) n = 0;
                    digits = true;
                    if (n < 0x7FFFFFFFLL) n = n * 10 + (text[at] - '0');
                }
                if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
                facts.frames = n >= 0 && negative ? -n : n;
                break;
            }
            default: break;
        }
    }

    DicomCheckSource& src;
    DicomFileFacts& facts;
    const bool fromFile;
    const bool implicitOnly;
    std::uint32_t lastTopTag = 0;
    bool longLength = true;        // the element being read has a 4-byte length field
    // Reading an implicit set whose meta group does not open with its group length, GDCM
    // sums the lengths of the items of top-level sequences of undefined length (and of
    // such sequences within them; it holds the values of defined length as bytes), and
    // asserts that each sum is even. summed: the data set being walked is such an item.
    bool summed = false;
    bool oddInSummedItem = false;

public:
    bool OddLengthInSummedItem() const { return oddInSummedItem; }

private:
    std::set<std::uint32_t> seen;  // tags the facts come from (Gathering) met so far at the top
};

// The encoding of a data set without meta group, guessed from its first tag and the two
// bytes after it the way GDCM guesses it (its recovery readers for data sets that then fail
// to parse end in assertions, so the walk must read what GDCM reads). False where GDCM
// gives up.
bool DicomCheckGuessEncoding(const unsigned char* b, DicomCheckEncoding& enc) {
    const std::uint16_t group = DicomCheckU16(b, false), element = DicomCheckU16(b + 2, false);
    const char code[3] = {char(b[4]), char(b[5]), 0};
    const bool knownVR = gdcm::VR::GetVRType(code) != gdcm::VR::VR_END;
    if (group == 0x0008 || (group != 0x0800 && element == 0x0010)) {
        enc = DicomCheckEncoding{knownVR, false};
    } else if (group == 0x0800) {
        enc = DicomCheckEncoding{knownVR, true};
    } else if (knownVR) {
        enc = DicomCheckEncoding{true, group > 0x00FF || element > 0x00FF};
    } else {
        return false;
    }
    return true;
}

// The VR of an element of the file meta group. The file format fixes those of the elements
// it defines; GDCM asserts on an element marked SQ, and on others reads what it knows.
bool DicomCheckMetaVR(std::uint16_t element, gdcm::VR::VRType vr) {
    using VR = gdcm::VR;
    switch (element) {
        case 0x0000: return vr == VR::UL;                     // group length
        case 0x0001: case 0x0031: case 0x0035: case 0x0102:  // version, private and RTV bytes
            return vr == VR::OB;
        case 0x0002: case 0x0003: case 0x0010: case 0x0012: case 0x0100:  // UIDs
            return vr == VR::UI;
        case 0x0013: return vr == VR::SH;                     // implementation version name
        case 0x0016: case 0x0017: case 0x0018: return vr == VR::AE;  // application entity titles
        case 0x0026: case 0x0027: case 0x0028: case 0x0032: return vr == VR::UR;  // URLs
        case 0x0033: return vr == VR::LO;                     // RTV meta information version
        default: return vr != VR::SQ;
    }
}

[[noreturn]] void DicomCheckRefuse(const std::string& path) {
    const std::string message = "Could not read file: " + path + "\n";
    Exception::Verify(false, message.c_str(), __FILE__, __LINE__, 0);
    std::abort();  // not reached
}

// The data set from the source's position to its end.
// summedOdd: an element of odd length lies in an item whose length GDCM sums when it
// reads the set without a group length (DicomWalker::summed).
bool DicomCheckWalkDataSet(DicomCheckSource& src, DicomFileFacts& facts, DicomCheckEncoding enc, bool fromFile,
                           bool& summedOdd, bool implicitOnly = false) {
    DicomWalker walker(src, facts, fromFile, implicitOnly);
    const bool ok = walker.DataSet(src.Size(), false, enc, 0, true);
    summedOdd = walker.OddLengthInSummedItem();
    return ok;
}

bool DicomCheckWalkFile(int fd, DicomCheckSource& src, DicomFileFacts& facts) {
    unsigned char head[132];
    std::uint64_t start = 0;
    if (src.Size() >= 132) {
        if (!src.Read(head, 132)) return false;
        if (std::memcmp(head + 128, "DICM", 4) == 0) start = 132;
    }
    // Nothing after the preamble is no DICOM file.
    if (!src.Seek(start) || src.Pos() == src.Size()) return false;
    // File meta group: explicit VR little endian elements of group 0002.
    bool haveSyntax = false;
    // The meta group opens with its group length, after the preamble: GDCM's road through
    // the data set depends on it.
    bool groupLengthFirst = false;
    for (;;) {
        const std::uint64_t at = src.Pos();
        unsigned char tag[6];
        if (!src.Read(tag, 6)) {
            if (!src.Seek(at)) return false;
            break;
        }
        if (DicomCheckU16(tag, false) != 0x0002) {
            if (!src.Seek(at)) return false;
            break;
        }
        char code[3] = {char(tag[4]), char(tag[5]), 0};
        const gdcm::VR::VRType vr = gdcm::VR::GetVRTypeFromFile(code);
        // GDCM reads the meta group as implicit VR, asserting on it, unless its first
        // element carries a VR it knows; unknown codes are no meta group of ours.
        if (vr == gdcm::VR::INVALID || vr == gdcm::VR::VR_END || !gdcm::VR::IsValid(code)) return false;
        if (!DicomCheckMetaVR(DicomCheckU16(tag + 2, false), vr)) return false;
        if (at == start && start == 132 && DicomCheckU16(tag + 2, false) == 0x0000) groupLengthFirst = true;
        std::uint32_t length;
        unsigned char b[6];
        if (vr & gdcm::VR::VL32) {
            if (!src.Read(b, 6)) return false;
            length = DicomCheckU32(b + 2, false);
        } else {
            if (!src.Read(b, 2)) return false;
            length = DicomCheckU16(b, false);
        }
        if (length == kDicomUndefinedLength || length > src.Size() - src.Pos()) return false;
        if (DicomCheckU16(tag + 2, false) == 0x0010 && length <= 64) {
            facts.transferSyntaxAt = src.Pos();
            std::vector<unsigned char> value(length);
            if (!src.Read(value.data(), length)) return false;
            facts.transferSyntaxValue.assign(value.begin(), value.end());
            facts.transferSyntax = DicomCheckText(value);
            haveSyntax = true;
        } else if (!src.Skip(length)) {
            return false;
        }
    }
    // A meta group alone, without a data set, is refused too.
    if (src.Pos() == src.Size()) return false;
    DicomCheckEncoding enc{true, false};
    bool deflated = false;
    bool knownSyntax = false;
    if (haveSyntax) {
        const gdcm::TransferSyntax ts(gdcm::TransferSyntax::GetTSType(facts.transferSyntax.c_str()));
        knownSyntax = ts.IsValid();
        enc.explicitVR = ts.IsValid() ? ts.IsExplicit() : true;
        enc.bigEndian = ts == gdcm::TransferSyntax::ExplicitVRBigEndian;
        deflated = ts == gdcm::TransferSyntax::DeflatedExplicitVRLittleEndian;
    } else if (src.Pos() != start) {
        // A meta group without a transfer syntax GDCM knows: GDCM reads no data set.
        return false;
    } else {
        // No meta group: the encoding as GDCM guesses it from the first element.
        const std::uint64_t at = src.Pos();
        unsigned char b[6];
        if (!src.Read(b, 6) || !DicomCheckGuessEncoding(b, enc)) return false;
        if (!src.Seek(at)) return false;
    }
    facts.explicitVR = enc.explicitVR;
    facts.bigEndian = enc.bigEndian;
    if (deflated) {
        // GDCM inflates the whole set: beyond the image the set declares, it may hold no
        // more than a generous multiple of the file (a few kilobytes of deflate can stand
        // for gigabytes). It is inflated once, as the walk reads it, and refused as soon as
        // it passes that (DicomCheckSource).
        const std::uint64_t compressed = src.Size() - src.Pos();
        DicomInflater inflater(fd, src.Pos(), src.Size());
        DicomCheckSource inflated(inflater, compressed, facts);
        bool summedOdd = false;
        if (!DicomCheckWalkDataSet(inflated, facts, enc, false, summedOdd)) return false;
        facts.inflatedBytes = inflated.Inflated();
        return true;
    }
    const std::uint64_t setAt = src.Pos();
    bool summedOdd = false;
    bool walked = DicomCheckWalkDataSet(src, facts, enc, true, summedOdd);
    if (!walked && knownSyntax && enc.explicitVR && !enc.bigEndian) {
        // A little-endian set that is not what its explicit syntax, one GDCM knows (no
        // other could be given back to the parsed file), names: written in implicit VR
        // throughout (no element that looks explicit, at any depth), it is walked again
        // so, and GDCM is given it as implicit (DicomImplicitSyntaxValue). Anything else
        // (a set of both encodings, broken lengths) is no set to trust.
        DicomFileFacts again;
        again.transferSyntax = facts.transferSyntax;
        again.transferSyntaxAt = facts.transferSyntaxAt;
        again.transferSyntaxValue = facts.transferSyntaxValue;
        again.fileSize = facts.fileSize;
        again.explicitVR = false;
        again.implicitUnderExplicit = true;
        facts = again;
        enc.explicitVR = false;
        summedOdd = false;
        walked = src.Seek(setAt) && DicomCheckWalkDataSet(src, facts, enc, true, summedOdd, true);
    }
    if (!walked) return false;
    // An implicit little-endian set GDCM reads without the group length first in a meta
    // group after the preamble (none, another first element, no preamble) it reads
    // summing the lengths of items, and asserts on an odd one. The same set with its
    // group length reads.
    return !(summedOdd && !enc.explicitVR && !enc.bigEndian && !groupLengthFirst);
}

}  // namespace

void DicomFileCheck(int fd, const std::string& path, DicomFileFacts* facts) {
    DicomFileFacts local;
    DicomFileFacts& f = facts != nullptr ? *facts : local;
    f = DicomFileFacts();
    // The descriptor's own file, as it is now: a regular file, or nothing to read.
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) DicomCheckRefuse(path);
    DicomCheckSource src(fd, static_cast<std::uint64_t>(st.st_size));
    f.fileSize = static_cast<std::uint64_t>(st.st_size);
    if (!DicomCheckWalkFile(fd, src, f)) DicomCheckRefuse(path);
}

std::uint64_t DicomDeclaredBytes(const DicomFileFacts& f) {
    std::uint64_t image = 0;
    if (f.rows >= 1 && f.columns >= 1) {
        const unsigned long long frames = f.frames > 1 ? f.frames : 1;
        const unsigned long long samples = f.samples > 1 ? f.samples : 1;
        const unsigned long long bits = f.bitsAllocated > 8 ? f.bitsAllocated : 8;
        const unsigned __int128 b = ((unsigned __int128)f.rows * f.columns * frames * samples * bits + 7) / 8;
        image = b > (unsigned __int128)(std::uint64_t(1) << 50) ? std::uint64_t(1) << 50 : std::uint64_t(b);
    }
    return image + f.fileSize;
}

// How many bytes of image one byte of encapsulated pixel data may stand for, by coding.
// These are this library's own bounds, chosen above what valid files of each coding reach
// (the bound a call's time and memory follow): RLE's PackBits gives at most 128 bytes for
// 2 (a run), 64; JPEG (every process) 512, the ratio of a flat 4:2:0 image whose two
// symbols have one-bit codes (a block of 64 samples in two bits); JPEG-LS (whose run mode
// codes long runs in a bit each) and JPEG 2000 (whose empty code-blocks cost a few bits)
// 4096; any other coding 1024, the most deflate can reach.
const std::uint64_t kDicomHoldsRle = 64;
const std::uint64_t kDicomHoldsJpeg = 512;
const std::uint64_t kDicomHoldsJpegLsJ2k = 4096;
const std::uint64_t kDicomHoldsOther = 1024;

std::uint64_t DicomHoldableBytes(const DicomFileFacts& f) {
    using TS = gdcm::TransferSyntax;
    // The image the header declares, decoded: samples of whole bytes (12 bits take two).
    unsigned __int128 declared = 0;
    if (f.rows >= 1 && f.columns >= 1) {
        const unsigned long long frames = f.frames > 1 ? f.frames : 1;
        const unsigned long long samples = f.samples > 1 ? f.samples : 1;
        const unsigned long long bytes = f.bitsAllocated > 8 ? (f.bitsAllocated + 7) / 8 : 1;
        declared = (unsigned __int128)f.rows * f.columns * frames * samples * bytes;
    }
    unsigned __int128 holds = 0;
    if (f.hasPixelData && !f.pixelDataEncapsulated) {
        // Native samples hold what their value holds, unpacked.
        holds = f.pixelDataLength;
        if (f.bitsAllocated >= 1 && f.bitsAllocated < 8) holds *= 8;
        if (f.bitsAllocated == 12) holds = (holds * 4 + 2) / 3;
        if (f.hasPhotometric &&
            gdcm::PhotometricInterpretation::GetPIType(f.photometric.c_str()) ==
                gdcm::PhotometricInterpretation::YBR_FULL_422)
            holds = (holds * 3 + 1) / 2;
    } else if (f.hasPixelData) {
        const TS ts(TS::GetTSType(f.transferSyntax.c_str()));
        std::uint64_t ratio = kDicomHoldsOther;
        if (ts == TS::RLELossless) {
            ratio = kDicomHoldsRle;
        } else if (ts == TS::JPEGBaselineProcess1 || ts == TS::JPEGExtendedProcess2_4 ||
                   ts == TS::JPEGExtendedProcess3_5 || ts == TS::JPEGSpectralSelectionProcess6_8 ||
                   ts == TS::JPEGFullProgressionProcess10_12 || ts == TS::JPEGLosslessProcess14 ||
                   ts == TS::JPEGLosslessProcess14_1) {
            ratio = kDicomHoldsJpeg;
        } else if (ts == TS::JPEGLSLossless || ts == TS::JPEGLSNearLossless || ts == TS::JPEG2000Lossless ||
                   ts == TS::JPEG2000 || ts == TS::JPEG2000Part2Lossless || ts == TS::JPEG2000Part2) {
            ratio = kDicomHoldsJpegLsJ2k;
        }
        holds = (unsigned __int128)f.pixelDataFragmentBytes * ratio;
    }
    const unsigned __int128 cap = std::uint64_t(1) << 50;
    const unsigned __int128 image = std::min(std::min(holds, declared), cap);
    return std::uint64_t(image) + f.fileSize + f.inflatedBytes;
}

void DicomImageCheck(const std::string& path, const DicomFileFacts& f) {
    // An image attribute the walk could not read as GDCM reads it.
    if (f.imageValueUnread) DicomCheckRefuse(path);
    const long long frames = f.frames < 1 ? 1 : f.frames;
    const long long ba = f.bitsAllocated;
    // Other sample sizes GDCM reads as another picture (24 bits as three 8-bit samples).
    bool ok = ba < 0 || ba == 1 || ba == 8 || ba == 12 || ba == 16 || ba == 32 || ba == 64;
    // Bits Stored without Bits Allocated (absent or empty): GDCM takes 0 bits allocated and
    // asserts that the bits stored fit.
    ok = ok && !(ba < 0 && f.bitsStored >= 1);
    // Rows and columns: GDCM asserts on encapsulated pixel data of an image without them.
    ok = ok && f.rows >= 1 && f.columns >= 1;
    // GDCM's pixel format asserts on any other number of samples.
    ok = ok && (f.samples < 0 || f.samples == 1 || f.samples == 3 || f.samples == 4);
    gdcm::PhotometricInterpretation::PIType pi = gdcm::PhotometricInterpretation::UNKNOWN;
    if (f.hasPhotometric) pi = gdcm::PhotometricInterpretation::GetPIType(f.photometric.c_str());
    const bool knownPi = pi != gdcm::PhotometricInterpretation::UNKNOWN && pi != gdcm::PhotometricInterpretation::PI_END;
    // GDCM asserts on the buffer length of a 1-bit image of several samples.
    const int piSamples = knownPi ? gdcm::PhotometricInterpretation(pi).GetSamplesPerPixel() : 1;
    ok = ok && !(ba == 1 && (piSamples > 1 || f.samples > 1));
    if (ok && ba > 0 && f.hasPixelData && !f.pixelDataEncapsulated) {
        // Uncompressed pixel data at least as long as the geometry needs: GDCM copies what
        // there is and leaves the rest of the buffer as it was, or reads past the value
        // when it expands YBR_FULL_422 (two samples a pixel) to three. It takes its
        // samples from the photometric interpretation; the larger count is checked.
        const bool ybr422 = pi == gdcm::PhotometricInterpretation::YBR_FULL_422;
        unsigned long long stored = ybr422 ? 2 : piSamples;
        if (!ybr422 && f.samples > 0 && static_cast<unsigned long long>(f.samples) > stored) stored = f.samples;
        const unsigned __int128 count = (unsigned __int128)f.rows * f.columns * frames * stored;
        const unsigned __int128 need = (count * static_cast<unsigned long long>(ba) + 7) / 8;
        const std::uint64_t length = f.pixelDataLength;
        if (ba == 12) {
            // Packed 12-bit samples are unpacked whole, three bytes to two samples, into
            // the image's buffer; GDCM asserts on any other length.
            ok = !ybr422 && length % 3 == 0 && (unsigned __int128)(length / 3) * 2 == count;
        } else {
            ok = length >= need;
        }
    }
    // Uncompressed pixel data without Bits Allocated: GDCM takes 0 bits allocated under its
    // default 8 bits stored, and asserts on them.
    if (ok && ba < 0 && f.hasPixelData && !f.pixelDataEncapsulated) ok = false;
    if (!ok) DicomCheckRefuse(path);
}

std::string DicomImplicitSyntaxValue(const DicomFileFacts& facts) {
    std::string value = "1.2.840.10008.1.2";
    // Every explicit syntax's UID is longer.
    value.resize(std::max<std::size_t>(value.size(), facts.transferSyntaxValue.size()), '\0');
    return value;
}

bool DicomTakeParse(gdcm::File& file, const DicomFileFacts& facts) {
    if (!facts.implicitUnderExplicit) return true;
    gdcm::FileMetaInformation& header = file.GetHeader();
    const gdcm::Tag syntax(0x0002, 0x0010);
    if (!header.FindDataElement(syntax)) return false;
    gdcm::DataElement own(header.GetDataElement(syntax));
    const std::string& value = facts.transferSyntaxValue;
    own.SetByteValue(value.data(), gdcm::VL(std::uint32_t(value.size())));
    header.Replace(own);
    header.SetDataSetTransferSyntax(gdcm::TransferSyntax(gdcm::TransferSyntax::GetTSType(facts.transferSyntax.c_str())));
    return DicomParsedAsWalked(file.GetDataSet(), facts);
}

bool DicomParsedAsWalked(const gdcm::DataSet& dataSet, const DicomFileFacts& facts) {
    if (!facts.implicitUnderExplicit) return true;
    std::uint64_t count = 0, digest = 0;
    for (gdcm::DataSet::ConstIterator it = dataSet.Begin(); it != dataSet.End(); ++it) {
        // Read without a VR (or as a sequence), as GDCM's implicit reading reads (and
        // its other readings of such a set too: the tags and lengths tell them apart).
        if (it->GetVR() != gdcm::VR::INVALID && it->GetVR() != gdcm::VR::SQ) return false;
        const std::uint32_t tag = (std::uint32_t(it->GetTag().GetGroup()) << 16) | it->GetTag().GetElement();
        digest = DicomTopDigest(digest, tag, tag == 0x7FE00010u ? 0 : std::uint32_t(it->GetVL()));
        ++count;
    }
    return count == facts.topElements && digest == facts.topDigest;
}
