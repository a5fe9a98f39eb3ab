// The wrapper factories and the class codes: which wrapper each ZORARU class gets,
// the refusals and their texts, arrays made by the library and their ownership,
// duplicates, functions, and the tables between class codes, ZORARU class numbers
// and IPP types.
#include <algorithm>
#include <vector>

#include "MatLinkTestSupport.h"

namespace {

using zoraru::Array;

void Nothing(int, mxArray*[], int, const mxArray*[]) {}

}  // namespace

// ---------------------------------------------------------------------------------
// Class codes

// One row per class that can be made: the ZORARU class number the array gets, the
// class code read back, the IPP type and the class-set bit of the wrapper.
TEST(MatLinkClassCodes, MadeAndReadBack) {
    const struct {
        int code;
        int classId;
        IppDataType ipp;
        int classSet;
    } rows[] = {
        {0, 3, ipp1u, 0x20000},   {1, 9, ipp8u, 0x20000},   {2, 8, ipp8s, 0x20000},
        {3, 4, ipp8u, 0x2000},    {4, 11, ipp16u, 0x20000}, {5, 10, ipp16s, 0x20000},
        {7, 13, ipp32u, 0x20000}, {8, 12, ipp32s, 0x20000}, {10, 7, ipp32f, 0x20000},
        {12, 15, ipp64u, 0x20000}, {13, 14, ipp64s, 0x20000}, {15, 6, ipp64f, 0x20000},
    };
    const long live = zoraru::LiveArrays();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        unsigned dims[2] = {2, 3};
        AutoPtr<myArray> a = CreateMyArray(2, dims, r.code, false);
        EXPECT_EQ(_mx2qv_GetClassID(a->GetArray()), r.classId);
        EXPECT_EQ(a->GetMyType(), r.code);
        EXPECT_EQ(a->GetIppDataType(), r.ipp);
        EXPECT_EQ(a->GetClassSet(), r.classSet);
        EXPECT_EQ(a->GetNumberOfElements(), 6);
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

// Codes and IPP types with no ZORARU class.
TEST(MatLinkClassCodes, CodesWithoutAClassCannotBeMade) {
    unsigned dims[2] = {1, 1};
    for (int code : {6, 9, 11, 14, 16, 17, 18, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ErrorOf([&] { CreateMyArray(2, dims, code, false); }),
                  Msg("Zoraru failed to allocate memory."));
    }
}

TEST(MatLinkClassCodes, FromIppTypes) {
    const struct {
        IppDataType ipp;
        int code;
    } rows[] = {{ipp1u, 0},   {ipp8u, 1},   {ipp8s, 2},   {ipp16u, 4},  {ipp16s, 5},  {ipp32u, 7},
                {ipp32s, 8},  {ipp32f, 10}, {ipp32fc, 11}, {ipp64u, 12}, {ipp64s, 13}, {ipp64f, 15}};
    for (const auto& r : rows) EXPECT_EQ(MyType(r.ipp), r.code) << r.ipp;
    for (IppDataType refused : {ipp16sc, ipp64fc, ipp8uc, ipp32sc, ipp64sc, ippUndef}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(HostErrorOf([&] { MyType t(refused); }), "Unsupported type");
    }
}

TEST(MatLinkClassCodes, Constants) {
    EXPECT_EQ(UINT8Types(), 4);
    EXPECT_EQ(SupportedTypes(), 4092);
    EXPECT_EQ(NumericClass(), SupportedTypes());
    EXPECT_EQ(TargetVendor(), 1);
    EXPECT_EQ(MatlinkStructSupported(), TargetVendor());
}

// ---------------------------------------------------------------------------------
// Wrappers of existing arrays

using MatLinkWrapExisting = HostTest;

TEST_F(MatLinkWrapExisting, GetMyAChoosesTheWrapperByClass) {
    struct Row {
        const char* what;
        Array array;
        int classSet;
    };
    Row rows[] = {
        {"double", zoraru::MakeScalar(1), 0x20000},
        {"logical", zoraru::MakeLogical({true}, {1, 1}), 0x20000},
        {"char", zoraru::MakeChar("x"), 0x2000},
        {"uint16", zoraru::MakeNumeric<std::uint16_t>({1}, {1, 1}), 0x20000},
        {"sparse", zoraru::MakeSparse(2, 2, {0}, {0, 1, 1}, {1}), 0x10000},
        {"logical sparse", zoraru::MakeSparseLogical(2, 2, {0}, {0, 1, 1}, {true}), 0x10000},
        {"cell", zoraru::MakeCell({1, 1}), 0x4000},
        {"struct", zoraru::MakeStruct({1, 1}, {"f"}), 0x8000},
        {"function handle", zoraru::MakeFunctionHandle("nothing", Nothing), 0x100000},
    };
    const long live = zoraru::LiveArrays();
    for (Row& r : rows) {
        SCOPED_TRACE(r.what);
        AutoPtr<myA> w = GetMyA(H(r.array));
        EXPECT_EQ(w->GetClassSet(), r.classSet);
        EXPECT_EQ(w->GetArray(), r.array.get());
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);  // no wrapper owned its array
    EXPECT_EQ(GetMyA(nullptr).Get(), nullptr);
    EXPECT_NE(dynamic_cast<mySparseArray*>(GetMyA(H(rows[4].array)).Get()), nullptr);
    EXPECT_NE(dynamic_cast<myArray*>(GetMyA(H(rows[1].array)).Get()), nullptr);
    EXPECT_NE(dynamic_cast<myStructArray*>(GetMyA(H(rows[7].array)).Get()), nullptr);
}

TEST_F(MatLinkWrapExisting, TypedFactoriesRefuseOtherClasses) {
    Array s = zoraru::MakeStruct({1, 1}, {"f"});
    Array c = zoraru::MakeCell({1, 1});
    Array d = zoraru::MakeScalar(1);
    Array sp = zoraru::MakeSparse(1, 1, {}, {0, 0}, {});
    EXPECT_EQ(ErrorOf([&] { GetMyArray(H(s)); }), Msg("Trying to convert non-numeric into numeric"));
    EXPECT_EQ(ErrorOf([&] { GetMyArray(H(sp)); }), Msg("Trying to convert non-numeric into numeric"));
    EXPECT_EQ(ErrorOf([&] { GetMyCArray(H(c)); }), Msg("Trying to convert non-numeric into numeric"));
    EXPECT_EQ(ErrorOf([&] { GetMySparseArray(H(d)); }), Msg("Trying to convert non-sparse into sparse"));
    EXPECT_EQ(ErrorOf([&] { GetMyFunction(H(d)); }), Msg("Trying to convert non-function into function"));
    // Struct and cell refusals go straight to ZORARU and end the running function.
    EXPECT_EQ(HostErrorOf([&] { GetMyStructArray(H(c)); }), "Trying to convert non-struct into struct");
    EXPECT_EQ(HostErrorOf([&] { GetMyCellArray(H(s)); }), "Trying to convert non-cell into cell");
    // A null handle gives an empty pointer.
    EXPECT_EQ(GetMyArray(nullptr).Get(), nullptr);
    EXPECT_EQ(GetMyCArray(nullptr).Get(), nullptr);
    EXPECT_EQ(GetMySparseArray(nullptr).Get(), nullptr);
    EXPECT_EQ(GetMyStructArray(nullptr).Get(), nullptr);
    EXPECT_EQ(GetMyCellArray(nullptr).Get(), nullptr);
}

TEST_F(MatLinkWrapExisting, ConvertingToTheWrongWrapperType) {
    Array s = zoraru::MakeStruct({1, 1}, {"f"});
    AutoPtr<myA> w = GetMyA(H(s));
    EXPECT_EQ(ErrorOf([&] { AutoPtr<myArray> a(w); }), Msg("Internal Error: Dynamic cast faild"));
    AutoPtr<myStructArray> ok(w);
    EXPECT_EQ(ok->GetNumberOfFields(), 1);
}

TEST_F(MatLinkWrapExisting, FunctionFromText) {
    Array name = zoraru::MakeChar("abc");
    AutoPtr<myFunction> f = GetMyFunction(H(name));
    char text[8] = "#######";
    f->GetName(text, 6);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(f->GetArray(), nullptr);  // the name is copied; the char array is not kept
    Array twoRows = zoraru::MakeChar("abcdef", {2, 3});
    EXPECT_EQ(ErrorOf([&] { GetMyFunction(H(twoRows)); }), Msg("Input must be a row vector."));
    EXPECT_EQ(ErrorOf([&] { GetMyFunction(nullptr); }), Msg("Trying to convert non-function into function"));
}

TEST_F(MatLinkWrapExisting, FunctionByNameIsCalledByThatName) {
    int calls = 0;
    zoraru::Register("countMe", [&](int, mxArray* plhs[], int nrhs, const mxArray*[]) {
        ++calls;
        plhs[0] = zoraru::MakeScalar(nrhs).release();
    });
    Array a = zoraru::MakeScalar(1);
    const AutoPtr<myA> inputs[2] = {GetMyA(H(a)), GetMyA(H(a))};
    AutoPtr<myA> outputs[1];
    GetMyStrFunction("countMe")->Call(1, outputs, 2, inputs);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(*static_cast<double*>(AutoPtr<myArray>(outputs[0])->GetPr()), 2.0);  // no handle added
}

// ---------------------------------------------------------------------------------
// Arrays made by the library

using MatLinkCreateArrays = HostTest;

TEST_F(MatLinkCreateArrays, NumericArrayIsOwned) {
    unsigned dims[2] = {3, 4};
    const long live = zoraru::LiveArrays();
    {
        AutoPtr<myArray> a = CreateMyArray(2, dims, 1, false);
        EXPECT_EQ(zoraru::LiveArrays(), live + 1);
        EXPECT_EQ(a->GetM(), 3);
        EXPECT_EQ(a->GetN(), 4);
        EXPECT_EQ(_mx2qv_GetClassID(a->GetArray()), 9);
        EXPECT_FALSE(a->IsComplex());
        AutoPtr<myA> copy = a;  // shared, not copied
        EXPECT_EQ(zoraru::LiveArrays(), live + 1);
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

TEST_F(MatLinkCreateArrays, ComplexAndNoDimensions) {
    unsigned dims[3] = {2, 2, 2};
    AutoPtr<myArray> c = CreateMyArray(3, dims, 10, true);
    EXPECT_TRUE(c->IsComplex());
    EXPECT_NE(c->GetPi(), nullptr);
    EXPECT_EQ(c->GetNumberOfDimensions(), 3);
    // No dimensions: the bridge gets a count of 0 and no list, and makes 0 x 0.
    AutoPtr<myArray> none = CreateMyArray(0, nullptr, 15, false);
    EXPECT_EQ(none->GetM(), 0);
    EXPECT_TRUE(none->IsEmpty());
}

TEST_F(MatLinkCreateArrays, DimensionsAreNotKept) {
    unsigned dims[2] = {2, 5};
    AutoPtr<myArray> a = CreateMyArray(2, dims, 15, false);
    dims[1] = 9;
    EXPECT_EQ(a->GetN(), 5);
}

TEST_F(MatLinkCreateArrays, RefusedShapes) {
    unsigned huge[2] = {100000, 100000};
    EXPECT_EQ(ErrorOf([&] { CreateMyArray(2, huge, 1, false); }), Msg("Zoraru failed to allocate memory."));
    // Within ZORARU's element count but past the bytes any array of the library holds
    // (2^31 - 1): refused before ZORARU is asked, for every element size.
    const struct {
        unsigned m, n;
        int code;
    } tooLarge[] = {{65536, 16384, 5}, {32768, 16384, 10}, {16384, 16384, 15}, {268435456, 1, 13}};
    const long live = zoraru::LiveArrays();
    for (const auto& c : tooLarge) {
        unsigned dims[2] = {c.m, c.n};
        EXPECT_EQ(ErrorOf([&] { CreateMyArray(2, dims, c.code, false); }), Msg("Memory allocation failed")) << c.code;
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);
    EXPECT_EQ(ErrorOf([&] { CreateMySparseArray(-1, 3, 0, false); }), Msg("Dimensions must be>=0"));
    EXPECT_EQ(ErrorOf([&] { CreateMySparseArray(3, -1, 0, false); }), Msg("Dimensions must be>=0"));
}

// Results written whole: the same arrays as CreateMyArray's (class, shape, owner, the
// live count, a complex one's two parts), large ones over blocks of the large-block
// allocator, logical ones included; small ones come cleared, and the same sizes are
// refused with the same text.
TEST_F(MatLinkCreateArrays, UnclearedArraysForResultsWrittenWhole) {
    const struct {
        unsigned m, n;
        int code, classId;
        std::size_t elementBytes;
        bool complex, cleared;
    } rows[] = {
        {3, 4, 1, 9, 1, false, true},            // small: cleared
        {2, 3, 10, 7, 4, true, true},            // small and complex: cleared
        {2048, 1024, 4, 11, 2, false, false},    // 4 MiB of uint16
        {1000, 700, 15, 6, 8, false, false},     // 5.6 MB of double
        {2048, 2048, 10, 7, 4, true, false},     // 16 MiB of single, twice
        {4096, 1025, 0, 3, 1, false, false},     // 4.2 MB of logical
        {0, 5000000, 15, 6, 8, false, true},     // no elements
    };
    const long live = zoraru::LiveArrays();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.m);
        unsigned dims[2] = {r.m, r.n};
        {
            AutoPtr<myArray> a = CreateMyArrayUncleared(2, dims, r.code, r.complex);
            EXPECT_EQ(zoraru::LiveArrays(), live + 1);
            EXPECT_EQ(_mx2qv_GetClassID(a->GetArray()), r.classId);
            EXPECT_EQ(a->GetMyType(), r.code);
            EXPECT_EQ(a->GetM(), int(r.m));
            EXPECT_EQ(a->GetN(), int(r.n));
            EXPECT_EQ(a->IsComplex(), r.complex);
            const std::size_t bytes = std::size_t(r.m) * r.n * r.elementBytes;
            std::vector<unsigned char*> parts = {static_cast<unsigned char*>(a->GetPr())};
            if (r.complex) {
                parts.push_back(static_cast<unsigned char*>(a->GetPi()));
                ASSERT_NE(parts[1], nullptr);
                EXPECT_TRUE(parts[1] >= parts[0] + bytes || parts[0] >= parts[1] + bytes) << "parts apart";
            }
            for (unsigned char* data : parts) {
                if (r.cleared) {
                    EXPECT_EQ(std::count(data, data + bytes, 0), std::ptrdiff_t(bytes));
                }
                std::fill(data, data + bytes, 0x5A);  // every byte is the array's
            }
        }
        EXPECT_EQ(zoraru::LiveArrays(), live);
    }
    unsigned tooLarge[2] = {16384, 16384};
    EXPECT_EQ(ErrorOf([&] { CreateMyArrayUncleared(2, tooLarge, 15); }), Msg("Memory allocation failed"));
    EXPECT_EQ(ErrorOf([&] { CreateMyArrayUncleared(2, tooLarge, 15, true); }), Msg("Memory allocation failed"));
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

TEST_F(MatLinkCreateArrays, String) {
    AutoPtr<myArray> s = CreateMyString("hello");
    char text[8];
    EXPECT_EQ(s->GetString(text, 8), 0);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(s->GetClassSet(), 0x2000);
    EXPECT_EQ(ErrorOf([&] { CreateMyString(nullptr); }), Msg("Zoraru failed to allocate memory."));
}

TEST_F(MatLinkCreateArrays, StructCellAndSparse) {
    unsigned dims[2] = {2, 3};
    const char* names[] = {"one", "two"};
    AutoPtr<myStructArray> st = CreateMyStructArray(2, dims, 2, names);
    EXPECT_EQ(st->GetNumberOfElements(), 6);
    EXPECT_EQ(st->GetNumberOfFields(), 2);
    EXPECT_STREQ(st->GetFieldName(1), "two");

    AutoPtr<myCellArray> ce = CreateMyCellArray(2, dims);
    EXPECT_EQ(ce->GetNumberOfElements(), 6);
    // Results filled in: the containers own what is stored, and go with their wrappers.
    st->SetField(5, 0, CreateMyString("x"));
    ce->SetCell(5, st);
    EXPECT_EQ(AutoPtr<myStructArray>(ce->GetCell(5))->GetNumberOfFields(), 2);

    AutoPtr<mySparseArray> sp = CreateMySparseArray(4, 6, 3, true);
    EXPECT_EQ(sp->GetM(), 4);
    EXPECT_EQ(sp->GetN(), 6);
    EXPECT_EQ(sp->GetNumberOfNonZeros(), 0);
    EXPECT_TRUE(sp->IsComplex());
}

// A refused container is stored without a test: its wrapper then holds nothing.
TEST_F(MatLinkCreateArrays, RefusedContainerLeavesAnEmptyWrapper) {
    unsigned dims[2] = {1, 1};
    const char* names[] = {"same", "same"};
    AutoPtr<myStructArray> st = CreateMyStructArray(2, dims, 2, names);
    EXPECT_EQ(st->GetArray(), nullptr);
    EXPECT_EQ(ErrorOf([&] { st->GetNumberOfFields(); }), Msg("Cannot access null pointer"));
}

TEST_F(MatLinkCreateArrays, DuplicatesAreOwnedCopies) {
    unsigned dims[2] = {1, 3};
    AutoPtr<myArray> original = CreateMyArray(2, dims, 8, false);
    static_cast<int*>(original->GetPr())[2] = 77;
    const long live = zoraru::LiveArrays();
    {
        AutoPtr<myA> copy = DuplicateArray(original);
        EXPECT_EQ(zoraru::LiveArrays(), live + 1);
        AutoPtr<myArray> typed(copy);
        EXPECT_NE(typed->GetArray(), original->GetArray());
        EXPECT_EQ(static_cast<int*>(typed->GetPr())[2], 77);
        static_cast<int*>(typed->GetPr())[2] = 1;
        EXPECT_EQ(static_cast<int*>(original->GetPr())[2], 77);
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

TEST_F(MatLinkCreateArrays, DuplicatesOfEveryKindGoWithTheirWrappers) {
    Array sources[] = {zoraru::MakeCell({1, 2}), zoraru::MakeStruct({1, 1}, {"f"}),
                       zoraru::MakeSparse(2, 2, {1}, {0, 1, 1}, {4}),
                       zoraru::MakeFunctionHandle("nothing", Nothing)};
    zoraru::SetCell(sources[0], 1, zoraru::MakeScalar(2));
    const long live = zoraru::LiveArrays();
    for (Array& s : sources) {
        AutoPtr<myA> copy = DuplicateArray(GetMyA(H(s)));
        EXPECT_NE(copy->GetArray(), s.get());
        EXPECT_EQ(copy->GetClassSet(), GetMyA(H(s))->GetClassSet());
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

TEST_F(MatLinkCreateArrays, DuplicateOfTheImaginaryViewIsAPlainArray) {
    Array complex = zoraru::MakeComplex<double>({1}, {2}, {1, 1});
    AutoPtr<myA> copy = DuplicateArray(GetMyCArray(H(complex)));
    AutoPtr<myArray> typed(copy);
    EXPECT_EQ(*static_cast<double*>(typed->GetPr()), 1.0);  // the copy's real part
}

TEST_F(MatLinkCreateArrays, DuplicateRefusals) {
    EXPECT_EQ(ErrorOf([&] { DuplicateArray(AutoPtr<myA>()); }), Msg("pointer was not initialized."));
    EXPECT_EQ(ErrorOf([&] { DuplicateArray(SimpleArray(1.0)); }), Msg("Cannot export internal array"));
}
