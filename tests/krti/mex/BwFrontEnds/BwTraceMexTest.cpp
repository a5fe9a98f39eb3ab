// BwTraceMex end to end: the rectangle traced from its top-left pixel in both senses
// under 4 and 8, the first step chosen by each direction word on a line, maximal
// lengths, isolated, background and outside starts, the travel word at any place,
// image classes, and refused arguments.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "BwFrontTestSupport.h"

using zoraru::Array;

namespace {

typedef std::vector<std::pair<int, int>> TracePoints;  // [row, column], 1-based

// The 5 x 6 image with rows 2-4 and columns 2-5 set.
std::vector<bool> TraceRectangle() {
    std::vector<bool> bw(30, false);
    BwFillBlock(bw, 5, 2, 4, 2, 5);
    return bw;
}

const TracePoints kTraceClockwise = {{2, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 5}, {4, 5},
                                     {4, 4}, {4, 3}, {4, 2}, {3, 2}, {2, 2}};
const TracePoints kTraceCounterclockwise = {{2, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}, {4, 5},
                                            {3, 5}, {2, 5}, {2, 4}, {2, 3}, {2, 2}};

class BwTraceMexTest : public EntryPointTest {
protected:
    TracePoints Trace(const std::vector<const mxArray*>& in) {
        zoraru::Result r = Call("BwTraceMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        const mxArray* b = r.outputs[0].get();
        EXPECT_EQ(_mx2qv_GetClassID(b), zoraru::kDoubleClass);
        const std::vector<double> v = zoraru::Real<double>(b);
        TracePoints points;
        if (v.empty()) return points;
        const std::vector<unsigned> dims = zoraru::Dims(b);
        EXPECT_EQ(dims.size(), 2u);
        EXPECT_EQ(dims[1], 2u);
        for (unsigned i = 0; i < dims[0]; ++i)
            points.push_back({static_cast<int>(v[i]), static_cast<int>(v[i + dims[0]])});
        return points;
    }
};

}  // namespace

TEST_F(BwTraceMexTest, RectangleInBothSenses) {
    Array image = zoraru::MakeLogical(TraceRectangle(), {5, 6}), start = Row<double>({2, 2});
    Array north = Text("N"), cw = Text("clockwise"), ccw = Text("counterclockwise");
    Array c4 = zoraru::MakeScalar(4), c8 = zoraru::MakeScalar(8);
    EXPECT_EQ(Trace({image.get(), start.get(), north.get()}), kTraceClockwise);
    for (const Array* conn : {&c4, &c8}) {
        EXPECT_EQ(Trace({image.get(), start.get(), north.get(), conn->get()}), kTraceClockwise);
        EXPECT_EQ(Trace({image.get(), start.get(), north.get(), cw.get(), conn->get()}), kTraceClockwise);
        EXPECT_EQ(Trace({image.get(), start.get(), north.get(), conn->get(), ccw.get()}), kTraceCounterclockwise);
    }
    // The travel word at any place, in any case; of two only the first is taken out.
    Array upper = Text("COUNTERCLOCKWISE"), mixed = Text("Counterclockwise"), n = Text("n");
    Array none = zoraru::MakeScalar(-1);
    EXPECT_EQ(Trace({upper.get(), image.get(), start.get(), north.get()}), kTraceCounterclockwise);
    EXPECT_EQ(Trace({image.get(), mixed.get(), start.get(), n.get()}), kTraceCounterclockwise);
    EXPECT_EQ(Trace({image.get(), start.get(), north.get(), c8.get(), none.get(), ccw.get()}),
              kTraceCounterclockwise);
    // A start on a row or column of a uint16 / double image with negative and NaN
    // elements: every non-zero element is set.
    std::vector<double> values(30, 0.0);
    std::vector<std::uint16_t> words(30, 0);
    const std::vector<bool> bw = TraceRectangle();
    for (int i = 0; i < 30; ++i) {
        values[i] = bw[i] ? (i % 2 ? -1.0 : std::numeric_limits<double>::quiet_NaN()) : 0.0;
        words[i] = bw[i] ? 9 : 0;
    }
    Array d = zoraru::MakeNumeric<double>(values, {5, 6}), u = zoraru::MakeNumeric<std::uint16_t>(words, {5, 6});
    Array i8start = zoraru::MakeNumeric<std::int8_t>({2, 2}, {2, 1});
    EXPECT_EQ(Trace({d.get(), start.get(), north.get()}), kTraceClockwise);
    EXPECT_EQ(Trace({u.get(), i8start.get(), north.get()}), kTraceClockwise);
}

TEST_F(BwTraceMexTest, DirectionWordsChooseTheFirstStep) {
    // A line (row 3, columns 2-6) of a 5 x 7 image, started in its middle: the first
    // step is the first object neighbour, from the named direction on in the travel
    // rotation, that follows a background one: E or W. Either way the trace runs to
    // one end, back to the other and home.
    const std::vector<bool> bw = BwPixels(5, 7, {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}});
    Array image = zoraru::MakeLogical(bw, {5, 7}), start = Row<double>({3, 4});
    const TracePoints east = {{3, 4}, {3, 5}, {3, 6}, {3, 5}, {3, 4}, {3, 3}, {3, 2}, {3, 3}, {3, 4}};
    const TracePoints west = {{3, 4}, {3, 3}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 5}, {3, 4}};
    Array cw = Text("clockwise"), ccw = Text("counterclockwise");
    Array c4 = zoraru::MakeScalar(4), c8 = zoraru::MakeScalar(8);
    const struct {
        const char* word;
        bool eastClockwise, eastCounterclockwise;
    } cases[] = {
        {"N", true, false},  {"NE", true, false}, {"E", true, true},   {"SE", false, true},
        {"S", false, true},  {"SW", false, true}, {"W", false, false}, {"NW", true, false},
    };
    for (const auto& c : cases) {
        Array word = Text(c.word);
        EXPECT_EQ(Trace({image.get(), start.get(), word.get(), cw.get(), c8.get()}),
                  c.eastClockwise ? east : west)
            << c.word;
        EXPECT_EQ(Trace({image.get(), start.get(), word.get(), ccw.get(), c8.get()}),
                  c.eastCounterclockwise ? east : west)
            << c.word;
        const std::string w = c.word;
        if (w.size() == 1) {  // 4-connectivity takes the four edge directions alone
            EXPECT_EQ(Trace({image.get(), start.get(), word.get(), cw.get(), c4.get()}),
                      c.eastClockwise ? east : west)
                << c.word;
            EXPECT_EQ(Trace({image.get(), start.get(), word.get(), ccw.get(), c4.get()}),
                      c.eastCounterclockwise ? east : west)
                << c.word;
        } else {
            EXPECT_EQ(ErrorOf("BwTraceMex", 1, {image.get(), start.get(), word.get(), c4.get()}),
                      Msg("Illegal value"))
                << c.word;
        }
    }
}

