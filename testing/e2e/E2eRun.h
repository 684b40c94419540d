// The pieces every end-to-end run is driven by: the plug-in object as its
// library makes it, the child's start (its fresh folder, the model written
// there, the plug-in loaded, the model opened), the macro played at top
// level as the host's macro runner plays it, what a run reads back (a file's
// bytes, the input log, the live objects, the reopened document), the
// feature creation mode a run works in, the save and reopen as a user does
// it, and the child's exit that says whether anything went wrong.
#pragma once

#include <unistd.h>

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/document/zh_view_backend.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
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

// The folders the child made for itself. Each child names its folder by its
// own pid, so nothing else ever removes them: a child that finishes well
// removes them, a failed one keeps them for a look and says where.
inline std::vector<std::filesystem::path>& E2eOwnFolders()
{
    static std::vector<std::filesystem::path> folders;
    return folders;
}

inline void E2eRemoveAtFinish(const std::filesystem::path& folder) { E2eOwnFolders().push_back(folder); }

// Every setting a run writes stays in its own folder: the plug-in's under
// APPDATA, the dialogs' (Qt's user settings) and the host's under
// XDG_CONFIG_HOME, never in the settings of the person running the tests.
// Set before the first settings are read: Qt takes the folder once a process.
inline void E2eKeepSettingsIn(const std::filesystem::path& work)
{
    std::filesystem::create_directories(work / "appdata");
    std::filesystem::create_directories(work / "config");
    ::setenv("APPDATA", (work / "appdata").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
}

// The child's fresh folder <temp>/<name><pid> with appdata/ and config/
// (the run's settings) and shots/, made the current folder; no light carried
// in from the caller's environment.
inline std::filesystem::path E2eFreshFolder(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / (name + std::to_string(::getpid()));
    fs::remove_all(work);
    E2eRemoveAtFinish(work);
    fs::create_directories(work / "shots");
    E2eKeepSettingsIn(work);
    ::unsetenv("ORVANE_LIGHT");
    fs::current_path(work);
    return work;
}

// Loads the plug-in, and the message texts of the source tree as an
// installed plug-in finds them beside itself.
inline void E2eLoadPlugIn(ZorPlugIn& plugIn, E2eReport& report)
{
    const zh::LoadedPlugIn& loaded = zh::LoadPlugIn(plugIn);
    report.Check(loaded.loaded, "the plug-in did not load: " + loaded.error);
    const std::filesystem::path texts = std::filesystem::path(ORVANE_E2E_RESOURCES) / "NlsFiles" / "english";
    SetNlsFolder(HevKrWString(texts.u16string().c_str()));
}

// The view as zorhost sizes it: the client area, and the frustum widened or
// narrowed about its centre to the new aspect, its height kept. At
// --size 1024x768 zorhost's active view is 511 x 314 pixels.
constexpr int kE2eZorhostViewWidth = 511;
constexpr int kE2eZorhostViewHeight = 314;
inline bool E2eFitViewAsZorhost(CRhinoView& view, int width = kE2eZorhostViewWidth,
                                int height = kE2eZorhostViewHeight)
{
    zh::SetViewClientArea(view, 0, 0, width, height);
    ON_Viewport vp = view.ActiveViewport().VP();
    double l, r, b, t, n, f;
    if (!vp.GetFrustum(&l, &r, &b, &t, &n, &f)) return false;
    const double cx = 0.5 * (l + r);
    const double half = 0.5 * (t - b) * width / height;
    return vp.SetFrustum(cx - half, cx + half, b, t, n, f) && view.ActiveViewport().SetVP(vp, true);
}

// zorhost's views at --size 1024x768 while a command's dialog sits in its
// panel at the right of them: as wide as the panel leaves them, as high as
// before, the frustum narrowed about its centre. The pixels a macro gives
// while such a dialog is open are made for these.
constexpr int kE2eZorhostViewWidthBesideControlPoints = 264;  // CmdDlgControlPoints
constexpr int kE2eZorhostViewWidthBesideHighlights = 295;     // CmdDlgHighlights
// The managers' lists: display lists, named views, materials, construction
// planes.
constexpr int kE2eZorhostViewWidthBesideLists = 371;

// The document's view of that viewport name; null when it has none.
inline CRhinoView* E2eViewNamed(CRhinoDoc& doc, const char16_t* name)
{
    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views);
    for (int i = 0; i < views.Count(); ++i) {
        if (views[i]->ActiveViewport().Name().CompareNoCase(ON_wString(name)) == 0) return views[i];
    }
    return nullptr;
}

