// Labelling by breadth-first flooding over a zero-framed copy of the image.
#include "Morphology/BwLabeln.h"

#include <algorithm>
#include <vector>

#include "Exception.h"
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
    std::vector<unsigned char> image;
    std::vector<int> lab;
    FrameAllocate(image, frame.count);
    FrameAllocate(lab, frame.count);
    FrameLoad(bw, frame, image.data());
    IndexQueue queue(static_cast<int>(std::min<long long>(frame.RegionCount(), 1 << 20)));
    const int nf = static_cast<int>(full.size());
    const int* F = full.data();
    unsigned char* im = image.data();
    int* L = lab.data();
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
    FrameStore(lab.data(), frame, labels);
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
