// The table form of ICC LUT tags and its tag reader (see CLut.h).
#include "ApplyCForm/CLut.h"

#include <cmath>
#include <limits>

#include "ApplyCForm/CFormMex.h"
#include "CheckInput/CheckInput.h"
#include "Exception.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/GetValue.h"

// ---- reader -------------------------------------------------------------------------------

namespace {

// A field never set and an empty array count as the same thing: the stage is absent. Its vector in
// LutTagData then stays empty, and ApplyKernel skips the stage by that emptiness.
bool LutFieldPresent(const AutoPtr<myA>& value) { return value.Get() != nullptr && !value->IsEmpty(); }

// Values come over unscaled and in the array's own column-major order, so a uint16 code 65535
// arrives as 65535.0. Division by full scale waits for the CForm_Lut constructor.
void LutReadNumbers(const AutoPtr<myA>& value, std::vector<double>& out) {
    AutoPtr<myArray> a(value);
    const int n = a->GetNumberOfElements();
    VectorNT<double> v(n);
    if (n > 0) ConvertMyArray(a, v, false);
    out.assign(v.GetData(), v.GetData() + n);
}

void LutReadTables(const AutoPtr<myA>& value, const char* name, std::vector<std::vector<double>>& tables) {
    AutoPtr<myA> arg(value);
    CheckArgument(arg, csCell, 0, name, -1, nullptr);
    AutoPtr<myCellArray> cells(value);
    const int n = cells->GetNumberOfElements();
    tables.assign(n, std::vector<double>());
    for (int i = 0; i < n; ++i) {
        AutoPtr<myA> cell = cells->GetCell(i);
        // Tested before LutReadNumbers because that function dereferences the cell. Refusing empty
        // tables also protects LutApplyCurve, where m - 1 on a size of 0 would wrap to a huge
        // index.
        Require(cell.Get() != nullptr && cell->GetClassSet() == csNumericArray && cell->GetNumberOfElements() > 0,
                "Illegal LUT table");
        LutReadNumbers(cell, tables[i]);
    }
}

// Accepts a numeric array of whatever shape and records it in rows and columns. The 3 x 4 rule is
// applied by LutApplyMatrix, so a wrong shape raises its message when the matrix is first used.
void LutReadMatrix(const AutoPtr<myA>& value, const char* name, std::vector<double>& m, int& rows, int& columns) {
    AutoPtr<myA> arg(value);
    CheckArgument(arg, csNumericArray, 0, name, -1, nullptr);
    AutoPtr<myArray> a(value);
    rows = a->GetM();
    columns = a->GetN();
    std::vector<double> columnMajor;
    LutReadNumbers(value, columnMajor);
    m.assign(columnMajor.size(), 0.0);
    // Turns column-major storage into the row-major order LutApplyMatrix indexes. In a 3 x 4
    // matrix the offset of row 1 sits at columnMajor[1 + 3 * 3] = [10] and moves to m[1 * 4 + 3] =
    // m[7].
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) m[r * columns + c] = columnMajor[r + c * rows];
}

}  // namespace

