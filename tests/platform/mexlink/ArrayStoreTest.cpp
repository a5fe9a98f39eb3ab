// Array store and bridge functions: creation, class queries, storage, containers and
// their ownership, deep copy, sparse matrices, strings and function handles.
#include "zoraru.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

using namespace zoraru;

// Exercises an array store through its flat handle-based functions and through the C++ wrappers
// built on them. The store-based tests share one fixture, which notes the number of live arrays at
// the start and compares it at the end, so a leaked or doubly destroyed array shows up as a
// changed count. Inside a test, Live() is relative to that start, which lets the expected numbers
// be counted by hand from the arrays the test has made. Ownership runs through most of the cases:
// an Array owns a top-level handle, release() gives it up, and a container then destroys what was
// stored in it. Wrapper misuse is expected to throw Error, while flat setters are run through
// Invoke, which reports a raised error as a status and a text.
extern "C" int mexlink_c_smoke(void);

namespace {

// Every test must leave the store as it found it.
class MexLinkStore : public ::testing::Test {
 protected:
  // Taken afresh for each test, so arrays already alive before it do not disturb the counts.
  void SetUp() override { base_ = LiveArrays(); }
  // Runs after the test body has returned, so Array locals are already destroyed and need no
  // explicit reset before this check.
  void TearDown() override { EXPECT_EQ(LiveArrays(), base_) << "arrays left behind"; }
  // Arrays made since SetUp and still alive, with elements inside containers counted one by one.
  long Live() const { return LiveArrays() - base_; }
  long base_ = 0;
};

// A template because typed tests need one fixture class per element type; it adds nothing to the
// base fixture.
template <class T>
class MexLinkNumericRoundTrip : public MexLinkStore {};
using NumericTypes = ::testing::Types<double, float, std::int8_t, std::uint8_t, std::int16_t,
                                      std::uint16_t, std::int32_t, std::uint32_t, std::int64_t,
                                      std::uint64_t>;
// Instantiates the typed test below once per listed type, so a new element type needs only an
// entry in the list and a ClassOf specialisation.
TYPED_TEST_SUITE(MexLinkNumericRoundTrip, NumericTypes);

TYPED_TEST(MexLinkNumericRoundTrip, ValuesDimensionsAndClassSurvive) {
  using T = TypeParam;
  // Every value is exact in all the tested types, 127 being the largest an int8 can hold, so plain
  // equality works for floating point too.
  const std::vector<T> re = {T(1), T(2), T(3), T(4), T(5), T(127)};
  const std::vector<T> im = {T(6), T(5), T(4), T(3), T(2), T(1)};
  Array a = MakeNumeric<T>(re, {2, 3});
  EXPECT_EQ(_mx2qv_GetClassID(a.get()), ClassOf<T>::value);
  EXPECT_TRUE(_mx2qv_IsNumeric(a.get()));
  EXPECT_FALSE(_mx2qv_IsComplex(a.get()));
  EXPECT_EQ(_mx2qv_GetPi(a.get()), nullptr);
  EXPECT_EQ(Real<T>(a.get()), re);
  Array c = MakeComplex<T>(re, im, {3, 2});
  EXPECT_TRUE(_mx2qv_IsComplex(c.get()));
  // Real and imaginary parts live in separate blocks, not interleaved, so each can be read as a
  // plain run of T.
  EXPECT_NE(_mx2qv_GetPr(c.get()), _mx2qv_GetPi(c.get()));
  EXPECT_EQ(Real<T>(c.get()), re);
  EXPECT_EQ(Imag<T>(c.get()), im);
  // Counts a and c, one each: a complex array is still a single array. The this-> is required
  // because the base class depends on the template parameter.
  EXPECT_EQ(this->Live(), 2);
}

TEST_F(MexLinkStore, CreateNumericArrayZeroFillsEveryClass) {
  struct Case { int classId; std::size_t elementSize; };
  // Pairs of class number and bytes per element. The size sets how many bytes are compared with
  // zero below: class 6 has 60 x 8 = 480, class 10 has 60 x 2 = 120.
  const Case cases[] = {{3, 1}, {4, 1}, {6, 8}, {7, 4}, {8, 1}, {9, 1}, {10, 2},
                        {11, 2}, {12, 4}, {13, 4}, {14, 8}, {15, 8}};
  const unsigned dims[3] = {3, 4, 5};
  for (const Case& c : cases) {
    for (unsigned char cplx : {0, 1}) {
      // Logical (3) and char (4) have no complex form; CreationRefusesBadArguments checks that
      // asking for one gives null.
      if (cplx && (c.classId == 3 || c.classId == 4)) continue;
      Array a(_mx2qv_CreateNumericArray(3, dims, c.classId, cplx));
      ASSERT_TRUE(a) << c.classId;
      EXPECT_EQ(_mx2qv_GetClassID(a.get()), c.classId);
      EXPECT_EQ(_mx2qv_GetM(a.get()), 3);
      // N is the product of all dimensions after the first, here 4 x 5 = 20, so M x N is the
      // element count for any number of dimensions.
      EXPECT_EQ(_mx2qv_GetN(a.get()), 20);
      EXPECT_EQ(_mx2qv_GetNumberOfDimensions(a.get()), 3);
      EXPECT_EQ(Dims(a.get()), (std::vector<unsigned>{3, 4, 5}));
      const std::vector<unsigned char> zeros(60 * c.elementSize, 0);
      EXPECT_EQ(std::memcmp(_mx2qv_GetPr(a.get()), zeros.data(), zeros.size()), 0) << c.classId;
      if (cplx) {
        EXPECT_EQ(std::memcmp(_mx2qv_GetPi(a.get()), zeros.data(), zeros.size()), 0);
      }
      EXPECT_EQ(_mx2qv_IsComplex(a.get()), cplx);
    }
  }
  // Each array belongs to one pass of the inner loop and is destroyed there, so nothing may remain
  // here.
  EXPECT_EQ(Live(), 0);
}

// Large arrays take the huge-page path: zero when made (also where a freed array of the
// same size was dirtied just before), aligned, deep-copied apart, counted like any other.
TEST_F(MexLinkStore, LargeArraysAreZeroAlignedAndCopiedApart) {
  const unsigned dims[2] = {1500, 1100};  // 1.65 M elements: 13.2 MB of double
  const std::size_t count = 1500u * 1100u;
  // Checks byte by byte, so one stale byte anywhere in the block is found, whatever the element
  // type.
  auto allZero = [](const void* p, std::size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < bytes; ++i)
      if (b[i] != 0) return false;
    return true;
  };
  // Later rounds ask for the same sizes again after the earlier blocks were filled with non-zero
  // patterns and freed. If freed memory is handed out again without clearing, the zero check
  // fails.
  for (int round = 0; round < 3; ++round) {
    // One class of 8-byte and one of 1-byte elements, giving blocks of 13.2 MB and 1.65 MB for
    // each of the two parts.
    for (int classId : {6, 9}) {
      const std::size_t bytes = count * (classId == 6 ? 8 : 1);
      Array a(_mx2qv_CreateNumericArray(2, dims, classId, 1));
      ASSERT_TRUE(a);
      EXPECT_EQ(Live(), 1);
      void* pr = _mx2qv_GetPr(a.get());
      void* pi = _mx2qv_GetPi(a.get());
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pr) % 64, 0u);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pi) % 64, 0u);
      EXPECT_TRUE(allZero(pr, bytes)) << classId << " round " << round;
      EXPECT_TRUE(allZero(pi, bytes)) << classId << " round " << round;
      // Different patterns for the two parts, so a copy that mixed up real and imaginary data
      // would not compare equal.
      std::memset(pr, 0x5A, bytes);
      std::memset(pi, 0xA5, bytes);
      // A marker in the very last byte, different from the 0x5A fill. It is read again from the
      // copy after the original has been cleared.
      static_cast<unsigned char*>(pr)[bytes - 1] = 7;

      Array copy = a.Clone();
      ASSERT_TRUE(copy);
      EXPECT_EQ(Live(), 2);
      EXPECT_NE(_mx2qv_GetPr(copy.get()), pr);
      EXPECT_EQ(std::memcmp(_mx2qv_GetPr(copy.get()), pr, bytes), 0);
      EXPECT_EQ(std::memcmp(_mx2qv_GetPi(copy.get()), pi, bytes), 0);
      std::memset(pr, 0, bytes);
      // Still 7 although the original was just zeroed, so the copy shares no storage with it, even
      // at the far end of the block.
      EXPECT_EQ(static_cast<unsigned char*>(_mx2qv_GetPr(copy.get()))[bytes - 1], 7);
    }
  }
  EXPECT_EQ(Live(), 0);
}

