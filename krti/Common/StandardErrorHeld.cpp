// StandardErrorHeld and QuietGdcmTraces: see StandardErrorHeld.h.
#include "Common/StandardErrorHeld.h"

#include <fcntl.h>
#include <gdcmTrace.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <ostream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

std::mutex gHeldLock;
int gHolders = 0;     // live StandardErrorHeld objects, under gHeldLock
int gSaved = -1;      // the caller's descriptor 2, duplicated, while gHolders > 0
bool gTaken = false;  // descriptor 2 points at /dev/null

int Dup2Retrying(int from, int to) {
    int r;
    do r = dup2(from, to);
    while (r < 0 && errno == EINTR);
    return r;
}

// Under the sanitizers, their reports (a fault found inside a decoder) go to the caller's
// standard error all the same.
void SanitizerReportsTo(int fd) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
#else
    (void)fd;
#endif
}

}  // namespace

StandardErrorHeld::StandardErrorHeld() {
    std::lock_guard<std::mutex> lock(gHeldLock);
    if (gHolders++ > 0) return;
    // What the process wrote before goes where it was meant to.
    std::fflush(stderr);
    std::cerr.flush();
    gSaved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (gSaved < 0) return;
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0 && Dup2Retrying(null, STDERR_FILENO) >= 0) gTaken = true;
    if (null >= 0) close(null);
    if (!gTaken) {
        close(gSaved);
        gSaved = -1;
        return;
    }
    SanitizerReportsTo(gSaved);
}

StandardErrorHeld::~StandardErrorHeld() {
    std::lock_guard<std::mutex> lock(gHeldLock);
    if (--gHolders > 0) return;
    if (!gTaken) return;
    // The decoders' buffered lines, if any, are dropped with the rest.
    std::fflush(stderr);
    std::cerr.flush();
    Dup2Retrying(gSaved, STDERR_FILENO);
    SanitizerReportsTo(STDERR_FILENO);
    close(gSaved);
    gSaved = -1;
    gTaken = false;
}

void QuietGdcmTraces() {
    static std::once_flag routed;
    std::call_once(routed, [] {
        // A stream without a buffer writes nothing. It is never destroyed, so that a
        // trace written while the process ends finds it still there.
        static std::ostream* const dropped = new std::ostream(nullptr);
        gdcm::Trace::SetDebugStream(*dropped);
        gdcm::Trace::SetWarningStream(*dropped);
        gdcm::Trace::SetErrorStream(*dropped);
    });
    gdcm::Trace::SetDebug(false);
    gdcm::Trace::SetWarning(false);
    gdcm::Trace::SetError(false);
}
