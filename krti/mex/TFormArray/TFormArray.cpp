// The per-type driver of TFormArrayMex.
#include "mex/TFormArray/TFormArray.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Exception.h"
#include "MexArrays.h"
#include "TFormArray/ParseResampler.h"
#include "TFormArray/ResampleArray.h"
#include "TFormArray/SeparableResampler.h"

namespace {

// The output points block by block: the grid 1 .. size[c] (first coordinate fastest) or
// the points of a map, mapped through the transform's inverse when there is one. Large
// point lists are never held whole: fresh memory costs more than the mapping.
class TFormArrayPoints : public CCoordinateSource {
public:
    // With a map, only the length of sizes matters, as the number of coordinates. map and tform
    // are kept as plain pointers, so both must outlive this object.
    TFormArrayPoints(const std::vector<int>& sizes, const double* map, std::int64_t n, const CTForm* tform)
        : sizes(sizes), map(map), n(n), tform(tform), k(static_cast<int>(sizes.size())) {}
    // The inverse turns k output coordinates into ndimsIn input coordinates, and the two numbers
    // may differ.
    int GetCoordinateCount() const override { return tform != nullptr ? tform->ndimsIn : k; }
    std::int64_t GetPointCount() const override { return n; }
    // A transform that calls back into the host is called once with all points.
    bool IsConcurrent() const override { return tform == nullptr || tform->kind != tfCallback; }
    // Writes count points from index begin on, one coordinate after another: coordinate c of point
    // q goes to destination[c * count + q].
    void Map(std::int64_t begin, int count, double* destination) const override {
        // One buffer per thread, because blocks may be mapped concurrently; it keeps its memory
        // from block to block. Points go through it only when a transform follows, since Inverse
        // reads k coordinates per point and may write another number. Otherwise they go straight
        // to destination.
        thread_local std::vector<double> points;
        double* p = destination;
        if (tform != nullptr) {
            points.resize(static_cast<std::size_t>(count) * k);
            p = points.data();
        }
        if (map != nullptr) {
            // The map holds all n values of one coordinate before those of the next, hence the
            // step of c * n.
            for (int c = 0; c < k; ++c) std::copy(map + c * n + begin, map + c * n + begin + count, p + c * count);
        } else {
            // Splits the linear index into grid positions, first coordinate fastest: on a 4 x 3
            // grid, begin = 5 gives (1, 1), which is the point (2, 2) once 1 is added. Every size
            // must be above zero for the division.
            std::vector<int> at(k, 0);
            std::int64_t rest = begin;
            for (int c = 0; c < k; ++c) {
                at[c] = static_cast<int>(rest % sizes[c]);
                rest /= sizes[c];
            }
            for (int q = 0; q < count; ++q) {
                for (int c = 0; c < k; ++c) p[c * count + q] = at[c] + 1.0;
                // Steps on like an odometer: on that 4 x 3 grid, (3, 1) resets its first position
                // and carries to (0, 2).
                for (int c = 0; c < k; ++c) {
                    if (++at[c] < sizes[c]) break;
                    at[c] = 0;
                }
            }
        }
        if (tform != nullptr) tform->Inverse(p, destination, count);
    }

private:
    std::vector<int> sizes;
    const double* map;
    std::int64_t n;
    const CTForm* tform;
    int k;
};

}  // namespace