TEST_F(MexLinkStore, ClassQueriesKeepLogicalCharAndSparseApartFromNumeric) {
  Array num = MakeScalar(1);
  Array logical = MakeLogical({true}, {1, 1});
  Array text = MakeChar("a");
  Array cell = MakeCell({1, 1});
  Array st = MakeStruct({1, 1}, {"f"});
  Array sparse(_mx2qv_CreateSparse(2, 2, 1, 0));
  // A lambda without captures converts to the plain function pointer expected here. It is never
  // called in this test; only the kind of array matters.
  Array handle(static_cast<mxArray*>(
      zoraru_function_handle("f", [](void*, int, void**, int, void* const*) { return 0; }, nullptr)));
  // The flags stand in the order in which the loop checks them. Each row has exactly one flag set,
  // since the kinds exclude one another.
  struct Row { const Array* a; int classId; bool numeric, logical, chr, strct, cll, sprs, fh; };
  const Row rows[] = {
      {&num, 6, true, false, false, false, false, false, false},
      {&logical, 3, false, true, false, false, false, false, false},
      {&text, 4, false, false, true, false, false, false, false},
      {&cell, 1, false, false, false, false, true, false, false},
      {&st, 2, false, false, false, true, false, false, false},
      {&sparse, 6, false, false, false, false, false, true, false},
      {&handle, 16, false, false, false, false, false, false, true},
  };
  for (const Row& r : rows) {
    const mxArray* a = r.a->get();
    SCOPED_TRACE(r.classId);
    // A sparse matrix reports class 6 like a full double array, yet IsNumeric is false for it.
    // Callers must test IsSparse and not rely on the class alone.
    EXPECT_EQ(_mx2qv_GetClassID(a), r.classId);
    EXPECT_EQ(_mx2qv_IsNumeric(a), r.numeric);
    EXPECT_EQ(_mx2qv_IsLogical(a), r.logical);
    EXPECT_EQ(_mx2qv_IsChar(a), r.chr);
    EXPECT_EQ(_mx2qv_IsStruct(a), r.strct);
    EXPECT_EQ(_mx2qv_IsCell(a), r.cll);
    EXPECT_EQ(_mx2qv_IsSparse(a), r.sprs);
    EXPECT_EQ(_mx2qv_IsFunctionHandle(a), r.fh);
    EXPECT_EQ(_mx2qv_IsEmpty(a), 0);
    // The sparse matrix is 2 x 2, the other arrays 1 x 1.
    EXPECT_EQ(_mx2qv_GetM(a), r.sprs ? 2 : 1);
  }
  // Data pointers only where the array has data of that kind.
  EXPECT_EQ(_mx2qv_GetPr(cell.get()), nullptr);
  EXPECT_EQ(_mx2qv_GetPr(st.get()), nullptr);
  EXPECT_EQ(_mx2qv_GetPr(handle.get()), nullptr);
  // Row indices and column starts exist for sparse arrays; a full array answers null instead of
  // pointing at its data.
  EXPECT_EQ(_mx2qv_GetIr(num.get()), nullptr);
  EXPECT_EQ(_mx2qv_GetJc(num.get()), nullptr);
  EXPECT_EQ(_mx2qv_GetNumberOfFields(cell.get()), 0);
}

