// RegionPropertiesMex end to end: hand-worked regions (a pixel, a block, a ring, an L,
// a region in two pieces), moments against a covariance computed here on random
// blobs, the names and their messages, gaps, large labels, and the label classes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

// The order is checked, not just the set: field names are compared as whole vectors, so a request
// for "perimeter" then "AREA" must still give Area before Perimeter. The 22 names plus the label
// image make the limit of 23 inputs tested below.
const std::vector<std::string> kAllNames = {
    "Area",        "Centroid",     "BoundingBox", "SubarrayIdx",   "MajorAxisLength", "MinorAxisLength",
    "Eccentricity", "Orientation", "ConvexHull",  "ConvexImage",   "ConvexArea",      "Image",
    "FilledImage", "FilledArea",   "EulerNumber", "Extrema",       "EquivDiameter",   "Solidity",
    "Extent",      "PixelIdxList", "PixelList",   "Perimeter"};

// Arrays held by an array and everything stored in it.
long HeldArrays(const mxArray* a) {
    // A field or cell that was never set comes back as null and counts as no array, which is how
    // gaps between labels stay out of the total.
    if (a == nullptr) return 0;
    long n = 1;
    // The recursion covers each element of a struct array and each cell. A 1 x 1 struct with
    // numeric Area and Centroid gives 1 + 2 = 3; a 0 x 1 struct has no elements and gives 1,
    // whatever fields it names.
    const unsigned count = static_cast<unsigned>(zoraru::detail::Count(a));
    if (_mx2qv_IsStruct(a)) {
        const int fields = _mx2qv_GetNumberOfFields(a);
        for (unsigned i = 0; i < count; ++i)
            for (int f = 0; f < fields; ++f) n += HeldArrays(_mx2qv_GetFieldByNumber(a, static_cast<int>(i), f));
    } else if (_mx2qv_IsCell(a)) {
        for (unsigned i = 0; i < count; ++i) n += HeldArrays(_mx2qv_GetCell(a, static_cast<int>(i)));
    }
    return n;
}

using Pixel = std::pair<int, int>;  // 1-based (row, column)

// A double label image of M x N with the given pixels labelled.
Array Labels(unsigned M, unsigned N, const std::vector<std::pair<Pixel, double>>& pixels) {
    // Elements are stored column by column, so pixel (3, 4) of a 5 x 6 image lands at 2 + 3 * 5 =
    // 17. Pixels must lie within 1..M and 1..N, as the index isn't checked, and a pixel listed
    // twice keeps its last label.
    std::vector<double> v(M * N, 0.0);
    for (const auto& p : pixels) v[(p.first.first - 1) + (p.first.second - 1) * M] = p.second;
    return zoraru::MakeNumeric<double>(v, {M, N});
}

std::vector<std::pair<Pixel, double>> Label(const std::vector<Pixel>& pixels, double label = 1) {
    std::vector<std::pair<Pixel, double>> out;
    for (const Pixel& p : pixels) out.push_back({p, label});
    return out;
}

// Both ends are inclusive. Columns form the outer loop, so the pixels come out in the order of
// their linear indices; the expected PixelIdxList of the 3 x 4 block relies on that.
std::vector<Pixel> Block(int r0, int r1, int c0, int c1) {
    std::vector<Pixel> p;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) p.push_back({r, c});
    return p;
}

// The list is taken by value, so the caller's pixels stay as they were. Pixels of out that aren't
// in the list are ignored.
std::vector<Pixel> Without(std::vector<Pixel> p, const std::vector<Pixel>& out) {
    for (const Pixel& q : out) p.erase(std::remove(p.begin(), p.end(), q), p.end());
    return p;
}

