// The fill's interior points (lift, reference objects, scan meshes, face
// samples) and the continuity measurement along its sides.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <typeinfo>
#include <cstdio>

#include "operators/base/HevKrTopTessellateBody.h"
#include "framework/HevKrGlobalOptions.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/blends/Krx4SideBlendSpanPolynomials.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxSTLModelOperatorProj.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/segments/HevKrHFillTopOperator.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

namespace {

HevKrTopBody* PointsBody(HevKrTopObject* object) { return dynamic_cast<HevKrTopBody*>(object); }

// Distance from the point to the body; -1 when it cannot be measured. A
// body of edges only is measured edge by edge.
double DistanceToBody(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopBody>& body) {
    if (!body) return -1.0;
    if (body->GetNumberOfFaces() == 0) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        double nearest = -1.0;
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            if (!edge) continue;
            const double d = edge->ClosestPoint(point);
            if (d >= 0.0 && std::isfinite(d) && (nearest < 0.0 || d < nearest)) nearest = d;
        }
        if (nearest >= 0.0) return nearest;
    }
    HevKrTopDistMinOperator distance(point, body, nullptr);
    if (!distance.Execute()) return -1.0;
    return distance.GetDistance();
}

using BoundaryBodies = std::vector<HevKrRefPtr<HevKrTopBody>>;

// One body per edge of the boundary.
BoundaryBodies BodiesOfEdges(const std::vector<HevKrTopObject*>& edges) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    BoundaryBodies bodies;
    for (HevKrTopObject* object : edges) {
        HevKrTopCell* cell = dynamic_cast<HevKrTopCell*>(object);
        if (cell == nullptr) continue;
        HevKrRefPtr<HevKrTopBody> piece = factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(cell), 1);
        if (piece) bodies.push_back(piece);
    }
    return bodies;
}

// Distance from the point to the nearest of the bodies; -1 when none can
// be measured.
double DistanceToBoundary(const Krx3DPoint& point, const BoundaryBodies& bodies) {
    double nearest = -1.0;
    for (const HevKrRefPtr<HevKrTopBody>& body : bodies) {
        const double d = DistanceToBody(point, body);
        if (d >= 0.0 && (nearest < 0.0 || d < nearest)) nearest = d;
    }
    return nearest;
}

// Lift triples appended for a lift count, along one direction: (factor of
// h, fraction of a below the first triple's value, or fraction of the rest
// above it).
void AppendLiftPattern(int count, double h, double a, bool alongU, double fixed, std::vector<double>& list) {
    struct Entry {
        double height;
        bool above;
        double factor;
    };
    static const Entry kOne[] = {{0.5, false, 0.5}, {0.5, true, 0.5}};
    static const Entry kTwo[] = {{0.4, false, 0.25}, {0.75, false, 0.8}, {0.75, true, 0.4}, {0.4, true, 0.8}};
    static const Entry kThree[] = {{0.5, false, 0.33}, {0.8, false, 0.67}, {0.8, true, 0.33}, {0.5, true, 0.66}};
    const std::vector<Entry> entries = count == 1   ? std::vector<Entry>(std::begin(kOne), std::end(kOne))
                                       : count == 2 ? std::vector<Entry>(std::begin(kTwo), std::end(kTwo))
                                       : count == 3 ? std::vector<Entry>(std::begin(kThree), std::end(kThree))
                                                    : std::vector<Entry>();
    for (const Entry& e : entries) {
        const double t = e.above ? a + e.factor * (1.0 - a) : e.factor * a;
        list.push_back(e.height * h);
        list.push_back(alongU ? t : fixed);
        list.push_back(alongU ? fixed : t);
    }
}

}  // namespace

void HevKrHFillTopOperator::AddLiftPoints() {
    if (m_liftList.size() < 3 || !m_resultSurface) return;
    const double h = m_liftList[0], a = m_liftList[1], b = m_liftList[2];
    AppendLiftPattern(m_liftCountU, h, a, true, b, m_liftList);
    AppendLiftPattern(m_liftCountV, h, b, false, a, m_liftList);
    double u0, u1, v0, v1;
    m_resultSurface->GetDomain(u0, u1, v0, v1);
    if (m_interiorPoints.GetColumnCount() == 0) m_interiorPoints.Resize(0, 3, false);
    for (std::size_t k = 0; k + 2 < m_liftList.size(); k += 3) {
        const double uv[2] = {u0 + (u1 - u0) * m_liftList[k + 1], v0 + (v1 - v0) * m_liftList[k + 2]};
        Krx3DPoint p;
        Krx3DVector n;
        m_resultSurface->EvaluatePointNormalTo(uv, p, n);
        const double height = m_liftList[k];
        m_interiorPoints.AppendXYZ(p[0] + height * n[0], p[1] + height * n[1], p[2] + height * n[2]);
    }
}

