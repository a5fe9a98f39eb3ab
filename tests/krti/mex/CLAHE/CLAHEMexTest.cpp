// CLAHEMex ("AdaptHistEq") through the embedded host. The reference is the method
// written out here in double precision: mirrored padding, even tiles, tile
// histograms, clipping with the excess spread back, closed-form mappings, and the
// bilinear blend of the four surrounding tiles read at each pixel's own bin.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// tile is the tile length along one axis, before the padded coordinate at which the image's first
// pixel lies.
struct ClaheAxisRef {
    int tile, before;
};

// Rounds the tile length up, then up again to an even number, because the blend needs whole half
// tiles. For W = 37 and NW = 8, t0 is 5 with pad 3, then 6 with pad 11. The tile is 48 / 8 = 6 and
// before is 5 + 3 = 8: half of the padding, rounded down, plus half a tile.
ClaheAxisRef ClaheAxisOf(int W, int NW) {
    int t0 = (W + NW - 1) / NW, pad = t0 * NW - W;
    if (t0 % 2) {
        ++t0;
        pad += NW;
    }
    return {(W + pad) / NW, pad / 2 + (W + pad) / NW / 2};
}

// Reflects with the edge pixel repeated, period 2n, so padding longer than the image folds back as
// often as needed. With n = 5, index -1 becomes 9 and then 0, and index 5 becomes 4. The remainder
// of a negative number is zero or negative in C++, hence the added period.
int ClaheMirror(int m, int n) {
    int t = m % (2 * n);
    if (t < 0) t += 2 * n;
    return t < n ? t : 2 * n - 1 - t;
}

int ClaheBinRef(float v, int nb) {
    // The negated comparison catches NaN as well as negative values; both go to bin 0.
    if (!(v >= 0)) return 0;
    // Tested before the cast below, since converting a float too large for int is undefined.
    if (v > 1) return nb - 1;
    // Rounds to the nearest bin in single precision: with 256 bins, 0.5 gives 127.5 + 0.5 = 128.
    // The min keeps the result inside the histogram.
    return std::min(nb - 1, static_cast<int>(v * static_cast<float>(nb - 1) + 0.5f));
}

// tr counts tiles along the first dimension (M) and tc along the second (N). dist is 0 for
// uniform, 1 for Rayleigh, 2 for exponential; alpha matters only for the last two. With full
// false, the output spans the image's own minimum to maximum instead of 0 to 1.
struct ClaheParams {
    int tr = 8, tc = 8;
    double clip = 0.01;
    int nb = 256;
    int dist = 0;
    double alpha = 0.4;
    bool full = true;
};

