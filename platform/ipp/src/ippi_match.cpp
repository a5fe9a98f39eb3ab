// Template matching: correlation coefficient (_NormLevel), normalised correlation
// (_Norm) and normalised squared distance, in the full, same and valid shapes.
//
// Each channel is matched on its own. The source channel is laid out as the
// "extended plane" E: the source with the zero border of the shape around it
// (minus a shift, below), so that every shape is the valid shape on E. A score is
// put together from three parts:
//   - the template's sums, once per channel;
//   - the window sums sum E and sum E^2, from integral images over small blocks of
//     the output (exact 64-bit integers for integer sources; for float sources the
//     rounding stays relative to the block, not to the whole image);
//   - the cross term sum T'(i, j) E(x + i, y + j), computed directly for small
//     templates and by overlap-save FFT tiles (FFTW, double precision) for large
//     ones, whichever a cost model finds cheaper.
// For _NormLevel the template enters with its mean removed (T' = T - mean T), so the
// window mean drops out of the cross term, and E is shifted by the source mean
// (rounded for integer sources) to keep the sums small; neither changes a score.
//
// A template or window without variance (_NormLevel) or energy (_Norm) scores 0.
// For float sources a window counts as flat when its variance (energy) is below the
// rounding bound of its block sums. Correlations are clamped to [-1, 1] and squared
// distances to >= 0 against rounding.
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include <fftw3.h>

#include "bands.h"
#include "fftw_planner.h"
#include "ipp_internal.h"
#include "ippi_match.h"

