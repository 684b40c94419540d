// The section net of a blend segment: one row of control points per blend
// point, in rail order, from the side-1 contact to the side-2 contact. Every
// blend point builds its section polygon; the segment then evens out the
// tangent and curvature legs along the segment, imposes the conditions of
// its start and end boundaries on the rows near those ends and raises the
// rows' degree where a side asks for curvature or third-order control.
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/HevKrBlendSegmentSectionsInternal.h"

#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrTopBody.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A tension that is not a finite number moves nothing: it counts as 1.
double SegSecSaneTension(double tension) {
    return std::isfinite(tension) ? tension : 1.0;
}

// Accumulated distances of one side's contacts along the rows.
std::vector<double> SegSecContactDistances(const HevKrSegsecNet& net, int contactIndex) {
    std::vector<double> s(static_cast<std::size_t>(net.rowCount), 0.0);
    for (int k = 1; k < net.rowCount; ++k) {
        s[k] = s[k - 1] + net.Get(k, contactIndex).DistanceTo(net.Get(k - 1, contactIndex));
    }
    return s;
}

// The tangent legs (contact -> inner) of the inner rows take lengths that
// run linearly, by contact distance, from the first row's leg to the last's.
void SegSecHarmoniseTangentLegs(HevKrSegsecNet& net, int contactIndex, int innerIndex) {
    const int n = net.rowCount;
    if (n <= 2) {
        return;
    }
    const std::vector<double> s = SegSecContactDistances(net, contactIndex);
    const double lengthFirst = net.Get(0, innerIndex).DistanceTo(net.Get(0, contactIndex));
    const double lengthLast = net.Get(n - 1, innerIndex).DistanceTo(net.Get(n - 1, contactIndex));
    for (int k = 1; k <= n - 2; ++k) {
        double w = 0.0;
        if (!HevKrSegsecWeight(s[k], s[0], s[n - 1], w)) {
            return;
        }
        const Krx3DPoint p0 = net.Get(k, contactIndex);
        const Krx3DVector leg = net.Get(k, innerIndex) - p0;
        const double length = leg.Length();
        if (!(length > 0.0)) {
            continue;
        }
        const double target = (1.0 - w) * lengthLast + w * lengthFirst;
        net.Set(k, innerIndex, p0 + leg * (target / length));
    }
}

// The curvature points of the inner rows take heights above the normal
// plane of their tangent leg that run linearly, by contact distance, from
// the first row's height to the last's.
void SegSecHarmoniseCurvatureLegs(HevKrSegsecNet& net, int contactIndex, int innerIndex, int curvatureIndex) {
    const int n = net.rowCount;
    if (n <= 2) {
        return;
    }
    const std::vector<double> s = SegSecContactDistances(net, contactIndex);
    const double heightFirst =
        DistanceToNormalPlane(net.Get(0, contactIndex), net.Get(0, innerIndex), net.Get(0, curvatureIndex));
    const double heightLast = DistanceToNormalPlane(net.Get(n - 1, contactIndex), net.Get(n - 1, innerIndex),
                                                    net.Get(n - 1, curvatureIndex));
    for (int k = 1; k <= n - 2; ++k) {
        double w = 0.0;
        if (!HevKrSegsecWeight(s[k], s[0], s[n - 1], w)) {
            return;
        }
        Krx3DPoint foot;
        const Krx3DPoint p2 = net.Get(k, curvatureIndex);
        const double height = DistanceToNormalPlane(net.Get(k, contactIndex), net.Get(k, innerIndex), p2, &foot);
        if (!(height > 0.0)) {
            continue;
        }
        const double target = (1.0 - w) * heightLast + w * heightFirst;
        net.Set(k, curvatureIndex, foot + (p2 - foot) * (target / height));
    }
}

// Applies a per-row condition operation of the rows' blend points (from the
// last row to the first) and rebuilds the net with the rows' new point
// counts. False when the rows came back with different counts.
template <class Apply>
bool SegSecApplyToRows(const HevKrSegsecContext& context, std::vector<double>& coordinates, int& formsCount,
                       Apply apply) {
    const int n = static_cast<int>(context.points.size());
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(n));
    int newCount = -1;
    for (int k = n - 1; k >= 0; --k) {
        const auto begin = coordinates.begin() + 3 * static_cast<std::ptrdiff_t>(formsCount) * k;
        std::vector<double> scratch(begin, begin + 3 * static_cast<std::ptrdiff_t>(formsCount));
        int count = formsCount;
        apply(context.points[k], count, scratch);
        if (count < formsCount || scratch.size() != static_cast<std::size_t>(3) * count ||
            (newCount >= 0 && count != newCount)) {
            return false;
        }
        newCount = count;
        rows[k] = std::move(scratch);
    }
    coordinates.clear();
    for (const std::vector<double>& row : rows) {
        coordinates.insert(coordinates.end(), row.begin(), row.end());
    }
    if (newCount >= 0) {
        formsCount = newCount;
    }
    return true;
}

