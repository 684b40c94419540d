/*
 * Traces an iso-parameter curve from a starting point across neighbouring faces and joins the
 * parts into one object. The constructor copies each face into a candidate body of its own;
 * Execute picks the face nearest to the position and hands it to TraceIsoCurve. That adds the
 * face's curve to m_pieces and calls FollowEnd at the curve ends, which looks for the next face
 * there and recurses. A face leaves the candidate list when it is found, so the recursion ends,
 * and an object is good for one run.
 */
#include "operators/base/HevKrTopIsoCrvOperator.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

#include <cmath>

namespace {

// Distance within which a mode-1 piece counts as passing the entry point.
constexpr double kEntryDistance = 0.01;

// A zero vector is returned as it is instead of being divided by zero; its dot product is then 0.
Krx3DVector Unit(const Krx3DVector& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return length > 0.0 ? Krx3DVector(v[0] / length, v[1] / length, v[2] / length) : v;
}

double Dot(const Krx3DVector& a, const Krx3DVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

HevKrTopIsoCrvOperator::HevKrTopIsoCrvOperator(HevKrJournal* journal, double tolerance,
                                               const std::vector<HevKrRefPtr<HevKrTopObject>>& objects,
                                               const Krx3DPoint& position, const Krx3DVector& direction, int mode)
    : m_journal(journal), m_tolerance(tolerance), m_position(position), m_direction(direction), m_mode(mode) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    // Objects that are not bodies are skipped. Without faces or a factory the candidate list stays
    // empty and Execute answers false.
    for (const HevKrRefPtr<HevKrTopObject>& object : objects) {
        if (const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get())) {
            body->GetFaces(faces);
        }
    }
    if (faces.empty()) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (!factory) {
        return;
    }
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        HevKrRefPtr<HevKrTopBody> copy = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(face.Get()), 1);
        if (copy) {
            m_candidates.push_back(copy);
        }
    }
}

HevKrTopIsoCrvOperator::~HevKrTopIsoCrvOperator() = default;

// Answers the closest candidate strictly within the tolerance, the earlier one on a tie, and
// removes it from the list. The output is written only when a face was found.
bool HevKrTopIsoCrvOperator::FindNearestFace(const Krx3DPoint& point, Found& found) {
    double best = 1e30;
    int winner = -1;
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        const double d = m_candidates[i]->ClosestPoint(point, nullptr, nullptr, 0.0);
        // The comparisons are negated so that a distance that is not a number is rejected too.
        if (d < 0.0 || !(d < best) || !(d < m_tolerance)) {
            continue;
        }
        Found nearest;
        std::pair<double, double> uv{0.0, 0.0};
        m_candidates[i]->ClosestFace(point, nearest.face, &uv);
        if (!nearest.face) {
            // The body's nearest component can be a vertex, which names no
            // face: each candidate holds one face, so that face is the one.
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            m_candidates[i]->GetFaces(faces);
            if (faces.empty() || !faces.front() || faces.front()->ClosestPoint(point, &uv.first, &uv.second) < 0.0) {
                continue;
            }
            nearest.face = faces.front();
        }
        // Lowered only once a face is known, so a candidate that names none does not shut out one
        // farther away.
        best = d;
        nearest.u = uv.first;
        nearest.v = uv.second;
        found = nearest;
        winner = static_cast<int>(i);
    }
    if (winner < 0) {
        return false;
    }
    // A face is used once: this bounds the tracing by the number of faces.
    m_candidates.erase(m_candidates.begin() + winner);
    return true;
}

// Answers 0 for a curve running along u at constant v, and 1 for one running along v at constant
// u. MakeIsoCurveBody reads the index the same way.
int HevKrTopIsoCrvOperator::ChooseIsoDirection(HevKrTopFace* face, double u, double v, const Krx3DVector& direction,
                                               bool continuing) {
    if (face == nullptr) {
        return 1;
    }
    Krx2DBox box;
    face->GetParameterBox(box);
    double umin = 0.0;
    double umax = 0.0;
    double vmin = 0.0;
    double vmax = 0.0;
    box.Get(umin, umax, vmin, vmax);
    // Example: with u and v both from 0 to 10 the margin is 0.001, so a continued curve entering
    // at u = 0.0005, v = 5 is near a u boundary only and gets index 0.
    const double tolU = (umax - umin) * 1e-4;
    const double tolV = (vmax - vmin) * 1e-4;
    const bool nearU = u < umin + tolU || u > umax - tolU;
    const bool nearV = v < vmin + tolV || v > vmax - tolV;
    // At a corner both flags are set and inside the face neither is, so the boundary decides
    // nothing; these cases and the first face go on to the direction test.
    if (continuing && nearU != nearV) {
        // Entered through a boundary of one family: the curve must cross it.
        return nearU ? 0 : 1;
    }
    Krx3DPoint point;
    Krx3DVector su;
    Krx3DVector sv;
    face->EvaluateFirstTo(u, v, point, su, sv);
    // Absolute values are used because the sense of travel does not matter. The direction need not
    // be of unit length, as its length scales both sides alike. Example: su along x, sv along y
    // and direction (0.8, 0.6, 0) compare 0.8 with 0.6 and give 0; a tie gives 1.
    return std::fabs(Dot(Unit(su), direction)) <= std::fabs(Dot(Unit(sv), direction)) ? 1 : 0;
}

