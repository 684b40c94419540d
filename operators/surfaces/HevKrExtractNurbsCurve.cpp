/*
 * Turns the wire of an input body into one NURBS curve, edge by edge, and can bring the curves of
 * several inputs onto common knots. ExtractCurve collects the edges, takes each over exactly, from
 * the store or by a fit, aligns it with the knots stored for its position and joins it to the
 * result. For common knots PrepareCompatibleKnots has to run first: it fills the per-position
 * stores that ExtractCurve reads and MakeCompatible widens. GetWire works from the edges, joints
 * and curve that the latest extraction left in the members.
 */
#include "operators/surfaces/HevKrExtractNurbsCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernel/fitting/KrxMonoFormFitting.h"
#include "topology/HevKrCurveFitting105.h"

namespace {

// Knots closer than this are one knot.
constexpr double kKnotTolerance = 0.001;
// Chain ends closer than this close the chain.
constexpr double kClosureTolerance = 0.001;

struct KnotEntry {
    double value;
    int multiplicity;
};

// Interior multiplicities of order or more would break the curve apart.
KrxKnotVector MakeKnots(int order, std::vector<KnotEntry> entries) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        int m = entries[i].multiplicity;
        // With order 4 an inner multiplicity of 4 or more becomes 3; the first and last knot keep
        // theirs, as a clamped end needs the full order.
        if (i > 0 && i + 1 < entries.size() && m >= order) m = order - 1;
        knots.push_back(entries[i].value);
        mults.push_back(m);
    }
    const int n = static_cast<int>(knots.size());
    return KrxKnotVector(order, n, std::move(knots), std::move(mults), kKnotTolerance);
}

}  // namespace

// ---------------------------------------------------------------------------
// Holder of inputs, options and the per-position stores.

HevKrExtractNurbsCurve::HevKrExtractNurbsCurve(HevKrConfig* config) : m_config(config) {}

HevKrExtractNurbsCurve::~HevKrExtractNurbsCurve() = default;

void HevKrExtractNurbsCurve::AddInput(HevKrTopBody* object, bool reversed) {
    // The reversal flags run parallel to the inputs, and ExtractCurve indexes both with the same
    // number, so the two lists must grow together.
    m_inputs.emplace_back(object);
    m_reversed.push_back(reversed ? 1 : 0);
    m_wireBuilt = false;
}

void HevKrExtractNurbsCurve::SetInputs(const std::vector<HevKrRefPtr<HevKrTopBody>>& objects) {
    m_inputs = objects;
    m_reversed.assign(objects.size(), 0);
    m_wireBuilt = false;
}

void HevKrExtractNurbsCurve::SetInput(HevKrTopBody* object, bool reversed) {
    m_inputs.clear();
    m_reversed.clear();
    AddInput(object, reversed);
}

void HevKrExtractNurbsCurve::SetReference(HevKrBaseUnknown* object) { m_reference = object; }

void HevKrExtractNurbsCurve::SetFitParameters(double tolerance, double smoothing, int knotMode, int minSamples) {
    // A tolerance of zero or less makes FitOnOwnSpans decline, and a sample count of zero or less
    // leaves the fitter's own minimum in place.
    m_fitTolerance = tolerance;
    m_smoothingWeight = smoothing;
    m_knotMode = knotMode;
    m_minSampleCount = minSamples;
}

void HevKrExtractNurbsCurve::ResetCompatibility() {
    // Knots, curves and source inputs are indexed by the same edge position and are emptied
    // together. PrepareCompatibleKnots appends for input 0 without clearing, so the stores have to
    // be empty before it runs again.
    m_storedKnots.clear();
    m_storedCurves.clear();
    m_sourceInput.clear();
    m_refitRequested = false;
    m_knotVectorsChanged = false;
}

void HevKrExtractNurbsCurve::CollectEdges(int input) {
    m_edges.clear();
    if (input < 0 || input >= static_cast<int>(m_inputs.size()) || !m_inputs[static_cast<std::size_t>(input)]) {
        return;
    }
    HevKrRefPtr<HevKrTopDomain> domain;
    m_inputs[static_cast<std::size_t>(input)]->GetWire(domain, 0);
    if (!HevKrIsA<HevKrTopWire>(domain.Get())) return;
    // The wire handle orders its edges itself; a reference object has no
    // further say in this system's wires.
    static_cast<HevKrTopWire*>(domain.Get())->GetEdges(m_edges);
}