// Fills lut from the tag struct, then derives the channel counts from what was found. Absent
// stages are not cleared, so lut must come in freshly constructed or old tables would survive.
void ReadLutTag(const AutoPtr<myStructArray>& cdata, LutTagData& lut, bool& isXYZIn, bool& isXYZOut) {
    Require(CFormFieldName(cdata, 0) == "luttag", "cdata: Expecting LutTag field");
    AutoPtr<myA> tagValue = CFormField(cdata, 0);
    Require(tagValue->GetClassSet() == csStruct, "cdata: Expecting legal LutTag field");
    AutoPtr<myStructArray> tag(tagValue);
    // The fields below are fetched by number alone. This check of names and order is what makes 1
    // the pre-shapers, 5 the input tables and 3 the post-shapers.
    Require(IsLutTagStruct(tag, 1), "cdata: Expecting legal LutTag field");
    AutoPtr<myA> mft = CFormField(tag, 0);
    // An empty MFT leaves lutType as it came in, 0 for a fresh LutTagData. That value takes the
    // branch below 3 and gives the form uint16 codes.
    if (!mft->IsEmpty()) GetValue(AutoPtr<myArray>(mft), lut.lutType, 0);
    AutoPtr<myA> f;
    if (LutFieldPresent(f = CFormField(tag, 1))) LutReadTables(f, "luttag.PreShaper", lut.preShapers);
    if (LutFieldPresent(f = CFormField(tag, 2)))
        LutReadMatrix(f, "luttag.PreMatrix", lut.preMatrix, lut.preMatrixRows, lut.preMatrixColumns);
    if (LutFieldPresent(f = CFormField(tag, 5))) LutReadTables(f, "luttag.InputTables", lut.inputTables);
    if (LutFieldPresent(f = CFormField(tag, 6))) {
        AutoPtr<myA> arg(f);
        CheckArgument(arg, csNumericArray, 0, "luttag.CLut", -1, nullptr);
        AutoPtr<myArray> grid(f);
        CVector2<int> dims;
        GetMyDims(grid, dims);
        // The grid is flattened by LutReadNumbers, so its dimensions have to be kept beside it.
        // The channel counts below and the constructor's grid check both depend on them.
        lut.clutDims.assign(dims.GetData(), dims.GetData() + dims.GetSize());
        LutReadNumbers(f, lut.clutGrid);
        lut.clutDataType = grid->GetIppDataType();
    }
    if (LutFieldPresent(f = CFormField(tag, 7))) LutReadTables(f, "luttag.OutputTables", lut.outputTables);
    if (LutFieldPresent(f = CFormField(tag, 4)))
        LutReadMatrix(f, "luttag.PostMatrix", lut.postMatrix, lut.postMatrixRows, lut.postMatrixColumns);
    if (LutFieldPresent(f = CFormField(tag, 3))) LutReadTables(f, "luttag.PostShaper", lut.postShapers);

    const int gridDims = static_cast<int>(lut.clutDims.size());
    const bool hasGrid = !lut.clutGrid.empty();
    // These types take their channel counts from the number of tables, not from the grid. The
    // constructor later compares the two.
    if (lut.lutType < 3) {
        lut.numInChannels = static_cast<int>(lut.inputTables.size());
        lut.numOutChannels = static_cast<int>(lut.outputTables.size());
    } else if (lut.lutType == 3) {
        lut.numOutChannels = static_cast<int>(lut.postShapers.size());
        if (!hasGrid)
            lut.numInChannels = lut.numOutChannels;
        else
            lut.numInChannels = lut.numOutChannels > 1 ? gridDims - 1 : gridDims;
    } else {
        lut.numInChannels = static_cast<int>(lut.preShapers.size());
        if (!hasGrid)
            lut.numOutChannels = lut.numInChannels;
        else
            lut.numOutChannels = lut.numInChannels < gridDims ? lut.clutDims[lut.numInChannels] : 1;
    }
    isXYZIn = false;
    isXYZOut = false;
    const int fields = cdata->GetNumberOfFields();
    // Both flags are optional and found by position, with no test of their names. Missing or empty
    // ones stay false, which the form treats as Lab.
    if (fields > 1 && LutFieldPresent(f = CFormField(cdata, 1))) GetValue(AutoPtr<myArray>(f), isXYZIn, 0);
    if (fields > 2 && LutFieldPresent(f = CFormField(cdata, 2))) GetValue(AutoPtr<myArray>(f), isXYZOut, 0);
}

// ---- form ---------------------------------------------------------------------------------

