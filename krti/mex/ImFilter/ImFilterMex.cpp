// ImFilterMex(Image, Kernel[, PadVal], options...) -> the image filtered by the kernel.
// Image: logical or numeric (uint8, int8, uint16, int16, single, double), real, any
// number of dimensions; Kernel: numeric, real, any number of dimensions; PadVal: real
// scalar, the constant of the "const" rule (default 0). Option words, anywhere and in
// any case: "const" / "symmetric" / "replicate" / "circular" (default "const"), "Corr" /
// "Conv" (default "Corr"), "Same" / "Full" (default "Same").
//
// Result, of the image's class: out(p) = sum over kernel cells q of C(q) *
// ext(p + q - floor((k - 1) / 2)) for "Same", with C the kernel ("Corr") or the kernel
// reversed in every dimension ("Conv") and ext the image extended by the border rule;
// "Full" is the whole correlation or convolution (image size + kernel size - 1 in every
// dimension), out(p) = sum of C(q) * ext(p + q - (k - 1)), the border rule applied once
// about the image. The pad value is rounded to nearest (halves away from zero) and
// saturated to the image's class (NaN gives 0) once, for every band. Integer results
// are rounded and saturated; logical results are 0 or 1 (any non-zero sum above 1
// gives 1). An image without elements gives the empty (or all-zero "Full") result.
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ImFilter/ImFilterT.h"

namespace {

const char* kImFilterBorderWords[] = {"const", "symmetric", "replicate", "circular"};
const int kImFilterBorderValues[] = {1, 2, 3, 4};

template <class T>
T ImFilterPadValue(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        if (!(v == v)) return T(0);
        const double r = std::round(v);
        if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        return static_cast<T>(r);
    }
}

struct ImFilterCall {
    AutoPtr<myArray> image;
    AutoPtr<myArray> output;
    ArrayNT<double> kernel;          // correlation orientation
    ArrayNT<float> kernelReversed;   // convolution orientation, single precision
    ArrayNT<double> kernelReversed64;
    CVector2<int> kernelDims;        // one entry per output dimension
    int border;
    bool full;
    double pad;
};

template <class T>
void ImFilterRun(ImFilterCall& c) {
    ArrayNT<T> in, out;
    GetArrayNT(c.image, in);
    GetArrayNT(c.output, out);
    const T value = ImFilterPadValue<T>(c.pad);
    if constexpr (std::is_same_v<T, double>) {
        if (c.full) {
            ArrayNT<T> padded;
            PadImageT<T>(in, padded, c.kernelDims, c.border, value);
            ImFilterBorderedT<T>(padded, c.kernel, c.kernelReversed64, out);
        } else {
            ImFilterT<T>(in, c.kernel, c.kernelReversed64, out, c.border, value);
        }
    } else {
        if (c.full) {
            ArrayNT<T> padded;
            PadImageT<T>(in, padded, c.kernelDims, c.border, value);
            ImFilterBorderedT<T>(padded, c.kernel, c.kernelReversed, out);
        } else {
            ImFilterT<T>(in, c.kernel, c.kernelReversed, out, c.border, value);
        }
    }
}

}  // namespace