// Tests reach the gateway through these two helpers: Props for calls that must succeed, which also
// balances the host's array count, and Error for calls that must be refused, which returns the
// message.
class RegionPropsMex : public EntryPointTest {
protected:
    // One successful call; the host holds the struct and everything in it afterwards.
    Array Props(const Array& labels, const std::vector<std::string>& names = {}) {
        // The input list holds bare pointers, so texts has to keep the name arrays alive until the
        // call is over.
        std::vector<Array> texts;
        std::vector<const mxArray*> in = {labels.get()};
        for (const std::string& n : names) {
            texts.push_back(Text(n));
            in.push_back(texts.back().get());
        }
        // Counted after the name arrays are made and compared while they still exist, so the only
        // allowed growth is the returned struct with its contents. A temporary the gateway leaves
        // behind shows up as a larger number.
        const long before = zoraru::LiveArrays();
        zoraru::Result r = zoraru::Call("RegionPropertiesMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        // googletest's ASSERT macros need a function returning void, so a failed call is recorded
        // by the EXPECT above and ended here with an empty Array.
        if (!r.ok() || r.outputs.empty()) return Array();
        EXPECT_EQ(zoraru::LiveArrays(), before + HeldArrays(r.outputs[0].get()));
        EXPECT_TRUE(_mx2qv_IsStruct(r.outputs[0].get()));
        // The explicit move is needed because an element of a local's vector isn't moved
        // implicitly on return.
        return std::move(r.outputs[0]);
    }
    std::string Error(const std::vector<const mxArray*>& in, int nlhs = 1) {
        return ErrorOf("RegionPropertiesMex", nlhs, in);
    }
};

std::vector<std::string> FieldNames(const Array& s) {
    std::vector<std::string> names;
    for (int f = 0; f < _mx2qv_GetNumberOfFields(s.get()); ++f) names.push_back(_mx2qv_GetFieldNameByNumber(s.get(), f));
    return names;
}

// Elements count from 0 and labels from 1, so label k is element k - 1. The result is borrowed
// from the struct, which must outlive it, and can be null for a label that has no pixels.
const mxArray* Field(const Array& s, int element, const std::string& name) {
    return _mx2qv_GetFieldByNumber(s.get(), element, zoraru::FieldNumber(s.get(), name));
}

// A null field is reported as a failure and read as no values, so the test carries on without
// dereferencing it.
std::vector<double> Values(const Array& s, int element, const std::string& name) {
    const mxArray* f = Field(s, element, name);
    EXPECT_NE(f, nullptr) << name;
    return f == nullptr ? std::vector<double>() : zoraru::Real<double>(f);
}

// NAN stands in for a missing value because it equals nothing, so the caller's own comparison
// fails as well.
double Value(const Array& s, int element, const std::string& name) {
    const std::vector<double> v = Values(s, element, name);
    EXPECT_EQ(v.size(), 1u) << name;
    return v.empty() ? NAN : v[0];
}

// The logical image of a field as rows of 0/1.
std::vector<std::vector<int>> Mask(const Array& s, int element, const std::string& name) {
    // The field must be set and two-dimensional. Its column-major elements are turned into rows so
    // that expected masks can be written as they look: in a 3 x 4 image, row 1 and column 2 (from
    // 0) come from element 1 + 2 * 3 = 7.
    const mxArray* f = Field(s, element, name);
    EXPECT_EQ(_mx2qv_GetClassID(f), zoraru::kLogicalClass) << name;
    const std::vector<unsigned> d = zoraru::Dims(f);
    const std::vector<bool> v = zoraru::Logical(f);
    std::vector<std::vector<int>> rows(d[0], std::vector<int>(d[1]));
    for (unsigned c = 0; c < d[1]; ++c)
        for (unsigned r = 0; r < d[0]; ++r) rows[r][c] = v[r + c * d[0]];
    return rows;
}

// n x 2 double matrix as (first column, second column) pairs.
std::vector<std::pair<double, double>> Points(const Array& s, int element, const std::string& name) {
    // The first column fills the first d[0] values and the second column the rest, so in a 5 x 2
    // matrix point 0 is v[0] with v[5]. For hulls and extrema the pair is (x, y), that is (column,
    // row).
    const mxArray* f = Field(s, element, name);
    const std::vector<unsigned> d = zoraru::Dims(f);
    EXPECT_EQ(d[1], 2u) << name;
    const std::vector<double> v = zoraru::Real<double>(f);
    std::vector<std::pair<double, double>> p;
    for (unsigned k = 0; k < d[0]; ++k) p.push_back({v[k], v[k + d[0]]});
    return p;
}

// This equals 4 sqrt(1/12), the axis length of one pixel whose only variance is the 1/12 of its
// own unit width. A straight run of n pixels has variance (n^2 - 1) / 12 + 1/12 = n^2 / 12, hence
// n times this value.
const double kUnitAxis = 1.1547005383792517;  // 2 sqrt(2) sqrt(1/6)

using Pt = std::pair<double, double>;

// Twice the signed area of the triangle o, a, b. With (column, row) points, o = (0, 0), a = (1,
// 0), b = (0, 1) gives +1, which is a clockwise turn on a display whose rows grow downwards; 0
// means the three are collinear.
double HullCross(const Pt& o, const Pt& a, const Pt& b) {
    return (a.first - o.first) * (b.second - o.second) - (b.first - o.first) * (a.second - o.second);
}

// Gift wrapping: the strict corners of the hull of the points.
std::vector<Pt> WrapHullCorners(std::vector<Pt> p) {
    // Neighbouring pixels share an edge midpoint: (1, 1) and (1, 2) both give column 1.5, row 1.
    // Duplicates must go so that p[0] and p[1] differ below, and sorting puts the leftmost, then
    // topmost point first, which is sure to be a corner to start from.
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    std::vector<Pt> hull;
    Pt cur = p.front();
    do {
        hull.push_back(cur);
        // Any point other than the current one will do as the first candidate.
        Pt next = p[0] == cur ? p[1] : p[0];
        for (const Pt& q : p) {
            if (q == cur) continue;
            const double c = HullCross(cur, next, q);
            const double dn = std::hypot(next.first - cur.first, next.second - cur.second);
            const double dq = std::hypot(q.first - cur.first, q.second - cur.second);
            // A negative cross product puts q on the outer side of the edge tried so far, so q
            // replaces it. On a tie the farther point wins, which drops points inside a side: from
            // (3, 1.5), the point (6, 1.5) beats (4, 1.5) and (5, 1.5). The test for exactly 0
            // works because the coordinates are multiples of 0.5 and the products are exact.
            if (c < 0 || (c == 0 && dq > dn)) next = q;
        }
        // The walk ends on returning to the first corner, which isn't stored twice. The size bound
        // ends it even if that corner were never met again.
        cur = next;
    } while (cur != hull.front() && hull.size() <= p.size());
    return hull;
}

}  // namespace

