// Free-knot curve fitting: preparation, the initial linear fit, the end
// conditions, the passes and the redistribution of the free knots.
#include "kernel/fitting/KrxFreeParamCrvFitting.h"
#include "kernel/primitives/KrxFinite.h"
#include "kernel/fitting/KrxFreeParamCrvFittingData.h"

#include "kernel/primitives/KrxVec3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Largest order whose end basis the exact end conditions evaluate.
constexpr int kEndBasisMax = 32;

}  // namespace

// ------------------------------------------------------------- validation

bool KrxFreeParamCrvFitting::ValidateForRun(KrxNurbsMonoForm* outputCurves) const {
    // Start undoes any joined state before it calls this, so the checks see each segment's own
    // knots and column. In a joined state the slots and m_columns[0] hold the joined data and the
    // loops over the segments would read mixed entries.
    if (outputCurves == nullptr || m_segmentCount < 1 || m_curveCount < 1 || m_combined) {
        return false;
    }
    const int S = m_segmentCount;
    for (int s = 0; s < S; ++s) {
        if (m_columns[static_cast<size_t>(s)].freeCount < 0) {
            return false;  // no knot vector was accepted for the column
        }
    }
    // Used below for the knot numbers of a single-segment fit, where column 0 is the only one.
    const int k = m_columns[0].freeCount;
    for (int ci = 0; ci < m_curveCount; ++ci) {
        const Curve& c = CurveOf(ci);
        if (c.knotRefused) {
            return false;
        }
        for (int s = 0; s < S; ++s) {
            // Segments join end to end: their ends are clamped, of one order.
            const KrxKnotVector& kv = GetKnotVectorOf(ci, s);
            const int d = kv.GetNumberOfKnots();
            // Each interior distinct knot has to be a free knot of its column: a vector with 5
            // distinct knots needs a freeCount of 3. Since all curves are held to the same column
            // counts, they also have equally many distinct knots, and PrepareKnotSpacing relies on
            // that when it averages knot by knot. With several segments both end knots need the
            // full multiplicity, because CombineSegments writes the outer ends of the joined knots
            // with that multiplicity.
            if (kv.IsPeriodic() || kv.GetOrder() < 2 || d - 2 != m_columns[static_cast<size_t>(s)].freeCount ||
                !KrxAllFinite(kv.GetKnots().data(), d) || kv.GetOrder() != GetKnotVectorOf(ci, 0).GetOrder() ||
                (S > 1 && (kv.GetMultiplicity(0) != kv.GetOrder() || kv.GetMultiplicity(d - 1) != kv.GetOrder()))) {
                return false;
            }
        }
        const KrxKnotVector& kv = GetKnotVectorOf(ci, 0);
        int K = kv.GetNumberOfControlPoints();
        for (int s = 1; s < S; ++s) {
            // Neighbouring segments share one control point, so segments of 5 and 6 points count
            // as 10. The joined curve can have fewer: with order 4 and a C1 junction the junction
            // knot is double and 9 points remain. CombineSegments therefore repeats the minimum
            // test on the real joined knots.
            K += GetKnotVectorOf(ci, s).GetNumberOfControlPoints() - 1;
        }
        // The fairing rows take four neighbouring control points at a time, and Prepare makes K -
        // 3 windows of them. Fewer than four points would leave no window.
        if (K < 4) {
            return false;
        }
        // Exact end derivatives and the seam of a closed curve are solved
        // for the points next to the ends: the ends must be clamped.
        const bool exactEnds = c.closed || c.hasStartD1 || c.hasEndD1;
        const int last = kv.GetNumberOfKnots() - 1;
        if (exactEnds && (kv.GetMultiplicity(0) < kv.GetOrder() || kv.GetMultiplicity(last) < kv.GetOrder() ||
                          kv.GetOrder() > kEndBasisMax)) {
            return false;
        }
        // Absent vectors are entered as null, so that whatever an unused member holds cannot
        // refuse the run.
        const double* vectors[4] = {c.hasStartD1 ? c.startD1 : nullptr, c.hasEndD1 ? c.endD1 : nullptr,
                                    c.hasStartD2 ? c.startD2 : nullptr, c.hasEndD2 ? c.endD2 : nullptr};
        for (const double* v : vectors) {
            if (v != nullptr && !KrxAllFinite(v, 3)) {
                return false;
            }
        }
        // A derivative vector sets the direction and speed at its end: it
        // must not vanish.
        if ((c.hasStartD1 && !(Vec3Length(c.startD1) > 0.0)) || (c.hasEndD1 && !(Vec3Length(c.endD1) > 0.0))) {
            return false;
        }
        // The seam needs free points between the two ends it ties together.
        if (c.closed && K - 2 * (SeamContinuity(ci, kv.GetOrder()) + 1) < 1) {
            // The seam ties seam + 1 points at each end. With order 4 and seam continuity 1 this
            // asks for at least 5 control points, with continuity 2 for at least 7. BuildSeamBlock
            // applies the same bound to the curve it is given. The test reads closingOrder, which
            // Start sets before validating.
            return false;
        }
        if (c.points == nullptr || c.points->GetColumnCount() < 3) {
            return false;
        }
        const int n = c.PointCount();
        if (n < 2 || static_cast<int>(c.params.size()) != n) {
            return false;
        }
        // Each point counts as one item of data and each section direction as one more, so 12
        // points with directions can carry up to 24 control points. Prepare repeats this test in
        // later passes, because redistribution may add knots and with them control points.
        const int q = c.directions != nullptr ? 2 * n : n;
        if (q < K) {
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if (!KrxAllFinite(c.Point(i), 3) || !std::isfinite(c.params[static_cast<size_t>(i)])) {
                return false;
            }
        }
        // Segment breaks: one per segment, the first 0, increasing, each
        // segment with some length of points.
        if (S > 1) {
            // Prepare appends the last point's index to the breaks when it maps the parameters. A
            // curve with 3 segments therefore has 3 entries before its first preparation and 4
            // afterwards.
            if (static_cast<int>(c.breaks.size()) != (c.prepared ? S + 1 : S) || c.breaks[0] != 0) {
                return false;
            }
            for (int s = 1; s < S; ++s) {
                const int b = c.breaks[static_cast<size_t>(s)];
                const int a = c.breaks[static_cast<size_t>(s - 1)];
                // Strictly growing parameters from break to break keep the divisor t1 - t0
                // positive when Prepare maps each segment onto its part of the domain. A break on
                // the last point is refused because the segment behind it would have no length.
                if (b <= a || b >= n - 1 || !(c.params[static_cast<size_t>(b)] > c.params[static_cast<size_t>(a)])) {
                    return false;
                }
            }
            if (!(c.params.back() > c.params[static_cast<size_t>(c.breaks[static_cast<size_t>(S - 1)])])) {
                return false;
            }
        }
        // The points of a closed curve run once round: the last one is the
        // first one again (the seam).
        if (c.closed && !(Vec3Distance(c.Point(0), c.Point(n - 1)) <= tolerance)) {
            return false;
        }
        // Before the first run the parameters start at 0 and must span some
        // length; a later run finds them on the knot domain already.
        if ((!c.prepared && !(c.params.back() > 0.0)) || !std::isfinite(c.targetLength) ||
            !(c.targetLength > 0.0)) {
            return false;
        }
        // Zero directions have to be caught here: Prepare normalises the vectors in place and
        // builds a section frame from each one.
        if (c.directions != nullptr) {
            if (c.directions->GetRowCount() != n || c.directions->GetColumnCount() < 3) {
                return false;
            }
            for (int i = 0; i < n; ++i) {
                const double* D = c.Direction(i);
                if (!KrxAllFinite(D, 3) || Vec3Length(D) < 1e-12) {
                    return false;
                }
            }
        }
        for (size_t j = 0; j < c.constraintKnots.size(); ++j) {
            const int number = c.constraintKnots[j];
            // Constraints without a recorded column belong to the first one. CombineSegments uses
            // the same default when it renumbers them.
            const int column = j < c.constraintColumns.size() ? c.constraintColumns[j] : 0;
            if (column < 0 || column >= S) {
                return false;
            }
            const int columnCount = S > 1 ? m_columns[static_cast<size_t>(column)].freeCount : k;
            // Constraint numbers count the free knots of their column from 1, so with 3 free knots
            // only 1, 2 and 3 pass.
            if (number < 1 || number > columnCount || !KrxAllFinite(&c.planePoints[3 * j], 3) ||
                !KrxAllFinite(&c.planeNormals[3 * j], 3) || Vec3Length(&c.planeNormals[3 * j]) < 1e-12) {
                return false;
            }
        }
    }
    return true;
}

// ------------------------------------------------------------------- Run

bool KrxFreeParamCrvFitting::Start(KrxNurbsMonoForm* outputCurves) {
    // A run that was started but not finished can leave the segments joined. Their own knots,
    // columns and constraint numbers have to be back before anything below reads them.
    LeaveCombined();
    for (int ci = 0; ci < m_curveCount; ++ci) {
        // Taken now for two reasons: ValidateForRun needs it for the seam test, and
        // CombineSegments later sets m_segmentCount to 1, after which this index would find the
        // first junction instead. With 3 segments, entries 0 and 1 of a curve's row are the inner
        // junctions and entry 2 is the one behind the last segment. The lower bound of 1 keeps the
        // index inside the row when there are no segments, a case that validation then refuses.
        CurveOf(ci).closingOrder =
            m_junctionOrders[static_cast<size_t>(ci * m_maxSegments + std::max(m_segmentCount, 1) - 1)];
    }
    if (!ValidateForRun(outputCurves)) {
        return false;
    }
    if (m_segmentCount > 1) {
        // The caller's curves are written only when the run ends.
        if (!CombineSegments()) {
            return false;
        }
        // m_output points into m_joinedOutput, which CombineSegments has just sized to one form
        // per curve. Resizing that vector during the run would leave the pointer dangling.
        m_output = m_joinedOutput.data();
        if (Prepare(true)) {
            return true;
        }
        // Puts back the segments' knots as well, which Prepare has already averaged in slot 0 of
        // each curve.
        LeaveCombined();
        m_output = nullptr;
        return false;
    }
    // A failed preparation gives the caller its curves back as they were.
    std::vector<KrxNurbsMonoForm> saved;
    // Prepare overwrites each output curve with a zero curve before it fits, so the copies have to
    // be taken before it is called.
    saved.reserve(static_cast<size_t>(m_curveCount));
    for (int ci = 0; ci < m_curveCount; ++ci) {
        saved.emplace_back(outputCurves[ci]);
    }
    m_output = outputCurves;
    if (Prepare(true)) {
        return true;
    }
    for (int ci = 0; ci < m_curveCount; ++ci) {
        outputCurves[ci].CopyFrom(saved[static_cast<size_t>(ci)]);
    }
    m_output = nullptr;
    return false;
}