void HevKrHFillTopOperator::CollectReferencePoints(const std::vector<HevKrHFillEdgeInfo>& records) {
    std::vector<Krx3DPoint> accepted;
    if (!m_referenceObjects.empty()) {
        std::vector<HevKrTopObject*> edges;
        for (const HevKrHFillEdgeInfo& record : records) {
            edges.push_back(record.relimitedEdge ? record.relimitedEdge.Get() : record.edge.Get());
        }
        const BoundaryBodies boundary = BodiesOfEdges(edges);
        auto accept = [&](const Krx3DPoint& p) {
            const double d = DistanceToBoundary(p, boundary);
            if (d >= 0.0 && d > m_minimumPointDistance) accepted.push_back(p);
        };
        for (const HevKrRefPtr<HevKrTopObject>& object : m_referenceObjects) {
            HevKrTopBody* body = PointsBody(object.Get());
            if (body == nullptr) continue;
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            if (!faces.empty()) {
                for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
                    if (face) {
                        SampleFace(face.Get(), boundary, faceSamplingTolerance, m_minimumPointDistance,
                                   faceSamplingEdgeLength, accepted);
                    }
                }
                continue;
            }
            std::vector<HevKrRefPtr<HevKrTopEdge>> objectEdges;
            body->GetEdges(objectEdges);
            if (!objectEdges.empty()) {
                for (const HevKrRefPtr<HevKrTopEdge>& edge : objectEdges) {
                    if (!edge) continue;
                    HevKrRefPtr<KrxCurve> curve;
                    edge->GetKernelCurve(curve, true);
                    if (!curve || edgeSamples < 1) continue;
                    const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
                    for (int k = 0; k < edgeSamples; ++k) {
                        const double t = edgeSamples == 1 ? t0 : t0 + (t1 - t0) * k / (edgeSamples - 1);
                        double p[3] = {0.0, 0.0, 0.0};
                        curve->Evaluate(t, p);
                        accept(Krx3DPoint(p));
                    }
                }
                continue;
            }
            std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
            body->GetVertices(vertices);
            for (const HevKrRefPtr<HevKrTopCell>& cell : vertices) {
                HevKrTopVertex* vertex = dynamic_cast<HevKrTopVertex*>(cell.Get());
                if (vertex == nullptr) continue;
                Krx3DPoint p;
                vertex->GetPoint(p);
                accept(p);
            }
        }
    }
    if (!m_meshes.empty() && m_meshes[0] && m_resultSurface) {
        const KrxNurbsDiPar& patch = *m_resultSurface;
        auto density = [](int order) { return order < 8 ? 0 : (order <= 12 ? 3 : 4); };
        KrxKnotVector knotsU(patch.GetKnotVectorU()), knotsV(patch.GetKnotVectorV());
        std::vector<double> us, vs, grid;
        knotsU.GetSampleParameters(us, density(knotsU.GetOrder()), true, 0, 10);
        knotsV.GetSampleParameters(vs, density(knotsV.GetOrder()), true, 0, 10);
        patch.EvaluateGrid(us, vs, grid);
        double u0, u1, v0, v1;
        patch.GetDomain(u0, u1, v0, v1);
        const double centre[2] = {0.5 * (u0 + u1), 0.5 * (v0 + v1)};
        Krx3DPoint centrePoint;
        Krx3DVector direction;
        patch.EvaluatePointNormalTo(centre, centrePoint, direction);
        std::vector<KrxSTLModel*> models;
        for (const HevKrRefPtr<KrxSTLModel>& mesh : m_meshes) {
            if (!mesh) continue;
            mesh->PrepareForProjection();
            models.push_back(mesh.Get());
        }
        KrxSTLModelOperatorsProj projectors;
        projectors.Prepare(models);
        KrxSTLModelOperatorProj* first = projectors.GetCount() > 0 ? projectors.GetAt(0) : nullptr;
        bool previousHit = false;
        Krx3DPoint previousPoint, previousResult;
        for (std::size_t k = 0; first != nullptr && k + 2 < grid.size(); k += 3) {
            const Krx3DPoint q(grid[k], grid[k + 1], grid[k + 2]);
            Krx3DPoint hit;
            double distance = 0.0;
            int hitFace = -1;
            const bool ok = first->ProjectTracked(hit, distance, q, direction, false, -1, previousHit, previousPoint,
                                                  previousResult, hitFace);
            previousHit = ok;
            if (ok) {
                previousPoint = q;
                previousResult = hit;
                accepted.push_back(hit);
            }
        }
    }
    if (!accepted.empty()) {
        m_interiorPoints.Resize(static_cast<int>(accepted.size()), 3, false);
        for (std::size_t i = 0; i < accepted.size(); ++i) m_interiorPoints.SetXYZ(accepted[i], static_cast<int>(i));
    }
}

