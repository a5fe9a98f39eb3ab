// Delaunay triangulation by insertion from outside the hull and diagonal swaps.
#include "Triangulation/DTRIS2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>

#include "Exception.h"

namespace {

// 100 times the machine epsilon found by halving 1 while 1 + half > 1.
double Tolerance() {
    // For plain double arithmetic the loop stops at 2^-52, since 1 + 2^-53 rounds back to 1. The
    // tolerance is then about 2.2e-14.
    double eps = 1.0;
    while (1.0 + eps / 2.0 > 1.0) eps /= 2.0;
    return 100.0 * eps;
}

const double kTol = Tolerance();

// Entry k (1-based) of triangle t (1-based) of a table.
inline int& At(int* table, int t, int k) { return table[3 * (t - 1) + k - 1]; }
// In both tables edge k of a triangle runs from its vertex k to vertex Next(k), and the triangle's
// inside lies to the left. A positive neighbour entry is the triangle across that edge. A negative
// one marks a hull edge and links to the next hull edge counterclockwise: edge e of triangle t is
// stored as -(3 * t + e - 1), so -13 means triangle 4, edge 2.
inline int At(const int* table, int t, int k) { return table[3 * (t - 1) + k - 1]; }

inline double X(const double* p, int k) { return p[2 * (k - 1)]; }
inline double Y(const double* p, int k) { return p[2 * (k - 1) + 1]; }

// The edge after / before e in 1..3.
inline int Next(int e) { return e % 3 + 1; }
inline int Prev(int e) { return e == 1 ? 3 : e - 1; }

// Tells where point u lies seen along v1 to v2: 1 right, -1 left, 0 on the line within tolerance.
int Side(const double* p, int u, int v1, int v2) {
    return LINE_SIDE(X(p, u), Y(p, u), X(p, v1), Y(p, v1), X(p, v2), Y(p, v2), 0.0);
}

// 1 when the diagonal a-b of the quadrilateral P, a, c, b must become P-c.
bool MustSwap(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    const double dx10 = x1 - x0, dy10 = y1 - y0;
    const double dx12 = x1 - x2, dy12 = y1 - y2;
    const double dx30 = x3 - x0, dy30 = y3 - y0;
    const double dx32 = x3 - x2, dy32 = y3 - y2;
    const double tola = kTol * std::max(std::max(std::fabs(dx10), std::fabs(dy10)),
                                        std::max(std::fabs(dx30), std::fabs(dy30)));
    const double tolb = kTol * std::max(std::max(std::fabs(dx12), std::fabs(dy12)),
                                        std::max(std::fabs(dx32), std::fabs(dy32)));
    // The signs of these dot products tell whether the angles at P and at c are acute or obtuse.
    // Two acute angles sum to less than 180 degrees and keep the diagonal; two obtuse ones force
    // the swap. With P (0,0), a (1,-2), c (2,0), b (1,2) both products are -3, so a-b is replaced.
    const double ca = dx10 * dx30 + dy10 * dy30;
    const double cb = dx12 * dx32 + dy12 * dy32;
    if (ca > tola && cb > tolb) return false;
    if (ca < -tola && cb < -tolb) return true;
    // For mixed angles this has the sign of the sine of their sum, negative beyond 180 degrees.
    // Four points on one circle, such as a square's corners, give 0 and keep the diagonal; without
    // that margin two equally good diagonals could be swapped back and forth.
    const double s = (dx10 * dy30 - dx30 * dy10) * cb + (dx32 * dy12 - dx12 * dy32) * ca;
    return s < -std::max(tola, tolb);
}

// In triangle t, the entry of table that equals `from` becomes `to`.
void Relink(int* neighbours, int t, int from, int to) {
    // from must be one of the three entries: the last branch writes without testing.
    if (At(neighbours, t, 1) == from)
        At(neighbours, t, 1) = to;
    else if (At(neighbours, t, 2) == from)
        At(neighbours, t, 2) = to;
    else
        At(neighbours, t, 3) = to;
}

// The edge of triangle t that ends at vertex v.
int EdgeEndingAt(const int* vertices, int t, int v) {
    // Edge 3 runs from vertex 3 back to vertex 1, hence the shift by one. v must be a vertex of t,
    // as the last case is assumed.
    if (At(vertices, t, 1) == v) return 3;
    if (At(vertices, t, 2) == v) return 1;
    return 2;
}

// Walks from (t, e) over inner edges, always taking the edge that ends at vertex v,
// to the hull edge there, and makes it link to `link`.
void SetHullLink(const int* vertices, int* neighbours, int t, int e, int v, int link) {
    // Each step crosses into the next triangle around v, so the walk ends at the hull edge that
    // arrives at v. That edge's link must be renewed whenever the hull edge leaving v gets a new
    // triangle or edge number.
    while (At(neighbours, t, e) > 0) {
        t = At(neighbours, t, e);
        e = EdgeEndingAt(vertices, t, v);
    }
    At(neighbours, t, e) = link;
}

void FatalLine() { std::cout << "\n" << "DTRIS2 - Fatal error!\n"; }

}  // namespace

