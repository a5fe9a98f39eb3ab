// The grey morphology engine against a direct minimum / maximum (minus / plus the
// heights) over the element, written here; decompositions against the whole
// element they compose to; results independent of the thread-pool size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "ArrayNT.h"
#include "MatLink.h"
#include "Morphology/MorphologyN.h"
#include "Strel/SpecialStrel.h"
#include "Strel/Strel.h"

namespace {

// Copies the sizes into the CVector2<int> that the array constructor takes, first dimension
// fastest. No element is set here, so the helpers that call it write every element before reading
// any.
template <class T>
ArrayNT<T> Make(const std::vector<int>& dims) {
    CVector2<int> d(static_cast<int>(dims.size()));
    for (size_t i = 0; i < dims.size(); ++i) d[static_cast<int>(i)] = dims[i];
    return ArrayNT<T>(d);
}

// The sizes as a plain vector, in the form Make takes, so a result array can be built with the
// shape of its source.
std::vector<int> DimsOf(const ArrayN& a) {
    std::vector<int> d;
    for (int i = 0; i < a.GetDimsNum(); ++i) d.push_back(a.GetDims()[i]);
    return d;
}

// Copies the elements in storage order so that EXPECT_EQ can compare whole images. Only the number
// and order of elements are compared, not the dimensions, and a NaN element would make two equal
// images differ.
template <class T>
std::vector<T> Values(const ArrayNT<T>& a) {
    return std::vector<T>(a.GetData(), a.GetData() + a.GetNumEl());
}

// Random image values well inside the type's range (no saturation by the small
// heights used here).
template <class T>
ArrayNT<T> RandomImage(const std::vector<int>& dims, unsigned seed) {
    ArrayNT<T> a = Make<T>(dims);
    std::mt19937 gen(seed);
    // is_signed_v holds for float and double too, so they draw from -100 to 100 like the signed
    // integers. The draw is made in int and cast, since the standard does not define this
    // distribution for char types. Whole numbers keep sums with integer heights exact in float.
    std::uniform_int_distribution<int> u(std::is_signed_v<T> ? -100 : 10, std::is_signed_v<T> ? 100 : 240);
    for (int k = 0; k < a.GetNumEl(); ++k) a.GetData()[k] = static_cast<T>(u(gen));
    return a;
}

// Plain description of one structuring element, read by both Build (for the engine) and Direct
// (for the reference). cells and height share one linear index: in a 3 x 4 mask, cell 7 is (7 % 3,
// 7 / 3) = (1, 2).
struct Element {
    std::vector<int> dims;       // mask sizes
    std::vector<int> cells;      // 0/1, first dimension fastest
    // When present it has one entry for each mask cell; Direct skips cells that are 0 before it
    // reads their height.
    std::vector<double> height;  // empty: flat
};

// An empty height list selects the constructor without heights. Heights that are all zero still go
// through the two-array constructor, so a flat element and a zero-height one are different inputs
// to the engine.
CSingleStrel Build(const Element& e) {
    ArrayNT<unsigned char> m = Make<unsigned char>(e.dims);
    for (size_t k = 0; k < e.cells.size(); ++k) m.GetData()[k] = static_cast<unsigned char>(e.cells[k]);
    if (e.height.empty()) return CSingleStrel(m);
    ArrayNT<double> h = Make<double>(e.dims);
    for (size_t k = 0; k < e.height.size(); ++k) h.GetData()[k] = e.height[k];
    return CSingleStrel(m, h);
}

// The elements are appended in list order, which makes the list a decomposition; a single entry
// gives a plain element.
CStrel Strel(const std::vector<Element>& elements) {
    CStrel s;
    for (const Element& e : elements) s.Append(Build(e));
    return s;
}

// The direct result of one element on an image extended by the padding: identity
// padding (mode 5) takes no part, a constant (mode 1) takes part like image values.
template <class T, bool Erode>
ArrayNT<T> Direct(const ArrayNT<T>& img, const Element& e, bool reflect, int mode, T value) {
    const std::vector<int> dims = DimsOf(img);
    const int nd = static_cast<int>(dims.size());
    ArrayNT<T> out = Make<T>(dims);
    std::vector<int> lead(e.dims.size());
    // The anchor cell, rounded down for even sizes: size 3 gives 1 and size 4 also gives 1, so a
    // side of 4 reaches from -1 to +2.
    for (size_t i = 0; i < e.dims.size(); ++i) lead[i] = (e.dims[i] - 1) >> 1;
    const bool flat = e.height.empty();
    for (int p = 0; p < img.GetNumEl(); ++p) {
        std::vector<int> ps(nd);
        // Splits the linear index into coordinates, first dimension fastest. With sizes 13 x 11, p
        // = 30 gives 30 % 13 = 4 and 30 / 13 = 2, the pixel (4, 2).
        for (int i = 0, r = p; i < nd; ++i) {
            ps[i] = r % dims[i];
            r /= dims[i];
        }
        // Starts from infinity in double, so the first real candidate replaces it whatever the
        // heights are, even at the extreme of T.
        double acc = Erode ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        bool any = false;
        for (size_t c = 0; c < e.cells.size(); ++c) {
            if (!e.cells[c]) continue;
            // Starts from the pixel itself, so dimensions the element lacks keep their coordinate.
            // This is what makes a 2-d element act plane by plane on a 3-d image; the element must
            // not have more dimensions than the image.
            std::vector<int> q(ps);
            bool inside = true;
            for (size_t i = 0, r = c; i < e.dims.size(); ++i) {
                const int ci = static_cast<int>(r % e.dims[i]);
                r /= e.dims[i];
                // The offset is measured from the anchor and negated for reflection. In a 3 x 4
                // mask, cell (1, 2) with anchor (1, 1) gives (0, 1), or (0, -1) reflected. The
                // height stays with its cell, as it is looked up by c further down.
                q[i] += reflect ? -(ci - lead[i]) : (ci - lead[i]);
            }
            int at = 0;
            // Rebuilds the linear index from the last dimension down: (4, 2) in 13 x 11 gives 2 *
            // 13 + 4 = 30. Outside the image the number is meaningless, so it is used only when
            // inside is still true.
            for (int i = nd - 1; i >= 0; --i) {
                inside = inside && q[i] >= 0 && q[i] < dims[i];
                at = at * dims[i] + q[i];
            }
            double v;
            if (inside) {
                v = static_cast<double>(img.GetData()[at]);
            } else if (mode == 1) {
                // The constant then goes through the same height step as an image value, so it can
                // win or lose like one.
                v = static_cast<double>(value);
            } else {
                continue;
            }
            const double h = flat ? 0.0 : e.height[c];
            const double cand = Erode ? v - h : v + h;
            if (Erode ? cand < acc : cand > acc) acc = cand;
            any = true;
        }
        T r;
        // No cell took part: the mask is empty or every position fell on identity padding.
        // lowest() is used because min() of a floating type is its smallest positive value, not
        // its most negative.
        if (!any) {
            r = Erode ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
        } else if constexpr (std::is_floating_point_v<T>) {
            r = static_cast<T>(acc);
        } else {
            // Clamps before the cast, since converting an out-of-range double to an integer type
            // is undefined. For unsigned char, a candidate of 260 becomes 255 and one of -3
            // becomes 0.
            const double lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
            r = static_cast<T>(acc < lo ? lo : (acc > hi ? hi : acc));
        }
        out.GetData()[p] = r;
    }
    return out;
}

// Runs the engine into a fresh array, so the source stays usable for further runs with other
// settings. The binary flag goes only to the padding object; it is off unless a test asks for it.
template <class T, bool Erode>
ArrayNT<T> Engine(const ArrayNT<T>& img, const CStrel& s, bool reflect, int mode, T value, bool binary = false) {
    ArrayNT<T> out = Make<T>(DimsOf(img));
    MorphPadding<T> pad(mode, value, binary);
    if (Erode)
        ErodeN(img, out, s, pad, reflect);
    else
        DilateN(img, out, s, pad, reflect);
    return out;
}

// Sets the pool size for one scope. The size is shared by the whole process, so it must be put
// back, and the destructor does so even when an exception leaves the scope. Give the object a
// name: an unnamed temporary would restore the old size at the end of its own statement.
class PoolSize {
public:
    // The member initializer reads the old size before the body changes it.
    explicit PoolSize(int n) : saved(GetThreadPoolSize()) { SetThreadPoolSize(n); }
    ~PoolSize() { SetThreadPoolSize(saved); }

private:
    int saved;
};

// A 2-d element of integer heights (exact in every type) and a 3-d flat one.
const Element kCross{{3, 3}, {0, 1, 0, 1, 1, 1, 0, 1, 0}, {0, 2, 0, 1, 3, 1, 0, 2, 0}};
// The cells of kCross without heights, so the flat and the height paths see the same
// neighbourhood.
const Element kCrossFlat{{3, 3}, {0, 1, 0, 1, 1, 1, 0, 1, 0}, {}};
// Has an even side and no symmetry, so a wrong anchor or a missed reflection changes the set of
// pixels seen. The cells set are (0, 0), (0, 1), (1, 1), (2, 2), (1, 3) and (2, 3).
const Element kOddFlat{{3, 4}, {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1}, {}};
// The cells of kOddFlat with unequal heights: a height paired with the wrong cell after reflection
// would show in the result.
const Element kOddHeights{{3, 4}, {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1}, {2, 0, 0, 1, 0, 0, 0, 0, 3, 0, 1, 4}};
// One cell wide in the first dimension, so it runs along the second.
const Element kLine3{{1, 3}, {1, 1, 1}, {1, 2, 1}};
// Lies across the first and third dimensions, with size 1 in the second. The cells at (2, 0, 0)
// and (0, 0, 2) are out.
const Element kBox3d{{3, 1, 3}, {1, 1, 0, 1, 1, 1, 0, 1, 1}, {}};
// The centre with its six face neighbours; the centre has height 2 and the neighbours height 1.
const Element kBall3d{{3, 3, 3},
                      {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
                      {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}};

template <class T>
class MorphologyNTest : public ::testing::Test {};

typedef ::testing::Types<unsigned char, signed char, unsigned short, short, float, double> AllTypes;
TYPED_TEST_SUITE(MorphologyNTest, AllTypes);

// Compares the engine with Direct for both reflections and both paddings. The reference is
// computed once and both thread counts are held to it, so a result that depends on how the work is
// split fails here.
template <class T, bool Erode>
void CheckOneElement(const std::vector<int>& dims, const Element& e, unsigned seed) {
    const ArrayNT<T> img = RandomImage<T>(dims, seed);
    const CStrel s = Strel({e});
    for (bool reflect : {false, true})
        for (int mode : {1, 5}) {
            // Inside the range that RandomImage draws from, so the constant beats some image
            // values and loses to others.
            const T value = static_cast<T>(std::is_signed_v<T> ? -7 : 77);
            const ArrayNT<T> expect = Direct<T, Erode>(img, e, reflect, mode, value);
            for (int threads : {1, 4}) {
                PoolSize pool(threads);
                EXPECT_EQ(Values(Engine<T, Erode>(img, s, reflect, mode, value)), Values(expect))
                    << "erode " << Erode << " reflect " << reflect << " mode " << mode << " threads " << threads;
            }
        }
}

TYPED_TEST(MorphologyNTest, SingleElementsMatchTheDirectResult) {
    typedef TypeParam T;
    for (const Element& e : {kCross, kCrossFlat, kOddFlat, kOddHeights}) {
        CheckOneElement<T, true>({13, 11}, e, 1);
        CheckOneElement<T, false>({13, 11}, e, 2);
        CheckOneElement<T, true>({9, 7, 4}, e, 3);  // plane by plane
        CheckOneElement<T, false>({9, 7, 4}, e, 4);
    }
    // These need an image of at least three dimensions; the Refusals test shows a 2-d image being
    // turned down.
    for (const Element& e : {kBox3d, kBall3d}) {
        CheckOneElement<T, true>({7, 6, 5}, e, 5);
        CheckOneElement<T, false>({7, 6, 5}, e, 6);
    }
}

// The whole element that a decomposition composes to.
CStrel Whole(const CStrel& s) {
    CStrel copy = s;
    CStrel composed;
    composed.AppendStrel(s);
    composed.ComputeNhood();
    CStrel whole;
    // nhood and height are read only after ComputeNhood. An empty height array means the composed
    // element is flat, the same choice that Build makes.
    if (composed.height.GetNumEl() == 0)
        whole.Append(CSingleStrel(composed.nhood));
    else
        whole.Append(CSingleStrel(composed.nhood, composed.height));
    return whole;
}

// Both sides come from the engine: the decomposition in several steps against its composed element
// in one. The constant padding is the hard case. After a first erosion, a position just outside
// the image can already hold a neighbour's 10 instead of the constant 120, so padding afresh
// between elements would give another result near the border.
template <class T, bool Erode>
void CheckDecomposition(const std::vector<int>& dims, const CStrel& s, unsigned seed) {
    const ArrayNT<T> img = RandomImage<T>(dims, seed);
    const CStrel whole = Whole(s);
    for (bool reflect : {false, true})
        for (int mode : {1, 5}) {
            const T value = static_cast<T>(std::is_signed_v<T> ? 5 : 120);
            const ArrayNT<T> a = Engine<T, Erode>(img, s, reflect, mode, value);
            const ArrayNT<T> b = Engine<T, Erode>(img, whole, reflect, mode, value);
            EXPECT_EQ(Values(a), Values(b)) << "erode " << Erode << " reflect " << reflect << " mode " << mode;
        }
}

TYPED_TEST(MorphologyNTest, DecompositionsEqualTheWholeElement) {
    typedef TypeParam T;
    const std::vector<CStrel> strels = {SquareStrel(5), DiamondStrel(4), DiskStrel(5, 4), Strel({kCross, kLine3}),
                                        Strel({kLine3, kCrossFlat, kCross})};
    for (const CStrel& s : strels) {
        CheckDecomposition<T, true>({12, 10}, s, 7);
        CheckDecomposition<T, false>({12, 10}, s, 8);
        CheckDecomposition<T, true>({6, 5, 3}, s, 9);
    }
    // A 3-d element followed by a 2-d one, so a single sequence mixes steps across planes with
    // steps inside them.
    const CStrel mixed = Strel({kBox3d, kCross});
    CheckDecomposition<T, true>({6, 5, 4}, mixed, 10);
    CheckDecomposition<T, false>({6, 5, 4}, mixed, 11);
}

// Identity padding takes no part even where the type's extreme minus (plus) a
// height would beat the image: values near the top for erosion, near the bottom for
// dilation, heights up to 30.
template <class T, bool Erode>
ArrayNT<T> ExtremeImage(const std::vector<int>& dims, unsigned seed) {
    ArrayNT<T> a = Make<T>(dims);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> u(0, 40);
    const double top = static_cast<double>(std::numeric_limits<T>::max());
    const double bottom = static_cast<double>(std::numeric_limits<T>::lowest());
    for (int k = 0; k < a.GetNumEl(); ++k)
        a.GetData()[k] = static_cast<T>(Erode ? top - u(gen) : bottom + u(gen));
    return a;
}

TYPED_TEST(MorphologyNTest, IdentityPaddingTakesNoPart) {
    typedef TypeParam T;
    if (std::is_floating_point_v<T>) return;  // float padding is the finite extreme
    // The centre has height 0 and its neighbours more. If padding took part in an unsigned char
    // erosion as 255, the neighbour of height 30 would give 225 and wrongly beat an image value of
    // 240 at the centre.
    const Element tall{{3, 3}, {0, 1, 0, 1, 1, 1, 0, 1, 0}, {0, 30, 0, 20, 0, 25, 0, 10, 0}};
    const Element line{{1, 3}, {1, 1, 1}, {12, 0, 17}};
    // Over three elements the heights add up to at most 30 + 17 + 30 = 77. Even signed char then
    // stays in range (127 - 40 - 77 = 10), so clamping cannot hide a difference.
    const CStrel s = Strel({tall, line, tall});
    const CStrel whole = Whole(s);
    for (bool reflect : {false, true}) {
        const ArrayNT<T> hi = ExtremeImage<T, true>({9, 8}, 21);
        // Direct skips outside positions in mode 5, so the T() passed as the value has no effect
        // on the reference.
        EXPECT_EQ(Values(Engine<T, true>(hi, Strel({tall}), reflect, 5, T())),
                  Values(Direct<T, true>(hi, tall, reflect, 5, T())));
        EXPECT_EQ(Values(Engine<T, true>(hi, s, reflect, 5, T())), Values(Engine<T, true>(hi, whole, reflect, 5, T())));
        const ArrayNT<T> lo = ExtremeImage<T, false>({9, 8}, 22);
        EXPECT_EQ(Values(Engine<T, false>(lo, Strel({tall}), reflect, 5, T())),
                  Values(Direct<T, false>(lo, tall, reflect, 5, T())));
        EXPECT_EQ(Values(Engine<T, false>(lo, s, reflect, 5, T())),
                  Values(Engine<T, false>(lo, whole, reflect, 5, T())));
        const ArrayNT<T> hi3 = ExtremeImage<T, true>({6, 5, 4}, 23);
        const CStrel s3 = Strel({kBall3d, tall});
        EXPECT_EQ(Values(Engine<T, true>(hi3, s3, reflect, 5, T())),
                  Values(Engine<T, true>(hi3, Whole(s3), reflect, 5, T())));
    }
}

// The successive extremes over a sequence of flat rectangles (sizes per element, the
// anchor at (size - 1) / 2) written out: every pixel takes the extreme over the sums of
// one cell offset per element, on the image extended by the padding (mode 1 the value,
// mode 5 no part).
template <class T, bool Erode>
ArrayNT<T> DirectRectangles(const ArrayNT<T>& img, const std::vector<std::vector<int>>& sizes, bool reflect,
                            int mode, T value) {
    const std::vector<int> dims = DimsOf(img);
    const int nd = static_cast<int>(dims.size());
    // Starts with the zero offset alone; each element then replaces the list by every old offset
    // plus every cell offset. Sizes 2 x 1, 1 x 4 and 3 x 3 give 2 * 4 * 9 = 72 entries. Repeats
    // are kept, as they do not change a minimum or maximum.
    std::vector<std::vector<int>> shifts = {std::vector<int>(nd, 0)};
    for (const std::vector<int>& e : sizes) {
        std::vector<std::vector<int>> next;
        const int w = e[0], h = e.size() > 1 ? e[1] : 1;
        for (const std::vector<int>& s : shifts)
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    std::vector<int> t(s);
                    // The anchor rounds down: w = 4 gives offsets -1 to 2, and -2 to 1 once
                    // reflected.
                    const int di = i - (w - 1) / 2, dj = j - (h - 1) / 2;
                    t[0] += reflect ? -di : di;
                    if (nd > 1) t[1] += reflect ? -dj : dj;
                    next.push_back(t);
                }
        shifts.swap(next);
    }
    ArrayNT<T> out = Make<T>(dims);
    for (int p = 0; p < img.GetNumEl(); ++p) {
        std::vector<int> ps(nd);
        for (int i = 0, r = p; i < nd; ++i) {
            ps[i] = r % dims[i];
            r /= dims[i];
        }
        T acc = Erode ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
        for (const std::vector<int>& s : shifts) {
            bool inside = true;
            int at = 0;
            for (int i = nd - 1; i >= 0; --i) {
                const int q = ps[i] + s[i];
                inside = inside && q >= 0 && q < dims[i];
                at = at * dims[i] + q;
            }
            // Only the summed offset is tested against the image. A path that steps outside after
            // one element and returns with the next still counts, which an engine that drops
            // outside values between elements would miss.
            if (!inside && mode != 1) continue;
            const T v = inside ? img.GetData()[at] : value;
            if (Erode ? v < acc : v > acc) acc = v;
        }
        out.GetData()[p] = acc;
    }
    return out;
}

// Flat rectangles alone and in sequences (lines, even sides, single cells) on images
// that reach the edge paths: one pixel, odd widths, widths off the vector length, images
// narrower than the elements, planes, several bands of rows, a rectangle taller than a
// band; on 1 and 4 threads.
TYPED_TEST(MorphologyNTest, RectangleSequencesMatchTheSuccessiveExtremes) {
    typedef TypeParam T;
    const std::vector<std::vector<std::vector<int>>> sequences = {
        {{5, 1}, {1, 5}}, {{1, 15}, {15, 1}}, {{6, 1}, {1, 6}}, {{2, 1}, {1, 4}, {3, 3}}, {{1, 1}, {4, 2}},
        {{5, 5}}, {{4, 3}}, {{1, 1}}, {{3, 1}, {1, 80}}};
    // Tall enough for several bands of rows.
    const std::vector<std::vector<int>> images = {{1, 1}, {37, 5}, {33, 17}, {65, 3}, {5, 70}, {2, 9, 3}, {19, 101}};
    unsigned seed = 30;
    for (const auto& sizes : sequences) {
        CStrel s;
        for (const std::vector<int>& e : sizes) {
            // One cell set for each position of the rectangle, with no heights; a size list of one
            // entry counts as height 1.
            Element el{e, std::vector<int>(static_cast<size_t>(e[0] * (e.size() > 1 ? e[1] : 1)), 1), {}};
            s.Append(Build(el));
        }
        for (const std::vector<int>& dims : images) {
            // The seed moves on for each pair of sequence and image, so no two cases are built
            // from the same seed.
            const ArrayNT<T> img = RandomImage<T>(dims, ++seed);
            const T value = static_cast<T>(std::is_signed_v<T> ? 3 : 99);
            for (bool reflect : {false, true})
                for (int mode : {1, 5}) {
                    const ArrayNT<T> lo = DirectRectangles<T, true>(img, sizes, reflect, mode, value);
                    const ArrayNT<T> hi = DirectRectangles<T, false>(img, sizes, reflect, mode, value);
                    for (int threads : {1, 4}) {
                        PoolSize pool(threads);
                        EXPECT_EQ(Values(Engine<T, true>(img, s, reflect, mode, value)), Values(lo))
                            << "elements " << sizes.size() << " image " << dims[0] << " x " << dims[1] << " reflect "
                            << reflect << " mode " << mode << " threads " << threads;
                        EXPECT_EQ(Values(Engine<T, false>(img, s, reflect, mode, value)), Values(hi))
                            << "elements " << sizes.size() << " image " << dims[0] << " x " << dims[1] << " reflect "
                            << reflect << " mode " << mode << " threads " << threads;
                    }
                }
        }
    }
}

TYPED_TEST(MorphologyNTest, EmptyElementsGiveTheStartValue) {
    typedef TypeParam T;
    const Element none{{3, 3}, std::vector<int>(9, 0), {}};
    // Heights without any cell set: they must have no influence on the result.
    const Element noneHeights{{3, 3}, std::vector<int>(9, 0), std::vector<double>(9, 1.0)};
    const ArrayNT<T> img = RandomImage<T>({5, 4}, 12);
    for (const Element& e : {none, noneHeights}) {
        const CStrel s = Strel({e});
        // The identity: the type's extremes, infinite for float and double.
        const T top = std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity()
                                                           : std::numeric_limits<T>::max();
        const T bottom = std::numeric_limits<T>::has_infinity ? -std::numeric_limits<T>::infinity()
                                                              : std::numeric_limits<T>::lowest();
        // The expected value is written out instead of taken from Direct, which returns the finite
        // extreme for float and double when no cell takes part.
        for (T v : Values(Engine<T, true>(img, s, false, 5, T()))) EXPECT_EQ(v, top);
        for (T v : Values(Engine<T, false>(img, s, true, 5, T()))) EXPECT_EQ(v, bottom);
    }
}

TEST(MorphologyN, BinaryErosionPadsWithOne) {
    ArrayNT<unsigned char> img = Make<unsigned char>({4, 4});
    for (int k = 0; k < 16; ++k) img.GetData()[k] = 1;
    // Index 5 in a 4 x 4 image is the pixel (1, 1).
    img.GetData()[5] = 0;
    const CStrel s = SquareStrel(3);
    const std::vector<unsigned char> bin = Values(Engine<unsigned char, true>(img, s, false, 5, 0, true));
    // Only the neighbours of the hole are eroded; the image border is not.
    for (int k = 0; k < 16; ++k) {
        const int i = k % 4, j = k / 4;
        // The 3 x 3 square reaches the hole from columns 0 to 2 and rows 0 to 2, so nine pixels
        // become 0. For k = 10 the pixel is (2, 2) and gives 0; for k = 3 it is (3, 0) and stays
        // 1.
        EXPECT_EQ(bin[k], (std::abs(i - 1) <= 1 && std::abs(j - 1) <= 1) ? 0 : 1) << k;
    }
    // Without the flag the identity is 255, and a pixel that sees only padding keeps it.
    const Element offset{{3, 1}, {0, 0, 1}, {}};
    ArrayNT<unsigned char> one = Make<unsigned char>({1, 1});
    one.GetData()[0] = 1;
    // The only cell set is one step past the anchor, so the single pixel of this image looks
    // outside and never at itself.
    EXPECT_EQ(Values(Engine<unsigned char, true>(one, Strel({offset}), false, 5, 0))[0], 255);
    EXPECT_EQ(Values(Engine<unsigned char, true>(one, Strel({offset}), false, 5, 0, true))[0], 1);
}

TEST(MorphologyN, ModeNoneActsAsIdentity) {
    const ArrayNT<short> img = RandomImage<short>({8, 7}, 31);
    for (const CStrel& s : {DiamondStrel(3), Strel({kCross, kLine3})}) {
        // The two modes are compared over a flat decomposition and one with heights, unreflected
        // for erosion and reflected for dilation.
        EXPECT_EQ(Values(Engine<short, true>(img, s, false, 0, 0)), Values(Engine<short, true>(img, s, false, 5, 0)));
        EXPECT_EQ(Values(Engine<short, false>(img, s, true, 0, 0)), Values(Engine<short, false>(img, s, true, 5, 0)));
    }
}

TEST(MorphologyN, NanNeverWins) {
    ArrayNT<double> img = Make<double>({3, 1});
    img.GetData()[0] = NAN;
    img.GetData()[1] = 2.0;
    img.GetData()[2] = NAN;
    const Element line{{3, 1}, {1, 1, 1}, {}};
    const Element lineH{{3, 1}, {1, 1, 1}, {0, 0, 0.5}};
    // Each window of three contains the 2 in the middle, so all three results are 2.
    EXPECT_EQ(Values(Engine<double, true>(img, Strel({line}), false, 5, 0.0)), (std::vector<double>{2, 2, 2}));
    // The padding is NaN as well, so only the 2 can win. The first pixel sees it at offset +1 with
    // height 0.5 and gives 2.5; the middle one sees it at offset 0 and the last at -1, both with
    // height 0.
    const std::vector<double> h = Values(Engine<double, false>(img, Strel({lineH}), false, 1, NAN));
    EXPECT_EQ(h, (std::vector<double>{2.5, 2, 2}));
    // A window of NaN and padding only: the start value.
    ArrayNT<double> nan = Make<double>({1, 1});
    nan.GetData()[0] = NAN;
    // The finite maximum, unlike the infinity that an element without cells gives.
    EXPECT_EQ(Values(Engine<double, true>(nan, Strel({line}), false, 5, 0.0))[0], std::numeric_limits<double>::max());
}

TEST(MorphologyN, IntegerCandidatesDoNotOverflow) {
    // Heights near the int range saturate in conversion; source -/+ height is formed
    // without overflow and clamped.
    const Element big{{1, 1}, {1}, {3e9}};
    const Element neg{{1, 1}, {1}, {-3e9}};
    ArrayNT<short> img = Make<short>({2, 1});
    img.GetData()[0] = -5;
    img.GetData()[1] = 7;
    // With the height at 2147483647, -5 minus it is -2147483652, below the int range; a wrapped
    // difference would come out large and positive and clamp to 32767 instead.
    EXPECT_EQ(Values(Engine<short, true>(img, Strel({big}), false, 5, 0)), (std::vector<short>{-32768, -32768}));
    // Subtracting a height at the bottom of the int range moves the value up past the int maximum,
    // hence the upper clamp.
    EXPECT_EQ(Values(Engine<short, true>(img, Strel({neg}), false, 5, 0)), (std::vector<short>{32767, 32767}));
    EXPECT_EQ(Values(Engine<short, false>(img, Strel({big}), false, 5, 0)), (std::vector<short>{32767, 32767}));
    ArrayNT<unsigned char> u = Make<unsigned char>({1, 1});
    u.GetData()[0] = 250;
    EXPECT_EQ(Values(Engine<unsigned char, false>(u, Strel({big}), false, 5, 0))[0], 255);
    EXPECT_EQ(Values(Engine<unsigned char, false>(u, Strel({neg}), false, 5, 0))[0], 0);
}

TEST(MorphologyN, SourceAndDestinationMayBeOneArray) {
    ArrayNT<short> img = RandomImage<short>({9, 8}, 13);
    // Computed into a separate array first, because the in-place call below overwrites the source.
    const ArrayNT<short> expect = Engine<short, true>(img, DiamondStrel(3), false, 5, 0);
    MorphPadding<short> pad(5, 0, false);
    ErodeN(img, img, DiamondStrel(3), pad, false);
    EXPECT_EQ(Values(img), Values(expect));
    // Rectangles in place, over several bands of rows.
    for (int threads : {1, 4}) {
        PoolSize pool(threads);
        ArrayNT<unsigned char> bytes = RandomImage<unsigned char>({9, 70}, 14);
        // A 5 x 1 line followed by a 1 x 5 line covers the same 25 offsets as the 5 x 5 square, so
        // the reference holds however SquareStrel splits it.
        const ArrayNT<unsigned char> lo = DirectRectangles<unsigned char, true>(bytes, {{5, 1}, {1, 5}}, false, 5, 0);
        ErodeN(bytes, bytes, SquareStrel(5), MorphPadding<unsigned char>(5, 0, false), false);
        EXPECT_EQ(Values(bytes), Values(lo)) << "threads " << threads;
        ArrayNT<unsigned short> words = RandomImage<unsigned short>({70, 9}, 15);
        const ArrayNT<unsigned short> hi = DirectRectangles<unsigned short, false>(words, {{3, 4}}, true, 1, 7);
        CStrel one;
        one.Append(Build(Element{{3, 4}, std::vector<int>(12, 1), {}}));
        DilateN(words, words, one, MorphPadding<unsigned short>(1, 7, false), true);
        EXPECT_EQ(Values(words), Values(hi)) << "threads " << threads;
    }
}

TEST(MorphologyN, Refusals) {
    ArrayNT<double> img = Make<double>({4, 4});
    ArrayNT<double> out = Make<double>({4, 4});
    img.Set(0.0);
    MorphPadding<double> pad(5, 0.0, false);
    try {
        // A 3-d element on a 2-d image. The line after the call is reached only when nothing was
        // thrown, and it fails the test.
        DilateN(img, out, Strel({kBall3d}), pad, false);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrMessage(), "Error Message: Sizes mismatch");
    }
    // Built outside the try block, so the refusal of mode 6 has to come from the DilateN call.
    MorphPadding<double> bad(6, 0.0, false);
    try {
        DilateN(img, out, SquareStrel(3), bad, false);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrMessage(), "Error Message: unsupported value");
    }
    // An empty decomposition leaves the destination alone.
    out.Set(3.0);
    DilateN(img, out, CStrel(), pad, false);
    // The source holds 0 and the destination 3, so a plain copy of the source would be noticed
    // too.
    EXPECT_EQ(Values(out), std::vector<double>(16, 3.0));
}

}  // namespace
