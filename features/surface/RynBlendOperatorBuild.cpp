// The build of the blend feature: the parameter list becomes the settings of
// the topology blend operator, which computes the surface; the result goes
// to the result cell, its statistics back into the list, the continuity
// reached on each side is measured, and the blend's messages are posted.
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/computations/HevKrTopConnectChecker.h"
#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParValue.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

constexpr const char* kBlendBuildMessages = "ZorBlendDlgWnd";

// Half up to five decimal places, as the dialog shows the deviation.
double BlendBuildRoundFive(double value) { return std::floor(value * 100000.0 + 0.5) / 100000.0; }

// The largest value of f over the edge's curve: `count` even samples, then a
// golden-section search between the neighbours of the largest.
template <class F>
double BlendBuildLargestAlong(const HevKrCurve& curve, int count, F f) {
    const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
    if (!(t1 > t0)) {
        return -1.0;
    }
    HevKrDoubleList P;
    auto at = [&](double t) {
        curve.EvaluatePoint(t, P);
        return P.size() >= 3 ? f(Krx3DPoint(P[0], P[1], P[2])) : -1.0;
    };
    double best = -1.0;
    int bestIndex = 0;
    for (int i = 0; i < count; ++i) {
        const double value = at(t0 + (t1 - t0) * i / (count - 1));
        if (value > best) {
            best = value;
            bestIndex = i;
        }
    }
    double a = t0 + (t1 - t0) * std::max(0, bestIndex - 1) / (count - 1);
    double b = t0 + (t1 - t0) * std::min(count - 1, bestIndex + 1) / (count - 1);
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = at(c), fd = at(d);
    for (int k = 0; k < 30; ++k) {
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - g * (b - a);
            fc = at(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + g * (b - a);
            fd = at(d);
        }
    }
    return std::max({best, fc, fd});
}

// The angle, as between lines, of two normals; -1 when either is null.
double BlendBuildLineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length(), lb = b.Length();
    if (!(la > 1e-12) || !(lb > 1e-12)) {
        return -1.0;
    }
    const double c = std::min(1.0, std::fabs((a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb)));
    return std::acos(c);
}

// The largest angle between the blend's and the support's normals at the
// rail points (each body's normal at its foot of the point). -1 when
// nothing could be measured.
double BlendBuildRailAngle(const HevKrTopObject* chain, const HevKrTopObject* result, const HevKrTopObject* support) {
    const auto* rail = dynamic_cast<const HevKrTopBody*>(chain);
    const auto* blend = dynamic_cast<const HevKrTopBody*>(result);
    const auto* base = dynamic_cast<const HevKrTopBody*>(support);
    if (rail == nullptr || blend == nullptr || base == nullptr) {
        return -1.0;
    }
    constexpr int kRailSamples = 201;
    double largest = -1.0;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    rail->GetEdges(edges);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        HevKrRefPtr<HevKrCurve> curve;
        edge->GetCurve(curve);
        if (curve) {
            largest = std::max(largest, BlendBuildLargestAlong(*curve, kRailSamples, [&](const Krx3DPoint& p) {
                                   Krx3DPoint foot;
                                   Krx3DVector n1, n2;
                                   if (blend->ClosestPoint(p, &foot, &n1, 0.0) < 0.0 ||
                                       base->ClosestPoint(p, &foot, &n2, 0.0) < 0.0) {
                                       return -1.0;
                                   }
                                   return BlendBuildLineAngle(n1, n2);
                               }));
        }
    }
    return largest;
}

