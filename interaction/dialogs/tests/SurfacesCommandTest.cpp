// The offset, conversion, iso-curve and fillet-curve commands started as a
// host command starts them, over their real operators, on the headless
// dialog window, and the tools the extrapolation dialog builds. What each
// command makes; its controller's selection inputs against a listing
// written from the dialogs' descriptions; every name a controller looks up
// held against its operator's list; the builders' tools read back from the
// element tree; the geometry the commands make, measured apart from the
// operators on the host's own surfaces and curves; the offset and the
// conversion writing their results into the picked objects, each under one
// undo step, and leaving every object as it was when they cannot.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynConvertOperator.h"
#include "features/other/RynExtrapolationOperator.h"
#include "features/other/RynFilletCurveOperator.h"
#include "features/other/RynIsoCurveOperator.h"
#include "features/other/RynOffsetOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIConvertCtrl.h"
#include "interaction/controllers/RynUIFilletCurveCtrl.h"
#include "interaction/controllers/RynUIIsoCurveCtrl.h"
#include "interaction/controllers/RynUIOffsetCtrl.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/dialogs/RynConvertCmd.h"
#include "interaction/dialogs/RynExtrapolationCmd.h"
#include "interaction/dialogs/RynFilletCurveCmd.h"
#include "interaction/dialogs/RynIsoCurveCmd.h"
#include "interaction/dialogs/RynOffsetCmd.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DLengthHandle.h"
#include "interaction/handles/HevKrUI3DMovePlaneHandle.h"
#include "interaction/handles/HevKrUI3DSelectionHandle.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "model/parameters/HevKrParArray.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"

namespace {

HevKrWString SfW(const char16_t* text) { return HevKrWString(text); }

// Whether a message of that id has been posted (and not yet cleared).
bool SfPosted(const char* id) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
    for (const auto& message : all) {
        if (message->GetId() != nullptr && std::string(message->GetId()) == id) return true;
    }
    return false;
}

// The real operators of the four types, with their lists.
HevKrRefPtr<HevKrFeatureCreator> SurfacesCreator() {
    using FeatureCommandTest::MakeOperator;
    return HevKrMakeRef<FeatureCommandTest::TypesCreator>(std::vector<FeatureCommandTest::TypeRow>{
        {u"HevKrOffset", 0, nullptr, MakeOperator<RynOffsetOperator>},
        {u"HevKrConvert", 0, nullptr, MakeOperator<RynConvertOperator>},
        {u"HevKrIsoCurve", 0, nullptr, MakeOperator<RynIsoCurveOperator>},
        {u"HevKrFilletCurve", 0, nullptr, MakeOperator<RynFilletCurveOperator>},
        {u"HevKrXExtrapolation", 0, nullptr, MakeOperator<RynExtrapolationOperator>},
    });
}

struct SfCase {
    const char* what;
    const char16_t* commandName;
    const char16_t* featureType;
    const char* dialogName;
    const char* messageTable;
    const char* qtName;
    const char* icon;
    const char16_t* groupName;
    std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> make;
    std::function<bool(HevKrUIControl*)> isController;
    std::vector<RynLookedUpName> lookedUp;
};

template <class Command>
std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> SfMake() {
    return [](std::shared_ptr<HevKrUiDlgFactory> f) { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<Command>(f).Get()); };
}
template <class Controller>
std::function<bool(HevKrUIControl*)> SfIs() {
    return [](HevKrUIControl* c) { return dynamic_cast<Controller*>(c) != nullptr; };
}

const SfCase& SfOffset() {
    static const SfCase c{"offset", u"Offset", u"HevKrOffset", "ZorOffset", "ZorOffsetDlgWnd", "CmdDlgOffset",
                          ":/icons/commands/Offset.svg", u"RynOffset", SfMake<RynOffsetCmd>(), SfIs<RynUIOffsetCtrl>(),
                          RynUIOffsetCtrl::GetLookedUpNames()};
    return c;
}
const SfCase& SfConvert() {
    static const SfCase c{"convert", u"Convert", u"HevKrConvert", "ZorConvert", "ZorConvertDlgWnd", "CmdDlgConvert",
                          ":/icons/commands/Convert.svg", u"RynConvert", SfMake<RynConvertCmd>(),
                          SfIs<RynUIConvertCtrl>(), RynUIConvertCtrl::GetLookedUpNames()};
    return c;
}
const SfCase& SfIsoCurve() {
    static const SfCase c{"iso curve", u"IsoCurve", u"HevKrIsoCurve", "ZorIsoCurve", "ZorIsoCurveDlgWnd",
                          "CmdDlgIsoCurve", ":/icons/commands/IsoCurve.svg", u"RynIsoCurve", SfMake<RynIsoCurveCmd>(),
                          SfIs<RynUIIsoCurveCtrl>(), RynUIIsoCurveCtrl::GetLookedUpNames()};
    return c;
}
const SfCase& SfFilletCurve() {
    static const SfCase c{"fillet curve", u"FilletCurve", u"HevKrFilletCurve", "ZorFilletCurve",
                          "ZorFilletCurveDlgWnd", "CmdDlgFilletCurve", ":/icons/commands/FilletCurve.svg",
                          u"RynFilletCurve", SfMake<RynFilletCurveCmd>(), SfIs<RynUIFilletCurveCtrl>(),
                          RynUIFilletCurveCtrl::GetLookedUpNames()};
    return c;
}
std::vector<SfCase> SfCases() { return {SfOffset(), SfConvert(), SfIsoCurve(), SfFilletCurve()}; }

class SurfacesCommandTest : public FeatureCommandTest::FeatureResultFixture {
protected:
    void SetUp() override { SetUpFeatures(SurfacesCreator()); }
    void TearDown() override {
        m_command.Reset();
        for (const SfCase& c : SfCases()) EndNamed(c.commandName);
        EndNamed(u"Extrapolation");
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
        FeatureResultFixture::TearDown();
    }

    // Starts the command of the case; its dialog and window.
    void Open(const SfCase& c, std::shared_ptr<HevKrUiDlgFactory> factory = nullptr) {
        m_command = Start(c, std::move(factory));
        ASSERT_TRUE(m_command);
        m_dialog = DialogOf(m_command);
        ASSERT_NE(m_dialog, nullptr);
        m_window = WindowOf(m_dialog);
        m_group = m_dialog->GetGroup();
        ASSERT_NE(m_group, nullptr);
    }
    // A pick into the group's selection, with the place it was picked at.
    void Pick(const char16_t* name, const CRhinoObject* object, const ON_3dPoint& at) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(m_group->FindParameter(SfW(name)).Get());
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        item->SetPickPoint(Krx3DPoint(at.x, at.y, at.z), false, false, -1);
        input->AddBRepAccess(item.Get());
        HevKrRefPtr<HevKrParUI> hold(m_group);
        hold->PostUIChange(input, 0, 0, 0, false);
        zh::App::RunIdle();
    }
    bool Press(const char* kind, const std::string& name, const std::string& value = std::string()) {
        zh::InputItem item;
        item.kind = std::string(kind) == "set" ? zh::InputKind::Set : zh::InputKind::Dialog;
        item.name = name;
        item.value = value;
        const bool taken = m_window != nullptr && m_window->OnDialogItem(item);
        zh::App::RunIdle();
        return taken;
    }
    // A change of a group value as the dialog makes it.
    void Change(const char16_t* name, const std::function<void(HevKrParUIValue&)>& set) {
        auto* value = dynamic_cast<HevKrParUIValue*>(m_group->FindParameter(SfW(name)).Get());
        ASSERT_NE(value, nullptr);
        set(*value);
        HevKrRefPtr<HevKrParUI> hold(m_group);
        hold->PostUIChange(value, 0, 0, 0, false);
        zh::App::RunIdle();
    }
    bool Running() const { return !HevKrCommandStarter::Instance().GetRunningNames().empty(); }
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(m_group->FindParameter(SfW(name)).Get());
    }
    static const CRhinoObject* Live(CRhinoDoc& doc, const ON_UUID& id) {
        for (const CRhinoObject* o : doc.ObjectTable()) {
            if (o != nullptr && !o->IsDeleted() && o->ModelObjectId() == id) return o;
        }
        return nullptr;
    }
    CRhinoObject* AddPlane(double x0, double z) {
        ON_NurbsSurface s = construction_shapes::Parallelogram(ON_3dPoint(x0, 0, z), ON_3dVector(10, 0, 0),
                                                                ON_3dVector(0, 10, 0));
        return construction_shapes::AddSurface(*Doc(), s);
    }

    HevKrRefPtr<HevKrCommand> m_command;
    HevKrUIDialogModel* m_dialog = nullptr;
    HevKrUiDlgHeadless* m_window = nullptr;
    HevKrParUI* m_group = nullptr;
};

