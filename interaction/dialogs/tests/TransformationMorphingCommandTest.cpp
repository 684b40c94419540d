// The transformation and morphing commands started as a host command starts
// them, over the real operators the installed creator makes: what they
// create, their titles, dialogs, buttons and the tools their dialogs
// build, read back from the element tree; and transformations run through
// command and controller on the headless window, measured on the result:
// one origin and one target point move by their difference, two and two
// scale by the ratio of their spans; with "ModifyInput" each of three
// picked curves takes its own moved geometry in one undo step, which one
// undo takes back to the bytes; coinciding origin positions are refused
// with nothing changed.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynMorphingOperator.h"
#include "features/other/RynTransformationOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIMorphingCtrl.h"
#include "interaction/controllers/RynUITransformationCtrl.h"
#include "interaction/dialogs/RynMorphingCmd.h"
#include "interaction/dialogs/RynTransformationCmd.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/handles/HevKrUI3DSelectionHandle.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DPosTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"

namespace {

HevKrWString TcW(const char16_t* text) { return HevKrWString(text); }

// The creator of the two feature types, with the real operators.
HevKrRefPtr<HevKrFeatureCreator> TcCreator() {
    using FeatureCommandTest::MakeOperator;
    return HevKrMakeRef<FeatureCommandTest::TypesCreator>(std::vector<FeatureCommandTest::TypeRow>{
        {u"HevKrTransformation", 22, u"ZorTransformation", MakeOperator<RynTransformationOperator>},
        {u"HevKrMorphing", 13, u"ZorMorphing", MakeOperator<RynMorphingOperator>},
    });
}

template <class Tool>
Tool* TcFindTool(HevKrUIDialogModel& dialog, const char* name) {
    HevKrUIList* elements = dialog.GetElements();
    for (int i = 0; i < elements->GetChildCount(); ++i) {
        HevKrUIBase* child = elements->GetChildAt(i);
        if (child != nullptr && child->GetName() == HevKrString(name)) return dynamic_cast<Tool*>(child);
    }
    return nullptr;
}

const HevKrUI3DTextHandleRep* TcText(const HevKrUI3DSelectionTool* tool) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    if (tool != nullptr && tool->GetSelectionHandle() != nullptr) tool->GetSelectionHandle()->GetRep(rep);
    return dynamic_cast<const HevKrUI3DTextHandleRep*>(rep.Get());
}

