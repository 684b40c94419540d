/*
 * Keeps one process-wide map from tool names to creator makers and starts a tool by looking its
 * name up, having the maker build a creator and moving that creator into the command starter.
 * Installing hands ZorLaunchTool to the host commands and connects a single bridge object, which
 * republishes the starter's events under the same command name. Tools may be registered before or
 * after the install, since the map is read only at launch.
 */
#include "host/plugin/ZorToolLauncher.h"

#include <map>
#include <utility>

#include "host/plugin/ZorToolCommandStart.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeatureDefinition.h"

namespace {

std::map<std::u16string, ZorToolCreatorMaker>& Makers() {
    // Built on the first call, so a registration made during static initialisation finds a ready
    // map.
    static std::map<std::u16string, ZorToolCreatorMaker> makers;
    return makers;
}

// Passes the starter's events on as the plug-in's tool-command events.
class StarterEventBridge : public HevKrEventSubscriber {
public:
    void Connect() {
        HevKrCommandStarter& starter = HevKrCommandStarter::Instance();
        Subscribe(&starter, HevKrCommandStarter::CommandStarted(), &StarterEventBridge::OnStarted, 0);
        Subscribe(&starter, HevKrCommandStarter::CommandStoped(), &StarterEventBridge::OnStopped, 0);
    }
    void OnStarted(HevKrCommandStarter::CommandStarted& event, HevKrEventSender&, int) {
        ZorToolCommandEvents::Instance().PublishStarted(event.name.ToStdString());
    }
    void OnStopped(HevKrCommandStarter::CommandStoped& event, HevKrEventSender&, int) {
        ZorToolCommandEvents::Instance().PublishStopped(event.name.ToStdString());
    }
};

HevKrRefPtr<StarterEventBridge>& Bridge() {
    static HevKrRefPtr<StarterEventBridge> bridge;
    return bridge;
}

}  // namespace

bool RegisterToolCreator(const std::u16string& name, ZorToolCreatorMaker maker) {
    if (!maker) return false;
    return Makers().emplace(name, std::move(maker)).second;
}

void UnregisterToolCreator(const std::u16string& name) { Makers().erase(name); }

bool HasToolCreator(const std::u16string& name) { return Makers().count(name) != 0; }

bool ZorLaunchTool(const std::u16string& name, const HevKrWString& label,
                   const std::shared_ptr<HevKrUiDlgFactory>& factory) {
    const auto found = Makers().find(name);
    if (found == Makers().end()) return false;
    // The maker runs anew for each launch because the starter takes the creator over; the map
    // keeps only the maker.
    std::unique_ptr<HevKrCommandCreator> creator = found->second(label, factory);
    if (!creator) return false;
    HevKrCommandStarter::Instance().Start(std::move(creator));
    return true;
}

void ZorInstallToolLauncher() {
    SetToolCommandLauncher(&ZorLaunchTool);
    // A repeated install sets the launcher again but keeps the connected bridge.
    if (!Bridge()) {
        Bridge() = HevKrRefPtr<StarterEventBridge>::Adopt(new StarterEventBridge());
        Bridge()->Connect();
    }
}

void ZorRemoveToolLauncher() {
    SetToolCommandLauncher({});
    if (Bridge()) {
        // The subscriptions end before the pointer is dropped; the emptied pointer then lets a
        // later install connect a new bridge.
        Bridge()->UnsubscribeAll();
        Bridge() = nullptr;
    }
}
