// ElementaryMorphMex through the embedded host: the six operations for every class on
// 2-D and 3-D images, "Same" and "Full", flat, with heights and with cell sequences,
// against a reference written here (minimum / maximum minus / plus the heights over
// the element on the image extended by the identity, the elements one after the
// other); extreme float values kept; hats without NaN; the binary road equal to the
// grey road; argument handling and error texts; thread independence.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "MexTestSupport.h"
#include "MorphTestSupport.h"

namespace {

const double kMorphInf = std::numeric_limits<double>::infinity();

// ---- Arrays of any class from and to doubles ---------------------------------------

struct MorphClass {
    const char* name;
    int id;
    double lo, hi;  // the class's range (±Inf for single and double)
};

const MorphClass kMorphClasses[] = {
    {"logical", zoraru::kLogicalClass, 0, 1},
    {"uint8", zoraru::kUint8Class, 0, 255},
    {"int8", zoraru::kInt8Class, -128, 127},
    {"uint16", zoraru::kUint16Class, 0, 65535},
    {"int16", zoraru::kInt16Class, -32768, 32767},
    {"single", zoraru::kSingleClass, -kMorphInf, kMorphInf},
    {"double", zoraru::kDoubleClass, -kMorphInf, kMorphInf},
};

template <class T>
zoraru::Array MorphMakeAs(const std::vector<double>& v, const std::vector<unsigned>& dims) {
    std::vector<T> t(v.size());
    for (size_t k = 0; k < v.size(); ++k) t[k] = static_cast<T>(v[k]);
    return zoraru::MakeNumeric<T>(t, dims);
}

zoraru::Array MorphMake(int id, const std::vector<double>& v, const std::vector<unsigned>& dims) {
    switch (id) {
        case zoraru::kLogicalClass: {
            std::vector<bool> b(v.size());
            for (size_t k = 0; k < v.size(); ++k) b[k] = v[k] != 0;
            return zoraru::MakeLogical(b, dims);
        }
        case zoraru::kUint8Class:
            return MorphMakeAs<std::uint8_t>(v, dims);
        case zoraru::kInt8Class:
            return MorphMakeAs<std::int8_t>(v, dims);
        case zoraru::kUint16Class:
            return MorphMakeAs<std::uint16_t>(v, dims);
        case zoraru::kInt16Class:
            return MorphMakeAs<std::int16_t>(v, dims);
        case zoraru::kInt32Class:
            return MorphMakeAs<std::int32_t>(v, dims);
        case zoraru::kSingleClass:
            return MorphMakeAs<float>(v, dims);
        default:
            return MorphMakeAs<double>(v, dims);
    }
}

template <class T>
std::vector<double> MorphReadAs(const mxArray* a) {
    const T* p = static_cast<const T*>(_mx2qv_GetPr(a));
    std::vector<double> v(zoraru::detail::Count(a));
    for (size_t k = 0; k < v.size(); ++k) v[k] = static_cast<double>(p[k]);
    return v;
}

std::vector<double> MorphRead(const mxArray* a) {
    switch (_mx2qv_GetClassID(a)) {
        case zoraru::kLogicalClass:
        case zoraru::kUint8Class:
            return MorphReadAs<std::uint8_t>(a);
        case zoraru::kInt8Class:
            return MorphReadAs<std::int8_t>(a);
        case zoraru::kUint16Class:
            return MorphReadAs<std::uint16_t>(a);
        case zoraru::kInt16Class:
            return MorphReadAs<std::int16_t>(a);
        case zoraru::kSingleClass:
            return MorphReadAs<float>(a);
        default:
            return MorphReadAs<double>(a);
    }
}

// ---- The reference -------------------------------------------------------------------

struct MorphMask {
    std::vector<unsigned> dims;   // two or three sizes
    std::vector<int> cells;       // first dimension fastest
    std::vector<double> heights;  // empty: flat
};

MorphMask MorphOnes(unsigned a, unsigned b) { return {{a, b}, std::vector<int>(a * b, 1), {}}; }

struct MorphGrid {
    int d[3];
    std::vector<double> v;
    int Count() const { return d[0] * d[1] * d[2]; }
};

int MorphDim(const std::vector<unsigned>& dims, int i) {
    return i < static_cast<int>(dims.size()) ? static_cast<int>(dims[i]) : 1;
}

// One element on the grid; positions off the grid read the identity.
MorphGrid MorphApply(const MorphGrid& in, const MorphMask& m, bool erode) {
    MorphGrid out = in;
    const int s[3] = {MorphDim(m.dims, 0), MorphDim(m.dims, 1), MorphDim(m.dims, 2)};
    const int a[3] = {(s[0] - 1) / 2, (s[1] - 1) / 2, (s[2] - 1) / 2};
    for (int z = 0; z < in.d[2]; ++z)
        for (int y = 0; y < in.d[1]; ++y)
            for (int x = 0; x < in.d[0]; ++x) {
                double acc = erode ? kMorphInf : -kMorphInf;
                for (int k = 0; k < s[2]; ++k)
                    for (int j = 0; j < s[1]; ++j)
                        for (int i = 0; i < s[0]; ++i) {
                            const int c = i + s[0] * (j + s[1] * k);
                            if (!m.cells[static_cast<size_t>(c)]) continue;
                            const double h = m.heights.empty() ? 0.0 : m.heights[static_cast<size_t>(c)];
                            const int bx = i - a[0], by = j - a[1], bz = k - a[2];
                            const int px = erode ? x + bx : x - bx, py = erode ? y + by : y - by,
                                      pz = erode ? z + bz : z - bz;
                            if (px < 0 || py < 0 || pz < 0 || px >= in.d[0] || py >= in.d[1] || pz >= in.d[2]) continue;
                            const double v = in.v[static_cast<size_t>(px + in.d[0] * (py + in.d[1] * pz))];
                            acc = erode ? std::min(acc, v - h) : std::max(acc, v + h);
                        }
                out.v[static_cast<size_t>(x + in.d[0] * (y + in.d[1] * z))] = acc;
            }
    return out;
}

// The sequence on the grid extended by the identity far enough for every element.
MorphGrid MorphSequence(const MorphGrid& in, const std::vector<MorphMask>& masks, bool erode) {
    int pad[3] = {0, 0, 0};
    for (const MorphMask& m : masks)
        for (int i = 0; i < 3; ++i) pad[i] += MorphDim(m.dims, i);
    MorphGrid g;
    for (int i = 0; i < 3; ++i) g.d[i] = in.d[i] + 2 * pad[i];
    g.v.assign(static_cast<size_t>(g.Count()), erode ? kMorphInf : -kMorphInf);
    for (int z = 0; z < in.d[2]; ++z)
        for (int y = 0; y < in.d[1]; ++y)
            for (int x = 0; x < in.d[0]; ++x)
                g.v[static_cast<size_t>(x + pad[0] + g.d[0] * (y + pad[1] + g.d[1] * (z + pad[2])))] =
                    in.v[static_cast<size_t>(x + in.d[0] * (y + in.d[1] * z))];
    for (const MorphMask& m : masks) g = MorphApply(g, m, erode);
    MorphGrid out = in;
    for (int z = 0; z < in.d[2]; ++z)
        for (int y = 0; y < in.d[1]; ++y)
            for (int x = 0; x < in.d[0]; ++x)
                out.v[static_cast<size_t>(x + in.d[0] * (y + in.d[1] * z))] =
                    g.v[static_cast<size_t>(x + pad[0] + g.d[0] * (y + pad[1] + g.d[1] * (z + pad[2])))];
    return out;
}

double MorphClamp(double v, const MorphClass& c) {
    if (c.id == zoraru::kSingleClass) return static_cast<double>(static_cast<float>(v));
    return std::max(c.lo, std::min(c.hi, v));
}

MorphGrid MorphClampGrid(MorphGrid g, const MorphClass& c) {
    for (double& v : g.v) v = MorphClamp(v, c);
    return g;
}

// a - b in the class: saturated for integers, 0 for equal values (infinities too).
MorphGrid MorphHat(const MorphGrid& a, const MorphGrid& b, const MorphClass& c) {
    MorphGrid out = a;
    for (size_t k = 0; k < a.v.size(); ++k) out.v[k] = a.v[k] == b.v[k] ? 0.0 : MorphClamp(a.v[k] - b.v[k], c);
    return out;
}

MorphGrid MorphReference(const MorphGrid& img, int op, const std::vector<MorphMask>& masks, const MorphClass& c) {
    switch (op) {
        case 1:
            return MorphClampGrid(MorphSequence(img, masks, true), c);
        case 2:
            return MorphClampGrid(MorphSequence(img, masks, false), c);
        case 3:
            return MorphClampGrid(MorphSequence(MorphClampGrid(MorphSequence(img, masks, true), c), masks, false), c);
        case 4:
            return MorphClampGrid(MorphSequence(MorphClampGrid(MorphSequence(img, masks, false), c), masks, true), c);
        case 5:
            return MorphHat(img, MorphReference(img, 3, masks, c), c);
        default:
            return MorphHat(MorphReference(img, 4, masks, c), img, c);
    }
}

// The enlarged source of "Full": the image at offset sum(floor(s / 2)), the band the
// class's largest value (erosion) or smallest.
MorphGrid MorphEnlarge(const MorphGrid& img, const std::vector<MorphMask>& masks, bool erosion, const MorphClass& c) {
    int before[3] = {0, 0, 0}, grow[3] = {0, 0, 0};
    for (const MorphMask& m : masks)
        for (int i = 0; i < 3; ++i) {
            before[i] += MorphDim(m.dims, i) / 2;
            grow[i] += MorphDim(m.dims, i) - 1;
        }
    MorphGrid g;
    for (int i = 0; i < 3; ++i) g.d[i] = img.d[i] + grow[i];
    g.v.assign(static_cast<size_t>(g.Count()), erosion ? c.hi : c.lo);
    for (int z = 0; z < img.d[2]; ++z)
        for (int y = 0; y < img.d[1]; ++y)
            for (int x = 0; x < img.d[0]; ++x)
                g.v[static_cast<size_t>(x + before[0] + g.d[0] * (y + before[1] + g.d[1] * (z + before[2])))] =
                    img.v[static_cast<size_t>(x + img.d[0] * (y + img.d[1] * z))];
    return g;
}

std::vector<double> MorphRandom(int n, const MorphClass& c, std::uint32_t seed) {
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v) {
        const std::uint32_t r = NextRandom(seed);
        if (c.id == zoraru::kLogicalClass)
            x = (r % 5) < 3 ? 1 : 0;
        else if (c.lo < 0)
            x = static_cast<double>(static_cast<int>(r % 201) - 100);
        else
            x = static_cast<double>(r % 200 + 20);
    }
    return v;
}

