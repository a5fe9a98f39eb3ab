/*
 * Builds the transform object that a host tform struct describes. ParseTForm takes the kind from
 * the function named in field 3 or, when that is unset, in field 2, and then reads tdata from
 * field 4 with checks on class and type that suit the kind. A name it does not recognise gives a
 * callback transform, so other host functions can serve as mappings. A composite calls ParseTForm
 * again for each element of its tdata, which also covers nested composites. In each branch result
 * is assigned after the checks, so a failed one leaves it as it was.
 */
#include "Common/TForm/ParseTForm.h"

#include "CheckInput/CheckInput.h"
#include "Common/TForm/AffineTForm.h"
#include "Common/TForm/BoxTForm.h"
#include "Common/TForm/CompositeTForm.h"
#include "Common/TForm/GenericStrTForm.h"
#include "Common/TForm/PiecewiseAffineTForm.h"
#include "Common/TForm/PolynomialTForm.h"
#include "Common/TForm/ProjectiveTForm.h"
#include "Common/TForm/TFormStruct.h"
#include "Exception.h"
#include "TypesConversion/GetValue.h"

#include <cmath>
#include <limits>

namespace {
// Runs parallel to kParseTFormInverseKinds, entry by entry. The last two names must stay at index
// 5 and 6, because ParseTForm searches just those when only a forward function is set. A new entry
// changes both arrays and the counts passed to FindEnumValue.
const char* const kParseTFormInverseNames[7] = {"inv_affine",    "inv_projective", "inv_box",
                                                "inv_composite", "fwd_composite",  "inv_polynomial",
                                                "inv_piecewiselinear"};
const int kParseTFormInverseKinds[7] = {tfAffine,    tfProjective, tfBox,      tfComposite, tfFlippedComposite,
                                        tfPolynomial, tfPiecewise};

// The text of a function field: a handle's function name or a char array's text.
void ParseTFormFunctionText(const AutoPtr<myA>& field, CVector2<char>& text) {
    // The field must not be null; the callers test it with ParseTFormFieldSet first.
    if (field->GetClassSet() == csFunction) {
        AutoPtr<myFunction> f(field);
        GetFunctionName(f, text);
    } else {
        Require(field->GetClassSet() == csChar, "Types Mismatch");
        AutoPtr<myArray> a(field);
        GetString(a, text);
    }
}

// A field holding an empty array counts as unset, just like a null one.
bool ParseTFormFieldSet(const AutoPtr<myA>& field) { return field.Get() != nullptr && !field->IsEmpty(); }

int ParseTFormDeclaredCount(AutoPtr<myStructArray> s, int field) {
    AutoPtr<myA> value = s->GetField(0, field);
    Require(value.Get() != nullptr, "pointer was not initialized.");
    AutoPtr<myArray> array(value);
    int n = 0;
    GetValue(array, n, 0);
    return n;
}

// The forward matrix of an affine or projective tdata: its first field, double.
AutoPtr<myArray> ParseTFormMatrixField(AutoPtr<myStructArray> s) {
    AutoPtr<myA> tdata = s->GetField(0, 4);
    Require(tdata.Get() != nullptr, "pointer was not initialized.");
    Require(tdata->GetClassSet() == csStruct, "Expecting TData to be of struct type");
    AutoPtr<myStructArray> fields(tdata);
    Require(fields->GetNumberOfFields() >= 1 && fields->GetNumberOfElements() >= 1,
            "Expecting TData field to be of numeric type");
    // Taken by position, whatever its name. ModelToTForm puts T here and its inverse in the second
    // field, which is not read.
    AutoPtr<myA> first = fields->GetField(0, 0);
    Require(first.Get() != nullptr && first->GetClassSet() == csNumericArray,
            "Expecting TData field to be of numeric type");
    AutoPtr<myArray> matrix(first);
    Require(matrix->GetIppDataType() == ipp64f, "Types Mismatch");
    return matrix;
}

// Checks only that tdata is present. The class is left to the callers, since a polynomial needs a
// numeric array while composites and piecewise maps need a struct.
AutoPtr<myA> ParseTFormTData(AutoPtr<myStructArray>& s) {
    AutoPtr<myA> tdata = s->GetField(0, 4);
    Require(tdata.Get() != nullptr, "pointer was not initialized.");
    return tdata;
}

// A numeric double field of the piecewise-linear tdata struct.
AutoPtr<myArray> ParseTFormPiecewiseField(AutoPtr<myStructArray>& fields, int f) {
    AutoPtr<myA> value = fields->GetField(0, f);
    Require(value.Get() != nullptr, "pointer was not initialized.");
    Require(value->GetClassSet() == csNumericArray, "Expecting TData field to be of numeric type");
    AutoPtr<myArray> array(value);
    Require(array->GetIppDataType() == ipp64f, "Types Mismatch");
    return array;
}

// One-based table entries (rounded to nearest, saturated; NaN as 0) made zero-based.
int ParseTFormZeroBased(double v) {
    // -1 is the zero-based form of "none", the same result that an entry of 0 gives. An entry of 3
    // becomes 2.
    if (std::isnan(v)) return -1;
    const double r = std::nearbyint(v);
    // The limits are tested before the cast, because converting an infinite or huge double to long
    // long is undefined. Saturation comes before the one is subtracted, so the upper end gives
    // 2147483646, and the lower end returns the smallest int, which has no room for the
    // subtraction.
    if (r >= 2147483648.0) return std::numeric_limits<int>::max() - 1;
    if (r <= -2147483648.0) return std::numeric_limits<int>::min();
    const long long k = static_cast<long long>(r) - 1;
    return k < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min() : static_cast<int>(k);
}

// A T x 3 one-based table as an int table of width T and height 3 (its columns).
Array2dT<int> ParseTFormIndexTable(const AutoPtr<myArray>& a) {
    const int rows = a->GetM(), cols = a->GetN();
    // Row c of the table is column c of the matrix, so one GetRowData call gives the same corner
    // of all triangles, the layout ModelToTFormIndexMatrix writes from.
    Array2dT<int> table(Size2d<int>(rows, cols), C1);
    const double* v = static_cast<const double*>(a->GetPr());
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) table.GetRowData(c)[r] = ParseTFormZeroBased(v[static_cast<size_t>(c) * rows + r]);
    return table;
}

