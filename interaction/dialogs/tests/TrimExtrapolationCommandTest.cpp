// The surface trim and extrapolation commands started as a host command
// starts them, through the command starter with a recording dialog
// factory, over stand-in operators (the operators are not in this build)
// that the installed feature creator makes for the types "HevKrTrim" and
// "HevKrXExtrapolation": what each command takes over or creates, its
// title, what the factory is asked for, the controller and group of its
// dialog, and a run without any operator of the type.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/controllers/RynUIExtrapolationCtrl.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUITrimCtrl.h"
#include "interaction/controllers/tests/ExtrapolationTestOperator.h"
#include "interaction/controllers/tests/TrimTestOperator.h"
#include "interaction/dialogs/RynExtrapolationCmd.h"
#include "interaction/dialogs/RynTrimCmd.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "model/features/tests/FeatureRepTestSupport.h"

namespace {


// Makes the stand-ins of the two types, with their own lists.
HevKrRefPtr<HevKrFeatureCreator> StandInCreator() {
    using FeatureCommandTest::MakeOperator;
    return HevKrMakeRef<FeatureCommandTest::TypesCreator>(std::vector<FeatureCommandTest::TypeRow>{
        {u"HevKrTrim", 0, nullptr, MakeOperator<trim_test::TrimTestOperator>},
        {u"HevKrXExtrapolation", 0, nullptr, MakeOperator<extrapolation_test::ExtrapolationTestOperator>},
    });
}

// One command of the two, as a row of the table the tests run over.
struct CommandCase {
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
};

std::vector<CommandCase> Cases() {
    return {
        {"trim", u"RynTrim", u"HevKrTrim", "ZorTrim", "ZorTrimDlgWnd", "CmdDlgTrim", ":/icons/commands/Trim.svg",
         u"RynTrim",
         [](std::shared_ptr<HevKrUiDlgFactory> f) { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynTrimCmd>(f).Get()); },
         [](HevKrUIControl* c) { return dynamic_cast<RynUITrimCtrl*>(c) != nullptr; }},
        {"extrapolation", u"Extrapolation", u"HevKrXExtrapolation", "ZorExtrapolation", "ZorExtrapolationDlgWnd",
         "CmdDlgExtrapolation", ":/icons/commands/Extrapolation.svg", u"RynExtrapol",
         [](std::shared_ptr<HevKrUiDlgFactory> f) {
             return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynExtrapolationCmd>(f).Get());
         },
         [](HevKrUIControl* c) { return dynamic_cast<RynUIExtrapolationCtrl*>(c) != nullptr; }},
    };
}

class TrimExtrapolationCommandTest : public FeatureCommandTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        SetNlsFolder(FeatureCommandTest::Messages("english"));
        HevKrFeatureManager::Instance().SetFeatureCreator(StandInCreator());
    }
};

TEST_F(TrimExtrapolationCommandTest, AFreshCommandMakesItsOperatorDialogAndTitle) {
    for (const CommandCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{c.qtName});
        HevKrRefPtr<HevKrCommand> command = Start(c, factory);
        ASSERT_TRUE(command);
        HevKrUIDialogModel* dialog = FeatureCommandTest::ExpectFreshCommand(
            command, {c.featureType, c.dialogName, c.messageTable, c.qtName, c.icon, c.groupName}, *factory);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(command->IsEditMode());
        EXPECT_TRUE(c.isController(dialog->GetController()));
        EXPECT_EQ(dialog->GetController()->GetMessageGroup(), HevKrString(c.messageTable));
        HevKrWString typeName;
        std::string key;
        EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
        EXPECT_EQ(HevKrWString(std::u16string(key.begin(), key.end()).c_str()), HevKrWString(c.featureType));
        End(c);
    }
}

// A result that cannot take its inputs' place yet: free-form results (the
// global creation mode 0) of the extrapolation are kept as features (3)
// beside hidden inputs. The trim replaces its inputs, so it starts in the
// mode the global option gives (0 free-form, 2). The feature modes stay as
// they are.
TEST_F(TrimExtrapolationCommandTest, FreeFormResultsAreKeptAsFeaturesUntilTheyCanReplaceTheirInputs) {
    const HevKrRefPtr<HevKrParUIValue> creation =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
    ASSERT_TRUE(creation);
    const int before = creation->GetInt();
    for (const CommandCase& c : Cases()) {
        const bool trim = std::string(c.what) == "trim";
        for (const auto& mode : {std::make_pair(0, trim ? 2 : 3), std::make_pair(1, 3), std::make_pair(2, 4)}) {
            SCOPED_TRACE(testing::Message() << c.what << " global mode " << mode.first);
            creation->SetInt(mode.first);
            auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{c.qtName});
            HevKrRefPtr<HevKrCommand> command = Start(c, factory);
            ASSERT_TRUE(command);
            HevKrUIDialogModel* dialog = DialogOf(command);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetGroup()->GetInt(HevKrWString(u"CreateFeature")), mode.second);
            EXPECT_EQ(command->GetParameterList()->GetInt(HevKrWString(u"CreateFeature")), mode.second);
            End(c);
        }
    }
    creation->SetInt(before);
}

