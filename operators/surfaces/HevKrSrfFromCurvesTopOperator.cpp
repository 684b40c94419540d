#include "operators/surfaces/HevKrSrfFromCurvesTopOperator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/HevKrEventsModel.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "operators/base/HevKrExtractCurve.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/surfaces/HevKrSrfFromCurvesSupport.h"
#include "topology/HevKrTopEdge.h"

namespace {

bool Finite(double v) { return std::isfinite(v); }

// One extraction of a chain with the run's settings; false without a curve.
bool Extract(HevKrExtractCurve& extractor, HevKrTopBody* body, HevKrRefPtr<KrxNurbsMonoForm>& curve,
             std::vector<int>& orders, std::vector<double>& joins, bool& closed, double& deviation) {
    extractor.Reset();
    extractor.SetInput(body, 0);
    if (!extractor.ExecuteAt(0)) return false;
    HevKrRefPtr<KrxNurbsMonoForm> c;
    extractor.GetCurve(c);
    if (!c || c->GetDimension() != 3 || c->GetNumberOfControlPoints() < 2) return false;
    curve = HevKrMakeRef<KrxNurbsMonoForm>(*c);
    extractor.GetOrders(orders);
    extractor.GetJoinParameters(joins);
    closed = extractor.IsClosed();
    deviation = std::max(deviation, extractor.GetDeviation());
    return true;
}

}  // namespace

// Form f of a family as a curve of its own.
HevKrRefPtr<KrxNurbsMonoForm> SingleForm(const KrxNurbsMonoForm& family, int f) {
    const int n = family.GetNumberOfControlPoints();
    if (f < 0 || f >= family.GetNumberOfForms() || family.IsRational()) return HevKrRefPtr<KrxNurbsMonoForm>();
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        Krx3DPoint p;
        family.GetControlPoint(f, i, p);
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, family.GetKnotVectorConst(), 3, 1, false);
}

HevKrSrfFromCurvesTopOperator::HevKrSrfFromCurvesTopOperator(HevKrConfig* config) : m_config(config) {}

HevKrSrfFromCurvesTopOperator::~HevKrSrfFromCurvesTopOperator() = default;

void HevKrSrfFromCurvesTopOperator::SetInputs(HevKrTopBody* first, HevKrTopBody* second, HevKrTopBody*,
                                              HevKrTopBody*, const std::vector<HevKrRefPtr<HevKrTopBody>>& supports,
                                              const std::vector<HevKrRefPtr<HevKrTopBody>>& extraCurves,
                                              HevKrTopBody* guide, HevKrJournal* journal) {
    m_firstCurves = first;
    m_secondCurves = second;
    m_supports = supports;
    m_extraCurves = extraCurves;
    m_guideCurves = guide;
    m_journal = journal;
}

void HevKrSrfFromCurvesTopOperator::SetTolerances(double tolerance, double angleTolerance, double curveTolerance) {
    m_tolerance = tolerance;
    m_angleTolerance = angleTolerance;
    m_curveTolerance = curveTolerance;
}

void HevKrSrfFromCurvesTopOperator::SetModes(bool allowIteration, double smoothing, int sectionCount,
                                             int curveOrderMode, int order, int jointMode, int sectionMode,
                                             int knotMode, bool improveTangency, bool showDeviation) {
    m_allowIteration = allowIteration;
    m_smoothing = smoothing;
    m_sectionCount = sectionCount;
    m_curveOrderMode = curveOrderMode;
    m_order = order;
    m_jointMode = jointMode;
    m_sectionMode = sectionMode;
    m_knotMode = knotMode;
    m_improveTangency = improveTangency;
    m_showDeviation = showDeviation;
}

void HevKrSrfFromCurvesTopOperator::OrientLike(KrxNurbsMonoForm& curve, const KrxNurbsMonoForm& reference,
                                               std::vector<int>* orders) {
    constexpr int kSamples = 11;
    double same = 0.0, reverse = 0.0;
    const double a = curve.GetStartParameter(), b = curve.GetEndParameter();
    const double ra = reference.GetStartParameter(), rb = reference.GetEndParameter();
    for (int i = 0; i < kSamples; ++i) {
        const double s = static_cast<double>(i) / (kSamples - 1);
        const Krx3DPoint r = SrfFromCurves::CurvePoint(reference, ra + s * (rb - ra));
        same += r.DistanceTo(SrfFromCurves::CurvePoint(curve, a + s * (b - a)));
        reverse += r.DistanceTo(SrfFromCurves::CurvePoint(curve, b - s * (b - a)));
    }
    if (reverse < same) {
        curve.Reverse();
        if (orders != nullptr) std::reverse(orders->begin(), orders->end());
    }
}

