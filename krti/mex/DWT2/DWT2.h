// One level of the two-dimensional discrete wavelet transform of one-channel float
// images over the IPP layer's wavelet functions.
//
// CDWT2 holds a forward and an inverse filter bank (low-pass and high-pass filter with
// their anchors each) and one work buffer for both. Forward: source region 2m x 2n into
// four m x n destinations (approximation, x-, y-, xy-detail; destinations without
// margins). Inverse: the four components into a destination twice their size.
// Padding: every source must hold the margins each filter needs by the anchor rule
// (left and top >= anchor, right and bottom >= length - anchor - 1) and the margins the
// IPP layer reads (its README: forward left/top max(L - 1 - a), right/bottom max(a) - 1;
// inverse left/top max((L - 1 - a) / 2), right/bottom max((a + 1) / 2)), else
// "Src image must contain sufficient padding". Filters of length 0 give IPP's size
// error; a layout other than one channel "Illegal number of channels".
//
// GetWaveletFilters (code, forward low, forward high, inverse low, inverse high): the
// built-in wavelets 1 and 2 (haar, 2 taps), 3 (4 taps) and 4 (6 taps): inverse low =
// the scaling filter scaled to sum sqrt(2); inverse high[k] = (-1)^k inverse low[n-1-k];
// the forward filters are the inverse ones reversed. Other codes: "Illegal value".
#ifndef KRT_MEX_DWT2_DWT2_H
#define KRT_MEX_DWT2_DWT2_H

#include "ArrayNT.h"
#include "VectorNT.h"
#include "ipp.h"

class CDWT2 {
public:
    CDWT2(const VectorNT<float>& fwdLow, int fwdLowAnchor, const VectorNT<float>& fwdHigh, int fwdHighAnchor,
          const VectorNT<float>& invLow, int invLowAnchor, const VectorNT<float>& invHigh, int invHighAnchor,
          eChannelsType channels);
    ~CDWT2();
    void Forward(const Array2dT<float>& src, Array2dT<float>& approx, Array2dT<float>& detailX,
                 Array2dT<float>& detailY, Array2dT<float>& detailXY);
    void Inverse(const Array2dT<float>& approx, const Array2dT<float>& detailX, const Array2dT<float>& detailY,
                 const Array2dT<float>& detailXY, Array2dT<float>& dst);

    // Margins (left = top, right = bottom) that satisfy both padding rules.
    static void ForwardMargins(int lowLength, int lowAnchor, int highLength, int highAnchor, int& leftTop,
                               int& rightBottom);
    static void InverseMargins(int lowLength, int lowAnchor, int highLength, int highAnchor, int& leftTop,
                               int& rightBottom);

private:
    CDWT2(const CDWT2&) = delete;
    CDWT2& operator=(const CDWT2&) = delete;
    void Release();

    int fwdLowLength, fwdHighLength, invLowLength, invHighLength;
    int fwdLowAnchor, fwdHighAnchor, invLowAnchor, invHighAnchor;
    IppiWTFwdSpec_32f_C1R* fwdSpec = nullptr;
    IppiWTInvSpec_32f_C1R* invSpec = nullptr;
    VectorNT<unsigned char> buffer;
};

void GetWaveletFilters(int code, VectorNT<float>& fwdLow, VectorNT<float>& fwdHigh, VectorNT<float>& invLow,
                       VectorNT<float>& invHigh);

#endif  // KRT_MEX_DWT2_DWT2_H