void ParseTFormPiecewise(AutoPtr<CTForm>& result, AutoPtr<myStructArray>& tform, bool flipped) {
    static const char* names[6] = {"Triangles",    "ControlPoints", "OnHull", "ConvexHullVertices",
                                   "TriangleNeigh", "PiecewiseLinearTData"};
    AutoPtr<myA> tdata = ParseTFormTData(tform);
    Require(tdata->GetClassSet() == csStruct, "Expecting TData to be of struct type");
    AutoPtr<myStructArray> fields(tdata);
    // Has to come before the reads below, which pick fields by number. Only fields 0, 1, 4 and 5
    // are used; the two hull fields must be there but are not read.
    Require(HasFieldNames(fields, names, 6), "Invalid structure of the tdata field");
    AutoPtr<myArray> tri = ParseTFormPiecewiseField(fields, 0);
    AutoPtr<myArray> points = ParseTFormPiecewiseField(fields, 1);
    AutoPtr<myArray> neigh = ParseTFormPiecewiseField(fields, 4);
    AutoPtr<myArray> coeffs = ParseTFormPiecewiseField(fields, 5);
    // The control points: a V x 2 matrix, x in the first column and y in the second.
    Require(points->GetN() == 2 || points->GetNumberOfElements() == 0, "Wrong size");
    // An empty array of any shape gives V = 0. A 4 x 2 matrix has 8 elements, so V is 4 and the y
    // values start at p[4].
    const int V = points->GetNumberOfElements() / 2;
    VectorNT<double> x(V), y(V);
    const double* p = static_cast<const double*>(points->GetPr());
    for (int i = 0; i < V; ++i) {
        x.GetData()[i] = p[i];
        y.GetData()[i] = p[V + i];
    }
    Array2dT<int> triangles = ParseTFormIndexTable(tri);
    Array2dT<int> neighbours = ParseTFormIndexTable(neigh);
    // One 3 x 2 block per triangle, seen as six coefficients per triangle.
    const int total = coeffs->GetNumberOfElements();
    // The number of triangles follows from the element count: a 3 x 2 x 2 array has 12 elements
    // and gives T = 2. A remainder would mean an incomplete block.
    Require(total % 6 == 0, "Wrong size");
    const int T = total / 6;
    Array2dT<double> affine(Size2d<int>(6, T), C1);
    const double* c = static_cast<const double*>(coeffs->GetPr());
    for (int t = 0; t < T; ++t)
        for (int k = 0; k < 6; ++k) affine.GetRowData(t)[k] = c[static_cast<size_t>(t) * 6 + k];
    result = HoldTForm(new CPiecewiseAffineTForm(x, y, triangles, neighbours, affine, flipped));
}

