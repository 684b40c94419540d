/*
 * Joins curves whose ends lie near each other into longer ones, working on indices first and on
 * geometry last. Input entries are screened, then greedily strung into chains of Link records,
 * with one flag per input making sure that a curve enters a single chain. Only after every chain
 * is settled are the curves copied, reversed where needed and assembled. The inputs are never
 * modified, and the caller's arrays are appended to in the final steps, when nothing can be
 * refused any more.
 */
#include "platform/host/algorithms/rhino_merge_curves.h"

#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace zh {
namespace {

constexpr double kLargestTolerance = 1e3;

// One step of a chain: an index into the input array and whether the curve is walked from its end
// to its start. The flag alone swaps the ends in StartOf and EndOf; geometry is reversed later, in
// CopyOf.
struct Link {
    int curve = -1;
    bool reversed = false;
};

// Finite end points matter because the chaining compares distances, and a NaN distance would fail
// every comparison.
bool Usable(const ON_Curve* curve) {
    if (curve == nullptr) {
        return false;
    }
    const ON_Interval domain = curve->Domain();
    if (!std::isfinite(domain[0]) || !std::isfinite(domain[1]) || !(domain[0] < domain[1])) {
        return false;
    }
    const ON_3dPoint a = curve->PointAtStart();
    const ON_3dPoint b = curve->PointAtEnd();
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && std::isfinite(b.x) &&
           std::isfinite(b.y) && std::isfinite(b.z);
}

ON_3dPoint StartOf(const ON_Curve& curve, bool reversed) { return reversed ? curve.PointAtEnd() : curve.PointAtStart(); }
ON_3dPoint EndOf(const ON_Curve& curve, bool reversed) { return reversed ? curve.PointAtStart() : curve.PointAtEnd(); }

// Returns a new curve the caller owns, or null when no copy can be made or the copy refuses to
// reverse.
ON_Curve* CopyOf(const ON_Curve& curve, bool reversed) {
    ON_Curve* copy = curve.DuplicateCurve();
    if (copy == nullptr) {
        copy = curve.NurbsCurve();
    }
    if (copy != nullptr && reversed && !copy->Reverse()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

}  // namespace

int MergeCurvesByChaining(const ON_SimpleArray<const ON_Curve*>& curves, ON_SimpleArray<ON_Curve*>& merged,
                          double tolerance, bool bPreserveDirection, ON_SimpleArray<int>* key) {
    if (!std::isfinite(tolerance) || !(tolerance > 0.0) || tolerance >= kLargestTolerance) {
        return 0;
    }
    const int n = curves.Count();
    // True while a curve is usable and in no chain yet. Unusable entries stay false, so later
    // loops never dereference a null entry.
    std::vector<bool> free(static_cast<std::size_t>(n), false);
    int usable = 0;
    for (int i = 0; i < n; ++i) {
        if (Usable(curves[i])) {
            free[static_cast<std::size_t>(i)] = true;
            ++usable;
        }
    }
    if (usable == 0) {
        return 0;
    }

    std::vector<std::deque<Link>> chains;
    for (int first = 0; first < n; ++first) {
        if (!free[static_cast<std::size_t>(first)]) {
            continue;
        }
        free[static_cast<std::size_t>(first)] = false;
        std::deque<Link> chain{Link{first, false}};
        for (;;) {
            const Link& head = chain.front();
            const Link& tail = chain.back();
            const ON_3dPoint chainStart = StartOf(*curves[head.curve], head.reversed);
            const ON_3dPoint chainEnd = EndOf(*curves[tail.curve], tail.reversed);
            // A lone curve shorter than the tolerance has near ends without being closed: at
            // tolerance 0.01, an open curve spanning 0.004 must still be allowed to grow, hence
            // the IsClosed test.
            if (chainStart.DistanceTo(chainEnd) <= tolerance && (chain.size() > 1 || curves[head.curve]->IsClosed())) {
                break;  // closed
            }
            double best = tolerance;
            bool found = false;
            Link choice;
            bool append = true;
            for (int i = 0; i < n; ++i) {
                if (!free[static_cast<std::size_t>(i)]) {
                    continue;
                }
                const ON_Curve& c = *curves[i];
                const struct {
                    double distance;
                    bool append;
                    bool reversed;
                } options[4] = {{c.PointAtStart().DistanceTo(chainEnd), true, false},
                                {c.PointAtEnd().DistanceTo(chainEnd), true, true},
                                {c.PointAtEnd().DistanceTo(chainStart), false, false},
                                {c.PointAtStart().DistanceTo(chainStart), false, true}};
                for (const auto& option : options) {
                    if (option.reversed && bPreserveDirection) {
                        continue;
                    }
                    // The second clause admits a first candidate exactly at the tolerance;
                    // afterwards only a strictly nearer one wins, so ties keep the earlier option.
                    if (option.distance < best || (!found && option.distance <= best)) {
                        best = option.distance;
                        found = true;
                        choice = Link{i, option.reversed};
                        append = option.append;
                    }
                }
            }
            if (!found) {
                break;
            }
            // Each pass uses up one free curve, which bounds the loop.
            free[static_cast<std::size_t>(choice.curve)] = false;
            if (append) {
                chain.push_back(choice);
            } else {
                chain.push_front(choice);
            }
        }
        chains.push_back(std::move(chain));
    }

    // Build every merged curve before handing any out, so a failure leaves
    // the outputs as they were.
    std::vector<std::unique_ptr<ON_Curve>> made;
    std::vector<int> into(static_cast<std::size_t>(n), -1);
    for (std::size_t ci = 0; ci < chains.size(); ++ci) {
        const std::deque<Link>& chain = chains[ci];
        std::unique_ptr<ON_Curve> curve;
        if (chain.size() == 1) {
            curve.reset(CopyOf(*curves[chain.front().curve], chain.front().reversed));
        } else {
            auto poly = std::make_unique<ON_PolyCurve>();
            bool ok = true;
            for (const Link& link : chain) {
                ON_Curve* segment = CopyOf(*curves[link.curve], link.reversed);
                // The polycurve owns a segment once Append succeeds; otherwise it is deleted here,
                // which is harmless for null.
                if (segment == nullptr || !poly->Append(segment)) {
                    delete segment;
                    ok = false;
                    break;
                }
            }
            if (ok) {
                curve = std::move(poly);
            }
        }
        if (!curve) {
            return 0;
        }
        for (const Link& link : chain) {
            into[static_cast<std::size_t>(link.curve)] = static_cast<int>(ci);
        }
        made.push_back(std::move(curve));
    }
    for (auto& curve : made) {
        // Ownership passes to whoever holds the merged array.
        merged.Append(curve.release());
    }
    if (key != nullptr) {
        for (int i = 0; i < n; ++i) {
            // With two curves already in merged before the call, a key of 0 means merged[2].
            key->Append(into[static_cast<std::size_t>(i)]);
        }
    }
    return static_cast<int>(made.size());
}

}  // namespace zh
