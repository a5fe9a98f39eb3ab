// Typed arrays over ArrayN. The template parameter fixes the element type (the
// IppDataType code of T) and the type of the pointers the accessors return; no
// class here adds a field, so every typed array is exactly an ArrayN.
//
//   ArrayNT<T>   rows, planes and data counted from the start of the memory
//   Array2dT<T>  rows, planes and data counted from the start of the region, so a
//                region can go to code that knows only (pointer, step, size)
//   Array3dT<T>  three sizes; memory-based rows, region-based planes and data
//
// Row and plane steps are byte distances. Copies and assignments share the
// buffer; views (GetRoiView, GetMemView, GetPlane, GetChannel) share it too and
// describe only a part of it. CopyRoi and Set walk the region of interest with
// RoiCopy<T> / RoiSet<T>, one typed block call per run along dimension 0.
#ifndef KRT_ARRAYNT_H
#define KRT_ARRAYNT_H

#include <cstddef>

#include "ArrayN.h"
#include "Exception.h"
#include "IppUtils.h"
#include "Margins2d.h"
#include "Memalloc.h"
#include "Vector2.h"

// Sizes of dimensions 0, 1 and 2.
struct Size3d {
    int width;
    int height;
    int depth;
};

template <class T> class RoiCopy;
template <class T> class RoiSet;

namespace krt_detail {
// Fails with "Error Message: <message>", code 0, unless condition holds.
inline void ArrayVerify(bool condition, const char* message) {
    if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
}
// Writes entry i of a shape vector that has one; views of arrays with fewer
// entries leave the missing ones alone instead of writing past the buffer.
inline void SetEntry(CVector2<int>& v, int i, int value) {
    if (i < v.GetSize()) v[i] = value;
}
// Elements per index of dimension 0. The two-dimensional form of an interleaved
// layout counts dimension 0 in pixels (steps[1] = samples x dims[0]); there a
// run of n pixels is n x samples elements. Everywhere else an index is an element.
inline int RunFactor(const ArrayN& a) {
    const int k = GetPixelChannelsNum(a.channelType);
    if (k > 1 && a.dimsNum >= 2 && a.steps.GetSize() >= 2 && a.dims.GetSize() >= 1 &&
        a.steps[1] == k * a.dims[0])
        return k;
    return 1;
}
}  // namespace krt_detail

template <class T>
class ArrayNT : public ArrayN {
public:
    // Element-type code of T.
    static IppDataType TypeCode() { return GetIppDataType(static_cast<const T*>(nullptr)); }

    // Empty: 0 x 0, one channel, no buffer.
    ArrayNT() : ArrayN(TypeCode(), Size2d<int>(0, 0), C1) {}
    // A new N-dimensional buffer, all of it the region.
    explicit ArrayNT(const CVector2<int>& dims) : ArrayN(TypeCode(), dims, C1) {}
    // Shares the buffer, copies the shape.
    ArrayNT(const ArrayNT& other) : ArrayN(other) {}
    virtual ~ArrayNT() {}

    // Shares other's buffer and copies its shape; nothing for itself.
    ArrayNT& operator=(const ArrayNT& other) {
        if (this != &other) ArrayN::operator=(other);
        return *this;
    }

    // Re-initialisations: this array lets go of its buffer (other holders keep it).
    void Init(const Size2d<int>& size, eChannelsType ch) { ArrayN::Init(TypeCode(), size, ch); }
    void Init(const CVector2<int>& dims) { ArrayN::Init(TypeCode(), dims, C1); }
    // (w + left + right) x (h + top + bottom) pixels, region (left, top, w, h).
    void InitPadded(const Size2d<int>& size, const Margins2d& m, eChannelsType ch) {
        ArrayN::Init(TypeCode(), Size2d<int>(size.width + m.left + m.right, size.height + m.top + m.bottom), ch);
        ArrayN::SetRoi(Roi2d<int>(m.left, m.top, size.width, size.height));
    }
    // Wraps caller memory of width x height pixels of layout ch without copying;
    // the memory is never freed by any holder and must outlive them all.
    void InitData(const T* data, const Size2d<int>& size, eChannelsType ch) {
        const int k = GetPixelChannelsNum(ch);
        const int p = GetChannelPlanesNum(ch);
        CVector2<int> shape(p == 1 ? 2 : 3);
        shape[0] = k * size.width;
        shape[1] = size.height;
        if (p != 1) shape[2] = p;
        ArrayN::InitData(data, shape, TypeCode());
        channelType = ch;
        roiWidth = size.width;
        roiHeight = size.height;
    }

