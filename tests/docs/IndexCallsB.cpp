// Rows of the entry-point index's call test; see IndexCalls.h.
#include <cstdint>
#include <utility>

#include "IndexCalls.h"

namespace index_calls_b {

using zoraru::Array;
using Inputs = std::vector<Array>;

// A rows x columns (x planes) uint8 image of varied values.
Array Image(unsigned rows, unsigned columns, unsigned planes = 1) {
    // Samples are laid out in storage order: down a column, then across the columns, then plane by
    // plane. The vector's length has to equal the product of the dimensions passed to MakeNumeric
    // below.
    std::vector<std::uint8_t> v(rows * columns * planes);
    // Because 37 is odd, the values repeat only after 256 elements, so the 64 pixels of an 8 x 8
    // image all differ. The sequence starts 11, 48, 85 and first wraps at element 7, where 270
    // becomes 14.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>((i * 37 + 11) % 256);
    // A single plane gives a two-dimensional array; a third dimension is passed only when there is
    // more than one plane, as in the 4 x 4 x 3 colour images.
    return planes == 1 ? zoraru::MakeNumeric(v, {rows, columns}) : zoraru::MakeNumeric(v, {rows, columns, planes});
}

// Values are given column by column, and their number must be the product of dims. The affine
// row's {1, 0, 0, 1, 0, 0} with {2, 3} reads as columns (1, 0), (0, 1) and (0, 0): an identity
// with no shift.
Array Doubles(const std::vector<double>& values, const std::vector<unsigned>& dims) {
    return zoraru::MakeNumeric(values, dims);
}

Array Row(const std::vector<double>& values) { return Doubles(values, {1, static_cast<unsigned>(values.size())}); }

// The matrix is symmetric, so it reads the same by rows or by columns.
Array Identity3() { return Doubles({1, 0, 0, 0, 1, 0, 0, 0, 1}, {3, 3}); }

// The first output of an entry point that builds a struct another call takes.
Array Made(const std::string& name, std::vector<Array> in) {
    // The pointers are borrowed from the arrays in `in`, which is taken by value and so outlives
    // the call below.
    std::vector<const mxArray*> args;
    for (const Array& a : in) args.push_back(a.get());
    zoraru::Result r = zoraru::Call(name, 1, args);
    // A failed helper call throws out of the row's input function, with the helper's name in the
    // message, so it is not mistaken for a failure of the entry point under test.
    if (!r.ok()) throw zoraru::Error(name + ": " + r.error);
    return std::move(r.outputs[0]);
}

// Builds the transform through MakeTFormMex itself, so the rows that take one also depend on that
// entry point working.
Array AffineTForm() {
    std::vector<Array> in;
    in.push_back(zoraru::MakeChar("Affine"));
    in.push_back(Identity3());
    return Made("MakeTFormMex", std::move(in));
}

// Gathers the arguments into a vector by push_back, because a braced list would copy each element
// where this moves the temporaries. The comma fold runs from left to right, so inputs keep the
// order of the documented arguments.
template <class... A>
Inputs Of(A&&... a) {
    Inputs v;
    (v.push_back(std::forward<A>(a)), ...);
    return v;
}

// A row holds the entry point's name, its documented call, the fewest and the most outputs, and a
// function that builds the inputs. The test runs that function afresh for each of the two output
// counts, so it must be repeatable and return new arrays each time.
std::vector<IndexCall> Rows() {
    using zoraru::MakeChar;
    // The call text must equal the index cell character for character, and the inputs must match
    // its arguments without a default. ImResizeMex(I, size, method = "bilinear") therefore gets
    // two arrays: the image and the scale 0.5.
    return {
        // Geometry and sampling
        {"ImResizeMex", R"(B = ImResizeMex(I, size, method = "bilinear"))", 1, 1,
         [] { return Of(Image(8, 8), zoraru::MakeScalar(0.5)); }},
        {"ImRotateMex", R"(B = ImRotateMex(I, angle, method = "bilinear", ...))", 1, 1,
         [] { return Of(Image(8, 8), zoraru::MakeScalar(30)); }},
        {"ImAffineMex", R"([B, extent] = ImAffineMex(I, T, method = "bilinear", ...))", 1, 2,
         [] { return Of(Image(8, 8), Doubles({1, 0, 0, 1, 0, 0}, {2, 3})); }},
        {"ImPerspectiveMex", R"([B, extent] = ImPerspectiveMex(I, T, method = "bilinear", ...))", 1,
         2, [] { return Of(Image(8, 8), Identity3()); }},
        {"Interp2Mex", R"(V = Interp2Mex(I, X, Y, method = "bilinear", "PadVal" = 0))", 1, 1,
         [] { return Of(Image(8, 8), Row({1, 2.5}), Row({1, 3})); }},
        {"PyrSampleMex", R"(B = PyrSampleMex(dir, I, ...))", 1, 1, [] { return Of(MakeChar("Down"), Image(8, 8)); }},
        {"ImPixelMex", R"([x, y, P] = ImPixelMex(I, Xi, Yi))", 1, 3,
         [] { return Of(Image(8, 8), Row({1, 2}), Row({3, 4})); }},
        {"ImProfileMex", R"([cx, cy, P, xi, yi] = ImProfileMex(I, Xi, Yi, ...))", 1, 5,
         [] { return Of(Image(8, 8), Row({1, 8}), Row({1, 8})); }},
        {"ImTransformMex", R"([B, XData, YData] = ImTransformMex(I, T, interp = "linear", ...))", 1, 3,
         [] { return Of(Image(8, 8), AffineTForm()); }},
        {"TFormArrayMex", R"(B = TFormArrayMex(A, T, R, tdimsA, tdimsB, tsizeB, tmap = [], F = []))", 1, 1,
         [] {
             // Six inputs for the six arguments before tmap and F, which have defaults. The
             // transform and the resampler are structs, so both come from helper calls.
             return Of(Image(8, 8), AffineTForm(), Made("MakeResamplerMex", Of(MakeChar("linear"), MakeChar("fill"))),
                       Row({1, 2}), Row({1, 2}), Row({8, 8}));
         }},

        // Transforms and registration
        {"MakeTFormMex", R"(T = MakeTFormMex(type, A, ...))", 1, 1,
         [] { return Of(MakeChar("Affine"), Identity3()); }},
        {"FitCP2ModelMex", R"(T = FitCP2ModelMex(inPts, refPts, model, order = 2))", 1, 1,
         [] {
             // Four points per set, the first column holding x and the second y. Each reference
             // point is its input point moved by (2, 1): (1, 1) to (3, 2), (5, 1) to (7, 2), (1,
             // 5) to (3, 6), (6, 7) to (8, 8). They are not on one line, so an affine fit has a
             // unique, exact solution.
             return Of(Doubles({1, 5, 1, 6, 1, 1, 5, 7}, {4, 2}), Doubles({3, 7, 3, 8, 2, 2, 6, 8}, {4, 2}),
                       MakeChar("Affine"));
         }},
        {"FlipTFormMex", R"(Tinv = FlipTFormMex(T))", 1, 1, [] { return Of(AffineTForm()); }},
        {"TFormFwdMex", R"(X = TFormFwdMex(T, U, ...))", 1, 2,
         [] { return Of(AffineTForm(), Doubles({1, 2, 3, 4, 5, 6}, {3, 2})); }},
        {"TFormInvMex", R"(U = TFormInvMex(T, X, ...))", 1, 2,
         [] { return Of(AffineTForm(), Doubles({1, 2, 3, 4, 5, 6}, {3, 2})); }},
        {"MakeResamplerMex", R"(R = MakeResamplerMex(interp, padmethod))", 1, 1,
         [] { return Of(MakeChar("linear"), MakeChar("fill")); }},
        {"NCC2Mex", R"(C = NCC2Mex(tpl, I, shape = "full"))", 1, 1, [] { return Of(Image(3, 3), Image(8, 8)); }},
        {"SSD2Mex", R"(D = SSD2Mex(tpl, I, shape = "valid"))", 1, 1, [] { return Of(Image(3, 3), Image(8, 8)); }},
        {"SAD2Mex", R"(D = SAD2Mex(tpl, I))", 1, 1, [] { return Of(Image(3, 3), Image(8, 8)); }},
        {"CPCorrMex", R"(P = CPCorrMex(inPts, basePts, I, base, "TplSize" = 11, "SearchHalfSize" = 5))", 1, 1,
         [] { return Of(Row({4, 4}), Row({4, 4}), Image(8, 8), Image(8, 8)); }},

        // Colour
        {"ColorSpaceTransMex", R"(B = ColorSpaceTransMex(conv, I, ...))", 1, 1,
         [] { return Of(MakeChar("RGB2HSV"), Image(4, 4, 3)); }},
        {"MakeCFormMex", R"(C = MakeCFormMex(type, ...))", 1, 1, [] { return Of(MakeChar("srgb2lab")); }},
        {"ApplyCFormMex", R"(B = ApplyCFormMex(I, C))", 1, 1,
         [] { return Of(Image(4, 4, 3), Made("MakeCFormMex", Of(MakeChar("srgb2lab")))); }},
        {"ImageEncoderMex", R"(B = ImageEncoderMex(I, space, class))", 1, 1,
         [] {
             // Three planes of 2 x 2, so the first pixel is (50, 0, 0) and the second (70, -5,
             // -20). Doubles are used because the last two planes hold negative values, which the
             // uint8 of Image cannot.
             return Of(Doubles({50, 70, 20, 90, 0, -5, 30, 10, 0, -20, 15, 5}, {2, 2, 3}),
                       MakeChar("Lab"), MakeChar("uint8"));
         }},
        {"RGB2IndMex", R"([X, map] = RGB2IndMex(RGB, n = [], dither = "dither"))", 1, 2,
         [] { return Of(Image(4, 4, 3)); }},
        {"Gray2IndMex", R"([X, map] = Gray2IndMex(I, n = 64))", 1, 2, [] { return Of(Image(8, 8)); }},
        {"Ind2GrayMex", R"(G = Ind2GrayMex(X, map))", 1, 1,
         [] {
             // The indices 0 to 3 cover the four map rows counted from zero: black, red, green and
             // mid grey. The map is filled by columns, so its first four numbers are the red
             // components. The element type is spelled out because it cannot be deduced from a
             // braced list.
             return Of(zoraru::MakeNumeric<std::uint8_t>({0, 1, 2, 3}, {2, 2}),
                       Doubles({0, 1, 0, 0.5, 0, 0, 1, 0.5, 0, 0, 0, 0.5}, {4, 3}));
         }},
        {"IntLutMex", R"(B = IntLutMex(I, lut))", 1, 1,
         [] {
             // One entry for each possible uint8 value, in reversed order: entry 0 is 255 and
             // entry 11, the value of the image's first pixel, is 244.
             std::vector<std::uint8_t> lut(256);
             for (int i = 0; i < 256; ++i) lut[i] = static_cast<std::uint8_t>(255 - i);
             return Of(Image(8, 8), zoraru::MakeNumeric(lut, {1, 256}));
         }},
        {"Label2RGBMex", R"(RGB = Label2RGBMex(L, map = "jet", zerocolor = [1 1 1], order = "noshuffle"))", 1, 1,
         [] { return Of(Doubles({0, 1, 2, 3}, {2, 2})); }},
        {"GammaMex", R"(B = GammaMex(dir, I, params = []))", 1, 1, [] { return Of(MakeChar("Fwd"), Image(8, 8)); }},
        {"Im2BWMex", R"(BW = Im2BWMex(I, level = 0.5))", 1, 1, [] { return Of(Image(8, 8)); }},
        {"ImAdjustMex", R"(J = ImAdjustMex(I, ...))", 1, 1,
         [] { return Of(Image(8, 8)); }},
        {"ImComplementMex", R"(C = ImComplementMex(I))", 1, 1, [] { return Of(Image(8, 8)); }},
        {"StretchLimMex", R"(lim = StretchLimMex(I, tol = [0.01 0.99]))", 1, 1, [] { return Of(Image(8, 8)); }},

        // Histograms and statistics
        {"HistogramMex", R"([counts, x] = HistogramMex(I, bins = [], type = "Centers"))", 1, 2,
         [] { return Of(Image(8, 8)); }},
        {"HistEqMex", R"([J, T] = HistEqMex(I, hgram = 64))", 1, 2, [] { return Of(Image(8, 8)); }},
        {"CLAHEMex", R"(J = CLAHEMex(I, "NumTiles" = [8 8], "ClipLimit" = 0.01, "NBins" = 256, ...))", 1, 1,
         [] { return Of(Image(16, 16)); }},
        {"HistThreshMex", R"([t, crit, eff] = HistThreshMex(counts, method))", 1, 3,
         [] { return Of(Row({9, 7, 3, 1, 0, 2, 6, 8}), MakeChar("Otsu")); }},
        {"ImThresholdMex", R"(BW = ImThresholdMex(I, low, high, conn = 8))", 1, 1,
         [] { return Of(Image(8, 8), zoraru::MakeScalar(50), zoraru::MakeScalar(100)); }},
        {"ImageFuncMex", R"(s = ImageFuncMex(func, I))", 1, 1, [] { return Of(MakeChar("Mean"), Image(8, 8)); }},
        {"ImageNormMex", R"(v = ImageNormMex(A, B = [], name = "L2"))", 1, 1, [] { return Of(Image(8, 8)); }},
        {"ImMomentsMex", R"(m = ImMomentsMex(I, kind = "Spatial"))", 1, 1, [] { return Of(Image(8, 8)); }},
        {"CoOccurrenceMex", R"([glcm, SI] = CoOccurrenceMex(I, "Offset" = [0 1], "NumLevels" = 8, ...))", 1, 2,
         [] { return Of(Image(8, 8)); }},
        {"CoOccurrencePropsMex", R"(s = CoOccurrencePropsMex(glcm, names = "all"))", 1, 1,
         [] { return Of(Doubles({4, 1, 0, 2, 3, 1, 0, 1, 5}, {3, 3})); }},
    };
}

}  // namespace index_calls_b

// The test reaches this table through this function alone. Row, Rows and Inputs also exist in the
// table of IndexCallsC, which is why they stay inside the namespace.
std::vector<IndexCall> IndexCallsB() { return index_calls_b::Rows(); }
