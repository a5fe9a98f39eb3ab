// zoraru.hpp - a thin C++ layer over the embedded host (zoraru.h) and its bridge
// (mexlink.h), for tests and users: RAII ownership of arrays, making arrays from values
// and reading them back, calling entry points and host-side callables and getting the
// outputs, the error text and the warnings back.
//
// Misuse of this layer (wrong element type, value count not matching the dimensions,
// index out of range, an array the host refused to make) throws zoraru::Error.
#pragma once

#include "mexlink.h"
#include "zoraru.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace zoraru {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Class numbers of the bridge.
enum ClassId : int {
  kUnknownClass = 0, kCellClass = 1, kStructClass = 2, kLogicalClass = 3, kCharClass = 4,
  kDoubleClass = 6, kSingleClass = 7, kInt8Class = 8, kUint8Class = 9, kInt16Class = 10,
  kUint16Class = 11, kInt32Class = 12, kUint32Class = 13, kInt64Class = 14,
  kUint64Class = 15, kFunctionClass = 16
};

// Class number of a numeric element type.
template <class T> struct ClassOf;
template <> struct ClassOf<double> { static constexpr int value = kDoubleClass; };
template <> struct ClassOf<float> { static constexpr int value = kSingleClass; };
template <> struct ClassOf<std::int8_t> { static constexpr int value = kInt8Class; };
template <> struct ClassOf<std::uint8_t> { static constexpr int value = kUint8Class; };
template <> struct ClassOf<std::int16_t> { static constexpr int value = kInt16Class; };
template <> struct ClassOf<std::uint16_t> { static constexpr int value = kUint16Class; };
template <> struct ClassOf<std::int32_t> { static constexpr int value = kInt32Class; };
template <> struct ClassOf<std::uint32_t> { static constexpr int value = kUint32Class; };
template <> struct ClassOf<std::int64_t> { static constexpr int value = kInt64Class; };
template <> struct ClassOf<std::uint64_t> { static constexpr int value = kUint64Class; };

