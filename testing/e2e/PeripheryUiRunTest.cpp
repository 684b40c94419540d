// The modelling tools and the options as a designer meets them, on
// periphery-ui.zh3dm, played headless from testing/macros/periphery-ui.zhm:
// the half mirrored into one symmetric surface through the control-point
// modelling command and its dialog, undone and redone; F5 bound to the
// fillet on the options' keyboard page, then pressed; saved and reopened.
// The plug-in is linked into the program, so the checks read the document
// directly. The run is a child process: the plug-in loads once per process.
//
// Measured apart from the tools' code: every control point of the mirrored
// surface has its mirror image about y = 0 among them (1e-12); every point
// of a 21 x 21 grid on the original half lies within the fitting tolerance
// of the result (nearest points found by a grid and Newton steps written
// here); the result reaches y = -30 as far as the half reaches y = 30; one
// undo step for the whole command, the bytes around the undo, the redo and
// the reopen; after F5 the fillet, and only it, waits for its first surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "interaction/commands/HevKrCommandStarter.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvanePeripheryUiModel.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"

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
void PuCheckMirrored(const CRhinoDoc& doc, const std::string& when, E2eReport& report, std::string& figures)
{
    const ON_Surface* s = PuHalf(doc);
    ON_NurbsSurface nurbs;
    report.Check(s && s->GetNurbForm(nurbs), when + ": no half as a NURBS surface");
    if (!s || nurbs.CVCount(0) < 2) return;
    std::vector<ON_3dPoint> points;
    for (int i = 0; i < nurbs.CVCount(0); ++i) {
        for (int j = 0; j < nurbs.CVCount(1); ++j) {
            ON_3dPoint p;
            nurbs.GetCV(i, j, p);
            points.push_back(p);
        }
    }
    double worstPair = 0.0, lowestY = 1e300;
    for (const ON_3dPoint& p : points) {
        double nearest = 1e300;
        for (const ON_3dPoint& q : points) nearest = std::min(nearest, q.DistanceTo(ON_3dPoint(p.x, -p.y, p.z)));
        worstPair = std::max(worstPair, nearest);
        lowestY = std::min(lowestY, p.y);
    }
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
}

[[noreturn]] void PeripheryUiRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened =
        orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-periphery-ui-", "periphery-ui.zh3dm", "--periphery-ui");
    if (!opened) E2eFinish(report);
    std::string figures;
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    std::map<std::string, std::string> after, beforeSave;
    const int records = opened->UndoRecordCount();
    const unsigned int openedSerial = opened->RuntimeSerialNumber();
    const std::size_t logStart = zh::InputLog().size();
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_PERIPHERY_UI_MACRO);
    report.Check(!macro.empty(), "the macro periphery-ui.zhm cannot be read");
    bool filletWaited = false;
    int oks = 0;
    const bool clean = E2ePlay(macro, "periphery-ui.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        if (!doc) return;
        const std::string said = zh::WriteMacroItem(item);
        if (said == "dialog OK" && ++oks == 1) {
            after = orvane_test::ObjectBytes(*doc);
            report.Check(doc->UndoRecordCount() == records + 1,
                         "the modelling left " + std::to_string(doc->UndoRecordCount() - records) + " undo steps");
            report.Check(after != before, "the modelling changed no object");
            PuCheckMirrored(*doc, "after the mirror", report, figures);
        } else if (said == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*doc) == before, "one undo does not give back every object's bytes");
        } else if (said == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*doc) == after, "one redo does not bring back the ids and bytes");
            PuCheckMirrored(*doc, "after the redo", report, figures);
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
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "a command still runs after the macro");
    CRhinoDoc* reopened = RhinoApp().ActiveDoc();
    report.Check(reopened != nullptr && reopened->RuntimeSerialNumber() != openedSerial, "no reopened document");
    if (reopened != nullptr && reopened->RuntimeSerialNumber() != openedSerial) {
        report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
        PuCheckMirrored(*reopened, "after the reopen", report, figures);
    }
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"modelling-tools"}, std::filesystem::current_path() / "shots",
                                    ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder(), report);
    E2eFinish(report);
}

TEST(PeripheryUiRun, TheHalfMirroredIntoOneSymmetricSurfaceAndF5BoundToTheFilletUndoAndReopen)
{
    EXPECT_EXIT(PeripheryUiRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
