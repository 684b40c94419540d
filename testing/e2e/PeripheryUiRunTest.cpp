// The modelling tools and the options as a designer meets them, on
// periphery-ui.zh3dm, played headless from testing/macros/periphery-ui.zhm:
// the half mirrored into one symmetric surface through the control-point
// modelling command and its dialog, its net scaled by a Ctrl+Shift drag of
// one corner point, undone and redone; F5 bound to the
// fillet on the options' keyboard page, then pressed; a radial menu opened
// with Ctrl+Alt and the left button and its blend item released on; the
// view compass hovered and clicked on its +Z arrow; F1 in the fillet's
// dialog; saved and reopened.
// The plug-in is linked into the program, so the checks read the document
// directly. The run is a child process: the plug-in loads once per process.
//
// Measured apart from the tools' code: every control point of the mirrored
// surface has its mirror image about y = 0 among them (1e-12); every point
// of a 21 x 21 grid on the original half lies within the fitting tolerance
// of the result (nearest points found by a grid and Newton steps written
// here); the result reaches y = -30 as far as the half reaches y = 30; the
// scaled net is the mirrored one scaled about its box centre by the factor
// of the drag's travel projected on the line from the centre through the
// dragged point (1e-9), the mirror pairs kept (1e-12); one
// undo step for the whole command, the bytes around the undo, the redo and
// the reopen; after F5 the fillet, and only it, waits for its first surface;
// after the radial menu the blend alone; after the compass click the view
// looks along (0, 0, -1) (1e-9); after F1 the help window shows
// qthelp://orvane/doc/CmdDlgFillet.html.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QPair>
#include <QUrl>
#include <QWidget>

#include "framework/HevKrGlobalOptions.h"
#include "host/plugin/ZorPlugInTrace.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "qtui/app/OrvaneHelpWindow.h"
#include "qtui/app/ZorRadialMenu.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvanePeripheryUiModel.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"
#include "zorhost/ToolDialogKey.h"

namespace {

using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;

const ON_Surface* PuHalf(const CRhinoDoc& doc)
{
    for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(doc)) {
        if (o->Attributes().Name().ToUtf8() != "Half") continue;
        const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
        return brep && brep->FaceCount() == 1 ? brep->Face(0)->SurfaceOf() : nullptr;
    }
    return nullptr;
}

// The distance from p to the surface: the nearest of a 60 x 60 grid, then
// Newton steps on the squared distance's gradient, kept inside the domain.
double PuDistance(const ON_Surface& s, const ON_3dPoint& p)
{
    const ON_Interval U = s.Domain(0), V = s.Domain(1);
    double bu = U.Mid(), bv = V.Mid(), best = 1e300;
    for (int i = 0; i <= 60; ++i) {
        for (int j = 0; j <= 60; ++j) {
            const double u = U.ParameterAt(i / 60.0), v = V.ParameterAt(j / 60.0);
            const double d = s.PointAt(u, v).DistanceTo(p);
            if (d < best) best = d, bu = u, bv = v;
        }
    }
    for (int k = 0; k < 30; ++k) {
        ON_3dPoint q;
        ON_3dVector su, sv;
        if (!s.Ev1Der(bu, bv, q, su, sv)) break;
        const ON_3dVector r = q - p;
        const double a = su * su, b = su * sv, c = sv * sv, det = a * c - b * b;
        if (!(std::fabs(det) > 1e-300)) break;
        const double gu = r * su, gv = r * sv;
        bu = std::clamp(bu - (c * gu - b * gv) / det, U.Min(), U.Max());
        bv = std::clamp(bv - (a * gv - b * gu) / det, V.Min(), V.Max());
    }
    return std::min(best, s.PointAt(bu, bv).DistanceTo(p));
}

