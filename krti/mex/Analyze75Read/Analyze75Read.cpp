// Reading of the voxel block: one read, byte reversal on request, one transpose a plane.
#include "mex/Analyze75Read/Analyze75Read.h"

#include <algorithm>

#include "ArrayNT.h"
#include "Common/Transpose.h"
#include "Exception.h"
#include "TypesConversion/CreateMyNdArray.h"

template <class T>
void ReadAnalyze75Image(AutoPtr<myArray>& result, const CSafeVector<int>& sizes, FILE* file, bool swap) {
    const int n = sizes.GetSize();
    CVector2<int> exchanged(n);
    for (int i = 0; i < n; ++i) exchanged[i] = sizes[i];
    // File order is x, y, and so on, while the result has y along its rows: sizes 64 x 32 x 10
    // give a 32 x 64 x 10 array. At least two sizes are needed here.
    std::swap(exchanged[0], exchanged[1]);
    result = CreateMyNdArray(exchanged, MyType(GetIppDataType(static_cast<const T*>(nullptr))), false);
    std::size_t count = 1;
    for (int i = 0; i < n; ++i) count *= static_cast<std::size_t>(sizes[i]);
    // The buffer length is an int, so the caller must keep the product within INT_MAX, as
    // Analyze75ReadMex does.
    CVector2<T> buffer(static_cast<int>(count));
    Require(std::fread(buffer.GetData(), sizeof(T), count, file) == count, "Error while reading file");
    if (swap && sizeof(T) > 1) {
        unsigned char* bytes = reinterpret_cast<unsigned char*>(buffer.GetData());
        for (std::size_t i = 0; i < count; ++i) std::reverse(bytes + i * sizeof(T), bytes + (i + 1) * sizeof(T));
    }
    const int width = sizes[0], height = sizes[1];
    const std::size_t plane = std::size_t(width) * std::size_t(height);
    // Extents past the second are folded into one plane count: 64 x 32 x 10 x 2 makes 20 planes.
    // The test for zero avoids a division by zero.
    const std::size_t planes = plane == 0 ? 0 : count / plane;
    T* out = static_cast<T*>(result->GetPr());
    for (std::size_t p = 0; p < planes; ++p) {
        Array2dT<T> source, destination;
        // With x fastest, a plane in the file is a column-major matrix of width rows and height
        // columns. Transposing it puts y along the rows, straight into the result's memory.
        source.InitData(buffer.GetData() + p * plane, Size2d<int>(width, height), C1);
        destination.InitData(out + p * plane, Size2d<int>(height, width), C1);
        Transpose(source, destination);
    }
}

// These five types match the switch in Analyze75ReadMex; another type needs a line in both places.
template void ReadAnalyze75Image<unsigned char>(AutoPtr<myArray>&, const CSafeVector<int>&, FILE*, bool);
template void ReadAnalyze75Image<short>(AutoPtr<myArray>&, const CSafeVector<int>&, FILE*, bool);
template void ReadAnalyze75Image<int>(AutoPtr<myArray>&, const CSafeVector<int>&, FILE*, bool);
template void ReadAnalyze75Image<float>(AutoPtr<myArray>&, const CSafeVector<int>&, FILE*, bool);
template void ReadAnalyze75Image<double>(AutoPtr<myArray>&, const CSafeVector<int>&, FILE*, bool);
