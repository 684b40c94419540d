// The pieces every end-to-end run is driven by: the plug-in object as its
// library makes it, the macro played at top level as the host's macro runner
// plays it, what a run reads back (a file's bytes, the input log, the live
// objects) and the child's exit that says whether anything went wrong.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "testing/e2e/checks/E2eFeatureChecks.h"

namespace orvane_e2e {

// The plug-in object as its library makes it: the Qt and UI services and the
// built tools' commands installed at load, then the load sequence.
class E2eToolsPlugIn : public ZorPlugIn {
public:
    int OnLoadPlugIn() override
    {
        ZorInstallQtServices();
        ZorInstallToolCommands();
        return ZorPlugIn::OnLoadPlugIn();
    }
};

// The file's bytes; empty when it cannot be read.
inline std::string E2eReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The input log's lines from the index on, one "  log: " line each.
inline std::string E2eLogSince(std::size_t from)
{
    std::string out;
    for (std::size_t i = from; i < zh::InputLog().size(); ++i) out += "  log: " + zh::InputLog()[i] + "\n";
    return out;
}

// The document's objects that are not deleted, in table order.
inline std::vector<const CRhinoObject*> E2eLiveObjects(const CRhinoDoc& doc)
{
    std::vector<const CRhinoObject*> out;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted()) out.push_back(o);
    }
    return out;
}

// How the viewport maps the world onto its pixels, as macro items give them
// (from the top left of the view).
struct E2eViewPixels {
    explicit E2eViewPixels(const ON_Viewport& vp)
    {
        projects = vp.GetXform(ON::world_cs, ON::screen_cs, toScreen);
        vp.GetScreenPort(&left, &right, &bottom, &top);
    }

    // The pixel the world point projects to; false (x and y left as they
    // are) when the viewport does not project or the pixel falls outside the
    // view or within 2 pixels of its border.
    bool Pixel(const ON_3dPoint& world, int& x, int& y) const
    {
        if (!projects) return false;
        const ON_3dPoint screen = toScreen * world;
        const int px = static_cast<int>(std::lround(screen.x)), py = static_cast<int>(std::lround(screen.y));
        if (px < left + 2 || px > right - 3 || py < std::min(top, bottom) + 2 || py > std::max(top, bottom) - 3)
            return false;
        x = px - left;
        y = py - std::min(top, bottom);
        return true;
    }

    ON_Xform toScreen;
    bool projects = false;
    int left = 0, right = 0, bottom = 0, top = 0;
};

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
