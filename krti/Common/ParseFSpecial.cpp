// Parameters of the predefined filter kernels from their ZORARU arguments.
#include "Common/ParseFSpecial.h"

#include "CheckInput/CheckInput.h"
#include "Exception.h"
#include "TypesConversion/GetValue.h"

namespace {

// The kernel builders allocate width x height elements and turn sizes into ints:
// sizes must be whole, positive, finite and small enough for one kernel array.
const double kMaxKernelElements = 16777216.0;  // 2^24
// A disc of radius r is (2 ceil(r - 0.5) + 1)^2 elements: 4095^2 < 2^24.
const double kMaxRadius = 2047.0;
// A motion line of length L fits a kernel of at most L x L elements.
const double kMaxLength = 4095.0;

const int kFSpecialNumeric = csNumericArray;
const int kChar = csChar;
const int kSizeAttributes = atReal | atInteger | atPositive | atFinite;

// Not supplied, or supplied as an empty array: the parameter's default applies.
bool IsAbsent(const AutoPtr<myA>& arg) { return arg.Get() == nullptr || arg->IsEmpty(); }

// Rows times columns.
int ElementCount(const AutoPtr<myA>& arg) { return arg->GetM() * arg->GetN(); }

double ValueAt(const AutoPtr<myA>& arg, int pos) {
    const AutoPtr<myArray> array(arg);
    double value = 0.0;
    GetValue(array, value, pos);
    return value;
}

// Checks an argument against a class set and attributes; the check takes a
// non-constant holder.
void Check(const AutoPtr<myA>& arg, int classes, int attributes, const char* name, int number) {
    AutoPtr<myA> held(arg);
    CheckArgument(held, classes, attributes, name, number, nullptr);
}

// A kernel size [w, h]: p[first] = element 1 (height), p[second] = element 0 (width).
void ReadSize(const AutoPtr<myA>& arg, SafeVectorNT<double>& p, const char* name, const char* countMessage,
              double defaultValue) {
    if (IsAbsent(arg)) {
        p[0] = defaultValue;
        p[1] = defaultValue;
        return;
    }
    Check(arg, kFSpecialNumeric, kSizeAttributes, name, 2);
    Require(ElementCount(arg) == 2, countMessage);
    p[1] = ValueAt(arg, 0);
    p[0] = ValueAt(arg, 1);
    // The integer test admits values within 2^-23 of a whole number, so a tiny
    // positive value would still truncate to a side of 0.
    Require(p[0] >= 1.0 && p[1] >= 1.0, "Kernel \"size\" values must be at least 1");
    Require(p[0] * p[1] <= kMaxKernelElements, "Kernel \"size\" is too large: at most 16777216 elements");
}

// A mask size of 3 or 5.
void ReadMaskSize(const AutoPtr<myA>& arg, SafeVectorNT<double>& p, const char* name, int number,
                  const char* message) {
    if (IsAbsent(arg)) {
        p[0] = 3.0;
    } else {
        Check(arg, kFSpecialNumeric, atReal | atScalar | atInteger, name, number);
        p[0] = ValueAt(arg, 0);
    }
    Require(p[0] == 3.0 || p[0] == 5.0, message);
}

// The orders of derivation: every 'x' adds 1 to p[1], every 'y' 1 to p[2], counted
// from the values already in p.
void ReadDerivative(const AutoPtr<myA>& arg, SafeVectorNT<double>& p, int number) {
    if (IsAbsent(arg)) {
        p[1] = 0.0;
        p[2] = 1.0;
        return;
    }
    Check(arg, kChar, atVector, "Derivative", number);
    CSafeVector<char> text;
    GetString(AutoPtr<myArray>(arg), text);
    const int n = text.GetSize() - 1;
    for (int i = 0; i < n; ++i) {
        if (text[i] == 'x') p[1] += 1.0;
        if (text[i] == 'y') p[2] += 1.0;
    }
}

}  // namespace

