/*
 * Joins control polygons into a binary tree and presents the result as one continuous polygon. A
 * leaf works on the polygon of its tool; an inner knot maps each joined index to one of its two
 * children, which share the joint point. Reads and writes descend through that mapping to the
 * leaves, where the tool may move a point onto its support. An inner knot can also be given a tool
 * of its own for the joined polygon: RefreshJoinedPolygon fills it from the leaves, and
 * WriteBackToLeaves carries its points down again. Fixed end counts are gathered on construction
 * and handed back by PropagateEndFixCounts.
 */
#include "interaction/cphandles/HevKrUI3DPolyTreeKnot.h"

#include <algorithm>

#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopObject.h"

// Copies the count and the fixed end counts from the tool at this moment; later changes in the
// tool do not reach these members by themselves. A null tool leaves the defaults.
HevKrUI3DPolyTreeKnot::HevKrUI3DPolyTreeKnot(HevKrUI3DPolyTool* tool) : m_tool(tool) {
    if (tool == nullptr) {
        return;
    }
    m_onSurface = tool->IsOnSurface();
    m_count = tool->GetPointCount();
    m_fixStart = tool->GetFixCount(0);
    m_fixEnd = tool->GetFixCount(1);
    if (m_onSurface) {
        m_supportSurface = tool->GetSupportSurface();
    }
}

// The three flags are those FindJoin reports. Both children are held by reference and stop being
// roots; an unusable pair, such as the same knot twice, leaves an inner knot without children.
HevKrUI3DPolyTreeKnot::HevKrUI3DPolyTreeKnot(HevKrUI3DPolyTreeKnot* first, HevKrUI3DPolyTreeKnot* second,
                                             bool firstEndJoined, bool secondEndJoined, bool secondReversed)
    : m_leaf(false),
      m_first(first),
      m_second(second),
      m_firstEndJoined(firstEndJoined),
      m_secondEndJoined(secondEndJoined),
      m_secondReversed(secondReversed) {
    if (first == nullptr || second == nullptr || first == second || first->m_count < 1 || second->m_count < 1) {
        // Nothing to join: an inner knot without children or points.
        m_first.Reset();
        m_second.Reset();
        return;
    }
    m_onSurface = first->m_onSurface || second->m_onSurface;
    first->m_root = false;
    second->m_root = false;
    m_supportSurface = first->m_supportSurface;
    const int a = first->m_count;
    const int b = second->m_count;
    // The joint belongs to both children but counts once: 4 and 3 points make 6.
    m_count = a + b - 1;
    // The fixed count of the second child's end that lies at the joined
    // polygon's free end: the one it was not joined at.
    const int secondFree = secondEndJoined ? second->m_fixStart : second->m_fixEnd;
    // With a = 4 and b = 3, a join at the first child's end puts the first at 0 to 3 and the
    // second at 3 to 5. A join at its start puts the second at 0 to 2 and the first at 2 to 5. The
    // ranges overlap in exactly the joint index.
    if (firstEndJoined) {
        m_firstFrom = 0;
        m_firstTo = a - 1;
        m_secondFrom = a - 1;
        m_secondTo = a + b - 2;
        m_fixStart = first->m_fixStart;
        m_fixEnd = secondFree;
    } else {
        m_secondFrom = 0;
        m_secondTo = b - 1;
        m_firstFrom = b - 1;
        m_firstTo = a + b - 2;
        m_fixEnd = first->m_fixEnd;
        m_fixStart = secondFree;
    }
}

HevKrUI3DPolyTreeKnot::~HevKrUI3DPolyTreeKnot() {
    m_tool.Reset();
    m_first.Reset();
    m_second.Reset();
    m_supportSurface.Reset();
}

void HevKrUI3DPolyTreeKnot::GetTool(HevKrRefPtr<HevKrUI3DPolyTool>& out) const { out = m_tool; }

int HevKrUI3DPolyTreeKnot::SecondLocal(int index) const {
    const int local = index - m_secondFrom;
    // A reversed child is counted from its far end. With three points starting at joined index 3,
    // index 3 maps to local 2 and index 5 to local 0.
    return m_secondReversed ? m_second->m_count - 1 - local : local;
}

