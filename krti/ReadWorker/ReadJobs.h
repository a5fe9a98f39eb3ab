// The decoding jobs the reading worker runs (ReadWorkerMain.cpp), each the reader's own
// code on the worker's side: the file is the descriptor the host passed, the inputs the
// request's arrays as the reader's entry point takes them.
#ifndef KRT_READWORKER_READJOBS_H
#define KRT_READWORKER_READJOBS_H

#include <cstdint>
#include <string>

#include "mexlink.h"

enum class ReadJob : std::uint32_t {
    kDicomRead = 1,
    kDicomInfo = 2,
    // ImReadMex's decoding, one FreeImage step a job (ImageReadJobs.h).
    kImageType = 3,
    kImageRead = 4,
    kImageWicType = 5,
    kImageWicFrame = 6,
};
inline bool ReadJobIsImage(std::uint32_t code) { return code >= 3 && code <= 6; }

// The raw block's first bytes for this reply (the worker's; null where there is no
// memory): a job's bulk output, which the host reads straight into its own arrays. Asked
// again for more within one job, it keeps the bytes asked for before.
using ReadRawBlock = char* (*)(std::uint64_t bytes);

// DicomRead of the file (path: its name in the texts; frames: the 'Frames' value or null):
// the first output a placeholder, the frames' description in *description (the
// caller's), their samples in the raw block. DicomInfo is DicomInfoFromFile
// (Common/DicomFromFile.h).
__attribute__((visibility("hidden"))) void DicomReadInWorker(int nlhs, mxArray* plhs[], int file, const std::string& path, const mxArray* frames,
                       ReadRawBlock raw, mxArray** description);

#endif  // KRT_READWORKER_READJOBS_H
