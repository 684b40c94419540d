// The managers and the options as a designer uses them, played headless from
// testing/macros/managers.zhm on post-on-floor.zh3dm: the options cancelled,
// kept and exported, a display list and a named view with their cameras, a
// material assigned, undone and redone, the construction planes, the
// analysis manager over highlight stripes, the symmetry of the post, the
// explorer, the model saved and reopened and the display list shown again.
// The plug-in is linked into the program, so the checks read the global
// options, the document and the managers directly. The run is a child
// process: the plug-in loads once per process.
//
// The camera turns the macro makes by a right drag of zorhost's view
// navigation are made here by the test: at the drag's release the active
// view gets another camera, turned about the world z axis.
//
// Checked apart from the goldens: the global gumball size 40 after step 1
// and "PointTolerance" back after the cancel; the exported file; after the
// reopen the display list, the view with its camera, the post's material,
// the construction planes and the symmetry are back, and writing the
// reopened document gives the saved file's bytes; the display list shown
// after the reopen draws what it drew when first shown; the reopened
// symmetry edited to "PlaneOffset" 70 moves the mirrored post by 20 in x.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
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
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;
using orvane_e2e::E2eFinish;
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

// Another camera for the active view, as a right drag of zorhost's view
// navigation gives it: the camera turned by the angle about the world z axis
// through the point it looks at.
void MrTurnCamera(double angle, E2eReport& report)
{
    CRhinoView* view = RhinoApp().ActiveView();
    report.Check(view != nullptr, "no active view to turn");
    if (!view) return;
    ON_Viewport vp = view->ActiveViewport().VP();
    ON_3dPoint target = vp.CameraLocation() + vp.CameraDirection() * (0.5 * (vp.FrustumNear() + vp.FrustumFar()));
    const auto turn = [angle](const ON_3dVector& v) {
        return ON_3dVector(v.x * std::cos(angle) - v.y * std::sin(angle), v.x * std::sin(angle) + v.y * std::cos(angle),
                           v.z);
    };
    const ON_3dVector offset = turn(vp.CameraLocation() - target);
    // A view looking straight down keeps its direction; its up turns.
    const bool turned = vp.SetCameraLocation(target + offset) && vp.SetCameraDirection(turn(vp.CameraDirection())) &&
                        vp.SetCameraUp(turn(vp.CameraUp()));
    report.Check(turned && view->ActiveViewport().SetVP(vp, true), "the active view does not take the turned camera");
}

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
    orvane_e2e::E2eTopViewAsZorhost(*opened, report);
    const fs::path work = fs::current_path();
    const double pointTolerance = MrOption(u"PointTolerance");

    const std::string macro = E2eReadFile(ORVANE_E2E_MANAGERS_MACRO);
    zh::ScriptQueue queue;
    queue.AppendMacro(macro, "managers.zhm");
    std::string command;
    std::size_t from = zh::InputLog().size();
    bool reopened = false;
    unsigned int openedSerial = opened->RuntimeSerialNumber();
    {
        zh::InputDriverScope scope(queue);
        zh::InputItem item;
        int turns = 0;
        while (queue.NextItem(item)) {
            const std::string what = zh::WriteMacroItem(item);
            if (item.kind == zh::InputKind::Script) command = what;
            // The camera turns of steps 2 and 3: the drag is zorhost's; here
            // the view gets the turned camera at its release.
            if (item.kind == zh::InputKind::Mouse && (command == "!ZorDisplayLists" || command == "!ZorViews")) {
                if (item.mouseAction == zh::MouseAction::Up) MrTurnCamera(++turns == 1 ? 0.6 : -0.4, report);
                continue;
            }
            if (what == "!_Open managers.zh3dm") {
                // Nothing to do before; the reopen is judged below.
            }
            if (std::FILE* trace = std::fopen("/tmp/s3-progress.txt", "a")) {
                std::fprintf(trace, "%d %s\n", item.line, what.c_str());
                std::fclose(trace);
            }
            zh::RunTopLevelItem(item);
            zh::App::RunIdle();
            const std::string logged = E2eLogSince(from);
            report.Check(logged.empty(), item.Where() + " " + what + " logged:\n" + logged);
            from = zh::InputLog().size();
            if (what == "dialog OK" && command == "!ZorOptions" && item.line < 22) {
                report.Check(MrOption(u"GumballSize") == 40.0, "the global gumball size is not 40 after the options' OK");
                report.Check(MrOption(u"PointTolerance") == pointTolerance,
                             "the cancelled tolerance did not come back");
                report.Check(fs::is_regular_file(work / "options.txt"), "the options were not exported");
            }
            if (what == "!_Open managers.zh3dm") reopened = RhinoApp().ActiveDoc() && RhinoApp().ActiveDoc()->RuntimeSerialNumber() != openedSerial;
        }
    }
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
    if (lists.GetListCount() == 1 && RhinoApp().ActiveView()) {
        HevKrViewCamera camera;
        report.Check(lists.GetLists().front()->GetCamera(camera) &&
                         MrSameCamera(camera, RhinoApp().ActiveView()->ActiveViewport().VP()),
                     "the display list shown after the reopen did not restore its camera");
    }
    orvane_e2e::E2eCheckWritesTheSavedFile(*doc, work / "managers.zh3dm", report);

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
    const std::string shown = E2eReadFile(work / "shots" / "displaylist.txt");
    report.Check(!shown.empty() && shown == E2eReadFile(work / "shots" / "displaylist-reopened.txt"),
                 "the display list shown after the reopen draws otherwise than when first shown");
    E2eFinish(report);
}

TEST(ManagersRun, TheManagersKeepTheirSettingsAndComeBackFromTheFile)
{
    EXPECT_EXIT(ManagersRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
