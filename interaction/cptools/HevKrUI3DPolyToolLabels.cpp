// The order label, the fix labels and the extrapolation arrows of the
// control-polygon tool.
#include "interaction/cptools/HevKrUI3DPolyTool.h"

void HevKrUI3DPolyTool::PlaceAuxHandles(bool) {}
void HevKrUI3DPolyTool::PlaceOrderHandle() {}
void HevKrUI3DPolyTool::UpdateOrderHandle() {}
void HevKrUI3DPolyTool::PlaceFixMarkers() {}
void HevKrUI3DPolyTool::OnPointCountChanged() {}
bool HevKrUI3DPolyTool::RebuildFixOptions() { return false; }
void HevKrUI3DPolyTool::PushFixCounts() {}
void HevKrUI3DPolyTool::RebuildFixOptionsAndPush() {}
void HevKrUI3DPolyTool::SetFixCounts(int, int) {}
void HevKrUI3DPolyTool::WriteFixCounts() {}
void HevKrUI3DPolyTool::SyncFixFromCurve() {}
void HevKrUI3DPolyTool::UpdateForceEntry() {}
