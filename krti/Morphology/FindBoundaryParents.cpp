// Region nesting on a copy of the label image framed by 0. Regions are erased from the
// copy as they are handled, each with the fill of its own connectivity (holes and
// objects alike): pixels of one label are erased through 8-neighbours, which joins
// every piece of a 4- or 8-connected region and nothing of another label.
#include "Morphology/FindBoundaryParents.h"

#include <cmath>
#include <vector>

#include "Exception.h"
#include "Morphology/BoundaryFill.h"

namespace {

int ParentIndex(float label) { return static_cast<int>(std::floor(label + 0.5f)); }

struct ParentWork {
    int W, H;  // framed memory
    std::vector<Ipp32f> labels;
    std::vector<Ipp8u> buffer;
    int* parents;
    int count;  // elements of the parent vector
    int connectivity, other;

    Ipp32f* At(int x, int y) { return labels.data() + static_cast<size_t>(y) * W + x; }
    void SetParent(float label, int parent) {
        const int k = ParentIndex(label);
        Require(k >= 0 && k < count, "Sizes mismatch");
        parents[k] = parent;
    }
    IppiRect Fill(int x, int y, float value, int conn) {
        return BoundaryFill(labels.data(), W * static_cast<int>(sizeof(Ipp32f)), W, H, x, y, value, conn, buffer);
    }
    // Gives `parent` to every region whose first pixel lies in the rectangle (memory
    // coordinates) at a pixel where `allowed` (the rectangle's size) is set, erases it
    // and recurses into its holes.
    void AssignNestedParents(int parent, const IppiRect& area, const std::vector<Ipp8u>& allowed);
};

void ParentWork::AssignNestedParents(int parent, const IppiRect& area, const std::vector<Ipp8u>& allowed) {
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const int mx = area.x + x, my = area.y + y;
            const float label = *At(mx, my);
            if (!(label > 0) || allowed[static_cast<size_t>(y) * area.width + x] == 0) continue;
            SetParent(label, parent);
            const int own = static_cast<int>(label);
            // The region, marked -1, and its bounding rectangle.
            const IppiRect r = Fill(mx, my, -1.0f, connectivity);
            // Its mask with a frame of 0; the 0 pixels the outside cannot reach under
            // the complementary connectivity are its holes.
            const int mw = r.width + 2, mh = r.height + 2;
            std::vector<Ipp8u> mask(static_cast<size_t>(mw) * mh, 0);
            for (int j = 0; j < r.height; ++j)
                for (int i = 0; i < r.width; ++i)
                    mask[static_cast<size_t>(j + 1) * mw + i + 1] = *At(r.x + i, r.y + j) < -0.5f ? 255 : 0;
            BoundaryFill(mask.data(), mw, mw, mh, 0, 0, 255, other, buffer);
            std::vector<Ipp8u> inside(static_cast<size_t>(r.width) * r.height);
            for (int j = 0; j < r.height; ++j)
                for (int i = 0; i < r.width; ++i)
                    inside[static_cast<size_t>(j) * r.width + i] = mask[static_cast<size_t>(j + 1) * mw + i + 1] == 0 ? 255 : 0;
            Fill(mx, my, 0.0f, connectivity);
            AssignNestedParents(own, r, inside);
        }
}

}  // namespace

void FindBoundaryParents(const Array2dT<float>& labels, VectorNT<int>& parents, bool holes, int connectivity) {
    Require(connectivity == 4 || connectivity == 8, "Illegal value");
    int* out = parents.GetData();
    const int count = parents.GetNumEl();
    for (int k = 0; k < count; ++k) out[k] = 0;
    const int w = labels.GetWidth(), h = labels.GetHeight();
    if (static_cast<long long>(w) * h == 0) return;
    ParentWork work;
    work.W = w + 2;
    work.H = h + 2;
    work.labels.assign(static_cast<size_t>(work.W) * work.H, 0.0f);
    for (int y = 0; y < h; ++y) {
        const float* s = labels.GetRowData(y);
        for (int x = 0; x < w; ++x) *work.At(x + 1, y + 1) = s[x];
    }
    BoundaryFillBuffer(work.W, work.H, work.buffer);
    work.parents = out;
    work.count = count;
    work.connectivity = connectivity;
    work.other = connectivity == 8 ? 4 : 8;
    if (holes) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float label = *work.At(x + 1, y + 1);
                if (!(label > 0)) continue;
                work.Fill(x + 1, y + 1, 0.0f, 8);
                work.SetParent(label, x == 0 ? 0 : ParentIndex(labels.GetRowData(y)[x - 1]));
            }
    } else {
        const IppiRect all{1, 1, w, h};
        work.AssignNestedParents(0, all, std::vector<Ipp8u>(static_cast<size_t>(w) * h, 255));
    }
}
