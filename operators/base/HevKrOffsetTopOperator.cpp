#include "operators/base/HevKrOffsetTopOperator.h"

#include "kernel/continuity/KrxMorphingRefit.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {

// The built-in measurement: it samples iso-lines of the faces, and the
// iso-line implementation yields no curves, so it never finds a distance.
class IsoLineDeviationMeasure : public HevKrFaceDeviationMeasure {
public:
    bool SetInputs(const std::vector<HevKrRefPtr<HevKrTopBody>>& first,
                   const std::vector<HevKrRefPtr<HevKrTopBody>>& second, unsigned char, int) override {
        return !first.empty() && !second.empty();
    }
    bool GetExtremeDeviations(double, double&, double&, double&) override { return false; }
};

HevKrFaceDeviationMaker& DeviationMaker() {
    static HevKrFaceDeviationMaker maker;
    return maker;
}

// ---- the fit of the exact offset of a face

// Measuring points per span and direction, the rounds of refinement, and the
// most control points a direction may reach.
constexpr int kOffsetSamplesPerSpan = 5;
// The fit's own measuring points per span: three to a degree, so that a
// wave between its interpolated samples is seen.
int OffsetFitSamples(int order) { return std::max(kOffsetSamplesPerSpan, 3 * order); }
constexpr int kOffsetRounds = 8;
constexpr int kOffsetMostControlPoints = 300;
// The highest order an automatic order takes: beyond it a span carries no
// more of a smooth offset, only more work.
constexpr int kOffsetAutomaticOrder = 6;
// Where the cross product of the derivatives is shorter than this share of
// the longer one squared (a pole: one derivative vanishes, up to the
// rounding of a surface far from the origin), the normal is not defined
// there and is taken a little inside instead.
constexpr double kOffsetDegenerateNormal = 1e-9;

bool NormalDefined(const Krx3DVector& su, const Krx3DVector& sv, double length) {
    const double longer = std::max(su.Length(), sv.Length());
    return std::isfinite(length) && longer > 0.0 && length > kOffsetDegenerateNormal * longer * longer;
}

// The surface's unit normal at (u, v) turned by the sense; at a point where
// it is not defined (a pole), the mean of the normals a little inside.
bool OffsetNormal(const KrxNurbsDiPar& surface, double u, double v, int sense, Krx3DVector& normal) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    auto raw = [&](double a, double b, Krx3DVector& n) {
        const double uv[2] = {a, b};
        Krx3DVector su, sv;
        surface.EvaluateFirstTo(uv, su, sv);
        n = su.Cross(sv);
        const double length = n.Length();
        if (!NormalDefined(su, sv, length)) return false;
        n *= 1.0 / length;
        return true;
    };
    if (!raw(u, v, normal)) {
        const double du = 1e-6 * (u1 - u0), dv = 1e-6 * (v1 - v0);
        Krx3DVector sum(0, 0, 0), n;
        int count = 0;
        for (const double a : {u - du, u + du})
            for (const double b : {v - dv, v + dv})
                if (a >= u0 && a <= u1 && b >= v0 && b <= v1 && raw(a, b, n)) {
                    sum += n;
                    ++count;
                }
        if (count == 0 || !(sum.Length() > 0.0)) return false;
        normal = sum * (1.0 / sum.Length());
    }
    normal *= static_cast<double>(sense);
    return true;
}

