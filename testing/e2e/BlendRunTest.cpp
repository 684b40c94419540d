// The blend from start to end, as a designer makes it, played headless from
// testing/macros/blend.zhm on blend-supports.zh3dm (two plates 30 degrees
// apart, their near edges 20 apart): the blend picked and set through its
// command and dialog and kept as a feature, undone and redone, judged with
// highlight stripes, saved, reopened and edited by a double click. The
// plug-in is linked into the program, so the checks read the document and
// the feature manager directly. Each run is a child process: the plug-in
// loads once per process.
//
// The blend is checked against an independent build: the model writer's
// blend-plates.zh3dm holds the body the bare blend operator made between the
// same plates with the settings a new blend feature sends, so the command's
// blend must be that body (every control point within 1e-9). The stripes
// are checked as the blend model's are: across a tangent-continuous rail
// the highlight mapping agrees on both sides within 1e-3.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "features/surface/RynBlendOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "host/plugin/RynCreators.h"
#include "model/document/HevKrArchiveReader.h"
#include "model/document/HevKrArchiveWriter.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/PlugInStreamFeatures.h"
#include "platform/host/archive/zh_archive_chunks.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRailStripes.h"
#include "testing/e2e/E2eBlendRun.h"
#include "testing/e2e/E2eRun.h"
#include "testing/e2e/E2eSurfaceCompare.h"
#include "testing/e2e/checks/E2eBlendChecks.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2eNamedObject;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eToolsPlugIn;
using orvane_e2e::BlnOutFolder;
using orvane_e2e::BlnRunningBlend;
using orvane_e2e::BlnStart;
using orvane_e2e::kBlnGap;
using orvane_e2e::kBlnMappingTolerance;
using orvane_e2e::kBlnSameBody;
using orvane_e2e::kBlnWidth;

std::string BlnText(const HevKrWString& text)
{
    return ON_wString(std::u16string(text.GetData(), text.GetLength()).c_str()).ToUtf8();
}

// A pixel of the active view where the blend is seen: the point of its
// first surface nearest to the middle of its domain that projects inside
// the view (the view looks down onto the blend, nothing lies in front).
bool BlnBlendPixel(const CRhinoView& view, const CRhinoObject& blend, int& x, int& y)
{
    const ON_Viewport& vp = view.ActiveViewport().VP();
    const orvane_e2e::E2eViewPixels pixels(vp);
    if (!pixels.projects) return false;
    const ON_Brep* brep = ON_Brep::Cast(blend.Geometry());
    if (!brep || brep->m_S.Count() == 0) return false;
    const ON_Surface* s = brep->m_S[0];
    const ON_Interval u = s->Domain(0), v = s->Domain(1);
    for (const double a : {0.5, 0.4, 0.6, 0.3, 0.7}) {
        if (pixels.Pixel(s->PointAt(u.ParameterAt(a), v.ParameterAt(0.5)), x, y)) return true;
    }
    return false;
}

// The stripes across both rails in the active view's frame: the mapping of
// the plates against the blend's, within 1e-3 at 50 points of each rail.
void BlnCheckStripes(const CRhinoDoc& doc, const CRhinoObject* blend, E2eReport& report, const std::string& when)
{
    const auto meshes = orvane_e2e::E2eShadedMeshes(*doc.ActiveView());
    const double gap1 = orvane_e2e::E2eRailMappingGap(meshes, E2eNamedObject(doc, "Plate1"), blend, 0.0, kBlnWidth);
    const double gap2 = orvane_e2e::E2eRailMappingGap(meshes, E2eNamedObject(doc, "Plate2"), blend, kBlnGap, kBlnWidth);
    report.Check(gap1 >= 0.0 && gap2 >= 0.0, when + ": a rail point has no striped mesh on one side: " +
                                                 std::to_string(gap1) + ", " + std::to_string(gap2));
    report.Check(gap1 <= kBlnMappingTolerance, when + ": the stripes break across rail 1 by " + std::to_string(gap1));
    report.Check(gap2 <= kBlnMappingTolerance, when + ": the stripes break across rail 2 by " + std::to_string(gap2));
}

