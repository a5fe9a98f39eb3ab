// FFTW plans of the IPP layer. FFTW's planner (plan creation and destruction) is
// not re-entrant by itself; every family that plans calls FftwPlannerReady() first,
// which makes both planners (double and single precision) safe to use from several threads at once (once per
// process). Executing a plan was always thread-safe.
#ifndef KRT_IPP_FFTW_PLANNER_H
#define KRT_IPP_FFTW_PLANNER_H

namespace krt::ipp {

void FftwPlannerReady();

}  // namespace krt::ipp

#endif  // KRT_IPP_FFTW_PLANNER_H
