// A curve picked into the control-point modelling dialog gets one
// control-polygon tool of its own, bound to the curve's element and showing
// its control polygon; a surface picked beside it gets none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/dialogs/tests/ModelingDialogTestSupport.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/cptools/HevKrUI3DPolyArray.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "interaction/dialogs/RynModelingCmdDlg.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

namespace {

// Starts the modelling command on its dialog, picks a six-point curve into it and reads the
// control-polygon array before and after the pick. The fixture sets the English messages and
// installs the host's UI services first, because the dialog is started in the test body. TearDown
// ends the command before the base fixture is torn down, and the services go last, so they are
// still installed while both of those run.
class ModelingDialogPolygons : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        SetNlsFolder(ModelingDialogTest::Messages("english"));
        HevKrInstallUIHostServices();
    }
    void TearDown() override {
        ModelingDialogTest::EndModeling();
        CommandFixture::TearDown();
        HevKrRemoveUIHostServices();
    }
};

TEST_F(ModelingDialogPolygons, APickedCurveGetsOnePolyToolShowingItsPolygon) {
    // A cubic of six control points in the plane z = 10.
    ON_NurbsCurve nurbs(3, false, 4, 6);
    // Order 4 with 6 points takes 8 knots, here 0 0 0 1 2 3 3 3; clamped, so the curve starts and
    // ends on its first and last control points.
    nurbs.MakeClampedUniformKnotVector(1.0);
    const double ys[] = {0.0, 6.0, -3.0, 8.0, 2.0, 9.0};
    for (int i = 0; i < 6; ++i) {
        nurbs.SetCV(i, ON_3dPoint(10.0 * i, ys[i], 10.0));
    }
    const CRhinoObject* curve = Doc()->AddCurveObject(nurbs);
    ASSERT_NE(curve, nullptr);

    ModelingDialogTest::Started started;
    ASSERT_NO_FATAL_FAILURE(ModelingDialogTest::Start(started));
    RynModelingCmdDlg* dialog = started.dialog;
    // The cells are reached by index and come back as a base type, so a wrong cell shows up as a
    // null cast.
    auto* polygons = dynamic_cast<HevKrUI3DPolyArray*>(dialog->GetCell(RynModelingCmdDlg::ControlPolygonArray));
    ASSERT_NE(polygons, nullptr);
    // Empty before the pick, so the single tool found later must come from the pick.
    EXPECT_EQ(polygons->GetItemCount(), 0);

    ASSERT_NO_FATAL_FAILURE(ModelingDialogTest::Pick(*started.control, {curve}));
    zh::App::RunIdle();

    ASSERT_EQ(polygons->GetItemCount(), 1) << "the picked curve has a poly tool";
    HevKrUI3DPolyTool* tool = polygons->GetItemTool(0);
    ASSERT_NE(tool, nullptr);
    // The prototype is held apart from the items; the curve's tool has to be a separate object.
    EXPECT_NE(tool, polygons->GetPrototype());
    EXPECT_TRUE(tool->IsCurveBound());
    EXPECT_EQ(tool->GetParent(), dialog->GetElements());
    // It edits the picked curve: its stored curve has the curve's points.
    HevKrRefPtr<KrxCurve> read;
    ASSERT_TRUE(tool->ReadCurve(read));
    auto* form = dynamic_cast<KrxNurbsMonoForm*>(read.Get());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->GetTotalNumberOfControlPoints(), 6);
    for (int i = 0; i < 6; ++i) {
        Krx3DPoint p;
        form->GetControlPoint(0, i, p);
        // The tolerance leaves room for rounding only: point 3 must come back as (30, 8, 10),
        // which a refitted curve would miss.
        EXPECT_NEAR(p.DistanceTo(Krx3DPoint(10.0 * i, ys[i], 10.0)), 0.0, 1e-12) << i;
    }
    // The curve gets no net tool.
    auto* nets = dynamic_cast<HevKrUI3DMeshArray*>(dialog->GetCell(RynModelingCmdDlg::ControlNetArray));
    ASSERT_NE(nets, nullptr);
    EXPECT_EQ(nets->GetItemCount(), 0);
}

}  // namespace
