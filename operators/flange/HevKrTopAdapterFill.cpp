/*
 * Builds the fill surface between the boundary pieces of an adapter and holds the geometric
 * helpers that prepare them. CreateFill passes m_boundaries with one continuity each to a separate
 * fill operator, may run it again with a shifted middle point, and then stores the surface, its
 * deviations and its span counts in members. Corner alignment works on m_elements instead and
 * changes pairs of elements in place, so that neighbours share one corner tangent. The pairing
 * test and the wire splitting touch no members and answer through return values and arguments.
 * Fill failures are reported in m_fillStatus, which a successful run leaves as it was.
 */
#include "operators/flange/HevKrTopAdapterOperator.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/profile/HevKrAdapterRoutines.h"
#include "operators/segments/HevKrHFillTopOperator.h"
#include "operators/surfaces/HevKrHFillTopOperator305.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <algorithm>
#include <cmath>

namespace {

// Every boundary curve of the adapter is approximated with order 4.
constexpr int kAdapterBoundaryCurveOrder = 4;

}  // namespace

// Needs the boundaries, tolerances and order settings in place beforehand. firstSurface and
// lastSurface are optional and are written only if the result is a body whose first or last face
// yields a surface, so after an early return they still hold what the caller put there.
void HevKrTopAdapterOperator::CreateFill(const std::vector<int>* continuities, const ObjectList* supports,
                                         const int* order, HevKrRefPtr<KrxNurbsDiPar>* firstSurface,
                                         HevKrRefPtr<KrxNurbsDiPar>* lastSurface) {
    m_boundaryCount = static_cast<int>(m_boundaries.size());
    // More pieces than four may still bound a hole of four sides (sides in
    // pieces, corners split where the pieces meet at a slight kink): the
    // fill finds the sides at the hole's corners itself. Fewer than three
    // pieces, or a hole that does not turn at four corners, gets no fill
    // (status 1).
    if (m_boundaryCount < 3) {
        m_fillStatus = 1;
        return;
    }
    HevKrRefPtr<HevKrHFillTopOperator> fill = CreateHFillTopOperator(m_config.Get());
    if (!fill) {
        m_fillStatus = 3;
        return;
    }
    ObjectList fillSupports;
    if (supports) {
        fillSupports = *supports;
    }
    std::vector<int> fillContinuities;
    // A caller's list counts only with one entry per boundary: for four boundaries a list of three
    // is ignored and the defaults below take over.
    if (continuities && continuities->size() == m_boundaries.size()) {
        fillContinuities = *continuities;
    } else {
        // All marked boundaries get the same continuity c; a boundary that is not fully marked
        // drops to 0. With c = 2 and the third of four boundaries unmarked, the list becomes 2, 2,
        // 0, 2.
        const int c = m_supportContinuities.empty() ? m_defaultContinuity : m_supportContinuities.front();
        for (const ObjectRef& boundary : m_boundaries) {
            fillSupports.push_back(ObjectRef());
            fillContinuities.push_back(AreAllEdgesMarked(boundary) ? c : 0);
        }
    }
    int firstOrder = m_approxOrder;
    int secondOrder = m_approxOrder;
    if (m_orderDefMode == 1) {
        // Continuity c at one end takes c + 1 conditions, so two opposite ends need the sum of
        // both plus 2: continuities 2 and 2 give 6, while 0 and 1 give 3 and are raised to 4.
        // Reading entry 2 relies on the check for three boundaries above.
        firstOrder = std::max({4, kAdapterBoundaryCurveOrder, fillContinuities[0] + fillContinuities[2] + 2});
        secondOrder = order ? *order : kAdapterBoundaryCurveOrder;
    }
    // m_approxOrder and the caller's order may both be below 4, so the lower limit is applied to
    // both values whichever mode set them.
    firstOrder = std::max(firstOrder, 4);
    secondOrder = std::max(secondOrder, 4);

    // The fill follows the boundaries within the adapter's approximation
    // tolerance, the figure its result is judged by; the position tolerance
    // of the joins (0.5 by default) is far looser.
    const double position = std::min({0.1, m_positionTolerance, m_approxTolerance});
    fill->SetInput(fillContinuities, m_boundaries, fillSupports, true);
    // With a join tolerance of 0.5 and an approximation tolerance of 0.01 the fill gets 0.01; the
    // 0.1 takes effect only when both are looser than that.
    fill->SetTolerances(position, m_newNormalTolerance, m_curvatureTolerance, m_g3Tolerance);
    fill->SetBlendTolerance(position);
    fill->SetControlPointCounts(firstOrder, secondOrder);
    fill->bezierConversion = m_forceBezier && m_bezierModeOne;
    // Leaves before the fill runs, so the result, status and deviations keep their earlier values;
    // m_boundaryCount is the only member changed by now.
    if (m_noFill) {
        return;
    }

    // This status is kept for the case that no surface appears; the status of the second run
    // further down is not looked at.
    const int firstStatus = fill->Run();
    fill->GetResult(m_result);
    Krx3DPoint middle;
    Krx3DVector normal;
    if (m_result) {
        if (const auto* body = dynamic_cast<const HevKrTopBody*>(m_result.Get())) {
            body->GetMidPoint(middle, normal);
        }
        // The target point is measured from the middle of the first surface along its unit normal,
        // which is why one run must come before it. An offset of -2 asks for a point two units
        // against the normal; offsets up to 0.001 in size cause no second run.
        if (std::fabs(m_centerOffset) > 0.001) {
            Krx3DVector unit = normal;
            unit.Normalize();
            fill->SetPoints({middle + unit * m_centerOffset});
            fill->Run();
            ObjectRef moved;
            fill->GetResult(moved);
            // If the second run yields nothing, the first surface stays the result.
            if (moved) {
                m_result = moved;
            }
        }
    }
    if (!m_result) {
        // Operator status 5 becomes 1, the same value as too few boundary pieces; 2 stays 2, and
        // anything else without a surface becomes 3.
        m_fillStatus = firstStatus == 5 ? 1 : firstStatus == 2 ? 2 : 3;
        return;
    }
    // The middle and normal are not refreshed after a second run, so the arrow stands on the first
    // surface even when the result has been moved.
    Krx3DVector arrow = normal;
    arrow.Normalize();
    Krx3DLine(middle, arrow * 5.0).ShowTmpArrow(1, 1.0);

    double position0 = 0.0, tangent0 = 0.0;
    fill->GetDeviations(&position0, &tangent0, nullptr, nullptr);
    m_resultDeviation = position0;
    m_resultAngleDeviation = tangent0;
    m_internalPointDeviation = m_resultDeviation;
    m_resultNormalDeviation = m_resultAngleDeviation;
    fill->GetSpanCounts(&m_segmentsU, &m_segmentsV);

    // A single patch has one span each way, a sum of 2, and needs no conversion; 2 by 1 spans give
    // 3 and do. The stored span counts remain those from before the conversion.
    if (m_forceBezier && m_segmentsU + m_segmentsV > 2) {
        HevKrRefPtr<HevKrConvertBezierTopOperator> bezier;
        CreateConvertBezierTopOperator(bezier, m_config.Get());
        if (bezier) {
            bezier->journal = m_journal;
            bezier->input = m_result;
            bezier->splitFlag = true;
            ObjectRef converted;
            bezier->Run(converted);
            m_result = converted;
        }
    }

    m_controlPoints = 0;
    m_badControlPolygons = 0;
    m_resultFaces = 0;
    const auto* body = dynamic_cast<const HevKrTopBody*>(m_result.Get());
    if (body == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    m_resultFaces = static_cast<int>(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (!faces[i] || !faces[i]->GetSurface(surface, true) || !surface) {
            continue;
        }
        // Only the control net goes to the temporary display.
        surface->DisplayTmp(-1, -1, 1, 1, false, -1);
        m_controlPoints += surface->GetKnotVectorU().GetNumberOfControlPoints();
        // With a single face both this test and the one below hold, so both outputs receive the
        // same surface. If the first or last face has no surface, the loop has already skipped it
        // and that output stays unwritten.
        if (i == 0 && firstSurface) {
            *firstSurface = surface;
        }
        if (i + 1 == faces.size() && lastSurface) {
            *lastSurface = surface;
        }
    }
}

// Decides in CreateFill whether a boundary gets its continuity or 0. One null or unmarked edge is
// enough for false, and so is a boundary that is no body or has no edges, which would otherwise
// pass the loop unchecked.
bool HevKrTopAdapterOperator::AreAllEdgesMarked(const ObjectRef& boundary) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(boundary.Get());
    if (body == nullptr) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    if (edges.empty()) {
        return false;
    }
    for (const auto& edge : edges) {
        if (!edge || !edge->GetMarker()) {
            return false;
        }
    }
    return true;
}

