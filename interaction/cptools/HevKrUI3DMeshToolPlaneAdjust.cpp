// Plane adjustment of the rows and columns of a control net.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"

void HevKrUI3DMeshTool::PlaneAdjustNet(HevKrUI3DMeshManipData&, int, bool, int, int) {}
void HevKrUI3DMeshTool::AdjustToPlanes(HevKrUI3DMeshManipData&, int, bool) {}
bool HevKrUI3DMeshTool::ComputeAdjustPlane(HevKrUI3DMeshManipData&, const std::vector<Krx3DPoint>&, int, double,
                                           const Krx3DVector&, const Krx3DVector&, KrxMatPlane&) {
    return false;
}
bool HevKrUI3DMeshTool::ComputeAdjustLine(HevKrUI3DMeshManipData&, const std::vector<Krx3DPoint>&, int, double,
                                          Krx3DLine&) {
    return false;
}
bool HevKrUI3DMeshTool::FitPolylinePlane(const std::vector<Krx3DPoint>&, KrxMatPlane&) { return false; }
void HevKrUI3DMeshTool::FitCurveThroughLine(HevKrUI3DMeshManipData&, bool, int, int) {}
void HevKrUI3DMeshTool::SmoothLine(HevKrUI3DMeshManipData&, bool, int) {}
void HevKrUI3DMeshTool::AlignPointWithNeighbours(HevKrUI3DMeshManipData&, int, int, int, int, int) {}
void HevKrUI3DMeshTool::PlacePointOnRowAndColumnPlanes(HevKrUI3DMeshManipData&, int, int) {}
void HevKrUI3DMeshTool::PlacePointOnSelectionPlane(HevKrUI3DMeshManipData&, int, int) {}
