// The blend's 3D tools driven by scripted mouse items in the headless run, as
// a designer drags them: the blend dialog opened on blend-supports.zh3dm
// with the macro's picks and continuities, then a tool's handle found where
// the tool stands (the cursor moved over the pixels round the tool's point
// until a handle answers it) and dragged. Each run is a child process: the
// plug-in loads once per process.
//
// Checked against what the drag must do, not against the code: the order
// tool keeps "ApproxOrder" within 3 ... 16 however far it is dragged; a drag
// of the curvature tool keeps "CurvatureFactorA1" within -10 ... 10; a drag
// of the tension tool writes "TensionFactorA1" as the tool's scale says,
// and the rebuilt blend's cross tangent at the rail's start (the leg of its
// control net) grows with it, against the model writer's blend at factor 1;
// with "Boundary1Planar" 1 a drag of the boundary plane tool moves
// "Boundary1Plane", and the rebuilt blend's first section lies in the new
// plane; with the manual coupling, "InsertAfter" from a coupling handle's
// context menu adds one element whose chordal parameters are its points'
// own shares of the straight rails.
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
#include "interaction/tools/HevKrUI3DFlangeTool.h"
#include "interaction/tools/HevKrUI3DPosTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/handles/HevKrUI3DSelectionHandle.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "interaction/tools/HevKrUIDlgEditWindows.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUI.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUI3DCouplingTool.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "platform/win/win_menu.h"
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
bool BltOpen(E2eToolsPlugIn& plugIn, E2eReport& report, std::unique_ptr<ON_Brep>* bare = nullptr)
{
    if (!BlnStart(plugIn, report, bare)) return false;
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

// The curvature tool A1 dragged far: "CurvatureFactorA1" changes and stays
// within -10 ... 10.
[[noreturn]] void BltCurvatureChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    if (!BltOpen(plugIn, report)) E2eFinish(report);
    ON_3dPoint at;
    report.Check(BltToolPoint(u"CurvatureSupportA1", at), "no curvature tool point");
    int x = 0, y = 0;
    const std::string handle = "LengthHandle";
    report.Check(BltFindHandle(at, 40, 1, handle, x, y), "no handle of the curvature tool answers the cursor");
    if (!report.text.empty()) E2eFinish(report);
    const double before = BltGroup()->GetDouble(HevKrWString(u"CurvatureFactorA1"));
    for (const int d : {400, -800}) {
        BltFindHandle(at, 40, 1, handle, x, y);
        BltDrag(x, y, d, d, 40, "curvature-drag.zhm");
        const double factor = BltGroup()->GetDouble(HevKrWString(u"CurvatureFactorA1"));
        report.Check(factor >= -10.0 && factor <= 10.0, "a drag leaves CurvatureFactorA1 " + std::to_string(factor));
        report.Check(factor != before, "the drag of " + handle + " leaves CurvatureFactorA1 as it was");
    }
    E2eFinish(report);
}

// The cross tangent's leg at the start of rail 1: the control net's first
// step away from the rail, at the rail's first control point.
double BltLegAtRailStart(const ON_Brep& blend)
{
    double best = std::numeric_limits<double>::max(), leg = -1.0;
    for (int s = 0; s < blend.m_S.Count(); ++s) {
        ON_NurbsSurface n;
        if (!blend.m_S[s] || !blend.m_S[s]->GetNurbForm(n)) continue;
        const int cu = n.CVCount(0), cv = n.CVCount(1);
        // The corners of the net; the one at (0, 0, 0) starts rail 1.
        const int corners[4][2] = {{0, 0}, {cu - 1, 0}, {0, cv - 1}, {cu - 1, cv - 1}};
        for (const auto& c : corners) {
            ON_3dPoint p;
            n.GetCV(c[0], c[1], p);
            const double d = p.DistanceTo(ON_3dPoint(0, 0, 0));
            if (d >= best) continue;
            best = d;
            // The neighbour along the rail lies on x = 0; the other one is
            // the cross tangent's.
            ON_3dPoint alongU, alongV;
            n.GetCV(c[0] == 0 ? 1 : cu - 2, c[1], alongU);
            n.GetCV(c[0], c[1] == 0 ? 1 : cv - 2, alongV);
            leg = std::fabs(alongU.x) > std::fabs(alongV.x) ? p.DistanceTo(alongU) : p.DistanceTo(alongV);
        }
    }
    return leg;
}

