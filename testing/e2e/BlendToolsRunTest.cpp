// The blend's 3D tools driven by scripted mouse items in the headless run, as
// a designer drags them: the blend dialog opened on blend-supports.zh3dm
// with the macro's picks and continuities, then a tool's handle found where
// the tool stands (the cursor moved over the pixels round the tool's point
// until a handle answers it) and dragged. Each run is a child process: the
// plug-in loads once per process.
//
// Checked against what the drag must do, not against the code: the order
// tool keeps "ApproxOrder" within 3 ... 16 however far it is dragged; with
// "Boundary1Planar" 1 a drag of the boundary plane tool moves
// "Boundary1Plane", and the rebuilt blend's first section lies in the new
// plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/services/HevKrUI3DHandleRHN.h"
#include "interaction/dialogs/RynBlendDlg.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/e2e/E2eBlendRun.h"
#include "testing/e2e/E2eRun.h"
#include "testing/e2e/checks/E2eBlendChecks.h"

namespace {

using orvane_e2e::BlnRunningBlend;
using orvane_e2e::BlnStart;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eToolsPlugIn;

// The macro's blend up to its dialog's OK.
const char* const kBltOpen =
    "!ZorBlend\npick Plate1 edge 1 at 0,30,0\nenter\nset Support1Input=pick\npick Plate1 face 0\nenter\n"
    "set Edge2Input=pick\npick Plate2 edge 3 at 20,30,0\nenter\nset Support2Input=pick\npick Plate2 face 0\nenter\n"
    "set Edge1Continuity=2\nset Edge2Continuity=2\nset Invert2=1\n";
// The curvature tools switched on, as a designer does to see the tools at
// the corners: the change has the controller place and show them.
const char* const kBltShowTools = "set ShowCurvatureTools=1\n";

// The running blend command's dialog and its parameter group.
RynBlendDlg* BltDialog()
{
    HevKrRefPtr<HevKrCommand> command = BlnRunningBlend();
    return command ? dynamic_cast<RynBlendDlg*>(command->GetDialog()) : nullptr;
}

HevKrParUI* BltGroup()
{
    RynBlendDlg* dialog = BltDialog();
    return dialog ? dialog->GetGroup() : nullptr;
}

// A world point as a client pixel of the active view (false outside it).
bool BltPixel(const ON_3dPoint& p, int& x, int& y)
{
    const CRhinoView* view = RhinoApp().ActiveView();
    if (!view) return false;
    const ON_Viewport& vp = view->ActiveViewport().VP();
    ON_Xform toScreen;
    if (!vp.GetXform(ON::world_cs, ON::screen_cs, toScreen)) return false;
    int left = 0, right = 0, bottom = 0, top = 0;
    vp.GetScreenPort(&left, &right, &bottom, &top);
    const ON_3dPoint s = toScreen * p;
    x = static_cast<int>(std::lround(s.x)) - left;
    y = static_cast<int>(std::lround(s.y)) - std::min(top, bottom);
    return x >= 0 && y >= 0 && x < right - left && y < std::abs(bottom - top);
}

// The cursor moved to the pixel without a button, as a person moves it;
// answers the name of the handle that answers it (empty for none).
std::string BltHoverAt(int x, int y)
{
    zh::InputItem move;
    move.kind = zh::InputKind::Mouse;
    move.mouseAction = zh::MouseAction::Move;
    move.mouseButton = zh::MouseButton::Left;
    move.x = x;
    move.y = y;
    move.source = "hover";
    zh::RunTopLevelItem(move);
    const HevKrUI3DHandleRHN* hovered = HevKrUI3DHandleRHN::GetHovered();
    return hovered ? std::string(hovered->GetName().GetData()) : std::string();
}

// The pixel nearest to the world point (within the reach in pixels, looked
// at every step pixels) where the handle of that name answers the cursor;
// false when none does.
bool BltFindHandle(const ON_3dPoint& at, int reach, int step, const std::string& wanted, int& x, int& y)
{
    int cx = 0, cy = 0;
    if (!BltPixel(at, cx, cy)) return false;
    bool found = false;
    int best = 0;
    for (int dx = -reach; dx <= reach; dx += step) {
        for (int dy = -reach; dy <= reach; dy += step) {
            const int d = dx * dx + dy * dy;
            if (found && d >= best) continue;
            if (BltHoverAt(cx + dx, cy + dy) != wanted) continue;
            found = true;
            best = d;
            x = cx + dx;
            y = cy + dy;
        }
    }
    return found;
}

// A drag from the pixel by (dx, dy) in the given number of steps.
bool BltDrag(int x, int y, int dx, int dy, int steps, const std::string& source)
{
    std::string macro = "mouse move left " + std::to_string(x) + " " + std::to_string(y) + "\nmouse down left " +
                        std::to_string(x) + " " + std::to_string(y) + "\n";
    for (int k = 1; k <= steps; ++k) {
        macro += "mouse move left " + std::to_string(x + dx * k / steps) + " " + std::to_string(y + dy * k / steps) + "\n";
    }
    macro += "mouse up left " + std::to_string(x + dx) + " " + std::to_string(y + dy) + "\n";
    return E2ePlay(macro, source, nullptr);
}

// The point of a tool value of the group (a point, or a frame's origin).
bool BltToolPoint(const char16_t* name, ON_3dPoint& p)
{
    HevKrParUI* group = BltGroup();
    if (!group) return false;
    HevKrParValueAccess access(group, HevKrWString(name));
    if (!access.IsValid()) return false;
    Krx3DPoint k;
    access.GetPoint(k);
    p = ON_3dPoint(k[0], k[1], k[2]);
    return true;
}

// The blend's result body after the dialog's OK.
const ON_Brep* BltResult()
{
    const CRhinoObject* blend = orvane_e2e::E2eBlendObject();
    return blend ? ON_Brep::Cast(blend->Geometry()) : nullptr;
}

// A child's start with the dialog open; the report says what failed.
bool BltOpen(E2eToolsPlugIn& plugIn, E2eReport& report)
{
    if (!BlnStart(plugIn, report, nullptr)) return false;
    const size_t from = zh::InputLog().size();
    // Played before the log is read (the order of a call's arguments is open).
    const bool clean = E2ePlay(kBltOpen, "blend-open.zhm", nullptr);
    report.Check(clean, "opening the blend logged:\n" + E2eLogSince(from));
    const size_t previewFrom = zh::InputLog().size();
    const bool shown = E2ePlay(kBltShowTools, "blend-open.zhm", nullptr);
    report.Check(shown, "showing the tools logged:\n" + E2eLogSince(previewFrom));
    report.Check(BltDialog() != nullptr && BltGroup() != nullptr, "no blend dialog runs");
    return report.text.empty();
}

// The order tool dragged far both ways: "ApproxOrder" stays within 3 ... 16,
// reaches 3 and rises with an upward drag.
[[noreturn]] void BltOrderChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    if (!BltOpen(plugIn, report)) E2eFinish(report);
    ON_3dPoint at;
    report.Check(BltToolPoint(u"OrderToolSupport", at), "no order tool point");
    int x = 0, y = 0;
    const std::string handle = "MeshOrderHandle";
    report.Check(BltFindHandle(at, 40, 1, handle, x, y), "no handle of the order tool answers the cursor");
    if (!report.text.empty()) E2eFinish(report);
    // Far down, then up three times (each drag starts at the handle, which
    // stays where the tool stands), every step watched.
    int lowest = 1000, highest = -1000;
    std::string seen;
    for (const int dy : {400, -250, -370, -600}) {
        BltFindHandle(at, 40, 1, handle, x, y);
        std::string macro = "mouse move left " + std::to_string(x) + " " + std::to_string(y) + "\nmouse down left " +
                            std::to_string(x) + " " + std::to_string(y) + "\n";
        E2ePlay(macro, "order-drag.zhm", nullptr);
        for (int k = 1; k <= 50; ++k) {
            E2ePlay("mouse move left " + std::to_string(x) + " " + std::to_string(y + dy * k / 50) + "\n",
                    "order-drag.zhm", nullptr);
            const int order = BltGroup()->GetInt(HevKrWString(u"ApproxOrder"));
            if (k % 5 == 0) seen += " " + std::to_string(order);
            lowest = std::min(lowest, order);
            highest = std::max(highest, order);
            report.Check(order >= 3 && order <= 16, "a drag leaves ApproxOrder " + std::to_string(order));
        }
        E2ePlay("mouse up left " + std::to_string(x) + " " + std::to_string(y + dy) + "\n", "order-drag.zhm", nullptr);
    }
    // The lower end is reached; the upper one lies beyond the view's edge
    // from where this tool stands, so the drags show the order rising with
    // them and never passing 16.
    report.Check(lowest == 3 && highest > 6,
                 "the drags reach ApproxOrder " + std::to_string(lowest) + " ... " + std::to_string(highest) + ":" + seen);
    E2eFinish(report);
}

