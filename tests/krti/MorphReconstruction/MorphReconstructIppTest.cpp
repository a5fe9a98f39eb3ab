// The platform's in-place grey reconstruction (8u, 32f; infinity and L1 norms)
// against the library's own two-dimensional engine on random fixtures, hand-worked
// cases, strided regions and the statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "ArrayNT.h"
#include "Morphology/ImReconstruct.h"
#include "ipp.h"

namespace {

IppStatus ReconIppRun(const Ipp8u* mask, int maskStep, Ipp8u* marker, int markerStep, IppiSize roi, IppiNorm norm) {
    int bytes = 0;
    EXPECT_EQ(ippiMorphReconstructGetBufferSize_8u_C1(roi, &bytes), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bytes) + 1);
    // One byte in: the buffer need not be aligned.
    return ippiMorphReconstructDilate_8u_C1IR(mask, maskStep, marker, markerStep, roi, buffer.data() + 1, norm);
}
IppStatus ReconIppRun(const Ipp32f* mask, int maskStep, Ipp32f* marker, int markerStep, IppiSize roi, IppiNorm norm) {
    int bytes = 0;
    EXPECT_EQ(ippiMorphReconstructGetBufferSize_32f_C1(roi, &bytes), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bytes) + 1);
    return ippiMorphReconstructDilate_32f_C1IR(mask, maskStep, marker, markerStep, roi, buffer.data() + 1, norm);
}

// The platform on dense w x h images; returns the result.
template <class T>
std::vector<T> ReconIpp(std::vector<T> marker, const std::vector<T>& mask, int w, int h, IppiNorm norm) {
    const int step = w * static_cast<int>(sizeof(T));
    EXPECT_EQ(ReconIppRun(mask.data(), step, marker.data(), step, IppiSize{w, h}, norm), ippStsNoErr);
    return marker;
}

// The library's own engine on the same images (marker first lowered to the mask).
template <class T>
std::vector<T> ReconOwn(const std::vector<T>& marker, const std::vector<T>& mask, int w, int h, int code) {
    CVector2<int> dims(2);
    dims[0] = w;
    dims[1] = h;
    ArrayNT<T> J(dims), I(dims), D(dims);
    for (size_t k = 0; k < mask.size(); ++k) {
        I.GetData()[k] = mask[k];
        J.GetData()[k] = marker[k] < mask[k] ? marker[k] : mask[k];
    }
    ImReconstruct2d(J, I, D, code);
    return std::vector<T>(D.GetData(), D.GetData() + D.GetNumEl());
}

// Bitwise equality, so NaN equals NaN and -0 differs from 0.
template <class T>
bool ReconSameBits(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a[k]) != std::isnan(b[k])) return false;
            if (!std::isnan(a[k]) && (a[k] != b[k] || std::signbit(a[k]) != std::signbit(b[k]))) return false;
        } else if (a[k] != b[k]) {
            return false;
        }
    }
    return true;
}

// Random blobs: a smoothed random relief as the mask, a few seeds (and, every other
// fixture, some marker values above the mask) as the marker.
template <class T>
void ReconRandomFixture(std::mt19937& rng, int w, int h, bool specials, std::vector<T>& marker, std::vector<T>& mask) {
    std::uniform_int_distribution<int> level(0, 255);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<int> raw(static_cast<size_t>(w) * h);
    for (int& v : raw) v = level(rng);
    mask.assign(raw.size(), T(0));
    marker.assign(raw.size(), T(0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int s = 0, c = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                    s += raw[static_cast<size_t>(yy) * w + xx];
                    ++c;
                }
            const size_t p = static_cast<size_t>(y) * w + x;
            const int v = s / c;
            mask[p] = static_cast<T>(v < 100 ? 0 : v);
            const int r = pick(rng);
            if (r < 5) marker[p] = mask[p];
            else if (r < 8 && specials) marker[p] = static_cast<T>(255);  // above the mask
            else if (r < 20) marker[p] = static_cast<T>(v / 2);
            if constexpr (std::is_floating_point_v<T>) {
                mask[p] = mask[p] / T(3);  // fractions
                marker[p] = marker[p] / T(3);
                if (specials) {
                    const int q = pick(rng);
                    const T inf = std::numeric_limits<T>::infinity();
                    const T nan = std::numeric_limits<T>::quiet_NaN();
                    if (q == 0) mask[p] = nan;
                    else if (q == 1) marker[p] = nan;
                    else if (q == 2) mask[p] = inf;
                    else if (q == 3) { mask[p] = inf; marker[p] = inf; }
                    else if (q == 4) { mask[p] = -inf; marker[p] = -inf; }
                    else if (q == 5) mask[p] = -std::numeric_limits<T>::max();
                }
            }
        }
}

template <class T>
void ReconCompareRandom() {
    std::mt19937 rng(20261217);
    const int sizes[][2] = {{1, 1}, {1, 17}, {23, 1}, {2, 2}, {7, 5}, {40, 33}, {64, 64}};
    int fixture = 0;
    for (const auto& s : sizes)
        for (int rep = 0; rep < 3; ++rep, ++fixture) {
            std::vector<T> marker, mask;
            ReconRandomFixture(rng, s[0], s[1], fixture % 2 == 1, marker, mask);
            EXPECT_TRUE(ReconSameBits(ReconIpp(marker, mask, s[0], s[1], ippiNormInf),
                                      ReconOwn(marker, mask, s[0], s[1], 8)))
                << s[0] << " x " << s[1] << " rep " << rep;
            EXPECT_TRUE(ReconSameBits(ReconIpp(marker, mask, s[0], s[1], ippiNormL1),
                                      ReconOwn(marker, mask, s[0], s[1], 4)))
                << s[0] << " x " << s[1] << " rep " << rep;
        }
}

}  // namespace