TEST_F(RegionPropsMex, FieldsFollowTheRequestInTableOrder) {
    Array img = Labels(3, 3, Label({{2, 2}}));
    // With no names the result has these three fields. Names match in any letter case, and "all"
    // gives the full table wherever it stands among the names.
    EXPECT_EQ(FieldNames(Props(img)), (std::vector<std::string>{"Area", "Centroid", "BoundingBox"}));
    EXPECT_EQ(FieldNames(Props(img, {"perimeter", "AREA"})), (std::vector<std::string>{"Area", "Perimeter"}));
    EXPECT_EQ(FieldNames(Props(img, {"all"})), kAllNames);
    EXPECT_EQ(FieldNames(Props(img, {"all", "Area"})), kAllNames);
    EXPECT_EQ(FieldNames(Props(img, {"Area", "ALL"})), kAllNames);

    // Nothing labelled, or no elements at all: 0 x 1 with the requested fields.
    Array zeros = zoraru::MakeNumeric<double>(std::vector<double>(9, 0.0), {3, 3});
    // A valid request on an image without labels isn't an error; callers get no elements but can
    // still rely on the field names, again in table order.
    Array s = Props(zeros, {"Solidity", "Image"});
    EXPECT_EQ(DimsOf(s), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(FieldNames(s), (std::vector<std::string>{"Image", "Solidity"}));
    Array empty = zoraru::MakeNumeric<double>({}, {0, 4});
    EXPECT_EQ(DimsOf(Props(empty)), (std::vector<unsigned>{0, 1}));
}

TEST_F(RegionPropsMex, RefusedNamesAndArguments) {
    Array img = Labels(3, 3, Label({{2, 2}}));
    Array area = Text("Area"), are = Text("Are"), number = zoraru::MakeScalar(5);
    // The whole message is compared, spelling, spaces and line breaks included, so a change to the
    // gateway's text or to its table of names has to be matched here.
    const std::string expecting = "\nExcpecting one of the following strings:\n"
                                  "Area, Centroid, BoundingBox, SubarrayIdx, MajorAxisLength, MinorAxisLength, "
                                  "Eccentricity, Orientation, ConvexHull, ConvexImage, ConvexArea, Image, "
                                  "FilledImage, FilledArea, EulerNumber, Extrema, EquivDiameter, Solidity, Extent, "
                                  "PixelIdxList, PixelList, Perimeter.";
    // A name given twice is refused, and the message quotes the repeated one.
    EXPECT_EQ(Error({img.get(), area.get(), area.get()}),
              Msg("Error while checking input argument #1, " + expecting + "\nInstead, it's value is:'Area'"));
    // Names must be complete: a prefix such as "Are" isn't taken as short for "Area".
    EXPECT_EQ(Error({img.get(), are.get()}),
              Msg("Error while checking input argument #1, " + expecting + "\nInstead, it's value is:'Are'"));
    // A name argument that isn't text gives the same list but no closing part, as there is no
    // string to quote.
    EXPECT_EQ(Error({img.get(), area.get(), number.get()}),
              Msg("Error while checking input argument #1, " + expecting));
    Array all = Text("all");
    // "all" doesn't stop the checking of later names: one extra "Area" passes in the test above,
    // while a second one is still a repeat.
    EXPECT_EQ(Error({img.get(), all.get(), area.get(), area.get()}),
              Msg("Error while checking input argument #1, " + expecting + "\nInstead, it's value is:'Area'"));

    // The label image: class, complexity, dimensions; the counts.
    auto endsWith = [](const std::string& text, const std::string& tail) {
        // The size is compared first because the subtraction is unsigned and would wrap for a text
        // shorter than the tail.
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    Array int32Labels = zoraru::MakeNumeric<std::int32_t>({1}, {1, 1});
    const std::string classError = Error({int32Labels.get()});
    EXPECT_NE(classError.find("Label Image"), std::string::npos) << classError;
    EXPECT_NE(classError.find("while input is signed 32-bit integer (int32)"), std::string::npos) << classError;
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(8, 1.0), {2, 2, 2});
    const std::string cubeError = Error({cube.get()});
    EXPECT_NE(cubeError.find("Label Image"), std::string::npos) << cubeError;
    EXPECT_TRUE(endsWith(cubeError, "Expecting 2d array.")) << cubeError;
    Array complexLabels = zoraru::MakeComplex<double>({1}, {1}, {1, 1});
    EXPECT_TRUE(endsWith(Error({complexLabels.get()}), "Expecting a real valued array."));
    EXPECT_EQ(Error({img.get()}, 2), Msg("Region Props: number of output arguments must be at most 1."));
    EXPECT_EQ(Error({}), Msg("Region Props: number of input arguments must be at least 1."));
    std::vector<Array> names;
    std::vector<const mxArray*> tooMany = {img.get()};
    // The image and 23 names make 24 inputs. The names are repeats too, so getting the count
    // message also shows that the count is checked before the names.
    for (int k = 0; k < 23; ++k) {
        names.push_back(Text("Area"));
        tooMany.push_back(names.back().get());
    }
    EXPECT_EQ(Error(tooMany), Msg("Region Props: number of input arguments must be at most 23."));

    // Memory follows the largest label: one above the pixel count is refused.
    Array big = zoraru::MakeNumeric<double>({0, 5, 1, 1}, {2, 2});
    EXPECT_EQ(Error({big.get()}), Msg("Label values must not exceed the number of pixels"));
    // The limit is inclusive: label 4 in a 2 x 2 image is accepted. The result has 4 elements, the
    // largest label, although only labels 1 and 4 occur.
    Array fits = zoraru::MakeNumeric<double>({0, 4, 1, 1}, {2, 2});
    EXPECT_EQ(DimsOf(Props(fits)), (std::vector<unsigned>{4, 1}));
}

TEST_F(RegionPropsMex, SinglePixel) {
    // Row and column differ, as do the image's sides, so swapping them anywhere changes a result.
    // The centroid must be (4, 3), and the linear index 3 + 3 * 5 = 18.
    const int r = 3, c = 4;
    Array s = Props(Labels(5, 6, Label({{r, c}})), {"all"});
    ASSERT_EQ(DimsOf(s), (std::vector<unsigned>{1, 1}));
    EXPECT_EQ(Value(s, 0, "Area"), 1);
    EXPECT_EQ(Values(s, 0, "Centroid"), (std::vector<double>{c, r}));
    EXPECT_EQ(Values(s, 0, "BoundingBox"), (std::vector<double>{c - 0.5, r - 0.5, 1, 1}));
    EXPECT_EQ(Values(s, 0, "PixelIdxList"), (std::vector<double>{r + (c - 1) * 5.0}));
    EXPECT_EQ(Values(s, 0, "PixelList"), (std::vector<double>{c, r}));
    EXPECT_EQ(Value(s, 0, "Orientation"), 0);
    EXPECT_DOUBLE_EQ(Value(s, 0, "MajorAxisLength"), kUnitAxis);
    EXPECT_DOUBLE_EQ(Value(s, 0, "MinorAxisLength"), kUnitAxis);
    EXPECT_EQ(Value(s, 0, "Eccentricity"), 0);
    using P = std::pair<double, double>;
    // The hull is drawn through the midpoints of pixel edges, not the pixel's corners, so one
    // pixel gives a diamond. The first point is repeated at the end to close it.
    EXPECT_EQ(Points(s, 0, "ConvexHull"),
              (std::vector<P>{{c - 0.5, r}, {c, r - 0.5}, {c + 0.5, r}, {c, r + 0.5}, {c - 0.5, r}}));
    // Extrema uses the pixel's outer corners, two for each side, clockwise from the left end of
    // the top side. With one pixel, neighbouring entries from adjoining sides coincide.
    EXPECT_EQ(Points(s, 0, "Extrema"), (std::vector<P>{{c - 0.5, r - 0.5},
                                                       {c + 0.5, r - 0.5},
                                                       {c + 0.5, r - 0.5},
                                                       {c + 0.5, r + 0.5},
                                                       {c + 0.5, r + 0.5},
                                                       {c - 0.5, r + 0.5},
                                                       {c - 0.5, r + 0.5},
                                                       {c - 0.5, r - 0.5}}));
    // The boundary is traced through pixel centres, and a single centre has no length.
    EXPECT_EQ(Value(s, 0, "Perimeter"), 0);
    EXPECT_EQ(Value(s, 0, "EulerNumber"), 1);
    EXPECT_EQ(Value(s, 0, "FilledArea"), 1);
    EXPECT_EQ(Value(s, 0, "Extent"), 1);
    // The convex area is a count of pixels: the diamond itself encloses only 0.5.
    EXPECT_EQ(Value(s, 0, "ConvexArea"), 1);
    EXPECT_EQ(Value(s, 0, "Solidity"), 1);
    // The diameter of a circle with the region's area, sqrt(4 * 1 / pi), about 1.128.
    EXPECT_DOUBLE_EQ(Value(s, 0, "EquivDiameter"), 2 / std::sqrt(3.141592653589793));
    EXPECT_EQ(Mask(s, 0, "Image"), (std::vector<std::vector<int>>{{1}}));
    EXPECT_EQ(Mask(s, 0, "ConvexImage"), (std::vector<std::vector<int>>{{1}}));
}

TEST_F(RegionPropsMex, ThreeByFourBlock) {
    // Rows 2..4, columns 3..6 of a 6 x 8 image.
    Array s = Props(Labels(6, 8, Label(Block(2, 4, 3, 6))), {"all"});
    EXPECT_EQ(Value(s, 0, "Area"), 12);
    EXPECT_EQ(Values(s, 0, "Centroid"), (std::vector<double>{4.5, 3}));
    // The box is x, y, width, height, measured from pixel edges: columns 3 to 6 start at 2.5 and
    // are 4 wide, rows 2 to 4 start at 1.5 and are 3 high.
    EXPECT_EQ(Values(s, 0, "BoundingBox"), (std::vector<double>{2.5, 1.5, 4, 3}));
    const mxArray* idx = Field(s, 0, "SubarrayIdx");
    // Fatal on failure, since the next lines read it as a cell: the rows first, then the columns.
    ASSERT_TRUE(_mx2qv_IsCell(idx));
    EXPECT_EQ(zoraru::Real<double>(_mx2qv_GetCell(idx, 0)), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(zoraru::Real<double>(_mx2qv_GetCell(idx, 1)), (std::vector<double>{3, 4, 5, 6}));
    using P = std::pair<double, double>;
    EXPECT_EQ(Points(s, 0, "Extrema"),
              (std::vector<P>{{2.5, 1.5}, {6.5, 1.5}, {6.5, 1.5}, {6.5, 4.5}, {6.5, 4.5}, {2.5, 4.5}, {2.5, 4.5},
                              {2.5, 1.5}}));
    // Clockwise in the display from the left edge of the top-left pixel: the two
    // outermost edge midpoints of each side.
    EXPECT_EQ(Points(s, 0, "ConvexHull"),
              (std::vector<P>{{2.5, 2}, {3, 1.5}, {6, 1.5}, {6.5, 2}, {6.5, 4}, {6, 4.5}, {3, 4.5}, {2.5, 4}, {2.5, 2}}));
    // The polygon loses a triangle of 0.125 at each of its four corners and encloses 11.5, yet all
    // 12 pixels count, so a full rectangle has a solidity of exactly 1.
    EXPECT_EQ(Value(s, 0, "ConvexArea"), 12);
    EXPECT_EQ(Value(s, 0, "Solidity"), 1);
    EXPECT_EQ(Value(s, 0, "EulerNumber"), 1);
    // The trace runs through the border pixels' centres: 2 x (3 + 2).
    EXPECT_FLOAT_EQ(Value(s, 0, "Perimeter"), 10);
    EXPECT_EQ(Value(s, 0, "FilledArea"), 12);
    EXPECT_EQ(Value(s, 0, "Extent"), 1);
    EXPECT_EQ(Value(s, 0, "Orientation"), 0);
    // Variances of the pixel centres (n^2 - 1) / 12 plus 1/12 per axis.
    EXPECT_DOUBLE_EQ(Value(s, 0, "MajorAxisLength"), 4 * std::sqrt(16.0 / 12));
    EXPECT_DOUBLE_EQ(Value(s, 0, "MinorAxisLength"), 4 * std::sqrt(9.0 / 12));
    const std::vector<std::vector<int>> ones(3, std::vector<int>(4, 1));
    EXPECT_EQ(Mask(s, 0, "Image"), ones);
    EXPECT_EQ(Mask(s, 0, "FilledImage"), ones);
    EXPECT_EQ(Mask(s, 0, "ConvexImage"), ones);
    std::vector<double> idxList;
    // Runs from 2 + 2 * 6 = 14 for pixel (2, 3) to 4 + 5 * 6 = 34 for pixel (4, 6), in the column
    // order Block produces.
    for (const Pixel& p : Block(2, 4, 3, 6)) idxList.push_back(p.first + (p.second - 1) * 6.0);
    EXPECT_EQ(Values(s, 0, "PixelIdxList"), idxList);
}

TEST_F(RegionPropsMex, RingLShapeAndTwoPieces) {
    // A 5 x 5 ring around one hole pixel, label 1; an L, label 2; two squares, label 3.
    std::vector<std::pair<Pixel, double>> px = Label(Without(Block(1, 5, 1, 5), {{3, 3}}), 1);
    const std::vector<Pixel> ell = {{8, 1}, {9, 1}, {10, 1}, {11, 1}, {11, 2}, {11, 3}, {11, 4}};
    for (const auto& p : Label(ell, 2)) px.push_back(p);
    for (const auto& p : Label(Block(1, 2, 8, 9), 3)) px.push_back(p);
    for (const auto& p : Label(Block(5, 7, 8, 10), 3)) px.push_back(p);
    Array s = Props(Labels(12, 12, px), {"all"});
    ASSERT_EQ(DimsOf(s), (std::vector<unsigned>{3, 1}));

    EXPECT_EQ(Value(s, 0, "Area"), 24);
    EXPECT_EQ(Value(s, 0, "FilledArea"), 25);
    // One piece minus one hole.
    EXPECT_EQ(Value(s, 0, "EulerNumber"), 0);
    EXPECT_FLOAT_EQ(Value(s, 0, "Perimeter"), 16);  // the outer boundary only
    EXPECT_EQ(Mask(s, 0, "FilledImage"), std::vector<std::vector<int>>(5, std::vector<int>(5, 1)));
    EXPECT_EQ(Mask(s, 0, "Image")[2][2], 0);

    // The L: the notch filled below the diagonal from (8, 1) to (11, 4).
    const std::vector<std::vector<int>> image = Mask(s, 1, "Image");
    const std::vector<std::vector<int>> convex = Mask(s, 1, "ConvexImage");
    ASSERT_EQ(convex.size(), 4u);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_LE(image[r][c], convex[r][c]);
            EXPECT_EQ(convex[r][c], c <= r ? 1 : 0) << r << "," << c;
        }
    EXPECT_EQ(Value(s, 1, "ConvexArea"), 10);
    // The L has 7 pixels and its filled triangle 1 + 2 + 3 + 4 = 10.
    EXPECT_DOUBLE_EQ(Value(s, 1, "Solidity"), 0.7);
    // There and back along the L, the way back cutting the corner: 3 + 3 + 2 + sqrt(2) + 2.
    EXPECT_NEAR(Value(s, 1, "Perimeter"), 10 + std::sqrt(2.0), 1e-6);

    // Two pieces: areas, Euler numbers and outer boundaries add up.
    EXPECT_EQ(Value(s, 2, "Area"), 4 + 9);
    EXPECT_EQ(Value(s, 2, "EulerNumber"), 2);
    EXPECT_FLOAT_EQ(Value(s, 2, "Perimeter"), 4 + 8);
    // One box spans both pieces and the empty rows 3 and 4 between them: columns 8 to 10 and rows
    // 1 to 7.
    EXPECT_EQ(Values(s, 2, "BoundingBox"), (std::vector<double>{7.5, 0.5, 3, 7}));
}

TEST_F(RegionPropsMex, OrientationOfRunsAndDiagonals) {
    // Angles are in degrees, positive anticlockwise as seen on the display, so a run that rises to
    // the right is +45 although its row numbers fall. A column gives 90 rather than -90, and a
    // square, which has no longer axis, gives 0.
    struct Case {
        std::vector<Pixel> pixels;
        double orientation;
    } cases[] = {
        {Block(2, 2, 1, 5), 0},                       // a row run
        {Block(1, 4, 3, 3), 90},                      // a column run
        {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}, -45},      // down and to the right
        {{{4, 1}, {3, 2}, {2, 3}, {1, 4}}, 45},       // up and to the right
        {Block(2, 4, 2, 4), 0},                       // a square
    };
    for (const Case& c : cases) {
        Array s = Props(Labels(6, 6, Label(c.pixels)), {"Orientation", "Eccentricity", "MajorAxisLength"});
        EXPECT_NEAR(Value(s, 0, "Orientation"), c.orientation, 1e-12) << c.orientation;
    }
    Array run = Props(Labels(6, 6, Label(Block(2, 2, 1, 5))), {"MajorAxisLength", "MinorAxisLength"});
    EXPECT_DOUBLE_EQ(Value(run, 0, "MajorAxisLength"), 5 * kUnitAxis);
    EXPECT_NEAR(Value(run, 0, "MinorAxisLength"), kUnitAxis, 1e-12);
}

