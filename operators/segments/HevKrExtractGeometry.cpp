/*
 * Follows a chain of faces through a body and builds one curve body for each of the two long sides
 * of the resulting strip. Run does the work in order: it copies the body, collects the chain on
 * the copy, settles which way the chain runs, gathers side edges face by face, thins out doubtful
 * entries at faces with few edges and joins what is left. The chain is held in parallel arrays of
 * faces, senses, directions and flips that share one index, so any reordering must touch all of
 * them. The getters and GetCrossSection read the state Run left behind, so settings must be made
 * before Run and results read after it.
 */
#include "operators/segments/HevKrExtractGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/profile/HevKrExtractGeometryImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Distances at or below this count as "on the boundary" in the side search.
constexpr double kExtractionOnBoundary = 0.001;

// One side entry: a curve body running along the chain and its two ends.
struct ExtractionSideEntry {
    // Also serves as the identity of the entry: later steps find it again by comparing this
    // pointer, because positions in the list shift when entries are removed.
    HevKrRefPtr<HevKrTopBody> body;
    Krx3DPoint start;
    Krx3DPoint end;
};

using ExtractionSideList = std::vector<ExtractionSideEntry>;

// The point of the face at (u, v); false when it cannot be evaluated.
bool ExtractionFacePoint(HevKrTopFace& face, double u, double v, Krx3DPoint& out) {
    // Both conditions are needed before the three coordinates are read; on failure the output
    // keeps its old value.
    std::vector<double> point;
    if (!face.EvaluatePoint(u, v, point) || point.size() < 3) {
        return false;
    }
    out = Krx3DPoint(point[0], point[1], point[2]);
    return true;
}

// The boundary edges of the face along one side of its parameter box: the
// edge nearest to points running along that side (its middle first), and
// when none lies on the side, the loop's edges on that side when they come
// nearer. Returns the best distance (-1 when nothing answers).
double ExtractionFindSideEdges(HevKrTopFace& face, bool alongU, double fixed, double runLow, double runHigh,
                               int sideIndex, double angleTolerance, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                               std::vector<int>& senses) {
    edges.clear();
    senses.clear();
    // A negative best means that nothing has answered yet, so the first valid distance is always
    // taken, whatever its size.
    double best = -1.0;
    auto tryAt = [&](double l) {
        // The weight l belongs to the low end: l = 1/3 on a run from 0 to 3 gives 2, and l = 2/3
        // gives 1.
        const double run = l * runLow + (1.0 - l) * runHigh;
        Krx3DPoint point;
        if (!ExtractionFacePoint(face, alongU ? run : fixed, alongU ? fixed : run, point)) {
            return;
        }
        std::vector<HevKrRefPtr<HevKrTopEdge>> found;
        std::vector<int> foundSenses;
        const double d = face.GetClosestEdges(point, found, foundSenses, angleTolerance);
        // The strict comparison keeps the earlier find on a tie, so the middle of the side wins
        // over later places.
        if (!found.empty() && d >= 0.0 && (best < 0.0 || d < best)) {
            best = d;
            edges = found;
            senses = foundSenses;
        }
    };
    tryAt(0.5);
    // Further places along the side: 1/3, 2/3, 1/5, 4/5, ... the factor
    // growing by 5/3 after every pair of tries.
    double o = 1.8 * 1.6666667;
    double l = 0.5;
    // The factor starts at 3, which gives 1/3 and 2/3; it then becomes 5 for 1/5 and 4/5, then
    // about 8.33 for 0.12 and 0.88. At most ten further places are tried, and the loop ends as
    // soon as an edge lies within the boundary distance.
    for (int k = 0; k < 10 && !(best >= 0.0 && best <= kExtractionOnBoundary); ++k) {
        if (k % 2 == 0) {
            l = 1.0 / o;
        } else {
            l = 1.0 - l;
            o *= 1.6666667;
        }
        tryAt(l);
    }
    // The loop's own edges are asked for only when no sampled point had an edge on the boundary,
    // and they replace the earlier find only if they are strictly nearer or nothing was found.
    if (!(best >= 0.0 && best <= kExtractionOnBoundary)) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> onSide;
        std::vector<int> onSideSenses;
        const double d = face.GetOuterLoopEdgesOnSide(sideIndex, onSide, onSideSenses, kExtractionOnBoundary);
        if (!onSide.empty() && d >= 0.0 && (best < 0.0 || d < best)) {
            best = d;
            edges = onSide;
            senses = onSideSenses;
        }
    }
    return best;
}