// The exact offset point of the surface at (u, v).
bool OffsetPoint(const KrxNurbsDiPar& surface, double u, double v, int sense, double distance, Krx3DPoint& out) {
    Krx3DVector normal;
    if (!OffsetNormal(surface, u, v, sense, normal)) return false;
    const double uv[2] = {u, v};
    surface.EvaluatePointTo(uv, out);
    out = out + normal * distance;
    return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

// The principal curvatures at (u, v) with respect to the sense-turned normal:
// positive where the surface bends towards the normal.
bool PrincipalCurvatures(const KrxNurbsDiPar& surface, double u, double v, int sense, double& k1, double& k2) {
    const double uv[2] = {u, v};
    Krx3DVector su, sv, suu, suv, svv;
    surface.EvaluateFirstTo(uv, su, sv);
    surface.EvaluateSecondTo(uv, suu, suv, svv);
    Krx3DVector n = su.Cross(sv);
    const double length = n.Length();
    if (!NormalDefined(su, sv, length)) return false;
    n *= static_cast<double>(sense) / length;
    const double E = su.Dot(su), F = su.Dot(sv), G = sv.Dot(sv);
    const double L = suu.Dot(n), M = suv.Dot(n), N = svv.Dot(n);
    const double det = E * G - F * F;
    if (!(det > 0.0)) return false;
    const double H = (E * N - 2.0 * F * M + G * L) / (2.0 * det);
    const double K = (L * N - M * M) / det;
    const double root = std::sqrt(std::max(0.0, H * H - K));
    k1 = H + root;
    k2 = H - root;
    return std::isfinite(k1) && std::isfinite(k2);
}

// Parameters of every span of the knot vector, kOffsetSamplesPerSpan each
// (ends included), with the span each belongs to.
void OffsetSpanSamples(const KrxKnotVector& knots, std::vector<double>& at, std::vector<int>& span,
                       int perSpan = kOffsetSamplesPerSpan) {
    at.clear();
    span.clear();
    const int spans = knots.GetNumberOfKnots() - 1;
    for (int i = 0; i < spans; ++i) {
        const double a = knots.GetKnot(i), b = knots.GetKnot(i + 1);
        for (int s = 0; s < perSpan; ++s) {
            at.push_back(a + (b - a) * s / perSpan);
            span.push_back(i);
        }
    }
    at.push_back(knots.GetLastKnot());
    span.push_back(spans - 1);
}

// The knot vector of a direction of the fit: the surface's own knots, each
// raised with the order so that the fit is as smooth there as the surface.
KrxKnotVector OffsetKnots(const KrxKnotVector& own, int order) {
    const int raise = order - own.GetOrder();
    std::vector<double> knots;
    std::vector<int> multiplicities;
    const int count = own.GetNumberOfKnots();
    for (int i = 0; i < count; ++i) {
        knots.push_back(own.GetKnot(i));
        const bool end = i == 0 || i == count - 1;
        multiplicities.push_back(end ? order : std::max(1, std::min(order - 1, own.GetMultiplicity(i) + raise)));
    }
    return KrxKnotVector(order, count, knots.data(), multiplicities.data());
}

// Where the surface closes on itself (its first and last iso-lines of a
// direction are one line) and where a side collapses to a point (a pole).
// Sides: 0 u start, 1 u end, 2 v start, 3 v end.
struct OffsetClosure {
    bool closed[2] = {false, false};
    bool collapsed[4] = {false, false, false, false};
};

constexpr int kClosureSamples = 16;

Krx3DPoint SidePoint(const KrxNurbsDiPar& surface, int side, double s) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    const double uv[2] = {side < 2 ? (side == 0 ? u0 : u1) : u0 + (u1 - u0) * s,
                          side < 2 ? v0 + (v1 - v0) * s : (side == 2 ? v0 : v1)};
    Krx3DPoint p;
    surface.EvaluatePointTo(uv, p);
    return p;
}