// Start validates the input and makes the initial fit, RunPasses improves curves and knots, and
// the knots reached go back into the slots as the start of the next run. A false result from Start
// leaves the caller's curves as they were. A false result after the passes does not: the curves
// reached are still handed over.
bool KrxFreeParamCrvFitting::Run(KrxNurbsMonoForm* outputCurves) {
    if (!Start(outputCurves)) {
        return false;
    }
    if (trace) {
        PrintFreeKnots("\n start curve nr %d. Free knot(s) = ");
    }
    bool ok = RunPasses();
    // A knot left off its plane is a result the caller cannot use: the
    // passes may stop on other grounds (stagnation) without meeting it.
    ok = ok && KnotPlanesMet();
    if (trace) {
        PrintFreeKnots("\n final curve nr %d. Free knot(s) = ");
    }
    // Later runs start from the knots reached.
    if (m_combined) {
        // Runs for a failed fit too, as it also takes the object out of its joined state.
        // KnotPlanesMet has to come before it, because the split renumbers the constraints per
        // segment while that test reads the numbers of column 0.
        SplitSegments(outputCurves);
        return ok;
    }
    for (int ci = 0; ci < m_curveCount; ++ci) {
        SlotKnots(ci, 0).CopyFrom(m_output[ci].GetKnotVectorConst());
    }
    return ok;
}

// The total over all curves is the number of residuals of the constraint solver in RunPasses, one
// for each plane.
int KrxFreeParamCrvFitting::ActiveConstraintCount() const {
    int count = 0;
    for (int ci = 0; ci < m_curveCount; ++ci) {
        count += static_cast<int>(CurveOf(ci).constraintKnots.size());
    }
    return count;
}

// Tests the finished curves and not the solver's own figures. A constraint number leads to the
// free index (number - 1) and through freeMap to the distinct knot where the curve is evaluated.
// For a joined run column 0 covers all segments, so one loop is enough. Without constraints the
// result is true.
bool KrxFreeParamCrvFitting::KnotPlanesMet() const {
    const Column& col = m_columns[0];
    for (int ci = 0; ci < m_curveCount; ++ci) {
        const Curve& c = CurveOf(ci);
        const KrxKnotVector& kv = m_output[ci].GetKnotVectorConst();
        for (size_t j = 0; j < c.constraintKnots.size(); ++j) {
            const int free = c.constraintKnots[j] - 1;
            if (free < 0 || free >= col.freeCount) {
                return false;
            }
            double C[3];
            m_output[ci].Evaluate(kv.GetKnot(col.freeMap[static_cast<size_t>(free)]), C);
            // The offset from the plane point to the curve point is measured along the normal, so
            // sliding within the plane costs nothing. The factor 1 + 1e-9 lets a knot pass that
            // sits on the tolerance but for rounding. The negated comparison makes a result that
            // is not a number fail.
            const double distance = Vec3DotDifference(&c.planeNormals[3 * j], C, &c.planePoints[3 * j]);
            if (!(std::fabs(distance) <= tolerance * (1.0 + 1e-9))) {
                return false;
            }
        }
    }
    return true;
}

// The title is itself the printf format and must hold exactly one %d, which takes the curve index.
// All interior distinct knots are printed, so a joined run lists its junctions among them.
void KrxFreeParamCrvFitting::PrintFreeKnots(const char* title) const {
    for (int ci = 0; ci < m_curveCount; ++ci) {
        std::printf(title, ci);
        const KrxKnotVector& kv = m_output[ci].GetKnotVectorConst();
        for (int i = 1; i + 1 < kv.GetNumberOfKnots(); ++i) {
            std::printf(" %f", kv.GetKnot(i));
        }
    }
}

// The weights grow with the square root of the tolerance: 0.001 gives the factor 1, 0.1 gives 10
// and 0.00001 gives 0.1. They are computed from the base values each time, so the call in each
// pass does not multiply them up.
void KrxFreeParamCrvFitting::ApplyWeightScale() {
    const double s = std::sqrt(tolerance / 0.001);
    m_endSpeedWeight = m_endSpeedBase * s;
    m_spacingWeight = m_spacingBase * s;
    m_perpendicularWeight = m_perpendicularBase * s;
    m_chordWeight = m_chordBase * s;
}

// ------------------------------------------------------------ preparation

void KrxFreeParamCrvFitting::PrepareKnotSpacing(bool first) {
    // Later preparations read the spans from the output curves, while the first one works on the
    // slots alone.
    if (!first && m_output == nullptr) {
        return;
    }
    if (first) {
        KrxKnotVector& ref = SlotKnots(0, 0);
        const int d = ref.GetNumberOfKnots();
        for (int i = 0; i < d; ++i) {
            // All curves are put on the same knot values, distinct knot by distinct knot: with 0.4
            // in one curve and 0.6 in another, both get 0.5. Multiplicities are left to each
            // curve. The sum is complete before the first slot is written, so no curve averages a
            // value that was already replaced.
            double sum = 0.0;
            for (int ci = 0; ci < m_curveCount; ++ci) {
                sum += GetKnotVectorOf(ci, 0).GetKnot(i);
            }
            const double mean = sum / m_curveCount;
            for (int ci = 0; ci < m_curveCount; ++ci) {
                SlotKnots(ci, 0).SetKnot(i, mean, 0, true);
            }
        }
    }
    const KrxKnotVector& ref = first ? GetKnotVectorOf(0, 0) : m_output[0].GetKnotVectorConst();
    const int d = ref.GetNumberOfKnots();
    // One reference length per span, taken after the averaging so that it belongs to the knots the
    // solve starts from. For 6 distinct knots there are 5 lengths.
    m_referenceSpans.assign(static_cast<size_t>(std::max(d - 1, 0)), 0.0);
    for (int i = 0; i + 1 < d; ++i) {
        m_referenceSpans[static_cast<size_t>(i)] = ref.GetKnot(i + 1) - ref.GetKnot(i);
    }
}

// Start calls this with first set: it averages the knots, maps the parameters, sets end directions
// and speeds and makes the linear fit. RunPasses calls it without first once knots have been
// redistributed, when the control point counts may have changed. In both cases it recounts
// residuals and variables and gives each curve its offsets, so it has to run before a solver is
// built with m_m and m_n.
bool KrxFreeParamCrvFitting::Prepare(bool first) {
    if (m_output == nullptr) {
        return false;
    }
    if (first && m_combined) {
        // The junctions follow the knots' averaging over the curves.
        const KrxKnotVector& kv = GetKnotVectorOf(0, 0);
        // Junctions are recognised by comparing knot values for equality, and averaging changes
        // those values. Their indices are therefore noted first and the values read again
        // afterwards. If two curves have the junction at 1.0 and 3.0, the knot becomes 2.0, and
        // without the second reading the junction would no longer be found and would be treated as
        // free.
        std::vector<int> junctions;
        for (int i = 1; i + 1 < kv.GetNumberOfKnots(); ++i) {
            if (std::find(m_junctionValues.begin(), m_junctionValues.end(), kv.GetKnot(i)) != m_junctionValues.end()) {
                junctions.push_back(i);
            }
        }
        PrepareKnotSpacing(first);
        m_junctionValues.clear();
        for (int i : junctions) {
            m_junctionValues.push_back(GetKnotVectorOf(0, 0).GetKnot(i));
        }
    } else {
        PrepareKnotSpacing(first);
    }
    const int k = FreeKnotCount();
    // Both totals start with one entry for each free knot, shared by all curves. The curves add
    // their own residuals and coordinates below.
    m_m = k;
    m_n = k;
    m_fullColumns = k;
    int residualOffset = 0;
    for (int ci = 0; ci < m_curveCount; ++ci) {
        Curve& c = CurveOf(ci);
        if (first) {
            // An exact copy: the knots stay as given.
            KrxKnotVector copy;
            copy.CopyFrom(GetKnotVectorOf(ci, 0));
            KrxNurbsMonoForm zero(std::move(copy), 3, 1, false);
            m_output[ci].CopyFrom(zero);
            c.work.CopyFrom(zero);
        } else {
            // After a redistribution the output curve holds the new knots. The slot has to follow,
            // since other methods read the knots from there.
            SlotKnots(ci, 0).CopyFrom(m_output[ci].GetKnotVectorConst());
        }
        c.order = m_output[ci].GetOrder();
        const int K = m_output[ci].GetNumberOfControlPoints();
        const int n = c.PointCount();
        const int q = c.directions != nullptr ? 2 * n : n;
        if (q < K) {
            return false;
        }
        if (first && c.directions != nullptr) {
            if (c.directions->GetRowCount() != n) {
                return false;
            }
            // Normalising writes into the caller's direction array, and it happens in the first
            // preparation only. The two unit axes across each direction go into six consecutive
            // numbers that Axis1 and Axis2 index.
            c.axes.assign(static_cast<size_t>(6 * n), 0.0);
            for (int i = 0; i < n; ++i) {
                double* D = c.directions->GetRowPointer(i);
                if (!Vec3Normalize(D)) {
                    return false;
                }
                KrxFreeKnotCompleteFrame(D, &c.axes[static_cast<size_t>(6 * i)], &c.axes[static_cast<size_t>(6 * i + 3)]);
            }
        }
        if (K - 3 < 1) {
            return false;
        }
        // Window i covers the control points i to i + 3, so 10 control points give 7 windows. The
        // records start afresh because K can differ from the pass before.
        c.windows.assign(static_cast<size_t>(K - 3), WindowRecord());
        if (first) {
            if (n >= 2) {
                // End directions are turned to agree with the first and last chord of the points.
                // With startDir (1, 0, 0) and a first chord (-2, 1, 0) the product is -2, so the
                // direction becomes (-1, 0, 0). A chord at a right angle leaves it unchanged.
                // Given derivative vectors replace the result further down.
                double d[3];
                Vec3Subtract(c.Point(1), c.Point(0), d);
                if (Vec3Dot(c.startDir, d) < 0.0) {
                    Vec3Negate(c.startDir);
                }
                Vec3Subtract(c.Point(n - 1), c.Point(n - 2), d);
                if (Vec3Dot(c.endDir, d) < 0.0) {
                    Vec3Negate(c.endDir);
                }
            }
            const KrxKnotVector& kv = GetKnotVectorOf(ci, 0);
            const double a = kv.GetFirstKnot();
            const double b = kv.GetLastKnot();
            // Segment bounds on the knots: the domain ends and, for joined
            // segments, the junctions.
            std::vector<double> bounds{a};
            // For a single segment the inserted range is empty and the bounds are just the two
            // domain ends, which selects the simple mapping below.
            bounds.insert(bounds.end(), m_junctionValues.begin(), m_combined ? m_junctionValues.end()
                                                                             : m_junctionValues.begin());
            bounds.push_back(b);
            const double last = c.params.back();
            // The mapping overwrites the parameters, so it may happen only once for each set of
            // points. A later run finds them mapped, and repeating it would squeeze or shift them
            // again.
            if (!c.prepared) {
                c.breaks.push_back(n - 1);
                if (bounds.size() == 2) {
                    for (double& t : c.params) {
                        // Assumes that the parameters start at 0. On a domain from 2 to 6 with a
                        // last parameter of 8, the value 4 becomes 2 + 4 * 4 / 8 = 4.
                        t = a + t * (b - a) / last;
                    }
                } else {
                    // Each segment's points onto its own part of the domain.
                    std::vector<double> given(c.params);
                    for (size_t s = 0; s + 1 < bounds.size() && s + 1 < c.breaks.size(); ++s) {
                        const int i0 = c.breaks[s];
                        const int i1 = c.breaks[s + 1];
                        const double t0 = given[static_cast<size_t>(i0)];
                        const double t1 = given[static_cast<size_t>(i1)];
                        for (int i = i0; i <= i1; ++i) {
                            c.params[static_cast<size_t>(i)] =
                                bounds[s] + (given[static_cast<size_t>(i)] - t0) * (bounds[s + 1] - bounds[s]) / (t1 - t0);
                        }
                    }
                    // In that example the first segment has 4/6 of the chord length and the last
                    // one 2/6. The shares are stored because the given parameters are gone after
                    // this block, while each first preparation of a later run needs them for the
                    // end speeds.
                    c.firstChord = given[static_cast<size_t>(c.breaks[1])] / last;
                    c.lastChord = (last - given[static_cast<size_t>(c.breaks[c.breaks.size() - 2])]) / last;
                }
                c.prepared = true;
            }
            // The mean speed that covers the target length over the domain: length 10 on a domain
            // of length 2 gives 5.
            c.startSpeed = c.endSpeed = c.targetLength / (b - a);
            if (bounds.size() > 2) {
                // The speed of the chord parameters on the first and on the
                // last segment's own part of the domain.
                const size_t S = bounds.size() - 1;
                // Segments may be stretched differently on the joined knots, so each end takes the
                // speed of its own segment. With target length 12, a share of 0.5 and a first part
                // of length 2 the speed is 12 * 0.5 / 2 = 3.
                c.startSpeed = c.targetLength * c.firstChord / (bounds[1] - bounds[0]);
                c.endSpeed = c.targetLength * c.lastChord / (bounds[S] - bounds[S - 1]);
            }
            // A derivative vector gives its end's direction and speed.
            if (c.hasStartD1 && !c.closed) {
                // The vector (0, 3, 4) gives the speed 5 and the direction (0, 0.6, 0.8).
                // ValidateForRun has refused vectors of length zero, so the division holds. This
                // comes after the default speeds and the turning of the directions, because it has
                // to override both.
                c.startSpeed = Vec3Length(c.startD1);
                Vec3Scale(c.startD1, 1.0 / c.startSpeed, c.startDir);
            }
            if (c.hasEndD1 && !c.closed) {
                c.endSpeed = Vec3Length(c.endD1);
                Vec3Scale(c.endD1, 1.0 / c.endSpeed, c.endDir);
            }
            c.sqDev.assign(static_cast<size_t>(n), 0.0);
        }
        const int nc = static_cast<int>(c.constraintKnots.size());
        // Depends on K, so it is counted anew after each redistribution. With 20 points, no
        // directions, 1 constraint and 8 control points it gives 3 * 20 - 13 + 1 + 24 = 72. The
        // offsets place the residuals of the curves one after another.
        c.residualCount = (c.directions != nullptr ? 4 * n - 15 : 3 * n - 13) + nc + 3 * K;
        c.residualOffset = residualOffset;
        residualOffset += c.residualCount;
        m_m += c.residualCount;
        c.coordinateCount = 3 * K;
        m_fullColumns += 3 * K;
    }
    // A second loop, because the number of variables of a curve is known only once its end
    // conditions have been set up: they decide how many coordinates are removed. FitInitialCurve
    // ends with the conditions of the passes, so the count found here is the one the passes need
    // and not that of the linear fit.
    int variableOffset = 0;
    for (int ci = 0; ci < m_curveCount; ++ci) {
        Curve& c = CurveOf(ci);
        if (first) {
            if (!FitInitialCurve(ci)) {
                return false;
            }
        } else if (!SetUpEndConditions(ci, false)) {
            return false;
        }
        // Keeps the prepared curve as the state that RunPasses copies back into the output around
        // its solves.
        c.work.CopyFrom(m_output[ci]);
        c.variableOffset = variableOffset;
        variableOffset += c.coordinateCount - c.removed;
        m_n += c.coordinateCount - c.removed;
    }
    return true;
}

