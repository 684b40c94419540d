// The chain object, its factory and settings, and the work on one surface
// pair: the position step and the tangent improvement of a pair.
#include "kernel/continuity/KrxNDiParsC0ToG1.h"

#include "kernel/continuity/KrxC0ToGn.h"
#include "kernel/continuity/KrxEdgeDeviation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/KrxFinite.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>

namespace {

// Control-net check of the first and last V column along U (folds, NaN).
bool OuterColumnsSound(const KrxNurbsDiPar& s) {
    return s.CheckControlPolygons(0, nullptr, false, false, nullptr, nullptr, 8);
}

// A chain member: three-dimensional, finite, open along U (a surface closed
// along U has no separate start and end rows to meet its neighbours with).
bool IsUsable(const KrxNurbsDiPar& s) {
    // The counts and the U knot vector are tested before the net is read. With fewer than two
    // control points along U the start row and the end row would be the same row, so moving one
    // edge would move the other.
    if (s.GetDimension() != 3 || s.GetNumberOfControlPointsU() < 2 || s.GetNumberOfControlPointsV() < 2 ||
        s.GetKnotVectorU().IsPeriodic()) {
        return false;
    }
    const Krx3AxesArray& net = s.GetControlArray();
    // The null test must stay in front, since && stops there and the coordinates are then not
    // read.
    return net.GetData() != nullptr && KrxAllFinite(net.GetData(), net.GetCount());
}

}  // namespace

// Strong mode and problem display start switched off through the member defaults; they change only
// through SetMode and SetOption.
KrxNDiParsC0ToG1::KrxNDiParsC0ToG1(double target, double skip, int minRows)
    : targetTolerance(target), skipTolerance(skip), minRowCount(minRows) {}

KrxNDiParsC0ToG1::~KrxNDiParsC0ToG1() = default;

KrxNDiParsC0ToG1210::KrxNDiParsC0ToG1210(double target, double skip, int minRows)
    : KrxNDiParsC0ToG1(target, skip, minRows) {}

KrxNDiParsC0ToG1210::~KrxNDiParsC0ToG1210() = default;

HevKrRefPtr<KrxNDiParsC0ToG1>& CreateNDiParsC0ToG1(HevKrRefPtr<KrxNDiParsC0ToG1>& target,
                                                  const HevKrRefPtr<HevKrConfig>& config, double targetTolerance,
                                                  double skipTolerance, int minRowCount) {
    target = HevKrRefPtr<KrxNDiParsC0ToG1>::Adopt(
        new KrxNDiParsC0ToG1210(targetTolerance, skipTolerance, minRowCount));
    target->AttachConfig(config);
    return target;
}

void KrxNDiParsC0ToG1::SetTolerances(double target, double skip) {
    targetTolerance = target;
    skipTolerance = skip;
}

// The mask drops the higher bits before the test, so 257 leaves 1 and switches the mode on.
void KrxNDiParsC0ToG1::SetMode(int mode) { strongMode = (mode & 0xff) != 0; }

void KrxNDiParsC0ToG1::SetOption(int option) { showProblems = option != 0; }

void KrxNDiParsC0ToG1::GetResults(std::vector<Krx3DPoint>& points, std::vector<double>& deviations) const {
    points = problemPoints;
    deviations = problemDeviations;
}

// The pairwise run of the revision sizes both lists to the number of surfaces, not of pairs. In an
// open chain the last entry therefore stays 0 and belongs to no edge.
void KrxNDiParsC0ToG1::GetDeviations(std::vector<double>& deviations, std::vector<Krx3DPoint>* points) const {
    deviations = pairDeviations;
    if (points != nullptr) {
        *points = pairWorstPoints;
    }
}

