// The rail mode of the blend: reshaping a finished blend surface so that its
// far side follows the near rail. The surface's first parameter runs across
// the blend from rail to rail, the second along the rails.
//
// Value mode cuts every cross section to a fixed length measured from the
// near rail; geometric mode cuts them at an offset of the near rail on the
// (widened) surface, at the distances the blend spans at its two ends. The
// surface is then refitted through the cut sections.
//
// Every failure answers false and leaves the list as it was; the caller
// reports it.
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/base/HevKrTopOffsetCrvOperator.h"

#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kRailModeDistanceTolerance = 1e-8;
constexpr int kRailModeDistanceIterations = 3;
constexpr int kRailModeSectionExtensions = 3;
constexpr double kRailModeLengthTolerance = 0.001;
constexpr double kRailModeHalfDegree = 0.00872664626;
constexpr int kRailModeRowExtensions = 3;
constexpr double kRailModeMinimumRowExtension = 0.01;
constexpr int kRailModeSurfaceExtensions = 3;
constexpr double kRailModeGrowth = 1.1;
constexpr double kRailModeCornerAcceptance = 0.02;
constexpr int kRailModeRetryIterations = 7;

// What geometric mode finds: the far boundary, the corner distances and the
// first-parameter bound of the widened surface it was found on.
struct RailModeFarSide {
    HevKrRefPtr<KrxNurbsMonoForm> boundary;
    double d0 = 0.0, d1 = 0.0;
    double bound = 0.0;
};