// The edit of the reopened blend by a double click on it: the blend command
// in edit mode, titled with the feature's name, showing the stored values;
// "TensionFactorA1" 1.5 and OK update the result in one undo step; judged
// with the stripes again, the stripes still meet across both rails; one
// undo gives back the bytes from before the edit.
void BlnEditByDoubleClick(CRhinoDoc& doc, E2eReport& report)
{
    doc.UnselectAll();
    const CRhinoObject* blend = orvane_e2e::E2eBlendObject();
    int x = 0, y = 0;
    report.Check(blend && BlnBlendPixel(*doc.ActiveView(), *blend, x, y), "no pixel of the view shows the blend");
    if (!report.text.empty()) return;
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    const std::map<std::string, std::string> beforeEdit = orvane_test::ObjectBytes(doc);
    const int steps = doc.UndoRecordCount();
    size_t from = zh::InputLog().size();
    // Played before the log is read (the order of a call's arguments is open).
    const bool clicked = E2ePlay("mouse dbl left " + at + "\nmouse up left " + at + "\n", "blend-edit.zhm", nullptr);
    report.Check(clicked, "the double click logged messages:\n" + E2eLogSince(from));
    HevKrFeatureDefinition* d = orvane_e2e::E2eOnlyDefinition();
    HevKrRefPtr<HevKrCommand> command = BlnRunningBlend();
    report.Check(static_cast<bool>(command), "the double click at " + at + " started no blend command");
    if (!command || !d) return;
    report.Check(command->IsEditMode(), "the blend command is not in edit mode");
    const HevKrWString expected = HevKrWString(u"Orvane ") + d->GetName();
    report.Check(command->GetTitle() == expected, "the edit is titled \"" + BlnText(command->GetTitle()) +
                                                      "\", not \"" + BlnText(expected) + "\"");
    HevKrParList* shown = command->GetParameterList();
    report.Check(shown && shown->GetInt(HevKrWString(u"Edge1Continuity")) == 2 &&
                     shown->GetInt(HevKrWString(u"Edge2Continuity")) == 2 &&
                     shown->GetDouble(HevKrWString(u"TensionFactorA1")) == 1.0,
                 "the edit does not show the stored continuities and tension");
    from = zh::InputLog().size();
    const bool editedClean = E2ePlay("set TensionFactorA1=1.5\ndialog OK\n", "blend-edit.zhm", nullptr);
    report.Check(editedClean, "the edit logged messages:\n" + E2eLogSince(from));
    orvane_e2e::E2eCheckBlendDefinition(1.5, report, "after the edit");
    report.Check(doc.UndoRecordCount() == steps + 1,
                 "the edit left " + std::to_string(doc.UndoRecordCount() - steps) + " undo steps");
    report.Check(orvane_test::ObjectBytes(doc) != beforeEdit, "the edit changed no object");
    // The stripes kept in the reopened model stay on: the blend the edit
    // replaced is striped at once, and its stripes still meet the plates'.
    BlnCheckStripes(doc, orvane_e2e::E2eBlendObject(), report, "after the edit");
    // The edited blend judged with the stripes again (the plates added to
    // the blend the edit left selected), the analysis cancelled: no step of
    // its own.
    from = zh::InputLog().size();
    const bool judged = E2ePlay("select Plate1\nselect Plate2\n!ZorHighlights\nscreenshot blend-edited\n",
                                "blend-edit.zhm", nullptr);
    report.Check(judged, "the stripes on the edited blend logged messages:\n" + E2eLogSince(from));
    BlnCheckStripes(doc, orvane_e2e::E2eBlendObject(), report, "blend-edited");
    E2ePlay("dialog Cancel\n", "blend-edit.zhm", nullptr);
    report.Check(E2ePlay("!_Undo\n", "blend-edit.zhm", nullptr), "the undo of the edit logged messages");
    report.Check(orvane_test::ObjectBytes(doc) == beforeEdit, "one undo does not give back the bytes from before the edit");
}

