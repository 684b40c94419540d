// The four-sided blend's boundaries: arc-length parametrisation, wire
// orientation, exactly kept boundary pairs, wire junction knots and the
// common free-knot fitting of a pair.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fitting/KrxCurveG1Fitting.h"
#include "kernel/fitting/KrxFreeParamCrvFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"

namespace {

// Largest distance, inclusive, at which MatchEnds accepts a curve end as lying on the side's end.
constexpr double kEndTolerance = 0.001;

// A NaN or an infinity in a single coordinate is enough to fail. OrientWires and FitBoundaryPair
// use it to stop bad points and derivatives before they enter distances or a fit.
bool Finite3(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The NURBS curve a kept side stands for: the curve itself, or the
// surface's iso-curve under an iso-parametric curve on a surface. False for
// any other curve.
bool CopyKeptCurve(KrxCurve* curve, KrxNurbsMonoForm& out) {
    if (curve == nullptr) {
        return false;
    }
    if (curve->GetKind() == KrxCurve::kMonoForm) {
        const KrxNurbsMonoForm* form = dynamic_cast<const KrxNurbsMonoForm*>(curve);
        if (form == nullptr) {
            return false;
        }
        out.CopyFrom(*form);
        return true;
    }
    if (curve->GetKind() == KrxCurve::kPCurve) {
        const KrxNurbsPCurve* onSurface = dynamic_cast<const KrxNurbsPCurve*>(curve);
        if (onSurface == nullptr || onSurface->GetSurfacePtr() == nullptr) {
            return false;
        }
        double iso = 0.0;
        // Zero means the curve is not an iso-line, so no surface curve can stand for it. The
        // absolute value of the code picks the fixed direction and its sign the sense of travel.
        const int code = onSurface->IsIsoParametric(iso);
        if (code == 0) {
            return false;
        }
        // 1 / -1: a constant-v line, 2 / -2: a constant-u line.
        const bool fixedU = code == 2 || code == -2;
        KrxNurbsMonoForm* isoCurve = onSurface->GetSurfacePtr()->GetIsoCurve(iso, fixedU);
        if (isoCurve == nullptr) {
            return false;
        }
        out.CopyFrom(*isoCurve);
        // Released only after the copy into `out`, since the iso-curve is not used again; a new
        // exit between GetIsoCurve and here would have to release it too.
        isoCurve->Release();
        // A negative code marks a curve that runs against the surface's iso-curve, so the copy is
        // turned to run the same way as the side.
        if (code < 0) {
            out.Reverse();
        }
        return true;
    }
    return false;
}

// A single-span non-rational curve of one form raised to `order` by exact
// degree elevation, one degree a step: the new points of degree q are
// Q_0 = P_0, Q_q = P_(q-1) and Q_i = (i / q) P_(i-1) + (1 - i / q) P_i
// between. The same curve as a refit through samples gives, at a fraction
// of its cost. False, curve untouched, for any other curve or order.
bool RaiseSingleSpanOrder(KrxNurbsMonoForm& curve, int order) {
    // Read for the last time when `result` is built, before CopyFrom overwrites the curve these
    // knots belong to.
    const KrxKnotVector& knots = curve.GetKnotVectorConst();
    const int own = knots.GetOrder();
    const int dimension = curve.GetDimension();
    // Two knots, each of full multiplicity, and as many points as the order: this is a single
    // Bezier segment, the one shape the recurrence below holds for. An order that is not higher
    // than the present one is refused as well, so callers compare orders first.
    if (curve.IsRational() || curve.GetNumberOfForms() != 1 || dimension < 1 || order <= own || own < 1 ||
        knots.IsPeriodic() || knots.GetNumberOfKnots() != 2 || knots.GetMultiplicity(0) != own ||
        knots.GetMultiplicity(1) != own || curve.GetNumberOfControlPoints() != own) {
        return false;
    }
    const std::size_t d = static_cast<std::size_t>(dimension);
    std::vector<double> points(static_cast<std::size_t>(own) * d);
    for (int k = 0; k < own; ++k) {
        curve.GetControlPointRaw(0, k, &points[static_cast<std::size_t>(k) * d]);
    }
    std::vector<double> raised;
    // Here q is both the present number of points and the degree being made. A line with
    // coordinates 0 and 3 raised to order 4 goes {0, 3}, then {0, 1.5, 3} at q = 2, then {0, 1, 2,
    // 3} at q = 3.
    for (int q = own; q < order; ++q) {
        raised.assign(static_cast<std::size_t>(q + 1) * d, 0.0);
        for (std::size_t c = 0; c < d; ++c) {
            raised[c] = points[c];
            raised[static_cast<std::size_t>(q) * d + c] = points[static_cast<std::size_t>(q - 1) * d + c];
        }
        for (int i = 1; i < q; ++i) {
            const double a = static_cast<double>(i) / q;
            for (std::size_t c = 0; c < d; ++c) {
                raised[static_cast<std::size_t>(i) * d + c] = a * points[static_cast<std::size_t>(i - 1) * d + c] +
                                                              (1.0 - a) * points[static_cast<std::size_t>(i) * d + c];
            }
        }
        // The swap hands the new points to the next step; the old buffer left in `raised` is
        // resized and zeroed by assign before it is used again.
        points.swap(raised);
    }
    // Tested before the curve is written, so that an overflow or a NaN in the input still leaves
    // the curve as it was.
    for (double v : points) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    // The first and last knots are taken over unchanged, so the raised curve keeps its parameter
    // domain.
    const KrxNurbsMonoForm result(points, KrxKnotVector(order, knots.GetKnot(0), knots.GetKnot(1),
                                                        KrxKnotVector::kDefaultSpacing),
                                  dimension, 1, false);
    curve.CopyFrom(result);
    return true;
}

// First and last control points within the tolerance of start and end;
// one reversal allowed.
bool MatchEnds(KrxNurbsMonoForm& form, const double* start, const double* end) {
    const int n = form.GetNumberOfControlPoints();
    if (n < 2) {
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        double a[3], b[3];
        // Control points stand in for the curve's ends, which holds when the end knots have full
        // multiplicity.
        form.GetControlPointRaw(0, 0, a);
        form.GetControlPointRaw(0, n - 1, b);
        if (Vec3Distance(a, start) <= kEndTolerance && Vec3Distance(b, end) <= kEndTolerance) {
            return true;
        }
        // The second attempt tests the reversed curve. If that fails too the form stays reversed,
        // which is harmless to the callers here because they give up the whole pair on false.
        if (attempt == 0) {
            form.Reverse();
        }
    }
    return false;
}

// The pair parameters of a fit of one side on the kept side's knots: 0, and
// for every Greville interval its two third-points and its end.
std::vector<double> PairSamples(const KrxKnotVector& knots) {
    std::vector<double> s;
    const int n = knots.GetNumberOfControlPoints();
    // The fixed start at 0 relies on the kept side having been moved to [0, length] beforehand.
    // With n control points the result has 3n - 2 values: a single cubic span on [0, 3] has
    // Greville abscissae 0, 1, 2, 3 and gives ten samples, one third apart.
    s.push_back(0.0);
    for (int i = 1; i < n; ++i) {
        const double g0 = knots.GetGrevilleAbscissa(i - 1);
        const double g1 = knots.GetGrevilleAbscissa(i);
        s.push_back((2.0 * g0 + g1) / 3.0);
        s.push_back((g0 + 2.0 * g1) / 3.0);
        s.push_back(g1);
    }
    return s;
}

// Both sides kept: their knot vectors are merged on [0, length], each side is
// re-domained or refitted as the merge asks. True when the two sides end up
// on the same knots.
bool MergeKeptPair(KrxNurbsMonoForm pair[2], double length) {
    // Side 1's knots go in as `merged` and side 0's are the object merged with them; `merged` is
    // then the vector that a refit below is made on.
    KrxKnotVector merged(pair[1].GetKnotVectorConst());
    KrxKnotVector own(pair[0].GetKnotVectorConst());
    const int code = own.Merge(merged, 0.0, length, 0.001);
    if (code < 0) {
        return false;
    }
    for (int k = 0; k < 2; ++k) {
        // Two bits for each side, side 0 in the lowest: 1 asks for a new domain only, 2 for a
        // refit on the merged knots. A code of 6, binary 0110, refits side 0 and re-domains side
        // 1.
        const int what = (code >> (2 * k)) & 3;
        double deviation = 0.0;
        if (what == 1 && !pair[k].SetDomainChecked(0.0, length)) {
            return false;
        }
        if (what == 2 && !pair[k].RefitOnKnotVector(merged, deviation, 0)) {
            return false;
        }
    }
    // The two steps above can leave small differences, so success is decided by comparing the
    // final knot vectors and not by the merge code.
    return pair[0].GetKnotVectorConst().IsEqual(pair[1].GetKnotVectorConst());
}

// One side kept: the other is fitted G1 on the kept side's knots, from the
// points and tangents `sample(s, point, tangent)` gives at the pair samples.
template <typename Sample>
bool FitOtherOnKeptKnots(KrxNurbsMonoForm pair[2], int kept, double length, Sample sample) {
    const int other = 1 - kept;
    // A copy of the kept side's knots, used for the samples, for the new curve and for the
    // fitting, so that all three agree.
    const KrxKnotVector knots(pair[kept].GetKnotVectorConst());
    const std::vector<double> samples = PairSamples(knots);
    const int n = static_cast<int>(samples.size());
    Krx2AxesArray points;
    Krx2AxesArray tangents;
    points.Resize(n, 3, false);
    tangents.Resize(n, 3, false);
    for (int i = 0; i < n; ++i) {
        // Row i of both arrays belongs to samples[i]. The callback must give the tangent with
        // respect to s, not to the curve's own parameter, because the fit is made over s.
        sample(samples[static_cast<size_t>(i)], points.GetRowPointer(i), tangents.GetRowPointer(i));
    }
    // The empty curve has to be in place before SetCurve, as the fitting is given its address and
    // fills it in Run. The point and tangent arrays are also passed by address and must live until
    // Run returns.
    pair[other] = KrxNurbsMonoForm(KrxKnotVector(knots), 3, 1, false);
    KrxCurveG1Fitting fitting;
    fitting.SetCurve(&pair[other], false);
    fitting.SetInput(&points, &tangents);
    fitting.SetKnotVector(knots);
    fitting.SetLength(length);
    fitting.SetParameters(samples);
    return fitting.Run();
}

// One knot of a single side. The two end knots keep `junction` false, which later keeps them from
// becoming constraints; inner knots carry the wire's point and derivative at the junction.
struct JunctionKnot {
    double parameter = 0.0;
    int multiplicity = 0;
    bool junction = false;
    double point[3] = {0.0, 0.0, 0.0};
    double derivative[3] = {0.0, 0.0, 0.0};
};

// One knot shared by both sides of a pair; index 0 or 1 selects the side. `knot` is the common
// position and `parameter` where that knot lies on each side. The junction pointers refer to
// elements of the side lists, so those lists must not grow or be reordered while patch knots
// exist; null means that the side has no junction here.
struct PatchKnot {
    double knot = 0.0;
    double parameter[2] = {0.0, 0.0};
    int multiplicity[2] = {0, 0};
    const JunctionKnot* junction[2] = {nullptr, nullptr};
};

// Works on copies because MatchJunctionKnots builds several knot vectors from the same values and
// multiplicities.
KrxKnotVector MakeKnots(int order, const std::vector<double>& values, const std::vector<int>& multiplicities) {
    std::vector<double> v = values;
    std::vector<int> m = multiplicities;
    // Counted before the moves below: arguments are evaluated in no fixed order, so a size()
    // inside the call could see an emptied vector.
    const int count = static_cast<int>(v.size());
    return KrxKnotVector(order, count, std::move(v), std::move(m), 0.001);
}

}  // namespace

// Gives opposite sides a common parameter range: sides 0 and 1 run over the mean of their lengths,
// sides 2 and 3 over theirs. With lengths 4 and 6 both tables end at 5, so equal s means an equal
// fraction of the arc length on each. The four curves must be set, and EvaluateSide in curve mode
// depends on these tables.
void Krx4SideBlend::ParametriseCurves(double& L0, double& L1, double& L2, double& L3, double& meanLengthU,
                                      double& meanLengthV) {
    double lengths[4];
    for (int k = 0; k < 4; ++k) {
        KrxCurve* curve = m_curves[k];
        m_lengthTables[k].SetCurve(curve);
        m_lengthTables[k].Compute(curve->GetStartParameter(), curve->GetEndParameter());
        lengths[k] = m_lengthTables[k].GetTotalLength();
    }
    // The measured lengths are handed back, not the rescaled ones; they were read before Rescale
    // changed the tables' range.
    L0 = lengths[0];
    L1 = lengths[1];
    L2 = lengths[2];
    L3 = lengths[3];
    meanLengthV = (L0 + L1) / 2.0;
    meanLengthU = (L2 + L3) / 2.0;
    m_lengthTables[0].Rescale(0.0, meanLengthV);
    m_lengthTables[1].Rescale(0.0, meanLengthV);
    m_lengthTables[2].Rescale(0.0, meanLengthU);
    m_lengthTables[3].Rescale(0.0, meanLengthU);
}

// Finds from the end points alone how the four wires meet, then sets their domains so that sides 0
// and 1 run from side 2 to side 3, and sides 2 and 3 from side 0 to side 1. On false the outputs
// may be partly filled.
bool Krx4SideBlend::OrientWires(bool reversed[4], double lengths[4], double& meanLengthU, double& meanLengthV) {
    double ends[4][2][3];
    for (int k = 0; k < 4; ++k) {
        KrxWire* wire = m_wires[k];
        reversed[k] = false;
        lengths[k] = 0.0;
        if (wire == nullptr || wire->GetCurveCount() <= 0) {
            return false;
        }
        wire->SetScale(1.0);
        if (!wire->BuildFullParametrisation(false, true)) {
            return false;
        }
        wire->BuildProjectors(1e-8, false);
        wire->GetStartPointCoordinates(ends[k][0]);
        wire->GetEndPointCoordinates(ends[k][1]);
        // Read while the wire still has the parametrisation just built; SetDomain at the end
        // replaces it with the mean length of the pair.
        lengths[k] = wire->GetEndParameter();
        // A side without length (a single point) or with unusable ends
        // cannot bound the patch.
        if (!(lengths[k] > 0.0) || !std::isfinite(lengths[k]) || !Finite3(ends[k][0]) || !Finite3(ends[k][1])) {
            return false;
        }
    }
    // Which end of the first side meets which end of the second: 0 start,
    // 1 end, for each of the four corners.
    auto meet = [&ends](int a, int b, int& endA, int& endB) {
        double best = 0.0;
        bool first = true;
        for (int ea = 0; ea < 2; ++ea) {
            for (int eb = 0; eb < 2; ++eb) {
                // Squared distances order the same way as distances. The strict comparison lets
                // the first of equal candidates win, in the order start-start, start-end,
                // end-start, end-end.
                const double d = Vec3SquaredDistance(ends[a][ea], ends[b][eb]);
                if (first || d < best) {
                    best = d;
                    endA = ea;
                    endB = eb;
                    first = false;
                }
            }
        }
    };
    int e02a, e02b, e03a, e03b, e12a, e12b, e13a, e13b;
    meet(0, 2, e02a, e02b);
    meet(0, 3, e03a, e03b);
    meet(1, 2, e12a, e12b);
    meet(1, 3, e13a, e13b);
    // Each side has to meet its two neighbours with different ends. If side 0 met sides 2 and 3
    // both with its start, the wires would not close into a four-sided loop.
    if (e02a == e03a || e12a == e13a || e02b == e12b || e03b == e13b) {
        return false;
    }
    // Sides 0 and 1 must start on side 2, so they are reversed when it is their end that lies
    // there; sides 2 and 3 must likewise start on side 0.
    reversed[0] = e02a == 1;
    reversed[1] = e12a == 1;
    reversed[2] = e02b == 1;
    reversed[3] = e03b == 1;
    meanLengthV = (lengths[0] + lengths[1]) / 2.0;
    meanLengthU = (lengths[2] + lengths[3]) / 2.0;
    for (int k = 0; k < 4; ++k) {
        const double mean = k < 2 ? meanLengthV : meanLengthU;
        // Reversal is done through the domain alone: with a mean of 5 a reversed wire gets the
        // domain 5 to 0, so that parameter 0 falls on its geometric end.
        if (!m_wires[k]->SetDomain(reversed[k] ? mean : 0.0, reversed[k] ? 0.0 : mean)) {
            return false;
        }
    }
    return true;
}

// Builds both curves of a pair on one knot vector, with the kept ones taken over from their wire.
// The keep flags are also outputs: a side that cannot be copied or raised loses its flag and is
// fitted to the other one, while a failure after that point gives up the pair.
bool Krx4SideBlend::MakeExactWirePair(KrxWire* a, KrxWire* b, bool& keepA, bool& keepB, KrxNurbsMonoForm pair[2],
                                      int targetOrder) {
    KrxWire* wires[2] = {a, b};
    bool* keep[2] = {&keepA, &keepB};
    double M = 0.0;
    for (int k = 0; k < 2; ++k) {
        if (wires[k] == nullptr) {
            return false;
        }
        M = std::fabs(wires[k]->GetEndParameter());
    }
    for (int k = 0; k < 2; ++k) {
        if (!*keep[k]) {
            continue;
        }
        KrxWire* wire = wires[k];
        // A wire of several curves has no single curve to take over, so it drops out of the exact
        // path here.
        if (wire->GetCurveCount() != 1 || !CopyKeptCurve(wire->GetCurves()[0], pair[k])) {
            *keep[k] = false;
            continue;
        }
        const int own = pair[k].GetOrder();
        // A requested order of 4 or more is used as it stands; below that the curve keeps its own
        // order but at least 4. Without a request a line of order 2 goes to 4 and a curve of order
        // 6 stays at 6.
        const int target = targetOrder >= 4 ? targetOrder : std::max(own, 4);
        // The closed-form elevation is tried first; it declines curves with inner knots, rational
        // curves and the like, and ElevateOrder then takes over.
        if (own != target && !RaiseSingleSpanOrder(pair[k], target) && !pair[k].ElevateOrder(target - own)) {
            *keep[k] = false;
            continue;
        }
        double start[3], end[3];
        // The ends come from the wire in its present parametrisation and not from the curve, so
        // MatchEnds turns the copy to the direction the wire now runs in.
        wire->Evaluate(0.0, start);
        wire->Evaluate(M, end);
        if (!MatchEnds(pair[k], start, end)) {
            return false;
        }
        if (!pair[k].SetDomainChecked(0.0, M)) {
            return false;
        }
    }
    // The flags are tested again here because the loop may have cleared them; with neither left
    // there is no knot vector to fit on.
    if (keepA && keepB) {
        return MergeKeptPair(pair, M);
    }
    if (!keepA && !keepB) {
        return false;
    }
    // One side kept: the other is fitted on its knot vector.
    const int kept = keepA ? 0 : 1;
    KrxWire* otherWire = wires[1 - kept];
    // No scaling of the tangent, unlike the curve version: the wire is itself parametrised over s.
    return FitOtherOnKeptKnots(pair, kept, M, [otherWire](double s, double* point, double* tangent) {
        otherWire->Evaluate(s, point, tangent);
    });
}

// The counterpart of MakeExactWirePair for plain curves. The flags are plain inputs here, so a
// kept curve that cannot be copied fails the pair instead of being fitted.
bool Krx4SideBlend::MakeExactCurvePair(KrxCurve* a, KrxCurve* b, KrxCurveLengths& tableA, KrxCurveLengths& tableB,
                                       double lengthA, double lengthB, bool keepA, bool keepB,
                                       KrxNurbsMonoForm pair[2]) {
    KrxCurve* curves[2] = {a, b};
    KrxCurveLengths* tables[2] = {&tableA, &tableB};
    const bool keep[2] = {keepA, keepB};
    // The length tables must already run over [0, d], as ParametriseCurves leaves them for two
    // opposite sides; the fit below looks up its samples in them.
    const double d = (lengthA + lengthB) / 2.0;
    if (a == nullptr || b == nullptr || (!keepA && !keepB)) {
        return false;
    }
    for (int k = 0; k < 2; ++k) {
        if (!keep[k]) {
            continue;
        }
        if (!CopyKeptCurve(curves[k], pair[k])) {
            return false;
        }
        // A copied curve keeps its own order, but no lower than 4: a kept
        // straight edge of order 2 would leave the patch a net of two rows in
        // that direction, with nothing for the fairing to hold.
        const int own = pair[k].GetOrder();
        if (own < 4 && !RaiseSingleSpanOrder(pair[k], 4) && !pair[k].ElevateOrder(4 - own)) {
            return false;
        }
        Krx3DPoint start, end;
        curves[k]->GetEndPointsAndTangents(start, end, nullptr, nullptr);
        // The direction is settled first and the domain set afterwards, so [0, d] is given to the
        // curve as it finally runs.
        if (!MatchEnds(pair[k], start.GetData(), end.GetData()) || !pair[k].SetDomainChecked(0.0, d)) {
            return false;
        }
    }
    if (keepA && keepB) {
        return MergeKeptPair(pair, d);
    }
    const int kept = keepA ? 0 : 1;
    KrxCurve* otherCurve = curves[1 - kept];
    KrxCurveLengths* otherTable = tables[1 - kept];
    return FitOtherOnKeptKnots(pair, kept, d, [otherCurve, otherTable](double s, double* point, double* tangent) {
        double t = 0.0;
        double dt = 0.0;
        otherTable->InverseAndDerivative(s, t, dt);
        otherCurve->Evaluate(t, point, tangent);
        // Chain rule from the curve's parameter t to s. A curve of even speed on [0, 1] with
        // length 5 and d = 5 has dt = 0.2, which turns its derivative of length 5 into one of
        // length 1.
        Vec3ScaleInPlace(tangent, dt);
    });
}

// Grades how smoothly two neighbouring curves of a wire join: 0 for differing tangents, 1 when
// only the tangents agree, 2 when k1 and k2 agree as well, 3 when d1 and d2 do too. Each test is
// reached only if the one before it passed. A null wire or missing derivatives count as 0.
int Krx4SideBlend::ClassifyWireJunction(KrxWire* wire, int junction) const {
    double t1[3], t2[3], k1[3], k2[3], d1[3], d2[3];
    if (wire == nullptr || !wire->GetJunctionDerivatives(junction, t1, t2, k1, k2, d1, d2)) {
        return 0;
    }
    double diff[3];
    Vec3Subtract(t1, t2, diff);
    // Written as a negated <= so that a NaN fails the test and gives the lower grade; the two
    // tests below do the same.
    if (!(Vec3Length(diff) <= m_angleTolerance)) {
        return 0;
    }
    Vec3Subtract(k1, k2, diff);
    // The difference is judged relative to the larger vector. The added 1.0 keeps the divisor from
    // vanishing on straight pieces, where both vectors are zero, and makes the test nearly
    // absolute for small values.
    const double kScale = std::max(Vec3Length(k1), Vec3Length(k2)) * m_toleranceScale + 1.0;
    if (!(Vec3Length(diff) / kScale <= m_curvatureTolerance)) {
        return 1;
    }
    Vec3Subtract(d1, d2, diff);
    const double dScale = std::max(Vec3Length(d1), Vec3Length(d2)) * m_toleranceScale + 0.001;
    if (!(Vec3Length(diff) / dScale <= m_curvatureSlopeTolerance)) {
        return 2;
    }
    return 3;
}

// Evaluates a side at the common parameter s, whichever kind of boundary is in use. The derivative
// is always with respect to s; in curve mode that takes the factor dt from the length table, and a
// null `derivative` skips it.
void Krx4SideBlend::EvaluateSide(int side, double s, double* point, double* derivative) {
    if (m_wireMode) {
        m_wires[side]->Evaluate(s, point, derivative);
        return;
    }
    double t = 0.0;
    double dt = 0.0;
    m_lengthTables[side].InverseAndDerivative(s, t, dt);
    m_curves[side]->Evaluate(t, point, derivative);
    if (derivative != nullptr) {
        Vec3ScaleInPlace(derivative, dt);
    }
}

// Turns the inner junctions of two opposite wires into one common list of knots. Both sides get
// the same knot positions in `startKnots`, while `maps` records where each knot lies on its own
// side. Returns whether there was a junction at all; without one the vectors have just the two end
// knots.
bool Krx4SideBlend::MatchJunctionKnots(bool vPair, KrxKnotVector& knots, KrxKnotVector startKnots[2],
                                       KrxKnotVector maps[2], std::vector<JunctionConstraint> constraints[2]) {
    const int sides[2] = {vPair ? 0 : 2, vPair ? 1 : 3};
    const int order = vPair ? m_orderV : m_orderU;
    const double mean = vPair ? m_meanLengthV : m_meanLengthU;

    // Junction knots of each wire, in increasing side parameter.
    std::vector<JunctionKnot> lists[2];
    bool anyJunction = false;
    for (int k = 0; k < 2; ++k) {
        std::vector<JunctionKnot>& list = lists[k];
        JunctionKnot startKnot;
        startKnot.parameter = 0.0;
        startKnot.multiplicity = order;
        list.push_back(startKnot);
        KrxWire* wire = m_wireMode ? m_wires[sides[k]] : nullptr;
        if (wire != nullptr) {
            std::vector<JunctionKnot> inner;
            for (int j = 0; j + 1 < wire->GetCurveCount(); ++j) {
                int cls = ClassifyWireJunction(wire, j);
                // Joints of grade 3 are smooth enough to need no knot, and m_junctionKnotLimit can
                // exclude lower grades too.
                if (cls >= m_junctionKnotLimit || cls == 3) {
                    continue;
                }
                cls = std::max(cls, 1);
                JunctionKnot knot;
                knot.junction = true;
                // A knot of multiplicity m leaves order - 1 - m continuous derivatives, so this
                // allows exactly `cls` of them. For order 4, grade 1 gives a double knot and grade
                // 2 a simple one; grade 0 has been lifted to 1 and is treated as
                // tangent-continuous.
                knot.multiplicity = std::max(order - cls - 1, 1);
                knot.parameter = wire->GetJunctionParameter(j + 1);
                wire->Evaluate(knot.parameter, knot.point, knot.derivative);
                // Strictly inside only: a junction on 0 or `mean` would coincide with an end knot
                // that already has full multiplicity.
                if (knot.parameter > 0.0 && knot.parameter < mean) {
                    inner.push_back(knot);
                }
            }
            // A wire with a reversed domain yields its junctions in falling order, but the
            // matching below walks both lists upwards.
            std::sort(inner.begin(), inner.end(),
                      [](const JunctionKnot& x, const JunctionKnot& y) { return x.parameter < y.parameter; });
            anyJunction = anyJunction || !inner.empty();
            list.insert(list.end(), inner.begin(), inner.end());
        }
        JunctionKnot endKnot;
        endKnot.parameter = mean;
        endKnot.multiplicity = order;
        list.push_back(endKnot);
    }

    // Matching of the two lists into patch knots.
    const std::vector<JunctionKnot>& A = lists[0];
    const std::vector<JunctionKnot>& B = lists[1];
    // Multiplicity for the side that has no junction of its own at a knot: 1 for order 4, 2 for
    // order 6.
    const int reducedMultiplicity = std::max(order - 4, 1);
    std::vector<PatchKnot> patchKnots;
    {
        PatchKnot first;
        first.knot = 0.0;
        first.multiplicity[0] = first.multiplicity[1] = order;
        patchKnots.push_back(first);
    }
    size_t f = 1;
    size_t i = 1;
    // Both indices start past the first knot and stop before the last, so a side that is not done
    // has a neighbour before and after its current knot. Each pass advances at least one index.
    while (f + 1 < A.size() || i + 1 < B.size()) {
        const bool aDone = f + 1 >= A.size();
        const bool bDone = i + 1 >= B.size();
        const double a = A[f].parameter;
        const double b = B[i].parameter;
        int which = 0;  // 1 A only, 2 B only, 3 match
        if (bDone) {
            which = 1;
        } else if (aDone) {
            which = 2;
        } else {
            // Two junctions may merge when they are close compared with a tenth of the gaps around
            // them. On a length of 10 with one junction each, 4 and 4.5 match, since 4.5 is not
            // beyond 4 + 0.6. With 4 and 5 both limits are exceeded, and each gets its own knot.
            const double tolAm = 0.1 * (A[f].parameter - A[f - 1].parameter);
            const double tolAp = 0.1 * (A[f + 1].parameter - A[f].parameter);
            const double tolBm = 0.1 * (B[i].parameter - B[i - 1].parameter);
            const double tolBp = 0.1 * (B[i + 1].parameter - B[i].parameter);
            if (a < b - tolBm && b > a + tolAp) {
                which = 1;
            } else if (b < a - tolAm && a > b + tolBp) {
                // Even within tolerance, the current knot goes alone if the next one on its side
                // is nearer to the other side's junction, leaving that junction free for the
                // closer partner.
                which = 2;
            } else if (std::fabs(b - A[f + 1].parameter) < std::fabs(b - a)) {
                which = 1;
            } else if (std::fabs(a - B[i + 1].parameter) < std::fabs(a - b)) {
                which = 2;
            } else {
                which = 3;
            }
        }
        PatchKnot knot;
        if (which == 1) {
            knot.knot = a;
            // The side without a junction is cut at the same parameter, so an unmatched knot
            // shifts nothing on either side.
            knot.parameter[0] = knot.parameter[1] = a;
            knot.multiplicity[0] = A[f].multiplicity;
            knot.multiplicity[1] = reducedMultiplicity;
            knot.junction[0] = &A[f];
            ++f;
        } else if (which == 2) {
            knot.knot = b;
            knot.parameter[0] = knot.parameter[1] = b;
            knot.multiplicity[0] = reducedMultiplicity;
            knot.multiplicity[1] = B[i].multiplicity;
            knot.junction[1] = &B[i];
            ++i;
        } else {
            // A matched pair meets halfway: 4 and 4.5 give the common knot 4.25, while each side
            // remembers its own parameter.
            knot.knot = (a + b) / 2.0;
            knot.parameter[0] = a;
            knot.parameter[1] = b;
            knot.multiplicity[0] = A[f].multiplicity;
            knot.multiplicity[1] = B[i].multiplicity;
            knot.junction[0] = &A[f];
            knot.junction[1] = &B[i];
            ++f;
            ++i;
        }
        patchKnots.push_back(knot);
    }
    {
        PatchKnot last;
        last.knot = mean;
        last.parameter[0] = last.parameter[1] = mean;
        last.multiplicity[0] = last.multiplicity[1] = order;
        patchKnots.push_back(last);
    }

    // The five knot vectors on the patch knots.
    std::vector<double> values;
    std::vector<int> patchMultiplicities;
    std::vector<double> sideValues[2];
    std::vector<int> sideMultiplicities[2];
    for (size_t k = 0; k < patchKnots.size(); ++k) {
        const bool end = k == 0 || k + 1 == patchKnots.size();
        values.push_back(patchKnots[k].knot);
        // Inner patch knots leave one continuous derivative whatever the junction's grade was:
        // multiplicity 2 for order 4, 4 for order 6.
        patchMultiplicities.push_back(end ? order : order - 2);
        for (int c = 0; c < 2; ++c) {
            sideValues[c].push_back(patchKnots[k].parameter[c]);
            sideMultiplicities[c].push_back(patchKnots[k].multiplicity[c]);
        }
    }
    startKnots[0] = MakeKnots(order, values, sideMultiplicities[0]);
    startKnots[1] = MakeKnots(order, values, sideMultiplicities[1]);
    knots = MakeKnots(order, values, patchMultiplicities);
    // The maps share the multiplicities of `knots` and differ only in knot values. They therefore
    // have equally many control points, and their k-th Greville abscissae correspond, which
    // FitBoundaryPair relies on.
    maps[0] = MakeKnots(order, sideValues[0], patchMultiplicities);
    maps[1] = MakeKnots(order, sideValues[1], patchMultiplicities);
    for (int c = 0; c < 2; ++c) {
        constraints[c].clear();
        for (size_t k = 1; k + 1 < patchKnots.size(); ++k) {
            const JunctionKnot* junction = patchKnots[k].junction[c];
            if (junction != nullptr && junction->junction) {
                JunctionConstraint constraint;
                // Counts distinct knots, not repeated ones, with the start knot as 0; the first
                // inner knot is thus 1.
                constraint.knotIndex = static_cast<int>(k);
                Vec3Copy(junction->point, constraint.point);
                Vec3Copy(junction->derivative, constraint.derivative);
                constraints[c].push_back(constraint);
            }
        }
    }
    return anyJunction;
}


// Fits two opposite sides together and leaves both on the same `knots`. The junctions are matched
// first, then each side is sampled, both are fitted with shared free knots, and a last refit
// removes differences in multiplicity. It needs the side lengths and the mean lengths to be set,
// and on false the output may be partly written.
bool Krx4SideBlend::FitBoundaryPair(bool vPair, KrxKnotVector& knots, KrxNurbsMonoForm pair[2]) {
    const int sides[2] = {vPair ? 0 : 2, vPair ? 1 : 3};
    const int order = vPair ? m_orderV : m_orderU;
    const double mean = vPair ? m_meanLengthV : m_meanLengthU;
    std::vector<double>& samples = vPair ? m_samplesV : m_samplesU;
    KrxKnotVector startKnots[2];
    KrxKnotVector maps[2];
    std::vector<JunctionConstraint> constraints[2];
    const bool anyJunction = MatchJunctionKnots(vPair, knots, startKnots, maps, constraints);

    // Samples of the two sides for the fitting.
    std::vector<double> sideSamples[2];
    if (anyJunction) {
        samples.clear();
        // Samples are the Greville abscissae and the midpoints between them, 2n - 1 in all.
        const int n = knots.GetNumberOfControlPoints();
        for (int k = 0; k < n; ++k) {
            const double g = knots.GetGrevilleAbscissa(k);
            if (k > 0) {
                samples.push_back((knots.GetGrevilleAbscissa(k - 1) + g) / 2.0);
            }
            samples.push_back(g);
            for (int c = 0; c < 2; ++c) {
                // The same k on the side's own map. With order 4, mean 10 and the junctions 4 and
                // 4.5 matched at 4.25, the patch sample 4.25 / 3 reads side 0 at 4 / 3 and side 1
                // at 1.5, so both junctions land on the common knot.
                const double h = maps[c].GetGrevilleAbscissa(k);
                if (k > 0) {
                    sideSamples[c].push_back((maps[c].GetGrevilleAbscissa(k - 1) + h) / 2.0);
                }
                sideSamples[c].push_back(h);
            }
        }
    } else {
        BuildSampleParameters(knots, samples, false);
        // Without junctions there is nothing to line up, so both sides are read at the patch
        // parameters themselves.
        sideSamples[0] = samples;
        sideSamples[1] = samples;
    }
    const int n = static_cast<int>(samples.size());
    Krx2AxesArray tangentCopies[2];
    for (int c = 0; c < 2; ++c) {
        const int side = sides[c];
        m_samplePoints[side].Resize(n, 3, false);
        m_sampleTangents[side].Resize(n, 3, false);
        for (int k = 0; k < n; ++k) {
            double* p = m_samplePoints[side].GetRowPointer(k);
            double* d = m_sampleTangents[side].GetRowPointer(k);
            EvaluateSide(side, sideSamples[c][static_cast<size_t>(k)], p, d);
            if (!Finite3(p) || !Finite3(d)) {
                return false;
            }
        }
        // The fitting is given this copy, so the sampled tangents kept in the member stay as
        // evaluated.
        tangentCopies[c] = m_sampleTangents[side];
    }

    // Common free-knot fitting of the two sides.
    KrxFreeParamCrvFitting fitting(2, 1, m_fittingWeight, true);
    fitting.Reset(2, 1);
    // The allowance grows with the square root of the size, capped by the position tolerance: a
    // mean length of 100 gives 0.01 before the cap and the factor.
    fitting.tolerance = std::min(0.001 * std::sqrt(mean), m_positionTolerance) * m_boundaryFitFactor;
    const bool singleSpan = knots.GetNumberOfKnots() < 3;
    fitting.maxPassCount = singleSpan ? 3 : 2;
    fitting.trace = m_trace && knots.GetNumberOfKnots() > 2;
    for (int c = 0; c < 2; ++c) {
        // Set before the calls below, as none of them is told which side it is for.
        fitting.currentCurve = c;
        fitting.currentSegment = c;
        if (!fitting.SetKnotVector(startKnots[c], 0)) {
            return false;
        }
        // Both sides are passed the common `samples` as parameters, although their points were
        // read at sideSamples; this is what pulls matched junctions to one knot.
        fitting.SetPointsWithParameters(&m_samplePoints[sides[c]], &tangentCopies[c], samples,
                                        c == 0 ? m_lengths[sides[0]] : m_lengths[sides[1]], nullptr);
        // Junctions hold their knot on the plane through the junction point
        // across the wire there.
        for (const JunctionConstraint& junction : constraints[c]) {
            // A vanishing derivative gives no direction for the plane, so such a junction keeps
            // its knot but gets no constraint.
            if (Vec3Length(junction.derivative) >= 1e-12) {
                fitting.AddKnotConstraint(junction.knotIndex, junction.point, junction.derivative, true);
            }
        }
    }
    pair[0] = KrxNurbsMonoForm(KrxKnotVector(startKnots[0]), 3, 1, false);
    pair[1] = KrxNurbsMonoForm(KrxKnotVector(startKnots[1]), 3, 1, false);
    if (!fitting.Run(pair)) {
        return false;
    }
    for (int c = 0; c < 2; ++c) {
        const double deviation = fitting.GetMaxDeviation(c, nullptr);
        // Checked before the max below, which would silently drop a NaN and keep the old error.
        if (!std::isfinite(deviation)) {
            return false;
        }
        m_positionError = std::max(m_positionError, deviation);
    }
    // The patch knots: the fitted knots with the larger multiplicity of the
    // two curves at each, both curves on them.
    const KrxKnotVector& fitted0 = pair[0].GetKnotVectorConst();
    const KrxKnotVector& fitted1 = pair[1].GetKnotVectorConst();
    // With only the two end knots there was nothing to move, and `knots` stays as
    // MatchJunctionKnots made it.
    if (fitted0.GetNumberOfKnots() >= 3) {
        std::vector<double> v(fitted0.GetKnots().begin(), fitted0.GetKnots().end());
        std::vector<int> m(fitted0.GetMultiplicities().begin(), fitted0.GetMultiplicities().end());
        // Multiplicities are combined index by index, which makes sense only for equal knot
        // counts. Taking the larger one, say 2 from 2 and 1, leaves room for the less smooth side.
        // Otherwise side 0's knots stand alone and the refit below brings side 1 onto them.
        if (fitted1.GetNumberOfKnots() == fitted0.GetNumberOfKnots()) {
            for (size_t k = 0; k < m.size(); ++k) {
                m[k] = std::max(m[k], fitted1.GetMultiplicity(static_cast<int>(k)));
            }
        }
        m.front() = order;
        m.back() = order;
        // Built from copies of the fitted values, so the refits below can change the pair's curves
        // without touching it.
        knots = MakeKnots(order, v, m);
    }
    for (int c = 0; c < 2; ++c) {
        // Only a side whose knots differ is refitted; one already on the patch knots keeps its
        // fitted control points.
        if (!pair[c].GetKnotVectorConst().IsEqual(knots)) {
            double deviation = 0.0;
            if (!pair[c].RefitOnKnotVector(knots, deviation, 0)) {
                return false;
            }
        }
    }
    return true;
}
