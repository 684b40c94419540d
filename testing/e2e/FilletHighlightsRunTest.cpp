// The fillet and its highlight stripes from start to end, as a designer does
// it, played headless from testing/macros/fillet-highlights.zhm on the model
// post-on-floor.zh3dm (a floor and a post of radius 20 standing on it): the
// fillet picked and set through its command and dialog, undone and redone,
// judged with stripes, saved, reopened and edited. The plug-in is linked into
// the program, so the checks read the document and the feature manager
// directly. Each run is a child process: the plug-in loads once per process.
//
// The fillet is checked against the rolling ball: a ball of radius r
// touching the floor z = 0 and the post (radius R about the z axis) from
// outside has its centre on the circle of radius R + r at height r, so every
// fillet point lies at distance r from that circle; the fillet meets the
// floor on the circle of radius R + r and the post at height r.
#include <gtest/gtest.h>

#include <omp.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/zh_draw_text.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRollingBall.h"
#include "testing/e2e/E2eRun.h"
#include "testing/e2e/checks/E2eFeatureChecks.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eMessageRecorder;
using orvane_e2e::E2eOutFolder;
using orvane_e2e::E2eRunningFillet;

using orvane_e2e::E2eCheckAgainstTheBall;
using orvane_e2e::E2eFilletFaces;
using orvane_e2e::E2eOnSupport;
using orvane_e2e::E2eRadial;
using orvane_e2e::kE2eFitTolerance;
using orvane_e2e::kE2ePostRadius;

// What went wrong in a child, line by line, and the feature manager's
// checks, shared with zorhost's run; the child's exit code says whether
// anything went wrong.
using orvane_e2e::E2eCheckDefinition;
using orvane_e2e::E2eCheckExplorer;
using orvane_e2e::E2eFilletObject;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2eOnlyDefinition;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eToolsPlugIn;

// Writes another feature type name of the same length over the first one
// stored in the file's plug-in data (a name followed by a dot is an object
// name), with the chunk's CRC made good again. False when there is none.
bool E2eRenameStoredType(std::string& file, const std::u16string& from, const std::u16string& to)
{
    if (from.size() != to.size()) return false;
    const std::string wideFrom(reinterpret_cast<const char*>(from.data()), from.size() * 2);
    const std::string wideTo(reinterpret_cast<const char*>(to.data()), to.size() * 2);
    bool renamed = false;
    orvane_test::ForEachChunk(file.data(), file.size(), [&](std::uint32_t type, size_t payload, size_t length) {
        if (type != zh::kChunkPlugInData) return true;
        const size_t end = payload + length;
        for (size_t found = file.find(wideFrom, payload); found != std::string::npos && found + wideFrom.size() <= end;
             found = file.find(wideFrom, found + 2)) {
            if (found + wideFrom.size() + 2 <= end && file[found + wideFrom.size()] == '.' &&
                file[found + wideFrom.size() + 1] == 0) {
                continue;
            }
            file.replace(found, wideTo.size(), wideTo);
            const std::uint32_t crc = zh::Crc32(file.data() + payload, length);
            std::memcpy(&file[end], &crc, 4);
            renamed = true;
            return false;
        }
        return true;
    });
    return renamed;
}

std::string E2eHex(const unsigned char* bytes, size_t count)
{
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}


// The texture coordinates of a frame's shaded meshes, bit for bit.
std::string E2eTextureBits(const CRhinoView& view)
{
    CRhinoDisplayPipeline pipeline(view.ActiveViewport());
    zh::DrawViewFrame(view, pipeline);
    std::string out;
    for (const zh::DrawCall& c : zh::DrawCalls(pipeline)) {
        if (c.kind != zh::DrawCall::shaded_mesh || c.texture_coordinates.empty()) continue;
        out += "mesh " + std::to_string(c.texture_coordinates.size()) + "\n";
        for (const ON_2dPoint& t : c.texture_coordinates) {
            out += E2eHex(reinterpret_cast<const unsigned char*>(&t.x), sizeof t.x) + " " +
                   E2eHex(reinterpret_cast<const unsigned char*>(&t.y), sizeof t.y) + "\n";
        }
    }
    return out;
}

// Where the analysis meshes of two faces sharing an edge part: every mesh
// vertex lying on such an edge (within the fillet's fit tolerance, 0.01)
// needs a vertex of the other face's mesh within half of that, or the
// meshes leave a T-junction and a crack along the edge. Answers the misses,
// empty when none; edges counts the shared edges looked at.
std::string E2eSharedEdgeMisses(const CRhinoDoc& doc, int& edges)
{
    std::string misses;
    edges = 0;
    for (const CRhinoObject* object : doc.ObjectTable()) {
        if (object->IsDeleted()) continue;
        const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
        ON_SimpleArray<const ON_Mesh*> meshes;
        if (brep == nullptr || object->GetMeshes(ON::analysis_mesh, meshes) != brep->m_F.Count()) continue;
        for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
            const ON_BrepEdge& edge = brep->m_E[ei];
            if (edge.m_ti.Count() != 2) continue;
            const int fa = brep->m_T[edge.m_ti[0]].Face()->m_face_index;
            const int fb = brep->m_T[edge.m_ti[1]].Face()->m_face_index;
            if (fa == fb) continue;
            ++edges;
            for (const auto& pair : {std::make_pair(fa, fb), std::make_pair(fb, fa)}) {
                const ON_Mesh& from = *meshes[pair.first];
                const ON_Mesh& to = *meshes[pair.second];
                int missed = 0;
                double worst = 0.0;
                for (int i = 0; i < from.m_V.Count(); ++i) {
                    const ON_3dPoint p(from.m_V[i].x, from.m_V[i].y, from.m_V[i].z);
                    double t = 0.0;
                    if (!edge.GetClosestPoint(p, &t) || edge.PointAt(t).DistanceTo(p) > 0.01) continue;
                    double nearest = 1e300;
                    for (int j = 0; j < to.m_V.Count(); ++j)
                        nearest = std::min(nearest, p.DistanceTo(ON_3dPoint(to.m_V[j].x, to.m_V[j].y, to.m_V[j].z)));
                    if (nearest > 0.005) ++missed;
                    worst = std::max(worst, nearest);
                }
                if (missed > 0)
                    misses += "edge " + std::to_string(ei) + ": " + std::to_string(missed) + " points of face " +
                              std::to_string(pair.first) + " have none of face " + std::to_string(pair.second) +
                              " within 0.005 (farthest " + std::to_string(worst) + ")\n";
            }
        }
    }
    return misses;
}

