// Whether a point lies within a reach of some curve of a set, asked for many
// points of one set (the free boundary of a support, the wire it is cut along).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "operators/fillet/HevKrFilletBoundaryReach.h"
#include "platform/host/base/opennurbs_bounding_box.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "topology/HevKrTopEdge.h"

// Curves a point is searched on, each with its box: a point farther from a
// box than the reach needs no search of its curve, so a support of many
// faces costs a search of the few edges beside each point, not of all. The
// boxes are kept sorted along the axis they spread most on, so that a point
// looks only at those whose extent on that axis comes within its reach (a
// point of each edge of a long chain otherwise walks every box of the
// chain); whether a point is near is what the walk over every box says.
class HevKrFilletCurvesNearby {
public:
    // A curve, kept by reference (it must outlive this).
    void Add(const ON_Curve& curve) {
        curves.emplace_back(curve.BoundingBox(), &curve);
        curveSeeds.push_back(std::nan(""));
        sorted = false;
    }
    // An edge searched through its own topology where no brep holds it (the
    // box of its exact NURBS form where it has one, else it is always searched).
    void Add(const HevKrRefPtr<HevKrTopEdge>& edge) {
        ON_BoundingBox box;
        double lo[3], hi[3];
        if (edge && HevKrFilletEdgeControlBox(*edge, lo, hi)) box = ON_BoundingBox(ON_3dPoint(lo), ON_3dPoint(hi));
        edges.emplace_back(box, edge);
        edgeSeeds.push_back(std::nan(""));
        sorted = false;
    }
    // Whether some curve or edge comes within `reach` of the point.
    bool Near(const ON_3dPoint& q, double reach) const {
        if (!sorted) Sort();
        const bool finite = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(reach);
        // A point of the curve within the reach answers at once: the foot
        // Newton's method finds from where the curve last answered (the
        // points asked for run along an edge, each beside the one before)
        // is a point of the curve, and where it lies that near, the curve
        // does. Elsewhere the whole curve is searched.
        auto curveNear = [&](std::size_t i) {
            const auto& [box, curve] = curves[i];
            const double away = box.MinimumDistanceTo(q);
            if (!(away <= reach)) return false;
            double& seed = curveSeeds[i];
            if (!std::isfinite(seed)) seed = curve->Domain().Mid();
            double s = seed;
            if (LocalFoot(*curve, q, s) && curve->PointAt(s).DistanceTo(q) <= reach) {
                seed = s;
                return true;
            }
            double t = 0.0;
            if (!curve->GetClosestPoint(q, &t) || !(curve->PointAt(t).DistanceTo(q) <= reach)) return false;
            seed = t;
            return true;
        };
        const Krx3DPoint p(q.x, q.y, q.z);
        auto edgeNear = [&](std::size_t i) {
            const auto& [box, e] = edges[i];
            // Rounding in the box's distance never drops an edge that answers.
            if (box.IsValid() && box.MinimumDistanceTo(q) > reach + 1e-9 * (std::fabs(reach) + 1.0)) return false;
            if (!e) return false;
            double& seed = edgeSeeds[i];
            if (!std::isfinite(seed)) {
                double t0 = 0.0, t1 = 0.0;
                e->GetDomain(t0, t1);
                seed = 0.5 * (t0 + t1);
            }
            double s = seed;
            const double local = std::isfinite(s) ? e->FollowClosestPoint(p, s, true) : -1.0;
            if (local >= 0.0 && local <= reach) {
                seed = s;
                return true;
            }
            const double d = e->ClosestPoint(p, nullptr, nullptr);
            return d >= 0.0 && d <= reach;
        };
        if (!finite) {
            for (std::size_t i = 0; i < curves.size(); ++i)
                if (curveNear(i)) return true;
            for (std::size_t i = 0; i < edges.size(); ++i)
                if (edgeNear(i)) return true;
            return false;
        }
        // A box whose extent on the axis lies farther from the point than the
        // reach (and the edges' allowance for rounding, with room to spare for
        // the rounding of the distance itself) is farther in space too.
        const double margin = 1e-9 * (std::fabs(reach) + 1.0) + 1e-12 * (std::fabs(q[axis]) + std::fabs(reach));
        const double low = q[axis] - reach - margin, high = q[axis] + reach + margin;
        for (const auto* order : {&curveOrder, &edgeOrder}) {
            const bool ofCurves = order == &curveOrder;
            const std::vector<double>& starts = ofCurves ? curveStarts : edgeStarts;
            const double longest = ofCurves ? curveLongest : edgeLongest;
            // Boxes starting at most `high`, and not ending before `low`.
            const std::size_t end = std::size_t(std::upper_bound(starts.begin(), starts.end(), high) - starts.begin());
            const std::size_t begin = std::size_t(std::lower_bound(starts.begin(), starts.begin() + end, low - longest) - starts.begin());
            for (std::size_t k = begin; k < end; ++k) {
                const std::size_t i = (*order)[k];
                const ON_BoundingBox& box = ofCurves ? curves[i].first : edges[i].first;
                if (box.m_max[axis] < low) continue;
                if (ofCurves ? curveNear(i) : edgeNear(i)) return true;
            }
        }
        for (const std::size_t i : curveAlways)
            if (curveNear(i)) return true;
        for (const std::size_t i : edgeAlways)
            if (edgeNear(i)) return true;
        return false;
    }

private:
    std::vector<std::pair<ON_BoundingBox, const ON_Curve*>> curves;
    // Edges searched through their own topology where no brep holds them
    // (the box of their exact NURBS form where they have one, else an
    // empty box and the edge is always searched).
    std::vector<std::pair<ON_BoundingBox, HevKrRefPtr<HevKrTopEdge>>> edges;

