// Store.hpp - the host's in-process array store.
//
// One ZoraruArray per host array. Containers (struct, cell) own their elements through
// raw pointers and record themselves as each element's parent; `pins` counts the calls
// for which the array is a borrowed input. Every array made or freed goes through
// NewArray / FreeArray so that the live count stays exact.
#pragma once

#include "mexlink.h"
#include "zoraru.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

enum class Kind { Numeric, Logical, Char, Struct, Cell, Sparse, Function };

// Class numbers of the bridge.
enum ClassId : int {
  kUnknown = 0, kCell = 1, kStruct = 2, kLogical = 3, kChar = 4, kDouble = 6, kSingle = 7,
  kInt8 = 8, kUint8 = 9, kInt16 = 10, kUint16 = 11, kInt32 = 12, kUint32 = 13, kInt64 = 14,
  kUint64 = 15, kFunction = 16
};

// The data block of an array: zero-filled when made, deep-copied with its array. Blocks
// come from krtmem, so large ones are huge-page mappings that arrive zeroed from the
// kernel and are not zeroed again. Throws std::bad_alloc when memory runs out.
class HostBuffer {
 public:
  HostBuffer() noexcept = default;
  HostBuffer(const HostBuffer& other);
  HostBuffer& operator=(const HostBuffer& other);
  HostBuffer(HostBuffer&& other) noexcept : p_(other.p_), size_(other.size_) {
    other.p_ = nullptr;
    other.size_ = 0;
  }
  HostBuffer& operator=(HostBuffer&& other) noexcept;
  ~HostBuffer();

  // Replaces the contents with `bytes` zero bytes.
  void AssignZeros(std::size_t bytes);
  // Replaces the contents with the krtmem block p, of `bytes` bytes, now owned here.
  void Adopt(unsigned char* p, std::size_t bytes) noexcept;

  unsigned char* data() noexcept { return p_; }
  const unsigned char* data() const noexcept { return p_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  const unsigned char* begin() const noexcept { return p_; }
  const unsigned char* end() const noexcept { return p_ + size_; }

 private:
  unsigned char* p_ = nullptr;
  std::size_t size_ = 0;
};

struct ZoraruArray {
  Kind kind = Kind::Numeric;
  int classId = kUnknown;
  std::vector<unsigned> dims;           // at least two entries
  HostBuffer re, im;                    // dense data, or sparse stored values (Pr / Pi)
  std::vector<int> ir, jc;              // sparse: row of each stored value, column starts
  std::vector<std::string> fieldNames;  // struct
  std::vector<ZoraruArray*> elements;   // struct: element * nfields + field; cell: element
  std::string fnName;                   // function handle
  zoraru_fn fn = nullptr;
  void* fnContext = nullptr;
  ZoraruArray* parent = nullptr;        // the container that owns this array, if any
  std::atomic<int> pins{0};             // > 0 while the array is an input of a running call
  bool hasImag = false;
};

namespace store {

// Bytes per element of a dense class (0 for classes without dense data).
std::size_t ElementSize(int classId);

// Normalises a dimension list (count < 2 padded, trailing singletons dropped) and checks
// that the element count fits a signed 32-bit int. False when refused.
bool NormaliseDims(int ndim, const unsigned* dims, std::vector<unsigned>& out);

std::size_t NumberOfElements(const ZoraruArray& a);

// Allocation through the store (counted). NewArray never returns null (throws bad_alloc).
ZoraruArray* NewArray();
// Frees the array and, recursively, the elements it owns.
void FreeArray(ZoraruArray* a) noexcept;

// Dense numeric / logical / char array, zero-filled; null when refused.
ZoraruArray* CreateDense(int ndim, const unsigned* dims, int classId, bool isComplex);
// Dense numeric or logical array over `block` (a krtmem block of at least `bytes` bytes,
// as many as its elements take), and complex over `imBlock` as well when that is not
// null (a block of the same size; numeric only); it owns them from then on. Null (no
// block taken) when refused.
ZoraruArray* CreateDenseAdopting(int ndim, const unsigned* dims, int classId, void* block, void* imBlock,
                                 std::size_t bytes);
// Sparse matrix of class double or logical; null when refused.
ZoraruArray* CreateSparse(int m, int n, unsigned nzmax, int classId, bool isComplex);
// Deep copy (parent and pins not copied); null for null or when memory runs out.
ZoraruArray* Duplicate(const ZoraruArray* a) noexcept;

// True when `a` is `b` or one of b's ancestors.
bool IsSelfOrAncestor(const ZoraruArray* a, const ZoraruArray* b);

// True when the array belongs to someone else than the one handing it on: an element
// of a container or a borrowed input of a running call.
inline bool IsBorrowed(const ZoraruArray* a) {
  return a->parent != nullptr || a->pins.load(std::memory_order_relaxed) > 0;
}

// Stores value into container->elements[slot], freeing what the slot held. A value
// that belongs elsewhere, or that is the container or an ancestor of it, is stored as a
// deep copy. Returns false (and leaves everything as it was) when memory runs out.
bool StoreElement(ZoraruArray* container, std::size_t slot, ZoraruArray* value);

long LiveArrays();

}  // namespace store
