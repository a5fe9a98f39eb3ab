// Neighbourhood look-up tables on binary images: every pixel is replaced by the table
// entry its 2 x 2 (16-entry table) or 3 x 3 (512-entry table) neighbourhood selects.
//
// Index: the sum of the weights of the set neighbours (an element not 0 is set; a
// neighbour outside the source region counts as not set and is never read). With
// columnOrder false the weights run along each row first: 3 x 3 rows y-1, y, y+1 weigh
// 1 2 4 / 8 16 32 / 64 128 256, and the 2 x 2 window anchored at its top-left pixel
// weighs (x, y) 1, (x+1, y) 2, (x, y+1) 4, (x+1, y+1) 8. With true they run down each
// column first (3 x 3 column x-1: 1 2 4, column x: 8 16 32, column x+1: 64 128 256;
// 2 x 2: (x, y) 1, (x, y+1) 2, (x+1, y) 4, (x+1, y+1) 8). The destination receives the
// entry unchanged. A table of another length than 16 or 512: "LUT size must be 16 or
// 512", nothing written. The destination region has the source region's size and its
// own storage. Rows are addressed through the images' regions.
//
// The operation is a CTOperation2d (blocks of the interior, the border in Finalize),
// but the library runs it serially: block over the whole region, then ComputeBorder.
#ifndef KRT_MORPHOLOGY_NHOODLUT_H
#define KRT_MORPHOLOGY_NHOODLUT_H

#include <cstdint>

#include "ArrayNT.h"
#include "TOperation.h"

template <class T>
class CComputeNhoodLutT : public CTOperation2d {
public:
    CComputeNhoodLutT(const Array2dT<unsigned char>& source, const ArrayNT<T>& table, Array2dT<T>& destination,
                      bool columnOrder);
    ~CComputeNhoodLutT() override;

    // The pixels whose whole neighbourhood lies inside the region, within the block.
    void ProcessBlock(Roi2d<int>& block) override;
    // The remaining pixels of the region (its first and last rows and columns).
    void ComputeBorder(Roi2d<int>& block);
    void Finalize() override;
    void InitRegion() override;
    bool SetGrainSize() override;

private:
    int TableLength() const;
    T Entry(int x, int y, int length) const;

    bool columnOrder;
    const Array2dT<unsigned char>* source;
    const ArrayNT<T>* table;
    Array2dT<T>* destination;
    int weights2x2[4];
    int weights3x3[9];
};

// Builds the operation and runs the interior, then the border pass, on the calling
// thread; a 512-entry table goes a row at a time through the vector row kernels of
// Morphology/NhoodRows.h instead (same results).
template <class T>
void ComputeNhoodLut(const Array2dT<unsigned char>& source, const ArrayNT<T>& table, Array2dT<T>& destination,
                     bool columnOrder);

#endif  // KRT_MORPHOLOGY_NHOODLUT_H
