// The fill command started as a host command starts it, through the command
// starter, over the real fill operator that the installed creator makes for
// the type "HevKrXHFill": what the command creates or takes over, its title,
// what the dialog factory is asked for, the controller and group of its
// dialog, and a headless run: four curves picked, OK, one fill feature whose
// surface closes the loop, in one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "features/other/RynFillOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/controllers/RynUIFillCtrl.h"
#include "interaction/dialogs/RynFillCmd.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParUI.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

// The fill's row of the plug-in's creator.
HevKrRefPtr<FeatureCommandTest::OneTypeCreator<RynFillOperator>> MakeFillCreator() {
    return HevKrMakeRef<FeatureCommandTest::OneTypeCreator<RynFillOperator>>(u"HevKrXHFill", 11, u"ZorFill");
}

class FillCommandTest : public FeatureCommandTest::FeatureResultFixture {
protected:
    void SetUp() override {
        SetUpFeatures(MakeFillCreator());
    }
    HevKrRefPtr<HevKrCommand> Start(std::shared_ptr<HevKrUiDlgFactory> factory) {
        return StartNamed(u"RynFill", [factory] { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynFillCmd>(factory).Get()); });
    }
    static void End() { EndNamed(u"RynFill"); }
    // The curves picked into the dialog's "Curves", one after another.
    static void Pick(HevKrUIDialogModel* dialog, const std::vector<const CRhinoObject*>& objects) {
        HevKrParUI* group = dialog->GetGroup();
        auto* curves = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(HevKrWString(u"Curves")).Get());
        ASSERT_NE(curves, nullptr);
        for (const CRhinoObject* object : objects) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
            curves->AddBRepAccess(item.Get());
        }
        HevKrRefPtr<HevKrParUI> hold(group);
        hold->PostUIChange(curves, 0, 0, 0, false);
    }
    static bool Press(HevKrUIDialogModel* dialog, const char* button) {
        auto* window = dynamic_cast<HevKrUiDlgHeadless*>(dialog->GetPresenter()->GetInterface());
        EXPECT_NE(window, nullptr);
        if (window == nullptr) return false;
        zh::InputItem item;
        item.kind = zh::InputKind::Dialog;
        item.name = button;
        const bool answered = window->OnDialogItem(item);
        zh::App::RunIdle();
        return answered;
    }

    int SurfaceObjects() {
        CRhinoObjectIterator it(*Doc(), CRhinoObjectIterator::normal_objects);
        int count = 0;
        for (const CRhinoObject* o = it.First(); o != nullptr; o = it.Next()) {
            if (ON_Brep::Cast(o->Geometry()) != nullptr) ++count;
        }
        return count;
    }
};

TEST_F(FillCommandTest, AFreshCommandMakesItsOperatorDialogAndTitle) {
    auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{"CmdDlgFill"});
    HevKrRefPtr<HevKrCommand> command = Start(factory);
    ASSERT_TRUE(command);
    HevKrUIDialogModel* dialog = FeatureCommandTest::ExpectFreshCommand(
        command,
        {u"HevKrXHFill", "ZorFill", "ZorFillDlgWnd", "CmdDlgFill", ":/icons/commands/SurfaceCreation.svg", u"RynFill"},
        *factory);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(HevKrIsA<RynFillOperator>(command->GetBuildOperator()));
    EXPECT_FALSE(command->IsEditMode());
    EXPECT_NE(dynamic_cast<RynUIFillCtrl*>(dialog->GetController()), nullptr);
    EXPECT_EQ(dialog->GetController()->GetMessageGroup(), HevKrString("ZorFillDlgWnd"));
    HevKrWString typeName;
    std::string key;
    EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(key, "HevKrFill");
    End();
}

TEST_F(FillCommandTest, EditingAFillTakesOverItsOperator) {
    HevKrRefPtr<HevKrBuildOperator> stored = MakeFillCreator()->CreateOperator(HevKrWString(u"HevKrXHFill"));
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(stored, HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"Fill 2"), stored->GetFeatureType());
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    HevKrRefPtr<HevKrCommand> command = Start(nullptr);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetBuildOperator(), stored.Get());
    EXPECT_EQ(command->GetParameterList(), stored->GetParameterList());
    EXPECT_TRUE(command->IsEditMode());
    EXPECT_EQ(command->GetTitle(), HevKrWString(u"Orvane Fill 2"));
    End();
}

