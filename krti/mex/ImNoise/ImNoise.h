// The six noise generators. Each works in place on single-precision data and takes
// the caller's random seed by address: every random run advances it, and after each
// image-wide draw (uniform, Gaussian, local variance, salt and pepper, speckle) the
// generator adds 1 to it. The platform's one generator serves them all, so equal
// seeds give equal noise. Nothing is clamped here.
//
// AddUniformNoise (seed, image, low, high): a uniform number in [low, high) added to
//     every element.
// AddGaussianNoise (seed, image, mean, deviation): N(mean, deviation) added.
// AddLocalVarNoise (seed, image, variance): sqrt(variance) x N(0, 1) added element by
//     element; the variance has the image's region sizes ("Sizes mismatch"). A planar
//     image (two to four planes) gets one draw per plane, all scaled by the one
//     variance plane; interleaved layouts are refused ("Illegal channel type").
// PoissonNoise (seed, means): every element lambda of a one-row vector replaced by a
//     Poisson count of mean lambda: below 50 by counting uniform draws until their
//     running product falls to e^-lambda or below (all counting passes first, one
//     uniform run per pass over the still-active elements), from 50 on (and NaN) by
//     the normal approximation floor(lambda + 0.5 + sqrt(lambda) z), kept in single
//     precision (no 32-bit integer limits the counts). A mean of 0 or below gives 0.
// SaltPepperNoise (seed, image, density): one uniform u per element; 0 where
//     u < density / 2, 1 where u >= 1 - density / 2 (salt wins where both hold), so
//     each kind takes density / 2 of the elements and density 1 changes all of them.
// SpeckleNoise (seed, image, variance): every element times 1 + a uniform number of
//     mean 0 and that variance (bounds +-sqrt(12 variance) / 2).
#ifndef KRT_MEX_IMNOISE_IMNOISE_H
#define KRT_MEX_IMNOISE_IMNOISE_H

#include "ArrayNT.h"
#include "VectorNT.h"

void AddUniformNoise(unsigned int* seed, Array2dT<float>& image, float low, float high);
void AddGaussianNoise(unsigned int* seed, Array2dT<float>& image, float mean, float deviation);
void AddLocalVarNoise(unsigned int* seed, Array2dT<float>& image, const Array2dT<float>& variance);
void PoissonNoise(unsigned int* seed, VectorNT<float>& means);
void SaltPepperNoise(unsigned int* seed, Array2dT<float>& image, float density);
void SpeckleNoise(unsigned int* seed, Array2dT<float>& image, float variance);

#endif  // KRT_MEX_IMNOISE_IMNOISE_H
