// What the tests of the control-net tool's menu reactions and drags share: a
// bound (or unbound) tool in an oblique view whose handles each get a host
// that keeps the frame they are dragged at, picks of a control point or a
// net line by its world position, a menu entry chosen through the tool's
// context frame, and the stored surface read back.
#pragma once

#include <map>
#include <random>
#include <string>

#include "MeshToolTestSupport.h"
#include "framework/HevKrEventsCmd.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshToolContext.h"
#include "interaction/handles/HevKrUI3DHandle.h"
#include "model/features/HevKrNurbsParameters.h"

namespace mesh_edit_test {

using namespace mesh_tool_test;

class FrameHost : public HevKrUI3DHandleHost {
    HEVKR_DECLARE_CLASS(FrameHost, HevKrUI3DHandleHost)
    void GetAxis(Krx3DAxis& frame) const override { frame = m_frame; }
    void SetAxis(const Krx3DAxis& frame) override { m_frame = frame; }
    void GetHoverPoint(Krx3DPoint& point) const override { m_frame.GetOrigin(point); }

private:
    Krx3DAxis m_frame;
};

inline Krx3DPoint SpecPoint(const NetSpec& s, int i, int j) {
    const double* p = &s.points[3 * static_cast<size_t>(i * s.nV + j)];
    return Krx3DPoint(p[0], p[1], p[2]);
}

class MeshEditFixture : public MeshToolFixture {
protected:
    void SetUp() override {
        MeshToolFixture::SetUp();
        ASSERT_TRUE(host_test::StartObliqueView(view));
        HevKrInstallUIHostServices();
        HevKrUI3DHandle::SetHostMaker([this](HevKrUI3DToolContHost*, const HevKrString& name,
                                             HevKrUI3DHandleRepHost*, int, int, int) {
            auto* host = new FrameHost();
            auto made = HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(host);
            hosts[std::string(name.GetData())] = host;
            return made;
        });
    }
    void TearDown() override {
        HevKrUI3DHandle::SetGlobalModifiers(0);
        MeshToolFixture::TearDown();
        HevKrUI3DHandle::SetHostMaker(nullptr);
        HevKrRemoveUIHostServices();
        hosts.clear();
    }

    // A bound tool on the net, stored with its own control points
    // (modelling type 4, so the net the handle shows is the control net).
    void Prepare(const NetSpec& s, bool bound = true) {
        spec = s;
        Store(surface, s, 4);
        MakeTool(bound);
        tool->SetMoveMode(1);
        tool->SetNetSize(s.nU, s.nV);
        root->InitFromParameter();
        net = tool->GetMeshHandle();
        if (!bound) {
            std::vector<Krx3DPoint> points;
            for (int i = 0; i < s.nU; ++i) {
                for (int j = 0; j < s.nV; ++j) {
                    points.push_back(SpecPoint(s, i, j));
                }
            }
            tool->SetNetPoints(points);
        }
    }
    void PickPoint(int i, int j) {
        net->SetLinePickEnabled(false);
        net->Preactivate(SpecPoint(spec, i, j), true, false, true);
        ASSERT_TRUE(net->IsOnPoint());
        ASSERT_EQ(net->GetPickRow(), i);
        ASSERT_EQ(net->GetPickColumn(), j);
    }
    // The line from (i, j) to (i, j + 1) along a row, or to (i + 1, j)
    // across, picked at the fraction of its length from (i, j).
    void PickLine(int i, int j, bool along, double at = 0.25) {
        net->SetLinePickEnabled(true);
        const Krx3DPoint a = SpecPoint(spec, i, j);
        const Krx3DPoint b = along ? SpecPoint(spec, i, j + 1) : SpecPoint(spec, i + 1, j);
        net->Preactivate(a + (b - a) * at, true, false, true);
        ASSERT_FALSE(net->IsOnPoint());
        ASSERT_EQ(net->IsAlongRow(), along);
        ASSERT_EQ(net->GetPickRow(), i);
        ASSERT_EQ(net->GetPickColumn(), j);
    }
    // The menu entry's parameter changes, as a choice in the menu does.
    void Choose(const char16_t* entry) {
        HevKrUI3DMeshToolContext* frame = tool->GetContextFrame();
        ASSERT_NE(frame, nullptr);
        frame->UpdateDepFromUI(frame->GetValue(HevKrWString(entry)), 0, 0, false, -1);
    }
    HevKrRefPtr<KrxNurbsDiPar> StoredSurface() const {
        HevKrParNurbsDiParAccess access(surface);
        HevKrRefPtr<KrxNurbsDiPar> out;
        access.GetSurface(out);
        return out;
    }
    // One drag step of a handle from its host, at the frame origin.
    void Step(const char* handle, int state, const Krx3DPoint& at) {
        FrameHost* host = hosts[handle];
        ASSERT_NE(host, nullptr) << handle;
        Krx3DAxis frame;
        frame.SetOrigin(at);
        host->SetAxis(frame);
        host->Publish(HevKrUIDlgChangeValueEvent(state), 0);
    }

    CRhinoView* view = nullptr;
    NetSpec spec;
    HevKrUI3DMeshPosHandle* net = nullptr;
    std::map<std::string, FrameHost*> hosts;
};

// The largest distance of the two surfaces at 100 random parameters of the
// first one's domain.
inline double FarthestApart(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b, unsigned seed = 5) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> ru(a.GetStartU(), a.GetEndU());
    std::uniform_real_distribution<double> rv(a.GetStartV(), a.GetEndV());
    double far = 0.0;
    for (int k = 0; k < 100; ++k) {
        const double u = ru(random), v = rv(random);
        const double uv[2] = {u, v};
        Krx3DPoint p, q;
        a.EvaluatePointTo(uv, p);
        b.EvaluatePointTo(uv, q);
        far = std::max(far, p.DistanceTo(q));
    }
    return far;
}

}  // namespace mesh_edit_test
