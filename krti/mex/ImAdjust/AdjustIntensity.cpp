// AdjustIntensity: input range, gamma and output range of one plane.
#include "mex/ImAdjust/AdjustIntensity.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "Common/PointRows.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "LUT/LutRows.h"

namespace {

// Rows a band of the pool's work: a band's rows are mapped alike on every pool size.
constexpr int kAdjustBandRows = 16;

// The mapping of n values in place, in T's precision with the constants rounded to T.
template <class T>
void AdjustValues(T* v, int n, double a, double b, double d, double e, double g) {
    const T lo = static_cast<T>(a), hi = static_cast<T>(b);
    for (int i = 0; i < n; ++i) {
        if (v[i] < lo)
            v[i] = lo;
        else if (v[i] > hi)
            v[i] = hi;
    }
    if (a != 0) {
        const T shift = static_cast<T>(0 - a);
        for (int i = 0; i < n; ++i) v[i] = v[i] + shift;
    }
    const double r = b - a;
    if (r != 1) {
        const T scale = static_cast<T>(1 / r);
        for (int i = 0; i < n; ++i) v[i] = v[i] * scale;
    }
    if (g != 1) {
        const T power = static_cast<T>(g);
        for (int i = 0; i < n; ++i) v[i] = std::pow(v[i], power);
    }
    const double s = e - d;
    if (s != 1) {
        const T scale = static_cast<T>(s);
        for (int i = 0; i < n; ++i) v[i] = v[i] * scale;
    }
    if (d != 0) {
        const T offset = static_cast<T>(d);
        for (int i = 0; i < n; ++i) v[i] = v[i] + offset;
    }
}

template <class T>
void AdjustCheckSizes(const Array2dT<T>& s, const Array2dT<T>& t) {
    Require(s.GetWidth() == t.GetWidth() && s.GetHeight() == t.GetHeight(), "Sizes mismatch");
}

// Floating planes: a row copied into the destination, then mapped there.
template <class T>
void AdjustFloating(const Array2dT<T>& source, Array2dT<T>& destination, double a, double b, double d, double e,
                    double g) {
    AdjustCheckSizes(source, destination);
    const int w = source.GetWidth();
    // Rows are mapped on their own: bands of rows over the pool give the same values.
    // A row reads and writes w samples, a power on each where gamma is not 1.
    const ElementWork rowWork{2.0 * sizeof(T) * w, g != 1 ? 16.0 : 1.0};
    RunRowBands(source.GetHeight(), kAdjustBandRows, rowWork, [&](int first, int count) {
        for (int y = first; y < first + count; ++y) {
            const T* s = source.GetRowData(y);
            T* t = destination.GetRowData(y);
            for (int x = 0; x < w; ++x) t[x] = s[x];
            AdjustValues(t, w, a, b, d, e, g);
        }
    });
}

// The integer classes: the normalised value of a sample and back.
template <class T> struct AdjustRange;
template <> struct AdjustRange<unsigned char> {
    static constexpr int kEntries = 256, kOffset = 0, kLow = 0, kHigh = 255;
    static constexpr double kTop = 255;
};
template <> struct AdjustRange<unsigned short> {
    static constexpr int kEntries = 65536, kOffset = 0, kLow = 0, kHigh = 65535;
    static constexpr double kTop = 65535;
};
template <> struct AdjustRange<short> {
    static constexpr int kEntries = 65536, kOffset = 32768, kLow = -32768, kHigh = 32767;
    static constexpr double kTop = 65535;
};

// A normalised single-precision value stored into T: times the top in single
// precision, rounded to nearest (ties to even), less the offset, saturated; NaN gives
// the class's lowest value (normalised 0).
template <class T>
T AdjustStore(float x) {
    using R = AdjustRange<T>;
    const float v = x * static_cast<float>(R::kTop);
    if (std::isnan(v)) return static_cast<T>(R::kLow);
    const double r = std::nearbyint(static_cast<double>(v)) - R::kOffset;
    if (r < R::kLow) return static_cast<T>(R::kLow);
    if (r > R::kHigh) return static_cast<T>(R::kHigh);
    return static_cast<T>(r);
}

// One row through the table (the table's pointer held in a register: a store through T*
// may alias anything the loop would otherwise read again).
template <class T>
void AdjustLookupRow(const T* lookup, const T* s, T* t, int w) {
    for (int x = 0; x < w; ++x) t[x] = lookup[static_cast<int>(s[x])];
}

template <class T>
void AdjustInteger(const Array2dT<T>& source, Array2dT<T>& destination, double a, double b, double d, double e,
                   double g) {
    using R = AdjustRange<T>;
    AdjustCheckSizes(source, destination);
    const int w = source.GetWidth(), h = source.GetHeight();
    const long long pixels = static_cast<long long>(w) * h;
    if (pixels == 0) return;
    if (sizeof(T) == 1 || pixels >= R::kEntries) {
        // Every sample value once: the ramp i / top, mapped, then looked up.
        std::vector<float> ramp(R::kEntries);
        const double step = 1 / R::kTop;
        for (int i = 0; i < R::kEntries; ++i) ramp[i] = static_cast<float>(i * step);
        ramp[R::kEntries - 1] = 1.0f;
        AdjustValues(ramp.data(), R::kEntries, a, b, d, e, g);
        std::vector<T> table(R::kEntries);
        for (int i = 0; i < R::kEntries; ++i) table[i] = AdjustStore<T>(ramp[i]);
        const T* const lookup = table.data() + R::kOffset;
        if constexpr (sizeof(T) == 1) {
            // A plane whose rows follow each other (a plane of the host's array) is one run
            // of bytes, looked up in vectors in bands over the pool (PointRows.h); the
            // table's lookups cost about four times a copy a byte.
            const std::ptrdiff_t span = static_cast<std::ptrdiff_t>(h - 1) * w;
            if (source.GetRowData(h - 1) - source.GetRowData(0) == span &&
                destination.GetRowData(h - 1) - destination.GetRowData(0) == span) {
                const unsigned char* s = source.GetRowData(0);
                unsigned char* t = destination.GetRowData(0);
                RunPointBands(pixels, 2.0 * 4, [&](long long begin, long long count) {
                    LookUpRow8u(s + begin, t + begin, static_cast<int>(count), lookup, 0);
                });
                return;
            }
        }
        // The byte table's vector lookups cost about one and a half times a copy.
        const ElementWork rowWork{2.0 * sizeof(T) * w, sizeof(T) == 1 ? 1.5 : 1.0};
        RunRowBands(h, kAdjustBandRows, rowWork, [&](int first, int count) {
            for (int y = first; y < first + count; ++y) {
                if constexpr (sizeof(T) == 1)
                    LookUpRow8u(source.GetRowData(y), destination.GetRowData(y), w, lookup, 0);  // bytes in vectors
                else
                    AdjustLookupRow(lookup, source.GetRowData(y), destination.GetRowData(y), w);
            }
        });
        return;
    }
    // Small 16-bit planes: each pixel through the single-precision mapping.
    const float factor = static_cast<float>(1 / R::kTop);
    std::vector<float> row(w);
    for (int y = 0; y < h; ++y) {
        const T* s = source.GetRowData(y);
        T* t = destination.GetRowData(y);
        for (int x = 0; x < w; ++x) row[x] = static_cast<float>(static_cast<int>(s[x]) + R::kOffset) * factor;
        AdjustValues(row.data(), w, a, b, d, e, g);
        for (int x = 0; x < w; ++x) t[x] = AdjustStore<T>(row[x]);
    }
}

}  // namespace

void AdjustIntensity(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination, double a, double b,
                     double d, double e, double g) {
    AdjustInteger(source, destination, a, b, d, e, g);
}
void AdjustIntensity(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination, double a,
                     double b, double d, double e, double g) {
    AdjustInteger(source, destination, a, b, d, e, g);
}
void AdjustIntensity(const Array2dT<short>& source, Array2dT<short>& destination, double a, double b, double d,
                     double e, double g) {
    AdjustInteger(source, destination, a, b, d, e, g);
}
void AdjustIntensity(const Array2dT<float>& source, Array2dT<float>& destination, double a, double b, double d,
                     double e, double g) {
    AdjustFloating(source, destination, a, b, d, e, g);
}
void AdjustIntensity(const Array2dT<double>& source, Array2dT<double>& destination, double a, double b, double d,
                     double e, double g) {
    AdjustFloating(source, destination, a, b, d, e, g);
}
