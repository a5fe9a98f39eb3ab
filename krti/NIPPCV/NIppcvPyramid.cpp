// Image pyramid steps over the IPP layer: one table of IPP functions per element
// type, one template per operation.
#include "NIPPCV/NIppcvPyramid.h"

#include <tuple>

#include "NIPPI/NIppiConventions.h"
#include "ipp.h"

namespace {

using namespace nippi;

// Shrinks and enlarges images by one pyramid level, either with IPP's fixed Gaussian or with a
// layer state built from the caller's kernel and rate. Tables keyed by element type name the IPP
// functions, templates choose among them by image layout, and macros at the end stamp out the
// public overloads. A layer state is made by an InitAlloc call, handed to the steps and then
// released; it travels as void*, so element type, layout and direction must be the same at every
// stage. Planar images run the one-channel function on each plane in turn.
constexpr unsigned kPyramidPlanes = kServeP3R | kServeP4R;

// The Gaussian steps of one element type.
template <class T>
struct Gauss;
// S is pasted into the IPP names: for float, 32f makes down1 ippiPyrDown_Gauss5x5_32f_C1R. The
// primary template has no definition, so an element type without a line below fails to compile
// instead of picking a wrong function.
#define KRT_NIPPCV_GAUSS(T, S)                                                              \
    template <>                                                                             \
    struct Gauss<T> {                                                                       \
        static constexpr auto down1 = ippiPyrDown_Gauss5x5_##S##_C1R;                       \
        static constexpr auto down3 = ippiPyrDown_Gauss5x5_##S##_C3R;                       \
        static constexpr auto up1 = ippiPyrUp_Gauss5x5_##S##_C1R;                           \
        static constexpr auto up3 = ippiPyrUp_Gauss5x5_##S##_C3R;                           \
    };
KRT_NIPPCV_GAUSS(unsigned char, 8u)
KRT_NIPPCV_GAUSS(signed char, 8s)
KRT_NIPPCV_GAUSS(float, 32f)
#undef KRT_NIPPCV_GAUSS

template <class T, class Fn>
IppStatus GaussStep(const Array2dT<T>& src, Array2dT<T>& dst, unsigned char* buffer, Fn c1, Fn c3) {
    const ImageArg<const T> s = In(src);
    const ImageArg<T> d = Out(dst);
    // The one-channel and three-channel slots are filled and the other two left empty, so Dispatch
    // refuses the remaining interleaved layouts.
    const Variants<Fn> v{c1, c3, nullptr, nullptr, kPyramidPlanes};
    return Dispatch(PairOf(src, dst), v, [&](Fn fn, int p) {
        // Only the source size goes to IPP, so the destination must already have the size of the
        // matching level. All planes share the one buffer, which means they have to be processed
        // one after another.
        return fn(s.Plane(p), s.step, d.Plane(p), d.step, s.size, buffer);
    });
}

// The pyramid-layer functions of one element type; K is the kernel's element type.
template <class T>
struct Layer;
// Kernel sets the element type of the kernel vector in the public InitAlloc overloads: short for
// unsigned char images, float for float images. Down and up steps have separate functions for
// making their states, so a state made for one direction can't serve the other.
#define KRT_NIPPCV_LAYER(T, K, S)                                                           \
    template <>                                                                             \
    struct Layer<T> {                                                                       \
        using Kernel = K;                                                                   \
        static constexpr auto down1 = ippiPyramidLayerDown_##S##_C1R;                       \
        static constexpr auto down3 = ippiPyramidLayerDown_##S##_C3R;                       \
        static constexpr auto up1 = ippiPyramidLayerUp_##S##_C1R;                           \
        static constexpr auto up3 = ippiPyramidLayerUp_##S##_C3R;                           \
        static constexpr auto downInit1 = ippiPyramidLayerDownInitAlloc_##S##_C1R;          \
        static constexpr auto downInit3 = ippiPyramidLayerDownInitAlloc_##S##_C3R;          \
        static constexpr auto upInit1 = ippiPyramidLayerUpInitAlloc_##S##_C1R;              \
        static constexpr auto upInit3 = ippiPyramidLayerUpInitAlloc_##S##_C3R;              \
        static constexpr auto downFree1 = ippiPyramidLayerDownFree_##S##_C1R;               \
        static constexpr auto downFree3 = ippiPyramidLayerDownFree_##S##_C3R;               \
    };
KRT_NIPPCV_LAYER(unsigned char, short, 8u)
KRT_NIPPCV_LAYER(float, float, 32f)
#undef KRT_NIPPCV_LAYER

// The state type of an IPP layer function: its last argument (the state of a step
// or a release), or what its first argument points to (the state an InitAlloc makes).
template <class Fn>
struct StateOf;
// Takes a function pointer type apart. For an InitAlloc of the form (S**, IppiSize, float, const
// short*, int, int), made is S* and element 3 of args is the kernel pointer; for a step or release
// ending in S*, last is S*. This spares the templates from spelling out IPP's state types.
template <class R, class... A>
struct StateOf<R (*)(A...)> {
    using last = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
    using made = std::remove_pointer_t<std::tuple_element_t<0, std::tuple<A...>>>;
    using args = std::tuple<A...>;
};
template <class Fn>
auto AsState(void* state) {
    // The cast checks nothing at run time: the pointer must come from the InitAlloc that belongs
    // to Fn's element type, channel count and direction.
    return static_cast<typename StateOf<Fn>::last>(state);
}

// A layer step: C1R and C3R once, P3R and P4R per plane with the one-channel
// function and the same state; any other pair -9999.
template <class T, class Fn>
IppStatus LayerStep(const Array2dT<T>& src, Array2dT<T>& dst, void* state, Fn c1, Fn c3) {
    // Dispatch is not used here because it raises an exception for an unsupported pair, whereas
    // the layer steps report it as a status.
    const eChannelsPairType pair = PairOf(src, dst);
    const ImageArg<const T> s = In(src);
    const ImageArg<T> d = Out(dst);
    auto call = [&](Fn fn, int p) {
        return fn(s.Plane(p), s.step, s.size, d.Plane(p), d.step, d.size, AsState<Fn>(state));
    };
    switch (pair) {
        case C1R: return call(c1, 0);
        case C3R: return call(c3, 0);
        case P3R:
        // The state must be a one-channel one. LayerInit makes none for a planar image, so it has
        // to be created from a one-channel image with the ROI size of a plane.
        case P4R: return ForPlanes(PlanarLoopCount(pair), [&](int p) { return call(c1, p); });
        default: return ippStsNotSupportedModeErr;
    }
}

void CheckKernelLength(int length) {
    // Lengths 3, 5 and 7 pass; 1, 4 and negative lengths fail. An odd length gives the kernel a
    // centre element.
    Require(length > 2 && length % 2 == 1, "Kernel size must be odd >2");
}

// State creation for the image's layout: 0 one channel, 3 three; else -9999.
template <class Fn>
IppStatus MakeState(Fn init, void** state, IppiSize size, float rate, const void* kernel, int length, int mode) {
    using Kernel = std::tuple_element_t<3, typename StateOf<Fn>::args>;
    // With nowhere to store a state, the null goes straight to IPP, whose status then tells the
    // caller.
    if (state == nullptr) return init(nullptr, size, rate, static_cast<Kernel>(kernel), length, mode);
    // IPP writes through a pointer to its own state type, which a void** is not, so the state is
    // received in a typed local first.
    typename StateOf<Fn>::made made = nullptr;
    const IppStatus st = init(&made, size, rate, static_cast<Kernel>(kernel), length, mode);
    // The caller's pointer changes only when a state was made; after a failure it keeps its old
    // value, so the status has to be checked before the pointer is used.
    if (made != nullptr) *state = made;
    return st;
}

template <class T, class K, class Fn1, class Fn3>
IppStatus LayerInit(const Array2dT<T>& image, void** state, float rate, const VectorNT<K>& kernel, int mode,
                    Fn1 c1, Fn3 c3) {
    // Comes before the layout switch, so a bad kernel length raises even for a layout that would
    // only have returned a status.
    CheckKernelLength(kernel.GetLength());
    // The ROI size, not the full array size, is built into the state; later steps must work on
    // regions of that size.
    const IppiSize size{image.roiWidth, image.roiHeight};
    switch (image.GetChannelType()) {
        case C1: return MakeState(c1, state, size, rate, kernel.GetData(), kernel.GetLength(), mode);
        case C3: return MakeState(c3, state, size, rate, kernel.GetData(), kernel.GetLength(), mode);
        default: return ippStsNotSupportedModeErr;
    }
}

// The image is consulted for its layout alone, which must be the layout the state was made with,
// as it selects the release function. A state used for planar steps is therefore released through
// a one-channel image.
template <class T, class Fn1, class Fn3>
IppStatus LayerFree(const Array2dT<T>& image, void* state, Fn1 c1, Fn3 c3) {
    switch (image.GetChannelType()) {
        case C1: return c1(AsState<Fn1>(state));
        case C3: return c3(AsState<Fn3>(state));
        default: return ippStsNotSupportedModeErr;
    }
}

}  // namespace

