// The feature input's items turned into topology: collected objects with
// reference filters, one object per item or all items assembled, edge chains
// grown along boundaries, boxes, cells, and merging another input's items.
#include <cstddef>

#include "framework/HevKrErrorMessage.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrSubFeatIterator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrTopBoundaryOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopPath.h"
#include "topology/HevKrTopVertex.h"

namespace {

// Ends and middles of chain members must agree this closely to count as the
// seed edge itself; also the boundary operator's second tolerance.
constexpr double kSameEdgeTolerance = 0.001;
// Starting bound for the nearest-edge search. A candidate has to measure strictly less than this
// to be chosen at all.
constexpr double kFarAway = 1e59;

// The default values let every reference through, which is what the merging code relies on when it
// uses a default-built set.
struct ReferenceFilters {
    bool requireVisible = false;
    // Works the other way round from its neighbours: true is the permissive value here, while the
    // other two restrict when true.
    bool allowStateFlag = true;
    bool excludePlanes = false;
};

// A property is asked of the reference only when its filter is active, so a default filter set
// never queries the host object.
bool Passes(const HevKrFeatureInfo& info, const ReferenceFilters& filters) {
    if (filters.requireVisible && !info.IsVisible()) {
        return false;
    }
    if (!filters.allowStateFlag && info.GetStateFlag()) {
        return false;
    }
    if (filters.excludePlanes && info.IsPlaneSurface()) {
        return false;
    }
    return true;
}

// Null for a null object as well as for one of another type, so callers can test the result alone.
const HevKrTopBody* AsBody(const HevKrTopObject* object) {
    if (object != nullptr && object->IsA(HevKrTopBody::StaticTypeDescriptor())) {
        return static_cast<const HevKrTopBody*>(object);
    }
    return nullptr;
}

// Bodies answer their own dimension kind; a bare cell counts with the
// dimension of its entity; anything else as empty.
int DimensionKind(const HevKrTopObject* object) {
    if (const HevKrTopBody* body = AsBody(object)) {
        return body->GetDimensionKind();
    }
    // A cell with a negative tag has no usable dimension and falls through to -2. That value is
    // kept apart from -1, which callers use as the wildcard for any kind.
    if (object != nullptr && object->IsA(HevKrTopCell::StaticTypeDescriptor()) && object->GetTag() >= 0) {
        return object->GetTag();
    }
    return -2;
}

// The wildcard accepts everything here, even the -2 of an object without a dimension. The branch
// for addressed entities below is stricter and does its own test.
bool KindMatches(int wanted, int actual) { return wanted == -1 || actual == wanted; }

// The objects one item yields, appended in the order the collection gives.
void CollectItemTopObjects(const HevKrBRepAccess* item, int kind, HevKrFeatureInput::TopObjectList& out,
                           bool useBody, const ReferenceFilters& filters) {
    if (item == nullptr) {
        return;
    }
    // The base reference is required even when the path could resolve alone, because the filters
    // are judged on it.
    HevKrFeatureInfo* base = item->GetFeatureInfo();
    if (base == nullptr) {
        return;
    }
    const HevKrTopPath* path = item->GetPath();
    HevKrRefPtr<HevKrTopObject> addressed;
    if (path != nullptr) {
        path->GetLowestEntity(addressed);
    }
    // The addressed entity only decides which way to go; what is collected is the candidate
    // fetched next. Once something is addressed the item is settled here: a candidate of the wrong
    // kind or one that is filtered out gives nothing, with no fallback to the whole object. With
    // kind 2 and useBody false, an item whose path gives an edge of dimension 1 adds nothing.
    if (addressed) {
        HevKrRefPtr<HevKrTopObject> candidate;
        if (useBody) {
            candidate = *path->GetBody();
        } else {
            path->GetTopObject(candidate);
        }
        if (!candidate) {
            return;
        }
        const int dimension = DimensionKind(candidate.Get());
        // Any kind still demands a known dimension: for kind -1 a candidate of -2 is refused,
        // where KindMatches would accept it.
        if ((kind == -1 && dimension != -2) || dimension == kind) {
            // Refreshed before the filters look at it, so visibility and state are those of the
            // current host object. Candidates of the wrong kind are dropped earlier and spare the
            // refresh.
            base->Refresh();
            if (Passes(*base, filters)) {
                out.push_back(candidate);
            }
        }
        return;
    }
    // The refresh has to come before the object is made, so that the topology is built from the
    // refreshed reference.
    base->Refresh();
    HevKrRefPtr<HevKrTopObject> object;
    base->MakeTopObject(object);
    // An object that exists but has the wrong kind or fails the filters ends the item too.
    // Sub-features are tried only when no object could be made.
    if (object) {
        if (KindMatches(kind, DimensionKind(object.Get())) && Passes(*base, filters)) {
            out.push_back(object);
        }
        return;
    }
    // An object without topology of its own: its sub-features stand for it.
    if (!Passes(*base, filters)) {
        return;
    }
    // The base has passed the filters by now, so with requireVisible a hidden base suppresses all
    // its sub-features. Each sub-feature is then filtered and matched by kind separately; one that
    // fails is skipped without ending the walk, and a single item can add several objects.
    HevKrSubFeatIterator iterator(*base);
    HevKrFeatureInfo sub;
    while (iterator.Next(sub)) {
        if (!Passes(sub, filters)) {
            continue;
        }
        HevKrRefPtr<HevKrTopObject> subObject;
        sub.MakeTopObject(subObject);
        if (subObject && KindMatches(kind, DimensionKind(subObject.Get()))) {
            out.push_back(subObject);
        }
    }
}

// Appends the principal cells of the object: a body's faces, else its
// edges, else its remaining cells; a bare cell is its own.
void AppendPrincipalCells(const HevKrTopObject* object, bool flag, std::vector<HevKrRefPtr<HevKrTopCell>>& out) {
    if (const HevKrTopBody* body = AsBody(object)) {
        // Gathered in a list of its own and then appended, so the cells of earlier objects in the
        // output are kept.
        std::vector<HevKrRefPtr<HevKrTopCell>> cells;
        body->GetTopCells(cells, flag ? 1 : 0);
        out.insert(out.end(), cells.begin(), cells.end());
    } else if (object != nullptr && object->IsA(HevKrTopCell::StaticTypeDescriptor())) {
        out.emplace_back(static_cast<HevKrTopCell*>(const_cast<HevKrTopObject*>(object)));
    }
}

// Compares every pair, identity first and then IsEqual. Two null references count as equal. When
// either list is empty there is no overlap, so an input without cells accepts whatever it is
// offered.
bool Overlaps(const std::vector<HevKrRefPtr<HevKrTopCell>>& own, const std::vector<HevKrRefPtr<HevKrTopCell>>& cells) {
    for (const auto& mine : own) {
        for (const auto& cell : cells) {
            if (mine == cell || (mine && mine->IsEqual(cell.Get()))) {
                return true;
            }
        }
    }
    return false;
}

// Ends and tangents in the edge's own direction. The chain growth depends on start and end not
// being swapped.
struct EdgeEnds {
    Krx3DPoint start;
    Krx3DPoint end;
    Krx3DVector startTangent;
    Krx3DVector endTangent;
};

EdgeEnds EndsOf(const HevKrTopEdge& edge) {
    EdgeEnds ends;
    edge.GetEndPoints(ends.start, ends.end, &ends.startTangent, &ends.endTangent);
    return ends;
}

Krx3DPoint MidPointOf(const HevKrTopEdge& edge) {
    Krx3DPoint mid;
    edge.GetMidPointAndTangent(mid);
    return mid;
}

// An angle that cannot be measured (a NaN from a zero tangent) never passes.
bool Within(double value, double bound) { return value <= bound; }

}  // namespace