OffsetClosure FindClosure(const KrxNurbsDiPar& surface) {
    OffsetClosure closure;
    double extent = 1.0;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k <= kClosureSamples; k += 4) {
            const Krx3DPoint p = SidePoint(surface, side, static_cast<double>(k) / kClosureSamples);
            extent = std::max({extent, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
        }
    const double same = 1e-9 * extent;
    for (int side = 0; side < 4; ++side) {
        const Krx3DPoint first = SidePoint(surface, side, 0.0);
        bool collapsed = true;
        for (int k = 1; k <= kClosureSamples && collapsed; ++k)
            collapsed = SidePoint(surface, side, static_cast<double>(k) / kClosureSamples).DistanceTo(first) <= same;
        closure.collapsed[side] = collapsed;
    }
    for (int dir = 0; dir < 2; ++dir) {
        bool closed = !closure.collapsed[2 * dir] && !closure.collapsed[2 * dir + 1];
        for (int k = 0; k <= kClosureSamples && closed; ++k) {
            const double s = static_cast<double>(k) / kClosureSamples;
            closed = SidePoint(surface, 2 * dir, s).DistanceTo(SidePoint(surface, 2 * dir + 1, s)) <= same;
        }
        closure.closed[dir] = closed;
    }
    return closure;
}

// Gives the fit the closure of the surface: a closed direction's first and
// last control lines made one (their mean), and a pole's side collapsed onto
// the mean of the exact offset points there, when those lie together (a
// smooth pole: the offset of a sphere's pole is a point; a cone's tip offsets
// to a circle and is left as fitted). The fit is measured after this.
void ApplyClosure(const KrxNurbsDiPar& surface, const OffsetClosure& closure, int sense, double distance,
                  double tolerance, KrxNurbsDiPar& fit) {
    if (fit.IsRational()) return;
    const int nU = fit.GetNumberOfControlPointsU(), nV = fit.GetNumberOfControlPointsV();
    if (nU < 2 || nV < 2) return;
    if (closure.closed[0]) {
        for (int j = 0; j < nV; ++j) {
            Krx3DPoint a, b;
            fit.GetControlPoint(0, j, a);
            fit.GetControlPoint(nU - 1, j, b);
            const Krx3DPoint mean = a + (b - a) * 0.5;
            fit.SetControlPoint(0, j, mean);
            fit.SetControlPoint(nU - 1, j, mean);
        }
    }
    if (closure.closed[1]) {
        for (int i = 0; i < nU; ++i) {
            Krx3DPoint a, b;
            fit.GetControlPoint(i, 0, a);
            fit.GetControlPoint(i, nV - 1, b);
            const Krx3DPoint mean = a + (b - a) * 0.5;
            fit.SetControlPoint(i, 0, mean);
            fit.SetControlPoint(i, nV - 1, mean);
        }
    }
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    for (int side = 0; side < 4; ++side) {
        if (!closure.collapsed[side]) continue;
        std::vector<Krx3DPoint> points;
        for (int k = 0; k < kClosureSamples; ++k) {
            const double s = (k + 0.5) / kClosureSamples;
            const double u = side < 2 ? (side == 0 ? u0 : u1) : u0 + (u1 - u0) * s;
            const double v = side < 2 ? v0 + (v1 - v0) * s : (side == 2 ? v0 : v1);
            Krx3DPoint p;
            if (!OffsetPoint(surface, u, v, sense, distance, p)) return;
            points.push_back(p);
        }
        Krx3DVector sum(0, 0, 0);
        for (const Krx3DPoint& p : points) sum += p - Krx3DPoint(0, 0, 0);
        const Krx3DPoint mean = Krx3DPoint(0, 0, 0) + sum * (1.0 / static_cast<double>(points.size()));
        double spread = 0.0;
        for (const Krx3DPoint& p : points) spread = std::max(spread, p.DistanceTo(mean));
        if (spread > 0.05 * tolerance) continue;
        const int count = side < 2 ? nV : nU;
        for (int k = 0; k < count; ++k) {
            if (side < 2)
                fit.SetControlPoint(side == 0 ? 0 : nU - 1, k, mean);
            else
                fit.SetControlPoint(k, side == 2 ? 0 : nV - 1, mean);
        }
    }
    fit.InvalidateBoundingBox();
}

}  // namespace

