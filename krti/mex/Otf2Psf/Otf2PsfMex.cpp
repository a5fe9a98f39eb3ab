// Otf2PsfMex(OTF[, OutSize]) -> double array of OutSize (default the OTF's size): the OTF
// transformed by the inverse N-dimensional DFT, shifted by half the output size and cut
// to it, so that Otf2Psf(Psf2Otf(psf, size), size(psf)) gives psf back. Real when the
// imaginary part is negligible (below N * sum log2 q(k) * 2^-52 relative), complex
// otherwise. OTF: any numeric class, real or complex, taken by value. OutSize: none of
// its first entries above the OTF's ("OutSize must be <= Size(OTF)"); a shorter OutSize
// is extended with 1; surplus entries must be 1 (an entry 0 gives an empty result of
// OutSize as passed). All-zero, empty and zero-sized cases need no transform.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "Fourier/Psf2Otf.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/Otf2Psf/Otf2Psf.h"
#include "mex/Psf2Otf/OtfPsfMexCommon.h"

namespace {

void CheckOtf2PsfArguments(MexArgs& args) { otfpsf::CheckArguments(args, "OTF"); }

void ZeroResult(CSafeVector<mxArray*>& outputs, const CVector2<int>& sizes) {
    AutoPtr<myArray> out = CreateMyNdArray(sizes, MyType(mtDouble), false);  // zero-filled
    AssignOutput(outputs, out, 0);
}

}  // namespace

extern "C" void Otf2PsfMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Otf2Psf", nlhs, 1, 1, nrhs, 1, 2, 0);
        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        CheckOtf2PsfArguments(args);
        AutoPtr<myArray> otf(args[0]);
        AutoPtr<myArray> outSizeArg(args[1]);

        CVector2<int> q;
        GetMyDims(otf, q);
        const int d = q.GetSize();
        CVector2<int> outSize;
        if (outSizeArg->IsEmpty()) {
            outSize = otfpsf::Copy(q);
        } else {
            const CVector2<int> given = otfpsf::ReadSizes(outSizeArg);
            const int length = given.GetSize();
            for (int k = d; k < length; ++k) {
                Exception::Verify(given[k] <= 1, "OutSize must be <= Size(OTF)", __FILE__, __LINE__, 0);
                if (given[k] == 0) {
                    otfpsf::CheckCount(given);
                    ZeroResult(outputs, given);
                    return;
                }
            }
            outSize = otfpsf::Extended(given, d);
            if (length > d) {
                CVector2<int> cut(d);
                for (int k = 0; k < d; ++k) cut[k] = outSize[k];
                outSize = cut;
            }
            if (!otf->IsEmpty())
                for (int k = 0; k < d; ++k)
                    Exception::Verify(q[k] >= outSize[k], "OutSize must be <= Size(OTF)", __FILE__, __LINE__, 0);
        }
        otfpsf::CheckCount(outSize);
        long long count = 1;
        for (int k = 0; k < d; ++k) count *= outSize[k];
        if (count == 0 || otf->IsEmpty() || otf->GetNumberOfElements() == 0) {
            ZeroResult(outputs, outSize);
            return;
        }

        ArrayNT<double> R, I;
        if (otf->IsComplex()) {
            ArrayNT<double> re, im;
            otfpsf::ComplexData(otf, prhs[0], q, re, im);
            if (otfpsf::AllZero(re) && otfpsf::AllZero(im)) {
                ZeroResult(outputs, outSize);
                return;
            }
            Otf2Psf(re, im, outSize, R, I);
        } else {
            double lo = 0, hi = 0;
            GetMinMax(otf, lo, hi);  // "unsupported type" for int8, int64, uint64
            if (lo == 0 && hi == 0) {
                ZeroResult(outputs, outSize);
                return;
            }
            ArrayNT<double> a;
            otfpsf::RealData(otf, q, a);
            Otf2Psf(a, outSize, R, I);
        }
        const bool real = otfpsf::IsNegligibleImaginary(R, I, count, q);
        otfpsf::Output(outputs, outSize, R, I, real);
    });
}
