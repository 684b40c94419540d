// The deviation measure of the matching solver and its reference
// evaluations: a parameter on the reference wire, or a point near a
// reference face, turned into the reference point, face and the surface
// quantities the conditions and the measure need.
#include "operators/surfaces/HevKrMatchingOperatorImpl316.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/queries/KrxCurveDeviation.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

// What one measuring walk keeps of the reference body between its samples;
// the reference never moves while it is measured. When the body is a single
// face whose trims run along its domain's sides, every point of the surface
// is a point of the face, so a sample lying on the surface has that face as
// its nearest one and its own foot as the face's foot: the foot is found by a
// projection started from the last sample's instead of a search of the whole
// body.
struct HevKrMatching316ReferenceWalk {
    HevKrTopBody* body = nullptr;  // the body the rest was gathered from
    bool prepared = false;
    HevKrRefPtr<HevKrTopFace> face;  // empty: every sample searches the body
    HevKrRefPtr<KrxNurbsDiPar> surface;
    std::unique_ptr<KrxNormalProjOnSurf> projector;
    double onSurface = 0.0;  // a foot this close to its point puts the point on the surface
    bool haveFoot = false;
    double foot[2] = {0.0, 0.0};
};

namespace {

constexpr double kMeasure316HalfPi = 1.57079632679489661923;
constexpr double kMeasure316Pi = 3.14159265358979323846;
// Half a degree: a foot is taken as found when the line to the point runs
// this close to the normal.
constexpr double kMeasure316FootAngle = 0.00872664626;

HevKrTopBody* Measure316Body(HevKrTopObject* object) {
    return HevKrIsA<HevKrTopBody>(object) ? static_cast<HevKrTopBody*>(object) : nullptr;
}

// The angle between two vectors as lines, in [0, pi/2].
double Measure316LineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length(), lb = b.Length();
    if (la < 1e-15 || lb < 1e-15) return 0.0;
    double angle = std::acos(std::max(-1.0, std::min(1.0, a.Dot(b) / (la * lb))));
    if (angle > kMeasure316HalfPi) angle = std::fabs(angle - kMeasure316Pi);
    return angle;
}

Krx3DVector Measure316Rotate(const Krx3DVector& v, const Krx3DVector& axis, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0 - c));
}

// Normal curvature along the 3-D direction at (u, v), with its derivative
// per parameter and per arc length; a direction that gives no parameter
// direction leaves them 0.
void Measure316CurvatureAlong(const KrxNurbsDiPar& surface, const double* uv, const Krx3DVector& direction,
                              double& curvature, double& perParameter, double& perArcLength) {
    curvature = perParameter = perArcLength = 0.0;
    if (direction.Length() < 1e-15) return;
    Krx2DDirection parameterDirection;
    surface.ParameterDirectionOfTangent(uv, direction.GetNormalized(), parameterDirection);
    curvature = surface.NormalCurvatureInDirection(uv, parameterDirection, &perParameter, &perArcLength);
}

// Trims this close (in parameters) to the domain's sides count as running
// along them.
constexpr double kMeasure316SideTolerance = 1e-9;
// A foot within this fraction of the surface's size (at least 1) of its point
// puts the point on the surface.
constexpr double kMeasure316OnSurface = 1e-9;

void Measure316PrepareWalk(HevKrMatching316ReferenceWalk& walk, HevKrTopBody* body) {
    walk = HevKrMatching316ReferenceWalk();
    walk.body = body;
    walk.prepared = true;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    if (faces.size() != 1 || !faces.front() || !faces.front()->AreTrimsOnDomainLines(kMeasure316SideTolerance)) {
        return;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!faces.front()->GetSurfaceCached(surface, true) || !surface) return;
    const double diagonal = surface->ComputeBoundingBox().GetDiagonalLength();
    const double size = std::isfinite(diagonal) ? std::max(1.0, diagonal) : 1.0;
    walk.face = faces.front();
    walk.surface = surface;
    walk.projector = std::make_unique<KrxNormalProjOnSurf>(surface.Get());
    walk.onSurface = kMeasure316OnSurface * size;
}

