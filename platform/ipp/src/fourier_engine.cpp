// Specifications, the process-wide FFTW plan cache and the strided transforms of the
// Fourier and cosine families.
#include "fourier_engine.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fftw3.h>

#include "bands.h"
#include "fftw_planner.h"
#include "ipp_internal.h"
#include "ipps_fft.h"

namespace krt::ipp::fourier {
namespace {

enum Op { kC2CFwd, kC2CInv, kR2C, kC2R, kDCT2, kDCT3 };

// FFTW's description of a plan (its solvers and codelets, nested), with every run of
// spaces and line breaks made one space; the text FFTW made is freed.
std::string PlanText(char* text) {
    std::string r;
    if (text == nullptr) return r;
    bool space = false;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ' ' || *c == '\n' || *c == '\t') {
            if (!space) r += ' ';
            space = true;
        } else {
            r += *c;
            space = false;
        }
    }
    std::free(text);
    return r;
}

template <class R>
struct Fftw;

template <>
struct Fftw<double> {
    using Plan = fftw_plan;
    static Plan Make(Op op, int rank, const int* n, void* in, void* out) {
        auto* ci = static_cast<fftw_complex*>(in);
        auto* co = static_cast<fftw_complex*>(out);
        auto* ri = static_cast<double*>(in);
        auto* ro = static_cast<double*>(out);
        const fftw_r2r_kind k2[2] = {FFTW_REDFT10, FFTW_REDFT10};
        const fftw_r2r_kind k3[2] = {FFTW_REDFT01, FFTW_REDFT01};
        switch (op) {
            case kC2CFwd: return fftw_plan_dft(rank, n, ci, co, FFTW_FORWARD, FFTW_ESTIMATE);
            case kC2CInv: return fftw_plan_dft(rank, n, ci, co, FFTW_BACKWARD, FFTW_ESTIMATE);
            case kR2C: return fftw_plan_dft_r2c(rank, n, ri, co, FFTW_ESTIMATE);
            case kC2R: return fftw_plan_dft_c2r(rank, n, ci, ro, FFTW_ESTIMATE);
            case kDCT2: return fftw_plan_r2r(rank, n, ri, ro, k2, FFTW_ESTIMATE);
            case kDCT3: return fftw_plan_r2r(rank, n, ri, ro, k3, FFTW_ESTIMATE);
        }
        return nullptr;
    }
    static void Run(Plan p, Op op, void* in, void* out) {
        switch (op) {
            case kC2CFwd:
            case kC2CInv:
                fftw_execute_dft(p, static_cast<fftw_complex*>(in), static_cast<fftw_complex*>(out));
                break;
            case kR2C: fftw_execute_dft_r2c(p, static_cast<double*>(in), static_cast<fftw_complex*>(out)); break;
            case kC2R: fftw_execute_dft_c2r(p, static_cast<fftw_complex*>(in), static_cast<double*>(out)); break;
            default: fftw_execute_r2r(p, static_cast<double*>(in), static_cast<double*>(out));
        }
    }
    // One contiguous transform of n points of the kind of op's rows: real to complex,
    // complex to real or complex to complex.
    static Plan MakeRow(Op op, int n, void* in, void* out) {
        fftw_iodim d{n, 1, 1};
        switch (op) {
            case kR2C: return fftw_plan_guru_dft_r2c(1, &d, 0, nullptr, static_cast<double*>(in),
                                                     static_cast<fftw_complex*>(out), FFTW_ESTIMATE);
            case kC2R: return fftw_plan_guru_dft_c2r(1, &d, 0, nullptr, static_cast<fftw_complex*>(in),
                                                     static_cast<double*>(out), FFTW_ESTIMATE);
            default:
                return fftw_plan_guru_dft(1, &d, 0, nullptr, static_cast<fftw_complex*>(in),
                                          static_cast<fftw_complex*>(out),
                                          op == kC2CInv ? FFTW_BACKWARD : FFTW_FORWARD, FFTW_ESTIMATE);
        }
    }
    // A complex transform of n points at stride `stride`, in place.
    static Plan MakeColumn(int n, int stride, bool backward, void* data) {
        fftw_iodim d{n, stride, stride};
        auto* c = static_cast<fftw_complex*>(data);
        return fftw_plan_guru_dft(1, &d, 0, nullptr, c, c, backward ? FFTW_BACKWARD : FFTW_FORWARD, FFTW_ESTIMATE);
    }
    static void RunColumn(Plan p, void* data) {
        fftw_execute_dft(p, static_cast<fftw_complex*>(data), static_cast<fftw_complex*>(data));
    }
    static std::string Text(Plan p) { return PlanText(fftw_sprint_plan(p)); }
    static void Destroy(Plan p) { fftw_destroy_plan(p); }
};

