// ArrayN: shape, region of interest, two-dimensional view, reshaping and channel
// layout. No operation here moves a pixel; only Init/InitData touch the buffer.
#include "ArrayN.h"

#include <climits>
#include <vector>

#include "CoreVerify.h"
#include "Strider.h"

namespace {

// Values of a shape vector, taken before the array changes (the argument may be one
// of the array's own vectors).
std::vector<int> Values(const CVector2<int>& v) {
    const int n = v.GetSize();
    std::vector<int> out(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i) out[i] = v[i];
    return out;
}

// Product of the values; 1 for none, 0 when any value is 0. A product beyond the int
// range comes back as kBeyondInt (with its sign), so no caller's sizes can overflow it.
const long long kBeyondInt = static_cast<long long>(INT_MAX) + 1;

// Zeros are looked for first because the loop below returns as soon as the product leaves the int
// range: {70000, 70000, 0} must give 0, not kBeyondInt.
long long Product(const std::vector<int>& v) {
    for (int x : v)
        if (x == 0) return 0;
    long long p = 1;
    for (int x : v) {
        p *= x;  // |p| <= 2^31 before, so the product fits 64 bits
        if (p > INT_MAX || p < -static_cast<long long>(INT_MAX)) return p > 0 ? kBeyondInt : -kBeyondInt;
    }
    return p;
}

// Gives v exactly n entries; a new buffer only when the length changes.
void EnsureSize(CVector2<int>& v, int n) {
    if (v.GetSize() != n) v.Resize(n);
}

void Assign(CVector2<int>& v, const std::vector<int>& values) {
    EnsureSize(v, static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) v[static_cast<int>(i)] = values[i];
}

// Guards only the narrowing to int, so a negative count passes through to the caller; CheckedBytes
// below also refuses negatives.
int CheckedCount(long long count) {
    CORE_VERIFY(count >= INT_MIN && count <= INT_MAX, "Memory allocation failed");
    return static_cast<int>(count);
}

// Element size of a type for the byte checks; a type without one counts 1 byte here and
// is refused by the allocator with its own message.
int BytesPerElement(IppDataType type) {
    try {
        return GetPixelSizeType(type);
    } catch (const Exception&) {
        return 1;
    }
}

// Row and plane steps are ints of bytes: a step, or an element count times its element
// size, beyond the int range cannot be described by any array.
int CheckedBytes(long long bytes) {
    CORE_VERIFY(bytes >= 0 && bytes <= INT_MAX, "Memory allocation failed");
    return static_cast<int>(bytes);
}

}  // namespace

// ---- Construction, copy, release ------------------------------------------------------

ArrayN::ArrayN(IppDataType type, const Size2d<int>& size, eChannelsType layout) : VectorN(0, ipp32f) {
    ResetShape();
    Init(type, size, layout);
}

ArrayN::ArrayN(IppDataType type, const CVector2<int>& dimensions, eChannelsType layout) : VectorN(0, ipp32f) {
    // Gives the scalar fields defined values first. With an empty dimension list, NDim2d returns
    // before it sets the region and memory sizes, and these zeros are what remains.
    ResetShape();
    Init(type, dimensions, layout);
}

ArrayN::ArrayN(const ArrayN& other) : VectorN(other) {
    // The base copy constructor handles only the VectorN part, so the shape fields and vectors
    // still have to be brought over by CopyData.
    ResetShape();
    CopyData(other);
}

// The shape vectors release themselves (roiSizes, roiStarts, steps, dims: reverse
// order of declaration), then VectorN lets go of the buffer.
ArrayN::~ArrayN() = default;

ArrayN& ArrayN::operator=(const ArrayN& other) {
    if (this == &other) return *this;
    static_cast<VectorN&>(*this) = other;  // through the virtual slot
    CopyData(other);
    return *this;
}

eChannelsType ArrayN::GetChannelType() const { return channelType; }

