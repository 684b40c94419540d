// What the control-point modelling dialog's tests share: the message tables
// of a language, the Top view, the command started on its dialog with its
// controller, surfaces picked into it, and the command ended as the designer
// ends it, and the fixture of the tests that look at the Top view.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "interaction/dialogs/RynModelingCmdDlg.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

namespace ModelingDialogTest {

// The shipped message tables of that language ("english", "german").
using FeatureCommandTest::Messages;

// The document's Top view (parallel, looking along z); null when none.
inline CRhinoView* TopView(CRhinoDoc& doc) {
    CRhinoView* top = nullptr;
    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views);
    for (int i = 0; i < views.Count(); ++i) {
        const ON_Viewport& vp = views[i]->ActiveViewport().VP();
        if (vp.IsParallelProjection() && std::fabs(vp.CameraDirection().z) > 0.99) {
            top = views[i];
        }
    }
    return top;
}

// The command "Modeling" started on its dialog; fatal failures when it does
// not start or has no dialog or controller (callers wrap the call in
// ASSERT_NO_FATAL_FAILURE).
struct Started {
    HevKrRefPtr<RynModelingCmdCmd> command;
    RynModelingCmdDlg* dialog = nullptr;
    RynUIModelingCmdCtrl* control = nullptr;
};
inline void Start(Started& started) {
    auto creator = std::make_unique<CommandTest::StubCreator>(u"Modeling", [&started] {
        started.command = HevKrMakeRef<RynModelingCmdCmd>(nullptr);
        return HevKrRefPtr<HevKrCommand>(started.command.Get());
    });
    ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
    ASSERT_TRUE(started.command);
    started.dialog = dynamic_cast<RynModelingCmdDlg*>(started.command->GetDialog());
    ASSERT_NE(started.dialog, nullptr);
    started.control = started.dialog->GetModelingController();
    ASSERT_NE(started.control, nullptr);
}

// The objects picked into the dialog's datum input, told to its parameter
// list as the pick tells it. Fatal failure without a datum input.
inline void Pick(RynUIModelingCmdCtrl& control, std::initializer_list<const CRhinoObject*> objects) {
    HevKrParUISelInfo* datums = control.GetDatumInput();
    ASSERT_NE(datums, nullptr);
    for (const CRhinoObject* object : objects) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        datums->AddBRepAccess(item.Get());
    }
    HevKrRefPtr<HevKrParUI> group(control.GetParameterList().Get());
    group->PostUIChange(datums, 0, 0, 0, false);
}

// Ends the command "Modeling" as the designer does, answering its
// question with 3, and lets the host's idle work run.
inline void EndModeling() {
    std::vector<std::u16string> asked;
    DialogTest::ScopedUser user(3, &asked);
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Modeling"), true);
    zh::App::RunIdle();
}

// A command test with the host's tool services and the English messages,
// its Top view active; the command "Modeling" ended after each test and the
// English messages back.
class TopViewFixture : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        SetNlsFolder(Messages("english"));
        HevKrInstallUIHostServices();
        m_view = TopView(*Doc());
        ASSERT_NE(m_view, nullptr);
        Doc()->SetActiveView(m_view);
    }
    void TearDown() override {
        EndModeling();
        SetNlsFolder(Messages("english"));
        CommandFixture::TearDown();
        HevKrRemoveUIHostServices();
    }
    // The surface as a one-face brep object of the document.
    CRhinoObject* AddFace(const ON_NurbsSurface& surface) {
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }

    CRhinoView* m_view = nullptr;
};

}  // namespace ModelingDialogTest
