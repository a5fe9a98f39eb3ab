/*
 * Turns an 8-bit image into labels that index a colour map, either pixel by pixel or with each
 * pixel's error passed on to its neighbours. Dither checks the arguments, scales the map to
 * integers and has CInverseColorMap fill a cube that answers nearest-entry queries by one look-up.
 * DiffuseErrors then reads that cube for each pixel. The cube has to be built first, because
 * DiffuseErrors shifts the integer map in place when it spreads errors.
 */
#include "NCT/FSDither.h"

#include <cmath>
#include <utility>

#include "NCT/InverseColorMap.h"
#include "ipp.h"

namespace {
// The scaled colour-map value as an integer of 0 ... top (NaN and negatives to 0),
// rounded to nearest with halves to even.
int FSDitherMapValue(double v, int top) {
    const double s = v * top;
    if (!(s > 0.0)) return 0;
    // Clamping before the cast keeps infinity and huge values out of the int conversion. With top
    // = 255, v = 0.5 gives 127.5, which rounds to the even 128.
    if (s >= top) return top;
    return static_cast<int>(std::nearbyint(s));
}

// One row of bytes as integers of 0 ... n - 1.
void FSDitherLoadRow(const unsigned char* src, int* dst, int width, double scale) {
    if (width <= 0) return;
    if (scale == 1.0) {
        IppiSize size = {width, 1};
        CheckIpp(ippiConvert_8u32s_C1R(src, width, dst, width * static_cast<int>(sizeof(int)), size));
        return;
    }
    for (int x = 0; x < width; ++x) dst[x] = static_cast<int>(src[x] * scale + 0.5);
}
}  // namespace

void CFSDither::Dither(const Array2dT<unsigned char>& image, const Array2dT<double>& map, unsigned cubeBits,
                       unsigned depth, Array2dT<unsigned short>& labels) {
    // The bound 2 * cubeBits keeps the shift 2 * a - d in DiffuseErrors from going negative.
    Require(cubeBits >= 1 && cubeBits <= 8 && depth >= 1 && depth <= 2 * cubeBits, "Unsupported dithering depth");
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const int n = map.GetWidth();
    Require(n >= 1, "Color map is empty");
    Require(n <= 65536, "Color map has more than 65536 entries");
    Require(map.GetHeight() == 3, "Sizes mismatch: Src, Dst");
    const bool bothEmpty = (w == 0 || h == 0) && (labels.GetWidth() == 0 || labels.GetHeight() == 0);
    Require(bothEmpty || (labels.GetWidth() == w && labels.GetHeight() == h), "Sizes mismatch");
    const int planes = GetChannelPlanesNum(image.GetChannelType());
    Require(planes == 1 || planes == 3, "Channel types mismatch");

    // Build shifts by m - cubeBits, so m must not drop below cubeBits; with a smaller depth each
    // cell spans a single value.
    const unsigned m = cubeBits > depth ? cubeBits : depth;
    const int cells = 1 << (3 * cubeBits);
    CVector2<unsigned int> distances(cells);
    CVector2<int> indices(cells);

    const int top = (1 << m) - 1;
    Array2dT<int> intMap(Size2d<int>(n, 3), C1);
    for (int row = 0; row < 3; ++row) {
        const double* src = map.GetRowData(row);
        int* dst = intMap.GetRowData(row);
        for (int k = 0; k < n; ++k) dst[k] = FSDitherMapValue(src[k], top);
    }
    CColorMapRows rows = {intMap.GetRowData(0), intMap.GetRowData(1), intMap.GetRowData(2)};
    CInverseColorMap cube;
    cube.Build(n, rows, cubeBits, m, distances.GetData(), indices.GetData());

    Array2dT<unsigned char> red, green, blue;
    if (planes == 3) {
        image.GetChannel(0, red);
        image.GetChannel(1, green);
        image.GetChannel(2, blue);
    } else {
        red = image;
        green = image;
        blue = image;
    }
    // An empty image still passes through the checks above, but must not reach the diffusion,
    // which loads row 0 before its loop.
    if (w == 0 || h == 0) return;
    DiffuseErrors(red, green, blue, intMap, indices.GetData(), labels, cubeBits, depth);
}

