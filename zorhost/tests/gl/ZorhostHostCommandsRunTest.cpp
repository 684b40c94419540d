// zorhost's window code and the plug-in in this process play the exchange
// and host-command macro (testing/macros/exchange-host-commands.zhm) as a
// person would, under xvfb-run in a 1024 x 768 window, with the fillet as a
// feature (its inputs hidden):
// - the EDF export of the fender fillet (a bicubic hood crossed by an
//   upright side, r 4) and of the post fillet (post-on-floor.zh3dm, r 5),
//   with the dialog's defaults, with one object selected and with the
//   hidden objects asked for: the tests' own reader (OrvaneEdfRecords.h)
//   reads each file, every record is the surface of an object to be written
//   (the untrimmed surface for a trimmed face), sampled 11 x 11 within 1e-9
//   (or the last digit the format keeps), every face of those objects has
//   its record, the counts the dialog shows are the records', and the
//   warning names the trimmed faces;
// - copy and paste (the copies' control points are the originals'; one undo
//   takes the paste back), cut, paste, undo, undo (the model's bytes back);
// - zoom, pan and rotate, then three UndoView (each earlier camera exactly)
//   and a RedoView; Zoom Selected (the object's box, projected with the
//   camera's own matrices, inside the view touching two opposite edges);
// - Export and Import of EDF (the imported objects are the file's records;
//   exported again, the same bytes) and of the document file (the objects of
//   the file, sampled), Print (a PDF of one page whose picture, drawn by
//   poppler's pdftoppm, is not blank);
// - Hide, HideSwap, Show, Isolate, Unisolate on the post and floor (what is
//   shown, what selected, one undo step each), SelAll, SelFence across the
//   floor's edge and across the post, SelChain along the post's edges by
//   position and by tangency, MaxViewport there and back;
// - a folder, a missing folder, a damaged file, a cancelled file dialog and
//   an empty camera history: a message each, the model as it was.
// Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/document/zh_plugin_data.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneEdfMatch.h"
#include "zorhost/Host.h"

namespace {

struct ZhcRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    std::set<std::string> checked;
};

std::string ZhcFileBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<const CRhinoObject*> ZhcLive(const CRhinoDoc& doc)
{
    std::vector<const CRhinoObject*> out;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted()) out.push_back(o);
    }
    return out;
}

const ON_Brep* ZhcBrep(const CRhinoObject* o) { return ON_Brep::Cast(o->Geometry()); }

// The fender: "Hood", a bicubic patch over [0, 100] x [0, 60] rising to
// about 8 in the middle, and "Side", an upright plane from y = 55 at x = 0
// to y = 59 at x = 100 that crosses it from z = -10 to 30.
bool ZhcWriteFender(const QString& path)
{
    ON_NurbsSurface hood(3, false, 4, 4, 4, 4);
    hood.MakeClampedUniformKnotVector(0);
    hood.MakeClampedUniformKnotVector(1);
    const double rise[4][4] = {{0, 2, 3, 1}, {3, 8, 10, 5}, {3, 8, 10, 5}, {0, 2, 3, 1}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) hood.SetCV(i, j, ON_3dPoint(100.0 * i / 3, 60.0 * j / 3, rise[i][j]));
    }
    ON_NurbsSurface side(3, false, 2, 2, 2, 2);
    side.MakeClampedUniformKnotVector(0);
    side.MakeClampedUniformKnotVector(1);
    side.SetCV(0, 0, ON_3dPoint(0, 55, -10));
    side.SetCV(1, 0, ON_3dPoint(100, 59, -10));
    side.SetCV(0, 1, ON_3dPoint(0, 55, 30));
    side.SetCV(1, 1, ON_3dPoint(100, 59, 30));
    CRhinoDoc doc;
    for (const auto& part : {std::make_pair(&hood, u"Hood"), std::make_pair(&side, u"Side")}) {
        ON_Brep brep;
        if (!brep.NewFace(*part.first)) return false;
        ON_3dmObjectAttributes attributes;
        attributes.SetName(ON_wString(part.second), true);
        if (!doc.AddBrepObject(brep, &attributes)) return false;
    }
    return zh::SaveDocument(doc, path.toStdU16String());
}