// ---------------------------------------------------------------- base

bool HevKrSrfFromCurvesTopOperator::RefitCurveFamily(const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>&,
                                                     const KrxKnotVector&, HevKrRefPtr<KrxNurbsMonoForm>&) {
    return false;
}

bool HevKrSrfFromCurvesTopOperator::AlignToKnotVector(KrxNurbsMonoForm& curve, const KrxKnotVector& knots,
                                                      const std::vector<int>&,
                                                      const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>&) const {
    const KrxKnotVector own(curve.GetKnotVectorConst());
    const double a = own.GetFirstKnot(), b = own.GetLastKnot();
    const double A = knots.GetFirstKnot(), B = knots.GetLastKnot();
    if (!(b > a) || !(B > A) || !Finite(a) || !Finite(b) || !Finite(A) || !Finite(B)) return false;
    const std::vector<double> target = SrfFromCurves::C0Knots(knots);
    const std::vector<double> joints = SrfFromCurves::C0Knots(own);
    std::vector<double> from = {a}, to = {A};
    if (!target.empty()) {
        if (joints.size() == target.size()) {
            from.insert(from.end(), joints.begin(), joints.end());
        } else {
            // More joints than the knot vector keeps: those at the same
            // relative places carry over, the others stay inside spans.
            for (double z : target) {
                const double r = (z - A) / (B - A);
                auto it = std::find_if(joints.begin(), joints.end(),
                                       [&](double j) { return std::fabs((j - a) / (b - a) - r) <= 1e-9; });
                if (it == joints.end()) return false;
                from.push_back(*it);
            }
        }
        to.insert(to.end(), target.begin(), target.end());
    }
    from.push_back(b);
    to.push_back(B);
    auto map = [&](double x) {
        std::size_t k = 1;
        while (k + 1 < from.size() && x > from[k]) ++k;
        const double f = (x - from[k - 1]) / (from[k] - from[k - 1]);
        return to[k - 1] + f * (to[k] - to[k - 1]);
    };
    for (std::size_t k = 1; k < from.size(); ++k) {
        if (!(from[k] > from[k - 1]) || !(to[k] > to[k - 1])) return false;
    }
    std::vector<double> values;
    std::vector<int> multiplicities;
    for (int i = 0; i < own.GetNumberOfKnots(); ++i) {
        values.push_back(i == 0 ? A : (i + 1 == own.GetNumberOfKnots() ? B : map(own.GetKnot(i))));
        multiplicities.push_back(own.GetMultiplicity(i));
    }
    const int count = own.GetNumberOfKnots();
    KrxKnotVector mapped(own.GetOrder(), count, std::move(values), std::move(multiplicities), 1e-12);
    if (mapped.GetNumberOfControlPoints() != own.GetNumberOfControlPoints()) return false;
    *curve.GetKnotVector() = mapped;
    return true;
}

bool HevKrSrfFromCurvesTopOperator::IsBreakJoint(int joint, const std::vector<int>& orders, double knot,
                                                 const KrxNurbsMonoForm& curve,
                                                 const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& crossGuides) const {
    switch (m_jointMode) {
        case 1: {
            if (joint < 0 || joint + 1 >= static_cast<int>(orders.size())) return false;
            return (orders[static_cast<std::size_t>(joint)] == 2) != (orders[static_cast<std::size_t>(joint) + 1] == 2);
        }
        case 2:
            return true;
        case 3:
            return std::any_of(m_markedJoints.begin(), m_markedJoints.end(),
                               [&](double t) { return std::fabs(t - knot) <= 1e-9; });
        case 4: {
            const Krx3DPoint p = SrfFromCurves::CurvePoint(curve, knot);
            for (const auto& guide : crossGuides) {
                if (!guide) continue;
                HevKrRefPtr<KrxNurbsMonoForm> point = HevKrMakeRef<KrxNurbsMonoForm>(
                    std::vector<double>{p[0], p[1], p[2], p[0], p[1], p[2]}, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1,
                    false);
                if (SrfFromCurves::CurveDistance(*point, *guide) <= m_curveTolerance) return true;
            }
            return false;
        }
        default:
            return false;
    }
}

bool HevKrSrfFromCurvesTopOperator::IsNearAllCurves(const KrxNurbsMonoForm& curve,
                                                    const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& list) const {
    if (list.empty()) return false;
    for (const auto& other : list) {
        if (!other || !(SrfFromCurves::CurveDistance(curve, *other) <= m_tolerance)) return false;
    }
    return true;
}

