/*
 * Builds one drawable per control point and per leg of a polygon, and keeps them in step with the
 * selection mask, the fixed ends and the last pick. The point drawables are the only store of the
 * positions: SetPointCount creates the parts and sizes the mask, SetPointPositions fills them, and
 * SetPoints runs both in that order. Picking projects the points and the drawn legs to the screen,
 * lets the nearer one win and leaves its index, end flag and picked point for the drag that
 * follows. The polygons also share one static list, through which a polygon measures to the
 * control points of the others.
 */
#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"

#include <algorithm>
#include <cmath>

#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxControlNetSymmetry.h"

namespace {

// Share of a leg covered by the ticks of its end points: the leg itself is
// drawn over the middle 60 %.
constexpr double kPolyTickShare = 0.2;
// Both limits stand for "nothing found". This one is also the distance PickPolygon gives a leg
// when segment picking is off, so that a point at any ordinary pixel distance beats it.
constexpr double kNoLeg = 1e20;
constexpr double kNoPoint = 1e30;

double PolyScreenDistance(const Krx2DPoint& a, const Krx2DPoint& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// A function-local static is built on first use, so a polygon created during static initialisation
// still finds a valid list. The entries are counted references: a registered polygon stays alive
// until Refresh removes it.
std::vector<HevKrRefPtr<HevKrUI3DPolyHandleRep>>& PolygonList() {
    static std::vector<HevKrRefPtr<HevKrUI3DPolyHandleRep>> list;
    return list;
}

}  // namespace

const std::vector<HevKrRefPtr<HevKrUI3DPolyHandleRep>>& HevKrUI3DPolyHandleRep::RegisteredPolygons() {
    return PolygonList();
}

// The polygon starts without points or legs; SetPointCount makes them later under the group
// created here. The attributes must be assigned before the group is made, since the group is built
// from them.
HevKrUI3DPolyHandleRep::HevKrUI3DPolyHandleRep(HevKrUI3DToolCont* toolContainer,
                                               const HevKrUI3DHandleAttrImpl& attributes)
    : HevKrUI3DHandleRep(toolContainer, true, attributes, 0, 0) {
    m_pointReps.reserve(10);
    m_legReps.reserve(10);
    m_firstDirections.reserve(50);
    m_secondDirections.reserve(50);
    m_backwardDirections.reserve(50);
    m_forwardDirections.reserve(50);
    PolygonList().emplace_back(this);
    m_attributes.Assign(attributes);
    // The attribute block carries no marker symbol of its own, so the markers
    // start shown; ResetTransform(10) hides them.
    m_markerHidden = false;
    m_group = HevKrMakeRef<HevKrUI3DHandleRep>(this, true, m_attributes, 0, 0);
}

HevKrUI3DPolyHandleRep::~HevKrUI3DPolyHandleRep() {
    for (auto& p : m_pointReps) {
        p->ReleaseImplementation();
    }
    for (auto& l : m_legReps) {
        l->ReleaseImplementation();
    }
    m_pointReps.clear();
    m_legReps.clear();
    if (m_group) {
        m_group->ReleaseImplementation();
    }
}

// The arrays and the count are emptied together, so the index lookups answer null and the
// direction getters fall back to their default afterwards.
void HevKrUI3DPolyHandleRep::DetachParts() {
    for (auto& p : m_pointReps) {
        p->ReleaseImplementation();
    }
    for (auto& l : m_legReps) {
        l->ReleaseImplementation();
    }
    m_pointReps.clear();
    m_legReps.clear();
    m_pointCount = 0;
    if (m_group) {
        m_group->ReleaseImplementation();
    }
}

void HevKrUI3DPolyHandleRep::Refresh() {
    auto& list = PolygonList();
    // An entry counts as this polygon when the pointers match or when IsSame says so.
    // NearestPointOfOtherPolygons uses the same test to leave the polygon itself out.
    auto it = std::find_if(list.begin(), list.end(), [this](const HevKrRefPtr<HevKrUI3DPolyHandleRep>& p) {
        return p.Get() == this || IsSame(p.Get());
    });
    if (it == list.end()) {
        return;
    }
    // Rotating moves the entry to the back and keeps the order of the others: removing B from A,
    // B, C, D gives A, C, D, B before the pop. The reference is thus held until the very last
    // step.
    std::rotate(it, it + 1, list.end());
    // Popping may release the last reference to this drawable: nothing of it
    // is touched afterwards.
    list.pop_back();
}

HevKrUI3DMeshPointRep* HevKrUI3DPolyHandleRep::GetPointRep(int index) const {
    return index >= 0 && index < static_cast<int>(m_pointReps.size()) ? m_pointReps[index].Get() : nullptr;
}

HevKrUI3DMeshLineRep* HevKrUI3DPolyHandleRep::GetLegRep(int index) const {
    return index >= 0 && index < static_cast<int>(m_legReps.size()) ? m_legReps[index].Get() : nullptr;
}

Krx2DPoint HevKrUI3DPolyHandleRep::Project(const Krx3DPoint& point) {
    Krx2DPoint s;  // (0, 0) without an active view
    HevKrCurrentView().WorldToScreen(point, s);
    return s;
}

// ------------------------------------------------------------- geometry

void HevKrUI3DPolyHandleRep::SetPointCount(int n) {
    // A negative count is treated as an empty polygon.
    n = std::max(n, 0);
    // With an unchanged count the drawables, their look and the selection mask all survive. A
    // different count rebuilds every part and starts an empty selection.
    if (n == m_pointCount) {
        return;
    }
    for (auto& p : m_pointReps) {
        p->ReleaseImplementation();
    }
    for (auto& l : m_legReps) {
        l->ReleaseImplementation();
    }
    m_pointReps.clear();
    m_legReps.clear();
    if (m_group) {
        m_group->ClearDrawables();
    }
    m_pointCount = n;
    HevKrUI3DHandleRep* group = m_group.Get();
    // n points have n - 1 legs, so 4 points give 3. The test for zero keeps -1 from wrapping to a
    // huge size.
    m_legReps.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    for (auto& l : m_legReps) {
        l = HevKrMakeRef<HevKrUI3DMeshLineRep>(group, m_attributes, false);
    }
    m_pointReps.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto rep = HevKrMakeRef<HevKrUI3DMeshPointRep>(group, m_attributes);
        // Bit 1 says that the point has a previous neighbour, bit 2 that it has a next one. Three
        // points get 2, 3 and 1, and a single point gets 0. The bits match the tick ends that
        // SetPointPositions supplies.
        rep->Init((i > 0 ? 1u : 0u) | (i < n - 1 ? 2u : 0u), !m_markerHidden);
        m_pointReps[i] = rep;
    }
    RecomputeFixed();
    // The fixed counts outlive a change of size and may now cover the whole polygon. The trailing
    // count then gives way so that one point stays active: with 2 leading and 2 trailing on 4
    // points it drops to 4 - 2 - 1 = 1, leaving point 2. When the leading count alone reaches the
    // point count, the trailing count becomes 0.
    if (m_pointCount - m_fixedTrailing - 1 < m_fixedLeading) {
        m_fixedTrailing = m_fixedLeading < m_pointCount ? m_pointCount - m_fixedLeading - 1 : 0;
        RecomputeFixed();
    }
    UpdateActiveRange();
    // The mask always has one entry per point. Old flags are dropped, because an index need not
    // mean the same point after the count changes.
    m_selection.assign(static_cast<size_t>(m_pointCount), 0);
}