void HevKrHFillTopOperator::CollectFacePoints(HevKrTopObject* face, HevKrTopObject* boundary, double meshTolerance,
                                              double minimumDistance, double edgeLength,
                                              std::vector<Krx3DPoint>& points) {
    BoundaryBodies bodies;
    if (HevKrTopBody* body = PointsBody(boundary)) bodies.emplace_back(body);
    SampleFace(face, bodies, meshTolerance, minimumDistance, edgeLength, points);
}

void HevKrHFillTopOperator::SampleFace(HevKrTopObject* face, const std::vector<HevKrRefPtr<HevKrTopBody>>& boundary,
                                       double meshTolerance, double minimumDistance, double edgeLength,
                                       std::vector<Krx3DPoint>& points) {
    HevKrTopFace* topFace = dynamic_cast<HevKrTopFace*>(face);
    if (topFace == nullptr) return;
    HevKrRefPtr<HevKrTopBody> faceBody =
        GetBoundTopFactory(nullptr)->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(topFace), 1);
    if (!faceBody) return;
    HevKrTopTessellateBody tessellate(faceBody.Get(), m_config.Get());
    tessellate.SetTolerance(meshTolerance);
    if (meshTolerance < edgeLength) tessellate.SetMaxEdgeLength(edgeLength);
    if (!tessellate.Execute()) return;
    // The samples are keyed by the faces of the tessellated body.
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    faceBody->GetFaces(faces);
    if (faces.empty() || !faces[0]) return;
    std::vector<double> samples;
    if (!tessellate.GetSamples(faces[0].Get(), samples)) return;
    points.reserve(points.size() + samples.size() / 2);
    for (std::size_t k = 0; k + 1 < samples.size(); k += 2) {
        std::vector<double> p;
        if (!faces[0]->EvaluatePoint(samples[k], samples[k + 1], p) || p.size() < 3) continue;
        const Krx3DPoint point(p[0], p[1], p[2]);
        const double d = DistanceToBoundary(point, boundary);
        if (d >= 0.0 && d > minimumDistance) points.push_back(point);
    }
}

namespace {

// Steps refining a largest value between the neighbours of its sample.
constexpr int kRefinementSteps = 14;
// A largest position sample below this share of the tolerance on a side
// whose border the blend has measured (and refined where largest, above
// rounding) against the same curves is taken as it stands: the side's
// figure is the larger of the two, and a refinement here would move a
// figure that can neither come near the tolerance nor change what it
// decides by a part of itself.
constexpr double kNegligibleShare = 1e-3;

// The largest value of each of the three figures of f over [t0, t1]: n
// samples, then between the neighbours of each figure's largest sample
// parabolic interpolation and golden sections in turn. A figure below 0
// was not measured there. f(t, out, q) computes the figures up to q (a
// refinement of the position needs no normals); q = 2 at the samples.
// A figure whose largest sample is below its `negligible` value is taken
// as sampled.
void LargestFigures(const std::function<void(double, double*, int)>& f, double t0, double t1, int n,
                    const double* negligible, double* largest) {
    std::vector<double> t(static_cast<std::size_t>(n));
    std::vector<std::array<double, 3>> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        t[static_cast<std::size_t>(k)] = t0 + (t1 - t0) * k / (n - 1);
        f(t[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(k)].data(), 2);
    }
    for (int q = 0; q < 3; ++q) {
        int best = -1;
        double top = -1.0;
        for (int k = 0; k < n; ++k) {
            if (v[static_cast<std::size_t>(k)][q] > top) {
                top = v[static_cast<std::size_t>(k)][q];
                best = k;
            }
        }
        if (best < 0 || !(top > 0.0) || top < negligible[q]) {
            largest[q] = std::max(largest[q], std::max(top, 0.0));
            continue;
        }
        const std::size_t lo = static_cast<std::size_t>(std::max(best - 1, 0));
        const std::size_t hi = static_cast<std::size_t>(std::min(best + 1, n - 1));
        auto at = [&](double x) {
            double w[3];
            f(x, w, q);
            return w[q];
        };
        top = RefineLargestValue(at, t[lo], v[lo][q], t[static_cast<std::size_t>(best)], top, t[hi], v[hi][q],
                                 kRefinementSteps);
        largest[q] = std::max(largest[q], top);
    }
}

