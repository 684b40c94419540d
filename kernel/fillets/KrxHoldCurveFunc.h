// Cross-section functions of the fillets held on prescribed curves.
//
// KrxHoldCurveFunc: one support is a curve on a surface (the held curve),
// the other a free surface. Unknowns (t, u2, v2) with the held curve first,
// (u1, v1, t) with it second. The section is the circle that touches the
// held curve's surface at C(t) and the free surface at S(u, v); its radius
// follows from the geometry: with D = P1 - P2 and d = n1 - n2 (oriented unit
// normals towards the centre), r = -(D . d) / (d . d), the least-squares
// solution of D = -r d, and the residual is R = D + r d. A snap holds t and
// moves (u, v). Trace point values: the unknowns, P1, P2, the centre
// C = (P1 + r n1 + P2 + r n2) / 2 and r (13).
//
// With the spine-plane projection the sections lie in the planes normal to
// the held curve: the free surface's normal is replaced by its unit
// projection into the plane normal to the held curve's tangent.
//
// KrxHold2CurvesFunc: both supports are held curves. Unknowns (t1, t2, a, b)
// and, with a spine, w: the residual is (P1 + a n1) - (P2 + b n2), a and b
// the two distances to the centre; with a spine a fourth equation
// S'(w) . (S(w) - M) = 0 puts the contacts' middle M in the spine's normal
// plane at w, and both normals are projected into that plane. Trace point
// values: the unknowns, P1, P2, C = (P1 + a n1 + P2 + b n2) / 2 (13, or 14
// with the spine).
//
// Both run their trace at unit speed of the middle curve (P1 + P2) / 2.
#pragma once

#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/linalg/KrxFullMatrix.h"

class KrxHoldCurveFunc : public KrxFilletSnapperFunc {
    HEVKR_DECLARE_CLASS(KrxHoldCurveFunc, KrxFilletSnapperFunc)

public:
    KrxHoldCurveFunc();
    ~KrxHoldCurveFunc() override;

    // ---- the tracer's interface
    double GetTolerance() const override { return m_tolerance; }
    // Also false when the evaluation after the snap found no section.
    bool SnapAndEvaluate(double* values, double* d1, double* d2) override;
    bool SnapAndEvaluateFirst(double* values, double* d1, double* d2) override;
    bool IsSamePoint(const double* a, const double* b) const override;
    int GetValueCount() const override { return 13; }
    int GetUnknownCount() const override { return 3; }
    double GetStepLength(const double* a, const double* b) const override;
    int ClassifyPoint(const double* values) const override;
    double GetLengthScale() const override { return m_radius; }
    int GetKind() const override { return 2; }

    // ---- configuration: the last setter wins, one surface and one curve
    // remain, on opposite sides
    void SetFirstHoldCurve(KrxNurbsPCurve* curve, bool keepSide) override;
    void SetFirstSurface(KrxNurbsDiPar* surface, bool keepSide) override;
    void SetSecondHoldCurve(KrxNurbsPCurve* curve, bool keepSide) override;
    void SetSecondSurface(KrxNurbsDiPar* surface, bool keepSide) override;
    void SetSpinePlaneProjection(bool on) override { m_projection = on; }
    void SetTolerance(double tolerance) override { m_tolerance = tolerance; }

    // ---- the snapping system
    // (u, v) of the free surface against the held point of the current
    // snap: the three residuals. Throws HevKrException when the two normals
    // coincide (no finite radius).
    void EvaluateResiduals(const double* uv, double* f) override;
    // From all three unknowns: evaluates the held curve at t first.
    void EvaluateResidualsFull(const double* x, double* f) override;
    void CreateSnappingSolver(bool checkJacobian) override;
    void Snap(double* x) override;
    // With j: the snapping solver's 3 x 2 Jacobian in (u, v) at the held
    // point of the current snap (x is then the solver's (u, v)); its radius
    // below 1e-5 requests a stop. Without j: the full evaluation at the three
    // unknowns; a radius below 1e-6 sets the last snap code to 0 and writes
    // nothing.
    void Evaluate(const double* x, KrxFullMatrix* j, double* tangent, double* curvature, double* data,
                  double* dataD1, double* dataD2) override;
    void ProjectOntoSpinePlane(const double* t, double* n, double* na, double* nb, const double* ts, double* Ws,
                               double* naa, double* nab, double* nbb, const double* tss, double* Was, double* Wbs,
                               double* Wss) const override;

