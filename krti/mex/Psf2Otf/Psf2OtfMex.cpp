// Psf2OtfMex(PSF[, OutSize]) -> double array of OutSize (default the PSF's size): the PSF
// padded with zeros, centred (its element floor(m/2) at the origin) and transformed by
// the forward N-dimensional DFT. Real when the imaginary part is negligible against the
// real part (below N * sum log2 m(k) * 2^-52 relative), complex otherwise. PSF: any
// numeric class, real or complex, taken by value. OutSize: one entry per PSF dimension
// at least, none smaller than the PSF ("OutSize must be >= Size(PSF)"); extra entries
// add trailing dimensions.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "Fourier/Psf2Otf.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/Psf2Otf/OtfPsfMexCommon.h"

namespace {
void CheckPsf2OtfArguments(MexArgs& args) { otfpsf::CheckArguments(args, "PSF"); }
}  // namespace

extern "C" void Psf2OtfMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Psf2Otf", nlhs, 1, 1, nrhs, 1, 2, 0);
        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        CheckPsf2OtfArguments(args);
        AutoPtr<myArray> psf(args[0]);
        AutoPtr<myArray> outSizeArg(args[1]);

        CVector2<int> p;
        GetMyDims(psf, p);
        CVector2<int> outSize;
        if (outSizeArg->IsEmpty()) {
            outSize = otfpsf::Copy(p);
        } else {
            const int length = outSizeArg->GetNumberOfElements();
            outSize = otfpsf::ReadSizes(outSizeArg);
            Exception::Verify(length >= p.GetSize(), "OutSize must be >= Size(PSF)", __FILE__, __LINE__, 0);
            for (int k = 0; k < p.GetSize(); ++k)
                Exception::Verify(outSize[k] >= p[k], "OutSize must be >= Size(PSF)", __FILE__, __LINE__, 0);
            p = otfpsf::Extended(p, length);
        }
        otfpsf::CheckCount(outSize);
        const int d = p.GetSize();

        ArrayNT<double> R, I;
        if (psf->IsComplex()) {
            ArrayNT<double> re, im;
            otfpsf::ComplexData(psf, prhs[0], p, re, im);
            re.ExtendDimension(d);
            im.ExtendDimension(d);
            Psf2Otf(re, im, outSize, R, I);
        } else {
            ArrayNT<double> a;
            otfpsf::RealData(psf, p, a);
            a.ExtendDimension(d);
            Psf2Otf(a, outSize, R, I);
        }
        const bool real = otfpsf::IsNegligibleImaginary(R, I, R.GetNumEl(), p);
        otfpsf::Output(outputs, outSize, R, I, real);
    });
}