void HevKrExtractNurbsCurve::GetWire(HevKrRefPtr<HevKrTopWire>& out) {
    if (!m_wireBuilt) {
        // The flag is set before building, so a missing wire is remembered too and not looked for
        // again until another input is extracted or the input list changes.
        m_wireBuilt = true;
        m_resultWire.Reset();
        if (m_lastInput >= 0 && m_lastInput < static_cast<int>(m_inputs.size()) &&
            m_inputs[static_cast<std::size_t>(m_lastInput)]) {
            m_inputs[static_cast<std::size_t>(m_lastInput)]->GetWireOf(m_resultWire, m_edges, 0);
            if (m_resultWire && m_resultCurve) {
                // Start, joints and end give one break more than there are edges: three edges
                // leave two joints and so four breaks.
                std::vector<double> breaks;
                breaks.push_back(m_resultCurve->GetStartParameter());
                breaks.insert(breaks.end(), m_joinParameters.begin(), m_joinParameters.end());
                breaks.push_back(m_resultCurve->GetEndParameter());
                m_resultWire->SetBreaks(breaks);
            }
        }
    }
    out = m_resultWire;
}

// ---------------------------------------------------------------------------
// Revision 140.

bool HevKrExtractNurbsCurve140::Convert(const HevKrRefPtr<HevKrCurve>& curve, bool reversed,
                                         HevKrRefPtr<KrxNurbsMonoForm>& out) const {
    out.Reset();
    if (!curve) return false;
    HevKrRefPtr<KrxNurbsMonoForm> kernel;
    if (!curve->GetKernelCurve(kernel, true, 0, 0, 0.001) || !kernel) return false;
    // A copy: the edge's own curve must not be reversed or raised here.
    out = HevKrMakeRef<KrxNurbsMonoForm>(*kernel);
    if (reversed) out->Reverse();
    return true;
}

// Decides whether the curve can be used without a fit, raising its order in place where needed.
// With target order 4 and exact curves kept, a non-rational curve of order 2 is raised by 2, while
// one of order 6 is accepted only as a single span with m_keepSingleSpanOrder set.
bool HevKrExtractNurbsCurve140::Accept(HevKrRefPtr<KrxNurbsMonoForm>& kernel) const {
    if (!kernel) return false;
    const bool singleSpan = kernel->GetKnotVectorConst().GetNumberOfKnots() <= 2;
    if (m_keepExactCurves && (!kernel->IsRational() || m_keepRationalCurves)) {
        // Taken over exactly: a refit would only add its own error to what
        // the caller builds from the curve.
        const int order = kernel->GetOrder();
        if (order > m_targetOrder && !(singleSpan && m_keepSingleSpanOrder)) return false;
        if (order < m_targetOrder && !kernel->ElevateOrder(m_targetOrder - order)) return false;
        return true;
    }
    // A rational span is fitted: taken over as it stands it would lose its
    // weights on the arc-length span.
    if (kernel->IsRational() || !singleSpan) return false;
    // Here the order is left alone, even below the target; ExtractCurve raises it before the edge
    // is joined.
    if (m_keepSingleSpanOrder) return true;
    const int order = kernel->GetOrder();
    if (order > m_targetOrder) return false;
    if (order < m_targetOrder && !kernel->ElevateOrder(m_targetOrder - order)) return false;
    return true;
}

bool HevKrExtractNurbsCurve140::Fit(const HevKrRefPtr<HevKrCurve>& curve, bool reversed, const KrxKnotVector* knots,
                                     bool withTangent, const Krx3DVector& tangent, bool measure,
                                     HevKrRefPtr<KrxNurbsMonoForm>& out, double& deviation) const {
    if (!curve) return false;
    HevKrRefPtr<HevKrCurveFitting105> fit =
        HevKrRefPtr<HevKrCurveFitting105>::Adopt(CreateCurveFitting(m_config.Get(), curve.Get()));
    if (!fit) return false;
    // The fitter chooses its own knot layout when none is stored; the knot
    // mode has no further say in it.
    if (knots != nullptr) fit->SetKnotVector(*knots);
    fit->SetTolerance(m_fitTolerance);
    if (m_minSampleCount > 0) fit->minimumSamples = m_minSampleCount;
    fit->SetSmoothing(m_smoothingWeight, 0, 4);
    fit->SetOrder(m_targetOrder);
    if (withTangent && tangent.Length() > 0.0) fit->SetDirection(tangent);
    fit->checkDeviation = measure;
    if (!fit->Run()) return false;
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fit->GetResult(result);
    if (!result) return false;
    out = HevKrMakeRef<KrxNurbsMonoForm>(*result);
    // The fitter is given the curve unreversed, so the reversal of the input is applied to the
    // result.
    if (reversed) out->Reverse();
    deviation = measure ? fit->deviation : 0.0;
    // Without this an infinite or huge value would become the m_maxDeviation of the whole
    // extraction.
    if (!std::isfinite(deviation) || deviation > 1e29) deviation = 0.0;
    return true;
}

