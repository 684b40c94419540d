// The exchange file, the construction features and the reflection lines
// from start to end, as a designer makes them, played headless from
// testing/macros/profile-trim-reflections.zhm: every object of
// analysis-patches.zh3dm exported into an exchange file and imported into a
// new document (the counts the export shows against the document's own, the
// objects back, exported again the same bytes, one undo taking them all
// away); then on construction.zh3dm a pipe swept along the straight spine,
// the plate trimmed by the cutting line, the bicubic patch extrapolated along
// its first parameter, reflection lines on the extrapolated patch; each
// feature undone and redone; the model saved and reopened. The plug-in is
// linked into the program, so the checks read the document, the feature
// manager and the analysis manager directly. The run is a child process:
// the plug-in loads once per process.
//
// Measured apart from the features' code:
//   - the pipe: every point of its faces (OpenCASCADE's images of them)
//     between the spine's ends lies at the radius from the spine, 5 as made
//     and 8 after the edit by a double click on the reopened pipe, which
//     one undo takes back;
//   - the trim keeps the plate's piece x >= 40 (the side picked at x = 70):
//     OpenCASCADE's area of its one face is 60 x 100 = 6000, and its box is
//     x in [40, 100], y in [0, 100];
//   - the extrapolated patch: the bicubic's x is linear in its first
//     parameter, so an extension to 1.5 times its parameter length carries
//     the far edge from x = 250 to x = 300, the y range stays [0, 100], and
//     the old patch lies on the new surface (points projected onto the
//     OpenCASCADE twin);
//   - the reflection lines obey the law of reflection on the twin of the
//     extrapolated surface (E2eReflectionPoints.h).
// Every object's bytes around each undo and redo; after the reopen the two
// features come back through the plug-in's feature creator with the values
// they were saved with, the analysis through its analysis creator, and a
// second save writes the file's bytes again. A factor beyond the dialog's
// range is refused with a message.
#include <gtest/gtest.h>

#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "features/other/RynExtrapolationOperator.h"
#include "features/other/RynProfileOperator.h"
#include "features/other/RynReflectionsOperator.h"
#include "features/other/RynTrimOperator.h"
#include "host/plugin/RynCreators.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eAnalysesRun.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eOcctFaceArea.h"
#include "testing/e2e/E2ePipeRun.h"
#include "testing/e2e/E2eReflectionPoints.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eDefinitionsOfType;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eInputNames;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2eOneUpToDate;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;

// The one definition of the type, of status 0; null (a fault) otherwise.
HevKrFeatureDefinition* PtrOnly(const char16_t* type, const std::string& when, E2eReport& report)
{
    return E2eOneUpToDate(E2eDefinitionsOfType(type), zh::Utf16ToUtf8(type), when, report);
}

const ON_Brep* PtrResultBrep(HevKrFeatureDefinition* d)
{
    const CRhinoObject* o = d && d->GetResult() ? d->GetResult()->GetObject() : nullptr;
    return o ? ON_Brep::Cast(o->Geometry()) : nullptr;
}

// The values a reopened definition or analysis must give back as saved:
// the named ints, bools and doubles of its list, and its inputs' objects.
struct PtrValues {
    std::vector<const char16_t*> ints, bools, doubles, inputs;
};

const PtrValues kPtrProfileValues{{}, {}, {u"ProfileRadiusB", u"ApproxTolerance"}, {u"GuideInput", u"ProfileInput"}};
const PtrValues kPtrTrimValues{{u"ProjectionType"},
                               {u"OtherSide", u"OtherSideReference", u"ProjectCurve", u"Reapproximation", u"Split",
                                u"TrimReference", u"Extrapolation", u"SwitchDirectionCheck"},
                               {u"DeviationSurface"},
                               {u"Surface", u"Reference"}};
const PtrValues kPtrExtrapolationValues{{u"ExtrapolationType", u"ErrorCode"},
                                        {u"KeepSymmetry"},
                                        {u"FactorMinU", u"FactorMaxU", u"FactorMinV", u"FactorMaxV"},
                                        {u"InputSurface"}};
const PtrValues kPtrReflectionValues{
    {u"PlaneType", u"Number"}, {}, {u"EyeX", u"EyeY", u"EyeZ", u"Distance", u"Tolerance"}, {}};

