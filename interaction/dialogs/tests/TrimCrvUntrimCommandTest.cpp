// The curve trim and untrim commands started as a host command starts them,
// through the command starter, over their real operators, and run on the
// headless dialog window: the curve and its reference picked into the
// dialog, a switch set as a "set" item sets it, OK pressed. What each
// command makes (operator, title, dialog, controller, group), and what OK
// leaves: the curve trim one feature whose result is the kept piece, in one
// undo step; the untrim the picked plate's whole surface in its place and
// no feature.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "features/other/RynTrimCrvOperator.h"
#include "features/other/RynUntrimOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/controllers/RynUITrimCrvCtrl.h"
#include "interaction/controllers/RynUIUntrimCtrl.h"
#include "interaction/dialogs/RynTrimCrvCmd.h"
#include "interaction/dialogs/RynUntrimCmd.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {


// One row per command, so that a single test body can run over both. The strings are the values a
// fresh command is checked against. The two predicates exist because the accessors return base
// pointers, and they tell the concrete class by a cast.
struct TcuCase {
    const char* what;
    const char16_t* commandName;
    const char16_t* featureType;
    const char* dialogName;
    const char* messageTable;
    const char* qtName;
    const char* icon;
    const char16_t* groupName;
    // Builds the command over the given dialog factory. Several tests start their command with a
    // null factory and then drive the headless window.
    std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> make;
    std::function<bool(HevKrUIControl*)> isController;
    std::function<bool(HevKrBuildOperator*)> isOperator;
};

// The order of the rows matters: tests take the curve trim with front() and the untrim with
// back(). A row added before the first or after the last would silently change which command those
// tests run.
std::vector<TcuCase> TcuCases() {
    return {
        {"curve trim", u"TrimCrv", u"HevKrTrimCrv", "ZorTrimCrv", "ZorTrimCrvDlgWnd", "CmdDlgTrimCrv",
         ":/icons/commands/TrimCrv.svg", u"RynTrimCrv",
         [](std::shared_ptr<HevKrUiDlgFactory> f) { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynTrimCrvCmd>(f).Get()); },
         [](HevKrUIControl* c) { return dynamic_cast<RynUITrimCrvCtrl*>(c) != nullptr; },
         [](HevKrBuildOperator* op) { return HevKrIsA<RynTrimCrvOperator>(op); }},
        {"untrim", u"Untrim", u"HevKrUntrim", "ZorUntrim", "ZorUntrimDlgWnd", "CmdDlgUntrim",
         ":/icons/commands/Untrim.svg", u"RynUntrim",
         [](std::shared_ptr<HevKrUiDlgFactory> f) { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynUntrimCmd>(f).Get()); },
         [](HevKrUIControl* c) { return dynamic_cast<RynUIUntrimCtrl*>(c) != nullptr; },
         [](HevKrBuildOperator* op) { return HevKrIsA<RynUntrimOperator>(op); }},
    };
}

class TrimCrvUntrimCommandTest : public FeatureCommandTest::Fixture {
protected:
    // Sets the English messages again before each test, since the title test ends with the German
    // folder. The creator is given a row for the curve trim's type only.
    void SetUp() override {
        Fixture::SetUp();
        SetNlsFolder(FeatureCommandTest::Messages("english"));
        // The curve trim's row of the plug-in's creator.
        HevKrFeatureManager::Instance().SetFeatureCreator(
            HevKrMakeRef<FeatureCommandTest::OneTypeCreator<RynTrimCrvOperator>>(u"HevKrTrimCrv", 19, u"ZorTrimCrv"));
    }
    // A pick into the group's selection: the object with the place it was
    // picked at, then the group's change, as the selection does.
    static void Pick(HevKrParUI* group, const char16_t* name, const CRhinoObject* object, const ON_3dPoint& at) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(HevKrWString(name)).Get());
        // A fatal assertion leaves only this helper, not the calling test, so after a wrong
        // parameter name the test goes on without the pick. It also needs a function returning
        // void, which is why Pick returns nothing.
        ASSERT_NE(input, nullptr) << name;
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        item->SetPickPoint(Krx3DPoint(at.x, at.y, at.z), false, false, -1);
        input->AddBRepAccess(item.Get());
        // Holds a reference to the group for the length of the call, so that the group stays alive
        // even if handling the change drops another reference to it.
        HevKrRefPtr<HevKrParUI> hold(group);
        hold->PostUIChange(input, 0, 0, 0, false);
    }
    // Sends one item to the headless window and returns whether the window took it. The kind "set"
    // gives a Set item, and any other text gives a Dialog item, for which name is the button and
    // value stays empty.
    static bool Press(HevKrUiDlgHeadless* window, const char* kind, const std::string& name,
                      const std::string& value = std::string()) {
        zh::InputItem item;
        // Wrapped in a std::string so that the text is compared and not the pointer.
        item.kind = std::string(kind) == "set" ? zh::InputKind::Set : zh::InputKind::Dialog;
        item.name = name;
        item.value = value;
        const bool taken = window->OnDialogItem(item);
        // Work put off until idle has its turn before the helper returns, so callers can check the
        // document straight after a press.
        zh::App::RunIdle();
        return taken;
    }
};

