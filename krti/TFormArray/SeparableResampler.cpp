// The separable resampler: set-up from kernel codes, custom tables, and the pass plan.
#include "TFormArray/SeparableResampler.h"

#include <climits>
#include <cstdint>

#include "Exception.h"

namespace {

// Init compares just the flags with the sizes, so the lengths of codes and customWidths are
// checked here, entry by entry as each is needed.
int ResamplerEntry(const CVector2<int>& v, int i) {
    Require(i >= 0 && i < v.GetSize(), "index is out of range");
    return v[i];
}

const char* const kResamplerTooLarge = "Resampler kernel is too large";

}  // namespace

template <class W>
CSeparableResampler<W>::CSeparableResampler() : dimsNum(0), resampledNum(0), padMethod(-1) {}

template <class W>
CSeparableResampler<W>::~CSeparableResampler() {
    ReleaseKernels();
}

template <class W>
void CSeparableResampler<W>::ReleaseKernels() {
    for (Kernel*& k : kernels) {
        delete k;
        k = nullptr;
    }
    kernels.clear();
}

template <class W>
void CSeparableResampler<W>::Init(const CVector2<int>& codes, const CVector2<int>& customWidths,
                                  const CVector2<int>& nonSampledSizesIn, const CVector2<int>& nonSampledFlagsIn,
                                  const int& pad) {
    // Must come before kernels is reassigned further down: the vector holds raw owning pointers,
    // and overwriting them would leak the kernels of an earlier Init.
    ReleaseKernels();
    const int d = nonSampledSizesIn.GetSize();
    dimsNum = d;
    Require(nonSampledFlagsIn.GetSize() == d, "Sizes mismatch");
    padMethod = pad;
    int r = 0;
    std::int64_t p = 1;
    for (int i = 0; i < d; ++i) {
        if (nonSampledFlagsIn[i] == 0)
            ++r;
        else
            p *= nonSampledSizesIn[i] < 0 ? 0 : nonSampledSizesIn[i];
        // Clamping after each factor keeps p at or below 2^31, so the next product with an int
        // stays under 2^62 and can't overflow. A later size of 0 still brings p back to 0.
        if (p > INT_MAX) p = static_cast<std::int64_t>(INT_MAX) + 1;  // refused below
    }
    resampledNum = r;
    spans.assign(d, 0);
    kernelWidths.assign(d, 1);
    nearestFlags.assign(d, 0);
    nonSampledSizes.assign(nonSampledSizesIn.GetData(), nonSampledSizesIn.GetData() + d);
    nonSampledFlags.assign(nonSampledFlagsIn.GetData(), nonSampledFlagsIn.GetData() + d);
    slotWidths.assign(r, 0);
    slotCodes.assign(r, 0);
    kernels.assign(r, nullptr);

    int slot = 0;
    for (int i = 0; i < d; ++i) {
        const int code = ResamplerEntry(codes, i);
        // A carried dimension takes no slot; its span is its full size, since all its positions
        // travel with each output point.
        if (code == 0) {
            spans[i] = nonSampledSizes[i];
            kernelWidths[i] = 1;
            continue;
        }
        if (code != 1 && code != 2 && code != 4 && code != -1) Fail("Illegal value");
        Require(nonSampledSizes[i] == 1, "NonSampledSize must be 1 for sampeled dimension");
        // Only resampled dimensions take a slot; a code on a carried dimension (which
        // no caller passes) would overrun the R slots.
        Require(slot < r, "Illegal value");
        // For the built-in kernels the code is also the number of taps: 1, 2 or 4. A custom kernel
        // has no such link and reads its width from customWidths.
        int width = code;
        if (code == -1) {
            width = ResamplerEntry(customWidths, i);
        } else {
            if (code == 1) kernels[slot] = new NNResample1d<W, double>();
            if (code == 2) kernels[slot] = new LinearResample1d<W, double>();
            if (code == 4) kernels[slot] = new CubicResample1d<W, double>();
            if (code == 1) nearestFlags[i] = 1;
        }
        slotWidths[slot] = width;
        slotCodes[slot] = code;
        spans[i] = width;
        kernelWidths[i] = width;
        ++slot;
    }
    // Fewer non-zero codes than dimensions flagged as resampled would leave slots with width 0 and
    // no kernel.
    Require(slot == r, "Illegal value");

    // The plan, counted in 64 bits: a box beyond the int range is refused rather than
    // wrapped into a small buffer.
    stageCounts.assign(r, 0);
    std::int64_t count = p;
    std::int64_t indexTotal = 0;
    std::vector<std::int64_t> runs(r, 0);
    // Runs from the last slot to the first, because the pass of slot s must still produce a value
    // for each sub-element and each tap of the later slots. With P = 3 and widths 4 and 2, slot 1
    // has 3 outputs from 6 values and slot 0 has 6 outputs from 24.
    for (int s = r - 1; s >= 0; --s) {
        Require(count <= INT_MAX, kResamplerTooLarge);
        stageCounts[s] = static_cast<int>(count);
        const std::int64_t w = slotWidths[s] < 0 ? 0 : slotWidths[s];
        count *= w;
        Require(count <= INT_MAX, kResamplerTooLarge);
        runs[s] = count;
        indexTotal += count;
        Require(indexTotal <= INT_MAX, kResamplerTooLarge);
    }
    // One array holds the runs of all slots back to back, each counting from 0 again. In the
    // example of P = 3 and widths 4 and 2 it has 24 + 6 = 30 entries.
    tapIndices.resize(static_cast<std::size_t>(indexTotal));
    std::size_t at = 0;
    for (int s = 0; s < r; ++s)
        for (std::int64_t j = 0; j < runs[s]; ++j) tapIndices[at++] = static_cast<int>(j);
}

template <class W>
void CSeparableResampler<W>::SetCustomKernel(int slot, const CVector2<W>& values, int width) {
    Require(slot >= 0 && slot < resampledNum, "Index out of range");
    Require(width == slotWidths[slot], "Kernel size mismatch previous definition");
    // The new table kernel is built before the old one is deleted, so if its constructor throws,
    // the slot keeps a valid pointer.
    Kernel* k = new LUTResample1d<W, double>(values, width);
    delete kernels[slot];
    kernels[slot] = k;
}

template <class W>
bool CSeparableResampler<W>::IsComplete() const {
    for (Kernel* k : kernels)
        if (k == nullptr) return false;
    return true;
}

template <class W>
void CSeparableResampler<W>::ApplyKernels(W* buffer, const double* fractions) const {
    ApplyKernels(buffer, fractions, kernels.data());
}

template <class W>
void CSeparableResampler<W>::ApplyKernels(W* buffer, const double* fractions, Kernel* const* kernelSet) const {
    if (resampledNum <= 0) return;
    const int* cursor = tapIndices.data();
    // Slots must run in ascending order: the stageCounts[r] values that pass r leaves are exactly
    // the inputs of pass r + 1. kernelSet needs a non-null kernel for each slot, which IsComplete
    // tells for the resampler's own set.
    for (int r = 0; r < resampledNum; ++r) kernelSet[r]->Apply(buffer, cursor, fractions[r], stageCounts[r], slotWidths[r]);
}

template <class W>
void CSeparableResampler<W>::CloneKernels(std::vector<std::unique_ptr<Kernel>>& copies) const {
    copies.clear();
    // An unset custom slot is copied as null, so that positions in copies still match slot
    // numbers.
    for (Kernel* k : kernels) copies.emplace_back(k != nullptr ? k->Clone() : nullptr);
}

template class CSeparableResampler<float>;
template class CSeparableResampler<double>;
