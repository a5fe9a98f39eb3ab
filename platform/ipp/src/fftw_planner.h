// FFTW plans of the IPP layer. FFTW's planner (plan creation and destruction) is
// not re-entrant by itself; every family that plans calls FftwPlannerReady() first,
// which makes both planners (double and single precision) safe to use from several threads at once (once per
// process). Executing a plan was always thread-safe.
//
// Plans are made inside a OneThreadPlans scope: the layer runs its plans on its own
// threads (or one at a time on the caller's), so they must be FFTW's one-thread plans
// whatever thread count the host process has asked FFTW's planners for
// (fftw_plan_with_nthreads, a process-wide setting): a plan made for several threads
// computes other bits and, run from every thread of the layer at once, starts threads
// of its own on cores that are already busy. The host's counts are back when the scope
// ends. One scope at a time in the process (it holds a lock of its own).
#ifndef KRT_IPP_FFTW_PLANNER_H
#define KRT_IPP_FFTW_PLANNER_H

#include <mutex>

namespace krt::ipp {

void FftwPlannerReady();

class OneThreadPlans {
public:
    OneThreadPlans();
    ~OneThreadPlans();
    OneThreadPlans(const OneThreadPlans&) = delete;
    OneThreadPlans& operator=(const OneThreadPlans&) = delete;

private:
    std::unique_lock<std::mutex> lock_;
    int doubles_ = 1;
    int singles_ = 1;
};

}  // namespace krt::ipp

#endif  // KRT_IPP_FFTW_PLANNER_H