class TcCommandTest : public FeatureCommandTest::FeatureResultFixture {
protected:
    void SetUp() override { SetUpFeatures(TcCreator()); }
    void TearDown() override {
        m_command.Reset();
        EndNamed(u"RynTransformation");
        EndNamed(u"RynMorphing");
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
        FeatureResultFixture::TearDown();
    }
    template <class Command>
    HevKrRefPtr<HevKrCommand> StartCommand(const char16_t* name, std::shared_ptr<HevKrUiDlgFactory> factory = nullptr) {
        return StartNamed(name, [factory] { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<Command>(factory).Get()); });
    }
    void StartTransformation() {
        m_command = StartCommand<RynTransformationCmd>(u"RynTransformation");
        ASSERT_TRUE(m_command);
        m_dialog = DialogOf(m_command);
        ASSERT_NE(m_dialog, nullptr);
    }
    HevKrParUI* Group() const { return m_dialog->GetGroup(); }
    HevKrParUISelInfo* Input(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(TcW(name)).Get());
    }
    void Post(HevKrParBase* parameter) {
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter, 0, 0, 0, false);
    }
    void PickObjects(const std::vector<CRhinoObject*>& objects) {
        for (CRhinoObject* object : objects) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
            Input(u"Input")->AddBRepAccess(item.Get());
        }
        Post(Input(u"Input"));
    }
    void PickPositions(const char16_t* name, const std::vector<ON_3dPoint>& points) {
        for (const ON_3dPoint& p : points) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetPickPoint(Krx3DPoint(p.x, p.y, p.z), false, false, -1);
            Input(name)->AddBRepAccess(item.Get());
        }
        Post(Input(name));
    }
    bool Item(zh::InputKind kind, const std::string& name, const std::string& value = std::string()) {
        HevKrUiDlgHeadless* window = WindowOf(m_dialog);
        EXPECT_NE(window, nullptr);
        if (window == nullptr) return false;
        zh::InputItem item;
        item.kind = kind;
        item.name = name;
        item.value = value;
        const bool answered = window->OnDialogItem(item);
        zh::App::RunIdle();
        return answered;
    }
    bool Press(const char* button) { return Item(zh::InputKind::Dialog, button); }
    bool Set(const std::string& name, const std::string& value) { return Item(zh::InputKind::Set, name, value); }
    bool Running() const { return !HevKrCommandStarter::Instance().GetRunningNames().empty(); }
    // The live curve objects of the document, by id.
    std::map<std::string, const ON_Curve*> Curves() const {
        std::map<std::string, const ON_Curve*> out;
        for (const CRhinoObject* object : Doc()->ObjectTable()) {
            if (object == nullptr || object->IsDeleted()) continue;
            if (const ON_Curve* curve = ON_Curve::Cast(object->Geometry())) {
                out[orvane_test::IdText(object->ModelObjectId())] = curve;
            }
        }
        return out;
    }
    // The curves of the document not among those given.
    std::vector<const ON_Curve*> NewCurves(const std::map<std::string, const ON_Curve*>& before) const {
        std::vector<const ON_Curve*> out;
        for (const auto& c : Curves()) {
            if (before.count(c.first) == 0) out.push_back(c.second);
        }
        return out;
    }

    HevKrRefPtr<HevKrCommand> m_command;
    HevKrUIDialogModel* m_dialog = nullptr;
};

// A fresh command of each: the operator of its type, the title of its
// message table, one Qt dialog asked for with OK, Cancel, Apply, the
// creation-mode switch and the remove-morphing button (0x67), its group
// over the operator's list, and the dialog running headless without Qt.
TEST_F(TcCommandTest, EachCommandMakesItsOperatorTitleAndDialog) {
    const struct {
        const char16_t* name;
        FeatureCommandTest::FreshCommand expected;
        std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> make;
    } cases[] = {
        {u"RynTransformation",
         {u"HevKrTransformation", "ZorTransformation", "ZorTransformationDlgWnd", "CmdDlgTransformation",
          ":/icons/commands/Transformation.svg", u"RynTransformation"},
         [](std::shared_ptr<HevKrUiDlgFactory> f) {
             return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynTransformationCmd>(f).Get());
         }},
        {u"RynMorphing",
         {u"HevKrMorphing", "ZorMorphing", "ZorMorphingDlgWnd", "CmdDlgMorphing", ":/icons/commands/Morphing.svg",
          u"RynMorphing"},
         [](std::shared_ptr<HevKrUiDlgFactory> f) {
             return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynMorphingCmd>(f).Get());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.dialogName);
        auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{});
        HevKrRefPtr<HevKrCommand> command = StartNamed(c.name, [&] { return c.make(factory); });
        ASSERT_TRUE(command);
        HevKrUIDialogModel* dialog = FeatureCommandTest::ExpectFreshCommand(command, c.expected, *factory);
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(factory->requests.front().buttons & 0x40, 0) << "the remove-morphing button";
        EXPECT_NE(WindowOf(dialog), nullptr) << "without its Qt form the dialog runs on the headless window";
        EXPECT_FALSE(command->RemovesInput()) << "\"ModifyInput\" starts off";
        command.Reset();
        EndNamed(c.name);
    }
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(FeatureCommandTest::Messages(language));
        for (const char* table : {"ZorTransformationDlgWnd", "ZorMorphingDlgWnd"}) {
            for (const char* key : {"Command"}) {
                HevKrWString text;
                EXPECT_TRUE(GetNlsText(table, key, text)) << language << " " << table;
            }
        }
        HevKrWString text;
        for (const char* key : {"SelectInput", "SelectOrigin", "SelectTarget"}) {
            EXPECT_TRUE(GetNlsText("ZorTransformationDlgWnd", key, text)) << language << " " << key;
        }
        for (const char* key : {"GeometrySelection", "AnaGeometrySelection", "RefGeometrySelection",
                                "AnaGeoGuideSelection", "RefGeoGuideSelection", "AnaGeometry", "RefGeometry",
                                "AnaGeoGuide", "RefGeoGuide"}) {
            EXPECT_TRUE(GetNlsText("ZorMorphingDlgWnd", key, text)) << language << " " << key;
        }
    }
}