TEST_F(RegionPropsMex, RandomBlobsMatchAnIndependentCovariance) {
    // The seed is fixed and the raw generator output is used with %, so the same blobs are drawn
    // on each run.
    std::mt19937 gen(38);
    const unsigned M = 40, N = 50;
    for (int trial = 0; trial < 12; ++trial) {
        // A random walk of discs, labels 1 and 2 side by side.
        std::vector<double> v(M * N, 0.0);
        for (int label = 1; label <= 2; ++label) {
            // The first disc has its centre in rows 10 to 29 and columns 5 to 14 or 28 to 37 with
            // a radius of about 2.1, so it lies wholly on its label's side of column 25. Both
            // labels therefore have pixels, and n below is never 0.
            double r = 10 + gen() % 20, c = (label == 1 ? 5 : 28) + gen() % 10;
            // The cast comes before the subtraction because the generator's values are unsigned
            // and 0 - 3 would wrap to a huge step.
            const double dr = (static_cast<int>(gen() % 7) - 3) * 0.4, dc = (static_cast<int>(gen() % 7) - 3) * 0.3;
            for (int step = 0; step < 8; ++step, r += dr, c += dc)
                for (unsigned cc = 0; cc < N; ++cc)
                    for (unsigned rr = 0; rr < M; ++rr)
                        if ((rr - r) * (rr - r) + (cc - c) * (cc - c) <= 4.5 && (label == 1 ? cc < 25 : cc >= 25))
                            v[rr + cc * M] = label;
        }
        Array img = zoraru::MakeNumeric<double>(v, {M, N});
        Array s = Props(img, {"Centroid", "MajorAxisLength", "MinorAxisLength", "Orientation", "PixelIdxList",
                              "PixelList", "ConvexImage", "Image", "BoundingBox"});
        for (int label = 1; label <= 2; ++label) {
            SCOPED_TRACE(::testing::Message() << "trial " << trial << " label " << label);
            std::vector<double> idx, rows, cols;
            for (unsigned k = 0; k < M * N; ++k)
                if (v[k] == label) {
                    // Scanning k upwards follows the column order the gateway must keep, so the
                    // lists are compared without sorting. With M = 40, k = 41 is row 2, column 2
                    // and linear index 42.
                    idx.push_back(k + 1.0);
                    rows.push_back(k % M + 1.0);
                    cols.push_back(k / M + 1.0);
                }
            const double n = static_cast<double>(idx.size());
            EXPECT_EQ(Values(s, label - 1, "PixelIdxList"), idx);
            // PixelList is an n x 2 matrix of (column, row), so in storage all columns come before
            // all rows.
            std::vector<double> list = cols;
            list.insert(list.end(), rows.begin(), rows.end());
            EXPECT_EQ(Values(s, label - 1, "PixelList"), list);

            double mr = 0, mc = 0;
            for (std::size_t k = 0; k < idx.size(); ++k) mr += rows[k], mc += cols[k];
            mr /= n;
            mc /= n;
            double srr = 0, scc = 0, src = 0;
            for (std::size_t k = 0; k < idx.size(); ++k) {
                srr += (rows[k] - mr) * (rows[k] - mr);
                scc += (cols[k] - mc) * (cols[k] - mc);
                src += (rows[k] - mr) * (cols[k] - mc);
            }
            // Divided by n, not n - 1. The 1/12 for the pixels' own width is left out here and
            // added to each eigenvalue in the axis lengths.
            srr /= n, scc /= n, src /= n;
            // The eigenvalues of a symmetric 2 x 2 matrix are half its trace plus or minus this
            // root.
            const double half = std::sqrt((srr - scc) * (srr - scc) / 4 + src * src);
            const double l1 = (srr + scc) / 2 + half, l2 = (srr + scc) / 2 - half;
            const std::vector<double> centroid = Values(s, label - 1, "Centroid");
            EXPECT_NEAR(centroid[0], mc, 1e-9);
            EXPECT_NEAR(centroid[1], mr, 1e-9);
            EXPECT_NEAR(Value(s, label - 1, "MajorAxisLength"), 4 * std::sqrt(l1 + 1.0 / 12), 1e-9);
            EXPECT_NEAR(Value(s, label - 1, "MinorAxisLength"), 4 * std::sqrt(l2 + 1.0 / 12), 1e-9);
            // For a nearly round blob the direction of the major axis is badly determined, so the
            // angle is compared only when the eigenvalues are clearly apart.
            if (l1 - l2 > 0.5) {
                // The major eigenvector (row, col) as a display direction (x right, y up).
                double er = src, ec = l1 - srr;
                // Each row of the matrix yields an eigenvector, but one of them can vanish: with
                // src = 0 and srr > scc, l1 equals srr and the first is (0, 0), while the second
                // is (srr - scc, 0). The longer one is kept.
                if (std::hypot(er, ec) < std::hypot(l1 - scc, src)) er = l1 - scc, ec = src;
                // Rows grow downwards, hence the minus sign. An axis has no sense of direction, so
                // the angle is then folded into the range above -90 up to and including 90.
                double angle = std::atan2(-er, ec) * 180 / 3.141592653589793;
                if (angle > 90) angle -= 180;
                if (angle <= -90) angle += 180;
                const double got = Value(s, label - 1, "Orientation");
                double diff = std::fabs(got - angle);
                // Angles just inside 90 and -90 describe almost the same axis; without this a
                // difference near 180 would fail the test.
                diff = std::min(diff, 180 - diff);
                EXPECT_LT(diff, 1e-7) << got << " vs " << angle;
            }
            // The convex image covers the region.
            const std::vector<std::vector<int>> image = Mask(s, label - 1, "Image");
            const std::vector<std::vector<int>> convex = Mask(s, label - 1, "ConvexImage");
            // Fatal on failure, because the loop indexes both masks by the size of the first.
            ASSERT_EQ(image.size(), convex.size());
            for (std::size_t r = 0; r < image.size(); ++r)
                for (std::size_t c = 0; c < image[r].size(); ++c) EXPECT_LE(image[r][c], convex[r][c]);
        }
    }
}