namespace {

// The edge's end tangent at the end nearer to the point (along the edge's
// oriented wire).
bool AdapterEndTangentNear(const HevKrTopObject* edge, const Krx3DPoint& point, Krx3DVector& tangent) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(edge);
    if (body == nullptr) {
        return false;
    }
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    if (!wire || !wire->BuildFullParametrisation(false, true)) {
        return false;
    }
    const double length = wire->GetEndParameter();
    double start[3], startD[3], end[3], endD[3];
    if (!wire->Evaluate(0.0, start, startD) || !wire->Evaluate(length, end, endD)) {
        return false;
    }
    const double ds = (point - Krx3DPoint(start[0], start[1], start[2])).Length();
    const double de = (point - Krx3DPoint(end[0], end[1], end[2])).Length();
    // Equal distances choose the start. Both derivatives follow the wire's direction, so the start
    // tangent points into the wire and the end tangent out of it.
    tangent = ds <= de ? Krx3DVector(startD[0], startD[1], startD[2]) : Krx3DVector(endD[0], endD[1], endD[2]);
    return true;
}

}  // namespace

// Visits each unordered pair of elements once and joins the two where they share a side object and
// their trim edges there come within m_snappingTolerance. Changes are written to the elements at
// once, so if one corner matches several partners, the last pair visited decides it.
void HevKrTopAdapterOperator::AlignElementCorners() {
    const std::size_t n = m_elements.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            HevKrTopAdapterElement* a = m_elements[i].Get();
            HevKrTopAdapterElement* b = m_elements[j].Get();
            if (a == nullptr || b == nullptr) {
                continue;
            }
            ObjectRef a1, a2, b1, b2;
            int ci = 0, ii = 0;
            double ti = 0.0, di = 0.0;
            // Only the two side objects are used; the numbers are scratch space that the second
            // call may overwrite.
            a->GetSideData(a1, ci, ii, ti, di, a2, ci, ii, ti, di);
            b->GetSideData(b1, ci, ii, ti, di, b2, ci, ii, ti, di);
            ObjectRef ea1, ea2, eb1, eb2;
            int sa1 = 0, sa2 = 0, sb1 = 0, sb2 = 0;
            a->GetTrimEdges(ea1, ea2, sa1, sa2);
            b->GetTrimEdges(eb1, eb2, sb1, sb2);
            auto same = [](const ObjectRef& x, const ObjectRef& y) {
                return x && y && HevKrAdapterSameObject(x.Get(), y.Get());
            };
            // Which trim edges meet, and which corner of each element moves
            // (true: start corner).
            const ObjectRef* edgeA = nullptr;
            const ObjectRef* edgeB = nullptr;
            bool startA = true, startB = true;
            // The first matching case wins. A shared side is not enough, since one of the two trim
            // values there must be positive: 0 and 1 qualify, while 0 and 0 pass on to the next
            // combination.
            if (same(a1, b1) && (sa1 > 0 || sb1 > 0)) {
                edgeA = &ea1, edgeB = &eb1, startA = true, startB = true;
            } else if (same(a1, b2) && (sa1 > 0 || sb2 > 0)) {
                edgeA = &ea1, edgeB = &eb2, startA = true, startB = false;
            } else if (same(a2, b2) && (sa2 > 0 || sb2 > 0)) {
                edgeA = &ea2, edgeB = &eb2, startA = false, startB = false;
            } else if (same(a2, b1) && (sa2 > 0 || sb1 > 0)) {
                edgeA = &ea2, edgeB = &eb1, startA = false, startB = true;
            } else {
                continue;
            }
            if (!*edgeA || !*edgeB) {
                continue;
            }
            HevKrTopDistMinOperator distance(*edgeA, *edgeB, nullptr);
            if (!distance.Execute()) {
                continue;
            }
            const double d = distance.GetDistance();
            // A failed measurement is no proximity.
            if (!(d >= 0.0) || !(d < m_snappingTolerance)) {
                continue;
            }
            Krx3DPoint pointA, pointB;
            Krx3DVector tangentA, tangentB;
            distance.GetClosestPoints(pointA, pointB, tangentA, tangentB);
            Krx3DVector endA, endB;
            // Each closest-point tangent is first turned to agree with its own edge and only then
            // reversed for an orientation sign of 1. In the opposite order this test would undo
            // the reversal.
            if (AdapterEndTangentNear(edgeA->Get(), pointA, endA) && tangentA.Dot(endA) < 0.0) {
                tangentA = -tangentA;
            }
            if (AdapterEndTangentNear(edgeB->Get(), pointB, endB) && tangentB.Dot(endB) < 0.0) {
                tangentB = -tangentB;
            }
            if (a->GetOrientationSign() == 1) {
                tangentA = -tangentA;
            }
            if (b->GetOrientationSign() == 1) {
                tangentB = -tangentB;
            }
            tangentA.Normalize();
            tangentB.Normalize();
            // Both tangents must have unit length by now, or the longer one would dominate the
            // mean. The mean itself is not normalised: (1, 0, 0) and (0, 1, 0) give (0.5, 0.5, 0).
            const Krx3DVector corner = (tangentA + tangentB) * 0.5;
            Krx3DDirection startDirection, endDirection;
            if (startA) {
                a->SetStartCorner(pointA, corner);
            } else {
                a->SetEndCorner(pointA, corner);
            }
            // The setter takes both directions, so the current ones are read first; only the
            // matched corner is replaced, by the partner's tangent, and the other keeps its value.
            a->GetCornerDirections(startDirection, endDirection);
            (startA ? startDirection : endDirection) = Krx3DDirection(tangentB);
            a->SetCornerDirections(startDirection, endDirection);
            if (startB) {
                b->SetStartCorner(pointB, corner);
            } else {
                b->SetEndCorner(pointB, corner);
            }
            b->GetCornerDirections(startDirection, endDirection);
            (startB ? startDirection : endDirection) = Krx3DDirection(tangentA);
            b->SetCornerDirections(startDirection, endDirection);
        }
    }
}

