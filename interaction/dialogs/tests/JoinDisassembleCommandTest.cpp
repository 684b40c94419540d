// The join, curve join and disassemble commands started as a host command
// starts them, over the real operators in a stand-in document: what each
// makes (operator, dialog, title, what the factory is asked for), the edit
// of a join feature, the OK of a join with and without "RemoveInput", the
// "DisassembleDatum" option; and the 3D tools the trim, untrim and
// disassemble dialogs build, read back from their element trees, each
// selection tool standing at the object picked into its input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynJoinOperator.h"
#include "features/other/RynTrimOperator.h"
#include "features/other/RynUntrimOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIJoinCtrl.h"
#include "interaction/dialogs/RynDisassembleCmd.h"
#include "interaction/dialogs/RynInputSelectionTool.h"
#include "interaction/dialogs/RynJoinCmd.h"
#include "interaction/dialogs/RynTrimCmd.h"
#include "interaction/dialogs/RynUntrimCmd.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DSelectionHandle.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIContextMenuImpl.h"
#include "interaction/tools/HevKrUIElement.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"

namespace {

// Wraps a char16_t literal for the lookups and comparisons below, which take or return
// HevKrWString.
HevKrWString JcW(const char16_t* text) { return HevKrWString(text); }

// Narrows by casting each UTF-16 unit to char, so the result is exact for ASCII names such as
// "Surfaces"; a unit above 0xFF would lose its high bits. The result goes into sets of names, type
// keys and failure messages.
std::string JcNarrow(const HevKrWString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text.GetData()[i]);
    return out;
}

// The names of the values an element and its handles are bound to.
void JcCollectBound(HevKrUIBase* element, std::set<std::string>& names) {
    // A null element adds nothing and ends this branch of the recursion.
    if (element == nullptr) return;
    // An element bound to nothing has an empty name; skipping it keeps "" out of the set.
    if (element->GetParameterName().GetLength() > 0) names.insert(JcNarrow(element->GetParameterName()));
    if (auto* handle = dynamic_cast<HevKrUIElement*>(element)) {
        // An element can carry two bindings, the parameter name read above and this element
        // parameter name, so both are collected. A name met twice is folded by the set.
        if (handle->GetElementParameterName().GetLength() > 0) names.insert(JcNarrow(handle->GetElementParameterName()));
    }
    if (auto* list = dynamic_cast<HevKrUIList*>(element)) {
        // Children add to the same set, so names bound by nested handles count for the tool that
        // holds them. That is how one tool can show two names, as the trim's "DirectionSwitchTool"
        // does with "SwitchDirectionCheck" and "Position".
        for (int i = 0; i < list->GetChildCount(); ++i) JcCollectBound(list->GetChildAt(i), names);
    }
}

// A flat square patch of side a at the corner, as a one-face B-rep object.
ON_NurbsSurface JcSquare(double x0, double y0, double a, double z = 0.0) {
    // Dimension 3, not rational, order 2 and two control points in each direction: a bilinear
    // patch whose four control points are its corners.
    ON_NurbsSurface s(3, false, 2, 2, 2, 2);
    // OpenNURBS keeps order + count - 2 knots per direction, here 2 + 2 - 2 = 2. Both have to be
    // set, as the constructor only reserves them; the values 0 and 1 give the domain [0, 1].
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 2; ++k) s.SetKnot(dir, k, static_cast<double>(k));
    // i steps along x and j along y. With x0 = 10, y0 = 0 and a = 10, the point (1, 0) lies at
    // (20, 0, z) and (0, 1) at (10, 10, z).
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(x0 + a * i, y0 + a * j, z));
    return s;
}

// Makes the real trim operator for "HevKrTrim".
HevKrRefPtr<HevKrFeatureCreator> JcTrimCreator() {
    // Trim is the one type given a row here, although SetUp installs this creator for every test
    // of the fixture; the join, untrim and disassemble commands run with no row of their own.
    return HevKrMakeRef<FeatureCommandTest::TypesCreator>(std::vector<FeatureCommandTest::TypeRow>{
        {u"HevKrTrim", 0, nullptr, FeatureCommandTest::MakeOperator<RynTrimOperator>},
    });
}

// One command as the tests start it: a label for the failure trace, the command name, and a maker
// that builds the command around a dialog factory. The two joins share the name "RynJoin", so a
// case is told apart by the address of its constant, never by commandName.
struct JcCase {
    const char* what;
    const char16_t* commandName;
    std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> make;
};

// The temporary made by HevKrMakeRef lives until the end of the return statement, so the object is
// still held when the returned reference takes over the raw pointer. The other makers below rely
// on the same order.
const JcCase kJcJoin{"join", u"RynJoin",
                     [](std::shared_ptr<HevKrUiDlgFactory> f) { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynJoinCmd>(f).Get()); }};
