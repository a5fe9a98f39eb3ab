// Neighbourhood look-up tables: an interior pass over precomputed offsets without bounds
// tests, and a border pass that reads only neighbours inside the region.
#include "Morphology/NhoodLUT.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "Exception.h"
#include "MatLink.h"
#include "Memalloc.h"
#include "Morphology/NhoodRows.h"
#include "PayingGrain.h"
#include "TOperation.h"

// Only pointers to the three images are kept, so they must outlive the operation. The region is
// set here too, so that Finalize and ComputeBorder can be called without a Run.
template <class T>
CComputeNhoodLutT<T>::CComputeNhoodLutT(const Array2dT<unsigned char>& source, const ArrayNT<T>& table,
                                        Array2dT<T>& destination, bool columnOrder)
    : columnOrder(columnOrder), source(&source), table(&table), destination(&destination) {
    // Field order: 2 x 2 (x, y), (x, y+1), (x+1, y), (x+1, y+1); 3 x 3 (dx, dy) with dx
    // outer and dy inner, from (-1, -1) to (+1, +1).
    static const int kRow2[4] = {1, 4, 2, 8}, kCol2[4] = {1, 2, 4, 8};
    // Entry k belongs to dx = k / 3 - 1, dy = k % 3 - 1. For k = 1, the pixel to the left, the
    // weight is 8 here but 2 in column order. Entry and ProcessBlock walk k in this same order, so
    // a change to one must be made in all three places.
    static const int kRow3[9] = {1, 8, 64, 2, 16, 128, 4, 32, 256};
    for (int i = 0; i < 4; ++i) weights2x2[i] = columnOrder ? kCol2[i] : kRow2[i];
    for (int i = 0; i < 9; ++i) weights3x3[i] = columnOrder ? 1 << i : kRow3[i];
    InitRegion();
}

template <class T>
CComputeNhoodLutT<T>::~CComputeNhoodLutT() {}

template <class T>
void CComputeNhoodLutT<T>::InitRegion() {
    region = Roi2d<int>(0, 0, source->GetWidth(), source->GetHeight());
}

// Blocks are strips of the full width and 50 rows; ProcessBlock clips each one to the interior
// itself.
template <class T>
bool CComputeNhoodLutT<T>::SetGrainSize() {
    xGrain = source->GetWidth();
    yGrain = 50;
    return true;
}

// Fills the pixels that ProcessBlock leaves out, using a copy of the region because ComputeBorder
// takes a non-const reference.
template <class T>
void CComputeNhoodLutT<T>::Finalize() {
    Roi2d<int> whole = region;
    ComputeBorder(whole);
}

// The length is the product over all dimensions, so a table's shape doesn't matter: 16 x 1 and 4 x
// 4 both select the 2 x 2 window. Any other product is refused here, before the callers write a
// pixel.
template <class T>
int CComputeNhoodLutT<T>::TableLength() const {
    long long n = 1;
    for (int i = 0; i < table->GetDimsNum(); ++i) n *= table->GetRoiSize(i);
    Require(n == 16 || n == 512, "LUT size must be 16 or 512");
    return static_cast<int>(n);
}

// The index rule with every neighbour tested against the region.
template <class T>
T CComputeNhoodLutT<T>::Entry(int x, int y, int length) const {
    const int W = source->GetWidth(), H = source->GetHeight();
    int index = 0;
    if (length == 16) {
        // The 2 x 2 window reaches only right and down, so the upper limits are the only ones to
        // test.
        for (int k = 0; k < 4; ++k) {
            const int nx = x + (k >> 1), ny = y + (k & 1);
            if (nx < W && ny < H && source->GetRowData(ny)[nx] != 0) index += weights2x2[k];
        }
    } else {
        // For k = 5 the neighbour is (x, y + 1). The range tests stand before the read in the
        // condition, so an outside neighbour is skipped without touching memory and adds nothing
        // to the index.
        for (int k = 0; k < 9; ++k) {
            const int nx = x + k / 3 - 1, ny = y + k % 3 - 1;
            if (nx >= 0 && ny >= 0 && nx < W && ny < H && source->GetRowData(ny)[nx] != 0) index += weights3x3[k];
        }
    }
    return table->GetData()[index];
}