int ArrayN::GetNumRoiEl() const {
    // Counts pixels of the region, not samples: a 4 x 5 region with three interleaved samples
    // gives 20, not 60. An array without dimensions gives 0 rather than the empty product 1.
    if (dimsNum <= 0) return 0;
    int n = 1;
    for (int i = 0; i < dimsNum; ++i) n *= roiSizes[i];
    return n;
}

// The shape vectors keep their old contents; dimsNum = 0 is what hides them, since the accessors
// and loops stop at dimsNum.
void ArrayN::ResetShape() {
    dimsNum = planesNum = rowStep = planeStep = 0;
    roiX = roiY = roiWidth = roiHeight = memWidth = memHeight = 0;
    channelType = C1;
}

void ArrayN::CopyData(const ArrayN& other) {
    VectorN::CopyData(other);
    dimsNum = other.dimsNum;
    planesNum = other.planesNum;
    rowStep = other.rowStep;
    planeStep = other.planeStep;
    roiX = other.roiX;
    roiY = other.roiY;
    roiWidth = other.roiWidth;
    roiHeight = other.roiHeight;
    memWidth = other.memWidth;
    memHeight = other.memHeight;
    channelType = other.channelType;
    dims.Copy(other.dims);
    steps.Copy(other.steps);
    roiStarts.Copy(other.roiStarts);
    roiSizes.Copy(other.roiSizes);
}

void ArrayN::CloneFrom(const ArrayN& other) {
    if (this == &other) return;
    VectorN::CloneFrom(other);  // own buffer with the other's elements and offsets
    // CopyData is used here for the shape, but it also runs VectorN::CopyData, so the pointers of
    // the freshly cloned buffer are held across it and put back. Without that the array would end
    // up pointing at the other's pixels.
    unsigned char* roi = roiData;
    unsigned char* mem = memData;
    unsigned char* base = memBase;
    CopyData(other);
    roiData = roi;
    memData = mem;
    memBase = base;
    external = false;
}

// ---- Allocation and wrapping -------------------------------------------------------------

void ArrayN::AllocateOrReset(long long count, IppDataType type) {
    try {
        if (count < INT_MIN || count > INT_MAX || (count > 0 && count * BytesPerElement(type) > INT_MAX)) {
            // Too many elements or bytes for the array's int sizes and steps: refused like
            // a failed allocation (the old buffer goes too), before any block is asked for.
            VectorN::Init(0, dataType);
            CORE_VERIFY(false, "Memory allocation failed");
        }
        VectorN::Init(static_cast<int>(count), type);
    } catch (...) {
        // The old buffer is gone: leave no shape that would describe it.
        ResetShape();
        throw;
    }
}

void ArrayN::Init(IppDataType type, const Size2d<int>& size, eChannelsType layout) {
    // The layout is looked up before the allocation, so a layout these helpers refuse leaves the
    // array as it was.
    const int planes = GetChannelPlanesNum(layout);
    const int samples = GetPixelChannelsNum(layout);
    AllocateOrReset(Product({size.width, size.height, planes, samples}), type);
    roiX = roiY = 0;
    roiWidth = memWidth = size.width;
    roiHeight = size.height;
    // The planes are stacked below each other in memory while the region covers the first one: 4 x
    // 5 with three planes gives dims {4, 15} and region sizes {4, 5}.
    memHeight = planes * size.height;
    channelType = layout;
    Set2dData();
}

void ArrayN::Init(IppDataType type, const CVector2<int>& dimensions, eChannelsType layout) {
    const int planes = GetChannelPlanesNum(layout);
    const int samples = GetPixelChannelsNum(layout);
    const std::vector<int> d = Values(dimensions);
    AllocateOrReset(Product(d) * planes * samples, type);
    dimsNum = static_cast<int>(d.size());
    channelType = layout;
    Assign(dims, d);
    Assign(roiSizes, d);
    Assign(roiStarts, std::vector<int>(d.size(), 0));
    // NDim2d derives the row and plane steps from the steps vector, so ComputeFullSteps has to run
    // before it.
    ComputeFullSteps();
    NDim2d();
}