std::map<std::string, std::string> PtrRead(HevKrParList* list, HevKrFeatureDefinition* d, const PtrValues& names)
{
    std::map<std::string, std::string> out;
    if (!list) return out;
    char text[64];
    for (const char16_t* n : names.ints) out[zh::Utf16ToUtf8(n)] = std::to_string(list->GetInt(HevKrWString(n)));
    for (const char16_t* n : names.bools) out[zh::Utf16ToUtf8(n)] = list->GetBool(HevKrWString(n)) ? "1" : "0";
    for (const char16_t* n : names.doubles) {
        std::snprintf(text, sizeof text, "%.17g", list->GetDouble(HevKrWString(n)));
        out[zh::Utf16ToUtf8(n)] = text;
    }
    for (const char16_t* n : names.inputs) out[zh::Utf16ToUtf8(n)] = d ? E2eInputNames(*d, n) : "?";
    return out;
}

std::string PtrText(const std::map<std::string, std::string>& values)
{
    std::string out;
    for (const auto& [name, value] : values) out += " " + name + "=" + value;
    return out;
}

// The one kept reflection analysis; null when the manager holds none.
HevKrAnalysisDefinition* PtrReflections()
{
    HevKrAnalysisDefinition* found = nullptr;
    for (const auto& a : HevKrAnalysisManager::Instance().GetAnalyses()) {
        if (a && a->GetTypeName() == HevKrWString(u"HevKrReflections")) found = a.Get();
    }
    return found;
}

// The list of the running command that has that parameter; null when none
// runs.
HevKrParList* PtrRunningListWith(const char16_t* parameter)
{
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        HevKrParList* list = running ? running->GetParameterList() : nullptr;
        if (list && list->FindParameter(HevKrWString(parameter))) return list;
    }
    return nullptr;
}

// What the document holds, counted as the exchange file keeps it: each face
// of a body a surface, each curve, point and mesh one record; hidden objects
// too.
struct PtrKinds {
    int surfaces = 0, curves = 0, points = 0, meshes = 0;
    bool operator==(const PtrKinds& o) const
    {
        return surfaces == o.surfaces && curves == o.curves && points == o.points && meshes == o.meshes;
    }
    std::string Text() const
    {
        return std::to_string(surfaces) + " surfaces, " + std::to_string(curves) + " curves, " +
               std::to_string(points) + " points, " + std::to_string(meshes) + " meshes";
    }
};

PtrKinds PtrCount(const CRhinoDoc& doc)
{
    PtrKinds k;
    for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(doc)) {
        const ON_Geometry* g = o->Geometry();
        if (const ON_Brep* b = ON_Brep::Cast(g)) {
            k.surfaces += b->m_F.Count();
        } else if (ON_Curve::Cast(g)) {
            ++k.curves;
        } else if (ON_Point::Cast(g)) {
            ++k.points;
        } else if (ON_Mesh::Cast(g)) {
            ++k.meshes;
        }
    }
    return k;
}

