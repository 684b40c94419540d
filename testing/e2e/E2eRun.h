// The pieces every end-to-end run is driven by: the macro played at top
// level as the host's macro runner plays it, and the child's exit that says
// whether anything went wrong.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "testing/e2e/checks/E2eFeatureChecks.h"

namespace orvane_e2e {

// Ends the child: the report on standard error and exit code 1 when
// anything went wrong, exit code 0 otherwise.
[[noreturn]] inline void E2eFinish(const E2eReport& report)
{
    if (!report.text.empty()) {
        std::fprintf(stderr, "%s", report.text.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::_Exit(0);
}

// Plays the macro's items at top level as zh::RunMacro does (an idle call
// after each), calling the hook after each top-level item. Answers whether
// nothing was logged.
inline bool E2ePlay(const std::string& text, const std::string& source,
                    const std::function<void(const zh::InputItem&)>& after)
{
    const std::size_t before = zh::InputLog().size();
    zh::ScriptQueue queue;
    queue.AppendMacro(text, source);
    {
        zh::InputDriverScope scope(queue);
        zh::InputItem item;
        while (queue.NextItem(item)) {
            zh::RunTopLevelItem(item);
            zh::App::RunIdle();
            if (after) after(item);
        }
    }
    return zh::InputLog().size() == before;
}

}  // namespace orvane_e2e