// The Top view sized as zorhost sizes it; a fault of the run when there is
// none or it cannot take that size (then possibly null).
inline CRhinoView* E2eTopViewAsZorhost(CRhinoDoc& doc, E2eReport& report)
{
    CRhinoView* top = E2eViewNamed(doc, u"Top");
    report.Check(top && E2eFitViewAsZorhost(*top), "the Top view cannot take zorhost's size");
    return top;
}

// Opens the model, which must open without messages (they go into the
// report), and takes the screenshots into the folder's shots/. Answers the
// document; null when anything in the report went wrong.
inline CRhinoDoc* E2eOpenModel(const std::filesystem::path& model, const std::filesystem::path& work, E2eReport& report)
{
    zh::DocumentFileReport opened;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(model.u16string(), &opened);
    std::string messages;
    for (const std::string& m : opened.messages) messages += "\n  " + m;
    report.Check(doc != nullptr && opened.messages.empty(), "the model did not open cleanly:" + messages);
    zh::SetScreenshotFolder((work / "shots").string());
    return report.text.empty() ? doc : nullptr;
}

// The child's start: a fresh folder <temp>/<name><pid>, the model file
// written there with the writer's flag, the plug-in loaded, the model
// opened. Answers the document; null with the reason in the report.
inline CRhinoDoc* E2eStartWithModel(ZorPlugIn& plugIn, E2eReport& report, const std::string& name,
                                    const char* modelFile, const char* flag)
{
    const std::filesystem::path work = E2eFreshFolder(name);
    const std::filesystem::path model = work / modelFile;
    {
        QProcess writer;
        writer.start(ORVANE_WRITE_DEMO, {flag, QString::fromStdString(model.string())});
        const bool finished = writer.waitForFinished(120000);
        report.Check(finished && writer.exitCode() == 0,
                     "the model writer failed: " + QString::fromUtf8(writer.readAllStandardError()).toStdString());
    }
    if (!report.text.empty()) return nullptr;
    E2eLoadPlugIn(plugIn, report);
    return E2eOpenModel(model, work, report);
}

// After the macro's reopen: the active document is another than the one of
// that serial number, and its objects have the ids and bytes they had
// before the save and when first opened, each valid.
inline void E2eCheckReopened(unsigned int openedSerial, const std::map<std::string, std::string>& beforeSave,
                             const std::map<std::string, std::string>& opened, E2eReport& report)
{
    CRhinoDoc* reopened = RhinoApp().ActiveDoc();
    if (reopened != nullptr && reopened->RuntimeSerialNumber() == openedSerial) reopened = nullptr;
    report.Check(reopened != nullptr, "no reopened document");
    if (reopened) {
        const std::map<std::string, std::string> now = orvane_test::ObjectBytes(*reopened);
        report.Check(now == beforeSave && now == opened, "the reopened objects' ids or bytes differ");
        for (const CRhinoObject* o : E2eLiveObjects(*reopened)) {
            report.Check(o->Geometry() && o->Geometry()->IsValid(),
                         o->Attributes().Name().ToUtf8() + " is not valid after the reopen");
        }
    }
}

// The reopened document writes the bytes of the saved file again.
inline void E2eCheckWritesTheSavedFile(CRhinoDoc& reopened, const std::filesystem::path& saved, E2eReport& report)
{
    std::vector<std::uint8_t> again;
    report.Check(zh::WriteDocumentBytes(reopened, again), "the reopened document does not write");
    const std::string file = E2eReadFile(saved);
    report.Check(!file.empty() && std::string(again.begin(), again.end()) == file,
                 "save, open and save again do not give the same bytes");
}

