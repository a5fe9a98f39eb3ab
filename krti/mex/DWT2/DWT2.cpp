// CDWT2 and the built-in wavelet filters.
#include "mex/DWT2/DWT2.h"

#include <algorithm>
#include <cmath>

#include "Exception.h"
#include "NIPPI/NIppiStats.h"
#include "NIPPI/NIppiWavelet.h"
#include "Point2d.h"

namespace {

// Runs one level of a 2-D wavelet transform through IPP and derives the built-in filter taps. The
// constructor builds a forward and an inverse spec plus one work buffer that both directions
// share, so two calls on one object must not overlap in time. Before each IPP call the source
// margins are checked against two separate rules, the filter's anchor and the reach of the IPP
// layer. The static margin functions combine the same two rules, so a caller can size its padding
// before it builds the sources.
void Padding(bool ok) { Exception::Verify(ok, "Src image must contain sufficient padding", __FILE__, __LINE__, 0); }

struct Margins {
    int left, right, top, bottom;
};

// Right and bottom margins are what remains of the allocation after the ROI: memory 12 wide with
// an ROI at x = 3 of width 8 leaves 3 on the left and 1 on the right.
Margins MarginsOf(const ArrayN& a) {
    const Roi2d<int> r = a.GetRoi();
    const Size2d<int> m = a.GetMemSize();
    return {r.x, m.width - r.x - r.width, r.y, m.height - r.y - r.height};
}

// The anchor rule of one filter.
void CheckFilter(const ArrayN& a, int length, int anchor) {
    Padding(a.isFilterable(Size2d<int>(length, length), Point2d<int>(anchor, anchor)));
}

void CheckReach(const ArrayN& a, int leftTop, int rightBottom) {
    const Margins m = MarginsOf(a);
    Padding(m.left >= leftTop && m.top >= leftTop && m.right >= rightBottom && m.bottom >= rightBottom);
}

// What the IPP layer reads around its sources.
void ForwardReach(int ll, int al, int lh, int ah, int& leftTop, int& rightBottom) {
    // With 4 taps and anchor 2 in both filters this gives 4 - 1 - 2 = 1 on the left and top, and 2
    // - 1 = 1 on the right and bottom. The 0 below keeps an anchor of 0 from yielding -1.
    leftTop = std::max(ll - 1 - al, lh - 1 - ah);
    rightBottom = std::max(std::max(al, ah) - 1, 0);
}
void InverseReach(int ll, int al, int lh, int ah, int& leftTop, int& rightBottom) {
    // The halves are integer divisions: 4 taps with anchor 1 give (4 - 1 - 1) / 2 = 1 here and (1
    // + 1) / 2 = 1 below.
    leftTop = std::max((ll - 1 - al) / 2, (lh - 1 - ah) / 2);
    rightBottom = std::max((al + 1) / 2, (ah + 1) / 2);
}

}  // namespace

void CDWT2::ForwardMargins(int ll, int al, int lh, int ah, int& leftTop, int& rightBottom) {
    ForwardReach(ll, al, lh, ah, leftTop, rightBottom);
    // Neither rule implies the other, so the larger one wins on each side. For 4 taps with anchor
    // 2 the reach asks for 1 on the left but the anchor rule for 2, so the result is 2 left and
    // top, 1 right and bottom.
    leftTop = std::max({leftTop, al, ah, 0});
    rightBottom = std::max({rightBottom, ll - al - 1, lh - ah - 1, 0});
}

void CDWT2::InverseMargins(int ll, int al, int lh, int ah, int& leftTop, int& rightBottom) {
    InverseReach(ll, al, lh, ah, leftTop, rightBottom);
    leftTop = std::max({leftTop, al, ah, 0});
    // For 4 taps with anchor 1 the anchor rule needs 4 - 1 - 1 = 2 here, more than the reach of 1.
    rightBottom = std::max({rightBottom, ll - al - 1, lh - ah - 1, 0});
}

CDWT2::CDWT2(const VectorNT<float>& fwdLow, int fwdLowAnchor, const VectorNT<float>& fwdHigh, int fwdHighAnchor,
             const VectorNT<float>& invLow, int invLowAnchor, const VectorNT<float>& invHigh, int invHighAnchor,
             eChannelsType channels)
    : fwdLowLength(fwdLow.GetLength()),
      fwdHighLength(fwdHigh.GetLength()),
      invLowLength(invLow.GetLength()),
      invHighLength(invHigh.GetLength()),
      fwdLowAnchor(fwdLowAnchor),
      fwdHighAnchor(fwdHighAnchor),
      invLowAnchor(invLowAnchor),
      invHighAnchor(invHighAnchor) {
    Exception::Verify(channels == C1, "Illegal number of channels", __FILE__, __LINE__, 0);
    // A filter without taps: the bank's size error.
    if (fwdLowLength < 1 || fwdHighLength < 1 || invLowLength < 1 || invHighLength < 1)
        Exception::VerifyIPP(ippStsSizeErr, __FILE__, __LINE__);
    // A constructor that throws never gets its destructor run, so the specs allocated so far must
    // be freed here before the exception is passed on.
    try {
        Exception::VerifyIPP(ippiWTFwdInitAlloc(&fwdSpec, fwdLow, fwdLowAnchor, fwdHigh, fwdHighAnchor), __FILE__,
                             __LINE__);
        Exception::VerifyIPP(ippiWTInvInitAlloc(&invSpec, invLow, invLowAnchor, invHigh, invHighAnchor), __FILE__,
                             __LINE__);
        int fwdBytes = 0, invBytes = 0;
        Exception::VerifyIPP(ippiWTFwdGetBufSize(fwdSpec, &fwdBytes), __FILE__, __LINE__);
        Exception::VerifyIPP(ippiWTInvGetBufSize(invSpec, &invBytes), __FILE__, __LINE__);
        // Taking the larger of the two sizes lets either direction use the buffer without
        // reallocating.
        buffer.Init(std::max(fwdBytes, invBytes));
    } catch (...) {
        Release();
        throw;
    }
}

