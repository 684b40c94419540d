/*
 * Builds a surface between two boundary curves, through optional sections, and returns it as one
 * body joined from faces. Callers set inputs, parameters and modes, then call Run, which checks
 * them, tightens the tolerances and leaves the work to RunSteps. There the curves are extracted,
 * turned the same way and brought onto a common knot vector, so that their control points form a
 * grid that a surface fit can take row by row. If the surface strays too far from the curves, a
 * second pass refits them together. The accepted patches are split at kinks into faces. Members
 * such as m_sections, m_patches and m_status carry the state between these steps.
 */
#include "operators/surfaces/HevKrSrfFromCurvesTopOperator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/HevKrEventsModel.h"
#include "framework/HevKrException.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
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
    // The extractor is shared by several chains, so it is reset before each one. On failure curve,
    // orders and joins keep what they held; deviation only grows, so one variable can collect the
    // worst value of several extractions.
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

// A knot of a curve of order o is a break when its multiplicity is o - 1
// (or more: the curve is then not even continuous there).
bool IsBreakKnot(const KrxKnotVector& k, int i) {
    return i > 0 && i + 1 < k.GetNumberOfKnots() && k.GetMultiplicity(i) >= k.GetOrder() - 1;
}

}  // namespace

// Form f of a family as a curve of its own.
HevKrRefPtr<KrxNurbsMonoForm> SingleForm(const KrxNurbsMonoForm& family, int f) {
    const int n = family.GetNumberOfControlPoints();
    // Only three coordinates per control point are copied below, so a rational family would lose
    // its weights; it is refused along with an index out of range.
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

int HevKrSrfFromCurvesTopOperator::FittingMode() const { return m_config ? m_config->GetFirst() : 1; }

// The base version builds nothing and clears the holder. Revision 220 differs on bad settings,
// where it leaves the holder as it was.
HevKrRefPtr<HevKrTopObject>& HevKrSrfFromCurvesTopOperator::Run(HevKrRefPtr<HevKrTopObject>& result) {
    result.Reset();
    return result;
}

int HevKrSrfFromCurvesTopOperator::GetSectionDimension() const { return 1; }

// Members that already hold the given object are left alone. The address checks on the two lists
// also let a caller pass the operator's own lists back in.
void HevKrSrfFromCurvesTopOperator::SetInputs(HevKrTopBody* firstGuide, HevKrTopBody* secondGuide,
                                              HevKrTopBody* firstSupportEdge, HevKrTopBody* secondSupportEdge,
                                              const Bodies& sectionInputs, const Bodies& crossCurves,
                                              HevKrTopBody* spineCurve, HevKrJournal* journal) {
    if (m_firstGuide.Get() != firstGuide) m_firstGuide = firstGuide;
    if (m_secondGuide.Get() != secondGuide) m_secondGuide = secondGuide;
    if (m_firstSupportEdge.Get() != firstSupportEdge) m_firstSupportEdge = firstSupportEdge;
    if (m_secondSupportEdge.Get() != secondSupportEdge) m_secondSupportEdge = secondSupportEdge;
    if (&sectionInputs != &m_sectionInputs) m_sectionInputs = sectionInputs;
    if (&crossCurves != &m_crossCurves) m_crossCurves = crossCurves;
    if (m_spineCurve.Get() != spineCurve) m_spineCurve = spineCurve;
    if (m_journal.Get() != journal) m_journal = journal;
}

// Stores the values unchecked; Run of revision 220 tests the tolerances, the angle and the
// smoothing before it uses them. Both tolerances are given at full size here, since Run applies
// its own reduction.
void HevKrSrfFromCurvesTopOperator::SetParameters(double tolerance, double fittingTolerance, double angleTolerance,
                                                  bool deviationControl, double smoothing, bool tangencyImprovement,
                                                  double curvatureJumpRatio, int sampleCount) {
    m_tolerance = tolerance;
    m_fittingTolerance = fittingTolerance;
    m_angleTolerance = angleTolerance;
    m_deviationControl = deviationControl;
    m_smoothing = smoothing;
    m_tangencyImprovement = tangencyImprovement;
    m_curvatureJumpRatio = curvatureJumpRatio;
    m_sampleCount = sampleCount;
}

// The modes are plain numbers read in several places. Build mode 1 extracts with order 2 in place
// of the given order, break selection modes 1 to 4 are the cases of IsBreakSelected (others select
// nothing), and the section mode picks the maker in AssembleSectionCurves.
void HevKrSrfFromCurvesTopOperator::SetModes(int buildMode, int order, int breakSelectionMode,
                                             int surfaceSectionMode, bool showDeviation, bool showSections) {
    m_buildMode = buildMode;
    m_order = order;
    m_breakSelectionMode = breakSelectionMode;
    m_surfaceSectionMode = surfaceSectionMode;
    m_showDeviation = showDeviation;
    m_showSections = showSections;
}

// ---------------------------------------------------------------- network

double HevKrSrfFromCurvesTopOperator::CurvePairGap(const KrxNurbsMonoForm* a, const KrxNurbsMonoForm* b) const {
    if (a == nullptr || b == nullptr) return 0.0;
    constexpr int kSamples = 11;
    const double a0 = a->GetStartParameter(), a1 = a->GetEndParameter();
    const double b0 = b->GetStartParameter(), b1 = b->GetEndParameter();
    double sum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        const double s = static_cast<double>(i) / (kSamples - 1);
        // The last sample uses the end parameter itself, because the interpolated value could miss
        // it by rounding.
        const double ta = i == kSamples - 1 ? a1 : a0 + s * (a1 - a0);
        const double tb = i == kSamples - 1 ? b1 : b0 + s * (b1 - b0);
        sum += SrfFromCurves::CurvePoint(*a, ta).DistanceTo(SrfFromCurves::CurvePoint(*b, tb));
    }
    return sum;
}

// Keeps whichever direction lies closer to the reference; a tie leaves the curve as it is. Take
// evenly parametrised lines, the reference from (0,0,0) to (10,0,0) and the curve from (10,1,0) to
// (0,1,0): the gap is above 60 as given and 11 when reversed, so the reversed copy is taken. The
// list of segment orders has to turn with the curve, otherwise its entries would describe the
// wrong segments.
void HevKrSrfFromCurvesTopOperator::OrientCurveLike(HevKrRefPtr<KrxNurbsMonoForm>& curve,
                                                    const KrxNurbsMonoForm* reference,
                                                    std::vector<int>* indices) const {
    if (!curve || reference == nullptr) return;
    const double gap = CurvePairGap(curve.Get(), reference);
    HevKrRefPtr<KrxNurbsMonoForm> reversed = HevKrMakeRef<KrxNurbsMonoForm>(*curve);
    reversed->Reverse();
    if (CurvePairGap(reversed.Get(), reference) < gap) {
        curve = reversed;
        if (indices != nullptr) std::reverse(indices->begin(), indices->end());
    }
}