bool HevKrSrfFromCurvesTopOperator::ExtractCurveFor(HevKrTopBody* object, HevKrRefPtr<KrxNurbsMonoForm>& curve,
                                                    std::vector<int>& orders) const {
    if (object == nullptr) return false;
    HevKrExtractCurve extractor(m_config.Get());
    extractor.SetFitSettings(0.1 * m_curveTolerance, m_smoothing, m_knotMode, 0);
    extractor.SetOrder(m_order);
    bool closed = false;
    double deviation = 0.0;
    std::vector<double> joins;
    return Extract(extractor, object, curve, orders, joins, closed, deviation);
}

bool HevKrSrfFromCurvesTopOperator::RefitAllCurves(HevKrRefPtr<KrxNurbsMonoForm>& first,
                                                   HevKrRefPtr<KrxNurbsMonoForm>& second,
                                                   std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& sections,
                                                   const KrxKnotVector& knots) {
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> all = {first};
    all.insert(all.end(), sections.begin(), sections.end());
    all.push_back(second);
    HevKrRefPtr<KrxNurbsMonoForm> family;
    if (!RefitCurveFamily(all, knots, family) || !family ||
        family->GetNumberOfForms() != static_cast<int>(all.size())) {
        return false;
    }
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> forms;
    for (int f = 0; f < family->GetNumberOfForms(); ++f) {
        HevKrRefPtr<KrxNurbsMonoForm> one = SingleForm(*family, f);
        if (!one) return false;
        forms.push_back(one);
    }
    first = forms.front();
    second = forms.back();
    for (std::size_t i = 0; i < sections.size(); ++i) sections[i] = forms[i + 1];
    return true;
}

bool HevKrSrfFromCurvesTopOperator::CheckJointCurvature(const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves) {
    m_markedJoints.clear();
    std::size_t count = 0;
    bool first = true;
    std::vector<double> worst;
    for (const auto& c : curves) {
        if (!c) continue;
        const std::vector<double> joints = SrfFromCurves::C0Knots(c->GetKnotVectorConst());
        if (!first && joints.size() != count) return false;
        if (first) worst.assign(joints.size(), 0.0);
        first = false;
        count = joints.size();
        for (std::size_t j = 0; j < joints.size(); ++j) {
            double below[4] = {0, 0, 0, 0}, d1b[4] = {0, 0, 0, 0}, d2b[4] = {0, 0, 0, 0};
            double above[4] = {0, 0, 0, 0}, d1a[4] = {0, 0, 0, 0}, d2a[4] = {0, 0, 0, 0};
            c->EvaluateFormRaw(joints[j], false, 0, below, d1b, d2b);
            c->EvaluateFormRaw(joints[j], true, 0, above, d1a, d2a);
            const double k1 = CurvatureFromDerivativesND({d1b[0], d1b[1], d1b[2]}, {d2b[0], d2b[1], d2b[2]});
            const double k2 = CurvatureFromDerivativesND({d1a[0], d1a[1], d1a[2]}, {d2a[0], d2a[1], d2a[2]});
            const double small = std::max(std::min(std::fabs(k1), std::fabs(k2)), 1e-12);
            const double ratio = std::max(std::fabs(k1), std::fabs(k2)) / small;
            worst[j] = std::max(worst[j], ratio);
            below[0] += 0.0;
            const Krx3DPoint at(above[0], above[1], above[2]);
            at.ShowTmpNumber(ratio, ratio > m_curvatureRatioLimit ? 1 : 0, 0, 4, nullptr, 5.0);
        }
    }
    // The joints are marked on the first curve's parameters.
    for (const auto& c : curves) {
        if (!c) continue;
        const std::vector<double> joints = SrfFromCurves::C0Knots(c->GetKnotVectorConst());
        for (std::size_t j = 0; j < joints.size(); ++j) {
            if (worst[j] > m_curvatureRatioLimit) m_markedJoints.push_back(joints[j]);
        }
        break;
    }
    return true;
}

// ---------------------------------------------------------------- revision 220

void HevKrSrfFromCurvesTopOperator220::PublishStep(int step) { Publish(HevKrStepEvent(step), 0); }

int HevKrSrfFromCurvesTopOperator220::GetSupportDimension() const {
    int dimension = 0;
    for (const auto& support : m_supports) {
        if (support) dimension = std::max(dimension, support->GetDimensionKind());
    }
    return dimension;
}