// Whether the face is trimmed in the system's sense: it is untrimmed when
// its one loop holds at least four trims and each runs along one whole side
// of the surface's parameter box (from corner to corner, within 0.001).
bool ZhcIsTrimmed(const ON_BrepFace& face)
{
    const ON_BrepLoop* loop = face.OuterLoop();
    if (face.LoopCount() != 1 || !loop || loop->TrimCount() < 4) return true;
    const ON_Surface* surface = face.SurfaceOf();
    const ON_Interval du = surface->Domain(0), dv = surface->Domain(1);
    const auto near = [](double a, double b) { return std::fabs(a - b) < 0.001; };
    for (int i = 0; i < loop->TrimCount(); ++i) {
        const ON_BrepTrim* trim = loop->Trim(i);
        double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
        for (int k = 0; k <= 16; ++k) {
            const ON_3dPoint p = trim->PointAt(trim->Domain().ParameterAt(k / 16.0));
            u0 = std::min(u0, p.x), u1 = std::max(u1, p.x), v0 = std::min(v0, p.y), v1 = std::max(v1, p.y);
        }
        const bool alongU = (near(u0, du[0]) && near(u1, du[0])) || (near(u0, du[1]) && near(u1, du[1]));
        const bool alongV = (near(v0, dv[0]) && near(v1, dv[0])) || (near(v0, dv[1]) && near(v1, dv[1]));
        const bool wholeV = (near(v0, dv[0]) || near(v0, dv[1])) && (near(v1, dv[0]) || near(v1, dv[1]));
        const bool wholeU = (near(u0, du[0]) || near(u0, du[1])) && (near(u1, du[0]) || near(u1, du[1]));
        if (!((alongV && wholeU) || (!alongV && alongU && wholeV))) return true;
    }
    return false;
}

// The control points of every face's surface, in its NURBS form.
std::vector<ON_4dPoint> ZhcControlPoints(const CRhinoObject* o)
{
    std::vector<ON_4dPoint> out;
    const ON_Brep* brep = ZhcBrep(o);
    for (int f = 0; brep && f < brep->FaceCount(); ++f) {
        ON_NurbsSurface nurbs;
        if (!brep->Face(f)->SurfaceOf()->GetNurbForm(nurbs)) continue;
        for (int i = 0; i < nurbs.CVCount(0); ++i) {
            for (int j = 0; j < nurbs.CVCount(1); ++j) {
                ON_4dPoint p;
                nurbs.GetCV(i, j, p);
                out.push_back(p);
            }
        }
    }
    return out;
}

bool ZhcSamePoints(const std::vector<ON_4dPoint>& a, const std::vector<ON_4dPoint>& b)
{
    if (a.empty() || a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z || a[i].w != b[i].w) return false;
    }
    return true;
}

// What the export dialog shows as the counts of the last write: surfaces,
// curves, points, meshes.
std::vector<std::string> ZhcDialogCounts()
{
    std::vector<std::string> out;
    QWidget* dialog = zorhost_test::ZwrShownDialog("CmdDlgExportEDF");
    for (const char* name : {"labelExportedSurfaces", "labelExportedCurves", "labelExportedPoints", "labelExportedMeshes"}) {
        auto* label = dialog ? dialog->findChild<QLabel*>(name) : nullptr;
        out.push_back(label ? label->text().trimmed().toStdString() : std::string("(none)"));
    }
    return out;
}

std::string ZhcPrintedSince(std::size_t from)
{
    std::string out;
    const auto& printed = zh::App::PrintedTexts();
    for (std::size_t i = from; i < printed.size(); ++i) out += zh::Utf16ToUtf8(printed[i]);
    return out;
}

