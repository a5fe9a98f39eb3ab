// The per-type driver of ImTransformMex.
#include "mex/ImTransform/ImTransform.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "CheckInput/CheckInput.h"
#include "Common/TForm/CompositeTForm.h"
#include "Exception.h"
#include "MexArrays.h"
#include "TFormArray/ParseResampler.h"
#include "TFormArray/ResampleArray.h"
#include "TFormArray/SeparableResampler.h"
#include "TypesConversion/GetValue.h"
#include "mex/ImTransform/ImTransformGridVector.h"

namespace {

// Turns a linear range of output pixel numbers into input positions and hands those positions to
// the array resampler. ImTransform settles the kernels first, from a struct, a name or the
// default, then wraps the transform in an ImTransformGrid and passes both to ResampleArray. The
// grid picks its path once, in its constructor: a chain that reduces to planar steps goes through
// GridChainVector, anything else through the transform's own Inverse. Both paths number pixels
// down the columns and write the same layout, so the resampler cannot tell them apart.
const char* kImTransformKernelNames[5] = {"nearest", "linear", "bilinear", "cubic", "bicubic"};
// Paired with the names by index, so both arrays must change together. No id may be 0, because
// ImTransform uses 0 to mean that the resampler is already built.
const int kImTransformKernelIds[5] = {1, 2, 2, 4, 4};

// The output pixels, column after column, mapped through the transform's inverse. A
// chain of two-dimensional boxes and affine maps is mapped here, a run of one column at
// a time: until the first affine member the column's x is one value per run, computed
// once; every point sees the chain's own operations in their own order.
class ImTransformGrid : public CCoordinateSource {
public:
    // Keeps a reference to the transform, which must outlive the grid. A transform that is not a
    // composite gives a null cast and leaves planar false.
    ImTransformGrid(const CTForm& tform, int rows, int cols, bool concurrent)
        : tform(tform), rows(rows), cols(cols), concurrent(concurrent) {
        const CCompositeTForm* chain = dynamic_cast<const CCompositeTForm*>(&tform);
        std::vector<CompositePlanarStep> steps;
        planar = chain != nullptr && chain->GetPlanarSteps(true, steps);
        for (const CompositePlanarStep& step : steps) {
            boxes.push_back(step.box);
            // A box uses only its first four values, but six are stored for every member so that
            // member k starts at 6 * k.
            coefficients.insert(coefficients.end(), step.m, step.m + 6);
        }
    }
    int GetCoordinateCount() const override { return 2; }
    // Widened before the multiplication, so the product is formed in 64 bits.
    std::int64_t GetPointCount() const override { return static_cast<std::int64_t>(rows) * cols; }
    bool IsConcurrent() const override { return concurrent; }
    // Fills destination with count x values followed by count y values, both one-based before
    // mapping.
    void Map(std::int64_t begin, int count, double* destination) const override {
        if (planar) {
            MapPlanar(begin, count, destination);
            return;
        }
        // One buffer per thread, since concurrent calls on the same grid would otherwise overwrite
        // each other's points; it keeps its capacity between blocks.
        thread_local std::vector<double> points;
        points.resize(2 * static_cast<std::size_t>(count));
        // Rows vary fastest: with rows = 3, begin = 4 gives row 1, col 1, which is the point (2,
        // 2).
        std::int64_t row = begin % rows, col = begin / rows;
        for (int p = 0; p < count; ++p) {
            points[p] = static_cast<double>(col + 1);
            points[count + p] = static_cast<double>(row + 1);
            if (++row == rows) {
                row = 0;
                ++col;
            }
        }
        tform.Inverse(points.data(), destination, count);
    }

private:
    void MapPlanar(std::int64_t begin, int count, double* destination) const {
        std::int64_t row = begin % rows, col = begin / rows;
        int done = 0;
        while (done < count) {
            // A run ends at the column's bottom or at the block's end. With rows = 5, begin = 3
            // and count = 6, the runs are 2 points in column 0 and 4 in column 1.
            const int len = static_cast<int>(std::min<std::int64_t>(rows - row, count - done));
            krt::imtransform::GridChainVector(boxes.data(), coefficients.data(), static_cast<int>(boxes.size()),
                                              static_cast<double>(col + 1), static_cast<double>(row + 1), len,
                                              destination + done, destination + count + done);
            done += len;
            row += len;
            if (row == rows) {
                row = 0;
                ++col;
            }
        }
    }

    std::vector<unsigned char> boxes;  // per member: a box (1) or an affine map (0)
    std::vector<double> coefficients;  // six per member
    // While false, Map ignores boxes and coefficients.
    bool planar = false;
    const CTForm& tform;
    int rows, cols;
    bool concurrent;
};

}  // namespace

