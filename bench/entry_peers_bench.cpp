// Entry points through the embedded host against the libraries a user would pick instead,
// doing the same job on the same data in the same process and run: an open computer-vision
// library, FFTW for the transforms, and, through an embedded Python interpreter, numpy,
// SciPy, scikit-image, pydicom and PIL. Every row calls one entry point on an input made
// beforehand (2048 x 2048 unless named) and times the call alone (the outputs are
// destroyed after the clock stops); each peer times its nearest call, or the nearest
// composition of its calls where it has no job of the same form (named in its line). The
// Fourier and cosine transforms are also measured against FFTW's own plan of the same
// transform (FFTW_MEASURE, made once and kept, as many threads as the pool).
//
// Each row runs twice: default threads on every side (our pool as the library starts it,
// the computer-vision library's default, FFTW's plan and SciPy's `workers` at the pool's
// size), and one thread on every side (SetThreadsMex(1), cv::setNumThreads(1), a
// one-thread plan, workers=1). The Python calls without a thread knob run on one thread
// whatever is asked (SciPy's ndimage and signal, scikit-image, numpy, pydicom, PIL): they
// are timed once and that time serves both columns. The Python peers get the same samples
// as our call, copied into numpy arrays (C order) before any clock starts; their outputs
// are dropped after it stops. Our calls and the Python calls make a new output every
// time; the computer-vision library writes into output matrices it keeps from call to
// call.
//
// The table printed at the end gives, per row, our time, each peer's time, and ours / the
// fastest peer, on the pool and on one thread, and the geometric means of both ratios:
// below 1.0 we are faster. With --benchmark_repetitions the table takes each side's
// fastest repetition.
//
// The other libraries are a speed comparison only: `./krt bench` installs them, this
// program alone links them (libpython included), and no test needs them.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "entry_jobs.h"
#include "zoraru.hpp"

namespace {

using namespace entry_jobs;

// ---- The embedded interpreter ------------------------------------------------------------

namespace python {

// Callers rely on this not returning: the null checks below go straight on to use the pointer they
// tested, and the switch in Put has no value to carry on with after its default case. A pending
// Python exception is printed first, with its traceback, and then the text passed in, which for a
// failed job is the Python source that was being run.
[[noreturn]] void Fail(const std::string& what) {
    if (PyErr_Occurred()) PyErr_Print();
    std::fprintf(stderr, "python: %s\n", what.c_str());
    std::abort();
}

// Both calls return borrowed references, so nothing here is released, and the dictionary lives as
// long as the module does in the interpreter. The static is filled on the first call, which
// therefore has to come after Py_InitializeFromConfig in Start().
PyObject* Globals() {  // __main__'s namespace, which every peer's job starts from
    static PyObject* g = [] {
        PyObject* m = PyImport_AddModule("__main__");
        if (m == nullptr) Fail("no __main__");
        return PyModule_GetDict(m);
    }();
    return g;
}

// Runs statements with one dictionary as both globals and locals. That way imports and functions
// defined by the code land in `scope`, and such a function finds its names there again when it is
// called later. A Python error ends the program with the code as the message.
void Exec(const std::string& code, PyObject* scope) {
    PyObject* r = PyRun_String(code.c_str(), Py_file_input, scope, scope);
    if (r == nullptr) Fail(code);
    // Statements evaluate to None, still a new reference that has to be given back.
    Py_DECREF(r);
}

// The system's interpreter, isolated from the environment (no PYTHONPATH or user site):
// its packages are the ones the package manager installed.
const char* const kPrelude = R"(
import numpy as np
import scipy, scipy.fft as sfft, scipy.ndimage as nd, scipy.signal as sig
import skimage, skimage.util
import skimage.color as skc, skimage.exposure as ske, skimage.feature as skf, skimage.filters as skfl
import skimage.filters.rank as skr, skimage.measure as skm, skimage.morphology as skmo
import skimage.segmentation as sks, skimage.transform as skt, skimage.restoration as skre
import pydicom, PIL
from PIL import Image
def _array(b, dtype, shape):
    return np.frombuffer(b, dtype=dtype).reshape(shape, order='F').copy(order='C')
versions = 'numpy %s, SciPy %s, scikit-image %s, pydicom %s, PIL %s' % (
    np.__version__, scipy.__version__, skimage.__version__, pydicom.__version__, PIL.__version__)
)";

// Must run once, before any other function of this namespace. The configuration is cleared on both
// the good and the failed path, before the status is acted on, and the prelude is executed last
// because it needs a running interpreter.
void Start() {
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    // The program name is what the interpreter derives its installation and package directories
    // from, so it decides which numpy and SciPy are measured.
    PyStatus st = PyConfig_SetBytesString(&config, &config.program_name, KRT_PYTHON_EXECUTABLE);
    // Initialisation is tried only if the name was accepted. Otherwise `st` keeps the first
    // failure and its message reaches Fail below.
    if (!PyStatus_Exception(st)) st = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(st)) Fail(st.err_msg ? st.err_msg : "cannot start");
    Exec(kPrelude, Globals());
}

// Binds `name` to a numpy copy of a host array (same shape, C order).
void Put(const char* name, const zoraru::Array& a) {
    // The raw pointer is borrowed from `a`, which stays alive for the whole call. The samples are
    // copied before returning, so a caller may pass a temporary, as PythonInputs() does.
    const mxArray* m = a.get();
    const char* dtype = nullptr;
    std::size_t size = 0;
    // The class number of the host array picks the numpy type and the element size together. The
    // two must agree, since the size gives the length of the byte string and numpy divides that
    // length by its own item size. A class without a case here stops the program, so a new kind of
    // input needs a line of its own.
    switch (_mx2qv_GetClassID(m)) {
        case 3: dtype = "bool", size = 1; break;
        case 6: dtype = "float64", size = 8; break;
        case 7: dtype = "float32", size = 4; break;
        case 9: dtype = "uint8", size = 1; break;
        case 10: dtype = "int16", size = 2; break;
        default: Fail(std::string("no numpy type for ") + name);
    }
    // Builds the shape as Python source, with a comma after each extent: a colour image of 2048 x
    // 2048 x 3 becomes "(2048,2048,3,)". The trailing comma is legal Python and would keep a
    // single extent a tuple.
    std::string shape = "(";
    for (unsigned d : zoraru::Dims(m)) shape += std::to_string(d) + ",";
    shape += ")";
    // Copies the column-major samples as they lie in memory. A 2048 x 2048 double array gives 8 x
    // 4,194,304 = 33,554,432 bytes.
    PyObject* bytes = PyBytes_FromStringAndSize(static_cast<const char*>(_mx2qv_GetPr(m)),
                                                static_cast<Py_ssize_t>(size * zoraru::detail::Count(m)));
    // Storing into a dictionary adds a reference and does not take over ours, hence the release on
    // the next line. The name `_bytes` is a hand-over slot shared by successive calls and is
    // deleted again by the code run below.
    if (bytes == nullptr || PyDict_SetItemString(Globals(), "_bytes", bytes) != 0) Fail(name);
    Py_DECREF(bytes);
    // `_array` reads the bytes in Fortran order and copies them to C order, so element [r, c] is
    // the same sample on both sides although the memory layouts differ. The copy also makes the
    // array writable and independent of the byte string, which `del _bytes` then lets go, so that
    // a large input is not held twice.
    Exec(std::string(name) + " = _array(_bytes, '" + dtype + "', " + shape + ")\ndel _bytes", Globals());
}

// The text is bound as a value and never pasted into source, so a path with quotes or backslashes
// needs no escaping.
void PutText(const char* name, const std::string& text) {
    PyObject* s = PyUnicode_FromString(text.c_str());
    if (s == nullptr || PyDict_SetItemString(Globals(), name, s) != 0) Fail(name);
    Py_DECREF(s);
}

// The dictionary lookup returns a borrowed reference and the UTF-8 buffer belongs to the Python
// string, so the characters are copied into the returned std::string. A name that is not bound
// gives an empty string.
std::string Text(const char* name) {
    PyObject* s = PyDict_GetItemString(Globals(), name);
    const char* u = s ? PyUnicode_AsUTF8(s) : nullptr;
    return u ? u : "";
}

// A job calling `expr` (after `setup`, both run in a copy of the globals where `threads`
// is the thread count asked for); the result is dropped after the clock stops.
Job Make(const std::string& expr, const std::string& setup, int threads) {
    // A private copy keeps `threads` and whatever `setup` defines from leaking into another job.
    // The copy is shallow: the input arrays are shared between jobs, so an expression must not
    // modify its inputs in place.
    PyObject* scope = PyDict_Copy(Globals());
    PyObject* t = PyLong_FromLong(threads);
    // `threads` has to be bound before the setup and the lambda are run, because both may use it.
    // The dictionary keeps its own reference, so ours is dropped straight after.
    if (scope == nullptr || t == nullptr || PyDict_SetItemString(scope, "threads", t) != 0) Fail(expr);
    Py_DECREF(t);
    if (!setup.empty()) Exec(setup, scope);
    // Wrapping the expression in a lambda means it is parsed and compiled here, once, and the
    // clock sees only its execution. The parentheses keep an expression with commas, such as the
    // pair of Sobel results, inside the lambda's body.
    PyObject* fn = PyRun_String(("lambda: (" + expr + ")").c_str(), Py_eval_input, scope, scope);
    if (fn == nullptr) Fail(expr);
    // A Job has to be copyable, so the function object is held by a shared_ptr, and the deleter
    // gives back both the function and the dictionary its names are looked up in. The deleter runs
    // Python code, so the last copy of a job must go while the interpreter is still up.
    std::shared_ptr<PyObject> keep(fn, [scope](PyObject* f) {
        Py_DECREF(f);
        Py_DECREF(scope);
    });
    return [keep, expr] {
        const auto t0 = Clock::now();
        PyObject* r = PyObject_CallNoArgs(keep.get());
        // The time is taken before the null check and before the result is released, so freeing a
        // large output array is not counted. Temporaries inside the expression, such as the two
        // filtered images of a difference, are still allocated and freed within the measured time.
        const double s = Since(t0);
        if (r == nullptr) Fail(expr);
        Py_DECREF(r);
        return s;
    };
}

}  // namespace python

void PythonInputs();

// ---- Threads on every side ------------------------------------------------------------

int OurPool(int threads) {  // sets the pool when threads > 0; returns the size in force
    // Held in a named variable because the call receives a bare pointer that has to stay valid
    // until it returns.
    zoraru::Array n = zoraru::MakeScalar(threads);
    zoraru::Result r = threads > 0 ? zoraru::Call("SetThreadsMex", 1, {n.get()}) : zoraru::Call("SetThreadsMex", 1, {});
    if (!r.ok()) std::abort();
    return zoraru::Real<std::int32_t>(r.outputs[0].get())[0];
}

// Thread counts found at start-up, before a row changes them. RunSide() uses them for the default
// column and restores them afterwards, and the table's heading prints them.
struct Defaults {
    int ours = 1, theirs = 1;
};

