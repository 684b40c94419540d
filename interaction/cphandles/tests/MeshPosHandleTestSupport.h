// What the tests of the net's point move handle share: a host side that
// hovers the net wherever the cursor is (the net picks in pixels itself) and
// drags by the cursor line's projections onto the handle's constraint, a
// stand-in control-net tool that records what the handle asks of it, and a
// fixture with a 4 x 4 net in an oblique perspective view.
#pragma once

#include <gtest/gtest.h>

#include <Extrema_ExtElC.hxx>
#include <Extrema_POnCurv.hxx>
#include <IntAna_IntConicQuad.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "interaction/handles/HevKrUI3DCursorHandle.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleRHN.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostCursorLineTestSupport.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshToolLink.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace mesh_pos_test {

inline gp_Pnt Gp(const Krx3DPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }
inline gp_Dir Gp(const Krx3DVector& v) { return gp_Dir(v.GetX(), v.GetY(), v.GetZ()); }
inline Krx3DPoint Kr(const gp_Pnt& p) { return Krx3DPoint(p.X(), p.Y(), p.Z()); }

class NetHost : public HevKrUI3DHandleHost {
    HEVKR_DECLARE_CLASS(NetHost, HevKrUI3DHandleHost)
    enum Constraint { kPlane, kDirection, kLine };

    NetHost() {
        HevKrMouseEventListenerRHN& listener = HevKrMouseEventListenerRHN::GetInstance();
        Subscribe(&listener, listener.GetKey(), &NetHost::OnMouse, 0);
        Last() = this;
    }
    ~NetHost() override {
        if (Last() == this) {
            Last() = nullptr;
        }
    }
    static NetHost*& Last() {
        static NetHost* host = nullptr;
        return host;
    }

    void GetAxis(Krx3DAxis& frame) const override { frame = m_frame; }
    void SetAxis(const Krx3DAxis& frame) override { m_frame = frame; }
    void SetDragPlane(const KrxMatPlane& plane) override {
        m_kind = kPlane;
        plane.GetNormal(m_normal);
    }
    void SetDragDirection(const Krx3DVector& direction) override {
        m_kind = kDirection;
        m_direction = direction;
    }
    void SetDragLine(const Krx3DLine& line) override {
        m_kind = kLine;
        m_line = line;
    }
    void Detach() override {
        m_detached = true;
        UnsubscribeAll();
    }
    void GetHoverPoint(Krx3DPoint& point) const override { point = m_hover; }
    void GetPointerPoint(Krx3DPoint& point) const override { point = m_hover; }

    int GetConstraintKind() const { return m_kind; }
    const Krx3DVector& GetNormal() const { return m_normal; }
    const Krx3DVector& GetDirection() const { return m_direction; }
    const Krx3DLine& GetLine() const { return m_line; }
    // The frame at the press: where the drag's projections start.
    const Krx3DPoint& GetDragOrigin() const { return m_dragOrigin; }

    void OnMouse(HevKrMouseEventRHN& event, HevKrEventSender&, int) {
        if (m_detached) {
            return;
        }
        const HevKrRefPtr<NetHost> keep(this);
        HevKrUI3DHandle::SetGlobalModifiers((event.shift ? 2 : 0) + (event.ctrl ? 1 : 0));
        Krx3DLine line;
        if (!HevKrCursorLine(event.x, event.y, line)) {
            return;
        }
        switch (event.kind) {
        case HevKrMouseEventRHN::kMove:
            if (m_dragging && event.buttonDown) {
                Krx3DPoint p;
                if (Project(line, p)) {
                    m_frame.SetOrigin(m_dragOrigin + (p - m_dragStart));
                }
                Publish(HevKrUIDlgChangeValueEvent(2), 0);
            } else if (!m_dragging) {
                // The net is under the cursor wherever it is: any point of
                // the cursor line shows on the cursor's pixel.
                line.PointAt(0.5, m_hover);
                Publish(HevKrUIPreactivateEvent(), 0);
            }
            break;
        case HevKrMouseEventRHN::kLeftDown:
            m_dragging = true;
            m_frame.GetOrigin(m_dragOrigin);
            if (!Project(line, m_dragStart)) {
                m_dragStart = m_dragOrigin;
            }
            event.handled = true;
            Publish(HevKrUIDlgChangeValueEvent(1), 0);
            break;
        case HevKrMouseEventRHN::kLeftUp:
            if (m_dragging) {
                m_dragging = false;
                event.handled = true;
                Publish(HevKrUIDlgChangeValueEvent(3), 0);
            }
            break;
        default:
            break;
        }
    }

private:
    // The cursor line's point on the constraint through the drag's start; a
    // line parallel to the plane gives none.
    bool Project(const Krx3DLine& cursor, Krx3DPoint& out) const {
        Krx3DPoint a, b;
        cursor.PointAt(0.0, a);
        cursor.PointAt(1.0, b);
        const Krx3DVector d = b - a;
        if (m_kind == kPlane) {
            const double den = d.Dot(m_normal);
            if (std::fabs(den) < 1e-12 * d.Length() * m_normal.Length()) {
                return false;
            }
            out = a + d * ((m_dragOrigin - a).Dot(m_normal) / den);
            return true;
        }
        Krx3DPoint p0 = m_dragOrigin;
        Krx3DVector u = m_direction;
        if (m_kind == kLine) {
            m_line.PointAt(0.0, p0);
            Krx3DPoint p1;
            m_line.PointAt(1.0, p1);
            u = p1 - p0;
        }
        const Krx3DVector w = p0 - a;
        const double A = u.Dot(u), B = u.Dot(d), C = d.Dot(d), D = u.Dot(w), E = d.Dot(w);
        const double den = A * C - B * B;
        if (den <= 1e-14 * A * C) {
            return false;
        }
        out = p0 + u * ((B * E - C * D) / den);
        return true;
    }

