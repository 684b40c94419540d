// Spine preparation of the profile operator: short spans removed, the spine
// smoothed or refitted and its support strip kept in step with it, the cut
// into the pieces of the segments, the moving frame of each piece and the
// check that the weak direction of the frame does not run along the spine.
//
// The spine exists as a form (spineCurve) or, when the frame's W axis comes
// from the support, as a curve on a strip whose first direction follows the
// spine: the curve on the strip is the straight line of the strip's first
// direction at its first parameter of the second direction, so the strip's
// first row of control points is the spine itself.
#include "operators/profile/HevKrProfileTopOperator320.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/fitting/KrxSmoothCurve.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Version of the spine smoothing (keeps the end tangents with their sense).
constexpr int kProfileSpineSmoothVersion = 11;
// Breaks within this distance of a removed span's start are the removed ones.
constexpr double kProfileSpineBreakTolerance = 0.001;
// A weak direction closer than this angle (radians) to the spine tangent runs
// along the spine.
constexpr double kProfileSpineWeakAngle = 0.01;

// The length up to which a tangent of the curve is the rounding of its
// evaluation (a curve whose control points coincide has tangents of about
// that length, not exactly zero ones, and they have no direction).
double ProfileTangentRounding(const KrxNurbsMonoForm& curve) {
    return KrxDerivativeRounding(curve.GetControlArray(), curve.GetStorageDimension(), curve.IsRational(),
                                 curve.GetKnotVectorConst());
}

Krx3DVector ProfileSpineAxis(int type) {
    switch (type) {
    case 0:
        return Krx3DVector(1.0, 0.0, 0.0);
    case 1:
        return Krx3DVector(0.0, 1.0, 0.0);
    default:
        return Krx3DVector(0.0, 0.0, 1.0);
    }
}

// The point of form 0 at t.
Krx3DPoint ProfileSpinePointAt(const KrxNurbsMonoForm& form, double t) {
    std::vector<double> p;
    form.EvaluateForm(t, 0, p);
    return p.size() >= 3 ? Krx3DPoint(p[0], p[1], p[2]) : Krx3DPoint();
}

// The strip's first row (its first parameter of the second direction) as a
// space curve over the strip's first direction: the spine the curve on the
// strip describes.
HevKrRefPtr<KrxNurbsMonoForm> ProfileSpineRowOfStrip(const KrxNurbsDiPar& strip) {
    KrxNurbsMonoForm rows(strip, 0, false, false);
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(rows.ExtractForm(0));
}

}  // namespace

