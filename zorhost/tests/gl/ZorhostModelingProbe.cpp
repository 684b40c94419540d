// The group probe of zorhost's control-point runs: reads the group of the
// running control-point modelling or matching command's dialog, built into
// a module that carries none of the plug-in's code and is linked against
// ZorPlugin.so by its path, so that once zorhost has loaded the plug-in it
// reads that plug-in's group.
#include "zorhost/tests/gl/ZorhostModelingProbe.h"

#include <string>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParValue.h"
#include "interaction/commands/HevKrCommand.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/dialogs/RynModelingCmdDlg.h"
#include "model/parameters/HevKrParUI.h"
#include "testing/e2e/E2eJoinedNetsTools.h"

namespace {

// Goes through the running commands in the order GetRunningNames gives them and returns the first
// dialog that fits, so with two fitting commands running the earlier name wins. The pointer is
// borrowed and looked up anew on each call, not kept between calls.
RynModelingCmdDlg* ZjnRunningDialog()
{
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        HevKrWString type;
        std::string key;
        // The type is compared only after GetFeatureTypeNames has reported success; a name that
        // finds no command is passed over.
        if (!running || !running->GetFeatureTypeNames(type, key)) continue;
        if (type != HevKrWString(u"HevKrXModelingCmd") && type != HevKrWString(u"HevKrXMatching")) continue;
        // A command of the right type whose dialog is null or of another class does not end the
        // search; the loop goes on to the next name.
        if (auto* dialog = dynamic_cast<RynModelingCmdDlg*>(running->GetDialog())) return dialog;
    }
    return nullptr;
}

HevKrParUI* ZjnRunningGroup()
{
    RynModelingCmdDlg* dialog = ZjnRunningDialog();
    return dialog ? dialog->GetGroup() : nullptr;
}

// Widens byte by byte without decoding, so the name must be plain ASCII, and it must be non-null
// and end in a zero.
HevKrWString ZjnName(const char* name)
{
    std::u16string wide;
    for (const char* c = name; *c; ++c) wide += static_cast<char16_t>(*c);
    return HevKrWString(wide.c_str());
}

}  // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by the plain string in the
// header's name constants.
extern "C" __attribute__((visibility("default"))) bool ZjnModelingGroupInt(const char* name, int& value)
{
    HevKrParUI* group = ZjnRunningGroup();
    // Presence is tested before the read, so a missing name returns false and leaves the caller's
    // value untouched.
    if (!group || !group->GetValue(ZjnName(name))) return false;
    value = group->GetInt(ZjnName(name));
    return true;
}

extern "C" __attribute__((visibility("default"))) bool ZjnModelingGroupBool(const char* name, bool& value)
{
    HevKrParUI* group = ZjnRunningGroup();
    if (!group || !group->GetValue(ZjnName(name))) return false;
    value = group->GetBool(ZjnName(name));
    return true;
}

extern "C" __attribute__((visibility("default"))) bool ZjnModelingDialogType(int& type)
{
    RynModelingCmdDlg* dialog = ZjnRunningDialog();
    if (!dialog) return false;
    type = dialog->GetDialogType();
    return true;
}

extern "C" __attribute__((visibility("default"))) bool ZjnJoinedNet(int& rows, int& columns, bool& shown,
                                                                    int& itemToolsShown)
{
    return orvane_e2e::JnJoinedNet(rows, columns, shown, itemToolsShown);
}

extern "C" __attribute__((visibility("default"))) bool ZjnJoinedPolygon(int& points, bool& shown)
{
    return orvane_e2e::JnJoinedPolygon(points, shown);
}

extern "C" __attribute__((visibility("default"))) bool ZjnMatchList(int& names, int& tolerancesOk)
{
    HevKrParUI* group = ZjnRunningGroup();
    if (!group) return false;
    HevKrRefPtr<HevKrParValue> list;
    group->FindValue(HevKrWString(u"MatchNameList"), list);
    // A group without the list still counts as success, with 0 names; false is kept for no running
    // group.
    names = list ? static_cast<int>(list->GetWStrings().size()) : 0;
    HevKrRefPtr<HevKrParBase> ok = group->FindParameter(HevKrWString(u"MatchTolerancesOK"), 0);
    // The cast gives null both for a missing parameter and for one that is not a HevKrParValue,
    // and either is reported as -1. The reference in ok must outlive the raw pointer.
    auto* okValue = dynamic_cast<HevKrParValue*>(ok.Get());
    tolerancesOk = okValue ? okValue->GetInt() : -1;
    return true;
}

extern "C" __attribute__((visibility("default"))) bool ZjnTolerances(double& point, double& normal)
{
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    // Evaluated left to right: when only the second lookup fails, point may already have been
    // written, so use neither number after false.
    return options && options->GetDouble(u"PointTolerance", point) && options->GetDouble(u"NewNormalTolerance", normal);
}