// The exact offset of the surface by the distance along its sense-turned
// normal, fitted on its own knots (raised to the order) and refined, span by
// span in both directions, until every measuring point lies within the
// tolerance of the exact offset at the same parameters. Null when it does
// not get there; `deviation` is the largest distance measured last.
HevKrRefPtr<KrxNurbsDiPar> FitOffsetSurface(const KrxNurbsDiPar& surface, int sense, double distance, double tolerance,
                                            int orderU, int orderV, const HevKrRefPtr<HevKrConfig>& config,
                                            double& deviation) {
    deviation = -1.0;
    KrxKnotVector knotsU = OffsetKnots(surface.GetKnotVectorU(), orderU);
    KrxKnotVector knotsV = OffsetKnots(surface.GetKnotVectorV(), orderV);
    HevKrRefPtr<KrxNurbsDiPar> fitted;
    const OffsetClosure closure = FindClosure(surface);
    for (int round = 0; round < kOffsetRounds; ++round) {
        const std::vector<double> gu = KrxMorphSampleParameters(knotsU);
        const std::vector<double> gv = KrxMorphSampleParameters(knotsV);
        std::vector<double> samples;
        samples.reserve(3 * gu.size() * gv.size());
        for (const double v : gv) {
            for (const double u : gu) {
                Krx3DPoint p;
                if (!OffsetPoint(surface, u, v, sense, distance, p)) return nullptr;
                samples.insert(samples.end(), {p[0], p[1], p[2]});
            }
        }
        if (!KrxMorphRefitSurface(knotsU, knotsV, gu, gv, samples, config, fitted) || !fitted) return nullptr;
        ApplyClosure(surface, closure, sense, distance, tolerance, *fitted);
        // Against the exact offset between the fit's own samples.
        std::vector<double> us, vs;
        std::vector<int> spanU, spanV;
        OffsetSpanSamples(knotsU, us, spanU, OffsetFitSamples(orderU));
        OffsetSpanSamples(knotsV, vs, spanV, OffsetFitSamples(orderV));
        std::vector<bool> refineU(static_cast<std::size_t>(knotsU.GetNumberOfKnots()), false);
        std::vector<bool> refineV(static_cast<std::size_t>(knotsV.GetNumberOfKnots()), false);
        double worst = 0.0;
        for (std::size_t j = 0; j < vs.size(); ++j) {
            for (std::size_t i = 0; i < us.size(); ++i) {
                Krx3DPoint exact, got;
                if (!OffsetPoint(surface, us[i], vs[j], sense, distance, exact)) return nullptr;
                const double uv[2] = {us[i], vs[j]};
                fitted->EvaluatePointTo(uv, got);
                const double d = got.DistanceTo(exact);
                if (!std::isfinite(d)) return nullptr;
                worst = std::max(worst, d);
                if (d > tolerance) {
                    refineU[static_cast<std::size_t>(spanU[i])] = true;
                    refineV[static_cast<std::size_t>(spanV[j])] = true;
                }
            }
        }
        deviation = worst;
        if (worst <= tolerance) return fitted;
        HalveMarkedSpans(knotsU, refineU);
        HalveMarkedSpans(knotsV, refineV);
        if (knotsU.GetNumberOfControlPoints() > kOffsetMostControlPoints ||
            knotsV.GetNumberOfControlPoints() > kOffsetMostControlPoints) {
            break;
        }
    }
    return nullptr;
}

