// Measurements of the labelled regions of a two-dimensional label image.
//
// Axes: the label image has width W (the host's row index, "x") and height H (the
// host's column index, "y"), both counted from 0. Labels are ints; a value of 0 or
// less is background. Region k (k = 1 .. L, L the largest label) is the set of pixels
// holding k; its pixels are listed in the host's linear-index order (y outer, x inner).
//
// A request is 24 one-byte flags indexed by RegionPropertyId (0: nothing); a record's
// `computed` flags use the same ids, with 0 marking the pixel lists as present and
// 23 the moment group (centroid, axes, eccentricity, orientation) as done.
// Properties are computed at most once per region; one that needs another computes
// that one first.
//
// CRegionProperties (labels, request, foreground, connectivity[, visitor]): measures
//   every region, one after the other on the calling thread (TGetProps); entry k - 1
//   is the record of label k, null for a label without pixels. The scan gathers the
//   pixels of all labels in one counting pass into one list ordered by label.
//   A largest label above the pixel count is refused before anything else is made
//   ("Label values must not exceed the number of pixels"), so memory follows the
//   image, not the label values. GetRegion (i): the record of label i + 1 ("index out
//   of range" for i outside 0 .. L - 1, "Null pointer" for a label without pixels).
//   foreground is the value written into region images (1 in every use);
//   connectivity (4 or 8) serves EulerNumber and Perimeter.
//
// The region image of a record covers its scan box (x0, y0, width, height), the
// bounding box of its pixels, and holds the foreground value on the region and 0
// elsewhere. Coordinates in the records are 0-based label-image positions; hull
// vertices and extrema lie on half-pixel positions.
//
// ConvexHull is the hull of the midpoints of the region's outer pixel edges, taken
// from the first and last pixel of each region-image row (the same corners as from
// every pixel), clockwise in the host's display from the left edge of the top pixel
// of the leftmost column, closed. ConvexImage rasterises it over the box with the
// polygon rasteriser (pixel centres inside); FilledImage fills holes found with
// 4-connected background.
#ifndef KRT_REGIONPROPERTIES_REGIONPROPERTIES_H
#define KRT_REGIONPROPERTIES_REGIONPROPERTIES_H

#include <memory>
#include <vector>

#include "ArrayNT.h"
#include "DynamicVector2.h"

enum RegionPropertyId {
    rpPixelLists = 0,
    rpArea = 1,
    rpCentroid = 2,
    rpBoundingBox = 3,
    rpSubarrayIdx = 4,
    rpMajorAxisLength = 5,
    rpMinorAxisLength = 6,
    rpEccentricity = 7,
    rpOrientation = 8,
    rpConvexHull = 9,
    rpConvexImage = 10,
    rpConvexArea = 11,
    rpImage = 12,
    rpFilledImage = 13,
    rpFilledArea = 14,
    rpEulerNumber = 15,
    rpExtrema = 16,
    rpEquivDiameter = 17,
    rpSolidity = 18,
    rpExtent = 19,
    rpPixelIdxList = 20,
    rpPixelList = 21,
    rpPerimeter = 22,
    rpMomentGroup = 23,
    rpFlagCount = 24
};

// One labelled region. Lists and images are made only when a property needs them (a
// record costs one allocation until then: there may be as many records as pixels).
struct RegionProperties {
    unsigned char computed[rpFlagCount] = {};
    double area = 0;
    // Bounding box in label-image coordinates.
    int boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;
    // Mean y, mean x.
    double centroidY = 0, centroidX = 0;
    // Closed hull polygon (last vertex = first).
    std::vector<double> hullX, hullY;
    std::unique_ptr<Array2dT<unsigned char>> convexImage;
    double convexArea = 0, eccentricity = 0, equivDiameter = 0;
    int eulerNumber = 0;
    double extent = 0;
    // Eight y coordinates, then the eight x coordinates, in the order top-left,
    // top-right, right-top, right-bottom, bottom-right, bottom-left, left-bottom,
    // left-top (host view).
    double extrema[16] = {};
    double filledArea = 0;
    std::unique_ptr<Array2dT<unsigned char>> filledImage;
    std::unique_ptr<Array2dT<unsigned char>> image;
    double majorAxisLength = 0, minorAxisLength = 0, orientation = 0, perimeter = 0;
    std::vector<double> pixelX, pixelY;
    double solidity = 0;
    int scanX0 = 0, scanY0 = 0, scanWidth = 0, scanHeight = 0;
};

// Receives the regions while they are measured: Begin (L) once the labels are
// scanned, then Region (i, record) for each label i + 1 with pixels, in label order,
// as soon as its record is complete. When Region returns, the record's lists and
// images are released (its numbers stay), so a caller that turns records into
// results one by one never holds the lists of every region at once.
class CRegionVisitor {
public:
    virtual ~CRegionVisitor() {}
    virtual void Begin(int L) = 0;
    virtual void Region(int i, RegionProperties& record) = 0;
};

class CRegionProperties : public CDynamicVector2<RegionProperties*> {
public:
    class TGetProps;

    CRegionProperties(const Array2dT<int>& labels, const unsigned char* request, unsigned char foreground,
                      int connectivity, CRegionVisitor* visitor = nullptr);
    ~CRegionProperties() override;
    CRegionProperties(const CRegionProperties&) = delete;
    CRegionProperties& operator=(const CRegionProperties&) = delete;

    RegionProperties* GetRegion(int i);

    // Per-region routines on (region image, request, record); each returns at once
    // when its computed flag is set.
    void Area(const Array2dT<unsigned char>& image, const unsigned char* request, RegionProperties& r);
    void BoundingBox(const Array2dT<unsigned char>& image, const unsigned char* request, RegionProperties& r);
    void MomentGroup(const Array2dT<unsigned char>& image, const unsigned char* request, RegionProperties& r);
    void Hull(const Array2dT<unsigned char>& image, const unsigned char* request, RegionProperties& r);
    void ConvexImage(const Array2dT<unsigned char>& image, const unsigned char* request, RegionProperties& r);
    void PixelLists(const Array2dT<unsigned char>& image, const unsigned char* request, RegionProperties& r);
    void Extrema(const Array2dT<unsigned char>& image, const unsigned char* request, RegionProperties& r);
    void FilledImage(const Array2dT<unsigned char>& image, const unsigned char* request, RegionProperties& r);
    void Perimeter(const Array2dT<unsigned char>& image, const unsigned char* request, RegionProperties& r);
    // Every requested property of one region, in dependency order.
    void Dispatch(const Array2dT<unsigned char>& image, const unsigned char* request, RegionProperties& r);

private:
    unsigned char foreground;
    unsigned char request[rpFlagCount];
    int connectivity;
    int width, height;
    CRegionVisitor* visitor;
};

#endif  // KRT_REGIONPROPERTIES_REGIONPROPERTIES_H