// The pipe along "SpineStraight" (y = -60, z = 0, x in [0, 100]): one
// definition, the spine its guide, no profile, the radius; every sampled
// point of its faces with x within the spine's ends lies at the radius from
// the spine, within the feature's approximation tolerance.
void PtrCheckPipe(double radius, const std::string& when, E2eReport& report, std::string& figures,
                  bool upToDate = true)
{
    const std::vector<HevKrFeatureDefinition*> found = E2eDefinitionsOfType(u"HevKrXProfile");
    report.Check(found.size() == 1, when + ": " + std::to_string(found.size()) + " profile definitions");
    if (found.size() != 1) return;
    HevKrFeatureDefinition* d = found[0];
    if (upToDate) report.Check(d->GetStatus() == 0, when + ": the profile's status is " + std::to_string(d->GetStatus()));
    report.Check(E2eInputNames(*d, u"GuideInput") == "[SpineStraight]", when + ": the guide is " +
                                                                        E2eInputNames(*d, u"GuideInput"));
    report.Check(E2eInputNames(*d, u"ProfileInput").empty(), when + ": the profile is " +
                                                             E2eInputNames(*d, u"ProfileInput"));
    HevKrParList* list = d->GetParameterList();
    report.Check(list && list->GetDouble(HevKrWString(u"ProfileRadiusB")) == radius,
                 when + ": ProfileRadiusB is not " + std::to_string(radius));
    const double tolerance = std::max(list ? list->GetDouble(HevKrWString(u"ApproxTolerance")) : 0.0, 1e-3);
    const ON_Brep* body = PtrResultBrep(d);
    report.Check(body && body->IsValid(), when + ": the pipe has no valid result body");
    if (!body) return;
    const orvane_e2e::E2ePipeRadii m = orvane_e2e::E2eMeasurePipe(*body, tolerance);
    const double least = m.least, most = m.most;
    const int samples = m.samples;
    report.Check(m.why.empty(), when + ": the pipe does not convert: " + m.why);
    char line[200];
    std::snprintf(line, sizeof line, "%s: pipe radius in [%.9f, %.9f] over %d samples\n", when.c_str(), least, most,
                  samples);
    figures += line;
    report.Check(samples >= 100, when + ": only " + std::to_string(samples) + " samples of the pipe");
    report.Check(std::fabs(least - radius) <= tolerance && std::fabs(most - radius) <= tolerance,
                 when + ": the pipe lies " + std::to_string(least) + " to " + std::to_string(most) +
                     " from its spine, not " + std::to_string(radius));
}

// The running command that makes profile features, when one runs.
HevKrRefPtr<HevKrCommand> PtrRunningProfile()
{
    HevKrRefPtr<HevKrCommand> command;
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        HevKrWString type;
        std::string key;
        if (running && running->GetFeatureTypeNames(type, key) && type == HevKrWString(u"HevKrXProfile"))
            command = running;
    }
    return command;
}

// The reopened pipe edited by a double click on it: the profile command in
// edit mode showing the stored radius; "ProfileRadiusB" 8 and OK sweep the
// pipe at 8 in one undo step; one undo gives back the radius-5 bytes.
void PtrEditThePipe(CRhinoDoc& doc, E2eReport& report, std::string& figures)
{
    doc.UnselectAll();
    const std::vector<HevKrFeatureDefinition*> found = E2eDefinitionsOfType(u"HevKrXProfile");
    const CRhinoObject* pipe =
        found.size() == 1 && found[0]->GetResult() ? found[0]->GetResult()->GetObject() : nullptr;
    const ON_Brep* brep = pipe ? ON_Brep::Cast(pipe->Geometry()) : nullptr;
    int x = 0, y = 0;
    bool seen = false;
    if (brep && doc.ActiveView()) {
        // Zoomed in on the pipe first, as a person would before clicking on
        // something 10 wide.
        orvane_e2e::E2eZoomInOn(*doc.ActiveView(), brep->BoundingBox(), 80.0);
        const ON_Viewport& vp = doc.ActiveView()->ActiveViewport().VP();
        const orvane_e2e::E2eViewPixels pixels(vp);
        seen = pixels.projects &&
               orvane_e2e::E2eObliquePixel(
                   vp, *brep, [&](const ON_3dPoint& p, int& px, int& py) { return pixels.Pixel(p, px, py); }, x, y);
    }
    report.Check(seen, "no pixel of the view shows the reopened pipe");
    if (!seen) return;
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    const std::map<std::string, std::string> beforeEdit = orvane_test::ObjectBytes(doc);
    const int steps = doc.UndoRecordCount();
    orvane_e2e::E2eDoubleClickAt(x, y, "pipe-edit.zhm", report);
    HevKrRefPtr<HevKrCommand> command = PtrRunningProfile();
    std::string runningNames;
    for (const HevKrWString& n : HevKrCommandStarter::Instance().GetRunningNames())
        runningNames += " " + std::string(HevKrString(n).GetData());
    report.Check(command && command->IsEditMode(), "the double click at " + at + " started no profile edit (running:" +
                                                       runningNames + ")");
    if (!command) return;
    HevKrParList* shown = command->GetParameterList();
    report.Check(shown && shown->GetDouble(HevKrWString(u"ProfileRadiusB")) == 5.0, "the edit does not show radius 5");
    size_t from = zh::InputLog().size();
    report.Check(E2ePlay("set ProfileRadiusB=8\ndialog OK\n", "pipe-edit.zhm", nullptr),
                 "the edit logged:\n" + E2eLogSince(from));
    report.Check(!PtrRunningProfile(), "the profile command still runs after OK");
    PtrCheckPipe(8.0, "after the edit", report, figures);
    report.Check(doc.UndoRecordCount() == steps + 1,
                 "the edit left " + std::to_string(doc.UndoRecordCount() - steps) + " undo steps");
    report.Check(E2ePlay("!_Undo\n", "pipe-edit.zhm", nullptr), "the undo of the edit logged");
    report.Check(orvane_test::ObjectBytes(doc) == beforeEdit, "one undo does not give back the radius-5 bytes");
    PtrCheckPipe(5.0, "after the undo of the edit", report, figures, false);
}