namespace krt::ipp {
namespace {

enum class Kind { kNormLevel, kNorm, kSqrDistance };
enum class Shape { kFull, kSame, kValid };

// Where E lies and what the destination holds.
struct Geometry {
    int srcW, srcH, tw, th;
    int padL, padT;  // columns left of and rows above the source in E
    int outW, outH;  // destination size
    int eW, eH;      // size of E: out + template - 1
};

Geometry MakeGeometry(Shape shape, IppiSize src, IppiSize tpl) {
    Geometry g{src.width, src.height, tpl.width, tpl.height, 0, 0, 0, 0, 0, 0};
    switch (shape) {
        case Shape::kFull:
            g.padL = g.tw - 1;
            g.padT = g.th - 1;
            g.outW = g.srcW + g.tw - 1;
            g.outH = g.srcH + g.th - 1;
            break;
        case Shape::kSame:
            g.padL = (g.tw - 1) / 2;
            g.padT = (g.th - 1) / 2;
            g.outW = g.srcW;
            g.outH = g.srcH;
            break;
        case Shape::kValid:
            g.outW = g.srcW - g.tw + 1;
            g.outH = g.srcH - g.th + 1;
            break;
    }
    g.eW = g.outW + g.tw - 1;
    g.eH = g.outH + g.th - 1;
    return g;
}

// One channel of an interleaved image of C samples per pixel.
template <class T>
struct Channel {
    const T* data;  // first sample of the channel in row 0
    int step;       // bytes per row
    int samples;    // samples per pixel
};

// The block of E of columns [ex0, ex0 + cols) and rows [ey0, ey0 + rows) into out
// (row stride `stride` elements): source value - shift inside the source, -shift in
// the border.
template <class T>
void LoadBlock(const Channel<T>& ch, const Geometry& g, int ex0, int ey0, int cols, int rows, double shift,
               double* out, int stride) {
    const int in0 = std::clamp(g.padL - ex0, 0, cols);
    const int in1 = std::clamp(g.padL + g.srcW - ex0, 0, cols);
    for (int r = 0; r < rows; ++r) {
        double* o = out + static_cast<std::ptrdiff_t>(r) * stride;
        const int sy = ey0 + r - g.padT;
        if (sy < 0 || sy >= g.srcH) {
            std::fill(o, o + cols, -shift);
            continue;
        }
        const T* s = Row(ch.data, ch.step, sy) + static_cast<std::ptrdiff_t>(ex0 - g.padL) * ch.samples;
        std::fill(o, o + in0, -shift);
        for (int c = in0; c < in1; ++c) o[c] = static_cast<double>(s[static_cast<std::ptrdiff_t>(c) * ch.samples]) - shift;
        std::fill(o + in1, o + cols, -shift);
    }
}

// The template of one channel as it enters the cross term, with its energy.
struct TemplatePlane {
    std::vector<double> t;  // tw x th, row by row
    double energy = 0;      // sum t^2
    bool flat = false;      // no variance (_NormLevel) or no energy (_Norm, distance)
};

template <class T>
TemplatePlane MakeTemplate(const Channel<T>& ch, int tw, int th, Kind kind) {
    TemplatePlane tp;
    tp.t.resize(static_cast<std::size_t>(tw) * th);
    for (int j = 0; j < th; ++j) {
        const T* s = Row(ch.data, ch.step, j);
        for (int i = 0; i < tw; ++i)
            tp.t[static_cast<std::size_t>(j) * tw + i] = static_cast<double>(s[static_cast<std::ptrdiff_t>(i) * ch.samples]);
    }
    if (kind == Kind::kNormLevel) {
        double sum = 0;
        bool allEqual = true;
        for (double v : tp.t) {
            sum += v;
            allEqual = allEqual && v == tp.t[0];
        }
        const double mean = sum / static_cast<double>(tp.t.size());
        for (double& v : tp.t) v -= mean;
        tp.flat = allEqual;
    }
    for (double v : tp.t) tp.energy += v * v;
    if (kind != Kind::kNormLevel) tp.flat = tp.energy == 0;
    return tp;
}

// ---- Window sums --------------------------------------------------------------------

// For the w x h placements of a block of E (w + tw - 1 columns, h + th - 1 rows at
// stride): the window variance times n (_NormLevel) or the window energy, -1 for a
// flat window; row by row into energy (stride w). Acc is std::int64_t for integer
// sources (exact; Wide takes the variance products in 128 bits when 64 could
// overflow) and double for float sources.
template <class Acc, bool Wide>
void WindowEnergies(Kind kind, const double* e, int stride, int w, int h, int tw, int th, std::vector<Acc>& s1,
                    std::vector<Acc>& s2, double* energy) {
    constexpr bool kExact = std::is_integral_v<Acc>;
    using Big = std::conditional_t<Wide, __int128, std::int64_t>;
    const int rows = h + th - 1;
    const int cols = w + tw - 1;
    const int is = cols + 1;  // integral row stride
    const std::int64_t nInt = static_cast<std::int64_t>(tw) * th;
    const double n = static_cast<double>(nInt);
    std::fill(s1.begin(), s1.begin() + is, Acc(0));
    std::fill(s2.begin(), s2.begin() + is, Acc(0));
    for (int r = 0; r < rows; ++r) {
        const double* er = e + static_cast<std::ptrdiff_t>(r) * stride;
        const Acc* p1 = &s1[static_cast<std::size_t>(r) * is];
        const Acc* p2 = &s2[static_cast<std::size_t>(r) * is];
        Acc* q1 = &s1[static_cast<std::size_t>(r + 1) * is];
        Acc* q2 = &s2[static_cast<std::size_t>(r + 1) * is];
        Acc run1 = 0, run2 = 0;
        q1[0] = 0;
        q2[0] = 0;
        for (int c = 0; c < cols; ++c) {
            const Acc v = static_cast<Acc>(er[c]);
            run1 += v;
            run2 += v * v;
            q1[c + 1] = p1[c + 1] + run1;
            q2[c + 1] = p2[c + 1] + run2;
        }
    }
    // Float sources: a window whose variance (energy) lies within the rounding bound
    // of the block's sums of squares counts as flat.
    const double tol =
        kExact ? 0.0 : 8.0 * (rows + cols) * DBL_EPSILON * static_cast<double>(s2[static_cast<std::size_t>(rows) * is + cols]);
    for (int y = 0; y < h; ++y) {
        const Acc* a1 = &s1[static_cast<std::size_t>(y) * is];
        const Acc* b1 = &s1[static_cast<std::size_t>(y + th) * is];
        const Acc* a2 = &s2[static_cast<std::size_t>(y) * is];
        const Acc* b2 = &s2[static_cast<std::size_t>(y + th) * is];
        double* out = energy + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const Acc sum = b1[x + tw] - a1[x + tw] - b1[x] + a1[x];
            const Acc sq = b2[x + tw] - a2[x + tw] - b2[x] + a2[x];
            double en;
            if constexpr (kExact) {
                if (kind == Kind::kNormLevel) {
                    const Big v = static_cast<Big>(nInt) * sq - static_cast<Big>(sum) * sum;
                    en = v > 0 ? static_cast<double>(v) / n : -1.0;
                } else {
                    en = sq > 0 ? static_cast<double>(sq) : -1.0;
                }
            } else {
                en = kind == Kind::kNormLevel ? sq - sum * sum / n : sq;
                if (!(en > tol)) en = -1.0;
            }
            out[x] = en;
        }
    }
}

// ---- Cross term -------------------------------------------------------------------

// num(x, y) = sum t(i, j) e(x + i, y + j) for the w x h placements of a block of E
// (stride); num row stride w.
void DirectBlock(const double* e, int stride, int w, int h, const TemplatePlane& tp, int tw, int th, double* num) {
    for (int y = 0; y < h; ++y) {
        double* __restrict r = num + static_cast<std::ptrdiff_t>(y) * w;
        std::fill(r, r + w, 0.0);
        for (int j = 0; j < th; ++j) {
            const double* er = e + static_cast<std::ptrdiff_t>(y + j) * stride;
            for (int i = 0; i < tw; ++i) {
                const double t = tp.t[static_cast<std::size_t>(j) * tw + i];
                if (t == 0) continue;
                const double* __restrict s = er + i;
                for (int x = 0; x < w; ++x) r[x] += t * s[x];
            }
        }
    }
}

// Overlap-save correlation on n x m tiles: the circular correlation of a tile with
// the template is exact for the first n - tw + 1 columns and m - th + 1 rows, which
// read only the tile.
//
// FftPlans holds what the tiles of one call share: the two plans and the template's
// spectrum. Each worker brings its own FftTile (arrays of the plans' alignment, which
// FFTW's new-array execution requires) and runs the shared plans on it; every tile goes
// through the same plans whichever thread runs it, so the scores do not depend on the
// thread count.
class FftPlans {
public:
    FftPlans(int n, int m) : n_(n), m_(m), nc_(n / 2 + 1) {
        const std::size_t specLen = static_cast<std::size_t>(m) * nc_;
        in_ = fftw_alloc_real(static_cast<std::size_t>(n) * m);
        spec_ = fftw_alloc_complex(specLen);
        tspec_ = fftw_alloc_complex(specLen);
        if (in_ == nullptr || spec_ == nullptr || tspec_ == nullptr) return;
        std::fill(in_, in_ + static_cast<std::ptrdiff_t>(n) * m, 0.0);
        FftwPlannerReady();
        const OneThreadPlans oneThread;
        fwd_ = fftw_plan_dft_r2c_2d(m, n, in_, spec_, FFTW_ESTIMATE);
        inv_ = fftw_plan_dft_c2r_2d(m, n, spec_, in_, FFTW_ESTIMATE);
    }
    ~FftPlans() {
        if (fwd_ != nullptr) fftw_destroy_plan(fwd_);
        if (inv_ != nullptr) fftw_destroy_plan(inv_);
        fftw_free(in_);
        fftw_free(spec_);
        fftw_free(tspec_);
    }
    FftPlans(const FftPlans&) = delete;
    FftPlans& operator=(const FftPlans&) = delete;