int LINE_SIDE(double xu, double yu, double xv1, double yv1, double xv2, double yv2, double dv) {
    const double dx = xv2 - xv1, dy = yv2 - yv1;
    const double dxu = xu - xv1, dyu = yu - yv1;
    const double tolabs = kTol * std::max(std::max(std::max(std::fabs(dx), std::fabs(dy)),
                                                   std::max(std::fabs(dxu), std::fabs(dyu))),
                                          std::fabs(dv));
    // The cross product gives the side, and dv moves the line sideways by that distance, to the
    // left when positive. For the line (0,0) to (1,0) and the point (0,1), s is -1 and the result
    // is -1, left.
    const double s = dy * dxu - dx * dyu + dv * std::sqrt(dx * dx + dy * dy);
    if (s > tolabs) return 1;
    if (s < -tolabs) return -1;
    return 0;
}

// A heap sort on 1-based point numbers; the points themselves stay in place. On return index lists
// the points by ascending x, then y: (3,0), (1,5), (1,2) give 3, 2, 1.
CVector2<int>& SORT_INDEX_XY(int n, const CVector2<double>& points, CVector2<int>& index) {
    if (n < 1) {
        index.Resize(0);
        return index;
    }
    index.Resize(n);
    int* ind = index.GetData();
    if (n == 1) {
        ind[0] = 1;
        return index;
    }
    const double* a = points.GetData();
    for (int i = 0; i < n; ++i) ind[i] = i + 1;
    // (x, y) of point k before that of point m.
    auto less = [a](int k, int m) { return X(a, k) < X(a, m) || (X(a, k) == X(a, m) && Y(a, k) < Y(a, m)); };

    int l = n / 2 + 1;
    int ir = n;
    for (;;) {
        int indxt;
        // While l is above 1 the heap is being built from the last parent upward. After that each
        // round moves the largest entry to the end of the range and sifts the displaced one down
        // from the root.
        if (l > 1) {
            --l;
            indxt = ind[l - 1];
        } else {
            indxt = ind[ir - 1];
            ind[ir - 1] = ind[0];
            --ir;
            if (ir == 1) {
                ind[0] = indxt;
                break;
            }
        }
        int i = l;
        int j = l + l;
        while (j <= ir) {
            // Chooses the larger child, so that the one moved up dominates its sibling; the test j
            // < ir keeps a lone last child from being compared with a sorted entry.
            if (j < ir && less(ind[j - 1], ind[j])) ++j;
            if (less(indxt, ind[j - 1])) {
                ind[i - 1] = ind[j - 1];
                i = j;
                j += j;
            } else {
                j = ir + 1;
            }
        }
        ind[i - 1] = indxt;
    }
    return index;
}

