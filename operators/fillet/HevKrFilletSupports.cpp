// The supports of the fillet: built from the caller's surfaces (creation
// mode, periodic split), an edge-fillet body split along its sharp edges into
// pieces of which two become the supports, the edge chain they share, and
// the per-support face data on chord-length surfaces.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrSupportPreparation.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/fillet/HevKrFilletRescaledFace.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopVertex.h"

namespace {

using BodyList = std::vector<HevKrRefPtr<HevKrTopBody>>;

bool Same(const HevKrRefPtr<HevKrTopObject>& a, const HevKrRefPtr<HevKrTopObject>& b) {
    if (a.Get() == b.Get()) {
        return true;
    }
    const auto* cell = dynamic_cast<const HevKrTopCell*>(a.Get());
    return cell != nullptr && b && cell->HasSameImpl(b.Get());
}

HevKrTopBody* AsBody(const HevKrRefPtr<HevKrTopObject>& object) { return dynamic_cast<HevKrTopBody*>(object.Get()); }

int FaceCount(const HevKrRefPtr<HevKrTopBody>& body) { return body ? body->GetNumberOfFaces() : 0; }

// Whether the chain of edges runs round to where it starts without a corner
// (the foot of a post on a floor): such a chain parts the faces on its two
// sides by itself. A loop with corners (round a face of a box) is no path a
// fillet can follow.
bool IsSmoothClosedChain(const HevKrTopBody& chain) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    chain.GetEdges(edges);
    if (edges.empty()) {
        return false;
    }
    Krx3DPoint start;
    Krx3DPoint end;
    chain.GetEndPoints(start, end);
    if (start.DistanceTo(end) > 0.001) {
        return false;
    }
    struct End {
        Krx3DPoint point;
        Krx3DVector tangent;
    };
    std::vector<End> ends;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        End a;
        End b;
        edge->GetEndPoints(a.point, b.point, &a.tangent, &b.tangent);
        ends.push_back(a);
        ends.push_back(b);
    }
    // Where two edges meet, their tangents lie on one line (within a
    // degree).
    const double sinLimit = std::sin(M_PI / 180.0);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        for (std::size_t j = i + 1; j < ends.size(); ++j) {
            if (i / 2 == j / 2 || ends[i].point.DistanceTo(ends[j].point) > 0.001) {
                continue;
            }
            const double a = ends[i].tangent.Length();
            const double b = ends[j].tangent.Length();
            if (a <= 0.0 || b <= 0.0 || ends[i].tangent.Cross(ends[j].tangent).Length() > sinLimit * a * b) {
                return false;
            }
        }
    }
    return true;
}

// Distance from the point to the body, +inf when nothing answers.
double DistanceTo(const HevKrTopBody* body, const Krx3DPoint& point) {
    if (body == nullptr) {
        return std::numeric_limits<double>::infinity();
    }
    const double d = body->ClosestPoint(point, nullptr, nullptr, 0.0);
    return d < 0.0 ? std::numeric_limits<double>::infinity() : d;
}

// The faces of a body sorted to the two sides of its sharp edges, the side
// of the face nearest the pick first: faces meeting at a sharp edge lie on
// different sides, faces along the sharp edges meeting at a smooth edge on
// the same side. A face with no sharp edge (a top the sharp edges end at,
// rounded to the faces along them) lies on neither side: it goes to
// `aside`, to be put back unchanged beside the result. Taken into a side,
// it would reach across the other side's contact (a ball wider than the
// top's rounds rolls on the top itself) and the trims could not part the
// supports. False, all lists empty, where the faces do not sort so (a
// sharp edge not between two faces, a face on both sides).
bool SortFacesAtSharpEdges(const HevKrTopBody& body, const std::vector<HevKrRefPtr<HevKrTopEdge>>& sharp,
                           const Krx3DPoint& pick, double tolerance, BodyList& side1, BodyList& side2,
                           BodyList& aside) {
    side1.clear();
    side2.clear();
    aside.clear();
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (!factory || sharp.empty()) {
        return false;
    }
    BodyList faces;
    factory->SplitIntoFaceBodies(const_cast<HevKrTopBody*>(&body), faces);
    const int n = static_cast<int>(faces.size());
    if (n < 2) {
        return false;
    }
    std::vector<Krx3DPoint> sharpMiddles;
    for (const auto& edge : sharp) {
        Krx3DPoint middle;
        edge->GetMidPointAndTangent(middle);
        sharpMiddles.push_back(middle);
    }
    const auto onFace = [&](int i, const Krx3DPoint& q) { return DistanceTo(faces[size_t(i)].Get(), q) <= tolerance; };
    // Pairs across a sharp edge, and pairs meeting at a smooth one.
    std::vector<std::vector<int>> across(static_cast<size_t>(n)), along(static_cast<size_t>(n));
    std::vector<bool> atSharp(size_t(n), false);
    for (const Krx3DPoint& q : sharpMiddles) {
        std::vector<int> touching;
        for (int i = 0; i < n; ++i) {
            if (onFace(i, q)) touching.push_back(i);
        }
        if (touching.size() != 2) {
            return false;
        }
        across[size_t(touching[0])].push_back(touching[1]);
        across[size_t(touching[1])].push_back(touching[0]);
        atSharp[size_t(touching[0])] = atSharp[size_t(touching[1])] = true;
    }
    for (int i = 0; i < n; ++i) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        faces[size_t(i)]->GetOuterLoopEdges(edges);
        for (const auto& edge : edges) {
            Krx3DPoint middle;
            edge->GetMidPointAndTangent(middle);
            if (std::any_of(sharpMiddles.begin(), sharpMiddles.end(),
                            [&](const Krx3DPoint& q) { return q.DistanceTo(middle) <= tolerance; })) {
                continue;
            }
            for (int j = 0; j < n; ++j) {
                if (j != i && onFace(j, middle) &&
                    std::find(along[size_t(i)].begin(), along[size_t(i)].end(), j) == along[size_t(i)].end()) {
                    along[size_t(i)].push_back(j);
                    along[size_t(j)].push_back(i);
                }
            }
        }
    }
    // The faces along the sharp edges first, from the one nearest the pick.
    std::vector<int> side(size_t(n), -1);
    int start = -1;
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const double d = DistanceTo(faces[size_t(i)].Get(), pick);
        if (atSharp[size_t(i)] && d < nearest) {
            nearest = d;
            start = i;
        }
    }
    if (start < 0) {
        return false;
    }
    side[size_t(start)] = 0;
    std::vector<int> queue{start};
    while (!queue.empty()) {
        const int i = queue.back();
        queue.pop_back();
        const auto visit = [&](int j, int want) {
            if (side[size_t(j)] < 0) {
                side[size_t(j)] = want;
                queue.push_back(j);
            }
            return side[size_t(j)] == want;
        };
        for (const int j : across[size_t(i)]) {
            if (!visit(j, 1 - side[size_t(i)])) return false;
        }
        for (const int j : along[size_t(i)]) {
            if (atSharp[size_t(j)] && !visit(j, side[size_t(i)])) return false;
        }
    }
    // A group of faces along the sharp edges not reached from the first
    // has no side to take.
    for (int i = 0; i < n; ++i) {
        if (atSharp[size_t(i)] && side[size_t(i)] < 0) return false;
    }
    for (int i = 0; i < n; ++i) {
        (side[size_t(i)] < 0 ? aside : side[size_t(i)] == 0 ? side1 : side2).push_back(faces[size_t(i)]);
    }
    if (side1.empty() || side2.empty()) {
        side1.clear();
        side2.clear();
        aside.clear();
        return false;
    }
    return true;
}

