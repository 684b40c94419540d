#include "operators/profile/HevKrTopAssembleOperatorImpl.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_geometry.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kFar = 1e59;

// A stand-alone 3-D copy of an edge's curve, so that the chain does not keep
// the input's brep alive nor edit it.
GeometryRef<ON_Curve> CopyOfEdgeCurve(const ON_BrepEdge& edge) {
    ON_NurbsCurve* nurbs = edge.NurbsCurve();
    return GeometryRef<ON_Curve>::Owning(nurbs);
}

// The curve an input object stands for in a chain: an edge (or a trim, by
// its edge) as a copy of its 3-D curve, any other curve as it is (shared).
GeometryRef<ON_Curve> ChainCurveOf(const GeometryRef<ON_Object>& object) {
    if (const ON_BrepTrim* trim = ON_BrepTrim::Cast(object.object)) {
        const ON_BrepEdge* edge = trim->Edge();
        return edge != nullptr ? CopyOfEdgeCurve(*edge) : GeometryRef<ON_Curve>();
    }
    if (const ON_BrepEdge* edge = ON_BrepEdge::Cast(object.object)) {
        return CopyOfEdgeCurve(*edge);
    }
    if (ON_Curve* curve = ON_Curve::Cast(object.object)) {
        return GeometryRef<ON_Curve>::Share(curve, object);
    }
    return GeometryRef<ON_Curve>();
}

GeometryRef<ON_Object> CopyOfObject(const GeometryRef<ON_Object>& object) {
    if (object.IsEmpty()) {
        return GeometryRef<ON_Object>();
    }
    if (const ON_Brep* brep = ON_Brep::Cast(object.object)) {
        return GeometryRef<ON_Object>::Owning(new ON_Brep(*brep));
    }
    if (const ON_BrepEdge* edge = ON_BrepEdge::Cast(object.object)) {
        return GeometryRef<ON_Object>(CopyOfEdgeCurve(*edge));
    }
    if (ON_Object* copy = object->Duplicate()) {
        return GeometryRef<ON_Object>::Owning(copy);
    }
    // Nothing to copy it with: share it. The combined body never edits its
    // objects in place, so the input stays as it was.
    return object;
}

// What a body holds: its objects, then every curve of every wire (a body
// of several wires hands out only its first one as its objects).
std::vector<GeometryRef<ON_Object>> ObjectsOf(const HevKrTopBodyImpl& body) {
    std::vector<GeometryRef<ON_Object>> objects = body.GetObjects();
    for (const auto& wire : body.GetWires()) {
        if (!wire) {
            continue;
        }
        for (const GeometryRef<ON_Curve>& curve : wire->GetCurves()) {
            objects.emplace_back(curve);
        }
    }
    return objects;
}

// Moves one end of a NURBS curve by `shift`, with the `count` control points
// there moved alike: the end's derivatives up to order count - 1 are kept,
// so two curves that met smoothly before a small gap opened meet so again.
void ShiftCurveEnd(ON_NurbsCurve& curve, bool atEnd, const ON_3dVector& shift, int count) {
    const int n = curve.CVCount();
    for (int k = 0; k < count && k < n; ++k) {
        const int i = atEnd ? n - 1 - k : k;
        if (curve.IsRational()) {
            ON_4dPoint cv;
            curve.GetCV(i, cv);
            curve.SetCV(i, ON_4dPoint(cv.x + cv.w * shift.x, cv.y + cv.w * shift.y, cv.z + cv.w * shift.z, cv.w));
        } else {
            ON_3dPoint cv;
            curve.GetCV(i, cv);
            curve.SetCV(i, cv + shift);
        }
    }
}

// Closes the gaps of at most `tolerance` between the consecutive curves of a
// chain: each side's end moves half the gap, so the joined curve is
// continuous and no input moves more than half the tolerance. Wider gaps (a
// chain that links everything) stay. Curves touched become NURBS copies;
// the inputs stay as they are.
void CloseChainGaps(std::vector<GeometryRef<ON_Curve>>& chain, const std::vector<int>& senses, double tolerance) {
    const std::size_t count = chain.size();
    std::vector<int> joinedEnds(count, 0);
    std::vector<ON_3dVector> shifts(2 * count, ON_3dVector(0.0, 0.0, 0.0));
    // A chain end in chain order: the curve's end for sense > 0.
    auto endOf = [&](std::size_t i) { return senses[i] > 0 ? chain[i]->PointAtEnd() : chain[i]->PointAtStart(); };
    auto startOf = [&](std::size_t i) { return senses[i] > 0 ? chain[i]->PointAtStart() : chain[i]->PointAtEnd(); };
    bool any = false;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const ON_3dPoint a = endOf(i), b = startOf(i + 1);
        const double gap = a.DistanceTo(b);
        if (gap == 0.0 || !(gap <= tolerance)) continue;
        const ON_3dPoint middle = 0.5 * (a + b);
        // shifts[2 i + 1]: the chain end of curve i; shifts[2 i]: its start.
        shifts[2 * i + 1] = middle - a;
        shifts[2 * (i + 1)] = middle - b;
        ++joinedEnds[i];
        ++joinedEnds[i + 1];
        any = true;
    }
    if (!any) return;
    for (std::size_t i = 0; i < count; ++i) {
        const ON_3dVector& atChainStart = shifts[2 * i];
        const ON_3dVector& atChainEnd = shifts[2 * i + 1];
        if (atChainStart.IsZero() && atChainEnd.IsZero()) continue;
        ON_NurbsCurve* nurbs = chain[i]->NurbsCurve();
        if (nurbs == nullptr) continue;
        // Each moved end takes up to the degree's control points, never
        // those of the other end.
        const int cvs = nurbs->CVCount();
        const int moved = std::max(1, std::min(nurbs->Degree(), joinedEnds[i] > 1 ? cvs / 2 : cvs - 1));
        const bool forward = senses[i] > 0;
        if (!atChainStart.IsZero()) ShiftCurveEnd(*nurbs, !forward, atChainStart, moved);
        if (!atChainEnd.IsZero()) ShiftCurveEnd(*nurbs, forward, atChainEnd, moved);
        chain[i] = GeometryRef<ON_Curve>::Owning(nurbs);
    }
}