namespace {

// The smallest curvature radius on the side the offset goes, and the largest
// share of it the offset takes (1 or more: the offset collapses or folds
// there); sampled on every span of the surface. False when no point had
// curvatures.
bool OffsetFold(const KrxNurbsDiPar& surface, int sense, double distance, double& smallestRadius, double& ratio) {
    std::vector<double> us, vs;
    std::vector<int> spans;
    OffsetSpanSamples(surface.GetKnotVectorU(), us, spans);
    OffsetSpanSamples(surface.GetKnotVectorV(), vs, spans);
    bool any = false;
    smallestRadius = std::numeric_limits<double>::infinity();
    ratio = 0.0;
    auto at = [&](double u, double v) {
        double k1 = 0.0, k2 = 0.0;
        if (!PrincipalCurvatures(surface, u, v, sense, k1, k2)) return;
        any = true;
        for (const double k : {k1, k2}) {
            const double share = distance * k;
            if (share > 0.0) {
                ratio = std::max(ratio, share);
                smallestRadius = std::min(smallestRadius, 1.0 / std::fabs(k));
            }
        }
    };
    for (const double v : vs)
        for (const double u : us) at(u, v);
    // Towards a pole the curvature may grow without bound (a cone's tip):
    // the span samples stop short of it, so each collapsed side is
    // approached in halving steps down to a millionth of its span.
    const OffsetClosure closure = FindClosure(surface);
    for (int side = 0; side < 4; ++side) {
        if (!closure.collapsed[side]) continue;
        const KrxKnotVector& across = side < 2 ? surface.GetKnotVectorU() : surface.GetKnotVectorV();
        const bool start = side % 2 == 0;
        const int spans = across.GetNumberOfKnots() - 1;
        const double edge = start ? across.GetFirstKnot() : across.GetLastKnot();
        const double width = start ? across.GetKnot(1) - edge : edge - across.GetKnot(spans - 1);
        const std::vector<double>& along = side < 2 ? vs : us;
        for (double h = 0.5 * width; h > 1e-6 * width; h *= 0.5) {
            const double c = start ? edge + h : edge - h;
            for (const double a : along) {
                if (side < 2)
                    at(c, a);
                else
                    at(a, c);
            }
        }
    }
    return any;
}

}  // namespace

HevKrFaceDeviationMaker InstallFaceDeviationMaker(HevKrFaceDeviationMaker maker) {
    HevKrFaceDeviationMaker previous = std::move(DeviationMaker());
    DeviationMaker() = std::move(maker);
    return previous;
}

std::unique_ptr<HevKrFaceDeviationMeasure> MakeFaceDeviationMeasure() {
    if (DeviationMaker()) {
        return DeviationMaker()();
    }
    return std::make_unique<IsoLineDeviationMeasure>();
}