TEST_F(TrimExtrapolationCommandTest, EditingAFeatureOfTheTypeTakesOverItsOperatorAndAnotherTypeGivesANewOne) {
    for (const CommandCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        for (const bool sameType : {true, false}) {
            SCOPED_TRACE(sameType ? "same type" : "other type");
            HevKrRefPtr<HevKrFeatureCreator> creator = StandInCreator();
            const bool trim = HevKrWString(c.featureType) == HevKrWString(u"HevKrTrim");
            const char16_t* other = trim ? u"HevKrXExtrapolation" : u"HevKrTrim";
            HevKrRefPtr<HevKrBuildOperator> stored = creator->CreateOperator(HevKrWString(sameType ? c.featureType : other));
            ASSERT_TRUE(stored);
            auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
            definition->Init(stored, HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"Stored 3"),
                             stored->GetFeatureType());
            HevKrCommandStarter::Instance().SetEditedDefinition(definition);
            HevKrRefPtr<HevKrCommand> command = Start(c, nullptr);
            ASSERT_TRUE(command);
            EXPECT_EQ(command->GetBuildOperator() == stored.Get(), sameType);
            EXPECT_EQ(command->GetParameterList() == stored->GetParameterList(), sameType);
            ASSERT_NE(command->GetBuildOperator(), nullptr);
            EXPECT_EQ(command->GetBuildOperator()->GetFeatureType(), HevKrWString(c.featureType));
            EXPECT_TRUE(command->IsEditMode());
            EXPECT_EQ(command->GetTitle(), HevKrWString(u"Orvane Stored 3"));
            auto* dialog = DialogOf(command);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetGroup()->GetLinkedList(), command->GetParameterList());
            End(c);
            HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
        }
    }
}

// Without an operator of the type the command still opens its dialog, on
// the headless window when there is no factory; OK there ends it without
// creating anything.
TEST_F(TrimExtrapolationCommandTest, WithoutAnOperatorOfTheTypeTheDialogOpensEmptyAndTheCommandEnds) {
    HevKrFeatureManager::Instance().SetFeatureCreator(HevKrRefPtr<HevKrFeatureCreator>());
    for (const CommandCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<HevKrCommand> command = Start(c, nullptr);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->GetBuildOperator(), nullptr);
        HevKrUIDialogModel* dialog = DialogOf(command);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isController(dialog->GetController()));
        auto* window = dynamic_cast<HevKrUiDlgHeadless*>(dialog->GetPresenter()->GetInterface());
        ASSERT_NE(window, nullptr);
        zh::InputItem ok;
        ok.kind = zh::InputKind::Dialog;
        ok.name = "OK";
        window->OnDialogItem(ok);
        zh::App::RunIdle();
        End(c);
        EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
        EXPECT_TRUE(HevKrCommandStarter::Instance().GetRunningNames().empty());
    }
}

// OK over a build that fails still hands the input display to the
// operator, so that it can show the inputs again (the trim hides them
// while it has a result).
TEST_F(TrimExtrapolationCommandTest, OkAfterAFailedTrimBuildLetsTheOperatorShowTheInputsAgain) {
    const CommandCase trim = Cases().front();
    HevKrRefPtr<HevKrCommand> command = Start(trim, nullptr);
    ASSERT_TRUE(command);
    auto* op = dynamic_cast<trim_test::TrimTestOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    op->executeAnswer = 3;
    HevKrUIDialogModel* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    HevKrParUI* group = dialog->GetGroup();
    auto* surface = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(HevKrWString(u"Surface")).Get());
    ASSERT_NE(surface, nullptr);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0))).Get());
    surface->AddBRepAccess(item.Get());
    {
        HevKrRefPtr<HevKrParUI> hold(group);
        hold->PostUIChange(surface, 0, 0, 0, false);
    }
    auto* window = dynamic_cast<HevKrUiDlgHeadless*>(dialog->GetPresenter()->GetInterface());
    ASSERT_NE(window, nullptr);
    zh::InputItem ok;
    ok.kind = zh::InputKind::Dialog;
    ok.name = "OK";
    EXPECT_TRUE(window->OnDialogItem(ok));
    zh::App::RunIdle();
    EXPECT_GE(op->executes, 1);
    ASSERT_FALSE(op->applyTrims.empty()) << "the failed build is followed by the input display";
    EXPECT_EQ(op->applyTrims.back(), 1) << "the final one";
    End(trim);
}

