// Bridge.cpp - the _mx2qv_ functions over the array store (CallFunction lives with the
// host-function registry). Queries answer 0 / null / false for a null handle or an
// array of the wrong kind; creation answers null when its arguments are refused.
#include "Host.hpp"

#include <cstring>
#include <new>
#include <unordered_set>

namespace {

using store::NumberOfElements;

const ZoraruArray* A(const mxArray* a) { return a; }

bool IsDense(const ZoraruArray* a) {
  return a != nullptr && (a->kind == Kind::Numeric || a->kind == Kind::Logical || a->kind == Kind::Char);
}

std::size_t Dim1(const ZoraruArray* a) { return a->dims[0]; }

std::size_t DimRest(const ZoraruArray* a) {
  std::size_t n = 1;
  for (std::size_t i = 1; i < a->dims.size(); ++i) n *= a->dims[i];
  return n;
}

ZoraruArray* CreateContainer(Kind kind, int ndim, const unsigned* dims, int nfields,
                             const char** names) {
  std::vector<unsigned> d;
  if (!store::NormaliseDims(ndim, dims, d)) return nullptr;
  ZoraruArray* a = nullptr;
  try {
    std::vector<std::string> fieldNames;
    if (kind == Kind::Struct) {
      if (nfields < 0 || (nfields > 0 && names == nullptr)) return nullptr;
      std::unordered_set<std::string> seen;
      for (int f = 0; f < nfields; ++f) {
        if (names[f] == nullptr || !seen.insert(names[f]).second) return nullptr;
        fieldNames.emplace_back(names[f]);
      }
    }
    a = store::NewArray();
    a->kind = kind;
    a->classId = kind == Kind::Struct ? kStruct : kCell;
    a->dims = std::move(d);
    std::size_t slots = NumberOfElements(*a) * (kind == Kind::Struct ? fieldNames.size() : 1);
    a->elements.assign(slots, nullptr);
    a->fieldNames = std::move(fieldNames);
    return a;
  } catch (...) {
    store::FreeArray(a);
    return nullptr;
  }
}

bool InRange(int i, std::size_t count) { return i >= 0 && static_cast<std::size_t>(i) < count; }

void Store(ZoraruArray* container, std::size_t slot, mxArray* value) {
  if (!store::StoreElement(container, slot, value)) host::Raise("Out of memory.");
}

}  // namespace

