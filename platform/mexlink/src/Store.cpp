// Store.cpp - creation, deep copy and destruction of host arrays, with the live count.
#include "Store.hpp"

#include <atomic>
#include <climits>
#include <cstring>
#include <new>

#include "krtmem.h"

// Blocks are aligned for any element (and for vector loads of the pixel layer).
static constexpr std::size_t kBufferAlignment = 64;

// Zero bytes give null rather than an exception, which keeps an empty HostBuffer at null pointer
// and size 0.
static unsigned char* AllocateBlock(std::size_t bytes, bool zeroed) {
  if (bytes == 0) return nullptr;
  void* p = krtMemAlloc(bytes, kBufferAlignment, zeroed ? 1 : 0);
  if (p == nullptr) throw std::bad_alloc();
  return static_cast<unsigned char*>(p);
}

// The block is sized from other.size_ because p_ is declared, and so initialised, before size_.
HostBuffer::HostBuffer(const HostBuffer& other) : p_(AllocateBlock(other.size_, false)), size_(other.size_) {
  if (size_ > 0) std::memcpy(p_, other.p_, size_);
}

HostBuffer& HostBuffer::operator=(const HostBuffer& other) {
  // The copy is completed in a temporary first, so running out of memory leaves this buffer
  // unchanged; the move assignment then takes the block over.
  if (this != &other) *this = HostBuffer(other);
  return *this;
}

