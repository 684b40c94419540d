// The pair operation of the revision 210: a flat side stays fixed, the pair
// is otherwise improved as one joined surface (balanced raising across the
// former edge only), an improvement that folds the net is retried once
// without the inner-curvature rows, and a strong mode widens the weights.
#include "kernel/continuity/KrxC0ToGn.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>

namespace {

bool InnerColumnsSound(const KrxNurbsDiPar& s) {
    return s.CheckControlPolygons(0, nullptr, true, true, nullptr, nullptr, 8);
}

}  // namespace

// Returns the normal angle along the common edge. gap reports the state before any raising and is
// not updated later, while worstPoint may be replaced at the end.
double KrxNDiParsC0ToG1210::MakeNetworkG1(int& edgeFlag, KrxNurbsDiPar& first, KrxNurbsDiPar& second,
                                          int fixedSide, double* gap, Krx3DPoint* worstPoint, const int* option,
                                          bool equaliseOrders) {
    // Runs before the measurement, so that the angle belongs to the edge as it stands afterwards.
    // On failure the flag -1 lets the pair still be measured but ends the work at the edgeFlag
    // test below.
    if (!MakePositionContinuous(first, second, fixedSide, edgeFlag)) {
        edgeFlag = -1;
    }
    double measuredGap = 0.0, initialAngle = 0.0, curvatureDifference = 0.0;
    double curvatureFirst = 0.0, curvatureSecond = 0.0;
    Krx3DPoint initialWorst;
    MeasurePairEdge(first, second, measuredGap, initialAngle, curvatureDifference, &curvatureFirst,
                    &curvatureSecond, &initialWorst);
    if (gap != nullptr) {
        *gap = measuredGap;
    }
    if (worstPoint != nullptr) {
        *worstPoint = initialWorst;
    }
    // Rows of different lengths can be neither joined nor given a common
    // row: such a pair is measured only.
    if (!HaveEqualEdges(first, second)) {
        return initialAngle;
    }
    if (initialAngle < skipTolerance || edgeFlag < 1) {
        return initialAngle;
    }
    // The number names the surface to be changed, not the flat one: if first has curvature 0 and
    // second 0.02, flat is 2 and first stays as it is. Two flat or two curved sides give 0, and
    // both may move.
    int flat = 0;
    if (curvatureFirst < 1e-8 && curvatureSecond > 1e-8) {
        flat = 2;
    } else if (curvatureSecond < 1e-8 && curvatureFirst > 1e-8) {
        flat = 1;
    }
    if (first.GetNumberOfControlPointsV() < minRowCount) {
        return initialAngle;
    }
    if (equaliseOrders && first.GetOrderU() != second.GetOrderU()) {
        // Orders 4 and 6 give -2, so first is raised by 2. This acts on the passed surfaces
        // themselves and stays even if no improvement is kept later.
        const int difference = first.GetOrderU() - second.GetOrderU();
        if (difference > 0) {
            second.ElevateOrderU(difference);
        } else {
            first.ElevateOrderU(-difference);
        }
    }

    // The limits sit just above the last weight. The joined branch runs 200, 400 up to 1000, or
    // 200, 1000, 1800, 2600 in strong mode; the one-sided branch always steps by 200, up to
    // thirteen runs in strong mode.
    const int weightLimit = strongMode ? 2610 : 1010;
    double innerCurvature = (option != nullptr && *option == 0) ? 0.0 : 400.0;
    const double boundaryCurvature = first.GetNumberOfControlPointsV() > 4 ? 1000.0 : 0.0;
    KrxC0ToGn engine(true);
    engine.ignoreInnerKnotsV = true;

    // A side of 1 or 2 from the caller goes before the flatness result. From here on side is the
    // surface that gets adapted.
    int side = (fixedSide == 1 || fixedSide == 2) ? fixedSide : flat;
    double dev = initialAngle;
    Krx3DPoint lastWorst = initialWorst;
    if (side == 0) {
        KrxNurbsDiPar joined(first);
        double joint = 0.0;
        int direction = 0;
        if (joined.Join(second, joint, direction) == 0) {
            // Serves twice: as the measure of whether the net was folded before, and as the start
            // of the second pass.
            const KrxNurbsDiPar backup(joined);
            const int step = strongMode ? 800 : 200;
            for (int pass = 0; pass < 2; ++pass) {
                double previous = -1.0;
                for (int w = 200; w < weightLimit; w += step) {
                    double lineGap = 0.0;
                    int code = RunRaising(engine, joined, w, innerCurvature, 2000.0, boundaryCurvature, nullptr,
                                          nullptr);
                    ++runCount;
                    MeasureDeviationAlong(joined, joint, lineGap, dev, &lastWorst);
                    // Code 0 earns one repeat with the same weights, continuing from the net just
                    // changed; the angle has to be measured anew after it.
                    if (code == 0) {
                        code = RunRaising(engine, joined, w, innerCurvature, 2000.0, boundaryCurvature, nullptr,
                                          nullptr);
                        ++runCount;
                        MeasureDeviationAlong(joined, joint, lineGap, dev, &lastWorst);
                    }
                    if (code < 0) {
                        break;
                    }
                    // A first run that does not improve does not stop the pass.
                    if ((dev >= initialAngle && w > 200) || dev >= 0.17 || dev < targetTolerance ||
                        (previous > 0.0 && dev >= previous)) {
                        break;
                    }
                    previous = dev;
                }
                // No gain: leaving before the split keeps first and second free of the raised net.
                if (dev >= initialAngle) {
                    break;
                }
                // Folds block the result only if the joined net had none before the raising.
                if (InnerColumnsSound(joined) || !InnerColumnsSound(backup)) {
                    KrxNurbsDiPar* raw = nullptr;
                    // After the split joined holds the part for first, and raw the part for
                    // second. Adopt takes over the reference, so only the failure branch releases
                    // it by hand.
                    if (joined.Split(joint, false, 0, &raw) && raw != nullptr) {
                        HevKrRefPtr<KrxNurbsDiPar> piece = HevKrRefPtr<KrxNurbsDiPar>::Adopt(raw);
                        // Gives the piece the old parameter range of second. This must come before
                        // CopyFrom, which overwrites the surface the range is read from.
                        piece->SetDomain(second.GetStartU(), second.GetEndU(), second.GetStartV(),
                                         second.GetEndV());
                        first.MoveFrom(joined);
                        second.CopyFrom(*piece);
                    } else {
                        if (raw != nullptr) {
                            raw->Release();
                        }
                        dev = initialAngle;  // nothing changed
                    }
                    break;
                }
                if (pass == 1) {
                    dev = initialAngle;  // folded twice: nothing is split
                    break;
                }
                // The improvement folded a sound net: once more without the
                // inner-curvature rows.
                joined.CopyFrom(backup);
                innerCurvature = 0.0;
            }
        } else {
            // The surfaces could not be joined, so one of them is chosen and the one-sided branch
            // below does the work. That is why that branch is a separate if and not an else.
            side = ChooseAdaptedSide(first, second);
        }
    }
    if (side == 1 || side == 2) {
        // Only this copy is raised; the other surface is passed to RunRaising as the fixed
        // neighbour, on the side where it lies.
        KrxNurbsDiPar adapted(side == 1 ? first : second);
        double previous = -1.0;
        for (int w = 200, run = 0; w < weightLimit; w += 200, ++run) {
            const int code =
                side == 1 ? RunRaising(engine, adapted, w, innerCurvature, 2000.0, boundaryCurvature, nullptr, &second)
                          : RunRaising(engine, adapted, w, innerCurvature, 2000.0, boundaryCurvature, &first, nullptr);
            ++runCount;
            double g = 0.0, d = 0.0;
            if (side == 1) {
                MeasurePairEdge(adapted, second, g, dev, d, nullptr, nullptr, &lastWorst);
            } else {
                MeasurePairEdge(first, adapted, g, dev, d, nullptr, nullptr, &lastWorst);
            }
            if (code < 0 || dev >= initialAngle || dev < targetTolerance) {
                break;
            }
            if (run > 0 && (dev >= previous || std::fabs(previous - dev) / dev < 0.1)) {
                break;
            }
            previous = dev;
        }
        // Above the target any gain is taken. At or below it the angle must fall by more than
        // half: with target 0.01 and start 0.008, a result of 0.005 (0.375) is refused and 0.003
        // (0.625) is taken.
        if (dev < initialAngle &&
            (initialAngle > targetTolerance || std::fabs(dev - initialAngle) / initialAngle > 0.5)) {
            (side == 1 ? first : second).MoveFrom(adapted);
        }
    }
    if (dev <= initialAngle) {
        if (worstPoint != nullptr) {
            *worstPoint = lastWorst;
        }
        return dev;
    }
    return initialAngle;
}