// One-time set-up of both sides, done on the first call and merely read later. The order matters:
// the library is loaded before its entry points are called, FFTW's threads are initialised before
// a plan is made, the default thread counts are read before anything sets them, and the Python
// inputs come last because they need the interpreter as well as the loaded library, which computes
// the projections.
Defaults& StartDefaults() {
    static Defaults d = [] {
        // KRT_BENCH_LIBRARY names another build of the library (an A/B comparison of two
        // builds in alternating runs).
        const char* library = std::getenv("KRT_BENCH_LIBRARY");
        zoraru::Load(library != nullptr && *library != '\0' ? library : KRTI_LIBRARY);
        // The double and the single precision FFTW are separate libraries with separate state, so
        // each needs its own initialisation.
        fftw_init_threads();
        fftwf_init_threads();
        Defaults s;
        // Zero asks for the size without changing it, which is why this value is the pool's own
        // default.
        s.ours = OurPool(0);
        s.theirs = cv::getNumThreads();
        python::Start();
        PythonInputs();
        return s;
    }();
    return d;
}

// ---- Inputs, the same samples on both sides --------------------------------------------

// Our column-major array and the other library's matrix of the same samples.
template <class T>
cv::Mat MatGrey(double scale = 1.0) {
    // Filled row by row, as OpenCV stores it. The conversion to an integer type cuts the fraction
    // off: a sample of 201 at scale 0.5 is stored as 100.
    cv::Mat m(kSide, kSide, cv::DataType<T>::type);
    for (unsigned r = 0; r < kSide; ++r)
        for (unsigned c = 0; c < kSide; ++c) m.at<T>(r, c) = static_cast<T>(Scene(r, c) * scale);
    return m;
}
cv::Mat MatRgb() {  // interleaved R, G, B
    // The channel order is R, G, B, whereas OpenCV's file functions take B, G, R. Uses of this
    // matrix therefore either name an RGB2... conversion code or convert it to BGR before writing
    // a file.
    cv::Mat m(kSide, kSide, CV_8UC3);
    for (unsigned r = 0; r < kSide; ++r)
        for (unsigned c = 0; c < kSide; ++c)
            for (unsigned p = 0; p < 3; ++p) m.at<cv::Vec3b>(r, c)[p] = static_cast<std::uint8_t>(Scene(r, c, p));
    return m;
}
cv::Mat MatBits(unsigned percent = 47) {
    // Cells are 0 and 1, not 0 and 255. Labelling only asks whether a pixel is non-zero, and the
    // distance rows compare with 0, so the value of a set pixel does not matter to them.
    cv::Mat m(kSide, kSide, CV_8U);
    for (unsigned r = 0; r < kSide; ++r)
        for (unsigned c = 0; c < kSide; ++c) m.at<std::uint8_t>(r, c) = Bit(r, c, percent) ? 1 : 0;
    return m;
}

// A host logical mask as the other library's 8-bit kernel (0 and 1), the same cells.
cv::Mat MatMask(const zoraru::Array& mask) {
    // The host's cells are stored column by column, hence the index c * rows + r below: in a 15 x
    // 15 mask the cell at row 2, column 3 is number 3 * 15 + 2 = 47. The result is a matrix of its
    // own and does not refer to the host array.
    const mxArray* a = mask.get();
    const int rows = static_cast<int>(_mx2qv_GetM(a)), cols = static_cast<int>(_mx2qv_GetN(a));
    const std::vector<bool> cells = zoraru::Logical(a);
    cv::Mat m(rows, cols, CV_8U);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) m.at<std::uint8_t>(r, c) = cells[static_cast<std::size_t>(c) * rows + r] ? 1 : 0;
    return m;
}

// A kernel of k x k values, the same numbers for both (the other library correlates, so
// its copy is turned by 180 degrees).
cv::Mat MatKernelTurned(unsigned k, double scale) {
    // The values come row by row and are written to the mirrored position in both directions. With
    // k = 5 the value at (0, 0) goes to (4, 4), the one at (1, 3) goes to (3, 1), and the centre
    // (2, 2) stays.
    const std::vector<double> d = KernelValues(k);
    cv::Mat m(k, k, CV_32F);
    for (unsigned r = 0; r < k; ++r)
        for (unsigned c = 0; c < k; ++c) {
            // A scale above 1 marks the integer kernel, whose scaled values are rounded to whole
            // numbers. At scale 1 the values pass through unrounded apart from the step to single
            // precision.
            const double x = d[r * k + c] * scale;
            m.at<float>(k - 1 - r, k - 1 - c) = static_cast<float>(scale > 1 ? std::round(x) : x);
        }
    return m;
}

// ---- FFTW's plans, made once per transform and thread count ------------------------------

struct FftwRef {
    // A plan keeps the addresses of the arrays it was made for, so these vectors must not be
    // resized or moved once it exists. Just one precision is filled in per object: either the
    // float pair with planF, or the double pair with planD, and the other members stay empty or
    // null.
    std::vector<float> inF, outF;
    std::vector<double> inD, outD;
    fftwf_plan planF = nullptr;
    fftw_plan planD = nullptr;
};

// The number behind each value is half of the key under which Plan() stores the finished plan.
enum class FftwKind { kDctSingle, kDctDouble, kR2cSingle };

// Looks up the plan for this transform and thread count and makes it on first use. Planning with
// FFTW_MEASURE runs trial transforms and can be slow, so it must happen while a job is being built
// and not while it is timed. Entries are never removed, so the returned reference stays good for
// the life of the program.
FftwRef& Plan(FftwKind kind, int threads) {
    static std::map<std::pair<int, int>, std::unique_ptr<FftwRef>> plans;
    // operator[] creates an empty pointer for a new key, which is what the test on the next line
    // tells apart from a finished entry. If the pool itself has one thread, both columns ask for
    // the same key and share one plan.
    auto& slot = plans[{static_cast<int>(kind), threads}];
    if (slot) return *slot;
    slot = std::make_unique<FftwRef>();
    FftwRef& p = *slot;
    const int n = static_cast<int>(kSide);
    if (kind == FftwKind::kDctDouble) {
        // The thread count is a setting of the planner and applies to plans made afterwards, so it
        // has to be set before the plan call. The single precision library has its own setting,
        // made in the other branch.
        fftw_plan_with_nthreads(threads);
        p.inD.resize(kCount);
        p.outD.resize(kCount);
        // FFTW_MEASURE overwrites the input and output arrays while it tries algorithms. The
        // samples are therefore written after the plan is made, and filling them earlier would
        // leave the transform working on leftovers.
        p.planD = fftw_plan_r2r_2d(n, n, p.inD.data(), p.outD.data(), FFTW_REDFT10, FFTW_REDFT10, FFTW_MEASURE);
        for (unsigned r = 0; r < kSide; ++r)
            for (unsigned c = 0; c < kSide; ++c) p.inD[r * kSide + c] = Scene(r, c) / 255.0;
    } else {
        fftwf_plan_with_nthreads(threads);
        p.inF.resize(kCount);
        if (kind == FftwKind::kDctSingle) {
            p.outF.resize(kCount);
            p.planF = fftwf_plan_r2r_2d(n, n, p.inF.data(), p.outF.data(), FFTW_REDFT10, FFTW_REDFT10, FFTW_MEASURE);
        } else {
            // A real transform has a symmetric spectrum, and FFTW stores just n / 2 + 1 columns of
            // it. For n = 2048 that is 2048 x 1025 complex values, or 4,198,400 floats, since each
            // complex value is two floats in a row. The cast below relies on that layout.
            p.outF.resize(static_cast<std::size_t>(kSide) * (kSide / 2 + 1) * 2);
            p.planF = fftwf_plan_dft_r2c_2d(n, n, p.inF.data(), reinterpret_cast<fftwf_complex*>(p.outF.data()),
                                            FFTW_MEASURE);
        }
        // Written after planning for the same reason as in the double branch. Executing the plan
        // leaves this separate input array as it is, so one filling serves all repeated runs.
        for (unsigned r = 0; r < kSide; ++r)
            for (unsigned c = 0; c < kSide; ++c) p.inF[r * kSide + c] = static_cast<float>(Scene(r, c) / 255.0);
    }
    return p;
}

Job Fftw(FftwKind kind, int threads) {
    // The plan is fetched or made here, before the job exists, so planning is not part of the
    // measured time. The plain pointer is enough because the map in Plan() keeps the object at a
    // fixed address.
    FftwRef* p = &Plan(kind, threads);
    return Timed([p] {
        // Whichever plan pointer is set tells the precision, as Plan() sets just one of them.
        if (p->planD)
            fftw_execute(p->planD);
        else
            fftwf_execute(p->planF);
    });
}

// ---- The rows ----------------------------------------------------------------------------

// A Python peer: its line in the table, the expression timed and the statements run
// before (both see the inputs bound by PythonInputs() and `threads`, the thread count
// asked for). An expression that passes `threads` on is timed on both settings; any
// other runs on one thread by nature and is timed once.
struct PyPeer {
    // `label` ends up in the benchmark's name as well as in the table, so two peers of one row
    // must not share a label.
    std::string label, expr, setup;
    // A plain text search in the expression, not in `setup`. "sfft.fft2(greyF, workers=threads)"
    // is threaded and gets two timings, while "np.fft.fft2(greyF)" is not and gets one. A setup
    // that used `threads` would not count unless the expression named it as well.
    bool Threaded() const { return expr.find("threads") != std::string::npos; }
};

// A row: the job's name, our job, the other library's (or FFTW's) nearest call where it has
// one (`threads` is the thread count in force on that side), and the Python peers.
struct PeerRow {
    // Part of each benchmark's name and so of the registry's key: a second row with the same name
    // and labels would replace the first one's entry there.
    std::string name;
    // A maker of jobs, not a job. The host arrays are built when RunSide() calls it, so they exist
    // while that side runs and not from registration to the end of the program.
    std::function<Job()> ours;
    std::string otherLabel;
    // Left null where neither OpenCV nor FFTW has a counterpart. RegisterRows() then registers no
    // side 1 and PrintTable() prints no line for it.
    std::function<Job(int threads)> other;
    std::vector<PyPeer> python;
};

template <class F>
std::function<Job(int)> Cv(F body) {  // a job of the other library that ignores the thread count
    // The count can be ignored because RunSide() has already set OpenCV's own global thread count
    // by the time the job is made.
    return [body](int) { return body(); };
}

// A job of the other library on one prepared input: body(src, out).
template <class F>
std::function<Job(int)> CvOn(cv::Mat src, F body) {
    return Cv([src, body] {
        // Copying a cv::Mat copies its header and shares the samples, so the jobs made from one
        // row all read the same matrix and `body` must not write to its first argument.
        auto in = std::make_shared<cv::Mat>(src);
        // The output lives as long as the job. OpenCV reallocates an output only when its size or
        // type changes, so after the warm-up call the measured calls write into memory that is
        // already there. Matrices declared inside a body are different: they are allocated anew
        // within the clock.
        auto out = std::make_shared<cv::Mat>();
        return Timed([in, out, body] { body(*in, *out); });
    });
}

