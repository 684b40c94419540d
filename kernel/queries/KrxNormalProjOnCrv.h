// Normal projection of a point onto a kernel curve: the parameter t at which
// the distance vector from the curve point to the given point is orthogonal to
// the tangent.
//
// Without a start (ProjectPoint, and Project when no start was set) the answer
// is the global nearest point of the search range, to the projection
// tolerance: curve families and curves on surfaces are searched by a branch
// and bound over their span bounds (KrxCurveSpanBounds), seeded by the
// nearest sample; lines and circles are solved in closed form, and a foot
// that leaves an open arc or a segment is replaced by its nearer end. When the
// search range reaches beyond the curve's domain (a search margin, or bounds
// beyond the domain) the domain is searched globally and the part beyond it
// locally, by the damped Newton iteration started at the nearer domain end
// whose distance still falls outwards; the smaller answer wins, and
// GetFootKind() tells kFootBeyond when its foot lies beyond the domain.
// The projections answer false when the nearest point lies on a search bound
// with the distance still falling outwards (the bound's parameter is left in
// t), and false with t untouched when no foot is found (a point that is not
// finite, an empty curve, an exhausted work bound).
//
// With a start (ProjectPointFrom, Project after SetPointAndStart) the
// projection is local: a damped Newton iteration on t (a trust-region
// iteration that switches between the Newton step for the orthogonality
// residual where the squared distance is convex and a Gauss-Newton step on the
// squared distance elsewhere) from the given parameter. Stationary points that
// are not minima are left by probing both sides.
//
// A projector is meant to be reused: the samples are computed once per curve
// and search range. The curve is held by plain pointer and must outlive the
// projector; the projector never frees it. When the search bounds reach
// beyond the curve's domain the curve's extrapolation is switched on (and
// left on).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/queries/KrxFootKind.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <vector>

class KrxCurve;
class KrxLine;

class KrxNormalProjOnCrv : public HevKrBaseUnknown {
public:
    KrxNormalProjOnCrv();
    explicit KrxNormalProjOnCrv(KrxCurve* curve);
    explicit KrxNormalProjOnCrv(const HevKrRefPtr<KrxCurve>& curve);
    KrxNormalProjOnCrv(const Krx3DPoint& point, KrxCurve* curve);
    KrxNormalProjOnCrv(const Krx3DPoint& point, const HevKrRefPtr<KrxCurve>& curve);
    KrxNormalProjOnCrv(const KrxNormalProjOnCrv&) = delete;
    KrxNormalProjOnCrv& operator=(const KrxNormalProjOnCrv&) = delete;
    ~KrxNormalProjOnCrv() override;

    // Replaces the curve; clears the Newton and sampled flags and removes the
    // bounds. The start-given flag is kept.
    void SetCurve(KrxCurve* curve);
    void SetCurve(const HevKrRefPtr<KrxCurve>& curve);
    // The inner limits keep the tolerance of the last sampling.
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    // margin > 0: bounds = [first knot - margin, last knot + margin];
    // otherwise no bounds. Clears the sampled flag.
    void SetSearchMargin(double margin);
    void SetSearchBounds(double low, double high);
    // Stores the point and clears the start-given flag.
    void SetPoint(const Krx3DPoint& point);
    // Stores the point and makes t0 the start of every later Project.
    void SetPointAndStart(const Krx3DPoint& point, double t0);
    // Samples the curve (extra control points added to the count for a
    // denser sampling) and sets the sampled flag.
    void PrepareSamples(int extra);
    // Projects the stored point: locally from the given start when one was
    // set, else globally over the search range. t receives the answer.
    bool Project(double& t);
    // The global nearest point of the search range (lines and circles in
    // closed form).
    bool ProjectPoint(const Krx3DPoint& point, double& t);
    // Projects the point from the parameter given in t; the result goes back
    // to t.
    bool ProjectPointFrom(const Krx3DPoint& point, double& t);

    // ---- state, for callers that read the result or the settings
    double GetParameter() const { return m_t; }
    // Where the foot of the last projection lies (see KrxFootKind.h).
    KrxFootKind GetFootKind() const { return m_footKind; }
    double GetStartRadius() const { return m_startRadius; }
    double GetTolerance() const { return m_tolerance; }
    double GetLowBound() const { return m_low; }
    double GetHighBound() const { return m_high; }
    bool IsNewtonMode() const { return m_newton != 0; }
    bool IsSampled() const { return m_sampled != 0; }
    bool IsStartGiven() const { return m_startGiven != 0; }
    int GetSampleCount() const { return m_sampleCount; }
    const std::vector<double>& GetSampleParameters() const { return m_sampleParameters; }
    KrxCurve* GetCurve() const { return m_curve; }

private:
    struct Eval {
        double C[3];
        double D1[3];
        double D2[3];
    };

    void Init();
    void FindViews();
    // Closed-form foot on a circle: -1 when the curve is not a circle, else
    // the circle's on-arc flag (t receives the parameter).
    int ProjectOntoCircle(const Krx3DPoint& point, double& t);
    // Circles and lines in closed form: 1 on the curve's domain, 0 beyond
    // it, -1 for any other curve (left to the iteration).
    int ProjectClosedForm(const Krx3DPoint& point, double& t);
    // Point and derivatives of the curve at t (3-D; a 2-D curve gets z 0).
    void Evaluate(double t, Eval& e, bool second) const;
    void StartFromSamples();
    void StartFromGuess();
    bool Iterate();
    // The global search of the stored point over the search range.
    bool ProjectGlobal(double& t);
    // The local search beyond one domain end (low side: below the start);
    // false when there is nothing beyond to search or no answer there.
    bool SearchBeyond(bool lowSide, double domainStart, double domainEnd, double& t, double& distanceSq,
                      bool& onBound);
    // Squared distance to the stored point and the outward slope test at t.
    double DistanceSqAt(double t) const;
    // True when the distance still falls when leaving t downwards (low) or
    // upwards (not low) by more than the tolerance.
    bool FallsOutward(double t, bool low) const;
    // Sets the kind of a local answer from the iteration's result.
    void SetLocalKind(bool ok);

    double m_t = 0.0;
    double m_startRadius = 0.0;
    double m_tolerance = 1e-8;
    double m_low = 1.0;
    double m_high = 0.0;
    double m_innerLow = 0.0;
    double m_innerHigh = 0.0;
    Krx3DPoint m_point;
    KrxCurve* m_curve = nullptr;
    unsigned char m_newton = 0;
    unsigned char m_sampled = 0;
    unsigned char m_startGiven = 0;
    KrxLine* m_line = nullptr;
    std::vector<double> m_sampleParameters;
    Krx3AxesArray m_samplePoints;
    int m_sampleCount = 0;
    int m_nearest = 0;
    KrxFootKind m_footKind = kFootNotFound;
    // Set by the iteration when it stopped at a search bound: -1 low, 1 high.
    int m_boundStop = 0;
};