zoraru::Array MorphStrelArg(const std::vector<MorphMask>& masks, bool heights) {
    auto one = [heights](const MorphMask& m) {
        std::vector<double> v;
        if (heights)
            v = m.heights.empty() ? std::vector<double>(m.cells.size(), 0.0) : m.heights;
        else
            v.assign(m.cells.begin(), m.cells.end());
        return zoraru::MakeNumeric<double>(v, m.dims);
    };
    if (masks.size() == 1) return one(masks[0]);
    zoraru::Array cell = zoraru::MakeCell({1, static_cast<unsigned>(masks.size())});
    for (size_t k = 0; k < masks.size(); ++k) zoraru::SetCell(cell, static_cast<int>(k), one(masks[k]));
    return cell;
}

const char* kMorphOps[] = {"", "erode", "dilate", "open", "close", "tophat", "bothat"};

class ElementaryMorphMexTest : public EntryPointTest {
protected:
    // Runs the operation and compares with the reference.
    void Check(const MorphClass& c, const std::vector<unsigned>& dims, const std::vector<MorphMask>& masks, int op,
               bool full, std::uint32_t seed) {
        MorphGrid img;
        for (int i = 0; i < 3; ++i) img.d[i] = MorphDim(dims, i);
        img.v = MorphRandom(img.Count(), c, seed);
        bool withHeights = false;
        for (const MorphMask& m : masks) withHeights = withHeights || !m.heights.empty();
        zoraru::Array image = MorphMake(c.id, img.v, dims), se = MorphStrelArg(masks, false);
        zoraru::Array word = Text(kMorphOps[op]), size = Text(full ? "Full" : "Same");
        zoraru::Array h = withHeights ? MorphStrelArg(masks, true) : zoraru::MakeNumeric<double>({}, {0, 0});
        zoraru::Result r = Call("ElementaryMorphMex", 1, {word.get(), image.get(), se.get(), h.get(), size.get()});
        const std::string where = std::string(c.name) + " " + kMorphOps[op] + (full ? " Full" : " Same") + ", " +
                                  std::to_string(masks.size()) + " masks" + (withHeights ? " with heights" : "");
        ASSERT_TRUE(r.ok()) << where << ": " << r.error;
        const MorphGrid src = full ? MorphEnlarge(img, masks, op == 1, c) : img;
        const MorphGrid expect = MorphReference(src, op, masks, c);
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), c.id) << where;
        std::vector<unsigned> outDims(dims.size());
        for (size_t i = 0; i < dims.size(); ++i) outDims[i] = static_cast<unsigned>(src.d[i]);
        EXPECT_EQ(DimsOf(r.outputs[0]), outDims) << where;
        const std::vector<double> got = MorphRead(r.outputs[0].get());
        ASSERT_EQ(got.size(), expect.v.size()) << where;
        int bad = 0;
        for (size_t k = 0; k < got.size() && bad < 3; ++k)
            if (!(got[k] == expect.v[k])) {
                ADD_FAILURE() << where << " at " << k << ": " << got[k] << " instead of " << expect.v[k];
                ++bad;
            }
    }
};