namespace {

// The length of the polygon through a curve's points at its sample
// parameters (the knots, the Greville abscissae and the points between
// them): short of the length by a fraction of a per cent where a span turns
// a few tens of degrees, close enough for a parameter range that is to be
// about the length, and without integrating the speed.
double ChordLength(const KrxNurbsMonoForm& curve) {
    std::vector<double> along;
    curve.GetKnotVectorConst().GetSampleParameters(along, 2, true, 0, 0);
    double length = 0.0;
    double previous[3] = {0.0, 0.0, 0.0};
    for (std::size_t k = 0; k < along.size(); ++k) {
        double p[3];
        curve.EvaluateFormRaw(along[k], false, 0, p);
        if (k > 0) length += Krx3DPoint(p).DistanceTo(Krx3DPoint(previous));
        std::copy(p, p + 3, previous);
    }
    return length;
}

// Pieces per span of the input a fit on its own spans starts with, and the
// most it tries.
constexpr int kOwnSpanPieces = 2;
constexpr int kOwnSpanPiecesLimit = 64;

}  // namespace

// Keeps the input's knots, splits each span into equal pieces, fits samples with the end
// derivatives given and measures the result, doubling the pieces from 2 up to 64 until the
// deviation is within tolerance. The outputs are written only then, so on false ExtractCurve can
// go on to Fit with its kernel and deviation unchanged.
bool HevKrExtractNurbsCurve140::FitOnOwnSpans(const KrxNurbsMonoForm& input, HevKrRefPtr<KrxNurbsMonoForm>& out,
                                              double& deviation) const {
    const KrxKnotVector& own = input.GetKnotVectorConst();
    const int order = m_targetOrder;
    if (input.GetNumberOfForms() != 1 || own.GetNumberOfKnots() < 2 || order < 2 || !(m_fitTolerance > 0.0)) {
        return false;
    }
    const double a = own.GetFirstKnot(), b = own.GetLastKnot();
    auto pointAt = [&input](double t, bool fromLeft, double* p, double* d) {
        input.EvaluateFormsRaw(t, fromLeft, p, d);
    };
    // At an inner knot the fit is as smooth as the input's parametrisation
    // is there (its left and right derivatives agree up to that order), so
    // that it can follow it; at a corner it keeps a knot of order - 1.
    std::vector<int> innerMultiplicity;
    for (int i = 1; i + 1 < own.GetNumberOfKnots(); ++i) {
        double l[6][3], r[6][3];
        const double t = own.GetKnot(i);
        input.EvaluateFormsRaw(t, true, l[0], l[1], l[2], l[3], l[4], l[5]);
        input.EvaluateFormsRaw(t, false, r[0], r[1], r[2], r[3], r[4], r[5]);
        int smooth = 0;
        // With order 4, agreeing first and second derivatives give smooth = 2 and a single knot,
        // the first alone a double knot, and a corner a triple one. Derivatives beyond the fifth
        // are not compared, so order 8 never goes below multiplicity 2.
        for (int j = 1; j < std::min(order - 1, 6); ++j) {
            const Krx3DVector dl(l[j][0], l[j][1], l[j][2]), dr(r[j][0], r[j][1], r[j][2]);
            // The bound is relative for derivatives longer than 1 and absolute below that. The
            // negated test also stops on a NaN, which thus counts as a disagreement.
            if (!((dl - dr).Length() <= 1e-9 * std::max({1.0, dl.Length(), dr.Length()}))) break;
            smooth = j;
        }
        innerMultiplicity.push_back(std::max(1, order - 1 - smooth));
    }
    double ends[6];
    {
        double p[3];
        pointAt(a, false, p, ends);
        // The end is evaluated from the left, since no span lies beyond it; its derivative fills
        // the last three places of ends, after that of the start.
        pointAt(b, true, p, ends + 3);
    }
    for (int pieces = kOwnSpanPieces; pieces <= kOwnSpanPiecesLimit; pieces *= 2) {
        std::vector<double> knots;
        std::vector<int> multiplicities;
        for (int i = 0; i + 1 < own.GetNumberOfKnots(); ++i) {
            const double k0 = own.GetKnot(i), k1 = own.GetKnot(i + 1);
            knots.push_back(k0);
            // An input span from 0 to 1 with order 4 and two pieces gives knots 0, 0.5 and 1 with
            // multiplicities 4, 1 and 4. The added knots are simple, so the fit stays as smooth
            // there as its order allows.
            multiplicities.push_back(i == 0 ? order : innerMultiplicity[static_cast<std::size_t>(i - 1)]);
            for (int j = 1; j < pieces; ++j) {
                knots.push_back(k0 + (k1 - k0) * j / pieces);
                multiplicities.push_back(1);
            }
        }
        knots.push_back(b);
        multiplicities.push_back(order);
        // Counted before the vectors are moved from, since their size is not to be relied on
        // afterwards.
        const int count = static_cast<int>(knots.size());
        KrxKnotVector fitKnots(order, count, std::move(knots), std::move(multiplicities), kKnotTolerance);
        // Samples: 2 x order per fitted span, both ends included.
        const int perSpan = 2 * order;
        std::vector<double> parameters, values;
        for (int i = 0; i + 1 < fitKnots.GetNumberOfKnots(); ++i) {
            const double k0 = fitKnots.GetKnot(i), k1 = fitKnots.GetKnot(i + 1);
            // Each fitted span contributes its start but not its end, so shared knots are sampled
            // once; b is added after the loop. Order 4 and two fitted spans give 2 x 8 + 1 = 17
            // samples.
            for (int j = 0; j < perSpan; ++j) parameters.push_back(k0 + (k1 - k0) * j / perSpan);
        }
        parameters.push_back(b);
        for (double t : parameters) {
            double p[3], d[3];
            pointAt(t, t >= b, p, d);
            values.insert(values.end(), {p[0], p[1], p[2]});
        }
        KrxMonoFormFitting fitting(fitKnots, 3, 1, static_cast<int>(parameters.size()), parameters, values, 1);
        fitting.SetEndCondition1(ends);
        // A solve that fails ends the search; only a fit that lies too far off goes on to more
        // pieces.
        if (!fitting.Solve()) return false;
        HevKrRefPtr<KrxNurbsMonoForm> fitted;
        fitting.GetResult(fitted);
        if (!fitted) return false;
        // Measured at every sample and between every two: the fit's point
        // against its foot on the input. The two parametrisations differ a
        // little and smoothly, so each foot starts from the parameter offset
        // of the foot before it, and Newton steps run until the step moves
        // the foot by less than kFootStep along the input. The distance to
        // any input point is never below that to the curve, so a foot
        // stopped short overstates the deviation, never understates it.
        constexpr double kFootStep = 1e-7;
        constexpr int kFootSteps = 4;
        double largest = 0.0;
        double offset = 0.0;
        for (std::size_t k = 0; k < parameters.size(); ++k) {
            // The last sample has no successor, so it is measured twice in place of a midpoint.
            const double ts[2] = {parameters[k], k + 1 < parameters.size() ? 0.5 * (parameters[k] + parameters[k + 1])
                                                                           : parameters[k]};
            for (double t : ts) {
                double q[3];
                fitted->EvaluateFormRaw(t, t >= b, 0, q);
                const Krx3DPoint Q(q);
                double foot = std::min(b, std::max(a, t + offset)), p[3], d[3];
                for (int step = 0;; ++step) {
                    // The point is evaluated before the step limit is tested, so p belongs to the
                    // final foot on every way out of the loop: at most four moves and five
                    // evaluations.
                    pointAt(foot, foot >= b, p, d);
                    if (step == kFootSteps) break;
                    const Krx3DVector tangent(d[0], d[1], d[2]);
                    const double speed = tangent.Dot(tangent);
                    if (!(speed > 0.0)) break;
                    // The gap is projected on the tangent and divided by the tangent's squared
                    // length. With a derivative of length 2 and Q lying 0.5 ahead along it, the
                    // parameter moves by 0.5 x 2 / 4 = 0.25, which is 0.5 along the input.
                    // Clamping keeps the foot on the input.
                    const double next = std::min(b, std::max(a, foot + (Q - Krx3DPoint(p)).Dot(tangent) / speed));
                    if (std::fabs(next - foot) * std::sqrt(speed) <= kFootStep) break;
                    foot = next;
                }
                offset = foot - t;
                largest = std::max(largest, Krx3DPoint(p).DistanceTo(Q));
            }
        }
        if (!std::isfinite(largest)) return false;
        if (largest <= m_fitTolerance) {
            const double length = ChordLength(*fitted);
            // Only the parameter range changes, not the shape; a fit no longer than the knot
            // tolerance keeps its range.
            if (length > kKnotTolerance) fitted->SetDomain(0.0, length);
            out = fitted;
            deviation = largest;
            return true;
        }
    }
    return false;
}

