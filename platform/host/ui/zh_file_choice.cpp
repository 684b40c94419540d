// Stand-in host: file dialogs answered by the running macro (see the header).
#include "platform/host/ui/zh_file_choice.h"

#include <cstdio>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/zh_input.h"

namespace zh {

FileChoice ChooseFileByMacro(const std::string& title, std::string& path)
{
    // Cleared before the first return, so a path left over from an earlier call cannot pass for an
    // answer on Person or Cancelled.
    path.clear();
    if (!MacroRuns()) return FileChoice::Person;
    const std::string head = "file dialog \"" + title + "\"";
    RhinoApp().Print("%s\n", head.c_str());
    std::fprintf(stderr, "zorhost: %s\n", head.c_str());
    std::fflush(stderr);
    InputItem item;
    if (CurrentInputDriver().TakeFileChoice(item)) {
        // Both "!" and a "string" item arrive here, so kind and text decide; an empty text falls
        // through to Cancelled without stopping the macro.
        if (item.kind == InputKind::String && !item.text.empty()) {
            path = item.text;
            RhinoApp().Print("%s: %s\n", head.c_str(), path.c_str());
            return FileChoice::Chosen;
        }
        RhinoApp().Print("%s: cancelled\n", head.c_str());
        return FileChoice::Cancelled;
    }
    // Read before StopScriptDrivers ends the run; with "test:2" here the log line starts "test:2:
    // the file dialog", and an empty place drops the prefix.
    const std::string where = CurrentInputDriver().LastWhere();
    LogInput((where.empty() ? std::string() : where + ": ") + "the " + head +
             " is not answered by a \"string\" item or \"!\"; it is cancelled and the macro stops");
    StopScriptDrivers();
    return FileChoice::Cancelled;
}

}  // namespace zh