    // Shares an untyped array holding elements of T.
    void Assign(const ArrayN& other) {
        krt_detail::ArrayVerify(dataType == other.dataType, "Types mismatch");
        krt_detail::ArrayVerify(this != &other, "Src and Dst are the same object");
        ArrayN::operator=(other);
        ArrayN::CopyData(other);
    }

    // Copies the source's region into this array's region; both must have the
    // same number of dimensions and region sizes ("Dimension mismatch"). Nothing
    // happens for a source without elements.
    virtual void CopyRoi(const ArrayNT& source);
    // Writes value into every element of the region.
    virtual void Set(T value);

    // Memory-based accessors (unchecked).
    virtual T* GetRowData(int y) { return Address(memData, y, rowStep); }
    virtual const T* GetRowData(int y) const { return Address(memData, y, rowStep); }
    virtual T* GetPlaneData(int i) { return Address(memData, i, planeStep); }
    virtual const T* GetPlaneData(int i) const { return Address(memData, i, planeStep); }
    virtual T* GetData() { return reinterpret_cast<T*>(memData); }
    virtual const T* GetData() const { return reinterpret_cast<const T*>(memData); }

    // Element at an N-dimensional subscript counted from the memory start (not the
    // region); the subscripts are not compared with the sizes.
    T* GetAddress(const CVector2<int>& index) {
        krt_detail::ArrayVerify(index.GetSize() == dimsNum, "Index length must match the number of dimensions.");
        std::ptrdiff_t offset = 0;
        for (int i = 0; i < dimsNum; ++i) offset += static_cast<std::ptrdiff_t>(index[i]) * steps[i];
        return reinterpret_cast<T*>(memData) + offset;
    }

    // View of the whole N-dimensional memory.
    void GetMemView(ArrayNT& destination) const {
        CheckDestination(destination);
        destination.ArrayN::operator=(*this);
        destination.roiX = 0;
        destination.roiY = 0;
        destination.roiWidth = memWidth;
        destination.roiHeight = memHeight;
        destination.roiData = memData;
        for (int i = 0; i < destination.roiStarts.GetSize(); ++i) destination.roiStarts[i] = 0;
        destination.roiSizes.Copy(destination.dims);
        if (GetChannelPlanesNum(destination.channelType) > 1) destination.channelType = C1;
    }
    // Plane i of an array of more than two dimensions, as a two-dimensional view.
    void GetPlane(int i, ArrayNT& destination) const { GetLogicalPlane(i, destination); }

protected:
    static T* Address(unsigned char* base, int index, int step) {
        return reinterpret_cast<T*>(base + static_cast<std::ptrdiff_t>(index) * step);
    }
    static const T* Address(const unsigned char* base, int index, int step) {
        return reinterpret_cast<const T*>(base + static_cast<std::ptrdiff_t>(index) * step);
    }
    void CheckDestination(const ArrayN& destination) const {
        krt_detail::ArrayVerify(&destination != this, "Src and Dst are the same object");
    }
    // roiData of a view from its own memData and region: roiY rows and roiX pixels
    // of `samples` interleaved values further.
    static void PlaceRoi(ArrayN& view, int samples) {
        view.roiData = view.memData + static_cast<std::ptrdiff_t>(view.roiY) * view.rowStep +
                       static_cast<std::ptrdiff_t>(view.roiX) * samples * view.pixelSize;
    }
};

