// JPEG 2000 codestreams, bare or in a JP2 file's 'jp2c' box: the SIZ segment after SOC
// gives the image area, the components and their precision. Its coding has no simple
// bound: only the size is known here, for the host's limit.
#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

// Where the codestream starts: at 0, or in the first 'jp2c' box of a JP2 file.
bool FindCodestream(const FileView& file, std::uint64_t& at) {
    std::uint64_t marker;
    if (file.Uint(0, 2, true, marker) && marker == 0xFF4F) {
        at = 0;
        return true;
    }
    for (at = 0; at < file.Size();) {
        std::uint64_t length, type;
        if (!file.Uint(at, 4, true, length) || !file.Uint(at + 4, 4, true, type)) return false;
        std::uint64_t header = 8;
        if (length == 1) {
            if (!file.Uint(at + 8, 8, true, length)) return false;
            header = 16;
        }
        if (type == 0x6A703263) {  // 'jp2c'
            at += header;
            return true;
        }
        if (length == 0 || length < header || length > file.Size() - at) return false;
        at += length;
    }
    return false;
}

}  // namespace

// The codestream's tile-parts, each led by an SOT segment that gives its length (0: up to
// the end of the codestream), followed from the first to EOC: cut when one runs past the
// end of the file or the file ends before EOC.
bool Jpeg2000DataCut(const FileView& file, int page) {
    std::uint64_t at, marker, length;
    if (page != 1 || !FindCodestream(file, at) || !file.Uint(at, 2, true, marker) || marker != 0xFF4F) return false;
    // The main header's segments, up to the first SOT.
    for (at += 2;;) {
        if (!file.Uint(at, 2, true, marker)) return true;
        if (marker == 0xFF90) break;
        if (marker == 0xFFD9) return false;
        if ((marker >> 8) != 0xFF || !file.Uint(at + 2, 2, true, length) || length < 2) return false;
        at += 2 + length;
    }
    for (;;) {
        if (!file.Uint(at, 2, true, marker)) return true;
        if (marker == 0xFFD9) return false;
        std::uint64_t part;
        if (marker != 0xFF90) return false;  // not a tile-part: the decoder's own error
        if (!file.Uint(at + 6, 4, true, part)) return true;
        if (part == 0) {
            std::uint64_t last;
            return !file.Uint(file.Size() - 2, 2, true, last) || last != 0xFFD9;
        }
        if (part < 14) return false;
        if (part > file.Size() - at) return true;
        at += part;
    }
}

PageExtent Jpeg2000Extent(const FileView& file, int page) {
    PageExtent e;
    std::uint64_t at, soc, siz, x, y, x0, y0, components;
    if (page != 1 || !FindCodestream(file, at) || !file.Uint(at, 2, true, soc) || soc != 0xFF4F ||
        !file.Uint(at + 2, 2, true, siz) || siz != 0xFF51 || !file.Uint(at + 8, 4, true, x) ||
        !file.Uint(at + 12, 4, true, y) || !file.Uint(at + 16, 4, true, x0) || !file.Uint(at + 20, 4, true, y0) ||
        !file.Uint(at + 40, 2, true, components) || x <= x0 || y <= y0 || components == 0)
        return e;
    const int precision = (file.Byte(at + 42) & 0x7F) + 1;
    const double samples = std::min(double(components), 4.0);
    e.Declare(double(x - x0), double(y - y0), samples * (precision > 8 ? 16 : 8));
    return e;
}

}  // namespace imagebounds
