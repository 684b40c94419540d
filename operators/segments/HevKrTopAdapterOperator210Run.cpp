// The adapter run: relimit, connect, trim, fill and assemble.
#include "operators/segments/HevKrTopAdapter210Casts.h"
#include "operators/segments/HevKrTopAdapterElement210.h"
#include "operators/segments/HevKrTopAdapterOperator210.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrAdapterRoutines.h"
#include "topology/HevKrTopBody.h"

#include <algorithm>
#include <array>
#include <cmath>

using adapter210::AsBody;

namespace adapter_run {

using ObjectRef = HevKrTopAdapterOperator::ObjectRef;
using ObjectList = HevKrTopAdapterOperator::ObjectList;
using ElementRef = HevKrTopAdapterOperator::ElementRef;
using BodyRef = HevKrRefPtr<HevKrTopBody>;

// Supports, fillet bodies and reference faces are matched through this helper instead of by
// pointer, so what counts as the same body is decided in HevKrAdapterSameObject alone.
bool Same(const ObjectRef& a, const ObjectRef& b) { return HevKrAdapterSameObject(a.Get(), b.Get()); }

// Joins the pieces; a single piece is the result itself. With
// keepCombination, pieces that do not join still give a result: one body
// holding them side by side (count 0 says nothing was joined).
ObjectRef Assemble(const ObjectList& pieces, double tolerance, HevKrJournal* journal, bool curveMode = false,
                   int* count = nullptr, bool keepCombination = false) {
    // Null pieces are dropped first, so callers can pass optional parts such as a missing
    // connection or strip without testing them.
    ObjectList present;
    for (const ObjectRef& p : pieces) {
        if (p) present.push_back(p);
    }
    // The count is cleared before the early returns, so a single piece handed straight back also
    // reports 0. A caller that reads 0 as a failed join has to check the number of pieces too.
    if (count != nullptr) *count = 0;
    if (present.empty()) return ObjectRef();
    // In curve mode even one curve goes through the operator, so that callers get an assembled
    // wire body whose wires can be counted.
    if (present.size() == 1 && !curveMode) return present[0];
    HevKrTopAssembleOperator assemble(present, journal);
    assemble.SetTolerances(tolerance, 0.001);
    if (curveMode) assemble.SetMode(true);
    ObjectRef result;
    int joined = 0;
    if (assemble.Execute()) {
        assemble.GetResultInfo(result, joined);
    } else if (keepCombination) {
        // The piece count of an unjoined combination goes into a local and is discarded, which
        // keeps the caller's count at 0 although a result is returned.
        int pieceCount = 0;
        assemble.GetResultInfo(result, pieceCount);
    }
    if (count != nullptr) *count = joined;
    return result;
}

// Number of wires of an assembled curve body, 0 for none.
int WireCount(const ObjectRef& object) {
    // A null object or one that is not a body gives 0, so the tests for exactly one wire also
    // cover a failed assembly.
    const BodyRef body = AsBody(object);
    return body ? body->GetNumberOfWires() : 0;
}

// Support data for the two ends of one element. The defaults stand for unknown: index -1 addresses
// no trim state, and distance -1.0 fails the closeness tests, which require values of at least 0.
struct SupportContacts {
    ObjectRef start, end;
    int startContinuity = 0, endContinuity = 0;
    int startIndex = -1, endIndex = -1;
    double startTension = 1.0, endTension = 1.0;
    double startDistance = -1.0, endDistance = -1.0;
};

// Returns a snapshot, not a live view. After the supports of an element are changed it has to be
// read again, as RunTwoElements does after SetSideSupports.
SupportContacts ContactsOf(const ElementRef& e) {
    SupportContacts c;
    e->GetSideData(c.start, c.startContinuity, c.startIndex, c.startTension, c.startDistance, c.end,
                   c.endContinuity, c.endIndex, c.endTension, c.endDistance);
    return c;
}

// Side geometry of one element: a and qa belong to the start end, b and qb to the other end. The
// snap flags matter only with more than two elements, where two snapped ends get no connecting
// curve.
struct Sides {
    ObjectRef a, b;
    Krx3DPoint qa, qb;
    int keepA = 1, keepB = 1;
    int directionA = 0, directionB = 0;
    int snapA = 0, snapB = 0;
};

// With fallBack set the element may supply substitute side geometry. The callers set it only when
// the fillet body itself plays the role of the support.
Sides SidesOf(const ElementRef& e, bool fallBack) {
    Sides s;
    e->GetSideGeometry(s.a, s.qa, s.keepA, s.directionA, s.snapA, s.b, s.qb, s.keepB, s.directionB, s.snapB,
                       fallBack);
    return s;
}

// 1e30 stands for "no distance", both for a missing body and for a negative result of
// ClosestPoint. Two such values compare as equal, so a comparison of two unusable sides never
// reports one as farther.
double DistanceToBody(const ObjectRef& object, const Krx3DPoint& p) {
    const BodyRef body = AsBody(object);
    if (!body) return 1e30;
    const double d = body->ClosestPoint(p, nullptr, nullptr, 0.0);
    return d >= 0.0 ? d : 1e30;
}

}  // namespace adapter_run