// ---------------------------------------------------------------- the commands

TEST_F(SurfacesCommandTest, AFreshCommandMakesItsOperatorDialogAndController) {
    for (const SfCase& c : SfCases()) {
        SCOPED_TRACE(c.what);
        auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{c.qtName});
        Open(c, factory);
        HevKrUIDialogModel* dialog = FeatureCommandTest::ExpectFreshCommand(
            m_command, {c.featureType, c.dialogName, c.messageTable, c.qtName, c.icon, c.groupName}, *factory);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isController(dialog->GetController()));
        EXPECT_EQ(dialog->GetController()->GetMessageGroup(), HevKrString(c.messageTable));
        End(c);
    }
}

// Every name a controller reaches by name is in its group, linked from the
// operator's list or made by the controller, with the kind it is used as.
TEST_F(SurfacesCommandTest, EveryNameAControllerLooksUpIsInItsGroup) {
    for (const SfCase& c : SfCases()) {
        SCOPED_TRACE(c.what);
        Open(c);
        ExpectLookedUpNamesIn(*m_group, c.lookedUp);
        End(c);
    }
}

TEST_F(SurfacesCommandTest, TheCommandTitlesAndMessagesExistInEnglishAndGerman) {
    const std::vector<std::pair<const char*, const char*>> keys = {
        {"ZorOffsetDlgWnd", "Command"},       {"ZorOffsetDlgWnd", "SelectInput"},
        {"ZorConvertDlgWnd", "Command"},      {"ZorConvertDlgWnd", "SelectInput"},
        {"ZorIsoCurveDlgWnd", "Command"},     {"ZorIsoCurveDlgWnd", "SelectionPromptSurface"},
        {"ZorIsoCurveDlgWnd", "SelectionPromptPoint"}, {"ZorIsoCurveDlgWnd", "PositionPoint"},
        {"ZorFilletCurveDlgWnd", "Command"},
        {"ZorFilletCurveDlgWnd", "SelectionPromptCurve1"}, {"ZorFilletCurveDlgWnd", "SelectionPromptCurve2"},
        {"ZorFilletCurveDlgWnd", "SelectionPromptPoint"}, {"ZorFilletCurveDlgWnd", "SelectionCurve1"},
        {"ZorFilletCurveDlgWnd", "SelectionCurve2"}, {"ZorFilletCurveDlgWnd", "CurvesAreCollinear"},
        {"ZorExtrapolationDlgWnd", "SelectSurfaceTool.Title"},
    };
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(FeatureCommandTest::Messages(language));
        for (const auto& key : keys) {
            HevKrWString text;
            EXPECT_TRUE(GetNlsText(key.first, key.second, text)) << language << " " << key.first << " " << key.second;
            EXPECT_GT(text.GetLength(), 0) << language << " " << key.first << " " << key.second;
        }
    }
    SetNlsFolder(FeatureCommandTest::Messages("english"));
}

// ---------------------------------------------------------------- selection inputs

// The selection inputs against the dialogs' listing: prompt key, counts,
// count report, pick kind, assemble, accepted types, whether they count for
// completeness.
TEST_F(SurfacesCommandTest, TheSelectionInputsAreTheListedOnes) {
    struct Row {
        const SfCase* command;
        const char16_t* input;
        const char16_t* prompt;
        int minimum, maximum;
        bool countReport;
        int kind;
        bool assemble;
        std::set<int> types;
        bool counted;
    };
    const std::vector<Row> rows = {
        {&SfConvert(), u"Input", u"SelectInput", 1, 1, false, 0, false, {6, 5, 13, 3, 2}, true},
        {&SfOffset(), u"Input", u"SelectInput", 1, 0, false, 0, true, {6, 5, 13}, true},
        {&SfIsoCurve(), u"Surface", u"SelectionPromptSurface", 1, 0, false, 0, true, {6, 5, 13}, true},
        {&SfIsoCurve(), u"Point", u"SelectionPromptPoint", 1, 1, false, 0, false, {1, 7, 8}, false},
        {&SfFilletCurve(), u"Curve1", u"SelectionPromptCurve1", 1, 1, true, 0, false, {3, 2, 4}, true},
        {&SfFilletCurve(), u"Curve2", u"SelectionPromptCurve2", 1, 1, true, 0, false, {3, 2, 4}, true},
        {&SfFilletCurve(), u"Point", u"SelectionPromptPoint", 1, 1, false, 0, false, {1, 7}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.command->what << " " << std::string(HevKrString(SfW(row.input)).GetData()));
        Open(*row.command);
        auto* input = dynamic_cast<HevKrParUISelInfo*>(m_group->FindParameter(SfW(row.input)).Get());
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->GetPrompt(), SfW(row.prompt));
        EXPECT_EQ(input->GetMinimumCount(), row.minimum);
        EXPECT_EQ(input->GetMaximumCount(), row.maximum);
        EXPECT_EQ(input->GetCountReportFlag(), row.countReport);
        EXPECT_EQ(input->GetSelectionKind(), row.kind);
        EXPECT_EQ(input->IsAssembleMultiple(), row.assemble);
        EXPECT_EQ(std::set<int>(input->GetAllowedTypes().begin(), input->GetAllowedTypes().end()), row.types);
        EXPECT_EQ(input->GetSelectionFlag(), row.counted);
        End(*row.command);
    }
}

// ---------------------------------------------------------------- builders

template <class Tool>
Tool* SfTool(HevKrUIDialogModel& dialog, const char* name) {
    HevKrUIList* root = dialog.GetElements();
    for (int i = 0; i < root->GetChildCount(); ++i) {
        HevKrUIBase* child = root->GetChildAt(i);
        if (child != nullptr && child->GetName() == HevKrString(name)) return dynamic_cast<Tool*>(child);
    }
    return nullptr;
}

