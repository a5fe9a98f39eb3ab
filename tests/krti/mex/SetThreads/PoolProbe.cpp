// pool_probe <libKRTIWJX.so>: loads the library into the embedded host, prints the pool
// size SetThreadsMex reports before anything else ran ("pool <n>"), then makes calls that
// run on the pool (a median filter and a rotation of a 1024 x 1024 image), once with that
// pool and once with a pool of 8, and prints "done". Exits 1 when a call fails. The thread-pool test runs it under a narrowed CPU
// mask and reads what it writes to each stream.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "zoraru.hpp"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    try {
        zoraru::Load(argv[1]);
        zoraru::Result pool = zoraru::Call("SetThreadsMex", 1, {});
        if (!pool.ok()) return 1;
        std::printf("pool %d\n", static_cast<int>(zoraru::Real<std::int32_t>(pool.outputs[0].get())[0]));

        const unsigned n = 1024;
        std::vector<std::uint8_t> pixels(std::size_t{n} * n);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
        zoraru::Array image = zoraru::MakeNumeric<std::uint8_t>(pixels, {n, n});
        zoraru::Array window = zoraru::MakeNumeric<double>({5, 5}, {1, 2});
        zoraru::Array angle = zoraru::MakeScalar(30);
        zoraru::Array eight = zoraru::MakeScalar(8);
        for (int run = 0; run < 2; ++run) {
            if (run == 1 && !zoraru::Call("SetThreadsMex", 0, {eight.get()}).ok()) return 1;
            if (!zoraru::Call("MedianFilterMex", 1, {image.get(), window.get()}).ok()) return 1;
            if (!zoraru::Call("ImRotateMex", 1, {image.get(), angle.get()}).ok()) return 1;
        }
        std::printf("done\n");
        return 0;
    } catch (const zoraru::Error& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
}