// img: M x N column-major single values; result likewise, in double.
std::vector<double> ClaheRef(const std::vector<float>& img, int M, int N, const ClaheParams& p) {
    const ClaheAxisRef ax = ClaheAxisOf(M, p.tr), ay = ClaheAxisOf(N, p.tc);
    const int tw = ax.tile, th = ay.tile;
    // Valid for coordinates outside the image too, as both indices are mirrored back into it; x
    // runs along M and y along N.
    auto padded = [&](int x, int y) {  // padded coordinates
        return img[static_cast<std::size_t>(ClaheMirror(y - ay.before, N)) * M + ClaheMirror(x - ax.before, M)];
    };
    double rmin = 0, rmax = 1;
    if (!p.full) {
        rmin = *std::min_element(img.begin(), img.end());
        rmax = *std::max_element(img.begin(), img.end());
    }
    const double P = static_cast<double>(tw) * th;
    // q is the smallest whole limit at which all bins together can hold the P pixels of a tile.
    // Since clip is never below q, the spreading loop further down can always find a bin with room
    // and so ends.
    const double q = std::ceil(P / p.nb);
    // The limit passes through float first because rounding at a half depends on it: 0.01 times 50
    // plus 0.5 floors to 1 in double, but to 0 with the slightly smaller float value. A limit of 1
    // gives clip = P, so nothing is cut.
    const double clip = q + std::floor(static_cast<double>(static_cast<float>(p.clip)) * (P - q) + 0.5);
    std::vector<std::vector<double>> maps(static_cast<std::size_t>(p.tr) * p.tc);
    for (int ty = 0; ty < p.tc; ++ty)
        for (int tx = 0; tx < p.tr; ++tx) {
            std::vector<double> h(p.nb, 0);
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) {
                    // Tile tx starts half a tile in, at tw / 2 + tx * tw, which puts its centre at
                    // (tx + 1) * tw. The blend relies on this to find its neighbours by plain
                    // division.
                    const float v = padded(tw / 2 + tx * tw + x, th / 2 + ty * th + y);
                    // Skipped NaN pixels still count in P, so the mapping of such a tile ends
                    // below the top of the range.
                    if (!std::isnan(v)) h[ClaheBinRef(v, p.nb)] += 1;
                }
            // E is the number of pixels still to be handed out. Each step below lowers it by
            // exactly what it adds to a bin, so the histogram keeps its total.
            double E = 0;
            for (double v : h) E += std::max(v - clip, 0.0);
            // A bin above upper would pass the limit if given the full inc, so it is only filled
            // up to clip.
            const double inc = std::floor(E / p.nb), upper = clip - inc;
            for (double& v : h) {
                if (v > clip) {
                    v = clip;
                } else if (v > upper) {
                    E -= clip - v;
                    v = clip;
                } else {
                    E -= inc;
                    v += inc;
                }
            }
            // Hands out the rest one pixel at a time, spaced over the bins: with E = 3 and 256
            // bins the step is 85, giving bins 0, 85 and 170 if they have room. Each new pass
            // starts one bin later, so bins jumped over by a wide step are reached in the end.
            for (int start = 0; E > 0; start = (start + 1) % p.nb) {
                const int step = std::max(1, static_cast<int>(std::floor(p.nb / E)));
                for (int m = start; m < p.nb && E > 0; m += step)
                    if (h[m] < clip) {
                        h[m] += 1;
                        E -= 1;
                    }
            }
            std::vector<double>& map = maps[static_cast<std::size_t>(ty) * p.tr + tx];
            double run = 0;
            for (int b = 0; b < p.nb; ++b) {
                run += h[b];
                const double s = run / P;
                double f = s;
                // Both closed forms take s = 0 to 0 and s = 1 to 1, whatever the positive alpha.
                // For s = 1 the logarithm's argument is the exponential itself, and the factors
                // cancel.
                if (p.dist == 1) f = std::sqrt(-2 * p.alpha * p.alpha * std::log(1 - s * (1 - std::exp(-1 / (2 * p.alpha * p.alpha)))));
                if (p.dist == 2) f = -std::log(1 - s * (1 - std::exp(-p.alpha))) / p.alpha;
                // The min removes any rounding excess above the top of the range.
                map.push_back(std::min(rmin + (rmax - rmin) * f, rmax));
            }
        }
    std::vector<double> out(img.size());
    for (int r = 0; r < M; ++r)
        for (int c = 0; c < N; ++c) {
            const int x = r + ax.before, y = c + ay.before;
            // Tile centres lie at multiples of tw and th, so i says that the pixel is between the
            // centres of tiles i - 1 and i, and ox is its distance from the first of them.
            const int i = x / tw, j = y / th, ox = x - i * tw, oy = y - j * th;
            // Before the first centre (i = 0) or past the last (i = tr) there is a single
            // neighbour, so both sides name the same tile and the blend along this axis has no
            // effect.
            const int l = i == 0 ? 0 : (i == p.tr ? p.tr - 1 : i - 1), rr = i == 0 ? 0 : (i == p.tr ? p.tr - 1 : i);
            const int t = j == 0 ? 0 : (j == p.tc ? p.tc - 1 : j - 1), b = j == 0 ? 0 : (j == p.tc ? p.tc - 1 : j);
            const int bin = ClaheBinRef(img[static_cast<std::size_t>(c) * M + r], p.nb);
            auto m = [&](int tx, int ty) { return maps[static_cast<std::size_t>(ty) * p.tr + tx][bin]; };
            // The four weights sum to tw * th, hence the divisor. At ox = 0 and oy = 0 the pixel
            // sits on a centre and takes that tile's mapping alone.
            out[static_cast<std::size_t>(c) * M + r] =
                ((tw - ox) * (th - oy) * m(l, t) + ox * (th - oy) * m(rr, t) + (tw - ox) * oy * m(l, b) +
                 ox * oy * m(rr, b)) /
                (tw * th);
        }
    return out;
}

