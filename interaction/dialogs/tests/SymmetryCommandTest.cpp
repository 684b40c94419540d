// The symmetry command started as a host command starts it, over the real
// symmetry operator the installed creator makes for "HevKrSymmetry": what
// it creates or takes over, its title and dialog, and headless runs: a
// surface picked, the plane set, OK, one symmetry feature mirrored where
// the plane says, in one undo step; the construction plane shown for an
// edit and hidden again at OK but not at Apply; a deleted plane.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynSymmetryOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUISymmetryCtrl.h"
#include "interaction/dialogs/RynSymmetryCmd.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

// Each test here runs a command between Start and End: DialogOf gives its dialog model, the pick
// helpers and Set fill the inputs, and Dialog presses a button. Expectations about a mirror rest
// on m_post, so AddPost must have run before ExpectMirroredInX is used.
class SymmetryCommandTest : public FeatureCommandTest::FeatureResultFixture {
protected:
    void SetUp() override {
        SetUpFeatures(
            HevKrMakeRef<FeatureCommandTest::OneTypeCreator<RynSymmetryOperator>>(u"HevKrSymmetry", 8, u"ZorSymmetry"));
    }
    // The factory is captured by value, so the creating lambda keeps its own share of it for as
    // long as the lambda exists. The inner reference is a temporary that lives until the
    // base-class reference has been built from its raw pointer, so the new command is never
    // without an owner in between.
    HevKrRefPtr<HevKrCommand> Start(std::shared_ptr<HevKrUiDlgFactory> factory = nullptr) {
        return StartNamed(u"RynSymmetry",
                          [factory] { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynSymmetryCmd>(factory).Get()); });
    }
    static void End() { EndNamed(u"RynSymmetry"); }
    // A new symmetry of the object on the named plane, OK'd and ended: the
    // one feature of the document.
    void MirrorWithOk(const CRhinoObject* object, int planeIndex) {
        HevKrRefPtr<HevKrCommand> command = Start();
        HevKrUIDialogModel* dialog = DialogOf(command);
        ASSERT_NE(dialog, nullptr);
        PickObject(dialog, object);
        PickPlane(dialog, planeIndex);
        EXPECT_TRUE(Dialog(dialog, "OK"));
        End();
        ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    }
    // Gives null both when the name is unknown and when the parameter is of another class. The
    // pointer returned owns nothing: it stays good only while the group keeps the parameter.
    static HevKrParUISelInfo* InputOf(HevKrUIDialogModel* dialog, const char16_t* name) {
        return dynamic_cast<HevKrParUISelInfo*>(dialog->GetGroup()->FindParameter(HevKrWString(name)).Get());
    }
    static void PickObject(HevKrUIDialogModel* dialog, const CRhinoObject* object) {
        HevKrParUISelInfo* surface = InputOf(dialog, u"Surface");
        ASSERT_NE(surface, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        // Adds to the selection, where PickPlane replaces it, so two calls pick two objects. The
        // item is in place before the change is posted, so whatever handles the change already
        // sees the new selection.
        surface->AddBRepAccess(item.Get());
        // Keeps the group referenced for the whole call, whatever the handling of the change does
        // to other references.
        HevKrRefPtr<HevKrParUI> hold(dialog->GetGroup());
        hold->PostUIChange(surface, 0, 0, 0, false);
    }
    static void PickPlane(HevKrUIDialogModel* dialog, int index) {
        HevKrParUISelInfo* plane = InputOf(dialog, u"Plane");
        ASSERT_NE(plane, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        // The plane is named by its index, the last argument; the point is just a default one. The
        // edit test reads the same index back through GetPlaneIndex.
        item->SetPickPoint(Krx3DPoint(), false, false, index);
        plane->SetBRepAccess(item.Get());
        HevKrRefPtr<HevKrParUI> hold(dialog->GetGroup());
        hold->PostUIChange(plane, 0, 0, 0, false);
    }
    static bool Dialog(HevKrUIDialogModel* dialog, const char* button) {
        HevKrUiDlgHeadless* window = WindowOf(dialog);
        // ASSERT_NE can't be used in a function that returns a value, so the failure is recorded
        // here and the next line leaves before the null window is used.
        EXPECT_NE(window, nullptr);
        if (window == nullptr) return false;
        zh::InputItem item;
        item.kind = zh::InputKind::Dialog;
        item.name = button;
        const bool answered = window->OnDialogItem(item);
        // Work put off until idle time gets its turn before the caller checks anything. The answer
        // was taken before that, so it tells only how the item itself was received.
        zh::App::RunIdle();
        return answered;
    }
    // The value goes in as text, as in a scripted run: an offset of 60 is passed as "60".
    static bool Set(HevKrUIDialogModel* dialog, const std::string& name, const std::string& value) {
        zh::InputItem item;
        item.kind = zh::InputKind::Set;
        item.name = name;
        item.value = value;
        const bool answered = WindowOf(dialog)->OnDialogItem(item);
        zh::App::RunIdle();
        return answered;
    }
    // A box brep, its bounding box in m_post.
    const CRhinoObject* AddPost() {
        OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        // Measured on the source brep and not on the document's object, so the later comparison
        // doesn't depend on what the document or the command does with the object.
        m_post = box.brep->BoundingBox();
        return Doc()->AddBrepObject(*box.brep);
    }
    // The post's box mirrored about x = a: x from 2a - max to 2a - min.
    void ExpectMirroredInX(const ON_BoundingBox& box, double a) {
        EXPECT_NEAR(box.m_min.x, 2 * a - m_post.m_max.x, 1e-9);
        EXPECT_NEAR(box.m_max.x, 2 * a - m_post.m_min.x, 1e-9);
        EXPECT_NEAR(box.m_min.y, m_post.m_min.y, 1e-9);
        EXPECT_NEAR(box.m_max.y, m_post.m_max.y, 1e-9);
        EXPECT_NEAR(box.m_min.z, m_post.m_min.z, 1e-9);
        EXPECT_NEAR(box.m_max.z, m_post.m_max.z, 1e-9);
    }
    ON_BoundingBox m_post;
    // The box of the only feature's result object.
    bool ResultBox(ON_BoundingBox& box) {
        if (HevKrFeatureManager::Instance().GetFeatureCount() != 1) return false;
        HevKrRefPtr<HevKrFeatureDefinition> d = HevKrFeatureManager::Instance().GetDefinitions().front();
        if (!d->GetResult() || !d->GetResult()->GetObject()) return false;
        box = d->GetResult()->GetObject()->Geometry()->BoundingBox();
        return box.IsValid();
    }
    int NamedPlane(const KrxMatPlane& plane) {
        HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
        const int index = manager.AddPlane(plane);
        std::vector<bool> visibility;
        int views = 0;
        // Called for its effect on the manager alone: both values it fills are dropped.
        manager.ListPlanes(visibility, views);
        return index;
    }
    // False means either hidden or no such index. The range is tested first, so a negative or too
    // large index never reaches the vector.
    static bool Visible(int index) {
        const std::vector<bool>& v = HevKrCPlanesManagerImpl::Instance().GetVisibilities();
        return index >= 0 && index < static_cast<int>(v.size()) && v[index];
    }

};

TEST_F(SymmetryCommandTest, AFreshCommandMakesItsOperatorDialogAndTitle) {
    auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{"CmdDlgSymmetry"});
    HevKrRefPtr<HevKrCommand> command = Start(factory);
    ASSERT_TRUE(command);
    HevKrUIDialogModel* dialog = FeatureCommandTest::ExpectFreshCommand(
        command,
        {u"HevKrSymmetry", "ZorSymmetry", "ZorSymmetryDlgWnd", "CmdDlgSymmetry", ":/icons/commands/Symmetry.svg",
         u"RynSymmetry"},
        *factory);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(HevKrIsA<RynSymmetryOperator>(command->GetBuildOperator()));
    EXPECT_FALSE(command->IsEditMode());
    auto* controller = dynamic_cast<RynUISymmetryCtrl*>(dialog->GetController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetKindCode(), 4);
    EXPECT_EQ(controller->GetMessageGroup(), HevKrString("ZorSymmetryDlgWnd"));
    // Nothing picked: neither OK nor Preview; the plane index none.
    EXPECT_FALSE(dialog->GetGroup()->okEnabled);
    EXPECT_EQ(controller->GetPlaneIndex(), -1);
    HevKrWString typeName;
    std::string key;
    EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(typeName, HevKrWString(u"HevKrSymmetry"));
    EXPECT_EQ(key, "HevKrSymmetry");
    End();
}