// The foot of a point lying on the walk's single face: from the last
// sample's foot, else by a global projection. False when the point does not
// lie on the surface.
bool Measure316FootOnWalkFace(HevKrMatching316ReferenceWalk& walk, const Krx3DPoint& point, Krx2DPoint& uv) {
    KrxNormalProjOnSurf& projector = *walk.projector;
    for (int attempt = walk.haveFoot ? 0 : 1; attempt < 2; ++attempt) {
        double at[2] = {walk.foot[0], walk.foot[1]};
        if (attempt == 0) {
            projector.ProjectPointFrom(point, at);
        } else {
            projector.ProjectPoint(point, at);
        }
        if (projector.GetFootKind() == kFootNotFound) continue;
        at[0] = projector.GetU();
        at[1] = projector.GetV();
        if (!std::isfinite(at[0]) || !std::isfinite(at[1])) continue;
        double S[3];
        walk.surface->EvaluateRaw(at, true, true, S);
        if (!(Krx3DPoint(S).DistanceTo(point) <= walk.onSurface)) continue;
        walk.foot[0] = at[0];
        walk.foot[1] = at[1];
        walk.haveFoot = true;
        uv = Krx2DPoint(at[0], at[1]);
        return true;
    }
    return false;
}

// The face of the reference body at a point of the reference wire, with
// the foot's (u, v) on it: the nearest face. A point on a corner of the body
// has its nearest element in a vertex, which names no face: then the faces
// of the body are measured one by one and the nearest foot wins (the first
// on a tie). Within a walk, a point on the surface of a body's single
// untrimmed face takes that face and its own foot.
bool Measure316FaceAtWirePoint(HevKrTopBody* body, const Krx3DPoint& point, HevKrRefPtr<HevKrTopFace>& face,
                               Krx2DPoint& uv, HevKrMatching316ReferenceWalk* walk) {
    face.Reset();
    if (body == nullptr) return false;
    if (walk != nullptr) {
        if (!walk->prepared || walk->body != body) Measure316PrepareWalk(*walk, body);
        if (walk->face) {
            if (Measure316FootOnWalkFace(*walk, point, uv)) {
                face = walk->face;
                return true;
            }
            // A reference wire off the face: the body is searched from here on.
            walk->face.Reset();
        }
    }
    std::pair<double, double> parameters(0.0, 0.0);
    if (body->ClosestFace(point, face, &parameters) >= 0.0 && face) {
        uv = Krx2DPoint(parameters.first, parameters.second);
        return true;
    }
    face.Reset();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double best = -1.0;
    for (const auto& candidate : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (!candidate || !candidate->GetSurfaceCached(surface, true) || !surface) continue;
        KrxNormalProjOnSurf projector(surface.Get());
        double at[2] = {0.0, 0.0};
        if (!projector.ProjectPoint(point, at)) continue;
        double S[3];
        surface->EvaluateRaw(at, true, true, S);
        const double d = Krx3DPoint(S).DistanceTo(point);
        if (best < 0.0 || d < best) {
            best = d;
            face = candidate;
            uv = Krx2DPoint(at[0], at[1]);
        }
    }
    return static_cast<bool>(face);
}

}  // namespace

HevKrMatchingOperatorImpl316::ReferenceWalkScope::ReferenceWalkScope(HevKrMatchingOperatorImpl316& owner)
    : m_owner(owner), m_saved(owner.m_referenceWalk), m_walk(new HevKrMatching316ReferenceWalk()) {
    owner.m_referenceWalk = m_walk;
}

HevKrMatchingOperatorImpl316::ReferenceWalkScope::~ReferenceWalkScope() {
    m_owner.m_referenceWalk = m_saved;
    delete m_walk;
}