// The largest distance between a rail chain and the blend body, measured
// on the inputs as given: every rail point against the body, and every edge
// of the body that runs along the rail (its ends and middle within `near`
// of it) against the chain. -1 when nothing could be measured.
double BlendBuildRailGap(const HevKrTopObject* chain, const HevKrTopObject* result, double near) {
    const auto* rail = dynamic_cast<const HevKrTopBody*>(chain);
    const auto* blend = dynamic_cast<const HevKrTopBody*>(result);
    if (rail == nullptr || blend == nullptr) {
        return -1.0;
    }
    constexpr int kRailSamples = 401;
    constexpr int kEdgeSamples = 201;
    double gap = -1.0;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    rail->GetEdges(edges);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        HevKrRefPtr<HevKrCurve> curve;
        edge->GetCurve(curve);
        if (curve) {
            gap = std::max(gap, BlendBuildLargestAlong(*curve, kRailSamples, [&](const Krx3DPoint& p) {
                               return blend->ClosestPoint(p, nullptr, nullptr, 0.0);
                           }));
        }
    }
    edges.clear();
    blend->GetEdges(edges);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        HevKrRefPtr<HevKrCurve> curve;
        edge->GetCurve(curve);
        if (!curve) {
            continue;
        }
        const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
        bool along = true;
        HevKrDoubleList P;
        for (const double t : {t0, 0.5 * (t0 + t1), t1}) {
            curve->EvaluatePoint(t, P);
            along = along && P.size() >= 3 &&
                    rail->ClosestPoint(Krx3DPoint(P[0], P[1], P[2]), nullptr, nullptr, 0.0) < near;
        }
        if (along) {
            gap = std::max(gap, BlendBuildLargestAlong(*curve, kEdgeSamples, [&](const Krx3DPoint& p) {
                               return rail->ClosestPoint(p, nullptr, nullptr, 0.0);
                           }));
        }
    }
    return gap;
}

// Reads the list by name (the list, its arrays and sub-lists).
struct BlendBuildReader {
    const HevKrParList& list;
    bool Bool(const char16_t* name) const { return list.GetBool(HevKrWString(name)); }
    int Int(const char16_t* name) const { return list.GetInt(HevKrWString(name)); }
    double Double(const char16_t* name) const { return list.GetDouble(HevKrWString(name)); }
};

KrxMatPlane BlendBuildPlane(const HevKrParList* list, const char16_t* name) {
    HevKrParValueAccess access(list, HevKrWString(name));
    return access.GetPlane();
}

// The chordal parameters of the coupling elements whose point on the side
// is bound, in element order, after re-deriving them from their points.
void BlendBuildCouplingParameters(RynBlendOperator& op, HevKrParList& list, int side, std::vector<double>& out) {
    HevKrRefPtr<HevKrParBase> child;
    list.FindChild(HevKrWString(u"CouplingParArray"), child);
    if (!child || !HevKrIsA<HevKrParArray>(child.Get())) {
        return;
    }
    auto* array = static_cast<HevKrParArray*>(child.Get());
    const char16_t* pointName = side == 0 ? u"CouplingSupport1" : u"CouplingSupport2";
    const char16_t* parameterName = side == 0 ? u"ChordalParameter1" : u"ChordalParameter2";
    for (int i = 0; i < array->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element;
        if (!array->GetElement(i, element) || !element) {
            continue;
        }
        HevKrRefPtr<HevKrParValue> point;
        element->FindValue(HevKrWString(pointName), point, -1);
        if (!point || point->IsUnbound()) {
            continue;
        }
        if (!op.GetCouplingChain(side)) {
            op.PrepareReferenceChain(op.GetCachedEdgeChain(side), side);
        }
        op.UpdateCouplingPoint(i, side, 0);
        // The update may have changed the array; read the element again.
        if (i < array->GetCount() && array->GetElement(i, element) && element) {
            out.push_back(element->GetDouble(HevKrWString(parameterName)));
        }
    }
}

}  // namespace

