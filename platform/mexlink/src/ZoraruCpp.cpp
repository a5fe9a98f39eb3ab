// ZoraruCpp.cpp - the part of the C++ layer (zoraru.hpp) that needs the store itself.
#include "Store.hpp"
#include "zoraru.hpp"

namespace zoraru {

mxArray* CreateSparseLogical(int m, int n, unsigned nzmax) {
  return store::CreateSparse(m, n, nzmax, kLogical, false);
}

}  // namespace zoraru