template <>
struct Fftw<float> {
    using Plan = fftwf_plan;
    static Plan Make(Op op, int rank, const int* n, void* in, void* out) {
        auto* ci = static_cast<fftwf_complex*>(in);
        auto* co = static_cast<fftwf_complex*>(out);
        auto* ri = static_cast<float*>(in);
        auto* ro = static_cast<float*>(out);
        const fftwf_r2r_kind k2[2] = {FFTW_REDFT10, FFTW_REDFT10};
        const fftwf_r2r_kind k3[2] = {FFTW_REDFT01, FFTW_REDFT01};
        switch (op) {
            case kC2CFwd: return fftwf_plan_dft(rank, n, ci, co, FFTW_FORWARD, FFTW_ESTIMATE);
            case kC2CInv: return fftwf_plan_dft(rank, n, ci, co, FFTW_BACKWARD, FFTW_ESTIMATE);
            case kR2C: return fftwf_plan_dft_r2c(rank, n, ri, co, FFTW_ESTIMATE);
            case kC2R: return fftwf_plan_dft_c2r(rank, n, ci, ro, FFTW_ESTIMATE);
            case kDCT2: return fftwf_plan_r2r(rank, n, ri, ro, k2, FFTW_ESTIMATE);
            case kDCT3: return fftwf_plan_r2r(rank, n, ri, ro, k3, FFTW_ESTIMATE);
        }
        return nullptr;
    }
    static void Run(Plan p, Op op, void* in, void* out) {
        switch (op) {
            case kC2CFwd:
            case kC2CInv:
                fftwf_execute_dft(p, static_cast<fftwf_complex*>(in), static_cast<fftwf_complex*>(out));
                break;
            case kR2C: fftwf_execute_dft_r2c(p, static_cast<float*>(in), static_cast<fftwf_complex*>(out)); break;
            case kC2R: fftwf_execute_dft_c2r(p, static_cast<fftwf_complex*>(in), static_cast<float*>(out)); break;
            default: fftwf_execute_r2r(p, static_cast<float*>(in), static_cast<float*>(out));
        }
    }
    static Plan MakeRow(Op op, int n, void* in, void* out) {
        fftwf_iodim d{n, 1, 1};
        switch (op) {
            case kR2C: return fftwf_plan_guru_dft_r2c(1, &d, 0, nullptr, static_cast<float*>(in),
                                                      static_cast<fftwf_complex*>(out), FFTW_ESTIMATE);
            case kC2R: return fftwf_plan_guru_dft_c2r(1, &d, 0, nullptr, static_cast<fftwf_complex*>(in),
                                                      static_cast<float*>(out), FFTW_ESTIMATE);
            default:
                return fftwf_plan_guru_dft(1, &d, 0, nullptr, static_cast<fftwf_complex*>(in),
                                           static_cast<fftwf_complex*>(out),
                                           op == kC2CInv ? FFTW_BACKWARD : FFTW_FORWARD, FFTW_ESTIMATE);
        }
    }
    static Plan MakeColumn(int n, int stride, bool backward, void* data) {
        fftwf_iodim d{n, stride, stride};
        auto* c = static_cast<fftwf_complex*>(data);
        return fftwf_plan_guru_dft(1, &d, 0, nullptr, c, c, backward ? FFTW_BACKWARD : FFTW_FORWARD, FFTW_ESTIMATE);
    }
    static void RunColumn(Plan p, void* data) {
        fftwf_execute_dft(p, static_cast<fftwf_complex*>(data), static_cast<fftwf_complex*>(data));
    }
    static std::string Text(Plan p) { return PlanText(fftwf_sprint_plan(p)); }
    static void Destroy(Plan p) { fftwf_destroy_plan(p); }
};

// Bytes of the two scratch blocks of an operation on w x h pixels.
template <class R>
void BlockBytes(Op op, int w, int h, std::size_t& in, std::size_t& out) {
    const std::size_t n = static_cast<std::size_t>(w) * h;
    const std::size_t half = static_cast<std::size_t>(w / 2 + 1) * h;
    switch (op) {
        case kC2CFwd:
        case kC2CInv: in = out = 2 * n * sizeof(R); break;
        case kR2C:
            in = n * sizeof(R);
            out = 2 * half * sizeof(R);
            break;
        case kC2R:
            in = 2 * half * sizeof(R);
            out = n * sizeof(R);
            break;
        default: in = out = n * sizeof(R);
    }
}

// A block of memory kept by a thread from call to call; released when the thread ends.
struct ThreadBlock {
    void* block = nullptr;
    std::size_t bytes = 0;
    ~ThreadBlock() { AlignedFree(block); }
};

// A two-dimensional plan taken apart. FFTW's plan of a whole image of these kinds is,
// for all but small images, one plan looped over the rows (out of place) and one looped
// over the columns (in place in the spectrum; before the rows for complex to real).
// Plans made for one row and one column of the same layout, at pointers of that layout,
// that print as exactly the two loops' children (same solvers, radices and codelets)
// compute exactly what the whole plan computes, row by row and column by column: the
// loops can then be shared out over the layer's threads with the same result, whatever
// their number. When the texts differ (small images, other decompositions) there is no
// split and the whole plan runs on the calling thread.
//
// The column plan's operations do not depend on the stride either: a band of columns is
// gathered into a small block (kColumnsPerBand columns side by side, rows kGatheredStride
// values apart), where the column plan made for that stride, when it prints as the
// column loop's child too, runs in the cache, and the band is put back. (Down the
// spectrum itself, columns of a power-of-two width lie a power of two apart and every
// element of a column falls on the same cache set.)
constexpr int kColumnsPerBand = 16;
// Rows of a gathered band: as far apart as the band's width, one more for an odd
// spectrum width, so that the band's columns keep the alignment of the spectrum's.
int GatheredStride(int cw) { return kColumnsPerBand + (cw % 2); }

struct Split {
    void* rows = nullptr;
    void* columns = nullptr;
    void* gathered = nullptr;  // the column plan on a gathered band, or null
};
const Split kNoSplit;

// One plan (and its split) per operation, precision and size for the whole process;
// never destroyed. The tables live as long as the process (they are not torn down at
// exit), so the plans stay reachable and no exit-time destructor races a transform
// still running.
std::mutex gPlanMutex;
using PlanKey = std::tuple<int, int, int, int>;
using PlanTable = std::map<PlanKey, void*>;
using SplitTable = std::map<PlanKey, const Split*>;
PlanTable& Plans() {
    static PlanTable* plans = new PlanTable;
    return *plans;
}
SplitTable& Splits() {
    static SplitTable* splits = new SplitTable;
    return *splits;
}

