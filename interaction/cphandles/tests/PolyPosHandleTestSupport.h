// What the tests of the polygon's point move handle share: the net tests'
// host side (hover wherever the cursor is, drags by projection onto the
// handle's constraint), a stand-in control-polygon tool that records what the
// handle asks of it, and a fixture with a five-point polygon in the oblique
// perspective view.
#pragma once

#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cphandles/HevKrUI3DPolyToolLink.h"
#include "interaction/cphandles/tests/MeshPosHandleTestSupport.h"

namespace poly_pos_test {

using mesh_pos_test::Gp;
using mesh_pos_test::Kr;
using mesh_pos_test::NetHost;

// Stands in for the control-polygon tool: its curve plane is the plane z = 0
// (when planar), the frame of a control point is built from the polygon's
// central differences, and every call the handle makes is recorded. It
// writes nothing itself unless told to, so the handle writes its point list.
class StandInPolyTool : public HevKrUI3DTool, public HevKrUI3DPolyToolLink {
    HEVKR_DECLARE_CLASS(StandInPolyTool, HevKrUI3DTool)
    StandInPolyTool() : HevKrUI3DTool(HevKrString("Poly"), 0, 0) { SetNormalSwitchForbidden(false); }

    // The points are read from the parameter on each call, so whatever was last written there
    // shows up at once. The return value is the on-surface flag, not success: without a parameter
    // the list comes back empty and both flags are still answered.
    bool GetPolygonPoints(std::vector<Krx3DPoint>& out, bool, bool& isPlanar) override {
        out.clear();
        if (points) {
            const std::vector<double> xyz = points->GetDoubles();
            // Testing k + 2 against the size drops an incomplete last triple and keeps an empty
            // list out of the loop; size() - 2 would wrap around there. Fifteen numbers give k = 0
            // to 12, five points; fourteen give four.
            for (size_t k = 0; k + 2 < xyz.size(); k += 3) {
                out.emplace_back(xyz[k], xyz[k + 1], xyz[k + 2]);
            }
        }
        isPlanar = planar;
        return onSurface;
    }
    // The four records grow together, so entry k of each belongs to the same call until a test
    // clears some of them. The result decides who writes the parameter: false leaves that to the
    // handle.
    bool WritePolygonPoints(const std::vector<Krx3DPoint>& pts, bool endMoved, bool press, bool ctrl) override {
        written.push_back(pts);
        ends.push_back(endMoved);
        presses.push_back(press);
        ctrls.push_back(ctrl);
        return writesItself;
    }
    // The ends come from the test and do not follow the written polygons, so an end put back by
    // the handle can be told from the one the polygon had. Without stored ends the outputs stay
    // untouched.
    bool GetStoredEndPoints(Krx3DPoint& first, Krx3DPoint& last) const override {
        if (!storedEnds) {
            return false;
        }
        first = storedFirst;
        last = storedLast;
        return true;
    }
    bool EditsCurveList() const override { return true; }
    bool GetCurvePlane(KrxMatPlane& plane) override {
        if (!planar) {
            return false;
        }
        plane = curvePlane;
        return true;
    }
    // Builds the plane across the curve. For the tangent (1, 0, 0) and the curve normal (0, 0, 1),
    // x is (0, 1, 0) and the second axis (0, 0, -1), so the plane stands on the tangent. A tangent
    // parallel to the curve normal would make both axes vanish.
    void ComputeCurvePlane(const Krx3DPoint& point, KrxMatPlane& plane, int index) override {
        planeRequests.push_back(index);
        const Krx3DVector t = Tangent(index);
        const Krx3DVector x = curveNormal.Cross(t);
        plane = KrxMatPlane(point, x, x.Cross(t));
    }
    bool GetPointNormal(int, Krx3DVector& normal) override {
        normal = surfaceNormal;
        return true;
    }
    // The point list passed in is ignored: the tangents come from the polygon the handle holds at
    // that moment. The first vectors are the same curve normal for every point.
    void ComputePointVectors(int count, const std::vector<Krx3DPoint>&, std::vector<Krx3DVector>& first,
                             std::vector<Krx3DVector>& second) override {
        first.assign(static_cast<size_t>(count), curveNormal);
        second.clear();
        for (int i = 0; i < count; ++i) {
            second.push_back(Tangent(i));
        }
    }
    void GetSelectionMask(std::vector<char>& out) const override { out = mask; }
    void SetSelectionMask(const std::vector<char>& m) override { mask = m; }
    void SetContextEntries(const HevKrUI3DPolyContextEntries& e) override { entries = e; }
    void RebuildHandles() override { ++rebuilds; }

