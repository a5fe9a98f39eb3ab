// CSeparableResampler<W>: how every dimension of a source is treated in one
// resampling, and the one-dimensional kernels that do the work. A dimension is
// resampled (kernel code 1 nearest, 2 linear, 4 cubic, -1 custom table) or carried
// along (code 0): all its positions travel with every output point as separate values,
// the sub-elements.
//
// Slot r is the r-th resampled dimension in ascending dimension order. For each output
// point the pass gathers the kernel box, P x w_0 x ... x w_(R-1) values with slot 0's
// taps fastest and the sub-element slowest, and ApplyKernels reduces it slot by slot,
// in place, leaving sub-element c at buffer[c].
//
// Init (codes, customWidths, nonSampledSizes, nonSampledFlags, padMethod):
//   "Sizes mismatch" when the flags and the sizes differ in length; per dimension in
//   ascending order "index is out of range" for a missing code, "Illegal value" for a
//   code other than -1, 0, 1, 2, 4, "NonSampledSize must be 1 for sampeled dimension",
//   "index is out of range" for a missing custom width; then "Resampler kernel is too
//   large" when the box (or a custom width) exceeds 2^31 - 1 values. The pad method is
//   stored as passed. Kernels of an earlier Init are released first.
// SetCustomKernel (slot, values, width): "Index out of range", "Kernel size mismatch
//   previous definition", then the table kernel's own checks; the slot is replaced.
// IsComplete: every slot holds a kernel (a custom slot is empty until SetCustomKernel).
// Instances W = float and W = double.
#ifndef KRT_TFORMARRAY_SEPARABLERESAMPLER_H
#define KRT_TFORMARRAY_SEPARABLERESAMPLER_H

#include <memory>
#include <vector>

#include "TFormArray/Resample1d.h"
#include "Vector2.h"

template <class W>
class CSeparableResampler {
public:
    typedef Resample1d<W, double> Kernel;

    CSeparableResampler();
    ~CSeparableResampler();
    CSeparableResampler(const CSeparableResampler&) = delete;
    CSeparableResampler& operator=(const CSeparableResampler&) = delete;

    void Init(const CVector2<int>& codes, const CVector2<int>& customWidths, const CVector2<int>& nonSampledSizes,
              const CVector2<int>& nonSampledFlags, const int& padMethod);
    void SetCustomKernel(int slot, const CVector2<W>& values, int width);
    bool IsComplete() const;

    // Runs the R passes with the resampler's own kernels (one thread at a time), or with
    // a worker's own copies of them (CloneKernels).
    void ApplyKernels(W* buffer, const double* fractions) const;
    void ApplyKernels(W* buffer, const double* fractions, Kernel* const* kernelSet) const;
    void CloneKernels(std::vector<std::unique_ptr<Kernel>>& copies) const;

    // Values of the gather buffer: P x w_0 x ... x w_(R-1).
    int BoxSize() const { return resampledNum > 0 ? stageCounts[0] * slotWidths[0] : 0; }

    const std::vector<int>& GetSpans() const { return spans; }
    const std::vector<int>& GetKernelWidths() const { return kernelWidths; }
    const std::vector<int>& GetNonSampledSizes() const { return nonSampledSizes; }
    const std::vector<int>& GetNonSampledFlags() const { return nonSampledFlags; }

    int dimsNum;
    int resampledNum;
    int padMethod;
    std::vector<int> spans;            // per dimension: kernel width, or NonSampledSize when carried
    std::vector<int> slotWidths;       // per slot: taps
    std::vector<int> slotCodes;        // per slot: kernel code (-1 custom)
    std::vector<int> stageCounts;      // per slot: outputs of its pass
    std::vector<int> tapIndices;       // per slot the run 0 .. stageCounts[r] * slotWidths[r] - 1
    std::vector<int> nonSampledSizes;  // per dimension
    std::vector<int> kernelWidths;     // per dimension: 1 when carried
    std::vector<int> nonSampledFlags;  // per dimension: non-zero when carried
    std::vector<int> nearestFlags;     // per dimension: 1 for the nearest kernel
    std::vector<Kernel*> kernels;      // per slot, owned; null for a custom slot not yet set

private:
    void ReleaseKernels();
};

#endif  // KRT_TFORMARRAY_SEPARABLERESAMPLER_H