// The whole macro in one child, then the edit by a double click.
[[noreturn]] void BlnRunChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    std::unique_ptr<ON_Brep> bare;
    CRhinoDoc* doc = BlnStart(plugIn, report, &bare);
    if (!doc) E2eFinish(report);
    const unsigned int docSerial = doc->RuntimeSerialNumber();
    const std::map<std::string, std::string> beforeBlend = orvane_test::ObjectBytes(*doc);
    std::map<std::string, std::string> afterBlend, beforeSave;
    const int undoStepsBefore = doc->UndoRecordCount();
    int trimDone = -100;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_BLEND_RUN_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "blend.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what == "screenshot blend") {
            afterBlend = orvane_test::ObjectBytes(*d);
            report.Check(afterBlend.size() == 3, "after the blend: " + std::to_string(afterBlend.size()) + " objects");
            report.Check(d->UndoRecordCount() == undoStepsBefore + 1,
                         "the blend command left " + std::to_string(d->UndoRecordCount() - undoStepsBefore) +
                             " undo steps");
            trimDone = orvane_e2e::E2eCheckBlendDefinition(1.0, report, "after the blend");
            const CRhinoObject* blend = orvane_e2e::E2eBlendObject();
            const ON_Brep* brep = blend ? ON_Brep::Cast(blend->Geometry()) : nullptr;
            report.Check(brep && brep->IsValid(), "after the blend: no valid result body");
            if (brep && bare) {
                const std::string difference = orvane_e2e::E2eSurfaceDifference(*brep, *bare, kBlnSameBody);
                report.Check(difference.empty(), "the command's blend is not the bare operator's: " + difference);
                // The model's blend faces the plates' way, so that the
                // stripes run on across the rails.
                const std::string facing = orvane_e2e::E2eFaceOrientationDifference(*brep, *bare);
                report.Check(facing.empty(), "the command's blend faces another way than the model's: " + facing);
            }
        } else if (what == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*d) == beforeBlend, "one undo does not give back the bytes before the blend");
            report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(),
                         "one undo leaves a definition in the feature manager");
        } else if (what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == afterBlend, "one redo does not bring back the blend's ids and bytes");
            orvane_e2e::E2eCheckBlendDefinition(1.0, report, "after the redo");
        } else if (what == "screenshot blend-stripes") {
            BlnCheckStripes(*d, orvane_e2e::E2eBlendObject(), report, "blend-stripes");
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
        }
    });
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    // After the reopen: the three objects with their ids and bytes, valid,
    // the one definition as stored.
    CRhinoDoc* reopened = RhinoApp().ActiveDoc();
    if (reopened != nullptr && reopened->RuntimeSerialNumber() == docSerial) reopened = nullptr;
    report.Check(reopened != nullptr, "no reopened document");
    if (reopened) {
        report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
        for (const CRhinoObject* o : E2eLiveObjects(*reopened)) {
            report.Check(o->Geometry() && o->Geometry()->IsValid(),
                         o->Attributes().Name().ToUtf8() + " is not valid after the reopen");
        }
        const int stored = orvane_e2e::E2eCheckBlendDefinition(1.0, report, "after the reopen");
        report.Check(stored == trimDone, "\"ResultTrimDone\" " + std::to_string(stored) + " after the reopen, " +
                                             std::to_string(trimDone) + " after the run");
        if (report.text.empty()) BlnEditByDoubleClick(*reopened, report);
    }
    // The screenshots' texts against their goldens (numbers within 1e-6).
    orvane_e2e::E2eCheckTextGoldens({"blend", "blend-stripes", "blend-edited"}, fs::current_path() / "shots",
                                    ORVANE_E2E_GOLDEN_DIR, BlnOutFolder(), report);
    E2eFinish(report);
}

// The log lines from the index on that name the source's line.
bool BlnLogged(size_t from, const std::string& where)
{
    for (size_t i = from; i < zh::InputLog().size(); ++i) {
        if (zh::InputLog()[i].find(where) != std::string::npos) return true;
    }
    return false;
}