using namespace adapter_run;

// Resets the counters and boundaries of the previous run, then hands over by element count. False
// means that initialization failed or that a two-element run built nothing; true does not promise
// a result, since a run with unplaced cuts also returns true.
bool HevKrTopAdapterOperator210::Run(unsigned char& notImplemented) {
    notImplemented = 0;
    if (!Initialize(true)) {
        return false;
    }
    m_orientationConflicts = 0;
    m_fillStatus = 0;
    m_boundaries.clear();
    // The elements need their journals before either run method starts, because relimiting and
    // merging go through the elements themselves.
    if (m_elementMode > 0) {
        for (const ElementRef& e : m_elements) {
            e->SetJournals(FeatureJournal(), PrivateJournal());
        }
    }
    if (m_elements.size() == 2) {
        return RunTwoElements();
    }
    if (m_elements.size() > 2) {
        return RunSeveralElements();
    }
    // With no element or a single one there is no gap to bridge, so the run succeeds without
    // building anything here.
    return true;
}

// Bridges the gap between two elements: pair their supports, cut both, connect the cut ends, fill
// the four-sided loop, then optionally trim the bodies and supports and join the pieces. The order
// matters, since each stage uses the cuts, strips or connections of the one before.
bool HevKrTopAdapterOperator210::RunTwoElements() {
    // These are references into m_elements, so they are valid only while the list is unchanged.
    // The one path that clears the list returns at once and does not touch them again.
    const ElementRef& E0 = m_elements[0];
    const ElementRef& E1 = m_elements[1];
    SupportContacts c0 = ContactsOf(E0);
    SupportContacts c1 = ContactsOf(E1);
    auto hasSupport = [](const SupportContacts& c) { return c.start || c.end; };

    // The configuration steers all later stages. 0 joins the fill with both strips, 1 trims the
    // first body and joins only the second strip. 2 and 3 put both cuts on the boundary and trim
    // the first body, without strips. 3 also uses fallback side geometry and projects both
    // connections.
    int configuration = 0;
    ObjectRef body0, body1, reference0, reference1;
    int mode0 = 0;
    E0->GetFilletFace(body0, &mode0);
    E1->GetFilletFace(body1);
    E0->GetReferenceFace(reference0);
    E1->GetReferenceFace(reference1);
    const bool equalBodies = Same(body0, body1);
    if (hasSupport(c0)) {
        configuration = 0;
    } else if (hasSupport(c1)) {
        configuration = 1;
    } else if (equalBodies && mode0 <= 1) {
        // Two ends of one curve without supports: nothing to adapt.
        m_elements.clear();
        // The result is cleared together with the elements, so a result from before cannot be
        // taken for the outcome of this run.
        m_result.Reset();
        return false;
    } else if (equalBodies && Same(reference0, reference1) && !E1->CoversFilletFace()) {
        // Single-body fill over the element's own boundary.
        ObjectRef boundary;
        E0->GetOuterBoundary(boundary);
        const BodyRef boundaryBody = AsBody(boundary);
        std::vector<BodyRef> pieces;
        // The corner angle is ten times the normal tolerance, so a tolerance of 0.01 splits only
        // at kinks above 0.1. Without a boundary body the piece list stays empty.
        if (boundaryBody) SplitWireAtCorners(boundaryBody.Get(), pieces, 10.0 * m_newNormalTolerance, 0.0);
        m_boundaries.clear();
        for (auto& p : pieces) m_boundaries.push_back(ObjectRef(p.Get()));
        CreateFill(nullptr, nullptr, nullptr, nullptr, nullptr);
        if (m_elementMode > 0) {
            ObjectList parts;
            E0->GetOtherFaces(parts);
            // The fill takes its place beside the other faces of the first element, and the joined
            // body then replaces it as the result.
            parts.push_back(m_result);
            m_result = Assemble(parts, m_assembleTolerance, FeatureJournal());
            if (m_result && !m_elementTrimStates.empty()) m_elementTrimStates[0] = 1;
        }
        // Success on this path means that a result exists. Assemble is called without
        // keepCombination, so faces that do not join give null and the run returns false.
        return m_result != nullptr;
    } else if (equalBodies && !E1->CoversFilletFace()) {
        configuration = 3;
    } else {
        configuration = E0->CoversFilletFace() ? 0 : 2;
    }

    // This comes after the configuration is chosen, because that choice depends on the elements
    // having no supports yet. Done earlier, the added supports would select configuration 0.
    if (!hasSupport(c0) && !hasSupport(c1) && !E0->CoversFilletFace() && equalBodies) {
        // The common fillet body supports all four ends.
        E0->SetSideSupports(body0, m_defaultContinuity, -1, c0.startTension, c0.startDistance, 0, body0,
                            m_defaultContinuity, -1, c0.endTension, c0.endDistance, 0);
        E1->SetSideSupports(body0, c1.startContinuity, -1, c1.startTension, c1.startDistance, 0, body0,
                            c1.endContinuity, -1, c1.endTension, c1.endDistance, 0);
        // The snapshots taken at the top still hold empty supports, so they are read again before
        // the pairing tests below.
        c0 = ContactsOf(E0);
        c1 = ContactsOf(E1);
    }

    // Two supports must match at both ends, either straight or swapped. With supports P, Q on the
    // first element, P, Q on the second is in order and Q, P is crosswise, while P, R is neither
    // and ends the run.
    const bool inOrder = Same(c0.start, c1.start) && Same(c0.end, c1.end);
    const bool crosswise = Same(c0.start, c1.end) && Same(c0.end, c1.start);
    if (!inOrder && !crosswise) {
        // The supports of the two elements do not pair: nothing can be
        // joined, and a run that built nothing says so (no violation is
        // counted, the supports are not at fault).
        return false;
    }

    m_supportDistanceViolations = 0;
    // An element of a surface strip whose relimit points cannot be placed
    // (a relative position outside [0, 1] or not a number) is not cut at a
    // point left over from before: without both cuts there is no adapter.
    const bool placed0 = E0->ComputeTrimPoints() || E0->GetDimensionKind() < 2;
    const bool placed1 = E1->ComputeTrimPoints() || E1->GetDimensionKind() < 2;
    if (!placed0 || !placed1) {
        return true;
    }
    // Relimit yields for each element the cut curve, the remaining strip, an order and whether the
    // kept side was flipped. The cuts bound the fill, and the strips serve as its neighbours and
    // as pieces of the assembly.
    ObjectRef cut0, cut1, strip0, strip1;
    int order0 = 6, order1 = 6;
    bool flipped0 = false, flipped1 = false;
    E0->Relimit(cut0, strip0, order0, &flipped0);
    E1->Relimit(cut1, strip1, order1, &flipped1);
    // The loop is bounded by the state list as well, since that list may hold fewer than two
    // entries. The first entry can be withdrawn later if the body trim fails.
    for (std::size_t k = 0; k < 2 && k < m_elementTrimStates.size(); ++k) {
        m_elementTrimStates[k] = m_elementMode > 0 ? 1 : 0;
    }
    ObjectList boundaryList{cut0};
    // In configurations 2 and 3 the trimmed region of the first body is bounded by both cuts. In
    // the others only the first cut belongs to that boundary.
    if (configuration == 2 || configuration == 3) boundaryList.push_back(cut1);

    const Sides s0 = SidesOf(E0, configuration == 3);
    const Sides s1 = SidesOf(E1, configuration == 3);

    // Crossed means that the start of the first element meets the end of the second. Supports
    // decide this where they can tell the ends apart; without supports, or when all ends lie on
    // one body, the positions of the four side points decide.
    bool crossed = false;
    if ((!c0.start && !c0.end) || configuration == 3) {
        crossed = IsCrossedPairing(s0.qa, s0.qb, s1.qa, s1.qb) == 1;
        // An element is inverted when its point qa lies nearer to side b than to side a, so its
        // labels are swapped. Each inverted element toggles the pairing, and two inverted elements
        // cancel out.
        auto inverted = [](const Sides& s) {
            return s.a && s.b && DistanceToBody(s.a, s.qa) > DistanceToBody(s.b, s.qa);
        };
        if (inverted(s0)) crossed = !crossed;
        if (inverted(s1)) crossed = !crossed;
    } else if (Same(c0.start, c1.start)) {
        crossed = false;
    } else if (Same(c0.start, c1.end)) {
        crossed = true;
    } else {
        m_supportDistanceViolations += 2;
        return true;
    }

    // Connection modes: 1 projects onto the support, 2 joins along a common
    // support, 0 leaves the curve off the support (a violation).
    const double d1b = crossed ? c1.endDistance : c1.startDistance;
    const double d2b = crossed ? c1.startDistance : c1.endDistance;
    // Both distances must be known and strictly below the tolerance. With a tolerance of 0.01, the
    // pair 0.002 and 0.004 is near, while 0.002 and 0.02 is not, nor is any pair holding the
    // default -1.
    auto near = [&](double a, double b) {
        return a >= 0.0 && b >= 0.0 && a < m_positionTolerance && b < m_positionTolerance;
    };
    int mode1 = 0, mode2 = 0;
    if (configuration == 3) {
        mode1 = mode2 = 1;
    } else if (!crossed && Same(c0.start, c0.end)) {
        mode1 = mode2 = 2;
    } else {
        mode1 = near(c0.startDistance, d1b) ? 1 : 0;
        mode2 = near(c0.endDistance, d2b) ? 1 : 0;
    }
    m_supportDistanceViolations += (mode1 == 0 ? 1 : 0) + (mode2 == 0 ? 1 : 0);

    ObjectRef connection1, connection2;
    bool orientation1 = true, orientation2 = true, onSupport1 = false, onSupport2 = false;
    // From here on, suffix 1 follows the start of the first element and suffix 2 its end,
    // whichever end of the second element lies opposite. The references bind to s1 and copy
    // nothing.
    const ObjectRef& other1 = crossed ? s1.b : s1.a;
    const ObjectRef& other2 = crossed ? s1.a : s1.b;
    const Krx3DPoint& q1 = crossed ? s1.qb : s1.qa;
    const Krx3DPoint& q2 = crossed ? s1.qa : s1.qb;
    const int dir1 = crossed ? s1.directionB : s1.directionA;
    const int dir2 = crossed ? s1.directionA : s1.directionB;
    ConnectBoundaries(cut0, s0.a, s0.keepA, s0.directionA, c0.startTension, s0.qa, cut1, other1, s1.keepA, dir1,
                      crossed ? c1.endTension : c1.startTension, q1, c0.start, connection1, orientation1, onSupport1,
                      mode1, FeatureJournal());
    ConnectBoundaries(cut0, s0.b, s0.keepB, s0.directionB, c0.endTension, s0.qb, cut1, other2, s1.keepB, dir2,
                      crossed ? c1.startTension : c1.endTension, q2, c0.end, connection2, orientation2, onSupport2,
                      mode2, FeatureJournal());
    // The connections also close the boundary used later to trim the first body, so they are
    // collected even when only one was built and no fill follows.
    if (connection1) boundaryList.push_back(connection1);
    if (connection2) boundaryList.push_back(connection2);

    HevKrRefPtr<KrxNurbsDiPar> fill0, fill1;
    // The fill needs a closed loop of four sides. If either connection is missing, no fill is
    // created and the later stages work with the strips alone.
    if (connection1 && connection2) {
        m_orientationConflicts += (orientation1 ? 0 : 1) + (orientation2 ? 0 : 1);
        // The order runs around the loop, with the cuts at positions 0 and 2 and the connections
        // between them. The adjacent bodies, continuities and tangent flags use the same indices,
        // so a change of order must be made in all four lists.
        m_boundaries = {cut0, connection2, cut1, connection1};
        ObjectList adjacent{strip0, c0.end, strip1, c0.start};
        std::vector<int> continuities{E0->GetContinuity(), (c0.end && onSupport2) ? c0.endContinuity : 0,
                                      E1->GetContinuity(), (c0.start && onSupport1) ? c0.startContinuity : 0};
        const int tangent[4] = {1, mode2 != 0, 1, mode1 != 0};
        // A neighbour is dropped where its side was connected in mode 0 or where all edges of the
        // boundary are marked. The cut sides have a fixed flag of 1, so only the edge marks can
        // remove a strip.
        for (int k = 0; k < 4; ++k) {
            if (tangent[k] == 0 || AreAllEdgesMarked(m_boundaries[k])) adjacent[k].Reset();
        }
        // The higher of the two orders is used for the whole fill: 6 from one element and 8 from
        // the other give 8.
        const int order = std::max(order0, order1);
        CreateFill(&continuities, &adjacent, &order, &fill0, &fill1);
    }

    // How well the fill meets the kept iso-line cuts.
    if (m_result) {
        const ElementRef* elements[2] = {&E0, &E1};
        const bool flips[2] = {flipped0, flipped1};
        const HevKrRefPtr<KrxNurbsDiPar>* fills[2] = {&fill0, &fill1};
        for (int k = 0; k < 2; ++k) {
            auto* e = dynamic_cast<HevKrTopAdapterElement210*>(elements[k]->Get());
            // Only an unflipped element with its own fill surface can be measured. The cast also
            // skips elements of another type, which cannot supply the cut face surface.
            if (e == nullptr || flips[k] || !*fills[k]) continue;
            HevKrRefPtr<KrxNurbsDiPar> surface;
            int side = 1, direction = 1, iso = 0, keep = 0;
            e->GetCutFaceSurface(surface, side, direction, iso, keep);
            if (keep != 1 || !surface) continue;
            // The kept boundary of the cut face: its running border at the
            // cut, on the side the split or trim kept.
            const int cutSide = direction == 1 ? (side == -1 ? 0 : 3) : (side == -1 ? 1 : 2);
            double distance = 0.0, angle = 0.0;
            double best = -1.0, bestAngle = -1.0;
            // Which side of the fill lies on the cut is not known here, so all four are compared
            // and the one with the smallest distance wins. The angle is taken from that same side,
            // even if another side has a smaller one.
            for (int fillSide = 0; fillSide < 4; ++fillSide) {
                if (surface->CompareAlongBoundary(cutSide, **fills[k], fillSide, distance, angle,
                                                  KrxNurbsDiPar::kCompareUnorientedNormals) &&
                    (best < 0.0 || distance < best)) {
                    best = distance;
                    bestAngle = angle;
                }
            }
            // A value still at -1 means that no comparison succeeded, and the deviations stay as
            // they are. Otherwise they can only grow, so the worse of the two elements is what
            // remains.
            if (best >= 0.0) {
                m_internalPointDeviation = std::max(m_internalPointDeviation, best);
                m_resultNormalDeviation = std::max(m_resultNormalDeviation, bestAngle);
            }
        }
    }

    // First assembly: the fill with the relimited strips.
    ObjectRef merged, shared1, shared2;
    // When the strips can be merged into one piece, it replaces both of them, and the shared
    // curves replace the separate side curves in the support trims below.
    const bool sharedPieces = E0->MergeWith(E1.Get(), merged, shared1, shared2);
    ObjectList pieces;
    if (sharedPieces) {
        pieces = {merged, m_result};
    } else {
        if (configuration == 0 && m_elementMode > 0) pieces.push_back(strip0);
        pieces.push_back(m_result);
        if ((configuration == 0 || configuration == 1) && m_elementMode > 0) pieces.push_back(strip1);
    }
    // Without global trimming an existing fill stays a result of its own. Without a fill the
    // strips are assembled anyway, and a failed join leaves the result unchanged.
    if (m_globalTrim || !m_result) {
        ObjectRef assembled = Assemble(pieces, m_assembleTolerance, FeatureJournal());
        if (assembled) m_result = assembled;
    }

    // Trims of the fillet body and of the supports.
    if (m_supportMode > 0) {
        // The list is rebuilt from the current result, which may already contain the strips.
        // Keeping the old entries would add those strips twice.
        pieces.clear();
        if (m_result) pieces.push_back(m_result);
        const bool sameStart = Same(c0.start, c1.start);
        ObjectList firstSide, secondSide;
        if (sharedPieces) {
            firstSide = {connection1, shared1};
            secondSide = {connection2, shared2};
        } else {
            const ObjectRef& e1First = sameStart ? s1.a : s1.b;
            const ObjectRef& e1Second = sameStart ? s1.b : s1.a;
            // Each list runs along one support: side curve of the first element, connection, side
            // curve of the second. Missing curves are dropped when the wire is assembled.
            firstSide = {s0.a, connection1, e1First};
            secondSide = {s0.b, connection2, e1Second};
            if (configuration == 0 || configuration == 1) {
                boundaryList.push_back(e1First);
                boundaryList.push_back(e1Second);
            }
        }
        if (configuration >= 1) {
            const ObjectRef wire = Assemble(boundaryList, m_assembleTolerance, nullptr, true);
            ObjectRef trimmed;
            // The body is trimmed only along one connected wire. Several wires or none would not
            // describe a single boundary, so the trim is skipped and trimmed stays null.
            if (WireCount(wire) == 1) {
                TrimBodyAlongBoundary(body0, wire, strip0, trimmed, flipped0 ? -1 : 1);
            }
            if (trimmed) {
                pieces.push_back(trimmed);
                for (std::size_t s = 0; s < m_supports.size(); ++s) {
                    if (E0->TouchesSupport(m_supports[s])) m_supportTrimStates[s] = 1;
                }
            } else if (!m_elementTrimStates.empty()) {
                // The first element was marked as trimmed right after relimiting. The mark is
                // withdrawn because its body could not be cut.
                m_elementTrimStates[0] = 0;
            }
        }
        // Trims one support along its assembled side curves. A missing support, wire or trim
        // result leaves the piece list unchanged, and an index outside the state list still adds
        // the piece but records no state.
        auto trimSupport = [&](const ObjectList& sidePieces, const ObjectRef& support, int index) {
            if (!support) return;
            const ObjectRef wire = Assemble(sidePieces, m_assembleTolerance, PrivateJournal(), true);
            if (!wire) return;
            ObjectRef trimmed;
            TrimBodyAtBoundary(support, wire, strip0, strip1, trimmed, nullptr);
            if (trimmed) {
                pieces.push_back(trimmed);
                if (index >= 0 && index < static_cast<int>(m_supportTrimStates.size())) {
                    m_supportTrimStates[index] = 1;
                }
            }
        };
        trimSupport(firstSide, c0.start, c0.startIndex);
        trimSupport(secondSide, c0.end, c0.endIndex);
        // Two or more pieces are joined, and if that fails the earlier result stays. A single
        // piece becomes the result directly, for instance a trimmed support when there is neither
        // fill nor strip.
        if (pieces.size() >= 2) {
            ObjectRef assembled = Assemble(pieces, m_assembleTolerance, FeatureJournal());
            if (assembled) m_result = assembled;
        } else if (pieces.size() == 1) {
            m_result = pieces[0];
        }
    }
    return true;
}

