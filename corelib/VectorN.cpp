/*
 * Manages the life of a typed IPP buffer that several holders can share. Init allocates a block
 * and InitData wraps caller memory, while copying and assignment only join another holder's count
 * and take over its addresses. Every way of letting go of a buffer ends in FreeIfOwned, which
 * frees the block only for the last holder of memory that is not external. The reference count and
 * the fields must therefore change together: release first, then join or start a count, then set
 * the fields.
 */
#include "VectorN.h"

#include <cstddef>
#include <cstdint>

#include "CoreVerify.h"
#include "Memalloc.h"
#include "ipps.h"

VectorN::VectorN(int count, IppDataType type)
    : pixelSize(0), dataType(type), roiData(nullptr), memData(nullptr), memBase(nullptr), length(0),
      external(false) {
    try {
        // During construction the virtual calls inside Init reach VectorN's own Clear and
        // MemAlloc, not a derived class's overrides.
        Init(count, type);
    } catch (...) {
        // The destructor will not run: give back a block that Init already recorded.
        FreeIfOwned(true);
        throw;
    }
}

VectorN::VectorN(const VectorN& other)
    : CRefCounter(other), pixelSize(other.pixelSize), dataType(other.dataType), roiData(other.roiData),
      memData(other.memData), memBase(other.memBase), length(other.length), external(other.external) {}

// Derived parts are already gone here, so MemFree resolves to VectorN's version.
VectorN::~VectorN() { FreeIfOwned(ReleaseReference()); }

VectorN& VectorN::operator=(const VectorN& other) {
    if (this == &other) return *this;
    // The old buffer must go before CopyLogical and CopyData overwrite the count and addresses
    // needed to free it.
    FreeIfOwned(ReleaseReference());
    CopyLogical(other);
    CopyData(other);
    return *this;
}

int VectorN::GetLength() const { return length; }

void VectorN::Init(int count, IppDataType type) {
    Clear();
    CRefCounter::Init();
    // A type that MemAlloc refuses fails before any field is set, leaving the vector empty.
    void* block = MemAlloc(count, type);
    dataType = type;
    length = count;
    roiData = memData = memBase = static_cast<unsigned char*>(block);
    pixelSize = GetPixelSizeType(type);
}

bool VectorN::isRoiOverlap(const VectorN&) const { return true; }

// The typed null pointers only select the ippsMalloc overload, and with it the element size that
// count is multiplied by. ipp64u shares the signed allocator because the width is the same.
void* VectorN::MemAlloc(int count, IppDataType type) {
    if (count == 0) return nullptr;
    switch (type) {
        case ipp1u:
        case ipp8u: return ippsMalloc(static_cast<unsigned char*>(nullptr), count);
        case ipp8s: return ippsMalloc(static_cast<signed char*>(nullptr), count);
        case ipp16u: return ippsMalloc(static_cast<unsigned short*>(nullptr), count);
        case ipp16s: return ippsMalloc(static_cast<short*>(nullptr), count);
        case ipp16sc: return ippsMalloc(static_cast<Ipp16sc*>(nullptr), count);
        case ipp32u: return ippsMalloc(static_cast<unsigned int*>(nullptr), count);
        case ipp32s: return ippsMalloc(static_cast<int*>(nullptr), count);
        case ipp32sc: return ippsMalloc(static_cast<Ipp32sc*>(nullptr), count);
        case ipp32f: return ippsMalloc(static_cast<float*>(nullptr), count);
        case ipp32fc: return ippsMalloc(static_cast<Ipp32fc*>(nullptr), count);
        case ipp64u:
        case ipp64s: return ippsMalloc(static_cast<std::int64_t*>(nullptr), count);
        case ipp64sc: return ippsMalloc(static_cast<Ipp64sc*>(nullptr), count);
        case ipp64f: return ippsMalloc(static_cast<double*>(nullptr), count);
        case ipp64fc: return ippsMalloc(static_cast<Ipp64fc*>(nullptr), count);
        default: break;
    }
    CORE_VERIFY(false, "Illegal value");
    return nullptr;
}

void VectorN::MemFree(void* block) { ippsFree(block); }

void VectorN::InitData(const void* data, int count, IppDataType type) {
    // Checked before Clear, so a mismatch leaves the present buffer untouched; a null address is
    // found only afterwards and leaves the vector empty.
    CORE_VERIFY(type == dataType, "Data type mismatch");
    Clear();
    CRefCounter::Init();
    CORE_VERIFY(data != nullptr || count == 0, "Null pointer");
    // Has to follow Clear, which resets the flag. The caller's memory must outlive every holder
    // that shares it.
    external = true;
    roiData = memData = memBase = static_cast<unsigned char*>(const_cast<void*>(data));
    dataType = type;
    length = count;
    pixelSize = GetPixelSizeType(type);
}

void VectorN::CopyData(const VectorN& other) {
    dataType = other.dataType;
    roiData = other.roiData;
    memBase = other.memBase;
    memData = other.memData;
    length = other.length;
    external = other.external;
    pixelSize = other.pixelSize;
}

void VectorN::CloneFrom(const VectorN& other) {
    if (this == &other) return;
    // The clone always owns its block, even when other is external, because Clear inside Init
    // resets that flag.
    Init(other.GetLength(), other.dataType);
    const long long bytes = static_cast<long long>(length) * pixelSize;
    if (bytes > 0) {
        // Copy the whole block and keep the other's addresses at the same offsets.
        CORE_VERIFY_IPP(ippsCopy_8u(other.memBase, memBase, static_cast<int>(bytes)));
        // If other's roiData lies 8 bytes into its block, the clone's lies 8 bytes into the new
        // one. An empty vector skips this and keeps its null addresses.
        memData = memBase + (other.memData - other.memBase);
        roiData = memBase + (other.roiData - other.memBase);
    }
}

void VectorN::Clear() { FreeIfOwned(Detach()); }

// Frees through memBase because roiData and memData may have been moved inside the block. The
// fields are zeroed even when other holders remain, so a repeated call finds nothing to free.
// dataType survives, and InitData compares against it.
void VectorN::FreeIfOwned(bool last) {
    if (last && !external && memBase != nullptr) MemFree(memBase);
    roiData = memData = memBase = nullptr;
    length = 0;
    pixelSize = 0;
    external = false;
}
