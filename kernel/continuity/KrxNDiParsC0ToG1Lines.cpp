// The inner lines of a joined surface: the former common edges of a chain,
// lines of constant u at knots of multiplicity order - 1 where the surface is
// only position-continuous. Measuring compares the two one-sided limits of the
// surface at each line; improving runs the continuity raising on a copy and
// keeps it when the normal jump shrinks.
#include "kernel/continuity/KrxC0ToGn.h"
#include "kernel/continuity/KrxEdgeDeviation.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxFinite.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Fifteen samples make fourteen equal steps, so a range is sampled at both ends and, with index 7,
// exactly in its middle.
constexpr int kSamples = 15;
constexpr double kPi = 3.14159265358979323846;

// Running maxima of one or more lines.
struct LineMaxima {
    double gap = 0.0;
    // Starts below zero so that the first sample replaces it even when its angle is 0, which also
    // sets worstPoint.
    double angle = -1.0;
    int worst = 0;  // sample index of the largest angle (main sampling only)
    Krx3DPoint worstPoint;
};

// Divides by the length only above 1e-8. A shorter cross product, as where the two derivatives are
// nearly parallel, comes back as it is, so callers cannot count on unit length.
Krx3DVector UnitNormal(const double* su, const double* sv) {
    Krx3DVector n = Krx3DVector(su).Cross(Krx3DVector(sv));
    if (n.Length() > 1e-8) {
        n.Normalize();
    }
    return n;
}

// Samples the line u over the running fractions low .. high of the V range;
// recordIndex keeps the index of a new largest angle (the main sampling).
void SampleLine(const KrxNurbsDiPar& s, double u, double low, double high, bool recordIndex, LineMaxima& m) {
    const double v0 = s.GetStartV();
    const double v1 = s.GetEndV();
    for (int i = 0; i < kSamples; ++i) {
        const double f = low + (high - low) * (i / double(kSamples - 1));
        const double uv[2] = {u, (1.0 - f) * v0 + f * v1};
        double pl[3], sul[3], svl[3], pr[3], sur[3], svr[3];
        // Both calls take the same uv; only the second argument differs and selects the side from
        // which u is approached. The points give the gap, the two normals the crease angle.
        s.EvaluateRaw(uv, true, true, pl, sul, svl);
        s.EvaluateRaw(uv, false, true, pr, sur, svr);
        const double gap = Krx3DPoint(pl).DistanceTo(Krx3DPoint(pr));
        const double angle = UnitNormal(sul, svl).AngleTo(UnitNormal(sur, svr));
        m.gap = std::max(m.gap, gap);
        if (angle > m.angle) {
            m.angle = angle;
            // The refinement must leave worst alone: there i counts steps of the narrowed range,
            // not of the whole line.
            if (recordIndex) {
                m.worst = i;
            }
            m.worstPoint = Krx3DPoint(pl);
        }
    }
}

// Samples again between the neighbours of the worst sample, if the angle lies in the refinement
// band. Worst index 5 gives the range 4/14 to 6/14, so the step drops from 1/14 to 1/98; index 0
// is clipped to 0 to 1/14. The maxima in m can only grow here.
void RefineLine(const KrxNurbsDiPar& s, double u, LineMaxima& m) {
    if (!KrxIsInRefinementBand(m.angle)) {
        return;
    }
    const double low = std::max((m.worst - 1) / double(kSamples - 1), 0.0);
    const double high = std::min((m.worst + 1) / double(kSamples - 1), 1.0);
    if (high > low) {
        SampleLine(s, u, low, high, false, m);
    }
}

bool IsMeasurable(const KrxNurbsDiPar& s) {
    if (s.GetDimension() != 3 || s.GetNumberOfControlPointsU() < 2 || s.GetNumberOfControlPointsV() < 2) {
        return false;
    }
    const Krx3AxesArray& net = s.GetControlArray();
    return net.GetData() != nullptr && KrxAllFinite(net.GetData(), net.GetCount());
}

// The U-direction control polygons of every inner V column run without
// folds.
bool InnerColumnsSound(const KrxNurbsDiPar& s) {
    return s.CheckControlPolygons(0, nullptr, true, true, nullptr, nullptr, 8);
}

// Ends the runs on no gain over the start, on an angle of 0.17 or more, on reaching the target, or
// on slow progress. From 0.10 to 0.095 the relative change is 0.005 / 0.095 = 0.053, so it stops;
// from 0.10 to 0.08 it is 0.25, so it goes on. The run > 0 test is needed because previous is
// still -1 after the first run.
bool StopImproving(double dev, double initialAngle, double previous, int run, double target) {
    if (dev >= initialAngle || dev >= 0.17 || dev < target) {
        return true;
    }
    return run > 0 && (dev >= previous || std::fabs(previous - dev) / dev < 0.1);
}

}  // namespace