const JcCase kJcCurveJoin{"curve join", u"RynJoin", [](std::shared_ptr<HevKrUiDlgFactory> f) {
                              return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynJoinCurveCmd>(f).Get());
                          }};
const JcCase kJcDisassemble{"disassemble", u"RynDisassemble", [](std::shared_ptr<HevKrUiDlgFactory> f) {
                                return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynDisassembleCmd>(f).Get());
                            }};
const JcCase kJcTrim{"trim", u"RynTrim",
                     [](std::shared_ptr<HevKrUiDlgFactory> f) { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynTrimCmd>(f).Get()); }};
const JcCase kJcUntrim{"untrim", u"RynUntrim", [](std::shared_ptr<HevKrUiDlgFactory> f) {
                           return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynUntrimCmd>(f).Get());
                       }};

class JoinDisassembleCommandTest : public FeatureCommandTest::Fixture {
protected:
    // The base fixture comes first, since the steps after it need its environment. The two options
    // come from a shared instance and the tests write to them, so their values are remembered here
    // before a test can change them.
    void SetUp() override {
        Fixture::SetUp();
        SetNlsFolder(FeatureCommandTest::Messages("english"));
        // Installed before a test starts a command, so the trim command finds a maker for its
        // operator.
        HevKrFeatureManager::Instance().SetFeatureCreator(JcTrimCreator());
        m_creation = HevKrGlobalOptions::Instance()->GetOption(JcW(u"HevKrFeatureCreationMode"));
        ASSERT_TRUE(m_creation);
        m_creationBefore = m_creation->GetInt();
        m_disassemble = HevKrGlobalOptions::Instance()->GetOption(JcW(u"DisassembleDatum"));
        ASSERT_TRUE(m_disassemble);
        m_disassembleBefore = m_disassemble->GetBool();
    }
    void TearDown() override {
        // A failed ASSERT leaves a test before its End call, so every name is ended here whether
        // or not the test started it. Four names cover the five cases, because both joins run as
        // "RynJoin".
        for (const char16_t* name : {u"RynJoin", u"RynDisassemble", u"RynTrim", u"RynUntrim"}) EndNamed(name);
        m_creation->SetInt(m_creationBefore);
        m_disassemble->SetBool(m_disassembleBefore);
        // The feature manager is shared between tests, so features are cleared here, while the
        // base fixture is still set up.
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
        Fixture::TearDown();
    }

    // Adds a one-face square and returns the document's object for it. NewFace duplicates the
    // surface it is given, so passing a temporary is fine.
    CRhinoObject* AddSquare(double x0, double y0, double a, double z = 0.0) {
        ON_Brep brep;
        brep.NewFace(JcSquare(x0, y0, a, z));
        return Doc()->AddBrepObject(brep);
    }
    // Stands in for a user's pick: the object is put into the named input and the change is then
    // posted. A failed ASSERT returns from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    static void PickInto(HevKrUIDialogModel* dialog, const char16_t* input, const CRhinoObject* object) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(object, nullptr);
        HevKrParUI* group = dialog->GetGroup();
        // A missing parameter and one that is not a feature input both end as null here, so the
        // single check below covers both.
        auto* selection = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(JcW(input)).Get());
        ASSERT_NE(selection, nullptr) << JcNarrow(JcW(input));
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        selection->AddBRepAccess(item.Get());
        // The extra reference keeps the group alive for the whole call, even if a reaction to the
        // change releases another one.
        HevKrRefPtr<HevKrParUI> hold(group);
        // Posted after the object is in the input, so whatever reacts to the change reads the new
        // contents.
        hold->PostUIChange(selection, 0, 0, 0, false);
    }
    // Sends the button to the headless window as a dialog input item, then runs the idle work so
    // that anything put off until idle is done before the caller checks. "OK" can end the command,
    // so the tests do not touch the dialog pointer after it; after "Apply" the command is still
    // running.
    void Press(HevKrUIDialogModel* dialog, const char* button) {
        HevKrUiDlgHeadless* window = WindowOf(dialog);
        ASSERT_NE(window, nullptr);
        zh::InputItem item;
        item.kind = zh::InputKind::Dialog;
        item.name = button;
        EXPECT_TRUE(window->OnDialogItem(item));
        zh::App::RunIdle();
    }
    // True while a command of whatever name is running, not just the one under test.
    bool Running() const { return !HevKrCommandStarter::Instance().GetRunningNames().empty(); }
    int LiveObjects() const {
        int n = 0;
        // The object table can still list deleted objects, so these are skipped; otherwise a
        // removed square would go on being counted.
        for (const CRhinoObject* o : Doc()->ObjectTable()) n += (o != nullptr && !o->IsDeleted()) ? 1 : 0;
        return n;
    }
    bool Live(const CRhinoObject* object) const {
        // The match is by id, not by address. The id is read from the object passed in, which may
        // already be deleted from the document but must still exist in memory, as when a removed
        // square is checked after OK.
        const ON_UUID id = object->ModelObjectId();
        for (const CRhinoObject* o : Doc()->ObjectTable()) {
            if (o != nullptr && !o->IsDeleted() && o->ModelObjectId() == id) return true;
        }
        return false;
    }

    // The two options the tests change, each with the value it had before the test, which TearDown
    // writes back.
    HevKrRefPtr<HevKrParUIValue> m_creation;
    int m_creationBefore = 0;
    HevKrRefPtr<HevKrParUIValue> m_disassemble;
    bool m_disassembleBefore = false;
};