// The shaded meshes' texture of the active view's frame (null without one).
const CRhinoDib* E2eStripeTexture(const CRhinoView& view, std::vector<ON_Color>& row)
{
    CRhinoDisplayPipeline pipeline(view.ActiveViewport());
    zh::DrawViewFrame(view, pipeline);
    for (const zh::DrawCall& c : zh::DrawCalls(pipeline)) {
        if (c.kind == zh::DrawCall::shaded_mesh && c.texture != nullptr && c.texture->Width() > 1) {
            row.clear();
            for (int x = 0; x < c.texture->Width(); ++x) row.push_back(c.texture->GetPixel(x, c.texture->Height() / 2));
            return c.texture;
        }
    }
    return nullptr;
}

// Dark-light alternations along a row of pixels (brightness against the
// middle of the row's range).
int E2eAlternations(const std::vector<ON_Color>& row)
{
    if (row.empty()) return 0;
    int low = 255 * 3, high = 0;
    for (const ON_Color& c : row) {
        const int b = c.Red() + c.Green() + c.Blue();
        low = std::min(low, b);
        high = std::max(high, b);
    }
    const int middle = (low + high) / 2;
    int changes = 0;
    bool dark = row.front().Red() + row.front().Green() + row.front().Blue() < middle;
    for (const ON_Color& c : row) {
        const bool d = c.Red() + c.Green() + c.Blue() < middle;
        if (d != dark) ++changes;
        dark = d;
    }
    return changes;
}

// Where a threads run leaves its texture coordinates. The name holds the
// test program's id, taken at its start (a forked child keeps it), so two runs of
// the suite over one build folder do not read each other's files.
const pid_t kE2eTestProcess = ::getpid();

fs::path E2eTextureFile(int threads)
{
    const pid_t owner = kE2eTestProcess;
    return E2eOutFolder() / ("texture-" + std::to_string(owner) + "-" + std::to_string(threads) + ".txt");
}

// Flips one byte in the middle of the first object's payload of a model
// file. False when the file holds no object.
bool E2eDamageFirstObject(const fs::path& model)
{
    std::string bytes = E2eReadFile(model);
    size_t at = 0;
    orvane_test::ForEachChunk(bytes.data(), bytes.size(), [&at](std::uint32_t type, size_t payload, size_t length) {
        if (type == zh::kChunkObject) at = payload + length / 2;
        return at == 0;
    });
    if (at == 0) return false;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    std::ofstream(model, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}

// A child's start: a fresh folder as the current one, the model written
// there (one byte of an object flipped when damaged), the plug-in loaded,
// the model opened. Answers the document; null with the reason in the
// report, the document file's own messages among it, when anything went
// wrong: a model that opens with a damaged object stops the run there.
CRhinoDoc* E2eStart(E2eToolsPlugIn& plugIn, E2eReport& report, bool damaged = false)
{
    const fs::path work = orvane_e2e::E2eFreshFolder("orvane-e2e-");
    const fs::path model = work / "post-on-floor.zh3dm";
    {
        QProcess writer;
        writer.start(ORVANE_WRITE_DEMO, {"--post-on-floor", QString::fromStdString(model.string())});
        report.Check(writer.waitForFinished(60000) && writer.exitCode() == 0, "the model writer failed");
    }
    if (damaged) report.Check(E2eDamageFirstObject(model), "no object to damage in the model");
    orvane_e2e::E2eLoadPlugIn(plugIn, report);
    // The designer works with parametric features: every new result is a
    // feature that can be edited (the creation mode's option, 2).
    const HevKrRefPtr<HevKrParUIValue> creationMode =
        HevKrGlobalOptions::Instance() ? HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"))
                                       : HevKrRefPtr<HevKrParUIValue>();
    report.Check(static_cast<bool>(creationMode), "no feature creation mode option");
    if (creationMode) creationMode->SetInt(2);
    return orvane_e2e::E2eOpenModel(model, work, report);
}

// The fillet made through its command with tangent continuity on both
// sides (a circular section, the ball's) and radius r, against the ball.
[[noreturn]] void E2eBallChild(double r)
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    if (!E2eStart(plugIn, report)) E2eFinish(report);
    std::ostringstream macro;
    macro.imbue(std::locale::classic());
    macro << "!ZorFillet\npick Floor face 0 at 40,0,0\nenter\npick Post face 0 at 20,0,30\nenter\n"
             "set Continuity=1\nset Continuity2=1\nset Radius="
          << r << "\ndialog OK\n";
    const size_t logStart = zh::InputLog().size();
    report.Check(E2ePlay(macro.str(), "ball.zhm", nullptr), "the fillet logged messages:\n" + E2eLogSince(logStart));
    E2eCheckDefinition(r, report, "the ball fillet");
    const CRhinoObject* fillet = E2eFilletObject();
    report.Check(fillet != nullptr, "no fillet object");
    if (fillet) E2eCheckAgainstTheBall(*fillet, r, report);
    E2eFinish(report);
}

// The edit of the one stored fillet, once started: the fillet command in
// edit mode, titled "Orvane " and the feature's name, showing radius 5;
// radius 8 and OK update the result in one undo step; one undo gives back
// the radius-5 bytes.
void E2eCheckTheEdit(CRhinoDoc& doc, E2eReport& report)
{
    HevKrFeatureDefinition* d = E2eOnlyDefinition();
    HevKrRefPtr<RynFilletCmd> command = E2eRunningFillet();
    report.Check(static_cast<bool>(command), "editing started no fillet command");
    if (!command || !d) return;
    report.Check(command->IsEditMode(), "the fillet command is not in edit mode");
    const HevKrWString title = command->GetTitle();
    const HevKrWString expected = HevKrWString(u"Orvane ") + d->GetName();
    report.Check(title == expected, "the edit is titled \"" +
                                        ON_wString(std::u16string(title.GetData(), title.GetLength()).c_str()).ToUtf8() + "\"");
    HevKrParList* shown = command->GetParameterList();
    report.Check(shown && shown->GetDouble(HevKrWString(u"Radius")) == 5.0, "the edit does not show radius 5");
    const std::map<std::string, std::string> radius5 = orvane_test::ObjectBytes(doc);
    const int steps = doc.UndoRecordCount();
    const size_t from = zh::InputLog().size();
    report.Check(E2ePlay("set Radius=8\ndialog OK\n", "edit.zhm", nullptr), "the edit logged messages:\n" + E2eLogSince(from));
    E2eCheckDefinition(8.0, report, "after the edit");
    report.Check(doc.UndoRecordCount() == steps + 1,
                 "the edit left " + std::to_string(doc.UndoRecordCount() - steps) + " undo steps");
    report.Check(orvane_test::ObjectBytes(doc) != radius5, "the edit changed no object");
    report.Check(E2ePlay("!_Undo\n", "edit.zhm", nullptr), "the undo logged messages");
    report.Check(orvane_test::ObjectBytes(doc) == radius5, "one undo does not give back the radius-5 bytes");
}