// ---------------------------------------------------------------- collecting

void HevKrFeatureInput::CollectTopObjects(int kind, TopObjectList& out, bool useBody, bool requireVisible,
                                          bool allowStateFlag, bool excludePlanes) const {
    const ReferenceFilters filters{requireVisible, allowStateFlag, excludePlanes};
    // Held: refreshing references may run host code that changes the list.
    const ItemList items = m_items;
    for (const auto& item : items) {
        CollectItemTopObjects(item.Get(), kind, out, useBody, filters);
    }
}

void HevKrFeatureInput::GetTopObjects(TopObjectList& out) const { CollectTopObjects(-1, out, false, false, true, false); }

HevKrRefPtr<HevKrTopObject> HevKrFeatureInput::GetItemTopObject(int index) const {
    HevKrRefPtr<HevKrTopObject> object;
    const HevKrRefPtr<HevKrBRepAccess> item = GetBRepAccess(index);
    if (item) {
        item->GetTopObject(object);
    }
    return object;
}

HevKrRefPtr<HevKrTopObject> HevKrFeatureInput::GetTopObject(int index) const {
    HevKrRefPtr<HevKrTopObject> result;
    // Both conditions are needed: a single item with the flag set takes the ordinary path below.
    // The assembled branch returns on its own, so the chain mode has no effect on it.
    if (GetBRepAccessCount() >= 2 && m_assembleMultiple) {
        TopObjectList objects;
        GetTopObjects(objects);
        {
            HevKrTopAssembleOperator assemble(objects, nullptr);
            assemble.SetMergeFaces(true);
            // Pieces that did not join give no object: a combination of
            // loose pieces is not one domain.
            if (assemble.Execute()) {
                assemble.GetResult(result);
            }
        }
        // Anything that is not a body counts as zero wires. Such a result is neither accepted as
        // one domain nor reduced by the loop below.
        auto wireCount = [](const HevKrRefPtr<HevKrTopObject>& object) {
            const HevKrTopBody* body = AsBody(object.Get());
            return body != nullptr ? body->GetNumberOfWires() : 0;
        };
        if (result && wireCount(result) == 1) {
            return result;
        }
        // Reached for no result, for zero wires and for several. The message is posted before the
        // reduction, so it appears even when dropping objects then leads to a single wire.
        PostErrorMessage("MultipleDomainsSelected", "ZorFeatureNLS", 3);
        // Each round drops one object, so the loop ends.
        while (result && wireCount(result) > 1 && objects.size() >= 2) {
            objects.pop_back();
            HevKrTopAssembleOperator assemble(objects, nullptr);
            // Cleared before each attempt, so a failed assembly ends the loop with an empty result
            // and not with the previous round's object.
            result.Reset();
            if (assemble.Execute()) {
                assemble.GetResult(result);
            }
        }
        return result;
    }
    const HevKrRefPtr<HevKrBRepAccess> item = GetBRepAccess(index);
    if (!item) {
        return result;
    }
    if (const HevKrTopPath* path = item->GetPath()) {
        path->GetTopObject(result);
    }
    if (!result) {
        // The path is fetched again after restoring and not reused, since the restore may have
        // given the item another one. There is no second attempt: if this yields nothing, the
        // result stays empty.
        item->RestoreBRep();
        if (const HevKrTopPath* path = item->GetPath()) {
            path->GetTopObject(result);
        }
    }
    if (m_chainMode != 0 && result) {
        const std::pair<Krx3DPoint, bool> pick = item->GetOptionalPickPoint();
        // Without a recorded pick point a default-constructed point is used. The point matters
        // only when the object is a surface, where it selects the nearest boundary edge.
        const Krx3DPoint pickPoint = pick.second ? pick.first : Krx3DPoint();
        HevKrRefPtr<HevKrTopObject> chain;
        // When no chain can be made the item's own object is returned unchanged.
        if (ExtendEdgeChain(m_chainMode, ChainTolerance(), ChainAngleTolerance(), result.Get(), pickPoint, chain)) {
            result = chain;
        }
    }
    return result;
}