// Bad input on the run's path: a pick naming no object is logged with its
// line and the getter cancels on the empty queue; the command's cancel then
// leaves nothing made and nothing lost. A `set` item naming a parameter the
// blend's group does not have, or a value of the wrong kind, is logged with
// its macro line and ends the macro there, the dialog cancelled, nothing
// made; the macro without it makes the blend.
[[noreturn]] void BlnBadInputChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = BlnStart(plugIn, report, nullptr);
    if (!doc) E2eFinish(report);
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*doc);

    // A pick of an object the model does not hold (line 2).
    size_t from = zh::InputLog().size();
    E2ePlay("!ZorBlend\npick NoSuchPlate edge 1 at 0,30,0\n", "no-object.zhm", nullptr);
    report.Check(BlnLogged(from, "no-object.zhm:2"), "the pick naming no object is not logged with its line:\n" +
                                                         E2eLogSince(from));
    report.Check(zh::InnermostWaitingGetter() == nullptr, "a getter still waits after the empty queue");
    // The dialog, if it stays, is cancelled as a person cancels it.
    if (BlnRunningBlend()) E2ePlay("dialog Cancel\n", "no-object.zhm", nullptr);
    report.Check(!BlnRunningBlend(), "the blend command still runs after its cancel");
    report.Check(orvane_test::ObjectBytes(*doc) == before, "the cancelled blend changed the document");
    report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(), "the cancelled blend left a definition");

    // An unknown name and values of the wrong kind (line 13) each end their
    // macro there: the lines after them, which would make the blend, do not
    // run, the dialog is cancelled and the model is as it was. Then the
    // blend made as the macro makes it.
    const std::string picks =
        "!ZorBlend\npick Plate1 edge 1 at 0,30,0\nenter\nset Support1Input=pick\npick Plate1 face 0\nenter\n"
        "set Edge2Input=pick\npick Plate2 edge 3 at 20,30,0\nenter\nset Support2Input=pick\npick Plate2 face 0\nenter\n";
    const std::string good = "set Edge1Continuity=2\nset Edge2Continuity=2\ndialog OK\n";
    for (const char* refused :
         {"set NoSuchParameter=2", "set Edge1Continuity=smooth", "set TensionFactorA1=\"much\""}) {
        from = zh::InputLog().size();
        report.Check(!E2ePlay(picks + refused + "\n" + good, "bad-set.zhm", nullptr),
                     std::string("not logged: ") + refused);
        report.Check(BlnLogged(from, "bad-set.zhm:13") && BlnLogged(from, "the macro stops"),
                     std::string("the stop at ") + refused + " is not logged with its line:\n" + E2eLogSince(from));
        report.Check(!BlnRunningBlend(), std::string("the blend command still runs after ") + refused);
        report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(),
                     std::string("a blend was made after ") + refused);
        report.Check(orvane_test::ObjectBytes(*doc) == before, std::string(refused) + " changed the document");
    }
    from = zh::InputLog().size();
    report.Check(E2ePlay(picks + good, "good-set.zhm", nullptr), "the blend's macro logged:\n" + E2eLogSince(from));
    orvane_e2e::E2eCheckBlendDefinition(1.0, report, "after the bad set items");
    E2eFinish(report);
}