template <class T>
class Array2dT : public ArrayNT<T> {
public:
    Array2dT() {}
    // width x height pixels of layout ch, all of it the region.
    Array2dT(const Size2d<int>& size, eChannelsType ch) { ArrayN::Init(ArrayNT<T>::TypeCode(), size, ch); }
    // Padded buffer whose region is the inner width x height block.
    Array2dT(const Size2d<int>& size, const Margins2d& margins, eChannelsType ch) {
        this->InitPadded(size, margins, ch);
    }
    Array2dT(const Array2dT& other) = default;
    Array2dT& operator=(const Array2dT& other) = default;
    Array2dT& operator=(const ArrayNT<T>& other) {
        ArrayNT<T>::operator=(other);
        return *this;
    }

    // Region-based accessors (unchecked).
    virtual T* GetRowData(int y) { return this->Address(this->roiData, y, this->rowStep); }
    virtual const T* GetRowData(int y) const { return this->Address(this->roiData, y, this->rowStep); }
    virtual T* GetPlaneData(int i) { return this->Address(this->roiData, i, this->planeStep); }
    virtual const T* GetPlaneData(int i) const { return this->Address(this->roiData, i, this->planeStep); }
    virtual T* GetData() { return reinterpret_cast<T*>(this->roiData); }
    virtual const T* GetData() const { return reinterpret_cast<const T*>(this->roiData); }

    // A rectangle given relative to this array's region. "Region Size Error" when
    // it leaves the memory or has a negative size (the destination then shares the
    // whole array).
    void GetRoiView(const Roi2d<int>& region, ArrayNT<T>& destination) const {
        this->CheckDestination(destination);
        destination.ArrayN::operator=(*this);
        krt_detail::ArrayVerify(region.width >= 0 && region.height >= 0 && this->isLegalRoi(region),
                                "Region Size Error");
        destination.roiX = this->roiX + region.x;
        destination.roiY = this->roiY + region.y;
        destination.roiWidth = region.width;
        destination.roiHeight = region.height;
        this->PlaceRoi(destination, GetPixelChannelsNum(this->channelType));
        krt_detail::SetEntry(destination.roiStarts, 0, destination.roiX);
        krt_detail::SetEntry(destination.roiStarts, 1, destination.roiY);
        krt_detail::SetEntry(destination.roiSizes, 0, region.width);
        krt_detail::SetEntry(destination.roiSizes, 1, region.height);
    }

    // The whole two-dimensional memory, margins included. The stacked planes of a
    // planar layout, or the planes of a higher-dimensional shape, become the rows
    // of one tall single-plane image, so the region never reaches past the memory.
    void GetMemView(ArrayNT<T>& destination) const {
        this->CheckDestination(destination);
        destination.ArrayN::operator=(*this);
        const int w = this->memWidth;
        const int h = this->memHeight;
        krt_detail::ArrayVerify(this->isLegalMemRoi(Roi2d<int>(0, 0, w, h)), "Region Size Error");
        destination.roiX = 0;
        destination.roiY = 0;
        destination.roiWidth = w;
        destination.roiHeight = h;
        destination.roiData = destination.memData;
        krt_detail::SetEntry(destination.roiStarts, 0, 0);
        krt_detail::SetEntry(destination.roiStarts, 1, 0);
        krt_detail::SetEntry(destination.roiSizes, 0, w);
        krt_detail::SetEntry(destination.roiSizes, 1, h);
        const bool planar = GetChannelPlanesNum(destination.channelType) > 1;
        if (planar) destination.channelType = C1;
        if (planar || destination.dimsNum > 2) {
            destination.dimsNum = 2;
            destination.planesNum = 1;
            krt_detail::SetEntry(destination.dims, 0, w);
            krt_detail::SetEntry(destination.dims, 1, h);
        }
    }

    // Makes the memory exactly the region: the memory start moves to the region's
    // first pixel, the memory size and the first two dimensions become the region
    // size, the region starts 0. No pixel moves.
    void CropToRoi() {
        const int k = krt_detail::RunFactor(*this);
        this->memData = this->roiData;
        this->memWidth = this->roiWidth;
        this->memHeight = this->roiHeight;
        this->roiX = 0;
        this->roiY = 0;
        krt_detail::SetEntry(this->dims, 0, k * this->roiWidth);
        krt_detail::SetEntry(this->dims, 1, this->roiHeight);
        for (int i = 0; i < this->roiStarts.GetSize(); ++i) this->roiStarts[i] = 0;
        this->roiSizes.Copy(this->dims);
    }

