// MorphFrame: framed layouts, region copies and connectivity offsets.
#include "Morphology/MorphFrame.h"

#include <cstring>
#include <new>

#include "Exception.h"
#include "NHoodSteps.h"

namespace {

// Walks the region of `a` run by run (dimension 0 contiguous), calling f(pointer to
// the run's first element, run index).
template <class T, class F>
void MorphFrameWalkRuns(T* base, const ArrayN& a, F&& f) {
    const int n = a.GetDimsNum();
    const CVector2<int>& steps = a.GetSteps();
    const CVector2<int>& starts = a.GetRoiStarts();
    const CVector2<int>& sizes = a.GetRoiSizes();
    // An empty region has no runs, so f is never called.
    for (int i = 0; i < n; ++i)
        if (sizes[i] <= 0) return;
    // Subscripts of the current run within the region. Entry 0 stays 0, since a run covers the
    // whole of dimension 0.
    std::vector<int> sub(n, 0);
    long long startOffset = 0;
    for (int i = 0; i < n; ++i) startOffset += static_cast<long long>(starts[i]) * steps[i];
    long long run = 0;
    for (;;) {
        long long offset = startOffset;
        for (int i = 1; i < n; ++i) offset += static_cast<long long>(sub[i]) * steps[i];
        f(base + offset, run++);
        int i = 1;
        // Counts like an odometer with dimension 1 fastest, the order in which Build fills
        // runStarts, so run r here matches runStarts[r]. Sizes 4 x 2 x 3 give 6 runs.
        for (; i < n; ++i) {
            if (++sub[i] < sizes[i]) break;
            sub[i] = 0;
        }
        // Every dimension has wrapped, so the walk is done. A one-dimensional region gets here
        // after its single run.
        if (i >= n) return;
    }
}

}  // namespace

MorphFrame::MorphFrame(const CVector2<int>& s, int b) {
    std::vector<int> v(s.GetSize());
    for (int i = 0; i < s.GetSize(); ++i) v[i] = s[i];
    Build(v, b);
}

MorphFrame::MorphFrame(const std::vector<int>& s, int b) { Build(s, b); }

// Derives the whole layout from sizes and border. Sizes 5 x 4 with border 1 give padded 7 x 6,
// steps 1 and 7, count 42 and runStarts 8, 15, 22, 29.
void MorphFrame::Build(const std::vector<int>& s, int b) {
    sizes = s;
    // An empty size list is treated as a single element, so sizes[0] exists below.
    if (sizes.empty()) sizes.push_back(1);
    dimsNum = static_cast<int>(sizes.size());
    border = b;
    padded.resize(dimsNum);
    steps.resize(dimsNum);
    long long total = 1;
    long long runs = 1;
    for (int i = 0; i < dimsNum; ++i) {
        if (sizes[i] < 0) sizes[i] = 0;
        padded[i] = sizes[i] + 2 * b;
        steps[i] = static_cast<int>(total);
        total *= padded[i];
        // Tested after each dimension, so the next step fits an int and the 64-bit product cannot
        // overflow.
        if (total > 0x7FFFFFFFLL) Fail("Memory allocation failed");
        if (i > 0) runs *= sizes[i];
    }
    count = static_cast<int>(total);
    runLength = sizes[0];
    // A zero length in dimension 0 must also clear the runs, because that size is not part of
    // their product.
    if (runLength == 0) runs = 0;
    try {
        runStarts.resize(static_cast<size_t>(runs));
    } catch (const std::bad_alloc&) {
        Fail("Memory allocation failed");
    }
    if (runs == 0) return;
    std::vector<int> sub(dimsNum, 0);
    for (long long r = 0; r < runs; ++r) {
        // Dimension 0 has step 1, so its border adds just b.
        long long offset = b;
        for (int i = 1; i < dimsNum; ++i) offset += static_cast<long long>(sub[i] + b) * steps[i];
        runStarts[static_cast<size_t>(r)] = static_cast<int>(offset);
        for (int i = 1; i < dimsNum; ++i) {
            if (++sub[i] < sizes[i]) break;
            sub[i] = 0;
        }
    }
}