    bool Ok() const { return fwd_ != nullptr && inv_ != nullptr; }
    int N() const { return n_; }
    int M() const { return m_; }
    std::size_t SpectrumLength() const { return static_cast<std::size_t>(m_) * nc_; }

    // The conjugate spectrum of the template at the tile's origin, scaled by the
    // inverse transform's 1 / (n m).
    void SetTemplate(const TemplatePlane& tp, int tw, int th) {
        std::fill(in_, in_ + static_cast<std::ptrdiff_t>(n_) * m_, 0.0);
        for (int j = 0; j < th; ++j)
            for (int i = 0; i < tw; ++i)
                in_[static_cast<std::ptrdiff_t>(j) * n_ + i] = tp.t[static_cast<std::size_t>(j) * tw + i];
        fftw_execute_dft_r2c(fwd_, in_, tspec_);
        const double scale = 1.0 / (static_cast<double>(n_) * m_);
        const std::size_t len = SpectrumLength();
        for (std::size_t k = 0; k < len; ++k) {
            tspec_[k][0] *= scale;
            tspec_[k][1] *= -scale;
        }
    }

    // tile := circular correlation of tile with the template; spec is the worker's
    // spectrum array.
    void Correlate(double* tile, fftw_complex* spec) const {
        fftw_execute_dft_r2c(fwd_, tile, spec);
        const std::size_t len = SpectrumLength();
        for (std::size_t k = 0; k < len; ++k) {
            const double a = spec[k][0], b = spec[k][1];
            const double c = tspec_[k][0], d = tspec_[k][1];
            spec[k][0] = a * c - b * d;
            spec[k][1] = a * d + b * c;
        }
        fftw_execute_dft_c2r(inv_, spec, tile);
    }

private:
    int n_, m_, nc_;
    double* in_ = nullptr;
    fftw_complex* spec_ = nullptr;
    fftw_complex* tspec_ = nullptr;
    fftw_plan fwd_ = nullptr;
    fftw_plan inv_ = nullptr;
};

// One worker's tile (n columns, m rows, stride n) and spectrum.
class FftTile {
public:
    explicit FftTile(const FftPlans& plans) : plans_(plans), n_(plans.N()), m_(plans.M()) {
        in_ = fftw_alloc_real(static_cast<std::size_t>(n_) * m_);
        spec_ = fftw_alloc_complex(plans.SpectrumLength());
        if (in_ != nullptr) std::fill(in_, in_ + static_cast<std::ptrdiff_t>(n_) * m_, 0.0);
    }
    ~FftTile() {
        fftw_free(in_);
        fftw_free(spec_);
    }
    FftTile(const FftTile&) = delete;
    FftTile& operator=(const FftTile&) = delete;

