// Helpers of the index statement tests (IndexStatementsA/B/C.cpp): inputs written as a
// reader writes them, outputs read back as doubles, tables of calls with the outputs
// each row predicts, and a temporary folder. Each table file keeps its own helpers in
// its own namespace inside index_statements.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MexTestSupport.h"
#include "zoraru.hpp"

namespace index_statements {

using zoraru::Array;
using Inputs = std::vector<Array>;

// Class numbers, short, for the tables.
constexpr int kD = zoraru::kDoubleClass, kS = zoraru::kSingleClass, kL = zoraru::kLogicalClass,
              kU8 = zoraru::kUint8Class, kU16 = zoraru::kUint16Class, kI16 = zoraru::kInt16Class,
              kI32 = zoraru::kInt32Class, kU32 = zoraru::kUint32Class;

// ---- making inputs --------------------------------------------------------------------------

template <class... A>
Inputs In(A&&... a) {
    Inputs v;
    (v.push_back(std::forward<A>(a)), ...);
    return v;
}

inline Array W(const std::string& text) { return Text(text); }
inline Array N(double x) { return zoraru::MakeScalar(x); }
inline Array Empty() { return zoraru::MakeNumeric<double>({}, {0, 0}); }
inline Array Row(const std::vector<double>& values) { return ::Row<double>(values); }

// A matrix written row by row, kept column-major as the host stores it.
struct Matrix {
    std::vector<unsigned> dims;
    std::vector<double> values;
};

Matrix M(const std::vector<std::vector<double>>& rows);
// An m x n matrix from its values written row after row.
Matrix M(unsigned m, unsigned n, const std::vector<double>& rowMajor);

// The matrix in the class of T.
template <class T>
Array Num(const Matrix& m) {
    std::vector<T> v;
    for (double x : m.values) v.push_back(static_cast<T>(x));
    return zoraru::MakeNumeric<T>(v, m.dims);
}

// The matrix as a logical array: non-zero is true.
Array Logical(const Matrix& m);

// ---- reading outputs ------------------------------------------------------------------------

// The element count: the product of the dimensions.
std::size_t Count(const mxArray* a);

// The real elements of a dense numeric, logical (0 / 1) or char array as doubles, in
// storage order.
std::vector<double> Values(const mxArray* a);

// Field `name` of element `index` of a struct array.
inline const mxArray* Field(const mxArray* s, const std::string& name, int index = 0) {
    return _mx2qv_GetFieldByNumber(s, index, zoraru::FieldNumber(s, name));
}

// ---- calls ----------------------------------------------------------------------------------

std::vector<const mxArray*> Pointers(const Inputs& in);

// The first output of a call that builds what another call takes (a strel, a tform, a
// form); throws when it fails.
Array Made(const std::string& name, const Inputs& in);

// A call that must succeed; its outputs (at least one, empty where the call failed).
std::vector<Array> Outputs(const std::string& name, int nlhs, const std::vector<const mxArray*>& in);

// A call that must be refused with this text (without the "Error Message: " prefix).
void Refused(const std::string& name, int nlhs, const std::vector<const mxArray*>& in, const std::string& text);

// ---- tables of statements -------------------------------------------------------------------

// One output as a row states it: its class, its size and its values (none: not
// examined), or, with `at`, the one element there (column-major, from 0). An expected
// NaN matches NaN.
struct Expect {
    Expect(int output, int cls, std::vector<unsigned> dims, std::vector<double> values = {}, double tol = 0,
           long at = -1)
        : output(output), cls(cls), dims(std::move(dims)), values(std::move(values)), tol(tol), at(at) {}
    int output;  // from 0
    int cls;
    std::vector<unsigned> dims;
    std::vector<double> values;
    double tol;
    long at;
};

void CheckArray(const mxArray* a, const Expect& e);

// A statement of a row, the call that shows it and the outputs it predicts; or the
// refusal's whole text, when the statement is one.
struct Statement {
    // As many outputs asked for as the expectations name (at least one).
    Statement(std::string says, std::string name, std::function<Inputs()> inputs, std::vector<Expect> expect);
    Statement(std::string says, std::string name, std::function<Inputs()> inputs, int nlhs, std::vector<Expect> expect,
              std::string error = "", std::function<void(const std::vector<Array>&)> more = nullptr);
    std::string says;
    std::string name;  // the entry point called
    std::function<Inputs()> inputs;
    int nlhs;
    std::vector<Expect> expect;
    std::string error;
    std::function<void(const std::vector<Array>&)> more;  // what a table of outputs cannot hold
};

// Makes each call; the host's live-array count is back after each.
void RunStatements(const std::vector<Statement>& table);

// ---- files ----------------------------------------------------------------------------------

// A folder of its own under /tmp, removed with what it holds when it goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace index_statements