int RynBlendOperator::Execute(int mode) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        SetResult(HevKrRefPtr<HevKrTopObject>());
        return 3;
    }
    // 1. The two edge chains, limited by their tension supports. Degenerate
    // geometry met there fails the build like any other.
    HevKrRefPtr<HevKrTopObject> chain1;
    HevKrRefPtr<HevKrTopObject> chain2;
    try {
        chain1 = GetLimitedEdgeChain(0);
        chain2 = GetLimitedEdgeChain(1);
    } catch (const HevKrException&) {
        chain1.Reset();
        chain2.Reset();
    }

    // 2. The supports are modified in place only in the freeform creation
    // mode.
    int creationMode = -1;
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    const bool freeform = options && options->GetInt(u"HevKrFeatureCreationMode", creationMode) && creationMode == 0;
    list->SetBool(HevKrWString(u"ModifyReferences"), freeform);

    // 3. Nothing to build without both chains and a journal.
    if (!chain1 || !chain2 || !GetJournal()) {
        if (GetJournal()) {
            PostErrorMessage("NoResultCheckInput", kBlendBuildMessages, 3);
        }
        SetResult(HevKrRefPtr<HevKrTopObject>());
        if (mode >= 0 && mode <= 2) {
            list->SetInt(HevKrWString(u"ResultTrimDone"), 0);
        }
        return 3;
    }
    return RunBuild(mode, chain1, chain2);
}

