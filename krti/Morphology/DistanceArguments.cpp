/*
 * Fills the first two rows of an argument table, tying the accepted metric names to their codes
 * through two parallel arrays.
 */
#include "Morphology/DistanceArguments.h"

#include "Morphology/BwDist.h"

namespace {
const char* kDistanceMetricNames[5] = {"euclidean", "cityblock", "chessboard", "quasi-euclidean", "fastmarching"};
// Same order as the names: position i here is the code for name i.
const int kDistanceMetricCodes[5] = {dmEuclidean, dmCityBlock, dmChessboard, dmQuasiEuclidean, dmFastMarching};
}  // namespace

void SetDistanceArguments(ArgumentTable& table) {
    table.names[0] = "bwImage";
    table.classes[0] = csNumericArray | csLogical;
    table.attributes[0] = at3d;
    table.names[1] = "metric";
    table.classes[1] = csChar;
    table.attributes[1] = atVector;
    table.defaults[1] = SimpleArray("euclidean");
    table.strings[1].strings = kDistanceMetricNames;
    table.strings[1].values = kDistanceMetricCodes;
    table.strings[1].count = 5;
}
