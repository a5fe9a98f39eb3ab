// ImageNormMex(Image1[, Image2][, Name]) -> one double. Name ("L2" default, "L1",
// "L_inf", "Corr", "MI", "QI"; any letter case, at any position). One image: its L2,
// L1 or infinity norm. Two images of equal size (M x numel/M): the norm of their
// difference, Pearson's correlation coefficient, the mutual information of their
// 256 x 256 joint histogram (in bits; values mapped to 0..255 first unless both are
// uint8 or both logical, by the shared uint8 conversion: int32 by its whole range, as
// ConvertImage maps it) or the universal quality index over the whole image. Images
// of the same class are read in place where a typed form exists; other pairs are
// compared in single precision. Both images empty: NaN.
#include <cmath>
#include <limits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/CoOccurrence.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiStats.h"
#include "Registration/CorrelationCoefficient.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// Entry i pairs with entry i of kImageNormCodes, so the two arrays must keep the same order and
// length, and the 6 passed in ImageNormMex must match that length.
const char* kImageNormNames[] = {"L1", "L2", "L_inf", "Corr", "MI", "QI"};
// The codes follow ImageNormCode rather than the name order: "L1" at index 0 gives 1 and "L2" at
// index 1 gives 0. L2 being code 0 is what makes the default 0 passed to FindPropertyStart mean
// L2.
const int kImageNormCodes[] = {1, 0, 2, 3, 4, 5};

// The values matter beyond naming. Codes 0 to 2 go unchanged to ippiNorm and ippiNormDiff as the
// kind of norm, and ImageNormTyped tests for a norm with code <= inInf, so the three norms must
// stay the lowest values.
enum ImageNormCode { inL2 = 0, inL1 = 1, inInf = 2, inCorr = 3, inMI = 4, inQI = 5 };

// T must fit the element type reported by GetIppDataType, because the pixels are read where they
// lie, without conversion. Callers therefore pick T inside a switch on that type. The image has to
// stay alive while the view is used.
template <class T>
Array2dT<T> ImageNormView(const AutoPtr<myArray>& image) {
    Array2dT<T> view;
    GetArray2dT(image, view);
    return view;
}

// A value-keeping single-precision copy of width M and height N.
Array2dT<float> ImageNormFloat(const AutoPtr<myArray>& image) {
    // Width is M and height is N, the same layout ImageNormView gives, so a copy and a view of
    // equal images line up element by element.
    Array2dT<float> copy(Size2d<int>(image->GetM(), image->GetN()), C1);
    // The final false keeps the values as they are instead of rescaling them to the range of the
    // target class. Precision is still that of float: an int32 value of 16777217 arrives as
    // 16777216.
    ConvertMyArray(image, copy, false);
    return copy;
}

// Expects a norm code from 0 to 2; ImageNormMex refuses the other codes before calling. Each class
// with its own case is measured in place, and the rest, logical included, go through a float copy.
double ImageNormOne(const AutoPtr<myArray>& image, int code) {
    double value = 0;
    switch (image->GetIppDataType()) {
        case ipp8u: CheckIpp(ippiNorm(ImageNormView<unsigned char>(image), &value, code)); break;
        case ipp16u: CheckIpp(ippiNorm(ImageNormView<unsigned short>(image), &value, code)); break;
        case ipp16s: CheckIpp(ippiNorm(ImageNormView<short>(image), &value, code)); break;
        case ipp32f: CheckIpp(ippiNorm(ImageNormView<float>(image), &value, ippAlgHintAccurate, code)); break;
        case ipp64f: {
            // Doubles are taken as one flat vector instead of a 2-D view; a norm does not depend
            // on how the elements are arranged.
            VectorNT<double> v;
            GetVectorNT(image, v);
            CheckIpp(ippiNorm(v, &value, code));
            break;
        }
        default: CheckIpp(ippiNorm(ImageNormFloat(image), &value, ippAlgHintAccurate, code)); break;
    }
    return value;
}

double ImageNormMI(const Array2dT<unsigned char>& a, const Array2dT<unsigned char>& b) {
    // One bin for each pair of byte values, which is why both inputs must be unsigned char: any
    // pair of pixels then has a bin.
    Array2dT<float> joint(Size2d<int>(256, 256), C1);
    JointHistogram(a, b, joint);
    return MutualInformation(joint);
}

// The route for pairs of different classes and for pairs that ImageNormTyped declines. It works on
// converted copies, so any two classes can meet here, at the cost of the extra memory.
double ImageNormShared(const AutoPtr<myArray>& a, const AutoPtr<myArray>& b, int code) {
    if (code == inMI) {
        Array2dT<unsigned char> ba(Size2d<int>(a->GetM(), a->GetN()), C1), bb(Size2d<int>(b->GetM(), b->GetN()), C1);
        // Without the false argument used in ImageNormFloat, this conversion maps values to 0..255
        // by class, as the 256 bins need.
        ConvertMyArray(a, ba);
        ConvertMyArray(b, bb);
        return ImageNormMI(ba, bb);
    }
    const Array2dT<float> fa = ImageNormFloat(a), fb = ImageNormFloat(b);
    double value = 0;
    switch (code) {
        case inL2:
        case inL1:
        case inInf: CheckIpp(ippiNormDiff(fa, fb, &value, ippAlgHintAccurate, code)); return value;
        case inCorr: return CorrelationCoefficient(fa, fb);
        case inQI: {
            float q = 0;
            CheckIpp(ippiQualityIndex(fa, fb, &q));
            // The index is computed as a float and only widened here, so it carries single
            // precision although the result is a double.
            return q;
        }
        default: Fail("unknown norm type");
    }
}