// The inputs beyond the shared ones: a 512 x 512 double cut of the scene (the projection
// and deconvolution rows), a grid of 4,096 labelled disks (the region measures), the
// reconstruction's marker (the scene less 40).
constexpr unsigned kSmall = 512;
// The top left corner of the scene, stored column by column as the host expects.
zoraru::Array SmallScene() {
    std::vector<double> v(static_cast<std::size_t>(kSmall) * kSmall);
    for (unsigned c = 0; c < kSmall; ++c)
        for (unsigned r = 0; r < kSmall; ++r) v[static_cast<std::size_t>(c) * kSmall + r] = Scene(r, c) / 255.0;
    return zoraru::MakeNumeric<double>(v, {kSmall, kSmall});
}
// The angles 0 to 179 in steps of one. The Python copy starts as a 1 x 180 array and is flattened
// in PythonInputs().
zoraru::Array Theta180() {
    std::vector<double> v(180);
    for (int i = 0; i < 180; ++i) v[static_cast<std::size_t>(i)] = i;
    return zoraru::MakeNumeric<double>(v, {1, 180});
}
// 81 equal weights that add up to 1, so blurring with it keeps the mean brightness.
zoraru::Array Box9() { return zoraru::MakeNumeric<double>(std::vector<double>(81, 1.0 / 81), {9, 9}); }
// One disk per 32 x 32 cell, centred at (16, 16) of the cell with radius 8, so neighbouring disks
// never touch. Labels run down the columns of cells from 1 to 1 + 63 + 64 * 63 = 4096 without
// gaps. Pixel (50, 80) is at offset (2, 0) from its centre, and 4 <= 64 puts it in the disk
// labelled 1 + 1 + 64 * 2 = 130. The factor 64 is the number of cells per side and goes with a
// side of 2048.
zoraru::Array DiskLabels() {
    std::vector<double> v(kCount, 0.0);
    for (unsigned c = 0; c < kSide; ++c)
        for (unsigned r = 0; r < kSide; ++r) {
            const int dr = static_cast<int>(r % 32) - 16, dc = static_cast<int>(c % 32) - 16;
            if (dr * dr + dc * dc <= 64) v[static_cast<std::size_t>(c) * kSide + r] = 1 + r / 32 + 64.0 * (c / 32);
        }
    return zoraru::MakeNumeric<double>(v, {kSide, kSide});
}
// Clamping at 0 before the conversion keeps dark samples from going negative: 200 becomes 160 and
// 30 becomes 0. The marker therefore never exceeds the image it is reconstructed under, which
// reconstruction by dilation requires.
zoraru::Array Marker() {
    std::vector<std::uint8_t> v(kCount);
    for (unsigned c = 0; c < kSide; ++c)
        for (unsigned r = 0; r < kSide; ++r)
            v[static_cast<std::size_t>(c) * kSide + r] = static_cast<std::uint8_t>(std::max(0.0, Scene(r, c) - 40));
    return zoraru::MakeNumeric<std::uint8_t>(v, {kSide, kSide});
}
// One row in eight of the bits (the Hough rows: about 6 % set).
zoraru::Array SparseBits() {
    // The vector starts out false and only rows 0, 8, 16 and so on are visited, so the rows
    // between stay empty.
    std::vector<bool> v(kCount);
    for (unsigned c = 0; c < kSide; ++c)
        for (unsigned r = 0; r < kSide; r += 8) v[static_cast<std::size_t>(c) * kSide + r] = Bit(r, c);
    return zoraru::MakeLogical(v, {kSide, kSide});
}
// A 512-entry look-up table: the majority rule (at least five of the nine pixels set) as
// 0/1 (two values), or each pattern's count of set pixels over 4 (nine values).
template <class T>
zoraru::Array LutTable(bool majority) {
    // Both tables depend on how many of the nine bits are set and not on which ones. The result is
    // therefore the same whatever order a side numbers the neighbourhood's pixels in. In the
    // second form 3 set pixels give 0.75 and 9 give 2.25, which needs a floating-point T, since an
    // integer one would cut the fraction off.
    std::vector<T> v(512);
    for (unsigned i = 0; i < 512; ++i) {
        const unsigned set = static_cast<unsigned>(__builtin_popcount(i));
        v[i] = majority ? static_cast<T>(set >= 5 ? 1 : 0) : static_cast<T>(set / 4.0);
    }
    return zoraru::MakeNumeric<T>(v, {512, 1});
}
// The weight of each pixel of the 3 x 3 neighbourhood in the look-up index: 2^(i + 3 j)
// at row i, column j.
zoraru::Array LutWeights() {
    // Element k of the column-major 3 x 3 array sits at row k % 3, column k / 3. Row 2, column 1
    // is k = 5 and weighs 32. The nine weights add up to 511, which fits 16 bits but not 8, and
    // this is why the Python rows convert the bits to int16 before correlating.
    std::vector<std::int16_t> v(9);
    for (unsigned k = 0; k < 9; ++k) v[k] = static_cast<std::int16_t>(1 << k);
    return zoraru::MakeNumeric<std::int16_t>(v, {3, 3});
}
// Our projections of the small scene, the input of both inverse projections.
zoraru::Array Projections() {
    // The transform is computed again on each call. The inverse row calls this while its job is
    // being built, so the forward projection is not part of that row's time.
    zoraru::Array image = SmallScene(), theta = Theta180();
    zoraru::Result r = zoraru::Call("RadonMex", 1, {image.get(), theta.get()});
    if (!r.ok()) std::abort();
    return std::move(r.outputs[0]);
}
// A cut of the scene with its corner at row 700, column 900, converted the same way as MatGrey's
// 8-bit image. The template thus occurs exactly in the image it is searched in.
cv::Mat MatTemplate(unsigned k) {
    cv::Mat m(k, k, CV_8U);
    for (unsigned r = 0; r < k; ++r)
        for (unsigned c = 0; c < k; ++c) m.at<std::uint8_t>(r, c) = static_cast<std::uint8_t>(Scene(r + 700, c + 900));
    return m;
}

// The JPEG file both readers read: written once by the other library, quality 75.
const std::string& JpegFile() {
    // The first use writes the file and later calls return the same path. PythonInputs() asks for
    // it during set-up, so the encoding happens before a reader is timed.
    static const std::string path = [] {
        const std::string p = TempFile("jpg");
        cv::Mat bgr;
        // imwrite takes its three channels as B, G, R, and without this step red and blue would be
        // swapped in the file.
        cv::cvtColor(MatRgb(), bgr, cv::COLOR_RGB2BGR);
        if (!cv::imwrite(p, bgr, {cv::IMWRITE_JPEG_QUALITY, 75})) std::abort();
        return p;
    }();
    return path;
}

// The PNG file both readers read: written once by the other library.
const std::string& PngFile() {
    // Same scheme as the JPEG file, with the encoder's default settings. The format is lossless,
    // so the readers get the scene's exact samples back.
    static const std::string path = [] {
        const std::string p = TempFile("png");
        cv::Mat bgr;
        cv::cvtColor(MatRgb(), bgr, cv::COLOR_RGB2BGR);
        if (!cv::imwrite(p, bgr)) std::abort();
        return p;
    }();
    return path;
}

// Seventeen significant digits are enough to turn a double into text and back without change, so a
// coefficient pasted into Python source is the same number there. 0.5 gives "0.5" and 2.0 gives
// "2". The longest such text has 24 characters, well within the buffer.
std::string Num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// The affine map of the ImTransform rows in 0-based (column, row) coordinates, as the map
// from output to input.
cv::Mat AffineInverse() {
    const Affine m;
    // Moves the offsets from 1-based to 0-based coordinates. Putting x + 1 and y + 1 into a * x +
    // c * y + tx and taking 1 off the result leaves the factors alone and changes the offset to tx
    // + a + c - 1, and likewise for the second row. With a = 1 and c = 0 the offset stays tx.
    const double tx0 = m.tx + m.a + m.c - 1, ty0 = m.ty + m.b + m.d - 1;
    cv::Mat fwd = (cv::Mat_<double>(2, 3) << m.a, m.c, tx0, m.b, m.d, ty0), inv;
    // warpAffine with WARP_INVERSE_MAP, SciPy's affine_transform and skimage's warp all take the
    // map from output to input, so one inversion here serves the three.
    cv::invertAffineTransform(fwd, inv);
    return inv;
}

// The Python side's copies of the inputs, made once (the same samples as ours, C order).
void PythonInputs() {
    // The names bound here are the vocabulary of the Python expressions in Rows(), and a misspelt
    // one shows up only when that peer is run. Each host array is a temporary that is freed once
    // Put has copied it. The interpreter and the library must both be up, which StartDefaults()
    // sees to.
    python::Put("grey8", HostGrey<std::uint8_t>());
    python::Put("greyF", HostGrey<float>(1.0 / 255));
    python::Put("greyD", HostGrey<double>(1.0 / 255));
    python::Put("grey255", HostGrey<double>());
    python::Put("half8", HostGrey<std::uint8_t>(0.5));
    python::Put("halfF", HostGrey<float>(0.5 / 255));
    python::Put("sparse", SparseBits());
    python::Put("gridY", ShiftedGrid(true));
    python::Put("gridX", ShiftedGrid(false));
    python::Put("rgb", HostRgb());
    python::Put("bits", HostBits());
    python::Put("bits10", HostBits(10));
    python::Put("lut8", LutTable<std::uint8_t>(true));
    python::Put("lutd", LutTable<double>(false));
    python::Put("lutw", LutWeights());
    python::Put("k5", HostKernel<double>(5));
    python::Put("k5f", HostKernel<float>(5));
    python::Put("k15", HostKernel<std::uint8_t>(15));
    python::Put("k15d", HostKernel<double>(15));
    python::Put("t31", Template(31));
    python::Put("t9", Template(9));
    python::Put("markers", Seeds(2000));
    python::Put("labels", DiskLabels());
    python::Put("marker", Marker());
    python::Put("small", SmallScene());
    python::Put("theta", Theta180());
    python::Put("R", Projections());
    python::Put("box9", Box9());
    python::PutText("jpeg_file", JpegFile());
    python::PutText("pil_file", TempFile("pil.jpg"));
    python::PutText("dicom_file", kSmallDicom);
    python::PutText("png_file", PngFile());
    const cv::Mat inv = AffineInverse();  // for numpy's (row, column) and skimage's (x, y)
    // Gives one coefficient of the inverse map as text that reads back to the same double.
    const auto I = [&](int r, int c) { return Num(inv.at<double>(r, c)); };
    // Put has no 32-bit integer type, so the label images arrive as other types and are converted
    // here. The shifted grids lose 1 to become 0-based and are stacked row coordinate first, as
    // map_coordinates wants. For SciPy the affine matrix has its rows and columns swapped, because
    // it works on (row, column), while skimage gets the map as it stands with a third row of 0, 0,
    // 1.
    python::Exec("markers = markers.astype(np.int32)\nlabels = labels.astype(np.int32)\ntheta = theta.ravel()\n"
                 "grid = np.stack([gridY - 1, gridX - 1])\ndel gridY, gridX\n"
                 "affine_rc = np.array([[" + I(1, 1) + ", " + I(1, 0) + "], [" + I(0, 1) + ", " + I(0, 0) + "]])\n"
                 "affine_off = np.array([" + I(1, 2) + ", " + I(0, 2) + "])\n"
                 "affine_xy = skt.AffineTransform(matrix=np.array([[" + I(0, 0) + ", " + I(0, 1) + ", " + I(0, 2) +
                     "], [" + I(1, 0) + ", " + I(1, 1) + ", " + I(1, 2) + "], [0, 0, 1]]))\n",
                 python::Globals());
}

// The image keeps its 0 to 255 range for an integer T and is scaled to 0 to 1 otherwise, as on the
// Python side. The output has the size of the input, and pixels whose source lies outside the
// image become 0.
template <class T>
Job TheirsImTransform() {
    const cv::Mat inv = AffineInverse();
    auto src = std::make_shared<cv::Mat>(MatGrey<T>(std::is_integral_v<T> ? 1.0 : 1.0 / 255));
    auto out = std::make_shared<cv::Mat>();
    return Timed([src, out, inv] {
        cv::warpAffine(*src, *out, inv, cv::Size(kSide, kSide), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                       cv::BORDER_CONSTANT, 0);
    });
}

