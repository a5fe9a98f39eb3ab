// Region analysis through the embedded host, timed against a same-run reference in
// each iteration; the counter "ratio" is the operation's time over the reference's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "zoraru.hpp"

namespace {

void RegionsLoadOnce() {
    static bool loaded = false;
    if (!loaded) {
        zoraru::Load(KRTI_LIBRARY);
        loaded = true;
    }
}

// ---- RegionPropertiesMex ----------------------------------------------------------
// A 2048 x 2048 double label image of 10,000 discs of radius 8 centred on a 100 x 100
// grid (step 20), numbered in column order, against LabelCCMex on its logical image.

constexpr unsigned kRegionPropertiesSide = 2048;

struct RegionPropertiesImages {
    zoraru::Array labels, binary;
    RegionPropertiesImages() {
        const unsigned n = kRegionPropertiesSide;
        std::vector<double> v(static_cast<size_t>(n) * n, 0.0);
        std::vector<bool> b(v.size(), false);
        for (int gc = 0; gc < 100; ++gc)
            for (int gr = 0; gr < 100; ++gr) {
                const int cr = 14 + 20 * gr, cc = 14 + 20 * gc;
                const double label = 1 + gr + 100 * gc;
                for (int dc = -8; dc <= 8; ++dc)
                    for (int dr = -8; dr <= 8; ++dr)
                        if (dr * dr + dc * dc <= 64) {
                            const size_t k = static_cast<size_t>(cr + dr) + static_cast<size_t>(cc + dc) * n;
                            v[k] = label;
                            b[k] = true;
                        }
            }
        labels = zoraru::MakeNumeric<double>(v, {n, n});
        binary = zoraru::MakeLogical(b, {n, n});
    }
};

const RegionPropertiesImages& RegionPropertiesInput() {
    static const RegionPropertiesImages images;
    return images;
}

double RegionPropertiesTimed(const std::string& name, const std::vector<const mxArray*>& inputs) {
    const auto t0 = std::chrono::steady_clock::now();
    zoraru::Result r = zoraru::Call(name, 1, inputs);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!r.ok()) throw std::runtime_error(name + ": " + r.error);
    return t;
}

void RegionPropertiesCompare(benchmark::State& state, const std::vector<std::string>& names) {
    RegionsLoadOnce();
    const RegionPropertiesImages& in = RegionPropertiesInput();
    std::vector<zoraru::Array> texts;
    std::vector<const mxArray*> args = {in.labels.get()};
    for (const std::string& n : names) {
        texts.push_back(zoraru::MakeChar(n));
        args.push_back(texts.back().get());
    }
    double props = 0, label = 0;
    for (auto _ : state) {
        props += RegionPropertiesTimed("RegionPropertiesMex", args);
        label += RegionPropertiesTimed("LabelCCMex", {in.binary.get()});
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["props_ms"] = 1e3 * props / it;
    state.counters["labelcc_ms"] = 1e3 * label / it;
    state.counters["ratio"] = label > 0 ? props / label : 0;
}

void BM_RegionPropertiesDefault(benchmark::State& state) { RegionPropertiesCompare(state, {}); }
void BM_RegionPropertiesAll(benchmark::State& state) { RegionPropertiesCompare(state, {"all"}); }

BENCHMARK(BM_RegionPropertiesDefault)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegionPropertiesAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- end of RegionPropertiesMex -----------------------------------------------------

}  // namespace
