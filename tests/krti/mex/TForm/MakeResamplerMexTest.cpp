// MakeResamplerMex ("MakeResampler") through the embedded host: the written resampler
// struct field by field, custom kernels sampled from a host function, and refusals.
#include <atomic>
#include <cmath>
#include <limits>

#include "TFormTestSupport.h"

namespace {

using zoraru::Array;

const double kInf = std::numeric_limits<double>::infinity();

class MakeResampler : public EntryPointTest {
protected:
    // The struct (it brings its fields along: the count is checked at the test's end).
    Array Make(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = zoraru::Call("MakeResamplerMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return Array();
        EXPECT_EQ(FieldNamesOf(r.outputs[0].get()),
                  (std::vector<std::string>{"ndims", "padmethod", "resamp_fcn", "rdata"}));
        EXPECT_EQ(DimsOf(Array(_mx2qv_DuplicateArray(r.outputs[0].get()))), (std::vector<unsigned>{1, 1}));
        return std::move(r.outputs[0]);
    }
    static double NDims(const Array& s) { return zoraru::Real<double>(FieldOf(s.get(), "ndims"))[0]; }
    static std::string Pad(const Array& s) { return zoraru::Text(FieldOf(s.get(), "padmethod")); }
    static const mxArray* RData(const Array& s) { return FieldOf(s.get(), "rdata"); }
};

// The kernel names of a kernel list ("" for a custom kernel cell).
std::vector<std::string> KernelNames(const mxArray* list) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < zoraru::detail::Count(list); ++i) {
        const mxArray* e = _mx2qv_GetCell(list, static_cast<int>(i));
        names.push_back(_mx2qv_IsChar(e) ? zoraru::Text(e) : "");
    }
    return names;
}

TEST_F(MakeResampler, PositionalKernelsAndPadMethods) {
    Array cubic = Text("cubic"), fill = Text("fill"), upper = Text("CUBIC"), sym = Text("Symmetric");
    Array a = Make({cubic.get(), fill.get()});
    EXPECT_EQ(NDims(a), kInf);
    EXPECT_EQ(Pad(a), "fill");
    EXPECT_EQ(FieldOf(a.get(), "resamp_fcn"), nullptr);
    EXPECT_EQ(KernelNames(RData(a)), std::vector<std::string>{"cubic"});
    Array b = Make({upper.get(), sym.get()});
    EXPECT_EQ(KernelNames(RData(b)), std::vector<std::string>{"CUBIC"});
    EXPECT_EQ(Pad(b), "symmetric");
    // One kernel per dimension, a custom one among them.
    Array custom = zoraru::MakeCell({1, 2});
    zoraru::SetCell(custom, 0, zoraru::MakeScalar(2));
    zoraru::SetCell(custom, 1, Row<double>({1, 0.5, 0}));
    Array list = zoraru::MakeCell({1, 3});
    zoraru::SetCell(list, 0, Text("nearest"));
    zoraru::SetCell(list, 1, Text("linear"));
    zoraru::SetCell(list, 2, std::move(custom));
    Array bound = Text("bound");
    Array c = Make({list.get(), bound.get()});
    EXPECT_EQ(NDims(c), 3);
    EXPECT_EQ(KernelNames(RData(c)), (std::vector<std::string>{"nearest", "linear", ""}));
    const mxArray* k = _mx2qv_GetCell(RData(c), 2);
    EXPECT_EQ(zoraru::Dims(k), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(zoraru::Real<double>(_mx2qv_GetCell(k, 0)), std::vector<double>{2});
    EXPECT_EQ(zoraru::Real<double>(_mx2qv_GetCell(k, 1)), (std::vector<double>{1, 0.5, 0}));
    EXPECT_EQ(zoraru::Dims(_mx2qv_GetCell(k, 1)), (std::vector<unsigned>{1, 3}));
    // Two names are two dimensions; an empty cell none.
    Array two = zoraru::MakeCell({1, 2});
    zoraru::SetCell(two, 0, Text("nearest"));
    zoraru::SetCell(two, 1, Text("cubic"));
    EXPECT_EQ(NDims(Make({two.get(), bound.get()})), 2);
    Array none = zoraru::MakeCell({0, 0});
    Array d = Make({none.get(), bound.get()});
    EXPECT_EQ(NDims(d), 0);
    EXPECT_EQ(zoraru::detail::Count(RData(d)), 0u);
    // A single custom kernel serves every dimension; its values keep their values as
    // double whatever their class, an empty vector included.
    Array single = zoraru::MakeCell({1, 2});
    zoraru::SetCell(single, 0, zoraru::MakeNumeric<std::int8_t>({1}, {1, 1}));
    zoraru::SetCell(single, 1, zoraru::MakeNumeric<std::int8_t>({3, -2}, {2, 1}));
    Array e = Make({single.get(), bound.get()});
    EXPECT_EQ(NDims(e), kInf);
    const mxArray* ek = _mx2qv_GetCell(RData(e), 0);
    EXPECT_EQ(zoraru::Real<double>(_mx2qv_GetCell(ek, 1)), (std::vector<double>{3, -2}));
    EXPECT_EQ(zoraru::Dims(_mx2qv_GetCell(ek, 1)), (std::vector<unsigned>{1, 2}));
    Array emptyValues = zoraru::MakeCell({1, 2});
    zoraru::SetCell(emptyValues, 0, zoraru::MakeScalar(1));
    zoraru::SetCell(emptyValues, 1, zoraru::MakeNumeric<double>({}, {0, 0}));
    Array f = Make({emptyValues.get(), bound.get()});
    EXPECT_EQ(zoraru::detail::Count(_mx2qv_GetCell(_mx2qv_GetCell(RData(f), 0), 1)), 0u);
}

TEST_F(MakeResampler, CustomKernelSampledFromAFunctionOnce) {
    std::atomic<int> calls{0};
    std::vector<double> seen;
    Array f = zoraru::MakeFunctionHandle("g3_kernel", [&](int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
        ++calls;
        ASSERT_EQ(nrhs, 1);
        EXPECT_EQ(zoraru::Dims(prhs[0]), (std::vector<unsigned>{3001, 1}));
        seen = zoraru::Real<double>(prhs[0]);
        std::vector<double> v(seen.size());
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::max(0.0, 1 - seen[i] / 3);
        plhs[0] = zoraru::MakeNumeric<double>(v, {1, static_cast<unsigned>(v.size())}).release();  // any shape
    });
    Array kernel = zoraru::MakeCell({1, 2});
    zoraru::SetCell(kernel, 0, zoraru::MakeScalar(3));
    zoraru::SetCell(kernel, 1, std::move(f));
    Array pad = Text("replicate");
    Array r = Make({kernel.get(), pad.get()});
    EXPECT_EQ(calls.load(), 1);
    ASSERT_EQ(seen.size(), 3001u);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], 0.001 * static_cast<double>(i), 1e-12) << i;
    EXPECT_EQ(seen.back(), 3);
    const mxArray* values = _mx2qv_GetCell(_mx2qv_GetCell(RData(r), 0), 1);
    EXPECT_EQ(zoraru::Dims(values), (std::vector<unsigned>{1, 3001}));
    EXPECT_EQ(zoraru::Real<double>(values)[1500], 0.5);
}