    // Plane i of a planar multi-channel image as a one-channel image of one
    // plane's memory. "Plane index is out of range" unless 0 <= i < planes.
    void GetChannel(int i, ArrayNT<T>& destination) const {
        const int planes = GetChannelPlanesNum(this->GetChannelType());
        krt_detail::ArrayVerify(i >= 0 && i < planes, "Plane index is out of range");
        this->CheckDestination(destination);
        destination.ArrayN::operator=(*this);
        destination.channelType = C1;
        destination.memData = this->memData + static_cast<std::ptrdiff_t>(i) * this->planeStep;
        this->PlaceRoi(destination, GetPixelChannelsNum(this->channelType));
        krt_detail::SetEntry(destination.roiStarts, 0, destination.roiX);
        krt_detail::SetEntry(destination.roiStarts, 1, destination.roiY);
        krt_detail::SetEntry(destination.roiSizes, 0, destination.roiWidth);
        krt_detail::SetEntry(destination.roiSizes, 1, destination.roiHeight);
        // The view's memory is one plane: the rows of all planes divided by their
        // number, so nothing that looks around the region reaches past the buffer.
        const int planeRows = this->memHeight / planes;
        destination.memWidth = this->GetDim(0);
        destination.memHeight = planeRows;
        destination.planesNum = 1;
        destination.length = destination.roiWidth * destination.roiHeight;
        destination.dimsNum = 2;
        CVector2<int> planeDims(2);
        planeDims[0] = this->GetDim(0);
        planeDims[1] = planeRows;
        destination.dims = planeDims;
    }
};

template <class T>
class Array3dT : public ArrayNT<T> {
public:
    explicit Array3dT(const Size3d& size) {
        CVector2<int> dims(3);
        dims[0] = size.width;
        dims[1] = size.height;
        dims[2] = size.depth;
        ArrayN::Init(ArrayNT<T>::TypeCode(), dims, C1);
    }
    Array3dT(const Array3dT& other) = default;
    Array3dT& operator=(const Array3dT& other) = default;
    Array3dT& operator=(const ArrayNT<T>& other) {
        ArrayNT<T>::operator=(other);
        return *this;
    }

    // Rows stay memory-based; planes and data are region-based.
    virtual T* GetPlaneData(int i) { return this->Address(this->roiData, i, this->planeStep); }
    virtual const T* GetPlaneData(int i) const { return this->Address(this->roiData, i, this->planeStep); }
    virtual T* GetData() { return reinterpret_cast<T*>(this->roiData); }
    virtual const T* GetData() const { return reinterpret_cast<const T*>(this->roiData); }
};

// Walks the region of interest of a source and a destination of equal region
// sizes in memory order, dimension 0 fastest, and hands every run along
// dimension 0 to ProcessRun. Two running element offsets are advanced by carries
// precomputed per dimension; no address is computed from subscripts in the walk.
template <class T>
class RoiCopy {
public:
    // The caller guarantees equal dimension counts and region sizes (CopyRoi checks).
    RoiCopy(const ArrayNT<T>& source, const ArrayNT<T>& destination)
        : srcOffset(0), dstOffset(0), src(source), dst(destination) {
        const int n = source.GetDimsNum();
        srcJumps.Resize(n < 3 ? 2 : n);
        dstJumps.Resize(n < 3 ? 2 : n);
        starts.Copy(source.GetRoiStarts());
        ends.Copy(source.GetRoiSizes());
        if (n <= 0) return;
        CVector2<int> dstStarts, dstEnds, srcSteps, dstSteps;
        dstStarts.Copy(destination.GetRoiStarts());
        dstEnds.Copy(destination.GetRoiSizes());
        srcSteps.Copy(source.GetSteps());
        dstSteps.Copy(destination.GetSteps());
        // Dimension 0 in elements: a pixel of an interleaved two-dimensional
        // array is `samples` elements.
        const int fs = krt_detail::RunFactor(source);
        const int fd = krt_detail::RunFactor(destination);
        starts[0] *= fs;
        ends[0] = starts[0] + ends[0] * fs;
        dstStarts[0] *= fd;
        dstEnds[0] = dstStarts[0] + dstEnds[0] * fd;
        srcOffset = starts[0];
        dstOffset = dstStarts[0];
        for (int i = 1; i < n; ++i) {
            srcOffset += starts[i] * srcSteps[i];
            dstOffset += dstStarts[i] * dstSteps[i];
        }
        for (int j = 1; j < n; ++j) {
            ends[j] += starts[j];
            dstEnds[j] += dstStarts[j];
            srcJumps[j] = (starts[j - 1] - ends[j - 1]) * (j == 1 ? 1 : srcSteps[j - 1]) + srcSteps[j];
            dstJumps[j] = (dstStarts[j - 1] - dstEnds[j - 1]) * (j == 1 ? 1 : dstSteps[j - 1]) + dstSteps[j];
        }
    }
    virtual ~RoiCopy() {}