void ArrayN::Init(IppDataType type, const CVector2<int>& size, const CVector2<int>& before,
                  const CVector2<int>& after) {
    const std::vector<int> s = Values(size), b = Values(before), a = Values(after);
    CORE_VERIFY(b.size() == a.size() && s.size() >= b.size(), "Sizes mismatch");
    CVector2<int> mem(static_cast<int>(s.size()));
    CVector2<int> starts(static_cast<int>(s.size()));
    CVector2<int> sizes(static_cast<int>(s.size()));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int k = static_cast<int>(i);
        // Borders may be given for the leading dimensions alone; the rest get none. Size {10, 20,
        // 3} with before {1, 2} and after {3, 4} allocates {14, 26, 3} and starts the region at
        // {1, 2, 0}.
        mem[k] = i < b.size() ? s[i] + b[i] + a[i] : s[i];
        starts[k] = i < b.size() ? b[i] : 0;
        sizes[k] = s[i];
    }
    Init(type, mem, C1);
    // SetRoi adds its starts to the current ones; Init has just zeroed those, so here they act as
    // absolute positions.
    SetRoi(starts, sizes);
}

void ArrayN::InitData(const void* data, const Size2d<int>& size, IppDataType type, eChannelsType layout) {
    GetChannelPlanesNum(layout);  // refuse a bad layout before any change
    const int count = CheckedCount(static_cast<long long>(size.width) * size.height);
    CheckedBytes(static_cast<long long>(count) * GetPixelChannelsNum(layout) * BytesPerElement(type));
    VectorN::InitData(data, count, type);
    roiX = roiY = 0;
    roiWidth = memWidth = size.width;
    roiHeight = memHeight = size.height;
    channelType = layout;
    Set2dData();
    // Must follow Set2dData, which would overwrite steps[1]. That call has already fixed rowStep
    // in bytes with the samples counted; this one sets steps[1] to the plain width, so steps then
    // count pixels.
    ComputeFullSteps();
}

void ArrayN::InitData(const void* data, const CVector2<int>& dimensions, IppDataType type) {
    const std::vector<int> d = Values(dimensions);
    const int count = CheckedCount(Product(d));
    // No layout is passed in and this method sets none, so the byte check here and NDim2d below
    // both work with the channelType the array already has.
    CheckedBytes(static_cast<long long>(count) * GetChannelsNum(channelType) * BytesPerElement(type));
    VectorN::InitData(data, count, type);
    dimsNum = static_cast<int>(d.size());
    Assign(dims, d);
    Assign(roiSizes, d);
    Assign(roiStarts, std::vector<int>(d.size(), 0));
    ComputeFullSteps();
    NDim2d();
}

// ---- Regions of interest -------------------------------------------------------------------

void ArrayN::SetRoi(const Roi2d<int>& r) {
    // The rectangle is measured from the start of memory, not from the current region; the vector
    // overload below is relative instead. The check comes first, so a refused rectangle changes
    // nothing.
    CORE_VERIFY(isLegalMemRoi(r), "Region size error");
    const int samples = GetPixelChannelsNum(channelType);
    roiX = r.x;
    roiY = r.y;
    roiWidth = r.width;
    roiHeight = r.height;
    // With 8-bit data, three samples and a width of 100, rowStep is 300, so x = 10, y = 2 lies 2 *
    // 300 + 10 * 3 = 630 bytes after memData.
    roiData = memData + static_cast<long long>(r.y) * rowStep +
              static_cast<long long>(r.x) * samples * pixelSize;
    // Rebuilds the shape vectors from the two-dimensional fields, so an array with more dimensions
    // is seen as memWidth x memHeight from here on.
    Set2dData();
    // Plane p of the region lies one memory plane after plane p - 1, whatever the
    // region's size.
    if (planesNum > 0) planeStep = CheckedBytes(static_cast<long long>(rowStep) * (memHeight / planesNum));
}

