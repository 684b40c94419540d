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

// The largest angle at which two one-sided tangents still make one smooth
// junction: half a degree.
constexpr double kJunctionAngle = 0.00872664626;

// The normal line of the surface through the foot of each curve sample:
// the largest distance from the surface along it among the samples whose
// foot lies on that line (within 0.001) and below the limit. The worst
// curve point goes to `worst`.
template <class Samples>
double NormalDeviation(const std::vector<double>& p, const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves,
                       const KrxNurbsDiPar& patch, double projectionTolerance, double limit, Samples samples,
                       Krx3DPoint& worst) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    patch.GetDomain(u0, u1, v0, v1);
    KrxNurbsDiPar surface(patch);
    KrxNormalProjOnSurf projection(&surface);
    projection.SetSearchMargin(0.05 * ((v1 - v0) + (u1 - u0)));
    projection.SetTolerance(projectionTolerance);
    double largest = 0.0;
    for (std::size_t i = 0; i < curves.size() && i < p.size(); ++i) {
        if (!curves[i]) continue;
        for (double t : samples(*curves[i])) {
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
            const double d = F.DistanceTo(S);
            if (P.DistanceTo(F) < 0.001 && d < limit && d > largest) {
                largest = d;
                worst = P;
            }
        }
    }
    return largest;
}

}  // namespace

void HevKrSrfFromCurvesTopOperator::SetJunctionTangents(const Curves& pieces, const Curves& remainders,
                                                        const std::vector<double>& previous,
                                                        std::vector<double>& tangents,
                                                        KrxMonoFormFitting* fitting) const {
    tangents.clear();
    const std::size_t n = pieces.size();
    if (n == 0 || n > 2) return;
    const bool anyRemainder =
        std::any_of(remainders.begin(), remainders.end(), [](const auto& r) { return static_cast<bool>(r); });
    if (anyRemainder && pieces[0]) {
        const double b = pieces[0]->GetEndParameter();
        tangents.resize(3 * n);
        for (std::size_t j = 0; j < n; ++j) {
            if (!pieces[j] || j >= remainders.size() || !remainders[j]) {
                tangents.clear();
                break;
            }
            const Krx3DVector before = SrfFromCurves::CurveTangent(*pieces[j], b, true);
            const Krx3DVector after = SrfFromCurves::CurveTangent(*remainders[j], b, false);
            const double lb = before.Length(), la = after.Length();
            if (!std::isfinite(lb) || !std::isfinite(la)) {
                tangents.clear();
                break;
            }
            if (lb > 0.0 && la > 0.0 && std::fabs(before.AngleTo(after)) > kJunctionAngle) {
                tangents.clear();
                break;
            }
            const Krx3DVector common = lb > 0.001 && la > 0.001 ? before * (1.0 / lb) + after * (1.0 / la) : before;
            for (int k = 0; k < 3; ++k) tangents[3 * j + static_cast<std::size_t>(k)] = common[k];
        }
    }
    if (fitting == nullptr) return;
    // The previous junction's directions start this span even when it is
    // the last one (no remainder): its start must meet the span before.
    const double* start = previous.size() >= 3 ? previous.data() : nullptr;
    const double* end = tangents.size() >= 3 ? tangents.data() : nullptr;
    if (start != nullptr || end != nullptr) fitting->SetEndCondition1(start, end);
    if (n == 2) {
        const double* start2 = previous.size() >= 6 ? previous.data() + 3 : nullptr;
        const double* end2 = tangents.size() >= 6 ? tangents.data() + 3 : nullptr;
        if (start2 != nullptr || end2 != nullptr) fitting->SetEndCondition3(start2, end2);
    }
}

