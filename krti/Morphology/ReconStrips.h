// ReconStrips: reconstruction by dilation of one framed plane in strips of whole rows
// over the thread pool, under the 4- or 8-neighbourhood.
//
// Reconstruction by dilation is the unique fixpoint of J = min(I, max(J, neighbours
// of J)) above the marker, and any order of monotone updates reaches it: the strips
// give the same values as one pass over the plane. The plane is cut into strips of
// `stripRows` rows (rows along the frame's first dimension, which is contiguous). Each
// strip is first reconstructed on its own, in parallel: by the platform's
// reconstruction on the strip's rows (kPlatform: the frame must then hold equal
// neutral values in J and I, the lowest of the type, because the platform sees
// nothing outside the rows) or by the own hybrid engine restricted to the strip
// (kOwn: a raster scan, an anti-raster scan queueing the pixels that can still raise a
// neighbour, first-in first-out propagation; the frame may feed the plane as hole
// filling's does). Then rounds of exchange: every edge-row pixel a strip has raised
// since it last told its neighbours is published with its value; in the next round
// each strip raises its own edge row from the neighbours' published pixels (through
// the neighbourhood, limited by the mask), queues what rose and propagates it inside
// the strip, first in first out. A round works on the strips that received something
// and costs what they received and raised, never a strip's whole size; rounds whose
// work does not pay for the pool run on the calling thread. After `maxRounds` rounds
// (a path crossing strip boundaries again and again) one serial first-in first-out
// propagation over the whole plane, from the pixels not yet told to a neighbour,
// finishes from the current state, which is still below the result.
// Each strip's work in a round depends only on its own pixels and what its
// neighbours published in the round before, so the result does not depend on the
// scheduling either.
//
// Floating-point zeros of both signs compare equal, so which one a pixel ends with
// depends on the order of the updates: the callers give a plane that holds zeros of
// both signs (ReconPlaneHasMixedZeros) one strip, whatever the pool size. Values only
// ever move from one element to another, so with zeros of one sign there is nothing
// to tie.
//
// J and I point at the plane's frame corner (element (-1, -1)); W is the row step
// (the plane's width w + 2), h the number of rows, so the plane spans (h + 2) W
// elements. The frame's elements must hold equal values in J and I (they are read,
// never written).
#ifndef KRT_MORPHOLOGY_RECONSTRIPS_H
#define KRT_MORPHOLOGY_RECONSTRIPS_H

#include <functional>
#include <vector>

#include "Memalloc.h"
#include "Morphology/MorphFrame.h"

enum class ReconStripLocal { kOwn, kPlatform };

struct ReconStripPlan {
    int stripRows = 1;  // rows per strip, the last strip taking what is left
    int maxRounds = 0;  // exchange rounds before the serial finish
};

// The plan for a w x h plane of elements of `bytes` bytes on the current pool: strips
// of PayingGrains2d's rows for the estimated work of a pixel (one strip, h rows, when
// the plane does not pay for a second thread), and a bound on the rounds that grows
// with the number of strips.
ReconStripPlan ReconPlanStrips(int w, int h, int bytes);

template <class T>
void ReconstructPlaneStrips(T* J, const T* I, int W, int h, int code, const ReconStripPlan& plan,
                            ReconStripLocal local);

// True when the plane, frame included, holds zeros of both signs, in J and I together
// (never for the integer types). Runs in the strips of the plan over the pool.
template <class T>
bool ReconPlaneHasMixedZeros(const T* J, const T* I, int W, int h, const ReconStripPlan& plan);

// 4 or 8 when `full` is exactly the 4- or 8-neighbourhood of the planes of a frame of
// border 1 (in any order), else 0: the offsets the strips can take over.
int ReconPlaneCode(const MorphFrame& frame, const std::vector<int>& full);

// The copies around the engine. ReconForRuns calls body(r, at) for every interior run
// r of the frame (in memory order, at = frame.runStarts[r]), in bands of rows over the
// pool (as many threads as a copy of `bytes` bytes read and written per element pays
// for); ReconFramePlanes writes `value` into the frame of every plane of the first two
// dimensions of a frame of border 1 (rows -1 and h, columns -1 and w: what the plane
// neighbourhood reaches), which, with the runs, is all the strips read of a buffer
// that was never initialised.
void ReconForRuns(const MorphFrame& frame, double bytes, const std::function<void(int, int)>& body);
template <class T>
void ReconFramePlanes(T* buf, const MorphFrame& frame, T value);

// The engine's two work blocks of the pixel layer over a frame of border 1, J (the
// marker) and I (the mask): not zeroed (large ones as huge pages), the planes' frames
// holding frameValue in both. The runs are the caller's to write; with the frames they
// are all the engine reads.
template <class T>
struct ReconWork {
    ReconWork(const MorphFrame& frame, T frameValue);
    IppsBlock<T> jBlock, iBlock;
    T* J;
    T* I;
};

#endif  // KRT_MORPHOLOGY_RECONSTRIPS_H
