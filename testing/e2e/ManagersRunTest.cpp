// The managers and the options as a designer uses them, played headless from
// testing/macros/managers.zhm on post-on-floor.zh3dm: the options cancelled,
// kept and exported, a display list and a named view with their cameras, a
// material assigned, undone and redone, the construction planes, the
// analysis manager over highlight stripes, the symmetry of the post, the
// explorer, the model saved and reopened (the stripes with it) and the
// display list shown again.
// The plug-in is linked into the program, so the checks read the global
// options, the document and the managers directly. The run is a child
// process: the plug-in loads once per process.
//
// The camera turns the macro makes by a right drag of zorhost's view
// navigation are made here by the test with that navigation's orbit: at
// each move of the drag the active view gets the camera the drag gives.
// While a manager's list (display lists, views, materials, construction
// planes) is open, the active view is as narrow as zorhost's beside that
// list's panel, where the macro's right click on the planes is made.
//
// Checked apart from the goldens: the global gumball size 40 after step 1
// and "PointTolerance" back after the cancel; the exported file; after the
// reopen the display list, the view with its camera, the post's material,
// the construction planes and the symmetry are back, and writing the
// reopened document gives the saved file's bytes; the display list shown
// after the reopen gives the view back the camera it was captured with
// (every field within 1e-9) and draws its own objects as when first shown
// (showing a list hides nothing made after it); the reopened
// symmetry edited to "PlaneOffset" 70 moves the mirrored post by 20 in x.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "features/other/RynSymmetryOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrView.h"
#include "model/document/HevKrViewManager.h"
#include "model/document/HevKrViewOperator.h"
#include "model/features/HevKrDisplayListManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "platform/win/win_menu.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"
#include "testing/e2e/checks/E2eFeatureChecks.h"
#include "zorhost/views/ViewNavigation.h"

namespace {

namespace fs = std::filesystem;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2eReport;
using PL = orvane_demo::PostOnFloorLayout;

double MrOption(const char16_t* key)
{
    const HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(key));
    return option ? option->GetDouble() : -1e300;
}

// The only symmetry's object box; false when there is not exactly one
// symmetry with an object.
bool MrSymmetryBox(ON_BoundingBox& box)
{
    const std::vector<HevKrFeatureDefinition*> found = orvane_e2e::E2eDefinitionsOf<RynSymmetryOperator>();
    if (found.size() != 1 || !found.front()->GetResult() || !found.front()->GetResult()->GetObject()) return false;
    box = found.front()->GetResult()->GetObject()->Geometry()->BoundingBox();
    return box.IsValid();
}

// The mirrored post's box: the post (radius r about the z axis) reflected
// about x = offset.
void MrCheckMirroredPost(double offset, const std::string& when, E2eReport& report)
{
    ON_BoundingBox box;
    if (!MrSymmetryBox(box)) {
        report.Check(false, when + ": no single symmetry with a result");
        return;
    }
    const double r = PL::kPostRadius, c = 2.0 * offset;
    const bool mirrored = std::fabs(box.m_min.x - (c - r)) < 1e-6 && std::fabs(box.m_max.x - (c + r)) < 1e-6 &&
                          std::fabs(box.m_min.y + r) < 1e-6 && std::fabs(box.m_max.y - r) < 1e-6 &&
                          std::fabs(box.m_min.z) < 1e-6 && std::fabs(box.m_max.z - PL::kPostHeight) < 1e-6;
    char text[200];
    std::snprintf(text, sizeof text, ": the symmetry's box x %.9g..%.9g is not the post's mirrored about x = %g",
                  box.m_min.x, box.m_max.x, offset);
    report.Check(mirrored, when + text);
}

// The camera turns of zorhost's view navigation: a right drag orbits the
// active view about the point the camera looked at when the document's view
// was first drawn, by the pixels each move goes.
struct MrDrag {
    bool targetKnown = false, down = false;
    ON_3dPoint target;
    int x = 0, y = 0;