// A curve body of the edge's curve in the given sense; its end points.
bool ExtractionMakeEntry(HevKrTopFactory& factory, HevKrConfig* config, HevKrTopEdge& edge, int sense,
                         ExtractionSideEntry& out) {
    HevKrRefPtr<KrxCurve> curve;
    edge.GetKernelCurve(curve, true);
    if (!curve) {
        return false;
    }
    // The curve is cloned because it may be reversed below, and reversing the edge's own curve
    // would change the face it belongs to. Adopt takes over the raw pointer, so no separate delete
    // is needed.
    KrxCurve* copy = nullptr;
    curve->Clone(copy);
    HevKrRefPtr<KrxCurve> own = HevKrRefPtr<KrxCurve>::Adopt(copy);
    if (!own) {
        return false;
    }
    if (sense < 0) {
        own->Reverse();
    }
    HevKrRefPtr<KrxWire> wire = HevKrMakeRef<KrxWire>(std::vector<HevKrRefPtr<KrxCurve>>{own});
    out.body = factory.CreateBodyFromWire(config, wire, true, 0.02, 0.001);
    if (!out.body) {
        return false;
    }
    // Read after the reversal, so start and end follow the direction of the chain and not that of
    // the edge.
    own->GetEndPointsAndTangents(out.start, out.end, nullptr, nullptr);
    return true;
}

// The unit tangents of an entry's curve at its start and end.
void ExtractionEntryTangents(const ExtractionSideEntry& entry, Krx3DVector& atStart, Krx3DVector& atEnd) {
    // Without a wire both vectors stay as the caller passed them.
    HevKrRefPtr<KrxWire> wire;
    entry.body->GetOrientedEdgeWire(wire);
    if (!wire) {
        return;
    }
    wire->GetStartPointAndTangent(&atStart);
    wire->GetEndPointAndTangent(&atEnd);
    atStart.Normalize();
    atEnd.Normalize();
}

// The entry of the list nearest to the point among all but `skip`, and which
// of its ends (0 start, 1 end); false when none lies within the tolerance.
bool ExtractionJoinedEnd(const ExtractionSideList& list, std::size_t skip, const Krx3DPoint& point, double tolerance,
               std::pair<std::size_t, int>& at) {
    // Of all ends within the tolerance the nearest one is reported, and the first in list order on
    // a tie. The output pair is written only when such an end exists.
    double best = -1.0;
    for (std::size_t m = 0; m < list.size(); ++m) {
        if (m == skip) {
            continue;
        }
        for (int e = 0; e < 2; ++e) {
            const double d = point.DistanceTo(e == 0 ? list[m].start : list[m].end);
            if (d <= tolerance && (best < 0.0 || d < best)) {
                best = d;
                at = {m, e};
            }
        }
    }
    return best >= 0.0;
}

// The entry at the end of a side that may have to give way; a null body means that the side has
// none. The angle is the kink against its neighbour, compared between the two sides in Run.
struct ExtractionCandidate {
    HevKrRefPtr<HevKrTopBody> body;
    double angle = 0.0;
};