void HevKrMatchingOperatorImpl316::MeasureDeviations(HevKrTopObject* referenceEdge, double& distance, double& angle,
                                                     double& curvature, double& g3, int level, bool display) {
    HevKrTopBody* body = Measure316Body(SurfaceBody.Get());
    if (body == nullptr) return;
    distance = angle = curvature = g3 = -1.0;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    HevKrRefPtr<KrxNurbsDiPar> surface = surfaces.empty() ? HevKrRefPtr<KrxNurbsDiPar>() : surfaces.front();
    HevKrRefPtr<KrxWire> wire;
    if (!Inside) {
        HevKrTopObject* edgeObject = (ReferenceBody || SurfaceBody) ? referenceEdge : nullptr;
        if (HevKrTopBody* edgeBody = Measure316Body(edgeObject)) edgeBody->GetOrientedEdgeWire(wire);
    }
    if (!surface || !MatchingEdge || (!wire && !Inside)) return;
    if (MatchedSide == -1) MatchedSide = NearestSideOfEdge(surface.Get(), MatchingEdge.Get());
    MeasureAlongEdge(surface.Get(), MatchingEdge.Get(), wire.Get(), distance, angle, curvature, g3, level, display);
}

void HevKrMatchingOperatorImpl316::MeasureResult(HevKrTopObject* referenceEdge, const KrxNurbsDiPar* surface,
                                                 double& distance, double& angle, double& curvature, double& g3) {
    if (surface == nullptr || (referenceEdge == nullptr && !(Inside == 1 && ReferenceBody))) return;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (!factory) return;
    auto candidate = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*surface));
    HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(Config.Get(), candidate, 1);
    HevKrRefPtr<HevKrTopBody> edge;
    if (MatchedSide >= 0) {
        auto boundary = HevKrRefPtr<KrxCurve>::Adopt(candidate->GetBoundaryCurve(MatchedSide));
        if (boundary) edge = factory->CreateBodyFromCurve(Config.Get(), boundary, false);
    }
    if (!body || !edge) return;
    SurfaceBody = HevKrRefPtr<HevKrTopObject>(body.Get());
    MatchingEdge = HevKrRefPtr<HevKrTopObject>(edge.Get());
    HevKrRefPtr<KrxWire> wire;
    if (!Inside) {
        if (HevKrTopBody* edgeBody = Measure316Body(referenceEdge)) edgeBody->GetOrientedEdgeWire(wire);
        if (!wire) return;
    }
    distance = angle = curvature = g3 = -1.0;
    MeasureAlongEdge(candidate.Get(), MatchingEdge.Get(), wire.Get(), distance, angle, curvature, g3, -1, false);
}