// The blend feature's build on the supports' plates with the settings of a
// new blend made through the command (the feature's defaults, the order
// definition -1 the dialog derives from the default segmentation, the
// tolerances the command binds to the global options at their defaults,
// both sides at curvature continuity, the second side inverted as the macro
// sets it): the body the model writer made with the bare operator, every
// control point within 1e-9 and its faces the same way round (a new blend
// faces the way its first support does). What the run's blend is checked
// against is thereby what the feature sends.
[[noreturn]] void BlnFeatureBuildChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    std::unique_ptr<ON_Brep> bare;
    CRhinoDoc* doc = BlnStart(plugIn, report, &bare);
    if (!doc || !bare) E2eFinish(report);
    const CRhinoObject* plate1 = E2eNamedObject(*doc, "Plate1");
    const CRhinoObject* plate2 = E2eNamedObject(*doc, "Plate2");
    auto op = HevKrMakeRef<RynBlendOperator>();
    HevKrRefPtr<HevKrParList> made;
    op->CreateParameterList(made);
    op->SetParameterList(made);
    HevKrParList* list = op->GetParameterList();
    report.Check(list != nullptr && plate1 != nullptr && plate2 != nullptr, "no blend list or no plates");
    if (!report.text.empty()) E2eFinish(report);
    auto input = [&](const char16_t* name, const CRhinoObject* object, int edge) {
        HevKrRefPtr<HevKrParBase> child;
        list->FindChild(HevKrWString(name), child);
        auto* in = dynamic_cast<HevKrFeatureInput*>(child.Get());
        report.Check(in != nullptr, "no input " + ON_wString(name).ToUtf8());
        if (!in) return;
        in->SetFeatureInfos({edge < 0 ? HevKrFeatureInfo::FromObject(object)
                                      : HevKrFeatureInfo::FromComponent(
                                            object, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, edge))});
    };
    input(u"Edge1Input", plate1, 1);
    input(u"Support1Input", plate1, -1);
    input(u"Edge2Input", plate2, 3);
    input(u"Support2Input", plate2, -1);
    list->SetInt(HevKrWString(u"Edge1Continuity"), 2);
    list->SetInt(HevKrWString(u"Edge2Continuity"), 2);
    list->SetBool(HevKrWString(u"Invert2"), true);
    // The approximation values a new blend takes from the global options.
    list->SetDouble(HevKrWString(u"ApproxTolerance"), 0.001);
    list->SetDouble(HevKrWString(u"NewNormalTolerance"), 0.0017453292519943296);
    list->SetDouble(HevKrWString(u"SegmentTolerance"), 1.0);
    // The order definition the dialog derives from the default segmentation.
    list->SetInt(HevKrWString(u"OrderDefMode"), -1);
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    op->CreateTopOperator();
    const int answer = op->Execute(0);
    report.Check(answer == 0, "the feature build answers " + std::to_string(answer));
    HevKrRefPtr<HevKrTopObject> result;
    op->GetTopOperatorResult(result);
    HevKrRefPtr<HevKrTopBody> body(result);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl ? impl->GetBrep().object : nullptr;
    report.Check(brep != nullptr, "the feature build made no body");
    if (brep) {
        const std::string difference = orvane_e2e::E2eSurfaceDifference(*brep, *bare, kBlnSameBody);
        report.Check(difference.empty(), "the feature's blend is not the bare operator's: " + difference);
        const std::string facing = orvane_e2e::E2eFaceOrientationDifference(*brep, *bare);
        report.Check(facing.empty(), "the feature's blend faces another way than the model's: " + facing);
    }
    E2eFinish(report);
}

TEST(BlendRun, TheFeatureBuildWithANewBlendsSettingsMakesTheModelWritersBody)
{
    EXPECT_EXIT(BlnFeatureBuildChild(), ::testing::ExitedWithCode(0), "");
}