void HevKrUI3DPolyHandleRep::SetPointPositions(const std::vector<Krx3DPoint>& points) {
    const int n = m_pointCount;
    // Surplus points are ignored. The second test requires the drawables to exist already, which
    // is why SetPoints sets the count first.
    if (static_cast<int>(points.size()) < n || static_cast<int>(m_pointReps.size()) != n) {
        return;
    }
    // Filler for the tick on the side where an end point has no neighbour, and for the last two
    // arguments of SetPositions.
    const Krx3DPoint origin;
    for (int i = 0; i < n; ++i) {
        const Krx3DPoint& p = points[i];
        // The tick ends a fifth of the way towards the neighbour: with the previous point at x = 0
        // and this one at x = 10 it ends at 0 * 0.2 + 10 * 0.8 = 8.
        const Krx3DPoint previous = i > 0 ? points[i - 1] * kPolyTickShare + p * (1.0 - kPolyTickShare) : origin;
        const Krx3DPoint next = i < n - 1 ? points[i + 1] * kPolyTickShare + p * (1.0 - kPolyTickShare) : origin;
        m_pointReps[i]->SetPositions(p, previous, next, origin, origin);
    }
    for (int i = 0; i + 1 < n; ++i) {
        // The leg is shortened by a fifth at both ends, so from x = 0 to x = 10 it runs from 2 to
        // 8 and meets the ticks. PickSegment works on these shortened ends, not on the control
        // points.
        const Krx3DVector v = (points[i + 1] - points[i]) * kPolyTickShare;
        m_legReps[i]->SetEnds(points[i] + v, points[i + 1] - v);
    }
}

