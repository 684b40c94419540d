/*
 * Collects the traced points of a face in flat arrays and turns them into kernel curves. AddPoint
 * grows the counts, coordinates, parameters and extras together; the curve builders then walk the
 * counts with one point index that runs across all polylines. BuildCurves cuts the polylines into
 * pieces and passes each to MakePolylineCurve or FitCurve, while BuildCurvesHighOrder does its own
 * fitting. All of them append to one curve list, which only Reset empties. The curve parameter is
 * the chord length summed along the points.
 */
#include "analysis/computations/HevKrCrvTraceResult.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "topology/HevKrTopFace.h"

#include <algorithm>
#include <cmath>

namespace {

// Points closer than this count as one.
constexpr double kMergeDistance = 0.001;
// Smallest knot spacing of the curves made here.
constexpr double kKnotSpacing = 0.001;

// Probes inside each span between two neighbouring samples at which the
// fitted curve is measured against the traced line.
constexpr int kProbesPerSpan = 4;
// Share of the tolerance the fitted curve may use from the traced polyline.
constexpr double kPolylineShare = 0.75;
// Rounds of knot insertion after a fit that strays between its samples.
constexpr int kRefineRounds = 8;

// Projects p onto the line through a and b and clamps the foot to the segment, so past an end the
// distance is the one to that end point. With a at 0 and b at 10 on the x axis and p at 12, t is
// 120 / 100, clamped to 1, and the result is 2.
double SegmentDistance(const double* p, const double* a, const double* b) {
    double ab[3], ap[3];
    double ab2 = 0.0, t = 0.0;
    for (int k = 0; k < 3; ++k) {
        ab[k] = b[k] - a[k];
        ap[k] = p[k] - a[k];
        ab2 += ab[k] * ab[k];
        t += ab[k] * ap[k];
    }
    // Coinciding ends give a squared length of zero; t = 0 then measures to point a instead of
    // dividing by zero.
    t = ab2 > 0.0 ? std::clamp(t / ab2, 0.0, 1.0) : 0.0;
    double d2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = ap[k] - t * ab[k];
        d2 += d * d;
    }
    return std::sqrt(d2);
}

// The largest distance of the curve from the traced polyline, searched
// densely: at every sample and at probes inside every span between two
// samples (each against the chords of its span and its neighbours, so that
// a curve running a little ahead of its parameters is not blamed for it).
// The spans whose deviation exceeds the limit are listed.
double DenseDeviation(const KrxNurbsMonoForm& curve, int count, const std::vector<double>& parameters,
                      const std::vector<double>& points, double limit, std::vector<int>* badSpans) {
    double worst = 0.0;
    for (int i = 0; i + 1 < count; ++i) {
        const double t0 = parameters[static_cast<std::size_t>(i)];
        const double t1 = parameters[static_cast<std::size_t>(i + 1)];
        double spanWorst = 0.0;
        // Five probes per span, the first on its start; the end is left to the next span. A span
        // from 0 to 10 is probed at 0, 2, 4, 6 and 8.
        for (int k = 0; k <= kProbesPerSpan; ++k) {
            double p[3] = {0.0, 0.0, 0.0};
            curve.Evaluate(t0 + (t1 - t0) * k / (kProbesPerSpan + 1), p);
            double d = SegmentDistance(p, &points[3 * static_cast<std::size_t>(i)],
                                       &points[3 * static_cast<std::size_t>(i + 1)]);
            if (i > 0) {
                d = std::min(d, SegmentDistance(p, &points[3 * static_cast<std::size_t>(i - 1)],
                                                &points[3 * static_cast<std::size_t>(i)]));
            }
            if (i + 2 < count) {
                d = std::min(d, SegmentDistance(p, &points[3 * static_cast<std::size_t>(i + 1)],
                                                &points[3 * static_cast<std::size_t>(i + 2)]));
            }
            spanWorst = std::max(spanWorst, d);
        }
        // The last span has no successor to probe its end, so the final point of the curve is
        // measured here.
        if (i + 2 == count) {
            double p[3] = {0.0, 0.0, 0.0};
            curve.Evaluate(t1, p);
            spanWorst = std::max(spanWorst, SegmentDistance(p, &points[3 * static_cast<std::size_t>(i)],
                                                            &points[3 * static_cast<std::size_t>(i + 1)]));
        }
        worst = std::max(worst, spanWorst);
        if (badSpans != nullptr && spanWorst > limit) {
            badSpans->push_back(i);
        }
    }
    return worst;
}

}  // namespace

