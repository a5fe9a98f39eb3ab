// StrelMex(Method, ...) -> structuring-element struct
//   StrelMex("Construct", shape, p1, p2, p3)  a named shape (at any position after the
//       method, any letter case); without a shape name "Arbitrary": p1 the
//       neighbourhood, p2 the heights.
//   StrelMex("Reflect", s)         s reflected through its origin
//   StrelMex("Translate", s, off)  s moved by the integer offsets (missing trailing
//       entries 0; more entries than s has dimensions add dimensions)
// The struct has the fields "nhood" (logical), "height" (double, the dimensions of
// "nhood"), "se" and "he" (1 x n cells: the masks and heights of the n elements of
// the decomposition). "Reflect" and "Translate" read the fields by position; the
// struct's "height" must have the dimensions of its "nhood", and a non-empty
// "nhood" at least as many dimensions as its elements. "IsFlat" and "Sequence" are
// accepted names without an operation ("Illegal value"). An "Arbitrary" element
// without a neighbourhood gives empty "nhood" and "height" and 1 x 0 cells.
// Its messages name it "Reflect", "Strel" or "Translate" (by operation).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Strel/Mex2Strel.h"
#include "Strel/ParseStrel.h"
#include "Strel/SpecialStrel.h"
#include "Strel/Strel.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// Entry i pairs with entry i of kMethodValues, and that value is the case StrelMex switches on. A
// new method needs an entry in both arrays, a higher methods.count and a case of its own.
const char* kMethodNames[] = {"Construct", "Reflect", "Translate", "IsFlat", "Sequence"};
const int kMethodValues[] = {0, 1, 2, 3, 4};
// Each name shares its index with its code in kShapeValues, and StrelMexConstruct switches on that
// code. The length 10 is passed by hand to FindPropertyStart, so it has to follow any change here.
const char* kShapeNames[] = {"Arbitrary", "Diamond", "Disk",      "Line",   "Octagon",
                             "Pair",      "PeriodicLine", "Rectangle", "Square", "Ball"};
const int kShapeValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// The message in StrelMexTranslate spells this number out as text, so the two change together.
const int kMaxOffsets = 32;

// A ZORARU array of the array's dimensions holding its cells.
template <class T>
AutoPtr<myArray> ToMex(const ArrayNT<T>& a, MyType type) {
    CVector2<int> dims;
    dims.Copy(a.GetDims());
    AutoPtr<myArray> out = CreateMyNdArray(dims, type, false);
    const int n = a.GetNumEl();
    // The byte count comes from T, not from type, so the two must have the same element size:
    // unsigned char goes with mtLogical, double with mtDouble. The comparison of counts keeps the
    // copy inside the new array, and an empty array copies nothing.
    if (n > 0 && out->GetNumberOfElements() == n) std::memcpy(out->GetPr(), a.GetData(), sizeof(T) * n);
    return out;
}

// strel is taken by value, so the ComputeNhood call below fills in this copy and leaves the
// caller's element as it was. The numbers given to SetField are positions in fields, the same
// positions ReadStrelStruct reads back, so a reordering has to be made in both.
void Strel2Mex(CStrel strel, CSafeVector<mxArray*>& outputs) {
    const char* fields[] = {"nhood", "height", "se", "he"};
    unsigned int one[] = {1, 1};
    AutoPtr<myStructArray> result = CreateMyStructArray(2, one, 4, fields);
    AssignOutput(outputs, result, 0);
    const int n = strel.GetNumSingleStrels();
    unsigned int cellDims[] = {1, static_cast<unsigned int>(n)};
    AutoPtr<myCellArray> se = CreateMyCellArray(2, cellDims);
    AutoPtr<myCellArray> he = CreateMyCellArray(2, cellDims);
    result->SetField(0, 2, AutoPtr<myA>(se));
    result->SetField(0, 3, AutoPtr<myA>(he));
    for (int i = 0; i < n; ++i) {
        const CSingleStrel e = strel.GetSingleStrel(i);
        se->SetCell(i, AutoPtr<myA>(ToMex(e.nhood, MyType(mtLogical))));
    }
    for (int i = 0; i < n; ++i) {
        const CSingleStrel e = strel.GetSingleStrel(i);
        he->SetCell(i, AutoPtr<myA>(ToMex(e.height, MyType(mtDouble))));
    }
    // A first dimension of 0 means that no overall neighbourhood has been set, so it is computed
    // from the elements here, before both "nhood" and the dimensions of "height" are taken from
    // it.
    if (strel.nhood.GetDim(0) == 0) strel.ComputeNhood();
    result->SetField(0, 0, AutoPtr<myA>(ToMex(strel.nhood, MyType(mtLogical))));
    CVector2<int> dims;
    dims.Copy(strel.nhood.GetDims());
    // The array is created with the dimensions of the neighbourhood even when the element carries
    // no heights, which keeps the rule ReadStrelStruct checks. Heights are copied only when their
    // count matches: a 3 x 3 neighbourhood with 9 heights copies 72 bytes, while one with none
    // leaves the array as it was created.
    AutoPtr<myArray> height = CreateMyNdArray(dims, MyType(mtDouble), false);
    const int cells = strel.nhood.GetNumEl();
    if (strel.height.GetNumEl() > 0 && strel.height.GetNumEl() == cells && cells > 0)
        std::memcpy(height->GetPr(), strel.height.GetData(), sizeof(double) * cells);
    result->SetField(0, 1, AutoPtr<myA>(height));
}