    // Where each curve last answered (its foot's parameter); NaN before.
    mutable std::vector<double> curveSeeds, edgeSeeds;

    // A local foot of the point on the curve by Newton's method from t
    // (an end of an open curve where the distance falls beyond it); false
    // where it does not settle in a few steps.
    static bool LocalFoot(const ON_Curve& curve, const ON_3dPoint& q, double& t) {
        const ON_Interval domain = curve.Domain();
        double s = std::min(std::max(t, domain[0]), domain[1]);
        for (int step = 0; step < 12; ++step) {
            ON_3dPoint c;
            ON_3dVector d1, d2;
            if (!curve.Ev2Der(s, c, d1, d2)) return false;
            const ON_3dVector r = c - q;
            const double g = r * d1, h = d1 * d1 + r * d2, length = d1.Length();
            if (!(length > 0.0) || !std::isfinite(g) || !std::isfinite(h)) return false;
            const bool atEnd = (s <= domain[0] && g > 0.0) || (s >= domain[1] && g < 0.0);
            // Whether the curve closes is asked only at an end (three of its
            // points each time): most feet settle inside.
            if (atEnd && curve.IsClosed()) return false;
            if (atEnd || std::fabs(g) <= 1e-10 * length * (1.0 + r.Length())) {
                t = s;
                return true;
            }
            if (!(h > 0.0)) return false;
            s = std::min(std::max(s - g / h, domain[0]), domain[1]);
        }
        return false;
    }

    mutable bool sorted = false;
    mutable int axis = 0;
    mutable std::vector<std::size_t> curveOrder, edgeOrder, curveAlways, edgeAlways;
    mutable std::vector<double> curveStarts, edgeStarts;
    mutable double curveLongest = 0.0, edgeLongest = 0.0;

    void Sort() const {
        // The axis the boxes' centres spread most on.
        ON_BoundingBox all;
        for (const auto& c : curves)
            if (c.first.IsValid()) all.Union(c.first);
        for (const auto& e : edges)
            if (e.first.IsValid()) all.Union(e.first);
        axis = 0;
        if (all.IsValid()) {
            const ON_3dVector spread = all.m_max - all.m_min;
            if (spread.y > spread[axis]) axis = 1;
            if (spread.z > spread[axis]) axis = 2;
        }
        auto build = [&](auto& list, std::vector<std::size_t>& order, std::vector<std::size_t>& always, std::vector<double>& starts,
                         double& longest) {
            order.clear();
            always.clear();
            starts.clear();
            longest = 0.0;
            for (std::size_t i = 0; i < list.size(); ++i) {
                const ON_BoundingBox& box = list[i].first;
                const bool usable = box.IsValid() && std::isfinite(box.m_min[axis]) && std::isfinite(box.m_max[axis]);
                (usable ? order : always).push_back(i);
            }
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return list[a].first.m_min[axis] < list[b].first.m_min[axis]; });
            for (const std::size_t i : order) {
                const ON_BoundingBox& box = list[i].first;
                starts.push_back(box.m_min[axis]);
                longest = std::max(longest, box.m_max[axis] - box.m_min[axis]);
            }
        };
        build(curves, curveOrder, curveAlways, curveStarts, curveLongest);
        build(edges, edgeOrder, edgeAlways, edgeStarts, edgeLongest);
        sorted = true;
    }
};
