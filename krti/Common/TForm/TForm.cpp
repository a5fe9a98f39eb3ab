/*
 * Supplies the shared base of the transforms: ownership, direction handling and the splitting of
 * points into fixed pieces. Forward and Inverse choose the matrix and dimensions, then call the
 * virtual ApplyMatrix, which subclasses replace with their own mapping. Those mappings can pass
 * their point loop to ForEachTFormPointBlock.
 */
#include "Common/TForm/TForm.h"

#include <cstring>

#include "Exception.h"
#include "TOperation.h"

namespace {
void TFormDelete(void* object) { delete static_cast<CTForm*>(object); }
}  // namespace

AutoPtr<CTForm> HoldTForm(CTForm* tform) { return AutoPtr<CTForm>(tform, TFormDelete); }

namespace {
// The pieces of ForEachTFormPointBlock as a block-parallel operation over piece
// indices, a few pieces per task.
class TFormPointBlocks : public CTOperation1d {
public:
    TFormPointBlocks(int count, const std::function<void(std::size_t, std::size_t)>& block)
        : count(count), block(block) {}
    // Rounds up, so one point more than a full piece gives two pieces, the second holding a single
    // point.
    void InitRegion() override { range = Range1d(0, (count + kTFormPointBlock - 1) / kTFormPointBlock); }
    bool SetGrainSize() override {
        grain = 1;
        return true;
    }
    void ProcessBlock(Range1d& pieces) override {
        for (int k = 0; k < pieces.count; ++k) {
            const std::size_t first = static_cast<std::size_t>(pieces.begin + k) * kTFormPointBlock;
            const std::size_t left = static_cast<std::size_t>(count) - first;
            block(first, left < kTFormPointBlock ? left : static_cast<std::size_t>(kTFormPointBlock));
        }
    }

private:
    int count;
    // Held by reference: the callable must outlive this object.
    const std::function<void(std::size_t, std::size_t)>& block;
};
}  // namespace

void ForEachTFormPointBlock(int count, const std::function<void(std::size_t, std::size_t)>& block) {
    if (count <= 0) return;
    TFormPointBlocks pieces(count, block);
    // A single piece runs directly on the calling thread, with the same bounds it would get from
    // Run.
    if (count <= kTFormPointBlock) {
        pieces.InitRegion();
        Range1d all(0, 1);
        pieces.ProcessBlock(all);
        return;
    }
    pieces.Run();
}

CTForm::~CTForm() {}

void CTForm::Forward(const double* source, double* destination, int count) const {
    if (count <= 0) return;
    ApplyMatrix(source, destination, count, forwardData, ndimsIn, ndimsOut);
}

void CTForm::Inverse(const double* source, double* destination, int count) const {
    if (count <= 0) return;
    // The dimensions are swapped too, since the inverse reads output points.
    ApplyMatrix(source, destination, count, inverseData, ndimsOut, ndimsIn);
}

void CTForm::Flip() {
    Require(forwardData.size() == inverseData.size(), "Sizes mismatch: Src, Dst");
    forwardData.swap(inverseData);
}

void CTForm::ApplyMatrix(const double* source, double* destination, int count, const std::vector<double>&,
                         int inDims, int outDims) const {
    Require(inDims == outDims, "Sizes mismatch: Src, Dst");
    // The default mapping is the identity and ignores the matrix; memmove allows overlapping
    // arrays. Three 2-D points copy 6 doubles.
    if (count > 0 && source != destination)
        std::memmove(destination, source, sizeof(double) * static_cast<size_t>(count) * inDims);
}