TEST_F(TrimCrvUntrimCommandTest, AFreshCommandMakesItsOperatorDialogAndTitle) {
    for (const TcuCase& c : TcuCases()) {
        SCOPED_TRACE(c.what);
        // A new factory for each row, so that what it records comes from this command alone.
        auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{c.qtName});
        HevKrRefPtr<HevKrCommand> command = Start(c, factory);
        ASSERT_TRUE(command);
        HevKrUIDialogModel* dialog = FeatureCommandTest::ExpectFreshCommand(
            command, {c.featureType, c.dialogName, c.messageTable, c.qtName, c.icon, c.groupName}, *factory);
        // The checks below go through the dialog, so a null one has to stop the test here.
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isOperator(command->GetBuildOperator()));
        EXPECT_TRUE(c.isController(dialog->GetController()));
        End(c);
    }
}

TEST_F(TrimCrvUntrimCommandTest, TheUntrimAlwaysMakesANewOperatorAndNoFeature) {
    // A copy, because the vector is a temporary: a reference to its last row would dangle after
    // this statement.
    const TcuCase untrim = TcuCases().back();
    HevKrRefPtr<HevKrCommand> first = Start(untrim, nullptr);
    ASSERT_TRUE(first);
    HevKrBuildOperator* op = first->GetBuildOperator();
    // The value is checked both in the command's list and in the dialog's group, since a
    // difference between them would leave the dialog showing another mode than the command holds.
    EXPECT_EQ(first->GetParameterList()->GetInt(HevKrWString(u"CreateFeature")), 0);
    EXPECT_EQ(DialogOf(first)->GetGroup()->GetInt(HevKrWString(u"CreateFeature")), 0);
    End(untrim);
    // Even over an edited definition holding an untrim operator.
    auto stored = HevKrMakeRef<RynUntrimOperator>();
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"U"),
                     HevKrWString(u"HevKrUntrim"));
    // Has to come before Start, so that the command finds the definition while it is being
    // started. The stored operator is of the untrim's own type, so a new operator here cannot be
    // put down to a type mismatch.
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    HevKrRefPtr<HevKrCommand> second = Start(untrim, nullptr);
    ASSERT_TRUE(second);
    EXPECT_NE(second->GetBuildOperator(), stored.Get());
    // This comparison means something because first is still held: had it been released, the new
    // operator could have been given the old one's address.
    EXPECT_NE(second->GetBuildOperator(), op);
    End(untrim);
}