TEST_F(BwTraceMexTest, LengthsAndStarts) {
    Array image = zoraru::MakeLogical(TraceRectangle(), {5, 6}), start = Row<double>({2, 2});
    Array north = Text("N"), c8 = zoraru::MakeScalar(8);
    // At most the integer part of the maximal length; below 1, NaN and beyond
    // 2 x 5 x 6 + 1 = 61: the whole trace.
    for (int k = 1; k <= 5; ++k) {
        Array length = zoraru::MakeScalar(k);
        EXPECT_EQ(Trace({image.get(), start.get(), north.get(), c8.get(), length.get()}),
                  TracePoints(kTraceClockwise.begin(), kTraceClockwise.begin() + k))
            << k;
    }
    for (double whole : {0.0, -1.0, 0.5, 61.0, 62.0, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        Array length = zoraru::MakeScalar(whole);
        EXPECT_EQ(Trace({image.get(), start.get(), north.get(), c8.get(), length.get()}), kTraceClockwise) << whole;
    }
    Array fraction = zoraru::MakeScalar(3.9);
    EXPECT_EQ(Trace({image.get(), start.get(), north.get(), c8.get(), fraction.get()}),
              TracePoints(kTraceClockwise.begin(), kTraceClockwise.begin() + 3));
    // An isolated pixel gives its point twice, an interior one too.
    Array dot = zoraru::MakeLogical(BwPixels(3, 3, {{2, 2}}), {3, 3}), centre = Row<double>({2, 2});
    EXPECT_EQ(Trace({dot.get(), centre.get(), north.get()}), (TracePoints{{2, 2}, {2, 2}}));
    Array full = zoraru::MakeLogical(std::vector<bool>(9, true), {3, 3});
    EXPECT_EQ(Trace({full.get(), centre.get(), north.get()}), (TracePoints{{2, 2}, {2, 2}}));
    // Background, the frame around the image and far outside: an empty result.
    const std::vector<std::vector<double>> nowhere = {
        {1, 1}, {0, 2}, {2, 0}, {6, 2}, {2, 7}, {-4, 3}, {100, 100}};
    for (const std::vector<double>& p : nowhere) {
        Array at = Row<double>(p);
        EXPECT_TRUE(Trace({image.get(), at.get(), north.get()}).empty()) << p[0] << "," << p[1];
    }
    // An image of no rows passes the non-empty check (it has columns): nothing to trace.
    Array thin = zoraru::MakeLogical({}, {0, 5});
    EXPECT_TRUE(Trace({thin.get(), start.get(), north.get()}).empty());
    // Integer classes reach beyond the int range; nothing overflows.
    Array lowest = Row<std::int32_t>({std::numeric_limits<std::int32_t>::min(), 2});
    Array highest = Row<std::int32_t>({2, std::numeric_limits<std::int32_t>::max()});
    Array wide = Row<std::uint32_t>({4000000000u, 2}), deep = Row<std::int64_t>({2, -1000000000000000LL});
    for (const Array* at : {&lowest, &highest, &wide, &deep})
        EXPECT_TRUE(Trace({image.get(), at->get(), north.get()}).empty());
}

TEST_F(BwTraceMexTest, RefusedArguments) {
    Array image = zoraru::MakeLogical(TraceRectangle(), {5, 6}), start = Row<double>({2, 2});
    Array north = Text("N"), c8 = zoraru::MakeScalar(8), none = zoraru::MakeScalar(-1);
    Array cw = Text("clockwise"), ccw = Text("counterclockwise");
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {image.get(), start.get()}),
              Msg("TraceBoundary: number of input arguments must be at least 3."));
    EXPECT_EQ(ErrorOf("BwTraceMex", 1,
                      {image.get(), start.get(), north.get(), c8.get(), none.get(), cw.get(), cw.get(), cw.get()}),
              Msg("TraceBoundary: number of input arguments must be at most 7."));
    EXPECT_EQ(ErrorOf("BwTraceMex", 0, {image.get(), start.get(), north.get()}),
              Msg("TraceBoundary: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("BwTraceMex", 2, {image.get(), start.get(), north.get()}),
              Msg("TraceBoundary: number of output arguments must be at most 1."));
    // Direction words are whole words.
    Array northWord = Text("North");
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {image.get(), start.get(), northWord.get()}),
              Msg("Error while evaluating input argument #3 of function \n expected to be one of the following "
                  "strings:\nN, NE, E, SE, S, SW, W, NW, \nInstead it have value:'North'."));
    Array three = Row<double>({2, 2, 1}), half = Row<double>({2.5, 3}), yes = zoraru::MakeLogical({true, true}, {1, 2});
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {image.get(), three.get(), north.get()}),
              Msg("starting point should be of the format [x,y]"));
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {image.get(), half.get(), north.get()}),
              Msg("Error while checking input argument #2, \"Starting Point\"\nExpecting integer values."));
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {image.get(), yes.get(), north.get()})
                  .find(Msg("Error while checking input argument #2, \"Starting Point\"\n")),
              0u);
    Array c6 = zoraru::MakeScalar(6);
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {image.get(), start.get(), north.get(), c6.get()}),
              Msg("Unsupported connectivity type, \nconnectivity must be 4 or 8"));
    // A second travel word stands in the connectivity's place; a sixth argument that is
    // no travel word is left over.
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {image.get(), start.get(), north.get(), cw.get(), ccw.get()})
                  .find(Msg("Error while checking input argument #4, \"Connectivity\"\n")),
              0u);
    Array other = Text("other"), five = zoraru::MakeScalar(5);
    const std::string leftover = "Error while checking input argument #5, \nExcpecting one of the following strings:\n"
                                 "clockwise, counterclockwise, N, NE, E, SE, S, SW, W, NW.";
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {image.get(), start.get(), north.get(), c8.get(), none.get(), five.get()}),
              Msg(leftover));
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {image.get(), start.get(), north.get(), c8.get(), none.get(), other.get()}),
              Msg(leftover + "\nInstead, it's value is:'other'"));
    // The travel word among the first three leaves the direction missing.
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {image.get(), cw.get(), start.get()}), Msg("pointer was not initialized."));
    Array volume = zoraru::MakeLogical(std::vector<bool>(8, true), {2, 2, 2});
    Array empty = zoraru::MakeLogical({}, {0, 0});
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {volume.get(), start.get(), north.get()}),
              Msg("Error while checking input argument #1, \"Image\"\nExpecting 2d array."));
    EXPECT_EQ(ErrorOf("BwTraceMex", 1, {empty.get(), start.get(), north.get()}),
              Msg("Error while checking input argument #1, \"Image\"\nExpecting non-empty."));
}