// The trim: the plate by the cutter, its result the one face x in [40, 100]
// of area 6000 as OpenCASCADE measures it.
void PtrCheckTrim(const std::string& when, E2eReport& report, std::string& figures)
{
    HevKrFeatureDefinition* d = PtrOnly(u"HevKrTrim", when, report);
    if (!d) return;
    report.Check(E2eInputNames(*d, u"Surface") == "[Plate]", when + ": the trim's surface is " +
                                                             E2eInputNames(*d, u"Surface"));
    report.Check(E2eInputNames(*d, u"Reference") == "[Cutter]", when + ": the trim's reference is " +
                                                                E2eInputNames(*d, u"Reference"));
    const ON_Brep* body = PtrResultBrep(d);
    report.Check(body && body->IsValid() && body->m_F.Count() == 1, when + ": the trim has no valid one-face result");
    if (!body || body->m_F.Count() != 1) return;
    std::string why;
    const double area = orvane_e2e::E2eOcctFaceArea(*body, 0, &why);
    TopoDS_Shape shape;
    zh::ShapeIndexMaps maps;
    Bnd_Box box;
    if (zh::ToShape(*body, 1e-7, shape, &maps, nullptr)) BRepBndLib::AddOptimal(shape, box, false, false);
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    if (!box.IsVoid()) box.Get(x0, y0, z0, x1, y1, z1);
    char line[200];
    std::snprintf(line, sizeof line, "%s: trim area %.9f, x [%.6f, %.6f], y [%.6f, %.6f]\n", when.c_str(), area, x0,
                  x1, y0, y1);
    figures += line;
    report.Check(std::fabs(area - 6000.0) <= 1e-6 * 6000.0, when + ": the kept area is " + std::to_string(area) +
                                                                 ", not 6000 " + why);
    report.Check(!box.IsVoid() && std::fabs(x0 - 40.0) < 1e-6 && std::fabs(x1 - 100.0) < 1e-6 &&
                     std::fabs(y0) < 1e-6 && std::fabs(y1 - 100.0) < 1e-6,
                 when + ": the kept piece is not x in [40, 100], y in [0, 100]");
}

