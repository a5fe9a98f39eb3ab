// JacobianImages: the table of derivative images that an alignment model fills
// (LKModel::GetJacobian). Two rows (0: the mapped x coordinate, 1: the mapped y
// coordinate) and one column per parameter; cell (r, k) is a one-channel float image
// of the derivative of output coordinate r with respect to parameter k.
// The caller makes the table with the model's column count; GetJacobian
// re-initialises every cell it writes. Cells outside the table raise "index is out
// of range".
#ifndef KRT_LK_JACOBIANIMAGES_H
#define KRT_LK_JACOBIANIMAGES_H

#include <vector>

#include "ArrayNT.h"

class JacobianImages {
public:
    explicit JacobianImages(int columns = 0);
    int GetRows() const { return 2; }
    int GetColumns() const { return columns; }
    Array2dT<float>& operator()(int row, int column);
    const Array2dT<float>& operator()(int row, int column) const;

private:
    int columns;
    std::vector<Array2dT<float>> cells;
};

#endif  // KRT_LK_JACOBIANIMAGES_H