// A pixel of the view where the fillet of radius r is seen: a point of its
// faces whose side towards the rolling ball (the open side) faces the
// camera most, with the line of sight passing clear of the post. False
// when no such point lies inside the view.
bool E2eFilletPixel(const CRhinoView& view, const CRhinoObject& fillet, double r, int& x, int& y)
{
    const ON_Viewport& vp = view.ActiveViewport().VP();
    const orvane_e2e::E2eViewPixels pixels(vp);
    if (!pixels.projects) return false;
    const ON_Brep& brep = *ON_Brep::Cast(fillet.Geometry());
    double best = 0.3;
    bool found = false;
    for (const ON_BrepFace* face : E2eFilletFaces(fillet)) {
        const ON_Surface* s = brep.m_S[face->m_si];
        const ON_Interval u = s->Domain(0), v = s->Domain(1);
        for (int i = 1; i < 20; ++i) {
            for (int j = 1; j < 20; ++j) {
                const double a = u.ParameterAt(i / 20.0), b = v.ParameterAt(j / 20.0);
                if (!RhinoIsPointOnFace(*face, 1e-9, true, a, b)) continue;
                const ON_3dPoint p = s->PointAt(a, b);
                const double radial = E2eRadial(p);
                if (radial < 1e-9) continue;
                const ON_3dPoint centre((kE2ePostRadius + r) * p.x / radial, (kE2ePostRadius + r) * p.y / radial, r);
                ON_3dVector open = centre - p;
                ON_3dVector sight = vp.IsPerspectiveProjection() ? ON_3dVector(vp.CameraLocation() - p)
                                                                 : ON_3dVector(-vp.CameraDirection());
                if (!open.Unitize() || !sight.Unitize()) continue;
                // The line of sight must not pass through the post (radius
                // R about the z axis, 0 <= z <= 60): sampled along its way.
                bool clear = true;
                for (int k = 1; k <= 400 && clear; ++k) {
                    const ON_3dPoint q = p + sight * (k * 0.5);
                    clear = !(E2eRadial(q) < kE2ePostRadius - 1e-6 && q.z >= 0.0 && q.z <= 60.0);
                }
                const double facing = open * sight;
                if (!clear || facing <= best) continue;
                if (!pixels.Pixel(p, x, y)) continue;
                best = facing;
                found = true;
            }
        }
    }
    return found;
}

// What a run of the macro checks besides the document after the reopen.
enum class E2eChecks {
    Goldens,  // the screenshots against their goldens, the stripes' density
    Undo,     // one undo step takes the whole fillet back, one redo brings it
    Threads,  // keeps the stripes' texture coordinates bit for bit
    DoubleClick,  // the reopened fillet edited by a double click on it
};

