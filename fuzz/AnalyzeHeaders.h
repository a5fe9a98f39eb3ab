// Analyze 7.5 headers of the fuzz targets and their seeds: 348 bytes, little- or
// big-endian, with the sizes, data type and bits a voxel the reader looks at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace krtfuzz {

struct AnalyzeHeader {
    std::string name;  // of the seed written from it
    int16_t datatype, bits;
    std::vector<int16_t> dims;  // dim[0] (the count), then dim[1] ...
    bool big = false;
    float voxOffset = 0;
    char orient = 0;

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> b(348, 0);
        auto put = [&](int at, const void* v, int n) {
            std::memcpy(&b[std::size_t(at)], v, std::size_t(n));
            if (big) std::reverse(b.begin() + at, b.begin() + at + n);
        };
        const int32_t sizeofHdr = 348, extents = 16384;
        put(0, &sizeofHdr, 4);
        std::memcpy(&b[4], "dsr", 3);
        std::memcpy(&b[14], "krtfuzz", 7);
        put(32, &extents, 4);
        b[38] = 'r';
        for (std::size_t i = 0; i < dims.size() && i < 8; ++i) put(40 + 2 * int(i), &dims[i], 2);
        put(70, &datatype, 2);
        put(72, &bits, 2);
        const float pixdim[4] = {0, 1.5f, 1.5f, 3};
        for (int i = 0; i < 4; ++i) put(76 + 4 * i, &pixdim[i], 4);
        put(108, &voxOffset, 4);
        const int32_t glmax = 255, glmin = 0;
        put(140, &glmax, 4);
        put(144, &glmin, 4);
        std::memcpy(&b[148], "KRT fuzz seed", 13);
        b[252] = uint8_t(orient);
        return b;
    }
};

// The fixed headers: every data type the reader takes and some it refuses, both byte
// orders, two to four dimensions.
inline const std::vector<AnalyzeHeader>& AnalyzeHeaders() {
    static const std::vector<AnalyzeHeader> headers = {
        {"uint8-3d", 2, 8, {3, 16, 12, 3}},
        {"int16-3d", 4, 16, {3, 16, 12, 3}},
        {"int32-2d", 8, 32, {2, 16, 12}},
        {"float-3d", 16, 32, {3, 8, 6, 4}},
        {"double-2d", 64, 64, {2, 16, 12}},
        {"binary-2d", 1, 1, {2, 16, 12}},
        {"int16-4d-big-endian", 4, 16, {4, 8, 6, 3, 2}, true, 0, 1},
        {"float-3d-big-endian", 16, 32, {3, 8, 6, 2}, true},
        {"uint8-voxel-offset", 2, 8, {3, 8, 8, 2}, false, 16, 2},
        {"rgb-2d", 128, 24, {2, 8, 6}},
        {"complex-2d", 32, 64, {2, 8, 6}},
    };
    return headers;
}

// The fixed image file beside a fuzzed header: more bytes than any fixed header asks for.
inline std::vector<uint8_t> AnalyzeImageBytes() {
    std::vector<uint8_t> b(8192);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 37 + (i >> 7));
    return b;
}

}  // namespace krtfuzz
