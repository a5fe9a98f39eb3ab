// Inputs and timed entry-point jobs shared by the entry-point benchmarks (entry_jobs.h).
#include "entry_jobs.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace entry_jobs {

// Builds reproducible test data as host arrays and wraps entry-point calls as jobs that return
// their own elapsed seconds. Pixels are pure functions of their position, so separately built
// inputs agree wherever they cover the same coordinates. Builders write column-major, with row r
// of column c at c * kSide + r in the full-size images. Host takes ownership of finished inputs
// and keeps them for repeated runs, timing only the call itself. Arrays returned by StrelMex are
// duplicated out of its result before they are handed on.
double Scene(unsigned r, unsigned c, unsigned plane) {
    const double x = c, y = r;
    double v = 128 + 60 * std::sin(x / 37.0 + plane) * std::cos(y / 53.0 - plane);
    // Blocks of 181 rows by 233 columns are raised by 50 along every third diagonal, and the plane
    // number shifts which ones, so the edges differ between planes.
    if (((r / 181) + (c / 233) + plane) % 3 == 0) v += 50;
    std::uint32_t h = (r * 73856093u) ^ (c * 19349663u) ^ (plane * 83492791u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    v += static_cast<double>(h % 41) - 20.0;
    // The sum runs from 48 to 258, so only the upper limit can take effect. Pixel (0, 0) of plane
    // 0 is 128 + 0 + 50 - 20 = 158.
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The last constant keeps pixel (0, 0) from hashing to 0, a value the later steps would leave
// unchanged. The hash does not depend on percent, so raising percent only adds set pixels; 0 sets
// none and 100 sets all.
bool Bit(unsigned r, unsigned c, unsigned percent) {
    std::uint32_t h = (r * 2654435761u) ^ (c * 2246822519u) ^ 0x9e3779b9u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return (h % 100) < percent;
}

// Integer types truncate the scaled value, so scale must keep it within the range of T.
template <class T>
zoraru::Array HostGrey(double scale) {
    std::vector<T> v(kCount);
    for (unsigned c = 0; c < kSide; ++c)
        for (unsigned r = 0; r < kSide; ++r) v[static_cast<std::size_t>(c) * kSide + r] = static_cast<T>(Scene(r, c) * scale);
    return zoraru::MakeNumeric<T>(v, {kSide, kSide});
}
// The template body is visible only in this source, so another element type needs its own
// instantiation here to link.
template zoraru::Array HostGrey<std::uint8_t>(double);
template zoraru::Array HostGrey<float>(double);
template zoraru::Array HostGrey<double>(double);

zoraru::Array HostRgb() {
    std::vector<std::uint8_t> v(kCount * 3);
    for (unsigned p = 0; p < 3; ++p)
        for (unsigned c = 0; c < kSide; ++c)
            for (unsigned r = 0; r < kSide; ++r)
                v[p * kCount + static_cast<std::size_t>(c) * kSide + r] = static_cast<std::uint8_t>(Scene(r, c, p));
    return zoraru::MakeNumeric<std::uint8_t>(v, {kSide, kSide, 3});
}

zoraru::Array HostBits(unsigned percent) {
    std::vector<bool> v(kCount);
    for (unsigned c = 0; c < kSide; ++c)
        for (unsigned r = 0; r < kSide; ++r) v[static_cast<std::size_t>(c) * kSide + r] = Bit(r, c, percent);
    return zoraru::MakeLogical(v, {kSide, kSide});
}

// The numerators step through 1 to 11 in a scrambled order: for k = 3 they begin 1, 8, 4, 11, each
// over 45. They average about 6, so the kernel sums to roughly 1.2, not 1.
std::vector<double> KernelValues(unsigned k) {
    std::vector<double> v(static_cast<std::size_t>(k) * k);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>((i * 7) % 11 + 1) / (5.0 * k * k);
    return v;
}

// Must stay equal to the divisor in KernelValues, or integer kernels no longer come out as whole
// numbers.
double IntegerKernelScale(unsigned k) { return 5.0 * k * k; }

// KernelValues is read row by row and stored column by column, so element (r, c) keeps its place:
// for k = 3, element (0, 1) moves from d[1] to v[3]. Rounding removes the error of dividing and
// multiplying back, so 8 / 45 * 45 becomes exactly 8.
template <class T>
zoraru::Array HostKernel(unsigned k) {
    const std::vector<double> d = KernelValues(k);
    std::vector<T> v(d.size());
    for (unsigned c = 0; c < k; ++c)
        for (unsigned r = 0; r < k; ++r)
            v[c * k + r] = static_cast<T>(std::is_integral_v<T> ? std::round(d[r * k + c] * IntegerKernelScale(k)) : d[r * k + c]);
    return zoraru::MakeNumeric<T>(v, {k, k});
}
template zoraru::Array HostKernel<std::uint8_t>(unsigned);
template zoraru::Array HostKernel<float>(unsigned);
template zoraru::Array HostKernel<double>(unsigned);

// count must not exceed kCount, since the loop cannot end once every place is taken. A smaller
// count yields the first places of a larger one.
std::vector<std::size_t> SeedPlaces(unsigned count) {
    std::vector<std::size_t> places;
    std::vector<bool> taken(kCount, false);
    std::uint32_t s = 12345u;
    while (places.size() < count) {
        s = s * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so the lowest eight are dropped before
        // the place is taken.
        const std::size_t at = (s >> 8) % kCount;
        if (taken[at]) continue;
        taken[at] = true;
        places.push_back(at);
    }
    return places;
}

zoraru::Array Seeds(unsigned count) {
    std::vector<double> v(kCount, 0.0);
    const std::vector<std::size_t> places = SeedPlaces(count);
    // Labels start at 1 because 0 marks the unlabelled background.
    for (std::size_t k = 0; k < places.size(); ++k) v[places[k]] = static_cast<double>(k + 1);
    return zoraru::MakeNumeric<double>(v, {kSide, kSide});
}

// Matches the patch of HostGrey<uint8_t>() at that offset exactly, as long as k stays within 1148,
// where the columns reach the image's edge.
zoraru::Array Template(unsigned k) {
    std::vector<std::uint8_t> t(static_cast<std::size_t>(k) * k);
    for (unsigned c = 0; c < k; ++c)
        for (unsigned r = 0; r < k; ++r) t[c * k + r] = static_cast<std::uint8_t>(Scene(r + 700, c + 900));
    return zoraru::MakeNumeric<std::uint8_t>(t, {k, k});
}

// Row places run from 1.7 to 2048.7 and column places from 1.3 to 2048.3, so the last row and
// column fall beyond the last pixel centre.
zoraru::Array ShiftedGrid(bool rows) {
    std::vector<double> v(kCount);
    for (unsigned c = 0; c < kSide; ++c)
        for (unsigned r = 0; r < kSide; ++r) v[static_cast<std::size_t>(c) * kSide + r] = rows ? r + 1 + kShiftY : c + 1 + kShiftX;
    return zoraru::MakeNumeric<double>(v, {kSide, kSide});
}

namespace {

zoraru::Array StrelField(const char* shape, const std::vector<double>& params, const char* field) {
    zoraru::Array method = Word("Construct"), name = Word(shape);
    // Keeps the parameter arrays alive until the call returns, because the input list holds only
    // raw pointers.
    std::vector<zoraru::Array> values;
    std::vector<const mxArray*> in = {method.get(), name.get()};
    for (double p : params) {
        values.push_back(zoraru::MakeScalar(p));
        in.push_back(values.back().get());
    }
    zoraru::Result r = zoraru::Call("StrelMex", 1, in);
    if (!r.ok()) std::abort();
    const mxArray* s = r.outputs[0].get();
    // The field belongs to the result r, which is destroyed on return, so the caller gets a
    // duplicate of its own.
    return zoraru::Array(_mx2qv_DuplicateArray(_mx2qv_GetFieldByNumber(s, 0, zoraru::FieldNumber(s, field))));
}

}  // namespace

zoraru::Array Decomposition(const char* shape, double p) { return StrelField(shape, {p}, "se"); }
zoraru::Array Neighbourhood(const char* shape, const std::vector<double>& params) {
    return StrelField(shape, params, "nhood");
}

const char* const kSmallDicom = "/usr/lib/python3/dist-packages/pydicom/data/test_files/CT_small.dcm";

zoraru::Array Word(const char* w) { return zoraru::MakeChar(w); }
zoraru::Array Row2(double a, double b) { return zoraru::MakeNumeric<double>({a, b}, {1, 2}); }

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

namespace {

struct HostCall {
    std::string name;
    int nlhs;
    std::vector<zoraru::Array> inputs;
    std::string failure;

    double operator()() {
        // The pointer list is rebuilt on each run, before the clock starts.
        std::vector<const mxArray*> in;
        for (const zoraru::Array& a : inputs) in.push_back(a.get());
        const auto t0 = Clock::now();
        zoraru::Result r = zoraru::Call(name, nlhs, in);
        const double s = Since(t0);
        if (!r.ok()) failure = r.error;
        return s;
    }
};

}  // namespace

Job Host(const char* name, int nlhs, std::vector<zoraru::Array> inputs) {
    // std::function needs a copyable callable; the shared pointer lets copies of a Job use the
    // same HostCall and inputs without duplicating them.
    auto call = std::make_shared<HostCall>(HostCall{name, nlhs, std::move(inputs), {}});
    return [call] {
        const double s = (*call)();
        if (!call->failure.empty()) {
            std::fprintf(stderr, "%s: %s\n", call->name.c_str(), call->failure.c_str());
            std::abort();
        }
        return s;
    };
}

std::string TempFile(const char* ext) {
    static const std::string dir = [] {
        // mkdtemp writes the chosen name into this buffer, so it must be a writable array. The
        // static runs this once per process; calls with the same ext therefore return the same
        // file name.
        char tmpl[] = "/tmp/krt_entry_jobs_XXXXXX";
        const char* d = mkdtemp(tmpl);
        if (d == nullptr) std::abort();
        return std::string(d);
    }();
    return dir + "/image." + ext;
}

Affine::Affine() {
    const double t = std::acos(-1.0) / 9, s = 1.1, sh = 0.1, centre = (kSide + 1) / 2.0;
    a = s * std::cos(t);
    b = s * std::sin(t);
    c = s * (-std::sin(t) + sh * std::cos(t));
    d = s * (std::cos(t) + sh * std::sin(t));
    // The translation makes the centre, 1024.5 on both axes, map to itself: a + c is about 0.761,
    // so tx is about 1024.5 * 0.239 = 245.
    tx = centre - (a * centre + c * centre);
    ty = centre - (b * centre + d * centre);
}

zoraru::Array AffineTForm() {
    const Affine m;
    // The values are listed column by column: a, c, tx form the first column, so [x y 1] * T gives
    // a x + c y + tx as its first element.
    zoraru::Array T = zoraru::MakeNumeric<double>({m.a, m.c, m.tx, m.b, m.d, m.ty, 0, 0, 1}, {3, 3});
    zoraru::Array tdata = zoraru::MakeStruct({1, 1}, {"T", "Tinv"});
    zoraru::SetField(tdata, 0, "T", std::move(T));
    zoraru::Array s = zoraru::MakeStruct({1, 1}, {"ndims_in", "ndims_out", "forward_fcn", "inverse_fcn", "tdata"});
    zoraru::SetField(s, 0, "ndims_in", zoraru::MakeScalar(2));
    zoraru::SetField(s, 0, "ndims_out", zoraru::MakeScalar(2));
    zoraru::SetField(s, 0, "forward_fcn", zoraru::MakeChar("fwd_affine"));
    zoraru::SetField(s, 0, "inverse_fcn", zoraru::MakeChar("inv_affine"));
    zoraru::SetField(s, 0, "tdata", std::move(tdata));
    return s;
}

// XData and YData from 1 to kSide with an output of kSide by kSide put the output pixels on the
// input's own grid, one unit apart. Floating-point scenes are scaled to [0, 1], integer ones stay
// in [0, 255].
template <class T>
Job OursImTransform() {
    return Host("ImTransformMex", 1,
                Args(HostGrey<T>(std::is_integral_v<T> ? 1.0 : 1.0 / 255), AffineTForm(), Word("linear"), Word("XData"),
                     Row2(1, kSide), Word("YData"), Row2(1, kSide), Word("Size"), Row2(kSide, kSide)));
}
template Job OursImTransform<std::uint8_t>();
template Job OursImTransform<float>();

}  // namespace entry_jobs
