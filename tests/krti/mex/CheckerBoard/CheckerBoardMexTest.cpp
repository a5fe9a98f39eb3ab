// CheckerBoardMex end to end: the default board and the 2 x 2 board by hand, other
// sizes against the field rule written here, argument classes, and the refusals
// (values, shapes without elements, counts, boards too large for the host).
#include <cstdint>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

// The 2*R*S x 2*C*S board, column-major: field (row r / S, column c / S) is dark when
// their sum is even; light fields are 1 in field columns below C and 0.7 beyond.
std::vector<double> ExpectedBoard(int s, int rows, int columns) {
    // Both sides count samples, so the board has 2 * rows by 2 * columns fields of s x s samples.
    // With s = 8, rows = 5 and columns = 5 it is 80 x 80.
    const int m = 2 * rows * s, n = 2 * columns * s;
    std::vector<double> v(static_cast<std::size_t>(m) * n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < m; ++r) {
            // Integer division turns a sample position into its field. With s = 8, rows 0 to 7
            // give field row 0 and row 8 starts field row 1.
            const int fr = r / s, fc = c / s;
            // Widening c before the multiplication keeps the index out of int arithmetic. Parity
            // is tested first, so a dark field stays 0 in the right half too.
            v[r + static_cast<std::size_t>(c) * m] = (fr + fc) % 2 == 0 ? 0.0 : (fc < columns ? 1.0 : 0.7);
        }
    return v;
}

class CheckerBoardMexTest : public EntryPointTest {
protected:
    // A failed call is reported and gives an empty vector, so the caller's comparison fails as
    // well and r.outputs[0] is not read. The checks are EXPECT because an ASSERT can't return from
    // a function with a result.
    std::vector<double> Board(const std::vector<const mxArray*>& in, std::vector<unsigned> dims) {
        zoraru::Result r = Call("CheckerBoardMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        return zoraru::Real<double>(r.outputs[0].get());
    }
};

}  // namespace

TEST_F(CheckerBoardMexTest, DefaultBoard) {
    const std::vector<double> board = Board({}, {80, 80});
    // The lambda below indexes without a bounds check, so a board of another size has to end the
    // test here.
    ASSERT_EQ(board.size(), 6400u);
    auto at = [&](int r, int c) { return board[r + 80 * c]; };
    // Fields by hand (0-based row, column): dark corner, white below and beside it,
    // grey in the right half.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // r and c run over one 8 x 8 field and the added offsets pick the field. For example
            // (r, c + 40) lies in field (0, 5), whose odd sum makes it light and whose column is
            // past the first five, hence 0.7; (r + 72, c + 72) is field (9, 9) with the even sum
            // 18.
            EXPECT_EQ(at(r, c), 0.0);
            EXPECT_EQ(at(r + 8, c), 1.0);
            EXPECT_EQ(at(r, c + 8), 1.0);
            EXPECT_EQ(at(r, c + 40), 0.7);
            EXPECT_EQ(at(r + 8, c + 40), 0.0);
            EXPECT_EQ(at(r + 72, c + 72), 0.0);
        }
    EXPECT_EQ(board, ExpectedBoard(8, 5, 5));
}

TEST_F(CheckerBoardMexTest, SizesAndClasses) {
    Array one = zoraru::MakeScalar(1);
    // Column-major: the first column is 0, 1 and the second is 0.7, 0. With one field column per
    // half, field column 1 already belongs to the grey side.
    EXPECT_EQ(Board({one.get(), one.get(), one.get()}, {2, 2}), (std::vector<double>{0, 1, 0.7, 0}));
    const struct {
        const char* what;
        // An empty Array stands for an argument left out. The ints in the next line are the sizes
        // expected after defaults, so an omitted count appears there as 5.
        Array s, r, c;
        int square, rows, columns;
    } cases[] = {
        {"3", zoraru::MakeScalar(3), Array(), Array(), 3, 5, 5},
        {"3 2", zoraru::MakeScalar(3), zoraru::MakeScalar(2), Array(), 3, 2, 5},
        {"2 1 3", zoraru::MakeScalar(2), zoraru::MakeScalar(1), zoraru::MakeScalar(3), 2, 1, 3},
        {"columns 1", zoraru::MakeScalar(2), zoraru::MakeScalar(3), zoraru::MakeScalar(1), 2, 3, 1},
        {"uint8 3, int16 3", Row<std::uint8_t>({3}), Row<std::int16_t>({3}), Row<std::uint64_t>({2}), 3, 3, 2},
        {"single, int32, 1 x 1 x 1", Row<float>({1}), Row<std::int32_t>({4}),
         zoraru::MakeNumeric<double>({3}, {1, 1, 1}), 1, 4, 3},
    };
    for (const auto& c : cases) {
        std::vector<const mxArray*> in = {c.s.get()};
        // Arguments are positional, so only trailing ones may be left out in the table. A case
        // with empty r but a set c would pass c as the row count.
        if (c.r) in.push_back(c.r.get());
        if (c.c) in.push_back(c.c.get());
        // The case "2 1 3" gives m = 2 * 1 * 2 = 4 and n = 2 * 3 * 2 = 12.
        const unsigned m = 2 * c.rows * c.square, n = 2 * c.columns * c.square;
        EXPECT_EQ(Board(in, {m, n}), ExpectedBoard(c.square, c.rows, c.columns)) << c.what;
    }
}

