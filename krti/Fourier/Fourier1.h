// One-dimensional Fourier transforms of vectors over the IPP layer.
//
// IFourier1<T,Tc>: FwdCToC, FwdRToPack, InvCToC, InvPackToR on vectors (their regions:
// first element and length). Forward transforms are unscaled, inverse transforms divide
// by the length; the zero frequency is element 0; real spectra use the Pack layout.
// CFFT (single) and CFFTD (double) take the order of a power-of-two length, CDFTD any
// length. CFourier1<double,Ipp64fc> takes a length and chooses CFFTD or CDFTD.
//
// Types (eFFTType): 0 real single, 2 complex single, 5 real double, 7 complex double;
// a class refuses the others with "illegal value". Operations refuse vectors whose
// lengths differ from each other or from the construction length ("Sizes mismatch:
// Src, Dst"; the transform takes its length from the transform setup), then a type the
// object was not made for ("FFT type mismatch" / "DFT type mismatch"), then IPP's
// status. One object serves one thread at a time (one work buffer).
#ifndef KRT_FOURIER_FOURIER1_H
#define KRT_FOURIER_FOURIER1_H

#include "VectorNT.h"
#include "ipp.h"

enum eFFTType { fftReal32f = 0, fftComplex32fc = 2, fftReal32s = 3, fftReal64f = 5, fftComplex64fc = 7 };

template <class T, class Tc>
class IFourier1 {
public:
    virtual ~IFourier1() {}
    virtual bool FwdCToC(const VectorNT<Tc>& src, VectorNT<Tc>& dst) = 0;
    virtual bool FwdRToPack(const VectorNT<T>& src, VectorNT<T>& dst) = 0;
    virtual bool InvCToC(const VectorNT<Tc>& src, VectorNT<Tc>& dst) = 0;
    virtual bool InvPackToR(const VectorNT<T>& src, VectorNT<T>& dst) = 0;
};

class CFFT : public IFourier1<float, Ipp32fc> {
public:
    CFFT(int type, int order);
    ~CFFT() override;
    bool FwdCToC(const VectorNT<Ipp32fc>& src, VectorNT<Ipp32fc>& dst) override;
    bool FwdRToPack(const VectorNT<float>& src, VectorNT<float>& dst) override;
    bool InvCToC(const VectorNT<Ipp32fc>& src, VectorNT<Ipp32fc>& dst) override;
    bool InvPackToR(const VectorNT<float>& src, VectorNT<float>& dst) override;

private:
    void Release();
    CFFT(const CFFT&) = delete;
    CFFT& operator=(const CFFT&) = delete;
    int type;
    int order;
    void* spec = nullptr;
    VectorNT<unsigned char> buffer;
};

class CFFTD : public IFourier1<double, Ipp64fc> {
public:
    CFFTD(int type, int order);
    ~CFFTD() override;
    bool FwdCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst) override;
    bool FwdRToPack(const VectorNT<double>& src, VectorNT<double>& dst) override;
    bool InvCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst) override;
    bool InvPackToR(const VectorNT<double>& src, VectorNT<double>& dst) override;

private:
    void Release();
    CFFTD(const CFFTD&) = delete;
    CFFTD& operator=(const CFFTD&) = delete;
    int type;
    int order;
    void* spec = nullptr;
    VectorNT<unsigned char> buffer;
};

class CDFTD : public IFourier1<double, Ipp64fc> {
public:
    CDFTD(int type, int length);
    ~CDFTD() override;
    bool FwdCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst) override;
    bool FwdRToPack(const VectorNT<double>& src, VectorNT<double>& dst) override;
    bool InvCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst) override;
    bool InvPackToR(const VectorNT<double>& src, VectorNT<double>& dst) override;

private:
    void Release();
    CDFTD(const CDFTD&) = delete;
    CDFTD& operator=(const CDFTD&) = delete;
    int type;
    int length;
    void* spec = nullptr;
    VectorNT<unsigned char> buffer;
};

// The power-of-two test of the selecting classes: order = ceil(ln n / ln 2); n passes
// when 2^order equals n. Sizes below 1 never pass (their specification is refused).
bool IsPowerOfTwoSize(int n, int& order);

template <class T, class Tc>
class CFourier1;

template <>
class CFourier1<double, Ipp64fc> {
public:
    CFourier1(int type, int length);
    virtual ~CFourier1();
    virtual bool FwdCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst);
    virtual bool FwdRToPack(const VectorNT<double>& src, VectorNT<double>& dst);
    virtual bool InvCToC(const VectorNT<Ipp64fc>& src, VectorNT<Ipp64fc>& dst);
    virtual bool InvPackToR(const VectorNT<double>& src, VectorNT<double>& dst);

private:
    CFourier1(const CFourier1&) = delete;
    CFourier1& operator=(const CFourier1&) = delete;
    IFourier1<double, Ipp64fc>* impl = nullptr;
};

#endif  // KRT_FOURIER_FOURIER1_H