// A blend feature written into the plug-in's data block and read back into
// emptied managers: its values as they were set (each a value other than
// its default), its edge inputs on the same edges.
[[noreturn]] void BlnStoredListChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = BlnStart(plugIn, report, nullptr);
    if (!doc) E2eFinish(report);
    const CRhinoObject* plate1 = E2eNamedObject(*doc, "Plate1");
    const CRhinoObject* plate2 = E2eNamedObject(*doc, "Plate2");
    HevKrFeatureManager::Instance().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
    RynFeatureCreator creator;
    HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(u"HevKrXBlend"));
    HevKrParList* list = op ? op->GetParameterList() : nullptr;
    report.Check(list != nullptr, "no blend operator with a list");
    if (!list) E2eFinish(report);
    auto input = [&](const char16_t* name) {
        HevKrRefPtr<HevKrParBase> child;
        list->FindChild(HevKrWString(name), child);
        return dynamic_cast<HevKrFeatureInput*>(child.Get());
    };
    input(u"Edge1Input")->SetFeatureInfos(
        {HevKrFeatureInfo::FromComponent(plate1, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 1))});
    input(u"Support1Input")->SetFeatureInfos({HevKrFeatureInfo::FromObject(plate1)});
    input(u"Edge2Input")->SetFeatureInfos(
        {HevKrFeatureInfo::FromComponent(plate2, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 3))});
    input(u"Support2Input")->SetFeatureInfos({HevKrFeatureInfo::FromObject(plate2)});
    struct IntValue {
        const char16_t* name;
        int value;
    };
    const IntValue ints[] = {{u"Edge1Continuity", 2}, {u"Edge2Continuity", 3}, {u"ApproxOrder", 7},
                             {u"OrderDefMode", 2},    {u"BlendMode1", 3},      {u"BlendMode2", 2},
                             {u"Edge2Boundary", 2},   {u"G2Alignment", 1},     {u"ResultTrimDone", 3}};
    for (const IntValue& v : ints) list->SetInt(HevKrWString(v.name), v.value);
    list->SetBool(HevKrWString(u"Invert2"), true);
    list->SetDouble(HevKrWString(u"SmoothingFactor"), 0.25);
    list->SetDouble(HevKrWString(u"TensionFactorA1"), 1.5);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(op, nullptr, HevKrWString(u"Blend"), HevKrWString(u"HevKrXBlend"));
    HevKrFeatureManager::Instance().AddFeature(definition.Get());
    // The edges among the inputs' effective references (a reopened
    // component lies in the item's replacement).
    auto edgeInputs = [](const HevKrFeatureDefinition& d) {
        int edges = 0;
        HevKrParList* l = d.GetParameterList();
        for (const char16_t* name : {u"Edge1Input", u"Edge2Input"}) {
            HevKrRefPtr<HevKrParBase> child;
            if (l) l->FindChild(HevKrWString(name), child);
            auto* in = dynamic_cast<HevKrFeatureInput*>(child.Get());
            HevKrRefPtr<HevKrBRepAccess> item = in && in->GetBRepAccessCount() == 1 ? in->GetBRepAccess(0)
                                                                                   : HevKrRefPtr<HevKrBRepAccess>();
            HevKrFeatureInfo* info = item ? item->GetEffectiveInfo() : nullptr;
            if (info && info->GetComponentIndexValue().m_type == ON_COMPONENT_INDEX::brep_edge) ++edges;
        }
        return edges;
    };
    report.Check(edgeInputs(*definition) == 2, std::to_string(edgeInputs(*definition)) + " edge inputs written");
    zh::MemoryArchive written;
    {
        HevKrArchiveWriter adapter(doc, written);
        HevKrDocumentWriter writer(adapter);
        writer.Write();
    }
    const std::vector<std::uint8_t> bytes = written.Buffer();
    PlugInStreamTest::ResetStoredManagers();
    HevKrFeatureManager::Instance().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
    zh::MemoryArchive archive = zh::MemoryArchive::View(bytes.data(), bytes.size());
    HevKrArchiveReader adapter(doc, archive);
    HevKrDocumentReader reader(adapter);
    report.Check(reader.Read(), "the block does not read back");
    HevKrFeatureDefinition* back = orvane_e2e::E2eOnlyDefinition();
    HevKrParList* read = back ? back->GetParameterList() : nullptr;
    report.Check(read != nullptr, "no blend definition read back");
    if (read) {
        for (const IntValue& v : ints) {
            const int got = read->GetInt(HevKrWString(v.name));
            report.Check(got == v.value, ON_wString(v.name).ToUtf8() + " reads back as " + std::to_string(got) + ", not " +
                                             std::to_string(v.value));
        }
        report.Check(read->GetBool(HevKrWString(u"Invert2")), "Invert2 reads back off");
        report.Check(read->GetDouble(HevKrWString(u"SmoothingFactor")) == 0.25, "SmoothingFactor does not read back");
        report.Check(read->GetDouble(HevKrWString(u"TensionFactorA1")) == 1.5, "TensionFactorA1 does not read back");
        report.Check(edgeInputs(*back) == 2, std::to_string(edgeInputs(*back)) + " edge inputs read back");
    }
    E2eFinish(report);
}

TEST(BlendRun, AStoredBlendReadsBackWithItsValuesAndEdges)
{
    EXPECT_EXIT(BlnStoredListChild(), ::testing::ExitedWithCode(0), "");
}

TEST(BlendRun, TheMacroMakesUndoesJudgesSavesReopensAndEditsTheBlend)
{
    EXPECT_EXIT(BlnRunChild(), ::testing::ExitedWithCode(0), "");
}

TEST(BlendRun, BadInputIsLoggedWithItsLineAndLosesNothing)
{
    EXPECT_EXIT(BlnBadInputChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
