// Fillets that meet a corner from start to end, as a designer makes them,
// played headless from testing/macros/fillet-corners.zhm: the two top edges
// of a box's corner rounded (box-corner.zh3dm: "Top" and the two sides as
// one object "Sides"), undone and redone, judged with stripes, saved,
// reopened and edited by a double click; then a fillet between two plates
// that ends on an adapter (adapter-plates.zh3dm). The plug-in is linked into
// the program, so the checks read the document and the feature manager
// directly. The run is a child process: the plug-in loads once per process.
// The double click of step 4 is the run's, after the macro's reopen: its
// pixel is where the view shows the fillet, which depends on the view's
// size. After the macro the adapter fillet is saved and reopened, its
// definition checked with its "Adapter" input.
//
// After each OK the result object is checked as a closed body: one valid
// shell under OpenCASCADE's analyzer, whose free edges all lie on the
// model's outer limits (the planes where its faces end, and the adapter's
// boundary), so the fillet leaves no hole at its corner; and along every
// edge between a fillet face and another face, at 20 points, the two faces
// meet within the fit tolerance and, where they are meant to be tangent,
// with normals within "NewNormalTolerance" (0.5 degree), measured with
// GeomLProp_SLProps on both faces.
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneClosedBody.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "testing/e2e/E2eFacingPixel.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"
#include "testing/e2e/checks/E2eFeatureChecks.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eFilletObject;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2eOnlyDefinition;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eToolsPlugIn;

// The fillet is fitted to "ApproxTolerance" 0.01; its faces meet within
// that and, where tangent, within "NewNormalTolerance".
constexpr double kCornersFit = 0.01;
constexpr double kCornersNormal = 0.5 * M_PI / 180.0;

std::string Num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

// A plane the model's faces end in: points p with n . p = d.
struct OuterPlane {
    gp_Vec n;
    double d;
};

// What a result object must show as a closed body.
struct BodyLimits {
    std::vector<OuterPlane> planes;  // where free edges may lie
    const CRhinoObject* adapter = nullptr;  // its boundary edges may be free
};

// Distance from the point to the nearest boundary edge of the object's brep.
double BoundaryDistance(const CRhinoObject& object, const gp_Pnt& p)
{
    const ON_Brep* brep = ON_Brep::Cast(object.Geometry());
    double best = 1e300;
    if (!brep) return best;
    const ON_3dPoint q(p.X(), p.Y(), p.Z());
    for (int e = 0; e < brep->m_E.Count(); ++e) {
        double t = 0.0;
        if (brep->m_E[e].GetClosestPoint(q, &t)) best = std::min(best, brep->m_E[e].PointAt(t).DistanceTo(q));
    }
    return best;
}

