// Curvature combs on host geometry: for one curve, one brep trim, or the
// iso-curves of one surface or trimmed face, pairs of polylines: a base
// through the sample points and a comb through the comb tips. Combs point
// away from the centre of curvature; on a surface a tooth is the surface's
// normal curvature along the curve, drawn along the normal, and the comb of
// an iso-curve carries its envelope at as many more points as keep it within
// 1 % of the largest tooth of the curvature between the teeth.
//
// The polylines are made by the engine and handed to the caller by
// GetPolylines, who then owns them. Polylines a caller did not take are
// freed by the engine at the next Compute or when it is destroyed.
#pragma once

#include <vector>

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_point.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "topology/HevKrONObjectHolder.h"

class ON_BrepFace;
class ON_BrepTrim;
class ON_Surface;

// The tip polyline of an iso-curve comb may carry its envelope at more points
// than there are teeth: (teeth - 1) * stride + 1 points, tooth k at point
// k * stride. The stride of a pair from its two counts; 1 (tooth k at point
// k) for equal counts or counts that do not fit.
inline int CombToothStride(int baseCount, int tipCount) {
    if (baseCount < 2 || tipCount <= baseCount || (tipCount - 1) % (baseCount - 1) != 0) return 1;
    return (tipCount - 1) / (baseCount - 1);
}

class Curvature_Comb {
public:
    Curvature_Comb();
    ~Curvature_Comb();
    Curvature_Comb(const Curvature_Comb&) = delete;
    Curvature_Comb& operator=(const Curvature_Comb&) = delete;

    // A curve (or a brep trim); clears clip to face.
    void SetCurve(const GeometryRef<ON_Curve>& curve);
    // A surface (or a brep face): the iso-curve positions span its domain,
    // or, for a trimmed face, the box of its outer loop, and the iso-curves
    // are clipped to the face.
    void SetSurface(const GeometryRef<ON_Surface>& surface);
    // Taken only when above 0.
    void SetSamples(int samples);
    void SetIsoCount(int count);
    void SetIsoDirection(bool constantV) { m_isoDirection = constantV; }
    void SetRadiusMode(bool radius) { m_radiusMode = radius; }
    void SetScale(double scale) { m_scale = scale; }
    // Taken only when at least 0.001.
    void SetTrimTolerance(double tolerance);

    // Empties both lists, then the iso-curve combs (with a surface; always
    // true) or the curve comb (with a curve); false when neither is set.
    bool Compute();
    // False when there is no base polyline; else appends both lists to the
    // caller's, who owns the polylines from then on.
    bool GetPolylines(ON_SimpleArray<ON_Polyline*>& bases, ON_SimpleArray<ON_Polyline*>& combs);

    // 0, 1, 2: comb lengths weighted by the x, y or z component of a unit
    // direction; 3 none.
    int m_componentMode = 3;
    bool m_normalProjection = true;

    int GetSamples() const { return m_samples; }
    int GetIsoCount() const { return m_isoCount; }
    double GetTrimTolerance() const { return m_trimTolerance; }
    bool GetClipToFace() const { return m_clipToFace; }
    const ON_Interval& GetUInterval() const { return m_uInterval; }
    const ON_Interval& GetVInterval() const { return m_vInterval; }

    // The comb of a curve on the surface whose 2-D curve is a polyline of at
    // least two vertices: one tip per vertex; false (nothing) otherwise.
    bool CombOfCurveOnSurface(const ON_Curve& curve2d, const ON_Surface& surface, ON_Polyline& comb) const;

private:
    void ClearOwned();
    bool ComputeCurveComb();
    bool ComputeTrimComb(const ON_BrepTrim& trim);
    bool ComputeIsoCombs();
    // The tip of a sample; normal null on the plain curve path.
    ON_3dPoint CombPoint(const ON_3dPoint& p, ON_3dVector k, const ON_3dVector* normal, bool scaled) const;
    void Append(ON_Polyline* base, ON_Polyline* comb);

    GeometryRef<ON_Surface> m_surface;
    GeometryRef<ON_Curve> m_curve;
    GeometryRef<ON_BrepFace> m_face;
    int m_samples = 20;
    int m_isoCount = 1;
    bool m_isoDirection = false;
    bool m_radiusMode = false;
    double m_scale = 1.0;
    bool m_clipToFace = false;
    ON_Interval m_uInterval;
    ON_Interval m_vInterval;
    double m_trimTolerance = 0.01;
    ON_SimpleArray<ON_Polyline*> m_bases;
    ON_SimpleArray<ON_Polyline*> m_combs;
    // Whether the lists were handed to a caller (who then owns them).
    bool m_handedOut = false;
};

// The curvature vector of the curve at t (pointing to the centre of
// curvature); zero where the first derivative vanishes or evaluation fails.
ON_3dVector CurveCurvatureVector(const ON_Curve& curve, double t);
