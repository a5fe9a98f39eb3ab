// ConvertImageMex(DataType, Image[, 'Indexed']) -> image of the class DataType names
// DataType: "LOGICAL", "UINT8", "UINT16", "INT16", "SINGLE" or "DOUBLE" (any letter
// case); "INT8" is a known word, but only an empty image converts to it (any other is
// refused: "unsupported type"). The word is added by the caller side and does not count
// as an input.
// Image: logical, uint8, uint16, int16, int32, single or double, real, any number of
// dimensions. The result has the image's dimensions.
// An intensity image maps the value range of its class onto the target's: the whole
// range of an integer class, [0, 1] for single and double, non-zero to true for
// logical. An indexed image ('Indexed' anywhere among the inputs) holds colour-map
// indices, 1-based in single and double, 0-based in uint8 and uint16: they move by
// one between the two and must fit the target.
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiExtrema.h"
#include "TypesConversion/ConvertImage.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// The whole output of element type D, seen as one vector.
template <class D>
VectorNT<D> OutputView(const AutoPtr<myArray>& output) {
    VectorNT<D> view;
    GetVectorNT(output, view);
    return view;
}

// Elements of one band of a banded range copy; the bands depend on the image alone.
constexpr int kConvertBand = 1 << 16;

// The range copy of S into D in bands of kConvertBand elements over the pool: every
// element maps on its own, so the bands give the values of one pass over the whole.
template <class S, class D>
void BandedRangeCopy(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output) {
    const S* src = static_cast<const S*>(image->GetPr());
    D* dst = static_cast<D*>(output->GetPr());
    const long long n = image->GetNumberOfElements();
    const int bands = static_cast<int>((n + kConvertBand - 1) / kConvertBand);
    const ElementWork bandWork{static_cast<double>(sizeof(S) + sizeof(D)) * kConvertBand, 1.0};
    RunRowBands(bands, 1, bandWork, [&](int first, int count) {
        for (int b = first; b < first + count; ++b) {
            const long long at = static_cast<long long>(b) * kConvertBand;
            const int length = static_cast<int>(n - at < kConvertBand ? n - at : kConvertBand);
            Array2dT<S> in;
            in.InitData(src + at, Size2d<int>(length, 1), C1);
            Array2dT<D> out;
            out.InitData(dst + at, Size2d<int>(length, 1), C1);
            ConvertImage(in, out);
        }
    });
}

// The banded copy where the range copy of ConvertMyArray is ConvertImage of the
// source's element type (not logical, not the int32 and int16 special rules) and the
// image has more than one band; false where it is not taken.
template <class D>
bool BandedRangeCopyOf(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output) {
    if (image->GetNumberOfElements() <= kConvertBand || image->IsComplex()) return false;
    switch (image->GetIppDataType()) {
        case ipp8u: BandedRangeCopy<unsigned char, D>(image, output); return true;
        case ipp16u: BandedRangeCopy<unsigned short, D>(image, output); return true;
        case ipp32f: BandedRangeCopy<float, D>(image, output); return true;
        case ipp64f: BandedRangeCopy<double, D>(image, output); return true;
        default: return false;
    }
}

// The range copy of the target's element type.
template <class D>
void RangeCopy(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output) {
    if (BandedRangeCopyOf<D>(image, output)) return;
    VectorNT<D> out = OutputView<D>(output);
    if constexpr (std::is_same_v<D, unsigned char> || std::is_same_v<D, short>) ConvertMyArray(image, out);
    else ConvertMyArray(image, out, true);
}

// 0-based integer indices (uint8, uint16) to 1-based floating-point ones.
template <class S, class D>
void IndicesPlusOne(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output) {
    VectorNT<S> in;
    GetVectorNT(image, in);
    VectorNT<D> out = OutputView<D>(output);
    CastImage(in, out);
    Exception::VerifyIPP(ippiAddC(out, D(1)), __FILE__, __LINE__);
}

// 1-based floating-point indices (S = float or double) to 0-based integer ones (D =
// uint8 or uint16): every index must lie in [1, bound); a NaN index fails.
template <class S, class D>
void IndicesMinusOne(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, S bound, const char* tooLarge) {
    VectorNT<S> in;
    GetVectorNT(image, in);
    S low = 0, high = 0;
    Exception::VerifyIPP(ippiMinMax(in, &low, &high), __FILE__, __LINE__);
    Require(high < bound, tooLarge);
    Require(S(1) <= low, "Minimum index values must be >=1");
    // The extremes skip NaN; a NaN index is no index at all and fails "1 <= index".
    const S* x = in.GetData();
    for (int i = 0; i < in.GetLength(); ++i) Require(!std::isnan(x[i]), "Minimum index values must be >=1");
    VectorNT<S> shifted(in.GetLength());
    Exception::VerifyIPP(ippiAddC(in, shifted, S(-1)), __FILE__, __LINE__);
    VectorNT<D> out = OutputView<D>(output);
    CastImage(shifted, out);
}

// uint16 indices into uint8: all below 256.
void Uint16IndicesToUint8(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output) {
    VectorNT<unsigned short> in;
    GetVectorNT(image, in);
    unsigned short high = 0;
    Exception::VerifyIPP(ippiMax(in, &high), __FILE__, __LINE__);
    Require(high < 256, "Maximum index values must be <256");
    VectorNT<unsigned char> out = OutputView<unsigned char>(output);
    CastImage(in, out);
}

