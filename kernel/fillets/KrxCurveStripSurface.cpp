/*
 * Builds a ruled surface of two rows of control points, one on either side of a curve's control
 * points. When m_rebuild is set, Rebuild first derives the half width, the two feet and the end
 * rows; it then recomputes the inner rows from the curve's present control points. The setters
 * write through to the referenced curve without touching the surface, which lags behind until
 * Rebuild is called. CreateNormalRibbon runs the construction once on a private copy.
 */
#include "kernel/fillets/KrxCurveStripSurface.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"

#include <cmath>

namespace {

// Unit (a - b), or zero when a and b coincide.
void UnitDifference(const double* a, const double* b, double* out) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    if (!Vec3Unit(d, out)) {
        out[0] = out[1] = out[2] = 0.0;
    }
}

}  // namespace

KrxCurveStripSurface::KrxCurveStripSurface(KrxNurbsMonoForm* curve, const double* d0, const double* d1) {
    Reset(curve, d0, d1);
}

KrxCurveStripSurface::~KrxCurveStripSurface() {
    m_curve = nullptr;
}

// The knots are copied here and Rebuild does not read them from the curve again, so a curve whose
// knot vector changes needs another Reset.
void KrxCurveStripSurface::Reset(KrxNurbsMonoForm* curve, const double* d0, const double* d1) {
    m_curve = curve;
    if (m_curve != nullptr) {
        m_curveKnots = m_curve->GetKnotVectorConst();
    }
    Vec3Copy(d0, m_d0);
    Vec3Copy(d1, m_d1);
    m_rebuild = true;
    Rebuild();
}

void KrxCurveStripSurface::SetStartPoint(const Krx3DPoint& point, const double* direction) {
    if (m_curve != nullptr) {
        m_curve->SetControlPoint(0, 0, point);
    }
    Vec3Copy(direction, m_d0);
    m_rebuild = true;
}

void KrxCurveStripSurface::SetEndPoint(const Krx3DPoint& point, const double* direction) {
    if (m_curve != nullptr) {
        m_curve->SetControlPoint(0, m_curve->GetNumberOfControlPoints() - 1, point);
    }
    Vec3Copy(direction, m_d1);
    m_rebuild = true;
}

void KrxCurveStripSurface::SetCurveControlPoint(int index, const Krx3DPoint& point) {
    if (m_curve != nullptr && index >= 0 && index < m_curve->GetNumberOfControlPoints()) {
        m_curve->SetControlPoint(0, index, point);
    }
}