HevKrCrvTraceResult::HevKrCrvTraceResult(int levelIndex) : m_levelIndex(levelIndex) {}

HevKrCrvTraceResult::~HevKrCrvTraceResult() = default;

bool HevKrCrvTraceResult::AddPoint(bool newPolyline, const Krx3DPoint& point, const Krx2DPoint& uv, double extra) {
    // The counts split the flat arrays into polylines: counts of 3 and 2 mean points 0 to 2, then
    // points 3 and 4.
    if (newPolyline || m_counts.empty()) {
        m_counts.push_back(1);
    } else {
        ++m_counts.back();
    }
    // The arrays must grow together, since a point is found by its index alone: point i has its
    // extra at i, its parameters from 2i and its coordinates from 3i.
    m_extras.push_back(extra);
    m_uvCoordinates.push_back(uv.GetX());
    m_uvCoordinates.push_back(uv.GetY());
    m_coordinates.push_back(point.GetX());
    m_coordinates.push_back(point.GetY());
    m_coordinates.push_back(point.GetZ());
    return true;
}

// With the counts emptied, the next AddPoint starts a polyline whatever its flag. The level index
// stays as constructed.
void HevKrCrvTraceResult::Reset(HevKrTopFace* face) {
    m_face = face;
    m_counts.clear();
    m_coordinates.clear();
    m_uvCoordinates.clear();
    m_extras.clear();
    m_curves.clear();
}

// The vectors are handed out as pointers to the members, so a change made through them acts on
// this result at once and must keep the four arrays in step. The pointers are valid only while
// this object lives.
void HevKrCrvTraceResult::GetData(std::vector<int>** counts, std::vector<double>** coordinates,
                                  std::vector<double>** uvCoordinates, std::vector<double>** extras,
                                  HevKrRefPtr<HevKrTopFace>* face, int* levelIndex) {
    if (counts != nullptr) {
        *counts = &m_counts;
    }
    if (coordinates != nullptr) {
        *coordinates = &m_coordinates;
    }
    if (uvCoordinates != nullptr) {
        *uvCoordinates = &m_uvCoordinates;
    }
    if (extras != nullptr) {
        *extras = &m_extras;
    }
    if (face != nullptr) {
        *face = m_face;
    }
    if (levelIndex != nullptr) {
        *levelIndex = m_levelIndex;
    }
}

bool HevKrCrvTraceResult::GetLastSegment(Krx3DLine& line) const {
    if (m_counts.empty() || m_counts.back() < 2) {
        return false;
    }
    // The last polyline ends where the arrays end. With five points there are 15 coordinates, last
    // is 4, and the segment runs from the point at offset 9 to the one at offset 12.
    const std::size_t last = m_coordinates.size() / 3 - 1;
    const Krx3DPoint a(&m_coordinates[3 * (last - 1)]);
    const Krx3DPoint b(&m_coordinates[3 * last]);
    line = Krx3DLine(a, b);
    return true;
}

std::vector<HevKrRefPtr<KrxNurbsMonoForm>> HevKrCrvTraceResult::GetCurves(double tolerance, int order) {
    BuildCurves(tolerance, order);
    return m_curves;
}