// What each fresh command makes: the operator (a curve join's joins curves),
// the dialog and its controller, the title of its message table, the one
// dialog asked of the factory, and its type name.
TEST_F(JoinDisassembleCommandTest, AFreshCommandMakesItsOperatorDialogAndTitle) {
    const struct {
        const JcCase* command;
        // Handed to the recording factory and then expected again in the one request it records.
        const char* qtName;
        const char* dialogName;
        const char* messageTable;
        const char* icon;
        int buttons;
        const char16_t* featureType;
        const char16_t* group;
        const char16_t* activeInput;  // the join's; null for the disassembly
        bool analysis;
    } cases[] = {
        {&kJcJoin, "CmdDlgJoin", "ZorJoin", "ZorJoinDlgWnd", ":/icons/commands/Join.svg", 0x67, u"HevKrJoin",
         u"RynJoin", u"Surfaces", true},
        {&kJcCurveJoin, "CmdDlgJoinCurves", "ZorCurveJoin", "ZorCurveJoinDlgWnd", ":/icons/commands/CurveJoin.svg",
         0x67, u"HevKrCurveJoin", u"RynJoin", u"Curves", true},
        {&kJcDisassemble, "CmdDlgDisassemble", "ZorDisassemble", "ZorDisassembleDlgWnd",
         ":/icons/commands/Disassemble.svg", 0x03, u"HevKrDisassemble", u"RynDisassemble", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command->what);
        // A new factory for each case, so requests recorded for one command cannot count towards
        // the next.
        auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{c.qtName});
        HevKrRefPtr<HevKrCommand> command = Start(*c.command, factory);
        ASSERT_TRUE(command);
        EXPECT_FALSE(command->IsEditMode());
        HevKrBuildOperator* op = command->GetBuildOperator();
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->GetFeatureType(), JcW(c.featureType));
        // Compared by pointer: the command, its operator and, further down, the link of the
        // dialog's group must all name the same list object. An equal copy would fail.
        EXPECT_EQ(command->GetParameterList(), op->GetParameterList());
        FeatureCommandTest::ExpectTitle(command, c.messageTable);
        ASSERT_TRUE(FeatureCommandTest::ExpectOneRequest(*factory, c.qtName, c.dialogName, c.messageTable,
                                                          c.icon, c.buttons));
        HevKrUIDialogModel* dialog = DialogOf(command);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetGroup()->GetName(), JcW(c.group));
        EXPECT_EQ(dialog->GetGroup()->GetLinkedList(), op->GetParameterList());
        EXPECT_EQ(dialog->GetController()->GetMessageGroup(), HevKrString(c.messageTable));
        if (c.activeInput != nullptr) {
            // The cast proves the kind of controller, and the active input tells the two joins
            // apart: "Surfaces" for one, "Curves" for the other.
            auto* join = dynamic_cast<RynUIJoinCtrl*>(dialog->GetController());
            ASSERT_NE(join, nullptr);
            ASSERT_NE(join->GetActiveInput(), nullptr);
            EXPECT_EQ(join->GetActiveInput()->GetName(), JcW(c.activeInput));
        } else {
            EXPECT_NE(dynamic_cast<RynUIDisassembleCtrl*>(dialog->GetController()), nullptr);
            EXPECT_EQ(command->GetParameterList()->GetInt(JcW(u"CreateFeature")), 0) << "no feature, ever";
            // The value is read in two places, the command's list and the dialog's group, so that
            // the two cannot disagree. A surface join, by contrast, shows 2 here when the creation
            // option is 0.
            EXPECT_EQ(dialog->GetGroup()->GetInt(JcW(u"CreateFeature")), 0);
        }
        HevKrWString typeName;
        std::string key;
        // One call fills both forms of the type name, wide and narrow, and both must spell the
        // same text, such as "HevKrJoin".
        EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
        EXPECT_EQ(typeName, JcW(c.featureType));
        EXPECT_EQ(key, JcNarrow(JcW(c.featureType)));
        EXPECT_EQ(command->IsAnalysisCommand(), c.analysis);
        // Ended before the next case starts, which matters most for the two joins, as they share
        // one command name.
        End(*c.command);
    }
}

