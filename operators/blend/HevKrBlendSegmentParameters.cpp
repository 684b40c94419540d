// Parameters of a segment's blend points along the rails and the places where
// the supports' knot lines cross the segment, for the surface fitting.
#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"

namespace {

// The contact coordinate of a point on a support: u (alongU) or v.
double SegmentParamsContactCoordinate(const HevKrBlendPoint& point, int side, bool alongU) {
    double uv[2] = {0.0, 0.0};
    if (side == 1) {
        point.GetContactParameters1(uv);
    } else {
        point.GetContactParameters2(uv);
    }
    return alongU ? uv[0] : uv[1];
}

// Accumulated lengths along one side: on the support's contact parameters
// (across the iso line's running coordinate when classified) or, without a
// support, on the rail parameters.
std::vector<double> SegmentParamsSideLengths(const HevKrBlendSegment::PointList& points, int side,
                                             const KrxNurbsDiPar* support, int isoDirection) {
    // The result has one entry per point and starts at 0, so steps of 1 and 2 give 0, 1, 3. No
    // points give an empty vector, and the callers that read back() make sure beforehand that
    // there is a point.
    std::vector<double> lengths(points.size(), 0.0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        double step = 0.0;
        if (support != nullptr) {
            double a[2] = {0.0, 0.0};
            double b[2] = {0.0, 0.0};
            if (side == 1) {
                points[i - 1]->GetContactParameters1(a);
                points[i]->GetContactParameters1(b);
            } else {
                points[i - 1]->GetContactParameters2(a);
                points[i]->GetContactParameters2(b);
            }
            const double u0 = a[0];
            const double v0 = a[1];
            const double u1 = b[0];
            const double v1 = b[1];
            // Between (0, 0) and (3, 4) the step is 4 for direction 0, 3 for direction 1 and the
            // straight distance 5 for anything else, including -1. The absolute values keep the
            // sums from falling when the contact runs towards smaller coordinates.
            if (isoDirection == 0) {
                step = std::fabs(v1 - v0);
            } else if (isoDirection == 1) {
                step = std::fabs(u1 - u0);
            } else {
                step = std::hypot(u1 - u0, v1 - v0);
            }
        } else {
            // Without a support there are no contact parameters to measure, so the distance
            // travelled along this side's own rail takes their place.
            const double r0 = side == 1 ? points[i - 1]->GetRailParameter1() : points[i - 1]->GetRailParameter2();
            const double r1 = side == 1 ? points[i]->GetRailParameter1() : points[i]->GetRailParameter2();
            step = std::fabs(r1 - r0);
        }
        lengths[i] = lengths[i - 1] + step;
    }
    return lengths;
}

// The parameters the points already carry, in point order. They are the answer for types other
// than 1, 2 and 3, and the 320 class also falls back on them when its lengths cannot be rescaled.
std::vector<double> SegmentParamsOwnParameters(const HevKrBlendSegment::PointList& points) {
    std::vector<double> parameters;
    parameters.reserve(points.size());
    for (const HevKrRefPtr<HevKrBlendPoint>& point : points) {
        parameters.push_back(point->GetParameter());
    }
    return parameters;
}

// The support's continuity where a knot line is crossed: what the crossed
// knot's own multiplicity leaves of the order.
int SegmentParamsKnotContinuity(const KrxKnotVector& knots, int index) {
    // A simple knot at order 4 gives 4 - 1 - 1 = 2, a double one 1 and a triple one 0. A knot
    // whose multiplicity reaches the order gives -1.
    return knots.GetOrder() - knots.GetMultiplicity(index) - 1;
}

// The crossings of one support knot vector, interpolated between the two
// neighbouring blend points that enclose each knot.
void SegmentParamsScanKnots(const HevKrBlendSegment::PointList& points, const std::vector<double>& parameters,
                            int side, bool alongU, const KrxKnotVector& knots, std::vector<double>& knotParameters,
                            std::vector<int>& continuities) {
    const int m = knots.GetNumberOfKnots();
    const std::size_t n = points.size();
    // Parameters and points are read by the same index below, so their sizes must agree. On this
    // return the outputs keep what earlier scans appended.
    if (m < 3 || n < 2 || parameters.size() != n) {
        return;
    }
    const double lo = parameters.front();
    const double hi = parameters.back();
    // Crossings within one percent of either end of the range are dropped. For a range from 0 to
    // 10 the margin is 0.1, so a crossing at 0.05 is left out and one at 0.2 is kept.
    const double margin = 0.01 * (hi - lo);
    const double firstCoordinate = SegmentParamsContactCoordinate(*points.front(), side, alongU);
    const double lastCoordinate = SegmentParamsContactCoordinate(*points.back(), side, alongU);
    // The walk goes from the end with the smaller contact coordinate to the other one, because the
    // knot index j below only moves upwards. When the coordinate falls along the segment, the
    // points are therefore visited from last to first.
    const bool forward = firstCoordinate <= lastCoordinate;
    int j = 0;
    double previous = std::min(firstCoordinate, lastCoordinate);
    std::size_t previousIndex = forward ? 0 : n - 1;
    for (std::size_t step = 1; step < n; ++step) {
        const std::size_t index = forward ? step : n - 1 - step;
        const double h = SegmentParamsContactCoordinate(*points[index], side, alongU);
        // Skips the knots that lie behind the walk. The test on j stops at the last knot, so
        // GetKnot is not asked for an index past the end.
        while (knots.GetKnot(j) < previous && j < m - 1) {
            ++j;
        }
        const double knot = knots.GetKnot(j);
        // Both comparisons are strict, which also makes h - previous positive, so the division
        // below cannot be by zero.
        if (previous < knot && knot < h) {
            // With coordinates 0.2 and 0.6 at parameters 1 and 2, a knot at 0.3 gives f = 0.25 and
            // t = 1.25. On a backward walk t0 is the larger parameter: with 2 and 1 the same knot
            // gives t = 1.75.
            const double f = (knot - previous) / (h - previous);
            const double t0 = parameters[previousIndex];
            const double t1 = parameters[index];
            const double t = t0 + f * (t1 - t0);
            if (lo + margin < t && t < hi - margin) {
                knotParameters.push_back(t);
                continuities.push_back(SegmentParamsKnotContinuity(knots, j));
            }
        }
        // Both move on together whether or not a knot was found, so that the coordinate and the
        // parameter of the interval's start belong to the same point.
        previous = h;
        previousIndex = index;
    }
}

// The older mapping: the knots of the support along the contact iso line,
// mapped linearly from the contact coordinates of the end points onto the
// segment's parameter range.
void SegmentParamsMapKnots(const HevKrBlendSegment::PointList& points, double lo, double hi, int side,
                           bool alongU, const KrxKnotVector& knots, std::vector<double>& knotParameters,
                           std::vector<int>& continuities) {
    if (points.size() < 2) {
        return;
    }
    const double c0 = SegmentParamsContactCoordinate(*points.front(), side, alongU);
    const double c1 = SegmentParamsContactCoordinate(*points.back(), side, alongU);
    const double low = std::min(c0, c1);
    const double high = std::max(c0, c1);
    // A contact that hardly moves in this coordinate has no usable mapping. The test also keeps c1
    // - c0 away from zero for the division below.
    if (high - low <= 0.002) {
        return;
    }
    std::vector<std::pair<double, int>> found;
    // The first and the last knot of the vector are not looked at. The others must lie more than
    // 0.001 inside the contact range, so knots at the segment's ends add nothing.
    for (int j = 1; j + 1 < knots.GetNumberOfKnots(); ++j) {
        const double knot = knots.GetKnot(j);
        if (knot > low + 0.001 && knot < high - 0.001) {
            // Measuring from c0 rather than from low handles a falling coordinate too: c0 = 1, c1
            // = 0 and a range from 0 to 10 put the knot 0.25 at (0.25 - 1) / (0 - 1) * 10 = 7.5.
            const double t = lo + (knot - c0) / (c1 - c0) * (hi - lo);
            found.emplace_back(t, SegmentParamsKnotContinuity(knots, j));
        }
    }
    // Rising knots give falling parameters when the contact runs backwards, so the pairs are
    // sorted by parameter. Keeping the continuity in the pair makes it move with its knot.
    std::sort(found.begin(), found.end());
    for (const auto& entry : found) {
        knotParameters.push_back(entry.first);
        continuities.push_back(entry.second);
    }
}

// Scans both supports in both directions. A side without a support keeps its lists as they were.
// The v crossings go in before the u crossings and the two runs are not merged, so a caller must
// not expect one rising sequence per side.
void SegmentParamsAllCrossings(const HevKrBlendSegment& segment, const std::vector<double>& parameters,
                               std::vector<double>& knotParameters1, std::vector<int>& knotContinuities1,
                               std::vector<double>& knotParameters2, std::vector<int>& knotContinuities2) {
    for (int side = 1; side <= 2; ++side) {
        const KrxNurbsDiPar* support = side == 1 ? segment.m_Support1.Get() : segment.m_Support2.Get();
        if (support == nullptr) {
            continue;
        }
        std::vector<double>& out = side == 1 ? knotParameters1 : knotParameters2;
        std::vector<int>& outContinuities = side == 1 ? knotContinuities1 : knotContinuities2;
        SegmentParamsScanKnots(segment.m_Points, parameters, side, false, support->GetKnotVectorV(), out,
                               outContinuities);
        SegmentParamsScanKnots(segment.m_Points, parameters, side, true, support->GetKnotVectorU(), out,
                               outContinuities);
    }
}

// The outputs of a parameter computation, emptied before it starts.
void SegmentParamsClearOutputs(std::vector<double>& parameters, std::vector<double>& knotParameters1,
                               std::vector<int>& knotContinuities1, std::vector<double>& knotParameters2,
                               std::vector<int>& knotContinuities2, double& length) {
    parameters.clear();
    knotParameters1.clear();
    knotContinuities1.clear();
    knotParameters2.clear();
    knotContinuities2.clear();
    length = 0.0;
}

}  // namespace

