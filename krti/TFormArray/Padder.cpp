// The four padders of the resampling pass and their construction by pad method.
#include "TFormArray/Padder.h"

namespace {

// Each rule is a stateless type whose Map turns coordinate a on an axis of n samples into r and
// reports whether r may be used. PadByRule takes the rule as a template argument, so the four
// padders share one gathering loop and differ only in Map. When Map returns false, r may be unset
// or out of range and must not enter an offset.
struct PadRuleFill {
    static bool Map(std::int64_t a, std::int64_t n, std::int64_t& r) {
        r = a;
        return a >= 0 && a < n;
    }
};
struct PadRuleReplicate {
    static bool Map(std::int64_t a, std::int64_t n, std::int64_t& r) {
        // With n = 0 this can give -1, which is harmless because the result below is then false.
        r = a < 0 ? 0 : (a >= n ? n - 1 : a);
        return n > 0;
    }
};
struct PadRuleCircular {
    static bool Map(std::int64_t a, std::int64_t n, std::int64_t& r) {
        if (n <= 0) return false;
        r = a % n;
        // The C++ remainder takes the sign of a: for n = 5, a = -1 gives -1, which becomes 4.
        if (r < 0) r += n;
        return true;
    }
};
struct PadRuleSymmetric {
    static bool Map(std::int64_t a, std::int64_t n, std::int64_t& r) {
        if (n <= 0) return false;
        const std::int64_t m = 2 * n;
        std::int64_t p = a % m;
        if (p < 0) p += m;
        // For n = 4 the period is 8: a = -1 gives p = 7 and r = 0, while a = 4 gives p = 4 and r =
        // 3, so both edges repeat their own sample.
        r = p < n ? p : m - 1 - p;
        return true;
    }
};

}  // namespace

// The lengths of bufTapOffsetsIn and srcSubOffsetsIn set the loop counts T and S. The caller must
// therefore supply T times D entries in tapOffsetsIn and at least S entries in both
// bufSubOffsetsIn and fillIn.
template <class W, class F, class P>
CPadder1d<W, F, P>::CPadder1d(const ArrayNT<P>& input, const std::vector<int>& tapOffsetsIn,
                              const std::vector<int>& padDims, const std::vector<std::int64_t>& srcSubOffsetsIn,
                              const std::vector<int>& bufSubOffsetsIn, const std::vector<int>& bufTapOffsetsIn,
                              const std::vector<W>& fillIn)
    : padDimsNum(static_cast<int>(padDims.size())),
      tapCount(static_cast<int>(bufTapOffsetsIn.size())),
      subCount(static_cast<int>(srcSubOffsetsIn.size())),
      source(input),
      data(input.GetData()),
      tapOffsets(tapOffsetsIn),
      srcSubOffsets(srcSubOffsetsIn),
      bufSubOffsets(bufSubOffsetsIn),
      bufTapOffsets(bufTapOffsetsIn),
      fill(fillIn) {
    const int nd = input.GetDimsNum();
    sizes.resize(padDimsNum);
    steps.resize(padDimsNum);
    // Dense steps from the full sizes: every caller passes a whole array.
    for (int j = 0; j < padDimsNum; ++j) {
        const int d = padDims[j];
        std::int64_t step = 1;
        // For a 5x4x3 source, dimension 2 gets step 20 and size 3. Past the last dimension the
        // size is 1, so an inside coordinate maps to 0 and the step adds nothing.
        for (int e = 0; e < d && e < nd; ++e) step *= input.GetDim(e);
        sizes[j] = d < nd ? input.GetDim(d) : 1;
        steps[j] = step;
    }
}

// Works tap by tap: maps the D coordinates into scratch, then copies S sub-elements from either
// the fill values or the source. It changes no member, so concurrent calls need only separate
// buffer and scratch memory.
template <class W, class F, class P>
template <class Rule>
void CPadder1d<W, F, P>::PadByRule(const int* basePos, W* buffer, std::int64_t* scratch) const {
    const int dn = padDimsNum;
    const int sn = subCount;
    for (int i = 0; i < tapCount; ++i) {
        const int* row = tapOffsets.data() + static_cast<std::size_t>(i) * dn;
        bool inside = true;
        for (int j = 0; j < dn; ++j) {
            // One operand is widened before the addition, so the sum is formed in 64 bits instead
            // of overflowing int.
            const std::int64_t a = static_cast<std::int64_t>(row[j]) + basePos[j];
            if (!Rule::Map(a, sizes[j], scratch[j])) inside = false;
        }
        W* tap = buffer + bufTapOffsets[i];
        // Under the replicate, circular and symmetric rules this branch is reached only when a
        // padded dimension has size 0, since their Map otherwise succeeds.
        if (!inside) {
            for (int k = 0; k < sn; ++k) tap[bufSubOffsets[k]] = fill[k];
            continue;
        }
        // The offset is built only after all coordinates have passed, because a rejected
        // coordinate may have left an unusable value in scratch. With no padded dimensions it
        // stays 0 and each tap reads from the start of the data.
        std::int64_t offset = 0;
        for (int j = 0; j < dn; ++j) offset += scratch[j] * steps[j];
        const P* at = data + offset;
        for (int k = 0; k < sn; ++k) tap[bufSubOffsets[k]] = static_cast<W>(at[srcSubOffsets[k]]);
    }
}

