/*
 * Runs points through a chain of member transforms in either direction, feeding each member's
 * result to the next. Forward and Inverse pick the chain direction from the flipped flag, and
 * ApplyChain puts the members in application order and checks that neighbouring counts agree. It
 * then calls a single member directly, sends planar boxes and affine maps through one blocked
 * pass, and takes other chains through temporary buffers. Coordinates are stored one after
 * another, all x values before all y values. The constructor leaves the slots empty, so SetMember
 * has to fill each one before the chain can be mapped or inverted.
 */
#include "Common/TForm/CompositeTForm.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "Common/TForm/AffineTForm.h"
#include "Common/TForm/BoxTForm.h"
#include "Exception.h"

CCompositeTForm::CCompositeTForm(int count, bool isFlipped) : flipped(isFlipped) {
    kind = tfComposite;
    Require(count >= 0, "index is out of range");
    members.resize(static_cast<size_t>(count));
}

// Slots may be filled in any order and replaced later; the counts are recomputed each time because
// they depend on the two end members.
void CCompositeTForm::SetMember(const AutoPtr<CTForm>& member, int i) {
    Require(i >= 0 && i < MemberCount(), "index is out of range");
    Require(member.Get() != nullptr, "pointer was not initialized.");
    members[static_cast<size_t>(i)] = member;
    UpdateCounts();
}

// front() and back() need at least one member, which SetMember's index check ensures. An end that
// is still empty counts as 0. Example: m[0] maps 3 coordinates to 2 and m[1] maps 4 to 3, so the
// chain takes 4 and returns 2; flipped, ndimsIn is 2 and ndimsOut is 4.
void CCompositeTForm::UpdateCounts() {
    const CTForm* first = members.front().Get();
    const CTForm* last = members.back().Get();
    // The forward chain enters through the last member and leaves through the first.
    const int chainIn = last != nullptr ? last->ndimsIn : 0;
    const int chainOut = first != nullptr ? first->ndimsOut : 0;
    ndimsIn = flipped ? chainOut : chainIn;
    ndimsOut = flipped ? chainIn : chainOut;
}

void CCompositeTForm::Forward(const double* source, double* destination, int count) const {
    ApplyChain(!flipped, source, destination, count);
}

void CCompositeTForm::Inverse(const double* source, double* destination, int count) const {
    ApplyChain(flipped, source, destination, count);
}

// Ignores flipped, unlike Forward: it runs the members' Forward from the last slot to the first.
void CCompositeTForm::ApplyForwardChain(const double* source, double* destination, int count) const {
    ApplyChain(true, source, destination, count);
}

void CCompositeTForm::ApplyInverseChain(const double* source, double* destination, int count) const {
    ApplyChain(false, source, destination, count);
}

namespace {

// Points first .. first + n - 1 through the steps, a few hundred at a time in local
// buffers: per point the members' own operations in their own order.
void CompositePlanarBlock(const std::vector<CompositePlanarStep>& steps, const double* source, double* destination,
                          std::size_t P, std::size_t first, std::size_t n) {
    // Each buffer holds one chunk of points, x values in the first 256 entries and y values in the
    // next 256, so the intermediate results need no heap memory.
    constexpr std::size_t kChunk = 256;
    double bufA[2 * kChunk], bufB[2 * kChunk];
    // Needs a non-empty list, since size() - 1 would wrap around. ApplyChain has already returned
    // for chains of no member or one.
    const std::size_t last = steps.size() - 1;
    for (std::size_t c = 0; c < n; c += kChunk) {
        // The last chunk may be short: n = 600 is split into 256, 256 and 88.
        const std::size_t len = n - c < kChunk ? n - c : kChunk;
        const double* x = source + first + c;
        const double* y = source + P + first + c;
        for (std::size_t k = 0; k <= last; ++k) {
            // Alternating buffers keep a step from overwriting its own input, and the last step
            // writes straight to the destination. Three steps go source to bufA, bufA to bufB,
            // bufB to destination. The y values lie P entries after x in the destination but
            // kChunk entries after x in a buffer.
            double* ox = k == last ? destination + first + c : (k % 2 == 0 ? bufA : bufB);
            double* oy = k == last ? destination + P + first + c : ox + kChunk;
            const double* m = steps[k].m;
            if (steps[k].box) {
                const double f0 = m[0], f1 = m[1], o0 = m[2], o1 = m[3];
                for (std::size_t p = 0; p < len; ++p) {
                    ox[p] = x[p] * f0 + o0;
                    oy[p] = y[p] * f1 + o1;
                }
            } else {
                const double a0 = m[0], a1 = m[1], sx = m[2], b0 = m[3], b1 = m[4], sy = m[5];
                for (std::size_t p = 0; p < len; ++p) {
                    const double u = x[p], v = y[p];
                    ox[p] = (u * a0 + v * a1) + sx;
                    oy[p] = (u * b0 + v * b1) + sy;
                }
            }
            x = ox;
            y = oy;
        }
    }
}

}  // namespace