// The closed-body checks of a result object; what it measured goes to the
// figures text (the run's output).
void CheckClosedBody(const CRhinoObject& object, const BodyLimits& limits, const std::string& label,
                     E2eReport& report, std::string& figures)
{
    const ON_Brep* brep = ON_Brep::Cast(object.Geometry());
    report.Check(brep != nullptr, label + ": the result is no brep");
    if (!brep) return;
    TopoDS_Shape shape;
    std::string why;
    report.Check(zh::ToShape(*brep, 1e-6, shape, nullptr, &why), label + ": no shape: " + why);
    if (shape.IsNull()) return;
    const orvane_test::ClosedBodyFigures body =
        orvane_test::MeasureClosedBody(shape, kCornersFit, [&limits](const gp_Pnt& p) {
            if (limits.adapter && BoundaryDistance(*limits.adapter, p) <= kCornersFit) return true;
            for (const OuterPlane& plane : limits.planes) {
                if (std::fabs(gp_Vec(p.XYZ()).Dot(plane.n) - plane.d) <= kCornersFit) return true;
            }
            return false;
        });
    report.Check(body.valid, label + ": not valid under BRepCheck_Analyzer");
    report.Check(body.shells == 1, label + ": " + std::to_string(body.shells) + " shells");
    report.Check(body.freeEdges > 0, label + ": no free edge at all");
    for (const gp_Pnt& m : body.strayFreeEdges) {
        report.Check(false, label + ": a free edge inside the model through " + Num(m.X()) + "," + Num(m.Y()) + "," +
                                Num(m.Z()));
    }
    figures += label + ": " + std::to_string(body.faces) + " faces, " + std::to_string(body.shells) + " shells, " +
               std::to_string(body.freeEdges) + " free edges, " + std::to_string(body.strayFreeEdges.size()) +
               " inside the model\n";

    // Every edge between a curved face (fillet or corner patch) and a face
    // it is tangent to: within the fit tolerance and 0.5 degree at 20
    // points. Two curved faces that meet at more than 10 degrees inside the
    // edge are a cut (a mitre), not a tangent join: only their position is
    // held, and their angle is reported.
    double worstGap = 0.0, worstAngle = 0.0, worstCut = 0.0;
    int tangent = 0, cuts = 0;
    bool measured = true;
    orvane_test::ForEachCurvedSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& a,
                                                   const TopoDS_Face& b, bool planarA, bool planarB) {
        const orvane_test::SharedEdgeFigures e = orvane_test::MeasureSharedEdge(edge, a, b);
        measured = measured && e.measured;
        worstGap = std::max(worstGap, e.gap);
        if (!planarA && !planarB && e.angle > 10.0 * M_PI / 180.0) {
            ++cuts;
            worstCut = std::max(worstCut, e.angle);
            return;
        }
        ++tangent;
        worstAngle = std::max(worstAngle, e.angle);
    });
    report.Check(measured, label + ": an edge without p-curves on its faces");
    report.Check(tangent > 0, label + ": no edge between a fillet face and another");
    report.Check(worstGap <= kCornersFit, label + ": faces part by " + Num(worstGap) + " along an edge");
    report.Check(worstAngle <= kCornersNormal,
                 label + ": normals part by " + Num(worstAngle * 180.0 / M_PI) + " degrees along an edge");
    figures += label + ": " + std::to_string(tangent) + " tangent edges: gap " + Num(worstGap) + ", normals " +
               Num(worstAngle * 180.0 / M_PI) + " deg; " + std::to_string(cuts) + " cut edges, up to " +
               Num(worstCut * 180.0 / M_PI) + " deg\n";
}

// The one definition: a "HevKrXFillet" of status 0 with the radius, its
// inputs the named objects (a whole object or one of its faces) by input.
void CheckCornerDefinition(double radius, const std::map<std::string, std::string>& inputs,
                           const std::string& when, E2eReport& report)
{
    HevKrFeatureDefinition* d = orvane_e2e::E2eOnlyFilletDefinition(when, report);
    if (!d) return;
    HevKrParList* list = d->GetParameterList();
    report.Check(list && list->GetDouble(HevKrWString(u"Radius")) == radius, when + ": not radius " + Num(radius));
    HevKrFeatureDefinition::InfoList infos;
    d->GetInputInfos(infos, false);
    std::set<std::string> named;
    for (const auto& info : infos) {
        const CRhinoObject* o = info ? info->GetObject() : nullptr;
        if (o) named.insert(o->Attributes().Name().ToUtf8());
    }
    std::string all;
    for (const std::string& n : named) all += "[" + n + "]";
    for (const auto& input : inputs) {
        report.Check(named.count(input.second) == 1, when + ": no input " + input.second + " (" + input.first +
                                                         ") among " + all);
    }
}

