// Argument tables and axis extents of ImPixel and ImProfile.
#include "mex/ImPixel/PointArguments.h"

#include <algorithm>

#include "CheckInput/ArgumentExtent.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"

namespace {

// Turns a call form, given as a list of argument names in slot order, into checked inputs that
// callers pick up by name. The rule table supplies the checks for each slot, and inputs move to
// their holders only after the checks. The remaining functions then read those holders as doubles,
// axis limits or plane sizes.
struct ArgRow {
    const char* name;
    int classes;
    int attributes;
};

// Indexed by PointArg, so the rows must stay in the order of that enumeration.
const ArgRow kRows[paCount] = {
    {"X", csNumericArray, atNonEmpty | atVector | atReal | atFinite},
    {"Y", csNumericArray, atNonEmpty | atVector | atReal | atFinite},
    {"Image", csNumericArray | csLogical, atNonEmpty | atReal},
    {"Map", csNumericArray, atNonEmpty | at2d | atReal},
    {"Xi", csNumericArray, atVector | atReal | atFinite},
    {"Yi", csNumericArray, atVector | atReal | atFinite},
    {"N", csNumericArray, atScalar | atReal | atInteger | atPositive | atFinite},
};

}  // namespace

void TakePointArguments(MexArgs& args, const PointArg* order, int count, bool nonEmptyPoints,
                        AutoPtr<myArray> holders[paCount]) {
    ArgumentTable table(count);
    for (int i = 0; i < count; ++i) {
        const ArgRow& s = kRows[order[i]];
        table.names[i] = s.name;
        table.classes[i] = s.classes;
        table.attributes[i] = s.attributes;
        if (nonEmptyPoints && (order[i] == paXi || order[i] == paYi)) table.attributes[i] |= atNonEmpty;
    }
    CheckArguments(args, table, 0);
    // The axis extents are read from the smallest and largest element: an axis without
    // elements (1 x 0, 0 x 1 as well as 0 x 0) has none.
    for (int i = 0; i < count; ++i)
        if (order[i] == paX || order[i] == paY) CheckHasElements(args[i], kRows[order[i]].name, i + 1);
    // Holders of names outside the form are left untouched, so a caller can test for an omitted
    // Map.
    for (int i = 0; i < count; ++i) {
        holders[order[i]] = AutoPtr<myArray>(args[i]);
        args[i].Reset();
    }
}

void ToDoubles(const AutoPtr<myArray>& array, VectorNT<double>& values) {
    values.Init(array->GetNumberOfElements());
    if (values.GetLength() > 0) ConvertMyArray(array, values, false);
}

// Needs at least one element, since both results are dereferenced. Direction is lost: 5, 1, 3
// gives lo = 1 and hi = 5.
void AxisExtent(const AutoPtr<myArray>& axis, double& lo, double& hi) {
    VectorNT<double> v;
    ToDoubles(axis, v);
    const double* p = v.GetData();
    lo = *std::min_element(p, p + v.GetLength());
    hi = *std::max_element(p, p + v.GetLength());
}

void PointImageGeometry(const AutoPtr<myArray>& image, int& channels, int& M, int& N) {
    CVector2<int> dims;
    GetMyDims(image, dims);
    channels = dims.GetSize() == 3 ? dims[2] : 1;
    M = image->GetM();
    // The column count spans all planes: 4 x 5 x 3 has 15, and 15 / 3 = 5. Zero planes give 0
    // instead of a division by zero.
    N = channels > 0 ? image->GetN() / channels : 0;
}