// Values per row of the spectrum of an operation on w points per row.
int SpectrumWidth(Op op, int w) { return op == kR2C || op == kC2R ? w / 2 + 1 : w; }

// The split of the whole plan of op on w x h pixels (planned on the blocks in and out),
// or kNoSplit. Called with the planner's lock held.
template <class R>
const Split* MakeSplit(Op op, int w, int h, typename Fftw<R>::Plan whole, void* in, void* out) {
    using Plan = typename Fftw<R>::Plan;
    if (h < 2 || w < 2 || op == kDCT2 || op == kDCT3) return &kNoSplit;
    const bool real = op == kR2C || op == kC2R;
    const int cw = SpectrumWidth(op, w);
    R* const i = static_cast<R*>(in);
    R* const o = static_cast<R*>(out);
    // Row 1 and column 1 of the layout: their alignment is that of every row (column)
    // the whole plan's loops reach with their strides.
    Plan rows = nullptr;
    switch (op) {
        case kR2C: rows = Fftw<R>::MakeRow(op, w, i + w, o + 2 * cw); break;
        case kC2R: rows = Fftw<R>::MakeRow(op, w, i + 2 * cw, o + w); break;
        default: rows = Fftw<R>::MakeRow(op, w, i + 2 * w, o + 2 * w);
    }
    Plan columns = Fftw<R>::MakeColumn(h, cw, op == kC2CInv || op == kC2R, (op == kC2R ? i : o) + 2);
    // The whole plan as FFTW prints a rank-2 plan made of those two loops.
    std::string expected;
    if (rows != nullptr && columns != nullptr) {
        const char* family = real ? "rdft2" : "dft";
        expected.append("(").append(family).append("-rank>=2/1 (").append(family).append("-vrank>=1-x");
        expected.append(std::to_string(h)).append("/1 ").append(Fftw<R>::Text(rows));
        expected.append(") (dft-vrank>=1-x").append(std::to_string(cw)).append("/1 ");
        expected.append(Fftw<R>::Text(columns)).append("))");
    }
    if (expected.empty() || expected != Fftw<R>::Text(whole)) {
        if (rows != nullptr) Fftw<R>::Destroy(rows);
        if (columns != nullptr) Fftw<R>::Destroy(columns);
        return &kNoSplit;
    }
    const int gs = GatheredStride(cw);
    Plan gathered = nullptr;
    if (void* band = AlignedAlloc(2 * sizeof(R) * static_cast<std::size_t>(gs) * h)) {
        gathered = Fftw<R>::MakeColumn(h, gs, op == kC2CInv || op == kC2R, static_cast<R*>(band) + 2);
        AlignedFree(band);
    }
    if (gathered != nullptr && Fftw<R>::Text(gathered) != Fftw<R>::Text(columns)) {
        Fftw<R>::Destroy(gathered);
        gathered = nullptr;
    }
    Split* split = new (std::nothrow) Split;
    if (split == nullptr) {
        Fftw<R>::Destroy(rows);
        Fftw<R>::Destroy(columns);
        if (gathered != nullptr) Fftw<R>::Destroy(gathered);
        return &kNoSplit;
    }
    split->rows = static_cast<void*>(rows);
    split->columns = static_cast<void*>(columns);
    split->gathered = static_cast<void*>(gathered);
    return split;
}

template <class R>
typename Fftw<R>::Plan GetPlan(Op op, int w, int h) {
    using Plan = typename Fftw<R>::Plan;
    const PlanKey key = std::make_tuple(static_cast<int>(op), static_cast<int>(sizeof(R)), w, h);
    std::lock_guard<std::mutex> lock(gPlanMutex);
    PlanTable& plans = Plans();
    auto it = plans.find(key);
    if (it != plans.end()) return static_cast<Plan>(it->second);
    FftwPlannerReady();
    const OneThreadPlans oneThread;
    std::size_t inBytes = 0, outBytes = 0;
    BlockBytes<R>(op, w, h, inBytes, outBytes);
    // Planned on blocks aligned like the scratch blocks the transforms use.
    void* in = AlignedAlloc(inBytes);
    void* out = AlignedAlloc(outBytes);
    Plan p = nullptr;
    const Split* split = &kNoSplit;
    if (in != nullptr && out != nullptr) {
        const int dims2[2] = {h, w};
        const int dims1[1] = {w};
        p = h == 1 ? Fftw<R>::Make(op, 1, dims1, in, out) : Fftw<R>::Make(op, 2, dims2, in, out);
        if (p != nullptr) split = MakeSplit<R>(op, w, h, p, in, out);
    }
    AlignedFree(in);
    AlignedFree(out);
    if (p == nullptr) return nullptr;
    try {
        Splits().emplace(key, split);
        plans.emplace(key, static_cast<void*>(p));
    } catch (const std::bad_alloc&) {
        return nullptr;  // the plan stays unused; FFTW keeps its wisdom
    }
    return p;
}

// The plan of operation op for transform record s, kept in the record's slot of op
// after the first look-up. Two threads sharing one record may both look it up: they
// store the same plan.
template <class R>
typename Fftw<R>::Plan SpecPlan(const Spec& s, Op op) {
    using Plan = typename Fftw<R>::Plan;
    const int slot = static_cast<int>(op);
    void* kept = s.plans[slot].load(std::memory_order_acquire);
    if (kept != nullptr) return static_cast<Plan>(kept);
    Plan p = GetPlan<R>(op, s.width, s.height);
    if (p != nullptr) s.plans[slot].store(static_cast<void*>(p), std::memory_order_release);
    return p;
}