TEST_F(SymmetryCommandTest, TheGroupHoldsTheInputsAsTheControllerSetsThemUp) {
    HevKrRefPtr<HevKrCommand> command = Start();
    HevKrUIDialogModel* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    // The names come from the controller's own table, so a parameter added there is checked here
    // without a change to this test.
    for (const RynLookedUpName& n : RynUISymmetryCtrl::GetLookedUpNames()) {
        HevKrRefPtr<HevKrParBase> p = dialog->GetGroup()->FindParameter(HevKrWString(n.name));
        // The name is UTF-16, so it is narrowed unit by unit to make the failure message readable.
        // That suits plain ASCII names only.
        ASSERT_TRUE(p) << std::string(n.name, n.name + std::char_traits<char16_t>::length(n.name));
        EXPECT_EQ(p->GetKind(), n.kind);
    }
    HevKrParUISelInfo* surface = InputOf(dialog, u"Surface");
    HevKrParUISelInfo* plane = InputOf(dialog, u"Plane");
    ASSERT_TRUE(surface && plane);
    EXPECT_EQ(surface->GetPrompt(), HevKrWString(u"SelectSurface"));
    EXPECT_EQ(surface->GetMinimumCount(), 1);
    // Not a literal limit of zero: the minimum is 1, and a single pick is enough to enable OK in
    // the test below.
    EXPECT_EQ(surface->GetMaximumCount(), 0);
    EXPECT_TRUE(surface->IsAllowedType(5) && surface->IsAllowedType(6) && surface->IsAllowedType(13));
    EXPECT_TRUE(surface->IsAllowedType(2) && surface->IsAllowedType(3));
    EXPECT_FALSE(surface->IsAllowedType(12));
    EXPECT_TRUE(surface->GetSelectionFlag());
    EXPECT_EQ(plane->GetPrompt(), HevKrWString(u"SelectPlane"));
    EXPECT_EQ(plane->GetMaximumCount(), 1);
    EXPECT_EQ(plane->GetSelectionKind(), 2);
    // Together with the list size of one on the next line, this fixes the plane input to type 12
    // alone. The surface input refuses that same type, so the two inputs share no type.
    EXPECT_TRUE(plane->IsAllowedType(12));
    EXPECT_EQ(plane->GetAllowedTypes().size(), 1u);
    EXPECT_FALSE(plane->GetSelectionFlag());
    EXPECT_TRUE(plane->IsPointSelection());
    // The plane's type and offset are remembered between runs, nothing else.
    EXPECT_TRUE(dialog->GetGroup()->storeSettings);
    for (const char16_t* name : {u"PlaneType", u"PlaneOffset"}) {
        auto* value = dynamic_cast<HevKrParUIValue*>(dialog->GetGroup()->FindParameter(HevKrWString(name)).Get());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetDisplayHint(), 2);
    }
    End();
}

