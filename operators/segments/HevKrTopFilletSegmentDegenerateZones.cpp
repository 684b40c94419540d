// Degenerate zones of a fillet strip: where one contact curve slows down,
// stops or runs backwards while the other goes on, the strip twists and no
// surface can pass. The kernel fillet marks candidate parameters of such
// places; here they are read, the extensions in front of a zone shortened or
// the zone cut out of the segment.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletSolvers.h"
#include "operators/segments/HevKrTopFilletSegment.h"

namespace {

// All messages of these methods are posted under this one text group.
const char* const kGroup = "ZorFilletDlgWnd";
// Parts kept before and after a zone shorter than this are given up.
const double kEndCutTolerance = 0.2;
// Probes sit at fractions 0.0 to 0.9 of the way toward a zone, so the zone's own edge is never
// sampled.
const int kSamples = 10;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm(const double* a) { return std::sqrt(Dot(a, a)); }

}  // namespace

// The dot product of both contact tangents is divided by the squared length of one of them, so the
// sign shows running backwards and a small value shows one curve lagging. With *side at 0 the
// slower curve is chosen and written back; 1 or 2 on entry forces that side. Tangents (1,0,0) and
// (4,0,0) give side 1 and 4 / 16 = 0.25. Without a result segment the ratio is 1.0 and *side stays
// as it was.
double HevKrTopFilletSegment310::GetContactSpeedRatio(double t, int* side) {
    if (!SelectResultSegment()) {
        return 1.0;
    }
    double p1[3], d1[3], p2[3], d2[3];
    m_kernelFillet->EvaluateFirstRail(t, p1, d1, nullptr);
    m_kernelFillet->EvaluateSecondRail(t, p2, d2, nullptr);
    const double n1 = Norm(d1);
    const double n2 = Norm(d2);
    const double dot = Dot(d1, d2);
    // With both tangents nearly zero a division would blow up, so the bare dot product is returned
    // and no side is written.
    if (std::max(n1, n2) <= 1e-8) {
        return dot;
    }
    if (*side == 1 || (*side < 1 && n1 < n2)) {
        *side = 1;
        return dot / (n2 * n2);
    }
    *side = 2;
    return dot / (n1 * n1);
}