void ArrayN::SetRoi(const CVector2<int>& starts, const CVector2<int>& sizes) {
    const std::vector<int> st = Values(starts), sz = Values(sizes);
    const int n = static_cast<int>(st.size());
    CORE_VERIFY(n <= dimsNum, "Dimension mismatch");
    CORE_VERIFY(static_cast<int>(sz.size()) <= dimsNum, "Dimension mismatch");
    CORE_VERIFY(n == static_cast<int>(sz.size()), "Dimension mismatch");
    const int samples = GetPixelChannelsNum(channelType);
    for (int i = 0; i < n; ++i) {
        // Starts are relative to the present region and may be negative, which moves or widens it
        // back into the surrounding memory: a start of 4 with st = -1 becomes 3. Sizes are
        // absolute, and dimensions past n keep their region.
        const long long start = static_cast<long long>(roiStarts[i]) + st[i];
        CORE_VERIFY(start >= 0 && sz[i] >= 0 && start + sz[i] <= dims[i], "Dimension mismatch");
        roiStarts[i] = static_cast<int>(start);
        roiSizes[i] = sz[i];
    }
    long long offset = 0;
    // Sums over all dimensions, not just the n given, because the untouched ones may have a start
    // of their own; the offset is taken from memData, so repeated calls do not accumulate.
    for (int i = 0; i < dimsNum; ++i) offset += static_cast<long long>(steps[i]) * roiStarts[i];
    roiData = memData + offset * samples * pixelSize;
    NDim2d();
}

Strider ArrayN::GetStrider() const {
    CVector2<int> starts(dimsNum), ends(dimsNum), sizes(dimsNum), st(dimsNum);
    for (int i = 0; i < dimsNum; ++i) {
        starts[i] = roiStarts[i];
        // Ends are exclusive and, like the starts, are positions in the whole array rather than in
        // the region.
        ends[i] = roiStarts[i] + roiSizes[i];
        sizes[i] = dims[i];
        st[i] = steps[i];
    }
    return Strider(starts, ends, sizes, st);
}

// ---- Queries and predicates ------------------------------------------------------------------

int ArrayN::GetDim(int i) const {
    // Dimensions past the last one read as size 1, step 1, region size 1 and start 0 throughout
    // these four accessors, so callers can ask for dimension 1 of a one-dimensional array; only a
    // negative index is refused.
    CORE_VERIFY(i >= 0, "index is out of range");
    return i < dimsNum ? dims[i] : 1;
}

int ArrayN::GetStep(int i) const {
    CORE_VERIFY(i >= 0, "index is out of range");
    return i < dimsNum ? steps[i] : 1;
}

int ArrayN::GetRoiSize(int i) const {
    CORE_VERIFY(i >= 0, "index is out of range");
    return i < dimsNum ? roiSizes[i] : 1;
}

int ArrayN::GetStartingPoint(int i) const {
    CORE_VERIFY(i >= 0, "index is out of range");
    return i < dimsNum ? roiStarts[i] : 0;
}

// Takes the first two dimensions alone, so {4, 5, 6} gives 4 x 5, whereas memHeight after NDim2d
// counts all 30 rows.
Size2d<int> ArrayN::GetMemSize() const { return Size2d<int>(GetDim(0), GetDim(1)); }

bool ArrayN::isLegalMemRoi(const Roi2d<int>& r) const {
    return r.x >= 0 && r.y >= 0 && static_cast<long long>(r.x) + r.width <= memWidth &&
           static_cast<long long>(r.y) + r.height <= memHeight;
}

bool ArrayN::isLegalRoi(const Roi2d<int>& r) const {
    // The rectangle is relative to the region's corner but is tested against the memory, so it may
    // reach outside the region. The sums are 64-bit so that large offsets cannot wrap and pass.
    const long long x = static_cast<long long>(roiX) + r.x;
    const long long y = static_cast<long long>(roiY) + r.y;
    return x >= 0 && y >= 0 && x + r.width <= memWidth && y + r.height <= memHeight;
}

