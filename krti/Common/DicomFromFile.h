// The DICOM readings of a file already open, as the entry points run them after their
// arguments: for a reading process handed the descriptor (the host opened the path,
// ReadFile.h) and the path, which names the file in the texts only. The descriptor is read
// by position (its offset, shared with the host, never moves) and neither closed nor kept.
// Each is the whole reading, as a gateway: the output count checked, the file walked and
// checked (DicomFileCheck, DicomImageCheck), read with GDCM, the outputs made in plhs, the
// warnings given and every failure raised as the host's error with the texts of the entry
// point (DicomReadMex, DicomInfoMex).
//
// DicomReadFromFile: DicomReadMex's outputs (nlhs of 1 to 4); frames is the value of its
// 'Frames' property, numbers or the text "all", checked as the entry point checks it, or
// null for all frames.
// DicomInfoFromFile: DicomInfoMex's output (nlhs 1).
// Not exported: the reading worker and the tests take them from the library's archive.
#ifndef KRT_COMMON_DICOMFROMFILE_H
#define KRT_COMMON_DICOMFROMFILE_H

#include <string>

#include "mexlink.h"

class DicomFrameSink;

// sink: where the decoded frames go (null: into the first output; ReadDicomFrames.h).
__attribute__((visibility("hidden"))) void DicomReadFromFile(int nlhs, mxArray* plhs[], int fd, const std::string& path, const mxArray* frames,
                       DicomFrameSink* sink = nullptr);
__attribute__((visibility("hidden"))) void DicomInfoFromFile(int nlhs, mxArray* plhs[], int fd, const std::string& path);

#endif  // KRT_COMMON_DICOMFROMFILE_H