// Uses the same application order as ApplyChain, but answers an empty slot or an empty chain with
// false instead of failing. Read steps only after true, as a refused chain can leave it partly
// filled.
bool CCompositeTForm::GetPlanarSteps(bool inverse, std::vector<CompositePlanarStep>& steps) const {
    const int n = MemberCount();
    const bool forwardChain = inverse ? flipped : !flipped;
    std::vector<const CTForm*> order(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        order[static_cast<size_t>(k)] = members[static_cast<size_t>(forwardChain ? n - 1 - k : k)].Get();
        if (order[static_cast<size_t>(k)] == nullptr) return false;
    }
    return n > 0 && PlanarStepsOf(order, forwardChain, steps);
}

bool CCompositeTForm::PlanarStepsOf(const std::vector<const CTForm*>& order, bool forwardChain,
                                    std::vector<CompositePlanarStep>& steps) const {
    steps.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const CTForm* m = order[k];
        if (m->ndimsIn != 2 || m->ndimsOut != 2) return false;
        // The inverse chain takes each member's inverse coefficients, so CompositePlanarBlock
        // applies the same two formulas in both directions.
        const std::vector<double>& data = forwardChain ? m->forwardData : m->inverseData;
        CompositePlanarStep& step = steps[k];
        // typeid asks for the exact class, so a derived class with a mapping of its own is not
        // replaced by the plain formula. The size test makes sure the copy below has two scales
        // and two shifts to read.
        if (m->kind == tfBox && typeid(*m) == typeid(CBoxTForm) && data.size() == 4) {
            step.box = true;
            std::copy(data.begin(), data.end(), step.m);
        } else if (m->kind == tfAffine && typeid(*m) == typeid(CAffineTForm) && data.size() == 9) {
            step.box = false;
            // The x row and the y row are enough for two output coordinates; the last three of the
            // nine values are left out.
            std::copy(data.begin(), data.begin() + 6, step.m);
        } else {
            return false;
        }
    }
    return true;
}

bool CCompositeTForm::ApplyPlanarChain(const std::vector<const CTForm*>& order, bool forwardChain,
                                       const double* source, double* destination, int count) const {
    std::vector<CompositePlanarStep> steps;
    if (!PlanarStepsOf(order, forwardChain, steps)) return false;
    const std::size_t P = static_cast<std::size_t>(count);
    // The steps are only read and each block writes only its own points, so no block depends on
    // another's result.
    ForEachTFormPointBlock(count, [&](std::size_t first, std::size_t n) {
        CompositePlanarBlock(steps, source, destination, P, first, n);
    });
    return true;
}