void CFSDither::DiffuseErrors(const Array2dT<unsigned char>& red, const Array2dT<unsigned char>& green,
                              const Array2dT<unsigned char>& blue, Array2dT<int>& intMap, const int* indexCube,
                              Array2dT<unsigned short>& labels, unsigned cubeBits, unsigned depth) {
    const int w = red.GetWidth();
    const int h = red.GetHeight();
    const int a = static_cast<int>(cubeBits);
    const int d = static_cast<int>(depth);
    const Array2dT<unsigned char>* channels[3] = {&red, &green, &blue};

    // The cube has one cell per value here, so a scaled channel is itself a cell coordinate. With
    // a = 5, (255, 0, 128) scales to (31, 0, 16), which is cell 31 * 1024 + 16 = 31760.
    if (depth < cubeBits) {
        const double s = ((1 << a) - 1) / 255.0;
        for (int y = 0; y < h; ++y) {
            const unsigned char* r = red.GetRowData(y);
            const unsigned char* g = green.GetRowData(y);
            const unsigned char* b = blue.GetRowData(y);
            unsigned short* out = labels.GetRowData(y);
            for (int x = 0; x < w; ++x) {
                const unsigned cr = static_cast<unsigned>(r[x] * s + 0.5);
                const unsigned cg = static_cast<unsigned>(g[x] * s + 0.5);
                const unsigned cb = static_cast<unsigned>(b[x] * s + 0.5);
                const unsigned cell = (cr << (2 * a)) + (cg << a) + cb;
                out[x] = static_cast<unsigned short>(indexCube[cell]);
            }
        }
        return;
    }

    const int n = 1 << d;
    const int shift = d - a;
    const int mask = ~((1 << shift) - 1);
    const int q = n / 32;
    CVector2<int> t1(2 * n), t3(2 * n), t5(2 * n), t7(2 * n);
    CVector2<int>* tables[4] = {&t1, &t3, &t5, &t7};
    const int weights[4] = {1, 3, 5, 7};
    for (int k = 0; k < 4; ++k) {
        int* t = tables[k]->GetData();
        const int m = weights[k];
        for (int i = 0; i < 2 * n; ++i) {
            const int e = i - n;
            // Dividing the magnitude and restoring the sign treats positive and negative errors
            // alike. Each share is rounded by itself, so the four need not add up to e: at depth
            // 8, where q = 8, both e = 10 and e = 8 give 1, 2, 3 and 4.
            t[i] = e >= 0 ? (m * e + q) / 16 : -((m * -e + q) / 16);
        }
    }
    const int entries = intMap.GetWidth();
    // With n taken off the map, v - map becomes error + n, which lies in 1 ... 2n - 1 and indexes
    // the tables directly.
    for (int row = 0; row < 3; ++row)
        CheckIpp(ippsAddC_32s_ISfs(-n, intMap.GetRowData(row), entries, 0));
    const int* mapRows[3] = {intMap.GetRowData(0), intMap.GetRowData(1), intMap.GetRowData(2)};

    CVector2<int> bufA[3] = {CVector2<int>(w), CVector2<int>(w), CVector2<int>(w)};
    CVector2<int> bufB[3] = {CVector2<int>(w), CVector2<int>(w), CVector2<int>(w)};
    int* cur[3];
    int* next[3];
    for (int c = 0; c < 3; ++c) {
        cur[c] = bufA[c].GetData();
        next[c] = bufB[c].GetData();
    }
    const double s = (n - 1.0) / 255.0;
    // Row 0 goes into next because the row loop opens with a swap.
    for (int c = 0; c < 3; ++c) FSDitherLoadRow(channels[c]->GetRowData(0), next[c], w, s);

    const int* T1 = t1.GetData();
    const int* T3 = t3.GetData();
    const int* T5 = t5.GetData();
    const int* T7 = t7.GetData();
    for (int y = 0; y < h; ++y) {
        for (int c = 0; c < 3; ++c) std::swap(cur[c], next[c]);
        const bool below = y < h - 1;
        // The row below is loaded before this row is walked: loading overwrites the buffer, and
        // the shares are then added on top.
        if (below)
            for (int c = 0; c < 3; ++c) FSDitherLoadRow(channels[c]->GetRowData(y + 1), next[c], w, s);
        unsigned short* out = labels.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            int v[3];
            for (int c = 0; c < 3; ++c) {
                int value = cur[c][x];
                // Received shares can push a value out of range; unclamped, it would select a
                // wrong cell and could index outside the tables.
                value = value < 0 ? 0 : (value > n - 1 ? n - 1 : value);
                v[c] = value;
            }
            // Equals (v >> shift) times the stride of each axis. With a = 5 and d = 8, (200, 100,
            // 50) gives 200 << 7 = 25600, 96 << 2 = 384 and 50 >> 3 = 6, so cell 25990.
            const int cell = ((v[0] & mask) << (3 * a - d)) + ((v[1] & mask) << (2 * a - d)) + (v[2] >> shift);
            const int entry = indexCube[cell];
            out[x] = static_cast<unsigned short>(entry);
            for (int c = 0; c < 3; ++c) {
                const int t = v[c] - mapRows[c][entry];
                cur[c][x] = t;
                if (below) {
                    next[c][x] += T5[t];
                    if (x > 0) next[c][x - 1] += T3[t];
                    if (x < w - 1) next[c][x + 1] += T1[t];
                }
                // This share arrives before x + 1 is visited, so the pixels of a row must be
                // handled in order.
                if (x < w - 1) cur[c][x + 1] += T7[t];
            }
        }
    }
}
