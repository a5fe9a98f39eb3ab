// The computer-vision wrappers over the IPP layer: one header per family.
#ifndef KRT_NIPPCV_NIPPCV_H
#define KRT_NIPPCV_NIPPCV_H

#include "NIPPCV/NIppcvAccumulation.h"
#include "NIPPCV/NIppcvDistance.h"
#include "NIPPCV/NIppcvEdges.h"
#include "NIPPCV/NIppcvFloodFill.h"
#include "NIPPCV/NIppcvPyramid.h"
#include "NIPPCV/NIppcvSegmentation.h"
#include "NIPPCV/NIppcvSobelMask.h"
#include "NIPPCV/NIppcvStatistics.h"

#endif  // KRT_NIPPCV_NIPPCV_H
