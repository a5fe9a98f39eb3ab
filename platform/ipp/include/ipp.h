/* Umbrella header of the IPP layer. */
#ifndef KRT_IPP_H
#define KRT_IPP_H

#include "ipptypes.h"
#include "ippcore.h"
#include "ipps.h"
#include "ippi.h"
#include "ipp_convert.h"
#include "ippm_copy.h"
#include "ipps_stats.h"
#include "ippi_stats.h"
#include "ippi_extrema.h"
#include "ippi_moments.h"
#include "ippi_histogram.h"
#include "ipps_complex.h"
#include "ippi_pack.h"
#include "ippi_arith.h"
#include "ipps_arith.h"
#include "ippm.h"
#include "ippi_logic.h"
#include "ippi_compare.h"
#include "ippi_math.h"
#include "ipps_math.h"

#include "ippi_copy.h"
#include "ippi_set.h"
#include "ippi_border.h"
#include "ippi_mirror.h"
#include "ipps_sort.h"
#include "ipps_thunks.h"
#include "ippcv_accum.h"
#include "ippcv_canny.h"
#include "ippcv_distance.h"
#include "ippcv_floodfill.h"
#include "ippcv_segment.h"
#include "ippcv_haar.h"

#endif /* KRT_IPP_H */
