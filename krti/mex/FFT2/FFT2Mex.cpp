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
#include <cstddef>
#include <cstdint>

#include <xmmintrin.h>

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

// Rows per band of the row pass: each frequency column then takes one whole line per
// band, streamed, and a band's row spectra stay in the core's first caches while they
// are written out (a band of 32 rows took about 7 % longer, on one thread and on 15).
constexpr int kRowBand = 8;
// Frequency columns per band of the column pass: at most 64 (see ColumnBand).
constexpr int kMaxColumnBand = 64;

// Complex values past a column's height in the transposed half spectrum and in a column
// band's block: a power-of-two height then does not put the same index of neighbouring
// columns on one cache set.
constexpr int kColumnPad = 8;

// Transposed writes of complex values, two by two in SSE registers (each complex value
// is one 64-bit lane: the moves never look inside it).
//
// rows[r][k] for r < n rows and k < count goes to cols[k][r] (cols[k] = col0 + k colStep
// complex values): a band of row spectra written into the frequency columns.
void TransposeRowsToColumns(const Ipp32fc* const* rows, int n, int count, Ipp32fc* col0, std::ptrdiff_t colStep) {
    int k = 0;
    // Whole lines of every column, streamed past the caches, where each column's run starts
    // on a line and fills whole lines.
    const bool stream = n % 8 == 0 && (reinterpret_cast<std::uintptr_t>(col0) & 63u) == 0 && colStep % 8 == 0;
    if (stream) {
        // The second column's run staged, so that each run goes out in one piece.
        alignas(64) Ipp32fc second[kRowBand];
        for (; k + 2 <= count; k += 2) {
            Ipp32fc* c0 = col0 + k * colStep;
            Ipp32fc* c1 = c0 + colStep;
            for (int r = 0; r < n; r += 2) {
                const __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(rows[r] + k));
                const __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(rows[r + 1] + k));
                _mm_stream_ps(reinterpret_cast<float*>(c0 + r), _mm_movelh_ps(a, b));
                _mm_store_ps(reinterpret_cast<float*>(second + r), _mm_movehl_ps(b, a));
            }
            const float* staged = reinterpret_cast<const float*>(second);
            for (int r = 0; r < n; r += 2) _mm_stream_ps(reinterpret_cast<float*>(c1 + r), _mm_load_ps(staged + 2 * r));
        }
        _mm_sfence();
    }
    for (; k + 2 <= count; k += 2) {
        Ipp32fc* c0 = col0 + k * colStep;
        Ipp32fc* c1 = c0 + colStep;
        int r = 0;
        for (; r + 2 <= n; r += 2) {
            const __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(rows[r] + k));
            const __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(rows[r + 1] + k));
            _mm_storeu_ps(reinterpret_cast<float*>(c0 + r), _mm_movelh_ps(a, b));
            _mm_storeu_ps(reinterpret_cast<float*>(c1 + r), _mm_movehl_ps(b, a));
        }
        for (; r < n; ++r) {
            c0[r] = rows[r][k];
            c1[r] = rows[r][k + 1];
        }
    }
    for (; k < count; ++k)
        for (int r = 0; r < n; ++r) (col0 + k * colStep)[r] = rows[r][k];
}

// The output rows of a column band of `band` frequencies: out row fy (re, im; stepped by
// outStep floats) takes
//   at columns x0 + g, g < direct:   C[g][fy]                      (the band's own columns)
//   at columns m0 - g, g < mirrored: conj C[g + 1][(h - fy) mod h] (their mirrors)
// with C[g] = block + g blockStep complex values, for every row fy < h.
struct BandOutput {
    const Ipp32fc* block;
    std::ptrdiff_t blockStep;
    int h;
    float* re;
    float* im;
    std::ptrdiff_t outStep;
    int band;
    int x0, direct;
    int m0, mirrored;
};

// Two rows of four columns of the block: a[j] holds rows r, r + 1 of column j (complex,
// interleaved); out come the real and imaginary parts of row r and of row r + 1, four
// columns each.
struct RowPair {
    __m128 re0, im0, re1, im1;
};
inline RowPair SplitRowPair(__m128 a0, __m128 a1, __m128 a2, __m128 a3) {
    const __m128 t0 = _mm_unpacklo_ps(a0, a1);  // re0(0) re0(1) im0(0) im0(1)
    const __m128 t1 = _mm_unpackhi_ps(a0, a1);  // re1(0) re1(1) im1(0) im1(1)
    const __m128 t2 = _mm_unpacklo_ps(a2, a3);
    const __m128 t3 = _mm_unpackhi_ps(a2, a3);
    return {_mm_movelh_ps(t0, t2), _mm_movehl_ps(t2, t0), _mm_movelh_ps(t1, t3), _mm_movehl_ps(t3, t1)};
}

