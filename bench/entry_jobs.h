// Inputs and timed entry-point jobs shared by the benchmarks that call entry points on
// 2048 x 2048 data made beforehand (the comparison with the other library, the pool
// against one thread): the same samples in every program, so their rows are the same
// jobs.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zoraru.hpp"

namespace entry_jobs {

constexpr unsigned kSide = 2048;
constexpr std::size_t kCount = static_cast<std::size_t>(kSide) * kSide;

// A grey scene: smooth shading, a few hard edges and some noise, in [0, 255].
double Scene(unsigned r, unsigned c, unsigned plane = 0);
// One pseudo-random bit per pixel, set with probability percent / 100 (0.47 unless named).
bool Bit(unsigned r, unsigned c, unsigned percent = 47);

// The scene as a column-major host array (uint8_t, float or double), times scale.
template <class T>
zoraru::Array HostGrey(double scale = 1.0);
// The scene in three planes, uint8.
zoraru::Array HostRgb();
// The bits as a logical array.
zoraru::Array HostBits(unsigned percent = 47);
// The k x k values of the convolution rows, and the host kernel of them (integer
// element types take the values times IntegerKernelScale(k): the integers 1 to 11).
std::vector<double> KernelValues(unsigned k);
double IntegerKernelScale(unsigned k);
template <class T>
zoraru::Array HostKernel(unsigned k);

// Column-major places of `count` seeds labelled 1 .. count, pseudo-random and distinct;
// Seeds() is the marker image of them, as doubles.
std::vector<std::size_t> SeedPlaces(unsigned count);
zoraru::Array Seeds(unsigned count);
// The places of the Interp2 rows: the pixel grid moved by (kShiftX, kShiftY), 1-based;
// the row numbers (rows) or the column numbers.
constexpr double kShiftX = 0.3, kShiftY = 0.7;
zoraru::Array ShiftedGrid(bool rows);
// The k x k template of the NCC2 rows: the scene from row 700, column 900.
zoraru::Array Template(unsigned k);
// Field "se" (the decomposition) of Strel("Construct", shape, p).
zoraru::Array Decomposition(const char* shape, double p);
// Field "nhood" (the whole element as one logical mask) of Strel("Construct", shape,
// params...): Neighbourhood("disk", {7}) is the 13 x 13 mask of the six lines of
// Decomposition("disk", 7), Neighbourhood("disk", {7, 0}) the disk's 15 x 15 mask.
zoraru::Array Neighbourhood(const char* shape, const std::vector<double>& params);
// The small DICOM file of the reading rows (128 x 128 int16), pydicom's sample.
extern const char* const kSmallDicom;

zoraru::Array Word(const char* w);
zoraru::Array Row2(double a, double b);

// A prepared job: run() does the work once and returns the seconds of the timed part.
using Job = std::function<double()>;
using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0);

template <class... A>
std::vector<zoraru::Array> Args(A&&... a) {
    std::vector<zoraru::Array> v;
    (v.push_back(std::move(a)), ...);
    return v;
}

// An entry-point call on prepared inputs; the outputs are destroyed after the clock
// stops. A failing call ends the program with its message.
Job Host(const char* name, int nlhs, std::vector<zoraru::Array> inputs);

// A job timing body() as a whole.
template <class F>
Job Timed(F body) {
    auto b = std::make_shared<F>(std::move(body));
    return [b] {
        const auto t0 = Clock::now();
        (*b)();
        return Since(t0);
    };
}

// A file name in the run's own temporary folder.
std::string TempFile(const char* ext);

// The affine map of the ImTransform rows: a rotation by 20 degrees, a shear of 0.1 and
// a scale of 1.1 about the centre. Forward: [x y 1] * T (x along columns, 1-based).
struct Affine {
    double a, b, c, d, tx, ty;  // x' = a x + c y + tx, y' = b x + d y + ty
    Affine();
};
zoraru::Array AffineTForm();
// ImTransformMex of the scene (uint8_t or float) through the affine map, linear.
template <class T>
Job OursImTransform();

}  // namespace entry_jobs