TEST_F(MakeResampler, PropertyForms) {
    Array type = Text("Type"), separable = Text("separable"), custom = Text("custom");
    Array a = Make({type.get(), separable.get()});
    EXPECT_EQ(NDims(a), kInf);
    EXPECT_EQ(Pad(a), "replicate");
    EXPECT_EQ(KernelNames(RData(a)), std::vector<std::string>{"linear"});
    Array interp = Text("INTERPOLANT"), nearest = Text("nearest"), padName = Text("padmethod"),
          circ = Text("Circular"), lower = Text("type");
    Array b = Make({padName.get(), circ.get(), lower.get(), separable.get(), interp.get(), nearest.get()});
    EXPECT_EQ(KernelNames(RData(b)), std::vector<std::string>{"nearest"});
    EXPECT_EQ(Pad(b), "circular");
    Array g = zoraru::MakeFunctionHandle("g3_resample", [](int, mxArray**, int, const mxArray**) {});
    Array fcn = Text("ResampleFcn"), ndimsName = Text("NDims"), three = zoraru::MakeScalar(3), data = Text("CustomData"),
          row = Row<double>({1, 2, 3}), other = Text("Other");
    Array c = Make({type.get(), custom.get(), fcn.get(), g.get(), other.get(), three.get()});
    EXPECT_EQ(NDims(c), kInf);
    EXPECT_EQ(Pad(c), "replicate");
    EXPECT_TRUE(_mx2qv_IsFunctionHandle(FieldOf(c.get(), "resamp_fcn")));
    EXPECT_NE(FieldOf(c.get(), "resamp_fcn"), g.get());
    EXPECT_EQ(RData(c), nullptr);
    Array d = Make({type.get(), custom.get(), fcn.get(), g.get(), ndimsName.get(), three.get(), data.get(), row.get()});
    EXPECT_EQ(NDims(d), 3);
    EXPECT_EQ(zoraru::Real<double>(RData(d)), (std::vector<double>{1, 2, 3}));
}

