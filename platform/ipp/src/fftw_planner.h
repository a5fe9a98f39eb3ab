// FFTW plans of the IPP layer. FFTW's planner (plan creation and destruction) is
// not re-entrant by itself; every family that plans calls FftwPlannerReady() first,
// which makes both planners (double and single precision) safe to use from several
// threads at once and readies FFTW's own threads (once per process). Executing a plan
// was always thread-safe.
//
// FFTW's thread count for new plans is one process-wide setting. FftwPlanWith runs a
// planning call with a given count under the layer's planning lock and puts the count
// back to 1 afterwards, so plans made anywhere else in the layer stay one-threaded.
#ifndef KRT_IPP_FFTW_PLANNER_H
#define KRT_IPP_FFTW_PLANNER_H

#include <mutex>

namespace krt::ipp {

void FftwPlannerReady();

// The lock held while FFTW's thread count differs from 1.
std::mutex& FftwThreadsLock();
void FftwSetPlanThreads(int threads);

template <class F>
auto FftwPlanWith(int threads, F&& make) {
    FftwPlannerReady();
    std::lock_guard<std::mutex> lock(FftwThreadsLock());
    FftwSetPlanThreads(threads);
    auto plan = make();
    FftwSetPlanThreads(1);
    return plan;
}

}  // namespace krt::ipp

#endif  // KRT_IPP_FFTW_PLANNER_H