// ImReadMex of an RGB file against OpenCV's imread and PIL's reading of the same file
// (pyFile: the Python expression that reads it).
PeerRow ReadRow(const char* name, const std::string& (*file)(), const char* pyFile) {
    // `file` is a function and not a path, so it is called when a job is made. The host call asks
    // for two outputs.
    return {name, [file] { return Host("ImReadMex", 2, Args(Word("Image"), Word(file().c_str()))); }, "imread",
            Cv([file] {
                const std::string path = file();
                // The image is returned and not written into a kept matrix, so its allocation and
                // release belong to this time, unlike in the rows made with CvOn. DoNotOptimize
                // keeps the unused result from being optimised away.
                return Timed([=] { benchmark::DoNotOptimize(cv::imread(path, cv::IMREAD_COLOR)); });
            }),
            {{"PIL Image.open + numpy.asarray", pyFile, ""}}};
}

// Builds the whole table. The `ours` entries only store functions, but the arguments of CvOn are
// evaluated right here, so OpenCV's inputs and kernels exist from this point on. Some of those
// kernels are obtained through host calls, so the library must be loaded first. Python peers are
// plain text at this stage and are compiled in python::Make().
std::vector<PeerRow> Rows() {
    std::vector<PeerRow> rows;
    // The [=] captures in the rows copy these small function objects, so they remain usable after
    // this function has returned. Each call makes a new array, and does so while the job is built.
    const auto grey8 = [] { return HostGrey<std::uint8_t>(); };
    const auto greyF = [] { return HostGrey<float>(1.0 / 255); };
    const auto greyD = [] { return HostGrey<double>(1.0 / 255); };
    // Neighbourhood filters.
    rows.push_back({"RangeFilter 3x3 uint8", [=] { return Host("RangeFilterMex", 1, Args(grey8())); },
                    "dilate - erode", CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        const cv::Mat k = cv::Mat::ones(3, 3, CV_8U);
                        cv::Mat hi, lo;
                        // The largest minus the smallest sample of the window is its range. The
                        // window includes the pixel itself, so the maximum is never below the
                        // minimum and the unsigned subtraction does not clip.
                        cv::dilate(s, hi, k);
                        cv::erode(s, lo, k);
                        cv::subtract(hi, lo, o);
                    }),
                    {{"skimage.filters.rank.gradient 3x3", "skr.gradient(grey8, np.ones((3, 3), np.uint8))", ""},
                     {"scipy.ndimage maximum_filter - minimum_filter",
                      "nd.maximum_filter(grey8, 3) - nd.minimum_filter(grey8, 3)", ""}}});
    rows.push_back({"StdFilter 3x3 uint8", [=] { return Host("StdFilterMex", 1, Args(grey8())); },
                    "boxFilter, sqrBoxFilter 32f, sqrt", CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        // Local sums in single precision; the unbiased deviation as doubles.
                        cv::Mat mean, sq;
                        // The variance is the mean of the squares less the square of the mean, and
                        // the factor 9 / 8 under the root turns division by 9 into division by 8.
                        // For a window with one 9 and eight zeros the mean is 1 and the mean
                        // square 9, so the variance is 8, times 9 / 8 is 9, and the deviation is
                        // 3.
                        cv::boxFilter(s, mean, CV_32F, cv::Size(3, 3), cv::Point(-1, -1), true, cv::BORDER_REFLECT);
                        cv::sqrBoxFilter(s, sq, CV_32F, cv::Size(3, 3), cv::Point(-1, -1), true, cv::BORDER_REFLECT);
                        cv::multiply(mean, mean, mean);
                        cv::subtract(sq, mean, sq);
                        cv::sqrt(sq, sq);
                        sq.convertTo(o, CV_64F, std::sqrt(9.0 / 8.0));
                    }),
                    {{"scipy.ndimage uniform_filter of x, x^2 (float64), sqrt", "std()",
                      "def std():\n"
                      "    x = grey8.astype(np.float64)\n"
                      "    m = nd.uniform_filter(x, 3, mode='reflect')\n"
                      "    s = nd.uniform_filter(x * x, 3, mode='reflect')\n"
                      "    return np.sqrt(np.maximum(s - m * m, 0) * (9 / 8))\n"}}});
    // The OpenCV side computes a median and not an entropy. It stands in as a filter over a window
    // of the same size, so this ratio compares the cost of two different results.
    rows.push_back({"EntropyFilter 9x9 uint8", [=] { return Host("EntropyFilterMex", 1, Args(grey8())); },
                    "medianBlur 9x9, a local-histogram filter",
                    CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) { cv::medianBlur(s, o, 9); }),
                    {{"skimage.filters.rank.entropy 9x9", "skr.entropy(grey8, np.ones((9, 9), np.uint8))", ""}}});
    // The zero border asked of SciPy and OpenCV's own border rule differ, so the outputs of the
    // peers can differ in the outermost pixels.
    rows.push_back({"MedianFilter 3x3 uint8", [=] { return Host("MedianFilterMex", 1, Args(grey8(), Row2(3, 3))); },
                    "medianBlur 3x3",
                    CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) { cv::medianBlur(s, o, 3); }),
                    {{"scipy.ndimage.median_filter 3x3, zero border", "nd.median_filter(grey8, 3, mode='constant')", ""}}});
    // An empty label and a null function mean the row has no OpenCV or FFTW side.
    rows.push_back({"OrdFilter2 5x5 13th uint8",
                    [=] {
                        // The order is counted from 1 here and from 0 in SciPy, so 13 and rank 12
                        // name the same sample. It is the middle one of 25, which is why a median
                        // filter can stand as the second peer.
                        return Host("OrdFilter2Mex", 1,
                                    Args(grey8(), zoraru::MakeScalar(13), zoraru::MakeNumeric<double>(std::vector<double>(25, 1.0), {5, 5})));
                    },
                    "", nullptr,
                    {{"scipy.ndimage.rank_filter 5x5 rank 12, zero border", "nd.rank_filter(grey8, 12, 5, mode='constant')", ""},
                     {"skimage.filters.rank.median 5x5", "skr.median(grey8, np.ones((5, 5), np.uint8))", ""}}});
    rows.push_back({"WienerFilter 5x5 double", [=] { return Host("WienerFilterMex", 1, Args(greyD(), Row2(5, 5))); },
                    "", nullptr, {{"scipy.signal.wiener 5x5", "sig.wiener(greyD, (5, 5))", ""}}});
    // Morphology.
    rows.push_back({"ElementaryMorph dilate 15x15 square uint8",
                    [=] { return Host("ElementaryMorphMex", 1, Args(Word("dilate"), grey8(), Decomposition("square", 15))); },
                    "dilate 15x15", CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        cv::dilate(s, o, cv::Mat::ones(15, 15, CV_8U));
                    }),
                    {{"scipy.ndimage.grey_dilation 15x15", "nd.grey_dilation(grey8, size=(15, 15))", ""},
                     {"skimage.morphology.dilation square(15)", "skmo.dilation(grey8, skmo.square(15))", ""}}});
    // The disk of radius 7 as the structuring-element entry point decomposes it (six
    // lines, whose whole is a 13 x 13 mask) and as its 15 x 15 mask (Strel's N = 0); the
    // other library takes the whole mask of the same element.
    for (const char* op : {"dilate", "erode"})
        for (bool lines : {true, false})
            rows.push_back({std::string("ElementaryMorph ") + op + " disk 7 " + (lines ? "as lines" : "as 15x15 mask") + " uint8",
                            [=] {
                                // `op` points to a string literal, so copying the pointer into the
                                // job is enough. The mask for OpenCV is looked up once, while the
                                // table is built, and the closure stores it along with the choice
                                // between dilation and erosion, so neither the lookup nor the
                                // conversion is timed.
                                return Host("ElementaryMorphMex", 1,
                                            Args(Word(op), grey8(), lines ? Decomposition("disk", 7) : Neighbourhood("disk", {7, 0})));
                            },
                            std::string(op) + (lines ? " by the lines' 13x13 mask" : " by the disk's 15x15 mask"),
                            CvOn(MatGrey<std::uint8_t>(), [dilate = op[0] == 'd', k = MatMask(lines ? Neighbourhood("disk", {7}) : Neighbourhood("disk", {7, 0}))](
                                                              const cv::Mat& s, cv::Mat& o) {
                                if (dilate)
                                    cv::dilate(s, o, k);
                                else
                                    cv::erode(s, o, k);
                            }),
                            {}});
    // Our call takes the marker first and the limiting image second, the same order as skimage.
    rows.push_back({"MorphReconstruct uint8, marker = scene - 40",
                    [] { return Host("MorphReconstructMex", 1, Args(Marker(), HostGrey<std::uint8_t>())); }, "", nullptr,
                    {{"skimage.morphology.reconstruction dilation", "skmo.reconstruction(marker, grey8)", ""}}});
    rows.push_back({"Watershed uint8 relief, 2000 seeds", [=] { return Host("WatershedMex", 1, Args(grey8(), Seeds(2000))); },
                    "", nullptr, {{"skimage.segmentation.watershed, markers", "sks.watershed(grey8, markers)", ""}}});
    // Binary images.
    rows.push_back({"LabelCC 47% set, 8-connected", [] { return Host("LabelCCMex", 1, Args(HostBits())); },
                    "connectedComponents", CvOn(MatBits(), [](const cv::Mat& s, cv::Mat& o) {
                        cv::connectedComponents(s, o, 8, CV_32S);
                    }),
                    {{"scipy.ndimage.label 8-connected", "nd.label(bits, structure=np.ones((3, 3)))", ""},
                     {"skimage.measure.label connectivity 2", "skm.label(bits, connectivity=2)", ""}}});
    // The loop value is captured by copy in both jobs, and it also selects which of the two bit
    // images the Python expression names.
    for (const unsigned percent : {47u, 10u}) {
        const std::string set = std::to_string(percent) + "% set";
        rows.push_back({"BwDist euclidean, " + set,
                        [percent] { return Host("BwDistMex", 1, Args(HostBits(percent), Word("euclidean"))); },
                        "distanceTransform L2 precise", Cv([percent] {
                            auto src = std::make_shared<cv::Mat>();
                            // distanceTransform measures the distance to the nearest zero pixel,
                            // while this job wants the nearest set pixel, so the image is
                            // inverted: set pixels become 0 and the others 255. The inversion
                            // happens before the clock starts. The Python peer inverts with ~
                            // inside its timed expression.
                            cv::compare(MatBits(percent), 0, *src, cv::CMP_EQ);  // zero where set
                            auto out = std::make_shared<cv::Mat>();
                            return Timed([=] { cv::distanceTransform(*src, *out, cv::DIST_L2, cv::DIST_MASK_PRECISE); });
                        }),
                        {{"scipy.ndimage.distance_transform_edt", "nd.distance_transform_edt(~" +
                                                                       std::string(percent == 47 ? "bits" : "bits10") + ")",
                          ""}}});
    }
    rows.push_back({"ImFill holes, 47% set", [] { return Host("ImFillMex", 1, Args(HostBits(), Word("holes"))); }, "",
                    nullptr, {{"scipy.ndimage.binary_fill_holes", "nd.binary_fill_holes(bits)", ""}}});
    rows.push_back({"BwAreaOpen 50 pixels, 47% set",
                    [] { return Host("BwAreaOpenMex", 1, Args(HostBits(), zoraru::MakeScalar(50))); }, "", nullptr,
                    {{"skimage.morphology.remove_small_objects 50, connectivity 2",
                      "skmo.remove_small_objects(bits, 50, connectivity=2)", ""}}});
    rows.push_back({"RegionProperties default, 4096 disks", [] { return Host("RegionPropertiesMex", 1, Args(DiskLabels())); },
                    "", nullptr,
                    {{"skimage.measure.regionprops_table area, centroid, bbox",
                      "skm.regionprops_table(labels, properties=('area', 'centroid', 'bbox'))", ""}}});
    // Transforms against FFTW's plans.
    rows.push_back({"DCT2 single", [=] { return Host("DCT2Mex", 1, Args(Word("fwd"), greyF())); },
                    "FFTW REDFT10 2-D plan", [](int threads) { return Fftw(FftwKind::kDctSingle, threads); },
                    {{"scipy.fft.dctn type 2 ortho [workers]", "sfft.dctn(greyF, type=2, norm='ortho', workers=threads)", ""}}});
    rows.push_back({"DCT2 double", [=] { return Host("DCT2Mex", 1, Args(Word("fwd"), greyD())); },
                    "FFTW REDFT10 2-D plan", [](int threads) { return Fftw(FftwKind::kDctDouble, threads); },
                    {{"scipy.fft.dctn type 2 ortho [workers]", "sfft.dctn(greyD, type=2, norm='ortho', workers=threads)", ""}}});
    // FFTW's plan produces the non-redundant half of the spectrum, 2048 x 1025 values, whereas
    // both Python calls return the full square.
    rows.push_back({"FFT2 single", [=] { return Host("FFT2Mex", 1, Args(Word("Fwd"), greyF())); },
                    "FFTW r2c 2-D plan", [](int threads) { return Fftw(FftwKind::kR2cSingle, threads); },
                    {{"scipy.fft.fft2 complex64 [workers]", "sfft.fft2(greyF, workers=threads)", ""},
                     {"numpy.fft.fft2 (complex128)", "np.fft.fft2(greyF)", ""}}});
    // matchTemplate returns only positions where the template fits entirely, 2048 - 31 + 1 = 2018
    // on a side, while skimage pads the input and returns a result of the image's size. For the 9
    // x 9 template below the side is 2040.
    rows.push_back({"NCC2 31x31 uint8", [=] { return Host("NCC2Mex", 1, Args(Template(31), grey8())); },
                    "matchTemplate CCOEFF_NORMED (valid part)",
                    CvOn(MatGrey<std::uint8_t>(), [t = MatTemplate(31)](const cv::Mat& s, cv::Mat& o) {
                        cv::matchTemplate(s, t, o, cv::TM_CCOEFF_NORMED);
                    }),
                    {{"skimage.feature.match_template pad_input", "skf.match_template(grey8, t31, pad_input=True)", ""}}});
    rows.push_back({"NCC2 9x9 uint8", [=] { return Host("NCC2Mex", 1, Args(Template(9), grey8())); },
                    "matchTemplate CCOEFF_NORMED (valid part)",
                    CvOn(MatGrey<std::uint8_t>(), [t = MatTemplate(9)](const cv::Mat& s, cv::Mat& o) {
                        cv::matchTemplate(s, t, o, cv::TM_CCOEFF_NORMED);
                    }),
                    {{"skimage.feature.match_template pad_input", "skf.match_template(grey8, t9, pad_input=True)", ""}}});
    rows.push_back({"Radon 512x512 double, 180 angles", [] { return Host("RadonMex", 1, Args(SmallScene(), Theta180())); },
                    "", nullptr, {{"skimage.transform.radon circle=False", "skt.radon(small, theta=theta, circle=False)", ""}}});
    // The projections are made by our own forward transform on both sides, bound to Python as `R`,
    // so the inverse transforms start from the same numbers.
    rows.push_back({"iRadon of those, ramp, linear", [] { return Host("iRadonMex", 1, Args(Projections(), Theta180())); },
                    "", nullptr,
                    {{"skimage.transform.iradon ramp, linear",
                      "skt.iradon(R, theta=theta, circle=False, filter_name='ramp', interpolation='linear')", ""}}});
    rows.push_back({"DeconvWiener double, 9x9 box, NSR 0.01",
                    [=] { return Host("DeconvWienerMex", 1, Args(greyD(), Box9(), zoraru::MakeScalar(0.01))); }, "",
                    nullptr,
                    {{"skimage.restoration.wiener balance 0.01", "skre.wiener(greyD, box9, 0.01)", ""}}});
    rows.push_back({"DeconvLR 512x512 double, 9x9 box, 10 iterations",
                    [] { return Host("DeconvLRMex", 1, Args(SmallScene(), Box9(), zoraru::MakeScalar(10))); }, "", nullptr,
                    {{"skimage.restoration.richardson_lucy, no clip",
                      "skre.richardson_lucy(small, box9, num_iter=10, clip=False)", ""}}});
    // Colour.
    for (const auto& [word, code, call] :
         {std::tuple<const char*, int, const char*>{"RGB2HSV", cv::COLOR_RGB2HSV_FULL, "rgb2hsv"},
          std::tuple<const char*, int, const char*>{"RGB2YCbCr", cv::COLOR_RGB2YCrCb, "rgb2ycbcr"},
          std::tuple<const char*, int, const char*>{"RGB2Lab", cv::COLOR_RGB2Lab, "rgb2lab"}}) {
        // The names of a structured binding cannot be captured by a lambda before C++20, hence
        // these plain copies. The peer's codes are near equivalents: the _FULL variant spreads the
        // hue over the whole byte, and YCrCb stores the two colour differences in the opposite
        // order to YCbCr.
        const std::string w = word;
        const int c = code;
        rows.push_back({std::string("ColorSpaceTrans ") + word + " uint8",
                        [w] { return Host("ColorSpaceTransMex", 1, Args(Word(w.c_str()), HostRgb())); }, "cvtColor",
                        CvOn(MatRgb(), [c](const cv::Mat& s, cv::Mat& o) { cv::cvtColor(s, o, c); }),
                        {{std::string("skimage.color.") + call + " (to float64)", std::string("skc.") + call + "(rgb)", ""}}});
    }
    // Edges and gradients.
    rows.push_back({"Edge Canny uint8", [=] { return Host("EdgeMex", 1, Args(Word("Canny"), grey8())); },
                    "GaussianBlur 9x9 + Canny L2", CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        cv::Mat blur;
                        // cv::Canny does no smoothing itself, so the blur is a separate step
                        // inside the timed body. The two limits below are fixed numbers, and
                        // OpenCV's side spends no time on choosing them.
                        cv::GaussianBlur(s, blur, cv::Size(9, 9), std::sqrt(2.0));
                        cv::Canny(blur, o, 40, 100, 3, true);
                    }),
                    {{"skimage.feature.canny sigma sqrt(2)", "skf.canny(grey8, sigma=np.sqrt(2))", ""}}});
    rows.push_back({"Edge Sobel thinning uint8", [=] { return Host("EdgeMex", 1, Args(Word("Sobel"), grey8())); },
                    "Sobel dx, dy 32f + magnitude + compare", CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        // Gives a mask of 255 where the gradient exceeds a fixed limit. Edges are
                        // not thinned on this side, nor in the skimage expression, so both peers
                        // do less than the job's name says.
                        cv::Mat dx, dy, mag;
                        cv::Sobel(s, dx, CV_32F, 1, 0);
                        cv::Sobel(s, dy, CV_32F, 0, 1);
                        cv::magnitude(dx, dy, mag);
                        cv::compare(mag, 200.0, o, cv::CMP_GT);
                    }),
                    {{"skimage.filters.sobel > threshold", "skfl.sobel(grey8) > 0.1", ""}}});
    rows.push_back({"ImGradient Sobel gx, gy double", [=] { return Host("ImGradientMex", 2, Args(greyD())); },
                    "Sobel dx, dy 64f", CvOn(MatGrey<double>(1.0 / 255), [](const cv::Mat& s, cv::Mat& o) {
                        // One derivative goes into the kept output, and the other into a local
                        // matrix that is allocated on each call, as a body has just one output to
                        // write to.
                        cv::Mat dy;
                        cv::Sobel(s, o, CV_64F, 1, 0);
                        cv::Sobel(s, dy, CV_64F, 0, 1);
                    }),
                    {{"scipy.ndimage.sobel, both axes", "(nd.sobel(greyD, 1), nd.sobel(greyD, 0))", ""}}});
    rows.push_back({"Corner Harris single", [=] { return Host("CornerMex", 1, Args(greyF())); },
                    "cornerHarris block 5, aperture 3", CvOn(MatGrey<float>(1.0 / 255), [](const cv::Mat& s, cv::Mat& o) {
                        cv::cornerHarris(s, o, 5, 3, 0.04);
                    }),
                    {{"skimage.feature.corner_harris k 0.04, sigma 1.5", "skf.corner_harris(greyF, k=0.04, sigma=1.5)", ""}}});
    // Resizing and rotation.
    for (const auto& [scale, method] : {std::pair<double, const char*>{0.5, "linear"}, {0.5, "cubic"}, {2.0, "linear"},
                                        {2.0, "cubic"}}) {
        // Copies for the lambdas, as in the colour rows. "linear" corresponds to spline order 1
        // and "cubic" to order 3. skimage wants the output size and SciPy the factor, so 0.5 pairs
        // with "1024" and 2 with "4096", texts that hold for a side of 2048.
        const double s = scale;
        const std::string m = method, order = m == "linear" ? "1" : "3", side = s < 1 ? "1024" : "4096";
        const int interp = m == "linear" ? cv::INTER_LINEAR : cv::INTER_CUBIC;
        rows.push_back({std::string("ImResize single ") + (s < 1 ? "halve " : "double ") + m,
                        [=] { return Host("ImResizeMex", 1, Args(greyF(), zoraru::MakeScalar(s), Word(m.c_str()))); },
                        "resize", CvOn(MatGrey<float>(1.0 / 255), [=](const cv::Mat& src, cv::Mat& o) {
                            cv::resize(src, o, cv::Size(), s, s, interp);
                        }),
                        {{"skimage.transform.resize order " + order, "skt.resize(greyF, (" + side + ", " + side + "), order=" + order + ")", ""},
                         {"scipy.ndimage.zoom order " + order, "nd.zoom(greyF, " + Num(s) + ", order=" + order + ")", ""}}});
    }
    rows.push_back({"ImResize uint8 halve linear",
                    [=] { return Host("ImResizeMex", 1, Args(grey8(), zoraru::MakeScalar(0.5), Word("linear"))); }, "resize",
                    CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        cv::resize(s, o, cv::Size(), 0.5, 0.5, cv::INTER_LINEAR);
                    }),
                    {{"skimage.transform.resize order 1", "skt.resize(grey8, (1024, 1024), order=1)", ""},
                     {"scipy.ndimage.zoom order 1", "nd.zoom(grey8, 0.5, order=1)", ""}}});
    rows.push_back({"ImResize uint8 double linear",
                    [=] { return Host("ImResizeMex", 1, Args(grey8(), zoraru::MakeScalar(2.0), Word("linear"))); }, "resize",
                    CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        cv::resize(s, o, cv::Size(), 2.0, 2.0, cv::INTER_LINEAR);
                    }),
                    {{"skimage.transform.resize order 1", "skt.resize(grey8, (4096, 4096), order=1)", ""},
                     {"scipy.ndimage.zoom order 1", "nd.zoom(grey8, 2.0, order=1)", ""}}});
    rows.push_back({"ImRotate 30 degrees linear, loose, uint8",
                    [=] { return Host("ImRotateMex", 1, Args(grey8(), zoraru::MakeScalar(30), Word("linear"))); },
                    "warpAffine to the loose box", CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        const double t = std::acos(-1.0) / 6;
                        // The smallest square that holds the turned image: 2048 * (cos 30 + sin
                        // 30) is about 2797.6, rounded up to 2798. `t` is the angle in radians,
                        // while getRotationMatrix2D takes degrees.
                        const int side = static_cast<int>(std::ceil(kSide * (std::cos(t) + std::sin(t))));
                        cv::Mat m = cv::getRotationMatrix2D(cv::Point2f((kSide - 1) / 2.0f, (kSide - 1) / 2.0f), 30, 1.0);
                        // The matrix turns the image about its own centre. Half of the extra size,
                        // (2798 - 2048) / 2 = 375, moves that centre to the middle of the larger
                        // output, and without it the corners would be cut off at the top and left.
                        m.at<double>(0, 2) += (side - static_cast<double>(kSide)) / 2;
                        m.at<double>(1, 2) += (side - static_cast<double>(kSide)) / 2;
                        cv::warpAffine(s, o, m, cv::Size(side, side), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
                    }),
                    {{"scipy.ndimage.rotate reshape, order 1", "nd.rotate(grey8, 30, order=1)", ""},
                     {"skimage.transform.rotate resize, order 1",
                      "skt.rotate(grey8, 30, resize=True, order=1, preserve_range=True)", ""}}});
    // Convolution, "same" part; filtering.
    rows.push_back({"Conv2 5x5 single same",
                    [=] { return Host("Conv2Mex", 1, Args(greyF(), HostKernel<float>(5), Word("same"))); },
                    "filter2D 32f, zero border", CvOn(MatGrey<float>(1.0 / 255), [k = MatKernelTurned(5, 1.0)](const cv::Mat& s, cv::Mat& o) {
                        // filter2D correlates, and correlating with the turned kernel is
                        // convolution. Treating the outside as zero and returning the input's size
                        // then gives the "same" part.
                        cv::filter2D(s, o, CV_32F, k, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
                    }),
                    {{"scipy.ndimage.convolve zero border", "nd.convolve(greyF, k5f, mode='constant')", ""},
                     {"scipy.signal.convolve2d same", "sig.convolve2d(greyF, k5f, mode='same')", ""}}});
    rows.push_back({"Conv2 15x15 uint8 same",
                    [=] { return Host("Conv2Mex", 1, Args(grey8(), HostKernel<std::uint8_t>(15), Word("same"))); },
                    "filter2D 8u to 32f, zero border",
                    CvOn(MatGrey<std::uint8_t>(), [k = MatKernelTurned(15, IntegerKernelScale(15))](const cv::Mat& s, cv::Mat& o) {
                        // The output is single precision because sums of 225 products would be
                        // clipped at 255 in an 8-bit image.
                        cv::filter2D(s, o, CV_32F, k, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
                    }),
                    {{"scipy.signal.fftconvolve same (float64)", "sig.fftconvolve(grey8, k15, mode='same')", ""},
                     {"scipy.ndimage.convolve to float32, zero border",
                      "nd.convolve(grey8, k15.astype(np.float32), output=np.float32, mode='constant')", ""}}});
    rows.push_back({"ImFilter 5x5 uint8 replicate",
                    [=] { return Host("ImFilterMex", 1, Args(grey8(), HostKernel<double>(5), Word("replicate"))); },
                    "filter2D 8u, replicated border", CvOn(MatGrey<std::uint8_t>(), [k = [] {  // the correlation kernel: the values as they stand
                        cv::Mat c;
                        // A flip about both axes undoes the turn made by MatKernelTurned, as this
                        // job is a correlation. The lambda is called on the spot, so the kernel is
                        // prepared once, while the table is built.
                        cv::flip(MatKernelTurned(5, 1.0), c, -1);
                        return c;
                    }()](const cv::Mat& s, cv::Mat& o) {
                        cv::filter2D(s, o, -1, k, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
                    }),
                    {{"scipy.ndimage.correlate nearest border", "nd.correlate(grey8, k5, mode='nearest')", ""}}});
    rows.push_back({"ImFilter 15x15 uint8 replicate",
                    [=] { return Host("ImFilterMex", 1, Args(grey8(), HostKernel<double>(15), Word("replicate"))); },
                    "filter2D 8u, replicated border", CvOn(MatGrey<std::uint8_t>(), [k = [] {
                        cv::Mat c;
                        // As in the 5 x 5 row: the second reversal restores the kernel's original
                        // orientation.
                        cv::flip(MatKernelTurned(15, 1.0), c, -1);
                        return c;
                    }()](const cv::Mat& s, cv::Mat& o) {
                        cv::filter2D(s, o, -1, k, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
                    }),
                    {{"scipy.ndimage.correlate nearest border", "nd.correlate(grey8, k15d, mode='nearest')", ""}}});
    rows.push_back({"ImFilter 5x5 single replicate",
                    [=] { return Host("ImFilterMex", 1, Args(greyF(), HostKernel<double>(5), Word("replicate"))); },
                    "filter2D 32f, replicated border", CvOn(MatGrey<float>(1.0 / 255), [k = [] {
                        cv::Mat c;
                        // Same restoration of the kernel, here applied to single precision
                        // samples, so the -1 passed to filter2D keeps the output in single
                        // precision too.
                        cv::flip(MatKernelTurned(5, 1.0), c, -1);
                        return c;
                    }()](const cv::Mat& s, cv::Mat& o) {
                        cv::filter2D(s, o, -1, k, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
                    }),
                    {{"scipy.ndimage.correlate nearest border", "nd.correlate(greyF, k5f, mode='nearest')", ""}}});
    rows.push_back({"ImTransform affine uint8 linear", OursImTransform<std::uint8_t>, "warpAffine",
                    Cv(TheirsImTransform<std::uint8_t>),
                    {{"scipy.ndimage.affine_transform order 1",
                      "nd.affine_transform(grey8, affine_rc, affine_off, order=1)", ""},
                     {"skimage.transform.warp order 1", "skt.warp(grey8, affine_xy, order=1, preserve_range=True)", ""}}});
    rows.push_back({"ImTransform affine single linear", OursImTransform<float>, "warpAffine", Cv(TheirsImTransform<float>),
                    {{"scipy.ndimage.affine_transform order 1",
                      "nd.affine_transform(greyF, affine_rc, affine_off, order=1)", ""},
                     {"skimage.transform.warp order 1", "skt.warp(greyF, affine_xy, order=1)", ""}}});
    // Intensity and point operations.
    rows.push_back({"HistEq uint8", [=] { return Host("HistEqMex", 1, Args(grey8())); }, "equalizeHist",
                    CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) { cv::equalizeHist(s, o); }),
                    {{"skimage.exposure.equalize_hist 256 bins", "ske.equalize_hist(grey8, nbins=256)", ""}}});
    rows.push_back({"CLAHE uint8 8x8 tiles", [=] { return Host("CLAHEMex", 1, Args(grey8())); }, "CLAHE apply",
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto out = std::make_shared<cv::Mat>();
                        // Created once per job and outside the clock. OpenCV is told the number of
                        // tiles and skimage their size, so 8 tiles across 2048 pixels correspond
                        // to kernel_size=256.
                        auto clahe = cv::createCLAHE(2.0, cv::Size(8, 8));
                        return Timed([=] { clahe->apply(*src, *out); });
                    }),
                    {{"skimage.exposure.equalize_adapthist 8x8 tiles",
                      "ske.equalize_adapthist(grey8, kernel_size=256, clip_limit=0.01)", ""}}});
    rows.push_back({"Histogram uint8 256 bins", [=] { return Host("HistogramMex", 1, Args(grey8())); }, "calcHist",
                    CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        const int channel = 0, bins = 256;
                        // The upper limit is exclusive, so 0 to 256 in 256 bins gives each value a
                        // bin of its own, 255 included.
                        const float range[] = {0, 256};
                        const float* ranges[] = {range};
                        cv::calcHist(&s, 1, &channel, cv::Mat(), o, 1, &bins, ranges);
                    }),
                    {{"numpy.bincount", "np.bincount(grey8.ravel(), minlength=256)", ""},
                     {"skimage.exposure.histogram", "ske.histogram(grey8)", ""}}});
    rows.push_back({"CoOccurrence default uint8", [=] { return Host("CoOccurrenceMex", 1, Args(grey8())); },
                    "LUT to 8 levels + 2-D calcHist", Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto levels = std::make_shared<cv::Mat>(), out = std::make_shared<cv::Mat>();
                        cv::Mat lut(1, 256, CV_8U);
                        // Whole-number division gives 8 levels of 32 values each: 31 goes to 0, 32
                        // to 1 and 255 to 7. The table is built once, outside the clock, but
                        // applying it is timed.
                        for (int i = 0; i < 256; ++i) lut.at<std::uint8_t>(i) = static_cast<std::uint8_t>(i / 32);
                        return Timed([=] {
                            cv::LUT(*src, lut, *levels);
                            // Two views of the same level image, one column apart, so position (r,
                            // c) pairs each pixel with its right neighbour. Both are one column
                            // narrower than the image, as the last column has no such neighbour.
                            // Their joint histogram is the 8 x 8 co-occurrence matrix, and no
                            // samples are copied for it. Distance 1 at angle 0 in the Python
                            // expression means the same pairs.
                            const cv::Mat pair[] = {(*levels)(cv::Rect(0, 0, kSide - 1, kSide)),
                                                    (*levels)(cv::Rect(1, 0, kSide - 1, kSide))};
                            const int channels[] = {0, 1}, bins[] = {8, 8};
                            const float range[] = {0, 8};
                            const float* ranges[] = {range, range};
                            cv::calcHist(pair, 2, channels, cv::Mat(), *out, 2, bins, ranges);
                        });
                    }),
                    {{"skimage.feature.graycomatrix of x // 32, 8 levels",
                      "skf.graycomatrix(grey8 // 32, [1], [0], levels=8)", ""}}});
    rows.push_back({"Im2BW uint8 level 0.5", [=] { return Host("Im2BWMex", 1, Args(grey8(), zoraru::MakeScalar(0.5))); },
                    "threshold binary", CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        // Pixels strictly above 127 become 1. For whole numbers this is the same
                        // as exceeding half of 255, which is 127.5: 127 gives 0 and 128 gives 1.
                        cv::threshold(s, o, 127, 1, cv::THRESH_BINARY);
                    }),
                    {{"numpy x > 127", "grey8 > 127", ""}}});
    rows.push_back({"ImComplement uint8", [=] { return Host("ImComplementMex", 1, Args(grey8())); }, "bitwise_not",
                    CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) { cv::bitwise_not(s, o); }),
                    {{"numpy.invert", "np.invert(grey8)", ""}, {"skimage.util.invert", "skimage.util.invert(grey8)", ""}}});
    rows.push_back({"ImAdd uint8 + uint8, saturated",
                    [=] { return Host("ImArithmaticMex", 1, Args(Word("ImAdd"), grey8(), HostGrey<std::uint8_t>(0.5))); },
                    "add", Cv([] {
                        // cv::add limits 8-bit sums to 255 by itself. numpy would wrap around, so
                        // its expression widens to 16 bits first: 200 + 100 is 300, limited to 255
                        // and converted back.
                        auto a = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>()),
                             b = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>(0.5)), out = std::make_shared<cv::Mat>();
                        return Timed([=] { cv::add(*a, *b, *out); });
                    }),
                    {{"numpy uint16 add, minimum, astype", "np.minimum(grey8.astype(np.uint16) + half8, 255).astype(np.uint8)", ""}}});
    rows.push_back({"ConvertImage uint8 to double", [=] { return Host("ConvertImageMex", 1, Args(Word("DOUBLE"), grey8())); },
                    "convertTo 64f, 1/255", CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        s.convertTo(o, CV_64F, 1.0 / 255);
                    }),
                    {{"skimage.img_as_float", "skimage.img_as_float(grey8)", ""}, {"numpy x / 255", "grey8 / 255.0", ""}}});
    // The samples are doubles in the scene's own range, not scaled by 1 / 255, so there is
    // something left to normalise.
    rows.push_back({"Mat2Gray double", [] { return Host("Mat2GrayMex", 1, Args(HostGrey<double>())); },
                    "normalize min-max", CvOn(MatGrey<double>(), [](const cv::Mat& s, cv::Mat& o) {
                        cv::normalize(s, o, 0, 1, cv::NORM_MINMAX);
                    }),
                    {{"skimage.exposure.rescale_intensity to (0, 1)", "ske.rescale_intensity(grey255, out_range=(0.0, 1.0))", ""},
                     {"numpy (x - min) / (max - min)", "(grey255 - grey255.min()) / (grey255.max() - grey255.min())", ""}}});
    // Image files (colour, uint8; JPEG at quality 75 on every side) and DICOM.
    rows.push_back({"ImWrite JPEG RGB uint8", [] { return Host("ImWriteMex", 0, Args(HostRgb(), Word(TempFile("ours.jpg").c_str()))); },
                    "imwrite", Cv([] {
                        auto src = std::make_shared<cv::Mat>();
                        // Converted before the clock starts, so the time covers encoding and
                        // writing only. Each side writes to a path of its own and overwrites that
                        // file from call to call.
                        cv::cvtColor(MatRgb(), *src, cv::COLOR_RGB2BGR);
                        const std::string path = TempFile("theirs.jpg");
                        return Timed([=] { cv::imwrite(path, *src, {cv::IMWRITE_JPEG_QUALITY, 75}); });
                    }),
                    {{"PIL Image.fromarray + save quality 75", "Image.fromarray(rgb).save(pil_file, quality=75)", ""}}});
    rows.push_back(ReadRow("ImRead JPEG RGB uint8", JpegFile, "np.asarray(Image.open(jpeg_file))"));
    // The expression names pixel_array because pydicom decodes the pixels only when they are asked
    // for.
    rows.push_back({"DicomRead 128x128 int16 (CT_small)", [] { return Host("DicomReadMex", 1, Args(Word(kSmallDicom))); }, "",
                    nullptr, {{"pydicom.dcmread + pixel_array", "pydicom.dcmread(dicom_file).pixel_array", ""}}});
    // More jobs of the entry points that a peer has.
    rows.push_back({"MedianFilter 5x5 uint8", [=] { return Host("MedianFilterMex", 1, Args(grey8(), Row2(5, 5))); },
                    "medianBlur 5x5",
                    CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) { cv::medianBlur(s, o, 5); }),
                    {{"scipy.ndimage.median_filter 5x5, zero border", "nd.median_filter(grey8, 5, mode='constant')", ""},
                     {"skimage.filters.rank.median 5x5", "skr.median(grey8, np.ones((5, 5), np.uint8))", ""}}});
    rows.push_back({"ElementaryMorph erode 5x5 square uint8",
                    [=] { return Host("ElementaryMorphMex", 1, Args(Word("erode"), grey8(), Decomposition("square", 5))); },
                    "erode 5x5", CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        cv::erode(s, o, cv::Mat::ones(5, 5, CV_8U));
                    }),
                    {{"scipy.ndimage.grey_erosion 5x5", "nd.grey_erosion(grey8, size=(5, 5))", ""}}});
    // The infinite count asks for thinning until nothing changes, which is also what the peer does
    // when given no limit.
    rows.push_back({"BwMorph thin to the end, 47% set",
                    [] { return Host("BwMorphMex", 1, Args(Word("thin"), HostBits(), zoraru::MakeScalar(INFINITY))); }, "",
                    nullptr, {{"skimage.morphology.thin", "skmo.thin(bits)", ""}}});
    // The 3 x 3 square and table passes of the named operations, and the look-up entry's
    // 512-entry tables (a two-valued uint8 one read as bits, a double one per pixel).
    rows.push_back({"BwMorph dilate, 47% set",
                    [] { return Host("BwMorphMex", 1, Args(Word("dilate"), HostBits())); }, "", nullptr,
                    {{"skimage.morphology.binary_dilation 3x3", "skmo.binary_dilation(bits, np.ones((3, 3), bool))", ""}}});
    // Correlating with nine ones counts the set pixels of the neighbourhood. The count is at most
    // 9 and so fits the 8-bit type it is computed in.
    rows.push_back({"BwMorph majority, 47% set",
                    [] { return Host("BwMorphMex", 1, Args(Word("majority"), HostBits())); }, "", nullptr,
                    {{"scipy.ndimage.correlate 3x3 ones >= 5",
                      "nd.correlate(bits.astype(np.uint8), np.ones((3, 3), np.uint8), mode='constant') >= 5", ""}}});
    // The peer works in two steps: the correlation with `lutw` turns each neighbourhood into an
    // index from 0 to 511, and the flattened table is then indexed with the whole image.
    rows.push_back({"ApplyLut 512 uint8 entries, 47% set",
                    [] { return Host("ApplyLutMex", 1, Args(HostBits(), LutTable<std::uint8_t>(true))); }, "", nullptr,
                    {{"scipy.ndimage.correlate 3x3 index, table[index]",
                      "lut8.ravel()[nd.correlate(bits.astype(np.int16), lutw, mode='constant')]", ""}}});
    rows.push_back({"ApplyLut 512 double entries, 47% set",
                    [] { return Host("ApplyLutMex", 1, Args(HostBits(), LutTable<double>(false))); }, "", nullptr,
                    {{"scipy.ndimage.correlate 3x3 index, table[index]",
                      "lutd.ravel()[nd.correlate(bits.astype(np.int16), lutw, mode='constant')]", ""}}});
    rows.push_back({"BwPerim 4-connected, 47% set", [] { return Host("BwPerimMex", 1, Args(HostBits())); }, "", nullptr,
                    {{"skimage.segmentation.find_boundaries inner, connectivity 1",
                      "sks.find_boundaries(bits, connectivity=1, mode='inner')", ""}}});
    rows.push_back({"BwEuler 8-connected, 47% set", [] { return Host("BwEulerMex", 1, Args(HostBits())); }, "", nullptr,
                    {{"skimage.measure.euler_number connectivity 2", "skm.euler_number(bits, connectivity=2)", ""}}});
    rows.push_back({"Hough transform, 1 row in 8 of the 47% set", [] { return Host("HoughMex", 1, Args(Word("HoughTransform"), SparseBits())); },
                    "", nullptr,
                    {{"skimage.transform.hough_line, 180 angles", "skt.hough_line(sparse, theta=np.deg2rad(np.arange(-90.0, 90.0)))", ""}}});
    rows.push_back({"Label2RGB jet, 4096 disks", [] { return Host("Label2RGBMex", 1, Args(DiskLabels())); }, "", nullptr,
                    {{"skimage.color.label2rgb, background 0", "skc.label2rgb(labels, bg_label=0)", ""}}});
    rows.push_back({"Corner minimum eigenvalue single",
                    [=] { return Host("CornerMex", 1, Args(greyF(), Word("minimumeigenvalue"))); },
                    "cornerMinEigenVal block 5, aperture 3", CvOn(MatGrey<float>(1.0 / 255), [](const cv::Mat& s, cv::Mat& o) {
                        cv::cornerMinEigenVal(s, o, 5, 3);
                    }),
                    {{"skimage.feature.corner_shi_tomasi sigma 1.5", "skf.corner_shi_tomasi(greyF, sigma=1.5)", ""}}});
    rows.push_back({"Edge Prewitt uint8", [=] { return Host("EdgeMex", 1, Args(Word("Prewitt"), grey8())); }, "", nullptr,
                    {{"skimage.filters.prewitt > threshold", "skfl.prewitt(grey8) > 0.1", ""}}});
    rows.push_back({"PyrSample reduce double", [=] { return Host("PyrSampleMex", 1, Args(Word("reduce"), greyD())); },
                    "pyrDown", CvOn(MatGrey<double>(1.0 / 255), [](const cv::Mat& s, cv::Mat& o) { cv::pyrDown(s, o); }),
                    {{"skimage.transform.pyramid_reduce 2", "skt.pyramid_reduce(greyD, 2)", ""}}});
    rows.push_back({"Interp2 linear double, shifted grid",
                    [=] { return Host("Interp2Mex", 1, Args(greyD(), ShiftedGrid(false), ShiftedGrid(true), Word("linear"))); },
                    "remap linear", Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<double>(1.0 / 255));
                        auto mx = std::make_shared<cv::Mat>(kSide, kSide, CV_32F), my = std::make_shared<cv::Mat>(kSide, kSide, CV_32F);
                        // The maps hold absolute, 0-based source positions, column in `mx` and row
                        // in `my`. They are filled while the job is built, so remap alone is
                        // timed. Our call takes its two grids in the same order, column positions
                        // first.
                        for (unsigned r = 0; r < kSide; ++r)
                            for (unsigned c = 0; c < kSide; ++c) {
                                mx->at<float>(r, c) = static_cast<float>(c + kShiftX);
                                my->at<float>(r, c) = static_cast<float>(r + kShiftY);
                            }
                        auto out = std::make_shared<cv::Mat>();
                        return Timed([=] { cv::remap(*src, *out, *mx, *my, cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0); });
                    }),
                    {{"scipy.ndimage.map_coordinates order 1", "nd.map_coordinates(greyD, grid, order=1)", ""}}});
    rows.push_back({"ImLinComb 0.5 a + 0.5 b single",
                    [] {
                        return Host("ImLinCombMex", 1,
                                    Args(zoraru::MakeScalar(0.5), HostGrey<float>(1.0 / 255), zoraru::MakeScalar(0.5),
                                         HostGrey<float>(0.5 / 255)));
                    },
                    "addWeighted", Cv([] {
                        auto a = std::make_shared<cv::Mat>(MatGrey<float>(1.0 / 255)),
                             b = std::make_shared<cv::Mat>(MatGrey<float>(0.5 / 255)), out = std::make_shared<cv::Mat>();
                        return Timed([=] { cv::addWeighted(*a, 0.5, *b, 0.5, 0, *out); });
                    }),
                    {{"numpy 0.5 * a + 0.5 * b", "0.5 * greyF + 0.5 * halfF", ""}}});
    rows.push_back({"ImAdjust uint8 [0.2 0.8] to [0 1]",
                    [=] {
                        return Host("ImAdjustMex", 1,
                                    Args(grey8(), Row2(0.2, 0.8), Row2(0, 1), zoraru::MakeScalar(1)));
                    },
                    "a table of 256 + LUT", CvOn(MatGrey<std::uint8_t>(), [](const cv::Mat& s, cv::Mat& o) {
                        cv::Mat lut(1, 256, CV_8U);
                        // The limits 0.2 and 0.8 are 51 and 204 on the 8-bit scale, 153 apart. 51
                        // maps to 0, 204 to 255 and 128 to 77 * 255 / 153 = 128.3, stored as 128,
                        // while saturate_cast clips what falls outside. The table is built inside
                        // the clock as part of the job.
                        for (int i = 0; i < 256; ++i)
                            lut.at<std::uint8_t>(i) = cv::saturate_cast<std::uint8_t>((i - 51) * (255.0 / 153.0));
                        cv::LUT(s, lut, o);
                    }),
                    {{"skimage.exposure.rescale_intensity in (51, 204)", "ske.rescale_intensity(grey8, in_range=(51, 204))", ""}}});
    rows.push_back(ReadRow("ImRead PNG RGB uint8", PngFile, "np.asarray(Image.open(png_file))"));
    rows.push_back({"DicomInfo 128x128 int16 (CT_small)", [] { return Host("DicomInfoMex", 1, Args(Word(kSmallDicom))); }, "",
                    nullptr, {{"pydicom.dcmread stop_before_pixels", "pydicom.dcmread(dicom_file, stop_before_pixels=True)", ""}}});
    return rows;
}