TEST_F(MakeResampler, Refusals) {
    Array cubic = Text("cubic"), fill = Text("fill"), type = Text("Type"), custom = Text("custom"),
          data = Text("CustomData"), square = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2}),
          interp = Text("Interpolant"), linear = Text("linear"), bicubic = Text("bicubic"), wrongPad = Text("wrap"),
          number = zoraru::MakeScalar(1), fcn = Text("ResampleFcn"), kind = Text("other"), padName = Text("PadMethod"),
          separable = Text("separable");
    Array handle = zoraru::MakeFunctionHandle("g3_resample_fcn", [](int, mxArray**, int, const mxArray**) {});
    auto kernelCell = [](Array first, Array second) {
        Array k = zoraru::MakeCell({1, 2});
        zoraru::SetCell(k, 0, std::move(first));
        zoraru::SetCell(k, 1, std::move(second));
        return k;
    };
    auto perDimension = [](Array element) {
        Array list = zoraru::MakeCell({1, 1});
        zoraru::SetCell(list, 0, std::move(element));
        return list;
    };
    Array zero = kernelCell(zoraru::MakeScalar(0), Row<double>({1}));
    Array negative = kernelCell(zoraru::MakeScalar(-1), Row<double>({1}));
    Array fraction = kernelCell(zoraru::MakeScalar(1.5), Row<double>({1}));
    Array textValues = kernelCell(zoraru::MakeScalar(2), Text("abc"));
    Array matrixValues = kernelCell(zoraru::MakeScalar(2), zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2}));
    Array threeParts = zoraru::MakeCell({1, 3});
    for (int i = 0; i < 3; ++i) zoraru::SetCell(threeParts, i, zoraru::MakeScalar(1));
    Array threeInList = perDimension(std::move(threeParts));
    Array cellSize = perDimension(kernelCell(zoraru::MakeCell({1, 1}), Row<double>({1})));
    Array huge = kernelCell(zoraru::MakeScalar(2147484),
                            zoraru::MakeFunctionHandle("g3_never", [](int, mxArray**, int, const mxArray**) {
                                ADD_FAILURE() << "the kernel function must not be called";
                            }));
    Array singleResult = kernelCell(zoraru::MakeScalar(1), zoraru::MakeFunctionHandle("g3_single_kernel",
        [](int, mxArray* plhs[], int, const mxArray*[]) {
            plhs[0] = zoraru::MakeNumeric<float>(std::vector<float>(1001, 1.0f), {1001, 1}).release();
        }));
    Array shortResult = kernelCell(zoraru::MakeScalar(1), zoraru::MakeFunctionHandle("g3_short_kernel",
        [](int, mxArray* plhs[], int, const mxArray*[]) { plhs[0] = Row<double>({1, 2}).release(); }));
    Array cellResult = kernelCell(zoraru::MakeScalar(1), zoraru::MakeFunctionHandle("g3_cell_kernel",
        [](int, mxArray* plhs[], int, const mxArray*[]) { plhs[0] = zoraru::MakeCell({1001, 1}).release(); }));
    Array raising = kernelCell(zoraru::MakeScalar(1), zoraru::MakeFunctionHandle("g3_raising_kernel",
        [](int, mxArray*[], int, const mxArray*[]) { _mx2qv_ErrMsgTxt("kernel raised"); }));
    struct Case {
        std::vector<const mxArray*> inputs;
        std::string message;  // exact, or '#' and a part of it
    };
    const Case cases[] = {
        {{cubic.get()}, "#MakeResampler"},
        {{cubic.get(), fill.get(), fill.get()}, Msg("Too many input arguments")},
        {{cubic.get(), interp.get(), linear.get()}, Msg("index is out of range")},
        {{type.get(), custom.get()}, Msg("The property \"ResampleFcn\" must be specified")},
        {{type.get(), kind.get()}, "#separable, custom"},
        {{type.get(), custom.get(), fcn.get()}, Msg("Property \"ResampleFcn\" must be followed by a value.")},
        {{type.get(), custom.get(), fcn.get(), number.get()}, "#\"ResampleFcn\""},
        {{type.get(), custom.get(), fcn.get(), handle.get(), data.get(), square.get()},
         "#\"CustomData\"\nExpecting vector."},
        {{type.get(), separable.get(), padName.get(), wrongPad.get()}, "#bound, circular, fill, replicate, symmetric"},
        {{bicubic.get(), fill.get()}, "#nearest, linear, cubic"},
        {{cubic.get(), wrongPad.get()}, "#Instead it have value:'wrap'."},
        {{number.get(), fill.get()}, "#\"Interploant\""},
        {{zero.get(), fill.get()}, "#\"Interpolant half-size\""},
        {{negative.get(), fill.get()}, "#\"Interpolant half-size\""},
        {{fraction.get(), fill.get()}, "#\"Interpolant half-size\""},
        {{cellSize.get(), fill.get()}, Msg("Internal Error: Dynamic cast faild")},
        {{textValues.get(), fill.get()},
         Msg("Custom interpolant {KDim,Kval} expecting KVal to be either a vector or a function handler")},
        {{matrixValues.get(), fill.get()}, "#\"Interpolant values\""},
        {{threeInList.get(), fill.get()}, Msg("Custom interpolant must contain two arguments")},
        {{huge.get(), fill.get()}, Msg("Interpolant half-size is too large")},
        {{singleResult.get(), fill.get()}, Msg("Types Mismatch")},
        {{cellResult.get(), fill.get()}, Msg("Types Mismatch")},
        {{shortResult.get(), fill.get()},
         Msg("Interpolat function is expected to return vector with size equal to the input vector")},
        {{raising.get(), fill.get()}, "kernel raised"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf("MakeResamplerMex", 1, c.inputs);
        if (c.message[0] == '#')
            EXPECT_NE(error.find(c.message.substr(1)), std::string::npos) << c.message << " / " << error;
        else
            EXPECT_EQ(error, c.message);
    }
    EXPECT_NE(ErrorOf("MakeResamplerMex", 0, {cubic.get(), fill.get()}).find("MakeResampler"), std::string::npos);
}

}  // namespace
