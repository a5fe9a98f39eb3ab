// BwSelectMex end to end against components labelled here: seeds inside objects, on
// background, beyond the image and rounding to 0; objects touching at a corner under 4
// and 8; the index output; seed and connectivity classes and shapes; image classes;
// empty images; refused arguments.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "BwFrontTestSupport.h"

using zoraru::Array;

namespace {

// 6 x 7: A (rows 1-2, columns 1-3), B touching A only at the corner (3, 4), C apart.
std::vector<bool> SelectFixture() {
    std::vector<bool> bw(42, false);
    BwFillBlock(bw, 6, 1, 2, 1, 3);       // A
    BwFillBlock(bw, 6, 3, 4, 4, 5);       // B: its pixel (3, 4) meets A's (2, 3) diagonally
    BwFillBlock(bw, 6, 6, 6, 1, 7);       // C: the bottom row
    return bw;
}

// The components (under the cells) holding at least one in-image seed (1-based).
std::vector<bool> ReferenceSelect(const std::vector<bool>& bw, unsigned m, unsigned n,
                                  const std::vector<std::pair<int, int>>& seeds,
                                  const std::vector<std::array<int, 3>>& cells) {
    int count = 0;
    const std::vector<int> label = BwComponents(bw, {m, n}, cells, count);
    std::vector<bool> chosen(static_cast<size_t>(count) + 1, false), out(bw.size(), false);
    for (const auto& s : seeds)
        if (s.first >= 1 && s.second >= 1 && s.first <= static_cast<int>(m) && s.second <= static_cast<int>(n))
            chosen[label[(s.first - 1) + m * (s.second - 1)]] = true;
    for (size_t i = 0; i < bw.size(); ++i) out[i] = label[i] != 0 && chosen[label[i]];
    return out;
}

class BwSelectMexTest : public EntryPointTest {
protected:
    // Output 1, and with two outputs also the indices in `indices`.
    std::vector<bool> Select(const Array& image, const Array& columns, const Array& rows, const Array* conn = nullptr,
                             std::vector<double>* indices = nullptr) {
        std::vector<const mxArray*> in = {image.get(), columns.get(), rows.get()};
        if (conn != nullptr) in.push_back(conn->get());
        zoraru::Result r = Call("BwSelectMex", indices != nullptr ? 2 : 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
        EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), zoraru::Dims(image.get()));
        if (indices != nullptr) {
            EXPECT_EQ(_mx2qv_GetClassID(r.outputs[1].get()), zoraru::kDoubleClass);
            *indices = zoraru::Real<double>(r.outputs[1].get());
        }
        return zoraru::Logical(r.outputs[0].get());
    }
};

}  // namespace