// The tension tool A1 (the flange gauge) dragged by its length handle:
// "TensionFactorA1" becomes what the tool's
// scale says (the dragged leg over the scale, the tool's length), within the
// controller's range (at least 0.01); after OK the
// rebuilt blend's cross tangent at the rail's start is longer for a larger
// factor.
[[noreturn]] void BltTensionChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    std::unique_ptr<ON_Brep> bare;
    if (!BltOpen(plugIn, report, &bare)) E2eFinish(report);
    const ON_Brep* neutral = bare.get();
    // The curvature tools off again: their length handles stand at the same
    // corners.
    E2ePlay("set ShowCurvatureTools=0\n", "tension.zhm", nullptr);
    auto* tool = dynamic_cast<HevKrUI3DFlangeTool*>(BltDialog()->FindTool("TensionToolA1"));
    report.Check(tool != nullptr, "no tension tool A1");
    ON_3dPoint at;
    report.Check(BltToolPoint(u"TensionSupportA1", at), "no tension tool point");
    int x = 0, y = 0;
    const std::string handle = "LengthHandle";
    report.Check(BltFindHandle(at, 150, 2, handle, x, y), "no handle of the tension tool answers the cursor");
    if (!report.text.empty()) E2eFinish(report);
    // Along the tool's direction, away from the corner: the leg lengthens.
    HevKrParValueAccess support(BltGroup(), HevKrWString(u"TensionSupportA1"));
    Krx3DPoint corner;
    Krx3DVector direction;
    support.GetPointAndDirection(corner, direction);
    int ax = 0, ay = 0;
    const double reach = 2.0 * std::max(1.0, tool->GetScale());
    BltPixel(ON_3dPoint(corner[0] + reach * direction[0], corner[1] + reach * direction[1],
                        corner[2] + reach * direction[2]),
             ax, ay);
    const int cx = ax - x, cy = ay - y;
    const double norm = std::max(1.0, std::hypot(cx, cy));
    const size_t from = zh::InputLog().size();
    BltDrag(x, y, static_cast<int>(std::lround(25.0 * cx / norm)), static_cast<int>(std::lround(25.0 * cy / norm)), 15,
            "tension-drag.zhm");
    const double factor = BltGroup()->GetDouble(HevKrWString(u"TensionFactorA1"));
    report.Check(factor >= 0.01, "the drag leaves TensionFactorA1 " + std::to_string(factor));
    // The tool's length is its leg over its scale: what it writes.
    report.Check(std::fabs(factor - std::max(0.01, tool->GetLength())) <= 1e-9,
                 "TensionFactorA1 " + std::to_string(factor) + " against the tool's length " +
                     std::to_string(tool->GetLength()) + " (scale " + std::to_string(tool->GetScale()) + ")");
    report.Check(factor != 1.0, "the drag of " + handle + " leaves TensionFactorA1 at 1:\n" + E2eLogSince(from));
    E2ePlay("dialog OK\n", "tension.zhm", nullptr);
    const ON_Brep* dragged = BltResult();
    report.Check(dragged != nullptr, "no blend after OK");
    // The blend at factor 1 is the model writer's (the run's main check).
    report.Check(neutral != nullptr, "no blend of the model writer's");
    if (dragged && neutral) {
        const double l1 = BltLegAtRailStart(*neutral), lf = BltLegAtRailStart(*dragged);
        report.Check(l1 > 0.0 && lf > 0.0, "no leg at the rail's start");
        report.Check((factor > 1.0) == (lf > l1) && lf != l1, "factor " + std::to_string(factor) + ": leg " +
                                                                    std::to_string(lf) + " against " +
                                                                    std::to_string(l1) + " at factor 1");
    }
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