void CCompositeTForm::ApplyChain(bool forwardChain, const double* source, double* destination, int count) const {
    const int n = MemberCount();
    // An empty chain leaves the destination untouched.
    if (n == 0) return;
    // The members in the order they are applied, with the count each reads and returns.
    std::vector<const CTForm*> order(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const AutoPtr<CTForm>& m = members[static_cast<size_t>(forwardChain ? n - 1 - k : k)];
        Require(m.Get() != nullptr, "pointer was not initialized.");
        order[static_cast<size_t>(k)] = m.Get();
    }
    bool sameCounts = true;
    int widest = 0;
    // The count the whole chain returns. The inverse chain reads ndimsIn here because a member's
    // Inverse returns as many coordinates as its Forward takes.
    const int finalCount = forwardChain ? order.back()->ndimsOut : order.back()->ndimsIn;
    // Looks at intermediate results only, so the last member's own result is not part of widest.
    // For counts 4 to 3 to 2, returned is 3 and finalCount is 2: sameCounts becomes false and
    // widest 3. For 3 to 2 to 2, sameCounts stays true although the source is wider.
    for (int k = 0; k + 1 < n; ++k) {
        const CTForm* a = order[static_cast<size_t>(k)];
        const CTForm* b = order[static_cast<size_t>(k + 1)];
        const int returned = forwardChain ? a->ndimsOut : a->ndimsIn;
        const int read = forwardChain ? b->ndimsIn : b->ndimsOut;
        Require(returned == read, "TForms dimensions must be consistent");
        sameCounts = sameCounts && returned == finalCount;
        widest = std::max(widest, returned);
    }
    const size_t P = static_cast<size_t>(std::max(count, 0));
    auto apply = [&](const CTForm* m, const double* in, double* out) {
        if (forwardChain)
            m->Forward(in, out, count);
        else
            m->Inverse(in, out, count);
    };
    if (n == 1) {
        apply(order[0], source, destination);
        return;
    }
    // A refused chain has not touched the destination, so the general route below can still run. A
    // first member that takes 3 coordinates and returns 2 gets past these tests but is refused by
    // PlanarStepsOf.
    if (sameCounts && finalCount == 2 && source != destination && ApplyPlanarChain(order, forwardChain, source,
                                                                                   destination, count))
        return;
    if (sameCounts) {
        // One temporary: the results alternate between it and the destination so that
        // the last one lands in the destination and no member reads what it writes.
        std::vector<double> temporary(P * static_cast<size_t>(finalCount));
        const double* in = source;
        for (int k = 0; k < n; ++k) {
            // Counting back from the end fixes where the chain starts: three members write
            // destination, temporary, destination, while two write temporary, then destination.
            double* out = (n - 1 - k) % 2 == 0 ? destination : temporary.data();
            apply(order[static_cast<size_t>(k)], in, out);
            in = out;
        }
        return;
    }
    // Counts change along the chain: two temporaries sized for the widest result.
    std::vector<double> a(P * static_cast<size_t>(widest)), b(P * static_cast<size_t>(widest));
    const double* in = source;
    for (int k = 0; k < n; ++k) {
        // Each member reads one temporary and writes the other. The last result goes directly to
        // the destination, which is why its width need not fit in a or b.
        double* out = k == n - 1 ? destination : (k % 2 == 0 ? a.data() : b.data());
        apply(order[static_cast<size_t>(k)], in, out);
        in = out;
    }
}

void CCompositeTForm::Flip() { Fail("Illegal function call"); }

void CCompositeTForm::WriteTForm(AutoPtr<myStructArray>&) const { Fail("Illegal function call"); }

// Stops at the first member without a forward mapping, so an empty slot behind that member goes
// unnoticed. A chain of no members gives true.
bool CCompositeTForm::HasForward() const {
    for (const AutoPtr<CTForm>& m : members) {
        Require(m.Get() != nullptr, "pointer was not initialized.");
        if (!m->HasForward()) return false;
    }
    return true;
}

bool CCompositeTForm::HasInverse() const {
    for (const AutoPtr<CTForm>& m : members) {
        Require(m.Get() != nullptr, "pointer was not initialized.");
        if (!m->HasInverse()) return false;
    }
    return true;
}

// The inverse of a chain is the chain of inverses in reverse order: slot 0 gets the inverse of
// m[n-1], so the new forward chain starts with the inverse of m[0]. The flipped flag is carried
// over unchanged.
void CCompositeTForm::CreateInverse(AutoPtr<CTForm>& result) const {
    const int n = MemberCount();
    CCompositeTForm* inverse = new CCompositeTForm(n, flipped);
    AutoPtr<CTForm> holder = HoldTForm(inverse);
    for (int k = 0; k < n; ++k) {
        const AutoPtr<CTForm>& m = members[static_cast<size_t>(n - 1 - k)];
        Require(m.Get() != nullptr, "pointer was not initialized.");
        AutoPtr<CTForm> memberInverse;
        m->CreateInverse(memberInverse);
        inverse->SetMember(memberInverse, k);
    }
    // Assigned last, so a member that cannot be inverted leaves the caller's result as it was.
    result = holder;
}
