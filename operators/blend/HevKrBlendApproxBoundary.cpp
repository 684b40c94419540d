// What the blend approximation tells the operator besides the run: the
// lateral boundary curves at both ends of the chain, the queries of the
// settings analysis over the segments, how the rails lie on the support
// faces, and the result edges joined into wires for trimming the supports.
#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxToolData.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The two corners (side 1, side 2) of the chain's start or end on a patch.
void BlendBoundaryCorners(const KrxNurbsDiPar& patch, int direction, int isoKind, bool atStart, Krx3DPoint& corner1,
                          Krx3DPoint& corner2) {
    double uS = 0.0, uE = 0.0, vS = 0.0, vE = 0.0;
    patch.GetDomain(uS, uE, vS, vE);
    // Gives the blend factor from the domain's start (0) to its end (1) along the chain. With a
    // domain of 0 to 4, direction 1 puts the chain's start at 0 and its end at 4; direction -1
    // swaps them, so the start sits at 4 and the end at 0.
    const double d = atStart ? (direction == -1 ? 1.0 : 0.0) : (direction == 1 ? 1.0 : 0.0);
    double uv1[2];
    double uv2[2];
    // Kind 1 means the chain runs along U and the two sides are the V limits; for other kinds the
    // roles of U and V are exchanged. Side 1 stays at the lower limit of the cross parameter
    // whatever the direction, since direction only moves the position along the chain.
    if (isoKind == 1) {
        const double u = uE * d + uS * (1.0 - d);
        uv1[0] = u;
        uv1[1] = vS;
        uv2[0] = u;
        uv2[1] = vE;
    } else {
        const double v = vE * d + vS * (1.0 - d);
        uv1[0] = uS;
        uv1[1] = v;
        uv2[0] = uE;
        uv2[1] = v;
    }
    patch.EvaluatePointTo(uv1, corner1);
    patch.EvaluatePointTo(uv2, corner2);
}

// Shows a temporary marker for a curve end that is near none of the four corners. Each end is
// tested alone, so a curve with one end on a corner is marked only at its stray end, and a curve
// joining two corners that don't belong together gets no marker.
void BlendBoundaryMarkUnmatched(const Krx3DPoint& point, const Krx3DPoint* corners, double tolerance) {
    double nearest = point.DistanceTo(corners[0]);
    for (int i = 1; i < 4; ++i) {
        nearest = std::min(nearest, point.DistanceTo(corners[i]));
    }
    if (nearest > tolerance) {
        point.ShowTmpNumber(nearest, 1, 1, 4, nullptr, 5.0);
    }
}

}  // namespace

// Only converts the list type and forwards to the overload below, which does the matching; the
// surface list has no influence on the result.
int HevKrBlendApprox310::AssignBoundaryCurves(const CurveList& curves, const SurfaceList&, double tolerance) {
    KernelCurveList kernelCurves;
    kernelCurves.reserve(curves.size());
    for (const auto& curve : curves) {
        kernelCurves.emplace_back(curve);
    }
    return AssignBoundaryCurves(kernelCurves, tolerance);
}

// Matches curves to the chain's ends purely by the position of their end points and returns how
// many were matched. Curves that fit neither end are marked and skipped, and an end without a
// matching curve keeps the boundary curve it had before the call.
int HevKrBlendApprox310::AssignBoundaryCurves(const KernelCurveList& curves, double tolerance) {
    if (patches.empty() || curves.empty() || !patches.front() || !patches.back()) {
        return 0;
    }
    // The direction and iso-kind lists may be shorter than the patch list; a patch without an
    // entry counts as running forward along U.
    auto entry = [](const std::vector<int>& list, std::size_t k, int fallback) {
        return k < list.size() ? list[k] : fallback;
    };
    // With a single patch, first and last are the same one, and its two ends supply all four
    // corners.
    const std::size_t last = patches.size() - 1;
    Krx3DPoint corners[4];  // S1, S2, E1, E2
    BlendBoundaryCorners(*patches.front(), entry(patchDirections, 0, 1), entry(patchIsoKinds, 0, 1), true,
                         corners[0], corners[1]);
    BlendBoundaryCorners(*patches.back(), entry(patchDirections, last, 1), entry(patchIsoKinds, last, 1), false,
                         corners[2], corners[3]);
    int matched = 0;
    for (const auto& curve : curves) {
        if (!curve) {
            continue;
        }
        Krx3DPoint p;
        Krx3DPoint q;
        curve->GetEndPointsAndTangents(p, q, nullptr, nullptr);
        // Both ends strictly within the tolerance of the two corners.
        auto near = [&](int a, int b) {
            return p.DistanceTo(corners[a]) < tolerance && q.DistanceTo(corners[b]) < tolerance;
        };
        // Sense 1 means the curve runs from the side 1 corner to the side 2 corner, -1 the
        // reverse. The tests are ordered and the first hit wins, so where the corners of both ends
        // coincide, the curve goes to the chain's start.
        if (near(0, 1)) {
            boundary1Curve = curve;
            boundary1CurveSense = 1;
        } else if (near(2, 3)) {
            boundary2Curve = curve;
            boundary2CurveSense = 1;
        } else if (near(1, 0)) {
            boundary1Curve = curve;
            boundary1CurveSense = -1;
        } else if (near(3, 2)) {
            boundary2Curve = curve;
            boundary2CurveSense = -1;
        } else {
            BlendBoundaryMarkUnmatched(p, corners, tolerance);
            BlendBoundaryMarkUnmatched(q, corners, tolerance);
            continue;
        }
        // Counts curves, not ends: two curves that fit the same end count as 2, and the later one
        // replaces the earlier.
        ++matched;
    }
    return matched;
}

