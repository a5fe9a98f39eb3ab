// CQ: Wu's variance-based colour quantiser on cumulative 33 x 33 x 33 moment tables.
#include "mex/RGB2Ind/CQ.h"

#include <algorithm>

#include "Exception.h"

namespace {

// 32 cells per channel at indices 1 .. 32, plus a plane of zeros at index 0 that lets box sums
// read below the first cell without a special case.
constexpr int kCqSide = 33;
constexpr int kCqCells = kCqSide * kCqSide * kCqSide;

inline int CqAt(int r, int g, int b) { return r * kCqSide * kCqSide + g * kCqSide + b; }

}  // namespace

CQ::CQ()
    : weight(kCqCells), red(kCqCells), green(kCqCells), blue(kCqCells), squares(kCqCells) {}

// The sum over the cells r0 < r <= r1, and likewise for green and blue, by inclusion and exclusion
// at the eight corners. It holds only once the tables are cumulative.
template <class T>
T CQ::Volume(const box& c, const std::vector<T>& t) {
    return t[CqAt(c.r1, c.g1, c.b1)] - t[CqAt(c.r1, c.g1, c.b0)] - t[CqAt(c.r1, c.g0, c.b1)] +
           t[CqAt(c.r1, c.g0, c.b0)] - t[CqAt(c.r0, c.g1, c.b1)] + t[CqAt(c.r0, c.g1, c.b0)] +
           t[CqAt(c.r0, c.g0, c.b1)] - t[CqAt(c.r0, c.g0, c.b0)];
}

// The four terms of Volume that lie on the box's lower plane along axis, with their signs. They do
// not depend on the cut, so BestCut reads them once per axis.
template <class T>
T CQ::Bottom(const box& c, int axis, const std::vector<T>& t) {
    switch (axis) {
        case 0:
            return -t[CqAt(c.r0, c.g1, c.b1)] + t[CqAt(c.r0, c.g1, c.b0)] + t[CqAt(c.r0, c.g0, c.b1)] -
                   t[CqAt(c.r0, c.g0, c.b0)];
        case 1:
            return -t[CqAt(c.r1, c.g0, c.b1)] + t[CqAt(c.r1, c.g0, c.b0)] + t[CqAt(c.r0, c.g0, c.b1)] -
                   t[CqAt(c.r0, c.g0, c.b0)];
        default:
            return -t[CqAt(c.r1, c.g1, c.b0)] + t[CqAt(c.r1, c.g0, c.b0)] + t[CqAt(c.r0, c.g1, c.b0)] -
                   t[CqAt(c.r0, c.g0, c.b0)];
    }
}

// The other four terms of Volume with the upper bound along axis moved to p; Bottom + Top is the
// sum of the part from the lower bound up to and including p.
template <class T>
T CQ::Top(const box& c, int axis, int p, const std::vector<T>& t) {
    switch (axis) {
        case 0:
            return t[CqAt(p, c.g1, c.b1)] - t[CqAt(p, c.g1, c.b0)] - t[CqAt(p, c.g0, c.b1)] + t[CqAt(p, c.g0, c.b0)];
        case 1:
            return t[CqAt(c.r1, p, c.b1)] - t[CqAt(c.r1, p, c.b0)] - t[CqAt(c.r0, p, c.b1)] + t[CqAt(c.r0, p, c.b0)];
        default:
            return t[CqAt(c.r1, c.g1, p)] - t[CqAt(c.r1, c.g0, p)] - t[CqAt(c.r0, c.g1, p)] + t[CqAt(c.r0, c.g0, p)];
    }
}

namespace {

// Turns cell values into cumulative sums in place: line runs along z, area[z] adds the lines of
// plane x so far, and the finished plane x - 1 supplies the rest. Hence x must ascend, and a
// second pass over the same table would spoil it.
template <class T>
void CqAccumulate(std::vector<T>& t) {
    T area[kCqSide];
    for (int x = 1; x < kCqSide; ++x) {
        for (int z = 0; z < kCqSide; ++z) area[z] = 0;
        for (int y = 1; y < kCqSide; ++y) {
            T line = 0;
            for (int z = 1; z < kCqSide; ++z) {
                const int i = CqAt(x, y, z);
                line += t[i];
                area[z] += line;
                t[i] = t[i - kCqSide * kCqSide] + area[z];
            }
        }
    }
}

// Converted before multiplying, since the square of a large channel sum would overflow 64 bits.
inline float CqSquare(std::int64_t v) {
    const float f = static_cast<float>(v);
    return f * f;
}

}  // namespace