    bool Ok() const { return in_ != nullptr && spec_ != nullptr; }
    // Filled by the caller, then replaced by the correlation.
    double* Tile() { return in_; }
    int Stride() const { return n_; }

    // Zeroes the tile outside its first `cols` columns and `rows` rows. A partial
    // tile must be cleared so: what an earlier tile left there (the correlation it
    // was replaced by, growing from tile to tile) reaches only placements beyond the
    // valid part in exact arithmetic, but its size enters the rounding of every
    // frequency and swamps the scores.
    void ZeroOutside(int cols, int rows) {
        if (cols < n_)
            for (int r = 0; r < rows; ++r) {
                double* o = in_ + static_cast<std::ptrdiff_t>(r) * n_;
                std::fill(o + cols, o + n_, 0.0);
            }
        std::fill(in_ + static_cast<std::ptrdiff_t>(rows) * n_, in_ + static_cast<std::ptrdiff_t>(m_) * n_, 0.0);
    }

    void Correlate() { plans_.Correlate(in_, spec_); }

private:
    const FftPlans& plans_;
    int n_, m_;
    double* in_ = nullptr;
    fftw_complex* spec_ = nullptr;
};

// ---- Choice of the cross-term method ----------------------------------------------

struct Method {
    bool fft = false;
    int n = 0, m = 0;            // FFT tile size (columns, rows)
    int blockW = 0, blockH = 0;  // placements per block
};

bool IsGoodSize(int k) {
    for (int p : {2, 3, 5})
        while (k % p == 0) k /= p;
    return k == 1;
}

// Sizes 2^a 3^b 5^c from lo to hi, for which FFTW has fast codelets.
std::vector<int> GoodSizes(int lo, int hi) {
    std::vector<int> v;
    for (int k = std::max(lo, 1); k <= hi; ++k)
        if (IsGoodSize(k)) v.push_back(k);
    return v;
}

int NextGoodSize(int k) {
    int s = std::max(k, 1);
    while (!IsGoodSize(s)) ++s;
    return s;
}

// Relative costs, measured on one core: a multiply-add of the direct sum, and per
// sample of a forward plus inverse real 2-D transform of n m samples
// (kFftLog log2(n m) + kFftLin). Tiles stay small enough for the caches (at most
// kTileSide, or twice the template).
constexpr double kDirect = 1.0;
constexpr double kFftLog = 2.0;
constexpr double kFftLin = 8.0;
constexpr int kTileSide = 192;
constexpr int kDirectBlockW = 256;
constexpr int kDirectBlockH = 32;

Method ChooseMethod(const Geometry& g) {
    Method best;
    best.blockW = std::min(kDirectBlockW, g.outW);
    best.blockH = std::min(kDirectBlockH, g.outH);
    double bestCost = kDirect * g.outW * static_cast<double>(g.outH) * g.tw * g.th;
    const auto limit = [](int t, int e) { return std::min(std::max(kTileSide, NextGoodSize(2 * t)), NextGoodSize(e)); };
    const std::vector<int> ns = GoodSizes(g.tw + 1, limit(g.tw, g.eW));
    const std::vector<int> ms = GoodSizes(g.th + 1, limit(g.th, g.eH));
    for (int n : ns) {
        const double tilesX = std::ceil(g.outW / static_cast<double>(n - g.tw + 1));
        for (int m : ms) {
            const double tilesY = std::ceil(g.outH / static_cast<double>(m - g.th + 1));
            const double nm = static_cast<double>(n) * m;
            const double cost = tilesX * tilesY * nm * (kFftLog * std::log2(nm) + kFftLin);
            if (cost < bestCost) {
                bestCost = cost;
                best.fft = true;
                best.n = n;
                best.m = m;
                best.blockW = std::min(n - g.tw + 1, g.outW);
                best.blockH = std::min(m - g.th + 1, g.outH);
            }
        }
    }
    return best;
}

// ---- Scores -------------------------------------------------------------------------

// Writes the w x h scores of a block at (bx, by) into channel `channel` of dst from
// the window energies (stride w; -1 flat) and the cross terms (stride numStride).
void WriteScores(Kind kind, const TemplatePlane& tp, const double* energy, const double* num, int numStride, int w,
                 int h, Ipp32f* dst, int dstStep, int samples, int channel, int bx, int by) {
    const double te = tp.energy;
    const float inf = std::numeric_limits<float>::infinity();
    for (int y = 0; y < h; ++y) {
        const double* en = energy + static_cast<std::ptrdiff_t>(y) * w;
        const double* nr = num + static_cast<std::ptrdiff_t>(y) * numStride;
        Ipp32f* d = Row(dst, dstStep, by + y) + static_cast<std::ptrdiff_t>(bx) * samples + channel;
        for (int x = 0; x < w; ++x) {
            const bool flat = tp.flat || en[x] < 0;
            float score;
            if (kind == Kind::kSqrDistance) {
                if (flat)
                    score = tp.flat && en[x] < 0 ? 0.0f : inf;
                else
                    score = static_cast<float>(std::max(0.0, en[x] + te - 2.0 * nr[x]) / std::sqrt(te * en[x]));
            } else {
                score = flat ? 0.0f : static_cast<float>(std::clamp(nr[x] / std::sqrt(te * en[x]), -1.0, 1.0));
            }
            d[static_cast<std::ptrdiff_t>(x) * samples] = score;
        }
    }
}

// ---- One call ---------------------------------------------------------------------

template <class T>
double SourceMean(const Channel<T>& ch, int w, int h) {
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        const T* s = Row(ch.data, ch.step, y);
        double rowSum = 0;
        for (int x = 0; x < w; ++x) rowSum += static_cast<double>(s[static_cast<std::ptrdiff_t>(x) * ch.samples]);
        sum += rowSum;
    }
    const double mean = sum / (static_cast<double>(w) * h);
    return std::is_integral_v<T> ? std::round(mean) : mean;
}

