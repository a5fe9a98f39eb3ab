// The fixtures of the reading worker's tests: DICOM files written byte by byte or by GDCM's
// encoders (their pixels a formula here), the copies of the library's folder with a lying
// worker or the hooks worker in the worker's place, and a call run on a thread with a
// small stack, summed up there (its outputs destroyed on that thread).
#pragma once

#include <pthread.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Dicom/DicomTestSupport.h"
#include "LimitedChild.h"
#include "ReadWorkerFolder.h"
#include "zoraru.hpp"

// The library's folder with krt_lying_worker in the worker's place, and with the tests'
// hooks worker there; each loaded on first use, for the whole program.
inline ReadWorkerFolder& LiarLibrary() {
    static ReadWorkerFolder folder(KRTI_LIBRARY, KRT_LYING_WORKER, false);
    return folder;
}
inline ReadWorkerFolder& HooksLibrary() {
    static ReadWorkerFolder folder(KRTI_LIBRARY, KRT_HOOKS_WORKER, true);
    return folder;
}

// The files, written once: a folder of their own, removed when the program ends (not when
// a forked child of it exits).
inline DicomTempDir& ReadTestDir() {
    static struct Owned {
        DicomTempDir* dir = new DicomTempDir;
        pid_t owner = getpid();
        ~Owned() {
            if (getpid() == owner) delete dir;
        }
    } owned;
    return *owned.dir;
}

enum class ReadFixture {
    kGrey,     // 4 x 4 uint8, native: the host reads its samples from the file
    kFrames,   // 3 frames of 4 x 4 uint8, native
    kRle,      // 12 x 16 uint8, RLE: decoded into the raw block
    kRleLarge  // 256 x 256 uint16, RLE
};

// A sample of a fixture at (frame, row, column).
inline unsigned ReadFixtureSample(ReadFixture f, unsigned frame, unsigned r, unsigned c) {
    switch (f) {
        case ReadFixture::kGrey: return 10 * r + c;
        case ReadFixture::kFrames: return 100 * frame / 2 + 10 * r + c;
        case ReadFixture::kRle: return (r * 16 + c * 7) % 256;
        case ReadFixture::kRleLarge: return (r * 31 + c * 17 + (r * c) % 251) & 0xFFFF;
    }
    return 0;
}

struct ReadFixtureSize {
    unsigned rows, columns, frames;
};
inline ReadFixtureSize ReadFixtureSizeOf(ReadFixture f) {
    switch (f) {
        case ReadFixture::kGrey: return {4, 4, 1};
        case ReadFixture::kFrames: return {4, 4, 3};
        case ReadFixture::kRle: return {12, 16, 1};
        case ReadFixture::kRleLarge: return {256, 256, 1};
    }
    return {0, 0, 0};
}

inline std::vector<unsigned char> ReadFixtureBytes(ReadFixture f) {
    const ReadFixtureSize s = ReadFixtureSizeOf(f);
    if (f == ReadFixture::kGrey || f == ReadFixture::kFrames) {
        DicomBytes d;
        d.Start(kExplicitLE);
        d.US(0x0028, 0x0002, {1});
        d.Text(0x0028, 0x0004, "CS", "MONOCHROME2");
        if (s.frames > 1) d.Text(0x0028, 0x0008, "IS", std::to_string(s.frames));
        d.US(0x0028, 0x0010, {uint16_t(s.rows)});
        d.US(0x0028, 0x0011, {uint16_t(s.columns)});
        d.US(0x0028, 0x0100, {8});
        d.US(0x0028, 0x0101, {8});
        d.US(0x0028, 0x0102, {7});
        d.US(0x0028, 0x0103, {0});
        std::vector<unsigned char> pixels;
        for (unsigned g = 0; g < s.frames; ++g)
            for (unsigned r = 0; r < s.rows; ++r)
                for (unsigned c = 0; c < s.columns; ++c) pixels.push_back(uint8_t(ReadFixtureSample(f, g, r, c)));
        d.Elem(0x7FE0, 0x0010, "OB", pixels.data(), pixels.size());
        return d.b;
    }
    const bool wide = f == ReadFixture::kRleLarge;
    std::vector<long> values;
    for (unsigned r = 0; r < s.rows; ++r)
        for (unsigned c = 0; c < s.columns; ++c) values.push_back(long(ReadFixtureSample(f, 0, r, c)));
    const std::string scratch = ReadTestDir().File(wide ? "scratch-wide.dcm" : "scratch.dcm");
    return EncodeDicomImage(scratch,
                            {gdcm::TransferSyntax::RLELossless, uint16_t(wide ? 16 : 8), uint16_t(wide ? 16 : 8), false, 1,
                             s.rows, s.columns, 1},
                            values);
}

// The fixture written under name (a lie or a hook in its ending).
inline std::string ReadFixtureFile(ReadFixture f, const std::string& name) {
    static std::vector<unsigned char> bytes[4];
    static std::mutex lock;  // threads of one test name fixtures at once
    std::vector<unsigned char>* b = nullptr;
    {
        const std::lock_guard<std::mutex> hold(lock);
        b = &bytes[int(f)];
        if (b->empty()) *b = ReadFixtureBytes(f);
    }
    return ReadTestDir().Write(name, *b);
}

