// Contrast-limited adaptive histogram equalisation of one single-precision image
// whose values are expected in [0, 1].
//
// The image is seen as padded by mirroring (symmetric, the edge pixel repeated) and cut
// into NW x NH tiles of an even size; each tile's histogram of nBins bins (value x
// counts in bin trunc(x (nBins - 1) + 0.5), values below 0 in the first bin, above 1 in
// the last, NaN in none) is clipped at a limit, the excess spread back over the bins,
// and its running sum made into a mapping from bin to output value in [rangeMin,
// rangeMax] after a uniform, Rayleigh or exponential target. Every output pixel is the
// bilinear blend of the four mappings of the tiles whose centres surround it, each read
// at the bin the pixel was counted in (NaN reads the first bin). The tiles read the
// image through the mirror (no padded copy is made) and are counted block-parallel
// over the tiles; the blend runs over row bands of the image on the pool, vectorised
// (ClaheBlendRows.h). The result does not depend on the pool size.
//
// AdaptHistEq::Init (imageSize, numTiles, nBins): the geometry for images of that
//   size; at least 2 tiles and no more tiles than pixels along each side (the caller
//   checks), nBins >= 1 ("\"NBins\" must be at least 1"); the tile tables of
//   NW nBins x NH values are sized in 64 bits ("Memory allocation failed").
// AdaptHistEq::Compute (src, dst, clipLimit, rangeMin, rangeMax, normalizer,
//   distribution, alpha): src's region must have the Init size ("Sizes mismatch");
//   clipLimit in [0, 1]; distribution 0 Uniform, 1 Rayleigh, 2 Exponential ("Illegal
//   value" otherwise); every mapping value is divided by normalizer. Each pixel of
//   src is read before its own pixel of dst is written, so dst may be src itself.
// AdaptHistEq::Compute8u (src, dst, scale, logical, clipLimit, rangeMin, rangeMax,
//   normalizer, distribution, alpha): the same for byte images whose values stand for
//   x = byte * scale (single precision): the tiles count the bytes and the blend reads
//   tables of the 256 byte values (per cell column and tile row, the left and right
//   mapping values side by side), so no single-precision image is made. The
//   result goes into the byte image dst as x * 255 rounded to nearest (ties to even)
//   and saturated, or, with logical, as 1 where it is at least 0.5 and 0 elsewhere:
//   the same bytes as Compute followed by that conversion.
// ClipHistogram (h, clip, n): clips n counts at clip and spreads the excess back.
// MakeMapping (h, map, rangeMin, rangeMax, normalizer, tilePixels, distribution,
//   alpha): the mapping of one tile from its clipped histogram; each bin's closed
//   form evaluated in double, capped at rangeMax and rounded once to single
//   precision, so the last bin gives rangeMax for every alpha.
#ifndef KRT_MEX_CLAHE_ADAPTHISTEQ_H
#define KRT_MEX_CLAHE_ADAPTHISTEQ_H

#include <atomic>
#include <memory>
#include <vector>

#include "ArrayNT.h"
#include "Margins2d.h"
#include "Roi2d.h"
#include "Size2d.h"
#include "TOperation.h"
#include "Vector2.h"
#include "VectorNT.h"

// Four ints: left, right, top, bottom.
template <class T>
struct Border2d {
    T left = 0, right = 0, top = 0, bottom = 0;
};

void ClipHistogram(VectorNT<float>& histogram, float clipCount, int nBins);
void MakeMapping(const VectorNT<float>& histogram, VectorNT<float>& mapping, float rangeMin, float rangeMax,
                 float normalizer, int tilePixels, int distribution, double alpha);

class AdaptHistEq {
public:
    AdaptHistEq();
    ~AdaptHistEq();
    AdaptHistEq(const AdaptHistEq&) = delete;
    AdaptHistEq& operator=(const AdaptHistEq&) = delete;

    void Init(const Size2d<int>& imageSize, const Size2d<int>& numTiles, int nBins);
    void Compute(const Array2dT<float>& src, Array2dT<float>& dst, float clipLimit, float rangeMin, float rangeMax,
                 float normalizer, int distribution, double alpha);
    void Compute8u(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, float scale, bool logical,
                   float clipLimit, float rangeMin, float rangeMax, float normalizer, int distribution, double alpha);

    // Read access for tests and the interpolation.
    const Size2d<int>& GetTileSize() const { return tileSize; }
    const Margins2d& GetMargins() const { return margins; }
    float ClipCount(float clipLimit) const;
    const Array2dT<float>& GetMappings() const { return mappings; }
    // Whether Compute8u's byte tables are of a reasonable size (at most 4096 tiles);
    // callers take Compute on a single-precision copy otherwise.
    bool ByteTablesFit() const;

    // The tiles' histograms, clipping and mappings, block-parallel over the tiles
    // (each tile writes only its own slots); constructing it runs it. The source is
    // either single precision (src32f) or bytes with their bins (src8u, bins8u). Byte
    // tiles are counted in parts of their rows (about 512 parts over the image, of
    // 16 rows at least), so that the pool shares out small pieces; the
    // part that ends a tile adds the parts' counts (exact integers, the same whatever
    // the parts) and makes its mapping.
    class TComputeTiles : public CTOperation1d {
    public:
        TComputeTiles(AdaptHistEq* engine, const Array2dT<float>* src32f, const Array2dT<unsigned char>* src8u,
                      const int* bins8u, float clipCount, float rangeMin, float rangeMax, float normalizer,
                      int distribution, double alpha);
        void InitRegion() override;
        void ProcessBlock(Range1d& block) override;

    private:
        AdaptHistEq* engine;
        const Array2dT<float>* src32f;
        const Array2dT<unsigned char>* src8u;
        const int* bins8u;
        float clipCount, rangeMin, rangeMax, normalizer;
        int distribution;
        double alpha;
        int parts;                              // row parts per tile
        std::vector<int> partCounts;            // 256 byte counts per part
        std::unique_ptr<std::atomic<int>[]> partsDone;  // per tile
    };

private:
    void ComputeTileMappings(const Array2dT<float>* src32f, const Array2dT<unsigned char>* src8u,
                             const int* bins8u, float clipCount, float rangeMin, float rangeMax, float normalizer,
                             int distribution, double alpha);
    template <class Row>
    void Interpolate(int rows, const Row& row);

    CVector2<Roi2d<int>> tiles;
    CVector2<Roi2d<int>> tileSlots;
    CVector2<Roi2d<int>> cells;
    CVector2<Border2d<int>> cellTiles;
    Array2dT<float> histograms;
    Array2dT<float> mappings;
    Size2d<int> imageSize;
    Size2d<int> tileSize;
    Size2d<int> numTiles;
    Roi2d<int> tileArea;
    int nBins;
    Margins2d margins;
    // The image column and row that each padded column and row mirrors.
    CVector2<int> columnSource;
    CVector2<int> rowSource;
};

#endif  // KRT_MEX_CLAHE_ADAPTHISTEQ_H