// False for an empty list. RunSteps depends on this: with no sections, an extra curve becomes a
// break section and not a cross guide. Empty entries are passed over.
bool HevKrSrfFromCurvesTopOperator::IsNearAllCurves(const KrxNurbsMonoForm& curve, const Curves& list) const {
    if (list.empty()) return false;
    for (const auto& other : list) {
        if (!other) continue;
        // A failed search finds nothing near (an infinite distance).
        if (SrfFromCurves::CurveDistance(curve, *other) > m_tolerance) return false;
    }
    return true;
}

// With side true the derivatives are taken from below t, otherwise from above. At a break knot the
// two can differ, and that difference is what FindCurvatureJumpBreaks looks for.
double HevKrSrfFromCurvesTopOperator::CurvatureAtSide(const KrxNurbsMonoForm& curve, double t, bool side) const {
    double P[4] = {0, 0, 0, 0}, D1[4] = {0, 0, 0, 0}, D2[4] = {0, 0, 0, 0};
    curve.EvaluateFormRaw(t, side, 0, P, D1, D2);
    return CurvatureFromDerivativesND({D1[0], D1[1], D1[2]}, {D2[0], D2[1], D2[2]});
}

// For each break knot, averages over the curves how strongly the curvature jumps there, and lists
// the indices whose mean exceeds m_curvatureJumpRatio. The curves are compared by position, so
// they need the same number of break knots; if they differ the function returns false and breaks
// keeps its old content. The indices count break knots from 0, which is how IsBreakSelected reads
// them in mode 3.
bool HevKrSrfFromCurvesTopOperator::FindCurvatureJumpBreaks(const Curves& curves, std::vector<int>& breaks) const {
    constexpr double kFloor = 0.0001;
    std::vector<double> sums;
    std::vector<Krx3DPoint> places;
    int contributing = 0;
    for (const auto& c : curves) {
        if (!c) continue;
        const KrxKnotVector& k = c->GetKnotVectorConst();
        std::vector<double> ratios;
        std::vector<Krx3DPoint> at;
        for (int i = 1; i + 1 < k.GetNumberOfKnots(); ++i) {
            if (!IsBreakKnot(k, i)) continue;
            const double t = k.GetKnot(i), before = k.GetKnot(i - 1), after = k.GetKnot(i + 1);
            // Each side is the mean of the curvature at the knot and at a point 30 percent of the
            // way to the neighbouring knot, so one extreme value at the knot itself weighs less.
            const double L = 0.5 * (CurvatureAtSide(*c, t, true) + CurvatureAtSide(*c, 0.7 * t + 0.3 * before, true));
            const double R = 0.5 * (CurvatureAtSide(*c, t, false) + CurvatureAtSide(*c, 0.7 * t + 0.3 * after, true));
            double ratio = 1.0;
            // The ratio is at least 1 whichever side bends more: 0.02 against 0.005 gives 4. The
            // floor stands in for a side that is nearly straight, so 0.02 against 0 gives 200 and
            // not a division by zero. Two nearly straight sides count as no jump.
            if (L > kFloor && R > kFloor) {
                ratio = std::max(L / R, R / L);
            } else if (L > kFloor && R < kFloor) {
                ratio = L / kFloor;
            } else if (L < kFloor && R > kFloor) {
                ratio = R / kFloor;
            }
            ratios.push_back(ratio);
            at.push_back(SrfFromCurves::CurvePoint(*c, t));
        }
        if (contributing == 0) {
            sums = ratios;
            places = at;
        } else {
            if (ratios.size() != sums.size()) return false;
            for (std::size_t j = 0; j < ratios.size(); ++j) sums[j] += ratios[j];
        }
        ++contributing;
    }
    if (contributing == 0) return true;
    breaks.clear();
    for (std::size_t j = 0; j < sums.size(); ++j) {
        const double mean = sums[j] / contributing;
        places[j].ShowTmpNumber(mean, 1, 0, 4, nullptr, 5.0);
        if (mean > m_curvatureJumpRatio) breaks.push_back(static_cast<int>(j));
    }
    return true;
}

// Decides whether the joint after the given segment becomes a break of the common knot vector.
// Mode 1 takes changes between straight (order 2) and curved segments, so orders 2, 4, 4 select
// joint 0 but not joint 1. Mode 2 takes every joint, mode 3 those in m_breakList, and mode 4 those
// where a cross guide passes within the fitting tolerance.
bool HevKrSrfFromCurvesTopOperator::IsBreakSelected(int segment, const std::vector<int>& segmentOrders,
                                                    int knotIndex, const KrxNurbsMonoForm& curve,
                                                    const Curves& crossCurves) const {
    switch (m_breakSelectionMode) {
        case 1: {
            if (segment < 0 || segment + 1 >= static_cast<int>(segmentOrders.size())) return false;
            const auto i = static_cast<std::size_t>(segment);
            return (segmentOrders[i] == 2) != (segmentOrders[i + 1] == 2);
        }
        case 2:
            return true;
        case 3:
            return std::find(m_breakList.begin(), m_breakList.end(), segment) != m_breakList.end();
        case 4: {
            const KrxKnotVector& k = curve.GetKnotVectorConst();
            if (knotIndex < 0 || knotIndex >= k.GetNumberOfKnots()) return false;
            const Krx3DPoint p = SrfFromCurves::CurvePoint(curve, k.GetKnot(knotIndex));
            for (const auto& cross : crossCurves) {
                if (!cross) continue;
                KrxNormalProjOnCrv projection(cross.Get());
                projection.SetSearchMargin(5.0);
                double t = cross->GetStartParameter();
                // A guide whose projection fails is passed over, so a later guide can still select
                // the joint.
                if (!projection.ProjectPoint(p, t)) continue;
                if (p.DistanceTo(SrfFromCurves::CurvePoint(*cross, t)) < m_fittingTolerance) return true;
            }
            return false;
        }
        default:
            return false;
    }
}