TEST_F(MexLinkStore, NullHandleAnswersNothingAndNeverCrashes) {
  EXPECT_EQ(_mx2qv_GetClassID(nullptr), 0);
  // The answers are combined with OR, so a single non-zero one makes the comparison fail.
  EXPECT_EQ(_mx2qv_IsNumeric(nullptr) | _mx2qv_IsLogical(nullptr) | _mx2qv_IsChar(nullptr) |
                _mx2qv_IsStruct(nullptr) | _mx2qv_IsCell(nullptr) | _mx2qv_IsSparse(nullptr) |
                _mx2qv_IsFunctionHandle(nullptr) | _mx2qv_IsComplex(nullptr) | _mx2qv_IsEmpty(nullptr),
            0);
  EXPECT_EQ(_mx2qv_GetM(nullptr), 0);
  EXPECT_EQ(_mx2qv_GetN(nullptr), 0);
  EXPECT_EQ(_mx2qv_GetNumberOfDimensions(nullptr), 0);
  EXPECT_EQ(_mx2qv_GetDimensions(nullptr), nullptr);
  EXPECT_EQ(_mx2qv_GetPr(nullptr), nullptr);
  EXPECT_EQ(_mx2qv_GetPi(nullptr), nullptr);
  EXPECT_EQ(_mx2qv_GetFieldNameByNumber(nullptr, 0), nullptr);
  EXPECT_EQ(_mx2qv_GetFieldByNumber(nullptr, 0, 0), nullptr);
  EXPECT_EQ(_mx2qv_GetCell(nullptr, 0), nullptr);
  EXPECT_EQ(_mx2qv_DuplicateArray(nullptr), nullptr);
  // Must simply return; the fixture's count afterwards shows that nothing was subtracted for a
  // null handle.
  _mx2qv_DestroyArray(nullptr);
}

TEST_F(MexLinkStore, CreationRefusesBadArguments) {
  const unsigned dims[2] = {2, 2};
  // Cell (1), struct (2) and function handle (16) are real classes but have their own creation
  // functions; the other numbers are refused as well.
  for (int classId : {-1, 0, 1, 2, 5, 16, 17, 100})
    EXPECT_EQ(_mx2qv_CreateNumericArray(2, dims, classId, 0), nullptr) << classId;
  EXPECT_EQ(_mx2qv_CreateNumericArray(2, dims, 3, 1), nullptr);  // complex logical
  EXPECT_EQ(_mx2qv_CreateNumericArray(2, dims, 4, 1), nullptr);  // complex char
  EXPECT_EQ(_mx2qv_CreateNumericArray(-1, dims, 6, 0), nullptr);
  // A null dimension list is refused when the count is 2. With a count of zero it is accepted, as
  // DimensionListsAreNormalised shows.
  EXPECT_EQ(_mx2qv_CreateNumericArray(2, nullptr, 6, 0), nullptr);
  // 65536 x 65536 is 2^32, which wraps to 0 in 32-bit arithmetic. An unchecked product would
  // therefore look like a valid empty array.
  const unsigned huge[2] = {65536, 65536};  // element count beyond a signed 32-bit int
  EXPECT_EQ(_mx2qv_CreateNumericArray(2, huge, 9, 0), nullptr);
  EXPECT_EQ(_mx2qv_CreateCellArray(2, huge), nullptr);
  EXPECT_EQ(_mx2qv_CreateSparse(-1, 3, 0, 0), nullptr);
  EXPECT_EQ(_mx2qv_CreateSparse(3, -1, 0, 0), nullptr);
  EXPECT_EQ(_mx2qv_CreateString(nullptr), nullptr);
  // Field names must be unique, otherwise a lookup by name would be ambiguous.
  const char* dup[2] = {"a", "a"};
  EXPECT_EQ(_mx2qv_CreateStructArray(2, dims, 2, dup), nullptr);
  const char* missing[2] = {"a", nullptr};
  EXPECT_EQ(_mx2qv_CreateStructArray(2, dims, 2, missing), nullptr);
  EXPECT_EQ(_mx2qv_CreateStructArray(2, dims, 1, nullptr), nullptr);
  EXPECT_EQ(_mx2qv_CreateStructArray(2, dims, -1, nullptr), nullptr);
  EXPECT_EQ(zoraru_function_handle("f", nullptr, nullptr), nullptr);
  // A refused creation must not leave a half-built array behind in the count.
  EXPECT_EQ(Live(), 0);
}

