// Row bands over the thread pool (see RowBands.h).
#include "Common/RowBands.h"

#include "MatLink.h"
#include "TOperation.h"

namespace {

// One index of the range stands for one band, so work is split between threads only at band edges.
// The object keeps a pointer to the row estimate and a reference to the body, not copies, so it
// must not outlive the arguments of RunRowBands.
class RowBandBlocks : public CTOperation1d {
public:
    RowBandBlocks(int rows, int bandRows, const ElementWork* rowWork, const std::function<void(int, int)>& body)
        : rows(rows), bandRows(bandRows), rowWork(rowWork), body(body) {}
    // Rounded up so that a short last band still gets an index: 150 rows in bands of 64 give (150
    // + 63) / 64 = 3.
    void InitRegion() override { range = Range1d(0, (rows + bandRows - 1) / bandRows); }
    // Bands one by one, or as many together as pay for a thread when the work of a row
    // is known.
    bool SetGrainSize() override {
        grain = 1;
        if (rowWork != nullptr) {
            // The range counts bands, so the bytes of a row are scaled to a band; the operations
            // per byte stay the same.
            const ElementWork band{rowWork->bytes * bandRows, rowWork->opsPerByte};
            grain = PayingGrain(range.count, band, GetThreadPoolSize());
        }
        return true;
    }
    void ProcessBlock(Range1d& block) override {
        for (int b = 0; b < block.count; ++b) {
            // block.begin is the band's index in the whole image. With 150 rows and bands of 64,
            // band 2 starts at row 128 and has 22 rows.
            const int first = (static_cast<int>(block.begin) + b) * bandRows;
            const int count = rows - first < bandRows ? rows - first : bandRows;
            body(first, count);
        }
    }

private:
    int rows;
    int bandRows;
    const ElementWork* rowWork;
    const std::function<void(int, int)>& body;
};

}  // namespace

void RunRowBands(int rows, int bandRows, const std::function<void(int, int)>& body) {
    if (rows <= 0) return;
    if (bandRows < 1) bandRows = 1;
    RowBandBlocks blocks(rows, bandRows, nullptr, body);
    blocks.Run();
}

void RunRowBands(int rows, int bandRows, const ElementWork& rowWork, const std::function<void(int, int)>& body) {
    if (rows <= 0) return;
    if (bandRows < 1) bandRows = 1;
    RowBandBlocks blocks(rows, bandRows, &rowWork, body);
    blocks.Run();
}

int BandRowsFor(int multipleOf) {
    const int period = multipleOf < 1 ? 1 : multipleOf;
    // Rounds 64 up to whole periods: a period of 24 gives 3 * 24 = 72 rows, a period of 100 gives
    // 100.
    const int bands = (64 + period - 1) / period;
    return bands * period;
}
