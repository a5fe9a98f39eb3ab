// Labelling by breadth-first flooding over a zero-framed copy of the image.
#include "Morphology/BwLabeln.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Exception.h"
#include "Memalloc.h"
#include "Morphology/IndexQueue.h"
#include "Morphology/MorphFrame.h"

namespace {

int BwLabelFramed(const ArrayNT<unsigned char>& bw, ArrayNT<int>& labels, const CConnectivity* conn, int code) {
    const MorphFrame frame(RegionSizes(bw), 1);
    {
        std::vector<int> a = RegionSizes(bw), b = RegionSizes(labels);
        while (a.size() > 1 && a.back() == 1) a.pop_back();
        while (b.size() > 1 && b.back() == 1) b.pop_back();
        Exception::Verify(a == b, "Sizes mismatch", __FILE__, __LINE__, 0);
    }
    std::vector<int> full;
    if (code == 0)
        frame.Offsets(conn->mask, full);
    if (frame.RegionCount() == 0) return 0;
    if (code != 0) {
        Exception::Verify(frame.dimsNum >= 2, "Dimension mismatch", __FILE__, __LINE__, 0);
        const int w = frame.steps[1];
        if (code == 8)
            full = {-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1};
        else
            full = {-w, -1, 1, w};
    }
    // Work images from the pixel layer's allocation (large ones as huge pages), cleared
    // here: the frame stays 0 and so does every label the flooding does not write.
    const IppsBlock<unsigned char> image = IppsAllocate<unsigned char>(frame.count);
    const IppsBlock<int> lab = IppsAllocate<int>(frame.count);
    std::memset(image.get(), 0, static_cast<size_t>(frame.count));
    std::memset(lab.get(), 0, static_cast<size_t>(frame.count) * sizeof(int));
    FrameLoad(bw, frame, image.get());
    IndexQueue queue(static_cast<int>(std::min<long long>(frame.RegionCount(), 1 << 20)));
    const int nf = static_cast<int>(full.size());
    const int* F = full.data();
    unsigned char* im = image.get();
    int* L = lab.get();
    int n = 0;
    const int len = frame.runLength;
    for (size_t r = 0; r < frame.runStarts.size(); ++r) {
        const int s = frame.runStarts[r];
        for (int p = s; p < s + len; ++p) {
            if (im[p] == 0) continue;
            ++n;
            im[p] = 0;
            L[p] = n;
            queue.Push(p);
            while (!queue.Empty()) {
                const int q = queue.Pop();
                for (int k = 0; k < nf; ++k) {
                    const int t = q + F[k];
                    if (im[t] != 0) {
                        im[t] = 0;
                        L[t] = n;
                        queue.Push(t);
                    }
                }
            }
        }
    }
    FrameStore(lab.get(), frame, labels);
    return n;
}

}  // namespace

int BwLabeln(const ArrayNT<unsigned char>& bw, ArrayNT<int>& labels, const CConnectivity& conn) {
    const int code = Conn2dCode(conn);
    return BwLabelFramed(bw, labels, &conn, bw.GetDimsNum() >= 2 ? code : 0);
}

int BwLabel(const ArrayNT<unsigned char>& bw, ArrayNT<int>& labels, int code) {
    Exception::Verify(code == 4 || code == 8, "Illegal value", __FILE__, __LINE__, 0);
    return BwLabelFramed(bw, labels, nullptr, code);
}
