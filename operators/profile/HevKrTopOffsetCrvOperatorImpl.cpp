/*
 * Offsets a curve on a support body by sampling each edge curve, walking every sample sideways
 * over the support and fitting a new curve through the moved points. A law set beforehand gives
 * the distance of each walk from the sample's place along the whole chain. Run ties this together:
 * it checks input and law, builds the chain's common parameters, moves and fits edge by edge, and
 * makes a body of the fitted curves. One point that cannot be moved or one curve that cannot be
 * fitted fails the whole run, with the result left empty.
 */
#include "operators/profile/HevKrTopOffsetCrvOperatorImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxCurveDeviation.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace {

// Samples inside every knot span of an edge's curve, and at least this many
// along an edge.
constexpr int kOffsetSamplesPerSpan = 8;
constexpr int kOffsetMinimumSamples = 33;
// The walk along the support: steps of at most this length, between these
// counts.
constexpr double kOffsetStepLength = 0.25;
// A distance of 3 asks for ceil(3 / 0.25) = 12 steps and gets 32; 20 gets 80; 200 asks for 800 and
// gets 512, so its steps grow to about 0.39.
constexpr int kOffsetMinimumSteps = 32;
constexpr int kOffsetMaximumSteps = 512;
// The moved points' curve is fitted this close to them.
constexpr double kOffsetFitTolerance = 1e-5;
// A moved point farther than this from the support has left it.
constexpr double kOffsetOnSupport = 1e-3;

Krx3DPoint OffsetPoint(const double* p) { return Krx3DPoint(p[0], p[1], p[2]); }

// The support surface a walk runs on: the face nearest to its start, its
// surface, and the face's orientation for the normal.
struct OffsetWalk {
    HevKrRefPtr<HevKrTopFace> face;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    double uv[2] = {0.0, 0.0};

    bool Start(const HevKrTopBody& support, const Krx3DPoint& point) {
        std::pair<double, double> parameters(0.0, 0.0);
        // Written as a negated comparison so that a NaN distance is refused together with a
        // negative one.
        if (!(support.ClosestFace(point, face, &parameters) >= 0.0) || !face) {
            return false;
        }
        face->GetSurface(surface, true);
        uv[0] = parameters.first;
        uv[1] = parameters.second;
        return static_cast<bool>(surface);
    }
    // Projects the point onto the surface: locally from the current
    // parameters, over the whole surface when the local foot is not the
    // point's (it stuck, or landed farther than the point is from where the
    // walk stands).
    bool Project(const Krx3DPoint& point, double reach, Krx3DPoint& foot, Krx3DVector& normal) {
        // The search works on a copy, so a failed projection leaves uv where the walk last stood.
        double next[2] = {uv[0], uv[1]};
        const double local = surface->ClosestPoint(point, next, true);
        bool found = local >= 0.0 && std::isfinite(next[0]) && std::isfinite(next[1]);
        if (found) {
            Krx3DPoint at;
            const double uvNext[2] = {next[0], next[1]};
            surface->EvaluatePointTo(uvNext, at);
            // Parameters that did not change at all count as stuck, even when the foot is near. At
            // the walk's start the reach is infinite, so there only this test can send the point
            // on to the full search.
            found = at.DistanceTo(point) <= reach && (next[0] != uv[0] || next[1] != uv[1] || reach == 0.0);
        }
        if (!found) {
            next[0] = uv[0];
            next[1] = uv[1];
            if (!(surface->ClosestPoint(point, next, false) >= 0.0) || !std::isfinite(next[0]) ||
                !std::isfinite(next[1])) {
                return false;
            }
        }
        uv[0] = next[0];
        uv[1] = next[1];
        face->EvaluatePointAndNormal(uv[0], uv[1], foot, normal);
        const double n = normal.Length();
        if (!(n > 0.0)) {
            return false;
        }
        // OffsetAlongSupport removes the normal part of a step with a dot product, which is right
        // only for a unit normal.
        normal = normal * (1.0 / n);
        return true;
    }
};

