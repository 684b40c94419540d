// zorhost's window code and the plug-in in this process play the mesh
// projection's macro (testing/macros/kernel-periphery.zhm) on
// kernel-periphery.zh3dm as a person would: under xvfb-run with Mesa's
// software renderer, a 1024 x 768 window. The guide is projected onto the
// scan along z through the command and its dialog, undone, redone, saved
// and reopened. The document is read directly: the projection's one result
// object holds two pieces, every one of 40 samples of each near the scan
// (nearest points over every triangle, worked out here), one end of each on
// the hole's rim seen along z; the bytes around the undo, the redo and the
// reopen; the picture against testing/golden/mesh-projection.png. After the
// reopen the run double-clicks the projected piece where the view shows it
// and confirms the edit's dialog: the same two pieces, one undo step, and
// that undo gives back the bytes before the edit. Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "testing/e2e/E2ePipeRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/KrxScanCylinder.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneKernelPeripheryModel.h"
#include "zorhost/Host.h"

namespace {

constexpr const char* kZkpSaved = "kernel-periphery-projected.zh3dm";

struct ZkpRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    bool projected = false, reopened = false, edited = false, undone = false;
};

// The projection's one result object (neither the scan nor the guide).
const CRhinoObject* ZkpResult(const CRhinoDoc& doc)
{
    const CRhinoObject* found = nullptr;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->IsDeleted() || !ON_Curve::Cast(o->Geometry())) continue;
        const std::string name = o->Attributes().Name().ToUtf8();
        if (name == "Guide") continue;
        if (found) return nullptr;
        found = o;
    }
    return found;
}

ON_3dPoint ZkpClosestOnTriangle(const ON_3dPoint& p, const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c)
{
    // Ericson's region walk over the triangle's vertices, edges and inside.
    const ON_3dVector ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab * ap, d2 = ac * ap;
    if (d1 <= 0 && d2 <= 0) return a;
    const ON_3dVector bp = p - b;
    const double d3 = ab * bp, d4 = ac * bp;
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const ON_3dVector cp = p - c;
    const double d5 = ab * cp, d6 = ac * cp;
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

double ZkpDistanceToMesh(const ON_Mesh& mesh, const ON_3dPoint& p)
{
    double best = INFINITY;
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        const ON_3dPoint a(mesh.m_V[face.vi[0]]), b(mesh.m_V[face.vi[1]]), c(mesh.m_V[face.vi[2]]);
        best = std::min(best, ZkpClosestOnTriangle(p, a, b, c).DistanceTo(p));
    }
    return best;
}

// The projection's result after a step: the one object besides the scan and
// the guide, as two pieces near the scan, each with one end on the rim.
void ZkpCheckPieces(const CRhinoDoc& doc, const std::string& when, ZkpRun& run)
{
    const ON_Mesh* scan = nullptr;
    std::vector<const ON_Curve*> results;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->IsDeleted()) continue;
        const std::string name = o->Attributes().Name().ToUtf8();
        if (name == "Scan") scan = ON_Mesh::Cast(o->Geometry());
        else if (name != "Guide" && ON_Curve::Cast(o->Geometry())) results.push_back(ON_Curve::Cast(o->Geometry()));
    }
    if (!scan || results.size() != 1) {
        run.faults.push_back(when + ": no scan, or " + std::to_string(results.size()) + " results, not 1");
        return;
    }
    std::vector<const ON_Curve*> pieces;
    const ON_PolyCurve* chain = ON_PolyCurve::Cast(results.front());
    const double tolerance = doc.ModelAbsoluteTolerance();
    if (chain) {
        for (int i = 0; i < chain->Count(); ++i) {
            // A run of meeting segments is one piece.
            if (pieces.empty() || (i > 0 && chain->HasGapAt(i - 1, tolerance))) pieces.push_back(chain->SegmentCurve(i));
        }
    } else {
        pieces.push_back(results.front());
    }
    if (pieces.size() != 2) run.faults.push_back(when + ": " + std::to_string(pieces.size()) + " pieces, not 2");
    const ScanCylinder::Shape shape = orvane_demo::KernelPeripheryScanShape();
    const ScanCylinder::Box rim = ScanCylinder::HoleBox(shape);
    // The approximation tolerance of the projection's defaults, the scan's
    // chord error and rounding.
    const double bound = 0.001 + ScanCylinder::ChordError(shape) + 1e-5;
    double worst = 0.0;
    int rimEnds = 0;
    for (const ON_Curve* piece : pieces) {
        const ON_Interval d = piece->Domain();
        for (int i = 0; i <= 40; ++i) worst = std::max(worst, ZkpDistanceToMesh(*scan, piece->PointAt(d.ParameterAt(i / 40.0))));
        for (const ON_3dPoint& q : {piece->PointAtStart(), piece->PointAtEnd()})
            rimEnds += ScanCylinder::DistanceToRim(rim, q.x, q.y) <= 0.001 ? 1 : 0;
    }
    if (worst > bound) run.faults.push_back(when + ": a piece strays " + std::to_string(worst) + " from the scan");
    if (rimEnds != 2) run.faults.push_back(when + ": " + std::to_string(rimEnds) + " piece ends on the rim, not 2");
    char line[160];
    std::snprintf(line, sizeof line, "%s: %zu pieces, largest distance from the scan %.6f (bound %.6f)\n", when.c_str(),
                  pieces.size(), worst, bound);
    run.figures += line;
}