// The whole run in one child. With E2eChecks::Threads, threads sets the
// OpenMP threads of the analysis meshing loop and the stripes' texture
// coordinates go to "<out>/texture-<threads>.txt".
[[noreturn]] void E2eRunChild(E2eChecks checks, int threads)
{
    E2eReport report;
    if (checks == E2eChecks::Threads) omp_set_num_threads(threads);
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = E2eStart(plugIn, report);
    if (!doc) E2eFinish(report);

    const unsigned int docSerial = doc ? doc->RuntimeSerialNumber() : 0;
    const std::map<std::string, std::string> beforeFillet = orvane_test::ObjectBytes(*doc);
    std::map<std::string, std::string> afterFillet;
    std::map<std::string, std::string> beforeSave;
    std::string filletId;
    std::string stripesBits;
    std::vector<ON_Color> stripes50, stripes25;

    const int undoStepsBefore = doc->UndoRecordCount();
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "fillet-highlights.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what == "screenshot fillet") {
            afterFillet = orvane_test::ObjectBytes(*d);
            report.Check(afterFillet.size() == 3, "after the fillet: " + std::to_string(afterFillet.size()) + " objects");
            // One command, one undo step.
            if (checks == E2eChecks::Undo) report.Check(d->UndoRecordCount() == undoStepsBefore + 1,
                         "the fillet command left " + std::to_string(d->UndoRecordCount() - undoStepsBefore) +
                             " undo steps, the last \"" + d->UndoRecordName().ToUtf8() + "\"");
            E2eCheckDefinition(5.0, report, "after the fillet");
            const CRhinoObject* fillet = E2eFilletObject();
            report.Check(fillet != nullptr, "after the fillet: no result object");
            if (fillet) filletId = orvane_test::IdText(fillet->ModelObjectId());
        } else if (what == "!_Undo" && checks == E2eChecks::Undo) {
            report.Check(orvane_test::ObjectBytes(*d) == beforeFillet, "one undo does not give back the bytes before the fillet");
            report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(),
                         "one undo leaves a definition in the feature manager");
        } else if (what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == afterFillet, "one redo does not bring back the fillet's ids and bytes");
            E2eCheckDefinition(5.0, report, "after the redo");
        } else if (what == "screenshot stripes50") {
            stripesBits = E2eTextureBits(*d->ActiveView());
            int sharedEdges = 0;
            const std::string misses = E2eSharedEdgeMisses(*d, sharedEdges);
            report.Check(sharedEdges >= 2, "the analysed fillet has " + std::to_string(sharedEdges) +
                                               " edges between two faces");
            report.Check(misses.empty(), "the analysis meshes part along shared edges:\n" + misses);
            report.Check(!stripesBits.empty(), "the stripes drew no textured mesh");
            E2eStripeTexture(*d->ActiveView(), stripes50);
        } else if (what == "screenshot stripes25") {
            E2eStripeTexture(*d->ActiveView(), stripes25);
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
        }
    });
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));

    if (checks == E2eChecks::Goldens) {
        // Density 50 draws twice the stripes of density 25.
        const int at50 = E2eAlternations(stripes50), at25 = E2eAlternations(stripes25);
        report.Check(at25 > 0 && at50 >= 1.6 * at25 && at50 <= 2.4 * at25,
                     "stripe alternations " + std::to_string(at50) + " at 50 against " + std::to_string(at25) + " at 25");
        // The screenshots against their goldens.
        orvane_e2e::E2eCheckTextGoldens({"fillet", "stripes50", "stripes25"}, fs::current_path() / "shots",
                                        ORVANE_E2E_GOLDEN_DIR, E2eOutFolder(), report);
    }

    // After the reopen: the three objects with their ids, valid, the
    // fillet's bytes as before the save, the one definition as stored.
    // The reopened document is told by its serial number: the old one is
    // gone, and the new one may live at its address.
    CRhinoDoc* reopened = RhinoApp().ActiveDoc();
    if (reopened != nullptr && reopened->RuntimeSerialNumber() == docSerial) reopened = nullptr;
    report.Check(reopened != nullptr, "no reopened document");
    if (reopened) {
        const std::map<std::string, std::string> now = orvane_test::ObjectBytes(*reopened);
        std::string ids, idsBefore;
        for (const auto& entry : now) ids += entry.first + " ";
        for (const auto& entry : beforeSave) idsBefore += entry.first + " ";
        report.Check(now.size() == 3 && ids == idsBefore, "the reopened objects' ids: " + ids + "/ " + idsBefore);
        for (const CRhinoObject* o : E2eLiveObjects(*reopened)) {
            report.Check(o->Geometry() && o->Geometry()->IsValid(),
                         o->Attributes().Name().ToUtf8() + " is not valid after the reopen");
        }
        const CRhinoObject* fillet = E2eFilletObject();
        report.Check(fillet && orvane_test::IdText(fillet->ModelObjectId()) == filletId, "the fillet's id changed on reopen");
        // Every object as written before the save, the fillet's included.
        for (const auto& entry : beforeSave) {
            const auto found = now.find(entry.first);
            report.Check(found != now.end() && found->second == entry.second,
                         "the bytes of object " + entry.first + " differ after the reopen");
        }
        E2eCheckDefinition(5.0, report, "after the reopen");
    }
    // The stored fillet edited, as the feature manager's "EditFeature"
    // starts it, or by a double click on it with double-click editing on:
    // the fillet command in edit mode with the stored values; radius 8 and
    // OK update the result in one undo step, and one undo gives back the
    // radius-5 bytes.
    if (checks == E2eChecks::Goldens && reopened) {
        HevKrFeatureDefinition* d = E2eOnlyDefinition();
        report.Check(d != nullptr && HevKrFeatureManager::Instance().EditFeature(d, false), "the fillet is not editable");
        E2eCheckTheEdit(*reopened, report);
    }
    if (checks == E2eChecks::DoubleClick && reopened) {
        const HevKrRefPtr<HevKrParUIValue> editing =
            HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"CadSystemUiEnableEditFeatureDoubleClick"));
        report.Check(static_cast<bool>(editing), "no double-click editing option");
        if (editing) editing->SetBool(true);
        // Nothing selected: the click itself finds the fillet.
        reopened->UnselectAll();
        const CRhinoObject* fillet = E2eFilletObject();
        int x = 0, y = 0;
        report.Check(fillet && E2eFilletPixel(*reopened->ActiveView(), *fillet, 5.0, x, y),
                     "no pixel of the view shows the fillet");
        const size_t from = zh::InputLog().size();
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        report.Check(E2ePlay("mouse dbl left " + at + "\nmouse up left " + at + "\n", "dbl.zhm", nullptr),
                     "the double click logged messages:\n" + E2eLogSince(from));
        E2eCheckTheEdit(*reopened, report);
    }
    if (checks == E2eChecks::Undo && reopened) {
        E2eCheckExplorer(report);
    }
    if (checks == E2eChecks::Threads) {
        fs::create_directories(E2eOutFolder());
        const fs::path kept = E2eTextureFile(threads);
        {
            std::ofstream out(kept, std::ios::binary | std::ios::trunc);
            out << stripesBits;
            out.close();
            report.Check(static_cast<bool>(out), "the texture coordinates cannot be written to " + kept.string());
        }
        report.Check(E2eReadFile(kept) == stripesBits,
                     "the texture coordinates written to " + kept.string() + " do not read back");
    }
    E2eFinish(report);
}