namespace {

Krx3DVector EndDerivative(const KrxNurbsMonoForm& curve) {
    std::vector<double> P, D1;
    curve.EvaluateForms(curve.GetEndParameter(), P, D1);
    return D1.size() >= 3 ? Krx3DVector(D1[0], D1[1], D1[2]) : Krx3DVector();
}

// The same control points (first three coordinates) on one span [0, L].
HevKrRefPtr<KrxNurbsMonoForm> OnArcLengthSpan(const KrxNurbsMonoForm& curve) {
    // Copying control points unchanged keeps the shape only for a single span without weights,
    // which ExtractCurve checks before calling: the new vector has no inner knots, and weights are
    // not carried over.
    const double L = curve.Length(curve.GetStartParameter(), curve.GetEndParameter(), 0);
    const int order = curve.GetOrder();
    auto out = HevKrMakeRef<KrxNurbsMonoForm>(KrxKnotVector(order, 0.0, L, kKnotTolerance), 3, 1, false);
    for (int i = 0; i < curve.GetNumberOfControlPoints() && i < out->GetNumberOfControlPoints(); ++i) {
        Krx3DPoint p;
        curve.GetControlPoint(0, i, p);
        out->SetControlPoint(0, i, p);
    }
    return out;
}

}  // namespace

// Returns true with a null curve for an index past the end or an empty slot, and still calls
// OnCurveExtracted; a negative index fails. After a failure midway m_resultCurve may hold just the
// first part of the chain, so it is to be used only when true is returned.
bool HevKrExtractNurbsCurve140::ExtractCurve(int input) {
    m_resultCurve.Reset();
    m_curveOnSurface.Reset();
    m_knotVectorsChanged = false;
    m_maxDeviation = 0.0;
    m_joinParameters.clear();
    // The orders gathered per position start afresh with input 0 and are raised by later inputs to
    // the largest seen, so input 0 has to come first.
    if (input == 0) m_edgeOrders.clear();
    m_edges.clear();
    if (input < 0) return false;
    if (input >= static_cast<int>(m_inputs.size()) || !m_inputs[static_cast<std::size_t>(input)]) {
        OnCurveExtracted(input);
        return true;
    }
    if (input != m_lastInput) m_wireBuilt = false;
    m_lastInput = input;
    CollectEdges(input);
    m_closed = false;
    Krx3DVector tangent;
    // A wire without edges counts as success unless m_stripFlag is set, and OnCurveExtracted is
    // not called for it.
    if (m_edges.empty()) return !m_stripFlag;

    const bool reversed = m_reversed[static_cast<std::size_t>(input)] != 0;
    const int n = static_cast<int>(m_edges.size());
    bool running = true;
    for (int k = 0; k < n && running; ++k) {
        // A reversed input is walked from its last edge, so three edges are taken as 2, 1, 0,
        // while k stays the position along the chain that indexes the stores.
        const HevKrRefPtr<HevKrTopEdge>& edge = m_edges[static_cast<std::size_t>(reversed ? n - 1 - k : k)];
        HevKrRefPtr<HevKrCurve> curve;
        if (edge) edge->GetCurve(curve);
        // This comes before the first fit, which in a closed chain is given the end tangent of the
        // last edge.
        if (k == 0) CheckClosedChain(curve, tangent, reversed);

        HevKrRefPtr<KrxNurbsMonoForm> kernel;
        const bool converted = Convert(curve, reversed, kernel);
        const int knotCount = converted ? kernel->GetKnotVectorConst().GetNumberOfKnots() : 0;
        const int order = converted && knotCount == 2 ? kernel->GetOrder() : m_targetOrder;
        if (input == 0) {
            m_edgeOrders.push_back(order);
        } else if (k < static_cast<int>(m_edgeOrders.size()) && order > m_edgeOrders[static_cast<std::size_t>(k)]) {
            m_edgeOrders[static_cast<std::size_t>(k)] = order;
        }

        double deviation = 0.0;
        if (converted && Accept(kernel)) {
            if (kernel->GetKnotVectorConst().GetNumberOfKnots() <= 2 && !kernel->IsRational()) {
                kernel = OnArcLengthSpan(*kernel);
            } else {
                // The same curve on a parameter range about its length.
                const double length = ChordLength(*kernel);
                if (length > kKnotTolerance) kernel->SetDomain(0.0, length);
            }
        } else if (k < static_cast<int>(m_storedCurves.size()) && m_sourceInput[static_cast<std::size_t>(k)] == input &&
                   !m_refitRequested && m_storedCurves[static_cast<std::size_t>(k)]) {
            // The stored curve is reused only for the input it came from and while no knot vector
            // has grown. It is copied because the steps below raise its order and insert knots in
            // place.
            kernel = HevKrMakeRef<KrxNurbsMonoForm>(*m_storedCurves[static_cast<std::size_t>(k)]);
        } else {
            const KrxKnotVector* knots =
                k < static_cast<int>(m_storedKnots.size()) ? m_storedKnots[static_cast<std::size_t>(k)].Get() : nullptr;
            HevKrRefPtr<KrxNurbsMonoForm> own;
            // With knots stored for the position the fit has to use them, so FitOnOwnSpans, which
            // lays out its own, is tried only without.
            if (converted && m_keepExactCurves && knots == nullptr && FitOnOwnSpans(*kernel, own, deviation)) {
                kernel = own;
            } else {
                running = Fit(curve, reversed, knots, k > 0 || m_closed, tangent, true, kernel, deviation);
            }
        }
        if (!running) break;

        m_maxDeviation = std::max(m_maxDeviation, deviation);
        tangent = EndDerivative(*kernel);
        bool changed = false;
        if (k == 0) {
            if (kernel->GetOrder() < m_targetOrder) kernel->ElevateOrder(m_targetOrder - kernel->GetOrder());
            // The alignment comes before the join, while the kernel still stands for one edge and
            // can be matched to the knots of its position. It may also widen the stored vector.
            if (!m_storedKnots.empty() && m_storedKnots[0]) changed = MakeCompatible(*kernel, *m_storedKnots[0]);
            m_resultCurve = kernel;
        } else {
            if (k < static_cast<int>(m_storedKnots.size()) && m_storedKnots[static_cast<std::size_t>(k)]) {
                changed = MakeCompatible(*kernel, *m_storedKnots[static_cast<std::size_t>(k)]);
            }
            // Both sides are brought to the highest order involved: target 4, result 4 and a new
            // edge of order 6 raise the result by 2.
            const int u = std::max({m_targetOrder, m_resultCurve->GetOrder(), kernel->GetOrder()});
            if (m_resultCurve->GetOrder() < u) m_resultCurve->ElevateOrder(u - m_resultCurve->GetOrder());
            if (kernel->GetOrder() < u) kernel->ElevateOrder(u - kernel->GetOrder());
            double joint = 0.0;
            running = m_resultCurve->Join(*kernel, joint) != 0;
            if (running) m_joinParameters.push_back(joint);
        }
        if (changed) {
            // Curves extracted before the stored knots grew lack the new ones.
            // m_knotVectorsChanged tells this of the latest extraction alone, while
            // m_refitRequested carries over into later extractions and keeps the stored curves
            // from being reused.
            m_refitRequested = true;
            m_knotVectorsChanged = true;
        }
    }
    if (running) OnCurveExtracted(input);
    return running;
}

