// The rail mode of the blend: reshaping a finished blend surface so that its
// far side follows the near rail. The surface's first parameter runs across
// the blend from rail to rail, the second along the rails.
//
// Value mode cuts every cross section to a fixed length measured from the
// near rail and refits the surface through the cut sections. Geometric mode
// would cut the sections at an offset of the near rail on the surface; the
// offset-curve operator of this system yields no curve, so that mode can
// never find its far boundary and answers false.
//
// Every failure answers false and leaves the list as it was; the caller
// reports it.
#include "operators/base/HevKrTopBlendOperator.h"

#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kRailModeDistanceTolerance = 1e-8;
constexpr int kRailModeDistanceIterations = 3;
constexpr int kRailModeSectionExtensions = 3;
constexpr double kRailModeLengthTolerance = 0.001;
constexpr double kRailModeHalfDegree = 0.00872664626;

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
    HevKrRefPtr<KrxNurbsDiPar> surface = surfaces.front();
    if (!RailModeSurfaceIsUsable(*surface)) return false;

    // Mode and near side.
    const bool nearAtEnd = boundary1OffsetMode >= 1;
    const bool valueMode = nearAtEnd ? boundary1OffsetMode == 2 : boundary2OffsetMode == 2;
    const double offset = nearAtEnd ? boundary1OffsetValue : boundary2OffsetValue;
    // The far boundary of geometric mode comes from the offset-curve
    // operator, which yields no curve here.
    if (!valueMode) return false;
    if (!std::isfinite(offset) || !(offset > 0.0)) return false;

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

    // Rails closer than 1: widen the surface across the blend first (the
    // corner distances count as 1 in value mode).
    const double ratio = 1.0 / railDistance;
    if (ratio > 1.0) {
        const double g = ratio + 0.001;
        const double a = surface->GetStartU(), b = surface->GetEndU();
        const double startU = nearAtEnd ? b - (b - a) * g : a;
        const double endU = nearAtEnd ? b : a + (b - a) * g;
        KrxNurbsDiParExtrapolation widen(surface.Get(), startU, endU, surface->GetStartV(), surface->GetEndV(), true,
                                         1);
        widen.Compute();
        HevKrRefPtr<KrxNurbsDiPar> wider;
        widen.GetResult(wider);
        if (wider) surface = wider;
    }

    // Sections across the blend, each cut to the offset from the near side.
    const double vs = surface->GetStartV(), ve = surface->GetEndV();
    const int sectionCount = 2 * surface->GetNumberOfControlPointsV() + 1;
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> sections;
    std::vector<double> stations;
    for (int i = 0; i < sectionCount; ++i) {
        const double v = vs + i * (ve - vs) / (sectionCount - 1);
        HevKrRefPtr<KrxNurbsMonoForm> section = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(v, false));
        if (!section) return false;
        if (nearAtEnd) section->Reverse();
        section = RailModeCutSection(section, offset);
        if (!section) return false;
        if (nearAtEnd) section->Reverse();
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