void HevKrProfileTopOperator320::RemoveShortSpineSpans(std::vector<double>& breakParameters) {
    HevKrRefPtr<KrxNurbsMonoForm> working;
    KrxNurbsDiPar* strip = spinePCurve ? spinePCurve->GetSurfacePtr() : nullptr;
    KrxKnotVector stripKnotsV;
    if (strip != nullptr) {
        working = HevKrMakeRef<KrxNurbsMonoForm>(*strip, 0, false, false);
        stripKnotsV = strip->GetKnotVectorV();
    } else if (spineCurve) {
        working = spineCurve;
    } else {
        return;
    }
    KrxNurbsMonoForm& f = *working;
    bool changed = false;
    // Every removal takes one distinct knot away, so the walk ends.
    while (f.GetKnotVectorConst().GetNumberOfKnots() > 2) {
        const KrxKnotVector& knots = f.GetKnotVectorConst();
        const int count = knots.GetNumberOfKnots();
        int shortIndex = -1;
        for (int i = 1; i < count; ++i) {
            const double a = knots.GetKnot(i - 1);
            const double b = knots.GetKnot(i);
            if (ProfileSpinePointAt(f, a).DistanceTo(ProfileSpinePointAt(f, b)) < segmentTolerance) {
                shortIndex = i;
                break;
            }
        }
        if (shortIndex < 0) {
            break;
        }
        const double e = knots.GetKnot(shortIndex - 1);
        const double d = knots.GetKnot(shortIndex);
        const int last = f.GetNumberOfControlPoints() - 1;
        std::vector<double> formerStart, formerEnd;
        f.GetControlPointsAt(0, formerStart);
        f.GetControlPointsAt(last, formerEnd);
        if (shortIndex == 1) {
            // The first span: the rest after d stays and starts where the
            // spine started.
            KrxNurbsMonoForm* front = nullptr;
            if (f.SplitRaw(d, true, &front) == 0) {
                break;
            }
            if (front != nullptr) {
                front->Release();
            }
            f.SetControlPointsAt(0, formerStart);
            if (!breakParameters.empty()) {
                breakParameters.erase(breakParameters.begin());
            }
        } else if (shortIndex == count - 1) {
            // The last span: the part before e stays and ends where the
            // spine ended.
            KrxNurbsMonoForm* back = nullptr;
            if (f.SplitRaw(e, false, &back) == 0) {
                break;
            }
            if (back != nullptr) {
                back->Release();
            }
            f.SetControlPointsAt(f.GetNumberOfControlPoints() - 1, formerEnd);
            if (!breakParameters.empty()) {
                breakParameters.pop_back();
            }
        } else {
            KrxNurbsMonoForm* afterRaw = nullptr;
            if (f.SplitRaw(e, false, &afterRaw) == 0 || afterRaw == nullptr) {
                if (afterRaw != nullptr) {
                    afterRaw->Release();
                }
                break;
            }
            HevKrRefPtr<KrxNurbsMonoForm> after = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(afterRaw);
            KrxNurbsMonoForm* middle = nullptr;
            const int cut = after->SplitRaw(d, true, &middle);
            if (middle != nullptr) {
                middle->Release();
            }
            std::vector<double> joint;
            f.GetControlPointsAt(f.GetNumberOfControlPoints() - 1, joint);
            after->SetControlPointsAt(0, joint);
            double junction = 0.0;
            if (cut == 0 || f.Join(*after, junction) == 0) {
                break;
            }
            for (double& b : breakParameters) {
                if (b > e) {
                    b -= d - e;
                }
            }
            for (std::size_t k = breakParameters.size(); k-- > 0;) {
                if (std::fabs(breakParameters[k] - e) <= kProfileSpineBreakTolerance) {
                    breakParameters.erase(breakParameters.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
            }
        }
        changed = true;
    }
    if (strip != nullptr && changed) {
        KrxNurbsDiPar rebuilt(f, stripKnotsV, 0);
        strip->CopyFrom(rebuilt);
        HevKrRefPtr<KrxNurbsPCurve> onStrip;
        if (BuildSpineSupportPCurve(strip, onStrip)) {
            spinePCurve = onStrip;
        }
    }
}

void HevKrProfileTopOperator320::SmoothSpine(std::vector<double>& breakParameters) {
    const int options = (smoothRemoveKnots ? 1 : 0) | (smoothDecreaseOrder ? 2 : 0);
    bool smoothed = false;
    if (spineRefitC2 && spineCurve) {
        refittedSpine = HevKrMakeRef<KrxNurbsMonoForm>(*spineCurve);
        KrxSmoothCurve smoother;
        smoother.Smooth(refittedSpine.Get(), refittedSpine.Get(), smoothTolerance, options, orderSpine,
                        spineInnerContinuity, kProfileSpineSmoothVersion);
        smoothed = true;
    }
    if (spineSmoothing && spineCurve) {
        KrxSmoothCurve smoother;
        smoother.Smooth(spineCurve.Get(), spineCurve.Get(), approxTolerance, options, orderSpine,
                        spineInnerContinuity, kProfileSpineSmoothVersion);
        smoothed = true;
    }
    if (!spinePCurve) {
        return;
    }
    KrxNurbsDiPar* strip = spinePCurve->GetSurfacePtr();
    if (strip == nullptr) {
        return;
    }
    if (smoothed && spineCurve && !spineCurve->IsRational() && spineCurve->GetStorageDimension() == 3) {
        // Refit the strip to the changed spine: its second row runs at the
        // strip's width beside the spine, on the strip's side.
        const double width = strip->GetEndV() - strip->GetStartV();
        KrxKnotVector spineKnots(spineCurve->GetKnotVectorConst());
        std::vector<double> samples;
        spineKnots.GetSampleParameters(samples, 3, true, 0, 0);
        KrxNormalProjOnSurf projector(strip);
        projector.SetSearchMargin(4.0 * width);
        std::vector<double> offsets;
        offsets.reserve(samples.size() * 3);
        bool projected = !samples.empty();
        for (double s : samples) {
            double p[3], d1[3];
            spineCurve->Evaluate(s, p, d1);
            double uv[2] = {s, strip->GetStartV()};
            projector.SetPointAndStart(Krx3DPoint(p), uv);
            if (!projector.Project(uv)) {
                projected = false;
                break;
            }
            std::vector<double> q, n;
            strip->EvaluatePointNormal(uv, q, n);
            if (q.size() < 3 || n.size() < 3) {
                projected = false;
                break;
            }
            Krx3DVector side = Krx3DVector(n[0], n[1], n[2]).Cross(Krx3DVector(d1[0], d1[1], d1[2]));
            const double length = side.Length();
            if (!(length > 0.0)) {
                projected = false;
                break;
            }
            side *= width / length;
            offsets.push_back(q[0] + side[0]);
            offsets.push_back(q[1] + side[1]);
            offsets.push_back(q[2] + side[2]);
        }
        if (projected) {
            const int version = config ? config->GetFirst() : 0;
            KrxMonoFormFitting fitting(spineKnots, 3, 1, static_cast<int>(samples.size()), samples, offsets,
                                       version);
            fitting.SetSkipCheck(static_cast<unsigned char>(parameterCorrection != 0 ? 1 : 0));
            fitting.SetSmoothing(smoothingFactor, 0, 4);
            HevKrRefPtr<KrxNurbsMonoForm> side;
            if (fitting.Solve()) {
                fitting.GetResult(side);
            }
            if (side && side->GetNumberOfControlPoints() == spineCurve->GetNumberOfControlPoints() &&
                side->GetStorageDimension() == 3) {
                const int n = spineCurve->GetNumberOfControlPoints();
                std::vector<double> values;
                values.reserve(static_cast<std::size_t>(n) * 6);
                std::vector<double> row;
                for (int i = 0; i < n; ++i) {
                    spineCurve->GetControlPointsAt(i, row);
                    values.insert(values.end(), row.begin(), row.begin() + 3);
                    side->GetControlPointsAt(i, row);
                    values.insert(values.end(), row.begin(), row.begin() + 3);
                }
                const KrxNurbsMonoForm rows(values, spineCurve->GetKnotVectorConst(), 3, 2, false);
                // Two rows need a second direction of two control points.
                const KrxKnotVector& stripV = strip->GetKnotVectorV();
                const KrxKnotVector across = stripV.GetNumberOfControlPoints() == 2
                                                 ? KrxKnotVector(stripV)
                                                 : KrxKnotVector(2, strip->GetStartV(), strip->GetEndV(), 0.001);
                KrxNurbsDiPar refitted(rows, across, 0);
                strip->CopyFrom(refitted);
                breakParameters.clear();
            }
        }
    }
    HevKrRefPtr<KrxNurbsPCurve> onStrip;
    if (BuildSpineSupportPCurve(strip, onStrip)) {
        spinePCurve = onStrip;
    }
}

bool HevKrProfileTopOperator320::BuildSpineSupportPCurve(KrxNurbsDiPar* strip,
                                                         HevKrRefPtr<KrxNurbsPCurve>& out) const {
    if (strip == nullptr) {
        return false;
    }
    const double a = strip->GetKnotVectorU().GetFirstKnot();
    const double b = strip->GetKnotVectorU().GetLastKnot();
    const double c = strip->GetStartV();
    const double values[4] = {a, c, b, c};
    const KrxNurbsMonoForm line(values, KrxKnotVector(2, a, b, 0.001), 2, 1, false);
    out = HevKrMakeRef<KrxNurbsPCurve>(line, strip);
    return true;
}

bool HevKrProfileTopOperator320::SplitSpine(double b, HevKrRefPtr<KrxNurbsMonoForm>& current,
                                            HevKrRefPtr<KrxNurbsPCurve>& currentOnStrip,
                                            HevKrRefPtr<KrxNurbsMonoForm>& rest,
                                            HevKrRefPtr<KrxNurbsPCurve>& restOnStrip) {
    rest = nullptr;
    restOnStrip = nullptr;
    if (currentOnStrip && currentOnStrip->GetSurfacePtr() != nullptr) {
        auto first = HevKrMakeRef<KrxNurbsDiPar>(*currentOnStrip->GetSurfacePtr());
        KrxNurbsDiPar* second = nullptr;
        if (!first->Split(b, false, 0, &second) || second == nullptr) {
            if (second != nullptr) {
                second->Release();
            }
            return false;
        }
        HevKrRefPtr<KrxNurbsDiPar> secondHeld = HevKrRefPtr<KrxNurbsDiPar>::Adopt(second);
        HevKrRefPtr<KrxNurbsPCurve> firstOnStrip, secondOnStrip;
        if (!BuildSpineSupportPCurve(first.Get(), firstOnStrip) ||
            !BuildSpineSupportPCurve(secondHeld.Get(), secondOnStrip)) {
            return false;
        }
        currentOnStrip = firstOnStrip;
        restOnStrip = secondOnStrip;
        return true;
    }
    if (!current) {
        return false;
    }
    KrxNurbsMonoForm* after = nullptr;
    if (current->SplitRaw(b, false, &after) == 0 || after == nullptr) {
        if (after != nullptr) {
            after->Release();
        }
        return false;
    }
    rest = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(after);
    return true;
}

bool HevKrProfileTopOperator320::CreateMovingFrame(KrxNurbsMonoForm* spinePiece, KrxNurbsPCurve* pieceOnStrip,
                                                   HevKrRefPtr<KrxMovingFrame>& frame) {
    frame = nullptr;
    if (planeWType == 4) {
        planeWType = 2;
    }
    const Krx3DVector w = ProfileSpineAxis(planeWType == 0 || planeWType == 1 ? planeWType : 2);
    const Krx3DVector u = ProfileSpineAxis(planeUType == 1 || planeUType == 2 ? planeUType : 0);
    const Krx3DVector v = ProfileSpineAxis(planeVType == 0 || planeVType == 2 ? planeVType : 1);
    Krx3x3Matrix fixed;
    fixed.SetColumns(u, v, w);
    const bool tangent = planeUType == 4;
    const int su = planeUStrongness, sv = planeVStrongness, sw = planeWStrongness;

    // A spine that exists only on its strip is the strip's first row.
    HevKrRefPtr<KrxNurbsMonoForm> stripSpine;
    KrxNurbsMonoForm* spine = spinePiece;
    if (spine == nullptr && pieceOnStrip != nullptr && pieceOnStrip->GetSurfacePtr() != nullptr) {
        stripSpine = ProfileSpineRowOfStrip(*pieceOnStrip->GetSurfacePtr());
        spine = stripSpine.Get();
    }
    auto along = [&](const Krx3DVector& direction, int kind) {
        frame = HevKrMakeRef<KrxMovingFrame>(spine, direction, kind);
    };
    auto still = [&]() { frame = HevKrMakeRef<KrxMovingFrame>(spine, fixed); };

    if (su == 2 && sw == 1) {
        if (tangent && spinePiece == nullptr && pieceOnStrip != nullptr) {
            // Only the strip: the frame follows the spine with the strip's
            // normal as its W axis, which is what the support was asked for.
            frame = HevKrMakeRef<KrxMovingFrame>(pieceOnStrip);
        } else if (spine == nullptr) {
            return false;
        } else if (tangent) {
            if (refittedSpine && spinePiece != nullptr) {
                frame = HevKrMakeRef<KrxMovingFrame>(spine, refittedSpine.Get(), w, 1);
            } else {
                along(w, 1);
            }
            if (testOutput && dumpFile) {
                dumpFile->WriteLine("MovingFrame W_Vector");
                dumpFile->WriteLine(w.ToString());
            }
        } else {
            still();
        }
    } else if (su == 2 && sv == 1 && sw != 1) {
        if (tangent) {
            along(v, 1);
        } else {
            still();
        }
    } else if (su != 2 && sv == 2 && su == 1) {
        if (tangent) {
            along(v, 2);
        } else {
            still();
        }
    } else if (su != 2 && sv == 2 && sw == 1 && su != 1) {
        still();
    } else if (su != 2 && sv != 2 && sw == 2 && su == 1) {
        if (tangent) {
            along(w, 2);
        } else {
            still();
        }
    } else if (su != 2 && sv != 2 && sw == 2 && sv == 1 && su != 1) {
        still();
    } else {
        return true;
    }
    if (stripSpine) {
        frame->HoldSpine(stripSpine);
    }
    return true;
}

bool HevKrProfileTopOperator320::WeakDirectionClearOfSpine() const {
    if (!spineCurve) {
        return true;
    }
    Krx3DVector weak;
    if (planeWStrongness == 1) {
        if (planeWType >= 0 && planeWType <= 2) {
            weak = ProfileSpineAxis(planeWType);
        } else if (planeVStrongness == 1 && planeVType >= 0 && planeVType <= 2) {
            weak = ProfileSpineAxis(planeVType);
        } else {
            return true;
        }
    } else if (planeVStrongness == 1) {
        if (planeVType < 0 || planeVType > 2) {
            return true;
        }
        weak = ProfileSpineAxis(planeVType);
    } else {
        return true;
    }
    KrxKnotVector knots(spineCurve->GetKnotVectorConst());
    std::vector<double> samples;
    knots.GetSampleParameters(samples, 3, true, 0, 0);
    const double rounding = ProfileTangentRounding(*spineCurve);
    for (double s : samples) {
        double p[3], d1[3];
        spineCurve->Evaluate(s, p, d1);
        const Krx3DVector tangent(d1[0], d1[1], d1[2]);
        if (tangent.Length() > rounding && tangent.LineAngleTo(weak) < kProfileSpineWeakAngle) {
            return false;
        }
    }
    return true;
}
