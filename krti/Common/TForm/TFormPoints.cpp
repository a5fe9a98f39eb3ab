/*
 * Turns the arguments of a MEX call into one block of points, maps it through a transform and
 * shapes the result like the input. MapTFormPointsMex parses the struct into a CTForm, brings the
 * coordinates into count x D column order, either by using a single array in place or by gathering
 * separate ones, and then calls Forward or Inverse once for all points. The vector grid carries
 * the shape through the whole function: its last entry is the coordinate count, replaced by the
 * output count for a single result and dropped for separate ones.
 */
#include "Common/TForm/TFormPoints.h"

#include <cstring>

#include "CheckInput/CheckInput.h"
#include "Common/TForm/ParseTForm.h"
#include "Common/TForm/TFormStruct.h"
#include "Exception.h"
#include "MatLink.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {
const char kTFormPointsFormMessage[] = "Expecting input argument of the form (TForm,U1,U2,..,Un) or (U,TForm)";

std::vector<int> TFormPointsDims(const AutoPtr<myA>& a) {
    std::vector<int> dims(static_cast<size_t>(a->GetNumberOfDimensions()));
    a->GetDimensions(dims.data(), static_cast<int>(dims.size()));
    return dims;
}

// HasForward and HasInverse are asked of the parsed transform, so this can run only after
// ParseTForm.
void TFormPointsCheckMapping(const CTForm& tform, bool forward) {
    if (forward)
        Require(tform.HasForward(), "'TForm' is expected to have non-empty 'forward_fcn' field");
    else
        Require(tform.HasInverse(), "'TForm' is expected to have non-empty 'inverse_fcn' field");
}

// Demands real, finite doubles, so NaN and infinity are refused before a transform sees them.
void TFormPointsCheckCoordinates(AutoPtr<myA>& u) {
    CheckArgument(u, csDouble, atReal | atFinite, "U", 2, nullptr);
}

AutoPtr<myArray> TFormPointsCreate(const std::vector<int>& dims) {
    CVector2<int> d(static_cast<int>(dims.size()));
    for (size_t i = 0; i < dims.size(); ++i) d[static_cast<int>(i)] = dims[i];
    return CreateMyNdArray(d, MyType(mtDouble), false);
}
}  // namespace

// {4, 1, 1} becomes {4} and {1, 1} becomes {1}, while {1, 3} stays as it is. The size test keeps
// back() valid and leaves an empty vector untouched.
void RemoveTrailingSingletons(std::vector<int>& dims) {
    while (dims.size() > 1 && dims.back() <= 1) dims.pop_back();
}