// Handles three or more elements as a chain along common supports or as a closed ring. Both
// branches collect connections for one common fill and trimmed bodies for the final assembly.
bool HevKrTopAdapterOperator210::RunSeveralElements() {
    const std::size_t n = m_elements.size();
    // Elements whose relimit points cannot be placed take no part in the cut.
    std::vector<bool> placed(n, true);
    for (std::size_t k = 0; k < n; ++k) {
        placed[k] = m_elements[k]->ComputeTrimPoints() || m_elements[k]->GetDimensionKind() < 2;
    }
    // Corner alignment sits between the two loops: all trim points have been computed by then, and
    // no element has been cut yet.
    AlignElementCorners();

    std::vector<ObjectRef> cuts(n), strips(n);
    std::vector<int> sideValues(n, 1), notShared(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        // An unplaced element keeps a null cut and a null strip. The assemblies drop the null cut,
        // and the strip is tested before it joins the final pieces.
        if (!placed[k]) continue;
        // The feature journal is taken away while the element is relimited and given back right
        // after the cut, so both calls have to stay around Relimit.
        m_elements[k]->SetJournals(nullptr, PrivateJournal());
        int order = 6;
        bool flipped = false;
        m_elements[k]->Relimit(cuts[k], strips[k], order, &flipped);
        sideValues[k] = flipped ? -1 : 1;
        if (k < m_elementTrimStates.size()) m_elementTrimStates[k] = m_elementMode > 0 ? 1 : 0;
        m_elements[k]->SetJournals(FeatureJournal(), PrivateJournal());
    }

    // Body census.
    ObjectRef referenceBody;
    m_elements[0]->GetFilletFace(referenceBody);
    ObjectList distinct{referenceBody};
    bool allEqual = true;
    for (const ElementRef& e : m_elements) {
        ObjectRef body;
        int mode = 0;
        e->GetFilletFace(body, &mode);
        // Elements with mode 0 or 1 are left out of the census: their body neither breaks the
        // equality nor counts as a distinct one.
        if (mode <= 1) continue;
        if (!Same(body, referenceBody)) allEqual = false;
        if (std::none_of(distinct.begin(), distinct.end(), [&](const ObjectRef& d) { return Same(d, body); })) {
            distinct.push_back(body);
        }
    }
    const SupportContacts first = ContactsOf(m_elements[0]);
    // Without supports the bodies decide. Three counted elements on A, A, B have two distinct
    // bodies and form a chain; A, B, C have three and form a ring without a common body; A, A, A
    // form a ring over one body.
    const bool chain = first.start || first.end || (!allEqual && distinct.size() < n);
    const bool ringOverOneBody = !chain && allEqual;

    ObjectList finalPieces, connections;
    if (chain) {
        m_supportDistanceViolations = 0;
        std::vector<SupportContacts> contacts(n);
        std::vector<Sides> sides(n);
        for (std::size_t k = 0; k < n; ++k) {
            contacts[k] = ContactsOf(m_elements[k]);
            sides[k] = SidesOf(m_elements[k], false);
        }
        std::vector<std::array<int, 2>> freeEnds(n, {1, 1});
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const ElementRef& Ei = m_elements[i];
            const SupportContacts& ci = contacts[i];
            const Sides& si = sides[i];
            ObjectRef bodyI;
            Ei->GetFilletFace(bodyI);
            // An element that touches fewer than three supports and shares its body with no later
            // element is marked. Its body is then trimmed as a whole along the collected boundary,
            // and its strip is left out of the final assembly.
            if (Ei->GetTouchedSupportCount() < 3) {
                bool later = false;
                for (std::size_t j = i + 1; j < n; ++j) {
                    ObjectRef bodyJ;
                    m_elements[j]->GetFilletFace(bodyJ);
                    if (Same(bodyI, bodyJ)) later = true;
                }
                notShared[i] = later ? 0 : 1;
            }
            ObjectList boundaryList{cuts[i]};
            for (int end = 0; end < 2; ++end) {
                const ObjectRef& support = end == 0 ? ci.start : ci.end;
                if (!support || !freeEnds[i][end]) continue;
                // The cut end is joined to the nearest free cut end of a later
                // element on the same support: a cut end bounds one gap only,
                // and a curve to any farther end would run across the
                // elements between them.
                const Krx3DPoint& qI = end == 0 ? si.qa : si.qb;
                std::size_t j = n;
                int endJ = 0;
                double best = 0.0;
                // Only later elements are searched, since earlier ones have already chosen their
                // partners. The strict comparison keeps the first of equal distances: with 12, 3
                // and 3 the second candidate is taken.
                for (std::size_t k = i + 1; k < n; ++k) {
                    for (int e = 0; e < 2; ++e) {
                        if (!freeEnds[k][e] || !Same(support, e == 0 ? contacts[k].start : contacts[k].end)) continue;
                        const double d = qI.DistanceTo(e == 0 ? sides[k].qa : sides[k].qb);
                        if (j == n || d < best) {
                            j = k;
                            endJ = e;
                            best = d;
                        }
                    }
                }
                if (j == n) continue;
                // Both ends are used up before the connection is attempted, so a failed connection
                // does not release them for another element.
                freeEnds[i][end] = 0;
                freeEnds[j][endJ] = 0;
                const SupportContacts& cj = contacts[j];
                const Sides& sj = sides[j];
                const bool withStart = endJ == 0;
                const ObjectRef& sideI = end == 0 ? si.a : si.b;
                const ObjectRef& sideJ = withStart ? sj.a : sj.b;
                const bool snapI = (end == 0 ? si.snapA : si.snapB) != 0;
                const bool snapJ = (withStart ? sj.snapA : sj.snapB) != 0;
                const double dI = end == 0 ? ci.startDistance : ci.endDistance;
                const double dJ = withStart ? cj.startDistance : cj.endDistance;
                ObjectRef connection;
                bool orientation = true, onSupport = false;
                // Two snapped ends need no curve between them. The orientation then keeps its
                // default of true and counts no conflict.
                if (!(snapI && snapJ)) {
                    const bool close = dI >= 0.0 && dJ >= 0.0 && dI < m_positionTolerance &&
                                       dJ < m_positionTolerance;
                    ConnectBoundaries(cuts[i], sideI, end == 0 ? si.keepA : si.keepB,
                                      end == 0 ? si.directionA : si.directionB,
                                      end == 0 ? ci.startTension : ci.endTension, end == 0 ? si.qa : si.qb,
                                      cuts[j], sideJ, withStart ? sj.keepA : sj.keepB,
                                      withStart ? sj.directionA : sj.directionB,
                                      withStart ? cj.startTension : cj.endTension, withStart ? sj.qa : sj.qb,
                                      support, connection, orientation, onSupport, close ? 1 : 0,
                                      FeatureJournal());
                }
                boundaryList.push_back(sideJ);
                if (connection) {
                    // Without a curve the ends may still count as meeting if their gap is below
                    // the approximation tolerance. With a tolerance of 0.001, a gap of 0.0005 goes
                    // on to the support trim and a gap of 0.002 does not.
                    connections.push_back(connection);
                } else if (!(snapI && snapJ) && qI.DistanceTo(withStart ? sj.qa : sj.qb) >= m_approxTolerance) {
                    // The ends stay apart: nothing on this support can be
                    // bounded by them.
                    continue;
                }
                if (!orientation) ++m_orientationConflicts;
                if (m_supportMode > 0) {
                    // The connection serves one of two purposes: it either bounds the trim of the
                    // support here, or joins the boundary along which the element's own body is
                    // trimmed after both ends are done.
                    if (!notShared[i]) {
                        const ObjectRef wire =
                            Assemble({sideI, sideJ, connection}, m_assembleTolerance, PrivateJournal(), true);
                        if (WireCount(wire) == 1) {
                            ObjectRef trimmed;
                            TrimBodyAtBoundary(support, wire, strips[i], strips[j], trimmed, nullptr);
                            if (trimmed) {
                                finalPieces.push_back(trimmed);
                                const int index = end == 0 ? ci.startIndex : ci.endIndex;
                                if (index >= 0 && index < static_cast<int>(m_supportTrimStates.size())) {
                                    m_supportTrimStates[index] = 1;
                                }
                            }
                        }
                    } else if (connection) {
                        boundaryList.push_back(connection);
                    }
                }
            }
            // This has to wait until both ends have been handled, because the boundary then holds
            // the cut together with the side curves and connections of each end.
            if (notShared[i]) {
                const ObjectRef wire = Assemble(boundaryList, m_assembleTolerance, nullptr, true);
                if (WireCount(wire) == 1) {
                    ObjectRef trimmed;
                    TrimBodyAlongBoundary(bodyI, wire, strips[i], trimmed, 1);
                    if (trimmed) {
                        finalPieces.push_back(trimmed);
                        for (std::size_t s = 0; s < m_supports.size(); ++s) {
                            if (Ei->TouchesSupport(m_supports[s])) m_supportTrimStates[s] = 1;
                        }
                    }
                }
            }
        }
    } else {
        // Ring: each element joined to its successor at the nearest free ends.
        const ObjectRef ringBody = allEqual ? referenceBody : ObjectRef();
        std::vector<int> freeStart(n, 1), freeEnd(n, 1);
        ObjectList boundaryList;
        for (std::size_t k = 0; k < n; ++k) {
            // The index wraps around to close the ring: with three elements, element 2 is joined
            // to element 0.
            const std::size_t m = (k + 1) % n;
            Krx3DPoint k1, k2, m1, m2;
            m_elements[k]->GetCorner(true, k1);
            m_elements[k]->GetCorner(false, k2);
            m_elements[m]->GetCorner(true, m1);
            m_elements[m]->GetCorner(false, m2);
            const Sides sk = SidesOf(m_elements[k], allEqual);
            const Sides sm = SidesOf(m_elements[m], allEqual);
            struct Pair {
                int kEnd, mEnd;
                double d;
            };
            // End 0 is the start and any other value the end, for both helpers. Each end can be
            // used once, so an element meets its predecessor and its successor at different ends.
            auto freeOf = [&](std::size_t e, int end) { return end == 0 ? freeStart[e] != 0 : freeEnd[e] != 0; };
            auto snapOf = [&](const Sides& s, int end) { return (end == 0 ? s.snapA : s.snapB) != 0; };
            const Pair order1[4] = {{0, 0, k1.DistanceTo(m1)}, {0, 1, k1.DistanceTo(m2)}, {1, 0, k2.DistanceTo(m1)},
                                    {1, 1, k2.DistanceTo(m2)}};
            int chosen = -1;
            // The closest pair of free ends wins, and on equal distances the earlier table entry
            // is kept.
            for (int p = 0; p < 4; ++p) {
                if (freeOf(k, order1[p].kEnd) && freeOf(m, order1[p].mEnd) &&
                    (chosen < 0 || order1[p].d < order1[chosen].d)) {
                    chosen = p;
                }
            }
            Pair pick{0, 0, 0.0};
            bool have = chosen >= 0;
            if (have) pick = order1[chosen];
            // A close pair stands even if its ends are snapped. A pair farther apart than the
            // position tolerance is chosen again among unsnapped ends when any of the four sides
            // is snapped, and if none is left this gap gets no connection.
            if (have && pick.d > m_positionTolerance &&
                (sk.snapA || sk.snapB || sm.snapA || sm.snapB)) {
                // Same four pairs with the two mixed ones exchanged, which changes only the winner
                // of a tie between them.
                const Pair order2[4] = {order1[0], order1[2], order1[1], order1[3]};
                int again = -1;
                for (int p = 0; p < 4; ++p) {
                    if (freeOf(k, order2[p].kEnd) && freeOf(m, order2[p].mEnd) && !snapOf(sk, order2[p].kEnd) &&
                        !snapOf(sm, order2[p].mEnd) && (again < 0 || order2[p].d < order2[again].d)) {
                        again = p;
                    }
                }
                have = again >= 0;
                if (have) pick = order2[again];
            }
            // The cut is added before the test for a pair, so it belongs to the ring boundary even
            // when no connection follows.
            boundaryList.push_back(cuts[k]);
            if (!have) continue;
            ObjectRef connection;
            bool orientation = true, onSupport = false;
            if (!(snapOf(sk, pick.kEnd) && snapOf(sm, pick.mEnd))) {
                const SupportContacts ck = ContactsOf(m_elements[k]);
                const SupportContacts cm = ContactsOf(m_elements[m]);
                ConnectBoundaries(cuts[k], pick.kEnd == 0 ? sk.a : sk.b, pick.kEnd == 0 ? sk.keepA : sk.keepB,
                                  pick.kEnd == 0 ? sk.directionA : sk.directionB,
                                  pick.kEnd == 0 ? ck.startTension : ck.endTension, pick.kEnd == 0 ? sk.qa : sk.qb,
                                  cuts[m], pick.mEnd == 0 ? sm.a : sm.b, pick.mEnd == 0 ? sm.keepA : sm.keepB,
                                  pick.mEnd == 0 ? sm.directionA : sm.directionB,
                                  pick.mEnd == 0 ? cm.startTension : cm.endTension, pick.mEnd == 0 ? sm.qa : sm.qb,
                                  ringBody, connection, orientation, onSupport, 1, FeatureJournal());
            }
            (pick.kEnd == 0 ? freeStart[k] : freeEnd[k]) = 0;
            (pick.mEnd == 0 ? freeStart[m] : freeEnd[m]) = 0;
            // The connection goes into two lists, one for trimming the ring body here and one for
            // the common fill below.
            if (connection) {
                boundaryList.push_back(connection);
                connections.push_back(connection);
            }
        }
        const ObjectRef wire = Assemble(boundaryList, m_assembleTolerance, nullptr, true);
        // The ring body exists only if all counted elements share it, and it is cut only along one
        // connected wire. The side value of the first element tells the trim whether that
        // element's cut was flipped.
        if (WireCount(wire) == 1 && ringBody) {
            ObjectRef trimmed;
            TrimBodyAlongBoundary(ringBody, wire, strips[0], trimmed, sideValues[0]);
            if (trimmed) finalPieces.push_back(trimmed);
        }
    }

    // Fill over the cuts and the connections.
    ObjectList loop = cuts;
    // The loop holds all cuts first and then the connections, not in running order, so the curve
    // assembly has to put them into sequence.
    loop.insert(loop.end(), connections.begin(), connections.end());
    const ObjectRef boundary = Assemble(loop, m_assembleTolerance, FeatureJournal(), true);
    if (boundary) {
        std::vector<BodyRef> pieces;
        // The joined boundary is split again at its corners, so the number of fill sides follows
        // from the geometry and not from the number of elements.
        SplitWireAtCorners(AsBody(boundary).Get(), pieces, m_tangentTolerance, 0.0);
        m_boundaries.clear();
        for (auto& p : pieces) m_boundaries.push_back(ObjectRef(p.Get()));
        CreateFill(nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    // Final assembly.
    if (m_globalTrim || !m_result) {
        // A fill over one common body with no trimmed piece stays the result on its own, and with
        // nothing at all to assemble the run also ends here.
        if (!finalPieces.empty()) {
            if (m_result) finalPieces.push_back(m_result);
        } else if (m_result && !ringOverOneBody) {
            finalPieces.push_back(m_result);
        } else {
            return true;
        }
        // In a ring over one body the strips are not added. Otherwise a strip is added unless its
        // element was marked for trimming as a whole.
        if (!ringOverOneBody) {
            for (std::size_t k = 0; k < n; ++k) {
                if (!notShared[k] && strips[k]) finalPieces.push_back(strips[k]);
            }
        }
        // Kept pieces that do not join (separate strips and supports around
        // an unfilled gap) stay together in the result side by side.
        int joined = 0;
        ObjectRef assembled = Assemble(finalPieces, m_assembleTolerance, nullptr, false, &joined, true);
        // A second attempt uses ten times the tolerance, capped at 0.1: 0.001 becomes 0.01 and
        // 0.05 becomes 0.1. From 0.1 upwards there is no retry, and a single piece is excluded
        // because its count is 0 without any failure.
        if (joined == 0 && finalPieces.size() > 1 && m_assembleTolerance < 0.1) {
            assembled =
                Assemble(finalPieces, std::min(10.0 * m_assembleTolerance, 0.1), nullptr, false, &joined, true);
        }
        if (assembled) m_result = assembled;
    }
    return true;
}
