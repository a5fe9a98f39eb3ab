// ArrayN: the N-dimensional array of the system. A shared typed buffer (VectorN)
// with an N-dimensional shape (dims, element steps), an N-dimensional region of
// interest (roiStarts, roiSizes), a channel layout and a two-dimensional view of the
// same memory (rows of memWidth pixels, a 2-d region, planes with byte steps).
// Copies share the pixel memory and own their shape.
//
// Two shape forms: the two-dimensional form (Size2d Init/InitData, Roi2d SetRoi)
// keeps dims = (memWidth, memHeight) with the planes stacked in dimension 1; the
// N-dimensional form (CVector2 Init/InitData, Reshape, Squeeze, ExtendDimension)
// keeps dims of one plane with full steps and derives the 2-d view (NDim2d).
#ifndef KRT_ARRAYN_H
#define KRT_ARRAYN_H

#include "IppUtils.h"
#include "Point2d.h"
#include "Roi2d.h"
#include "Size2d.h"
#include "Vector2.h"
#include "VectorN.h"

class Strider;

class ArrayN : public VectorN {
public:
    // Two-dimensional form: width x height pixels of the layout.
    ArrayN(IppDataType type, const Size2d<int>& size, eChannelsType layout);
    // N-dimensional form: dims of one plane of the layout.
    ArrayN(IppDataType type, const CVector2<int>& dims, eChannelsType layout);
    // Shares the buffer, copies the shape into vectors of its own.
    ArrayN(const ArrayN& other);
    virtual ~ArrayN();
    // Drops the own buffer, shares the other's and copies its shape.
    virtual ArrayN& operator=(const ArrayN& other);
    virtual eChannelsType GetChannelType() const;
    // Product of roiSizes; 0 for an array without dimensions.
    virtual int GetNumRoiEl() const;

    void Init(IppDataType type, const Size2d<int>& size, eChannelsType layout);
    void Init(IppDataType type, const CVector2<int>& dims, eChannelsType layout);
    // Array with margins: memory size[i] + before[i] + after[i], region = size
    // placed after the leading margin. "Sizes mismatch" for unequal margin lengths
    // or a size shorter than them.
    void Init(IppDataType type, const CVector2<int>& size, const CVector2<int>& before,
              const CVector2<int>& after);

    // Moves the region of the first n dimensions: starts are offsets from the
    // current starts, sizes the new sizes. "Dimension mismatch" on failure.
    void SetRoi(const CVector2<int>& starts, const CVector2<int>& sizes);
    // Iterator over the region.
    Strider GetStrider() const;

    // Queries.
    int GetDimsNum() const { return dimsNum; }
    const CVector2<int>& GetDims() const { return dims; }
    const CVector2<int>& GetSteps() const { return steps; }
    const CVector2<int>& GetRoiSizes() const { return roiSizes; }
    const CVector2<int>& GetRoiStarts() const { return roiStarts; }
    const CVector2<int>& GetStartingPoints() const { return roiStarts; }
    int GetDim(int i) const;            // 1 beyond dimsNum
    int GetStep(int i) const;           // 1 beyond dimsNum
    int GetRoiSize(int i) const;        // 1 beyond dimsNum
    int GetStartingPoint(int i) const;  // 0 beyond dimsNum
    Roi2d<int> GetRoi() const { return Roi2d<int>(roiX, roiY, roiWidth, roiHeight); }
    Size2d<int> GetRoiSize() const { return Size2d<int>(roiWidth, roiHeight); }
    int GetWidth() const { return roiWidth; }
    int GetHeight() const { return roiHeight; }
    Size2d<int> GetMemSize() const;
    int GetPlanesNum() const { return planesNum; }
    int GetRowStep() const { return rowStep; }
    int GetPlaneStep() const { return planeStep; }

    // Predicates.
    bool isLegalMemRoi(const Roi2d<int>& r) const;
    bool isLegalRoi(const Roi2d<int>& r) const;
    bool isInRoi(int x, int y) const;
    bool isInRoi(const CVector2<int>& subscripts) const;
    bool isContinuousRowsMemory() const;
    bool isFilterable(const Size2d<int>& kernel, const Point2d<int>& anchor) const;
    bool isFilterable(const CVector2<int>& kernel, const CVector2<int>& anchor) const;
    bool isEqualRegionSize(const ArrayN& other) const;
    bool isEqualRegion(const ArrayN& other) const;
    bool isEqualDim(const ArrayN& other) const;

    // Reshaping and channel layout (no pixel moves).
    // "Reshape must preserve the number of elements" unless the sizes multiply to length.
    void Reshape(const CVector2<int>& newDims);
    void Reshape(const CVector2<int>& newDims, eChannelsType layout);
    void Reshape(const Size2d<int>& size) {
        CVector2<int> v(2);
        v[0] = size.width;
        v[1] = size.height;
        Reshape(v);
    }
    void Squeeze();
    void ExtendDimension(int n);
    void SetRows2Channels();
    void SetChannels2Planes();
    void SetChannelType(eChannelsType layout) { channelType = layout; }
    // destination = a two-dimensional view of plane `plane`, sharing the memory.
    void GetLogicalPlane(int plane, ArrayN& destination) const;

    // Shape fields, read and moved directly by the typed arrays and their views.
    int dimsNum;
    int planesNum;
    int rowStep;    // bytes between row starts of the 2-d view
    int planeStep;  // bytes between plane starts
    int roiX;
    int roiY;
    int roiWidth;
    int roiHeight;
    int memWidth;
    int memHeight;
    eChannelsType channelType;
    CVector2<int> dims;
    CVector2<int> steps;
    CVector2<int> roiStarts;
    CVector2<int> roiSizes;

protected:
    // Wraps caller memory of width x height elements (two-dimensional form).
    void InitData(const void* data, const Size2d<int>& size, IppDataType type, eChannelsType layout);
    // Wraps caller memory of the product of dims elements (N-dimensional form);
    // channelType is kept.
    void InitData(const void* data, const CVector2<int>& dims, IppDataType type);
    // Region in memory coordinates; "Region size error" unless inside the 2-d memory.
    // Rebuilds the two-dimensional form.
    void SetRoi(const Roi2d<int>& r);
    // Copies the fields and the values of the four vectors; counts untouched.
    void CopyData(const ArrayN& other);
    // Deep copy: a private buffer holding other's elements, other's shape.
    void CloneFrom(const ArrayN& other);

private:
    // Empty shape fields: before the first Init of a constructor, and after an
    // allocation failure (the array then has no dimensions and no buffer).
    void ResetShape();
    // VectorN::Init; on failure the shape is reset before the error passes on. A count
    // beyond the int range, or whose bytes are, fails as "Memory allocation failed"
    // before the allocator is asked.
    void AllocateOrReset(long long count, IppDataType type);
    void ComputeFullSteps();
    void NDim2d();
    void Set2dData();
};

#endif  // KRT_ARRAYN_H