// Finds the shape code, lets ParseStrel turn up to three parameters into numbers or arrays, builds
// the element for that code and hands it to Strel2Mex.
void StrelMexConstruct(MexArgs& args, CSafeVector<mxArray*>& outputs) {
    const int code = FindPropertyStart(kShapeNames, kShapeValues, 0, 10, args);
    ArgumentTable table(args.GetSize());
    // Four names are enough because StrelMex creates args with four entries; a longer list would
    // read past this array.
    const char* names[] = {"Param1", "Param2", "Param3", ""};
    for (int i = 0; i < args.GetSize(); ++i) {
        table.names[i] = names[i];
        table.classes[i] = i < 3 ? (csNumericArray | csLogical) : 0;
    }
    CheckArguments(args, table, 0);
    AutoPtr<myA> p[3];
    // Entries beyond the end of args stay null pointers, and ParseStrel receives them like that.
    for (int i = 0; i < 3 && i < args.GetSize(); ++i) p[i] = args[i];

    SafeVectorNT<double> params(3);
    params.Set(0.0);
    ArrayNT<unsigned char> nhood;
    ArrayNT<double> height;
    ParseStrel(p[0], p[1], p[2], code, params, nhood, height);
    // The casts drop any fraction. Line and ball therefore take their second parameter straight
    // from params: with 22.5 there, b is 22 but LineStrel still gets 22.5.
    const int a = static_cast<int>(params[0]), b = static_cast<int>(params[1]), c = static_cast<int>(params[2]);
    CStrel strel;
    switch (code) {
        case ssArbitrary: {
            // Starts true, so an empty neighbourhood also counts as all ones and reaches BoxStrel
            // with empty dims. A flat 3 x 3 block of ones is built from its dimensions (3, 3)
            // alone; one cell that is not 1 sends it to the next branch, where the mask itself is
            // appended.
            bool allOnes = true;
            for (int k = 0; k < nhood.GetNumEl(); ++k) allOnes = allOnes && nhood.GetData()[k] == 1;
            if (height.GetNumEl() == 0 && allOnes) {
                CVector2<int> dims;
                if (nhood.GetNumEl() > 0) dims.Copy(nhood.GetDims());
                strel = BoxStrel(dims);
            } else if (height.GetNumEl() == 0) {
                strel.Append(CSingleStrel(nhood));
            } else {
                strel.Append(CSingleStrel(nhood, height));
                strel.SetHeight(height);
            }
            // Done for all three branches, so the overall neighbourhood is the one the caller
            // gave, however the element was built.
            strel.SetNhood(nhood);
            break;
        }
        case ssDiamond: strel = DiamondStrel(a); break;
        case ssDisk: strel = DiskStrel(a, b); break;
        case ssLine: strel = LineStrel(a, params[1]); break;
        case ssOctagon: strel = OctagonStrel(a); break;
        // Here and for the periodic line the parameters are not passed in the order given:
        // parameters (2, 5) call PairStrel(5, 2), and a periodic line passes its third parameter
        // before its second.
        case ssPair: strel = PairStrel(b, a); break;
        case ssPeriodicLine: strel = PeriodicLineStrel(a, c, b); break;
        case ssRectangle: strel = RectangleStrel(Size2d<int>(a, b)); break;
        case ssSquare: strel = SquareStrel(a); break;
        case ssBall: strel = BallStrel(a, params[1], c); break;
        default: Require(false, "Illegal value.");
    }
    Strel2Mex(strel, outputs);
}