double CurveLength(const ON_Curve& curve, bool& ok) {
    double length = 0.0;
    ok = curve.GetLength(&length, 1e-8) && std::isfinite(length);
    return ok ? length : 0.0;
}

// Bounds on the length of a non-rational single-span curve (a Bezier
// piece) without integrating: cut into pieces by de Casteljau's rule, the
// chords between the pieces' ends are no longer than the curve (a chord is
// the shortest path between its ends), and the pieces' control polygons no
// shorter (cutting a polygon's corners never lengthens it, and the curve is
// the limit of such cuts). False for any other curve.
bool LengthBounds(const ON_Curve& curve, int pieces, double& lower, double& upper) {
    const ON_NurbsCurve* nurbs = dynamic_cast<const ON_NurbsCurve*>(&curve);
    if (nurbs == nullptr || nurbs->IsRational() || nurbs->Dimension() != 3) return false;
    const int order = nurbs->Order();
    if (order < 2 || order > 16 || nurbs->CVCount() != order) return false;
    const double a = nurbs->Knot(0), b = nurbs->Knot(nurbs->KnotCount() - 1);
    for (int k = 0; k + 1 < order; ++k) {
        if (nurbs->Knot(k) != a || nurbs->Knot(order - 1 + k) != b) return false;
    }
    if (!(a < b)) return false;
    double cv[16][3];
    for (int i = 0; i < order; ++i) {
        const double* p = nurbs->CV(i);
        if (p == nullptr) return false;
        for (int c = 0; c < 3; ++c) cv[i][c] = p[c];
    }
    lower = 0.0;
    upper = 0.0;
    // Piece k is [k/n, (k+1)/n] of the span: the rest of the curve is cut
    // off at the piece's start (keeping the right part), then the piece at
    // its relative end (keeping the left part).
    const int values = 3 * order;
    double rest[16][3];
    std::copy(&cv[0][0], &cv[0][0] + values, &rest[0][0]);
    for (int k = 0; k < pieces; ++k) {
        const double r = 1.0 / (pieces - k);
        double piece[16][3], level[16][3];
        std::copy(&rest[0][0], &rest[0][0] + values, &level[0][0]);
        // de Casteljau at r: the left points are the piece, the right ones
        // the rest.
        for (int c = 0; c < 3; ++c) piece[0][c] = level[0][c];
        for (int m = 1; m < order; ++m) {
            for (int i = 0; i + m < order; ++i) {
                for (int c = 0; c < 3; ++c) level[i][c] = (1.0 - r) * level[i][c] + r * level[i + 1][c];
            }
            for (int c = 0; c < 3; ++c) piece[m][c] = level[0][c];
        }
        // Each point keeps the value of the last round that reached it:
        // point i of the level from round order - 1 - i, which is point i
        // of the right part.
        std::copy(&level[0][0], &level[0][0] + values, &rest[0][0]);
        auto distance = [](const double* p, const double* q) {
            return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                             (p[2] - q[2]) * (p[2] - q[2]));
        };
        lower += distance(piece[0], piece[order - 1]);
        for (int i = 0; i + 1 < order; ++i) upper += distance(piece[i], piece[i + 1]);
    }
    return std::isfinite(lower) && std::isfinite(upper);
}

// ---- face orientation helpers

bool OrientedNormal(const ON_BrepFace& face, double u, double v, ON_3dVector& normal) {
    ON_3dPoint point;
    if (!face.EvNormal(u, v, point, normal)) {
        return false;
    }
    if (face.m_bRev) {
        normal = -normal;
    }
    return true;
}

// The middle of the face's surface domain and the oriented normal there.
bool FaceRepresentative(const ON_BrepFace& face, ON_3dPoint& point, ON_3dVector& normal) {
    const double u = face.Domain(0).Mid();
    const double v = face.Domain(1).Mid();
    point = face.PointAt(u, v);
    return OrientedNormal(face, u, v, normal);
}

