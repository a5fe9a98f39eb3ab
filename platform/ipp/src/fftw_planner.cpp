// One switch for the whole process: FFTW's planners (double and single precision) take
// their own locks from then on, and their threads are ready for threaded plans.
#include "fftw_planner.h"

#include <mutex>

#include <fftw3.h>

namespace krt::ipp {

void FftwPlannerReady() {
    static std::once_flag once;
    std::call_once(once, [] {
        fftw_make_planner_thread_safe();
        fftwf_make_planner_thread_safe();
        fftw_init_threads();
        fftwf_init_threads();
    });
}

std::mutex& FftwThreadsLock() {
    static std::mutex* lock = new std::mutex;  // never destroyed: plans may be made at exit
    return *lock;
}

void FftwSetPlanThreads(int threads) {
    fftw_plan_with_nthreads(threads < 1 ? 1 : threads);
    fftwf_plan_with_nthreads(threads < 1 ? 1 : threads);
}

}  // namespace krt::ipp