TEST_F(BwSelectMexTest, SeedsAndConnectivity) {
    const std::vector<bool> bw = SelectFixture();
    Array image = zoraru::MakeLogical(bw, {6, 7});
    Array c4 = zoraru::MakeScalar(4), c8 = zoraru::MakeScalar(8);
    const std::vector<std::array<int, 3>> cells4 = MaskCells(Conn4()), cells8 = MaskCells(Conn8());
    // Seeds as (row, column); 0.3 rounds to 0 and 7.4 to 7 (beyond the 6 rows).
    const struct {
        const char* name;
        std::vector<double> rows, columns;
    } cases[] = {
        {"inside A", {2}, {2}},
        {"inside B", {4}, {5}},
        {"background", {1}, {5}},
        {"beyond the rows", {7}, {2}},
        {"beyond the columns", {6}, {8}},
        {"far away", {1e6}, {1e9}},
        {"rounds to 0", {0.3}, {2}},
        {"rounds into C", {5.6}, {3.2}},
        {"two in A, one in C", {1, 2, 6}, {1, 3, 7}},
        {"background and B", {1, 3}, {7, 4}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> seeds;
        for (size_t i = 0; i < c.rows.size(); ++i)
            seeds.push_back({static_cast<int>(std::lround(c.rows[i])), static_cast<int>(std::lround(c.columns[i]))});
        Array rows = Row<double>(c.rows), columns = Row<double>(c.columns);
        EXPECT_EQ(Select(image, columns, rows, &c4), ReferenceSelect(bw, 6, 7, seeds, cells4)) << c.name;
        EXPECT_EQ(Select(image, columns, rows, &c8), ReferenceSelect(bw, 6, 7, seeds, cells8)) << c.name;
        EXPECT_EQ(Select(image, columns, rows), ReferenceSelect(bw, 6, 7, seeds, cells8)) << c.name;
    }
    // Worked by hand: one seed in A takes B along under 8 only.
    Array two = Row<double>({2});
    std::vector<bool> a(42, false), ab(42, false);
    BwFillBlock(a, 6, 1, 2, 1, 3);
    ab = a;
    BwFillBlock(ab, 6, 3, 4, 4, 5);
    EXPECT_EQ(Select(image, two, two, &c4), a);
    EXPECT_EQ(Select(image, two, two, &c8), ab);
    // Rows and columns may be one a row and the other a column vector; the
    // connectivity may have any numeric class.
    Array rowsColumn = zoraru::MakeNumeric<double>({2, 6}, {2, 1}), columnsRow = Row<std::uint8_t>({2, 7});
    Array i8 = zoraru::MakeNumeric<std::int8_t>({4}, {1, 1}), u16 = zoraru::MakeNumeric<std::uint16_t>({4}, {1, 1});
    const std::vector<bool> aAndC = ReferenceSelect(bw, 6, 7, {{2, 2}, {6, 7}}, cells4);
    EXPECT_EQ(Select(image, columnsRow, rowsColumn, &i8), aAndC);
    EXPECT_EQ(Select(image, columnsRow, rowsColumn, &u16), aAndC);
}

TEST_F(BwSelectMexTest, IndexOutput) {
    const std::vector<bool> bw = SelectFixture();
    Array image = zoraru::MakeLogical(bw, {6, 7});
    Array c8 = zoraru::MakeScalar(8);
    // A and B under 8, seeded twice: each pixel once, (c - 1) * 6 + r in ascending order.
    Array rows = Row<double>({1, 3}), columns = Row<double>({1, 4});
    std::vector<double> indices;
    const std::vector<bool> got = Select(image, columns, rows, &c8, &indices);
    const std::vector<double> want = {1, 2, 7, 8, 13, 14, 21, 22, 27, 28};
    EXPECT_EQ(indices, want);
    for (double k : want) EXPECT_TRUE(got[static_cast<size_t>(k) - 1]) << k;
    // Nothing selected: an all-false image and no index.
    Array off = Row<double>({5});
    EXPECT_EQ(Select(image, off, off, &c8, &indices), std::vector<bool>(42, false));
    EXPECT_TRUE(indices.empty());
    // Non-logical images: every non-zero element is set (negative values, NaN).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values(42, 0.0);
    std::vector<std::int16_t> shorts(42, 0);
    for (size_t i = 0; i < 42; ++i) {
        values[i] = bw[i] ? (i % 3 == 0 ? nan : -2.5) : 0.0;
        shorts[i] = bw[i] ? -7 : 0;
    }
    std::vector<double> fromDouble, fromShort;
    EXPECT_EQ(Select(zoraru::MakeNumeric<double>(values, {6, 7}), columns, rows, &c8, &fromDouble), got);
    EXPECT_EQ(Select(zoraru::MakeNumeric<std::int16_t>(shorts, {6, 7}), columns, rows, &c8, &fromShort), got);
    EXPECT_EQ(fromDouble, want);
    EXPECT_EQ(fromShort, want);
    // An image without elements: both outputs empty, the connectivity not compared.
    Array c6 = zoraru::MakeScalar(6);
    EXPECT_TRUE(Select(zoraru::MakeLogical({}, {0, 4}), columns, rows, &c6, &indices).empty());
    EXPECT_TRUE(indices.empty());
}

TEST_F(BwSelectMexTest, RefusedArguments) {
    Array image = zoraru::MakeLogical(SelectFixture(), {6, 7}), one = Row<double>({1}), c8 = zoraru::MakeScalar(8);
    EXPECT_EQ(ErrorOf("BwSelectMex", 1, {image.get(), one.get()}),
              Msg("BwSelect: number of input arguments must be at least 3."));
    EXPECT_EQ(ErrorOf("BwSelectMex", 1, {image.get(), one.get(), one.get(), c8.get(), c8.get()}),
              Msg("BwSelect: number of input arguments must be at most 4."));
    EXPECT_EQ(ErrorOf("BwSelectMex", 3, {image.get(), one.get(), one.get()}),
              Msg("BwSelect: number of output arguments must be at most 2."));
    EXPECT_EQ(ErrorOf("BwSelectMex", 0, {image.get(), one.get(), one.get()}),
              Msg("BwSelect: number of output arguments must be at least 1."));
    const std::string column = "Error while checking input argument #2, \"column\"\n";
    const std::string row = "Error while checking input argument #3, \"row\"\n";
    const std::string conn = "Error while checking input argument #4, \"Connectivity\"\n";
    Array c6 = zoraru::MakeScalar(6), half = zoraru::MakeScalar(4.5), pair = Row<double>({4, 8});
    EXPECT_EQ(ErrorOf("BwSelectMex", 1, {image.get(), one.get(), one.get(), c6.get()}),
              Msg("Unsupported connectivity type, \nconnectivity must be 4 or 8"));
    EXPECT_EQ(ErrorOf("BwSelectMex", 1, {image.get(), one.get(), one.get(), half.get()}),
              Msg(conn + "Expecting integer values."));
    EXPECT_EQ(ErrorOf("BwSelectMex", 1, {image.get(), one.get(), one.get(), pair.get()}),
              Msg(conn + "Expecting scalar."));
    Array twoSeeds = Row<double>({1, 2});
    EXPECT_EQ(ErrorOf("BwSelectMex", 1, {image.get(), twoSeeds.get(), one.get()}), Msg("Sizes mismatch"));
    Array zero = Row<double>({1, 0}), matrix = zoraru::MakeNumeric<double>({1, 1, 1, 1}, {2, 2});
    Array none = zoraru::MakeNumeric<double>({}, {0, 0}), yes = zoraru::MakeLogical({true}, {1, 1});
    EXPECT_EQ(ErrorOf("BwSelectMex", 1, {image.get(), zero.get(), twoSeeds.get()}),
              Msg(column + "Expecting positive values."));
    EXPECT_EQ(ErrorOf("BwSelectMex", 1, {image.get(), one.get(), matrix.get()}), Msg(row + "Expecting vector."));
    EXPECT_EQ(ErrorOf("BwSelectMex", 1, {image.get(), none.get(), one.get()}), Msg(column + "Expecting non-empty."));
    EXPECT_EQ(ErrorOf("BwSelectMex", 1, {image.get(), one.get(), yes.get()}).find(Msg(row)), 0u);
    Array volume = zoraru::MakeLogical(std::vector<bool>(8, true), {2, 2, 2});
    EXPECT_EQ(ErrorOf("BwSelectMex", 1, {volume.get(), one.get(), one.get()}),
              Msg("Error while checking input argument #1, \"bwImage\"\nExpecting 2d array."));
}
