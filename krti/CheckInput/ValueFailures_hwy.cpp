// The fused value tests (ValueFailures.h): the five conditions of every element in
// vector lanes, ORed over the array; the elements past the last whole vector take the
// scalar form of the same conditions.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "CheckInput/ValueFailures_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cmath>
#include <limits>

#include "CheckInput/ValueFailures.h"

#ifndef KRT_CHECKINPUT_VALUEFAILURES_SCALAR
#define KRT_CHECKINPUT_VALUEFAILURES_SCALAR
namespace krt::valuefailures {

// x - (int)x within 2^-23, for x in the int range; everything else but NaN fails.
template <class T>
inline bool ScalarInteger(T x) {
    const T limit = static_cast<T>(2147483648.0);
    const int t = (x >= -limit && x < limit) ? static_cast<int>(x) : -2147483647 - 1;
    const T difference = x - static_cast<T>(t);
    return !(std::fabs(difference) > static_cast<T>(1.1920928955078125e-7));
}

template <class T>
inline int ScalarFailures(const T* x, std::size_t n) {
    int found = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const T v = x[i];
        if (!ScalarInteger(v)) found |= vfNonInteger;
        if (!std::isfinite(v)) found |= vfNonFinite;
        if (std::isnan(v)) found |= vfNaN;
        if (!(v >= 0)) found |= vfNegative;
        if (!(v > 0)) found |= vfNonPositive;
    }
    return found;
}

}  // namespace krt::valuefailures
#endif

HWY_BEFORE_NAMESPACE();
namespace krt::valuefailures::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Within the int range an element's truncation is exact and so is its difference from
// it: the element is an integer value when that difference is within 2^-23. Outside
// the range no float or double lies within 2^-23 of -2^31, so those fail outright.
template <class T>
int FailuresTarget(const T* x, std::size_t n) {
    const hn::ScalableTag<T> d;
    const std::size_t N = hn::Lanes(d);
    const auto zero = hn::Zero(d);
    const auto limit = hn::Set(d, static_cast<T>(2147483648.0));
    const auto negLimit = hn::Set(d, static_cast<T>(-2147483648.0));
    const auto epsilon = hn::Set(d, static_cast<T>(1.1920928955078125e-7));
    const auto infinity = hn::Set(d, std::numeric_limits<T>::infinity());
    auto nonInteger = zero, nonFinite = zero, nan = zero, negative = zero, nonPositive = zero;
    std::size_t i = 0;
    for (; i + N <= n; i += N) {
        const auto v = hn::LoadU(d, x + i);
        const auto isNaN = hn::IsNaN(v);  // Ne is an ordered compare: false for NaN
        const auto inRange = hn::And(hn::Ge(v, negLimit), hn::Lt(v, limit));
        const auto whole = hn::And(inRange, hn::Le(hn::Abs(hn::Sub(v, hn::Trunc(v))), epsilon));
        nonInteger = hn::Or(nonInteger, hn::VecFromMask(d, hn::Not(hn::Or(whole, isNaN))));
        nonFinite = hn::Or(nonFinite, hn::VecFromMask(d, hn::Not(hn::Lt(hn::Abs(v), infinity))));
        nan = hn::Or(nan, hn::VecFromMask(d, isNaN));
        negative = hn::Or(negative, hn::VecFromMask(d, hn::Not(hn::Ge(v, zero))));
        nonPositive = hn::Or(nonPositive, hn::VecFromMask(d, hn::Not(hn::Gt(v, zero))));
    }
    int found = ScalarFailures(x + i, n - i);
    if (!hn::AllFalse(d, hn::MaskFromVec(nonInteger))) found |= vfNonInteger;
    if (!hn::AllFalse(d, hn::MaskFromVec(nonFinite))) found |= vfNonFinite;
    if (!hn::AllFalse(d, hn::MaskFromVec(nan))) found |= vfNaN;
    if (!hn::AllFalse(d, hn::MaskFromVec(negative))) found |= vfNegative;
    if (!hn::AllFalse(d, hn::MaskFromVec(nonPositive))) found |= vfNonPositive;
    return found;
}

int FailuresFloatTarget(const float* x, std::size_t n) { return FailuresTarget(x, n); }
int FailuresDoubleTarget(const double* x, std::size_t n) { return FailuresTarget(x, n); }

}  // namespace krt::valuefailures::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::valuefailures {
HWY_EXPORT(FailuresFloatTarget);
HWY_EXPORT(FailuresDoubleTarget);
}  // namespace krt::valuefailures

int FloatValueFailures(const float* x, std::size_t n) {
    return HWY_DYNAMIC_DISPATCH(krt::valuefailures::FailuresFloatTarget)(x, n);
}
int FloatValueFailures(const double* x, std::size_t n) {
    return HWY_DYNAMIC_DISPATCH(krt::valuefailures::FailuresDoubleTarget)(x, n);
}
#endif
