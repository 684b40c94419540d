// Fillet held on two given curves: both supports are curves on surfaces and
// the two rails of every section run along them. A section's centre is where
// the two surface normals at the contacts meet, at the free distances a and
// b, so the legs may differ. With a spine every section lies in the spine's
// normal plane through the middle of its contacts.
//
// Boundary solutions are the two curves' ends and the points where each
// curve crosses its surface's boundary; a trace explains a solution by
// passing through it. Segment components: t1, t2, a, b (and the spine
// parameter w), then P1, P2, C: 13, or 14 with the spine.
#pragma once

#include <memory>
#include <vector>

#include "kernel/fillets/KrxGeoFillet.h"

class KrxFilletStartPCrvGrid;

class KrxHold2CurvesFillet : public KrxGeoFillet {
    HEVKR_DECLARE_CLASS(KrxHold2CurvesFillet, KrxGeoFillet)

public:
    KrxHold2CurvesFillet();
    ~KrxHold2CurvesFillet() override;

    // side < 0: the curve's surface normal is used reversed. Each setter
    // makes that curve's start grid anew.
    void SetFirstHoldCurve(KrxNurbsPCurve* curve, int side) override;
    void SetSecondHoldCurve(KrxNurbsPCurve* curve, int side) override;
    // Stores the spine and uses it (the mode is not used).
    void SetSpine(KrxWire* spine, int mode) override;
    // Off, or on when a spine is set.
    void SetUseSpine(bool on) override;
    void SetTolerance(double tolerance) override { m_tolerance = tolerance; }
    void SetDomainExtension(double factor) override { m_domainExtension = factor; }
    // False without both curves, for a tolerance that is not a positive
    // number or a negative domain extension, and when no trace explains a
    // boundary solution. HevKrException from a degenerate section passes
    // to the caller with no half-built segment left.
    bool Compute() override;

    void EvaluateFirstContact(double t, double* uv, double* d1, double* d2) override;
    void EvaluateSecondContact(double t, double* uv, double* d1, double* d2) override;
    void EvaluateFirstCurveParameter(double t, double* w, double* d1, double* d2) override;
    void EvaluateSecondCurveParameter(double t, double* w, double* d1, double* d2) override;
    void EvaluateFirstRail(double t, double* p, double* d1, double* d2) override;
    void EvaluateSecondRail(double t, double* p, double* d1, double* d2) override;
    void EvaluateCenter(double t, double* c, double* d1) override;
    double GetChord(double t) override;
    double GetSpineParameter(double t) override;

    bool IsUsingSpine() const { return m_useSpine; }
    // Number of boundary solutions found before tracing by the last Compute.
    int GetBoundarySolutionCount() const { return m_boundarySolutionCount; }

private:
    struct Solution {
        double point[3];  // contact mid point, or the curve end passed
        double x[5];      // t1, t2, a, b, w
        int code;         // 1..12
    };
    // Boundary solutions from one curve's ends and crossings (side 0 the
    // first curve, 1 the second).
    void FindCurveSolutions(int side, std::vector<Solution>& out, bool* endFound);

    KrxNurbsPCurve* m_firstCurve = nullptr;
    KrxNurbsPCurve* m_secondCurve = nullptr;
    KrxWire* m_spine = nullptr;
    bool m_firstNegative = false;
    bool m_secondNegative = false;
    bool m_useSpine = false;
    double m_tolerance = 1e-4;
    double m_domainExtension = 1.0;
    std::unique_ptr<KrxFilletStartPCrvGrid> m_firstGrid;
    std::unique_ptr<KrxFilletStartPCrvGrid> m_secondGrid;
    int m_boundarySolutionCount = 0;
    // Curve ends (first start, first end, second start, second end): point
    // and parameter, remembered while finding the solutions.
    double m_endPoints[4][3] = {};
    double m_endParameters[4] = {};
};