void CQ::AccumulateMoments() {
    CqAccumulate(weight);
    CqAccumulate(red);
    CqAccumulate(green);
    CqAccumulate(blue);
    CqAccumulate(squares);
}

// The summed squared distance from the mean, not divided by the count, so populous boxes weigh
// more. Red values 10 and 20 alone give 500 - 30 * 30 / 2 = 50. The box must hold pixels, as its
// weight is the divisor.
float CQ::BoxVariance(const box& c) const {
    const float dr = static_cast<float>(Volume(c, red));
    const float dg = static_cast<float>(Volume(c, green));
    const float db = static_cast<float>(Volume(c, blue));
    const float xx = Volume(c, squares);
    return xx - (dr * dr + dg * dg + db * db) / static_cast<float>(Volume(c, weight));
}

// The score is |sum|^2 / count added over both parts. The box's sum of squares is the same for
// every plane, so the highest score leaves the least variance within the parts.
float CQ::BestCut(const box& c, int axis, int first, int last, int& cut, std::int64_t wholeR, std::int64_t wholeG,
                  std::int64_t wholeB, std::int64_t wholeW) const {
    const std::int64_t baseR = Bottom(c, axis, red), baseG = Bottom(c, axis, green);
    const std::int64_t baseB = Bottom(c, axis, blue), baseW = Bottom(c, axis, weight);
    float best = 0;
    cut = -1;
    for (int i = first; i < last; ++i) {
        const std::int64_t hr = baseR + Top(c, axis, i, red), hg = baseG + Top(c, axis, i, green);
        const std::int64_t hb = baseB + Top(c, axis, i, blue), hw = baseW + Top(c, axis, i, weight);
        if (hw == 0) continue;
        float score = (CqSquare(hr) + CqSquare(hg) + CqSquare(hb)) / static_cast<float>(hw);
        const std::int64_t ur = wholeR - hr, ug = wholeG - hg, ub = wholeB - hb, uw = wholeW - hw;
        if (uw == 0) continue;
        score += (CqSquare(ur) + CqSquare(ug) + CqSquare(ub)) / static_cast<float>(uw);
        if (score > best) {
            best = score;
            cut = i;
        }
    }
    return best;
}

bool CQ::SplitBox(box& set1, box& set2) const {
    const std::int64_t wholeR = Volume(set1, red), wholeG = Volume(set1, green);
    const std::int64_t wholeB = Volume(set1, blue), wholeW = Volume(set1, weight);
    int cutR = -1, cutG = -1, cutB = -1;
    const float maxR = BestCut(set1, 0, set1.r0 + 1, set1.r1, cutR, wholeR, wholeG, wholeB, wholeW);
    const float maxG = BestCut(set1, 1, set1.g0 + 1, set1.g1, cutG, wholeR, wholeG, wholeB, wholeW);
    const float maxB = BestCut(set1, 2, set1.b0 + 1, set1.b1, cutB, wholeR, wholeG, wholeB, wholeW);
    int axis;
    if (maxR >= maxG && maxR >= maxB) {
        axis = 0;
        // Only red needs this test: green or blue wins only with a score above red's, which is at
        // least 0, and a positive score comes with a plane. Neither box has been changed yet.
        if (cutR < 0) return false;
    } else if (maxG >= maxR && maxG >= maxB) {
        axis = 1;
    } else {
        axis = 2;
    }
    // The upper corner is copied before the switch lowers one of set1's upper bounds to the cut.
    set2.r1 = set1.r1;
    set2.g1 = set1.g1;
    set2.b1 = set1.b1;
    switch (axis) {
        case 0:
            set2.r0 = set1.r1 = cutR;
            set2.g0 = set1.g0;
            set2.b0 = set1.b0;
            break;
        case 1:
            set2.g0 = set1.g1 = cutG;
            set2.r0 = set1.r0;
            set2.b0 = set1.b0;
            break;
        default:
            set2.b0 = set1.b1 = cutB;
            set2.r0 = set1.r0;
            set2.g0 = set1.g0;
            break;
    }
    set1.vol = (set1.r1 - set1.r0) * (set1.g1 - set1.g0) * (set1.b1 - set1.b0);
    set2.vol = (set2.r1 - set2.r0) * (set2.g1 - set2.g0) * (set2.b1 - set2.b0);
    return true;
}