// Each Pad override only picks the rule. The base class depends on the template parameters, so the
// call needs "this->template" for the compiler to parse PadByRule as a member template.
template <class W, class F, class P>
void CFillPadder<W, F, P>::Pad(const int* basePos, W* buffer, std::int64_t* scratch) const {
    this->template PadByRule<PadRuleFill>(basePos, buffer, scratch);
}
template <class W, class F, class P>
void CReplicatePadder<W, F, P>::Pad(const int* basePos, W* buffer, std::int64_t* scratch) const {
    this->template PadByRule<PadRuleReplicate>(basePos, buffer, scratch);
}
template <class W, class F, class P>
void CCircularPadder<W, F, P>::Pad(const int* basePos, W* buffer, std::int64_t* scratch) const {
    this->template PadByRule<PadRuleCircular>(basePos, buffer, scratch);
}
template <class W, class F, class P>
void CSymmetricPadder<W, F, P>::Pad(const int* basePos, W* buffer, std::int64_t* scratch) const {
    this->template PadByRule<PadRuleSymmetric>(basePos, buffer, scratch);
}

// The new padder is handed over only once it is fully constructed, so a constructor that throws
// leaves the caller's pointer as it was. A caller that must have a padder should check the
// pointer, as an unknown code returns without an error.
template <class W, class F, class P>
void CreatePadder(const int& padMethod, const ArrayNT<P>& input, const std::vector<int>& tapOffsets,
                  const std::vector<int>& padDims, const std::vector<std::int64_t>& srcSubOffsets,
                  const std::vector<int>& bufSubOffsets, const std::vector<int>& bufTapOffsets,
                  const std::vector<W>& fill, std::unique_ptr<CPadder1d<W, F, P>>& padder) {
    CPadder1d<W, F, P>* made = nullptr;
    switch (padMethod) {
        case 0:
        case 3:
            made = new CReplicatePadder<W, F, P>(input, tapOffsets, padDims, srcSubOffsets, bufSubOffsets,
                                                 bufTapOffsets, fill);
            break;
        case 1:
            made = new CCircularPadder<W, F, P>(input, tapOffsets, padDims, srcSubOffsets, bufSubOffsets,
                                                bufTapOffsets, fill);
            break;
        case 2:
            made = new CFillPadder<W, F, P>(input, tapOffsets, padDims, srcSubOffsets, bufSubOffsets, bufTapOffsets,
                                            fill);
            break;
        case 4:
            made = new CSymmetricPadder<W, F, P>(input, tapOffsets, padDims, srcSubOffsets, bufSubOffsets,
                                                 bufTapOffsets, fill);
            break;
        default:
            return;
    }
    // Takes ownership and deletes a padder held before; the virtual destructor of the base makes
    // that deletion correct.
    padder.reset(made);
}

// The template bodies live in this source file, so other translation units can link only against
// the combinations instantiated here. A new pixel type needs its own line below.
#define KRT_PADDER_INSTANCES(W, P)                                                                              \
    template class CPadder1d<W, double, P>;                                                                     \
    template class CFillPadder<W, double, P>;                                                                   \
    template class CReplicatePadder<W, double, P>;                                                              \
    template class CCircularPadder<W, double, P>;                                                               \
    template class CSymmetricPadder<W, double, P>;                                                              \
    template void CreatePadder<W, double, P>(const int&, const ArrayNT<P>&, const std::vector<int>&,             \
                                             const std::vector<int>&, const std::vector<std::int64_t>&,         \
                                             const std::vector<int>&, const std::vector<int>&,                  \
                                             const std::vector<W>&, std::unique_ptr<CPadder1d<W, double, P>>&);
// Float represents integers exactly only up to 2^24, enough for the 8-bit and 16-bit types; the
// 32-bit integer types are paired with double.
KRT_PADDER_INSTANCES(float, unsigned char)
KRT_PADDER_INSTANCES(float, signed char)
KRT_PADDER_INSTANCES(float, unsigned short)
KRT_PADDER_INSTANCES(float, short)
KRT_PADDER_INSTANCES(float, float)
KRT_PADDER_INSTANCES(double, int)
KRT_PADDER_INSTANCES(double, unsigned int)
KRT_PADDER_INSTANCES(double, float)
KRT_PADDER_INSTANCES(double, double)
#undef KRT_PADDER_INSTANCES
