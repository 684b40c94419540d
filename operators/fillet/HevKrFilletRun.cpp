// The fillet run up to the fitted surfaces: preparation, the segment chain
// between the supports, the choice of one domain and the fitting; the stages
// after the fitting follow in FinishRun.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrTimer.h"
#include "framework/HevKrTrace.h"
#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletSectionFlaws.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/profile/HevKrHostCut.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

namespace {

// Order the spine's curves are raised to before they are bent at a joint.
constexpr int kSpineJointOrder = 8;
// Length of the straight pieces that extend the corrected spine.
constexpr double kSpineExtension = 10.0;

bool SameFace(HevKrTopFace* a, HevKrTopFace* b) {
    if (a == b) return true;
    return a != nullptr && b != nullptr && a->IsEqual(b);
}

// A straight piece from a to b as a degree-1 curve over [0, 1].
HevKrRefPtr<KrxCurve> StraightPiece(const Krx3DPoint& a, const Krx3DPoint& b) {
    auto* line = new KrxNurbsMonoForm(KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
    line->SetControlPoint(0, 0, a);
    line->SetControlPoint(0, 1, b);
    return HevKrRefPtr<KrxCurve>::Adopt(line);
}

KrxNurbsMonoForm* FamilyAt(KrxWire& wire, int index) {
    if (index < 0 || index >= wire.GetCurveCount()) return nullptr;
    KrxNurbsMonoForm* family = dynamic_cast<KrxNurbsMonoForm*>(wire.GetCurves()[size_t(index)]);
    if (family != nullptr && family->GetOrder() < kSpineJointOrder) {
        family->ElevateOrder(kSpineJointOrder - family->GetOrder());
    }
    return family;
}

// The holes a try with the traces' loops cut left between the strips'
// end sections, as spans of the spine's length (from 0 to 1), sorted and
// those that overlap merged: each cut's end sections (their rails in
// pairs, four points a cut) placed on the spine by the middles of their
// chords.
std::vector<std::pair<double, double>> LoopCutHolesOnSpine(KrxWire& spine, const std::vector<Krx3DPoint>& ends) {
    std::vector<std::pair<double, double>> holes;
    const double length = spine.GetEndParameter();
    if (!(length > 0.0)) return holes;
    for (size_t c = 0; c + 3 < ends.size(); c += 4) {
        double w[2] = {0.0, 0.0};
        bool placed = true;
        for (size_t j = 0; j < 2 && placed; ++j) {
            const Krx3DPoint& p = ends[c + 2 * j];
            const Krx3DPoint& q = ends[c + 2 * j + 1];
            const double middle[3] = {0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.5 * (p[2] + q[2])};
            placed = spine.ClosestParameter(middle, w[j]);
        }
        if (placed) holes.push_back(std::minmax(w[0] / length, w[1] / length));
    }
    std::sort(holes.begin(), holes.end());
    std::vector<std::pair<double, double>> merged;
    for (const auto& hole : holes) {
        if (!merged.empty() && hole.first <= merged.back().second) {
            merged.back().second = std::max(merged.back().second, hole.second);
        } else {
            merged.push_back(hole);
        }
    }
    return merged;
}

// The holes grown about their middles to at least `least` of the spine's
// length each (no further than the spine's ends), those that then overlap
// merged.
std::vector<std::pair<double, double>> WidenedHoles(const std::vector<std::pair<double, double>>& holes, double least) {
    std::vector<std::pair<double, double>> merged;
    for (const auto& [a, b] : holes) {
        const double middle = 0.5 * (a + b), half = std::max(0.5 * (b - a), 0.5 * least);
        const std::pair<double, double> hole{std::max(0.0, middle - half), std::min(1.0, middle + half)};
        if (!merged.empty() && hole.first <= merged.back().second) {
            merged.back().second = std::max(merged.back().second, hole.second);
        } else {
            merged.push_back(hole);
        }
    }
    return merged;
}

// A radius law over the spine's length: `radius` outside the holes, down
// to `narrowed` over the middle half of each hole and back at its ends
// (the law's cubic pieces flat at every point given).
void NarrowedBallLaw(const std::vector<std::pair<double, double>>& holes, double radius, double narrowed,
                     std::vector<double>& parameters, std::vector<double>& values) {
    parameters = {0.0};
    values = {radius};
    for (const auto& [a, b] : holes) {
        const double quarter = 0.25 * (b - a);
        const std::pair<double, double> points[] = {{a, radius}, {a + quarter, narrowed}, {b - quarter, narrowed},
                                                    {b, radius}};
        for (const auto& [x, value] : points) {
            if (x > parameters.back() + 1e-9 && x < 1.0 - 1e-9) {
                parameters.push_back(x);
                values.push_back(value);
            }
        }
    }
    parameters.push_back(1.0);
    values.push_back(radius);
}

}  // namespace

int HevKrTopFilletOperator310::SortFilletDomains(const RunLists& lists, std::vector<int>& domainEnds,
                                                 std::vector<int>& domainOrder) {
    std::vector<int> removed;
    std::vector<double> lengths;
    return SortFilletDomains(lists.segments, lists.junctionFlags, domainEnds, domainOrder, removed, lengths);
}

int HevKrTopFilletOperator310::SortFilletDomains(const SegmentList& segments, const std::vector<int>& junctionFlags,
                                                 std::vector<int>& domainEnds, std::vector<int>& domainOrder,
                                                 std::vector<int>& removed, std::vector<double>& domainLengths) {
    domainEnds.clear();
    domainOrder.clear();
    removed.clear();
    domainLengths.clear();
    const int n = static_cast<int>(segments.size());
    // A domain ends at the chain's last segment and before every break.
    auto endsDomain = [&](int k) {
        return k == n - 1 || (k < static_cast<int>(junctionFlags.size()) && junctionFlags[size_t(k)] == -1);
    };
    std::vector<double> lengths;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        sum += segments[size_t(k)]->GetLength(0);
        if (endsDomain(k)) {
            lengths.push_back(sum);
            sum = 0.0;
        }
    }
    double largest = 0.0, spread = 0.0;
    for (double a : lengths) {
        largest = std::max(largest, a);
        for (double b : lengths) spread = std::max(spread, std::fabs(a - b));
    }
    const bool equal = largest > 0.001 && spread / largest < 0.01;
    std::vector<double> distances, radii;
    double length = 0.0, distance = -1.0, radius = 1e59;
    int domain = 0;
    for (int k = 0; k < n; ++k) {
        HevKrTopFilletSegment310* segment = segments[size_t(k)].Get();
        length += segment->GetLength(0);
        double minWidth = -1.0, maxWidth = -1.0, minValue = 1e59, maxValue = -1.0;
        segment->GetWidthRange(3, &minWidth, &maxWidth, &minValue, &maxValue);
        distance = std::max(distance, maxWidth);
        radius = std::min(radius, minValue);
        if (!endsDomain(k)) continue;
        size_t o = 0;
        while (o < domainOrder.size()) {
            bool after;
            if (!equal) {
                after = domainLengths[o] > length;
            } else if (filletKind == 2) {
                after = radii[o] > radius;
            } else {
                after = distances[o] < distance;
            }
            if (after) break;
            ++o;
        }
        domainLengths.insert(domainLengths.begin() + static_cast<long>(o), length);
        distances.insert(distances.begin() + static_cast<long>(o), distance);
        radii.insert(radii.begin() + static_cast<long>(o), radius);
        domainOrder.insert(domainOrder.begin() + static_cast<long>(o), domain);
        domainEnds.push_back(k);
        ++domain;
        length = 0.0;
        distance = -1.0;
        radius = 1e59;
    }
    return static_cast<int>(domainEnds.size());
}

