// The working object of the patch that closes the gap where three fillets
// meet. Three boundary curves on surfaces form a closed triangle: the base
// C1 from corner A to corner B, the side C2 from B to the apex, the side C3
// from the apex back to A; each is used on the parameter range [0, 1].
//
// It parametrises the boundaries by normalised arc length (one table per
// curve, built incrementally by adaptive Boole integration of the speed) and
// keeps the corner points and corner derivatives by arc length; it tests
// whether the boundaries lie on one sphere and builds the spherical corner;
// and it builds the general three-sided gap patch (ComputeGapPatch).
//
// The boundary curves are borrowed and must outlive the object.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/blends/KrxFunction11.h"
#include "kernel/fitting/KrxInterpol11.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;
class Krx3SideBlend;

// Arc length of the blend's current curve as a function of its parameter.
class Krx3SideBlendShiftFunc : public KrxFunction11 {
public:
    explicit Krx3SideBlendShiftFunc(Krx3SideBlend* blend) : m_blend(blend) {}
    void EvaluateD2(double t, double* value, double* d1, double* d2) override;
    // The foot parameter of the current curve's point at t, searched from t.
    double Value(double t) override;
    bool IsDone() override;

private:
    Krx3SideBlend* m_blend;
};

class Krx3SideBlend : public HevKrBaseUnknown {
public:
    Krx3SideBlend(KrxNurbsPCurve* c1, KrxNurbsPCurve* c2, KrxNurbsPCurve* c3);
    ~Krx3SideBlend() override;
    Krx3SideBlend(const Krx3SideBlend&) = delete;
    Krx3SideBlend& operator=(const Krx3SideBlend&) = delete;

    // Builds the three arc-length tables and the corner data up to the
    // stored levels. False when a curve is missing, has no length, or gives
    // corner data that are not finite (the tables are then not usable).
    bool ComputeArcLengthParametrisations();
    bool PrepareBoundaries() { return ComputeArcLengthParametrisations(); }

    // Arc length s of the current curve at t from the current table's last
    // sample, with s' and s''; returns the accuracy measure and sets the
    // accuracy flag.
    double EvaluateArcLength(double t, double& s, double& ds, double& d2s);
    // Boole's rule with Simpson halves, recursing while they disagree.
    double AdaptiveArcLength(double a, double fa, double c, double fc, double b, double fb, double& estimate,
                             double tolerance, int depth);

    // Sphere through samples of the three boundaries, with the deviation of
    // the samples from the great-circle planes through each curve's corners
    // and of the surface normals from those planes. False when the fit fails.
    bool FitSphereToBoundaries(Krx3DPoint& centre, double& radius, double& fitDeviation, double& planeDeviation,
                               double& normalDeviation);
    // A sphere patch about the centre into the surface and the three
    // great-circle arcs between the corner directions fitted as curves on it
    // (base, first side, second side). The largest fit deviation; -1 when
    // no arc could be fitted.
    double ComputeSphericalCorner(const Krx3DPoint& centre, double radius, KrxNurbsDiPar& surface,
                                  KrxNurbsMonoForm& base, KrxNurbsMonoForm& side1, KrxNurbsMonoForm& side2);
    double ComputeSpherePatch(const Krx3DPoint& centre, double radius, KrxNurbsDiPar& surface,
                              KrxNurbsMonoForm& base, KrxNurbsMonoForm& side1, KrxNurbsMonoForm& side2) {
        return ComputeSphericalCorner(centre, radius, surface, base, side1, side2);
    }

