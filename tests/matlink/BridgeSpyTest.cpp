// The wrappers against a bridge that answers like ZORARU's own array interface where
// the embedded host is stricter (a sparse matrix also tests numeric; a text can come
// back cut), and with the calls of the bridge observed. This program defines the
// bridge functions it watches; the loader binds the library's calls to them, and
// they forward to the host's own.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "MatLinkTestSupport.h"

namespace {

using zoraru::Array;

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool sparseTestsNumeric = false;
bool cutTexts = false;

struct CallSeen {
    std::string name;
    std::vector<mxArray*> inputs;
    std::string firstText;  // the first input's text when it is a char array
};
std::vector<CallSeen> calls;

}  // namespace

extern "C" unsigned char _mx2qv_IsNumeric(const mxArray* array) {
    static auto next = Next<unsigned char (*)(const mxArray*)>("_mx2qv_IsNumeric");
    if (sparseTestsNumeric && _mx2qv_IsSparse(array) && _mx2qv_GetClassID(array) == 6) return 1;
    return next(array);
}

extern "C" int _mx2qv_GetString(const mxArray* array, char* buffer, int length) {
    static auto next = Next<int (*)(const mxArray*, char*, int)>("_mx2qv_GetString");
    if (cutTexts && length > 1) {
        next(array, buffer, length - 1);
        return 1;
    }
    return next(array, buffer, length);
}

extern "C" int _mx2qv_CallFunction(int nlhs, mxArray** plhs, int nrhs, mxArray* const* prhs,
                                   const char* name) {
    static auto next =
        Next<int (*)(int, mxArray**, int, mxArray* const*, const char*)>("_mx2qv_CallFunction");
    CallSeen seen{name, std::vector<mxArray*>(prhs, prhs + nrhs), ""};
    if (nrhs > 0 && _mx2qv_IsChar(prhs[0])) seen.firstText = zoraru::Text(prhs[0]);
    calls.push_back(seen);
    return next(nlhs, plhs, nrhs, prhs, name);
}

namespace {

class MatLinkBridgeSpy : public HostTest {
protected:
    MatLinkBridgeSpy() { calls.clear(); }
    ~MatLinkBridgeSpy() override {
        sparseTestsNumeric = false;
        cutTexts = false;
    }
};

void Twice(int, mxArray* plhs[], int, const mxArray* prhs[]) {
    plhs[0] = zoraru::MakeScalar(2 * zoraru::Real<double>(prhs[0])[0]).release();
}

}  // namespace

// The library's own calls reach the watching functions: with the switch on, it takes a
// sparse matrix for a numeric array where it asks only _mx2qv_IsNumeric.
TEST_F(MatLinkBridgeSpy, LibraryCallsAreWatched) {
    Array s = zoraru::MakeSparse(3, 3, {0}, {0, 1, 1, 1}, {1});
    EXPECT_EQ(ErrorOf([&] { GetMyArray(H(s)); }), Msg("Trying to convert non-numeric into numeric"));
    sparseTestsNumeric = true;
    EXPECT_EQ(ErrorOf([&] { GetMyArray(H(s)); }), "<no error>");
}

// A sparse matrix stored in a struct field or a cell is wrapped as sparse even when the
// bridge reports it as numeric too: a dense wrapper would read 1000 x 1000 values
// from its single stored one.
TEST_F(MatLinkBridgeSpy, SparseElementsStaySparse) {
    std::vector<int> jc(1001, 1);
    jc[0] = 0;
    Array one = zoraru::MakeSparse(1000, 1000, {5}, jc, {3.0});
    Array s = zoraru::MakeStruct({1, 1}, {"m"});
    Array c = zoraru::MakeCell({1, 1});
    zoraru::SetField(s, 0, "m", one.Clone());
    zoraru::SetCell(c, 0, one.Clone());
    sparseTestsNumeric = true;

    AutoPtr<myA> fromField = GetMyStructArray(H(s))->GetField(0, 0);
    AutoPtr<myA> fromCell = GetMyCellArray(H(c))->GetCell(0);
    AutoPtr<myA> direct = GetMyA(H(one));
    for (const AutoPtr<myA>* w : {&fromField, &fromCell, &direct}) {
        const mySparseArray* sparse = dynamic_cast<const mySparseArray*>(w->Get());
        ASSERT_NE(sparse, nullptr);
        EXPECT_EQ(sparse->GetClassSet(), 0x10000);
        EXPECT_EQ(sparse->GetNumberOfNonZeros(), 1);
        EXPECT_EQ(static_cast<double*>(sparse->GetPr())[0], 3.0);
    }
}

TEST_F(MatLinkBridgeSpy, CallOfAHandlePassesItFirstToFeval) {
    Array handle = zoraru::MakeFunctionHandle("twice", Twice);
    Array a = zoraru::MakeScalar(1), b = zoraru::MakeScalar(2);
    const AutoPtr<myA> inputs[2] = {GetMyA(H(a)), GetMyA(H(b))};
    AutoPtr<myA> outputs[1];
    GetMyFunction(H(handle))->Call(1, outputs, 2, inputs);
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "feval");
    EXPECT_EQ(calls[0].inputs, (std::vector<mxArray*>{handle.get(), a.get(), b.get()}));
}

TEST_F(MatLinkBridgeSpy, CallByNameUsesTheName) {
    zoraru::Register("twice", Twice);
    Array a = zoraru::MakeScalar(4);
    const AutoPtr<myA> inputs[1] = {GetMyA(H(a))};
    AutoPtr<myA> outputs[1];
    GetMyStrFunction("twice")->Call(1, outputs, 1, inputs);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "twice");
    EXPECT_EQ(calls[0].inputs, std::vector<mxArray*>{a.get()});
    EXPECT_EQ(*static_cast<double*>(AutoPtr<myArray>(outputs[0])->GetPr()), 8.0);
}

TEST_F(MatLinkBridgeSpy, FevalAddsNothing) {
    Array handle = zoraru::MakeFunctionHandle("twice", Twice);
    Array a = zoraru::MakeScalar(4);
    mxArray* inputs[2] = {handle.get(), a.get()};
    mxArray* outputs[1] = {nullptr};
    GetMyFunction(H(handle))->Feval(1, outputs, 2, inputs);
    Array result(outputs[0]);
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "feval");
    EXPECT_EQ(calls[0].inputs, (std::vector<mxArray*>{handle.get(), a.get()}));
}

TEST_F(MatLinkBridgeSpy, NameOfAHandleAsksFunc2str) {
    zoraru::Register("func2str", [](int, mxArray* plhs[], int, const mxArray*[]) {
        plhs[0] = zoraru::MakeChar("twice").release();
    });
    Array handle = zoraru::MakeFunctionHandle("twice", Twice);
    char name[16];
    GetMyFunction(H(handle))->GetName(name, 16);
    EXPECT_STREQ(name, "twice");
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "feval");
    ASSERT_EQ(calls[0].inputs.size(), 2u);
    EXPECT_EQ(calls[0].firstText, "func2str");
    EXPECT_EQ(calls[0].inputs[1], handle.get());
}

TEST_F(MatLinkBridgeSpy, CutTextWarnsAndGoesOn) {
    Array text = zoraru::MakeChar("abcdef");
    cutTexts = true;
    char buffer[16];
    int result = 0;
    const zoraru::Result r = zoraru::Invoke(
        [&](int, mxArray**, int, const mxArray**) { result = GetMyArray(H(text))->GetString(buffer, 16); }, 0);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.warnings, std::vector<std::string>{"Not enough space. String is truncated."});
    EXPECT_NE(result, 0);
    EXPECT_STREQ(buffer, "abcde");
}