TEST_F(CheckerBoardMexTest, Refusals) {
    Array one = zoraru::MakeScalar(1), t = zoraru::MakeLogical({true}, {1, 1}), half = zoraru::MakeScalar(2.5),
          zero = zoraru::MakeScalar(0), minus = zoraru::MakeScalar(-4), pair = Row<double>({2, 3}),
          complexValue = zoraru::MakeComplex<double>({2}, {1}, {1, 1}), text = Text("8"),
          e00 = zoraru::MakeNumeric<double>({}, {0, 0}), e10 = zoraru::MakeNumeric<double>({}, {1, 0}),
          e01 = zoraru::MakeNumeric<std::uint8_t>({}, {0, 1}), huge = zoraru::MakeScalar(1e5),
          side = zoraru::MakeScalar(40000), beyondInt = Row<std::uint32_t>({4000000000u}), twoTo30 = zoraru::MakeScalar(1 << 30),
          twoTo29 = zoraru::MakeScalar(1 << 29);
    // n is the argument's position counted from 1, and the name is the one the message quotes for
    // that position.
    auto arg = [](int n, const char* name, const std::string& reason) {
        return Msg("Error while checking input argument #" + std::to_string(n) + ", \"" + name + "\"\n" + reason);
    };
    // The large cases cross different limits: a square size of 4e9 exceeds int by itself, 2^30
    // rows double to 2^31, and 2^29 columns give 2 x 2^30, where each side fits an int but the
    // element count of 2^31 does not.
    const std::string tooLarge = Msg("Requested size is too large");
    const struct {
        const char* what;
        int nlhs;
        std::vector<const mxArray*> in;
        std::string error;
    } cases[] = {
        {"2.5", 1, {half.get()}, arg(1, "SquareSize", "Expecting integer values.")},
        {"0", 1, {one.get(), zero.get()}, arg(2, "Rows", "Expecting positive values.")},
        {"-4", 1, {one.get(), one.get(), minus.get()}, arg(3, "Columns", "Expecting positive values.")},
        {"1 x 2", 1, {pair.get()}, arg(1, "SquareSize", "Expecting scalar.")},
        {"complex", 1, {complexValue.get()}, arg(1, "SquareSize", "Expecting a real valued array.")},
        {"0 x 0", 1, {e00.get()}, arg(1, "SquareSize", "Expecting non-empty.")},
        {"1 x 0", 1, {one.get(), e10.get()}, arg(2, "Rows", "Expecting non-empty.")},
        {"0 x 1", 1, {one.get(), one.get(), e01.get()}, arg(3, "Columns", "Expecting non-empty.")},
        {"2e10 rows", 1, {huge.get(), huge.get()}, tooLarge},
        {"80000 x 80000", 1, {side.get(), one.get(), one.get()}, tooLarge},
        {"uint32 4e9 (beyond int)", 1, {beyondInt.get()}, tooLarge},
        {"2^31 rows", 1, {one.get(), twoTo30.get(), one.get()}, tooLarge},
        {"2 x 2^30 elements", 1, {one.get(), one.get(), twoTo29.get()}, tooLarge},
        {"no output", 0, {}, Msg("CheckerBoard: number of output arguments must be at least 1.")},
        {"two outputs", 2, {}, Msg("CheckerBoard: number of output arguments must be at most 1.")},
        {"four inputs", 1, {one.get(), one.get(), one.get(), one.get()},
         Msg("CheckerBoard: number of input arguments must be at most 3.")},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("CheckerBoardMex", c.nlhs, c.in), c.error) << c.what;
    for (const Array* bad : {&t, &text}) {
        // The message continues with a list of types that is not spelled out here, so only its
        // start is compared: rfind with position 0 returns 0 exactly when the text begins with the
        // prefix.
        const std::string e = ErrorOf("CheckerBoardMex", 1, {bad->get()});
        EXPECT_EQ(e.rfind(arg(1, "SquareSize", "Expecting one of the types:"), 0), 0u) << e;
    }
}