bool BrepRepresentative(const ON_Brep& brep, ON_3dPoint& point, ON_3dVector& normal) {
    std::vector<const ON_BrepFace*> faces;
    for (int i = 0; i < brep.FaceCount(); ++i) {
        const ON_BrepFace* face = brep.Face(i);
        if (face != nullptr && face->m_face_index >= 0) {
            faces.push_back(face);
        }
    }
    return !faces.empty() && FaceRepresentative(*faces[faces.size() / 2], point, normal);
}

// Closest point of a brep with the oriented normal of the face there.
double ClosestWithNormal(const ON_Brep& brep, const ON_3dPoint& point, ON_3dVector& normal) {
    ON_COMPONENT_INDEX ci;
    double s = 0.0;
    double t = 0.0;
    ON_3dPoint q;
    if (!RhinoBrepClosestPoint(brep, point, &ci, &s, &t, &q, 0.0)) {
        return -1.0;
    }
    const ON_BrepFace* face = nullptr;
    double u = s;
    double v = t;
    if (ci.m_type == ON_COMPONENT_INDEX::brep_face) {
        face = brep.Face(ci.m_index);
    } else {
        // On an edge or vertex: the face that holds the nearest point.
        double best = -1.0;
        for (int i = 0; i < brep.FaceCount(); ++i) {
            const ON_BrepFace* candidate = brep.Face(i);
            double cu = 0.0;
            double cv = 0.0;
            if (candidate == nullptr || !candidate->GetClosestPoint(q, &cu, &cv)) {
                continue;
            }
            const double d = q.DistanceTo(candidate->PointAt(cu, cv));
            if (best < 0.0 || d < best) {
                best = d;
                face = candidate;
                u = cu;
                v = cv;
            }
        }
    }
    if (face == nullptr || !OrientedNormal(*face, u, v, normal)) {
        return -1.0;
    }
    return point.DistanceTo(q);
}

// The oriented normal of the input brep nearest to the face's
// representative point. With as many joined faces as inputs the inputs'
// representative points are compared, else their closest points.
bool NearestInputNormal(const ON_Brep& joined, const std::vector<const ON_Brep*>& inputs,
                        const ON_3dPoint& point, ON_3dVector& normal) {
    double best = -1.0;
    const bool faceCountsMatch = joined.FaceCount() == static_cast<int>(inputs.size());
    for (const ON_Brep* input : inputs) {
        if (input == nullptr) {
            continue;
        }
        ON_3dPoint q;
        ON_3dVector n;
        double d = -1.0;
        if (faceCountsMatch) {
            if (BrepRepresentative(*input, q, n)) {
                d = point.DistanceTo(q);
            }
        } else {
            d = ClosestWithNormal(*input, point, n);
        }
        if (d >= 0.0 && (best < 0.0 || d < best)) {
            best = d;
            normal = n;
        }
    }
    return best >= 0.0;
}

void OrientByNearestInput(ON_Brep& joined, ON_BrepFace& face, const std::vector<const ON_Brep*>& inputs) {
    ON_3dPoint point;
    ON_3dVector normal;
    ON_3dVector inputNormal;
    if (FaceRepresentative(face, point, normal) && NearestInputNormal(joined, inputs, point, inputNormal) &&
        ON_DotProduct(inputNormal, normal) < 0.0) {
        face.m_bRev = !face.m_bRev;
    }
}

double EdgeLength(const ON_BrepEdge& edge) {
    bool ok = false;
    return CurveLength(edge, ok);
}

}  // namespace

bool EdgeLongerThan(const ON_BrepEdge& edge, double bound) {
    // A curve is no shorter than the chord between its ends, and its measured
    // length is accurate to far better than a millionth: a chord longer than the
    // bound by that much decides without integrating. The curve must be one the
    // measure takes (valid, its ends evaluated), or the measure decides.
    const ON_Interval d = edge.Domain();
    ON_3dPoint a, b;
    if (edge.IsValid() && edge.EvPoint(d[0], a) && edge.EvPoint(d[1], b)) {
        const double chord = a.DistanceTo(b);
        if (std::isfinite(chord) && chord * (1.0 - 1e-6) > bound) return true;
    }
    return EdgeLength(edge) > bound;
}