// A double click on the handle where the support point's position tool
// stands (the handle found there, not at the world's origin) opens the
// tool's position window; a position typed there is stored in
// "Support1Point" as typed, to the last bit, though it lies off the support
// (a typed position is never snapped to geometry).
[[noreturn]] void BltTypedPositionChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    if (!BltOpen(plugIn, report)) E2eFinish(report);
    // The support point is shown while the offset is given by a point.
    const size_t from = zh::InputLog().size();
    E2ePlay("set ShowCurvatureTools=0\nset Offset1Point=1\n", "position.zhm", nullptr);
    auto* tool = dynamic_cast<HevKrUI3DPosTool*>(BltDialog()->FindTool("Support1Point"));
    report.Check(tool != nullptr, "no position tool of Support1Point");
    ON_3dPoint at;
    report.Check(BltToolPoint(u"Support1Point", at), "no support point");
    int x = 0, y = 0;
    const std::string handle = "PositionHandle";
    report.Check(tool && BltFindHandle(at, 40, 1, handle, x, y),
                 "no handle of the position tool answers the cursor:\n" + E2eLogSince(from));
    if (!report.text.empty()) E2eFinish(report);
    // The handle's edit: a double click on it.
    E2ePlay("mouse move left " + std::to_string(x) + " " + std::to_string(y) + "\nmouse dbl left " +
                std::to_string(x) + " " + std::to_string(y) + "\n",
            "position-click.zhm", nullptr);
    HevKrUIDlgEditToolPosWindow* window = tool->GetPositionWindow();
    report.Check(window != nullptr && window->IsVisible(), "a double click on the position handle opens no position window");
    if (!report.text.empty()) E2eFinish(report);
    // Digits no snapping or rounding through floats would keep, 0.25 above
    // the support plate (z = 0).
    const double typed[3] = {-7.123456789012345, 23.45678901234567, 0.25};
    window->GetValue()->SetDoubles({typed[0], typed[1], typed[2]});
    HevKrParValueAccess access(BltGroup(), HevKrWString(u"Support1Point"));
    Krx3DPoint stored;
    access.GetPoint(stored);
    for (int k = 0; k < 3; ++k) {
        report.Check(stored[k] == typed[k], "Support1Point holds " + std::to_string(stored[k]) + " where " +
                                                std::to_string(typed[k]) + " was typed (coordinate " +
                                                std::to_string(k) + ")");
    }
    // The handle stands at the typed point too.
    Krx3DAxis frame;
    tool->GetPositionHandle()->GetAxis(frame);
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    report.Check(origin[0] == typed[0] && origin[1] == typed[1] && origin[2] == typed[2],
                 "the position handle does not stand at the typed point");
    E2eFinish(report);
}

