// krt_read_test_host LIBRARY FILE: a host process of its own for the tests that end one in
// the middle of a call: loads LIBRARY into the embedded host and reads FILE through its
// DicomReadMex; exits 0 when the read succeeded, 1 when it failed.
#include <cstdio>

#include "mexlink.h"
#include "zoraru.h"

int main(int argc, char** argv) {
    if (argc < 3 || zoraru_load(argv[1]) != 0) return 2;
    mxArray* path = _mx2qv_CreateString(argv[2]);
    mxArray* out[1] = {nullptr};
    const int status = zoraru_call("DicomReadMex", 1, out, 1, &path);
    if (out[0] != nullptr) _mx2qv_DestroyArray(out[0]);
    _mx2qv_DestroyArray(path);
    return status == 0 ? 0 : 1;
}