// Typed paths of two images of one element type; false where the pair takes the
// shared path.
bool ImageNormTyped(const AutoPtr<myArray>& a, const AutoPtr<myArray>& b, int code, double& value) {
    // Checked up front because the branches below are separate ifs: an unknown code would match
    // none of them and return true with value untouched.
    Require(code >= 0 && code <= 5, "unknown norm type");
    const bool norm = code <= inInf;
    float q = 0;
    switch (a->GetIppDataType()) {
        case ipp1u:
        // Logical pixels are stored one per byte, so they share the uint8 path. For mutual
        // information they are binned as the raw values 0 and 1, without stretching to 0..255.
        case ipp8u: {
            const Array2dT<unsigned char> va = ImageNormView<unsigned char>(a), vb = ImageNormView<unsigned char>(b);
            if (norm) CheckIpp(ippiNormDiff(va, vb, &value, code));
            if (code == inCorr) value = CorrelationCoefficient(va, vb);
            if (code == inMI) value = ImageNormMI(va, vb);
            if (code == inQI) {
                CheckIpp(ippiQualityIndex(va, vb, &q));
                value = q;
            }
            return true;
        }
        case ipp16u: {
            // The histogram needs bytes, so ImageNormShared has to map the values to 0..255 first.
            // Returning before value is written leaves the result wholly to that path.
            if (code == inMI) return false;
            const Array2dT<unsigned short> va = ImageNormView<unsigned short>(a), vb = ImageNormView<unsigned short>(b);
            if (norm) CheckIpp(ippiNormDiff(va, vb, &value, code));
            if (code == inCorr) value = CorrelationCoefficient(va, vb);
            if (code == inQI) {
                CheckIpp(ippiQualityIndex(va, vb, &q));
                value = q;
            }
            return true;
        }
        case ipp16s: {
            // Only the norms are done on int16 in place; correlation, mutual information and
            // quality index fall back to the shared path.
            if (!norm) return false;
            CheckIpp(ippiNormDiff(ImageNormView<short>(a), ImageNormView<short>(b), &value, code));
            return true;
        }
        case ipp32f: {
            if (code == inMI) return false;
            const Array2dT<float> va = ImageNormView<float>(a), vb = ImageNormView<float>(b);
            if (norm) CheckIpp(ippiNormDiff(va, vb, &value, ippAlgHintAccurate, code));
            if (code == inCorr) value = CorrelationCoefficient(va, vb);
            if (code == inQI) {
                CheckIpp(ippiQualityIndex(va, vb, &q));
                value = q;
            }
            return true;
        }
        case ipp64f: {
            // The quality index of two double images is thus taken from float copies, while their
            // norms and correlation below use the full doubles.
            if (code == inMI || code == inQI) return false;
            VectorNT<double> va, vb;
            GetVectorNT(a, va);
            GetVectorNT(b, vb);
            if (norm) CheckIpp(ippiNormDiff(va, vb, &value, code));
            if (code == inCorr) value = CorrelationCoefficient(va, vb);
            return true;
        }
        default: return false;
    }
}

}  // namespace

extern "C" void ImageNormMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImageNorm", nlhs, 1, 1, nrhs, 1, 3, 0);
        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        // The name may stand at any position, so it is looked for before the remaining arguments
        // are checked as images.
        const int code = FindPropertyStart(kImageNormNames, kImageNormCodes, 0, 6, args);

        ArgumentTable table(args.GetSize());
        for (int i = 0; i < 2; ++i) {
            table.names[i] = i == 0 ? "Image1" : "Image2";
            table.classes[i] = UINT8Types() | csNumericArray | csLogical;
            table.attributes[i] = atReal | atFinite | atImage;
        }
        // An omitted Image2 becomes an empty array, so it has zero elements below and takes the
        // same one-image branch as an explicit [].
        table.defaults[1] = EmptyArray();
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image1(args[0]), image2(args[1]);
        // image1 and image2 hold the arrays from here on; emptying their slots leaves just the
        // other arguments for CheckStringOption.
        args[0].Reset();
        args[1].Reset();
        CheckStringOption(kImageNormNames, 6, args, 0, args.GetSize());

        // The output is handed over before the value is known, and the last statement fills it
        // through result.
        AutoPtr<myArray> result = CreateMyVector(1, MyType(mtDouble), false);
        AssignOutput(outputs, result, 0);
        double value = std::numeric_limits<double>::quiet_NaN();
        const bool empty1 = image1->GetNumberOfElements() == 0, empty2 = image2->GetNumberOfElements() == 0;
        // Shapes are not compared here, so a 0 x 3 and a 5 x 0 image also give NaN, as does a
        // single empty image.
        if (empty1 && empty2) {
            // NaN, whatever the norm.
        } else if (empty2) {
            Require(code != inCorr, "No meaning for correlation of a single image");
            Require(code != inQI, "No meaning for quality index of a single image");
            Require(code != inMI, "No meaning for mutual information of a single image");
            value = ImageNormOne(image1, code);
        } else {
            // An empty Image1 with a non-empty Image2 ends here too, since their sizes must
            // differ. N covers all further dimensions, so a 4 x 5 x 3 image (M = 4, N = 15)
            // matches a 4 x 15 one.
            Require(image1->GetM() == image2->GetM() && image1->GetN() == image2->GetN(),
                    "The two images must have the same sizes");
            const bool sameType = image1->GetIppDataType() == image2->GetIppDataType();
            // The order of the test matters: ImageNormTyped reads b with the element type of a, so
            // it may run only when both types agree.
            if (!sameType || !ImageNormTyped(image1, image2, code, value)) value = ImageNormShared(image1, image2, code);
        }
        static_cast<double*>(result->GetPr())[0] = value;
    });
}