// Reorders in place so that point k becomes the former point p[k]: with p = 2, 3, 1 the points A,
// B, C become B, C, A. If p is not a permutation of 1..n, a message is printed and the points stay
// as they were.
void R82VEC_PERMUTE(int n, CVector2<double>& points, CVector2<int>& p) {
    if (n <= 0) return;
    const int* perm = p.GetData();
    // Every value 1..n must occur, once each: marks instead of a search per value.
    CVector2<int> seen(n);
    int* mark = seen.GetData();
    std::fill(mark, mark + n, 0);
    bool proper = p.GetSize() >= n;
    for (int j = 0; proper && j < n; ++j) {
        const int v = perm[j];
        if (v < 1 || v > n || mark[v - 1] != 0)
            proper = false;
        else
            mark[v - 1] = 1;
    }
    if (!proper) {
        std::cout << "\n"
                  << "R82VEC_PERMUTE - Fatal error!\n"
                  << "  The input array does not represent\n"
                  << "  a proper permutation.\n";
        return;
    }

    // Follow each cycle once: point k takes what point p[k] held.
    double* a = points.GetData();
    // The marks are used a second time, now for positions already filled, so that a cycle isn't
    // run again from one of its later members.
    std::fill(mark, mark + n, 0);
    for (int j = 1; j <= n; ++j) {
        if (mark[j - 1] != 0) continue;
        mark[j - 1] = 1;
        if (perm[j - 1] == j) continue;
        // The first point of the cycle is overwritten in the first step, so it is kept here and
        // goes into the position that closes the cycle.
        const double sx = X(a, j), sy = Y(a, j);
        int k = j;
        for (;;) {
            const int next = perm[k - 1];
            mark[k - 1] = 1;
            if (next == j) {
                a[2 * (k - 1)] = sx;
                a[2 * (k - 1) + 1] = sy;
                break;
            }
            a[2 * (k - 1)] = X(a, next);
            a[2 * (k - 1) + 1] = Y(a, next);
            k = next;
        }
    }
}

// Replaces p by its inverse, so 3, 1, 2 becomes 2, 3, 1. Feeding the result to R82VEC_PERMUTE
// undoes the reordering made with the former p.
void PERM_INVERSE(int n, CVector2<int>& p) {
    if (n <= 0) {
        std::cout << "\n"
                  << "PERM_INVERSE - Fatal error!\n"
                  << "  Input value of N = " << n << "\n";
        return;
    }
    int* perm = p.GetData();
    bool proper = p.GetSize() >= n;
    CVector2<int> work(n);
    int* inv = work.GetData();
    if (proper) {
        // Values are taken relative to the smallest one, which becomes 1.
        const int base = *std::min_element(perm, perm + n);
        std::fill(inv, inv + n, 0);
        for (int i = 0; i < n && proper; ++i) {
            // base is the minimum, so v can't be negative, and the 64-bit difference can't
            // overflow even for extreme ints.
            const std::int64_t v = static_cast<std::int64_t>(perm[i]) - base;  // 0-based value
            if (v >= n || inv[v] != 0)
                proper = false;
            else
                inv[v] = i + base;
        }
        if (proper) {
            // Copied back once all values have passed, so a rejected p is left unchanged.
            std::copy(inv, inv + n, perm);
            return;
        }
    }
    std::cerr << "\n"
              << "PERM_INVERSE - Fatal error!\n"
              << "  PERM_CHECK rejects this permutation.\n";
}

// Finds the run of hull edges seen from (x, y), a point outside the hull. A nonzero lt says that
// lt, le is already the unseen edge before the run; with lt = 0 the search starts at rt, re, which
// must be a seen edge. On return lt, le is the last unseen edge before the run and rt, re the last
// seen one.
void VISIBLE_EDGES(double x, double y, const CVector2<double>& points, const CVector2<int>& triangleVertices,
                   const CVector2<int>& triangleNeighbours, int& lt, int& le, int& rt, int& re) {
    const double* p = points.GetData();
    const int* vert = triangleVertices.GetData();
    const int* nabe = triangleNeighbours.GetData();
    auto side = [&](int a, int b) { return LINE_SIDE(x, y, X(p, a), Y(p, a), X(p, b), Y(p, b), 0.0); };

    const bool leftKnown = lt != 0;
    if (!leftKnown) {
        lt = rt;
        le = re;
    }

    // Right: follow the hull links while the next edge is seen.
    for (;;) {
        const int l = -At(nabe, rt, re);
        const int t = l / 3;
        const int e = l % 3 + 1;
        // Hull edges run counterclockwise, so a point that sees one lies on its right. A collinear
        // edge counts as unseen, which avoids building a flat triangle on it.
        if (side(At(vert, t, e), At(vert, t, Next(e))) <= 0) break;
        rt = t;
        re = e;
    }
    if (leftKnown) return;

    // Left: around each hull vertex through the triangles to the previous hull edge,
    // until one is not seen.
    int t = lt;
    int e = le;
    for (;;) {
        // Links lead forward only, so the previous hull edge is found by turning around the start
        // vertex b: from the edge that ends at b, cross triangles until an edge has no neighbour.
        const int b = At(vert, t, e);
        e = Prev(e);
        while (At(nabe, t, e) > 0) {
            t = At(nabe, t, e);
            e = EdgeEndingAt(vert, t, b);
        }
        if (side(At(vert, t, e), b) <= 0) break;
    }
    // The left edge is the last one not seen: the new triangles start after it.
    lt = t;
    le = e;
}

