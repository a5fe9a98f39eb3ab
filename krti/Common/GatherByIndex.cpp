// Indexed gather and scatter of float vectors, every index checked first.
#include "Common/GatherByIndex.h"

#include "Exception.h"

namespace {

// A pass of its own, ahead of the caller's copy loop, so that a bad index late in the list is
// refused while the destination is still untouched. With a limit of 0, only an empty list passes.
void GatherCheckIndices(const VectorNT<int>& index, int limit) {
    const int n = index.GetLength();
    const int* k = index.GetData();
    for (int i = 0; i < n; ++i)
        Exception::Verify(k[i] >= 0 && k[i] < limit, "index is out of range", __FILE__, __LINE__, 0);
}

}  // namespace

int GatherByIndex(const VectorNT<float>& source, VectorNT<float>& destination, const VectorNT<int>& index) {
    const int n = index.GetLength();
    Exception::Verify(destination.GetLength() == n, "Sizes mismatch", __FILE__, __LINE__, 0);
    GatherCheckIndices(index, source.GetLength());
    const float* s = source.GetData();
    float* d = destination.GetData();
    const int* k = index.GetData();
    for (int i = 0; i < n; ++i) d[i] = s[k[i]];
    return n;
}

int ScatterByIndex(const VectorNT<float>& source, VectorNT<float>& destination, const VectorNT<int>& index) {
    const int n = index.GetLength();
    Exception::Verify(source.GetLength() == n, "Sizes mismatch", __FILE__, __LINE__, 0);
    GatherCheckIndices(index, destination.GetLength());
    const float* s = source.GetData();
    float* d = destination.GetData();
    const int* k = index.GetData();
    // Indices may repeat: the later write stands, and places no index names keep what they held.
    // Source {5, 7} with index {1, 1} leaves destination[1] at 7 and destination[0] as it was.
    for (int i = 0; i < n; ++i) d[k[i]] = s[i];
    return n;
}