// A trim in the "Freeform" mode over a plain surface input, whose
// operator may write its result into the input; the trimmed piece is the
// line from the origin to (2, 0, 0) over the input line to (5, 0, 0).
class TrimReplacingInputTest : public TrimExtrapolationCommandTest {
protected:
    void SetUp() override {
        TrimExtrapolationCommandTest::SetUp();
        StartTrim();
    }
    // A new trim command over a new input line.
    void StartTrim() {
        m_command = Start(Cases().front(), nullptr);
        ASSERT_TRUE(m_command);
        m_op = dynamic_cast<trim_test::TrimTestOperator*>(m_command->GetBuildOperator());
        ASSERT_NE(m_op, nullptr);
        m_op->canModify = true;
        m_op->trimmed = [] { return RepTest::LineBody(2.0); };
        HevKrUIDialogModel* dialog = DialogOf(m_command);
        ASSERT_NE(dialog, nullptr);
        HevKrParUI* group = dialog->GetGroup();
        auto* surface = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(HevKrWString(u"Surface")).Get());
        ASSERT_NE(surface, nullptr);
        m_input = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0));
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(m_input).Get());
        surface->AddBRepAccess(item.Get());
        {
            HevKrRefPtr<HevKrParUI> hold(group);
            hold->PostUIChange(surface, 0, 0, 0, false);
        }
        m_command->GetParameterList()->SetInt(HevKrWString(u"CreateFeature"), 2);
        m_window = dynamic_cast<HevKrUiDlgHeadless*>(dialog->GetPresenter()->GetInterface());
        ASSERT_NE(m_window, nullptr);
        m_before = orvane_test::ObjectBytes(*Doc());
    }
    void TearDown() override {
        m_command.Reset();
        End(Cases().front());
        TrimExtrapolationCommandTest::TearDown();
    }

    void Press(const char* button) {
        zh::InputItem item;
        item.kind = zh::InputKind::Dialog;
        item.name = button;
        EXPECT_TRUE(m_window->OnDialogItem(item));
        zh::App::RunIdle();
    }
    bool Running() const { return !HevKrCommandStarter::Instance().GetRunningNames().empty(); }
    // The input's curve as the document holds it now.
    const ON_Curve* InputCurve() const {
        const ON_UUID id = m_input->ModelObjectId();
        for (const CRhinoObject* object : Doc()->ObjectTable()) {
            if (object != nullptr && !object->IsDeleted() && object->ModelObjectId() == id) {
                return ON_Curve::Cast(object->Geometry());
            }
        }
        return nullptr;
    }

    HevKrRefPtr<HevKrCommand> m_command;
    trim_test::TrimTestOperator* m_op = nullptr;
    HevKrUiDlgHeadless* m_window = nullptr;
    CRhinoObject* m_input = nullptr;
    std::map<std::string, std::string> m_before;
};

// OK writes the trimmed piece into the input object, keeps no separate
// result object and is one undo step "Modify Input", which gives every
// object back, whether OK builds straight away or after an Apply.
TEST_F(TrimReplacingInputTest, OkWritesTheTrimIntoTheInputInOneUndoStep) {
    const struct {
        bool applyFirst;
        const char16_t* undoName;
    } cases[] = {{false, u"Modify Input"}, {true, u"Modify Input"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applyFirst ? "after Apply" : "straight away");
        if (c.applyFirst) {
            StartTrim();
            Press("Apply");
            ASSERT_TRUE(Running());
        }
        Press("OK");
        EXPECT_FALSE(Running()) << "the replacement succeeded, so OK ends the command";
        EXPECT_EQ(m_op->replaces, 1);
        const std::map<std::string, std::string> after = orvane_test::ObjectBytes(*Doc());
        ASSERT_EQ(after.size(), m_before.size()) << "no result object beside the input";
        for (const auto& object : m_before) EXPECT_EQ(after.count(object.first), 1u) << object.first;
        const ON_Curve* curve = InputCurve();
        ASSERT_NE(curve, nullptr);
        EXPECT_NEAR(curve->PointAtStart().DistanceTo(ON_3dPoint(0, 0, 0)), 0.0, 1e-9);
        EXPECT_NEAR(curve->PointAtEnd().DistanceTo(ON_3dPoint(2, 0, 0)), 0.0, 1e-9);
        const ON_wString undoName = Doc()->UndoRecordName();
        EXPECT_EQ(std::u16string(undoName.Str()), std::u16string(c.undoName));
        ASSERT_TRUE(zh::RunMacro("!_Undo\n"));
        EXPECT_TRUE(orvane_test::ObjectBytes(*Doc()) == m_before) << "one undo gives every object back";
        m_command.Reset();
        End(Cases().front());
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
    }
}

