// The coupling of the blend's two rails: straight lines between vertices of
// the two edge wires that the provisional result cuts the wires at. Three
// strategies: minimum distance between the vertices (HevKrMinDistCoupling),
// relative arc length along the wires, and pairing by index. The two ends of
// the wires are paired implicitly and get no line of their own.
#include "operators/blend/HevKrTopBlendOperator310.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DLine.h"
#include "topology/HevKrTopBody.h"

namespace {

// Below this the gap between the chains or a wire's length counts as none.
constexpr double kCouplingSmallLength = 0.001;
// The distance factor of the minimum distance when the end gap is none.
constexpr double kCouplingTouchingFactor = 1.3;
// The ratio of the pairing by index before the first pair sets it.
constexpr double kCouplingStartRatio = 1.1;
// Foot parameters strictly inside (lo, hi) of both segments are a crossing.
constexpr double kCouplingInsideLow = 0.001;
constexpr double kCouplingInsideHigh = 0.999;

// Distance from the point to the edge chain (foot when asked); -1 when the
// chain is no body or answers nothing.
double CouplingDistanceToChain(const HevKrRefPtr<HevKrTopObject>& chain, const Krx3DPoint& point,
                               Krx3DPoint* foot = nullptr) {
    HevKrRefPtr<HevKrTopBody> body(chain);
    if (!body) {
        return -1.0;
    }
    return body->ClosestPoint(point, foot, nullptr, 0.0);
}

// The smaller of the two distances, each of which may be -1 (none).
double CouplingSmallerDistance(double a, double b) {
    if (a < 0.0) {
        return b;
    }
    if (b < 0.0) {
        return a;
    }
    return std::min(a, b);
}

// The wire's vertices in rail order: backwards for sense -1.
std::vector<Krx3DPoint> CouplingRailVertices(const KrxWire& wire, int sense) {
    std::vector<Krx3DPoint> points;
    wire.GetVertexPoints(points);
    if (sense == -1) {
        std::reverse(points.begin(), points.end());
    }
    return points;
}

// The curves' parameter lengths of the fully parametrised wire, in rail
// order; the total into `total`.
std::vector<double> CouplingRailCurveLengths(KrxWire& wire, int sense, double& total) {
    wire.BuildFullParametrisation(false, true);
    total = wire.GetEndParameter();
    std::vector<double> lengths;
    for (int i = 0; i < wire.GetCurveCount(); ++i) {
        lengths.push_back(wire.GetCurveParameterLength(i));
    }
    if (sense == -1) {
        std::reverse(lengths.begin(), lengths.end());
    }
    return lengths;
}

// Fraction of the side's length at each vertex in rail order.
std::vector<double> CouplingVertexFractions(const std::vector<double>& lengths, double total) {
    std::vector<double> fractions(lengths.size() + 1, 0.0);
    double sum = 0.0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        sum += lengths[i];
        fractions[i + 1] = sum / total;
    }
    return fractions;
}

// The vertices kept for the minimum distance: the first, every further one
// farther than the tolerance from the last kept, and the wire's last vertex,
// which replaces the last kept one when it is too close to it (or is added
// beside the first when nothing else was kept).
std::vector<Krx3DPoint> CouplingReduceVertices(const std::vector<Krx3DPoint>& points, double tolerance) {
    std::vector<Krx3DPoint> kept;
    if (points.empty()) {
        return kept;
    }
    kept.push_back(points.front());
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        if (points[i].DistanceTo(kept.back()) > tolerance) {
            kept.push_back(points[i]);
        }
    }
    if (points.size() >= 2) {
        const Krx3DPoint& last = points.back();
        if (last.DistanceTo(kept.back()) > tolerance || kept.size() == 1) {
            kept.push_back(last);
        } else {
            kept.back() = last;
        }
    }
    return kept;
}

// Where the point lies along the wire: the curve index and local parameter
// of its foot (left at 0 when nothing is found).
void CouplingLocateOnWire(KrxWire& wire, const Krx3DPoint& point, int& curve, double& parameter) {
    curve = 0;
    parameter = 0.0;
    double t = 0.0;
    int index = 0;
    if (wire.ProjectPoint(point.GetData(), t, index, 0, -1)) {
        curve = index;
        parameter = t;
    }
}

