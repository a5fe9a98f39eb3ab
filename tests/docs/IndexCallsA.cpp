// Rows of the entry-point index's call test; see IndexCalls.h.
#include <cstdint>
#include <utility>

#include "IndexCalls.h"

namespace index_calls_a {

using zoraru::Array;
using zoraru::MakeChar;
using zoraru::MakeScalar;

template <class... A>
std::vector<Array> Inputs(A&&... a) {
    std::vector<Array> v;
    (v.push_back(std::forward<A>(a)), ...);
    return v;
}

// An 8 x 8 uint8 image with every value different along each column.
Array Grey() {
    std::vector<std::uint8_t> v(64);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>((i * 37) % 251);
    return zoraru::MakeNumeric<std::uint8_t>(v, {8, 8});
}

// An 8 x 8 binary image: a 4 x 4 square at rows and columns 3 to 6 (from 1).
Array Square() {
    std::vector<bool> v(64, false);
    for (int c = 2; c < 6; ++c)
        for (int r = 2; r < 6; ++r) v[r + 8 * c] = true;
    return zoraru::MakeLogical(v, {8, 8});
}

Array Doubles(const std::vector<double>& values, const std::vector<unsigned>& dims) {
    return zoraru::MakeNumeric<double>(values, dims);
}

Array Ones3() { return Doubles(std::vector<double>(9, 1.0), {3, 3}); }

Array Empty() { return Doubles({}, {0, 0}); }

std::vector<IndexCall> Rows() {
    return {
        // Threads and classes
        {"SetThreadsMex", "pool = SetThreadsMex(n = [])", 0, 1, [] { return Inputs(); }},
        {"ConvertImageMex", "B = ConvertImageMex(class, I, ...)", 1, 1,
         [] { return Inputs(MakeChar("DOUBLE"), Grey()); }},
        {"Mat2GrayMex", "J = Mat2GrayMex(I, [low high] = [min(I) max(I)])", 1, 1, [] { return Inputs(Grey()); }},

        // Structuring elements and morphology
        {"StrelMex", "se = StrelMex(op, arg, ...)", 1, 1, [] { return Inputs(MakeChar("Construct"), Ones3()); }},
        {"ConnDefMex", "C = ConnDefMex(ndims, type)", 1, 1,
         [] { return Inputs(MakeScalar(2), MakeChar("Minimal")); }},
        {"ElementaryMorphMex", "J = ElementaryMorphMex(op, I, nhood, heights = [], size = \"Same\")", 1, 1,
         [] { return Inputs(MakeChar("erode"), Grey(), Ones3()); }},
        {"MorphReconstructMex", "J = MorphReconstructMex(marker, mask, conn = [])", 1, 1,
         [] { return Inputs(zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(64, 0), {8, 8}), Grey()); }},
        {"AdvanceMorphMex", "J = AdvanceMorphMex(op, I, h = 0, conn = [])", 1, 1,
         [] { return Inputs(MakeChar("HMin"), Grey()); }},
        {"ImImposeMinMex", "J = ImImposeMinMex(I, marker, conn = [])", 1, 1,
         [] { return Inputs(Grey(), Square()); }},
        {"ImFillMex", "J = ImFillMex(I, locations = [], conn = [])", 1, 1, [] { return Inputs(Square()); }},
        {"LabelCCMex", "[L, n] = LabelCCMex(BW, conn = [])", 1, 2, [] { return Inputs(Square()); }},
        {"WatershedMex", "L = WatershedMex(I, seeds, ...)", 1, 1,
         [] {
             std::vector<double> seeds(64, 0.0);
             seeds[0] = 1;
             seeds[63] = 2;
             return Inputs(Grey(), Doubles(seeds, {8, 8}));
         }},
        {"WatershedNMex", "L = WatershedNMex(I, conn = [])", 1, 1, [] { return Inputs(Grey()); }},
        {"ApplyLutMex", "A = ApplyLutMex(BW, lut)", 1, 1,
         [] {
             std::vector<double> lut(16);
             for (int i = 0; i < 16; ++i) lut[i] = i;
             return Inputs(Square(), Doubles(lut, {16, 1}));
         }},
        {"BwMorphMex", "B = BwMorphMex(op, BW, n = 1)", 1, 1, [] { return Inputs(MakeChar("thin"), Square()); }},
        {"BwHitMissMex", "B = BwHitMissMex(BW, se1, se2)", 1, 1,
         [] {
             return Inputs(Square(), Doubles({0, 1, 0, 1, 1, 1, 0, 1, 0}, {3, 3}),
                           Doubles({1, 0, 1, 0, 0, 0, 1, 0, 1}, {3, 3}));
         }},
        {"BwPackMex", "B = BwPackMex(op, A, ...)", 1, 1, [] { return Inputs(MakeChar("Pack"), Square()); }},
        {"BwAreaMex", "a = BwAreaMex(BW)", 1, 1, [] { return Inputs(Square()); }},
        {"BwAreaOpenMex", "B = BwAreaOpenMex(BW, P, conn = [])", 1, 1,
         [] { return Inputs(Square(), MakeScalar(2)); }},
        {"BwEulerMex", "e = BwEulerMex(BW, conn = 8)", 1, 1, [] { return Inputs(Square()); }},
        {"BwPerimMex", "B = BwPerimMex(BW, conn = [])", 1, 1, [] { return Inputs(Square()); }},
        {"BwDistMex", "D = BwDistMex(BW, metric = \"euclidean\")", 1, 1, [] { return Inputs(Square()); }},
        {"BwUltErodeMex", "B = BwUltErodeMex(BW, metric = \"euclidean\", conn = 8)", 1, 1,
         [] { return Inputs(Square()); }},
        {"BwSelectMex", "[B, idx] = BwSelectMex(BW, c, r, conn = 8)", 1, 2,
         [] { return Inputs(Square(), MakeScalar(3), MakeScalar(4)); }},
        {"BwTraceMex", "B = BwTraceMex(BW, P, dir, conn = 8, maxlen = -1, ...)", 1, 1,
         [] { return Inputs(Square(), Doubles({3, 3}, {1, 2}), MakeChar("N")); }},
        {"BoundariesMex", "[B, L, n, P] = BoundariesMex(BW, conn = 8, holes = \"Holes\")", 1, 4,
         [] { return Inputs(Square()); }},

        // Filtering
        {"ImFilterMex",
         "J = ImFilterMex(I, h, padval = 0, border = \"const\", kind = \"Corr\", size = \"Same\")", 1, 1,
         [] { return Inputs(Grey(), Ones3()); }},
        {"FixFilterMex", "J = FixFilterMex(I, name, p1, p2 = [], border = \"replicate\")", 1, 1,
         [] { return Inputs(Grey(), MakeChar("gaussian"), Empty()); }},
        {"GenFilterMex", "h = GenFilterMex(name, p1 = [], p2 = [])", 1, 1, [] { return Inputs(MakeChar("sobel")); }},
        {"Conv2Mex", "C = Conv2Mex(I, h, shape = \"full\")", 1, 1, [] { return Inputs(Grey(), Ones3()); }},
        {"ImGradientMex", "[Gy, Gx] = ImGradientMex(I)", 2, 2, [] { return Inputs(Grey()); }},
        {"MedianFilterMex", "J = MedianFilterMex(I, [m n], pad = \"zeros\", padval = 0)", 1, 1,
         [] { return Inputs(Grey(), Doubles({3, 3}, {1, 2})); }},
        {"OrdFilter2Mex", "J = OrdFilter2Mex(I, order, mask = [], pad = \"zeros\", padval = 0)", 1, 1,
         [] { return Inputs(Grey(), MakeScalar(5)); }},
        {"RangeFilterMex", "R = RangeFilterMex(I, nhood = [], ...)", 1, 1, [] { return Inputs(Grey()); }},
        {"StdFilterMex", "S = StdFilterMex(I, nhood = [], pad = \"symmetric\", padval = 0)", 1, 1,
         [] { return Inputs(Grey()); }},
        {"EntropyFilterMex", "E = EntropyFilterMex(I, nhood = [])", 1, 1, [] { return Inputs(Grey()); }},
        {"WienerFilterMex", "[J, noise] = WienerFilterMex(I, [m n] = [3 3], noise = [], border = \"const\", ...)", 1,
         2, [] { return Inputs(Grey()); }},
        {"PadArrayMex", "B = PadArrayMex(A, padsize, padval = 0, method = \"const\", direction = \"both\")", 1, 1,
         [] { return Inputs(Grey(), Doubles({2, 2}, {1, 2})); }},
    };
}

}  // namespace index_calls_a

std::vector<IndexCall> IndexCallsA() { return index_calls_a::Rows(); }
