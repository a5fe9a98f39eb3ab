// QuietGdcmTraces: see QuietGdcmTraces.h.
#include "Common/QuietGdcmTraces.h"

#include <gdcmTrace.h>

#include <mutex>
#include <ostream>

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
