// Bit-quad measures of binary images: the Euler number, and the framed table pass the
// area shares with it.
#include "Morphology/BwEuler.h"

#include <atomic>
#include <vector>

#include "Exception.h"
#include "MatLink.h"
#include "Morphology/BwRows.h"
#include "PayingGrain.h"
#include "TOperation.h"

namespace {

// The table summed over the 2 x 2 windows that hold an image pixel, a pair of rows
// (y - 1, y) at a time for y from 0 to the height (rows outside are background):
// strips of row pairs over the pool, each strip's integer sum added to one total, so
// the sum is the same whatever the strips and their order.
class CBwQuadSums : public CTOperation2d {
public:
    CBwQuadSums(const Array2dT<unsigned char>& image, const unsigned char* table)
        : image(image), table(table), clear(static_cast<size_t>(image.GetWidth()), 0) {}
    void InitRegion() override { region = Roi2d<int>(0, 0, image.GetWidth() + 1, image.GetHeight() + 1); }
    // A byte read twice a window in a vector pass; a small image stays one block.
    bool SetGrainSize() override {
        PayingGrains2d(region.width, region.height, ElementWork{2.0, 1.0}, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }
    void ProcessBlock(Roi2d<int>& block) override {
        const int w = image.GetWidth(), h = image.GetHeight();
        long long sum = 0;
        for (int y = block.y; y < block.y + block.height; ++y) {
            const unsigned char* up = y > 0 ? image.GetRowData(y - 1) : clear.data();
            const unsigned char* down = y < h ? image.GetRowData(y) : clear.data();
            sum += BwQuadRowSum(up, down, table, static_cast<size_t>(w));
        }
        total.fetch_add(sum, std::memory_order_relaxed);
    }
    long long Total() const { return total.load(); }

private:
    Array2dT<unsigned char> image;
    const unsigned char* table;
    std::vector<unsigned char> clear;
    std::atomic<long long> total{0};
};

}  // namespace

double BwQuadTableSum(const Array2dT<unsigned char>& image, const unsigned char* table) {
    const int W = image.GetWidth(), H = image.GetHeight();
    // The windows of the frame that hold no image pixel are clear: table[0] each.
    const long long framed = (W + 2LL) * (H + 2LL), holding = (W + 1LL) * (H + 1LL);
    long long sum = (framed - holding) * table[0];
    if (W > 0 && H > 0) {
        CBwQuadSums sums(image, table);
        sums.Run();
        sum += sums.Total();
    } else {
        sum += holding * table[0];
    }
    return static_cast<double>(sum);
}

int BwEuler(const Array2dT<unsigned char>& source, int connectivity) {
    const int W = source.GetWidth(), H = source.GetHeight();
    if (W == 0 || H == 0) return 0;
    // 2 + 4 x the pattern's share of the Euler number.
    static const unsigned char kEuler4[16] = {2, 3, 3, 2, 3, 2, 4, 1, 3, 4, 2, 1, 2, 1, 1, 2};
    static const unsigned char kEuler8[16] = {2, 3, 3, 2, 3, 2, 0, 1, 3, 0, 2, 1, 2, 1, 1, 2};
    Require(connectivity == 4 || connectivity == 8, "Illegal value: conType");
    const double s = BwQuadTableSum(source, connectivity == 4 ? kEuler4 : kEuler8);
    const double offset = 2.0 * (W + 2.0) * (H + 2.0);
    return static_cast<int>((s - offset) * 0.25);
}
