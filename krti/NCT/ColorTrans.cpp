// Colour entry functions (see ColorTrans.h).
#include "NCT/ColorTrans.h"
#include "NCT/ColorTransformation.h"
#include "NCT/ColorTransformation2.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Exception.h"
#include "MatLink.h"
#include "NCT/EncodeImage.h"
#include "NCT/NCT.h"
#include "NIPPI/NIppiConventions.h"
#include "NIPPI/NIppiCopy.h"
#include "PayingGrain.h"
#include "ipp.h"

namespace {

// True when there is nothing to convert; one empty region against a non-empty one is
// a size mismatch with the pixel layer's words.
bool NothingToConvert(const ArrayN& s, const ArrayN& d) {
    // Two non-empty regions go on to the conversion even when their sizes differ. That difference
    // is left for later steps, such as the size test in ConvertPixelwise.
    if (!nippi::IsEmpty(s) && !nippi::IsEmpty(d)) return false;
    if (!(nippi::IsEmpty(s) && nippi::IsEmpty(d))) Fail("Sizes mismatch: Src, Dst");
    return true;
}

// The white point of the HSV and HLS operators (never read by their kernels).
const double kHsvWhite[3] = {1.0, 1.0, 1.0};

// A conversion of every pixel on its own (an IPP colour conversion or the twist), cut
// into blocks over the thread pool when the two images are a pair that the conversion
// takes: each block converts its own rectangle, so the result is that of one call on
// the whole region. Any other pair goes to one call, which reports it.
template <class T, class Conversion>
class CPixelwiseBlocks : public CTOperation2d {
public:
    // The conversion is held by value, but a lambda that captured by reference still points into
    // its creator's frame, so the operation has to finish before that frame goes away.
    CPixelwiseBlocks(const Array2dT<T>& s, Array2dT<T>& d, Conversion c) : src(s), dst(d), conversion(c) {}
    // The region is measured on the source alone. A block is then used as a rectangle of both
    // images, which is why ConvertPixelwise compares the sizes before it builds this object.
    void InitRegion() override { region = Roi2d<int>(0, 0, src.GetWidth(), src.GetHeight()); }
    // Strips of whole rows that pay for their threads (a pixel reads and writes three
    // or four samples, with a few operations per byte), whatever cache size the machine
    // reports (a large reported cache would otherwise leave the region in one block); a
    // small image stays one block on the calling thread.
    bool SetGrainSize() override {
        // Eight samples a pixel is the four-channel case, four read and four written: 8 bytes for
        // unsigned char, 16 for unsigned short, 32 for float. Three-channel images are costed the
        // same way.
        const ElementWork work{8.0 * sizeof(T), 4.0};
        // Reads region, so InitRegion has to come first.
        PayingGrains2d(region.width, region.height, work, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }
    void ProcessBlock(Roi2d<int>& block) override {
        // The views are local to the call, so blocks running at the same time share nothing here
        // but the members, which they use without reassigning.
        Array2dT<T> s, d;
        src.GetRoiView(block, s);
        dst.GetRoiView(block, d);
        // The status is checked per block, so a failure in one rectangle is reported even if the
        // others succeed.
        CheckIpp(conversion(s, d));
    }

private:
    Array2dT<T> src;
    Array2dT<T> dst;
    // One conversion object serves every block, possibly from several threads at once, so calling
    // it must not change state of its own.
    Conversion conversion;
};

// Callers have already dealt with empty regions through NothingToConvert, so what arrives here has
// pixels on both sides.
template <class T, class Conversion>
void ConvertPixelwise(const Array2dT<T>& s, Array2dT<T>& d, Conversion conversion) {
    const eChannelsPairType pair = GetChannelsPairType(s.GetChannelType(), d.GetChannelType());
    // Equal size is a condition for cutting: with a smaller destination, some source rectangles
    // would lie outside it. On a mismatch the whole images go to the conversion, and its status
    // carries the error.
    if (nippi::SameSize(s, d) && (pair == C3R || pair == AC4R || pair == P3R)) {
        CPixelwiseBlocks<T, Conversion> op(s, d, conversion);
        op.Run();
    } else {
        CheckIpp(conversion(s, d));
    }
}

// Compares sizes and nothing else. The layouts reach the operator unexamined, and two images of
// equal size are passed on even if they are empty.
template <class Op, class T>
void RunInterleaved(const Array2dT<T>& s, Array2dT<T>& d) {
    if (!nippi::SameSize(s, d)) Fail("Sizes mismatch");
    Op op(s, d);
    op.Run();
}

// With compareSizes false a size difference is not reported here, and the images go to the
// operator as they are. The HSV and HLS callers pass true, the Lab and LCh callers pass false.
template <class Op, class T>
void RunPlanar(const Array2dT<T>& s, Array2dT<T>& d, const double* white, eColorSpace in, eColorSpace out,
               bool compareSizes) {
    if (compareSizes && !nippi::SameSize(s, d)) Fail("Sizes mismatch");
    Op op(s, d, white, in, out);
    op.Run();
}

// Op is a template template parameter, so the caller names the bare operator, such as CT_Gamma,
// and the driver instantiates it for T.
template <template <class> class Op, class T>
void GammaDriver(const ArrayNT<T>& source, ArrayNT<T>& destination, const double* parameters) {
    // The count comes from the source, so the destination must have a plane at each of these
    // indexes. With no planes the loop does nothing.
    const int planes = source.GetPlanesNum();
    for (int i = 0; i < planes; ++i) {
        Array2dT<T> s, d;
        source.GetPlane(i, s);
        destination.GetPlane(i, d);
        // Each plane gets the same parameters pointer, not one advanced by the plane index; any
        // choice by plane would have to be made by the caller.
        Op<T> op(s, d, parameters);
        op.Run();
    }
}

}  // namespace

// ---- gamma ----------------------------------------------------------------------------------

#define KRT_GAMMA_DEF(T)                                                                         \
    void Gamma(const ArrayNT<T>& source, ArrayNT<T>& destination, const double* parameters) {  \
        GammaDriver<CT_Gamma, T>(source, destination, parameters);                              \
    }                                                                                           \
    void iGamma(const ArrayNT<T>& source, ArrayNT<T>& destination, const double* parameters) { \
        GammaDriver<CT_iGamma, T>(source, destination, parameters);                             \
    }
// Each line defines the Gamma and iGamma overloads for one sample type. The two differ in the
// operator they name and in nothing else.
KRT_GAMMA_DEF(unsigned char)
KRT_GAMMA_DEF(unsigned short)
KRT_GAMMA_DEF(float)
KRT_GAMMA_DEF(double)
#undef KRT_GAMMA_DEF

// ---- HSV and HLS ----------------------------------------------------------------------------

void RGB2HSV(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    RunInterleaved<CT_RGB2HSV_C3<unsigned char>>(s, d);
}
void RGB2HSV(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) {
    RunInterleaved<CT_RGB2HSV_C3<unsigned short>>(s, d);
}
// Floating-point samples take the operator that also wants a white point and two colour spaces.
// Both spaces are given as CS_sRGB, in the forward and the backward direction alike.
void RGB2HSV(const Array2dT<float>& s, Array2dT<float>& d) {
    RunPlanar<CT_RGB2HSV_P3<float>>(s, d, kHsvWhite, CS_sRGB, CS_sRGB, true);
}
void RGB2HSV(const Array2dT<double>& s, Array2dT<double>& d) {
    RunPlanar<CT_RGB2HSV_P3<double>>(s, d, kHsvWhite, CS_sRGB, CS_sRGB, true);
}

void HSV2RGB(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    RunInterleaved<CT_HSV2RGB_C3<unsigned char>>(s, d);
}
void HSV2RGB(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) {
    RunInterleaved<CT_HSV2RGB_C3<unsigned short>>(s, d);
}
void HSV2RGB(const Array2dT<float>& s, Array2dT<float>& d) {
    RunPlanar<CT_HSV2RGB_P3<float>>(s, d, kHsvWhite, CS_sRGB, CS_sRGB, true);
}
void HSV2RGB(const Array2dT<double>& s, Array2dT<double>& d) {
    RunPlanar<CT_HSV2RGB_P3<double>>(s, d, kHsvWhite, CS_sRGB, CS_sRGB, true);
}

void RGB2HLS(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    RunInterleaved<CT_RGB2HLS<unsigned char>>(s, d);
}
void RGB2HLS(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) {
    RunInterleaved<CT_RGB2HLS<unsigned short>>(s, d);
}
// Unlike RGB2HSV, where float goes with double, the float overload here goes with the integer
// ones. Only double takes the RunPlanar route, and HLS2RGB is split the same way.
void RGB2HLS(const Array2dT<float>& s, Array2dT<float>& d) { RunInterleaved<CT_RGB2HLS<float>>(s, d); }
void RGB2HLS(const Array2dT<double>& s, Array2dT<double>& d) {
    RunPlanar<CT_RGB2HLS_P3<double>>(s, d, kHsvWhite, CS_sRGB, CS_sRGB, true);
}

void HLS2RGB(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    RunInterleaved<CT_HLS2RGB<unsigned char>>(s, d);
}
void HLS2RGB(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) {
    RunInterleaved<CT_HLS2RGB<unsigned short>>(s, d);
}
void HLS2RGB(const Array2dT<float>& s, Array2dT<float>& d) { RunInterleaved<CT_HLS2RGB<float>>(s, d); }
void HLS2RGB(const Array2dT<double>& s, Array2dT<double>& d) {
    RunPlanar<CT_HLS2RGB_P3<double>>(s, d, kHsvWhite, CS_sRGB, CS_sRGB, true);
}

// ---- Lab and LCh ------------------------------------------------------------------------------

#define KRT_LCH_DEF(T)                                                                        \
    void Lab2Lch(const Array2dT<T>& s, Array2dT<T>& d) {                                     \
        RunPlanar<CT_Lab2Lch<T>>(s, d, UnitWhitePoint, CS_Lab, CS_Lch, false);              \
    }                                                                                        \
    void Lch2Lab(const Array2dT<T>& s, Array2dT<T>& d) {                                     \
        RunPlanar<CT_Lch2Lab<T>>(s, d, UnitWhitePoint, CS_Lch, CS_Lab, false);              \
    }
// The forward and backward entries swap CS_Lab and CS_Lch along with the operator, so a change to
// one has to be mirrored in the other.
KRT_LCH_DEF(unsigned char)
KRT_LCH_DEF(unsigned short)
KRT_LCH_DEF(float)
KRT_LCH_DEF(double)
#undef KRT_LCH_DEF

// ---- fixed matrices ---------------------------------------------------------------------------

const double RGB2YCbCrMatrix[12] = {
    0.2567882352941176,  0.5041294117647058,   0.09790588235294118,  0.06274509803921569,
    -0.1482235294117647, -0.2909921568627451,  0.4392156862745098,   0.5019607843137255,
    0.4392156862745098,  -0.36778823529411764, -0.07142745098039215, 0.5019607843137255};
// Each row holds three coefficients and an offset for samples in 0..1. The offsets undo those of
// the forward matrix, 16/255 and 128/255: in the first row 1.164384 * 0.062745 + 1.596027 *
// 0.501961 = 0.874202, stored with a minus sign. Changing a coefficient means recomputing the
// offset of its row.
const double YCbCr2RGBMatrix[12] = {
    1.164383561643836, 3.01124397e-07,    1.596026887335704,  -0.874202420036056,
    1.164383561643836, -0.39176253994145, -0.812968292162205, 0.531668272639084,
    1.164383561643836, 2.017232639556459, 3.054261745e-06,    -1.085632571745222};
// The second and third rows each sum to zero over their coefficients (-0.147 - 0.289 + 0.436 = 0),
// so a gray pixel lands exactly on the offset 128/255.
const double RGB2YUVMatrix[12] = {0.299,  0.587,  0.114, 0.0,                 //
                                  -0.147, -0.289, 0.436, 0.5019607843137255,  //
                                  0.615,  -0.515, -0.1,  0.5019607843137255};
// The offsets are whole steps of 1/255: -146, 125 and -260. The first comes from 1.14 * 128 =
// 145.92, rounded to 146, so a neutral 8-bit pixel comes back within a fraction of a step.
const double YUV2RGBMatrix[12] = {1.0, 0.0,    1.14,   -0.5725490196078431,  //
                                  1.0, -0.394, -0.581, 0.49019607843137253,  //
                                  1.0, 2.032,  0.0,    -1.0196078431372548};
// The rows sum to 0.950456, 1.0 and 1.088754, so RGB (1, 1, 1) maps to D65WhitePoint to within
// 0.000001. The matrix and that constant have to stay in agreement.
const double RGB2XYZ_D65[12] = {0.412453, 0.35758,  0.180423, 0.0,  //
                                0.212671, 0.71516,  0.072169, 0.0,  //
                                0.019334, 0.119193, 0.950227, 0.0};
const double XYZ2RGB_D65[12] = {3.240479,  -1.53715,  -0.498535, 0.0,  //
                                -0.969256, 1.875991,  0.041556,  0.0,  //
                                0.055648,  -0.204043, 1.057311,  0.0};
// The rows sum to 0.96422, 1.0 and 0.82521, the D50 white, so results of this matrix must not be
// mixed with those of the D65 pair above.
const double sRGB2XYZ_D50[12] = {0.4360747, 0.3850649, 0.1430804, 0.0,  //
                                 0.2225045, 0.7168786, 0.0606169, 0.0,  //
                                 0.0139322, 0.0971045, 0.7141733, 0.0};
// Inverse of sRGB2XYZ_D50 to the printed digits. For the D50 white the first row gives 3.021727 -
// 1.616867 - 0.404860 = 1.0.
const double XYZ2sRGB_D50[12] = {3.1338561,  -1.6168667, -0.4906146, 0.0,  //
                                 -0.9787684, 1.9161415,  0.033454,   0.0,  //
                                 0.0719453,  -0.2289914, 1.4052427,  0.0};
// Here the first input has coefficient 1 and no offset of its own, and only the other two are
// centred on 128/255. The first row shows it: (1.401988 - 0.000037) * 0.501961 = 0.703724, with
// the sign turned.
const double YCbCrFull2RGBMatrix[12] = {
    1.0, -3.6819990326e-05,  1.401987576935264,  -0.703724301525302,
    1.0, -0.344113281313317, -0.714103821115113, 0.5311834867091734,
    1.0, 1.77197811673706,   -0.000134583412916, -0.8893959696685898};
// NTSC: single-precision coefficients widened to double.
const double RGB2NTSCMatrix[12] = {
    double(0.299f),      double(0.587f),      double(0.114f),      0.0,
    double(0.595716f),   double(-0.274453f),  double(-0.321263f),  128.0 / 255.0,
    double(0.211456f),   double(-0.522591f),  double(0.311135f),   128.0 / 255.0};
// The offsets remove the 128/255 that RGB2NTSCMatrix adds to its second and third outputs:
// (0.956296 + 0.621024) * 0.501961 = 0.791753 in the first row.
const double NTSC2RGBMatrix[12] = {
    1.0, double(0.9562958f),  double(0.6210242f),  double(-0.7917528f),
    1.0, double(-0.2721222f), double(-0.6473804f), double(0.4615543f),
    1.0, double(-1.1069887f), double(1.7046144f),  double(-0.2999847f)};

// ---- general colour matrix --------------------------------------------------------------------

namespace {

// Sets empty once the sizes agree and leaves before the channel test, so an empty pair of any
// layout is accepted. Callers must return when it comes back true.
void CheckMatrixImages(const ArrayN& s, const ArrayN& d, bool& empty) {
    if (!nippi::SameSize(s, d)) Fail("Sizes mismatch");
    empty = nippi::IsEmpty(s) && nippi::IsEmpty(d);
    if (empty) return;
    const char* message = "Operation is defined only on 3 channels images";
    if (GetChannelPlanesNum(s.GetChannelType()) != 3) Fail(message);
    if (GetChannelPlanesNum(d.GetChannelType()) != 3) Fail(message);
}

// Written as a negated comparison so that NaN gives 0 along with zero and negative values. The
// upper bound is tested before the cast because converting an out-of-range double to unsigned int
// is undefined. Fractions are dropped, not rounded: 1.9 becomes 1.
unsigned int TruncateSaturate32u(double v) {
    if (!(v > 0.0)) return 0u;
    if (v >= 4294967295.0) return 4294967295u;
    return static_cast<unsigned int>(v);
}

}  // namespace

// Offsets are added in the units of the samples, without scaling, so for 0..1 data they are the
// fractions stored in the tables.
void ApplyColorMatrix(const Array2dT<double>& source, Array2dT<double>& destination, const double m[12]) {
    bool empty = false;
    CheckMatrixImages(source, destination, empty);
    if (empty) return;
    Array2dT<double> d0, d1, d2;
    destination.GetChannel(0, d0);
    destination.GetChannel(1, d1);
    destination.GetChannel(2, d2);
    Array2dT<double>* planes[3] = {&d0, &d1, &d2};
    // Matrices with a zero fourth column, such as the XYZ ones, are spared the second pass over
    // each row.
    const bool offsets = !(m[3] == 0.0 && m[7] == 0.0 && m[11] == 0.0);
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    for (int y = 0; y < h; ++y) {
        // The strides are in bytes. 32 steps over four doubles, so the product sees a 3 by 3
        // matrix and skips the offset column. 8 steps from pixel to pixel, and the plane step
        // leads to the next component of the same pixel, which requires images stored as three
        // planes.
        CheckIpp(ippmMul_mva_64f(m, 32, 8, 3, 3, source.GetRowData(y), 8, source.GetPlaneStep(), 3,
                                 destination.GetRowData(y), 8, destination.GetPlaneStep(), w));
        // Runs after the product because it adds in place to the row just written. The indexes 4 *
        // k + 3 are 3, 7 and 11.
        if (offsets)
            for (int k = 0; k < 3; ++k) CheckIpp(ippsAddC_64f_I(m[4 * k + 3], planes[k]->GetRowData(y), w));
    }
}

// The offsets m[3], m[7] and m[11] must already be scaled to 0..4294967295 by the caller, as
// YCbCrFull2RGB does. With a fraction such as 0.5 they would have almost no effect.
void ApplyColorMatrix(const Array2dT<unsigned int>& source, Array2dT<unsigned int>& destination,
                      const double m[12]) {
    bool empty = false;
    CheckMatrixImages(source, destination, empty);
    if (empty) return;
    Array2dT<unsigned int> s[3], d[3];
    for (int k = 0; k < 3; ++k) {
        source.GetChannel(k, s[k]);
        destination.GetChannel(k, d[k]);
    }
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    for (int y = 0; y < h; ++y) {
        const unsigned int* in[3] = {s[0].GetRowData(y), s[1].GetRowData(y), s[2].GetRowData(y)};
        unsigned int* out[3] = {d[0].GetRowData(y), d[1].GetRowData(y), d[2].GetRowData(y)};
        for (int x = 0; x < w; ++x) {
            // A double holds any 32-bit value exactly. All three inputs are read before an output
            // is stored, so a write to one plane cannot disturb the other two results even if
            // source and destination share memory.
            const double s0 = in[0][x], s1 = in[1][x], s2 = in[2][x];
            double r[3];
            // The brackets fix the order of the additions, with the offset going in right after
            // the first product. Regrouping them can change the rounding and, through the
            // truncation below, the last unit of a result.
            for (int k = 0; k < 3; ++k)
                r[k] = ((s0 * m[4 * k] + m[4 * k + 3]) + s1 * m[4 * k + 1]) + s2 * m[4 * k + 2];
            for (int k = 0; k < 3; ++k) out[k][x] = TruncateSaturate32u(r[k]);
        }
    }
}

// ---- matrix conversions -----------------------------------------------------------------------

namespace {

// Consulted for float samples only; the integer instantiations of Twist scale and keep their
// offsets whatever value is passed.
enum class FloatOffsets { Keep, Zero };

// The colour twist of a fixed matrix: offsets scaled to the sample range (x 255, x 65535)
// for integer samples, kept or zeroed for float samples.
template <class T>
void Twist(const Array2dT<T>& s, Array2dT<T>& d, const double m[12], FloatOffsets floatOffsets) {
    if (NothingToConvert(s, d)) return;
    Ipp32f twist[3][4];
    // Copies the twelve values in one run, which works because twist is contiguous and row by row,
    // like m.
    CheckIpp(ippsConvert_64f32f(m, &twist[0][0], 12));
    // Only the fourth column is scaled, since the coefficients map a range onto itself. An offset
    // of 128/255 becomes 128 for unsigned char and 32896 for unsigned short.
    for (int k = 0; k < 3; ++k) {
        if constexpr (std::is_same_v<T, unsigned char>)
            twist[k][3] = twist[k][3] * 255.0f;
        else if constexpr (std::is_same_v<T, unsigned short>)
            twist[k][3] = twist[k][3] * 65535.0f;
        else if (floatOffsets == FloatOffsets::Zero)
            twist[k][3] = 0.0f;
    }
    // The lambda refers to the local twist. That holds as long as ConvertPixelwise returns after
    // the last block is done, so the work must not be made to outlive this call.
    ConvertPixelwise(s, d, [&twist](const Array2dT<T>& a, Array2dT<T>& b) { return ippiColorTwist(a, b, twist); });
}

// The double member of a family whose chroma is centred on 0 in floating point.
void MatrixWithoutOffsets(const Array2dT<double>& s, Array2dT<double>& d, const double m[12]) {
    // Works on a copy because m is one of the shared constant tables. With the three offsets at
    // zero, ApplyColorMatrix also skips its offset pass.
    double local[12];
    for (int i = 0; i < 12; ++i) local[i] = m[i];
    local[3] = local[7] = local[11] = 0.0;
    ApplyColorMatrix(s, d, local);
}

// RGB <-> XYZ (D65): interleaved three channels through IPP's own conversion, three
// planes through the twist; nothing else.
template <class T, class IppConversion>
void XYZRoad(const Array2dT<T>& s, Array2dT<T>& d, const double m[12], IppConversion conversion) {
    // The layout is tested before emptiness, so an empty source that is neither C3 nor P3 is
    // refused. The P3 branch leaves the empty test to Twist.
    const eChannelsType layout = s.GetChannelType();
    if (layout == C3) {
        if (NothingToConvert(s, d)) return;
        CheckIpp(conversion(s, d));
    } else if (layout == P3) {
        Twist(s, d, m, FloatOffsets::Keep);
    } else {
        Fail("Unsupported channel type");
    }
}

// Double samples take the matrix in full precision, while the other types go through the
// single-precision twist. The layout test comes first, so even an empty source must be P3.
template <class T>
void PlanarOnly(const Array2dT<T>& s, Array2dT<T>& d, const double m[12]) {
    if (s.GetChannelType() != P3) Fail("Unsupported channel type");
    if constexpr (std::is_same_v<T, double>)
        ApplyColorMatrix(s, d, m);
    else
        Twist(s, d, m, FloatOffsets::Keep);
}

// For conversions where IPP supplies the coefficients: the tables above play no part, so editing
// them does not change the 8-bit results of these entries.
template <class T, class IppConversion>
void IppOwn(const Array2dT<T>& s, Array2dT<T>& d, IppConversion conversion) {
    if (NothingToConvert(s, d)) return;
    ConvertPixelwise(s, d, conversion);
}

}  // namespace

#define KRT_TWIST_FAMILY(Name, M, FloatRule)                                                                     \
    void Name(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) { Twist(s, d, M, FloatRule); } \
    void Name(const Array2dT<float>& s, Array2dT<float>& d) { Twist(s, d, M, FloatRule); }

// The float rule matches the double overloads below: YCbCr keeps its offsets in both, while YUV
// and NTSC drop them in both. Change the two together, or float and double results will be centred
// differently.
KRT_TWIST_FAMILY(RGB2YCbCr, RGB2YCbCrMatrix, FloatOffsets::Keep)
KRT_TWIST_FAMILY(YCbCr2RGB, YCbCr2RGBMatrix, FloatOffsets::Keep)
KRT_TWIST_FAMILY(RGB2YUV, RGB2YUVMatrix, FloatOffsets::Zero)
KRT_TWIST_FAMILY(YUV2RGB, YUV2RGBMatrix, FloatOffsets::Zero)
KRT_TWIST_FAMILY(RGB2NTSC, RGB2NTSCMatrix, FloatOffsets::Zero)
KRT_TWIST_FAMILY(NTSC2RGB, NTSC2RGBMatrix, FloatOffsets::Zero)
#undef KRT_TWIST_FAMILY

void RGB2YCbCr(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    IppOwn(s, d, [](const Array2dT<unsigned char>& a, Array2dT<unsigned char>& b) { return ippiRGBToYCbCr(a, b); });
}
// Offsets stay in, so black (0, 0, 0) gives about (0.0627, 0.5020, 0.5020).
void RGB2YCbCr(const Array2dT<double>& s, Array2dT<double>& d) { ApplyColorMatrix(s, d, RGB2YCbCrMatrix); }
void YCbCr2RGB(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    IppOwn(s, d, [](const Array2dT<unsigned char>& a, Array2dT<unsigned char>& b) { return ippiYCbCrToRGB(a, b); });
}
void YCbCr2RGB(const Array2dT<double>& s, Array2dT<double>& d) { ApplyColorMatrix(s, d, YCbCr2RGBMatrix); }
void RGB2YUV(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    IppOwn(s, d, [](const Array2dT<unsigned char>& a, Array2dT<unsigned char>& b) { return ippiRGBToYUV(a, b); });
}
// Without the offsets a gray pixel gets 0 in the second and third planes, and YUV2RGB for double
// expects that centring back.
void RGB2YUV(const Array2dT<double>& s, Array2dT<double>& d) { MatrixWithoutOffsets(s, d, RGB2YUVMatrix); }
// Goes through the table, although RGB2YUV for the same type uses IPP's own conversion. For Y =
// 100 and U = V = 128 the first output is 100 + 145.92 - 146 = 99.92 before rounding.
void YUV2RGB(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    Twist(s, d, YUV2RGBMatrix, FloatOffsets::Keep);
}
void YUV2RGB(const Array2dT<double>& s, Array2dT<double>& d) { MatrixWithoutOffsets(s, d, YUV2RGBMatrix); }
void RGB2NTSC(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    Twist(s, d, RGB2NTSCMatrix, FloatOffsets::Keep);
}
void RGB2NTSC(const Array2dT<double>& s, Array2dT<double>& d) { MatrixWithoutOffsets(s, d, RGB2NTSCMatrix); }
void NTSC2RGB(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    Twist(s, d, NTSC2RGBMatrix, FloatOffsets::Keep);
}
void NTSC2RGB(const Array2dT<double>& s, Array2dT<double>& d) { MatrixWithoutOffsets(s, d, NTSC2RGBMatrix); }

// The lambdas turn the IPP call into one object of a definite type; the bare name, used here for
// several sample types, could not be deduced as a template argument.
#define KRT_XYZ_FAMILY(T)                                                                       \
    void RGB2XYZ(const Array2dT<T>& s, Array2dT<T>& d) {                                        \
        XYZRoad(s, d, RGB2XYZ_D65, [](const Array2dT<T>& a, Array2dT<T>& b) { return ippiRGBToXYZ(a, b); }); \
    }                                                                                           \
    void XYZ2RGB(const Array2dT<T>& s, Array2dT<T>& d) {                                        \
        XYZRoad(s, d, XYZ2RGB_D65, [](const Array2dT<T>& a, Array2dT<T>& b) { return ippiXYZToRGB(a, b); }); \
    }
KRT_XYZ_FAMILY(unsigned char)
KRT_XYZ_FAMILY(unsigned short)
KRT_XYZ_FAMILY(float)
#undef KRT_XYZ_FAMILY

void RGB2XYZ(const Array2dT<double>& s, Array2dT<double>& d) { PlanarOnly(s, d, RGB2XYZ_D65); }
// Double has no interleaved route: a C3 image, which the other sample types accept, is refused
// here.
void XYZ2RGB(const Array2dT<double>& s, Array2dT<double>& d) { PlanarOnly(s, d, XYZ2RGB_D65); }

// Only the matrix is applied, with no tone curve before or after it. The samples are taken as they
// come, in three planes for each of the types.
void sRGB2XYZ(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) { PlanarOnly(s, d, sRGB2XYZ_D50); }
void sRGB2XYZ(const Array2dT<float>& s, Array2dT<float>& d) { PlanarOnly(s, d, sRGB2XYZ_D50); }
void sRGB2XYZ(const Array2dT<double>& s, Array2dT<double>& d) { PlanarOnly(s, d, sRGB2XYZ_D50); }
void XYZ2sRGB(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) { PlanarOnly(s, d, XYZ2sRGB_D50); }
void XYZ2sRGB(const Array2dT<float>& s, Array2dT<float>& d) { PlanarOnly(s, d, XYZ2sRGB_D50); }
void XYZ2sRGB(const Array2dT<double>& s, Array2dT<double>& d) { PlanarOnly(s, d, XYZ2sRGB_D50); }

void YCbCrFull2RGB(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    Twist(s, d, YCbCrFull2RGBMatrix, FloatOffsets::Keep);
}
void YCbCrFull2RGB(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) {
    Twist(s, d, YCbCrFull2RGBMatrix, FloatOffsets::Keep);
}
// Scales the offsets in a local copy, since the 32-bit ApplyColorMatrix adds them unscaled. An
// input at 128/255 of full range in the second and third planes then cancels them, and the outputs
// equal the first plane up to rounding and truncation.
void YCbCrFull2RGB(const Array2dT<unsigned int>& s, Array2dT<unsigned int>& d) {
    double m[12];
    for (int i = 0; i < 12; ++i) m[i] = YCbCrFull2RGBMatrix[i];
    for (int k = 0; k < 3; ++k) m[4 * k + 3] = m[4 * k + 3] * 4294967295.0;
    ApplyColorMatrix(s, d, m);
}

// ---- RGB to gray ------------------------------------------------------------------------------

namespace {

template <class T>
void IntegerGray(const Array2dT<T>& s, Array2dT<T>& d) {
    if (NothingToConvert(s, d)) return;
    // Planar sources are first gathered into a temporary interleaved image of the same size, at
    // the cost of a full extra copy. Other layouts go straight to the conversion, whose status
    // reports what it does not take.
    if (s.GetChannelType() == P3) {
        Array2dT<T> interleaved(Size2d<int>(s.GetWidth(), s.GetHeight()), C3);
        CheckIpp(ippiCopy(s, interleaved));
        CheckIpp(ippiRGBToGray(interleaved, d));
    } else {
        CheckIpp(ippiRGBToGray(s, d));
    }
}

}  // namespace

void RGB2Gray(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) { IntegerGray(s, d); }
void RGB2Gray(const Array2dT<short>& s, Array2dT<short>& d) { IntegerGray(s, d); }
void RGB2Gray(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) { IntegerGray(s, d); }
// No detour for P3 here or in the double overload: the source is handed over in its own layout.
void RGB2Gray(const Array2dT<float>& s, Array2dT<float>& d) {
    if (NothingToConvert(s, d)) return;
    CheckIpp(ippiRGBToGray(s, d));
}
void RGB2Gray(const Array2dT<double>& s, Array2dT<double>& d) {
    if (NothingToConvert(s, d)) return;
    CheckIpp(ippiRGBToGray(s, d));
}

// ---- CIE Lab and Luv --------------------------------------------------------------------------

const double D65WhitePoint[3] = {0.950455, 1.0, 1.088753};

namespace {

// Makes no checks of its own; sizes, layouts and empty images are all left to the operator, unlike
// in the RGB and Lab entries below.
template <class Op, class T>
void CieRunOperator(const Array2dT<T>& s, Array2dT<T>& d, const double* white) {
    Op op(s, d, white);
    op.Run();
}

// The checks of the RGB <-> Lab entries; true when there is nothing to convert.
template <class T>
bool CieRgbLabChecks(const Array2dT<T>& s, const Array2dT<T>& d) {
    // The order matters: an empty pair still has to be of equal size and planar before it is
    // accepted as nothing to do. After the size test, looking at the source alone is enough.
    if (!nippi::SameSize(s, d)) Fail("Sizes mismatch");
    if (GetChannelsPairType(s.GetChannelType(), d.GetChannelType()) != P3R) Fail("Unsupported channel type");
    return nippi::IsEmpty(s);
}

Size2d<int> CieSize(const ArrayN& a) { return Size2d<int>(a.GetWidth(), a.GetHeight()); }

template <class T>
void CieRGB2Lab(const Array2dT<T>& s, Array2dT<T>& d, const double* white) {
    if (CieRgbLabChecks(s, d)) return;
    CT_RGB2Lab<T> op(s, d, white);
    op.Run();
}

template <class T>
void CieLab2RGB(const Array2dT<T>& s, Array2dT<T>& d, const double* white) {
    if (CieRgbLabChecks(s, d)) return;
    CT_Lab2RGB<T> op(s, d, white);
    op.Run();
}

}  // namespace

#define KRT_CIE_ENTRY_DEF(T)                                                                               \
    void XYZ2Lab(const Array2dT<T>& s, Array2dT<T>& d, const double* w) { CieRunOperator<CT_XYZ2Lab<T>>(s, d, w); } \
    void Lab2XYZ(const Array2dT<T>& s, Array2dT<T>& d, const double* w) { CieRunOperator<CT_Lab2XYZ<T>>(s, d, w); } \
    void XYZ2Luv(const Array2dT<T>& s, Array2dT<T>& d, const double* w) { CieRunOperator<CT_XYZ2Luv<T>>(s, d, w); } \
    void Luv2XYZ(const Array2dT<T>& s, Array2dT<T>& d, const double* w) { CieRunOperator<CT_Luv2XYZ<T>>(s, d, w); } \
    void RGB2Lab(const Array2dT<T>& s, Array2dT<T>& d, const double* w) { CieRGB2Lab(s, d, w); }             \
    void Lab2RGB(const Array2dT<T>& s, Array2dT<T>& d, const double* w) { CieLab2RGB(s, d, w); }
// For each type the XYZ entries reach their operators directly, while RGB2Lab and Lab2RGB pass
// through the checks first. The white pointer is handed on as given.
KRT_CIE_ENTRY_DEF(unsigned char)
KRT_CIE_ENTRY_DEF(unsigned short)
KRT_CIE_ENTRY_DEF(float)
KRT_CIE_ENTRY_DEF(double)
#undef KRT_CIE_ENTRY_DEF

#define KRT_RGB_LUV_DEF(T)                                                 \
    void RGB2Luv(const Array2dT<T>& s, Array2dT<T>& d, const double*) {   \
        CT_RGB2Luv<T> op(s, d);                                           \
        op.Run();                                                         \
    }                                                                     \
    void Luv2RGB(const Array2dT<T>& s, Array2dT<T>& d, const double*) {   \
        CT_Luv2RGB<T> op(s, d);                                           \
        op.Run();                                                         \
    }
KRT_RGB_LUV_DEF(unsigned char)
KRT_RGB_LUV_DEF(unsigned short)
KRT_RGB_LUV_DEF(float)
#undef KRT_RGB_LUV_DEF

void RGB2Luv(const Array2dT<double>& s, Array2dT<double>& d, const double* white) {
    // The double route has two stages, with XYZ held in a temporary of the source's size and
    // layout. The matrix is the D65 one whatever white is; white affects only the second stage.
    // The overloads for the other types leave their white argument unused.
    Array2dT<double> xyz(CieSize(s), s.GetChannelType());
    if (s.GetChannelType() == P3)
        ApplyColorMatrix(s, xyz, RGB2XYZ_D65);
    else if (s.GetChannelType() == C3)
        Fail("Unsupported channel type");
    XYZ2Luv(xyz, d, white);
}

void Luv2RGB(const Array2dT<double>& s, Array2dT<double>& d, const double* white) {
    Array2dT<double> xyz(CieSize(s), s.GetChannelType());
    // Runs before the layout is looked at, so a C3 image is refused after this stage, with d not
    // yet written. The white given here should be the one used for the forward conversion, or the
    // round trip shifts colours.
    Luv2XYZ(s, xyz, white);
    if (xyz.GetChannelType() == P3)
        ApplyColorMatrix(xyz, d, XYZ2RGB_D65);
    else if (xyz.GetChannelType() == C3)
        Fail("Unsupported channel type");
}

// ---- chromaticity --------------------------------------------------------------------------------

namespace {

// The white point is fixed to D65WhitePoint, so callers cannot choose another. The two colour
// spaces are passed in the direction of the conversion and must match the operator named.
template <class Op, class T>
void ChromaRun(const Array2dT<T>& s, Array2dT<T>& d, eColorSpace in, eColorSpace out) {
    Op op(s, d, D65WhitePoint, in, out);
    op.Run();
}

}  // namespace

#define KRT_CHROMA_ENTRY_DEF(T)                                                                                      \
    void XYZ2uvL(const Array2dT<T>& s, Array2dT<T>& d) { ChromaRun<CT_XYZ2uvLMat<T>>(s, d, CS_XYZ, CS_uvL); }       \
    void uvL2XYZ(const Array2dT<T>& s, Array2dT<T>& d) { ChromaRun<CT_uvL2XYZMat<T>>(s, d, CS_uvL, CS_XYZ); }       \
    void XYZ2upvpL(const Array2dT<T>& s, Array2dT<T>& d) { ChromaRun<CT_XYZ2upvpLMat<T>>(s, d, CS_XYZ, CS_upvpL); } \
    void upvpL2XYZ(const Array2dT<T>& s, Array2dT<T>& d) { ChromaRun<CT_upvpL2XYZMat<T>>(s, d, CS_upvpL, CS_XYZ); } \
    void XYZ2xyL(const Array2dT<T>& s, Array2dT<T>& d) { ChromaRun<CT_XYZ2xyL<T>>(s, d, CS_XYZ, CS_xyL); }          \
    void xyL2XYZ(const Array2dT<T>& s, Array2dT<T>& d) { ChromaRun<CT_xyL2XYZ<T>>(s, d, CS_xyL, CS_XYZ); }
// No unsigned char line, so 8-bit images have no chromaticity entries here.
KRT_CHROMA_ENTRY_DEF(unsigned short)
KRT_CHROMA_ENTRY_DEF(float)
KRT_CHROMA_ENTRY_DEF(double)
#undef KRT_CHROMA_ENTRY_DEF

// ---- matrix and tone curves ----------------------------------------------------------------------

#define KRT_MATTRC_DEF(Name, Op, T)                                                                                \
    void Name(const Array2dT<T>& s0, const Array2dT<T>& s1, const Array2dT<T>& s2, Array2dT<T>& d0, Array2dT<T>& d1, \
              Array2dT<T>& d2, const Array2dT<double>& matrix, const VectorNT<double>& trc0,                       \
              const VectorNT<double>& trc1, const VectorNT<double>& trc2, int interpMethod, int colorSpaceIn,        \
              int colorSpaceOut) {                                                                                 \
        Op<T> op(s0, s1, s2, d0, d1, d2, matrix, trc0, trc1, trc2, interpMethod, colorSpaceIn, colorSpaceOut);    \
        op.Run();                                                                                                  \
    }
KRT_MATTRC_DEF(ApplyMatTRC, CT_MATTRC, unsigned char)
KRT_MATTRC_DEF(ApplyMatTRC, CT_MATTRC, unsigned short)
KRT_MATTRC_DEF(ApplyMatTRC, CT_MATTRC, float)
KRT_MATTRC_DEF(ApplyMatTRC, CT_MATTRC, double)
KRT_MATTRC_DEF(ApplyInvMatTRC, CT_Inv_MATTRC, unsigned char)
KRT_MATTRC_DEF(ApplyInvMatTRC, CT_Inv_MATTRC, unsigned short)
KRT_MATTRC_DEF(ApplyInvMatTRC, CT_Inv_MATTRC, float)
KRT_MATTRC_DEF(ApplyInvMatTRC, CT_Inv_MATTRC, double)
#undef KRT_MATTRC_DEF