HevKrRefPtr<HevKrTopObject>& HevKrSrfFromCurvesTopOperator220::Run(HevKrRefPtr<HevKrTopObject>& result) {
    m_toleranceMissed = false;
    m_lastDeviation = -1.0;
    m_passCount = 0;
    // Bad settings or missing boundaries: nothing runs, the holder keeps what
    // it held.
    if (!Finite(m_tolerance) || m_tolerance <= 0.0 || !Finite(m_curveTolerance) || m_curveTolerance <= 0.0 ||
        !Finite(m_angleTolerance) || m_angleTolerance <= 0.0 || !Finite(m_smoothing) || !m_firstCurves ||
        !m_secondCurves) {
        PublishStep(10);
        return result;
    }
    m_closed = false;
    if (m_curveOrderMode == 1) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        m_firstCurves->GetEdgesWithSenses(edges, 0);
        m_singleEdge = edges.size() == 1;
    }
    const double keptTolerance = m_tolerance;
    const double keptCurveTolerance = m_curveTolerance;
    m_tolerance = 0.8 * keptTolerance;
    m_curveTolerance = 0.8 * keptCurveTolerance;
    HevKrRefPtr<HevKrTopObject> made;
    if (RunSteps(made, m_tolerance, m_curveTolerance)) result = made;
    m_tolerance = keptTolerance;
    m_curveTolerance = keptCurveTolerance;
    PublishStep(10);
    return result;
}