// Each command, typed by its name, answers failure and prints one text, the
// one it is paired with.
inline void E2eCheckCommandsSay(const std::vector<std::pair<const char16_t*, const char16_t*>>& commands,
                                E2eReport& report)
{
    for (const auto& [command, said] : commands) {
        zh::App::ClearPrintedTexts();
        const std::string name = zh::Utf16ToUtf8(command);
        report.Check(zh::RunCommandByName(command) == CRhinoCommand::failure, name + " did not answer failure");
        const std::vector<std::u16string>& printed = zh::App::PrintedTexts();
        report.Check(printed.size() == 1 && printed[0] == said,
                     name + " printed " + std::to_string(printed.size()) + " texts" +
                         (printed.empty() ? std::string() : ", the first \"" + zh::Utf16ToUtf8(printed[0]) + "\""));
    }
}

// Ends the child: the report on standard error and exit code 1 when
// anything went wrong, exit code 0 otherwise.
[[noreturn]] inline void E2eFinish(const E2eReport& report)
{
    if (!report.text.empty()) {
        std::fprintf(stderr, "%s", report.text.c_str());
        for (const std::filesystem::path& folder : E2eOwnFolders())
            std::fprintf(stderr, "the run's files are kept in %s\n", folder.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    for (const std::filesystem::path& folder : E2eOwnFolders()) std::filesystem::remove_all(folder, ignored);
    std::_Exit(0);
}

// After the macro's play: it logged nothing from `logStart` on (`clean`
// says whether), and it reopened the model as another document than the
// one it opened. Without that reopen the child finishes.
inline void E2eCheckPlayedAndReopened(bool clean, std::size_t logStart, const CRhinoDoc* opened,
                                      const CRhinoDoc* reopened, E2eReport& report)
{
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    report.Check(reopened != nullptr && reopened != opened, "no reopened document");
    if (!reopened || reopened == opened) E2eFinish(report);
}

// A child that loads the plug-in and checks that each command, typed by its
// name, answers failure and prints the text it is paired with.
[[noreturn]] inline void E2eCommandsSayChild(const std::vector<std::pair<const char16_t*, const char16_t*>>& commands)
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    const zh::LoadedPlugIn& loaded = zh::LoadPlugIn(plugIn);
    report.Check(loaded.loaded, "the plug-in did not load: " + loaded.error);
    E2eCheckCommandsSay(commands, report);
    E2eFinish(report);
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


// The feature creation mode the run works in (2: new results become
// features, 0: free-form objects); a missing option is reported.
inline void E2eSetCreationMode(int mode, E2eReport& report)
{
    const HevKrRefPtr<HevKrParUIValue> creationMode =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
    report.Check(static_cast<bool>(creationMode), "no feature creation mode option");
    if (creationMode) creationMode->SetInt(mode);
}

// The document saved as the file (in the current folder) and opened again
// by a macro, as a user does it; the reopened document, or null (reported)
// when the macro logged anything or no other document is active after it.
inline CRhinoDoc* E2eSaveAndReopen(const CRhinoDoc& opened, const std::string& file, E2eReport& report)
{
    const unsigned int openedSerial = opened.RuntimeSerialNumber();
    const std::size_t from = zh::InputLog().size();
    const bool clean = E2ePlay("!_SaveAs " + file + "\n!_Open " + file + "\n", "reopen.zhm", nullptr);
    report.Check(clean, "the save and reopen logged:\n" + E2eLogSince(from));
    CRhinoDoc* reopened = RhinoApp().ActiveDoc();
    if (reopened != nullptr && reopened->RuntimeSerialNumber() == openedSerial) reopened = nullptr;
    report.Check(reopened != nullptr, "no reopened document");
    return reopened;
}

}  // namespace orvane_e2e