TEST_F(RegionPropsMex, GapsLeaveEmptyElementsAndLargeLabelsStayApart) {
    // Label 2 is missing between 1 and 3. It must keep its place as element 1, or label 3 would
    // move off element 2.
    Array s = Props(Labels(4, 4, {{{1, 1}, 1}, {{3, 3}, 3}}), {"Area", "Centroid"});
    ASSERT_EQ(DimsOf(s), (std::vector<unsigned>{3, 1}));
    EXPECT_EQ(Value(s, 0, "Area"), 1);
    EXPECT_EQ(Value(s, 2, "Area"), 1);
    for (const char* name : {"Area", "Centroid"}) {
        const mxArray* f = Field(s, 1, name);
        // Either an unset field or an empty array is accepted for a missing label.
        EXPECT_TRUE(f == nullptr || _mx2qv_IsEmpty(f)) << name;
    }

    // 70000 and 70001 are two regions (not merged at a 16-bit ceiling).
    std::vector<std::pair<Pixel, double>> px = Label(Block(10, 12, 10, 12), 70000);
    for (const auto& p : Label(Block(100, 101, 200, 201), 70001)) px.push_back(p);
    // The image needs its 300 x 300 = 90000 pixels so that label 70001 stays within the limit on
    // label values. Were labels capped at 65535, both blocks would end up in one region.
    Array big = Props(Labels(300, 300, px), {"Area", "BoundingBox"});
    ASSERT_EQ(DimsOf(big), (std::vector<unsigned>{70001, 1}));
    EXPECT_EQ(Value(big, 69999, "Area"), 9);
    EXPECT_EQ(Value(big, 70000, "Area"), 4);
    EXPECT_EQ(Values(big, 70000, "BoundingBox"), (std::vector<double>{199.5, 99.5, 2, 2}));
    EXPECT_EQ(Field(big, 0, "Area") == nullptr || _mx2qv_IsEmpty(Field(big, 0, "Area")), true);
}