int KrxNDiParsC0ToG1::RunRaising(KrxC0ToGn& engine, KrxNurbsDiPar& surface, double weightInnerNormal,
                                 double weightInnerCurvature, double weightBoundaryNormal,
                                 double weightBoundaryCurvature, const KrxNurbsDiPar* neighbourBeforeU,
                                 const KrxNurbsDiPar* neighbourAfterU) {
    return engine.Compute(&surface, weightInnerNormal, weightInnerCurvature, weightBoundaryNormal,
                          weightBoundaryCurvature, neighbourBeforeU, neighbourAfterU, nullptr, nullptr);
}

bool KrxNDiParsC0ToG1::MeasurePairEdge(KrxNurbsDiPar& first, KrxNurbsDiPar& second, double& gap, double& angle,
                                       double& curvatureDifference, double* curvatureFirst,
                                       double* curvatureSecond, Krx3DPoint* worstPoint) {
    return MeasureEdgeDeviation(first, second, gap, angle, curvatureDifference, curvatureFirst, curvatureSecond,
                                worstPoint, nullptr, nullptr, false, false);
}

bool KrxNDiParsC0ToG1::HaveEqualEdges(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second) {
    // Usability comes first, so the counts and knot vectors are compared only for surfaces that
    // passed it. The periodic test matters because a closed and an open row can have equal counts
    // and still not match point by point.
    return IsUsable(first) && IsUsable(second) &&
           first.GetNumberOfControlPointsV() == second.GetNumberOfControlPointsV() &&
           first.GetKnotVectorV().IsPeriodic() == second.GetKnotVectorV().IsPeriodic();
}

bool KrxNDiParsC0ToG1::MakePositionContinuous(KrxNurbsDiPar& first, KrxNurbsDiPar& second, int fixedSide,
                                              int edgeFlag) {
    // True here means only that nothing had to be undone, not that the rows now agree. MakePairG1
    // therefore asks HaveEqualEdges again before its tangent work.
    if (edgeFlag < 0 || !HaveEqualEdges(first, second)) {
        return true;
    }
    // A fold shows only after the rows have been moved, so full copies are taken before the first
    // write.
    const KrxNurbsDiPar keptFirst(first);
    const KrxNurbsDiPar keptSecond(second);
    // The state before the step is kept so that a net that was already unsound does not cause the
    // step to be undone.
    const bool firstSound = OuterColumnsSound(first);
    const bool secondSound = OuterColumnsSound(second);
    const int last = first.GetNumberOfControlPointsU() - 1;
    const int nV = first.GetNumberOfControlPointsV();
    const bool bothRational = first.IsRational() && second.IsRational();
    for (int j = 0; j < nV; ++j) {
        if (bothRational) {
            std::vector<double> a, b;
            first.GetControlPoint(last, j, a);
            second.GetControlPoint(0, j, b);
            for (std::size_t c = 0; c < a.size() && c < b.size(); ++c) {
                a[c] = 0.5 * (a[c] + b[c]);
            }
            first.SetControlPoint(last, j, a);
            second.SetControlPoint(0, j, a);
            continue;
        }
        Krx3DPoint a, b;
        first.GetControlPoint(last, j, a);
        second.GetControlPoint(0, j, b);
        // The surface that stays keeps its row untouched.
        if (fixedSide == 1) {
            first.SetControlPoint(last, j, b);
        } else if (fixedSide == 2) {
            second.SetControlPoint(0, j, a);
        } else {
            // Each side moves half the gap: x values 2 and 4 both become 3.
            const Krx3DPoint middle = (a + b) * 0.5;
            first.SetControlPoint(last, j, middle);
            second.SetControlPoint(0, j, middle);
        }
    }
    // Both surfaces go back even if only one folded, because restoring one alone would open the
    // common row again.
    if ((firstSound && !OuterColumnsSound(first)) || (secondSound && !OuterColumnsSound(second))) {
        first.CopyFrom(keptFirst);
        second.CopyFrom(keptSecond);
        return false;
    }
    return true;
}