HevKrRefPtr<HevKrTopBody> HevKrTopIsoCrvOperator::MakeIsoCurveBody(HevKrTopFace* face, double u, double v,
                                                                   int index) const {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (face == nullptr || !face->GetTrimmedSurfaceCached(surface, true) || !surface) {
        return nullptr;
    }
    KrxNurbsMonoForm* iso = index == 0 ? surface->GetIsoCurve(v, false) : surface->GetIsoCurve(u, true);
    if (iso == nullptr) {
        return nullptr;
    }
    // Adopt takes over the reference that came with the raw pointer, so the curve is released with
    // its handle.
    HevKrRefPtr<KrxCurve> curve(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(iso));
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (!factory) {
        return nullptr;
    }
    auto config = HevKrMakeRef<HevKrConfig>();
    return factory->CreateBodyFromCurve(config.Get(), curve, true);
}

// Compares end points only, in both orders, so a piece traced again in the opposite sense is
// recognised.
bool HevKrTopIsoCrvOperator::IsDuplicatePiece(const HevKrTopBody* body) const {
    Krx3DPoint start;
    Krx3DPoint end;
    body->GetEndPoints(start, end);
    for (const HevKrRefPtr<HevKrTopBody>& piece : m_pieces) {
        Krx3DPoint s;
        Krx3DPoint e;
        piece->GetEndPoints(s, e);
        if ((s == start && e == end) || (s == end && e == start)) {
            return true;
        }
    }
    return false;
}

void HevKrTopIsoCrvOperator::RecordVertices(const HevKrTopBody* body,
                                            const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) {
    if (!m_journal) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(body);
    if (!factory) {
        return;
    }
    // Numbers run in pairs per edge: 1 and 2, then 3 and 4. An edge without exactly two vertices
    // uses up no numbers, so the next edge takes the pair it would have had.
    int n = 1;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        std::vector<HevKrRefPtr<HevKrTopVertex>> vertices;
        factory->GetEdgeVertices(edge.Get(), vertices);
        if (vertices.size() != 2) {
            continue;
        }
        m_journal->Record(true, {}, {HevKrRefPtr<HevKrTopObject>(vertices[0].Get())}, n);
        m_journal->Record(true, {}, {HevKrRefPtr<HevKrTopObject>(vertices[1].Get())}, n + 1);
        n += 2;
    }
}

// Finding no face within the tolerance simply ends this branch. The end tangent becomes the wanted
// direction on the next face, and the raised depth tells ChooseIsoDirection that the curve is
// being continued.
void HevKrTopIsoCrvOperator::FollowEnd(const Krx3DPoint& point, const Krx3DVector& tangent, int mode, int depth) {
    Found next;
    if (FindNearestFace(point, next)) {
        TraceIsoCurve(next, tangent, mode, depth + 1);
    }
}

