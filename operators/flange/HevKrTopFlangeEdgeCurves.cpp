// The flange edge curves: for every piece of the prepared flange curve the
// sections are chosen, the flange point of each is evaluated from the laws,
// the flange is checked for turning over between sections, and the flange
// points are fitted into the free edge of the flange. Because the laws run
// over arc length, later passes rebuild the law over the length of the edge
// curves and evaluate the pieces again.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrSupportPreparation.h"
#include "operators/flange/HevKrTopFlangeArcLength.h"
#include "operators/flange/HevKrTopFlangeFitInternal.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopFace.h"

namespace {

// Highest discretisation level of the refinement.
constexpr int kEdgeCurvesMaxLevel = 3;
// Above this many knot spans (segmentation mode 1) no edge curve is fitted.
constexpr int kEdgeCurvesSpanLimit = 50;
// Sections whose evaluation misses its face by more than this are evaluated
// again.
constexpr double kEdgeCurvesSectionError = 0.001;
// A control polygon longer than this many times the flange points' polyline
// asks for a finer sampling.
constexpr double kEdgeCurvesPolygonFactor = 2.0;
constexpr double kEdgeCurvesHalfDegree = 0.00872664626;

// One evaluated section.
struct EdgeCurvesSection {
    bool ok = false;
    Krx3DPoint basePoint;
    Krx3DPoint flangePoint;
    Krx3DVector normal;
    Krx3DVector direction;
    HevKrRefPtr<HevKrTopFace> face;
    int sense = 1;
    double supportDistance = -1.0;
    Krx2DPoint supportUV;
    double length = 0.0;
    // The law position the section was evaluated at.
    double lawPosition = 0.0;
};

// The piece's distinct knots at the fit's order: the fit starts from the
// piece's spans (end knots full, inner knots simple).
KrxKnotVector EdgeCurvesSpanKnots(const KrxKnotVector& piece, int order) {
    const int count = piece.GetNumberOfKnots();
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 0; i < count; ++i) {
        knots.push_back(piece.GetKnot(i));
        mults.push_back(i == 0 || i == count - 1 ? order : 1);
    }
    return KrxKnotVector(order, count, knots.data(), mults.data());
}

// Distance of a point from the curve (its nearest point over the domain;
// where no foot is found, the distance to the point the search ended on).
double EdgeCurvesDistanceToCurve(KrxNurbsMonoForm& curve, const Krx3DPoint& point) {
    double t = curve.GetStartParameter();
    curve.ClosestParameter(point, t);
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return point.DistanceTo(Krx3DPoint(p));
}

// Number of marks the sampling put on the inner knots of its knot vector
// (one per sample within 0.001 of an inner knot); they close the marked
// lists of the sampling.
std::size_t EdgeCurvesKnotMarkCount(const KrxKnotVector& knots, const std::vector<double>& parameters) {
    std::size_t count = 0;
    if (knots.GetNumberOfKnots() < 3) {
        return 0;
    }
    for (int j = 1; j + 1 < knots.GetNumberOfKnots(); ++j) {
        for (double t : parameters) {
            if (std::fabs(t - knots.GetKnot(j)) <= 0.001) ++count;
        }
    }
    return count;
}

}  // namespace

