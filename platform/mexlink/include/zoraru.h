/* zoraru.h - C interface of the embedded ZORARU host (libMexLinkWJX.so).
 *
 * Usable from C, C++ and Python's ctypes. zoraru_call takes mexlink.h's arrays as they are
 * (mxArray is struct ZoraruArray); the other calls pass arrays as untyped pointers, the
 * same handles.
 *
 * A call runs one entry point (gateway shape: void NameMex(int nlhs, mxArray* plhs[],
 * int nrhs, const mxArray* prhs[]), C linkage) found by name in the loaded libraries.
 *  - Inputs stay owned by the caller and are never changed by the host; the entry point
 *    cannot destroy them or store them into a container (a copy is stored instead).
 *  - On success plhs[0 .. nlhs-1] hold new arrays the caller owns. An output that is an
 *    input, another output or an element of a container is handed out as a deep copy.
 *  - A call fails when an error was raised at any time during it (_mx2qv_ErrMsgTxt, even
 *    if the entry point caught it and returned), when the entry point let any other C++
 *    exception out ("Unexpected C++ exception"), or when it left a requested output
 *    unset. On failure every output it made is destroyed and plhs is all null.
 *  - The reported error is the FIRST text raised during the call.
 *
 * Threads: the last-call state (error text and warnings) belongs to the calling thread.
 * Calls from several threads at once are safe, and each thread reads the error and
 * warnings of its own last call; the texts stay valid until that thread's next call
 * ends. Errors and warnings count for the call running on the thread that raises them;
 * those raised on a thread that runs no call go straight to that thread's last-call
 * state.
 */
#ifndef ZORARU_H
#define ZORARU_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* mexlink.h's mxArray, declared here so that this header stands alone. */
struct ZoraruArray;

/* A host-side function: fills plhs[0 .. nlhs-1] with new arrays (plhs always has room for
 * at least one, as an entry point's does); returns 0 on success.
 * It may raise errors with _mx2qv_ErrMsgTxt. */
typedef int (*zoraru_fn)(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs);

/* Loads a library of entry points (dlopen). 0 on success; otherwise non-zero and the
 * reason becomes the last error: the loader's message, or, for a library that exports
 * no function whose name ends in "Mex" (the entry points' naming), "the library exports
 * no entry point (no function whose name ends in "Mex")"; such a library is not kept.
 * Loading the same library twice is harmless. */
int zoraru_load(const char* path);

/* Runs the entry point `name` of the loaded libraries (first library loaded first): a
 * function that a loaded library itself defines and exports under a name ending in "Mex".
 * Returns 0 when it returned normally, 1 when the call failed with a host error (see
 * above; also for unusable arguments), 2 when no such entry point exists (any other
 * symbol, of that library or of one it depends on, is none): then plhs is all null and
 * the last error is 'No entry point "NAME" in the loaded libraries.'.
 * plhs has room for nlhs arrays, prhs holds nrhs: an array of the mxArray* that
 * _mx2qv_CreateNumericArray and the other creators return passes as it is, from C and
 * C++. The inputs are not const-qualified because C converts mxArray** to
 * mxArray* const* but not to const mxArray* const*; they are still never changed. A
 * C++ caller holding const mxArray* inputs (a gateway's prhs) const_casts them. */
int zoraru_call(const char* name, int nlhs, struct ZoraruArray** plhs, int nrhs,
                struct ZoraruArray* const* prhs);

/* Runs fn(context, ...) as one host call, with exactly the rules of zoraru_call (0 or 1;
 * a non-zero result of fn without an error text fails with "Host function failed").
 * Lets host-side code (tests, users) observe the errors and warnings it raises. */
int zoraru_invoke(zoraru_fn fn, void* context, int nlhs, void** plhs, int nrhs,
                  void* const* prhs);

/* The first error text raised during this thread's last call, or "". */
const char* zoraru_last_error(void);

/* The warnings of this thread's last call, in order; zoraru_warning gives "" out of
 * range. */
int zoraru_warning_count(void);
const char* zoraru_warning(int i);

/* A new function-handle array (owned by the caller) that calls fn with context when
 * "feval" runs it. Null when fn is null. The host never frees context. */
void* zoraru_function_handle(const char* name, zoraru_fn fn, void* context);

/* Makes fn reachable by name through _mx2qv_CallFunction (and "feval" with a char name).
 * A name registered again is replaced. 0 on success, non-zero for a null name or fn. */
int zoraru_register(const char* name, zoraru_fn fn, void* context);

/* How many host arrays exist now (elements of containers included). */
long zoraru_live_arrays(void);

/* A new real numeric or logical array (owned by the caller; not char) whose data is
 * block, a large block of libKrtMem (krtMemAdoptShared, krtMemAlloc) of at least bytes
 * bytes, as many as the array's elements take (a logical array's bytes are the caller's
 * to make 0 or 1); the array then owns the block and releases it with krtMemFree.
 * Null (the block still the caller's) for a refused class or dimensions, a short block
 * or no memory. Not a bridge function: a library finds it at run time (dlsym) and makes
 * and fills the array itself where the host has none. */
void* zoraru_adopt_numeric(int ndim, const unsigned int* dims, int classId, void* block, size_t bytes);
/* The same, complex: real parts in re, imaginary parts in im, two such blocks of at least
 * bytes bytes each; both are the array's once it is made, neither when null comes back. */
void* zoraru_adopt_complex(int ndim, const unsigned int* dims, int classId, void* re, void* im, size_t bytes);

#ifdef __cplusplus
}
#endif

#endif /* ZORARU_H */