// Finds the first zone among the marked parameters, then shortens extensions or cuts the strip. It
// returns 0 when the range itself is unchanged, 1 when the strip was split, 2 when only the part
// after the zone remains and 3 when only the part before it remains. The codes become -2 and -3
// when the lost part lay at an end named by atStart or atEnd.
int HevKrTopFilletSegment310::ComputeExtrapolationLimits(bool atStart, bool atEnd, bool checkExtension,
                                                         HevKrRefPtr<HevKrTopFilletSegment>* splitOff) {
    if (!SelectResultSegment()) {
        return 0;
    }
    bool startFlag = false;
    bool endFlag = false;
    const std::vector<double> marked = m_kernelFillet->GetResultFlags(&startFlag, &endFlag);
    if (marked.empty()) {
        return 0;
    }
    // The open window (f, g) bounds the search. It is the plain range, widened at a requested end
    // to the farther of the two contact curves when extensions are to be checked.
    double f = m_rangeStart;
    double g = m_rangeEnd;
    if (atStart && checkExtension) {
        f = std::min(m_firstContactStart, m_secondContactStart);
    }
    if (atEnd && checkExtension) {
        g = std::max(m_firstContactEnd, m_secondContactEnd);
    }
    // Each call starts with side 0, so the slower curve is chosen afresh at every parameter; a
    // change of side along the way can then be noticed.
    auto sideOf = [this](double t) {
        int s = 0;
        GetContactSpeedRatio(t, &s);
        return s;
    };
    auto ratio = [this](double t) {
        int s = 0;
        return GetContactSpeedRatio(t, &s);
    };

    // Zone search over the marked parameters in their stored order.
    bool opened = false;
    // The zone runs from o to m, h is its slow side and l the ratio at the last mark taken into
    // it.
    double o = 0.0, m = 0.0, l = -1.0;
    int h = 0;
    for (size_t i = 0; i < marked.size(); ++i) {
        const double u = marked[i];
        const bool inside = u > f && u < g;
        if (!opened) {
            if (!inside) {
                continue;
            }
            opened = true;
            h = sideOf(u);
            l = ratio(u);
            o = m = u;
            if (i > 0) {
                const double before = marked[i - 1];
                // The previous mark lies before the window. If the same curve is slow there and at
                // f, and the strip has not recovered at f, the zone is taken to reach the window's
                // start. With ratios 0.05 before, -0.1 at u and 0.0 at f, 0.0 does not exceed 0.05
                // and o becomes f.
                if (before < f && sideOf(before) == h && sideOf(f) == h &&
                    !(ratio(f) > std::max(l, ratio(before)))) {
                    o = f;
                }
            }
            continue;
        }
        if (inside) {
            const double middle = 0.5 * (u + m);
            const double ru = ratio(u);
            // Two marks belong to different zones when the slow side changes or the ratio halfway
            // between them is above both of theirs: 0.4 in the middle of 0.05 and 0.02 means the
            // strip recovers there.
            const bool breaks = sideOf(u) != h || sideOf(middle) != h || ratio(middle) > std::max(l, ru);
            // Within 0.4 of a requested end the marks are joined even so, since the piece between
            // them and that end would be too short to be worth keeping.
            const bool heldAtEnd = (atEnd && std::fabs(m - g) < 2.0 * kEndCutTolerance) ||
                                   (atStart && std::fabs(u - f) < 2.0 * kEndCutTolerance);
            if (breaks && !heldAtEnd) {
                break;
            }
            l = ru;
            m = u;
            continue;
        }
        // The first mark past the window closes the search. The zone is stretched to g under the
        // same test as at the start: same slow side and no recovery at g.
        if (sideOf(u) == h && sideOf(g) == h && !(ratio(g) > std::max(l, ratio(u)))) {
            m = g;
        }
        break;
    }
    if (!opened) {
        return 0;
    }

    // A zone wholly in an extension only shortens that extension.
    if (checkExtension) {
        bool posted = false;
        if (atStart && m < m_rangeStart) {
            if (m_firstContactStart < m) {
                // The extension is pulled back to halfway between the range and the zone: with the
                // range starting at 10 and the zone ending at 6, the contact curve now starts at
                // 8.
                m_firstContactStart = 0.5 * (m_rangeStart + m);
                PostErrorMessage("ExtrapolationNotUseFullAtStart", kGroup, 2);
                posted = true;
            }
            if (m_secondContactStart < m) {
                m_secondContactStart = 0.5 * (m_rangeStart + m);
                PostErrorMessage("ExtrapolationNotUseFullAtStart", kGroup, 2);
                posted = true;
            }
        }
        // Mirror case at the end; here the zone's first parameter o counts, because it is the edge
        // facing the range.
        if (atEnd && o > m_rangeEnd) {
            if (o < m_firstContactEnd) {
                m_firstContactEnd = 0.5 * (m_rangeEnd + o);
                PostErrorMessage("ExtrapolationNotUseFullAtEnd", kGroup, 2);
                posted = true;
            }
            if (o < m_secondContactEnd) {
                m_secondContactEnd = 0.5 * (m_rangeEnd + o);
                PostErrorMessage("ExtrapolationNotUseFullAtEnd", kGroup, 2);
                posted = true;
            }
        }
        // The zone is now out of reach of the shortened extension and the range was never touched,
        // so there is nothing to cut. If no extension was shortened, the same zone goes on to the
        // cut below.
        if (posted) {
            return 0;
        }
    }

    // Thresholds from the best ratio between each range end and the zone.
    auto ratioOnSide = [this, h](double t) {
        // The side is fixed to the zone's slow curve, so that ratios along the strip stay
        // comparable; a free choice could switch curves between probes.
        int s = h;
        return GetContactSpeedRatio(t, &s);
    };
    double bestBefore = -1e300;
    double bestAfter = -1e300;
    for (int j = kSamples - 1; j >= 0; --j) {
        const double v = static_cast<double>(j) / kSamples;
        bestBefore = std::max(bestBefore, ratioOnSide((1.0 - v) * f + v * o));
        bestAfter = std::max(bestAfter, ratioOnSide((1.0 - v) * g + v * m));
    }
    // Half of the best ratio found counts as recovered, held between 0.1 and 0.5: a best of 0.6
    // asks for 0.3, a best of 1.5 for 0.5, and a poor or negative best still asks for 0.1.
    const double thresholdBefore = std::min(0.5, std::max(0.1, bestBefore / 2.0));
    const double thresholdAfter = std::min(0.5, std::max(0.1, bestAfter / 2.0));

    // New ends: the probe nearest to the zone whose ratio is above the
    // threshold; the nearest probe is refined toward the zone.
    double a = f;
    double b = g;
    // A zone that touches a window end leaves nothing on that side, so the new end stays at the
    // window end and the kept length there is zero.
    bool foundA = std::fabs(o - f) < 0.001;
    bool foundB = std::fabs(m - g) < 0.001;
    // Probes run from the zone outward, so the first one above its threshold is the nearest. If
    // none passes, the new end remains at f or g and that part counts as empty.
    for (int j = kSamples - 1; j >= 0 && !(foundA && foundB); --j) {
        const double c = static_cast<double>(j) / kSamples;
        if (!foundA) {
            const double d = (1.0 - c) * f + c * o;
            if (ratioOnSide(d) > thresholdBefore) {
                a = d;
                foundA = true;
                // Only the probe at 0.9 is refined, because for a farther one the next step toward
                // the zone has already failed. The last tenth is sampled with w crowded toward the
                // zone: x = 0.9 gives w = 0.9 * (0.225 + 0.875) = 0.99.
                if (j == kSamples - 1) {
                    for (int k = kSamples - 1; k >= 0; --k) {
                        const double x = static_cast<double>(k) / kSamples;
                        const double w = x * (x * 0.25 + 0.875);
                        const double e = (1.0 - w) * d + w * o;
                        if (ratioOnSide(e) > thresholdBefore) {
                            // The new end keeps m_parameterMargin away from the zone, but is never
                            // pushed back behind the probe d that was already accepted.
                            a = std::max(d, std::min(e, o - m_parameterMargin));
                            break;
                        }
                    }
                }
            }
        }
        if (!foundB) {
            const double d = (1.0 - c) * g + c * m;
            if (ratioOnSide(d) > thresholdAfter) {
                b = d;
                foundB = true;
                if (j == kSamples - 1) {
                    for (int k = kSamples - 1; k >= 0; --k) {
                        const double x = static_cast<double>(k) / kSamples;
                        const double w = x * (x * 0.25 + 0.875);
                        const double e = (1.0 - w) * d + w * m;
                        if (ratioOnSide(e) > thresholdAfter) {
                            // On this side parameters fall toward the zone, so the margin is added
                            // to m and the roles of min and max are exchanged.
                            b = std::min(d, std::max(e, m + m_parameterMargin));
                            break;
                        }
                    }
                }
            }
        }
    }

    // Where the slow contact curve turns sharply between the new ends, the
    // ends step back so that the cut does not fall into the turn.
    {
        double pa[3], ta[3], pb[3], tb[3];
        if (h == 1) {
            m_kernelFillet->EvaluateFirstRail(a, pa, ta, nullptr);
            m_kernelFillet->EvaluateFirstRail(b, pb, tb, nullptr);
        } else {
            m_kernelFillet->EvaluateSecondRail(a, pa, ta, nullptr);
            m_kernelFillet->EvaluateSecondRail(b, pb, tb, nullptr);
        }
        const double na = Norm(ta);
        const double nb = Norm(tb);
        if (na > 1e-12 && nb > 1e-12) {
            const double cosine = std::max(-1.0, std::min(1.0, Dot(ta, tb) / (na * nb)));
            double angle = std::acos(cosine);
            // The angle is folded to at most 90 degrees, so a contact curve that merely reverses
            // counts as straight: 170 degrees becomes 10. Only a turn of more than 30 degrees
            // moves the ends.
            angle = std::min(angle, M_PI - angle);
            if (angle > 0.5235987756) {
                const double ua[3] = {ta[0] / na, ta[1] / na, ta[2] / na};
                // The tangent at b is reversed, so that both lines point from their end toward the
                // zone when the curve runs forward. A negative line parameter then means that the
                // lines come closest behind that end.
                const double ub[3] = {-tb[0] / nb, -tb[1] / nb, -tb[2] / nb};
                const Krx3DLine lineA(Krx3DPoint(pa[0], pa[1], pa[2]), Krx3DVector(ua[0], ua[1], ua[2]));
                const Krx3DLine lineB(Krx3DPoint(pb[0], pb[1], pb[2]), Krx3DVector(ub[0], ub[1], ub[2]));
                double onB = 0.0, onA = 0.0;
                int status = 0;
                lineA.DistanceToLine(lineB, onB, onA, status);
                if (status == 1) {
                    double gap = 0.0;
                    for (int i = 0; i < 3; ++i) {
                        const double d = (pb[i] + onB * ub[i]) - (pa[i] + onA * ua[i]);
                        gap += d * d;
                    }
                    gap = std::sqrt(gap);
                    const bool firstSide = h == 1;
                    if (onA < 0.0 && std::fabs(a - f) > 0.001) {
                        // The target point goes a quarter of the gap beyond the closest approach:
                        // onA = -2 and a gap of 0.4 give s = -2.1.
                        const double s = onA - 0.25 * gap;
                        const double q[3] = {pa[0] + s * ua[0], pa[1] + s * ua[1], pa[2] + s * ua[2]};
                        const double interval[2] = {std::min(f, a), std::max(f, a)};
                        double projected = a;
                        try {
                            if (DistancePointToFilletTrace(firstSide, m_kernelFillet.Get(), m_resultSegmentIndex, q,
                                                           interval, &projected, 1) >= 0.0) {
                                // The end may only move away from the zone, and by at most 80
                                // percent of the way to f: with a = 10 and f = 0 it stops at 2. A
                                // negative distance or an exception leaves it where it is.
                                a = std::min(a, std::max(projected, 0.2 * a + 0.8 * f));
                            }
                        } catch (...) {
                        }
                    }
                    if (onB < 0.0 && std::fabs(g - b) > 0.001) {
                        const double s = onB - 0.25 * gap;
                        const double q[3] = {pb[0] + s * ub[0], pb[1] + s * ub[1], pb[2] + s * ub[2]};
                        const double interval[2] = {std::min(b, g), std::max(b, g)};
                        double projected = b;
                        try {
                            if (DistancePointToFilletTrace(firstSide, m_kernelFillet.Get(), m_resultSegmentIndex, q,
                                                           interval, &projected, 1) >= 0.0) {
                                b = std::max(b, std::min(projected, 0.2 * b + 0.8 * g));
                            }
                        } catch (...) {
                        }
                    }
                }
            }
        }
    }

    const double keptBefore = std::fabs(a - f);
    const double keptAfter = std::fabs(b - g);
    // The part before the zone is too short to keep, so this segment itself becomes the part after
    // it. The contact starts are only raised to b, and one already beyond b stays there.
    if (keptBefore < kEndCutTolerance && keptAfter > kEndCutTolerance) {
        m_rangeStart = b;
        m_firstContactStart = std::max(m_firstContactStart, b);
        m_secondContactStart = std::max(m_secondContactStart, b);
        return atStart ? -2 : 2;
    }
    if (keptAfter < kEndCutTolerance && keptBefore > kEndCutTolerance) {
        m_rangeEnd = a;
        m_firstContactEnd = std::min(m_firstContactEnd, a);
        m_secondContactEnd = std::min(m_secondContactEnd, a);
        return atEnd ? -3 : 3;
    }
    if (keptBefore >= kEndCutTolerance && keptAfter >= kEndCutTolerance) {
        // The copy is made before this segment is changed, so a failed copy returns 0 with its
        // range still whole.
        HevKrRefPtr<HevKrTopFilletSegment> piece = Clone(false);
        if (!piece) {
            return 0;
        }
        // The cast relies on Clone returning the same class as this segment.
        auto* after = static_cast<HevKrTopFilletSegment310*>(piece.Get());
        after->m_limitStart = after->m_baseLimitStart = after->m_rangeStart = b;
        after->m_firstContactStart = after->m_secondContactStart = b;
        // This segment keeps the part before the zone and the copy the part after it. Limits,
        // range and contact ends are all set to the cut, so neither piece extends back into the
        // zone.
        m_limitEnd = m_baseLimitEnd = m_rangeEnd = a;
        m_firstContactEnd = m_secondContactEnd = a;
        if (splitOff != nullptr) {
            *splitOff = piece;
        }
        return 1;
    }
    return 0;
}