void HevKrCrvTraceResult::BuildCurves(double tolerance, int order) {
    if (GetPointCount() < 2 || m_coordinates.size() < 6) {
        return;
    }
    std::vector<double> parameters;
    std::vector<double> points;
    // Closes the piece gathered so far and clears the buffers for the next. Fewer than two points
    // make no curve, so calling it with nothing gathered, as after two negative extras in a row,
    // has no effect.
    const auto finishPiece = [&]() {
        const int n = static_cast<int>(parameters.size());
        if (n >= 2) {
            if (tolerance < 1e-6) {
                MakePolylineCurve(n, parameters, points, 2);
            } else {
                FitCurve(n, parameters, points, parameters.back(), tolerance, order);
            }
        }
        parameters.clear();
        points.clear();
    };
    std::size_t index = 0;
    for (const int count : m_counts) {
        double accumulated = 0.0;
        for (int k = 0; k < count; ++k, ++index) {
            const double* p = &m_coordinates[3 * index];
            // The next point with an extra of zero or more starts a new piece: extras 1, 1, -1, 1,
            // 1 give two pieces of two points.
            if (m_extras[index] < 0.0) {
                finishPiece();
                continue;
            }
            if (parameters.empty()) {
                accumulated = 0.0;
                parameters.push_back(0.0);
                points.insert(points.end(), p, p + 3);
                continue;
            }
            const double* previous = &points[points.size() - 3];
            const double step = std::sqrt((p[0] - previous[0]) * (p[0] - previous[0]) +
                                          (p[1] - previous[1]) * (p[1] - previous[1]) +
                                          (p[2] - previous[2]) * (p[2] - previous[2]));
            accumulated += step;
            // Keeping both points would put two parameters closer together than the knot spacing.
            // The later point wins, so a piece still ends on its last traced point: points at 0, 1
            // and 1.0004 along a line leave the parameters 0 and 1.0004.
            if (step < kMergeDistance) {
                // The point takes its neighbour's place.
                if (parameters.size() == 1) {
                    // A piece must start at parameter 0, because FitCurve lays its knots from 0 to
                    // the last parameter. A replaced first point therefore takes 0 and not the
                    // small step.
                    accumulated = 0.0;
                }
                parameters.back() = accumulated;
                std::copy(p, p + 3, points.end() - 3);
            } else {
                parameters.push_back(accumulated);
                points.insert(points.end(), p, p + 3);
            }
        }
        // Ending the piece with its polyline keeps a curve from running across two polylines.
        finishPiece();
    }
}

void HevKrCrvTraceResult::FitCurve(int count, const std::vector<double>& parameters, const std::vector<double>& points,
                                   double length, double tolerance, int order) {
    // The traced points lie on the zero set and the chords between them
    // within a quarter of the tolerance (the tracer keeps the midpoint of
    // every chord it checked), so a curve within the rest of the tolerance of
    // the polyline everywhere stays within the tolerance of the zero set.
    const double limit = kPolylineShare * tolerance;
    double deviation = 1.0;
    // The loop raises the order before it fits, so this starts one below the wanted order. Order 4
    // with ten points tries 4, then 5 and 6 while the deviation stays above the limit; two points
    // stay at order 2, since the order must not exceed the number of points.
    int o = std::min(order - 1, count);
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    HevKrRefPtr<KrxMonoFormFitting> kept;
    do {
        if (count > o) {
            ++o;
        }
        const KrxKnotVector knots(o, 0.0, length, kKnotSpacing);
        auto fitting = HevKrMakeRef<KrxMonoFormFitting>(knots, 3, 1, count, parameters, points, 0);
        fitting->SetSmoothing(0.5, 0, 4);
        fitting->SetSkipCheck(0);
        HevKrRefPtr<KrxNurbsMonoForm> fitted;
        double fittedDeviation = -1.0;
        if (fitting->FitToTolerance(limit, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.00872664626, 0.1, 0,
                                    true)) {
            fitting->GetResult(fitted, &fittedDeviation);
        }
        // The fitter is kept along with its curve, because the refinement below goes on from its
        // knots. A failed fit leaves the curve of a lower order in place.
        if (fitted) {
            curve = fitted;
            deviation = fittedDeviation;
            kept = fitting;
        }
    } while (deviation > limit && o < 6 && count > o);
    if (!curve) {
        return;
    }
    // The fit measures its deviation at the samples only; between them an
    // order-6 curve over few knots can swing away from a steeply bending
    // line. Measure densely and give the spans that stray knots of their own.
    std::vector<int> bad;
    double dense = DenseDeviation(*curve, count, parameters, points, limit, &bad);
    // Each round adds knots in the straying spans, solves again and measures again, until no span
    // strays, no knot can be added, a solve fails or the rounds are used up.
    for (int round = 0; round < kRefineRounds && !bad.empty() && kept; ++round) {
        KrxKnotVector knots = kept->GetKnotVector();
        bool inserted = false;
        for (const int i : bad) {
            const double t0 = parameters[static_cast<std::size_t>(i)];
            const double t1 = parameters[static_cast<std::size_t>(i + 1)];
            const double t = 0.5 * (t0 + t1);
            bool near = false;
            for (const double k : knots.GetKnots()) {
                // A knot is added only where none is close: for a span from 1.0 to 1.4 the middle
                // is 1.2, and a knot between 1.1 and 1.3 blocks it. As the middle stays the same,
                // a span gets no second knot in a later round.
                near = near || std::fabs(k - t) < std::max(0.25 * (t1 - t0), kKnotSpacing);
            }
            if (!near && knots.InsertKnot(t, 1, kKnotSpacing) >= 0) {
                inserted = true;
            }
        }
        // Without a new knot another solve has nothing new to work with.
        if (!inserted) {
            break;
        }
        kept->SetKnotVector(knots);
        if (!kept->Solve()) {
            break;
        }
        HevKrRefPtr<KrxNurbsMonoForm> refined;
        kept->GetResult(refined, nullptr);
        if (!refined) {
            break;
        }
        std::vector<int> stillBad;
        const double refinedDense = DenseDeviation(*refined, count, parameters, points, limit, &stillBad);
        // More knots do not guarantee a closer curve, so the refined one is taken only when its
        // largest deviation is smaller. The fitter continues from the grown knots either way,
        // which is why its own straying spans are carried into the next round.
        if (refinedDense < dense) {
            curve = refined;
            dense = refinedDense;
        }
        bad.swap(stillBad);
    }
    m_curves.push_back(curve);
}

