// Global thresholds chosen from a histogram of n bins.
//
// ComputeThreshold (hist, criterion) fills the criterion (n values; "Sizes mismatch"
// unless it has the histogram's length) with the method's value for every split of
// the bins into 0..k and k+1..n-1 and returns the mean index of the splits where the
// criterion is largest, divided by n - 1 (all exact ties count; one bin gives NaN).
// A histogram whose total is at most 2^-23 returns 0 and leaves the criterion as it
// was. Per-bin work is single precision; totals and dot products double.
//
// COtsuThreshold: maximises the between-class variance; the criterion handed back is
//     the within-class variance (total variance minus the between-class term). The
//     three-argument form also gives the effectiveness: the largest between-class
//     term over the total variance (not stored when the total is at most 2^-23).
// CMaxEntropyThreshold: maximises the sum of the two class entropies (bits); the
//     criterion is that sum, 0 for the last split and for leading splits whose
//     cumulative share is below 2^-23.
#ifndef KRT_COMMON_IMTHRESHOLD_H
#define KRT_COMMON_IMTHRESHOLD_H

#include "VectorNT.h"

class CImThreshold {
public:
    virtual double ComputeThreshold(const VectorNT<float>& hist, VectorNT<float>& criterion) = 0;

protected:
    ~CImThreshold() = default;
};

class COtsuThreshold : public CImThreshold {
public:
    double ComputeThreshold(const VectorNT<float>& hist, VectorNT<float>& criterion) override;
    double ComputeThreshold(const VectorNT<float>& hist, VectorNT<float>& criterion, double& effectiveness);
};

class CMaxEntropyThreshold : public CImThreshold {
public:
    double ComputeThreshold(const VectorNT<float>& hist, VectorNT<float>& criterion) override;
};

#endif  // KRT_COMMON_IMTHRESHOLD_H