// The extrapolation: "FactorMaxU" 1.5 on the bicubic; its surface's far
// edge at x = 300, the y range [0, 100], the old patch on it.
void PtrCheckExtrapolation(CRhinoDoc& doc, const std::string& when, E2eReport& report, std::string& figures)
{
    HevKrFeatureDefinition* d = PtrOnly(u"HevKrXExtrapolation", when, report);
    if (!d) return;
    report.Check(E2eInputNames(*d, u"InputSurface") == "[Bicubic]", when + ": the extrapolation's input is " +
                                                                    E2eInputNames(*d, u"InputSurface"));
    HevKrParList* list = d->GetParameterList();
    report.Check(list && list->GetDouble(HevKrWString(u"FactorMaxU")) == 1.5, when + ": FactorMaxU is not 1.5");
    const CRhinoObject* result = d->GetResult() ? d->GetResult()->GetObject() : nullptr;
    report.Check(result != nullptr, when + ": the extrapolation has no result object");
    if (!result) return;
    const std::string name = result->Attributes().Name().ToUtf8();
    const Handle(Geom_BSplineSurface) grown = orvane_e2e::E2eSurfaceTwinOf(doc, name.c_str());
    const Handle(Geom_BSplineSurface) old = orvane_e2e::E2eSurfaceTwinOf(doc, "Bicubic");
    report.Check(!grown.IsNull() && !old.IsNull(), when + ": no one-face twin of the bicubic or of " + name);
    if (grown.IsNull() || old.IsNull()) return;
    double u0, u1, v0, v1;
    grown->Bounds(u0, u1, v0, v1);
    double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const gp_Pnt p = grown->Value(u0 + (u1 - u0) * i / 20.0, v0 + (v1 - v0) * j / 20.0);
            xMin = std::min(xMin, p.X());
            xMax = std::max(xMax, p.X());
            yMin = std::min(yMin, p.Y());
            yMax = std::max(yMax, p.Y());
        }
    }
    double farthest = 0.0;
    double a0, a1, b0, b1;
    old->Bounds(a0, a1, b0, b1);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const gp_Pnt p = old->Value(a0 + (a1 - a0) * i / 10.0, b0 + (b1 - b0) * j / 10.0);
            GeomAPI_ProjectPointOnSurf projection(p, grown);
            farthest = projection.NbPoints() > 0 ? std::max(farthest, projection.LowerDistance()) : 1e300;
        }
    }
    char line[200];
    std::snprintf(line, sizeof line, "%s: extrapolated x [%.9f, %.9f], y [%.9f, %.9f], old patch within %.3g\n",
                  when.c_str(), xMin, xMax, yMin, yMax, farthest);
    figures += line;
    report.Check(std::fabs(xMin - 150.0) < 1e-6 && std::fabs(xMax - 300.0) < 1e-6,
                 when + ": the extrapolated patch spans x [" + std::to_string(xMin) + ", " + std::to_string(xMax) +
                     "], not [150, 300]");
    report.Check(std::fabs(yMin) < 1e-6 && std::fabs(yMax - 100.0) < 1e-6,
                 when + ": the extrapolated patch does not keep y in [0, 100]");
    report.Check(farthest <= 1e-6, when + ": the old patch lies up to " + std::to_string(farthest) +
                                       " off the extrapolated surface");
}

// The reflection lines: the top light plane's five lines, each point of
// them lawful on the twin of the extrapolated surface.
void PtrCheckReflections(CRhinoDoc& doc, const std::string& when, E2eReport& report, std::string& figures)
{
    HevKrAnalysisDefinition* a = PtrReflections();
    auto* op = a ? dynamic_cast<RynReflectionsOperator*>(a->GetOperator().Get()) : nullptr;
    report.Check(op != nullptr, when + ": no reflection analysis kept");
    if (!op) return;
    HevKrParList* list = op->GetParameterList();
    report.Check(list->GetInt(u"Number") == 5 && list->GetInt(u"PlaneType") == 2,
                 when + ": the analysis holds Number " + std::to_string(list->GetInt(u"Number")) + ", PlaneType " +
                     std::to_string(list->GetInt(u"PlaneType")));
    const std::vector<HevKrFeatureDefinition*> grown = E2eDefinitionsOfType(u"HevKrXExtrapolation");
    const CRhinoObject* mirror =
        grown.size() == 1 && grown[0]->GetResult() ? grown[0]->GetResult()->GetObject() : nullptr;
    const Handle(Geom_BSplineSurface) twin =
        mirror ? orvane_e2e::E2eSurfaceTwinOf(doc, mirror->Attributes().Name().ToUtf8().c_str())
               : Handle(Geom_BSplineSurface)();
    report.Check(!twin.IsNull(), when + ": the extrapolated patch has no twin");
    const orvane_e2e::E2eReflectionCount counted = orvane_e2e::E2eCountLawfulReflectionPoints(*op, twin);
    figures += when + ": " + std::to_string(counted.points) + " reflection points, " +
               std::to_string(counted.lawful) + " lawful\n";
    report.Check(counted.points > 0, when + ": the extrapolated patch shows no reflection line");
    report.Check(counted.lawful == counted.points,
                 when + ": " + std::to_string(counted.points - counted.lawful) + " of " +
                     std::to_string(counted.points) + " points break the law of reflection, the first at " +
                     counted.worst);
}