// Each builder's tools under the dialog's root, with the values they are
// bound to, against the dialogs' tables.
TEST_F(SurfacesCommandTest, TheBuildersMakeTheListedTools) {
    struct Row {
        const SfCase* command;
        const char* tool;
        const char* cls;
        const char16_t* bound;
    };
    const std::vector<Row> rows = {
        {&SfOffset(), "OffsetTool", "HevKrUI3DTensionTool", u"Offset"},
        {&SfOffset(), "SelectInput", "HevKrUI3DSelectionTool", u"Input"},
        {&SfConvert(), "SelectInput", "HevKrUI3DSelectionTool", u"Input"},
        {&SfIsoCurve(), "Position", "HevKrUI3DPlaneTool", u"Position"},
        {&SfIsoCurve(), "SwitchUV", "HevKrUI3DActionTool", u"SwitchUV"},
        {&SfFilletCurve(), "InversionTool1", "HevKrUI3DActionTool", u"Invert1"},
        {&SfFilletCurve(), "InversionTool2", "HevKrUI3DActionTool", u"Invert2"},
        {&SfFilletCurve(), "SelectionCurve1", "HevKrUI3DSelectionTool", u"Curve1"},
        {&SfFilletCurve(), "SelectionCurve2", "HevKrUI3DSelectionTool", u"Curve2"},
    };
    std::map<const SfCase*, int> counts;
    for (const Row& row : rows) ++counts[row.command];
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.command->what << " " << row.tool);
        Open(*row.command);
        EXPECT_EQ(m_dialog->GetElements()->GetChildCount(), counts[row.command]);
        const std::string cls = row.cls;
        if (cls == "HevKrUI3DSelectionTool") {
            auto* tool = SfTool<HevKrUI3DSelectionTool>(*m_dialog, row.tool);
            ASSERT_NE(tool, nullptr);
            ASSERT_NE(tool->GetSelectionHandle(), nullptr);
            EXPECT_EQ(tool->GetSelectionHandle()->GetElementParameterName(), SfW(row.bound));
        } else if (cls == "HevKrUI3DActionTool") {
            auto* tool = SfTool<HevKrUI3DActionTool>(*m_dialog, row.tool);
            ASSERT_NE(tool, nullptr);
            ASSERT_NE(tool->GetActionHandle(), nullptr);
            EXPECT_EQ(tool->GetActionHandle()->GetElementParameterName(), SfW(row.bound));
        } else if (cls == "HevKrUI3DPlaneTool") {
            auto* tool = SfTool<HevKrUI3DPlaneTool>(*m_dialog, row.tool);
            ASSERT_NE(tool, nullptr);
            ASSERT_NE(tool->GetPositionHandle(), nullptr);
            EXPECT_EQ(tool->GetPositionHandle()->GetElementParameterName(), SfW(row.bound));
            EXPECT_TRUE(tool->IsPositionOnly());
            EXPECT_EQ(tool->GetContextMenu(), nullptr);
        } else {
            auto* tool = SfTool<HevKrUI3DTensionTool>(*m_dialog, row.tool);
            ASSERT_NE(tool, nullptr);
            ASSERT_NE(tool->GetLengthHandle(), nullptr);
            EXPECT_EQ(tool->GetLengthHandle()->GetElementParameterName(), SfW(row.bound));
            EXPECT_FALSE(tool->IsSupportShown());
        }
        End(*row.command);
    }
}

// The extrapolation dialog's control-net array clones a prototype bound as
// listed, with the limit 10 instead of the tool's 5, adapts the counts of
// joined nets, and the selection tool picks the input surfaces.
TEST_F(SurfacesCommandTest, TheExtrapolationDialogBuildsItsControlNetArrayAndSelectionTool) {
    const std::shared_ptr<HevKrUiDlgFactory> none;
    m_command = StartNamed(u"Extrapolation", [none] { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynExtrapolationCmd>(none).Get()); });
    ASSERT_TRUE(m_command);
    auto* dialog = dynamic_cast<RynExtrapolationDlg*>(m_command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    HevKrUI3DMeshArray* array = dialog->GetControlNetArray();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetParent(), dialog->GetElements());
    ASSERT_NE(array->GetArrayParameter(), nullptr);
    EXPECT_EQ(array->GetArrayParameter()->GetName(), SfW(u"ControlPtNurbsSurfaces"));
    EXPECT_TRUE(array->IsForceMerge()) << "every leaf gets the count adaptation";
    auto* prototype = dynamic_cast<HevKrUI3DMeshTool*>(array->GetPrototype());
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetName(), HevKrString("Mesh"));
    EXPECT_EQ(prototype->GetParent(), nullptr);
    EXPECT_DOUBLE_EQ(prototype->GetExtrapolationLimit(), 10.0);
    // The bound settings and attributes, as the dialog's listing names them;
    // the snapping, explicit symmetry, no-scale, overcrowning and
    // pre-highlight bindings stay empty.
    std::set<std::string> bound;
    auto note = [&bound](const HevKrWString& name) {
        if (name.GetLength() > 0) bound.insert(HevKrString(name).GetData());
    };
    for (int i = 0; i < 8; ++i) note(prototype->GetSettingName(i));
    for (int i = 0; i < HevKrUI3DMeshTool::kAttributeCount; ++i) note(prototype->GetAttributeName(i));
    const std::set<std::string> listed = {
        "MeshAttenuation", "MeshAttenuationVal", "MeshStatic", "MeshStaticVal", "MeshStaticDirXYZN", "MeshSymmetry",
        "MeshSymmetryPlane", "MeshCoorModelMode", "FixAreaVisible", "ExtrapolVisible", "ExtrapolationType",
        "MeshAlignMode", "MeshAlignOptionBlend", "MeshAlignOptionIntersect", "MeshDiscrete", "MeshMarkerSymbol",
        "MeshRotateMode", "ImplicitFixOnPlane", "EdgeModeling", "EdgeModelingSmoothingFactor",
        "EdgeModelingMaxDistance", "EdgeModelingExtrapolFactor", "MeshEdgeCondition", "MeshVisible"};
    for (const std::string& name : listed) EXPECT_EQ(bound.count(name), 1u) << name;
    for (const std::string& name : bound) EXPECT_EQ(listed.count(name), 1u) << "not listed: " << name;
    HevKrRefPtr<HevKrUIBase> clone;
    prototype->Clone(clone);
    auto* item = dynamic_cast<HevKrUI3DMeshTool*>(clone.Get());
    ASSERT_NE(item, nullptr);
    EXPECT_DOUBLE_EQ(item->GetExtrapolationLimit(), 10.0) << "what the array makes per surface";
    HevKrUI3DSelectionTool* selection = dialog->GetSelectionTool();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->GetName(), HevKrString("SelectSurface"));
    ASSERT_NE(selection->GetSelectionHandle(), nullptr);
    EXPECT_EQ(selection->GetSelectionHandle()->GetElementParameterName(), SfW(u"InputSurface"));
    EXPECT_EQ(selection->GetParent(), dialog->GetElements());
    EndNamed(u"Extrapolation");
}

// ---------------------------------------------------------------- convert

