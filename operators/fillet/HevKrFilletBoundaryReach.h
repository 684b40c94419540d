// Whether a body's boundary comes within a distance of a point, asked many
// times of one body: its boundary edges gathered once, and each edge searched
// only where it can come that near.
#pragma once

#include <cstddef>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopBody.h"

class HevKrTopEdge;

// The box of the control points of the curve an edge's closest-point search
// measures (its space curve where it has one), which holds that curve;
// false where it bounds nothing (no curve, no 3-D NURBS form, a weight that
// is not positive, a value that is not finite).
bool HevKrFilletEdgeControlBox(const HevKrTopEdge& edge, double* lo, double* hi);

class HevKrFilletBoundaryReach {
public:
    // The boundary edges of the body as it is now (a later change of the
    // body is not seen); the body is kept by reference and must outlive this.
    explicit HevKrFilletBoundaryReach(const HevKrTopBody& body);
    // The same over the body's boundary edges as the caller already holds
    // them (so that one of them can be left out by its handle).
    HevKrFilletBoundaryReach(const HevKrTopBody& body, const std::vector<HevKrRefPtr<HevKrTopCell>>& cells);

    // True where some boundary edge of the body lies within `within` of the
    // point: the answer of body.DistanceToPoint(point) <= within, the edges
    // that cannot come that near skipped, the others measured as that does.
    // `skip`, where given, is an edge of the boundary left out.
    bool Within(const Krx3DPoint& point, double within, const HevKrTopEdge* skip = nullptr) const;

private:
    void Gather();
    const HevKrTopBody& m_body;
    bool m_surface = false;
    std::vector<HevKrRefPtr<HevKrTopCell>> m_cells;
    // An edge with the box of its curve's control points (which holds the
    // curve), or none where the curve has no exact NURBS form.
    struct Edge {
        const HevKrTopEdge* edge = nullptr;
        bool boxed = false;
        double lo[3] = {0.0, 0.0, 0.0};
        double hi[3] = {0.0, 0.0, 0.0};
    };
    std::vector<Edge> m_edges;
    // The boxed edges sorted by where their boxes start on the axis the boxes
    // spread most on (a point looks only at those whose extent on it comes
    // within its reach), with the longest extent on it and the largest
    // coordinate of any box; the edges without a box, always searched.
    int m_axis = 0;
    std::vector<std::size_t> m_sorted;
    std::vector<double> m_starts;
    double m_longest = 0.0;
    double m_size = 0.0;
    std::vector<std::size_t> m_unboxed;
};
