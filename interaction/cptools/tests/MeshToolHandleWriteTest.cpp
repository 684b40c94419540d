// The point handle's edit state hands its net to the mesh tool: a tool that
// fitted and wrote the surface keeps the handle from storing the points, a
// tool that wrote nothing (modelling type 4 without planar rows) leaves the
// storing to the handle.
#include "MeshToolTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"

using namespace mesh_tool_test;

namespace {

class MeshToolHandleWrite : public MeshToolFixture {};

std::vector<Krx3DPoint> Controls(const NetSpec& s) {
    std::vector<Krx3DPoint> out;
    for (size_t k = 0; k < s.points.size(); k += 3) {
        out.emplace_back(s.points[k], s.points[k + 1], s.points[k + 2]);
    }
    return out;
}

TEST_F(MeshToolHandleWrite, EditStateWritesThroughTheToolOrByItself) {
    const NetSpec s = Net6x5Orders43();
    for (int type : {1, 4}) {
        SCOPED_TRACE(type);
        Store(surface, s, type);
        MakeTool();
        HevKrUI3DMeshPosHandle* handle = tool->GetMeshHandle();
        tool->SetNetSize(s.nU, s.nV);
        // Type 1 shows the surface's points at the Greville parameters; the
        // shown net moved by a constant offset is that of the moved surface.
        std::vector<Krx3DPoint> net = Controls(s);
        if (type == 1) {
            const Handle(Geom_BSplineSurface) occt = Occt(s);
            const std::vector<double> gu = Greville(s.uKnots, s.uMultis, s.orderU, s.nU);
            const std::vector<double> gv = Greville(s.vKnots, s.vMultis, s.orderV, s.nV);
            for (int i = 0; i < s.nU; ++i) {
                for (int j = 0; j < s.nV; ++j) {
                    const gp_Pnt q = occt->Value(gu[static_cast<size_t>(i)], gv[static_cast<size_t>(j)]);
                    net[static_cast<size_t>(i * s.nV + j)] = Krx3DPoint(q.X(), q.Y(), q.Z());
                }
            }
        }
        for (Krx3DPoint& p : net) {
            p = p + Krx3DVector(0.0, 0.0, 1.25);
        }
        handle->SetNetPoints(net);
        std::vector<Krx3DPoint> held;
        handle->GetNetPoints(held);
        ASSERT_EQ(held.size(), net.size());
        HevKrUIEditState edit;
        // A drag step after the first: the fitted control points are stored.
        edit.state = 2;
        handle->NotifyEditState(edit);
        if (type == 1) {
            // Fitted: the control net of a translated surface, translated
            // (interpolation reproduces translations exactly).
            const std::vector<double> stored = Stored();
            ASSERT_EQ(stored.size(), s.points.size());
            for (size_t k = 0; k < stored.size(); ++k) {
                EXPECT_NEAR(stored[k], s.points[k] + (k % 3 == 2 ? 1.25 : 0.0), 1e-9) << k;
            }
        } else {
            const std::vector<double> stored = Stored();
            ASSERT_EQ(stored.size(), 3 * held.size());
            for (size_t k = 0; k < held.size(); ++k) {
                EXPECT_NEAR(stored[3 * k + 2], held[k].GetZ(), 1e-9) << k;
            }
        }
        tool->Disconnect();
        root->Disconnect();
        tool.Reset();
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    }
}

}  // namespace
