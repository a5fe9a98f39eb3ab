// Creation of result arrays.
#include "TypesConversion/CreateMyNdArray.h"

#include <vector>

namespace {

// A request of dims.size() unsigned sizes; no dimensions when there are no elements.
AutoPtr<myArray> Create(std::vector<unsigned int> dims, MyType type, bool complex) {
    bool empty = false;
    for (unsigned int d : dims) empty = empty || d == 0;
    if (empty) dims.clear();
    return CreateMyArray(static_cast<int>(dims.size()), dims.data(), type, complex);
}

}  // namespace

AutoPtr<myArray> CreateMyVector(const int& n, MyType type, bool complex) {
    return Create(std::vector<unsigned int>{static_cast<unsigned int>(n)}, type, complex);
}

AutoPtr<myArray> CreateMyMatrix(const Size2d<int>& size, MyType type, bool complex) {
    return Create(std::vector<unsigned int>{static_cast<unsigned int>(size.width),
                                            static_cast<unsigned int>(size.height)},
                  type, complex);
}

// Every dimension is kept, a zero one included, so an empty input's result has the
// input's dimensions.
namespace {

std::vector<unsigned int> DimsRequest(const CVector2<int>& dims) {
    std::vector<unsigned int> request(static_cast<std::size_t>(dims.GetSize() > 0 ? dims.GetSize() : 0));
    for (int i = 0; i < dims.GetSize(); ++i) request[static_cast<std::size_t>(i)] = static_cast<unsigned int>(dims[i]);
    return request;
}

}  // namespace

AutoPtr<myArray> CreateMyNdArray(const CVector2<int>& dims, MyType type, bool complex) {
    std::vector<unsigned int> request = DimsRequest(dims);
    return CreateMyArray(static_cast<int>(request.size()), request.data(), type, complex);
}

AutoPtr<myArray> CreateMyNdArrayUncleared(const CVector2<int>& dims, MyType type, bool complex) {
    std::vector<unsigned int> request = DimsRequest(dims);
    return CreateMyArrayUncleared(static_cast<int>(request.size()), request.data(), type, complex);
}
