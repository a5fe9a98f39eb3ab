// Sliding neighbourhood sweeps, local histograms and local entropy (see INhoodOp.h).
#include "Filters/INhoodOp.h"

#include <algorithm>
#include <cmath>

#include "Exception.h"
#include "NIPPI/NIppiStats.h"

// ---- INhoodOp ------------------------------------------------------------------------

template <class T>
INhoodOp<T>::INhoodOp() : window(0, 0, 0, 0), kernelSize(0, 0), anchor(0, 0) {}

template <class T>
INhoodOp<T>::~INhoodOp() {}

// rowStep counts bytes, so the address is formed on a byte pointer. Negative px or py is valid and
// reaches into the border around the region. Apply must have set src and rowStep first.
template <class T>
const T* INhoodOp<T>::SourceAt(int px, int py) const {
    const unsigned char* base = reinterpret_cast<const unsigned char*>(src.GetRowData(0));
    return reinterpret_cast<const T*>(base + static_cast<std::ptrdiff_t>(py) * rowStep +
                                      static_cast<std::ptrdiff_t>(px) * static_cast<std::ptrdiff_t>(sizeof(T)));
}

template <class T>
void INhoodOp<T>::Apply(const ArrayN& source, const ArrayN& maskIn) {
    Array2dT<unsigned char> view;
    view.ArrayN::operator=(maskIn);
    // The default anchor is the middle cell, or the one after the middle for even sizes: width 3
    // gives 1, width 4 gives 2.
    Apply(source, maskIn, Point2d<int>(view.GetWidth() / 2, view.GetHeight() / 2));
}

template <class T>
void INhoodOp<T>::Apply(const ArrayN& source, const ArrayN& maskIn, const Point2d<int>& anchorIn) {
    // The caller may pass the object's own mask or src back in; the address tests avoid assigning
    // an array to itself.
    if (&maskIn != &mask) mask.ArrayN::operator=(maskIn);
    kernelSize = Size2d<int>(mask.GetWidth(), mask.GetHeight());
    anchor = anchorIn;
    if (&source != &src) src.ArrayN::operator=(source);
    Require(src.isFilterable(kernelSize, anchor), "Filter kernel exceeding image borders");
    window = Roi2d<int>(-anchor.x, -anchor.y, kernelSize.width, kernelSize.height);
    width = src.GetWidth();
    height = src.GetHeight();
    rowStep = src.GetRowStep();
    // The step lists need the mask, anchor and rowStep set above. Prepare comes last so that an
    // override can rely on all of them, and it runs even for an image without pixels.
    InitSteps();
    Prepare();
    if (width <= 0) return;  // no pixel to write
    for (y = 0; y < height; ++y) {
        x = 0;
        window.x = -anchor.x;
        // The sweep of the previous row has moved these pointers along, so they are set afresh
        // from the addresses for row 0.
        for (int i = 0; i < stepCount; ++i) {
            leading[i] = reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(leadingBase[i]) +
                                                    static_cast<std::ptrdiff_t>(y) * rowStep);
            trailing[i] = reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(trailingBase[i]) +
                                                     static_cast<std::ptrdiff_t>(y) * rowStep);
        }
        // StartRow handles the pixel at x = 0 in full, which is why the loop below begins at 1.
        StartRow(y);
        for (x = 1; x < width; ++x) {
            window.x = x - anchor.x;
            // The pointers advance after the move, not before. During the step to x they still
            // belong to the window at x - 1, so trail points at the samples leaving and lead at
            // those entering.
            MoveRight();
            for (int i = 0; i < stepCount; ++i) {
                ++lead[i];
                ++trail[i];
            }
        }
        window.y = window.y + 1;
    }
}

// Finds the runs of equal non-zero values in each mask row. A one-pixel move changes a run only at
// its ends, so the cost per pixel depends on the number of runs, not on the mask's area. For the
// row 0 1 1 0 1 with anchor.x = 2, the trailing offsets are -1 and 2 and the leading ones 1 and 3.
template <class T>
void INhoodOp<T>::InitSteps() {
    const int w = kernelSize.width, h = kernelSize.height;
    std::vector<int> leadOffsets, trailOffsets;
    // Row j of the mask framed by a 0 on each side, so every run has a start and an end.
    std::vector<unsigned char> framed(static_cast<std::size_t>(w) + 2);
    for (int j = 0; j < h; ++j) {
        const unsigned char* m = mask.GetRowData(j);
        framed[0] = 0;
        framed[static_cast<std::size_t>(w) + 1] = 0;
        for (int c = 0; c < w; ++c) framed[static_cast<std::size_t>(c) + 1] = m[c];
        for (int i = 1; i <= w; ++i) {
            const unsigned char v = framed[i];
            if (v == 0) continue;
            const int c = i - 1;
            if (framed[i - 1] != v) trailOffsets.push_back((c - anchor.x) + (j - anchor.y) * rowStep / static_cast<int>(sizeof(T)));
            if (framed[i + 1] != v) leadOffsets.push_back((c + 1 - anchor.x) + (j - anchor.y) * rowStep / static_cast<int>(sizeof(T)));
        }
    }
    // Each run adds one start and one end, so both lists have this length and entry i of each
    // belongs to the same run.
    stepCount = static_cast<int>(trailOffsets.size());
    leading.assign(static_cast<std::size_t>(stepCount), nullptr);
    trailing.assign(static_cast<std::size_t>(stepCount), nullptr);
    leadingBase.assign(static_cast<std::size_t>(stepCount), nullptr);
    trailingBase.assign(static_cast<std::size_t>(stepCount), nullptr);
    const T* base = src.GetRowData(0);
    for (int i = 0; i < stepCount; ++i) {
        leadingBase[i] = leading[i] = base + leadOffsets[i];
        trailingBase[i] = trailing[i] = base + trailOffsets[i];
    }
    // Taken only after the assign calls, which may move the vectors' storage.
    lead = leading.data();
    trail = trailing.data();
}