// Whether the two supports are one body of several faces given twice (the
// same object picked on two of its faces, or a copy of it): every face of
// each lies on the other and they have as many faces.
bool OneBodyGivenTwice(const HevKrRefPtr<HevKrTopObject>& a, const HevKrRefPtr<HevKrTopObject>& b,
                       double tolerance) {
    const HevKrTopBody* first = AsBody(a);
    const HevKrTopBody* second = AsBody(b);
    if (first == nullptr || second == nullptr || first->GetNumberOfFaces() < 2 ||
        first->GetNumberOfFaces() != second->GetNumberOfFaces()) {
        return false;
    }
    if (first == second) {
        return true;
    }
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (!factory) {
        return false;
    }
    for (const auto& [from, onto] : {std::pair<const HevKrTopBody*, const HevKrTopBody*>{first, second}, {second, first}}) {
        BodyList faces;
        factory->SplitIntoFaceBodies(const_cast<HevKrTopBody*>(from), faces);
        if (faces.empty()) {
            return false;
        }
        for (const auto& face : faces) {
            Krx3DPoint middle;
            Krx3DVector normal;
            face->GetMidPoint(middle, normal);
            if (!(DistanceTo(onto, middle) <= tolerance)) {
                return false;
            }
        }
    }
    return true;
}

// Average length of three iso-lines of the surface (at the start, middle and
// end of the other direction), each measured by a fine polygon. The points
// come from one grid evaluation, which gives each point bit for bit as its
// own evaluation does, so the sums are those of point-by-point evaluation.
double AverageIsoLength(const KrxNurbsDiPar& surface, bool alongU) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    constexpr int samples = 128;
    double along[samples + 1];
    double fixed[3];
    for (int i = 0; i <= samples; ++i) {
        along[i] = alongU ? u0 + (u1 - u0) * i / samples : v0 + (v1 - v0) * i / samples;
    }
    for (int k = 0; k < 3; ++k) {
        fixed[k] = alongU ? v0 + 0.5 * k * (v1 - v0) : u0 + 0.5 * k * (u1 - u0);
    }
    // Row-major over the first parameter: along U, the rows are the samples
    // and each line is a column; along V, each line is a row.
    std::vector<Krx3DPoint> grid(static_cast<std::size_t>(3 * (samples + 1)));
    if (alongU) {
        surface.EvaluatePointGridTo(along, samples + 1, fixed, 3, grid.data());
    } else {
        surface.EvaluatePointGridTo(fixed, 3, along, samples + 1, grid.data());
    }
    auto point = [&](int k, int i) -> const Krx3DPoint& {
        return grid[alongU ? static_cast<std::size_t>(i) * 3 + k : static_cast<std::size_t>(k) * (samples + 1) + i];
    };
    double total = 0.0;
    for (int k = 0; k < 3; ++k) {
        for (int i = 1; i <= samples; ++i) {
            total += point(k, i).DistanceTo(point(k, i - 1));
        }
    }
    return total / 3.0;
}

// One body per edge (copies of the edges).
BodyList EdgeBodies(const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) {
    BodyList bodies;
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (!factory) {
        return bodies;
    }
    for (const auto& edge : edges) {
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(edge), 1);
        if (body) {
            bodies.push_back(body);
        }
    }
    return bodies;
}


// ---- edge paths

bool SameVertex(const HevKrRefPtr<HevKrTopVertex>& a, const HevKrRefPtr<HevKrTopVertex>& b) {
    return a && b && (a.Get() == b.Get() || (a->GetVertexImpl() != nullptr && a->GetVertexImpl() == b->GetVertexImpl()));
}

bool SameEdge(const HevKrRefPtr<HevKrTopEdge>& a, const HevKrRefPtr<HevKrTopEdge>& b) {
    return a && b && (a.Get() == b.Get() || a->HasSameImpl(b.Get()));
}