// Owns one host array (or nothing); destroys it when it goes.
class Array {
 public:
  Array() noexcept = default;
  explicit Array(mxArray* owned) noexcept : p_(owned) {}
  Array(Array&& other) noexcept : p_(other.release()) {}
  Array& operator=(Array&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  ~Array() { reset(); }

  mxArray* get() const noexcept { return p_; }
  mxArray* release() noexcept {
    mxArray* p = p_;
    p_ = nullptr;
    return p;
  }
  void reset(mxArray* p = nullptr) noexcept {
    mxArray* old = p_;
    p_ = p;
    if (old != nullptr && old != p) _mx2qv_DestroyArray(old);
  }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // A deep copy of its own.
  Array Clone() const { return Array(_mx2qv_DuplicateArray(p_)); }

 private:
  mxArray* p_ = nullptr;
};

namespace detail {
inline Array Checked(mxArray* a, const char* what) {
  if (a == nullptr) throw Error(std::string("The host refused to make ") + what);
  return Array(a);
}
inline std::size_t Count(const std::vector<unsigned>& dims) {
  std::size_t n = 1;
  for (unsigned d : dims) n *= d;
  return n;
}
inline std::size_t Count(const mxArray* a) {
  const int nd = _mx2qv_GetNumberOfDimensions(a);
  const unsigned* d = _mx2qv_GetDimensions(a);
  std::size_t n = 1;
  for (int i = 0; i < nd; ++i) n *= d[i];
  return n;
}
inline void CheckCount(std::size_t values, const std::vector<unsigned>& dims) {
  if (values != Count(dims)) throw Error("The value count does not match the dimensions");
}
inline int Rank(const std::vector<unsigned>& dims) { return static_cast<int>(dims.size()); }
}  // namespace detail

// ---- making arrays ------------------------------------------------------------------

// A dense numeric array of the class of T, values in storage order (first index fastest).
template <class T>
Array MakeNumeric(const std::vector<T>& values, const std::vector<unsigned>& dims) {
  detail::CheckCount(values.size(), dims);
  Array a = detail::Checked(
      _mx2qv_CreateNumericArray(detail::Rank(dims), dims.data(), ClassOf<T>::value, 0),
      "a numeric array");
  if (!values.empty()) std::memcpy(_mx2qv_GetPr(a.get()), values.data(), values.size() * sizeof(T));
  return a;
}

// A complex numeric array: real and imaginary parts.
template <class T>
Array MakeComplex(const std::vector<T>& re, const std::vector<T>& im,
                  const std::vector<unsigned>& dims) {
  detail::CheckCount(re.size(), dims);
  detail::CheckCount(im.size(), dims);
  Array a = detail::Checked(
      _mx2qv_CreateNumericArray(detail::Rank(dims), dims.data(), ClassOf<T>::value, 1),
      "a complex array");
  if (!re.empty()) {
    std::memcpy(_mx2qv_GetPr(a.get()), re.data(), re.size() * sizeof(T));
    std::memcpy(_mx2qv_GetPi(a.get()), im.data(), im.size() * sizeof(T));
  }
  return a;
}

inline Array MakeScalar(double value) { return MakeNumeric<double>({value}, {1, 1}); }

inline Array MakeLogical(const std::vector<bool>& values, const std::vector<unsigned>& dims) {
  detail::CheckCount(values.size(), dims);
  Array a = detail::Checked(
      _mx2qv_CreateNumericArray(detail::Rank(dims), dims.data(), kLogicalClass, 0),
      "a logical array");
  auto* p = static_cast<std::uint8_t*>(_mx2qv_GetPr(a.get()));
  for (std::size_t i = 0; i < values.size(); ++i) p[i] = values[i] ? 1 : 0;
  return a;
}

// A one-row char array.
inline Array MakeChar(const std::string& text) {
  return detail::Checked(_mx2qv_CreateString(text.c_str()), "a char array");
}

// A char array of any shape; bytes in storage order.
inline Array MakeChar(const std::string& bytes, const std::vector<unsigned>& dims) {
  detail::CheckCount(bytes.size(), dims);
  Array a = detail::Checked(
      _mx2qv_CreateNumericArray(detail::Rank(dims), dims.data(), kCharClass, 0), "a char array");
  if (!bytes.empty()) std::memcpy(_mx2qv_GetPr(a.get()), bytes.data(), bytes.size());
  return a;
}

inline Array MakeCell(const std::vector<unsigned>& dims) {
  return detail::Checked(_mx2qv_CreateCellArray(detail::Rank(dims), dims.data()), "a cell array");
}

inline Array MakeStruct(const std::vector<unsigned>& dims, const std::vector<std::string>& fields) {
  std::vector<const char*> names;
  for (const std::string& f : fields) names.push_back(f.c_str());
  return detail::Checked(_mx2qv_CreateStructArray(detail::Rank(dims), dims.data(),
                                                  static_cast<int>(names.size()), names.data()),
                         "a struct array");
}

// Stores value into a cell or a struct field; the container takes it over.
inline void SetCell(const Array& cell, int index, Array value) {
  if (!_mx2qv_IsCell(cell.get()) || index < 0 ||
      static_cast<std::size_t>(index) >= detail::Count(cell.get()))
    throw Error("SetCell: not a cell or index out of range");
  _mx2qv_SetCell(cell.get(), index, value.release());
}

inline int FieldNumber(const mxArray* s, const std::string& field) {
  for (int f = 0; f < _mx2qv_GetNumberOfFields(s); ++f)
    if (field == _mx2qv_GetFieldNameByNumber(s, f)) return f;
  throw Error("No field named " + field);
}

// The value held by field `field` of element `index` of a struct (from 0), or the element
// `index` of a cell. Either stays the container's: do not destroy it; it lives as long as
// the container does. Null when the slot holds nothing. Throws for a non-container, a
// missing field or an index out of range.
inline const mxArray* Field(const mxArray* s, const std::string& field, int index = 0) {
  if (!_mx2qv_IsStruct(s) || index < 0 || static_cast<std::size_t>(index) >= detail::Count(s))
    throw Error("Field: not a struct or index out of range");
  return _mx2qv_GetFieldByNumber(s, index, FieldNumber(s, field));
}

inline const mxArray* Cell(const mxArray* c, int index) {
  if (!_mx2qv_IsCell(c) || index < 0 || static_cast<std::size_t>(index) >= detail::Count(c))
    throw Error("Cell: not a cell or index out of range");
  return _mx2qv_GetCell(c, index);
}

inline void SetField(const Array& s, int index, const std::string& field, Array value) {
  if (!_mx2qv_IsStruct(s.get()) || index < 0 ||
      static_cast<std::size_t>(index) >= detail::Count(s.get()))
    throw Error("SetField: not a struct or index out of range");
  _mx2qv_SetFieldByNumber(s.get(), index, FieldNumber(s.get(), field), value.release());
}

// Sparse matrices from compressed columns: jc has n + 1 entries, jc[n] stored values.
mxArray* CreateSparseLogical(int m, int n, unsigned nzmax);  // in libMexLinkWJX

namespace detail {
inline void CheckSparse(int n, const std::vector<int>& ir, const std::vector<int>& jc,
                        std::size_t values) {
  if (n < 0 || jc.size() != static_cast<std::size_t>(n) + 1 || jc.back() < 0 ||
      ir.size() != static_cast<std::size_t>(jc.back()) || values != ir.size())
    throw Error("Inconsistent sparse data");
}
inline void FillSparseIndices(mxArray* a, const std::vector<int>& ir, const std::vector<int>& jc) {
  if (!ir.empty()) std::memcpy(_mx2qv_GetIr(a), ir.data(), ir.size() * sizeof(int));
  std::memcpy(_mx2qv_GetJc(a), jc.data(), jc.size() * sizeof(int));
}
}  // namespace detail

inline Array MakeSparse(int m, int n, const std::vector<int>& ir, const std::vector<int>& jc,
                        const std::vector<double>& pr, const std::vector<double>& pi = {}) {
  detail::CheckSparse(n, ir, jc, pr.size());
  if (!pi.empty() && pi.size() != pr.size()) throw Error("Inconsistent sparse data");
  Array a = detail::Checked(
      _mx2qv_CreateSparse(m, n, static_cast<unsigned>(pr.size()), pi.empty() ? 0 : 1),
      "a sparse matrix");
  detail::FillSparseIndices(a.get(), ir, jc);
  if (!pr.empty()) std::memcpy(_mx2qv_GetPr(a.get()), pr.data(), pr.size() * sizeof(double));
  if (!pi.empty()) std::memcpy(_mx2qv_GetPi(a.get()), pi.data(), pi.size() * sizeof(double));
  return a;
}

inline Array MakeSparseLogical(int m, int n, const std::vector<int>& ir,
                               const std::vector<int>& jc, const std::vector<bool>& values) {
  detail::CheckSparse(n, ir, jc, values.size());
  Array a = detail::Checked(CreateSparseLogical(m, n, static_cast<unsigned>(values.size())),
                            "a logical sparse matrix");
  detail::FillSparseIndices(a.get(), ir, jc);
  auto* p = static_cast<std::uint8_t*>(_mx2qv_GetPr(a.get()));
  for (std::size_t i = 0; i < values.size(); ++i) p[i] = values[i] ? 1 : 0;
  return a;
}

// ---- C++ callables as host functions ---------------------------------------------------

// Gateway-shaped callable. It may raise host errors with _mx2qv_ErrMsgTxt; any other
// exception it lets out fails the call with "Unexpected C++ exception: ...".
using Gateway = std::function<void(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])>;

