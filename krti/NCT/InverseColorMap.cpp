/*
 * Fills a cube with a near colour-map entry for each cell by letting the entries compete one after
 * another. Build starts an entry at its own cell and steps through the red planes, WalkPlane steps
 * through the green rows of a plane, and WalkRow claims blue cells. The three share their state in
 * members: an inner walk moves the stored start of its row or plane to the first place that
 * claimed, and the next walk resumes there unless its restart flag is set.
 */
#include "NCT/InverseColorMap.h"

#include <cstring>

namespace {
int InvCmapClampValue(int v, int top) { return v < 0 ? 0 : (v > top ? top : v); }
}  // namespace

void CInverseColorMap::Build(int entries, const CColorMapRows& map, unsigned cubeBits, unsigned depth,
                             unsigned int* distances, int* indices) {
    const int a = static_cast<int>(cubeBits);
    const int shift = static_cast<int>(depth) - a;
    cellsPerAxis = 1 << a;
    cellWidth = 1 << shift;
    cellWidthSquared = cellWidth * cellWidth;
    greenStride = cellsPerAxis;
    redStride = cellsPerAxis * cellsPerAxis;
    distanceCube = distances;
    indexCube = indices;
    const long cells = static_cast<long>(redStride) * cellsPerAxis;
    // Bytes of 0xFF make each stored distance the unsigned maximum, so an unclaimed cell loses to
    // any smaller distance.
    std::memset(distances, 0xFF, static_cast<size_t>(cells) * sizeof(unsigned int));
    if (entries <= 0) return;

    const int top = (1 << depth) - 1;
    const int half = cellWidth / 2;
    const int twiceSq = 2 * cellWidthSquared;
    for (int i = 0; i < entries; ++i) {
        entryIndex = i;
        const int vR = InvCmapClampValue(map.red[i], top);
        const int vG = InvCmapClampValue(map.green[i], top);
        const int vB = InvCmapClampValue(map.blue[i], top);
        redCentre = vR >> shift;
        greenCentre = vG >> shift;
        blueCentre = vB >> shift;
        // Offset from the cell centre: with cellWidth 8 and vR = 13, the cell is 1, its centre 12
        // and the offset 1.
        const int oR = vR - half - redCentre * cellWidth;
        const int oG = vG - half - greenCentre * cellWidth;
        const int oB = vB - half - blueCentre * cellWidth;
        startDistance = oR * oR + oG * oG + oB * oB;
        // Change in squared distance for one cell upward. In the same example it is 2 * (64 * 2 -
        // 8 * 13) = 48, which is 7 * 7 - 1 * 1; each further step is 2 * 64 = 128 larger.
        redStartStep = 2 * (cellWidthSquared * (redCentre + 1) - cellWidth * vR);
        greenStartStep = 2 * (cellWidthSquared * (greenCentre + 1) - cellWidth * vG);
        blueStartStep = 2 * (cellWidthSquared * (blueCentre + 1) - cellWidth * vB);
        ownPosition = static_cast<long>(redCentre) * redStride + static_cast<long>(greenCentre) * greenStride + blueCentre;

        // Upward in red.
        bool found = false;
        if (redCentre < cellsPerAxis) {
            planeDistance = startDistance;
            planePosition = ownPosition;
            redStep = redStartStep;
            for (int r = redCentre; r < cellsPerAxis; ++r) {
                if (WalkPlane(r == redCentre))
                    found = true;
                else if (found)
                    break;
                // WalkPlane may have moved the plane start along green. The red step still fits,
                // because the squared distance is a sum of separate channel terms.
                planeDistance += redStep;
                redStep += twiceSq;
                planePosition += redStride;
            }
        }
        // Downward in red.
        redStep = redStartStep - twiceSq;
        // redStep is now the difference between the own plane and the one below, hence the
        // subtraction: 48 - 128 = -80 turns distance 1 into 81 = 9 * 9.
        planeDistance = startDistance - redStep;
        planePosition = ownPosition - redStride;
        // found carries over from the upward pass, so after a claim there the first miss here ends
        // the walk. With redCentre 0 the loop does not run and the negative position goes unused.
        for (int r = redCentre - 1; r >= 0; --r) {
            if (WalkPlane(r == redCentre - 1))
                found = true;
            else if (found)
                break;
            redStep -= twiceSq;
            planeDistance -= redStep;
            planePosition -= redStride;
        }
    }
}

