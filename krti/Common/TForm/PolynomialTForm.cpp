/*
 * Evaluates a bivariate polynomial map of the plane from coefficient matrices kept per direction.
 * The constructor checks and copies the matrices, the base class hands ApplyMatrix the one for the
 * requested direction, and ApplyMatrix works point by point. The term count is fixed at
 * construction, and matrix sizes and loop bounds follow from it.
 */
#include "Common/TForm/PolynomialTForm.h"

#include <cstring>

#include "Common/TForm/TFormStruct.h"
#include "Exception.h"
#include "TypesConversion/CreateMyNdArray.h"

CPolynomialTForm::CPolynomialTForm(int termCount, const double* forward, int forwardRows, int forwardCols,
                                   const double* inverse, int inverseRows, int inverseCols)
    : terms(termCount) {
    kind = tfPolynomial;
    ndimsIn = ndimsOut = 2;
    // The shape is checked before the copy, because 2 * terms values are read through a bare
    // pointer. A null pointer leaves that direction's matrix empty.
    if (forward != nullptr) {
        SetParameters(forwardRows, forwardCols);
        forwardData.assign(forward, forward + 2 * static_cast<size_t>(terms));
    }
    if (inverse != nullptr) {
        SetParameters(inverseRows, inverseCols);
        inverseData.assign(inverse, inverse + 2 * static_cast<size_t>(terms));
    }
}

void CPolynomialTForm::SetParameters(int rows, int cols) const {
    Require(rows == terms && cols == 2, "Wrong size");
}

void CPolynomialTForm::CreateInverse(AutoPtr<CTForm>& result) const {
    // The two matrices trade places, and an empty one is passed as null so that it stays empty in
    // the new object. Make is virtual, which keeps the degree.
    CPolynomialTForm* inverse =
        Make(inverseData.empty() ? nullptr : inverseData.data(), forwardData.empty() ? nullptr : forwardData.data());
    result = HoldTForm(inverse);
}

void CPolynomialTForm::WriteTForm(AutoPtr<myStructArray>& tform) const {
    Require(tform.Get() != nullptr, "pointer was not initialized.");
    WriteTFormDimensions(*this, tform);
    const std::vector<double>& m = forwardData.empty() ? inverseData : forwardData;
    AutoPtr<myArray> tdata =
        CreateMyMatrix(Size2d<int>(m.empty() ? 0 : terms, m.empty() ? 0 : 2), MyType(mtDouble), false);
    if (!m.empty()) std::memcpy(tdata->GetPr(), m.data(), sizeof(double) * m.size());
    tform->SetField(0, 4, tdata);
    tform->SetField(0, inverseData.empty() ? 2 : 3, CreateMyString("inv_polynomial"));
}

void CPolynomialTForm::ApplyMatrix(const double* source, double* destination, int count,
                                   const std::vector<double>& m, int inDims, int outDims) const {
    Require(m.size() == 2 * static_cast<size_t>(terms), "Wrong size");
    Require(inDims == 2 && outDims == 2, "Sizes mismatch");
    if (count < 1) return;
    const size_t P = static_cast<size_t>(count);
    const double* ps = source;
    const double* qs = source + P;
    double* xs = destination;
    double* ys = destination + P;
    const int K = terms;
    double a[15], b[15];
    for (int k = 0; k < K; ++k) {
        a[k] = m[k];
        // The second column starts at K: with K = 6, b[0] is m[6] and b[5] is m[11].
        b[k] = m[K + k];
    }
    for (size_t j = 0; j < P; ++j) {
        // Both coordinates are read before either result is stored, so mapping in place works.
        const double p = ps[j], q = qs[j];
        double t[15];
        t[0] = 1.0;
        t[1] = p;
        t[2] = q;
        t[3] = p * q;
        t[4] = p * p;
        t[5] = q * q;
        // Entries of t from K on stay unset; the sum below stops at K. For K = 6 and (p, q) = (2,
        // 3), t is 1, 2, 3, 6, 4, 9.
        if (K > 6) {
            t[6] = p * p * q;
            t[7] = p * q * q;
            t[8] = p * p * p;
            t[9] = q * q * q;
        }
        if (K > 10) {
            t[10] = p * p * p * q;
            t[11] = p * p * q * q;
            t[12] = p * q * q * q;
            t[13] = p * p * p * p;
            t[14] = q * q * q * q;
        }
        double x = 0.0, y = 0.0;
        for (int k = 0; k < K; ++k) {
            x = x + a[k] * t[k];
            y = y + b[k] * t[k];
        }
        xs[j] = x;
        ys[j] = y;
    }
}