// ---------------------------------------------------------------- edge chains

int HevKrFeatureInput::FindNearestEdge(const EdgeList& candidates, const Krx3DPoint& point) {
    int nearest = -1;
    double best = kFarAway;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i]) {
            continue;
        }
        const double distance = candidates[i]->ClosestPoint(point);
        // A negative distance means no answer and is skipped; a NaN fails the comparison as well.
        // The strict less-than keeps the first of equals: distances 4, 2, 2 give index 1. Null
        // candidates are passed over but still counted, so the index fits the caller's list.
        if (distance >= 0.0 && distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void HevKrFeatureInput::GrowBoundaryChain(int mode, double tolerance, double angleTolerance, const HevKrTopEdge& seed,
                                          EdgeList& candidates, TopObjectList& chain) {
    // Erasing shifts the later indices, so every caller leaves its scan right after joining and
    // must have copied the ends it needs beforehand. The candidate is erased even when no body
    // could be made from it, which keeps the outer loop finite.
    auto join = [&](std::size_t i) {
        HevKrRefPtr<HevKrTopCell> cell(candidates[i]);
        HevKrRefPtr<HevKrTopBody> body = CreateBodyFromFaceDefault(cell);
        if (body) {
            chain.emplace_back(body);
        }
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
    };

    const EdgeEnds seedEnds = EndsOf(seed);
    const Krx3DPoint seedMid = MidPointOf(seed);
    // Takes the seed's own boundary edge out first. Left in the list, it would match in the first
    // pass below, because its start lies on the seed's start, and the chain would run along the
    // seed itself. The midpoint is compared too, since two different edges can share both ends,
    // such as the two halves of a circle.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i]) {
            continue;
        }
        const EdgeEnds ends = EndsOf(*candidates[i]);
        if (ends.start.DistanceTo(seedEnds.start) <= kSameEdgeTolerance &&
            ends.end.DistanceTo(seedEnds.end) <= kSameEdgeTolerance &&
            MidPointOf(*candidates[i]).DistanceTo(seedMid) <= kSameEdgeTolerance) {
            join(i);
            break;
        }
    }

    // A candidate joins with its start at a or with its end at b. The second pass extends edges
    // running in the seed's direction, the first those running against it. For a seed from (0,0)
    // to (1,0), an edge from (1,0) to (1,1) joins in the second pass, and one from (0,0) to (0,1)
    // in the first. Each pass starts again from the seed's ends, with the candidates still left.
    for (int pass = 0; pass < 2; ++pass) {
        Krx3DPoint a = pass == 0 ? seedEnds.start : seedEnds.end;
        Krx3DVector aTangent = pass == 0 ? seedEnds.startTangent : seedEnds.endTangent;
        Krx3DPoint b = pass == 0 ? seedEnds.end : seedEnds.start;
        Krx3DVector bTangent = pass == 0 ? seedEnds.endTangent : seedEnds.startTangent;
        // Every joining candidate leaves the list, so the scans end.
        bool found = true;
        while (found && !candidates.empty()) {
            found = false;
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                if (!candidates[i]) {
                    continue;
                }
                const EdgeEnds ends = EndsOf(*candidates[i]);
                // Mode 1 needs only touching ends; any other mode also needs the tangents to
                // agree. On a square boundary mode 1 collects all four sides, while with a small
                // angle tolerance mode 2 stops at the corners.
                if (ends.start.DistanceTo(a) <= tolerance &&
                    (mode == 1 || Within(ends.startTangent.LineAngleTo(aTangent), angleTolerance))) {
                    // The open end moves to the far end of the joined edge, so the next scan looks
                    // for a neighbour there. This has to precede the join, which removes the
                    // candidate.
                    a = ends.end;
                    aTangent = ends.endTangent;
                    join(i);
                    found = true;
                    break;
                }
                // The mirror case: the candidate arrives at b, so the open end moves back to its
                // start.
                if (ends.end.DistanceTo(b) <= tolerance &&
                    (mode == 1 || Within(ends.endTangent.LineAngleTo(bTangent), angleTolerance))) {
                    b = ends.start;
                    bTangent = ends.startTangent;
                    join(i);
                    found = true;
                    break;
                }
            }
        }
    }
}