bool Contains(const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, const HevKrRefPtr<HevKrTopEdge>& edge) {
    for (const auto& e : edges) {
        if (SameEdge(e, edge)) {
            return true;
        }
    }
    return false;
}

// The edges of the body's holes. The topology tells holes from the outer
// boundary on one face only (it reads the first face's outer loop), so a body
// of several faces offers none: the walk then follows interior edges alone.
std::vector<HevKrRefPtr<HevKrTopEdge>> InnerBoundaryEdges(const HevKrTopBody& body) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> inner;
    if (body.GetNumberOfFaces() == 1) {
        body.GetHoleEdges(inner);
    }
    return inner;
}

// The vertex of the edge other than `vertex` (null when the edge does not
// end there).
HevKrRefPtr<HevKrTopVertex> OtherVertex(const HevKrRefPtr<HevKrTopEdge>& edge, const HevKrRefPtr<HevKrTopVertex>& vertex) {
    HevKrRefPtr<HevKrTopVertex> s, e;
    edge->GetVertices(s, e);
    if (SameVertex(s, vertex)) {
        return e;
    }
    if (SameVertex(e, vertex)) {
        return s;
    }
    return nullptr;
}

// One connected path through the sharp (and inner boundary) edges: grown
// from the first sharp edge through its vertices, at each vertex along the
// allowed edge most tangent to the current one.
std::vector<HevKrRefPtr<HevKrTopEdge>> ExtractEdgeChain(const std::vector<HevKrRefPtr<HevKrTopEdge>>& sharp,
                                                       const HevKrTopBody& body,
                                                       const std::vector<HevKrRefPtr<HevKrTopEdge>>& inner) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> path;
    if (sharp.empty() || !sharp.front()) {
        return path;
    }
    path.push_back(sharp.front());
    HevKrRefPtr<HevKrTopVertex> ends[2];
    sharp.front()->GetVertices(ends[0], ends[1]);
    for (int side = 1; side >= 0; --side) {
        HevKrRefPtr<HevKrTopEdge> current = sharp.front();
        HevKrRefPtr<HevKrTopVertex> vertex = ends[side];
        while (vertex) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> around;
            body.GetEdgesOfVertex(vertex.Get(), around);
            HevKrRefPtr<HevKrTopEdge> best;
            double bestAngle = HUGE_VAL;
            for (const auto& edge : around) {
                if (Contains(path, edge) || (!Contains(sharp, edge) && !Contains(inner, edge))) {
                    continue;
                }
                double gap = -1.0, angle = -1.0;
                vertex->MeasureEdgePair(current.Get(), edge.Get(), gap, angle);
                if (angle >= 0.0 && angle < bestAngle) {
                    bestAngle = angle;
                    best = edge;
                }
            }
            if (!best) {
                break;
            }
            if (side == 1) {
                path.push_back(best);
            } else {
                path.insert(path.begin(), best);
            }
            current = best;
            vertex = OtherVertex(best, vertex);
        }
    }
    return path;
}

}  // namespace