// Four curves picked on the headless dialog and OK: one fill feature of the
// stored type, its surface on the curves' corners, in one undo step.
TEST_F(FillCommandTest, FourPickedCurvesAndOkMakeOneFillFeature) {
    const ON_3dPoint c[4] = {{0, 0, 0}, {20, 0, 1}, {20, 15, 0}, {0, 15, 2}};
    std::vector<const CRhinoObject*> sides;
    for (int i = 0; i < 4; ++i) sides.push_back(AddLine(c[i], c[(i + 1) % 4]));
    const int steps = Doc()->UndoRecordCount();
    HevKrRefPtr<HevKrCommand> command = Start(nullptr);
    ASSERT_TRUE(command);
    HevKrUIDialogModel* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    Pick(dialog, sides);
    EXPECT_EQ(HevKrFindFeatureInput(command->GetParameterList(), u"Curves")->GetBRepAccessCount(), 4);
    EXPECT_EQ(dialog->GetGroup()->GetInt(HevKrWString(u"CreateFeature")), 4);
    EXPECT_TRUE(Press(dialog, "OK"));
    End();
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
    EXPECT_TRUE(m_shown->ids.empty());
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    HevKrRefPtr<HevKrFeatureDefinition> fill = HevKrFeatureManager::Instance().GetDefinitions().front();
    EXPECT_EQ(fill->GetTypeName(), HevKrWString(u"HevKrXHFill"));
    ASSERT_TRUE(fill->GetResult() && fill->GetResult()->GetObject());
    EXPECT_EQ(SurfaceObjects(), 1);
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
    // The surface's corners are the loop's.
    HevKrRefPtr<HevKrTopObject> top;
    HevKrFeatureInfo::FromObject(fill->GetResult()->GetObject())->MakeTopObject(top);
    const auto* body = dynamic_cast<const HevKrTopBody*>(top.Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    faces.front()->GetSurface(surface, true);
    ASSERT_TRUE(surface);
    const int nu = surface->GetNumberOfControlPointsU();
    const int nv = surface->GetNumberOfControlPointsV();
    for (const ON_3dPoint& corner : c) {
        double best = 1e9;
        for (const auto& ij : {std::make_pair(0, 0), std::make_pair(nu - 1, 0), std::make_pair(0, nv - 1),
                               std::make_pair(nu - 1, nv - 1)}) {
            Krx3DPoint p;
            surface->GetControlPoint(ij.first, ij.second, p);
            best = std::min(best, p.DistanceTo(Krx3DPoint(corner.x, corner.y, corner.z)));
        }
        EXPECT_LT(best, 1e-6);
    }
    // One undo takes the fill back.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    EXPECT_EQ(SurfaceObjects(), 0);
}

// A loop that does not close: OK builds nothing, says why, and the command
// creates nothing.
TEST_F(FillCommandTest, OkOverAnOpenLoopCreatesNothingAndSaysWhy) {
    std::vector<const CRhinoObject*> sides = {AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(20, 0, 0)),
                                              AddLine(ON_3dPoint(20, 0, 0), ON_3dPoint(20, 15, 0)),
                                              AddLine(ON_3dPoint(20, 15, 0), ON_3dPoint(0, 15, 0)),
                                              AddLine(ON_3dPoint(0, 14, 0), ON_3dPoint(0, 1, 0))};
    HevKrRefPtr<HevKrCommand> command = Start(nullptr);
    ASSERT_TRUE(command);
    HevKrUIDialogModel* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    Pick(dialog, sides);
    Press(dialog, "OK");
    End();
    bool notClosed = false;
    for (const std::string& id : m_shown->ids) notClosed = notClosed || id == "CurvesNotClosed";
    for (int i = 0; i < HevKrErrorMsgHandler::Instance()->GetMessageCount(); ++i) {
        notClosed = notClosed || std::string(HevKrErrorMsgHandler::Instance()->GetMessage(i)->GetId()) == "CurvesNotClosed";
    }
    EXPECT_TRUE(notClosed);
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    EXPECT_EQ(SurfaceObjects(), 0);
    EXPECT_TRUE(HevKrCommandStarter::Instance().GetRunningNames().empty());
}

TEST_F(FillCommandTest, TheCommandTitleExistsInEnglishAndGerman) {
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(FeatureCommandTest::Messages(language));
        HevKrWString title;
        EXPECT_TRUE(GetNlsText("ZorFillDlgWnd", "Command", title)) << language;
        EXPECT_GT(title.GetLength(), 0) << language;
    }
}

}  // namespace