namespace {

std::vector<const ON_BrepEdge*> FaceEdges(const ON_Brep& brep, const ON_BrepFace& face) {
    std::vector<const ON_BrepEdge*> edges;
    for (int li = 0; li < face.LoopCount(); ++li) {
        const ON_BrepLoop* loop = face.Loop(li);
        if (loop == nullptr) {
            continue;
        }
        for (int lti = 0; lti < loop->TrimCount(); ++lti) {
            const ON_BrepTrim* trim = loop->Trim(lti);
            const ON_BrepEdge* edge = trim != nullptr ? brep.Edge(trim->m_ei) : nullptr;
            if (edge != nullptr) {
                edges.push_back(edge);
            }
        }
    }
    return edges;
}

// The trim's middle in its face's parameters, and its 3-D direction there.
bool TrimMiddle(const ON_BrepTrim& trim, double& u, double& v, ON_3dVector& direction) {
    const ON_Interval domain = trim.Domain();
    const ON_3dPoint uv = trim.PointAt(domain.Mid());
    u = uv.x;
    v = uv.y;
    const ON_BrepEdge* edge = trim.Edge();
    if (edge == nullptr) {
        return false;
    }
    const ON_Interval edgeDomain = edge->Domain();
    direction = edge->TangentAt(edgeDomain.Mid());
    if (trim.m_bRev3d) {
        direction = -direction;
    }
    return true;
}


// ---- aligning the parametrisations of neighbouring faces

struct FaceDerivatives {
    Krx3DVector du;
    Krx3DVector dv;
};

Krx3DVector ToKrxVector(const ON_3dVector& v) { return Krx3DVector(v.x, v.y, v.z); }

// Point and first derivatives of the face's surface at (u, v).
bool Evaluate1Der(const HevKrTopFaceImpl& face, double u, double v, Krx3DPoint& point, FaceDerivatives& d) {
    const GeometryRef<ON_BrepFace>& f = face.GetFace();
    ON_3dPoint p;
    ON_3dVector su;
    ON_3dVector sv;
    if (!f || !f->Ev1Der(u, v, p, su, sv)) {
        return false;
    }
    point = Krx3DPoint(p.x, p.y, p.z);
    d.du = ToKrxVector(su);
    d.dv = ToKrxVector(sv);
    return true;
}

// The derivatives of the face at the surface point nearest to `near`; when
// that point lies farther than the tolerance from `q`, q moves to the foot
// of q on the face and the derivatives are taken there.
bool DerivativesNear(HevKrTopFaceImpl& face, const Krx3DPoint& near, Krx3DPoint& q, double tolerance,
                     FaceDerivatives& d) {
    double u = 0.0;
    double v = 0.0;
    if (face.ClosestPoint(near, &u, &v) < 0.0) {
        return false;
    }
    Krx3DPoint evaluated;
    if (!Evaluate1Der(face, u, v, evaluated, d)) {
        return false;
    }
    if (evaluated.DistanceTo(q) > tolerance) {
        Krx3DPoint foot = q;
        if (face.ClosestPointWithDerivatives(foot, d.du, d.dv) < 0.0) {
            return false;
        }
        q = foot;
    }
    return true;
}

bool OutwardNormalAtMiddle(const ON_BrepFace& face, ON_3dVector& normal) {
    return OrientedNormal(face, face.Domain(0).Mid(), face.Domain(1).Mid(), normal);
}

// Turns R's parametrisation to run like P's across their common edge.
// Only untrimmed faces are rebuilt (their boundary is their surface's);
// the new face faces the way R faced. The replacement or null.
HevKrRefPtr<HevKrTopFaceImpl> AlignFaceToNeighbour(HevKrTopFaceImpl& p, HevKrTopEdgeImpl& pEdge, double parameter,
                                                   HevKrTopFaceImpl& r, HevKrTopEdgeImpl& rEdge, double tolerance) {
    Krx3DPoint q;
    Krx3DVector t;
    rEdge.GetMidPointAndTangent(q, &t);
    Krx3DPoint onPEdge;
    pEdge.Evaluate(parameter, onPEdge);
    FaceDerivatives pd;
    FaceDerivatives rd;
    if (!DerivativesNear(p, onPEdge, q, tolerance, pd)) {
        return HevKrRefPtr<HevKrTopFaceImpl>();
    }
    double e0 = 0.0;
    double e1 = 0.0;
    rEdge.GetDomain(e0, e1);
    Krx3DPoint onREdge;
    rEdge.Evaluate(0.5 * (e0 + e1), onREdge);
    if (!DerivativesNear(r, onREdge, q, tolerance, rd)) {
        return HevKrRefPtr<HevKrTopFaceImpl>();
    }
    const double l = t.LineAngleTo(pd.du);
    const double m = t.LineAngleTo(pd.dv);
    const double o = t.LineAngleTo(rd.du);
    const double tt = t.LineAngleTo(rd.dv);
    const bool swap = (l < m && o > tt) || (l > m && tt > o);
    const Krx3DVector pAlong = l > m ? pd.dv : pd.du;
    const Krx3DVector pAcross = l > m ? pd.du : pd.dv;
    const Krx3DVector rAlong = o > tt ? rd.dv : rd.du;
    const Krx3DVector rAcross = o > tt ? rd.du : rd.dv;
    bool reverseU = false;
    bool reverseV = false;
    if (pAlong.Dot(rAlong) < 0.0) {
        (o > tt ? reverseV : reverseU) = true;
    }
    if (pAcross.Dot(rAcross) < 0.0) {
        (o > tt ? reverseU : reverseV) = true;
    }
    if (!reverseU && !reverseV && !swap) {
        return HevKrRefPtr<HevKrTopFaceImpl>();
    }
    const GeometryRef<ON_BrepFace>& oldFace = r.GetFace();
    ON_3dVector oldNormal;
    if (!oldFace || !r.IsUntrimmed(true, tolerance > 0.0 ? tolerance : 0.001) ||
        !OutwardNormalAtMiddle(*oldFace, oldNormal)) {
        return HevKrRefPtr<HevKrTopFaceImpl>();
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    int status = 0;
    r.GetSurface(surface, true, false, false, false, false, status);
    if (!surface) {
        return HevKrRefPtr<HevKrTopFaceImpl>();
    }
    if (reverseU) {
        surface->ReverseU();
    }
    if (reverseV) {
        surface->ReverseV();
    }
    if (swap) {
        surface->SwapUV();
    }
    auto rebuilt = HevKrMakeRef<HevKrTopFaceImpl>(*surface, r);
    const GeometryRef<ON_BrepFace>& newFace = rebuilt->GetFace();
    ON_3dVector newNormal;
    if (!newFace || !OutwardNormalAtMiddle(*newFace, newNormal)) {
        return HevKrRefPtr<HevKrTopFaceImpl>();
    }
    if (ON_DotProduct(newNormal, oldNormal) < 0.0) {
        newFace->m_bRev = !newFace->m_bRev;
    }
    return rebuilt;
}

}  // namespace

// ---------------------------------------------------------------- the run

HevKrTopAssembleOperatorImpl::HevKrTopAssembleOperatorImpl(const BodyImplList& inputs, HevKrJournalImpl* journal)
    : m_inputs(inputs), m_journal(journal) {}

HevKrTopAssembleOperatorImpl::~HevKrTopAssembleOperatorImpl() = default;

void HevKrTopAssembleOperatorImpl::SetTolerances(double joinTolerance, double secondTolerance) {
    m_joinTolerance = joinTolerance;
    m_secondTolerance = secondTolerance;
}

void HevKrTopAssembleOperatorImpl::SetJournal(HevKrJournalImpl* journal) { m_journal = journal; }

void HevKrTopAssembleOperatorImpl::GetResultInfo(HevKrRefPtr<HevKrTopBodyImpl>& result, int& count, int& status,
                                                 bool& flag, double& tolerance) const {
    result = m_result;
    count = m_count;
    status = m_status;
    flag = m_reportedFlag;
    tolerance = m_reportedTolerance;
}

bool HevKrTopAssembleOperatorImpl::Run() {
    m_result.Reset();
    if (m_inputs.empty()) {
        m_count = 1;
        m_status = kStatusJoined;
        return false;
    }
    // A NaN tolerance would chain nothing and join nothing: no run.
    if (std::isnan(m_joinTolerance)) {
        m_count = 0;
        m_status = kStatusNone;
        return false;
    }

    BodyImplList working = m_inputs;
    if (m_alignFaces) {
        AlignFaceParametrisations(working, m_joinTolerance);
    }

    std::vector<GeometryRef<ON_Brep>> breps;
    std::vector<GeometryRef<ON_Curve>> curves;
    bool brepsOnly = true;
    bool curvesOnly = true;
    int bodies = 0;
    for (const auto& input : working) {
        if (!input) {
            continue;
        }
        ++bodies;
        for (const GeometryRef<ON_Object>& object : ObjectsOf(*input)) {
            if (object.IsEmpty()) {
                continue;
            }
            if (ON_Brep* brep = ON_Brep::Cast(object.object)) {
                breps.push_back(GeometryRef<ON_Brep>::Share(brep, object));
                curvesOnly = false;
                continue;
            }
            brepsOnly = false;
            GeometryRef<ON_Curve> curve = ChainCurveOf(object);
            if (curve) {
                curves.push_back(std::move(curve));
            } else {
                curvesOnly = false;
            }
        }
    }

    if (!brepsOnly) {
        if (curvesOnly && !curves.empty()) {
            return ChainCurves(curves);
        }
        CombineWithoutJoining();
        return false;
    }
    if (breps.empty()) {
        // Only empty bodies: nothing to join, nothing to hand out.
        m_count = 0;
        m_status = kStatusNone;
        return false;
    }
    if (bodies == 1) {
        for (const auto& input : working) {
            if (input) {
                m_result = input;
                break;
            }
        }
        m_count = 1;
        m_status = kStatusJoined;
        return true;
    }
    if (JoinBreps(breps)) {
        return true;
    }
    if (!(m_joinWhereTheyMeet && JoinPiecesWhereTheyMeet(breps))) {
        CombineWithoutJoining();
    }
    return false;
}

bool HevKrTopAssembleOperatorImpl::ChainCurves(std::vector<GeometryRef<ON_Curve>>& pool) {
    std::vector<HevKrRefPtr<HevKrTopWireImpl>> wires;
    const bool closeEverything = m_joinTolerance < 0.0;
    // Each curve's length, measured once and only where it can decide which
    // curve is the longest: a curve whose upper bound lies below the
    // measured length of another cannot be it (the bound is the length's,
    // and the measure is accurate to far better than the margin). Bounds
    // from four pieces first, from sixteen where those are too far apart
    // to decide.
    struct Length {
        bool bounded = false, fine = false, measured = false, ok = false;
        double lower = 0.0, upper = 0.0, value = 0.0;
    };
    constexpr double kBoundMargin = 1e-6;
    constexpr int kCoarsePieces = 4, kFinePieces = 16;
    std::vector<Length> lengths(pool.size());
    for (std::size_t i = 0; i < pool.size(); ++i) {
        Length& l = lengths[i];
        l.bounded = LengthBounds(*pool[i], kCoarsePieces, l.lower, l.upper);
    }
    auto below = [&pool, &lengths](std::size_t i, double beaten) {
        Length& l = lengths[i];
        if (!l.bounded || l.measured) return false;
        if (l.upper * (1.0 + kBoundMargin) < beaten) return true;
        if (!l.fine) {
            l.fine = true;
            double lower = 0.0, upper = 0.0;
            if (LengthBounds(*pool[i], kFinePieces, lower, upper)) {
                l.lower = std::max(l.lower, lower);
                l.upper = std::min(l.upper, upper);
            }
        }
        return l.upper * (1.0 + kBoundMargin) < beaten;
    };
    // Each curve's ends, evaluated once: a chain of n curves looks at every
    // curve left for each curve it takes on.
    std::vector<std::pair<ON_3dPoint, ON_3dPoint>> ends;
    ends.reserve(pool.size());
    for (const auto& curve : pool) ends.emplace_back(curve->PointAtStart(), curve->PointAtEnd());
    auto measure = [&pool, &lengths](std::size_t i) -> Length& {
        Length& l = lengths[i];
        if (!l.measured) {
            l.value = CurveLength(*pool[i], l.ok);
            l.measured = true;
        }
        return l;
    };
    while (!pool.empty()) {
        // The longest curve starts the chain; the earliest of equal ones wins.
        // The curve with the largest lower bound is measured first; curves
        // whose upper bounds lie below its length are left out.
        double beaten = -HUGE_VAL;
        std::size_t likely = pool.size();
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (lengths[i].bounded && (likely == pool.size() || lengths[i].lower > lengths[likely].lower)) {
                likely = i;
            }
        }
        // Where the bounds alone put the likely curve above every other one
        // (its length is at least its lower bound, every other one's at most
        // its upper bound, with the margin between), it is the longest
        // without measuring any curve: a finite Bezier piece's length is
        // always measured, so the measure could only have agreed.
        bool decided = false;
        if (likely < pool.size() && pool.size() > 1 && !lengths[likely].measured &&
            std::isfinite(lengths[likely].lower) && std::isfinite(lengths[likely].upper) &&
            lengths[likely].lower > 0.0) {
            Length& top = lengths[likely];
            auto beatsAll = [&]() {
                for (std::size_t i = 0; i < pool.size(); ++i) {
                    if (i != likely && !below(i, top.lower)) return false;
                }
                return true;
            };
            decided = beatsAll();
            if (!decided && !top.fine) {
                top.fine = true;
                double lower = 0.0, upper = 0.0;
                if (LengthBounds(*pool[likely], kFinePieces, lower, upper)) {
                    top.lower = std::max(top.lower, lower);
                    top.upper = std::min(top.upper, upper);
                }
                decided = beatsAll();
            }
        }
        if (!decided && likely < pool.size()) {
            const Length& l = measure(likely);
            if (l.ok) beaten = l.value;
        }
        std::size_t longest = decided ? likely : 0;
        double longestLength = 0.0;
        for (std::size_t i = 0; i < pool.size() && !decided; ++i) {
            const bool out = below(i, beaten);
            // A curve left out is shorter than the one measured: it can
            // neither win nor hold the first place against it.
            bool ok = false;
            double length = -1.0;
            if (!out) {
                const Length& l = measure(i);
                ok = l.ok;
                length = l.value;
            }
            if (i == 0) {
                longestLength = length;
            } else if (ok && length > longestLength) {
                longestLength = length;
                longest = i;
            }
        }
        std::vector<GeometryRef<ON_Curve>> chain{pool[longest]};
        std::vector<int> senses{1};
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(longest));
        lengths.erase(lengths.begin() + static_cast<std::ptrdiff_t>(longest));
        ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(longest));

        while (!pool.empty()) {
            const ON_3dPoint chainStart = senses.front() > 0 ? chain.front()->PointAtStart() : chain.front()->PointAtEnd();
            const ON_3dPoint chainEnd = senses.back() > 0 ? chain.back()->PointAtEnd() : chain.back()->PointAtStart();
            double best = kFar;
            std::size_t bestIndex = 0;
            bool prepend = false;
            int sense = 1;
            for (std::size_t i = 0; i < pool.size(); ++i) {
                const ON_3dPoint& start = ends[i].first;
                const ON_3dPoint& end = ends[i].second;
                const struct {
                    double distance;
                    bool prepend;
                    int sense;
                } candidates[4] = {{start.DistanceTo(chainStart), true, -1},
                                   {start.DistanceTo(chainEnd), false, 1},
                                   {end.DistanceTo(chainStart), true, 1},
                                   {end.DistanceTo(chainEnd), false, -1}};
                for (const auto& candidate : candidates) {
                    if (candidate.distance < best) {
                        best = candidate.distance;
                        bestIndex = i;
                        prepend = candidate.prepend;
                        sense = candidate.sense;
                    }
                }
            }
            if (!(closeEverything || best < m_joinTolerance)) {
                break;
            }
            if (prepend) {
                chain.insert(chain.begin(), pool[bestIndex]);
                senses.insert(senses.begin(), sense);
            } else {
                chain.push_back(pool[bestIndex]);
                senses.push_back(sense);
            }
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(bestIndex));
            lengths.erase(lengths.begin() + static_cast<std::ptrdiff_t>(bestIndex));
            ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(bestIndex));
        }
        if (m_closeCurveGaps) CloseChainGaps(chain, senses, m_joinTolerance);
        wires.push_back(HevKrMakeRef<HevKrTopWireImpl>(std::move(chain), senses, m_joinTolerance));
    }
    m_count = static_cast<int>(wires.size());
    m_result = HevKrMakeRef<HevKrTopBodyImpl>(wires);
    m_status = kStatusJoined;
    return true;
}