namespace detail {
inline int Trampoline(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs) {
  (*static_cast<const Gateway*>(context))(
      nlhs, reinterpret_cast<mxArray**>(plhs), nrhs,
      const_cast<const mxArray**>(reinterpret_cast<mxArray* const*>(prhs)));
  return 0;
}
// Callables made into handles or registered live as long as the process.
inline const Gateway* Keep(Gateway fn) {
  static std::mutex m;
  static std::deque<std::unique_ptr<const Gateway>> kept;
  std::lock_guard<std::mutex> lock(m);
  kept.push_back(std::make_unique<const Gateway>(std::move(fn)));
  return kept.back().get();
}
}  // namespace detail

// A function handle that runs fn when "feval" calls it.
inline Array MakeFunctionHandle(const std::string& name, Gateway fn) {
  const Gateway* kept = detail::Keep(std::move(fn));
  return detail::Checked(static_cast<mxArray*>(zoraru_function_handle(
                             name.c_str(), &detail::Trampoline, const_cast<Gateway*>(kept))),
                         "a function handle");
}

// Makes fn reachable by name through _mx2qv_CallFunction.
inline void Register(const std::string& name, Gateway fn) {
  const Gateway* kept = detail::Keep(std::move(fn));
  if (zoraru_register(name.c_str(), &detail::Trampoline, const_cast<Gateway*>(kept)) != 0)
    throw Error("Cannot register " + name);
}

// ---- reading arrays back ----------------------------------------------------------------

inline std::vector<unsigned> Dims(const mxArray* a) {
  const unsigned* d = _mx2qv_GetDimensions(a);
  if (d == nullptr) return {};
  return std::vector<unsigned>(d, d + _mx2qv_GetNumberOfDimensions(a));
}

template <class T>
std::vector<T> Real(const mxArray* a) {
  if (_mx2qv_GetClassID(a) != ClassOf<T>::value || !_mx2qv_IsNumeric(a))
    throw Error("Real: not a dense array of the requested class");
  const T* p = static_cast<const T*>(_mx2qv_GetPr(a));
  return std::vector<T>(p, p + detail::Count(a));
}

// The imaginary part; empty for a real array.
template <class T>
std::vector<T> Imag(const mxArray* a) {
  if (_mx2qv_GetClassID(a) != ClassOf<T>::value || !_mx2qv_IsNumeric(a))
    throw Error("Imag: not a dense array of the requested class");
  const T* p = static_cast<const T*>(_mx2qv_GetPi(a));
  if (p == nullptr) return {};
  return std::vector<T>(p, p + detail::Count(a));
}

