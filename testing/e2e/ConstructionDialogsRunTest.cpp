// The construction commands through their Qt dialogs, played headless from
// testing/macros/construction-dialogs.zhm on post-on-floor.zh3dm (a floor
// and a post of radius 20 standing on it): the intersection circle, the
// floor trimmed by it, floor and post joined, the joined edge filleted, the
// result mirrored, a curve offset, a point and a line; saved, reopened and
// the edge fillet edited to radius 8 through its dialog. The plug-in and the
// Qt dialogs are linked into the program, so the checks read the document,
// the feature manager and the dialogs directly. The run is a child process:
// the plug-in loads once per process.
//
// Measured apart from the commands' code:
//   - every command of the macro shows a Qt dialog (no headless window),
//     and each "set" shows its value in the widget bound to the parameter;
//   - the trim keeps the floor's id and the object count; the join leaves
//     one body of two faces, the floor and the post gone;
//   - the edge fillet against the rolling ball of radius 5 (8 after the
//     edit): every sampled point at distance r from the circle of radius
//     R + r at height r, the contacts on that circle and at height r;
//   - the mirrored body against the reflection of the filleted body about
//     x = 60 computed here (OpenCASCADE's mirror), both ways, by the
//     closest point on the other body;
//   - each command is one undo step; the undo gives back every object's
//     bytes, the redo the bytes after the command;
//   - after the reopen the features' records are the bytes they were before
//     the save, and the document writes the saved file again.
#include <gtest/gtest.h>

#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "qtui/dialogs/ZorUiDialog.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eRollingBall.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;

// The x of the symmetry plane the macro sets.
constexpr double kCdMirrorX = 60.0;

const CRhinoObject* CdNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : E2eLiveObjects(doc))
        if (o->Attributes().Name() == ON_wString(name)) return o;
    return nullptr;
}

const CRhinoObject* CdWithId(const CRhinoDoc& doc, const ON_UUID& id)
{
    for (const CRhinoObject* o : E2eLiveObjects(doc))
        if (o->ModelObjectId() == id) return o;
    return nullptr;
}

// The Qt dialog of the command that runs last, or null (none runs, or it
// shows the headless window).
ZorUiQt::UiDialog* CdRunningQtDialog()
{
    const std::vector<HevKrWString> running = HevKrCommandStarter::Instance().GetRunningNames();
    if (running.empty()) return nullptr;
    const HevKrRefPtr<HevKrCommand> command = HevKrCommandStarter::Instance().FindCommand(running.back());
    auto* model = command ? dynamic_cast<HevKrUIDialogModel*>(command->GetDialog()) : nullptr;
    if (model == nullptr || model->GetPresenter() == nullptr) return nullptr;
    auto* window = dynamic_cast<RynFactoryDialogWindow*>(model->GetPresenter()->GetInterface());
    return window != nullptr ? dynamic_cast<ZorUiQt::UiDialog*>(window->GetDialog()) : nullptr;
}

// Whether the widget shows the parameter's value: a number field its number
// (in the unit it shows), a combo box or switch the item of the value, a
// check box its boolean, a button with a value of its own whether the value
// is its own; null when the widget shows no value.
const bool* CdShows(const QObject* widget, const HevKrParUIValue& p, double factor, bool& answer)
{
    const int category = p.GetCategory();
    if (auto* spin = qobject_cast<const QDoubleSpinBox*>(widget)) {
        answer = std::fabs(spin->value() - p.GetDouble() * factor) <= std::pow(10.0, -spin->decimals());
    } else if (auto* spin = qobject_cast<const QSpinBox*>(widget)) {
        answer = spin->value() == p.GetInt();
    } else if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        answer = combo->currentData().toInt() == p.GetInt();
    } else if (auto* buttons = qobject_cast<const ZorUiQt::ZorContinuityButtons*>(widget)) {
        answer = buttons->value() == p.GetInt();
    } else if (auto* switcher = qobject_cast<const ZorUiQt::ZorSwitchButton*>(widget)) {
        answer = switcher->currentData().toInt() == p.GetInt();
    } else if (auto* radio = qobject_cast<const ZorUiQt::ZorRadioButton*>(widget); radio && category == HevKrParKindInt) {
        answer = radio->isChecked() == (p.GetInt() == radio->ownValue());
    } else if (auto* tool = qobject_cast<const ZorUiQt::ZorToolButton*>(widget);
               tool && tool->radioMode() && category == HevKrParKindInt) {
        answer = tool->isChecked() == (p.GetInt() == tool->ownValue());
    } else if (auto* check = qobject_cast<const ZorUiQt::ZorCheckButton*>(widget); check && category == HevKrParKindBool) {
        answer = check->isChecked() == p.GetBool();
    } else {
        return nullptr;
    }
    return &answer;
}