// Built on first use and kept, so references to rows and indices into the vector stay valid to the
// end. The first call has to come after StartDefaults(), since building the table calls into the
// library.
const std::vector<PeerRow>& AllRows() {
    static const std::vector<PeerRow> rows = Rows();
    return rows;
}

// ---- Running and the table ----------------------------------------------------------------

// A side of a row: 0 ours, 1 the other library or FFTW, 2 + i the Python peer i.
struct Measured {
    // `row` is an index into AllRows(), and together with `side` and `oneThread` it names one cell
    // of the table.
    int row, side;
    bool oneThread;
    bool bothColumns;  // a Python call without a thread knob, timed once for both columns
};
// Connects a benchmark's name with its cell. RegisterRows() fills it and PrintTable() reads it,
// and the reporter knows nothing but the name, so the key must be exactly the name given to the
// benchmark library.
std::map<std::string, Measured>& Registry() {
    static std::map<std::string, Measured> r;
    return r;
}

// Serves for both the benchmark's name and the line in the table. Side 2 is the first Python peer,
// hence the subtraction.
std::string SideLabel(const PeerRow& r, int side) {
    if (side == 0) return "ours";
    if (side == 1) return (r.otherLabel.rfind("FFTW", 0) == 0 ? "" : "OpenCV ") + r.otherLabel;
    return r.python[static_cast<std::size_t>(side - 2)].label;
}