inline std::vector<bool> Logical(const mxArray* a) {
  if (!_mx2qv_IsLogical(a)) throw Error("Logical: not a dense logical array");
  const auto* p = static_cast<const std::uint8_t*>(_mx2qv_GetPr(a));
  std::vector<bool> v(detail::Count(a));
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = p[i] != 0;
  return v;
}

// The bytes of a char array in storage order.
inline std::string Text(const mxArray* a) {
  if (!_mx2qv_IsChar(a)) throw Error("Text: not a char array");
  return std::string(static_cast<const char*>(_mx2qv_GetPr(a)), detail::Count(a));
}

struct SparseData {
  int m = 0, n = 0;
  std::vector<int> ir, jc;
  std::vector<double> pr, pi;  // logical values read as 0 / 1
};

inline SparseData ReadSparse(const mxArray* a) {
  if (!_mx2qv_IsSparse(a)) throw Error("ReadSparse: not a sparse matrix");
  SparseData s;
  s.m = _mx2qv_GetM(a);
  s.n = _mx2qv_GetN(a);
  const int* jc = _mx2qv_GetJc(a);
  s.jc.assign(jc, jc + s.n + 1);
  const std::size_t nnz = static_cast<std::size_t>(s.jc.back());
  const int* ir = _mx2qv_GetIr(a);
  s.ir.assign(ir, ir + nnz);
  if (_mx2qv_GetClassID(a) == kLogicalClass) {
    const auto* p = static_cast<const std::uint8_t*>(_mx2qv_GetPr(a));
    for (std::size_t i = 0; i < nnz; ++i) s.pr.push_back(p[i] != 0 ? 1.0 : 0.0);
  } else {
    const auto* p = static_cast<const double*>(_mx2qv_GetPr(a));
    s.pr.assign(p, p + nnz);
    if (const auto* q = static_cast<const double*>(_mx2qv_GetPi(a))) s.pi.assign(q, q + nnz);
  }
  return s;
}

// ---- calls --------------------------------------------------------------------------------

// What a call gave back; error and warnings are those of the calling thread's call.
struct Result {
  int status = 0;  // 0 normal, 1 host error, 2 no such entry point
  std::vector<Array> outputs;  // nlhs arrays after a normal return; none otherwise
  std::string error;
  std::vector<std::string> warnings;
  bool ok() const { return status == 0; }
};

namespace detail {
template <class P>
Result Collect(int status, std::vector<P>& out) {
  Result r;
  r.status = status;
  // A failed call leaves every slot null: it has no outputs.
  if (status == 0)
    for (P p : out) r.outputs.emplace_back(static_cast<mxArray*>(p));
  r.error = zoraru_last_error();
  for (int i = 0; i < zoraru_warning_count(); ++i) r.warnings.emplace_back(zoraru_warning(i));
  return r;
}
}  // namespace detail

// Loads a library of entry points; throws "Cannot load <path>: <reason>" when it cannot
// be loaded or exports no entry point (no function whose name ends in "Mex").
inline void Load(const std::string& path) {
  if (zoraru_load(path.c_str()) != 0) throw Error(std::string("Cannot load ") + path + ": " +
                                                  zoraru_last_error());
}

// Calls an entry point with nlhs outputs; the inputs stay the caller's.
inline Result Call(const std::string& name, int nlhs, const std::vector<const mxArray*>& inputs) {
  std::vector<mxArray*> out(static_cast<std::size_t>(nlhs > 0 ? nlhs : 0), nullptr);
  std::vector<mxArray*> in;
  for (const mxArray* a : inputs) in.push_back(const_cast<mxArray*>(a));
  const int status = zoraru_call(name.c_str(), nlhs, out.data(), static_cast<int>(in.size()), in.data());
  return detail::Collect(status, out);
}

inline Result Call(const std::string& name, int nlhs, std::initializer_list<const mxArray*> inputs) {
  return Call(name, nlhs, std::vector<const mxArray*>(inputs));
}

// Runs a C++ callable as one host call (same rules as Call).
inline Result Invoke(const Gateway& fn, int nlhs, const std::vector<const mxArray*>& inputs = {}) {
  std::vector<void*> out(static_cast<std::size_t>(nlhs > 0 ? nlhs : 0), nullptr);
  std::vector<void*> in;
  for (const mxArray* a : inputs) in.push_back(const_cast<mxArray*>(a));
  const int status = zoraru_invoke(&detail::Trampoline, const_cast<Gateway*>(&fn), nlhs,
                                   out.data(), static_cast<int>(in.size()), in.data());
  return detail::Collect(status, out);
}

inline long LiveArrays() { return zoraru_live_arrays(); }

}  // namespace zoraru