// The mirrored half: a NURBS surface whose control points pair off about
// y = 0, covering the original half and reaching as far on the other side.
// The control points of the half's surface, row by row; empty (reported)
// when it has no NURBS form.
std::vector<ON_3dPoint> PuControlPoints(const CRhinoDoc& doc, const std::string& when, E2eReport& report,
                                        ON_NurbsSurface& nurbs)
{
    const ON_Surface* s = PuHalf(doc);
    std::vector<ON_3dPoint> points;
    report.Check(s && s->GetNurbForm(nurbs), when + ": no half as a NURBS surface");
    if (!s || nurbs.CVCount(0) < 2) return points;
    for (int i = 0; i < nurbs.CVCount(0); ++i) {
        for (int j = 0; j < nurbs.CVCount(1); ++j) {
            ON_3dPoint p;
            nurbs.GetCV(i, j, p);
            points.push_back(p);
        }
    }
    return points;
}

// The mirrored half (its control points answered): a NURBS surface whose
// control points pair off about y = 0, covering the original half and
// reaching as far on the other side.
std::vector<ON_3dPoint> PuCheckMirrored(const CRhinoDoc& doc, const std::string& when, E2eReport& report,
                                        std::string& figures)
{
    ON_NurbsSurface nurbs;
    const std::vector<ON_3dPoint> points = PuControlPoints(doc, when, report, nurbs);
    if (points.empty()) return points;
    double lowestY = 1e300;
    for (const ON_3dPoint& p : points) lowestY = std::min(lowestY, p.y);
    const double worstPair = orvane_e2e::CpnWorstMirrorPairAboutY0(points);
    report.Check(worstPair <= 1e-12, when + ": a control point's mirror image is " + std::to_string(worstPair) +
                                         " from every control point");
    using L = orvane_demo::PeripheryUiLayout;
    report.Check(std::fabs(lowestY + L::kHalfDepth) <= 1e-9,
                 when + ": the net reaches y = " + std::to_string(lowestY) + ", not " + std::to_string(-L::kHalfDepth));
    // The original half, from the model writer's own control points.
    ON_NurbsSurface half(3, false, 4, 4, 4, 4);
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 6; ++k) half.SetKnot(0, k, knots[k]), half.SetKnot(1, k, knots[k]);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double c[3];
            orvane_demo::PeripheryUiHalfPoint(i, j, c);
            half.SetCV(i, j, ON_3dPoint(c[0], c[1], c[2]));
        }
    }
    double worstCover = 0.0;
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) worstCover = std::max(worstCover, PuDistance(nurbs, half.PointAt(i / 20.0, j / 20.0)));
    }
    report.Check(worstCover <= 0.01, when + ": the half lies up to " + std::to_string(worstCover) + " from the result");
    char line[200];
    std::snprintf(line, sizeof line, "%s: %d x %d control points, mirror pairs within %.3g, half within %.6f\n",
                  when.c_str(), nurbs.CVCount(0), nurbs.CVCount(1), worstPair, worstCover);
    figures += line;
    return points;
}

