// SADMap: the sum-of-absolute-differences map of a template over an image, one IPP
// L1 difference norm per map cell, the cells shared out over the pool's TBB arena.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>

#include <tbb/blocked_range2d.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "ICC/ICC.h"
#include "ICC/IccInternal.h"
#include "MatLink.h"
#include "PoolArena.h"
#include "ipp.h"

namespace {

// The L1 difference norm of each element type.
template <class T> struct NormOf;
template <> struct NormOf<float> {
    static IppStatus L1(const float* a, int as, const float* b, int bs, IppiSize size, Ipp64f* v) {
        return ippiNormDiff_L1_32f_C1R(a, as, b, bs, size, v, ippAlgHintFast);
    }
};
template <> struct NormOf<unsigned char> {
    static IppStatus L1(const Ipp8u* a, int as, const Ipp8u* b, int bs, IppiSize size, Ipp64f* v) {
        return ippiNormDiff_L1_8u_C1R(a, as, b, bs, size, v);
    }
};
template <> struct NormOf<unsigned short> {
    static IppStatus L1(const Ipp16u* a, int as, const Ipp16u* b, int bs, IppiSize size, Ipp64f* v) {
        return ippiNormDiff_L1_16u_C1R(a, as, b, bs, size, v);
    }
};

// The first failure of a run; once one is kept, the other pieces stop early.
class RunFailure {
public:
    bool Failed() const { return failed_.load(std::memory_order_relaxed); }
    void Keep(std::exception_ptr e) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!first_) first_ = e;
        failed_.store(true, std::memory_order_relaxed);
    }
    void RaiseIfFailed() {
        if (first_) std::rethrow_exception(first_);
    }

private:
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::exception_ptr first_;
};

inline const unsigned char* RowOf(const ArrayN& a, int y) {
    return a.roiData + static_cast<std::ptrdiff_t>(y) * a.rowStep;
}

}  // namespace

// The parallel body: fills the map cells of one piece of the range. Copies share
// the caller's arrays, which outlive the run.
template <class T>
class L1 {
public:
    L1(const ArrayN& image, const ArrayN& templ, ArrayN& map, RunFailure& failure)
        : image_(image), templ_(templ), map_(map), failure_(failure) {}

    void operator()(const tbb::blocked_range2d<unsigned, unsigned>& range) const {
        if (failure_.Failed()) return;
        try {
            const T* t = reinterpret_cast<const T*>(templ_.roiData);
            const IppiSize size{templ_.roiWidth, templ_.roiHeight};
            for (unsigned y = range.rows().begin(); y != range.rows().end(); ++y) {
                const T* imageRow = reinterpret_cast<const T*>(RowOf(image_, static_cast<int>(y)));
                double* mapRow =
                    reinterpret_cast<double*>(map_.roiData + static_cast<std::ptrdiff_t>(y) * map_.rowStep);
                for (unsigned x = range.cols().begin(); x != range.cols().end(); ++x) {
                    Ipp64f value = 0;
                    Exception::VerifyIPP(NormOf<T>::L1(imageRow + x, image_.rowStep, t, templ_.rowStep, size, &value),
                                         __FILE__, __LINE__);
                    mapRow[x] = value;
                }
            }
        } catch (...) {
            failure_.Keep(std::current_exception());
        }
    }

private:
    const ArrayN& image_;
    const ArrayN& templ_;
    ArrayN& map_;
    RunFailure& failure_;
};

namespace {

template <class T>
void Run(const Array2dT<T>& image, const Array2dT<T>& templ, Array2dT<double>& map, int mode) {
    const int W = image.roiWidth, H = image.roiHeight;
    const int w = templ.roiWidth, h = templ.roiHeight;
    std::int64_t ew = 0, eh = 0;
    switch (mode) {
        case 0: ew = W; eh = H; break;
        case 1: ew = static_cast<std::int64_t>(W) - w + 1; eh = static_cast<std::int64_t>(H) - h + 1; break;
        case 2: ew = static_cast<std::int64_t>(W) + w - 1; eh = static_cast<std::int64_t>(H) + h - 1; break;
        default: icc::Check(false, "Illegal value");
    }
    const bool mapEmpty = static_cast<std::int64_t>(map.roiWidth) * map.roiHeight == 0;
    const bool expectedEmpty = ew * eh == 0;
    icc::Check((map.roiWidth == ew && map.roiHeight == eh) || (mapEmpty && expectedEmpty), "Sizes mismatch");
    icc::Check(mode == 1, "Illegal value");

    const unsigned rows = static_cast<unsigned>(map.roiHeight);
    const unsigned cols = static_cast<unsigned>(map.roiWidth);
    if (rows == 0 || cols == 0) return;
    if (w == 0 || h == 0) {
        // The sum over an empty template is 0; IPP would refuse the empty size.
        for (unsigned y = 0; y < rows; ++y) std::fill_n(map.GetRowData(static_cast<int>(y)), cols, 0.0);
        return;
    }
    RunFailure failure;
    const L1<T> body(image, templ, map, failure);
    // A piece spans at most 16 rows before it may be halved, and its columns are
    // halved at most once; the grain of a one-column map is 1.
    const tbb::blocked_range2d<unsigned, unsigned> range(0, rows, 16, 0, cols, std::max(1u, cols - 1));
    ExecuteInPool(GetThreadPoolSize(), [&] { tbb::parallel_for(range, body, tbb::auto_partitioner()); });
    failure.RaiseIfFailed();
}

}  // namespace

void SADMap(const Array2dT<float>& image, const Array2dT<float>& templ, Array2dT<double>& map, int mode) {
    Run(image, templ, map, mode);
}
void SADMap(const Array2dT<unsigned char>& image, const Array2dT<unsigned char>& templ, Array2dT<double>& map,
            int mode) {
    Run(image, templ, map, mode);
}
void SADMap(const Array2dT<unsigned short>& image, const Array2dT<unsigned short>& templ, Array2dT<double>& map,
            int mode) {
    Run(image, templ, map, mode);
}