// Restores the Delaunay property after point i was added. Each stacked triangle has i as a vertex
// and an inner edge opposite it, the one to be tested. bt, be names a hull edge and is kept up to
// date when a swap renumbers it. Returns 0 with the stack empty, or 8 when it would exceed n
// entries.
int SWAPEC(int i, int& top, int& bt, int& be, int n, const CVector2<double>& points, CVector2<int>& triangleVertices,
           CVector2<int>& triangleNeighbours, CVector2<int>& stack) {
    const double* p = points.GetData();
    int* vert = triangleVertices.GetData();
    int* nabe = triangleNeighbours.GetData();
    int* st = stack.GetData();
    const double x = X(p, i), y = Y(p, i);

    while (top > 0) {
        const int t = st[top - 1];
        --top;

        int e, b;
        // e becomes the edge opposite i, running from a to b; u, f and c below are the triangle
        // across it, the same edge seen from there, and the vertex beyond.
        if (At(vert, t, 1) == i) {
            e = 2;
            b = At(vert, t, 3);
        } else if (At(vert, t, 2) == i) {
            e = 3;
            b = At(vert, t, 1);
        } else {
            e = 1;
            b = At(vert, t, 2);
        }
        const int a = At(vert, t, e);
        const int u = At(nabe, t, e);
        int f, c;
        if (At(nabe, u, 1) == t) {
            f = 1;
            c = At(vert, u, 3);
        } else if (At(nabe, u, 2) == t) {
            f = 2;
            c = At(vert, u, 1);
        } else {
            f = 3;
            c = At(vert, u, 2);
        }

        if (!MustSwap(x, y, X(p, a), Y(p, a), X(p, c), Y(p, c), X(p, b), Y(p, b))) continue;

        const int em1 = Prev(e), ep1 = Next(e);
        const int fm1 = Prev(f), fp1 = Next(f);
        // The swap changes one vertex in each triangle: t goes from i, a, b to i, a, c, and u from
        // c, b, a to c, b, i.
        At(vert, t, ep1) = c;
        At(vert, u, fp1) = i;
        // Both outer neighbours must be read before their entries are overwritten. r lies across
        // b-i, which passes from t to u, and s across a-c, which passes from u to t.
        const int r = At(nabe, t, ep1);
        const int s = At(nabe, u, fp1);
        At(nabe, t, ep1) = u;
        At(nabe, u, fp1) = t;
        At(nabe, t, e) = s;
        At(nabe, u, f) = r;

        // u's edge c-b is now opposite i and has to be tested in turn, unless it is on the hull.
        if (At(nabe, u, fm1) > 0) {
            if (++top > n) return 8;
            st[top - 1] = u;
        }

        if (s > 0) {
            Relink(nabe, s, u, t);
            if (++top > n) return 8;
            st[top - 1] = t;
        } else {
            // a-c is a hull edge that was edge fp1 of u and is now edge e of t. The tracked edge
            // follows it, and the hull edge arriving at a is linked to the new number.
            if (u == bt && fp1 == be) {
                bt = t;
                be = e;
            }
            SetHullLink(vert, nabe, t, em1, a, -(3 * t + e - 1));
        }

        if (r > 0) {
            Relink(nabe, r, t, u);
        } else {
            // The same for b-i, which moved from edge ep1 of t to edge f of u; here the hull edge
            // arriving at b needs the new link.
            if (t == bt && ep1 == be) {
                bt = u;
                be = f;
            }
            SetHullLink(vert, nabe, u, fm1, b, -(3 * u + f - 1));
        }
    }
    return 0;
}