// After a "set" item: the running command's Qt dialog binds the parameter,
// and every bound widget that shows a value shows this one. Texts that name no number (a selection
// started by "pick") are left out.
void CdCheckSetShows(const zh::InputItem& item, const std::string& command, E2eReport& report)
{
    char* end = nullptr;
    std::strtod(item.value.c_str(), &end);
    if (item.value.empty() || end == nullptr || *end != '\0') return;
    ZorUiQt::UiDialog* qt = CdRunningQtDialog();
    if (qt == nullptr) return;  // reported once per command
    const QString name = QString::fromStdString(item.name);
    // A button that flips the value on each click shows none: bound, but
    // nothing to compare.
    int bound = 0, shown = 0, wrong = 0;
    for (const ParUiValueQtProxy* proxy : qt->findChildren<ParUiValueQtProxy*>()) {
        const HevKrParUIValue* p = proxy->parameter();
        if (p == nullptr || QString::fromUtf16(p->GetName().GetData(), int(p->GetName().GetLength())) != name) continue;
        ++bound;
        bool answer = false;
        if (const bool* shows = CdShows(proxy->boundObject(), *p, proxy->displayFactor(), answer)) {
            ++shown;
            if (!*shows) ++wrong;
        }
    }
    report.Check(bound > 0 && wrong == 0, command + ": set " + item.name + "=" + item.value + " shows in " +
                                              std::to_string(shown - wrong) + " of " + std::to_string(shown) +
                                              " widgets of " + qt->objectName().toStdString() + " (" +
                                              std::to_string(bound) + " bindings)");
}

// The points of the body's faces on a grid of their domains, inside the
// trims.
std::vector<ON_3dPoint> CdFacePoints(const ON_Brep& brep, int across)
{
    std::vector<ON_3dPoint> points;
    for (int f = 0; f < brep.m_F.Count(); ++f) {
        const ON_BrepFace& face = brep.m_F[f];
        const ON_Surface* s = brep.m_S[face.m_si];
        const ON_Interval u = s->Domain(0), v = s->Domain(1);
        for (int i = 0; i <= across; ++i)
            for (int j = 0; j <= across; ++j) {
                const double a = u.ParameterAt(i / double(across)), b = v.ParameterAt(j / double(across));
                if (RhinoIsPointOnFace(face, 1e-9, true, a, b)) points.push_back(s->PointAt(a, b));
            }
    }
    return points;
}

// The farthest the points, mirrored about x = 60 by OpenCASCADE, lie from
// the body.
double CdFarthestMirrored(const std::vector<ON_3dPoint>& points, const ON_Brep& body)
{
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(kCdMirrorX, 0, 0), gp_Dir(1, 0, 0)));
    double worst = 0.0;
    for (const ON_3dPoint& p : points) {
        gp_Pnt q(p.x, p.y, p.z);
        q.Transform(mirror);
        const ON_3dPoint image(q.X(), q.Y(), q.Z());
        ON_3dPoint foot;
        if (!RhinoBrepClosestPoint(body, image, nullptr, nullptr, nullptr, &foot, 0.0)) return 1e9;
        worst = std::max(worst, image.DistanceTo(foot));
    }
    return worst;
}

