// The strip surface build of a fillet segment: how many cross-sections, where
// they go (aligned with the supports' knot lines, so that the fitted surface
// meets the support's spans cleanly, and dense enough between them), and the
// statistics the operator reads afterwards.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/segments/HevKrFilletStrip.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/HevKrTopFilletSegmentSections.h"

namespace {

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The (u,v) coordinate a trace is followed by for an iso direction: u for
// direction 1, v for 0.
double Coordinate(const double* uv, int iso) { return iso == 1 ? uv[0] : uv[1]; }

HevKrTopFilletSegment310::TrimParameterHook s_trimParameterHook = nullptr;

struct KnotWalk {
    KrxKnotVector knots;
    int iso = -1;
    int pending = -1;
    bool descending = false;
};

// A copy of the support's knot vector along its iso direction; a Bezier knot
// vector of order 4 on [0, 1] stands in while the direction is unknown.
KrxKnotVector SupportKnots(const KrxNurbsDiPar* surface, int iso) {
    if (surface != nullptr && iso == 1) return surface->GetKnotVectorU();
    if (surface != nullptr && iso == 0) return surface->GetKnotVectorV();
    const double knots[2] = {0.0, 1.0};
    const int multiplicities[2] = {4, 4};
    return KrxKnotVector(4, 2, knots, multiplicities);
}

// Radius of the largest curvature of a 3-D Bezier polygon of n points,
// sampled densely (1e9 where the curve is straight).
double LargestSectionCurvatureRadius(const double* points, int n) {
    double largest = 0.0;
    const int samples = 64;
    std::vector<double> work(static_cast<size_t>(3 * n));
    for (int i = 0; i <= samples; ++i) {
        const double u = static_cast<double>(i) / samples;
        // de Casteljau down to three points gives the second derivative and
        // two points give the first.
        work.assign(points, points + 3 * n);
        for (int level = n - 1; level >= 3; --level) {
            for (int j = 0; j < level; ++j) {
                for (int c = 0; c < 3; ++c) {
                    work[3 * j + c] = (1.0 - u) * work[3 * j + c] + u * work[3 * (j + 1) + c];
                }
            }
        }
        const int degree = n - 1;
        double d1[3], d2[3];
        for (int c = 0; c < 3; ++c) {
            const double a = work[c], b = work[3 + c], e = work[6 + c];
            d2[c] = degree * (degree - 1) * (a - 2.0 * b + e);
            d1[c] = degree * ((1.0 - u) * (b - a) + u * (e - b));
        }
        const double cross[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                                 d1[0] * d2[1] - d1[1] * d2[0]};
        const double speed = std::sqrt(Dot(d1, d1));
        if (speed <= 0.0) continue;
        largest = std::max(largest, std::sqrt(Dot(cross, cross)) / (speed * speed * speed));
    }
    return largest <= 1e-8 ? 1e9 : 1.0 / largest;
}

}  // namespace

void HevKrTopFilletSegment310::SetTrimParameterHook(TrimParameterHook hook) { s_trimParameterHook = hook; }

bool HevKrTopFilletSegment310::FindKnotCrossing(double* t, double from, bool firstSide, int isoDirection,
                                                double knot) {
    if ((isoDirection != 0 && isoDirection != 1) || !SelectResultSegment()) {
        return false;
    }
    auto value = [&](double x) {
        double uv[2];
        if (firstSide) {
            m_kernelFillet->EvaluateFirstContact(x, uv, nullptr, nullptr);
        } else {
            m_kernelFillet->EvaluateSecondContact(x, uv, nullptr, nullptr);
        }
        return Coordinate(uv, isoDirection) - knot;
    };
    // The trace had not reached the knot at `from` and has at *t: the
    // crossing lies between them. Regula falsi with bisection as a guard.
    double a = from;
    double b = *t;
    double fa = value(a);
    double fb = value(b);
    if (fb == 0.0) {
        return true;
    }
    if (fa * fb > 0.0) {
        return false;
    }
    double x = b;
    for (int i = 0; i < 60; ++i) {
        x = (i % 3 == 2 || fa == fb) ? 0.5 * (a + b) : b - fb * (b - a) / (fb - fa);
        const double fx = value(x);
        if (std::fabs(fx) < 1e-12 || std::fabs(b - a) < 1e-14) {
            break;
        }
        if (fa * fx < 0.0) {
            b = x;
            fb = fx;
        } else {
            a = x;
            fa = fx;
        }
    }
    if (std::fabs(value(x)) >= 0.001) {
        return false;
    }
    *t = x;
    return true;
}