bool HevKrFeatureInput::ExtendEdgeChain(int mode, double tolerance, double angleTolerance,
                                        const HevKrTopObject* object, const Krx3DPoint& pickPoint,
                                        HevKrRefPtr<HevKrTopObject>& chain) const {
    // Cleared first, so a false return always leaves an empty chain and never an object from an
    // earlier call.
    chain.Reset();
    // A surface supplies its own boundary. Any other object borrows the boundary of the first
    // item's base object, and the edges the items address become the seeds.
    const bool surfaceCase = DimensionKind(object) == 2;
    HevKrRefPtr<HevKrTopObject> base;
    if (surfaceCase) {
        base = const_cast<HevKrTopObject*>(object);
    } else {
        base = GetItemTopObject(0);
    }

    EdgeList candidates;
    // A base that is no body, or a boundary operator that fails, leaves no candidates. For a
    // surface that means no seed and a false result.
    if (const HevKrTopBody* baseBody = AsBody(base.Get())) {
        HevKrTopBoundaryOperator boundary(nullptr);
        boundary.SetInput(const_cast<HevKrTopBody*>(baseBody));
        boundary.SetTolerances(tolerance, kSameEdgeTolerance);
        if (boundary.Execute()) {
            std::vector<HevKrRefPtr<HevKrTopBody>> boundaries;
            boundary.GetBoundaries(boundaries);
            for (const auto& boundaryBody : boundaries) {
                if (boundaryBody) {
                    boundaryBody->GetEdges(candidates);
                }
            }
        }
    }

    EdgeList seeds;
    if (surfaceCase) {
        const int nearest = FindNearestEdge(candidates, pickPoint);
        // Mode 3 does not grow anything: the nearest boundary edge alone, turned into a body, is
        // the answer.
        if (mode == 3) {
            if (nearest < 0) {
                return false;
            }
            HevKrRefPtr<HevKrTopCell> cell(candidates[static_cast<std::size_t>(nearest)]);
            chain = CreateBodyFromFaceDefault(cell);
            return static_cast<bool>(chain);
        }
        if (nearest >= 0) {
            // The seed list shares the edge, so it stays alive when the growth erases it from the
            // candidates.
            seeds.push_back(candidates[static_cast<std::size_t>(nearest)]);
        }
    } else {
        if (mode == 3) {
            return false;
        }
        GetEdges(seeds);
    }

    TopObjectList members;
    // Growth needs one unambiguous seed. If the items address two edges, no members are collected
    // and the function returns false.
    if (seeds.size() == 1 && seeds[0]) {
        GrowBoundaryChain(mode, tolerance, angleTolerance, *seeds[0], candidates, members);
    }
    // For a surface a single boundary edge is already a valid result, for example the one closed
    // edge around a disc. For an edge input one member is not enough, and the caller keeps the
    // original object.
    if (members.size() > 1 || (members.size() == 1 && surfaceCase)) {
        HevKrTopAssembleOperator assemble(members, nullptr);
        if (assemble.Execute()) {
            assemble.GetResult(chain);
        }
    }
    return static_cast<bool>(chain);
}

