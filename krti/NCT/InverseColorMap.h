// Inverse colour-map cube: for every cell of the RGB cube, the index of the colour-map
// entry nearest to the cell, so that a colour's nearest entry is one table look-up.
//
// The cube has C = 2^a cells per axis (a = cube bits); colours have d bits per channel
// (d >= a), so a cell spans x = 2^(d - a) values per axis. Cell (r, g, b) lies at
// r C^2 + g C + b (red slowest, blue fastest); colour (R, G, B) lies in the cell
// (R >> (d - a), G >> (d - a), B >> (d - a)).
//
// Build enters the entries in index order. Each entry walks outward from its own cell,
// plane by plane (red), row by row (green) and cell by cell (blue), and claims the
// cells where it is strictly nearer than what is stored; every pass stops at the first
// plane, row or cell past the run it claims. Distances are carried incrementally:
// for x >= 2 they are the squared distance from the entry to the cell centre; for
// x = 1 they are sum_c (j_c - v_c)(j_c - v_c + 1). Equal distances keep the earlier
// (lower) index. The walk defines the table: in a very few cells it keeps an earlier
// entry that an exhaustive search would replace by a nearer one.
//
// The caller owns both cubes (C^3 values each). The distance cube is filled with
// 0xFFFFFFFF first; with no entries the index cube is left untouched. Entry values
// are clamped to 0 ... 2^d - 1, so no entry reaches outside the cubes.
#ifndef KRT_NCT_INVERSECOLORMAP_H
#define KRT_NCT_INVERSECOLORMAP_H

// The red, green and blue rows of a colour map, N values each.
struct CColorMapRows {
    const int* red;
    const int* green;
    const int* blue;
};

class CInverseColorMap {
public:
    CInverseColorMap() {}
    void Build(int entries, const CColorMapRows& map, unsigned cubeBits, unsigned depth, unsigned int* distances,
               int* indices);
    // One plane of the red walk; non-zero when it claimed at least one cell.
    int WalkPlane(int restart);

private:
    // Walks the blue run of the current row from the row start; true on a claim.
    bool WalkRow(bool restart);

    // The entry being entered.
    int blueCentre = 0, greenCentre = 0, redCentre = 0;
    int rowDistance = 0, planeDistance = 0, startDistance = 0;
    int blueStartStep = 0, greenStartStep = 0, redStartStep = 0;
    // Cell positions (the same in both cubes).
    long rowPosition = 0, planePosition = 0, ownPosition = 0;
    int greenStride = 0, redStride = 0, cellWidth = 0, cellWidthSquared = 0, cellsPerAxis = 0;
    int entryIndex = 0;
    unsigned int* distanceCube = nullptr;
    int* indexCube = nullptr;
    // Walk state.
    int greenHere = 0, greenStep = 0, blueHere = 0, blueStep = 0, redStep = 0;
};

#endif  // KRT_NCT_INVERSECOLORMAP_H
