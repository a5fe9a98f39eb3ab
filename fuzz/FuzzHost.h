// What every fuzz target shares: the entry-point library loaded into the embedded host
// with one worker thread, a folder of this process's own for the files it writes (the
// workers of a -fork run go side by side), and calls whose contract is checked. A call
// either reads the file or is refused with the host's error and no outputs; either way
// the host's live-array count comes back. Anything else aborts, so that libFuzzer keeps
// the input as a crash.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ReadInProcess.h"
#include "zoraru.hpp"

#ifndef KRTI_LIBRARY
#error "KRTI_LIBRARY: the path of libKRTIWJX.so"
#endif

namespace krtfuzz {

#ifdef KRT_FUZZ_SANITIZER_OPTIONS
// Sanitizer settings of every target; ASAN_OPTIONS and UBSAN_OPTIONS given to a run come on
// top. A failed allocation is the reader's to report ("Memory allocation failed"), so the
// allocator answers null instead of ending the run; libFuzzer's -malloc_limit_mb and
// -rss_limit_mb make a large one a finding all the same.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:detect_leaks=1:handle_abort=1:symbolize=1";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// Leaks are looked for after every input that gives new coverage (-detect_leaks=1), where
// the input that leaked is known. The check once more as the process ends finds nothing
// those did not, and its tracer can crash on the worker threads the libraries are taking
// down then ("Tracer caught signal 11", written as a crash of the empty input).
extern "C" const char* __lsan_default_options() { return "leak_check_at_exit=0"; }
#endif

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "krt fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// This process's folder for its files: under KRT_FUZZ_TMP (./krt fuzz gives one in the
// fuzz build folder) or the system's temporary folder, removed when the process ends.
class Scratch {
public:
    static Scratch& Get() {
        static Scratch s;
        return s;
    }
    std::string File(const std::string& name) const { return dir + "/" + name; }
    void Write(const std::string& path, const uint8_t* data, std::size_t size) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) Fail("cannot write " + path);
        if (size != 0 && std::fwrite(data, 1, size, f) != size) Fail("cannot write " + path);
        std::fclose(f);
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) const {
        Write(path, bytes.data(), bytes.size());
    }
    // From now on the files go to a subfolder of their own (a forked child of the
    // regression test, beside the others); the parent removes it with its folder.
    void Into(const std::string& name) {
        dir += "/" + name;
        mkdir(dir.c_str(), 0755);
    }

private:
    Scratch() {
        const char* base = std::getenv("KRT_FUZZ_TMP");
        std::string root = base != nullptr && *base != '\0' ? base : "/tmp";
        mkdir(root.c_str(), 0755);
        std::string pattern = root + "/krt_fuzz_" + std::to_string(getpid()) + "_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) Fail("cannot make a folder under " + root);
        dir = buffer.data();
    }
    ~Scratch() {
        const std::string command = "rm -rf '" + dir + "'";
        if (std::system(command.c_str()) != 0) return;
    }
    std::string dir;
};

// Loads the library and sets the pool to one worker thread (a target runs in many processes
// at once, and one thread keeps the coverage of an input the same from run to run).
inline void Start() {
    zoraru::Load(KRTI_LIBRARY);
    zoraru::Array one = zoraru::MakeScalar(1);
    zoraru::Result r = zoraru::Call("SetThreadsMex", 0, {one.get()});
    if (!r.ok()) Fail("SetThreadsMex: " + r.error);
    Scratch::Get();
}

// One call with the contract checked: look (when given) sees the result before its
// outputs are released; the count is checked once they are gone (a struct's fields are
// arrays of their own).
struct Outcome {
    bool ok = false;
    std::string error;
};

// What a call gave, as the regression manifests write it: "reads <class> <dims>" (of the
// first output) or "refused <error>", the error's line feeds and backslashes escaped and
// the scratch folder's file names written $FILE.
inline std::string ClassName(int id) {
    static const char* const names[] = {"unknown", "cell",  "struct", "logical", "char",   "void",
                                        "double",  "single", "int8",  "uint8",   "int16",  "uint16",
                                        "int32",   "uint32", "int64", "uint64",  "function_handle"};
    return id >= 0 && id <= 16 ? names[id] : std::to_string(id);
}
inline std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}
inline std::string Shown(const zoraru::Result& r, const std::string& file) {
    std::string text;
    if (r.ok()) {
        const mxArray* a = r.outputs.empty() ? nullptr : r.outputs[0].get();
        text = "reads " + ClassName(a != nullptr ? _mx2qv_GetClassID(a) : -1);
        if (a != nullptr) {
            const unsigned* d = _mx2qv_GetDimensions(a);
            for (int k = 0; k < _mx2qv_GetNumberOfDimensions(a); ++k) text += (k ? "x" : " ") + std::to_string(d[k]);
        }
        return text;
    }
    text = "refused " + Escaped(r.error);
    for (std::size_t at; !file.empty() && (at = text.find(file)) != std::string::npos;) text.replace(at, file.size(), "$FILE");
    return text;
}

// Where the calls of a run are told, each as it ends, with a tab after it (the regression
// test's child: what a call gave is known even when a later one ends the child); -1 for
// nowhere.
inline int& RecordFd() {
    static int fd = -1;
    return fd;
}

// inProcess: the reading of the entry point in this process (ReadCallInProcess), else the call.
inline Outcome Checked(const char* name, int nlhs, const std::vector<const mxArray*>& inputs,
                       const std::string& file, const std::function<void(const zoraru::Result&)>& look = nullptr,
                       bool inProcess = false) {
    const long before = zoraru::LiveArrays();
    Outcome o;
    {
        zoraru::Result r = inProcess ? ReadCallInProcess(name, nlhs, inputs) : zoraru::Call(name, nlhs, inputs);
        long outputs = 0;
        for (const zoraru::Array& a : r.outputs) outputs += a ? 1 : 0;
        if (r.status == 2) Fail(std::string(name) + ": no such entry point");
        if (r.status == 1) {
            if (outputs != 0) Fail(std::string(name) + ": outputs left by a failed call");
            if (r.error.empty()) Fail(std::string(name) + ": refused without an error text");
        } else if (nlhs > 0 && (r.outputs.empty() || !r.outputs[0])) {
            Fail(std::string(name) + ": read without a first output");
        }
        o.ok = r.ok();
        o.error = r.error;
        if (RecordFd() >= 0) {
            const std::string line = std::string(name) + " " + Shown(r, file) + "\t";
            if (write(RecordFd(), line.data(), line.size()) < 0) RecordFd() = -1;
        }
        if (look) look(r);
    }
    const long after = zoraru::LiveArrays();
    if (after != before)
        Fail(std::string(name) + ": live arrays " + std::to_string(before) + " before the call, " +
             std::to_string(after) + " after (" + (o.ok ? "read" : "refused: " + o.error) + ")");
    return o;
}

}  // namespace krtfuzz