HevKrRefPtr<HevKrTopBody> HevKrTopFilletOperator::JoinBodies(const BodyListType& bodies) const {
    if (bodies.empty()) {
        return nullptr;
    }
    if (bodies.size() == 1) {
        return bodies.front();
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(bodies.begin(), bodies.end());
    HevKrTopAssembleOperator join(objects, journal2.Get());
    join.SetTolerances(assembleTolerance, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    join.GetResultInfo(result, count);
    return HevKrRefPtr<HevKrTopBody>(result);
}

double HevKrTopFilletOperator::GetSplitTrimTolerance() const {
    double smallest = std::min(startRadius, endRadius);
    for (double value : radiusLawValues) {
        smallest = std::min(smallest, value);
    }
    return smallest < 2.0 ? 0.1 : 1.0;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFilletOperator::CreateSupport(const ObjectHolder& input, int mode) const {
    HevKrRefPtr<HevKrTopBody> body(input);
    if (!body) {
        return body;
    }
    HevKrRefPtr<HevKrTopBody> support = body;
    if (mode > 0) {
        HevKrRefPtr<HevKrTopBody> rebuilt;
        RebuildFacesWithInexactTrims(rebuilt, journal.Get(), config.Get(), body, mode, 0.1);
        if (rebuilt) {
            support = rebuilt;
        }
    }
    HevKrRefPtr<HevKrTopBody> split;
    if (SplitPeriodicFacesAndEdges(support, split, false) && split) {
        support = split;
    }
    return support;
}

void HevKrTopFilletOperator::SetSupportSurfaces(int mode1, const ObjectHolder& surface1,
                                                const ObjectHolder& holdCurve1Given, int mode2,
                                                const ObjectHolder& surface2, const ObjectHolder& holdCurve2Given,
                                                bool derive, const Krx3DPoint* pickPoint) {
    const bool splitState = support2Input.IsNull() && support2;
    const bool holdCurvesChanged =
        splitState && !(Same(holdCurve1, holdCurve1Given) && Same(holdCurve2, holdCurve2Given));
    bool splitRequest = false;

    const bool keep1 = Same(support1Input, surface1) && (!splitState || (!surface2 && !holdCurvesChanged)) &&
                       !sharpEdgeToleranceChanged && mode1 == support1CreationMode && !support1Faces.empty();
    if (!keep1) {
        support1Input = surface1;
        support1 = HevKrRefPtr<HevKrTopObject>(CreateSupport(surface1, mode1));
        if (derive) {
            PrepareSupportFaces(support1, support1FaceSenses, support1Faces, support1FaceSurfaces);
        }
        support1CreationMode = mode1;
        sharpEdgeToleranceChanged = false;
        splitRequest = commandKind > 0;
    }

    const bool keep2 = Same(support2Input, surface2) &&
                       (!surface2 || (mode2 == support2CreationMode && !support2Faces.empty()));
    if (!keep2) {
        if (!surface2 && support2Input) {
            splitRequest = true;  // the second surface has just been removed
        }
        support2Input = surface2;
        support2 = HevKrRefPtr<HevKrTopObject>(CreateSupport(surface2, mode2));
        if (derive) {
            PrepareSupportFaces(support2, support2FaceSenses, support2Faces, support2FaceSurfaces);
        }
        support2CreationMode = mode2;
    }

    // A surface fillet between one body and itself (the body picked on the
    // faces either side of the edge to round) is the fillet of that body's
    // edge: each support is the piece on its side of the body's sharp edges
    // (the piece nearest the pick the first), the faces with no sharp edge
    // kept aside and joined back into the result as they are. Both given
    // whole, every face of each would lie across the other's contact and no
    // trim could part them.
    if (!keep1 || !keep2) {
        keptAside.clear();
        bodyGivenTwice.Reset();
    }
    const bool oneBodyTwice = commandKind == 0 && (!keep1 || !keep2) && surface1 && surface2 &&
                              OneBodyGivenTwice(support1Input, support2Input, assembleTolerance);
    if (!support1 || (!oneBodyTwice && (!splitRequest || support2Input))) {
        return;
    }

    if (oneBodyTwice) {
        // The faces sorted either side of the body's sharp edges.
        const HevKrTopBody* body = AsBody(support1);
        std::vector<HevKrRefPtr<HevKrTopEdge>> sharp;
        if (body != nullptr) body->GetSharpEdges(sharp, assembleTolerance, sharpEdgeTolerance);
        BodyList side1, side2, aside;
        Krx3DPoint at;
        Krx3DVector unused;
        if (pickPoint != nullptr) {
            at = *pickPoint;
        } else if (body != nullptr) {
            body->GetMidPoint(at, unused);
        }
        if (body == nullptr || !SortFacesAtSharpEdges(*body, sharp, at, assembleTolerance, side1, side2, aside)) {
            return;  // the supports stay as given
        }
        HevKrRefPtr<HevKrTopBody> piece1 = side1.size() == 1 ? side1.front() : JoinBodies(side1);
        HevKrRefPtr<HevKrTopBody> piece2 = side2.size() == 1 ? side2.front() : JoinBodies(side2);
        if (!piece1 || !piece2 || FaceCount(piece1) != static_cast<int>(side1.size()) ||
            FaceCount(piece2) != static_cast<int>(side2.size())) {
            return;
        }
        otherPieces.clear();
        pieceEdges.clear();
        support1 = HevKrRefPtr<HevKrTopObject>(piece1);
        support2 = HevKrRefPtr<HevKrTopObject>(piece2);
        for (const auto& face : aside) {
            keptAside.push_back(HevKrRefPtr<HevKrTopObject>(face));
        }
        bodyGivenTwice = HevKrRefPtr<HevKrTopObject>(const_cast<HevKrTopBody*>(body));
        if (journal) {
            journal->RecordOne(false, support1Input, support1, 0);
            journal->RecordOne(false, support2Input, support2, 0);
            for (const auto& face : keptAside) {
                journal->RecordOne(false, support1Input, face, 0);
            }
        }
        FindCommonEdgeChain(support1, support2, commonEdgeChain, pieceEdges, pickPoint);
        if (derive) {
            PrepareSupportFaces(support1, support1FaceSenses, support1Faces, support1FaceSurfaces);
            PrepareSupportFaces(support2, support2FaceSenses, support2Faces, support2FaceSurfaces);
        }
        return;
    }

    // The split of one body into the pieces along its sharp edges.
    otherPieces.clear();
    pieceEdges.clear();
    splitStepCount = 0;
    splitStepLimit = 0;
    BodyList pieces;
    BodyList chains;
    SplitSupport(support1, pieces, chains);
    if (pieces.size() < 2) {
        return;
    }
    if (journal) {
        for (const auto& piece : pieces) {
            journal->RecordOne(false, support1, HevKrRefPtr<HevKrTopObject>(piece), 0);
        }
    }
    if (pieces.size() == 2 && !holdCurve1Given && !holdCurve2Given) {
        int first = 0;
        if (pickPoint != nullptr && DistanceTo(pieces[1].Get(), *pickPoint) < DistanceTo(pieces[0].Get(), *pickPoint)) {
            first = 1;
        }
        support1 = HevKrRefPtr<HevKrTopObject>(pieces[first]);
        support2 = HevKrRefPtr<HevKrTopObject>(pieces[1 - first]);
    } else {
        ObjectList others;
        ChooseSupportPieces(pieces, chains, support1, support2, holdCurve1Given, holdCurve2Given, others, pickPoint);
        otherPieces.insert(otherPieces.end(), others.begin(), others.end());
    }
    if (!support1 || !support2) {
        return;
    }
    FindCommonEdgeChain(support1, support2, commonEdgeChain, pieceEdges, pickPoint);
    if (derive) {
        PrepareSupportFaces(support1, support1FaceSenses, support1Faces, support1FaceSurfaces);
        PrepareSupportFaces(support2, support2FaceSenses, support2Faces, support2FaceSurfaces);
    }
    if (commonEdgeChain) {
        if (!pickPositionSet) {
            if (auto* chain = AsBody(commonEdgeChain)) {
                Krx3DVector normal;
                chain->GetMidPoint(pickPosition, normal);
                pickPositionSet = true;
            }
        }
        if (!otherPieces.empty()) {
            pieceEdges.clear();
            ObjectList unused;
            for (std::size_t i = 0; i < otherPieces.size(); ++i) {
                std::vector<ObjectHolder> partners{support1, support2};
                for (std::size_t j = i + 1; j < otherPieces.size(); ++j) {
                    partners.push_back(otherPieces[j]);
                }
                for (const auto& partner : partners) {
                    ObjectHolder chain;
                    FindCommonEdgeChain(otherPieces[i], partner, chain, unused, nullptr);
                    if (chain) {
                        pieceEdges.push_back(chain);
                    }
                }
            }
        }
    }
}

void HevKrTopFilletOperator::PrepareSupportFaces(const ObjectHolder& support, std::vector<int>& senses,
                                                 ObjectList& faces,
                                                 std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
    senses.clear();
    faces.clear();
    surfaces.clear();
    HevKrRefPtr<HevKrTopBody> body(support);
    if (!body) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    std::vector<HevKrRefPtr<HevKrTopFace>> bodyFaces;
    body->GetFaces(bodyFaces);
    // The support stays as it is while its faces are copied one by one:
    // each brep of it is looked at once for all its faces' copies.
    std::vector<std::unique_ptr<ON_BrepFaceCopies>> copiers;
    const auto copiesOf = [&](const HevKrTopFace& face) -> const ON_BrepFaceCopies* {
        const HevKrTopFaceImpl* impl = face.GetFaceImpl();
        const GeometryRef<ON_BrepFace> own = impl != nullptr ? impl->GetFace() : GeometryRef<ON_BrepFace>();
        const ON_Brep* brep = own ? own->Brep() : nullptr;
        if (brep == nullptr) return nullptr;
        for (const auto& c : copiers) {
            if (&c->Brep() == brep) return c.get();
        }
        copiers.push_back(std::make_unique<ON_BrepFaceCopies>(*brep));
        return copiers.back().get();
    };
    for (const auto& face : bodyFaces) {
        HevKrRefPtr<KrxNurbsDiPar> trimmed;
        if (!face || !face->GetTrimmedSurface(trimmed, true) || !trimmed) {
            continue;
        }
        // Parameters that measure length: the same step means the same on
        // every face.
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        trimmed->GetDomain(u0, u1, v0, v1);
        const double lengthU = AverageIsoLength(*trimmed, true);
        const double lengthV = AverageIsoLength(*trimmed, false);
        if (!factory) {
            continue;
        }
        HevKrRefPtr<HevKrTopFace> rebuilt =
            FaceOnRescaledOwnSurface(*factory, *face, *trimmed, u0, u0 + lengthU, v0, v0 + lengthV, copiesOf(*face));
        trimmed->SetDomain(u0, u0 + lengthU, v0, v0 + lengthV);
        if (!rebuilt) rebuilt = factory->CreateFaceOnSurface(config.Get(), face.Get(), trimmed, 1);
        if (!rebuilt) {
            continue;
        }
        rebuilt->SetSurfaceMode(2);
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (!rebuilt->GetSurface(surface, true) || !surface) {
            surface = trimmed;
        }
        senses.push_back(1);
        faces.push_back(HevKrRefPtr<HevKrTopObject>(rebuilt));
        surfaces.push_back(surface);
    }
    modelSize = -1.0;
}

void HevKrTopFilletOperator::ChooseSupportPieces(const BodyListType& pieces, const BodyListType& chains,
                                                 ObjectHolder& out1, ObjectHolder& out2, const ObjectHolder& hold1,
                                                 const ObjectHolder& hold2, ObjectList& others,
                                                 const Krx3DPoint* pickPoint) {
    const int n = static_cast<int>(pieces.size());
    if (n < 2) {
        return;
    }
    auto nearest = [&](const Krx3DPoint& point, int excluded) {
        int best = -1;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int i = 0; i < n; ++i) {
            if (i == excluded) {
                continue;
            }
            const double d = DistanceTo(pieces[i].Get(), point);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    };
    auto startOther = [&](int g) { return n == 2 ? 1 - g : (g == 1 ? 0 : 1); };

    int g = 0;
    int f = 1;
    bool settled = false;
    Krx3DPoint reference;
    if (auto* curve1 = AsBody(hold1)) {
        Krx3DVector normal;
        curve1->GetMidPoint(reference, normal);
        g = nearest(reference, -1);
        if (auto* curve2 = AsBody(hold2)) {
            Krx3DPoint point2;
            curve2->GetMidPoint(point2, normal);
            f = nearest(point2, g);
            settled = true;
        } else {
            f = startOther(g);
            settled = n == 2;
        }
    } else {
        if (pickPoint != nullptr) {
            reference = *pickPoint;
        } else {
            // The chain of the first cut is the last entry; a cut without a
            // chain (a body of two wires) leaves an empty entry, which gives
            // no point.
            for (auto it = chains.rbegin(); it != chains.rend(); ++it) {
                if (*it) {
                    Krx3DVector normal;
                    (*it)->GetMidPoint(reference, normal);
                    break;
                }
            }
        }
        g = nearest(reference, -1);
        f = startOther(g);
        settled = n == 2;
    }
    if (!settled) {
        // The piece that shares the edge nearest to the reference with g.
        double best = std::numeric_limits<double>::infinity();
        for (int i = 0; i < n; ++i) {
            if (i == g) {
                continue;
            }
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            pieces[i]->GetOuterLoopEdges(edges);
            for (const auto& edge : edges) {
                Krx3DPoint middle;
                edge->GetMidPointAndTangent(middle);
                const double boundary = pieces[g]->DistanceToPoint(middle, 0.0);
                if (boundary < 0.0 || boundary > assembleTolerance) {
                    continue;
                }
                const double d = edge->ClosestPoint(reference);
                if (d >= 0.0 && d < best) {
                    best = d;
                    f = i;
                }
            }
        }
    }
    out1 = HevKrRefPtr<HevKrTopObject>(pieces[g]);
    out2 = HevKrRefPtr<HevKrTopObject>(pieces[f]);
    for (int i = 0; i < n; ++i) {
        if (i != g && i != f) {
            others.push_back(HevKrRefPtr<HevKrTopObject>(pieces[i]));
        }
    }
}

void HevKrTopFilletOperator::FindCommonEdgeChain(const ObjectHolder& a, const ObjectHolder& b, ObjectHolder& chain,
                                                 ObjectList& otherChains, const Krx3DPoint* pickPoint) {
    otherChains.clear();
    auto* bodyA = AsBody(a);
    auto* bodyB = AsBody(b);
    if (bodyA == nullptr || bodyB == nullptr) {
        return;
    }
    auto boundaryEdges = [](HevKrTopBody* body) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        std::vector<HevKrRefPtr<HevKrTopEdge>> all;
        body->GetEdgesWithSenses(all, 0);
        for (const auto& edge : all) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFacesOfEdge(edge.Get(), faces);
            if (faces.size() == 1) {
                edges.push_back(edge);
            }
        }
        return edges;
    };
    const auto edgesA = boundaryEdges(bodyA);
    const auto edgesB = boundaryEdges(bodyB);
    std::vector<HevKrRefPtr<HevKrTopEdge>> common;
    bool anyLong = false;
    for (const auto& e : edgesA) {
        Krx3DPoint middle;
        e->GetMidPointAndTangent(middle);
        const double length = e->GetLength();
        for (const auto& other : edgesB) {
            const double f = other->ClosestPoint(middle);
            if (!(f >= 0.0 && f < 0.1)) {
                continue;
            }
            bool match = length >= 0.1;
            if (!match) {
                double s0 = 0.0, s1 = 0.0;
                e->GetDomain(s0, s1);
                Krx3DPoint start, end;
                e->Evaluate(s0, start);
                e->Evaluate(s1, end);
                const double g = other->ClosestPoint(start);
                const double h = other->ClosestPoint(end);
                match = !(f > h && g > length) && !(f > g && h > length);
            }
            if (match) {
                common.push_back(e);
                anyLong = anyLong || length >= 0.1;
                break;
            }
        }
    }
    if (common.empty() || !anyLong) {
        return;
    }
    BodyList bodies = EdgeBodies(common);
    HevKrRefPtr<HevKrTopBody> joined = JoinBodies(bodies);
    if (!joined) {
        return;
    }
    if (joined->GetNumberOfWires() <= 1) {
        chain = HevKrRefPtr<HevKrTopObject>(joined);
        return;
    }
    BodyList wires;
    SplitIntoWireBodies(joined, wires);
    int chosen = -1;
    if (pickPoint != nullptr) {
        double best = 1e59;
        for (int i = 0; i < static_cast<int>(wires.size()); ++i) {
            const double d = DistanceTo(wires[i].Get(), *pickPoint);
            if (d < best) {
                best = d;
                chosen = i;
            }
        }
        for (int i = 0; i < static_cast<int>(wires.size()); ++i) {
            if (i != chosen) {
                otherChains.push_back(HevKrRefPtr<HevKrTopObject>(wires[i]));
            }
        }
    } else {
        double best = -1.0;
        for (int i = 0; i < static_cast<int>(wires.size()); ++i) {
            Krx3DPoint middle;
            Krx3DVector normal;
            wires[i]->GetMidPoint(middle, normal);
            Krx3DVector nA, nB;
            bodyA->ClosestPoint(middle, nullptr, &nA, 0.0);
            bodyB->ClosestPoint(middle, nullptr, &nB, 0.0);
            const double angle = nA.LineAngleTo(nB);
            if (angle > best) {
                best = angle;
                chosen = i;
            }
        }
    }
    if (chosen >= 0) {
        chain = HevKrRefPtr<HevKrTopObject>(wires[chosen]);
    }
}

bool HevKrTopFilletOperator::SplitSupport(const ObjectHolder& holder, BodyListType& pieces, BodyListType& chains) {
    HevKrRefPtr<HevKrTopBody> body(holder);
    if (!body) {
        return false;
    }
    auto keepWhole = [&]() {
        pieces.insert(pieces.begin(), body);
        return false;
    };
    const int wires = body->GetNumberOfWires();
    const int faceCount = body->GetNumberOfFaces();
    HevKrRefPtr<HevKrTopBody> pieceA;
    HevKrRefPtr<HevKrTopBody> pieceB;
    HevKrRefPtr<HevKrTopBody> chain;

    if (wires == 2) {
        BodyList wireBodies;
        if (SplitIntoWireBodies(body, wireBodies) != 2 || !wireBodies[0] || !wireBodies[1]) {
            // A wire that cannot be taken keeps the body whole rather than
            // losing it and its faces.
            return keepWhole();
        }
        pieceA = wireBodies[0];
        pieceB = wireBodies[1];
    } else if (wires < 2) {
        // Past the step limit the body is not cut again; it stays a piece.
        if (splitStepCount > splitStepLimit) {
            return keepWhole();
        }
        std::vector<HevKrRefPtr<HevKrTopEdge>> sharp;
        body->GetSharpEdges(sharp, assembleTolerance, sharpEdgeTolerance);
        const int n = static_cast<int>(sharp.size());
        if (splitStepCount == 0) {
            splitStepLimit = n;
        }
        if (n > 0) {
            ++splitStepCount;
        }
        BodyList edgeBodies = EdgeBodies(sharp);
        if (!edgeBodies.empty()) {
            chain = JoinBodies(edgeBodies);
        }
        if (chain && chain->GetNumberOfWires() > 1) {
            // Several separate chains: cut along one connected path first;
            // the pieces are cut along the others when the split recurses.
            chain = nullptr;
            BodyList pathBodies = EdgeBodies(ExtractEdgeChain(sharp, *body, InnerBoundaryEdges(*body)));
            if (!pathBodies.empty()) {
                chain = JoinBodies(pathBodies);
            }
            if (chain && chain->GetNumberOfWires() > 1) {
                BodyList wireBodies;
                SplitIntoWireBodies(chain, wireBodies);
                chain = nullptr;
                for (const auto& wire : wireBodies) {
                    if (wire) {
                        chain = wire;
                        break;
                    }
                }
            }
        }
        if (!chain || chain->GetNumberOfWires() > 1) {
            return keepWhole();
        }
        Krx3DPoint middle;
        Krx3DVector normal;
        body->GetMidPoint(middle, normal);
        const double tolerance = GetSplitTrimTolerance();
        auto trim = [&](const Krx3DVector& side, bool withTolerance) {
            HevKrTopTrimBodyAtWire cut(body, chain, journal2.Get(), config.Get(), false, false, false);
            cut.SetSidePoint(middle, side, 0);
            if (withTolerance) {
                cut.SetTolerances(tolerance, tolerance);
            }
            HevKrRefPtr<HevKrTopObject> result;
            if (cut.Execute()) {
                cut.GetResult(result);
            }
            return HevKrRefPtr<HevKrTopBody>(result);
        };
        pieceA = trim(normal, true);
        if (!pieceA) {
            Krx3DPoint p0, p1;
            chain->GetEndPoints(p0, p1);
            const double d0 = body->DistanceToPoint(p0, 0.0);
            const double d1 = body->DistanceToPoint(p1, 0.0);
            // A closed chain (the foot of a post on a floor) parts the faces
            // by itself: its ends need not reach the body's boundary.
            if (IsSmoothClosedChain(*chain) || (d0 >= 0.0 && d0 <= 0.001 && d1 >= 0.0 && d1 <= 0.001)) {
                SortFacesAlongChain(body, chain, pieceA, pieceB);
            } else {
                // The chain stops inside the body: continued to the boundary
                // it may cut, when the cut still holds both of its ends.
                ObjectHolder extended;
                int count = 0;
                ExtendSplitChain(ObjectHolder(chain), ObjectHolder(body), extended, count);
                HevKrRefPtr<HevKrTopBody> longer(extended);
                if (longer && count == 1) {
                    HevKrTopTrimBodyAtWire cut(body, longer, journal2.Get(), config.Get(), false, false, false);
                    cut.SetSidePoint(middle, normal, 0);
                    HevKrRefPtr<HevKrTopObject> result;
                    if (cut.Execute()) {
                        cut.GetResult(result);
                    }
                    HevKrRefPtr<HevKrTopBody> piece(result);
                    HevKrRefPtr<HevKrTopBody> other;
                    if (!piece) {
                        // The cut failed like the first one: a chain that now
                        // runs from boundary to boundary sorts the faces
                        // instead, as the first cut's does.
                        SortFacesAlongChain(body, longer, piece, other);
                    }
                    if (piece && DistanceTo(piece.Get(), p0) <= 0.01 && DistanceTo(piece.Get(), p1) <= 0.01) {
                        chain = longer;
                        pieceA = piece;
                        pieceB = other;
                    }
                }
            }
        }
        if (!pieceB || FaceCount(pieceB) == 0) {
            pieceB = trim(-normal, true);
        }
    }
    // A body of more than two wires is never cut.
    const int facesA = FaceCount(pieceA);
    const int facesB = FaceCount(pieceB);
    const bool divided = pieceA && pieceB && ((facesA > 0 && facesB > 0 && facesA < faceCount && facesB < faceCount) ||
                                              (wires == 2 && faceCount == 0));
    if (!divided) {
        return keepWhole();
    }
    chains.insert(chains.begin(), chain);
    SplitSupport(HevKrRefPtr<HevKrTopObject>(pieceA), pieces, chains);
    SplitSupport(HevKrRefPtr<HevKrTopObject>(pieceB), pieces, chains);
    return true;
}

void HevKrTopFilletOperator::SortFacesAlongChain(const HevKrRefPtr<HevKrTopBody>& body,
                                                 const HevKrRefPtr<HevKrTopBody>& chain,
                                                 HevKrRefPtr<HevKrTopBody>& side1, HevKrRefPtr<HevKrTopBody>& side2) {
    Krx3DPoint p0, p1;
    chain->GetEndPoints(p0, p1);
    const double d0 = body->DistanceToPoint(p0, 0.0);
    const double d1 = body->DistanceToPoint(p1, 0.0);
    if (!IsSmoothClosedChain(*chain) && !(d0 >= 0.0 && d0 <= 0.001 && d1 >= 0.0 && d1 <= 0.001)) {
        return;  // the chain stops short of the boundary
    }
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (!factory) {
        return;
    }
    BodyList unsorted;
    factory->SplitIntoFaceBodies(body.Get(), unsorted);
    BodyList sides[2];
    std::vector<HevKrRefPtr<HevKrTopEdge>> chainEdges;
    chain->GetEdgesWithSenses(chainEdges, 0);
    for (const auto& edge : chainEdges) {
        Krx3DPoint q;
        Krx3DVector tangent;
        edge->GetMidPointAndTangent(q, &tangent);
        for (auto it = unsorted.begin(); it != unsorted.end();) {
            Krx3DVector normal;
            const double d = (*it)->ClosestPoint(q, nullptr, &normal, 0.0);
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            (*it)->GetFaces(faces);
            if (d < 0.0 || d > 0.01 || faces.empty()) {
                ++it;
                continue;
            }
            Krx3DPoint boundaryPoint;
            Krx3DVector inward;
            faces.front()->ClosestBoundaryPoint(q, boundaryPoint, inward);
            const int side = normal.Cross(tangent).Dot(inward) > 0.0 ? 0 : 1;
            sides[side].push_back(*it);
            it = unsorted.erase(it);
        }
    }
    bool moved = true;
    while (moved && !unsorted.empty() && !sides[0].empty() && !sides[1].empty()) {
        moved = false;
        for (auto it = unsorted.begin(); it != unsorted.end();) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            (*it)->GetOuterLoopEdges(edges);
            int joined = -1;
            for (int s = 0; s < 2 && joined < 0; ++s) {
                for (const auto& edge : edges) {
                    Krx3DPoint middle;
                    edge->GetMidPointAndTangent(middle);
                    bool near = false;
                    for (const auto& face : sides[s]) {
                        const double d = face->ClosestPoint(middle, nullptr, nullptr, 0.0);
                        if (d >= 0.0 && d <= 0.01) {
                            near = true;
                            break;
                        }
                    }
                    if (near) {
                        joined = s;
                        break;
                    }
                }
            }
            if (joined >= 0) {
                sides[joined].push_back(*it);
                it = unsorted.erase(it);
                moved = true;
            } else {
                ++it;
            }
        }
    }
    side1 = JoinBodies(sides[0]);
    side2 = JoinBodies(sides[1]);
}

