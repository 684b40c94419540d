// The blend-curve command started as a host command starts it: through the
// command starter with a recording dialog factory. Checks what the command
// takes over or creates, what the factory is asked for, the tools the
// builder binds (the tension tools to their invert switches, the
// second-order tools to none), the align menus the tension tools show and
// what choosing their entry writes, and that the dialog's texts exist in
// both languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "features/surface/RynBlendCrvOperator.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIBlendCrvCtrl.h"
#include "interaction/dialogs/RynBlendCrvCmd.h"
#include "interaction/dialogs/RynBlendCrvDlg.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "interaction/tools/HevKrUIElement.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

namespace {

std::filesystem::path BlendCrvCmdMessages(const char* language) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / language;
}

std::string BlendCrvCmdNarrow(const HevKrWString& text) {
    const std::u16string wide(text.GetData(), text.GetLength());
    return std::string(wide.begin(), wide.end());
}

// Every parameter name bound by the element or an element below it.
void BlendCrvCmdCollectBound(HevKrUIBase* element, std::set<std::string>& names) {
    if (element == nullptr) {
        return;
    }
    if (element->GetParameterName().GetLength() > 0) {
        names.insert(BlendCrvCmdNarrow(element->GetParameterName()));
    }
    if (auto* handle = dynamic_cast<HevKrUIElement*>(element)) {
        if (handle->GetElementParameterName().GetLength() > 0) {
            names.insert(BlendCrvCmdNarrow(handle->GetElementParameterName()));
        }
    }
    if (auto* list = dynamic_cast<HevKrUIList*>(element)) {
        for (int i = 0; i < list->GetChildCount(); ++i) {
            BlendCrvCmdCollectBound(list->GetChildAt(i), names);
        }
    }
}

class BlendCrvCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        SetNlsFolder(BlendCrvCmdMessages("english"));
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{"CmdDlgBlendCurve"});
    }
    void TearDown() override {
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"RynBlendCrv"), true);
        zh::App::RunIdle();
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
        CommandFixture::TearDown();
    }
    HevKrRefPtr<RynBlendCrvCmd> Start(std::shared_ptr<HevKrUiDlgFactory> factory) {
        HevKrRefPtr<RynBlendCrvCmd> made;
        auto creator = std::make_unique<CommandTest::StubCreator>(u"RynBlendCrv", [&made, factory] {
            made = HevKrMakeRef<RynBlendCrvCmd>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }

    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
};

}  // namespace

TEST_F(BlendCrvCommandTest, AFreshBlendCurveMakesItsOperatorDialogAndTitle) {
    HevKrRefPtr<RynBlendCrvCmd> command = Start(m_factory);
    ASSERT_TRUE(command);
    EXPECT_TRUE(HevKrIsA<RynBlendCrvCmd>(command.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrCommand>(command.Get()));
    auto* op = dynamic_cast<RynBlendCrvOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    ASSERT_NE(command->GetParameterList(), nullptr);
    EXPECT_EQ(command->GetParameterList(), op->GetParameterList());
    EXPECT_FALSE(command->IsEditMode());
    HevKrWString title;
    ASSERT_TRUE(GetNlsText("ZorBlendCrvDlgWnd", "Command", title));
    EXPECT_EQ(command->GetTitle(), title);

    ASSERT_EQ(m_factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = m_factory->requests.front();
    EXPECT_EQ(request.qtName, "CmdDlgBlendCurve");
    EXPECT_EQ(request.name, "ZorBlendCrv");
    EXPECT_EQ(request.messageTable, "ZorBlendCrvDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/BlendCrv.svg");
    EXPECT_EQ(request.buttons, 0x67);
    auto* dialog = dynamic_cast<RynBlendCrvDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->HasQtDialog());
    ASSERT_NE(dialog->GetBlendCrvController(), nullptr);
    EXPECT_EQ(dialog->GetGroup()->GetName(), HevKrWString(u"RynBlendCrv"));

    HevKrWString typeName;
    std::string key;
    EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(typeName, HevKrWString(u"HevKrXBlendCrv"));
    EXPECT_EQ(key, "HevKrXBlendCrv");
}

TEST_F(BlendCrvCommandTest, EditingABlendCurveTakesOverItsOperatorAndList) {
    auto stored = HevKrMakeRef<RynBlendCrvOperator>();
    HevKrRefPtr<HevKrParList> list;
    stored->CreateParameterList(list);
    stored->SetParameterList(list);
    list->SetDouble(HevKrWString(u"TensionFactor1"), 2.5);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"BlendCrv 2"), HevKrWString(u"HevKrXBlendCrv"));
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    HevKrRefPtr<RynBlendCrvCmd> command = Start(m_factory);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetBuildOperator(), stored.Get());
    EXPECT_EQ(command->GetParameterList(), list.Get());
    EXPECT_TRUE(command->IsEditMode());
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"TensionFactor1")), 2.5);
}

