// The group probe of zorhost's control-point runs: reads the group of the
// running control-point modelling or matching command's dialog, built into
// a module that carries none of the plug-in's code and is linked against
// ZorPlugin.so by its path, so that once zorhost has loaded the plug-in it
// reads that plug-in's group.
#include "zorhost/tests/gl/ZorhostModelingProbe.h"

#include <string>

#include "framework/HevKrParValue.h"
#include "interaction/commands/HevKrCommand.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrParUI* ZjnRunningGroup()
{
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        HevKrWString type;
        std::string key;
        if (!running || !running->GetFeatureTypeNames(type, key)) continue;
        if (type != HevKrWString(u"HevKrXModelingCmd") && type != HevKrWString(u"HevKrXMatching")) continue;
        auto* dialog = dynamic_cast<HevKrUIDialogModel*>(running->GetDialog());
        if (dialog && dialog->GetGroup()) return dialog->GetGroup();
    }
    return nullptr;
}

HevKrWString ZjnName(const char* name)
{
    std::u16string wide;
    for (const char* c = name; *c; ++c) wide += static_cast<char16_t>(*c);
    return HevKrWString(wide.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool ZjnModelingGroupInt(const char* name, int& value)
{
    HevKrParUI* group = ZjnRunningGroup();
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