// ---------------------------------------------------------------- boxes and cells

void HevKrFeatureInput::GetBoundingBox(Krx3DBox& box) const {
    // Works from the paths alone: no reference is refreshed, no filter applied, and items without
    // a path contribute nothing. The variant by kind below goes through the collection and so also
    // covers sub-features.
    for (const auto& item : m_items) {
        const HevKrTopPath* path = item ? item->GetPath() : nullptr;
        if (path == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrTopObject> object;
        path->GetTopObject(object);
        if (object) {
            Krx3DBox part;
            object->GetBoundingBox(part);
            box.Union(part);
        }
    }
}

void HevKrFeatureInput::GetBoundingBoxOfKind(int kind, Krx3DBox& box, bool requireVisible,
                                             bool excludePlanes) const {
    TopObjectList objects;
    CollectTopObjects(kind, objects, false, requireVisible, true, excludePlanes);
    // The collection appends only objects that exist, so they are used here without a null test.
    for (const auto& object : objects) {
        Krx3DBox part;
        object->GetBoundingBox(part);
        box.Union(part);
    }
}

void HevKrFeatureInput::GetEdges(EdgeList& out) const {
    for (const auto& item : m_items) {
        if (const HevKrTopPath* path = item ? item->GetPath() : nullptr) {
            path->GetEdges(out, 0);
        }
    }
}

void HevKrFeatureInput::GetFaces(std::vector<HevKrRefPtr<HevKrTopFace>>& out) const {
    for (const auto& item : m_items) {
        if (const HevKrTopPath* path = item ? item->GetPath() : nullptr) {
            path->GetFaces(out, 0);
        }
    }
}

void HevKrFeatureInput::GetVertices(std::vector<HevKrRefPtr<HevKrTopVertex>>& out) const {
    for (const auto& item : m_items) {
        if (const HevKrTopPath* path = item ? item->GetPath() : nullptr) {
            path->GetVertices(out);
        }
    }
}

void HevKrFeatureInput::GetCells(std::vector<HevKrRefPtr<HevKrTopCell>>& out, int kind) const {
    for (const auto& item : m_items) {
        const HevKrTopPath* path = item ? item->GetPath() : nullptr;
        if (path == nullptr) {
            continue;
        }
        // The typed lists are needed because the paths fill faces, edges and vertices, while the
        // output holds cells; the insertion converts each reference. A kind outside -1 to 2
        // matches no branch and adds nothing.
        if (kind == 2 || kind == -1) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            path->GetFaces(faces, 0);
            out.insert(out.end(), faces.begin(), faces.end());
        }
        if (kind == 1 || kind == -1) {
            EdgeList edges;
            path->GetEdges(edges, 0);
            out.insert(out.end(), edges.begin(), edges.end());
        }
        if (kind == 0 || kind == -1) {
            std::vector<HevKrRefPtr<HevKrTopVertex>> vertices;
            path->GetVertices(vertices);
            out.insert(out.end(), vertices.begin(), vertices.end());
        }
    }
}

// Builds the complete edge list on each call just to take its size, as the face and vertex counts
// do with theirs. Keep the number when it is needed repeatedly.
int HevKrFeatureInput::GetEdgeCount() const {
    EdgeList edges;
    GetEdges(edges);
    return static_cast<int>(edges.size());
}