// MakePairG1 asks this only when the caller fixed no side and the two surfaces could not be
// joined. The tests run in order of priority, so a flat side stays even when it is much the
// shorter one.
int KrxNDiParsC0ToG1::ChooseAdaptedSide(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second) const {
    const Krx2DVector across(1.0, 0.0);
    // Both curvatures are sampled at a single place, the middle of the V range on the common edge,
    // in the U direction that crosses it.
    const double uvFirst[2] = {first.GetEndU(), 0.5 * (first.GetStartV() + first.GetEndV())};
    const double uvSecond[2] = {second.GetStartU(), 0.5 * (second.GetStartV() + second.GetEndV())};
    const double cFirst = std::fabs(first.NormalCurvatureInDirection(uvFirst, across));
    const double cSecond = std::fabs(second.NormalCurvatureInDirection(uvSecond, across));
    auto polygonLength = [](const KrxNurbsDiPar& s, double v) {
        HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(s.GetIsoCurve(v, false));
        // A missing curve counts as length 0.
        return iso ? iso->ControlPolygonLength(0, -1, -1) : 0.0;
    };
    const double lFirst = polygonLength(first, uvFirst[1]);
    const double lSecond = polygonLength(second, uvSecond[1]);
    // Exactly one side must be flat for this: curvatures 0 and 0.02 return 2, so the curved second
    // side adapts. If both are flat, the lengths decide.
    if (cFirst < 1e-8 && cSecond > 1e-8) {
        return 2;
    }
    if (cSecond < 1e-8 && cFirst > 1e-8) {
        return 1;
    }
    // Lengths 10 and 50 return 1, since 50 exceeds 40: the short first side adapts to the long
    // second one.
    if (lSecond > 4.0 * lFirst) {
        return 1;
    }
    if (lFirst > 4.0 * lSecond) {
        return 2;
    }
    // Equal curvatures fall to the first side.
    return cSecond > cFirst ? 2 : 1;
}

bool KrxNDiParsC0ToG1::ComputeEdgeCondition(KrxNurbsDiPar& first, KrxNurbsDiPar& second, int fixedSide,
                                            double& angle, double& curvatureDifference, double& curvatureFirst,
                                            double& curvatureSecond, int edgeFlag) {
    // The measures are taken after the position step, or on the restored surfaces if it was
    // undone; the return value tells which.
    const bool kept = MakePositionContinuous(first, second, fixedSide, edgeFlag);
    double gap = 0.0;
    curvatureFirst = 0.0;
    curvatureSecond = 0.0;
    MeasurePairEdge(first, second, gap, angle, curvatureDifference, &curvatureFirst, &curvatureSecond, nullptr);
    return kept;
}