// A linear congruential generator, so a seed gives the same image on each run. Unsigned overflow
// wraps by definition. The low eight bits, the least random ones, are dropped, and the 1000 levels
// include both 0 and 1.
std::vector<float> ClaheRandom(int n, unsigned seed) {
    std::vector<float> v(n);
    unsigned s = seed;
    for (float& x : v) {
        s = s * 1664525u + 1013904223u;
        x = static_cast<float>((s >> 8) % 1000) / 999.0f;
    }
    return v;
}

// Values of 0 .. 1 as bytes (v x 255 rounded) and those bytes scaled back to 0 .. 1.
void ClaheBytes(const std::vector<float>& img, std::vector<std::uint8_t>& bytes, std::vector<float>& scaled) {
    for (float v : img) {
        bytes.push_back(static_cast<std::uint8_t>(std::lround(v * 255)));
        scaled.push_back(static_cast<float>(bytes.back()) * static_cast<float>(1.0 / 255));
    }
}

class CLAHEMexTest : public EntryPointTest {
protected:
    // Spells out all options, defaults included. The returned pointers refer to the arrays in
    // keep, so keep must outlive the call, and another Args with the same keep ends the use of the
    // earlier list. The mixed case of the option values is expected to make no difference.
    std::vector<const mxArray*> Args(const Array& image, const ClaheParams& p, std::vector<Array>& keep) {
        static const char* kDist[] = {"Uniform", "Rayleigh", "Exponential"};
        keep.clear();
        keep.push_back(Text("NumTiles"));
        keep.push_back(Row<double>({static_cast<double>(p.tr), static_cast<double>(p.tc)}));
        keep.push_back(Text("ClipLimit"));
        keep.push_back(zoraru::MakeScalar(p.clip));
        keep.push_back(Text("NBins"));
        keep.push_back(zoraru::MakeScalar(p.nb));
        keep.push_back(Text("Distribution"));
        keep.push_back(Text(kDist[p.dist]));
        keep.push_back(Text("Alpha"));
        keep.push_back(zoraru::MakeScalar(p.alpha));
        keep.push_back(Text("Range"));
        keep.push_back(Text(p.full ? "full" : "ORIGINAL"));
        // Collected only after the last push_back, once keep has its final content.
        std::vector<const mxArray*> in = {image.get()};
        for (const Array& a : keep) in.push_back(a.get());
        return in;
    }
    // Uses EXPECT, as the fatal ASSERT macros work only in functions returning void. A failed call
    // is recorded and yields an empty vector. The image has to be in[0], because the output is
    // checked against its dimensions, and T must be the class expected back.
    template <class T>
    std::vector<T> Run(const std::vector<const mxArray*>& in) {
        zoraru::Result r = Call("CLAHEMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::ClassOf<T>::value);
        EXPECT_EQ(DimsOf(r.outputs[0]), zoraru::Dims(in[0]));
        return zoraru::Real<T>(r.outputs[0].get());
    }
};

void ExpectClaheNear(const std::vector<float>& got, const std::vector<double>& want, double tol, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    int bad = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!(std::fabs(got[i] - want[i]) <= tol) && bad++ < 5) {
            ADD_FAILURE() << what << " " << i << ": " << got[i] << " vs " << want[i];
        }
}