void HevKrUI3DPolyHandleRep::SetPoints(const std::vector<Krx3DPoint>& points) {
    SetPointCount(static_cast<int>(points.size()));
    SetPointPositions(points);
    // Needed even though SetPointCount does it too, because that method returns early when the
    // count is unchanged.
    UpdateActiveRange();
    // The flag starts out set, so the first non-empty point list fixes the plane once.
    // SetSymmetryPlane clears it, which protects a plane given explicitly from being overwritten
    // here.
    if (m_symmetryPending && m_pointCount > 0) {
        ComputeSymmetryPlane();
        m_symmetryPending = false;
    }
}

void HevKrUI3DPolyHandleRep::GetPoints(std::vector<Krx3DPoint>& points) const {
    points.resize(m_pointReps.size());
    for (size_t i = 0; i < m_pointReps.size(); ++i) {
        points[i] = m_pointReps[i]->GetPosition();
    }
}

Krx3DPoint HevKrUI3DPolyHandleRep::GetPoint(int index) const {
    const HevKrUI3DMeshPointRep* rep = GetPointRep(index);
    return rep != nullptr ? rep->GetPosition() : Krx3DPoint();
}

// Redraws the legs from the positions the point drawables hold now, for use after points were
// moved one by one. The ticks belong to the point drawables and are not touched.
void HevKrUI3DPolyHandleRep::RebuildSegments() {
    if (m_pointCount <= 0) {
        return;
    }
    std::vector<Krx3DPoint> points;
    GetPoints(points);
    for (int i = 0; i + 1 < static_cast<int>(points.size()) && i < static_cast<int>(m_legReps.size()); ++i) {
        const Krx3DVector v = (points[i + 1] - points[i]) * kPolyTickShare;
        m_legReps[i]->SetEnds(points[i] + v, points[i + 1] - v);
    }
}

// Unlike DetachParts, this only empties the group and does not release it, so SetPoints can build
// a new polygon under it.
void HevKrUI3DPolyHandleRep::ClearPolygon() {
    for (auto& p : m_pointReps) {
        p->ReleaseImplementation();
    }
    for (auto& l : m_legReps) {
        l->ReleaseImplementation();
    }
    m_pointReps.clear();
    m_legReps.clear();
    if (m_group) {
        m_group->ClearDrawables();
    }
    m_pointCount = 0;
}

void HevKrUI3DPolyHandleRep::SetFixedLeadingCount(int count) {
    // With 5 points and 2 fixed at the end, 2 is accepted (5 - 2 - 2 = 1 active) and 3 is refused,
    // which keeps the previous count. An empty polygon refuses every count, zero included, so the
    // points must be set first.
    if (count >= 0 && m_pointCount - m_fixedTrailing - count > 0) {
        m_fixedLeading = count;
    }
    RecomputeFixed();
    UpdateActiveRange();
}

void HevKrUI3DPolyHandleRep::SetFixedTrailingCount(int count) {
    if (count >= 0 && m_pointCount - count - m_fixedLeading > 0) {
        m_fixedTrailing = count;
    }
    RecomputeFixed();
    UpdateActiveRange();
}

void HevKrUI3DPolyHandleRep::UpdateActiveRange() {
    if (m_fixed) {
        // The range is inclusive: 6 points with 1 leading and 2 trailing fixed give points 1 to 3.
        SetActiveRange(m_fixedLeading, m_pointCount - m_fixedTrailing - 1);
    } else {
        SetAllActive();
    }
}

void HevKrUI3DPolyHandleRep::SetActiveRange(int first, int last) {
    for (int i = 0; i < static_cast<int>(m_legReps.size()); ++i) {
        // A leg is active only when both its ends are. For the range 1 to 3 those are legs 1 and
        // 2, since leg 3 already leads to the fixed point 4.
        m_legReps[i]->SetActive(first <= i && i < last);
    }
    for (int j = 0; j < static_cast<int>(m_pointReps.size()); ++j) {
        m_pointReps[j]->SetActive(first <= j && j <= last);
    }
}