bool ArrayN::isInRoi(int x, int y) const {
    // Tests the whole memory, not the region: with roiX = 1, x = -1 still counts as inside. The
    // vector overload below differs on both points, taking absolute positions and testing them
    // against the region itself.
    const long long px = static_cast<long long>(roiX) + x;
    const long long py = static_cast<long long>(roiY) + y;
    return px >= 0 && px < memWidth && py >= 0 && py < memHeight;
}

bool ArrayN::isInRoi(const CVector2<int>& s) const {
    CORE_VERIFY(s.GetSize() >= dimsNum, "Dimension mismatch");
    for (int i = 0; i < dimsNum; ++i)
        if (s[i] < roiStarts[i] || s[i] >= roiStarts[i] + roiSizes[i]) return false;
    return true;
}

bool ArrayN::isContinuousRowsMemory() const { return roiWidth * pixelSize == rowStep; }

bool ArrayN::isFilterable(const Size2d<int>& kernel, const Point2d<int>& anchor) const {
    // A filter reads anchor pixels before each region pixel and kernel - anchor - 1 after it, and
    // these must exist in memory. With kernel 5 and anchor 2, a region of 96 in a width of 100
    // passes at roiX = 2, where 2 columns remain on the right, and fails at 3.
    return roiX >= anchor.x && roiY >= anchor.y &&
           memWidth - roiWidth - roiX >= kernel.width - anchor.x - 1 &&
           memHeight - roiHeight - roiY >= kernel.height - anchor.y - 1;
}

bool ArrayN::isFilterable(const CVector2<int>& kernel, const CVector2<int>& anchor) const {
    CORE_VERIFY(kernel.GetSize() == anchor.GetSize(), "Sizes mismatch");
    for (int i = 0; i < kernel.GetSize(); ++i) {
        // The kernel may have more dimensions than the array: the accessors then report size 1 at
        // start 0, so an extra kernel dimension larger than 1 is refused.
        const int start = GetStartingPoint(i);
        if (start < anchor[i]) return false;
        if (GetDim(i) - GetRoiSize(i) - start < kernel[i] - anchor[i] - 1) return false;
    }
    return true;
}

bool ArrayN::isEqualRegionSize(const ArrayN& other) const {
    // The number of dimensions has to match too, so {10} and {10, 1} count as different although
    // the accessors describe them alike.
    if (dimsNum != other.dimsNum) return false;
    for (int i = 0; i < dimsNum; ++i)
        if (roiSizes[i] != other.roiSizes[i]) return false;
    return true;
}

bool ArrayN::isEqualRegion(const ArrayN& other) const {
    if (!isEqualRegionSize(other)) return false;
    for (int i = 0; i < dimsNum; ++i)
        if (roiStarts[i] != other.roiStarts[i]) return false;
    return true;
}

bool ArrayN::isEqualDim(const ArrayN& other) const {
    if (dimsNum != other.dimsNum) return false;
    for (int i = 0; i < dimsNum; ++i)
        if (dims[i] != other.dims[i]) return false;
    return true;
}

// ---- Derivations of the two shape forms ----------------------------------------------------------

void ArrayN::ComputeFullSteps() {
    if (dimsNum <= 0) return;
    EnsureSize(steps, dimsNum);
    steps[0] = 1;
    // Dims {4, 5, 6} give steps 1, 4, 20, counted in pixels. The range check is needed even after
    // the element count was accepted: {100000, 100000, 0} holds nothing, yet its third step would
    // be 10,000,000,000.
    for (int i = 1; i < dimsNum; ++i) steps[i] = CheckedCount(static_cast<long long>(dims[i - 1]) * steps[i - 1]);
}