// Fills in the senses the caller left at 0 with the value the segments agree on; a nonzero sense
// passed in is kept. Where the segments disagree the sense stays 0, as it does without segments.
void HevKrBlendApprox310::GetOrientationAgreement(int& s1, int& s2) {
    int value1 = 0;
    int value2 = 0;
    bool first = true;
    for (const auto& segment : segments) {
        // Each segment gets its own copy of the caller's values, so the answer of one segment
        // can't influence the next.
        int a1 = s1;
        int a2 = s2;
        segment->GetOrientationAgreement(a1, a2);
        if (first) {
            value1 = a1;
            value2 = a2;
            first = false;
        } else {
            // Once two segments differ the value drops to 0 and can't recover: answers 1, 1, -1,
            // -1 give 1, 1, 0, 0, because a later nonzero answer differs from 0 as well.
            if (a1 != value1) {
                value1 = 0;
            }
            if (a2 != value2) {
                value2 = 0;
            }
        }
    }
    if (s1 == 0 && value1 != 0) {
        s1 = value1;
    }
    if (s2 == 0 && value2 != 0) {
        s2 = value2;
    }
}

// The stored senses must be updated after the loop. They tell each segment whether its orientation
// has to be flipped, and storing the new values first would leave no difference to act on.
void HevKrBlendApprox310::SetSenses(int s1, int s2) {
    for (const auto& segment : segments) {
        if (s1 != sense1) {
            segment->FlipOrientation1();
        }
        if (s2 != sense2) {
            segment->FlipOrientation2();
        }
    }
    if (s1 == 1 || s1 == -1) {
        sense1 = s1;
    }
    if (s2 == 1 || s2 == -1) {
        sense2 = s2;
    }
}

// Reports the worst case over the chain: the smallest angle per side, the largest spread and the
// highest segment code. The start value of 90 is also a ceiling, so segment minima of 95 and 120
// still give 90. Without segments the result is 90, 90, 0 and code 0.
int HevKrBlendApprox310::GetContactAngles(double& angle1, double& angle2, double& spread) {
    angle1 = 90.0;
    angle2 = 90.0;
    spread = 0.0;
    int result = 0;
    for (const auto& segment : segments) {
        double segmentSpread = 0.0;
        const int code = segment->UpdateContactAngles(&segmentSpread);
        double a1 = 90.0;
        double a2 = 90.0;
        segment->GetMinContactAngles(a1, a2);
        angle1 = std::min(angle1, a1);
        angle2 = std::min(angle2, a2);
        spread = std::max(spread, segmentSpread);
        result = std::max(result, code);
    }
    return result;
}

int HevKrBlendApprox310::GetBoundaryOrder(bool& flag) {
    // The flag says whether every segment's boundaries are single-span, as
    // the segments report it; without segments there is nothing to report.
    flag = !segments.empty();
    // Order 4 is the floor: segments reporting 3 and 3 give 4, segments reporting 3 and 6 give 6.
    // The loop doesn't stop when the flag turns false, because the remaining segments can still
    // raise the order.
    int order = 4;
    for (const auto& segment : segments) {
        bool single = false;
        order = std::max(order, segment->GetBoundaryOrder(0, &single));
        flag = flag && single;
    }
    return order;
}