TEST_F(MexLinkStore, DimensionListsAreNormalised) {
  // Input list, then the expected stored dimensions, M, N and emptiness. For 2 x 1 x 3 the inner 1
  // stays, as only trailing ones are dropped, and N is 1 x 3 = 3.
  struct Case { std::vector<unsigned> in, dims; int m, n; bool empty; };
  const Case cases[] = {
      {{}, {0, 0}, 0, 0, true},             // no dimensions: 0 x 0
      {{5}, {5, 1}, 5, 1, false},           // one dimension: a column
      {{2, 3, 1, 1}, {2, 3}, 2, 3, false},  // trailing singletons dropped
      {{2, 1, 3}, {2, 1, 3}, 2, 3, false},
      {{1, 1, 1}, {1, 1}, 1, 1, false},
      {{4, 0, 2}, {4, 0, 2}, 4, 0, true},
  };
  for (const Case& c : cases) {
    // An empty list is passed as a count of 0 with a null pointer, so the store must not read the
    // list before looking at the count.
    Array a(_mx2qv_CreateNumericArray(static_cast<int>(c.in.size()),
                                      c.in.empty() ? nullptr : c.in.data(), 6, 0));
    ASSERT_TRUE(a);
    EXPECT_EQ(Dims(a.get()), c.dims);
    EXPECT_EQ(_mx2qv_GetM(a.get()), c.m);
    EXPECT_EQ(_mx2qv_GetN(a.get()), c.n);
    EXPECT_EQ(_mx2qv_IsEmpty(a.get()), c.empty);
    // A caller may take the pointer without a special case for empty arrays, though there is no
    // element to read behind it.
    EXPECT_NE(_mx2qv_GetPr(a.get()), nullptr);  // valid even when empty
  }
}

TEST_F(MexLinkStore, LogicalAndCharHoldOneBytePerElement) {
  Array l = MakeLogical({true, false, true, true}, {2, 2});
  EXPECT_EQ(Logical(l.get()), (std::vector<bool>{true, false, true, true}));
  const auto* bytes = static_cast<const unsigned char*>(_mx2qv_GetPr(l.get()));
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4), (std::vector<unsigned char>{1, 0, 1, 1}));
  // 8-bit characters pass unchanged.
  Array c = MakeChar("\xe9t\xe9");
  // Three bytes give three characters: nothing is re-encoded. The escape \xe9 ends before the t
  // because t is not a hexadecimal digit.
  EXPECT_EQ(_mx2qv_GetN(c.get()), 3);
  EXPECT_EQ(Text(c.get()), "\xe9t\xe9");
  // Empty text is 1 x 0, not 0 x 0: it stays a row, just one without characters.
  Array e = MakeChar("");
  EXPECT_EQ(Dims(e.get()), (std::vector<unsigned>{1, 0}));
  EXPECT_TRUE(_mx2qv_IsEmpty(e.get()));
}

TEST_F(MexLinkStore, GetStringFitsOrTruncates) {
  Array abc = MakeChar("abc");
  Array empty = MakeChar("");
  // Read down the columns the grid is ad, be, cf, so its rows spell abc and def. GetString returns
  // storage order and does not go row by row.
  Array grid = MakeChar("adbecf", {2, 3});  // storage order: columns
  Array num = MakeScalar(1);
  // The length counts the terminator, so abc needs 4. With 3 the result is "ab" and a non-zero
  // return. The field fits holds the expected return, 0 meaning that the whole text fitted.
  struct Case { const Array* a; int length; int fits; const char* text; };
  const Case cases[] = {
      {&abc, 4, 0, "abc"},   {&abc, 10, 0, "abc"}, {&abc, 3, 1, "ab"}, {&abc, 1, 1, ""},
      {&empty, 1, 0, ""},    {&grid, 7, 0, "adbecf"}, {&grid, 5, 1, "adbe"},
      {&num, 10, 1, ""},
  };
  for (const Case& c : cases) {
    char buffer[16];
    // Fills the buffer with a known character so that the byte just past the stated length can be
    // checked. Lengths in the table stay at or below 10, inside the 16 bytes.
    std::memset(buffer, 'x', sizeof buffer);
    const int rc = _mx2qv_GetString(c.a->get(), buffer, c.length);
    // Compares only zero against non-zero, so the exact failure code is left open.
    EXPECT_EQ(rc != 0, c.fits != 0) << c.text << " " << c.length;
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.length], 'x') << "wrote past the buffer";
  }
  // No room at all: nothing written.
  char untouched[2] = {'x', 'x'};
  // With length 0 there is not even room for a terminator, so the call fails without touching the
  // buffer.
  EXPECT_NE(_mx2qv_GetString(abc.get(), untouched, 0), 0);
  EXPECT_EQ(untouched[0], 'x');
  EXPECT_NE(_mx2qv_GetString(abc.get(), nullptr, 4), 0);
}

