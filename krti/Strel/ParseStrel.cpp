// Parameters of the named structuring-element shapes.
#include "Strel/ParseStrel.h"

#include <cmath>
#include <string>

#include "CheckInput/CheckInput.h"
#include "Exception.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// Turns up to three optional arguments into the numbers that describe a named shape, or into a
// mask and heights for an arbitrary one. ParseStrel switches on the shape code; a branch tests
// that its arguments are present, has Check test class and attributes, and only then reads values,
// since reading needs an existing element. Values pass through Bounded or Finite before they reach
// params, except the disk's N, which is matched against a list. Slots a shape does not use are
// left untouched, and the highest one used is 2.
const int kNumeric = csNumericArray;
const int kLogicalOrNumeric = csNumericArray | csLogical;
const int kScalar = atScalar, kVector = atVector, kReal = atReal, kNonNegative = atNonNegative,
          kInteger = atInteger, kPositive = atPositive;

// An empty array counts as not given, so passing one for an optional argument selects its default.
bool Present(const AutoPtr<myA>& a) { return a.Get() != nullptr && !a->IsEmpty(); }

// The calls below pass 2, 3 and 4 as `number` for p1, p2 and p3; a new branch should keep that
// numbering.
void Check(AutoPtr<myA>& a, int classes, int attributes, const char* name, int number) {
    CheckArgument(a, classes, attributes, name, number, nullptr);
}

double Value(const AutoPtr<myA>& a, int pos) {
    AutoPtr<myArray> array(a);
    double v = 0;
    GetValue(array, v, pos);
    return v;
}

// A number that becomes a size, count or offset: finite and bounded.
double Bounded(double v, const char* name) {
    // Besides refusing NaN and infinity, the bound keeps the value inside the int range, which the
    // casts to int in the octagon and ball branches rely on: converting a double outside that
    // range is undefined.
    Require(std::isfinite(v) && std::fabs(v) <= kMaxStrelParam,
           std::string("Input \"") + name + "\" must be finite and at most 16777216 in magnitude");
    return v;
}

double Finite(double v, const char* name) {
    // For quantities that are not sizes, so a large value such as 1e9 passes and only NaN and
    // infinities are refused.
    Require(std::isfinite(v), std::string("Input \"") + name + "\" must be finite");
    return v;
}

// The two elements of an offsets or size argument.
void Pair(const AutoPtr<myA>& a, const char* message, const char* name, double& first, double& second) {
    // The vector attribute alone would admit three elements; the exact count also guarantees that
    // position 1 exists before it is read.
    Require(a->GetNumberOfElements() == 2, message);
    first = Bounded(Value(a, 0), name);
    second = Bounded(Value(a, 1), name);
}

}  // namespace