// A pixel of the active view showing a fillet face of the object: the
// middle of a fillet face (one off the supports' planes) inside its trims,
// projected, with a clear view of it along the line of sight (checked by
// the pick it makes: the test clicks there and the edit must start).
bool FilletPixel(const CRhinoView& view, const CRhinoObject& fillet, int& x, int& y)
{
    const ON_Viewport& vp = view.ActiveViewport().VP();
    const orvane_e2e::E2eViewPixels pixels(vp);
    if (!pixels.projects) return false;
    const ON_Brep* brep = ON_Brep::Cast(fillet.Geometry());
    if (!brep) return false;
    // A plane's normal is the same everywhere: supports are left out.
    const auto curved = [](const ON_Surface& s) {
        const ON_Interval u = s.Domain(0), v = s.Domain(1);
        ON_3dPoint p0, p1;
        ON_3dVector n0, n1;
        return s.EvNormal(u.ParameterAt(0.2), v.ParameterAt(0.2), p0, n0) &&
               s.EvNormal(u.ParameterAt(0.8), v.ParameterAt(0.8), p1, n1) && n0 * n1 <= 1.0 - 1e-9;
    };
    return orvane_e2e::E2eFacingPixel(
        vp, *brep, curved, [&](const ON_3dPoint& p, int& px, int& py) { return pixels.Pixel(p, px, py); }, x, y);
}

// The box's outer limits: its faces end at x = 0, y = 0 (the far ends of
// the top and of each side) and z = 0 (the sides' feet).
BodyLimits BoxLimits()
{
    return {{{gp_Vec(1, 0, 0), 0.0}, {gp_Vec(0, 1, 0), 0.0}, {gp_Vec(0, 0, 1), 0.0}}, nullptr};
}

// The plates' outer limits: both end at x = 0 and x = L, the floor at
// y = W, the wall at z = W; and the adapter's boundary.
BodyLimits PlateLimits()
{
    using A = orvane_demo::AdapterPlatesLayout;
    return {{{gp_Vec(1, 0, 0), 0.0},
             {gp_Vec(1, 0, 0), A::kLength},
             {gp_Vec(0, 1, 0), A::kWidth},
             {gp_Vec(0, 0, 1), A::kWidth}},
            zh::FindMacroObject("Adapter")};
}

