// The index-map copier. Map 0 is cut into runs whose source index moves by -1, 0 or
// +1 per destination index, so that a destination row is a few block moves (a
// forward run is one memmove, a repeated index one fill, a mirrored run one
// backward loop) instead of one address computation per element. The source offset
// of a row is formed once, from the maps of the dimensions above 0.
#include "Borders/IndexMapCopy.h"

#include <algorithm>
#include <cstring>

#include "Borders/BordersInternal.h"

using borders::Check;

template <class T>
CIndexMapCopy<T>::CIndexMapCopy(const ArrayN& source, const ArrayN& destination)
    : dimsNum(0), position(0), runsNum(0) {
    src.Assign(source);
    dst.Assign(destination);
    Check(source.GetDimsNum() == destination.GetDimsNum(), "Dimensions mismatch");
    // The walk addresses single elements on the dimension grid and writes the
    // destination's memory in order: one sample per pixel, one plane.
    Check(borders::IsSingleChannel(source.GetChannelType()) && borders::IsSingleChannel(destination.GetChannelType()),
          "Illegal input value");
    dimsNum = destination.GetDimsNum();
    maps.reserve(static_cast<std::size_t>(dimsNum > 0 ? dimsNum : 0));
    for (int d = 0; d < dimsNum; ++d) maps.emplace_back(destination.GetDim(d));
}

template <class T>
CIndexMapCopy<T>::~CIndexMapCopy() = default;

template <class T>
CVector2<int>& CIndexMapCopy<T>::GetMap(int d) {
    Check(d >= 0 && d < dimsNum, "index is out of range");
    return maps[static_cast<std::size_t>(d)];
}

template <class T>
void CIndexMapCopy<T>::CopySymmetric() {
    for (int d = 0; d < dimsNum; ++d) {
        const int pre = dst.GetStartingPoint(d);
        const int len = dst.GetRoiSize(d);
        const int full = dst.GetDim(d);
        Check(pre >= 0 && len >= 0 && static_cast<long long>(pre) + len <= full, "Region Size Error");
        // A region without elements has nothing to mirror.
        if (len == 0) return;
    }
    for (int d = 0; d < dimsNum; ++d) {
        const int pre = dst.GetStartingPoint(d);
        const int len = dst.GetRoiSize(d);
        const int full = dst.GetDim(d);
        // One period of the mirrored sequence: 0 1 .. len-1 len-1 .. 1 0.
        const int period = 2 * len;
        CVector2<int> table(period);
        for (int i = 0; i < len; ++i) {
            table[i] = i;
            table[len + i] = len - 1 - i;
        }
        int* map = maps[static_cast<std::size_t>(d)].GetData();
        // Outward from the region's first element: the edge element first.
        for (int c = 0; c < pre; ++c) map[pre - 1 - c] = table[c % period];
        for (int c = 0; c < len; ++c) map[pre + c] = c;
        for (int k = pre + len; k < full; ++k) map[k] = table[(k - pre) % period];
    }
    Copy();
}

template <class T>
void CIndexMapCopy<T>::CheckMaps() const {
    for (int d = 0; d < dimsNum; ++d) {
        // Elements the source holds along d from its region's first element.
        const int extent = src.GetDim(d) - src.GetStartingPoint(d);
        const CVector2<int>& map = maps[static_cast<std::size_t>(d)];
        const int n = dst.GetDim(d);
        for (int j = 0; j < n; ++j) Check(map[j] >= 0 && map[j] < extent, "index is out of range");
    }
}

template <class T>
void CIndexMapCopy<T>::BuildRuns() {
    const int n = dst.GetDim(0);
    if (runs.GetSize() < n) runs.Resize(n);
    const int* m = maps[0].GetData();
    runsNum = 0;
    for (int j = 0; j < n;) {
        int delta = 0;
        int length = 1;
        if (j + 1 < n) {
            const int step = m[j + 1] - m[j];
            if (step >= -1 && step <= 1) {
                delta = step;
                while (j + length < n && m[j + length] - m[j + length - 1] == delta) ++length;
            }
        }
        runs[runsNum++] = Run{j, length, m[j], delta};
        j += length;
    }
}

template <class T>
void CIndexMapCopy<T>::Copy() {
    if (dimsNum <= 0) return;
    // A destination without elements: nothing is written and no map is read.
    for (int d = 0; d < dimsNum; ++d)
        if (dst.GetDim(d) <= 0) return;
    CheckMaps();
    BuildRuns();
    position = 0;
    CopyDimension(dimsNum - 1, 0);
}

template <class T>
void CIndexMapCopy<T>::CopyDimension(int d, std::ptrdiff_t offset) {
    if (d == 0) {
        CopyRow(offset);
        return;
    }
    const int* map = maps[static_cast<std::size_t>(d)].GetData();
    const std::ptrdiff_t step = src.GetStep(d);
    const int n = dst.GetDim(d);
    for (int j = 0; j < n; ++j) CopyDimension(d - 1, offset + map[j] * step);
}

template <class T>
void CIndexMapCopy<T>::CopyRow(std::ptrdiff_t offset) {
    using U = typename borders::BitsOf<sizeof(T)>::type;
    const U* row = reinterpret_cast<const U*>(src.roiData) + offset;
    U* out = reinterpret_cast<U*>(dst.memData) + position;
    const std::ptrdiff_t step0 = src.GetStep(0);
    for (int i = 0; i < runsNum; ++i) {
        const Run& r = runs[i];
        const U* from = row + r.source * step0;
        U* to = out + r.start;
        if (r.delta == 0) {
            std::fill_n(to, r.length, *from);
        } else if (r.delta == 1 && step0 == 1) {
            // In place, the region's runs are the region itself.
            if (from != to) std::memmove(to, from, sizeof(U) * static_cast<std::size_t>(r.length));
        } else {
            const std::ptrdiff_t stride = r.delta * step0;
            for (int k = 0; k < r.length; ++k, from += stride) to[k] = *from;
        }
    }
    position += dst.GetDim(0);
}

#define KRT_INSTANTIATE_INDEX_MAP_COPY(T) template class CIndexMapCopy<T>;
KRT_BORDER_TYPES(KRT_INSTANTIATE_INDEX_MAP_COPY)
