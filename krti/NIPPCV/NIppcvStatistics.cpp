// Mean and deviation of a double ROI through the signal function of the IPP layer.
// Runs are the largest pieces of contiguous memory in the ROI; their means and
// deviations are merged exactly as sums of squares about the common mean.
#include "NIPPCV/NIppcvStatistics.h"

#include <cmath>
#include <cstddef>

#include "NIPPI/NIppiConventions.h"
#include "ipp.h"

IppStatus ippiMean_StdDev(const Array2dT<double>& src, double* mean, double* stdDev) {
    using namespace nippi;
    const ImageArg<const double> s = In(src);
    const eChannelsType layout = src.GetChannelType();
    const int rowLength = s.size.width * GetPixelChannelsNum(layout);
    const int planes = GetChannelPlanesNum(layout);
    if (rowLength <= 0 || s.size.height <= 0) return ippsMeanStdDev_64f(s.data, 0, mean, stdDev);

    const bool contiguous = static_cast<long long>(rowLength) * static_cast<long long>(sizeof(double)) ==
                            static_cast<long long>(s.step);
    const long long runLength = contiguous ? static_cast<long long>(rowLength) * s.size.height : rowLength;
    const int runsPerPlane = contiguous ? 1 : s.size.height;
    if (runLength > 0x7fffffff) return ippStsSizeErr;

    // One run: IPP's answer as it is.
    if (planes == 1 && runsPerPlane == 1)
        return ippsMeanStdDev_64f(s.data, static_cast<int>(runLength), mean, stdDev);

    // Several runs: n, sum and sum of squared deviations merged run by run
    // (Chan's pairwise update), then the sample deviation of the whole.
    double count = 0.0, m = 0.0, ss = 0.0;
    LoopStatus status;
    for (int p = 0; p < planes; ++p) {
        for (int r = 0; r < runsPerPlane; ++r) {
            double rm = 0.0, rsd = 0.0;
            const IppStatus st = ippsMeanStdDev_64f(s.Row(p, r), static_cast<int>(runLength), &rm, &rsd);
            if (!status.Take(st)) return status.Result();
            const double n = static_cast<double>(runLength);
            const double rss = rsd * rsd * (n - 1.0);
            const double total = count + n;
            const double delta = rm - m;
            m += delta * n / total;
            ss += rss + delta * delta * count * n / total;
            count = total;
        }
    }
    *mean = m;
    *stdDev = count > 1.0 ? std::sqrt(ss / (count - 1.0)) : 0.0;
    return status.Result();
}

IppStatus ippsMeanStdDev(const VectorNT<double>& src, double* mean, double* stdDev) {
    return ippsMeanStdDev_64f(src.GetData(), src.roiWidth, mean, stdDev);
}