// Builds the region part with border 0, then replaces padded, steps, count and runStarts by those
// of the array's memory. Memory of 7 x 6 with a 5 x 4 region starting at (1, 1) gives the same
// runStarts as a 5 x 4 frame with border 1.
MorphFrame MorphFrame::OfArray(const ArrayN& a) {
    std::vector<int> s = RegionSizes(a);
    MorphFrame f(s, 0);
    const int n = a.GetDimsNum();
    f.border = -1;
    long long total = 1;
    for (int i = 0; i < n; ++i) {
        f.padded[i] = a.GetDims()[i];
        f.steps[i] = static_cast<int>(total);
        total *= f.padded[i];
        if (total > 0x7FFFFFFFLL) Fail("Memory allocation failed");
    }
    f.count = static_cast<int>(total);
    // For an empty region the memory layout is already set and only the run starts remain empty.
    if (f.runStarts.empty()) return f;
    std::vector<int> sub(n, 0);
    const CVector2<int>& st = a.GetRoiStarts();
    for (size_t r = 0; r < f.runStarts.size(); ++r) {
        long long offset = st[0];
        for (int i = 1; i < n; ++i) offset += static_cast<long long>(sub[i] + st[i]) * f.steps[i];
        f.runStarts[r] = static_cast<int>(offset);
        for (int i = 1; i < n; ++i) {
            if (++sub[i] < f.sizes[i]) break;
            sub[i] = 0;
        }
    }
    return f;
}

// In a 5 x 4 region with border 1, subscripts (2, 1) give 3 * 1 + 2 * 7 = 17. The subscripts are
// not range-checked.
int MorphFrame::Index(const int* sub) const {
    long long offset = 0;
    for (int i = 0; i < dimsNum; ++i) offset += static_cast<long long>(sub[i] + border) * steps[i];
    return static_cast<int>(offset);
}

void MorphFrame::Offsets(const ArrayNT<unsigned char>& mask, std::vector<int>& full) const {
    full.clear();
    // An empty mask means no neighbours, not an error.
    if (mask.GetNumEl() == 0) return;
    CVector2<int> st(dimsNum);
    for (int i = 0; i < dimsNum; ++i) st[i] = steps[i];
    CVector2<int> offsets;
    NHoodSteps::GetFullStep(dimsNum, st, mask, offsets, true);
    // The zero offset is the mask's centre; an element is not its own neighbour.
    for (int i = 0; i < offsets.GetSize(); ++i)
        if (offsets[i] != 0) full.push_back(offsets[i]);
}

std::vector<int> RegionSizes(const ArrayN& a) {
    std::vector<int> s(a.GetDimsNum());
    for (int i = 0; i < a.GetDimsNum(); ++i) s[i] = a.GetRoiSizes()[i];
    return s;
}

// Every element starts as T(), and RegionalExtrema relies on this for the zero markers on its
// frame. The range test comes before the cast, which would turn a negative n into a huge size.
template <class T>
void FrameAllocate(std::vector<T>& buffer, long long n) {
    if (n < 0 || n > 0x7FFFFFFFLL) Fail("Memory allocation failed");
    try {
        buffer.assign(static_cast<size_t>(n), T());
    } catch (const std::bad_alloc&) {
        Fail("Memory allocation failed");
    }
}

// Overwrites the interior as well as the frame, so it must run before FrameLoad.
template <class T>
void FrameFill(std::vector<T>& buffer, T value) {
    for (T& v : buffer) v = value;
}

namespace {
// Sizes 5 x 4 x 1 match a 5 x 4 frame. A dropped dimension of size 1 adds no runs, so the run
// numbers still agree.
bool MorphFrameSameSizes(const ArrayN& a, const MorphFrame& frame) {
    const std::vector<int> s = RegionSizes(a);
    std::vector<int> f = frame.sizes;
    // Trailing singleton dimensions do not count.
    std::vector<int> x = s;
    while (x.size() > 1 && x.back() == 1) x.pop_back();
    while (f.size() > 1 && f.back() == 1) f.pop_back();
    return x == f;
}
}  // namespace