// Walks from the point on the support across the tangent by the distance
// (measured along the support); false when the walk leaves the support.
bool OffsetAlongSupport(const HevKrTopBody& support, const Krx3DPoint& point, const Krx3DVector& tangent,
                        double distance, Krx3DPoint& out) {
    OffsetWalk walk;
    if (!walk.Start(support, point)) {
        return false;
    }
    Krx3DPoint at;
    Krx3DVector normal;
    if (!walk.Project(point, std::numeric_limits<double>::infinity(), at, normal)) {
        return false;
    }
    // With the normal (0, 0, 1) and the tangent (1, 0, 0) this is (0, 1, 0). A zero tangent, or
    // one parallel to the normal, gives no direction to walk in and fails the point.
    Krx3DVector across = normal.Cross(tangent);
    if (!(across.Length() > 0.0)) {
        return false;
    }
    across.Normalize();
    // A negative distance becomes a walk the other way by its size, so the loop below has only to
    // count upwards.
    if (distance < 0.0) {
        across = -across;
        distance = -distance;
    }
    const int steps = std::min(kOffsetMaximumSteps,
                               std::max(kOffsetMinimumSteps, static_cast<int>(std::ceil(distance / kOffsetStepLength))));
    const double h = distance / steps;
    // The sum of the chords really covered. The factor 1 - 1e-12 in the loop keeps a rounding
    // remainder from starting one more, almost empty step.
    double walked = 0.0;
    // The fixed steps, then short ones that take up what projecting onto a
    // bent support shortened.
    for (int step = 0; step < steps + 4 && walked < distance * (1.0 - 1e-12); ++step) {
        const double length = std::min(h, distance - walked);
        Krx3DPoint next;
        Krx3DVector nextNormal;
        // The reach is half a step: a local foot farther than that from the stepped-out point is
        // not trusted, and Project searches the whole surface.
        if (!walk.Project(at + across * length, 0.5 * length, next, nextNormal)) {
            return false;
        }
        Krx3DVector moved = next - at;
        const double chord = moved.Length();
        if (!(chord > 0.0)) {
            return false;
        }
        walked += chord;
        // Straight on: the step's direction in the new tangent plane.
        moved = moved - nextNormal * moved.Dot(nextNormal);
        if (!(moved.Length() > 0.0)) {
            return false;
        }
        across = moved * (1.0 / moved.Length());
        at = next;
        normal = nextNormal;
    }
    Krx3DPoint foot;
    // The steps above ask only the surface of the face the walk started on. This last test asks
    // the whole body, so an end point more than 1e-3 away from it is refused.
    if (!(support.ClosestPoint(at, &foot, nullptr, 0.0) >= 0.0) || foot.DistanceTo(at) > kOffsetOnSupport) {
        return false;
    }
    out = at;
    return std::isfinite(at[0]) && std::isfinite(at[1]) && std::isfinite(at[2]);
}

// A cubic curve through the points at the parameters, its knots refined
// until it passes within the fit tolerance of every point.
HevKrRefPtr<KrxNurbsMonoForm> OffsetFit(const std::vector<double>& parameters, const std::vector<double>& points) {
    const int n = static_cast<int>(parameters.size());
    if (n < 2) {
        return HevKrRefPtr<KrxNurbsMonoForm>();
    }
    // Two points give order 2, three give order 3, and from four points on the curve is cubic.
    const int order = std::min(4, n);
    const KrxKnotVector knots(order, parameters.front(), parameters.back(), 1e-9);
    KrxMonoFormFitting fitting(knots, 3, 1, n, parameters, points, 1);
    if (!fitting.FitToTolerance(kOffsetFitTolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.00872664626, 0.1,
                                std::max(4, n - order), true)) {
        return HevKrRefPtr<KrxNurbsMonoForm>();
    }
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    return result;
}

}  // namespace

HevKrTopOffsetCrvOperatorImpl::HevKrTopOffsetCrvOperatorImpl(HevKrTopObjectImpl* input, HevKrTopBodyImpl* support,
                                                             HevKrJournalImpl* journal, HevKrConfig* config)
    : m_input(input), m_support(support), m_journal(journal), m_config(config) {}

HevKrTopOffsetCrvOperatorImpl::HevKrTopOffsetCrvOperatorImpl(HevKrTopObjectImpl* input, const KrxMatPlane& plane,
                                                             HevKrJournalImpl* journal, HevKrConfig* config)
    : m_input(input), m_journal(journal), m_config(config) {
    // Without an input there is no object to make the factory from; the support stays null and Run
    // then returns false.
    if (!m_input) return;
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_input.Get(), false);
    CreatePlaneBodyImpl(factory.Get(), m_support, plane);
    m_planeSupport = true;
}

HevKrTopOffsetCrvOperatorImpl::~HevKrTopOffsetCrvOperatorImpl() = default;

double HevKrTopOffsetCrvOperatorImpl::LawDistance(double s) const {
    // Entries beyond the shorter list are ignored: three parameters with two values make a law of
    // two entries.
    const std::size_t n = std::min(m_lawParameters.size(), m_lawValues.size());
    if (n == 0) {
        return 0.0;
    }
    if (n == 1 || m_lawKind == 0) {
        return m_lawValues.front();
    }
    // The chain's fraction as a law parameter.
    const double q0 = m_lawParameters.front();
    // Values of s outside [0, 1] are held at the ends. With parameters {0, 10} and values {2, 6},
    // s = 0.25 gives q = 2.5 and f = 0.25: kind 1 returns 3, while kind 2 turns f into 0.15625 and
    // returns 2.625.
    const double q = q0 + std::min(1.0, std::max(0.0, s)) * (m_lawParameters[n - 1] - q0);
    // The parameters may also fall from first to last, and the search turns its comparison round
    // for that. The bound i + 2 < n keeps i + 1 a valid entry, so the last interval takes whatever
    // is left.
    const bool rising = m_lawParameters[n - 1] >= q0;
    std::size_t i = 0;
    while (i + 2 < n && (rising ? q > m_lawParameters[i + 1] : q < m_lawParameters[i + 1])) {
        ++i;
    }
    const double a = m_lawParameters[i];
    const double b = m_lawParameters[i + 1];
    // Two equal parameters would divide by zero; f = 0 gives the interval's first value instead.
    double f = b != a ? (q - a) / (b - a) : 0.0;
    f = std::min(1.0, std::max(0.0, f));
    if (m_lawKind == 2) {
        f = f * f * (3.0 - 2.0 * f);
    }
    return m_lawValues[i] + f * (m_lawValues[i + 1] - m_lawValues[i]);
}