const MorphMask kMorphCross = {{3, 3}, {0, 1, 0, 1, 1, 1, 0, 1, 0}, {}};
const MorphMask kMorphHoled = {{4, 2}, {1, 0, 1, 1, 0, 1, 1, 0}, {}};
const MorphMask kMorphHeights = {{3, 2}, {1, 1, 0, 1, 1, 1}, {2, 0, 0, 1, 3, 5}};

}  // namespace

// Every class and operation, "Same" and "Full", flat single masks and a cell
// sequence, on a 2-D image of odd height.
TEST_F(ElementaryMorphMexTest, EveryClassAndOperationFlat) {
    const std::vector<std::vector<MorphMask>> strels = {
        {MorphOnes(3, 3)}, {kMorphHoled}, {kMorphCross, MorphOnes(1, 4)}};
    std::uint32_t seed = 1;
    for (const MorphClass& c : kMorphClasses)
        for (const auto& masks : strels)
            for (int op = 1; op <= 6; ++op)
                for (bool full : {false, true}) Check(c, {9, 7}, masks, op, full, seed++);
}

// Heights (integers, so every class is exact) on the grey road, single and in a
// sequence; 3-D images with a 3-D element and with a planar one.
TEST_F(ElementaryMorphMexTest, HeightsAndThreeDimensions) {
    MorphMask ball = {{3, 3, 3}, std::vector<int>(27, 0), {}};
    for (int k : {4, 10, 12, 13, 14, 16, 22}) ball.cells[static_cast<size_t>(k)] = 1;
    std::uint32_t seed = 500;
    for (const MorphClass& c : kMorphClasses) {
        for (int op = 1; op <= 6; ++op)
            for (bool full : {false, true}) {
                if (c.id != zoraru::kLogicalClass) {
                    Check(c, {8, 5}, {kMorphHeights}, op, full, seed++);
                    Check(c, {6, 5}, {kMorphHeights, MorphOnes(2, 1)}, op, full, seed++);
                }
                Check(c, {5, 4, 3}, {ball}, op, full, seed++);
                Check(c, {5, 4, 3}, {MorphOnes(3, 2)}, op, full, seed++);
            }
    }
}