// Walks each input as ExtractCurve does but joins nothing, and keeps for each position the richest
// knot vector with its curve and input. False means fewer than two inputs or unequal edge counts.
// A fit that fails just ends its own input, and the result can still be true. m_edges and m_closed
// are overwritten on the way.
bool HevKrExtractNurbsCurve140::PrepareCompatibleKnots() {
    if (m_inputs.size() < 2) return false;
    bool mismatch = false;
    int reference = -1;
    for (int i = 0; i < static_cast<int>(m_inputs.size()) && !mismatch; ++i) {
        CollectEdges(i);
        const int n = static_cast<int>(m_edges.size());
        if (i == 0) {
            reference = n;
        } else if (n != reference) {
            mismatch = true;
            break;
        }
        m_closed = false;
        Krx3DVector tangent;
        const bool reversed = m_reversed[static_cast<std::size_t>(i)] != 0;
        bool running = true;
        for (int k = 0; k < n && running; ++k) {
            const HevKrRefPtr<HevKrTopEdge>& edge = m_edges[static_cast<std::size_t>(reversed ? n - 1 - k : k)];
            HevKrRefPtr<HevKrCurve> curve;
            if (edge) edge->GetCurve(curve);
            if (k == 0) CheckClosedChain(curve, tangent, reversed);
            HevKrRefPtr<KrxNurbsMonoForm> kernel;
            const bool converted = Convert(curve, reversed, kernel);
            if (!(converted && Accept(kernel))) {
                double deviation = 0.0;
                running = Fit(curve, reversed, nullptr, k > 0 || m_closed, tangent, false, kernel, deviation);
            }
            if (!running) break;
            tangent = EndDerivative(*kernel);
            const KrxKnotVector& knots = kernel->GetKnotVectorConst();
            const std::size_t pos = static_cast<std::size_t>(k);
            if (i == 0 || pos >= m_storedKnots.size()) {
                // A position the first input never reached is stored by the
                // first input that reaches it.
                m_storedKnots.push_back(HevKrMakeRef<KrxKnotVector>(knots));
                m_storedCurves.push_back(kernel);
                m_sourceInput.push_back(i);
            } else {
                const KrxKnotVector& stored = *m_storedKnots[pos];
                // More knots win, and on equal numbers more control points: 5 knots beat 3, and
                // with 5 each, 9 control points beat 7. On a full tie the earlier input stays. The
                // three stores are replaced together to stay in step.
                if (knots.GetNumberOfKnots() > stored.GetNumberOfKnots() ||
                    (knots.GetNumberOfKnots() == stored.GetNumberOfKnots() &&
                     knots.GetNumberOfControlPoints() > stored.GetNumberOfControlPoints())) {
                    m_storedKnots[pos] = HevKrMakeRef<KrxKnotVector>(knots);
                    m_storedCurves[pos] = kernel;
                    m_sourceInput[pos] = i;
                }
            }
        }
    }
    return !mismatch;
}

