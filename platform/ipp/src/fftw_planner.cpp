// One switch for the whole process: FFTW's planners (double and single precision) take
// their own locks from then on. And the scope in which the layer's plans are made for
// one thread (see fftw_planner.h).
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

namespace {
std::mutex gOneThreadPlans;
}  // namespace

// A count above one can only have been set by the host, after FFTW's threads were
// started; at one nothing is touched (asking for a count before they are started would
// make FFTW start them, dropping what it holds).
OneThreadPlans::OneThreadPlans() : lock_(gOneThreadPlans) {
    doubles_ = fftw_planner_nthreads();
    singles_ = fftwf_planner_nthreads();
    if (doubles_ > 1) fftw_plan_with_nthreads(1);
    if (singles_ > 1) fftwf_plan_with_nthreads(1);
}

OneThreadPlans::~OneThreadPlans() {
    if (doubles_ > 1) fftw_plan_with_nthreads(doubles_);
    if (singles_ > 1) fftwf_plan_with_nthreads(singles_);
}

}  // namespace krt::ipp
