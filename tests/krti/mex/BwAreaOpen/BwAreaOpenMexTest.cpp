// BwAreaOpenMex end to end against components counted in the test by a breadth-first
// walk: matrices with 4, 8 and default connectivity, volumes with 6 and 26, the area
// limits (exactly the area stays, 0 and negative keep all, Inf clears all), image
// classes, 1 and 4 threads, and refused arguments.
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <string>
#include <vector>

#include "MexTestSupport.h"
#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

// Area opening by its definition; dims of up to three extents, cells from MaskCells.
std::vector<bool> ReferenceAreaOpen(const std::vector<bool>& bw, std::vector<unsigned> dims, double area,
                                    const std::vector<std::array<int, 3>>& cells) {
    while (dims.size() < 3) dims.push_back(1);
    const int d0 = dims[0], d1 = dims[1], d2 = dims[2];
    std::vector<int> label(bw.size(), 0);
    std::vector<bool> out = bw;
    int next = 0;
    for (size_t start = 0; start < bw.size(); ++start) {
        if (!bw[start] || label[start] != 0) continue;
        std::vector<size_t> members = {start};
        label[start] = ++next;
        for (size_t k = 0; k < members.size(); ++k) {
            const int p = static_cast<int>(members[k]);
            const int x = p % d0, y = (p / d0) % d1, z = p / (d0 * d1);
            for (const auto& c : cells) {
                const int a = x + c[0], b = y + c[1], e = z + c[2];
                if (a < 0 || b < 0 || e < 0 || a >= d0 || b >= d1 || e >= d2) continue;
                const size_t q = a + d0 * (b + static_cast<size_t>(d1) * e);
                if (bw[q] && label[q] == 0) {
                    label[q] = next;
                    members.push_back(q);
                }
            }
        }
        if (static_cast<double>(members.size()) < area)
            for (size_t q : members) out[q] = false;
    }
    return out;
}

class BwAreaOpenMexTest : public EntryPointTest {
protected:
    std::vector<bool> Open(const Array& image, const Array& area, const Array* conn = nullptr) {
        std::vector<const mxArray*> in = {image.get(), area.get()};
        if (conn != nullptr) in.push_back(conn->get());
        zoraru::Result r = Call("BwAreaOpenMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
        EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), zoraru::Dims(image.get()));
        return zoraru::Logical(r.outputs[0].get());
    }
};

std::vector<bool> RandomAreaImage(size_t n, std::uint32_t seed) {
    std::vector<bool> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = NextRandom(seed) % 5 < 2;
    return v;
}

}  // namespace

TEST_F(BwAreaOpenMexTest, MatricesAgainstTheDefinition) {
    const std::vector<unsigned> dims = {13, 11};
    const std::vector<bool> bw = RandomAreaImage(13 * 11, 7);
    Array image = zoraru::MakeLogical(bw, dims);
    Array four = zoraru::MakeScalar(4), eight = zoraru::MakeScalar(8);
    Array full = zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3});
    for (int threads : {1, 4}) {
        SetThreads(threads);
        for (double area : {-3.0, 0.0, 1.0, 2.0, 3.0, 5.0, 9.0, 40.0}) {
            Array a = zoraru::MakeScalar(area);
            EXPECT_EQ(Open(image, a, &four), ReferenceAreaOpen(bw, dims, area, MaskCells(Conn4()))) << area;
            EXPECT_EQ(Open(image, a, &eight), ReferenceAreaOpen(bw, dims, area, MaskCells(Conn8()))) << area;
            EXPECT_EQ(Open(image, a), ReferenceAreaOpen(bw, dims, area, MaskCells(Conn8()))) << area;
            EXPECT_EQ(Open(image, a, &full), ReferenceAreaOpen(bw, dims, area, MaskCells(Conn8()))) << area;
        }
    }
    SetThreads(4);
    // Corner neighbours: two objects under 4, one of area 2 under 8.
    Array corner = zoraru::MakeLogical({1, 0, 0, 1}, {2, 2}), two = zoraru::MakeScalar(2);
    EXPECT_EQ(Open(corner, two, &four), (std::vector<bool>{0, 0, 0, 0}));
    EXPECT_EQ(Open(corner, two, &eight), (std::vector<bool>{1, 0, 0, 1}));
    // Nothing wraps from the end of one column to the start of the next.
    Array wrap = zoraru::MakeLogical({0, 0, 1, 1, 0, 0}, {3, 2});
    EXPECT_EQ(Open(wrap, two, &four), (std::vector<bool>{0, 0, 0, 0, 0, 0}));
    // Integer areas beyond the int range saturate (a double beyond it, or an infinite
    // one, is not an integer value to the check); an int8, single or logical area is
    // read alike.
    Array huge = zoraru::MakeNumeric<std::uint32_t>({4294967295u}, {1, 1});
    Array nhuge = zoraru::MakeNumeric<std::int64_t>({-10000000000LL}, {1, 1});
    EXPECT_EQ(Open(image, huge), std::vector<bool>(bw.size(), false));
    EXPECT_EQ(Open(image, nhuge), bw);
    Array inf = zoraru::MakeScalar(std::numeric_limits<double>::infinity());
    EXPECT_EQ(ErrorOf("BwAreaOpenMex", 1, {image.get(), inf.get()}),
              Msg("Error while checking input argument #2, \"Area\"\nExpecting integer values."));
    Array i8 = zoraru::MakeNumeric<std::int8_t>({3}, {1, 1}), f = zoraru::MakeNumeric<float>({3}, {1, 1});
    Array yes = zoraru::MakeLogical({true}, {1, 1});
    EXPECT_EQ(Open(image, i8), ReferenceAreaOpen(bw, dims, 3, MaskCells(Conn8())));
    EXPECT_EQ(Open(image, f), ReferenceAreaOpen(bw, dims, 3, MaskCells(Conn8())));
    EXPECT_EQ(Open(image, yes), bw);
    // A uint8 image of 0 and 200 as the logical one.
    std::vector<std::uint8_t> grey(bw.size());
    for (size_t i = 0; i < bw.size(); ++i) grey[i] = bw[i] ? 200 : 0;
    Array u8 = zoraru::MakeNumeric<std::uint8_t>(grey, dims), three = zoraru::MakeScalar(3);
    EXPECT_EQ(Open(u8, three), Open(image, three));
}