void MapTFormPointsMex(bool forward, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    CSafeVector<mxArray*> outputs;
    outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
    // The upper bound given for the inputs is nrhs itself, so the number of separate Ui is not
    // limited here.
    CheckArgsCount(forward ? "TFormFwd" : "TFormInv", nlhs, 1, 20, nrhs, 2, nrhs > 2 ? nrhs : 2, 0);
    MexArgs args(nrhs);
    for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);

    AutoPtr<CTForm> tform;
    // Points: count x D, coordinate after coordinate. A single U is used in place.
    const double* points = nullptr;
    std::vector<double> gathered;
    int count = 0, D = 0;
    std::vector<int> grid;  // the input's shape, its last entry the coordinate count
    // The class of the first argument alone selects the form: a struct means (TForm, U...),
    // anything else must be (U, TForm).
    if (args[0]->GetClassSet() == csStruct) {
        AutoPtr<myStructArray> s(args[0]);
        Require(IsTFormStruct(s, 1), "First input is expected to be of a TForm struct");
        ParseTForm(tform, s, false);
        // This affects only which error comes first: a missing inverse is reported before the
        // coordinates are looked at, a missing forward mapping at the common check further down.
        // The (U, TForm) branch does the opposite.
        if (!forward) TFormPointsCheckMapping(*tform, forward);
        Require(args[1]->GetClassSet() == csNumericArray, "Coordinates arguments must be numeric arrays");
        TFormPointsCheckCoordinates(args[1]);
        if (nrhs == 2) {
            grid = TFormPointsDims(args[1]);
        } else {
            D = nrhs - 1;
            count = args[1]->GetNumberOfElements();
            std::vector<int> first = TFormPointsDims(args[1]);
            // Trailing singletons are removed so that the coordinate dimension can follow
            // directly: U1 and U2 of 3 x 1 give {3} and then the grid {3, 2}, not {3, 1, 2}.
            RemoveTrailingSingletons(first);
            // Widened before multiplying, so count * D is not computed in int. Array i starts at
            // (i - 1) * count: with two arrays of 3 points, U2 fills elements 3 to 5.
            gathered.resize(static_cast<size_t>(count) * D);
            for (int i = 1; i < nrhs; ++i) {
                AutoPtr<myArray> u(args[i]);
                if (i > 1) {
                    TFormPointsCheckCoordinates(args[i]);
                    std::vector<int> dims = TFormPointsDims(args[i]);
                    RemoveTrailingSingletons(dims);
                    Require(dims == first, "Dimensions of coordinates U1,U2 ... Un must be identical");
                }
                if (count > 0)
                    std::memcpy(gathered.data() + static_cast<size_t>(i - 1) * count, u->GetPr(),
                                sizeof(double) * static_cast<size_t>(count));
            }
            points = gathered.data();
            grid = first;
            grid.push_back(D);
        }
    } else {
        Require(nrhs == 2 && args[1]->GetClassSet() == csStruct, kTFormPointsFormMessage);
        Require(args[0]->GetClassSet() == csNumericArray, "Coordinates arguments must be numeric arrays");
        AutoPtr<myStructArray> s(args[1]);
        Require(IsTFormStruct(s, 1), kTFormPointsFormMessage);
        ParseTForm(tform, s, false);
        if (forward) TFormPointsCheckMapping(*tform, forward);
        TFormPointsCheckCoordinates(args[0]);
        grid = TFormPointsDims(args[0]);
        // The code below reads the single array from slot 1 in both forms.
        args[1] = args[0];
    }
    // Null means no points were gathered. An empty gathered vector may also give null; the branch
    // then finds the same D in grid.back() and a count of 0 again.
    if (points == nullptr) {
        // The single coordinate array (moved into slot 1 for the (U, TForm) form).
        D = grid.back();
        // A 4 x 5 x 2 array has 40 elements and D = 2, hence 20 points. D = 0 skips the division
        // and is refused below.
        count = D > 0 ? args[1]->GetNumberOfElements() / D : 0;
        AutoPtr<myArray> u(args[1]);
        points = static_cast<const double*>(u->GetPr());
    }
    TFormPointsCheckMapping(*tform, forward);
    // The inverse swaps the two counts: a transform from 2 to 3 dimensions takes 3 coordinates per
    // point here and returns 2.
    const int inCount = forward ? tform->ndimsIn : tform->ndimsOut;
    const int outCount = forward ? tform->ndimsOut : tform->ndimsIn;
    Require(D > 0 && D == inCount, "Input coordinates must be consistent with TForm");
    Require(nlhs == 1 || nlhs == outCount, "Output coordinates must be consistent with TForm");

    auto map = [&](double* destination) {
        if (forward)
            tform->Forward(points, destination, count);
        else
            tform->Inverse(points, destination, count);
    };
    // From here on grid describes the output: {4, 5, 2} mapped to 3 coordinates becomes {4, 5, 3}.
    grid.back() = outCount;
    if (nlhs == 1) {
        // The single result has the point layout: the points are mapped straight into it.
        AutoPtr<myArray> out = TFormPointsCreate(grid);
        AssignOutput(outputs, out, 0);
        map(static_cast<double*>(out->GetPr()));
        return;
    }
    // Separate results need a temporary block, since Forward and Inverse write all coordinates
    // into one contiguous destination.
    std::vector<double> mapped(static_cast<size_t>(count) * outCount);
    map(mapped.data());
    grid.pop_back();
    // nlhs equals outCount here by the check above, so i * count stays inside mapped, and each
    // result is one contiguous run of it.
    for (int i = 0; i < nlhs; ++i) {
        AutoPtr<myArray> out = TFormPointsCreate(grid);
        AssignOutput(outputs, out, i);
        if (count > 0)
            std::memcpy(out->GetPr(), mapped.data() + static_cast<size_t>(i) * count,
                        sizeof(double) * static_cast<size_t>(count));
    }
}