void HevKrUI3DPolyHandleRep::SetAllActive() {
    for (auto& l : m_legReps) {
        l->SetActive(true);
    }
    for (auto& p : m_pointReps) {
        p->SetActive(true);
    }
}

// The flag also changes the search itself: while it is off, PickSegment no longer filters legs by
// their state, and PickPolygon disregards the distance it returns.
void HevKrUI3DPolyHandleRep::SetSegmentPickEnabled(bool on) {
    m_segmentPickEnabled = on;
    for (auto& l : m_legReps) {
        l->SetLinesEnabled(on);
    }
}

void HevKrUI3DPolyHandleRep::SetPointHighlightEnabled(bool on) {
    m_pointHighlightEnabled = on;
    for (auto& p : m_pointReps) {
        // A point is highlighted only when both the polygon's highlight and the point switch are
        // on. SetHighlight combines the same two flags, so the order of the two calls does not
        // matter for the result.
        p->SetHighlight(m_highlight && on, false);
    }
}

void HevKrUI3DPolyHandleRep::SetPreHighlightEnabled(bool on) { m_preHighlightEnabled = on; }

void HevKrUI3DPolyHandleRep::ClearMarkedColor() {
    for (auto& l : m_legReps) {
        l->SetFixed(false);
    }
    for (auto& p : m_pointReps) {
        p->SetFixed(false);
    }
}

void HevKrUI3DPolyHandleRep::MarkPoint(int index, int pointType) {
    // The earlier marks go first, so at most one point carries a type. An index outside the
    // polygon leaves no point marked.
    ClearPointMarks();
    if (HevKrUI3DMeshPointRep* rep = GetPointRep(index)) {
        rep->SetPointType(pointType);
    }
}

void HevKrUI3DPolyHandleRep::MarkAllPoints(int pointType) {
    for (auto& p : m_pointReps) {
        p->SetPointType(pointType);
    }
}

void HevKrUI3DPolyHandleRep::ClearPointMarks() { MarkAllPoints(0); }

void HevKrUI3DPolyHandleRep::SetSymmetryMark(bool on) {
    for (auto& l : m_legReps) {
        l->SetNetHighlighted(on);
    }
}

// ------------------------------------------------------------- colour

void HevKrUI3DPolyHandleRep::SetHighlight(int active, int dim) {
    // Remembered so that SetPointHighlightEnabled can bring the points back later. The legs follow
    // the argument directly and ignore the point switch.
    m_highlight = active != 0;
    for (auto& p : m_pointReps) {
        p->SetHighlight(m_highlight && m_pointHighlightEnabled, dim);
    }
    for (auto& l : m_legReps) {
        l->SetHighlight(active, dim);
    }
    HevKrUI3DHandleRep::SetHighlight(active, dim);
}

void HevKrUI3DPolyHandleRep::SetColor(int, int, int) {
    for (auto& l : m_legReps) {
        l->SetFixed(true);
    }
    for (auto& p : m_pointReps) {
        p->SetFixed(true);
    }
}

void HevKrUI3DPolyHandleRep::ResetTransform(int symbol) {
    m_attributes.ResetState();
    // Kept for drawables that do not exist yet: SetPointCount reads it when it creates new points,
    // so hidden markers stay hidden after a rebuild.
    m_markerHidden = symbol == 10;
    for (auto& p : m_pointReps) {
        p->ResetTransform(symbol);
    }
}

// ------------------------------------------------------------- directions

void HevKrUI3DPolyHandleRep::SetPointDirections(const std::vector<Krx3DVector>& first,
                                                const std::vector<Krx3DVector>& second) {
    // The lengths are not checked here. The getters compare them with the point count at each
    // read.
    m_firstDirections = first;
    m_secondDirections = second;
}

namespace {

// The array must match the point count exactly. After the count changes from 4 to 5, an old array
// of 4 directions gives (0, 0, 1) for every index instead of directions that belong to other
// points.
Krx3DVector DirectionAt(const std::vector<Krx3DVector>& directions, int count, int index) {
    if (static_cast<int>(directions.size()) == count && index >= 0 && index < count) {
        return directions[index];
    }
    return Krx3DVector(0, 0, 1);
}

}  // namespace

