// The dialog registrations as the host finds them: the built plug-in module
// loaded by dlopen, its own registries read through their exported accessors.
// Every dialog class registers itself by a static initialiser that nothing
// else references, so only a whole link of the dialogs library keeps it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qtui/app/ZorUiDlgFactoryQt.h"

namespace {

void* Module()
{
    static void* handle = dlopen(ZOR_PLUGIN_MODULE, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

using RegistryAccessor = ZorUiQt::UiDialogRegistry& (*)();

ZorUiQt::UiDialogRegistry* ModuleRegistry(const char* symbol)
{
    auto accessor = reinterpret_cast<RegistryAccessor>(dlsym(Module(), symbol));
    return accessor ? &accessor() : nullptr;
}

// (name, reduced) of every registration written in the dialogs' sources.
std::vector<std::pair<std::string, bool>> RegistrationsInSources()
{
    std::vector<std::pair<std::string, bool>> found;
    const std::regex registration(R"(ZOR_REGISTER_UI_DIALOG(_LITE)?\s*\(\s*"([^"]+)\")");
    for (const auto& entry : std::filesystem::directory_iterator(QTUI_DIALOGS_SOURCE_DIR)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string content = text.str();
        for (std::sregex_iterator it(content.begin(), content.end(), registration), end; it != end; ++it)
            found.emplace_back((*it)[2].str(), (*it)[1].matched);
    }
    return found;
}

}  // namespace

TEST(PlugInDialogs, DialogsLibraryIsLinkedWhole)
{
    ASSERT_NE(Module(), nullptr) << dlerror();
    // The dialog frame's vtable: nothing in the plug-in names the frame yet,
    // so only a whole link brings its object file in.
    EXPECT_NE(dlsym(Module(), "_ZTVN7ZorUiQt8UiDialogE"), nullptr);
    EXPECT_NE(ModuleRegistry("_ZN14UiDlgFactoryQt8RegistryB5cxx11Ev"), nullptr);
    EXPECT_NE(ModuleRegistry("_ZN18UiDlgFactoryLiteQt8RegistryB5cxx11Ev"), nullptr);
}

TEST(PlugInDialogs, EveryRegisteredDialogIsFoundInTheModulesRegistries)
{
    ASSERT_NE(Module(), nullptr) << dlerror();
    ZorUiQt::UiDialogRegistry* full = ModuleRegistry("_ZN14UiDlgFactoryQt8RegistryB5cxx11Ev");
    ZorUiQt::UiDialogRegistry* reduced = ModuleRegistry("_ZN18UiDlgFactoryLiteQt8RegistryB5cxx11Ev");
    ASSERT_NE(full, nullptr);
    ASSERT_NE(reduced, nullptr);
    for (const auto& [name, isReduced] : RegistrationsInSources()) {
        const ZorUiQt::UiDialogRegistry& registry = isReduced ? *reduced : *full;
        const auto it = registry.find(name);
        ASSERT_NE(it, registry.end()) << name;
        EXPECT_NE(it->second, nullptr) << name;
    }
}