// The sizes of "Full" and a hand-worked dilation showing the image's offset.
TEST_F(ElementaryMorphMexTest, FullGeometry) {
    zoraru::Array image = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(35, 0), {5, 7});
    zoraru::Array image3 = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(105, 0), {5, 7, 3});
    zoraru::Array sq = zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3});
    zoraru::Array rect = zoraru::MakeNumeric<double>(std::vector<double>(8, 1), {4, 2});
    zoraru::Array two = zoraru::MakeCell({1, 2});
    zoraru::SetCell(two, 0, zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3}));
    zoraru::SetCell(two, 1, zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3}));
    zoraru::Array word = Text("dilate"), full = Text("Full");
    struct {
        const mxArray* img;
        const mxArray* se;
        std::vector<unsigned> dims;
    } cases[] = {{image.get(), sq.get(), {7, 9}},
                 {image.get(), rect.get(), {8, 8}},
                 {image.get(), two.get(), {9, 11}},
                 {image3.get(), sq.get(), {7, 9, 3}}};
    for (const auto& c : cases) {
        zoraru::Result r = Call("ElementaryMorphMex", 1, {word.get(), c.img, c.se, full.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), c.dims);
    }
    // One pixel at (1, 1) of the 5 x 7 image lands at (3, 2) of the 8 x 8 result for
    // the 4 x 2 mask (offset (2, 1)); the mask's origin is its cell (1, 0), so the
    // dilation covers rows 3 - 1 .. 3 + 2 and columns 2 .. 2 + 1.
    std::vector<std::uint8_t> dot(35, 0);
    dot[1 + 5 * 1] = 200;
    zoraru::Array d = zoraru::MakeNumeric<std::uint8_t>(dot, {5, 7});
    zoraru::Result r = Call("ElementaryMorphMex", 1, {word.get(), d.get(), rect.get(), full.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<std::uint8_t> got = zoraru::Real<std::uint8_t>(r.outputs[0].get());
    for (int col = 0; col < 8; ++col)
        for (int row = 0; row < 8; ++row) {
            const bool in = row >= 2 && row <= 5 && col >= 2 && col <= 3;
            EXPECT_EQ(got[static_cast<size_t>(row + 8 * col)], in ? 200 : 0) << row << "," << col;
        }
}

// Extreme float values survive erosion, dilation, opening and closing; the hats of
// "Full" hold no NaN; an element without a member gives infinities.
TEST_F(ElementaryMorphMexTest, FloatExtremesAndHats) {
    const double dmax = DBL_MAX, fmax = FLT_MAX;
    zoraru::Array one = zoraru::MakeNumeric<double>({1}, {1, 1});
    zoraru::Array sq = zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3});
    zoraru::Array full = Text("Full");
    zoraru::Array d = zoraru::MakeNumeric<double>({dmax, dmax, -dmax, 1, dmax, dmax}, {2, 3});
    zoraru::Array f = zoraru::MakeNumeric<float>({FLT_MAX, FLT_MAX, -FLT_MAX, 1, FLT_MAX, FLT_MAX}, {2, 3});
    for (const char* op : {"erode", "dilate"}) {
        zoraru::Array word = Text(op);
        zoraru::Result r = Call("ElementaryMorphMex", 1, {word.get(), d.get(), one.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), (std::vector<double>{dmax, dmax, -dmax, 1, dmax, dmax}));
        r = Call("ElementaryMorphMex", 1, {word.get(), f.get(), one.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()),
                  (std::vector<float>{FLT_MAX, FLT_MAX, -FLT_MAX, 1, FLT_MAX, FLT_MAX}));
    }
    // A whole image of DBL_MAX: erosion, opening and closing keep it everywhere.
    zoraru::Array top = zoraru::MakeNumeric<double>(std::vector<double>(12, dmax), {3, 4});
    zoraru::Array topf = zoraru::MakeNumeric<float>(std::vector<float>(12, FLT_MAX), {3, 4});
    for (const char* op : {"erode", "open", "close"}) {
        zoraru::Array word = Text(op);
        zoraru::Result r = Call("ElementaryMorphMex", 1, {word.get(), top.get(), sq.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), std::vector<double>(12, dmax)) << op;
        r = Call("ElementaryMorphMex", 1, {word.get(), topf.get(), sq.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()), std::vector<float>(12, FLT_MAX)) << op;
    }
    (void)fmax;
    // Hats of "Full": no NaN anywhere.
    for (const char* op : {"tophat", "bothat"})
        for (const zoraru::Array* img : {&d, &f}) {
            zoraru::Array word = Text(op);
            zoraru::Result r = Call("ElementaryMorphMex", 1, {word.get(), img->get(), sq.get(), full.get()});
            ASSERT_TRUE(r.ok()) << r.error;
            for (double v : MorphRead(r.outputs[0].get())) EXPECT_FALSE(std::isnan(v)) << op;
        }
    // No member: erosion +Inf, dilation -Inf everywhere.
    zoraru::Array none = zoraru::MakeNumeric<double>(std::vector<double>(9, 0), {3, 3});
    zoraru::Array erode = Text("erode"), dilate = Text("dilate");
    zoraru::Result r = Call("ElementaryMorphMex", 1, {erode.get(), d.get(), none.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), std::vector<double>(6, kMorphInf));
    r = Call("ElementaryMorphMex", 1, {dilate.get(), f.get(), none.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()), std::vector<float>(6, -std::numeric_limits<float>::infinity()));
}

// Logical images on the packed-bit road give what the grey road gives for the same
// image as uint8 0/1 (non-zero read as true), on odd heights, 2-D and 3-D, "Same" and
// "Full".
TEST_F(ElementaryMorphMexTest, BinaryRoadEqualsGreyRoad) {
    const std::vector<std::vector<unsigned>> shapes = {{13, 11}, {9, 37}, {7, 9, 2}};
    const std::vector<std::vector<MorphMask>> strels = {
        {MorphOnes(3, 3)}, {kMorphHoled}, {kMorphCross, MorphOnes(1, 9)}};
    std::uint32_t seed = 900;
    for (const auto& dims : shapes)
        for (const auto& masks : strels)
            for (int op = 1; op <= 6; ++op)
                for (bool full : {false, true}) {
                    int n = 1;
                    for (unsigned x : dims) n *= static_cast<int>(x);
                    const std::vector<double> v = MorphRandom(n, kMorphClasses[0], seed++);
                    zoraru::Array logical = MorphMake(zoraru::kLogicalClass, v, dims);
                    zoraru::Array bytes = MorphMake(zoraru::kUint8Class, v, dims);
                    zoraru::Array se = MorphStrelArg(masks, false), word = Text(kMorphOps[op]);
                    zoraru::Array size = Text(full ? "Full" : "Same");
                    zoraru::Result a = Call("ElementaryMorphMex", 1, {word.get(), logical.get(), se.get(), size.get()});
                    zoraru::Result b = Call("ElementaryMorphMex", 1, {word.get(), bytes.get(), se.get(), size.get()});
                    ASSERT_TRUE(a.ok() && b.ok()) << a.error << b.error;
                    EXPECT_EQ(_mx2qv_GetClassID(a.outputs[0].get()), zoraru::kLogicalClass);
                    // The uint8 band of a "Full" erosion holds 255 where the logical
                    // one holds true.
                    std::vector<double> grey = MorphRead(b.outputs[0].get());
                    for (double& x : grey) x = x != 0;
                    EXPECT_EQ(MorphRead(a.outputs[0].get()), grey)
                        << kMorphOps[op] << (full ? " Full " : " Same ") << dims[0] << "x" << dims[1];
                }
}