// Down and up differ only in the table entries they pass on. A further element type needs a line
// here, one in the Gauss table and declarations in the header.
#define KRT_NIPPCV_GAUSS_WRAPPERS(T)                                                                    \
    IppStatus ippiPyrDown(const Array2dT<T>& src, Array2dT<T>& dst, unsigned char* buffer) {            \
        return GaussStep(src, dst, buffer, Gauss<T>::down1, Gauss<T>::down3);                          \
    }                                                                                                   \
    IppStatus ippiPyrUp(const Array2dT<T>& src, Array2dT<T>& dst, unsigned char* buffer) {              \
        return GaussStep(src, dst, buffer, Gauss<T>::up1, Gauss<T>::up3);                              \
    }
KRT_NIPPCV_GAUSS_WRAPPERS(unsigned char)
KRT_NIPPCV_GAUSS_WRAPPERS(signed char)
KRT_NIPPCV_GAUSS_WRAPPERS(float)
#undef KRT_NIPPCV_GAUSS_WRAPPERS

IppStatus ippiPyrDownGetBufSize(int roiWidth, IppDataType type, int channels, int* size) {
    return ippiPyrDownGetBufSize_Gauss5x5(roiWidth, type, channels, size);
}

// The table entries are passed as plain function pointers, from which the templates deduce the
// state and kernel types.
#define KRT_NIPPCV_LAYER_WRAPPERS(T)                                                                    \
    IppStatus ippiPyramidLayerDown(const Array2dT<T>& src, Array2dT<T>& dst, void* state) {             \
        return LayerStep(src, dst, state, Layer<T>::down1, Layer<T>::down3);                           \
    }                                                                                                   \
    IppStatus ippiPyramidLayerUp(const Array2dT<T>& src, Array2dT<T>& dst, void* state) {               \
        return LayerStep(src, dst, state, Layer<T>::up1, Layer<T>::up3);                               \
    }                                                                                                   \
    IppStatus ippiPyramidLayerDownInitAlloc(const Array2dT<T>& image, void** state, float rate,         \
                                            const VectorNT<Layer<T>::Kernel>& kernel, int mode) {       \
        return LayerInit(image, state, rate, kernel, mode, Layer<T>::downInit1, Layer<T>::downInit3);  \
    }                                                                                                   \
    IppStatus ippiPyramidLayerUpInitAlloc(const Array2dT<T>& image, void** state, float rate,           \
                                          const VectorNT<Layer<T>::Kernel>& kernel, int mode) {         \
        return LayerInit(image, state, rate, kernel, mode, Layer<T>::upInit1, Layer<T>::upInit3);      \
    }                                                                                                   \
    IppStatus ippiPyramidLayerDownFree(const Array2dT<T>& image, void* state) {                         \
        return LayerFree(image, state, Layer<T>::downFree1, Layer<T>::downFree3);                      \
    }