HevKrRefPtr<HevKrTopBodyImpl> OffsetBodyImplementation(const HevKrTopBodyImpl* body, double distance,
                                                       double tolerance) {
    if (body == nullptr) {
        return nullptr;
    }
    const GeometryRef<ON_Brep> brep = body->GetBrep();
    if (brep.object == nullptr) {
        return nullptr;
    }
    GeometryRef<ON_Brep> offset = OffsetBrep(brep.object, distance, tolerance);
    if (offset.object == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromHolder(factory ? factory->GetOrCreateImpl(true) : nullptr, impl, offset);
    return impl;
}

void ReplacementBodyFromJournal(HevKrJournal*, const HevKrRefPtr<HevKrTopBody>&, HevKrRefPtr<HevKrTopBody>& out) {
    out.Reset();
}

HevKrOffsetTopOperator::HevKrOffsetTopOperator() = default;

HevKrOffsetTopOperator::~HevKrOffsetTopOperator() = default;

void CreateOffsetTopOperator(HevKrRefPtr<HevKrOffsetTopOperator>& result, HevKrConfig* configuration) {
    result = HevKrMakeRef<HevKrOffsetTopOperator>();
    result->SetConfiguration(configuration);
}

void HevKrOffsetTopOperator::SetConfiguration(HevKrConfig* configuration) { m_configuration = configuration; }

void HevKrOffsetTopOperator::SetParameters(const HevKrRefPtr<HevKrTopObject>& input, double distance,
                                           bool toleranceFlag, bool replacementFlag, bool noConversionFlag,
                                           double maximumTolerance, int maximumOrder, HevKrJournal* journal) {
    m_input = input;
    m_journal = journal;
    m_distance = distance;
    m_toleranceFlag = toleranceFlag;
    m_replacementFlag = replacementFlag;
    m_noConversionFlag = noConversionFlag;
    m_maximumTolerance = maximumTolerance;
    m_maximumOrder = maximumOrder;
}

void HevKrOffsetTopOperator::GetDeviations(double& first, double& second, double& third, double& minimum,
                                           double& maximum) const {
    first = m_reserved[0];
    second = m_reserved[1];
    third = m_reserved[2];
    minimum = m_minimumDeviation;
    maximum = m_maximumDeviation;
}


void HevKrOffsetTopOperator::Run(HevKrRefPtr<HevKrTopObject>& result, int skipMeasure) {
    result.Reset();
    m_failure = nullptr;
    m_failureFigures.clear();
    HevKrRefPtr<HevKrTopBody> input = m_input;
    if (!input || !m_journal) {
        return;
    }
    // A distance that is not a number, or beyond any model, is no offset to
    // make; a tolerance below what a fit can meet (0 and below included) is
    // refused as one.
    if (!std::isfinite(m_distance) || std::fabs(m_distance) > kLargestDistance) {
        return;
    }
    if (!(m_maximumTolerance >= kSmallestTolerance) || !std::isfinite(m_maximumTolerance)) {
        Fail("OffsetToleranceInvalid", {m_maximumTolerance, kSmallestTolerance});
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(input.Get());
    if (!factory) {
        return;
    }
    HevKrRefPtr<HevKrTopObjectImpl> inputImpl = GetTopObjectImpl(factory.Get(), input.Get());
    if (!inputImpl || !inputImpl->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
        return;
    }
    auto* bodyImpl = static_cast<HevKrTopBodyImpl*>(inputImpl.Get());
    if (m_replacementFlag || m_noConversionFlag || m_distance == 0.0) {
        RunAsTheHostOffsets(input, factory, bodyImpl, result, skipMeasure);
        return;
    }

    // Every face's surface where the face lies (its trims' parameter box)
    // with the side the face's normal points to.
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    input->GetFaces(faces);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    std::vector<int> senses;
    for (const auto& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (!face || !face->GetTrimmedSurface(surface, true) || !surface) return;
        surfaces.push_back(surface);
        senses.push_back(input->GetFaceSense(face.Get()) < 0 ? -1 : 1);
    }
    if (faces.empty()) return;

    // An offset that reaches a curvature radius on its side collapses the
    // surface to a curve or a point there, and beyond it folds: no surface.
    double smallest = std::numeric_limits<double>::infinity();
    bool folds = false;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        double radius = 0.0, ratio = 0.0;
        if (!OffsetFold(*surfaces[f], senses[f], m_distance, radius, ratio)) continue;
        smallest = std::min(smallest, radius);
        if (ratio >= 1.0 || (ratio > 0.0 && radius - std::fabs(m_distance) <= m_maximumTolerance)) folds = true;
    }
    if (folds) {
        Fail("OffsetReachesCurvatureRadius", {std::fabs(m_distance), smallest});
        return;
    }

    // The exact offset of each face fitted within the tolerance, its trims
    // kept on the fit's parameters (those of the face's own surface).
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> fits;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const KrxNurbsDiPar& surface = *surfaces[f];
        auto order = [&](int own) {
            const int wanted = m_toleranceFlag ? std::max(own, kOffsetAutomaticOrder) : own;
            return std::max(2, std::min(wanted, m_maximumOrder));
        };
        double deviation = -1.0;
        HevKrRefPtr<KrxNurbsDiPar> fit = FitOffsetSurface(surface, senses[f], m_distance, m_maximumTolerance,
                                                          order(surface.GetOrderU()), order(surface.GetOrderV()),
                                                          m_configuration, deviation);
        if (!fit) {
            Fail("OffsetOutsideTolerance", {deviation, m_maximumTolerance});
            return;
        }
        HevKrRefPtr<HevKrTopBody> piece;
        if (faces[f]->IsUntrimmed(true, kUntrimmedTolerance)) {
            piece = factory->CreateBodyFromSurface(m_configuration.Get(), fit, senses[f]);
        } else {
            HevKrRefPtr<HevKrTopFace> kept =
                factory->CreateFaceOnSurface(m_configuration.Get(), faces[f].Get(), fit, 1);
            if (kept) piece = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(kept), 1);
        }
        if (!piece) return;
        pieces.emplace_back(piece);
        fits.push_back(fit);
    }
    HevKrRefPtr<HevKrTopObject> joined;
    if (pieces.size() == 1) {
        joined = pieces.front();
    } else {
        // Neighbouring offsets meet within twice the tolerance.
        HevKrTopAssembleOperator assemble(pieces, m_journal.Get());
        assemble.SetTolerances(std::max(kJoinTolerance, 2.0 * m_maximumTolerance), 0.001);
        if (assemble.Execute()) assemble.GetResult(joined);
    }
    HevKrRefPtr<HevKrTopBody> body = joined;
    // Faces whose offsets part at a crease between them are the host's to
    // join (it extends and cuts them to meet).
    if (!body || (faces.size() > 1 && FreeEdges(*body) != FreeEdges(*input))) {
        RunAsTheHostOffsets(input, factory, bodyImpl, result, skipMeasure);
        return;
    }
    result = body;
    if (skipMeasure == 0) {
        for (std::size_t f = 0; f < fits.size(); ++f) {
            // The fit lies on the face's own parameters: a point's foot on
            // the other surface is searched from its parameters.
            // Both ways, each refined where a distance lies farthest from
            // the nominal one, on either side.
            const HevKrMeasuredDeviation out = HevKrMeasureSurfaceDeviationOnParameters(
                *fits[f], HevKrDistanceToSurfaceNear(surfaces[f].Get()), NominalLaw());
            const HevKrMeasuredDeviation back = HevKrMeasureSurfaceDeviationOnParameters(
                *surfaces[f], HevKrDistanceToSurfaceNear(fits[f].Get()), NominalLaw());
            if (!out.valid || !back.valid) {
                result.Reset();
                Fail("OffsetNotMeasurable", {});
                return;
            }
            Record(std::min(out.minDistance, back.minDistance), std::max(out.maxDistance, back.maxDistance));
        }
    }
}

