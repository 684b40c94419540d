/*
 * Holds the functions, the dialog factory maker and the last requested class name in
 * function-local statics, built on first use, so installing works even from another file's static
 * initialiser. The load looks them up by name.
 */
#include "host/plugin/ZorStartupServices.h"

#include <map>

#include "host/plugin/ZorBaseCommand.h"

namespace {
std::map<std::string, ZorServiceFunction>& Services() {
    static std::map<std::string, ZorServiceFunction> services;
    return services;
}
ZorDialogFactoryMaker& MakerCell() {
    static ZorDialogFactoryMaker maker;
    return maker;
}
std::string& RequestedCell() {
    static std::string requested;
    return requested;
}
}  // namespace

void SetStartupService(const std::string& name, ZorServiceFunction function) {
    if (function) {
        Services()[name] = std::move(function);
    } else {
        Services().erase(name);
    }
}

bool HasStartupService(const std::string& name) { return Services().count(name) != 0; }

bool RunStartupService(const std::string& name) {
    // An empty function is erased rather than stored, so a found entry can be called without
    // std::bad_function_call.
    const auto it = Services().find(name);
    return it != Services().end() && it->second();
}

void SetDialogFactoryMaker(ZorDialogFactoryMaker maker) { MakerCell() = std::move(maker); }

bool InstallModeDialogFactory(bool reduced) {
    // Kept before the maker is checked, so the name is known even when the answer is false.
    RequestedCell() = reduced ? "UiDlgFactoryLiteQt" : "UiDlgFactoryQt";
    if (!MakerCell()) {
        return false;
    }
    std::shared_ptr<HevKrUiDlgFactory> factory = MakerCell()(reduced);
    if (!factory) {
        return false;
    }
    SetCommandDialogFactory(std::move(factory));
    return true;
}

const std::string& RequestedDialogFactory() { return RequestedCell(); }