void HevKrTopFilletOperator310::ChooseDomain(RunLists& lists) {
    std::vector<int> ends, order;
    // Neighbours left apart whose contacts cross on a support are a corner,
    // not two pieces: the run closes it with a corner of its own or refuses
    // it, and keeps no one of its strips alone. So are curvature-continuous
    // neighbours whose contacts meet at their ends on a support (strips
    // rolling round a rounded edge from both sides): the gap patch closes
    // that corner, or the run refuses it there.
    const bool curvatureAsked = support1Continuity >= 2 || support2Continuity >= 2;
    std::vector<int> flags = lists.junctionFlags;
    for (size_t j = 0; j < flags.size() && j + 1 < lists.segments.size(); ++j) {
        HevKrTopFilletSegment310* a = lists.segments[j].Get();
        HevKrTopFilletSegment310* b = lists.segments[j + 1].Get();
        int side = 0;
        double ta = 0.0, tb = 0.0;
        Krx3DPoint crossing;
        if (flags[j] != -1 || a == nullptr || b == nullptr) continue;
        if (a->Intersect(b, side, ta, tb, crossing) || (curvatureAsked && SupportWhereContactsMeet(*a, *b) != 0)) {
            flags[j] = 0;
        }
    }
    std::vector<int> removed;
    std::vector<double> lengths;
    resultDomains = SortFilletDomains(lists.segments, flags, ends, order, removed, lengths);
    const int count = resultDomains;
    if (count < 2 || domainIndicator < 1 || order.empty()) return;
    // With indicator 1 a reference point keeps the domain whose contacts
    // pass nearest to it (the first in the order on ties). Otherwise the
    // indicator counts from the end of the domain order; beyond the count
    // the last one stays.
    const int position = domainIndicator > count ? count - 1 : count - domainIndicator;
    int kept = order[size_t(std::max(0, position))];
    Krx3DPoint reference;
    if (domainIndicator == 1 && GetDomainPoint(reference)) {
        const double p[3] = {reference[0], reference[1], reference[2]};
        double best = -1.0;
        for (int d : order) {
            const int from = d == 0 ? 0 : ends[size_t(d - 1)] + 1;
            double value = -1.0;
            for (int k = from; k <= ends[size_t(d)]; ++k) {
                const double a = lists.segments[size_t(k)]->DistanceToTrace(true, p);
                const double b = lists.segments[size_t(k)]->DistanceToTrace(false, p);
                if (a < 0.0 || b < 0.0) continue;
                if (value < 0.0 || a + b < value) value = a + b;
            }
            if (value >= 0.0 && (best < 0.0 || value < best)) {
                best = value;
                kept = d;
            }
        }
    }
    const int first = kept == 0 ? 0 : ends[size_t(kept - 1)] + 1;
    const int last = ends[size_t(kept)];
    domainKeptAlone = true;
    lists.segments = SegmentList(lists.segments.begin() + first, lists.segments.begin() + last + 1);
    auto cut = [&](auto& v) {
        const int a = std::min<int>(first, static_cast<int>(v.size()));
        const int b = std::min<int>(last, static_cast<int>(v.size()));
        v = std::remove_reference_t<decltype(v)>(v.begin() + a, v.begin() + b);
    };
    cut(lists.junctionFlags);
    cut(lists.transitions);
    lists.closed = 0;
    if (lists.segments.size() < 2) return;
    // The kept domain may close on itself.
    HevKrTopFilletSegment310* l = lists.segments.back().Get();
    HevKrTopFilletSegment310* f = lists.segments.front().Get();
    double c = -1, d1 = -1, t1 = -1, n1 = -1, d2 = -1, t2 = -1, n2 = -1, k1 = -1, k2 = -1;
    l->CompareWithNext(f, &c, &d1, &t1, &n1, &d2, &t2, &n2, nullptr, nullptr, &k1, &k2);
    if (c >= 0.0 && c < positionTolerance && d1 >= 0.0 && d1 < positionTolerance && d2 >= 0.0 &&
        d2 < positionTolerance) {
        int code = 0;
        if (n1 < transitionTolerance && n2 < transitionTolerance) {
            code = (t1 < transitionTolerance && t2 < transitionTolerance) ? 2 : 1;
        }
        lists.closed = 1;
        lists.junctionFlags.push_back(code);
        lists.transitions.emplace_back(d1, d2, n1, n2, t1, t2, k1, k2);
    }
}

void HevKrTopFilletOperator310::CountSectionFlaws(RunLists& lists) {
    inflectionsG = 0;
    inflectionsH = 0;
    minimumRadiusViolations = 0;
    // A radius fillet must not bend tighter than its smallest radius; a
    // chord or hold-curve fillet has no radius to keep.
    const double smallest = (filletKind == 0 || filletKind == 1) ? GetMinRadius() : 0.0;
    // Counted only where the statistics are read (the run and the segments
    // as they are now): most runs are never asked.
    const auto tally = std::make_shared<const HevKrFilletFlawTally>(lists.surfaces, smallest, approxTolerance);
    sectionFlaws = tally;
    // Each segment tells those of its own surface; a surface shared by
    // segments is told by the first.
    std::vector<bool> told(lists.surfaces.size(), false);
    for (size_t k = 0; k < lists.segments.size(); ++k) {
        const int index = k < fittedSurfaceIndices.size() ? fittedSurfaceIndices[k] : -1;
        if (index < 0 || size_t(index) >= lists.surfaces.size() || told[size_t(index)]) {
            lists.segments[k]->SetSectionFlaws(0, 0, 0);
            continue;
        }
        told[size_t(index)] = true;
        lists.segments[k]->SetSectionFlaws(tally, size_t(index));
    }
}

