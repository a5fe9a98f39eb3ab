/* The packed layouts of real-input spectra, defined once for the whole layer: the
 * real forward transforms write them, the real inverse transforms read them, and
 * ippiMulPack, ippiMulPackConj, ippiMagnitudePack and ippiPackToCplxExtend work on
 * them. Every function here is a pure index computation.
 *
 * Spectra are unscaled discrete Fourier transforms with the minus sign:
 *   1-D, n points:  X[k] = sum_t x[t] exp(-2 pi i k t / n),           0 <= k < n
 *   2-D, W x H:     A(fx, fy) = sum_y sum_x f(x, y) exp(-2 pi i (fx x / W + fy y / H))
 * with x, fx along the width (columns) and y, fy along the height (rows). Real input
 * makes them Hermitian: X[n - k] = conj X[k] and A(W - fx, H - fy) = conj A(fx, fy)
 * (indices modulo n, W, H), so n (or W x H) real numbers hold the whole spectrum.
 *
 * 1-D "Pack" of n points (n reals):
 *     p[0]               = Re X[0]
 *     p[2k - 1], p[2k]   = Re X[k], Im X[k]          for 1 <= k <= (n - 1) / 2
 *     p[n - 1]           = Re X[n / 2]               n even only (Im X[n/2] = 0)
 *   e.g. n = 4: Re X0, Re X1, Im X1, Re X2;  n = 5: Re X0, Re X1, Im X1, Re X2, Im X2.
 *
 * 2-D "RCPack2D" of a W x H image (a W x H real image P(col, row)):
 *   - column 0 holds the 1-D Pack (length H, down the column) of A(0, fy);
 *   - for even W, column W - 1 holds the 1-D Pack of A(W/2, fy) the same way;
 *   - every other column pair of a row holds one complex value of that row:
 *       P(2 fx - 1, fy), P(2 fx, fy) = Re A(fx, fy), Im A(fx, fy)
 *     for 1 <= fx <= (W - 1) / 2 and every row fy = 0 .. H - 1.
 *   e.g. W = H = 4 (rows top to bottom):
 *       Re A(0,0)  Re A(1,0)  Im A(1,0)  Re A(2,0)
 *       Re A(0,1)  Re A(1,1)  Im A(1,1)  Re A(2,1)
 *       Im A(0,1)  Re A(1,2)  Im A(1,2)  Im A(2,1)
 *       Re A(0,2)  Re A(1,3)  Im A(1,3)  Re A(2,2)
 *   and W = 3, H = 5 (column 0 is a length-5 Pack, no last column):
 *       Re A(0,0)  Re A(1,0)  Im A(1,0)
 *       Re A(0,1)  Re A(1,1)  Im A(1,1)
 *       Im A(0,1)  Re A(1,2)  Im A(1,2)
 *       Re A(0,2)  Re A(1,3)  Im A(1,3)
 *       Im A(0,2)  Re A(1,4)  Im A(1,4)
 *   The values A(0,0), A(0, H/2), A(W/2, 0) and A(W/2, H/2) (where those indices
 *   exist) are real and stored once; every other stored element is one half of a
 *   complex value, paired along the row (middle columns) or down the column
 *   (rows 2k - 1 and 2k of columns 0 and W - 1). */
#ifndef KRT_IPP_PACK_H
#define KRT_IPP_PACK_H

/* Where frequency k of an n-point Pack lies. */
typedef struct {
    int re;   /* index of the real part */
    int im;   /* index of the imaginary part; -1 when it is 0 */
    int conj; /* 1 when X[k] is the conjugate of the stored value */
} KrtPackSlot;

/* Where frequency (fx, fy) of a W x H RCPack2D image lies. */
typedef struct {
    int reCol, reRow; /* element of the real part */
    int imCol, imRow; /* element of the imaginary part; both -1 when it is 0 */
    int conj;         /* 1 when A(fx, fy) is the conjugate of the stored value */
} KrtRCPackSlot;

/* Slot of X[k], 0 <= k < n. */
static inline KrtPackSlot krtPackLocate(int n, int k) {
    KrtPackSlot s;
    s.conj = 0;
    if (2 * k > n) {
        k = n - k;
        s.conj = 1;
    }
    if (k == 0) {
        s.re = 0;
        s.im = -1;
    } else if (2 * k == n) {
        s.re = n - 1;
        s.im = -1;
    } else {
        s.re = 2 * k - 1;
        s.im = 2 * k;
    }
    return s;
}

/* What p[i] of an n-point Pack holds: frequency *k, real part (*imag = 0) or
 * imaginary part (*imag = 1). */
static inline void krtPackContent(int n, int i, int* k, int* imag) {
    if (i == 0) {
        *k = 0;
        *imag = 0;
    } else if (i == n - 1 && n % 2 == 0) {
        *k = n / 2;
        *imag = 0;
    } else {
        *k = (i + 1) / 2;
        *imag = (i % 2 == 0);
    }
}

/* Slot of A(fx, fy), 0 <= fx < width, 0 <= fy < height. */
static inline KrtRCPackSlot krtRCPack2DLocate(int width, int height, int fx, int fy) {
    KrtRCPackSlot s;
    s.conj = 0;
    if (2 * fx > width) {
        fx = width - fx;
        fy = fy == 0 ? 0 : height - fy;
        s.conj = 1;
    }
    if (fx == 0 || 2 * fx == width) {
        const int col = fx == 0 ? 0 : width - 1;
        const KrtPackSlot p = krtPackLocate(height, fy);
        s.reCol = col;
        s.reRow = p.re;
        s.imCol = p.im < 0 ? -1 : col;
        s.imRow = p.im;
        s.conj ^= p.conj;
    } else {
        s.reCol = 2 * fx - 1;
        s.reRow = fy;
        s.imCol = 2 * fx;
        s.imRow = fy;
    }
    return s;
}

/* What P(col, row) of a W x H RCPack2D image holds: frequency (*fx, *fy), real part
 * (*imag = 0) or imaginary part (*imag = 1). */
static inline void krtRCPack2DContent(int width, int height, int col, int row, int* fx, int* fy,
                                      int* imag) {
    if (col == 0 || (col == width - 1 && width % 2 == 0)) {
        *fx = col == 0 ? 0 : width / 2;
        krtPackContent(height, row, fy, imag);
    } else {
        *fx = (col + 1) / 2;
        *fy = row;
        *imag = (col % 2 == 0);
    }
}

#endif /* KRT_IPP_PACK_H */