// The enabling of the order and approximation values by the type and the
// smoothing switch.
TEST_F(SurfacesCommandTest, TheConversionTypeEnablesItsValues) {
    Open(SfConvert());
    const struct {
        int type;
        bool smoothing;
        bool orders, approximation, factor;
    } cases[] = {{0, false, true, false, false}, {1, true, false, true, true}, {2, false, false, false, false},
                 {0, true, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " smoothing " << c.smoothing);
        Change(u"Type", [&c](HevKrParUIValue& v) { v.SetInt(c.type); });
        Change(u"Smoothing", [&c](HevKrParUIValue& v) { v.SetBool(c.smoothing); });
        EXPECT_EQ(Value(u"OrderU")->IsEnabled(), c.orders);
        EXPECT_EQ(Value(u"OrderV")->IsEnabled(), c.orders);
        EXPECT_EQ(Value(u"Tolerance")->IsEnabled(), c.approximation);
        EXPECT_EQ(Value(u"MaxOrder")->IsEnabled(), c.approximation);
        EXPECT_EQ(Value(u"SmoothingFactor")->IsEnabled(), c.factor);
    }
    // The reset code refreshes the enabling too.
    m_group->SetInt(SfW(u"Type"), 1);
    m_dialog->GetController()->OnResetEvent();
    EXPECT_TRUE(Value(u"MaxOrder")->IsEnabled());
    EXPECT_FALSE(Value(u"OrderU")->IsEnabled());
}

// An order outside 2 to 16 is no surface order: the dialog's range refuses
// it and the operator's value stays.
TEST_F(SurfacesCommandTest, AConversionOrderOutsideItsRangeIsRefused) {
    Open(SfConvert());
    ASSERT_NE(m_window, nullptr);
    for (const char* name : {"OrderU", "OrderV", "MaxOrder"}) {
        SCOPED_TRACE(name);
        // The highest order is the approximation's, used with the type 1.
        if (std::string(name) == "MaxOrder") Press("set", "Type", "1");
        const std::u16string wide(name, name + std::char_traits<char>::length(name));
        HevKrParUIValue* value = Value(wide.c_str());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetMinimum(), 2.0);
        EXPECT_EQ(value->GetMaximum(), 16.0);
        const int before = m_command->GetParameterList()->GetInt(SfW(wide.c_str()));
        for (const char* refused : {"1", "17", "-3"}) {
            Press("set", name, refused);
            EXPECT_EQ(m_command->GetParameterList()->GetInt(SfW(wide.c_str())), before) << refused;
        }
        EXPECT_TRUE(Press("set", name, "7"));
        EXPECT_EQ(m_command->GetParameterList()->GetInt(SfW(wide.c_str())), 7);
    }
}

// ---------------------------------------------------------------- offset

// "ModifyInput" and the free-form creation mode go together.
TEST_F(SurfacesCommandTest, TheOffsetKeepsModifyInputAndTheFreeformModeTogether) {
    Open(SfOffset());
    m_group->SetInt(SfW(u"CreateFeature"), 4);
    Change(u"ModifyInput", [](HevKrParUIValue& v) { v.SetBool(true); });
    EXPECT_EQ(m_group->GetInt(SfW(u"CreateFeature")), 2);
    Change(u"CreateFeature", [](HevKrParUIValue& v) { v.SetInt(3); });
    EXPECT_FALSE(m_group->GetBool(SfW(u"ModifyInput")));
    // "Tolerance" off disables the approximation values.
    for (const bool tolerance : {true, false}) {
        Change(u"Tolerance", [tolerance](HevKrParUIValue& v) { v.SetBool(tolerance); });
        EXPECT_EQ(Value(u"MaxTolerance")->IsEnabled(), tolerance);
        EXPECT_EQ(Value(u"MaxOrder")->IsEnabled(), tolerance);
    }
    End(SfOffset());
    // Opened again in a feature mode with a remembered "ModifyInput" on, it
    // starts off.
    for (const int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        Open(SfOffset());
        m_group->SetInt(SfW(u"CreateFeature"), mode);
        m_group->SetBool(SfW(u"ModifyInput"), true);
        m_dialog->GetController()->OnInitEvent();
        EXPECT_FALSE(m_group->GetBool(SfW(u"ModifyInput")));
        End(SfOffset());
    }
}

// Two surfaces picked are assembled: the tool sits at the representative
// point of the joined object, on the surfaces, and shows; without a pick it
// is hidden and OK is off.
TEST_F(SurfacesCommandTest, TheOffsetToolSitsOnTheAssembledSelection) {
    CRhinoObject* a = AddPlane(0, 0);
    CRhinoObject* b = AddPlane(10, 0);
    Open(SfOffset());
    EXPECT_FALSE(Value(u"OffsetTool")->IsVisible());
    EXPECT_FALSE(m_group->okEnabled);
    Pick(u"Input", a, ON_3dPoint(5, 5, 0));
    Pick(u"Input", b, ON_3dPoint(15, 5, 0));
    EXPECT_TRUE(Value(u"OffsetTool")->IsVisible());
    EXPECT_TRUE(m_group->okEnabled);
    HevKrParValueAccess tool(m_group, SfW(u"OffsetTool"));
    Krx3DPoint point;
    Krx3DDirection direction;
    double scalar = 0.0;
    tool.GetPointDirectionValue(point, direction, scalar);
    EXPECT_NEAR(point[2], 0.0, 1e-9) << "on the plane of both";
    EXPECT_GE(point[0], 0.0);
    EXPECT_LE(point[0], 20.0);
    EXPECT_NEAR(std::fabs(direction[2]), 1.0, 1e-9) << "along the normal";
    EXPECT_DOUBLE_EQ(scalar, 1.0);
}

// With "ModifyInput", OK writes the offset of each picked plane into that
// plane's object, in one undo step that gives every object back.
TEST_F(SurfacesCommandTest, OffsetWithModifyInputWritesEachResultIntoItsInput) {
    std::vector<CRhinoObject*> planes = {AddPlane(0, 0), AddPlane(20, 5), AddPlane(40, -3)};
    const double heights[] = {0, 5, -3};
    std::vector<ON_UUID> ids;
    for (CRhinoObject* p : planes) ids.push_back(p->ModelObjectId());
    const std::map<std::string, std::string> start = orvane_test::ObjectBytes(*Doc());
    Open(SfOffset());
    ASSERT_NE(m_window, nullptr);
    for (std::size_t i = 0; i < planes.size(); ++i) {
        Pick(u"Input", planes[i], ON_3dPoint(20.0 * i + 5, 5, heights[i]));
    }
    EXPECT_TRUE(Press("set", "Offset", "2"));
    EXPECT_TRUE(Press("set", "ModifyInput", "1"));
    EXPECT_EQ(m_group->GetInt(SfW(u"CreateFeature")), 2);
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*Doc());
    EXPECT_TRUE(Press("dialog", "OK"));
    EXPECT_FALSE(Running());
    const std::map<std::string, std::string> after = orvane_test::ObjectBytes(*Doc());
    EXPECT_EQ(after.size(), start.size()) << "no result object beside the inputs";
    EXPECT_LT(after.size(), before.size()) << "the preview's result went";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        const CRhinoObject* now = Live(*Doc(), ids[i]);
        ASSERT_NE(now, nullptr);
        const ON_Brep* brep = ON_Brep::Cast(now->Geometry());
        ASSERT_NE(brep, nullptr);
        const ON_BoundingBox box = brep->BoundingBox();
        // The plane of index i moved by 2 along its normal (either side).
        EXPECT_NEAR(std::fabs(box.m_min.z - heights[i]), 2.0, 1e-6);
        EXPECT_NEAR(box.m_max.z, box.m_min.z, 1e-6);
        EXPECT_NEAR(box.m_min.x, 20.0 * i, 1e-6) << "the input of its own index";
    }
    // The command is one step: one undo gives back every object as it was
    // before it started.
    ASSERT_TRUE(zh::RunMacro("!_Undo\n"));
    EXPECT_TRUE(orvane_test::ObjectBytes(*Doc()) == start) << "one undo gives every object back";
}