// The post picked, the plane x = 60 set by its type and offset, OK: one
// symmetry feature, its object the mirrored post, in one undo
// step that undo and redo take and bring back.
TEST_F(SymmetryCommandTest, APickedPostAndOkMakeOneMirroredFeatureInOneUndoStep) {
    const CRhinoObject* post = AddPost();
    // Counted after the post is added, so the post's own undo record is not part of the difference
    // checked below.
    const int steps = Doc()->UndoRecordCount();
    HevKrRefPtr<HevKrCommand> command = Start();
    HevKrUIDialogModel* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    PickObject(dialog, post);
    // A surface alone completes the selection: the plane is optional.
    EXPECT_TRUE(dialog->GetGroup()->okEnabled);
    EXPECT_TRUE(dialog->GetGroup()->previewEnabled);
    EXPECT_TRUE(Set(dialog, "PlaneType", "0"));
    EXPECT_TRUE(Set(dialog, "PlaneOffset", "60"));
    EXPECT_TRUE(Dialog(dialog, "OK"));
    End();
    // The whole run must pass without a single message shown.
    EXPECT_TRUE(m_shown->ids.empty());
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    EXPECT_EQ(HevKrFeatureManager::Instance().GetDefinitions().front()->GetTypeName(), HevKrWString(u"HevKrSymmetry"));
    ON_BoundingBox box;
    ASSERT_TRUE(ResultBox(box));
    ExpectMirroredInX(box, 60.0);
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
    // One Undo has to take the count from 1 to 0. If the command had spread its work over several
    // records, the feature could survive this single step.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    // The box is read again after the redo, so the mirrored geometry must come back too and not
    // just the feature's entry in the manager.
    ASSERT_TRUE(ResultBox(box));
    ExpectMirroredInX(box, 60.0);
}

