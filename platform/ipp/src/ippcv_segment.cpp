// Marker-controlled watershed by flooding from a bucket queue: one first-in,
// first-out list per grey level (256 buckets), each pixel queued at most once,
// the current level never going down. A pixel is queued by the first labelled
// neighbour that sees it, with that neighbour's label and the priority
// max(its grey level, the current level).
//
// Buffer: next link (int per pixel), state (byte per pixel), bucket heads and
// tails (256 ints each).
#include <cstdint>

#include "ipp_internal.h"

namespace krt::ipp {
namespace {

// The count is done in 64 bits so that both entry points can compare it with INT32_MAX. The terms
// must match the constructor's layout: kAlignment spare bytes for AlignPtr, the links, the states,
// then 2048 bytes of heads and tails.
std::int64_t WatershedBytes(IppiSize roi) {
    const std::int64_t n = static_cast<std::int64_t>(roi.width) * roi.height;
    return static_cast<std::int64_t>(kAlignment + AlignUp(static_cast<std::size_t>(n) * 4) +
                                     AlignUp(static_cast<std::size_t>(n)) + 2 * 256 * 4);
}

// A pixel goes from kFree to kQueued and ends as kLabelled or kLine; seeds start as kLabelled.
// Only kLabelled pixels spread their label.
enum : unsigned char { kFree = 0, kQueued = 1, kLabelled = 2, kLine = 3 };
constexpr Ipp16u kLineValue = 255;

struct Offsets {
    int count;
    int dx[8];
    int dy[8];
};
// The order of the offsets matters: neighbours of equal priority enter the queue in this order,
// which decides which label reaches a contested pixel first.
constexpr Offsets kFour{4, {0, -1, 1, 0, 0, 0, 0, 0}, {-1, 0, 0, 1, 0, 0, 0, 0}};
constexpr Offsets kEight{8, {-1, 0, 1, -1, 1, -1, 0, 1}, {-1, -1, -1, 0, 0, 1, 1, 1}};

class Watershed {
public:
    // The offset tables are kept by reference and pointer, so they must outlive the object.
    Watershed(const Ipp8u* src, int srcStep, Ipp16u* marker, int markerStep, IppiSize roi,
              const Offsets& flood, const Offsets* line, unsigned char* buffer)
        : src_(src), srcStep_(srcStep), marker_(marker), markerStep_(markerStep), w_(roi.width),
          h_(roi.height), flood_(flood), line_(line) {
        unsigned char* base = AlignPtr(buffer);
        const std::size_t n = static_cast<std::size_t>(w_) * h_;
        next_ = reinterpret_cast<int*>(base);
        state_ = base + AlignUp(n * 4);
        head_ = reinterpret_cast<int*>(state_ + AlignUp(n));
        tail_ = head_ + 256;
        // Pixel index 0 is valid, so -1 marks an empty list. The links and states need no clearing
        // here, because each is written before it is read.
        for (int l = 0; l < 256; ++l) head_[l] = tail_[l] = -1;
    }