// A band's run of an output row (n floats, whole lines), staged in cache and written
// past it: the output is not read again here, so its lines need not be fetched before
// they are overwritten, and each line is written whole at once.
inline void StreamRun(float* dst, const float* run, int n) {
    for (int k = 0; k < n; k += 4) _mm_stream_ps(dst + k, _mm_load_ps(run + k));
}

template <bool Stream>
void WriteDirectRows(const BandOutput& o) {
    alignas(64) float stage[4][kMaxColumnBand];
    auto row = [&](float* base, int fy) { return base + o.outStep * fy; };
    const int quads = o.direct / 4 * 4;
    int fy = 0;
    for (; fy + 2 <= o.h; fy += 2) {
        float* r0 = row(o.re, fy) + o.x0;
        float* i0 = row(o.im, fy) + o.x0;
        float* r1 = r0 + o.outStep;
        float* i1 = i0 + o.outStep;
        for (int g = 0; g < quads; g += 4) {
            const float* c = reinterpret_cast<const float*>(o.block + g * o.blockStep + fy);
            const std::ptrdiff_t step = 2 * o.blockStep;
            const RowPair v = SplitRowPair(_mm_loadu_ps(c), _mm_loadu_ps(c + step), _mm_loadu_ps(c + 2 * step),
                                           _mm_loadu_ps(c + 3 * step));
            if constexpr (Stream) {
                _mm_store_ps(stage[0] + g, v.re0);
                _mm_store_ps(stage[1] + g, v.im0);
                _mm_store_ps(stage[2] + g, v.re1);
                _mm_store_ps(stage[3] + g, v.im1);
            } else {
                _mm_storeu_ps(r0 + g, v.re0);
                _mm_storeu_ps(i0 + g, v.im0);
                _mm_storeu_ps(r1 + g, v.re1);
                _mm_storeu_ps(i1 + g, v.im1);
            }
        }
        if constexpr (Stream) {
            StreamRun(r0, stage[0], o.band);
            StreamRun(i0, stage[1], o.band);
            StreamRun(r1, stage[2], o.band);
            StreamRun(i1, stage[3], o.band);
        }
        for (int g = quads; g < o.direct; ++g) {
            const Ipp32fc* c = o.block + g * o.blockStep + fy;
            r0[g] = c[0].re;
            i0[g] = c[0].im;
            r1[g] = c[1].re;
            i1[g] = c[1].im;
        }
    }
    for (; fy < o.h; ++fy)
        for (int g = 0; g < o.direct; ++g) {
            row(o.re, fy)[o.x0 + g] = o.block[g * o.blockStep + fy].re;
            row(o.im, fy)[o.x0 + g] = o.block[g * o.blockStep + fy].im;
        }
}