TEST_F(RegionPropsMex, LabelValuesOfEveryClass) {
    // Double: 2.6 rounds to label 3, -1 and NaN are background.
    Array d = zoraru::MakeNumeric<double>({2.6, 3, -1, NAN, 1, 2}, {2, 3});
    Array s = Props(d, {"Area", "PixelIdxList"});
    ASSERT_EQ(DimsOf(s), (std::vector<unsigned>{3, 1}));
    // Linear indices 1 and 2 hold 2.6 and 3, which share label 3; indices 3 and 4, holding -1 and
    // NaN, appear in no region.
    EXPECT_EQ(Values(s, 2, "PixelIdxList"), (std::vector<double>{1, 2}));
    EXPECT_EQ(Values(s, 0, "PixelIdxList"), (std::vector<double>{5}));
    EXPECT_EQ(Values(s, 1, "PixelIdxList"), (std::vector<double>{6}));

    Array f = zoraru::MakeNumeric<float>({0, 1.4f, 0.6f, 2}, {2, 2});
    // 1.4 and 0.6 both round to 1, so indices 2 and 3 form label 1.
    EXPECT_EQ(Values(Props(f, {"PixelIdxList"}), 0, "PixelIdxList"), (std::vector<double>{2, 3}));
    Array i16 = zoraru::MakeNumeric<std::int16_t>({-3, 1, 2, -1}, {2, 2});
    Array si = Props(i16, {"Area"});
    // The negative values of a signed class are background, leaving labels 1 and 2.
    ASSERT_EQ(DimsOf(si), (std::vector<unsigned>{2, 1}));
    EXPECT_EQ(Value(si, 1, "Area"), 1);
    Array u16 = zoraru::MakeNumeric<std::uint16_t>({3, 3, 1, 2}, {2, 2});
    EXPECT_EQ(Value(Props(u16, {"Area"}), 2, "Area"), 2);
    Array u8 = zoraru::MakeNumeric<std::uint8_t>({1, 0, 0, 1}, {2, 2});
    EXPECT_EQ(Values(Props(u8, {"PixelList"}), 0, "PixelList"), (std::vector<double>{1, 2, 1, 2}));
}