void ParseFSpecial(const AutoPtr<myA>& A, const AutoPtr<myA>& B, unsigned int type, SafeVectorNT<double>& p) {
    Require(type <= 12, "Illegal value.");
    switch (type) {
        case 0:
            ReadSize(A, p, "Size", "Gaussian Kernel expecting \"size\" to be [w,h]", 3.0);
            p[2] = 0.0;
            if (IsAbsent(B)) {
                p[3] = 0.5;
            } else {
                Check(B, kFSpecialNumeric, atReal | atPositive, "Std", 3);
                p[3] = ValueAt(B, 0);
            }
            break;
        case 1:
        case 3:
            if (IsAbsent(A)) {
                p[0] = 0.2;
            } else {
                Check(A, kFSpecialNumeric, atReal | atScalar, "Param1", 2);
                p[0] = ValueAt(A, 0);
            }
            Require(p[0] >= 0.0 && p[0] <= 1.0, "Parameter legal values are between 0 and 1");
            break;
        case 2:
            ReadSize(A, p, "Size", "LoG Kernel expecting \"size\" to be [w,h]", 5.0);
            if (IsAbsent(B)) {
                p[2] = 0.5;
            } else {
                Check(B, kFSpecialNumeric, atReal | atPositive, "Std", 3);
                p[2] = ValueAt(B, 0);
            }
            break;
        case 4: ReadMaskSize(A, p, "Mask Size", 2, "LowPass mask size can be 3, 5"); break;
        case 5: ReadMaskSize(A, p, "Size", 2, "HighPass mask size can be 3, 5"); break;
        case 6: ReadSize(A, p, "size", "\"Box\" Kernel expecting \"size\" to be [w,h]", 3.0); break;
        case 7:
            ReadMaskSize(A, p, "Size", 3, "Sobel mask size can be 3, 5");
            ReadDerivative(B, p, 4);
            Require(p[1] + p[2] > 0.0 && p[1] + p[2] < 3.0, "The order of the derivative must be 1,2");
            break;
        case 8:
        case 9:
            p[0] = 3.0;
            ReadDerivative(A, p, 2);
            Require(p[1] + p[2] > 0.0 && p[1] + p[2] < 2.0, "The order of the derivative must be 1");
            break;
        case 10:
            p[0] = 3.0;
            if (IsAbsent(A)) {
                p[1] = 1.0;
            } else {
                Check(A, kChar, atVector, "Derivative", 2);
                CSafeVector<char> text;
                GetString(AutoPtr<myArray>(A), text);
                static const char* names[] = {"Up", "Down"};
                static const int values[] = {1, 2};
                const int v = CheckStringArgument(text.GetData(), names, values, 2, "(\"Roberts\",...)",
                                                  "Derivative", 3);
                p[v] += 1.0;
            }
            break;
        case 11:
            if (IsAbsent(A)) {
                p[0] = 5.0;
            } else {
                // Whole radii are not required: the disc kernel is defined for any
                // positive radius.
                Check(A, kFSpecialNumeric, atReal | atPositive | atFinite, "Radius", 1);
                Require(ElementCount(A) == 1, "Disc Kernel expecting \"Radius\" to be scalar");
                p[0] = ValueAt(A, 0);
                Require(p[0] <= kMaxRadius, "Disc Kernel expecting \"Radius\" to be at most 2047");
            }
            break;
        case 12:
            if (IsAbsent(A)) {
                p[0] = 9.0;
            } else {
                Check(A, kFSpecialNumeric, atReal | atScalar | atInteger | atPositive | atFinite, "Length", 1);
                p[0] = ValueAt(A, 0);
                Require(p[0] >= 1.0 && p[0] <= kMaxLength, "Motion Kernel expecting \"Length\" to be between 1 and 4095");
            }
            if (IsAbsent(B)) {
                p[1] = 0.0;
            } else {
                Check(B, kFSpecialNumeric, atReal | atScalar | atFinite, "Theta", 1);
                p[1] = ValueAt(B, 0);
            }
            break;
        default: break;
    }
}
