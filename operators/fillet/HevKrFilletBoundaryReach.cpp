#include "operators/fillet/HevKrFilletBoundaryReach.h"

#include <algorithm>
#include <cmath>

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"

bool HevKrFilletEdgeControlBox(const HevKrTopEdge& edge, double* lo, double* hi) {
    const HevKrTopEdgeImpl* impl = edge.GetEdgeImpl();
    if (impl == nullptr) return false;
    const ON_Curve* curve = ON_Curve::Cast(impl->GetSpaceCurve().object);
    if (curve == nullptr) curve = ON_Curve::Cast(impl->GetEdgeObject().object);
    ON_NurbsCurve nurbs;
    if (curve == nullptr || curve->GetNurbForm(nurbs) <= 0 || nurbs.Dimension() != 3) return false;
    for (int i = 0; nurbs.IsRational() && i < nurbs.CVCount(); ++i) {
        if (!(nurbs.Weight(i) > 0.0)) return false;
    }
    if (!nurbs.GetBBox(lo, hi, false)) return false;
    for (int c = 0; c < 3; ++c) {
        if (!std::isfinite(lo[c]) || !std::isfinite(hi[c])) return false;
    }
    return true;
}

HevKrFilletBoundaryReach::HevKrFilletBoundaryReach(const HevKrTopBody& body) : m_body(body) {
    // A surface body's boundary is its edges; any other body is measured as
    // DistanceToPoint measures it.
    m_surface = body.GetDimensionKind() == 2;
    if (!m_surface) return;
    body.GetBoundaryCells(1, m_cells);
    Gather();
}

HevKrFilletBoundaryReach::HevKrFilletBoundaryReach(const HevKrTopBody& body,
                                                   const std::vector<HevKrRefPtr<HevKrTopCell>>& cells)
    : m_body(body) {
    m_surface = body.GetDimensionKind() == 2;
    if (!m_surface) return;
    m_cells = cells;
    Gather();
}

void HevKrFilletBoundaryReach::Gather() {
    for (const HevKrRefPtr<HevKrTopCell>& cell : m_cells) {
        const HevKrTopEdge* edge = dynamic_cast<const HevKrTopEdge*>(cell.Get());
        if (edge == nullptr) continue;
        Edge entry;
        entry.edge = edge;
        entry.boxed = HevKrFilletEdgeControlBox(*edge, entry.lo, entry.hi);
        m_edges.push_back(entry);
    }
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        const Edge& entry = m_edges[i];
        if (!entry.boxed) {
            m_unboxed.push_back(i);
            continue;
        }
        m_sorted.push_back(i);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], entry.lo[k]);
            hi[k] = std::max(hi[k], entry.hi[k]);
            m_size = std::max({m_size, std::fabs(entry.lo[k]), std::fabs(entry.hi[k])});
        }
    }
    if (m_sorted.empty()) return;
    for (int k = 1; k < 3; ++k) {
        if (hi[k] - lo[k] > hi[m_axis] - lo[m_axis]) m_axis = k;
    }
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [&](std::size_t a, std::size_t b) { return m_edges[a].lo[m_axis] < m_edges[b].lo[m_axis]; });
    for (const std::size_t i : m_sorted) {
        m_starts.push_back(m_edges[i].lo[m_axis]);
        m_longest = std::max(m_longest, m_edges[i].hi[m_axis] - m_edges[i].lo[m_axis]);
    }
}

bool HevKrFilletBoundaryReach::Within(const Krx3DPoint& point, double within, const HevKrTopEdge* skip) const {
    if (!m_surface) return m_body.DistanceToPoint(point, 0.0) <= within;
    if (!(within >= 0.0)) return false;
    // The search within a reach a little beyond the distance asked skips
    // only edges that no rounding could bring within it; an edge it finds is
    // measured by the whole search, so that the answer is the same as the
    // nearest edge's distance compared with the distance asked.
    const double reach = within + 1e-9 * std::max(1.0, within);
    auto answers = [&](const Edge& entry) {
        if (entry.edge == skip) return false;
        if (entry.boxed) {
            // Outside the control box by more than the reach (and its
            // rounding, relative to the box's place): no point of the curve
            // comes that near.
            double gap2 = 0.0, size = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double g = std::max(entry.lo[k] - point[k], point[k] - entry.hi[k]);
                if (g > 0.0) gap2 += g * g;
                size = std::max({size, std::fabs(entry.lo[k]), std::fabs(entry.hi[k])});
            }
            const double slack = reach + 1e-9 * size;
            if (gap2 > slack * slack) return false;
        }
        const HevKrTopEdge* edge = entry.edge;
        if (edge->ClosestPointWithin(point, reach) < 0.0) return false;
        const double d = edge->ClosestPoint(point, nullptr, nullptr);
        return d >= 0.0 && d <= within;
    };
    if (!(std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]) && std::isfinite(reach))) {
        for (const Edge& entry : m_edges) {
            if (answers(entry)) return true;
        }
        return false;
    }
    // A box whose extent on the sorted axis lies farther from the point than
    // any box's slack (with room for the rounding of the squares compared
    // above) lies farther in space too: it is skipped above as well.
    const double x = point[m_axis];
    const double margin = 1e-9 * m_size + 1e-12 * (std::fabs(x) + reach + m_size);
    const double low = x - reach - margin, high = x + reach + margin;
    const auto first = std::lower_bound(m_starts.begin(), m_starts.end(), low - m_longest);
    const auto last = std::upper_bound(first, m_starts.end(), high);
    for (auto it = first; it != last; ++it) {
        const Edge& entry = m_edges[m_sorted[std::size_t(it - m_starts.begin())]];
        if (entry.hi[m_axis] < low) continue;
        if (answers(entry)) return true;
    }
    for (const std::size_t i : m_unboxed) {
        if (answers(m_edges[i])) return true;
    }
    return false;
}
