// A drag through the surface-bound control-net tool on a surface list filled
// the way the control-point dialog fills it (the surface's own control points,
// written without conversion): for every modelling type a press and a drag
// step of zero length, and a drag away and back to its start, leave the
// surface where it was. The net the handle shows is the one the modelling
// type defines, so the first drag step turns it back into the same surface.
#include <random>

#include "MeshToolTestSupport.h"
#include "framework/HevKrEventsCmd.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "model/features/HevKrNurbsParameters.h"

using namespace mesh_tool_test;

namespace {

// The handle host: it keeps the frame the drag steps are taken at.
class DragFrameHost : public HevKrUI3DHandleHost {
    HEVKR_DECLARE_CLASS(DragFrameHost, HevKrUI3DHandleHost)
    void GetAxis(Krx3DAxis& frame) const override { frame = m_frame; }
    void SetAxis(const Krx3DAxis& frame) override { m_frame = frame; }
    void GetHoverPoint(Krx3DPoint& point) const override { m_frame.GetOrigin(point); }

private:
    Krx3DAxis m_frame;
};

// The surface of a net, built by the kernel from the NetSpec's arrays as the
// operator holds it before it fills the dialog's list.
HevKrRefPtr<KrxNurbsDiPar> Build(const NetSpec& s) {
    HevKrRefPtr<KrxNurbsDiPar> out;
    HevKrRefPtr<HevKrParList> scratch;
    HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsSurface"), scratch);
    Store(scratch, s, 0);
    HevKrParNurbsDiParAccess access(scratch);
    access.GetSurface(out);
    return out;
}

class MeshToolDragKeepsSurface : public MeshToolFixture {
protected:
    void SetUp() override {
        MeshToolFixture::SetUp();
        ASSERT_TRUE(host_test::StartObliqueView(view));
        HevKrInstallUIHostServices();
        HevKrUI3DHandle::SetHostMaker([this](HevKrUI3DToolContHost*, const HevKrString& name,
                                             HevKrUI3DHandleRepHost*, int, int, int) {
            auto made = HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new DragFrameHost());
            if (name == HevKrString("MeshHandle")) {
                host = made.Get();
            }
            return made;
        });
    }
    void TearDown() override {
        MeshToolFixture::TearDown();
        HevKrUI3DHandle::SetHostMaker(nullptr);
        HevKrRemoveUIHostServices();
    }

    // The tool on a list filled as the dialog fills it, then given the type.
    void Prepare(const NetSpec& s, int type) {
        const HevKrRefPtr<KrxNurbsDiPar> built = Build(s);
        ASSERT_TRUE(built);
        HevKrParNurbsDiParAccess access(surface);
        ASSERT_TRUE(access.SetSurface(built, false));
        Value(surface, u"NurbsSrfModellingType")->SetInt(type);
        host = nullptr;
        MakeTool();
        tool->SetMoveMode(1);
        tool->SetNetSize(s.nU, s.nV);
        root->InitFromParameter();
        handle = tool->GetMeshHandle();
        handle->SetLinePickEnabled(false);
        handle->GetManipData().SetSelection(std::vector<char>(static_cast<size_t>(s.nU * s.nV), 1));
    }
    void Step(int state, const Krx3DVector& by) {
        Krx3DAxis frame;
        host->GetAxis(frame);
        Krx3DPoint o;
        frame.GetOrigin(o);
        frame.SetOrigin(o + by);
        host->SetAxis(frame);
        host->Publish(HevKrUIDlgChangeValueEvent(state), 0);
    }
    // The stored control points against the original's, and the stored
    // surface against the original at random parameters, both by OpenCASCADE.
    void ExpectOriginal(const NetSpec& s, const char* when) {
        SCOPED_TRACE(when);
        const std::vector<double> stored = Stored();
        ASSERT_EQ(stored.size(), s.points.size());
        double worst = 0.0;
        for (size_t k = 0; k < stored.size(); ++k) {
            worst = std::max(worst, std::fabs(stored[k] - s.points[k]));
        }
        EXPECT_LT(worst, 1e-9);
        NetSpec now = s;
        now.points = stored;
        const Handle(Geom_BSplineSurface) a = Occt(s);
        const Handle(Geom_BSplineSurface) b = Occt(now);
        std::mt19937 random(11);
        std::uniform_real_distribution<double> ru(s.uKnots.front(), s.uKnots.back());
        std::uniform_real_distribution<double> rv(s.vKnots.front(), s.vKnots.back());
        double far = 0.0;
        for (int k = 0; k < 100; ++k) {
            const double u = ru(random), v = rv(random);
            far = std::max(far, a->Value(u, v).Distance(b->Value(u, v)));
        }
        EXPECT_LT(far, 1e-9);
    }