// An object id as the document file writes it: in the order its text reads.
std::string E2eWrittenId(const ON_UUID& id)
{
    std::string hex;
    for (const char c : orvane_test::IdText(id)) {
        if (c != '-') hex += c;
    }
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The document's chunks as the document file writes them, by kind, with the
// byte runs of each pair written over by the other (what process-wide
// counters and new ids make differ between two builds of one thing).
std::vector<std::pair<std::uint32_t, std::string>> E2eChunks(
    CRhinoDoc& doc, const std::vector<std::pair<std::string, std::string>>& replaced)
{
    std::vector<std::pair<std::uint32_t, std::string>> out = orvane_test::DocumentChunks(doc);
    for (auto& chunk : out) {
        std::string& payload = chunk.second;
        for (const auto& r : replaced) {
            for (size_t found = payload.find(r.first); !r.first.empty() && found != std::string::npos;
                 found = payload.find(r.first, found + r.second.size())) {
                payload.replace(found, r.first.size(), r.second);
            }
        }
    }
    return out;
}

// The object the fillet command's build left in the document: the one live
// object besides the floor and the post (null unless exactly one).
const CRhinoObject* E2eBuiltObject(const CRhinoDoc& doc)
{
    const CRhinoObject* built = nullptr;
    int count = 0;
    for (const CRhinoObject* o : E2eLiveObjects(doc)) {
        if (o == zh::FindMacroObject("Floor") || o == zh::FindMacroObject("Post")) continue;
        built = o;
        ++count;
    }
    return count == 1 ? built : nullptr;
}

// OK after a radius set to the value the dialog shows takes the fillet the
// preview built when the second support was picked; OK after the radius was
// changed and changed back builds it again. Both leave the same document,
// byte for byte but for the fillet's new id, in one undo step that one undo
// takes back and one redo brings again.
[[noreturn]] void E2eOkTakesTheLastBuildChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = E2eStart(plugIn, report);
    if (!doc) E2eFinish(report);
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*doc);
    const char* const picks = "!ZorFillet\npick Floor face 0 at 40,0,0\nenter\npick Post face 0 at 20,0,30\nenter\n";
    struct Run {
        const char* sets = "";
        bool takesThePreview = false;
        std::vector<std::pair<std::uint32_t, std::string>> chunks;
        ON_UUID id = ON_nil_uuid;
        std::int32_t serial = 0;
    };
    Run runs[2];
    runs[0].sets = "set Radius=5\n";
    runs[0].takesThePreview = true;
    runs[1].sets = "set Radius=6\nset Radius=5\n";
    runs[1].takesThePreview = false;
    for (Run& run : runs) {
        const std::string label = std::string("OK after \"") + run.sets + "\": ";
        const int steps = doc->UndoRecordCount();
        size_t from = zh::InputLog().size();
        report.Check(E2ePlay(picks, "ok.zhm", nullptr), label + "the picks logged:\n" + E2eLogSince(from));
        const CRhinoObject* previewed = E2eBuiltObject(*doc);
        report.Check(previewed != nullptr, label + "the second pick built no preview");
        const unsigned int previewSerial = previewed ? previewed->RuntimeSerialNumber() : 0;
        from = zh::InputLog().size();
        report.Check(E2ePlay(std::string(run.sets) + "dialog OK\n", "ok.zhm", nullptr),
                     label + "the OK logged:\n" + E2eLogSince(from));
        E2eCheckDefinition(5.0, report, label);
        const CRhinoObject* result = E2eFilletObject();
        report.Check(result != nullptr, label + "no fillet");
        if (!result) continue;
        report.Check((result->RuntimeSerialNumber() == previewSerial) == run.takesThePreview,
                     label + (run.takesThePreview ? "the fillet was built again" : "the fillet was not built again"));
        report.Check(doc->UndoRecordCount() == steps + 1,
                     label + std::to_string(doc->UndoRecordCount() - steps) + " undo steps");
        // The new fillet's id and its definition's serial number (status 0,
        // parametric twice, the serial) come from process-wide counters: the
        // second document is read with the first one's.
        run.id = result->ModelObjectId();
        run.serial = E2eOnlyDefinition() ? E2eOnlyDefinition()->GetSerialNumber() : 0;
        auto stored = [](std::int32_t serial) {
            std::string bytes("\0\0\0\0\1\1", 6);
            bytes.append(reinterpret_cast<const char*>(&serial), sizeof serial);
            return bytes;
        };
        run.chunks = E2eChunks(*doc, {{E2eWrittenId(run.id), E2eWrittenId(runs[0].id)},
                                      {stored(run.serial), stored(runs[0].serial)}});
        const std::map<std::string, std::string> after = orvane_test::ObjectBytes(*doc);
        report.Check(E2ePlay("!_Undo\n", "ok.zhm", nullptr), label + "the undo logged");
        report.Check(orvane_test::ObjectBytes(*doc) == before, label + "one undo does not give back the bytes before the fillet");
        report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(), label + "one undo leaves a definition");
        report.Check(E2ePlay("!_Redo\n", "ok.zhm", nullptr), label + "the redo logged");
        report.Check(orvane_test::ObjectBytes(*doc) == after, label + "one redo does not bring back the fillet's bytes");
        report.Check(E2ePlay("!_Undo\n", "ok.zhm", nullptr), label + "the second undo logged");
    }
    report.Check(!runs[0].chunks.empty() && runs[0].chunks.size() == runs[1].chunks.size(),
                 "the two documents have " + std::to_string(runs[0].chunks.size()) + " and " +
                     std::to_string(runs[1].chunks.size()) + " chunks");
    for (size_t i = 0; i < std::min(runs[0].chunks.size(), runs[1].chunks.size()); ++i) {
        report.Check(runs[0].chunks[i] == runs[1].chunks[i],
                     "chunk " + std::to_string(i) + " (kind " + std::to_string(runs[0].chunks[i].first) +
                         ") differs between OK on the preview and OK after a rebuild");
    }
    E2eFinish(report);
}