// The export's file against the document: each surface record a face's
// surface of an object that was to be written, each face of those objects
// with its record, the dialog's counts the file's, the trimmed faces named.
void ZhcCheckExport(const QString& file, const std::vector<const CRhinoObject*>& written,
                    const std::string& printed, const std::string& when, ZhcRun& run)
{
    const auto fault = [&](const std::string& what) { run.faults.push_back(when + ": " + what); };
    std::vector<orvane_test::EdfRecord> records;
    std::string why;
    if (!orvane_test::ReadEdfRecords(ZhcFileBytes(file), records, why)) return fault("the file does not read: " + why);
    int surfaces = 0, curves = 0, points = 0, meshes = 0;
    std::set<std::pair<const CRhinoObject*, int>> faces;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::string& k = records[r].keyword;
        curves += k == "CA", points += k == "CQ", meshes += k == "SC";
        if (k != "CP") continue;
        ++surfaces;
        bool matched = false;
        for (const CRhinoObject* o : written) {
            const ON_Brep* brep = ZhcBrep(o);
            for (int f = 0; brep && f < brep->FaceCount(); ++f) {
                if (!faces.count({o, f}) && orvane_test::EdfRecordIsSurface(records[r], *brep->Face(f)->SurfaceOf())) {
                    faces.insert({o, f});
                    matched = true;
                    break;
                }
            }
            if (matched) break;
        }
        if (!matched) fault("record " + std::to_string(r) + " is no surface of an object to be written");
    }
    int expectedFaces = 0, trimmed = 0;
    for (const CRhinoObject* o : written) {
        const ON_Brep* brep = ZhcBrep(o);
        for (int f = 0; brep && f < brep->FaceCount(); ++f) {
            ++expectedFaces;
            trimmed += ZhcIsTrimmed(*brep->Face(f)) ? 1 : 0;
        }
    }
    if (static_cast<int>(faces.size()) != expectedFaces || surfaces != expectedFaces) {
        fault(std::to_string(surfaces) + " surface records for " + std::to_string(expectedFaces) + " faces");
    }
    const std::vector<std::string> counts = ZhcDialogCounts();
    const std::vector<std::string> file4 = {std::to_string(surfaces), std::to_string(curves), std::to_string(points),
                                            std::to_string(meshes)};
    if (counts != file4) fault("the dialog shows " + counts[0] + "/" + counts[1] + "/" + counts[2] + "/" + counts[3]);
    // The warning names the trimmed faces, in the words of the message file.
    const std::string named = trimmed == 1 ? "1 trimmed face was written as its untrimmed surface"
                                           : std::to_string(trimmed) + " trimmed faces were written as their untrimmed surfaces";
    if (trimmed > 0 && printed.find(named) == std::string::npos) fault("no warning \"" + named + "\"");
    if (trimmed == 0 && printed.find("trimmed face") != std::string::npos) fault("a warning of trimmed faces with none");
    run.figures += when + ": " + std::to_string(records.size()) + " records, " + std::to_string(written.size()) +
                   " objects, " + std::to_string(expectedFaces) + " faces, " + std::to_string(trimmed) + " trimmed\n";
}

// The objects a file of the host's own holds, read aside (nobody told, the
// plug-ins' data left out).
std::vector<std::vector<ON_4dPoint>> ZhcDocumentFileObjects(const QString& path)
{
    std::vector<std::vector<ON_4dPoint>> out;
    zh::MemoryArchive file;
    if (!zh::ReadFileArchive(path.toStdString(), file)) return out;
    const zh::UntoldChangesScope untold;
    const std::vector<zh::DocumentDataProvider*> providers = zh::DocumentDataProviders();
    for (zh::DocumentDataProvider* p : providers) zh::UnregisterDocumentDataProvider(*p);
    {
        CRhinoDoc aside;
        zh::DocumentFileReport report;
        if (zh::ReadDocumentBytes(aside, file.Data(), file.Size(), report)) {
            for (const CRhinoObject* o : ZhcLive(aside)) out.push_back(ZhcControlPoints(o));
        }
    }
    for (zh::DocumentDataProvider* p : providers) zh::RegisterDocumentDataProvider(*p);
    return out;
}