// Collects the largest angle in degrees found at any junction, per side, for cross derivatives,
// normals and tangents, and the lowest consistency grade of the segments. The grades start at 2
// and can only fall. A deviation of 0 may also mean that there was no junction to compare.
void HevKrBlendApprox310::GetJunctionDeviations(double& cross1, double& cross2, double& normal1, double& normal2,
                                                double& tangent1, double& tangent2, int& grade1, int& grade2) {
    cross1 = cross2 = normal1 = normal2 = tangent1 = tangent2 = 0.0;
    grade1 = 2;
    grade2 = 2;
    if (segments.empty()) {
        return;
    }
    for (const auto& segment : segments) {
        int g1 = 2;
        int g2 = 2;
        segment->CheckIsoConsistency(g1, g2);
        grade1 = std::min(grade1, g1);
        grade2 = std::min(grade2, g2);
    }
    const double toDegrees = 57.29577951308232;
    auto compare = [&](HevKrBlendSegment& previous, HevKrBlendSegment& next) {
        // A segment without points has no end vectors to compare, so its junctions add nothing to
        // the maxima.
        if (previous.GetNumberOfPoints() == 0 || next.GetNumberOfPoints() == 0) {
            return;
        }
        Krx3DVector pf1, pf2, pl1, pl2, nf1, nf2, nl1, nl2;
        // Each query returns four vectors, and a junction needs the last two of the previous
        // segment against the first two of the next. The same variables are refilled for the
        // normals and tangents, so each pair of maxima must be taken before the next query.
        previous.GetEndCrossDerivatives(pf1, pf2, pl1, pl2);
        next.GetEndCrossDerivatives(nf1, nf2, nl1, nl2);
        cross1 = std::max(cross1, pl1.LineAngleTo(nf1) * toDegrees);
        cross2 = std::max(cross2, pl2.LineAngleTo(nf2) * toDegrees);
        previous.GetEndNormals(pf1, pf2, pl1, pl2);
        next.GetEndNormals(nf1, nf2, nl1, nl2);
        normal1 = std::max(normal1, pl1.LineAngleTo(nf1) * toDegrees);
        normal2 = std::max(normal2, pl2.LineAngleTo(nf2) * toDegrees);
        previous.GetEndTangents(pf1, pf2, pl1, pl2);
        next.GetEndTangents(nf1, nf2, nl1, nl2);
        tangent1 = std::max(tangent1, pl1.LineAngleTo(nf1) * toDegrees);
        tangent2 = std::max(tangent2, pl2.LineAngleTo(nf2) * toDegrees);
    };
    // Three segments give the pairs 0-1 and 1-2, and a closed chain adds 2-0. A closed chain of
    // one segment compares its own end with its own start.
    for (std::size_t k = 1; k < segments.size(); ++k) {
        compare(*segments[k - 1], *segments[k]);
    }
    if (closed) {
        compare(*segments.back(), *segments.front());
    }
}

void HevKrBlendApprox310::GetEndSections(std::vector<KrxToolData>& toolData, double& ratio1, double& ratio2,
                                         double& ratio3, double& ratio4) {
    toolData.clear();
    // Without a section there is no handle to compare with: -1 as for an end
    // without a lateral boundary curve, the value the settings analysis
    // reads as "no tension handle".
    ratio1 = ratio2 = ratio3 = ratio4 = -1.0;
    if (segments.empty()) {
        return;
    }
    const int mode1 = blendMode1 == 3 ? 2 : blendMode1;
    const int mode2 = blendMode2 == 3 ? 2 : blendMode2;
    // Each end works in two stages: the section call first leaves the handle lengths in the two
    // ratio arguments, then they serve as divisors and are overwritten by the ratios. The section
    // is requested even when the end has no boundary curve, since the tool data goes through that
    // call.
    auto end = [&](bool atStart, double& first, double& second) {
        HevKrBlendSegment& segment = atStart ? *segments.front() : *segments.back();
        segment.GetSectionAtRelativeParameter(atStart ? 0.0 : 1.0, tensionMode, mode1, mode2, toolData, first,
                                              second);
        const HevKrRefPtr<KrxCurve>& curve = atStart ? boundary1Curve : boundary2Curve;
        if (!curve) {
            first = -1.0;
            second = -1.0;
            return;
        }
        // A reference to the member, so the directions and inner points handed to the preparation
        // call are those kept for this end, not local copies.
        LateralEndData& data = atStart ? boundaryStart : boundaryEnd;
        double r1 = 1.0;
        double r2 = 1.0;
        PrepareLateralBoundary(atStart ? 1 : 0, atStart ? boundary1CurveSense : boundary2CurveSense, curve,
                               atStart ? boundary1Surface : boundary2Surface,
                               atStart ? boundary1CurveFamily : boundary2CurveFamily, data.direction1,
                               data.innerPoint1, r1, data.direction2, data.innerPoint2, r2, 0);
        // The lateral boundary's tangent lengths against the section's
        // handles (a handle is a third of the end derivative's length).
        first = first != 0.0 ? r1 / (3.0 * first) : -1.0;
        // A handle of 2 against a lateral tangent length of 9 gives 9 / (3 * 2) = 1.5. A zero
        // handle yields -1 instead of a division by zero.
        second = second != 0.0 ? r2 / (3.0 * second) : -1.0;
    };
    end(true, ratio1, ratio2);
    end(false, ratio3, ratio4);
}