// The far boundary along an offset of the near rail on the surface widened
// across the blend; false when the topology factory is missing or no
// accepted offset curve is found in three attempts.
bool RailModeFindFarSide(const HevKrRefPtr<KrxNurbsDiPar>& surface, bool nearAtEnd, double railDistance,
                         const HevKrRefPtr<HevKrConfig>& configuration, RailModeFarSide& out) {
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (!factory) return false;
    const int countU = surface->GetNumberOfControlPointsU();
    const int countV = surface->GetNumberOfControlPointsV();
    const double us = surface->GetStartU(), ue = surface->GetEndU();
    const double vs = surface->GetStartV(), ve = surface->GetEndV();
    HevKrRefPtr<KrxNurbsMonoForm> row =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetControlRowCurve(nearAtEnd ? countU - 1 : 0, true));
    HevKrRefPtr<KrxNurbsMonoForm> farRow =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetControlRowCurve(nearAtEnd ? 0 : countU - 1, true));
    if (!row || !farRow) return false;
    Krx3DPoint corner0, corner1;
    surface->GetControlPoint(nearAtEnd ? 0 : countU - 1, 0, corner0);
    surface->GetControlPoint(nearAtEnd ? 0 : countU - 1, countV - 1, corner1);
    const double* e0 = corner0.GetData();
    const double* e1 = corner1.GetData();

    // Lengthen the near row until both far corners lie within its ends.
    for (int attempt = 0; attempt < kRailModeRowExtensions; ++attempt) {
        const double start = row->GetStartParameter(), end = row->GetEndParameter();
        double ps[3], ts[3], pe[3], te[3];
        row->Evaluate(start, ps, ts);
        row->Evaluate(end, pe, te);
        const double ls = Vec3Length(ts);
        const double le = Vec3Length(te);
        if (!(ls > 0.0) || !(le > 0.0)) return false;
        double s0 = 0.0, s1 = 0.0;
        for (int c = 0; c < 3; ++c) {
            s0 -= (e0[c] - ps[c]) * ts[c] / ls;
            s1 += (e1[c] - pe[c]) * te[c] / le;
        }
        if (s0 <= 0.0 && s1 <= 0.0) break;
        const double newStart = s0 > 0.0 ? start - std::max(kRailModeMinimumRowExtension, s0 + 0.001) : start;
        const double newEnd = s1 > 0.0 ? end + std::max(kRailModeMinimumRowExtension, s1 + 0.001) : end;
        KrxMonoFormExtrapolation extension(row.Get(), newStart, newEnd, 1, 1);
        extension.Compute();
        HevKrRefPtr<KrxNurbsMonoForm> longer;
        extension.GetResult(longer);
        if (longer) row = longer;
    }

    // The corners' feet on the row and their distances.
    double p0 = row->GetStartParameter(), p1 = row->GetEndParameter();
    const double d0 = PointCurveDistance(row.Get(), corner0, p0, false, 0.0);
    const double d1 = PointCurveDistance(row.Get(), corner1, p1, false, 0.0);
    if (!std::isfinite(d0) || !std::isfinite(d1) || d0 < 0.0 || d1 < 0.0) return false;
    const double f = std::max(std::max(d0, d1) / railDistance, kRailModeGrowth);

    // The near row between the feet as a curve body.
    HevKrRefPtr<KrxNurbsMonoForm> cut = HevKrMakeRef<KrxNurbsMonoForm>(*row);
    const double lo = std::min(p0, p1), hi = std::max(p0, p1);
    if (!(hi > lo)) return false;
    {
        KrxCurve* rest = nullptr;
        if (hi < cut->GetEndParameter()) cut->Split(hi, false, rest);
        if (rest) rest->Release();
        rest = nullptr;
        if (lo > cut->GetStartParameter()) cut->Split(lo, true, rest);
        if (rest) rest->Release();
    }
    const HevKrRefPtr<HevKrTopBody> curveBody =
        factory->CreateBodyFromCurve(configuration.Get(), HevKrRefPtr<KrxCurve>(cut), true);
    if (!curveBody) return false;
    double middle[3];
    farRow->Evaluate(0.5 * (farRow->GetStartParameter() + farRow->GetEndParameter()), middle);
    double bound = nearAtEnd ? ue - f * (ue - us) : us + f * (ue - us);

    const double margin = 0.1 * (ve - vs);
    for (int attempt = 0; attempt < kRailModeSurfaceExtensions; ++attempt) {
        if (attempt > 0) bound = nearAtEnd ? ue - (ue - bound) * f : us + (bound - us) * f;
        KrxNurbsDiParExtrapolation widen(surface.Get(), nearAtEnd ? bound : us, nearAtEnd ? ue : bound, vs - margin,
                                         ve + margin, true, 1);
        widen.Compute();
        HevKrRefPtr<KrxNurbsDiPar> wider;
        widen.GetResult(wider);
        if (!wider) continue;
        const HevKrRefPtr<HevKrTopBody> surfaceBody = factory->CreateBodyFromSurface(configuration.Get(), wider, 1);
        if (!surfaceBody) continue;
        // The side of the offset: towards the far row.
        double pm[3], tm[3];
        cut->Evaluate(0.5 * (cut->GetStartParameter() + cut->GetEndParameter()), pm, tm);
        Krx3DPoint foot;
        Krx3DVector w;
        surfaceBody->ClosestPoint(Krx3DPoint(pm[0], pm[1], pm[2]), &foot, &w, 0.0);
        const Krx3DVector side = w.Cross(Krx3DVector(tm[0], tm[1], tm[2]));
        const double toward = side.Dot(Krx3DVector(middle[0] - pm[0], middle[1] - pm[1], middle[2] - pm[2]));
        const double sign = toward < 0.0 ? -1.0 : 1.0;
        HevKrRefPtr<HevKrTopOffsetCrvOperator> offsetOperator;
        CreateTopOffsetCrvOperator(offsetOperator, configuration.Get());
        if (!offsetOperator) return false;
        offsetOperator->SetInput(curveBody, surfaceBody, nullptr);
        offsetOperator->SetOffsetLaw({p0, p1}, {sign * d0, sign * d1}, 1);
        offsetOperator->SetOptions(0, 0, false, false);
        offsetOperator->Execute();
        HevKrRefPtr<HevKrTopObject> offsetResult;
        offsetOperator->GetResult(offsetResult);
        HevKrRefPtr<KrxNurbsMonoForm> boundary;
        if (auto* body = dynamic_cast<HevKrTopBody*>(offsetResult.Get())) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            body->GetEdges(edges);
            if (edges.size() == 1 && edges.front()) {
                HevKrRefPtr<KrxCurve> curve;
                edges.front()->GetKernelCurve(curve, false, false, 0, 0.001);
                if (auto* form = dynamic_cast<KrxNurbsMonoForm*>(curve.Get())) boundary = HevKrRefPtr<KrxNurbsMonoForm>(form);
            }
        }
        if (!boundary) continue;
        // Found: no further attempt; the boundary must pass by both corners.
        double t = 0.0;
        const double c0 = PointCurveDistance(boundary.Get(), corner0, t, false, 0.0);
        const double c1 = PointCurveDistance(boundary.Get(), corner1, t, false, 0.0);
        if (!(c0 >= 0.0 && c0 <= kRailModeCornerAcceptance && c1 >= 0.0 && c1 <= kRailModeCornerAcceptance)) {
            return false;
        }
        out.boundary = boundary;
        out.d0 = d0;
        out.d1 = d1;
        out.bound = bound;
        return true;
    }
    return false;
}

