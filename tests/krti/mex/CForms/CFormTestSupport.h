// Helpers of the colour-form tests: making and applying cform structs through the
// host, hand-made structs, colour maps, and the colour formulas the results are
// checked against (written here from their published definitions).
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "MexTestSupport.h"

namespace cform_test {

using zoraru::Array;

// Colour maps: N x C, column k the channel k.
template <class T>
Array Map(const std::vector<std::vector<T>>& colours) {
    const unsigned n = static_cast<unsigned>(colours.size());
    const unsigned c = n ? static_cast<unsigned>(colours[0].size()) : 3;
    std::vector<T> v(c * n);
    for (unsigned i = 0; i < n; ++i)
        for (unsigned k = 0; k < c; ++k) v[k * n + i] = colours[i][k];
    return zoraru::MakeNumeric<T>(v, {n, c});
}

// Row i of an N x C result.
template <class T>
std::vector<T> RowOf(const std::vector<T>& values, unsigned n, unsigned i) {
    std::vector<T> r;
    for (std::size_t k = i; k < values.size(); k += n) r.push_back(values[k]);
    return r;
}

inline const mxArray* Field(const mxArray* s, const std::string& name) {
    return _mx2qv_GetFieldByNumber(s, 0, zoraru::FieldNumber(s, name));
}
inline std::vector<std::string> FieldNames(const mxArray* s) {
    std::vector<std::string> names;
    for (int f = 0; f < _mx2qv_GetNumberOfFields(s); ++f) names.push_back(_mx2qv_GetFieldNameByNumber(s, f));
    return names;
}

// A struct 1 x 1 with the given fields, in order.
// Each value is stored as a copy of its own.
inline Array Struct(const std::vector<std::pair<std::string, const mxArray*>>& fields) {
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.first);
    Array s = zoraru::MakeStruct({1, 1}, names);
    for (std::size_t k = 0; k < fields.size(); ++k)
        if (fields[k].second != nullptr)
            _mx2qv_SetFieldByNumber(s.get(), 0, static_cast<int>(k), _mx2qv_DuplicateArray(fields[k].second));
    return s;
}

// A cform struct with c_func given as text.
inline Array CForm(const std::string& kind, const std::string& in, const std::string& out,
                   const std::string& encoding, const Array& cdata) {
    return Struct({{"c_func", zoraru::MakeChar(kind).get()},
                   {"ColorSpace_in", zoraru::MakeChar(in).get()},
                   {"ColorSpace_out", zoraru::MakeChar(out).get()},
                   {"encoding", zoraru::MakeChar(encoding).get()},
                   {"cdata", cdata.get()}});
}

// The arrays of a tree: the array itself and, inside structs and cells, every element.
inline long TreeCount(const mxArray* a) {
    if (a == nullptr) return 0;
    long n = 1;
    if (_mx2qv_IsStruct(a)) {
        const long elements = static_cast<long>(_mx2qv_GetM(a)) * _mx2qv_GetN(a);
        for (long e = 0; e < elements; ++e)
            for (int f = 0; f < _mx2qv_GetNumberOfFields(a); ++f)
                n += TreeCount(_mx2qv_GetFieldByNumber(a, static_cast<int>(e), f));
    } else if (_mx2qv_IsCell(a)) {
        const long elements = static_cast<long>(_mx2qv_GetM(a)) * _mx2qv_GetN(a);
        for (long e = 0; e < elements; ++e) n += TreeCount(_mx2qv_GetCell(a, static_cast<int>(e)));
    }
    return n;
}

// One call whose outputs may be structs: afterwards the host holds the arrays it held
// before plus the whole trees handed back (none for a failed call).
inline zoraru::Result CallCounted(const std::string& name, int nlhs, const std::vector<const mxArray*>& inputs) {
    const long before = zoraru::LiveArrays();
    zoraru::Result r = zoraru::Call(name, nlhs, inputs);
    long outputs = 0;
    for (const zoraru::Array& a : r.outputs) outputs += TreeCount(a.get());
    EXPECT_EQ(zoraru::LiveArrays(), before + outputs) << name << ": " << r.error;
    if (!r.ok()) {
        EXPECT_EQ(outputs, 0) << name;
    }
    return r;
}

inline Array Empty() { return zoraru::MakeNumeric<double>({}, {0, 0}); }
inline Array Scalar(double v) { return zoraru::MakeScalar(v); }
inline Array Row3(double a, double b, double c) { return Row<double>({a, b, c}); }
template <class T>
Array Column(const std::vector<T>& v) {
    return zoraru::MakeNumeric<T>(v, {static_cast<unsigned>(v.size()), 1u});
}

const double kD50[3] = {0.964202880859375, 1.0, 0.82489013671875};
const double kD65[3] = {0.950455, 1.0, 1.088753};
const double kRedColorant[3] = {0.436065673828125, 0.222488403320313, 0.013916015625};
const double kGreenColorant[3] = {0.385147094726563, 0.716873168945313, 0.097076416015625};
const double kBlueColorant[3] = {0.14306640625, 0.06060791015625, 0.714096069335938};

// IEC 61966-2-1.
inline double SrgbDecode(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
inline double SrgbEncode(double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055; }

inline std::array<double, 3> SrgbToXYZ(double r, double g, double b) {
    const double lin[3] = {SrgbDecode(r), SrgbDecode(g), SrgbDecode(b)};
    std::array<double, 3> xyz{};
    for (int i = 0; i < 3; ++i)
        xyz[i] = kRedColorant[i] * lin[0] + kGreenColorant[i] * lin[1] + kBlueColorant[i] * lin[2];
    return xyz;
}

// CIE 1976 L*a*b*.
inline double LabF(double t) {
    const double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}
inline std::array<double, 3> XYZToLab(const std::array<double, 3>& xyz, const double* w) {
    const double fx = LabF(xyz[0] / w[0]), fy = LabF(xyz[1] / w[1]), fz = LabF(xyz[2] / w[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}
inline std::array<double, 3> LabToXYZ(const std::array<double, 3>& lab, const double* w) {
    const double d = 6.0 / 29.0;
    auto inv = [&](double t) { return t > d ? t * t * t : 3 * d * d * (t - 4.0 / 29.0); };
    const double fy = (lab[0] + 16) / 116;
    return {w[0] * inv(fy + lab[1] / 500), w[1] * inv(fy), w[2] * inv(fy - lab[2] / 200)};
}

}  // namespace cform_test
