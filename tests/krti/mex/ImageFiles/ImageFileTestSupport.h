// Fixtures of the image-file tests: a temporary folder, bitmaps made and saved through
// FreeImage, raw bytes, and calls made in a forked child so that a crash shows as a
// failure instead of ending the test program.
#pragma once

#include <FreeImage.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "MexTestSupport.h"

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class ImageTempDir {
public:
    ImageTempDir() {
        char pattern[] = "/tmp/krt_files_XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "/tmp";
    }
    ~ImageTempDir() {
        const std::string command = "rm -rf '" + path + "'";
        if (path != "/tmp") (void)!std::system(command.c_str());
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
    // How many entries the folder holds.
    int Count() const {
        int n = 0;
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++n;
            closedir(d);
        }
        return n;
    }
    std::string path;
};

inline std::vector<unsigned char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
inline bool FileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A field of /proc/self/status in kB (VmRSS:, VmHWM:, ...), 0 when it is not there.
inline long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// Runs body in a forked child: its return value, or 128 + signal when it died.
inline int ImageRunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// A bitmap of the given type and depth whose scan line y (0 = bottom) is filled by
// fill(line, y); an 8-bit or 1-bit standard bitmap gets a grey palette.
inline FIBITMAP* MakeBitmap(FREE_IMAGE_TYPE type, int bpp, int width, int height,
                            const std::function<void(BYTE*, int)>& fill) {
    FIBITMAP* dib = FreeImage_AllocateT(type, width, height, bpp);
    if (dib == nullptr) return nullptr;
    if (RGBQUAD* palette = FreeImage_GetPalette(dib)) {
        const unsigned n = FreeImage_GetColorsUsed(dib);
        for (unsigned k = 0; k < n; ++k)
            palette[k].rgbRed = palette[k].rgbGreen = palette[k].rgbBlue = BYTE(n == 2 ? k * 255 : k);
    }
    for (int y = 0; y < height; ++y) fill(FreeImage_GetScanLine(dib, y), y);
    return dib;
}

// Saves and unloads the bitmap; false when FreeImage could not save it.
inline bool SaveBitmap(FIBITMAP* dib, FREE_IMAGE_FORMAT format, const std::string& path, int flags = 0) {
    if (dib == nullptr) return false;
    const BOOL ok = FreeImage_Save(format, dib, path.c_str(), flags);
    FreeImage_Unload(dib);
    return ok != FALSE;
}

// Move-only host arrays gathered into a vector.
template <class... A>
std::vector<zoraru::Array> Arrays(A&&... arrays) {
    std::vector<zoraru::Array> v;
    (v.push_back(std::move(arrays)), ...);
    return v;
}

template <class T>
inline void PutSamples(BYTE* line, const std::vector<T>& values) {
    std::memcpy(line, values.data(), values.size() * sizeof(T));
}

// The first n elements of an output as doubles.
template <class T>
std::vector<double> ValuesOf(const mxArray* a) {
    const std::vector<T> v = zoraru::Real<T>(a);
    return std::vector<double>(v.begin(), v.end());
}
inline std::vector<unsigned> DimsOfArray(const mxArray* a) { return zoraru::Dims(a); }

// Samples of a picture (rows from the top, k samples a pixel) in ZORARU's order: H x W x k.
inline std::vector<double> ColumnOrder(const std::vector<unsigned char>& samples, int width, int height, int k) {
    std::vector<double> v(samples.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < k; ++c)
                v[(std::size_t(c) * width + x) * height + y] = samples[(std::size_t(y) * width + x) * k + c];
    return v;
}

// body(n) with the library's thread pool of each size n in turn; the pool's size put back
// after, also when a check ends the run early.
inline void OnThreadPools(std::initializer_list<int> sizes, const std::function<void(int)>& body) {
    const zoraru::Result before = zoraru::Call("SetThreadsMex", 1, {});
    ASSERT_TRUE(before.ok()) << before.error;
    struct Restore {
        zoraru::Array size;
        ~Restore() { zoraru::Call("SetThreadsMex", 1, {size.get()}); }
    } restore{zoraru::MakeScalar(zoraru::Real<std::int32_t>(before.outputs[0].get())[0])};
    for (int n : sizes) {
        zoraru::Array t = zoraru::MakeScalar(n);
        ASSERT_TRUE(zoraru::Call("SetThreadsMex", 1, {t.get()}).ok());
        body(n);
    }
}

// Files written into a folder of the test's own and read through ImReadMex: "Image" (or
// "Exif") of the path, under a format name when given (with [] for the pages), on the
// "WIC" road when asked.
class ImageFileReadTest : public EntryPointTest {
protected:
    ImageTempDir dir;

    zoraru::Result Read(const std::string& path, const char* format = nullptr, bool wic = false,
                        const char* operation = "Image") {
        std::vector<zoraru::Array> in;
        in.push_back(Text(operation));
        in.push_back(Text(path));
        if (format != nullptr) {
            in.push_back(Text(format));
            in.push_back(zoraru::MakeNumeric<double>({}, {0, 0}));
        }
        if (wic) in.push_back(Text("WIC"));
        std::vector<const mxArray*> p;
        for (const zoraru::Array& a : in) p.push_back(a.get());
        return Call("ImReadMex", 2, p);
    }
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes = {}) {
        const std::string path = dir.File(name);
        WriteFileBytes(path, bytes);
        return path;
    }
};

// The image reader's refusals of files that cannot hold their image, or whose headers or
// coded data do not fit it.
inline const char* const kTruncated = "Truncated image file: its pixel data end before the image does";
inline const char* const kCorrupt = "Corrupt image file: its headers or coded data do not fit the image";

// Unsigned fields of 2 and 4 bytes written into a file's bytes, little or big endian.
inline void Put16(std::vector<unsigned char>& b, std::size_t at, unsigned v, bool big = false) {
    b[at + (big ? 1 : 0)] = BYTE(v);
    b[at + (big ? 0 : 1)] = BYTE(v >> 8);
}
inline void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v, bool big = false) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(big ? 3 - i : i)] = BYTE(v >> (8 * i));
}
