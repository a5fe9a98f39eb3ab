// Shared cases of the affine and perspective warp tests: every supported class and
// channel count through the identity, and reading any class's values as doubles.
#pragma once

#include "GeoTestSupport.h"

// The values of a numeric or logical result as doubles.
inline std::vector<double> AsDoubles(const mxArray* a) {
    switch (_mx2qv_GetClassID(a)) {
        case zoraru::kUint8Class: { auto v = zoraru::Real<std::uint8_t>(a); return {v.begin(), v.end()}; }
        case zoraru::kInt8Class: { auto v = zoraru::Real<std::int8_t>(a); return {v.begin(), v.end()}; }
        case zoraru::kUint16Class: { auto v = zoraru::Real<std::uint16_t>(a); return {v.begin(), v.end()}; }
        case zoraru::kInt16Class: { auto v = zoraru::Real<std::int16_t>(a); return {v.begin(), v.end()}; }
        case zoraru::kSingleClass: { auto v = zoraru::Real<float>(a); return {v.begin(), v.end()}; }
        case zoraru::kDoubleClass: return zoraru::Real<double>(a);
        default: return {};
    }
}

inline std::vector<double> Bytes(const mxArray* a, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(_mx2qv_GetPr(a));
    return std::vector<double>(p, p + n);
}

inline std::size_t Count(const std::vector<unsigned>& d) {
    std::size_t n = 1;
    for (unsigned x : d) n *= x;
    return n;
}

// Values of any result, logical included.
inline std::vector<double> ValuesOf(const zoraru::Array& a) {
    if (_mx2qv_GetClassID(a.get()) == zoraru::kLogicalClass) return Bytes(a.get(), Count(DimsOf(a)));
    return AsDoubles(a.get());
}

// Images of every warped class with the given channel count (values exact in single).
inline std::vector<zoraru::Array> EveryClass(unsigned M, unsigned N, unsigned C) {
    const std::vector<unsigned> dims = C == 1 ? std::vector<unsigned>{M, N} : std::vector<unsigned>{M, N, C};
    const std::size_t n = std::size_t(M) * N * C;
    std::vector<bool> bits(n);
    const std::vector<std::uint8_t> p = Pattern<std::uint8_t>(n, 256, C);
    for (std::size_t i = 0; i < n; ++i) bits[i] = p[i] % 3 == 0;
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(int(p[i]) * 200 - 25000);
    std::vector<zoraru::Array> images;
    images.push_back(zoraru::MakeLogical(bits, dims));
    images.push_back(Image<std::uint8_t>(p, dims));
    images.push_back(Image<std::uint16_t>(Pattern<std::uint16_t>(n, 65536, C), dims));
    images.push_back(Image<std::int16_t>(s, dims));
    images.push_back(Image<float>(Pattern<float>(n, 1000, C), dims));
    images.push_back(Image<double>(Pattern<double>(n, 1000, C), dims));
    return images;
}
