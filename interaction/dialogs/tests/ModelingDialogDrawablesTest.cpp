// What the control-point modelling dialog draws once the designer has picked
// the surfaces, read from the recording pipeline of the Top view with the
// host's 3D tool services: each surface's control net with its order labels
// next to it, and nothing of the dialog's hidden templates (the split, trim,
// smoothing and matching tools have no element to show).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/dialogs/tests/ModelingDialogTestSupport.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "interaction/dialogs/RynModelingCmdDlg.h"
#include "interaction/tools/HevKrUIArray.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

namespace {

// A clamped net over [x0, x0 + width] x [y0, y0 + depth], the control points
// at equal steps; the inner ones raised by rise.
ON_NurbsSurface NetSurface(int order0, int order1, int count0, int count1, double x0, double y0, double width,
                           double depth, double rise) {
    ON_NurbsSurface nurbs(3, false, order0, order1, count0, count1);
    nurbs.MakeClampedUniformKnotVector(0, 1.0);
    nurbs.MakeClampedUniformKnotVector(1, 1.0);
    for (int i = 0; i < count0; ++i) {
        for (int j = 0; j < count1; ++j) {
            const bool inner = i > 0 && j > 0 && i + 1 < count0 && j + 1 < count1;
            nurbs.SetCV(i, j,
                        ON_3dPoint(x0 + width * i / (count0 - 1), y0 + depth * j / (count1 - 1), inner ? rise : 0.0));
        }
    }
    return nurbs;
}

struct DrawnText {
    std::string text;
    ON_3dPoint at;
};

class ModelingDialogDrawables : public ModelingDialogTest::TopViewFixture {
protected:
    // The strings and dots the 3D tools drew in one frame of the Top view.
    std::vector<DrawnText> DrawnTexts(std::vector<ON_3dPoint>* toolPoints = nullptr) const {
        CRhinoDisplayPipeline pipeline(m_view->ActiveViewport());
        zh::DrawViewFrame(*m_view, pipeline);
        std::vector<DrawnText> texts;
        for (const zh::DrawCall& call : zh::DrawCalls(pipeline)) {
            if (call.channel != CRhinoDisplayConduit::SC_DRAWFOREGROUND) {
                continue;  // the tools draw the same again clipped before
            }
            if (toolPoints != nullptr && call.kind != zh::DrawCall::object) {
                toolPoints->insert(toolPoints->end(), call.points.begin(), call.points.end());
            }
            if ((call.kind == zh::DrawCall::string || call.kind == zh::DrawCall::dot) && !call.points.empty()) {
                texts.push_back({ToUtf8StdString(HevKrWString(static_cast<const char16_t*>(call.text))),
                                 call.points[0]});
            }
        }
        return texts;
    }
};

}  // namespace

TEST_F(ModelingDialogDrawables, PickedSurfacesShowTheirNetsWithTheirOrderLabelsAndNoTemplateDraws) {
    // Away from the world origin, where the templates' drawables sit.
    const ON_NurbsSurface patchSurface = NetSurface(4, 4, 4, 4, 20.0, 10.0, 60.0, 40.0, 5.0);
    const ON_NurbsSurface panelSurface = NetSurface(4, 3, 6, 5, 100.0, 10.0, 80.0, 40.0, 0.0);
    const CRhinoObject* faces[2] = {AddFace(patchSurface), AddFace(panelSurface)};
    const ON_NurbsSurface* surfaces[2] = {&patchSurface, &panelSurface};

    ModelingDialogTest::Started started;
    ASSERT_NO_FATAL_FAILURE(ModelingDialogTest::Start(started));
    RynModelingCmdDlg* dialog = started.dialog;

    // Before the pick the dialog draws no text.
    EXPECT_TRUE(DrawnTexts().empty());

    ASSERT_NO_FATAL_FAILURE(ModelingDialogTest::Pick(*started.control, {faces[0], faces[1]}));

    // One net tool per surface; every other array has exactly the items of
    // its own array's elements.
    auto* nets = dynamic_cast<HevKrUI3DMeshArray*>(dialog->GetCell(RynModelingCmdDlg::ControlNetArray));
    ASSERT_NE(nets, nullptr);
    ASSERT_EQ(nets->GetItemCount(), 2);
    for (RynModelingCmdDlg::Cell cell : {RynModelingCmdDlg::SplitPositionArray, RynModelingCmdDlg::SplitDirectionArray,
                                         RynModelingCmdDlg::SplitActionArray, RynModelingCmdDlg::TrimActionArray,
                                         RynModelingCmdDlg::SmoothingArray, RynModelingCmdDlg::MatchingArray}) {
        SCOPED_TRACE(static_cast<int>(cell));
        auto* array = dynamic_cast<HevKrUIArray*>(dialog->GetCell(cell));
        ASSERT_NE(array, nullptr);
        ASSERT_NE(array->GetArrayParameter(), nullptr);
        EXPECT_EQ(array->GetItemCount(), array->GetArrayParameter()->GetCount());
    }
    EXPECT_EQ(dynamic_cast<HevKrUIArray*>(dialog->GetCell(RynModelingCmdDlg::SplitActionArray))->GetItemCount(), 0);

    // The texts drawn are the two order labels of each net, at the surface
    // points 5 % inside the boundary: (0.4 U, 0.05 V) for U, (0.05 U, 0.4 V)
    // for V, seen from the top (their leaders run along the view).
    std::vector<ON_3dPoint> points;
    const std::vector<DrawnText> texts = DrawnTexts(&points);
    std::multiset<std::string> shown;
    for (const DrawnText& t : texts) {
        shown.insert(t.text);
    }
    // Each label names the direction whose order it shows.
    EXPECT_EQ(shown, (std::multiset<std::string>{"Order U 4", "Order U 4", "Order V 3", "Order V 4"}));
    const char* const expected[2][2] = {{"Order U 4", "Order V 4"}, {"Order U 4", "Order V 3"}};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const ON_NurbsSurface& surface = *surfaces[s];
        const ON_Interval du = surface.Domain(0), dv = surface.Domain(1);
        const ON_3dPoint anchors[2] = {surface.PointAt(du.ParameterAt(0.4), dv.ParameterAt(0.05)),
                                       surface.PointAt(du.ParameterAt(0.05), dv.ParameterAt(0.4))};
        for (int k = 0; k < 2; ++k) {
            int found = 0;
            for (const DrawnText& t : texts) {
                if (std::hypot(t.at.x - anchors[k].x, t.at.y - anchors[k].y) < 1e-6) {
                    EXPECT_EQ(t.text, expected[s][k]) << k;
                    ++found;
                }
            }
            EXPECT_EQ(found, 1) << k;
        }
    }
    // Every control point of both nets is drawn.
    for (int s = 0; s < 2; ++s) {
        const ON_NurbsSurface& surface = *surfaces[s];
        for (int i = 0; i < surface.CVCount(0); ++i) {
            for (int j = 0; j < surface.CVCount(1); ++j) {
                ON_3dPoint cv;
                surface.GetCV(i, j, cv);
                bool drawn = false;
                for (const ON_3dPoint& p : points) {
                    drawn = drawn || p.DistanceTo(cv) < 1e-9;
                }
                EXPECT_TRUE(drawn) << s << ": " << i << ", " << j;
            }
        }
    }
    // Nothing the tools drew stands over the world origin.
    for (const ON_3dPoint& p : points) {
        EXPECT_GT(std::hypot(p.x, p.y), 5.0) << p.x << ", " << p.y << ", " << p.z;
    }
}
