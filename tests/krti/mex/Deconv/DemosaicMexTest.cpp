// DemosaicMex: each grid name read in the host's row/column sense, both classes, the
// empty image and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MexTestSupport.h"

namespace {

// Feeds DemosaicMex synthetic mosaics in which each colour has one constant value, so that
// interpolation must give three constant planes. Mosaic builds the input from the grid's letters
// and ExpectConstantPlanes checks the output's size and values. A misread grid, such as one with
// rows and columns swapped, puts a value in the wrong plane or mixes two.
class DemosaicMexTest : public EntryPointTest {};

// An M x N mosaic whose 2 x 2 cells read, row by row, the grid's letters.
template <class T>
zoraru::Array Mosaic(const std::string& grid, unsigned m, unsigned n, T r, T g, T b) {
    std::vector<T> v(static_cast<std::size_t>(m) * n);
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < m; ++i) {
            // The letter index is row parity times 2 plus column parity: in "GBRG" the pixel at
            // row 1, column 0 takes letter 2, an R. The store below runs down the columns, so i
            // must stay the row.
            const char c = grid[(i % 2) * 2 + (j % 2)];
            v[i + static_cast<std::size_t>(m) * j] = c == 'R' ? r : c == 'G' ? g : b;
        }
    return zoraru::MakeNumeric<T>(v, {m, n});
}

// Expects planes in the order R, G, B, each m * n elements long. The size is asserted first
// because the loop indexes by it. A failed ASSERT leaves only this helper, and the calling test
// goes on.
template <class T>
void ExpectConstantPlanes(const zoraru::Array& out, unsigned m, unsigned n, T r, T g, T b, const std::string& grid) {
    ASSERT_EQ(zoraru::Dims(out.get()), (std::vector<unsigned>{m, n, 3}));
    const std::vector<T> v = zoraru::Real<T>(out.get());
    const T expected[3] = {r, g, b};
    for (int p = 0; p < 3; ++p)
        for (unsigned k = 0; k < m * n; ++k)
            ASSERT_EQ(v[p * m * n + k], expected[p]) << grid << " plane " << p << " at " << k;
}

}  // namespace

TEST_F(DemosaicMexTest, EveryGridGivesConstantPlanes) {
    for (const std::string grid : {"BGGR", "RGGB", "GBRG", "GRBG"}) {
        zoraru::Array image = Mosaic<std::uint8_t>(grid, 6, 8, 10, 20, 30);
        std::string lower = grid;
        for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
        // Three names are passed in lower case and GBRG in mixed case, so matching must ignore
        // case.
        zoraru::Array name = Text(grid == "GBRG" ? "gBrG" : lower);
        zoraru::Result r = Call("DemosaicMex", 1, {image.get(), name.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        ExpectConstantPlanes<std::uint8_t>(r.outputs[0], 6, 8, 10, 20, 30, grid);

        // Odd sizes leave cut cells at the last row and column, and 40000 and 65535 would go wrong
        // if treated as signed 16-bit values.
        zoraru::Array wide = Mosaic<std::uint16_t>(grid, 5, 7, 1000, 40000, 65535);
        zoraru::Result r16 = Call("DemosaicMex", 1, {wide.get(), name.get()});
        ASSERT_TRUE(r16.ok()) << r16.error;
        ExpectConstantPlanes<std::uint16_t>(r16.outputs[0], 5, 7, 1000, 40000, 65535, grid);
    }
}

TEST_F(DemosaicMexTest, EmptyImageAndRefusals) {
    // An image without rows is accepted, and its result keeps the 0 x 4 size, gains three planes
    // and stays uint16.
    zoraru::Array empty = zoraru::MakeNumeric<std::uint16_t>({}, {0, 4});
    zoraru::Array grid = Text("RGGB");
    zoraru::Result r = Call("DemosaicMex", 1, {empty.get(), grid.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{0, 4, 3}));
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kUint16Class);

    zoraru::Array image = Mosaic<std::uint8_t>("RGGB", 4, 4, 1, 2, 3);
    zoraru::Array logical = zoraru::MakeLogical(std::vector<bool>(16, true), {4, 4});
    zoraru::Array dbl = zoraru::MakeNumeric<double>(std::vector<double>(16, 1), {4, 4});
    const std::string typeList = Msg("Error while checking input argument #1, \"Image\"\nExpecting one of the types:");
    EXPECT_EQ(ErrorOf("DemosaicMex", 1, {logical.get(), grid.get()}).rfind(typeList, 0), 0u);
    // Double is refused as logical is, unlike in the deconvolution entry points.
    EXPECT_EQ(ErrorOf("DemosaicMex", 1, {dbl.get(), grid.get()}).rfind(typeList, 0), 0u);
    zoraru::Array shortName = Text("RG");
    // Only the quoted name is looked for, wherever it stands in the message.
    EXPECT_NE(ErrorOf("DemosaicMex", 1, {image.get(), shortName.get()}).find("'RG'"), std::string::npos);
    zoraru::Array emptyName = zoraru::MakeChar("", {0, 0});
    EXPECT_EQ(ErrorOf("DemosaicMex", 1, {image.get(), emptyName.get()}),
              Msg("Error while checking input argument #2, \"BayerGrid\"\nExpecting non-empty."));
    EXPECT_EQ(ErrorOf("DemosaicMex", 1, {image.get()}), Msg("Demosaic: number of input arguments must be at least 2."));
    // Both inputs are valid here, so the count of outputs is the sole cause of the refusal.
    EXPECT_EQ(ErrorOf("DemosaicMex", 2, {image.get(), grid.get()}),
              Msg("Demosaic: number of output arguments must be at most 1."));
}