// Sets up either a grid or a list of points, parses the resampler for the dimensions of A and lets
// ResampleArray fill output through a TFormArrayPoints.
template <class P>
void TFormArrayT(const AutoPtr<myArray>& A, const AutoPtr<myStructArray>& R, const AutoPtr<myArray>& outputSize,
                 const AutoPtr<myArray>& map, const AutoPtr<myArray>& output, const AutoPtr<CTForm>& tform,
                 CSafeVector<int> tdimsB, CSafeVector<int> tdimsA, ArrayNT<double> fillValues) {
    // W is the type used for the resampling. Float holds every 8-bit and 16-bit integer exactly
    // but not every 32-bit one, so the 32-bit integers use double, as do float and double
    // themselves.
    typedef typename std::conditional<std::is_same_v<P, double> || std::is_same_v<P, float> ||
                                          std::is_same_v<P, int> || std::is_same_v<P, unsigned int>,
                                      double, float>::type W;
    ArrayNT<P> in;
    GetArrayNT(A, in);
    std::vector<int> sizes;
    // Stays null for a grid, which is how TFormArrayPoints tells the two modes apart.
    const double* points = nullptr;
    std::int64_t n = 0;
    if (map.Get() == nullptr || map->IsEmpty()) {
        Require(outputSize->GetIppDataType() == ipp64f, "Types Mismatch");
        const int k = outputSize->GetNumberOfElements();
        const double* values = static_cast<const double*>(outputSize->GetPr());
        n = k > 0 ? 1 : 0;
        for (int i = 0; i < k; ++i) {
            // Fractions are dropped, so 2.9 becomes 2. Negative values and NaN become 0, and large
            // ones are capped before the cast, which would otherwise be undefined.
            const double t = std::trunc(values[i]);
            sizes.push_back(t >= 2147483647.0 ? 2147483647 : (t > 0 ? static_cast<int>(t) : 0));
            n *= sizes.back();
            // Checked after each factor, so n never exceeds 2147483647 before the next
            // multiplication and the 64-bit product cannot overflow.
            Require(n <= 2147483647, "Grid has too many points");
        }
    } else {
        Require(map->GetIppDataType() == ipp64f, "Types Mismatch");
        CVector2<int> dims;
        GetMyDims(map, dims);
        // Its dimension after the nB point dimensions holds the coordinates (1 when the
        // host dropped it as a trailing 1).
        const int nB = tdimsB.GetSize();
        // For a 10 x 20 x 2 map with two point dimensions, k is 2 and n is 400 / 2 = 200.
        const int k = dims.GetSize() > nB ? dims[nB] : 1;
        n = k > 0 ? map->GetNumberOfElements() / k : 0;
        sizes.assign(static_cast<std::size_t>(k), 1);
        points = static_cast<const double*>(map->GetPr());
    }
    CVector2<int> dimsA(in.GetDimsNum());
    for (int i = 0; i < in.GetDimsNum(); ++i) dimsA[i] = in.GetDim(i);
    CSeparableResampler<W> resampler;
    ParseResampler<W>(R, tdimsA, dimsA, resampler);
    ArrayNT<P> out;
    GetArrayNT(output, out);
    // Inverse works on points laid out with sizes.size() coordinates each, so the transform has to
    // expect exactly that number.
    if (tform.Get() != nullptr) Require(tform->ndimsOut == static_cast<int>(sizes.size()), "Sizes mismatch");
    TFormArrayPoints coords(sizes, points, n, tform.Get());
    ResampleArray<P, W>(in, tdimsA, out, tdimsB, coords, resampler, fillValues, 0);
}

// The driver's body is in this source file, so each element type that callers use has to be
// instantiated here.
#define KRT_TFORMARRAY_DRIVER(P)                                                                                 \
    template void TFormArrayT<P>(const AutoPtr<myArray>&, const AutoPtr<myStructArray>&, const AutoPtr<myArray>&, \
                                 const AutoPtr<myArray>&, const AutoPtr<myArray>&, const AutoPtr<CTForm>&,       \
                                 CSafeVector<int>, CSafeVector<int>, ArrayNT<double>);
KRT_TFORMARRAY_DRIVER(unsigned char)
KRT_TFORMARRAY_DRIVER(signed char)
KRT_TFORMARRAY_DRIVER(unsigned short)
KRT_TFORMARRAY_DRIVER(short)
KRT_TFORMARRAY_DRIVER(unsigned int)
KRT_TFORMARRAY_DRIVER(int)
KRT_TFORMARRAY_DRIVER(float)
KRT_TFORMARRAY_DRIVER(double)
#undef KRT_TFORMARRAY_DRIVER
