// Writes "cmyklut.dat", the CMYK tables of the named colour forms cmyk2srgb and
// srgb2cmyk, from a simple device model (run at build time; the library only reads the
// file):
//   CMYK to Lab: R' = (1 - C)(1 - K), G' = (1 - M)(1 - K), B' = (1 - Y)(1 - K), decoded
//     by the sRGB curve, through the built-in sRGB colorants to XYZ, Lab on D50;
//   Lab to CMYK: XYZ on D50, the inverse colorant matrix, clipped to [0, 1], sRGB
//     encoded, K = 1 - max(R', G', B'), C = (1 - R' - K) / (1 - K) (M, Y alike; 0 when
//     K = 1).
// Codes: CMYK 65535 v, L 65535 L / 100, a and b 65535 (v + 128) / 255, rounded and
// clamped. Grids: Lab to CMYK 21^3 x 4, CMYK to Lab 15^4 x 3; the first dimension
// (fastest) belongs to the last input channel. Little-endian unsigned 16-bit values,
// the Lab-to-CMYK table first. Usage: GenerateCmykLut <output file>.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const double kRed[3] = {0.436065673828125, 0.222488403320313, 0.013916015625};
const double kGreen[3] = {0.385147094726563, 0.716873168945313, 0.097076416015625};
const double kBlue[3] = {0.14306640625, 0.06060791015625, 0.714096069335938};
const double kWhite[3] = {0.964202880859375, 1.0, 0.82489013671875};

double Decode(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double Encode(double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }
double LabF(double t) {
    const double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}
double LabFInv(double t) {
    const double d = 6.0 / 29.0;
    return t > d ? t * t * t : 3 * d * d * (t - 4.0 / 29.0);
}
unsigned short Code(double v) {
    const double r = std::round(v);
    return static_cast<unsigned short>(std::min(65535.0, std::max(0.0, r)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    double m[3][3];
    for (int r = 0; r < 3; ++r) {
        m[r][0] = kRed[r];
        m[r][1] = kGreen[r];
        m[r][2] = kBlue[r];
    }
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    double inv[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }

    std::vector<unsigned short> labToCmyk(21 * 21 * 21 * 4), cmykToLab(15 * 15 * 15 * 15 * 3);
    for (int i0 = 0; i0 < 21; ++i0)
        for (int i1 = 0; i1 < 21; ++i1)
            for (int i2 = 0; i2 < 21; ++i2) {
                const double L = 100.0 * i0 / 20.0, a = 255.0 * i1 / 20.0 - 128, b = 255.0 * i2 / 20.0 - 128;
                const double fy = (L + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
                const double xyz[3] = {kWhite[0] * LabFInv(fx), kWhite[1] * LabFInv(fy), kWhite[2] * LabFInv(fz)};
                double rgb[3];
                for (int r = 0; r < 3; ++r) {
                    const double v = inv[r][0] * xyz[0] + inv[r][1] * xyz[1] + inv[r][2] * xyz[2];
                    rgb[r] = Encode(std::min(1.0, std::max(0.0, v)));
                }
                const double k = 1 - std::max(rgb[0], std::max(rgb[1], rgb[2]));
                double cmyk[4] = {0, 0, 0, k};
                for (int c = 0; c < 3; ++c) cmyk[c] = k >= 1 ? 0 : (1 - rgb[c] - k) / (1 - k);
                const int base = i2 + 21 * (i1 + 21 * i0);
                for (int o = 0; o < 4; ++o) labToCmyk[base + 9261 * o] = Code(65535 * cmyk[o]);
            }
    for (int i0 = 0; i0 < 15; ++i0)
        for (int i1 = 0; i1 < 15; ++i1)
            for (int i2 = 0; i2 < 15; ++i2)
                for (int i3 = 0; i3 < 15; ++i3) {
                    const double c = i0 / 14.0, mm = i1 / 14.0, y = i2 / 14.0, k = i3 / 14.0;
                    const double rgb[3] = {Decode((1 - c) * (1 - k)), Decode((1 - mm) * (1 - k)), Decode((1 - y) * (1 - k))};
                    double xyz[3];
                    for (int r = 0; r < 3; ++r) xyz[r] = m[r][0] * rgb[0] + m[r][1] * rgb[1] + m[r][2] * rgb[2];
                    const double fx = LabF(xyz[0] / kWhite[0]), fy = LabF(xyz[1] / kWhite[1]),
                                 fz = LabF(xyz[2] / kWhite[2]);
                    const double lab[3] = {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
                    const int base = i3 + 15 * (i2 + 15 * (i1 + 15 * i0));
                    cmykToLab[base] = Code(65535 * lab[0] / 100);
                    cmykToLab[base + 50625] = Code(65535 * (lab[1] + 128) / 255);
                    cmykToLab[base + 2 * 50625] = Code(65535 * (lab[2] + 128) / 255);
                }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) return 1;
    for (const std::vector<unsigned short>* t : {&labToCmyk, &cmykToLab})
        for (unsigned short v : *t) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
            std::fwrite(bytes, 1, 2, f);
        }
    return std::fclose(f) == 0 ? 0 : 1;
}
