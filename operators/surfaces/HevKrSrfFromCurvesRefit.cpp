// Refit of curves onto a common knot vector, the deviation of curves from a
// fitted patch, the normal angle across patch joints.
#include "operators/surfaces/HevKrSrfFromCurvesTopOperator.h"

#include <algorithm>
#include <cmath>

#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "operators/surfaces/HevKrSrfFromCurvesSupport.h"

namespace {

// A plain least-squares fit this close to its samples represents them.
constexpr double kExactDeviation = 1e-9;

// The knot vector of K between the knot values a and b: the distinct knots
// inside with their multiplicities, both ends of full multiplicity.
KrxKnotVector SpanKnots(const KrxKnotVector& K, double a, double b) {
    std::vector<double> knots = {a};
    std::vector<int> multiplicities = {K.GetOrder()};
    for (int i = 0; i < K.GetNumberOfKnots(); ++i) {
        const double k = K.GetKnot(i);
        if (k > a && k < b) {
            knots.push_back(k);
            multiplicities.push_back(K.GetMultiplicity(i));
        }
    }
    knots.push_back(b);
    multiplicities.push_back(K.GetOrder());
    return KrxKnotVector(K.GetOrder(), static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

// The normal vector of the patch at (u, v), from below or above in each
// direction; false where it has none.
bool SidedNormal(const KrxNurbsDiPar& s, double u, double v, bool sideU, bool sideV, Krx3DVector& normal) {
    const double uv[2] = {u, v};
    double S[4] = {0, 0, 0, 0}, n[4] = {0, 0, 0, 0};
    if (!s.EvaluateNormalDerivativesSided(uv, sideU, sideV, S, n, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr)) {
        return false;
    }
    normal = Krx3DVector(n[0], n[1], n[2]);
    return normal.Length() > 0.0;
}

// Largest angle between the two one-sided tangents at a junction that is
// still taken as a smooth joint worth keeping smooth.
constexpr double kJunctionAngle = 0.00872664626;

// The common direction at a junction of the curve: the mean of the unit
// tangents from below and from above t when they differ by at most
// kJunctionAngle; false at a real corner or where a tangent vanishes.
bool JunctionDirection(const KrxNurbsMonoForm& c, double t, double direction[3]) {
    Krx3DVector below = SrfFromCurves::CurveTangent(c, t, true);
    Krx3DVector above = SrfFromCurves::CurveTangent(c, t, false);
    const double lb = below.Length(), la = above.Length();
    if (!(lb > 0.0) || !(la > 0.0) || !std::isfinite(lb) || !std::isfinite(la)) return false;
    below = below * (1.0 / lb);
    above = above * (1.0 / la);
    if (std::fabs(below.AngleTo(above)) > kJunctionAngle) return false;
    Krx3DVector mean = below + above;
    const double lm = mean.Length();
    if (!(lm > 0.0)) return false;
    mean = mean * (1.0 / lm);
    for (int k = 0; k < 3; ++k) direction[k] = mean[k];
    return true;
}

// Hands the junction directions of one or two curves to the fitter of the
// span [a, b]: end conditions at b, start conditions at a, only at interior
// knots of K. The first curve is the fitter's first form, the second its
// last; a null fitter only asks. True when any condition applies.
bool ApplyJunctionTangents(KrxMonoFormFitting* fitting, const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves,
                           const KrxKnotVector& K, double a, double b) {
    if (curves.empty() || curves.size() > 2) return false;
    bool any = false;
    for (std::size_t c = 0; c < curves.size(); ++c) {
        double start[3], end[3];
        const bool hasStart = a > K.GetFirstKnot() && JunctionDirection(*curves[c], a, start);
        const bool hasEnd = b < K.GetLastKnot() && JunctionDirection(*curves[c], b, end);
        if (!hasStart && !hasEnd) continue;
        if (fitting != nullptr) {
            if (c == 0) {
                fitting->SetEndCondition1(hasStart ? start : nullptr, hasEnd ? end : nullptr);
            } else {
                fitting->SetEndCondition3(hasStart ? start : nullptr, hasEnd ? end : nullptr);
            }
        }
        any = true;
    }
    return any;
}

}  // namespace

void HevKrSrfFromCurvesTopOperator220::RefitCurvesOnKnotVector(const Curves& curves,
                                                               HevKrRefPtr<KrxNurbsMonoForm>& family,
                                                               const KrxKnotVector& knots, bool iterate,
                                                               bool useOwnParameters,
                                                               std::vector<double>& parameters) {
    if (curves.empty()) return;
    for (const auto& c : curves) {
        if (!c || c->GetDimension() != 3) return;
    }
    const int distinct = knots.GetNumberOfKnots();
    bool ownMode = useOwnParameters;
    if (distinct >= 3) {
        ownMode = false;
        parameters.clear();
    }
    if (distinct < 2) return;
    const int order = knots.GetOrder();
    const int N = std::min((m_jointMode == 0 && curves.size() == 2) ? 600 : 300,
                           40 * curves.front()->GetKnotVectorConst().GetNumberOfKnots());
    m_lastRefitSampleCount = N;
    std::vector<HevKrRefPtr<KrxCurveLength>> lengths;
    for (const auto& c : curves) lengths.push_back(HevKrMakeRef<KrxCurveLength>(c.Get(), 0, 0.001));

    HevKrRefPtr<KrxNurbsMonoForm> out;
    double spanStart = knots.GetFirstKnot();
    for (int i = 1; i < distinct; ++i) {
        if (knots.GetMultiplicity(i) != order - 1 && i != distinct - 1) continue;
        const double g = knots.GetKnot(i);
        const KrxKnotVector span = SpanKnots(knots, spanStart, g);
        const bool fromList = static_cast<int>(parameters.size()) == N;
        std::vector<double> fit = fromList ? parameters : std::vector<double>(static_cast<std::size_t>(N));
        std::vector<double> samples;
        samples.reserve(static_cast<std::size_t>(N) * curves.size() * 3);
        std::vector<std::vector<double>> perCurve(curves.size());
        bool usable = true;
        for (std::size_t c = 0; c < curves.size() && usable; ++c) {
            // The span piece of each curve (its domain is the knot vector's).
            const double a = std::max(spanStart, curves[c]->GetStartParameter());
            const double b = std::min(g, curves[c]->GetEndParameter());
            const double startLength = lengths[c]->LengthTo(a);
            const double L = lengths[c]->Length(a, b);
            if (!(L > 0.0) || !std::isfinite(L)) {
                usable = false;
                break;
            }
            for (int j = 0; j < N; ++j) {
                const double s = j == N - 1 ? L : j * L / (N - 1);
                const double t = j == 0 ? a : (j == N - 1 ? b : lengths[c]->ParameterAtLengthFromStart(startLength + s));
                const Krx3DPoint p = SrfFromCurves::CurvePoint(*curves[c], t);
                perCurve[c].insert(perCurve[c].end(), {p[0], p[1], p[2]});
                if (c == 0 && !fromList) fit[static_cast<std::size_t>(j)] = ownMode ? t : s;
            }
        }
        if (usable) {
            for (int j = 0; j < N; ++j) {
                for (std::size_t c = 0; c < curves.size(); ++c) {
                    const double* p = &perCurve[c][3 * static_cast<std::size_t>(j)];
                    samples.insert(samples.end(), {p[0], p[1], p[2]});
                }
            }
            if (ownMode) {
                parameters = fit;
            } else {
                // Arc lengths (or the list's values) mapped onto the span.
                const double last = fit.back();
                if (!(std::fabs(last) > 0.0)) usable = false;
                for (double& v : fit) v = spanStart + (v / last) * (g - spanStart);
            }
        }
        if (usable) {
            // Curves that the span's knots carry exactly are taken as they
            // are: smoothing would only pull them off themselves.
            // With tangency improvement the pieces meeting at a smooth
            // junction get one common direction there; such a span is
            // always fitted, since its exact copy would keep the kink.
            const bool conditioned =
                m_improveTangency && ApplyJunctionTangents(nullptr, curves, knots, spanStart, g);
            HevKrRefPtr<KrxNurbsMonoForm> exact;
            if (!conditioned) {
                // Every curve sampled at the same parameters of the span.
                std::vector<double> common(static_cast<std::size_t>(N));
                std::vector<double> commonSamples;
                commonSamples.reserve(samples.size());
                for (int j = 0; j < N; ++j) {
                    common[static_cast<std::size_t>(j)] = spanStart + (g - spanStart) * j / (N - 1);
                    for (const auto& c : curves) {
                        const Krx3DPoint q = SrfFromCurves::CurvePoint(*c, common[static_cast<std::size_t>(j)]);
                        commonSamples.insert(commonSamples.end(), {q[0], q[1], q[2]});
                    }
                }
                KrxMonoFormFitting plain(span, 3, static_cast<int>(curves.size()), N, common, commonSamples, 1);
                plain.SetSmoothing(0.0, 0, 4);
                double plainDeviation = -1.0;
                if (plain.Solve()) plain.GetResult(exact, &plainDeviation);
                if (!(plainDeviation >= 0.0 && plainDeviation <= kExactDeviation)) exact.Reset();
            }
            if (exact) {
                if (!out) {
                    out = exact;
                } else {
                    double junction = 0.0;
                    out->Join(*exact, junction);
                }
                spanStart = g;
                continue;
            }
            // The fitter has no report mode or trace level to set.
            HevKrRefPtr<KrxNurbsMonoForm> piece;
            for (int attempt = conditioned ? 0 : 1; attempt < 2 && !piece; ++attempt) {
                KrxMonoFormFitting fitting(span, 3, static_cast<int>(curves.size()), N, fit, samples, 1);
                // A span whose conditions cannot be met is fitted without
                // them rather than lost.
                if (attempt == 0) ApplyJunctionTangents(&fitting, curves, knots, spanStart, g);
                fitting.SetSmoothing(1.0, 0, 4);
                bool solved = false;
                if (iterate) {
                    if (curves.size() > 2) fitting.SetFormFlags(std::vector<unsigned char>(curves.size(), 1));
                    solved = fitting.FitToTolerance(m_curveTolerance, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                                    0.00872664626, 0.1, 0, true);
                } else {
                    solved = fitting.Solve();
                }
                if (solved) fitting.GetResult(piece);
            }
            if (piece) {
                if (!out) {
                    out = piece;
                } else {
                    double junction = 0.0;
                    out->Join(*piece, junction);
                }
            }
        }
        spanStart = g;
    }
    if (out) family = out;
}

bool HevKrSrfFromCurvesTopOperator220::RefitCurveFamily(const Curves& curves, const KrxKnotVector& knots,
                                                        HevKrRefPtr<KrxNurbsMonoForm>& family) {
    // All curves aligned onto the knot vector first, then refitted together.
    Curves aligned;
    for (const auto& c : curves) {
        if (!c) return false;
        HevKrRefPtr<KrxNurbsMonoForm> copy = HevKrMakeRef<KrxNurbsMonoForm>(*c);
        if (!AlignToKnotVector(*copy, knots, {}, m_crossGuides)) return false;
        aligned.push_back(copy);
    }
    HevKrRefPtr<KrxNurbsMonoForm> out;
    RefitCurvesOnKnotVector(aligned, out, knots, m_allowIteration, false, m_parameterList);
    if (!out) return false;
    family = out;
    return true;
}

double HevKrSrfFromCurvesTopOperator220::MeasureDeviation(const std::vector<double>& p, const Curves& curves,
                                                          const KrxNurbsDiPar* patch) {
    if (patch == nullptr) return 0.0;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    patch->GetDomain(u0, u1, v0, v1);
    KrxNurbsDiPar surface(*patch);
    KrxNormalProjOnSurf projection(&surface);
    projection.SetSearchMargin(0.05 * ((v1 - v0) + (u1 - u0)));
    projection.SetTolerance(1e-8);
    double largest = 0.0;
    Krx3DPoint worstPoint;
    for (std::size_t i = 0; i < curves.size() && i < p.size(); ++i) {
        if (!curves[i]) continue;
        std::vector<double> ts;
        const KrxKnotVector& kv = curves[i]->GetKnotVectorConst();
        for (int level = 0; level < 12 && ts.size() < 100; ++level) kv.GetSampleParameters(ts, level, false, 0, 0);
        for (double t : ts) {
            const Krx3DPoint P = SrfFromCurves::CurvePoint(*curves[i], t);
            double uv[2] = {p[i], std::min(std::max(t, v0), v1)};
            if (!projection.ProjectPointFrom(P, uv)) continue;
            Krx3DPoint S;
            Krx3DVector n;
            surface.EvaluatePointTo(uv, S);
            surface.EvaluateNormal(uv, n);
            const double nn = n.Length();
            if (!(nn > 0.0)) continue;
            n = n * (1.0 / nn);
            // The foot of P on the normal line through S.
            const Krx3DPoint F = S + n * (P - S).Dot(n);
            if (P.DistanceTo(F) < 0.001 && F.DistanceTo(S) > largest) {
                largest = F.DistanceTo(S);
                worstPoint = P;
            }
        }
    }
    if (m_showDeviation) worstPoint.ShowTmpNumber(largest, 1, 0, 4, nullptr, 5.0);
    return largest;
}

double HevKrSrfFromCurvesTopOperator220::MaxPatchNormalAngle(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& patches) {
    double largest = 0.0;
    for (std::size_t k = 0; k < patches.size(); ++k) {
        if (!patches[k]) continue;
        const KrxNurbsDiPar& s = *patches[k];
        const KrxKnotVector& U = s.GetKnotVectorU();
        const KrxKnotVector& V = s.GetKnotVectorV();
        // Inside the patch: across its C0 knots along the curves.
        for (int i = 1; i + 1 < V.GetNumberOfKnots(); ++i) {
            if (V.GetMultiplicity(i) != V.GetOrder() - 1) continue;
            std::vector<double> us;
            U.GetSampleParameters(us, 2, false, 0, 0);
            for (double u : us) {
                Krx3DVector below, above;
                if (SidedNormal(s, u, V.GetKnot(i), false, false, below) &&
                    SidedNormal(s, u, V.GetKnot(i), false, true, above)) {
                    largest = std::max(largest, std::fabs(below.AngleTo(above)));
                }
            }
        }
        // Across the joint with the previous patch.
        if (k == 0 || !patches[k - 1]) continue;
        const KrxNurbsDiPar& previous = *patches[k - 1];
        std::vector<double> vs;
        V.GetSampleParameters(vs, 2, false, 0, 0);
        const double end = previous.GetKnotVectorU().GetLastKnot();
        const double start = U.GetFirstKnot();
        for (double v : vs) {
            Krx3DVector a, b;
            if (SidedNormal(previous, end, v, false, false, a) && SidedNormal(s, start, v, true, false, b)) {
                largest = std::max(largest, std::fabs(a.AngleTo(b)));
            }
        }
    }
    return largest;
}