    // The radius of the last evaluation.
    double GetRadius() const { return m_radius; }
    bool IsHeldFirst() const { return m_firstCurve != nullptr; }

private:
    struct Jet;
    // Index of the held parameter among the unknowns.
    int HeldIndex() const { return m_firstCurve != nullptr ? 0 : 2; }
    KrxNurbsPCurve* HeldCurve() const { return m_firstCurve != nullptr ? m_firstCurve : m_secondCurve; }
    KrxNurbsDiPar* FreeSurface() const { return m_firstSurface != nullptr ? m_firstSurface : m_secondSurface; }
    bool FlipHeld() const { return m_firstCurve != nullptr ? m_flipFirst : m_flipSecond; }
    bool FlipFree() const { return m_firstCurve != nullptr ? m_flipSecond : m_flipFirst; }
    // Stores the held point, normal and (with the projection) unit tangent
    // at t.
    void StoreHeldPoint(double t);
    // Both sides as functions of the three unknowns, with second partials
    // when asked.
    void EvaluateJet(const double* x, bool second, Jet& jet) const;

    KrxNurbsDiPar* m_firstSurface = nullptr;
    KrxNurbsDiPar* m_secondSurface = nullptr;
    KrxNurbsPCurve* m_firstCurve = nullptr;
    KrxNurbsPCurve* m_secondCurve = nullptr;
    double m_tolerance = 1e-4;
    bool m_flipFirst = false;
    bool m_flipSecond = false;
    bool m_projection = false;
    KrxFullMatrix m_jacobian;
    double m_radius = 0.0;
    double m_heldPoint[3] = {0, 0, 0};
    double m_heldNormal[3] = {0, 0, 0};
    double m_heldTangent[3] = {0, 0, 0};
};

class KrxHold2CurvesFunc : public KrxFilletSnapperFunc {
    HEVKR_DECLARE_CLASS(KrxHold2CurvesFunc, KrxFilletSnapperFunc)

public:
    KrxHold2CurvesFunc();
    ~KrxHold2CurvesFunc() override;

    // ---- the tracer's interface
    double GetTolerance() const override { return m_tolerance; }
    // Also false when the evaluation after the snap found no section.
    bool SnapAndEvaluate(double* values, double* d1, double* d2) override;
    bool SnapAndEvaluateFirst(double* values, double* d1, double* d2) override;
    bool IsSamePoint(const double* a, const double* b) const override;
    int GetValueCount() const override { return m_projection ? 14 : 13; }
    int GetUnknownCount() const override { return m_projection ? 5 : 4; }
    double GetStepLength(const double* a, const double* b) const override;
    int ClassifyPoint(const double* values) const override;
    int GetKind() const override { return 3; }

    // ---- configuration
    void SetFirstHoldCurve(KrxNurbsPCurve* curve, bool keepSide) override;
    void SetSecondHoldCurve(KrxNurbsPCurve* curve, bool keepSide) override;
    void SetSpinePlaneProjection(bool on) override { m_projection = on; }
    // Stores the spine and switches the spine-plane projection on (the mode
    // is not used). Its parametrisation must be built: a spine that gives
    // no point raises HevKrException.
    void SetSpine(KrxWire* spine, int mode) override;
    void SetTolerance(double tolerance) override { m_tolerance = tolerance; }

    // ---- the snapping system (over all unknowns)
    void EvaluateResiduals(const double* x, double* f) override;
    void CreateSnappingSolver(bool checkJacobian) override;
    void Snap(double* x) override;
    // A distance a or b below 1e-5 requests a stop when the solver's
    // Jacobian is formed; the evaluation there finds no section (the last
    // snap code becomes 0 and nothing is written).
    void Evaluate(const double* x, KrxFullMatrix* j, double* tangent, double* curvature, double* data,
                  double* dataD1, double* dataD2) override;
    void ProjectOntoSpinePlaneSingle(const double* t, double* n, double* na, const double* ts, double* Ws,
                                     double* naa, const double* tss, double* Was, double* Wss) const override;

    KrxWire* GetSpine() const { return m_spine; }

private:
    struct Sides;
    // Both curves (and the spine) at x, with second derivatives when asked.
    // Throws HevKrException for a missing curve or spine.
    void EvaluateSides(const double* x, bool second, Sides& s) const;
    // The Jacobian (row by row) from the sides.
    void FillJacobian(const double* x, const Sides& s, double* j) const;

    KrxNurbsPCurve* m_firstCurve = nullptr;
    KrxNurbsPCurve* m_secondCurve = nullptr;
    KrxWire* m_spine = nullptr;
    double m_tolerance = 1e-4;
    bool m_flipFirst = false;
    bool m_flipSecond = false;
    bool m_projection = false;
    KrxFullMatrix m_jacobian;
};
