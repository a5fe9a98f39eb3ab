// ReorderByIndex: one template over the element type.
#include "Common/VectorSort.h"

#include <vector>

#include "Exception.h"

namespace {

template <class T>
void Reorder(const T* in, int inLength, T* out, int outLength, const CVector2<int>& index) {
    if (inLength != outLength) Exception::Verify(false, "sizes mismatch", __FILE__, __LINE__, 0);
    if (inLength != index.GetSize()) Exception::Verify(false, "sizes mismatch", __FILE__, __LINE__, 0);
    const int* p = index.GetData();
    // An entry outside the input would read past it: refuse before writing anything.
    for (int i = 0; i < inLength; ++i)
        if (p[i] < 0 || p[i] >= inLength) Exception::Verify(false, "index is out of range", __FILE__, __LINE__, 0);
    if (in == out) {
        // Reordering a vector onto itself: read from a copy, not from half-written data.
        const std::vector<T> copy(in, in + inLength);
        for (int i = 0; i < inLength; ++i) out[i] = copy[p[i]];
        return;
    }
    for (int i = 0; i < inLength; ++i) out[i] = in[p[i]];
}

}  // namespace

void ReorderByIndex(const CVector2<int>& in, CVector2<int>& out, const CVector2<int>& index) {
    Reorder(in.GetData(), in.GetSize(), out.GetData(), out.GetSize(), index);
}

void ReorderByIndex(const VectorNT<float>& in, VectorNT<float>& out, const CVector2<int>& index) {
    Reorder(in.GetData(), in.GetLength(), out.GetData(), out.GetLength(), index);
}

void ReorderByIndex(const VectorNT<double>& in, VectorNT<double>& out, const CVector2<int>& index) {
    Reorder(in.GetData(), in.GetLength(), out.GetData(), out.GetLength(), index);
}