HostBuffer& HostBuffer::operator=(HostBuffer&& other) noexcept {
  // Without this test a self-move would free the block and then drop the pointer to it.
  if (this != &other) {
    krtMemFree(p_);
    p_ = other.p_;
    size_ = other.size_;
    other.p_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

HostBuffer::~HostBuffer() { krtMemFree(p_); }

void HostBuffer::AssignZeros(std::size_t bytes) {
  // Allocated before the old block is freed: if this throws, the old contents survive. Both blocks
  // exist for a moment.
  unsigned char* p = AllocateBlock(bytes, true);
  krtMemFree(p_);
  p_ = p;
  size_ = bytes;
}

// p must be a krtmem block that nothing else frees, and not the one already held here, which is
// freed first. The size recorded is what later copies will read.
void HostBuffer::Adopt(unsigned char* p, std::size_t bytes) noexcept {
  krtMemFree(p_);
  p_ = p;
  size_ = bytes;
}

namespace store {
namespace {

// Relaxed order is enough because the counter is only a tally; no other data is published through
// it.
std::atomic<long> g_live{0};

bool IsDenseClass(int classId) {
  // The numeric range is 6 to 15, so cell, struct, function and the unused number 5 are refused.
  return classId == kLogical || classId == kChar || (classId >= kDouble && classId <= kUint64);
}

}  // namespace

std::size_t ElementSize(int classId) {
  switch (classId) {
    case kLogical: case kChar: case kInt8: case kUint8: return 1;
    case kInt16: case kUint16: return 2;
    case kSingle: case kInt32: case kUint32: return 4;
    case kDouble: case kInt64: case kUint64: return 8;
    default: return 0;
  }
}

// Examples: {5} becomes {5, 1}, and {3, 4, 1, 1} becomes {3, 4}, while {5, 1} stays as it is. On
// false, out may already have been changed.
bool NormaliseDims(int ndim, const unsigned* dims, std::vector<unsigned>& out) {
  if (ndim < 0 || (ndim > 0 && dims == nullptr)) return false;
  out.assign(dims, dims + ndim);
  // Fewer than two dimensions: a missing first dimension means 0 x 0, a missing second 1.
  if (out.empty()) out = {0u, 0u};
  else if (out.size() == 1) out.push_back(1u);
  while (out.size() > 2 && out.back() == 1u) out.pop_back();
  unsigned long long count = 1;
  for (unsigned d : out) {
    count *= d;
    // Checked after each factor: count is at most INT_MAX before a multiplication by a 32-bit
    // value, so the 64-bit product cannot overflow.
    if (count > static_cast<unsigned long long>(INT_MAX)) return false;
  }
  return true;
}

std::size_t NumberOfElements(const ZoraruArray& a) {
  std::size_t count = 1;
  for (unsigned d : a.dims) count *= d;
  return count;
}

ZoraruArray* NewArray() {
  auto* a = new ZoraruArray;
  // Counted only once the allocation has succeeded, so a bad_alloc leaves the count right.
  g_live.fetch_add(1, std::memory_order_relaxed);
  return a;
}

// Does not clear the slot of a parent container, so an element must be detached or its slot
// overwritten by the caller. Recursion goes as deep as the containers are nested.
void FreeArray(ZoraruArray* a) noexcept {
  if (a == nullptr) return;
  for (ZoraruArray* e : a->elements) FreeArray(e);
  delete a;
  g_live.fetch_sub(1, std::memory_order_relaxed);
}

ZoraruArray* CreateDense(int ndim, const unsigned* dims, int classId, bool isComplex) {
  if (!IsDenseClass(classId)) return nullptr;
  // Logical and char data have no imaginary part.
  if (isComplex && (classId == kLogical || classId == kChar)) return nullptr;
  std::vector<unsigned> d;
  if (!NormaliseDims(ndim, dims, d)) return nullptr;
  ZoraruArray* a = nullptr;
  try {
    a = NewArray();
    a->kind = classId == kLogical ? Kind::Logical : classId == kChar ? Kind::Char : Kind::Numeric;
    a->classId = classId;
    a->dims = std::move(d);
    // Never an empty block: data pointers of empty arrays are valid (and unused).
    std::size_t bytes = NumberOfElements(*a) * ElementSize(classId);
    if (bytes == 0) bytes = ElementSize(classId);
    a->re.AssignZeros(bytes);
    if (isComplex) a->im.AssignZeros(bytes);
    a->hasImag = isComplex;
    return a;
  } catch (...) {
    // The array may be half built here; its buffers release whatever they already hold.
    FreeArray(a);
    return nullptr;
  }
}

// Everything that can throw or refuse comes before the first Adopt, which is noexcept. A null
// result therefore means that both blocks still belong to the caller.
ZoraruArray* CreateDenseAdopting(int ndim, const unsigned* dims, int classId, void* block, void* imBlock,
                                 std::size_t bytes) {
  if (block == nullptr || classId == kChar || !IsDenseClass(classId) || (imBlock != nullptr && classId == kLogical))
    return nullptr;
  std::vector<unsigned> d;
  if (!NormaliseDims(ndim, dims, d)) return nullptr;
  ZoraruArray* a = nullptr;
  try {
    a = NewArray();
    a->kind = classId == kLogical ? Kind::Logical : Kind::Numeric;
    a->classId = classId;
    a->dims = std::move(d);
    std::size_t need = NumberOfElements(*a) * ElementSize(classId);
    if (need == 0) need = ElementSize(classId);
    // Freeing the array here does not touch the blocks, since its buffers are still empty.
    if (bytes < need) {
      FreeArray(a);
      return nullptr;
    }
    // Records need, not bytes, so a larger block is accepted but duplicates copy only the part the
    // elements use.
    a->re.Adopt(static_cast<unsigned char*>(block), need);
    if (imBlock != nullptr) {
      a->im.Adopt(static_cast<unsigned char*>(imBlock), need);
      a->hasImag = true;
    }
    return a;
  } catch (...) {
    FreeArray(a);
    return nullptr;
  }
}

ZoraruArray* CreateSparse(int m, int n, unsigned nzmax, int classId, bool isComplex) {
  if (m < 0 || n < 0 || (classId != kDouble && classId != kLogical)) return nullptr;
  if (isComplex && classId == kLogical) return nullptr;
  if (nzmax == 0) nzmax = 1;  // room for one value keeps every pointer valid
  if (nzmax > static_cast<unsigned>(INT_MAX)) return nullptr;
  ZoraruArray* a = nullptr;
  try {
    a = NewArray();
    a->kind = Kind::Sparse;
    a->classId = classId;
    // Kept exactly as given, since a sparse matrix has two dimensions; the element count limit of
    // dense arrays is not applied to m x n.
    a->dims = {static_cast<unsigned>(m), static_cast<unsigned>(n)};
    std::size_t bytes = static_cast<std::size_t>(nzmax) * ElementSize(classId);
    a->re.AssignZeros(bytes);
    if (isComplex) a->im.AssignZeros(bytes);
    a->hasImag = isComplex;
    a->ir.assign(nzmax, 0);
    // Column k holds the stored values jc[k] to jc[k + 1] - 1, so all zeros means an empty matrix.
    // n is widened before the addition because n + 1 would overflow an int at INT_MAX.
    a->jc.assign(static_cast<std::size_t>(n) + 1, 0);
    return a;
  } catch (...) {
    FreeArray(a);
    return nullptr;
  }
}

ZoraruArray* Duplicate(const ZoraruArray* a) noexcept {
  if (a == nullptr) return nullptr;
  ZoraruArray* copy = nullptr;
  try {
    copy = NewArray();
    copy->kind = a->kind;
    copy->classId = a->classId;
    copy->dims = a->dims;
    copy->re = a->re;
    copy->im = a->im;
    copy->hasImag = a->hasImag;
    copy->ir = a->ir;
    copy->jc = a->jc;
    copy->fieldNames = a->fieldNames;
    copy->fnName = a->fnName;
    copy->fn = a->fn;
    // The context pointer itself is copied, so both function handles refer to the same context.
    copy->fnContext = a->fnContext;
    // Slots start as null so that, if a later element fails, FreeArray(copy) meets only finished
    // copies and nulls.
    copy->elements.assign(a->elements.size(), nullptr);
    for (std::size_t i = 0; i < a->elements.size(); ++i) {
      if (a->elements[i] == nullptr) continue;
      ZoraruArray* e = Duplicate(a->elements[i]);
      // Null source elements were skipped above, so null here means that memory ran out; throwing
      // shares the cleanup below.
      if (e == nullptr) throw std::bad_alloc();
      e->parent = copy;
      copy->elements[i] = e;
    }
    return copy;
  } catch (...) {
    FreeArray(copy);
    return nullptr;
  }
}

bool IsSelfOrAncestor(const ZoraruArray* a, const ZoraruArray* b) {
  // Ends at the outermost container, whose parent is null. This relies on StoreElement never
  // letting a container hold itself.
  for (const ZoraruArray* p = b; p != nullptr; p = p->parent)
    if (p == a) return true;
  return false;
}

// slot must lie within container->elements. When a copy is stored, the original stays with its
// owner.
bool StoreElement(ZoraruArray* container, std::size_t slot, ZoraruArray* value) {
  ZoraruArray* old = container->elements[slot];
  // An element already in this slot has a parent and would count as borrowed; without this exit it
  // would be copied and the caller's pointer freed.
  if (value == old && value != nullptr) return true;  // already there
  // Storing a cell into itself would form a cycle that FreeArray could never finish, so the cell
  // receives a copy of its earlier state.
  if (value != nullptr && (IsBorrowed(value) || IsSelfOrAncestor(value, container))) {
    value = Duplicate(value);
    if (value == nullptr) return false;
  }
  if (value != nullptr) value->parent = container;
  container->elements[slot] = value;
  // Freed last: value may have been an element inside old, and its copy had to be made while old
  // still existed.
  FreeArray(old);
  return true;
}

// A momentary figure while other threads make or free arrays; nested elements count one each.
long LiveArrays() { return g_live.load(std::memory_order_relaxed); }

}  // namespace store
