// ippiCrossCorrFull/Same/Valid and ippiSqrDistanceFull/Same/Valid_Norm. One
// template runs every overload: the size check of the shape, the layout pair of
// source and destination, the template's pixel width, then one IPP call through the
// variant table of the element type.
#include "NIPPI/NIppiMatch.h"

#include <cstdint>

#include "NIPPI/NIppiConventions.h"
#include "ipp.h"

namespace {

using namespace nippi;

// The one signature behind every table entry: source and template each come with pointer, step and
// size, the destination with pointer and step only. IPP therefore cannot notice a destination that
// is too small, and CheckShape has to settle its size beforehand.
template <class T>
using MatchFn = IppStatus (*)(const T*, int, IppiSize, const T*, int, IppiSize, Ipp32f*, int);

// The shape fixes the destination size. For a 100 x 80 source and a 9 x 7 template, full needs 108
// x 86, same needs 100 x 80 and valid needs 92 x 74.
enum class Shape { kFull, kSame, kValid };

// The sizes pass when the two (width, height) pairs are equal or both have no area.
bool PairsAgree(std::int64_t w1, std::int64_t h1, std::int64_t w2, std::int64_t h2) {
    // The products are taken in 64 bits because in 32 bits a 65536 x 65536 area would wrap to 0
    // and pass for an empty one.
    return (w1 == w2 && h1 == h2) || (w1 * h1 == 0 && w2 * h2 == 0);
}

void CheckShape(Shape shape, const ArrayN& src, const ArrayN& tpl, const ArrayN& dst) {
    // Widened before any arithmetic, so the sums below cannot overflow an int.
    const std::int64_t sw = src.roiWidth, sh = src.roiHeight;
    const std::int64_t tw = tpl.roiWidth, th = tpl.roiHeight;
    const std::int64_t dw = dst.roiWidth, dh = dst.roiHeight;
    switch (shape) {
        case Shape::kSame:
            // The template's size plays no part in this shape; the destination just has to match
            // the source.
            CheckSizes(src, dst, "Src,Dst");
            break;
        case Shape::kFull:
            // This is dw = sw + tw - 1 with the 1 moved across: 100 + 9 = 108 + 1 for the widths,
            // 80 + 7 = 86 + 1 for the heights.
            Require(PairsAgree(sw + tw, sh + th, dw + 1, dh + 1), "Sizes mismatch: Src,Tpl,Dst");
            break;
        case Shape::kValid:
            // This is dw = sw - tw + 1 written without subtraction: 100 + 1 = 92 + 9. A template
            // of width 102 over a source of width 100 would need a destination of width -1, so it
            // is refused.
            Require(PairsAgree(sw + 1, sh + 1, dw + tw, dh + th), "Sizes mismatch: Src,Tpl,Dst");
            break;
    }
}

// The two normalisations of a cross-correlation shape: 0 _NormLevel, 1 _Norm.
template <class T>
const Variants<MatchFn<T>>& Select(int normLevel, const Variants<MatchFn<T>>& level,
                                   const Variants<MatchFn<T>>& norm) {
    // Returns a reference to one of the two tables passed in, so those must outlive the use. Any
    // level other than 0 or 1 ends in IllegalInput, which must not return, since no value follows
    // it.
    if (normLevel == 0) return level;
    if (normLevel == 1) return norm;
    IllegalInput();
}

template <class T>
IppStatus Match(Shape shape, const Array2dT<T>& src, const Array2dT<T>& tpl, Array2dT<float>& dst,
                const Variants<MatchFn<T>>* level, const Variants<MatchFn<T>>* norm, int normLevel) {
    // Sizes are checked first, so a call with both a wrong size and a bad normLevel reports the
    // size.
    CheckShape(shape, src, tpl, dst);
    const eChannelsPairType pair = PairOf(src, dst);
    // A null norm marks a function with a single normalisation, as the square distances pass it;
    // normLevel is then ignored and level is used directly.
    const Variants<MatchFn<T>>& v = norm != nullptr ? Select(normLevel, *level, *norm) : *level;
    // IPP walks the template with the source's pixel width.
    CheckPixelFits(pair, tpl, src);
    const auto s = In(src);
    const auto t = In(tpl);
    const auto d = Out(dst);
    // The layout pair of source and destination picks the function. The destination's size is not
    // handed over, as it already follows from the shape and the two sizes that are.
    return Dispatch(pair, v, [&](MatchFn<T> fn, int) {
        return fn(s.data, s.step, s.size, t.data, t.step, t.size, d.data, d.step);
    });
}

// The variant table of one IPP name: C1R, C3R, C4R, AC4R and no planar pairs.
#define KRT_MATCH_VARIANTS(NAME) {NAME##_C1R, NAME##_C3R, NAME##_C4R, NAME##_AC4R, 0}

// The nine variant tables of one element type.
template <class T>
struct MatchTables {
    // The member order must follow the initialiser list in KRT_MATCH_TABLES. All nine members have
    // the same type, so two swapped entries would compile and silently run another function.
    Variants<MatchFn<T>> fullLevel, fullNorm, sameLevel, sameNorm, validLevel, validNorm;
    Variants<MatchFn<T>> sqrFull, sqrSame, sqrValid;
};

// The names are pasted in two stages: S = 8u32f first makes ippiCrossCorrFull_NormLevel_8u32f,
// then KRT_MATCH_VARIANTS adds the layout, giving ippiCrossCorrFull_NormLevel_8u32f_C1R and its
// siblings.
#define KRT_MATCH_TABLES(S)                                                                             \
    {KRT_MATCH_VARIANTS(ippiCrossCorrFull_NormLevel_##S), KRT_MATCH_VARIANTS(ippiCrossCorrFull_Norm_##S),   \
     KRT_MATCH_VARIANTS(ippiCrossCorrSame_NormLevel_##S), KRT_MATCH_VARIANTS(ippiCrossCorrSame_Norm_##S),   \
     KRT_MATCH_VARIANTS(ippiCrossCorrValid_NormLevel_##S), KRT_MATCH_VARIANTS(ippiCrossCorrValid_Norm_##S), \
     KRT_MATCH_VARIANTS(ippiSqrDistanceFull_Norm_##S), KRT_MATCH_VARIANTS(ippiSqrDistanceSame_Norm_##S),    \
     KRT_MATCH_VARIANTS(ippiSqrDistanceValid_Norm_##S)}

// The tables live as long as the program, so the references and pointers handed out below stay
// valid. The suffix is a plain 32f here because source and result are both float; the others name
// the two types.
const MatchTables<float> kTables32f KRT_MATCH_TABLES(32f);
const MatchTables<unsigned char> kTables8u KRT_MATCH_TABLES(8u32f);
const MatchTables<signed char> kTables8s KRT_MATCH_TABLES(8s32f);
const MatchTables<unsigned short> kTables16u KRT_MATCH_TABLES(16u32f);

// The pointer's type alone selects the overload and its value is never read. An element type
// without an overload here fails to compile.
const MatchTables<float>& TablesOf(const float*) { return kTables32f; }
const MatchTables<unsigned char>& TablesOf(const unsigned char*) { return kTables8u; }
const MatchTables<signed char>& TablesOf(const signed char*) { return kTables8s; }
const MatchTables<unsigned short>& TablesOf(const unsigned short*) { return kTables16u; }

template <class T>
const MatchTables<T>& Tables() {
    // A typed null is enough, as TablesOf uses only the type.
    return TablesOf(static_cast<const T*>(nullptr));
}

}  // namespace

// ---- The overloads ----------------------------------------------------------------

#define KRT_MATCH_OVERLOADS(T)                                                                              \
    IppStatus ippiCrossCorrFull(const Array2dT<T>& Src, const Array2dT<T>& Tpl, Array2dT<float>& Dst,      \
                                int normLevel) {                                                           \
        return Match<T>(Shape::kFull, Src, Tpl, Dst, &Tables<T>().fullLevel, &Tables<T>().fullNorm,        \
                        normLevel);                                                                        \
    }                                                                                                      \
    IppStatus ippiCrossCorrSame(const Array2dT<T>& Src, const Array2dT<T>& Tpl, Array2dT<float>& Dst,      \
                                int normLevel) {                                                           \
        return Match<T>(Shape::kSame, Src, Tpl, Dst, &Tables<T>().sameLevel, &Tables<T>().sameNorm,        \
                        normLevel);                                                                        \
    }                                                                                                      \
    IppStatus ippiCrossCorrValid(const Array2dT<T>& Src, const Array2dT<T>& Tpl, Array2dT<float>& Dst,     \
                                 int normLevel) {                                                          \
        return Match<T>(Shape::kValid, Src, Tpl, Dst, &Tables<T>().validLevel, &Tables<T>().validNorm,     \
                        normLevel);                                                                        \
    }                                                                                                      \
    IppStatus ippiSqrDistanceFull_Norm(const Array2dT<T>& Src, const Array2dT<T>& Tpl, Array2dT<float>& Dst) { \
        return Match<T>(Shape::kFull, Src, Tpl, Dst, &Tables<T>().sqrFull, nullptr, 0);                    \
    }                                                                                                      \
    IppStatus ippiSqrDistanceSame_Norm(const Array2dT<T>& Src, const Array2dT<T>& Tpl, Array2dT<float>& Dst) { \
        return Match<T>(Shape::kSame, Src, Tpl, Dst, &Tables<T>().sqrSame, nullptr, 0);                    \
    }                                                                                                      \
    IppStatus ippiSqrDistanceValid_Norm(const Array2dT<T>& Src, const Array2dT<T>& Tpl,                   \
                                        Array2dT<float>& Dst) {                                            \
        return Match<T>(Shape::kValid, Src, Tpl, Dst, &Tables<T>().sqrValid, nullptr, 0);                  \
    }

// Each line defines six functions, 24 in all. A further element type needs its own table and
// TablesOf overload before it can be added here.
KRT_MATCH_OVERLOADS(float)
KRT_MATCH_OVERLOADS(unsigned char)
KRT_MATCH_OVERLOADS(signed char)
KRT_MATCH_OVERLOADS(unsigned short)
