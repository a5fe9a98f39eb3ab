// Area opening from the connected-component labelling: objects are labelled once, their
// element counts taken, and the small ones left out of the result. Any mask is followed
// as it is; the 4- and 8-neighbourhoods take the labelling's plane path.
#include "Morphology/BwAreaOpen.h"

#include <vector>

#include "Exception.h"
#include "Morphology/BwLabeln.h"

void BwAreaOpen(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination, int minArea,
                unsigned char foreground, const CConnectivity& conn) {
    const CVector2<int>& a = source.GetRoiSizes();
    const CVector2<int>& b = destination.GetRoiSizes();
    bool same = a.GetSize() == b.GetSize();
    for (int i = 0; same && i < a.GetSize(); ++i) same = a[i] == b[i];
    Require(same, "Sizes mismatch");
    Require(conn.mask.GetDimsNum() <= source.GetDimsNum(), "Dimension mismatch");
    CVector2<int> dims;
    dims.Copy(a);
    long long count = 1;
    for (int i = 0; i < dims.GetSize(); ++i) count *= dims[i];
    if (count == 0) return;
    // Objects are the elements equal to `foreground`.
    ArrayNT<unsigned char> objects(dims);
    ArrayNT<unsigned char> loaded(dims);
    loaded.CopyRoi(source);
    const unsigned char* s = loaded.GetData();
    unsigned char* o = objects.GetData();
    for (long long i = 0; i < count; ++i) o[i] = s[i] == foreground ? 1 : 0;
    ArrayNT<int> labels(dims);
    const int n = BwLabeln(objects, labels, conn);
    const int* l = labels.GetData();
    std::vector<long long> sizes(static_cast<size_t>(n) + 1, 0);
    for (long long i = 0; i < count; ++i) ++sizes[static_cast<size_t>(l[i])];
    // Background and other values keep what the source holds.
    unsigned char* r = loaded.GetData();
    for (long long i = 0; i < count; ++i)
        if (l[i] > 0 && sizes[static_cast<size_t>(l[i])] < static_cast<long long>(minArea)) r[i] = 0;
    destination.CopyRoi(loaded);
}