bool HevKrTopFilletOperator310::CorrectSpine(RunLists& lists) {
    spinePlanes.clear();
    HevKrRefPtr<HevKrTopBody> spine(spineInput2);
    if (arcOrientationMode <= 0 || orthogonalMode <= 0 || !spine) return false;
    HevKrRefPtr<KrxWire> spineEdges;
    spine->GetOrientedEdgeWire(spineEdges);
    if (!spineEdges || spineEdges->GetCurveCount() == 0) return false;
    if (displayNormals > 0) spineEdges->DisplayTmp(0, -1, -1, false, false, 0.0);

    // The plane through the point, its X axis given, its Y axis the spine's
    // tangent at the point's foot crossed with X: the plane stands across
    // the spine.
    std::vector<KrxMatPlane> planes;
    std::vector<int> tags;
    auto addPlane = [&](const Krx3DPoint& at, const Krx3DVector& x, int tag) {
        Krx3DVector tangent;
        if (spine->ClosestPoint(at, nullptr, &tangent, 0.0) < 0.0) return;
        KrxMatPlane plane(at, x, tangent.Cross(x));
        HevKrTopSectionOperator section(plane, HevKrRefPtr<HevKrTopObject>(spine), journal.Get());
        if (section.Execute()) {
            HevKrRefPtr<HevKrTopObject> cut;
            section.GetResult(cut);
            std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
            if (HevKrRefPtr<HevKrTopBody> points{cut}) points->GetCellsOfDimension(0, vertices);
            double best = 1e59;
            Krx3DPoint nearest;
            for (const auto& cell : vertices) {
                const auto* vertex = dynamic_cast<const HevKrTopVertex*>(cell.Get());
                if (vertex == nullptr) continue;
                Krx3DPoint p;
                vertex->GetPoint(p);
                const double d = p.DistanceTo(at);
                if (d < best) {
                    best = d;
                    nearest = p;
                }
            }
            if (best < 1e59) plane.SetOrigin(nearest);
        }
        planes.push_back(plane);
        tags.push_back(tag);
    };
    // The plane through the middle of the contacts at a chain end, across
    // from the second contact to the first.
    auto addEndPlane = [&](HevKrTopFilletSegment310* segment, bool atEnd) {
        int index = 0;
        HevKrRefPtr<KrxGeoFillet> kernel = HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(&index));
        if (!kernel) return;
        double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
        segment->GetFirstContactRange(&s1, &e1);
        segment->GetSecondContactRange(&s2, &e2);
        Krx3DPoint c, d;
        kernel->SetCurrentSegment(index);
        kernel->EvaluateFirstRail(atEnd ? e1 : s1, c.GetData(), nullptr, nullptr);
        kernel->EvaluateSecondRail(atEnd ? e2 : s2, d.GetData(), nullptr, nullptr);
        addPlane((c + d) * 0.5, c - d, 0);
    };
    const int n = static_cast<int>(lists.segments.size());
    for (int j = 0; j < n; ++j) {
        HevKrTopFilletSegment310* segment = lists.segments[size_t(j)].Get();
        const int previous = j > 0 ? j - 1 : (lists.closed ? n - 1 : -1);
        if (previous >= 0 && previous != j) {
            HevKrTopFilletSegment310* before = lists.segments[size_t(previous)].Get();
            HevKrFilletFrame start, end;
            segment->GetChainStartFrame(start);
            before->GetChainEndFrame(end);
            HevKrTopFace *a1 = nullptr, *a2 = nullptr, *b1 = nullptr, *b2 = nullptr;
            segment->GetFaces(&a1, &a2);
            before->GetFaces(&b1, &b2);
            HevKrRefPtr<HevKrTopFace> h1 = HevKrRefPtr<HevKrTopFace>::Adopt(a1), h2 = HevKrRefPtr<HevKrTopFace>::Adopt(a2),
                                      h3 = HevKrRefPtr<HevKrTopFace>::Adopt(b1), h4 = HevKrRefPtr<HevKrTopFace>::Adopt(b2);
            const bool firstSame = SameFace(a1, b1), secondSame = SameFace(a2, b2);
            Krx3DVector firstExit, secondExit;
            segment->GetFirstExits(&firstExit, nullptr);
            segment->GetSecondExits(&secondExit, nullptr);
            if (firstSame && !secondSame && (orthogonalMode == 2 || orthogonalMode == 3)) {
                addPlane(Krx3DPoint(start.secondPoint[0], start.secondPoint[1], start.secondPoint[2]), secondExit, 2);
            } else if (!firstSame && (orthogonalMode == 1 || orthogonalMode == 3)) {
                addPlane(Krx3DPoint(start.firstPoint[0], start.firstPoint[1], start.firstPoint[2]), firstExit, 1);
            }
        } else if (previous < 0) {
            addEndPlane(segment, false);
        }
        if (j == n - 1 && !lists.closed) addEndPlane(segment, true);
    }
    if (displayNormals > 0) {
        for (size_t k = 0; k < planes.size(); ++k) planes[k].ShowTmp(tags[k], 2.5);
    }
    for (size_t k = 0; k < planes.size(); ++k) {
        SpinePlane record;
        planes[k].GetOrigin(record.origin);
        planes[k].GetNormal(record.normal);
        record.tag = tags[k];
        spinePlanes.push_back(record);
    }
    if (planes.size() < 2) return false;

    HevKrRefPtr<KrxWire> corrected;
    if (spineConstructionMode >= 1) {
        corrected = spineEdges;
        if (planes.size() > 2) {
            planes.erase(planes.end() - 1);
            planes.erase(planes.begin());
        }
        std::vector<Krx3DPoint> joints;
        corrected->GetJunctionPoints(joints);
        std::vector<int> at;
        for (const KrxMatPlane& plane : planes) {
            int nearest = -1;
            double best = 0.0;
            for (size_t i = 0; i < joints.size(); ++i) {
                const double d = plane.DistanceTo(joints[i]);
                if (nearest < 0 || d < best) {
                    nearest = static_cast<int>(i);
                    best = d;
                }
            }
            at.push_back(nearest);
        }
        const int count = corrected->GetCurveCount();
        bool usable = count >= static_cast<int>(planes.size()) - 1;
        for (size_t k = 1; k < at.size() && usable; ++k) usable = at[k] > at[k - 1];
        const size_t last = planes.size() - 1;
        // Every curve the planes need must be a curve family.
        for (size_t k = 0; k < planes.size() && usable; ++k) {
            if (k > 0 && FamilyAt(*corrected, at[k] - 1) == nullptr) usable = false;
            if (k < last && FamilyAt(*corrected, at[k]) == nullptr) usable = false;
        }
        if (usable) {
            for (size_t k = 0; k < planes.size(); ++k) {
                Krx3DPoint origin;
                if (k == 0) {
                    Krx3DPoint second;
                    FamilyAt(*corrected, at[k])->GetControlPoint(0, 1, second);
                    planes[k].ProjectPoint(second, origin);
                } else if (k == last) {
                    KrxNurbsMonoForm* family = FamilyAt(*corrected, at[k] - 1);
                    Krx3DPoint nextToLast;
                    family->GetControlPoint(0, family->GetNumberOfControlPoints() - 2, nextToLast);
                    planes[k].ProjectPoint(nextToLast, origin);
                } else {
                    Krx3DPoint start;
                    Krx3DVector tangent;
                    FamilyAt(*corrected, at[k])->GetEndPointsAndTangents(start, origin, &tangent, nullptr);
                    Krx3DVector normal;
                    planes[k].GetNormal(normal);
                    const double along = normal.Dot(tangent);
                    planes[k].GetOrigin(origin);
                    if (std::fabs(along) > 1e-12) {
                        origin = start + tangent * (normal.Dot(origin - start) / along);
                    } else {
                        planes[k].ProjectPoint(start, origin);
                    }
                }
                planes[k].SetOrigin(origin);
            }
            // Through the planes' points first, then normal to the planes.
            for (int order = 0; order < 2; ++order) {
                for (size_t k = 0; k < planes.size(); ++k) {
                    Krx3DPoint origin;
                    Krx3DVector normal;
                    planes[k].GetOrigin(origin);
                    planes[k].GetNormal(normal);
                    const int level = order == 0 ? 1 : 2;
                    const int before = k == 0 && at[k] == 1 ? 0 : level;
                    const int after = k == last && at[k] == count - 1 ? 0 : level;
                    corrected->SetJunction(at[k], order, origin, normal, order == 0, before, 0, &after);
                }
            }
            Krx3DVector startTangent, endTangent;
            const Krx3DPoint start = corrected->GetStartPointAndTangent(&startTangent);
            const Krx3DPoint end = corrected->GetEndPointAndTangent(&endTangent);
            startTangent.Normalize();
            endTangent.Normalize();
            corrected->InsertCurve(StraightPiece(start - startTangent * kSpineExtension, start), 0, false);
            corrected->InsertCurve(StraightPiece(end, end + endTangent * kSpineExtension),
                                   corrected->GetCurveCount(), false);
        }
    } else {
        // A new spine of blend curves from plane to plane, each origin moved
        // between the plane's own and where the previous plane's normal line
        // meets it.
        const size_t m = planes.size();
        std::vector<Krx3DPoint> origins(m);
        std::vector<Krx3DVector> normals(m);
        for (size_t k = 0; k < m; ++k) {
            planes[k].GetOrigin(origins[k]);
            planes[k].GetNormal(normals[k]);
            normals[k].Normalize();
        }
        std::vector<HevKrRefPtr<KrxCurve>> curves;
        const size_t pairs = lists.closed ? m : m - 1;
        for (size_t j = 0; j < pairs; ++j) {
            const size_t k = (j + 1) % m;
            Krx3DPoint R, Q = origins[j];
            planes[k].ProjectPoint(origins[j], R);
            const double along = normals[k].Dot(normals[j]);
            if (std::fabs(along) > 1e-12) Q = origins[j] + normals[j] * (normals[k].Dot(origins[k] - origins[j]) / along);
            const Krx3DVector rq = Q - R;
            const double l2 = rq.SquaredLength();
            const double s = l2 > 0.0 ? std::clamp(rq.Dot(origins[k] - R) / l2, 0.1, 0.9) : 0.0;
            origins[k] = R + rq * s;
            Krx3DVector toNext = origins[k] - origins[j];
            if (normals[j].Dot(toNext) < 0.0) normals[j] = -normals[j];
            if (normals[k].Dot(toNext) < 0.0) normals[k] = -normals[k];
            if (j == 0 && !lists.closed) {
                curves.push_back(StraightPiece(origins[0] - normals[0] * kSpineExtension, origins[0]));
            }
            KrxBlendCrvOperator blend(origins[j], normals[j], origins[k], normals[k], 1);
            blend.SetStartTangent(normals[j]);
            blend.SetEndTangent(normals[k]);
            blend.SetMode(1);
            if (!blend.Compute()) return false;
            HevKrRefPtr<KrxNurbsMonoForm> piece = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
            if (!piece) return false;
            curves.push_back(HevKrRefPtr<KrxCurve>(piece));
            if (k == m - 1 && !lists.closed) {
                curves.push_back(StraightPiece(origins[k], origins[k] - normals[k] * kSpineExtension));
            }
        }
        corrected = HevKrMakeRef<KrxWire>(curves);
    }
    if (displayNormals > 0) corrected->DisplayTmp(1, -1, -1, false, false, 0.0);

    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(support1.Get());
    if (!factory) return false;
    HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromWire(config.Get(), corrected, true, assembleTolerance, 0.001);
    if (!body) return false;
    SetSecondSpine(HevKrRefPtr<HevKrTopObject>(body));
    lists = RunLists();
    recomputeFlag = 0;
    // The second spine fillet runs along the corrected spine, not a new
    // implicit one.
    firstAttempt = false;
    ComputeFilletSegments(lists.segments, lists.junctionFlags, lists.transitions, lists.closed,
                          lists.referenceLength, lists.directionA, lists.directionB, lists.gapSegments, lists.faces1,
                          lists.faces2);
    return true;
}