// The scale drag of the mirrored net's point `dragged` by the world vector
// `travel` (the cursor's, in the Top view's plane), with Ctrl and Shift: a
// uniform scaling about the centre of the net's box by the factor h that
// puts the dragged point at the foot of its dragged place on the line from
// the centre through it. Every control point must be C + h (P - C) of its
// mirrored place P (1e-9), the net still mirror-symmetric.
void PuCheckScaled(const CRhinoDoc& doc, const std::vector<ON_3dPoint>& mirrored, std::size_t dragged,
                   const ON_3dVector& travel, const std::string& when, E2eReport& report, std::string& figures)
{
    ON_NurbsSurface nurbs;
    const std::vector<ON_3dPoint> points = PuControlPoints(doc, when, report, nurbs);
    report.Check(points.size() == mirrored.size() && dragged < mirrored.size(),
                 when + ": the net has " + std::to_string(points.size()) + " control points, not " +
                     std::to_string(mirrored.size()));
    if (points.size() != mirrored.size() || dragged >= mirrored.size()) return;
    ON_3dPoint low = mirrored.front(), high = mirrored.front();
    for (const ON_3dPoint& p : mirrored) {
        low = ON_3dPoint(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = ON_3dPoint(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    const ON_3dPoint c = (low + high) * 0.5;
    const ON_3dPoint po = mirrored[dragged];
    const ON_3dPoint pn = po + travel;
    const double h = ((pn - c) * (po - c)) / ((po - c) * (po - c));
    double worst = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k)
        worst = std::max(worst, points[k].DistanceTo(c + (mirrored[k] - c) * h));
    report.Check(h > 1.5 && worst <= 1e-9, when + ": the points lie up to " + std::to_string(worst) +
                                               " from the scaling by " + std::to_string(h));
    const double worstPair = orvane_e2e::CpnWorstMirrorPairAboutY0(points);
    report.Check(worstPair <= 1e-12, when + ": a control point's mirror image is " + std::to_string(worstPair) +
                                         " from every control point");
    char line[240];
    std::snprintf(line, sizeof line,
                  "%s: scaled by %.6f about (%.6f, %.6f, %.6f), points within %.3g, mirror pairs within %.3g\n",
                  when.c_str(), h, c.x, c.y, c.z, worst, worstPair);
    figures += line;
}

// The radial menus shown.
std::vector<const ZorRadialMenu*> PuShownRadialMenus()
{
    std::vector<const ZorRadialMenu*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (const auto* menu = qobject_cast<const ZorRadialMenu*>(w); menu && menu->isVisible()) shown.push_back(menu);
    }
    return shown;
}

// The running commands' names, joined by spaces.
std::string PuRunningNames()
{
    std::string names;
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        if (!names.empty()) names += ' ';
        names += ToUtf8StdString(name);
    }
    return names;
}