    void Mouse(const zh::InputItem& item, E2eReport& report)
    {
        CRhinoView* view = RhinoApp().ActiveView();
        report.Check(view != nullptr, "no active view to turn");
        if (!view || item.mouseButton != zh::MouseButton::Right) return;
        ON_Viewport vp = view->ActiveViewport().VP();
        if (!targetKnown) {
            target = zorhost::DefaultTarget(vp);
            targetKnown = true;
        }
        if (item.mouseAction == zh::MouseAction::Down) {
            down = true;
        } else if (item.mouseAction == zh::MouseAction::Move && down && (item.x != x || item.y != y)) {
            report.Check(zorhost::OrbitView(vp, target, item.x - x, item.y - y) && view->ActiveViewport().SetVP(vp, true),
                         item.Where() + ": the drag does not turn the view");
        } else if (item.mouseAction == zh::MouseAction::Up) {
            down = false;
        }
        x = item.x;
        y = item.y;
    }
};

// Every field of the stored camera within 1e-9 of the viewport's, read back
// from the host viewport.
bool MrSameCamera(const HevKrViewCamera& stored, const ON_Viewport& vp)
{
    const ON_3dPoint& at = vp.CameraLocation();
    const ON_3dVector dir = vp.CameraDirection(), up = vp.CameraUp();
    double f[6] = {0, 0, 0, 0, 0, 0};
    if (!vp.GetFrustum(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5])) return false;
    bool same = stored.centralProjection == vp.IsPerspectiveProjection();
    for (int i = 0; i < 3; ++i) {
        same = same && std::fabs(stored.location[i] - at[i]) < 1e-9 && std::fabs(stored.direction[i] - dir[i]) < 1e-9 &&
               std::fabs(stored.up[i] - up[i]) < 1e-9;
    }
    for (int i = 0; i < 6; ++i) same = same && std::fabs(stored.frustum[i] - f[i]) < 1e-9;
    return same;
}

// The draw calls of a screenshot's text that draw the named objects, each
// without its place in the frame, with the lines that follow it.
std::string MrDrawnObjects(const std::string& text, const std::vector<std::string>& names)
{
    std::istringstream in(text);
    std::string line, out;
    bool keep = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') {
            if (keep) out += line + "\n";
            continue;
        }
        keep = false;
        // The wires: the shading of the highlight stripes kept in the model
        // comes back with it, so shaded records are no measure of the list.
        if (line.find(" shaded_mesh ") != std::string::npos) continue;
        for (const std::string& name : names) keep = keep || line.find("object=\"" + name + "\"") != std::string::npos;
        if (keep) out += line.substr(line.find(' ') + 1) + "\n";
    }
    return out;
}

// The records of MrDrawnObjects' text, each its head line with its data lines.
std::vector<std::string> MrDrawnRecords(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') {
            if (!out.empty()) out.back() += line + "\n";
            continue;
        }
        out.push_back(line + "\n");
    }
    return out;
}