bool HevKrUI3DPolyTreeKnot::FindJoin(const HevKrUI3DPolyTreeKnot* other, bool& firstEndJoined, bool& secondEndJoined,
                                     bool& secondReversed) const {
    // A polygon never joins itself: its start would always meet its start.
    if (other == nullptr || other == this || m_count < 2 || other->m_count < 1) {
        return false;
    }
    // Pairs are tried in the order start-start, start-end, end-start, end-end, and the first
    // within tolerance wins even if a later pair is closer. Without a match the three outputs stay
    // untouched.
    for (int i = 0; i < 2; ++i) {
        Krx3DPoint mine, unused;
        GetEndPoints(i, mine, unused);
        for (int j = 0; j < 2; ++j) {
            Krx3DPoint theirs;
            other->GetEndPoints(j, theirs, unused);
            // A NaN distance compares false and so never joins.
            if (mine.DistanceTo(theirs) <= m_tolerance) {
                firstEndJoined = i == 1;
                secondEndJoined = j == 1;
                // Two starts or two ends meeting means the polygons run in opposite directions, so
                // the second must be read backwards.
                secondReversed = i == j;
                return true;
            }
        }
    }
    return false;
}

bool HevKrUI3DPolyTreeKnot::GetPolyPoint(int index, Krx3DPoint& point, Krx3DVector& first,
                                         Krx3DVector& second) const {
    if (m_leaf) {
        if (!m_tool || index < 0 || index >= m_tool->GetPointCount()) {
            return false;
        }
        m_tool->GetPoint(index, point);
        const HevKrUI3DPolyPosHandle* handle = m_tool->GetPolyHandle();
        const HevKrUI3DPolyHandleRep* rep = handle != nullptr ? handle->GetPolyRep() : nullptr;
        // The directions come from the handle's representation; without one the point is still
        // delivered and both vectors keep what the caller passed.
        if (rep != nullptr) {
            first = rep->GetPointDirection(index);
            second = rep->GetSecondPointDirection(index);
        }
        return true;
    }
    // The joint index lies in both ranges; asking the first child first means that its point and
    // directions stand for the joint.
    if (InFirst(index)) {
        return m_first->GetPolyPoint(index - m_firstFrom, point, first, second);
    }
    if (InSecond(index)) {
        return m_second->GetPolyPoint(SecondLocal(index), point, first, second);
    }
    return false;
}

bool HevKrUI3DPolyTreeKnot::WritePoint(int index, Krx3DPoint& point, bool endFlag) {
    if (m_leaf) {
        if (!m_tool || index < 0 || index >= m_tool->GetPointCount()) {
            return false;
        }
        // The tool writes the point into its polygon, moved onto its support
        // surface first when its curve lies on one.
        return m_tool->ProjectPointOnSupport(index, point, endFlag);
    }
    // The two range tests are not exclusive, as the joint has to reach both children. The point is
    // passed on by reference, so the second child starts from the position the first child's write
    // left in it.
    const bool inFirst = InFirst(index);
    if (inFirst) {
        m_first->WritePoint(index - m_firstFrom, point, endFlag);
    }
    if (!InSecond(index)) {
        return false;
    }
    const bool moved = m_second->WritePoint(SecondLocal(index), point, endFlag);
    if (moved && inFirst) {
        // The joint: the first child takes the position the second child's
        // support gave it, so that both leaves keep one point.
        m_first->WritePoint(index - m_firstFrom, point, endFlag);
    }
    return moved;
}

bool HevKrUI3DPolyTreeKnot::SetPolyPoint(int index, Krx3DPoint& point, bool endFlag) {
    return WritePoint(index, point, endFlag);
}

void HevKrUI3DPolyTreeKnot::GetEndPoints(int end, Krx3DPoint& endPoint, Krx3DPoint& neighbour) const {
    if (end != 0 && end != 1) {
        return;
    }
    Krx3DVector a, b;
    GetPolyPoint(end == 0 ? 0 : m_count - 1, endPoint, a, b);
    // A single point is both ends at once and has no neighbour, so that output is left alone.
    if (m_count >= 2) {
        GetPolyPoint(end == 0 ? 1 : m_count - 2, neighbour, a, b);
    }
}