// Works both ways: the curve is rebuilt over the range of K and takes the knots it lacks, then K
// takes those only the curve has. True means K gained a knot or a multiplicity; a raised order of
// K alone is not reported. Simple inner knots in {0, 4, 10} for the curve and {0, 2.5, 10} for K
// make both end as {0, 2.5, 4, 10}.
bool HevKrExtractNurbsCurve140::MakeCompatible(KrxNurbsMonoForm& curve, KrxKnotVector& K) {
    const KrxKnotVector& own = curve.GetKnotVectorConst();
    if (own.GetNumberOfKnots() < 2 || K.GetNumberOfKnots() < 2 || own.GetLength() <= 0.0) return false;
    const double scale = K.GetLength() / own.GetLength();
    std::vector<KnotEntry> mapped;
    for (int i = 0; i < own.GetNumberOfKnots(); ++i) {
        // A curve on 0 to 2 against K on 0 to 10 has scale 5, so its knot 0.5 goes to 2.5.
        mapped.push_back({K.GetFirstKnot() + scale * (own.GetKnot(i) - own.GetFirstKnot()), own.GetMultiplicity(i)});
    }
    // Set outright, since the scaled value may miss the end of K by rounding.
    mapped.back().value = K.GetLastKnot();
    KrxKnotVector mappedKnots = MakeKnots(own.GetOrder(), mapped);
    std::vector<double> values;
    curve.GetAllCoordinates(values);
    KrxNurbsMonoForm working(values, mappedKnots, curve.GetStorageDimension(), 1, curve.IsRational());
    if (working.GetOrder() < K.GetOrder()) working.ElevateOrder(K.GetOrder() - working.GetOrder());
    // A copy, because InsertKnot changes the vector of working while the loops walk over it.
    const KrxKnotVector a = working.GetKnotVectorConst();

    // Knots of K missing from the curve go into it; shared knots take the
    // larger multiplicity.
    for (int w = 0; w < a.GetNumberOfKnots(); ++w) {
        const double av = a.GetKnot(w);
        const int m = a.GetMultiplicity(w);
        for (int j = 0; j < K.GetNumberOfKnots(); ++j) {
            const double c = K.GetKnot(j);
            const int mc = K.GetMultiplicity(j);
            // The margins on both sides keep a knot of K that lies within tolerance of an existing
            // one from being inserted as a second knot beside it.
            if (w > 0 && a.GetKnot(w - 1) + kKnotTolerance < c && c < av - kKnotTolerance) {
                working.InsertKnot(c, mc);
            } else if (std::fabs(c - av) <= kKnotTolerance && mc > m && w > 0 && w + 1 < a.GetNumberOfKnots()) {
                working.InsertKnot(av, mc - m);
            }
        }
    }
    const KrxKnotVector& M = working.GetKnotVectorConst();
    if (K.GetOrder() < M.GetOrder()) K.SetOrder(M.GetOrder());

    // Knots of the curve missing from K go into K.
    bool changed = false;
    std::vector<KnotEntry> merged;
    for (int j = 0; j < K.GetNumberOfKnots(); ++j) {
        const double b = K.GetKnot(j);
        const int mb = K.GetMultiplicity(j);
        int keep = mb;
        for (int i = 0; i < M.GetNumberOfKnots(); ++i) {
            const double c = M.GetKnot(i);
            const int mc = M.GetMultiplicity(i);
            if (j > 0 && K.GetKnot(j - 1) + kKnotTolerance < c && c < b - kKnotTolerance) {
                merged.push_back({c, mc});
                changed = true;
            } else if (std::fabs(c - b) <= kKnotTolerance && mc > mb) {
                keep = mc;
                changed = true;
            }
        }
        merged.push_back({b, keep});
    }
    // MakeKnots caps inner multiplicities at order - 1, so K must have its raised order by now.
    if (changed) K = MakeKnots(K.GetOrder(), merged);
    // The curve is replaced even when K did not change, since its own range, order and knots may
    // have.
    curve.CopyFrom(working);
    return changed;
}