// The reference crosses the curve at x = 4 and divides it into 0 to 4 and 4 to 10. The pick at x =
// 8 lies on the second piece, so the inverted trim has to leave 0 to 4.
TEST_F(TrimCrvUntrimCommandTest, PickSetAndOkTrimTheCurveIntoOneFeatureInOneUndoStep) {
    const TcuCase trim = TcuCases().front();
    CRhinoObject* curve = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    CRhinoObject* cross = AddLine(ON_3dPoint(4, -5, 0), ON_3dPoint(4, 5, 0));
    HevKrRefPtr<HevKrCommand> command = Start(trim, nullptr);
    ASSERT_TRUE(command);
    HevKrUIDialogModel* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    HevKrUiDlgHeadless* window = WindowOf(dialog);
    ASSERT_NE(window, nullptr);
    HevKrParUI* group = dialog->GetGroup();
    // Counted after both lines are added and the command is open, so that the difference at the
    // end covers only the picks, the switch and OK.
    const int records = Doc()->UndoRecordCount();
    Pick(group, u"TrimCrvInputCrv", curve, ON_3dPoint(8, 0, 0));
    Pick(group, u"TrimCrvReference", cross, ON_3dPoint(4, 2, 0));
    // The picked side is kept unless inverted: invert it.
    EXPECT_TRUE(Press(window, "set", "TrimCrvInvertInput", "true"));
    // Shows that the switch set in the window has reached the command's own list, and not just the
    // dialog.
    EXPECT_TRUE(command->GetParameterList()->GetBool(HevKrWString(u"TrimCrvInvertInput")));
    EXPECT_TRUE(Press(window, "dialog", "OK"));
    End(trim);
    // Fatal, because front() on an empty list below would be undefined.
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    HevKrRefPtr<HevKrFeatureDefinition> made = HevKrFeatureManager::Instance().GetDefinitions().front();
    EXPECT_EQ(made->GetTypeName(), HevKrWString(u"HevKrTrimCrv"));
    ASSERT_TRUE(made->GetResult() && made->GetResult()->GetObject());
    const ON_Curve* piece = ON_Curve::Cast(made->GetResult()->GetObject()->Geometry());
    ASSERT_NE(piece, nullptr);
    // The pick lay beyond the cut; inverted, the piece before it is kept.
    const double a = std::min(piece->PointAtStart().x, piece->PointAtEnd().x);
    // Ordering the two ends by x makes the check hold whichever way the kept piece runs.
    const double b = std::max(piece->PointAtStart().x, piece->PointAtEnd().x);
    EXPECT_NEAR(a, 0.0, 1e-6);
    EXPECT_NEAR(b, 4.0, 1e-6);
    EXPECT_NEAR(piece->PointAtStart().y, 0.0, 1e-9);
    // The input curve is hidden and not deleted. Hiding it belongs to the same undo record as
    // making the feature, so the single Undo below both removes the feature and shows the curve
    // again.
    EXPECT_FALSE(HevKrFeatureInfo::FromObject(curve)->IsVisible());
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    EXPECT_TRUE(HevKrFeatureInfo::FromObject(curve)->IsVisible());
}

TEST_F(TrimCrvUntrimCommandTest, OkOverCurvesThatDoNotMeetLeavesNoFeatureAndTheCurveShown) {
    const TcuCase trim = TcuCases().front();
    CRhinoObject* curve = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    // Seen from above this line crosses the curve at x = 4, but it lies at z = 3 and the curve at
    // z = 0, so they have no common point to cut at.
    CRhinoObject* far = AddLine(ON_3dPoint(4, -5, 3), ON_3dPoint(4, 5, 3));
    auto [command, dialog, window] = Open(trim, nullptr);
    ASSERT_TRUE(command);
    ASSERT_NE(window, nullptr);
    Pick(dialog->GetGroup(), u"TrimCrvInputCrv", curve, ON_3dPoint(8, 0, 0));
    Pick(dialog->GetGroup(), u"TrimCrvReference", far, ON_3dPoint(4, 2, 3));
    Press(window, "dialog", "OK");
    End(trim);
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    // Counts the objects in the document as well as the features, so that a result left behind as
    // a plain object would be noticed too.
    std::size_t live = 0;
    CRhinoObjectIterator it(*Doc(), CRhinoObjectIterator::normal_objects);
    for (const CRhinoObject* o = it.First(); o != nullptr; o = it.Next()) ++live;
    EXPECT_EQ(live, 3u) << "the fixture's line, the curve and the reference, nothing more";
    EXPECT_TRUE(HevKrFeatureInfo::FromObject(curve)->IsVisible());
    const ON_Curve* still = ON_Curve::Cast(curve->Geometry());
    ASSERT_NE(still, nullptr);
    // Compared exactly, without a tolerance, because the curve must not have been touched at all.
    // A trim at the reference would have moved an end to x = 4.
    EXPECT_EQ(still->PointAtEnd(), ON_3dPoint(10, 0, 0));
}

