// The table form of ICC LUT tags (lut8, lut16, lutAtoB, lutBtoA) and its tag reader.
//
// LutTagData: the luttag struct read by ReadLutTag: the type (MFT), the channel counts,
// pre- and post-shapers, input and output tables, the two 3 x 4 matrices (row i is
// ZORARU row i) and the grid (ZORARU dimensions and element order: with n inputs,
// dimension d belongs to input channel n - d, the last one to the output channels).
//
// CForm_Lut<double> works in the tag's code type (uint8 for MFT 1, else uint16):
// values come in as codes, are brought to 0..1 (BtoA tags on Lab scaled by 257/256),
// pass the shapers (clamped to [0, 1]; one entry is a gamma exponent, more entries are
// interpolated linearly), the pre-matrix (lut8/lut16 only for XYZ input), input tables,
// the grid (tetrahedral for 3 inputs, simplex with five corners for 4; cells clamped
// to the grid at both ends, so values outside 0..1 extrapolate from the edge cells),
// output tables, post-matrix and post-shapers, AtoB tags on Lab scaled by 65280/65535,
// and leave as rounded, saturated codes. NaN stays NaN through the stages (0 in
// integer output).
// Checks: "Illegal LUT type" (MFT above 4), "Wrong LUT grid size" (axes of unequal
// size, below 2 points, fewer or more than one per input channel, or an output
// dimension other than the output channel count), "Illegal LUT table" (an empty or
// non-numeric table), the channel-count messages of the stages, "Unsupported LUT
// dimension", "Wrong matrix size".
#ifndef KRT_APPLYCFORM_CLUT_H
#define KRT_APPLYCFORM_CLUT_H

#include <vector>

#include "ApplyCForm/CForm.h"
#include "VectorNT.h"

struct LutTagData {
    IppDataType clutDataType = ipp16u;
    int lutType = 0;
    int numInChannels = 0;
    int numOutChannels = 0;
    std::vector<std::vector<double>> preShapers;
    std::vector<std::vector<double>> postShapers;
    std::vector<double> preMatrix;  // 12 values, row-major 3 x 4, or empty
    std::vector<double> postMatrix;
    int preMatrixRows = 0, preMatrixColumns = 0;
    int postMatrixRows = 0, postMatrixColumns = 0;
    std::vector<std::vector<double>> inputTables;
    std::vector<std::vector<double>> outputTables;
    std::vector<double> clutGrid;
    std::vector<int> clutDims;
};

void ReadLutTag(const AutoPtr<myStructArray>& cdata, LutTagData& lut, bool& isXYZIn, bool& isXYZOut);

template <class T>
class CForm_Lut : public CForm {
public:
    CForm_Lut(const LutTagData& record, bool isXYZIn, bool isXYZOut, eColorSpace in, eColorSpace out);
    void ApplyKernel(ArrayN& in, ArrayN& out) override;

    LutTagData lut;
    double maxCode;
    double pcsScale;
    bool isXYZIn;
    bool isXYZOut;
    int curveMethod;
    int gridSize;
};

#endif  // KRT_APPLYCFORM_CLUT_H