// Body of each benchmark. The benchmark library may call it several times while it looks for a
// suitable number of iterations, and each call builds the job and its inputs again, outside the
// measured time. The thread counts are set before the job is made, because plans and Python scopes
// take theirs at that moment.
void RunSide(benchmark::State& state, int row, bool oneThread, int side) {
    const Defaults& d = StartDefaults();
    const int oursThreads = oneThread ? 1 : d.ours, theirsThreads = oneThread ? 1 : d.theirs;
    OurPool(oursThreads);
    cv::setNumThreads(theirsThreads);
    const PeerRow& r = AllRows()[static_cast<std::size_t>(row)];
    // FFTW's reference plans and SciPy's workers run with as many threads as our pool.
    Job job;
    if (side == 0)
        job = r.ours();
    else if (side == 1)
        job = r.other(oursThreads);
    else {
        const PyPeer& p = r.python[static_cast<std::size_t>(side - 2)];
        job = python::Make(p.expr, p.setup, oursThreads);
    }
    // Lets kept outputs be allocated and one-time initialisation happen before the first measured
    // call.
    job();  // one warm-up call outside the measurement
    // The job does its own timing and returns seconds, which is the unit SetIterationTime takes.
    // This works together with UseManualTime in RegisterRows(): without that, the library would
    // report its own clock, which includes the release of the outputs.
    for (auto _ : state) state.SetIterationTime(job());
    // Both settings are global to the process, so they are put back for whatever runs next.
    OurPool(d.ours);
    cv::setNumThreads(d.theirs);
}

