// ElementaryMorphMex(OpType, Image, Strel[, StrelHeight][, "Same" | "Full"])
// One elementary morphological operation of an image of any number of dimensions:
// OpType "erode", "dilate", "open", "close", "tophat" or "bothat" (any letter case).
// Strel: a mask (non-zero cells are members) or a cell array of masks applied one after
// the other; StrelHeight: heights of the same kind (empty: flat). The result has the
// image's class and, for "Same" (the default), its size; "Full" enlarges every
// dimension by sum(s - 1) over the masks of size s, the image lying at offset
// sum(floor(s / 2)), and pads it with the value that cannot lower an erosion (the
// type's largest, +Inf for single and double) or raise any other operation (the
// smallest, -Inf). Classes: logical, uint8, int8, uint16, int16, single, double.
// Logical images of up to three dimensions with a flat element of up to two take the
// packed-bit binary operations plane by plane (a non-flat element is refused there);
// other logical images take the grey road as 0/1 bytes and come back as 0/1. The
// operation word counts as a hidden leading argument: the messages number the image
// #1 and give the input limits without the word.
#include <cstdint>
#include <limits>
#include <type_traits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "IppUtils.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/ImBotHat.h"
#include "Morphology/ImDilate.h"
#include "Morphology/ImErode.h"
#include "Morphology/ImTopHat.h"
#include "Strel/Mex2Strel.h"
#include "Strel/Strel.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ElementaryMorph/ElementaryMorph.h"

namespace {

const char* kElementaryMorphOps[] = {"erode", "dilate", "open", "close", "tophat", "bothat"};
const int kElementaryMorphOpCodes[] = {1, 2, 3, 4, 5, 6};
const char* kElementaryMorphSizes[] = {"Same", "Full"};
const int kElementaryMorphSizeCodes[] = {0, 1};

// Calls f with a value of the element type of the class; "Unsupported type" for the
// classes outside the table.
template <class F>
void ElementaryMorphTyped(IppDataType type, F&& f) {
    switch (type) {
        case ipp1u:
        case ipp8u:
            f(static_cast<unsigned char>(0));
            break;
        case ipp8s:
            f(static_cast<signed char>(0));
            break;
        case ipp16u:
            f(static_cast<unsigned short>(0));
            break;
        case ipp16s:
            f(static_cast<short>(0));
            break;
        case ipp32f:
            f(0.0f);
            break;
        case ipp64f:
            f(0.0);
            break;
        default:
            Fail("Unsupported type");
    }
}

void ElementaryMorphBinaryPlane(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int op,
                                const CStrel& se) {
    switch (op) {
        case 1:
            BwErode(src, dst, se, true);
            break;
        case 2:
            BwDilate(src, dst, se, false);
            break;
        case 3:
            BwOpen(src, dst, se, true);
            break;
        case 4:
            BwClose(src, dst, se, true);
            break;
        case 5:
            BwTopHat(src, dst, se, true);
            break;
        case 6:
            BwBotHat(src, dst, se, true);
            break;
        default:
            Fail("unknown operation type");
    }
}

}  // namespace

extern "C" void ElementaryMorphMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ElementaryMorph", nlhs, 1, 1, nrhs, 3, 5, 1);
        MexArgs args(5);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        const int full = FindPropertyStart(kElementaryMorphSizes, kElementaryMorphSizeCodes, 0, 2, args);

        ArgumentTable table(args.GetSize());
        table.names[0] = "OpType";
        table.classes[0] = csChar;
        table.attributes[0] = atNonEmpty | atVector;
        table.strings[0] = StrVal{kElementaryMorphOps, kElementaryMorphOpCodes, 6};
        table.names[1] = "Image";
        table.classes[1] = UINT8Types() | csNumericArray | csLogical;
        table.attributes[1] = atReal;
        table.names[2] = "Strel";
        table.classes[2] = csNumericArray | csCell | csLogical;
        table.attributes[2] = atNonEmpty | atReal;
        table.names[3] = "StrelHeight";
        table.classes[3] = csNumericArray | csCell | csLogical;
        table.attributes[3] = atReal;
        table.defaults[3] = EmptyArray();
        CheckArguments(args, table, -1);

        AutoPtr<myArray> opArg(args[0]);
        AutoPtr<myArray> image(args[1]);
        args[0].Reset();
        args[1].Reset();
        double opValue = 0;
        GetValue(opArg, opValue, 0);
        const int op = static_cast<int>(opValue);

        CVector2<int> dims;
        GetMyDims(image, dims);
        const int n = dims.GetSize();
        CStrel se;
        const int seDims = Mex2Strel(args[2], args[3], n, se);

        const IppDataType type = image->GetIppDataType();
        const bool logical = type == ipp1u;
        const bool empty = image->GetNumberOfElements() == 0;
        CVector2<int> outDims;
        outDims.Copy(dims);
        CVector2<int> before;
        if (full == 1) {
            CVector2<int> after;
            se.GetPadSize(before, after, true, n);
            for (int i = 0; i < n; ++i) {
                const std::int64_t size = static_cast<std::int64_t>(dims[i]) + before[i] + after[i];
                Require(size <= std::numeric_limits<int>::max(), "Output size exceeds the maximal array size");
                outDims[i] = static_cast<int>(size);
            }
            // "Full" refuses a class outside the table before the output exists.
            ElementaryMorphTyped(type, [](auto) {});
        }

        // Every road below writes the output whole (an empty "Full" result through its
        // fill), so it is made without clearing.
        AutoPtr<myArray> output = CreateMyNdArrayUncleared(outDims, MyType(type));
        AssignOutput(outputs, output, 0);

        if (empty) {
            if (full != 1 || output->GetNumberOfElements() == 0) return;
            // The border value of the operation fills the whole enlarged grid.
            ElementaryMorphTyped(type, [&](auto zero) {
                typedef decltype(zero) T;
                ArrayNT<T> view;
                GetArrayNT(output, view);
                const bool erosion = op == 1;
                const T value = logical ? static_cast<T>(erosion ? 1 : 0)
                                        : (erosion ? GetMaxValue(T(), true) : GetMinValue(T(), true));
                view.Set(value);
            });
            return;
        }

        // The source: the image in place ("Same") or its enlarged copy ("Full").
        ElementaryMorphTyped(type, [&](auto zero) {
            typedef decltype(zero) T;
            ArrayNT<T> imageView, source, result;
            GetArrayNT(image, imageView);
            GetArrayNT(output, result);
            if (full == 1) {
                source.Init(outDims);
                PadMorphImageT(imageView, source, before, op == 1, logical);
            } else {
                source = imageView;
            }

            if (logical && seDims <= 2 && n <= 3) {
                Require(se.IsFlat(), "Binary image can't be filtered with non-flat structuring element.");
                if constexpr (std::is_same_v<T, unsigned char>) {
                    const int planes = image->GetNumberOfElements() / (dims[0] * dims[1]);
                    for (int p = 0; p < planes; ++p) {
                        Array2dT<unsigned char> sp, dp;
                        source.GetPlane(p, sp);
                        result.GetPlane(p, dp);
                        ElementaryMorphBinaryPlane(sp, dp, op, se);
                    }
                }
                return;
            }
            ElementaryMorphT(source, result, op, 5, se, logical);
            if (logical) {
                // Heights can lift 0/1 bytes beyond 1: back to logical values.
                unsigned char* d = reinterpret_cast<unsigned char*>(result.GetData());
                const int count = result.GetNumEl();
                for (int k = 0; k < count; ++k) d[k] = d[k] != 0;
            }
        });
    });
}