// Empty images of every class: "Same" returns the empty array; "Full" the band value.
TEST_F(ElementaryMorphMexTest, EmptyImages) {
    zoraru::Array sq = zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3});
    zoraru::Array full = Text("Full"), erode = Text("erode"), open = Text("open");
    for (const MorphClass& c : kMorphClasses) {
        zoraru::Array e = MorphMake(c.id, {}, {0, 0});
        zoraru::Result r = Call("ElementaryMorphMex", 1, {erode.get(), e.get(), sq.get()});
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), c.id);
        EXPECT_EQ(zoraru::detail::Count(r.outputs[0].get()), 0u);
        r = Call("ElementaryMorphMex", 1, {erode.get(), e.get(), sq.get(), full.get()});
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 2}));
        EXPECT_EQ(MorphRead(r.outputs[0].get()), std::vector<double>(4, c.hi)) << c.name;
        r = Call("ElementaryMorphMex", 1, {open.get(), e.get(), sq.get(), full.get()});
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
        EXPECT_EQ(MorphRead(r.outputs[0].get()), std::vector<double>(4, c.lo)) << c.name;
    }
    zoraru::Array i32 = MorphMake(zoraru::kInt32Class, {}, {0, 3});
    zoraru::Result r = Call("ElementaryMorphMex", 1, {erode.get(), i32.get(), sq.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kInt32Class);
    EXPECT_EQ(ErrorOf("ElementaryMorphMex", 1, {erode.get(), i32.get(), sq.get(), full.get()}),
              Msg("Unsupported type"));
}

TEST_F(ElementaryMorphMexTest, WordsAndArguments) {
    const std::vector<double> v = {1, 5, 2, 8, 3, 9, 4, 7, 6, 0, 2, 4};
    zoraru::Array img = zoraru::MakeNumeric<double>(v, {3, 4});
    zoraru::Array sq = zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3});
    zoraru::Array dil = Text("dilate"), cap = Text("Dilate"), upper = Text("FULL"), lower = Text("full");
    zoraru::Result ref = Call("ElementaryMorphMex", 1, {dil.get(), img.get(), sq.get(), upper.get()});
    ASSERT_TRUE(ref.ok()) << ref.error;
    EXPECT_EQ(DimsOf(ref.outputs[0]), (std::vector<unsigned>{5, 6}));
    zoraru::Array noHeight = zoraru::MakeNumeric<double>({}, {0, 0});
    zoraru::Result a = Call("ElementaryMorphMex", 1, {cap.get(), img.get(), sq.get(), upper.get()});
    zoraru::Result b = Call("ElementaryMorphMex", 1, {lower.get(), dil.get(), img.get(), sq.get()});
    zoraru::Result c = Call("ElementaryMorphMex", 1, {cap.get(), img.get(), sq.get(), noHeight.get(), lower.get()});
    for (const zoraru::Result* r : {&a, &b, &c}) {
        ASSERT_TRUE(r->ok()) << r->error;
        EXPECT_EQ(zoraru::Real<double>(r->outputs[0].get()), zoraru::Real<double>(ref.outputs[0].get()));
    }
    // A fifth argument that is no size word is not used.
    zoraru::Array erode = Text("erode"), extra = zoraru::MakeScalar(42);
    zoraru::Result same =
        Call("ElementaryMorphMex", 1, {erode.get(), img.get(), sq.get(), noHeight.get(), extra.get()});
    ASSERT_TRUE(same.ok()) << same.error;
    EXPECT_EQ(DimsOf(same.outputs[0]), (std::vector<unsigned>{3, 4}));

    zoraru::Array sameWord = Text("Same"), fullWord = Text("Full"), code = zoraru::MakeScalar(1);
    EXPECT_EQ(ErrorOf("ElementaryMorphMex", 1, {erode.get(), img.get(), fullWord.get()}),
              Msg("pointer was not initialized."));
    EXPECT_EQ(ErrorOf("ElementaryMorphMex", 1, {erode.get(), img.get(), sq.get(), fullWord.get(), sameWord.get()}),
              Msg("Error while checking input argument #3, \"StrelHeight\"\nExpecting one of the types:\nlogical, "
                  "\nnumeric, \ncell array (cell)\nwhile input is a characters array"));
    EXPECT_EQ(ErrorOf("ElementaryMorphMex", 1, {code.get(), img.get(), sq.get()}),
              Msg("Error while checking input argument #0, \"OpType\"\nExpecting one of the types:\ncharacter "
                  "(char)\nwhile input is double precision float (double)."));
    zoraru::Array bad = Text("shrink");
    EXPECT_EQ(ErrorOf("ElementaryMorphMex", 1, {bad.get(), img.get(), sq.get()}),
              Msg("Error while evaluating input argument #0 of function \n expected to be one of the following "
                  "strings:\nerode, dilate, open, close, tophat, bothat, \nInstead it have value:'shrink'."));
    zoraru::Array cplx = zoraru::MakeComplex<double>({1, 2}, {0, 1}, {1, 2});
    EXPECT_EQ(ErrorOf("ElementaryMorphMex", 1, {erode.get(), cplx.get(), sq.get()}),
              Msg("Error while checking input argument #1, \"Image\"\nExpecting a real valued array."));
    zoraru::Array i32 = MorphMake(zoraru::kInt32Class, v, {3, 4});
    EXPECT_EQ(ErrorOf("ElementaryMorphMex", 1, {erode.get(), i32.get(), sq.get()}), Msg("Unsupported type"));
    EXPECT_EQ(ErrorOf("ElementaryMorphMex", 1, {erode.get(), img.get()}),
              Msg("ElementaryMorph: number of input arguments must be at least 2."));
    EXPECT_EQ(ErrorOf("ElementaryMorphMex", 1, {erode.get(), img.get(), sq.get(), sq.get(), sq.get(), sq.get()}),
              Msg("ElementaryMorph: number of input arguments must be at most 4."));
    EXPECT_EQ(ErrorOf("ElementaryMorphMex", 0, {erode.get(), img.get(), sq.get()}),
              Msg("ElementaryMorph: number of output arguments must be at least 1."));

    // Logical images: heights refused on the packed-bit road, zero heights accepted.
    zoraru::Array bw = zoraru::MakeLogical({true, false, true, true, false, true}, {2, 3});
    zoraru::Array heights = zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3});
    zoraru::Array zeros = zoraru::MakeNumeric<double>(std::vector<double>(9, 0), {3, 3});
    EXPECT_EQ(ErrorOf("ElementaryMorphMex", 1, {erode.get(), bw.get(), sq.get(), heights.get()}),
              Msg("Binary image can't be filtered with non-flat structuring element."));
    zoraru::Result z = Call("ElementaryMorphMex", 1, {erode.get(), bw.get(), sq.get(), zeros.get()});
    EXPECT_TRUE(z.ok()) << z.error;
    // A three-dimensional element sends a logical image to the grey road, where
    // heights are accepted and the result comes back as 0/1.
    zoraru::Array bw3 = zoraru::MakeLogical({true, false, true, true, false, true, true, true}, {2, 2, 2});
    zoraru::Array cube = zoraru::MakeNumeric<double>(std::vector<double>(27, 1), {3, 3, 3});
    zoraru::Array cubeHeights = zoraru::MakeNumeric<double>(std::vector<double>(27, 2), {3, 3, 3});
    zoraru::Array dilate = Text("dilate");
    zoraru::Result g = Call("ElementaryMorphMex", 1, {dilate.get(), bw3.get(), cube.get(), cubeHeights.get()});
    ASSERT_TRUE(g.ok()) << g.error;
    EXPECT_EQ(_mx2qv_GetClassID(g.outputs[0].get()), zoraru::kLogicalClass);
    EXPECT_EQ(MorphRead(g.outputs[0].get()), std::vector<double>(8, 1.0));
}