    void Run() {
        bool anySeed = false;
        for (int y = 0; y < h_; ++y) {
            const Ipp16u* m = MarkerRow(y);
            unsigned char* s = state_ + static_cast<std::ptrdiff_t>(y) * w_;
            for (int x = 0; x < w_; ++x) {
                s[x] = m[x] != 0 ? kLabelled : kFree;
                anySeed |= m[x] != 0;
            }
        }
        // Without a seed the marker image stays all zero; going on would let the last pass turn
        // every free pixel into a line.
        if (!anySeed) return;
        level_ = 0;
        // The test is on the state, not the marker, because pixels queued during this scan already
        // hold a non-zero label but are no seeds.
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (State(x, y) == kLabelled) QueueNeighbours(x, y);
        for (; level_ < 256; ++level_) {
            // The head is read again on each turn, since Settle can append to the very list being
            // drained.
            while (head_[level_] >= 0) {
                const int i = head_[level_];
                // The pixel is unlinked before Settle runs. Resetting the tail of an emptied list
                // makes the next append set the head again.
                head_[level_] = next_[i];
                if (head_[level_] < 0) tail_[level_] = -1;
                Settle(i % w_, i / w_);
            }
        }
        // Pixels that only line pixels reached are cut off from every seed.
        if (line_ != nullptr) {
            for (int y = 0; y < h_; ++y) {
                Ipp16u* m = MarkerRow(y);
                const unsigned char* s = state_ + static_cast<std::ptrdiff_t>(y) * w_;
                for (int x = 0; x < w_; ++x)
                    if (s[x] == kFree) m[x] = kLineValue;
            }
        }
    }

private:
    Ipp16u* MarkerRow(int y) { return Row(marker_, markerStep_, y); }
    unsigned char& State(int x, int y) { return state_[static_cast<std::ptrdiff_t>(y) * w_ + x]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    // A queued pixel leaves the queue: it becomes a line pixel when a neighbour
    // of the line neighbourhood carries another label, otherwise it keeps the
    // label it was queued with and floods on.
    void Settle(int x, int y) {
        const Ipp16u label = MarkerRow(y)[x];
        if (line_ != nullptr) {
            for (int k = 0; k < line_->count; ++k) {
                const int nx = x + line_->dx[k];
                const int ny = y + line_->dy[k];
                // Queued neighbours hold only provisional labels and line pixels hold kLineValue,
                // so neither counts. In a row with seeds 1 and 2 around one free pixel, that pixel
                // is queued with 1, finds the labelled 2 and becomes a line.
                if (!Inside(nx, ny) || State(nx, ny) != kLabelled) continue;
                if (MarkerRow(ny)[nx] != label) {
                    State(x, y) = kLine;
                    MarkerRow(y)[x] = kLineValue;
                    // Returning without queueing the neighbours is what stops the flood at a line.
                    return;
                }
            }
        }
        State(x, y) = kLabelled;
        QueueNeighbours(x, y);
    }

    void QueueNeighbours(int x, int y) {
        const Ipp16u label = MarkerRow(y)[x];
        for (int k = 0; k < flood_.count; ++k) {
            const int nx = x + flood_.dx[k];
            const int ny = y + flood_.dy[k];
            if (!Inside(nx, ny) || State(nx, ny) != kFree) continue;
            // Marking happens on entry, not on removal: a pixel has a single link, so a second
            // insertion would corrupt the lists.
            State(nx, ny) = kQueued;
            MarkerRow(ny)[nx] = label;
            int p = Row(src_, srcStep_, ny)[nx];
            // Lists below the current level are not visited again. At level 100 a neighbour of
            // grey 40 joins list 100, while one of grey 130 waits in list 130.
            if (p < level_) p = level_;
            const int i = ny * w_ + nx;
            next_[i] = -1;
            if (tail_[p] >= 0)
                next_[tail_[p]] = i;
            else
                head_[p] = i;
            tail_[p] = i;
        }
    }

    const Ipp8u* src_;
    int srcStep_;
    Ipp16u* marker_;
    int markerStep_;
    int w_, h_;
    const Offsets& flood_;
    const Offsets* line_;
    int* next_;
    unsigned char* state_;
    int* head_;
    int* tail_;
    int level_ = 0;
};

}  // namespace
}  // namespace krt::ipp

extern "C" IppStatus ippiSegmentWatershedGetBufferSize_8u16u_C1R(IppiSize roiSize, int* pBufSize) {
    if (pBufSize == nullptr) return ippStsNullPtrErr;
    if (roiSize.width <= 0 || roiSize.height <= 0) return ippStsSizeErr;
    const std::int64_t b = krt::ipp::WatershedBytes(roiSize);
    if (b > INT32_MAX) return ippStsSizeErr;
    *pBufSize = static_cast<int>(b);
    return ippStsNoErr;
}

extern "C" IppStatus ippiSegmentWatershed_8u16u_C1IR(const Ipp8u* pSrc, int srcStep,
                                                     Ipp16u* pMarker, int markerStep,
                                                     IppiSize roiSize, IppiNorm norm, int flag,
                                                     Ipp8u* pBuffer) {
    using namespace krt::ipp;
    if (pSrc == nullptr || pMarker == nullptr || pBuffer == nullptr) return ippStsNullPtrErr;
    if (roiSize.width <= 0 || roiSize.height <= 0) return ippStsSizeErr;
    // This limit also keeps the int pixel indices from overflowing, as each pixel takes at least
    // five bytes.
    if (WatershedBytes(roiSize) > INT32_MAX) return ippStsSizeErr;
    if (srcStep <= 0 || markerStep <= 0) return ippStsStepErr;
    if (norm < ippiNormInf || norm > ippiNormFM) return ippStsBadArgErr;
    // Exactly one method bit must be set: with both, the masked value equals neither constant. The
    // border bits may both be absent, which means no lines.
    const int method = flag & (IPP_SEGMENT_QUEUE | IPP_SEGMENT_DISTANCE);
    const int border = flag & (IPP_SEGMENT_BORDER_4 | IPP_SEGMENT_BORDER_8);
    if (method != IPP_SEGMENT_QUEUE && method != IPP_SEGMENT_DISTANCE) return ippStsBadArgErr;
    if (border == (IPP_SEGMENT_BORDER_4 | IPP_SEGMENT_BORDER_8)) return ippStsBadArgErr;
    if ((flag & ~(method | border)) != 0) return ippStsBadArgErr;

    const Offsets& flood = norm == ippiNormL1 ? kFour : kEight;
    // The pairing is crossed on purpose. Testing 4 neighbours lets two labels touch diagonally, so
    // the line is only 8-connected; testing 8 neighbours forbids that and gives a 4-connected
    // line.
    const Offsets* line = border == IPP_SEGMENT_BORDER_8   ? &kFour
                          : border == IPP_SEGMENT_BORDER_4 ? &kEight
                                                           : nullptr;
    Watershed ws(pSrc, srcStep, pMarker, markerStep, roiSize, flood, line, pBuffer);
    ws.Run();
    return ippStsNoErr;
}