// The pointers are taken by value, so Check, which receives them by reference, works on local
// copies and the caller's pointers are not reassigned.
void ParseStrel(AutoPtr<myA> p1, AutoPtr<myA> p2, AutoPtr<myA> p3, int shape, SafeVectorNT<double>& params,
                ArrayNT<unsigned char>& nhood, ArrayNT<double>& height) {
    switch (shape) {
        case ssArbitrary: {
            // Without a mask neither output is touched, and a Height given alone is not looked at.
            if (!Present(p1)) return;
            Check(p1, kLogicalOrNumeric, kReal, "NHood", 2);
            AutoPtr<myArray> n(p1);
            CVector2<int> dims;
            GetMyDims(n, dims);
            nhood.Init(dims);
            ConvertMyArrayToBinary(n, nhood, true);
            // A mask alone is a flat element: nhood is filled and height stays as the caller
            // passed it.
            if (!Present(p2)) return;
            Check(p2, kLogicalOrNumeric, kReal, "Height", 3);
            AutoPtr<myArray> h(p2);
            CVector2<int> hdims;
            GetMyDims(h, hdims);
            height.Init(hdims);
            ConvertMyArray(h, height, false);
            // Stricter than Mex2Strel, which compares element counts only: a 1 x 9 height for a 3
            // x 3 mask is refused here.
            Require(dims == hdims, "Size of \"Height\" is expected to be the same as the size of \"NHood\"");
            return;
        }
        case ssDiamond:
            Require(Present(p1), "\"Diamond\" strel needs ones input");
            Check(p1, kNumeric, kScalar | kReal | kPositive, "Size", 2);
            // No integer attribute is asked for, so a size of 2.5 passes through unrounded.
            params[0] = Bounded(Value(p1, 0), "Size");
            return;
        case ssDisk:
            Require(Present(p1), "\"Disk\" strel needs Radius input");
            Check(p1, kNumeric, kScalar | kReal | kPositive, "Radius", 2);
            params[0] = Bounded(Value(p1, 0), "Radius");
            // The default is written first and replaced only when N is given and accepted.
            params[1] = 4;
            if (Present(p2)) {
                Check(p2, kNumeric, kScalar | kReal | kNonNegative | kInteger, "N", 3);
                const double v = Value(p2, 0);
                // The attributes already rule out negative and fractional values; the list then
                // refuses other integers such as 2, and bounds N without a call to Bounded.
                Require(v == 0 || v == 4 || v == 6 || v == 8, "\"N\" must have ones of the following values: 0,4,6,8");
                params[1] = v;
            }
            return;
        case ssLine:
            Require(Present(p1) && Present(p2), "\"Line\" strel needs length, angle inputs");
            Check(p1, kNumeric, kScalar | kReal | kPositive, "Length", 2);
            Check(p2, kNumeric, kScalar | kReal, "Angle", 3);
            params[0] = Bounded(Value(p1, 0), "Length");
            // The angle may be zero or negative, and it is not reduced to one turn here.
            params[1] = Finite(Value(p2, 0), "Angle");
            return;
        case ssOctagon: {
            Require(Present(p1), "\"Octagon\" strel needs ones input");
            Check(p1, kNumeric, kScalar | kReal | kInteger | kPositive, "size", 2);
            const double v = Bounded(Value(p1, 0), "size");
            // The integer attribute makes the cast exact and Bounded keeps it in range. Sizes 3
            // and 6 pass; 7 leaves a remainder of 1 and is refused.
            Require(static_cast<int>(v) % 3 == 0, "\"Octagon\" size must be a multiple of 3");
            params[0] = v;
            return;
        }
        case ssPair: {
            Require(Present(p1), "\"Pair\" strel needs 1 input");
            // Neither a positive nor an integer attribute is asked for, because an offset may
            // point either way: [-2, 3] is stored as params -2 and 3.
            Check(p1, kNumeric, kVector | kReal, "Offsets", 2);
            double a = 0, b = 0;
            Pair(p1, "Input \"Offsets\" must be of the form [row,column]", "Offsets", a, b);
            params[0] = a;
            params[1] = b;
            return;
        }
        case ssPeriodicLine: {
            Require(Present(p1) && Present(p2), "\"PeriodicLine\" strel needs 2 inputs");
            Check(p1, kNumeric, kScalar | kReal | kPositive, "", 2);
            Check(p2, kNumeric, kVector | kReal, "Offsets", 3);
            // The scalar goes to slot 0 and the row and column offsets to slots 1 and 2, unlike
            // the pair shape, whose offsets start at slot 0.
            params[0] = Bounded(Value(p1, 0), "P");
            double a = 0, b = 0;
            Pair(p2, "Input \"Offsets\" must be of the form [row,column]", "Offsets", a, b);
            params[1] = a;
            params[2] = b;
            return;
        }
        case ssRectangle: {
            Require(Present(p1), "\"Rectangle\" strel needs one input parameter, size");
            // The positive attribute covers both elements, so neither side can be zero; they are
            // stored in the order given.
            Check(p1, kNumeric, kVector | kReal | kPositive, "Size", 2);
            double a = 0, b = 0;
            Pair(p1, "Input \"size\" must be of the form [width,height]", "Size", a, b);
            params[0] = a;
            params[1] = b;
            return;
        }
        case ssSquare:
            Require(Present(p1), "\"Square\" strel needs one input parameter, size");
            Check(p1, kNumeric, kScalar | kReal | kPositive, "Size", 2);
            params[0] = Bounded(Value(p1, 0), "Size");
            return;
        case ssBall:
            Require(Present(p1) && Present(p2), "\"Ball\" strel needs two input parameters, Radius and Height");
            Check(p1, kNumeric, kScalar | kReal | kPositive, "Radius", 2);
            Check(p2, kNumeric, kScalar | kReal, "Height", 3);
            params[0] = Bounded(Value(p1, 0), "Radius");
            params[1] = Finite(Value(p2, 0), "Height");
            // Used when the third argument is absent or empty.
            params[2] = 8;
            if (Present(p3)) {
                Check(p3, kNumeric, kScalar | kReal | kInteger, "N", 4);
                const double v = Bounded(Value(p3, 0), "N");
                // Odd values fail with either sign, since the remainder of -3 is -1 and not 0. An
                // even negative such as -4 passes here, which is why the sign needs its own test.
                Require(static_cast<int>(v) % 2 == 0, "Forth input parameter must be an even integer");
                // A negative count of directions has no meaning; refused like the
                // disk's negative N.
                Require(v >= 0, "Input \"N\" must be non-negative");
                params[2] = v;
            }
            return;
        // Reached for a shape code without a branch above, before any output has been written.
        default: Require(false, "Illegal value.");
    }
}