// Identical results with 1 and 4 threads on the block-parallel paths.
// Results large enough to be made without clearing come out whole on every road: the
// memory they take was first held by a result of other values.
TEST_F(ElementaryMorphMexTest, LargeResultsWrittenWhole) {
    {
        zoraru::Array bright = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(400 * 300, 77), {400, 300});
        zoraru::Array word = Text("dilate"), se = MorphStrelArg({MorphOnes(3, 3)}, false);
        for (int k = 0; k < 3; ++k) {
            zoraru::Result r = Call("ElementaryMorphMex", 1, {word.get(), bright.get(), se.get()});
            ASSERT_TRUE(r.ok()) << r.error;
        }
    }
    const MorphClass& logical = kMorphClasses[0];
    const MorphClass& u8 = kMorphClasses[1];
    std::uint32_t seed = 900;
    for (bool full : {false, true}) {
        Check(u8, {300, 250}, {MorphOnes(5, 5)}, 1, full, seed++);
        Check(u8, {300, 250}, {kMorphCross}, 2, full, seed++);
        Check(logical, {300, 250}, {MorphOnes(3, 3)}, 1, full, seed++);
    }
}

TEST_F(ElementaryMorphMexTest, ThreadIndependent) {
    const MorphClass& i16 = kMorphClasses[4];
    const MorphClass& dbl = kMorphClasses[6];
    std::vector<double> a = MorphRandom(96 * 80, i16, 7), b = MorphRandom(96 * 80, dbl, 8);
    zoraru::Array ia = MorphMake(i16.id, a, {96, 80}), db = MorphMake(dbl.id, b, {96, 80});
    zoraru::Array se = MorphStrelArg({kMorphHeights, MorphOnes(5, 3)}, false);
    zoraru::Array he = MorphStrelArg({kMorphHeights, MorphOnes(5, 3)}, true);
    std::vector<std::vector<double>> runs[2];
    for (int t = 0; t < 2; ++t) {
        SetThreads(t == 0 ? 1 : 4);
        for (const char* op : {"erode", "open", "bothat"})
            for (const zoraru::Array* img : {&ia, &db}) {
                zoraru::Array word = Text(op);
                zoraru::Result r = Call("ElementaryMorphMex", 1, {word.get(), img->get(), se.get(), he.get()});
                ASSERT_TRUE(r.ok()) << r.error;
                runs[t].push_back(MorphRead(r.outputs[0].get()));
            }
    }
    SetThreads(4);
    EXPECT_EQ(runs[0], runs[1]);
}