// Compares the tangents just below and just above the knot. A vanishing tangent has no direction
// to compare, so such a knot does not count as a corner.
bool HevKrSrfFromCurvesTopOperator::IsCornerBreak(const KrxNurbsMonoForm& curve, int knotIndex) const {
    const KrxKnotVector& k = curve.GetKnotVectorConst();
    if (!IsBreakKnot(k, knotIndex)) return false;
    const double t = k.GetKnot(knotIndex);
    const Krx3DVector below = SrfFromCurves::CurveTangent(curve, t, true);
    const Krx3DVector above = SrfFromCurves::CurveTangent(curve, t, false);
    return below.Length() > 0.0 && above.Length() > 0.0 && std::fabs(below.AngleTo(above)) > m_angleTolerance;
}

// Moves the curve's knots so that its selected breaks and corners fall on the breaks of the
// target, then brings the curve to the target's order. Stretches between aligned breaks are scaled
// evenly and the control points stay. At a break the pieces to either side do not share a knot
// span, so this changes the speed along the curve but not its shape. The number of aligned breaks
// must equal the target's. On failure the caller's curve is untouched.
bool HevKrSrfFromCurvesTopOperator::AlignCurveToKnotVector(HevKrRefPtr<KrxNurbsMonoForm>& curve,
                                                           const KrxKnotVector& target,
                                                           const std::vector<int>& segmentOrders,
                                                           const Curves& crossCurves) const {
    if (!curve || curve->GetNumberOfForms() < 1) return false;
    const KrxKnotVector& own = curve->GetKnotVectorConst();
    const int n = own.GetNumberOfKnots();
    const int m = target.GetNumberOfKnots();
    const int o = own.GetOrder();
    if (n < 2 || m < 2) return false;
    std::vector<double> v(static_cast<std::size_t>(n));
    std::vector<int> multiplicities(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        v[static_cast<std::size_t>(i)] = own.GetKnot(i);
        multiplicities[static_cast<std::size_t>(i)] = own.GetMultiplicity(i);
    }
    for (double x : v) {
        if (!Finite(x)) return false;
    }
    const double targetFirst = target.GetFirstKnot(), targetLast = target.GetLastKnot();
    if (!Finite(targetFirst) || !Finite(targetLast)) return false;
    // Shifts the whole vector so that both start at the same value; the loop below relies on v[0]
    // already being in place.
    if (v[0] != targetFirst) {
        const double shift = targetFirst - v[0];
        for (double& x : v) x += shift;
    }
    const int targetBreak = target.GetOrder() - 1;
    // The index of the next target knot with break multiplicity, or -1. The target's last knot is
    // found this way too, so its multiplicity has to reach order - 1.
    auto nextTargetBreak = [&](int from) {
        for (int i = from; i < m; ++i) {
            if (target.GetMultiplicity(i) >= targetBreak) return i;
        }
        return -1;
    };
    // The search starts after the first knot, which the shift has already matched.
    int T = nextTargetBreak(1);
    std::size_t a = 0;
    int passed = 0;
    for (int j = 1; j < n; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        const bool last = j == n - 1;
        const bool isBreak = IsBreakKnot(own, j);
        // Corners stay breaks of the common knot vector, so they are aligned
        // like the selected breaks.
        const bool aligned =
            last || (isBreak && (IsBreakSelected(passed, segmentOrders, j, *curve, crossCurves) ||
                                 IsCornerBreak(*curve, j)));
        if (aligned) {
            if (T < 0) return false;
            const double w = target.GetKnot(T);
            const double va = v[a], vj = v[uj];
            // Both stretches must have positive length. Otherwise the scaling would divide by zero
            // or put knots in falling order.
            if (!(vj > va) || !(w > va)) return false;
            // Own knots 0, 1, 2, 4 and target breaks 3 and 6, with a selected break at 2: the
            // first stretch grows from 2 to 3, so 1 becomes 1.5 and 2 becomes 3, and the remaining
            // 4 shifts to 5. The last step then stretches 3..5 to 3..6. Shifting the rest keeps
            // the vector rising until its own stretch is scaled.
            for (std::size_t i = a + 1; i < uj; ++i) v[i] = va + (v[i] - va) * (w - va) / (vj - va);
            const double shift = w - vj;
            v[uj] = w;
            for (std::size_t i = uj + 1; i < v.size(); ++i) v[i] += shift;
            a = uj;
            T = nextTargetBreak(T + 1);
            // The target's end belongs to the curve's end alone.
            if (T < 0 && !last) return false;
        }
        // Counts breaks that were not aligned as well, so the number stays the index of the joint
        // that IsBreakSelected expects.
        if (isBreak) ++passed;
    }
    // If the target has more breaks than the curve has aligned ones, the curve's end was mapped
    // onto an inner break of the target. This comparison catches that.
    if (!(std::fabs(v.back() - targetLast) < 0.001)) return false;
    // Order and multiplicities are the curve's own, so the existing control points still fit the
    // new vector; the count is checked before they are reused.
    KrxKnotVector mapped(o, n, std::move(v), std::move(multiplicities), 0.001);
    if (mapped.GetNumberOfControlPoints() != curve->GetNumberOfControlPoints()) return false;
    std::vector<double> values;
    for (int i = 0; i < curve->GetNumberOfControlPoints(); ++i) {
        Krx3DPoint p;
        curve->GetControlPoint(0, i, p);
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    HevKrRefPtr<KrxNurbsMonoForm> rebuilt = HevKrMakeRef<KrxNurbsMonoForm>(values, mapped, 3, 1, false);
    // The rows of the later surface fit need one common order, so the curve is raised here by what
    // it lacks. It is replaced only after this step has succeeded.
    const int difference = target.GetOrder() - o;
    if (difference != 0 && !rebuilt->ElevateOrder(difference)) return false;
    curve = rebuilt;
    return true;
}

// Extracts with a tenth of the fitting tolerance, finer than the 0.3 used for boundaries and
// sections. For a given 0.01 a run works with 0.008, so this curve is fitted to 0.0008.
bool HevKrSrfFromCurvesTopOperator::ExtractCrossCurve(HevKrTopBody* object, HevKrRefPtr<KrxNurbsMonoForm>& curve,
                                                      std::vector<int>& segmentOrders) const {
    if (object == nullptr) return false;
    HevKrExtractCurve extractor(m_config.Get());
    extractor.SetFitSettings(0.1 * m_fittingTolerance, m_smoothing, m_extractionOption, 0);
    extractor.SetWithPCurve(false);
    extractor.SetOrder(m_order);
    bool closed = false;
    double deviation = 0.0;
    std::vector<double> joins;
    return Extract(extractor, object, curve, segmentOrders, joins, closed, deviation);
}

// Also asks for the curve on the supporting surface. A missing edge, or one whose extraction
// fails, leaves its two outputs as they were and does not stop the other edge.
void HevKrSrfFromCurvesTopOperator::ExtractSupportCurves(HevKrRefPtr<KrxNurbsMonoForm>& first,
                                                         HevKrRefPtr<KrxNurbsMonoForm>& second,
                                                         HevKrRefPtr<KrxNurbsPCurve>& firstOnSurface,
                                                         HevKrRefPtr<KrxNurbsPCurve>& secondOnSurface) const {
    auto extract = [&](HevKrTopBody* edge, HevKrRefPtr<KrxNurbsMonoForm>& curve,
                       HevKrRefPtr<KrxNurbsPCurve>& onSurface) {
        if (edge == nullptr) return;
        HevKrExtractCurve extractor(m_config.Get());
        extractor.SetFitSettings(0.1 * m_fittingTolerance, m_smoothing, m_extractionOption, 0);
        extractor.SetOrder(m_order);
        // The edge's own body carries the faces it lies on.
        extractor.SetSupport(edge);
        extractor.SetWithPCurve(true);
        std::vector<int> orders;
        std::vector<double> joins;
        bool closed = false;
        double deviation = 0.0;
        if (!Extract(extractor, edge, curve, orders, joins, closed, deviation)) return;
        extractor.GetPCurve(onSurface);
    };
    extract(m_firstSupportEdge.Get(), first, firstOnSurface);
    extract(m_secondSupportEdge.Get(), second, secondOnSurface);
}

// Fits boundaries and sections as one family, which puts them on one knot vector. Positions carry
// the meaning: form 0 is the first boundary, the last form the second, and section i is form i +
// 1. The arguments are replaced only once a curve exists for every form, so a failure leaves them
// unchanged.
bool HevKrSrfFromCurvesTopOperator::RefitCurvesTogether(HevKrRefPtr<KrxNurbsMonoForm>& firstGuide,
                                                        HevKrRefPtr<KrxNurbsMonoForm>& secondGuide,
                                                        Curves& sections, const KrxKnotVector& knots) {
    if (!firstGuide || !secondGuide) return false;
    Curves all;
    all.reserve(50);
    all.push_back(firstGuide);
    all.insert(all.end(), sections.begin(), sections.end());
    all.push_back(secondGuide);
    HevKrRefPtr<KrxNurbsMonoForm> family;
    FitCurveFamily(all, family, knots, true);
    if (!family || family->GetNumberOfForms() != static_cast<int>(all.size())) return false;
    Curves forms;
    for (int f = 0; f < family->GetNumberOfForms(); ++f) {
        HevKrRefPtr<KrxNurbsMonoForm> one = SingleForm(*family, f);
        if (!one) return false;
        forms.push_back(one);
    }
    firstGuide = forms.front();
    secondGuide = forms.back();
    for (std::size_t i = 0; i < sections.size(); ++i) sections[i] = forms[i + 1];
    return true;
}

void HevKrSrfFromCurvesTopOperator::FitCurveFamily(const Curves& curves, HevKrRefPtr<KrxNurbsMonoForm>& family,
                                                   const KrxKnotVector& knots, bool iterate) {
    FitFamilyBySpans(curves, family, knots, iterate, false, nullptr);
}

// ---------------------------------------------------------------- revision 220

void HevKrSrfFromCurvesTopOperator220::PublishStep(int step) { Publish(HevKrStepEvent(step), 0); }

// The largest dimension among the inputs, 0 without any. RunSteps takes 2 and above as surfaces to
// be cut and anything lower as curves to be used directly.
int HevKrSrfFromCurvesTopOperator220::GetSectionDimension() const {
    int dimension = 0;
    for (const auto& input : m_sectionInputs) {
        if (input) dimension = std::max(dimension, input->GetDimensionKind());
    }
    return dimension;
}

// Wraps RunSteps with the checks, the tolerance reduction and the handling of exceptions. When the
// build returns false the holder keeps its previous content and m_status may give the reason;
// after an exception the holder is cleared. Step 10 is published on each of these ways out.
HevKrRefPtr<HevKrTopObject>& HevKrSrfFromCurvesTopOperator220::Run(HevKrRefPtr<HevKrTopObject>& result) {
    m_toleranceMissed = false;
    m_passCount = 0;
    m_status = kStatusSuccess;
    // Bad settings or missing boundaries: nothing runs, the holder keeps what
    // it held.
    if (!Finite(m_tolerance) || m_tolerance <= 0.0 || !Finite(m_fittingTolerance) || m_fittingTolerance <= 0.0 ||
        !Finite(m_angleTolerance) || m_angleTolerance <= 0.0 || !Finite(m_smoothing) || !m_firstGuide ||
        !m_secondGuide) {
        PublishStep(10);
        return result;
    }
    m_closed = false;
    if (m_buildMode == 1) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        m_firstGuide->GetEdgesWithSenses(edges, 0);
        m_singleEdge = edges.size() == 1;
    }
    const double keptTolerance = m_tolerance;
    const double keptCurveTolerance = m_fittingTolerance;
    // The build works with 0.8 of the given values, leaving a margin for errors that add up. The
    // members themselves are changed because helpers such as Touches and IsNearAllCurves read
    // them, so they must be restored below. With 0.1 given, the fits aim at 0.08, and RunSteps
    // accepts a deviation below 0.08 / 0.8 = 0.1.
    m_tolerance = 0.8 * keptTolerance;
    m_fittingTolerance = 0.8 * keptCurveTolerance;
    HevKrRefPtr<HevKrTopObject> made;
    try {
        // The result goes into a local holder first, so a build that gives up halfway does not
        // disturb the caller's object.
        if (RunSteps(made, m_tolerance, m_fittingTolerance)) result = made;
    } catch (const HevKrException&) {
        // Degenerate geometry somewhere inside the build: no surface, and a
        // status that says why.
        m_patches.clear();
        m_faces.clear();
        result.Reset();
        m_status = kStatusException;
    }
    m_tolerance = keptTolerance;
    m_fittingTolerance = keptCurveTolerance;
    PublishStep(10);
    return result;
}