// ---------------------------------------------------------- initial fit

bool KrxFreeParamCrvFitting::FitInitialCurve(int curve) {
    if (!IsStartedCurve(curve)) {
        return false;
    }
    // One linear least-squares system for all control points of the curve, with the knots held.
    // The rows ask for the points, the tangents, small third differences and the constraint
    // points. The end conditions are then substituted into the matrix, the reduced system is
    // solved and the solution is expanded to full coordinates.
    Curve& c = CurveOf(curve);
    const KrxKnotVector& kv = GetKnotVectorOf(curve, 0);
    const int K = kv.GetNumberOfControlPoints();
    const int p = kv.GetOrder();
    const int n = c.PointCount();
    const bool dirs = c.directions != nullptr;
    const int nc = static_cast<int>(c.constraintKnots.size());
    // The count has to match the rows written below exactly. Each point gives 3 position rows and
    // each end point one tangent row. With directions each inner point adds 2 more, so the sum is
    // 3n + 2 + 2(n - 2) = 5n - 2. For 10 points without directions or constraints and 6 control
    // points there are 9 + 32 = 41 rows.
    const int rowCount = 3 * nc + 3 * (K - 3) + (dirs ? 5 * n - 2 : 3 * n + 2);
    const int columns = 3 * K;
    KrxFullMatrix A(rowCount, columns);
    A.SetZero();
    // Holds the right-hand side at first and the solution later. The solution is expanded in place
    // to all 3K coordinates, so the vector must be long enough for either use.
    std::vector<double> b(static_cast<size_t>(std::max(rowCount, columns)), 0.0);
    std::vector<int> exact;
    std::vector<double> N(static_cast<size_t>(p)), N1(static_cast<size_t>(p));
    std::vector<double> g(static_cast<size_t>(K));
    for (int j = 0; j < K; ++j) {
        g[static_cast<size_t>(j)] = kv.GetGrevilleAbscissa(j);
    }
    int row = 0;
    // Adds one equation: the component along dir of the curve value, or of its derivative, equals
    // rhs. B holds the p basis values of the span and first is the control point that belongs to
    // the first of them. Entries not written stay zero from SetZero.
    auto basisRow = [&](const double* dir, const std::vector<double>& B, int first, double rhs) {
        double* r = A.GetData() + static_cast<size_t>(row) * columns;
        for (int j = 0; j < p; ++j) {
            for (int a = 0; a < 3; ++a) {
                r[3 * (first + j) + a] = B[static_cast<size_t>(j)] * dir[a];
            }
        }
        b[static_cast<size_t>(row)] = rhs;
        ++row;
    };
    const double axes[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    int wi = 0;
    int ci = 0;
    auto constraintSpan = [&](int j) {
        const double u = kv.GetKnot(c.constraintKnots[static_cast<size_t>(j)]);
        return kv.FindSpan(u, false);
    };
    // Three rows, one per coordinate, that ask the third difference of control points w to w + 3
    // to vanish. The weights come from the Greville abscissae, so uneven knots are taken into
    // account. These rows keep control points determined where few data points lie.
    auto emitWindow = [&](int w) {
        double wt[4];
        ComputeThirdDifferenceWeights(&g[static_cast<size_t>(w)], wt, nullptr);
        for (int a = 0; a < 3; ++a) {
            double* r = A.GetData() + static_cast<size_t>(row) * columns;
            for (int i = 0; i < 4; ++i) {
                r[3 * (w + i) + a] = wt[i];
            }
            b[static_cast<size_t>(row)] = 0.0;
            ++row;
        }
    };
    auto emitConstraint = [&](int j) {
        const double u = kv.GetKnot(c.constraintKnots[static_cast<size_t>(j)]);
        const bool side = u >= kv.GetLastKnot();
        const int first = kv.FindSpan(u, side);
        kv.EvaluateBasisRaw(u, side, N.data());
        // In this linear fit the knot's point is drawn towards the given point of the plane in all
        // three coordinates. That is more than the constraint asks, as KnotPlanesMet measures only
        // along the normal.
        for (int a = 0; a < 3; ++a) {
            basisRow(axes[a], N, first, c.planePoints[static_cast<size_t>(3 * j + a)]);
        }
    };
    // Windows and constraints are slipped in before the first point whose span lies beyond them,
    // which keeps rows that touch the same control points near each other. Both counters only move
    // forward, so nothing is emitted twice. The final call with all set takes whatever is left,
    // including everything behind the last point's span.
    auto emitBefore = [&](int s, bool all) {
        while (wi <= K - 4 && (all || wi < s)) {
            emitWindow(wi++);
        }
        while (ci < nc && (all || constraintSpan(ci) < s)) {
            emitConstraint(ci++);
        }
    };
    for (int i = 0; i < n; ++i) {
        const double t = c.params[static_cast<size_t>(i)];
        // At the domain end there is no span to the right, so the last span is evaluated from the
        // left.
        const bool side = t >= kv.GetLastKnot();
        const int first = kv.FindSpan(t, side);
        emitBefore(first, false);
        kv.EvaluateBasisRaw(t, side, N.data(), N1.data());
        const double* P = c.Point(i);
        // The last point of a closed curve is its first one again, which
        // the seam already ties to the curve's end.
        const bool isEnd = i == 0 || (i == n - 1 && !c.closed);
        if (dirs) {
            const double* D = c.Direction(i);
            const double* A1 = c.Axis1(i);
            const double* A2 = c.Axis2(i);
            const double* rowsDir[3] = {D, A1, A2};
            // The point is expressed in the frame of its section direction instead of x, y and z.
            // The frame is orthonormal, so the three squared errors add up to the same distance.
            for (int r = 0; r < 3; ++r) {
                if (isEnd) {
                    exact.push_back(row);
                }
                basisRow(rowsDir[r], N, first, Vec3Dot(rowsDir[r], P));
            }
        } else {
            for (int a = 0; a < 3; ++a) {
                if (isEnd) {
                    exact.push_back(row);
                }
                basisRow(axes[a], N, first, P[a]);
            }
        }
        // The derivative row and its right-hand side are both multiplied by the tangent weight,
        // which changes how strongly the equation counts but not the speed it asks for.
        std::vector<double> scaled(N1);
        for (double& v : scaled) {
            v *= m_tangentWeight;
        }
        if (i == 0 || i == n - 1) {
            // A closed curve has no end directions of its own; its section
            // directions give them (which keeps the speed along the curve
            // from collapsing under the tangent rows of the other points).
            if (!c.closed || dirs) {
                basisRow(i == 0 ? c.startDir : c.endDir, scaled, first,
                         (i == 0 ? c.startSpeed : c.endSpeed) * m_tangentWeight);
            } else {
                // The row stays zero and asks for nothing. It is still counted, as rowCount
                // reserves two end rows for a closed curve without directions as well.
                ++row;
            }
        } else if (dirs) {
            // Derivatives across the section direction are asked to vanish, which leaves the
            // curve's tangent parallel to that direction without fixing its speed or sense.
            basisRow(c.Axis1(i), scaled, first, 0.0);
            basisRow(c.Axis2(i), scaled, first, 0.0);
        }
    }
    emitBefore(0, true);
    // Catches a mismatch between the formula for rowCount and the rows written. Anyone who adds a
    // kind of row has to change both.
    if (row != rowCount) {
        return false;
    }
    // Fills c.blocks and c.removed, so it must come before the substitution and the reduced count
    // below. At this point it uses the knots of the zero curve that Prepare put into the output.
    if (!SetUpEndConditions(curve, true)) {
        return false;
    }
    if (!c.blocks.ApplyToJacobian(A)) {
        return false;
    }
    // The solution replaces the start of b. The indices in exact stay valid because the
    // substitution replaces columns and keeps the rows.
    if (!A.SolveWithExactRows(b.data(), exact, 1)) {
        return false;
    }
    const int reduced = columns - c.removed;
    // Turns the reduced unknowns back into 3K coordinates. The finite test keeps the result of a
    // failed or singular solve from reaching the output.
    if (c.blocks.ExpandInPlace(reduced, b.data(), columns) < 0 || !KrxAllFinite(b.data(), columns)) {
        return false;
    }
    KrxNurbsMonoForm fitted(b.data(), kv, 3, 1, false);
    fitted.GetKnotVector()->CopyFrom(kv);
    m_output[curve].CopyFrom(fitted);
    c.work.CopyFrom(fitted);
    // Switches from the end conditions of the linear fit to those of the passes and moves the new
    // curve onto them. The order matters: c.removed must hold the passes' count when Prepare adds
    // up the variables.
    return SetUpEndConditions(curve, false);
}

// -------------------------------------------------------- end conditions

void KrxFreeParamCrvFitting::SetUpEndConstraints(int curve, bool initial) {
    Curve& c = CurveOf(curve);
    // The two condition objects are made on first use and then kept. Direction and mode are set
    // anew in each call.
    if (!c.startCondition) {
        c.startCondition = std::make_unique<KrxUpdateToGnConstraint>();
    }
    if (!c.endCondition) {
        c.endCondition = std::make_unique<KrxUpdateToGnConstraint>();
    }
    // Order 1: in the initial fit the end point may move across the
    // direction and both points along it; in the passes the end point stays
    // and the next one moves along the direction. Orders 2 and 3 (passes
    // only): the end point stays and the next one (two) follow from the
    // given derivative vectors.
    // A closed curve has no ends: its end vectors are not used.
    c.startOrder = !initial && !c.closed && c.hasStartD1 ? (c.hasStartD2 ? 3 : 2) : 1;
    // With both end vectors given the order is 3, with the first derivative alone 2. A second
    // derivative given without the first has no effect and the order stays 1.
    c.endOrder = !initial && !c.closed && c.hasEndD1 ? (c.hasEndD2 ? 3 : 2) : 1;
    c.seam = c.closed ? SeamContinuity(curve, m_output[curve].GetOrder()) : -1;
    c.startCondition->SetStartG1(c.startDir, initial);
    c.endCondition->SetEndG1(c.endDir, initial);
}

// The highest derivative that agrees at both ends of a closed curve. With order 4, junction order
// 3 gives 2 and junction orders 1 and 2 give 1. Order 3 allows at most 1 and order 2 only 0. The
// result is never above 2, which is what lets the callers store three rows of basis derivatives.
int KrxFreeParamCrvFitting::SeamContinuity(int curve, int order) const {
    const int junction = CurveOf(curve).closingOrder;
    return std::max(std::min(junction == 3 ? 2 : 1, order - 2), 0);
}

namespace {

// Basis values and derivatives 0 .. 2 at t of the span containing it (from
// the left at the domain end): rows[i][j] for control point first + j.
int EndBasis(const KrxKnotVector& kv, bool atEnd, double (*rows)[kEndBasisMax]) {
    // Callers pass zeroed arrays and an order of at most kEndBasisMax, as one row has room for
    // that many values. The returned index is the control point that belongs to column 0 of each
    // row.
    const double t = atEnd ? kv.GetLastKnot() : kv.GetFirstKnot();
    const int first = kv.FindSpan(t, atEnd);
    kv.EvaluateBasisRaw(t, atEnd, rows[0], rows[1], rows[2]);
    return first;
}

}  // namespace

// Lists the control points that ImposeExactConditions computes from the others. A closed curve
// with seam 2 and 10 points gives 9, 8, 7. An open one with start order 3 and end order 2 gives 1,
// 2 and 8. The end points 0 and K - 1 of an open curve are not listed, as they stay where they
// are.
void KrxFreeParamCrvFitting::ImposedPoints(int curve, int K, std::vector<int>& indices) const {
    const Curve& c = CurveOf(curve);
    indices.clear();
    if (c.seam >= 0) {
        for (int i = 0; i <= c.seam; ++i) {
            indices.push_back(K - 1 - i);
        }
        return;
    }
    for (int i = 1; i < c.startOrder; ++i) {
        indices.push_back(i);
    }
    for (int i = 1; i < c.endOrder; ++i) {
        indices.push_back(K - 1 - i);
    }
}

// Makes the given end derivatives, or the seam of a closed curve, hold exactly on the form's
// present knots. It overwrites only the control points named by ImposedPoints. Derivatives are
// handled in rising order and each equation is solved for one new point, from points that are kept
// or were solved just before.
bool KrxFreeParamCrvFitting::ImposeExactConditions(int curve, KrxNurbsMonoForm& form) const {
    const Curve& c = CurveOf(curve);
    const KrxKnotVector& kv = form.GetKnotVectorConst();
    const int K = form.GetNumberOfControlPoints();
    const int p = kv.GetOrder();
    if (p > kEndBasisMax || p < 2) {
        return false;
    }
    double* P = form.GetControlArray().GetData();
    double a[3][kEndBasisMax] = {};
    double b[3][kEndBasisMax] = {};
    const int firstA = EndBasis(kv, false, a);
    const int firstB = EndBasis(kv, true, b);
    // Solves equation sum_j w(j) P(j) = rhs for the point `unknown`.
    auto solveFor = [&](int unknown, const double* rhs, const std::vector<double>& w) {
        const double pivot = w[static_cast<size_t>(unknown)];
        // Only a pivot that is practically zero is refused. Its size depends on the knot spacing,
        // so no larger bound is assumed.
        if (!(std::fabs(pivot) > 1e-300)) {
            return false;
        }
        // Writes straight into the control points, so the next equation already sees this result.
        // All three coordinates use the same weights.
        for (int e = 0; e < 3; ++e) {
            double sum = rhs != nullptr ? rhs[e] : 0.0;
            for (int m = 0; m < K; ++m) {
                if (m != unknown && w[static_cast<size_t>(m)] != 0.0) {
                    sum -= w[static_cast<size_t>(m)] * P[3 * m + e];
                }
            }
            P[3 * unknown + e] = sum / pivot;
        }
        return true;
    };
    std::vector<double> w(static_cast<size_t>(K));
    // Builds the equation "start derivative minus end derivative", or one side of it. On a short
    // curve a control point can lie in both end spans; adding and subtracting into the same entry
    // covers that.
    auto weights = [&](int i, bool withStart, bool withEnd) {
        std::fill(w.begin(), w.end(), 0.0);
        for (int j = 0; j < p; ++j) {
            if (withStart && firstA + j < K) {
                w[static_cast<size_t>(firstA + j)] += a[i][j];
            }
            if (withEnd && firstB + j < K) {
                w[static_cast<size_t>(firstB + j)] -= b[i][j];
            }
        }
    };
    bool ok = true;
    if (c.seam >= 0) {
        // Derivative i at the end equals derivative i at the start; the
        // equations are triangular in the last points on clamped knots.
        for (int i = 0; i <= c.seam && ok; ++i) {
            // With equal end spans derivative 0 gives P[K-1] = P[0], and derivative 1 gives P[K-2]
            // = P[K-1] - (P[1] - P[0]). For P[0] at the origin and P[1] = (1, 0, 0) the point
            // P[K-2] becomes (-1, 0, 0).
            weights(i, true, true);
            for (int later = i + 1; later <= c.seam; ++later) {
                ok = ok && w[static_cast<size_t>(K - 1 - later)] == 0.0;
            }
            ok = ok && solveFor(K - 1 - i, nullptr, w);
        }
    } else {
        const double* startVectors[3] = {nullptr, c.startD1, c.startD2};
        const double* endVectors[3] = {nullptr, c.endD1, c.endD2};
        for (int i = 1; i < c.startOrder && ok; ++i) {
            // With order 4 and a first span of 0.5 the derivative at the start is 6 * (P[1] -
            // P[0]). The vector (12, 0, 0) therefore puts P[1] at P[0] + (2, 0, 0). The loop below
            // makes sure that no point further in has a weight, since its value could not be
            // relied on yet.
            weights(i, true, false);
            for (int later = i + 1; later < p && firstA + later < K; ++later) {
                ok = ok && w[static_cast<size_t>(firstA + later)] == 0.0;
            }
            ok = ok && solveFor(i, startVectors[i], w);
        }
        for (int i = 1; i < c.endOrder && ok; ++i) {
            weights(i, false, true);
            // weights() subtracts the end basis: the equation is -C(i) = -D.
            double minus[3];
            Vec3Scale(endVectors[i], -1.0, minus);
            for (int later = i + 1; later < p && K - 1 - later >= 0; ++later) {
                ok = ok && w[static_cast<size_t>(K - 1 - later)] == 0.0;
            }
            ok = ok && solveFor(K - 1 - i, minus, w);
        }
    }
    form.GetKnotVector();  // drops what the curve derived from its former points
    return ok && KrxAllFinite(P, 3 * K);
}

// Expresses the seam equations of ImposeExactConditions as a matrix: the last E points become
// linear combinations of the others. The solver can then work with the free points alone and the
// seam holds in each step. The two methods have to use the same equations in the same order, or
// the projected curve and the variables would disagree.
bool KrxFreeParamCrvFitting::BuildSeamBlock(int curve, const KrxNurbsMonoForm& form, bool fixFirst,
                                            KrxFullMatrix& block) const {
    const Curve& c = CurveOf(curve);
    const KrxKnotVector& kv = form.GetKnotVectorConst();
    const int K = form.GetNumberOfControlPoints();
    const int p = kv.GetOrder();
    const int E = c.seam + 1;
    const int free = K - E;
    // Needs more free points than dependent ones: with seam 1 there are E = 2 dependent points and
    // at least 3 free ones, so K is 5 or more.
    if (c.seam < 0 || p > kEndBasisMax || free < E + 1) {
        return false;
    }
    double a[3][kEndBasisMax] = {};
    double b[3][kEndBasisMax] = {};
    const int firstA = EndBasis(kv, false, a);
    const int firstB = EndBasis(kv, true, b);
    // coefficients[m][f]: point m as a combination of the free points f.
    std::vector<std::vector<double>> coefficients(static_cast<size_t>(K), std::vector<double>(static_cast<size_t>(free), 0.0));
    // Free points are themselves. The rows of the dependent points stay zero until the loop below
    // fills them one by one.
    for (int f = 0; f < free; ++f) {
        coefficients[static_cast<size_t>(f)][static_cast<size_t>(f)] = 1.0;
    }
    std::vector<double> w(static_cast<size_t>(K));
    for (int i = 0; i <= c.seam; ++i) {
        std::fill(w.begin(), w.end(), 0.0);
        for (int j = 0; j < p; ++j) {
            if (firstA + j < K) {
                w[static_cast<size_t>(firstA + j)] += a[i][j];
            }
            if (firstB + j < K) {
                w[static_cast<size_t>(firstB + j)] -= b[i][j];
            }
        }
        const int unknown = K - 1 - i;
        // A weight on a point that is solved later would use a row that is still empty. On clamped
        // knots these weights are zero, so any other value means that the knots do not suit this
        // method.
        for (int later = i + 1; later <= c.seam; ++later) {
            if (w[static_cast<size_t>(K - 1 - later)] != 0.0) {
                return false;
            }
        }
        const double pivot = w[static_cast<size_t>(unknown)];
        if (!(std::fabs(pivot) > 1e-300)) {
            return false;
        }
        std::vector<double>& row = coefficients[static_cast<size_t>(unknown)];
        std::fill(row.begin(), row.end(), 0.0);
        for (int m = 0; m < K; ++m) {
            if (m == unknown || w[static_cast<size_t>(m)] == 0.0) {
                continue;
            }
            // The row of a dependent point solved earlier is already written in terms of the free
            // points, so it can be inserted like any other. With equal end spans and seam 1 the
            // row of P[K-2] becomes 2 * P[0] - P[1].
            const std::vector<double>& known = coefficients[static_cast<size_t>(m)];
            for (int f = 0; f < free; ++f) {
                row[static_cast<size_t>(f)] -= w[static_cast<size_t>(m)] / pivot * known[static_cast<size_t>(f)];
            }
        }
    }
    // In the passes the seam point stays on the first point, as the end
    // point of an open curve does: its column is left out.
    const int skip = fixFirst ? 1 : 0;
    block.ResetState();
    // For 10 control points and seam 1 the matrix has 30 rows and 24 columns in the initial fit.
    // In the passes it has 21 columns, because the first point is no variable there.
    block.Resize(3 * K, 3 * (free - skip), false);
    block.SetZero();
    for (int m = 0; m < K; ++m) {
        for (int f = skip; f < free; ++f) {
            // One coefficient serves x, y and z, so it goes on the diagonal of a 3 x 3 block. With
            // the first column left out the row of the seam point is zero too, and both ends of
            // the closed curve stay together in place.
            const double v = coefficients[static_cast<size_t>(m)][static_cast<size_t>(f)];
            if (v != 0.0 && m >= skip) {
                for (int e = 0; e < 3; ++e) {
                    block.Set(3 * m + e, 3 * (f - skip) + e, v);
                }
            }
        }
    }
    return true;
}

// Moves the output curve onto its end conditions, so that the variables of the passes start from a
// curve that meets them. Open ends of order 1 go through their condition objects. Higher orders
// and the seam are left to ImposeExactConditions at the end.
void KrxFreeParamCrvFitting::ProjectOnEndConditions(int curve) {
    if (!IsStartedCurve(curve) || !CurveOf(curve).startCondition || !CurveOf(curve).endCondition) {
        return;
    }
    Curve& c = CurveOf(curve);
    KrxNurbsMonoForm& out = m_output[curve];
    const int K = out.GetNumberOfControlPoints();
    double* P = out.GetControlArray().GetData();
    double values[6];
    if (c.seam < 0 && c.startOrder == 1) {
        // A condition object works on two neighbouring control points, six numbers: it takes them,
        // fits its parameters and returns the nearest pair it can represent. K is at least 4, so
        // the pairs at the two ends do not overlap.
        std::copy(P, P + 6, values);
        c.startCondition->SetPoints(values);
        c.startCondition->FitParameters();
        c.startCondition->GetPoints(values);
        std::copy(values, values + 6, P);
    }
    if (c.seam < 0 && c.endOrder == 1) {
        std::copy(P + 3 * (K - 2), P + 3 * K, values);
        c.endCondition->SetPoints(values);
        c.endCondition->FitParameters();
        c.endCondition->GetPoints(values);
        std::copy(values, values + 6, P + 3 * (K - 2));
    }
    out.GetKnotVector();  // drops what the curve derived from its former points
    ImposeExactConditions(curve, out);
}

// Sets up how the control points depend on the solver's variables. It chooses the conditions in
// force, moves the curve onto them outside the initial fit, and fills the substitution blocks.
// c.removed then tells how many coordinates are no longer variables. It has to be called again
// whenever the number of control points changes, as the position of the end block depends on K.
bool KrxFreeParamCrvFitting::SetUpEndConditions(int curve, bool initial) {
    if (!IsStartedCurve(curve)) {
        return false;
    }
    Curve& c = CurveOf(curve);
    c.removed = 0;
    SetUpEndConstraints(curve, initial);
    const int K = m_output[curve].GetNumberOfControlPoints();
    if (initial) {
        // The free-point form is linear: its derivative is the substitution.
        const double zeros[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        c.startCondition->SetPoints(zeros);
        c.endCondition->SetPoints(zeros);
    } else {
        ProjectOnEndConditions(curve);
    }
    if (c.seam >= 0) {
        // A closed curve has no end conditions: its last points follow from
        // the others through the seam.
        c.blocks.SetBlockCount(1);
        // One block covers all coordinates here, because the seam makes the last points depend on
        // the first ones. SetUpEndConstraints must have set c.seam before.
        if (!BuildSeamBlock(curve, m_output[curve], !initial, c.blocks.GetBlockMatrix(0))) {
            return false;
        }
        c.blocks.SetBlockStart(0, 0);
        c.removed = c.blocks.GetReducedCount();
        return c.blocks.Fits(3 * K);
    }
    c.blocks.SetBlockCount(2);
    KrxFullMatrix& start = c.blocks.GetBlockMatrix(0);
    if (c.startOrder == 1) {
        c.startCondition->FillPointJacobian(start);
    } else {
        // The end point and the points behind the derivatives stay.
        start.ResetState();
        // A block with rows but no columns takes these coordinates out of the variables. With
        // start order 3 these are points 0, 1 and 2, so 9 rows.
        start.Resize(3 * c.startOrder, 0, false);
    }
    c.blocks.SetBlockStart(0, 0);
    KrxFullMatrix& end = c.blocks.GetBlockMatrix(1);
    if (c.endOrder == 1) {
        c.endCondition->FillPointJacobian(end);
    } else {
        end.ResetState();
        end.Resize(3 * c.endOrder, 0, false);
    }
    // The end block lies against the last coordinate. With 10 control points and end order 3 it
    // has 9 rows and starts at 30 - 9 = 21.
    c.blocks.SetBlockStart(1, 3 * K - end.GetRowCount());
    c.removed = c.blocks.GetReducedCount();
    return c.blocks.Fits(3 * K);
}

// ------------------------------------------------------------------ passes

bool KrxFreeParamCrvFitting::RunPasses() {
    if (m_output == nullptr) {
        return false;
    }
    // A setting of zero or less still gives one pass, so the curves are solved at least once.
    const int passes = std::max(maxPassCount, 1);
    for (int pass = 0; pass < passes; ++pass) {
        const bool last = pass == passes - 1;
        const int k = FreeKnotCount();
        // Built anew in each pass, as Prepare may have changed both sizes after a redistribution.
        KrxFreeParamCrvFittingSolver fitting(m_m, m_n, 4, this, false);
        std::unique_ptr<KrxFreeParamCrvFittingSolver> constraint;
        const int constraints = ActiveConstraintCount();
        if (constraints > 0) {
            constraint = std::make_unique<KrxFreeParamCrvFittingSolver>(constraints, m_n, 1, this, true);
            constraint->columnScaling = false;
        }
        // m_constraintFunction only borrows the solver owned by the local pointer. It is set back
        // to null before that object is destroyed, so it does not outlive the pass.
        m_constraintFunction = constraint.get();
        ApplyWeightScale();
        std::vector<double> x(static_cast<size_t>(m_n), 0.0);
        BeginSolve(false);
        int r = fitting.Solve(x.data());
        m_jacobianCounter = 0;
        // A non-zero result gets one second try, provided there are free knots. It starts again
        // from the curves kept in work and from a zero vector, so that nothing of the first
        // attempt carries over.
        if (r != 0 && k > 0) {
            std::fill(x.begin(), x.end(), 0.0);
            for (int ci = 0; ci < m_curveCount; ++ci) {
                m_output[ci].CopyFrom(CurveOf(ci).work);
            }
            BeginSolve(true);
            if (trace) {
                PrintFreeKnots("\n final curve nr %d. Free knot(s) = ");
            }
            r = fitting.Solve(x.data());
        }
        m_constraintFunction = nullptr;
        constraint.reset();
        const bool failed = last && r == 0 && m_worstColumn == -2;
        for (int ci = 0; ci < m_curveCount; ++ci) {
            // Whatever the solver last wrote to the output is replaced by the curve held in work.
            // The knot redistribution and the caller see that one.
            m_output[ci].CopyFrom(CurveOf(ci).work);
        }
        m_firstEvaluation = true;
        m_jacobianCounter = 0;
        m_constraintPhase = false;
        // The last pass ends before the redistribution, because new knots would not be followed by
        // another solve.
        if (last) {
            return !failed;
        }
        bool redistributed = false;
        for (int j = 0; j < m_segmentCount; ++j) {
            // Only a column above the tolerance gets new knots. The density has to be computed
            // directly before the knots are moved, since RedistributeKnots reads the samples, the
            // density and the flags left by that call.
            if (GetColumnDeviation(j) > tolerance) {
                ComputeErrorDensity(j);
                RedistributeKnots(j, 1);
                for (int ci = 0; ci < m_curveCount; ++ci) {
                    CurveOf(ci).work.CopyFrom(m_output[ci]);
                }
                redistributed = true;
            }
        }
        // Everything is within tolerance, so the remaining passes are skipped.
        if (!redistributed) {
            return true;
        }
        // The new knots change the number of control points, residuals and variables. Without this
        // step the next solver would be built with the old sizes.
        if (!Prepare(false)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------- knot redistribution

void KrxFreeParamCrvFitting::AccumulateErrorSamples(int curve, const std::vector<double>& samples,
                                                    std::vector<double>& values) const {
    // Enters the squared deviations of one curve's points at the samples, keeping the larger value
    // where another curve has left one. Each sample takes the largest deviation among the points
    // since the one before it. Samples without points are interpolated between their neighbours.
    // Points are walked through once, so their parameters have to be in rising order.
    const Curve& c = CurveOf(curve);
    const int N = static_cast<int>(samples.size());
    const int n = c.PointCount();
    if (N < 2) {
        return;
    }
    int previous = 1;
    double previousValue = 0.0;
    int taken = 0;
    for (int s = 1; s < N; ++s) {
        // The small allowance at the last sample takes in points that rounding has put just beyond
        // the domain end.
        const double limit = samples[static_cast<size_t>(s)] + (s == N - 1 ? 0.001 : 0.0);
        double value = -1.0;
        while (taken < n && c.params[static_cast<size_t>(taken)] <= limit) {
            value = std::max(value, c.sqDev[static_cast<size_t>(taken)]);
            ++taken;
        }
        int anchor = s;
        // When the points are used up, the value found last is carried to the final sample and the
        // loop ends there. The lower limit of 0 applies if no point was left for this step.
        if (s == N - 1 || taken == n) {
            value = std::max(value, 0.0);
            anchor = N - 1;
        }
        if (value < 0.0) {
            continue;
        }
        for (int q = previous + 1; q < anchor; ++q) {
            // Linear between two samples with points: value 0 at sample 2 and 4 at sample 6 give
            // 1, 2 and 3 at samples 3, 4 and 5.
            const double v = previousValue + (value - previousValue) * (q - previous) / (anchor - previous);
            if (v > values[static_cast<size_t>(q)]) {
                values[static_cast<size_t>(q)] = v;
            }
        }
        // The value at an anchor is written only when the next anchor is found, so the final one
        // needs its own line below.
        if (previousValue > values[static_cast<size_t>(previous)]) {
            values[static_cast<size_t>(previous)] = previousValue;
        }
        previous = anchor;
        previousValue = value;
        if (anchor == N - 1) {
            values[static_cast<size_t>(N - 1)] = std::max(values[static_cast<size_t>(N - 1)], value);
            break;
        }
    }
}

// Builds the basis for redistribution: a rising sum of the squared error over the domain, and a
// flag for each span that lies in a run with too large an error. All curves share their knot
// values, so the knots of curve 0 serve for all and the largest error of any curve counts.
void KrxFreeParamCrvFitting::ComputeErrorDensity(int column) {
    if (m_output == nullptr) {
        return;
    }
    (void)column;
    const KrxKnotVector& kv = m_output[0].GetKnotVectorConst();
    const int d = kv.GetNumberOfKnots();
    // Ten samples per span and one for the domain end, so 4 distinct knots give 31 samples. Sample
    // 10 * i lies on knot i, and RedistributeKnots uses that to find the ends of its runs.
    const int N = 10 * d - 9;
    m_densitySamples.assign(static_cast<size_t>(N), 0.0);
    for (int i = 1; i < d; ++i) {
        const double u0 = kv.GetKnot(i - 1);
        const double u1 = kv.GetKnot(i);
        for (int m = 0; m < 10; ++m) {
            m_densitySamples[static_cast<size_t>(10 * (i - 1) + m)] = u0 + m * (u1 - u0) * 0.1;
        }
    }
    m_densitySamples[static_cast<size_t>(N - 1)] = kv.GetLastKnot();
    // The value -1 marks a sample without data. Squared deviations are not negative, so the tests
    // against -0.5 tell the two apart.
    std::vector<double> values(static_cast<size_t>(N), -1.0);
    for (int ci = 0; ci < m_curveCount; ++ci) {
        AccumulateErrorSamples(ci, m_densitySamples, values);
    }
    // Gaps: rising from half the next value at the start, linear between
    // values, falling to half the value before at the end.
    int s = 0;
    while (s < N) {
        if (values[static_cast<size_t>(s)] >= -0.5) {
            ++s;
            continue;
        }
        int e = s;
        while (e < N && values[static_cast<size_t>(e)] < -0.5) {
            ++e;
        }
        const bool hasBefore = s > 0;
        const bool hasAfter = e < N;
        double from, to;
        if (!hasBefore) {
            to = hasAfter ? values[static_cast<size_t>(e)] : 0.0;
            from = 0.5 * to;
        } else {
            from = values[static_cast<size_t>(s - 1)];
            to = hasAfter ? values[static_cast<size_t>(e)] : 0.5 * from;
        }
        const int left = hasBefore ? s - 1 : s;
        const int right = hasAfter ? e : e - 1;
        // For a gap at samples 3 to 5 between 4 at sample 2 and 8 at sample 6 this gives 5, 6 and
        // 7.
        for (int q = s; q < e; ++q) {
            const double f = right > left ? static_cast<double>(q - left) / (right - left) : 0.0;
            values[static_cast<size_t>(q)] = from + (to - from) * f;
        }
        s = e;
    }
    double sum = 0.0;
    for (int q = 1; q < N; ++q) {
        sum += values[static_cast<size_t>(q)];
    }
    values[0] = 0.0;
    const double tol2 = tolerance * tolerance;
    // The floor is half the mean error, or a tenth of the squared tolerance if that is larger. It
    // keeps the density rising where the error is zero, so that RedistributeKnots can find a
    // parameter for each level. With tolerance 0.01, 4 distinct knots and a sum of 0.006 the floor
    // is 0.5 * 0.006 / 30 = 0.0001.
    const double floor = std::max(0.1 * tol2, 0.5 * sum / (10.0 * (d - 1)));
    const double length = kv.GetLastKnot() - kv.GetFirstKnot();
    m_density.assign(static_cast<size_t>(N), 0.0);
    m_flaggedSpans.assign(static_cast<size_t>(std::max(d - 1, 0)), 0);
    std::vector<unsigned char> spanHigh(static_cast<size_t>(std::max(d - 1, 0)), 0);
    for (int q = 1; q < N; ++q) {
        // A sample on a knot belongs to the span before it: samples 1 to 10 lie in span 0, samples
        // 11 to 20 in span 1.
        const int span = std::min((q - 1) / 10, d - 2);
        const double spanLength = kv.GetKnot(span + 1) - kv.GetKnot(span);
        // Dividing by the span's share of the domain makes errors count by span and not by length:
        // the same error in a span half as long adds twice as much.
        m_density[static_cast<size_t>(q)] =
            m_density[static_cast<size_t>(q - 1)] + (floor + values[static_cast<size_t>(q)]) * length / spanLength;
        if (values[static_cast<size_t>(q)] > tol2) {
            spanHigh[static_cast<size_t>(span)] = 1;
        }
    }
    // Runs end at fixed knots and at the domain end.
    int runStart = 0;
    for (int span = 0; span < d - 1; ++span) {
        const int endKnot = span + 1;
        const bool runEnds = endKnot == d - 1 || IsKnotIndexFixed(endKnot);
        if (runEnds) {
            // One span above the tolerance flags its whole run, since knots can be moved only
            // between the fixed knots around it. With 6 distinct knots, knot 2 fixed and span 3
            // too high, the flags are 0, 0, 1, 1, 1.
            bool flagged = false;
            for (int q = runStart; q < endKnot; ++q) {
                flagged = flagged || spanHigh[static_cast<size_t>(q)] != 0;
            }
            for (int q = runStart; q < endKnot; ++q) {
                m_flaggedSpans[static_cast<size_t>(q)] = flagged ? 1 : 0;
            }
            runStart = endKnot;
        }
    }
}

// Holds free knots in place whose multiplicity is above a limit in any of the curves, because the
// curves share the knot values. With order 4 and count 1 the limit is 2, so triple knots are
// fixed. It only sets flags and clears none, so knots fixed for other reasons stay fixed.
void KrxFreeParamCrvFitting::FixMultipleKnots(int column, int count) {
    (void)column;
    Column& col = m_columns[0];
    for (int ci = 0; ci < m_curveCount; ++ci) {
        const KrxKnotVector& kv = m_output != nullptr ? m_output[ci].GetKnotVectorConst() : GetKnotVectorOf(ci, 0);
        const int limit = std::max(kv.GetOrder() - count - 1, 1);
        for (int i = 1; i + 1 < kv.GetNumberOfKnots(); ++i) {
            if (kv.GetMultiplicity(i) <= limit) {
                continue;
            }
            for (int q = 0; q < col.freeCount && q < static_cast<int>(col.fixed.size()); ++q) {
                if (col.freeMap[static_cast<size_t>(q)] == i) {
                    col.fixed[static_cast<size_t>(q)] = 1;
                }
            }
        }
    }
}

// Places the knots of each flagged run anew, so that every new span holds an equal part of the
// error density, and adds some. Runs without a flag keep their knots. Then the free knots and
// constraints are renumbered and each curve is refitted on the new knots. It needs the results of
// ComputeErrorDensity for exactly these knots and does nothing if the sizes do not match.
void KrxFreeParamCrvFitting::RedistributeKnots(int column, int extra) {
    const int d0 = m_output != nullptr ? m_output[0].GetKnotVectorConst().GetNumberOfKnots() : 0;
    if (m_output == nullptr || m_density.size() != static_cast<size_t>(10 * d0 - 9) || d0 < 2) {
        return;  // no error density of these knots
    }
    (void)column;
    Column& col = m_columns[0];
    // A reference into the first output curve. All the old knots and multiplicities have to be
    // read before the last loop, which refits that very curve.
    const KrxKnotVector& ref = m_output[0].GetKnotVectorConst();
    const int d = ref.GetNumberOfKnots();
    const int p = ref.GetOrder();
    // New knots keep the curve C3 where the order allows it: order 6 gives double knots, while
    // orders up to 5 give single ones.
    const int newMultiplicity = std::max(p - 4, 1);
    // Knots that end the runs: junctions, fixed free knots and multiple
    // knots of any curve (by distinct-knot index).
    std::vector<unsigned char> fixedIndex(static_cast<size_t>(d), 0);
    for (int i = 1; i + 1 < d; ++i) {
        fixedIndex[static_cast<size_t>(i)] = IsKnotIndexFixed(i) ? 1 : 0;
    }
    for (int ci = 0; ci < m_curveCount; ++ci) {
        const KrxKnotVector& kv = m_output[ci].GetKnotVectorConst();
        for (int i = 1; i + 1 < d; ++i) {
            if (kv.GetMultiplicity(i) > newMultiplicity) {
                fixedIndex[static_cast<size_t>(i)] = 1;
            }
        }
    }
    // The distinct-knot index of every constraint's free knot.
    std::vector<std::vector<int>> constraintIndex(static_cast<size_t>(m_curveCount));
    for (int ci = 0; ci < m_curveCount; ++ci) {
        for (int number : CurveOf(ci).constraintKnots) {
            const int free = number - 1;
            constraintIndex[static_cast<size_t>(ci)].push_back(
                free >= 0 && free < col.freeCount ? col.freeMap[static_cast<size_t>(free)] : -1);
        }
    }
    auto printKnots = [&](const char* knotsTitle, const char* multsTitle, const std::vector<double>& knots,
                          const std::vector<int>& mults) {
        std::printf("%s", knotsTitle);
        for (size_t i = 0; i < knots.size(); ++i) {
            std::printf("  KN[%d] = %f  ", static_cast<int>(i), knots[i]);
        }
        std::printf("%s", multsTitle);
        for (size_t i = 0; i < mults.size(); ++i) {
            std::printf("  MULT[%d] = %d  ", static_cast<int>(i), mults[i]);
        }
    };
    if (trace) {
        printKnots("\n\n old Knots:  ", "\n old Mults:  ", ref.GetKnots(), ref.GetMultiplicities());
    }
    const int curves = m_curveCount;
    std::vector<double> knots{ref.GetKnot(0)};
    // The knot values are common to all curves but the multiplicities are not, hence one list for
    // each curve.
    std::vector<std::vector<int>> mults(static_cast<size_t>(curves));
    for (int ci = 0; ci < curves; ++ci) {
        mults[static_cast<size_t>(ci)].push_back(m_output[ci].GetKnotVectorConst().GetMultiplicity(0));
    }
    std::vector<int> newIndexOf(static_cast<size_t>(d), -1);
    newIndexOf[0] = 0;
    // Inverts the density: finds the first sample interval that reaches the level and interpolates
    // in it. A level of 3 between densities 2 and 4 falls halfway between the two sample
    // parameters. If rounding puts a level above the last density, the end of the run is returned.
    auto levelParameter = [&](double level, int from, int to) {
        for (int q = from; q < to; ++q) {
            const double c0 = m_density[static_cast<size_t>(q)];
            const double c1 = m_density[static_cast<size_t>(q + 1)];
            if (level <= c1) {
                const double f = c1 > c0 ? (level - c0) / (c1 - c0) : 0.0;
                const double t0 = m_densitySamples[static_cast<size_t>(q)];
                const double t1 = m_densitySamples[static_cast<size_t>(q + 1)];
                return t0 + std::max(0.0, std::min(1.0, f)) * (t1 - t0);
            }
        }
        return m_densitySamples[static_cast<size_t>(to)];
    };
    // Takes over an old knot with its exact value and each curve's own multiplicity. The exact
    // value matters because junctions are recognised by equality, and the new index is needed to
    // renumber the constraints.
    auto keep = [&](int i) {
        knots.push_back(ref.GetKnot(i));
        newIndexOf[static_cast<size_t>(i)] = static_cast<int>(knots.size()) - 1;
        for (int ci = 0; ci < curves; ++ci) {
            mults[static_cast<size_t>(ci)].push_back(m_output[ci].GetKnotVectorConst().GetMultiplicity(i));
        }
    };
    int runStart = 0;
    for (int span = 0; span < d - 1; ++span) {
        const int endKnot = span + 1;
        const bool runEnds = endKnot == d - 1 || fixedIndex[static_cast<size_t>(endKnot)] != 0;
        if (!runEnds) {
            continue;
        }
        const int s = endKnot - runStart;
        // Looking at the run's first span is enough. The runs here end at least at all the knots
        // where those of ComputeErrorDensity end, so each lies inside a single flagged or
        // unflagged run.
        const bool flagged = m_flaggedSpans.size() == static_cast<size_t>(d - 1) &&
                             m_flaggedSpans[static_cast<size_t>(runStart)] != 0;
        if (flagged) {
            // The number of spans grows by a third, rounded down, plus extra. A run of 6 spans
            // with extra 1 gets 6 + 2 + 1 = 9 spans, which needs 8 inner knots where there were 5.
            // The old inner knots of the run are dropped.
            const int count = s + s / 3 + extra - 1;
            const double h = m_density[static_cast<size_t>(10 * runStart)];
            const double o = m_density[static_cast<size_t>(10 * endKnot)];
            const double t = (o - h) / (s + s / 3 + extra);
            for (int q = 1; q <= count; ++q) {
                knots.push_back(levelParameter(h + q * t, 10 * runStart, 10 * endKnot));
                for (int ci = 0; ci < curves; ++ci) {
                    mults[static_cast<size_t>(ci)].push_back(newMultiplicity);
                }
            }
            keep(endKnot);
        } else {
            for (int i = runStart + 1; i <= endKnot; ++i) {
                keep(i);
            }
        }
        runStart = endKnot;
    }
    const int count = static_cast<int>(knots.size());
    // Every interior knot is free again, but for the junctions of joined
    // segments.
    {
        std::vector<int> unit(static_cast<size_t>(count), 1);
        std::vector<double> kn(knots);
        // RebuildFreeMap looks only at the distinct values, so this temporary knot vector gets
        // unit multiplicities.
        RebuildFreeMap(KrxKnotVector(m_output[0].GetOrder(), count, std::move(kn), std::move(unit), 0.001));
    }
    const int k = col.freeCount;
    // All marks refer to the old numbering and are dropped. Knots that carry a constraint are
    // marked again below.
    col.fixed.assign(static_cast<size_t>(std::max(k, 0)), 0);
    for (int ci = 0; ci < curves; ++ci) {
        Curve& c = CurveOf(ci);
        for (size_t j = 0; j < c.constraintKnots.size(); ++j) {
            // Turns a constraint from its old distinct knot to the new free-knot number. If old
            // knot 3 is now distinct knot 5 and freeMap[4] is 5, the number becomes 5. The knot is
            // marked fixed again, so that a later redistribution keeps it.
            const int old = constraintIndex[static_cast<size_t>(ci)][j];
            const int renumbered = old > 0 && old < d ? newIndexOf[static_cast<size_t>(old)] : -1;
            if (renumbered <= 0) {
                continue;
            }
            for (int q = 0; q < k; ++q) {
                if (col.freeMap[static_cast<size_t>(q)] == renumbered) {
                    c.constraintKnots[j] = q + 1;
                    col.fixed[static_cast<size_t>(q)] = 1;
                }
            }
        }
        if (trace) {
            printKnots("\n\n new Knots:  ", "\n new Mults:  ", knots, mults[static_cast<size_t>(ci)]);
            std::printf("\n");
        }
        std::vector<double> kn(knots);
        std::vector<int> mu(mults[static_cast<size_t>(ci)]);
        KrxKnotVector kv(m_output[ci].GetOrder(), count, std::move(kn), std::move(mu), 0.001);
        double deviation = 0.0;
        // The refit carries the curve's shape over to the new knots and so gives the next pass its
        // starting point.
        m_output[ci].RefitOnKnotVector(kv, deviation, 0);
    }
}

// ------------------------------------------------------- joined segments

namespace {

// Continuity that a junction order asks at a junction between segments (and
// at the seam): derivatives 1 (orders 1 and 2) or 1 and 2 (order 3), never
// more than order - 2 of the knots.
int JunctionContinuity(int junctionOrder, int order) {
    // The same rule as in SeamContinuity. With order 4, junction order 3 asks for two continuous
    // derivatives and the other orders for one.
    return std::max(std::min(junctionOrder == 3 ? 2 : 1, order - 2), 0);
}

}  // namespace

// True for interior knots of a joined run whose value equals a stored junction exactly. The values
// have to be copied and never recomputed, as Prepare and RedistributeKnots do. The knots come from
// the output once a run has one, and from the slot before.
bool KrxFreeParamCrvFitting::IsJunctionIndex(int index) const {
    if (!m_combined || index <= 0) {
        return false;
    }
    const KrxKnotVector& kv = m_output != nullptr ? m_output[0].GetKnotVectorConst() : GetKnotVectorOf(0, 0);
    if (index >= kv.GetNumberOfKnots() - 1) {
        return false;
    }
    const double u = kv.GetKnot(index);
    return std::find(m_junctionValues.begin(), m_junctionValues.end(), u) != m_junctionValues.end();
}

// Numbers the free knots: entry q of the map is the distinct-knot index of free knot q + 1. With 6
// distinct knots and a junction at index 3 the map starts 1, 2, 4 and freeCount is 3. The
// remaining entries are zero, so users have to stop at freeCount. The fixed flags are not touched
// here.
void KrxFreeParamCrvFitting::RebuildFreeMap(const KrxKnotVector& kv) {
    Column& col = m_columns[0];
    std::vector<int> map;
    for (int i = 1; i + 1 < kv.GetNumberOfKnots(); ++i) {
        if (std::find(m_junctionValues.begin(), m_junctionValues.end(), kv.GetKnot(i)) == m_junctionValues.end()) {
            map.push_back(i);
        }
    }
    col.freeCount = static_cast<int>(map.size());
    col.freeMap.assign(static_cast<size_t>(2 * std::max(col.freeCount, 1)), 0);
    std::copy(map.begin(), map.end(), col.freeMap.begin());
}

// Junctions count as fixed although they have no entry in the free map. Domain ends and knots
// outside the map give false, so callers have to treat the ends themselves.
bool KrxFreeParamCrvFitting::IsKnotIndexFixed(int index) const {
    if (IsJunctionIndex(index)) {
        return true;
    }
    const Column& col = m_columns[0];
    for (int i = 0; i < col.freeCount && i < static_cast<int>(col.fixed.size()); ++i) {
        if (col.freeMap[static_cast<size_t>(i)] == index) {
            return col.fixed[static_cast<size_t>(i)] != 0;
        }
    }
    return false;
}

// Turns the segments of each curve into one knot vector in slot 0, so that preparation and passes
// can treat the curve as a single segment. The inner junction knots get just the multiplicity that
// leaves the continuity asked for. All checks come before the first change to the object.
// SplitSegments or LeaveCombined ends the joined state.
bool KrxFreeParamCrvFitting::CombineSegments() {
    const int S = m_segmentCount;
    if (S < 2 || m_combined) {
        return false;
    }
    // Free-knot numbers of the joined column: the columns' in turn.
    std::vector<int> offsets(static_cast<size_t>(S + 1), 0);
    for (int s = 0; s < S; ++s) {
        offsets[static_cast<size_t>(s + 1)] = offsets[static_cast<size_t>(s)] + m_columns[static_cast<size_t>(s)].freeCount;
    }
    std::vector<KrxKnotVector> joined;
    std::vector<double> shifts(static_cast<size_t>(S), 0.0);
    std::vector<double> junctions;
    for (int ci = 0; ci < m_curveCount; ++ci) {
        const int p = GetKnotVectorOf(ci, 0).GetOrder();
        std::vector<double> knots;
        std::vector<int> mults;
        double end = 0.0;
        for (int s = 0; s < S; ++s) {
            const KrxKnotVector& kv = GetKnotVectorOf(ci, s);
            const int d = kv.GetNumberOfKnots();
            if (kv.GetOrder() != p) {
                return false;
            }
            // Moves each segment so that it begins where the one before it ended. Segments on 0 to
            // 2 and 0 to 3 get the shifts 0 and 2, the joined domain is 0 to 5 and the junction
            // lies at 2.
            const double shift = s == 0 ? 0.0 : end - kv.GetFirstKnot();
            if (ci == 0) {
                shifts[static_cast<size_t>(s)] = shift;
            }
            if (s == 0) {
                knots.push_back(kv.GetFirstKnot());
                mults.push_back(p);
            }
            for (int i = 1; i + 1 < d; ++i) {
                knots.push_back(kv.GetKnot(i) + shift);
                mults.push_back(kv.GetMultiplicity(i));
            }
            end = kv.GetLastKnot() + shift;
            knots.push_back(end);
            if (s + 1 < S) {
                const int order = m_junctionOrders[static_cast<size_t>(ci * m_maxSegments + s)];
                // A knot of multiplicity m leaves p - 1 - m continuous derivatives. With order 4 a
                // C1 junction is therefore a double knot and a C2 junction a single one.
                mults.push_back(p - 1 - JunctionContinuity(order, p));
                if (ci == 0) {
                    junctions.push_back(end);
                }
            } else {
                mults.push_back(p);
            }
        }
        const int count = static_cast<int>(knots.size());
        joined.emplace_back(p, count, std::move(knots), std::move(mults), 0.001);
        if (joined.back().GetNumberOfControlPoints() < 4) {
            return false;
        }
    }
    // Keep what the run replaces.
    m_savedSegmentCount = S;
    m_savedColumns.assign(m_columns.begin(), m_columns.begin() + S);
    m_savedSlotKnots.clear();
    m_savedConstraintKnots.clear();
    for (int ci = 0; ci < m_curveCount; ++ci) {
        for (int s = 0; s < S; ++s) {
            // Stored curve by curve, S entries each, and read back with the index ci * S + s.
            m_savedSlotKnots.emplace_back(GetKnotVectorOf(ci, s));
        }
        m_savedConstraintKnots.push_back(CurveOf(ci).constraintKnots);
    }
    m_segmentShifts = shifts;
    m_junctionValues = junctions;
    // The joined column: the columns' fixed flags in turn, constraint
    // numbers renumbered into it.
    Column combined;
    // The flags follow the order of the free numbers: junctions have no number, so the flags of
    // the columns simply line up one behind the other.
    for (int s = 0; s < S; ++s) {
        const Column& col = m_columns[static_cast<size_t>(s)];
        for (int i = 0; i < col.freeCount; ++i) {
            combined.fixed.push_back(i < static_cast<int>(col.fixed.size()) ? col.fixed[static_cast<size_t>(i)] : 0);
        }
    }
    for (int ci = 0; ci < m_curveCount; ++ci) {
        SlotKnots(ci, 0).CopyFrom(joined[static_cast<size_t>(ci)]);
        Curve& c = CurveOf(ci);
        for (size_t j = 0; j < c.constraintKnots.size(); ++j) {
            const int column = j < c.constraintColumns.size() ? c.constraintColumns[j] : 0;
            c.constraintKnots[j] += offsets[static_cast<size_t>(std::clamp(column, 0, S - 1))];
        }
    }
    m_combined = true;
    // RebuildFreeMap writes its count and map into column 0, so the joined column with its flags
    // has to be in place first.
    m_columns[0] = combined;
    RebuildFreeMap(joined[0]);
    // The rest of the run sees one segment. The true count is kept in m_savedSegmentCount.
    m_segmentCount = 1;
    m_joinedOutput.assign(static_cast<size_t>(m_curveCount), KrxNurbsMonoForm());
    return true;
}

// Gives the segments back the knots, columns and constraint numbers they had before
// CombineSegments and drops what the run reached. It does nothing when no segments are joined, so
// it can be called at any time.
void KrxFreeParamCrvFitting::LeaveCombined() {
    if (!m_combined) {
        return;
    }
    const int S = m_savedSegmentCount;
    m_segmentCount = S;
    std::copy(m_savedColumns.begin(), m_savedColumns.end(), m_columns.begin());
    for (int ci = 0; ci < m_curveCount; ++ci) {
        for (int s = 0; s < S; ++s) {
            SlotKnots(ci, s).CopyFrom(m_savedSlotKnots[static_cast<size_t>(ci * S + s)]);
        }
        CurveOf(ci).constraintKnots = m_savedConstraintKnots[static_cast<size_t>(ci)];
    }
    m_combined = false;
}

void KrxFreeParamCrvFitting::SplitSegments(KrxNurbsMonoForm* outputCurves) {
    if (!m_combined || m_output == nullptr) {
        return;
    }
    const int S = m_savedSegmentCount;
    // Copies, because column 0 is overwritten below while the joined numbering is still needed for
    // the constraints.
    const Column joinedColumn = m_columns[0];
    const KrxKnotVector reference(m_output[0].GetKnotVectorConst());
    // Junction and column of every distinct knot of the joined knots.
    std::vector<int> junctionIndex{0};
    for (int i = 1; i + 1 < reference.GetNumberOfKnots(); ++i) {
        if (IsJunctionIndex(i)) {
            junctionIndex.push_back(i);
        }
    }
    junctionIndex.push_back(reference.GetNumberOfKnots() - 1);
    // Each junction has to be found again to know where to cut. Otherwise the segments return to
    // their state before the run and no output curve is written.
    if (static_cast<int>(junctionIndex.size()) != S + 1) {
        LeaveCombined();
        return;
    }
    for (int ci = 0; ci < m_curveCount; ++ci) {
        KrxNurbsMonoForm cut;
        cut.CopyFrom(m_output[ci]);
        const int p = cut.GetOrder();
        for (int s = 1; s < S; ++s) {
            const KrxKnotVector& kv = cut.GetKnotVectorConst();
            const int index = junctionIndex[static_cast<size_t>(s)];
            // At multiplicity p - 1 the curve passes through a control point at the junction, so
            // it can be cut there without changing its shape. A C1 junction of order 4 is a double
            // knot and gets one more. Distinct knots keep their indices, which is why
            // junctionIndex stays valid.
            const int missing = p - 1 - kv.GetMultiplicity(index);
            if (missing > 0) {
                cut.InsertKnot(kv.GetKnot(index), missing);
            }
        }
        const KrxKnotVector& kv = cut.GetKnotVectorConst();
        const double* P = cut.GetControlArray().GetData();
        int firstPoint = 0;
        for (int s = 0; s < S; ++s) {
            const int i0 = junctionIndex[static_cast<size_t>(s)];
            const int i1 = junctionIndex[static_cast<size_t>(s + 1)];
            const double shift = m_segmentShifts[static_cast<size_t>(s)];
            std::vector<double> knots;
            std::vector<int> mults;
            // Both end knots of a segment get multiplicity p, so it has p control points plus one
            // for each inner knot, counted with multiplicity. With order 4 and one single inner
            // knot that makes 5.
            int points = p;
            for (int i = i0; i <= i1; ++i) {
                // Undoes the shift from CombineSegments, so that the segment returns to its own
                // domain.
                knots.push_back(kv.GetKnot(i) - shift);
                const int m = i == i0 || i == i1 ? p : kv.GetMultiplicity(i);
                mults.push_back(m);
                if (i != i0 && i != i1) {
                    points += m;
                }
            }
            const int count = static_cast<int>(knots.size());
            KrxKnotVector segmentKnots(p, count, std::move(knots), std::move(mults), 0.001);
            std::vector<double> coordinates(P + 3 * firstPoint, P + 3 * (firstPoint + points));
            KrxNurbsMonoForm segment(coordinates.data(), segmentKnots, 3, 1, false);
            segment.GetKnotVector()->CopyFrom(segmentKnots);
            // The caller's array holds the segments of curve 0 first, then those of curve 1, and
            // needs room for m_curveCount * S curves.
            outputCurves[ci * S + s].CopyFrom(segment);
            // The control point at the junction belongs to both segments: after points 0 to 4 the
            // next segment starts at 4.
            firstPoint += points - 1;
        }
    }
    // Columns and constraints back per segment.
    m_segmentCount = S;
    for (int s = 0; s < S; ++s) {
        Column& col = m_columns[static_cast<size_t>(s)];
        // The segments of curve 0 stand for all curves, because the knot values are common. The
        // number of knots can differ from the one before the run if knots were redistributed.
        const KrxKnotVector& kv = outputCurves[s].GetKnotVectorConst();
        col.freeCount = kv.GetNumberOfKnots() - 2;
        col.freeMap.assign(static_cast<size_t>(2 * std::max(col.freeCount, 1)), 0);
        for (int i = 0; i < col.freeCount; ++i) {
            col.freeMap[static_cast<size_t>(i)] = i + 1;
        }
        col.fixed.assign(static_cast<size_t>(std::max(col.freeCount, 0)), 0);
    }
    for (int ci = 0; ci < m_curveCount; ++ci) {
        for (int s = 0; s < S; ++s) {
            SlotKnots(ci, s).CopyFrom(outputCurves[ci * S + s].GetKnotVectorConst());
        }
        Curve& c = CurveOf(ci);
        // Constraints that had no column so far get an entry, as each one is assigned to a segment
        // below.
        c.constraintColumns.resize(c.constraintKnots.size(), 0);
        for (size_t j = 0; j < c.constraintKnots.size(); ++j) {
            const int free = c.constraintKnots[j] - 1;
            if (free < 0 || free >= joinedColumn.freeCount) {
                continue;
            }
            const int index = joinedColumn.freeMap[static_cast<size_t>(free)];
            int s = 0;
            // Junctions are not free knots, so a constraint lies strictly between two of them.
            // With junction indices 0, 3, 7 the knot 5 belongs to segment 1 and has the local
            // number 5 - 3 = 2.
            while (s + 1 < S && index > junctionIndex[static_cast<size_t>(s + 1)]) {
                ++s;
            }
            const int local = index - junctionIndex[static_cast<size_t>(s)];
            c.constraintKnots[j] = local;
            c.constraintColumns[j] = s;
            Column& col = m_columns[static_cast<size_t>(s)];
            if (local - 1 >= 0 && local - 1 < col.freeCount) {
                // The flags of the segment's column were cleared above. The constrained knot is
                // marked again, so that it stays in place in later runs.
                col.fixed[static_cast<size_t>(local - 1)] = 1;
            }
        }
    }
    // Cleared last, since IsJunctionIndex finds junctions only in the joined state.
    m_combined = false;
}