// Whether every row's third-order point lies in the plane of its first three
// points (rows from the last, stopping at the first that does not).
bool SegSecRowsCoplanar(const HevKrSegsecNet& net) {
    const int c = net.formsCount;
    if (c < 3) {
        return false;
    }
    if (c == 3) {
        return true;
    }
    for (int k = net.rowCount - 1; k >= 0; --k) {
        const KrxMatPlane plane(net.Get(k, 0), net.Get(k, 1), net.Get(k, 2));
        if (plane.DistanceTo(net.Get(k, 3)) > 0.01) {
            return false;
        }
    }
    return true;
}

}  // namespace

int& HevKrBlendSegmentTraceLevel() {
    static int level = 0;
    return level;
}

HevKrSegsecContext HevKrSegsecMakeContext(const HevKrBlendSegment& segment, int continuity1, int continuity2,
                                          double edgeTolerance, const HevKrRefPtr<HevKrTopObject>& supportShape1,
                                          const HevKrRefPtr<HevKrTopObject>& supportShape2) {
    HevKrSegsecContext context;
    context.points.reserve(segment.m_Points.size());
    for (const HevKrRefPtr<HevKrBlendPoint>& point : segment.m_Points) {
        if (point) {
            context.points.push_back(point.Get());
        }
    }
    context.startBoundary = &segment.m_StartBoundary;
    context.endBoundary = &segment.m_EndBoundary;
    context.isoDirection1 = segment.m_IsoDirection1;
    context.isoDirection2 = segment.m_IsoDirection2;
    context.orientation1 = segment.m_Orientation1;
    context.orientation2 = segment.m_Orientation2;
    context.configVersion = segment.m_ConfigVersion;
    context.continuity1 = continuity1;
    context.continuity2 = continuity2;
    context.edgeTolerance = edgeTolerance;
    context.supportShape1 = dynamic_cast<HevKrTopBody*>(supportShape1.Get());
    context.supportShape2 = dynamic_cast<HevKrTopBody*>(supportShape2.Get());
    return context;
}

