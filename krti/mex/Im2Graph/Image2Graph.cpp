// Image-to-graph builders: the closed-form two-dimensional one and the general one
// over a connectivity mask.
#include "mex/Im2Graph/Image2Graph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "Exception.h"
#include "IppUtils.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// This is the double nearest to the square root of 2, so diagonals weigh the same here as in the
// mask route, which takes std::sqrt(2.0).
const double kIm2GraphSqrt2 = 1.4142135623730951;

// The mask's neighbours: subscript offsets (-1, 0, 1) per image dimension, in the
// mask's storage order (first dimension fastest), and their weights.
struct Im2GraphNeighbour {
    std::vector<int> delta;
    double weight;
};

// Walks the mask cell by cell, with sub counting along as the cell's subscripts, and turns each
// set cell into an offset from the centre. In a 3 x 3 mask, cell 5 has subscripts (2, 1), hence
// delta (1, 0) and weight 1; cell 0 gives (-1, -1) and sqrt(2). An empty mask yields no
// neighbours, and so a graph without edges.
std::vector<Im2GraphNeighbour> Im2GraphMaskNeighbours(const CConnectivity& conn, int dims) {
    const ArrayNT<unsigned char>& mask = conn.mask;
    const int maskDims = mask.GetDimsNum();
    std::vector<Im2GraphNeighbour> result;
    if (maskDims <= 0 || mask.GetNumEl() == 0) return result;
    Require(maskDims <= dims, "Mask must have enough border pixels");
    for (int i = 0; i < maskDims; ++i) Require(mask.GetDim(i) <= 3, "Mask must have enough border pixels");
    std::vector<int> sub(static_cast<size_t>(maskDims), 0);
    const int cells = mask.GetNumEl();
    const unsigned char* m = mask.GetData();
    for (int c = 0; c < cells; ++c) {
        if (m[c] != 0) {
            // delta gets one entry per image dimension, not per mask dimension: callers index it
            // up to the image's count, and dimensions the mask lacks stay at offset 0.
            Im2GraphNeighbour nb{std::vector<int>(static_cast<size_t>(dims), 0), 0.0};
            int moved = 0;
            for (int i = 0; i < maskDims; ++i) {
                // Extent 3 is centred on 1; an extent of 1 holds only the centre.
                const int centre = mask.GetDim(i) / 2;
                nb.delta[static_cast<size_t>(i)] = sub[static_cast<size_t>(i)] - centre;
                moved += nb.delta[static_cast<size_t>(i)] != 0 ? 1 : 0;
            }
            nb.weight = std::sqrt(static_cast<double>(moved));
            // The centre cell moves along no dimension and is dropped, otherwise each pixel would
            // get an edge to itself.
            if (moved > 0) result.push_back(nb);
        }
        for (int i = 0; i < maskDims; ++i) {
            if (++sub[static_cast<size_t>(i)] < mask.GetDim(i)) break;
            sub[static_cast<size_t>(i)] = 0;
        }
    }
    return result;
}

// Takes a double so that a count beyond the int range can be tested before it is cast to int.
void Im2GraphRequireFits(double entries) {
    Require(entries <= static_cast<double>(INT_MAX), "Graph is too large");
}

}  // namespace

// Straight edges number (w - 1)h + w(h - 1), and 8 neighbours add 2(w - 1)(h - 1) diagonals. For 3
// x 2 that is 7 and 7 + 4 = 11. The formulas hold for sizes of at least 1.
std::int64_t CountGraphEdges2d(std::int64_t w, std::int64_t h, int connectivity) {
    if (connectivity == 4) return 2 * w * h - w - h;
    if (connectivity == 8) return 4 * w * h - 3 * w - 3 * h + 2;  // w - 1 or h - 1 for one row or column
    Fail("Illegal value");
}

