/*
 * Projects an edge's curve onto a support body, along the surface normals or along a fixed
 * direction, and gives one fitted piece for each face run. Trace prepares an oriented copy of the
 * curve and a table of faces, FindStartFace finds where the projection first meets the support,
 * and TraceOnFace samples, trims and fits one run, which StorePiece turns into a body. The steps
 * talk through members: the current parameter, point, edge and previous face left by one run tell
 * the next where to enter. Settings and input must therefore be in place before Trace, and the
 * result getters are read after it.
 */
#include "operators/profile/HevKrTopProjectCurveTracing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxCurveLengths.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/fitting/KrxNurbsPCurveFitting.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/queries/KrxDirProjOnSurf.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

namespace {

// The angle and curvature settings the piece fits iterate with.
constexpr double kFitAngle = 0.00872664626;
constexpr double kFitCurvature = 0.1;
// The most spans one face run is split into before its fit is left to the
// caller's check.
constexpr int kRunSpanLimit = 128;

// Uniform knots of the order on [a, b] with the given number of spans.
KrxKnotVector RunKnots(int order, double a, double b, int spans) {
    // Full multiplicity at both ends makes the fitted curve start at a and end at b. Order 4 with
    // two spans on [0, 10] gives the knots 0, 5, 10 with multiplicities 4, 1, 4. The last knot is
    // b itself, so rounding cannot move the end of the domain.
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int i = 0; i <= spans; ++i) {
        knots.push_back(i == spans ? b : a + (b - a) * i / spans);
        multiplicities.push_back(i == 0 || i == spans ? order : 1);
    }
    return KrxKnotVector(order, spans + 1, knots.data(), multiplicities.data());
}

// Zero inside the box, otherwise the distance to its nearest point. For the unit box and the point
// (4, 5, 0.5) the gaps are 3, 4 and 0, which gives 5.
double DistanceToBox(const Krx3DPoint& p, const double* lo, const double* hi) {
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = p[k] < lo[k] ? lo[k] - p[k] : (p[k] > hi[k] ? p[k] - hi[k] : 0.0);
        s += d * d;
    }
    return std::sqrt(s);
}

}  // namespace

// One face of the support with the data the projections need again and again. The methods pass
// faces round as indices into m_faces. The projectors are made by ProjectOnFace on first use and
// go away with the entry when Trace rebuilds the table, so a new run starts with fresh ones.
struct HevKrTopProjectCurveTracing::FaceEntry {
    HevKrRefPtr<HevKrTopFace> face;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    // Normal projections with the fine search margin and with the wider
    // margin of the runs; the directional projection.
    std::unique_ptr<KrxNormalProjOnSurf> normalFine;
    std::unique_ptr<KrxNormalProjOnSurf> normalRun;
    // Takes its direction when it is made; a direction set afterwards is used once Trace has
    // rebuilt the entries.
    std::unique_ptr<KrxDirProjOnSurf> directional;
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
    // A face without a box is not passed over by the distance test in FindStartFace, since nothing
    // is known about where it lies.
    bool hasBox = false;
};

HevKrTopProjectCurveTracing::HevKrTopProjectCurveTracing(HevKrConfig* config) : m_config(config) {}

HevKrTopProjectCurveTracing::~HevKrTopProjectCurveTracing() = default;

void HevKrTopProjectCurveTracing::SetInput(HevKrTopObject* edge, HevKrTopObject* support, HevKrJournal* journal) {
    m_input = edge;
    m_support = support;
    m_journal = journal;
}

void HevKrTopProjectCurveTracing::SetTolerances(double approxTolerance, double segmentTolerance,
                                                double normalTolerance, double smoothingFactor, bool adaptTangents,
                                                bool useTolerance) {
    ApproxTolerance = approxTolerance;
    SegmentTolerance = segmentTolerance;
    NormalTolerance = normalTolerance;
    SmoothingFactor = smoothingFactor;
    AdaptTangents = adaptTangents;
    UseTolerance = useTolerance;
}

void HevKrTopProjectCurveTracing::SetProjectionMode(bool normal, const Krx3DDirection& direction, int order,
                                                    int orderType, bool result2D) {
    Normal = normal;
    Direction = direction;
    Order = order;
    OrderType = orderType;
    m_result3D = !result2D;
}

// Lets a trace join on to an earlier curve. TraceOnFace drops the tangent again when its first
// foot lies more than 0.001 from this point.
void HevKrTopProjectCurveTracing::ContinueFrom(const Krx3DPoint& point, const Krx3DVector& tangent) {
    m_currentPoint = point;
    m_startTangent = tangent;
    m_continueTangent = true;
}

void HevKrTopProjectCurveTracing::GetResultBodies(std::vector<HevKrRefPtr<HevKrTopBody>>& out) const {
    out = m_pieceBodies;
}

void HevKrTopProjectCurveTracing::GetCurves(std::vector<HevKrRefPtr<KrxCurve>>& out) const { out = m_pieceCurves; }

void HevKrTopProjectCurveTracing::GetFaces(std::vector<HevKrRefPtr<HevKrTopFace>>& out) const { out = m_pieceFaces; }

int HevKrTopProjectCurveTracing::ConfigVersion() const { return m_config ? m_config->GetFirst() : 1; }

