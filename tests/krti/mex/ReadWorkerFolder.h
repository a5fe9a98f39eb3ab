// A copy of the library's folder with a reading worker of the test's choosing in place of
// krt_read_worker (the library finds its worker beside itself), loaded into the embedded
// host and called through its own gateways; and what a test counts around a call: the
// worker processes of a process, this process's descriptors, its peak resident size; and
// whether two arrays are equal, as a worker's outputs and the same reading's in one
// process must be.
#pragma once

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zoraru.hpp"

// The arrays equal: class, dimensions, data, field names, elements.
inline bool ReadSameArray(const mxArray* a, const mxArray* b) {
    if (a == nullptr || b == nullptr) return a == b;
    if (_mx2qv_GetClassID(a) != _mx2qv_GetClassID(b) || _mx2qv_IsComplex(a) != _mx2qv_IsComplex(b)) return false;
    const int nd = _mx2qv_GetNumberOfDimensions(a);
    if (nd != _mx2qv_GetNumberOfDimensions(b)) return false;
    std::size_t count = 1;
    for (int k = 0; k < nd; ++k) {
        if (_mx2qv_GetDimensions(a)[k] != _mx2qv_GetDimensions(b)[k]) return false;
        count *= _mx2qv_GetDimensions(a)[k];
    }
    if (_mx2qv_IsStruct(a)) {
        const int nf = _mx2qv_GetNumberOfFields(a);
        if (nf != _mx2qv_GetNumberOfFields(b)) return false;
        for (int f = 0; f < nf; ++f)
            if (std::string(_mx2qv_GetFieldNameByNumber(a, f)) != _mx2qv_GetFieldNameByNumber(b, f)) return false;
        for (std::size_t i = 0; i < count; ++i)
            for (int f = 0; f < nf; ++f)
                if (!ReadSameArray(_mx2qv_GetFieldByNumber(a, int(i), f), _mx2qv_GetFieldByNumber(b, int(i), f)))
                    return false;
        return true;
    }
    if (_mx2qv_IsCell(a)) {
        for (std::size_t i = 0; i < count; ++i)
            if (!ReadSameArray(_mx2qv_GetCell(a, int(i)), _mx2qv_GetCell(b, int(i)))) return false;
        return true;
    }
    std::size_t element = 8;
    switch (_mx2qv_GetClassID(a)) {
        case 3: case 4: case 8: case 9: element = 1; break;
        case 10: case 11: element = 2; break;
        case 7: case 12: case 13: element = 4; break;
        default: break;
    }
    const std::size_t bytes = count * element;
    if (bytes > 0 && std::memcmp(_mx2qv_GetPr(a), _mx2qv_GetPr(b), bytes) != 0) return false;
    return !_mx2qv_IsComplex(a) || bytes == 0 || std::memcmp(_mx2qv_GetPi(a), _mx2qv_GetPi(b), bytes) == 0;
}

class ReadWorkerFolder {
public:
    // library: the library to copy, beside links to the other libraries of its folder (it
    // finds them beside itself); worker: the program put in its worker's place, linked (it
    // finds its libraries beside its real self).
    ReadWorkerFolder(const std::string& library, const std::string& worker, bool linkWorker) : owner(getpid()) {
        (void)linkWorker;
        char pattern[] = "/tmp/krt_worker_folder_XXXXXX";
        const char* made = mkdtemp(pattern);
        dir = made != nullptr ? made : "/tmp";
        copy = dir + "/libKRTIWJX.so";
        namespace fs = std::filesystem;
        std::error_code e;
        fs::copy_file(library, copy, fs::copy_options::overwrite_existing, e);
        for (const fs::directory_entry& f : fs::directory_iterator(fs::path(library).parent_path(), e)) {
            const std::string name = f.path().filename().string();
            if (name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos && name != "libKRTIWJX.so")
                fs::create_symlink(f.path(), dir + "/" + name, e);
        }
        if (!worker.empty()) fs::create_symlink(worker, dir + "/krt_read_worker", e);
    }
    // Removed by the process that made it (not by a forked child that exits).
    ~ReadWorkerFolder() {
        if (getpid() == owner) std::filesystem::remove_all(dir);
    }
    ReadWorkerFolder(const ReadWorkerFolder&) = delete;
    ReadWorkerFolder& operator=(const ReadWorkerFolder&) = delete;

    // Loads the copy (once) and calls its own entry point `name` as one host call.
    zoraru::Result Call(const std::string& name, int nlhs, const std::vector<const mxArray*>& inputs) {
        using Gateway = void (*)(int, mxArray**, int, const mxArray**);
        if (handle == nullptr) {
            if (zoraru_load(copy.c_str()) != 0) return zoraru::Result{1, {}, zoraru_last_error(), {}};
            handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
        }
        const Gateway fn = handle != nullptr ? reinterpret_cast<Gateway>(dlsym(handle, name.c_str())) : nullptr;
        if (fn == nullptr) return zoraru::Result{2, {}, "no entry point " + name, {}};
        return zoraru::Invoke([fn](int n, mxArray** plhs, int nrhs, const mxArray** prhs) { fn(n, plhs, nrhs, prhs); },
                              nlhs, inputs);
    }

    std::string dir, copy;
    void* handle = nullptr;
    const pid_t owner;
};

// The worker processes (krt_read_worker) whose parent is parent, with their state letter
// ('Z' for one ended and not reaped).
struct ReadWorkerProcess {
    pid_t pid;
    char state;
};
inline std::vector<ReadWorkerProcess> ReadWorkerChildren(pid_t parent) {
    std::vector<ReadWorkerProcess> found;
    DIR* d = opendir("/proc");
    if (d == nullptr) return found;
    while (dirent* e = readdir(d)) {
        const pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos || line.find("(krt_read_worker)") == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = '?';
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) found.push_back({pid, state});
    }
    closedir(d);
    return found;
}

// What the tests' hooks worker told of its limits in the middle of its calls (a path ending
// ".krt-worker-limits": a warning each job): "" where every job ran under the call's own
// limits, its soft CPU and address-space limits below the hard ones it set itself (no
// address-space limit is set under AddressSanitizer: addressSpace false), else what it told.
inline std::string ReadWorkerLimitsHeld(const std::vector<std::string>& warnings, bool addressSpace) {
    int told = 0;
    std::string wrong;
    for (const std::string& w : warnings) {
        unsigned long long as = 0, asHard = 0, cpu = 0, cpuHard = 0;
        if (std::sscanf(w.c_str(), "limits: AS %llu of %llu, CPU %llu of %llu", &as, &asHard, &cpu, &cpuHard) != 4)
            continue;
        ++told;
        if (cpu >= cpuHard || (addressSpace && as >= asHard)) wrong += w + "; ";
    }
    return told == 0 ? "no limits told" : wrong;
}

// Whether the process pid is gone (or ended and not reaped).
inline bool ReadProcessGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// This process's open descriptors.
inline int ReadOpenDescriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    if (d == nullptr) return -1;
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
    return n - 1;  // the listing's own
}

// The peak resident size (VmHWM) set back to the resident size now.
inline void ReadResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}