bool RailModeSurfaceIsUsable(const KrxNurbsDiPar& surface) {
    if (surface.GetNumberOfControlPointsU() < 2 || surface.GetNumberOfControlPointsV() < 2) return false;
    if (!(surface.GetEndU() > surface.GetStartU()) || !(surface.GetEndV() > surface.GetStartV())) return false;
    for (int i = 0; i < surface.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < surface.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            surface.GetControlPoint(i, j, p);
            if (!std::isfinite(p.GetX()) || !std::isfinite(p.GetY()) || !std::isfinite(p.GetZ())) return false;
        }
    }
    return true;
}

// The section cut to the target length from its start, or null. The section
// is lengthened along its end extension (at most three times) while it is
// shorter than the target.
HevKrRefPtr<KrxNurbsMonoForm> RailModeCutSection(HevKrRefPtr<KrxNurbsMonoForm> section, double target) {
    double length = 0.0;
    {
        KrxCurveLength measure(section.Get(), 0, kRailModeLengthTolerance);
        length = measure.GetTotalLength();
    }
    for (int attempt = 0; attempt < kRailModeSectionExtensions && length < target - kRailModeLengthTolerance;
         ++attempt) {
        if (!(length > 0.0)) return {};
        const double start = section->GetStartParameter();
        const double end = section->GetEndParameter();
        KrxMonoFormExtrapolation extension(section.Get(), start,
                                           start + (end - start) * (target + kRailModeLengthTolerance) / length, 1, 1);
        extension.Compute();
        HevKrRefPtr<KrxNurbsMonoForm> longer;
        extension.GetResult(longer);
        if (!longer) return {};
        section = longer;
        KrxCurveLength measure(section.Get(), 0, kRailModeLengthTolerance);
        length = measure.GetTotalLength();
    }
    if (!std::isfinite(length) || length < target - kRailModeLengthTolerance) return {};
    double cut = section->GetEndParameter();
    {
        KrxCurveLength measure(section.Get(), 0, kRailModeLengthTolerance);
        cut = measure.ParameterAtLengthFromStart(target);
    }
    if (!std::isfinite(cut)) return {};
    if (cut < section->GetEndParameter() - 1e-12) {
        KrxCurve* rest = nullptr;
        const int done = section->Split(cut, false, rest);
        if (rest) rest->Release();
        if (!done) return {};
    }
    return section;
}

}  // namespace