// For one offset, the pixels whose neighbour lies inside number size - |delta| along each
// dimension, multiplied together. A 3 x 2 image with 4 neighbours gives 2 * 2 twice and 3 * 1
// twice, 14 entries for 7 edges. The clamp at 0 keeps an empty dimension from contributing a
// negative factor.
double CountGraphEntriesNd(const CVector2<int>& sizes, const CConnectivity& conn) {
    const int d = sizes.GetSize();
    double total = 0;
    for (const Im2GraphNeighbour& nb : Im2GraphMaskNeighbours(conn, d)) {
        double pairs = 1;
        for (int i = 0; i < d; ++i) pairs *= std::max(0, sizes[i] - std::abs(nb.delta[static_cast<size_t>(i)]));
        total += pairs;
    }
    return total;
}

// Each pixel emits only its neighbours ahead: the next in its row and those in the row below. The
// pair is thus met from one end only, and each edge is written once.
void CImage2Graph::FillGraphEdges2d(int width, int height, VectorNT<double>& from, VectorNT<double>& to,
                                    VectorNT<double>& weight, int connectivity) const {
    const std::int64_t e = CountGraphEdges2d(width, height, connectivity);
    // put writes without a bounds check, so the lengths must equal the closed-form count exactly.
    Require(from.GetLength() == e && to.GetLength() == e && weight.GetLength() == e, "Sizes mismatch");
    double* f = from.GetData();
    double* t = to.GetData();
    double* wt = weight.GetData();
    std::int64_t k = 0;
    const std::int64_t w = width;
    auto put = [&](std::int64_t p, std::int64_t q, double value) {
        f[k] = static_cast<double>(p);
        t[k] = static_cast<double>(q);
        wt[k] = value;
        ++k;
    };
    const bool eight = connectivity == 8 && width > 1;
    for (std::int64_t y = 0; y + 1 < height; ++y) {
        const std::int64_t row = indexBase + w * y;
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int64_t p = row + x;
            if (x + 1 < w) put(p, p + 1, 1.0);
            if (eight && x + 1 < w) put(p, p + w + 1, kIm2GraphSqrt2);
            put(p, p + w, 1.0);
            if (eight && x > 0) put(p, p + w - 1, kIm2GraphSqrt2);
        }
    }
    // The last row has nothing below it, so only its horizontal edges remain. For 3 x 2 with 8
    // neighbours the loop above writes 3 + 4 + 2 = 9 edges and this one 2, making the 11 counted.
    if (height > 0) {
        const std::int64_t row = indexBase + w * (height - 1);
        for (std::int64_t x = 0; x + 1 < w; ++x) put(row + x, row + x + 1, 1.0);
    }
}