// Needs m_edges filled for the same input. With one edge, first and last are the same curve, so a
// single closed edge is recognised too. The tangent is written only for a closed chain; otherwise
// the caller's value stays.
void HevKrExtractNurbsCurve140::CheckClosedChain(const HevKrRefPtr<HevKrCurve>& first, Krx3DVector& tangent,
                                                  bool reversed) {
    m_closed = false;
    if (!first || m_edges.empty()) return;
    const HevKrRefPtr<HevKrTopEdge>& lastEdge = reversed ? m_edges.front() : m_edges.back();
    HevKrRefPtr<HevKrCurve> last;
    if (lastEdge) lastEdge->GetCurve(last);
    if (!last) return;
    // Two reversals cancel: a reversed curve in a reversed input begins at its start parameter,
    // and with just one of the two flags set it begins at its end parameter.
    const double ts = first->IsReversed() != reversed ? first->GetEndParameter() : first->GetStartParameter();
    const double te = last->IsReversed() != reversed ? last->GetStartParameter() : last->GetEndParameter();
    HevKrDoubleList ps, pe, d1;
    first->EvaluatePoint(ts, ps);
    last->EvaluateFirst(te, pe, d1);
    if (ps.size() < 3 || pe.size() < 3) return;
    const double d = std::sqrt((ps[0] - pe[0]) * (ps[0] - pe[0]) + (ps[1] - pe[1]) * (ps[1] - pe[1]) +
                               (ps[2] - pe[2]) * (ps[2] - pe[2]));
    m_closed = d < kClosureTolerance;
    if (m_closed && d1.size() >= 3) {
        tangent = Krx3DVector(d1[0], d1[1], d1[2]);
        if (last->IsReversed()) tangent = -tangent;
    }
}