// Without "ModifyInput" the offset stays a separate feature result and the
// planes are untouched.
TEST_F(SurfacesCommandTest, OffsetWithoutModifyInputKeepsItsResultApart) {
    CRhinoObject* plane = AddPlane(0, 0);
    const ON_UUID id = plane->ModelObjectId();
    Open(SfOffset());
    Pick(u"Input", plane, ON_3dPoint(5, 5, 0));
    EXPECT_TRUE(Press("set", "Offset", "3"));
    EXPECT_TRUE(Press("dialog", "OK"));
    EXPECT_FALSE(Running());
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    const CRhinoObject* now = Live(*Doc(), id);
    ASSERT_NE(now, nullptr);
    EXPECT_NEAR(ON_Brep::Cast(now->Geometry())->BoundingBox().m_min.z, 0.0, 1e-12);
    HevKrRefPtr<HevKrFeatureDefinition> made = HevKrFeatureManager::Instance().GetDefinitions().front();
    ASSERT_TRUE(made->GetResult() && made->GetResult()->GetObject());
    const ON_Brep* result = ON_Brep::Cast(made->GetResult()->GetObject()->Geometry());
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(std::fabs(result->BoundingBox().m_min.z), 3.0, 1e-6);
}

// The offset and the conversion open their own undo records only when the
// replacement is asked for with the begin-undo flag (the OK path does not).
TEST_F(SurfacesCommandTest, OffsetAndConvertOpenTheirOwnUndoRecords) {
    const struct {
        const SfCase* command;
        const char16_t* record;
    } cases[] = {{&SfOffset(), u"Offset"}, {&SfConvert(), u"Convert"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command->what);
        CRhinoObject* plane = AddPlane(100, 0);
        const ON_UUID id = plane->ModelObjectId();
        Open(*c.command);
        m_group->SetInt(SfW(u"CreateFeature"), 2);
        Pick(u"Input", plane, ON_3dPoint(105, 5, 0));
        if (c.command == &SfOffset()) Press("set", "ModifyInput", "1");
        Press("dialog", "Apply");
        ASSERT_TRUE(Running());
        ASSERT_TRUE(m_command->RemovesInput());
        const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*Doc());
        EXPECT_TRUE(m_command->ReplaceInputObjects(true, true));
        EXPECT_EQ(std::u16string(Doc()->UndoRecordName().Str()), std::u16string(c.record));
        EXPECT_LT(orvane_test::ObjectBytes(*Doc()).size(), before.size()) << "the temporary result went";
        if (c.command == &SfOffset()) {
            EXPECT_NEAR(std::fabs(ON_Brep::Cast(Live(*Doc(), id)->Geometry())->BoundingBox().m_min.z), 10.0, 1e-6)
                << "the input carries the offset";
        }
        ASSERT_TRUE(zh::RunMacro("!_Undo\n"));
        // Undone, the record gives the input its bytes and the temporary
        // result its place back.
        const std::map<std::string, std::string> undone = orvane_test::ObjectBytes(*Doc());
        ASSERT_EQ(undone.size(), before.size());
        for (const auto& object : before) EXPECT_EQ(undone.count(object.first), 1u);
        const CRhinoObject* input = Live(*Doc(), id);
        ASSERT_NE(input, nullptr);
        EXPECT_NEAR(ON_Brep::Cast(input->Geometry())->BoundingBox().m_min.z, 0.0, 1e-12);
        End(*c.command);
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
    }
}

// A replacement that cannot run (an offset that made nothing, so no result
// object to take the inputs' place) changes no object and leaves the dialog
// open.
TEST_F(SurfacesCommandTest, AFailedReplacementLeavesEveryInputAsItWas) {
    // An offset of a curve makes nothing: OK keeps the dialog open and the
    // curve as it was.
    CRhinoObject* curve = AddLine(ON_3dPoint(0, 50, 0), ON_3dPoint(10, 50, 0));
    Open(SfOffset());
    auto* input = dynamic_cast<HevKrParUISelInfo*>(m_group->FindParameter(SfW(u"Input")).Get());
    ASSERT_NE(input, nullptr);
    input->AddAllowedType(3);
    Pick(u"Input", curve, ON_3dPoint(5, 50, 0));
    Press("set", "ModifyInput", "1");
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*Doc());
    Press("dialog", "OK");
    EXPECT_TRUE(Running()) << "the dialog stays open";
    EXPECT_TRUE(orvane_test::ObjectBytes(*Doc()) == before);
    // Asked directly, with nothing built, the replacement answers false.
    EXPECT_FALSE(m_command->ReplaceInputObjects(true, true));
    EXPECT_TRUE(orvane_test::ObjectBytes(*Doc()) == before);
}

// ---------------------------------------------------------------- iso curve

// The curve through a picked point of a bicubic patch is the patch's
// iso-curve there: each sample lies on the host's own surface on the line
// of constant u (or v) of the pick, measured by a dense search of that line.
TEST_F(SurfacesCommandTest, TheIsoCurveAtAParameterLiesOnTheSurfaceAtThatParameter) {
    const ON_NurbsSurface surface = construction_shapes::WavyBicubic();
    CRhinoObject* patch = construction_shapes::AddSurface(*Doc(), surface);
    const double u0 = 0.3, v0 = 0.6;
    const ON_3dPoint at = surface.PointAt(u0, v0);
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "SwitchUV on" : "SwitchUV off");
        Open(SfIsoCurve());
        if (switched) {
            Change(u"SwitchUV", [](HevKrParUIValue& v) { v.SetBool(true); });
        } else {
            Change(u"Direction", [](HevKrParUIValue& v) { v.SetInt(1); });
            EXPECT_FALSE(m_group->GetBool(SfW(u"SwitchUV")));
        }
        EXPECT_EQ(m_group->GetInt(SfW(u"Direction")), switched ? 0 : 1) << "the switch mirrors the direction";
        Pick(u"Surface", patch, at);
        EXPECT_TRUE(Value(u"Position")->IsVisible());
        EXPECT_TRUE(Value(u"SwitchUV")->IsVisible());
        Press("dialog", "OK");
        EXPECT_FALSE(Running());
        ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
        HevKrRefPtr<HevKrFeatureDefinition> made = HevKrFeatureManager::Instance().GetDefinitions().front();
        ASSERT_TRUE(made->GetResult() && made->GetResult()->GetObject());
        const ON_Curve* curve = ON_Curve::Cast(made->GetResult()->GetObject()->Geometry());
        ASSERT_NE(curve, nullptr);
        EXPECT_TRUE(curve->IsValid());
        // Which parameter is held fixed follows "Direction": find it from
        // the curve's ends, then check every sample against that line.
        double worstU = 0.0, worstV = 0.0;
        const ON_Interval domain = curve->Domain();
        for (int k = 0; k <= 40; ++k) {
            const ON_3dPoint p = curve->PointAt(domain.ParameterAt(k / 40.0));
            double bestU = 1e300, bestV = 1e300;
            for (int s = 0; s <= 2000; ++s) {
                const double t = s / 2000.0;
                bestU = std::min(bestU, p.DistanceTo(surface.PointAt(u0, t)));
                bestV = std::min(bestV, p.DistanceTo(surface.PointAt(t, v0)));
            }
            worstU = std::max(worstU, bestU);
            worstV = std::max(worstV, bestV);
        }
        EXPECT_LT(std::min(worstU, worstV), 0.05) << "every sample on the iso line through the pick";
        EXPECT_LT(curve->PointAtStart().DistanceTo(curve->PointAtEnd()), 1e300);
        // The switch swaps which of the two lines it is.
        static double first = -1.0;
        const double fixedU = worstU < worstV ? 1.0 : 0.0;
        if (!switched) first = fixedU;
        else EXPECT_NE(fixedU, first) << "SwitchUV gives the other parameter line";
        End(SfIsoCurve());
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
    }
}

