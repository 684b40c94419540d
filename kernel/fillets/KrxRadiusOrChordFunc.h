// Cross-section function of the radius-or-chord fillet between two support
// surfaces. Unknowns: (u1, v1) of the first contact, (u2, v2) of the second.
// Equations: the two candidate centres S1 + a N1 and S2 + a N2 coincide, a
// being the radius, or in chord mode c / |N1 - N2| for the chord c (the
// oriented normals point from the contacts towards the centre).
//
// Trace point values: the unknowns, P1, P2, the centre C = mean of the two
// candidate centres, then the radius in chord mode (13 values for a
// constant radius, 14 for a constant chord).
//
// Along a law the law (spine) parameter w is a fifth unknown and a fourth
// equation places the section on the spine: mode 1, the contacts' mid
// point lies in the spine's normal plane at w; mode 0, the spine point lies
// in the plane of the two normals through that mid point. Values: the five
// unknowns, P1, P2, C, the radius (15), or the chord and the radius (16).
#pragma once

#include <vector>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/queries/KrxSurfaceNearest.h"

class KrxRadiusOrChordFunc : public KrxFilletSnapperFunc {
    HEVKR_DECLARE_CLASS(KrxRadiusOrChordFunc, KrxFilletSnapperFunc)

public:
    KrxRadiusOrChordFunc();
    ~KrxRadiusOrChordFunc() override;

    // ---- the tracer's interface
    double GetTolerance() const override { return m_tolerance; }
    bool IsSamePoint(const double* a, const double* b) const override;
    int GetValueCount() const override;
    int GetUnknownCount() const override { return m_variable ? 5 : 4; }
    int GetPeriodicUnknown(double* low, double* high) const override;
    double GetStepLength(const double* a, const double* b) const override;
    int ClassifyPoint(const double* values) const override;
    bool IsClamped() const override { return m_nearFocal; }
    double GetLengthScale() const override { return m_chordMode ? m_chord : m_radius; }
    void GetDirectionRatio(double* pair) const override;
    int GetKind() const override { return 1; }

    // ---- configuration
    void SetFirstSurface(KrxNurbsDiPar* surface, bool keepSide) override;
    void SetSecondSurface(KrxNurbsDiPar* surface, bool keepSide) override;
    void SetSpinePlaneProjection(bool on) override;
    void SetSpine(KrxWire* spine, int mode) override;
    void SetRadius(double radius) override;
    void SetChord(double chord) override;
    void SetVariableRadius(const KrxNurbsBlendLaw& law, const double* values) override;
    void SetVariableChord(const KrxNurbsBlendLaw& law, const double* values) override;
    void SetTolerance(double tolerance) override { m_tolerance = tolerance; }

    // ---- the snapping system
    void EvaluateResiduals(const double* x, double* f) override;
    void CreateSnappingSolver(bool checkJacobian) override;
    void Snap(double* x) override;
    void Evaluate(const double* x, KrxFullMatrix* j, double* tangent, double* curvature, double* data,
                  double* dataD1, double* dataD2) override;

    // Ball clearance of the snapped sections: with a tolerance of 0 or more,
    // a snapped section with both contacts on their supports' real domains
    // (widened by the function's tolerance) whose ball centre lies closer
    // than the radius minus the clearance tolerance to either support
    // (anywhere on it, as the support's global closest point measures it,
    // not only at the contact's foot) is no section: the snap answers code
    // 0. A negative tolerance (the default) checks nothing. Only the spans
    // whose boxes come within that reach of the centre are searched.
    void SetClearanceTolerance(double tolerance) { m_clearanceTolerance = tolerance; }
    // Sections refused for their clearance since the function was made.
    int GetClearanceRefusalCount() const { return m_clearanceRefusals; }
    // Whether the ball of the section at the unknowns x lies clear of both
    // supports by the clearance tolerance (true when nothing is checked).
    bool IsBallClear(const double* x);
    // Pieces of the supports searched by the clearance checks since the
    // function was made (the work of the checks, for tests and benchmarks).
    long long GetClearanceWork() const { return m_clearanceWork; }
    // Developer switch, off unless a test sets it: every clearance check of
    // every function of the process is done a second time by the support's
    // global closest point, and the checks whose answers differ are counted.
    struct ClearanceAudit {
        long long checks = 0;       // support checks made since the switch was set
        long long disagreements = 0;
        long long work = 0;         // pieces the bounded checks searched
    };
    static void SetClearanceAudit(bool on);
    static ClearanceAudit GetClearanceAudit();

    double GetRadius() const { return m_radius; }
    double GetChord() const { return m_chord; }
    bool IsChordMode() const { return m_chordMode; }
    bool IsVariable() const { return m_variable; }

private:
    struct Side;
    // Point, unit oriented normal and their derivatives at (u, v); second
    // derivatives only when asked. Throws HevKrException when the surface
    // gives no normal there.
    // Whether some point of the support lies nearer to the centre than reach.
    bool IsSupportWithin(KrxNurbsDiPar& support, const Krx3DPoint& centre, double reach);
    bool IsSupportWithinReach(KrxNurbsDiPar& support, const Krx3DPoint& centre, double reach);
    void EvaluateSide(const KrxNurbsDiPar* surface, bool flip, const double* uv, bool second, Side& s) const;
    // Along a law: residuals (4), the Jacobian (4 x 5, row by row) and the
    // values after the unknowns at x; any output may be null. keepFlags:
    // record the near-focal flag of this evaluation.
    void EvaluateOnLaw(const double* x, double* f, double* j, double* data, bool keepFlags);
    void EvaluateLawPoint(const double* x, double* tangent, double* curvature, double* data, double* dataD1,
                          double* dataD2, KrxFullMatrix& jm);

    KrxNurbsDiPar* m_first = nullptr;
    KrxNurbsDiPar* m_second = nullptr;
    KrxWire* m_spine = nullptr;
    KrxNurbsBlendLaw m_law;
    double m_tolerance = 1e-4;
    double m_directionRatio = 1.0;
    double m_directionRatioDerivative = 0.0;
    bool m_flipFirst = false;
    bool m_flipSecond = false;
    KrxFullMatrix m_jacobian;
    bool m_variable = false;
    bool m_chordMode = false;
    bool m_radiusMode = false;
    bool m_nearFocal = false;
    double m_chord = 0.0;
    double m_radius = 0.0;
    std::vector<double> m_radiusValues;
    std::vector<double> m_chordValues;
    int m_spineMode = 0;
    bool m_useSpine = false;
    double m_clearanceTolerance = -1.0;
    int m_clearanceRefusals = 0;
    long long m_clearanceWork = 0;
    KrxSurfaceNearestSearch m_clearanceSearch;
    // The last ball each support was shown clear of, with a sliver more than
    // its reach (see IsSupportWithinReach): a centre near enough to it needs
    // no search. Forgotten when a support is set.
    struct ClearBall {
        const KrxNurbsDiPar* support = nullptr;
        const void* tree = nullptr;
        double centre[3] = {0.0, 0.0, 0.0};
        double reach = 0.0;  // the reach the support was shown clear of
    };
    ClearBall m_clearBalls[2];
};
