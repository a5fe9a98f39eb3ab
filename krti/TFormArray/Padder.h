// Padders: gather the kernel box of one output point when it reaches past the edge of
// the source, mapping every outside tap back into the source by a rule or giving it
// the fill values.
//
// A padder is built once per pass from the tables of PrepareSampling: T taps (row i of
// tapOffsets holds tap i's offsets along the D padded dimensions padDims), S
// sub-elements (source offsets srcSubOffsets, gather-buffer offsets bufSubOffsets),
// the taps' gather-buffer offsets bufTapOffsets, and the S fill values of the
// sub-elements in the work type.
//
// Pad (basePos, buffer, scratch): for every tap i, coordinate a_j = tapOffsets[i][j] +
// basePos[j] along each padded dimension of size n_j (in 64 bits: no wrap-around) is
// mapped by the rule; a tap with any coordinate the rule leaves outside takes, for
// sub-element k, fill[k]; otherwise buffer[bufTapOffsets[i] + bufSubOffsets[k]] = the
// source element at the mapped position plus srcSubOffsets[k], converted to W.
// scratch holds D 64-bit values of the caller's own (one padder serves many threads).
//   CFillPadder       outside when a < 0 or a >= n
//   CReplicatePadder  a < 0 -> 0, a >= n -> n - 1
//   CCircularPadder   a mod n
//   CSymmetricPadder  p = a mod 2n; p below n, else 2n - 1 - p (edge sample repeated)
// A padded dimension of size 0 holds no sample: every tap along it is outside, under
// every rule. A dimension beyond the source's count has size 1.
//
// CreatePadder (padMethod, ...): 0 "bound" and 3 "replicate" a CReplicatePadder, 1
// circular, 2 fill, 4 symmetric; any other code leaves padder as it was.
// Instances (W, P): float with uint8, int8, uint16, int16, single; double with int32,
// uint32, single, double.
#ifndef KRT_TFORMARRAY_PADDER_H
#define KRT_TFORMARRAY_PADDER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "ArrayNT.h"

template <class W, class F, class P>
class CPadder1d {
public:
    CPadder1d(const ArrayNT<P>& input, const std::vector<int>& tapOffsets, const std::vector<int>& padDims,
              const std::vector<std::int64_t>& srcSubOffsets, const std::vector<int>& bufSubOffsets,
              const std::vector<int>& bufTapOffsets, const std::vector<W>& fill);
    virtual ~CPadder1d() {}
    virtual void Pad(const int* basePos, W* buffer, std::int64_t* scratch) const = 0;

    int padDimsNum;  // D
    int tapCount;    // T
    int subCount;    // S

protected:
    // Rule: bool (a, n, &mapped) -> false when the tap is outside.
    template <class Rule>
    void PadByRule(const int* basePos, W* buffer, std::int64_t* scratch) const;

    ArrayNT<P> source;  // shares the caller's pixels
    const P* data;
    std::vector<std::int64_t> sizes, steps;
    std::vector<int> tapOffsets;  // T x D, row after row
    std::vector<std::int64_t> srcSubOffsets;
    std::vector<int> bufSubOffsets, bufTapOffsets;
    std::vector<W> fill;
};

#define KRT_PADDER_CLASS(Name)                                                                                 \
    template <class W, class F, class P>                                                                       \
    class Name : public CPadder1d<W, F, P> {                                                                   \
    public:                                                                                                    \
        using CPadder1d<W, F, P>::CPadder1d;                                                                   \
        void Pad(const int* basePos, W* buffer, std::int64_t* scratch) const override;                        \
    };
KRT_PADDER_CLASS(CFillPadder)
KRT_PADDER_CLASS(CReplicatePadder)
KRT_PADDER_CLASS(CCircularPadder)
KRT_PADDER_CLASS(CSymmetricPadder)
#undef KRT_PADDER_CLASS

template <class W, class F, class P>
void CreatePadder(const int& padMethod, const ArrayNT<P>& input, const std::vector<int>& tapOffsets,
                  const std::vector<int>& padDims, const std::vector<std::int64_t>& srcSubOffsets,
                  const std::vector<int>& bufSubOffsets, const std::vector<int>& bufTapOffsets,
                  const std::vector<W>& fill, std::unique_ptr<CPadder1d<W, F, P>>& padder);

#endif  // KRT_TFORMARRAY_PADDER_H