// Evaluates m_curve, the turned and stretched copy, so t belongs to that copy's domain and not to
// the edge's own.
Krx3DPoint HevKrTopProjectCurveTracing::CurvePoint(double t, Krx3DVector* d1) const {
    double p[3] = {0, 0, 0};
    double d[3] = {0, 0, 0};
    m_curve->Evaluate(t, p, d1 != nullptr ? d : nullptr);
    if (d1 != nullptr) *d1 = Krx3DVector(d[0], d[1], d[2]);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// ---------------------------------------------------------------- the run

void HevKrTopProjectCurveTracing::Trace() {
    if (!m_input) return;
    m_pieceBodies.clear();
    m_pieceCurves.clear();
    m_pieceFaces.clear();
    m_factory = GetTopFactoryFor(m_input.Get());
    if (!HevKrIsA<HevKrTopEdge>(m_input.Get()) || !HevKrIsA<HevKrTopBody>(m_support.Get())) return;
    auto* edge = static_cast<HevKrTopEdge*>(m_input.Get());
    auto* support = static_cast<HevKrTopBody*>(m_support.Get());
    // Settings no projection or fit can work with trace nothing.
    if (!std::isfinite(ApproxTolerance) || !(ApproxTolerance > 0.0) || !std::isfinite(FineTolerance) ||
        FineTolerance < 0.0 || !std::isfinite(SmoothingFactor))
        return;
    // The limit is for the squared length, so a direction shorter than 1e-12 is refused as having
    // no direction.
    if (!Normal) {
        const double dx = Direction[0], dy = Direction[1], dz = Direction[2];
        if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz) || dx * dx + dy * dy + dz * dz < 1e-24)
            return;
    }

    HevKrRefPtr<KrxCurve> edgeCurve;
    if (!edge->GetPCurve(edgeCurve, true, true, true, -1, 0.001) || !edgeCurve) return;
    // The edge keeps its own curve: the tracing reverses and stretches a copy.
    KrxCurve* copy = nullptr;
    edgeCurve->Clone(copy);
    if (copy == nullptr) return;
    m_curve = HevKrRefPtr<KrxCurve>::Adopt(copy);
    HevKrRefPtr<HevKrCurve> curveObject;
    edge->GetCurve(curveObject);
    // Turning the copy here, before any parameter is read from it, lets all later steps go simply
    // from the start parameter to the end parameter.
    if (curveObject && curveObject->IsReversed()) m_curve->Reverse();

    if (OrderType == 1) {
        const int order = edgeCurve->GetKnotVector() ? edgeCurve->GetKnotVector()->GetOrder() : 0;
        // At least order 4: an edge curve of order 3 is raised to 4, one of order 6 keeps 6, and a
        // curve without knots gets 4.
        Order = std::max(order, 4);
    }

    if (m_factory) {
        std::vector<HevKrRefPtr<HevKrTopVertex>> vertices;
        m_factory->GetEdgeVertices(edge, vertices);
        const Krx3DPoint start = CurvePoint(m_curve->GetStartParameter());
        const Krx3DPoint end = CurvePoint(m_curve->GetEndParameter());
        for (const auto& v : vertices) {
            if (!v) continue;
            Krx3DPoint p;
            v->GetPoint(p);
            // The test is strict, so a vertex equally far from both ends, as on a closed edge,
            // becomes the end vertex.
            if (p.DistanceTo(start) < p.DistanceTo(end))
                m_startVertex = v;
            else
                m_endVertex = v;
        }
    }

    // A short parameter domain is stretched so that the fixed parameter
    // margins of the splits and fits stay small against it.
    const double a = m_curve->GetStartParameter();
    const double b = m_curve->GetEndParameter();
    // The domain [2, 5] becomes [2, 1002], while [0, 5000] stays as it is. Only the parameters
    // change, not the shape.
    if (b - a < 1000.0) m_curve->SetDomain(a, a + 1000.0);
    if (m_curve->GetKnotVector() == nullptr) return;
    // Copied after the stretch; knots taken earlier would give sample parameters from the old
    // domain.
    const KrxKnotVector knots(*m_curve->GetKnotVector());

    m_faces.clear();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    support->GetFaces(faces);
    for (const auto& f : faces) {
        // An entry is added even for a null face, so an index in m_faces is also the position in
        // the support's face list.
        auto entry = std::make_unique<FaceEntry>();
        entry->face = f;
        if (f) {
            f->GetSurface(entry->surface, true);
            Krx3DBox box;
            f->GetBoundingBox(box);
            if (!box.IsEmpty()) {
                box.GetCorners(entry->lo, entry->hi);
                entry->hasBox = true;
            }
        }
        m_faces.push_back(std::move(entry));
    }

    int face = -1;
    FindStartFace(knots, face, 2, false);
    HevKrRefPtr<KrxNurbsPCurve> onSurface;
    HevKrRefPtr<KrxNurbsMonoForm> space;
    // A first run of a single point returns false but sets m_onBoundary and the current edge, so
    // the loop below can still go on across that edge.
    if (TraceOnFace(face, onSurface, space)) {
        StorePiece(face, onSurface, space);
    } else if (!m_onBoundary) {
        return;
    }
    while (m_onBoundary && spanCount < kSpanLimit) {
        const double before = m_currentParameter;
        // A negative index makes TraceOnFace find the next face itself, from the edge the last run
        // left across.
        face = -1;
        if (!TraceOnFace(face, onSurface, space)) break;
        StorePiece(face, onSurface, space);
        // A piece that did not move the trace on would be traced again and
        // again (dropped short pieces add no spans to end the loop).
        if (m_onBoundary && !(m_currentParameter > before)) break;
    }
}

void HevKrTopProjectCurveTracing::StorePiece(int face, const HevKrRefPtr<KrxNurbsPCurve>& onSurface,
                                             const HevKrRefPtr<KrxNurbsMonoForm>& space) {
    KrxCurve* traced = space ? static_cast<KrxCurve*>(space.Get()) : static_cast<KrxCurve*>(onSurface.Get());
    if (traced == nullptr || face < 0 || !m_factory) return;
    double length = 0.0;
    try {
        // A curve whose length cannot be computed counts as having length zero and is dropped by
        // the test below.
        KrxCurveLengths lengths(traced, 0.001);
        lengths.Compute(traced->GetStartParameter(), traced->GetEndParameter());
        length = lengths.GetTotalLength();
    } catch (const HevKrException&) {
        length = 0.0;
    }
    if (length < 0.001) return;

    HevKrRefPtr<HevKrTopBody> body;
    HevKrRefPtr<KrxCurve> pieceCurve;
    HevKrTopFace* pieceFace = m_faces[static_cast<std::size_t>(face)]->face.Get();
    if (m_result3D) {
        HevKrRefPtr<KrxNurbsMonoForm> spaceCurve = space;
        // A run fitted on the surface gets its space curve here. When the refit gives none, the
        // branch below still makes the piece from the curve on the surface.
        if (!spaceCurve && onSurface) RefitAsSpaceCurve(*onSurface, spaceCurve);
        if (spaceCurve) {
            pieceCurve = spaceCurve;
            body = m_factory->CreateBodyFromCurve(m_config.Get(), pieceCurve, true);
        }
    }
    if (!body && onSurface) {
        if (m_display) onSurface->DisplayTmp(1, 0, 0, 0, false, false, 0, false);
        pieceCurve = onSurface;
        body = m_factory->CreateBodyFromPCurveOnFace(m_config.Get(), onSurface, pieceFace, false);
    }
    if (!body || !pieceCurve) return;
    // The three lists grow together, so the same index gives a piece's body, its curve and its
    // face.
    m_pieceBodies.push_back(body);
    m_pieceCurves.push_back(pieceCurve);
    m_pieceFaces.push_back(m_faces[static_cast<std::size_t>(face)]->face);
    // Adds to the count that Trace compares with kSpanLimit, which bounds the loop over the faces.
    if (pieceCurve->GetKnotVector() != nullptr) spanCount += pieceCurve->GetKnotVector()->GetNumberOfSpans();
    RecordPieceRelations(body, *pieceCurve, face);
}

