// A copy of the library's folder with a reading worker of the test's choosing in place of
// krt_read_worker (the library finds its worker beside itself), loaded into the embedded
// host and called through its own gateways; and what a test counts around a call: the
// worker processes of a process, this process's descriptors, its peak resident size.
#pragma once

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zoraru.hpp"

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