template <class S, class D>
void ValueCast(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output) {
    VectorNT<S> in;
    GetVectorNT(image, in);
    VectorNT<D> out = OutputView<D>(output);
    CastImage(in, out);
}

// Indexed conversion into uint8, uint16, single or double (code of the target).
void ConvertIndexed(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, int code) {
    const IppDataType type = image->GetIppDataType();
    Require(type != ipp16s, "Indexed image cann't be of int16 type.");
    Require(type != ipp32s, "unsupported data type");
    switch (type) {
        case ipp1u:
            if (code == mtUint8) RangeCopy<unsigned char>(image, output);
            else if (code == mtUint16) RangeCopy<unsigned short>(image, output);
            else if (code == mtSingle) RangeCopy<float>(image, output);
            else RangeCopy<double>(image, output);
            return;
        case ipp8u:
            if (code == mtUint8) RangeCopy<unsigned char>(image, output);
            else if (code == mtUint16) ValueCast<unsigned char, unsigned short>(image, output);
            else if (code == mtSingle) IndicesPlusOne<unsigned char, float>(image, output);
            else IndicesPlusOne<unsigned char, double>(image, output);
            return;
        case ipp16u:
            if (code == mtUint8) Uint16IndicesToUint8(image, output);
            else if (code == mtUint16) RangeCopy<unsigned short>(image, output);
            else if (code == mtSingle) IndicesPlusOne<unsigned short, float>(image, output);
            else IndicesPlusOne<unsigned short, double>(image, output);
            return;
        case ipp32f:
            if (code == mtUint8)
                IndicesMinusOne<float, unsigned char>(image, output, 257.0f, "Maximum index values must be <256");
            else if (code == mtUint16)
                IndicesMinusOne<float, unsigned short>(image, output, 65537.0f, "Maximum index values must be <65537");
            else if (code == mtSingle) RangeCopy<float>(image, output);
            else RangeCopy<double>(image, output);
            return;
        case ipp64f:
            if (code == mtUint8)
                IndicesMinusOne<double, unsigned char>(image, output, 257.0, "Maximum index values must be <256");
            else if (code == mtUint16)
                IndicesMinusOne<double, unsigned short>(image, output, 65537.0, "Maximum index values must be <65537");
            else if (code == mtSingle) RangeCopy<float>(image, output);
            else RangeCopy<double>(image, output);
            return;
        default: Require(false, "unsupported data type");
    }
}

}  // namespace

extern "C" void ConvertImageMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ConvertImage", nlhs, 1, 1, nrhs, 2, 3, 1);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const char* indexedWord[] = {"Indexed"};
        const int indexedValue[] = {1};
        const bool indexed = FindPropertyStart(indexedWord, indexedValue, 0, 1, args) == 1;
        // The word 'Indexed' is no image: without it the inputs must still hold one.
        if (indexed) CheckArgsCount("ConvertImage", nlhs, 1, 1, nrhs - 1, 2, 3, 1);

        static const char* classWords[] = {"LOGICAL", "UINT8", "INT8", "UINT16", "INT16", "SINGLE", "DOUBLE"};
        static const int classCodes[] = {mtLogical, mtUint8, mtInt8, mtUint16, mtInt16, mtSingle, mtDouble};
        ArgumentTable table(args.GetSize());
        table.names[0] = "DataType";
        table.classes[0] = csChar;
        table.attributes[0] = atNonEmpty | atVector;
        table.strings[0].strings = classWords;
        table.strings[0].values = classCodes;
        table.strings[0].count = 7;
        table.names[1] = "Image";
        table.classes[1] = UINT8Types() | csLogical | csUint16 | csInt16 | csInt32 | csSingle | csDouble;
        table.attributes[1] = atReal | atImage;
        CheckArguments(args, table, 0);

        // An empty class word passes the table (it is not looked up) but names no class.
        if (args[0]->GetClassSet() == csChar) CheckStringArgument("", classWords, classCodes, 7, "", "DataType", 1);
        AutoPtr<myArray> word(args[0]);
        AutoPtr<myArray> image(args[1]);
        args[0].Reset();
        args[1].Reset();

        CVector2<int> dims;
        GetMyDims(image, dims);
        int code = 0;
        GetValue(word, code, 0);

        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(code), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;

        switch (code) {
            case mtLogical: {
                VectorNT<unsigned char> out = OutputView<unsigned char>(output);
                ConvertMyArrayToBinary(image, out, true);
                break;
            }
            case mtInt16: RangeCopy<short>(image, output); break;
            case mtUint8:
            case mtUint16:
            case mtSingle:
            case mtDouble:
                if (indexed) ConvertIndexed(image, output, code);
                else if (code == mtUint8) RangeCopy<unsigned char>(image, output);
                else if (code == mtUint16) RangeCopy<unsigned short>(image, output);
                else if (code == mtSingle) RangeCopy<float>(image, output);
                else RangeCopy<double>(image, output);
                break;
            default: Require(false, "unsupported type");
        }
    });
}