// The size check guarantees that the walk yields as many runs, of the same length, as the frame
// has; without it the copy could leave the buffer. Elements on the frame keep their values.
template <class T>
void FrameLoad(const ArrayNT<T>& src, const MorphFrame& frame, T* buf) {
    if (!MorphFrameSameSizes(src, frame)) Fail("Sizes mismatch");
    if (frame.runStarts.empty() || frame.runLength == 0) return;
    const int len = frame.runLength;
    MorphFrameWalkRuns(src.GetData(), src, [&](const T* run, long long r) {
        std::memcpy(buf + frame.runStarts[static_cast<size_t>(r)], run, sizeof(T) * static_cast<size_t>(len));
    });
}

// The reverse of FrameLoad: only the region of dst is written, and elements of dst outside it stay
// as they were.
template <class T>
void FrameStore(const T* buf, const MorphFrame& frame, ArrayNT<T>& dst) {
    if (!MorphFrameSameSizes(dst, frame)) Fail("Sizes mismatch");
    if (frame.runStarts.empty() || frame.runLength == 0) return;
    const int len = frame.runLength;
    MorphFrameWalkRuns(dst.GetData(), dst, [&](T* run, long long r) {
        std::memcpy(run, buf + frame.runStarts[static_cast<size_t>(r)], sizeof(T) * static_cast<size_t>(len));
    });
}

// The pointers refer to the array's own memory, so they are valid only while that storage stays in
// place.
template <class T>
void FrameRuns(ArrayNT<T>& a, std::vector<T*>& runs) {
    runs.clear();
    MorphFrameWalkRuns(a.GetData(), a, [&](T* run, long long) { runs.push_back(run); });
}

template <class T>
void FrameRuns(const ArrayNT<T>& a, std::vector<const T*>& runs) {
    runs.clear();
    MorphFrameWalkRuns(a.GetData(), a, [&](const T* run, long long) { runs.push_back(run); });
}

int Conn2dCode(const CConnectivity& conn) {
    const ArrayNT<unsigned char>& m = conn.mask;
    // Only a mask of exactly 3 x 3 qualifies. A 3 x 3 x 1 mask with three dimensions gives 0, and
    // RegionalExtrema then takes its offsets from the mask itself.
    if (m.GetDimsNum() != 2 || m.GetDims()[0] != 3 || m.GetDims()[1] != 3) return 0;
    const unsigned char* d = m.GetData();
    int edges = 0, corners = 0;
    for (int k = 0; k < 9; ++k) {
        // In the 3 x 3 mask index 4 is the centre, which is ignored whether set or not. The odd
        // indices share an edge with it, and the other even ones are corners.
        if (k == 4 || d[k] == 0) continue;
        if (k == 1 || k == 3 || k == 5 || k == 7)
            ++edges;
        else
            ++corners;
    }
    if (edges == 4 && corners == 0) return 4;
    if (edges == 4 && corners == 4) return 8;
    // A partial pattern, such as four edges and one corner, has no code and must go by its own
    // cells.
    return 0;
}

#define KRT_MORPH_FRAME_INSTANCE(T)                                       \
    template void FrameAllocate<T>(std::vector<T>&, long long);           \
    template void FrameFill<T>(std::vector<T>&, T);                       \
    template void FrameLoad<T>(const ArrayNT<T>&, const MorphFrame&, T*); \
    template void FrameStore<T>(const T*, const MorphFrame&, ArrayNT<T>&); \
    template void FrameRuns<T>(ArrayNT<T>&, std::vector<T*>&);             \
    template void FrameRuns<T>(const ArrayNT<T>&, std::vector<const T*>&);
// unsigned char serves the marker buffers as well as the images of that type.
KRT_MORPH_FRAME_INSTANCE(unsigned char)
KRT_MORPH_FRAME_INSTANCE(signed char)
KRT_MORPH_FRAME_INSTANCE(unsigned short)
KRT_MORPH_FRAME_INSTANCE(short)
KRT_MORPH_FRAME_INSTANCE(int)
KRT_MORPH_FRAME_INSTANCE(float)
KRT_MORPH_FRAME_INSTANCE(double)
#undef KRT_MORPH_FRAME_INSTANCE
