// CCompositeTForm: a chain of member transforms m[0] ... m[n-1]. Kind 4.
//   forward chain: m[0].Forward(m[1].Forward( ... m[n-1].Forward(X)))  (m[n-1] first)
//   inverse chain: m[n-1].Inverse( ... m[0].Inverse(U))               (m[0] first)
// A flipped composite (read from "fwd_composite") exchanges the two. The counts follow
// the chain: unflipped, ndimsIn is m[n-1]'s ndimsIn and ndimsOut m[0]'s ndimsOut
// (flipped: m[0]'s ndimsOut in, m[n-1]'s ndimsIn out). Every intermediate result holds
// as many coordinates as its member returns, so members may change the count; a
// member whose input count differs from what the previous member returned fails
// with "TForms dimensions must be consistent" before anything is mapped.
//
// SetMember (member, i): "index is out of range" outside 0 .. n - 1, "pointer was not
// initialized." for an empty member. Flip and WriteTForm fail with "Illegal function
// call"; HasForward / HasInverse ask every member.
#ifndef KRT_COMMON_TFORM_COMPOSITETFORM_H
#define KRT_COMMON_TFORM_COMPOSITETFORM_H

#include "Common/TForm/TForm.h"

// One member of a chain of two-dimensional boxes and affine maps: its coefficients as
// the member's own ApplyMatrix reads them (box: scales, shifts; affine: x row, y row),
// applied as out = in * scale + shift or out = (x * m0 + y * m1) + m2.
struct CompositePlanarStep {
    bool box;
    double m[6];
};

class CCompositeTForm : public CTForm {
public:
    // The members of Forward (Inverse: inverse true) in the order they are applied, when
    // every one is a two-dimensional box or affine map; false otherwise.
    bool GetPlanarSteps(bool inverse, std::vector<CompositePlanarStep>& steps) const;
    CCompositeTForm(int count, bool flipped);
    void SetMember(const AutoPtr<CTForm>& member, int i);
    int MemberCount() const { return static_cast<int>(members.size()); }
    bool IsFlipped() const { return flipped; }

    void Forward(const double* source, double* destination, int count) const override;
    void Inverse(const double* source, double* destination, int count) const override;
    void Flip() override;
    void CreateInverse(AutoPtr<CTForm>& result) const override;
    bool HasForward() const override;
    bool HasInverse() const override;
    void WriteTForm(AutoPtr<myStructArray>& tform) const override;

    void ApplyForwardChain(const double* source, double* destination, int count) const;
    void ApplyInverseChain(const double* source, double* destination, int count) const;

private:
    void ApplyChain(bool forwardChain, const double* source, double* destination, int count) const;
    // A chain of two-dimensional boxes and affine maps in one pass over the points, with
    // each member's own arithmetic; false (nothing done) for any other chain.
    bool ApplyPlanarChain(const std::vector<const CTForm*>& order, bool forwardChain, const double* source,
                          double* destination, int count) const;
    bool PlanarStepsOf(const std::vector<const CTForm*>& order, bool forwardChain,
                       std::vector<CompositePlanarStep>& steps) const;
    void UpdateCounts();

    std::vector<AutoPtr<CTForm>> members;
    bool flipped;
};

#endif  // KRT_COMMON_TFORM_COMPOSITETFORM_H
