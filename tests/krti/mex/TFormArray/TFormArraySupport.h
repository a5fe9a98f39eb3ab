// Helpers of the TFormArrayMex tests: the eight inputs and their defaults.
#pragma once

#include <string>
#include <vector>

#include "ImTransformSupport.h"

inline Array NoArray() { return zoraru::MakeNumeric<double>({}, {0, 0}); }

inline Array Duplicate(const Array& a) { return a ? Array(_mx2qv_DuplicateArray(a.get())) : Array(); }

// The eight inputs of one call; unset ones are []. Copies duplicate the arrays.
struct TFormArrayCall {
    TFormArrayCall() = default;
    TFormArrayCall(TFormArrayCall&&) = default;
    TFormArrayCall(const TFormArrayCall& o)
        : A(Duplicate(o.A)), tform(Duplicate(o.tform)), R(Duplicate(o.R)), tdimsA(Duplicate(o.tdimsA)),
          tdimsB(Duplicate(o.tdimsB)), size(Duplicate(o.size)), map(Duplicate(o.map)), fill(Duplicate(o.fill)) {}
    Array A, tform = NoArray(), R, tdimsA, tdimsB, size = NoArray(), map = NoArray(), fill = NoArray();
    std::vector<const mxArray*> Inputs() const {
        return {A.get(), tform.get(), R.get(), tdimsA.get(), tdimsB.get(), size.get(), map.get(), fill.get()};
    }
};

// A three-dimensional affine tform: [x y z 1] * T.
inline Array Affine3D(const std::vector<std::vector<double>>& rows) {
    return TFormStruct(3, 3, "fwd_affine", "inv_affine", MatrixTData(MatrixFromRows(rows)));
}