Krx3DVector HevKrUI3DPolyHandleRep::GetPointDirection(int index) const {
    return DirectionAt(m_firstDirections, m_pointCount, index);
}

Krx3DVector HevKrUI3DPolyHandleRep::GetSecondPointDirection(int index) const {
    return DirectionAt(m_secondDirections, m_pointCount, index);
}

Krx3DVector HevKrUI3DPolyHandleRep::GetBackwardDirection(int index) const {
    return DirectionAt(m_backwardDirections, m_pointCount, index);
}

Krx3DVector HevKrUI3DPolyHandleRep::GetForwardDirection(int index) const {
    return DirectionAt(m_forwardDirections, m_pointCount, index);
}

// ------------------------------------------------------------- selection

void HevKrUI3DPolyHandleRep::ClearSelection() { std::fill(m_selection.begin(), m_selection.end(), 0); }

void HevKrUI3DPolyHandleRep::SelectPoint(int index) {
    if (index >= 0 && index < static_cast<int>(m_selection.size())) {
        m_selection[index] = 1;
    }
    ApplySelectionLook();
}

void HevKrUI3DPolyHandleRep::SelectAll() {
    std::fill(m_selection.begin(), m_selection.end(), 1);
    ApplySelectionLook();
}

// Replaces the whole selection: points outside the range are deselected, and a range with first
// greater than last selects nothing.
void HevKrUI3DPolyHandleRep::SelectRange(int first, int last) {
    for (int i = 0; i < static_cast<int>(m_selection.size()); ++i) {
        m_selection[i] = first <= i && i <= last ? 1 : 0;
    }
    ApplySelectionLook();
}

// An index outside the polygon therefore clears the selection.
void HevKrUI3DPolyHandleRep::SelectOnly(int index) { SelectRange(index, index); }

void HevKrUI3DPolyHandleRep::DeselectPoint(int index) {
    if (index >= 0 && index < static_cast<int>(m_selection.size())) {
        m_selection[index] = 0;
    }
    ApplySelectionLook();
}

void HevKrUI3DPolyHandleRep::ToggleSelection(int index) {
    if (index >= 0 && index < static_cast<int>(m_selection.size())) {
        m_selection[index] = m_selection[index] != 0 ? 0 : 1;
    }
    ApplySelectionLook();
}

void HevKrUI3DPolyHandleRep::SetSelection(const std::vector<std::uint8_t>& mask) {
    if (mask.size() != m_selection.size()) {
        return;
    }
    m_selection = mask;
    ApplySelectionLook();
}

// Counts any non-zero flag, because SetSelection copies a caller's mask whose values need not be
// 1.
int HevKrUI3DPolyHandleRep::SelectedCount() const {
    return static_cast<int>(std::count_if(m_selection.begin(), m_selection.end(), [](std::uint8_t v) { return v != 0; }));
}

bool HevKrUI3DPolyHandleRep::IsSelected(int index) const {
    return index >= 0 && index < static_cast<int>(m_selection.size()) && m_selection[index] != 0;
}

void HevKrUI3DPolyHandleRep::ApplySelectionLook() {
    for (int i = 0; i < static_cast<int>(m_pointReps.size()); ++i) {
        // The point picked last looks selected even when its flag is 0. ClearSelection alters the
        // mask without calling this method, so the drawables show that change at the next call.
        m_pointReps[i]->SetSelected(IsSelected(i) || i == m_currentPickIndex, m_multiMove ? 1 : 0);
    }
}

bool HevKrUI3DPolyHandleRep::DeselectFixedPoints() {
    if (!m_fixed) {
        return false;
    }
    bool changed = false;
    for (int i = 0; i < static_cast<int>(m_selection.size()); ++i) {
        // The look is refreshed once after the loop, and only if a flag was really cleared.
        if (InFixedRange(i) && m_selection[i] != 0) {
            m_selection[i] = 0;
            changed = true;
        }
    }
    if (changed) {
        ApplySelectionLook();
    }
    return changed;
}

// ------------------------------------------------------------- picking

