// Putting the segments into one chain: reversal, merging with the follower,
// the tension laws and curvature factor ramps, and the junction between two
// consecutive segments whose end sections share their tangent handles and
// curvature points.
#include <algorithm>
#include <cmath>

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/HevKrBlendSegmentInternal.h"

namespace {

// The relative difference of two rail curvatures; 0 when both are (nearly)
// zero.
double SegmentMergeRelativeJump(double k1, double k2) {
    if (std::fabs(k1) > 1e-12 || std::fabs(k2) > 1e-12) {
        return std::fabs((k1 - k2) / (std::fabs(k1) + std::fabs(k2)));
    }
    return 0.0;
}

Krx3DPoint SegmentMergePoint(const std::vector<double>& coordinates, std::size_t index) {
    return Krx3DPoint(coordinates[3 * index], coordinates[3 * index + 1], coordinates[3 * index + 2]);
}

// The section polygon of one end point of a junction with its segment's
// data; the tension comes from the segment's laws (1 where there is none).
std::vector<Krx3DPoint> SegmentMergeEndSection(HevKrBlendSegment& segment, HevKrBlendPoint& point,
                                               int tangentLengthMode, int blendMode1, int blendMode2,
                                               int innerCount1, int innerCount2, int& centreChoice) {
    const double t1 = segment.GetTensionAt(1, point.GetParameter(), 1.0);
    const double t2 = segment.GetTensionAt(2, point.GetParameter(), 1.0);
    point.SetTangentLengthMode(static_cast<unsigned int>(tangentLengthMode));
    if (segment.m_IsoDirection1 == -1 || segment.m_IsoDirection2 == -1) {
        segment.ClassifyContactCurves();
    }
    if (segment.m_ApproachState1 == -1 || segment.m_ApproachState2 == -1) {
        segment.UpdateApproachStates();
    }
    int count = 0;
    std::vector<double> coordinates;
    point.BuildSectionPolygon(blendMode1, blendMode2, segment.m_G2Alignment, innerCount1, segment.m_IsoDirection1,
                              segment.m_Orientation1, t1, innerCount2, segment.m_IsoDirection2,
                              segment.m_Orientation2, t2, count, coordinates, segment.m_WithinTolerance1,
                              segment.m_WithinTolerance2, segment.m_ApproachState1, segment.m_ApproachState2, 1, 1,
                              segment.m_SectionOption, 0, centreChoice);
    std::vector<Krx3DPoint> points;
    for (std::size_t i = 0; 3 * i + 2 < coordinates.size(); ++i) {
        points.push_back(SegmentMergePoint(coordinates, i));
    }
    return points;
}

// The polygon laid out with a slot for every inner point of both sides:
// sides of lower continuity get zero points in the slots they do not fill.
// Empty when the polygon does not hold the points its continuities give.
std::vector<Krx3DPoint> SegmentMergePadded(const std::vector<Krx3DPoint>& polygon, int continuity1, int continuity2,
                                           int slotsPerSide) {
    const int filled1 = std::min(std::max(continuity1, 0), slotsPerSide);
    const int filled2 = std::min(std::max(continuity2, 0), slotsPerSide);
    if (polygon.size() != static_cast<std::size_t>(2 + filled1 + filled2)) {
        return {};
    }
    const Krx3DPoint zero(0.0, 0.0, 0.0);
    std::vector<Krx3DPoint> padded(static_cast<std::size_t>(2 + 2 * slotsPerSide), zero);
    padded.front() = polygon.front();
    padded.back() = polygon.back();
    for (int i = 0; i < filled1; ++i) {
        padded[static_cast<std::size_t>(1 + i)] = polygon[static_cast<std::size_t>(1 + i)];
    }
    for (int i = 0; i < filled2; ++i) {
        padded[padded.size() - 2 - static_cast<std::size_t>(i)] = polygon[polygon.size() - 2 - static_cast<std::size_t>(i)];
    }
    return padded;
}

// The common point of two nearby points: their midpoint, moved onto the line
// where the two given planes meet when they do.
Krx3DPoint SegmentMergeCommonPoint(const Krx3DPoint& a, const Krx3DPoint& b, bool usePlanes,
                                   const KrxMatPlane& planeA, const KrxMatPlane& planeB) {
    Krx3DPoint middle = a + (b - a) * 0.5;
    if (usePlanes) {
        Krx3DLine line;
        if (planeA.IntersectPlane(planeB, line) == 1) {
            Krx3DPoint foot;
            line.ClosestPoint(middle, foot);
            middle = foot;
        }
    }
    return middle;
}

}  // namespace