TEST_F(CLAHEMexTest, ConstantHalfImage) {
    // With the defaults, tiles are 14 x 14, P = 196 and the limit is 1 + floor(1.95 + 0.5) = 3.
    // All pixels fall in bin 128, which keeps 3; the other 193 go one each to the lowest other
    // bins. Up to bin 128 that sums to 128 + 3 = 131, hence 131 / 196. The Rayleigh and
    // exponential values are that fraction put through their closed forms.
    Array image = zoraru::MakeNumeric<double>(std::vector<double>(100 * 100, 0.5), {100, 100});
    for (double v : Run<double>({image.get()})) ASSERT_NEAR(v, 131.0 / 196.0, 1e-6);
    Array dist = Text("Distribution"), ray = Text("rayleigh"), ex = Text("Exponential");
    for (double v : Run<double>({image.get(), dist.get(), ray.get()})) ASSERT_NEAR(v, 0.57100, 5e-6);
    for (double v : Run<double>({image.get(), dist.get(), ex.get()})) ASSERT_NEAR(v, 0.62227, 5e-6);
}

TEST_F(CLAHEMexTest, AgreesWithTheReferenceOnRandomImages) {
    // Neither size is a multiple of any tile count used below, so padding occurs on both axes in
    // each case.
    const int M = 37, N = 53;
    const std::vector<float> img = ClaheRandom(M * N, 7);
    Array image = zoraru::MakeNumeric<float>(img, {M, N});
    std::vector<ClaheParams> cases;
    for (int tiles : {0, 1}) {
        for (int dist = 0; dist < 3; ++dist) {
            ClaheParams p;
            p.tr = tiles ? 8 : 2;
            p.tc = tiles ? 8 : 3;
            p.dist = dist;
            p.clip = dist == 1 ? 0.2 : 0.01;
            p.nb = dist == 2 ? 64 : 256;
            cases.push_back(p);
        }
    }
    ClaheParams original;
    original.full = false;
    original.tr = 3;
    original.tc = 5;
    cases.push_back(original);
    ClaheParams noClip;
    // A limit of 1 means no clipping. Tiles are 6 x 8, so with 7 bins q = 7 and clip = 7 + 41 =
    // 48, the whole tile.
    noClip.clip = 1;
    noClip.nb = 7;
    cases.push_back(noClip);
    std::vector<Array> keep;
    for (const ClaheParams& p : cases) {
        std::vector<float> got = Run<float>(Args(image, p, keep));
        ExpectClaheNear(got, ClaheRef(img, M, N, p), 1e-5, "random");
    }
}

TEST_F(CLAHEMexTest, OriginalRangeScalesTheFullResult) {
    std::vector<float> img = ClaheRandom(40 * 30, 3);
    for (float& v : img) v = 0.2f + 0.5f * v;
    Array image = zoraru::MakeNumeric<float>(img, {40, 30});
    const float lo = *std::min_element(img.begin(), img.end()), hi = *std::max_element(img.begin(), img.end());
    Array range = Text("Range"), original = Text("Original");
    std::vector<float> full = Run<float>({image.get()});
    std::vector<float> orig = Run<float>({image.get(), range.get(), original.get()});
    ASSERT_EQ(full.size(), orig.size());
    // The range enters each mapping only as an offset and a factor, and the blend is linear, so
    // the two results differ by the same offset and factor. Binning does not depend on the range.
    for (std::size_t i = 0; i < full.size(); ++i) EXPECT_NEAR(orig[i], lo + (hi - lo) * full[i], 1e-6) << i;
    // A constant image with its own range maps onto its value.
    Array flat = zoraru::MakeNumeric<float>(std::vector<float>(64, 0.3f), {8, 8});
    for (float v : Run<float>({flat.get(), range.get(), original.get()})) EXPECT_NEAR(v, 0.3f, 1e-6);
}