namespace {

// ---- Elements of the structuring-element entry point -----------------------------------

// A host mask (logical or numeric) as a reference mask.
MorphMask MorphMaskOf(const mxArray* a) {
    MorphMask m;
    m.dims = zoraru::Dims(a);
    for (double v : MorphRead(a)) m.cells.push_back(v != 0 ? 1 : 0);
    return m;
}

// An element as Strel("Construct", ...) gives it: its decomposition (field "se", a cell
// array of masks applied one after the other) and its whole mask (field "nhood"), each
// as the host array ElementaryMorphMex takes and as reference masks.
struct MorphShape {
    zoraru::Array lines, whole;
    std::vector<MorphMask> lineMasks, wholeMask;
};

MorphShape MorphConstruct(const char* shape, double p, double q = -1) {
    zoraru::Array method = Text("Construct"), name = Text(shape), size = zoraru::MakeScalar(p), n = zoraru::MakeScalar(q);
    std::vector<const mxArray*> in = {method.get(), name.get(), size.get()};
    if (q >= 0) in.push_back(n.get());
    zoraru::Result r = zoraru::Call("StrelMex", 1, in);
    MorphShape s;
    if (!r.ok()) {
        ADD_FAILURE() << r.error;
        return s;
    }
    const mxArray* st = r.outputs[0].get();
    const mxArray* se = zoraru::Field(st, "se");
    const mxArray* nhood = zoraru::Field(st, "nhood");
    s.lines = zoraru::Array(_mx2qv_DuplicateArray(se));
    s.whole = zoraru::Array(_mx2qv_DuplicateArray(nhood));
    for (size_t k = 0; k < zoraru::detail::Count(se); ++k) s.lineMasks.push_back(MorphMaskOf(zoraru::Cell(se, static_cast<int>(k))));
    s.wholeMask.push_back(MorphMaskOf(nhood));
    return s;
}

// Samples 0 .. 255, integers that every class of the tests below holds as they are.
std::vector<double> MorphBytes(int n, std::uint32_t seed) {
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v) x = static_cast<double>(NextRandom(seed) % 256);
    return v;
}

// The flat sequence by its definition, lean enough for large images in a test built
// without optimisation: each element's minimum (erosion) or maximum (dilation, the
// element reflected) over its set cells, member by member over whole rows, on the grid
// extended by the identity as far as the whole sequence reaches; planes one by one.
MorphGrid MorphFlatSequence(const MorphGrid& in, const std::vector<MorphMask>& masks, bool erode) {
    int pad[2] = {0, 0};
    for (const MorphMask& m : masks)
        for (int i = 0; i < 2; ++i) pad[i] += MorphDim(m.dims, i);
    const int w = in.d[0] + 2 * pad[0], h = in.d[1] + 2 * pad[1];
    const double identity = erode ? kMorphInf : -kMorphInf;
    MorphGrid out = in;
    std::vector<double> g(static_cast<size_t>(w) * h), next(g.size());
    for (int z = 0; z < in.d[2]; ++z) {
        std::fill(g.begin(), g.end(), identity);
        for (int y = 0; y < in.d[1]; ++y)
            for (int x = 0; x < in.d[0]; ++x)
                g[static_cast<size_t>(x + pad[0] + w * (y + pad[1]))] =
                    in.v[static_cast<size_t>(x + in.d[0] * (y + in.d[1] * z))];
        for (const MorphMask& m : masks) {
            std::fill(next.begin(), next.end(), identity);
            const int s0 = MorphDim(m.dims, 0), s1 = MorphDim(m.dims, 1);
            for (int j = 0; j < s1; ++j)
                for (int i = 0; i < s0; ++i) {
                    if (!m.cells[static_cast<size_t>(i + s0 * j)]) continue;
                    const int bx = erode ? i - (s0 - 1) / 2 : (s0 - 1) / 2 - i;
                    const int by = erode ? j - (s1 - 1) / 2 : (s1 - 1) / 2 - j;
                    const int x0 = std::max(0, -bx), x1 = std::min(w, w - bx);
                    for (int y = std::max(0, -by); y < std::min(h, h - by); ++y) {
                        const double* src = g.data() + static_cast<size_t>(w) * (y + by) + bx;
                        double* dst = next.data() + static_cast<size_t>(w) * y;
                        for (int x = x0; x < x1; ++x)
                            if (erode ? src[x] < dst[x] : src[x] > dst[x]) dst[x] = src[x];
                    }
                }
            g.swap(next);
        }
        for (int y = 0; y < in.d[1]; ++y)
            for (int x = 0; x < in.d[0]; ++x)
                out.v[static_cast<size_t>(x + in.d[0] * (y + in.d[1] * z))] =
                    g[static_cast<size_t>(x + pad[0] + w * (y + pad[1]))];
    }
    return out;
}

// Erosion, dilation, opening and closing (ops 1 to 4) of the flat sequence.
std::vector<MorphGrid> MorphFlatReferences(const MorphGrid& img, const std::vector<MorphMask>& masks) {
    const MorphGrid e = MorphFlatSequence(img, masks, true), d = MorphFlatSequence(img, masks, false);
    return {e, d, MorphFlatSequence(e, masks, false), MorphFlatSequence(d, masks, true)};
}

const MorphClass* const kMorphByteClasses[] = {&kMorphClasses[1], &kMorphClasses[3], &kMorphClasses[5],
                                               &kMorphClasses[6]};

}  // namespace