// Bad input on the run's path: a pick naming no object is logged with its
// line and the command cancels on the empty queue, nothing made; a radius
// out of range or no number is refused and logged, and the cancel shows the
// supports again; a dialog the factory does not know leaves the command on
// the headless window; a stored fillet of a type not built is reported and
// passed over, the view as it was when saved; a stored fillet of a later
// release loads as stored and its edit warns once; a save that cannot be
// written is told and changes no file; a
// model with a flipped byte in an object opens with that object reported,
// the rest kept.
[[noreturn]] void E2eBadInputChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = E2eStart(plugIn, report);
    if (!doc) E2eFinish(report);
    const size_t objects = E2eLiveObjects(*doc).size();

    size_t from = zh::InputLog().size();
    report.Check(!E2ePlay("!ZorFillet\npick Flor face 0 at 40,0,0\n", "typo.zhm", nullptr), "the typo was not logged");
    bool named = false;
    for (size_t i = from; i < zh::InputLog().size(); ++i) {
        named = named || zh::InputLog()[i].rfind("typo.zhm:2: ", 0) == 0;
    }
    report.Check(named, "the typo's line is not named:\n" + E2eLogSince(from));
    zh::App::RunIdle();
    report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(), "the cancelled fillet made a definition");
    report.Check(E2eLiveObjects(*RhinoApp().ActiveDoc()).size() == objects, "the cancelled fillet left objects");

    for (const char* line : {"set Radius=-1", "set Radius=abc"}) {
        from = zh::InputLog().size();
        const std::string macro = std::string("!ZorFillet\npick Floor face 0 at 40,0,0\nenter\n"
                                              "pick Post face 0 at 20,0,30\nenter\n") + line + "\ndialog Cancel\n";
        report.Check(!E2ePlay(macro, "radius.zhm", nullptr), std::string(line) + " was taken");
        bool refused = false;
        for (size_t i = from; i < zh::InputLog().size(); ++i) {
            refused = refused || zh::InputLog()[i].rfind("radius.zhm:6: ", 0) == 0;
        }
        report.Check(refused, std::string(line) + " is not logged with its line:\n" + E2eLogSince(from));
        zh::App::RunIdle();
        report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(), std::string(line) + " made a definition");
        // Cancelled, the command shows the supports it hid while it ran.
        for (const char* support : {"Floor", "Post"}) {
            const CRhinoObject* o = zh::FindMacroObject(support);
            report.Check(o && o->IsVisible() && !o->IsHidden(),
                         std::string(support) + " stays hidden after the cancel (" + line + ")");
        }
    }

    // Cancelled after an Apply built the fillet: the fillet goes, the
    // supports show again.
    {
        from = zh::InputLog().size();
        report.Check(E2ePlay("!ZorFillet\npick Floor face 0 at 40,0,0\nenter\npick Post face 0 at 20,0,30\nenter\n"
                             "set Radius=5\ndialog Apply\ndialog Cancel\n",
                             "applied.zhm", nullptr),
                     "the applied fillet logged:\n" + E2eLogSince(from));
        zh::App::RunIdle();
        report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(), "the cancelled apply left a definition");
        report.Check(E2eLiveObjects(*RhinoApp().ActiveDoc()).size() == objects, "the cancelled apply left objects");
        for (const char* support : {"Floor", "Post"}) {
            const CRhinoObject* o = zh::FindMacroObject(support);
            report.Check(o && o->IsVisible() && !o->IsHidden(),
                         std::string(support) + " stays hidden after the cancel of an apply");
        }
    }

    // The edge fillet shows its own Qt dialog, which takes the macro's
    // buttons.
    {
        from = zh::InputLog().size();
        // Its edge pick cancelled, the command waits on its dialog.
        const bool quiet = E2ePlay("!ZorEdgeFillet\n!\n", "edge.zhm", nullptr);
        report.Check(quiet, "the edge fillet logged:\n" + E2eLogSince(from));
        HevKrRefPtr<RynEdgeFilletCmd> edge;
        for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
            HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
            if (auto* e = dynamic_cast<RynEdgeFilletCmd*>(running.Get())) edge = HevKrRefPtr<RynEdgeFilletCmd>(e);
        }
        report.Check(static_cast<bool>(edge), "the edge fillet does not run");
        auto* dialog = edge ? dynamic_cast<RynFilletDlgBase*>(edge->GetDialog()) : nullptr;
        auto* window = dialog && dialog->GetPresenter()
                           ? dynamic_cast<RynFactoryDialogWindow*>(dialog->GetPresenter()->GetInterface())
                           : nullptr;
        auto* qt = window ? dynamic_cast<QWidget*>(window->GetDialog()) : nullptr;
        report.Check(dialog && dialog->HasQtDialog() && qt && qt->objectName() == "CmdDlgEdgeFillet",
                     "the edge fillet does not show its Qt dialog");
        edge.Reset();
        from = zh::InputLog().size();
        report.Check(E2ePlay("dialog Cancel\n", "edge.zhm", nullptr), "the edge fillet's Cancel logged:\n" + E2eLogSince(from));
        zh::App::RunIdle();
        bool ended = true;
        for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
            ended = ended && !dynamic_cast<RynEdgeFilletCmd*>(HevKrCommandStarter::Instance().FindCommand(name).Get());
        }
        report.Check(ended, "the edge fillet's Cancel did not end it");
    }

    // A stored fillet of a type this release does not build (a later
    // release's, written in place of the fillet's type in the file): reported,
    // passed over, the objects loaded.
    {
        from = zh::InputLog().size();
        const bool made = E2ePlay("!ZorFillet\npick Floor face 0 at 40,0,0\nenter\npick Post face 0 at 20,0,30\nenter\n"
                                  "set Radius=5\ndialog OK\n!_SaveAs later.zh3dm\n",
                                  "later.zhm", nullptr);
        report.Check(made, "the stored fillet logged:\n" + E2eLogSince(from));
        const size_t stored = E2eLiveObjects(*RhinoApp().ActiveDoc()).size();
        // What the view shows: the fillet's result, which holds the trimmed
        // floor and post; the untrimmed supports hidden by the feature.
        std::map<std::string, bool> shown;
        for (const CRhinoObject* o : E2eLiveObjects(*RhinoApp().ActiveDoc())) {
            shown[orvane_test::IdText(o->ModelObjectId())] = o->IsVisible() && !o->IsHidden();
        }
        const std::map<std::string, std::string> savedBytes = orvane_test::ObjectBytes(*RhinoApp().ActiveDoc());
        const fs::path later = fs::current_path() / "later.zh3dm";
        std::string bytes = E2eReadFile(later);
        report.Check(E2eRenameStoredType(bytes, u"HevKrXFillet", u"HevKrXFillex"), "no stored fillet type in the file");
        std::ofstream(later, std::ios::binary | std::ios::trunc) << bytes;
        auto messages = HevKrMakeRef<E2eMessageRecorder>();
        from = zh::InputLog().size();
        // The open reports the unknown fillet in a box, which the macro
        // answers.
        const bool opened = E2ePlay("!_Open later.zh3dm\nanswer OK\n", "later.zhm", nullptr);
        report.Check(opened, "the open logged:\n" + E2eLogSince(from));
        std::string told;
        for (const std::string& id : messages->ids) told += "[" + id + "]";
        report.Check(std::count(messages->ids.begin(), messages->ids.end(), std::string("PlugInUnknownFeatures")) == 1,
                     "the unknown fillet is not reported once: " + told);
        report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(), "the unknown fillet was made");
        report.Check(RhinoApp().ActiveDoc() && E2eLiveObjects(*RhinoApp().ActiveDoc()).size() == stored,
                     "the objects beside the unknown fillet are not all loaded");
        // Nothing the user made leaves the view: every object shows or stays
        // hidden as it did when saved, the supports the feature hid come
        // back whole, and the result in view holds the supports' faces
        // beside the fillet's, as the user saw them.
        if (CRhinoDoc* reopened = RhinoApp().ActiveDoc()) {
            report.Check(orvane_test::ObjectBytes(*reopened) == savedBytes, "the objects beside the unknown fillet changed");
            bool floorShown = false, postShown = false;
            for (const CRhinoObject* o : E2eLiveObjects(*reopened)) {
                const std::string id = orvane_test::IdText(o->ModelObjectId());
                const bool visible = o->IsVisible() && !o->IsHidden();
                report.Check(shown.count(id) && shown[id] == visible,
                             o->Attributes().Name().ToUtf8() + (visible ? " shows" : " is hidden") +
                                 " after the unknown fillet was passed over, unlike before the save");
                const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
                if (!visible || brep == nullptr) continue;
                for (int f = 0; f < brep->m_F.Count(); ++f) {
                    const ON_Surface* surface = brep->m_S[brep->m_F[f].m_si];
                    if (surface == nullptr || !E2eOnSupport(*surface)) continue;
                    const ON_3dPoint p = surface->PointAt(surface->Domain(0).Mid(), surface->Domain(1).Mid());
                    floorShown = floorShown || std::fabs(p.z) < 1e-6;
                    postShown = postShown || std::fabs(E2eRadial(p) - kE2ePostRadius) < 1e-6;
                }
            }
            report.Check(floorShown && postShown, "the floor or the post is out of view after the unknown fillet");
        }
    }

    // A stored fillet of a newer release (its configuration key names a
    // pair this release does not support): it loads as stored, with the
    // objects beside it. It is made in the model opened again under its
    // first name: another document than the closed one of that name, which
    // the fillet must not be built into.
    {
        from = zh::InputLog().size();
        const bool made = E2ePlay("!_Open post-on-floor.zh3dm\n!ZorFillet\npick Floor face 0 at 40,0,0\nenter\npick Post face 0 at 20,0,30\nenter\n"
                                  "set Radius=5\ndialog OK\n",
                                  "newer.zhm", nullptr);
        report.Check(made, "the newer fillet logged:\n" + E2eLogSince(from));
        HevKrFeatureDefinition* d = E2eOnlyDefinition();
        HevKrParList* list = d && d->GetOperator() ? d->GetOperator()->GetParameterList() : nullptr;
        report.Check(list != nullptr, "no fillet to mark as newer");
        if (list) list->SetInt(HevKrWString(u"ConfigKey"), 0x20002);
        const size_t stored = E2eLiveObjects(*RhinoApp().ActiveDoc()).size();
        report.Check(E2ePlay("!_SaveAs newer.zh3dm\n!_Open newer.zh3dm\n", "newer.zhm", nullptr),
                     "the newer fillet's save and open logged:\n" + E2eLogSince(from));
        d = E2eOnlyDefinition();
        list = d && d->GetOperator() ? d->GetOperator()->GetParameterList() : nullptr;
        report.Check(list && list->GetInt(HevKrWString(u"ConfigKey")) == 0x20002, "the newer fillet is not loaded as stored");
        report.Check(RhinoApp().ActiveDoc() && E2eLiveObjects(*RhinoApp().ActiveDoc()).size() == stored,
                     "the objects beside the newer fillet are not all loaded");
        // Edited, the fillet's command tells the user once that a later
        // release made it; cancelled, the edit leaves it as stored.
        auto messages = HevKrMakeRef<E2eMessageRecorder>();
        report.Check(d && HevKrFeatureManager::Instance().EditFeature(d, false), "the newer fillet is not editable");
        report.Check(static_cast<bool>(E2eRunningFillet()), "editing the newer fillet started no fillet command");
        std::string told;
        for (const std::string& id : messages->ids) told += "[" + id + "]";
        report.Check(std::count(messages->ids.begin(), messages->ids.end(),
                                std::string("FeatureCreatedWithNewerReleaseWarning")) == 1,
                     "the edit of the newer fillet does not warn once: " + told);
        from = zh::InputLog().size();
        report.Check(E2ePlay("dialog Cancel\n", "newer.zhm", nullptr), "the edit's cancel logged:\n" + E2eLogSince(from));
        report.Check(!E2eRunningFillet(), "the edit's cancel did not end it");
        list = d && d->GetOperator() ? d->GetOperator()->GetParameterList() : nullptr;
        report.Check(list && list->GetInt(HevKrWString(u"ConfigKey")) == 0x20002,
                     "the cancelled edit does not leave the newer fillet as stored");
    }

    // A save where no file can be written (a file stands where the folder
    // should be, which stops root as well): refused with its message, the
    // document's own file and the blocking file as they were, nothing left.
    {
        const fs::path kept = fs::current_path() / "later.zh3dm";
        const std::string keptBytes = E2eReadFile(kept);
        std::ofstream(fs::current_path() / "blocked", std::ios::binary) << "not a folder";
        from = zh::InputLog().size();
        report.Check(!E2ePlay("!_SaveAs blocked/later.zh3dm\n", "blocked.zhm", nullptr), "the blocked save was not refused");
        bool told = false;
        for (size_t i = from; i < zh::InputLog().size(); ++i) told = told || zh::InputLog()[i].find("SaveAs: ") != std::string::npos;
        report.Check(told, "the blocked save is not told:\n" + E2eLogSince(from));
        report.Check(E2eReadFile(fs::current_path() / "blocked") == "not a folder", "the blocking file changed");
        report.Check(!keptBytes.empty() && E2eReadFile(kept) == keptBytes, "the document's file changed");
        // Where the user is not root, a folder without write permission
        // keeps the file it holds.
        if (::geteuid() != 0) {
            const fs::path folder = fs::current_path() / "readonly";
            fs::create_directories(folder);
            std::ofstream(folder / "old.zh3dm", std::ios::binary) << keptBytes;
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            from = zh::InputLog().size();
            report.Check(!E2ePlay("!_SaveAs readonly/old.zh3dm\n", "readonly.zhm", nullptr),
                         "the save into a read-only folder was not refused");
            fs::permissions(folder, fs::perms::owner_all);
            report.Check(E2eReadFile(folder / "old.zh3dm") == keptBytes, "the read-only folder's file changed");
        }
    }

    // The model with one byte of an object flipped.
    const fs::path damaged = fs::current_path() / "damaged.zh3dm";
    fs::copy_file(fs::current_path() / "post-on-floor.zh3dm", damaged, fs::copy_options::overwrite_existing);
    report.Check(E2eDamageFirstObject(damaged), "no object chunk in the model");
    // It does not replace the open model; what it holds opens only as a new,
    // unnamed document.
    zh::DocumentFileReport opened;
    const CRhinoDoc* open = RhinoApp().ActiveDoc();
    report.Check(zh::App::OpenDocumentFile(damaged.u16string(), &opened) == nullptr && RhinoApp().ActiveDoc() == open,
                 "the damaged model replaced the open one");
    CRhinoDoc* reopened = zh::App::OpenDocumentFile(damaged.u16string(), &opened, zh::DamagedFile::OpenUnnamed);
    report.Check(reopened != nullptr && reopened->GetPathName().IsEmpty(),
                 "what the damaged model holds did not open as an unnamed document");
    std::string messages;
    for (const std::string& m : opened.messages) messages += m + "; ";
    report.Check(messages.find("object") != std::string::npos && messages.find("damaged") != std::string::npos,
                 "the damage is not reported: " + messages);
    if (reopened) {
        report.Check(E2eLiveObjects(*reopened).size() == objects - 1,
                     std::to_string(E2eLiveObjects(*reopened).size()) + " objects kept of " + std::to_string(objects));
    }
    E2eFinish(report);
}