// Samples of a DicomRead output that differ from the fixture's (frames: the file's frame of
// each output frame); -1 for an output of another size or class.
inline long ReadWrongSamples(const mxArray* a, ReadFixture f, const std::vector<unsigned>& frames = {0}) {
    const ReadFixtureSize s = ReadFixtureSizeOf(f);
    const bool wide = f == ReadFixture::kRleLarge;
    if (a == nullptr || _mx2qv_GetClassID(a) != (wide ? 11 : 9)) return -1;
    const std::size_t plane = std::size_t(s.rows) * s.columns;
    if (std::size_t(_mx2qv_GetM(a)) * _mx2qv_GetN(a) != plane * frames.size() || _mx2qv_GetM(a) != int(s.rows))
        return -1;
    long wrong = 0;
    for (std::size_t k = 0; k < frames.size(); ++k)
        for (unsigned r = 0; r < s.rows; ++r)
            for (unsigned c = 0; c < s.columns; ++c) {
                const std::size_t i = k * plane + r + std::size_t(c) * s.rows;
                const unsigned v = wide ? static_cast<const std::uint16_t*>(_mx2qv_GetPr(a))[i]
                                        : static_cast<const std::uint8_t*>(_mx2qv_GetPr(a))[i];
                wrong += v != ReadFixtureSample(f, frames[k], r, c);
            }
    return wrong;
}

inline std::string ReadRefused(const std::string& path) { return "Error Message: Could not read file: " + path + "\n"; }

// Bytes of this process that must never show in an output: a block of the heap and the
// calling thread's stack are filled with them.
constexpr char kReadCanary[] = "KRT-HOST-CANARY!";
inline void ReadFillCanary(char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = kReadCanary[i % 16];
}
inline bool ReadHasCanary(const void* p, std::size_t n) { return memmem(p, n, kReadCanary, 16) != nullptr; }

// Whether any array below a (without recursion) holds the canary in its data.
inline bool ReadArrayHasCanary(const mxArray* top) {
    std::vector<const mxArray*> stack{top};
    while (!stack.empty()) {
        const mxArray* a = stack.back();
        stack.pop_back();
        if (a == nullptr) continue;
        std::size_t count = 1;
        for (int k = 0; k < _mx2qv_GetNumberOfDimensions(a); ++k) count *= _mx2qv_GetDimensions(a)[k];
        if (_mx2qv_IsStruct(a)) {
            for (std::size_t i = 0; i < count; ++i)
                for (int f = 0; f < _mx2qv_GetNumberOfFields(a); ++f) stack.push_back(_mx2qv_GetFieldByNumber(a, int(i), f));
        } else if (_mx2qv_IsCell(a)) {
            for (std::size_t i = 0; i < count; ++i) stack.push_back(_mx2qv_GetCell(a, int(i)));
        } else if (_mx2qv_GetPr(a) != nullptr && count > 0) {
            std::size_t element = 8;
            switch (_mx2qv_GetClassID(a)) {
                case 3: case 4: case 8: case 9: element = 1; break;
                case 10: case 11: element = 2; break;
                case 7: case 12: case 13: element = 4; break;
                default: break;
            }
            if (ReadHasCanary(_mx2qv_GetPr(a), count * element)) return true;
        }
    }
    return false;
}

// A call summed up where it ran: its status and texts, its outputs' count, whether the
// canary shows in anything it gave, and the first output's samples set against a fixture.
struct ReadCallSummary {
    int status = -1;
    std::string error;
    std::vector<std::string> warnings;
    std::size_t outputs = 0;
    bool canary = false;
    long wrong = -1;
};
inline ReadCallSummary ReadSummary(const zoraru::Result& r, ReadFixture f, const std::vector<unsigned>& frames) {
    ReadCallSummary s;
    s.status = r.status;
    s.error = r.error;
    s.warnings = r.warnings;
    s.outputs = r.outputs.size();
    s.canary = ReadHasCanary(r.error.data(), r.error.size());
    for (const std::string& w : r.warnings) s.canary = s.canary || ReadHasCanary(w.data(), w.size());
    for (const zoraru::Array& a : r.outputs) s.canary = s.canary || ReadArrayHasCanary(a.get());
    if (!r.outputs.empty()) s.wrong = ReadWrongSamples(r.outputs[0].get(), f, frames);
    return s;
}

// Runs body on a thread of its own with a stack of stackBytes, its stack filled with the
// canary first.
inline void ReadOnSmallStack(const std::function<void()>& body, std::size_t stackBytes = 256 << 10) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackBytes);
    pthread_t t;
    auto run = +[](void* p) -> void* {
        {
            char filled[32 << 10];
            ReadFillCanary(filled, sizeof filled);
            __asm__ __volatile__("" : : "r"(filled) : "memory");
        }
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
    };
    if (pthread_create(&t, &attr, run, const_cast<std::function<void()>*>(&body)) == 0) pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
}


inline bool ReadSameResult(const zoraru::Result& a, const zoraru::Result& b) {
    if (a.status != b.status || a.error != b.error || a.warnings != b.warnings) return false;
    if (a.outputs.size() != b.outputs.size()) return false;
    for (std::size_t k = 0; k < a.outputs.size(); ++k)
        if (!ReadSameArray(a.outputs[k].get(), b.outputs[k].get())) return false;
    return true;
}

// A row vector of doubles.
inline zoraru::Array ReadNumbers(const std::vector<double>& v) {
    return zoraru::MakeNumeric<double>(v, {1u, unsigned(v.size())});
}