void HevKrMatchingOperatorImpl316::MeasureAlongEdge(KrxNurbsDiPar* surface, HevKrTopObject* matchedEdge,
                                                    KrxWire* referenceWire, double& distance, double& angle,
                                                    double& curvature, double& g3, int level, bool display) {
    distance = angle = curvature = g3 = -1.0;
    m_lastDeviations[0] = m_lastDeviations[1] = m_lastDeviations[2] = m_lastDeviations[3] = -1.0;
    // The reference body's faces are gathered once for all samples.
    const ReferenceWalkScope walk(*this);
    HevKrTopBody* edgeBody = Measure316Body(matchedEdge);
    if (surface == nullptr || edgeBody == nullptr) return;
    KrxMatPlane plane;
    bool planar = false;
    if (PlaneMatchingActivated) planar = FindReferencePlane(plane, 0.001);
    HevKrRefPtr<KrxWire> wire;
    edgeBody->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true)) return;
    if (referenceWire != nullptr) referenceWire->BuildFullParametrisation(false, false);
    const double E = wire->GetEndParameter();
    KrxNormalProjOnSurf projector(surface);
    projector.SetSearchMargin(0.1);
    const int N = std::max(2, DeviationPointCount);
    double uv[2] = {0.0, 0.0};
    const bool planeTurn = std::fabs(PlaneMatchAngle - kMeasure316HalfPi) > 0.001;
    const int green = MakeTmpDataColor(0, 255, 0), red = MakeTmpDataColor(255, 0, 0),
              yellow = MakeTmpDataColor(255, 255, 0), blue = MakeTmpDataColor(0, 0, 255),
              cyan = MakeTmpDataColor(0, 255, 255);
    // One sample at the wire parameter w: the surface's point and normal at
    // the foot of the wire point (projected from uv, which it updates), the
    // reference's there, and the four deviations.
    struct Sample {
        Krx3DPoint P, R;
        Krx3DVector n, c;
        double values[4] = {0.0, 0.0, 0.0, 0.0};  // distance, angle, curvature, g3
    };
    auto measureAt = [&](double w, bool global, double* at, Sample& out) -> bool {
        double wp[3], wt[3];
        wire->Evaluate(w, wp, wt);
        const Krx3DPoint onWire(wp);
        const Krx3DVector tangent(wt[0], wt[1], wt[2]);
        if (global) {
            projector.ProjectPoint(onWire, at);
        } else {
            projector.ProjectPointFrom(onWire, at);
        }
        double S[3], Su[3], Sv[3];
        surface->EvaluateRaw(at, true, true, S, Su, Sv);
        const Krx3DPoint P(S);
        Krx3DVector n = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
        if (n.Length() > 0.001) n.Normalize();
        Krx3DVector c = n.Cross(tangent);
        if (c.Length() > 1e-15) c.Normalize();

        Krx3DPoint R;
        Krx3DVector m, referenceCross;
        double referenceCurvature = 0.0, referencePerParameter = 0.0, referenceSlope = 0.0;
        if (!Inside) {
            if (referenceWire == nullptr) return false;
            double t = 0.0;
            int index = 0;
            if (!referenceWire->ProjectPoint(P.GetData(), t, index, 0, -1)) return false;
            HevKrRefPtr<HevKrTopFace> face;
            Krx2DPoint footUv;
            EvaluateReferenceEdge(&c, t, index, referenceWire, R, m, referenceCross, referenceCurvature,
                                  referencePerParameter, referenceSlope, face, footUv);
            if (!face) {
                // A reference without a face: only its position is known.
                double rp[3];
                referenceWire->EvaluateCurve(t, index, rp);
                R = Krx3DPoint(rp);
                m = n;
            }
        } else if (planar) {
            Krx3DVector zero1, zero2;
            Krx2DPoint planeUv;
            EvaluateReferencePlane(plane, P, tangent, R, m, referenceCross, zero1, zero2, planeUv, nullptr);
        } else {
            HevKrRefPtr<KrxNurbsDiPar> faceSurface;
            Krx2DPoint footUv;
            if (!EvaluateReferenceFace(P, &c, m, referenceCross, referenceCurvature, referencePerParameter,
                                       referenceSlope, faceSurface, footUv)) {
                return false;
            }
            const double footAt[2] = {footUv[0], footUv[1]};
            double F[3];
            faceSurface->EvaluateRaw(footAt, true, true, F);
            R = Krx3DPoint(F);
        }
        if (PlaneMatchingActivated) {
            // The normal the solve gives the surface: the plane's normal
            // turned about the edge by the angle less a right angle, crossed
            // with the edge (a right angle meets the plane perpendicularly).
            const Krx3DVector axis = tangent.GetNormalized();
            const Krx3DVector turned =
                planeTurn ? Measure316Rotate(m, axis, PlaneMatchAngle - kMeasure316HalfPi) : m;
            const Krx3DVector product = axis.Cross(turned);
            if (product.Length() > 0.001) m = product.GetNormalized();
        }
        double k = 0.0, kPerParameter = 0.0, slope = 0.0;
        Measure316CurvatureAlong(*surface, at, c, k, kPerParameter, slope);
        if (n.Dot(m) < 0.0) {
            k = -k;
            slope = -slope;
        }
        out.P = P;
        out.R = R;
        out.n = n;
        out.c = c;
        out.values[0] = P.DistanceTo(R);
        out.values[1] = Measure316LineAngle(n, m);
        out.values[2] =
            (PlaneMatchingActivated && PlaneMatchAngle != 0.0) ? 0.0 : CurvatureDifference(k, referenceCurvature);
        out.values[3] = AcuteAngleBetweenSlopes(referenceSlope, slope);
        return true;
    };
    auto raise = [&](const Sample& sample) {
        distance = std::max(distance, sample.values[0]);
        angle = std::max(angle, sample.values[1]);
        curvature = std::max(curvature, sample.values[2]);
        g3 = std::max(g3, sample.values[3]);
    };
    Krx3DPoint previousP;
    bool havePrevious = false;
    for (int i = 0; i < N; ++i) {
        Sample sample;
        if (!measureAt(E * i / (N - 1), i == 0, uv, sample)) continue;
        raise(sample);
        const Krx3DPoint& P = sample.P;
        const double d = sample.values[0], a = sample.values[1], curvatureDeviation = sample.values[2],
                     g3Deviation = sample.values[3];
        if (display) {
            const bool distanceOk = d <= DistanceTolerance;
            const bool angleOk = a <= AngleTolerance;
            const bool curvatureOk = curvatureDeviation <= CurvatureTolerance;
            const bool g3Ok = g3Deviation <= G3Tolerance;
            const bool within = distanceOk && (level <= 0 || angleOk) && (level <= 1 || curvatureOk) &&
                                (level <= 2 || g3Ok);
            if (havePrevious && level >= 0) HevKrTmpShow::Line(previousP, P, within ? green : red, 2);
            HevKrTmpShow::Line(P, sample.R, distanceOk ? green : red, 2);
            const double degrees = a * 180.0 / kMeasure316Pi;
            if (level > 0) HevKrTmpShow::Line(P, P + sample.n * (50.0 * degrees), angleOk ? green : yellow, 2);
            if (level > 1)
                HevKrTmpShow::Line(P, P - sample.n * (100.0 * curvatureDeviation), curvatureOk ? green : blue, 2);
            if (level > 2) HevKrTmpShow::Line(P, P + sample.c * (50.0 * g3Deviation), g3Ok ? green : cyan, 2);
        }
        previousP = P;
        havePrevious = true;
    }
    // The figures are the largest values along the whole edge: denser
    // samples than the ones shown (eight per control point of the surface
    // along the edge), each figure's largest sampled maxima then refined by
    // golden section between their neighbours, every value seen counting.
    const int dense = std::max(N, 8 * std::max(surface->GetNumberOfControlPointsU(), surface->GetNumberOfControlPointsV()));
    std::vector<double> stations;
    std::vector<std::array<double, 2>> feet;
    std::vector<std::array<double, 4>> values;
    double denseUv[2] = {uv[0], uv[1]};
    for (int i = 0; i < dense; ++i) {
        const double w = E * i / (dense - 1);
        Sample sample;
        if (!measureAt(w, i == 0, denseUv, sample)) continue;
        raise(sample);
        stations.push_back(w);
        feet.push_back({denseUv[0], denseUv[1]});
        values.push_back({sample.values[0], sample.values[1], sample.values[2], sample.values[3]});
    }
    const int count = static_cast<int>(stations.size());
    for (int figure = 0; figure < 4 && count >= 3; ++figure) {
        std::vector<std::pair<double, int>> maxima;
        for (int i = 0; i < count; ++i) {
            const double v = values[i][figure];
            if ((i == 0 || v >= values[i - 1][figure]) && (i == count - 1 || v >= values[i + 1][figure])) {
                maxima.emplace_back(v, i);
            }
        }
        std::sort(maxima.begin(), maxima.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        for (std::size_t m = 0; m < maxima.size() && m < 3; ++m) {
            const int i = maxima[m].second;
            double at[2] = {feet[i][0], feet[i][1]};
            auto f = [&](double w) {
                Sample sample;
                if (!measureAt(w, false, at, sample)) return -1.0;
                raise(sample);
                return sample.values[figure];
            };
            RefineLargestValue(f, stations[std::max(i - 1, 0)], stations[std::min(i + 1, count - 1)], 30);
        }
    }
    m_lastDeviations[0] = distance;
    m_lastDeviations[1] = angle;
    m_lastDeviations[2] = curvature;
    m_lastDeviations[3] = g3;
}

