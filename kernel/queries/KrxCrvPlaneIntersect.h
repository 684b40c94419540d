// Crossing of a kernel curve family (first form) with a plane.
//
// g(t) = n . (Q - C(t)) with Q the plane's reference point and n its unit
// normal. The curve is sampled along the Greville abscissae of its knot
// vector; chords that the plane may cross (chord length above the plane
// distance of the chord's midpoint) are searched by a safeguarded
// second-order Newton iteration confined to the chord's span.
//
// Intersect (global): of all crossings found, the one whose curve point is
// nearest to Q (the earlier chord on equal distances). IntersectNear (local):
// the crossing reached from the given start, which may walk into the
// neighbouring sample spans. Every failure is a false answer; the parameter
// then holds the last value reached. A plane whose normal is zero or not
// finite, and a missing curve, give false at once.
//
// The curve is held by plain pointer and must outlive the object. An interval
// reaching beyond the domain is searched on the curve's extension: the
// curve's extrapolation is switched on during the search and set back to what
// it was afterwards.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <vector>

class KrxNurbsMonoForm;

class KrxCrvPlaneIntersect : public HevKrBaseUnknown {
public:
    KrxCrvPlaneIntersect();
    KrxCrvPlaneIntersect(const Krx3DPoint& point, const Krx3DVector& normal, KrxNurbsMonoForm* curve);
    explicit KrxCrvPlaneIntersect(KrxNurbsMonoForm* curve);
    KrxCrvPlaneIntersect(const KrxCrvPlaneIntersect&) = delete;
    KrxCrvPlaneIntersect& operator=(const KrxCrvPlaneIntersect&) = delete;
    ~KrxCrvPlaneIntersect() override;

    // Stores the curve, resets the interval to the whole domain and clears
    // the prepared and local flags.
    void SetCurve(KrxNurbsMonoForm* curve);
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    // Search interval; start > end means the curve's whole domain.
    void SetInterval(double start, double end);
    // margin > 0: [first knot - margin, last knot + margin]; otherwise the
    // whole domain.
    void SetExtendedDomain(double margin);
    void SetPlane(const Krx3DPoint& point, const Krx3DVector& normal);
    void SetPlaneAndStart(const Krx3DPoint& point, const Krx3DVector& normal, double start);

    // Global search; t receives the crossing (the last parameter tried when
    // none was found).
    bool Intersect(const Krx3DPoint& point, const Krx3DVector& normal, double& t);
    // Local search from t; t receives the parameter reached.
    bool IntersectNear(const Krx3DPoint& point, const Krx3DVector& normal, double& t);
    // With the plane already set: local search in local mode, else global.
    bool Solve(double& t);

    double GetParameter() const { return m_t; }
    double GetParameterAccuracy() const { return m_accuracy; }
    double GetDistanceToReference() const { return m_distance; }
    double GetTolerance() const { return m_tolerance; }
    bool IsLocalMode() const { return m_local; }
    const std::vector<double>& GetSamples() const { return m_samples; }

private:
    bool Prepare();
    void MarkCandidates();
    bool GlobalSearch();
    bool LocalSearch();
    bool Newton();
    // g, g' and g'' at t (derivatives only when the pointers are given); the
    // curve point into c and its first derivative into d1 when given.
    double PlaneFunction(double t, double* m, double* o, double* c, double* d1) const;
    void SetLocalSpan(int k);
    bool PlaneUsable() const;

    double m_t = 0.0;
    double m_maxStep = 0.0;
    double m_accuracy = 0.0;
    double m_distance = 0.0;
    double m_tolerance = 1e-8;
    double m_intervalStart = 1.0;
    double m_intervalEnd = 0.0;
    double m_lower = 0.0;
    double m_upper = 0.0;
    Krx3DPoint m_point;
    Krx3DVector m_normal;
    KrxNurbsMonoForm* m_curve = nullptr;
    bool m_prepared = false;
    bool m_local = false;
    // The interval reaches beyond the curve's domain.
    bool m_extended = false;
    std::vector<double> m_samples;
    std::vector<double> m_chordLengths;
    std::vector<double> m_midpoints;
    std::vector<char> m_candidates;
    int m_chordCount = 0;
    int m_span = 0;
    // Evaluation buffer (all forms of the family, point and two derivatives).
    mutable std::vector<double> m_buffer;
};