void HevKrSrfFromCurvesTopOperator::FitFamilyBySpans(const Curves& curves, HevKrRefPtr<KrxNurbsMonoForm>& family,
                                                     const KrxKnotVector& knots, bool iterate, bool ownParameters,
                                                     std::vector<double>* parameters) {
    if (curves.empty()) return;
    for (const auto& c : curves) {
        if (!c || c->GetDimension() != 3) return;
    }
    const int distinct = knots.GetNumberOfKnots();
    bool ownMode = ownParameters && parameters != nullptr;
    if (distinct >= 3) {
        ownMode = false;
        if (parameters != nullptr) parameters->clear();
    }
    if (distinct < 2) return;
    const int order = knots.GetOrder();
    const int N = std::min((m_breakSelectionMode == 0 && curves.size() == 2) ? 600 : 300,
                           40 * curves.front()->GetKnotVectorConst().GetNumberOfKnots());
    m_familySampleCount = N;
    std::vector<HevKrRefPtr<KrxCurveLength>> lengths;
    for (const auto& c : curves) lengths.push_back(HevKrMakeRef<KrxCurveLength>(c.Get(), 0, 0.001));
    const int mode = FittingMode();

    HevKrRefPtr<KrxNurbsMonoForm> out;
    std::vector<double> previousTangents;
    double spanStart = knots.GetFirstKnot();
    for (int i = 1; i < distinct; ++i) {
        if (knots.GetMultiplicity(i) != order - 1 && i != distinct - 1) continue;
        const double g = knots.GetKnot(i);
        const KrxKnotVector span = SpanKnots(knots, spanStart, g);
        const bool fromList = parameters != nullptr && static_cast<int>(parameters->size()) == N;
        std::vector<double> fit = fromList ? *parameters : std::vector<double>(static_cast<std::size_t>(N));
        std::vector<double> samples;
        samples.reserve(std::max<std::size_t>(3000, static_cast<std::size_t>(N) * curves.size() * 3));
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
        // The pieces of this span and what remains after it, for the
        // junction tangents.
        Curves pieces, remainders;
        std::vector<double> tangents;
        if (usable && m_tangencyImprovement) {
            for (const auto& c : curves) {
                HevKrRefPtr<KrxNurbsMonoForm> piece = HevKrMakeRef<KrxNurbsMonoForm>(*c);
                KrxNurbsMonoForm* rest = nullptr;
                if (i != distinct - 1) piece->SplitRaw(g, false, &rest);
                pieces.push_back(piece);
                remainders.push_back(rest != nullptr ? HevKrRefPtr<KrxNurbsMonoForm>::Adopt(rest)
                                                     : HevKrRefPtr<KrxNurbsMonoForm>());
            }
            SetJunctionTangents(pieces, remainders, previousTangents, tangents, nullptr);
        }
        if (usable) {
            for (int j = 0; j < N; ++j) {
                for (std::size_t c = 0; c < curves.size(); ++c) {
                    const double* p = &perCurve[c][3 * static_cast<std::size_t>(j)];
                    samples.insert(samples.end(), {p[0], p[1], p[2]});
                }
            }
            if (ownMode) {
                *parameters = fit;
            } else {
                // Arc lengths (or the list's values) mapped onto the span.
                const double last = fit.back();
                if (!(std::fabs(last) > 0.0)) usable = false;
                for (double& v : fit) v = spanStart + (v / last) * (g - spanStart);
            }
        }
        if (usable) {
            // Curves that the span's knots carry exactly are taken as they
            // are: smoothing would only pull them off themselves. A span with
            // junction tangents is always fitted, since its exact copy would
            // keep the kink.
            const bool conditioned =
                m_tangencyImprovement && curves.size() <= 2 && (!tangents.empty() || !previousTangents.empty());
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
                KrxMonoFormFitting plain(span, 3, static_cast<int>(curves.size()), N, common, commonSamples, mode);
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
                previousTangents = tangents;
                spanStart = g;
                continue;
            }
            // The fitter has no report mode or trace level to set.
            HevKrRefPtr<KrxNurbsMonoForm> piece;
            for (int attempt = conditioned ? 0 : 1; attempt < 2 && !piece; ++attempt) {
                KrxMonoFormFitting fitting(span, 3, static_cast<int>(curves.size()), N, fit, samples, mode);
                // A span whose conditions cannot be met is fitted without
                // them rather than lost.
                if (attempt == 0) {
                    std::vector<double> applied;
                    SetJunctionTangents(pieces, remainders, previousTangents, applied, &fitting);
                }
                fitting.SetSmoothing(1.0, 0, 4);
                bool solved = false;
                if (iterate) {
                    if (curves.size() > 2) fitting.SetFormFlags(std::vector<unsigned char>(curves.size(), 1));
                    solved = fitting.FitToTolerance(m_fittingTolerance, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                                    0.00872664626, 0.1, 0, true);
                    if (solved) fitting.GetResult(piece);
                } else {
                    solved = fitting.Solve();
                    double deviation = -1.0;
                    if (solved) fitting.GetResult(piece, &deviation);
                    // A plain fit that misses asks for a refit of the
                    // whole network.
                    if (piece && m_deviationControl && deviation > m_tolerance) m_refitRequest = 1;
                }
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
        previousTangents = tangents;
        spanStart = g;
    }
    if (out) family = out;
}

void HevKrSrfFromCurvesTopOperator220::RefitCurvesOnKnotVector(const Curves& curves,
                                                               HevKrRefPtr<KrxNurbsMonoForm>& family,
                                                               const KrxKnotVector& knots, bool iterate,
                                                               bool useOwnParameters,
                                                               std::vector<double>& parameters) {
    FitFamilyBySpans(curves, family, knots, iterate, useOwnParameters, &parameters);
}

double HevKrSrfFromCurvesTopOperator::MeasureCurveDeviation(const std::vector<double>& p, const Curves& curves,
                                                            const KrxNurbsDiPar* surface) {
    if (surface == nullptr) return 0.0;
    Krx3DPoint worst;
    // The curves at their knots; samples farther than five tolerances are
    // taken for points of another piece.
    return NormalDeviation(
        p, curves, *surface, 1e-11, 5.0 * m_tolerance,
        [](const KrxNurbsMonoForm& c) {
            std::vector<double> ts;
            const KrxKnotVector& kv = c.GetKnotVectorConst();
            for (int i = 0; i < kv.GetNumberOfKnots(); ++i) ts.push_back(kv.GetKnot(i));
            return ts;
        },
        worst);
}

double HevKrSrfFromCurvesTopOperator220::MeasureCurveDeviation(const std::vector<double>& p, const Curves& curves,
                                                               const KrxNurbsDiPar* surface) {
    if (surface == nullptr) return 0.0;
    Krx3DPoint worst;
    const double largest = NormalDeviation(
        p, curves, *surface, 1e-8, HUGE_VAL,
        [](const KrxNurbsMonoForm& c) {
            std::vector<double> ts;
            const KrxKnotVector& kv = c.GetKnotVectorConst();
            for (int level = 0; level < 12 && ts.size() < 100; ++level) kv.GetSampleParameters(ts, level, false, 0, 0);
            return ts;
        },
        worst);
    if (m_showDeviation) worst.ShowTmpNumber(largest, 1, 0, 4, nullptr, 5.0);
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
