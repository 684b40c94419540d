#include "analysis/computations/Curvature_Comb.h"

#include <cmath>
#include <memory>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "topology/HevKrHostGeometry.h"

namespace {

bool Finite(const ON_3dVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

ON_3dVector Unit(const ON_3dVector& v) {
    const double len = v.Length();
    return len > 0.0 && std::isfinite(len) ? v * (1.0 / len) : ON_3dVector(0.0, 0.0, 0.0);
}

}  // namespace

namespace {

// The curvature vector from the first two derivatives.
ON_3dVector CurvatureFromDerivatives(const ON_3dVector& d1, const ON_3dVector& d2) {
    const double len2 = d1 * d1;
    if (!(len2 > 0.0) || !std::isfinite(len2)) {
        return ON_3dVector(0.0, 0.0, 0.0);
    }
    const ON_3dVector tangent = d1 * (1.0 / std::sqrt(len2));
    const ON_3dVector k = (d2 - tangent * (d2 * tangent)) * (1.0 / len2);
    return Finite(k) ? k : ON_3dVector(0.0, 0.0, 0.0);
}

}  // namespace

ON_3dVector CurveCurvatureVector(const ON_Curve& curve, double t) {
    ON_3dPoint p;
    ON_3dVector d1, d2;
    if (!curve.Ev2Der(t, p, d1, d2)) {
        return ON_3dVector(0.0, 0.0, 0.0);
    }
    return CurvatureFromDerivatives(d1, d2);
}

Curvature_Comb::Curvature_Comb() = default;

Curvature_Comb::~Curvature_Comb() { ClearOwned(); }

void Curvature_Comb::ClearOwned() {
    if (!m_handedOut) {
        for (int i = 0; i < m_bases.Count(); ++i) {
            delete m_bases[i];
        }
        for (int i = 0; i < m_combs.Count(); ++i) {
            delete m_combs[i];
        }
    }
    m_bases.Empty();
    m_combs.Empty();
    m_handedOut = false;
}

void Curvature_Comb::SetCurve(const GeometryRef<ON_Curve>& curve) {
    m_curve = curve;
    m_clipToFace = false;
}

void Curvature_Comb::SetSurface(const GeometryRef<ON_Surface>& surface) {
    m_surface = surface;
    m_face = GeometryRef<ON_BrepFace>();
    m_clipToFace = false;
    if (!m_surface) {
        return;
    }
    m_face = FaceParameterBox(m_surface, m_uInterval, m_vInterval);
    m_clipToFace = static_cast<bool>(m_face);
}

void Curvature_Comb::SetSamples(int samples) {
    if (samples > 0) {
        m_samples = samples;
    }
}

void Curvature_Comb::SetIsoCount(int count) {
    if (count > 0) {
        m_isoCount = count;
    }
}

void Curvature_Comb::SetTrimTolerance(double tolerance) {
    if (tolerance >= 0.001) {
        m_trimTolerance = tolerance;
    }
}

ON_3dPoint Curvature_Comb::CombPoint(const ON_3dPoint& p, ON_3dVector k, const ON_3dVector* normal,
                                     bool scaled) const {
    double c = k.Length();
    if (!std::isfinite(c)) {
        return p;
    }
    if (normal != nullptr && m_normalProjection) {
        const ON_3dVector n = Unit(*normal);
        const double along = k * n;
        k = along >= 0.0 ? n : n * -1.0;
    }
    if (m_componentMode >= 0 && m_componentMode <= 2) {
        const ON_3dVector axis(m_componentMode == 0 ? 1.0 : 0.0, m_componentMode == 1 ? 1.0 : 0.0,
                               m_componentMode == 2 ? 1.0 : 0.0);
        const double d = axis * Unit(normal != nullptr ? *normal : k);
        k = k * d;
        c *= d;
    }
    ON_3dVector dir = Unit(k);
    if (scaled) {
        dir = dir * m_scale;
    }
    const double length = m_radiusMode ? (c > 1e-4 ? 1.0 / c : 0.0) : c;
    return p + dir * length;
}

void Curvature_Comb::Append(ON_Polyline* base, ON_Polyline* comb) {
    m_bases.Append(base);
    m_combs.Append(comb);
}

bool Curvature_Comb::Compute() {
    ClearOwned();
    if (m_surface) {
        return ComputeIsoCombs();
    }
    if (m_curve) {
        return ComputeCurveComb();
    }
    return false;
}

bool Curvature_Comb::GetPolylines(ON_SimpleArray<ON_Polyline*>& bases, ON_SimpleArray<ON_Polyline*>& combs) {
    if (m_bases.Count() == 0) {
        return false;
    }
    for (int i = 0; i < m_bases.Count(); ++i) {
        bases.Append(m_bases[i]);
        combs.Append(m_combs[i]);
    }
    m_handedOut = true;
    return true;
}

bool Curvature_Comb::ComputeCurveComb() {
    const ON_Curve& curve = *m_curve.object;
    if (const ON_BrepTrim* trim = ON_BrepTrim::Cast(&curve)) {
        return ComputeTrimComb(*trim);
    }
    const ON_Interval d = curve.Domain();
    if (!d.IsIncreasing()) {
        return true;
    }
    auto base = std::make_unique<ON_Polyline>();
    auto comb = std::make_unique<ON_Polyline>();
    base->Reserve(m_samples + 1);
    comb->Reserve(m_samples + 1);
    for (int i = 0; i <= m_samples; ++i) {
        const double t = d.Min() + i * (d.Max() - d.Min()) / m_samples;
        // One evaluation gives the point and the curvature.
        ON_3dPoint p;
        ON_3dVector d1, d2;
        ON_3dVector k(0.0, 0.0, 0.0);
        if (curve.Ev2Der(t, p, d1, d2)) {
            k = CurvatureFromDerivatives(d1, d2) * -1.0;
        } else {
            p = curve.PointAt(t);
        }
        base->Append(p);
        comb->Append(CombPoint(p, k, nullptr, true));
    }
    if (base->Count() > 1) {
        Append(base.release(), comb.release());
    }
    return true;
}

bool Curvature_Comb::ComputeTrimComb(const ON_BrepTrim& trim) {
    const ON_BrepFace* face = trim.Face();
    const ON_Surface* surface = face != nullptr ? face->SurfaceOf() : nullptr;
    if (surface == nullptr) {
        return false;
    }
    const ON_Interval d = trim.Domain();
    if (!d.IsIncreasing()) {
        return false;
    }
    ON_3dPointArray uv;
    auto base = std::make_unique<ON_Polyline>();
    for (int i = 0; i <= m_samples; ++i) {
        const double t = d.Min() + i * (d.Max() - d.Min()) / m_samples;
        const ON_3dPoint q = trim.PointAt(t);
        uv.Append(ON_3dPoint(q.x, q.y, 0.0));
        base->Append(surface->PointAt(q.x, q.y));
    }
    const ON_PolylineCurve curve2d(uv);
    auto comb = std::make_unique<ON_Polyline>();
    if (!CombOfCurveOnSurface(curve2d, *surface, *comb)) {
        return false;
    }
    Append(base.release(), comb.release());
    return true;
}

bool Curvature_Comb::CombOfCurveOnSurface(const ON_Curve& curve2d, const ON_Surface& surface,
                                          ON_Polyline& comb) const {
    const ON_PolylineCurve* pl = ON_PolylineCurve::Cast(&curve2d);
    if (pl == nullptr || pl->PointCount() < 2) {
        return false;
    }
    // Evaluated as the surface at the 2-D curve: the curvature of the curve
    // the trim draws on the surface (a 3-D polyline would have none).
    const ON_CurveOnSurface onSurface(pl->Duplicate(), nullptr, surface.Duplicate());
    comb = ON_Polyline();
    for (int i = 0; i < pl->PointCount(); ++i) {
        const ON_3dPoint q = pl->m_pline[i];
        const double t = pl->m_t[i];
        const ON_3dPoint p = surface.PointAt(q.x, q.y);
        const ON_3dVector k = CurveCurvatureVector(onSurface, t) * -1.0;
        const ON_3dVector n = surface.NormalAt(q.x, q.y);
        comb.Append(CombPoint(p, k, &n, false));
    }
    return true;
}

bool Curvature_Comb::ComputeIsoCombs() {
    const ON_Surface& surface = *m_surface.object;
    ON_Interval interval = m_isoDirection ? m_vInterval : m_uInterval;
    const int hostDir = m_isoDirection ? 0 : 1;
    if (!interval.IsValid()) {
        interval = surface.Domain(m_isoDirection ? 1 : 0);
    }
    const int n = m_isoCount;
    for (int k = 0; k < n; ++k) {
        const double c = n == 1 ? 0.5 * (interval.Min() + interval.Max())
                                : interval.Min() + k * (interval.Max() - interval.Min()) / (n - 1);
        std::unique_ptr<ON_Curve> iso(surface.IsoCurve(hostDir, c));
        if (!iso) {
            continue;
        }
        ON_SimpleArray<ON_Interval> pieces;
        if (m_clipToFace) {
            pieces = CurveIntervalsOnFace(iso.get(), m_face.object, m_trimTolerance);
        } else {
            pieces.Append(iso->Domain());
        }
        const int m = pieces.Count();
        for (int p = 0; p < m; ++p) {
            const double a = pieces[p].Min();
            const double b = pieces[p].Max();
            const int count = m == 1 ? m_samples : m_samples / m + 1;
            auto base = std::make_unique<ON_Polyline>();
            auto comb = std::make_unique<ON_Polyline>();
            base->Reserve(count);
            comb->Reserve(count);
            for (int j = 0; j < count; ++j) {
                const double t = count > 1 ? a + j * (b - a) / (count - 1) : a;
                const ON_3dPoint point = iso->PointAt(t);
                double u = 0.0, v = 0.0;
                if (!surface.GetClosestPoint(point, &u, &v)) {
                    continue;
                }
                const ON_3dVector kv = CurveCurvatureVector(*iso, t) * -1.0;
                const ON_3dVector normal = surface.NormalAt(u, v);
                base->Append(point);
                comb->Append(CombPoint(point, kv, &normal, false));
            }
            Append(base.release(), comb.release());
        }
    }
    return true;
}