extern "C" void ImFilterMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImFilter", nlhs, 1, 1, nrhs, 2, 6, 0);

        MexArgs args(6);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ImFilterCall c;
        c.border = FindPropertyStart(kImFilterBorderWords, kImFilterBorderValues, 1, 4, args);
        {
            const char* words[] = {"Conv", "Corr"};
            const int values[] = {1, 0};
            const bool conv = FindPropertyStart(words, values, 0, 2, args) == 1;
            const char* sizes[] = {"Same", "Full"};
            const int sizeValues[] = {0, 1};
            c.full = FindPropertyStart(sizes, sizeValues, 0, 2, args) == 1;

            const int n = args.GetSize();
            ArgumentTable table(n);
            table.names[0] = "Image";
            table.classes[0] = UINT8Types() | csLogical | csNumericArray;
            table.attributes[0] = atReal | atImage;
            if (n > 1) {
                table.names[1] = "Kernel";
                table.classes[1] = csNumericArray;
                table.attributes[1] = atReal | atImage;
            }
            if (n > 2) {
                table.names[2] = "PadVal";
                table.classes[2] = csNumericArray;
                table.attributes[2] = atReal | atScalar;
                table.defaults[2] = SimpleArray(0.0);
            }
            CheckArguments(args, table, 0);
            Exception::Verify(n >= 2 && args[1].Get() != nullptr, "pointer was not initialized.", __FILE__, __LINE__,
                              0);
            c.image = args[0];
            AutoPtr<myArray> kernelArg(args[1]);
            AutoPtr<myArray> padArg(args[2]);
            args[0].Reset();
            args[1].Reset();
            args[2].Reset();
            CheckStringOption(kImFilterBorderWords, 4, args, 1, args.GetSize());
            GetValue(padArg, c.pad, 0);

            CVector2<int> imageDims, kDims;
            GetMyDims(c.image, imageDims);
            GetMyDims(kernelArg, kDims);
            const int nd = std::max(imageDims.GetSize(), kDims.GetSize());
            CVector2<int> outDims(nd);
            c.kernelDims.Resize(nd);
            bool kernelEmpty = false;
            bool imageEmpty = false;
            for (int d = 0; d < nd; ++d) {
                const int k = d < kDims.GetSize() ? kDims[d] : 1;
                const int s = d < imageDims.GetSize() ? imageDims[d] : 1;
                kernelEmpty = kernelEmpty || k == 0;
                imageEmpty = imageEmpty || s == 0;
                c.kernelDims[d] = k;
                outDims[d] = s;
                if (c.full) {
                    const long long f = static_cast<long long>(s) + k - 1;
                    Exception::Verify(f >= 0 && f <= std::numeric_limits<int>::max(), "Dimension mismatch", __FILE__,
                                      __LINE__, 0);
                    outDims[d] = static_cast<int>(f);
                }
            }
            // "Full" needs a kernel with elements whenever the image has some.
            if (c.full && kernelEmpty && !imageEmpty)
                Exception::Verify(false, "Dimension mismatch", __FILE__, __LINE__, 0);

            const IppDataType type = c.image->GetIppDataType();
            // With something to filter, the worker writes every element of the result.
            c.output = imageEmpty || kernelEmpty ? CreateMyNdArray(outDims, MyType(type), false)
                                                 : CreateMyNdArrayUncleared(outDims, MyType(type));
            AssignOutput(outputs, c.output, 0);
            if (imageEmpty || kernelEmpty) return;  // nothing to filter: the created zeros stand

            ArrayNT<double> k64(kDims);
            ConvertMyArray(kernelArg, k64, false);
            ArrayNT<float> k32(kDims);
            ConvertMyArray(kernelArg, k32, false);
            c.kernel = ArrayNT<double>(kDims);
            c.kernelReversed = ArrayNT<float>(kDims);
            if (conv) {
                ReverseKernel(k64, c.kernel);
                c.kernelReversed = k32;
            } else {
                c.kernel = k64;
                ReverseKernel(k32, c.kernelReversed);
            }
            if (type == ipp64f) {
                c.kernelReversed64 = ArrayNT<double>(kDims);
                ReverseKernel(c.kernel, c.kernelReversed64);
            }
        }

        switch (c.image->GetIppDataType()) {
            case ipp1u: {
                ImFilterRun<unsigned char>(c);
                VectorNT<unsigned char> out;
                GetVectorNT(c.output, out);
                unsigned char* p = out.GetData();
                for (int i = 0; i < out.GetLength(); ++i) p[i] = p[i] > 1 ? 1 : p[i];
                break;
            }
            case ipp8u: ImFilterRun<unsigned char>(c); break;
            case ipp8s: ImFilterRun<signed char>(c); break;
            case ipp16u: ImFilterRun<unsigned short>(c); break;
            case ipp16s: ImFilterRun<short>(c); break;
            case ipp32f: ImFilterRun<float>(c); break;
            case ipp64f: ImFilterRun<double>(c); break;
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
