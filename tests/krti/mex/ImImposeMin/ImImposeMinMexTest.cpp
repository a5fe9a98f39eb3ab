// ImImposeMinMex end to end: the hand-worked 3 x 3 example under 4 and 8
// neighbours, markers of every kind, the path definition on random fixtures, float
// heights, and refused inputs.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

// Results of ImImposeMinMex are checked in two ways: against small images worked by hand, and
// against ReferenceImpose, a slow solver written straight from the path definition. In both, the
// image is first raised by a height h, marked pixels drop to the lowest value of the class, and
// each other pixel takes the lowest level at which a marker can be reached from it. Impose runs
// calls that have to succeed, while refusals go through ErrorOf.
class ImImposeMinMexTest : public EntryPointTest {
protected:
    // The dimensions given here describe the image alone; the marker brings its own. Without conn
    // the third argument is left out altogether, which exercises the default neighbourhood. A
    // failed call yields an empty vector.
    template <class T>
    std::vector<T> Impose(const std::vector<T>& image, const Array& marker, const std::vector<unsigned>& dims,
                          const Array* conn = nullptr) {
        Array img = zoraru::MakeNumeric<T>(image, dims);
        std::vector<const mxArray*> in = {img.get(), marker.get()};
        if (conn != nullptr) in.push_back(conn->get());
        zoraru::Result r = Call("ImImposeMinMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::ClassOf<T>::value);
        return zoraru::Real<T>(r.outputs[0].get());
    }
};

// By definition: the smallest over paths to a marker of the largest raised value on
// the path (the marker itself counting as the floor), by iterating to a fixed point.
std::vector<double> ReferenceImpose(const std::vector<double>& raised, const std::vector<bool>& marker,
                                    unsigned w, unsigned h, const std::vector<std::array<int, 3>>& cells) {
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity means that no path to a marker is known yet. Without any marker it stays
    // everywhere, which is also what the floating-point case with an empty marker expects.
    std::vector<double> out(raised.size(), inf);
    for (size_t k = 0; k < out.size(); ++k)
        if (marker[k]) out[k] = -inf;
    // Values only ever fall, and they are drawn from the finite set of raised values and the two
    // infinities, so the loop ends. Updating in place changes the number of sweeps but not the
    // result.
    bool changed = true;
    while (changed) {
        changed = false;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                const size_t p = x + w * y;
                // Markers are the sources of all paths and keep minus infinity.
                if (marker[p]) continue;
                double best = out[p];
                for (const auto& c : cells) {
                    const int a = int(x) + c[0], b = int(y) + c[1];
                    if (a < 0 || b < 0 || a >= int(w) || b >= int(h)) continue;
                    // Going through a neighbour costs its own path maximum or the raised value
                    // here, whichever is larger. With 2 here and 6 at the neighbour the candidate
                    // is 6; next to a marker it is 2.
                    best = std::min(best, std::max(out[a + w * b], raised[p]));
                }
                if (best != out[p]) {
                    out[p] = best;
                    changed = true;
                }
            }
    }
    return out;
}

}  // namespace

TEST_F(ImImposeMinMexTest, HandWorkedExample) {
    std::vector<std::uint8_t> image(9, 5);
    // The raised image is 6 with a 2 in the centre, at index 4. Under 4 neighbours each path from
    // the centre to the marked corner crosses a 6, so the centre is filled to 6. Under 8 it
    // touches the corner diagonally and keeps its 2.
    image[4] = 1;
    Array corner = zoraru::MakeLogical({1, 0, 0, 0, 0, 0, 0, 0, 0}, {3, 3});
    Array four = zoraru::MakeScalar(4), eight = zoraru::MakeScalar(8);
    EXPECT_EQ(Impose<std::uint8_t>(image, corner, {3, 3}, &four), (std::vector<std::uint8_t>{0, 6, 6, 6, 6, 6, 6, 6, 6}));
    EXPECT_EQ(Impose<std::uint8_t>(image, corner, {3, 3}, &eight), (std::vector<std::uint8_t>{0, 6, 6, 6, 2, 6, 6, 6, 6}));
    // Leaving out the connectivity gives the 8-neighbour result for a 2-D image.
    EXPECT_EQ(Impose<std::uint8_t>(image, corner, {3, 3}), (std::vector<std::uint8_t>{0, 6, 6, 6, 2, 6, 6, 6, 6}));
    // 255 off the markers stays 255 (the raised value saturates).
    image[8] = 255;
    EXPECT_EQ(Impose<std::uint8_t>(image, corner, {3, 3}, &four)[8], 255);
}

