// The fill's interior points (lift, reference objects, scan meshes, face
// samples) and the continuity measurement along its sides.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "analysis/computations/HevKrTopTessellateBody.h"
#include "framework/HevKrGlobalOptions.h"
#include "kernel/curves/KrxCurve.h"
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

void HevKrHFillTopOperator::MeasureSideContinuity(const std::vector<HevKrHFillEdgeInfo>& records,
                                                  HevKrTopObject* result, double& maxTangent,
                                                  double& maxCurvature, std::vector<double>& position,
                                                  std::vector<double>& tangent, std::vector<double>& curvature) {
    maxTangent = 0.0;
    maxCurvature = 0.0;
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
    HevKrRefPtr<KrxNurbsDiPar> resultSurface;
    if (resultBody) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        resultBody->GetFaces(faces);
        if (!faces.empty() && faces[0]) faces[0]->GetSurface(resultSurface, true);
    }
    (void)records;
    for (std::size_t i = 0; i < m_supports.size() && i < m_relimitedBoundaries.size(); ++i) {
        HevKrTopBody* boundary = PointsBody(m_relimitedBoundaries[i].Get());
        double p = 0.0, sideTangent = 0.0, sideCurvature = 0.0;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        if (boundary != nullptr) boundary->GetEdges(edges);
        // Supports of the side: the given one (for its first edge), else the
        // surface each edge lies on.
        std::vector<HevKrRefPtr<HevKrTopBody>> supports;
        if (HevKrTopBody* given = PointsBody(m_supports[i].Get())) {
            supports.emplace_back(given);
        } else {
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                HevKrRefPtr<KrxCurve> own;
                HevKrRefPtr<HevKrTopBody> body;
                if (edge && edge->GetPCurve(own, false, true) && own && own->GetKind() == 2) {
                    if (KrxNurbsPCurve* onSurface = dynamic_cast<KrxNurbsPCurve*>(own.Get())) {
                        HevKrRefPtr<KrxNurbsDiPar> surface(onSurface->GetSurface());
                        if (surface) {
                            body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(m_config.Get(), surface, 1);
                        }
                    }
                }
                supports.push_back(body);
            }
        }
        for (std::size_t j = 0; j < edges.size(); ++j) {
            if (!edges[j]) continue;
            HevKrRefPtr<KrxCurve> curve;
            edges[j]->GetKernelCurve(curve, true);
            if (!curve) continue;
            const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
            // Position: the largest distance of the edge samples from the
            // result (the kernel's global closest point on the result's
            // surface; the distance operator for a body without one).
            for (int k = 0; k < n; ++k) {
                double q[3] = {0.0, 0.0, 0.0};
                curve->Evaluate(t0 + (t1 - t0) * k / (n - 1), q);
                double uv[2] = {0.0, 0.0};
                const double d = resultSurface ? resultSurface->ClosestPoint(Krx3DPoint(q), uv, false)
                                               : DistanceToBody(Krx3DPoint(q), resultBody);
                if (std::isfinite(d)) p = std::max(p, d);
            }
            if (j >= supports.size() || !supports[j]) continue;
            HevKrRefPtr<HevKrTopBody> support = supports[j];
            HevKrRefPtr<KrxNurbsDiPar> supportSurface;
            {
                std::vector<HevKrRefPtr<HevKrTopFace>> faces;
                support->GetFaces(faces);
                if (!faces.empty() && faces[0]) faces[0]->GetSurface(supportSurface, true);
            }
            if (!resultSurface || !supportSurface) continue;
            for (int k = 0; k < n; ++k) {
                const double t = t0 + (t1 - t0) * k / (n - 1);
                double q[3] = {0.0, 0.0, 0.0}, d[3] = {0.0, 0.0, 0.0};
                curve->Evaluate(t, q, d);
                const Krx3DPoint Q(q);
                double resultUV[2] = {0.0, 0.0}, supportUV[2] = {0.0, 0.0};
                const double dr = resultSurface->ClosestPoint(Q, resultUV, false);
                const double ds = supportSurface->ClosestPoint(Q, supportUV, false);
                if (!std::isfinite(dr) || !std::isfinite(ds)) continue;
                Krx3DPoint foot;
                Krx3DVector resultNormal, supportNormal;
                resultSurface->EvaluatePointNormalTo(resultUV, foot, resultNormal);
                supportSurface->EvaluatePointNormalTo(supportUV, foot, supportNormal);
                sideTangent = std::max(sideTangent, resultNormal.LineAngleTo(supportNormal));
                const Krx3DVector T(d[0], d[1], d[2]);
                const Krx3DVector D = T.Cross(supportNormal);
                Krx2DDirection resultDirection, supportDirection;
                resultSurface->ParameterDirectionOfTangent(resultUV, D, resultDirection);
                supportSurface->ParameterDirectionOfTangent(supportUV, D, supportDirection);
                const double kResult = resultSurface->NormalCurvatureInDirection(resultUV, resultDirection);
                const double kSupport = supportSurface->NormalCurvatureInDirection(supportUV, supportDirection);
                sideCurvature = std::max(sideCurvature, CurvatureDifference(kResult, kSupport));
            }
            // A given support serves the side's first edge only.
            if (PointsBody(m_supports[i].Get()) != nullptr) break;
        }
        maxTangent = std::max(maxTangent, sideTangent);
        maxCurvature = std::max(maxCurvature, sideCurvature);
        position.push_back(p);
        tangent.push_back(sideTangent);
        curvature.push_back(100.0 * sideCurvature);
    }
}

void HevKrHFillTopOperator::RemeasureContinuity(HevKrTopObject* result) {
    CollectEdgeInfo(m_records);
    double maxTangent = 0.0, maxCurvature = 0.0;
    MeasureSideContinuity(m_records, result, maxTangent, maxCurvature, m_sidePosition, m_sideTangent,
                          m_sideCurvature);
    m_tangentDeviation = maxTangent;
    m_curvatureDeviation = maxCurvature;
}