ZkpRun ZkpRunTheMacro(const QString& folder)
{
    ZkpRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "kernel-periphery.zh3dm", (folder + "/run.zhm").toStdString());
    // After the reopen the run double-clicks the projection where the view
    // shows it (found then, on the reopened document), then the edit's items.
    zorhost_test::ZmrWriteScriptWithTail(
        ZH_KERNEL_PERIPHERY_MACRO, options.script,
        "\n# The edit of the reopened projection, after the run's double click on it.\nidle\ndialog OK\n!_Undo\n");
    const std::unique_ptr<zorhost::Host> host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    if (!host->Window() || !zorhost_test::ZwrSwitchDoubleClickEditingOn(*host->Window()))
        run.faults.push_back("no double-click editing to switch on");
    std::map<std::string, std::string> before, after, beforeSave, beforeEdit;
    int editSteps = 0;
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (run.reopened && !run.edited && item.kind == zh::InputKind::Idle) {
            // The double click on the first piece's middle, as a person
            // makes it after zooming in on the projection.
            const CRhinoObject* result = ZkpResult(*doc);
            CRhinoView* view = RhinoApp().ActiveView();
            int x = 0, y = 0;
            bool seen = result && view && orvane_e2e::E2eZoomInOn(*view, result->Geometry()->BoundingBox(), 300.0);
            if (seen) {
                const ON_Curve* curve = ON_Curve::Cast(result->Geometry());
                const ON_PolyCurve* chain = ON_PolyCurve::Cast(curve);
                const ON_Curve* piece = chain && chain->Count() > 0 ? chain->SegmentCurve(0) : curve;
                seen = piece && zorhost_test::ZwrViewPixel(view->ActiveViewport().VP(),
                                                           piece->PointAt(piece->Domain().ParameterAt(0.5)), x, y);
            }
            if (!seen) {
                run.faults.push_back("no pixel of the view shows the reopened projection");
                return;
            }
            doc->UnselectAll();
            beforeEdit = orvane_test::ObjectBytes(*doc);
            editSteps = doc->UndoRecordCount();
            zorhost_test::ZmrDoubleClickAt(x, y);
            run.edited = true;
            return;
        }
        if (run.edited && !run.undone && what == "dialog OK") {
            // The double click has started the edit of the stored projection
            // in its dialog.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            const std::vector<QWidget*> dialogs = zorhost_test::ZmrShownCommandDialogs();
            if (dialogs.empty()) run.faults.push_back("the double click on the projection opened no dialog");
            else run.figures += "the edit's dialog: " + dialogs.front()->objectName().toStdString() + "\n";
            return;
        }
        if (run.edited && !run.undone && what == "!_Undo") {
            run.undone = true;
            ZkpCheckPieces(*doc, "after the edit", run);
            if (doc->UndoRecordCount() > editSteps + 1)
                run.faults.push_back("the projection's edit left " + std::to_string(doc->UndoRecordCount() - editSteps) +
                                     " undo steps");
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != beforeEdit)
                    run.faults.push_back("one undo does not give back the bytes before the projection's edit");
            };
            return;
        }
        if (what == "!ZorProjection") {
            before = orvane_test::ObjectBytes(*doc);
        } else if (what == "screenshot mesh-projection") {
            after = orvane_test::ObjectBytes(*doc);
            run.projected = true;
            ZkpCheckPieces(*doc, "after the projection", run);
        } else if (what == "!_Undo") {
            pending = zorhost_test::ZmrUndoCheck(before, item.line, run.faults);
        } else if (what == "!_Redo") {
            pending = [&, line = item.line](CRhinoDoc& d) {
                zorhost_test::ZmrRedoCheck(before, after, line, run.faults)(d);
                ZkpCheckPieces(d, "after the redo", run);
            };
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what == std::string("!_Open ") + kZkpSaved) {
            pending = zorhost_test::ZmrReopenCheck(*doc, beforeSave, kZkpSaved, run.reopened, run.faults,
                                                   [&](CRhinoDoc& d) { ZkpCheckPieces(d, "after the reopen", run); });
        }
    });
    const std::size_t logged = zh::InputLog().size();
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged,
                                              [&](const std::string& fault) { run.faults.push_back(fault); });
    if (!run.projected) run.faults.push_back("the projection's screenshot was not taken");
    if (!run.reopened) run.faults.push_back("the macro did not reopen the model");
    if (!run.edited || !run.undone) run.faults.push_back("the edit after the reopen did not run");
    host->Shutdown();
    return run;
}

TEST(ZorhostKernelPeripheryRun, TheGuideProjectedOntoTheScanGivesTwoPiecesInZorhostAndItsPictureIsAsInTheGolden)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--kernel-periphery", "kernel-periphery.zh3dm"));
    ZkpRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZkpRunTheMacro, run));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGoldens(folder, {"mesh-projection"}));
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
