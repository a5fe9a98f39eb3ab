// LookUpByIndex: destination[i] = table[source[i]], the source value an unsigned index.
#include <cstdint>
#include <limits>

#include "Exception.h"
#include "LUT/LUT.h"

template <class Tin, class Tout>
void LookUpByIndex(const VectorNT<Tin>& source, VectorNT<Tout>& destination, const VectorNT<Tout>& table) {
    Require(source.GetLength() == destination.GetLength(), "Sizes mismatch");
    const int n = source.GetLength();
    if (n == 0) return;
    // The caller guarantees one entry per value of Tin; a shorter table would be read
    // past its end, so it is refused here as well.
    Require(static_cast<std::int64_t>(table.GetLength()) > static_cast<std::int64_t>(std::numeric_limits<Tin>::max()),
            "Sizes mismatch");
    const Tin* s = source.GetData();
    const Tout* t = table.GetData();
    Tout* d = destination.GetData();
    for (int i = 0; i < n; ++i) d[i] = t[s[i]];
}

#define KRT_LOOKUP_BY_INDEX(Tin, Tout) \
    template void LookUpByIndex<Tin, Tout>(const VectorNT<Tin>&, VectorNT<Tout>&, const VectorNT<Tout>&);
#define KRT_LOOKUP_BY_INDEX_ALL(Tin)             \
    KRT_LOOKUP_BY_INDEX(Tin, unsigned char)      \
    KRT_LOOKUP_BY_INDEX(Tin, unsigned short)     \
    KRT_LOOKUP_BY_INDEX(Tin, unsigned int)       \
    KRT_LOOKUP_BY_INDEX(Tin, std::uint64_t) \
    KRT_LOOKUP_BY_INDEX(Tin, double)
KRT_LOOKUP_BY_INDEX_ALL(unsigned char)
KRT_LOOKUP_BY_INDEX_ALL(unsigned short)
#undef KRT_LOOKUP_BY_INDEX_ALL
#undef KRT_LOOKUP_BY_INDEX