bool ZhcPdfIsOnePageNotBlank(const QString& path, std::string& why)
{
    if (ZhcFileBytes(path).rfind("%PDF", 0) != 0) {
        why = "does not begin with %PDF";
        return false;
    }
    QProcess info;
    info.start("pdfinfo", {path});
    if (!info.waitForFinished(30000) || info.exitCode() != 0) {
        why = "pdfinfo does not read it (poppler-utils, scripts/install-deps.sh)";
        return false;
    }
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    if (!text.contains(QRegularExpression("Pages:\\s+1\\n"))) {
        why = "not one page: " + text.toStdString();
        return false;
    }
    QProcess render;
    const QString stem = path + "-page";
    render.start("pdftoppm", {"-r", "30", "-png", "-singlefile", path, stem});
    if (!render.waitForFinished(30000) || render.exitCode() != 0) {
        why = "pdftoppm does not draw it";
        return false;
    }
    const QImage page(stem + ".png");
    if (page.isNull() || page.width() <= page.height()) {
        why = "the page is no landscape picture";
        return false;
    }
    std::set<QRgb> colours;
    int dark = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            colours.insert(c);
            dark += qGray(c) < 200 ? 1 : 0;
        }
    }
    if (colours.size() < 3 || dark < page.width() * page.height() / 20) {
        why = "the page is blank";
        return false;
    }
    return true;
}

// The selection's box, projected with the camera's matrices, within the
// view and touching two opposite edges within 2 pixels.
std::string ZhcFramingFault(const CRhinoView& view, const CRhinoObject& object)
{
    const ON_Viewport& vp = view.ActiveViewport().VP();
    ON_Xform toScreen;
    int l, r, b, t;
    ON_3dPoint corners[8];
    if (!vp.GetXform(ON::world_cs, ON::screen_cs, toScreen) || !vp.GetScreenPort(&l, &r, &b, &t) ||
        !object.Geometry()->BoundingBox().GetCorners(corners)) {
        return "no camera or no box";
    }
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const ON_3dPoint& c : corners) {
        const ON_3dPoint s = toScreen * c;
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
    const double left = std::min(l, r), right = std::max(l, r), top = std::min(b, t), bottom = std::max(b, t);
    char text[200];
    std::snprintf(text, sizeof text, "the box spans x %.2f..%.2f, y %.2f..%.2f of %.0f..%.0f, %.0f..%.0f", x0, x1, y0,
                  y1, left, right, top, bottom);
    const bool inside = x0 >= left - 0.5 && x1 <= right + 0.5 && y0 >= top - 0.5 && y1 <= bottom + 0.5;
    const bool touches = (x0 - left <= 2 && right - x1 <= 2) || (y0 - top <= 2 && bottom - y1 <= 2);
    return inside && touches ? std::string() : text;
}

// Section 7 of the macro on post-on-floor.zh3dm as written: which of
// "Floor" and "Post" are shown and selected at each checkpoint ('1' each),
// the undo steps the visibility changes add, the post's edges a chain holds
// and the views a maximised view leaves shown. False for another name.
bool ObjectCommandCheckpoint(CRhinoDoc& doc, const std::string& at, const std::function<void(const std::string&)>& fault)
{
    static int steps = 0;
    const auto named = [&](const char16_t* name) -> const CRhinoObject* {
        for (const CRhinoObject* o : ZhcLive(doc)) {
            if (o->Attributes().Name() == ON_wString(name)) return o;
        }
        return nullptr;
    };
    const CRhinoObject* floor = named(u"Floor");
    const CRhinoObject* post = named(u"Post");
    const auto state = [&](bool selected) {
        std::string s;
        for (const CRhinoObject* o : {floor, post}) s += o && (selected ? o->IsSelected() != 0 : o->IsVisible()) ? '1' : '0';
        return s;
    };
    const auto expect = [&](const char* shown, const char* selected, int addedSteps) {
        if (state(false) != shown) fault(at + ": shown " + state(false) + ", not " + shown);
        if (selected && state(true) != selected) fault(at + ": selected " + state(true) + ", not " + selected);
        if (addedSteps >= 0 && doc.UndoRecordCount() != steps + addedSteps) {
            fault(at + ": " + std::to_string(doc.UndoRecordCount() - steps) + " undo steps, not " +
                  std::to_string(addedSteps));
        }
    };
    const auto postEdgesSelected = [&] {
        ON_SimpleArray<ON_COMPONENT_INDEX> components;
        return post ? post->GetSelectedSubObjects(components) : -1;
    };
    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views);
    const auto viewsHidden = [&] {
        std::string s;
        for (int i = 0; i < views.Count(); ++i) s += views[i]->IsHidden() ? '1' : '0';
        return s;
    };
    if (at == "hide-start") {
        if (!floor || !post) fault("post-on-floor.zh3dm has no Floor or no Post");
        steps = doc.UndoRecordCount();
    } else if (at == "post-gone") {
        expect("10", nullptr, 1);
    } else if (at == "swapped") {
        expect("01", "00", 2);
    } else if (at == "swap-undone") {
        expect("10", "00", 1);
    } else if (at == "fenced-floor") {
        expect("10", "10", 1);
    } else if (at == "shown") {
        expect("11", "01", 2);
    } else if (at == "isolated") {
        expect("01", "01", 3);
    } else if (at == "unisolated") {
        expect("11", nullptr, 4);
    } else if (at == "chained-position" || at == "chained-tangency") {
        const ON_Brep* brep = post ? ZhcBrep(post) : nullptr;
        const int all = brep ? brep->m_E.Count() : 0;
        const int want = at == "chained-position" ? all : 1;
        if (all < 2 || postEdgesSelected() != want) {
            fault(at + ": " + std::to_string(postEdgesSelected()) + " of the post's " + std::to_string(all) +
                  " edges selected, not " + std::to_string(want));
        }
        expect("11", nullptr, 4);
    } else if (at == "fenced-both" || at == "all-selected") {
        expect("11", "11", 4);
    } else if (at == "maximised") {
        if (viewsHidden() != "1011") fault("maximised: views hidden " + viewsHidden() + ", not 1011 (Top alone)");
    } else if (at == "restored") {
        if (viewsHidden() != "0000") fault("restored: views hidden " + viewsHidden());
    } else {
        return false;
    }
    return true;
}