// The surface join editing a curve-join feature takes over the feature's
// operator, which keeps joining curves, while the dialog is the surface
// join's; an edited feature of another kind gets a new join operator of
// the command's type. The disassembly never takes an edited operator over.
TEST_F(JoinDisassembleCommandTest, EditingAJoinFeatureKeepsTheEditedOperatorsJoinType) {
    // Constructed with 1, the operator joins curves, which IsCurveMode confirms below.
    auto stored = HevKrMakeRef<RynJoinOperator>(1);
    HevKrRefPtr<HevKrParList> list;
    // The list is created and attached before the definition takes the operator, so the edit
    // starts from an operator that has its parameters. The test keeps its own reference to
    // recognise this very list in the command.
    stored->CreateParameterList(list);
    stored->SetParameterList(list);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    // The feature info is null, so the definition is tied to no feature in the document; the
    // operator, the name and the type are enough for the edit.
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     JcW(u"CurveJoin 2"), stored->GetFeatureType());
    // Has to be set before Start, as the command looks for an edited definition while it is being
    // started.
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    HevKrRefPtr<HevKrCommand> command = Start(kJcJoin, nullptr);
    ASSERT_TRUE(command);
    // Pointer equality shows that the operator and its list are taken over, not copied.
    EXPECT_EQ(command->GetBuildOperator(), stored.Get());
    EXPECT_EQ(command->GetParameterList(), list.Get());
    EXPECT_TRUE(stored->IsCurveMode()) << "the edited operator keeps its join type";
    EXPECT_TRUE(command->IsEditMode());
    EXPECT_EQ(command->GetTitle(), JcW(u"Orvane CurveJoin 2"));
    HevKrUIDialogModel* dialog = DialogOf(command);
    EXPECT_NE(dynamic_cast<RynJoinDlg*>(dialog), nullptr) << "the dialog follows the command";
    // A null dialog gives a null controller, so a missing dialog is reported by the check below
    // and does not crash the test.
    auto* join = dynamic_cast<RynUIJoinCtrl*>(dialog != nullptr ? dialog->GetController() : nullptr);
    ASSERT_NE(join, nullptr);
    ASSERT_NE(join->GetActiveInput(), nullptr);
    // The operator joins curves, yet the active input is "Surfaces": the controller goes by the
    // command, not by the edited operator.
    EXPECT_EQ(join->GetActiveInput()->GetName(), JcW(u"Surfaces"));
    End(kJcJoin);

    auto other = HevKrMakeRef<RynUntrimOperator>();
    HevKrRefPtr<HevKrParList> otherList;
    other->CreateParameterList(otherList);
    other->SetParameterList(otherList);
    auto otherDefinition = HevKrMakeRef<HevKrFeatureDefinition>();
    otherDefinition->Init(HevKrRefPtr<HevKrBuildOperator>(other.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                          JcW(u"Untrim 1"), other->GetFeatureType());
    for (const JcCase* c : {&kJcCurveJoin, &kJcDisassemble}) {
        SCOPED_TRACE(c->what);
        // The disassembly gets the curve-join definition the surface join has just accepted, while
        // the curve join gets the untrim one. Each therefore meets an operator it must refuse.
        HevKrCommandStarter::Instance().SetEditedDefinition(
            c == &kJcDisassemble ? definition : otherDefinition);
        HevKrRefPtr<HevKrCommand> made = Start(*c, nullptr);
        ASSERT_TRUE(made);
        ASSERT_NE(made->GetBuildOperator(), nullptr);
        // Both edited operators are ruled out in both passes, so taking over either one fails the
        // test.
        EXPECT_NE(made->GetBuildOperator(), stored.Get());
        EXPECT_NE(made->GetBuildOperator(), other.Get());
        EXPECT_NE(made->GetParameterList(), list.Get());
        if (c == &kJcCurveJoin) {
            auto* fresh = dynamic_cast<RynJoinOperator*>(made->GetBuildOperator());
            ASSERT_NE(fresh, nullptr);
            // The edited operator was an untrim, so the curve mode can have come from the command
            // alone.
            EXPECT_TRUE(fresh->IsCurveMode());
        } else {
            EXPECT_NE(dynamic_cast<RynDisassembleOperator*>(made->GetBuildOperator()), nullptr);
            HevKrWString title;
            // The expected title is read from the message table, so the check also shows that the
            // edited name "CurveJoin 2" does not appear.
            EXPECT_TRUE(GetNlsText("ZorDisassembleDlgWnd", "Command", title));
            EXPECT_EQ(made->GetTitle(), title) << "nothing edited gives its name";
        }
        End(*c);
    }
    // The starter is shared, so a definition left here would turn the commands of later tests into
    // edits.
    HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
}