// The text of a callback's function field; none when unset or empty.
bool ParseTFormCallbackName(AutoPtr<myA> field, CVector2<char>& text, const char* message) {
    // Returning false leaves text untouched, and the caller then passes a null name. The message
    // comes from the caller so that the error names the right field.
    if (!ParseTFormFieldSet(field)) return false;
    Require(field->GetClassSet() == csFunction || field->GetClassSet() == csChar, message);
    ParseTFormFunctionText(field, text);
    return true;
}
}  // namespace

// piecewiseAsCallback turns a piecewise-linear tform into a callback on the host function of that
// name instead of building the native class.
void ParseTForm(AutoPtr<CTForm>& result, const AutoPtr<myStructArray>& source, bool piecewiseAsCallback) {
    auto forwardOnly = [](const AutoPtr<myA>& inverse) { return !ParseTFormFieldSet(inverse); };
    AutoPtr<myStructArray> tform(source);
    int kind = tfCallback;
    CVector2<char> name;
    AutoPtr<myA> inverseFcn = tform->GetField(0, 3);
    AutoPtr<myA> forwardFcn = tform->GetField(0, 2);
    // The inverse field decides whenever it is set; the forward field is then looked at only by
    // the callback branch.
    if (ParseTFormFieldSet(inverseFcn)) {
        ParseTFormFunctionText(inverseFcn, name);
        const int found = FindEnumValue(name.GetData(), const_cast<const char**>(kParseTFormInverseNames),
                                        kParseTFormInverseKinds, 7);
        // A name outside the table leaves kind at tfCallback.
        if (found >= 0) kind = found;
    } else if (ParseTFormFieldSet(forwardFcn)) {
        ParseTFormFunctionText(forwardFcn, name);
        // Without an inverse function only the polynomial and piecewise names are recognised, here
        // stored in the forward field. A forward field naming "inv_affine" or "inv_box" therefore
        // becomes a callback.
        const int found = FindEnumValue(name.GetData(), const_cast<const char**>(kParseTFormInverseNames + 5),
                                        kParseTFormInverseKinds + 5, 2);
        if (found >= 0) kind = found;
    } else {
        Fail("TForm is empty");
    }
    // True when only the forward field is set: the coefficients of a polynomial or piecewise tform
    // then belong to the forward mapping. The other kinds do not use it.
    const bool flipped = forwardOnly(inverseFcn);
    if (piecewiseAsCallback && kind == tfPiecewise) kind = tfCallback;
    // Only callbacks use the declared counts, yet they are read for each kind, so a struct with
    // either count unset is refused whatever its function.
    const int declaredIn = ParseTFormDeclaredCount(tform, 0);
    const int declaredOut = ParseTFormDeclaredCount(tform, 1);

    switch (kind) {
        case tfAffine:
        case tfProjective: {
            AutoPtr<myArray> matrix = ParseTFormMatrixField(tform);
            // Points into the array held by matrix, which has to stay in scope until the
            // constructor has returned.
            const double* T = static_cast<const double*>(matrix->GetPr());
            if (kind == tfAffine)
                result = HoldTForm(new CAffineTForm(T, matrix->GetM(), matrix->GetN()));
            else
                result = HoldTForm(new CProjectiveTForm(T, matrix->GetM(), matrix->GetN()));
            return;
        }
        case tfBox: {
            AutoPtr<myA> tdata = tform->GetField(0, 4);
            Require(tdata.Get() != nullptr, "pointer was not initialized.");
            Require(tdata->GetClassSet() == csStruct, "Expecting TData to be of struct type");
            AutoPtr<myStructArray> fields(tdata);
            AutoPtr<myArray> vectors[2];
            for (int f = 0; f < 2; ++f) {
                AutoPtr<myA> v;
                // The bounds are tested before GetField is called. A missing field leaves v null
                // and so fails with the same message as a field of the wrong class.
                if (fields->GetNumberOfFields() > f && fields->GetNumberOfElements() > 0) v = fields->GetField(0, f);
                Require(v.Get() != nullptr && v->GetClassSet() == csNumericArray,
                        "Expecting TData field to be of numeric type");
                vectors[f] = AutoPtr<myArray>(v);
                Require(vectors[f]->GetIppDataType() == ipp64f, "Types Mismatch");
            }
            // The first field holds the scales and the second the shifts; the constructor compares
            // their lengths.
            result = HoldTForm(new CBoxTForm(static_cast<const double*>(vectors[0]->GetPr()),
                                             vectors[0]->GetNumberOfElements(),
                                             static_cast<const double*>(vectors[1]->GetPr()),
                                             vectors[1]->GetNumberOfElements()));
            return;
        }
        case tfComposite:
        case tfFlippedComposite: {
            AutoPtr<myA> tdata = ParseTFormTData(tform);
            Require(tdata->GetClassSet() == csStruct, "Expecting TData to be of struct type");
            AutoPtr<myStructArray> list(tdata);
            const int n = list->GetNumberOfElements();
            CCompositeTForm* composite = new CCompositeTForm(n, kind == tfFlippedComposite);
            AutoPtr<CTForm> holder = HoldTForm(composite);
            for (int i = 0; i < n; ++i) {
                AutoPtr<myStructArray> member;
                // ParseTForm reads element 0 only, so each element of the list is copied into a
                // struct of its own before it is parsed.
                CreateTFormStruct(member, 1);
                // The fields are copied by position: the two counts, the forward function, the
                // inverse function and tdata.
                for (int f = 0; f < 5; ++f) {
                    AutoPtr<myA> value = list->GetField(i, f);
                    // An unset field stays unset: the member's reader refuses what it needs.
                    if (value.Get() != nullptr) member->SetField(0, f, DuplicateArray(value));
                }
                AutoPtr<CTForm> memberTForm;
                // Passing false keeps piecewise members native even when the caller asked for
                // callbacks; that choice applies to the outermost tform alone.
                ParseTForm(memberTForm, member, false);
                // The list order is kept, so element 0 becomes m[0], the member that the forward
                // chain applies last.
                composite->SetMember(memberTForm, i);
            }
            result = holder;
            return;
        }
        case tfPolynomial: {
            AutoPtr<myA> tdata = ParseTFormTData(tform);
            Require(tdata->GetClassSet() == csNumericArray, "Expecting TData to be of numeric type");
            AutoPtr<myArray> m(tdata);
            Require(m->GetIppDataType() == ipp64f, "Types Mismatch");
            const int rows = m->GetM(), cols = m->GetN();
            // These are the K values ModelToTForm writes for codes 9, 10 and 11, and the row count
            // alone selects the degree below.
            Require(rows == 6 || rows == 10 || rows == 15,
                    "Number of parameters for polynomial transformation must be 6, 10 or 15");
            const double* T = static_cast<const double*>(m->GetPr());
            // Exactly one of fwd and inv is non-null. The sizes are passed for both, so the null
            // pointer is what marks the absent direction.
            const double* fwd = flipped ? T : nullptr;
            const double* inv = flipped ? nullptr : T;
            CTForm* made = nullptr;
            if (rows == 6)
                made = new CQuadraticTForm(fwd, rows, cols, inv, rows, cols);
            else if (rows == 10)
                made = new CCubicTForm(fwd, rows, cols, inv, rows, cols);
            else
                made = new CQuarticTForm(fwd, rows, cols, inv, rows, cols);
            result = HoldTForm(made);
            return;
        }
        case tfPiecewise: ParseTFormPiecewise(result, tform, flipped); return;
        // Also reached by a piecewise tform that was turned into a callback; its name then goes to
        // the host function lookup in CGenericStrTForm.
        default: {
            CVector2<char> forwardName, inverseName;
            const bool hasForward = ParseTFormCallbackName(
                forwardFcn, forwardName, "\"forward_fcn\" is expected to be either a function handler of a string");
            const bool hasInverse = ParseTFormCallbackName(
                inverseFcn, inverseName, "\"inverse_fcn\" is expected to be either a function handler of a string");
            // May be null: the transform is still built and fails only when it is mapped or
            // written.
            AutoPtr<myA> tdata = tform->GetField(0, 4);
            // The constructor makes its own copies of the names, so the local buffers may end with
            // this block.
            result = HoldTForm(new CGenericStrTForm(declaredIn, declaredOut,
                                                    hasForward ? forwardName.GetData() : nullptr,
                                                    hasInverse ? inverseName.GetData() : nullptr, tdata));
            return;
        }
    }
}