// Largest |E| of an integer source (value minus a shift within the type's range).
template <class T>
double MaxMagnitude() {
    if constexpr (std::is_integral_v<T>)
        return static_cast<double>(std::numeric_limits<T>::max()) - static_cast<double>(std::numeric_limits<T>::min());
    else
        return 0;
}

// The scratch of one worker: its tile (FFT method) or block and cross terms (direct
// method), the window energies and the integral rows.
template <class Acc>
struct MatchScratch {
    std::unique_ptr<FftTile> fft;
    std::vector<double> block, num, energy;
    std::vector<Acc> s1, s2;
};

// Scratch handed out to the blocks that run at one time and taken back after each, so
// that a call makes no more of them than it has threads at work.
template <class Acc>
class ScratchPool {
public:
    ScratchPool(const Method& method, const FftPlans* plans, int rows, int cols)
        : method_(method), plans_(plans), rows_(rows), cols_(cols) {}

    // A scratch set, or null when memory runs out.
    MatchScratch<Acc>* Take() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                MatchScratch<Acc>* s = free_.back();
                free_.pop_back();
                return s;
            }
        }
        try {
            auto s = std::make_unique<MatchScratch<Acc>>();
            if (plans_ != nullptr) {
                s->fft = std::make_unique<FftTile>(*plans_);
                if (!s->fft->Ok()) return nullptr;
            } else {
                s->block.resize(static_cast<std::size_t>(rows_) * cols_);
                s->num.resize(static_cast<std::size_t>(method_.blockW) * method_.blockH);
            }
            s->energy.resize(static_cast<std::size_t>(method_.blockW) * method_.blockH);
            s->s1.resize(static_cast<std::size_t>(rows_ + 1) * (cols_ + 1));
            s->s2.resize(s->s1.size());
            std::lock_guard<std::mutex> lock(mutex_);
            all_.push_back(std::move(s));
            return all_.back().get();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    void Give(MatchScratch<Acc>* s) {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(s);
    }

private:
    const Method& method_;
    const FftPlans* plans_;
    int rows_, cols_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<MatchScratch<Acc>>> all_;
    std::vector<MatchScratch<Acc>*> free_;
};