// Folds the dimensions after the first into rows, giving the two-dimensional view. Dims {4, 5, 6}
// with 2-byte elements and a one-plane layout give memHeight 30, planesNum 6, rowStep 8 and
// planeStep 40. It reads dims, steps, the region vectors and pixelSize, so these must be current.
void ArrayN::NDim2d() {
    const int n = dimsNum;
    if (n <= 0) {
        rowStep = planeStep = 0;
        return;
    }
    const int planes = GetChannelPlanesNum(channelType);
    long long rows = 1, roiRows = 1, dimPlanes = 1;
    for (int i = 1; i < n; ++i) {
        rows *= dims[i];
        roiRows *= roiSizes[i];
        if (i >= 2) dimPlanes *= dims[i];
    }
    const long long size = pixelSize;
    long long row = 0, plane = 0;
    if (n == 1) {
        plane = size * dims[0];
    } else if (n == 2) {
        row = size * steps[1];
        plane = size * steps[1] * dims[1];
    } else {
        row = size * steps[1];
        plane = size * steps[2];
    }
    // Every field is checked before the first changes.
    const int height = CheckedCount(planes * rows), regionHeight = CheckedCount(roiRows);
    // The layout decides the number of planes only while the dimensions from the third on multiply
    // to 1; otherwise that product does.
    const int planeCount = dimPlanes == 1 ? planes : CheckedCount(dimPlanes);
    const int rowBytes = CheckedBytes(row), planeBytes = CheckedBytes(plane);
    memWidth = dims[0];
    memHeight = height;
    roiX = roiStarts[0];
    roiY = n > 1 ? roiStarts[1] : 0;
    roiWidth = roiSizes[0];
    roiHeight = regionHeight;
    planesNum = planeCount;
    rowStep = rowBytes;
    planeStep = planeBytes;
}

// The opposite direction to NDim2d: the two-dimensional fields are the source and the shape
// vectors are rebuilt from them, so callers set the memory and region fields first.
void ArrayN::Set2dData() {
    const int samples = GetPixelChannelsNum(channelType);
    planesNum = GetChannelPlanesNum(channelType);
    dimsNum = 2;
    dims.Resize(2);
    roiStarts.Resize(2);
    roiSizes.Resize(2);
    steps.Resize(2);
    dims[0] = memWidth;
    dims[1] = memHeight;
    roiStarts[0] = roiX;
    roiStarts[1] = roiY;
    roiSizes[0] = roiWidth;
    roiSizes[1] = roiHeight;
    steps[0] = 1;
    steps[1] = CheckedCount(static_cast<long long>(samples) * memWidth);
    rowStep = CheckedBytes(static_cast<long long>(steps[1]) * pixelSize);
    // Equals the distance between planes only when the region spans a whole plane, as after Init;
    // SetRoi therefore computes it again.
    planeStep = CheckedBytes(static_cast<long long>(roiWidth) * roiHeight * samples * pixelSize);
}

// ---- Reshaping and channel layout ------------------------------------------------------------------

void ArrayN::Reshape(const CVector2<int>& newDims) {
    const std::vector<int> d = Values(newDims);
    // Compared before any field changes, so a refused reshape leaves the array intact. An accepted
    // one drops the region and the channel layout.
    CORE_VERIFY(Product(d) == length, "Reshape must preserve the number of elements");
    channelType = C1;
    dimsNum = static_cast<int>(d.size());
    Assign(dims, d);
    Assign(roiStarts, std::vector<int>(d.size(), 0));
    Assign(roiSizes, d);
    ComputeFullSteps();
    roiData = memData;  // the whole array is the region now
    NDim2d();
}

void ArrayN::Reshape(const CVector2<int>& newDims, eChannelsType layout) {
    const int planes = GetChannelPlanesNum(layout);
    const int samples = GetPixelChannelsNum(layout);
    const std::vector<int> d = Values(newDims);
    // The new dimensions count pixels, so planes and samples are multiplied in: with one plane and
    // three samples, a length of 60 needs dimensions whose product is 20.
    CORE_VERIFY(Product(d) * planes * samples == length, "Reshape must preserve the number of elements");
    channelType = layout;
    dimsNum = static_cast<int>(d.size());
    Assign(dims, d);
    Assign(roiStarts, std::vector<int>(d.size(), 0));
    Assign(roiSizes, d);
    ComputeFullSteps();
    roiData = memData;
    NDim2d();
}