// Types 1 and 2 space the parameters by the lengths along that side, type 3 takes the mean of
// both, and another type keeps the points' own parameters and leaves length at 0. False is
// returned only for a segment without points, with the lists empty.
bool HevKrBlendSegment320::ComputeParameters(int type, int& count, std::vector<double>& parameters,
                                             std::vector<double>& knotParameters1,
                                             std::vector<int>& knotContinuities1,
                                             std::vector<double>& knotParameters2,
                                             std::vector<int>& knotContinuities2, double& length) {
    // The helpers append to the lists, so results of an earlier call would otherwise remain in
    // front of the new ones.
    SegmentParamsClearOutputs(parameters, knotParameters1, knotContinuities1, knotParameters2, knotContinuities2,
                              length);
    count = GetNumberOfPoints();
    if (count == 0) {
        return false;
    }
    if (type != 1 && type != 2 && type != 3) {
        parameters = SegmentParamsOwnParameters(m_Points);
    } else {
        const std::size_t n = m_Points.size();
        const double p0 = m_Points.front()->GetParameter();
        const double p1 = m_Points.back()->GetParameter();
        parameters.assign(n, 0.0);
        parameters.front() = p0;
        parameters.back() = p1;
        // A direction of -1 means not classified yet. This has to come before the lengths, since
        // the direction decides which coordinate they measure.
        if (m_IsoDirection1 == -1 || m_IsoDirection2 == -1) {
            ClassifyContactCurves();
        }
        // Brings accumulated lengths onto the range p0 to p1. When the rescaling reports failure,
        // the points' own parameters are used instead. The vector is taken by value, so it can be
        // replaced freely.
        auto mapped = [&](std::vector<double> lengths) {
            if (!RescaleParameterVector(lengths, p0, p1)) {
                lengths = SegmentParamsOwnParameters(m_Points);
                RescaleParameterVector(lengths, p0, p1);
            }
            return lengths;
        };
        std::vector<double> d;
        std::vector<double> e;
        if (type == 1 || type == 3) {
            d = SegmentParamsSideLengths(m_Points, 1, m_Support1.Get(), m_IsoDirection1);
            // Read before the rescaling, which overwrites the accumulated lengths with segment
            // parameters.
            length = d.back();
            d = mapped(std::move(d));
        }
        if (type == 2 || type == 3) {
            e = SegmentParamsSideLengths(m_Points, 2, m_Support2.Get(), m_IsoDirection2);
            // For type 3 this replaces the length of side 1, so the caller receives that of side
            // 2.
            length = e.back();
            e = mapped(std::move(e));
        }
        if (type == 1) {
            parameters = d;
        } else if (type == 2) {
            parameters = e;
        } else {
            // The two ends were set to p0 and p1 above and stay exact; only the points between
            // them are averaged, for example 2 and 4 to 3. With one or two points the loop does
            // nothing.
            for (std::size_t i = 1; i + 1 < n; ++i) {
                parameters[i] = 0.5 * (d[i] + e[i]);
            }
        }
    }
    // Crossings are interpolated in the final parameters, so this must follow the choice above.
    SegmentParamsAllCrossings(*this, parameters, knotParameters1, knotContinuities1, knotParameters2,
                              knotContinuities2);
    return true;
}