void HevKrMatchingOperatorImpl316::EvaluateReferenceEdge(const Krx3DVector* crossDirection, double parameter,
                                                         int curveIndex, KrxWire* wire, Krx3DPoint& point,
                                                         Krx3DVector& normal, Krx3DVector& cross, double& curvature,
                                                         double& derivative1, double& derivative2,
                                                         HevKrRefPtr<HevKrTopFace>& face, Krx2DPoint& uv) {
    point = Krx3DPoint();
    normal = cross = Krx3DVector(0.0, 0.0, 0.0);
    curvature = derivative1 = derivative2 = 0.0;
    face.Reset();
    uv = Krx2DPoint();
    if (wire == nullptr || curveIndex < 0 || curveIndex >= wire->GetCurveCount()) return;
    double p[3];
    wire->EvaluateCurve(parameter, curveIndex, p);
    point = Krx3DPoint(p);
    if (!Measure316FaceAtWirePoint(Measure316Body(ReferenceBody.Get()), point, face, uv, m_referenceWalk)) return;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!face->GetSurfaceCached(surface, true) || !surface) {
        face.Reset();
        return;
    }
    const double at[2] = {uv[0], uv[1]};
    double S[3], Su[3], Sv[3];
    surface->EvaluateRaw(at, true, true, S, Su, Sv);
    const Krx3DVector su(Su[0], Su[1], Su[2]), sv(Sv[0], Sv[1], Sv[2]);
    normal = su.Cross(sv);
    if (normal.Length() > 1e-15) normal.Normalize();
    if (crossDirection != nullptr) {
        Measure316CurvatureAlong(*surface, at, *crossDirection, curvature, derivative1, derivative2);
    }
    const bool flagged = static_cast<std::size_t>(curveIndex) < PerCurveFlags.size() &&
                         PerCurveFlags[static_cast<std::size_t>(curveIndex)] != 0;
    cross = flagged ? sv : su;
}