void KrxCurveStripSurface::Rebuild() {
    if (m_curve == nullptr || m_curve->GetNumberOfControlPoints() < 2) {
        return;
    }
    const int m = m_curve->GetNumberOfControlPoints() - 1;
    auto controlPoint = [&](int j, double* out) {
        Krx3DPoint p;
        m_curve->GetControlPoint(0, j, p);
        out[0] = p.GetX();
        out[1] = p.GetY();
        out[2] = p.GetZ();
    };
    double A[3], B[3];
    controlPoint(0, A);
    controlPoint(m, B);
    if (m_rebuild) {
        Vec3Normalize(m_d0);
        Vec3Normalize(m_d1);
        // The half width is the full chord: end points 3 apart give u from -3 to 3.
        m_halfWidth = Vec3Distance(A, B);
        const double w = m_halfWidth;
        const double knots[2] = {-w, w};
        const int mult[2] = {2, 2};
        KrxKnotVector ku(2, 2, knots, mult);
        KrxNurbsDiPar strip(ku, m_curveKnots, 3, false);
        const double a = Vec3Dot(m_d0, m_d1);
        double v0[3], vm[3];
        // For unit directions 1 - a * a is the squared sine of their angle, so this catches angles
        // below about 1e-6, opposite directions included. The divisions by it below would blow up
        // there, so m_d0 serves every row instead.
        if (1.0 - a * a < 1e-12) {
            m_parallel = true;
            Vec3Copy(m_d0, v0);
            Vec3Copy(m_d0, vm);
        } else {
            m_parallel = false;
            const double ab[3] = {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
            const double f = Vec3Dot(m_d0, ab), e = Vec3Dot(m_d1, ab);
            // Parameters of the closest points of the two end lines; M is the midpoint between
            // those points. With A = d0 = (1, 0, 0) and B = d1 = (0, 1, 0): a = 0, f = 1, e = -1,
            // so t = tau = -1, M and both feet are the origin, v0 = (1, 0, 0) and vm = (0, 1, 0).
            const double t = (a * e - f) / (1.0 - a * a), tau = (e - a * f) / (1.0 - a * a);
            double M[3];
            for (int k = 0; k < 3; ++k) {
                M[k] = 0.5 * ((A[k] + t * m_d0[k]) + (B[k] + tau * m_d1[k]));
            }
            const double ma[3] = {M[0] - A[0], M[1] - A[1], M[2] - A[2]};
            const double mb[3] = {M[0] - B[0], M[1] - B[1], M[2] - B[2]};
            const double ta = Vec3Dot(m_d0, ma), tb = Vec3Dot(m_d1, mb);
            for (int k = 0; k < 3; ++k) {
                m_foot0[k] = A[k] + ta * m_d0[k];
                m_foot1[k] = B[k] + tb * m_d1[k];
            }
            UnitDifference(A, m_foot0, v0);
            UnitDifference(B, m_foot1, vm);
        }
        auto setRows = [&](KrxNurbsDiPar& s, int j, const double* p, const double* v) {
            const double lo[3] = {p[0] - w * v[0], p[1] - w * v[1], p[2] - w * v[2]};
            const double hi[3] = {p[0] + w * v[0], p[1] + w * v[1], p[2] + w * v[2]};
            s.SetControlPointRaw(0, j, lo);
            s.SetControlPointRaw(1, j, hi);
        };
        setRows(strip, 0, A, v0);
        setRows(strip, m, B, vm);
        // This must come before the loop below, which writes rows 1 to m - 1 straight into the
        // surface.
        CopyFrom(strip);
        m_rebuild = false;
    }
    const double w = m_halfWidth;
    const double first = m_curveKnots.GetFirstKnot(), last = m_curveKnots.GetLastKnot();
    for (int j = 1; j < m; ++j) {
        double P[3];
        controlPoint(j, P);
        double v[3];
        if (m_parallel) {
            Vec3Copy(m_d0, v);
        } else {
            // An abscissa of 3 on knots from 2 to 6 gives tj = 0.25, so Q lies a quarter of the
            // way from m_foot0 to m_foot1.
            const double tj = (m_curveKnots.GetGrevilleAbscissa(j) - first) / (last - first);
            double Q[3];
            for (int k = 0; k < 3; ++k) {
                Q[k] = (1.0 - tj) * m_foot0[k] + tj * m_foot1[k];
            }
            UnitDifference(P, Q, v);
        }
        const double lo[3] = {P[0] - w * v[0], P[1] - w * v[1], P[2] - w * v[2]};
        const double hi[3] = {P[0] + w * v[0], P[1] + w * v[1], P[2] + w * v[2]};
        SetControlPointRaw(0, j, lo);
        SetControlPointRaw(1, j, hi);
    }
}

HevKrRefPtr<KrxNurbsDiPar> CreateNormalRibbon(const KrxNurbsMonoForm& curve, const Krx3DVector& startVector,
                                              const Krx3DVector& endVector) {
    if (curve.GetNumberOfControlPoints() < 2 || curve.GetDimension() != 3 || !(startVector.Length() > 0.0) ||
        !(endVector.Length() > 0.0)) {
        return HevKrRefPtr<KrxNurbsDiPar>();
    }
    KrxNurbsMonoForm copy(curve);
    const double d0[3] = {startVector[0], startVector[1], startVector[2]};
    const double d1[3] = {endVector[0], endVector[1], endVector[2]};
    KrxCurveStripSurface strip(&copy, d0, d1);
    // A curve whose first and last control points coincide ends here.
    if (!(strip.GetHalfWidth() > 0.0)) {
        return HevKrRefPtr<KrxNurbsDiPar>();
    }
    // Only the base part is copied, so the result keeps no pointer to the local curve copy.
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(strip));
}