// The split of op's plan for s (after SpecPlan found the plan), kept like the plan.
template <class R>
const Split& SpecSplit(const Spec& s, Op op) {
    const int slot = static_cast<int>(op);
    const void* kept = s.splits[slot].load(std::memory_order_acquire);
    if (kept != nullptr) return *static_cast<const Split*>(kept);
    const Split* split = &kNoSplit;
    {
        std::lock_guard<std::mutex> lock(gPlanMutex);
        const auto it = Splits().find(std::make_tuple(static_cast<int>(op), static_cast<int>(sizeof(R)), s.width,
                                                      s.height));
        if (it != Splits().end()) split = it->second;
    }
    s.splits[slot].store(static_cast<const void*>(split), std::memory_order_release);
    return *split;
}

// Images from this many pixels run as their plan's split (when it has one), in bands
// shared out over the layer's threads, and copy their rows in and out in bands; smaller
// ones run as one piece on the calling thread.
constexpr long long kPooledPixels = 1 << 16;
constexpr int kRowsPerBand = 16;
constexpr int kCopyRows = 64;  // rows per band of the copies in and out of the scratch blocks

bool Pooled(int w, int h) { return static_cast<long long>(w) * h >= kPooledPixels; }

// body(first, count) for bands of `per` consecutive indices of 0 .. n - 1: over the
// layer's threads when `pooled`, else in order on the calling thread.
template <class F>
void ForBands(int n, int per, bool pooled, F body) {
    if (!pooled) {
        body(0, n);
        return;
    }
    const int bands = (n + per - 1) / per;
    RunBands(bands, [&](int b) { body(b * per, std::min(per, n - b * per)); });
}

// Rows ahead at which a band's gathering asks for the lines it will read or write.
constexpr int kGatherAhead = 8;

// This thread's block for a gathered band of `values` complex values, kept from call to
// call and grown as needed (null when no memory is left).
template <class R>
R* GatherBlock(std::size_t values) {
    thread_local ThreadBlock cache;
    const std::size_t need = 2 * sizeof(R) * values;
    if (cache.bytes < need) {
        AlignedFree(cache.block);
        cache.block = AlignedAlloc(need);
        cache.bytes = cache.block != nullptr ? need : 0;
    }
    return static_cast<R*>(cache.block);
}

// Runs op's transform of w x h pixels from block in to block out: the whole plan, or
// its split's row and column loops over the layer's threads.
template <class R>
void Execute(const Spec& s, Op op, typename Fftw<R>::Plan whole, void* in, void* out) {
    using Plan = typename Fftw<R>::Plan;
    const int w = s.width, h = s.height;
    if (!Pooled(w, h)) {
        Fftw<R>::Run(whole, op, in, out);
        return;
    }
    const Split& split = SpecSplit<R>(s, op);
    if (split.rows == nullptr) {
        Fftw<R>::Run(whole, op, in, out);
        return;
    }
    const Plan rows = static_cast<Plan>(split.rows);
    const Plan columns = static_cast<Plan>(split.columns);
    const int cw = SpectrumWidth(op, w);
    R* const i = static_cast<R*>(in);
    R* const o = static_cast<R*>(out);
    // Elements of R per row on either side of the row plan.
    const std::size_t inRow = op == kR2C ? w : 2 * static_cast<std::size_t>(cw);
    const std::size_t outRow = op == kC2R ? w : 2 * static_cast<std::size_t>(cw);
    auto rowPass = [&] {
        ForBands(h, kRowsPerBand, true, [&](int first, int count) {
            for (int y = first; y < first + count; ++y) Fftw<R>::Run(rows, op, i + inRow * y, o + outRow * y);
        });
    };
    const Plan gathered = static_cast<Plan>(split.gathered);
    const int gs = GatheredStride(cw);
    auto columnPass = [&](R* data) {
        ForBands(cw, kColumnsPerBand, true, [&](int first, int count) {
            R* block = gathered != nullptr ? GatherBlock<R>(static_cast<std::size_t>(gs) * h) : nullptr;
            if (block == nullptr) {  // down the spectrum itself
                for (int x = first; x < first + count; ++x)
                    Fftw<R>::RunColumn(columns, data + 2 * static_cast<std::size_t>(x));
                return;
            }
            const std::size_t bytes = 2 * sizeof(R) * static_cast<std::size_t>(count);
            const std::size_t step = 2 * static_cast<std::size_t>(cw);
            R* const band = data + 2 * static_cast<std::size_t>(first);
            for (int y = 0; y < h; ++y) {
                if (y + kGatherAhead < h) __builtin_prefetch(band + step * (y + kGatherAhead));
                std::memcpy(block + 2 * static_cast<std::size_t>(gs) * y, band + step * y, bytes);
            }
            for (int b = 0; b < count; ++b) Fftw<R>::RunColumn(gathered, block + 2 * static_cast<std::size_t>(b));
            for (int y = 0; y < h; ++y) {
                if (y + kGatherAhead < h) __builtin_prefetch(band + step * (y + kGatherAhead), 1);
                std::memcpy(band + step * y, block + 2 * static_cast<std::size_t>(gs) * y, bytes);
            }
        });
    };
    if (op == kC2R) {
        columnPass(i);
        rowPass();
    } else {
        rowPass();
        columnPass(o);
    }
}

