// FFT2Mex(Direction, Image) -> complex single matrix of the image's size
// Direction: "Fwd" (1) or "Inv" (2), any letter case. Image: logical or numeric, real
// or complex, non-empty, two-dimensional. The two-dimensional DFT in single precision
// (CFourier2: IPP's fast transform when both sizes are powers of two, the general one
// otherwise; a real image's forward transform as one-dimensional row and column
// transforms on the thread pool, the same choice per length): forward unscaled, inverse
// divided by M x N, zero frequency at (1, 1).
// Integer and logical images are transformed from their values (uint8 0..255, not
// scaled). A call without an output variable returns the result as the host's answer.
#include <algorithm>
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "Fourier/Fourier1.h"
#include "Fourier/Fourier2.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppiSet.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "VectorNT.h"
#include "ipp.h"

namespace {

const char* kFFT2Directions[] = {"Fwd", "Inv"};
const int kFFT2DirectionValues[] = {1, 2};

void ReadFFT2Arguments(MexArgs& args) {
    ArgumentTable table(2);
    table.names[0] = "Direction";
    table.classes[0] = csChar;
    table.attributes[0] = 0;
    table.strings[0].strings = kFFT2Directions;
    table.strings[0].values = kFFT2DirectionValues;
    table.strings[0].count = 2;
    table.names[1] = "Image";
    table.classes[1] = csLogical | UINT8Types() | csNumericArray;
    table.attributes[1] = atNonEmpty | at2d | atImage;
    CheckArguments(args, table, 0);
}

// The real image in single precision: the ZORARU data itself when it is single, else a
// copy converted by value.
void RealImage(const AutoPtr<myArray>& image, const Size2d<int>& size, Array2dT<float>& src) {
    if (image->GetIppDataType() == ipp32f) {
        GetArray2dT(image, src, true);
        return;
    }
    src.Init(size, C1);
    ConvertMyArray(image, src, false);
}

// A one-dimensional single-precision transform of one length, real or complex: IPP's
// fast transform for a power-of-two length, the general one otherwise. One object
// serves one thread.
class RowFourier {
public:
    RowFourier(bool real, int length) : real(real) {
        int order = 0;
        fast = IsPowerOfTwoSize(length, order);
        if (real)
            Exception::VerifyIPP(fast ? ippsFFTInitAlloc_R_32f(reinterpret_cast<IppsFFTSpec_R_32f**>(&spec), order,
                                                               IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate)
                                      : ippsDFTInitAlloc_R_32f(reinterpret_cast<IppsDFTSpec_R_32f**>(&spec), length,
                                                               IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate),
                                 __FILE__, __LINE__);
        else
            Exception::VerifyIPP(fast ? ippsFFTInitAlloc_C_32fc(reinterpret_cast<IppsFFTSpec_C_32fc**>(&spec), order,
                                                                IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate)
                                      : ippsDFTInitAlloc_C_32fc(reinterpret_cast<IppsDFTSpec_C_32fc**>(&spec), length,
                                                                IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate),
                                 __FILE__, __LINE__);
    }
    ~RowFourier() {
        if (spec == nullptr) return;
        if (real)
            fast ? ippsFFTFree_R_32f(static_cast<IppsFFTSpec_R_32f*>(spec))
                 : ippsDFTFree_R_32f(static_cast<IppsDFTSpec_R_32f*>(spec));
        else
            fast ? ippsFFTFree_C_32fc(static_cast<IppsFFTSpec_C_32fc*>(spec))
                 : ippsDFTFree_C_32fc(static_cast<IppsDFTSpec_C_32fc*>(spec));
    }
    RowFourier(const RowFourier&) = delete;
    RowFourier& operator=(const RowFourier&) = delete;
    // Forward real transform into the Pack layout.
    void RToPack(const float* src, float* dst) const {
        Exception::VerifyIPP(fast ? ippsFFTFwd_RToPack_32f(src, dst, static_cast<IppsFFTSpec_R_32f*>(spec), nullptr)
                                  : ippsDFTFwd_RToPack_32f(src, dst, static_cast<IppsDFTSpec_R_32f*>(spec), nullptr),
                             __FILE__, __LINE__);
    }
    // Forward complex transform (source and destination may be the same).
    void CToC(const Ipp32fc* src, Ipp32fc* dst) const {
        Exception::VerifyIPP(fast ? ippsFFTFwd_CToC_32fc(src, dst, static_cast<IppsFFTSpec_C_32fc*>(spec), nullptr)
                                  : ippsDFTFwd_CToC_32fc(src, dst, static_cast<IppsDFTSpec_C_32fc*>(spec), nullptr),
                             __FILE__, __LINE__);
    }

private:
    bool real;
    bool fast = false;
    void* spec = nullptr;
};

// Rows per block of the row pass, frequency columns per block of the column pass.
constexpr int kRowBand = 16;
constexpr int kColumnBand = 16;
// Rows ahead at which the column pass asks for the lines it will read or write.
constexpr int kAhead = 8;

// The forward transform of a real W x H image straight into the output's two parts,
// the full spectrum A(fx, fy) of W x H values:
// 1. rows on the pool: the real transform of every row; its frequencies 0 .. W/2 go to
//    columns 0 .. W/2 of the output row (real and imaginary parts);
// 2. frequency columns 0 .. W/2 on the pool, in blocks of 16: each block's columns are
//    gathered into contiguous complex rows, transformed along the height and put back,
//    with the other half of the spectrum written beside them by Hermitian symmetry,
//    A(W - fx, fy) = conj A(fx, (H - fy) mod H) for 1 <= fx <= (W - 1) / 2.
// A block reads and writes only its own columns at most W/2 and writes only its mirror
// columns above W/2, so blocks never meet; every row and column goes through the same
// one-dimensional transform whatever the pool size.
void RealForward(const Array2dT<float>& src, Array2dT<float>& re, Array2dT<float>& im) {
    const int w = src.GetWidth(), h = src.GetHeight();
    const int half = w / 2;
    const int middle = (w - 1) / 2;
    // A row reads w samples and writes w + 2 parts; a band of frequency columns reads
    // and writes kColumnBand complex values down the height; both at about log2(n) / 2
    // operations per byte.
    const ElementWork rowWork{12.0 * w, std::max(1.0, std::log2(std::max(w, 2)) / 2)};
    const ElementWork columnWork{32.0 * kColumnBand * h, std::max(1.0, std::log2(std::max(h, 2)) / 2)};
    RunRowBands(h, kRowBand, rowWork, [&](int first, int count) {
        RowFourier rows(true, w);
        VectorNT<float> pack(w);
        float* p = pack.GetData();
        for (int y = first; y < first + count; ++y) {
            rows.RToPack(src.GetRowData(y), p);
            float* r = re.GetRowData(y);
            float* i = im.GetRowData(y);
            r[0] = p[0];
            i[0] = 0.f;
            for (int k = 1; k <= middle; ++k) {
                r[k] = p[2 * k - 1];
                i[k] = p[2 * k];
            }
            if (w % 2 == 0 && w > 1) {
                r[half] = p[w - 1];
                i[half] = 0.f;
            }
        }
    });
    const int frequencies = half + 1;
    const int bands = (frequencies + kColumnBand - 1) / kColumnBand;
    RunRowBands(bands, 1, columnWork, [&](int firstBand, int count) {
        RowFourier columns(false, h);
        // The block's rows a little longer than a column, so that the same index of its
        // 16 rows never falls on one cache set when the height is a power of two.
        Array2dT<Ipp32fc> block(Size2d<int>(h + kColumnBand, kColumnBand), C1);
        Ipp32fc* line[kColumnBand];
        for (int b = 0; b < kColumnBand; ++b) line[b] = block.GetRowData(b);
        for (int band = firstBand; band < firstBand + count; ++band) {
            const int f0 = band * kColumnBand;
            const int n = frequencies - f0 < kColumnBand ? frequencies - f0 : kColumnBand;
            // The rows are far apart: their lines are asked for a few rows ahead.
            for (int y = 0; y < h; ++y) {
                if (y + kAhead < h) {
                    __builtin_prefetch(re.GetRowData(y + kAhead) + f0);
                    __builtin_prefetch(im.GetRowData(y + kAhead) + f0);
                }
                const float* r = re.GetRowData(y) + f0;
                const float* i = im.GetRowData(y) + f0;
                for (int b = 0; b < n; ++b) line[b][y] = Ipp32fc{r[b], i[b]};
            }
            for (int b = 0; b < n; ++b) columns.CToC(line[b], line[b]);
            // Mirrors exist for the block's frequencies 1 .. middle.
            const int m0 = f0 >= 1 ? f0 : 1;
            const int m1 = f0 + n - 1 <= middle ? f0 + n - 1 : middle;
            for (int fy = 0; fy < h; ++fy) {
                const int my = fy == 0 ? 0 : h - fy;
                if (fy + kAhead < h) {
                    const int ahead = fy + kAhead, mirror = h - ahead;
                    __builtin_prefetch(re.GetRowData(ahead) + f0, 1);
                    __builtin_prefetch(im.GetRowData(ahead) + f0, 1);
                    if (m0 <= m1) {
                        __builtin_prefetch(re.GetRowData(mirror) + (w - m1), 1);
                        __builtin_prefetch(im.GetRowData(mirror) + (w - m1), 1);
                    }
                }
                float* r = re.GetRowData(fy);
                float* i = im.GetRowData(fy);
                for (int b = 0; b < n; ++b) {
                    r[f0 + b] = line[b][fy].re;
                    i[f0 + b] = line[b][fy].im;
                }
                float* mr = re.GetRowData(my);
                float* mi = im.GetRowData(my);
                for (int fx = m0; fx <= m1; ++fx) {
                    mr[w - fx] = line[fx - f0][fy].re;
                    mi[w - fx] = -line[fx - f0][fy].im;
                }
            }
        }
    });
}

}  // namespace