// The blend's selections picked in the controller's order ("Edge1Input",
// "Edge2Input", "Support1Input", "Support2Input"): the first pick of the
// new dialog lands in the first input without a box chosen; an input takes
// any number of items, so the selection ends with its enter and the next
// box is chosen by hand. After each pick exactly the inputs of the order up
// to it hold one item; each selection tool then labels its own input's
// object, its label standing on that object.
[[noreturn]] void BltSelectionOrderChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    if (!BlnStart(plugIn, report, nullptr)) E2eFinish(report);
    const struct {
        const char16_t* input;
        const char* tool;
        const char* pick;
        // The picked object: rail 1 (x = 0), rail 2 (x = 20), Plate1 (z = 0,
        // x <= 0) or Plate2 (rising from x = 20 at 30 degrees).
        int object;
    } steps[4] = {
        {u"Edge1Input", "SelectionEdge1", "pick Plate1 edge 1 at 0,30,0\nenter\n", 0},
        {u"Edge2Input", "SelectionEdge2", "set Edge2Input=pick\npick Plate2 edge 3 at 20,30,0\nenter\n", 1},
        {u"Support1Input", "SelectSupport1", "set Support1Input=pick\npick Plate1 face 0\nenter\n", 2},
        {u"Support2Input", "SelectSupport2", "set Support2Input=pick\npick Plate2 face 0\nenter\n", 3},
    };
    auto filled = [](const char16_t* name) {
        HevKrParUI* group = BltGroup();
        auto* input = group ? dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(HevKrWString(name)).Get()) : nullptr;
        return input ? input->GetBRepAccessCount() : -1;
    };
    // After each pick's enter: the counts of the four inputs.
    std::vector<std::vector<int>> counts;
    const size_t from = zh::InputLog().size();
    for (int k = 0; k < 4; ++k) {
        E2ePlay(std::string(k == 0 ? "!ZorBlend\n" : "") + steps[k].pick, "selection-order.zhm", nullptr);
        std::vector<int> now;
        for (const auto& step : steps) now.push_back(filled(step.input));
        counts.push_back(now);
    }
    report.Check(BltDialog() != nullptr, "no blend dialog runs:\n" + E2eLogSince(from));
    if (!report.text.empty()) E2eFinish(report);
    for (int k = 0; k < 4; ++k) {
        // After the k-th pick exactly the first k + 1 inputs of the order
        // hold one item each.
        std::string seen;
        for (int c : counts[k]) seen += " " + std::to_string(c);
        for (int i = 0; i < 4; ++i) {
            report.Check(counts[k][i] == (i <= k ? 1 : 0), "after pick " + std::to_string(k + 1) + " the inputs hold" +
                                                               seen + ":\n" + E2eLogSince(from));
        }
    }
    auto onObject = [](const Krx3DPoint& p, int object) {
        const double tilt = 30.0 * 3.14159265358979323846 / 180.0;
        const bool alongRail = p[1] >= -1e-6 && p[1] <= 60.0 + 1e-6 && std::fabs(p[2]) < 1e-6;
        switch (object) {
            case 0: return alongRail && std::fabs(p[0]) < 1e-6;
            case 1: return alongRail && std::fabs(p[0] - 20.0) < 1e-6;
            case 2: return std::fabs(p[2]) < 1e-6 && p[0] <= 1e-6 && p[0] >= -40.0 - 1e-6;
            default:
                // On the rising plate: z = (x - 20) tan(tilt), x >= 20.
                return p[0] >= 20.0 - 1e-6 && std::fabs(p[2] - (p[0] - 20.0) * std::tan(tilt)) < 1e-6;
        }
    };
    // Each selection tool labels its own input's object; the labels stand
    // apart (no two on the world's origin, where an unplaced one is).
    std::vector<Krx3DPoint> labels;
    for (const auto& step : steps) {
        auto* tool = dynamic_cast<HevKrUI3DSelectionTool*>(BltDialog()->FindTool(step.tool));
        report.Check(tool != nullptr && tool->GetSelectionHandle() != nullptr, std::string("no selection tool ") + step.tool);
        if (!tool || !tool->GetSelectionHandle()) continue;
        const Krx3DPoint at = tool->GetSelectionHandle()->GetObjectPoint();
        labels.push_back(at);
        report.Check(onObject(at, step.object), std::string("the label of ") + step.tool + " stands at " +
                                                    std::to_string(at[0]) + "," + std::to_string(at[1]) + "," +
                                                    std::to_string(at[2]) + ", off its input's object");
    }
    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const double d = std::hypot(labels[i][0] - labels[j][0], labels[i][1] - labels[j][1], labels[i][2] - labels[j][2]);
            report.Check(d > 1e-6, "two selection labels stand at one point");
        }
    }
    E2eFinish(report);
}

// The coupling elements of the group: each element's point and chordal
// parameter on both rails.
struct BltCoupling {
    Krx3DPoint point[2];
    double chordal[2] = {0.0, 0.0};
};