// ---- reversal ----

void HevKrBlendSegment::Reverse() {
    const std::size_t n = m_Points.size();
    if (n > 0) {
        const double p0 = m_Points.front()->GetParameter();
        const double p1 = m_Points.back()->GetParameter();
        std::reverse(m_Points.begin(), m_Points.end());
        for (const HevKrRefPtr<HevKrBlendPoint>& point : m_Points) {
            point->SetParameter(p1 - point->GetParameter() + p0);
        }
    }
    for (int& index : m_InternalBoundaries) {
        index = static_cast<int>(n) - index - 1;
    }
    // The knot vector runs with the points: a later merge appends it in the
    // direction the segment now has. A new object, since the old one may be
    // shared.
    if (m_KnotVector) {
        m_KnotVector = HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(*m_KnotVector, true));
    }
}

// ---- merging ----

int HevKrBlendSegment::MergeWith(const HevKrRefPtr<HevKrBlendSegment>& followerHolder, double curvatureTolerance,
                                 bool merge) {
    HevKrBlendSegment* follower = followerHolder.Get();
    if (follower == nullptr || follower == this || m_Points.empty() || follower->m_Points.empty()) {
        return 1;
    }
    const std::size_t n = m_Points.size();
    const std::size_t m = follower->m_Points.size();
    HevKrBlendPoint& ownFirst = *m_Points.front();
    HevKrBlendPoint& ownLast = *m_Points.back();
    HevKrBlendPoint& otherFirst = *follower->m_Points.front();
    HevKrBlendPoint& otherLast = *follower->m_Points.back();

    // 1. The closest pair of ends; the first pair wins unless a later one is
    // strictly closer.
    HevKrBlendPoint* pairOwn[4] = {&ownLast, &ownFirst, &ownFirst, &ownLast};
    HevKrBlendPoint* pairOther[4] = {&otherFirst, &otherFirst, &otherLast, &otherLast};
    int chosen = 0;
    double e = pairOwn[0]->DistanceTo(*pairOther[0]);
    for (int k = 1; k < 4; ++k) {
        const double d = pairOwn[k]->DistanceTo(*pairOther[k]);
        if (d < e) {
            e = d;
            chosen = k;
        }
    }
    HevKrBlendPoint& own = *pairOwn[chosen];
    HevKrBlendPoint& other = *pairOther[chosen];

    // 2. The follower's orientations agree with this segment's.
    Krx3DVector own1;
    Krx3DVector own2;
    Krx3DVector other1;
    Krx3DVector other2;
    own.GetOrientedNormals(own1, own2, m_Orientation1, m_Orientation2);
    other.GetOrientedNormals(other1, other2, follower->m_Orientation1, follower->m_Orientation2);
    const bool sameSupport1 = BlendSegmentSameObject(m_Support1.Get(), follower->m_Support1.Get());
    const bool sameSupport2 = BlendSegmentSameObject(m_Support2.Get(), follower->m_Support2.Get());
    if (sameSupport1) {
        follower->m_Orientation1 = m_Orientation1;
    } else if (own1.Dot(other1) < 0.0) {
        follower->m_Orientation1 = -follower->m_Orientation1;
    }
    if (sameSupport2) {
        follower->m_Orientation2 = m_Orientation2;
    } else if (own2.Dot(other2) < 0.0) {
        follower->m_Orientation2 = -follower->m_Orientation2;
    }

    // 3. Only asked merges of segments with a support.
    if (!merge || (!m_Support1 && !m_Support2)) {
        return 1;
    }

    // 4. No merge across a jump of the rail curvature.
    double ownK1 = 0.0;
    double ownK2 = 0.0;
    double otherK1 = 0.0;
    double otherK2 = 0.0;
    own.GetContactCurvatures(ownK1, ownK2);
    other.GetContactCurvatures(otherK1, otherK2);
    const double r1 = SegmentMergeRelativeJump(ownK1, otherK1);
    const double r2 = SegmentMergeRelativeJump(ownK2, otherK2);
    if (r1 > curvatureTolerance || r2 > curvatureTolerance) {
        return 1;
    }

    // 5. Only a follower that continues this segment on the same supports.
    if (chosen != 0 || !sameSupport1 || !sameSupport2 || !(e < 0.001)) {
        return 1;
    }

    // The follower's end tensions, from its own laws over its own range,
    // before its points move into this segment's range.
    const double followerLastParameter = otherLast.GetParameter();
    const double followerEnd1 = follower->GetTensionAt(1, followerLastParameter, 1.0);
    const double followerEnd2 = follower->GetTensionAt(2, followerLastParameter, 1.0);

    // 6. The follower's points after its first, shifted into this range.
    const double pl = ownLast.GetParameter();
    const double pf = otherFirst.GetParameter();
    for (std::size_t i = 1; i < m; ++i) {
        const HevKrRefPtr<HevKrBlendPoint>& point = follower->m_Points[i];
        point->SetParameter(pl - pf + point->GetParameter());
        m_Points.push_back(point);
    }

    // 7. The knot vectors joined (a new object: the old one may be shared).
    if (m_KnotVector && follower->m_KnotVector) {
        HevKrRefPtr<KrxKnotVector> joined = HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(*m_KnotVector));
        double joint = 0.0;
        if (joined->Append(*follower->m_KnotVector, joint, joined->GetOrder() - 1) == 0) {
            m_KnotVector = joined;
        }
    }

    // 8. The joint becomes an internal boundary where the curvature jumps.
    if (r1 > 0.1 * curvatureTolerance || r2 > 0.1 * curvatureTolerance) {
        m_InternalBoundaries.push_back(static_cast<int>(n) - 1);
    }
    for (int k : follower->m_InternalBoundaries) {
        m_InternalBoundaries.push_back(static_cast<int>(n) + k - 1);
    }

    // 9. The laws over the merged range.
    if (!m_TensionLaw1 && !m_TensionLaw2) {
        return 0;
    }
    const double start1 = GetTensionAt(1, ownFirst.GetParameter(), 1.0);
    const double start2 = GetTensionAt(2, ownFirst.GetParameter(), 1.0);
    SetTensionLaws(start1, followerEnd1, start2, followerEnd2);
    return 0;
}