void HevKrTopProjectCurveTracing::RecordPieceRelations(const HevKrRefPtr<HevKrTopBody>& body, const KrxCurve& curve,
                                                       int face) {
    if (!m_journal || !body) return;
    // Journal entries name what each new part came from: the edges of the piece come from the
    // input and the face, its vertices also from the support edges and input vertices met at that
    // end.
    const HevKrRefPtr<HevKrTopObject> faceObject(m_faces[static_cast<std::size_t>(face)]->face.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (const auto& e : edges) {
        m_journal->Record(false, {m_input, faceObject}, {HevKrRefPtr<HevKrTopObject>(e.Get())}, -1);
    }
    double s[3], e[3];
    curve.Evaluate(curve.GetStartParameter(), s);
    curve.Evaluate(curve.GetEndParameter(), e);
    const Krx3DPoint start(s[0], s[1], s[2]);
    const Krx3DPoint end(e[0], e[1], e[2]);
    std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
    body->GetVertices(vertices);
    for (const auto& cell : vertices) {
        if (!HevKrIsA<HevKrTopVertex>(cell.Get())) continue;
        Krx3DPoint p;
        static_cast<HevKrTopVertex*>(cell.Get())->GetPoint(p);
        HevKrJournal::ObjectList sources;
        // The vertex is matched to an end of the piece by distance, with ties going to the start.
        // The start belongs to the edge the run came in across and the end to the one it left
        // across, which TraceOnFace has just set as m_previousEdge and m_currentEdge.
        if (p.DistanceTo(start) <= p.DistanceTo(end)) {
            if (m_previousEdge) sources.emplace_back(m_previousEdge.Get());
            if (m_startInside && m_startVertex) sources.emplace_back(m_startVertex.Get());
        } else {
            if (m_currentEdge) sources.emplace_back(m_currentEdge.Get());
            if (m_endReached && m_endVertex) sources.emplace_back(m_endVertex.Get());
        }
        sources.push_back(m_input);
        sources.push_back(faceObject);
        m_journal->Record(false, sources, {HevKrRefPtr<HevKrTopObject>(cell.Get())}, -1);
    }
}

double HevKrTopProjectCurveTracing::FindStartFace(const KrxKnotVector& knots, int& face, int budget,
                                                  bool continuation) {
    // Tries the sample parameters in order and stops at the first one that gives a face. A hit at
    // the first sample means that the curve begins over the support. A hit at a later one means
    // that it comes onto the support somewhere after the sample before, and that stretch is
    // searched again while the budget lasts. The result is the distance from curve to foot; face
    // stays -1 when nothing is nearer than m_startSearchLimit.
    m_startFound = false;
    double best = m_startSearchLimit;
    face = -1;
    std::vector<double> params;
    knots.GetSampleParameters(params, 3, true, 0, 0);
    if (params.empty()) return best;
    // After the curve has left the support across a boundary edge, only the first parameter of the
    // rest is tried.
    const std::size_t tried = continuation ? 1 : params.size();
    int bestRun = 0;

    std::vector<int> order(m_faces.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);

    for (std::size_t k = 0; k < tried; ++k) {
        const double t = params[k];
        Krx3DVector d1;
        const Krx3DPoint P = CurvePoint(t, &d1);
        const double len = d1.Length();
        // A second point, one ApproxTolerance further along the tangent. Both feet must lie on the
        // face, which rules out a face the curve is just leaving at P. Where the derivative is
        // zero, Q is P itself.
        const Krx3DPoint Q = len > 0.0 ? P + d1 * (ApproxTolerance / len) : P;

        if (m_faces.size() > 20) {
            // Faces whose box holds the point first, in their own order.
            std::stable_partition(order.begin(), order.end(), [&](int f) {
                const FaceEntry& e = *m_faces[static_cast<std::size_t>(f)];
                return e.hasBox && DistanceToBox(P, e.lo, e.hi) == 0.0;
            });
        }
        bool chosenHere = false;
        for (int f : order) {
            if (chosenHere) break;
            const FaceEntry& entry = *m_faces[static_cast<std::size_t>(f)];
            if (!entry.surface) continue;
            // A foot on the face cannot be nearer than the face's box, so a box that is no nearer
            // than the best foot so far saves two projections.
            if (entry.hasBox && !(DistanceToBox(P, entry.lo, entry.hi) < best)) continue;
            double uvP[2] = {0, 0};
            if (!ProjectOnFace(f, P, uvP, false, FineTolerance)) continue;
            double uvQ[2] = {uvP[0], uvP[1]};
            if (!ProjectOnFace(f, Q, uvQ, true, FineTolerance)) continue;
            if (!IsOnFace(f, uvP, FineTolerance, false) || !IsOnFace(f, uvQ, FineTolerance, false)) continue;
            const Krx3DPoint G = FacePoint(f, uvP);
            double distance = P.DistanceTo(G);
            int candidate = f;

            if (k > 0) {
                // With a budget of 2 the inner call gets 1, which is too little to call itself
                // again, so the refinement goes one level deep.
                if (budget >= 2) {
                    --budget;
                    const KrxKnotVector stretch(knots.GetOrder(), params[k - 1], t, 0.001);
                    int refined = -1;
                    distance = FindStartFace(stretch, refined, budget, false);
                    candidate = refined;
                }
                if (candidate >= 0 && distance < best) {
                    // An inner call that met the face at one of its later samples has already
                    // stored the narrower crossing, and m_startFound keeps this coarser one from
                    // overwriting it.
                    if (!m_startFound) {
                        NearestEdge(candidate, G, m_currentEdge, nullptr);
                        // The curve is taken to come in over the edge nearest to the foot. The
                        // sample before the hit becomes the current parameter, from which
                        // BisectEntry in TraceOnFace closes in on the crossing.
                        m_currentParameter = params[k - 1];
                        m_onBoundary = true;
                        m_currentPoint = G;
                        m_startFound = true;
                    }
                    face = candidate;
                    best = distance;
                    chosenHere = true;
                }
            } else if (distance <= best + 0.001) {
                // At the first sample several faces can be equally near, for instance when the
                // curve starts on a shared edge. Within 0.001 the face with the longer accepted
                // run wins. With a best distance of 0.5 and a run of 4, a face at 0.5005 wins with
                // a run of 7, and one at 0.49 wins with any run.
                std::vector<Krx3DPoint> points;
                points.reserve(params.size());
                for (double p : params) points.push_back(CurvePoint(p));
                std::vector<Krx3DPoint> projected;
                std::vector<double> uv;
                int first = -1;
                const int run = ProjectRun(points, f, projected, uv, first, true, 0, uvP);
                if (run > bestRun || distance < best - 0.001) {
                    m_currentParameter = params[0];
                    face = f;
                    double edgeDistance = 0.0;
                    NearestEdge(f, G, m_currentEdge, &edgeDistance);
                    // An edge farther than 0.001 from the foot is not where the curve starts, so
                    // it is not kept as the edge of entry.
                    if (edgeDistance > 0.001) m_currentEdge.Reset();
                    m_startInside = true;
                    best = distance;
                    bestRun = std::max(bestRun, run);
                }
            }
        }
        if (face >= 0) break;
    }
    return best;
}

// ---------------------------------------------------------------- one face

bool HevKrTopProjectCurveTracing::TraceOnFace(int& face, HevKrRefPtr<KrxNurbsPCurve>& onSurface,
                                              HevKrRefPtr<KrxNurbsMonoForm>& space) {
    // On success just one of the two outputs is set: the space curve when a 3D result is wanted
    // within a tolerance, otherwise the curve on the surface. A false result may still have moved
    // the current edge, point and face on.
    onSurface.Reset();
    space.Reset();
    const KrxKnotVector* curveKnots = m_curve ? m_curve->GetKnotVector() : nullptr;
    if (curveKnots == nullptr) return false;

    // The next face is the one on the other side of the current edge. An edge with two faces gives
    // the one that is not the previous face, and an edge with one face starts a new search. Any
    // other number of faces leaves -1 and ends the trace.
    if (face < 0) {
        if (!m_currentEdge || !m_support) return false;
        std::vector<HevKrRefPtr<HevKrTopFace>> adjacent;
        static_cast<HevKrTopBody*>(m_support.Get())->GetFacesOfEdge(m_currentEdge.Get(), adjacent);
        if (adjacent.size() == 2 && m_previousFace >= 0) {
            const HevKrTopFace* previous = m_faces[static_cast<std::size_t>(m_previousFace)]->face.Get();
            if (adjacent[0] && adjacent[0]->IsEqual(previous))
                face = FaceIndexOf(adjacent[1].Get());
            else if (adjacent[1] && adjacent[1]->IsEqual(previous))
                face = FaceIndexOf(adjacent[0].Get());
        } else if (adjacent.size() == 1) {
            // The curve left the support across a boundary edge: search a
            // new start on the rest of the curve.
            KrxKnotVector rest(*curveKnots);
            if (m_currentParameter > rest.GetFirstKnot()) {
                KrxKnotVector* part = nullptr;
                if (rest.Split(m_currentParameter, true, part, false) == 0) return false;
                delete part;
            }
            FindStartFace(rest, face, 2, true);
        }
        if (face < 0) return false;
    }
    FaceEntry& entry = *m_faces[static_cast<std::size_t>(face)];
    if (!entry.surface) return false;

    KrxKnotVector knots(*curveKnots);
    if (m_currentParameter > knots.GetFirstKnot()) {
        KrxKnotVector* part = nullptr;
        // With true the vector keeps the stretch from the parameter on and hands the cut-off
        // stretch to part, which has to be deleted here.
        knots.Split(m_currentParameter, true, part, false);
        delete part;
    } else {
        m_currentParameter = knots.GetFirstKnot();
    }
    // A split that lands on a knot a hair away (the insertion snaps to a
    // knot that near) goes on from the knot; a refused split (the parameter
    // within the margin of an end) leaves too little curve for a piece.
    const double snap = 1e-7 * (m_curve->GetEndParameter() - m_curve->GetStartParameter());
    // On a domain 1000 long the snap is 1e-4: a first knot 5e-5 away becomes the current
    // parameter, while one 0.01 away fails the next test.
    if (std::fabs(knots.GetFirstKnot() - m_currentParameter) <= snap) m_currentParameter = knots.GetFirstKnot();
    if (std::fabs(knots.GetFirstKnot() - m_currentParameter) > 1e-12) return false;

    double startUv[2] = {0, 0};
    bool useStart = false;
    // The crossing point found on the last face also lies at the border of this one, so its foot
    // here is a good start for the first local projections.
    if (m_onBoundary) useStart = ProjectOnFace(face, m_currentPoint, startUv, false, FineTolerance);
    if (useStart) ChooseSeamSide(face, startUv);

    std::vector<double> params;
    std::vector<Krx3DPoint> projected;
    std::vector<double> uv;
    int first = -1;
    int count = 0;
    int startIndex = 0;
    // Samples more and more finely until the run has kMinimumPointCount points. When a level gives
    // too few, the knots are cut behind the run, so the next level spends all its samples on a
    // shorter stretch.
    for (int level = 5; level <= 12; ++level) {
        knots.GetSampleParameters(params, level, true, 0, 0);
        std::vector<Krx3DPoint> points;
        points.reserve(params.size());
        for (double p : params) points.push_back(CurvePoint(p));
        count = ProjectRun(points, face, projected, uv, first, useStart, startIndex, startUv);
        if (count >= kMinimumPointCount) break;
        // The index of the first sample after the run: with first = 2 and count = 1 it is 3, and
        // the knots are cut at params[3].
        const int after = (count > 0 ? first : startIndex) + count;
        if (count > 0) startIndex = first;
        if (after < static_cast<int>(params.size())) {
            // Later levels sample only up to the first rejected parameter.
            KrxKnotVector* part = nullptr;
            if (knots.Split(params[static_cast<std::size_t>(after)], false, part, false) == 0) break;
            delete part;
        }
    }

    // One accepted point makes no curve. It is recorded as a crossing at the nearest edge, and the
    // tangent is dropped because no fitted curve leads up to this point.
    if (count == 1) {
        NearestEdge(face, projected.front(), m_currentEdge, nullptr);
        m_onBoundary = true;
        m_previousFace = face;
        m_currentPoint = projected.front();
        m_continueTangent = false;
        return false;
    }
    if (count < kMinimumPointCount) return false;

    // From here on T, projected and uv must stay in step: sample i has its parameter in T[i], its
    // foot in projected[i] and its surface parameters in uv[2i] and uv[2i + 1]. Whatever inserts
    // or drops a sample has to do so in all three.
    std::vector<double> T(params.begin() + first, params.begin() + first + count);
    double e = T.front();
    double d = T.back();

    if (m_onBoundary) {
        double entryUv[2] = {uv[0], uv[1]};
        // Looks for the place of entry between the current parameter and the first accepted
        // sample. When no earlier parameter lies on the face, e comes back unchanged and nothing
        // is inserted.
        const double entered = BisectEntry(m_currentParameter, e, face, 25, entryUv);
        if (entered != e) {
            T.insert(T.begin(), entered);
            projected.insert(projected.begin(), FacePoint(face, entryUv));
            uv.insert(uv.begin(), {entryUv[0], entryUv[1]});
            e = entered;
        }
    }
    if (m_continueTangent && projected.front().DistanceTo(m_currentPoint) > 0.001) m_continueTangent = false;
    // The edge of entry is moved over before the exit search below stores a new current edge;
    // RecordPieceRelations needs both.
    m_previousEdge = m_currentEdge;
    m_currentEdge.Reset();

    const int after = first + count;
    if (after < static_cast<int>(params.size())) {
        double exitUv[2] = {uv[uv.size() - 2], uv[uv.size() - 1]};
        // Halves the gap between the last sample on the face and the first one off it 26 times, so
        // a gap of 10 shrinks to about 1.5e-7. The parameter returned is still on the face.
        const double left = BisectExit(d, params[static_cast<std::size_t>(after)], face, 25, exitUv);
        m_exitUv[0] = exitUv[0];
        m_exitUv[1] = exitUv[1];
        m_currentParameter = left;
        m_onBoundary = true;
        m_previousFace = face;
        m_currentPoint = FacePoint(face, exitUv);
        if (left != d) {
            T.push_back(left);
            projected.push_back(m_currentPoint);
            uv.push_back(exitUv[0]);
            uv.push_back(exitUv[1]);
            d = left;
        }
        NearestEdge(face, m_currentPoint, m_currentEdge, nullptr);
    } else {
        m_onBoundary = false;
        // The last sample need not be the end of the curve, since the level loop may have cut the
        // knots shorter. Only the curve's own end parameter marks the end as reached.
        if (d == m_curve->GetEndParameter()) m_endReached = true;
    }

    // Samples whose parameters do not ascend make no fit: a run that starts
    // where the last one left off can begin with a split knot rounded just
    // past its first sample.
    {
        std::size_t kept = 1;
        const double gap = 1e-9 * (m_curve->GetEndParameter() - m_curve->GetStartParameter());
        for (std::size_t i = 1; i < T.size(); ++i) {
            // Packs the samples in place, keeping the earlier of two that are too close; kept
            // never passes i, so nothing is overwritten before it is read. On a domain 1000 long
            // the gap is 1e-6.
            if (!(T[i] > T[kept - 1] + gap)) continue;
            T[kept] = T[i];
            projected[kept] = projected[i];
            uv[2 * kept] = uv[2 * i];
            uv[2 * kept + 1] = uv[2 * i + 1];
            ++kept;
        }
        T.resize(kept);
        projected.resize(kept);
        uv.resize(2 * kept);
        e = T.front();
        d = T.back();
    }
    // Regularity: a spacing far above the mean means the run jumped.
    if (HasSpacingJump(projected, 30.0)) return false;
    const std::size_t n = projected.size();
    if (!(d > e)) return false;

    const KrxKnotVector fitKnots(Order, e, d, 0.001);
    const int samples = static_cast<int>(n);
    // With a tolerance and a 3D result the feet are fitted directly as points in space. All other
    // settings fit the (u, v) pairs, which keeps the curve on the surface.
    if (m_result3D && UseTolerance) {
        std::vector<double> coords;
        coords.reserve(3 * n);
        for (const Krx3DPoint& p : projected)
            for (int k = 0; k < 3; ++k) coords.push_back(p[k]);
        KrxMonoFormFitting fitting(fitKnots, 3, 1, samples, T, coords, ConfigVersion());
        fitting.SetSmoothing(SmoothingFactor, 0, 4);
        fitting.FitToTolerance(ApproxTolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, kFitAngle, kFitCurvature,
                               0, true);
        fitting.GetResult(space);
        if (!space) return false;
    } else {
        KrxNurbsPCurveFitting fitting(fitKnots, entry.surface, samples, T, uv, ConfigVersion());
        fitting.SetSmoothing(SmoothingFactor, 0, 4);
        // The new piece should leave in the direction in which the last one ended. The fit runs in
        // (u, v), so the space tangent is first turned into a parameter direction at the run's
        // first foot.
        if (m_continueTangent && AdaptTangents) {
            Krx2DDirection direction;
            entry.surface->ParameterDirectionOfTangent(uv.data(), m_startTangent, direction);
            const double start[3] = {direction.GetX(), direction.GetY(), 0.0};
            fitting.SetEndCondition1(start, nullptr);
        }
        if (UseTolerance) {
            double tolerance = ApproxTolerance;
            // Goes from 0 (the samples' own parameters) to 1 (chord-length parameters asked for)
            // to 2 (in use). Once it has left 0 an invalid curve is no longer a reason to switch,
            // so each further round counts as a pass and the loop ends.
            int chordSwitch = 0;
            int passes = 0;
            bool finished = false;
            while (!finished && passes < 10) {
                if (chordSwitch == 1) {
                    std::vector<double> chord;
                    fitting.ComputeChordLengthParameters(chord, true);
                    chordSwitch = 2;
                }
                const KrxKnotVector saved(fitting.GetKnotVector());
                fitting.FitToTolerance(tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, kFitAngle,
                                       kFitCurvature, 0, true);
                fitting.GetResultPCurve(onSurface);
                const double largest = LargestFootDistance(onSurface.Get(), fitting.GetParameterVector(), projected);
                if ((onSurface && onSurface->IsValid(false)) || chordSwitch != 0) {
                    // The fit's own tolerance is tightened until the distances measured here are
                    // small enough: from 0.01 it goes to 0.003, then 0.0009, for at most ten
                    // passes.
                    if (largest > ApproxTolerance)
                        tolerance *= 0.3;
                    else
                        finished = true;
                    ++passes;
                } else {
                    // An invalid curve on the surface: once more from
                    // chord-length parameters, not counted as a pass.
                    fitting.SetKnotVector(saved);
                    chordSwitch = 1;
                }
            }
        } else {
            fitting.Solve();
        }
        fitting.GetResultPCurve(onSurface);
        if (!onSurface) return false;
    }

    // The fit above is one span over the whole run unless the tolerance mode
    // asked for more, and is checked only at its own samples: it is measured
    // against the exact projection and split until it lies within the
    // tolerance (half of it for a curve on the surface that is refitted in
    // space afterwards, which takes the other half).
    const bool refitLater = m_result3D && !space;
    const double measured =
        RefineRun(face, e, d, T, uv, refitLater ? 0.5 * ApproxTolerance : ApproxTolerance, space, onSurface);

    KrxCurve* fitted = space ? static_cast<KrxCurve*>(space.Get()) : static_cast<KrxCurve*>(onSurface.Get());
    double p[3];
    double d1[3];
    // The derivative at the end of the run becomes the start tangent of the next. It is taken
    // after RefineRun, which may replace the curve and still needs the old start tangent for its
    // own fits.
    fitted->Evaluate(d, p, d1);
    m_startTangent = Krx3DVector(d1[0], d1[1], d1[2]);
    m_continueTangent = true;
    maxFitDeviation = std::max(maxFitDeviation, measured);
    return true;
}

int HevKrTopProjectCurveTracing::ProjectRun(const std::vector<Krx3DPoint>& points, int face,
                                            std::vector<Krx3DPoint>& projected, std::vector<double>& uv,
                                            int& firstIndex, bool useStart, int startIndex, const double* startUv) {
    if (face < 0 || !m_faces[static_cast<std::size_t>(face)]->surface) return 0;
    projected.clear();
    uv.clear();
    firstIndex = -1;
    // The start index counts only together with a start foot; otherwise the run is looked for from
    // the first point.
    const int from = useStart ? std::max(0, startIndex) : 0;
    bool converged = false;
    double previous[2] = {0, 0};
    int accepted = 0;
    for (int i = from; i < static_cast<int>(points.size()); ++i) {
        const Krx3DPoint& point = points[static_cast<std::size_t>(i)];
        double w[2] = {0, 0};
        bool ok = false;
        if (Normal) {
            // Once a point has converged, each next one starts from the foot before it. This
            // follows the projection continuously where a fresh search could jump to another part
            // of the surface.
            if (converged) {
                w[0] = previous[0];
                w[1] = previous[1];
                ok = ProjectOnFace(face, point, w, true, 100.0 * FineTolerance);
            } else if (useStart) {
                w[0] = startUv[0];
                w[1] = startUv[1];
                ok = ProjectOnFace(face, point, w, true, 100.0 * FineTolerance);
            } else {
                ok = ProjectOnFace(face, point, w, false, 100.0 * FineTolerance);
            }
        } else if (!converged && useStart) {
            w[0] = startUv[0];
            w[1] = startUv[1];
            ok = ProjectOnFace(face, point, w, true, 0.0);
        } else {
            // In a fixed direction the start foot serves until the first hit, and after that each
            // point is searched afresh.
            ok = ProjectOnFace(face, point, w, false, 0.0);
        }
        if (ok) {
            converged = true;
            // Kept even when the foot then fails IsOnFace, so a run that begins outside the face's
            // borders is followed over its surface until it comes in.
            previous[0] = w[0];
            previous[1] = w[1];
        }
        const bool onFace = ok && IsOnFace(face, w, 0.0, i == from);
        if (!onFace) {
            // Points before the run are skipped; the first miss after it
            // ends the run.
            if (accepted > 0) break;
            continue;
        }
        // With the pattern miss, hit, hit, miss, hit the first index is 1 and the count returned
        // is 2; the last hit is not looked at.
        if (firstIndex < 0) firstIndex = i;
        const Krx3DPoint foot = FacePoint(face, w);
        projected.push_back(foot);
        uv.push_back(w[0]);
        uv.push_back(w[1]);
        // The largest distance from input to foot is gathered over every accepted point, including
        // those FindStartFace projects just to compare faces.
        maxProjectionDistance = std::max(maxProjectionDistance, point.DistanceTo(foot));
        ++accepted;
    }
    return accepted;
}

double HevKrTopProjectCurveTracing::BisectExit(double a, double b, int face, int steps, double* uv) {
    // Needs a on the face and b off it, in either order of size. With a = 4 and b = 8, a hit at 6
    // moves a there, a miss at 7 moves b there, and the search goes on between them. The result is
    // the last parameter found on the face, with its foot in uv; without a hit, a and uv stay as
    // they came.
    for (;;) {
        const double m = 0.5 * (a + b);
        // A copy, so a projection that fails or lands off the face cannot spoil the start values
        // for the next one.
        double w[2] = {uv[0], uv[1]};
        const bool on = ProjectOnFace(face, CurvePoint(m), w, true, FineTolerance) && IsOnFace(face, w, 0.0, false);
        if (on) {
            uv[0] = w[0];
            uv[1] = w[1];
            if (steps <= 0) return m;
            a = m;
        } else {
            if (steps <= 0) return a;
            b = m;
        }
        --steps;
    }
}

double HevKrTopProjectCurveTracing::BisectEntry(double a, double b, int face, int steps, double* uv) {
    // The same search with the ends swapped: b lies on the face, a off it.
    return BisectExit(b, a, face, steps, uv);
}

double HevKrTopProjectCurveTracing::RunDeviation(int face, double e, double d, const std::vector<double>& T,
                                                const std::vector<double>& uv, const KrxCurve& fitted) {
    // The exact foot of the input at t, projected from the nearest sample's
    // (u, v).
    auto exactFoot = [&](double t, Krx3DPoint& foot) {
        // Picks the sample nearest to t. With samples at 0, 10 and 20 and t = 12, lower_bound
        // gives 20, and the sample before it is nearer, so 10 is used.
        const auto it = std::lower_bound(T.begin(), T.end(), t);
        std::size_t i = static_cast<std::size_t>(it - T.begin());
        if (i >= T.size()) i = T.size() - 1;
        if (i > 0 && t - T[i - 1] < T[i] - t) --i;
        double w[2] = {uv[2 * i], uv[2 * i + 1]};
        if (!ProjectOnFace(face, CurvePoint(t), w, true, FineTolerance)) return false;
        foot = FacePoint(face, w);
        return true;
    };
    // About one sample spacing: as far as the search below looks to either side of t.
    const double window = (d - e) / std::max<std::size_t>(T.size(), 2);
    const HevKrDistanceReference exact = [&](const Krx3DPoint& point, double* position) {
        // The position is read as a fraction of the run: 0 is e, 1 is d, and a null pointer counts
        // as 0.
        const double t = e + (position != nullptr ? *position : 0.0) * (d - e);
        Krx3DPoint foot;
        if (!exactFoot(t, foot)) return -1.0;
        double best = point.DistanceTo(foot);
        // The distance at the same parameter bounds the distance to the
        // projection from above; only where it passes the tolerance may the
        // fit's parameter lag its foot's: there the distance is the smallest
        // over a window around it.
        if (best <= ApproxTolerance) return best;
        double a = std::max(e, t - window), b = std::min(d, t + window);
        // Golden section search: each round keeps one of the two inner values and projects one new
        // point. Thirty rounds shrink the window to about 5e-7 of its width. A parameter without a
        // foot counts as 1e300, which drives the search away from it.
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        auto at = [&](double s) {
            Krx3DPoint f;
            return exactFoot(s, f) ? point.DistanceTo(f) : 1e300;
        };
        double x1 = b - g * (b - a), x2 = a + g * (b - a);
        double f1 = at(x1), f2 = at(x2);
        for (int k = 0; k < 30; ++k) {
            if (f1 > f2) {
                a = x1;
                x1 = x2;
                f1 = f2;
                x2 = a + g * (b - a);
                f2 = at(x2);
            } else {
                b = x2;
                x2 = x1;
                f2 = f1;
                x1 = b - g * (b - a);
                f1 = at(x1);
            }
        }
        // The distance at t itself stays among the candidates, so the search can only lower the
        // result.
        return std::min({best, f1, f2});
    };
    const HevKrMeasuredDeviation m = HevKrMeasureCurveDeviation(fitted, exact);
    // A deviation that could not be measured becomes infinite, which no tolerance accepts, so
    // RefineRun goes on splitting.
    return m.valid ? m.deviation : std::numeric_limits<double>::infinity();
}

double HevKrTopProjectCurveTracing::RefineRun(int face, double e, double d, const std::vector<double>& T,
                                             const std::vector<double>& uv, double target,
                                             HevKrRefPtr<KrxNurbsMonoForm>& space,
                                             HevKrRefPtr<KrxNurbsPCurve>& onSurface) {
    FaceEntry& entry = *m_faces[static_cast<std::size_t>(face)];
    auto current = [&]() -> KrxCurve* {
        return space ? static_cast<KrxCurve*>(space.Get()) : static_cast<KrxCurve*>(onSurface.Get());
    };
    if (current() == nullptr || T.size() < 2 || uv.size() != 2 * T.size()) return std::numeric_limits<double>::infinity();
    // Measures the fit it was given and, while that is too far off, fits again with twice the
    // spans. A new curve replaces the old one only if it measures better, so the curve in space or
    // onSurface is the best seen, and the value returned is its deviation. That value can still
    // lie above the target.
    double deviation = RunDeviation(face, e, d, T, uv, *current());
    const KrxKnotVector* knots = current()->GetKnotVector();
    int spans = knots != nullptr ? std::max(1, knots->GetNumberOfSpans()) : 1;
    while (!(deviation <= target) && spans < kRunSpanLimit) {
        // The limit is tested before the doubling: starting from 1 the fits use 2, 4 and so on up
        // to 128 spans, while a first fit of 100 spans gets one more try with 200.
        spans *= 2;
        // Denser samples of the projection: several per coefficient.
        const int count = std::max(static_cast<int>(T.size()), 4 * spans * Order);
        std::vector<double> params, coords, uvs;
        // The index of the last old sample not beyond t. Since t only grows it moves forward only,
        // and that sample's (u, v) starts the local projection.
        std::size_t hint = 0;
        for (int i = 0; i <= count; ++i) {
            const double t = i == count ? d : e + (d - e) * i / count;
            while (hint + 1 < T.size() && T[hint + 1] <= t) ++hint;
            double w[2] = {uv[2 * hint], uv[2 * hint + 1]};
            if (!ProjectOnFace(face, CurvePoint(t), w, true, FineTolerance)) continue;
            const Krx3DPoint foot = FacePoint(face, w);
            params.push_back(t);
            coords.insert(coords.end(), {foot[0], foot[1], foot[2]});
            uvs.insert(uvs.end(), {w[0], w[1]});
        }
        // Samples that could not be projected were left out above. With order 4 and two spans at
        // least 33 are asked for and at least 16 must remain. Both ends must be among them, or the
        // new curve would not cover the whole run.
        if (params.size() < static_cast<std::size_t>(2 * spans * Order) || params.front() != e || params.back() != d)
            break;
        const KrxKnotVector refined = RunKnots(Order, e, d, spans);
        const int n = static_cast<int>(params.size());
        if (space) {
            KrxMonoFormFitting fitting(refined, 3, 1, n, params, coords, ConfigVersion());
            fitting.SetSmoothing(SmoothingFactor, 0, 4);
            if (!fitting.Solve()) break;
            HevKrRefPtr<KrxNurbsMonoForm> next;
            fitting.GetResult(next);
            if (!next) break;
            const double measured = RunDeviation(face, e, d, params, uvs, *next);
            // No gain from this number of spans does not end the search; the next doubling is
            // still tried.
            if (!(measured < deviation)) continue;
            space = next;
            deviation = measured;
        } else {
            KrxNurbsPCurveFitting fitting(refined, entry.surface, n, params, uvs, ConfigVersion());
            fitting.SetSmoothing(SmoothingFactor, 0, 4);
            // Each refit is a new fit, so the start direction has to be set again or the joint to
            // the last piece would lose its tangent.
            if (m_continueTangent && AdaptTangents) {
                Krx2DDirection direction;
                entry.surface->ParameterDirectionOfTangent(uvs.data(), m_startTangent, direction);
                const double start[3] = {direction.GetX(), direction.GetY(), 0.0};
                fitting.SetEndCondition1(start, nullptr);
            }
            if (!fitting.Solve()) break;
            HevKrRefPtr<KrxNurbsPCurve> next;
            fitting.GetResultPCurve(next);
            // An invalid curve on the surface is left aside and more spans are tried, while a
            // solve that fails ends the refinement.
            if (!next || !next->IsValid(false)) continue;
            const double measured = RunDeviation(face, e, d, params, uvs, *next);
            if (!(measured < deviation)) continue;
            onSurface = next;
            deviation = measured;
        }
    }
    return deviation;
}

void HevKrTopProjectCurveTracing::ChooseSeamSide(int face, double* uv) {
    const FaceEntry& entry = *m_faces[static_cast<std::size_t>(face)];
    // On a closed surface a point on the seam has two parameter pairs, and a local projection
    // started from the wrong one can stick at the end of the domain. The pair from which the curve
    // goes on smoothly is chosen; uv stays as it is when there is no seam here or no pair works.
    if (!entry.surface || !m_curve) return;
    const KrxKnotVector* knots[2] = {&entry.surface->GetKnotVectorU(), &entry.surface->GetKnotVectorV()};
    std::vector<std::array<double, 2>> candidates{{uv[0], uv[1]}};
    for (int k = 0; k < 2; ++k) {
        const double lo = knots[k]->GetFirstKnot();
        const double hi = knots[k]->GetLastKnot();
        // On a domain 10 long, parameters within 1e-6 of an end count as lying on it.
        const double near = 1e-7 * (hi - lo);
        const bool atLo = std::fabs(uv[k] - lo) <= near;
        const bool atHi = std::fabs(uv[k] - hi) <= near;
        if (!atLo && !atHi) continue;
        // Closed in that direction: the other end of the domain is the same
        // point of the surface.
        double other[2] = {uv[0], uv[1]};
        other[k] = atLo ? hi : lo;
        // On a surface that is open in this direction the two ends are different points, so no
        // second candidate is made.
        if (FacePoint(face, uv).DistanceTo(FacePoint(face, other)) > FineTolerance) continue;
        // The count is taken before the loop adds to the list, and each pair is copied before it
        // is pushed back. With u on [0, 10], a seam point (0, 3) also gives (10, 3); a point on
        // both seams gives four pairs.
        const std::size_t count = candidates.size();
        for (std::size_t c = 0; c < count; ++c) {
            std::array<double, 2> w = candidates[c];
            w[k] = other[k];
            candidates.push_back(w);
        }
    }
    if (candidates.size() < 2) return;
    // The side the curve goes on into: a little further along it, the local
    // projection from that side stays on the face and near the start.
    const double a = m_currentParameter;
    const double b = m_curve->GetEndParameter();
    // A thousandth of the remaining curve ahead. If the curve goes on to u = 9.99, the start (10,
    // 3) moves by about 0.01 and wins, while (0, 3) fails or has to move by 9.99.
    const Krx3DPoint ahead = CurvePoint(a + 1e-3 * (b - a));
    double best = std::numeric_limits<double>::infinity();
    for (const auto& c : candidates) {
        double w[2] = {c[0], c[1]};
        if (!ProjectOnFace(face, ahead, w, true, FineTolerance) || !IsOnFace(face, w, 0.0, false)) continue;
        const double moved = std::hypot(w[0] - c[0], w[1] - c[1]);
        if (moved < best) {
            best = moved;
            uv[0] = c[0];
            uv[1] = c[1];
        }
    }
}

void HevKrTopProjectCurveTracing::RefitAsSpaceCurve(const KrxNurbsPCurve& curve, HevKrRefPtr<KrxNurbsMonoForm>& out) {
    out.Reset();
    KrxNurbsPCurve& source = const_cast<KrxNurbsPCurve&>(curve);
    const KrxKnotVector* knots = source.GetKnotVector();
    if (knots == nullptr) return;
    std::vector<double> params;
    knots->GetSampleParameters(params, 2, true, 0, 0);
    std::vector<double> coords;
    coords.reserve(3 * params.size());
    for (double t : params) {
        // Evaluating the curve on the surface gives points in space, so no projection is needed
        // here and no sample can be lost as in RefineRun.
        double p[3];
        curve.Evaluate(t, p);
        coords.insert(coords.end(), p, p + 3);
    }
    KrxMonoFormFitting fitting(*knots, 3, 1, static_cast<int>(params.size()), params, coords, ConfigVersion());
    fitting.SetSmoothing(SmoothingFactor, 0, 4);
    if (UseTolerance)
        fitting.FitToTolerance(ApproxTolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, kFitAngle, kFitCurvature, 0,
                               true);
    else
        fitting.Solve();
    fitting.GetResult(out);

    // The refit is measured against the curve on the surface it replaces and
    // split until it keeps within half the tolerance (the other half is the
    // curve on the surface's own).
    const double a = source.GetStartParameter();
    const double b = source.GetEndParameter();
    const HevKrDistanceReference same = [&](const Krx3DPoint& point, double* position) {
        double q[3];
        // Compares both curves at the same fraction of their domains. That is never less than the
        // distance to the nearest point of the curve, so the deviation is not understated.
        curve.Evaluate(a + (position != nullptr ? *position : 0.0) * (b - a), q);
        return point.DistanceTo(Krx3DPoint(q[0], q[1], q[2]));
    };
    const double target = 0.5 * ApproxTolerance;
    // Without a first refit the deviation starts at 1e300, so the loop below runs and any
    // measurable curve is an improvement.
    double deviation = out ? HevKrMeasureCurveDeviation(*out, same).deviation : 1e300;
    int spans = knots->GetNumberOfSpans();
    while (!(deviation <= target) && spans < kRunSpanLimit) {
        spans *= 2;
        const int count = 4 * spans * knots->GetOrder();
        std::vector<double> dense, values;
        for (int i = 0; i <= count; ++i) {
            const double t = i == count ? b : a + (b - a) * i / count;
            double q[3];
            curve.Evaluate(t, q);
            dense.push_back(t);
            values.insert(values.end(), q, q + 3);
        }
        KrxMonoFormFitting finer(RunKnots(knots->GetOrder(), a, b, spans), 3, 1, count + 1, dense, values,
                                 ConfigVersion());
        finer.SetSmoothing(SmoothingFactor, 0, 4);
        if (!finer.Solve()) break;
        HevKrRefPtr<KrxNurbsMonoForm> next;
        finer.GetResult(next);
        if (!next) break;
        const HevKrMeasuredDeviation m = HevKrMeasureCurveDeviation(*next, same);
        // Keeps the best curve so far, as RefineRun does, and goes on with more spans while the
        // target is not met.
        if (m.valid && m.deviation < deviation) {
            out = next;
            deviation = m.deviation;
        }
    }
    // The largest value over all refitted pieces, kept apart from maxFitDeviation, which measures
    // the runs against the exact projection.
    refitDeviation = std::max(refitDeviation, deviation);
}

// ---------------------------------------------------------------- helpers

bool HevKrTopProjectCurveTracing::ProjectOnFace(int face, const Krx3DPoint& point, double* uv, bool fromStart,
                                                double margin) {
    // With fromStart, uv holds the start values on entry and the local search begins there;
    // otherwise the whole surface is searched. On success uv holds the foot's parameters, which
    // still have to pass IsOnFace.
    FaceEntry& entry = *m_faces[static_cast<std::size_t>(face)];
    if (!entry.surface) return false;
    try {
        if (Normal) {
            // Two projectors are kept so that the fine searches and the wider ones of ProjectRun
            // do not reset each other's margin. Each gets its margin when it is made.
            const bool fine = margin <= FineTolerance;
            std::unique_ptr<KrxNormalProjOnSurf>& slot = fine ? entry.normalFine : entry.normalRun;
            if (!slot) {
                slot = std::make_unique<KrxNormalProjOnSurf>(entry.surface.Get());
                slot->SetSearchMargin(margin);
            }
            if (fromStart) return slot->ProjectPointFrom(point, uv);
            return slot->ProjectPoint(point, uv);
        }
        if (!entry.directional) {
            entry.directional = std::make_unique<KrxDirProjOnSurf>(entry.surface.Get(), false);
            entry.directional->SetDirection(Direction);
        }
        if (fromStart) return entry.directional->ProjectFrom(point, uv);
        return entry.directional->Project(point, uv) >= 1;
    } catch (const HevKrException&) {
        // An exception from the kernel counts as a point without a foot, so one bad point costs a
        // sample and not the whole trace.
        return false;
    }
}

bool HevKrTopProjectCurveTracing::IsOnFace(int face, const double* uv, double tolerance, bool recheck) {
    HevKrTopFace* f = m_faces[static_cast<std::size_t>(face)]->face.Get();
    return f != nullptr && f->IsPointOnFace(uv[0], uv[1], recheck, true, tolerance);
}

Krx3DPoint HevKrTopProjectCurveTracing::FacePoint(int face, const double* uv) const {
    const FaceEntry& entry = *m_faces[static_cast<std::size_t>(face)];
    Krx3DPoint p;
    if (entry.face) entry.face->EvaluatePointTo(uv[0], uv[1], p);
    return p;
}

int HevKrTopProjectCurveTracing::FaceIndexOf(const HevKrTopFace* face) const {
    if (face == nullptr) return -1;
    // Compares with IsEqual and not by address, because the faces of an edge may come as other
    // objects than those in the table.
    for (std::size_t i = 0; i < m_faces.size(); ++i)
        if (m_faces[i]->face && m_faces[i]->face->IsEqual(face)) return static_cast<int>(i);
    return -1;
}

int HevKrTopProjectCurveTracing::NearestEdge(int face, const Krx3DPoint& point, HevKrRefPtr<HevKrTopEdge>& edge,
                                             double* distance) {
    // Emptied first, so an edge from an earlier call cannot pass for the answer. The distance is
    // written only when there is a face, so a caller that reads it has to give it a starting
    // value.
    edge.Reset();
    HevKrTopFace* f = m_faces[static_cast<std::size_t>(face)]->face.Get();
    if (f == nullptr) return -1;
    const double d = f->ClosestEdge(point, edge);
    if (distance != nullptr) *distance = d;
    return edge ? 0 : -1;
}
