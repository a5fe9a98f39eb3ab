// The universal pyramid: IPP's pyramid record and pyramid layers with a caller's
// kernel and rate.
#include "Pyramid/UniversalPyramid.h"

#include <type_traits>

#include "Exception.h"
#include "NIPPCV/NIppcvPyramid.h"
#include "NIPPI/NIppiCopy.h"

namespace {

// Frees a layer-up state of the variant that the element type and layout made.
template <class T>
IppStatus FreeUpState(eChannelsType layout, void* state) {
    if constexpr (std::is_same<T, unsigned char>::value) {
        if (layout == C1) return ippiPyramidLayerUpFree_8u_C1R(static_cast<IppiPyramidUpState_8u_C1R*>(state));
        if (layout == C3) return ippiPyramidLayerUpFree_8u_C3R(static_cast<IppiPyramidUpState_8u_C3R*>(state));
    } else {
        if (layout == C1) return ippiPyramidLayerUpFree_32f_C1R(static_cast<IppiPyramidUpState_32f_C1R*>(state));
        if (layout == C3) return ippiPyramidLayerUpFree_32f_C3R(static_cast<IppiPyramidUpState_32f_C3R*>(state));
    }
    // Layouts other than C1 and C3 end here with an error status, which Expand hands to VerifyIPP.
    return ippStsNotSupportedModeErr;
}

}  // namespace

// Prepares the record, the settings and the empty slots; Reduce or Expand computes the levels
// later. The level count is checked inside the base initialiser, before any slot is allocated.
template <class T, class U>
CUniversalPyramid<T, U>::CUniversalPyramid(int n, const Size2d<int>& size, const VectorNT<U>& k, float r,
                                           eChannelsType layout, int m)
    : CPyramid<T>((CheckPyramidLevels(n), n)), rate(r), mode(m), channels(layout) {
    const double rd = r;
    // Written as a positive range test because NaN fails both comparisons and is therefore
    // rejected too.
    Exception::Verify(rd >= 1.0 && rd <= 10.0, "rate exceeding allowed values", __FILE__, __LINE__, 0);
    Exception::VerifyIPP(ippiPyramidInitAlloc(&record, n, IppiSize{size.width, size.height}, r), __FILE__, __LINE__);
    kernel.Init(k.GetLength());
    // The coefficients are copied because Reduce and Expand read them after construction, when the
    // caller's vector may have changed.
    for (int i = 0; i < k.GetLength(); ++i) kernel.GetData()[i] = k.GetData()[i];
}

template <class T, class U>
CUniversalPyramid<T, U>::~CUniversalPyramid() {
    // Only Reduce makes this state, so it is null in a pyramid used for expansion. Level 0 can
    // still be passed here, since base class members are destroyed after this body has run.
    if (downState != nullptr) ippiPyramidLayerDownFree(this->levels[0], downState);
    if (record != nullptr) ippiPyramidFree(record);
}

template <class T, class U>
double CUniversalPyramid<T, U>::GetRate(int level) const {
    Exception::Verify(record != nullptr, "pointer was not initialized.", __FILE__, __LINE__, 0);
    Exception::Verify(level >= 0 && level < record->level, "index is out of range", __FILE__, __LINE__, 0);
    return record->pRate[level];
}

template <class T, class U>
double CUniversalPyramid<T, U>::GetInverseRate(int level) const {
    // GetRate does the pointer and range checks; a rate of 4 gives 0.25.
    return 1.0 / GetRate(level);
}

template <class T, class U>
void CUniversalPyramid<T, U>::Reduce(const Array2dT<T>& image) {
    this->SetLevel(0, image);
    // Level 0 must be set before this call, which takes it as an argument. The one state made here
    // serves every step of the loop and is kept for the destructor.
    Exception::VerifyIPP(ippiPyramidLayerDownInitAlloc(this->levels[0], &downState, rate, kernel, mode), __FILE__,
                         __LINE__);
    const int n = record->level < this->levels.GetSize() ? record->level : this->levels.GetSize();
    for (int i = 1; i < n; ++i) {
        Size2d<int> size;
        // Each size comes from the level just made, not from level 0, so rounding accumulates: at
        // rate 2 a width of 5 gives 3, then 2.
        Exception::VerifyIPP(ippiGetPyramidDownROI(this->levels[i - 1].GetRoiSize(), size, rate), __FILE__,
                             __LINE__);
        this->levels[i] = Array2dT<T>(size, channels);
        Exception::VerifyIPP(ippiPyramidLayerDown(this->levels[i - 1], this->levels[i], downState), __FILE__,
                             __LINE__);
    }
}

template <class T, class U>
void CUniversalPyramid<T, U>::Expand(const Array2dT<T>& image) {
    const int top = (record->level < this->levels.GetSize() ? record->level : this->levels.GetSize()) - 1;
    this->SetLevel(top, image);
    for (int a = top; a >= 1; --a) {
        Size2d<int> smallest, largest;
        // IPP returns a range of possible sizes and the largest is used: at rate 1.5 a width of 5
        // gives 7, from 7.5 rounded down.
        Exception::VerifyIPP(ippiGetPyramidUpROI(this->levels[a].GetRoiSize(), smallest, largest, rate), __FILE__,
                             __LINE__);
        this->levels[a - 1] = Array2dT<T>(largest, channels);
        // Unlike the down state, an up state lives for a single step, made for the level being
        // written.
        void* upState = nullptr;
        Exception::VerifyIPP(ippiPyramidLayerUpInitAlloc(this->levels[a - 1], &upState, rate, kernel, mode), __FILE__,
                             __LINE__);
        const IppStatus status = ippiPyramidLayerUp(this->levels[a], this->levels[a - 1], upState);
        // Freed before either status is checked, so a failed step does not leave the state behind
        // when VerifyIPP raises. The step's own status is then checked ahead of the one from
        // freeing.
        const IppStatus freed = FreeUpState<T>(this->levels[a - 1].GetChannelType(), upState);
        Exception::VerifyIPP(status, __FILE__, __LINE__);
        Exception::VerifyIPP(freed, __FILE__, __LINE__);
    }
}

template <class T, class U>
CUniversalGaussianPyramid<T, U>::CUniversalGaussianPyramid(const Array2dT<T>& image, int levels,
                                                           const VectorNT<U>& kernel, float rate, int mode)
    : CUniversalPyramid<T, U>(levels, image.GetRoiSize(), kernel, rate, image.GetChannelType(), mode) {
    // The base is complete by now, so if Reduce raises, its destructor still frees the record and
    // the down state.
    this->Reduce(image);
}

template <class T, class U>
CUniversalGaussianPyramid<T, U>::CUniversalGaussianPyramid(const Size2d<int>& size, int levels,
                                                           const VectorNT<U>& kernel, float rate,
                                                           eChannelsType channels, int mode)
    : CUniversalPyramid<T, U>(levels, size, kernel, rate, channels, mode) {}

// The template bodies are in this source file, so each usable pair of types must be listed here. A
// new element type also needs its own branch in FreeUpState, which treats everything but unsigned
// char as float.
template class CUniversalPyramid<unsigned char, short>;
template class CUniversalPyramid<float, float>;
template class CUniversalGaussianPyramid<unsigned char, short>;
template class CUniversalGaussianPyramid<float, float>;
