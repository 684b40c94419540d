// The smoothing, untrimming and Bezier conversion of single face slots of
// the control-point modelling operator (action 3). Each net element has a
// small tool in "SmoothToolArray"; the pressed one (the only one without its
// button) runs the action its name says on the slot behind it, and the
// slot's net follows the new geometry.
#include "features/surface/RynModelingCmdOperator.h"
#include "features/surface/RynModelingCmdOperatorTools.h"

#include "framework/HevKrParList.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxSmoothCurve.h"
#include "kernel/fitting/KrxSmoothSurf.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>

namespace {

// The fairing asked of the kernel: tolerance, no knot or order reduction,
// target order 6, curvature continuity, boundary curves faired first
// (surfaces) and the version that keeps the end tangents (curves).
constexpr double kSmoothTolerance = 0.1;
constexpr int kSmoothReduction = 0;
constexpr int kSmoothTargetOrder = 6;
constexpr int kSmoothContinuity = 3;
constexpr int kSmoothMode = 10;
// The deviation label: palette colour, text kind and size.
constexpr int kSmoothLabelColour = 3;
constexpr int kSmoothLabelKind = 4;
constexpr double kSmoothLabelSize = 5.0;
// The Bezier conversion fits one span per face with a strong weight on its
// fixed points and little smoothing; its edge curves are taken within this.
constexpr double kConvertFixedPointWeight = 2000.0;
constexpr double kConvertSmoothing = 0.1;
constexpr double kConvertCurveTolerance = 0.001;

// Grid intervals per direction of the old surface measured against the
// smoothed one.
constexpr int kSmoothMeasureIntervals = 40;

// Raises largest (and moves where onto the new surface) to the largest
// distance of the old surface's grid points from their nearest points of
// the new surface.
void LargestDistance(const KrxNurbsDiPar& old, KrxNurbsDiPar& smoothed, double& largest, Krx3DPoint& where) {
    KrxNormalProjOnSurf nearest(&smoothed);
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    old.GetDomain(u0, u1, v0, v1);
    for (int i = 0; i <= kSmoothMeasureIntervals; ++i) {
        for (int j = 0; j <= kSmoothMeasureIntervals; ++j) {
            const double at[2] = {u0 + (u1 - u0) * i / kSmoothMeasureIntervals,
                                  v0 + (v1 - v0) * j / kSmoothMeasureIntervals};
            double p[3] = {0.0, 0.0, 0.0};
            old.EvaluateRaw(at, false, false, p);
            const Krx3DPoint point(p[0], p[1], p[2]);
            double uv[2] = {at[0], at[1]};
            // A foot on the boundary is the nearest point all the same.
            nearest.ProjectPoint(point, uv);
            if (nearest.GetFootKind() == kFootNotFound) {
                continue;
            }
            double q[3] = {0.0, 0.0, 0.0};
            smoothed.EvaluateRaw(uv, false, false, q);
            const double d = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                                       (q[2] - p[2]) * (q[2] - p[2]));
            if (std::isfinite(d) && d > largest) {
                largest = d;
                where = Krx3DPoint(q[0], q[1], q[2]);
            }
        }
    }
}

bool IsSingleSpan(const KrxNurbsDiPar& surface) {
    return surface.GetKnotVectorU().GetNumberOfKnots() == 2 && surface.GetKnotVectorV().GetNumberOfKnots() == 2;
}

void ShowDeviation(double deviation, const Krx3DPoint& where) {
    where.ShowTmpNumber(deviation, kSmoothLabelColour, 0, kSmoothLabelKind, nullptr, kSmoothLabelSize);
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->NotifyModified();
    }
}

}  // namespace