void RegisterRows() {
    // Registers each side of each row under a name made of the row, the setting and the side, such
    // as "EntryPeers/FFT2 single/1 thread/ours". The --benchmark_filter option works on these
    // names.
    for (int i = 0; i < static_cast<int>(AllRows().size()); ++i) {
        const PeerRow& row = AllRows()[static_cast<std::size_t>(i)];
        const int sides = 2 + static_cast<int>(row.python.size());
        for (bool oneThread : {false, true})
            for (int side = 0; side < sides; ++side) {
                if (side == 1 && !row.other) continue;
                const bool both = side >= 2 && !row.python[static_cast<std::size_t>(side - 2)].Threaded();
                // Such a peer is registered once, in the pass for the default threads, and
                // PrintTable() copies its time into the other column.
                if (both && oneThread) continue;
                const std::string name = "EntryPeers/" + row.name +
                                         (both ? "/one thread by nature" : oneThread ? "/1 thread" : "/default") + "/" +
                                         SideLabel(row, side);
                Registry()[name] = {i, side, oneThread, both};
                // Indices and flags are captured by value, since the function runs long after this
                // loop has ended.
                benchmark::RegisterBenchmark(name.c_str(), [i, oneThread, side](benchmark::State& s) {
                    RunSide(s, i, oneThread, side);
                })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
    }
}

class PeersReporter : public benchmark::ConsoleReporter {
public:
    // ms per iteration by the name registered; with --benchmark_repetitions the
    // smallest of the repetitions, the one least disturbed by other work.
    std::map<std::string, double> times;
    // The base class is called first, so the usual console output is kept and the times are
    // collected on the side.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Failed runs and the aggregates added for repetitions (mean, median and so on) are
            // left out, so a time stored here belongs to a real repetition.
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            // function_name is the name as registered. The full name printed on the console
            // carries suffixes such as "/manual_time" and would not be found in the registry. With
            // manual timing the real-time field holds the times the jobs returned, here per
            // iteration and in milliseconds.
            const auto [it, fresh] = times.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
            if (!fresh) it->second = std::min(it->second, r.GetAdjustedRealTime());
        }
    }
};

