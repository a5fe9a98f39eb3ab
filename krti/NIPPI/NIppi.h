// The image and signal wrappers over the IPP layer: one header per family.
#ifndef KRT_NIPPI_NIPPI_H
#define KRT_NIPPI_NIPPI_H

#include "NIPPI/NIppiConventions.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiSet.h"
#include "NIPPI/NIppiBorder.h"
#include "NIPPI/NIppiMirror.h"
#include "NIPPI/NIppsThunks.h"
#include "NIPPI/NIppiConvert.h"
#include "NIPPI/NIppiStats.h"
#include "NIPPI/NIppiMoments.h"
#include "NIPPI/NIppiComplex.h"
#include "NIPPI/NIppiExtrema.h"
#include "NIPPI/NIppiFilter.h"
#include "NIPPI/NIppiRankFilter.h"
#include "NIPPI/NIppiMorphology.h"
#include "NIPPI/NIppiArith.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiCombine.h"
#include "NIPPI/NIppiCompare.h"
#include "NIPPI/NIppiLogic.h"
#include "NIPPI/NIppiMath.h"
#include "NIPPI/NIppiMatch.h"
#include "NIPPI/NIppiWindow.h"
#include "NIPPI/NIppiWavelet.h"
#include "NIPPI/NIppiResize.h"
#include "NIPPI/NIppiWarp.h"

#endif  // KRT_NIPPI_NIPPI_H