    // The net the handle shows is the one the modelling type defines,
    // computed by OpenCASCADE from the original: type 1 the surface's points
    // at the Greville parameters, type 2 the control columns' points at the
    // U Greville parameters, type 3 the rows' at the V ones, type 4 the
    // control points.
    void ExpectShowsTypeNet(const NetSpec& s, int type, const char* when) {
        SCOPED_TRACE(when);
        const Handle(Geom_BSplineSurface) occt = Occt(s);
        const std::vector<double> gu = Greville(s.uKnots, s.uMultis, s.orderU, s.nU);
        const std::vector<double> gv = Greville(s.vKnots, s.vMultis, s.orderV, s.nV);
        double worst = 0.0;
        for (int i = 0; i < s.nU; ++i) {
            for (int j = 0; j < s.nV; ++j) {
                gp_Pnt q;
                if (type == 1) {
                    q = occt->Value(gu[static_cast<size_t>(i)], gv[static_cast<size_t>(j)]);
                } else if (type == 2 || type == 3) {
                    const bool alongU = type == 2;
                    const int n = alongU ? s.nU : s.nV;
                    TColgp_Array1OfPnt poles(1, n);
                    for (int k = 0; k < n; ++k) {
                        poles.SetValue(k + 1, alongU ? occt->Pole(k + 1, j + 1) : occt->Pole(i + 1, k + 1));
                    }
                    const std::vector<double>& knots = alongU ? s.uKnots : s.vKnots;
                    const std::vector<int>& multis = alongU ? s.uMultis : s.vMultis;
                    TColStd_Array1OfReal kk(1, static_cast<int>(knots.size()));
                    TColStd_Array1OfInteger mm(1, static_cast<int>(knots.size()));
                    for (size_t k = 0; k < knots.size(); ++k) {
                        kk.SetValue(static_cast<int>(k) + 1, knots[k]);
                        mm.SetValue(static_cast<int>(k) + 1, multis[k]);
                    }
                    Geom_BSplineCurve curve(poles, kk, mm, (alongU ? s.orderU : s.orderV) - 1);
                    q = curve.Value(alongU ? gu[static_cast<size_t>(i)] : gv[static_cast<size_t>(j)]);
                } else {
                    q = occt->Pole(i + 1, j + 1);
                }
                worst = std::max(worst, handle->GetNetPoint(i, j).DistanceTo(Krx3DPoint(q.X(), q.Y(), q.Z())));
            }
        }
        EXPECT_LT(worst, 1e-9);
    }
    void ExpectToolSurfaceIsOriginal(const NetSpec& s) {
        tool->ReadSurface();
        ASSERT_TRUE(tool->GetSurface());
        const Handle(Geom_BSplineSurface) occt = Occt(s);
        std::mt19937 random(5);
        std::uniform_real_distribution<double> ru(s.uKnots.front(), s.uKnots.back());
        std::uniform_real_distribution<double> rv(s.vKnots.front(), s.vKnots.back());
        double far = 0.0;
        for (int k = 0; k < 50; ++k) {
            const double uv[2] = {ru(random), rv(random)};
            Krx3DPoint p;
            tool->GetSurface()->EvaluatePointTo(uv, p);
            const gp_Pnt q = occt->Value(uv[0], uv[1]);
            far = std::max(far, p.DistanceTo(Krx3DPoint(q.X(), q.Y(), q.Z())));
        }
        EXPECT_LT(far, 1e-9);
    }

    CRhinoView* view = nullptr;
    HevKrUI3DHandleHost* host = nullptr;
    HevKrUI3DMeshPosHandle* handle = nullptr;
};

struct DragCase {
    const char* name;
    NetSpec (*make)();
};

const DragCase kDragNets[] = {{"Patch4x4", &Patch4x4},
                      {"Net6x5Orders43", &Net6x5Orders43},
                      {"Net6x5Orders34Uneven", &Net6x5Orders34Uneven}};

TEST_F(MeshToolDragKeepsSurface, ZeroDragAndThereAndBackLeaveTheSurface) {
    for (const DragCase& c : kDragNets) {
        for (int type = 1; type <= 4; ++type) {
            SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(type));
            const NetSpec s = c.make();
            Prepare(s, type);
            ASSERT_NE(host, nullptr);
            ASSERT_EQ(handle->GetRows(), s.nU);
            ASSERT_EQ(handle->GetColumns(), s.nV);
            ExpectShowsTypeNet(s, type, "at rest");
            const int r = s.nU / 2, col = s.nV / 2;
            handle->Preactivate(handle->GetNetPoint(r, col), true, false, true);
            ASSERT_TRUE(handle->IsOnPoint());
            Step(1, Krx3DVector(0, 0, 0));
            // After the press (which stores the points themselves for type
            // 1) the tool still reads the original surface and the handle
            // still shows its net.
            ExpectShowsTypeNet(s, type, "after the press");
            ExpectToolSurfaceIsOriginal(s);
            Step(2, Krx3DVector(0, 0, 0));
            ExpectOriginal(s, "press and a zero drag step");
            const Krx3DVector away(0.4, -0.25, 0.6);
            Step(2, away);
            EXPECT_GT(std::fabs(Stored()[3 * static_cast<size_t>(r * s.nV + col) + 2] -
                                s.points[3 * static_cast<size_t>(r * s.nV + col) + 2]),
                      1e-3);
            Step(2, away * -1.0);
            ExpectOriginal(s, "there and back");
            Step(3, Krx3DVector(0, 0, 0));
            ExpectOriginal(s, "release");
            tool->Disconnect();
            root->Disconnect();
            tool.Reset();
            root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        }
    }
}

}  // namespace
