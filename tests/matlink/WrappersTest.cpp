// The wrappers of ZORARU arrays, run against the embedded host: shape and class
// queries, strings, the imaginary-part view, sparse matrices, struct and cell access
// with their exact messages, replacing arrays, ownership, and function calls.
#include <cstring>
#include <vector>

#include "MatLinkTestSupport.h"

namespace {

using zoraru::Array;

// A gateway-shaped host function returning 2 * its first input.
void Twice(int, mxArray* plhs[], int, const mxArray* prhs[]) {
    // release() gives the new array to whoever called the function. Left to the temporary Array,
    // it would be destroyed at the end of this statement and plhs[0] would dangle.
    plhs[0] = zoraru::MakeScalar(2 * zoraru::Real<double>(prhs[0])[0]).release();
}

// Gives back all capacity + 1 entries, each starting as -7, so a test sees both what was written
// and what was left alone. A 1 x 5 array read with capacity 2 gives {1, 5, -7}; a last entry other
// than -7 means a write past the capacity. An error from GetDimensions passes through to the
// caller's ErrorOf.
std::vector<int> Dimensions(const myA& a, int capacity) {
    std::vector<int> d(static_cast<size_t>(capacity) + 1, -7);  // one guard entry
    a.GetDimensions(d.data(), capacity);
    return d;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Dense arrays

using MatLinkDenseArrays = HostTest;

TEST_F(MatLinkDenseArrays, ShapeAndClassOfARowOfDoubles) {
    Array a = zoraru::MakeNumeric<double>({1, 2, 3, 4, 5}, {1, 5});
    // The wrapper does not own the array, so a has to stay alive as long as w is used.
    AutoPtr<myArray> w = GetMyArray(H(a));
    EXPECT_EQ(w->GetM(), 1);
    EXPECT_EQ(w->GetN(), 5);
    EXPECT_EQ(w->GetNumberOfElements(), 5);
    EXPECT_EQ(w->GetNumberOfDimensions(), 2);
    EXPECT_EQ(Dimensions(*w, 2), (std::vector<int>{1, 5, -7}));
    // A dense array of rank 2 refuses a capacity of 1. Sparse matrices, further down, fill what
    // fits instead.
    EXPECT_EQ(ErrorOf([&] { Dimensions(*w, 1); }), Msg("Array exceeding the maximal dimension."));
    EXPECT_EQ(w->GetClassSet(), 0x20000);
    EXPECT_EQ(w->GetMyType(), 15);
    EXPECT_EQ(w->GetIppDataType(), ipp64f);
    EXPECT_FALSE(w->IsComplex());
    EXPECT_FALSE(w->IsEmpty());
    EXPECT_EQ(static_cast<double*>(w->GetPr())[4], 5.0);
    EXPECT_EQ(w->GetPi(), nullptr);
    // The very same pointer: wrapping makes no copy, so writes through GetPr reach the host's
    // array.
    EXPECT_EQ(w->GetArray(), a.get());
}

TEST_F(MatLinkDenseArrays, NDimensionalShape) {
    Array a = zoraru::MakeNumeric<float>(std::vector<float>(24), {2, 3, 4});
    AutoPtr<myArray> w = GetMyArray(H(a));
    EXPECT_EQ(w->GetM(), 2);
    EXPECT_EQ(w->GetN(), 12);  // everything after the first dimension
    EXPECT_EQ(w->GetNumberOfDimensions(), 3);
    EXPECT_EQ(Dimensions(*w, 3), (std::vector<int>{2, 3, 4, -7}));
    EXPECT_EQ(ErrorOf([&] { Dimensions(*w, 2); }), Msg("Array exceeding the maximal dimension."));
}

TEST_F(MatLinkDenseArrays, ClassSetOfLogicalAndChar) {
    Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    Array text = zoraru::MakeChar("ab");
    // Logical arrays share the class set of numeric ones, so code that must tell them apart needs
    // GetMyType. Char arrays have a class set of their own.
    EXPECT_EQ(GetMyArray(H(logical))->GetClassSet(), 0x20000);
    EXPECT_EQ(GetMyArray(H(logical))->GetMyType(), 0);
    EXPECT_EQ(GetMyArray(H(text))->GetClassSet(), 0x2000);
    EXPECT_EQ(GetMyArray(H(text))->GetMyType(), 3);
    EXPECT_EQ(GetMyArray(H(text))->GetIppDataType(), ipp8u);
}

TEST_F(MatLinkDenseArrays, EmptyArray) {
    Array a = zoraru::MakeNumeric<double>({}, {0, 3});
    AutoPtr<myArray> w = GetMyArray(H(a));
    EXPECT_TRUE(w->IsEmpty());
    EXPECT_EQ(w->GetNumberOfElements(), 0);
    // The zero in the first dimension does not reach N here. An internal array of shape {0, 4, 5}
    // reports N = 0, so the two kinds differ on empty shapes.
    EXPECT_EQ(w->GetN(), 3);
}

// Strings: a one-row char array, read with room for its zero.
TEST_F(MatLinkDenseArrays, GetString) {
    // Shape and class are refused even where the buffer is large enough: the 2 x 3 char has six
    // letters and ten places. 1 x 0 counts as a row and needs one place for the zero, while 0 x 0
    // is no row and fails.
    const struct {
        const char* what;
        std::function<Array()> make;
        int capacity;
        std::string error;  // empty: succeeds
        std::string text;
    } cases[] = {
        {"three letters", [] { return zoraru::MakeChar("abc"); }, 4, "", "abc"},
        {"three letters, large buffer", [] { return zoraru::MakeChar("abc"); }, 10, "", "abc"},
        {"three letters, no room for the zero", [] { return zoraru::MakeChar("abc"); }, 3,
         Msg("String length exceeding the maximal length."), ""},
        {"0 x 0 char", [] { return zoraru::MakeChar("", {0, 0}); }, 5,
         Msg("Input must be a row vector."), ""},
        {"1 x 0 char", [] { return zoraru::MakeChar("", {1, 0}); }, 1, "", ""},
        {"2 x 3 char", [] { return zoraru::MakeChar("abcdef", {2, 3}); }, 10,
         Msg("Input must be a row vector."), ""},
        {"double", [] { return zoraru::MakeScalar(1); }, 10, Msg("Input must be a string."), ""},
        {"logical", [] { return zoraru::MakeLogical({true}, {1, 1}); }, 10,
         Msg("Input must be a string."), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Array a = c.make();
        AutoPtr<myArray> w = GetMyArray(H(a));
        // Filled with a marker, so that a refused call can be shown to have left the first place
        // alone.
        std::vector<char> buffer(static_cast<size_t>(c.capacity) + 1, '#');
        int result = -1;
        const std::string error = ErrorOf([&] { result = w->GetString(buffer.data(), c.capacity); });
        if (c.error.empty()) {
            EXPECT_EQ(error, "<no error>");
            // Success is 0, not the number of letters, and the -1 set before shows that the call
            // gave it. Code that handles both kinds of array must not use the result as a length.
            EXPECT_EQ(result, 0);
            EXPECT_EQ(std::string(buffer.data()), c.text);
        } else {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(buffer[0], '#');  // nothing written
        }
    }
}

TEST_F(MatLinkDenseArrays, ImaginaryPartView) {
    Array complex = zoraru::MakeComplex<double>({1, 2}, {10, 20}, {1, 2});
    // The same complex array seen through its imaginary part: GetPr points at the values 10 and
    // 20, and there is no further part behind GetPi. Element type and complex flag remain those of
    // the whole array.
    AutoPtr<myArray> c = GetMyCArray(H(complex));
    EXPECT_EQ(static_cast<double*>(c->GetPr())[1], 20.0);
    // Equal pointers show that the view reads the host's memory directly and not a copy.
    EXPECT_EQ(c->GetPr(), _mx2qv_GetPi(complex.get()));
    EXPECT_EQ(c->GetPi(), nullptr);
    EXPECT_TRUE(c->IsComplex());
    EXPECT_EQ(c->GetMyType(), 15);

    Array real = zoraru::MakeScalar(3);
    // A real array has no imaginary part to show, so GetPr is null here and callers have to test
    // it before reading.
    EXPECT_EQ(GetMyCArray(H(real))->GetPr(), nullptr);
    EXPECT_FALSE(GetMyCArray(H(real))->IsComplex());
}

// ---------------------------------------------------------------------------------
// Sparse matrices

using MatLinkSparseArrays = HostTest;

TEST_F(MatLinkSparseArrays, ShapeAndStoredValues) {
    // 4 x 6 with (0,1) = 5, (3,1) = 6, (2,4) = 7.
    Array s = zoraru::MakeSparse(4, 6, {0, 3, 2}, {0, 0, 2, 2, 2, 3, 3}, {5, 6, 7});
    AutoPtr<mySparseArray> w = GetMySparseArray(H(s));
    EXPECT_EQ(w->GetM(), 4);
    EXPECT_EQ(w->GetN(), 6);
    // Counts every position, 4 * 6 = 24, not the three stored values. Loops over GetPr must run to
    // GetNumberOfNonZeros.
    EXPECT_EQ(w->GetNumberOfElements(), 24);
    EXPECT_EQ(w->GetNumberOfDimensions(), 2);
    // The shape is cut to the capacity without an error: capacity 1 gives just the 4, and capacity
    // 0 writes nothing.
    EXPECT_EQ(Dimensions(*w, 2), (std::vector<int>{4, 6, -7}));
    EXPECT_EQ(Dimensions(*w, 1), (std::vector<int>{4, -7}));  // no capacity error
    EXPECT_EQ(Dimensions(*w, 0), (std::vector<int>{-7}));
    EXPECT_EQ(w->GetNumberOfNonZeros(), 3);
    // The values of column j lie from jc[j] up to, but without, jc[j + 1]. Column 1 has jc[1] = 0
    // and jc[2] = 2, so its values are entries 0 and 1, in rows ir[0] = 0 and ir[1] = 3.
    EXPECT_EQ(w->GetIr()[1], 3);
    EXPECT_EQ(w->GetJc()[2], 2);
    EXPECT_EQ(static_cast<double*>(w->GetPr())[2], 7.0);
    EXPECT_EQ(w->GetPi(), nullptr);
    EXPECT_FALSE(w->IsComplex());
    EXPECT_EQ(w->GetClassSet(), 0x10000);
    EXPECT_EQ(w->GetMyType(), 15);
    EXPECT_EQ(w->GetIppDataType(), ipp64f);
}

// A logical sparse matrix stores one byte per value; it reports the logical class so
// that nobody reads eight bytes per stored value.
TEST_F(MatLinkSparseArrays, LogicalSparseReportsItsOwnElementType) {
    // One stored value in each column, at (0,0) and (2,1).
    Array s = zoraru::MakeSparseLogical(3, 2, {0, 2}, {0, 1, 2}, {true, true});
    AutoPtr<mySparseArray> w = GetMySparseArray(H(s));
    EXPECT_EQ(w->GetMyType(), 0);
    EXPECT_EQ(w->GetIppDataType(), ipp1u);
    EXPECT_EQ(w->GetNumberOfNonZeros(), 2);
}

TEST_F(MatLinkSparseArrays, ComplexSparse) {
    // One stored value, 3 + 4i at (1,0). The imaginary values run parallel to the real ones, so
    // the same index serves both.
    Array s = zoraru::MakeSparse(2, 2, {1}, {0, 1, 1}, {3}, {4});
    AutoPtr<mySparseArray> w = GetMySparseArray(H(s));
    EXPECT_TRUE(w->IsComplex());
    EXPECT_EQ(static_cast<double*>(w->GetPi())[0], 4.0);
}

// ---------------------------------------------------------------------------------
// Struct arrays: a 1 x 2 struct with three fields.

class MatLinkStructAccess : public HostTest {
protected:
    // Must stay declared before w: members are initialized in the order of declaration and w wraps
    // s. They are destroyed the other way round, so the wrapper goes before its array.
    Array s = zoraru::MakeStruct({1, 2}, {"alpha", "beta", "gamma"});
    AutoPtr<myStructArray> w = GetMyStructArray(H(s));
};

TEST_F(MatLinkStructAccess, ShapeAndNames) {
    EXPECT_EQ(w->GetNumberOfFields(), 3);
    EXPECT_EQ(w->GetNumberOfElements(), 2);
    // Field numbers start at 0 and follow the order in which the names were given.
    EXPECT_STREQ(w->GetFieldName(2), "gamma");
    EXPECT_EQ(w->GetClassSet(), 0x8000);
    EXPECT_EQ(Dimensions(*w, 2), (std::vector<int>{1, 2, -7}));
}

TEST_F(MatLinkStructAccess, ReadsFieldsAndRefusesIndicesOutside) {
    zoraru::SetField(s, 1, "gamma", zoraru::MakeScalar(7));
    // Element first, field second, both from 0: (1, 2) is "gamma" of the second element.
    AutoPtr<myA> e = w->GetField(1, 2);
    ASSERT_NE(e.Get(), nullptr);
    EXPECT_EQ(*static_cast<double*>(AutoPtr<myArray>(e)->GetPr()), 7.0);
    // An unset field is a null pointer, not a wrapper without an array, so callers must test it
    // before using it.
    EXPECT_EQ(w->GetField(0, 0).Get(), nullptr);  // never set

    // The const overload has to find the same stored array as the other one, and differs in giving
    // a pointer to const.
    const myStructArray& constant = *w;
    AutoPtr<const myA> ce = constant.GetField(1, 2);
    EXPECT_EQ(ce->GetArray(), e->GetArray());

    // With two elements and three fields, the valid indices are 0 to 1 and 0 to 2. The rows step
    // just past each end; the last is wrong in both, and its message shows which check runs first.
    const struct {
        int index, field;
        const char* error;
    } refused[] = {
        {2, 0, "field index exceed struct dimensions"},
        {-1, 0, "field index exceed struct dimensions"},
        {0, 3, "field number exceed struct dimensions"},
        {0, -1, "field number exceed struct dimensions"},
        {5, 5, "field number exceed struct dimensions"},  // the field is checked first
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(testing::Message() << r.index << ", " << r.field);
        // Both ways of reading and the store must refuse with the same message.
        EXPECT_EQ(ErrorOf([&] { w->GetField(r.index, r.field); }), Msg(r.error));
        EXPECT_EQ(ErrorOf([&] { constant.GetField(r.index, r.field); }), Msg(r.error));
        AutoPtr<myA> value = GetMyA(H(s));  // never stored: the checks come first
        EXPECT_EQ(ErrorOf([&] { w->SetField(r.index, r.field, value); }), Msg(r.error));
    }
}

TEST_F(MatLinkStructAccess, ElementWrappersDoNotOwn) {
    zoraru::SetField(s, 0, "alpha", zoraru::MakeChar("kept"));
    // Counted with the field already set. A wrapper that destroyed its array on leaving would
    // lower the count and leave the struct pointing at freed memory.
    const long live = zoraru::LiveArrays();
    { AutoPtr<myA> e = w->GetField(0, 0); }
    EXPECT_EQ(zoraru::LiveArrays(), live);
    char text[8];
    AutoPtr<myArray>(w->GetField(0, 0))->GetString(text, 8);
    EXPECT_STREQ(text, "kept");
}

TEST_F(MatLinkStructAccess, StoredValueBelongsToTheStruct) {
    AutoPtr<myA> value = GetMyA(nullptr);
    {
        unsigned dims[2] = {1, 1};
        // An array created through the library belongs to its wrapper. Passing that wrapper on to
        // value keeps both alive beyond this block.
        AutoPtr<myArray> made = CreateMyArray(2, dims, 15, false);
        *static_cast<double*>(made->GetPr()) = 4.5;
        value = made;
    }
    // Taken while the array is still held by its wrapper, and compared once it is held by the
    // struct. One array before and one after: a destroyed value would lower the count, a forgotten
    // copy would raise it.
    const long live = zoraru::LiveArrays();
    w->SetField(1, 1, value);
    value.Reset();  // the wrapper goes; its array stays inside the struct
    EXPECT_EQ(zoraru::LiveArrays(), live);
    EXPECT_EQ(zoraru::Real<double>(_mx2qv_GetFieldByNumber(s.get(), 1, 1))[0], 4.5);
}

TEST_F(MatLinkStructAccess, StoringNeedsAValue) {
    // The indices are valid, so the null pointer alone is refused. Storing null is not a way to
    // clear a field.
    EXPECT_EQ(ErrorOf([&] { w->SetField(0, 0, AutoPtr<myA>()); }), Msg("pointer was not initialized."));
}

TEST_F(MatLinkStructAccess, NestedElementsAreWrappedByKind) {
    // Each stored array is of another kind, and GetField has to choose the wrapper class from the
    // array it finds.
    zoraru::SetField(s, 0, "alpha", zoraru::MakeCell({1, 1}));
    zoraru::SetField(s, 0, "beta", zoraru::MakeStruct({1, 1}, {"x"}));
    // Nothing is stored, yet the column starts still need one entry more than there are columns:
    // three zeros for two columns.
    zoraru::SetField(s, 1, "alpha", zoraru::MakeSparse(2, 2, {}, {0, 0, 0}, {}));
    zoraru::SetField(s, 1, "beta", zoraru::MakeFunctionHandle("twice", Twice));
    EXPECT_EQ(w->GetField(0, 0)->GetClassSet(), 0x4000);
    EXPECT_EQ(w->GetField(0, 1)->GetClassSet(), 0x8000);
    EXPECT_EQ(w->GetField(1, 0)->GetClassSet(), 0x10000);
    EXPECT_EQ(w->GetField(1, 1)->GetClassSet(), 0x100000);
    // Looks at the real type of the wrapper and not just the class set it reports. The temporary
    // pointer lives until the end of the statement, so the raw pointer from Get() is valid for the
    // cast.
    EXPECT_NE(dynamic_cast<mySparseArray*>(w->GetField(1, 0).Get()), nullptr);
}

// ---------------------------------------------------------------------------------
// Cell arrays: 2 x 2.

class MatLinkCellAccess : public HostTest {
protected:
    Array c = zoraru::MakeCell({2, 2});
    // Depends on c being set up first, as w depends on s in the struct fixture.
    AutoPtr<myCellArray> w = GetMyCellArray(H(c));
};

TEST_F(MatLinkCellAccess, ReadsAndRefusesIndicesOutside) {
    // Cells are numbered straight through from 0, so 3 is the last of the 2 x 2 and 4 the first
    // index refused below.
    zoraru::SetCell(c, 3, zoraru::MakeChar("x"));
    EXPECT_EQ(w->GetClassSet(), 0x4000);
    EXPECT_EQ(w->GetCell(3)->GetClassSet(), 0x2000);
    EXPECT_EQ(w->GetCell(0).Get(), nullptr);  // never set
    const myCellArray& constant = *w;
    EXPECT_EQ(constant.GetCell(3)->GetArray(), w->GetCell(3)->GetArray());
    // A usable value, so that the index is the one thing SetCell can object to.
    AutoPtr<myA> value = GetMyA(H(c));
    for (int index : {4, -1, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ErrorOf([&] { w->GetCell(index); }), Msg("ind number exceed cell dimensions"));
        EXPECT_EQ(ErrorOf([&] { constant.GetCell(index); }), Msg("ind number exceed cell dimensions"));
        EXPECT_EQ(ErrorOf([&] { w->SetCell(index, value); }), Msg("ind number exceed cell dimensions"));
    }
    EXPECT_EQ(ErrorOf([&] { w->SetCell(0, AutoPtr<myA>()); }), Msg("pointer was not initialized."));
}

TEST_F(MatLinkCellAccess, StoredValueBelongsToTheCell) {
    AutoPtr<myA> value = CreateMyString("inside");
    w->SetCell(2, value);
    // Counted after the store, so resetting value must destroy nothing. If the wrapper still owned
    // the array, the reset would free what cell 2 points to.
    const long live = zoraru::LiveArrays();
    value.Reset();
    EXPECT_EQ(zoraru::LiveArrays(), live);
    EXPECT_EQ(zoraru::Text(_mx2qv_GetCell(c.get(), 2)), "inside");
    { AutoPtr<myA> e = w->GetCell(2); }  // element wrappers do not own
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

// Storing an input (an array the caller does not own) puts a copy in the cell: the
// input itself stays the caller's.
TEST_F(MatLinkCellAccess, StoringAnArrayOwnedElsewhere) {
    Array input = zoraru::MakeScalar(9);
    w->SetCell(0, GetMyA(H(input)));
    // Destroying the input before the read is the point of the test: a cell holding the same
    // pointer would now refer to a freed array.
    input.reset();
    EXPECT_EQ(zoraru::Real<double>(_mx2qv_GetCell(c.get(), 0))[0], 9.0);
}

// ---------------------------------------------------------------------------------
// Empty wrappers and replacing arrays

using MatLinkReplacingArrays = HostTest;

TEST_F(MatLinkReplacingArrays, WrapperWithoutArrayRefusesQueries) {
    Array model = zoraru::MakeScalar(1);
    Array cellModel = zoraru::MakeCell({1, 1});
    Array structModel = zoraru::MakeStruct({1, 1}, {"f"});
    Array sparseModel = zoraru::MakeSparse(1, 1, {}, {0, 0}, {});
    // CreateEmpty gives a wrapper of the same kind without an array; the models are needed for
    // nothing else. The casts below rely on this order: 0 numeric, 1 cell, 2 struct, 3 sparse.
    const AutoPtr<myA> empties[] = {GetMyA(H(model))->CreateEmpty(), GetMyA(H(cellModel))->CreateEmpty(),
                                    GetMyA(H(structModel))->CreateEmpty(),
                                    GetMyA(H(sparseModel))->CreateEmpty()};
    for (const AutoPtr<myA>& e : empties) {
        EXPECT_EQ(e->GetArray(), nullptr);
        EXPECT_EQ(ErrorOf([&] { e->GetM(); }), Msg("Cannot access null pointer"));
        // Even IsEmpty fails without an array, although an empty internal array answers true.
        // GetArray is the query that can be used to test for this state.
        EXPECT_EQ(ErrorOf([&] { e->IsEmpty(); }), Msg("Cannot access null pointer"));
    }
    AutoPtr<myArray> a = empties[0];
    EXPECT_EQ(ErrorOf([&] { a->GetPr(); }), Msg("Cannot access null pointer"));
    char buffer[4];
    EXPECT_EQ(ErrorOf([&] { a->GetString(buffer, 4); }), Msg("Cannot access null pointer"));
    AutoPtr<myStructArray> st = empties[2];
    EXPECT_EQ(ErrorOf([&] { st->GetField(0, 0); }), Msg("Cannot access null pointer"));
    AutoPtr<myCellArray> ce = empties[1];
    EXPECT_EQ(ErrorOf([&] { ce->GetCell(0); }), Msg("Cannot access null pointer"));
}

TEST_F(MatLinkReplacingArrays, EmptyWrapperTakesAnyClassAndOwnsIt) {
    Array model = zoraru::MakeScalar(1);
    const long live = zoraru::LiveArrays();
    {
        AutoPtr<myA> e = GetMyA(H(model))->CreateEmpty();
        // release() is needed because the wrapper becomes the owner; an Array that also kept the
        // pointer would destroy it a second time.
        e->SetArray(zoraru::MakeStruct({1, 1}, {"f"}).release());  // no class test here
        EXPECT_EQ(zoraru::LiveArrays(), live + 1);
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);  // the owning empty wrapper destroyed it
}

TEST_F(MatLinkReplacingArrays, OwningWrapperReplacesItsArrayByOneOfItsKind) {
    unsigned dims[2] = {1, 1};
    AutoPtr<myArray> w = CreateMyArray(2, dims, 15, false);
    mxArray* first = w->GetArray();
    // Includes the first array, but none of those made below.
    const long live = zoraru::LiveArrays();

    // Chars and logicals are refused too, although GetMyArray wraps both: a wrapper holding a
    // numeric array takes numeric arrays.
    Array wrongKinds[] = {zoraru::MakeStruct({1, 1}, {"f"}), zoraru::MakeChar("c"),
                          zoraru::MakeLogical({true}, {1, 1}),
                          zoraru::MakeSparse(1, 1, {}, {0, 0}, {})};
    for (Array& wrong : wrongKinds) {
        // Passed with get(), because a refused array stays with its caller. SetArray must check
        // the class before it takes or destroys anything.
        EXPECT_EQ(ErrorOf([&] { w->SetArray(wrong.get()); }), Msg("Wrong input class"));
        EXPECT_EQ(w->GetArray(), first);  // keeps the old array
    }

    // Integers may replace doubles: the class test asks for a numeric array, not for the same
    // element type. Pointers and type codes read from the wrapper earlier no longer apply
    // afterwards.
    mxArray* second = zoraru::MakeNumeric<int>({1, 2}, {1, 2}).release();
    w->SetArray(second);
    EXPECT_EQ(w->GetArray(), second);
    // The four arrays in wrongKinds are still alive, and the second array for the first cancels
    // out, which gives live + 4.
    EXPECT_EQ(zoraru::LiveArrays(), live + 4);  // the first was destroyed, the second is held

    w->SetArray(second);  // its own array again: kept, not destroyed
    EXPECT_EQ(w->GetArray(), second);
    EXPECT_EQ(zoraru::LiveArrays(), live + 4);
    EXPECT_EQ(w->GetM(), 1);
}

TEST_F(MatLinkReplacingArrays, NonOwningWrapperRefuses) {
    Array a = zoraru::MakeScalar(1);
    Array b = zoraru::MakeScalar(2);
    AutoPtr<myA> w = GetMyA(H(a));
    // b is of the same kind as a, so the refusal comes from the missing ownership and not from the
    // class test.
    EXPECT_EQ(ErrorOf([&] { w->SetArray(b.get()); }), Msg("Cannot overwrite data"));
    EXPECT_EQ(w->GetArray(), a.get());
}

TEST_F(MatLinkReplacingArrays, KindTestsOfStructCellAndSparse) {
    unsigned dims[2] = {1, 1};
    const char* names[] = {"f"};
    // Created wrappers own their arrays, so SetArray gets past the ownership check and reaches the
    // test of the kind.
    AutoPtr<myStructArray> st = CreateMyStructArray(2, dims, 1, names);
    AutoPtr<myCellArray> ce = CreateMyCellArray(2, dims);
    AutoPtr<mySparseArray> sp = CreateMySparseArray(2, 2, 1, false);
    Array number = zoraru::MakeScalar(1);
    EXPECT_EQ(ErrorOf([&] { st->SetArray(number.get()); }), Msg("Wrong input class"));
    EXPECT_EQ(ErrorOf([&] { ce->SetArray(number.get()); }), Msg("Wrong input class"));
    EXPECT_EQ(ErrorOf([&] { sp->SetArray(number.get()); }), Msg("Wrong input class"));
    // Accepted arrays are released to the wrapper, while the refused number above stayed with its
    // Array. Shape and field names may differ from the old array; the kind is what has to match.
    ce->SetArray(zoraru::MakeCell({3, 1}).release());
    sp->SetArray(zoraru::MakeSparse(5, 5, {}, {0, 0, 0, 0, 0, 0}, {}).release());
    st->SetArray(zoraru::MakeStruct({1, 4}, {"g"}).release());
    EXPECT_EQ(ce->GetM(), 3);
    EXPECT_EQ(sp->GetM(), 5);
    EXPECT_EQ(st->GetN(), 4);
}

// ---------------------------------------------------------------------------------
// MatLinkOwnership

using MatLinkOwnership = HostTest;

TEST_F(MatLinkOwnership, WrappersOfExistingArraysLeaveThemAlive) {
    // One array for each kind of wrapper that GetMyA can choose here, since each could go wrong in
    // its own way when it is destroyed.
    Array arrays[] = {zoraru::MakeScalar(1), zoraru::MakeCell({1, 1}), zoraru::MakeStruct({1, 1}, {"f"}),
                      zoraru::MakeSparse(1, 1, {}, {0, 0}, {}), zoraru::MakeFunctionHandle("twice", Twice)};
    const long live = zoraru::LiveArrays();
    for (Array& a : arrays) {
        { AutoPtr<myA> w = GetMyA(H(a)); }
        EXPECT_EQ(zoraru::LiveArrays(), live);
    }
    {
        AutoPtr<myA> w = GetMyA(H(arrays[0]));
        // What counts is the setting at the moment the wrapper goes. Left at true, it would
        // destroy an array that arrays[0] still holds and will destroy as well.
        w->SetOwner(true);   // a caller may take an array over...
        w->SetOwner(false);  // ...and hand it back
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

TEST_F(MatLinkOwnership, HandingAnArrayOverKeepsItAlive) {
    unsigned dims[2] = {3, 4};
    mxArray* handedOver = nullptr;
    {
        AutoPtr<myArray> w = CreateMyArray(2, dims, 1, false);
        // The pointer has to be fetched and the ownership given up before the block ends; without
        // SetOwner(false) the wrapper would take the array with it.
        handedOver = w->GetArray();
        w->SetOwner(false);  // as an entry point does with its results
    }
    Array result(handedOver);  // the new owner
    // The array was created with type code 1, and the host calls the same class 9: the two
    // numberings are separate and must not be mixed.
    EXPECT_EQ(_mx2qv_GetClassID(result.get()), 9);
    EXPECT_EQ(_mx2qv_GetN(result.get()), 4);
}

// A cell wrapper made by CreateEmpty owns what it takes, like every other empty
// wrapper: a duplicated cell therefore does not outlive its wrapper.
TEST_F(MatLinkOwnership, EmptyCellWrapperOwnsWhatItTakes) {
    Array c = zoraru::MakeCell({1, 2});
    zoraru::SetCell(c, 1, zoraru::MakeScalar(3));
    const long live = zoraru::LiveArrays();
    {
        AutoPtr<myA> e = GetMyA(H(c))->CreateEmpty();
        e->SetArray(_mx2qv_DuplicateArray(c.get()));
        // Two arrays, the duplicated cell and the scalar inside it; the unset position adds none.
        // Destroying the wrapper must remove both.
        EXPECT_EQ(zoraru::LiveArrays(), live + 2);
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

// ---------------------------------------------------------------------------------
// MatLinkFunctions

using MatLinkFunctions = HostTest;

TEST_F(MatLinkFunctions, QueriesOfAHandle) {
    Array handle = zoraru::MakeFunctionHandle("twice", Twice);
    AutoPtr<myFunction> f = GetMyFunction(H(handle));
    // A handle has no shape, so every size is 0 and GetDimensions writes nothing.
    EXPECT_EQ(f->GetM(), 0);
    EXPECT_EQ(f->GetN(), 0);
    EXPECT_EQ(f->GetNumberOfElements(), 0);
    EXPECT_EQ(f->GetNumberOfDimensions(), 0);
    EXPECT_EQ(Dimensions(*f, 2), (std::vector<int>{-7, -7, -7}));
    EXPECT_EQ(f->GetClassSet(), 0x100000);
    // Emptiness means "no function" here and does not follow from the element count of 0. A
    // wrapper without a handle answers true, where the array wrappers would fail.
    EXPECT_FALSE(f->IsEmpty());
    EXPECT_TRUE(f->CreateEmpty()->IsEmpty());
    EXPECT_EQ(f->GetArray(), handle.get());
}

TEST_F(MatLinkFunctions, CallOfAHandleGivesOwningOutputs) {
    Array handle = zoraru::MakeFunctionHandle("twice", Twice);
    AutoPtr<myFunction> f = GetMyFunction(H(handle));
    Array x = zoraru::MakeScalar(21);
    // Inputs are lent to the call through wrappers that do not own them, so x is still the test's
    // afterwards.
    const AutoPtr<myA> inputs[1] = {GetMyA(H(x))};
    // A null position asks Call to make the wrapper for the result itself.
    AutoPtr<myA> outputs[1];
    const long live = zoraru::LiveArrays();
    f->Call(1, outputs, 1, inputs);
    // The one new array is the result, 2 * 21 = 42, and it belongs to the wrapper in outputs[0].
    EXPECT_EQ(zoraru::LiveArrays(), live + 1);
    EXPECT_EQ(*static_cast<double*>(AutoPtr<myArray>(outputs[0])->GetPr()), 42.0);
    outputs[0].Reset();
    EXPECT_EQ(zoraru::LiveArrays(), live);  // the output owned its array
}

TEST_F(MatLinkFunctions, CallPassesTheInputsInOrder) {
    std::vector<double> seen;
    int inputsSeen = -1;
    // The lambda writes to seen and inputsSeen by reference, so both are declared before the
    // handle and outlive it.
    Array handle = zoraru::MakeFunctionHandle("seen", [&](int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
        inputsSeen = nrhs;
        for (int i = 0; i < nrhs; ++i) seen.push_back(zoraru::Real<double>(prhs[i])[0]);
        plhs[0] = zoraru::MakeScalar(nrhs).release();
    });
    Array a = zoraru::MakeScalar(1), b = zoraru::MakeScalar(2);
    const AutoPtr<myA> inputs[2] = {GetMyA(H(a)), GetMyA(H(b))};
    AutoPtr<myA> outputs[1];
    GetMyFunction(H(handle))->Call(1, outputs, 2, inputs);
    EXPECT_EQ(inputsSeen, 2);  // feval took the handle off the front
    EXPECT_EQ(seen, (std::vector<double>{1, 2}));
}

TEST_F(MatLinkFunctions, CallIntoWrappersThatAreThere) {
    zoraru::Register("pair", [](int, mxArray* plhs[], int, const mxArray*[]) {
        plhs[0] = zoraru::MakeScalar(1).release();
        plhs[1] = zoraru::MakeChar("two").release();
    });
    Array model = zoraru::MakeScalar(0);
    // Two kinds of position in one call: an empty wrapper that is to be filled, and a null pointer
    // for which a wrapper is to be made.
    AutoPtr<myA> outputs[2] = {GetMyA(H(model))->CreateEmpty(), AutoPtr<myA>()};
    // Remembered in order to show that Call fills the existing object. Other pointers to that
    // wrapper therefore see the result too.
    myA* kept = outputs[0].Get();
    GetMyStrFunction("pair")->Call(2, outputs, 0, nullptr);
    EXPECT_EQ(outputs[0].Get(), kept);  // the wrapper took the array
    EXPECT_EQ(*static_cast<double*>(AutoPtr<myArray>(outputs[0])->GetPr()), 1.0);
    EXPECT_EQ(outputs[1]->GetClassSet(), 0x2000);
}

// A position whose wrapper refuses the new array fails the call; the arrays that no
// wrapper took are destroyed, the ones already taken stay with their wrappers.
TEST_F(MatLinkFunctions, RefusedOutputLeavesNoArrayBehind) {
    zoraru::Register("pair", [](int, mxArray* plhs[], int, const mxArray*[]) {
        plhs[0] = zoraru::MakeScalar(1).release();
        plhs[1] = zoraru::MakeChar("two").release();
    });
    Array held = zoraru::MakeScalar(5);
    {
        AutoPtr<myA> outputs[2] = {AutoPtr<myA>(), GetMyA(H(held))};  // the second does not own
        EXPECT_EQ(ErrorOf([&] { GetMyStrFunction("pair")->Call(2, outputs, 0, nullptr); }),
                  Msg("Cannot overwrite data"));
        // The refused position still shows its old array; the call changed nothing there.
        EXPECT_EQ(outputs[1]->GetArray(), held.get());
        // Positions are handled in order, so the first result was already wrapped when the second
        // was refused. After an error, a caller may find some outputs filled.
        ASSERT_NE(outputs[0].Get(), nullptr);
    }
    zoraru::Register("structFirst", [](int, mxArray* plhs[], int, const mxArray*[]) {
        plhs[0] = zoraru::MakeStruct({1, 1}, {"s"}).release();
        plhs[1] = zoraru::MakeScalar(2).release();
    });
    {
        unsigned dims[2] = {1, 1};
        // An owning numeric wrapper refuses the struct of position 0; neither output
        // array is taken.
        AutoPtr<myA> outputs[2] = {CreateMyArray(2, dims, 15, false), AutoPtr<myA>()};
        EXPECT_EQ(ErrorOf([&] { GetMyStrFunction("structFirst")->Call(2, outputs, 0, nullptr); }),
                  Msg("Wrong input class"));
        // The refusal at position 0 stops the work, so position 1 gets no wrapper although its
        // scalar would have been acceptable.
        EXPECT_EQ(outputs[1].Get(), nullptr);
    }
}

TEST_F(MatLinkFunctions, HandleReturnedByACallDiesWithItsWrapper) {
    zoraru::Register("makeHandle", [](int, mxArray* plhs[], int, const mxArray*[]) {
        plhs[0] = zoraru::MakeFunctionHandle("twice", Twice).release();
    });
    AutoPtr<myA> outputs[1];
    GetMyStrFunction("makeHandle")->Call(1, outputs, 0, nullptr);
    // ASSERT, because the cast to myFunction below makes sense for a function handle and nothing
    // else.
    ASSERT_EQ(outputs[0]->GetClassSet(), 0x100000);
    // ... and it can be called.
    Array x = zoraru::MakeScalar(4);
    const AutoPtr<myA> inputs[1] = {GetMyA(H(x))};
    AutoPtr<myA> results[1];
    // The handle's owner stays in outputs[0] during the call, and the result goes to a separate
    // list: 2 * 4 = 8.
    AutoPtr<myFunction>(outputs[0])->Call(1, results, 1, inputs);
    EXPECT_EQ(*static_cast<double*>(AutoPtr<myArray>(results[0])->GetPr()), 8.0);
}

TEST_F(MatLinkFunctions, CallChecks) {
    Array x = zoraru::MakeScalar(4);
    // The list has one position, but no wrapper in it. Call has to notice this before it asks an
    // input for its array.
    const AutoPtr<myA> missing[1] = {AutoPtr<myA>()};
    AutoPtr<myA> outputs[1];
    Array handle = zoraru::MakeFunctionHandle("twice", Twice);
    EXPECT_EQ(ErrorOf([&] { GetMyFunction(H(handle))->Call(1, outputs, 1, missing); }),
              Msg("pointer was not initialized."));
    // Here the inputs are good and the handle is missing, so the error comes from the function's
    // own wrapper.
    AutoPtr<myFunction> empty = GetMyFunction(H(handle))->CreateEmpty();
    const AutoPtr<myA> inputs[1] = {GetMyA(H(x))};
    EXPECT_EQ(ErrorOf([&] { empty->Call(1, outputs, 1, inputs); }), Msg("Cannot access null pointer"));
}

// A failure inside the called function is a host error of the running call.
TEST_F(MatLinkFunctions, FailureOfTheCalledFunctionEndsTheCall) {
    zoraru::Register("fails", [](int, mxArray*[], int, const mxArray*[]) { _mx2qv_ErrMsgTxt("it failed"); });
    // The called function's text arrives unchanged as a host error, hence HostErrorOf and no Msg
    // around the expected text.
    EXPECT_EQ(HostErrorOf([] {
                  AutoPtr<myA> outputs[1];
                  GetMyStrFunction("fails")->Call(1, outputs, 0, nullptr);
              }),
              "it failed");
}

// A name the host does not know fails the call at once, in the host's words, whether
// it is called directly or through a function given by its name; nothing is left alive.
TEST_F(MatLinkFunctions, UnknownNameIsAnUndefinedFunction) {
    // Taken before x is made, which is why the final count is one higher.
    const long live = zoraru::LiveArrays();
    Array x = zoraru::MakeScalar(4);
    const AutoPtr<myA> inputs[1] = {GetMyA(H(x))};
    {
        AutoPtr<myA> outputs[1];
        EXPECT_EQ(ErrorOf([&] { GetMyStrFunction("noSuchFunction")->Call(1, outputs, 1, inputs); }),
                  Msg("Undefined function \"noSuchFunction\"."));
        // The failed call must leave the position as it was and not put an empty wrapper there.
        EXPECT_EQ(outputs[0].Get(), nullptr);
    }
    {
        // feval with a char name: the host itself raises its text.
        Array name = zoraru::MakeChar("noSuchFunction");
        // With feval, the function to call is itself the first input, followed by that function's
        // own inputs.
        const AutoPtr<myA> fevalInputs[2] = {GetMyA(H(name)), GetMyA(H(x))};
        // "feval" is a name the host knows, so the failure happens inside the running function and
        // comes out as a host error. The direct call above fails as a library error, with Msg
        // around the same sentence.
        EXPECT_EQ(HostErrorOf([&] {
                      AutoPtr<myA> outputs[1];
                      GetMyStrFunction("feval")->Call(1, outputs, 2, fevalInputs);
                  }),
                  "Undefined function \"noSuchFunction\".");
    }
    EXPECT_EQ(zoraru::LiveArrays(), live + 1);  // x only
}

TEST_F(MatLinkFunctions, FevalPassesTheListsUnchanged) {
    Array handle = zoraru::MakeFunctionHandle("twice", Twice);
    Array x = zoraru::MakeScalar(5);
    // Feval works on plain host arrays, and the caller puts the handle in front; Call adds it by
    // itself. Two inputs are therefore counted for a function that takes one.
    mxArray* inputs[2] = {handle.get(), x.get()};
    mxArray* outputs[1] = {nullptr};
    AutoPtr<myFunction> f = GetMyFunction(H(handle));
    // 0 means success. The result comes back without a wrapper, so nobody destroys it unless the
    // caller takes it over, as the next line does.
    EXPECT_EQ(f->Feval(1, outputs, 2, inputs), 0);
    Array result(outputs[0]);  // the caller owns it
    EXPECT_EQ(zoraru::Real<double>(result.get())[0], 10.0);
}

TEST_F(MatLinkFunctions, NameOfAFunctionGivenByName) {
    AutoPtr<myFunction> f = GetMyStrFunction("abc");
    char name[8] = "#######";
    // For a function given by name the limit is the length plus 3: "abc" passes with 6 and is
    // refused with 5.
    f->GetName(name, 6);  // three letters need three more places
    EXPECT_STREQ(name, "abc");
    EXPECT_EQ(ErrorOf([&] { f->GetName(name, 5); }), Msg("Function name exceeding maximum allowd length"));
    // Being given by a name makes the function non-empty, even if that name has no letters.
    EXPECT_FALSE(GetMyStrFunction("")->IsEmpty());
    // There is no host array behind a name, so code that needs one must test for null here, even
    // though the function is not empty.
    EXPECT_EQ(f->GetArray(), nullptr);
}

TEST_F(MatLinkFunctions, NameOfAHandleComesFromFunc2str) {
    // GetName of a handle calls the host's func2str, so the test supplies one. The ASSERT macros
    // work in this lambda because it returns nothing.
    zoraru::Register("func2str", [](int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
        ASSERT_EQ(nrhs, 1);
        ASSERT_TRUE(_mx2qv_IsFunctionHandle(prhs[0]));
        plhs[0] = zoraru::MakeChar("abc").release();
    });
    Array handle = zoraru::MakeFunctionHandle("abc", Twice);
    AutoPtr<myFunction> f = GetMyFunction(H(handle));
    char name[8] = "#######";
    // For a handle the limit is the length plus 2: "abc" passes with 5 and is refused with 4, one
    // place less than for a function given by name.
    f->GetName(name, 5);
    EXPECT_STREQ(name, "abc");
    EXPECT_EQ(ErrorOf([&] { f->GetName(name, 4); }), Msg("Function name exceeding maximum allowd length"));
}

TEST_F(MatLinkFunctions, Func2strGivingNoTextLeavesNothingBehind) {
    zoraru::Register("func2str", [](int, mxArray* plhs[], int, const mxArray*[]) {
        // A struct cannot be read as text, so GetName has to fail and must still destroy this
        // array, which the call handed over to it.
        plhs[0] = zoraru::MakeStruct({1, 1}, {"oops"}).release();
    });
    Array handle = zoraru::MakeFunctionHandle("abc", Twice);
    char name[8];
    EXPECT_EQ(ErrorOf([&] { GetMyFunction(H(handle))->GetName(name, 8); }),
              Msg("Trying to convert non-numeric into numeric"));
}

TEST_F(MatLinkFunctions, HandleWrapperNeverTakesASecondArray) {
    Array handle = zoraru::MakeFunctionHandle("twice", Twice);
    Array other = zoraru::MakeFunctionHandle("twice", Twice);
    AutoPtr<myA> owning = GetMyA(H(handle))->CreateEmpty();
    // The first array is accepted because the wrapper is empty. It gets a duplicate, since it will
    // own and destroy what it takes while handle keeps its own array.
    owning->SetArray(_mx2qv_DuplicateArray(handle.get()));
    // Owning wrappers of numeric, struct, cell and sparse arrays would replace their array here; a
    // handle's wrapper refuses even another handle. The refused array stays with other.
    EXPECT_EQ(ErrorOf([&] { owning->SetArray(other.get()); }), Msg("Cannot overwrite data"));
    AutoPtr<myA> looking = GetMyA(H(handle));
    EXPECT_EQ(ErrorOf([&] { looking->SetArray(other.get()); }), Msg("Cannot overwrite data"));
}