// Apply builds, but only OK writes into the inputs.
TEST_F(TrimReplacingInputTest, ApplyNeverWritesIntoTheInputs) {
    Press("Apply");
    EXPECT_TRUE(Running());
    EXPECT_EQ(m_op->replaces, 0);
    const std::map<std::string, std::string> after = orvane_test::ObjectBytes(*Doc());
    const ON_Curve* curve = InputCurve();
    ASSERT_NE(curve, nullptr);
    EXPECT_NEAR(curve->PointAtEnd().DistanceTo(ON_3dPoint(5, 0, 0)), 0.0, 1e-9) << "the input is as it was";
    EXPECT_GT(after.size(), m_before.size()) << "the result stays a separate object";
}

// A build that keeps no result object has nothing to put in the inputs'
// place: OK changes nothing and leaves the dialog open, and a second OK
// does not write into the inputs either.
TEST_F(TrimReplacingInputTest, WithoutAResultObjectOkChangesNothingAndStaysOpen) {
    m_op->keepsResult = false;
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        Press("OK");
        EXPECT_TRUE(Running());
        EXPECT_EQ(m_op->replaces, 0);
        EXPECT_TRUE(orvane_test::ObjectBytes(*Doc()) == m_before);
    }
}

// An input that is a feature's result cannot be replaced (the operator's
// rule answers false): OK keeps the trimmed result a separate object beside
// the input, which stays as it was.
TEST_F(TrimReplacingInputTest, AFeaturesResultAsInputKeepsInputAndResultApart) {
    m_op->canModify = false;
    Press("OK");
    EXPECT_FALSE(Running());
    EXPECT_EQ(m_op->replaces, 0);
    const std::map<std::string, std::string> after = orvane_test::ObjectBytes(*Doc());
    EXPECT_EQ(after.size(), m_before.size() + 1) << "the result beside the input";
    const ON_Curve* curve = InputCurve();
    ASSERT_NE(curve, nullptr);
    EXPECT_NEAR(curve->PointAtEnd().DistanceTo(ON_3dPoint(5, 0, 0)), 0.0, 1e-9) << "the input is as it was";
}

// With the global option "DisassembleDatum" on, the OK of a free-form trim
// takes its result apart, unless the result went into the inputs: the
// trimmed piece is a box of six faces.
TEST_F(TrimReplacingInputTest, DisassembleDatumTakesTheResultApartUnlessItReplacedTheInputs) {
    const HevKrRefPtr<HevKrParUIValue> option =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"DisassembleDatum"));
    ASSERT_TRUE(option);
    const bool before = option->GetBool();
    option->SetBool(true);
    for (const bool replaces : {true, false}) {
        SCOPED_TRACE(replaces ? "replacing" : "beside the input");
        if (!replaces) StartTrim();
        m_op->canModify = replaces;
        m_op->trimmed = [] { return RepTest::BoxBody(); };
        Press("OK");
        EXPECT_FALSE(Running());
        const std::map<std::string, std::string> after = orvane_test::ObjectBytes(*Doc());
        if (replaces) {
            EXPECT_EQ(after.size(), m_before.size()) << "nothing beside the input, nothing taken apart";
        } else {
            EXPECT_EQ(after.size(), m_before.size() + 6) << "the box's six faces beside the input";
        }
        ASSERT_TRUE(zh::RunMacro("!_Undo\n"));
        EXPECT_TRUE(orvane_test::ObjectBytes(*Doc()) == m_before);
        m_command.Reset();
        End(Cases().front());
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
    }
    option->SetBool(before);
}

TEST_F(TrimExtrapolationCommandTest, TheCommandTitlesExistInEnglishAndGerman) {
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(FeatureCommandTest::Messages(language));
        for (const char* table : {"ZorTrimDlgWnd", "ZorExtrapolationDlgWnd"}) {
            HevKrWString title;
            EXPECT_TRUE(GetNlsText(table, "Command", title)) << language << " " << table;
            EXPECT_GT(title.GetLength(), 0) << language << " " << table;
        }
    }
}

}  // namespace