bool HevKrMatchingOperatorImpl316::EvaluateReferenceFace(const Krx3DPoint& point, const Krx3DVector* crossDirection,
                                                         Krx3DVector& normal, Krx3DVector& cross, double& curvature,
                                                         double& derivative1, double& derivative2,
                                                         HevKrRefPtr<KrxNurbsDiPar>& surface, Krx2DPoint& uv) {
    surface.Reset();
    curvature = derivative1 = derivative2 = 0.0;
    HevKrRefPtr<HevKrTopFace> face;
    if (!Measure316FaceAtWirePoint(Measure316Body(ReferenceBody.Get()), point, face, uv, m_referenceWalk)) {
        return false;
    }
    if (!face->GetSurfaceCached(surface, true) || !surface) {
        surface.Reset();
        return false;
    }
    double at[2] = {uv[0], uv[1]};
    double S[3], Su[3], Sv[3];
    surface->EvaluateRaw(at, true, true, S, Su, Sv);
    if (InsideRefine > 0) {
        const Krx3DPoint foot(S);
        const Krx3DVector n = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
        if (foot.DistanceTo(point) > 0.001 && Measure316LineAngle(n, point - foot) > kMeasure316FootAngle) {
            double u0, u1, v0, v1;
            surface->GetDomain(u0, u1, v0, v1);
            KrxNormalProjOnSurf projector(surface.Get());
            projector.SetSearchBounds(u0 - 0.5 * (u1 - u0), u1 + 0.5 * (u1 - u0), v0 - 0.5 * (v1 - v0),
                                      v1 + 0.5 * (v1 - v0));
            if (projector.ProjectPoint(point, at)) {
                uv = Krx2DPoint(at[0], at[1]);
                surface->EvaluateRaw(at, true, true, S, Su, Sv);
            }
        }
    }
    normal = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
    if (normal.Length() > 1e-15) normal.Normalize();
    if (crossDirection != nullptr) {
        Measure316CurvatureAlong(*surface, at, *crossDirection, curvature, derivative1, derivative2);
        cross = crossDirection->GetNormalized();
    }
    return true;
}