// Newton steps on the foot uv of q on the surface (kept in its domain), at
// most `steps`: true once a step is nothing (at the foot, or held on the
// domain's border). The distance is q's from the foot once settled, else
// from the last point evaluated.
bool NewtonFoot(KrxNurbsDiPar& surface, const Krx3DPoint& q, double* uv, int steps, double& distance) {
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    const double still = 1e-9 * (std::fabs(u1 - u0) + std::fabs(v1 - v0));
    double p[3], su[3], sv[3];
    for (int step = 0; step <= steps; ++step) {
        surface.EvaluateRaw(uv, false, false, p, su, sv);
        const double r[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        distance = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        if (step == steps) break;
        const double a = su[0] * su[0] + su[1] * su[1] + su[2] * su[2];
        const double b = su[0] * sv[0] + su[1] * sv[1] + su[2] * sv[2];
        const double c = sv[0] * sv[0] + sv[1] * sv[1] + sv[2] * sv[2];
        const double e = r[0] * su[0] + r[1] * su[1] + r[2] * su[2];
        const double f = r[0] * sv[0] + r[1] * sv[1] + r[2] * sv[2];
        const double det = a * c - b * b;
        if (!(det > 1e-300) || !std::isfinite(det)) return false;
        const double nu = std::min(std::max(uv[0] + (e * c - f * b) / det, u0), u1);
        const double nv = std::min(std::max(uv[1] + (f * a - e * b) / det, v0), v1);
        const bool settled = std::fabs(nu - uv[0]) + std::fabs(nv - uv[1]) <= still;
        uv[0] = nu;
        uv[1] = nv;
        if (settled) {
            // A point on the surface is as far from the last point evaluated
            // as the last step is long: the distance is taken at the foot.
            surface.EvaluateRaw(uv, false, false, p, su, sv);
            const double g[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
            distance = std::min(distance, std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]));
            return true;
        }
    }
    return false;
}

// The foot of q on the surface followed from the last one: Newton steps from
// uv while they converge (the foot moves little between neighbouring
// samples); else the nearest point of the whole surface, polished. The
// distance, or NaN where none was found; uv is the foot.
//
// A point of the result's own border (onBorder) without a last foot starts
// from the nearest corner or border middle of the domain: the edges the
// result is measured along are its border, so the foot lies near one of
// them; only where Newton does not settle from there is the whole surface
// searched.
double FollowFoot(KrxNurbsDiPar& surface, const Krx3DPoint& q, double* uv, bool haveStart, bool onBorder = false) {
    double distance = 0.0;
    double w[2] = {uv[0], uv[1]};
    if (!haveStart && onBorder) {
        double u0, u1, v0, v1;
        surface.GetDomain(u0, u1, v0, v1);
        const double us[3] = {u0, 0.5 * (u0 + u1), u1}, vs[3] = {v0, 0.5 * (v0 + v1), v1};
        double nearest = HUGE_VAL;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (i == 1 && j == 1) continue;
                double at[2] = {us[i], vs[j]}, p[3], su[3], sv[3];
                surface.EvaluateRaw(at, false, false, p, su, sv);
                const double d = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                                           (q[2] - p[2]) * (q[2] - p[2]));
                if (d < nearest) {
                    nearest = d;
                    w[0] = at[0];
                    w[1] = at[1];
                }
            }
        }
        haveStart = nearest < HUGE_VAL;
    }
    if (haveStart) {
        if (NewtonFoot(surface, q, w, 8, distance)) {
            uv[0] = w[0];
            uv[1] = w[1];
            return distance;
        }
    }
    const double d = surface.ClosestPoint(q, uv, false);
    if (!std::isfinite(d) || d < 0.0) return std::numeric_limits<double>::quiet_NaN();
    NewtonFoot(surface, q, uv, 3, distance);
    return distance;
}