TEST_F(CLAHEMexTest, ValuesOutsideTheUnitRangeAndNaN) {
    const int M = 20, N = 24;
    std::vector<float> img = ClaheRandom(M * N, 11);
    for (std::size_t i = 0; i < img.size(); i += 7) img[i] = img[i] * 4 - 2;  // below 0 and above 1
    Array image = zoraru::MakeNumeric<float>(img, {M, N});
    ClaheParams p;
    p.tr = 4;
    p.tc = 3;
    p.full = false;  // a negative minimum
    std::vector<Array> keep;
    ExpectClaheNear(Run<float>(Args(image, p, keep)), ClaheRef(img, M, N, p), 1e-5, "outside");
    // A NaN pixel is counted in no bin and reads the first bin of each mapping.
    img[5] = std::numeric_limits<float>::quiet_NaN();
    image = zoraru::MakeNumeric<float>(img, {M, N});
    // The full range also spares the reference a minimum and maximum over data holding a NaN, for
    // which std::min_element has no valid ordering.
    p.full = true;
    ExpectClaheNear(Run<float>(Args(image, p, keep)), ClaheRef(img, M, N, p), 1e-5, "NaN");
    p.dist = 2;
    // Extremes of the exponential form: 1 - exp(-20) rounds to 1 in single precision, which would
    // make the logarithm infinite at s = 1, while at 1e-6 the difference from 1 keeps only a few
    // bits. Double precision, as in the reference, holds both.
    p.alpha = 20;
    ExpectClaheNear(Run<float>(Args(image, p, keep)), ClaheRef(img, M, N, p), 1e-5, "alpha 20");
    p.alpha = 1e-6;
    ExpectClaheNear(Run<float>(Args(image, p, keep)), ClaheRef(img, M, N, p), 1e-5, "alpha 1e-6");
}

TEST_F(CLAHEMexTest, EveryClassReturnsItsClass) {
    const int M = 16, N = 12;
    const std::vector<float> img = ClaheRandom(M * N, 5);
    ClaheParams p;
    p.tr = 4;
    p.tc = 3;
    std::vector<Array> keep;
    // uint8: the reference on the scaled bytes, back to 0..255.
    std::vector<std::uint8_t> bytes;
    std::vector<float> scaled;
    ClaheBytes(img, bytes, scaled);
    Array u8 = zoraru::MakeNumeric<std::uint8_t>(bytes, {M, N});
    const std::vector<double> want = ClaheRef(scaled, M, N, p);
    std::vector<std::uint8_t> got = Run<std::uint8_t>(Args(u8, p, keep));
    // Half a level for rounding to a byte, plus a little for single-precision error.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i] * 255, 0.501) << i;
    std::vector<std::uint16_t> words(img.size());
    std::vector<std::int16_t> shorts(img.size());
    std::vector<double> doubles(img.begin(), img.end());
    for (std::size_t i = 0; i < img.size(); ++i) {
        words[i] = static_cast<std::uint16_t>(std::lround(img[i] * 65535));
        // The same image shifted by 32768, so word 0 becomes -32768 and 65535 becomes 32767. The
        // outputs must then differ by exactly that shift.
        shorts[i] = static_cast<std::int16_t>(words[i] - 32768);
    }
    Array u16 = zoraru::MakeNumeric<std::uint16_t>(words, {M, N});
    Array i16 = zoraru::MakeNumeric<std::int16_t>(shorts, {M, N});
    std::vector<std::uint16_t> a = Run<std::uint16_t>(Args(u16, p, keep));
    std::vector<std::int16_t> b = Run<std::int16_t>(Args(i16, p, keep));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(static_cast<int>(a[i]) - 32768, b[i]) << i;
    Array d = zoraru::MakeNumeric<double>(doubles, {M, N});
    std::vector<double> dv = Run<double>(Args(d, p, keep));
    const std::vector<double> ref = ClaheRef(img, M, N, p);
    for (std::size_t i = 0; i < dv.size(); ++i) EXPECT_NEAR(dv[i], ref[i], 1e-5);
    // Logical: 0 and 1 in, true where the result is at least 0.5.
    std::vector<bool> bits;
    std::vector<float> unit;
    for (float v : img) {
        bits.push_back(v > 0.6f);
        unit.push_back(v > 0.6f ? 1.0f : 0.0f);
    }
    Array logical = zoraru::MakeLogical(bits, {M, N});
    zoraru::Result r = Call("CLAHEMex", 1, Args(logical, p, keep));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), _mx2qv_GetClassID(logical.get()));
    const std::vector<bool> lv = zoraru::Logical(r.outputs[0].get());
    const std::vector<double> lref = ClaheRef(unit, M, N, p);
    for (std::size_t i = 0; i < lv.size(); ++i)
        if (std::fabs(lref[i] - 0.5) > 1e-5) {
            EXPECT_EQ(lv[i], lref[i] >= 0.5) << i;
        }
}

