// RunRowBands (rows, bandRows, body): calls body(firstRow, rowCount) once for every
// band of bandRows consecutive rows of 0 .. rows - 1 (the last band may be shorter),
// the bands shared out over the thread pool (a CTOperation1d over the band indices).
// The bands depend on rows and bandRows alone, never on the pool size, so a body
// whose result for a row depends only on its band gives the same image for every
// pool size. Nothing happens for rows <= 0; bandRows below 1 counts as 1. A failure
// inside a body is reported as the threading layer reports it ("Error within
// threaded function" when several threads run, the body's own error on one).
//
// RunRowBands (rows, bandRows, rowWork, body): the same bands, with the work of one row
// estimated (PayingGrain.h): bands are taken together into blocks that pay for their
// threads, and an image whose work does not pay for a second thread runs on the calling
// thread. The bands, and so the result, stay those of the first form.
//
// BandRowsFor (multipleOf): a band height near 64 rows that is a multiple of
// multipleOf (at least 1), for bodies whose row pattern repeats with that period.
#ifndef KRT_COMMON_ROWBANDS_H
#define KRT_COMMON_ROWBANDS_H

#include <functional>

#include "PayingGrain.h"

void RunRowBands(int rows, int bandRows, const std::function<void(int, int)>& body);
void RunRowBands(int rows, int bandRows, const ElementWork& rowWork, const std::function<void(int, int)>& body);

int BandRowsFor(int multipleOf);

#endif  // KRT_COMMON_ROWBANDS_H
