// VectorN: a typed one-dimensional buffer of one IppDataType in IPP memory, shared
// by its copies through CRefCounter, or wrapped around caller memory (`external`,
// never freed here). Base of ArrayN; cannot be made by itself.
#ifndef KRT_VECTORN_H
#define KRT_VECTORN_H

#include "IppUtils.h"
#include "RefCounter.h"
#include "ipptypes.h"

class VectorN : public CRefCounter {
public:
    // A fresh count, then Init(count, type).
    VectorN(int count = 0, IppDataType type = ipp32f);
    // Shares the buffer and copies the fields.
    VectorN(const VectorN& other);
    virtual ~VectorN();
    // Drops this holder's buffer and shares the other's; nothing for itself.
    virtual VectorN& operator=(const VectorN& other);
    virtual eChannelsType GetChannelType() const = 0;
    virtual int GetLength() const;

    // Drops the buffer (other holders keep it) and allocates count fresh elements
    // of type with a private count; count 0 gives null addresses.
    void Init(int count, IppDataType type);

    int GetPixelSize() const { return pixelSize; }
    IppDataType GetDataType() const { return dataType; }
    int GetNumEl() const { return length; }
    // Always true.
    bool isRoiOverlap(const VectorN& other) const;

    // Fields are read and moved directly by the typed arrays and their views.
    int pixelSize;             // bytes per element of dataType
    IppDataType dataType;      // element type
    unsigned char* roiData;    // first element of the region of interest
    unsigned char* memData;    // first element of the memory seen by this object
    unsigned char* memBase;    // the block as allocated (or the caller's memory)
    int length;                // number of elements in the buffer
    bool external;             // memory belongs to the caller; never freed here

protected:
    // count elements of type from the typed IPP allocators; null for count 0;
    // "Illegal value" for a type without allocator.
    virtual void* MemAlloc(int count, IppDataType type);
    // ippsFree.
    virtual void MemFree(void* block);
    // Wraps caller memory (external): "Data type mismatch" when type differs from the
    // current dataType; "Null pointer" for a null address with count > 0.
    void InitData(const void* data, int count, IppDataType type);
    // Copies the seven fields; the counts are the caller's business.
    void CopyData(const VectorN& other);
    // Makes this vector an independent deep copy of other's elements.
    void CloneFrom(const VectorN& other);

private:
    // Frees the buffer when this holder was its last owner and zeroes the fields
    // except dataType; the holder keeps a private count.
    virtual void Clear();
    // Frees the buffer when `last` and it is owned, then zeroes the fields.
    void FreeIfOwned(bool last);
};

#endif  // KRT_VECTORN_H
