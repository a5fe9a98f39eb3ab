// krt_demo <path of libKRTIWJX.so> [picture folder]
// Loads the image library into the embedded ZORARU host and runs a few entry points
// on a 512 x 512 test image, printing what comes back. With a folder, it also writes
// the input and the main results there as PNG files (through ImWriteMex) and reads
// each one back through ImReadMex.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "zoraru.hpp"

namespace {

const char* ClassName(const mxArray* a) {
    switch (_mx2qv_GetClassID(a)) {
        case zoraru::kLogicalClass: return "logical";
        case zoraru::kCharClass: return "char";
        case zoraru::kDoubleClass: return "double";
        case zoraru::kSingleClass: return "single";
        case zoraru::kInt8Class: return "int8";
        case zoraru::kUint8Class: return "uint8";
        case zoraru::kInt16Class: return "int16";
        case zoraru::kUint16Class: return "uint16";
        case zoraru::kInt32Class: return "int32";
        case zoraru::kUint32Class: return "uint32";
        case zoraru::kInt64Class: return "int64";
        case zoraru::kUint64Class: return "uint64";
        default: return "other";
    }
}

std::string Size(const mxArray* a) {
    std::string text;
    for (unsigned d : zoraru::Dims(a)) text += (text.empty() ? "" : " x ") + std::to_string(d);
    return text;
}

// Field `name` of a 1 x 1 struct, or null.
const mxArray* Field(const mxArray* s, const char* name) {
    for (int f = 0; f < _mx2qv_GetNumberOfFields(s); ++f)
        if (std::string(_mx2qv_GetFieldNameByNumber(s, f)) == name) return _mx2qv_GetFieldByNumber(s, 0, f);
    return nullptr;
}

// Writes `picture` as <folder>/<name>.png through ImWriteMex and reads it back through
// ImReadMex; true when the file read back has the picture's rows and columns.
bool WritePicture(const std::filesystem::path& folder, const char* name, const mxArray* picture) {
    const std::string path = (folder / (std::string(name) + ".png")).string();
    zoraru::Array file = zoraru::MakeChar(path);
    zoraru::Result written = zoraru::Call("ImWriteMex", 0, {picture, file.get()});
    if (!written.ok()) {
        std::printf("ImWriteMex %s failed: %s\n", path.c_str(), written.error.c_str());
        return false;
    }
    zoraru::Array imageWord = zoraru::MakeChar("Image");
    zoraru::Result read = zoraru::Call("ImReadMex", 2, {imageWord.get(), file.get()});
    if (!read.ok()) {
        std::printf("ImReadMex %s failed: %s\n", path.c_str(), read.error.c_str());
        return false;
    }
    const std::vector<unsigned> a = zoraru::Dims(picture), b = zoraru::Dims(read.outputs[0].get());
    return a[0] == b[0] && a[1] == b[1];
}

// Fails the demo with the host's message when a call did not succeed.
bool Ok(const zoraru::Result& r, const char* what) {
    if (r.ok()) return true;
    std::printf("%s failed: %s\n", what, r.error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: krt_demo <path of libKRTIWJX.so> [picture folder]\n");
        return 2;
    }
    try {
        zoraru::Load(argv[1]);
    } catch (const zoraru::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const long liveAtStart = zoraru::LiveArrays();

    // A 512 x 512 double test image: a ramp along the columns with a wave on top,
    // values roughly from 40 to 200. Element (i, j) is stored at i + 512 * j.
    const unsigned n = 512;
    std::vector<double> pixels(n * n);
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i)
            pixels[i + n * j] = 60.0 + 0.25 * j + 20.0 * std::sin(i / 16.0) * std::cos(j / 24.0);
    zoraru::Array image = zoraru::MakeNumeric(pixels, {n, n});
    std::printf("input      %-7s %s, I(1,1) = %.4f, I(256,256) = %.4f, I(512,512) = %.4f\n",
                ClassName(image.get()), Size(image.get()).c_str(), pixels[0], pixels[255 + n * 255],
                pixels[n * n - 1]);

    // Mat2Gray: the image's own minimum maps to 0 and its maximum to 1.
    zoraru::Result gray = zoraru::Call("Mat2GrayMex", 1, {image.get()});
    if (!Ok(gray, "Mat2GrayMex")) return 1;
    const std::vector<double> g = zoraru::Real<double>(gray.outputs[0].get());
    double lo = g[0], hi = g[0];
    for (double v : g) {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    std::printf("Mat2Gray   %-7s %s, min %.4f, max %.4f, G(1,1) = %.4f, G(256,256) = %.4f, G(512,512) = %.4f\n",
                ClassName(gray.outputs[0].get()), Size(gray.outputs[0].get()).c_str(), lo, hi, g[0],
                g[255 + n * 255], g[n * n - 1]);

    // With a range [100 150]: values outside it are clamped to 0 and 1.
    zoraru::Array range = zoraru::MakeNumeric<double>({100, 150}, {1, 2});
    zoraru::Result windowed = zoraru::Call("Mat2GrayMex", 1, {image.get(), range.get()});
    if (!Ok(windowed, "Mat2GrayMex with a range")) return 1;
    const std::vector<double> w = zoraru::Real<double>(windowed.outputs[0].get());
    std::size_t zeros = 0, ones = 0;
    for (double v : w) {
        zeros += v == 0.0;
        ones += v == 1.0;
    }
    std::printf("Mat2Gray   range [100 150]: %zu elements at 0, %zu at 1, W(256,256) = %.4f\n", zeros, ones,
                w[255 + n * 255]);

    // ConvertImage to uint8: [0, 1] maps onto 0..255.
    zoraru::Array uint8Word = zoraru::MakeChar("UINT8");
    zoraru::Result bytes = zoraru::Call("ConvertImageMex", 1, {uint8Word.get(), gray.outputs[0].get()});
    if (!Ok(bytes, "ConvertImageMex")) return 1;
    const std::vector<std::uint8_t> b = zoraru::Real<std::uint8_t>(bytes.outputs[0].get());
    unsigned long long sum = 0;
    for (std::uint8_t v : b) sum += v;
    std::printf("Convert    %-7s %s, B(1,1) = %u, B(256,256) = %u, B(512,512) = %u, mean %.2f\n",
                ClassName(bytes.outputs[0].get()), Size(bytes.outputs[0].get()).c_str(), b[0],
                b[255 + n * 255], b[n * n - 1], static_cast<double>(sum) / b.size());

    // And back to double as an indexed image: 0-based uint8 indices become 1-based.
    zoraru::Array doubleWord = zoraru::MakeChar("DOUBLE");
    zoraru::Array indexedWord = zoraru::MakeChar("Indexed");
    zoraru::Result indices =
        zoraru::Call("ConvertImageMex", 1, {doubleWord.get(), bytes.outputs[0].get(), indexedWord.get()});
    if (!Ok(indices, "ConvertImageMex indexed")) return 1;
    const std::vector<double> x = zoraru::Real<double>(indices.outputs[0].get());
    std::printf("Indexed    %-7s %s, X(1,1) = %g, X(256,256) = %g, X(512,512) = %g\n",
                ClassName(indices.outputs[0].get()), Size(indices.outputs[0].get()).c_str(), x[0],
                x[255 + n * 255], x[n * n - 1]);

    // Morphology: a disk of radius 5 as a structuring element (decomposed into lines).
    zoraru::Array construct = zoraru::MakeChar("Construct"), diskWord = zoraru::MakeChar("disk");
    zoraru::Array five = zoraru::MakeScalar(5);
    zoraru::Result disk = zoraru::Call("StrelMex", 1, {construct.get(), diskWord.get(), five.get()});
    if (!Ok(disk, "StrelMex")) return 1;
    const mxArray* nhood = Field(disk.outputs[0].get(), "nhood");
    std::size_t members = 0;
    const auto* cells = static_cast<const std::uint8_t*>(_mx2qv_GetPr(nhood));
    for (int k = 0; k < _mx2qv_GetM(nhood) * _mx2qv_GetN(nhood); ++k) members += cells[k] != 0;
    std::printf("Strel      disk(5): nhood %s %s with %zu members\n", ClassName(nhood), Size(nhood).c_str(),
                members);

    // Geometry: halve the uint8 image, and turn it by 30 degrees (the whole turned image).
    zoraru::Array half = zoraru::MakeScalar(0.5);
    zoraru::Result small = zoraru::Call("ImResizeMex", 1, {bytes.outputs[0].get(), half.get()});
    if (!Ok(small, "ImResizeMex")) return 1;
    const std::vector<std::uint8_t> sm = zoraru::Real<std::uint8_t>(small.outputs[0].get());
    std::printf("Resize     %-7s %s, S(1,1) = %u, S(128,128) = %u\n", ClassName(small.outputs[0].get()),
                Size(small.outputs[0].get()).c_str(), sm[0], sm[127 + 256 * 127]);
    zoraru::Array thirty = zoraru::MakeScalar(30);
    zoraru::Result turned = zoraru::Call("ImRotateMex", 1, {bytes.outputs[0].get(), thirty.get()});
    if (!Ok(turned, "ImRotateMex")) return 1;
    std::printf("Rotate     %-7s %s (30 degrees, counter-clockwise)\n", ClassName(turned.outputs[0].get()),
                Size(turned.outputs[0].get()).c_str());

    // Template matching: a 31 x 31 patch cut at rows 101..131, columns 201..231 is found
    // again where the normalised cross-correlation peaks (the "full" map places the
    // template's last row and column at the peak).
    const unsigned t = 31;
    std::vector<std::uint8_t> patch(t * t);
    for (unsigned j = 0; j < t; ++j)
        for (unsigned i = 0; i < t; ++i) patch[i + t * j] = b[(100 + i) + n * (200 + j)];
    zoraru::Array tpl = zoraru::MakeNumeric(patch, {t, t});
    zoraru::Result ncc = zoraru::Call("NCC2Mex", 1, {tpl.get(), bytes.outputs[0].get()});
    if (!Ok(ncc, "NCC2Mex")) return 1;
    const std::vector<unsigned> nd = zoraru::Dims(ncc.outputs[0].get());
    const std::vector<float> score = zoraru::Real<float>(ncc.outputs[0].get());
    std::size_t best = 0;
    for (std::size_t k = 1; k < score.size(); ++k) best = score[k] > score[best] ? k : best;
    std::printf("NCC2       %-7s %s, peak %.4f at row %zu, column %zu\n", ClassName(ncc.outputs[0].get()),
                Size(ncc.outputs[0].get()).c_str(), score[best], best % nd[0] + 1, best / nd[0] + 1);

    // Fourier: the zero-frequency term of the grey image is the sum of its values.
    zoraru::Array fwd = zoraru::MakeChar("Fwd");
    zoraru::Result spectrum = zoraru::Call("FFT2Mex", 1, {fwd.get(), gray.outputs[0].get()});
    if (!Ok(spectrum, "FFT2Mex")) return 1;
    double graySum = 0;
    for (double v : g) graySum += v;
    std::printf("FFT2       %-7s %s complex, F(1,1) = %.1f (sum of G = %.1f)\n",
                ClassName(spectrum.outputs[0].get()), Size(spectrum.outputs[0].get()).c_str(),
                zoraru::Real<float>(spectrum.outputs[0].get())[0], graySum);

    // Neighbourhood filtering: a 5 x 5 median of the uint8 image.
    zoraru::Array five5 = zoraru::MakeNumeric<double>({5, 5}, {1, 2});
    zoraru::Result median = zoraru::Call("MedianFilterMex", 1, {bytes.outputs[0].get(), five5.get()});
    if (!Ok(median, "MedianFilterMex")) return 1;
    const std::vector<std::uint8_t> md = zoraru::Real<std::uint8_t>(median.outputs[0].get());
    std::printf("Median     %-7s %s, 5 x 5, zero-padded: M(1,1) = %u, M(256,256) = %u\n", ClassName(median.outputs[0].get()),
                Size(median.outputs[0].get()).c_str(), md[0], md[255 + n * 255]);

    // Regions: the bright crests (B > 170) of the wave, labelled with 8-connectivity.
    std::vector<bool> crest(b.size());
    for (std::size_t k = 0; k < b.size(); ++k) crest[k] = b[k] > 170;
    zoraru::Array mask = zoraru::MakeLogical(crest, {n, n});
    zoraru::Result labels = zoraru::Call("LabelCCMex", 2, {mask.get()});
    if (!Ok(labels, "LabelCCMex")) return 1;
    std::printf("LabelCC    %-7s %s, %g connected regions where B > 170\n", ClassName(labels.outputs[0].get()),
                Size(labels.outputs[0].get()).c_str(), zoraru::Real<double>(labels.outputs[1].get())[0]);

    // Projections: the Radon transform of the grey image at 0 and 90 degrees; each
    // projection keeps the image's total.
    zoraru::Array angles = zoraru::MakeNumeric<double>({0, 90}, {1, 2});
    zoraru::Result radon = zoraru::Call("RadonMex", 1, {gray.outputs[0].get(), angles.get()});
    if (!Ok(radon, "RadonMex")) return 1;
    const std::vector<double> proj = zoraru::Real<double>(radon.outputs[0].get());
    const std::size_t bins = zoraru::Dims(radon.outputs[0].get())[0];
    double p0 = 0, p90 = 0;
    for (std::size_t k = 0; k < bins; ++k) {
        p0 += proj[k];
        p90 += proj[bins + k];
    }
    std::printf("Radon      %-7s %s, column sums %.1f (0 degrees) and %.1f (90 degrees)\n",
                ClassName(radon.outputs[0].get()), Size(radon.outputs[0].get()).c_str(), p0, p90);

    // Edges: Canny on the crest image (1 on a crest, 0 elsewhere), thresholds chosen
    // automatically: the crests' outlines.
    std::vector<double> crestValues(crest.begin(), crest.end());
    zoraru::Array crestImage = zoraru::MakeNumeric<double>(crestValues, {n, n});
    zoraru::Array canny = zoraru::MakeChar("Canny");
    zoraru::Result edges = zoraru::Call("EdgeMex", 2, {canny.get(), crestImage.get()});
    if (!Ok(edges, "EdgeMex")) return 1;
    std::size_t edgePixels = 0;
    for (bool e : zoraru::Logical(edges.outputs[0].get())) edgePixels += e ? 1 : 0;
    const std::vector<double> th = zoraru::Real<double>(edges.outputs[1].get());
    std::printf("Edge       %-7s %s, Canny: %zu edge pixels (thresholds %.4f, %.4f)\n", ClassName(edges.outputs[0].get()),
                Size(edges.outputs[0].get()).c_str(), edgePixels, th[0], th[1]);

    // Binary morphology: the Euclidean distance of every pixel to the nearest crest.
    zoraru::Result dist = zoraru::Call("BwDistMex", 1, {mask.get()});
    if (!Ok(dist, "BwDistMex")) return 1;
    double farthest = 0;
    for (float v : zoraru::Real<float>(dist.outputs[0].get())) farthest = std::max(farthest, double(v));
    std::printf("BwDist     %-7s %s, farthest pixel %.4f from a crest\n", ClassName(dist.outputs[0].get()),
                Size(dist.outputs[0].get()).c_str(), farthest);

    // Region properties of the labelled crests (Area, Centroid, BoundingBox by default):
    // the largest crest's area and centre.
    zoraru::Result props = zoraru::Call("RegionPropertiesMex", 1, {labels.outputs[0].get()});
    if (!Ok(props, "RegionPropertiesMex")) return 1;
    const mxArray* regions = props.outputs[0].get();
    std::size_t regionCount = 1;
    for (unsigned d : zoraru::Dims(regions)) regionCount *= d;
    double largest = 0, cx = 0, cy = 0;
    for (std::size_t r = 0; r < regionCount; ++r) {
        const mxArray* area = _mx2qv_GetFieldByNumber(regions, static_cast<int>(r), 0);
        const mxArray* centroid = _mx2qv_GetFieldByNumber(regions, static_cast<int>(r), 1);
        if (area == nullptr || centroid == nullptr || zoraru::Real<double>(area).empty()) continue;
        const double a = zoraru::Real<double>(area)[0];
        if (a > largest) {
            largest = a;
            cx = zoraru::Real<double>(centroid)[0];
            cy = zoraru::Real<double>(centroid)[1];
        }
    }
    std::printf("Regions    struct  %s, largest crest: %.0f pixels around (%.2f, %.2f)\n", Size(regions).c_str(),
                largest, cx, cy);

    // Grey morphology: the top-hat of the uint8 image by a flat 15 x 15 square keeps the
    // wave's narrow peaks and removes the ramp under them.
    zoraru::Array tophat = zoraru::MakeChar("tophat");
    zoraru::Array square15 = zoraru::MakeNumeric<double>(std::vector<double>(15 * 15, 1.0), {15, 15});
    zoraru::Result hat = zoraru::Call("ElementaryMorphMex", 1, {tophat.get(), bytes.outputs[0].get(), square15.get()});
    if (!Ok(hat, "ElementaryMorphMex")) return 1;
    const std::vector<std::uint8_t> th8 = zoraru::Real<std::uint8_t>(hat.outputs[0].get());
    double hatMean = 0;
    for (std::uint8_t v : th8) hatMean += v;
    hatMean /= static_cast<double>(th8.size());
    std::printf("TopHat     %-7s %s, 15 x 15 square: mean %.2f, largest %u\n", ClassName(hat.outputs[0].get()),
                Size(hat.outputs[0].get()).c_str(), hatMean, unsigned(*std::max_element(th8.begin(), th8.end())));

    // Colour: an RGB image (red the uint8 image, green its complement, blue 128) to CIE
    // Lab, encoded in the image's class. ColorSpaceTransMex reads RGB as linear (no sRGB
    // curve); an sRGB picture goes through MakeCFormMex("srgb2lab") and ApplyCFormMex.
    std::vector<std::uint8_t> rgbValues(b.size() * 3);
    for (std::size_t i = 0; i < b.size(); ++i) {
        rgbValues[i] = b[i];
        rgbValues[b.size() + i] = static_cast<std::uint8_t>(255 - b[i]);
        rgbValues[2 * b.size() + i] = 128;
    }
    zoraru::Array rgb = zoraru::MakeNumeric<std::uint8_t>(rgbValues, {n, n, 3});
    zoraru::Array rgb2lab = zoraru::MakeChar("RGB2Lab");
    zoraru::Result lab = zoraru::Call("ColorSpaceTransMex", 1, {rgb2lab.get(), rgb.get()});
    if (!Ok(lab, "ColorSpaceTransMex")) return 1;
    const std::vector<std::uint8_t> labValues = zoraru::Real<std::uint8_t>(lab.outputs[0].get());
    const std::size_t mid = 255 + 255 * static_cast<std::size_t>(n);
    std::printf("Colour     %-7s %s, RGB2Lab of linear RGB: Lab(256,256) = %u %u %u (encoded)\n",
                ClassName(lab.outputs[0].get()), Size(lab.outputs[0].get()).c_str(), unsigned(labValues[mid]),
                unsigned(labValues[b.size() + mid]), unsigned(labValues[2 * b.size() + mid]));

    // Image files: the uint8 image written as PNG and read back unchanged.
    const std::string png = (std::filesystem::temp_directory_path() / "krt_demo.png").string();
    zoraru::Array pngName = zoraru::MakeChar(png);
    zoraru::Result written = zoraru::Call("ImWriteMex", 0, {bytes.outputs[0].get(), pngName.get()});
    if (!Ok(written, "ImWriteMex")) return 1;
    zoraru::Array imageWord = zoraru::MakeChar("Image");
    zoraru::Result read = zoraru::Call("ImReadMex", 2, {imageWord.get(), pngName.get()});
    std::filesystem::remove(png);
    if (!Ok(read, "ImReadMex")) return 1;
    const bool same = zoraru::Real<std::uint8_t>(read.outputs[0].get()) == b;
    std::printf("ImRead     %-7s %s, PNG round trip %s\n", ClassName(read.outputs[0].get()),
                Size(read.outputs[0].get()).c_str(), same ? "identical" : "DIFFERENT");

    // SetThreadsMex: set 2, read back; 0 raises to 1.
    zoraru::Array two = zoraru::MakeScalar(2);
    zoraru::Result set = zoraru::Call("SetThreadsMex", 1, {two.get()});
    if (!Ok(set, "SetThreadsMex")) return 1;
    std::printf("Threads    %-7s %s, pool size after SetThreadsMex(2) = %d\n",
                ClassName(set.outputs[0].get()), Size(set.outputs[0].get()).c_str(),
                zoraru::Real<std::int32_t>(set.outputs[0].get())[0]);
    zoraru::Array zero = zoraru::MakeScalar(0);
    zoraru::Result low = zoraru::Call("SetThreadsMex", 1, {zero.get()});
    if (!Ok(low, "SetThreadsMex")) return 1;
    std::printf("Threads    pool size after SetThreadsMex(0) = %d\n",
                zoraru::Real<std::int32_t>(low.outputs[0].get())[0]);

    // A refused call comes back as a host error with the library's message.
    zoraru::Array badWord = zoraru::MakeChar("UINT7");
    zoraru::Result refused = zoraru::Call("ConvertImageMex", 1, {badWord.get(), image.get()});
    std::printf("Refused    ConvertImage('UINT7', I):\n%s\n", refused.error.c_str());

    // The picture sheet: the input and the main results as PNG files, each read back.
    if (argc > 2) {
        const std::filesystem::path folder = argv[2];
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        zoraru::Result colours = zoraru::Call("Label2RGBMex", 1, {labels.outputs[0].get()});
        if (!Ok(colours, "Label2RGBMex")) return 1;
        zoraru::Result scaled = zoraru::Call("Mat2GrayMex", 1, {dist.outputs[0].get()});
        if (!Ok(scaled, "Mat2GrayMex of the distance map")) return 1;
        const std::pair<const char*, const mxArray*> pictures[] = {
            {"input", bytes.outputs[0].get()},      {"rotated", turned.outputs[0].get()},
            {"median", median.outputs[0].get()},    {"canny", edges.outputs[0].get()},
            {"regions", colours.outputs[0].get()},  {"distance", scaled.outputs[0].get()},
            {"lab", lab.outputs[0].get()}};
        int good = 0;
        for (const auto& [name, picture] : pictures) good += WritePicture(folder, name, picture) ? 1 : 0;
        std::printf("Pictures   %d of %zu written to %s and read back\n", good, std::size(pictures),
                    folder.string().c_str());
        if (good != static_cast<int>(std::size(pictures))) return 1;
    }

    // Every result above is still held here; the host made nothing else.
    std::printf("host arrays alive: %ld at start, %ld now (inputs and results held by this program)\n",
                liveAtStart, zoraru::LiveArrays());
    return 0;
}