bool HevKrTopAssembleOperatorImpl::JoinBreps(const std::vector<GeometryRef<ON_Brep>>& breps) {
    // The host joins copies; the inputs are never handed to it.
    ON_Brep* joined = JoinBrepCopies(breps, m_joinTolerance);
    if (joined == nullptr) {
        return false;
    }
    HoldJoined(joined, breps, kStatusJoined);
    return true;
}

void HevKrTopAssembleOperatorImpl::HoldJoined(ON_Brep* joined, const std::vector<GeometryRef<ON_Brep>>& breps,
                                              int status) {
    std::vector<const ON_Brep*> inputs;
    inputs.reserve(breps.size());
    for (const auto& brep : breps) {
        inputs.push_back(brep.object);
    }
    OrientJoinedFaces(*joined, inputs, m_joinTolerance);
    m_result = HevKrMakeRef<HevKrTopBodyImpl>(GeometryRef<ON_Object>::Owning(joined));
    m_count = 1;
    m_status = status;
}

bool HevKrTopAssembleOperatorImpl::JoinPiecesWhereTheyMeet(const std::vector<GeometryRef<ON_Brep>>& breps) {
    std::vector<GeometryRef<ON_Brep>> pieces;
    if (!JoinBrepsToList(breps, pieces, m_joinTolerance) || pieces.empty() || !pieces.front()) {
        return false;
    }
    auto* combined = new ON_Brep(*pieces.front().object);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        if (pieces[i]) {
            combined->Append(*pieces[i].object);
        }
    }
    HoldJoined(combined, breps, kStatusCombinedNotJoined);
    return true;
}

