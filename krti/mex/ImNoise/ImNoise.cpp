// The noise generators: uniform, Gaussian, local variance, Poisson, salt and pepper,
// speckle. Whole-image work is done by single calls of the pixel layer on the
// two-dimensional view; only the Poisson counting walks elements.
#include "mex/ImNoise/ImNoise.h"

#include <cmath>

#include "Common/GatherByIndex.h"
#include "DynamicVector2.h"
#include "Exception.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppiArith.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiCombine.h"
#include "NIPPI/NIppiCompare.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiMath.h"
#include "NIPPI/NIppiSet.h"
#include "ipp.h"

namespace {

// A one-channel working array of the region's size, every element set to value.
Array2dT<float> NoiseWorkArray(const Array2dT<float>& like, float value) {
    // The IPP noise calls add to what the array holds, so the start value matters: 0 leaves pure
    // noise, 1 gives a multiplier centred on one.
    Array2dT<float> work(Size2d<int>(like.roiWidth, like.roiHeight), C1);
    CheckIpp(ippiSet(work, value));
    return work;
}

// image += sqrt-variance x N(0, 1), one draw over the region.
void NoiseAddScaledGauss(unsigned int* seed, Array2dT<float>& image, const Array2dT<float>& deviation) {
    Array2dT<float> t = NoiseWorkArray(image, 0.0f);
    // Unit noise is drawn first, then scaled per pixel by deviation and added to image. The step
    // on *seed reaches the caller, so the next plane starts from the advanced seed.
    CheckIpp(ippiAddRandGauss_Direct(t, 0.0f, 1.0f, seed));
    *seed += 1;
    CheckIpp(ippiMul(deviation, t));
    CheckIpp(ippiAdd(t, image));
}

// The positions of the mask bytes equal to value, in increasing order.
VectorNT<int> NoisePositions(const VectorNT<unsigned char>& mask, unsigned char value) {
    // The capacity is kept at one or more even for an empty mask; the result is then copied into a
    // vector of exactly count entries.
    CDynamicVector2<int> found(mask.GetLength() > 0 ? mask.GetLength() : 1);
    const int count = FindValueIndices(mask, value, found);
    VectorNT<int> positions(count);
    for (int i = 0; i < count; ++i) positions.GetData()[i] = found[i];
    return positions;
}

}  // namespace

void AddUniformNoise(unsigned int* seed, Array2dT<float>& image, float low, float high) {
    CheckIpp(ippiAddRandUniform_Direct(image, low, high, seed));
    *seed += 1;
}

// Takes the standard deviation, whereas AddLocalVarNoise takes variances. The sum is not clamped
// to any range.
void AddGaussianNoise(unsigned int* seed, Array2dT<float>& image, float mean, float deviation) {
    CheckIpp(ippiAddRandGauss_Direct(image, mean, deviation, seed));
    *seed += 1;
}

void AddLocalVarNoise(unsigned int* seed, Array2dT<float>& image, const Array2dT<float>& variance) {
    // One variance map serves all planes, so only width and height are compared, not the channel
    // layout.
    Exception::Verify(image.roiWidth == variance.roiWidth && image.roiHeight == variance.roiHeight,
                      "Sizes mismatch", __FILE__, __LINE__, 0);
    const eChannelsType layout = image.channelType;
    if (layout == C1 || layout == P1) {
        Array2dT<float> q(Size2d<int>(variance.roiWidth, variance.roiHeight), C1);
        CheckIpp(ippiSqrt(variance, q));
        NoiseAddScaledGauss(seed, image, q);
        return;
    }
    if (layout == P2 || layout == P3 || layout == P4) {
        Array2dT<float> q(Size2d<int>(variance.roiWidth, variance.roiHeight), C1);
        CheckIpp(ippiSqrt(variance, q));
        // The square root is taken once, but every plane gets its own draw, so the channels do not
        // share one noise pattern.
        for (int p = 0; p < GetChannelsNum(layout); ++p) {
            Array2dT<float> plane;
            image.GetPlane(p, plane);
            NoiseAddScaledGauss(seed, plane, q);
        }
        return;
    }
    Exception::Verify(false, "Illegal channel type", __FILE__, __LINE__, 0);
}