bool HevKrTopFilletOperator310::Run(int& trimStatus) {
    // The tries below repeat the trims of the tries before them; a host cut
    // that failed once is not asked again with the same inputs.
    const HostCutMemo hostCuts;
    // Asked for curvature continuity, strips fitted within the tolerance
    // may still meet their neighbours with curvatures across too far apart
    // where a support's curvature changes quickly (a strip rolling round a
    // tight curvature-continuous fillet): the fits are then made ten, and
    // if that is not enough a hundred, times closer (no closer than 1e-4)
    // before the run is refused. A closer fit is measured against the
    // closer tolerance, so that the result is within the one asked too.
    const bool curvatureAsked = support1Continuity >= 2 || support2Continuity >= 2;
    curvatureRingSeen = false;
    const double asked = approxTolerance;
    std::vector<double> tolerances{asked};
    for (const double factor : {0.1, 0.01}) {
        const double closer = std::max(1e-4, factor * asked);
        if (curvatureAsked && closer < tolerances.back()) tolerances.push_back(closer);
    }
    // The tolerance asked is the operator's again however the run ends.
    struct Restore {
        double& tolerance;
        double value;
        ~Restore() { tolerance = value; }
    } restore{approxTolerance, asked};
    struct KeepAsked {
        double& tolerance;
        bool& narrowed;
        ~KeepAsked() {
            tolerance = 0.0;
            narrowed = false;
        }
    } keepAsked{askedApproxTolerance, narrowedBallTry};
    askedApproxTolerance = asked;
    bool done = false;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    // What a run given up for a closer one said (its warnings too) is taken
    // back: the caller hears only of the run that stands.
    const auto takeBackSince = [&handler](int queued) {
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        handler->CollectMessages(0, messages);
        if (static_cast<int>(messages.size()) <= queued) return;
        handler->ClearMessages();
        for (int i = 0; i < queued; ++i) handler->AddMessage(messages[size_t(i)]);
    };
    const int queued = handler->GetMessageCount();
    // A run may put its implicit spine in place and raise the fillet's
    // kind: a closer run starts from the settings the first one was given.
    const ObjectHolder spineInputGiven = spineInput2;
    const HevKrRefPtr<KrxWire> spineGiven = spineWire;
    const int spineSourceGiven = spineSource;
    int kindGiven = filletKind;
    const auto settingsAsGiven = [&]() {
        spineInput2 = spineInputGiven;
        spineWire = spineGiven;
        spineSource = spineSourceGiven;
        filletKind = kindGiven;
    };
    // The domain indicator keeps one domain of a fillet in several (the
    // dialog holds it at 1 while it has shown no more than one). Where the
    // supports cannot be trimmed along the kept domain alone, no body with
    // only that domain exists (of the two strips either side of a pipe
    // lying through a plane, one strip's contact runs from one end of the
    // pipe to the other and bounds no region of it): the fillet is built
    // again with every domain, what the first run said taken back. A
    // domain whose trims succeed stays the one kept.
    const auto runOnceWithDomains = [&](int& status) {
        const int before = handler->GetMessageCount();
        domainKeptAlone = false;
        supportTrimRefused = false;
        bool ran = RunOnce(status);
        if (ran || !domainKeptAlone || !supportTrimRefused || jointsMissCurvature) return ran;
        takeBackSince(before);
        settingsAsGiven();
        struct KeepIndicator {
            int& indicator;
            int value;
            ~KeepIndicator() { indicator = value; }
        } keepIndicator{domainIndicator, domainIndicator};
        domainIndicator = 0;
        domainKeptAlone = false;
        supportTrimRefused = false;
        ran = RunOnce(status);
        return ran;
    };
    // While set (the ball narrowed over a loop-cut hole), a run refused for
    // fitted sections that cross is made again with the closer fits too:
    // its radius changes quickly along the spine there, and a fit at the
    // tolerance asked may cross sections the closer one keeps apart.
    bool closerWhereFolded = false;
    // The last error a run posted, or "".
    const auto lastErrorId = [&handler]() {
        const HevKrRefPtr<HevKrErrorMessage> last = handler->GetLastMessage(HevKrMessageError);
        return std::string(last && last->GetId() != nullptr ? last->GetId() : "");
    };
    const auto runAtTolerances = [&]() {
        bool ran = false;
        bool folded = false;
        patchRefusal = PatchRefusal::None;
        // What a run refused for a reason of its own after its joints were
        // bent said (only that run's messages), and that reason.
        std::vector<HevKrRefPtr<HevKrErrorMessage>> bentRefusal;
        std::string bentRefusalId;
        // The same of the first such try, with what its normals' refusal
        // was told by.
        std::vector<HevKrRefPtr<HevKrErrorMessage>> firstBentRefusal;
        bool bentToldByFit = false, bentToldByFigure = false;
        // Whether the last try was refused for its joints' curvature (bent
        // or not).
        bool lastMissedJoints = false;
        for (size_t k = 0; k < tolerances.size(); ++k) {
            approxTolerance = tolerances[k];
            jointsMissCurvature = false;
            jointsBent = false;
            holdJointRefusal = k + 1 < tolerances.size();
            if (k > 0) {
                takeBackSince(queued);
                settingsAsGiven();
            }
            ran = runOnceWithDomains(trimStatus);
            holdJointRefusal = false;
            if (ran) break;
            if (jointsBent && !jointsMissCurvature) {
                std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
                handler->CollectMessages(0, all);
                bentRefusal.assign(all.begin() + std::min(all.size(), size_t(std::max(0, queued))), all.end());
                bentRefusalId = lastErrorId();
                if (firstBentRefusal.empty()) {
                    firstBentRefusal = bentRefusal;
                    bentToldByFit = normalsRefusedAtFit;
                    bentToldByFigure = normalsRefusedByFigure;
                }
            }
            lastMissedJoints = jointsMissCurvature;
            // Its joints missed the curvature bound before they were bent:
            // refused after that, the run goes on as that miss would.
            if (jointsBent) jointsMissCurvature = true;
            if (jointsMissCurvature || (closerWhereFolded && sectionsFolded)) {
                folded = folded || sectionsFolded;
                if (k + 1 == tolerances.size()) break;
                continue;
            }
            // A closer fit refused for a reason of its own: the run is
            // refused for the one found at the tolerance before (after
            // sections that crossed, for its own). Where a run before was
            // refused after its joints were bent for the same reason as
            // this closer one, that reason does not come of the fit (a
            // contact running over a hole in its support): it is the run's,
            // as that run said it; the bent joints met their bound.
            if (k > 0 && !folded) {
                const bool sameAsBent = !bentRefusalId.empty() && lastErrorId() == bentRefusalId;
                takeBackSince(queued);
                if (sameAsBent) {
                    for (const auto& m : bentRefusal) handler->AddMessage(m);
                } else {
                    PostHeldJointRefusal();
                }
            }
            break;
        }
        // Every closer try refused for its joints' curvature, where a try
        // before had bent its joints within their bound and was refused for
        // a reason of its own (normals beside the bent joint turned from the
        // side's): the joints are not what stands in the way, and the run
        // is refused for that try's reason, the first such try's (the one
        // at the coarsest tolerance, nearest the fit asked), as it said it.
        if (!ran && lastMissedJoints && !firstBentRefusal.empty()) {
            takeBackSince(queued);
            for (const auto& m : firstBentRefusal) handler->AddMessage(m);
            normalsRefusedAtFit = bentToldByFit;
            normalsRefusedByFigure = bentToldByFigure;
        }
        approxTolerance = asked;
        return ran;
    };
    {
        struct KeepTold {
            bool& told;
            bool& refuses;
            ~KeepTold() { told = refuses = false; }
        } keepTold{normalsToldByFit, fitFigureRefusesResult};
        normalsToldByFit = !curvatureAsked;
        fitFigureRefusesResult = true;
        done = runAtTolerances();
    }
    const bool builtAtFirst = done;
    // Fitted sections that crossed at curvature continuity: where a support
    // curves tighter than the ball (the top's ball rolling round a tight
    // upright fillet), the ball's centre path loops and the sections fan
    // over the loop. The fillet is tried again with the loops cut out of
    // the traces: first with each cut filled by the sections of the ball
    // standing at the loop's crossing (where the support curves only a
    // hair tighter than the ball, that ball stays within a hair of it
    // between its two contacts, and the fan of its sections closes the
    // corner with one strip on the ball asked; every joint of that body is
    // measured as any run's); then with the strips ended either side of
    // the cuts, first leaving a short hole for the gap patch between them,
    // then where the sections no longer fan. No joint measure of the run
    // looks at what closes the hole at a cut, so a body a try builds is
    // handed out only where the faces beside each cut meet all their
    // neighbours within the tolerances (CutPatchesMeet) and the fillet is
    // one piece (a try whose strips end at a cut with nothing closing the
    // hole between them leaves the corner open); else that try is refused
    // naming the point. The last try's refusal stands where it names a place; else the
    // run is refused as it was, what the tries said taken back.
    const auto refusedFor = [&handler](const char* id) {
        const HevKrRefPtr<HevKrErrorMessage> last = handler->GetLastMessage(HevKrMessageError);
        return last && last->GetId() != nullptr && std::string(last->GetId()) == id;
    };
    // What a refused run said and left, taken before a retry: a retry that
    // is refused too gives way to it, and the first refusal stands as it was.
    struct Refusal {
        std::vector<HevKrRefPtr<HevKrErrorMessage>> said;
        bool notClear = false;
        bool standingWider = false;
        int status = 0;
    };
    const auto keepRefusal = [&]() {
        Refusal r;
        handler->CollectMessages(0, r.said);
        r.notClear = ballNotClear;
        r.standingWider = standingBallWider;
        r.status = trimStatus;
        return r;
    };
    const auto restoreRefusal = [&](const Refusal& r) {
        handler->ClearMessages();
        for (const auto& m : r.said) handler->AddMessage(m);
        ballNotClear = r.notClear;
        standingBallWider = r.standingWider;
        RefuseResult(nullptr);
        trimStatus = r.status;
    };
    if (!done && curvatureAsked && cutTraceLoops == 0) {
        const bool crossed = ballNotClear && refusedFor("FilletRadiusTooLarge"), notClear = ballNotClear;
        // Whether the first run's result left the fillet along a contact:
        // a try refused before its join says nothing of it, and where the
        // first run's refusal stands, the retries below take it as that
        // run left it.
        const bool apartSeen = contactEdgeApartSeen;
        const int statusBefore = trimStatus;
        std::vector<HevKrRefPtr<HevKrErrorMessage>> said;
        handler->CollectMessages(0, said);
        struct KeepCutting {
            int& mode;
            ~KeepCutting() { mode = 0; }
        } keepCutting{cutTraceLoops};
        bool seen = false;
        // What the last try closing the corner said where it was refused
        // only for lying off the ball asked beyond the tolerance (the patch
        // over the hole rounding the corner the ball's contact makes, or
        // the ball narrowed): that is the run's reason where no try stands.
        std::vector<HevKrRefPtr<HevKrErrorMessage>> offTheBall;
        const auto offTheBallRefuses = [&]() {
            if (ContactsOnTheBall()) return false;
            offTheBall.clear();
            handler->CollectMessages(0, offTheBall);
            return true;
        };
        for (const int mode : {3, 1, 2}) {
            if (mode == 2 && !crossed) break;
            takeBackSince(queued);
            settingsAsGiven();
            cutTraceLoops = mode;
            loopCutSeen = false;
            loopCutEnds.clear();
            // Beside a fan the strip's contact on the support it turns
            // about nearly stands still, and a fit at the tolerance asked
            // may fold its sections there where a closer one does not.
            closerWhereFolded = mode == 3;
            done = runAtTolerances() && CutPatchesMeet() && resultDomains <= 1;
            closerWhereFolded = false;
            if (done && offTheBallRefuses()) done = false;
            seen = seen || loopCutSeen;
            if (done || !loopCutSeen) break;
        }
        // Where no try closes the hole at a cut, the corner is tried once
        // more as one strip through it with the ball narrowed over the hole
        // alone. The loops come of a support curving a little tighter than
        // the ball's section there (the top's ball rolling round an upright
        // fillet whose tightest curvature radius lies within a hair of
        // 1.5 r); a ball narrowed below that has a centre path that no
        // longer loops and sections that no longer fan, and its strip
        // closes the hole meeting both supports as any strip does. The
        // radius is the one asked outside the holes and comes back to it
        // at their ends with zero slope, so that the strips leave each hole
        // as the constant ones would have. No cut then marks the faces
        // beside a hole: every joint of such a body is measured, and the
        // body is handed out only in one piece within the tolerances.
        if (!done && seen && kindGiven == 0 && !spineInputGiven && !spineGiven && !loopCutEnds.empty() &&
            startRadius == endRadius) {
            std::vector<HevKrRefPtr<HevKrErrorMessage>> afterCuts;
            handler->CollectMessages(0, afterCuts);
            const bool notClearAfterCuts = ballNotClear;
            const std::vector<Krx3DPoint> ends = loopCutEnds;
            const std::vector<double> lawParameters = radiusLawParameters, lawValues = radiusLawValues;
            const int lawType = radiusLawType;
            const bool lawRefused = radiusLawRefused;
            const double r = startRadius;
            // The law follows the spine the run makes for a law of its own.
            kindGiven = 1;
            settingsAsGiven();
            cutTraceLoops = 0;
            HevKrRefPtr<KrxWire> spine;
            ComputeImplicitSpine(spine, orthogonalMode > 0);
            const std::vector<std::pair<double, double>> holes = spine ? LoopCutHolesOnSpine(*spine, ends)
                                                                       : std::vector<std::pair<double, double>>{};
            // Narrowed by a hundredth of the radius at most. Each body built
            // is measured against the ball asked (ContactsOnTheBall, its
            // figure taken into the run's): the narrowed ball's contacts
            // lie off that ball in proportion to how much it is narrowed
            // (0.2 % of a radius of 7.5: 0.0156; 0.1 %: 0.0076; 0.05 %:
            // 0.0038). A body off it beyond the tolerance is refused saying
            // by how much; the narrowings that figure puts beyond the
            // tolerance are not tried again (over the widened span either),
            // and the lesser ones it allows are tried after it, the most
            // narrowed first.
            // A hole may be far shorter than the ball (where the support's
            // tightest curvature radius lies within a hair of the ball's,
            // the loop is a few hundredths of a unit long, often as two
            // holes a few hundredths apart): a law that narrows and comes
            // back within it changes the radius so steeply along the spine
            // that its strip bends hard along its contacts (curvatures across
            // its seam with a support tens of times the bound, where the
            // contacts nearly meet) or its sections fold, however little it
            // narrows. Where no law over the holes alone closes the corner,
            // the same narrowing is tried again over a span of at least half
            // the radius about each hole (holes that then overlap as one),
            // its radius changing far more gently; the body then is
            // measured and handed out as any other narrowed one.
            const double spineLength = spine ? spine->GetEndParameter() : 0.0;
            std::vector<std::vector<std::pair<double, double>>> spans{holes};
            if (spineLength > 0.0) {
                const std::vector<std::pair<double, double>> widened = WidenedHoles(holes, 0.5 * r / spineLength);
                if (widened != holes) spans.push_back(widened);
            }
            closerWhereFolded = true;
            narrowedBallTry = true;
            // The figure off the ball per share of narrowing, where a body
            // was measured off it.
            double offPerNarrowing = -1.0;
            const double askedTolerance = asked;
            const auto beyondTolerance = [&](double share) {
                return offPerNarrowing >= 0.0 && offPerNarrowing * (1.0 - share) > askedTolerance;
            };
            for (const auto& narrowedOver : spans) {
                std::vector<double> shares{0.998, 0.995, 0.99};
                if (offPerNarrowing >= 0.0) shares.insert(shares.end(), {0.999, 0.9995});
                for (size_t i = 0; i < shares.size(); ++i) {
                    const double share = shares[i];
                    if (narrowedOver.empty() || done) break;
                    if (beyondTolerance(share)) continue;
                    std::vector<double> parameters, values;
                    NarrowedBallLaw(narrowedOver, r, share * r, parameters, values);
                    takeBackSince(queued);
                    settingsAsGiven();
                    SetRadiusLaw(parameters, values);
                    if (radiusLawRefused) break;
                    radiusLawType = 3;
                    loopCutSeen = false;
                    loopCutEnds.clear();
                    done = runAtTolerances() && resultDomains <= 1 && CutPatchesMeet(true);
                    if (done && offTheBallRefuses()) {
                        done = false;
                        offPerNarrowing = std::max(offPerNarrowing, lastOffTheBall / (1.0 - share));
                        for (const double lesser : {0.999, 0.9995}) {
                            if (lesser > share && std::find(shares.begin(), shares.end(), lesser) == shares.end()) {
                                shares.push_back(lesser);
                            }
                        }
                    }
                }
                if (done || radiusLawRefused) break;
            }
            closerWhereFolded = false;
            narrowedBallTry = false;
            // Refused again, the run is refused as the tries before left it.
            if (!done) {
                handler->ClearMessages();
                for (const auto& m : offTheBall.empty() ? afterCuts : offTheBall) handler->AddMessage(m);
                ballNotClear = notClearAfterCuts;
            }
            radiusLawParameters = lawParameters;
            radiusLawValues = lawValues;
            radiusLawType = lawType;
            radiusLawRefused = lawRefused;
            kindGiven = 0;
            settingsAsGiven();
        }
        // Only where the first run's sections crossed, or a try closed the
        // corner only off the ball asked, does a try's own refusal stand:
        // elsewhere the first run's reason is the run's.
        const HevKrRefPtr<HevKrErrorMessage> last = handler->GetLastMessage(HevKrMessageError);
        const bool named = !done && ((crossed && seen && handler->GetMessageCount() > queued && last &&
                                      last->GetArgumentCount() > 0) ||
                                     !offTheBall.empty());
        if (!done && !offTheBall.empty()) {
            handler->ClearMessages();
            for (const auto& m : offTheBall) handler->AddMessage(m);
        } else if (!done && !named) {
            handler->ClearMessages();
            for (const auto& m : said) handler->AddMessage(m);
            ballNotClear = notClear;
            contactEdgeApartSeen = apartSeen;
        }
        if (!done) {
            RefuseResult(nullptr);
            trimStatus = named ? 0 : statusBefore;
        }
    }
    // A closed ring of curvature-continuous strips refused at a joint
    // (curvatures apart across it, sections crossing beside it, or normals
    // apart across it beyond the angle tolerance where the strips were
    // fitted apart and the improver could not bring them together) is tried
    // again: first as one strip through its junctions between the same two
    // faces (a closed face's seam crossing the ring splits it there only
    // for the faces' sake), then with its strips fitted as one grid cut
    // back at the junctions, so that they meet by construction (a main pipe
    // of two halves joined through the branch's foot): wrapped round the
    // ring, and, where that result is refused, as one grid from the ring's
    // first junction to its last, the closing joint improved as any. Each
    // try is measured as any run; refused by all, the run is refused as it
    // was.
    if (!done && curvatureAsked && curvatureRingSeen &&
        (refusedFor("FilletJointCurvatureApart") || refusedFor("FilletRadiusTooLarge") ||
         refusedFor("FilletNormalsApartAtContact"))) {
        const Refusal first = keepRefusal();
        struct KeepTries {
            bool& merge;
            int& global;
            bool& wrap;
            int given;
            ~KeepTries() {
                merge = false;
                global = given;
                wrap = true;
            }
        } keepTries{mergeCurvatureRing, globalFitting, wrapClosedRing, globalFitting};
        enum class Try { Merged, Wrapped, OneGrid };
        for (const Try attempt : {Try::Merged, Try::Wrapped, Try::OneGrid}) {
            const bool merge = attempt == Try::Merged;
            if (!merge && keepTries.given != 0) break;
            takeBackSince(queued);
            settingsAsGiven();
            mergeCurvatureRing = merge;
            globalFitting = merge ? keepTries.given : 1;
            wrapClosedRing = attempt != Try::OneGrid;
            curvatureRingMerged = false;
            done = runAtTolerances() && (curvatureRingMerged || !merge);
            if (done) break;
        }
        if (!done) restoreRefusal(first);
    }
    // A closed ring of curvature-continuous strips built, but two of its
    // strips meeting across a joint with normals further apart than the
    // tolerance: where a closed face's seam splits the ring (the main pipe's
    // seam on the top line through a tilted branch's foot), the joints'
    // improver may not bend both ends together within a fine tolerance,
    // while the trace runs on smoothly through the seam. The ring is tried
    // once as one strip through its junctions between the same two faces;
    // that try stands only where it is built with its joints and its
    // contacts within the tolerance, else the first run is made again and
    // stands as it was (only a run built at the first try is made again
    // so: one built by a retry above keeps its result).
    if (builtAtFirst && curvatureAsked && curvatureRingSeen && !mergeCurvatureRing &&
        resultInternalNormalDeviation > normalTolerance) {
        const double firstAngle = resultAngleDeviation;
        struct KeepMerge {
            bool& merge;
            ~KeepMerge() { merge = false; }
        } keepMerge{mergeCurvatureRing};
        takeBackSince(queued);
        settingsAsGiven();
        mergeCurvatureRing = true;
        curvatureRingMerged = false;
        const bool merged = runAtTolerances() && curvatureRingMerged;
        if (!(merged && resultInternalNormalDeviation <= normalTolerance &&
              resultAngleDeviation <= std::max(normalTolerance, firstAngle))) {
            mergeCurvatureRing = false;
            takeBackSince(queued);
            settingsAsGiven();
            done = runAtTolerances();
        }
    }
    // The closer normal fits left on (the last share tried) until the scope
    // that asked for them ends.
    struct CloserNormalFits {
        bool& closer;
        double& share;
        ~CloserNormalFits() {
            closer = false;
            share = 1.0;
        }
    };
    // The run made again with fits whose normals are held closer at their
    // sections: first aimed at half the tolerance, which takes in the
    // normals' turn between the sections and along the trimmed contacts;
    // where that fit is refused (driven below what its sections bear), at
    // the tolerance itself.
    const auto runWithCloserNormalFits = [&](bool figureRefuses) {
        for (const double share : {0.5, 1.0}) {
            takeBackSince(queued);
            settingsAsGiven();
            fitNormalsCloser = true;
            closerNormalShare = share;
            fitFigureRefusesResult = figureRefuses;
            const bool built = runAtTolerances();
            fitFigureRefusesResult = false;
            if (built) return true;
        }
        return false;
    };
    // A run refused for normals that part across a contact is made again
    // with its strips fitted until their normals meet the angle tolerance
    // at their sections (fitNormalsCloser), first with a margin below it. A strip whose section
    // shrinks to a point (the upright ball of a box corner leaving both top
    // strips where their contacts cross) is fitted within a small part of
    // the tolerance by a single span, and yet its normals beside that end
    // turn from the supports' by degrees: only a closer fit there holds
    // them. The try is measured as any run; refused again, the run is
    // refused as the first one said.
    if (!done && refusedFor("FilletNormalsApartAtContact")) {
        const bool toldByFit = normalsRefusedAtFit;
        const bool toldByFigure = normalsRefusedByFigure;
        const Refusal first = keepRefusal();
        CloserNormalFits keepFits{fitNormalsCloser, closerNormalShare};
        // A first run refused by the fit's figure alone holds its closer
        // fits to that figure too; the first run made again below stands
        // where they fail.
        done = runWithCloserNormalFits(toldByFigure);
        // Refused by the fit's own figure and by the closer fits too: the
        // run is made in full, and the measure of its joined result decides
        // (the fit's figure tells it without proving it).
        if (!done && toldByFigure) {
            takeBackSince(queued);
            settingsAsGiven();
            fitNormalsCloser = false;
            closerNormalShare = 1.0;
            done = runAtTolerances();
        } else if (!done && toldByFit) {
            takeBackSince(queued);
            settingsAsGiven();
            done = runAtTolerances();
        } else if (!done) {
            restoreRefusal(first);
        }
    }
    // A run refused for a free fillet edge ending off its supports (an end
    // curve the face trim did not cut the strip with, so that the strip
    // kept its whole fitted length past a support's limit) is made again
    // with each such end curve's cut tried on its strip first, and laid
    // with its ends on the rails where the curve as projected does not cut
    // the strip onto its supports. Refused again, the first refusal stands.
    if (!done && refusedFor("FilletRunsOffSupport")) {
        const Refusal first = keepRefusal();
        struct KeepTrying {
            bool& tryCuts;
            ~KeepTrying() { tryCuts = false; }
        } keepTrying{tryEndCuts};
        takeBackSince(queued);
        settingsAsGiven();
        tryEndCuts = true;
        done = runAtTolerances();
        // With its ends cut back onto the supports the strip may be refitted
        // (a short strip whose start ran on across joins of both supports),
        // and its normals then part by a hair more than the tolerance: the
        // closer fits are made as for any run refused so.
        if (!done && refusedFor("FilletNormalsApartAtContact")) {
            CloserNormalFits keepFits{fitNormalsCloser, closerNormalShare};
            done = runWithCloserNormalFits(false);
        }
        if (!done) restoreRefusal(first);
    }
    // A run refused at tangent continuity because the joints' improver had
    // to move strips off their fits beyond the tolerance to make them meet
    // (a ring round a tilted branch split by the main pipe's seam: the
    // fitted strips' end sections there turned apart, one moved 0.017 at
    // a tolerance of 0.01) is made again with fits ten times closer (no
    // closer than 1e-4): their ends then lie nearer the fillet and each
    // other, and the improver has less to close. The moves are still held
    // to the tolerance asked, every other measure to the closer one.
    // Refused so again, the closer fits are made once more with a tenth of
    // the smoothing asked: at its full weight the smoothing may bend a
    // closer fit's rails where its sections close to a point (a box
    // corner's upright strip over the top's rounds, fitted at 1e-4, turned
    // 0.146 degrees from the rounds beside its pointed end at a tolerance
    // of a tenth; 0.087 with a tenth of the smoothing). Refused again, the
    // run is refused as the first one said.
    if (!done && !curvatureAsked && refusedFor("FilletStripsApartAtJoint")) {
        const Refusal first = keepRefusal();
        const std::vector<double> given = tolerances;
        tolerances = {std::max(1e-4, 0.1 * asked)};
        takeBackSince(queued);
        settingsAsGiven();
        done = runAtTolerances();
        if (!done && smoothingFactor > 0.0) {
            struct KeepSmoothing {
                double& smoothing;
                double value;
                ~KeepSmoothing() { smoothing = value; }
            } keepSmoothing{smoothingFactor, smoothingFactor};
            smoothingFactor *= 0.1;
            takeBackSince(queued);
            settingsAsGiven();
            done = runAtTolerances();
        }
        tolerances = given;
        if (!done) restoreRefusal(first);
    }
    // The run made again with each strip's rails held to half the
    // tolerance (the share given back after it).
    const auto runWithCloserRails = [&]() {
        struct KeepRails {
            double& share;
            ~KeepRails() { share = 1.0; }
        } keepRails{closerRailShare};
        takeBackSince(queued);
        settingsAsGiven();
        closerRailShare = 0.5;
        return runAtTolerances();
    };
    // A run refused because a contact edge of its result leaves the fillet
    // by more than the tolerance, where the fit's own figure had its rails
    // within it: the support's trim curve is a projection of the rail
    // fitted within a share of the tolerance, and the join moves it again,
    // and these add to the rail's own distance from the support (a ring
    // fitted as one strip round a branch at a thousandth: rails 0.85 of the
    // tolerance off the main pipe, its contact edge 1.04). The run is made
    // again with each strip built with closer sections until its rails lie
    // within half the tolerance; refused again, the run is refused as the
    // first one said.
    if (!done && contactEdgeApartSeen && refusedFor("FilletSeamApart")) {
        const Refusal first = keepRefusal();
        done = runWithCloserRails();
        if (!done) restoreRefusal(first);
    }
    // Supports left untrimmed by a fillet whose ball was turned back where
    // it would reach into a support: the traces ended there, where a round
    // of a support tighter than the ball jams it (the upright's ball wider
    // than the top's rounds it meets), short of the supports' limits, so no
    // trim had a contact to cut along. That the ball of this radius does not
    // roll between the supports is the reason the designer can act on; the
    // trims' failure only follows from it. So too where the ball standing
    // at a corner passes out of the round it stands against: no sweep of
    // it could be laid, and the contacts stop short of the corner.
    if (!done && (ballNotClear || standingBallWider) &&
        (refusedFor("TrimmingSupportAllFails") || refusedFor("TrimmingSupport1Fails") ||
         refusedFor("TrimmingSupport2Fails"))) {
        const HevKrRefPtr<HevKrErrorMessage> trims = handler->GetLastMessage(HevKrMessageError);
        std::vector<HevKrRefPtr<HevKrErrorMessage>> said;
        handler->CollectMessages(0, said);
        handler->ClearMessages();
        for (const auto& m : said) {
            if (m.Get() != trims.Get()) handler->AddMessage(m);
        }
        PostErrorMessage("RadiusTooLargeForSupports", kFilletGroup, HevKrMessageError);
    }
    // At curvature continuity the strips' rails are the contact ball's,
    // and the fits read them against the trace's contacts, at and between
    // their sections only; what the joints' bends, the end boundaries and
    // the trims then leave, and the ball's own distance from those contacts
    // where the contact turns fast (rolling from a flat side onto a small
    // round, within a fraction of a section's spacing), no fit reads. The
    // result's contact edges are read against the ball itself
    // (ContactsOffTheBall) and the figure is the larger: a leaning corner's
    // foot read 0.0080 by its fit lay 0.0092 off its ball beside the joint
    // onto the upright fillet.
    const bool ballRolled = support1Continuity >= 2 && support2Continuity >= 2 && kindGiven == 0 &&
                            startRadius == endRadius && !holdCurve1 && !holdCurve2;
    // Read so on open chains of strips between supports of open faces (a
    // leaning corner's foot over its sides and plate). Rings, pipes' closed
    // faces and corner patches are left to their own figures: the reading
    // is not made for the ball about a closed face's seam or a patch over a
    // hole.
    const auto openFaced = [](const ObjectHolder& support) {
        const HevKrRefPtr<HevKrTopBody> body(support);
        const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
        const ON_Brep* brep = impl != nullptr ? impl->GetBrep().object : nullptr;
        if (brep == nullptr) return false;
        for (int f = 0; f < brep->m_F.Count(); ++f) {
            const ON_Surface* s = brep->m_F[f].SurfaceOf();
            if (s == nullptr || s->IsClosed(0) || s->IsClosed(1)) return false;
        }
        return true;
    };
    const auto readOnTheBall = [&]() {
        if (!done || !filletResult || !ballRolled || !resultStripsOnly) return;
        if (!openFaced(support1) || !openFaced(support2)) return;
        Krx3DPoint at;
        const double off = ContactsOffTheBall(at);
        lastOffTheBall = off;
        if (off > resultDeviation) resultDeviation = off;
    };
    readOnTheBall();
    // A result whose figure lies beyond the tolerance, its fit having left
    // its rails off the traced contacts between its sections by more than
    // that where the strips given closer sections could not bring them in
    // (where the contact turns fast, as in the pinch of a branch nearly
    // touching the main pipe's side): the run is made again with the fits'
    // rails held to half the tolerance, as the closer fits are made for a
    // contact edge apart. Refused, the run is refused with the first
    // figure; beyond the tolerance still, below with the closer one's.
    if (done && filletResult && resultDeviation > asked * (1.0 + 1e-9) && !(closerRailShare < 1.0)) {
        const double firstFigure = resultDeviation;
        done = runWithCloserRails();
        readOnTheBall();
        if (!done) {
            takeBackSince(queued);
            RefuseResult(nullptr);
            trimStatus = 0;
            const std::string figure = HevKrFormatC("%.6g", firstFigure), tolerance = HevKrFormatC("%.6g", asked);
            PostErrorMessage("FilletNotWithinTolerance", kFilletGroup,
                             {Utf8ToWString(figure), Utf8ToWString(tolerance)}, HevKrMessageError);
        }
    }
    // The figure the run reports is its result's distance from the fillet
    // where largest: a result whose figure lies beyond the tolerance asked
    // (more than a rounding hair) is no result within it, however its tries
    // came to it, and is refused saying by how much, the supports as they
    // were.
    if (done && filletResult && resultDeviation > asked * (1.0 + 1e-9)) {
        done = false;
        RefuseResult(nullptr);
        trimStatus = 0;
        const std::string figure = HevKrFormatC("%.6g", resultDeviation), tolerance = HevKrFormatC("%.6g", asked);
        PostErrorMessage("FilletNotWithinTolerance", kFilletGroup, {Utf8ToWString(figure), Utf8ToWString(tolerance)},
                         HevKrMessageError);
    }
    // A run that answers false says why: where the tries above took back
    // what their runs said and none was left standing, the caller would
    // hear nothing and could not tell a refusal from a failure.
    if (!done) {
        std::vector<HevKrRefPtr<HevKrErrorMessage>> said;
        handler->CollectMessages(0, said);
        bool refusalSaid = false;
        for (size_t i = static_cast<size_t>(std::max(0, queued)); i < said.size(); ++i) {
            if (said[i] && said[i]->GetKind() >= HevKrMessageError) refusalSaid = true;
        }
        if (!refusalSaid) PostErrorMessage("FilletNotFinished", kFilletGroup, HevKrMessageError);
    }
    return done;
}