bool HevKrUI3DPolyTreeKnot::FindClosestEnd(const HevKrUI3DPolyTreeKnot* other, double& best, int ownEnd,
                                           int& otherEnd) const {
    if (other == nullptr || m_count < 2 || (ownEnd != 0 && ownEnd != 1)) {
        return false;
    }
    Krx3DPoint x, unused;
    GetEndPoints(ownEnd, x, unused);
    bool found = false;
    for (int i = 0; i < 2 && other->m_count >= 1; ++i) {
        Krx3DPoint y;
        other->GetEndPoints(i, y, unused);
        const double d = x.DistanceTo(y);
        // best is both limit and result, so a caller can carry it through several calls. Starting
        // at 5 with distances 3 and 2, it ends at 2 with otherEnd = 1. The strict comparison keeps
        // the earlier end on a tie, and otherEnd is written only when something closer is found.
        if (d < best) {
            best = d;
            otherEnd = i;
            found = true;
        }
    }
    return found;
}

void HevKrUI3DPolyTreeKnot::ProjectOntoLine(bool average, const Krx3DPoint& anchor, Krx3DPoint& point,
                                            const Krx3DPoint& target) {
    // When averaging, the line passes through anchor parallel to the direction from point to
    // target; otherwise it runs through anchor and target themselves. With the anchor at the
    // origin and the target at (10, 0, 0), the point (4, 3, 0) drops to (4, 0, 0) in the second
    // case.
    const Krx3DLine line = average ? Krx3DLine(anchor, target - point) : Krx3DLine(anchor, target);
    Krx3DPoint foot;
    line.ClosestPoint(point, foot);
    point = foot;
}

void HevKrUI3DPolyTreeKnot::SetEndPoint(int neighbourMode, int end, bool average, const Krx3DPoint& point,
                                        const Krx3DPoint& neighbourTarget) {
    if (m_count < 2 || (end != 0 && end != 1) || !point.IsDefined() ||
        (neighbourMode == 1 && !neighbourTarget.IsDefined())) {
        return;
    }
    const int endIndex = end == 0 ? 0 : m_count - 1;
    Krx3DPoint target = point;
    if (average) {
        Krx3DPoint current, unused;
        GetEndPoints(end, current, unused);
        // Averaging meets halfway: an end at x = 0 and a given point at x = 2 give x = 1.
        target = (current + point) / 2.0;
    }
    // The end is written before its neighbour because the write may move target onto a support.
    // The moved position is then the anchor of the line on which the neighbour is placed.
    SetPolyPoint(endIndex, target, true);
    if (neighbourMode != 1) {
        return;
    }
    const int neighbourIndex = end == 0 ? 1 : m_count - 2;
    Krx3DPoint neighbour;
    Krx3DVector a, b;
    GetPolyPoint(neighbourIndex, neighbour, a, b);
    ProjectOntoLine(average, target, neighbour, neighbourTarget);
    SetPolyPoint(neighbourIndex, neighbour, false);
}

void HevKrUI3DPolyTreeKnot::GetDirections(std::vector<Krx3DVector>& first, std::vector<Krx3DVector>& second) const {
    const size_t n = static_cast<size_t>(std::max(m_count, 0));
    first.assign(n, Krx3DVector());
    second.assign(n, Krx3DVector());
    for (size_t k = 0; k < n; ++k) {
        Krx3DPoint p;
        GetPolyPoint(static_cast<int>(k), p, first[k], second[k]);
        // Normalizes the copies only; the vectors kept by the leaves' handles retain their
        // lengths.
        first[k].Normalize();
        second[k].Normalize();
    }
}

namespace {
namespace poly_knot {

// Two handles of the same support: the same handle, or handles over the
// same host object.
bool HoldsSupport(const std::vector<HevKrRefPtr<HevKrTopObject>>& list, const HevKrTopObject* candidate) {
    for (const HevKrRefPtr<HevKrTopObject>& o : list) {
        if (o.Get() == candidate || (o && o->IsSameONObject(candidate))) {
            return true;
        }
    }
    return false;
}

}  // namespace poly_knot
}  // namespace