extern "C" {

mxArray* _mx2qv_CreateNumericArray(int ndim, const unsigned int* dims, int classId,
                                   unsigned char isComplex) {
  return store::CreateDense(ndim, dims, classId, isComplex != 0);
}

mxArray* _mx2qv_CreateStructArray(int ndim, const unsigned int* dims, int nfields,
                                  const char** fieldNames) {
  return CreateContainer(Kind::Struct, ndim, dims, nfields, fieldNames);
}

mxArray* _mx2qv_CreateCellArray(int ndim, const unsigned int* dims) {
  return CreateContainer(Kind::Cell, ndim, dims, 0, nullptr);
}

mxArray* _mx2qv_CreateSparse(int m, int n, unsigned int nzmax, unsigned char isComplex) {
  return store::CreateSparse(m, n, nzmax, kDouble, isComplex != 0);
}

mxArray* _mx2qv_CreateString(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t len = std::strlen(text);
  if (len > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  const unsigned dims[2] = {1u, static_cast<unsigned>(len)};
  ZoraruArray* a = store::CreateDense(2, dims, kChar, false);
  if (a != nullptr && len > 0) std::memcpy(a->re.data(), text, len);
  return a;
}

mxArray* _mx2qv_DuplicateArray(const mxArray* array) { return store::Duplicate(array); }

void _mx2qv_DestroyArray(mxArray* array) {
  // An element of a container or an input of the running call belongs to someone else.
  if (array == nullptr || store::IsBorrowed(array)) return;
  store::FreeArray(array);
}

int _mx2qv_GetClassID(const mxArray* array) { return array != nullptr ? A(array)->classId : kUnknown; }

unsigned char _mx2qv_IsNumeric(const mxArray* a) { return a != nullptr && a->kind == Kind::Numeric; }
unsigned char _mx2qv_IsLogical(const mxArray* a) { return a != nullptr && a->kind == Kind::Logical; }
unsigned char _mx2qv_IsChar(const mxArray* a) { return a != nullptr && a->kind == Kind::Char; }
unsigned char _mx2qv_IsStruct(const mxArray* a) { return a != nullptr && a->kind == Kind::Struct; }
unsigned char _mx2qv_IsCell(const mxArray* a) { return a != nullptr && a->kind == Kind::Cell; }
unsigned char _mx2qv_IsSparse(const mxArray* a) { return a != nullptr && a->kind == Kind::Sparse; }
unsigned char _mx2qv_IsFunctionHandle(const mxArray* a) {
  return a != nullptr && a->kind == Kind::Function;
}
unsigned char _mx2qv_IsComplex(const mxArray* a) { return a != nullptr && a->hasImag; }
unsigned char _mx2qv_IsEmpty(const mxArray* a) { return a != nullptr && NumberOfElements(*a) == 0; }

int _mx2qv_GetM(const mxArray* a) { return a != nullptr ? static_cast<int>(Dim1(a)) : 0; }
int _mx2qv_GetN(const mxArray* a) { return a != nullptr ? static_cast<int>(DimRest(a)) : 0; }
int _mx2qv_GetNumberOfDimensions(const mxArray* a) {
  return a != nullptr ? static_cast<int>(a->dims.size()) : 0;
}
int _mx2qv_GetNumberOfFields(const mxArray* a) {
  return a != nullptr && a->kind == Kind::Struct ? static_cast<int>(a->fieldNames.size()) : 0;
}

const unsigned int* _mx2qv_GetDimensions(const mxArray* a) {
  return a != nullptr ? a->dims.data() : nullptr;
}

void* _mx2qv_GetPr(const mxArray* a) {
  if (a == nullptr || (!IsDense(a) && a->kind != Kind::Sparse)) return nullptr;
  return const_cast<unsigned char*>(a->re.data());
}

void* _mx2qv_GetPi(const mxArray* a) {
  if (a == nullptr || !a->hasImag) return nullptr;
  return const_cast<unsigned char*>(a->im.data());
}

int* _mx2qv_GetIr(const mxArray* a) {
  return a != nullptr && a->kind == Kind::Sparse ? const_cast<int*>(a->ir.data()) : nullptr;
}

int* _mx2qv_GetJc(const mxArray* a) {
  return a != nullptr && a->kind == Kind::Sparse ? const_cast<int*>(a->jc.data()) : nullptr;
}

const char* _mx2qv_GetFieldNameByNumber(const mxArray* a, int field) {
  if (a == nullptr || a->kind != Kind::Struct || !InRange(field, a->fieldNames.size())) return nullptr;
  return a->fieldNames[static_cast<std::size_t>(field)].c_str();
}

mxArray* _mx2qv_GetFieldByNumber(const mxArray* a, int index, int field) {
  if (a == nullptr || a->kind != Kind::Struct || !InRange(field, a->fieldNames.size()) ||
      !InRange(index, NumberOfElements(*a)))
    return nullptr;
  return a->elements[static_cast<std::size_t>(index) * a->fieldNames.size() +
                     static_cast<std::size_t>(field)];
}

mxArray* _mx2qv_GetCell(const mxArray* a, int index) {
  if (a == nullptr || a->kind != Kind::Cell || !InRange(index, a->elements.size())) return nullptr;
  return a->elements[static_cast<std::size_t>(index)];
}

void _mx2qv_SetFieldByNumber(mxArray* a, int index, int field, mxArray* value) {
  if (a == nullptr || a->kind != Kind::Struct) host::Raise("SetFieldByNumber: not a struct array.");
  if (!InRange(field, a->fieldNames.size()) || !InRange(index, NumberOfElements(*a)))
    host::Raise("SetFieldByNumber: index or field number out of range.");
  Store(a, static_cast<std::size_t>(index) * a->fieldNames.size() + static_cast<std::size_t>(field),
        value);
}

void _mx2qv_SetCell(mxArray* a, int index, mxArray* value) {
  if (a == nullptr || a->kind != Kind::Cell) host::Raise("SetCell: not a cell array.");
  if (!InRange(index, a->elements.size())) host::Raise("SetCell: index out of range.");
  Store(a, static_cast<std::size_t>(index), value);
}

int _mx2qv_GetString(const mxArray* a, char* buffer, int length) {
  if (buffer == nullptr || length < 1) return 1;
  if (a == nullptr || a->kind != Kind::Char) {
    buffer[0] = '\0';
    return 1;
  }
  const std::size_t n = NumberOfElements(*a);
  const std::size_t room = static_cast<std::size_t>(length) - 1;
  const std::size_t copied = n < room ? n : room;
  if (copied > 0) std::memcpy(buffer, a->re.data(), copied);
  buffer[copied] = '\0';
  return copied == n ? 0 : 1;
}

void _mx2qv_ErrMsgTxt(const char* text) { host::Raise(text != nullptr ? text : ""); }

void _mx2qv_WarnMsgTxt(const char* text) { host::RecordWarning(text != nullptr ? text : ""); }

}  // extern "C"