ZhcRun ZhcRunTheMacro(const QString& folder)
{
    ZhcRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "fender.zh3dm", ZH_HOST_COMMANDS_MACRO);
    const auto host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;

    // What the checkpoints remember between them.
    std::vector<const CRhinoObject*> shown, all;
    const CRhinoObject* chosen = nullptr;
    std::map<std::string, std::string> beforeChange, cutStart;
    std::vector<const CRhinoObject*> beforePaste;
    std::vector<std::vector<ON_4dPoint>> copiedPoints;
    std::map<std::string, ON_Viewport> cameras;
    std::size_t printedFrom = 0;
    int undoSteps = 0;

    const auto fault = [&](const std::string& what) { run.faults.push_back(what); };
    const auto newObjects = [&](const CRhinoDoc& doc) {
        std::vector<const CRhinoObject*> out;
        for (const CRhinoObject* o : ZhcLive(doc)) {
            if (std::find(beforePaste.begin(), beforePaste.end(), o) == beforePaste.end()) out.push_back(o);
        }
        return out;
    };
    const auto camera = [&](CRhinoDoc&) { return RhinoApp().ActiveView()->ActiveViewport().VP(); };

    // An export's file and what was printed since the last one.
    const auto checkExport = [&](const std::string& at,
                                 const std::vector<const CRhinoObject*>& written) {
        ZhcCheckExport(folder + "/" + QString::fromStdString(at) + ".edf", written, ZhcPrintedSince(printedFrom), at, run);
        printedFrom = zh::App::PrintedTexts().size();
    };

    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem&, const std::string& what) {
        if (what.rfind("screenshot ", 0) != 0) return;
        std::string at = what.substr(11);
        // A picture of the whole screen is checked under its name alone.
        const std::string screen = " screen";
        if (at.size() > screen.size() && at.compare(at.size() - screen.size(), screen.size(), screen) == 0) {
            at.resize(at.size() - screen.size());
        }
        run.checked.insert(at);
        const std::string model = at.rfind("fender-", 0) == 0 ? "fender" : at.rfind("post-", 0) == 0 ? "post" : "-";
        if (at == "fender-filleted" || at == "post-filleted") {
            shown.clear();
            all = ZhcLive(*doc);
            for (const CRhinoObject* o : all) {
                if (o->IsVisible()) shown.push_back(o);
            }
            if (shown.size() == all.size()) fault(at + ": the fillet's inputs are not hidden (no feature?)");
            if (shown.empty()) fault(at + ": nothing is shown");
            doc->UnselectAll();
            printedFrom = zh::App::PrintedTexts().size();
        } else if (at == model + "-defaults") {
            checkExport(at, shown);
        } else if (at == model + "-select-one") {
            doc->UnselectAll();
            chosen = shown.empty() ? nullptr : shown.front();
            if (chosen) chosen->Select(true);
        } else if (at == model + "-selected") {
            checkExport(at, {chosen});
        } else if (at == model + "-select-none") {
            doc->UnselectAll();
        } else if (at == model + "-hidden") {
            checkExport(at, all);
        } else if (at == "copy-start") {
            doc->UnselectAll();
            for (const CRhinoObject* o : shown) o->Select(true);
            beforeChange = orvane_test::ObjectBytes(*doc);
            beforePaste = ZhcLive(*doc);
            copiedPoints.clear();
            for (const CRhinoObject* o : shown) copiedPoints.push_back(ZhcControlPoints(o));
            undoSteps = doc->UndoRecordCount();
        } else if (at == "pasted") {
            const std::vector<const CRhinoObject*> added = newObjects(*doc);
            if (added.size() != copiedPoints.size()) fault("pasted " + std::to_string(added.size()) + " objects");
            for (std::size_t i = 0; i < added.size() && i < copiedPoints.size(); ++i) {
                if (!ZhcSamePoints(ZhcControlPoints(added[i]), copiedPoints[i]))
                    fault("the copy " + std::to_string(i) + " has other control points than its original");
                if (!added[i]->IsSelected()) fault("the copy " + std::to_string(i) + " is not selected");
            }
            if (doc->UndoRecordCount() != undoSteps + 1) fault("the paste is not one undo step");
        } else if (at == "cut-start") {
            cutStart = orvane_test::ObjectBytes(*doc);
        } else if (at == "cut-undone" || at == "paste-undone") {
            if (orvane_test::ObjectBytes(*doc) != (at == "cut-undone" ? cutStart : beforeChange))
                fault(at + ": the model is not as before");
        } else if (at.rfind("camera-", 0) == 0 && at.find("back") == std::string::npos &&
                   at.find("forward") == std::string::npos) {
            cameras[at] = camera(*doc);
            const int n = at.back() - '0';
            if (n > 0 && zh::SameCamera(cameras[at], cameras["camera-" + std::to_string(n - 1)]))
                fault(at + ": the camera did not move");
        } else if (at.rfind("camera-back-", 0) == 0 || at.rfind("camera-forward-", 0) == 0) {
            const std::string earlier = "camera-" + std::string(1, at.back());
            if (!zh::SameCamera(camera(*doc), cameras[earlier])) fault(at + ": not exactly " + earlier);
        } else if (at == "zoom-select-one") {
            doc->UnselectAll();
            chosen = shown.empty() ? nullptr : shown.front();
            if (chosen) chosen->Select(true);
        } else if (at == "zoomed-selected") {
            const std::string f = chosen ? ZhcFramingFault(*RhinoApp().ActiveView(), *chosen) : "nothing chosen";
            if (!f.empty()) fault("Zoom Selected: " + f);
            beforePaste = ZhcLive(*doc);
            undoSteps = doc->UndoRecordCount();
        } else if (at == "imported-edf") {
            std::vector<orvane_test::EdfRecord> records;
            std::string why;
            if (!orvane_test::ReadEdfRecords(ZhcFileBytes(folder + "/selection.edf"), records, why)) fault(why);
            const std::vector<const CRhinoObject*> added = newObjects(*doc);
            if (added.size() != records.size()) fault("the EDF import added " + std::to_string(added.size()) + " objects");
            for (std::size_t i = 0; i < added.size() && i < records.size(); ++i) {
                const ON_Brep* brep = ZhcBrep(added[i]);
                if (!brep || brep->FaceCount() != 1 || !orvane_test::EdfRecordIsSurface(records[i], *brep->Face(0)->SurfaceOf()))
                    fault("the imported object " + std::to_string(i) + " is not its record's surface");
            }
            if (doc->UndoRecordCount() != undoSteps + 1) fault("the EDF import is not one undo step");
            beforePaste = ZhcLive(*doc);
        } else if (at == "exported-again") {
            if (ZhcFileBytes(folder + "/again.edf") != ZhcFileBytes(folder + "/selection.edf") ||
                ZhcFileBytes(folder + "/again.edf").empty())
                fault("Export, Import, Export of EDF do not give the same bytes");
        } else if (at == "imported-document") {
            const std::vector<std::vector<ON_4dPoint>> inFile = ZhcDocumentFileObjects(folder + "/selection.zh3dm");
            const std::vector<const CRhinoObject*> added = newObjects(*doc);
            if (inFile.empty() || added.size() != inFile.size()) fault("the document import added other objects");
            for (std::size_t i = 0; i < added.size() && i < inFile.size(); ++i) {
                if (!ZhcSamePoints(ZhcControlPoints(added[i]), inFile[i])) fault("an imported object is not the file's");
            }
        } else if (at == "printed") {
            std::string why;
            if (!ZhcPdfIsOnePageNotBlank(folder + "/view.pdf", why)) fault("Print: " + why);
        } else if (ObjectCommandCheckpoint(*doc, at, fault)) {
        } else if (at == "bad-start") {
            beforeChange = orvane_test::ObjectBytes(*doc);
            undoSteps = doc->UndoRecordCount();
            printedFrom = zh::App::PrintedTexts().size();
        } else if (at == "bad-end") {
            if (orvane_test::ObjectBytes(*doc) != beforeChange || doc->UndoRecordCount() != undoSteps)
                fault("the bad input changed the model");
            const std::string printed = ZhcPrintedSince(printedFrom);
            for (const char* said : {"Print: \".\": \".\" is a folder, not a file; nothing was written",
                                     "missing-folder\" does not exist; nothing was written",
                                     "damaged.edf\" is damaged", "Print: no file name given"}) {
                if (printed.find(said) == std::string::npos && zh::InputLog().back().find(said) == std::string::npos)
                    fault(std::string("no message \"") + said + "\"");
            }
            if (QDir(folder + "/missing-folder").exists()) fault("a missing folder was made");
            printedFrom = zh::App::PrintedTexts().size();
        } else if (at == "new-document") {
            if (ZhcPrintedSince(printedFrom).find("UndoView: no earlier view") == std::string::npos)
                fault("UndoView without history says nothing");
        }
    });
    const std::size_t logged = zh::InputLog().size();
    run.exitCode = host->Exec();
    zorhost_test::ZmrStopListening(pending);
    // What the bad inputs log, and nothing else.
    for (std::size_t i = logged; i < zh::InputLog().size(); ++i) {
        const std::string& line = zh::InputLog()[i];
        const bool expected = line.find("is a folder") != std::string::npos ||
                              line.find("does not exist") != std::string::npos ||
                              line.find("is damaged") != std::string::npos ||
                              line.find("no file name given") != std::string::npos ||
                              line.find("no earlier view") != std::string::npos;
        if (!expected) fault("logged: " + line);
    }
    host->Shutdown();
    return run;
}