// With "Boundary1Planar" 1 a drag of the boundary plane tool moves
// "Boundary1Plane"; after OK the blend's first section lies in the new
// plane: of its boundary sections, one has 20 samples within the
// approximation tolerance of the plane.
[[noreturn]] void BltBoundaryChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    if (!BltOpen(plugIn, report)) E2eFinish(report);
    E2ePlay("set Boundary1Planar=1\n", "boundary.zhm", nullptr);
    auto plane = [&]() {
        const std::vector<double> d =
            dynamic_cast<HevKrParValue*>(BltGroup()->FindParameter(HevKrWString(u"Boundary1Plane")).Get())->GetDoubles();
        return d;
    };
    const std::vector<double> before = plane();
    ON_3dPoint at;
    report.Check(BltToolPoint(u"Boundary1Plane", at), "no boundary plane");
    int x = 0, y = 0;
    const std::string handle = "RotateSphereHandle";
    report.Check(BltFindHandle(at, 160, 3, handle, x, y), "no handle of the boundary plane tool answers the cursor");
    if (!report.text.empty()) E2eFinish(report);
    BltDrag(x, y, 0, -20, 10, "boundary-drag.zhm");
    const std::vector<double> after = plane();
    report.Check(after != before, "the drag of " + handle + " leaves Boundary1Plane as it was");
    HevKrParValueAccess access(BltGroup(), HevKrWString(u"Boundary1Plane"));
    const KrxMatPlane moved = access.GetPlane();
    const double tolerance = BltGroup()->GetDouble(HevKrWString(u"ApproxTolerance"));
    E2ePlay("dialog OK\n", "boundary.zhm", nullptr);
    const ON_Brep* blend = BltResult();
    report.Check(blend != nullptr, "no blend after OK");
    if (blend) {
        Krx3DPoint o;
        moved.GetOrigin(o);
        Krx3DVector n;
        moved.GetNormal(n);
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0.0) n = Krx3DVector(n[0] / length, n[1] / length, n[2] / length);
        double best = std::numeric_limits<double>::max();
        for (int s = 0; s < blend->m_S.Count(); ++s) {
            const ON_Surface* surface = blend->m_S[s];
            for (int dir = 0; dir < 2; ++dir) {
                for (int end = 0; end < 2; ++end) {
                    const ON_Interval d = surface->Domain(dir), other = surface->Domain(1 - dir);
                    double worst = 0.0;
                    for (int k = 0; k < 20; ++k) {
                        const double a = end == 0 ? d.Min() : d.Max(), b = other.ParameterAt(k / 19.0);
                        const ON_3dPoint p = dir == 0 ? surface->PointAt(a, b) : surface->PointAt(b, a);
                        worst = std::max(worst, std::fabs((p.x - o[0]) * n[0] + (p.y - o[1]) * n[1] + (p.z - o[2]) * n[2]));
                    }
                    best = std::min(best, worst);
                }
            }
        }
        report.Check(best <= tolerance, "the blend's nearest section lies " + std::to_string(best) +
                                            " off the moved plane (tolerance " + std::to_string(tolerance) + ")");
    }
    E2eFinish(report);
}

TEST(BlendToolsRun, TheOrderToolKeepsTheOrderWithinThreeToSixteen)
{
    EXPECT_EXIT(BltOrderChild(), ::testing::ExitedWithCode(0), "");
}

TEST(BlendToolsRun, TheBoundaryPlaneToolMovesThePlaneTheFirstSectionLiesIn)
{
    EXPECT_EXIT(BltBoundaryChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
