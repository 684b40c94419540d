// The tools' way in: each tool offers the creator of its command object
// under its English name ("Fillet"); a host tool command finds it here and
// has the command starter start it. The starter's started and stopped
// events reach the host commands' UI wrappers as the plug-in's tool-command
// events, so their check marks follow the running tools.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/HevKrString.h"

class HevKrCommandCreator;
class HevKrUiDlgFactory;

// Makes the creator of a tool's command for one start, with the label and
// the dialog factory the host command hands on.
using ZorToolCreatorMaker = std::function<std::unique_ptr<HevKrCommandCreator>(
    const HevKrWString& label, const std::shared_ptr<HevKrUiDlgFactory>& factory)>;

// Offers a tool under its English name; false (keeping the first) when the
// name is taken or the maker is empty.
bool RegisterToolCreator(const std::u16string& name, ZorToolCreatorMaker maker);
void UnregisterToolCreator(const std::u16string& name);
bool HasToolCreator(const std::u16string& name);

// Starts the named tool through the command starter: false when no tool is
// offered under the name or its maker made no creator; true once the
// starter has the creator, whatever it then did with it.
bool ZorLaunchTool(const std::u16string& name, const HevKrWString& label,
                   const std::shared_ptr<HevKrUiDlgFactory>& factory);

// Makes ZorLaunchTool the host commands' launcher and passes the starter's
// events on; the removal undoes both.
void ZorInstallToolLauncher();
void ZorRemoveToolLauncher();
