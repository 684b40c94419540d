// The workbench probe of zorhost's workbench tests: built into a module that
// carries none of the plug-in's code and is linked against ZorPlugin.so by
// its path, so that once zorhost has loaded the plug-in its calls reach that
// plug-in's backup writer, options and controller.
#include "zorhost/tests/gl/ZorhostWorkbenchProbe.h"

#include "framework/HevKrGlobalOptions.h"
#include "host/plugin/ZorSettingsBackup.h"
#include "interaction/commands/HevKrUiController.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"

namespace {

HevKrRefPtr<HevKrParUIValue> ZwpGeometry()
{
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    return options ? options->GetOption(HevKrWString(u"OrvaneUiGeometry")) : HevKrRefPtr<HevKrParUIValue>();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void ZwpProfileBytes(std::string& bytes)
{
    BackupWriter writer;
    RhinoApp().AppSettings().SaveProfile(writer);
    bytes = writer.FileBytes();
}

extern "C" __attribute__((visibility("default"))) void ZwpGeometryOption(std::string& text)
{
    text.clear();
    if (const HevKrRefPtr<HevKrParUIValue> option = ZwpGeometry()) {
        const HevKrString& value = option->GetString();
        if (value.GetData() != nullptr) text.assign(value.GetData(), static_cast<std::size_t>(value.GetLength()));
    }
}

extern "C" __attribute__((visibility("default"))) void ZwpSetGeometryOption(const std::string& text)
{
    if (const HevKrRefPtr<HevKrParUIValue> option = ZwpGeometry()) {
        option->SetString(HevKrString(text.c_str(), static_cast<int>(text.size())));
    }
}

extern "C" __attribute__((visibility("default"))) int ZwpUiIsRunning()
{
    const HevKrRefPtr<HevKrParValue> value =
        HevKrUiController::GetInstance().GetValue(HevKrWString(u"OrvaneUiIsRunning"));
    return value ? (value->GetBool() ? 1 : 0) : -1;
}
