// The LUT form through ApplyCFormMex with hand-made luttag structs, and the two CMYK
// conversions against their device model.
#include <functional>

#include "CFormTestSupport.h"

namespace {

using namespace cform_test;
using zoraru::Array;

// Values doesn't check the dimensions here and returns an empty vector after a failed call. Tests
// that index the result therefore assert its size first, while the others compare whole vectors.
class CFormTables : public EntryPointTest {
protected:
    Array Make(const std::string& name) {
        Array n = Text(name);
        zoraru::Result r = CallCounted("MakeCFormMex", 1, {n.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? std::move(r.outputs[0]) : Array();
    }
    template <class T>
    std::vector<T> Values(const Array& input, const Array& cform) {
        zoraru::Result r = Call("ApplyCFormMex", 1, {input.get(), cform.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? zoraru::Real<T>(r.outputs[0].get()) : std::vector<T>();
    }
    std::string Error(const Array& input, const Array& cform) {
        return ErrorOf("ApplyCFormMex", 1, {input.get(), cform.get()});
    }
};

// A cell of n identity tables [0 65535].
Array Ramps(unsigned n) {
    // Two points with linear interpolation between them reproduce the input, so a stage made of
    // these tables is present but leaves the samples as they are.
    Array cell = zoraru::MakeCell({1, n});
    for (unsigned i = 0; i < n; ++i) zoraru::SetCell(cell, static_cast<int>(i), Column<std::uint16_t>({0, 65535}));
    return cell;
}

// The pointers don't own anything. The arrays behind them have to outlive the LutForm call that
// reads them, which is why the tests keep them in local variables. A null pointer stands for a
// stage that is left out.
struct LutParts {
    double mft = 3;
    const mxArray* pre = nullptr;
    const mxArray* preMatrix = nullptr;
    const mxArray* post = nullptr;
    const mxArray* postMatrix = nullptr;
    const mxArray* input = nullptr;
    const mxArray* grid = nullptr;
    const mxArray* output = nullptr;
    bool xyzOut = false;
};

// An applyclut cform between two spaces without an encoding (the samples reach the
// table as their 16-bit codes).
Array LutForm(const LutParts& p) {
    Array e = Empty(), m = Scalar(p.mft);
    // A stage that is left out still gets its field, filled with an empty matrix, so the tag has
    // the same eight fields whatever the parts hold. The empty array must live until Struct has
    // been called.
    auto or_empty = [&](const mxArray* a) { return a != nullptr ? a : e.get(); };
    Array tag = Struct({{"MFT", m.get()}, {"PreShaper", or_empty(p.pre)}, {"PreMatrix", or_empty(p.preMatrix)},
                        {"PostShaper", or_empty(p.post)}, {"PostMatrix", or_empty(p.postMatrix)},
                        {"InputTables", or_empty(p.input)}, {"CLUT", or_empty(p.grid)},
                        {"OutputTables", or_empty(p.output)}});
    Array in = zoraru::MakeLogical({false}, {1, 1}), out = zoraru::MakeLogical({p.xyzOut}, {1, 1});
    Array cdata = Struct({{"luttag", tag.get()}, {"isxyzin", in.get()}, {"isxyzout", out.get()}});
    return CForm("applyclut", "cmyk", "cmyk", "uint16", cdata);
}

// A grid of g points per axis over n inputs with k outputs, value f(flat index, o).
Array Grid(unsigned g, unsigned n, unsigned k, const std::function<double(unsigned, unsigned)>& f) {
    // With a single output there is no trailing output dimension, so the grid has n dimensions
    // instead of n + 1. The number of points per output is g to the power n; g = 2 and n = 4 give
    // 16.
    std::vector<unsigned> dims(n, g);
    if (k > 1) dims.push_back(k);
    unsigned count = 1;
    for (unsigned i = 0; i < n; ++i) count *= g;
    std::vector<std::uint16_t> v(count * k);
    // The outputs are the slowest index, so the values of output o start at o * count. Within one
    // output the flat index counts the last input channel fastest, as the tests read it.
    for (unsigned o = 0; o < k; ++o)
        for (unsigned i = 0; i < count; ++i) v[o * count + i] = static_cast<std::uint16_t>(f(i, o));
    return zoraru::MakeNumeric<std::uint16_t>(v, dims);
}

Array Pixel16(const std::vector<std::uint16_t>& samples) {
    return zoraru::MakeNumeric<std::uint16_t>(samples, {1, 1, static_cast<unsigned>(samples.size())});
}

TEST_F(CFormTables, AtoBScalesItsLabResultAndKeepsXYZ) {
    // The identity grid 2 x 2 x 2 x 3: corner (i0, i1, i2), output o is i_o.
    Array grid = Grid(2, 3, 3, [](unsigned i, unsigned o) { return ((i >> (2 - o)) & 1) * 65535.0; });
    Array post = Ramps(3);
    LutParts p;
    p.grid = grid.get();
    p.post = post.get();
    // The Lab result is scaled by 256/257: 65535 is 255 * 257, so it becomes 255 * 256 = 65280.
    EXPECT_EQ(Values<std::uint16_t>(Pixel16({65535, 65535, 65535}), LutForm(p)),
              (std::vector<std::uint16_t>{65280, 65280, 65280}));
    EXPECT_EQ(Values<std::uint16_t>(Pixel16({65535, 0, 65535}), LutForm(p)),
              (std::vector<std::uint16_t>{65280, 0, 65280}));
    // LutForm reads the parts when it is called, so changing one member and building the form
    // again is enough. With the XYZ flag set the scaling is skipped and 13107 stays 13107.
    p.xyzOut = true;
    EXPECT_EQ(Values<std::uint16_t>(Pixel16({65535, 13107, 0}), LutForm(p)),
              (std::vector<std::uint16_t>{65535, 13107, 0}));
}

TEST_F(CFormTables, TetrahedralWeights) {
    // BtoA on Lab: codes enter scaled by 257/256, so 32640 is exactly 0.5.
    Array pre = Ramps(3);
    // The six corners that should have no weight hold 50000, so even a small share of one of them
    // would push the result far from 0.5 * 1000 + 0.5 * 3000 = 2000.
    Array grid = Grid(2, 3, 1, [](unsigned i, unsigned) { return i == 0 ? 1000 : (i == 7 ? 3000 : 50000); });
    LutParts p;
    p.mft = 4;
    p.pre = pre.get();
    p.grid = grid.get();
    // Equal fractions: base, steps along channel 2, then 1, then the far corner, with
    // weights 0.5, 0, 0, 0.5.
    EXPECT_EQ(Values<std::uint16_t>(Pixel16({32640, 32640, 32640}), LutForm(p)), (std::vector<std::uint16_t>{2000}));
    // Fractions 0.75, 0.5, 0.25: corners 0, (1,0,0), (1,1,0), (1,1,1), a quarter each.
    Array ramp = Grid(2, 3, 1, [](unsigned i, unsigned) { return 1000.0 * (i + 1); });
    p.grid = ramp.get();
    // In flat indices the path is 0, 4, 6, 7, as channel 0 steps by 4 and channel 2 by 1. The
    // values there are 1000, 5000, 7000 and 8000, and a quarter of their sum is 5250.
    EXPECT_EQ(Values<std::uint16_t>(Pixel16({48960, 32640, 16320}), LutForm(p)), (std::vector<std::uint16_t>{5250}));
    // Every value up to 1 stays in the last cell: 1 on every channel gives the far corner.
    EXPECT_EQ(Values<std::uint16_t>(Pixel16({65280, 65280, 65280}), LutForm(p)), (std::vector<std::uint16_t>{8000}));
}

TEST_F(CFormTables, FourInputsUseFiveCornersForEveryOutput) {
    Array pre = Ramps(4);
    // The 100 added per output tells the outputs apart. Corners 0, 8, 12 and 14 hold 1000, 9000,
    // 13000 and 15000 for the first one, with a mean of 9500, and the other two follow at 9600 and
    // 9700.
    Array grid = Grid(2, 4, 3, [](unsigned i, unsigned o) { return 1000.0 * (i + 1) + 100.0 * o; });
    LutParts p;
    p.mft = 4;
    p.pre = pre.get();
    p.grid = grid.get();
    // Fractions 0.75, 0.5, 0.25, 0: corners 0, 8, 12, 14 (and 15 with weight 0).
    EXPECT_EQ(Values<std::uint16_t>(Pixel16({48960, 32640, 16320, 0}), LutForm(p)),
              (std::vector<std::uint16_t>{9500, 9600, 9700}));
}

TEST_F(CFormTables, ShapersAndMatrices) {
    // A one-entry table is an exponent; lut16 tables interpolate linearly.
    Array gamma = zoraru::MakeCell({1, 3});
    // The exponent is stored on the 16-bit scale, so 2.0 * 65535 means a power of 2.
    for (int i = 0; i < 3; ++i) zoraru::SetCell(gamma, i, Column<double>({2.0 * 65535}));
    Array tables = zoraru::MakeCell({1, 3});
    // The table rises to its peak in the middle and falls back to 0, so an input of 65535 has to
    // give 0.
    for (int i = 0; i < 3; ++i) zoraru::SetCell(tables, i, Column<std::uint16_t>({0, 65535, 0}));
    LutParts p;
    p.mft = 2;
    p.input = tables.get();
    p.output = gamma.get();
    // 0.25 -> 0.5 by the tent table -> 0.5^2.
    EXPECT_EQ(Values<std::uint16_t>(Pixel16({16384, 65535, 0}), LutForm(p)),
              (std::vector<std::uint16_t>{16384, 0, 0}));
    // A post-matrix mixes the channels and adds its offsets.
    Array ramps = Ramps(3);
    // The 3 x 4 matrix is listed by columns: the first two swap channels 0 and 1, the third keeps
    // channel 2, and the fourth holds the offsets. The offset 0.25 is relative to full scale,
    // 16383.75, stored as 16384.
    Array matrix = zoraru::MakeNumeric<double>({0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.25}, {3, 4});
    LutParts q;
    q.mft = 3;
    q.post = ramps.get();
    q.postMatrix = matrix.get();
    q.xyzOut = true;
    EXPECT_EQ(Values<std::uint16_t>(Pixel16({13107, 26214, 0}), LutForm(q)),
              (std::vector<std::uint16_t>{26214, 13107, 16384}));
}

TEST_F(CFormTables, Refusals) {
    Array pixel = Pixel16({1, 2, 3});
    Array post = Ramps(3);
    // The same parts are changed step by step, and each fault is taken back before the next is
    // set. Without the resets an earlier refusal could hide the one being tested.
    LutParts p;
    p.post = post.get();
    Array unequal = zoraru::MakeNumeric<std::uint16_t>(std::vector<std::uint16_t>(2 * 3 * 2 * 3, 0), {2, 3, 2, 3});
    p.grid = unequal.get();
    EXPECT_EQ(Error(pixel, LutForm(p)), Msg("Wrong LUT grid size"));
    Array onePoint = zoraru::MakeNumeric<std::uint16_t>(std::vector<std::uint16_t>(3, 0), {1, 1, 1, 3});
    p.grid = onePoint.get();
    EXPECT_EQ(Error(pixel, LutForm(p)), Msg("Wrong LUT grid size"));
    p.grid = nullptr;
    p.mft = 5;
    EXPECT_EQ(Error(pixel, LutForm(p)), Msg("Illegal LUT type"));
    p.mft = 3;
    // A matrix stage needs the offsets column as well, so 3 x 3 is refused where the 3 x 4 matrix
    // of the test above is accepted.
    Array matrix = zoraru::MakeNumeric<double>({1, 0, 0, 0, 1, 0, 0, 0, 1}, {3, 3});
    p.postMatrix = matrix.get();
    EXPECT_EQ(Error(pixel, LutForm(p)), Msg("Wrong matrix size"));
    p.postMatrix = nullptr;
    Array emptyTable = zoraru::MakeCell({1, 3});
    // The first table is valid, so the refusal has to come from one of the later cells, which hold
    // an empty matrix and a text.
    zoraru::SetCell(emptyTable, 0, Column<std::uint16_t>({0, 65535}));
    zoraru::SetCell(emptyTable, 1, Empty());
    zoraru::SetCell(emptyTable, 2, Text("x"));
    p.post = emptyTable.get();
    EXPECT_EQ(Error(pixel, LutForm(p)), Msg("Illegal LUT table"));
    // A grid of one input channel: the grid stage takes three or four.
    Array grid1 = Grid(2, 1, 3, [](unsigned, unsigned) { return 0.0; });
    LutParts q;
    q.post = post.get();
    q.grid = grid1.get();
    EXPECT_EQ(Error(Column<double>({0.5}), LutForm(q)), Msg("Unsupported LUT dimension"));
    // Two tables meet a pixel of three channels. The type is 4 because that is the one whose
    // pre-shapers the tests above use.
    Array two = Ramps(2);
    LutParts r;
    r.mft = 4;
    r.pre = two.get();
    EXPECT_EQ(Error(pixel, LutForm(r)), Msg("The number of input color channels must match the number of pre shapers"));
    Array misnamed = Struct({{"LutTag", Empty().get()}});
    EXPECT_EQ(Error(pixel, CForm("applyclut", "cmyk", "cmyk", "uint16", misnamed)), Msg("cdata: Expecting LutTag field"));
}

// The device model of the CMYK tables, in sRGB.
std::array<double, 3> CmykModel(double c, double m, double y, double k) {
    // Black scales what the other inks leave: c = 0.2 with k = 0.5 gives a red of 0.8 * 0.5 = 0.4.
    // Full black gives 0 for any ink.
    return {(1 - c) * (1 - k), (1 - m) * (1 - k), (1 - y) * (1 - k)};
}

TEST_F(CFormTables, CmykConversionsFollowTheirModel) {
    const std::vector<std::vector<double>> cmyk = {
        {0, 0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // The samples are bare paper, full black and one full ink at a time, so the inks are 0 or 1
    // throughout and the model's values are 0 or 1 as well.
    const std::vector<double> rgb = Values<double>(Map<double>(cmyk), Make("cmyk2srgb"));
    ASSERT_EQ(rgb.size(), 15u);
    for (unsigned i = 0; i < 5; ++i) {
        const std::array<double, 3> want = CmykModel(cmyk[i][0], cmyk[i][1], cmyk[i][2], cmyk[i][3]);
        for (unsigned k = 0; k < 3; ++k) EXPECT_NEAR(rgb[k * 5 + i], want[k], 0.01) << i << "," << k;
    }
    // Greys to CMYK and back.
    const std::vector<std::vector<double>> greys = {{0.2, 0.2, 0.2}, {0.5, 0.5, 0.5}, {0.8, 0.8, 0.8}, {1, 1, 1}};
    const std::vector<double> c = Values<double>(Map<double>(greys), Make("srgb2cmyk"));
    ASSERT_EQ(c.size(), 16u);
    // The black column is the fourth, so it starts at 3 * 4. A grey of 0.2 should carry K near
    // 0.8, and white should carry none.
    for (unsigned i = 0; i < 4; ++i) EXPECT_NEAR(c[3 * 4 + i], 1 - greys[i][0], 0.02) << "K of grey " << i;  // the 21-point grid
    // The complete CMYK result goes back, not only its black, so small amounts of the other inks
    // are part of the round trip.
    const std::vector<double> back = Values<double>(Array(zoraru::MakeNumeric<double>(c, {4, 4})), Make("cmyk2srgb"));
    ASSERT_EQ(back.size(), 12u);
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned k = 0; k < 3; ++k) EXPECT_NEAR(back[k * 4 + i], greys[i][0], 0.01) << i << "," << k;
}

}  // namespace