// The answer tells whether any piece has been collected so far, not whether this face added one.
bool HevKrTopIsoCrvOperator::TraceIsoCurve(const Found& at, const Krx3DVector& direction, int mode, int depth) {
    HevKrTopFace* face = at.face.Get();
    const int index = ChooseIsoDirection(face, at.u, at.v, direction, depth > 0);
    HevKrRefPtr<HevKrTopBody> body = MakeIsoCurveBody(face, at.u, at.v, index);
    if (!body) {
        return !m_pieces.empty();
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesWithSenses(edges, 0);
    RecordVertices(body.Get(), edges);

    // Outside mode 1 the face's whole curve is kept as one piece, even if trims split it, and both
    // ends of each edge are followed.
    if (mode != 1) {
        if (IsDuplicatePiece(body.Get())) {
            return !m_pieces.empty();
        }
        m_pieces.push_back(body);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            double t0 = 0.0;
            double t1 = 0.0;
            edge->GetDomain(t0, t1);
            Krx3DPoint ps;
            Krx3DPoint pe;
            Krx3DVector ts;
            Krx3DVector te;
            edge->Evaluate(t0, ps, &ts);
            edge->Evaluate(t1, pe, &te);
            // The start branch runs to its end before the other begins, and the faces it used are
            // no longer available to the second.
            FollowEnd(ps, ts, 0, depth);
            FollowEnd(pe, te, 0, depth);
        }
        return !m_pieces.empty();
    }

    // Trims can cut the curve into several wires. If joining within the tolerance makes them one
    // wire, the curve still counts as unbroken; otherwise only the part passing the entry point is
    // used.
    bool single = body->GetNumberOfWires() < 2;
    if (!single) {
        HevKrTopAssembleOperator joiner({HevKrRefPtr<HevKrTopObject>(body.Get())}, m_journal.Get());
        joiner.SetTolerances(m_tolerance, m_tolerance);
        HevKrRefPtr<HevKrTopObject> joined;
        if (joiner.Execute()) {
            joiner.GetResult(joined);
        }
        const auto* joinedBody = dynamic_cast<const HevKrTopBody*>(joined.Get());
        single = joinedBody != nullptr && joinedBody->GetNumberOfWires() == 1;
    }
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    // The entry point is evaluated on the surface, since the point searched for may lie off the
    // face by up to the tolerance.
    Krx3DPoint entry;
    face->EvaluatePointTo(at.u, at.v, entry);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        HevKrRefPtr<HevKrTopBody> piece =
            factory ? factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(edge.Get()), 1) : nullptr;
        if (!piece || IsDuplicatePiece(piece.Get())) {
            continue;
        }
        if (!single && !(edge->ClosestPoint(entry) < kEntryDistance)) {
            continue;
        }
        m_pieces.push_back(piece);
        double t0 = 0.0;
        double t1 = 0.0;
        edge->GetDomain(t0, t1);
        Krx3DPoint ps;
        Krx3DPoint pe;
        Krx3DVector ts;
        Krx3DVector te;
        edge->Evaluate(t0, ps, &ts);
        edge->Evaluate(t1, pe, &te);
        double us = 0.0;
        double vs = 0.0;
        double ue = 0.0;
        double ve = 0.0;
        // The ends are mapped back to face parameters so that they can be compared with the entry
        // position and the end already arrived from can be told apart.
        face->ClosestPoint(ps, &us, &vs);
        face->ClosestPoint(pe, &ue, &ve);
        Krx2DBox box;
        face->GetParameterBox(box);
        double umin = 0.0;
        double umax = 0.0;
        double vmin = 0.0;
        double vmax = 0.0;
        box.Get(umin, umax, vmin, vmax);
        // Example: with u from 0 to 10 the margin is 0.01. For an entry at u = 0 and equal v, a
        // start at u = 0.004 counts as the entry and an end at u = 10 as away, so on a later face
        // only the end is followed.
        const double duTol = 0.001 * (umax - umin);
        const double dvTol = 0.001 * (vmax - vmin);
        const bool startAway = std::fabs(us - at.u) > duTol || std::fabs(vs - at.v) > dvTol;
        const bool endAway = std::fabs(ue - at.u) > duTol || std::fabs(ve - at.v) > dvTol;
        // On a later face, a part of a broken curve with both ends away from the entry is kept but
        // not followed. On the first face both ends are followed, because the trace may begin
        // anywhere along the curve.
        if (!(!single && depth > 0 && startAway && endAway)) {
            if (startAway || depth == 0) {
                FollowEnd(ps, ts, 1, depth);
            }
            if (endAway || depth == 0) {
                FollowEnd(pe, te, 1, depth);
            }
        }
        // A broken curve contributes only its first accepted part.
        if (!single) {
            break;
        }
    }
    return !m_pieces.empty();
}

bool HevKrTopIsoCrvOperator::Execute() {
    Found start;
    // The position must lie within the tolerance of a face, otherwise nothing is traced.
    if (!FindNearestFace(m_position, start)) {
        return false;
    }
    TraceIsoCurve(start, m_direction, m_mode, 0);
    if (m_pieces.empty()) {
        return false;
    }
    // The joiner takes general object handles, so the body handles are copied into a list of that
    // type.
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    for (const HevKrRefPtr<HevKrTopBody>& piece : m_pieces) {
        pieces.emplace_back(piece.Get());
    }
    HevKrTopAssembleOperator joiner(pieces, m_journal.Get());
    joiner.SetTolerances(m_tolerance, m_tolerance);
    if (joiner.Execute()) {
        joiner.GetResult(m_result);
    }
    // Success depends on the join: if it fails, collected pieces alone do not count as a result.
    return static_cast<bool>(m_result);
}

void HevKrTopIsoCrvOperator::GetResult(HevKrRefPtr<HevKrTopObject>& result) { result = m_result; }