// ---- laws ----

void HevKrBlendSegment::SetTensionLaws(double start1, double end1, double start2, double end2) {
    m_TensionValues1.clear();
    m_TensionValues2.clear();
    if (m_Points.size() < 2) {
        return;
    }
    const double p0 = m_Points.front()->GetParameter();
    const double p1 = m_Points.back()->GetParameter();
    m_TensionLaw1 = HevKrRefPtr<KrxNurbsBlendLaw>::Adopt(new KrxNurbsBlendLaw(p0, p1));
    m_TensionLaw2 = HevKrRefPtr<KrxNurbsBlendLaw>::Adopt(new KrxNurbsBlendLaw(p0, p1));
    m_TensionValues1 = {start1, end1};
    m_TensionValues2 = {start2, end2};
}

void HevKrBlendSegment::SetCurvatureFactorRamp(double start1, double end1, double start2, double end2) {
    if (m_Points.size() < 2) {
        return;
    }
    const double p0 = m_Points.front()->GetParameter();
    const double p1 = m_Points.back()->GetParameter();
    if (!(std::fabs(p1 - p0) > 0.001)) {
        return;
    }
    for (const HevKrRefPtr<HevKrBlendPoint>& point : m_Points) {
        const double f = (point->GetParameter() - p0) / (p1 - p0);
        point->SetCurvatureFactors((1.0 - f) * start1 + f * end1, (1.0 - f) * start2 + f * end2);
    }
}