TEST_F(BwAreaOpenMexTest, Volumes) {
    const std::vector<unsigned> dims = {6, 5, 4};
    const std::vector<bool> bw = RandomAreaImage(6 * 5 * 4, 21);
    Array image = zoraru::MakeLogical(bw, dims);
    Array six = zoraru::MakeScalar(6), all = zoraru::MakeScalar(26);
    std::vector<int> m6(27, 0), m26(27, 1);
    m6[4] = m6[10] = m6[12] = m6[14] = m6[16] = m6[22] = 1;
    for (double area : {2.0, 4.0, 8.0}) {
        Array a = zoraru::MakeScalar(area);
        EXPECT_EQ(Open(image, a, &six), ReferenceAreaOpen(bw, dims, area, MaskCells(m6))) << area;
        EXPECT_EQ(Open(image, a, &all), ReferenceAreaOpen(bw, dims, area, MaskCells(m26))) << area;
        EXPECT_EQ(Open(image, a), ReferenceAreaOpen(bw, dims, area, MaskCells(m26))) << area;
    }
    // A diagonal chain of three voxels: one object under 26, single voxels under 6.
    std::vector<bool> chain(27, false);
    chain[0] = chain[13] = chain[26] = true;
    Array c = zoraru::MakeLogical(chain, {3, 3, 3}), three = zoraru::MakeScalar(3);
    EXPECT_EQ(Open(c, three, &all), chain);
    EXPECT_EQ(Open(c, three, &six), std::vector<bool>(27, false));
    // A mask of more dimensions than the image keeps its central plane: the cube of
    // ones on a matrix is the 8-neighbourhood.
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(27, 1), {3, 3, 3});
    Array corner = zoraru::MakeLogical({1, 0, 0, 1}, {2, 2}), two = zoraru::MakeScalar(2);
    EXPECT_EQ(Open(corner, two, &cube), (std::vector<bool>{1, 0, 0, 1}));
    // Empty images give an empty logical array of their size.
    Array empty = zoraru::MakeNumeric<double>({}, {0, 3});
    EXPECT_TRUE(Open(empty, three).empty());
}

TEST_F(BwAreaOpenMexTest, RefusedArguments) {
    Array image = zoraru::MakeLogical({1, 0, 1, 1}, {2, 2}), two = zoraru::MakeScalar(2);
    Array half = zoraru::MakeScalar(2.5), pair = Row<double>({1, 2});
    EXPECT_NE(ErrorOf("BwAreaOpenMex", 1, {image.get(), half.get()}), "");
    EXPECT_NE(ErrorOf("BwAreaOpenMex", 1, {image.get(), pair.get()}).find("Expecting scalar."), std::string::npos);
    Array plus = zoraru::MakeNumeric<double>({0, 1, 0, 1, 1, 1, 0, 1, 0}, {3, 3});
    EXPECT_NE(ErrorOf("BwAreaOpenMex", 1, {image.get(), two.get(), plus.get()}), "");
    // A mask is an integer array: a logical one is refused.
    Array logicalMask = zoraru::MakeLogical(std::vector<bool>(9, true), {3, 3});
    EXPECT_NE(ErrorOf("BwAreaOpenMex", 1, {image.get(), two.get(), logicalMask.get()}).find("while input is logical."),
              std::string::npos);
    Array five = zoraru::MakeScalar(5);
    EXPECT_NE(ErrorOf("BwAreaOpenMex", 1, {image.get(), two.get(), five.get()}), "");
    EXPECT_EQ(ErrorOf("BwAreaOpenMex", 1, {image.get()}),
              Msg("BwAreaOpen: number of input arguments must be at least 2."));
    EXPECT_EQ(ErrorOf("BwAreaOpenMex", 0, {image.get(), two.get()}),
              Msg("BwAreaOpen: number of output arguments must be at least 1."));
    Array complex = zoraru::MakeComplex<double>({1, 0}, {1, 1}, {2, 1});
    EXPECT_NE(ErrorOf("BwAreaOpenMex", 1, {complex.get(), two.get()}).find("Expecting a real valued array."),
              std::string::npos);
}
