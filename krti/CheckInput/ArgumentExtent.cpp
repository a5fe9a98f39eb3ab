// Extent checks beside the argument tables (see ArgumentExtent.h).
#include "CheckInput/ArgumentExtent.h"

#include <cmath>
#include <string>

#include "Exception.h"

void CheckHasElements(const AutoPtr<myA>& arg, const char* name, int number) {
    if (arg.Get() == nullptr) return;
    // The product is taken in 64 bits, since 65536 x 65536 is 2^32 and would overflow an int.
    const long long count = static_cast<long long>(arg->GetM()) * arg->GetN();
    Require(count > 0, "Error while checking input argument #" + std::to_string(number) + ", \"" + name +
                           "\"\nExpecting non-empty.");
}

Size2d<int> CheckRequestedSize(double rows, double columns, int elementSize, const char* message) {
    const double limit = 2147483647.0;
    Require(std::isfinite(rows) && std::isfinite(columns) && rows >= 0 && columns >= 0 && rows <= limit &&
                columns <= limit && rows * columns <= limit && rows * columns * elementSize <= limit,
            message);
    // The casts come after the limit test, because converting an out-of-range double to int is
    // undefined. Fractions are cut, so 2.7 rows become 2.
    return Size2d<int>(static_cast<int>(rows), static_cast<int>(columns));
}
