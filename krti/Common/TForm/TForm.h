// Spatial transforms: objects that map point coordinates from an input space of
// ndimsIn dimensions to an output space of ndimsOut dimensions (Forward) and back
// (Inverse), and write themselves back into a tform struct.
//
// Point arrays are double, one coordinate after the other: coordinate d of point p
// lies at data[d * count + p], which is a ZORARU P x D matrix seen without a copy.
// Matrices are kept in ZORARU's column order: element (i, j) of an R x C matrix at
// [j * R + i], row-vector convention (a point is a row extended by 1, multiplied from
// the right).
//
// Transforms are made with new and held in an AutoPtr<CTForm> made by HoldTForm,
// whose deleter runs the virtual destructor. Failures raise Exception.
#ifndef KRT_COMMON_TFORM_TFORM_H
#define KRT_COMMON_TFORM_TFORM_H

#include <cstddef>
#include <functional>
#include <vector>

#include "AutoPtr.h"
#include "MatLink.h"

enum TFormKind {
    tfAffine = 0,
    tfProjective = 1,
    tfCallback = 2,
    tfBox = 3,
    tfComposite = 4,
    tfFlippedComposite = 5,
    tfPolynomial = 6,
    tfPiecewise = 7
};

class CTForm {
public:
    virtual ~CTForm();
    // Maps count points of ndimsIn coordinates into count points of ndimsOut
    // coordinates (Inverse: the other way). No points: nothing happens.
    virtual void Forward(const double* source, double* destination, int count) const;
    virtual void Inverse(const double* source, double* destination, int count) const;
    virtual bool CheckDimensions(int in, int out) const { return in == ndimsIn && out == ndimsOut; }
    // Exchanges the forward and the inverse matrices ("Sizes mismatch: Src, Dst"
    // unless they have the same size; nothing changes then).
    virtual void Flip();
    virtual void CreateInverse(AutoPtr<CTForm>& result) const = 0;
    virtual bool HasForward() const { return true; }
    virtual bool HasInverse() const { return true; }
    virtual void WriteTForm(AutoPtr<myStructArray>& tform) const = 0;
    // The identity in the base: the points copied unchanged.
    virtual void ApplyMatrix(const double* source, double* destination, int count, const std::vector<double>& m,
                             int inDims, int outDims) const;

    int kind = 0;
    int ndimsIn = 0;
    int ndimsOut = 0;
    std::vector<double> forwardData;
    std::vector<double> inverseData;

protected:
    CTForm() {}
};

// The holder of a new transform: the last holder deletes it.
AutoPtr<CTForm> HoldTForm(CTForm* tform);

// Runs block(first, n) over the points [0, count) in pieces of kTFormPointBlock points
// (the last one shorter), on the thread pool when there are several. The pieces do
// not depend on the pool's size, so neither does anything computed piece by piece.
// block must not raise: check everything before.
constexpr int kTFormPointBlock = 16384;
void ForEachTFormPointBlock(int count, const std::function<void(std::size_t, std::size_t)>& block);

#endif  // KRT_COMMON_TFORM_TFORM_H