// Handles the interior pixels of the block with no test per neighbour, which holds only because of
// the clipping below. Pixels clipped away stay unwritten until ComputeBorder runs.
template <class T>
void CComputeNhoodLutT<T>::ProcessBlock(Roi2d<int>& block) {
    const int length = TableLength();
    const int W = source->GetWidth(), H = source->GetHeight();
    const T* lut = table->GetData();
    // Interior: 2 x 2 leaves out the last row and column, 3 x 3 the first ones as well.
    const int lo = length == 16 ? 0 : 1;
    // With a 3 x 3 table and W = 10, a block over the full width is clipped to x = 1 .. 8. The
    // upper end is W - 1 for both windows, since both read x + 1.
    const int x0 = block.x > lo ? block.x : lo, y0 = block.y > lo ? block.y : lo;
    const int x1 = block.x + block.width < W - 1 ? block.x + block.width : W - 1;
    const int y1 = block.y + block.height < H - 1 ? block.y + block.height : H - 1;
    // An image too small for a whole window, such as one 2 pixels wide with a 3 x 3 table, has no
    // interior and is left wholly to ComputeBorder.
    if (x0 >= x1 || y0 >= y1) return;
    // The row step is in bytes, and dividing by the element size gives the distance in elements
    // that the pointer offsets need.
    const long long step = source->GetRowStep() / static_cast<long long>(sizeof(unsigned char));
    int n = 0;
    long long offsets[9];
    int weights[9];
    // The window becomes a flat list of pointer offsets and weights, so one inner loop serves both
    // sizes with n = 4 or n = 9.
    if (length == 16) {
        for (int k = 0; k < 4; ++k) {
            offsets[n] = (k >> 1) + (k & 1) * step;
            weights[n++] = weights2x2[k];
        }
    } else {
        for (int k = 0; k < 9; ++k) {
            offsets[n] = (k / 3 - 1) + (k % 3 - 1) * step;
            weights[n++] = weights3x3[k];
        }
    }
    for (int y = y0; y < y1; ++y) {
        const unsigned char* s = source->GetRowData(y);
        T* d = destination->GetRowData(y);
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = s + x;
            int index = 0;
            // The comparison gives 0 or 1, so any non-zero element adds its full weight once and
            // the loop needs no branch.
            for (int k = 0; k < n; ++k) index += weights[k] * (p[offsets[k]] != 0);
            d[x] = lut[index];
        }
    }
}

// Ignores the block and covers the edge of the whole region, so one call per image is enough.
// Together with ProcessBlock over the region it writes every pixel.
template <class T>
void CComputeNhoodLutT<T>::ComputeBorder(Roi2d<int>& block) {
    const int length = TableLength();
    (void)block;
    const int W = source->GetWidth(), H = source->GetHeight();
    if (W <= 0 || H <= 0) return;
    const int lo = length == 16 ? 0 : 1;
    for (int y = 0; y < H; ++y) {
        T* d = destination->GetRowData(y);
        // The last row is an edge row for both windows; the first one only for 3 x 3, where lo is
        // 1.
        const bool edgeRow = y < lo || y >= H - 1;
        if (edgeRow) {
            for (int x = 0; x < W; ++x) d[x] = Entry(x, y, length);
        } else {
            // With W = 1 and a 3 x 3 table this loop and the next line write the same pixel with
            // the same value. With a 2 x 2 table the loop does nothing.
            for (int x = 0; x < lo && x < W; ++x) d[x] = Entry(x, y, length);
            d[W - 1] = Entry(W - 1, y, length);
        }
    }
}