// OK on a surface join of two squares side by side in the free-form mode:
// with "RemoveInput" the two squares go; without it nothing goes. Either
// way OK ends the command with the joined result, as one undo step that
// gives every object back, and with "DisassembleDatum" on the result stays
// one object all the same. The line beside them is never touched.
TEST_F(JoinDisassembleCommandTest, AJoinRemovesItsSurfacesOnlyWhenAsked) {
    // With the option at 0, "CreateFeature" starts at 2 in the dialog, which is checked below.
    m_creation->SetInt(0);
    for (const bool disassembleOption : {false, true}) {
        for (const bool remove : {true, false}) {
            SCOPED_TRACE(testing::Message() << "RemoveInput " << remove << ", DisassembleDatum " << disassembleOption);
            m_disassemble->SetBool(disassembleOption);
            // The left square spans x from 0 to 10 and the right one from 10 to 20, so they meet
            // along the edge x = 10 and can join into one object. The line at y = 20 is clear of
            // both.
            CRhinoObject* left = AddSquare(0, 0, 10);
            CRhinoObject* right = AddSquare(10, 0, 10);
            CRhinoObject* line = AddLine(ON_3dPoint(0, 20, 0), ON_3dPoint(20, 20, 0));
            // Each pass ends with an undo that brings its objects back, and the loop does not
            // delete them. The counts are therefore taken anew in every pass and compared as
            // differences, and the squares are followed by id.
            const int objectsBefore = LiveObjects();
            const int recordsBefore = Doc()->UndoRecordCount();
            // A snapshot of the objects' bytes, taken before the command starts, for comparison
            // after the undo.
            const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*Doc());
            HevKrRefPtr<HevKrCommand> command = Start(kJcJoin, nullptr);
            ASSERT_TRUE(command);
            HevKrUIDialogModel* dialog = DialogOf(command);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetGroup()->GetInt(JcW(u"CreateFeature")), 2);
            ASSERT_NO_FATAL_FAILURE(PickInto(dialog, u"Surfaces", left));
            ASSERT_NO_FATAL_FAILURE(PickInto(dialog, u"Surfaces", right));
            HevKrParUI* group = dialog->GetGroup();
            group->SetBool(JcW(u"RemoveInput"), remove);
            {
                HevKrRefPtr<HevKrParUI> hold(group);
                // SetBool changes the value in the dialog's group; the posted change is what
                // brings it to the command, whose RemovesInput is checked next.
                hold->PostUIChange(group->FindParameter(JcW(u"RemoveInput")).Get(), 0, 0, 0, false);
            }
            EXPECT_EQ(command->RemovesInput(), remove);
            Press(dialog, "OK");
            EXPECT_FALSE(Running()) << "OK succeeds";
            EXPECT_EQ(Live(left), !remove);
            EXPECT_EQ(Live(right), !remove);
            EXPECT_TRUE(Live(line));
            // With three objects before, removal leaves 3 + 1 - 2 = 2 and keeping the inputs
            // leaves 3 + 1 = 4. A result taken apart into its two faces would give one more in
            // either case.
            EXPECT_EQ(LiveObjects(), objectsBefore + 1 - (remove ? 2 : 0)) << "one joined result, not taken apart";
            // The new object and the deletions must share one record, or a single undo could not
            // restore the squares and remove the result together.
            EXPECT_EQ(Doc()->UndoRecordCount(), recordsBefore + 1) << "one undo step";
            ASSERT_TRUE(zh::RunMacro("!_Undo\n"));
            const std::map<std::string, std::string> undone = orvane_test::ObjectBytes(*Doc());
            // Compared with == inside EXPECT_TRUE, since EXPECT_EQ would print both maps with all
            // their bytes on a failure.
            EXPECT_TRUE(undone == before) << "one undo gives every object back";
            // Clears the manager, so that features left by this pass cannot affect the next one.
            HevKrFeatureManager::Instance().RemoveAllFeatures(false);
        }
    }
}