// Checks the remembered end entries of a face with fewer than four edges:
// an entry that joins its neighbours at both ends stays; one that joins at
// one end only and starts or ends the side becomes the side's candidate with
// its kink angle; any other is removed.
void ExtractionCheckTriangleEntries(ExtractionSideList& list, const std::vector<HevKrRefPtr<HevKrTopBody>>& remembered,
                                    double tolerance, ExtractionCandidate& candidate) {
    // Walks from the last remembered entry to the first. When several qualify, each overwrites the
    // candidate, so the one remembered earliest along the chain is kept.
    for (auto it = remembered.rbegin(); it != remembered.rend(); ++it) {
        // The list size stands for "not found". The position is searched anew for each entry
        // because an erase in an earlier pass moves the entries behind it.
        std::size_t k = list.size();
        for (std::size_t m = 0; m < list.size(); ++m) {
            if (list[m].body.Get() == it->Get()) {
                k = m;
            }
        }
        if (k == list.size()) {
            continue;
        }
        std::pair<std::size_t, int> atStart{0, 0};
        std::pair<std::size_t, int> atEnd{0, 0};
        const bool startJoined = ExtractionJoinedEnd(list, k, list[k].start, tolerance, atStart);
        const bool endJoined = ExtractionJoinedEnd(list, k, list[k].end, tolerance, atEnd);
        // Both ends must meet different places. If start and end both meet the same end of the
        // same neighbour, the entry does not bridge two neighbours and is judged further below.
        if (startJoined && endJoined && atStart != atEnd) {
            continue;
        }
        const bool atBorder = k == 0 || k + 1 == list.size();
        if (atBorder && list.size() > 1 && (startJoined || endJoined)) {
            const std::size_t neighbour = k == 0 ? 1 : k - 1;
            Krx3DVector ownStart, ownEnd, otherStart, otherEnd;
            ExtractionEntryTangents(list[k], ownStart, ownEnd);
            ExtractionEntryTangents(list[neighbour], otherStart, otherEnd);
            candidate.body = list[k].body;
            // The angle is taken where the two curves are expected to meet: the first entry leaves
            // through its end into the next one's start, the last one is entered at its start from
            // the previous one's end.
            candidate.angle = k == 0 ? ownEnd.AngleTo(otherStart) : ownStart.AngleTo(otherEnd);
            continue;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

// Matches by pointer, not by shape, so an equal curve held in another body stays in the list.
void ExtractionRemoveEntry(ExtractionSideList& list, const HevKrTopBody* body) {
    const auto same = [&](const ExtractionSideEntry& e) { return e.body.Get() == body; };
    list.erase(std::remove_if(list.begin(), list.end(), same), list.end());
}

// The side's curve: one entry as it is, several joined into one body.
HevKrRefPtr<HevKrTopBody> ExtractionJoinSide(const ExtractionSideList& list, HevKrJournal* journal,
                                             double joinTolerance) {
    // An empty side gives a null body, and a single entry is handed back as the same body without
    // a copy. For several entries the cast gives null when the assembled result is not a body, so
    // callers must test the side curve before using it.
    if (list.empty()) {
        return nullptr;
    }
    if (list.size() == 1) {
        return list.front().body;
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> objects;
    for (const ExtractionSideEntry& entry : list) {
        objects.push_back(HevKrRefPtr<HevKrTopObject>(entry.body));
    }
    HevKrTopAssembleOperator assemble(objects, journal);
    assemble.SetTolerances(joinTolerance, 0.001);
    assemble.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    assemble.GetResultInfo(result, count);
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(result.Get()));
}

}  // namespace

HevKrExtractGeometry::HevKrExtractGeometry(HevKrConfig* config) : m_config(config) {}

HevKrExtractGeometry::~HevKrExtractGeometry() = default;

// Run works on a copy of this body, so the faces reported later belong to the copy.
void HevKrExtractGeometry::SetBody(HevKrTopBody* body) { m_body = body; }

// The faces are used only through their face index, and only in chain mode 0; they have to come
// from the body given to SetBody for the index to name the right face.
void HevKrExtractGeometry::SetFaceFilter(const std::vector<HevKrRefPtr<HevKrTopFace>>& faces) { m_faceFilter = faces; }

// The sense decides whether the whole chain is turned round. The direction counts only for a chain
// of one face, and a negative value leaves the direction found by the chaining.
void HevKrExtractGeometry::SetReferenceFace(HevKrTopFace* face, int sense, int direction) {
    m_referenceFace = face;
    m_referenceSense = sense;
    m_referenceDirection = direction;
}

void HevKrExtractGeometry::SetJournal(HevKrJournal* journal) { m_journal = journal; }

// A mode of -1 leaves the choice to IsChainMode, which replaces it with 0 or 1 when first asked.
void HevKrExtractGeometry::SetChainMode(int mode) { m_chainMode = mode; }

void HevKrExtractGeometry::SetReverseSingle(bool flag) { m_reverseSingle = flag ? 1 : 0; }

// Distance, angle and gap steer the chaining. The angle is also passed to the search for side
// edges, the distance also decides whether two entry ends meet, and join is used only when the
// entries of a side are assembled.
void HevKrExtractGeometry::SetTolerances(double distance, double angle, double gap, double join) {
    m_distanceTolerance = distance;
    m_angleTolerance = angle;
    m_gap = gap;
    m_joinTolerance = join;
}

// Turns the chain round: the order is mirrored and every sense changes sign, while directions and
// flips only move with their faces, since they describe the face's own parameter box. Senses {1,
// 1, -1} become {1, -1, -1}. With an odd count the middle face keeps its place, so its sense is
// negated separately after the loop.
void HevKrExtractGeometry::ReverseChain() {
    const std::size_t n = m_chainFaces.size();
    for (std::size_t j = 0; j < n / 2; ++j) {
        const std::size_t k = n - 1 - j;
        std::swap(m_chainFaces[j], m_chainFaces[k]);
        std::swap(m_directions[j], m_directions[k]);
        std::swap(m_flips[j], m_flips[k]);
        const int sj = m_senses[j];
        m_senses[j] = -m_senses[k];
        m_senses[k] = -sj;
    }
    if (n % 2 == 1) {
        m_senses[n / 2] = -m_senses[n / 2];
    }
}

// Returns false when there is no body, factory, usable filter or chain. True means that a chain
// was found; either side curve may still be null. Results are cleared first, so a run that fails
// early does not leave those of a previous one.
bool HevKrExtractGeometry::Run() {
    m_chainFaces.clear();
    m_senses.clear();
    m_directions.clear();
    m_flips.clear();
    m_closed = 0;
    m_firstSide.Reset();
    m_secondSide.Reset();
    if (!m_body) {
        return false;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_body.Get());
    if (!factory || factory->GetImpl() == nullptr) {
        return false;
    }
    // Called for its effect: it turns a mode of -1 into 0 or 1 before the mode is tested here and
    // below.
    IsChainMode();
    if (m_chainMode == 0 && m_faceFilter.empty()) {
        return false;
    }
    HevKrRefPtr<HevKrTopBody> copy = factory->CopyBody(m_body.Get(), m_journal.Get(), false);
    if (!copy) {
        return false;
    }

    // Chain mode 1 walks the whole boundary; mode 0 only the filter's faces.
    // The filter names faces of the body and the chaining walks the copy, so
    // each is taken as the copy's face of the same index.
    std::vector<HevKrRefPtr<HevKrTopFace>> filter;
    // Null faces and indices outside the copy's face list are passed over. If nothing remains the
    // run stops, because an empty filter is passed on as null below and would no longer restrict
    // the chain.
    if (m_chainMode == 0) {
        std::vector<HevKrRefPtr<HevKrTopFace>> copyFaces;
        copy->GetFaces(copyFaces);
        for (const HevKrRefPtr<HevKrTopFace>& face : m_faceFilter) {
            const int index = face ? face->GetFaceIndex() : -1;
            if (index >= 0 && index < static_cast<int>(copyFaces.size())) {
                filter.push_back(copyFaces[static_cast<std::size_t>(index)]);
            }
        }
        if (filter.empty()) {
            return false;
        }
    }
    std::vector<int> indices;
    bool closed = false;
    HevKrExtractGeometryImpl::CollectFaceChain(copy.Get(), filter.empty() ? nullptr : &filter, m_chainFaces,
                                               m_senses, indices, m_directions, m_flips, closed,
                                               m_distanceTolerance, m_angleTolerance, m_gap);
    m_closed = closed ? 1 : 0;
    const std::size_t n = m_chainFaces.size();
    if (n == 0) {
        return false;
    }

    // Swaps 0 and 1, so the single face is followed along its other parameter. This comes before
    // the reference face is looked at, whose direction, when given, overrides it.
    if (m_reverseSingle != 0 && n == 1) {
        m_directions[0] = 1 - m_directions[0];
    }

    // Orientation: the entry nearest to the reference face takes the
    // reference's sense; without one, most entries run along the chain.
    if (m_referenceFace) {
        // Nearness is measured between face mid points, and the first face wins on a tie.
        Krx3DPoint reference;
        m_referenceFace->GetMidPoint(reference, false);
        std::size_t nearest = 0;
        double best = -1.0;
        for (std::size_t i = 0; i < n; ++i) {
            Krx3DPoint middle;
            m_chainFaces[i]->GetMidPoint(middle, false);
            const double d = middle.DistanceTo(reference);
            if (best < 0.0 || d < best) {
                best = d;
                nearest = i;
            }
        }
        if (n == 1 && m_referenceDirection >= 0) {
            m_directions[0] = m_referenceDirection;
        }
        // The whole chain is turned, not just the one entry, so the senses keep their relation to
        // each other.
        if (m_senses[nearest] != m_referenceSense) {
            ReverseChain();
        }
    } else {
        // Only a true majority turns the chain: with four faces, two reversed ones leave it alone,
        // while three turn it and leave one reversed.
        const std::size_t reversed =
            static_cast<std::size_t>(std::count(m_senses.begin(), m_senses.end(), -1));
        if (2 * reversed > n) {
            ReverseChain();
        }
    }

    // The side search, face by face along the chain.
    ExtractionSideList sides[2];
    // For each side, the entries from faces with fewer than four edges, checked once the whole
    // chain has been walked and their neighbours are known.
    std::vector<HevKrRefPtr<HevKrTopBody>> remembered[2];
    for (std::size_t i = 0; i < n; ++i) {
        HevKrRefPtr<HevKrTopFace> work = m_chainFaces[i];
        // A trimmed face is replaced for this search by a face on its trimmed surface, so that the
        // sides of the parameter box can stand for the sides of the strip. If that cannot be made,
        // the chain's face is used as it is. The chain itself is not changed.
        if (!work->IsUntrimmed(false, 0.001)) {
            HevKrRefPtr<KrxNurbsDiPar> trimmed;
            if (work->GetTrimmedSurface(trimmed, false) && trimmed) {
                if (HevKrRefPtr<HevKrTopFace> onSurface =
                        factory->CreateFaceOnSurface(m_config.Get(), work.Get(), trimmed, 1)) {
                    work = onSurface;
                }
            }
        }
        Krx2DBox box;
        work->GetParameterBox(box);
        if (box.IsEmpty()) {
            continue;
        }
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        box.Get(u0, u1, v0, v1);
        // A nonzero direction means that the strip runs along u and its sides lie at fixed v; zero
        // means the reverse. The run and across ranges below let the rest of the loop treat both
        // cases alike.
        const bool alongU = m_directions[i] != 0;
        const double runLow = alongU ? u0 : v0;
        const double runHigh = alongU ? u1 : v1;
        const double acrossLow = alongU ? v0 : u0;
        const double acrossHigh = alongU ? v1 : u1;
        const bool lowerFirst = m_flips[i] == 1;
        bool found[2] = {false, false};
        for (int side = 0; side < 2; ++side) {
            // The flip keeps the same physical side in the same list from face to face. With flip
            // 1 and a strip along u, side 0 is the low v side with index 0 and side 1 the high v
            // side with index 2; any other flip exchanges them.
            const bool lower = (side == 0) == lowerFirst;
            const double fixed = lower ? acrossLow : acrossHigh;
            // Box sides: 0 v start, 1 u start, 2 v end, 3 u end.
            const int sideIndex = alongU ? (lower ? 0 : 2) : (lower ? 1 : 3);
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            std::vector<int> senses;
            ExtractionFindSideEdges(*work, alongU, fixed, runLow, runHigh, sideIndex, m_angleTolerance, edges, senses);
            if (edges.empty()) {
                continue;
            }
            // An edge that runs far across the strip is no side edge.
            Krx2DBox extent;
            extent.SetEmpty();
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                Krx2DBox one;
                if (work->GetEdgeParameterBox(edge.Get(), one) && !one.IsEmpty()) {
                    extent.Union(one);
                }
            }
            // Tests the joint extent of all edges found. On a strip 1 wide, edges that together
            // cover 0.6 across are rejected and those covering exactly 0.5 are kept. When no edge
            // gives a box, the test is skipped and the edges stay.
            if (!extent.IsEmpty()) {
                double eu0 = 0.0, eu1 = 0.0, ev0 = 0.0, ev1 = 0.0;
                extent.Get(eu0, eu1, ev0, ev1);
                const double across = alongU ? ev1 - ev0 : eu1 - eu0;
                if (across > 0.5 * (acrossHigh - acrossLow)) {
                    continue;
                }
            }
            // Along the chain: compare the ends with the side's ends.
            Krx3DPoint sideStart, sideEnd;
            ExtractionFacePoint(*work, alongU ? runLow : fixed, alongU ? fixed : runLow, sideStart);
            ExtractionFacePoint(*work, alongU ? runHigh : fixed, alongU ? fixed : runHigh, sideEnd);
            Krx3DPoint s0, e0, s1, e1;
            edges.front()->GetEndPoints(s0, e0);
            edges.back()->GetEndPoints(s1, e1);
            // The ends of the edge sequence as it is walked: a negative sense means that the edge
            // is run from its end to its start.
            const Krx3DPoint first = senses.front() >= 0 ? s0 : e0;
            const Krx3DPoint last = senses.back() >= 0 ? e1 : s1;
            // Compares both ways of pairing the ends. If the edges run from x = 4 to x = 0 on a
            // side going from 0 to 4, straight is 8 and crossed is 0, so they are turned. Equal
            // sums, as on a closed side, do not turn them.
            const double straight = first.DistanceTo(sideStart) + last.DistanceTo(sideEnd);
            const double crossed = first.DistanceTo(sideEnd) + last.DistanceTo(sideStart);
            bool reverse = crossed < straight;
            // The side's ends follow rising parameters, but a face of sense -1 is passed through
            // against them, so the answer is inverted.
            if (m_senses[i] == -1) {
                reverse = !reverse;
            }
            // Order and senses must change together; otherwise the edges would follow each other
            // correctly while each curve still ran backwards.
            if (reverse) {
                std::reverse(edges.begin(), edges.end());
                std::reverse(senses.begin(), senses.end());
                for (int& s : senses) {
                    s = -s;
                }
            }
            for (std::size_t k = 0; k < edges.size(); ++k) {
                ExtractionSideEntry entry;
                // An edge without a usable curve is left out and the others are kept, so found is
                // set only when the side really received an entry.
                if (edges[k] && ExtractionMakeEntry(*factory, m_config.Get(), *edges[k], senses[k], entry)) {
                    sides[side].push_back(entry);
                    found[side] = true;
                }
            }
        }
        std::vector<HevKrRefPtr<HevKrTopEdge>> loop;
        work->GetOuterLoopEdges(loop);
        // On a face with fewer than four edges, an edge reported for a side may really close off
        // the strip. Only the last entry added to each side is remembered, and only if both sides
        // received one, so back() refers to an entry of this face.
        if (loop.size() < 4 && found[0] && found[1]) {
            remembered[0].push_back(sides[0].back().body);
            remembered[1].push_back(sides[1].back().body);
        }
    }

    ExtractionCandidate candidates[2];
    for (int side = 0; side < 2; ++side) {
        ExtractionCheckTriangleEntries(sides[side], remembered[side], m_distanceTolerance, candidates[side]);
    }
    // An entry gives way only when both sides have a candidate. The one with the sharper kink
    // goes: angles of 1.5 and 0.1 drop the entry of side 0, and so does a tie.
    if (candidates[0].body && candidates[1].body) {
        const int drop = candidates[0].angle >= candidates[1].angle ? 0 : 1;
        ExtractionRemoveEntry(sides[drop], candidates[drop].body.Get());
    }

    m_firstSide = ExtractionJoinSide(sides[0], m_journal.Get(), m_joinTolerance);
    m_secondSide = ExtractionJoinSide(sides[1], m_journal.Get(), m_joinTolerance);
    return true;
}

void HevKrExtractGeometry::GetFaceChain(std::vector<HevKrRefPtr<HevKrTopFace>>& faces, std::vector<int>& senses,
                                        std::vector<int>& directions, bool& closed) const {
    faces = m_chainFaces;
    senses = m_senses;
    directions = m_directions;
    closed = m_closed != 0;
}

// Either handle is null when its side has no curve, and both are null after a run that failed.
void HevKrExtractGeometry::GetSideCurves(HevKrRefPtr<HevKrTopBody>& first, HevKrRefPtr<HevKrTopBody>& second) const {
    first = m_firstSide;
    second = m_secondSide;
}

unsigned char HevKrExtractGeometry::IsChainClosed() const { return m_closed; }

// The decision is stored in the mode, so it is made once; a body set later is not judged again
// unless the mode is put back to -1.
bool HevKrExtractGeometry::IsChainMode() {
    if (m_chainMode == -1) {
        m_chainMode = HevKrExtractGeometryImpl::UseWholeBoundary(this) ? 1 : 0;
    }
    return m_chainMode > 0;
}

// An index outside the chain leaves all three outputs as they were, so the caller should set them
// beforehand.
void HevKrExtractGeometry::GetChainFace(int index, HevKrRefPtr<HevKrTopFace>& face, int& sense,
                                        int& direction) const {
    if (index < 0 || index >= static_cast<int>(m_chainFaces.size())) {
        return;
    }
    face = m_chainFaces[static_cast<std::size_t>(index)];
    sense = m_senses[static_cast<std::size_t>(index)];
    direction = m_directions[static_cast<std::size_t>(index)];
}

// Gives the iso-curve across the strip at the place nearest to the point, with the positions and
// normals at its two ends and the direction of the chain. A negative faceIndex asks for the
// nearest face and returns its index; any other value must be a valid chain index. All failures
// return before the first output is written, so the caller's values survive them.
bool HevKrExtractGeometry::GetCrossSection(const Krx3DPoint& point, HevKrRefPtr<KrxNurbsMonoForm>& isoCurve,
                                           Krx3DVector& tangent, Krx3DPoint& start, Krx3DVector& startNormal,
                                           Krx3DPoint& end, Krx3DVector& endNormal, int& faceIndex) {
    const int n = static_cast<int>(m_chainFaces.size());
    if (n == 0 || !std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) {
        return false;
    }
    int index = faceIndex;
    if (index < 0) {
        double best = -1.0;
        for (int i = 0; i < n; ++i) {
            HevKrTopDistMinOperator distance(point, m_chainFaces[static_cast<std::size_t>(i)].Get(), m_journal.Get());
            // A face whose distance cannot be computed is passed over; the call fails only when no
            // face gives one.
            if (!distance.Execute()) {
                continue;
            }
            const double d = distance.GetDistance();
            if (d >= 0.0 && (best < 0.0 || d < best)) {
                best = d;
                index = i;
            }
        }
        if (index < 0) {
            return false;
        }
    }
    if (index >= n) {
        return false;
    }
    HevKrTopFace* face = m_chainFaces[static_cast<std::size_t>(index)].Get();
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (face == nullptr || !face->GetTrimmedSurface(surface, false) || !surface) {
        return false;
    }
    // The point need not lie on the surface: its projection supplies the running parameter at
    // which the strip is cut.
    KrxNormalProjOnSurf projection(surface.Get());
    double uv[2] = {0.0, 0.0};
    if (!projection.ProjectPoint(point, uv) || !std::isfinite(uv[0]) || !std::isfinite(uv[1])) {
        return false;
    }
    // Across the strip: the iso-curve at the running parameter.
    const bool alongU = m_directions[static_cast<std::size_t>(index)] != 0;
    HevKrRefPtr<KrxNurbsMonoForm> iso =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(alongU ? uv[0] : uv[1], alongU));
    if (!iso) {
        return false;
    }
    double a = 0.0, b = 0.0;
    iso->GetDomain(a, b);
    // The iso-curve's domain is the range across the strip. With a strip along u, a projection at
    // (0.3, 0.7) and a domain of 0 to 1, the ends are (0.3, 0) and (0.3, 1) and the middle is
    // (0.3, 0.5). Start is thus at the low across parameter, whatever the sense or flip of the
    // face.
    const double atStart[2] = {alongU ? uv[0] : a, alongU ? a : uv[1]};
    const double atEnd[2] = {alongU ? uv[0] : b, alongU ? b : uv[1]};
    const double middle[2] = {alongU ? uv[0] : 0.5 * (a + b), alongU ? 0.5 * (a + b) : uv[1]};
    surface->EvaluatePointNormalTo(atStart, start, startNormal);
    surface->EvaluatePointNormalTo(atEnd, end, endNormal);
    Krx3DVector su, sv;
    surface->EvaluateFirstTo(middle, su, sv);
    // The derivative along the running parameter at the middle of the section. It is not scaled to
    // unit length here, and a face of sense -1 has it negated so that it points along the chain.
    tangent = alongU ? su : sv;
    if (m_senses[static_cast<std::size_t>(index)] == -1) {
        tangent = -tangent;
    }
    isoCurve = iso;
    faceIndex = index;
    return true;
}

// Whatever the holder held before is replaced. The returned reference is the caller's own holder,
// so it is valid only as long as that is.
HevKrRefPtr<HevKrExtractGeometry>& CreateExtractGeometry(HevKrRefPtr<HevKrExtractGeometry>& holder,
                                                         HevKrConfig* config) {
    holder = HevKrRefPtr<HevKrExtractGeometry>::Adopt(new HevKrExtractGeometry(config));
    return holder;
}
