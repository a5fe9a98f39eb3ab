// Strider: the walk over an N-dimensional box. All multiplications are done at
// construction; a step adds 1, plus one precomputed jump per dimension crossed.
#include "Strider.h"

#include "CoreVerify.h"

namespace {
void CopyValues(CSafeVector<int>& to, const CVector2<int>& from) { to.Copy(from); }
}  // namespace

Strider::Strider(const CVector2<int>& starts, const CVector2<int>& ends, const CVector2<int>& dimSizes,
                 const CVector2<int>& steps)
    : dimNum(0), currentIndex(0), startIndex(0), endIndex(0) {
    Init(starts, ends, dimSizes, steps);
}

Strider::Strider(const CVector2<int>& starts, const CVector2<int>& ends)
    : dimNum(0), currentIndex(0), startIndex(0), endIndex(0) {
    CORE_VERIFY(starts.GetSize() == ends.GetSize(), "sizes mismatch");
    CORE_VERIFY(starts.GetSize() > 0, "index is out of range");
    const int n = ends.GetSize();
    CVector2<int> dense(n);
    dense[0] = 1;
    for (int i = 1; i < n; ++i) dense[i] = ends[i - 1] * dense[i - 1];
    Init(starts, ends, ends, dense);
}

// Each copy owns its vectors: advancing a copy never moves its source's subscripts.
Strider::Strider(const Strider& other) { CopyFrom(other); }

Strider Strider::operator=(const Strider& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

void Strider::CopyFrom(const Strider& other) {
    dimNum = other.dimNum;
    currentIndex = other.currentIndex;
    startIndex = other.startIndex;
    endIndex = other.endIndex;
    CopyValues(index, other.index);
    CopyValues(steps, other.steps);
    CopyValues(jumps, other.jumps);
    CopyValues(starts, other.starts);
    CopyValues(ends, other.ends);
    CopyValues(dimSizes, other.dimSizes);
}

Strider::~Strider() = default;

void Strider::Init(const CVector2<int>& st, const CVector2<int>& en, const CVector2<int>& sizes,
                   const CVector2<int>& stp) {
    CORE_VERIFY(st.GetSize() == en.GetSize(), "sizes mismatch");
    dimNum = st.GetSize();
    CopyValues(index, st);
    CopyValues(starts, st);
    CopyValues(ends, en);
    CopyValues(dimSizes, sizes);
    CopyValues(steps, stp);
    jumps.Resize(dimNum);
    CORE_VERIFY(dimNum > 0, "index is out of range");
    CORE_VERIFY(steps.GetSize() >= dimNum, "index is out of range");

    currentIndex = starts[0];
    for (int i = 1; i < dimNum; ++i) currentIndex += starts[i] * steps[i];
    startIndex = currentIndex;
    for (int i = 1; i < dimNum; ++i) jumps[i] = (starts[i - 1] - ends[i - 1]) * steps[i - 1] + steps[i];
    bool empty = false;
    endIndex = startIndex;
    for (int i = 0; i < dimNum; ++i) {
        endIndex += (ends[i] - starts[i] - 1) * steps[i];
        if (ends[i] <= starts[i]) empty = true;
    }
    // A box without elements is a walk that has ended before its first step.
    if (empty) endIndex = startIndex - 1;
}

void Strider::operator++() {
    int* idx = index.GetData();
    const int* en = ends.GetData();
    const int* st = starts.GetData();
    const int* jp = jumps.GetData();
    ++currentIndex;
    int i = 0;
    for (;;) {
        ++idx[i];
        if (idx[i] < en[i] || endIndex < currentIndex) return;
        idx[i] = st[i];
        if (++i == dimNum) return;
        currentIndex += jp[i];
    }
}

void Strider::operator--() {
    int* idx = index.GetData();
    const int* en = ends.GetData();
    const int* st = starts.GetData();
    const int* jp = jumps.GetData();
    --currentIndex;
    int i = 0;
    for (;;) {
        --idx[i];
        if (idx[i] >= st[i]) return;
        idx[i] = en[i] - 1;
        if (++i == dimNum) return;
        currentIndex -= jp[i];
    }
}

void Strider::GotoStart() {
    for (int i = 0; i < dimNum; ++i) index[i] = starts[i];
    currentIndex = startIndex;
}

void Strider::GotoEnd() {
    for (int i = 0; i < dimNum; ++i) index[i] = ends[i] - 1;
    currentIndex = endIndex;
}
