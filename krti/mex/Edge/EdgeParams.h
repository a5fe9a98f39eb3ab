// The parameter record between EdgeMex and the edge detector: the method and its
// options in, the thresholds used back out.
//
//   method         0 Sobel, 1 Prewitt, 2 Roberts, 4 Laplacian of Gaussian / zero
//                  crossings (also a caller's kernel), 5 Canny
//   autoThreshold  the detector computes the threshold(s) and writes them back
//   thinning       thin the edges of the gradient methods
//   gradients      the caller wants the gradient components of the gradient methods
//   threshold      gradient methods: on the magnitude (not squared); zero crossing: on
//                  the response; Canny: the high threshold (normalised magnitude)
//   lowThreshold   Canny's low threshold
//   direction      gradient methods: 0 both components, 1 the first, 2 the second
//   sigma          sigma of the default LoG kernel (read by the entry point only)
//   kernel         the kernel of method 4; empty selects the 13 x 13 LoG of sigma 2
#ifndef KRT_MEX_EDGE_EDGEPARAMS_H
#define KRT_MEX_EDGE_EDGEPARAMS_H

#include "ArrayNT.h"

struct EdgeParams {
    EdgeParams(int methodCode, bool automatic, float thresholdValue, bool thin, int directionCode)
        : method(methodCode),
          autoThreshold(automatic),
          thinning(thin),
          gradients(false),
          threshold(thresholdValue),
          lowThreshold(0.0f),
          direction(directionCode),
          sigma(0.0f) {}

    int method;
    bool autoThreshold;
    bool thinning;
    bool gradients;
    float threshold;
    float lowThreshold;
    int direction;
    float sigma;
    Array2dT<float> kernel;
};

#endif  // KRT_MEX_EDGE_EDGEPARAMS_H