namespace {

typedef std::vector<std::vector<double>> LutRows;  // one row of N pixels per channel

void LutScaleTables(LutRows& tables, double s) {
    for (std::vector<double>& t : tables)
        for (double& v : t) v *= s;
}

// One table on one channel: clamped to [0, 1], then a gamma exponent or linear
// interpolation through the entries at i / (m - 1).
void LutApplyCurve(const std::vector<double>& x, std::vector<double>& y, const std::vector<double>& t) {
    const std::size_t m = t.size();
    y.resize(x.size());
    for (std::size_t p = 0; p < x.size(); ++p) {
        double v = x[p];
        // NaN has to leave before the clamp and the cast. Its comparisons are all false, so it
        // would pass the clamp unchanged, and converting it to an integer is undefined.
        if (v != v) {
            y[p] = v;
            continue;
        }
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        if (m == 1) {
            y[p] = std::pow(v, t[0]);
            continue;
        }
        const double pos = v * static_cast<double>(m - 1);
        std::size_t i = static_cast<std::size_t>(pos);
        // Reached when v is 1, where entry i + 1 does not exist. Below that, five entries and v =
        // 0.3 give pos = 1.2, so the result is t[1] + 0.2 * (t[2] - t[1]).
        if (i >= m - 1) {
            y[p] = t[m - 1];
            continue;
        }
        y[p] = t[i] + (pos - static_cast<double>(i)) * (t[i + 1] - t[i]);
    }
}

// Pairs table c with channel c, hence the equal counts; message names the stage that failed.
// Results go to new rows that are swapped in at the end.
void LutApplyCurves(const LutRows& tables, LutRows& a, const char* message) {
    Require(tables.size() == a.size(), message);
    LutRows b(a.size());
    for (std::size_t c = 0; c < a.size(); ++c) LutApplyCurve(a[c], b[c], tables[c]);
    a.swap(b);
}

// Works on normalised 0..1 values. Columns 0 to 2 multiply the channels and column 3 is an offset
// in the same 0..1 units; the constructor does not divide the matrices by maxCode.
void LutApplyMatrix(const std::vector<double>& m, int rows, int columns, LutRows& a) {
    Require(a.size() == 3, "Wrong matrix size");
    Require(rows == 3 && columns == 4, "Wrong matrix size");
    // With an identity 3 x 3 part each channel is copied, not summed. A product such as 0 * NaN is
    // NaN, so the full sum would spread a NaN in one channel to the other two.
    const bool identity = m[0] == 1 && m[1] == 0 && m[2] == 0 && m[4] == 0 && m[5] == 1 && m[6] == 0 && m[8] == 0 &&
                          m[9] == 0 && m[10] == 1;
    LutRows b(3, std::vector<double>(a[0].size()));
    for (std::size_t p = 0; p < a[0].size(); ++p) {
        for (int r = 0; r < 3; ++r) {
            double v = identity ? a[r][p] : m[r * 4] * a[0][p] + m[r * 4 + 1] * a[1][p] + m[r * 4 + 2] * a[2][p];
            if (m[r * 4 + 3] != 0) v += m[r * 4 + 3];
            b[r][p] = v;
        }
    }
    a.swap(b);
}

// Produces one row per plane with the pixels in line order. LutWritePlanes walks the same order,
// so index p means the same pixel through all stages.
template <class T>
void LutReadPlanes(const ArrayN& in, LutRows& a, double scale) {
    Array2dT<T> view;
    view.Assign(in);
    const int planes = in.GetPlanesNum();
    a.assign(planes, std::vector<double>());
    for (int c = 0; c < planes; ++c) {
        Array2dT<T> plane;
        view.GetChannel(c, plane);
        const Size2d<int> size = plane.GetRoiSize();
        std::vector<double>& row = a[c];
        row.reserve(static_cast<std::size_t>(size.width) * size.height);
        for (int y = 0; y < size.height; ++y) {
            const T* src = plane.GetRowData(y);
            for (int x = 0; x < size.width; ++x) row.push_back(static_cast<double>(src[x]) * scale);
        }
    }
}

template <class T>
T LutStore(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        if (v != v) return 0;
        // The limits are applied while the value is still a double, because casting an
        // out-of-range double to an integer type is undefined. For uint8, 300.2 becomes 255 and -4
        // becomes 0. In the default rounding mode halves go to the even neighbour, so 2.5 gives 2.
        const double r = std::nearbyint(v);
        const double top = static_cast<double>(std::numeric_limits<T>::max());
        return static_cast<T>(r < 0 ? 0 : (r > top ? top : r));
    }
}

template <class T>
void LutWritePlanes(ArrayN& out, const LutRows& o, double scale) {
    Array2dT<T> view;
    view.Assign(out);
    for (std::size_t c = 0; c < o.size(); ++c) {
        Array2dT<T> plane;
        view.GetChannel(static_cast<int>(c), plane);
        const Size2d<int> size = plane.GetRoiSize();
        std::size_t k = 0;
        for (int y = 0; y < size.height; ++y) {
            T* dst = plane.GetRowData(y);
            for (int x = 0; x < size.width; ++x) dst[x] = LutStore<T>(o[c][k++] * scale);
        }
    }
}

