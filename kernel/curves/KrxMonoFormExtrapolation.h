// Extension (or trimming) of a curve family to a target domain as one clean
// B-spline. A clamped family keeps its own spans exactly (cut where the
// target lies inside them); only what lies beyond its ends is new: the end
// span's polynomial continued (evaluation mode non-zero) or a new part that
// follows the blended end extension, meeting the old end with point, tangent
// and curvature (mode 0). Other families are sampled over the target domain
// and refitted by least squares.
//
// The source is borrowed: the caller keeps it alive while the operator lives.
// Compute switches the source's extrapolation on and sets its extension mode
// to the evaluation mode given here, and leaves both so.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class KrxNurbsMonoForm;

class KrxMonoFormExtrapolation {
public:
    // evaluationMode 0 samples the blended end extension, non-zero the
    // end-span polynomials; endDerivatives non-zero matches the source's
    // first derivatives at every new end outside the source's domain.
    KrxMonoFormExtrapolation(KrxNurbsMonoForm* source, double targetStart, double targetEnd, int endDerivatives,
                             int evaluationMode);
    virtual ~KrxMonoFormExtrapolation();

    KrxMonoFormExtrapolation(const KrxMonoFormExtrapolation&) = delete;
    KrxMonoFormExtrapolation& operator=(const KrxMonoFormExtrapolation&) = delete;

    // Builds the result; a fit that gives no family (or a target domain of
    // no width) leaves the result null.
    virtual void Compute();
    // Fractions of the result's arc length (form 0) at which the source's
    // domain starts and ends; 0 and 1 without a result or for a result of no
    // measurable length.
    virtual void GetRelativeRange(double& r0, double& r1) const;

    // Positive: each source end that the target domain reaches beyond
    // becomes an inner knot of the result (the default, 1).
    void SetJunctionKnots(int value) { m_junctionKnots = value; }
    void SetInput(double targetStart, double targetEnd, int endDerivatives, int evaluationMode);
    // The result with a reference of the holder's own, or empty.
    void GetResult(HevKrRefPtr<KrxNurbsMonoForm>& out) const;

    int GetJunctionKnots() const { return m_junctionKnots; }

private:
    HevKrRefPtr<KrxNurbsMonoForm> Extended() const;

    KrxNurbsMonoForm* m_source = nullptr;
    double m_targetStart = 0.0;
    double m_targetEnd = 0.0;
    int m_endDerivatives = 0;
    int m_evaluationMode = 0;
    int m_junctionKnots = 1;
    HevKrRefPtr<KrxNurbsMonoForm> m_result;
};