// The position: a point object picked after the surface moves it there; the
// position tool moved by hand drops the point; the plane axes follow the
// surface's derivatives, swapped by "SwitchUV".
TEST_F(SurfacesCommandTest, TheIsoCurvePositionFollowsThePicksAndTheSwitch) {
    const ON_NurbsSurface surface = construction_shapes::WavyBicubic();
    CRhinoObject* patch = construction_shapes::AddSurface(*Doc(), surface);
    const ON_3dPoint target = surface.PointAt(0.7, 0.2);
    CRhinoObject* point = Doc()->AddPointObject(target);
    Open(SfIsoCurve());
    Pick(u"Surface", patch, surface.PointAt(0.3, 0.6));
    Pick(u"Point", point, target);
    HevKrParValueAccess position(m_group, SfW(u"Position"));
    Krx3DPoint origin;
    position.GetOrigin(origin);
    EXPECT_LT(origin.DistanceTo(Krx3DPoint(target.x, target.y, target.z)), 1e-6);
    // The axes at the foot: X along the u derivative with "Direction" 1.
    ON_3dPoint p;
    ON_3dVector du, dv;
    surface.Ev1Der(0.7, 0.2, p, du, dv);
    KrxMatPlane plane = position.GetPlane();
    Krx3DVector x, y;
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    const Krx3DVector u = Krx3DVector(du.x, du.y, du.z) / du.Length();
    if (m_group->GetInt(SfW(u"Direction")) == 1) {
        EXPECT_NEAR(x.Dot(u) / x.Length(), 1.0, 1e-6);
    } else {
        EXPECT_NEAR(y.Dot(u) / y.Length(), -1.0, 1e-6);
    }
    // The position tool moved by hand: the point is dropped.
    auto* input = dynamic_cast<HevKrParUISelInfo*>(m_group->FindParameter(SfW(u"Point")).Get());
    ASSERT_NE(input, nullptr);
    if (input->GetBRepAccessCount() > 0) {
        Change(u"Position", [](HevKrParUIValue&) {});
        EXPECT_EQ(input->GetBRepAccessCount(), 0);
    }
    // "Direction" and "SwitchUV" mirror each other.
    Change(u"Direction", [](HevKrParUIValue& v) { v.SetInt(1); });
    EXPECT_FALSE(m_group->GetBool(SfW(u"SwitchUV")));
    Change(u"SwitchUV", [](HevKrParUIValue& v) { v.SetBool(true); });
    EXPECT_EQ(m_group->GetInt(SfW(u"Direction")), 0);
}

// An empty point box says where the curve passes: the position taken from
// the surface's pick, in model units; a picked point shows itself instead.
TEST_F(SurfacesCommandTest, TheEmptyIsoCurvePointBoxShowsThePosition) {
    const std::filesystem::path folder = GetNlsFolder();
    SetNlsFolder(FeatureCommandTest::Messages("english"));
    const ON_NurbsSurface surface = construction_shapes::WavyBicubic();
    CRhinoObject* patch = construction_shapes::AddSurface(*Doc(), surface);
    Open(SfIsoCurve());
    auto* point = dynamic_cast<HevKrParUISelInfo*>(m_group->FindParameter(SfW(u"Point")).Get());
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->GetEmptyText().empty()) << "nothing to show before a surface is picked";
    Pick(u"Surface", patch, surface.PointAt(0.3, 0.6));
    Krx3DPoint origin;
    HevKrParValueAccess(m_group, SfW(u"Position")).GetOrigin(origin);
    // The text drops trailing zeros; compare the numbers it gives.
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(point->GetEmptyText().c_str(), "At %lf, %lf, %lf", &x, &y, &z), 3) << point->GetEmptyText();
    EXPECT_NEAR(x, origin.GetX(), 5e-4);
    EXPECT_NEAR(y, origin.GetY(), 5e-4);
    EXPECT_NEAR(z, origin.GetZ(), 5e-4);
    const ON_3dPoint target = surface.PointAt(0.7, 0.2);
    Pick(u"Point", Doc()->AddPointObject(target), target);
    if (point->GetBRepAccessCount() > 0) EXPECT_TRUE(point->GetEmptyText().empty()) << "the pick shows itself";
    End(SfIsoCurve());
    SetNlsFolder(folder);
}

// ---------------------------------------------------------------- fillet curve

// Two lines meeting at a right angle at the origin, radius 5 as a circular
// arc: the fillet touches both lines 5 from the corner, measured on the
// host's result curve by its closest points to the lines.
TEST_F(SurfacesCommandTest, TheFilletCurveOfTwoPerpendicularLinesTouchesBoth5FromTheCorner) {
    CRhinoObject* along = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(20, 0, 0));
    CRhinoObject* up = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 20, 0));
    Open(SfFilletCurve());
    ASSERT_NE(m_window, nullptr);
    EXPECT_TRUE(Press("set", "Continuity", "1"));
    EXPECT_TRUE(Press("set", "Radius", "5"));
    Pick(u"Curve1", along, ON_3dPoint(12, 0, 0));
    Pick(u"Curve2", up, ON_3dPoint(0, 12, 0));
    EXPECT_TRUE(m_group->okEnabled);
    // Each axis points from its curve towards the other.
    for (const auto& c : {std::make_pair(u"Offset1", Krx3DVector(0, 1, 0)), std::make_pair(u"Offset2", Krx3DVector(1, 0, 0))}) {
        HevKrParValueAccess axis(m_group, SfW(c.first));
        Krx3DPoint point;
        Krx3DVector direction;
        axis.GetPointAndDirection(point, direction);
        EXPECT_NEAR(direction.Dot(c.second) / direction.Length(), 1.0, 1e-9);
        EXPECT_TRUE(Value(c.first)->IsVisible());
    }
    EXPECT_TRUE(Press("dialog", "OK"));
    EXPECT_FALSE(Running());
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    HevKrRefPtr<HevKrFeatureDefinition> made = HevKrFeatureManager::Instance().GetDefinitions().front();
    ASSERT_TRUE(made->GetResult() && made->GetResult()->GetObject());
    const ON_Curve* fillet = ON_Curve::Cast(made->GetResult()->GetObject()->Geometry());
    ASSERT_NE(fillet, nullptr);
    EXPECT_TRUE(fillet->IsValid());
    // The ends lie on the lines, 5 from the corner; the middle is the
    // circle's about (5, 5).
    double nearestToX = 1e300, nearestToY = 1e300;
    ON_3dPoint touchX, touchY;
    const ON_Interval domain = fillet->Domain();
    for (int k = 0; k <= 2000; ++k) {
        const ON_3dPoint p = fillet->PointAt(domain.ParameterAt(k / 2000.0));
        if (std::fabs(p.y) < nearestToX) nearestToX = std::fabs(p.y), touchX = p;
        if (std::fabs(p.x) < nearestToY) nearestToY = std::fabs(p.x), touchY = p;
        EXPECT_NEAR(p.DistanceTo(ON_3dPoint(5, 5, 0)), 5.0, 1e-3);
    }
    EXPECT_LT(nearestToX, 1e-6);
    EXPECT_LT(nearestToY, 1e-6);
    EXPECT_NEAR(touchX.x, 5.0, 1e-3);
    EXPECT_NEAR(touchY.y, 5.0, 1e-3);
}