// A radius the dialog refuses (0 or -1, below its range) ends the macro at
// its line: the OK and the save after it do not run, the dialog is
// cancelled, nothing is built from the radius it had before. Saved by a
// macro of its own and read back, the model is as it was opened: the floor
// and the post with their ids and bytes, both shown, and no fillet.
[[noreturn]] void E2eRefusedRadiusChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = E2eStart(plugIn, report);
    if (!doc) E2eFinish(report);
    const std::map<std::string, std::string> opened = orvane_test::ObjectBytes(*doc);
    for (const std::string radius : {"0", "-1"}) {
        const std::string line = "set Radius=" + radius;
        const fs::path refusedSave = fs::current_path() / ("refused" + radius + ".zh3dm");
        const size_t from = zh::InputLog().size();
        report.Check(!E2ePlay("!ZorFillet\npick Floor face 0 at 40,0,0\nenter\npick Post face 0 at 20,0,30\nenter\n" +
                                  line + "\ndialog OK\n!_SaveAs " + refusedSave.filename().string() + "\n",
                              "refused.zhm", nullptr),
                     line + " was taken");
        const std::string log = E2eLogSince(from);
        report.Check(log.find("refused.zhm:6: set Radius=\"" + radius + "\"") != std::string::npos &&
                         log.find("the macro stops and the dialog is cancelled") != std::string::npos,
                     line + ": the stop is not logged at its line:\n" + log);
        report.Check(!fs::exists(refusedSave), line + ": the save after the refusal ran");
        report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), line + ": the fillet still runs");
        report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(), line + ": a fillet was made");
        const fs::path saved = fs::current_path() / ("after" + radius + ".zh3dm");
        report.Check(E2ePlay("!_SaveAs " + saved.filename().string() + "\n", "save.zhm", nullptr),
                     line + ": the model does not save");
        zh::DocumentFileReport read;
        CRhinoDoc* back = zh::App::OpenDocumentFile(saved.u16string(), &read);
        report.Check(back != nullptr && orvane_test::ObjectBytes(*back) == opened,
                     line + ": the saved model is not the model as opened");
        for (const CRhinoObject* o : back ? E2eLiveObjects(*back) : std::vector<const CRhinoObject*>()) {
            report.Check(o->IsVisible() && !o->IsHidden(), line + ": " + o->Attributes().Name().ToUtf8() + " is hidden");
        }
    }
    E2eFinish(report);
}