// A curve among the surface join's inputs (a stored join may hold one; the
// picks take only surfaces) is never deleted: after an Apply that joined the
// two squares, the line is put into the operator's "Surfaces", and the
// removal the command runs on OK deletes the squares alone.
TEST_F(JoinDisassembleCommandTest, TheSurfaceJoinRemovesNoCurveAmongItsInputs) {
    m_creation->SetInt(0);
    CRhinoObject* left = AddSquare(0, 0, 10);
    CRhinoObject* right = AddSquare(10, 0, 10);
    CRhinoObject* line = AddLine(ON_3dPoint(0, 20, 0), ON_3dPoint(20, 20, 0));
    HevKrRefPtr<HevKrCommand> command = Start(kJcJoin, nullptr);
    ASSERT_TRUE(command);
    HevKrUIDialogModel* dialog = DialogOf(command);
    ASSERT_NO_FATAL_FAILURE(PickInto(dialog, u"Surfaces", left));
    ASSERT_NO_FATAL_FAILURE(PickInto(dialog, u"Surfaces", right));
    // "Apply" joins the squares and leaves the command running, so its list and its removal can
    // still be used below. The line joins the inputs only after this, so it plays no part in the
    // join.
    Press(dialog, "Apply");
    ASSERT_TRUE(Running());
    // This is the operator's own list, not the dialog's group, and no change is posted for the
    // addition. The line thus enters without passing through the dialog's pick.
    HevKrFeatureInput* surfaces = HevKrFindFeatureInput(command->GetParameterList(), u"Surfaces");
    ASSERT_NE(surfaces, nullptr);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
    surfaces->AddBRepAccess(item.Get());
    // "RemoveInput" has not been set in this test, so this also relies on it starting off. False
    // is the answer when no object is replaced.
    EXPECT_FALSE(command->ReplaceInputObjects(false, false)) << "nothing goes with RemoveInput off";
    EXPECT_TRUE(Live(left) && Live(right) && Live(line));
    command->GetParameterList()->SetBool(JcW(u"RemoveInput"), true);
    ASSERT_TRUE(command->RemovesInput());
    // Read again at this point because "Apply" may have added records of its own; the next check
    // counts the removal alone.
    const int records = Doc()->UndoRecordCount();
    // Three objects are in "Surfaces" now and two of them go, so the call reports true although
    // one input stays.
    EXPECT_TRUE(command->ReplaceInputObjects(true, true));
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1) << "one record for every deletion";
    EXPECT_FALSE(Live(left));
    EXPECT_FALSE(Live(right));
    EXPECT_TRUE(Live(line)) << "a curve is not of the surface join's kind";
}