// The output blocks of one channel are independent: each loads its own part of E and
// writes only its own scores, so they run on the layer's threads (RunBands), one block
// per index, in any order, with the same result for every thread count.
template <class T>
IppStatus MatchChannels(Kind kind, const Geometry& g, const T* src, int srcStep, const T* tpl, int tplStep,
                        Ipp32f* dst, int dstStep, int samples, int channels) {
    using Acc = std::conditional_t<std::is_integral_v<T>, std::int64_t, double>;
    const Method method = ChooseMethod(g);
    const int cols = method.blockW + g.tw - 1;
    const int rows = method.blockH + g.th - 1;
    std::unique_ptr<FftPlans> plans;
    if (method.fft) {
        plans = std::make_unique<FftPlans>(method.n, method.m);
        if (!plans->Ok()) return ippStsNoMemErr;
    }
    ScratchPool<Acc> scratch(method, plans.get(), rows, cols);
    // 64-bit products of integer window sums overflow only for very large templates.
    const double n = static_cast<double>(g.tw) * g.th;
    const bool wide = std::is_integral_v<T> && n * n * MaxMagnitude<T>() * MaxMagnitude<T>() >= 4.0e18;
    const int blocksX = (g.outW + method.blockW - 1) / method.blockW;
    const int blocksY = (g.outH + method.blockH - 1) / method.blockH;
    std::atomic<bool> outOfMemory(false);
    for (int c = 0; c < channels; ++c) {
        const Channel<T> sc{src + c, srcStep, samples};
        const Channel<T> tc{tpl + c, tplStep, samples};
        const TemplatePlane tp = MakeTemplate(tc, g.tw, g.th, kind);
        const double shift = kind == Kind::kNormLevel ? SourceMean(sc, g.srcW, g.srcH) : 0.0;
        if (plans) plans->SetTemplate(tp, g.tw, g.th);
        RunBands(blocksX * blocksY, [&](int index) {
            MatchScratch<Acc>* s = scratch.Take();
            if (s == nullptr) {
                outOfMemory.store(true, std::memory_order_relaxed);
                return;
            }
            const int by = index / blocksX * method.blockH;
            const int bx = index % blocksX * method.blockW;
            const int h = std::min(method.blockH, g.outH - by);
            const int w = std::min(method.blockW, g.outW - bx);
            FftTile* fft = s->fft.get();
            double* e = fft ? fft->Tile() : s->block.data();
            const int stride = fft ? fft->Stride() : cols;
            LoadBlock(sc, g, bx, by, w + g.tw - 1, h + g.th - 1, shift, e, stride);
            if (fft) fft->ZeroOutside(w + g.tw - 1, h + g.th - 1);
            if (wide)
                WindowEnergies<Acc, true>(kind, e, stride, w, h, g.tw, g.th, s->s1, s->s2, s->energy.data());
            else
                WindowEnergies<Acc, false>(kind, e, stride, w, h, g.tw, g.th, s->s1, s->s2, s->energy.data());
            if (fft) {
                fft->Correlate();
                WriteScores(kind, tp, s->energy.data(), fft->Tile(), fft->Stride(), w, h, dst, dstStep, samples, c,
                            bx, by);
            } else {
                DirectBlock(e, stride, w, h, tp, g.tw, g.th, s->num.data());
                WriteScores(kind, tp, s->energy.data(), s->num.data(), w, w, h, dst, dstStep, samples, c, bx, by);
            }
            scratch.Give(s);
        });
        if (outOfMemory.load()) return ippStsNoMemErr;
    }
    return ippStsNoErr;
}