// The run started on the model with one byte of an object flipped: the
// document file reports the damaged object, and the run stops there with
// that message, before its first item, nothing saved.
[[noreturn]] void E2eDamagedModelChild()
{
    E2eReport report;
    E2eReport run;
    E2eToolsPlugIn plugIn;
    const CRhinoDoc* doc = E2eStart(plugIn, run, true);
    report.Check(doc == nullptr, "the run goes on with the damaged model");
    report.Check(run.text.find("object") != std::string::npos && run.text.find("damaged") != std::string::npos,
                 "the run stops without the damage's message: " + run.text);
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path())) {
        report.Check(entry.path().extension() != ".zh3dm" || entry.path().filename() == "post-on-floor.zh3dm",
                     "the stopped run saved " + entry.path().string());
    }
    E2eFinish(report);
}

TEST(FilletHighlightsRun, ADamagedModelStopsTheRunWithItsMessage)
{
    EXPECT_EXIT(E2eDamagedModelChild(), ::testing::ExitedWithCode(0), "");
}

TEST(FilletHighlightsRun, ARefusedRadiusEndsTheMacroAndTheSavedModelIsAsOpened)
{
    EXPECT_EXIT(E2eRefusedRadiusChild(), ::testing::ExitedWithCode(0), "");
}

TEST(FilletHighlightsRun, BadInputIsReportedAndLosesNothing)
{
    EXPECT_EXIT(E2eBadInputChild(), ::testing::ExitedWithCode(0), "");
}

TEST(FilletHighlightsRun, OkTakesTheLastBuildAndLeavesTheDocumentARebuildLeaves)
{
    EXPECT_EXIT(E2eOkTakesTheLastBuildChild(), ::testing::ExitedWithCode(0), "");
}

TEST(FilletHighlightsRun, TheMacroMakesJudgesSavesAndReopensTheFillet)
{
    EXPECT_EXIT(E2eRunChild(E2eChecks::Goldens, 0), ::testing::ExitedWithCode(0), "");
}

// The preview's result, saved in a step of its own, joins the final
// "Create Feature": one undo takes the whole command back. After the
// reopen the explorer lists the fillet on its layer with its supports as
// parents.
// The reopened fillet edited by a double click on it, with double-click
// editing on, as the feature manager's "EditFeature" edits it.
TEST(FilletHighlightsRun, ADoubleClickOnTheReopenedFilletEditsIt)
{
    EXPECT_EXIT(E2eRunChild(E2eChecks::DoubleClick, 0), ::testing::ExitedWithCode(0), "");
}

TEST(FilletHighlightsRun, OneUndoStepTakesTheWholeFilletBack)
{
    EXPECT_EXIT(E2eRunChild(E2eChecks::Undo, 0), ::testing::ExitedWithCode(0), "");
}

// The texture coordinates the goldens depend on come out bit for bit the
// same with one thread as with eight.
TEST(FilletHighlightsRun, TheStripesMappingIsTheSameOnOneAndEightThreads)
{
    for (const int threads : {1, 8}) {
        fs::remove(E2eTextureFile(threads));
        EXPECT_EXIT(E2eRunChild(E2eChecks::Threads, threads), ::testing::ExitedWithCode(0), "");
    }
    const std::string one = E2eReadFile(E2eTextureFile(1));
    const std::string eight = E2eReadFile(E2eTextureFile(8));
    EXPECT_FALSE(one.empty());
    EXPECT_TRUE(one == eight) << "the texture coordinates differ between 1 and 8 threads";
}

// The sides the command path chooses by itself put the ball outside the
// post, where both supports' normals point.
TEST(FilletHighlightsRun, TheCommandPathFilletIsTheRollingBall)
{
    for (const double r : {5.0, 8.0}) {
        SCOPED_TRACE("radius " + std::to_string(r));
        EXPECT_EXIT(E2eBallChild(r), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