HevKrDeviationLaw HevKrOffsetTopOperator::NominalLaw() const {
    const double nominal = std::fabs(m_distance);
    return [nominal](double) { return nominal; };
}

void HevKrOffsetTopOperator::Fail(const char* key, std::vector<double> figures) {
    m_failure = key;
    m_failureFigures = std::move(figures);
}

void HevKrOffsetTopOperator::GetFailure(const char*& key, std::vector<double>& figures) const {
    key = m_failure;
    figures = m_failureFigures;
}

void HevKrOffsetTopOperator::Record(double smallest, double largest) {
    const double nominal = std::fabs(m_distance);
    const double minimum = smallest - nominal, maximum = largest - nominal;
    if (!m_hasMaximum || maximum > m_maximumDeviation) {
        m_maximumDeviation = maximum;
        m_hasMaximum = true;
    }
    // The true minimum is kept: a stored negative value is a value, not the
    // absence of one.
    if (!m_hasMinimum || minimum < m_minimumDeviation) {
        m_minimumDeviation = minimum;
        m_hasMinimum = true;
    }
}

int HevKrOffsetTopOperator::FreeEdges(const HevKrTopBody& body) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdges(edges);
    int count = 0;
    for (const auto& edge : edges) {
        if (!edge) continue;
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body.GetFacesOfEdge(edge.Get(), faces);
        if (faces.size() == 1) ++count;
    }
    return count;
}