// Pairs of the arc-length strategy: each interior vertex of the side with
// fewer vertices (`few`) gets the partner on the other side whose fraction
// is nearest, scanned forwards from the last partner; the scan stops early
// once as many vertices are left on both sides. Pairs are (few, many).
std::vector<std::pair<int, int>> CouplingMatchFractions(const std::vector<double>& few,
                                                        const std::vector<double>& many) {
    std::vector<std::pair<int, int>> pairs;
    const int nFew = static_cast<int>(few.size());
    const int nMany = static_cast<int>(many.size());
    int lastMatched = 0;
    for (int k = 1; k <= nFew - 2; ++k) {
        int best = -1;
        double bestDifference = 0.0;
        for (int j = lastMatched + 1; j <= nMany - 2; ++j) {
            const double difference = std::fabs(few[static_cast<std::size_t>(k)] - many[static_cast<std::size_t>(j)]);
            if (best < 0 || difference < bestDifference) {
                best = j;
                bestDifference = difference;
                if (nMany - j == nFew - k) {
                    break;
                }
            }
        }
        if (best >= 0) {
            pairs.emplace_back(k, best);
            lastMatched = best;
        }
    }
    return pairs;
}

}  // namespace

// ---- lines and the display ----

void ShowCouplingLine(const Krx3DPoint& p, const Krx3DPoint& q, int colour) {
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    if (display == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTmpDataLine> line = HevKrMakeRef<HevKrTmpDataLine>(p, q);
    line->color = colour;
    display->AddElement(line);
    display->NotifyModified();
}

HevKrRefPtr<HevKrBlendCoupling> MakeCouplingLine(const Krx3DPoint& p, const Krx3DPoint& q, bool show) {
    HevKrRefPtr<HevKrBlendCoupling> line = HevKrMakeRef<HevKrBlendCoupling>(p, 0, 0.0, q, 0, 0.0);
    if (show) {
        ShowCouplingLine(p, q, 0);
    }
    return line;
}

bool DoesNotCross(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& p, const Krx3DPoint& q) {
    const Krx3DLine start(a, b);
    const Krx3DLine candidate(p, q);
    double tCandidate = 0.0;
    double tStart = 0.0;
    int status = 0;
    start.DistanceToLine(candidate, tCandidate, tStart, status);
    if (status != 1) {
        return true;
    }
    const bool inside = tStart > kCouplingInsideLow && tStart < kCouplingInsideHigh &&
                        tCandidate > kCouplingInsideLow && tCandidate < kCouplingInsideHigh;
    if (inside) {
        return (p - a).Dot(q - b) >= 0.0;
    }
    return true;
}

// ---- the minimum distance ----

HevKrMinDistCoupling::HevKrMinDistCoupling(const std::vector<Krx3DPoint>& side1Points,
                                           const HevKrRefPtr<HevKrTopObject>& chain1,
                                           const std::vector<Krx3DPoint>& side2Points,
                                           const HevKrRefPtr<HevKrTopObject>& chain2, int show, double factor)
    : points1(side1Points), edgeChain1(chain1), points2(side2Points), edgeChain2(chain2), showLines(show),
      distanceFactor(factor) {}

HevKrMinDistCoupling::~HevKrMinDistCoupling() {
    lines.clear();
    edgeChain1.Reset();
    edgeChain2.Reset();
}

void HevKrMinDistCoupling::Couple() { CoupleRange(points1, points2); }

void HevKrMinDistCoupling::GetLines(HevKrTopBlendOperator::CouplingList& out) const {
    if (&out == &lines) {
        return;
    }
    out = lines;
}

void HevKrMinDistCoupling::CoupleRange(const std::vector<Krx3DPoint>& p, const std::vector<Krx3DPoint>& q) {
    const int np = static_cast<int>(p.size());
    const int nq = static_cast<int>(q.size());
    if (np < 3 || nq < 3) {
        return;
    }
    const Krx3DPoint& a = p.front();
    const Krx3DPoint& b = q.front();
    int bestJ = -1;
    int bestK = -1;
    double best = 0.0;
    for (int j = 1; j <= np - 2; ++j) {
        for (int k = 1; k <= nq - 2; ++k) {
            const double d = p[static_cast<std::size_t>(j)].DistanceTo(q[static_cast<std::size_t>(k)]);
            if ((bestJ < 0 || d < best) &&
                DoesNotCross(a, b, p[static_cast<std::size_t>(j)], q[static_cast<std::size_t>(k)])) {
                bestJ = j;
                bestK = k;
                best = d;
            }
        }
    }
    if (bestJ < 0) {
        return;
    }
    const Krx3DPoint& pj = p[static_cast<std::size_t>(bestJ)];
    const Krx3DPoint& qk = q[static_cast<std::size_t>(bestK)];
    Krx3DPoint foot2;
    Krx3DPoint foot1;
    const double toChain2 = CouplingDistanceToChain(edgeChain2, pj, &foot2);
    const double toChain1 = CouplingDistanceToChain(edgeChain1, qk, &foot1);
    const double c = CouplingSmallerDistance(toChain2, toChain1);
    const double g = pj.DistanceTo(foot1);
    const double h = qk.DistanceTo(foot2);
    if ((0.25 * c > g || 0.25 * c > h) && best < c * distanceFactor) {
        lines.push_back(MakeCouplingLine(pj, qk, showLines != 0));
    }
    if (bestJ > 1 && bestK > 1) {
        CoupleRange(std::vector<Krx3DPoint>(p.begin(), p.begin() + bestJ + 1),
                    std::vector<Krx3DPoint>(q.begin(), q.begin() + bestK + 1));
    }
    if (np - bestJ > 2 && nq - bestK > 2) {
        CoupleRange(std::vector<Krx3DPoint>(p.begin() + bestJ, p.end()),
                    std::vector<Krx3DPoint>(q.begin() + bestK, q.end()));
    }
}

// ---- the choice of strategy ----

void HevKrTopBlendOperator310::ComputeCoupling(const HevKrRefPtr<KrxWire>& wire1, const ObjectHolder& chain1,
                                               int sense1, const HevKrRefPtr<KrxWire>& wire2,
                                               const ObjectHolder& chain2, int sense2, double factor, int mode,
                                               CouplingList& list, int show) {
    list.clear();
    if (!wire1 || !wire2) {
        return;
    }
    const bool showing = show != 0;
    // Manual coupling: the designer's lines, each from the point at its
    // chordal parameter on chain 1 to the one on chain 2 (the rails have
    // junctions there, see PrepareRails).
    if (automaticCoupling == 0 && !manualCouplingParameters1.empty() &&
        manualCouplingParameters1.size() == manualCouplingParameters2.size()) {
        for (std::size_t i = 0; i < manualCouplingParameters1.size(); ++i) {
            Krx3DPoint p;
            Krx3DPoint q;
            PointAtRelativeChainParameter(chain1, manualCouplingParameters1[i], p);
            PointAtRelativeChainParameter(chain2, manualCouplingParameters2[i], q);
            double t1 = 0.0;
            double t2 = 0.0;
            int index1 = 0;
            int index2 = 0;
            if (!wire1->ProjectPoint(p.GetData(), t1, index1, 0, -1) ||
                !wire2->ProjectPoint(q.GetData(), t2, index2, 0, -1)) {
                continue;
            }
            list.push_back(HevKrMakeRef<HevKrBlendCoupling>(p, index1, t1, q, index2, t2));
            if (showing) {
                ShowCouplingLine(p, q, 0);
            }
        }
        return;
    }
    const std::vector<Krx3DPoint> vertices1 = CouplingRailVertices(*wire1, sense1);
    const std::vector<Krx3DPoint> vertices2 = CouplingRailVertices(*wire2, sense2);
    const int n1 = static_cast<int>(vertices1.size());
    const int n2 = static_cast<int>(vertices2.size());
    if (n1 == 0 || n2 == 0) {
        return;
    }
    const bool closed = wire1->IsClosed() && wire2->IsClosed();

    if (mode == 2 && n1 != n2) {
        // Minimum distance between the kept vertices.
        const std::vector<Krx3DPoint> kept1 = CouplingReduceVertices(vertices1, segmentTolerance);
        const std::vector<Krx3DPoint> kept2 = CouplingReduceVertices(vertices2, segmentTolerance);
        Krx3DPoint p = kept1.front();
        Krx3DPoint q = kept2.front();
        const double gap = p.DistanceTo(q);
        if (showing) {
            ShowCouplingLine(p, q, 0);
        }
        if (!closed) {
            p = kept1.back();
            q = kept2.back();
            if (showing) {
                ShowCouplingLine(p, q, 0);
            }
        }
        const double m = CouplingSmallerDistance(CouplingDistanceToChain(chain2, p), CouplingDistanceToChain(chain1, q));
        const double distanceFactor = m > kCouplingSmallLength ? factor * gap / m : kCouplingTouchingFactor;
        HevKrRefPtr<HevKrMinDistCoupling> coupling =
            HevKrMakeRef<HevKrMinDistCoupling>(kept1, chain1, kept2, chain2, show, distanceFactor);
        coupling->Couple();
        coupling->GetLines(list);
    } else if (mode == 0 && (closed || n1 != n2)) {
        // Relative arc length.
        double total1 = 0.0;
        double total2 = 0.0;
        const std::vector<double> lengths1 = CouplingRailCurveLengths(*wire1, sense1, total1);
        const std::vector<double> lengths2 = CouplingRailCurveLengths(*wire2, sense2, total2);
        if (!(total1 > kCouplingSmallLength) || !(total2 > kCouplingSmallLength)) {
            return;
        }
        const std::vector<double> fractions1 = CouplingVertexFractions(lengths1, total1);
        const std::vector<double> fractions2 = CouplingVertexFractions(lengths2, total2);
        if (n1 < n2) {
            for (const auto& [k, j] : CouplingMatchFractions(fractions1, fractions2)) {
                list.push_back(MakeCouplingLine(vertices1[static_cast<std::size_t>(k)],
                                                vertices2[static_cast<std::size_t>(j)], showing));
            }
        } else if (n2 < n1) {
            for (const auto& [k, j] : CouplingMatchFractions(fractions2, fractions1)) {
                list.push_back(MakeCouplingLine(vertices1[static_cast<std::size_t>(j)],
                                                vertices2[static_cast<std::size_t>(k)], showing));
            }
        }
    } else if (mode == 0) {
        // By index: the first pair's gap sets the ratio, inner pairs within
        // it get a line.
        const int n = n1;
        if (showing) {
            ShowCouplingLine(vertices1.front(), vertices2.front(), 0);
            if (!closed) {
                ShowCouplingLine(vertices1.back(), vertices2.back(), 0);
            }
        }
        double ratio = kCouplingStartRatio;
        for (int i = 0; i <= n - 2; ++i) {
            const Krx3DPoint& p = vertices1[static_cast<std::size_t>(i)];
            const Krx3DPoint& q = vertices2[static_cast<std::size_t>(i)];
            const double d = p.DistanceTo(q);
            const double m =
                CouplingSmallerDistance(CouplingDistanceToChain(chain2, p), CouplingDistanceToChain(chain1, q));
            if (i == 0) {
                if (m > kCouplingSmallLength) {
                    ratio = d / m;
                }
            } else if (d < ratio * factor * m) {
                list.push_back(MakeCouplingLine(p, q, showing));
            }
        }
    }

    // Each line's ends placed along their wires (curve and local parameter),
    // so that the provisional result can walk them along rail 1.
    for (HevKrRefPtr<HevKrBlendCoupling>& line : list) {
        if (!line) {
            continue;
        }
        CouplingLocateOnWire(*wire1, line->point1, line->curve1, line->parameter1);
        CouplingLocateOnWire(*wire2, line->point2, line->curve2, line->parameter2);
    }
}