namespace {

// The section computation of both versions; revision: the revision's rules
// (trace lines, three probes, the segment's iso cells at the ends, the degree
// raise and contact-tangent switches of the end conditions), else the base
// class's.
void SegSecComputeSections(HevKrBlendSegment& segment, bool revision, int tangentLengthMode, int sideMode1,
                           int sideMode2, double tension1, double tension2, int continuity1, int continuity2,
                           int& formsCount, int& sectionCount, std::vector<double>& coordinates,
                           std::vector<double>* normals, double edgeTolerance,
                           const HevKrRefPtr<HevKrTopObject>& supportShape1,
                           const HevKrRefPtr<HevKrTopObject>& supportShape2, bool harmoniseTangents,
                           bool harmoniseCurvatures) {
    HevKrBlendSegment& s = segment;
    // A. Preparation.
    if (s.m_ApproachState1 == -1 || s.m_ApproachState2 == -1) {
        s.UpdateApproachStates();
    }
    // The shapes are held for the whole call.
    const HevKrRefPtr<HevKrTopObject> shape1(supportShape1);
    const HevKrRefPtr<HevKrTopObject> shape2(supportShape2);
    s.ClassifyContactCurves();
    coordinates.clear();
    if (normals != nullptr) {
        normals->clear();
    }
    formsCount = 0;
    sectionCount = 0;
    const int innerCount1 = std::min(continuity1, 1);
    const int innerCount2 = std::min(continuity2, 1);

    HevKrSegsecContext context = HevKrSegsecMakeContext(s, continuity1, continuity2, edgeTolerance, shape1, shape2);
    context.revision = revision;
    const int n = static_cast<int>(context.points.size());
    if (n == 0) {
        return;
    }

    // B. Centre choice of the segment from three probe sections.
    auto buildSection = [&](HevKrBlendPoint* point, double t1, double t2, int& pointCount, std::vector<double>& out,
                            int& cell, int debugMode) {
        point->BuildSectionPolygon(sideMode1, sideMode2, s.m_G2Alignment, innerCount1, s.m_IsoDirection1, s.m_Orientation1,
                                   SegSecSaneTension(t1), innerCount2, s.m_IsoDirection2, s.m_Orientation2,
                                   SegSecSaneTension(t2), pointCount, out, s.m_WithinTolerance1, s.m_WithinTolerance2,
                                   s.m_ApproachState1, s.m_ApproachState2, s.m_SectionState1, s.m_SectionState2,
                                   s.m_SectionOption, debugMode, cell);
    };
    const bool trace = revision && HevKrBlendSegmentTraceLevel() > 0;
    if (revision) {
        int cellA = -1;
        int cellE = -1;
        int cellM = 1;
        int probeCount = 0;
        std::vector<double> probe;
        context.points.front()->SetTangentLengthMode(static_cast<unsigned int>(tangentLengthMode));
        buildSection(context.points.front(), tension1, tension2, probeCount, probe, cellA, 0);
        if (n >= 3) {
            cellM = -1;
            buildSection(context.points[static_cast<std::size_t>(n * 0.5)], tension1, tension2, probeCount, probe,
                         cellM, 0);
        }
        context.points.back()->SetTangentLengthMode(static_cast<unsigned int>(tangentLengthMode));
        buildSection(context.points.back(), tension1, tension2, probeCount, probe, cellE, 0);
        if (cellA == 1 && cellE == 1 && cellM == 1) {
            s.m_SectionStatus = 1;
        }
        if (trace) {
            std::printf("  BlendSegment DirTanFromCenterA: %d; DirTanFromCenterE: %d; DirTanFromCenterM: %d\n", cellA,
                        cellE, cellM);
        }
    } else {
        // The base version probes an end only where its boundary gives a
        // tangent length.
        int cellA = -1;
        int cellE = -1;
        int probeCount = 0;
        std::vector<double> probe;
        auto hasLength = [](const HevKrBlendSegmentBoundary& b) {
            return b.GetTangentLength1() > 0.0 || b.GetTangentLength2() > 0.0;
        };
        if (s.m_CheckEndHandles && hasLength(s.m_StartBoundary)) {
            context.points.front()->SetTangentLengthMode(static_cast<unsigned int>(tangentLengthMode));
            buildSection(context.points.front(), tension1, tension2, probeCount, probe, cellA, 0);
        }
        if (s.m_CheckEndHandles && hasLength(s.m_EndBoundary)) {
            context.points.back()->SetTangentLengthMode(static_cast<unsigned int>(tangentLengthMode));
            buildSection(context.points.back(), tension1, tension2, probeCount, probe, cellE, 0);
        }
        if (cellA == 1 && cellE == 1) {
            s.m_SectionStatus = 1;
        }
    }

    // C. One section per blend point.
    double factor1 = 1.0;
    double factor2 = 1.0;
    int c = -1;
    for (int k = 0; k < n; ++k) {
        HevKrBlendPoint* point = context.points[k];
        point->SetTangentLengthMode(static_cast<unsigned int>(tangentLengthMode));
        factor1 = s.GetTensionAt(1, point->GetParameter(), factor1);
        factor2 = s.GetTensionAt(2, point->GetParameter(), factor2);
        if (trace) {
            std::printf("  BlendPoint(%3d) align: %d, %d; crossDir: %d, %d; dirTan: %d, %d; mintan: %d, %d; "
                        "useOrientofDirCon: %d; dirTanFromcenter: %d\n",
                        k, sideMode1, sideMode2, s.m_IsoDirection1, s.m_IsoDirection2, s.m_ApproachState1, s.m_ApproachState2,
                        s.m_SectionState1, s.m_SectionState2, s.m_SectionOption, s.m_SectionStatus);
        }
        int pointCount = 0;
        std::vector<double> row;
        buildSection(point, factor1 * tension1, factor2 * tension2, pointCount, row, s.m_SectionStatus, revision ? 0 : 5);
        if (pointCount < 1 || row.size() != static_cast<std::size_t>(3) * pointCount || (c >= 0 && pointCount != c)) {
            // Rows of different lengths make no net.
            coordinates.clear();
            if (normals != nullptr) {
                normals->clear();
            }
            return;
        }
        c = pointCount;
        coordinates.insert(coordinates.end(), row.begin(), row.end());
        if (normals != nullptr) {
            Krx3DVector n1, n2;
            point->GetOrientedNormals(n1, n2, s.m_Orientation1, s.m_Orientation2);
            normals->insert(normals->end(), {n1.GetX(), n1.GetY(), n1.GetZ(), n2.GetX(), n2.GetY(), n2.GetZ()});
        }
    }

    HevKrSegsecNet net{coordinates, c, n};

    // D. Tangent legs evened out along the segment.
    if (harmoniseTangents && c > 2) {
        if (continuity1 >= 1) {
            SegSecHarmoniseTangentLegs(net, 0, 1);
        }
        if (continuity2 >= 1) {
            SegSecHarmoniseTangentLegs(net, c - 1, c - 2);
        }
    }

    // E. Tangent conditions at both ends.
    int tangentModes[4] = {0, 0, 0, 0};
    HevKrSegsecApplyEndTangents(context, net, tangentModes);

    // F. Curvature control points.
    if (continuity1 > 1 || continuity2 > 1) {
        const int g1 = std::min(continuity1, 2);
        const int g2 = std::min(continuity2, 2);
        const bool coplanar = revision && SegSecRowsCoplanar(net);
        const int version = revision ? s.m_ConfigVersion : 0;
        const bool same = SegSecApplyToRows(context, coordinates, net.formsCount,
                                            [&](HevKrBlendPoint* point, int& count, std::vector<double>& scratch) {
                                                point->ApplyCurvatureConditions(sideMode1, sideMode2, g1,
                                                                                s.m_Orientation1, g2, s.m_Orientation2,
                                                                                s.m_G2Alignment, count, scratch,
                                                                                coplanar, version);
                                            });
        if (!same) {
            coordinates.clear();
            if (normals != nullptr) {
                normals->clear();
            }
            return;
        }
    }
    c = net.formsCount;

    // G. Curvature legs evened out along the segment.
    if (harmoniseCurvatures && c > 3) {
        if (continuity1 >= 2) {
            SegSecHarmoniseCurvatureLegs(net, 0, 1, 2);
        }
        if (continuity2 >= 2) {
            SegSecHarmoniseCurvatureLegs(net, c - 1, c - 2, c - 3);
        }
    }

    // H. Curvature conditions at both ends.
    HevKrSegsecApplyEndCurvatures(context, net, tangentModes);
    c = net.formsCount;

    // I. Third-order control points and the third-order conditions.
    if ((continuity1 > 2 || continuity2 > 2) && c > 4) {
        const bool same = SegSecApplyToRows(context, coordinates, net.formsCount,
                                            [&](HevKrBlendPoint* point, int& count, std::vector<double>& scratch) {
                                                point->ApplyThirdOrderConditions(continuity1, s.m_Orientation1,
                                                                                 continuity2, s.m_Orientation2,
                                                                                 s.m_G2Alignment, count, scratch);
                                            });
        if (!same) {
            coordinates.clear();
            if (normals != nullptr) {
                normals->clear();
            }
            return;
        }
        HevKrSegsecApplyEndThirdOrder(context, net);
        c = net.formsCount;
    }

    // J. Results.
    sectionCount = n;
    formsCount = c;
}

}  // namespace

