// Sliding neighbourhood sweeps over a two-dimensional region, and the local histogram
// and local entropy built on them.
//
// INhoodOp<T>::Apply (source, mask[, anchor]) moves the mask over every pixel of the
// source's region, row by row and left to right. The source's memory must hold the
// margins around its region that the mask and anchor need ("Filter kernel exceeding
// image borders" otherwise, before anything is done). The anchor defaults to
// (w / 2, h / 2) for a w x h mask; the order filters pass ((w - 1) / 2, (h - 1) / 2).
// A mask element belongs to the neighbourhood when it is not 0. InitSteps cuts the
// mask's rows into runs of equal non-zero values; a step to the right then touches,
// per run, only the pixel that leaves the window (trailing) and the one that enters
// it (leading), reached through pointer tables made once per sweep and moved down a
// row by adding the row step. A subclass keeps its state with StartRow (the window at
// column 0 of a row) and MoveRight (one step).
//
// CLocalHist<T> keeps the histogram of the window (binCount bins, the pixel value is
// the bin): counted in full by StartRow, updated run by run by MoveRight, then
// ProcessWindow. It also keeps `occupied`, one bit per bin whose count is above 0,
// so that a subclass can visit the non-empty bins in ascending order without
// scanning the empty ones.
//
// CLocalEntropy writes, into its float destination (of the source region's size, else
// "Sizes mismatch"), the entropy of every window in bits: the single-precision sum,
// over the bins in ascending order, of table[count], where InitEntropyTable(n) holds
// -(c/n) log2(c/n) for c = 1 .. n (evaluated in double) and table[0] = 0, with n the
// mask's sum rounded. A constant window gives 0, n distinct values log2 n, a mask
// without ones 0 everywhere; no logarithm of 0 is ever taken.
//
// Instantiated for T = unsigned char.
#ifndef KRT_FILTERS_INHOODOP_H
#define KRT_FILTERS_INHOODOP_H

#include <cstdint>
#include <vector>

#include "ArrayNT.h"
#include "Point2d.h"
#include "Roi2d.h"
#include "Size2d.h"

template <class T>
class INhoodOp {
public:
    INhoodOp();
    virtual ~INhoodOp();
    void Apply(const ArrayN& source, const ArrayN& maskIn);
    void Apply(const ArrayN& source, const ArrayN& maskIn, const Point2d<int>& anchorIn);

protected:
    virtual void StartRow(int row) = 0;
    virtual void MoveRight() = 0;
    virtual void InitSteps();
    virtual void Prepare() = 0;

    // The address of pixel (px, py) of the source region (either may be negative).
    const T* SourceAt(int px, int py) const;

    Array2dT<T> src;
    int width = 0, height = 0;
    int x = 0, y = 0;
    Roi2d<int> window;
    Size2d<int> kernelSize;
    Array2dT<unsigned char> mask;
    Point2d<int> anchor;
    int rowStep = 0;
    int stepCount = 0;
    std::vector<const T*> leadingBase, trailingBase, leading, trailing;
    const T** lead = nullptr;
    const T** trail = nullptr;
};

template <class T>
class CLocalHist : public INhoodOp<T> {
public:
    explicit CLocalHist(int bins);
    ~CLocalHist() override;

protected:
    void StartRow(int row) override;
    void MoveRight() override;
    void Prepare() override;
    virtual void ProcessWindow();

    int binCount;
    std::vector<int> hist;
    int* counts = nullptr;
    std::vector<std::uint64_t> occupied;
};

class CLocalEntropy : public CLocalHist<unsigned char> {
public:
    explicit CLocalEntropy(Array2dT<float>* destination);
    ~CLocalEntropy() override;
    void InitEntropyTable(int n);

protected:
    void Prepare() override;
    void ProcessWindow() override;

    std::vector<float> table;
    Array2dT<float>* dst;
};

#endif  // KRT_FILTERS_INHOODOP_H