void HevKrTopFilletOperator::MatchBodyEdge(const HevKrRefPtr<HevKrTopEdge>& edge, const ObjectHolder& body,
                                           HevKrRefPtr<HevKrTopEdge>& out) const {
    auto* target = AsBody(body);
    if (!edge || target == nullptr) {
        return;
    }
    Krx3DPoint middle;
    edge->GetMidPointAndTangent(middle);
    std::vector<HevKrRefPtr<HevKrTopEdge>> near;
    target->GetEdgesNearPoint(middle, near, 0.001);
    if (!near.empty()) {
        out = near.front();
    }
}

namespace {

// The vertex of the edge nearer to the point (the end vertex on ties).
HevKrRefPtr<HevKrTopVertex> VertexNear(const HevKrRefPtr<HevKrTopEdge>& edge, const Krx3DPoint& point) {
    HevKrRefPtr<HevKrTopVertex> start, end;
    edge->GetVertices(start, end);
    if (!start || !end) {
        return start ? start : end;
    }
    return start->DistanceToPoint(point) < end->DistanceToPoint(point) ? start : end;
}

}  // namespace

void HevKrTopFilletOperator::ExtendSplitChain(const ObjectHolder& chainHolder, const ObjectHolder& bodyHolder,
                                              ObjectHolder& outChain, int& outCount) const {
    HevKrRefPtr<HevKrTopBody> chain(chainHolder);
    HevKrRefPtr<HevKrTopBody> body(bodyHolder);
    if (!chain || !body) {
        return;
    }
    Krx3DPoint ends[2];
    chain->GetEndPoints(ends[0], ends[1]);
    HevKrRefPtr<HevKrTopEdge> starts[2];
    for (int k = 0; k < 2; ++k) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> near;
        chain->GetEdgesNearPoint(ends[k], near, 0.001);
        if (!near.empty()) {
            MatchBodyEdge(near.front(), bodyHolder, starts[k]);
        }
        if (!starts[k]) {
            return;
        }
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> inner = InnerBoundaryEdges(*body);
    std::vector<HevKrRefPtr<HevKrTopEdge>> walked;
    bool stopAll = false;
    bool closed = false;
    // First from the end P1, then from P0.
    for (int w = 1; w >= 0 && !stopAll && !closed; --w) {
        const HevKrRefPtr<HevKrTopEdge>& other = starts[1 - w];
        HevKrRefPtr<HevKrTopEdge> current = starts[w];
        HevKrRefPtr<HevKrTopVertex> vertex = VertexNear(current, ends[w]);
        while (vertex && !stopAll) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> around;
            body->GetEdgesOfVertex(vertex.Get(), around);
            HevKrRefPtr<HevKrTopEdge> best;
            double bestAngle = HUGE_VAL;
            for (const auto& edge : around) {
                if (SameEdge(edge, current)) {
                    continue;
                }
                if (SameEdge(edge, other)) {
                    closed = true;  // the walk has come round to the other end
                    break;
                }
                std::vector<HevKrRefPtr<HevKrTopFace>> faces;
                body->GetFacesOfEdge(edge.Get(), faces);
                if (faces.size() != 2 && !Contains(inner, edge)) {
                    continue;
                }
                double gap = -1.0, angle = -1.0;
                vertex->MeasureEdgePair(current.Get(), edge.Get(), gap, angle);
                if (angle >= 0.0 && angle < bestAngle) {
                    bestAngle = angle;
                    best = edge;
                }
            }
            if (!best) {
                break;
            }
            if (Contains(walked, best)) {
                stopAll = true;
                break;
            }
            walked.push_back(best);
            HevKrRefPtr<HevKrTopVertex> s, e;
            best->GetVertices(s, e);
            current = best;
            if (SameVertex(s, vertex)) {
                vertex = e;
            } else if (SameVertex(e, vertex)) {
                vertex = s;
            } else {
                break;
            }
        }
    }
    if (walked.empty()) {
        return;
    }
    BodyList parts = EdgeBodies(walked);
    parts.insert(parts.begin(), chain);
    HevKrRefPtr<HevKrTopBody> joined = JoinBodies(parts);
    if (joined) {
        outChain = ObjectHolder(joined);
        outCount = joined->GetNumberOfWires();
    }
}