// A disk of radius 7 as its six lines and as its 15 x 15 mask (N = 0), a square of 15
// as its two lines, and a sequence of elements of even and odd sizes, against the
// sequence by its definition, for uint8 and uint16 (whose flat sequences run band by
// band, 64 rows of the second dimension a band) and for single and double: sizes of the
// second dimension just below, at and above one and two bands, images narrower than the
// elements, one-row and one-column images, three dimensions, "Full", and the openings
// and closings whose second step runs in place.
TEST_F(ElementaryMorphMexTest, SequencesAgainstDefinitionAtBandEdges) {
    const MorphShape disk = MorphConstruct("Disk", 7), exact = MorphConstruct("Disk", 7, 0);
    const MorphShape square = MorphConstruct("Square", 15);
    ASSERT_EQ(disk.lineMasks.size(), 6u);
    ASSERT_EQ(exact.wholeMask[0].dims, (std::vector<unsigned>{15, 15}));
    ASSERT_EQ(square.lineMasks.size(), 2u);
    const std::vector<std::vector<MorphMask>> strels = {
        disk.lineMasks, exact.wholeMask, square.lineMasks, {kMorphHoled, kMorphCross, MorphOnes(1, 4)}};
    const std::vector<std::vector<unsigned>> sizes = {{1, 1},   {1, 70},  {70, 1},  {5, 9},   {14, 63},
                                                      {15, 64}, {16, 65}, {9, 128}, {8, 129}, {12, 70, 2}};
    std::uint32_t seed = 3000;
    for (const auto& masks : strels)
        for (const auto& dims : sizes) {
            MorphGrid img;
            for (int i = 0; i < 3; ++i) img.d[i] = MorphDim(dims, i);
            img.v = MorphBytes(img.Count(), seed++);
            const std::vector<MorphGrid> expect = MorphFlatReferences(img, masks);
            for (const MorphClass* c : kMorphByteClasses) {
                zoraru::Array image = MorphMake(c->id, img.v, dims), se = MorphStrelArg(masks, false);
                for (int op = 1; op <= 4; ++op) {
                    zoraru::Array word = Text(kMorphOps[op]);
                    zoraru::Result r = Call("ElementaryMorphMex", 1, {word.get(), image.get(), se.get()});
                    ASSERT_TRUE(r.ok()) << r.error;
                    EXPECT_TRUE(MorphRead(r.outputs[0].get()) == expect[static_cast<size_t>(op - 1)].v)
                        << c->name << " " << kMorphOps[op] << ", " << masks.size() << " masks, " << dims[0] << " x "
                        << dims[1];
                }
            }
        }
    // "Full": the enlarged source through the same road.
    for (const MorphClass* c : kMorphByteClasses)
        for (const auto& masks : strels)
            for (int op = 1; op <= 2; ++op) Check(*c, {16, 65}, masks, op, true, seed++);
}

// The same bits on 1, 4 and 15 threads for an image large enough to be shared out, and
// those bits the sequence's by its definition: a disk of radius 7 as lines and as its
// mask, and the square of 15, on uint8, uint16 and single (the same samples in each).
TEST_F(ElementaryMorphMexTest, SequencesSameBitsOnEveryPoolSize) {
    const int pool = PoolSize();
    const MorphShape disk = MorphConstruct("Disk", 7), exact = MorphConstruct("Disk", 7, 0);
    const MorphShape square = MorphConstruct("Square", 15);
    const std::vector<unsigned> dims = {400, 400};
    MorphGrid img;
    img.d[0] = 400;
    img.d[1] = 400;
    img.d[2] = 1;
    img.v = MorphBytes(img.Count(), 4000);
    struct Element {
        const zoraru::Array* arg;
        const std::vector<MorphMask>* masks;
    } elements[] = {{&disk.lines, &disk.lineMasks}, {&exact.whole, &exact.wholeMask}, {&square.lines, &square.lineMasks}};
    for (const Element& e : elements) {
        const std::vector<MorphGrid> expect = MorphFlatReferences(img, *e.masks);
        for (const MorphClass* c : kMorphByteClasses) {
            if (c->id == zoraru::kDoubleClass) continue;
            zoraru::Array image = MorphMake(c->id, img.v, dims);
            for (int op = 1; op <= 3; ++op) {
                zoraru::Array word = Text(kMorphOps[op]);
                std::vector<std::vector<double>> runs;
                for (int threads : {1, 4, 15}) {
                    SetThreads(threads);
                    zoraru::Result r = Call("ElementaryMorphMex", 1, {word.get(), image.get(), e.arg->get()});
                    ASSERT_TRUE(r.ok()) << r.error;
                    runs.push_back(MorphRead(r.outputs[0].get()));
                }
                const std::string where =
                    std::string(c->name) + " " + kMorphOps[op] + ", " + std::to_string(e.masks->size()) + " masks";
                EXPECT_TRUE(runs[0] == runs[1] && runs[0] == runs[2]) << where;
                EXPECT_TRUE(runs[0] == expect[static_cast<size_t>(op - 1)].v) << where;
            }
        }
    }
    SetThreads(pool);
}

// Images of 2^15 and 2^16 rows of the second dimension (and one more, whose last band is
// one row), shared out in bands: the same bits on 1, 4 and 15 threads, and those bits the
// disk's lines' by their definition.
TEST_F(ElementaryMorphMexTest, SequencesOnTallImagesAtTheSizeEdges) {
    const int pool = PoolSize();
    const MorphShape disk = MorphConstruct("Disk", 7);
    for (const unsigned rows : {32768u, 32769u, 65536u, 65537u}) {
        const std::vector<unsigned> dims = {8, rows};
        MorphGrid img;
        img.d[0] = 8;
        img.d[1] = int(rows);
        img.d[2] = 1;
        img.v = MorphBytes(img.Count(), rows);
        const std::vector<MorphGrid> expect = MorphFlatReferences(img, disk.lineMasks);
        zoraru::Array image = MorphMake(zoraru::kUint8Class, img.v, dims);
        for (int op = 1; op <= 2; ++op) {
            zoraru::Array word = Text(kMorphOps[op]);
            std::vector<std::vector<double>> runs;
            for (int threads : {1, 4, 15}) {
                SetThreads(threads);
                zoraru::Result r = Call("ElementaryMorphMex", 1, {word.get(), image.get(), disk.lines.get()});
                ASSERT_TRUE(r.ok()) << r.error;
                runs.push_back(MorphRead(r.outputs[0].get()));
            }
            const std::string where = std::to_string(rows) + " rows, " + kMorphOps[op];
            EXPECT_TRUE(runs[0] == runs[1] && runs[0] == runs[2]) << where;
            EXPECT_TRUE(runs[0] == expect[static_cast<size_t>(op - 1)].v) << where;
        }
    }
    SetThreads(pool);
}