TEST_F(MexLinkStore, StructFieldsByNumber) {
  const char* names[3] = {"alpha", "beta", "gamma"};
  const unsigned dims[2] = {1, 2};
  Array s(_mx2qv_CreateStructArray(2, dims, 3, names));
  ASSERT_TRUE(s);
  EXPECT_EQ(_mx2qv_GetNumberOfFields(s.get()), 3);
  EXPECT_STREQ(_mx2qv_GetFieldNameByNumber(s.get(), 2), "gamma");
  // Valid field numbers run from 0 to 2. Reading a name past either end gives null and raises
  // nothing, unlike the setters.
  EXPECT_EQ(_mx2qv_GetFieldNameByNumber(s.get(), 3), nullptr);
  EXPECT_EQ(_mx2qv_GetFieldNameByNumber(s.get(), -1), nullptr);
  EXPECT_EQ(_mx2qv_GetFieldByNumber(s.get(), 1, 2), nullptr);  // never set
  // Gives up the ownership so that the struct can take the value. The raw pointer is kept just to
  // compare identities.
  mxArray* v = MakeScalar(9).release();
  _mx2qv_SetFieldByNumber(s.get(), 1, 2, v);
  // The same pointer comes back: a value that belongs to no container is taken over, not copied.
  EXPECT_EQ(_mx2qv_GetFieldByNumber(s.get(), 1, 2), v);
  EXPECT_EQ(_mx2qv_GetFieldByNumber(s.get(), 0, 2), nullptr);
  EXPECT_EQ(_mx2qv_GetFieldByNumber(s.get(), 2, 0), nullptr);  // element out of range
  EXPECT_EQ(_mx2qv_GetFieldByNumber(s.get(), 0, 3), nullptr);  // field out of range
  // A struct without fields is fine.
  Array bare(_mx2qv_CreateStructArray(2, dims, 0, nullptr));
  ASSERT_TRUE(bare);
  EXPECT_EQ(_mx2qv_GetNumberOfFields(bare.get()), 0);
  // The struct s, its one value and bare. Unset fields are null and add nothing to the count.
  EXPECT_EQ(Live(), 3);
}

TEST_F(MexLinkStore, ContainersOwnTheirElementsAndCountsStayExact) {
  Array cell = MakeCell({2, 2});
  SetCell(cell, 0, MakeScalar(1));
  SetCell(cell, 1, MakeChar("x"));
  Array s = MakeStruct({1, 2}, {"a", "b"});
  SetField(s, 0, "a", MakeScalar(2));
  SetField(s, 1, "b", MakeCell({1, 1}));
  SetCell(cell, 2, MakeScalar(3));
  // The cell and its three elements make 4, the struct with a scalar and an inner cell makes 3.
  EXPECT_EQ(Live(), 7);
  // The struct goes into the cell: the cell now owns it and everything below it.
  mxArray* sp = s.release();
  // The value was released first, leaving the cell as the sole owner; otherwise s would still try
  // to destroy a struct that belongs to the cell.
  _mx2qv_SetCell(cell.get(), 3, sp);
  EXPECT_EQ(_mx2qv_GetCell(cell.get(), 3), sp);
  EXPECT_EQ(Live(), 7);
  // Replacing a slot destroys what it held; emptying it too.
  SetCell(cell, 0, MakeScalar(10));
  // One scalar was destroyed and one made, so the total is unchanged.
  EXPECT_EQ(Live(), 7);
  EXPECT_EQ(Real<double>(_mx2qv_GetCell(cell.get(), 0)), std::vector<double>{10});
  _mx2qv_SetCell(cell.get(), 1, nullptr);
  EXPECT_EQ(_mx2qv_GetCell(cell.get(), 1), nullptr);
  EXPECT_EQ(Live(), 6);
  // Storing the value a slot already holds changes nothing.
  mxArray* held = _mx2qv_GetCell(cell.get(), 0);
  // The old value must not be destroyed before the new one is compared with it: here they are the
  // same array, and the slot would be left with a dangling pointer.
  _mx2qv_SetCell(cell.get(), 0, held);
  EXPECT_EQ(_mx2qv_GetCell(cell.get(), 0), held);
  EXPECT_EQ(Live(), 6);
  // Destroying the container destroys the whole tree.
  cell.reset();
  // Takes the two remaining scalars, the struct and the struct's own two values along with the
  // cell.
  EXPECT_EQ(Live(), 0);
}