extern "C" void FFT2Mex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        // The host always has room for one output: without an output variable the
        // result becomes its answer.
        outputs.Attach(nlhs > 1 ? nlhs : 1, plhs);
        CheckArgsCount("FFT2", nlhs, 0, 1, nrhs, 1, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ReadFFT2Arguments(args);

        AutoPtr<myArray> direction(args[0]);
        AutoPtr<myArray> image(args[1]);
        int code = 0;
        GetValue(direction, code, 0);
        const bool forward = code == 1;

        const int M = image->GetM();
        const int N = image->GetN();
        const Size2d<int> size(M, N);
        AutoPtr<myArray> output = CreateMyMatrix(size, MyType(mtSingle), true);
        AssignOutput(outputs, output, 0);
        if (static_cast<long long>(M) * N == 0) return;

        Array2dT<float> outRe, outIm;
        GetArray2dT(output, outRe, true);
        GetArray2dT(output, outIm, false);
        if (!image->IsComplex() && forward) {
            // Real forward: real row transforms, then the columns of the half spectrum,
            // written straight into the output.
            Array2dT<float> src;
            RealImage(image, size, src);
            RealForward(src, outRe, outIm);
            return;
        }
        Array2dT<Ipp32fc> result(size, C1);
        if (image->IsComplex()) {
            Array2dT<float> re(size, C1), im(size, C1);
            ConvertMyComplexArray(image, re, im);
            Array2dT<Ipp32fc> input(size, C1);
            RealToCplx(re, input);
            ImagToCplx(im, input);
            CFourier2 transform(fftComplex32fc, size);
            if (forward)
                transform.FwdCToC(input, result);
            else
                transform.InvCToC(input, result);
        } else {
            CFourier2 transform(fftComplex32fc, size);
            Array2dT<Ipp32fc> input(size, C1);
            Exception::VerifyIPP(ippiSet(input, Ipp32fc{0.f, 0.f}), __FILE__, __LINE__);
            Array2dT<float> src;
            RealImage(image, size, src);
            RealToCplx(src, input);
            transform.InvCToC(input, result);
        }
        CplxToReal(result, outRe, outIm);
    });
}