bool HevKrTopFilletOperator310::RunOnce(int& trimStatus) {
    trimStatus = 0;
    // Nothing of an earlier run outlives this one: a run that makes nothing
    // must not leave the caller the joined body or the trimmed supports of
    // the run before, which it would take for this run's result.
    RefuseResult(nullptr);
    ballNotClear = false;
    standingBallWider = false;
    contactEdgeApartSeen = false;
    sectionsFolded = false;
    resultStripsOnly = false;
    // Every run that answers false says why, so that the caller can tell
    // the designer and nothing is taken for a result.
    if (!support1 || !support2) {
        PostErrorMessage("FilletSupportMissing", kFilletGroup, HevKrMessageError);
        return false;
    }
    // A radius, law or tolerance that was asked for and refused leaves the
    // one of an earlier call in place: building that would hand out a
    // fillet of a size or accuracy nobody asked for. No result lies within
    // an approximation tolerance that is not positive.
    if (HasRefusedSettings() || !(approxTolerance > 0.0)) {
        PostErrorMessage(radiiRefused || radiusLawRefused ? "InvalidRadiusSettings" : "InvalidToleranceSettings",
                         kFilletGroup, HevKrMessageError);
        return false;
    }
    recomputeFlag = 1;
    // This is the first attempt: a law without a spine curve builds its
    // implicit spine from the supports.
    firstAttempt = true;

    RunLists lists;
    const KrxWire* guide = spineWire.Get();
    ComputeFilletSegments(lists.segments, lists.junctionFlags, lists.transitions, lists.closed,
                          lists.referenceLength, lists.directionA, lists.directionB, lists.gapSegments, lists.faces1,
                          lists.faces2);
    // A try with the traces' loops cut out whose traces had none would
    // only repeat the run before it; so would a try of the ring as one
    // strip that merged nothing.
    if ((cutTraceLoops > 0 && !loopCutSeen) || (mergeCurvatureRing && !curvatureRingMerged)) {
        timer.reset();
        return false;
    }
    // A run on past an end cut at the supports' limits that parts from its
    // support across a join of the support's faces lies on no support.
    if (runOnOffSupport) {
        PostErrorMessage("FilletRunOnOffSupport", kFilletGroup, HevKrMessageError);
        timer.reset();
        return false;
    }
    if (lists.segments.empty()) {
        // No ball of the radius touches both supports: they lie apart, face
        // away from each other, or the radius is too large for them.
        PostErrorMessage(ballNotClear ? "FilletRadiusTooLarge" : "FilletNoBallBetweenSupports", kFilletGroup,
                         HevKrMessageError);
        timer.reset();
        return false;
    }
    // An implicit spine that the spine fillet put in place becomes the
    // operator's spine, so that the spine correction bends the spine the
    // chain was computed along.
    if (arcOrientationMode > 0 && orthogonalMode > 0 && !spineInput && spineSource == 2 && spineWire &&
        spineWire.Get() != guide) {
        if (HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(support1.Get())) {
            HevKrRefPtr<HevKrTopBody> body =
                factory->CreateBodyFromWire(config.Get(), spineWire, true, assembleTolerance, 0.001);
            if (body) spineInput2 = HevKrRefPtr<HevKrTopObject>(body);
        }
    }
    if (CorrectSpine(lists) && lists.segments.empty()) {
        PostErrorMessage("FilletNoBallBetweenSupports", kFilletGroup, HevKrMessageError);
        timer.reset();
        return false;
    }

    DropRepeatedStandingSweeps(lists);
    ChooseDomain(lists);
    const std::vector<StandingRemnant> standing = TakeStandingSweepsAtEnds(lists);

    if (globalFitting) {
        FitSegmentsGlobally(lists);
    } else {
        FitSegmentsSingly(lists);
    }
    if (timer) WriteTraceValue(timer->GetElapsedSeconds(), "After Fitting     :", true);
    CollapseStandingFanPoles(lists);
    if (lists.surfaces.empty()) {
        PostErrorMessage("FilletSurfacesNotFitted", kFilletGroup, HevKrMessageError);
        timer.reset();
        return false;
    }
    RestoreStandingSweeps(lists, standing);
    // Sections that cross fold the fillet through itself: no ball rolls so.
    for (const auto& surface : lists.surfaces) {
        if (surface && FilletSectionsFold(*surface, approxTolerance)) {
            ballNotClear = true;
            sectionsFolded = true;
            PostErrorMessage("FilletRadiusTooLarge", kFilletGroup, HevKrMessageError);
            timer.reset();
            return false;
        }
    }
    // The fit measured its strips' rails against the supports densely; the
    // joined result's contacts part from that figure by a few hundredths of
    // a degree (the trims and the join move them by their tolerances), and
    // a figure beyond the angle tolerance is refused there in nearly every
    // case, the run then made again with closer fits. On the first run that
    // is told here, before the trims and the join of a result that would be
    // refused; Run makes the closer fits, and where those are refused too,
    // this run in full, so that the result's measure still decides.
    normalsRefusedAtFit = false;
    normalsRefusedByFigure = false;
    if (normalsToldByFit && !fitNormalsCloser && globalFitting == 0 && support1Continuity == 1 &&
        support2Continuity == 1 && measureRailNormals && resultAngleDeviation > normalTolerance) {
        normalsRefusedAtFit = true;
        const std::string at =
            HevKrFormatC("(%.3f, %.3f, %.3f)", fittedNormalPoint[0], fittedNormalPoint[1], fittedNormalPoint[2]);
        PostErrorMessage("FilletNormalsApartAtContact", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
        timer.reset();
        return false;
    }
    CountSectionFlaws(lists);
    // A curvature fit that missed its tolerance shows where.
    if (curvatureFittingMode == 1 && (support1Continuity > 1 || support2Continuity > 1) && displayConflicts == 0 &&
        resultCurvatureDeviation > curvatureTolerance * 100.0) {
        HevKrTmpShow::Number(fittedWorstPoint, resultCurvatureDeviation, 1, 0, 4, nullptr, 5.0);
    }
    const HevKrRefPtr<HevKrErrorMessage> saidBefore = HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError);
    const bool done = FinishRun(lists, trimStatus);
    if (!done || !filletResult) {
        trimStatus = 0;
        // A stage that gave up without its own reason.
        const HevKrRefPtr<HevKrErrorMessage> saidAfter =
            HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError);
        // (A joint refusal held back for closer fits says nothing yet.)
        const bool held = holdJointRefusal && jointsMissCurvature;
        if ((!saidAfter || saidAfter.Get() == saidBefore.Get()) && !held) {
            PostErrorMessage("FilletNotFinished", kFilletGroup, HevKrMessageError);
        }
    }
    timer.reset();
    return done && filletResult;
}