template <class T, int C, int Ch>
IppStatus Match(Kind kind, Shape shape, const T* src, int srcStep, IppiSize srcSize, const T* tpl, int tplStep,
                IppiSize tplSize, Ipp32f* dst, int dstStep) {
    if (src == nullptr || tpl == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (srcSize.width <= 0 || srcSize.height <= 0 || tplSize.width <= 0 || tplSize.height <= 0 ||
        tplSize.width > srcSize.width || tplSize.height > srcSize.height)
        return ippStsSizeErr;
    const Geometry g = MakeGeometry(shape, srcSize, tplSize);
    const auto rowBytes = [](int w, std::size_t elem) {
        return static_cast<std::int64_t>(w) * C * static_cast<std::int64_t>(elem);
    };
    if (srcStep < rowBytes(srcSize.width, sizeof(T)) || tplStep < rowBytes(tplSize.width, sizeof(T)) ||
        dstStep < rowBytes(g.outW, sizeof(Ipp32f)))
        return ippStsStepErr;
    try {
        return MatchChannels<T>(kind, g, src, srcStep, tpl, tplStep, dst, dstStep, C, Ch);
    } catch (const std::bad_alloc&) {
        return ippStsNoMemErr;
    }
}

}  // namespace
}  // namespace krt::ipp

// ---- The named functions: (name, kind, shape) x (type) x (variant) ----------------

#define KRT_MATCH_FN(NAME, KIND, SHAPE, S, T, V, C, CH)                                                  \
    extern "C" IppStatus ippi##NAME##_##S##_##V(const T* pSrc, int srcStep, IppiSize srcRoiSize,        \
                                                const T* pTpl, int tplStep, IppiSize tplRoiSize,        \
                                                Ipp32f* pDst, int dstStep) {                            \
        return krt::ipp::Match<T, C, CH>(krt::ipp::Kind::KIND, krt::ipp::Shape::SHAPE, pSrc, srcStep,   \
                                         srcRoiSize, pTpl, tplStep, tplRoiSize, pDst, dstStep);         \
    }
#define KRT_MATCH_VARIANTS(NAME, KIND, SHAPE, S, T)                                \
    KRT_MATCH_FN(NAME, KIND, SHAPE, S, T, C1R, 1, 1)                               \
    KRT_MATCH_FN(NAME, KIND, SHAPE, S, T, C3R, 3, 3)                               \
    KRT_MATCH_FN(NAME, KIND, SHAPE, S, T, C4R, 4, 4)                               \
    KRT_MATCH_FN(NAME, KIND, SHAPE, S, T, AC4R, 4, 3)
#define KRT_MATCH_TYPES(NAME, KIND, SHAPE)                                         \
    KRT_MATCH_VARIANTS(NAME, KIND, SHAPE, 32f, Ipp32f)                             \
    KRT_MATCH_VARIANTS(NAME, KIND, SHAPE, 8u32f, Ipp8u)                            \
    KRT_MATCH_VARIANTS(NAME, KIND, SHAPE, 8s32f, Ipp8s)                            \
    KRT_MATCH_VARIANTS(NAME, KIND, SHAPE, 16u32f, Ipp16u)

KRT_MATCH_TYPES(CrossCorrFull_NormLevel, kNormLevel, kFull)
KRT_MATCH_TYPES(CrossCorrSame_NormLevel, kNormLevel, kSame)
KRT_MATCH_TYPES(CrossCorrValid_NormLevel, kNormLevel, kValid)
KRT_MATCH_TYPES(CrossCorrFull_Norm, kNorm, kFull)
KRT_MATCH_TYPES(CrossCorrSame_Norm, kNorm, kSame)
KRT_MATCH_TYPES(CrossCorrValid_Norm, kNorm, kValid)
KRT_MATCH_TYPES(SqrDistanceFull_Norm, kSqrDistance, kFull)
KRT_MATCH_TYPES(SqrDistanceSame_Norm, kSqrDistance, kSame)
KRT_MATCH_TYPES(SqrDistanceValid_Norm, kSqrDistance, kValid)