TEST_F(TrimCrvUntrimCommandTest, PickAndOkUntrimThePlateIntoItsWholeSurfaceInOneUndoStep) {
    const TcuCase untrim = TcuCases().back();
    // A plane of 100 x 100 trimmed to x <= 60 with a hole.
    OrvaneTestBreps::Twins twins = construction_curves::TrimmedPlane();
    CRhinoObject* plate = Doc()->AddBrepObject(*twins.brep);
    ASSERT_NE(plate, nullptr);
    // The id is taken before the command runs, because the untrimmed plate is a replacement under
    // the same id. From here on the object is looked up by id and the plate pointer is no longer
    // used.
    const ON_UUID id = plate->ModelObjectId();
    auto [command, dialog, window] = Open(untrim, nullptr);
    ASSERT_TRUE(command);
    ASSERT_NE(window, nullptr);
    const int records = Doc()->UndoRecordCount();
    // The pick at x = 30 is on the side of the cut that is left, x <= 60.
    Pick(dialog->GetGroup(), u"Input", plate, ON_3dPoint(30, 20, 0));
    EXPECT_TRUE(Press(window, "dialog", "OK"));
    End(untrim);
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    const CRhinoObject* now = CRhinoObject::FromId(Doc()->RuntimeSerialNumber(), id);
    ASSERT_NE(now, nullptr);
    const ON_Brep* brep = ON_Brep::Cast(now->Geometry());
    ASSERT_NE(brep, nullptr);
    ASSERT_EQ(brep->FaceCount(), 1);
    // One face on the whole plane: untrimmed, its corners the plane's.
    HevKrRefPtr<HevKrTopObject> top = HevKrFeatureInfo::FromObject(now)->GetTopObject();
    // A plain pointer into the object that top holds, so top has to stay in scope while body is
    // used.
    auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(faces[0]->IsUntrimmed(true, 1e-6));
    ON_BoundingBox box = brep->BoundingBox();
    EXPECT_NEAR(box.m_min.x, 0.0, 1e-9);
    // The trimmed plate ended at x = 60, so reaching 100 shows that the part cut away is back.
    EXPECT_NEAR(box.m_max.x, 100.0, 1e-9);
    EXPECT_NEAR(box.m_max.y, 100.0, 1e-9);
    // Replacing the plate is one undo record even though no feature is made, so one Undo is enough
    // to bring the trimmed plate back.
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    ASSERT_TRUE(Doc()->Undo());
    // Undone: the trimmed face again.
    const CRhinoObject* back = CRhinoObject::FromId(Doc()->RuntimeSerialNumber(), id);
    // Looked up afresh, since the object found before the Undo may no longer be the one in the
    // document.
    ASSERT_NE(back, nullptr);
    HevKrRefPtr<HevKrTopObject> before = HevKrFeatureInfo::FromObject(back)->GetTopObject();
    auto* trimmed = dynamic_cast<HevKrTopBody*>(before.Get());
    ASSERT_NE(trimmed, nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> again;
    trimmed->GetFaces(again);
    ASSERT_EQ(again.size(), 1u);
    // The face count is one both before and after the Undo, so only this check tells the trimmed
    // plate from the whole one.
    EXPECT_FALSE(again[0]->IsUntrimmed(true, 1e-6));
}

// Looks up the "Command" text of both dialogs' tables in each language folder, without starting a
// command.
TEST_F(TrimCrvUntrimCommandTest, TheCommandTitlesExistInEnglishAndGerman) {
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(FeatureCommandTest::Messages(language));
        for (const char* table : {"ZorTrimCrvDlgWnd", "ZorUntrimDlgWnd"}) {
            HevKrWString title;
            EXPECT_TRUE(GetNlsText(table, "Command", title)) << language << " " << table;
            // A key that is present but has an empty text would pass the lookup, so the length is
            // checked as well.
            EXPECT_GT(title.GetLength(), 0) << language << " " << table;
        }
    }
}

}  // namespace