std::vector<BltCoupling> BltCouplings()
{
    std::vector<BltCoupling> out;
    HevKrParUI* group = BltGroup();
    auto* array = group ? dynamic_cast<HevKrParArray*>(group->FindParameter(HevKrWString(u"CouplingParArray")).Get()) : nullptr;
    if (!array) return out;
    for (int i = 0; i < array->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element;
        if (!array->GetElement(i, element) || !element) continue;
        BltCoupling c;
        const char16_t* points[2] = {u"CouplingSupport1", u"CouplingSupport2"};
        const char16_t* chordals[2] = {u"ChordalParameter1", u"ChordalParameter2"};
        for (int side = 0; side < 2; ++side) {
            HevKrRefPtr<HevKrParValue> value;
            element->FindChildValue(HevKrWString(points[side]), value);
            if (value) {
                HevKrParValueAccess access(value);
                access.GetPoint(c.point[side]);
            }
            c.chordal[side] = element->GetDouble(HevKrWString(chordals[side]));
        }
        out.push_back(c);
    }
    return out;
}

std::string BltCouplingText(const std::vector<BltCoupling>& cs)
{
    std::string t;
    for (const BltCoupling& c : cs) {
        t += "\n  (" + std::to_string(c.point[0][0]) + "," + std::to_string(c.point[0][1]) + "," + std::to_string(c.point[0][2]) +
             ") t=" + std::to_string(c.chordal[0]) + "  (" + std::to_string(c.point[1][0]) + "," +
             std::to_string(c.point[1][1]) + "," + std::to_string(c.point[1][2]) + ") t=" + std::to_string(c.chordal[1]);
    }
    return t;
}