    // Gap patch with continuity levels a (side 1), b (side 2), c (side 3),
    // each 1 to 3. False (surface untouched) for a level out of range or a
    // side-1 chord below 1e-6. True otherwise; whether the boundary was met
    // within the tolerances is then told by the figures below. A patch of a
    // higher level that would meet the carriers' tangent planes worse than
    // the level-1 patch of the same boundary is not handed out: the level-1
    // patch is, and GetGapPatchLevels tells the levels the patch has.
    bool ComputeGapPatch(int a, int b, int c, KrxNurbsDiPar& surface);
    // The levels of the last patch handed out (0 without one).
    void GetGapPatchLevels(int* a, int* b, int* c) const {
        *a = m_gapLevels[0];
        *b = m_gapLevels[1];
        *c = m_gapLevels[2];
    }
    // The figures of the last ComputeGapPatch's patch, measured on it along
    // its three domain curves against the given curves (densely, refined
    // where largest): the largest distance of its border from the curves,
    // the largest angle (radians) between its normal and the curves'
    // surface normals, and, on sides asked for level 2 or more, the largest
    // relative difference of the normal curvatures across the side (normals
    // alike; |k - kc| / max(|k|, |kc|, 1 / chord)). -1 before a patch.
    double GetGapPatchDeviation() const { return m_gapDeviation; }
    double GetGapPatchAngle() const { return m_gapAngle; }
    double GetGapPatchCurvature() const { return m_gapCurvature; }
    // The same figures of one side (0, 1, 2).
    void GetGapPatchSideFigures(int side, double* position, double* angle, double* curvature) const;
    // Whether the patch is within the position, angle and curvature
    // tolerances.
    bool GapPatchMeetsTolerance() const {
        return m_gapDeviation >= 0.0 && m_gapDeviation <= m_tolerance && m_gapAngle <= m_angleTolerance &&
               m_gapCurvature <= m_curvatureTolerance;
    }
    // The angle (radians, default half a degree) and relative curvature
    // (default 0.1) tolerances of the gap patch.
    void SetGapPatchTolerances(double angle, double curvature) {
        m_angleTolerance = angle;
        m_curvatureTolerance = curvature;
    }
    // Rows of the last pass's least-squares system.
    int GetGapPatchRowCount() const { return m_gapRows; }

    void SetLevels(int side, int baseEnd, int baseStart) {
        m_sideLevel = side;
        m_baseEndLevel = baseEnd;
        m_baseStartLevel = baseStart;
    }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    double GetTolerance() const { return m_tolerance; }
    KrxNurbsPCurve* GetCurve(int k) const { return m_curves[k]; }
    const KrxInterpol11& GetTable(int k) const { return m_tables[k]; }
    bool GetAccuracyFlag() const { return m_accurate; }
    KrxNurbsPCurve* GetCurrentCurve() const { return m_current; }
    // Makes curve k current with no table: lengths are then measured from 0.
    void SelectCurve(int k) {
        m_current = k >= 0 && k < 3 ? m_curves[k] : nullptr;
        m_currentTable = nullptr;
    }
    // Tilt of the pole in the last spherical corner.
    double GetLastTilt() const { return m_lastTilt; }

    // Corner points and derivatives by normalised arc length (index 0, 1, 2:
    // first, second, third derivative).
    Krx3DPoint cornerA, cornerB, apex2, apex3;
    Krx3DVector c1AtA[3], c1AtB[3], c2AtB[3], c3AtA[3];
    Krx3DVector c2AtApex, c3AtApex;

private:
    friend class Krx3SideBlendShiftFunc;
    void Speed(double t, double& speed, double& derivative) const;
    // Point and derivatives of curve k at normalised arc length s, and the
    // unit surface normal; false where the curve gives no normal.
    bool EvaluateAtLength(int k, double s, double* point, double* d1, double* normal) const;

    KrxNurbsPCurve* m_curves[3];
    KrxNurbsPCurve* m_current = nullptr;
    KrxInterpol11 m_tables[3];
    KrxInterpol11* m_currentTable = nullptr;
    bool m_accurate = false;
    bool m_state = false;
    int m_sideLevel = 1;
    int m_baseEndLevel = 1;
    int m_baseStartLevel = 1;
    double m_tolerance = 0.001;
    double m_lastTilt = 0.0;
    double m_gapDeviation = -1.0;
    double m_gapAngle = -1.0;
    double m_gapCurvature = -1.0;
    double m_gapSides[3][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
    double m_angleTolerance = 0.0087266462599716;
    double m_curvatureTolerance = 0.1;
    int m_gapRows = 0;
    int m_gapLevels[3] = {0, 0, 0};
    // The gap patch at the given levels, measured.
    bool SolveGapPatch(int a, int b, int c, KrxNurbsDiPar& surface);
    // Measures the patch into the gap figures; levels a, b, c by side.
    void MeasureGapPatch(const KrxNurbsDiPar& surface, const int* levels);

    friend class Krx3SideGapPatch;
};