template <class T>
void ImTransform(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, const AutoPtr<CTForm>& tform,
                 const AutoPtr<myA>& interp, const int outSize[2], const ArrayNT<double>& fill,
                 bool callbackTransform) {
    // A float holds integers exactly only up to 2^24 (16777217 becomes 16777216), so the 32-bit
    // integer classes work in double.
    typedef typename std::conditional<std::is_same_v<T, int> || std::is_same_v<T, unsigned int> ||
                                          std::is_same_v<T, double>,
                                      double, float>::type W;
    const int rows = outSize[0], cols = outSize[1];
    // A requested size may be zero; returning here also keeps the grid from dividing by zero rows.
    if (rows <= 0 || cols <= 0) return;
    const CTForm& transform = *tform;
    ArrayNT<T> in, out;
    GetArrayNT(image, in);
    GetArrayNT(output, out);
    const int nd = in.GetDimsNum();
    CVector2<int> tdimsA(2), tdimsB(2);
    // The grid delivers x first, and x runs along columns, so dimension 1 is listed before
    // dimension 0.
    tdimsA[0] = 1;
    tdimsA[1] = 0;
    tdimsB[0] = 0;
    tdimsB[1] = 1;
    CSeparableResampler<W> resampler;
    // Linear unless interp says otherwise; a null or empty interp leaves it so.
    int code = 2;
    if (interp.Get() != nullptr && !interp->IsEmpty()) {
        const int kind = interp->GetClassSet();
        if (kind == csStruct) {
            CVector2<int> dims(nd);
            for (int i = 0; i < nd; ++i) dims[i] = in.GetDim(i);
            ParseResampler<W>(AutoPtr<myStructArray>(interp), tdimsA, dims, resampler);
            // Keeps the block below from replacing the parsed resampler.
            code = 0;
        } else if (kind == csChar) {
            CVector2<char> text;
            GetString(AutoPtr<myArray>(interp), text);
            code = GetEnumValue(text.GetData(), kImTransformKernelNames, kImTransformKernelIds, 5);
        } else {
            Fail("\"Interp\" input argument is expected to be either string or a resampler struct");
        }
    }
    if (code != 0) {
        // One entry per image dimension. A 480 x 640 x 3 image with "cubic" gets codes {4, 4, 0},
        // sizes {1, 1, 3} and flags {0, 0, 1}, so planes are not interpolated.
        CVector2<int> codes(nd), widths(nd), sizes(nd), flags(nd);
        for (int i = 0; i < nd; ++i) {
            const bool resampled = i < 2;
            codes[i] = resampled ? code : 0;
            widths[i] = 0;
            sizes[i] = resampled ? 1 : in.GetDim(i);
            flags[i] = resampled ? 0 : 1;
        }
        resampler.Init(codes, widths, sizes, flags, 2);
    }
    ImTransformGrid grid(transform, rows, cols, !callbackTransform);
    ResampleArray<T, W>(in, tdimsA, out, tdimsB, grid, resampler, fill, 0);
}

// The template's body is visible only in this source file, so a pixel type the entry point
// dispatches to must be instantiated here or linking fails.
template void ImTransform<unsigned char>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, const AutoPtr<CTForm>&,
                                         const AutoPtr<myA>&, const int[2], const ArrayNT<double>&, bool);
template void ImTransform<signed char>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, const AutoPtr<CTForm>&,
                                       const AutoPtr<myA>&, const int[2], const ArrayNT<double>&, bool);
template void ImTransform<unsigned short>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, const AutoPtr<CTForm>&,
                                          const AutoPtr<myA>&, const int[2], const ArrayNT<double>&, bool);
template void ImTransform<short>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, const AutoPtr<CTForm>&,
                                 const AutoPtr<myA>&, const int[2], const ArrayNT<double>&, bool);
template void ImTransform<float>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, const AutoPtr<CTForm>&,
                                 const AutoPtr<myA>&, const int[2], const ArrayNT<double>&, bool);
template void ImTransform<int>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, const AutoPtr<CTForm>&,
                               const AutoPtr<myA>&, const int[2], const ArrayNT<double>&, bool);
template void ImTransform<unsigned int>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, const AutoPtr<CTForm>&,
                                        const AutoPtr<myA>&, const int[2], const ArrayNT<double>&, bool);
template void ImTransform<double>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, const AutoPtr<CTForm>&,
                                  const AutoPtr<myA>&, const int[2], const ArrayNT<double>&, bool);