// The foot of q on a border curve of the result by Gauss-Newton steps in the
// curve's parameter from t (kept in its domain): true once a step moves the
// point less than kStill, with the distance of q from the curve's tangent
// there (the distance at the foot, that step being so short). One curve
// evaluation per step instead of a surface evaluation with both partial
// derivatives.
// spans (optional): the curve held span by span, evaluated instead.
constexpr double kStill = 1e-9;
bool CurveFoot(const KrxCurve& curve, const double* q, double& t, double& distance,
               Krx4SideBlendSpanPolynomials* spans = nullptr) {
    const double lo = std::min(curve.GetStartParameter(), curve.GetEndParameter());
    const double hi = std::max(curve.GetStartParameter(), curve.GetEndParameter());
    double p[3], d[3];
    t = std::min(std::max(t, lo), hi);
    for (int step = 0; step < 8; ++step) {
        if (spans != nullptr) {
            spans->Evaluate(t, p, d);
        } else {
            curve.Evaluate(t, p, d);
        }
        const double r[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        // Gauss-Newton on (q - c(t)) . c'(t) = 0: the points measured lie on
        // the border or next to it, where the curvature term is nothing.
        const double speed = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (!(speed > 0.0)) return false;
        const double g = r[0] * d[0] + r[1] * d[1] + r[2] * d[2];
        const double next = std::min(std::max(t + g / speed, lo), hi);
        if (!std::isfinite(next)) return false;
        const bool settled = std::fabs(next - t) * std::sqrt(speed) <= kStill;
        if (settled) {
            // The foot lies along the tangent by that last step.
            const double h = next - t;
            const double e[3] = {r[0] - h * d[0], r[1] - h * d[1], r[2] - h * d[2]};
            distance = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            t = next;
            return true;
        }
        t = next;
    }
    return false;
}

// The foot of q on the border curve followed from the last one (haveStart);
// else from an end of the curve where q lies within `near` of it (a side
// starts at a corner of the border); else, or where Newton does not settle
// from there, from the nearest of samples of the whole curve (four per
// control point). The distance, or NaN.
double FollowCurveFoot(const KrxNurbsMonoForm& curve, const double* q, double& t, bool haveStart, double near,
                       Krx4SideBlendSpanPolynomials* spans = nullptr) {
    double distance = 0.0;
    double w = t;
    if (haveStart && CurveFoot(curve, q, w, distance, spans)) {
        t = w;
        return distance;
    }
    const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
    if (!haveStart) {
        for (double end : {t0, t1}) {
            double p[3];
            curve.Evaluate(end, p);
            const double d = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                                       (q[2] - p[2]) * (q[2] - p[2]));
            w = end;
            if (d <= near && CurveFoot(curve, q, w, distance, spans) && distance <= d) {
                t = w;
                return distance;
            }
        }
    }
    const int samples = std::max(16, 4 * curve.GetNumberOfControlPoints());
    double nearest = HUGE_VAL;
    int best = 0;
    for (int k = 0; k <= samples; ++k) {
        double p[3];
        curve.Evaluate(t0 + (t1 - t0) * k / samples, p);
        const double d = (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]);
        if (d < nearest) {
            nearest = d;
            best = k;
        }
    }
    w = t0 + (t1 - t0) * best / samples;
    if (!CurveFoot(curve, q, w, distance, spans)) return std::numeric_limits<double>::quiet_NaN();
    t = w;
    return distance;
}

}  // namespace