    Krx3DAxis m_frame;
    int m_kind = kPlane;
    Krx3DVector m_normal{0, 0, 1};
    Krx3DVector m_direction{0, 0, 1};
    Krx3DLine m_line;
    Krx3DPoint m_hover;
    Krx3DPoint m_dragOrigin;
    Krx3DPoint m_dragStart;
    bool m_dragging = false;
    bool m_detached = false;
};

// Every handle made from now on gets a stand-in host. The stand-in hosts pick
// by the handle's origin and cannot tell the 3D cursor's parts (all at that
// origin) from the handle: the parts get no host side here; the cursor's own
// tests script them.
inline void InstallNetHosts() {
    HevKrUI3DHandle::SetHostMaker([](HevKrUI3DToolContHost*, const HevKrString& name, HevKrUI3DHandleRepHost*, int,
                                     int, int) {
        if (HevKrUI3DCursorHandle::IsCursorPartName(name)) {
            return HevKrRefPtr<HevKrUI3DHandleHost>();
        }
        return HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new NetHost());
    });
}

// Stands in for the control-net tool: the tangent plane of a control point
// is the plane through it with the tool's normal, the direction data are the
// net's differences, and every call the handle makes is recorded. It writes
// no surface parameter itself, so the handle writes its point list.
class StandInMeshTool : public HevKrUI3DTool, public HevKrUI3DMeshToolLink {
    HEVKR_DECLARE_CLASS(StandInMeshTool, HevKrUI3DTool)
    StandInMeshTool() : HevKrUI3DTool(HevKrString("Mesh"), 0, 0) { SetNormalSwitchForbidden(false); }

    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override {
        const bool moved = HevKrUI3DTool::HandleDrag(handle, frame, state, modifiers);
        frame.GetOrigin(lastFrame);
        states.push_back(state);
        directionRequestsAtSteps.push_back(directionRequests);
        return moved;
    }
    using HevKrUI3DTool::HandleDrag;
    bool WriteNetPoints(const std::vector<Krx3DPoint>& points, bool press) override {
        presses.push_back(press);
        written.push_back(points);
        return false;
    }
    void ComputeRowPlane(const Krx3DPoint& point, KrxMatPlane& plane, int row, int column) override {
        planeRequests.push_back(row * 100 + column);
        plane = KrxMatPlane(point, tangentNormal);
    }
    void ComputeDirectionData(int rows, int columns, HevKrUI3DMeshDirectionData& data) override {
        ++directionRequests;
        HevKrUI3DMeshPosHandle* handle = net;
        if (handle == nullptr || rows * columns <= 0) {
            return;
        }
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const auto at = [&](int r, int c) { return handle->GetNetPoint(r, c); };
                const int j0 = j > 0 ? j - 1 : j, j1 = j + 1 < columns ? j + 1 : j;
                const int i0 = i > 0 ? i - 1 : i, i1 = i + 1 < rows ? i + 1 : i;
                data.rowTangents.push_back(at(i, j1) - at(i, j0));
                data.columnTangents.push_back(at(i1, j) - at(i0, j));
                data.normals.push_back(tangentNormal);
                data.normalFactors.push_back(1.0);
            }
        }
    }
    void GetSelectionMask(std::vector<char>& out) const override { out = mask; }
    void SetContextEntries(const HevKrUI3DMeshContextEntries& e) override { entries = e; }
    bool EditsSurfaceList() const override { return true; }
    void SetSymmetrySwitch(bool on) override { symmetrySwitches.push_back(on); }
    bool ApplyEdgeModeling(int state, int edge, const std::vector<Krx3DPoint>& boundary) override {
        edgeCalls.push_back(state * 10 + edge);
        edgePointCounts.push_back(static_cast<int>(boundary.size()));
        return acceptEdges;
    }
    bool acceptEdges = false;
    std::vector<int> edgeCalls;
    std::vector<int> edgePointCounts;

    HevKrUI3DMeshPosHandle* net = nullptr;
    Krx3DVector tangentNormal{0.2, -0.3, 1.0};
    std::vector<char> mask;
    std::vector<int> states;
    std::vector<bool> presses;
    std::vector<std::vector<Krx3DPoint>> written;
    std::vector<int> planeRequests;
    int directionRequests = 0;
    // directionRequests as each drag step reached the tool.
    std::vector<int> directionRequestsAtSteps;
    std::vector<bool> symmetrySwitches;
    HevKrUI3DMeshContextEntries entries;
    Krx3DPoint lastFrame;
};

