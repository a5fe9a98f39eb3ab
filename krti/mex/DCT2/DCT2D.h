// The double-precision two-dimensional DCT: block-parallel row transforms and the
// driver that composes them.
//
// CDCT1: one IPP one-dimensional DCT specification with its work buffer, by code:
//   0 forward int16, 1 forward float, 2 forward double, 3 inverse int16, 4 inverse
//   float, 5 inverse double; any other code gives "Unssuported type".
// TDCTF64f / TDCTI64f (on TDCT, a CTOperation1d): the forward or inverse DCT of every
//   row of the source region into the same row of the destination region; each block
//   of rows builds its own CDCT1. Grain: 50000 / row length rows, at most 50, at least 1.
//   Regions of width or height 0 do nothing.
// DctRows (src, dst, first, count, forward): the forward or inverse DCT of rows first ..
//   first + count - 1 of src's region into the same rows of dst's (float or double; the
//   row length is src's width), with one CDCT1 for them all; on the calling thread.
// DctColumns (a, forward): the DCT of every column of a's region, in place: blocks of
//   16 columns on the thread pool, each transposed into a small contiguous block, its
//   rows transformed and transposed back. Every column goes through the same
//   one-dimensional transform whatever the pool size, so the bits never depend on it.
// CDCT2D: rows (TDCTF64f / TDCTI64f), then the columns of the result in place
//   (DctColumns). Source and destination regions must
//   have the construction size ("Sizes mimatch"); an empty size with empty regions does
//   nothing. The source is only read.
#ifndef KRT_MEX_DCT2_DCT2D_H
#define KRT_MEX_DCT2_DCT2D_H

#include "ArrayNT.h"
#include "TOperation.h"
#include "VectorNT.h"
#include "ipp.h"

class CDCT1 {
public:
    CDCT1(int code, int length, IppHintAlgorithm hint);
    ~CDCT1();

    void* spec = nullptr;
    int code;
    VectorNT<unsigned char> buffer;
    int length;

    Ipp8u* Buffer() { return buffer.GetLength() > 0 ? buffer.GetData() : nullptr; }

private:
    CDCT1(const CDCT1&) = delete;
    CDCT1& operator=(const CDCT1&) = delete;
    void Release();
};

template <class R>
void DctRows(const Array2dT<R>& src, Array2dT<R>& dst, int first, int count, bool forward);
template <class R>
void DctColumns(Array2dT<R>& a, bool forward);

class TDCT : public CTOperation1d {
public:
    void InitRegion() override;
    bool SetGrainSize() override;
    int Grain() const { return grain; }
    // Runs the operation; nothing for an empty region.
    void Execute();

protected:
    TDCT(const Array2dT<double>& src, const Array2dT<double>& dst);
    void Rows(Range1d& block, bool forward);

    int rowLength;
    int rowCount;
    Array2dT<double> source;
    Array2dT<double> destination;
};

class TDCTF64f : public TDCT {
public:
    static constexpr bool kForward = true;
    TDCTF64f(const Array2dT<double>& src, const Array2dT<double>& dst) : TDCT(src, dst) {}
    void ProcessBlock(Range1d& block) override { Rows(block, true); }
};

class TDCTI64f : public TDCT {
public:
    static constexpr bool kForward = false;
    TDCTI64f(const Array2dT<double>& src, const Array2dT<double>& dst) : TDCT(src, dst) {}
    void ProcessBlock(Range1d& block) override { Rows(block, false); }
};

class CDCT2D {
public:
    explicit CDCT2D(const Size2d<int>& size) : size(size) {}
    void Fwd(const Array2dT<double>& src, Array2dT<double>& dst);
    void Inv(const Array2dT<double>& src, Array2dT<double>& dst);

private:
    template <class Op>
    void Run(const Array2dT<double>& src, Array2dT<double>& dst);
    Size2d<int> size;
};

#endif  // KRT_MEX_DCT2_DCT2D_H