// Out rows fy, fy + 1 (fy >= 1) read rows h - fy - 1 (for fy + 1) and h - fy (for fy) of
// the block; lanes g .. g + 3 go to columns m0 - g .. m0 - g - 3, stored from the lowest.
template <bool Stream>
void WriteMirrorRows(const BandOutput& o) {
    if (o.mirrored == 0) return;
    alignas(64) float stage[4][kMaxColumnBand];
    auto row = [&](float* base, int fy) { return base + o.outStep * fy; };
    const __m128 sign = _mm_set1_ps(-0.f);
    auto reversed = [](__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); };
    auto single = [&](int fy) {
        const int my = fy == 0 ? 0 : o.h - fy;
        for (int g = 0; g < o.mirrored; ++g) {
            row(o.re, fy)[o.m0 - g] = o.block[(g + 1) * o.blockStep + my].re;
            row(o.im, fy)[o.m0 - g] = -o.block[(g + 1) * o.blockStep + my].im;
        }
    };
    const int quads = o.mirrored / 4 * 4;
    single(0);
    int fy = 1;
    for (; fy + 2 <= o.h; fy += 2) {
        const int src = o.h - fy - 1;
        float* r0 = row(o.re, fy) + o.m0 - 3;
        float* i0 = row(o.im, fy) + o.m0 - 3;
        float* r1 = r0 + o.outStep;
        float* i1 = i0 + o.outStep;
        for (int g = 0; g < quads; g += 4) {
            const float* c = reinterpret_cast<const float*>(o.block + (g + 1) * o.blockStep + src);
            const std::ptrdiff_t step = 2 * o.blockStep;
            // Pair (src, src + 1) = out rows (fy + 1, fy).
            const RowPair v = SplitRowPair(_mm_loadu_ps(c), _mm_loadu_ps(c + step), _mm_loadu_ps(c + 2 * step),
                                           _mm_loadu_ps(c + 3 * step));
            if constexpr (Stream) {
                const int at = o.band - 4 - g;
                _mm_store_ps(stage[0] + at, reversed(v.re0));
                _mm_store_ps(stage[1] + at, _mm_xor_ps(reversed(v.im0), sign));
                _mm_store_ps(stage[2] + at, reversed(v.re1));
                _mm_store_ps(stage[3] + at, _mm_xor_ps(reversed(v.im1), sign));
            } else {
                _mm_storeu_ps(r1 - g, reversed(v.re0));
                _mm_storeu_ps(i1 - g, _mm_xor_ps(reversed(v.im0), sign));
                _mm_storeu_ps(r0 - g, reversed(v.re1));
                _mm_storeu_ps(i0 - g, _mm_xor_ps(reversed(v.im1), sign));
            }
        }
        if constexpr (Stream) {
            // The run's lowest column is m0 - (band - 1) = r0 + 4 - band.
            StreamRun(r1 + 4 - o.band, stage[0], o.band);
            StreamRun(i1 + 4 - o.band, stage[1], o.band);
            StreamRun(r0 + 4 - o.band, stage[2], o.band);
            StreamRun(i0 + 4 - o.band, stage[3], o.band);
        }
        for (int g = quads; g < o.mirrored; ++g) {
            const Ipp32fc* c = o.block + (g + 1) * o.blockStep + src;
            r1[3 - g] = c[0].re;
            i1[3 - g] = -c[0].im;
            r0[3 - g] = c[1].re;
            i0[3 - g] = -c[1].im;
        }
    }
    for (; fy < o.h; ++fy) single(fy);
}

void WriteBandRows(const BandOutput& o) {
    auto lineAligned = [&](const float* p) { return (reinterpret_cast<std::uintptr_t>(p) & 63u) == 0; };
    // Streamed where every row's run starts on a line and fills whole lines.
    const bool rowsAligned = o.outStep % 16 == 0;
    const bool streamDirect = rowsAligned && o.direct == o.band && lineAligned(o.re + o.x0) && lineAligned(o.im + o.x0);
    const bool streamMirror = rowsAligned && o.mirrored == o.band && lineAligned(o.re + o.m0 - (o.band - 1)) &&
                              lineAligned(o.im + o.m0 - (o.band - 1));
    if (streamDirect)
        WriteDirectRows<true>(o);
    else
        WriteDirectRows<false>(o);
    if (streamMirror)
        WriteMirrorRows<true>(o);
    else
        WriteMirrorRows<false>(o);
    // The streamed lines are written before the band counts as done.
    if (streamDirect || streamMirror) _mm_sfence();
}

// Frequency columns per band of the column pass for a pool of `threads`: of 64, 48, 32
// and 16, the width whose rounds of bands over the threads take the least time. Longer
// runs per output row write memory faster (fewer rows opened per byte: a column costs
// about 1.25, 1.3 and 1.7 times as much in bands of 48, 32 and 16 as in bands of 64),
// narrower bands share the work out more evenly. The bands only move values: the result
// is the same for every width.
int ColumnBand(int frequencies, int threads) {
    struct Width {
        int band;
        double cost;
    };
    const Width widths[] = {{kMaxColumnBand, 1.0}, {48, 1.25}, {32, 1.3}, {16, 1.7}};
    if (threads < 1) threads = 1;
    int best = 16;
    double least = 0;
    for (const Width& w : widths) {
        // Rounds of whole bands, or the share of the columns of each thread where that is
        // more (one thread, or fewer bands than threads).
        const int whole = frequencies / w.band;
        const double rounds = std::max<double>((whole + threads - 1) / threads,
                                               static_cast<double>(frequencies) / w.band / threads);
        const double time = rounds * w.band * w.cost;
        if (least == 0 || time < least) {
            best = w.band;
            least = time;
        }
    }
    return best;
}