CDWT2::~CDWT2() { Release(); }

// Works on a partly built object, since unset specs are null, and nulling the pointers afterwards
// makes a second call harmless.
void CDWT2::Release() {
    if (fwdSpec != nullptr) ippiWTFwdFree(fwdSpec);
    if (invSpec != nullptr) ippiWTInvFree(invSpec);
    fwdSpec = nullptr;
    invSpec = nullptr;
}

void CDWT2::Forward(const Array2dT<float>& src, Array2dT<float>& approx, Array2dT<float>& detailX,
                    Array2dT<float>& detailY, Array2dT<float>& detailXY) {
    CheckFilter(src, fwdHighLength, fwdHighAnchor);
    CheckFilter(src, fwdLowLength, fwdLowAnchor);
    int leftTop = 0, rightBottom = 0;
    ForwardReach(fwdLowLength, fwdLowAnchor, fwdHighLength, fwdHighAnchor, leftTop, rightBottom);
    CheckReach(src, leftTop, rightBottom);
    Exception::Verify(fwdSpec != nullptr, "CDWT2 wasn't initialized correctly", __FILE__, __LINE__, 0);
    // A work size of 0 leaves the buffer empty, and IPP then gets a null pointer instead of a
    // request for its data.
    Ipp8u* b = buffer.GetLength() > 0 ? buffer.GetData() : nullptr;
    Exception::VerifyIPP(ippiWTFwd(src, approx, detailX, detailY, detailXY, fwdSpec, b), __FILE__, __LINE__);
}

void CDWT2::Inverse(const Array2dT<float>& approx, const Array2dT<float>& detailX, const Array2dT<float>& detailY,
                    const Array2dT<float>& detailXY, Array2dT<float>& dst) {
    int leftTop = 0, rightBottom = 0;
    InverseReach(invLowLength, invLowAnchor, invHighLength, invHighAnchor, leftTop, rightBottom);
    // All four components are read with the same margins, so one that is padded too little stops
    // the call before dst is written.
    for (const Array2dT<float>* a : {&approx, &detailX, &detailY, &detailXY}) {
        CheckFilter(*a, invHighLength, invHighAnchor);
        CheckFilter(*a, invLowLength, invLowAnchor);
        CheckReach(*a, leftTop, rightBottom);
    }
    Exception::Verify(invSpec != nullptr, "CDWT2 wasn't initialized correctly", __FILE__, __LINE__, 0);
    Ipp8u* b = buffer.GetLength() > 0 ? buffer.GetData() : nullptr;
    Exception::VerifyIPP(ippiWTInv(approx, detailX, detailY, detailXY, dst, invSpec, b), __FILE__, __LINE__);
}

// ---- built-in wavelets ------------------------------------------------------------

namespace {
// The tables have different sums, about 1.414, 2 and 1 in this order, which is why they are
// rescaled before use.
const float kHaar[] = {0.707106769f, 0.707106769f};
const float kDb4[] = {0.683012724f, 1.18301272f, 0.316987306f, -0.183012694f};
const float kDb6[] = {0.235233605f, 0.570558429f, 0.325182498f, -0.0954672098f, -0.0604161024f, 0.0249087494f};
}  // namespace

void GetWaveletFilters(int code, VectorNT<float>& fwdLow, VectorNT<float>& fwdHigh, VectorNT<float>& invLow,
                       VectorNT<float>& invHigh) {
    const float* h = nullptr;
    int n = 0;
    switch (code) {
        case 1:
        case 2:
            h = kHaar;
            n = 2;
            break;
        case 3:
            h = kDb4;
            n = 4;
            break;
        case 4:
            h = kDb6;
            n = 6;
            break;
        default: Exception::Verify(false, "Illegal value", __FILE__, __LINE__, 0);
    }
    fwdLow.Init(n);
    fwdHigh.Init(n);
    invLow.Init(n);
    invHigh.Init(n);
    VectorNT<float> scaling;
    scaling.InitData(h, Size2d<int>(n, 1), C1);
    double s = 0;
    Exception::VerifyIPP(ippiSum(scaling, &s, ippAlgHintNone), __FILE__, __LINE__);
    // Brings each table to the sum sqrt(2): the 4-tap table sums to about 2, so its factor is
    // about 0.7071, while the haar factor is about 1.
    const float factor = static_cast<float>(std::sqrt(2.0) / s);
    float* il = invLow.GetData();
    float* ih = invHigh.GetData();
    float* fl = fwdLow.GetData();
    float* fh = fwdHigh.GetData();
    for (int k = 0; k < n; ++k) il[k] = h[k] * factor;
    // Reads the finished inverse low-pass, so it must follow the loop above. Taps a, b, c, d
    // become d, -c, b, -a.
    for (int k = 0; k < n; ++k) ih[k] = (k % 2 == 0 ? 1.0f : -1.0f) * il[n - 1 - k];
    // Continuing that example, the forward low-pass is d, c, b, a and the forward high-pass is -a,
    // b, -c, d.
    for (int k = 0; k < n; ++k) {
        fl[k] = il[n - 1 - k];
        fh[k] = ih[n - 1 - k];
    }
}
