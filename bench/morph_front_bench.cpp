// Grey opening of a 2048 x 2048 uint8 image through ElementaryMorphMex, each timed
// against one 3 x 3 erosion of the same image through the same entry point in the same
// iteration; the counter "ratio" is the opening's time over the erosion's. Elements:
// a 15 x 15 square and a disk of radius 7, each as the structuring-element entry
// point decomposes it (its "se" cells) and as one whole mask (its "nhood").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "zoraru.hpp"

namespace {

constexpr unsigned kFrontSide = 2048;

void FrontLoadOnce() {
    static bool loaded = false;
    if (!loaded) {
        zoraru::Load(KRTI_LIBRARY);
        loaded = true;
    }
}

const zoraru::Array& FrontImage() {
    static const zoraru::Array image = [] {
        std::vector<std::uint8_t> v(static_cast<size_t>(kFrontSide) * kFrontSide);
        std::uint32_t s = 987654321u;
        for (size_t k = 0; k < v.size(); ++k) {
            s = s * 1664525u + 1013904223u;
            v[k] = static_cast<std::uint8_t>(s >> 24);
        }
        return zoraru::MakeNumeric<std::uint8_t>(v, {kFrontSide, kFrontSide});
    }();
    return image;
}

// Field "se" (the decomposition, a cell array) or "nhood" (the whole mask) of
// Strel("Construct", shape, p).
zoraru::Array FrontStrel(const std::string& shape, double p, const std::string& field) {
    zoraru::Array method = zoraru::MakeChar("Construct"), name = zoraru::MakeChar(shape), size = zoraru::MakeScalar(p);
    zoraru::Result r = zoraru::Call("StrelMex", 1, {method.get(), name.get(), size.get()});
    if (!r.ok()) return zoraru::Array();
    const mxArray* s = r.outputs[0].get();
    return zoraru::Array(_mx2qv_DuplicateArray(_mx2qv_GetFieldByNumber(s, 0, zoraru::FieldNumber(s, field))));
}

void BM_FrontOpening(benchmark::State& state, const std::string& shape, double p, const std::string& field) {
    FrontLoadOnce();
    const zoraru::Array& image = FrontImage();
    zoraru::Array se = FrontStrel(shape, p, field);
    zoraru::Array open = zoraru::MakeChar("open"), erode = zoraru::MakeChar("erode");
    zoraru::Array small = zoraru::MakeNumeric<double>(std::vector<double>(9, 1.0), {3, 3});
    if (!se) {
        state.SkipWithError("no structuring element");
        return;
    }
    double op = 0, ref = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        zoraru::Result r = zoraru::Call("ElementaryMorphMex", 1, {open.get(), image.get(), se.get()});
        op += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        t0 = std::chrono::steady_clock::now();
        zoraru::Result e = zoraru::Call("ElementaryMorphMex", 1, {erode.get(), image.get(), small.get()});
        ref += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!e.ok()) state.SkipWithError(e.error.c_str());
    }
    state.counters["open_ms"] = 1e3 * op / static_cast<double>(state.iterations());
    state.counters["erode3x3_ms"] = 1e3 * ref / static_cast<double>(state.iterations());
    state.counters["ratio"] = ref > 0 ? op / ref : 0;
}

BENCHMARK_CAPTURE(BM_FrontOpening, square15_decomposed, std::string("Square"), 15.0, std::string("se"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrontOpening, square15_mask, std::string("Square"), 15.0, std::string("nhood"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrontOpening, disk7_decomposed, std::string("Disk"), 7.0, std::string("se"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrontOpening, disk7_mask, std::string("Disk"), 7.0, std::string("nhood"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