// The transformation's dialog: the plane and light tools of "Direction"
// and the label of the picked objects, bound to the operator's "Input" (a
// tool bound to a name the list does not hold would never find its
// objects), with the dialog's table and an empty key. The morphing's: four point
// tools and four labelled selection tools, each bound to its own value.
TEST_F(TcCommandTest, TheDialogsBuildTheirToolsBoundToTheOperatorsValues) {
    ASSERT_NO_FATAL_FAILURE(StartTransformation());
    auto* transformation = dynamic_cast<RynTransformationDlg*>(m_dialog);
    ASSERT_NE(transformation, nullptr);
    ASSERT_NE(transformation->GetTransformationController(), nullptr);
    HevKrUIDlgGeoSelectionTools* geo = transformation->GetGeoSelectionTools();
    ASSERT_NE(geo, nullptr);
    ASSERT_NE(geo->GetPlaneTool(), nullptr);
    ASSERT_NE(geo->GetLightTool(), nullptr);
    auto* selection = TcFindTool<HevKrUI3DSelectionTool>(*m_dialog, "SelectSurface");
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection, transformation->GetSelectionTool());
    const HevKrWString bound = selection->GetSelectionHandle()->GetElementParameterName();
    EXPECT_EQ(bound, TcW(u"Input"));
    EXPECT_TRUE(Group()->FindParameter(bound)) << "bound to a value of the dialog";
    const HevKrUI3DTextHandleRep* text = TcText(selection);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetName(), HevKrString("ZorTransformationDlgWnd"));
    // An empty key leaves the handle's own label.
    EXPECT_EQ(text->GetMainText(), HevKrString("Text"));
    m_command.Reset();
    EndNamed(u"RynTransformation");

    HevKrRefPtr<HevKrCommand> morphing = StartCommand<RynMorphingCmd>(u"RynMorphing");
    auto* dialog = dynamic_cast<RynMorphingDlg*>(DialogOf(morphing));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetMorphingController(), nullptr);
    const char* points[4] = {"GeoPoint1", "GeoPoint2", "GuidePoint1", "GuidePoint2"};
    for (int i = 0; i < 4; ++i) {
        auto* tool = TcFindTool<HevKrUI3DPosTool>(*dialog, points[i]);
        ASSERT_NE(tool, nullptr) << points[i];
        EXPECT_EQ(tool, dialog->GetPointTool(i));
    }
    const char* selections[4] = {"AnaGeometry", "RefGeometry", "AnaGeoGuide", "RefGeoGuide"};
    const char16_t* bindings[4] = {u"AnaGeometry", u"RefGeometry", u"AnaGeoGuide", u"RefGeoGuide"};
    for (int i = 0; i < 4; ++i) {
        auto* tool = TcFindTool<HevKrUI3DSelectionTool>(*dialog, selections[i]);
        ASSERT_NE(tool, nullptr) << selections[i];
        EXPECT_EQ(tool, dialog->GetSelectionTool(i));
        const HevKrWString name = tool->GetSelectionHandle()->GetElementParameterName();
        EXPECT_EQ(name, HevKrWString(bindings[i]));
        EXPECT_TRUE(dialog->GetGroup()->FindParameter(name)) << selections[i];
        const HevKrUI3DTextHandleRep* label = TcText(tool);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetName(), HevKrString("ZorMorphingDlgWnd"));
        EXPECT_EQ(label->GetMainText(), HevKrString(selections[i]));
    }
    morphing.Reset();
    EndNamed(u"RynMorphing");
}