TEST(MorphReconstructIpp, MatchesTheOwnEngineOnRandomBlobs) {
    ReconCompareRandom<Ipp8u>();
    ReconCompareRandom<Ipp32f>();
}

TEST(MorphReconstructIpp, HandWorkedCases) {
    // A row: the seed 4 spreads left under 3, is cut to 1 by the valley and stays 1.
    EXPECT_EQ(ReconIpp<Ipp8u>({0, 4, 0, 0, 0}, {3, 5, 1, 4, 4}, 5, 1, ippiNormInf),
              (std::vector<Ipp8u>{3, 4, 1, 1, 1}));
    // Two squares that touch at a corner: the infinity norm crosses it, L1 does not.
    const std::vector<Ipp8u> mask = {9, 9, 0, 0,  //
                                     9, 9, 0, 0,  //
                                     0, 0, 7, 7,  //
                                     0, 0, 7, 7};
    const std::vector<Ipp8u> marker = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReconIpp(marker, mask, 4, 4, ippiNormInf),
              (std::vector<Ipp8u>{8, 8, 0, 0, 8, 8, 0, 0, 0, 0, 7, 7, 0, 0, 7, 7}));
    EXPECT_EQ(ReconIpp(marker, mask, 4, 4, ippiNormL1),
              (std::vector<Ipp8u>{8, 8, 0, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A marker above the mask is lowered to it first.
    EXPECT_EQ(ReconIpp<Ipp8u>({200, 0, 0}, {5, 6, 7}, 3, 1, ippiNormL1), (std::vector<Ipp8u>{5, 5, 5}));
    // 32f: a NaN mask value is a barrier; a NaN marker value takes its mask value;
    // -FLT_MAX takes part like any other value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float low = -std::numeric_limits<float>::max();
    const std::vector<float> r = ReconIpp<float>({2.5f, low, low, nan, low}, {3, 2, nan, 0.5f, low}, 5, 1, ippiNormL1);
    EXPECT_EQ(r[0], 2.5f);
    EXPECT_EQ(r[1], 2.0f);
    EXPECT_TRUE(std::isnan(r[2]));
    EXPECT_EQ(r[3], 0.5f);
    EXPECT_EQ(r[4], low);
}

TEST(MorphReconstructIpp, StridedRegionsLeaveTheRestAlone) {
    // 3 x 2 regions inside rows of 5 elements: the two extra elements of each row keep 77.
    std::vector<Ipp8u> mask = {4, 6, 6, 77, 77, 6, 6, 2, 77, 77};
    std::vector<Ipp8u> marker = {0, 0, 0, 77, 77, 0, 5, 0, 77, 77};
    EXPECT_EQ(ReconIppRun(mask.data(), 5, marker.data(), 5, IppiSize{3, 2}, ippiNormL1), ippStsNoErr);
    EXPECT_EQ(marker, (std::vector<Ipp8u>{4, 5, 5, 77, 77, 5, 5, 2, 77, 77}));
}

TEST(MorphReconstructIpp, Statuses) {
    Ipp8u a[4] = {1, 2, 3, 4}, b[4] = {0, 0, 0, 0};
    Ipp8u buffer[4096];
    int bytes = 0;
    const IppiSize roi{2, 2};
    EXPECT_EQ(ippiMorphReconstructGetBufferSize_8u_C1(roi, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiMorphReconstructGetBufferSize_32f_C1(IppiSize{0, 3}, &bytes), ippStsSizeErr);
    EXPECT_EQ(ippiMorphReconstructGetBufferSize_8u_C1(IppiSize{100000, 100000}, &bytes), ippStsSizeErr);
    ASSERT_EQ(ippiMorphReconstructGetBufferSize_8u_C1(roi, &bytes), ippStsNoErr);
    ASSERT_LE(bytes, 4096);
    EXPECT_EQ(ippiMorphReconstructDilate_8u_C1IR(nullptr, 2, b, 2, roi, buffer, ippiNormInf), ippStsNullPtrErr);
    EXPECT_EQ(ippiMorphReconstructDilate_8u_C1IR(a, 2, b, 2, roi, nullptr, ippiNormInf), ippStsNullPtrErr);
    EXPECT_EQ(ippiMorphReconstructDilate_8u_C1IR(a, 2, b, 2, IppiSize{2, 0}, buffer, ippiNormInf), ippStsSizeErr);
    EXPECT_EQ(ippiMorphReconstructDilate_8u_C1IR(a, 1, b, 2, roi, buffer, ippiNormInf), ippStsStepErr);
    EXPECT_EQ(ippiMorphReconstructDilate_8u_C1IR(a, 2, b, 2, roi, buffer, ippiNormL2), ippStsBadArgErr);
    float fa[4] = {1, 2, 3, 4}, fb[4] = {9, 9, 9, 9};
    EXPECT_EQ(ippiMorphReconstructDilate_32f_C1IR(fa, 8, fb, 4, roi, buffer, ippiNormInf), ippStsStepErr);
    EXPECT_EQ(ippiMorphReconstructDilate_32f_C1IR(fa, 8, fb, 8, roi, buffer, ippiNormFM), ippStsBadArgErr);
    // Nothing was written by the refused calls.
    EXPECT_EQ(std::vector<Ipp8u>(b, b + 4), (std::vector<Ipp8u>{0, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(fb, fb + 4), (std::vector<float>{9, 9, 9, 9}));
}