void CQ::Quantize(const Array2dT<unsigned char>& colours, int& K, Array2dT<unsigned char>& colourMap,
                  VectorNT<unsigned short>& labels) {
    const int pixels = colours.GetWidth();
    Require(colours.GetHeight() == 3 || pixels == 0, "Sizes mismatch");
    Require(labels.GetLength() == pixels, "Sizes mismatch");
    Require(K >= 1, "Illegal input value");
    // No more boxes than non-empty cells can exist.
    if (K > 32768) K = 32768;

    // The last call left cumulative sums in these members, so they are cleared before cells are
    // counted again.
    for (auto* t : {&weight, &red, &green, &blue}) std::fill(t->begin(), t->end(), 0);
    std::fill(squares.begin(), squares.end(), 0.0f);
    std::vector<int> cellOf(pixels);
    if (pixels > 0) {
        const unsigned char* rs = colours.GetRowData(0);
        const unsigned char* gs = colours.GetRowData(1);
        const unsigned char* bs = colours.GetRowData(2);
        for (int i = 0; i < pixels; ++i) {
            const int r = rs[i], g = gs[i], b = bs[i];
            // The + 1 keeps index 0 empty: channel value 0 falls in cell 1, and 255 in 31 + 1 =
            // 32.
            const int c = CqAt((r >> 3) + 1, (g >> 3) + 1, (b >> 3) + 1);
            cellOf[i] = c;
            weight[c] += 1;
            red[c] += r;
            green[c] += g;
            blue[c] += b;
            squares[c] += static_cast<float>(r * r + g * g + b * b);
        }
    }
    AccumulateMoments();

    std::vector<box> cube(K);
    std::vector<float> variance(K, 0.0f);
    cube[0] = box{0, 32, 0, 32, 0, 32, 32 * 32 * 32};
    int next = 0;
    for (int i = 1; i < K; ++i) {
        if (SplitBox(cube[next], cube[i])) {
            // A box of one cell cannot be cut, so it gets variance 0 even if its pixels differ.
            variance[next] = cube[next].vol > 1 ? BoxVariance(cube[next]) : 0.0f;
            variance[i] = cube[i].vol > 1 ? BoxVariance(cube[i]) : 0.0f;
        } else {
            variance[next] = 0.0f;
            // Slot i was not filled, so the step back lets the loop try it again with another box;
            // the zeroed variance keeps the failed one from being chosen.
            --i;
        }
        next = 0;
        float largest = variance[0];
        for (int k = 1; k <= i; ++k)
            if (variance[k] > largest) {
                largest = variance[k];
                next = k;
            }
        if (largest <= 0.0f) {
            // Boxes 0 .. i exist, also after a failed cut: failing to fill slot 3 sets i to 2 and
            // K to 3.
            K = i + 1;
            break;
        }
    }

    colourMap = Array2dT<unsigned char>(Size2d<int>(K, 3), C1);
    std::vector<unsigned short> tag(kCqCells, 0);
    for (int k = 0; k < K; ++k) {
        const box& c = cube[k];
        const std::int64_t w = Volume(c, weight);
        colourMap.GetRowData(0)[k] = static_cast<unsigned char>(w != 0 ? Volume(c, red) / w : 0);
        colourMap.GetRowData(1)[k] = static_cast<unsigned char>(w != 0 ? Volume(c, green) / w : 0);
        colourMap.GetRowData(2)[k] = static_cast<unsigned char>(w != 0 ? Volume(c, blue) / w : 0);
        // Lower bounds are exclusive, hence the + 1. The boxes share no cell and together fill the
        // cube, so each cell gets exactly one tag.
        for (int r = c.r0 + 1; r <= c.r1; ++r)
            for (int g = c.g0 + 1; g <= c.g1; ++g)
                for (int b = c.b0 + 1; b <= c.b1; ++b) tag[CqAt(r, g, b)] = static_cast<unsigned short>(k);
    }
    unsigned short* out = labels.GetData();
    for (int i = 0; i < pixels; ++i) out[i] = tag[cellOf[i]];
}