namespace {

// Whether the section's first and last points (its contacts as solved)
// coincide: the solve made it a point.
bool SectionIsAPoint(const double* coordinates, int dimension, int count) {
    const double* first = coordinates;
    const double* last = coordinates + size_t(dimension) * size_t(count - 1);
    const double wf = dimension == 4 ? first[3] : 1.0, wl = dimension == 4 ? last[3] : 1.0;
    for (int i = 0; i < 3; ++i) {
        if (first[i] / wf != last[i] / wl) return false;
    }
    return true;
}

}  // namespace

int HevKrTopFilletSegment310::BuildSurface(HevKrBaseUnknown* profileSolver, bool rebuild, int startMode,
                                           int endMode, int firstContinuity, int secondContinuity, int circleKind,
                                           int arcFlag, HevKrFilletStrip& out) {
    // 1. Reset.
    out.Clear();
    m_startConflictCount = 0;
    m_endConflictCount = 0;
    m_profileSolveCount = 0;
    int result = 0;

    // 2. The chain before is built first, into the same outputs. Its end
    // runs on into this segment, not past a boundary: the end mode is this
    // segment's own (as the chain after takes none of the start mode). A
    // piece joined before a segment knows no neighbour at its end, and
    // handed the end mode it ran its sections on to its extension limit,
    // back over this segment's own, and the strip's fit folded there.
    int countBefore = 0;
    const bool chainBefore = m_startNeighbour && m_startLinkCode == 0 &&
                             HevKrIsA<HevKrTopFilletSegment310>(m_startNeighbour.Get());
    if (chainBefore) {
        auto* before = static_cast<HevKrTopFilletSegment310*>(m_startNeighbour.Get());
        result = before->BuildSurface(profileSolver, rebuild, startMode, 0, firstContinuity, secondContinuity,
                                      circleKind, arcFlag, out);
        countBefore = out.sectionCount;
        rebuild = false;
        startMode = 0;
    }
    if (!SelectResultSegment()) {
        return std::max(result, 2);
    }

    // 3. Support knot vectors and the section count.
    ComputeIsoDirections();
    KnotWalk walk[2];
    walk[0].iso = m_firstIsoDirection;
    walk[1].iso = m_secondIsoDirection;
    walk[0].knots = SupportKnots(m_firstSurface.Get(), walk[0].iso);
    walk[1].knots = SupportKnots(m_secondSurface.Get(), walk[1].iso);
    const int largestNet =
        std::max(walk[0].knots.GetNumberOfControlPoints(), walk[1].knots.GetNumberOfControlPoints());
    int count = std::max(31 + 10 * m_refinementLevel, 2 * largestNet + 1);
    out.pointsPerSection =
        (firstContinuity == 1 && secondContinuity == 1) ? 6 : firstContinuity + secondContinuity + 2;

    // 4. The parameter range, moved to the extension limits on request.
    double t0 = m_rangeStart;
    double t1 = m_rangeEnd;
    const bool moveEnd = endMode > 0 && !m_endNeighbour;
    if (startMode > 0 || moveEnd) {
        double e0 = std::min(m_firstContactStart, m_secondContactStart);
        double e1 = std::max(m_firstContactEnd, m_secondContactEnd);
        double baseStart, baseEnd;
        GetLimits(&baseStart, &baseEnd);
        // The segment's own pull-back answers unless a hook stands in for it.
        if (startMode == 2 && baseStart < e0) {
            e0 = s_trimParameterHook ? s_trimParameterHook(this, true) : ComputeTrimParameter(true);
        }
        if (endMode == 2 && moveEnd && e1 < baseEnd) {
            e1 = s_trimParameterHook ? s_trimParameterHook(this, false) : ComputeTrimParameter(false);
        }
        if (m_orientation == -1) {
            if (startMode > 0) t1 = e1;
            if (moveEnd) t0 = e0;
        } else {
            if (startMode > 0) t0 = e0;
            if (moveEnd) t1 = e1;
        }
    }

    // 5. More than one inner break of the spine inside the range doubles
    // the count.
    if (m_specialParameters.size() >= 3) {
        const double w0 = m_kernelFillet->GetSpineParameter(t0);
        const double w1 = m_kernelFillet->GetSpineParameter(t1);
        const double low = std::min(w0, w1);
        const double high = std::max(w0, w1);
        int inside = 0;
        for (size_t i = 1; i + 1 < m_specialParameters.size(); ++i) {
            if (m_specialParameters[i] > low && m_specialParameters[i] < high) ++inside;
        }
        if (inside > 1) count *= 2;
    }

    // 6. Linked ends measure their lengths over the range.
    const bool linked = m_startLinkCode > 0 || m_endLinkCode > 0;
    if (linked) {
        const double range[2] = {t0, t1};
        UpdateLengths(range);
    }

    // 7. The chain before ends where this segment's sections start (t0,
    // or t1 for a segment running against its kernel fillet, whose
    // parameters fall); trace lengths continue from it. Each piece's
    // parameters run the way its own kernel fillet runs: a piece before
    // that runs the other way (a short piece from a trace taken turned,
    // through a point where the section closes, joined to a neighbour
    // traced the chain's way) is mirrored first, so that the strip's
    // parameters run one way throughout. Left as they were, they ran back
    // over the piece's stretch and on again, and the fit of the strip
    // left its supports there.
    const int m = static_cast<int>(out.parameters.size());
    if (m > 0) {
        // Only the chain before (built above) filled the outputs so far.
        if (chainBefore && m >= 2 &&
            static_cast<HevKrTopFilletSegment310*>(m_startNeighbour.Get())->GetOrientation() != m_orientation) {
            for (double& p : out.parameters) p = -p;
        }
        const double shift = (m_orientation == -1 ? t1 : t0) - out.parameters.back();
        for (double& p : out.parameters) p += shift;
    }
    std::vector<double> firstLengths(1, out.firstTraceLengths.empty() ? 0.0 : out.firstTraceLengths.back());
    std::vector<double> secondLengths(1, out.secondTraceLengths.empty() ? 0.0 : out.secondTraceLengths.back());

    // 8. Samples, ramps near curvature ends, knot alignment.
    std::vector<double> samples(count);
    for (int k = 0; k < count; ++k) samples[k] = static_cast<double>(k) / (count - 1);
    if (firstContinuity > 1 || secondContinuity > 1) {
        std::vector<double> pairs;
        pairs.reserve(2 * samples.size());
        for (double s : samples) {
            pairs.push_back(s);
            pairs.push_back(s);
        }
        InsertRampValues(pairs, m_startLinkCode > 0 ? 0 : 4, m_endLinkCode > 0 ? 0 : 4);
        samples.clear();
        for (size_t i = 0; i < pairs.size(); i += 2) samples.push_back(pairs[i]);
    }
    auto parameterOf = [&](double s) {
        const double t = t0 + (t1 - t0) * s;
        return m_orientation == -1 ? t1 + t0 - t : t;
    };
    auto sampleOf = [&](double t) {
        if (t1 == t0) return 0.0;
        return m_orientation == -1 ? (t1 - t) / (t1 - t0) : (t - t0) / (t1 - t0);
    };
    auto traceCoordinate = [&](int side, double t) {
        double uv[2];
        if (side == 0) {
            m_kernelFillet->EvaluateFirstContact(t, uv, nullptr, nullptr);
        } else {
            m_kernelFillet->EvaluateSecondContact(t, uv, nullptr, nullptr);
        }
        return Coordinate(uv, walk[side].iso);
    };
    auto nextKnot = [&](int side, double coordinate, bool descending) {
        const KrxKnotVector& kv = walk[side].knots;
        const int n = kv.GetNumberOfKnots();
        // A knot the trace starts on (to rounding) is not ahead of it.
        const double slack = 1e-9 * std::max(1.0, std::fabs(coordinate));
        if (!descending) {
            for (int j = 1; j <= n - 2; ++j) {
                if (kv.GetKnot(j) > coordinate + slack) return j;
            }
        } else {
            for (int j = n - 2; j >= 1; --j) {
                if (kv.GetKnot(j) < coordinate - slack) return j;
            }
        }
        return -1;
    };
    // Sections asked for beside the even ones (where the fit's rails left
    // the traced contacts between two sections), in sample order.
    if (!linked && !m_extraSections.empty() && samples.size() >= 2) {
        for (const double t : m_extraSections) {
            const double s = sampleOf(t);
            if (!(s > 0.0 && s < 1.0)) continue;
            const auto at = std::lower_bound(samples.begin(), samples.end(), s);
            if ((at != samples.end() && *at - s < 1e-9) || (at != samples.begin() && s - *(at - 1) < 1e-9)) continue;
            samples.insert(at, s);
        }
    }
    std::vector<double> params;
    std::vector<double> placed;
    std::vector<int> knotSections[2];
    std::vector<int> knotValues[2];
    params.reserve(samples.size() + 16);
    placed.reserve(samples.size() + 16);
    for (size_t i = 0; i < samples.size();) {
        const double s = samples[i];
        const double t = parameterOf(s);
        params.push_back(t);
        placed.push_back(s);
        const int k = static_cast<int>(params.size()) - 1;
        if (k == 0) {
            for (int side = 0; side < 2 && samples.size() > 1; ++side) {
                if (walk[side].iso != 0 && walk[side].iso != 1) continue;
                const double here = traceCoordinate(side, t);
                const double ahead = traceCoordinate(side, parameterOf(samples[1]));
                if (ahead > here) {
                    walk[side].descending = false;
                    walk[side].pending = nextKnot(side, here, false);
                } else if (ahead < here) {
                    walk[side].descending = true;
                    walk[side].pending = nextKnot(side, here, true);
                }
            }
            ++i;
            continue;
        }
        // Knot crossings since the previous section.
        double crossing[2];
        bool crossed[2] = {false, false};
        for (int side = 0; side < 2; ++side) {
            KnotWalk& w = walk[side];
            if (w.pending < 0) continue;
            const double knot = w.knots.GetKnot(w.pending);
            const double here = traceCoordinate(side, t);
            const bool reached = w.descending ? here <= knot : here >= knot;
            if (!reached) continue;
            double c = t;
            if (FindKnotCrossing(&c, params[k - 1], side == 0, w.iso, knot) && k >= 2 &&
                sampleOf(c) > placed[k - 2]) {
                crossing[side] = c;
                crossed[side] = true;
            } else {
                // A knot passed where no section can move onto it (next to
                // the strip's start, or already behind the previous
                // section): the support goes on to its next knot rather
                // than waiting for a crossing that cannot come.
                w.pending = w.descending ? (w.pending - 1 >= 1 ? w.pending - 1 : -1)
                                         : (w.pending + 1 <= w.knots.GetNumberOfKnots() - 2 ? w.pending + 1 : -1);
            }
        }
        if (!crossed[0] && !crossed[1]) {
            ++i;
            continue;
        }
        int mover = crossed[0] ? 0 : 1;
        if (crossed[0] && crossed[1] && sampleOf(crossing[1]) < sampleOf(crossing[0])) mover = 1;
        const double c = crossing[mover];
        // The section before the crossing moves onto the knot line; but a
        // knot line just short of the sample would leave nearly two steps
        // between the section before and the knot section, and the fitted
        // surface strays from the supports there by several times what it
        // does elsewhere: within a quarter step of the sample, the sample's
        // own section moves back onto it instead (both supports' crossings
        // of the step then share it, as a section moved farther does).
        const bool sampleMoves = k >= 2 && s - sampleOf(c) < 0.25 * (s - placed[k - 1]);
        const bool farBefore = !sampleMoves && std::fabs(t - c) > 0.001;
        const int knotSection = sampleMoves ? k : k - 1;
        params[knotSection] = c;
        placed[knotSection] = sampleOf(c);
        for (int side = 0; side < 2; ++side) {
            if (!crossed[side] || (side != mover && !farBefore && !sampleMoves)) continue;
            KnotWalk& w = walk[side];
            knotSections[side].push_back(m + knotSection);
            knotValues[side].push_back(w.knots.GetOrder() - w.knots.GetMultiplicity(w.pending) - 1);
            w.pending = w.descending ? (w.pending - 1 >= 1 ? w.pending - 1 : -1)
                                     : (w.pending + 1 <= w.knots.GetNumberOfKnots() - 2 ? w.pending + 1 : -1);
        }
        if (farBefore) {
            // The sample is placed again after the knot section.
            params.pop_back();
            placed.pop_back();
        } else {
            ++i;
        }
    }

    // 9. At least an order's worth of intervals between knot lines.
    for (int side = 0; side < 2; ++side) {
        const int q = walk[side].knots.GetOrder();
        std::vector<int> marks;
        marks.push_back(m);
        for (int index : knotSections[side]) marks.push_back(index);
        marks.push_back(m + static_cast<int>(params.size()) - 1);
        for (size_t g = 0; g + 1 < marks.size(); ++g) {
            while (marks[g + 1] > marks[g] && marks[g + 1] - marks[g] < q) {
                const int a = marks[g] - m;
                const int b = marks[g + 1] - m;
                for (int j = b - 1; j >= a; --j) {
                    const double midParameter = 0.5 * (params[j] + params[j + 1]);
                    const double midSample = 0.5 * (placed[j] + placed[j + 1]);
                    params.insert(params.begin() + j + 1, midParameter);
                    placed.insert(placed.begin() + j + 1, midSample);
                    for (int other = 0; other < 2; ++other) {
                        for (int& index : knotSections[other]) {
                            if (index - m > j) ++index;
                        }
                    }
                    for (size_t h = g + 1; h < marks.size(); ++h) {
                        if (marks[h] - m > j) ++marks[h];
                    }
                }
            }
        }
    }
    // 10. An end where the section shrinks to a point (the two contacts
    // meet where the ball leaves both supports at once, as the upright
    // ball of a box corner does where the top strips' contacts cross)
    // takes sections at halving distances from that end within the last
    // step: the strip narrows to nothing there, and over a step of the
    // even spacing its normals, held only at the sections, turn from the
    // supports' by degrees while its points stay well within the
    // tolerance. A section counts as a point when it is narrower than a
    // fiftieth of the widest section of the strip. Which sections were added
    // so, and at which end (1 the end, 2 the start), is kept for step 11.
    std::vector<char> pointedEnd(params.size(), 0);
    if (!linked && params.size() >= 3) {
        const auto widthAt = [&](double t) {
            double a[3], b[3];
            if (!EvaluateContacts(t, a, b)) return -1.0;
            return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                             (a[2] - b[2]) * (a[2] - b[2]));
        };
        double widest = 0.0;
        for (const double t : params) widest = std::max(widest, widthAt(t));
        constexpr int kHalvings = 8;
        for (const bool atEnd : {true, false}) {
            const size_t n = params.size();
            const size_t e = atEnd ? n - 1 : 0, inner = atEnd ? n - 2 : 1;
            const double we = widthAt(params[e]);
            if (!(widest > 0.0) || !(we >= 0.0) || !(we < 0.02 * widest)) continue;
            // Nearest the inner section first, so that they keep the order.
            std::vector<double> addedParams, addedPlaced;
            for (int k = 1; k <= kHalvings; ++k) {
                const double f = std::ldexp(1.0, -k);
                addedParams.push_back(params[e] + (params[inner] - params[e]) * f);
                addedPlaced.push_back(placed[e] + (placed[inner] - placed[e]) * f);
            }
            if (!atEnd) {
                std::reverse(addedParams.begin(), addedParams.end());
                std::reverse(addedPlaced.begin(), addedPlaced.end());
            }
            const size_t at = atEnd ? n - 1 : 1;
            params.insert(params.begin() + static_cast<long>(at), addedParams.begin(), addedParams.end());
            placed.insert(placed.begin() + static_cast<long>(at), addedPlaced.begin(), addedPlaced.end());
            pointedEnd.insert(pointedEnd.begin() + static_cast<long>(at), addedParams.size(), atEnd ? 1 : 2);
            for (int side = 0; side < 2; ++side) {
                for (int& index : knotSections[side]) {
                    if (index - m >= static_cast<int>(at)) index += kHalvings;
                }
            }
        }
    }
    count = static_cast<int>(params.size());
    // The chain before ends on the joint where this segment's sections
    // start, but the shift above lands its last section there only to
    // rounding, which may leave it a hair past this segment's first: the
    // strip's parameters would then fall there, and its fit refuses
    // parameters that are not sorted. The two share the joint exactly.
    if (m > 0 && !params.empty()) out.parameters[static_cast<std::size_t>(m - 1)] = params.front();

    // 11. The sections.
    out.parameters.reserve(out.parameters.size() + count);
    out.normals.reserve(out.normals.size() + 6 * count);
    const double referenceValues[3] = {m_referenceDirection.GetX(), m_referenceDirection.GetY(),
                                       m_referenceDirection.GetZ()};
    const bool hasReference = referenceValues[0] != 0.0 || referenceValues[1] != 0.0 || referenceValues[2] != 0.0;
    const double* reference = hasReference ? referenceValues : nullptr;
    const int joinMode =
        (firstContinuity > 1 || secondContinuity > 1 || (firstContinuity == 1 && secondContinuity == 1 && circleKind < 1))
            ? 0
            : 2;
    double previousUV[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    struct PlacedSection {
        int k;
        size_t offset, normals;
        int dimension, count;
    };
    std::vector<PlacedSection> pointedSections, builtSections;
    for (int k = 0; k < count; ++k) {
        const double t = params[k];
        HevKrFilletSection section;
        int code = 0;
        if (linked) {
            code = ComputeJoinSections(placed[k], firstContinuity, secondContinuity, circleKind, arcFlag, section,
                                       joinMode);
            SelectResultSegment();
        } else {
            code = ComputeFilletSection(t, m_kernelFillet.Get(), m_firstSurface.Get(), t, m_kernelFillet.Get(),
                                        m_secondSurface.Get(), firstContinuity, secondContinuity, circleKind,
                                        arcFlag, section, reference);
            if (k == 0 && !rebuild && firstContinuity > 1 && IsSectionFolded(section.coordinates)) {
                m_startConflictCount = 0;
                m_endConflictCount = 0;
                code = ComputeFilletSection(t, m_kernelFillet.Get(), m_firstSurface.Get(), t, m_kernelFillet.Get(),
                                            m_secondSurface.Get(), firstContinuity, secondContinuity, circleKind,
                                            arcFlag, section, reference);
            }
        }
        m_startConflictCount += section.startConflicts;
        m_endConflictCount += section.endConflicts;
        m_profileSolveCount += section.profileSolves;
        result = std::max(result, code);
        out.parameters.push_back(t);
        if (section.count > 0 && !section.coordinates.empty()) {
            out.dimension = section.dimension;
            out.pointsPerSection = section.count;
            // Not only the sections added towards a pointed end: the even
            // section next to them may lie as near the point (a strip fitted
            // again with more sections, whose even steps shrink), its
            // contacts within the solve's thousandth and solved to a point
            // as well. It is rebuilt as they are.
            const size_t here = size_t(k);
            if (here < pointedEnd.size() && pointedEnd[here] == 0 && section.count >= 2 &&
                (section.dimension == 3 || section.dimension == 4) &&
                SectionIsAPoint(section.coordinates.data(), section.dimension, section.count)) {
                if (here >= 1 && pointedEnd[here - 1] == 2) {
                    pointedEnd[here] = 2;
                } else if (here + 1 < pointedEnd.size() && pointedEnd[here + 1] == 1) {
                    pointedEnd[here] = 1;
                }
            }
            if (static_cast<size_t>(k) < pointedEnd.size() && pointedEnd[size_t(k)] != 0) {
                pointedSections.push_back({k, out.controlPoints.size(), out.normals.size(), section.dimension,
                                           section.count});
            }
            builtSections.push_back({k, out.controlPoints.size(), out.normals.size(), section.dimension, section.count});
            out.controlPoints.insert(out.controlPoints.end(), section.coordinates.begin(), section.coordinates.end());
            const int d = section.dimension;
            const double* first = section.coordinates.data();
            const double* last = section.coordinates.data() + d * (section.count - 1);
            double width = 0.0;
            for (int c = 0; c < 3; ++c) {
                const double a = d == 4 ? first[c] / first[3] : first[c];
                const double b = d == 4 ? last[c] / last[3] : last[c];
                width += (b - a) * (b - a);
            }
            width = std::sqrt(width);
            if (m_minWidth < 0.0 || k == 0 || width < m_minWidth) m_minWidth = width;
            if (k == 0 || width > m_maxWidth) {
                m_maxWidth = width;
                m_maxWidthIndex = k;
            }
        }
        out.normals.insert(out.normals.end(), section.startNormal, section.startNormal + 3);
        out.normals.insert(out.normals.end(), section.endNormal, section.endNormal + 3);
        out.normalCurvatures.push_back(section.startCurvature);
        out.normalCurvatures.push_back(section.endCurvature);
        if (k == 0 && !chainBefore) {
            std::copy(section.startTangent, section.startTangent + 3, out.endTangents.begin());
            std::copy(section.endTangent, section.endTangent + 3, out.endTangents.begin() + 3);
            out.endCurvatures[0] = section.startCurvature;
            out.endCurvatures[1] = section.endCurvature;
        }
        if (k == count - 1) {
            std::copy(section.startTangent, section.startTangent + 3, out.endTangents.begin() + 6);
            std::copy(section.endTangent, section.endTangent + 3, out.endTangents.begin() + 9);
            out.endCurvatures[2] = section.startCurvature;
            out.endCurvatures[3] = section.endCurvature;
        }
        if (!linked) {
            const double value = m_kernelFillet->GetChord(t);
            if (k == 0 || value < m_minValue) {
                m_minValue = value;
                m_minValueParameter = t;
                m_minValueIndex = k;
            }
            if (k == 0 || value > m_maxValue) {
                m_maxValue = value;
                m_maxValueParameter = t;
                m_maxValueIndex = k;
            }
        }
        double uv[2][2];
        m_kernelFillet->EvaluateFirstContact(t, uv[0], nullptr, nullptr);
        m_kernelFillet->EvaluateSecondContact(t, uv[1], nullptr, nullptr);
        if (k >= 1) {
            std::vector<double>* lengths[2] = {&firstLengths, &secondLengths};
            for (int side = 0; side < 2; ++side) {
                const double du = uv[side][0] - previousUV[side][0];
                const double dv = uv[side][1] - previousUV[side][1];
                const int iso = walk[side].iso;
                const double step = iso == 1 ? std::fabs(du) : iso == 0 ? std::fabs(dv) : std::hypot(du, dv);
                lengths[side]->push_back(lengths[side]->back() + step);
            }
        }
        for (int side = 0; side < 2; ++side) {
            previousUV[side][0] = uv[side][0];
            previousUV[side][1] = uv[side][1];
        }
    }
    // The sections added towards a pointed end lie closer to it than the
    // even steps do, and their contacts may lie closer together than the
    // section solve takes apart (it makes a section of contacts within a
    // thousandth a point at their middle). Where the supports meet at an
    // angle shrinking to nothing there (a curvature-continuous strip's
    // round meeting the next one's where both reach the plane they leave),
    // the contacts close in as the square of the distance: points in place
    // of sections a few ten-thousandths wide drop the width from the last
    // section solved to none in one step, and the fit through them
    // overshoots past none, its rails crossing a few hundredths before
    // the point, the strip inside out there. Such a section is the nearest
    // section solved on the wide side, carried onto its own contacts by
    // the similarity taking that section's chord and the supports' normals
    // at its ends to this one's: the sections narrow as their contacts
    // close in, never crossing, each leaving its contacts in the supports'
    // tangent planes as the solved one does.
    for (const PlacedSection& at : pointedSections) {
        const int d = at.dimension, n = at.count;
        if (n < 2 || (d != 3 && d != 4)) continue;
        const auto cartesian = [&](size_t offset, int j, double* x) {
            const double* c = &out.controlPoints[offset + size_t(d * j)];
            const double w = d == 4 ? c[3] : 1.0;
            for (int i = 0; i < 3; ++i) x[i] = c[i] / w;
            return w;
        };
        double first[3], last[3];
        cartesian(at.offset, 0, first);
        cartesian(at.offset, n - 1, last);
        if (std::sqrt((last[0] - first[0]) * (last[0] - first[0]) + (last[1] - first[1]) * (last[1] - first[1]) +
                      (last[2] - first[2]) * (last[2] - first[2])) > 0.0) {
            continue;  // solved as a section
        }
        double a[3], b[3];
        if (!EvaluateContacts(params[size_t(at.k)], a, b)) continue;
        const double f[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        if (!(fl > 0.0)) continue;
        // The nearest section solved on the wide side, with the same layout.
        const bool atEnd = pointedEnd[size_t(at.k)] == 1;
        const PlacedSection* reference = nullptr;
        for (size_t r = 0; r < builtSections.size(); ++r) {
            const PlacedSection& q = atEnd ? builtSections[builtSections.size() - 1 - r] : builtSections[r];
            if (atEnd ? q.k >= at.k : q.k <= at.k) continue;
            if (q.dimension != d || q.count != n) break;
            double q0[3], q1[3];
            cartesian(q.offset, 0, q0);
            cartesian(q.offset, n - 1, q1);
            const double e[3] = {q1[0] - q0[0], q1[1] - q0[1], q1[2] - q0[2]};
            if (std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]) > 0.001) {
                reference = &q;
                break;
            }
        }
        if (reference == nullptr) continue;
        double r0[3], r1[3];
        cartesian(reference->offset, 0, r0);
        cartesian(reference->offset, n - 1, r1);
        const double e[3] = {r1[0] - r0[0], r1[1] - r0[1], r1[2] - r0[2]};
        const double el = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        // The rotation taking the reference's frame to this section's: the
        // chord first, then the supports' normals at the contacts (their sum
        // square to the chord), so that the section leaves its contacts in
        // the supports' tangent planes as the solved one does; the scale of
        // the chords' lengths.
        const auto frame = [&](const double* chord, size_t normals, double (&axes)[3][3]) {
            const double* n1 = &out.normals[normals];
            const double* n2 = &out.normals[normals + 3];
            const double length = std::sqrt(chord[0] * chord[0] + chord[1] * chord[1] + chord[2] * chord[2]);
            // The supports may be oriented either way: their normals taken alike.
            const double alike = n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2] < 0.0 ? -1.0 : 1.0;
            double up[3] = {n1[0] + alike * n2[0], n1[1] + alike * n2[1], n1[2] + alike * n2[2]};
            for (int i = 0; i < 3; ++i) axes[0][i] = chord[i] / length;
            const double along = up[0] * axes[0][0] + up[1] * axes[0][1] + up[2] * axes[0][2];
            for (int i = 0; i < 3; ++i) up[i] -= along * axes[0][i];
            const double upLength = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
            if (!(upLength > 1e-6)) return false;
            for (int i = 0; i < 3; ++i) axes[1][i] = up[i] / upLength;
            axes[2][0] = axes[0][1] * axes[1][2] - axes[0][2] * axes[1][1];
            axes[2][1] = axes[0][2] * axes[1][0] - axes[0][0] * axes[1][2];
            axes[2][2] = axes[0][0] * axes[1][1] - axes[0][1] * axes[1][0];
            return true;
        };
        if (reference->normals + 6 > out.normals.size() || at.normals + 6 > out.normals.size()) continue;
        double from[3][3], to[3][3];
        if (!frame(e, reference->normals, from) || !frame(f, at.normals, to)) continue;
        // The supports' normals must turn alike from one to the other.
        const double* n1r = &out.normals[reference->normals];
        const double* n1 = &out.normals[at.normals];
        if (!(n1r[0] * n1[0] + n1r[1] * n1[1] + n1r[2] * n1[2] > 0.0)) continue;
        const double scale = fl / el;
        for (int j = 0; j < n; ++j) {
            double x[3];
            const double w = cartesian(reference->offset, j, x);
            const double p[3] = {x[0] - r0[0], x[1] - r0[1], x[2] - r0[2]};
            double local[3];
            for (int r = 0; r < 3; ++r) local[r] = from[r][0] * p[0] + from[r][1] * p[1] + from[r][2] * p[2];
            double* c = &out.controlPoints[at.offset + size_t(d * j)];
            for (int i = 0; i < 3; ++i) {
                const double q = local[0] * to[0][i] + local[1] * to[1][i] + local[2] * to[2][i];
                c[i] = (a[i] + scale * q) * (d == 4 ? w : 1.0);
            }
            if (d == 4) c[3] = w;
        }
    }
    out.firstTraceLengths.insert(out.firstTraceLengths.end(), firstLengths.begin(), firstLengths.end());
    out.secondTraceLengths.insert(out.secondTraceLengths.end(), secondLengths.begin(), secondLengths.end());
    for (int side = 0; side < 2; ++side) {
        std::vector<int>& sections = side == 0 ? out.firstKnotSections : out.secondKnotSections;
        std::vector<int>& values = side == 0 ? out.firstKnotValues : out.secondKnotValues;
        sections.insert(sections.end(), knotSections[side].begin(), knotSections[side].end());
        values.insert(values.end(), knotValues[side].begin(), knotValues[side].end());
    }

    // 12. The radius range of a linked strip from its section curves.
    if (linked && out.dimension == 3 && out.pointsPerSection >= 3) {
        const int n = out.pointsPerSection;
        const size_t stride = static_cast<size_t>(3 * n);
        for (int k = 0; k < count; ++k) {
            const size_t base = static_cast<size_t>(m) * stride + static_cast<size_t>(k) * stride;
            if (base + stride > out.controlPoints.size()) break;
            const double radius = LargestSectionCurvatureRadius(&out.controlPoints[base], n);
            if (k == 0 || radius < m_minValue) {
                m_minValue = radius;
                m_minValueParameter = params[k];
                m_minValueIndex = k;
            }
            if (k == 0 || radius > m_maxValue) {
                m_maxValue = radius;
                m_maxValueParameter = params[k];
                m_maxValueIndex = k;
            }
        }
    }

    // 13. The chain after, into fresh outputs appended here.
    out.sectionCount = countBefore + count;
    if (m_endNeighbour && m_endLinkCode == 0 && HevKrIsA<HevKrTopFilletSegment310>(m_endNeighbour.Get())) {
        auto* after = static_cast<HevKrTopFilletSegment310*>(m_endNeighbour.Get());
        HevKrFilletStrip next;
        const int nextResult = after->BuildSurface(profileSolver, false, 0, endMode, firstContinuity,
                                                   secondContinuity, circleKind, arcFlag, next);
        SelectResultSegment();
        if (next.sectionCount > 0 && !next.parameters.empty()) {
            out.controlPoints.insert(out.controlPoints.end(), next.controlPoints.begin(), next.controlPoints.end());
            out.normals.insert(out.normals.end(), next.normals.begin(), next.normals.end());
            out.normalCurvatures.insert(out.normalCurvatures.end(), next.normalCurvatures.begin(),
                                        next.normalCurvatures.end());
            // The next piece starts where this one ends: shifted onto this
            // one's last value, its values never fall below it (a shift by
            // the difference can land a rounding below it, and the fit's
            // rows then run back on themselves there).
            // A piece after that runs against this one's direction (see 7)
            // is mirrored first; falling parameters are held from rising
            // again as rising ones are from falling.
            auto appendShifted = [](std::vector<double>& to, std::vector<double> from, bool mirrored, bool falling) {
                if (from.empty()) return;
                if (mirrored) {
                    for (double& v : from) v = -v;
                }
                const double shift = (to.empty() ? 0.0 : to.back()) - from.front();
                const double floor = to.empty() ? from.front() + shift : to.back();
                for (double v : from) to.push_back(falling ? std::min(v + shift, floor) : std::max(v + shift, floor));
            };
            const bool turned = after->GetOrientation() != m_orientation && next.parameters.size() >= 2;
            appendShifted(out.parameters, next.parameters, turned, m_orientation == -1);
            appendShifted(out.firstTraceLengths, next.firstTraceLengths, false, false);
            appendShifted(out.secondTraceLengths, next.secondTraceLengths, false, false);
            for (int index : next.firstKnotSections) out.firstKnotSections.push_back(index + out.sectionCount);
            for (int index : next.secondKnotSections) out.secondKnotSections.push_back(index + out.sectionCount);
            out.firstKnotValues.insert(out.firstKnotValues.end(), next.firstKnotValues.begin(),
                                       next.firstKnotValues.end());
            out.secondKnotValues.insert(out.secondKnotValues.end(), next.secondKnotValues.begin(),
                                        next.secondKnotValues.end());
            out.sectionCount += next.sectionCount;
            std::copy(next.endTangents.begin() + 6, next.endTangents.begin() + 12, out.endTangents.begin() + 6);
            out.endCurvatures[2] = next.endCurvatures[2];
            out.endCurvatures[3] = next.endCurvatures[3];
        }
        result = std::max(result, nextResult);
    }

    // 14. The initial range is the one the sections span.
    if (out.parameters.size() >= 2) {
        m_initialStart = out.parameters.front();
        m_initialEnd = out.parameters.back();
    }
    return result;
}