// ---- CLocalHist ----------------------------------------------------------------------

template <class T>
CLocalHist<T>::CLocalHist(int bins)
    : binCount(bins), hist(static_cast<std::size_t>(bins), 0), occupied((static_cast<std::size_t>(bins) + 63) / 64, 0) {
    counts = hist.data();
}

template <class T>
CLocalHist<T>::~CLocalHist() {}

template <class T>
void CLocalHist<T>::StartRow(int row) {
    (void)row;
    std::fill(hist.begin(), hist.end(), 0);
    std::fill(occupied.begin(), occupied.end(), 0);
    for (int r = 0; r < this->kernelSize.height; ++r) {
        const unsigned char* m = this->mask.GetRowData(r);
        const T* s = this->SourceAt(this->window.x, this->window.y + r);
        for (int c = 0; c < this->kernelSize.width; ++c)
            if (m[c] != 0) {
                // The sample is used directly as an index, so it must lie in 0 to binCount - 1.
                const int b = static_cast<int>(s[c]);
                // A bit of occupied is set exactly while its bin's count is non-zero. Bin 70 is
                // bit 6 of word 1.
                if (counts[b]++ == 0) occupied[static_cast<std::size_t>(b) >> 6] |= std::uint64_t(1) << (b & 63);
            }
    }
    ProcessWindow();
}

template <class T>
void CLocalHist<T>::MoveRight() {
    const int n = this->stepCount;
    const T* const* ld = this->lead;
    const T* const* tr = this->trail;
    int* h = counts;
    std::uint64_t* occ = occupied.data();
    for (int i = 0; i < n; ++i) {
        const int t = static_cast<int>(*tr[i]);
        // A value that both leaves and enters may have its bit cleared here and set again below,
        // which ends in the right state. Each trailing sample was counted in the previous window,
        // so no count drops below 0.
        if (--h[t] == 0) occ[static_cast<std::size_t>(t) >> 6] &= ~(std::uint64_t(1) << (t & 63));
        const int l = static_cast<int>(*ld[i]);
        if (h[l]++ == 0) occ[static_cast<std::size_t>(l) >> 6] |= std::uint64_t(1) << (l & 63);
    }
    ProcessWindow();
}

template <class T>
void CLocalHist<T>::Prepare() {}

// Called once for every pixel, after the histogram has been brought up to date; derived classes
// write their result here.
template <class T>
void CLocalHist<T>::ProcessWindow() {}

// ---- CLocalEntropy -------------------------------------------------------------------

CLocalEntropy::CLocalEntropy(Array2dT<float>* destination) : CLocalHist<unsigned char>(256), dst(destination) {}

CLocalEntropy::~CLocalEntropy() {}

// Tabulates -p log2(p) for p = c / n, the divisor being ln 2. For n = 4, entries 1 and 2 are both
// 0.5 and entry 4 is 0. Entry 0 stays 0, which avoids log(0), and an n of 0 or less leaves that
// entry alone.
void CLocalEntropy::InitEntropyTable(int n) {
    table.assign(static_cast<std::size_t>(n > 0 ? n : 0) + 1, 0.0f);
    for (int c = 1; c <= n; ++c) {
        const double p = static_cast<double>(c) / n;
        table[c] = static_cast<float>(-p * std::log(p) / 0.6931471805599453);
    }
}

void CLocalEntropy::Prepare() {
    const bool same = dst->GetWidth() == src.GetWidth() && dst->GetHeight() == src.GetHeight();
    // Two empty images pass even when their shapes differ, such as 0 x 5 and 3 x 0.
    const bool bothEmpty = static_cast<long long>(dst->GetWidth()) * dst->GetHeight() == 0 &&
                           static_cast<long long>(src.GetWidth()) * src.GetHeight() == 0;
    Require(same || bothEmpty, "Sizes mismatch");
    counts = hist.data();
    double sum = 0;
    // For a mask of zeros and ones the sum is the number of samples in every window, the n that
    // turns counts into probabilities.
    CheckIpp(ippiSum(mask, &sum));
    InitEntropyTable(static_cast<int>(std::floor(sum + 0.5)));
}

void CLocalEntropy::ProcessWindow() {
    // Ascending bins; an empty bin adds nothing, so only the occupied ones are visited.
    float sum = 0.0f;
    // Counts above the last entry are held to it, so the lookup stays inside the table.
    const int last = static_cast<int>(table.size()) - 1;
    for (std::size_t w = 0; w < occupied.size(); ++w) {
        std::uint64_t bits = occupied[w];
        while (bits != 0) {
            const int b = static_cast<int>(w * 64) + __builtin_ctzll(bits);
            // Clears the lowest set bit, so the loop runs once per occupied bin. A window holding
            // 7, 7, 9 and 12 has counts 2, 1 and 1 and gives 0.5 + 0.5 + 0.5 = 1.5 bits.
            bits &= bits - 1;
            const int c = counts[b];
            sum += table[c <= last ? c : last];
        }
    }
    dst->GetRowData(y)[x] = sum;
}

template class INhoodOp<unsigned char>;
template class CLocalHist<unsigned char>;