double KrxNDiParsC0ToG1::MakePairG1(int& edgeFlag, KrxNurbsDiPar& first, KrxNurbsDiPar& second, int fixedSide,
                                    double* gap) {
    if (!MakePositionContinuous(first, second, fixedSide, edgeFlag)) {
        // The flag is the caller's own entry, so the chain runs then leave this pair out of their
        // result. Here it also ends the work at the edgeFlag test below, after the angle has been
        // measured.
        edgeFlag = -1;
    }
    double measuredGap = 0.0, initialAngle = 0.0, curvatureDifference = 0.0;
    MeasurePairEdge(first, second, measuredGap, initialAngle, curvatureDifference, nullptr, nullptr, nullptr);
    if (gap != nullptr) {
        *gap = measuredGap;
    }
    // Rows of different lengths can be neither joined nor given a common
    // row: such a pair is measured only.
    if (!HaveEqualEdges(first, second)) {
        return initialAngle;
    }
    // A flag of 0 ends here with the position step done. An angle equal to the skip tolerance is
    // still worked on.
    if (initialAngle < skipTolerance || edgeFlag < 1 || first.GetNumberOfControlPointsV() < minRowCount) {
        return initialAngle;
    }
    KrxC0ToGn engine(false);
    const double boundaryCurvature = first.GetNumberOfControlPointsV() > 4 ? 1000.0 : 0.0;
    double dev = initialAngle;
    int side = fixedSide;
    if (side != 1 && side != 2) {
        // With no side fixed, both surfaces are first improved together as one. The work is done
        // on a copy, so first and second stay as they are unless the result is taken over.
        KrxNurbsDiPar joined(first);
        double joint = 0.0;
        int direction = 0;
        if (joined.Join(second, joint, direction) == 0) {
            double previous = -1.0;
            // At most five runs, with inner normal weights 200, 400, 600, 800 and 1000 against a
            // constant boundary weight. Each run continues from the surface the one before left.
            for (int w = 200, run = 0; w < 1010; w += 200, ++run) {
                const int code = RunRaising(engine, joined, w, 0.0, 1000.0, boundaryCurvature, nullptr, nullptr);
                ++runCount;
                double lineGap = 0.0;
                MeasureDeviationAlong(joined, joint, lineGap, dev, nullptr);
                if (code != 1 || dev >= initialAngle || dev >= 0.17 || dev < targetTolerance) {
                    break;
                }
                // Stops when progress stalls. From 0.010 to 0.0095 the change is about 0.05 of the
                // new angle, so the loop ends; from 0.010 to 0.008 it is 0.25 and the loop goes
                // on. The first run has no previous angle to compare with.
                if (run > 0 && (dev >= previous || std::fabs(previous - dev) / dev < 0.1)) {
                    break;
                }
                previous = dev;
            }
            if (dev < initialAngle) {
                KrxNurbsDiPar* raw = nullptr;
                // After the split, joined holds the part before the joint and the new object the
                // part behind it, so they replace first and second in that order.
                if (joined.Split(joint, false, 0, &raw) && raw != nullptr) {
                    HevKrRefPtr<KrxNurbsDiPar> piece = HevKrRefPtr<KrxNurbsDiPar>::Adopt(raw);
                    first.MoveFrom(joined);
                    second.CopyFrom(*piece);
                } else {
                    if (raw != nullptr) {
                        raw->Release();
                    }
                    // Without a split the pair is unchanged, so the starting angle must be
                    // reported again.
                    dev = initialAngle;
                }
            }
            return std::min(initialAngle, dev);
        }
        side = ChooseAdaptedSide(first, second);
    }

    KrxNurbsDiPar adapted(side == 1 ? first : second);
    double previous = -1.0;
    for (int w = 200, run = 0; w < 1010; w += 200, ++run) {
        // The staying surface is passed as the neighbour on the side of the common edge: after the
        // U end when the first adapts, before the U start when the second does.
        const int code = side == 1 ? RunRaising(engine, adapted, w, 0.0, 1000.0, boundaryCurvature, nullptr, &second)
                                   : RunRaising(engine, adapted, w, 0.0, 1000.0, boundaryCurvature, &first, nullptr);
        ++runCount;
        double g = 0.0, d = 0.0;
        // The measure takes the pair in chain order, so the copy stands in the place of the
        // surface it came from.
        if (side == 1) {
            MeasurePairEdge(adapted, second, g, dev, d, nullptr, nullptr, nullptr);
        } else {
            MeasurePairEdge(first, adapted, g, dev, d, nullptr, nullptr, nullptr);
        }
        if (code != 1 || dev >= initialAngle || dev < targetTolerance) {
            break;
        }
        if (run > 0 && (dev >= previous || std::fabs(previous - dev) / dev < 0.1)) {
            break;
        }
        previous = dev;
    }
    // A pair that already met the target is replaced only for a clear gain. With target 0.01 and
    // start 0.008, an angle of 0.005 changes it by 0.375 and is dropped, while 0.003 changes it by
    // 0.625 and is kept.
    if (dev < initialAngle &&
        (initialAngle > targetTolerance || std::fabs(dev - initialAngle) / initialAngle > 0.5)) {
        (side == 1 ? first : second).MoveFrom(adapted);
    }
    return std::min(initialAngle, dev);
}