void KrxNDiParsC0ToG1::MeasureDeviation(const KrxNurbsDiPar& surface, const std::vector<double>& lines,
                                        double& gap, double& angle, Krx3DPoint* worstPoint) {
    // No lines gives -1 for both values, which callers can tell from a measured 0. worstPoint is
    // left untouched here and in the next early return.
    if (lines.empty()) {
        gap = -1.0;
        angle = -1.0;
        return;
    }
    if (!IsMeasurable(surface)) {
        // The worst possible values, so that a broken net never passes for an improvement.
        gap = std::numeric_limits<double>::infinity();
        angle = kPi;
        return;
    }
    LineMaxima m;
    for (double u : lines) {
        SampleLine(surface, u, 0.0, 1.0, true, m);
        RefineLine(surface, u, m);
    }
    gap = m.gap;
    angle = m.angle;
    if (worstPoint != nullptr) {
        *worstPoint = m.worstPoint;
    }
}

void KrxNDiParsC0ToG1::MeasureDeviationAlong(const KrxNurbsDiPar& surface, double u, double& gap, double& angle,
                                             Krx3DPoint* worstPoint) {
    MeasureDeviation(surface, std::vector<double>{u}, gap, angle, worstPoint);
}

// Works on a copy and touches surface only on success. angle is the starting angle unless the copy
// is taken over.
bool KrxNDiParsC0ToG1::IsG1(KrxNurbsDiPar& surface, const std::vector<double>& lines, double& angle,
                            bool& noRestart) {
    noRestart = false;
    double gap = 0.0, initialAngle = 0.0;
    MeasureDeviation(surface, lines, gap, initialAngle, nullptr);
    angle = initialAngle;
    if (surface.GetNumberOfControlPointsV() < minRowCount) {
        return false;
    }
    KrxC0ToGn engine(false);
    KrxNurbsDiPar copy(surface);
    const double boundaryCurvature = surface.GetNumberOfControlPointsV() < 5 ? 0.0 : 1000.0;
    const int lineCount = static_cast<int>(lines.size());
    double dev = -1.0, previous = -1.0;
    // Five weights, 200 to 1000. The copy is not reset between runs, so each run builds on the
    // result of the one before.
    for (int w = 200, run = 0; w < 1010; w += 200, ++run) {
        const int code = RunRaising(engine, copy, w, 0.0, 1000.0, boundaryCurvature, nullptr, nullptr);
        runCount += lineCount;
        MeasureDeviation(copy, lines, gap, dev, nullptr);
        if (code != 1 || StopImproving(dev, initialAngle, previous, run, targetTolerance)) {
            break;
        }
        previous = dev;
    }
    // With no lines dev stays -1, and the first half of the test keeps the surface unchanged.
    if (dev >= 0.0 && dev < initialAngle) {
        surface.MoveFrom(copy);
        angle = dev;
        return true;
    }
    return false;
}

bool KrxNDiParsC0ToG1210::IsG1(KrxNurbsDiPar& surface, const std::vector<double>& lines, double& angle,
                               bool& noRestart) {
    noRestart = true;
    double gap = 0.0, initialAngle = 0.0;
    MeasureDeviation(surface, lines, gap, initialAngle, nullptr);
    angle = initialAngle;
    if (surface.GetNumberOfControlPointsV() < minRowCount) {
        return false;
    }
    KrxC0ToGn engine(true);
    engine.ignoreInnerKnotsV = true;
    KrxNurbsDiPar copy(surface);
    const double boundaryCurvature = surface.GetNumberOfControlPointsV() < 5 ? 0.0 : 1000.0;
    double innerCurvature = 400.0;
    int step = 200;
    const int lineCount = static_cast<int>(lines.size());
    for (int pass = 0; pass < 2; ++pass) {
        double dev = -1.0, previous = -1.0;
        for (int w = 200, run = 0; w < 1010; w += step, ++run) {
            const int code = RunRaising(engine, copy, w, innerCurvature, 2000.0, boundaryCurvature, nullptr, nullptr);
            runCount += lineCount;
            MeasureDeviation(copy, lines, gap, dev, nullptr);
            if (code < 0 || StopImproving(dev, initialAngle, previous, run, targetTolerance)) {
                break;
            }
            // A first result still far from the target widens the step at once: the weights become
            // 200, 600, 1000 instead of five values. The step is kept for a second pass.
            if (run == 0 && dev > 2.0 * std::min(0.00872664626, targetTolerance)) {
                step = 400;
            }
            previous = dev;
        }
        // Written as a negated test so that a NaN angle is refused as well.
        if (!(dev >= 0.0 && dev < initialAngle)) {
            angle = initialAngle;
            return false;
        }
        // A folded copy is accepted only in the first pass, and only if the surface was folded
        // before. A second pass therefore implies a sound input and needs a sound copy.
        if (InnerColumnsSound(copy) || (pass == 0 && !InnerColumnsSound(surface))) {
            surface.MoveFrom(copy);
            angle = dev;
            return true;
        }
        if (pass == 1) {
            break;
        }
        // The improvement folded a sound net: once more without the
        // inner-curvature rows.
        noRestart = false;
        // The second pass must start from the untouched surface, otherwise it would carry the
        // folds along.
        copy.CopyFrom(surface);
        innerCurvature = 0.0;
    }
    angle = initialAngle;
    return false;
}