// One origin and one target point move the picked line by their
// difference; two and two (with "Scale") scale it by the ratio of the
// target span to the origin span. Without "ModifyInput" the input stays
// and the result is a curve of its own.
TEST_F(TcCommandTest, OnePointEachMovesByTheDifferenceAndTwoEachScaleByTheSpans) {
    const ON_3dPoint a(1, 2, 0);
    const ON_3dPoint b(7, 2, 0);
    const struct {
        const char* what;
        std::vector<ON_3dPoint> origin, target;
        bool scale;
    } cases[] = {
        {"one and one", {{0, 0, 0}}, {{3, -4, 12}}, false},
        {"two and two", {{0, 0, 0}, {2, 0, 0}}, {{10, 0, 0}, {10, 5, 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRhinoObject* line = Doc()->AddCurveObject(ON_LineCurve(a, b));
        ASSERT_NO_FATAL_FAILURE(StartTransformation());
        const std::map<std::string, const ON_Curve*> before = Curves();
        ASSERT_NO_FATAL_FAILURE(PickObjects({line}));
        ASSERT_NO_FATAL_FAILURE(PickPositions(u"Origin", c.origin));
        ASSERT_NO_FATAL_FAILURE(PickPositions(u"Target", c.target));
        if (c.scale) {
            ASSERT_TRUE(Set("Scale", "1"));
        }
        ASSERT_TRUE(Press("OK"));
        EXPECT_FALSE(Running());
        for (const auto& id : m_shown->ids) ADD_FAILURE() << "shown " << id;
        const std::vector<const ON_Curve*> made = NewCurves(before);
        ASSERT_EQ(made.size(), 1u);
        const ON_3dPoint s = made.front()->PointAtStart();
        const ON_3dPoint e = made.front()->PointAtEnd();
        if (!c.scale) {
            const ON_3dVector d = c.target[0] - c.origin[0];
            EXPECT_LT(s.DistanceTo(a + d), 1e-9);
            EXPECT_LT(e.DistanceTo(b + d), 1e-9);
        } else {
            const double factor =
                c.target[1].DistanceTo(c.target[0]) / c.origin[1].DistanceTo(c.origin[0]);
            EXPECT_NEAR(s.DistanceTo(e), factor * a.DistanceTo(b), 1e-9) << "the length scaled by " << factor;
        }
        const ON_Curve* input = Curves()[orvane_test::IdText(line->ModelObjectId())];
        ASSERT_NE(input, nullptr) << "the input stays";
        EXPECT_LT(input->PointAtStart().DistanceTo(a), 1e-12);
        m_command.Reset();
        EndNamed(u"RynTransformation");
    }
}

// "ModifyInput" on three picked lines: OK writes each line's moved geometry
// into that line (its id kept), keeps no result object, and is one undo
// step, which one undo takes back to every object's bytes.
TEST_F(TcCommandTest, ModifyInputWritesEachResultIntoItsInputInOneUndoStep) {
    std::vector<CRhinoObject*> lines;
    for (int i = 0; i < 3; ++i) {
        lines.push_back(Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 10.0 * i, 0), ON_3dPoint(5, 10.0 * i, i))));
    }
    const std::map<std::string, std::string> bytes = orvane_test::ObjectBytes(*Doc());
    ASSERT_NO_FATAL_FAILURE(StartTransformation());
    ASSERT_NO_FATAL_FAILURE(PickObjects(lines));
    ASSERT_TRUE(Set("CreateFeature", "2"));
    ASSERT_TRUE(Set("ModifyInput", "1"));
    EXPECT_TRUE(m_command->RemovesInput());
    const ON_3dVector d(0, 0, 7);
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Origin", {ON_3dPoint(1, 1, 1)}));
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Target", {ON_3dPoint(1, 1, 1) + d}));
    const int steps = Doc()->UndoRecordCount();
    ASSERT_TRUE(Press("OK"));
    EXPECT_FALSE(Running()) << "the replacement succeeded";
    const std::map<std::string, std::string> after = orvane_test::ObjectBytes(*Doc());
    EXPECT_EQ(after.size(), bytes.size()) << "no result object beside the inputs";
    for (int i = 0; i < 3; ++i) {
        const ON_Curve* curve = Curves()[orvane_test::IdText(lines[i]->ModelObjectId())];
        ASSERT_NE(curve, nullptr) << i;
        EXPECT_LT(curve->PointAtStart().DistanceTo(ON_3dPoint(0, 10.0 * i, 0) + d), 1e-9) << i;
        EXPECT_LT(curve->PointAtEnd().DistanceTo(ON_3dPoint(5, 10.0 * i, i) + d), 1e-9) << i;
    }
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
    ASSERT_TRUE(zh::RunMacro("!_Undo\n"));
    EXPECT_TRUE(orvane_test::ObjectBytes(*Doc()) == bytes) << "one undo gives every object back";
}