    // The central difference of the handle's polygon at the index.
    Krx3DVector Tangent(int index) const {
        // Calls that arrive while the handle is still being constructed find no pointer yet and
        // get this fixed direction, as does a polygon too short for a difference.
        if (handle == nullptr || handle->GetPointCount() < 2) {
            return Krx3DVector(1, 0, 0);
        }
        const int n = handle->GetPointCount();
        // The neighbours are clamped, so the ends use their single leg. On the flat arch index 0
        // gives P(1) - P(0) = (6, 7, 0) and index 2 gives P(3) - P(1) = (12, 0, 0). The result is
        // neither halved nor normalised.
        const int a = std::max(index - 1, 0), b = std::min(index + 1, n - 1);
        return handle->GetPolygonPoint(b) - handle->GetPolygonPoint(a);
    }

    // A plain pointer that keeps nothing alive. MakeHandle sets it and nothing clears it, so a
    // tool has to be let go along with its handle.
    HevKrUI3DPolyPosHandle* handle = nullptr;
    HevKrRefPtr<HevKrParValue> points;
    bool planar = false;
    bool onSurface = false;
    bool writesItself = false;
    bool storedEnds = false;
    Krx3DPoint storedFirst;
    Krx3DPoint storedLast;
    KrxMatPlane curvePlane;
    Krx3DVector curveNormal{0, 0, 1};
    Krx3DVector surfaceNormal{0, 0, 1};
    std::vector<char> mask;
    std::vector<std::vector<Krx3DPoint>> written;
    std::vector<bool> ends;
    std::vector<bool> presses;
    std::vector<bool> ctrls;
    std::vector<int> planeRequests;
    int rebuilds = 0;
    HevKrUI3DPolyContextEntries entries;
};

// Five points of an arch in the plane z = 0 (or lifted out of it), legs of
// about 7 in the oblique view.
class PolyPosFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_test::StartObliqueView(view));
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        mesh_pos_test::InstallNetHosts();
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        points = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"NurbsCrvCtrlPoints"), HevKrParKindCurvePoints);
        group->AddParameter(points);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        tool = HevKrMakeRef<StandInPolyTool>();
        tool->points = points;
        original = Arch(0.0);
        WritePoints(original);
    }
    // The fixture object is new for every test, but the host maker, the mouse listener, the
    // services, the modifiers and the input state are global and would carry over into the next
    // one. The handle is disconnected before its reference is dropped.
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
        rep.Reset();
        root->Disconnect();
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        tool = HevKrMakeRef<StandInPolyTool>();
        tool->points = points;
        host = nullptr;
    }
    // The lift alternates in sign: 1.5 gives the heights 0, 1.5, -1.5, 1.5, 0, which no single
    // plane holds. Points 0 and 4, and 1 and 3, mirror each other in x = 0 for any lift, which the
    // symmetry test relies on.
    static std::vector<Krx3DPoint> Arch(double lift) {
        return {Krx3DPoint(-12, -4, 0), Krx3DPoint(-6, 3, lift), Krx3DPoint(0, 6, -lift), Krx3DPoint(6, 3, lift),
                Krx3DPoint(12, -4, 0)};
    }
    // Fills the parameter only. P() reads original, so a test that changes the polygon has to set
    // both to the same points.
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
    void MakeHandle(bool segmentPick = true) {
        HevKrRefPtr<HevKrUI3DToolCont> container;
        tool->GetContainer(container);
        rep = HevKrMakeRef<HevKrUI3DPolyHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl());
        handle = HevKrMakeRef<HevKrUI3DPolyPosHandle>(tool.Get(), HevKrString("PolyHandle"), rep.Get(),
                                                      HevKrWString(u"NurbsCrvCtrlPoints"));
        host = NetHost::Last();
        // Set before the root is connected and initialised, so that tool calls made during those
        // steps can already take tangents from the handle's polygon.
        tool->handle = handle.Get();
        handle->SetSegmentPickEnabled(segmentPick);
        root->AddChild(tool.Get());
        root->Connect(group.Get());
        root->InitFromParameter();
    }
    // Both the tool's and the drawable's move mode.
    void SetMode(int mode) {
        tool->SetMoveMode(mode);
        handle->SetMoveMode(mode);
    }
    // The starting position, not the current one: after a drag P(2) is still where the point was.
    // To grab a moved point, pass its new position, as from ParameterPoints(). The index is not
    // checked.
    Krx3DPoint P(int i) const { return original[static_cast<size_t>(i)]; }
    void Pixel(const Krx3DPoint& p, int& x, int& y) const { host_test::PixelOf(*view, p, x, y); }
    static std::string Item(const char* action, int x, int y, const char* mods = "") {
        return host_test::LeftMouseItem(action, x, y, mods);
    }
    bool Run(const std::string& macro) { return zh::RunMacro(macro, "polygon drag"); }
    // The point is reduced to a whole pixel, so the pick depends on the view as well as on the
    // point. A failed assertion here leaves only this helper; the test goes on.
    void HoverAt(const Krx3DPoint& p, const char* mods = "") {
        int x = 0, y = 0;
        Pixel(p, x, y);
        ASSERT_TRUE(Run(Item("move", x, y, mods)));
    }
    // A press and release without moving, at the hovered pixel.
    void PressAt(const Krx3DPoint& p, const char* mods = "") {
        int x = 0, y = 0;
        Pixel(p, x, y);
        ASSERT_TRUE(Run(Item("move", x, y) + Item("down", x, y, mods) + Item("up", x, y, mods)));
    }
    // The first move only hovers. The press, two moves and the release are the four edit states
    // the tests count, of which just the first is a press. The release repeats the last pixel, so
    // it adds no movement.
    void DragFrom(const Krx3DPoint& p) {
        int x0 = 0, y0 = 0;
        Pixel(p, x0, y0);
        std::string macro = Item("move", x0, y0) + Item("down", x0, y0);
        macro += Item("move", x0 + 15, y0 - 6) + Item("move", x0 + 28, y0 - 14);
        macro += Item("up", x0 + 28, y0 - 14);
        EXPECT_TRUE(Run(macro));
    }
    // Turns the drawable's mask into ascending indices: 0, 1, 1, 1, 0 becomes 1, 2, 3. The order
    // does not tell in which sequence the points were selected.
    std::vector<int> Selection() const {
        std::vector<std::uint8_t> mask;
        rep->GetSelection(mask);
        std::vector<int> out;
        for (size_t i = 0; i < mask.size(); ++i) {
            if (mask[i] != 0) {
                out.push_back(static_cast<int>(i));
            }
        }
        return out;
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    // One parameter object shared by the group, every tool of the test and the fixture, so a write
    // by the handle can be read back here directly.
    HevKrRefPtr<HevKrParValue> points;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<StandInPolyTool> tool;
    HevKrRefPtr<HevKrUI3DPolyHandleRep> rep;
    HevKrRefPtr<HevKrUI3DPolyPosHandle> handle;
    // Belongs to the handle made last; it is null before MakeHandle and again after FreshTool.
    NetHost* host = nullptr;
    std::vector<Krx3DPoint> original;
};

}  // namespace poly_pos_test