void HevKrUI3DPolyTreeKnot::CollectSupports(std::vector<HevKrRefPtr<HevKrTopObject>>& out) const {
    out.clear();
    if (m_leaf) {
        if (m_tool && m_tool->GetSupportBody()) {
            out.push_back(m_tool->GetSupportBody());
        }
        return;
    }
    if (!m_first || !m_second) {
        return;
    }
    m_first->CollectSupports(out);
    // The second child needs its own list, since CollectSupports clears its argument and would
    // wipe what the first child delivered. Merging then skips supports already present, so one
    // shared by both children appears once, at the first child's position.
    std::vector<HevKrRefPtr<HevKrTopObject>> more;
    m_second->CollectSupports(more);
    for (const HevKrRefPtr<HevKrTopObject>& o : more) {
        if (!poly_knot::HoldsSupport(out, o.Get())) {
            out.push_back(o);
        }
    }
}

void HevKrUI3DPolyTreeKnot::WriteBackToLeaves() {
    if (!m_tool) {
        return;
    }
    // Takes the points from this knot's own tool, which must therefore hold m_count of them. On an
    // inner knot they go down through WritePoint. p is a local copy, so a position changed by a
    // leaf's support does not return to the joined tool here.
    for (int k = 0; k < m_count; ++k) {
        Krx3DPoint p;
        m_tool->GetPoint(k, p);
        const bool endFlag = k == 0 || k == m_count - 1;
        if (m_leaf) {
            m_tool->ProjectPointOnSupport(k, p, endFlag);
        } else {
            WritePoint(k, p, endFlag);
        }
    }
}

void HevKrUI3DPolyTreeKnot::SetEndFixCount(int end, int count) {
    // Stores the count on this knot only; the tools receive it through PropagateEndFixCounts. An
    // end other than 0 or 1 is ignored.
    if (end == 0) {
        m_fixStart = count;
    } else if (end == 1) {
        m_fixEnd = count;
    }
}

void HevKrUI3DPolyTreeKnot::PropagateEndFixCounts() {
    if (m_leaf) {
        if (m_tool) {
            m_tool->SetFixCounts(m_fixStart, m_fixEnd);
        }
        return;
    }
    if (!m_first || !m_second) {
        return;
    }
    // The first child keeps the joined count of the end it forms; the count
    // of the joined polygon's other end belongs to the second child's free
    // end.
    int passed = 0;
    // For a joined polygon with start 2 and end 1, where both children meet at their ends, the
    // first child gets start 2 and the second gets start 1. The counts at the joint itself are not
    // changed in either child.
    if (m_firstEndJoined) {
        m_first->m_fixStart = m_fixStart;
        passed = m_fixEnd;
    } else {
        m_first->m_fixEnd = m_fixEnd;
        passed = m_fixStart;
    }
    if (m_secondEndJoined) {
        m_second->m_fixStart = passed;
    } else {
        m_second->m_fixEnd = passed;
    }
    m_first->PropagateEndFixCounts();
    m_second->PropagateEndFixCounts();
}

void HevKrUI3DPolyTreeKnot::AttachJoinedTool(HevKrUI3DPolyTool* tool) {
    // The tool must be stored first, because RefreshJoinedPolygon returns at once without one. The
    // fixed counts follow after the points are in place. Passing null just detaches the tool.
    m_tool = tool;
    if (tool == nullptr) {
        return;
    }
    RefreshJoinedPolygon();
    tool->SetFixCounts(m_fixStart, m_fixEnd);
}

void HevKrUI3DPolyTreeKnot::RefreshJoinedPolygon() {
    if (!m_tool) {
        return;
    }
    std::vector<Krx3DPoint> points(static_cast<size_t>(std::max(m_count, 0)));
    // On an inner knot GetPolyPoint reads from the children, not from m_tool, so the joined
    // polygon is rebuilt from the current leaf points and the joint enters it once.
    for (int k = 0; k < m_count; ++k) {
        Krx3DVector a, b;
        GetPolyPoint(k, points[static_cast<size_t>(k)], a, b);
    }
    m_tool->SetPoints(points);
}

void HevKrUI3DPolyTreeKnot::SetSuppressed(bool suppressed) {
    // Affects only the tool held by this knot; the children are not visited.
    if (m_tool) {
        m_tool->SetDisplaySuppressed(suppressed);
    }
}