// A 4 x 4 net of a gently curved patch, spacing 6, in the oblique view: its
// rows lie in planes y = const and its columns in planes x = const.
class MeshPosFixture : public ::testing::Test {
protected:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 4;

    void SetUp() override {
        ASSERT_TRUE(host_test::StartObliqueView(view));
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        InstallNetHosts();
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        points = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"NurbsSrfCtrlPoints"), HevKrParKindSurfacePoints);
        group->AddParameter(points);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        tool = HevKrMakeRef<StandInMeshTool>();
        original = NetPoints(kRows, kColumns);
        WritePoints(original);
    }
    void TearDown() override {
        if (handle) {
            handle->Disconnect();
        }
        handle.Reset();
        root->Disconnect();
        root.Reset();
        tool.Reset();
        HevKrUI3DHandle::SetHostMaker(nullptr);
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        HevKrUI3DHandle::SetGlobalModifiers(0);
        zh::ResetInputState();
    }

    // A fresh dialog root and tool for the next case, the old ones let go.
    void FreshTool() {
        if (handle) {
            handle->Disconnect();
        }
        handle.Reset();
        root->Disconnect();
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        tool = HevKrMakeRef<StandInMeshTool>();
        host = nullptr;
    }
    static std::vector<Krx3DPoint> NetPoints(int rows, int columns) {
        std::vector<Krx3DPoint> out;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const double x = 6.0 * j - 3.0 * (columns - 1), y = 6.0 * i - 3.0 * (rows - 1);
                out.emplace_back(x, y, 0.01 * (x * x + x * y + y * y));
            }
        }
        return out;
    }
    void WritePoints(const std::vector<Krx3DPoint>& pts) {
        std::vector<double> xyz;
        for (const Krx3DPoint& p : pts) {
            xyz.insert(xyz.end(), {p.GetX(), p.GetY(), p.GetZ()});
        }
        points->SetDoubles(xyz);
    }
    std::vector<Krx3DPoint> ParameterPoints() const {
        const std::vector<double> xyz = points->GetDoubles();
        std::vector<Krx3DPoint> out;
        for (size_t k = 0; k + 2 < xyz.size(); k += 3) {
            out.emplace_back(xyz[k], xyz[k + 1], xyz[k + 2]);
        }
        return out;
    }

    // The handle with its net drawable under the tool, the net sized before
    // the dialog's values reach it.
    void MakeHandle(int rows = kRows, int columns = kColumns, bool linePick = false) {
        HevKrRefPtr<HevKrUI3DToolCont> container;
        tool->GetContainer(container);
        const auto rep = HevKrMakeRef<HevKrUI3DMeshHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), false);
        handle = HevKrMakeRef<HevKrUI3DMeshPosHandle>(tool.Get(), HevKrString("MeshHandle"), rep.Get(),
                                                      HevKrWString(u"NurbsSrfCtrlPoints"));
        host = NetHost::Last();
        tool->net = handle.Get();
        handle->SetNetSize(rows, columns);
        handle->SetLinePickEnabled(linePick);
        root->AddChild(tool.Get());
        root->Connect(group.Get());
        root->InitFromParameter();
    }

    void Pixel(const Krx3DPoint& p, int& x, int& y) const { host_test::PixelOf(*view, p, x, y); }
    gp_Lin FrustumLine(int x, int y) const { return host_test::CursorLineOf(*view, x, y); }
    static std::string Item(const char* action, int x, int y, const char* mods = "") {
        return host_test::LeftMouseItem(action, x, y, mods);
    }
    bool Run(const std::string& macro) { return zh::RunMacro(macro, "net drag"); }
    void HoverAt(int x, int y, const char* mods = "") { ASSERT_TRUE(Run(Item("move", x, y, mods))); }
    // From the pixel, press, three steps, release; answers the pixels.
    std::vector<std::pair<int, int>> DragFrom(int x0, int y0, const char* mods = "") {
        std::vector<std::pair<int, int>> pts = {{x0, y0}, {x0 + 17, y0 - 5}, {x0 + 31, y0 - 22}, {x0 + 44, y0 - 9}};
        std::string macro = Item("move", x0, y0, mods) + Item("down", x0, y0, mods);
        for (size_t i = 1; i < pts.size(); ++i) {
            macro += Item("move", pts[i].first, pts[i].second, mods);
        }
        macro += Item("up", pts.back().first, pts.back().second, mods);
        EXPECT_TRUE(Run(macro));
        return pts;
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> points;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<StandInMeshTool> tool;
    HevKrRefPtr<HevKrUI3DMeshPosHandle> handle;
    NetHost* host = nullptr;
    std::vector<Krx3DPoint> original;
};

}  // namespace mesh_pos_test