// A symmetry about a named plane that is hidden: editing it shows the plane
// for the command; Apply leaves it shown, OK hides it again. A plane that
// was shown before stays shown after OK.
TEST_F(SymmetryCommandTest, APlaneShownForTheCommandIsHiddenAgainAtOkNotAtApply) {
    const CRhinoObject* post = AddPost();
    // A plane through x = 30 with its normal along x, so the mirror can be checked with a = 30.
    const int index = NamedPlane(KrxMatPlane(Krx3DPoint(30, 0, 0), Krx3DVector(1, 0, 0)));
    ASSERT_GE(index, 0);
    ASSERT_NO_FATAL_FAILURE(MirrorWithOk(post, index));
    HevKrRefPtr<HevKrCommand> command;
    HevKrUIDialogModel* dialog = nullptr;
    ON_BoundingBox box;
    ASSERT_TRUE(ResultBox(box));
    ExpectMirroredInX(box, 30.0);

    // The same feature is edited twice. First pass: the plane starts hidden, WasPlaneHidden is
    // true, the plane is visible through Apply and hidden after OK. Second pass: it starts shown,
    // WasPlaneHidden is false, and it is still visible after OK.
    for (const bool shownBefore : {false, true}) {
        // Must come before Start, since the controller notes the plane's earlier state and shows
        // it while the command starts.
        HevKrCPlanesManagerImpl::Instance().SetVisible(index, shownBefore);
        // Also set before Start: this is what makes the command open in edit mode on the existing
        // feature instead of creating a new one.
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrFeatureManager::Instance().GetDefinitions().front());
        command = Start();
        dialog = DialogOf(command);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(command->IsEditMode());
        auto* controller = dynamic_cast<RynUISymmetryCtrl*>(dialog->GetController());
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetPlaneIndex(), index);
        EXPECT_EQ(controller->WasPlaneHidden(), !shownBefore);
        EXPECT_TRUE(Visible(index)) << shownBefore;
        EXPECT_TRUE(Dialog(dialog, "Apply"));
        EXPECT_TRUE(Visible(index)) << shownBefore;
        EXPECT_TRUE(Dialog(dialog, "OK"));
        End();
        EXPECT_EQ(Visible(index), shownBefore);
        // The starter is a single shared instance, so the definition is taken out of it again once
        // the pass is over.
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
    }
    // Two edits, each with Apply and OK, must update the one feature and add none.
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    // The planes manager is shared too, so the plane is removed here and not left for later tests.
    HevKrCPlanesManagerImpl::Instance().Remove(index);
}

// The plane deleted under a symmetry being edited: OK posts "PlaneLost",
// the input asks for a new plane and the earlier result stays.
TEST_F(SymmetryCommandTest, ADeletedPlaneIsReportedAndTheEarlierMirrorStays) {
    const CRhinoObject* post = AddPost();
    const int index = NamedPlane(KrxMatPlane(Krx3DPoint(30, 0, 0), Krx3DVector(1, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(MirrorWithOk(post, index));
    HevKrRefPtr<HevKrCommand> command;
    HevKrUIDialogModel* dialog = nullptr;

    // Removed after the feature was made and before the edit starts, so the definition still
    // refers to a plane that the manager no longer has.
    HevKrCPlanesManagerImpl::Instance().Remove(index);
    std::vector<bool> visibility;
    int views = 0;
    HevKrCPlanesManagerImpl::Instance().ListPlanes(visibility, views);
    HevKrCommandStarter::Instance().SetEditedDefinition(HevKrFeatureManager::Instance().GetDefinitions().front());
    command = Start();
    dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    // Apply leaves the dialog open, so the plane input can still be read afterwards and Cancel can
    // still be pressed.
    Dialog(dialog, "Apply");
    bool lost = false;
    // The message counts wherever it turns up: among those already shown or among those the
    // handler still holds.
    for (const std::string& id : m_shown->ids) lost = lost || id == "PlaneLost";
    for (int i = 0; i < HevKrErrorMsgHandler::Instance()->GetMessageCount(); ++i) {
        lost = lost || std::string(HevKrErrorMsgHandler::Instance()->GetMessage(i)->GetId()) == "PlaneLost";
    }
    EXPECT_TRUE(lost);
    // The reference to the lost plane must be gone from the input, leaving it empty for a new
    // pick.
    EXPECT_EQ(InputOf(dialog, u"Plane")->GetBRepAccessCount(), 0);
    Dialog(dialog, "Cancel");
    End();
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    ON_BoundingBox box;
    ASSERT_TRUE(ResultBox(box));
    // Still mirrored about x = 30 although that plane no longer exists, so the failed update has
    // not touched the earlier result.
    ExpectMirroredInX(box, 30.0);
}

TEST_F(SymmetryCommandTest, TheCommandTitleExistsInEnglishAndGerman) {
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(FeatureCommandTest::Messages(language));
        HevKrWString title;
        EXPECT_TRUE(GetNlsText("ZorSymmetryDlgWnd", "Command", title)) << language;
        // The length is checked as well, because a lookup that succeeds could still give an empty
        // title.
        EXPECT_GT(title.GetLength(), 0) << language;
    }
}

}  // namespace