double HevKrUI3DPolyHandleRep::PickSegment(const Krx2DPoint& cursor, int& index, double& t, double& endFlag,
                                           Krx3DPoint& picked) const {
    // The output arguments are written only when a leg qualifies, so the caller must preset the
    // index to recognise a miss.
    double best = kNoLeg;
    for (int i = 0; i < static_cast<int>(m_legReps.size()); ++i) {
        const HevKrUI3DMeshLineRep& leg = *m_legReps[i];
        // With segment picking on, inactive legs and legs with disabled lines are no candidates.
        // With it off, every leg is examined.
        if (m_segmentPickEnabled && !(leg.IsActive() && leg.AreLinesEnabled())) {
            continue;
        }
        Krx3DPoint start, end;
        leg.GetEnds(start, end);
        const Krx2DPoint s = Project(start), e = Project(end);
        const double dx = e[0] - s[0], dy = e[1] - s[1];
        const double length2 = dx * dx + dy * dy;
        if (!(length2 > 0.0)) {
            continue;  // seen end-on: no foot on it
        }
        // Projects the cursor onto the leg as a fraction of its length. For a leg from (0, 0) to
        // (10, 0) and a cursor at (7, 3) the foot is 70 / 100 = 0.7 and the distance 3.
        const double foot = ((cursor[0] - s[0]) * dx + (cursor[1] - s[1]) * dy) / length2;
        // A foot beyond the ends is rejected, not clamped, which leaves the area around a control
        // point to PickPoint. The negated form also rejects a foot that is not a number.
        if (!(foot >= 0.0 && foot <= 1.0)) {
            continue;
        }
        const double d = std::hypot(cursor[0] - (s[0] + foot * dx), cursor[1] - (s[1] + foot * dy));
        // The strict comparison keeps the first of equally distant legs.
        if (d < best) {
            best = d;
            index = i;
            t = foot;
            // A foot of 0.7 gives flag 1 and the end of the drawn leg; a foot of exactly 0.5
            // counts as the start.
            endFlag = foot > 0.5 ? 1.0 : 0.0;
            picked = foot > 0.5 ? end : start;
        }
    }
    return best;
}