// ---- junctions ----

void ConnectBlendSegments(const HevKrRefPtr<HevKrBlendSegment>& previous, const HevKrRefPtr<HevKrBlendSegment>& next,
                          int tangentLengthMode, int useCrossCurve1, int useCrossCurve2, int blendMode1,
                          int blendMode2, double& angle1, double& angle2, int edge1Continuity, int edge2Continuity) {
    angle1 = 0.0;
    angle2 = 0.0;
    if (!previous || !next || previous->m_Points.empty() || next->m_Points.empty()) {
        return;
    }
    HevKrBlendSegment& s = *previous;
    HevKrBlendSegment& t = *next;
    const HevKrRefPtr<HevKrBlendPoint> a = s.m_Points.back();
    const HevKrRefPtr<HevKrBlendPoint> b = t.m_Points.front();

    // 1. Junction angles of the oriented normals.
    Krx3DVector a1;
    Krx3DVector a2;
    Krx3DVector b1;
    Krx3DVector b2;
    a->GetOrientedNormals(a1, a2, s.m_Orientation1, s.m_Orientation2);
    b->GetOrientedNormals(b1, b2, t.m_Orientation1, t.m_Orientation2);
    angle1 = a1.AngleTo(b1);
    angle2 = a2.AngleTo(b2);

    // 2. Neighbour links at a normal kink.
    if (angle1 > 0.01 || angle2 > 0.01) {
        s.m_NextPoint = b;
        s.m_NextOrientation1 = t.m_Orientation1;
        s.m_NextOrientation2 = t.m_Orientation2;
        t.m_PreviousPoint = a;
        t.m_PreviousOrientation1 = s.m_Orientation1;
        t.m_PreviousOrientation2 = s.m_Orientation2;
    } else {
        s.m_NextPoint.Reset();
        t.m_PreviousPoint.Reset();
    }

    // 3.-4. Tangent sections of both ends, laid out as P0, H1, H2, P3.
    int undecidedA = -1;
    int undecidedB = -1;
    const int inner1 = std::min(edge1Continuity, 1);
    const int inner2 = std::min(edge2Continuity, 1);
    const std::vector<Krx3DPoint> tangentA = SegmentMergePadded(
        SegmentMergeEndSection(s, *a, tangentLengthMode, blendMode1, blendMode2, inner1, inner2, undecidedA), inner1,
        inner2, 1);
    const std::vector<Krx3DPoint> tangentB = SegmentMergePadded(
        SegmentMergeEndSection(t, *b, tangentLengthMode, blendMode1, blendMode2, inner1, inner2, undecidedB), inner1,
        inner2, 1);
    if (tangentA.size() < 4 || tangentB.size() < 4) {
        return;
    }

    // 5. Shared side-1 tangent handle.
    if (tangentA[1].DistanceTo(tangentB[1]) > 0.001) {
        const Krx3DPoint contactMiddle = tangentA[0] + (tangentB[0] - tangentA[0]) * 0.5;
        const bool usePlanes = tangentA[0].DistanceTo(tangentB[0]) < 0.001 && angle1 > 0.01;
        const Krx3DPoint handle = SegmentMergeCommonPoint(tangentA[1], tangentB[1], usePlanes,
                                                          KrxMatPlane(contactMiddle, a1), KrxMatPlane(contactMiddle, b1));
        const Krx3DVector legS = handle - tangentA[0];
        const Krx3DVector legT = handle - tangentB[0];
        const Krx3DDirection directionS(legS);
        const Krx3DDirection directionT(legT);
        const double lengthS = 3.0 * legS.Length();
        const double lengthT = 3.0 * legT.Length();
        SetBoundaryTangent(&s, 1, 0, 2, 0, &directionS, &lengthS);
        SetBoundaryTangent(&t, 1, 1, 2, 0, &directionT, &lengthT);
    }

    // 6. Shared side-2 tangent handle; the leg runs from the handle to the
    // contact.
    if (tangentA[2].DistanceTo(tangentB[2]) > 0.001) {
        const Krx3DPoint contactMiddle = tangentA[3] + (tangentB[3] - tangentA[3]) * 0.5;
        const bool usePlanes = tangentA[3].DistanceTo(tangentB[3]) < 0.001 && angle2 > 0.01;
        const Krx3DPoint handle = SegmentMergeCommonPoint(tangentA[2], tangentB[2], usePlanes,
                                                          KrxMatPlane(contactMiddle, a2), KrxMatPlane(contactMiddle, b2));
        const Krx3DVector legS = tangentA[3] - handle;
        const Krx3DVector legT = tangentB[3] - handle;
        const Krx3DDirection directionS(legS);
        const Krx3DDirection directionT(legT);
        const double lengthS = 3.0 * legS.Length();
        const double lengthT = 3.0 * legT.Length();
        SetBoundaryTangent(&s, 2, 0, 2, 0, &directionS, &lengthS);
        SetBoundaryTangent(&t, 2, 1, 2, 0, &directionT, &lengthT);
    }

    // 7.-8. Curvature sections of both ends, laid out as P0, H1, C1, C2, H2,
    // P5; the segments' own centre choices are kept.
    const int curvature1 = std::min(edge1Continuity, 2);
    const int curvature2 = std::min(edge2Continuity, 2);
    const std::vector<Krx3DPoint> curvatureA = SegmentMergePadded(
        SegmentMergeEndSection(s, *a, tangentLengthMode, blendMode1, blendMode2, curvature1, curvature2,
                               s.m_SectionStatus),
        curvature1, curvature2, 2);
    const std::vector<Krx3DPoint> curvatureB = SegmentMergePadded(
        SegmentMergeEndSection(t, *b, tangentLengthMode, blendMode1, blendMode2, curvature1, curvature2,
                               t.m_SectionStatus),
        curvature1, curvature2, 2);
    if (curvatureA.size() < 6 || curvatureB.size() < 6) {
        return;
    }

    // 9. Shared side-1 curvature point.
    if (curvatureA[2].DistanceTo(curvatureB[2]) > 0.001) {
        const Krx3DPoint common = SegmentMergeCommonPoint(curvatureA[2], curvatureB[2], angle1 > 0.01,
                                                          KrxMatPlane(curvatureA[2], a1), KrxMatPlane(curvatureB[2], b1));
        const int mode = useCrossCurve1 == 1 ? 1 : 2;
        SetBoundaryPoint(&s, 1, 0, mode, &common);
        SetBoundaryPoint(&t, 1, 1, mode, &common);
    }

    // 10. Shared side-2 curvature point.
    if (curvatureA[3].DistanceTo(curvatureB[3]) > 0.001) {
        const Krx3DPoint common = SegmentMergeCommonPoint(curvatureA[3], curvatureB[3], angle2 > 0.01,
                                                          KrxMatPlane(curvatureA[3], a2), KrxMatPlane(curvatureB[3], b2));
        const int mode = useCrossCurve2 == 1 ? 1 : 2;
        SetBoundaryPoint(&s, 2, 0, mode, &common);
        SetBoundaryPoint(&t, 2, 1, mode, &common);
    }
}
