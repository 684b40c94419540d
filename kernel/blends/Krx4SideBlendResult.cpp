// The figures of the patch the four-sided blend hands out, measured against
// the sides as the caller gave them (not the boundary curves the corner
// closing moved): the distance of the patch's border from its side, the
// angle between the patch normal and the carrier's normal at the foot, and
// the relative normal-curvature error across the side. Each side is sampled
// at its condition samples and midway between them, and the largest value of
// each figure is refined by a golden-section search around its sample.
#include <algorithm>
#include <cmath>
#include <memory>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/blends/Krx4SideBlendSpanPolynomials.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxGeometricUtilities.h"

namespace {

// Points per condition-sample interval: the condition samples (four to six
// per Greville interval) are denser than the boundary fit's samples and
// lie between them.
constexpr int kPointsPerInterval = 1;
// Newton steps of a foot on its side.
constexpr int kFootSteps = 8;
// Steps refining a largest value between the neighbours of its sample:
// parabolic interpolation and golden sections in turn.
constexpr int kRefinementSteps = 12;
// Local maxima refined: up to three, those of at least this share of the
// largest sample.
constexpr size_t kPeaksRefined = 3;
constexpr double kPeakShare = 0.8;
// A largest sample below this share of its tolerance is refined around
// itself only: the other peaks cannot bring the figure near the tolerance.
constexpr double kNegligibleShare = 1e-3;
// A largest sample below this share of its tolerance is rounding (a side
// met exactly, a kept boundary): taken as it stands, unrefined.
constexpr double kRoundingShare = 1e-6;

double CarrierBilinear(const double* k, const double* x, const double* y) {
    const double kx0 = k[0] * x[0] + k[1] * x[1] + k[3] * x[2];
    const double kx1 = k[1] * x[0] + k[2] * x[1] + k[4] * x[2];
    const double kx2 = k[3] * x[0] + k[4] * x[1] + k[5] * x[2];
    return kx0 * y[0] + kx1 * y[1] + kx2 * y[2];
}

// The corners of a side: its start corner, then its end corner (indexes
// into the per-corner defects: 0-0, 0-1, 1-0, 1-1).
void SideCorners(int side, int& start, int& end) {
    static const int kCorners[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
    start = kCorners[side][0];
    end = kCorners[side][1];
}

}  // namespace

bool Krx4SideBlend::MeasureSideAt(const KrxNurbsDiPar& patch, int side, double s, double& foot, double* figures,
                                  const KrxNurbsMonoForm* border, Krx4SideBlendSpanPolynomials* borderSpans) {
    figures[0] = figures[1] = figures[2] = 0.0;
    double uStart, uEnd, vStart, vEnd;
    patch.GetDomain(uStart, uEnd, vStart, vEnd);
    const bool alongU = side >= 2;
    double uv[2];
    if (alongU) {
        uv[0] = s;
        uv[1] = side == 2 ? vStart : vEnd;
    } else {
        uv[0] = side == 0 ? uStart : uEnd;
        uv[1] = s;
    }
    const int continuity = m_continuity[side];
    double P[3], Su[3], Sv[3], Suu[3] = {0, 0, 0}, Suv[3] = {0, 0, 0}, Svv[3] = {0, 0, 0};
    if (continuity == 0 && border != nullptr) {
        // The border alone: the same point at one curve evaluation.
        if (borderSpans != nullptr && borderSpans->Holds()) {
            borderSpans->Evaluate(s, P);
        } else {
            border->Evaluate(s, P);
        }
        Vec3Fill(0.0, Su);
        Vec3Fill(0.0, Sv);
    } else if (continuity >= 2) {
        patch.EvaluateRaw(uv, true, true, P, Su, Sv, Suu, Suv, Svv);
    } else {
        patch.EvaluateRaw(uv, false, false, P, Su, Sv);
    }
    double n[3];
    Vec3Cross(Su, Sv, n);
    const double nl = Vec3Length(n);
    double point[3] = {0.0, 0.0, 0.0}, normal[3] = {0.0, 0.0, 0.0}, tensor[6] = {0, 0, 0, 0, 0, 0};
    bool frame = false;
    double* tensorOut = continuity >= 2 ? tensor : nullptr;
    // The foot by Newton steps from the side's own parameter for s: the
    // border runs beside its side, so the nearest point is the local one.
    KrxWire* wire = m_wireMode ? m_wires[side] : nullptr;
    KrxCurve* curve = m_wireMode ? nullptr : m_curves[side];
    double lo = 0.0, hi = alongU ? m_meanLengthU : m_meanLengthV;
    if (curve != nullptr) {
        lo = std::min(curve->GetStartParameter(), curve->GetEndParameter());
        hi = std::max(curve->GetStartParameter(), curve->GetEndParameter());
    }
    double t = std::min(std::max(foot, lo), hi);
    // On a wire the steps run in the parameter of the curve under the
    // foot (one inverse of the wire's arc-length map per sample, not one
    // per step); where they leave that curve, by the wire's parameter.
    bool footPoint = false;
    if (wire != nullptr) {
        double w = t;
        footPoint = m_wireFeet[side].Follow(*wire, P, w, point, kFootSteps) && w >= lo && w <= hi;
        if (footPoint) {
            t = w;
        }
    }
    for (int step = 0; step < kFootSteps && !footPoint; ++step) {
        double q[3], d[3];
        if (wire != nullptr) {
            wire->Evaluate(t, q, d);
        } else {
            curve->Evaluate(t, q, d);
        }
        const double dd = Vec3Dot(d, d);
        if (!(dd > 0.0)) {
            break;
        }
        const double r[3] = {P[0] - q[0], P[1] - q[1], P[2] - q[2]};
        const double next = std::min(std::max(t + Vec3Dot(r, d) / dd, lo), hi);
        const bool settled = std::fabs(next - t) <= 1e-9 * (1.0 + std::fabs(hi - lo));
        t = next;
        if (settled) {
            break;
        }
    }
    if (!std::isfinite(t)) {
        t = std::min(std::max(foot, lo), hi);
    }
    foot = t;
    if (wire != nullptr) {
        if (continuity != 0) {
            frame = wire->EvaluateSurfaceData(t, point, normal, tensorOut);
        }
        if (!frame && !footPoint) {
            wire->Evaluate(t, point);
        }
    } else {
        if (continuity != 0 && curve->GetKind() == KrxCurve::kPCurve) {
            if (const auto* onSurface = dynamic_cast<const KrxNurbsPCurve*>(curve)) {
                frame = onSurface->EvaluateSurfaceDataRight(t, point, normal, tensorOut);
            }
        }
        if (!frame) {
            curve->Evaluate(t, point);
        }
    }
    figures[0] = Vec3Distance(P, point);
    if (!std::isfinite(figures[0])) {
        return false;
    }
    if (continuity == 0 || !frame || !(nl > 0.0)) {
        return true;
    }
    Vec3ScaleInPlace(n, 1.0 / nl);
    // The carrier's normal oriented like the patch's, with its curvature.
    if (Vec3Dot(n, normal) < 0.0) {
        Vec3Negate(normal);
        for (double& k : tensor) k = -k;
    }
    double c[3];
    Vec3Cross(n, normal, c);
    figures[1] = std::atan2(Vec3Length(c), Vec3Dot(n, normal));
    if (continuity >= 2) {
        // Normal curvature in the cross direction of the patch, of the patch
        // and of the carrier, both with the patch's normal.
        const double* x = alongU ? Sv : Su;
        const double* xx = alongU ? Svv : Suu;
        const double q = Vec3Dot(x, x);
        if (q > 0.0) {
            const double kt = CarrierBilinear(tensor, x, x) / q;
            const double kp = Vec3Dot(xx, n) / q;
            figures[2] = std::fabs(kp - kt) / (std::sqrt(kp * kp + kt * kt) * m_toleranceScale + 1.0);
        }
    }
    return true;
}

bool Krx4SideBlend::benchmarkWithoutFigures = false;

void Krx4SideBlend::MeasureResult(const KrxNurbsDiPar& patch) {
    for (int side = 0; side < 4; ++side) {
        m_sideFigures[side][0] = m_sideFigures[side][1] = m_sideFigures[side][2] = 0.0;
        m_measuredBorders[side].Clear();
    }
    if (benchmarkWithoutFigures) {
        m_positionError = m_tangentError = m_curvatureError = 0.0;
        return;
    }
    double uStart, uEnd, vStart, vEnd;
    patch.GetDomain(uStart, uEnd, vStart, vEnd);
    // The work arrays of the sides, kept by the thread for its next
    // measurement (a fill measures every patch it tries).
    thread_local struct {
        std::vector<double> s, feet, values[3];
        std::vector<int> peaks;
    } work;
    for (int side = 0; side < 4; ++side) {
        const bool alongU = side >= 2;
        const std::vector<double>& samples = alongU ? m_samplesU : m_samplesV;
        const double s0 = alongU ? uStart : vStart, s1 = alongU ? uEnd : vEnd;
        // The side's parameters: the condition samples and points between.
        std::vector<double>& s = work.s;
        s.clear();
        if (samples.size() >= 2) {
            for (size_t k = 0; k + 1 < samples.size(); ++k) {
                for (int j = 0; j < kPointsPerInterval; ++j) {
                    s.push_back(samples[k] + (samples[k + 1] - samples[k]) * j / kPointsPerInterval);
                }
            }
            s.push_back(samples.back());
        } else {
            for (int j = 0; j <= 30; ++j) s.push_back(s0 + (s1 - s0) * j / 30.0);
        }
        // Where the carriers of two sides contradict each other at a corner
        // no patch meets both there: angle and curvature are measured from
        // the corner's zone on.
        const double zoneStart = InContradictedCornerZone(side, s0) ? s0 + m_contradictedCornerZone * (s1 - s0)
                                                                   : -HUGE_VAL;
        const double zoneEnd = InContradictedCornerZone(side, s1) ? s1 - m_contradictedCornerZone * (s1 - s0)
                                                                 : HUGE_VAL;
        // The zone's ends are where the measured stretch begins.
        for (double edge : {zoneStart, zoneEnd}) {
            if (std::isfinite(edge)) {
                s.insert(std::lower_bound(s.begin(), s.end(), edge), edge);
            }
        }
        const int n = static_cast<int>(s.size());
        m_wireFeet[side].Reset();
        // Held beyond the measurement: the fill operator measures the same
        // patch along the same borders again and takes them.
        std::unique_ptr<KrxNurbsMonoForm>& border = m_measuredBorders[side].curve;
        border.reset();
        if (m_continuity[side] == 0) {
            border.reset(alongU ? patch.GetIsoCurve(side == 2 ? vStart : vEnd, false)
                                : patch.GetIsoCurve(side == 0 ? uStart : uEnd, true));
        }
        Krx4SideBlendSpanPolynomials& borderSpans = m_measuredBorders[side].spans;
        borderSpans.Reset(border.get());
        std::vector<double>& feet = work.feet;
        feet.assign(static_cast<size_t>(n), 0.0);
        std::vector<double>* const values = work.values;
        for (int k = 0; k < 3; ++k) values[k].assign(static_cast<size_t>(n), -1.0);
        double foot = 0.0;
        if (!m_wireMode) {
            double dt = 0.0;
            m_lengthTables[side].InverseAndDerivative(s.front(), foot, dt);
        } else {
            foot = s.front();
        }
        for (int i = 0; i < n; ++i) {
            const double si = s[static_cast<size_t>(i)];
            if (!m_wireMode) {
                double dt = 0.0;
                m_lengthTables[side].InverseAndDerivative(si, foot, dt);
            } else if (i >= 2) {
                // The border need not share its side's parametrisation (an
                // exactly kept pair is made compatible): the foot follows
                // from the last two, so that on a side that waves it stays
                // on the wave it belongs to.
                const size_t a = static_cast<size_t>(i - 2), b = static_cast<size_t>(i - 1);
                const double ds = s[b] - s[a];
                const double rate = ds > 0.0 ? (feet[b] - feet[a]) / ds : 1.0;
                foot = feet[b] + (si - s[b]) * (std::isfinite(rate) ? rate : 1.0);
            } else {
                foot = si;
            }
            double f[3];
            if (!MeasureSideAt(patch, side, si, foot, f, border.get(), &borderSpans)) {
                f[0] = HUGE_VAL;
            }
            if (m_wireMode && i >= 2 && !(f[0] < m_positionTolerance)) {
                // A foot that missed from there may still be found from the
                // side's own parameter: the nearer of the two counts.
                double plain = si, g[3];
                if (MeasureSideAt(patch, side, si, plain, g, border.get(), &borderSpans) && g[0] < f[0]) {
                    foot = plain;
                    f[0] = g[0];
                    f[1] = g[1];
                    f[2] = g[2];
                }
            }
            feet[static_cast<size_t>(i)] = foot;
            values[0][static_cast<size_t>(i)] = f[0];
            const bool inside = s[static_cast<size_t>(i)] >= zoneStart && s[static_cast<size_t>(i)] <= zoneEnd;
            values[1][static_cast<size_t>(i)] = inside ? f[1] : -1.0;
            values[2][static_cast<size_t>(i)] = inside ? f[2] : -1.0;
        }
        for (int figure = 0; figure < 3; ++figure) {
            const std::vector<double>& v = values[figure];
            const int top = static_cast<int>(std::max_element(v.begin(), v.end()) - v.begin());
            double largest = std::max(0.0, v[static_cast<size_t>(top)]);
            if (!(largest > 0.0) || !std::isfinite(largest)) {
                m_sideFigures[side][figure] = largest;
                continue;
            }
            // The local maxima of the samples near the largest one: the
            // largest value may lie beside another sample than the largest.
            std::vector<int>& peaks = work.peaks;
            peaks.clear();
            for (int i = 0; i < n; ++i) {
                const double x = v[static_cast<size_t>(i)];
                const bool peak = (i == 0 || x >= v[static_cast<size_t>(i - 1)]) &&
                                  (i + 1 == n || x >= v[static_cast<size_t>(i + 1)]);
                if (peak && x >= kPeakShare * largest) {
                    peaks.push_back(i);
                }
            }
            std::sort(peaks.begin(), peaks.end(),
                      [&](int p, int q) { return v[static_cast<size_t>(p)] > v[static_cast<size_t>(q)]; });
            const double tolerance = figure == 0   ? m_positionTolerance
                                     : figure == 1 ? m_angleTolerance
                                                   : m_curvatureTolerance;
            if (largest < kRoundingShare * tolerance) {
                m_sideFigures[side][figure] = largest;
                continue;
            }
            const size_t refined = largest > kNegligibleShare * tolerance ? kPeaksRefined : 1;
            if (peaks.size() > refined) {
                peaks.resize(refined);
            }
            for (int best : peaks) {
                // The largest value in the two intervals around the sample
                // (inside the measured stretch).
                double a = s[static_cast<size_t>(std::max(best - 1, 0))];
                double b = s[static_cast<size_t>(std::min(best + 1, n - 1))];
                if (figure > 0) {
                    a = std::max(a, zoneStart);
                    b = std::min(b, zoneEnd);
                }
                const double startFoot = feet[static_cast<size_t>(best)];
                const double startS = s[static_cast<size_t>(best)];
                auto value = [&](double t) {
                    double f[3];
                    double ft = startFoot;
                    if (!m_wireMode) {
                        double dt = 0.0;
                        m_lengthTables[side].InverseAndDerivative(t, ft, dt);
                    } else {
                        ft = startFoot + (t - startS);
                    }
                    return MeasureSideAt(patch, side, t, ft, f, border.get(), &borderSpans) ? f[figure] : HUGE_VAL;
                };
                // The neighbours' values where the bracket ends on them.
                const size_t lo = static_cast<size_t>(std::max(best - 1, 0));
                const size_t hi = static_cast<size_t>(std::min(best + 1, n - 1));
                const double fa = a == s[lo] ? v[lo] : value(a);
                const double fb = b == s[hi] ? v[hi] : value(b);
                largest = std::max(largest, RefineLargestValue(value, a, fa, s[static_cast<size_t>(best)],
                                                          v[static_cast<size_t>(best)], b, fb, kRefinementSteps));
            }
            m_sideFigures[side][figure] = largest;
        }
    }
    m_positionError = 0.0;
    m_tangentError = 0.0;
    m_curvatureError = 0.0;
    for (int side = 0; side < 4; ++side) {
        m_positionError = std::max(m_positionError, m_sideFigures[side][0]);
        m_tangentError = std::max(m_tangentError, m_sideFigures[side][1]);
        m_curvatureError = std::max(m_curvatureError, m_sideFigures[side][2]);
    }
}

bool Krx4SideBlend::InContradictedCornerZone(int side, double s) const {
    if (!InRange(side) || m_continuity[side] == 0) {
        return false;
    }
    const double length = side >= 2 ? m_meanLengthU : m_meanLengthV;
    const double zone = m_contradictedCornerZone * length;
    int start = 0, end = 0;
    SideCorners(side, start, end);
    return (s <= zone && m_cornerDefects[start] > m_angleTolerance) ||
           (s >= length - zone && m_cornerDefects[end] > m_angleTolerance);
}

bool Krx4SideBlend::ResultMeetsTolerances() const {
    return m_positionError < m_positionTolerance && m_tangentError < m_angleTolerance &&
           m_curvatureError < m_curvatureTolerance;
}

void Krx4SideBlend::TakeMeasuredBorders(MeasuredBorder borders[4]) {
    for (int side = 0; side < 4; ++side) {
        borders[side].curve = std::move(m_measuredBorders[side].curve);
        borders[side].spans = std::move(m_measuredBorders[side].spans);
        m_measuredBorders[side].Clear();
    }
}

void Krx4SideBlend::GetSideDeviations(int side, double* position, double* angle, double* curvature) const {
    const bool ok = InRange(side);
    if (position != nullptr) *position = ok ? m_sideFigures[side][0] : 0.0;
    if (angle != nullptr) *angle = ok ? m_sideFigures[side][1] : 0.0;
    if (curvature != nullptr) *curvature = ok ? m_sideFigures[side][2] : 0.0;
}
