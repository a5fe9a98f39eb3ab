// Helpers of the deconvolution tests: plain images (column index fastest, as the
// host stores a matrix), a naive 2-D DFT, and the circular shift, convolution and
// Wiener filter written from their definitions.
#pragma once

#include <cmath>
#include <complex>
#include <algorithm>
#include <vector>


namespace deconv_test {

using cd = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// A plain W x H image, element (x, y) = v[y * W + x].
struct Plane {
    int w = 0, h = 0;
    std::vector<double> v;
    Plane() {}
    Plane(int w, int h, double fill = 0) : w(w), h(h), v(static_cast<std::size_t>(w) * h, fill) {}
    double& operator()(int x, int y) { return v[static_cast<std::size_t>(y) * w + x]; }
    double operator()(int x, int y) const { return v[static_cast<std::size_t>(y) * w + x]; }
};

inline Plane Samples(int w, int h, int seed, double base = 1.0) {
    Plane p(w, h);
    for (int i = 0; i < w * h; ++i) p.v[i] = base + 0.5 * std::sin(0.7 * i + seed) + 0.25 * ((i * 5 + seed) % 3);
    return p;
}

// out(x + sx mod W, y + sy mod H) = in(x, y).
inline Plane Shift(const Plane& in, int sx, int sy) {
    Plane out(in.w, in.h);
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x)
            out(((x + sx) % in.w + in.w) % in.w, ((y + sy) % in.h + in.h) % in.h) = in(x, y);
    return out;
}

// The PSF zero-padded to W x H and centred: its element (pw / 2, ph / 2) at (0, 0).
inline Plane CentredPsf(const Plane& psf, int w, int h) {
    Plane padded(w, h);
    for (int y = 0; y < std::min(h, psf.h); ++y)
        for (int x = 0; x < std::min(w, psf.w); ++x) padded(x, y) = psf(x, y);
    return Shift(padded, -(psf.w / 2), -(psf.h / 2));
}

// Unscaled DFT; sign -1 forward, +1 inverse (not divided).
inline std::vector<cd> Dft2(const std::vector<cd>& f, int w, int h, int sign) {
    std::vector<cd> out(f.size());
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            cd sum = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double a = 2 * kPi * (double(u) * x / w + double(v) * y / h);
                    sum += f[static_cast<std::size_t>(y) * w + x] * cd(std::cos(a), sign * std::sin(a));
                }
            out[static_cast<std::size_t>(v) * w + u] = sum;
        }
    return out;
}

inline std::vector<cd> Dft2(const Plane& p) {
    std::vector<cd> f(p.v.begin(), p.v.end());
    return Dft2(f, p.w, p.h, -1);
}

// Circular convolution of an image with a PSF centred by the OTF convention.
inline Plane Blur(const Plane& image, const Plane& psf) {
    Plane out(image.w, image.h);
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x) {
            double s = 0;
            for (int j = 0; j < psf.h; ++j)
                for (int i = 0; i < psf.w; ++i) {
                    const int sx = ((x - (i - psf.w / 2)) % image.w + image.w) % image.w;
                    const int sy = ((y - (j - psf.h / 2)) % image.h + image.h) % image.h;
                    s += psf(i, j) * image(sx, sy);
                }
            out(x, y) = s;
        }
    return out;
}

// Wiener restoration real(ifft2(conj(H) Y / (|H|^2 + K))).
inline Plane NaiveWiener(const Plane& image, const Plane& psf, double k) {
    const std::vector<cd> y = Dft2(image);
    const std::vector<cd> hh = Dft2(CentredPsf(psf, image.w, image.h));
    std::vector<cd> q(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) q[i] = std::conj(hh[i]) * y[i] / (std::norm(hh[i]) + k);
    const std::vector<cd> r = Dft2(q, image.w, image.h, +1);
    Plane out(image.w, image.h);
    for (std::size_t i = 0; i < r.size(); ++i) out.v[i] = r[i].real() / (image.w * image.h);
    return out;
}

inline double MaxDiff(const Plane& a, const Plane& b) {
    double m = 0;
    for (std::size_t i = 0; i < a.v.size(); ++i) m = std::max(m, std::fabs(a.v[i] - b.v[i]));
    return m;
}

}  // namespace deconv_test