TEST_F(BlendCrvCommandTest, TheBuilderBindsItsSevenToolsToTheirValues) {
    HevKrRefPtr<RynBlendCrvCmd> command = Start(nullptr);
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynBlendCrvDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->HasQtDialog()) << "without a factory the dialog runs headless";
    const struct {
        const char* cls;
        const char* name;
        std::set<std::string> bound;
    } tools[] = {
        {"HevKrUI3DSelectionTool", "SelectCurve1", {"BlendCrvInput1"}},
        {"HevKrUI3DSelectionTool", "SelectCurve2", {"BlendCrvInput2"}},
        // The tension tools' menus bind the align values.
        {"HevKrUI3DTensionTool", "TensionTool1",
         {"TensionFactor1", "TensionSupport1", "TensionInvert1", "BlendCrvAlignPosition1"}},
        {"HevKrUI3DTensionTool", "TensionTool2",
         {"TensionFactor2", "TensionSupport2", "TensionInvert2", "BlendCrvAlignPosition2"}},
        {"HevKrUI3DTensionTool", "TenG2Tool1", {"TensionCrvFac1", "TenG2Support1"}},
        {"HevKrUI3DTensionTool", "TenG2Tool2", {"TensionCrvFac2", "TenG2Support2"}},
        {"HevKrUI3DPlaneTool", "DirectionTool", {"OvercrowningDirection"}},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.name);
        HevKrUIBase* tool = dialog->FindTool(t.name);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(std::string(tool->GetTypeDescriptor()->name), t.cls);
        EXPECT_EQ(tool->GetParent(), dialog->GetElements());
        std::set<std::string> bound;
        BlendCrvCmdCollectBound(tool, bound);
        for (const std::string& name : t.bound) {
            EXPECT_EQ(bound.count(name), 1u) << name;
        }
        // The second-order tools bind no invert switch.
        if (std::string(t.cls) == "HevKrUI3DTensionTool") {
            EXPECT_EQ(bound, t.bound);
        }
    }
    EXPECT_EQ(dialog->GetElements()->GetChildCount(), 7);
}

// The align entries are reachable: each tension tool shows its end's menu,
// and choosing "AlignPosition" marks that end's align value.
TEST_F(BlendCrvCommandTest, TheTensionToolsShowTheirAlignMenus) {
    HevKrRefPtr<RynBlendCrvCmd> command = Start(nullptr);
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynBlendCrvDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    HevKrParUI* group = dialog->GetGroup();
    for (int end = 1; end <= 2; ++end) {
        SCOPED_TRACE(end);
        auto* tool = dynamic_cast<HevKrUI3DTensionTool*>(dialog->FindTool("TensionTool" + std::to_string(end)));
        ASSERT_NE(tool, nullptr);
        HevKrUIContextMenu* menu = dialog->GetTensionMenu(end);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(tool->HasContextMenu());
        EXPECT_EQ(menu->GetParent(), tool);
        EXPECT_EQ(menu->GetName(), HevKrString("BlendCrvTensionContext"));
        ASSERT_NE(menu->GetImplementation(), nullptr);
        const HevKrUIContextMenuImpl::Item* align = nullptr;
        for (const HevKrUIContextMenuImpl::Item& item : menu->GetImplementation()->GetItems()) {
            if (std::string(item.key.GetData()) == "BlendCrvTensionContext.AlignPosition") {
                align = &item;
            }
        }
        ASSERT_NE(align, nullptr);
        const HevKrWString value(end == 1 ? u"BlendCrvAlignPosition1" : u"BlendCrvAlignPosition2");
        HevKrRefPtr<HevKrParBase> parameter = group->FindParameter(value);
        ASSERT_TRUE(parameter);
        parameter->ClearChanged();
        EXPECT_TRUE(menu->GetImplementation()->ChooseItem(align->id));
        EXPECT_TRUE(parameter->IsChanged()) << "the entry reaches its value";
    }
    EXPECT_EQ(dialog->GetTensionMenu(3), nullptr);
}

// Every text key the dialog shows has a text in English and in German.
TEST_F(BlendCrvCommandTest, TheDialogsTextsExistInBothLanguages) {
    for (const char* language : {"english", "german"}) {
        SCOPED_TRACE(language);
        SetNlsFolder(BlendCrvCmdMessages(language));
        for (const char* key : {"Command", "BlendCrvTabs.Base.InputBlendCrv1.SelectCurve1",
                                "BlendCrvTabs.Base.InputBlendCrv2.SelectCurve2", "BlendCrvTabs.Base.InputBlendCrv1.Curve1",
                                "BlendCrvTabs.Base.InputBlendCrv2.Curve2", "BlendCrvTensionContext.AlignPosition",
                                "SingleCurve1Selection", "SingleCurve2Selection", "Support1Selection"}) {
            HevKrWString text;
            EXPECT_TRUE(GetNlsText("ZorBlendCrvDlgWnd", key, text)) << key;
            EXPECT_GT(text.GetLength(), 0) << key;
        }
    }
}