void HevKrTopAssembleOperatorImpl::CombineWithoutJoining() {
    auto combined = HevKrMakeRef<HevKrTopBodyImpl>();
    ON_Brep* brepSoFar = nullptr;
    for (const auto& input : m_inputs) {
        if (!input) {
            continue;
        }
        for (const GeometryRef<ON_Object>& object : ObjectsOf(*input)) {
            if (object.IsEmpty()) {
                continue;
            }
            const ON_Brep* brep = ON_Brep::Cast(object.object);
            if (brep != nullptr && brepSoFar != nullptr) {
                brepSoFar->Append(*brep);
                continue;
            }
            GeometryRef<ON_Object> copy = CopyOfObject(object);
            if (brep != nullptr) {
                brepSoFar = ON_Brep::Cast(copy.object);
            }
            combined->AddONObject(copy);
        }
    }
    m_result = combined->GetObjects().empty() ? HevKrRefPtr<HevKrTopBodyImpl>() : combined;
    m_count = 1;
    m_status = kStatusCombinedNotJoined;
}


bool AlignFaceParametrisations(std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& working, double joinTolerance) {
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> faces;
    for (const auto& body : working) {
        if (!body) {
            continue;
        }
        HevKrTopBodyImpl::FaceList own;
        body->GetFaces(own);
        for (auto& face : own) {
            if (face && face->GetFace()) {
                faces.push_back(std::move(face));
            }
        }
    }
    if (faces.empty()) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> processed{faces.front()};
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> remaining(faces.begin() + 1, faces.end());
    int changed = 0;
    while (!remaining.empty()) {
        double best = kFar;
        std::size_t bestP = 0;
        std::size_t bestR = 0;
        HevKrRefPtr<HevKrTopEdgeImpl> bestPEdge;
        HevKrRefPtr<HevKrTopEdgeImpl> bestREdge;
        double bestParameter = 0.0;
        bool found = false;
        bool close = false;
        for (std::size_t pi = 0; pi < processed.size() && !close; ++pi) {
            for (std::size_t ri = 0; ri < remaining.size() && !close; ++ri) {
                std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
                std::vector<int> senses;
                remaining[ri]->GetOuterLoopEdgesAndSenses(edges, senses);
                for (const auto& edge : edges) {
                    if (!edge) {
                        continue;
                    }
                    Krx3DPoint mid;
                    edge->GetMidPointAndTangent(mid);
                    HevKrRefPtr<HevKrTopEdgeImpl> pEdge;
                    double parameter = 0.0;
                    const double d = processed[pi]->ClosestEdge(mid, pEdge, 0, &parameter);
                    if (d >= 0.0 && d < best && pEdge) {
                        best = d;
                        bestP = pi;
                        bestR = ri;
                        bestPEdge = pEdge;
                        bestREdge = edge;
                        bestParameter = parameter;
                        found = true;
                        if (d < joinTolerance) {
                            close = true;
                            break;
                        }
                    }
                }
            }
        }
        if (!found) {
            break;
        }
        HevKrRefPtr<HevKrTopFaceImpl> face = remaining[bestR];
        HevKrRefPtr<HevKrTopFaceImpl> rebuilt = AlignFaceToNeighbour(*processed[bestP], *bestPEdge, bestParameter,
                                                                      *face, *bestREdge, joinTolerance);
        if (rebuilt) {
            face = rebuilt;
            ++changed;
        }
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(bestR));
        processed.push_back(face);
    }
    if (changed > 0) {
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> bodies;
        for (const auto& face : processed) {
            HevKrRefPtr<HevKrTopBodyImpl> body;
            const bool reversed = face->GetFace() && face->GetFace()->m_bRev;
            CreateBodyImplFromCell(nullptr, body, face.Get(), reversed ? -1 : 1);
            if (body) {
                bodies.push_back(body);
            }
        }
        working = std::move(bodies);
    }
    return true;
}