TEST_F(CLAHEMexTest, ThreadCountDoesNotChangeTheResult) {
    const std::vector<float> img = ClaheRandom(150 * 130, 9);
    Array image = zoraru::MakeNumeric<float>(img, {150, 130});
    std::vector<std::vector<float>> results;
    for (int threads : {1, 4}) {
        Array n = zoraru::MakeScalar(threads);
        ASSERT_TRUE(zoraru::Call("SetThreadsMex", 1, {n.get()}).ok());
        results.push_back(Run<float>({image.get()}));
    }
    // Exact equality, without tolerance: splitting the work must not alter even the last bit.
    EXPECT_EQ(results[0], results[1]);
}

// Byte tiles tall enough to be counted in parts of their rows (here three parts of 16
// or 17 rows, the tiles reaching past the image on the first side): the result is
// that of the single-precision road on the same values, byte for byte, and near the
// reference, on 1 and on 4 threads.
TEST_F(CLAHEMexTest, ByteTilesCountedInPartsAgreeWithTheSingleRoad) {
    // Along M the tile is 24 with 3 lines of padding, 1 before the image and 2 after. Along N it
    // is 50 with none.
    const int M = 45, N = 100;
    const std::vector<float> img = ClaheRandom(M * N, 21);
    std::vector<std::uint8_t> bytes;
    std::vector<float> scaled;
    ClaheBytes(img, bytes, scaled);
    Array u8 = zoraru::MakeNumeric<std::uint8_t>(bytes, {M, N});
    Array single = zoraru::MakeNumeric<float>(scaled, {M, N});
    ClaheParams p;
    p.tr = 2;
    p.tc = 2;
    std::vector<Array> keep;
    const std::vector<double> ref = ClaheRef(scaled, M, N, p);
    const std::vector<float> viaSingle = Run<float>(Args(single, p, keep));
    ASSERT_EQ(viaSingle.size(), bytes.size());
    std::vector<std::uint8_t> want(viaSingle.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const float v = std::min(255.0f, std::max(0.0f, viaSingle[i] * 255.0f));
        // nearbyint rounds halves to even in the default mode, unlike the lround used to make the
        // input; 126.5 becomes 126 here. The byte-for-byte comparison depends on this choice.
        want[i] = static_cast<std::uint8_t>(std::nearbyint(v));
    }
    for (int threads : {1, 4}) {
        Array n = zoraru::MakeScalar(threads);
        ASSERT_TRUE(zoraru::Call("SetThreadsMex", 1, {n.get()}).ok());
        const std::vector<std::uint8_t> got = Run<std::uint8_t>(Args(u8, p, keep));
        EXPECT_EQ(got, want) << threads << " threads";
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], ref[i] * 255, 0.501) << i;
    }
}

