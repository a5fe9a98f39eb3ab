// SmlDivide.cpp - the host function "smldivide": smldivide(Mi, Mj, Ms, Mb) solves the
// n x n sparse system A x = b, n = numel(Mb), A(Mi(k), Mj(k)) += Ms(k) with zero-based
// row and column indices (duplicates add), by sparse LU; the result is n x 1 double.
// Indices outside 0 .. n-1 or not whole numbers, inputs of unequal lengths and singular
// matrices raise; NaN or infinite values in Ms or Mb pass through into the solution.
#include "Builtins.hpp"
#include "Host.hpp"
#include "HostFourier.hpp"

#include <Eigen/Sparse>
#include <Eigen/SparseLU>

#include <cmath>
#include <string>

namespace host {

namespace {
const double* Values(const void* array, const char* what, std::size_t& count) {
  const std::vector<unsigned> dims = DoubleDims("smldivide", array, what);
  const auto* a = static_cast<const mxArray*>(array);
  if (_mx2qv_IsComplex(a)) RaiseIn("smldivide", (std::string(what) + " must be real.").c_str());
  count = ElementCount(dims);
  return static_cast<const double*>(_mx2qv_GetPr(a));
}
}  // namespace

int SmlDivide(void*, int, void** plhs, int nrhs, void* const* prhs) {
  if (nrhs != 4) RaiseIn("smldivide", "four inputs (Mi, Mj, Ms, Mb) are expected.");
  std::size_t ni = 0, nj = 0, ns = 0, n = 0;
  const double* mi = Values(prhs[0], "Mi", ni);
  const double* mj = Values(prhs[1], "Mj", nj);
  const double* ms = Values(prhs[2], "Ms", ns);
  const double* mb = Values(prhs[3], "Mb", n);
  if (ni != nj || ni != ns) RaiseIn("smldivide", "Mi, Mj and Ms must have the same number of elements.");
  std::vector<Eigen::Triplet<double>> entries;
  entries.reserve(ni);
  for (std::size_t k = 0; k < ni; ++k) {
    const double r = mi[k], c = mj[k];
    if (!(r >= 0 && c >= 0 && r < static_cast<double>(n) && c < static_cast<double>(n)) || r != std::floor(r) ||
        c != std::floor(c))
      RaiseIn("smldivide", "an index is outside 0 .. numel(Mb) - 1.");
    entries.emplace_back(static_cast<int>(r), static_cast<int>(c), ms[k]);
  }
  const int size = static_cast<int>(n);
  Eigen::SparseMatrix<double> a(size, size);
  a.setFromTriplets(entries.begin(), entries.end());  // duplicates add
  a.makeCompressed();
  Eigen::VectorXd b(size);
  for (int i = 0; i < size; ++i) b[i] = mb[i];
  Eigen::VectorXd x = Eigen::VectorXd::Zero(size);
  if (size > 0) {
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
    lu.compute(a);
    if (lu.info() != Eigen::Success) RaiseIn("smldivide", "the matrix is singular.");
    x = lu.solve(b);
    // A non-finite right-hand side or matrix value gives non-finite solutions of a
    // sound system; only finite inputs with a non-finite solution mean singular.
    bool finite = b.allFinite();
    for (std::size_t k = 0; k < ns && finite; ++k) finite = std::isfinite(ms[k]);
    if (lu.info() != Eigen::Success || (finite && !x.allFinite())) RaiseIn("smldivide", "the matrix is singular.");
  }
  const std::vector<unsigned> dims = {static_cast<unsigned>(size), 1u};
  mxArray* out = NewDouble("smldivide", dims, false);
  auto* re = static_cast<double*>(_mx2qv_GetPr(out));
  for (int i = 0; i < size; ++i) re[i] = x[i];
  plhs[0] = out;
  return 0;
}

}  // namespace host