[[noreturn]] void ProfileTrimReflectionsRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* patches = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-construction-",
                                                       "analysis-patches.zh3dm", "--analysis-patches");
    if (!patches) E2eFinish(report);
    const unsigned int patchesSerial = patches->RuntimeSerialNumber();
    {
        QProcess writer;
        writer.start(ORVANE_WRITE_DEMO, {"--construction", "construction.zh3dm"});
        report.Check(writer.waitForFinished(120000) && writer.exitCode() == 0, "the construction model is not written");
    }
    orvane_e2e::E2eParametricFeaturesWithDoubleClick(report);
    if (!report.text.empty()) E2eFinish(report);

    const PtrKinds exported = PtrCount(*patches);
    CRhinoDoc* opened = nullptr;
    CRhinoDoc* imported = nullptr;
    int importSteps = 0;
    std::map<std::string, std::string> before, after, beforeSave;
    std::map<std::string, std::string> savedProfile, savedTrim, savedExtrapolation, savedReflections;
    std::string figures, feature;
    int steps = 0;
    CRhinoDoc* reopened = nullptr;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_PROFILE_TRIM_REFLECTIONS_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "profile-trim-reflections.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what == "screenshot edf-exported") {
            // The dialog's count labels after Apply: what was written, every
            // object of the model, hidden ones too.
            HevKrParList* list = PtrRunningListWith(u"ExportedSurfaces");
            PtrKinds shown;
            if (list) {
                shown.surfaces = std::atoi(HevKrString(list->GetWString(HevKrWString(u"ExportedSurfaces"))).GetData());
                shown.curves = std::atoi(HevKrString(list->GetWString(HevKrWString(u"ExportedCurves"))).GetData());
                shown.points = std::atoi(HevKrString(list->GetWString(HevKrWString(u"ExportedPoints"))).GetData());
                shown.meshes = std::atoi(HevKrString(list->GetWString(HevKrWString(u"ExportedMeshes"))).GetData());
            }
            figures += "exported: " + shown.Text() + "\n";
            report.Check(list != nullptr, "no export dialog after Apply");
            report.Check(shown == exported, "the export shows " + shown.Text() + ", the model holds " + exported.Text());
        } else if (what == "!_New") {
            imported = d;
            importSteps = d->UndoRecordCount();
            // By serial: the new document may take the closed one's address.
            report.Check(d->RuntimeSerialNumber() != patchesSerial && orvane_e2e::E2eLiveObjects(*d).empty(),
                         "!_New gave no empty document");
        } else if (what == "screenshot edf-imported") {
            report.Check(d == imported, "the import left the new document");
            report.Check(PtrCount(*d) == exported, "the import brought " + PtrCount(*d).Text() + " back, not " +
                                                       exported.Text());
            report.Check(d->UndoRecordCount() == importSteps + 1,
                         "the import left " + std::to_string(d->UndoRecordCount() - importSteps) + " undo steps");
            for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(*d))
                report.Check(o->Geometry() && o->Geometry()->IsValid(), "an imported object is not valid");
        } else if (what == "screenshot edf-import-undone") {
            report.Check(d == imported && orvane_e2e::E2eLiveObjects(*d).empty(),
                         "one undo leaves " + std::to_string(orvane_e2e::E2eLiveObjects(*d).size()) +
                             " imported objects");
            const std::string first = orvane_e2e::E2eReadFile(fs::current_path() / "patches.edf");
            const std::string again = orvane_e2e::E2eReadFile(fs::current_path() / "patches-again.edf");
            report.Check(!first.empty() && first == again,
                         "the imported objects exported again do not give the exchange file's bytes");
        } else if (what == "!_Open construction.zh3dm") {
            opened = d;
            before = orvane_test::ObjectBytes(*d);
            steps = d->UndoRecordCount();
            report.Check(before.size() == 16, "construction.zh3dm opened with " + std::to_string(before.size()) +
                                                 " objects");
        } else if (what == "screenshot construction-profile" || what == "screenshot construction-trim" ||
                   what == "screenshot construction-extrapolation") {
            feature = what.substr(std::string("screenshot construction-").size());
            after = orvane_test::ObjectBytes(*d);
            report.Check(d->UndoRecordCount() == steps + 1, "the " + feature + " left " +
                                                                std::to_string(d->UndoRecordCount() - steps) +
                                                                " undo steps");
            if (feature == "profile") {
                PtrCheckPipe(5.0, "after the profile", report, figures);
            } else if (feature == "trim") {
                PtrCheckTrim("after the trim", report, figures);
            } else {
                PtrCheckExtrapolation(*d, "after the extrapolation", report, figures);
            }
        } else if (what == "!_Undo" && opened) {
            report.Check(orvane_test::ObjectBytes(*d) == before,
                         "one undo of the " + feature + " does not give back every object's bytes");
            report.Check(E2eDefinitionsOfType(feature == "profile" ? u"HevKrXProfile"
                                        : feature == "trim"  ? u"HevKrTrim"
                                                             : u"HevKrXExtrapolation")
                             .empty(),
                         "the undo of the " + feature + " leaves its definition");
        } else if (what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == after,
                         "one redo of the " + feature + " does not bring back the ids and bytes");
            if (feature == "profile") {
                PtrCheckPipe(5.0, "after the redo", report, figures);
            } else if (feature == "trim") {
                PtrCheckTrim("after the redo", report, figures);
            } else {
                PtrCheckExtrapolation(*d, "after the redo", report, figures);
            }
            before = after;
            steps = d->UndoRecordCount();
        } else if (what == "screenshot construction-reflections") {
            PtrCheckReflections(*d, "after OK", report, figures);
            report.Check(orvane_test::ObjectBytes(*d) == before, "the reflection analysis changed the objects");
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
            HevKrFeatureDefinition* pipe = PtrOnly(u"HevKrXProfile", "at the save", report);
            savedProfile = PtrRead(pipe ? pipe->GetParameterList() : nullptr, pipe, kPtrProfileValues);
            HevKrFeatureDefinition* trim = PtrOnly(u"HevKrTrim", "at the save", report);
            HevKrFeatureDefinition* grown = PtrOnly(u"HevKrXExtrapolation", "at the save", report);
            HevKrAnalysisDefinition* lines = PtrReflections();
            savedTrim = PtrRead(trim ? trim->GetParameterList() : nullptr, trim, kPtrTrimValues);
            savedExtrapolation = PtrRead(grown ? grown->GetParameterList() : nullptr, grown, kPtrExtrapolationValues);
            savedReflections = PtrRead(lines && lines->GetOperator() ? lines->GetOperator()->GetParameterList() : nullptr,
                                       nullptr, kPtrReflectionValues);
        } else if (what == "!_Open construction-featured.zh3dm") {
            reopened = d;
        }
    });
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    report.Check(opened != nullptr, "the macro did not open construction.zh3dm");
    report.Check(reopened != nullptr && reopened != opened, "no reopened document");
    if (!reopened || reopened == opened) E2eFinish(report);

    // The reopened document: as saved, the features made again by the
    // plug-in's feature creator and the analysis by its analysis creator,
    // each with its saved values; a second save writes the file's bytes.
    report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
    report.Check(dynamic_cast<RynFeatureCreator*>(HevKrFeatureManager::Instance().GetFeatureCreator().Get()) != nullptr,
                 "the feature manager's creator is not the plug-in's");
    report.Check(dynamic_cast<RynAnalysisCreator*>(HevKrAnalysisManager::Instance().GetAnalysisCreator().Get()) !=
                     nullptr,
                 "the analysis manager's creator is not the plug-in's");
    HevKrFeatureDefinition* pipe = PtrOnly(u"HevKrXProfile", "after the reopen", report);
    report.Check(pipe && dynamic_cast<RynProfileOperator*>(pipe->GetOperator().Get()),
                 "the reopened pipe is not the plug-in's profile operator");
    const std::map<std::string, std::string> pipeNow =
        PtrRead(pipe ? pipe->GetParameterList() : nullptr, pipe, kPtrProfileValues);
    report.Check(pipeNow == savedProfile, "the reopened pipe holds" + PtrText(pipeNow) + ", saved" + PtrText(savedProfile));
    PtrCheckPipe(5.0, "after the reopen", report, figures);
    HevKrFeatureDefinition* trim = PtrOnly(u"HevKrTrim", "after the reopen", report);
    HevKrFeatureDefinition* grown = PtrOnly(u"HevKrXExtrapolation", "after the reopen", report);
    HevKrAnalysisDefinition* lines = PtrReflections();
    report.Check(trim && dynamic_cast<RynTrimOperator*>(trim->GetOperator().Get()),
                 "the reopened trim is not the plug-in's trim operator");
    report.Check(grown && dynamic_cast<RynExtrapolationOperator*>(grown->GetOperator().Get()),
                 "the reopened extrapolation is not the plug-in's extrapolation operator");
    report.Check(lines && dynamic_cast<RynReflectionsOperator*>(lines->GetOperator().Get()),
                 "the reopened reflection analysis is not the plug-in's");
    const std::map<std::string, std::string> trimNow =
        PtrRead(trim ? trim->GetParameterList() : nullptr, trim, kPtrTrimValues);
    const std::map<std::string, std::string> grownNow =
        PtrRead(grown ? grown->GetParameterList() : nullptr, grown, kPtrExtrapolationValues);
    const std::map<std::string, std::string> linesNow = PtrRead(
        lines && lines->GetOperator() ? lines->GetOperator()->GetParameterList() : nullptr, nullptr, kPtrReflectionValues);
    report.Check(trimNow == savedTrim, "the reopened trim holds" + PtrText(trimNow) + ", saved" + PtrText(savedTrim));
    report.Check(grownNow == savedExtrapolation, "the reopened extrapolation holds" + PtrText(grownNow) + ", saved" +
                                                     PtrText(savedExtrapolation));
    report.Check(linesNow == savedReflections, "the reopened reflections hold" + PtrText(linesNow) + ", saved" +
                                                   PtrText(savedReflections));
    PtrCheckTrim("after the reopen", report, figures);
    PtrCheckExtrapolation(*reopened, "after the reopen", report, figures);
    PtrCheckReflections(*reopened, "after the reopen", report, figures);
    orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, fs::current_path() / "construction-featured.zh3dm", report);

    // A factor beyond the dialog's range on the extrapolated patch: refused
    // with a message naming the item, nothing else logged; the cancelled
    // command leaves the objects and the stored factor.
    {
        const CRhinoObject* mirror =
            grown && grown->GetResult() ? grown->GetResult()->GetObject() : nullptr;
        const std::string name = mirror ? mirror->Attributes().Name().ToUtf8() : std::string("?");
        const std::map<std::string, std::string> kept = orvane_test::ObjectBytes(*reopened);
        const size_t refusedStart = zh::InputLog().size();
        E2ePlay("!ZorExtrapolation\npick " + name + " face 0\nenter\nset FactorMaxU=1000\ndialog Cancel\n",
                "refused.zhm", nullptr);
        const std::string logged = E2eLogSince(refusedStart);
        figures += "refused:\n" + logged;
        bool onlyTheSet = zh::InputLog().size() > refusedStart;
        for (size_t i = refusedStart; i < zh::InputLog().size(); ++i)
            onlyTheSet = onlyTheSet && zh::InputLog()[i].find("set FactorMaxU=\"1000\"") != std::string::npos;
        report.Check(onlyTheSet, "FactorMaxU=1000 was not refused alone with a message:\n" + logged);
        report.Check(orvane_test::ObjectBytes(*reopened) == kept, "the refused run changed the objects");
        HevKrFeatureDefinition* still = PtrOnly(u"HevKrXExtrapolation", "after the refused factor", report);
        report.Check(still && still->GetParameterList()->GetDouble(HevKrWString(u"FactorMaxU")) == 1.5,
                     "the refused factor changed the stored one");
    }
    if (report.text.empty()) PtrEditThePipe(*reopened, report, figures);
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens(
        {"edf-exported", "edf-imported", "edf-import-undone", "construction-profile", "construction-trim", "construction-extrapolation", "construction-reflections-set", "construction-reflections",
         "construction-reopened"},
        fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder(), report);
    E2eFinish(report);
}

TEST(ProfileTrimReflectionsRun, TheMacroExchangesSweepsTrimsExtrapolatesShowsReflectionLinesUndoesReopensAndEdits)
{
    EXPECT_EXIT(ProfileTrimReflectionsRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