TEST(ZorhostHostCommandsRun, ExportsHoldWhatIsShownAndTheHostCommandsDoWhatTheirNamesSay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(
        folder, "HevKrFeatureCreationMode=\"2\"\r\nCadSystemUiEnable3DViewManipulator=\"1\"\r\n"));
    ASSERT_TRUE(ZhcWriteFender(folder + "/fender.zh3dm"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--post-on-floor", "post-on-floor.zh3dm"));
    // A record whose counts disagree with its lists.
    std::ofstream(QString(folder + "/damaged.edf").toStdString(), std::ios::binary)
        << "HEA EDF Version XXXX.X.X.XXX\nENT CP\nNS=1\n4 \nNI=8\n4 4 1 1 2 2 9 9 \nNR=3\n0 1 2 \n";
    ZhcRun run;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    run = ZhcRunTheMacro(folder);
    QDir::setCurrent(before);
    // What section 8 asks cannot be done: the host refuses it and logs it,
    // so the script counts as failed; every line it logged is one of those.
    EXPECT_EQ(run.exitCode, 1);
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    std::printf("%s", run.figures.c_str());
    for (const char* at : {"fender-hidden", "post-hidden", "cut-undone", "camera-back-0", "zoomed-selected",
                           "exported-again", "printed", "chained-tangency", "restored", "new-document"}) {
        EXPECT_TRUE(run.checked.count(at)) << "the run never came to " << at;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
