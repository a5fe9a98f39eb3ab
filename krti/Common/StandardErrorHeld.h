// Keeps third-party decoders off the process's standard error.
//
// GDCM's traces are routed to a stream that drops them, once for the process
// (QuietGdcmTraces). The JPEG libraries GDCM carries (its 8-, 12- and 16-bit copies of
// the IJG code) print their warnings and errors with fprintf on stderr from an error
// manager GDCM makes on its own stack for each decode; neither GDCM nor those libraries
// offer a setting to send them elsewhere (FreeImage's TIFF library, by contrast, takes
// process-wide handlers: FreeImageRouteMessages). Their lines ("Unsupported JPEG data
// precision 12" while GDCM tries its 8-bit decoder on a 12-bit stream first, "Invalid
// SOS parameters for sequential JPEG", ...) are warnings or failures GDCM reports in its
// own result, which the caller turns into its message, so nothing is lost by dropping
// them.
//
// StandardErrorHeld, for the lifetime of the object, points file descriptor 2 at
// /dev/null and gives it back when destroyed (on every path: it is a scope guard, so an
// exception passing through restores it too). Holders nest and may live on several
// threads at once: the first one takes descriptor 2, the last one gives it back, under a
// lock. Descriptor 2 is the whole process's: while one is held, whatever another thread
// of the host writes on standard error is lost as well, and a process started meanwhile
// inherits /dev/null as its standard error. Under the sanitizers their reports still go
// to the caller's standard error. Hold one only around the calls into the decoders (a
// file's header read, its frames' decoding), which are short and print nothing of their
// own worth keeping. When the descriptor cannot be duplicated or /dev/null cannot be
// opened, standard error is left as it is.
#ifndef KRT_COMMON_STANDARDERRORHELD_H
#define KRT_COMMON_STANDARDERRORHELD_H

class StandardErrorHeld {
public:
    StandardErrorHeld();
    ~StandardErrorHeld();
    StandardErrorHeld(const StandardErrorHeld&) = delete;
    StandardErrorHeld& operator=(const StandardErrorHeld&) = delete;
};

// Routes GDCM's debug, warning and error traces to a stream that drops them (once for
// the process) and turns them off (each call, in case another user of GDCM in the
// process turned them on).
void QuietGdcmTraces();

#endif
