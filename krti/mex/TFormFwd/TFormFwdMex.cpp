// TFormFwdMex(TForm, U), TFormFwdMex(TForm, U1, ..., Un), TFormFwdMex(U, TForm): points
// mapped forward through a tform struct (see Common/TForm/TFormPoints.h).
#include "CheckInput/MexGateway.h"
#include "Common/TForm/TFormPoints.h"

extern "C" void TFormFwdMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] { MapTFormPointsMex(true, nlhs, plhs, nrhs, prhs); });
}
