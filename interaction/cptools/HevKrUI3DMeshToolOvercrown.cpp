// Overcrowning of the control-net tool's surface.
#include "interaction/cptools/HevKrUI3DMeshTool.h"

bool HevKrUI3DMeshTool::ComputeOvercrown(HevKrRefPtr<KrxNurbsDiPar>& surface, bool alongRow, int type, double length) {
    (void)surface, (void)alongRow, (void)type, (void)length;
    return false;
}
