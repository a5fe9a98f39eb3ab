// One switch for the whole process: FFTW's planners (double and single precision) take
// their own locks from then on.
#include "fftw_planner.h"

#include <mutex>

#include <fftw3.h>

namespace krt::ipp {

void FftwPlannerReady() {
    static std::once_flag once;
    std::call_once(once, [] {
        fftw_make_planner_thread_safe();
        fftwf_make_planner_thread_safe();
    });
}

}  // namespace krt::ipp