double HevKrUI3DPolyHandleRep::PickPoint(const Krx2DPoint& cursor, int& index) const {
    double best = kNoPoint;
    for (int i = 0; i < static_cast<int>(m_pointReps.size()); ++i) {
        const double d = PolyScreenDistance(Project(m_pointReps[i]->GetPosition()), cursor);
        // A distance that is not a number fails this comparison, so such a point never becomes the
        // best and the index keeps the caller's value. Fixed points take part like the others.
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return best;
}

bool HevKrUI3DPolyHandleRep::PickPolygon(const Krx3DPoint& cursor, int& index, bool& onPoint, Krx3DPoint& point) {
    // Cleared before the first return, so a failed pick leaves no point marked as current and no
    // threshold from an earlier drag.
    m_currentPickIndex = -1;
    m_dragThreshold = 0.0;
    if (m_pointReps.empty()) {
        return false;
    }
    const Krx2DPoint screen = Project(cursor);
    int legIndex = -1;
    double t = 0.0, legEnd = 0.0;
    Krx3DPoint legPoint;
    const double legDistance = PickSegment(screen, legIndex, t, legEnd, legPoint);
    // With segment picking off the leg loses to any point nearer than this limit, but its index
    // and foot parameter are still used below.
    const double l = m_segmentPickEnabled ? legDistance : kNoLeg;
    int pointIndex = 0;
    const double pointDistance = PickPoint(screen, pointIndex);
    // Points that do not project (not finite) are never picked.
    const bool pointFound = pointDistance < kNoPoint;
    if (!pointFound && legIndex < 0) {
        return false;
    }
    // A leg wins a tie, since a point must be strictly nearer.
    const bool pointWins = pointFound && (legIndex < 0 || l > pointDistance);
    // Taken from the nearest leg even when a point wins. If no leg qualified, t is still 0 and the
    // kind is 6.
    m_pickKind = t < 0.5 ? 6 : 5;
    if (pointWins) {
        onPoint = true;
        index = pointIndex;
        m_pickedPoint = m_pointReps[pointIndex]->GetPosition();
        // The reference of a point drag is the point itself, not an end of
        // the leg that was nearest.
        m_endFlag = 0.0;
        if (m_preHighlightEnabled) {
            m_pointReps[pointIndex]->SetSelected(true, 1);
        }
        m_currentPickIndex = pointIndex;
        m_currentIndex = pointIndex;
    } else {
        onPoint = false;
        index = legIndex;
        m_endFlag = legEnd;
        m_pickedPoint = legPoint;
        // Leg i joins points i and i + 1, so leg 2 with the foot at 0.8 gives point 3.
        const int nearer = legIndex + (m_endFlag > 0.5 ? 1 : 0);
        if (m_preHighlightEnabled) {
            // All legs light up, not just the picked one, because dragging a leg moves the whole
            // polygon.
            for (auto& leg : m_legReps) {
                leg->SetSelected(true, 0);
            }
            m_pointReps[nearer]->SetSelected(true, 0);
        }
        m_currentIndex = nearer;
        m_currentPickIndex = nearer;
    }
    point = m_pickedPoint;
    return true;
}

void HevKrUI3DPolyHandleRep::ClearPickHighlight(int index, bool onPoint) {
    if (onPoint) {
        if (HevKrUI3DMeshPointRep* rep = GetPointRep(index)) {
            // A selected point keeps its look; only the temporary highlight of the pick is
            // removed.
            if (!IsSelected(index)) {
                rep->SetSelected(false, 0);
            }
        }
        return;
    }
    // PickPolygon highlights every leg for a leg pick, so all of them are reset here and the index
    // is not needed.
    for (auto& leg : m_legReps) {
        leg->SetSelected(false, 0);
    }
    for (int i = 0; i < static_cast<int>(m_pointReps.size()); ++i) {
        if (!IsSelected(i)) {
            m_pointReps[i]->SetSelected(false, 0);
        }
    }
}

int HevKrUI3DPolyHandleRep::GetPickedEnd() const {
    if (m_currentIndex == 0 && m_endFlag < 0.5) {
        return 0;
    }
    // Here the current index is read as a leg, as SetPickedSegmentPoint stores it. With 5 points
    // the last leg is 3, so index 3 with flag 1 answers 1. A point pick leaves the flag at 0 and
    // cannot reach this case.
    if (m_pointCount == m_currentIndex + 2 && m_endFlag > 0.5) {
        return 1;
    }
    return -1;
}

void HevKrUI3DPolyHandleRep::SetPickedSegmentPoint(int index, Krx3DPoint& point) {
    const Krx3DPoint a = GetPoint(index);
    // The last point has no following leg; both ends then coincide and the flag makes no
    // difference.
    const Krx3DPoint b = index + 1 < m_pointCount ? GetPoint(index + 1) : a;
    // The end flag is 0 or 1: the end itself, not a rounded neighbour of it.
    point = m_endFlag <= 0.0 ? a : (m_endFlag >= 1.0 ? b : a + (b - a) * m_endFlag);
    m_currentIndex = index;
}

double HevKrUI3DPolyHandleRep::NeighbourScreenDistance(double factor, int index) const {
    if (index < 0 || index >= m_pointCount || index >= static_cast<int>(m_pointReps.size())) {
        return kNoPoint;
    }
    const Krx2DPoint here = Project(m_pointReps[index]->GetPosition());
    double best = kNoPoint;
    for (int k : {index - 1, index + 1}) {
        if (k >= 0 && k < static_cast<int>(m_pointReps.size())) {
            // The nearer neighbour decides. With a factor of 0.15 and neighbours 100 and 40 pixels
            // away the candidates are 30 and 12, so the answer is 12. A lone point has no
            // neighbour and keeps the limit value.
            best = std::min(best, 2.0 * factor * PolyScreenDistance(here, Project(m_pointReps[k]->GetPosition())));
        }
    }
    return best;
}

double HevKrUI3DPolyHandleRep::ComputeDragThreshold(int index) {
    if (index < 0 || index >= m_pointCount) {
        return kNoPoint;
    }
    // PickPolygon resets the threshold to 0, so it has to be computed after the pick. An index
    // outside the polygon leaves the stored value alone.
    m_dragThreshold = NeighbourScreenDistance(m_neighbourFactor, index);
    return m_dragThreshold;
}

double HevKrUI3DPolyHandleRep::NearestPointOfOtherPolygons(const Krx3DPoint& cursor, Krx3DPoint& point) const {
    const Krx2DPoint screen = Project(cursor);
    double best = kNoPoint;
    std::vector<Krx3DPoint> points;
    for (const auto& other : PolygonList()) {
        if (!other || other.Get() == this || IsSame(other.Get())) {
            continue;
        }
        // The buffer is reused and resized for each polygon, so an empty one contributes no
        // points.
        other->GetPoints(points);
        for (const Krx3DPoint& p : points) {
            const double d = PolyScreenDistance(Project(p), screen);
            if (d < best) {
                best = d;
                point = p;
            }
        }
    }
    return best;
}

bool HevKrUI3DPolyHandleRep::FindPointAtAxisOrigin(int& index) const {
    Krx3DPoint origin;
    m_axisLine.GetPoint(origin);
    for (int i = 0; i < static_cast<int>(m_pointReps.size()); ++i) {
        // The distance is squared, so the tolerance is 0.001 in model units. The first match wins,
        // and the index is not written when there is none.
        if (m_pointReps[i]->GetPosition().SquaredDistanceTo(origin) < 1e-6) {
            index = i;
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------- symmetry

void HevKrUI3DPolyHandleRep::ComputeSymmetryPlane() {
    if (m_pointCount < 1) {
        return;
    }
    const Krx3DPoint first = GetPoint(0), last = GetPoint(m_pointCount - 1);
    // The plane passes through the middle between the end points, with its normal along the line
    // joining them. Ends at x = 0 and x = 10 give the plane x = 5. The inner points play no part.
    m_symmetryPlane = KrxMatPlane((first + last) * 0.5, last - first);
}

void HevKrUI3DPolyHandleRep::RequestSymmetryPlane() {
    m_automaticSymmetry = true;
    if (m_pointCount > 0) {
        ComputeSymmetryPlane();
    } else {
        // SetPoints computes the plane as soon as it receives points.
        m_symmetryPending = true;
    }
}

void HevKrUI3DPolyHandleRep::SetSymmetryPlane(const KrxMatPlane& plane) {
    m_symmetryPlane = plane;
    // Clearing both flags keeps SetPoints, SetSymmetricEditing and IsSymmetric from replacing the
    // given plane.
    m_automaticSymmetry = false;
    m_symmetryPending = false;
}

void HevKrUI3DPolyHandleRep::SetSymmetricEditing(bool on) {
    m_symmetricEditing = on;
    // The points may have moved since the plane was last computed, so an automatic plane is
    // renewed when editing is switched on. A plane set explicitly stays.
    if (on && m_pointCount > 0 && m_automaticSymmetry) {
        ComputeSymmetryPlane();
    }
}

bool HevKrUI3DPolyHandleRep::HasAutomaticSymmetryPlane() const { return m_automaticSymmetry && !m_symmetryPending; }

bool HevKrUI3DPolyHandleRep::IsSymmetric() {
    if (m_pointCount <= 0) {
        return false;
    }
    std::vector<Krx3DPoint> points;
    GetPoints(points);
    // The polygon as one column of a grid: its mirror plane is the bisector
    // of its end points (the candidate across the single column has none).
    const int n = static_cast<int>(points.size());
    KrxMatPlane plane;
    // The points are passed as n rows and one column, and the test also hands back the plane it
    // found.
    const bool symmetric = IsPointGridSymmetric(points, plane, n, 1);
    if (m_automaticSymmetry && m_symmetryPending) {
        m_symmetryPlane = plane;
        m_symmetryPending = false;
    }
    return symmetric;
}

Krx3DPoint HevKrUI3DPolyHandleRep::MirrorPointInPlane(const Krx3DPoint& point, const KrxMatPlane& plane) {
    Krx3DPoint foot;
    plane.ProjectPoint(point, foot);
    // Going twice the way to the foot lands on the other side: for the plane x = 5, a point at x =
    // 2 has its foot at 5 and goes to 2 + 3 * 2 = 8. A point on the plane stays where it is.
    return point + (foot - point) * 2.0;
}

Krx3DPoint HevKrUI3DPolyHandleRep::MirrorPoint(const Krx3DPoint& point) const {
    return MirrorPointInPlane(point, m_symmetryPlane);
}

HevKrRefPtr<HevKrUI3DPolyHandleRep> CastToPolyHandleRep(const HevKrRefPtr<HevKrUI3DHandleRep>& drawable) {
    // The class is checked before the static cast, which performs no check of its own. A null
    // drawable also gives null.
    if (!drawable || !drawable->IsA(HevKrUI3DPolyHandleRep::StaticTypeDescriptor())) {
        return nullptr;
    }
    return HevKrRefPtr<HevKrUI3DPolyHandleRep>(static_cast<HevKrUI3DPolyHandleRep*>(drawable.Get()));
}