namespace {

// Strictly inside the joining segment.
bool AdapterInsideSegment(double t) { return t > 0.0 && t < 1.0; }

// The line distance test between the segments a-b and c-d: whether the
// lines are skew with both feet strictly inside, and whether either foot is.
void AdapterSegmentTest(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& c, const Krx3DPoint& d,
                        bool& cross, bool& anyInside) {
    double tOther = 0.0, tThis = 0.0;
    int status = 0;
    Krx3DLine(a, b).DistanceToLine(Krx3DLine(c, d), tOther, tThis, status);
    cross = status == 1 && AdapterInsideSegment(tOther) && AdapterInsideSegment(tThis);
    anyInside = AdapterInsideSegment(tOther) || AdapterInsideSegment(tThis);
}

}  // namespace

// Returns 0 to pair p with r and q with s, and 1 to pair p with s and q with r. The distances
// propose a pairing, and the segment test overturns it only if its two segments cross while the
// alternative has no foot inside a segment.
int HevKrTopAdapterOperator::IsCrossedPairing(const Krx3DPoint& p, const Krx3DPoint& q, const Krx3DPoint& r,
                                              const Krx3DPoint& s) {
    const double pr = (p - r).Length(), ps = (p - s).Length(), qr = (q - r).Length(), qs = (q - s).Length();
    // Ties favour the direct pairing only through pr: pr = ps = 2 with qr = qs = 3 is direct, but
    // ps = qs = 1 with pr = qr = 2 is not, because qs must be strictly the smallest.
    const bool direct = (qs < pr && qs < ps && qs < qr) || (pr <= ps && pr <= qr);
    bool cross = false, inside = false, otherCross = false, otherInside = false;
    if (direct) {
        AdapterSegmentTest(p, r, q, s, cross, inside);
        AdapterSegmentTest(p, s, q, r, otherCross, otherInside);
        return cross && !otherInside ? 1 : 0;
    }
    AdapterSegmentTest(p, s, q, r, cross, inside);
    AdapterSegmentTest(p, r, q, s, otherCross, otherInside);
    return cross && !otherInside ? 0 : 1;
}

