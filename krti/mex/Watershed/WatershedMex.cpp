// WatershedMex(Image, Labels[, "Norm", n][, "Method", m][, "Border", b]) -> single
// Image: uint8 or logical two-dimensional relief. Labels: the seeds, logical,
// uint8, uint16, int16, single or double of the image's size with values 0..65534
// (fractions rounded to nearest; a logical array's seeds are label 1). Norm: "LInf"
// (or 8, the default), "L1" (or 4), "L2", "FastMarching". Method: "PriorityQueue"
// (default) or "Distance". Border: 8 (default; 8-connected lines of 0), 4, or 0 (no
// lines). The result holds each pixel's segment label, 0 on the lines.
#include <cmath>
#include <string>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiCompare.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/Watershed/Segmentation.h"

// Turns a relief and seed labels from the host into a single-precision label image. The named
// properties are parsed first, so that the remaining arguments can be checked by position as image
// and labels. The seeds pass through double into a uint16 marker array, which
// WatershedSegmentation floods in place and which is then copied to the output. Because the
// segmentation marks lines with 255, a label of that value is swapped out before the call and back
// after it.
extern "C" void WatershedMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Watershed", nlhs, 1, 1, nrhs, 2, 9, 0);
        MexArgs args(9);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);

        int norm = 0;
        {
            // The default 8 takes the same numeric path as a caller's number: 8 gives code 0
            // (LInf) and 4 gives code 1 (L1). Codes 2 and 3 can be reached by name only.
            AutoPtr<myA> value = ParsePropertyValues("Norm", args, SimpleArray(8), csChar | csNumericArray,
                                                     atNonEmpty | atVector | atReal);
            AutoPtr<myArray> v(value);
            if (v->GetClassSet() == csChar) {
                static const char* names[] = {"LInf", "L1", "L2", "FastMarching"};
                static const int codes[] = {0, 1, 2, 3};
                norm = GetEnumValue(GetStdString(v).c_str(), names, codes, 4);
            } else {
                Exception::Verify(v->GetNumberOfElements() == 1,
                                  "Norm property must be followed by a string or scalar number", __FILE__, __LINE__, 0);
                int n = 0;
                GetValue(v, n, 0);
                Exception::Verify(n == 4 || n == 8, "Illegal value for property 'Norm'", __FILE__, __LINE__, 0);
                norm = n == 4 ? 1 : 0;
            }
        }
        int method = 1;
        {
            AutoPtr<myA> value = ParsePropertyValues("Method", args, AutoPtr<myA>(), csChar,
                                                     atNonEmpty | atVector | atReal);
            if (value.Get() != nullptr && value->GetNumberOfElements() > 0) {
                AutoPtr<myArray> v(value);
                Exception::Verify(v->GetClassSet() == csChar, "Illegal value for property 'Method'", __FILE__,
                                  __LINE__, 0);
                static const char* names[] = {"Distance", "PriorityQueue"};
                static const int codes[] = {2, 1};
                method = GetEnumValue(GetStdString(v).c_str(), names, codes, 2);
            }
        }
        // Held as the flag bit itself, so that it can be OR-ed with the method code: "Distance"
        // with border 4 gives 2 | 0x40 = 0x42. Border 0 sets no bit, and no lines are drawn.
        int border = 0x80;
        {
            AutoPtr<myA> value = ParsePropertyValues("Border", args, AutoPtr<myA>(), csNumericArray, atScalar | atReal);
            if (value.Get() != nullptr && value->GetNumberOfElements() > 0) {
                AutoPtr<myArray> v(value);
                int b = 0;
                GetValue(v, b, 0);
                Exception::Verify(b == 0 || b == 4 || b == 8, "Illegal value for property 'Border'. Values should 0,4,8",
                                  __FILE__, __LINE__, 0);
                border = b == 0 ? 0 : (b == 4 ? 0x40 : 0x80);
            }
        }

        const int slots = args.GetSize();
        ArgumentTable table(slots);
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | csLogical;
        table.attributes[0] = atNonEmpty | at2d | atReal | atImage;
        if (slots > 1) {
            // Classes the segmentation cannot read are refused here.
            table.names[1] = "Labels";
            table.classes[1] = csLogical | csUint8 | csUint16 | csInt16 | csSingle | csDouble;
            table.attributes[1] = atNonEmpty | at2d | atReal | atImage;
        }
        CheckArguments(args, table, 0);
        // Properties alone leave no image.
        Exception::Verify(args[0].Get() != nullptr, "Watershed: number of input arguments must be at least 2.",
                          __FILE__, __LINE__, 0);
        AutoPtr<myArray> image(args[0]);
        args[0].Reset();
        Exception::Verify(slots > 1 && args[1].Get() != nullptr, "Expecting 'Labels' matrix input.", __FILE__,
                          __LINE__, 0);
        AutoPtr<myArray> labels(args[1]);
        args[1].Reset();
        static const char* borderName[] = {"Border"};
        // The image and labels entries have been emptied by now, so the scan can start at 0
        // without meeting them.
        CheckStringOption(borderName, 1, args, 0, args.GetSize());

        CVector2<int> dims, labelDims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(mtSingle), false);
        AssignOutput(outputs, output, 0);
        Array2dT<unsigned char> relief;
        GetArray2dT(image, relief);
        double lo = 0, hi = 0;
        // The range is tested on the original values, before the narrowing to uint16 could change
        // them. The cap of 65534 keeps 65535 free as the temporary value for label 255.
        GetMinMax(labels, lo, hi);
        Exception::Verify(lo >= 0, "Labels must have positive values", __FILE__, __LINE__, 0);
        Exception::Verify(hi <= 65534, "The maximum label value must be <= 65534", __FILE__, __LINE__, 0);
        GetMyDims(labels, labelDims);
        Exception::Verify(dims == labelDims, "Image and Label array must be of the same size", __FILE__, __LINE__, 0);

        // The first dimension, contiguous in the host's column order, becomes the row width: x
        // runs over m and y over n. With m = 3, the element at x = 1, y = 2 is src[7].
        const int m = dims[0], n = dims[1];
        ArrayNT<double> values(dims);
        ConvertMyArray(labels, values, false);
        Array2dT<unsigned short> markers(Size2d<int>(m, n), C1);
        const double* src = values.GetData();
        for (int y = 0; y < n; ++y) {
            unsigned short* row = markers.GetRowData(y);
            for (int x = 0; x < m; ++x) {
                const double v = src[static_cast<long long>(y) * m + x];
                // Halves round away from zero: 2.5 becomes seed 3, while 0.4 becomes 0 and seeds
                // nothing.
                row[x] = static_cast<unsigned short>(std::round(v));
            }
        }
        // Label 255 is moved out of the way of the line mark during the segmentation.
        CheckIpp(ReplaceValue(markers, 255, 65535));
        WatershedSegmentation(relief, markers, norm, method | border);
        // Lines must become 0 before label 255 is restored, or that segment would be erased with
        // them. Seeds 7 and 255 run as 7 and 65535; the result holds 7, 65535 and 255 (lines),
        // then 7, 65535 and 0, finally 7, 255 and 0.
        if (border != 0) CheckIpp(ReplaceValue(markers, 255, 0));
        CheckIpp(ReplaceValue(markers, 65535, 255));
        Array2dT<float> out;
        // The output was already assigned to the host's result slot, so out has to refer to its
        // memory. Single represents every uint16 label exactly.
        GetArray2dT(output, out);
        for (int y = 0; y < n; ++y) {
            const unsigned short* row = markers.GetRowData(y);
            float* o = out.GetRowData(y);
            for (int x = 0; x < m; ++x) o[x] = static_cast<float>(row[x]);
        }
    });
}