void ArrayN::Squeeze() {
    // Two-dimensional arrays stay as they are, so {1, 5} keeps its leading 1, while {1, 5, 1}
    // shrinks to the single dimension {5}.
    if (dimsNum == 2 || dimsNum <= 0) return;
    std::vector<int> d, st, sz;
    for (int i = 0; i < dimsNum; ++i) {
        // Dropping a size of 1 leaves the steps of the kept dimensions unchanged: {4, 1, 6} has
        // steps 1, 4, 4 and {4, 6} has 1, 4, so no pixel has to move.
        if (dims[i] == 1) continue;
        d.push_back(dims[i]);
        st.push_back(roiStarts[i]);
        sz.push_back(roiSizes[i]);
    }
    if (static_cast<int>(d.size()) == dimsNum) return;  // no dimension of size 1
    if (d.empty()) {
        dimsNum = 2;
        Assign(dims, {1, 1});
        Assign(steps, {1, 1});
        Assign(roiStarts, {0, 0});
        Assign(roiSizes, {1, 1});
        return;
    }
    dimsNum = static_cast<int>(d.size());
    Assign(dims, d);
    Assign(roiStarts, st);
    Assign(roiSizes, sz);
    ComputeFullSteps();
    NDim2d();
}

void ArrayN::ExtendDimension(int n) {
    if (n <= dimsNum) return;
    // Added dimensions have size 1 and start 0, so no pixel changes its offset: {4, 5} extended to
    // four dimensions becomes {4, 5, 1, 1} with steps 1, 4, 20, 20.
    std::vector<int> d(n, 1), st(n, 0), sz(n, 1);
    for (int i = 0; i < dimsNum; ++i) {
        d[i] = dims[i];
        st[i] = roiStarts[i];
        sz[i] = roiSizes[i];
    }
    dimsNum = n;
    Assign(dims, d);
    Assign(roiStarts, st);
    Assign(roiSizes, sz);
    ComputeFullSteps();
}

void ArrayN::SetRows2Channels() {
    CORE_VERIFY(planesNum == 1, "number of planes must be 1");
    // The old second dimension becomes the channel count, so both sizes are read before Assign
    // overwrites dims: {500, 3} turns into {500, 1, 1} with a three-channel type.
    const eChannelsType layout = Channels2Type(GetDim(1), true);
    const int width = GetDim(0);
    channelType = layout;
    Assign(dims, {width, 1, 1});
    roiWidth = width;
    roiHeight = 1;
    planeStep = rowStep;
}

void ArrayN::SetChannels2Planes() {
    // The count comes from channelType, so it is read before that becomes C1. Only the
    // two-dimensional fields change: three planes with a region height of 50 become one region of
    // 150 rows.
    const int planes = GetChannelPlanesNum(channelType);
    planesNum = planes;
    channelType = C1;
    roiHeight = planes * roiHeight;
}

void ArrayN::GetLogicalPlane(int plane, ArrayN& d) const {
    CORE_VERIFY(plane >= 0 && plane < planesNum, "plane index is out of range");
    // d is written while this array's fields are still being read, so the two must be distinct
    // objects.
    CORE_VERIFY(&d != this, "Src and Dst are the same object");
    const int samples = GetPixelChannelsNum(channelType);
    d = *this;
    // The assignment brought over the folded fields, whose heights may span all planes; the first
    // two dimensions describe a single one. d gets no buffer of its own, as its pointers are set
    // into this array's memory.
    d.roiX = GetStartingPoint(0);
    d.roiY = GetStartingPoint(1);
    d.roiWidth = GetRoiSize(0);
    d.roiHeight = GetRoiSize(1);
    d.memWidth = GetDim(0);
    d.memHeight = GetDim(1);
    d.planesNum = 1;
    d.dimsNum = 2;
    // For dims {4, 5, 6} of bytes, planeStep is 20 and plane 2 starts 40 bytes in. The region's
    // offset is then added within that plane.
    d.memData = memData + static_cast<long long>(plane) * planeStep;
    d.roiData = d.memData + static_cast<long long>(d.roiY) * rowStep +
                static_cast<long long>(d.roiX) * samples * pixelSize;
}