// The CStrel of a structuring-element struct (fields by position).
void ReadStrelStruct(AutoPtr<myStructArray>& s, CStrel& strel) {
    // The field names are not looked at, so a struct with the same contents in another order would
    // be misread.
    AutoPtr<myA> nhoodField = s->GetField(0, 0);
    AutoPtr<myA> heightField = s->GetField(0, 1);
    AutoPtr<myA> seField = s->GetField(0, 2);
    AutoPtr<myA> heField = s->GetField(0, 3);
    AutoPtr<myCellArray> se(seField);
    AutoPtr<myCellArray> he(heField);
    // Has to come before the checks below, because it fills strel from the two cell arrays and
    // strel.dimsNum is compared afterwards.
    Mex2Strel(AutoPtr<myA>(se), AutoPtr<myA>(he), 0, strel);
    AutoPtr<myArray> nhoodArray(nhoodField);
    AutoPtr<myArray> heightArray(heightField);
    ArrayNT<unsigned char> nhood;
    ArrayNT<double> height;
    GetArrayNT(nhoodArray, nhood);
    GetArrayNT(heightArray, height);
    CVector2<int> nd, hd;
    GetMyDims(nhoodArray, nd);
    GetMyDims(heightArray, hd);
    Require(nd == hd, "Field \"height\" must have the dimensions of field \"nhood\"");
    // A 2-d neighbourhood over 3-d elements is refused here, while an empty one passes whatever
    // the elements are.
    Require(nhood.GetNumEl() == 0 || nd.GetSize() >= strel.dimsNum,
           "Field \"nhood\" must have at least as many dimensions as its elements");
    strel.SetNhood(nhood);
    strel.SetHeight(height);
}

void StrelMexReflect(MexArgs& args, CSafeVector<mxArray*>& outputs) {
    CheckArgument(args[0], csStruct, 0, "Strel", 1, nullptr);
    AutoPtr<myStructArray> s(args[0]);
    // From here on the struct is reached through s, not through the argument list.
    args[0].Reset();
    CStrel strel;
    ReadStrelStruct(s, strel);
    Strel2Mex(strel.Reflect(), outputs);
}

void StrelMexTranslate(MexArgs& args, CSafeVector<mxArray*>& outputs) {
    CheckArgument(args[0], csStruct, atNonEmpty, "Strel", 1, nullptr);
    CheckArgument(args[1], csNumericArray, atNonEmpty | atVector | atReal | atInteger, "Offsets", 2, nullptr);
    AutoPtr<myStructArray> s(args[0]);
    args[0].Reset();
    CStrel strel;
    ReadStrelStruct(s, strel);
    AutoPtr<myArray> offsets(args[1]);
    args[1].Reset();
    const int count = offsets->GetNumberOfElements();
    Require(count <= kMaxOffsets, "Input \"Offsets\" must have at most 32 elements");
    // Long enough for both sides: a 2-d element with the single offset 3 gets (3, 0), and with
    // offsets (1, 2, 5) the vector has three entries. The zero fill supplies the entries that were
    // not given.
    CVector2<int> offset(std::max(strel.dimsNum, count));
    offset.Fill(0);
    for (int i = 0; i < count; ++i) {
        double v = 0;
        GetValue(offsets, v, i);
        // Tested before the cast, since converting a NaN or a value outside the range of int is
        // undefined in C++.
        Require(std::isfinite(v) && std::fabs(v) <= kMaxStrelParam,
               "Input \"Offsets\" must be finite and at most 16777216 in magnitude");
        offset[i] = static_cast<int>(v);
    }
    Strel2Mex(strel.Translate(offset), outputs);
}

}  // namespace

// Matches the first input against the method names, then shifts the remaining inputs down by one,
// so that each operation sees its own first argument at index 0.
extern "C" void StrelMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        // Only a coarse check: it makes sure prhs[0] exists before it is read. The exact limits
        // depend on the method and are checked again in each case with nrhs - 1.
        CheckArgsCount("Strel", nlhs, 1, 1, nrhs, 1, 10, 0);
        AutoPtr<myA> methodArg = GetMyA(prhs[0]);
        AutoPtr<myArray> methodArray(methodArg);
        StrVal methods;
        methods.strings = kMethodNames;
        methods.values = kMethodValues;
        methods.count = 5;
        const int method = CheckArgument(methodArg, csChar, atNonEmpty | atImage, "Method", 1, &methods);
        switch (method) {
            case 0: {
                // The upper limit of 4 also keeps i - 1 inside the four entries of args in the
                // loop below.
                CheckArgsCount("Strel", nlhs, 1, 1, nrhs - 1, 1, 4, 0);
                MexArgs args(4);
                for (int i = 1; i < nrhs; ++i) args[i - 1] = GetMyA(prhs[i]);
                StrelMexConstruct(args, outputs);
                break;
            }
            case 1: {
                CheckArgsCount("Reflect", nlhs, 1, 1, nrhs - 1, 1, 1, 0);
                MexArgs args(1);
                args[0] = GetMyA(prhs[1]);
                StrelMexReflect(args, outputs);
                break;
            }
            case 2: {
                CheckArgsCount("Translate", nlhs, 1, 1, nrhs - 1, 1, 2, 0);
                MexArgs args(2);
                for (int i = 1; i < nrhs; ++i) args[i - 1] = GetMyA(prhs[i]);
                StrelMexTranslate(args, outputs);
                break;
            }
            default: Require(false, "Illegal value");
        }
    });
}
