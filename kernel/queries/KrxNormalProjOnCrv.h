// Normal projection of a point onto a kernel curve: the parameter t at which
// the distance vector from the curve point to the given point is orthogonal to
// the tangent, the nearest such foot point being sought.
//
// Lines are solved in closed form by the line's own projection; every other
// curve by a damped Newton iteration on t (a trust-region iteration that
// switches between the Newton step for the orthogonality residual where the
// squared distance is convex and a Gauss-Newton step on the squared distance
// elsewhere), started from the nearest of a set of sample points or from a
// guess. Stationary points that are not minima are left by probing both
// sides.
//
// A projector is meant to be reused: the samples are computed once per curve
// and search range. The curve is held by plain pointer and must outlive the
// projector; the projector never frees it. When the search bounds reach
// beyond the curve's domain the curve's extrapolation is switched on (and
// left on).
#pragma once

#include "framework/HevKrBaseUnknown.h"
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
    // Projects the stored point, from the given start when one was set,
    // else from the nearest sample. t receives the current parameter.
    bool Project(double& t);
    // Projects the point from the nearest sample (lines in closed form).
    bool ProjectPoint(const Krx3DPoint& point, double& t);
    // Projects the point from the parameter given in t; the result goes back
    // to t.
    bool ProjectPointFrom(const Krx3DPoint& point, double& t);

    // ---- state, for callers that read the result or the settings
    double GetParameter() const { return m_t; }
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
};
