// The match requests of the item tools: a boundary row (or the row through a
// boundary point) of one surface moved onto the nearest boundary row of
// another, or, at a free boundary, the surface made to leave the plane of its
// boundary at a right angle.
#include <cmath>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"

namespace {

// Farthest a neighbour's boundary row may lie from the requesting one.
constexpr double kMatchReach = 10.0;
// Out-of-plane distance below which a boundary row counts as planar.
constexpr double kPlanarTolerance = 0.001;

void ReadEdge(HevKrUI3DMeshTreeKnot& knot, int edge, std::vector<Krx3DPoint>& points,
              std::vector<Krx3DPoint>* inner) {
    int count = 0;
    int patches = 0;
    knot.GetEdgePoints(edge, count, patches, points, inner);
}

// The side of a boundary point's request and the point's index along it.
void SideOfPoint(int row, int column, int rows, int columns, int& side, int& index) {
    if (row == 0) {
        side = 0;
        index = column;
    } else if (column == columns - 1) {
        side = 1;
        index = row;
    } else if (row == rows - 1) {
        side = 2;
        index = columns - 1 - column;
    } else {
        side = 3;
        index = rows - 1 - row;
    }
}

}  // namespace

void HevKrUI3DMeshArray::OnMatchRequest(HevKrMeshRequestMatchEvent& event, HevKrEventSender&, int code) {
    if (!event.IsA(HevKrMeshRequestMatchEvent::StaticTypeDescriptor())) {
        return;
    }
    // While joined nets exist the list holds the whole forest with its
    // joined tools: a match of one surface would pull it apart under them,
    // and dropping the list would leave the joined surfaces hidden with no
    // tool. The request is left unanswered.
    for (const auto& knot : m_knots) {
        if (IsJoinedNet(*knot)) {
            return;
        }
    }
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    if (m_knots.empty()) {
        for (int i = 0; i < GetItemCount(); ++i) {
            m_knots.push_back(HevKrMakeRef<HevKrUI3DMeshTreeKnot>(GetItemTool(i), m_forceMerge));
        }
        SubscribeMatchRequests();
    }
    HevKrUI3DMeshTreeKnot* requester = GetKnot(code);
    if (requester == nullptr || requester->GetTool() == nullptr) {
        DropKnots();
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTreeKnot> keepRequester(requester);
    const bool withInner = event.mode == 1;
    const bool sideForm = event.side >= 0;
    const bool pointForm = !sideForm && event.row >= 0 && event.column >= 0;

    double best = 1e30;
    HevKrRefPtr<HevKrUI3DMeshTreeKnot> neighbour;
    int neighbourSide = -1;
    bool reversed = false;
    bool rowSide = false;
    for (size_t k = 0; k < m_knots.size(); ++k) {
        HevKrUI3DMeshTreeKnot* other = m_knots[k].Get();
        if (other == requester || !other->isLeaf) {
            continue;
        }
        int side = -1;
        bool otherReversed = false;
        bool fromRow = false;
        bool improved = false;
        if (sideForm) {
            improved = requester->FindClosestEdge(other, best, event.side, side, otherReversed);
        } else if (pointForm) {
            improved =
                requester->FindClosestCornerEdge(other, best, event.row, event.column, side, fromRow, otherReversed);
        }
        if (improved && std::sqrt(best) <= kMatchReach) {
            neighbour = HevKrRefPtr<HevKrUI3DMeshTreeKnot>(other);
            neighbourSide = side;
            reversed = otherReversed;
            rowSide = fromRow;
        }
    }

    const std::vector<Krx3DPoint> none;
    if (neighbour && sideForm) {
        std::vector<Krx3DPoint> target, targetInner, own, ownInner;
        ReadEdge(*neighbour, neighbourSide, target, withInner ? &targetInner : nullptr);
        ReadEdge(*requester, event.side, own, withInner ? &ownInner : nullptr);
        requester->SetEdgePoints(event.side, reversed, false, event.both, target, targetInner);
        if (event.both) {
            neighbour->SetEdgePoints(neighbourSide, reversed, false, true, own, ownInner);
            if (event.sideGiven) {
                ReadEdge(*neighbour, neighbourSide, target, withInner ? &targetInner : nullptr);
                requester->SetEdgePoints(event.side, reversed, true, false, target, targetInner);
            }
            if (HevKrUI3DMeshTool* tool = neighbour->GetTool()) {
                const HevKrRefPtr<HevKrUI3DMeshTool> keepTool(tool);
                tool->OnHandleEditState(nullptr, HevKrUIEditState());
            }
        }
    } else if (neighbour && pointForm) {
        std::vector<Krx3DPoint> target, targetInner;
        ReadEdge(*neighbour, neighbourSide, target, withInner ? &targetInner : nullptr);
        requester->MatchNetPoint(event.row, event.column, rowSide, reversed, target, targetInner);
    } else if (!neighbour && withInner && (sideForm || pointForm)) {
        // A free boundary: the inner row goes onto the boundary plane's
        // normals through the boundary points.
        int side = event.side;
        int index = -1;
        if (!sideForm) {
            SideOfPoint(event.row, event.column, requester->GetTool()->GetNetRowCount(),
                        requester->GetTool()->GetNetColumnCount(), side, index);
        }
        std::vector<Krx3DPoint> own, ownInner;
        ReadEdge(*requester, side, own, &ownInner);
        const size_t n = own.size();
        if (n >= 3 && ownInner.size() == n) {
            const KrxMatPlane plane(own[0], own[1], own[n - 1]);
            bool planar = true;
            for (size_t k = 2; k + 1 < n; ++k) {
                planar = planar && plane.DistanceTo(own[k]) < kPlanarTolerance;
            }
            if (planar) {
                Krx3DVector normal;
                plane.GetNormal(normal);
                for (size_t k = 0; k < n; ++k) {
                    if (index < 0 || static_cast<size_t>(index) == k) {
                        Krx3DLine(own[k], normal).ClosestPoint(ownInner[k], ownInner[k]);
                    }
                }
                requester->SetEdgePoints(side, false, false, false, own, ownInner);
            }
        }
    }
    DropKnots();
}