TEST_F(MexLinkStore, ValuesThatBelongElsewhereAreStoredAsCopies) {
  Array first = MakeCell({1, 1});
  SetCell(first, 0, MakeScalar(5));
  mxArray* element = _mx2qv_GetCell(first.get(), 0);
  // An element of another container: that container keeps it, the new one gets a copy.
  Array second = MakeCell({1, 2});
  _mx2qv_SetCell(second.get(), 0, element);
  // The copy is made on storing, so the source container is unchanged and no array ever has two
  // owners.
  EXPECT_EQ(_mx2qv_GetCell(first.get(), 0), element);
  mxArray* stored = _mx2qv_GetCell(second.get(), 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, element);
  EXPECT_EQ(Real<double>(stored), std::vector<double>{5});
  // Two cells, the original scalar and its copy.
  EXPECT_EQ(Live(), 4);
  // A container stored into itself, or into its own element, is stored as a copy.
  _mx2qv_SetCell(second.get(), 1, second.get());
  // Storing the handle itself would make a cycle, which has no outermost owner and could not be
  // destroyed by walking down the tree.
  EXPECT_NE(_mx2qv_GetCell(second.get(), 1), second.get());
  EXPECT_EQ(Live(), 6);  // the copy of second holds a copy of the scalar
  mxArray* inner = _mx2qv_GetCell(second.get(), 1);
  // The indirect form of the same cycle: second already owns inner, so second can only go into it
  // as a copy.
  _mx2qv_SetCell(inner, 1, second.get());
  EXPECT_TRUE(_mx2qv_IsCell(_mx2qv_GetCell(inner, 1)));
  EXPECT_NE(_mx2qv_GetCell(inner, 1), second.get());
  second.reset();
  first.reset();
  // Reaching zero proves that every nested copy had exactly one owner.
  EXPECT_EQ(Live(), 0);
}

TEST_F(MexLinkStore, DestroyingAnElementIsLeftToItsContainer) {
  Array cell = MakeCell({1, 1});
  SetCell(cell, 0, MakeScalar(8));
  mxArray* element = _mx2qv_GetCell(cell.get(), 0);
  // Has no effect on an array that sits in a container. Otherwise the slot would point at freed
  // memory, and destroying the cell would free it again.
  _mx2qv_DestroyArray(element);
  EXPECT_EQ(_mx2qv_GetCell(cell.get(), 0), element);
  EXPECT_EQ(Real<double>(element), std::vector<double>{8});
  EXPECT_EQ(Live(), 2);
}

TEST_F(MexLinkStore, SettingOutsideTheContainerRaisesAndKeepsTheValue) {
  Array cell = MakeCell({1, 2});
  Array s = MakeStruct({1, 1}, {"f"});
  Array num = MakeScalar(1);
  Array value = MakeScalar(2);
  // The call is wrapped in a function so that it runs later, inside Invoke, and not while the
  // table is being built.
  struct Case { const char* text; std::function<void()> set; };
  const Case cases[] = {
      {"SetCell: index out of range.", [&] { _mx2qv_SetCell(cell.get(), 2, value.get()); }},
      {"SetCell: index out of range.", [&] { _mx2qv_SetCell(cell.get(), -1, value.get()); }},
      {"SetCell: not a cell array.", [&] { _mx2qv_SetCell(num.get(), 0, value.get()); }},
      {"SetFieldByNumber: index or field number out of range.",
       [&] { _mx2qv_SetFieldByNumber(s.get(), 0, 1, value.get()); }},
      {"SetFieldByNumber: index or field number out of range.",
       [&] { _mx2qv_SetFieldByNumber(s.get(), 1, 0, value.get()); }},
      {"SetFieldByNumber: not a struct array.",
       [&] { _mx2qv_SetFieldByNumber(cell.get(), 0, 0, value.get()); }},
  };
  for (const Case& c : cases) {
    // Invoke runs the setter as the body of a call and turns the raised error into r.status and
    // r.error, so the loop can go on to the next case.
    Result r = Invoke([&](int, mxArray*[], int, const mxArray*[]) { c.set(); }, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.error, c.text);
  }
  // The value was not taken over: it is still ours alone.
  EXPECT_EQ(Real<double>(value.get()), std::vector<double>{2});
  // The cell, the struct, num and value. The same value is offered in every case, so a setter that
  // took it over before failing would spoil the later ones.
  EXPECT_EQ(Live(), 4);
}