int CInverseColorMap::WalkPlane(int restart) {
    const int twiceSq = 2 * cellWidthSquared;
    if (restart) {
        greenHere = greenCentre;
        greenStep = greenStartStep;
    }
    bool found = false;

    // Upward in green.
    long columnPosition = planePosition;
    // The column values stay at the entry's own blue cell while WalkRow shifts rowPosition and
    // rowDistance along blue, so only they can become the new plane start.
    int columnDistance = planeDistance;
    rowPosition = planePosition;
    rowDistance = planeDistance;
    int step = greenStep;
    bool first = true;
    for (int g = greenHere; g < cellsPerAxis; ++g) {
        if (WalkRow(first)) {
            if (!found) {
                if (g > greenHere) {
                    greenHere = g;
                    planePosition = columnPosition;
                    planeDistance = columnDistance;
                    greenStep = step;
                }
                found = true;
            }
        } else if (found) {
            break;
        }
        first = false;
        columnPosition += greenStride;
        rowPosition += greenStride;
        columnDistance += step;
        rowDistance += step;
        step += twiceSq;
    }

    // Downward in green.
    step = greenStep - twiceSq;
    // The upward pass may have moved greenHere; planePosition, planeDistance and greenStep moved
    // with it, so the row below is derived from them.
    columnPosition = planePosition - greenStride;
    columnDistance = planeDistance - step;
    rowPosition = columnPosition;
    rowDistance = columnDistance;
    first = true;
    for (int g = greenHere - 1; g >= 0; --g) {
        if (WalkRow(first)) {
            if (!found) {
                greenHere = g;
                planePosition = columnPosition;
                planeDistance = columnDistance;
                greenStep = step;
                found = true;
            }
        } else if (found) {
            break;
        }
        first = false;
        step -= twiceSq;
        columnDistance -= step;
        rowDistance -= step;
        columnPosition -= greenStride;
        rowPosition -= greenStride;
    }
    return found ? 1 : 0;
}

bool CInverseColorMap::WalkRow(bool restart) {
    const int twiceSq = 2 * cellWidthSquared;
    if (restart) {
        blueHere = blueCentre;
        blueStep = blueStartStep;
    }
    unsigned int* d = distanceCube;
    int* idx = indexCube;
    bool found = false;

    // Upward search, then fill.
    int b = blueHere;
    long pos = rowPosition;
    int dist = rowDistance;
    int step = blueStep;
    for (; b < cellsPerAxis; ++b, ++pos, dist += step, step += twiceSq) {
        if (d[pos] > static_cast<unsigned int>(dist)) {
            // Later rows begin their search at this cell instead of at the entry's own blue cell.
            if (b > blueHere) {
                blueHere = b;
                rowPosition = pos;
                rowDistance = dist;
                blueStep = step;
            }
            found = true;
            break;
        }
    }
    // The strict comparison leaves ties to the entry already stored; testing b first keeps pos
    // inside the row.
    for (; b < cellsPerAxis && d[pos] > static_cast<unsigned int>(dist); ++b, ++pos, dist += step, step += twiceSq) {
        d[pos] = static_cast<unsigned int>(dist);
        idx[pos] = entryIndex;
    }

    // Downward search (unless the upward one claimed), then fill.
    b = blueHere - 1;
    step = blueStep - twiceSq;
    dist = rowDistance - step;
    pos = rowPosition - 1;
    if (!found) {
        for (; b >= 0; --b, --pos) {
            if (d[pos] > static_cast<unsigned int>(dist)) {
                blueHere = b;
                rowPosition = pos;
                rowDistance = dist;
                blueStep = step;
                found = true;
                break;
            }
            // step shrinks before it is subtracted, the reverse of the upward order, since a
            // downward move undoes the step of the lower cell.
            step -= twiceSq;
            dist -= step;
        }
    }
    // After a downward search this starts on the cell that was found, which the search located but
    // did not write.
    while (b >= 0 && d[pos] > static_cast<unsigned int>(dist)) {
        d[pos] = static_cast<unsigned int>(dist);
        idx[pos] = entryIndex;
        step -= twiceSq;
        dist -= step;
        --b;
        --pos;
    }
    return found;
}
