// The image reader's host side of its jobs (ReadWorker/ImageReadJobs.h): one job run in the
// reading worker on the file the host opened, or, for the in-process reading, in this
// process; what it answered taken while the call holds it.
#ifndef KRT_MEX_IMREAD_IMREADJOBCALL_H
#define KRT_MEX_IMREAD_IMREADJOBCALL_H

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ReadWorker/ReadClient.h"
#include "ReadWorker/ReadJobs.h"

// Where a call's jobs run, and on what: the file the host opened (a regular file), its
// path (for the tests' own worker), and the text of a file that cannot be read, which ends
// the call when the worker dies, passes its allowance or answers wrongly.
struct ImReadSide {
    bool here = false;  // the in-process reading
    int file = -1;
    std::string path;
    std::string refused;
};

// The metadata a page's decoder keeps (a PNG's texts as libpng inflates them) cost it this
// many times their bytes: libpng's copy and FreeImage's tags made of it, with a margin
// (998 texts of 300 KB each, inflated 14 times, were seen to need twice theirs).
constexpr double kImReadMetadataCost = 3;

// FreeImage's TIFF reader keeps the index of the page it is asked for in 16 bits: a page
// beyond would be read as another (on both roads, which share the reader).
constexpr double kTiffPagesAddressed = 65536;
inline constexpr const char* kTiffPageUnaddressed = "Page number exceeds the 65536 pages the TIFF reader can address";
// The refusal of a page the file does not hold, on both roads.
inline constexpr const char* kPageBeyondFile = "Page number exceeds image available pages";

struct ImReadJob {
    ReadJob job = ReadJob::kImageType;
    std::vector<double> options;
    std::uint64_t workBytes = 0;        // what the job's decoding may hold (ReadWorkerAllowance)
    std::uint64_t rawBytes = 0;         // the raw block's bytes taken at most
    std::uint64_t replyBytes = 1 << 20; // the reply's tree and data at most
};

// What a job answered: its facts (the double row), its text and its metadata array
// (made in this process; the caller may take it, setting the slot to null), and the raw
// block, readable until take returns. take may raise the reader's Exception (raised once
// the worker is idle again, the worker kept); a ReadWireBroken from it, or an answer not of
// the jobs' form, ends the worker and the call with side.refused.
struct ImReadAnswer {
    const double* facts = nullptr;
    std::size_t factCount = 0;
    std::string text;
    mxArray** metadata = nullptr;
    const char* raw = nullptr;
    std::uint64_t rawSize = 0;
};
using ImReadTake = std::function<void(ImReadAnswer& answer)>;

__attribute__((visibility("hidden"))) void ImReadRunJob(const ImReadSide& side, const ImReadJob& job,
                                                        const ImReadTake& take);

// The facts of a job that answers before anything is decoded, copied out (the host then
// weighs them after the call, the worker kept whatever they say), with its text: as many
// as ranges, each a whole number within its range (least, most).
__attribute__((visibility("hidden"))) std::vector<double> ImReadJobFacts(
    const ImReadSide& side, const ImReadJob& job, const std::vector<std::pair<double, double>>& ranges,
    std::string& text);

#endif  // KRT_MEX_IMREAD_IMREADJOBCALL_H