bool HevKrSrfFromCurvesTopOperator220::RunSteps(HevKrRefPtr<HevKrTopObject>& result, double tolerance,
                                                 double curveTolerance) {
    using SrfFromCurves::CurvePoint;
    m_patches.clear();
    m_faces.clear();
    m_recordedIds.clear();
    m_sections.clear();
    m_crossGuides.clear();
    m_parameterList.clear();
    m_lastNormalAngle = 0.0;

    // Boundaries.
    HevKrExtractCurve extractor(m_config.Get());
    m_lastSampleCount = curveTolerance <= 0.001 ? 200 : 100;
    auto setFit = [&]() {
        extractor.SetFitSettings(0.3 * curveTolerance, m_smoothing, m_knotMode, m_lastSampleCount);
        extractor.SetChainFlag(false);
        extractor.SetOrder(m_curveOrderMode == 1 ? 2 : m_order);
        extractor.SetKeepOrder(m_curveOrderMode == 1);
    };
    setFit();
    HevKrRefPtr<KrxNurbsMonoForm> B1, B2, G;
    std::vector<int> O1, O2;
    std::vector<double> J1, J2;
    bool closed1 = false, closed2 = false;
    double extractionDeviation = 0.0;
    if (!Extract(extractor, m_firstCurves.Get(), B1, O1, J1, closed1, extractionDeviation)) return false;
    m_closed = closed1;
    if (!Extract(extractor, m_secondCurves.Get(), B2, O2, J2, closed2, extractionDeviation)) return false;
    // A loft between closed chains or degenerate curves has no sound cross
    // parametrisation here.
    if (closed1 || closed2) return false;
    for (const HevKrRefPtr<KrxNurbsMonoForm>& c : {B1, B2}) {
        if (c->ControlPolygonLength(0, 0, c->GetNumberOfControlPoints() - 1) <= curveTolerance) return false;
    }
    OrientLike(*B2, *B1, &O2);
    // Coincident boundaries span nothing: start, middle and end together.
    auto sameAt = [&](double f) {
        const double a = B1->GetStartParameter() + f * (B1->GetEndParameter() - B1->GetStartParameter());
        const double b = B2->GetStartParameter() + f * (B2->GetEndParameter() - B2->GetStartParameter());
        return CurvePoint(*B1, a).DistanceTo(CurvePoint(*B2, b)) <= curveTolerance;
    };
    if (sameAt(0.0) && sameAt(0.5) && sameAt(1.0)) return false;

    // Guide.
    if (m_guideCurves) {
        HevKrExtractCurve guideExtractor(m_config.Get());
        guideExtractor.SetFitSettings(0.3 * curveTolerance, m_smoothing, 0, 50);
        guideExtractor.SetChainFlag(false);
        guideExtractor.SetOrder(m_curveOrderMode == 1 ? 2 : m_order);
        guideExtractor.SetKeepOrder(m_curveOrderMode == 1);
        std::vector<int> orders;
        std::vector<double> joins;
        bool closed = false;
        double unused = 0.0;
        if (!Extract(guideExtractor, m_guideCurves.Get(), G, orders, joins, closed, unused)) G.Reset();
    }

    // Section candidates.
    const int D = GetSupportDimension();
    PublishStep(0);
    Bodies candidates;
    bool sectionsMade = true;
    if (D < 2) {
        std::vector<HevKrRefPtr<HevKrTopObject>> supports;
        for (const auto& s : m_supports) {
            if (s) supports.push_back(HevKrRefPtr<HevKrTopObject>(s));
        }
        if (!supports.empty()) {
            HevKrTopAssembleOperator join(supports, m_journal.Get());
            join.SetTolerances(0.01, 0.01);
            HevKrRefPtr<HevKrTopObject> joined;
            if (join.Execute()) join.GetResult(joined);
            HevKrRefPtr<HevKrTopBody> body(dynamic_cast<HevKrTopBody*>(joined.Get()));
            if (body) SplitIntoWireBodies(body, candidates);
        }
    } else {
        sectionsMade = AssembleSectionCurves(*B1, *B2, G.Get(), candidates);
    }

    // Extraction of the sections.
    if (sectionsMade) {
        PublishStep(2);
        setFit();
        for (const auto& candidate : candidates) {
            HevKrRefPtr<KrxNurbsMonoForm> c;
            std::vector<int> orders;
            std::vector<double> joins;
            bool closed = false;
            double unused = 0.0;
            if (!candidate || !Extract(extractor, candidate.Get(), c, orders, joins, closed, unused)) continue;
            if (!(c->ControlPolygonLength(0, 0, c->GetNumberOfControlPoints() - 1) > curveTolerance)) continue;
            OrientLike(*c, *B1, &orders);
            m_sections.push_back(c);
        }
        TrimSectionsAtBoundaries(*B1, *B2, m_sections);
        RemoveTouchingSections(m_sections);
    } else {
        return false;
    }
    std::vector<bool> isBreak(m_sections.size(), false);

    // Extra curves: cross guides when they reach every section, else break
    // sections.
    PublishStep(3);
    Curves breaks;
    for (const HevKrRefPtr<HevKrTopBody>& extra : m_extraCurves) {
        HevKrRefPtr<KrxNurbsMonoForm> c;
        std::vector<int> orders;
        if (!extra || !ExtractCurveFor(extra.Get(), c, orders)) continue;
        OrientLike(*c, *B1, &orders);
        if (IsNearAllCurves(*c, m_sections)) {
            m_crossGuides.push_back(c);
        } else {
            breaks.push_back(c);
        }
    }

    // Joint check.
    if (m_jointMode == 3) {
        Curves all = {B1};
        all.insert(all.end(), m_sections.begin(), m_sections.end());
        all.push_back(B2);
        if (!CheckJointCurvature(all)) return false;
    }

    // Common knot vector Z: B1's knots, of which the interior ones stay only
    // at break joints, and always where B1 has a corner (a single span
    // cannot follow a corner).
    const KrxKnotVector& K1 = B1->GetKnotVectorConst();
    std::vector<double> zKnots;
    std::vector<int> zMultiplicities;
    std::vector<int> patchOrders;
    const int n1 = K1.GetNumberOfKnots();
    for (int i = 0; i < n1; ++i) {
        const double knot = K1.GetKnot(i);
        int joint = -1;
        for (std::size_t a = 0; a < J1.size(); ++a) {
            if (J1[a] == knot) joint = static_cast<int>(a);
        }
        bool stays = i == 0 || i == n1 - 1;
        if (!stays && K1.GetMultiplicity(i) >= K1.GetOrder() - 1) {
            const Krx3DVector below = SrfFromCurves::CurveTangent(*B1, knot, false);
            const Krx3DVector above = SrfFromCurves::CurveTangent(*B1, knot, true);
            const bool corner = below.Length() > 0.0 && above.Length() > 0.0 &&
                                std::fabs(below.AngleTo(above)) > m_angleTolerance;
            stays = corner || (joint >= 0 && IsBreakJoint(joint, O1, knot, *B1, m_crossGuides));
        }
        if (!stays) continue;
        zKnots.push_back(knot);
        zMultiplicities.push_back(K1.GetMultiplicity(i));
        if (i > 0 && i < n1 - 1) patchOrders.push_back(joint >= 0 && joint < static_cast<int>(O1.size()) ? O1[joint] : 0);
    }
    patchOrders.push_back(O1.empty() ? 0 : O1.back());
    const int zCount = static_cast<int>(zKnots.size());
    const KrxKnotVector Z(K1.GetOrder(), zCount, std::move(zKnots), std::move(zMultiplicities), 0.001);

    // Boundary alignment and their refit as one family.
    if (!AlignToKnotVector(*B1, Z, O1, m_crossGuides) || !AlignToKnotVector(*B2, Z, O2, m_crossGuides)) return false;
    const HevKrRefPtr<KrxNurbsMonoForm> alignedB1 = HevKrMakeRef<KrxNurbsMonoForm>(*B1);
    const HevKrRefPtr<KrxNurbsMonoForm> alignedB2 = HevKrMakeRef<KrxNurbsMonoForm>(*B2);
    HevKrRefPtr<KrxNurbsMonoForm> boundaries;
    RefitCurvesOnKnotVector({B1, B2}, boundaries, Z, m_allowIteration, m_singleEdge, m_parameterList);
    if (!boundaries || boundaries->GetNumberOfForms() != 2) return false;
    B1 = SingleForm(*boundaries, 0);
    B2 = SingleForm(*boundaries, 1);
    if (!B1 || !B2) return false;
    const KrxKnotVector Y(boundaries->GetKnotVectorConst());
    for (const auto& b : breaks) {
        m_sections.push_back(b);
        isBreak.push_back(true);
    }

    // Passes.
    Curves alignedSections;
    std::vector<std::size_t> order;
    std::vector<double> P, L;
    double deviation = extractionDeviation;
    bool finished = false, failure = false;
    for (int pass = 0; pass < 2 && !failure && !finished; ++pass) {
        m_passCount = pass + 1;
        m_patches.clear();
        Curves rowsB = {B1, B2};
        Curves sections;
        if (pass == 0) {
            for (const auto& section : m_sections) {
                HevKrRefPtr<KrxNurbsMonoForm> aligned = HevKrMakeRef<KrxNurbsMonoForm>(*section);
                if (!AlignToKnotVector(*aligned, Y, {}, m_crossGuides)) {
                    failure = true;
                    break;
                }
                alignedSections.push_back(aligned);
                HevKrRefPtr<KrxNurbsMonoForm> refit;
                std::vector<double> none;
                RefitCurvesOnKnotVector({aligned}, refit, Y, false, false, none);
                if (!refit) {
                    failure = true;
                    break;
                }
                sections.push_back(refit);
            }
            if (failure) break;
        } else {
            PublishStep(4);
            rowsB = {HevKrMakeRef<KrxNurbsMonoForm>(*alignedB1), HevKrMakeRef<KrxNurbsMonoForm>(*alignedB2)};
            for (const auto& s : alignedSections) sections.push_back(HevKrMakeRef<KrxNurbsMonoForm>(*s));
            if (!RefitAllCurves(rowsB[0], rowsB[1], sections, Z)) {
                failure = true;
                break;
            }
        }
        const HevKrRefPtr<KrxNurbsMonoForm>& first = rowsB[0];
        const HevKrRefPtr<KrxNurbsMonoForm>& second = rowsB[1];

        // Cross parameters.
        PublishStep(5);
        std::vector<double> keys(sections.size(), 0.0);
        double guideD = 0.0;
        const Krx3DPoint p0 = CurvePoint(*first, first->GetStartParameter());
        if (G) {
            const double u1 = GuideParameterOf(G.Get(), first.Get());
            const double u2 = GuideParameterOf(G.Get(), second.Get());
            for (std::size_t i = 0; i < sections.size(); ++i) {
                const double s = GuideParameterOf(G.Get(), sections[i].Get());
                keys[i] = u1 <= u2 ? s - u1 : u1 - s;
            }
            guideD = u1 <= u2 ? u2 - u1 : u1 - u2;
        } else {
            for (std::size_t i = 0; i < sections.size(); ++i) {
                keys[i] = p0.DistanceTo(CurvePoint(*sections[i], sections[i]->GetStartParameter()));
            }
        }
        order.resize(sections.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

        // Rows.
        P = {0.0};
        L.clear();
        Curves rows = {first};
        Krx3DPoint lastStart = p0;
        double running = 0.0;
        for (std::size_t k : order) {
            const Krx3DPoint start = CurvePoint(*sections[k], sections[k]->GetStartParameter());
            running += lastStart.DistanceTo(start);
            lastStart = start;
            const double value = G ? keys[k] : running;
            P.push_back(value);
            if (isBreak[k]) L.push_back(value);
            rows.push_back(sections[k]);
        }
        rows.push_back(second);
        const double d =
            G ? guideD : running + lastStart.DistanceTo(CurvePoint(*second, second->GetStartParameter()));
        if (!(d > P.back())) {
            failure = true;
            break;
        }
        P.push_back(d);

        // Global fit, one patch per span between break sections.
        const int along = first->GetNumberOfControlPoints();
        bool rowsFit = true;
        for (const auto& row : rows) {
            rowsFit = rowsFit && row->GetNumberOfControlPoints() == along && row->GetNumberOfForms() >= 1;
        }
        if (!rowsFit) {
            failure = true;
            break;
        }
        std::size_t a = 0;
        for (std::size_t j = 0; j <= L.size(); ++j) {
            std::size_t c = rows.size() - 1;
            if (j < L.size()) {
                for (std::size_t r = a; r < P.size(); ++r) {
                    if (P[r] == L[j]) c = r;
                }
            }
            if (c <= a) continue;
            // Never more unknowns across than rows in the span.
            const int crossOrder = std::max(2, std::min({m_order, static_cast<int>(sections.size()) + 2,
                                                         static_cast<int>(c - a) + 1}));
            const KrxKnotVector crossKnots(crossOrder, P[a], P[c], 0.001);
            std::vector<double> parameters(P.begin() + static_cast<std::ptrdiff_t>(a),
                                           P.begin() + static_cast<std::ptrdiff_t>(c) + 1);
            std::vector<double> points;
            for (std::size_t r = a; r <= c; ++r) {
                for (int i = 0; i < along; ++i) {
                    Krx3DPoint q;
                    rows[r]->GetControlPoint(0, i, q);
                    points.insert(points.end(), {q[0], q[1], q[2]});
                }
            }
            auto fit = [&](double smoothing, double& fitDeviation) -> HevKrRefPtr<KrxNurbsDiPar> {
                HevKrRefPtr<KrxDiParFitting120> fitting;
                CreateDiParFitting(fitting, crossKnots, first->GetKnotVectorConst(), 3, along,
                                   static_cast<int>(parameters.size()), parameters, points, &m_config);
                HevKrRefPtr<KrxNurbsDiPar> surface;
                if (!fitting) return surface;
                fitting->SetSmoothing(smoothing, 0, 4);
                const bool solved =
                    m_allowIteration ? fitting->FitSurface(tolerance, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                           nullptr, 0, 0, 0.00872664626, 0.1, 0.0, 1)
                                     : fitting->Solve();
                if (solved) fitting->GetResultSurface(surface, &fitDeviation);
                return surface;
            };
            double fitDeviation = 0.0;
            HevKrRefPtr<KrxNurbsDiPar> surface = fit(m_smoothing, fitDeviation);
            if (m_allowIteration && (!surface || fitDeviation > tolerance)) {
                // A second fit with little smoothing when the first misses.
                double secondDeviation = 0.0;
                HevKrRefPtr<KrxNurbsDiPar> again = fit(0.01, secondDeviation);
                if (again) surface = again;
            }
            if (surface) {
                if (surface->GetKnotVectorU().GetOrder() < 4) {
                    surface->ElevateOrderU(4 - surface->GetKnotVectorU().GetOrder());
                }
                m_patches.push_back(surface);
            }
            a = c;
        }

        // Tangency across the patch joints.
        if (m_improveTangency && m_patches.size() > 1) {
            PublishStep(6);
            auto improve = [&](double angle) {
                HevKrRefPtr<KrxNDiParsC0ToG1> g1;
                CreateNDiParsC0ToG1(g1, m_config, angle, angle, 4);
                if (!g1) return;
                std::vector<int> flags(m_patches.size(), 1);
                std::vector<KrxNurbsDiPar*> surfaces;
                for (const auto& patch : m_patches) surfaces.push_back(patch.Get());
                g1->Run(1, false, flags, surfaces);
            };
            improve(m_angleTolerance);
            m_lastNormalAngle = MaxPatchNormalAngle(m_patches);
            if (m_lastNormalAngle > m_angleTolerance) {
                PublishStep(7);
                improve(0.5 * m_angleTolerance);
                m_lastNormalAngle = MaxPatchNormalAngle(m_patches);
            }
        } else {
            m_lastNormalAngle = MaxPatchNormalAngle(m_patches);
        }

        // Deviation: the sections group by group against their patches, and
        // the boundaries against the first and the last patch.
        PublishStep(8);
        double largest = 0.0;
        std::vector<double> groupP;
        Curves group;
        std::size_t patchIndex = 0;
        for (std::size_t s = 0; s < order.size(); ++s) {
            const std::size_t k = order[s];
            const bool last = s + 1 == order.size();
            if (!isBreak[k]) {
                group.push_back(k < alignedSections.size() ? alignedSections[k] : sections[k]);
                groupP.push_back(P[s + 1]);
            }
            if (isBreak[k] || last) {
                if (patchIndex < m_patches.size()) {
                    largest = std::max(largest, MeasureDeviation(groupP, group, m_patches[patchIndex].Get()));
                }
                ++patchIndex;
                group.clear();
                groupP.clear();
            }
        }
        if (!m_patches.empty()) {
            largest = std::max(largest, MeasureDeviation({P.front()}, {alignedB1}, m_patches.front().Get()));
            largest = std::max(largest, MeasureDeviation({P.back()}, {alignedB2}, m_patches.back().Get()));
        }
        deviation = std::max(extractionDeviation, largest);
        if (deviation < tolerance / 0.8) {
            finished = true;
        } else if (!m_allowIteration) {
            break;
        } else if (pass == 0) {
            m_patches.clear();
        }
    }
    if (failure) m_patches.clear();
    m_lastDeviation = deviation;
    // Kept all the same, but never passed off as within the tolerance.
    m_toleranceMissed = !m_patches.empty() && deviation >= tolerance / 0.8;

    // Final assembly.
    PublishStep(9);
    if (m_patches.empty()) return false;
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_firstCurves.Get());
    if (!factory) return false;
    int counter = 0;
    for (const auto& patch : m_patches) CreatePatchFaces(patch, factory.Get(), m_faces, patchOrders, counter);
    if (m_faces.empty()) return false;
    HevKrTopAssembleOperator assemble(m_faces, m_journal.Get());
    if (!assemble.Execute()) return false;
    assemble.GetResult(result);
    return static_cast<bool>(result);
}