void HevKrTopFilletOperator310::CollapseStandingFanPoles(RunLists& lists) const {
    // The fan of a ball standing at its centre path's crossing keeps one
    // contact at one point; its fit leaves that side a sliver whose points
    // part by a hair, and where they part the fan's normal there turns any
    // way. That side is made the one point it stands for, the mean of its
    // control points, where they all lie within the tolerance of it.
    for (size_t k = 0; k < lists.segments.size() && k < fittedSurfaceIndices.size(); ++k) {
        const auto& segment = lists.segments[k];
        if (!segment || !segment->IsStandingFan()) continue;
        const int index = fittedSurfaceIndices[k];
        if (index < 0 || index >= static_cast<int>(lists.surfaces.size()) || !lists.surfaces[size_t(index)]) continue;
        KrxNurbsDiPar& surface = *lists.surfaces[size_t(index)];
        const int nu = surface.GetNumberOfControlPointsU(), nv = surface.GetNumberOfControlPointsV();
        if (nu < 2 || nv < 2) continue;
        for (const int j : {0, nv - 1}) {
            Krx3DPoint mean(0.0, 0.0, 0.0);
            for (int i = 0; i < nu; ++i) {
                Krx3DPoint p;
                surface.GetControlPoint(i, j, p);
                mean = mean + (p - Krx3DPoint(0.0, 0.0, 0.0)) * (1.0 / nu);
            }
            bool atOne = true;
            for (int i = 0; i < nu && atOne; ++i) {
                Krx3DPoint p;
                surface.GetControlPoint(i, j, p);
                atOne = p.DistanceTo(mean) <= approxTolerance;
            }
            if (!atOne) continue;
            for (int i = 0; i < nu; ++i) surface.SetControlPoint(i, j, mean);
            // The row beside it is laid in one plane through the point, so
            // that the fan has a tangent plane there: the plane the row's
            // legs from the point span best.
            const int beside = j == 0 ? 1 : nv - 2;
            std::vector<Krx3DVector> legs(static_cast<size_t>(nu));
            Krx3DVector normal(0.0, 0.0, 0.0);
            for (int i = 0; i < nu; ++i) {
                Krx3DPoint q;
                surface.GetControlPoint(i, beside, q);
                legs[size_t(i)] = q - mean;
                if (i > 0) normal = normal + legs[size_t(i - 1)].Cross(legs[size_t(i)]);
            }
            if (!(normal.Length() > 0.0)) continue;
            normal = normal * (1.0 / normal.Length());
            bool near = true;
            for (const Krx3DVector& leg : legs) near = near && std::fabs(leg.Dot(normal)) <= approxTolerance;
            if (!near) continue;
            for (int i = 0; i < nu; ++i) {
                const Krx3DVector& leg = legs[size_t(i)];
                surface.SetControlPoint(i, beside, mean + (leg - normal * leg.Dot(normal)));
            }
            surface.InvalidateBoundingBox();
        }
    }
}
