// A command that registers itself when its library loads and that nothing
// references: it reaches the plug-in module only when the module takes the
// static library whole.
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkCommand.h"

namespace {

class SelfRegistered : public CRhinoCommand {
public:
    SelfRegistered()
        : CRhinoCommand(u"ZhTestSelfRegistered", ON_UuidFromString("0b1e7c1a-43a5-4c7e-8a0f-6a1d2c3b4e03"))
    {
    }
    result RunCommand(const CRhinoCommandContext&) override
    {
        RhinoApp().Print("self-registered command ran\n");
        return success;
    }
} g_selfRegistered;

}  // namespace