void HevKrBlendSegment::ComputeSections(int tangentLengthMode, int sideMode1, int sideMode2, double tension1,
                                        double tension2, int continuity1, int continuity2, int& formsCount,
                                        int& sectionCount, std::vector<double>& coordinates,
                                        std::vector<double>* normals, double edgeTolerance,
                                        const HevKrRefPtr<HevKrTopObject>& supportShape1,
                                        const HevKrRefPtr<HevKrTopObject>& supportShape2, bool harmoniseTangents,
                                        bool harmoniseCurvatures) {
    SegSecComputeSections(*this, false, tangentLengthMode, sideMode1, sideMode2, tension1, tension2, continuity1,
                          continuity2, formsCount, sectionCount, coordinates, normals, edgeTolerance, supportShape1,
                          supportShape2, harmoniseTangents, harmoniseCurvatures);
}

void HevKrBlendSegment320::ComputeSections(int tangentLengthMode, int sideMode1, int sideMode2, double tension1,
                                           double tension2, int continuity1, int continuity2, int& formsCount,
                                           int& sectionCount, std::vector<double>& coordinates,
                                           std::vector<double>* normals, double edgeTolerance,
                                           const HevKrRefPtr<HevKrTopObject>& supportShape1,
                                           const HevKrRefPtr<HevKrTopObject>& supportShape2, bool harmoniseTangents,
                                           bool harmoniseCurvatures) {
    SegSecComputeSections(*this, true, tangentLengthMode, sideMode1, sideMode2, tension1, tension2, continuity1,
                          continuity2, formsCount, sectionCount, coordinates, normals, edgeTolerance, supportShape1,
                          supportShape2, harmoniseTangents, harmoniseCurvatures);
}