bool HevKrMatchingOperatorImpl316::EvaluateReferenceAt(double parameter, int curveIndex, KrxWire* wire,
                                                       const Krx3DVector& currentCross, int& faceChoice,
                                                       HevKrRefPtr<HevKrTopFace>& face, Krx3DPoint& point,
                                                       Krx3DVector& normal, Krx3DVector& along, Krx3DVector& cross,
                                                       Krx3DVector& alongSecond, Krx3DVector& crossSecond,
                                                       Krx2DPoint& uv) {
    if (wire == nullptr || curveIndex < 0 || curveIndex >= wire->GetCurveCount()) return false;
    Krx3DPoint onWire;
    Krx3DVector tangent;
    wire->EvaluateCurveAt(parameter, curveIndex, onWire, &tangent);
    HevKrTopBody* referenceBody = Measure316Body(ReferenceBody.Get());
    if (referenceBody != nullptr && !face) {
        Measure316FaceAtWirePoint(referenceBody, onWire, face, uv, m_referenceWalk);
    }
    if (!face) return false;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!face->GetSurfaceCached(surface, true) || !surface) return false;
    double at[2] = {uv[0], uv[1]};
    KrxNormalProjOnSurf projector(surface.Get());
    projector.SetSearchMargin(0.1);
    if (!projector.ProjectPoint(onWire, at)) {
        at[0] = uv[0];
        at[1] = uv[1];
    }
    uv = Krx2DPoint(at[0], at[1]);
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
    surface->EvaluateRaw(at, true, true, S, Su, Sv, Suu, Suv, Svv);
    point = Krx3DPoint(S);
    const Krx3DVector su(Su[0], Su[1], Su[2]), sv(Sv[0], Sv[1], Sv[2]);
    normal = su.Cross(sv);
    if (normal.Length() > 1e-15) normal.Normalize();
    if (faceChoice == -1) {
        const double au = Measure316LineAngle(tangent, su), av = Measure316LineAngle(tangent, sv);
        if (au < av && au < 0.01) {
            faceChoice = 1;
        } else if (!(au > av && av < 0.01)) {
            const double cu = Measure316LineAngle(currentCross, su), cv = Measure316LineAngle(currentCross, sv);
            faceChoice = (cu >= 0.01 && (cv < 0.01 || au < av)) ? 1 : 0;
        } else {
            faceChoice = 0;
        }
    }
    if (faceChoice == 1) {
        along = su;
        cross = sv;
        alongSecond = Krx3DVector(Suu[0], Suu[1], Suu[2]);
        crossSecond = Krx3DVector(Svv[0], Svv[1], Svv[2]);
    } else {
        along = sv;
        cross = su;
        alongSecond = Krx3DVector(Svv[0], Svv[1], Svv[2]);
        crossSecond = Krx3DVector(Suu[0], Suu[1], Suu[2]);
    }
    return true;
}
