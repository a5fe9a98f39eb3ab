// The CLAHE blend of one run of pixels inside one interpolation cell: every pixel
// takes its bin's value from the four mappings of the tiles around the cell and
// blends them bilinearly,
//   v = (wxc wyc) mTL + (wx wyc) mTR + (wxc wy) mBL + (wx wy) mBR,  result v * inverse,
// with wx the pixel's offset x from the cell's left edge, wxc = cellW - x, wy and wyc
// the row's weights, each product and sum in single precision in this order (no fused
// multiply-add). Compiled for every instruction set Highway offers and chosen at run
// time (ClaheBlendRows_hwy.cpp); the vector lanes and the scalar tail compute the same
// values bit for bit.
//
// ClaheBlendRow32f: single-precision pixels s[0 .. n-1] (x0, x0 + 1, ... from the cell's
//   left edge); the bin of a value is trunc(x (nBins - 1) + 0.5) for x in [0, 1], the
//   first bin below 0 and for NaN, the last above 1; the four mappings have nBins
//   entries. d may be s.
// ClaheBlendRow8u: byte pixels whose mapping values come from two tables of 256 pairs
//   (512 floats each): top[2 v], top[2 v + 1] are mTL and mTR of byte v, bottom[2 v],
//   bottom[2 v + 1] mBL and mBR (a pair is fetched as one 64-bit element); the
//   blended value goes out as a byte: with `logical` 1 where it is at least 0.5, else
//   0; otherwise v * 255 saturated to 0 .. 255 and rounded to nearest, ties to even
//   (NaN gives 0).
#ifndef KRT_MEX_CLAHE_CLAHEBLENDROWS_H
#define KRT_MEX_CLAHE_CLAHEBLENDROWS_H

struct ClaheRowWeights {
    int x0;          // offset of the first pixel from the cell's left edge
    int cellW;       // the cell's (tile's) width
    float wy, wyc;   // the row's weights: its offset from the cell's top and cellH minus it
    float inverse;   // 1 / (cellW cellH) in single precision
};

void ClaheBlendRow32f(const float* s, float* d, int n, const ClaheRowWeights& w, const float* mTL, const float* mTR,
                      const float* mBL, const float* mBR, int nBins);

void ClaheBlendRow8u(const unsigned char* s, unsigned char* d, int n, const ClaheRowWeights& w, const float* top,
                     const float* bottom, bool logical);

#endif  // KRT_MEX_CLAHE_CLAHEBLENDROWS_H