bool HevKrTopBlendOperator::ApplyRailMode(SurfaceList& surfaces) {
    if (surfaces.size() != 1 || !surfaces.front()) return false;
    if (!RailModeSurfaceIsUsable(*surfaces.front())) return false;
    // A working copy: extending a surface switches its extrapolation on, and
    // the surface in the list stays as it is until it is replaced.
    HevKrRefPtr<KrxNurbsDiPar> surface = HevKrMakeRef<KrxNurbsDiPar>(*surfaces.front());

    // Mode and near side.
    const bool nearAtEnd = boundary1OffsetMode >= 1;
    const bool valueMode = nearAtEnd ? boundary1OffsetMode == 2 : boundary2OffsetMode == 2;
    const double offset = nearAtEnd ? boundary1OffsetValue : boundary2OffsetValue;
    if (valueMode && (!std::isfinite(offset) || !(offset > 0.0))) return false;

    const int countU = surface->GetNumberOfControlPointsU();
    // D: the smallest distance between the two rail rows.
    HevKrRefPtr<KrxNurbsMonoForm> row0 = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetControlRowCurve(0, true));
    HevKrRefPtr<KrxNurbsMonoForm> row1 =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetControlRowCurve(countU - 1, true));
    if (!row0 || !row1) return false;
    double t0 = row0->GetStartParameter(), t1 = row1->GetStartParameter();
    if (CurveCurveDistance(row0.Get(), row1.Get(), t0, t1, false, kRailModeDistanceTolerance,
                           kRailModeDistanceIterations, 0.0, 0.0, 0) < 0.0) {
        return false;
    }
    double p0[3] = {0.0, 0.0, 0.0}, p1[3] = {0.0, 0.0, 0.0};
    row0->Evaluate(t0, p0);
    row1->Evaluate(t1, p1);
    const double railDistance = std::sqrt((p0[0] - p1[0]) * (p0[0] - p1[0]) + (p0[1] - p1[1]) * (p0[1] - p1[1]) +
                                          (p0[2] - p1[2]) * (p0[2] - p1[2]));
    if (!std::isfinite(railDistance) || !(railDistance > 0.0)) return false;

    RailModeFarSide farSide;
    if (!valueMode && !RailModeFindFarSide(surface, nearAtEnd, railDistance, configuration, farSide)) return false;

    // Far corners beyond the rails' distance (in value mode the corners
    // count as 1 away, so rails closer than 1): widen the surface across the
    // blend first, to the bound geometric mode found its boundary on.
    const double ratio = valueMode ? 1.0 / railDistance : std::max(farSide.d0, farSide.d1) / railDistance;
    if (ratio > 1.0) {
        const double g = ratio + 0.001;
        const double a = surface->GetStartU(), b = surface->GetEndU();
        double startU = nearAtEnd ? b - (b - a) * g : a;
        double endU = nearAtEnd ? b : a + (b - a) * g;
        if (!valueMode) (nearAtEnd ? startU : endU) = farSide.bound;
        KrxNurbsDiParExtrapolation widen(surface.Get(), startU, endU, surface->GetStartV(), surface->GetEndV(), true,
                                         1);
        widen.Compute();
        HevKrRefPtr<KrxNurbsDiPar> wider;
        widen.GetResult(wider);
        if (wider) surface = wider;
    }

    // Sections across the blend, each cut to the offset from the near side.
    const double vs = surface->GetStartV(), ve = surface->GetEndV();
    int sectionCount = 2 * surface->GetNumberOfControlPointsV() + 1;
    if (farSide.boundary)
        sectionCount = std::max(sectionCount, 2 * farSide.boundary->GetNumberOfControlPoints() + 1);
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> sections;
    std::vector<double> stations;
    for (int i = 0; i < sectionCount; ++i) {
        const double v = vs + i * (ve - vs) / (sectionCount - 1);
        HevKrRefPtr<KrxNurbsMonoForm> section = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(v, false));
        if (!section) return false;
        if (valueMode) {
            if (nearAtEnd) section->Reverse();
            section = RailModeCutSection(section, offset);
            if (!section) return false;
            if (nearAtEnd) section->Reverse();
        } else {
            double tn = farSide.boundary->GetStartParameter(), tc = section->GetStartParameter();
            double distance = CurveCurveDistance(farSide.boundary.Get(), section.Get(), tn, tc, false,
                                                 kRailModeDistanceTolerance, kRailModeDistanceIterations, 0.0, 0.0, 0);
            if (distance > approximationTolerance) {
                distance = CurveCurveDistance(farSide.boundary.Get(), section.Get(), tn, tc, false,
                                              kRailModeDistanceTolerance, kRailModeRetryIterations, 0.0, 0.0, 0);
            }
            if (distance < 0.0) return false;
            // A cut within the split's margin of the far end leaves the
            // section whole (the far boundary runs through its end); one at
            // the near end leaves nothing.
            const double cs = section->GetStartParameter(), ce = section->GetEndParameter();
            const double margin = 0.001 * (ce - cs);
            const bool atFarEnd = nearAtEnd ? tc < cs + margin : tc > ce - margin;
            const bool atNearEnd = nearAtEnd ? tc > ce - margin : tc < cs + margin;
            if (atNearEnd) return false;
            if (!atFarEnd && tc > cs && tc < ce) {
                KrxCurve* rest = nullptr;
                const int done = section->Split(tc, nearAtEnd, rest);
                if (rest) rest->Release();
                if (!done) return false;
            }
        }
        sections.push_back(section);
        stations.push_back(v);
    }

    // The grid: the control points of the sections, section by section.
    const int pointsPerSection = sections.front()->GetNumberOfControlPoints();
    std::vector<double> grid;
    grid.reserve(static_cast<size_t>(3 * pointsPerSection * sectionCount));
    for (const HevKrRefPtr<KrxNurbsMonoForm>& section : sections) {
        if (section->GetNumberOfControlPoints() != pointsPerSection) return false;
        for (int j = 0; j < pointsPerSection; ++j) {
            Krx3DPoint p;
            section->GetControlPoint(0, j, p);
            if (!std::isfinite(p.GetX()) || !std::isfinite(p.GetY()) || !std::isfinite(p.GetZ())) return false;
            grid.push_back(p.GetX());
            grid.push_back(p.GetY());
            grid.push_back(p.GetZ());
        }
    }

    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateDiParFitting(fitting, surface->GetKnotVectorV(), sections.front()->GetKnotVectorConst(), 3,
                       pointsPerSection, sectionCount, stations, grid, &configuration);
    if (!fitting) return false;
    if (offsetWithTolerance) {
        if (!fitting->FitSurface(approximationTolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                 kRailModeHalfDegree, 0.1, 0.0, 1)) {
            return false;
        }
    } else if (!fitting->Solve()) {
        return false;
    }
    HevKrRefPtr<KrxNurbsDiPar> fitted;
    fitting->GetResultSurface(fitted);
    if (!fitted || !RailModeSurfaceIsUsable(*fitted)) return false;
    // The fitting runs along the sections' stations first; the blend keeps
    // its first parameter across.
    fitted->SwapUV();
    surfaces.front() = fitted;
    return true;
}