KRT_NIPPCV_LAYER_WRAPPERS(unsigned char)
KRT_NIPPCV_LAYER_WRAPPERS(float)
#undef KRT_NIPPCV_LAYER_WRAPPERS

IppStatus ippiGetPyramidDownROI(const Size2d<int>& srcSize, Size2d<int>& dstSize, float rate) {
    // Loaded with the caller's values so that the copy back below changes nothing when IPP refuses
    // and leaves d untouched.
    IppiSize d{dstSize.width, dstSize.height};
    // The IppiSize arguments select IPP's function of the same name, not this wrapper.
    const IppStatus st = ippiGetPyramidDownROI(IppiSize{srcSize.width, srcSize.height}, &d, rate);
    dstSize = Size2d<int>(d.width, d.height);
    return st;
}

IppStatus ippiGetPyramidUpROI(const Size2d<int>& srcSize, Size2d<int>& dstSizeMin, Size2d<int>& dstSizeMax,
                              float rate) {
    // Both bounds are preloaded for the same reason as in the down query, since both are copied
    // back whatever the status.
    IppiSize lo{dstSizeMin.width, dstSizeMin.height};
    IppiSize hi{dstSizeMax.width, dstSizeMax.height};
    const IppStatus st = ippiGetPyramidUpROI(IppiSize{srcSize.width, srcSize.height}, &lo, &hi, rate);
    dstSizeMin = Size2d<int>(lo.width, lo.height);
    dstSizeMax = Size2d<int>(hi.width, hi.height);
    return st;
}