TEST_F(MexLinkStore, DeepCopyIsIndependentAtEveryLevel) {
  Array root = MakeStruct({1, 1}, {"cell", "sparse"});
  Array cell = MakeCell({1, 3});
  SetCell(cell, 0, MakeComplex<double>({1, 2}, {3, 4}, {1, 2}));
  SetCell(cell, 1, MakeChar("text"));
  SetCell(cell, 2, Array(static_cast<mxArray*>(zoraru_function_handle(
                       "h", [](void*, int, void**, int, void* const*) { return 0; }, nullptr))));
  // The move hands the filled cell over to the struct, so cell must not be used afterwards; the
  // test reaches it again through the field.
  SetField(root, 0, "cell", std::move(cell));
  // Column 0 holds 1.5 in row 0 and column 1 holds 2.5 in row 2; the copy must still show these
  // values at the end.
  SetField(root, 0, "sparse", MakeSparse(3, 2, {0, 2}, {0, 1, 2}, {1.5, 2.5}));
  EXPECT_EQ(Live(), 6);

  Array copy = root.Clone();
  ASSERT_TRUE(copy);
  // Twice the six arrays, so each level was copied, the function handle included.
  EXPECT_EQ(Live(), 12);
  mxArray* origCell = _mx2qv_GetFieldByNumber(root.get(), 0, 0);
  mxArray* copyCell = _mx2qv_GetFieldByNumber(copy.get(), 0, 0);
  ASSERT_NE(copyCell, nullptr);
  EXPECT_NE(copyCell, origCell);
  // Distinct pointers at every slot rule out a copy that duplicates the cell but shares its
  // elements.
  for (int i = 0; i < 3; ++i) EXPECT_NE(_mx2qv_GetCell(copyCell, i), _mx2qv_GetCell(origCell, i));
  EXPECT_STREQ(_mx2qv_GetFieldNameByNumber(copy.get(), 1), "sparse");

  // Changing the original changes nothing in the copy.
  static_cast<double*>(_mx2qv_GetPr(_mx2qv_GetCell(origCell, 0)))[0] = 100;
  static_cast<double*>(_mx2qv_GetPi(_mx2qv_GetCell(origCell, 0)))[1] = 200;
  static_cast<char*>(_mx2qv_GetPr(_mx2qv_GetCell(origCell, 1)))[0] = 'T';
  // Moves the original's second value from row 2 to row 1; the copy must keep row 2, so the index
  // arrays are separate as well.
  _mx2qv_GetIr(_mx2qv_GetFieldByNumber(root.get(), 0, 1))[1] = 1;
  // Destroying the original before the reads below shows that the copy depends on nothing it
  // owned.
  root.reset();
  EXPECT_EQ(Live(), 6);
  EXPECT_EQ(Real<double>(_mx2qv_GetCell(copyCell, 0)), (std::vector<double>{1, 2}));
  EXPECT_EQ(Imag<double>(_mx2qv_GetCell(copyCell, 0)), (std::vector<double>{3, 4}));
  EXPECT_EQ(Text(_mx2qv_GetCell(copyCell, 1)), "text");
  EXPECT_TRUE(_mx2qv_IsFunctionHandle(_mx2qv_GetCell(copyCell, 2)));
  SparseData sp = ReadSparse(_mx2qv_GetFieldByNumber(copy.get(), 0, 1));
  EXPECT_EQ(sp.ir, (std::vector<int>{0, 2}));
  EXPECT_EQ(sp.pr, (std::vector<double>{1.5, 2.5}));
}