// Joins the collected times with the registry into one grid, then prints each row's ratios
// followed by its peers, and closes with the means and a list of the slow rows. It asks the
// interpreter for the package versions, so Python must still be running.
void PrintTable(const std::map<std::string, double>& times, const Defaults& d) {
    // t[side][oneThread] in ms; a negative value is a side not measured.
    std::vector<std::vector<std::array<double, 2>>> t(AllRows().size());
    // One entry for us, one for OpenCV or FFTW and one per Python peer. Side 1 is reserved even in
    // rows without such a peer, so that side numbers mean the same in each row.
    for (std::size_t i = 0; i < t.size(); ++i) t[i].assign(2 + AllRows()[i].python.size(), {-1.0, -1.0});
    for (const auto& [name, m] : Registry()) {
        const auto it = times.find(name);
        if (it == times.end()) continue;
        auto& cell = t[static_cast<std::size_t>(m.row)][static_cast<std::size_t>(m.side)];
        // The flag serves as the column index: false is 0, the default threads, and true is 1, one
        // thread.
        cell[m.oneThread] = it->second;
        if (m.bothColumns) cell[1] = it->second;
    }
    std::printf("\nours / the fastest peer (2048 x 2048 unless named; default threads: ours %d, OpenCV %d, FFTW's plans "
                "and SciPy's workers %d; %s)\n",
                d.ours, d.theirs, d.ours, python::Text("versions").c_str());
    std::printf("Python calls without a thread knob run on one thread: their one time stands in both columns.\n");
    std::printf("%-56s %9s %9s %6s   %9s %9s %6s\n", "job / peer", "ours ms", "fastest", "ratio", "ours 1t", "fastest", "ratio");
    double logSum[2] = {0, 0};
    int counted[2] = {0, 0};
    std::vector<std::string> behind;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const PeerRow& row = AllRows()[i];
        // A row is shown only if our own side was timed. When a filter selects nothing but peers
        // of a row, their times appear in the console output alone.
        if (t[i][0][0] < 0 && t[i][0][1] < 0) continue;  // left out by --benchmark_filter
        std::printf("%-56s", row.name.c_str());
        for (int one = 0; one < 2; ++one) {
            double fastest = -1;
            // Starts at side 1 to leave ourselves out. Sides that were not measured hold -1 and
            // are passed over by the first test.
            for (std::size_t s = 1; s < t[i].size(); ++s)
                if (t[i][s][one] > 0 && (fastest < 0 || t[i][s][one] < fastest)) fastest = t[i][s][one];
            const double ours = t[i][0][one];
            if (ours > 0 && fastest > 0) {
                const double ratio = ours / fastest;
                std::printf(" %9.3f %9.3f %6.2f  ", ours, fastest, ratio);
                // Summing logarithms gives the geometric mean at the end, in which being twice as
                // fast and twice as slow cancel out: ratios of 0.5 and 2 average to 1, where a
                // plain mean would give 1.25.
                logSum[one] += std::log(ratio);
                ++counted[one];
                // The two columns are judged separately, so a row can be listed twice. The ratio
                // is cut to four characters, not rounded: 1.738 is shown as 1.73.
                if (ratio > 1.5)
                    behind.push_back(row.name + (one ? " (1 thread)" : " (pool)") + ": " + std::to_string(ratio).substr(0, 4));
            } else {
                std::printf(" %9s %9s %6s  ", "-", "-", "-");
            }
        }
        std::printf("\n");
        for (std::size_t s = 1; s < t[i].size(); ++s) {
            // The place of a missing OpenCV or FFTW peer exists in the grid, but gets no line.
            if (s == 1 && !row.other) continue;
            // Cut to 54 characters, which with the two leading blanks fills the same 56 columns as
            // a row's name and keeps the numbers aligned.
            std::printf("  %-54s", SideLabel(row, static_cast<int>(s)).substr(0, 54).c_str());
            for (int one = 0; one < 2; ++one) {
                if (t[i][s][one] > 0)
                    std::printf(" %9s %9.3f %6s  ", "", t[i][s][one], "");
                else
                    std::printf(" %9s %9s %6s  ", "", "-", "");
            }
            std::printf("\n");
        }
    }
    // Columns without a comparable row print 0.00 and avoid a division by zero. The number of jobs
    // is that of the default-thread column.
    std::printf("%-56s %9s %9s %6.2f   %9s %9s %6.2f   (%d jobs)\n", "geometric mean of ours / fastest peer", "", "",
                counted[0] ? std::exp(logSum[0] / counted[0]) : 0.0, "", "", counted[1] ? std::exp(logSum[1] / counted[1]) : 0.0,
                counted[0]);
    for (const std::string& b : behind) std::printf("behind the fastest peer by more than 1.5: %s\n", b.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first because building the rows needs the loaded library and the recorded thread
    // counts. The reference stays valid, as it refers to a static object.
    const Defaults& d = StartDefaults();
    // Has to precede RunSpecifiedBenchmarks, which runs what is registered at that time.
    RegisterRows();
    benchmark::Initialize(&argc, argv);
    PeersReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed after the runs have finished, from the times the reporter has gathered by then.
    PrintTable(reporter.times, d);
    benchmark::Shutdown();
    return 0;
}