TEST_F(ImImposeMinMexTest, MarkersOfEveryKind) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A double marker: every non-zero element, NaN and negative values included.
    Array marker = zoraru::MakeNumeric<double>({0, nan, 0, -1}, {2, 2});
    const std::vector<double> r = Impose<double>({0, 0, 0, 0}, marker, {2, 2});
    EXPECT_EQ(r[1], -inf);
    EXPECT_EQ(r[3], -inf);
    // Element 0 is next to the marked element 1, so its result is just its raised value, 0 + 0.1.
    EXPECT_EQ(r[0], 0.1);  // constant image: h = 0.1, and no rounding on the way back
    Array none = zoraru::MakeLogical({0, 0, 0, 0}, {2, 2}), all = zoraru::MakeLogical({1, 1, 1, 1}, {2, 2});
    // With nothing marked no pixel has a path, so the whole result is the top value of the class:
    // infinity for floats, 127 for int8. With everything marked it is the bottom value.
    EXPECT_EQ(Impose<float>({1, 2, 3, 4}, none, {2, 2}), std::vector<float>(4, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(Impose<std::int8_t>({1, 2, 3, 4}, none, {2, 2}), std::vector<std::int8_t>(4, 127));
    EXPECT_EQ(Impose<std::uint16_t>({1, 2, 3, 4}, none, {2, 2}), std::vector<std::uint16_t>(4, 65535));
    EXPECT_EQ(Impose<std::int16_t>({1, 2, 3, 4}, all, {2, 2}), std::vector<std::int16_t>(4, -32768));
    EXPECT_EQ(Impose<float>({1, 2, 3, 4}, all, {2, 2}), std::vector<float>(4, -std::numeric_limits<float>::infinity()));
}

TEST_F(ImImposeMinMexTest, MatchesThePathDefinition) {
    std::uint32_t seed = 5;
    const unsigned w = 12, h = 9;
    std::vector<double> image(w * h);
    std::vector<bool> marker(w * h);
    for (size_t k = 0; k < image.size(); ++k) {
        // Whole numbers up to 1000 plus a height of 1 are exact in double, so the results can be
        // compared for equality.
        image[k] = static_cast<double>(NextRandom(seed) % 1001);
        marker[k] = NextRandom(seed) % 17 == 0;
    }
    // Range 0..1000 (forced): h = 1.
    image[0] = 0;
    // Both extremes have to be set before the raised copy is made, because the reference solver is
    // given the height as a fixed 1.0.
    image[1] = 1000;
    std::vector<double> raised(image.size());
    for (size_t k = 0; k < image.size(); ++k) raised[k] = image[k] + 1.0;
    Array m = zoraru::MakeLogical(marker, {w, h});
    for (const std::vector<int>& cells : {Conn4(), Conn8()}) {
        Array conn = zoraru::MakeScalar(cells == Conn4() ? 4 : 8);
        // The same cell list picks the scalar connectivity for the call and the offsets for the
        // solver, so the two cannot drift apart.
        EXPECT_EQ(Impose<double>(image, m, {w, h}, &conn), ReferenceImpose(raised, marker, w, h, MaskCells(cells)));
    }
}

TEST_F(ImImposeMinMexTest, RefusedInputsAndEmptyImages) {
    Array img = zoraru::MakeNumeric<double>(std::vector<double>(20, 1), {4, 5});
    Array m3 = zoraru::MakeLogical(std::vector<bool>(40, false), {4, 5, 2});
    Array img3 = zoraru::MakeNumeric<double>(std::vector<double>(40, 1), {4, 5, 2});
    Array m = zoraru::MakeLogical(std::vector<bool>(20, false), {4, 5});
    // The extra dimension is tried on either side, so neither a flat image with a deep marker nor
    // the reverse gets through.
    EXPECT_EQ(ErrorOf("ImImposeMinMex", 1, {img.get(), m3.get()}), Msg("Marker and Mask must have the same dimensions"));
    EXPECT_EQ(ErrorOf("ImImposeMinMex", 1, {img3.get(), m.get()}), Msg("Marker and Mask must have the same dimensions"));
    Array l = zoraru::MakeLogical(std::vector<bool>(20, false), {4, 5});
    // Only the argument name is looked for, which leaves the rest of the message free to change.
    EXPECT_NE(ErrorOf("ImImposeMinMex", 1, {l.get(), m.get()}).find("Img"), std::string::npos);
    Array i32 = zoraru::MakeNumeric<std::int32_t>(std::vector<std::int32_t>(20, 1), {4, 5});
    EXPECT_NE(ErrorOf("ImImposeMinMex", 1, {i32.get(), m.get()}).find("Img"), std::string::npos);
    Array half = zoraru::MakeScalar(4.5);
    EXPECT_NE(ErrorOf("ImImposeMinMex", 1, {img.get(), m.get(), half.get()}).find("Connectivity"), std::string::npos);
    EXPECT_NE(ErrorOf("ImImposeMinMex", 1, {img.get()}).find("ImImposeMin: number of input"), std::string::npos);
    // An empty image returns its empty result.
    Array e = zoraru::MakeNumeric<float>({}, {0, 3}), em = zoraru::MakeLogical({}, {0, 3});
    // Called directly because Impose returns only the values, and for an empty result the
    // dimensions and the class are all there is to check.
    zoraru::Result r = Call("ImImposeMinMex", 1, {e.get(), em.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{0, 3}));
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kSingleClass);
}