    // Walks dimensions d down to 0 between starts and ends.
    void Walk(const int* walkStarts, const int* walkEnds, int d) {
        if (d == 0) {
            ProcessRun(walkStarts[0], walkEnds[0]);
            return;
        }
        for (int i = walkStarts[d]; i < walkEnds[d]; ++i) {
            Walk(walkStarts, walkEnds, d - 1);
            srcOffset += srcJumps[d];
            dstOffset += dstJumps[d];
        }
    }
    // The whole walk, from the top dimension; nothing for an array without dimensions.
    void Run() {
        const int n = src.GetDimsNum();
        if (n > 0) Walk(starts.GetData(), ends.GetData(), n - 1);
    }

    // One run of dimension 0, subscripts start .. end - 1. An empty run moves
    // nothing: the block primitives refuse a length of 0.
    virtual void ProcessRun(int start, int end) {
        const int len = end - start;
        if (len > 0)
            ippsCopy(src.ArrayNT<T>::GetData() + srcOffset, dst.ArrayNT<T>::GetData() + dstOffset, len);
        srcOffset += len;
        dstOffset += len;
    }

protected:
    CVector2<int> srcJumps;  // carry of dimension j >= 1 in the source (elements)
    CVector2<int> dstJumps;  // the same in the destination
    CVector2<int> starts;    // source region starts (dimension 0 in elements)
    CVector2<int> ends;      // exclusive source region ends
    int srcOffset;           // next element of the source, from its memory start
    int dstOffset;           // next element of the destination
    ArrayNT<T> src;          // shares the source's buffer during the walk
    ArrayNT<T> dst;          // shares the destination's buffer during the walk
};

// Fills the region of one array with a value, run by run.
template <class T>
class RoiSet : public RoiCopy<T> {
public:
    RoiSet(const ArrayNT<T>& array, T v) : RoiCopy<T>(array, array), value(v) {}

    virtual void ProcessRun(int start, int end) {
        const int len = end - start;
        if (len > 0) ippsSet(this->src.ArrayNT<T>::GetData() + this->srcOffset, value, len);
        this->srcOffset += len;
        this->dstOffset += len;
    }

protected:
    T value;
};

template <class T>
void ArrayNT<T>::CopyRoi(const ArrayNT<T>& source) {
    if (source.GetNumEl() == 0) return;
    krt_detail::ArrayVerify(source.GetDimsNum() == dimsNum, "Dimension mismatch");
    for (int i = 0; i < dimsNum; ++i)
        krt_detail::ArrayVerify(source.GetRoiSize(i) == GetRoiSize(i), "Dimension mismatch");
    // Runs must hold the same number of elements on both sides.
    krt_detail::ArrayVerify(krt_detail::RunFactor(source) == krt_detail::RunFactor(*this), "Dimension mismatch");
    RoiCopy<T> walker(source, *this);
    walker.Run();
}

template <class T>
void ArrayNT<T>::Set(T value) {
    if (dimsNum <= 0) return;
    RoiSet<T> walker(*this, value);
    walker.Run();
}

#endif  // KRT_ARRAYNT_H