// The whole run in one child: the models written into a fresh folder, the
// plug-in loaded, the macro played with the checks after its items, the
// double-click edit after the reopen.
[[noreturn]] void CornersRunChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    const fs::path work = orvane_e2e::E2eFreshFolder("orvane-corners-");
    for (const char* model : {"box-corner", "adapter-plates"}) {
        QProcess writer;
        writer.start(ORVANE_WRITE_DEMO, {QString("--") + model, QString::fromStdString((work / model).string()) +
                                                                     ".zh3dm"});
        report.Check(writer.waitForFinished(60000) && writer.exitCode() == 0, std::string("the model writer failed on ") + model);
    }
    orvane_e2e::E2eLoadPlugIn(plugIn, report);
    // Every new result is a feature that can be edited, and a double click
    // on one edits it.
    orvane_e2e::E2eParametricFeaturesWithDoubleClick(report);
    zh::SetScreenshotFolder((work / "shots").string());
    if (!report.text.empty()) E2eFinish(report);

    const std::map<std::string, std::string> boxInputs{{"Surface1", "Top"}, {"Surface2", "Sides"}};
    const std::map<std::string, std::string> plateInputs{
        {"Surface1", "Floor"}, {"Surface2", "Wall"}, {"Adapter", "Adapter"}};
    std::map<std::string, std::string> beforeFillet, afterFillet, radius5;
    std::string filletId, figures;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_CORNERS_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    int undoSteps = 0;
    const bool clean = E2ePlay(macro, "fillet-corners.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what == "!_Open box-corner.zh3dm") {
            beforeFillet = orvane_test::ObjectBytes(*d);
            undoSteps = d->UndoRecordCount();
        } else if (what == "screenshot box-corner") {
            afterFillet = orvane_test::ObjectBytes(*d);
            report.Check(d->UndoRecordCount() == undoSteps + 1,
                         "the box fillet left " + std::to_string(d->UndoRecordCount() - undoSteps) + " undo steps");
            CheckCornerDefinition(5.0, boxInputs, "the box fillet", report);
            const CRhinoObject* fillet = E2eFilletObject();
            report.Check(fillet != nullptr, "the box fillet: no result object");
            if (fillet) {
                filletId = orvane_test::IdText(fillet->ModelObjectId());
                CheckClosedBody(*fillet, BoxLimits(), "box corner, radius 5", report, figures);
            }
        } else if (what == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*d) == beforeFillet,
                         "one undo does not give back the bytes before the fillet");
            report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(),
                         "one undo leaves a definition in the feature manager");
        } else if (what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == afterFillet, "one redo does not bring back the ids and bytes");
            CheckCornerDefinition(5.0, boxInputs, "after the redo", report);
        } else if (what == "!_Open box-corner-fillet.zh3dm") {
            // The reopened fillet as saved, then edited by a double click.
            CheckCornerDefinition(5.0, boxInputs, "after the reopen", report);
            const CRhinoObject* fillet = E2eFilletObject();
            report.Check(fillet && orvane_test::IdText(fillet->ModelObjectId()) == filletId,
                         "the fillet's id changed on reopen");
            if (!fillet) return;
            d->UnselectAll();
            int x = 0, y = 0;
            report.Check(FilletPixel(*d->ActiveView(), *fillet, x, y), "no pixel of the view shows the fillet");
            orvane_e2e::E2eDoubleClickStartsAnEdit(x, y, report);
            radius5 = orvane_test::ObjectBytes(*d);
            const int steps = d->UndoRecordCount();
            size_t from = zh::InputLog().size();
            report.Check(E2ePlay("set Radius=4\ndialog OK\n", "edit.zhm", nullptr),
                         "the edit logged:\n" + E2eLogSince(from));
            CheckCornerDefinition(4.0, boxInputs, "after the edit", report);
            report.Check(d->UndoRecordCount() == steps + 1,
                         "the edit left " + std::to_string(d->UndoRecordCount() - steps) + " undo steps");
            if (const CRhinoObject* edited = E2eFilletObject()) {
                CheckClosedBody(*edited, BoxLimits(), "box corner, radius 4", report, figures);
            }
            report.Check(E2ePlay("!_Undo\n", "edit.zhm", nullptr), "the undo of the edit logged");
            report.Check(orvane_test::ObjectBytes(*d) == radius5, "one undo does not give back the radius-5 bytes");
        } else if (what == "screenshot adapter") {
            CheckCornerDefinition(5.0, plateInputs, "the adapter fillet", report);
            const CRhinoObject* fillet = E2eFilletObject();
            report.Check(fillet != nullptr, "the adapter fillet: no result object");
            if (fillet) CheckClosedBody(*fillet, PlateLimits(), "plates and adapter, radius 5", report, figures);
        }
    });
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    // The adapter fillet saved and reopened: its definition with the
    // adapter among its inputs, its result still a closed body.
    {
        const size_t from = zh::InputLog().size();
        report.Check(E2ePlay("!_SaveAs adapter-fillet.zh3dm\n!_Open adapter-fillet.zh3dm\n", "reopen.zhm", nullptr),
                     "the adapter fillet's save and reopen logged:\n" + E2eLogSince(from));
        CheckCornerDefinition(5.0, plateInputs, "the adapter fillet after the reopen", report);
        const CRhinoObject* fillet = E2eFilletObject();
        report.Check(fillet != nullptr, "the reopened adapter fillet: no result object");
        if (fillet) CheckClosedBody(*fillet, PlateLimits(), "plates and adapter, reopened", report, figures);
    }
    std::fprintf(stderr, "%s", figures.c_str());

    // The screenshots against their goldens.
    orvane_e2e::E2eCheckTextGoldens({"box-corner", "box-corner-stripes", "adapter"}, work / "shots",
                                    ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder(), report);
    E2eFinish(report);
}

TEST(FilletCornersRun, TheMacroClosesTheBoxCornerAndTheAdapterGap)
{
    EXPECT_EXIT(CornersRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