// Runs the whole build in a fixed order: boundaries, guide, sections, extra curves, common knot
// vector, up to two fitting passes, faces. Later steps rely on earlier ones, above all on B1,
// which sets the direction and the knot vector for the other curves. False means that no surface
// was made. Both tolerances arrive already reduced.
bool HevKrSrfFromCurvesTopOperator220::RunSteps(HevKrRefPtr<HevKrTopObject>& result, double tolerance,
                                                 double fittingTolerance) {
    using SrfFromCurves::CurvePoint;
    m_patches.clear();
    m_faces.clear();
    m_recordedIds.clear();
    m_sections.clear();
    m_crossGuides.clear();
    m_parameterList.clear();
    m_maxTangentDeviation = 0.0;

    // Boundaries.
    HevKrExtractCurve extractor(m_config.Get());
    // The limit is compared with the reduced tolerance, so the finer sampling begins at a given
    // value of about 0.00125.
    m_lastSampleCount = fittingTolerance <= 0.001 ? 200 : 100;
    auto setFit = [&]() {
        extractor.SetFitSettings(0.3 * fittingTolerance, m_smoothing, m_extractionOption, m_lastSampleCount);
        extractor.SetChainFlag(false);
        extractor.SetOrder(m_buildMode == 1 ? 2 : m_order);
        extractor.SetKeepOrder(m_buildMode == 1);
    };
    setFit();
    HevKrRefPtr<KrxNurbsMonoForm> B1, B2, G;
    std::vector<int> O1, O2;
    std::vector<double> J1, J2;
    bool closed1 = false, closed2 = false;
    double extractionDeviation = 0.0;
    if (!Extract(extractor, m_firstGuide.Get(), B1, O1, J1, closed1, extractionDeviation)) return false;
    m_closed = closed1;
    m_extractionFlag = extractor.GetRunFlag();
    if (!Extract(extractor, m_secondGuide.Get(), B2, O2, J2, closed2, extractionDeviation)) return false;
    // A loft between closed chains or degenerate curves has no sound cross
    // parametrisation here.
    if (closed1 || closed2) return false;
    for (const HevKrRefPtr<KrxNurbsMonoForm>& c : {B1, B2}) {
        // A curve is no longer than its control polygon, so a polygon within the tolerance proves
        // that the boundary has shrunk to a point.
        if (c->ControlPolygonLength(0, 0, c->GetNumberOfControlPoints() - 1) <= fittingTolerance) return false;
    }
    // From here on B2 runs like B1. Sections and extra curves are turned against B1 as well, so
    // equal parameters lie opposite each other and the start points used for the spacing are on
    // the same side.
    OrientCurveLike(B2, B1.Get(), &O2);
    // Coincident boundaries span nothing: start, middle and end together.
    auto sameAt = [&](double f) {
        const double a = B1->GetStartParameter() + f * (B1->GetEndParameter() - B1->GetStartParameter());
        const double b = B2->GetStartParameter() + f * (B2->GetEndParameter() - B2->GetStartParameter());
        return CurvePoint(*B1, a).DistanceTo(CurvePoint(*B2, b)) <= fittingTolerance;
    };
    // All three places have to coincide. Boundaries that meet at one end or cross in the middle
    // are still accepted.
    if (sameAt(0.0) && sameAt(0.5) && sameAt(1.0)) return false;

    // Guide.
    if (m_spineCurve) {
        HevKrExtractCurve guideExtractor(m_config.Get());
        guideExtractor.SetFitSettings(0.3 * fittingTolerance, m_smoothing, 0, 50);
        guideExtractor.SetChainFlag(false);
        guideExtractor.SetOrder(m_buildMode == 1 ? 2 : m_order);
        guideExtractor.SetKeepOrder(m_buildMode == 1);
        std::vector<int> orders;
        std::vector<double> joins;
        bool closed = false;
        double unused = 0.0;
        // Without a usable guide the rows are spaced by their start points. Sections to be cut
        // from surfaces are different: there a spine whose extraction fails ends the build.
        if (!Extract(guideExtractor, m_spineCurve.Get(), G, orders, joins, closed, unused)) G.Reset();
    }

    // Section candidates.
    const int D = GetSectionDimension();
    PublishStep(0);
    Bodies candidates;
    bool sectionsMade = true;
    if (D < 2) {
        std::vector<HevKrRefPtr<HevKrTopObject>> supports;
        for (const auto& s : m_sectionInputs) {
            if (s) supports.push_back(HevKrRefPtr<HevKrTopObject>(s));
        }
        if (!supports.empty()) {
            // A section may arrive as several pieces. Joining first and then splitting by wires
            // gives one candidate for each connected chain, however the inputs were divided. If
            // joining fails there are no candidates and the build goes on without sections.
            HevKrTopAssembleOperator join(supports, m_journal.Get());
            join.SetTolerances(0.01, 0.01);
            HevKrRefPtr<HevKrTopObject> joined;
            if (join.Execute()) join.GetResult(joined);
            HevKrRefPtr<HevKrTopBody> body(dynamic_cast<HevKrTopBody*>(joined.Get()));
            if (body) SplitIntoWireBodies(body, candidates);
        }
    } else {
        sectionsMade = AssembleSectionCurves(*B1, *B2, G.Get(), candidates);
        if (!sectionsMade) m_status = kStatusSectionSurfaces;
    }

    // Extraction of the sections.
    std::vector<std::vector<int>> sectionOrders;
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
            // A section no longer than the tolerance cannot serve as a row. It is dropped before
            // its orders are stored, which keeps the two lists parallel.
            if (!(c->ControlPolygonLength(0, 0, c->GetNumberOfControlPoints() - 1) > fittingTolerance)) continue;
            OrientCurveLike(c, B1.Get(), &orders);
            m_sections.push_back(c);
            sectionOrders.push_back(orders);
        }
        // This copies the list but shares the curves. The two clean-up calls remove entries
        // without replacing curves, so the pointers still tell which orders belong to which
        // remaining section.
        const Curves extracted = m_sections;
        TrimSectionsAtBoundaries(*B1, *B2, m_sections);
        RemoveTouchingSections(m_sections);
        // The orders follow the sections that stay.
        std::vector<std::vector<int>> kept;
        for (const auto& s : m_sections) {
            for (std::size_t e = 0; e < extracted.size(); ++e) {
                if (extracted[e].Get() == s.Get()) kept.push_back(sectionOrders[e]);
            }
        }
        sectionOrders = kept;
    } else {
        return false;
    }
    // Runs parallel to m_sections and sectionOrders. Whatever is added to one of the three has to
    // be added to the others at the same index.
    std::vector<bool> isBreak(m_sections.size(), false);

    // Extra curves: cross guides when they reach every section, else break
    // sections.
    PublishStep(3);
    Curves breaks;
    std::vector<std::vector<int>> breakOrders;
    for (const HevKrRefPtr<HevKrTopBody>& extra : m_crossCurves) {
        HevKrRefPtr<KrxNurbsMonoForm> c;
        std::vector<int> orders;
        if (!extra || !ExtractCrossCurve(extra.Get(), c, orders)) continue;
        OrientCurveLike(c, B1.Get(), &orders);
        // An extra curve near every section runs across them and can mark break places in mode 4.
        // Any other one is treated as a section at which the surface is divided into patches.
        if (IsNearAllCurves(*c, m_sections)) {
            m_crossGuides.push_back(c);
        } else {
            breaks.push_back(c);
            breakOrders.push_back(orders);
        }
    }

    // Curvature jumps as breaks.
    if (m_breakSelectionMode == 3) {
        // Must come before the knot vector is built, because IsBreakSelected reads m_breakList in
        // mode 3. Curves with different numbers of break knots cannot be compared, and that ends
        // the build.
        Curves all = {B1};
        all.insert(all.end(), m_sections.begin(), m_sections.end());
        all.push_back(B2);
        if (!FindCurvatureJumpBreaks(all, m_breakList)) {
            m_status = kStatusBreaks;
            return false;
        }
    }
    // The support edges' curves take no further part in this build.
    {
        HevKrRefPtr<KrxNurbsMonoForm> firstSupport, secondSupport;
        HevKrRefPtr<KrxNurbsPCurve> firstOnSurface, secondOnSurface;
        ExtractSupportCurves(firstSupport, secondSupport, firstOnSurface, secondOnSurface);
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
            // Exact comparison: a joint counts only when its parameter is the same number as the
            // knot. An unmatched knot keeps joint -1 and can stay only as an end or as a corner.
            if (J1[a] == knot) joint = static_cast<int>(a);
        }
        bool stays = i == 0 || i == n1 - 1;
        if (!stays && K1.GetMultiplicity(i) >= K1.GetOrder() - 1) {
            stays = IsCornerBreak(*B1, i) || (joint >= 0 && IsBreakSelected(joint, O1, i, *B1, m_crossGuides));
        }
        if (!stays) continue;
        zKnots.push_back(knot);
        zMultiplicities.push_back(K1.GetMultiplicity(i));
        // One entry per remaining span, holding the order of the segment that ends at the kept
        // knot. With knots from 0 to 10, joints at 3 and 7 without corners, orders 2, 4, 4 and
        // selection mode 1, only 3 stays inside: Z has the knots 0, 3, 10 and the entries are 2
        // and 4. CreateResultFaces uses them to find the straight pieces.
        if (i > 0 && i < n1 - 1) patchOrders.push_back(joint >= 0 && joint < static_cast<int>(O1.size()) ? O1[joint] : 0);
    }
    patchOrders.push_back(O1.empty() ? 0 : O1.back());
    // Taken before the vector is moved into the constructor call.
    const int zCount = static_cast<int>(zKnots.size());
    const KrxKnotVector Z(K1.GetOrder(), zCount, std::move(zKnots), std::move(zMultiplicities), 0.001);

    // Boundary alignment and their refit as one family.
    if (!AlignCurveToKnotVector(B1, Z, O1, m_crossGuides) || !AlignCurveToKnotVector(B2, Z, O2, m_crossGuides)) {
        m_status = kStatusBreaks;
        return false;
    }
    // The aligned but not yet refitted boundaries are kept for two uses: the second pass starts
    // from them, and the deviation is measured against them. Measuring against the refitted curves
    // would hide the error of the refit.
    const HevKrRefPtr<KrxNurbsMonoForm> alignedB1 = HevKrMakeRef<KrxNurbsMonoForm>(*B1);
    const HevKrRefPtr<KrxNurbsMonoForm> alignedB2 = HevKrMakeRef<KrxNurbsMonoForm>(*B2);
    HevKrRefPtr<KrxNurbsMonoForm> boundaries;
    RefitCurvesOnKnotVector({B1, B2}, boundaries, Z, m_deviationControl, m_singleEdge, m_parameterList);
    if (!boundaries || boundaries->GetNumberOfForms() != 2) return false;
    B1 = SingleForm(*boundaries, 0);
    B2 = SingleForm(*boundaries, 1);
    if (!B1 || !B2) return false;
    // The refit may return a finer knot vector than Z. Sections in the first pass have to match
    // the boundaries' control points one for one, so they are aligned to this vector.
    const KrxKnotVector Y(boundaries->GetKnotVectorConst());
    // Break sections go behind the ordinary ones in sectionOrders, m_sections and isBreak alike.
    // Their place in the surface is decided later by sorting, not by this position.
    sectionOrders.insert(sectionOrders.end(), breakOrders.begin(), breakOrders.end());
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
    // The first pass fits each section by itself onto the boundaries' knot vector. The second runs
    // only with deviation control and after a miss, and fits the curves as one family. A failure
    // in either pass ends the loop without a surface.
    for (int pass = 0; pass < 2 && !failure && !finished; ++pass) {
        m_passCount = pass + 1;
        m_patches.clear();
        Curves rowsB = {B1, B2};
        Curves sections;
        if (pass == 0) {
            for (std::size_t k = 0; k < m_sections.size(); ++k) {
                HevKrRefPtr<KrxNurbsMonoForm> aligned = HevKrMakeRef<KrxNurbsMonoForm>(*m_sections[k]);
                if (!AlignCurveToKnotVector(aligned, Y, sectionOrders[k], m_crossGuides)) {
                    m_status = kStatusBreaks;
                    failure = true;
                    break;
                }
                // Filled in the first pass alone, with the same indices as m_sections. The second
                // pass reads it as its starting point, and the deviation check uses it in both.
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
            // Starts again from the aligned curves and not from the first pass's fits, so the
            // errors of two fits do not add up.
            rowsB = {HevKrMakeRef<KrxNurbsMonoForm>(*alignedB1), HevKrMakeRef<KrxNurbsMonoForm>(*alignedB2)};
            for (const auto& s : alignedSections) sections.push_back(HevKrMakeRef<KrxNurbsMonoForm>(*s));
            if (!RefitCurvesTogether(rowsB[0], rowsB[1], sections, Z)) {
                failure = true;
                break;
            }
            m_refitRequest = 0;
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
                // Parameters are measured from the first boundary towards the second, whichever
                // way the guide runs. With u1 = 8, u2 = 2 and a section at 5 the key is 3 and the
                // whole distance 6.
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
        // Sorts indices, not curves, because isBreak and alignedSections are still addressed by
        // the original position. The stable sort keeps sections with equal keys in input order.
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
            // Without a guide the value is the path length over the start points so far. Start
            // points at distances 2 and then 3 give 2 and 5.
            const double value = G ? keys[k] : running;
            P.push_back(value);
            if (isBreak[k]) L.push_back(value);
            rows.push_back(sections[k]);
        }
        rows.push_back(second);
        const double d =
            G ? guideD : running + lastStart.DistanceTo(CurvePoint(*second, second->GetStartParameter()));
        // The second boundary must come after the last section. With rows at 0, 2 and 5 and a
        // boundary at 4, a section lies beyond it, and the pass ends with the order status.
        if (!(d > P.back())) {
            m_status = kStatusOrder;
            failure = true;
            break;
        }
        P.push_back(d);

        // Global fit, one patch per span between break sections.
        const int along = first->GetNumberOfControlPoints();
        bool rowsFit = true;
        for (const auto& row : rows) {
            // The fit reads the control points as a grid with the same number in each row. A
            // single row of another length would shift the points after it.
            rowsFit = rowsFit && row->GetNumberOfControlPoints() == along && row->GetNumberOfForms() >= 1;
        }
        if (!rowsFit) {
            failure = true;
            break;
        }
        // Row a starts the current patch and row c ends it. For P = 0, 2, 5, 9 and a break at 5
        // the patches take rows 0 to 2 and 2 to 3; the break row belongs to both, which makes them
        // meet there.
        std::size_t a = 0;
        for (std::size_t j = 0; j <= L.size(); ++j) {
            std::size_t c = rows.size() - 1;
            if (j < L.size()) {
                for (std::size_t r = a; r < P.size(); ++r) {
                    // Exact equality works because L holds copies of values in P. Two break
                    // sections with the same value give an empty span, which is skipped below.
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
            // The rows' control points are fitted, not points on the curves. As the rows share one
            // knot vector, the fitted surface can use that vector along the curves.
            for (std::size_t r = a; r <= c; ++r) {
                for (int i = 0; i < along; ++i) {
                    Krx3DPoint q;
                    rows[r]->GetControlPoint(0, i, q);
                    points.insert(points.end(), {q[0], q[1], q[2]});
                }
            }
            // Gives an empty holder if the fitting object cannot be created or the solution fails.
            // With deviation control the fit gets the tolerance to work towards, otherwise it is
            // solved once.
            auto fit = [&](double smoothing, double& fitDeviation) -> HevKrRefPtr<KrxNurbsDiPar> {
                HevKrRefPtr<KrxDiParFitting120> fitting;
                CreateDiParFitting(fitting, crossKnots, first->GetKnotVectorConst(), 3, along,
                                   static_cast<int>(parameters.size()), parameters, points, &m_config);
                HevKrRefPtr<KrxNurbsDiPar> surface;
                if (!fitting) return surface;
                fitting->SetSmoothing(smoothing, 0, 4);
                const bool solved =
                    m_deviationControl ? fitting->FitSurface(tolerance, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                           nullptr, 0, 0, 0.00872664626, 0.1, 0.0, 1)
                                     : fitting->Solve();
                if (solved) fitting->GetResultSurface(surface, &fitDeviation);
                return surface;
            };
            double fitDeviation = 0.0;
            HevKrRefPtr<KrxNurbsDiPar> surface = fit(m_smoothing, fitDeviation);
            if (m_deviationControl && (!surface || fitDeviation > tolerance)) {
                // A second fit with little smoothing when the first misses.
                double secondDeviation = 0.0;
                HevKrRefPtr<KrxNurbsDiPar> again = fit(0.01, secondDeviation);
                // The second surface is taken whenever there is one. Whether the result is good
                // enough is decided later, when the patches are measured against the aligned
                // curves.
                if (again) surface = again;
            }
            if (surface) {
                if (surface->GetKnotVectorU().GetOrder() < 4) {
                    // Raises the order across the boundaries to at least 4 before the tangency
                    // step. Raising an order leaves the shape alone, so a span fitted with order 2
                    // stays straight until then.
                    surface->ElevateOrderU(4 - surface->GetKnotVectorU().GetOrder());
                }
                m_patches.push_back(surface);
            }
            a = c;
        }

        // Tangency across the patch joints.
        if (m_tangencyImprovement && m_patches.size() > 1) {
            PublishStep(6);
            auto improve = [&](double angle) {
                HevKrRefPtr<KrxNDiParsC0ToG1> g1;
                CreateNDiParsC0ToG1(g1, m_config, angle, angle, 4);
                if (!g1) return;
                std::vector<int> flags(m_patches.size(), 1);
                std::vector<KrxNurbsDiPar*> surfaces;
                // These are borrowed pointers. The patches stay owned by m_patches, which must not
                // be changed while the operator runs on them.
                for (const auto& patch : m_patches) surfaces.push_back(patch.Get());
                g1->Run(1, false, flags, surfaces);
            };
            improve(m_angleTolerance);
            m_maxTangentDeviation = MaxPatchNormalAngle(m_patches);
            if (m_maxTangentDeviation > m_angleTolerance) {
                PublishStep(7);
                // If the joints still miss the angle, a second run aims at half of it. The result
                // is judged against the full tolerance again.
                improve(0.5 * m_angleTolerance);
                m_maxTangentDeviation = MaxPatchNormalAngle(m_patches);
                if (m_maxTangentDeviation > m_angleTolerance) m_refitRequest = 2;
            }
        } else {
            m_maxTangentDeviation = MaxPatchNormalAngle(m_patches);
        }

        // Deviation: the sections group by group against their patches, and
        // the boundaries against the first and the last patch.
        PublishStep(8);
        double largest = 0.0;
        std::vector<double> groupP;
        Curves group;
        std::size_t patchIndex = 0;
        // Walks through the sections in row order and collects them until a break section or the
        // end closes the group, which is then measured against its patch. The order s0, break, s1
        // compares s0 with patch 0 and s1 with patch 1. A break section closes a group but does
        // not join it. P is read at s + 1 because entry 0 is the first boundary.
        for (std::size_t s = 0; s < order.size(); ++s) {
            const std::size_t k = order[s];
            const bool last = s + 1 == order.size();
            if (!isBreak[k]) {
                group.push_back(k < alignedSections.size() ? alignedSections[k] : sections[k]);
                groupP.push_back(P[s + 1]);
            }
            if (isBreak[k] || last) {
                if (patchIndex < m_patches.size()) {
                    largest = std::max(largest, MeasureCurveDeviation(groupP, group, m_patches[patchIndex].Get()));
                }
                ++patchIndex;
                group.clear();
                groupP.clear();
            }
        }
        if (!m_patches.empty()) {
            largest = std::max(largest, MeasureCurveDeviation({P.front()}, {alignedB1}, m_patches.front().Get()));
            largest = std::max(largest, MeasureCurveDeviation({P.back()}, {alignedB2}, m_patches.back().Get()));
        }
        deviation = std::max(extractionDeviation, largest);
        // Dividing by 0.8 brings back the tolerance the caller gave. A hit ends the passes. A miss
        // without deviation control keeps the patches as they are; with it the first pass discards
        // them and tries again, and the second keeps what it has.
        if (deviation < tolerance / 0.8) {
            finished = true;
        } else if (!m_deviationControl) {
            break;
        } else if (pass == 0) {
            m_patches.clear();
        }
    }
    if (failure) m_patches.clear();
    m_maxDeviation = deviation;
    // Kept all the same, but never passed off as within the tolerance.
    m_toleranceMissed = !m_patches.empty() && deviation >= tolerance / 0.8;
    // An earlier, more specific status is not overwritten. Without deviation control the miss
    // shows in m_toleranceMissed alone.
    if (m_toleranceMissed && m_deviationControl && m_status == kStatusSuccess) m_status = kStatusDeviation;
    if (!m_patches.empty()) {
        m_spanCount = 0;
        // Spans across the boundaries add up over the patches. Those along the curves are taken
        // from the first patch, since the patches are built on the same rows.
        for (const auto& patch : m_patches) m_spanCount += patch->GetKnotVectorU().GetNumberOfKnots() - 1;
        m_secondSpanCount = m_patches.front()->GetKnotVectorV().GetNumberOfKnots() - 1;
    }

    // Final assembly.
    PublishStep(9);
    if (m_patches.empty()) return false;
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_firstGuide.Get());
    if (!factory) return false;
    // Runs on through the patches, so the numbers recorded for the faces do not start again with
    // each patch.
    int counter = 0;
    for (const auto& patch : m_patches) CreateResultFaces(patch, factory.Get(), m_faces, patchOrders, counter);
    if (m_faces.empty()) return false;
    HevKrTopAssembleOperator assemble(m_faces, m_journal.Get());
    if (!assemble.Execute()) return false;
    assemble.GetResult(result);
    return static_cast<bool>(result);
}

// Cuts a patch at its C0 knots along the curves, makes a face of each piece and records the face
// and its edges in the journal. New faces are appended, so calls for successive patches fill one
// list. A piece for which no body can be made is skipped, though its number is used up.
void HevKrSrfFromCurvesTopOperator::CreateResultFaces(const HevKrRefPtr<KrxNurbsDiPar>& patch,
                                                      HevKrTopFactory* factory,
                                                      std::vector<HevKrRefPtr<HevKrTopObject>>& faces,
                                                      const std::vector<int>& patchOrders, int& counter) {
    if (!patch || factory == nullptr) return;
    // One face per C0 piece along the curves: a kink of the boundaries is a
    // face edge, never a crease inside a face.
    HevKrRefPtr<KrxNurbsDiPar> work = HevKrMakeRef<KrxNurbsDiPar>(*patch);
    // A copy of the full knot vector, because work is cut down with each split while the loop goes
    // on over the original knots.
    const KrxKnotVector V(patch->GetKnotVectorV());
    const int n = V.GetNumberOfKnots();
    int piece = 0;
    for (int i = 1; i < n; ++i) {
        if (V.GetMultiplicity(i) != V.GetOrder() - 1 && i != n - 1) continue;
        ++counter;
        // Must be taken before work moves on: the split leaves the lower part in this object and
        // hands back the upper part, which becomes the new work.
        HevKrRefPtr<KrxNurbsDiPar> part = work;
        if (i != n - 1) {
            KrxNurbsDiPar* rest = nullptr;
            if (work->Split(V.GetKnot(i), false, 1, &rest) && rest != nullptr) {
                work = HevKrRefPtr<KrxNurbsDiPar>::Adopt(rest);
            } else {
                // When the split fails, work is still whole and the next face also covers this
                // piece. The index moves on all the same, to stay in step with patchOrders.
                ++piece;
                continue;
            }
        }
        // Straight pieces of the first guide stay straight in a linear build
        // that breaks between straight and curved pieces.
        if (piece < static_cast<int>(patchOrders.size()) && patchOrders[static_cast<std::size_t>(piece)] == 2 &&
            m_buildMode == 1 && m_breakSelectionMode == 1) {
            // The difference is negative for a higher order: a piece of order 4 passes -2, asking
            // for order 2.
            part->ElevateOrderV(2 - part->GetKnotVectorV().GetOrder());
        }
        ++piece;
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(m_config.Get(), part, 1);
        if (!body) continue;
        // Each face takes a block of ten numbers: the third face is 30 and its edges are 31, 32
        // and so on. That leaves room for nine edges per face.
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

// The flag selects revision 220, which does the building. Without it the caller gets the base
// operator, whose Run just clears the result. A previous operator in the holder is released first.
void CreateSrfFromCurvesTopOperator(HevKrRefPtr<HevKrSrfFromCurvesTopOperator>& out, HevKrConfig* config, bool flag) {
    out.Reset();
    if (flag) {
        out = HevKrMakeRef<HevKrSrfFromCurvesTopOperator220>(config);
    } else {
        out = HevKrMakeRef<HevKrSrfFromCurvesTopOperator>(config);
    }
}