// Chooses the parameters by type like the 320 class, but finds knots differently for types 1 to 3:
// they are mapped linearly between the end contacts, and only along the direction in which the
// contact runs. Other types use the point by point scan.
bool HevKrBlendSegment::ComputeParameters(int type, int& count, std::vector<double>& parameters,
                                          std::vector<double>& knotParameters1, std::vector<int>& knotContinuities1,
                                          std::vector<double>& knotParameters2, std::vector<int>& knotContinuities2,
                                          double& length) {
    SegmentParamsClearOutputs(parameters, knotParameters1, knotContinuities1, knotParameters2, knotContinuities2,
                              length);
    count = GetNumberOfPoints();
    if (count == 0) {
        return false;
    }
    if (type != 1 && type != 2 && type != 3) {
        parameters = SegmentParamsOwnParameters(m_Points);
        SegmentParamsAllCrossings(*this, parameters, knotParameters1, knotContinuities1, knotParameters2,
                                  knotContinuities2);
        return true;
    }
    const std::size_t n = m_Points.size();
    const double p0 = m_Points.front()->GetParameter();
    const double p1 = m_Points.back()->GetParameter();
    if (m_IsoDirection1 == -1 || m_IsoDirection2 == -1) {
        ClassifyContactCurves();
    }
    std::vector<double> d;
    std::vector<double> e;
    if (type == 1 || type == 3) {
        d = SegmentParamsSideLengths(m_Points, 1, m_Support1.Get(), m_IsoDirection1);
        // Taken while the vector still holds lengths; after the next line its last entry is a
        // segment parameter. Type 3 overwrites this value with the one of side 2.
        length = d.back();
        RescaleParameterVector(d, p0, p1);
    }
    if (type == 2 || type == 3) {
        e = SegmentParamsSideLengths(m_Points, 2, m_Support2.Get(), m_IsoDirection2);
        length = e.back();
        RescaleParameterVector(e, p0, p1);
    }
    if (type == 1) {
        parameters = d;
    } else if (type == 2) {
        parameters = e;
    } else {
        parameters.assign(n, 0.0);
        parameters.front() = p0;
        parameters.back() = p1;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            parameters[i] = 0.5 * (d[i] + e[i]);
        }
    }
    const double lo = parameters.front();
    const double hi = parameters.back();
    for (int side = 1; side <= 2; ++side) {
        const KrxNurbsDiPar* support = side == 1 ? m_Support1.Get() : m_Support2.Get();
        const int isoDirection = side == 1 ? m_IsoDirection1 : m_IsoDirection2;
        // The linear mapping needs one coordinate that runs along the contact. A side without a
        // support, or with a contact in neither iso direction, therefore gets no knots.
        if (support == nullptr || (isoDirection != 0 && isoDirection != 1)) {
            continue;
        }
        // Direction 1 is the case where the lengths above were measured in u, so the knots must
        // come from the u vector as well; direction 0 pairs v with the v vector.
        const bool alongU = isoDirection == 1;
        SegmentParamsMapKnots(m_Points, lo, hi, side, alongU,
                              alongU ? support->GetKnotVectorU() : support->GetKnotVectorV(),
                              side == 1 ? knotParameters1 : knotParameters2,
                              side == 1 ? knotContinuities1 : knotContinuities2);
    }
    return true;
}
