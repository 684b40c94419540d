// A ruled strip around a curve: its middle line (iso-curve u = 0) is the
// curve and its cross direction at each control point slides from the start
// direction D0 to the end direction D1. The cross directions point away
// from a centre that moves from the foot of the apex on the start line to the
// foot on the end line, the apex being where the two end lines come closest.
//
// U runs over [-w, w] (order 2) with w the distance between the curve's first
// and last control points; V is the curve's knot vector. The curve is
// referenced, not owned; the setters change it.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

class KrxNurbsMonoForm;
class Krx3DPoint;
class Krx3DVector;

class KrxCurveStripSurface : public KrxNurbsDiPar {
public:
    KrxCurveStripSurface(KrxNurbsMonoForm* curve, const double* d0, const double* d1);
    ~KrxCurveStripSurface() override;

    void Reset(KrxNurbsMonoForm* curve, const double* d0, const double* d1);
    void SetStartPoint(const Krx3DPoint& point, const double* direction);
    void SetEndPoint(const Krx3DPoint& point, const double* direction);
    void SetCurveControlPoint(int index, const Krx3DPoint& point);
    void Rebuild();

    double GetHalfWidth() const { return m_halfWidth; }
    bool IsParallel() const { return m_parallel; }

private:
    KrxNurbsMonoForm* m_curve = nullptr;
    KrxKnotVector m_curveKnots;
    double m_foot0[3] = {0, 0, 0};
    double m_foot1[3] = {0, 0, 0};
    double m_d0[3] = {1, 0, 0};
    double m_d1[3] = {1, 0, 0};
    double m_halfWidth = 0.0;
    bool m_rebuild = true;
    bool m_parallel = false;
};

// A ribbon through a 3-D curve: the strip above, made on a copy of the
// curve, its cross direction sliding from the start vector to the end
// vector and reaching the curve's chord length to both sides. Laid across a
// surface along the surface's normals, it cuts the surface in the curve
// projected onto it. Null for a curve of fewer than two control points or
// of another dimension than 3, or for a zero vector.
HevKrRefPtr<KrxNurbsDiPar> CreateNormalRibbon(const KrxNurbsMonoForm& curve, const Krx3DVector& startVector,
                                              const Krx3DVector& endVector);