// Sorts the points, builds a first fan, then adds the rest one by one with VISIBLE_EDGES and
// SWAPEC. points is reordered while it runs and put back before a return. Both tables need room
// for 2n triangles, 6n entries. The result is 0, 224 for neighbours in sorted order that coincide
// or aren't finite, 225 when no three points span a triangle, or 8 for a full stack.
int DTRIS2(int n, CVector2<double>& points, int& triangleCount, CVector2<int>& triangleVertices,
           CVector2<int>& triangleNeighbours) {
    const std::int64_t count = n > 0 ? n : 0;
    if (points.GetSize() < 2 * count || triangleVertices.GetSize() < 6 * count ||
        triangleNeighbours.GetSize() < 6 * count)
        Exception::Verify(false, "sizes mismatch", __FILE__, __LINE__, 0);

    triangleCount = 0;
    CVector2<int> stack(n > 0 ? n : 0);
    CVector2<int> index;
    SORT_INDEX_XY(n, points, index);
    R82VEC_PERMUTE(n, points, index);

    // The caller's order comes back on every return.
    auto restore = [&]() {
        // PERM_INVERSE prints an error for n below 1, so that case leaves early. It also
        // overwrites index, so this must run once, after the last use of index.
        if (n <= 0) return;
        PERM_INVERSE(n, index);
        R82VEC_PERMUTE(n, points, index);
    };

    double* p = points.GetData();
    int* vert = triangleVertices.GetData();
    int* nabe = triangleNeighbours.GetData();

    // Neighbours in the sorted order must differ in x or in y; NaN and infinite
    // coordinates never pass.
    for (int i = 2; i <= n; ++i) {
        const int m = i - 1, m1 = i;
        bool distinct = std::isfinite(X(p, m)) && std::isfinite(Y(p, m)) && std::isfinite(X(p, m1)) &&
                        std::isfinite(Y(p, m1));
        if (distinct) {
            const double ax = X(p, m), bx = X(p, m1), ay = Y(p, m), by = Y(p, m1);
            // The margin is relative for large coordinates and absolute near 0: x values 0 and
            // 1e-15 with equal y count as the same point, as the bound there is about 2.2e-14.
            distinct = kTol * (std::max(std::fabs(ax), std::fabs(bx)) + 1.0) < std::fabs(ax - bx) ||
                       kTol * (std::max(std::fabs(ay), std::fabs(by)) + 1.0) < std::fabs(ay - by);
        }
        if (!distinct) {
            FatalLine();
            std::cout << "  Fails for point number I = " << i << "\n"
                      << "  M =  " << m << "\n"
                      << "  M1 = " << m1 << "\n"
                      << "  X,Y(M)  = " << X(p, m) << "  " << Y(p, m) << "\n"
                      << "  X,Y(M1) = " << X(p, m1) << "  " << Y(p, m1) << "\n";
            restore();
            return 224;
        }
    }

    // First fan: points 1..j-1 on one line and point j off it.
    int m1 = 1, m2 = 2;
    int j = 3;
    int lr = 0;
    for (;; ++j) {
        // Reached when all points are collinear, and at once when n is below 3.
        if (j > n) {
            FatalLine();
            restore();
            return 225;
        }
        lr = Side(p, j, m1, m2);
        if (lr != 0) break;
    }
    const int m = j;
    // The j - 1 collinear points form j - 2 segments, and each makes one triangle with m.
    int tc = j - 2;
    int ltri, ledg;
    if (lr == -1) {
        // m left of 1 -> 2: triangles (t, t+1, m).
        At(vert, 1, 1) = 1;
        At(vert, 1, 2) = 2;
        At(vert, 1, 3) = m;
        // -3 encodes triangle 1, edge 1: after the edge from m to point 1 the hull goes on along
        // the first segment. The other links follow the same code, as -5 below for triangle 1,
        // edge 3.
        At(nabe, 1, 3) = -3;
        for (int t = 2; t <= tc; ++t) {
            At(vert, t, 1) = t;
            At(vert, t, 2) = t + 1;
            At(vert, t, 3) = m;
            At(nabe, t - 1, 1) = -3 * t;
            At(nabe, t - 1, 2) = t;
            At(nabe, t, 3) = t - 1;
        }
        At(nabe, tc, 1) = -3 * tc - 1;
        At(nabe, tc, 2) = -5;
        ltri = tc;
        ledg = 2;
    } else {
        // m right of 1 -> 2: triangles (t+1, t, m).
        At(vert, 1, 1) = 2;
        At(vert, 1, 2) = 1;
        At(vert, 1, 3) = m;
        At(nabe, 1, 1) = -4;
        for (int t = 2; t <= tc; ++t) {
            At(vert, t, 1) = t + 1;
            At(vert, t, 2) = t;
            At(vert, t, 3) = m;
            At(nabe, t - 1, 3) = t;
            At(nabe, t, 1) = -3 * t + 3;
            At(nabe, t, 2) = t - 1;
        }
        At(nabe, tc, 3) = -3 * tc;
        At(nabe, 1, 2) = -3 * tc - 2;
        // In both fans ltri, ledg is the hull edge that ends at the newest point m; the loop below
        // relies on that.
        ltri = 1;
        ledg = 2;
    }

    // The remaining points, each outside the hull so far.
    int top = 0;
    for (int mm = j + 1; mm <= n; ++mm) {
        int rtri, redg;
        m1 = At(vert, ltri, ledg);
        m2 = At(vert, ltri, Next(ledg));
        // The sort puts mm beyond the newest hull point, so it sees the hull edge ending there or
        // the one starting there. If it sees the first, the left end is still unknown and 0 asks
        // for a search; if not, that edge is itself the left end and its link gives the first seen
        // edge.
        if (Side(p, mm, m1, m2) > 0) {
            rtri = ltri;
            redg = ledg;
            ltri = 0;
        } else {
            const int l = -At(nabe, ltri, ledg);
            rtri = l / 3;
            redg = l % 3 + 1;
        }
        VISIBLE_EDGES(X(p, mm), Y(p, mm), points, triangleVertices, triangleNeighbours, ltri, ledg, rtri, redg);

        const int nNew = tc + 1;
        int l = -At(nabe, ltri, ledg);
        for (;;) {
            const int t = l / 3;
            const int e = l % 3 + 1;
            // The link must be read before tc overwrites it two steps later, or the way to the
            // next hull edge is lost.
            l = -At(nabe, t, e);
            const int v2 = At(vert, t, e);
            const int v1 = At(vert, t, Next(e));
            ++tc;
            At(nabe, t, e) = tc;
            At(vert, tc, 1) = v1;
            At(vert, tc, 2) = v2;
            At(vert, tc, 3) = mm;
            At(nabe, tc, 1) = t;
            // Side neighbours are numbered as if the new triangles had no ends; the entries of the
            // first and the last are corrected after the loop.
            At(nabe, tc, 2) = tc - 1;
            At(nabe, tc, 3) = tc + 1;
            if (++top > n) {
                FatalLine();
                std::cout << "  Stack overflow.\n";
                triangleCount = tc;
                restore();
                return 8;
            }
            stack[top - 1] = tc;
            if (t == rtri && e == redg) break;
        }
        // Closes the hull around mm: the left edge leads to edge 2 of the first new triangle, that
        // to edge 3 of the last, and that to the hull edge after the seen run, still held in l.
        At(nabe, ltri, ledg) = -3 * nNew - 1;
        At(nabe, nNew, 2) = -3 * tc - 2;
        At(nabe, tc, 3) = -l;
        ltri = nNew;
        ledg = 2;

        // Takes ltri, ledg by reference, because a swap may move the hull edge ending at mm to
        // another triangle, and the next point starts from it.
        const int code = SWAPEC(mm, top, ltri, ledg, n, points, triangleVertices, triangleNeighbours, stack);
        if (code != 0) {
            FatalLine();
            std::cout << "  Error return from SWAPEC.\n";
            triangleCount = tc;
            restore();
            return code;
        }
    }

    // Vertex numbers in the caller's order, and the points back in it.
    const int* ind = index.GetData();
    // Must precede restore, which inverts index in place. If sorted position 1 holds the caller's
    // point 3, vertex 1 becomes 3.
    for (int k = 0; k < 3 * tc; ++k) vert[k] = ind[vert[k] - 1];
    triangleCount = tc;
    restore();
    return 0;
}
