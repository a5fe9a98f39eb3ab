// Windowing<T>: the method and the separable flag pick one window operation.
#include "mex/Windowing/Windowing.h"

#include "Exception.h"
#include "NIPPI/NIppiWindow.h"

// Routes source and destination to at most one of four window operations and hands its status to
// CheckIpp; with another method code neither branch runs and destination keeps its contents.
template <class T>
void Windowing(const Array2dT<T>& source, Array2dT<T>& destination, int method, int separable) {
    if (method == 1)
        CheckIpp(separable != 0 ? ippiWinHammingSep(source, destination) : ippiWinHamming(source, destination));
    else if (method == 2)
        CheckIpp(separable != 0 ? ippiWinBartlettSep(source, destination) : ippiWinBartlett(source, destination));
}

// The template body is visible only in this source file, so a further pixel type needs its own
// instantiation here to link.
template void Windowing<unsigned char>(const Array2dT<unsigned char>&, Array2dT<unsigned char>&, int, int);
template void Windowing<unsigned short>(const Array2dT<unsigned short>&, Array2dT<unsigned short>&, int, int);
template void Windowing<float>(const Array2dT<float>&, Array2dT<float>&, int, int);
template void Windowing<double>(const Array2dT<double>&, Array2dT<double>&, int, int);