int RynBlendOperator::RunBuild(int mode, const HevKrRefPtr<HevKrTopObject>& chain1,
                               const HevKrRefPtr<HevKrTopObject>& chain2) {
    HevKrParList* list = GetParameterList();
    const BlendBuildReader read{*list};

    // 4. The settings, and the values derived from them.
    const int order = read.Int(u"ApproxOrder");
    const double approxTolerance = read.Double(u"ApproxTolerance");
    const double segmentTolerance = read.Double(u"SegmentTolerance");
    const double smoothing = read.Double(u"SmoothingFactor");
    const int parametrisation = read.Int(u"Parametrisierung");
    const int knotQuality = read.Int(u"KnotQuality");
    const double newNormalTolerance = read.Double(u"NewNormalTolerance");
    const double minimumCrossRadius = read.Double(u"MinimumCrossRadius");
    const double normalProblemTolerance = read.Double(u"NormalProblemTolerance");
    const int continuity1 = read.Int(u"Edge1Continuity");
    const int continuity2 = read.Int(u"Edge2Continuity");
    const int edge1Boundary = read.Int(u"Edge1Boundary");
    const int edge1Boundary2 = read.Int(u"Edge1Boundary2");
    const int blendMode1 = read.Int(u"BlendMode1");
    const int blendMode2 = read.Int(u"BlendMode2");
    const bool trimBase = read.Bool(u"TrimBase");
    const bool trimBase2 = read.Bool(u"TrimBase2");
    const bool manualCoupling = read.Bool(u"ManualCoupling");
    const int globalOrientation = read.Int(u"GlobalResultOrientation");
    const int clcMode = read.Int(u"CLCMode");
    const bool overcrowningChecked = read.Bool(u"OvercrowningChecked");
    const int overcrowningType = read.Int(u"OvercrowningType");
    const int storedTensionMode = read.Int(u"TensionMode");
    const int tensionMode = storedTensionMode > 0 ? storedTensionMode + 1 : storedTensionMode;
    const int sign1 = read.Bool(u"Invert1") ? -1 : 1;
    const int sign2 = read.Bool(u"Invert2") ? -1 : 1;
    const double overcrowningLength = overcrowningChecked ? read.Double(u"OvercrowningLength") : 0.0;
    const double overcrowningLength2 =
        read.Bool(u"OvercrowningLengthEqual") ? read.Double(u"OvercrowningLength") : read.Double(u"OvercrowningLength2");
    const double angleA1 = read.Double(u"AngleA1");
    const double angleA2 = read.Double(u"AngleA2");
    const double angleE1 = read.Double(u"AngleE1");
    const double angleE2 = read.Double(u"AngleE2");

    // 5. The manual coupling's chordal parameters, re-derived from the
    // bound coupling points.
    std::vector<double> coupling1;
    std::vector<double> coupling2;
    if (manualCoupling) {
        BlendBuildCouplingParameters(*this, *list, 0, coupling1);
        BlendBuildCouplingParameters(*this, *list, 1, coupling2);
    }

    // 6. The supports and boundaries (each may be empty).
    HevKrRefPtr<HevKrTopObject> support1 = InputObject(u"Support1Input");
    HevKrRefPtr<HevKrTopObject> support2 = InputObject(u"Support2Input");
    HevKrRefPtr<HevKrTopObject> boundary1 = InputObject(u"Boundary1");
    HevKrRefPtr<HevKrTopObject> boundary2 = InputObject(u"Boundary2");

    // 7. The boundary codes: 0 where a boundary is given.
    int codes[4] = {edge1Boundary + 1, read.Int(u"Edge2Boundary") + 1, edge1Boundary2 + 1,
                    read.Int(u"Edge2Boundary2") + 1};
    if (read.Bool(u"Boundary1Useful")) {
        codes[0] = codes[1] = 0;
    }
    if (read.Bool(u"Boundary2Useful")) {
        codes[2] = codes[3] = 0;
    }

    // 8. Segmentation.
    int segmentationMode = 0;
    bool createBezier = false;
    bool segmentationFlag = false;
    GetSegmentationSettings(segmentationMode, createBezier, segmentationFlag);

    // 9. The G2 alignment keeps a side's bit only for blend modes 2 and 3.
    int g2Alignment = read.Int(u"G2Alignment");
    if (blendMode1 != 2 && blendMode1 != 3) {
        g2Alignment &= ~1;
    }
    if (blendMode2 != 2 && blendMode2 != 3) {
        g2Alignment &= ~2;
    }

    const bool curvatureCheck = read.Bool(u"ShowCurvatureTools") && clcMode == 0 &&
                                (angleA1 != 0.0 || angleA2 != 0.0 || angleE1 != 0.0 || angleE2 != 0.0);

    // The result of the last build orients the new one. A new blend has
    // none: it faces the way its first support does, so that its normals
    // run on with the supports' (else the highlight stripes break at both
    // rails).
    const HevKrRefPtr<HevKrTopObject> previous = GetResult() ? GetResult() : support1;
    HevKrRefPtr<HevKrTopObject> result;
    bool success = false;
    int trimState = 0;
    try {
        // Without a topology blend operator nothing is built.
        if (!CreateTopOperator()) {
            throw HevKrException();
        }
        HevKrTopBlendOperator& top = *m_topOperator;

        // 10. Every setting, in this order, at every build.
        top.SetInputs(chain1, chain2, support1, support2, boundary1, boundary2, GetJournal());
        top.SetApproximationParameters(order, read.Int(u"OrderDefMode"), approxTolerance, smoothing, parametrisation,
                                       knotQuality, segmentTolerance, read.Double(u"CurvatureToleranceForSegmentation"),
                                       newNormalTolerance, read.Bool(u"ParamterCorrection") ? 1 : 0,
                                       read.Bool(u"OptParForBound") ? 1 : 0, segmentationMode, createBezier ? 1 : 0,
                                       segmentationFlag, read.Bool(u"HarmonizeTangentLenghts"), true);
        if (overcrowningChecked) {
            const double divisor = overcrowningType == 1 ? 100.0 : 1.0;
            top.SetOvercrowning(overcrowningLength / divisor, overcrowningLength2 / divisor, overcrowningType);
        } else {
            top.SetOvercrowning(0.0, 0.0, overcrowningType);
        }
        top.SetBlendParameters(continuity1, continuity2, codes[0], codes[1], codes[2], codes[3],
                               read.Int(u"Boundary1Planar") == 1, read.Int(u"Boundary2Planar") == 1,
                               BlendBuildPlane(list, u"Boundary1Plane"), BlendBuildPlane(list, u"Boundary2Plane"),
                               tensionMode, blendMode1, blendMode2, g2Alignment, read.Bool(u"ChordalAdjustement"),
                               !read.Bool(u"Simplification"), read.Bool(u"UseCrossCurveForInternalBoundary") ? 1 : 0,
                               read.Bool(u"UseCrossCurveForInternalBoundary2") ? 1 : 0, edge1Boundary, edge1Boundary2,
                               minimumCrossRadius, read.Double(u"CouplingToleranceFactor"), read.Int(u"CouplingMode"),
                               normalProblemTolerance, read.Double(u"InitialAngleTolerance"), clcMode,
                               read.Int(u"AddOrderForBoundary"), overcrowningLength);
        if (manualCoupling) {
            top.SetManualCoupling(coupling1, coupling2);
        } else {
            // A manual coupling of an earlier build must not survive into
            // one without it.
            top.automaticCoupling = 1;
            top.manualCouplingParameters1.clear();
            top.manualCouplingParameters2.clear();
        }
        top.SetClosing(read.Int(u"ClosingMode"), read.Double(u"ClosingParameter1"), read.Double(u"ClosingParameter2"));
        top.SetTrimSupports(trimBase ? 1 : 0, trimBase2 ? 1 : 0);
        top.SetInversions(sign1, sign2, read.Bool(u"EdgeInvert") ? -1 : 1);
        top.SetTensionFactors(read.Double(u"TensionFactorA1"), read.Double(u"TensionFactorE1"),
                              read.Double(u"TensionFactorA2"), read.Double(u"TensionFactorE2"));
        top.SetCurvatureFactors(read.Double(u"CurvatureFactorA1"), read.Double(u"CurvatureFactorE1"),
                                read.Double(u"CurvatureFactorA2"), read.Double(u"CurvatureFactorE2"));
        top.SetTimeMeasurement(read.Bool(u"TimeMeasurement"));
        top.SetResultOrientation(globalOrientation, previous);
        top.SetEdgeExtension(read.Bool(u"Edge1Extend"), read.Bool(u"Edge2Extend"), read.Double(u"Edge1ExtendValue"),
                             read.Double(u"Edge2ExtendValue"));
        top.SetBoundaryOffsets(read.Int(u"Boundary1OffsetMode"), read.Double(u"Boundary1OffsetValue"),
                               read.Int(u"Boundary2OffsetMode"), read.Double(u"Boundary2OffsetValue"),
                               read.Bool(u"BoundaryOffsetWithTolerance"));
        top.SetCrossAngles(curvatureCheck, angleA1, angleA2, angleE1, angleE2);

        // 11. The run.
        top.Run(result, mode);
        SetResult(result);
        trimState = top.GetTrimmedSupportFlags();

        // 12. Statistics, measured continuity and messages.
        if (result) {
            m_noTrim = !trimBase && !trimBase2;
            success = result->IsValid();
            double deviation = 0.0, angleDeviation = 0.0, internalNormal = 0.0, base1 = 0.0, base2 = 0.0;
            double boundaryDeviation1 = 0.0, boundaryDeviation2 = 0.0, minimumRadius = 0.0;
            int segments = 0, faces = 0, controlPoints = 0;
            top.GetResultQuality(deviation, angleDeviation, internalNormal, segments, faces, controlPoints, base1,
                                 base2, boundaryDeviation1, boundaryDeviation2, minimumRadius);
            // The continuity written back is the one the blend reaches,
            // measured against its supports, whatever was asked; with the
            // curvature check the joins inside the blend count too.
            // The figure is the blend against its rails as given, densely:
            // the approximation measured itself against its own rail curves.
            // So is the angle against the supports, with or without the
            // curvature check: the approximation's own angle is taken at its
            // own samples and can lie below what was built.
            {
                double measuredPosition = 0.0;
                double measuredAngle = 0.0;
                MeasureBlendContinuity(mode != 3 && curvatureCheck, chain1.Get(), chain2.Get(), measuredPosition,
                                       measuredAngle);
                deviation = std::max(deviation, measuredPosition);
                angleDeviation = std::max(angleDeviation, measuredAngle);
            }
            list->SetDouble(HevKrWString(u"ResultDeviation"),
                            BlendBuildRoundFive(std::max({deviation, boundaryDeviation1, boundaryDeviation2})));
            if (globalOrientation == 0) {
                const int settled = top.GetResultOrientation();
                if (settled != 0) {
                    list->SetInt(HevKrWString(u"GlobalResultOrientation"), settled);
                }
            }
            list->SetDouble(HevKrWString(u"ResultAngleDeviation"), angleDeviation);
            list->SetDouble(HevKrWString(u"ResultInternalNormalDeviation"), internalNormal);
            list->SetDouble(HevKrWString(u"ResultNormalDeviation"), std::max(angleDeviation, internalNormal));
            list->SetInt(HevKrWString(u"ResultSegments"), segments);
            list->SetInt(HevKrWString(u"ResultFaces"), faces);
            list->SetInt(HevKrWString(u"ResultControlPoints"), controlPoints);
            list->SetDouble(HevKrWString(u"Base1NormalDeviation"), base1);
            list->SetDouble(HevKrWString(u"Base2NormalDeviation"), base2);
            list->SetDouble(HevKrWString(u"BoundaryDeviation"), boundaryDeviation1);
            list->SetDouble(HevKrWString(u"BoundaryDeviation2"), boundaryDeviation2);
            list->SetDouble(HevKrWString(u"ResultMinimumRadius"), minimumRadius);
            if (minimumRadius < minimumCrossRadius - 0.001 && continuity1 == 1 && continuity2 == 1 && clcMode == 0) {
                PostErrorMessage("MinimumRadiusFailed", kBlendBuildMessages, 3);
                success = false;
            }
            if (faces == 0 && clcMode != 0) {
                PostErrorMessage(clcMode == 7 ? "NoResultCheckInput" : "NoResultCheckRadii", kBlendBuildMessages, 3);
                success = false;
            }
            // A blend outside its tolerances is no success: beyond the
            // approximation tolerance from its edges (the topology operator
            // has said so), with normals beyond the angle tolerance across
            // the joins of its pieces or against its supports (unless turned
            // on purpose by the boundary angles).
            const bool edgesMissed = deviation > approxTolerance;
            const bool joinsTurned = internalNormal > newNormalTolerance;
            const bool supportsTurned = !curvatureCheck && angleDeviation > newNormalTolerance &&
                                        (continuity1 > 0 || continuity2 > 0);
            if (edgesMissed || joinsTurned || supportsTurned) {
                success = false;
            }
            if (mode == 0) {
                const bool side1Problem = base1 > normalProblemTolerance && continuity1 > 0;
                const bool side2Problem = base2 > normalProblemTolerance && continuity2 > 0;
                const char* warning = nullptr;
                int kind = 2;
                if (side1Problem) {
                    warning = side2Problem ? "BaseNormalTransitionAll" : "BaseNormalTransition1";
                } else if (side2Problem) {
                    warning = "BaseNormalTransition2";
                } else if (internalNormal > newNormalTolerance) {
                    warning = "NormalTransitionFailed";
                    kind = 3;
                } else if (angleDeviation > newNormalTolerance) {
                    warning = "NormalTransitionToExtFailed";
                    kind = supportsTurned ? 3 : 2;
                }
                if (warning != nullptr) {
                    PostErrorMessage(warning, kBlendBuildMessages, kind);
                }
            }
            list->ClearChanged();
        }
    } catch (const HevKrException&) {
        success = false;
    }

    // 13. A build that fails leaves no result object behind: neither in the
    // result cell nor in the topology blend operator, so that no caller can
    // take an invalid or rejected blend for the feature's result. The
    // statistics written stay.
    int code = 3;
    if (success) {
        UpdateApproxOrder();
        code = 0;
    } else {
        SetResult(HevKrRefPtr<HevKrTopObject>());
        if (m_topOperator) {
            m_topOperator->result.Reset();
        }
    }
    // 14. The trim state of an interactive build.
    if (mode >= 0 && mode <= 2) {
        list->SetInt(HevKrWString(u"ResultTrimDone"), trimState);
    }
    return code;
}