TEST_F(RegionPropsMex, ConvexHullOfScatteredPixelsMatchesAnIndependentHull) {
    // Random pixels in a box (pieces, holes, collinear runs): the hull's corners are
    // those of all the pixels' edge midpoints, clockwise in the display, closed, and the
    // convex image holds the region.
    std::mt19937 gen(3801);
    for (int trial = 0; trial < 40; ++trial) {
        const unsigned M = 3 + gen() % 12, N = 3 + gen() % 12;
        // Between 1 and half the pixels plus 1 are drawn, with repeats allowed. The first draw
        // always finds an empty image, so there is at least one pixel and element 0 exists.
        const int count = 1 + static_cast<int>(gen() % (M * N / 2 + 1));
        std::vector<double> v(M * N, 0.0);
        std::vector<Pt> midpoints;  // (column, row)
        for (int k = 0; k < count; ++k) {
            const unsigned i = gen() % (M * N);
            if (v[i] != 0) continue;
            v[i] = 1;
            const double r = i % M + 1.0, c = i / M + 1.0;
            for (const Pt& d : {Pt{-0.5, 0}, Pt{0.5, 0}, Pt{0, -0.5}, Pt{0, 0.5}})
                midpoints.push_back({c + d.first, r + d.second});
        }
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        Array s = Props(zoraru::MakeNumeric<double>(v, {M, N}), {"ConvexHull", "ConvexImage", "Image", "Solidity"});
        const std::vector<Pt> hull = Points(s, 0, "ConvexHull");
        // The smallest hull is one pixel's four midpoints plus the closing point. Fatal on
        // failure, since front, back and the removal of the last point need a filled list.
        ASSERT_GE(hull.size(), 5u);
        EXPECT_EQ(hull.front(), hull.back());
        const std::vector<Pt> corners(hull.begin(), hull.end() - 1);
        const std::vector<Pt> expect = WrapHullCorners(midpoints);
        // Sets make the comparison independent of where each walk starts and which way it goes.
        // The size check that follows catches a corner listed twice, which a set would hide.
        EXPECT_EQ(std::set<Pt>(corners.begin(), corners.end()), std::set<Pt>(expect.begin(), expect.end()));
        EXPECT_EQ(corners.size(), expect.size());
        // Clockwise in the display (rows down) is a left turn in (column, row).
        for (std::size_t k = 0; k < corners.size(); ++k)
            EXPECT_GT(HullCross(corners[k], corners[(k + 1) % corners.size()], corners[(k + 2) % corners.size()]), 0);
        // It starts at the left edge of the top pixel of the leftmost column.
        EXPECT_EQ(hull.front(), *std::min_element(midpoints.begin(), midpoints.end()));
        const std::vector<std::vector<int>> image = Mask(s, 0, "Image");
        const std::vector<std::vector<int>> convex = Mask(s, 0, "ConvexImage");
        for (std::size_t r = 0; r < image.size(); ++r)
            for (std::size_t c = 0; c < image[r].size(); ++c) EXPECT_LE(image[r][c], convex[r][c]);
        const double solidity = Value(s, 0, "Solidity");
        EXPECT_GT(solidity, 0);
        EXPECT_LE(solidity, 1);
    }
}
