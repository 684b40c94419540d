// Fillet held on one given curve: one support is a curve on a surface (the
// held curve), the other a free surface. One rail runs along the held curve,
// the other on the free surface; each section is the circle that touches the
// held curve's surface at the held point and the free surface at its
// contact, so the radius follows from the geometry. The held curve may be
// the first or the second support.
//
// Boundary solutions: the held curve's ends and its crossings of its
// surface's boundary, and the free surface's four edges. Segment
// components: the unknowns ((t1, u2, v2) with the held curve first,
// (u1, v1, t2) with it second), P1, P2, C and the radius (13).
#pragma once

#include <memory>
#include <vector>

#include "kernel/fillets/KrxGeoFillet.h"

class KrxFilletStartPCrvGrid;
class KrxFilletStartSurfGrid;

class KrxHoldCurveFillet : public KrxGeoFillet {
    HEVKR_DECLARE_CLASS(KrxHoldCurveFillet, KrxGeoFillet)

public:
    KrxHoldCurveFillet();
    ~KrxHoldCurveFillet() override;

    // side < 0: the support's normal is used reversed. The setters keep one
    // surface and one curve on opposite sides (the last setter wins) and
    // make that side's start grid anew.
    void SetFirstSurface(KrxNurbsDiPar* surface, int side) override;
    void SetSecondSurface(KrxNurbsDiPar* surface, int side) override;
    void SetFirstHoldCurve(KrxNurbsPCurve* curve, int side) override;
    void SetSecondHoldCurve(KrxNurbsPCurve* curve, int side) override;
    KrxNurbsPCurve* GetFirstHoldCurve() const override { return m_firstCurve; }
    KrxNurbsPCurve* GetSecondHoldCurve() const override { return m_secondCurve; }
    // Sections in the planes normal to the held curve.
    void SetUseSpine(bool on) override { m_projection = on; }
    void SetTolerance(double tolerance) override { m_tolerance = tolerance; }
    void SetDomainExtension(double factor) override { m_domainExtension = factor; }
    // False without one surface and one curve on opposite sides, for a
    // tolerance that is not a positive number or a negative extension, and
    // when no trace explains a boundary solution. HevKrException from a
    // degenerate section passes to the caller with no half-built segment.
    bool Compute() override;

    void EvaluateFirstContact(double t, double* uv, double* d1, double* d2) override;
    void EvaluateSecondContact(double t, double* uv, double* d1, double* d2) override;
    void EvaluateFirstCurveParameter(double t, double* w, double* d1, double* d2) override;
    void EvaluateSecondCurveParameter(double t, double* w, double* d1, double* d2) override;
    void EvaluateFirstRail(double t, double* p, double* d1, double* d2) override;
    void EvaluateSecondRail(double t, double* p, double* d1, double* d2) override;
    void EvaluateCenter(double t, double* c, double* d1) override;
    double GetChord(double t) override;
    double GetRadius(double t) override;

    int GetBoundarySolutionCount() const { return m_boundarySolutionCount; }

private:
    struct Solution {
        double point[3];  // contact mid point, or the held curve's end passed
        double x[3];      // the unknowns
        int code;         // 1..10
    };

    KrxNurbsDiPar* m_firstSurface = nullptr;
    KrxNurbsDiPar* m_secondSurface = nullptr;
    KrxNurbsPCurve* m_firstCurve = nullptr;
    KrxNurbsPCurve* m_secondCurve = nullptr;
    bool m_firstNegative = false;
    bool m_secondNegative = false;
    bool m_projection = false;
    double m_tolerance = 1e-4;
    double m_domainExtension = 1.0;
    std::unique_ptr<KrxFilletStartPCrvGrid> m_curveGrid;
    std::unique_ptr<KrxFilletStartSurfGrid> m_surfaceGrid;
    int m_boundarySolutionCount = 0;
};