void HevKrHFillTopOperator::MeasureSideContinuity(const std::vector<HevKrHFillEdgeInfo>& records,
                                                  HevKrTopObject* result, double& maxTangent,
                                                  double& maxCurvature, std::vector<double>& position,
                                                  std::vector<double>& tangent, std::vector<double>& curvature,
                                                  double* maxPosition, const double* blendBorder,
                                                  KrxNurbsDiPar* asBuilt) {
    maxTangent = 0.0;
    maxCurvature = 0.0;
    if (maxPosition) *maxPosition = 0.0;
    position.clear();
    tangent.clear();
    curvature.clear();
    int n = 45;
    {
        HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
        int value = 0;
        if (options && options->GetInt(u"QuickConnectDiscretize", value)) n = value;
    }
    n = std::max(n, 2);
    HevKrRefPtr<HevKrTopBody> resultBody(PointsBody(result));
    HevKrRefPtr<KrxNurbsDiPar> resultSurface(asBuilt);
    if (resultBody && !resultSurface) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        resultBody->GetFaces(faces);
        if (!faces.empty() && faces[0]) faces[0]->GetSurface(resultSurface, true);
    }
    // At least twice as dense as the blend's boundary fit samples of the
    // patch (3 per control-point interval), so that samples lie between
    // them too.
    if (resultSurface) {
        const int most = std::max(resultSurface->GetNumberOfControlPointsU(), resultSurface->GetNumberOfControlPointsV());
        n = std::max(n, 2 * (3 * most - 2) + 1);
    }
    // The boundary of each side: the relimited one in relimit mode, else
    // the input itself; its edges.
    const std::size_t sides = std::min(m_supports.size(), m_inputs.size());
    std::vector<std::vector<HevKrRefPtr<HevKrTopEdge>>> sideEdges(sides);
    for (std::size_t i = 0; i < sides; ++i) {
        HevKrTopObject* object = relimitMode && i < m_relimitedBoundaries.size() && m_relimitedBoundaries[i]
                                     ? m_relimitedBoundaries[i].Get()
                                     : m_inputs[i].Get();
        if (HevKrTopBody* boundary = PointsBody(object)) boundary->GetEdges(sideEdges[i]);
    }
    std::vector<double> sidePosition(sides, 0.0);
    // The border of the result each side lies along (-1: none, -2: several).
    std::vector<int> sideBorder(sides, -1);
    // From the result's border to the sides: the blend measured its border
    // against the side wires made of these edges; each edge's record names
    // its loop side and its input.
    if (blendBorder != nullptr) {
        static const int kBlendSide[4] = {0, 3, 1, 2};
        const bool byInput = sidesByInput && m_inputs.size() == 4;
        for (const HevKrHFillEdgeInfo& record : records) {
            const int loopSide = byInput ? record.inputIndex : record.sideIndex;
            if (loopSide < 0 || loopSide > 3 || record.input < 0 || record.input >= static_cast<int>(sides)) continue;
            const double border = blendBorder[kBlendSide[loopSide]];
            double& side = sidePosition[static_cast<std::size_t>(record.input)];
            side = std::max(side, border);
            int& on = sideBorder[static_cast<std::size_t>(record.input)];
            on = on == -1 || on == kBlendSide[loopSide] ? kBlendSide[loopSide] : -2;
        }
    }
    for (std::size_t i = 0; i < sides; ++i) {
        const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges = sideEdges[i];
        double figures[3] = {sidePosition[i], 0.0, 0.0};
        // Supports of the side: the given one (for every edge), else the
        // surface each edge lies on.
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> supports;
        HevKrRefPtr<KrxNurbsDiPar> given;
        if (HevKrTopBody* body = PointsBody(m_supports[i].Get())) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            if (!faces.empty() && faces[0]) faces[0]->GetSurface(given, true);
        }
        double sideLength = 0.0;
        const bool zoned = !m_contradictedCorners.empty();
        // The supports only serve the continuity measurement.
        const bool measureContinuity = i < m_continuities.size() && m_continuities[i] >= 1;
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            HevKrRefPtr<KrxNurbsDiPar> own = given;
            if (!own && edge && measureContinuity) {
                HevKrRefPtr<KrxCurve> pcurve = EdgePCurve(edge.Get());
                if (pcurve && pcurve->GetKind() == 2) {
                    if (KrxNurbsPCurve* onSurface = dynamic_cast<KrxNurbsPCurve*>(pcurve.Get())) {
                        own = HevKrRefPtr<KrxNurbsDiPar>(onSurface->GetSurface());
                    }
                }
            }
            supports.push_back(own);
            if (edge && zoned) sideLength += std::max(0.0, edge->GetLength());
        }
        // Away from a corner whose supports contradict each other.
        const double zone = Krx4SideBlend::kContradictedCornerZone * sideLength;
        auto inZone = [&](const Krx3DPoint& q) {
            for (const Krx3DPoint& corner : m_contradictedCorners) {
                if (q.DistanceTo(corner) < zone) return true;
            }
            return false;
        };
        const bool measureCurvature = i < m_continuities.size() && m_continuities[i] >= 2;
        // A side measured by position only is measured against the border
        // of the result it lies along, a curve: its distance from the side
        // is the boundary's deviation, never less than the distance from
        // the surface. Where it exceeds the tolerance the surface is
        // searched as well and the nearer one counts, as for a side
        // without a known border.
        // The border is evaluated densely along every edge of the side:
        // held span by span once. The patch as built is the one the blend
        // measured last: the border it held is this one, taken over.
        std::unique_ptr<KrxNurbsMonoForm> ownBorder;
        Krx4SideBlendSpanPolynomials ownSpans;
        const KrxNurbsMonoForm* border = nullptr;
        Krx4SideBlendSpanPolynomials* borderSpans = nullptr;
        if (resultSurface && !measureContinuity && sideBorder[i] >= 0) {
            const int b = sideBorder[i];
            Krx4SideBlendHeldBorder& held = m_blendBorderCurves[b];
            if (asBuilt != nullptr && held.curve) {
                border = held.curve.get();
                borderSpans = &held.spans;
            } else {
                double u0, u1, v0, v1;
                resultSurface->GetDomain(u0, u1, v0, v1);
                ownBorder.reset(b < 2 ? resultSurface->GetIsoCurve(b == 0 ? u0 : u1, true)
                                      : resultSurface->GetIsoCurve(b == 2 ? v0 : v1, false));
                ownSpans.Reset(ownBorder.get());
                border = ownBorder.get();
                borderSpans = &ownSpans;
            }
        }
        Krx4SideBlendSpanPolynomials* borderFast = borderSpans != nullptr && borderSpans->Holds() ? borderSpans : nullptr;
        for (std::size_t j = 0; j < edges.size(); ++j) {
            if (!edges[j]) continue;
            const HevKrRefPtr<KrxCurve> curve = EdgeKernelCurve(edges[j].Get());
            if (!curve) continue;
            const HevKrRefPtr<KrxNurbsDiPar>& support = supports[j];
            // A plain polynomial edge curve is evaluated span by span.
            const KrxNurbsMonoForm* plain = typeid(*curve) == typeid(KrxNurbsMonoForm)
                                                ? static_cast<const KrxNurbsMonoForm*>(curve.Get())
                                                : nullptr;
            Krx4SideBlendSpanPolynomials edgeSpans(plain);
            double lastResult[2] = {0.0, 0.0}, lastSupport[2] = {0.0, 0.0};
            bool haveResultFoot = false, haveSupportFoot = false;
            const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
            const double near = 2.0 * std::fabs(t1 - t0) / (n - 1);
            double lastT = t0;
            // The feet found at the samples: a refinement between two of
            // them follows on from the nearer one.
            struct Feet {
                double result[2], support[2], border = 0.0;
                bool haveResult = false, haveSupport = false, haveBorder = false;
            };
            double lastBorder = 0.0;
            bool haveBorderFoot = false;
            std::vector<Feet> sampleFeet;
            sampleFeet.reserve(static_cast<std::size_t>(n));
            auto figure = [&](double t, double* out, int upTo) {
                out[0] = out[1] = out[2] = -1.0;
                const bool sampling = sampleFeet.size() < static_cast<std::size_t>(n);
                if (!sampling || std::fabs(t - lastT) > near) {
                    haveResultFoot = haveSupportFoot = haveBorderFoot = false;
                    if (!sampleFeet.empty() && t1 != t0) {
                        const double at = (t - t0) / (t1 - t0) * (n - 1);
                        const long k = std::lround(std::min(std::max(at, 0.0), double(sampleFeet.size() - 1)));
                        const Feet& from = sampleFeet[static_cast<std::size_t>(k)];
                        std::copy(from.result, from.result + 2, lastResult);
                        std::copy(from.support, from.support + 2, lastSupport);
                        haveResultFoot = from.haveResult;
                        haveSupportFoot = from.haveSupport;
                        lastBorder = from.border;
                        haveBorderFoot = from.haveBorder;
                    }
                }
                lastT = t;
                Feet feet;
                struct Keep {
                    bool on;
                    Feet& feet;
                    std::vector<Feet>& all;
                    ~Keep() {
                        if (on) all.push_back(feet);
                    }
                } keep{sampling, feet, sampleFeet};
                double q[3] = {0.0, 0.0, 0.0}, d[3] = {0.0, 0.0, 0.0};
                if (edgeSpans.Holds()) {
                    edgeSpans.Evaluate(t, q, border ? nullptr : d);
                } else {
                    curve->Evaluate(t, q, border ? nullptr : d);
                }
                const Krx3DPoint Q(q);
                if (border) {
                    // Along the samples the foot moves evenly: it starts
                    // from the last one moved on at the last rate.
                    const bool evenly = sampling && haveBorderFoot && sampleFeet.size() >= 2 &&
                                        sampleFeet[sampleFeet.size() - 2].haveBorder;
                    double bt = evenly ? 2.0 * lastBorder - sampleFeet[sampleFeet.size() - 2].border : lastBorder;
                    double db = FollowCurveFoot(*border, q, bt, haveBorderFoot, m_blendTolerance, borderFast);
                    if (evenly && !std::isfinite(db)) {
                        bt = lastBorder;
                        db = FollowCurveFoot(*border, q, bt, true, m_blendTolerance, borderFast);
                    }
                    haveBorderFoot = std::isfinite(db);
                    if (haveBorderFoot) lastBorder = bt;
                    feet.border = lastBorder;
                    feet.haveBorder = haveBorderFoot;
                    if (haveBorderFoot && db < m_blendTolerance) {
                        out[0] = db;
                        return;
                    }
                }
                // Feet followed from the last ones along the edge.
                double resultUV[2] = {lastResult[0], lastResult[1]};
                // Along the samples the foot moves evenly: it starts from the
                // last two extrapolated, which saves Newton a step, and from
                // the last one where that does not settle.
                double dr = std::numeric_limits<double>::quiet_NaN();
                if (resultSurface && sampling && haveResultFoot && sampleFeet.size() >= 2 &&
                    sampleFeet[sampleFeet.size() - 2].haveResult) {
                    double u0, u1, v0, v1;
                    resultSurface->GetDomain(u0, u1, v0, v1);
                    const double* before = sampleFeet[sampleFeet.size() - 2].result;
                    double ahead[2] = {std::min(std::max(2.0 * lastResult[0] - before[0], u0), u1),
                                       std::min(std::max(2.0 * lastResult[1] - before[1], v0), v1)};
                    double d = 0.0;
                    if (NewtonFoot(*resultSurface, Q, ahead, 8, d)) {
                        resultUV[0] = ahead[0];
                        resultUV[1] = ahead[1];
                        dr = d;
                    }
                }
                if (!std::isfinite(dr)) {
                    dr = resultSurface ? FollowFoot(*resultSurface, Q, resultUV, haveResultFoot, true)
                                       : DistanceToBody(Q, resultBody);
                }
                haveResultFoot = resultSurface && std::isfinite(dr);
                if (std::isfinite(dr)) out[0] = dr;
                lastResult[0] = resultUV[0];
                lastResult[1] = resultUV[1];
                std::copy(resultUV, resultUV + 2, feet.result);
                feet.haveResult = haveResultFoot;
                if (!resultSurface || !support || !measureContinuity || upTo < 1 || inZone(Q)) return;
                double supportUV[2] = {lastSupport[0], lastSupport[1]};
                const bool found = std::isfinite(FollowFoot(*support, Q, supportUV, haveSupportFoot));
                lastSupport[0] = supportUV[0];
                lastSupport[1] = supportUV[1];
                haveSupportFoot = found;
                std::copy(supportUV, supportUV + 2, feet.support);
                feet.haveSupport = found;
                if (!found) return;
                Krx3DPoint foot;
                Krx3DVector resultNormal, supportNormal;
                resultSurface->EvaluatePointNormalTo(resultUV, foot, resultNormal);
                support->EvaluatePointNormalTo(supportUV, foot, supportNormal);
                out[1] = resultNormal.LineAngleTo(supportNormal);
                if (!measureCurvature || upTo < 2) return;
                // Normal curvatures across the side, with the support's
                // normal turned to face the result's.
                const Krx3DVector T(d[0], d[1], d[2]);
                const Krx3DVector D = T.Cross(supportNormal);
                Krx2DDirection resultDirection, supportDirection;
                resultSurface->ParameterDirectionOfTangent(resultUV, D, resultDirection);
                support->ParameterDirectionOfTangent(supportUV, D, supportDirection);
                const double kr = resultSurface->NormalCurvatureInDirection(resultUV, resultDirection);
                double ks = support->NormalCurvatureInDirection(supportUV, supportDirection);
                if (resultNormal.Dot(supportNormal) < 0.0) ks = -ks;
                out[2] = std::fabs(kr - ks) / (std::sqrt(kr * kr + ks * ks) * m_fourthTolerance + 1.0);
            };
            const double negligible[3] = {border ? kNegligibleShare * m_blendTolerance : 0.0, 0.0, 0.0};
            LargestFigures(figure, t0, t1, n, negligible, figures);
        }
        if (maxPosition) *maxPosition = std::max(*maxPosition, figures[0]);
        maxTangent = std::max(maxTangent, figures[1]);
        maxCurvature = std::max(maxCurvature, figures[2]);
        position.push_back(figures[0]);
        tangent.push_back(figures[1]);
        curvature.push_back(figures[2]);
    }
}

void HevKrHFillTopOperator::TakeBlendBorder(Krx4SideBlend& blend) {
    for (int side = 0; side < 4; ++side) blend.GetSideDeviations(side, &m_blendBorder[side], nullptr, nullptr);
    blend.TakeMeasuredBorders(m_blendBorderCurves);
}

void HevKrHFillTopOperator::RemeasureContinuity(HevKrTopObject* result) {
    // Measured against the edges as they are now, not as the last run saw them.
    m_edgeCurves.clear();
    CollectEdgeInfo(m_records);
    double maxTangent = 0.0, maxCurvature = 0.0;
    double maxPosition = 0.0;
    MeasureSideContinuity(m_records, result, maxTangent, maxCurvature, m_sidePosition, m_sideTangent,
                          m_sideCurvature, &maxPosition);
    m_positionDeviation = maxPosition;
    m_tangentDeviation = maxTangent;
    m_curvatureDeviation = maxCurvature;
}
