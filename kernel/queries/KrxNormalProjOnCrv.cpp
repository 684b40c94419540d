// Normal projection onto a curve: sampling, start selection, the damped
// Newton iteration and the global search over the span bounds.
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/primitives/KrxVec3.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxCurveSpanBounds.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxSampling.h"
#include "kernel/queries/KrxTrustRadius.h"

#include <algorithm>
#include <cmath>

namespace {

// Limits for Iterate: steps, probe moves included, and trials within one step. Running out of
// steps ends in a false return; running out of trials takes the last trial as it is.
constexpr int kMaxIterations = 50;
constexpr int kMaxTrials = 10;

// Where the sign matters callers pass the point first, giving w = P - C. Then w . C' > 0 means
// that the distance falls as t grows, and the probe and bound tests are built on that.
inline void Diff(const double* a, const double* b, double* out) {
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// The curve's knot vector, read without the non-const access that families
// take as a possible edit (and answer by dropping their span bounds).
const KrxKnotVector* ReadKnots(KrxCurve* curve) {
    // The answer may be null, for instance for a surface curve without a parameter curve, so
    // callers test it.
    if (HevKrIsA<KrxNurbsMonoForm>(curve)) {
        return &static_cast<const KrxNurbsMonoForm*>(curve)->GetKnotVectorConst();
    }
    if (HevKrIsA<KrxNurbsPCurve>(curve)) {
        const KrxNurbsMonoForm* parameterCurve = static_cast<const KrxNurbsPCurve*>(curve)->GetParameterCurvePtr();
        return parameterCurve != nullptr ? &parameterCurve->GetKnotVectorConst() : nullptr;
    }
    return curve->GetKnotVector();
}

// Other kinds of curve have no span bounds here; ProjectGlobal turns the null into kFootNotFound.
std::shared_ptr<const KrxCurveSpanBounds> SpanBoundsOf(const KrxCurve* curve) {
    if (HevKrIsA<KrxNurbsMonoForm>(curve)) {
        return static_cast<const KrxNurbsMonoForm*>(curve)->GetSpanBounds();
    }
    if (HevKrIsA<KrxNurbsPCurve>(curve)) {
        return static_cast<const KrxNurbsPCurve*>(curve)->GetSpanBounds();
    }
    return nullptr;
}

bool IsFinitePoint(const Krx3DPoint& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

}  // namespace

KrxNormalProjOnCrv::KrxNormalProjOnCrv() { Init(); }

KrxNormalProjOnCrv::KrxNormalProjOnCrv(KrxCurve* curve) : m_curve(curve) {
    Init();
    FindViews();
}

KrxNormalProjOnCrv::KrxNormalProjOnCrv(const HevKrRefPtr<KrxCurve>& curve) : KrxNormalProjOnCrv(curve.Get()) {}

KrxNormalProjOnCrv::KrxNormalProjOnCrv(const Krx3DPoint& point, KrxCurve* curve) : m_point(point), m_curve(curve) {
    Init();
    FindViews();
}

KrxNormalProjOnCrv::KrxNormalProjOnCrv(const Krx3DPoint& point, const HevKrRefPtr<KrxCurve>& curve)
    : KrxNormalProjOnCrv(point, curve.Get()) {}

KrxNormalProjOnCrv::~KrxNormalProjOnCrv() = default;

// m_low above m_high is the mark for no bounds given; PrepareSamples replaces the pair 1, 0 with
// the curve's own range. Curve and point are not touched, so the constructors can set them
// beforehand.
void KrxNormalProjOnCrv::Init() {
    m_tolerance = 1e-8;
    m_low = 1.0;
    m_high = 0.0;
    m_newton = 0;
    m_sampled = 0;
    m_startGiven = 0;
    m_sampleParameters.clear();
    m_sampleCount = 0;
    m_nearest = 0;
}

// Has to run whenever m_curve changes, or ProjectClosedForm would go on using the former line.
void KrxNormalProjOnCrv::FindViews() {
    m_line = HevKrIsA<KrxLine>(m_curve) ? static_cast<KrxLine*>(m_curve) : nullptr;
}

// Samples and bounds belong to the former curve and are dropped. The point, the tolerance and a
// start given with SetPointAndStart stay.
void KrxNormalProjOnCrv::SetCurve(KrxCurve* curve) {
    m_curve = curve;
    FindViews();
    m_newton = 0;
    m_sampled = 0;
    m_low = 1.0;
    m_high = 0.0;
}

void KrxNormalProjOnCrv::SetCurve(const HevKrRefPtr<KrxCurve>& curve) { SetCurve(curve.Get()); }

// Widens the knot range on both sides so that feet on the curve's extension can be found: knots
// from 0 to 1 with margin 0.25 give -0.25 to 1.25. A margin that is not positive, or a curve
// without knots, goes back to no bounds.
void KrxNormalProjOnCrv::SetSearchMargin(double margin) {
    const KrxKnotVector* knots = m_curve != nullptr ? ReadKnots(m_curve) : nullptr;
    if (margin > 0.0 && knots != nullptr) {
        m_low = knots->GetFirstKnot() - margin;
        m_high = knots->GetLastKnot() + margin;
    } else {
        m_low = 1.0;
        m_high = 0.0;
    }
    // The samples were spread over the old bounds and have to be made again.
    m_sampled = 0;
}

void KrxNormalProjOnCrv::SetSearchBounds(double low, double high) {
    m_low = low;
    m_high = high;
    m_sampled = 0;
}

// Clearing the start sends Project to the closed forms and the global search, while
// SetPointAndStart sends it to the local iteration. The samples depend on curve and bounds alone,
// so a new point keeps them.
void KrxNormalProjOnCrv::SetPoint(const Krx3DPoint& point) {
    m_point = point;
    m_startGiven = 0;
}

void KrxNormalProjOnCrv::SetPointAndStart(const Krx3DPoint& point, double t0) {
    m_point = point;
    m_t = t0;
    m_startGiven = 1;
}

// Answers in three coordinates whatever the curve's dimension; D2 is zero when the second
// derivative was not asked for.
void KrxNormalProjOnCrv::Evaluate(double t, Eval& e, bool second) const {
    const int dimension = m_curve->GetDimension();
    if (dimension == 3) {
        m_curve->Evaluate(t, e.C, e.D1, second ? e.D2 : nullptr);
        if (!second) {
            e.D2[0] = e.D2[1] = e.D2[2] = 0.0;
        }
        return;
    }
    // The vectors lie at least three values apart. With dimension 2 the first derivative starts at
    // 3 and the third coordinate stays zero; with dimension 4 it starts at 4 and only the first
    // three coordinates are used.
    const std::size_t size = static_cast<std::size_t>(std::max(dimension, 3));
    std::vector<double> buffer(3 * size, 0.0);
    m_curve->Evaluate(t, buffer.data(), buffer.data() + size, second ? buffer.data() + 2 * size : nullptr);
    for (int k = 0; k < 3; ++k) {
        e.C[k] = buffer[k];
        e.D1[k] = buffer[size + k];
        e.D2[k] = second ? buffer[2 * size + k] : 0.0;
    }
}

// Has to run before a search: it turns missing bounds into real ones, sets the inner bounds and
// evaluates the sample points. The result then serves for many points, until the curve or the
// bounds change.
void KrxNormalProjOnCrv::PrepareSamples(int extra) {
    m_sampleParameters.clear();
    m_sampleCount = 0;
    if (m_curve == nullptr) {
        return;
    }
    const KrxKnotVector* knots = ReadKnots(m_curve);
    double a0 = m_curve->GetStartParameter();
    double b0 = m_curve->GetEndParameter();
    if (knots != nullptr && knots->GetNumberOfKnots() >= 2) {
        a0 = knots->GetFirstKnot();
        b0 = knots->GetLastKnot();
    }
    double rangeA = a0;
    double rangeB = b0;
    int n = 0;
    if (m_low > m_high) {
        m_low = a0;
        m_high = b0;
        n = knots != nullptr ? knots->GetNumberOfControlPoints() : 0;
    } else {
        // Bounds beyond the domain mean that the curve will be evaluated there, so extrapolation
        // is turned on. The samples themselves stay in the overlap with the domain.
        if (m_low < a0 || m_high > b0) {
            m_curve->SetExtrapolation(1);
        }
        rangeA = std::max(m_low, a0);
        rangeB = std::min(m_high, b0);
        n = rangeA <= rangeB ? CountGrevilleSamples(knots, rangeA, rangeB, 0.5) : 0;
    }
    n += extra;
    // Up to three candidates give no samples, and the start routines use the whole range instead.
    // Above that about half are asked for: 4 candidates give 3, 10 give 6. At least three samples
    // are needed for the neighbour differences in the start routines.
    if (n > 3) {
        m_sampleCount = (n + 2) / 2;
        DistributeGrevilleSamples(knots, m_sampleParameters, m_sampleCount, rangeA, rangeB);
    }
    // A trial less than one tolerance inside a search bound already goes through the bound test in
    // Iterate.
    m_innerLow = m_low + m_tolerance;
    m_innerHigh = m_high - m_tolerance;
    m_samplePoints.Resize(1, std::max(m_sampleCount, 1), 3, false);
    Eval e;
    for (int i = 0; i < m_sampleCount; ++i) {
        Evaluate(m_sampleParameters[i], e, false);
        double* p = m_samplePoints.GetVectorPointer(0, i);
        p[0] = e.C[0];
        p[1] = e.C[1];
        p[2] = e.C[2];
    }
    // First guess for the interval search in StartFromGuess.
    m_nearest = m_sampleCount / 2;
    m_sampled = 1;
}

// Starts at the sample nearest to the point, with a radius of about half the gap to its
// neighbours, so that the first steps do not run past them. Without samples it takes the middle of
// the search range and half its width.
void KrxNormalProjOnCrv::StartFromSamples() {
    const int n = m_sampleCount;
    if (n == 0) {
        m_t = 0.5 * (m_low + m_high);
        m_startRadius = 0.5 * (m_high - m_low);
        return;
    }
    const std::vector<double>& s = m_sampleParameters;
    int best = 0;
    double bestDistance = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* p = m_samplePoints.GetVectorPointer(0, i);
        double d[3];
        Diff(p, m_point.GetData(), d);
        const double distance = Vec3Dot(d, d);
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    m_t = s[best];
    if (best == 0) {
        m_startRadius = 0.5 * (s[1] - s[0]);
    } else if (best == n - 1) {
        m_startRadius = 0.5 * (s[n - 1] - s[n - 2]);
    } else {
        // Half the mean of the two gaps: for samples 0, 1 and 3 the middle one gives 0.25 * 3 =
        // 0.75, while the first one gives 0.5 * 1 = 0.5.
        m_startRadius = 0.25 * (s[best + 1] - s[best - 1]);
    }
}

// m_t stays as the caller set it; only the radius is derived from the samples around it.
void KrxNormalProjOnCrv::StartFromGuess() {
    const int n = m_sampleCount;
    if (n == 0) {
        m_startRadius = 0.5 * (m_high - m_low);
        return;
    }
    const std::vector<double>& s = m_sampleParameters;
    const double t = m_t;
    int i = m_nearest;
    LocateSampleInterval(s, n, t, i);
    // In the first interval the nearer sample decides. With samples 0, 1 and 3, t = 0.4 takes half
    // the first gap, 0.5, while t = 0.7 counts as sample 1 and takes 0.75. Moving i to 1 also
    // keeps s[i - 1] in range. The last interval mirrors this.
    if (i == 0) {
        if (s[1] - t > t - s[0]) {
            m_startRadius = 0.5 * (s[1] - s[0]);
            return;
        }
        i = 1;
    } else if (i == n - 2) {
        if (t - s[n - 2] > s[n - 1] - t) {
            m_startRadius = 0.5 * (s[n - 1] - s[n - 2]);
            return;
        }
    }
    m_startRadius = 0.25 * (s[i + 1] - s[i - 1]);
    m_nearest = i;
}

// Seeks a zero of g(t) = w . C', with w = P - C, at which the distance has a minimum, starting
// from m_t with radius m_startRadius. Newton steps are judged by g * g, other steps by the squared
// distance. m_t receives the parameter, m_newton is 1 for a foot confirmed in Newton mode, and
// m_boundStop is -1 or 1 when the low or high bound ended the search.
bool KrxNormalProjOnCrv::Iterate() {
    const double* P = m_point.GetData();
    const double tol = m_tolerance;
    Eval e;
    double w[3];
    double t = m_t;
    Evaluate(t, e, true);
    Diff(P, e.C, w);
    double R = m_startRadius;
    bool newton = false;
    double g = 0.0;
    double F = 0.0;
    m_boundStop = 0;

    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        double A = Vec3Dot(e.D1, e.D1);
        const double S = std::sqrt(A);
        // 1. residual and merit
        g = Vec3Dot(w, e.D1);
        if (!newton) {
            F = g * g;
        }
        // 2. mode
        if (A < 1e-12) {
            A = 1e-12;
            newton = false;
            g = 0.0;
            F = Vec3Dot(w, w);
        } else {
            // H is half the second derivative of the squared distance, so a positive H means a
            // minimum is near. On a circle of radius 2 run by angle, with P at distance 1 from the
            // centre, the near side gives 4 - 2 = 2 and Newton mode, the far side 4 - 6 = -2 and
            // no Newton mode, which keeps the farthest point from passing as a foot.
            const double H = A - Vec3Dot(w, e.D2);
            if (H > 1e-8 * A) {
                newton = true;
                A = H;
                F = g * g;
            } else {
                newton = false;
                F = Vec3Dot(w, w);
            }
        }
        // 3. convergence
        if (std::fabs(g) < tol * S) {
            if (newton) {
                m_t = t;
                m_newton = 1;
                return true;
            }
            // A stationary point that is not a minimum (or a flat spot):
            // probe both sides for a direction in which the distance falls.
            Eval probe;
            double wp[3];
            bool backward = false;
            bool forward = false;
            double threshold = tol;
            if (!(t < m_innerLow)) {
                const double tb = std::max(t - 100.0 * tol, m_low);
                Evaluate(tb, probe, false);
                Diff(P, probe.C, wp);
                // S is positive here, because the strict test above cannot hold for S = 0.
                const double q = Vec3Dot(wp, probe.D1) / S;
                if (q < -tol) {
                    backward = true;
                    // Forward now has to beat the backward slope and not just the tolerance, so
                    // the steeper side wins.
                    threshold = std::fabs(q);
                }
            }
            if (!(t > m_innerHigh)) {
                const double tf = std::min(t + 100.0 * tol, m_high);
                Evaluate(tf, probe, false);
                Diff(P, probe.C, wp);
                const double q = Vec3Dot(wp, probe.D1) / S;
                if (q > threshold) {
                    forward = true;
                }
            }
            // Neither side comes nearer, as for the centre of an arc, which is equally far from
            // all its points. The parameter is accepted, but with m_newton 0.
            if (!backward && !forward) {
                m_t = t;
                m_newton = 0;
                return true;
            }
            // Leaves the stationary point by a tenth of the start radius, enough to get off a
            // maximum.
            t += (forward ? 0.1 : -0.1) * m_startRadius;
            t = std::min(std::max(t, m_low), m_high);
            Evaluate(t, e, true);
            Diff(P, e.C, w);
            newton = false;
            continue;
        }
        // 4. step with trials
        double d = g / A;
        // Outside Newton mode tiny steps would creep: with R = 0.5 a step of 0.001 becomes 0.05.
        if (!newton && std::fabs(d) < 0.1 * R) {
            d = d > 0.0 ? 0.1 * R : -0.1 * R;
        }
        Eval trial;
        double wt[3];
        double tt = t;
        double Ft = F;
        for (int k = 0; k < kMaxTrials; ++k) {
            d = std::min(std::max(d, -R), R);
            // The change of merit that the model expects. In Newton mode it is (g - H d)^2 - g^2:
            // g = 2, H = 4 and d = 0.5 give (2 - 4) * 2 = -4, the whole of g^2. Otherwise it is
            // the slope of the squared distance times d.
            const double predicted = newton ? (d * A - 2.0 * g) * d * A : -2.0 * g * d;
            tt = t + d;
            // The second derivative is asked for because an accepted trial becomes the next e
            // without another evaluation.
            Evaluate(tt, trial, true);
            Diff(P, trial.C, wt);
            const double gt = Vec3Dot(wt, trial.D1);
            Ft = newton ? gt * gt : Vec3Dot(wt, wt);
            const double ratio = KrxTrustRadiusUpdate(F, Ft, predicted, d, newton, k == 0, R);
            // A refused trial goes round again with d clamped to R.
            if (ratio > 1e-4) {
                break;
            }
        }
        // 5. bounds: a trial beyond an inner bound is taken back onto the
        // search bound; where the slope there still points outwards, the
        // nearest point lies beyond it and the search stops.
        if (tt < m_innerLow || tt > m_innerHigh) {
            const bool below = tt < m_innerLow;
            const double tb = below ? std::max(m_low, tt) : std::min(m_high, tt);
            Evaluate(tb, trial, true);
            Diff(P, trial.C, wt);
            const double gb = Vec3Dot(wt, trial.D1);
            const double Sb = std::sqrt(Vec3Dot(trial.D1, trial.D1));
            if (below ? gb < -tol * Sb : gb > tol * Sb) {
                // m_t keeps the last accepted parameter and not the bound; SearchBeyond reads
                // m_boundStop and puts in the bound itself.
                m_t = t;
                m_newton = 0;
                m_boundStop = below ? -1 : 1;
                return false;
            }
            // The slope at the bound vanishes or points back inside, so the iteration goes on from
            // there.
            tt = tb;
            newton = true;
            F = gb * gb;
        } else if (newton) {
            F = Ft;
        }
        t = tt;
        e = trial;
        w[0] = wt[0];
        w[1] = wt[1];
        w[2] = wt[2];
    }
    // Out of steps with m_boundStop still 0, which SetLocalKind reports as kFootNotFound.
    m_t = t;
    m_newton = 0;
    return false;
}

// Without a given start the closed forms are tried first and then the global search; with one,
// only the local iteration runs, and it may settle in a minimum that is not the nearest.
bool KrxNormalProjOnCrv::Project(double& t) {
    if (m_curve == nullptr) {
        t = m_t;
        m_footKind = kFootNotFound;
        return false;
    }
    if (!m_startGiven) {
        if (!IsFinitePoint(m_point)) {
            m_footKind = kFootNotFound;
            return false;
        }
        // A copy, so that t is not disturbed when no closed form applies.
        double closedT = t;
        const int closed = ProjectClosedForm(m_point, closedT);
        if (closed >= 0) {
            t = closedT;
            return closed == 1;
        }
        if (!m_sampled) {
            PrepareSamples(0);
        }
        return ProjectGlobal(t);
    }
    if (!m_sampled) {
        PrepareSamples(0);
    }
    StartFromGuess();
    const bool ok = Iterate();
    SetLocalKind(ok);
    // t is written even when ok is false; the return value and the foot kind tell what it is
    // worth.
    t = m_t;
    return ok;
}

// Reads m_t and m_boundStop as Iterate left them, so it has to follow that call directly.
void KrxNormalProjOnCrv::SetLocalKind(bool ok) {
    if (ok) {
        const bool beyond = m_t < m_curve->GetStartParameter() || m_t > m_curve->GetEndParameter();
        m_footKind = beyond ? kFootBeyond : kFootInside;
    } else {
        m_footKind = m_boundStop != 0 ? kFootOnBound : kFootNotFound;
    }
}

// Answers 1 for a foot, 0 when the closed form applies but gives no foot, and -1 when there is no
// closed form. Callers treat 0 as final and go on to a search only for -1.
int KrxNormalProjOnCrv::ProjectClosedForm(const Krx3DPoint& point, double& t) {
    const int onCircle = ProjectOntoCircle(point, t);
    if (onCircle >= 0) {
        return onCircle;
    }
    if (m_line != nullptr) {
        bool onSegment = false;
        const double foot = m_line->ProjectParameter(point, onSegment);
        const double start = m_line->GetStartParameter();
        const double end = m_line->GetEndParameter();
        if (!std::isfinite(foot)) {
            m_footKind = kFootNotFound;
            return 0;
        }
        m_newton = 1;
        if (onSegment) {
            m_t = foot;
            m_footKind = (foot < start || foot > end) ? kFootBeyond : kFootInside;
        } else {
            // The foot left the segment: its nearer end is the nearest point.
            m_t = foot < start ? start : end;
            // An end is no perpendicular foot, so the answer is 0 although t is set: start 0, end
            // 1 and a foot at 1.4 give t = 1 and kFootOnBound.
            m_newton = 0;
            m_footKind = kFootOnBound;
        }
        t = m_t;
        return onSegment ? 1 : 0;
    }
    return -1;
}

// A distance that is not finite becomes HUGE_VAL, so it cannot win as the nearest.
double KrxNormalProjOnCrv::DistanceSqAt(double t) const {
    double C[3];
    EvaluateCurve3(*m_curve, t, C);
    double w[3];
    Diff(m_point.GetData(), C, w);
    const double d = Vec3Dot(w, w);
    return std::isfinite(d) ? d : HUGE_VAL;
}

// True when going outwards from t, below it for low and above it otherwise, still brings the curve
// nearer. It is the same test as the one at the bounds in Iterate. With a zero derivative both
// sides compare 0 with 0 and the answer is false.
bool KrxNormalProjOnCrv::FallsOutward(double t, bool low) const {
    Eval e;
    Evaluate(t, e, false);
    double w[3];
    Diff(m_point.GetData(), e.C, w);
    const double g = Vec3Dot(w, e.D1);
    const double S = std::sqrt(Vec3Dot(e.D1, e.D1));
    return low ? g < -m_tolerance * S : g > m_tolerance * S;
}

// Searches the extension between one domain end and the search bound by lending Iterate a narrower
// range. With domain 0 to 1 and bounds -0.5 to 1.5 the low side runs from -0.5 to 0, starting at 0
// with radius 0.25. The outputs count only when the answer is true.
bool KrxNormalProjOnCrv::SearchBeyond(bool lowSide, double domainStart, double domainEnd, double& t,
                                      double& distanceSq, bool& onBound) {
    const double end = lowSide ? domainStart : domainEnd;
    const double bound = lowSide ? m_low : m_high;
    if (lowSide ? !(bound < end) : !(bound > end)) {
        return false;
    }
    if (!FallsOutward(end, lowSide)) {
        return false;  // the distance grows beyond the end: nothing nearer there
    }
    // Iterate works on these members, so they are restored before the result is judged. m_t and
    // m_newton are not, and ProjectGlobal sets both once it has a winner.
    const double savedLow = m_low;
    const double savedHigh = m_high;
    const double savedInnerLow = m_innerLow;
    const double savedInnerHigh = m_innerHigh;
    const double savedRadius = m_startRadius;
    m_low = lowSide ? bound : end;
    m_high = lowSide ? end : bound;
    m_innerLow = m_low + m_tolerance;
    m_innerHigh = m_high - m_tolerance;
    m_startRadius = 0.5 * (m_high - m_low);
    m_t = end;
    const bool ok = Iterate();
    const int stop = m_boundStop;
    const double reached = m_t;
    m_low = savedLow;
    m_high = savedHigh;
    m_innerLow = savedInnerLow;
    m_innerHigh = savedInnerHigh;
    m_startRadius = savedRadius;
    onBound = false;
    if (ok && std::isfinite(reached)) {
        t = reached;
    } else if (stop == (lowSide ? -1 : 1)) {
        // The distance still falls at the search bound: the bound answers.
        t = bound;
        onBound = true;
    } else {
        // This also covers a stop at the domain end, where the distance falls back into the domain
        // that ProjectGlobal searches separately.
        return false;  // a stalled iteration is no answer
    }
    distanceSq = DistanceSqAt(t);
    return std::isfinite(distanceSq);
}

// Takes the nearest foot within the domain from the span bounds, lets both extensions compete with
// it, then classifies the winner. It needs PrepareSamples first, which makes m_low and m_high real
// bounds. t stays as it was when the kind is kFootNotFound.
bool KrxNormalProjOnCrv::ProjectGlobal(double& t) {
    const std::shared_ptr<const KrxCurveSpanBounds> bounds = SpanBoundsOf(m_curve);
    if (bounds == nullptr) {
        m_footKind = kFootNotFound;
        m_newton = 0;
        return false;
    }
    const double a0 = m_curve->GetStartParameter();
    const double b0 = m_curve->GetEndParameter();
    const double from = std::max(m_low, a0);
    const double to = std::min(m_high, b0);
    if (!(from <= to)) {
        // Bounds that miss the domain altogether leave only the extension:
        // the local iteration searches it.
        StartFromSamples();
        const bool ok = Iterate();
        SetLocalKind(ok);
        if (m_footKind == kFootNotFound) {
            return false;
        }
        t = m_t;
        return ok;
    }
    bool found = false;
    double bestT = 0.0;
    double bestD = 0.0;
    {
        // The nearest sample seeds the search.
        double seedT = 0.0;
        // A negative distance means no seed yet.
        double seedD = -1.0;
        // The sample points lie three values apart (sized so in PrepareSamples).
        const double* samples = m_sampleCount > 0 ? m_samplePoints.GetVectorPointer(0, 0) : nullptr;
        for (int i = 0; samples != nullptr && i < m_sampleCount; ++i) {
            const double s = m_sampleParameters[static_cast<std::size_t>(i)];
            // The samples were spread over the knot range, which need not equal the range from
            // start to end parameter used here.
            if (s < from || s > to) {
                continue;
            }
            const double* p = samples + 3 * i;
            double d[3];
            Diff(p, m_point.GetData(), d);
            const double distance = Vec3Dot(d, d);
            if (std::isfinite(distance) && (seedD < 0.0 || distance < seedD)) {
                seedD = distance;
                seedT = s;
            }
        }
        const KrxCurveSpanBounds::Answer answer =
            bounds->FindNearest(*m_curve, m_point.GetData(), from, to, seedT, seedD);
        // A search that reports itself exhausted gives no foot at all, even if it had a candidate.
        if (answer.exhausted) {
            m_footKind = kFootNotFound;
            m_newton = 0;
            return false;
        }
        if (answer.found) {
            found = true;
            bestT = answer.t;
            bestD = answer.distanceSq;
        }
    }
    bool onBound = false;
    for (const bool lowSide : {true, false}) {
        double beyondT = 0.0;
        double beyondD = 0.0;
        bool beyondOnBound = false;
        // The strict comparison keeps the foot in the domain on a tie: against 4.0 an extension at
        // 2.5 wins, one at 4.0 does not.
        if (SearchBeyond(lowSide, a0, b0, beyondT, beyondD, beyondOnBound) && (!found || beyondD < bestD)) {
            found = true;
            bestT = beyondT;
            bestD = beyondD;
            onBound = beyondOnBound;
        }
    }
    if (!found) {
        m_footKind = kFootNotFound;
        m_newton = 0;
        return false;
    }
    if (!onBound) {
        // A foot on a search bound inside the domain, with the distance still
        // falling outwards, lies on the bound.
        onBound = (bestT <= m_low && FallsOutward(bestT, true)) || (bestT >= m_high && FallsOutward(bestT, false));
    }
    m_t = bestT;
    t = bestT;
    // The answer is false although t is set: the bound is the nearest point allowed, but not a
    // perpendicular foot.
    if (onBound) {
        m_footKind = kFootOnBound;
        m_newton = 0;
        return false;
    }
    m_footKind = (bestT < a0 || bestT > b0) ? kFootBeyond : kFootInside;
    m_newton = 1;
    return true;
}

// Always searches globally, whatever start was given before, and uses t only for the result.
bool KrxNormalProjOnCrv::ProjectPoint(const Krx3DPoint& point, double& t) {
    if (m_curve == nullptr || !IsFinitePoint(point)) {
        m_footKind = kFootNotFound;
        return false;
    }
    const int closed = ProjectClosedForm(point, t);
    if (closed >= 0) {
        return closed == 1;
    }
    // Set only now, because the closed forms take the point as an argument; on lines and circles
    // m_point keeps its former value.
    m_point = point;
    if (!m_sampled) {
        // The two extra candidates let a parameter curve with just two control points have
        // samples: 2 + 2 = 4 gives 3, where 2 alone would give none. Samples that already exist
        // are used as they are.
        PrepareSamples(m_curve->GetKind() == KrxCurve::kPCurve ? 2 : 0);
    }
    return ProjectGlobal(t);
}

// t is the start on entry and the result on return. Only the local iteration runs, so the foot
// belongs to the neighbourhood of the guess; a closed form ignores the guess.
bool KrxNormalProjOnCrv::ProjectPointFrom(const Krx3DPoint& point, double& t) {
    if (m_curve == nullptr) {
        m_footKind = kFootNotFound;
        return false;
    }
    const int closed = ProjectClosedForm(point, t);
    if (closed >= 0) {
        return closed == 1;
    }
    m_point = point;
    m_t = t;
    if (!m_sampled) {
        PrepareSamples(0);
    }
    StartFromGuess();
    const bool ok = Iterate();
    SetLocalKind(ok);
    // Written on failure too, so a caller that needs its guess again must keep a copy.
    t = m_t;
    return ok;
}