void HevKrOffsetTopOperator::RunAsTheHostOffsets(const HevKrRefPtr<HevKrTopBody>& input,
                                                 const HevKrRefPtr<HevKrTopFactory>& factory,
                                                 HevKrTopBodyImpl* bodyImpl, HevKrRefPtr<HevKrTopObject>& result,
                                                 int skipMeasure) {
    HevKrRefPtr<HevKrTopBody> offset;
    if (m_distance != 0.0) {
        HevKrRefPtr<HevKrTopBodyImpl> made = OffsetBodyImplementation(bodyImpl, m_distance, m_maximumTolerance);
        if (!made) {
            HevKrRefPtr<HevKrTopBody> replacement;
            ReplacementBodyFromJournal(m_journal.Get(), input, replacement);
            if (replacement) {
                HevKrRefPtr<HevKrTopObjectImpl> other = GetTopObjectImpl(factory.Get(), replacement.Get());
                if (other && other->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
                    made = OffsetBodyImplementation(static_cast<HevKrTopBodyImpl*>(other.Get()), m_distance,
                                                    m_maximumTolerance);
                }
            }
        }
        if (!made) {
            return;
        }
        offset = factory->WrapBody(made.Get());
    } else {
        offset = factory->WrapBody(bodyImpl);
    }
    if (!offset) {
        return;
    }

    if (m_replacementFlag) {
        HevKrRefPtr<HevKrTopBody> replacement;
        ReplacementBodyFromJournal(m_journal.Get(), offset, replacement);
        if (replacement) {
            result = replacement;
        }
        return;
    }
    if (m_noConversionFlag) {
        result = offset;
        return;
    }

    HevKrRefPtr<HevKrConvertBezierTopOperator> converter;
    CreateConvertBezierTopOperator(converter, m_configuration.Get());
    converter->input = offset;
    converter->reference = input;
    converter->journal = m_journal;
    converter->splitFlag = false;
    converter->keepEndTangents = true;
    converter->fixedPointWeight = 2000.0;
    converter->maximumOrder = m_maximumOrder;
    converter->useReference = true;
    converter->automaticOrder = m_toleranceFlag;
    converter->iterate = true;
    converter->tolerance = m_maximumTolerance;
    converter->smoothingFactorU = 0.0;
    converter->smoothingFactorV = 0.0;
    HevKrRefPtr<HevKrTopObject> converted;
    converter->Run(converted);
    HevKrRefPtr<HevKrTopBody> convertedBody = converted;
    // A conversion that fails, or cannot meet the tolerance, leaves the
    // offset as the host made it.
    if (!convertedBody) convertedBody = offset;
    result = convertedBody;
    if (skipMeasure == 0) {
        // Both ways, each face against the other body as a whole.
        const HevKrDeviationLaw law = NominalLaw();
        auto measure = [&law](const HevKrTopBody& from, const HevKrTopBody& to, double& low, double& high) {
            std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
            from.GetSurfaces(surfaces);
            bool any = false;
            for (const auto& s : surfaces) {
                if (!s) continue;
                const HevKrMeasuredDeviation m = HevKrMeasureSurfaceDeviation(*s, HevKrDistanceToBody(&to), law);
                if (!m.valid) continue;
                low = any ? std::min(low, m.minDistance) : m.minDistance;
                high = any ? std::max(high, m.maxDistance) : m.maxDistance;
                any = true;
            }
            return any;
        };
        double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
        if (!measure(*convertedBody, *input, a0, a1) || !measure(*input, *convertedBody, b0, b1)) {
            result.Reset();
            Fail("OffsetNotMeasurable", {});
            return;
        }
        // What the host made is held to the tolerance as the own fit is.
        const double nominal = std::fabs(m_distance);
        const double off = std::max(nominal - std::min(a0, b0), std::max(a1, b1) - nominal);
        if (!(off <= m_maximumTolerance)) {
            result.Reset();
            Fail("OffsetOutsideTolerance", {off, m_maximumTolerance});
            return;
        }
        Record(std::min(a0, b0), std::max(a1, b1));
    }
}
