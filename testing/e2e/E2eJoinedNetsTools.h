// The joined-nets run's reads of the plug-in's control-point tools, for a
// program or module that has the plug-in's code at hand (the headless run
// links it in; zorhost's probe binds to the loaded plug-in): the running
// control-point command's dialog, its mesh and polygon arrays, their first
// joined tools.
#pragma once

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/cptools/HevKrUI3DPolyArray.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "interaction/dialogs/RynModelingCmdDlg.h"
#include "testing/e2e/E2eJoinedNets.h"

namespace orvane_e2e {

// The dialog of the running control-point (or matching) command; null when
// none runs.
inline RynModelingCmdDlg* JnRunningDialog()
{
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        if (auto* dialog = running ? dynamic_cast<RynModelingCmdDlg*>(running->GetDialog()) : nullptr) return dialog;
    }
    return nullptr;
}

inline bool JnJoinedNet(int& rows, int& columns, bool& shown, int& itemToolsShown)
{
    RynModelingCmdDlg* dialog = JnRunningDialog();
    auto* mesh = dialog ? dynamic_cast<HevKrUI3DMeshArray*>(dialog->GetCell(RynModelingCmdDlg::ControlNetArray))
                        : nullptr;
    HevKrUI3DMeshTool* joined = mesh && mesh->IsJoined() ? mesh->GetJoinedTool(0) : nullptr;
    if (!joined) return false;
    rows = joined->GetNetRowCount();
    columns = joined->GetNetColumnCount();
    shown = joined->IsShownNow();
    itemToolsShown = 0;
    for (int k = 0; HevKrUI3DMeshTool* item = mesh->GetItemTool(k); ++k) itemToolsShown += item->IsShownNow() ? 1 : 0;
    return true;
}

inline bool JnJoinedPolygon(int& points, bool& shown)
{
    RynModelingCmdDlg* dialog = JnRunningDialog();
    auto* poly = dialog ? dynamic_cast<HevKrUI3DPolyArray*>(dialog->GetCell(RynModelingCmdDlg::ControlPolygonArray))
                        : nullptr;
    HevKrUI3DPolyTool* joined = poly && poly->IsJoined() ? poly->GetJoinedTool(0) : nullptr;
    if (!joined) return false;
    points = joined->GetPointCount();
    shown = joined->IsShownNow();
    return true;
}

inline JnToolReads JnPlugInToolReads()
{
    JnToolReads reads;
    reads.joinedNet = &JnJoinedNet;
    reads.joinedPolygon = &JnJoinedPolygon;
    return reads;
}

}  // namespace orvane_e2e