// Replaces each mean by a Poisson count. Means below 50 are counted exactly by multiplying uniform
// draws; the others use a rounded normal approximation.
void PoissonNoise(unsigned int* seed, VectorNT<float>& means) {
    const int n = means.GetLength();
    if (n == 0) return;
    // Points into means, which must stay unchanged until the final copy; results therefore collect
    // in out.
    const float* lambda = means.GetData();
    VectorNT<float> out(n);
    out.Set(0.0f);

    VectorNT<unsigned char> mask(n);
    CheckIpp(ippiCompareC(means, mask, 50.0f, ippCmpLess));
    const VectorNT<int> small = NoisePositions(mask, 255);
    const VectorNT<int> large = NoisePositions(mask, 0);  // NaN means land here

    const int m = small.GetLength();
    if (m > 0) {
        VectorNT<float> limit(m);
        GatherByIndex(means, limit, small);
        // limit becomes exp(-mean). Below 50 it stays above about 1.9e-22, well within single
        // precision; much larger means would underflow to 0.
        CheckIpp(ippiMulC(limit, -1.0f));
        CheckIpp(ippiExp(limit));
        VectorNT<float> count(m), product(m), u(m);
        // Starting at -1 makes the count the number of draws minus one. Mean 1 has limit 0.368:
        // draws 0.8, 0.6, 0.5 give products 0.8, 0.48, 0.24, so the third draw stops it with count
        // 2. Mean 0 has limit 1 and stops at count 0.
        count.Set(-1.0f);
        product.Set(1.0f);
        VectorNT<int> active(m);
        for (int i = 0; i < m; ++i) active.GetData()[i] = i;
        int k = m;
        float* c = count.GetData();
        float* prod = product.GetData();
        const float* l = limit.GetData();
        int* a = active.GetData();
        while (k > 0) {
            // Draws just k numbers, one per element still counting; draw is indexed by place in
            // the active list, while c, prod and l are indexed by element.
            CheckIpp(ippsRandUniform_Direct_32f(u.GetData(), k, 0.0f, 1.0f, seed));
            const float* draw = u.GetData();
            // The next active list is written over the current one, never ahead of
            // the entry being read.
            int next = 0;
            for (int j = 0; j < k; ++j) {
                const int e = a[j];
                c[e] += 1.0f;
                prod[e] = prod[e] * draw[j];
                if (prod[e] > l[e]) a[next++] = e;
            }
            k = next;
        }
        // Uses the same index list as the gather, so each count returns to the place of its mean.
        ScatterByIndex(count, out, small);
    }

    const int b = large.GetLength();
    if (b > 0) {
        VectorNT<float> z(b);
        CheckIpp(ippsRandGauss_Direct_32f(z.GetData(), b, 0.0f, 1.0f, seed));
        const int* position = large.GetData();
        const float* g = z.GetData();
        float* o = out.GetData();
        for (int j = 0; j < b; ++j) {
            const float v = lambda[position[j]];
            // Adding 0.5 before floor rounds to the nearest integer: v = 100 and g = -0.53 give
            // floor(95.2) = 95. A NaN mean stays NaN.
            o[position[j]] = std::floor((0.5f + v) + std::sqrt(v) * g[j]);
        }
    }
    CheckIpp(ippiCopy(out, means));
}

void SaltPepperNoise(unsigned int* seed, Array2dT<float>& image, float density) {
    // One uniform number per pixel decides both outcomes. With density 0.1, u below 0.05 sets 0, u
    // from 0.95 up sets 1, and the pixels between keep their value.
    Array2dT<float> u = NoiseWorkArray(image, 0.0f);
    CheckIpp(ippiAddRandUniform_Direct(u, 0.0f, 1.0f, seed));
    *seed += 1;
    Array2dT<unsigned char> mask(Size2d<int>(image.roiWidth, image.roiHeight), C1);
    CheckIpp(ippiCompareC(u, mask, 0.5f * density, ippCmpLess));
    CheckIpp(ippiSet(image, mask, 0.0f));
    const float salt = static_cast<float>(1.0 - 0.5 * static_cast<double>(density));
    CheckIpp(ippiCompareC(u, mask, salt, ippCmpGreaterEq));
    CheckIpp(ippiSet(image, mask, 1.0f));
}

void SpeckleNoise(unsigned int* seed, Array2dT<float>& image, float variance) {
    // A uniform distribution of width s has variance s * s / 12, hence the 12. Variance 0.04 gives
    // s of about 0.693, so the factors run from about 0.654 to 1.346.
    const float s = static_cast<float>(std::sqrt(12.0 * static_cast<double>(variance)));
    Array2dT<float> t = NoiseWorkArray(image, 1.0f);
    CheckIpp(ippiAddRandUniform_Direct(t, -0.5f * s, 0.5f * s, seed));
    *seed += 1;
    CheckIpp(ippiMul(t, image));
}