TEST_F(MexLinkStore, SparseMatricesKeepCompressedColumns) {
  Array a(_mx2qv_CreateSparse(4, 6, 5, 0));
  ASSERT_TRUE(a);
  EXPECT_TRUE(_mx2qv_IsSparse(a.get()));
  EXPECT_EQ(_mx2qv_GetClassID(a.get()), 6);
  EXPECT_EQ(_mx2qv_GetM(a.get()), 4);
  EXPECT_EQ(_mx2qv_GetN(a.get()), 6);
  EXPECT_EQ(_mx2qv_GetNumberOfDimensions(a.get()), 2);
  EXPECT_FALSE(_mx2qv_IsComplex(a.get()));
  EXPECT_EQ(_mx2qv_GetPi(a.get()), nullptr);
  // Column starts have one entry more than there are columns, 7 for 6. Column j occupies positions
  // jc[j] up to but not including jc[j + 1].
  const int* jc = _mx2qv_GetJc(a.get());
  EXPECT_EQ(std::vector<int>(jc, jc + 7), std::vector<int>(7, 0));  // no stored values yet
  // Room for nzmax values: fill all five.
  int* ir = _mx2qv_GetIr(a.get());
  auto* pr = static_cast<double*>(_mx2qv_GetPr(a.get()));
  // Rows cycle through 0, 1, 2, 3, 0 to stay within the four rows, while all five reserved places
  // are written.
  for (int k = 0; k < 5; ++k) { ir[k] = k % 4; pr[k] = k + 0.5; }
  // The column starts are still zero, so the matrix counts as having no values. Filling the
  // indices and data alone is not enough; jc must be set as well.
  EXPECT_EQ(ReadSparse(a.get()).pr.size(), 0u);

  Array c(_mx2qv_CreateSparse(2, 3, 0, 1));  // capacity 0 still gives valid storage
  ASSERT_TRUE(c);
  EXPECT_TRUE(_mx2qv_IsComplex(c.get()));
  EXPECT_NE(_mx2qv_GetPi(c.get()), nullptr);
  EXPECT_NE(_mx2qv_GetIr(c.get()), nullptr);

  Array empty(_mx2qv_CreateSparse(0, 5, 0, 0));
  EXPECT_TRUE(_mx2qv_IsEmpty(empty.get()));

  // [0 2; 0 0; 1 0] as compressed columns, complex.
  Array z = MakeSparse(3, 2, {2, 0}, {0, 1, 2}, {1, 2}, {-1, -2});
  SparseData d = ReadSparse(z.get());
  EXPECT_EQ(d.jc, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(d.ir, (std::vector<int>{2, 0}));
  EXPECT_EQ(d.pi, (std::vector<double>{-1, -2}));

  // Column starts 0, 0, 1 leave column 0 empty and put the single true value in column 1, row 1.
  Array l = MakeSparseLogical(2, 2, {1}, {0, 0, 1}, {true});
  EXPECT_TRUE(_mx2qv_IsSparse(l.get()));
  // As with numeric data, the kind query answers no for sparse storage; the logical class is
  // visible only through class 3.
  EXPECT_FALSE(_mx2qv_IsLogical(l.get()));
  EXPECT_EQ(_mx2qv_GetClassID(l.get()), 3);
  EXPECT_EQ(*static_cast<unsigned char*>(_mx2qv_GetPr(l.get())), 1);
  // The stored value is one byte, but ReadSparse hands it back as a double.
  EXPECT_EQ(ReadSparse(l.get()).pr, std::vector<double>{1});
  Array lc = l.Clone();
  EXPECT_EQ(_mx2qv_GetClassID(lc.get()), 3);
  EXPECT_EQ(ReadSparse(lc.get()).ir, std::vector<int>{1});
  EXPECT_EQ(Live(), 6);
}

TEST_F(MexLinkStore, FunctionHandleIsAOneByOneArrayWithoutData) {
  Array h(static_cast<mxArray*>(zoraru_function_handle(
      "f", [](void*, int, void**, int, void* const*) { return 0; }, nullptr)));
  ASSERT_TRUE(h);
  EXPECT_EQ(Dims(h.get()), (std::vector<unsigned>{1, 1}));
  // Not empty although it has no data: emptiness follows from the dimensions, not from the data
  // pointer.
  EXPECT_FALSE(_mx2qv_IsEmpty(h.get()));
  EXPECT_EQ(_mx2qv_GetPr(h.get()), nullptr);
  Array copy = h.Clone();
  EXPECT_TRUE(_mx2qv_IsFunctionHandle(copy.get()));
  EXPECT_EQ(Live(), 2);
}

// The C++ layer's getters read a struct's field by name and element and a cell's element,
// handing out the container's own arrays; misuse throws.
TEST_F(MexLinkStore, CxxLayerReadsFieldsAndCells) {
  Array s = MakeStruct({2, 1}, {"Area", "Centroid"});
  SetField(s, 1, "Centroid", MakeNumeric<double>({2.5, 4}, {1, 2}));
  SetField(s, 0, "Area", MakeScalar(6));
  EXPECT_EQ(Real<double>(Field(s.get(), "Area")), std::vector<double>{6});
  EXPECT_EQ(Real<double>(Field(s.get(), "Centroid", 1)), (std::vector<double>{2.5, 4}));
  // A field that exists but was never set reads as null, whereas an unknown name or an element out
  // of range throws.
  EXPECT_EQ(Field(s.get(), "Area", 1), nullptr);  // never set
  // Centroid is field number 1 and element 1 is asked for. The pointers match, so the result still
  // belongs to the struct and must not be destroyed by the caller.
  EXPECT_EQ(Field(s.get(), "Centroid", 1), _mx2qv_GetFieldByNumber(s.get(), 1, 1));
  Array cell = MakeCell({1, 3});
  SetCell(cell, 2, MakeChar("disk"));
  EXPECT_EQ(Text(Cell(cell.get(), 2)), "disk");
  EXPECT_EQ(Cell(cell.get(), 0), nullptr);
  EXPECT_EQ(Live(), 5);

  // Names must match a field of the struct; elements 0 and 1 are valid, so 2 is the first beyond
  // the end.
  EXPECT_THROW(Field(s.get(), "Perimeter"), Error);
  EXPECT_THROW(Field(s.get(), "Area", 2), Error);
  EXPECT_THROW(Field(s.get(), "Area", -1), Error);
  EXPECT_THROW(Field(cell.get(), "Area"), Error);
  EXPECT_THROW(Cell(cell.get(), 3), Error);
  EXPECT_THROW(Cell(s.get(), 0), Error);
  EXPECT_THROW(Cell(nullptr, 0), Error);
}

TEST_F(MexLinkStore, CxxLayerRefusesMisuse) {
  // Three values cannot fill 2 x 2 = 4 elements, so the wrapper throws instead of leaving one
  // unset.
  EXPECT_THROW(MakeNumeric<double>({1, 2, 3}, {2, 2}), Error);
  EXPECT_THROW(MakeSparse(2, 2, {0}, {0, 1}, {1}), Error);  // jc too short
  Array d = MakeScalar(1);
  // Reading does not convert: the element type must match the array's class, or 8-byte doubles
  // would be read as 4-byte floats.
  EXPECT_THROW(Real<float>(d.get()), Error);
  EXPECT_THROW(Text(d.get()), Error);
  Array cell = MakeCell({1, 1});
  EXPECT_THROW(SetCell(cell, 1, MakeScalar(2)), Error);
  // Only d and cell remain, so the scalar made for the refused SetCell was destroyed while the
  // error passed through.
  EXPECT_EQ(Live(), 2);
}

// The called function has C linkage and lives outside this test; a return of 0 means success.
TEST_F(MexLinkStore, HeadersCompileAsC) { EXPECT_EQ(mexlink_c_smoke(), 0); }

}  // namespace