bool HevKrTopFlangeOperator::ComputeFlangeCurves(CurveList& pieces, std::vector<double>& relativePositions,
                                                 std::vector<double>& pieceLengthsIO, std::vector<double>& jointAngles,
                                                 std::vector<std::vector<double>>& jointPositions,
                                                 std::vector<int>& groupIndices, CurveList& flangeCurves,
                                                 std::vector<std::vector<double>>& sectionParameters,
                                                 std::vector<std::vector<double>>& sectionLawPositions,
                                                 std::vector<std::vector<int>>& flags1,
                                                 std::vector<std::vector<int>>& flags2) {
    // Preparation.
    flangeCurves.clear();
    const std::size_t pieceCount = pieces.size();
    sectionParameters.assign(pieceCount, {});
    sectionLawPositions.assign(pieceCount, {});
    flags1.assign(pieceCount, {});
    flags2.assign(pieceCount, {});
    jointPositions.resize(pieceCount);
    sectionMidPoints.assign(pieceCount, {});
    if (pieceCount == 0 || pieceLengthsIO.size() < pieceCount) {
        return pieceCount == 0;
    }
    if (!law) {
        BuildLaw(pieceLengthsIO.back());
    }
    std::vector<double> lawKnots;
    GetLawKnots(lawKnots);
    const int passes = lawKnots.size() <= 2 ? 1 : 3;
    int spanCount = 0;
    for (const HevKrRefPtr<KrxNurbsMonoForm>& piece : pieces) {
        if (piece) spanCount += piece->GetKnotVectorConst().GetNumberOfKnots() - 1;
    }
    const bool fittingSuppressed = tangentMode != 0 || (spanCount > kEdgeCurvesSpanLimit && segmentationMode == 1);
    const int release = configuration ? configuration->GetFirst() : 1;

    std::vector<double> edgeLengths;
    // Removes piece p from every per-piece list.
    // Per piece: whether its samples and its edge fit follow its own spans
    // (decided in the first pass, kept by the later ones).
    std::vector<char> pieceFollowsSpans(pieces.size(), 0);
    const bool ruledLaw = passes == 1 && !fittingSuppressed && HevKrFlangeRuledApplies(*this);
    bool anyRuled = false;
    auto dropPiece = [&](std::size_t p) {
        auto eraseAt = [p](auto& list) {
            if (p < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
        };
        eraseAt(pieces);
        eraseAt(pieceLengthsIO);
        if (!jointAngles.empty()) {
            const std::size_t joint = std::min(p, jointAngles.size() - 1);
            jointAngles.erase(jointAngles.begin() + static_cast<std::ptrdiff_t>(joint));
        }
        eraseAt(jointPositions);
        eraseAt(groupIndices);
        eraseAt(sectionParameters);
        eraseAt(sectionLawPositions);
        eraseAt(flags1);
        eraseAt(flags2);
        eraseAt(flangeCurves);
        eraseAt(edgeLengths);
        eraseAt(sectionMidPoints);
        eraseAt(pieceFollowsSpans);
    };
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<double> previousKnots = lawKnots;
        edgeLengths.clear();
        if (pass >= 1) {
            bool complete = flangeCurves.size() == pieces.size();
            for (const HevKrRefPtr<KrxNurbsMonoForm>& curve : flangeCurves) complete = complete && curve;
            if (complete) {
                double total = 0.0;
                for (const HevKrRefPtr<KrxNurbsMonoForm>& curve : flangeCurves) {
                    total += curve->Length(curve->GetStartParameter(), curve->GetEndParameter(), 0);
                    edgeLengths.push_back(total);
                }
                law.reset();
                BuildLaw(total);
                GetLawKnots(lawKnots);
            }
        }

        int failures = 0;
        int positionIndex = -1;
        Krx3DVector lastTransport;
        bool haveLastTransport = false;
        for (std::size_t p = 0; p < pieces.size();) {
            const HevKrRefPtr<KrxNurbsMonoForm> piece = pieces[p];
            if (!piece) {
                ++p;
                continue;
            }
            const bool useEdge = pass > 0 && p < flangeCurves.size() && flangeCurves[p];
            KrxNurbsMonoForm* reference = useEdge ? flangeCurves[p].Get() : piece.Get();
            HevKrFlangeArcLength referenceLength(reference);
            currentSegmentCurve = HevKrRefPtr<KrxCurve>(piece.Get());
            const double a = piece->GetStartParameter();
            const double b = piece->GetEndParameter();

            KrxKnotVector fitKnots(4, 0.0, 1.0, 0.001);
            KrxKnotVector sampleKnots(4, 0.0, 1.0, 0.001);
            int tooComplex = 0;
            DetermineKnotVector(piece.Get(), fitKnots, sampleKnots, true, &tooComplex);
            int level = tooComplex + levelOfDiscretisation;
            const double lengthBefore = p == 0 ? 0.0 : pieceLengthsIO[p - 1];
            const int positionIndexAtStart = positionIndex;

            // Whether the sampling has left the single span for the piece's
            // own spans (once per piece, when the single span proved too
            // coarse for the flange).
            bool followsSpans = false;
            const KrxKnotVector& ownKnots = piece->GetKnotVectorConst();
            const int ownSpans = ownKnots.GetNumberOfKnots() - 1;
            const auto followOwnSpans = [&]() {
                sampleKnots = EdgeCurvesSpanKnots(ownKnots, ownKnots.GetOrder());
                fitKnots = EdgeCurvesSpanKnots(sampleKnots, fitKnots.GetOrder());
                followsSpans = true;
                if (p < pieceFollowsSpans.size()) pieceFollowsSpans[p] = 1;
                level = levelOfDiscretisation;
            };
            if (pass > 0 && p < pieceFollowsSpans.size() && pieceFollowsSpans[p]) {
                followOwnSpans();
            } else if (pass == 0 && ownSpans > 1) {
                // A piece of more spans than one span's finest sampling can
                // follow (fewer than two samples per span of the piece) is
                // sampled along its own spans from the start: the single
                // span's levels could only fail on it, at the cost of their
                // flange points and fits.
                std::vector<double> finest;
                sampleKnots.GetSampleParameters(finest, kEdgeCurvesMaxLevel, true, 0, 0);
                if (static_cast<int>(finest.size()) < 2 * ownSpans) {
                    followOwnSpans();
                }
            }
            // The flange points evaluated for the last fit of pass 0 (its
            // sections and the points halfway between them), by parameter: a
            // finer sampling meets them again as sections.
            std::vector<std::pair<double, EdgeCurvesSection>> evaluatedNow;
            std::vector<std::pair<double, EdgeCurvesSection>> evaluatedBefore;
            bool dropped = false;
            bool ruledPiece = false;
            bool ruledChecked = false;
            bool degenerate = false;
            HevKrRefPtr<KrxNurbsMonoForm> edge;
            for (;;) {
                if (pass == 0) {
                    positionIndex = positionIndexAtStart;
                    ComputeSampleParameters(*piece, sampleKnots, lengthBefore, pieceLengthsIO[p], pieceLengthsIO.back(),
                                            positionIndex, relativePositions, level, sectionParameters[p],
                                            sectionLawPositions[p], flags1[p], flags2[p]);
                    if (followsSpans) {
                        // The piece's knots stand for sample density only: the
                        // flange does not lose continuity there, so they give
                        // the fitting no knot candidates (a linear law would
                        // let it kink at candidates).
                        const std::size_t knotMarks = EdgeCurvesKnotMarkCount(sampleKnots, sectionParameters[p]);
                        const std::size_t kept = flags1[p].size() - std::min(knotMarks, flags1[p].size());
                        flags1[p].resize(kept);
                        flags2[p].resize(std::min(kept, flags2[p].size()));
                    }
                }
                if (fittingSuppressed) {
                    break;
                }
                const std::vector<double>& parameters = sectionParameters[p];
                std::vector<double>& positions = sectionLawPositions[p];
                const std::size_t n = parameters.size();
                if (n < 2 || positions.size() != n) {
                    break;
                }
                if (pass >= 1 && !edgeLengths.empty()) {
                    const double edgeBefore = p == 0 ? 0.0 : edgeLengths[p - 1];
                    std::size_t knot = 0;
                    for (std::size_t m = 0; m < n; ++m) {
                        const double previous = positions[m];
                        double t = 0.0;
                        double length = 0.0;
                        const double relative = b - a > 0.0 ? (parameters[m] - a) / (b - a) : 0.0;
                        LengthAtRelativeParameter(relative, referenceLength, t, length);
                        double updated = length + edgeBefore;
                        while (knot < previousKnots.size() && previousKnots[knot] < previous - 0.001) ++knot;
                        if (knot < previousKnots.size() && knot < lawKnots.size() &&
                            std::fabs(previous - previousKnots[knot]) <= 0.001) {
                            updated = lawKnots[knot];
                        }
                        positions[m] = updated;
                    }
                }

                // Section walk.
                const int group = p < groupIndices.size() ? groupIndices[p] : -1;
                std::vector<EdgeCurvesSection> sections(n);
                HevKrRefPtr<HevKrTopFace> referenceFace;
                bool sameFace = true;
                auto evaluate = [&](std::size_t m, const Krx3DVector* referenceVector,
                                    const HevKrRefPtr<HevKrTopFace>& givenFace, const int* givenSense) {
                    EdgeCurvesSection s;
                    double reserved = 0.0;
                    Krx2DPoint targetUV;
                    HevKrRefPtr<KrxNurbsDiPar> targetSurface;
                    double length = 0.0;
                    const double lawParameter = positions[m];
                    s.ok = ComputeFlangePoint(referenceVector, parameters[m], nullptr, s.flangePoint, s.normal,
                                              s.direction, &lawParameter, s.face, s.sense, group, s.supportDistance,
                                              reserved, s.supportUV, &targetUV, targetSurface, givenFace, givenSense,
                                              nullptr, &length, nullptr, &s.basePoint, nullptr, nullptr, nullptr) == 0;
                    s.length = length;
                    return s;
                };
                std::sort(evaluatedNow.begin(), evaluatedNow.end(),
                          [](const std::pair<double, EdgeCurvesSection>& x,
                             const std::pair<double, EdgeCurvesSection>& y) { return x.first < y.first; });
                evaluatedBefore.swap(evaluatedNow);
                evaluatedNow.clear();
                std::size_t evaluatedCursor = 0;
                // The flange point of section m as the last fit met it, on the
                // same face with the same law position; null otherwise.
                auto evaluatedEarlier = [&](std::size_t m, const HevKrRefPtr<HevKrTopFace>& onFace)
                    -> const EdgeCurvesSection* {
                    while (evaluatedCursor < evaluatedBefore.size() && evaluatedBefore[evaluatedCursor].first < parameters[m])
                        ++evaluatedCursor;
                    if (evaluatedCursor >= evaluatedBefore.size() || evaluatedBefore[evaluatedCursor].first != parameters[m]) {
                        return nullptr;
                    }
                    const EdgeCurvesSection& met = evaluatedBefore[evaluatedCursor].second;
                    const double law = positions[m];
                    if (!met.face || AreDifferent(met.face.Get(), onFace.Get()) ||
                        met.supportDistance > kEdgeCurvesSectionError ||
                        std::fabs(met.lawPosition - law) > 1e-9 * std::max(1.0, std::fabs(law))) {
                        return nullptr;
                    }
                    return &met;
                };
                bool turnedOver = false;
                for (std::size_t m = 0; m < n; ++m) {
                    const Krx3DVector* hint = nullptr;
                    if (m > 0) {
                        hint = &sections[m - 1].normal;
                    } else if (p > 0 && haveLastTransport && p - 1 < jointAngles.size() &&
                               (jointAngles[p - 1] < normalTolerance ||
                                (normalType && (normalMode == 1 || normalMode == 3)))) {
                        hint = &lastTransport;
                    }
                    const HevKrRefPtr<HevKrTopFace> none;
                    EdgeCurvesSection section;
                    const EdgeCurvesSection* met = m >= 2 && referenceFace && pass == 0
                                                       ? evaluatedEarlier(m, referenceFace)
                                                       : nullptr;
                    if (met != nullptr) {
                        section = *met;
                    } else if (m >= 2 && referenceFace) {
                        section = evaluate(m, hint, referenceFace, nullptr);
                        if (!section.ok || section.supportDistance > kEdgeCurvesSectionError) {
                            section = evaluate(m, hint, none, nullptr);
                        }
                    } else {
                        section = evaluate(m, hint, none, nullptr);
                    }
                    if (!section.ok) {
                        return false;
                    }
                    if (m == 0 || !referenceFace) {
                        referenceFace = section.face;
                    } else if (section.face && AreDifferent(section.face.Get(), referenceFace.Get())) {
                        // Stay on the reference face when the section allows it.
                        EdgeCurvesSection onReference = evaluate(m, hint, referenceFace, nullptr);
                        if (onReference.ok &&
                            onReference.supportDistance < section.supportDistance + kEdgeCurvesSectionError) {
                            section = onReference;
                        } else {
                            EdgeCurvesSection previous = evaluate(m - 1, m > 1 ? &sections[m - 2].normal : nullptr,
                                                                  section.face, &section.sense);
                            if (previous.ok &&
                                previous.supportDistance < sections[m - 1].supportDistance + kEdgeCurvesSectionError) {
                                sections[m - 1] = previous;
                                referenceFace = section.face;
                            }
                            sameFace = false;
                        }
                    }
                    sections[m] = section;
                    if (m > 0) {
                        const Krx3DVector now = section.flangePoint - section.basePoint;
                        const Krx3DVector before = sections[m - 1].flangePoint - sections[m - 1].basePoint;
                        if (now.Dot(before) * section.length * sections[m - 1].length < 0.0) {
                            turnedOver = true;
                            break;
                        }
                    }
                }
                if (turnedOver) {
                    if (pieces.size() == 1) {
                        return false;
                    }
                    piece->DisplayTmp(1, -1, -1, 0, false, false, -1, false);
                    dropPiece(p);
                    dropped = true;
                    break;
                }

                if (pass == 0) {
                    for (std::size_t m = 0; m < n; ++m) {
                        evaluatedNow.emplace_back(parameters[m], sections[m]);
                        evaluatedNow.back().second.lawPosition = positions[m];
                    }
                }

                // Where these sections show the flange to be the exact strip
                // of an iso-line of the support, the fitting step builds it
                // from the curve and the support: no edge curve is fitted
                // (and the sampling need not follow one).
                if (ruledLaw && !ruledChecked && sameFace && referenceFace) {
                    ruledChecked = true;
                    std::vector<double> rows, feet;
                    rows.reserve(6 * n);
                    feet.reserve(2 * n);
                    for (const EdgeCurvesSection& section : sections) {
                        rows.insert(rows.end(), {section.basePoint[0], section.basePoint[1], section.basePoint[2],
                                                 section.flangePoint[0], section.flangePoint[1],
                                                 section.flangePoint[2]});
                        feet.insert(feet.end(), {section.supportUV[0], section.supportUV[1]});
                    }
                    if (HevKrFlangeRuledSections(*this, *piece, fitKnots.GetOrder(), referenceFace.Get(), parameters,
                                                 feet, rows)) {
                        lastTransport = sections[n - 1].normal;
                        haveLastTransport = true;
                        ruledPiece = true;
                        break;
                    }
                }

                std::vector<double> coordinates;
                coordinates.reserve(3 * n);
                double polyline = 0.0;
                for (std::size_t m = 0; m < n; ++m) {
                    const Krx3DPoint& q = sections[m].flangePoint;
                    coordinates.insert(coordinates.end(), {q[0], q[1], q[2]});
                    if (m > 0) polyline += q.DistanceTo(sections[m - 1].flangePoint);
                }
                lastTransport = sections[n - 1].normal;
                haveLastTransport = true;

                // Largest distance of the fitted curve from the flange points
                // halfway (in parameter) between consecutive sections; those
                // points, base and flange point in turn, go out. A midpoint
                // that cannot be evaluated is left out.
                auto measureBetween = [&](const std::vector<EdgeCurvesSection>& walked, KrxNurbsMonoForm& curve,
                                          std::vector<Krx3DPoint>& points) {
                    double largest = 0.0;
                    points.clear();
                    const double r0 = referenceLength.GetStartParameter();
                    const double r1 = referenceLength.GetEndParameter();
                    auto onReference = [&](double t) {
                        return b - a > 0.0 ? r0 + (t - a) / (b - a) * (r1 - r0) : r0;
                    };
                    for (std::size_t m = 0; m + 1 < n; ++m) {
                        const double t = 0.5 * (parameters[m] + parameters[m + 1]);
                        const double lawParameter =
                            positions[m] + referenceLength.Length(onReference(parameters[m]), onReference(t));
                        EdgeCurvesSection s;
                        double reserved = 0.0;
                        Krx2DPoint targetUV;
                        HevKrRefPtr<KrxNurbsDiPar> targetSurface;
                        double length = 0.0;
                        const EdgeCurvesSection& from = walked[m];
                        s.ok = ComputeFlangePoint(&from.normal, t, nullptr, s.flangePoint, s.normal, s.direction,
                                                  &lawParameter, s.face, s.sense, group, s.supportDistance, reserved,
                                                  s.supportUV, &targetUV, targetSurface, from.face, nullptr,
                                                  nullptr, &length, nullptr, &s.basePoint, nullptr, nullptr,
                                                  nullptr) == 0;
                        if (!s.ok || s.supportDistance > kEdgeCurvesSectionError) {
                            const HevKrRefPtr<HevKrTopFace> none;
                            s.ok = ComputeFlangePoint(&from.normal, t, nullptr, s.flangePoint, s.normal, s.direction,
                                                      &lawParameter, s.face, s.sense, group, s.supportDistance,
                                                      reserved, s.supportUV, &targetUV, targetSurface, none,
                                                      nullptr, nullptr, &length, nullptr, &s.basePoint, nullptr,
                                                      nullptr, nullptr) == 0;
                        }
                        if (!s.ok) {
                            continue;
                        }
                        if (pass == 0) {
                            s.lawPosition = lawParameter;
                            s.length = length;
                            evaluatedNow.emplace_back(t, s);
                        }
                        points.push_back(s.basePoint);
                        points.push_back(s.flangePoint);
                        largest = std::max(largest, EdgeCurvesDistanceToCurve(curve, s.flangePoint));
                    }
                    return largest;
                };

                // Fitting parameters.
                std::vector<double> fitParameters = parameters;
                const double k0 = fitKnots.GetFirstKnot();
                const double k1 = fitKnots.GetLastKnot();
                std::vector<double> supportRun;
                if (parametrisation == 1 && support && sameFace && parametrisationOverflow == 0) {
                    std::vector<std::pair<double, double>> uvs;
                    for (const EdgeCurvesSection& s : sections) uvs.emplace_back(s.supportUV[0], s.supportUV[1]);
                    const int direction = DetectSupportParameterDirection(uvs, referenceFace);
                    if (direction != -2) {
                        supportRun.push_back(0.0);
                        for (std::size_t m = 1; m < n; ++m) {
                            const double du = std::fabs(uvs[m].first - uvs[m - 1].first);
                            const double dv = std::fabs(uvs[m].second - uvs[m - 1].second);
                            const double step = direction == 0 ? dv : (direction == 1 ? du : std::hypot(du, dv));
                            if (step < 1e-8 &&
                                sections[m].flangePoint.DistanceTo(sections[m - 1].flangePoint) > 0.001) {
                                degenerate = true;
                            }
                            supportRun.push_back(supportRun.back() + step);
                        }
                        RescaleParameterVector(supportRun, k0, k1);
                        if (degenerate) {
                            parametrisation = 0;
                        }
                    }
                }
                const bool hasJoints = !jointPositions[p].empty();
                if (parametrisation == 1 && supportRun.size() == n && !degenerate) {
                    fitParameters = supportRun;
                } else if (hasJoints || parametrisation == 0) {
                    if (!hasJoints) {
                        fitParameters = positions;
                    } else {
                        ComputeCumulativeChordLengths(static_cast<int>(n), coordinates.data(), fitParameters, 3, 0);
                    }
                    RescaleParameterVector(fitParameters, k0, k1);
                }
                KrxKnotVector knots = fitKnots;
                for (double joint : jointPositions[p]) {
                    for (int j = 1; j + 1 < knots.GetNumberOfKnots(); ++j) {
                        if (std::fabs(knots.GetKnot(j) - joint) <= 0.001) {
                            knots.RemoveKnot(j);
                            break;
                        }
                    }
                }

                // The fit of the flange points.
                auto fit = [&](double smoothing) {
                    KrxMonoFormFitting fitting(knots, 3, 1, static_cast<int>(n), fitParameters, coordinates, release);
                    fitting.SetSmoothing(smoothing, 0, 4);
                    // Under a linear law the flange may kink at the law
                    // positions: knots at the marked sections take the full
                    // multiplicity.
                    if (!flags1[p].empty() && lawType == 2) {
                        fitting.SetCandidateMultiplicityRule(0);
                    }
                    if (smoothing != smoothingFactor) {
                        fitting.SetParameterCorrectionMode(1);
                    }
                    fitting.FitToTolerance(approximationTolerance, flags1[p].empty() ? nullptr : &flags1[p], nullptr,
                                           nullptr, nullptr, 0, 0, kEdgeCurvesHalfDegree, 0.1, 0, true);
                    HevKrRefPtr<KrxNurbsMonoForm> result;
                    fitting.GetResult(result);
                    return result;
                };
                edge = fit(smoothingFactor);
                if (!edge && smoothingFactor < 0.001) {
                    edge = fit(0.001);
                }

                // Judging the curve.
                if (edge) {
                    const bool tooManyPoints = edge->GetNumberOfControlPoints() >= static_cast<int>(n);
                    const bool tooLong = edge->ControlPolygonLength(0, -1, -1) > kEdgeCurvesPolygonFactor * polyline;
                    if (level < kEdgeCurvesMaxLevel && !degenerate && (tooManyPoints || tooLong)) {
                        ++level;
                        continue;
                    }
                    // The fit passes through the flange points of the sections;
                    // between them it is judged against the flange the laws
                    // ask for, halfway between consecutive sections.
                    std::vector<Krx3DPoint> midPoints;
                    const double between = measureBetween(sections, *edge, midPoints);
                    if (pass == 0 && !degenerate && between > approximationTolerance) {
                        if (!followsSpans && piece->GetKnotVectorConst().GetNumberOfKnots() > 2 &&
                            sampleKnots.GetNumberOfKnots() < piece->GetKnotVectorConst().GetNumberOfKnots()) {
                            // One span cannot carry the piece's shape: sample
                            // along its own spans, from the first level again.
                            followOwnSpans();
                            continue;
                        }
                        if (level < kEdgeCurvesMaxLevel) {
                            ++level;
                            continue;
                        }
                    }
                    sectionMidPoints[p] = std::move(midPoints);
                    if (!edge->CheckControlPoints(false, nullptr)) {
                        ++failures;
                        ++polygonsNotOk;
                    }
                    break;
                }
                if (level < kEdgeCurvesMaxLevel) {
                    ++level;
                    continue;
                }
                break;
            }
            if (dropped) {
                continue;
            }
            if (ruledPiece) {
                anyRuled = true;
                ++p;
                continue;
            }
            if (!fittingSuppressed && !edge) {
                // A piece whose flange points cannot be fitted has no free
                // edge: it is dropped as a piece that turns over, and the
                // computation fails when it was the only one.
                if (pieces.size() == 1) {
                    return false;
                }
                dropPiece(p);
                continue;
            }
            if (edge) {
                if (p < flangeCurves.size()) {
                    flangeCurves[p] = edge;
                } else {
                    flangeCurves.push_back(edge);
                }
            }
            ++p;
        }
        // With some pieces built as strips, no edge curves stand for the
        // pieces: the flange's segments are the pieces themselves.
        if (anyRuled) {
            flangeCurves.clear();
        }
        if (failures > 0) {
            break;
        }
    }

    // The relative law positions follow the law's knots.
    if (tangentMode == 0 && lawKnots.size() > 2 && relativePositions.size() == lawKnots.size() &&
        lawKnots.back() - lawKnots.front() > 0.001) {
        const double span = lawKnots.back() - lawKnots.front();
        for (std::size_t i = 1; i + 1 < relativePositions.size(); ++i) {
            relativePositions[i] = (lawKnots[i] - lawKnots.front()) / span;
        }
    }
    return true;
}