// The forward transform of a real W x H image straight into the output's two parts,
// the full spectrum A(fx, fy) of W x H values:
// 1. rows on the pool, in bands of 8: the real transform of every row; its frequencies
//    0 .. W/2 are written transposed, into the columns of a half spectrum held column
//    by column (a frequency's H values contiguous);
// 2. frequency columns on the pool, in bands of G (ColumnBand): each column is
//    transformed along the height into the band's block, whose rows are then written
//    into the output rows: the band's own columns, and beside them the other half of
//    the spectrum by Hermitian symmetry, A(W - fx, fy) = conj A(fx, (H - fy) mod H) for
//    1 <= fx <= (W - 1) / 2: band f0 .. f0 + G - 1 writes the mirrors of f0 + 1 .. f0 + G
//    (so both runs start on the same boundaries), transforming column f0 + G as well.
// A band writes only its own columns and their mirrors, so bands never meet; every row
// and column goes through the same one-dimensional transform whatever the pool size.
void RealForward(const Array2dT<float>& src, Array2dT<float>& re, Array2dT<float>& im) {
    const int w = src.GetWidth(), h = src.GetHeight();
    const int half = w / 2;
    const int middle = (w - 1) / 2;
    const int frequencies = half + 1;
    // The half spectrum, one row per frequency column.
    Array2dT<Ipp32fc> columns(Size2d<int>(h + kColumnPad, frequencies), C1);
    Ipp32fc* const col0 = columns.GetData();
    const std::ptrdiff_t colStep = columns.GetRowStep() / static_cast<int>(sizeof(Ipp32fc));
    const int band = ColumnBand(frequencies, GetThreadPoolSize());
    // A row reads w samples and writes w + 2 parts; a band of frequency columns reads
    // G complex columns and writes 4 G parts per row; both at about log2(n) / 2
    // operations per byte.
    const ElementWork rowWork{12.0 * w, std::max(1.0, std::log2(std::max(w, 2)) / 2)};
    const ElementWork columnWork{24.0 * band * h, std::max(1.0, std::log2(std::max(h, 2)) / 2)};
    RunRowBands(h, kRowBand, rowWork, [&](int first, int count) {
        RowFourier rows(true, w);
        Array2dT<float> pack(Size2d<int>(w + 2, count), C1);
        const Ipp32fc* spectra[kRowBand];
        for (int r = 0; r < count; ++r) {
            // The Pack layout from p[1] on puts frequencies 1 .. middle two parts apart
            // from p[2]: the row's half spectrum is complex from p[0] once frequency 0
            // and, for an even width, W/2 are in place (p[w] holds Re A(W/2) already).
            float* p = pack.GetRowData(r);
            rows.RToPack(src.GetRowData(first + r), p + 1);
            p[0] = p[1];
            p[1] = 0.f;
            if (w % 2 == 0 && w > 1) p[w + 1] = 0.f;
            spectra[r] = reinterpret_cast<const Ipp32fc*>(p);
        }
        TransposeRowsToColumns(spectra, count, frequencies, col0 + first, colStep);
    });
    const int bands = (frequencies + band - 1) / band;
    RunRowBands(bands, 1, columnWork, [&](int firstBand, int count) {
        RowFourier transform(false, h);
        Array2dT<Ipp32fc> block(Size2d<int>(h + kColumnPad, band + 1), C1);
        const std::ptrdiff_t blockStep = block.GetRowStep() / static_cast<int>(sizeof(Ipp32fc));
        for (int b = firstBand; b < firstBand + count; ++b) {
            const int f0 = b * band;
            const int direct = std::min(band, frequencies - f0);
            // Mirrors of f0 + 1 .. min(f0 + G, middle).
            const int mirrored = std::max(0, std::min(band, middle - f0));
            const int needed = std::max(direct, mirrored + 1);
            for (int g = 0; g < needed; ++g)
                transform.CToC(col0 + (f0 + g) * colStep, block.GetData() + g * blockStep);
            WriteBandRows({block.GetData(), blockStep, h, re.GetData(), im.GetData(),
                           re.GetRowStep() / static_cast<int>(sizeof(float)), band, f0, direct, w - f0 - 1, mirrored});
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
        // Every element of a non-empty result is written below: it need not be cleared.
        const bool empty = static_cast<long long>(M) * N == 0;
        CVector2<int> dims(2);
        dims[0] = M;
        dims[1] = N;
        AutoPtr<myArray> output = empty ? CreateMyMatrix(size, MyType(mtSingle), true)
                                        : CreateMyNdArrayUncleared(dims, MyType(mtSingle), true);
        AssignOutput(outputs, output, 0);
        if (empty) return;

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
