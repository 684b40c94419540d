// Polygon geometry of the control-polygon tool: loading and writing the
// polygon, planarity, curves on surfaces, planes and the curve edits.
#include "interaction/cptools/HevKrUI3DPolyTool.h"

#include "kernel/curves/KrxCurve.h"
#include "topology/HevKrTopObject.h"

bool HevKrUI3DPolyTool::LoadPoints(std::vector<Krx3DPoint>& polygon, bool, bool& planar) {
    polygon.clear();
    planar = false;
    return false;
}
void HevKrUI3DPolyTool::DetectPlanarity(bool, std::vector<Krx3DPoint>&, int) {}
void HevKrUI3DPolyTool::WritePoints(const std::vector<Krx3DPoint>&, bool, bool, bool) {}
bool HevKrUI3DPolyTool::ProjectPointOnSupport(int, Krx3DPoint&, bool) { return false; }
void HevKrUI3DPolyTool::SetPoints(const std::vector<Krx3DPoint>&) {}
void HevKrUI3DPolyTool::ComputeCurvePlane(const Krx3DPoint&, KrxMatPlane&, int) {}
void HevKrUI3DPolyTool::GetNormals(int, const std::vector<Krx3DPoint>&, std::vector<Krx3DVector>&,
                                   std::vector<Krx3DVector>&) {}
void HevKrUI3DPolyTool::GetSurfaceNormal(int, Krx3DVector&) {}
void HevKrUI3DPolyTool::SetCurves(const std::vector<HevKrRefPtr<HevKrTopObject>>&) {}
bool HevKrUI3DPolyTool::ContainsSameEntity(const std::vector<HevKrRefPtr<HevKrTopObject>>&, HevKrBaseUnknown*) {
    return false;
}
void HevKrUI3DPolyTool::InsertPoint() {}
void HevKrUI3DPolyTool::RemovePoint() {}
void HevKrUI3DPolyTool::InsertKnot() {}
void HevKrUI3DPolyTool::Harmonize() {}
void HevKrUI3DPolyTool::HarmonizeAngles() {}
void HevKrUI3DPolyTool::MakeMonotoneCurvature() {}
void HevKrUI3DPolyTool::Invert() {}
void HevKrUI3DPolyTool::FinishCurveEdit(KrxNurbsMonoForm&) {}
bool HevKrUI3DPolyTool::ReadMonoForm(HevKrRefPtr<KrxNurbsMonoForm>& out) {
    out.Reset();
    return false;
}
void HevKrUI3DPolyTool::GetWidenedBounds(double&, double&, double&, double&) const {}
