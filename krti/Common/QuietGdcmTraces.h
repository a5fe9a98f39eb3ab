// Keeps GDCM's traces off the process's standard error.
//
// GDCM's traces are routed to a stream that drops them, once for the process
// (QuietGdcmTraces). The JPEG libraries GDCM carries (its 8-, 12- and 16-bit copies of
// the IJG code) print their warnings and errors with fprintf on stderr from an error
// manager GDCM makes on its own stack for each decode, and offer no setting to send them
// elsewhere: DICOM files are therefore read in a worker process whose standard error is
// /dev/null (ReadWorker/ReadClient.h), and the host's descriptor 2 is never touched.
#ifndef KRT_COMMON_QUIETGDCMTRACES_H
#define KRT_COMMON_QUIETGDCMTRACES_H

// Routes GDCM's debug, warning and error traces to a stream that drops them (once for
// the process) and turns them off (each call, in case another user of GDCM in the
// process turned them on).
void QuietGdcmTraces();

#endif