// The mirrored body is the reflection of the filleted one: each body's
// points mirrored lie on the other.
void CdCheckMirror(const CRhinoDoc& doc, const std::string& when, E2eReport& report)
{
    const CRhinoObject* fillet = CdNamed(doc, "HevKrXEdgeFillet.1");
    const CRhinoObject* mirrored = CdNamed(doc, "HevKrSymmetry.1");
    const ON_Brep* a = fillet ? ON_Brep::Cast(fillet->Geometry()) : nullptr;
    const ON_Brep* b = mirrored ? ON_Brep::Cast(mirrored->Geometry()) : nullptr;
    report.Check(a && b && b->IsValid(), when + ": no filleted body or no valid mirrored body");
    if (!a || !b) return;
    const std::vector<ON_3dPoint> fromA = CdFacePoints(*a, 24), fromB = CdFacePoints(*b, 24);
    const double ab = CdFarthestMirrored(fromA, *b), ba = CdFarthestMirrored(fromB, *a);
    // The closest point's own accuracy: the body's points against the body
    // itself. The mirror must be as exact as that.
    double self = 0.0;
    for (const ON_3dPoint& p : fromA) {
        ON_3dPoint foot;
        if (RhinoBrepClosestPoint(*a, p, nullptr, nullptr, nullptr, &foot, 0.0)) self = std::max(self, p.DistanceTo(foot));
    }
    std::fprintf(stderr, "mirror, %s: %zu and %zu points, farthest %.3g and %.3g (%.3g on itself)\n", when.c_str(),
                 fromA.size(), fromB.size(), ab, ba, self);
    report.Check(fromA.size() > 100 && fromB.size() > 100, when + ": too few points on the bodies");
    const double allowed = std::min(1e-3, self + 1e-6);
    report.Check(ab <= allowed && ba <= allowed, when + ": the mirrored body lies up to " + std::to_string(std::max(ab, ba)) +
                                              " off the reflection of the filleted one");
}

void CdCheckBall(const CRhinoDoc& doc, double r, const std::string& when, E2eReport& report)
{
    const CRhinoObject* fillet = CdNamed(doc, "HevKrXEdgeFillet.1");
    report.Check(fillet != nullptr, when + ": no edge fillet result");
    if (fillet) orvane_e2e::E2eCheckAgainstTheBall(*fillet, r, report);
}

// The plug-in's records of the document file (the features), in order.
std::vector<std::string> CdFeatureRecords(CRhinoDoc& doc)
{
    std::vector<std::string> out;
    for (const auto& chunk : orvane_test::DocumentChunks(doc))
        if (chunk.first == zh::kChunkPlugInData) out.push_back(chunk.second);
    return out;
}

