// TFormInvMex(TForm, X), TFormInvMex(TForm, X1, ..., Xn), TFormInvMex(X, TForm): points
// mapped back through a tform struct (see Common/TForm/TFormPoints.h).
#include "CheckInput/MexGateway.h"
#include "Common/TForm/TFormPoints.h"

extern "C" void TFormInvMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] { MapTFormPointsMex(false, nlhs, plhs, nrhs, prhs); });
}