// Merges the codes that DiscretiseSegment stored per patch. Entries of -1 are ignored, equal codes
// give that code, and differing ones give 2: {-1, 0, 0} becomes 0 and {0, 1} becomes 2. An empty
// list gives -1. Any side other than 1 reads the list of side 2.
int HevKrBlendApprox310::GetSupportContainment(int side) {
    const std::vector<int>& codes = side == 1 ? side1Containment : side2Containment;
    int result = -1;
    for (int code : codes) {
        if (code == -1) {
            continue;
        }
        if (code == 2) {
            return 2;
        }
        if (result == -1) {
            result = code;
        } else if (result != code) {
            return 2;
        }
    }
    return result;
}

namespace {

// The corner of a result surface at (U start, v) with the first partial
// derivatives there.
void BlendWireCorner(const KrxNurbsDiPar& surface, double v, Krx3DPoint& point, Krx3DVector& su,
                     Krx3DVector& sv) {
    double uv[2] = {surface.GetStartU(), v};
    double s[4] = {0, 0, 0, 0};
    double du[4] = {0, 0, 0, 0};
    double dv[4] = {0, 0, 0, 0};
    surface.EvaluateRaw(uv, false, false, s, du, dv);
    point = Krx3DPoint(s[0], s[1], s[2]);
    su = Krx3DVector(du[0], du[1], du[2]);
    sv = Krx3DVector(dv[0], dv[1], dv[2]);
}

// The result surface whose corner at V start (side 1) or V end (side 2) is
// nearest to the wire, stopping at the first one on it; the first surface
// without a wire.
const KrxNurbsDiPar* BlendWireCornerSurface(const HevKrBlendApprox::SurfaceList& surfaces,
                                             const HevKrRefPtr<KrxWire>* wire, bool atEndV) {
    const KrxNurbsDiPar* chosen = nullptr;
    double best = -1.0;
    for (const auto& surface : surfaces) {
        if (!surface) {
            continue;
        }
        if (!wire || !*wire) {
            return surface.Get();
        }
        Krx3DPoint point;
        Krx3DVector su;
        Krx3DVector sv;
        BlendWireCorner(*surface, atEndV ? surface->GetEndV() : surface->GetStartV(), point, su, sv);
        int index = 0;
        double t = 0.0;
        const double distance = (*wire)->DistanceToPoint(point, index, t);
        // A negative distance is treated as no answer. The strict comparison keeps the earlier of
        // two equally near surfaces.
        if (distance >= 0.0 && (best < 0.0 || distance < best)) {
            best = distance;
            chosen = surface.Get();
        }
        if (distance >= 0.0 && distance < 0.001) {
            break;
        }
    }
    // If no distance query gave an answer, the first list entry is used. That entry may itself be
    // null, so callers must test the result.
    return chosen ? chosen : (surfaces.empty() ? nullptr : surfaces.front().Get());
}

}  // namespace