void HevKrSrfFromCurvesTopOperator220::CreatePatchFaces(const HevKrRefPtr<KrxNurbsDiPar>& patch,
                                                        HevKrTopFactory* factory,
                                                        std::vector<HevKrRefPtr<HevKrTopObject>>& faces,
                                                        const std::vector<int>& patchOrders, int& counter) {
    if (!patch || factory == nullptr) return;
    // One face per C0 piece along the curves: a kink of the boundaries is a
    // face edge, never a crease inside a face.
    HevKrRefPtr<KrxNurbsDiPar> work = HevKrMakeRef<KrxNurbsDiPar>(*patch);
    const KrxKnotVector V(patch->GetKnotVectorV());
    const int n = V.GetNumberOfKnots();
    int piece = 0;
    for (int i = 1; i < n; ++i) {
        if (V.GetMultiplicity(i) != V.GetOrder() - 1 && i != n - 1) continue;
        ++counter;
        HevKrRefPtr<KrxNurbsDiPar> part = work;
        if (i != n - 1) {
            KrxNurbsDiPar* rest = nullptr;
            if (work->Split(V.GetKnot(i), false, 1, &rest) && rest != nullptr) {
                work = HevKrRefPtr<KrxNurbsDiPar>::Adopt(rest);
            } else {
                ++piece;
                continue;
            }
        }
        // Straight pieces of the first boundary stay straight in joint mode 1.
        if (piece < static_cast<int>(patchOrders.size()) && patchOrders[static_cast<std::size_t>(piece)] == 2 &&
            m_curveOrderMode == 1 && m_jointMode == 1) {
            part->ElevateOrderV(2 - part->GetKnotVectorV().GetOrder());
        }
        ++piece;
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(m_config.Get(), part, 1);
        if (!body) continue;
        std::vector<int> ids = {counter * 10};
        if (m_journal) m_journal->Record(false, {}, {HevKrRefPtr<HevKrTopObject>(body)}, counter * 10);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        for (std::size_t j = 0; j < edges.size(); ++j) {
            const int id = counter * 10 + static_cast<int>(j) + 1;
            ids.push_back(id);
            if (m_journal) m_journal->Record(false, {}, {HevKrRefPtr<HevKrTopObject>(edges[j])}, id);
        }
        m_recordedIds.push_back(ids);
        faces.push_back(HevKrRefPtr<HevKrTopObject>(body));
    }
}

void CreateSrfFromCurvesTopOperator(HevKrRefPtr<HevKrSrfFromCurvesTopOperator>& out, HevKrConfig* config, bool flag) {
    out.Reset();
    if (flag) out = HevKrMakeRef<HevKrSrfFromCurvesTopOperator220>(config);
}