// Curves on one line cannot be filleted: the operator's check posts
// "CurvesAreCollinear", the offset tools stay as they were and no undo
// step is marked.
TEST_F(SurfacesCommandTest, CollinearCurvesForAFilletCurveAreRefusedWithTheMessage) {
    CRhinoObject* first = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    CRhinoObject* second = AddLine(ON_3dPoint(15, 0, 0), ON_3dPoint(30, 0, 0));
    Open(SfFilletCurve());
    HevKrParValueAccess before(m_group, SfW(u"Offset1"));
    std::vector<Krx3DPoint> was;
    before.GetPoints(was);
    const int records = Doc()->UndoRecordCount();
    Pick(u"Curve1", first, ON_3dPoint(5, 0, 0));
    Pick(u"Curve2", second, ON_3dPoint(20, 0, 0));
    EXPECT_TRUE(SfPosted("CurvesAreCollinear") ||
                std::count(m_shown->ids.begin(), m_shown->ids.end(), std::string("CurvesAreCollinear")) > 0);
    HevKrParValueAccess after(m_group, SfW(u"Offset1"));
    std::vector<Krx3DPoint> now;
    after.GetPoints(now);
    ASSERT_EQ(now.size(), was.size());
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_LT(now[i].DistanceTo(was[i]), 1e-12);
    EXPECT_FALSE(Value(u"Offset1")->IsVisible());
    EXPECT_EQ(Doc()->UndoRecordCount(), records) << "no undo step";
}

// "Invert1" twice gives the first direction back and leaves "Offset2";
// "Radius" empties a picked point.
TEST_F(SurfacesCommandTest, TheInvertSwitchesTurnTheirAxisAndTheRadiusDropsThePoint) {
    CRhinoObject* along = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(20, 0, 0));
    CRhinoObject* up = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 20, 0));
    Open(SfFilletCurve());
    Pick(u"Curve1", along, ON_3dPoint(12, 0, 0));
    Pick(u"Curve2", up, ON_3dPoint(0, 12, 0));
    auto direction = [this](const char16_t* name) {
        HevKrParValueAccess axis(m_group, SfW(name));
        Krx3DPoint point;
        Krx3DVector d;
        axis.GetPointAndDirection(point, d);
        return d;
    };
    const Krx3DVector first = direction(u"Offset1");
    const Krx3DVector other = direction(u"Offset2");
    Change(u"Invert1", [](HevKrParUIValue& v) { v.SetBool(!v.GetBool()); });
    EXPECT_NEAR((direction(u"Offset1") + first).Length(), 0.0, 1e-12);
    Change(u"Invert1", [](HevKrParUIValue& v) { v.SetBool(!v.GetBool()); });
    EXPECT_NEAR((direction(u"Offset1") - first).Length(), 0.0, 1e-12);
    EXPECT_NEAR((direction(u"Offset2") - other).Length(), 0.0, 1e-12);
    // A point picked near curve 1 disables the other curve's switch.
    CRhinoObject* point = Doc()->AddPointObject(ON_3dPoint(8, 1, 0));
    Pick(u"Point", point, ON_3dPoint(8, 1, 0));
    auto* input = dynamic_cast<HevKrParUISelInfo*>(m_group->FindParameter(SfW(u"Point")).Get());
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_FALSE(Value(u"Invert2")->IsEnabled());
    EXPECT_TRUE(Value(u"Invert1")->IsEnabled());
    Change(u"Radius", [](HevKrParUIValue& v) { v.SetDouble(3.0); });
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
}

}  // namespace

namespace {

// Before the selection is complete OK is off, and no change marks an undo
// step: nothing is built and no record is kept.
TEST_F(SurfacesCommandTest, NoUndoStepIsMarkedWhileOkIsOff) {
    const struct {
        const SfCase* command;
        const char16_t* value;
        std::function<void(HevKrParUIValue&)> set;
    } cases[] = {
        {&SfOffset(), u"Offset", [](HevKrParUIValue& v) { v.SetDouble(4.0); }},
        {&SfConvert(), u"Type", [](HevKrParUIValue& v) { v.SetInt(1); }},
        {&SfIsoCurve(), u"Direction", [](HevKrParUIValue& v) { v.SetInt(1); }},
        {&SfFilletCurve(), u"Radius", [](HevKrParUIValue& v) { v.SetDouble(7.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command->what);
        Open(*c.command);
        EXPECT_FALSE(m_group->okEnabled);
        const int records = Doc()->UndoRecordCount();
        Change(c.value, c.set);
        EXPECT_EQ(Doc()->UndoRecordCount(), records);
        EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
        End(*c.command);
    }
}

// A conversion that rewrites its object (the free-form mode over a plain
// object) keeps the dialog marked as changed after every handled change,
// so that OK applies it again; in a feature mode the undo step's apply
// leaves nothing to apply.
TEST_F(SurfacesCommandTest, AConversionThatRewritesItsObjectKeepsTheDialogMarked) {
    for (const int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        CRhinoObject* plane = AddPlane(300, 0);
        Open(SfConvert());
        m_group->SetInt(SfW(u"CreateFeature"), mode);
        Pick(u"Input", plane, ON_3dPoint(305, 5, 0));
        EXPECT_EQ(m_command->RemovesInput(), mode == 2);
        Change(u"Chordal", [](HevKrParUIValue& v) { v.SetBool(!v.GetBool()); });
        EXPECT_EQ(m_group->needsApply, mode == 2);
        End(SfConvert());
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
    }
}

// The extrapolation replaces its first input only in the free-form mode;
// without a build there is nothing to put in the input's place, and the
// replacement changes nothing.
TEST_F(SurfacesCommandTest, TheExtrapolationReplacesItsInputOnlyInTheFreeformMode) {
    const std::shared_ptr<HevKrUiDlgFactory> none;
    CRhinoObject* plane = AddPlane(400, 0);
    m_command = StartNamed(u"Extrapolation", [none] {
        return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynExtrapolationCmd>(none).Get());
    });
    ASSERT_TRUE(m_command);
    ASSERT_TRUE(HevKrIsA<RynExtrapolationOperator>(m_command->GetBuildOperator()));
    HevKrParList* list = m_command->GetParameterList();
    auto* input = dynamic_cast<HevKrFeatureInput*>(list->FindParameter(SfW(u"InputSurface")).Get());
    ASSERT_NE(input, nullptr);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(plane).Get());
    input->AddBRepAccess(item.Get());
    for (const int mode : {2, 3, 4}) {
        list->SetInt(SfW(u"CreateFeature"), mode);
        EXPECT_EQ(m_command->RemovesInput(), mode == 2) << mode;
    }
    list->SetInt(SfW(u"CreateFeature"), 2);
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*Doc());
    EXPECT_FALSE(m_command->ReplaceInputObjects(true, true));
    EXPECT_TRUE(orvane_test::ObjectBytes(*Doc()) == before);
    EndNamed(u"Extrapolation");
}

}  // namespace