bool HevKrTopOffsetCrvOperatorImpl::Run() {
    m_result.Reset();
    m_secondResult.Reset();
    // The type check has to come first, because the input is later cast to a body without another
    // test.
    if (!m_input || !m_support || !m_input->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
        return false;
    }
    if (std::min(m_lawParameters.size(), m_lawValues.size()) == 0) {
        return false;
    }
    // One NaN in the law would spread through LawDistance into the moved points, so the law is
    // checked before any geometry is touched.
    for (std::size_t i = 0; i < m_lawValues.size(); ++i) {
        if (!std::isfinite(m_lawValues[i]) || (i < m_lawParameters.size() && !std::isfinite(m_lawParameters[i]))) {
            return false;
        }
    }
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (!factory || factory->GetOrCreateImpl(true) == nullptr) {
        return false;
    }
    const HevKrRefPtr<HevKrTopBody> curveBody = factory->WrapBody(static_cast<HevKrTopBodyImpl*>(m_input.Get()));
    const HevKrRefPtr<HevKrTopBody> support = factory->WrapBody(m_support.Get());
    if (!curveBody || !support) {
        return false;
    }
    HevKrRefPtr<KrxWire> chain;
    curveBody->GetOrientedEdgeWire(chain);
    if (!chain || chain->GetCurveCount() < 1 || !chain->BuildFullParametrisation(false, true)) {
        return false;
    }
    const double total = chain->GetEndParameter();
    if (!(total > 0.0) || !std::isfinite(total)) {
        return false;
    }
    HevKrRefPtr<KrxWire> offset = HevKrMakeRef<KrxWire>();
    for (int i = 0; i < chain->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        chain->GetCurve(curve, i);
        if (!curve) {
            return false;
        }
        const std::vector<double> samples = CurveSampleParameters(*curve, curve->GetStartParameter(), curve->GetEndParameter(), kOffsetSamplesPerSpan, kOffsetMinimumSamples);
        std::vector<double> points;
        points.reserve(samples.size() * 3);
        for (double t : samples) {
            double p[3] = {0.0, 0.0, 0.0};
            double d[3] = {0.0, 0.0, 0.0};
            curve->Evaluate(t, p, d);
            // The place on the whole chain and not on this edge, so the law runs on across the
            // joints instead of starting again at each edge.
            const double s = chain->CurveToWireParameter(i, t) / total;
            Krx3DPoint moved;
            if (!OffsetAlongSupport(*support, OffsetPoint(p), Krx3DVector(d[0], d[1], d[2]), LawDistance(s), moved)) {
                return false;
            }
            points.insert(points.end(), {moved[0], moved[1], moved[2]});
        }
        // The fit uses the source curve's own sample parameters, so the offset curve at t belongs
        // to the source point at t.
        HevKrRefPtr<KrxNurbsMonoForm> fitted = OffsetFit(samples, points);
        if (!fitted) {
            return false;
        }
        offset->AddCurve(HevKrRefPtr<KrxCurve>(fitted));
    }
    // A single offset curve becomes a body directly; two or more go through the wire.
    const HevKrRefPtr<HevKrTopBody> body =
        offset->GetCurveCount() == 1
            ? factory->CreateBodyFromCurve(m_config.Get(), [&] {
                  HevKrRefPtr<KrxCurve> only;
                  offset->GetCurve(only, 0);
                  return only;
              }(), true)
            : factory->CreateBodyFromWire(m_config.Get(), offset, true, 0.0, 0.0);
    if (!body) {
        return false;
    }
    m_result = GetTopObjectImpl(body.Get());
    return static_cast<bool>(m_result);
}

void HevKrTopOffsetCrvOperatorImpl::SetLaw(const std::vector<double>& parameters, const std::vector<double>& values,
                                           int kind) {
    m_lawParameters = parameters;
    m_lawValues = values;
    m_lawKind = kind;
}

void HevKrTopOffsetCrvOperatorImpl::SetConstantLaw(double start, double end, int kind) {
    m_lawParameters = {0.0, 1.0};
    m_lawValues = {start, end};
    // A start of 2 and an end of 2.0005 differ by less than 0.001, so the kind becomes 0 and
    // LawDistance returns 2 everywhere.
    m_lawKind = std::fabs(start - end) < 0.001 ? 0 : kind;
}

// The three values are not read; getting a result again takes another Run.
void HevKrTopOffsetCrvOperatorImpl::RefreshResult(double, double, double) { m_result.Reset(); }