void RynModelingCmdOperator::RunSmoothing() {
    HevKrParArray* surfaces = FindArray(u"ControlPtNurbsSurfaces");
    HevKrParArray* curves = FindArray(u"ControlPtNurbsCurves");
    HevKrParArray* found = FindArray(u"SmoothToolArray");
    if (found == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParArray> tools(found);
    const bool single = tools->GetCount() == 1;
    // A single tool is consumed by this run, whatever it does.
    struct Consume {
        HevKrParArray* array;
        bool on;
        ~Consume() {
            if (on) array->RemoveElements(true, false);
        }
    } consume{tools.Get(), single};

    int b = -1;
    if (single) {
        b = 0;
    } else {
        b = FindPressedElement(tools.Get(), HevKrWString(u"SmoothSingleAction"));
        if (b >= 0) {
            tools->ClearModified();
            tools->ClearChanged();
        }
    }
    if (surfaces == nullptr || curves == nullptr || b < 0) {
        return;
    }
    const int surfaceCount = surfaces->GetCount();
    int d = -1;
    if (b < surfaceCount) {
        d = b < static_cast<int>(m_surfaceElementSlots.size()) ? m_surfaceElementSlots[b] : -1;
    } else if (b - surfaceCount < static_cast<int>(m_curveElementSlots.size())) {
        d = m_curveElementSlots[b - surfaceCount];
    }
    if (d < 0 || d >= GetFaceSlotCount()) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(m_faces[d].Get());
    if (!factory) {
        return;
    }
    HevKrRefPtr<HevKrParList> element;
    tools->GetElement(b, element);
    HevKrParList* tool = RynModelingToolListOf(element, u"SmoothingTool");
    if (tool == nullptr) {
        return;
    }
    const HevKrWString action = tool->GetWString(HevKrWString(u"SmoothSingleName"));
    const HevKrRefPtr<KrxNurbsDiPar> surface = m_surfaces[d];
    const HevKrRefPtr<KrxNurbsMonoForm> curve(dynamic_cast<KrxNurbsMonoForm*>(m_curves[d].Get()));
    if (!surface && !curve) {
        return;
    }

    HevKrRefPtr<KrxNurbsDiPar> surfaceResult;
    HevKrRefPtr<KrxCurve> curveResult;
    // The smoothing's largest deviation and where it lies (-1: none).
    double deviation = -1.0;
    Krx3DPoint deviationPoint;
    const bool untrim = action == HevKrWString(u"UntrimTool");
    if (action == HevKrWString(u"SmoothTool")) {
        // A smoothing the kernel refuses (too few control points, input it
        // cannot take) leaves the slot as it is and shows no deviation.
        if (surface) {
            auto smoothed = HevKrMakeRef<KrxNurbsDiPar>(*surface, true);
            KrxSmoothSurf smoother;
            const int status = smoother.Smooth(surface.Get(), smoothed.Get(), kSmoothTolerance, kSmoothReduction,
                                               kSmoothTargetOrder, kSmoothContinuity, kSmoothMode);
            if ((status == KrxSmoothSurf::kWithinTolerance || status == KrxSmoothSurf::kAboveTolerance) &&
                smoother.GetDeviation() >= 0.0) {
                deviation = smoother.GetDeviation();
                deviationPoint = smoother.GetDeviationPoint();
                surfaceResult = smoothed;
            }
        } else {
            auto input = HevKrMakeRef<KrxNurbsMonoForm>(*curve);
            auto smoothed = HevKrMakeRef<KrxNurbsMonoForm>(*curve);
            auto smoother = HevKrMakeRef<KrxSmoothCurve>();
            const int status = smoother->Smooth(input.Get(), smoothed.Get(), kSmoothTolerance, kSmoothReduction,
                                                kSmoothTargetOrder, kSmoothContinuity, kSmoothMode);
            if (status == KrxSmoothCurve::kSmoothed || status == KrxSmoothCurve::kStraightLines) {
                deviation = smoother->GetMaxDeviation();
                deviationPoint = smoother->GetPointOfLargestDeviation();
                curveResult = HevKrRefPtr<KrxCurve>(smoothed);
            }
        }
    } else if (untrim) {
        if (surface) {
            surfaceResult = surface;
        } else {
            curveResult = HevKrRefPtr<KrxCurve>(curve);
        }
    } else if (action == HevKrWString(u"ConvertTool")) {
        const bool bezier = surface ? IsSingleSpan(*surface) : curve->IsSingleSpan();
        HevKrRefPtr<HevKrConvertBezierTopOperator> converter;
        if (!bezier && m_faces[d]) {
            CreateConvertBezierTopOperator(converter, OperatorConfig().Get());
        }
        if (converter) {
            converter->input = m_faces[d];
            converter->reference.Reset();
            converter->splitFlag = false;
            converter->keepEndTangents = true;
            converter->fixedPointWeight = kConvertFixedPointWeight;
            converter->smoothingFactorU = kConvertSmoothing;
            converter->smoothingFactorV = kConvertSmoothing;
            HevKrRefPtr<HevKrTopObject> converted;
            converter->Run(converted);
            if (surface && !converter->convertedFaces.empty() && converter->convertedFaces.front()) {
                converter->convertedFaces.front()->GetSurface(surfaceResult, true);
            } else if (curve && !converter->convertedEdges.empty() && converter->convertedEdges.front()) {
                converter->convertedEdges.front()->GetKernelCurve(curveResult, true, false, 0,
                                                                  kConvertCurveTolerance);
            }
        }
    }

    HevKrRefPtr<HevKrConfig> config = OperatorConfig();
    if (surfaceResult) {
        HevKrRefPtr<HevKrTopObject> body;
        if (untrim) {
            body = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromSurface(config.Get(), surfaceResult, 1));
        } else {
            RebuildFace(body, m_faces[d], surfaceResult);
        }
        if (!body) {
            return;
        }
        if (deviation >= 0.0) {
            // The smoother measures at its own sample points away from the
            // boundary, which its boundary fairing moves as well: the
            // deviation shown is the largest over a grid of the whole old
            // surface, each point measured to its nearest point of the new.
            LargestDistance(*surface, *surfaceResult, deviation, deviationPoint);
            ShowDeviation(deviation, deviationPoint);
        }
        m_faces[d] = body;
        m_surfaces[d] = surfaceResult;
        UpdateControlNet(d);
    } else if (curveResult) {
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromCurve(config.Get(), curveResult, false);
        if (!body) {
            return;
        }
        if (deviation >= 0.0) {
            ShowDeviation(deviation, deviationPoint);
        }
        m_faces[d] = HevKrRefPtr<HevKrTopObject>(body);
        m_curves[d] = curveResult;
        UpdateControlNet(d);
    }
}
