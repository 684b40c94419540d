#include "analysis/computations/Curvature_Comb.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "topology/HevKrHostGeometry.h"

namespace {

bool Finite(const ON_3dVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The length from the square of the vector, the host's careful scaling only
// where the square overflows: the combs take thousands of lengths per face.
double CombLength(const ON_3dVector& v) {
    const double square = v * v;
    return std::isfinite(square) ? std::sqrt(square) : v.Length();
}

ON_3dVector Unit(const ON_3dVector& v) {
    const double len = CombLength(v);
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
    double c = CombLength(k);
    if (!std::isfinite(c)) {
        return p;
    }
    // Along the normal the direction is the unit normal itself (or nothing
    // where the normal vanishes): it is not measured again.
    bool unit = false;
    ON_3dVector n;
    if (normal != nullptr) {
        n = Unit(*normal);
    }
    if (normal != nullptr && m_normalProjection) {
        // Along the normal the tooth is the surface's own bend there: the
        // normal curvature, the part of the curve's curvature along the
        // normal. A curve that bends within the tangent plane (a parallel on
        // the top of a torus) adds nothing the surface has. Of a tie (no
        // normal part) the tooth goes to the normal's side, not to the side
        // the rounding of each sample happens to give.
        const double along = k * n;
        k = along >= -1e-9 * c ? n : n * -1.0;
        c = std::fabs(along);
        unit = true;
    }
    if (m_componentMode >= 0 && m_componentMode <= 2) {
        const ON_3dVector axis(m_componentMode == 0 ? 1.0 : 0.0, m_componentMode == 1 ? 1.0 : 0.0,
                               m_componentMode == 2 ? 1.0 : 0.0);
        const double d = axis * (normal != nullptr ? n : Unit(k));
        k = k * d;
        c *= d;
        unit = false;
    }
    ON_3dVector dir = unit ? k : Unit(k);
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

namespace {

// The surface normal at a point of an iso-curve. The iso-curve keeps the
// surface's parameter along it, so the sample's own parameters (u, v) give the
// normal in one evaluation; only where the surface does not reproduce the point
// there (an iso-curve of another parametrisation) is the point searched on
// the surface. False when neither finds it.
bool IsoSampleNormal(const ON_Surface& surface, const ON_3dPoint& point, double u, double v, ON_3dVector& normal) {
    ON_3dPoint at;
    if (surface.EvNormal(u, v, at, normal)) {
        const double tolerance = 1e-9 * (1.0 + std::fabs(point.x) + std::fabs(point.y) + std::fabs(point.z));
        if (at.DistanceTo(point) <= tolerance) {
            return true;
        }
    }
    double su = 0.0, sv = 0.0;
    if (!surface.GetClosestPoint(point, &su, &sv)) {
        return false;
    }
    normal = surface.NormalAt(su, sv);
    return true;
}

// An iso-curve of a NURBS surface together with the derivative across it,
// both as curves in the iso-curve's parameter: the basis across is evaluated
// once at the iso-curve's position and weights every column of control
// points. One evaluation of the pair then gives a sample's point, its first
// two derivatives along and the normal (the cross product of the two
// tangents), instead of a curve and a surface evaluation per sample. A
// rational surface is taken in its homogeneous form (the pair carries the
// weights and their derivative across too) and brought back per sample.
// Unset for other surfaces, which take the surface's own iso-curve and
// normal.
class IsoSampler {
public:
    // along: 0 for the iso-curves along u (at v = c), 1 along v (at u = c).
    // The curves are made once per surface; each position fills their
    // control points.
    IsoSampler(const ON_Surface& surface, int along) : m_along(along) {
        const ON_Surface* actual = &surface;
        while (const ON_SurfaceProxy* proxy = ON_SurfaceProxy::Cast(actual)) {
            actual = proxy->ProxySurface();
            if (actual == nullptr) return;
        }
        const ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(actual);
        if (nurbs == nullptr || nurbs->Dimension() != 3 || !nurbs->IsValid()) return;
        m_rational = nurbs->IsRational();
        m_width = m_rational ? 4 : 3;
        const int across = 1 - along;
        const int alongCount = nurbs->CVCount(along), acrossCount = nurbs->CVCount(across);
        // The values and derivatives of every basis function across, at once:
        // the curve whose control point j is the j-th unit vector.
        m_basis = std::make_unique<ON_NurbsCurve>(acrossCount, false, nurbs->Order(across), acrossCount);
        for (int k = 0; k < m_basis->KnotCount(); ++k) m_basis->SetKnot(k, nurbs->Knot(across, k));
        std::vector<double> unit(static_cast<size_t>(acrossCount), 0.0);
        for (int j = 0; j < acrossCount; ++j) {
            unit[static_cast<size_t>(j)] = 1.0;
            m_basis->SetCV(j, ON::not_rational, unit.data());
            unit[static_cast<size_t>(j)] = 0.0;
        }
        m_values.resize(static_cast<size_t>(2 * acrossCount));
        m_iso = std::make_unique<ON_NurbsCurve>(3, m_rational, nurbs->Order(along), alongCount);
        m_pair = std::make_unique<ON_NurbsCurve>(2 * m_width, false, nurbs->Order(along), alongCount);
        for (int k = 0; k < m_iso->KnotCount(); ++k) {
            m_iso->SetKnot(k, nurbs->Knot(along, k));
            m_pair->SetKnot(k, nurbs->Knot(along, k));
        }
        m_domain = nurbs->Domain(across);
        m_nurbs = nurbs;
    }

    // The iso-curve at c and the derivative across it; false (and unset
    // until the next position) when the surface is not NURBS or c lies
    // outside its domain.
    bool Prepare(double c) {
        m_ready = false;
        if (m_nurbs == nullptr || !(c >= m_domain.Min() && c <= m_domain.Max())) return false;
        const int acrossCount = m_basis->CVCount();
        if (!m_basis->Evaluate(c, 1, acrossCount, m_values.data())) return false;
        const int w = m_width;
        for (int i = 0; i < m_iso->CVCount(); ++i) {
            double sum[8] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
            for (int j = 0; j < acrossCount; ++j) {
                const double value = m_values[static_cast<size_t>(j)];
                const double derivative = m_values[static_cast<size_t>(acrossCount + j)];
                if (value == 0.0 && derivative == 0.0) continue;
                // Homogeneous for a rational net: (w x, w y, w z, w).
                const double* cv = m_along == 0 ? m_nurbs->CV(i, j) : m_nurbs->CV(j, i);
                for (int x = 0; x < w; ++x) {
                    sum[x] += value * cv[x];
                    sum[w + x] += derivative * cv[x];
                }
            }
            if (m_rational) {
                m_iso->SetCV(i, ON::homogeneous_rational, sum);
            } else {
                m_iso->SetCV(i, ON_3dPoint(sum));
            }
            m_pair->SetCV(i, ON::not_rational, sum);
        }
        m_ready = true;
        return true;
    }

    // The iso-curve of the last position; null when unset.
    const ON_Curve* Iso() const { return m_ready ? m_iso.get() : nullptr; }

    // Point, first and second derivative along and unit normal at t; false
    // when unset, the evaluation fails or the normal vanishes.
    bool Sample(double t, ON_3dPoint& point, ON_3dVector& d1, ON_3dVector& d2, ON_3dVector& normal) const {
        if (!m_ready) return false;
        double v[24];
        const int w = m_width, stride = 2 * w;
        if (!m_pair->Evaluate(t, 2, stride, v)) return false;
        ON_3dVector cross;
        if (!m_rational) {
            point = ON_3dPoint(v);
            d1 = ON_3dVector(v + stride);
            d2 = ON_3dVector(v + 2 * stride);
            cross = ON_3dVector(v + 3);
        } else {
            // S = P / h, S' = (P' - S h') / h, S'' = (P'' - 2 S' h' - S h'') / h,
            // and across S_c = (P_c - S h_c) / h.
            const double h = v[3], h1 = v[stride + 3], h2 = v[2 * stride + 3], hc = v[w + 3];
            if (!(std::fabs(h) > 0.0)) return false;
            const ON_3dVector S = ON_3dVector(v) / h;
            d1 = (ON_3dVector(v + stride) - S * h1) / h;
            d2 = (ON_3dVector(v + 2 * stride) - d1 * (2.0 * h1) - S * h2) / h;
            cross = (ON_3dVector(v + w) - S * hc) / h;
            point = ON_3dPoint(S.x, S.y, S.z);
        }
        normal = m_along == 0 ? ON_CrossProduct(d1, cross) : ON_CrossProduct(cross, d1);
        const double length = CombLength(normal);
        if (!(length > 0.0) || !std::isfinite(length)) return false;
        normal = normal * (1.0 / length);
        return true;
    }

private:
    int m_along;
    bool m_rational = false;
    int m_width = 3;
    const ON_NurbsSurface* m_nurbs = nullptr;
    ON_Interval m_domain;
    std::unique_ptr<ON_NurbsCurve> m_basis;
    std::vector<double> m_values;
    std::unique_ptr<ON_NurbsCurve> m_iso;
    std::unique_ptr<ON_NurbsCurve> m_pair;
    bool m_ready = false;
};

}  // namespace

namespace {

// The envelope of the teeth between tips. The comb is drawn over the base
// polyline through the teeth, so the envelope is too: a point between two
// teeth is the base's chord there plus the tooth of the curvature at that
// point. Every segment is halved until the tooth at each new point lies within
// 1 % of the largest tooth of the tooth the segment's ends give it (at most
// 64 segments per tooth); the teeth stay where they are. The tip polyline then
// holds (teeth - 1) * stride + 1 points, tooth k at point k * stride. A point
// whose evaluation fails takes the mean of its ends' teeth.
template <class Sample>
void DensifyEnvelope(const Sample& sample, double a, double b, const ON_Polyline& base, ON_Polyline& comb) {
    constexpr double kEnvelopeShare = 0.01;
    constexpr int kLargestStride = 64;
    const int teeth = base.Count();
    double largest = 0.0;
    std::vector<ON_3dVector> tooth(static_cast<std::size_t>(teeth));
    for (int k = 0; k < teeth; ++k) {
        tooth[static_cast<std::size_t>(k)] = comb[k] - base[k];
        largest = std::max(largest, CombLength(tooth[static_cast<std::size_t>(k)]));
    }
    // Teeth of no length (rounding on a flat curve) have no envelope to draw.
    constexpr double kNoTooth = 1e-12;
    int stride = 1;
    while (largest > kNoTooth && stride < kLargestStride) {
        const int segments = (teeth - 1) * stride;
        std::vector<ON_3dVector> finer;
        finer.reserve(static_cast<std::size_t>(2 * segments + 1));
        bool within = true;
        for (int i = 0; i < segments; ++i) {
            const ON_3dVector& from = tooth[static_cast<std::size_t>(i)];
            const ON_3dVector& to = tooth[static_cast<std::size_t>(i + 1)];
            const ON_3dVector mean = 0.5 * (from + to);
            const double t = a + (b - a) * (2 * i + 1) / (2.0 * segments);
            ON_3dPoint point, tip;
            ON_3dVector middle = mean;
            if (sample(t, point, tip)) {
                middle = tip - point;
                largest = std::max(largest, CombLength(middle));
            }
            within = within && CombLength(middle - mean) <= kEnvelopeShare * largest + kNoTooth;
            finer.push_back(from);
            finer.push_back(middle);
        }
        finer.push_back(tooth.back());
        tooth.swap(finer);
        stride *= 2;
        if (within) break;
    }
    if (stride == 1) return;
    comb.SetCount(0);
    for (int i = 0; i < static_cast<int>(tooth.size()); ++i) {
        const int k = std::min(i / stride, teeth - 2);
        const double w = double(i - k * stride) / stride;
        comb.Append((1.0 - w) * base[k] + w * base[k + 1] + tooth[static_cast<std::size_t>(i)]);
    }
}

}  // namespace

bool Curvature_Comb::ComputeIsoCombs() {
    const ON_Surface& surface = *m_surface.object;
    ON_Interval interval = m_isoDirection ? m_vInterval : m_uInterval;
    const int hostDir = m_isoDirection ? 0 : 1;
    if (!interval.IsValid()) {
        interval = surface.Domain(m_isoDirection ? 1 : 0);
    }
    IsoSampler sampler(surface, hostDir);
    const int n = m_isoCount;
    for (int k = 0; k < n; ++k) {
        const double c = n == 1 ? 0.5 * (interval.Min() + interval.Max())
                                : interval.Min() + k * (interval.Max() - interval.Min()) / (n - 1);
        std::unique_ptr<ON_Curve> hostIso;
        if (!sampler.Prepare(c)) {
            hostIso.reset(surface.IsoCurve(hostDir, c));
        }
        const ON_Curve* iso = sampler.Iso() ? sampler.Iso() : hostIso.get();
        if (!iso) {
            continue;
        }
        ON_SimpleArray<ON_Interval> pieces;
        if (m_clipToFace) {
            pieces = CurveIntervalsOnFace(iso, m_face.object, m_trimTolerance);
        } else {
            pieces.Append(iso->Domain());
        }
        const int m = pieces.Count();
        for (int p = 0; p < m; ++p) {
            const double a = pieces[p].Min();
            const double b = pieces[p].Max();
            const int count = m == 1 ? m_samples : m_samples / m + 1;
            // One evaluation gives the point and the curvature.
            const auto sample = [&](double t, ON_3dPoint& point, ON_3dPoint& tip) {
                ON_3dVector d1, d2;
                ON_3dVector kv(0.0, 0.0, 0.0);
                ON_3dVector normal;
                if (sampler.Sample(t, point, d1, d2, normal)) {
                    kv = CurvatureFromDerivatives(d1, d2) * -1.0;
                } else {
                    if (iso->Ev2Der(t, point, d1, d2)) {
                        kv = CurvatureFromDerivatives(d1, d2) * -1.0;
                    } else {
                        point = iso->PointAt(t);
                    }
                    if (!IsoSampleNormal(surface, point, m_isoDirection ? t : c, m_isoDirection ? c : t, normal)) {
                        return false;
                    }
                }
                tip = CombPoint(point, kv, &normal, false);
                return true;
            };
            auto base = std::make_unique<ON_Polyline>();
            auto comb = std::make_unique<ON_Polyline>();
            base->Reserve(count);
            comb->Reserve(count);
            for (int j = 0; j < count; ++j) {
                const double t = count > 1 ? a + j * (b - a) / (count - 1) : a;
                ON_3dPoint point, tip;
                if (!sample(t, point, tip)) {
                    continue;
                }
                base->Append(point);
                comb->Append(tip);
            }
            // The envelope through the tips is drawn from more points than the
            // teeth where the few teeth would cut the curvature's bends.
            if (base->Count() == count && count > 1) {
                DensifyEnvelope(sample, a, b, *base, *comb);
            }
            Append(base.release(), comb.release());
        }
    }
    return true;
}