TEST_F(CLAHEMexTest, ArgumentTable) {
    Array image = zoraru::MakeNumeric<double>(std::vector<double>(20 * 20, 0.25), {20, 20});
    // Puts the valid 20 x 20 image in front, so the error comes from the option arguments alone.
    auto err = [&](std::vector<const mxArray*> extra) {
        std::vector<const mxArray*> in = {image.get()};
        in.insert(in.end(), extra.begin(), extra.end());
        return ErrorOf("CLAHEMex", 1, in);
    };
    Array nt = Text("numtiles"), cl = Text("ClipLimit"), nb = Text("NBins"), rg = Text("Range"), al = Text("Alpha"),
          di = Text("Distribution");
    // Tile counts are cut to whole numbers before the check, so 1.5 counts as 1 and is too few.
    Array t1 = Row<double>({1.5, 4}), t3 = Row<double>({4, 4, 4}), big = Row<double>({30, 4});
    EXPECT_EQ(err({nt.get(), t1.get()}), Msg("\"NumTiles\" must be at least 2 for both width and height"));
    EXPECT_EQ(err({nt.get(), t3.get()}), Msg("\"NumTiles\" should be followed by [height,width]"));
    EXPECT_EQ(err({nt.get(), big.get()}), Msg("number of tiles must be less than image dimensions"));
    // NaN is listed because it is neither below 0 nor above 1, so a check written as two such
    // comparisons would let it through.
    for (double c : {-0.01, 1.01, std::numeric_limits<double>::quiet_NaN()}) {
        Array v = zoraru::MakeScalar(c);
        EXPECT_EQ(err({cl.get(), v.get()}), Msg("\"ClipLimit\" should be range between 0 to 1")) << c;
    }
    // Cut to 0 bins, hence below the minimum of 1.
    Array small = zoraru::MakeScalar(0.5);
    EXPECT_EQ(err({nb.get(), small.get()}), Msg("\"NBins\" must be at least 1"));
    Array orig = Text("Orig");
    EXPECT_EQ(err({rg.get(), orig.get()}),
              Msg("Error while evaluating input argument of function AdaptHistEq\n expected to be one of the following "
                  "strings:\nFull, Original, \nInstead it have value:'Orig'."));
    EXPECT_EQ(err({al.get()}), Msg("Property \"Alpha\" must be followed by a value."));
    Array two = zoraru::MakeScalar(0.02);
    // Each option may be given once; a repeated one is reported like a stray argument, even with
    // the same value.
    EXPECT_EQ(err({cl.get(), two.get(), cl.get(), two.get()}), Msg("Too many input arguments"));
    Array stray = zoraru::MakeScalar(3);
    EXPECT_EQ(err({stray.get()}), Msg("Too many input arguments"));
    Array gauss = Text("Gauss");
    EXPECT_NE(err({di.get(), gauss.get()}).find("Uniform, Rayleigh, Exponential, "), std::string::npos);
    // Truncations and limits that pass.
    Array t29 = Row<double>({2.9, 3.7}), n2559 = zoraru::MakeScalar(255.9), huge = zoraru::MakeScalar(1e12);
    Array zero = zoraru::MakeScalar(0), one = zoraru::MakeScalar(1);
    Run<double>({image.get(), nt.get(), t29.get(), nb.get(), n2559.get(), cl.get(), zero.get()});
    Run<double>({image.get(), cl.get(), one.get()});
    // As many tiles as pixels is still accepted: 8 tiles on 8 pixels pass, whereas the 7-row image
    // below fails with the same default.
    Array eight = zoraru::MakeNumeric<double>(std::vector<double>(64, 0.5), {8, 8});
    Run<double>({eight.get()});
    // The bin count has no upper check of its own; a value this large shows up as a failed
    // allocation.
    EXPECT_EQ(ErrorOf("CLAHEMex", 1, {eight.get(), nb.get(), huge.get()}), Msg("Memory allocation failed"));
    Array narrow = zoraru::MakeNumeric<double>(std::vector<double>(140, 0.5), {7, 20});
    EXPECT_EQ(ErrorOf("CLAHEMex", 1, {narrow.get()}), Msg("number of tiles must be less than image dimensions"));
    const std::string prefix = "Error while checking input argument #1, \"Image\"\n";
    Array i8 = zoraru::MakeNumeric<std::int8_t>(std::vector<std::int8_t>(64, 1), {8, 8});
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(128, 0.5), {8, 8, 2});
    Array none = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_NE(ErrorOf("CLAHEMex", 1, {i8.get()}).find(prefix + "Expecting one of the types:"), std::string::npos);
    EXPECT_EQ(ErrorOf("CLAHEMex", 1, {cube.get()}), Msg(prefix + "Expecting 2d array."));
    EXPECT_EQ(ErrorOf("CLAHEMex", 1, {none.get()}), Msg(prefix + "Expecting non-empty."));
    Array s = zoraru::MakeStruct({1, 1}, {"a"});
    EXPECT_EQ(ErrorOf("CLAHEMex", 1, {s.get()}), Msg("Internal Error: Dynamic cast faild"));
}

}  // namespace
