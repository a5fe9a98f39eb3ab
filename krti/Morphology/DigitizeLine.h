// DigitizeLine (x0, x1, y0, y1, xs, ys): appends the cells of the digital segment
// from (x0, y0) to (x1, y1) to the lists, in order from the first end to the second.
// When |x1 - x0| >= |y1 - y0| there is one cell for every x between the ends, with
// y = sy + (x - sx) * (dy / dx) rounded half away from zero, (sx, sy) the end with
// the smaller x and (dx, dy) the step from it to the other end, in double precision;
// otherwise the same with x and y exchanged. Equal ends give the single cell.
// The coordinates are formed in 64 bits, so any int ends are safe; the lists grow by
// the number of cells (|dx| or |dy| plus one).
#ifndef KRT_MORPHOLOGY_DIGITIZELINE_H
#define KRT_MORPHOLOGY_DIGITIZELINE_H

#include "DynamicVector2.h"

void DigitizeLine(int x0, int x1, int y0, int y1, CDynamicVector2<int>& xs, CDynamicVector2<int>& ys);

#endif  // KRT_MORPHOLOGY_DIGITIZELINE_H