// The caller's work buffer, or this thread's scratch block: kept from call to call and
// grown to the largest transform the thread has run, so repeated transforms work in
// memory that is already mapped (fresh pages of a large block cost more than the
// transform itself). Released when the thread ends.
class Scratch {
public:
    Scratch(Ipp8u* buffer, std::size_t inBytes, std::size_t outBytes) {
        if (buffer != nullptr) {
            in_ = AlignPtr(buffer);
        } else {
            thread_local ThreadBlock cache;
            const std::size_t need = AlignUp(inBytes) + AlignUp(outBytes);
            if (cache.bytes < need) {
                AlignedFree(cache.block);
                cache.block = AlignedAlloc(need);
                cache.bytes = cache.block != nullptr ? need : 0;
            }
            in_ = static_cast<unsigned char*>(cache.block);
        }
        if (in_ != nullptr) out_ = in_ + AlignUp(inBytes);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    bool ok() const { return in_ != nullptr; }
    template <class T>
    T* In() const { return reinterpret_cast<T*>(in_); }
    template <class T>
    T* Out() const { return reinterpret_cast<T*>(out_); }

private:
    unsigned char* in_ = nullptr;
    unsigned char* out_ = nullptr;
};

IppStatus CheckImage(const void* src, int srcStep, const void* dst, int dstStep, std::size_t rowBytes) {
    if (src == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (srcStep < 0 || dstStep < 0 || static_cast<std::size_t>(srcStep) < rowBytes ||
        static_cast<std::size_t>(dstStep) < rowBytes)
        return ippStsStepErr;
    return ippStsNoErr;
}

template <class R>
const R* CRow(const R* base, int step, int y) {
    return reinterpret_cast<const R*>(reinterpret_cast<const unsigned char*>(base) +
                                      static_cast<std::ptrdiff_t>(step) * y);
}
template <class R>
R* WRow(R* base, int step, int y) {
    return reinterpret_cast<R*>(reinterpret_cast<unsigned char*>(base) + static_cast<std::ptrdiff_t>(step) * y);
}

std::uint32_t DataOf(std::uint32_t tag) { return tag & 0xFu; }
std::uint32_t FamilyOf(std::uint32_t tag) { return tag & 0xF000u; }

}  // namespace

IppStatus OrderToSize(int order, int& size) {
    if (order < 0 || order > 27) return ippStsFftOrderErr;
    size = 1 << order;
    return ippStsNoErr;
}

IppStatus Create(void** out, std::uint32_t tag, int width, int height, int flag) {
    if (out == nullptr) return ippStsNullPtrErr;
    *out = nullptr;
    if (flag != IPP_FFT_DIV_INV_BY_N) return ippStsFftFlagErr;
    if (width < 1 || height < 1) return ippStsSizeErr;
    const std::uint32_t data = DataOf(tag);
    const std::size_t realSize = data == kR64f || data == kC64fc ? sizeof(double) : sizeof(float);
    const std::size_t n = static_cast<std::size_t>(width) * height;
    const std::size_t half = static_cast<std::size_t>(width / 2 + 1) * height;
    std::size_t bytes = 0;
    if (data == kR32s || data == k16s) {
        bytes = 0;  // made for completeness; no transform takes them
    } else if (FamilyOf(tag) == kDCTFwd || FamilyOf(tag) == kDCTInv) {
        // Two blocks of the image, or a row and its half spectrum (one-dimensional).
        bytes = AlignUp(n * realSize) + AlignUp(2 * half * realSize) + kAlignment;
    } else {
        // The Fourier transforms use memory of their own (see Scratch): no work buffer.
        bytes = 0;
    }
    if (bytes > static_cast<std::size_t>(INT_MAX)) return ippStsMemAllocErr;
    Spec* s = new (std::nothrow) Spec();
    if (s == nullptr) return ippStsMemAllocErr;
    s->tag = kMagic | tag;
    s->width = width;
    s->height = height;
    s->bufBytes = static_cast<int>(bytes);
    *out = s;
    return ippStsNoErr;
}

IppStatus Free(void* spec, std::uint32_t tag) {
    if (spec == nullptr) return ippStsNoErr;
    Spec* s = static_cast<Spec*>(spec);
    if (s->tag != (kMagic | tag)) return ippStsContextMatchErr;
    s->tag = 0;
    delete s;
    return ippStsNoErr;
}

const Spec* Checked(const void* spec, std::uint32_t tag, IppStatus* status) {
    if (spec == nullptr) {
        *status = ippStsNullPtrErr;
        return nullptr;
    }
    const Spec* s = static_cast<const Spec*>(spec);
    if (s->tag != (kMagic | tag)) {
        *status = ippStsContextMatchErr;
        return nullptr;
    }
    *status = ippStsNoErr;
    return s;
}

IppStatus BufSize(const void* spec, std::uint32_t tag, int* size) {
    if (size == nullptr) return ippStsNullPtrErr;
    IppStatus st;
    const Spec* s = Checked(spec, tag, &st);
    if (s == nullptr) return st;
    *size = s->bufBytes;
    return ippStsNoErr;
}

template <class R>
IppStatus Complex(const Spec& s, const void* src, int srcStep, void* dst, int dstStep, bool forward,
                  Ipp8u* buffer) {
    const int w = s.width, h = s.height;
    const std::size_t rowBytes = 2 * sizeof(R) * static_cast<std::size_t>(w);
    IppStatus st = CheckImage(src, srcStep, dst, dstStep, rowBytes);
    if (st != ippStsNoErr) return st;
    const Op op = forward ? kC2CFwd : kC2CInv;
    auto plan = SpecPlan<R>(s, op);
    if (plan == nullptr) return ippStsMemAllocErr;
    std::size_t inBytes = 0, outBytes = 0;
    BlockBytes<R>(op, w, h, inBytes, outBytes);
    Scratch scratch(s.bufBytes > 0 ? buffer : nullptr, inBytes, outBytes);  // a buffer only where one is asked for
    if (!scratch.ok()) return ippStsMemAllocErr;
    R* in = scratch.In<R>();
    R* out = scratch.Out<R>();
    const bool pooled = Pooled(w, h);
    ForBands(h, kCopyRows, pooled, [&](int first, int count) {
        for (int y = first; y < first + count; ++y)
            std::memcpy(in + 2 * static_cast<std::size_t>(w) * y, CRow(static_cast<const R*>(src), srcStep, y),
                        rowBytes);
    });
    // A single row aligned like the scratch blocks takes the plan's output itself (the
    // plan runs out of place from the copy of the source, which dst may have been).
    if (h == 1 && reinterpret_cast<std::uintptr_t>(dst) % kAlignment == 0) {
        R* d = static_cast<R*>(dst);
        Execute<R>(s, op, plan, in, d);
        if (!forward) {
            const R n = static_cast<R>(static_cast<double>(w) * h);
            for (int i = 0; i < 2 * w; ++i) d[i] = d[i] / n;
        }
        return ippStsNoErr;
    }
    Execute<R>(s, op, plan, in, out);
    const R n = static_cast<R>(static_cast<double>(w) * h);
    ForBands(h, kCopyRows, pooled, [&](int first, int count) {
        for (int y = first; y < first + count; ++y) {
            R* d = WRow(static_cast<R*>(dst), dstStep, y);
            const R* o = out + 2 * static_cast<std::size_t>(w) * y;
            if (forward) {
                std::memcpy(d, o, rowBytes);
            } else {
                for (int i = 0; i < 2 * w; ++i) d[i] = o[i] / n;
            }
        }
    });
    return ippStsNoErr;
}

template <class R>
IppStatus RealToPack(const Spec& s, const R* src, int srcStep, R* dst, int dstStep, Ipp8u* buffer) {
    const int w = s.width, h = s.height;
    const std::size_t rowBytes = sizeof(R) * static_cast<std::size_t>(w);
    IppStatus st = CheckImage(src, srcStep, dst, dstStep, rowBytes);
    if (st != ippStsNoErr) return st;
    auto plan = SpecPlan<R>(s, kR2C);
    if (plan == nullptr) return ippStsMemAllocErr;
    std::size_t inBytes = 0, outBytes = 0;
    BlockBytes<R>(kR2C, w, h, inBytes, outBytes);
    Scratch scratch(s.bufBytes > 0 ? buffer : nullptr, inBytes, outBytes);  // a buffer only where one is asked for
    if (!scratch.ok()) return ippStsMemAllocErr;
    R* in = scratch.In<R>();
    const R* spec = scratch.Out<R>();
    const bool pooled = Pooled(w, h);
    ForBands(h, kCopyRows, pooled, [&](int first, int count) {
        for (int y = first; y < first + count; ++y)
            std::memcpy(in + static_cast<std::size_t>(w) * y, CRow(src, srcStep, y), rowBytes);
    });
    Execute<R>(s, kR2C, plan, in, scratch.Out<R>());
    const std::size_t hw = static_cast<std::size_t>(w / 2 + 1);
    // A(fx, fy): real part at S(fx, fy)[0], imaginary part at [1].
    auto S = [&](int fx, int fy) { return spec + 2 * (hw * fy + fx); };
    const int middle = (w - 1) / 2;
    ForBands(h, kCopyRows, pooled, [&](int first, int count) {
        for (int y = first; y < first + count; ++y) {
            R* p = WRow(dst, dstStep, y);
            for (int fx = 1; fx <= middle; ++fx) {
                p[2 * fx - 1] = S(fx, y)[0];
                p[2 * fx] = S(fx, y)[1];
            }
        }
    });
    const int columns = w % 2 == 0 && w > 1 ? 2 : 1;
    for (int c = 0; c < columns; ++c) {
        const int fx = c == 0 ? 0 : w / 2;
        const int col = c == 0 ? 0 : w - 1;
        WRow(dst, dstStep, 0)[col] = S(fx, 0)[0];
        for (int k = 1; 2 * k < h; ++k) {
            WRow(dst, dstStep, 2 * k - 1)[col] = S(fx, k)[0];
            WRow(dst, dstStep, 2 * k)[col] = S(fx, k)[1];
        }
        if (h % 2 == 0 && h > 1) WRow(dst, dstStep, h - 1)[col] = S(fx, h / 2)[0];
    }
    return ippStsNoErr;
}

template <class R>
IppStatus PackToReal(const Spec& s, const R* src, int srcStep, R* dst, int dstStep, Ipp8u* buffer) {
    const int w = s.width, h = s.height;
    const std::size_t rowBytes = sizeof(R) * static_cast<std::size_t>(w);
    IppStatus st = CheckImage(src, srcStep, dst, dstStep, rowBytes);
    if (st != ippStsNoErr) return st;
    auto plan = SpecPlan<R>(s, kC2R);
    if (plan == nullptr) return ippStsMemAllocErr;
    std::size_t inBytes = 0, outBytes = 0;
    BlockBytes<R>(kC2R, w, h, inBytes, outBytes);
    Scratch scratch(s.bufBytes > 0 ? buffer : nullptr, inBytes, outBytes);  // a buffer only where one is asked for
    if (!scratch.ok()) return ippStsMemAllocErr;
    R* spec = scratch.In<R>();
    const R* out = scratch.Out<R>();
    const std::size_t hw = static_cast<std::size_t>(w / 2 + 1);
    auto S = [&](int fx, int fy) { return spec + 2 * (hw * fy + fx); };
    const int middle = (w - 1) / 2;
    const bool pooled = Pooled(w, h);
    ForBands(h, kCopyRows, pooled, [&](int first, int count) {
        for (int y = first; y < first + count; ++y) {
            const R* p = CRow(src, srcStep, y);
            for (int fx = 1; fx <= middle; ++fx) {
                S(fx, y)[0] = p[2 * fx - 1];
                S(fx, y)[1] = p[2 * fx];
            }
        }
    });
    const int columns = w % 2 == 0 && w > 1 ? 2 : 1;
    for (int c = 0; c < columns; ++c) {
        const int fx = c == 0 ? 0 : w / 2;
        const int col = c == 0 ? 0 : w - 1;
        S(fx, 0)[0] = CRow(src, srcStep, 0)[col];
        S(fx, 0)[1] = 0;
        for (int k = 1; 2 * k < h; ++k) {
            const R re = CRow(src, srcStep, 2 * k - 1)[col];
            const R im = CRow(src, srcStep, 2 * k)[col];
            S(fx, k)[0] = re;
            S(fx, k)[1] = im;
            S(fx, h - k)[0] = re;
            S(fx, h - k)[1] = -im;
        }
        if (h % 2 == 0 && h > 1) {
            S(fx, h / 2)[0] = CRow(src, srcStep, h - 1)[col];
            S(fx, h / 2)[1] = 0;
        }
    }
    Execute<R>(s, kC2R, plan, spec, scratch.Out<R>());
    const R n = static_cast<R>(static_cast<double>(w) * h);
    ForBands(h, kCopyRows, pooled, [&](int first, int count) {
        for (int y = first; y < first + count; ++y) {
            R* d = WRow(dst, dstStep, y);
            const R* o = out + static_cast<std::size_t>(w) * y;
            for (int x = 0; x < w; ++x) d[x] = o[x] / n;
        }
    });
    return ippStsNoErr;
}

namespace {

// Factors of the one-dimensional DCT of n points through a real DFT of n points, with
// t(k) = pi k / (2n) and c the orthonormal factor (c(0) = sqrt(1/n), c(k) = sqrt(2/n),
// c(n) taken as sqrt(2/n)):
//   forward, k < n:       c(k) cos t(k), then c(k) sin t(k);
//   inverse, k <= n / 2:  cos t(k) / (n c(k)), sin t(k) / (n c(n - k)),
//                         sin t(k) / (n c(k)), cos t(k) / (n c(n - k)).
// Made once per direction and length for the process, like the plans.
const double* DctFactors(bool forward, int n) {
    static auto* tables = new std::map<std::pair<bool, int>, std::vector<double>>;
    std::lock_guard<std::mutex> lock(gPlanMutex);
    auto it = tables->find({forward, n});
    if (it != tables->end()) return it->second.data();
    const double pi = 3.14159265358979323846;
    auto c = [n](int k) { return k == 0 ? std::sqrt(1.0 / n) : std::sqrt(2.0 / n); };
    std::vector<double> f;
    if (forward) {
        f.resize(2 * static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            const double t = pi * k / (2.0 * n);
            f[k] = c(k) * std::cos(t);
            f[n + k] = c(k) * std::sin(t);
        }
    } else {
        const int m = n / 2 + 1;
        f.resize(4 * static_cast<std::size_t>(m));
        for (int k = 0; k < m; ++k) {
            const double t = pi * k / (2.0 * n);
            f[k] = std::cos(t) / (n * c(k));
            f[m + k] = std::sin(t) / (n * c(n - k));
            f[2 * m + k] = std::sin(t) / (n * c(k));
            f[3 * m + k] = std::cos(t) / (n * c(n - k));
        }
    }
    return tables->emplace(std::make_pair(forward, n), std::move(f)).first->second.data();
}

// The orthonormal DCT of one row of n points by Makhoul's reordering: with v the even
// samples in order followed by the odd ones in reverse (v[i] = x[2i], v[n - 1 - i] =
// x[2i + 1]) and V its DFT,
//   y[k] = c(k) Re(exp(-i t(k)) V(k)),  V(n - k) = conj V(k);
// the inverse builds V(k) = exp(i t(k)) (Y(k) - i Y(n - k)) from Y = y / c (Y(n) = 0),
// transforms back and undoes the reordering. The factors are applied in double.
template <class R>
IppStatus CosineRow(const Spec& s, const R* src, R* dst, bool forward, Ipp8u* buffer) {
    const int n = s.width;
    const int half = n / 2;
    const Op op = forward ? kR2C : kC2R;
    auto plan = SpecPlan<R>(s, op);
    if (plan == nullptr) return ippStsMemAllocErr;
    const double* f = s.factors.load(std::memory_order_acquire);
    if (f == nullptr) {
        try {
            f = DctFactors(forward, n);
        } catch (const std::bad_alloc&) {
            return ippStsMemAllocErr;
        }
        s.factors.store(f, std::memory_order_release);
    }
    std::size_t inBytes = 0, outBytes = 0;
    BlockBytes<R>(op, n, 1, inBytes, outBytes);
    Scratch scratch(s.bufBytes > 0 ? buffer : nullptr, inBytes, outBytes);
    if (!scratch.ok()) return ippStsMemAllocErr;
    if (forward) {
        R* v = scratch.In<R>();
        for (int i = 0; 2 * i < n; ++i) v[i] = src[2 * i];
        for (int i = 0; 2 * i + 1 < n; ++i) v[n - 1 - i] = src[2 * i + 1];
        Fftw<R>::Run(plan, kR2C, v, scratch.Out<R>());
        const R* V = scratch.Out<R>();
        const double* a = f;
        const double* b = f + n;
        for (int k = 0; k <= half; ++k)
            dst[k] = static_cast<R>(static_cast<double>(V[2 * k]) * a[k] + static_cast<double>(V[2 * k + 1]) * b[k]);
        for (int k = half + 1; k < n; ++k)
            dst[k] = static_cast<R>(static_cast<double>(V[2 * (n - k)]) * a[k] -
                                    static_cast<double>(V[2 * (n - k) + 1]) * b[k]);
    } else {
        R* V = scratch.In<R>();
        const int m = half + 1;
        const double* p = f;
        const double* q = f + m;
        const double* r = f + 2 * m;
        const double* t = f + 3 * m;
        for (int k = 0; k <= half; ++k) {
            const double yk = src[k];
            const double ynk = k == 0 ? 0.0 : static_cast<double>(src[n - k]);
            V[2 * k] = static_cast<R>(yk * p[k] + ynk * q[k]);
            V[2 * k + 1] = static_cast<R>(yk * r[k] - ynk * t[k]);
        }
        R* v = scratch.Out<R>();
        Fftw<R>::Run(plan, kC2R, V, v);
        for (int i = 0; 2 * i < n; ++i) dst[2 * i] = v[i];
        for (int i = 0; 2 * i + 1 < n; ++i) dst[2 * i + 1] = v[n - 1 - i];
    }
    return ippStsNoErr;
}

}  // namespace

template <class R>
IppStatus Cosine(const Spec& s, const R* src, int srcStep, R* dst, int dstStep, bool forward, int samples,
                 int channels, Ipp8u* buffer) {
    const int w = s.width, h = s.height;
    IppStatus st = CheckImage(src, srcStep, dst, dstStep, sizeof(R) * static_cast<std::size_t>(w) * samples);
    if (st != ippStsNoErr) return st;
    if (h == 1 && samples == 1) return CosineRow<R>(s, src, dst, forward, buffer);
    const Op op = forward ? kDCT2 : kDCT3;
    auto plan = SpecPlan<R>(s, op);
    if (plan == nullptr) return ippStsMemAllocErr;
    std::size_t inBytes = 0, outBytes = 0;
    BlockBytes<R>(op, w, h, inBytes, outBytes);
    Scratch scratch(s.bufBytes > 0 ? buffer : nullptr, inBytes, outBytes);  // a buffer only where one is asked for
    if (!scratch.ok()) return ippStsMemAllocErr;
    R* in = scratch.In<R>();
    R* out = scratch.Out<R>();
    // FFTW's REDFT10 is 2 sum x[n] cos(...), REDFT01 is X[0] + 2 sum_{k>=1} X[k] cos(...);
    // the orthonormal factors per index k of a dimension of n points (1 along y for a
    // single row, which is not transformed there):
    //   forward: c(k) / 2 after the transform; inverse: sqrt(1/n) at k = 0 and
    //   sqrt(2/n) / 2 at k >= 1 before it.
    const double nx = w, ny = h;
    double x0, x1, y0, y1;
    if (forward) {
        x0 = std::sqrt(1.0 / nx) / 2;
        x1 = std::sqrt(2.0 / nx) / 2;
        y0 = h == 1 ? 1.0 : std::sqrt(1.0 / ny) / 2;
        y1 = h == 1 ? 1.0 : std::sqrt(2.0 / ny) / 2;
    } else {
        x0 = std::sqrt(1.0 / nx);
        x1 = std::sqrt(2.0 / nx) / 2;
        y0 = h == 1 ? 1.0 : std::sqrt(1.0 / ny);
        y1 = h == 1 ? 1.0 : std::sqrt(2.0 / ny) / 2;
    }
    // x[i * stride] = v[i] * f(i) for i < w, where f is first at i = 0 and rest after: the
    // factors applied in double, as one product per element.
    auto scaled = [w](const R* v, R* x, int stride, double first, double rest) {
        x[0] = static_cast<R>(static_cast<double>(v[0]) * first);
        if (stride == 1) {
            for (int i = 1; i < w; ++i) x[i] = static_cast<R>(static_cast<double>(v[i]) * rest);
        } else {
            for (int i = 1; i < w; ++i)
                x[static_cast<std::size_t>(i) * stride] = static_cast<R>(static_cast<double>(v[i]) * rest);
        }
    };
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < h; ++y) {
            const R* r = CRow(src, srcStep, y) + c;
            R* t = in + static_cast<std::size_t>(w) * y;
            if (forward) {
                if (samples == 1)
                    std::memcpy(t, r, sizeof(R) * static_cast<std::size_t>(w));
                else
                    for (int x = 0; x < w; ++x) t[x] = r[static_cast<std::size_t>(x) * samples];
            } else {
                // Gathered from the interleaved samples first, then scaled in place.
                const double fy = y == 0 ? y0 : y1;
                for (int x = 0; x < w; ++x) t[x] = r[static_cast<std::size_t>(x) * samples];
                scaled(t, t, 1, x0 * fy, x1 * fy);
            }
        }
        Fftw<R>::Run(plan, op, in, out);
        for (int y = 0; y < h; ++y) {
            R* d = WRow(dst, dstStep, y) + c;
            const R* o = out + static_cast<std::size_t>(w) * y;
            if (forward) {
                const double fy = y == 0 ? y0 : y1;
                scaled(o, d, samples, x0 * fy, x1 * fy);
            } else {
                for (int x = 0; x < w; ++x) d[static_cast<std::size_t>(x) * samples] = o[x];
            }
        }
    }
    return ippStsNoErr;
}

template IppStatus Complex<float>(const Spec&, const void*, int, void*, int, bool, Ipp8u*);
template IppStatus Complex<double>(const Spec&, const void*, int, void*, int, bool, Ipp8u*);
template IppStatus RealToPack<float>(const Spec&, const float*, int, float*, int, Ipp8u*);
template IppStatus RealToPack<double>(const Spec&, const double*, int, double*, int, Ipp8u*);
template IppStatus PackToReal<float>(const Spec&, const float*, int, float*, int, Ipp8u*);
template IppStatus PackToReal<double>(const Spec&, const double*, int, double*, int, Ipp8u*);
template IppStatus Cosine<float>(const Spec&, const float*, int, float*, int, bool, int, int, Ipp8u*);
template IppStatus Cosine<double>(const Spec&, const double*, int, double*, int, bool, int, int, Ipp8u*);

}  // namespace krt::ipp::fourier