// ---------------------------------------------------------------- orientation

void OrientJoinedFaces(ON_Brep& joined, const std::vector<const ON_Brep*>& inputs, double joinTolerance) {
    const double bound = std::min(0.01, joinTolerance);

    std::vector<int> connected;
    std::vector<int> isolated;
    for (int fi = 0; fi < joined.FaceCount(); ++fi) {
        const ON_BrepFace* face = joined.Face(fi);
        if (face == nullptr || face->m_face_index < 0) {
            continue;
        }
        bool isConnected = false;
        for (const ON_BrepEdge* edge : FaceEdges(joined, *face)) {
            if (edge->TrimCount() > 1 && EdgeLongerThan(*edge, bound)) {
                isConnected = true;
                break;
            }
        }
        (isConnected ? connected : isolated).push_back(fi);
    }

    if (connected.empty() && isolated.size() > 1) {
        const int seed = isolated.front();
        isolated.erase(isolated.begin());
        connected.push_back(seed);
        OrientByNearestInput(joined, *joined.Face(seed), inputs);
    }

    for (int ei = 0; ei < joined.EdgeCount(); ++ei) {
        const ON_BrepEdge* edge = joined.Edge(ei);
        if (edge == nullptr || edge->TrimCount() != 2) {
            continue;
        }
        const ON_BrepTrim* trims[2] = {edge->Trim(0), edge->Trim(1)};
        ON_BrepFace* faces[2] = {nullptr, nullptr};
        ON_3dVector normals[2];
        ON_3dVector crosses[2];
        bool ok = true;
        for (int k = 0; k < 2 && ok; ++k) {
            faces[k] = trims[k] != nullptr ? trims[k]->Face() : nullptr;
            double u = 0.0;
            double v = 0.0;
            ON_3dVector direction;
            ON_3dPoint point;
            ok = faces[k] != nullptr && TrimMiddle(*trims[k], u, v, direction) &&
                 faces[k]->EvNormal(u, v, point, normals[k]);
            if (ok) {
                crosses[k] = ON_CrossProduct(normals[k], direction);
                if (faces[k]->m_bRev) {
                    normals[k] = -normals[k];
                }
            }
        }
        if (!ok || faces[0] == faces[1]) {
            continue;
        }
        if (ON_DotProduct(normals[0], normals[1]) < 0.0 && ON_DotProduct(crosses[0], crosses[1]) < 0.0) {
            OrientByNearestInput(joined, *faces[0], inputs);
            OrientByNearestInput(joined, *faces[1], inputs);
        }
    }

    for (const int fi : isolated) {
        ON_BrepFace* face = joined.Face(fi);
        bool toggled = false;
        for (const ON_BrepEdge* edge : FaceEdges(joined, *face)) {
            if (toggled) {
                break;
            }
            if (!EdgeLongerThan(*edge, bound) || edge->TrimCount() == 0) {
                continue;
            }
            const ON_3dPoint edgePoint = edge->PointAt(edge->Domain().Mid());
            const ON_BrepTrim* trim = edge->Trim(0);
            double u = 0.0;
            double v = 0.0;
            ON_3dVector direction;
            ON_3dVector normal;
            if (trim == nullptr || !TrimMiddle(*trim, u, v, direction) || !OrientedNormal(*face, u, v, normal)) {
                continue;
            }
            double nearest = -1.0;
            ON_3dVector nearestNormal;
            for (const int ci : connected) {
                const ON_BrepFace* other = joined.Face(ci);
                double cu = 0.0;
                double cv = 0.0;
                ON_3dVector otherNormal;
                if (!other->GetClosestPoint(edgePoint, &cu, &cv) || !OrientedNormal(*other, cu, cv, otherNormal)) {
                    continue;
                }
                const double d = edgePoint.DistanceTo(other->PointAt(cu, cv));
                if (nearest < 0.0 || d < nearest) {
                    nearest = d;
                    nearestNormal = otherNormal;
                }
            }
            if (nearest >= 0.0 && nearest < bound && ON_DotProduct(normal, nearestNormal) < 0.0) {
                face->m_bRev = !face->m_bRev;
                toggled = true;
            }
        }
    }
}
