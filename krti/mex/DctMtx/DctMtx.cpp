// The DCT matrix from two index grids.
#include "mex/DctMtx/DctMtx.h"

#include <cmath>

#include "Common/MeshGrid.h"
#include "Exception.h"
#include "NIPPI/NIppiArith.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiMath.h"

// Checks the size of dst, then turns a grid of x indices step by step into cosine arguments and
// writes the scaled cosines to dst.
void DctMtx(int N, Array2dT<double>& dst) {
    const bool square = dst.GetWidth() == N && dst.GetHeight() == N;
    // The products are 64-bit so large sizes cannot overflow; for N = 0 an empty 0 x 5 dst passes
    // too.
    const bool bothEmpty = static_cast<long long>(dst.GetWidth()) * dst.GetHeight() == 0 &&
                           static_cast<long long>(N) * N == 0;
    Exception::Verify(square || bothEmpty, "Matrix Size must be NxN", __FILE__, __LINE__, 0);
    if (N <= 0) return;
    Array2dT<double> X, Y;
    MeshGrid<double>(0.0, 1.0, N - 1.0, 0.0, 1.0, N - 1.0, X, Y);
    Exception::VerifyIPP(ippiMulC(X, 2.0), __FILE__, __LINE__);
    Exception::VerifyIPP(ippiAddC(X, 1.0), __FILE__, __LINE__);
    // X must already hold 2x + 1 here, and it receives the product: x = 1, y = 2 gives 3 * 2 = 6.
    Exception::VerifyIPP(ippiMul(Y, X), __FILE__, __LINE__);
    const double f = 3.141592653589793 / (static_cast<double>(N) + static_cast<double>(N));
    Exception::VerifyIPP(ippiMulC(X, f), __FILE__, __LINE__);
    Exception::VerifyIPP(ippiCos(X, dst), __FILE__, __LINE__);
    Exception::VerifyIPP(ippiMulC(dst, std::sqrt(2.0 / N)), __FILE__, __LINE__);
    Array2dT<double> first;
    // Only row y = 0 is rescaled; for N = 4 its elements end as 0.7071 * 0.7071 = 0.5.
    dst.GetRoiView(Roi2d<int>(0, 0, N, 1), first);
    Exception::VerifyIPP(ippiMulC(first, 0.7071067811865475), __FILE__, __LINE__);
}