namespace {

// Gives the corner split the signature the search expects by passing the body pieces on as plain
// objects. The list is emptied first, so repeated trials do not pile up.
void AdapterSplitAtCorners(const HevKrRefPtr<HevKrTopObject>& body, std::vector<HevKrRefPtr<HevKrTopObject>>& pieces,
                           double angle, double tolerance) {
    pieces.clear();
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    SplitWireAtCorners(dynamic_cast<const HevKrTopBody*>(body.Get()), bodies, angle, tolerance);
    for (const auto& piece : bodies) {
        pieces.emplace_back(piece.Get());
    }
}

}  // namespace

int HevKrTopAdapterOperator::SplitWireIntoFourSides(const ObjectRef& body, ObjectList& pieces,
                                                    std::vector<int>& codes, double angle) {
    return SplitWireIntoFourSidesWith(&AdapterSplitAtCorners, body, pieces, codes, angle);
}

// Returns the piece count of the last split, which need not be four, so the caller has to check
// it.
int HevKrTopAdapterOperator::SplitWireIntoFourSidesWith(CornerSplitter splitter, const ObjectRef& body,
                                                        ObjectList& pieces, std::vector<int>& codes, double angle) {
    pieces.clear();
    codes.clear();
    constexpr double kSplitTolerance = 0.001;
    // Angles are in radians. Anything above about 0.001 degrees is used as given for one split;
    // smaller values, zero included, start the search.
    if (angle > 1.745329252e-5) {
        splitter(body, pieces, angle, kSplitTolerance);
        return static_cast<int>(pieces.size());
    }
    constexpr double kFiveDegrees = 0.0872664626;
    constexpr double kFortyFiveDegrees = 0.7853981633974483;
    double current = kFiveDegrees;
    double step = kFiveDegrees;
    // Starting at 100 counts as too many pieces. If the first trial at 5 degrees gives fewer than
    // four, the step therefore shrinks at once and the next trial is 4.5 degrees instead of 0.
    int previous = 100;
    for (int trial = 0; trial < 19; ++trial) {
        splitter(body, pieces, current, kSplitTolerance);
        const int n = static_cast<int>(pieces.size());
        if (n == 4 || current >= kFortyFiveDegrees) {
            break;
        }
        // Too many pieces raise the angle and too few lower it, and the step falls to a tenth
        // whenever the count jumps across four. Six pieces at 5 degrees lead to 10; three pieces
        // there cut the step to 0.5 and lead to 9.5.
        if (n > 4) {
            if (previous < 4) {
                step /= 10.0;
            }
            current += step;
        } else {
            if (previous > 4) {
                step /= 10.0;
            }
            current -= step;
        }
        previous = n;
    }
    return static_cast<int>(pieces.size());
}