// Simplex interpolation in an n-dimensional grid of g points per axis: the cell's
// corners from the base along the axes in order of falling fraction (equal fractions:
// higher channel first).
void LutInterpolateGrid(const std::vector<double>& grid, int g, const LutRows& s, LutRows& d, int outChannels) {
    const int n = static_cast<int>(s.size());
    Require(n == 3 || n == 4, "Unsupported LUT dimension");
    const std::size_t pixels = s[0].size();
    std::vector<long> step(n);
    long gn = 1;
    // The last channel varies fastest. For g = 9 and three channels the steps are 81, 9 and 1, and
    // gn ends at 729, the size of one output's block in the grid.
    for (int k = n - 1; k >= 0; --k) {
        step[k] = gn;
        gn *= g;
    }
    d.assign(outChannels, std::vector<double>(pixels));
    int order[4];
    double r[4];
    for (std::size_t p = 0; p < pixels; ++p) {
        long base = 0;
        bool nan = false;
        for (int k = 0; k < n; ++k) {
            const double t = s[k][p] * static_cast<double>(g - 1);
            // One NaN channel makes all outputs of the pixel NaN. The loop stops before the cast
            // to int and before the sort, neither of which can handle NaN.
            if (t != t) {
                nan = true;
                break;
            }
            // The base stops at g - 2 so that the corner one step further always exists, which
            // relies on g >= 2 from the constructor. With g = 9, t = 8 gives i = 7 and r = 1; t =
            // -0.5 gives i = 0 and r = -0.5, which extrapolates.
            int i = t <= 0 ? 0 : (t >= g - 2 ? g - 2 : static_cast<int>(t));
            r[k] = t - i;
            base += i * step[k];
            order[k] = k;
        }
        if (nan) {
            for (int o = 0; o < outChannels; ++o) d[o][p] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        // Falling fraction, equal fractions higher channel first (n is 3 or 4).
        for (int j = 1; j < n; ++j)
            for (int q = j; q > 0; --q) {
                const int a = order[q], b = order[q - 1];
                if (!(r[a] > r[b] || (r[a] == r[b] && a > b))) break;
                order[q] = b;
                order[q - 1] = a;
            }
        for (int o = 0; o < outChannels; ++o) {
            const double* plane = grid.data() + o * gn;
            long corner = base;
            // The weights add up to 1. Fractions 0.2, 0.7, 0.2 sort to channels 1, 2, 0: the base
            // gets 0.3, then stepping along channel 1 gives 0.5, along channel 2 gives 0, and
            // along channel 0 gives 0.2.
            double sum = (1.0 - r[order[0]]) * plane[corner];
            for (int j = 0; j < n; ++j) {
                corner += step[order[j]];
                const double w = j + 1 < n ? r[order[j]] - r[order[j + 1]] : r[order[j]];
                sum += w * plane[corner];
            }
            d[o][p] = sum;
        }
    }
}

}  // namespace

template <class T>
CForm_Lut<T>::CForm_Lut(const LutTagData& record, bool xyzIn, bool xyzOut, eColorSpace in, eColorSpace out)
    : CForm(in, out, record.numInChannels, record.numOutChannels, record.lutType == 1 ? ipp8u : ipp16u),
      lut(record),
      isXYZIn(xyzIn),
      isXYZOut(xyzOut),
      curveMethod(0),
      gridSize(0) {
    Require(lut.lutType <= 4, "Illegal LUT type");
    maxCode = lut.lutType == 1 ? 255.0 : 65535.0;
    // On the Lab side full scale is code 65280, and 65280 * 257 / 256 = 65535, so that code
    // reaches the stages as exactly 1.0.
    pcsScale = (lut.lutType == 4 && !isXYZIn) ? 257.0 / 256.0 : 1.0;
    if (!lut.clutGrid.empty()) {
        // One axis of g >= 2 points per input channel, then the output channels.
        const int n = lut.numInChannels;
        const std::vector<int>& dims = lut.clutDims;
        // Guards the reads of dims[0] to dims[n - 1] below. A record with no input channels or
        // with too few dimensions fails here instead of being indexed.
        bool ok = n >= 1 && dims.size() >= static_cast<std::size_t>(n);
        if (ok) {
            const int g = dims[0];
            for (int k = 0; k < n; ++k) ok = ok && dims[k] == g;
            ok = ok && g >= 2;
            const int outDim = dims.size() > static_cast<std::size_t>(n) ? dims[n] : 1;
            ok = ok && dims.size() <= static_cast<std::size_t>(n) + 1 && outDim == lut.numOutChannels;
            gridSize = g;
        }
        Require(ok, "Wrong LUT grid size");
    }
    // Brings table and grid codes to the 0..1 scale of the pixels, once per form. It changes the
    // form's own copy of the record, not the caller's.
    const double s = 1.0 / maxCode;
    LutScaleTables(lut.preShapers, s);
    LutScaleTables(lut.inputTables, s);
    LutScaleTables(lut.postShapers, s);
    LutScaleTables(lut.outputTables, s);
    for (double& v : lut.clutGrid) v *= s;
}

