// The arguments the distance entry points (BwDistMex, BwUltErodeMex) share.
//
// SetDistanceArguments: rows 0 "bwImage" (every numeric class and logical, up to three
//   dimensions) and 1 "metric" (a char vector among "euclidean", "cityblock",
//   "chessboard", "quasi-euclidean" and "fastmarching", the DistanceMetric codes;
//   default "euclidean") of an argument table.
#ifndef KRT_MORPHOLOGY_DISTANCEARGUMENTS_H
#define KRT_MORPHOLOGY_DISTANCEARGUMENTS_H

#include "CheckInput/CheckInput.h"

void SetDistanceArguments(ArgumentTable& table);

#endif  // KRT_MORPHOLOGY_DISTANCEARGUMENTS_H