namespace {

// The 3 x 3 pass a row at a time: vector index sums, then the entry per pixel (a byte
// table of two values a vector at a time). Strips of whole rows over the pool: a row
// reads its two neighbours and writes its own row only; each strip has its own rows of
// codes and indices.
template <class T>
class CNhoodLutRows : public CTOperation2d {
public:
    // Expects a table of 512 entries. A byte table is packed here, before any block runs, so the
    // blocks only read the shared members.
    CNhoodLutRows(const Array2dT<unsigned char>& source, const T* lut, Array2dT<T>& destination, bool columnOrder)
        : source(source), lut(lut), destination(destination), columnOrder(columnOrder),
          clear(static_cast<size_t>(source.GetWidth()), 0) {
        if constexpr (std::is_same_v<T, unsigned char>) twoValued = MakeNhoodLutBits(lut, bits);
    }
    void InitRegion() override { region = Roi2d<int>(0, 0, source.GetWidth(), source.GetHeight()); }
    // The codes and index passes, then a look-up per pixel (a vector pass for a two-valued
    // byte table); a small image stays one block.
    bool SetGrainSize() override {
        const ElementWork work = twoValued ? ElementWork{4.0, 1.0} : ElementWork{6.0 + sizeof(T), 1.0};
        PayingGrains2d(region.width, region.height, work, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }
    void ProcessBlock(Roi2d<int>& block) override {
        const int w = region.width, h = region.height;
        const size_t n = static_cast<size_t>(w);
        IppsBlock<unsigned char> codes = IppsAllocate<unsigned char>(static_cast<long long>(w) + 2);
        IppsBlock<std::uint16_t> index = IppsAllocate<std::uint16_t>(w);
        // Only the block's rows count: each row is computed over the whole region width, whatever
        // block.x and block.width say. Blocks that split a row would therefore write the same
        // pixels twice.
        for (int y = block.y; y < block.y + block.height; ++y) {
            const unsigned char* up = y > 0 ? source.GetRowData(y - 1) : clear.data();
            const unsigned char* mid = source.GetRowData(y);
            const unsigned char* down = y + 1 < h ? source.GetRowData(y + 1) : clear.data();
            NhoodRowCodes(up, mid, down, codes.get(), n, columnOrder);
            T* d = destination.GetRowData(y);
            if constexpr (std::is_same_v<T, unsigned char>) {
                // The source row is passed only for the comparison behind the returned flag, which
                // isn't needed here.
                if (twoValued) {
                    NhoodRowLutBits(codes.get(), mid, bits, d, n, columnOrder);
                    continue;
                }
            }
            NhoodRowIndex(codes.get(), index.get(), n, columnOrder);
            const std::uint16_t* k = index.get();
            for (int x = 0; x < w; ++x) d[x] = lut[k[x]];
        }
    }

private:
    const Array2dT<unsigned char>& source;
    const T* lut;
    Array2dT<T>& destination;
    bool columnOrder;
    std::vector<unsigned char> clear;
    NhoodLutBits bits;
    bool twoValued = false;
};

// An empty image returns before the operation is built or Run is called.
template <class T>
void NhoodLutByRows(const Array2dT<unsigned char>& source, const T* lut, Array2dT<T>& destination, bool columnOrder) {
    if (source.GetWidth() <= 0 || source.GetHeight() <= 0) return;
    CNhoodLutRows<T> rows(source, lut, destination, columnOrder);
    rows.Run();
}

}  // namespace

// A table of 512 entries goes to the row kernels, any other length to the operation's two passes.
// A table of 256 entries therefore reaches ProcessBlock, whose length check refuses it before
// anything is written.
template <class T>
void ComputeNhoodLut(const Array2dT<unsigned char>& source, const ArrayNT<T>& table, Array2dT<T>& destination,
                     bool columnOrder) {
    CComputeNhoodLutT<T> op(source, table, destination, columnOrder);
    long long length = 1;
    for (int i = 0; i < table.GetDimsNum(); ++i) length *= table.GetRoiSize(i);
    if (length == 512) {
        NhoodLutByRows(source, table.GetData(), destination, columnOrder);
        return;
    }
    // The interior and border passes write separate pixels and read only the source, so neither
    // depends on the other's results.
    Roi2d<int> block(0, 0, source.GetWidth(), source.GetHeight());
    op.ProcessBlock(block);
    Roi2d<int> whole = block;
    op.ComputeBorder(whole);
}

// The template bodies are in a source file, so callers can link only against the types listed
// here. A new element type needs its own line.
#define KRT_NHOOD_LUT_INSTANCE(T)                                                                          \
    template class CComputeNhoodLutT<T>;                                                                   \
    template void ComputeNhoodLut<T>(const Array2dT<unsigned char>&, const ArrayNT<T>&, Array2dT<T>&, bool);
KRT_NHOOD_LUT_INSTANCE(std::int64_t)
KRT_NHOOD_LUT_INSTANCE(std::uint64_t)
KRT_NHOOD_LUT_INSTANCE(double)
KRT_NHOOD_LUT_INSTANCE(float)
KRT_NHOOD_LUT_INSTANCE(int)
KRT_NHOOD_LUT_INSTANCE(unsigned int)
KRT_NHOOD_LUT_INSTANCE(short)
KRT_NHOOD_LUT_INSTANCE(unsigned short)
KRT_NHOOD_LUT_INSTANCE(signed char)
KRT_NHOOD_LUT_INSTANCE(unsigned char)
#undef KRT_NHOOD_LUT_INSTANCE