[[noreturn]] void PeripheryUiRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened =
        orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-periphery-ui-", "periphery-ui.zh3dm", "--periphery-ui");
    if (!opened) E2eFinish(report);
    std::string figures;
    // The designer has switched the display options ("Enable Display
    // Options": the view compass shows) and the marking menus ("Marking
    // Menus": Ctrl+Alt and a button open the radial menu) on in the
    // plug-in's menu.
    for (const char16_t* key : {u"CadSystemUiEnableDisplayOptions", u"CadSystemUiEnableRadialMenu"}) {
        const HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(key));
        report.Check(bool(option), "no option " + ToUtf8StdString(HevKrWString(key)));
        if (option) option->SetBool(true);
    }
    // The help window finds the collection beside an installed plug-in; a
    // function key typed while a tool dialog is up goes to it, as zorhost
    // hands it over.
    ZorSetFrameworkPlugInFolder(u"" ORVANE_E2E_PLUGIN_FOLDER);
    zh::SetKeyWindowDeliverer([](int key, bool shift, bool ctrl, bool alt) {
        return zorhost::DeliverFunctionKeyToToolDialog(key, shift, ctrl, alt);
    });
    // The macro's pixels are those of zorhost's views at --size 1024x768; the
    // Top view's are taken while the modelling dialog sits in its panel
    // beside the views, which narrows them.
    CRhinoView* top = orvane_e2e::E2eViewNamed(*opened, u"Top");
    report.Check(top && orvane_e2e::E2eFitViewAsZorhost(*top, orvane_e2e::kE2eZorhostViewWidthBesideControlPoints),
                 "the Top view cannot take zorhost's size beside the modelling dialog");
    CRhinoView* perspective = orvane_e2e::E2eViewNamed(*opened, u"Perspective");
    report.Check(perspective && orvane_e2e::E2eFitViewAsZorhost(*perspective),
                 "the Perspective view cannot take zorhost's size");
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    std::map<std::string, std::string> after, beforeSave;
    const int records = opened->UndoRecordCount();
    const unsigned int openedSerial = opened->RuntimeSerialNumber();
    const std::size_t logStart = zh::InputLog().size();
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_PERIPHERY_UI_MACRO);
    report.Check(!macro.empty(), "the macro periphery-ui.zhm cannot be read");
    bool filletWaited = false, menuRan = false, lookedDown = false, helpShown = false;
    int oks = 0;
    // The mirrored net, the dragged point's index in it, the cursor's travel.
    std::vector<ON_3dPoint> mirrored;
    std::size_t dragged = 0;
    int downX = 0, downY = 0;
    bool hovered = false, pressed = false, released = false;
    ON_3dVector travel(0.0, 0.0, 0.0);
    const bool clean = E2ePlay(macro, "periphery-ui.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        CRhinoView* view = doc ? doc->ActiveView() : nullptr;
        if (!doc || !view) return;
        const ON_Viewport& vp = view->ActiveViewport().VP();
        const std::string said = zh::WriteMacroItem(item);
        const bool mouse = item.kind == zh::InputKind::Mouse && item.mouseButton == zh::MouseButton::Left;
        if (said == "dialog Apply") {
            mirrored = PuCheckMirrored(*doc, "after the mirror", report, figures);
        } else if (mouse && item.mouseAction == zh::MouseAction::Move && !hovered) {
            // The pointer comes to rest on the mirrored net's control point at
            // the half's corner (kHalfX1, kHalfDepth): the macro's pixel is
            // that point's as the Top view projects it, within a pixel.
            using L = orvane_demo::PeripheryUiLayout;
            hovered = true;
            bool found = false;
            for (std::size_t k = 0; k < mirrored.size() && !found; ++k) {
                if (mirrored[k].DistanceTo(ON_3dPoint(L::kHalfX1, L::kHalfDepth, L::kHalfHeight)) <= 1e-9) {
                    dragged = k;
                    found = true;
                }
            }
            double x = 0.0, y = 0.0;
            found = found && orvane_e2e::CpnViewPixel(vp, mirrored[dragged], x, y);
            char text[160];
            std::snprintf(text, sizeof text, "the corner's control point shows at %.2f, %.2f", x, y);
            report.Check(found && std::fabs(x - item.x) <= 1.0 && std::fabs(y - item.y) <= 1.0, said + ": " + text);
            figures += std::string(text) + ", the macro rests at " + std::to_string(item.x) + ", " +
                       std::to_string(item.y) + "\n";
        } else if (mouse && item.mouseAction == zh::MouseAction::Down && item.ctrl && item.alt) {
            // Ctrl+Alt and the left button: radial menu 1 opens at the cursor.
            const std::vector<const ZorRadialMenu*> menus = PuShownRadialMenus();
            report.Check(menus.size() == 1, said + ": " + std::to_string(menus.size()) + " radial menus shown, not one");
            report.Check(PuRunningNames().empty(), said + ": a command runs while the menu is up: " + PuRunningNames());
        } else if (mouse && item.mouseAction == zh::MouseAction::Move && pressed && released && item.x == 280) {
            const std::vector<const ZorRadialMenu*> menus = PuShownRadialMenus();
            const QPair<int, int> hoveredItem = menus.size() == 1 ? menus.front()->hoveredItem() : QPair<int, int>(-1, -1);
            figures += "over the radial menu: ring " + std::to_string(hoveredItem.first) + ", item " +
                       std::to_string(hoveredItem.second) + "\n";
            report.Check(hoveredItem.second == 2, said + ": the pointer is not over the ring's third item");
        } else if (mouse && item.mouseAction == zh::MouseAction::Up && item.x == 280) {
            // Released on the blend: the menu closes and the blend waits for
            // its first surface.
            QCoreApplication::processEvents();
            report.Check(PuShownRadialMenus().empty(), said + ": the radial menu stays up");
            figures += "after the radial menu: " + PuRunningNames() + "\n";
            menuRan = PuRunningNames() == "Blend";
        } else if (mouse && item.mouseAction == zh::MouseAction::Up && item.x == 411) {
            // A click on the compass's +Z arrow: the view looks from above.
            ON_3dVector d = vp.CameraDirection();
            d.Unitize();
            char text[160];
            std::snprintf(text, sizeof text, "after the compass click the view looks along (%.9f, %.9f, %.9f)\n", d.x,
                          d.y, d.z);
            figures += text;
            lookedDown = (d - ON_3dVector(0, 0, -1)).Length() <= 1e-9;
        } else if (said == "key 112") {
            QCoreApplication::processEvents();
            OrvaneHelpWindow& help = OrvaneHelpWindow::GetInstance();
            const QString source = help.browser() != nullptr ? help.browser()->source().toString() : QString();
            figures += "after F1 in the fillet's dialog the help shows " + source.toStdString() + "\n";
            helpShown = help.isVisible() && source == QStringLiteral("qthelp://orvane/doc/CmdDlgFillet.html");
            report.Check(PuRunningNames() == "Fillet", said + ": the fillet does not wait in its dialog");
        } else if (mouse && item.mouseAction == zh::MouseAction::Down && !pressed) {
            pressed = true;
            report.Check(item.ctrl && item.shift && !item.alt, said + ": the scale drag is not made with Ctrl and Shift");
            downX = item.x, downY = item.y;
        } else if (mouse && item.mouseAction == zh::MouseAction::Up && pressed && !released) {
            released = true;
            report.Check(orvane_e2e::CpnPixelMove(vp, item.x - downX, item.y - downY, travel),
                         said + ": the Top view's pixels do not convert into the world");
        } else if (said == "dialog OK" && ++oks == 1) {
            // The modelling dialog's panel gone, zorhost's views have their
            // width back.
            report.Check(top && orvane_e2e::E2eFitViewAsZorhost(*top), "the Top view cannot take zorhost's size");
            after = orvane_test::ObjectBytes(*doc);
            report.Check(doc->UndoRecordCount() == records + 1,
                         "the modelling left " + std::to_string(doc->UndoRecordCount() - records) + " undo steps");
            report.Check(after != before, "the modelling changed no object");
            report.Check(released, "no scale drag before OK");
            PuCheckScaled(*doc, mirrored, dragged, travel, "after the scaling", report, figures);
        } else if (said == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*doc) == before, "one undo does not give back every object's bytes");
        } else if (said == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*doc) == after, "one redo does not bring back the ids and bytes");
            PuCheckScaled(*doc, mirrored, dragged, travel, "after the redo", report, figures);
        } else if (said == "key 116") {
            // F5's command waits for its first surface: the fillet, alone.
            const std::vector<HevKrWString> running = HevKrCommandStarter::Instance().GetRunningNames();
            filletWaited = running.size() == 1 && running.front() == HevKrWString(u"Fillet");
        } else if (said.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        }
    });
    report.Check(clean, "the macro periphery-ui.zhm logged:\n" + E2eLogSince(logStart));
    report.Check(filletWaited, "F5 did not start the fillet");
    report.Check(menuRan, "the radial menu's item did not start the blend");
    report.Check(lookedDown, "the compass click did not turn the view to look from above");
    report.Check(helpShown, "F1 in the fillet's dialog did not show its help page");
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "a command still runs after the macro");
    CRhinoDoc* reopened = RhinoApp().ActiveDoc();
    report.Check(reopened != nullptr && reopened->RuntimeSerialNumber() != openedSerial, "no reopened document");
    if (reopened != nullptr && reopened->RuntimeSerialNumber() != openedSerial) {
        report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
        PuCheckScaled(*reopened, mirrored, dragged, travel, "after the reopen", report, figures);
    }
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"modelling-tools", "radial-menu", "compass-hover"}, std::filesystem::current_path() / "shots",
                                    ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder(), report);
    E2eFinish(report);
}

TEST(PeripheryUiRun, TheHalfMirroredAndScaledF5TheRadialMenuTheCompassAndF1UndoAndReopen)
{
    EXPECT_EXIT(PeripheryUiRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