[[noreturn]] void ManagersRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened =
        orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-managers-", "post-on-floor.zh3dm", "--post-on-floor");
    if (!opened) E2eFinish(report);
    if (const HevKrRefPtr<HevKrParUIValue> mode =
            HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode")))
        mode->SetInt(2);
    // The active view (the one the macro's mouse items and screenshots
    // use) sized as zorhost sizes it.
    report.Check(RhinoApp().ActiveView() && orvane_e2e::E2eFitViewAsZorhost(*RhinoApp().ActiveView()),
                 "the active view cannot take zorhost's size");
    const fs::path work = fs::current_path();
    const double pointTolerance = MrOption(u"PointTolerance");

    // The work planes' context popup takes the macro's "menu" choice, as
    // zh::RunMacro's do.
    zh::ScriptedMenuPresenter menus;
    zh::SetMenuPresenter(&menus);
    const std::string macro = E2eReadFile(ORVANE_E2E_MANAGERS_MACRO);
    zh::ScriptQueue queue;
    queue.AppendMacro(macro, "managers.zhm");
    std::string command;
    std::size_t from = zh::InputLog().size();
    bool reopened = false;
    HevKrViewCamera beforeSetView;
    ON_Viewport shownAgain;
    bool shownAgainKnown = false;
    int popupsBefore = 0;
    int optionsOks = 0;
    unsigned int openedSerial = opened->RuntimeSerialNumber();
    {
        zh::InputDriverScope scope(queue);
        zh::InputItem item;
        MrDrag drag;
        while (queue.NextItem(item)) {
            const std::string what = zh::WriteMacroItem(item);
            if (item.kind == zh::InputKind::Script) command = what;
            // The camera turns of steps 2 and 3: the drag is zorhost's; here
            // the view gets the turned camera at its release.
            if (item.kind == zh::InputKind::Mouse && (command == "!ZorDisplayLists" || command == "!ZorViews")) {
                drag.Mouse(item, report);
                continue;
            }
            // "SetView" from the work plane's context menu turns the view:
            // its camera before the menu's choice is loaded.
            if (item.kind == zh::InputKind::Menu && command == "!ZorCPlanes" && RhinoApp().ActiveView()) {
                beforeSetView = HevKrViewCamera::FromViewport(RhinoApp().ActiveView()->ActiveViewport().VP());
                popupsBefore = menus.PopupCount();
            }
            zh::RunTopLevelItem(item);
            zh::App::RunIdle();
            // A list's panel narrows zorhost's views while it shows; they
            // get their width back when it closes.
            const bool list = command == "!ZorDisplayLists" || command == "!ZorViews" ||
                              command == "!ZorMaterialEditor" || command == "!ZorCPlanes";
            if (list && (item.kind == zh::InputKind::Script || what == "dialog Close") && RhinoApp().ActiveView()) {
                const int width = what == "dialog Close" ? orvane_e2e::kE2eZorhostViewWidth
                                                         : orvane_e2e::kE2eZorhostViewWidthBesideLists;
                report.Check(orvane_e2e::E2eFitViewAsZorhost(*RhinoApp().ActiveView(), width),
                             what + ": the active view cannot take zorhost's size");
            }
            const std::string logged = E2eLogSince(from);
            report.Check(logged.empty(), item.Where() + " " + what + " logged:\n" + logged);
            from = zh::InputLog().size();
            // Step 1: the cancelled tolerance back; the gumball size 40 kept
            // and exported; the refused "RestoreDefaults" changes nothing.
            if (what == "dialog Cancel" && command == "!ZorOptions") {
                report.Check(MrOption(u"PointTolerance") == pointTolerance, "the cancelled tolerance did not come back");
            } else if (what == "dialog OK" && command == "!ZorOptions") {
                ++optionsOks;
                report.Check(MrOption(u"GumballSize") == 40.0,
                             "the global gumball size is not 40 after the options' OK " + std::to_string(optionsOks));
                report.Check(MrOption(u"PointTolerance") == pointTolerance, "the point tolerance changed");
                report.Check(fs::is_regular_file(work / "options.txt"), "the options were not exported");
            }
            if (what == "dialog Close" && command == "!ZorCPlanes") {
                report.Check(menus.PopupCount() == popupsBefore + 1, "the right click on the work plane opened no popup");
                report.Check(RhinoApp().ActiveView() && !MrSameCamera(beforeSetView, RhinoApp().ActiveView()->ActiveViewport().VP()),
                             "\"SetView\" from the work plane's menu did not turn the view");
            }
            // Step 8: the explorer lists the symmetry's result with the post
            // as its parent.
            if (what == "dialog Close" && command == "!ZorFeatureManager") {
                const std::vector<HevKrFeatureDefinition*> found = orvane_e2e::E2eDefinitionsOf<RynSymmetryOperator>();
                const CRhinoObject* mirrored = found.size() == 1 && found.front()->GetResult()
                                                   ? found.front()->GetResult()->GetObject()
                                                   : nullptr;
                report.Check(mirrored != nullptr, "no symmetry result for the explorer");
                if (mirrored) orvane_e2e::E2eCheckExplorerLists(*mirrored, {"Post"}, "symmetry", report);
            }
            // The view while the list shows again (its panel beside the
            // views), before the close gives the views their width back.
            if (what == "screenshot displaylist-reopened" && RhinoApp().ActiveView()) {
                shownAgain = RhinoApp().ActiveView()->ActiveViewport().VP();
                shownAgainKnown = true;
            }
            if (what == "!_Open managers.zh3dm") {
                CRhinoDoc* now = RhinoApp().ActiveDoc();
                reopened = now && now->RuntimeSerialNumber() != openedSerial;
                // Saved, opened and saved again: the same bytes.
                if (reopened) orvane_e2e::E2eCheckWritesTheSavedFile(*now, work / "managers.zh3dm", report);
            }
        }
    }
    report.Check(optionsOks == 2, "the options were taken " + std::to_string(optionsOks) + " times, not 2");
    report.Check(MrOption(u"GumballSize") == 40.0, "the global gumball size is not 40 at the end");
    report.Check(reopened, "the macro did not reopen the model");
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!reopened || !doc) E2eFinish(report);

    // What belongs to the model is back.
    HevKrDisplayListManager& lists = HevKrDisplayListManager::GetInstance();
    report.Check(lists.GetListCount() == 1, "the reopened model holds " + std::to_string(lists.GetListCount()) +
                                                " display lists");
    HevKrViewManager& views = HevKrViewManager::GetInstance();
    report.Check(views.GetViewCount() == 1, "the reopened model holds " + std::to_string(views.GetViewCount()) +
                                                " named views");
    report.Check(HevKrCPlanesManagerImpl::Instance().GetPlaneCount() > 0, "the reopened model lists no construction planes");
    const std::vector<HevKrFeatureDefinition*> symmetries = orvane_e2e::E2eDefinitionsOf<RynSymmetryOperator>();
    report.Check(symmetries.size() == 1, "the reopened model holds " + std::to_string(symmetries.size()) + " symmetries");
    MrCheckMirroredPost(60.0, "after the reopen", report);
    if (lists.GetListCount() == 1) {
        HevKrViewCamera camera;
        report.Check(shownAgainKnown && lists.GetLists().front()->GetCamera(camera) &&
                         MrSameCamera(camera, shownAgain),
                     "the display list shown after the reopen did not restore its camera");
    }

    // The reopened symmetry edited: plane x = 70 moves the mirrored post by 20.
    report.Check(symmetries.size() == 1 && HevKrFeatureManager::Instance().EditFeature(symmetries.front(), false),
                 "the reopened symmetry cannot be edited");
    from = zh::InputLog().size();
    report.Check(orvane_e2e::E2ePlay("set PlaneOffset=70\ndialog OK\n", "edit.zhm", nullptr),
                 "the symmetry's edit logged:\n" + E2eLogSince(from));
    MrCheckMirroredPost(70.0, "after the edit", report);

    orvane_e2e::E2eCheckTextGoldens({"displaylist", "view", "material", "cplanes", "symmetry", "displaylist-reopened"},
                                    work / "shots", ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder() / "managers",
                                    report);
    // Showing a list shows what it holds and hides nothing made after it
    // (the sections, the mirrored post): its own objects' wires draw as they
    // did.
    // Under the stripes that come back with the model an object draws its
    // edges but no isocurves: every wire drawn after the reopen is one drawn
    // when the list was first shown.
    const std::vector<std::string> shown =
        MrDrawnRecords(MrDrawnObjects(E2eReadFile(work / "shots" / "displaylist.txt"), {"Floor", "Post"}));
    const std::vector<std::string> again =
        MrDrawnRecords(MrDrawnObjects(E2eReadFile(work / "shots" / "displaylist-reopened.txt"), {"Floor", "Post"}));
    bool within = !again.empty();
    for (const std::string& record : again)
        within = within && std::find(shown.begin(), shown.end(), record) != shown.end();
    report.Check(within, "the display list's objects shown after the reopen draw otherwise than when first shown");
    E2eFinish(report);
}

TEST(ManagersRun, TheManagersKeepTheirSettingsAndComeBackFromTheFile)
{
    EXPECT_EXIT(ManagersRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