// Each builder's tools, read back from the dialog's element tree: the
// class, name, the values bound, and the label key of its message table.
// The selection tools are bound to the inputs the operators' lists hold.
TEST_F(JoinDisassembleCommandTest, TheBuildersMakeTheirToolsBoundToTheOperatorsInputs) {
    // The joins have empty lists: their dialogs must hold no tool at all, and the size check below
    // enforces it.
    const struct {
        const JcCase* command;
        const char* messageTable;
        std::vector<std::string> order;  // the tools under the dialog, in the order made
    } dialogs[] = {
        {&kJcTrim, "ZorTrimDlgWnd", {"SelectSurface", "SelectCurve", "Position", "DirectionSwitchTool"}},
        {&kJcUntrim, "ZorUntrimDlgWnd", {"SelectSurface"}},
        {&kJcDisassemble, "ZorDisassembleDlgWnd", {"SelectSurface"}},
        {&kJcJoin, "ZorJoinDlgWnd", {}},
        {&kJcCurveJoin, "ZorCurveJoinDlgWnd", {}},
    };
    const struct {
        const JcCase* command;
        const char* name;
        const char* cls;
        std::set<std::string> bound;
        // Null for tools whose label is not checked.
        const char* labelKey;
    } tools[] = {
        {&kJcTrim, "SelectSurface", "HevKrUI3DSelectionTool", {"Surface"}, "InputFrame.SelectSurface"},
        {&kJcTrim, "SelectCurve", "HevKrUI3DSelectionTool", {"Reference"}, "InputFrame.SelectCurve"},
        {&kJcTrim, "Position", "HevKrUI3DPlaneTool", {"Position"}, nullptr},
        {&kJcTrim, "DirectionSwitchTool", "HevKrUI3DActionTool", {"SwitchDirectionCheck", "Position"}, nullptr},
        {&kJcUntrim, "SelectSurface", "HevKrUI3DSelectionTool", {"Input"}, "InputFrame.SelectSurface"},
        {&kJcDisassemble, "SelectSurface", "HevKrUI3DSelectionTool", {"Input"}, "InputFrame.SelectSurface"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.command->what);
        HevKrRefPtr<HevKrCommand> command = Start(*d.command, nullptr);
        ASSERT_TRUE(command);
        HevKrUIDialogModel* dialog = DialogOf(command);
        ASSERT_NE(dialog, nullptr);
        HevKrUIList* elements = dialog->GetElements();
        std::vector<std::string> names;
        // Visits direct children only; handles nested in a tool are reached later through
        // JcCollectBound.
        for (int i = 0; i < elements->GetChildCount(); ++i) {
            names.push_back(elements->GetChildAt(i)->GetName().GetData());
        }
        // The element list keeps its own order: compared as sets.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), std::set<std::string>(d.order.begin(), d.order.end()));
        // The sets hide repeats, so the count is checked too: two tools named "SelectSurface"
        // would give equal sets but a size of 2 where 1 is expected.
        EXPECT_EQ(names.size(), d.order.size());
        for (const auto& t : tools) {
            // Cases are matched by address, as the command name would not tell the two joins
            // apart.
            if (t.command != d.command) continue;
            SCOPED_TRACE(t.name);
            HevKrUIBase* tool = RynFindDialogElement(*dialog, t.name);
            ASSERT_NE(tool, nullptr);
            EXPECT_EQ(std::string(tool->GetTypeDescriptor()->name), t.cls);
            std::set<std::string> bound;
            JcCollectBound(tool, bound);
            for (const std::string& name : t.bound) {
                // Each listed name must be present, while further bound names are accepted.
                EXPECT_EQ(bound.count(name), 1u) << name;
                // The name is widened char by char, which is correct for these ASCII names.
                // Finding it in the group shows that the binding leads to a real parameter and is
                // not just a matching string.
                EXPECT_TRUE(dialog->GetGroup()->FindParameter(HevKrWString(std::u16string(name.begin(), name.end()).c_str())))
                    << name << " is not in the dialog's group";
            }
            if (t.labelKey != nullptr) {
                auto* selection = dynamic_cast<HevKrUI3DSelectionTool*>(tool);
                ASSERT_NE(selection, nullptr);
                HevKrRefPtr<HevKrUI3DHandleRep> rep;
                selection->GetSelectionHandle()->GetRep(rep);
                auto* text = dynamic_cast<HevKrUI3DTextHandleRep*>(rep.Get());
                ASSERT_NE(text, nullptr);
                // The representation stores the key as its main text and the table as its name,
                // not the text shown, so the key is looked up separately below.
                EXPECT_EQ(std::string(text->GetMainText().GetData()), t.labelKey);
                EXPECT_EQ(std::string(text->GetName().GetData()), d.messageTable);
                HevKrWString shown;
                EXPECT_TRUE(GetNlsText(d.messageTable, t.labelKey, shown)) << "the key has a text";
            }
        }
        if (d.command == &kJcTrim) {
            auto* trim = dynamic_cast<RynTrimDlg*>(dialog);
            ASSERT_NE(trim, nullptr);
            HevKrUI3DPlaneTool* position = trim->GetPositionTool();
            ASSERT_NE(position, nullptr);
            EXPECT_TRUE(position->IsPositionOnly());
            EXPECT_FALSE(position->IsGumballMode());
            EXPECT_TRUE(position->IsVisible());
            // These handles must exist but be hidden, so each is checked for null before its
            // visibility is read.
            for (int handle : {HevKrUI3DPlaneTool::kRotateX, HevKrUI3DPlaneTool::kRotateY, HevKrUI3DPlaneTool::kRotateZ,
                               HevKrUI3DPlaneTool::kMoveZ, HevKrUI3DPlaneTool::kPlaneXY}) {
                ASSERT_NE(position->GetHandle(handle), nullptr);
                EXPECT_FALSE(position->GetHandle(handle)->IsHandleVisible()) << "handle " << handle;
            }
            ASSERT_TRUE(position->HasContextMenu()) << "the plane tool holds the menu";
            HevKrRefPtr<HevKrUIContextMenu> held;
            // The qualified call bypasses virtual dispatch, so it reads the menu held by the base
            // class even if the plane tool overrides the method.
            position->HevKrUI3DTool::GetContextMenu(held, HevKrString());
            HevKrUIContextMenu* menu = held.Get();
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->GetName(), HevKrString("ContextMenu"));
            EXPECT_EQ(menu->GetParent(), position);
            ASSERT_NE(menu->GetImplementation(), nullptr);
            bool createCurve = false;
            for (const HevKrUIContextMenuImpl::Item& item : menu->GetImplementation()->GetItems()) {
                // A substring search, so an item key may hold more than the parameter's name and
                // still match.
                createCurve = createCurve || std::string(item.key.GetData()).find("CreateCurve") != std::string::npos;
            }
            EXPECT_TRUE(createCurve) << "the menu's entry sets \"CreateCurve\"";
            HevKrUI3DActionTool* direction = trim->GetDirectionTool();
            ASSERT_NE(direction, nullptr);
            auto* arrow = dynamic_cast<HevKrUI3DArrowHandleRep*>(direction->GetActionRep());
            ASSERT_NE(arrow, nullptr) << "an arrow";
            EXPECT_DOUBLE_EQ(arrow->GetLength(), 10.0);
        }
        End(*d.command);
    }
}