// Works in two independent parts: a corner point and normal per side, then the edges along each
// side joined into a body. A side without a usable surface keeps the caller's point and normal,
// while both bodies are reset first and stay null if no edge qualifies or the joining fails.
void HevKrBlendApprox::GetBoundaryWires(HevKrRefPtr<HevKrTopObject>& body1, HevKrRefPtr<HevKrTopObject>& body2,
                                        Krx3DPoint& point1, Krx3DVector& normal1, Krx3DPoint& point2,
                                        Krx3DVector& normal2, const HevKrRefPtr<KrxWire>* railWire1,
                                        const HevKrRefPtr<KrxWire>* railWire2) const {
    body1.Reset();
    body2.Reset();
    // 1. and 2. The corners and normals of both sides.
    if (const KrxNurbsDiPar* surface = BlendWireCornerSurface(resultSurfaces, railWire1, false)) {
        Krx3DVector su;
        Krx3DVector sv;
        BlendWireCorner(*surface, surface->GetStartV(), point1, su, sv);
        // Where the derivative across the blend vanishes, the cross product would have no
        // direction. The U derivative on the opposite side at the same U start replaces it, so the
        // normal comes from the directions of the two rails.
        if (sv.Length() < 0.001) {
            Krx3DPoint other;
            Krx3DVector otherSv;
            BlendWireCorner(*surface, surface->GetEndV(), other, sv, otherSv);
        }
        normal1 = su.Cross(sv);
        normal1.Normalize();
    }
    if (const KrxNurbsDiPar* surface = BlendWireCornerSurface(resultSurfaces, railWire2, true)) {
        Krx3DVector su;
        Krx3DVector sv;
        BlendWireCorner(*surface, surface->GetEndV(), point2, su, sv);
        Krx3DVector across;
        if (sv.Length() < 0.001) {
            Krx3DPoint other;
            Krx3DVector otherSv;
            BlendWireCorner(*surface, surface->GetStartV(), other, across, otherSv);
        } else {
            // Reversed so that on both sides the vector points from the corner into the blend,
            // which gives the sides opposite normals. On a flat surface with su = (1, 0, 0) and sv
            // = (0, 1, 0), side 1 gets (0, 0, 1) and side 2 gets (0, 0, -1).
            across = sv * -1.0;
        }
        normal2 = su.Cross(across);
        normal2.Normalize();
    }
    // 3. The edges along both sides.
    std::vector<HevKrRefPtr<HevKrTopObject>> edges1;
    std::vector<HevKrRefPtr<HevKrTopObject>> edges2;
    // Bound to the supports' implementation, so the edges meet the bodies
    // they trim.
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(support1 ? support1.Get() : support2.Get());
    // Judges an edge by its middle point alone, within 0.001 of the rail wire. Without a wire
    // every edge of that side is accepted.
    auto onWire = [](const KrxCurve& curve, const HevKrRefPtr<KrxWire>* wire) {
        if (!wire || !*wire) {
            return true;
        }
        Krx3DPoint middle;
        curve.GetMidPoint(middle);
        int index = 0;
        double t = 0.0;
        const double distance = (*wire)->DistanceToPoint(middle, index, t);
        return distance >= 0.0 && distance <= 0.001;
    };
    for (const auto& surface : resultSurfaces) {
        if (!surface || !factory) {
            continue;
        }
        for (int side = 1; side <= 2; ++side) {
            // Side 1 is the curve at V start and side 2 the one at V end, as for the corners
            // above. Adopt takes over the reference returned by the surface, so the curve is
            // released with the handle.
            HevKrRefPtr<KrxCurve> iso =
                HevKrRefPtr<KrxCurve>::Adopt(surface->GetIsoCurve(side == 1 ? surface->GetStartV() : surface->GetEndV(),
                                                                  false));
            if (!iso || !onWire(*iso, side == 1 ? railWire1 : railWire2)) {
                continue;
            }
            HevKrRefPtr<HevKrTopBody> edge = factory->CreateBodyFromCurve(config.Get(), iso, false);
            if (edge) {
                (side == 1 ? edges1 : edges2).emplace_back(edge);
            }
        }
    }
    // 4. Joined into one body per side.
    auto join = [&](const std::vector<HevKrRefPtr<HevKrTopObject>>& edges, HevKrRefPtr<HevKrTopObject>& out) {
        // Leaves the output null for a side that has no edges. A single edge still goes through
        // the assembly, so the result comes from the same path whatever the number of edges.
        if (edges.empty()) {
            return;
        }
        HevKrTopAssembleOperator assemble(edges, nullptr);
        assemble.SetTolerances(joinTolerance, 0.001);
        // The output is written only after a successful run; on failure the body stays null, and
        // that is the only sign the caller gets.
        if (assemble.Execute()) {
            int count = 0;
            assemble.GetResultInfo(out, count);
        }
    };
    join(edges1, body1);
    join(edges2, body2);
}