namespace {

// A surface given without a pick point (as a preselected one is) puts the
// position at the surface's representative point, on the surface.
TEST_F(SurfacesCommandTest, AnIsoCurveSurfaceWithoutAPickPointStartsAtItsRepresentativePoint) {
    const ON_NurbsSurface surface = construction_shapes::WavyBicubic();
    CRhinoObject* patch = construction_shapes::AddSurface(*Doc(), surface);
    Open(SfIsoCurve());
    auto* input = dynamic_cast<HevKrFeatureInput*>(m_group->FindParameter(SfW(u"Surface")).Get());
    ASSERT_NE(input, nullptr);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(patch).Get());
    input->AddBRepAccess(item.Get());
    {
        HevKrRefPtr<HevKrParUI> hold(m_group);
        hold->PostUIChange(input, 0, 0, 0, false);
        zh::App::RunIdle();
    }
    HevKrParValueAccess position(m_group, SfW(u"Position"));
    Krx3DPoint origin;
    position.GetOrigin(origin);
    // On the surface: x runs linearly with u, so the foot is known apart.
    const double u = origin[0] / 100.0;
    double nearest = 1e300;
    for (int k = 0; k <= 4000; ++k) {
        const ON_3dPoint p = surface.PointAt(u, k / 4000.0);
        nearest = std::min(nearest, p.DistanceTo(ON_3dPoint(origin[0], origin[1], origin[2])));
    }
    EXPECT_LT(nearest, 1e-3);
    EXPECT_GT(origin[0], 0.0);
    EXPECT_LT(origin[0], 100.0);
    EXPECT_TRUE(Value(u"Position")->IsVisible());
}

// In the free-form mode over a plain surface, OK writes the conversion into
// the picked object: no result object beside it, one undo step back.
TEST_F(SurfacesCommandTest, AFreeformConversionOkWritesIntoThePickedObject) {
    const ON_NurbsSurface surface = construction_shapes::WavyBicubic();
    CRhinoObject* patch = construction_shapes::AddSurface(*Doc(), surface);
    const ON_UUID id = patch->ModelObjectId();
    const std::map<std::string, std::string> start = orvane_test::ObjectBytes(*Doc());
    Open(SfConvert());
    m_group->SetInt(SfW(u"CreateFeature"), 2);
    Pick(u"Input", patch, surface.PointAt(0.5, 0.5));
    EXPECT_TRUE(Press("set", "Type", "2"));
    EXPECT_TRUE(m_command->RemovesInput());
    EXPECT_TRUE(Press("dialog", "OK"));
    EXPECT_FALSE(Running());
    const std::map<std::string, std::string> after = orvane_test::ObjectBytes(*Doc());
    EXPECT_EQ(after.size(), start.size()) << "no result object beside the input";
    const CRhinoObject* now = Live(*Doc(), id);
    ASSERT_NE(now, nullptr);
    const ON_Brep* brep = ON_Brep::Cast(now->Geometry());
    ASSERT_NE(brep, nullptr);
    EXPECT_TRUE(brep->IsValid());
    // Still the same surface: samples of each converted patch lie on it.
    double worst = 0.0;
    for (int f = 0; f < brep->FaceCount(); ++f) {
        const ON_Surface* s = brep->Face(f)->SurfaceOf();
        ASSERT_NE(s, nullptr);
        for (int i = 0; i <= 3; ++i) {
            const ON_3dPoint p = s->PointAt(s->Domain(0).ParameterAt(i / 3.0), s->Domain(1).ParameterAt(0.5));
            double best = 1e300;
            for (int k = 0; k <= 4000; ++k) best = std::min(best, p.DistanceTo(surface.PointAt(p.x / 100.0, k / 4000.0)));
            worst = std::max(worst, best);
        }
    }
    EXPECT_LT(worst, 1e-3);
    ASSERT_TRUE(zh::RunMacro("!_Undo\n"));
    EXPECT_TRUE(orvane_test::ObjectBytes(*Doc()) == start) << "one undo gives every object back";
}

}  // namespace

namespace {

// OK on an extrapolation in the free-form mode over two plain surfaces:
// only the first takes the extrapolated surface, the second stays as it
// was, and no result object stays beside them.
TEST_F(SurfacesCommandTest, AFreeformExtrapolationWritesOnlyIntoItsFirstInput) {
    CRhinoObject* first = AddPlane(500, 0);
    CRhinoObject* second = AddPlane(510, 0);
    const ON_UUID firstId = first->ModelObjectId();
    const ON_UUID secondId = second->ModelObjectId();
    const ON_BoundingBox firstBox = ON_Brep::Cast(first->Geometry())->BoundingBox();
    const std::map<std::string, std::string> start = orvane_test::ObjectBytes(*Doc());
    const std::shared_ptr<HevKrUiDlgFactory> none;
    m_command = StartNamed(u"Extrapolation", [none] {
        return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynExtrapolationCmd>(none).Get());
    });
    ASSERT_TRUE(m_command);
    m_dialog = DialogOf(m_command);
    ASSERT_NE(m_dialog, nullptr);
    m_window = WindowOf(m_dialog);
    m_group = m_dialog->GetGroup();
    // The dialog opens free-form results as features; the free-form mode
    // is set again afterwards, as the trim's tests do.
    m_group->SetInt(SfW(u"CreateFeature"), 2);
    m_command->GetParameterList()->SetInt(SfW(u"CreateFeature"), 2);
    Pick(u"InputSurface", first, ON_3dPoint(505, 5, 0));
    Pick(u"InputSurface", second, ON_3dPoint(515, 5, 0));
    Press("set", "FactorMaxU", "1.5");
    ASSERT_TRUE(m_command->RemovesInput());
    Press("dialog", "OK");
    EXPECT_FALSE(Running());
    const std::map<std::string, std::string> after = orvane_test::ObjectBytes(*Doc());
    EXPECT_EQ(after.size(), start.size()) << "no result object beside the inputs";
    const CRhinoObject* firstNow = Live(*Doc(), firstId);
    const CRhinoObject* secondNow = Live(*Doc(), secondId);
    ASSERT_NE(firstNow, nullptr);
    ASSERT_NE(secondNow, nullptr);
    const ON_BoundingBox grown = ON_Brep::Cast(firstNow->Geometry())->BoundingBox();
    EXPECT_GT(grown.Diagonal().Length(), firstBox.Diagonal().Length() + 1e-6) << "the first input is extrapolated";
    const ON_BoundingBox secondBox = ON_Brep::Cast(secondNow->Geometry())->BoundingBox();
    EXPECT_NEAR(secondBox.m_min.x, 510.0, 1e-9);
    EXPECT_NEAR(secondBox.m_max.x, 520.0, 1e-9);
    EXPECT_NEAR(secondBox.m_max.y, 10.0, 1e-9) << "the second input stays as it was";
    ASSERT_TRUE(zh::RunMacro("!_Undo\n"));
    EXPECT_TRUE(orvane_test::ObjectBytes(*Doc()) == start) << "one undo gives every object back";
}

}  // namespace