// Counts the marked parameters on the surface and reports the smallest speed ratio with its point
// on the slower contact curve. point is written only when a ratio was found, so a *smallestRatio
// still at 1000 means that it holds nothing. A null surface gives a count of zero.
void HevKrTopFilletSegment310::GetSplitInfo(KrxNurbsDiPar* surface, int* count, double* smallestRatio,
                                            double* point, bool* netFlag, int checkLevel, const double* startOffset,
                                            const double* endOffset) {
    *count = 0;
    *netFlag = true;
    if (surface == nullptr) {
        return;
    }
    // The start chain's closest approach to degenerating is kept: the caller
    // asks about the whole strip on this surface.
    double chainSmallest = 1000.0;
    double chainPoint[3] = {0.0, 0.0, 0.0};
    bool chainHasRatio = false;
    if (m_startNeighbour && m_startLinkCode == 0 && HevKrIsA<HevKrTopFilletSegment310>(m_startNeighbour.Get())) {
        const double offset = endOffset != nullptr ? *endOffset - (m_rangeEnd - m_rangeStart) : m_rangeStart;
        auto* before = static_cast<HevKrTopFilletSegment310*>(m_startNeighbour.Get());
        bool net = true;
        before->GetSplitInfo(surface, count, &chainSmallest, chainPoint, &net, 0, nullptr, &offset);
        // A mark where both tangents vanish is counted but has no ratio, so the count alone does
        // not prove that chainPoint was filled.
        chainHasRatio = *count > 0 && chainSmallest < 1000.0;
    }
    if (checkLevel > 0 && m_auxiliaryFlag) {
        *netFlag = surface->CheckControlPolygons(0, nullptr, true, false, nullptr, nullptr, 8) &&
                   surface->CheckControlPolygons(1, nullptr, true, false, nullptr, nullptr, 8);
    }
    *smallestRatio = 1000.0;
    if (chainHasRatio) {
        *smallestRatio = chainSmallest;
        std::copy(chainPoint, chainPoint + 3, point);
    }
    double u0, u1, v0, v1;
    surface->GetDomain(u0, u1, v0, v1);
    double low = u0;
    double high = u1;
    const double length = m_rangeEnd - m_rangeStart;
    if (startOffset != nullptr) {
        low = m_rangeStart;
        // Only the stretch of this segment that still lies on the surface is searched. With the
        // surface ending at 20, the segment starting at 17 on it and a length of 5, the first 3
        // are looked at.
        high = m_rangeStart + std::min(u1 - *startOffset, length);
    } else if (endOffset != nullptr) {
        // Counted from the other end: *endOffset is where this segment ends on the surface, and
        // what would lie before u0 is left out.
        low = m_rangeEnd - std::min(*endOffset - u0, length);
        high = m_rangeEnd;
    }
    if (SelectResultSegment()) {
        bool startFlag = false;
        bool endFlag = false;
        const std::vector<double> marked = m_kernelFillet->GetResultFlags(&startFlag, &endFlag);
        for (double t : marked) {
            if (!(t > low && t < high)) {
                continue;
            }
            ++*count;
            double p1[3], d1[3], p2[3], d2[3];
            m_kernelFillet->EvaluateFirstRail(t, p1, d1, nullptr);
            m_kernelFillet->EvaluateSecondRail(t, p2, d2, nullptr);
            const double n1 = Norm(d1);
            const double n2 = Norm(d2);
            const double larger = std::max(n1, n2);
            if (larger > 1e-8) {
                // Division by the square of the larger tangent length keeps the ratio between -1
                // and 1, whichever curve is the slower one.
                const double r = Dot(d1, d2) / (larger * larger);
                if (r < *smallestRatio) {
                    *smallestRatio = r;
                    const double* slow = n1 < n2 ? p1 : p2;
                    std::copy(slow, slow + 3, point);
                }
            }
        }
    }
    if (m_endNeighbour && m_endLinkCode == 0 && HevKrIsA<HevKrTopFilletSegment310>(m_endNeighbour.Get())) {
        const double offset = startOffset != nullptr ? length + *startOffset : m_rangeEnd;
        auto* after = static_cast<HevKrTopFilletSegment310*>(m_endNeighbour.Get());
        int afterCount = 0;
        double afterSmallest = 1000.0;
        double afterPoint[3] = {0.0, 0.0, 0.0};
        bool net = true;
        after->GetSplitInfo(surface, &afterCount, &afterSmallest, afterPoint, &net, 0, &offset, nullptr);
        *count += afterCount;
        // Only a strictly smaller ratio replaces the one held, so on a tie the earlier point
        // stays.
        if (afterCount >= 1 && afterSmallest < *smallestRatio) {
            *smallestRatio = afterSmallest;
            std::copy(afterPoint, afterPoint + 3, point);
        }
    }
}