// Two origin positions at one point span nothing to scale from. The input
// itself refuses a second equal position; picked on two objects that cross
// there, both are held: then the factor stays as it was, OK and Preview
// are off, an OK builds nothing and replaces nothing, and the dialog stays
// open; its Cancel leaves every object as it was.
TEST_F(TcCommandTest, CoincidingOriginPositionsAreRefusedWithNothingChanged) {
    CRhinoObject* line = Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0)));
    const ON_3dPoint p(2, 2, 2);
    CRhinoObject* across[2] = {Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 2, 2), ON_3dPoint(4, 2, 2))),
                               Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(2, 0, 2), ON_3dPoint(2, 4, 2)))};
    const std::map<std::string, std::string> bytes = orvane_test::ObjectBytes(*Doc());
    ASSERT_NO_FATAL_FAILURE(StartTransformation());
    ASSERT_NO_FATAL_FAILURE(PickObjects({line}));
    ASSERT_TRUE(Set("CreateFeature", "2"));
    ASSERT_TRUE(Set("ModifyInput", "1"));
    ASSERT_TRUE(Set("Scale", "1"));
    ASSERT_TRUE(Set("ScaleFactor", "1.5"));
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Origin", {p, p}));
    EXPECT_EQ(Input(u"Origin")->GetBRepAccessCount(), 1) << "an equal second position is refused";
    Input(u"Origin")->RemoveAllBRepAccesses();
    for (CRhinoObject* object : across) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        item->SetPickPoint(Krx3DPoint(p.x, p.y, p.z), false, false, -1);
        Input(u"Origin")->AddBRepAccess(item.Get());
    }
    Post(Input(u"Origin"));
    ASSERT_EQ(Input(u"Origin")->GetBRepAccessCount(), 2);
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Target", {ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0)}));
    EXPECT_DOUBLE_EQ(Group()->GetDouble(TcW(u"ScaleFactor")), 1.5);
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    // The refused OK ends the command as a cancel does: what the earlier
    // builds made is taken back.
    Press("OK");
    zh::App::RunIdle();
    EXPECT_FALSE(Running());
    const ON_Curve* input = Curves()[orvane_test::IdText(line->ModelObjectId())];
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->PointAtStart().DistanceTo(ON_3dPoint(0, 0, 0)), 0.0) << "the input is as it was";
    EXPECT_EQ(input->PointAtEnd().DistanceTo(ON_3dPoint(5, 0, 0)), 0.0);
    EXPECT_TRUE(orvane_test::ObjectBytes(*Doc()) == bytes) << "nothing replaced, nothing added";
}

}  // namespace