[[noreturn]] void ConstructionDialogsRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-construction-dialogs-",
                                                      "post-on-floor.zh3dm", "--post-on-floor");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eParametricFeatures(report);
    const CRhinoObject* floor = zh::FindMacroObject("Floor");
    report.Check(floor != nullptr && zh::FindMacroObject("Post") != nullptr, "no floor or no post");
    if (!floor) E2eFinish(report);
    const ON_UUID floorId = floor->ModelObjectId();
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_CONSTRUCTION_DIALOGS_MACRO);
    report.Check(macro.find("!ZorEdgeFillet") != std::string::npos, "the macro construction-dialogs.zhm cannot be read");

    std::string command;  // the command the items belong to
    bool qtChecked = false;
    std::map<std::string, std::string> beforeCommand, afterCommand, lastBytes = orvane_test::ObjectBytes(*opened);
    int records = 0, lastRecords = opened->UndoRecordCount();
    std::size_t objects = 0, lastObjects = E2eLiveObjects(*opened).size();
    std::vector<std::string> beforeSave;
    const std::size_t logStart = zh::InputLog().size();
    const bool clean = E2ePlay(macro, "construction-dialogs.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string said = zh::WriteMacroItem(item);
        const auto keep = [&] {
            lastBytes = orvane_test::ObjectBytes(*d);
            lastRecords = d->UndoRecordCount();
            lastObjects = E2eLiveObjects(*d).size();
        };
        if (said.rfind("!Zor", 0) == 0) {
            command = said;
            beforeCommand = lastBytes;
            records = lastRecords;
            objects = lastObjects;
            qtChecked = false;
            keep();
        }
        // The command's dialog is a Qt dialog once it is up.
        if (!command.empty() && !qtChecked && !HevKrCommandStarter::Instance().GetRunningNames().empty()) {
            qtChecked = true;
            report.Check(CdRunningQtDialog() != nullptr, command + " shows no Qt dialog");
        }
        if (item.kind == zh::InputKind::Set) CdCheckSetShows(item, command, report);
        if (said == "dialog OK") {
            report.Check(d->UndoRecordCount() == records + 1,
                         command + " left " + std::to_string(d->UndoRecordCount() - records) + " undo steps");
            afterCommand = orvane_test::ObjectBytes(*d);
            const std::size_t now = E2eLiveObjects(*d).size();
            if (command == "!ZorTrim") {
                const CRhinoObject* trimmed = CdWithId(*d, floorId);
                const ON_Brep* body = trimmed ? ON_Brep::Cast(trimmed->Geometry()) : nullptr;
                report.Check(now == objects, "the trim changed the object count");
                report.Check(body && body->IsValid() && body->m_L.Count() == 2,
                             "the trimmed floor is not one valid face with a hole");
            } else if (command == "!ZorJoin") {
                const CRhinoObject* joined = CdNamed(*d, "Surface.1");
                const ON_Brep* body = joined ? ON_Brep::Cast(joined->Geometry()) : nullptr;
                report.Check(!CdNamed(*d, "Floor") && !CdNamed(*d, "Post"), "the joined floor or post is still there");
                report.Check(body && body->IsValid() && body->m_F.Count() == 2,
                             "the join is not one valid body of two faces");
            } else if (command == "!ZorEdgeFillet") {
                CdCheckBall(*d, 5.0, "after the edge fillet", report);
            } else if (command == "!ZorSymmetry") {
                CdCheckMirror(*d, "after the symmetry", report);
            }
        } else if (said == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*d) == beforeCommand,
                         "one undo of " + command + " does not give back every object's bytes");
        } else if (said == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == afterCommand,
                         "the redo of " + command + " does not bring back every object's bytes");
            if (command == "!ZorSymmetry") CdCheckMirror(*d, "after the redo", report);
        }
        if (said.rfind("!_SaveAs", 0) == 0) beforeSave = CdFeatureRecords(*d);
        keep();
    });
    report.Check(clean, "the macro logged:\n" + E2eLogSince(logStart));
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "a command still runs after the macro");

    CRhinoDoc* reopened = RhinoApp().ActiveDoc();
    report.Check(reopened != nullptr && reopened != opened, "no reopened document");
    if (reopened == nullptr || reopened == opened) E2eFinish(report);
    report.Check(!beforeSave.empty() && CdFeatureRecords(*reopened) == beforeSave,
                 "the features' records after the reopen differ from those before the save");
    orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, fs::current_path() / "construction-dialogs-saved.zh3dm", report);
    CdCheckBall(*reopened, 5.0, "after the reopen", report);
    CdCheckMirror(*reopened, "after the reopen", report);

    // The edge fillet edited to radius 8 through its dialog: one undo step.
    std::vector<HevKrFeatureDefinition*> fillets = orvane_e2e::E2eDefinitionsOfType(u"HevKrXEdgeFillet");
    report.Check(fillets.size() == 1, "not one edge fillet definition after the reopen");
    if (fillets.size() == 1) {
        const int editRecords = reopened->UndoRecordCount();
        report.Check(HevKrFeatureManager::Instance().EditFeature(fillets[0], false), "the edge fillet's edit did not start");
        ZorUiQt::UiDialog* qt = CdRunningQtDialog();
        report.Check(qt != nullptr && qt->objectName() == "CmdDlgEdgeFillet",
                     "the edit of the edge fillet does not show \"CmdDlgEdgeFillet\"");
        const std::size_t editLog = zh::InputLog().size();
        const bool edited = E2ePlay("set Radius=8\ndialog OK\n", "construction-dialogs-edit.zhm",
                                    [&](const zh::InputItem& item) {
                                        if (item.kind == zh::InputKind::Set)
                                            CdCheckSetShows(item, "the edge fillet's edit", report);
                                    });
        report.Check(edited, "the edit logged:\n" + E2eLogSince(editLog));
        CdCheckBall(*reopened, 8.0, "after the edit", report);
        report.Check(reopened->UndoRecordCount() == editRecords + 1,
                     "the edit left " + std::to_string(reopened->UndoRecordCount() - editRecords) + " undo steps");
    }
    E2eFinish(report);
}

TEST(ConstructionDialogsRun, IntersectTrimJoinFilletMirrorOffsetPointAndLineThroughTheirDialogs)
{
    EXPECT_EXIT(ConstructionDialogsRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