int HevKrFeatureInput::GetFaceCount() const {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    GetFaces(faces);
    return static_cast<int>(faces.size());
}

int HevKrFeatureInput::GetVertexCount() const {
    std::vector<HevKrRefPtr<HevKrTopVertex>> vertices;
    GetVertices(vertices);
    return static_cast<int>(vertices.size());
}

bool HevKrFeatureInput::HasFlaggedEdge() const {
    EdgeList edges;
    GetEdges(edges);
    for (const auto& edge : edges) {
        if (edge && edge->GetMarker()) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- merging inputs

int HevKrFeatureInput::InsertNonOverlapping(const HevKrFeatureInput* other, int index, int kind) {
    if (other == nullptr) {
        return 0;
    }
    const ReferenceFilters defaults;
    // Held: the other may be this input, whose list grows below.
    const ItemList otherItems = other->m_items;
    // This input's cells are gathered once, before anything is inserted. The other's items are
    // therefore judged against the original content and not against each other.
    TopObjectList ownObjects;
    CollectTopObjects(kind, ownObjects, false, defaults.requireVisible, defaults.allowStateFlag,
                      defaults.excludePlanes);
    std::vector<HevKrRefPtr<HevKrTopCell>> ownCells;
    for (const auto& object : ownObjects) {
        AppendPrincipalCells(object.Get(), true, ownCells);
    }

    // Each item is judged by the objects it yields itself, so an item that
    // yields none or several cannot shift the judgement onto its neighbours.
    int inserted = 0;
    for (const auto& item : otherItems) {
        TopObjectList objects;
        CollectItemTopObjects(item.Get(), kind, objects, false, defaults);
        if (objects.empty()) {
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopCell>> cells;
        for (const auto& object : objects) {
            AppendPrincipalCells(object.Get(), false, cells);
        }
        // One shared cell is enough to reject the whole item. An item that yields objects but no
        // cells has nothing to overlap with and is inserted.
        if (Overlaps(ownCells, cells)) {
            continue;
        }
        if (index < 0 || index >= GetBRepAccessCount()) {
            m_items.push_back(item);
        } else {
            m_items.insert(m_items.begin() + index, item);
        }
        ++inserted;
    }
    // Told once, after the loop, so the parent hears of the finished list. When nothing went in,
    // nothing is announced; ReplaceWithInput depends on that.
    if (inserted > 0) {
        NotifyChange();
    }
    return inserted;
}

int HevKrFeatureInput::ReplaceWithInput(const HevKrFeatureInput* other, int index, int kind) {
    if (index < 0 || index >= GetBRepAccessCount()) {
        return 0;
    }
    // Holds the item alive through the hook and the erasure, and serves as the identity to search
    // for afterwards.
    HevKrRefPtr<HevKrBRepAccess> keep = m_items[static_cast<std::size_t>(index)];
    OnBRepAccessRemoved(keep.Get());
    // The hook may have changed the list: remove that very item wherever it
    // is now.
    for (auto position = m_items.begin(); position != m_items.end(); ++position) {
        if (*position == keep) {
            m_items.erase(position);
            break;
        }
    }
    // The old item is already gone when the cells are compared, so a replacement may overlap the
    // one it replaces. If that was the last item, the index now equals the count and the insertion
    // appends: for two items and index 1, one remains and 1 is past its end.
    const int inserted = InsertNonOverlapping(other, index, kind);
    if (inserted > 0) {
        // The net change in the number of items: three inserted for one removed give 2, one for
        // one gives 0. The insertion has already notified the parent.
        return inserted - 1;
    }
    // Nothing was inserted, so the insertion told nobody, but the removal still has to be
    // announced. A null other ends here too, with the item removed.
    NotifyChange();
    return -1;
}

int HevKrFeatureInput::RestoreAndRemoveUnresolved() {
    // Comes first so that only items which stay unresolved after a restore are judged.
    RestoreBReps();
    // A copy, because the removals below change the member list during the walk.
    const ItemList items = m_items;
    int removed = 0;
    for (const auto& item : items) {
        // Items without a base reference or a path are kept and not counted; only a path that
        // leads to no entity is a reason to remove.
        if (!item || item->GetFeatureInfo() == nullptr || item->GetPath() == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrTopObject> cell;
        item->GetPath()->GetEntity(cell);
        if (!cell && RemoveBRepAccess(item.Get())) {
            ++removed;
        }
    }
    return removed;
}
