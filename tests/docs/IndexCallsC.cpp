// Rows of the entry-point index's call test; see IndexCalls.h.
#include "IndexCalls.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

// The test's sources are compiled as one unit: the helpers of this table keep to a
// namespace of their own.
namespace index_calls_c {

using zoraru::Array;
using Inputs = std::vector<Array>;

// Temporaries are moved into the vector and named arrays are copied unless the caller wraps them
// in std::move. The fold keeps the order of the arguments, which is the order the entry point
// receives them in.
template <class... A>
Inputs List(A&&... arrays) {
    Inputs v;
    (v.push_back(std::forward<A>(arrays)), ...);
    return v;
}

Array Text(const std::string& s) { return zoraru::MakeChar(s); }
Array Scalar(double v) { return zoraru::MakeScalar(v); }

// T is named at the call, as in Row<double>({0, 45}), because a braced list gives the compiler
// nothing to deduce it from.
template <class T>
Array Row(const std::vector<T>& v) {
    return zoraru::MakeNumeric<T>(v, {1u, static_cast<unsigned>(v.size())});
}

// An 8 x 8 image of the class of T: a bright square on a dark ground, values scaled by
// top (255 for uint8, 1 for float).
template <class T>
Array Square(T top) {
    std::vector<T> v(64, T(0));
    // Rows and columns 2 to 5 are set, 16 of the 64 pixels, leaving a dark border two pixels wide.
    // Storage is column-major, so pixel (r, c) is element r + 8 * c: the square starts at element
    // 18 and ends at 45.
    for (unsigned c = 2; c < 6; ++c)
        for (unsigned r = 2; r < 6; ++r) v[r + 8 * c] = top;
    return zoraru::MakeNumeric<T>(v, {8, 8});
}

// Covers exactly the bright pixels of Square, so in the ROIFillMex row the mask and the square
// coincide.
Array SquareMask() {
    std::vector<bool> v(64, false);
    for (unsigned c = 2; c < 6; ++c)
        for (unsigned r = 2; r < 6; ++r) v[r + 8 * c] = true;
    return zoraru::MakeLogical(v, {8, 8});
}

Array Ramp(unsigned m, unsigned n) {
    std::vector<double> v(m * n);
    // A sawtooth from 0 to 6/7, so values stay below 1. The period of 7 differs from the 8 rows of
    // an 8 x 8 image, so neighbouring columns are shifted: the first starts at 0, the second at
    // 1/7.
    for (unsigned i = 0; i < v.size(); ++i) v[i] = (i % 7) / 7.0;
    return zoraru::MakeNumeric<double>(v, {m, n});
}

// A 3 x 3 averaging point-spread function.
Array Box3() { return zoraru::MakeNumeric<double>(std::vector<double>(9, 1.0 / 9), {3, 3}); }

// A call the inputs of a row need; fails loudly when the call fails.
zoraru::Result Run(const std::string& name, int nlhs, const std::vector<const mxArray*>& in) {
    // The arrays behind the pointers stay the caller's and must live until the call returns; that
    // is why callers hold them in named variables.
    zoraru::Result r = zoraru::Call(name, nlhs, in);
    if (!r.ok()) throw std::runtime_error(name + ": " + r.error);
    return r;
}

// The first output of such a call.
Array OutputOf(const std::string& name, int nlhs, const std::vector<const mxArray*>& in) {
    // The output is moved out of a temporary result, and the rest of that result is destroyed at
    // the end of this statement. Callers ask for one output, so there is a first element to take.
    return std::move(Run(name, nlhs, in).outputs[0]);
}

// The files the reader rows read, in a folder of this run removed at exit.
const std::string& Folder() {
    // Ties the folder's lifetime to an object: the constructor makes it and the destructor deletes
    // it with everything the rows wrote there.
    struct Dir {
        std::string path;
        Dir() {
            // A writable array and not a pointer to a literal, because mkdtemp overwrites the six
            // X characters in place with the name it chose.
            char pattern[] = "/tmp/krt_index_calls_XXXXXX";
            if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
            path = pattern;
        }
        ~Dir() {
            // The overload taking an error code reports a failed removal through it instead of
            // throwing, since an exception leaving a destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    // Created on the first call and shared by all later ones, so the folder exists only if a row
    // needs it. If the constructor throws, the next call tries again. The returned reference stays
    // valid until static objects are destroyed at exit.
    static const Dir dir;
    return dir.path;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    // Binary mode keeps the bytes as they are, with no newline translation.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so the write does nothing and this one
    // check reports that case as well.
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A PNG of the 8 x 8 uint8 square, written by the library's writer.
std::string PngFile() {
    // The path is the same on each call, so the file is written again whenever a row's inputs are
    // rebuilt.
    const std::string path = Folder() + "/square.png";
    Array image = Square<std::uint8_t>(200), name = Text(path);
    // No outputs are requested, and a failed write throws. The ImReadMex row therefore also
    // depends on ImWriteMex.
    Run("ImWriteMex", 0, {image.get(), name.get()});
    return path;
}

// An Analyze 7.5 pair (little-endian header, 4 x 4 uint8 voxels); the path ends in "hdr".
std::string AnalyzeFiles() {
    // The two files of the pair differ only in extension; a reader given the header's path finds
    // the voxels by the shared base name.
    const std::string base = Folder() + "/volume";
    // Fields not set below stay zero.
    std::vector<unsigned char> header(348, 0);
    // memcpy stores the value at any byte offset without alignment trouble. It uses the machine's
    // own byte order, so the header is little-endian on a little-endian host.
    auto put16 = [&](int offset, std::int16_t v) { std::memcpy(&header[offset], &v, 2); };
    const std::int32_t size = 348;
    // The format starts with the header's own length; readers commonly use that known value to
    // tell the byte order.
    std::memcpy(&header[0], &size, 4);
    put16(40, 2);  // dimensions: 2, 4 x 4
    put16(42, 4);
    put16(44, 4);
    put16(70, 2);  // uint8 voxels of 8 bits
    put16(72, 8);
    WriteBytes(base + ".hdr", header);
    // 16 voxels of one byte match the 4 x 4 extent and 8 bits declared in the header. They hold 0
    // to 15, so all differ.
    std::vector<unsigned char> voxels(16);
    for (unsigned i = 0; i < voxels.size(); ++i) voxels[i] = static_cast<unsigned char>(i);
    WriteBytes(base + ".img", voxels);
    return base + ".hdr";
}

// A DICOM file of the 8 x 8 uint8 square, written by the library's writer.
std::string DicomFile() {
    // DicomInfoMex and DicomReadMex both read this file, so an error in DicomWriteMex shows up in
    // their rows too, as an exception carrying the writer's name.
    const std::string path = Folder() + "/square.dcm";
    Array image = Square<std::uint8_t>(200), name = Text(path);
    Run("DicomWriteMex", 0, {image.get(), name.get()});
    return path;
}

// One stage of a Haar cascade accepting every 3 x 3 window.
Array HaarModel() {
    // A 1 x 1 struct whose field names are fixed here; the SetField calls below fill its element
    // 0.
    Array s = zoraru::MakeStruct(
        {1, 1}, {"stageThreshold", "rects", "weights", "thresholds", "below", "above", "counts"});
    auto column = [](const std::vector<double>& v) {
        return zoraru::MakeNumeric<double>(v, {static_cast<unsigned>(v.size()), 1u});
    };
    // With below and above both 0, the stage's sum is 0 whichever side of its threshold a feature
    // falls on, and 0 exceeds -1, so no window is rejected.
    zoraru::SetField(s, 0, "stageThreshold", Scalar(-1));
    // Column-major, two rows by four columns: both rows read (0, 0, 3, 3), so each rectangle
    // covers the whole 3 x 3 window.
    zoraru::SetField(s, 0, "rects", zoraru::MakeNumeric<double>({0, 0, 0, 0, 3, 3, 3, 3}, {2, 4}));
    zoraru::SetField(s, 0, "weights", column({1, 1}));
    zoraru::SetField(s, 0, "thresholds", column({0}));
    zoraru::SetField(s, 0, "below", column({0}));
    zoraru::SetField(s, 0, "above", column({0}));
    // The 2 agrees with the two rows of rects and the two weights; thresholds, below and above
    // have one element each. Change these lengths together.
    zoraru::SetField(s, 0, "counts", Row<double>({2}));
    return s;
}

// Input functions run once per output count, so those that write files or call other entry points
// repeat that work. A call whose arguments all have defaults, such as CheckerBoardMex(n = 8, rows
// = 5, cols = 5), returns an empty list.
std::vector<IndexCall> Rows() {
    return {
        // Arithmetic and noise
        {"ImArithmaticMex", "J = ImArithmaticMex(op, A, B)", 1, 1,
         [] { return List(Text("ImAdd"), Square<std::uint8_t>(200), Scalar(10)); }},
        {"ImLinCombMex", "J = ImLinCombMex(K1, A1, ...)", 1, 1,
         [] { return List(Scalar(0.5), Square<std::uint8_t>(200)); }},
        {"ImNoiseMex", "J = ImNoiseMex(I, type, ...)", 1, 1,
         [] { return List(Square<std::uint8_t>(200), Text("gaussian")); }},
        {"ImDitherMex", "J = ImDitherMex(I, method = \"FS\", levels = 2, noise = 0)", 1, 1,
         [] { return List(Ramp(8, 8)); }},
        {"DotProdMex", "d = DotProdMex(A, B)", 1, 1, [] { return List(Ramp(4, 4), Ramp(4, 4)); }},

        // Frequency and deconvolution
        {"FFT2Mex", "F = FFT2Mex(dir, I)", 0, 1, [] { return List(Text("Fwd"), Ramp(8, 8)); }},
        {"DCT2Mex", "B = DCT2Mex(dir, I, sz = size(I))", 1, 1, [] { return List(Text("Fwd"), Ramp(8, 8)); }},
        {"DctMtxMex", "D = DctMtxMex(n)", 1, 1, [] { return List(Scalar(8)); }},
        {"DWT2Mex", "[A, Y, X, XY] = DWT2Mex(\"Fwd\", I, wavelet, border = \"const\")", 4, 4,
         [] { return List(Text("Fwd"), Ramp(8, 8), Text("haar")); }},
        {"Psf2OtfMex", "OTF = Psf2OtfMex(psf, sz = size(psf))", 1, 1, [] { return List(Box3()); }},
        {"Otf2PsfMex", "PSF = Otf2PsfMex(otf, sz = size(otf))", 1, 1, [] { return List(Box3()); }},
        {"DeconvWienerMex", "J = DeconvWienerMex(I, psf, nsr = 0, ...)", 1, 1,
         [] { return List(Square<std::uint8_t>(200), Box3()); }},
        {"DeconvLRMex", "J = DeconvLRMex(I, psf, iter = 10, ...)", 1, 1,
         [] { return List(Square<std::uint8_t>(200), Box3()); }},
        {"DeconvBlindMex",
         R"([J, psf] = DeconvBlindMex(I, psf0, iter = 10, "Damping" = 0, "Weight" = [], "Noise" = 0))", 2, 2,
         [] { return List(Square<std::uint8_t>(200), Box3()); }},
        {"EdgeTaperMex", "J = EdgeTaperMex(I, psf)", 1, 1, [] { return List(Square<std::uint8_t>(200), Box3()); }},
        {"DemosaicMex", "RGB = DemosaicMex(I, pattern)", 1, 1,
         [] { return List(Square<std::uint8_t>(200), Text("RGGB")); }},

        // Projections
        {"RadonMex", "[R, xp] = RadonMex(I, theta = 0:179)", 1, 2, [] { return List(Square<double>(1)); }},
        {"iRadonMex", "[I, H] = iRadonMex(R, theta, ...)", 1, 2,
         [] {
             // The same four angles serve both calls, so the projections handed to iRadonMex
             // belong to the angles that go with them.
             Array image = Square<double>(1), theta = Row<double>({0, 45, 90, 135});
             // std::move is only a cast here: theta is emptied inside List, after both arguments
             // have been evaluated. The pointer passed to RadonMex is therefore still good,
             // whichever argument is evaluated first.
             return List(OutputOf("RadonMex", 1, {image.get(), theta.get()}), std::move(theta));
         }},
        {"FanBeamMex",
         R"([F, sensors, angles] = FanBeamMex(I, D, "FanSensorGeometry" = "Arc", "FanSensorSpacing" = 1, )"
         R"("FanRotationIncrement" = 1))",
         1, 3, [] { return List(Square<double>(1), Scalar(20)); }},
        {"iFanBeamMex", "[I, H] = iFanBeamMex(F, D, ...)", 1, 2,
         [] {
             // Steps of 10 degrees instead of the default 1 need 36 rotations for a full turn, not
             // 360, which keeps the row quick. The distance d goes to both the projection and its
             // inverse.
             Array image = Square<double>(1), d = Scalar(20), step = Text("FanRotationIncrement"), deg = Scalar(10);
             return List(OutputOf("FanBeamMex", 1, {image.get(), d.get(), step.get(), deg.get()}), std::move(d));
         }},
        {"PhantomMex", "[P, E] = PhantomMex(name = \"modified shepp-logan\", n = 256)", 1, 2, [] { return Inputs(); }},

        // Features
        {"EdgeMex", "[BW, thresh, G2, G1] = EdgeMex(method, I, thresh = [], ...)", 1, 4,
         [] { return List(Text("Sobel"), Square<std::uint8_t>(200)); }},
        {"CornerMex", R"(C = CornerMex(I, method = "Harris", "SensitivityFactor" = 0.04, ...))", 1, 1,
         [] { return List(Square<double>(1)); }},
        {"HoughMex", "[H, theta, rho] = HoughMex(op, BW, ...)", 1, 3,
         [] { return List(Text("HoughTransform"), SquareMask()); }},
        {"HaarClassifierMex", "boxes = HaarClassifierMex(I, model, \"Scale\" = 1, ...)", 1, 1,
         [] { return List(Square<std::uint8_t>(200), HaarModel()); }},

        // Regions, graphs and regions of interest
        {"RegionPropertiesMex", "stats = RegionPropertiesMex(L, ...)", 1, 1, [] { return List(Square<double>(1)); }},
        {"Im2GraphMex", "[from, to, w] = Im2GraphMex(sz, conn)", 3, 3,
         [] { return List(Row<double>({3, 4}), Scalar(8)); }},
        {"MaximalPathMex", "[path, value, back] = MaximalPathMex(nodes, edges)", 1, 3,
         [] { return List(Ramp(3, 4), Ramp(3, 3)); }},
        {"MinCutMex", "[L, flow] = MinCutMex(G, s, t)", 2, 2,
         [] {
             // Three nodes in a chain 1 - 2 - 3, capacity 1 each way.
             Array g = zoraru::MakeSparse(3, 3, {1, 0, 2, 1}, {0, 1, 3, 4}, {1, 1, 1, 1});
             // In g, the column starts 0, 1, 3, 4 give column 1 the single row 2, column 2 the
             // rows 1 and 3, and column 3 the row 2, counting from one. The vectors put 5 at node
             // 1 and 5 at node 3, more than the chain's capacity of 1.
             return List(std::move(g), zoraru::MakeNumeric<double>({5, 0, 0}, {3, 1}),
                         zoraru::MakeNumeric<double>({0, 0, 5}, {3, 1}));
         }},
        {"RasterPolygonMex", "BW = RasterPolygonMex(x, y, m = ceil(max(y)), n = ceil(max(x)))", 1, 1,
         [] { return List(Row<double>({1, 6, 6, 1}), Row<double>({1, 1, 5, 5})); }},
        {"ROIPolyMex", "[BW, xi, yi] = ROIPolyMex(I, xi, yi)", 1, 5,
         [] { return List(Square<std::uint8_t>(200), Row<double>({2, 6, 6, 2}), Row<double>({2, 2, 6, 6})); }},
        {"ROIFillMex", "[J, BW] = ROIFillMex(I, mask)", 1, 6,
         [] { return List(Square<std::uint8_t>(200), SquareMask()); }},
        {"ROIColorMex", "BW = ROIColorMex(I, low, high)", 1, 1,
         [] { return List(Square<std::uint8_t>(200), Scalar(100), Scalar(255)); }},
        {"FloodFillMex", R"([J, stats] = FloodFillMex(I, seeds, value = 0, conn = 8, type = "Normal", range = [0 1]))",
         1, 2, [] { return List(Square<std::uint8_t>(200), Row<double>({4, 4})); }},
        {"CheckerBoardMex", "C = CheckerBoardMex(n = 8, rows = 5, cols = 5)", 1, 1, [] { return Inputs(); }},
        {"WindowingMex", "J = WindowingMex(I, method, ...)", 1, 1,
         [] { return List(Square<std::uint8_t>(200), Text("Hamming")); }},

        // Image files and DICOM
        {"ImReadMex", "[A, map] = ImReadMex(\"Image\", filename, ...)", 2, 3,
         [] { return List(Text("Image"), Text(PngFile())); }},
        {"ImWriteMex", "ImWriteMex(I, filename, ...)", 0, 0,
         [] { return List(Square<std::uint8_t>(200), Text(Folder() + "/written.png")); }},
        {"Analyze75InfoMex", "info = Analyze75InfoMex(filename, ...)", 1, 1, [] { return List(Text(AnalyzeFiles())); }},
        {"Analyze75ReadMex", "V = Analyze75ReadMex(filename)", 1, 1, [] { return List(Text(AnalyzeFiles())); }},
        {"DicomInfoMex", "info = DicomInfoMex(filename, ...)", 1, 1, [] { return List(Text(DicomFile())); }},
        {"DicomReadMex", "[X, map, alpha, overlays] = DicomReadMex(filename, \"Frames\" = \"all\")", 1, 4,
         [] { return List(Text(DicomFile())); }},
        {"DicomWriteMex", "list = DicomWriteMex(I, filename, ...)", 0, 1,
         [] { return List(Square<std::uint8_t>(200), Text(Folder() + "/written.dcm")); }},
    };
}

}  // namespace index_calls_c

// AllCalls in the test appends these rows after those of the other two tables.
std::vector<IndexCall> IndexCallsC() { return index_calls_c::Rows(); }