// With the manual coupling chosen, "InsertAfter" of the first handle's
// context menu (a right click on the handle, found where its element's
// point stands) adds exactly one coupling element; its chordal parameter on
// each rail is its point's own position along that rail (y / 60 on the lines
// x = 0 and x = 20), and it lies after the picked element on rail 1.
[[noreturn]] void BltCouplingInsertChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    if (!BltOpen(plugIn, report)) E2eFinish(report);
    const size_t from = zh::InputLog().size();
    // The manual coupling starts empty; its centre insert gives the first
    // element, whose handle is then right-clicked.
    report.Check(E2ePlay("set CouplingCombo=5\nset InsertCenterTool=1\n", "coupling-insert.zhm", nullptr),
                 "choosing the manual coupling logged:\n" + E2eLogSince(from));
    const std::vector<BltCoupling> before = BltCouplings();
    report.Check(before.size() == 1, "the centre insert of the manual coupling made " +
                                         std::to_string(before.size()) + " elements:" + BltCouplingText(before));
    if (!report.text.empty()) E2eFinish(report);
    const BltCoupling picked = before.front();
    int x = 0, y = 0;
    const ON_3dPoint at(picked.point[0][0], picked.point[0][1], picked.point[0][2]);
    report.Check(BltFindHandle(at, 30, 1, "AFirstPos", x, y),
                 "no first handle of a coupling tool answers the cursor round its point:" + BltCouplingText(before));
    HevKrUIContextMenu* menu = BltDialog()->GetCouplingMenu(true);
    int id = -1;
    if (menu) {
        for (int f = 0; f < menu->GetFrameCount(); ++f) {
            HevKrUIContextMenuFrame* frame = menu->GetFrame(f);
            if (!frame) continue;
            for (const auto& e : frame->GetEntries()) {
                if (std::string(e->name.GetData(), static_cast<size_t>(e->name.GetLength())) == "InsertAfter") id = e->firstId;
            }
        }
    }
    report.Check(id >= 0, "the coupling menu has no InsertAfter");
    if (!report.text.empty()) E2eFinish(report);
    // The headless run's popups answer the macro's "menu" items.
    static zh::ScriptedMenuPresenter presenter;
    zh::SetMenuPresenter(&presenter);
    const std::string px = std::to_string(x) + " " + std::to_string(y);
    const size_t menuFrom = zh::InputLog().size();
    report.Check(E2ePlay("menu " + std::to_string(id) + "\nmouse move right " + px + "\nmouse down right " + px +
                             "\nmouse up right " + px + "\n",
                         "coupling-insert.zhm", nullptr),
                 "the insert logged:\n" + E2eLogSince(menuFrom));
    report.Check(presenter.PopupCount() == 1, "the right click showed " + std::to_string(presenter.PopupCount()) + " popups");
    const std::vector<BltCoupling> after = BltCouplings();
    report.Check(after.size() == before.size() + 1, "the insert made " + std::to_string(before.size()) + " elements " +
                                                        std::to_string(after.size()) + ":" + BltCouplingText(after) +
                                                        "\nlog:\n" + E2eLogSince(menuFrom));
    if (after.size() != before.size() + 1) E2eFinish(report);
    // The new element: the one whose rail-1 point none of the old ones has.
    const BltCoupling* added = nullptr;
    for (const BltCoupling& c : after) {
        bool old = false;
        for (const BltCoupling& b : before) old = old || (c.point[0] - b.point[0]).Length() < 1e-9;
        if (!old) added = &c;
    }
    report.Check(added != nullptr, "no new element among:" + BltCouplingText(after));
    if (!added) E2eFinish(report);
    for (int side = 0; side < 2; ++side) {
        const Krx3DPoint& q = added->point[side];
        const double railX = side == 0 ? 0.0 : orvane_e2e::kBlnGap;
        report.Check(std::fabs(q[0] - railX) < 1e-6 && std::fabs(q[2]) < 1e-6 && q[1] > -1e-6 &&
                         q[1] < orvane_e2e::kBlnWidth + 1e-6,
                     "the new element's point is off rail " + std::to_string(side + 1) + ":" + BltCouplingText(after));
        // The chordal parameter of a point on the straight rail: its share
        // of the rail's length.
        report.Check(std::fabs(added->chordal[side] - q[1] / orvane_e2e::kBlnWidth) < 1e-6,
                     "the new element's chordal parameter on rail " + std::to_string(side + 1) +
                         " is not its point's own:" + BltCouplingText(after));
        report.Check(std::fabs(added->chordal[side] - picked.chordal[side]) > 1e-3,
                     "the new element stands on the picked one:" + BltCouplingText(after));
    }
    E2eFinish(report);
}

TEST(BlendToolsRun, TheOrderToolKeepsTheOrderWithinThreeToSixteen)
{
    EXPECT_EXIT(BltOrderChild(), ::testing::ExitedWithCode(0), "");
}

TEST(BlendToolsRun, TheCurvatureToolKeepsItsFactorWithinTen)
{
    EXPECT_EXIT(BltCurvatureChild(), ::testing::ExitedWithCode(0), "");
}

TEST(BlendToolsRun, TheTensionToolWritesItsScaleAndTheCrossTangentFollows)
{
    EXPECT_EXIT(BltTensionChild(), ::testing::ExitedWithCode(0), "");
}

TEST(BlendToolsRun, TheBoundaryPlaneToolMovesThePlaneTheFirstSectionLiesIn)
{
    EXPECT_EXIT(BltBoundaryChild(), ::testing::ExitedWithCode(0), "");
}

TEST(BlendToolsRun, APositionTypedIntoTheSupportPointToolReachesTheParameterExactly)
{
    EXPECT_EXIT(BltTypedPositionChild(), ::testing::ExitedWithCode(0), "");
}

TEST(BlendToolsRun, PicksThroughTheSelectionToolsFillTheInputsInTheControllersOrder)
{
    EXPECT_EXIT(BltSelectionOrderChild(), ::testing::ExitedWithCode(0), "");
}

TEST(BlendToolsRun, InsertAfterOnACouplingHandleAddsOneElementAtItsRailsChordalParameters)
{
    EXPECT_EXIT(BltCouplingInsertChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