void RynBlendOperator::MeasureBlendContinuity(bool internalCheck, double& positionDeviation, double& angleDeviation) {
    MeasureBlendContinuity(internalCheck, nullptr, nullptr, positionDeviation, angleDeviation);
}

void RynBlendOperator::MeasureBlendContinuity(bool internalCheck, const HevKrTopObject* chain1,
                                              const HevKrTopObject* chain2, double& positionDeviation,
                                              double& angleDeviation) {
    positionDeviation = 0.0;
    angleDeviation = 0.0;
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopObject> supports[2] = {InputObject(u"Support1Input"), InputObject(u"Support2Input")};
    HevKrRefPtr<HevKrTopObject> result = GetResult();
    const char16_t* currentNames[2] = {u"CurrentEdge1Continuity", u"CurrentEdge2Continuity"};
    if (!result) {
        // Nothing measured: a side without support still reads 0.
        for (int side = 0; side < 2; ++side) {
            if (!supports[side]) {
                list->SetInt(HevKrWString(currentNames[side]), 0);
            }
        }
        return;
    }
    const double approxTolerance = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    const double newNormalTolerance = list->GetDouble(HevKrWString(u"NewNormalTolerance"));
    // The global curvature tolerance is a percentage of the larger
    // curvature, as the connection checker reads it; the third-order one an
    // angle in radians.
    double curvatureTolerance = 1.0;
    double g3Tolerance = 0.017453292519943295;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        options->GetDouble(u"CurvatureContTolerance", curvatureTolerance);
        options->GetDouble(u"G3ContTolerance", g3Tolerance);
    }
    double gap = 0.0, angle = 0.0, curvatureAbsolute = 0.0, curvatureRelative = 0.0, g3 = 0.0;
    if (internalCheck) {
        HevKrTopConnectChecker checker({result}, {});
        checker.SetLevels(true, true, false, false, false, false);
        checker.Run();
        checker.GetMaxima(gap, angle, curvatureAbsolute, curvatureRelative, g3);
        positionDeviation = gap;
        angleDeviation = angle;
    }
    const char16_t* continuityNames[2] = {u"Edge1Continuity", u"Edge2Continuity"};
    for (int side = 0; side < 2; ++side) {
        if (!supports[side]) {
            list->SetInt(HevKrWString(currentNames[side]), 0);
            continue;
        }
        const int wanted = list->GetInt(HevKrWString(continuityNames[side]));
        const HevKrTopObject* chain = side == 0 ? chain1 : chain2;
        const bool alongRail = chain != nullptr;
        gap = angle = curvatureRelative = g3 = 0.0;
        if (alongRail) {
            const double near = std::max(10.0 * approxTolerance, 0.1);
            gap = std::max(0.0, BlendBuildRailGap(chain, result.Get(), near));
            if (wanted >= 1) {
                angle = std::max(0.0, BlendBuildRailAngle(chain, result.Get(), supports[side].Get()));
            }
        }
        if (!alongRail || wanted >= 2) {
            HevKrTopConnectChecker checker({result}, {supports[side]});
            checker.SetLevels(true, wanted >= 1, wanted >= 2, wanted >= 3, false, false);
            checker.Run();
            double checkerGap = 0.0, checkerAngle = 0.0;
            checker.GetMaxima(checkerGap, checkerAngle, curvatureAbsolute, curvatureRelative, g3);
            if (!alongRail) {
                gap = checkerGap;
                angle = checkerAngle;
            }
        }
        int reached = 2;
        if (gap > approxTolerance) {
            reached = -1;
        } else if (wanted <= 0 || angle > newNormalTolerance) {
            reached = 0;
        } else if (wanted == 1 || curvatureRelative > curvatureTolerance * 0.01) {
            reached = 1;
        } else if (wanted == 2) {
            reached = 2;
        } else {
            reached = g3 <= g3Tolerance ? 3 : 2;
        }
        list->SetInt(HevKrWString(currentNames[side]), reached);
        positionDeviation = std::max(positionDeviation, gap);
        angleDeviation = std::max(angleDeviation, angle);
    }
}
