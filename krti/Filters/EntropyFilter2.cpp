// Local entropy (see EntropyFilter2.h).
#include "Filters/EntropyFilter2.h"

#include <cmath>

#include "Exception.h"
#include "Point2d.h"
#include "Size2d.h"

CLocalEntropy::CLocalEntropy(Array2dT<float>& destination) : dst(destination) {}

void CLocalEntropy::InitEntropyTable(int n) {
    table.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    for (int c = 1; c <= n; ++c) {
        const double p = static_cast<double>(c) / n;
        table[c] = static_cast<float>((c / -static_cast<double>(n)) * std::log(p) / 0.6931471805599453);
    }
}

void CLocalEntropy::Apply(const Array2dT<unsigned char>& src, const Array2dT<unsigned char>& mask) {
    const int w = mask.GetWidth(), h = mask.GetHeight();
    const int ax = w / 2, ay = h / 2;
    std::vector<int> offsets;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (mask.GetRowData(j)[i] != 0) offsets.push_back((j - ay) * src.GetRowStep() + (i - ax));
    const int n = static_cast<int>(offsets.size());
    InitEntropyTable(n);
    int counts[256] = {0};
    for (int y = 0; y < src.GetHeight(); ++y) {
        const unsigned char* row = src.GetRowData(y);
        float* d = dst.GetRowData(y);
        for (int x = 0; x < src.GetWidth(); ++x) {
            const unsigned char* p = row + x;
            for (int k = 0; k < n; ++k) ++counts[p[offsets[k]]];
            float sum = 0.0f;
            // Each distinct value adds its entry once: its count is cleared on the way.
            for (int k = 0; k < n; ++k) {
                int& c = counts[p[offsets[k]]];
                sum += table[c];
                c = 0;
            }
            d[x] = sum;
        }
    }
}

CEntropyFilter2::CEntropyFilter2(const Array2dT<unsigned char>& source, Array2dT<float>& destination,
                                 const Array2dT<unsigned char>& maskIn)
    : IOpNhood<unsigned char, float>(source, destination) {
    mask.ArrayN::operator=(maskIn);
    const int w = maskIn.GetWidth(), h = maskIn.GetHeight();
    Exception::Verify(source.isFilterable(Size2d<int>(w, h), Point2d<int>(w / 2, h / 2)),
                      "Filter kernel exceeding image borders", __FILE__, __LINE__, 0);
    Exception::Verify(source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight(),
                      "Sizes mismatch", __FILE__, __LINE__, 0);
}

CEntropyFilter2::~CEntropyFilter2() {}

void CEntropyFilter2::ComputeRoi(Array2dT<unsigned char>& srcBlock, Array2dT<float>& dstBlock) {
    CLocalEntropy entropy(dstBlock);
    entropy.Apply(srcBlock, mask);
}

void EntropyFilter2(const Array2dT<unsigned char>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask) {
    CEntropyFilter2 op(src, dst, mask);
    op.Run();
}