void HevKrCrvTraceResult::MakePolylineCurve(int count, const std::vector<double>& parameters,
                                            const std::vector<double>& points, int order) {
    // The buffers are handed on as raw pointers, so ones too short for the count are refused
    // first.
    if (count < 2 || static_cast<int>(parameters.size()) < count || static_cast<int>(points.size()) < 3 * count) {
        return;
    }
    // Full multiplicity at both ends makes the curve start and end on its outer points. For order
    // 2 and parameters 0, 1, 2, 3 the knots are 0, 0, 1, 2, 3, 3: six knots, which is four poles
    // plus the order, one pole per point.
    std::vector<int> multiplicities(static_cast<std::size_t>(count), 1);
    multiplicities.front() = order;
    multiplicities.back() = order;
    const KrxKnotVector knots(order, count, parameters.data(), multiplicities.data());
    m_curves.push_back(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(points.data(), knots, 3, 1, false)));
}

void HevKrCrvTraceResult::BuildCurvesHighOrder(double tolerance) {
    std::size_t index = 0;
    for (const int count : m_counts) {
        const std::size_t first = index;
        // The index moves on before a short polyline is skipped, so the next one still starts at
        // its own points: counts 1 and 4 give the ranges 0 to 1 and 1 to 5, ends excluded.
        index += static_cast<std::size_t>(count);
        if (count < 2) {
            continue;
        }
        std::vector<double> parameters(1, 0.0);
        std::vector<double> points(m_coordinates.begin() + static_cast<std::ptrdiff_t>(3 * first),
                                   m_coordinates.begin() + static_cast<std::ptrdiff_t>(3 * index));
        for (int k = 1; k < count; ++k) {
            const Krx3DPoint a(&points[3 * static_cast<std::size_t>(k - 1)]);
            const Krx3DPoint b(&points[3 * static_cast<std::size_t>(k)]);
            parameters.push_back(parameters.back() + a.DistanceTo(b));
        }
        // When all points coincide the length is zero and there is no interval to lay knots on.
        // The negated test also turns away a length that is not a number.
        if (!(parameters.back() > 0.0)) {
            continue;
        }
        HevKrRefPtr<KrxNurbsMonoForm> best;
        for (int o = 8; o <= 10; ++o) {
            // The order is capped by the number of points, so a polyline of five points is fitted
            // with order 5.
            const KrxKnotVector knots(std::min(o, count), 0.0, parameters.back(), kKnotSpacing);
            KrxMonoFormFitting fitting(knots, 3, 1, count, parameters, points, 0);
            fitting.SetSmoothing(0.5, 0, 4);
            if (!fitting.Solve()) {
                continue;
            }
            // Starting from -1 keeps a result without a reported deviation from passing as within
            // the tolerance.
            double deviation = -1.0;
            fitting.GetResult(best, &deviation);
            if (best && deviation >= 0.0 && deviation <= tolerance) {
                break;
            }
        }
        // A curve that misses the tolerance at every order is still added; only a polyline without
        // a result adds nothing.
        if (best) {
            m_curves.push_back(best);
        }
    }
}