void CImage2Graph::BuildGraphEdgesNd(const CVector2<int>& sizes, VectorNT<double>& from, VectorNT<double>& to,
                                     VectorNT<double>& weight, const CConnectivity& conn) const {
    const int d = sizes.GetSize();
    const std::vector<Im2GraphNeighbour> nbs = Im2GraphMaskNeighbours(conn, d);
    const double count = CountGraphEntriesNd(sizes, conn);
    // Must precede the cast below, since converting a double outside the int range is undefined.
    Im2GraphRequireFits(count);
    const int total = static_cast<int>(count);
    from.Init(total);
    to.Init(total);
    weight.Init(total);
    if (total == 0) return;

    // Linear offsets of the neighbours (64 bits: the node numbers may pass 2^31).
    std::vector<std::int64_t> strides(static_cast<size_t>(d), 1);
    // The product is formed in 64 bits because the previous stride is already 64 bits wide. Sizes
    // 4 x 3 x 2 give strides 1, 4, 12, so delta (1, -1, 0) becomes the linear offset -3.
    for (int i = 1; i < d; ++i) strides[static_cast<size_t>(i)] = strides[static_cast<size_t>(i - 1)] * sizes[i - 1];
    std::vector<std::int64_t> offsets;
    for (const Im2GraphNeighbour& nb : nbs) {
        std::int64_t o = 0;
        for (int i = 0; i < d; ++i) o += nb.delta[static_cast<size_t>(i)] * strides[static_cast<size_t>(i)];
        offsets.push_back(o);
    }
    const std::int64_t pixels = strides[static_cast<size_t>(d - 1)] * sizes[d - 1];
    double* f = from.GetData();
    double* t = to.GetData();
    double* wt = weight.GetData();
    int k = 0;
    std::vector<int> sub(static_cast<size_t>(d), 0);
    for (std::int64_t p = 0; p < pixels; ++p) {
        for (size_t j = 0; j < nbs.size(); ++j) {
            bool inside = true;
            for (int i = 0; i < d && inside; ++i) {
                // The test is made per dimension because a linear offset alone would wrap: in a
                // 3-wide image, pixel 2 plus 1 is pixel 3, the start of the next row. It accepts
                // exactly the pixels counted by CountGraphEntriesNd, so k ends at total.
                const int s = sub[static_cast<size_t>(i)] + nbs[j].delta[static_cast<size_t>(i)];
                inside = s >= 0 && s < sizes[i];
            }
            if (!inside) continue;
            f[k] = static_cast<double>(p + indexBase);
            t[k] = static_cast<double>(p + indexBase + offsets[j]);
            wt[k] = nbs[j].weight;
            ++k;
        }
        // Advances the subscripts together with p, first dimension fastest; skipping a step would
        // pair p with the wrong position.
        for (int i = 0; i < d; ++i) {
            if (++sub[static_cast<size_t>(i)] < sizes[i]) break;
            sub[static_cast<size_t>(i)] = 0;
        }
    }
}

void Image2Graph(const CVector2<int>& sizes, const CConnectivity& conn, CSafeVector<mxArray*>& outputs) {
    CImage2Graph builder(1);
    if (sizes.GetSize() <= 2) {
        const int w = sizes[0];
        const int h = sizes.GetSize() > 1 ? sizes[1] : 1;  // one size: a single column
        const int c = GetConn2d(conn.count);
        const std::int64_t e = CountGraphEdges2d(w, h, c);
        Im2GraphRequireFits(2.0 * static_cast<double>(e));
        const int n = static_cast<int>(2 * e);
        AutoPtr<myArray> out[3];
        VectorNT<double> view[3], first[3];
        for (int i = 0; i < 3; ++i) {
            out[i] = CreateMyVector(n, MyType(mtDouble), false);
            AssignOutput(outputs, out[i], i);
            GetVectorNT(out[i], view[i]);
        }
        // Leaves after the outputs are assigned, so a single pixel still returns three empty
        // vectors.
        if (e == 0) return;
        // These views cover the first e elements of the output vectors, so the builder sees the
        // exact length it demands and writes straight into the results.
        for (int i = 0; i < 3; ++i) first[i].InitData(view[i].GetData(), Size2d<int>(static_cast<int>(e), 1), C1);
        builder.FillGraphEdges2d(w, h, first[0], first[1], first[2], c);
        const size_t bytes = static_cast<size_t>(e) * sizeof(double);
        // The second half holds the reversed edges: from and to swap, the weights repeat. Only
        // first halves are read and only second halves written, so the copies never overlap or
        // disturb each other.
        std::memcpy(view[1].GetData() + e, view[0].GetData(), bytes);
        std::memcpy(view[0].GetData() + e, view[1].GetData(), bytes);
        std::memcpy(view[2].GetData() + e, view[2].GetData(), bytes);
        return;
    }
    VectorNT<double> lists[3];
    builder.BuildGraphEdgesNd(sizes, lists[0], lists[1], lists[2], conn);
    for (int i = 0; i < 3; ++i) {
        const int n = lists[i].GetLength();
        AutoPtr<myArray> out = CreateMyVector(n, MyType(mtDouble), false);
        AssignOutput(outputs, out, i);
        // The builder sizes its own lists, so the results are copied over here; an empty list has
        // nothing to copy.
        if (n > 0) std::memcpy(out->GetPr(), lists[i].GetData(), static_cast<size_t>(n) * sizeof(double));
    }
}