// Each selection tool stands at the object picked into its input: the
// point it is placed at lies on that object.
TEST_F(JoinDisassembleCommandTest, EachSelectionToolStandsAtItsPickedObject) {
    const struct {
        const JcCase* command;
        const char* tool;
        const char16_t* input;
        // Chooses what is picked: a line for the trim's "Reference", a square for the other
        // inputs.
        bool curve;
    } cases[] = {
        {&kJcTrim, "SelectSurface", u"Surface", false},
        {&kJcTrim, "SelectCurve", u"Reference", true},
        {&kJcUntrim, "SelectSurface", u"Input", false},
        {&kJcDisassemble, "SelectSurface", u"Input", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command->what << " " << c.tool);
        // Each row starts its own command, so the surface picked for one trim tool cannot
        // influence where the other stands.
        HevKrRefPtr<HevKrCommand> command = Start(*c.command, nullptr);
        ASSERT_TRUE(command);
        HevKrUIDialogModel* dialog = DialogOf(command);
        ASSERT_NE(dialog, nullptr);
        auto* tool = dynamic_cast<HevKrUI3DSelectionTool*>(RynFindDialogElement(*dialog, c.tool));
        ASSERT_NE(tool, nullptr);
        // A square at x in [40, 50], y in [30, 40], z = 5, or a line above it.
        CRhinoObject* object = c.curve ? AddLine(ON_3dPoint(40, 35, 5), ON_3dPoint(50, 35, 5)) : AddSquare(40, 30, 10, 5);
        ASSERT_NE(object, nullptr);
        ASSERT_NO_FATAL_FAILURE(PickInto(dialog, c.input, object));
        // Read after the pick has been posted, as that change is what moves the tool. The object
        // lies away from the origin, so a tool left at (0, 0, 0) would fail.
        const Krx3DPoint at = tool->GetSelectionHandle()->GetObjectPoint();
        ON_BoundingBox box = object->Geometry()->BoundingBox();
        // The square's box has no thickness in z, and the line's has none in y or z. Growing it by
        // 1e-9 on each side keeps a rounding error from putting a good point outside.
        box.m_min -= ON_3dVector(1e-9, 1e-9, 1e-9);
        box.m_max += ON_3dVector(1e-9, 1e-9, 1e-9);
        // A box test is enough here: the square fills its box and the line runs along x, so inside
        // the box means on the object within the tolerance.
        EXPECT_TRUE(box.IsPointIn(ON_3dPoint(at[0], at[1], at[2])))
            << "the tool stands at " << at[0] << ", " << at[1] << ", " << at[2];
        EXPECT_NEAR(at[2], 5.0, 1e-9) << "on the object";
        End(*c.command);
    }
}

// Every text key these dialogs show or prompt with has a text in English
// and in German.
TEST_F(JoinDisassembleCommandTest, TheDialogsTextsExistInBothLanguages) {
    const struct {
        const char* table;
        std::vector<const char*> keys;
    } tables[] = {
        {"ZorJoinDlgWnd", {"Command", "SelectSurfaces"}},
        {"ZorCurveJoinDlgWnd", {"Command", "SelectCurves"}},
        {"ZorDisassembleDlgWnd", {"Command", "SelectSurface", "InputFrame.SelectSurface"}},
        {"ZorUntrimDlgWnd", {"Command", "SelectSurface", "InputFrame.SelectSurface"}},
        {"ZorTrimDlgWnd", {"Command", "InputFrame.SelectSurface", "InputFrame.SelectCurve", "CreateCurve"}},
    };
    for (const char* language : {"english", "german"}) {
        // The folder is switched before the lookups, so the same keys are read from each
        // language's tables in turn.
        SetNlsFolder(FeatureCommandTest::Messages(language));
        for (const auto& t : tables) {
            for (const char* key : t.keys) {
                HevKrWString text;
                EXPECT_TRUE(GetNlsText(t.table, key, text)) << language << " " << t.table << " " << key;
                // A key that is present with an empty text passes the lookup, so the length is
                // checked as well.
                EXPECT_GT(text.GetLength(), 0) << language << " " << t.table << " " << key;
            }
        }
    }
    // The loop ends on German, so English is put back for whatever runs next.
    SetNlsFolder(FeatureCommandTest::Messages("english"));
}

}  // namespace