template <class T>
void CForm_Lut<T>::ApplyKernel(ArrayN& in, ArrayN& out) {
    LutRows a;
    // One factor covers both the code range and the Lab correction. It applies to single and
    // double input too, so those samples must hold codes up to maxCode, not values in 0..1.
    const double scale = pcsScale / maxCode;
    switch (in.GetDataType()) {
        case ipp8u: LutReadPlanes<unsigned char>(in, a, scale); break;
        case ipp16u: LutReadPlanes<unsigned short>(in, a, scale); break;
        case ipp32f: LutReadPlanes<float>(in, a, scale); break;
        case ipp64f: LutReadPlanes<double>(in, a, scale); break;
        default: Fail("Unsupported type");
    }
    const int cout = out.GetPlanesNum();
    if (!lut.preShapers.empty())
        LutApplyCurves(lut.preShapers, a, "The number of input color channels must match the number of pre shapers");
    // For types up to 2 on Lab input a stored matrix is passed over, and its shape is then not
    // checked either.
    if (!lut.preMatrix.empty() && (isXYZIn || lut.lutType > 2))
        LutApplyMatrix(lut.preMatrix, lut.preMatrixRows, lut.preMatrixColumns, a);
    if (!lut.inputTables.empty())
        LutApplyCurves(lut.inputTables, a, "The number of input color channels must match the number of input tables");
    LutRows o;
    if (!lut.clutGrid.empty()) {
        const int cin = static_cast<int>(a.size());
        Require(cin == 3 || cin == 4, "Unsupported LUT dimension");
        // The interpolation takes its number of axes from the rows of a, while gridSize was
        // checked against numInChannels. The two must agree or the steps would not match the grid.
        Require(cin == lut.numInChannels, "Src number of channels mismatch");
        Require(cout == lut.numOutChannels, "Dst number of channels mismatch");
        LutInterpolateGrid(lut.clutGrid, gridSize, a, o, lut.numOutChannels);
    } else {
        // Without a grid the channels go straight through, so the later stages and the output must
        // have as many channels as the input.
        o.swap(a);
    }
    if (!lut.outputTables.empty())
        LutApplyCurves(lut.outputTables, o,
                       "The number of input color channels must match the number of output tables");
    if (!lut.postMatrix.empty()) LutApplyMatrix(lut.postMatrix, lut.postMatrixRows, lut.postMatrixColumns, o);
    if (!lut.postShapers.empty())
        LutApplyCurves(lut.postShapers, o, "The number of input color channels must match the number of post shapers");
    const double outScale = maxCode;
    // The counterpart of pcsScale for output: 1.0 becomes 65280 / 65535 and is stored as code
    // 65280 after the multiplication by maxCode.
    if (lut.lutType == 3 && !isXYZOut)
        for (std::vector<double>& row : o)
            for (double& v : row) v *= 65280.0 / 65535.0;
    Require(static_cast<int>(o.size()) == cout, "Dst number of channels mismatch");
    switch (out.GetDataType()) {
        case ipp8u: LutWritePlanes<unsigned char>(out, o, outScale); return;
        case ipp16u: LutWritePlanes<unsigned short>(out, o, outScale); return;
        case ipp32f: LutWritePlanes<float>(out, o, outScale); return;
        case ipp64f: LutWritePlanes<double>(out, o, outScale); return;
        default: Fail("Unsupported type");
    }
}

// The member bodies are in this source file, so a form of another T would need its own
// instantiation here to link.
template class CForm_Lut<double>;
