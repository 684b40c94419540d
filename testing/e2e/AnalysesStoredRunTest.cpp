// The connection checks of testing/macros/analyses.zhm and the stored
// analyses around them, played headless as a designer runs them.
//
// At every sample of a check: a sample that fails G1 has a tooth whose
// length gives its G1, which equals the angle between the two sides'
// normals computed with GeomLProp_SLProps on the OpenCASCADE twins of the
// faces' surfaces (1e-6 degrees), the second side's point found by a brute
// force search along its trim; a sample without a tooth passes G1 by the
// twins; the worst G1 reported is the twins' at a sample. On the two planar
// faces at 2 degrees "ResultNormalDeviation" is 2 degrees in radians; the
// level table ("OneContinuity" off and "Continuity" 0: the pass and G0
// results and the G0 label only; on and 3: G3 labelled alone, no G0 run).
// On the circular fillet's object (floor, fillet, post) G2 is 100 % (the
// floor and the post are straight across the edges, the fillet's cross
// curvature is 1 / r): the G2 run in its failing colour (0, 128, 225) with
// the label "100.00 %" of "%6.2f %"; with the G1 tolerance at 0.01 degree
// the teeth give the G1 of the failing samples.
//
// An undo after the check changes neither the objects nor the stored
// analyses. The check is stored as "G2-" + its base name + ".1"; after the
// save and the reopen the analysis manager holds it with its parameter list
// as before, the reopened model saves the bytes it was read from, and the
// reopened frame is the frame before the save. Editing the stored check
// through the analysis manager (the command starter's edited definition)
// restarts the check's command on the stored operator; a value set reaches
// it and Cancel restores the stored values.
//
// Bad input about stored analyses: NaN tolerances (finite results, the list
// and the model unchanged); the input object deleted (the runs leave the
// screen at once); a list missing its entries with an "Input" of another
// kind (no result, the list unchanged); NaN tolerances through a save and
// a reopen (the list read back as saved). A file holding a reflection
// analysis brings it back with its settings beside the others, no box.
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <gp_Dir.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "features/other/RynConnectCheckerOperator.h"
#include "interaction/dialogs/RynConnectCheckerCmd.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/zh_document_file.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/demo/OrvaneAnalysisPatches.h"
#include "testing/e2e/E2eAnalysesRun.h"
#include "testing/e2e/E2eGolden.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eReport;

constexpr double kAsrDegrees = 57.29577951308232;
// The teeth of the angle levels are drawn 50 model units long per degree.
constexpr double kAsrToothPerDegree = 50.0;

const char* const kAsrShots[] = {"connect-faces2", "connect-faces2-g0", "connect-faces2-g3", "connect-undone",
                                 "connect-ruled", "connect-fillet", "connect-fillet-teeth"};

// The polylines of a result, each as its points.
std::vector<std::vector<ON_3dPoint>> AsrPolylines(const HevKrAnalysisResultCurve& result)
{
    std::vector<std::vector<ON_3dPoint>> out;
    for (const HevKrRefPtr<HevKrTopObject>& run : result.GetTopObjectList()) {
        auto* body = dynamic_cast<HevKrTopBody*>(run.Get());
        if (!body) continue;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            std::vector<double> xyz;
            edge->GetPolylinePoints(xyz);
            std::vector<ON_3dPoint> points;
            for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) points.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
            out.push_back(points);
        }
    }
    return out;
}

// An object's brep with the OpenCASCADE twin of each face's surface.
struct AsrTwinnedBrep {
    const ON_Brep* brep = nullptr;
    std::vector<Handle(Geom_Surface)> twins;  // by face index
};

AsrTwinnedBrep AsrTwins(const CRhinoObject* object)
{
    AsrTwinnedBrep out;
    out.brep = object ? ON_Brep::Cast(object->Geometry()) : nullptr;
    if (!out.brep) return out;
    for (int f = 0; f < out.brep->m_F.Count(); ++f) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        ONSurfaceToDiPar(out.brep->m_F[f].SurfaceOf(), surface, nullptr, nullptr, true, false);
        out.twins.push_back(surface ? Handle(Geom_Surface)(OrvaneOcctTwins::SurfaceTwin(*surface))
                                    : Handle(Geom_Surface)());
    }
    return out;
}

// The point of a trim lifted onto its face's twin.
gp_Pnt AsrTrimPoint(const ON_BrepTrim& trim, const Handle(Geom_Surface)& twin, double t)
{
    const ON_3dPoint uv = trim.PointAt(t);
    return twin->Value(uv.x, uv.y);
}

// The trim parameter whose point on the twin lies nearest the point: a
// search over the whole trim, refined by golden sections. Answers the
// distance.
double AsrNearestOnTrim(const ON_BrepTrim& trim, const Handle(Geom_Surface)& twin, const ON_3dPoint& p, double& t)
{
    const gp_Pnt target(p.x, p.y, p.z);
    const ON_Interval domain = trim.Domain();
    constexpr int kCoarse = 400;
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= kCoarse; ++i) {
        const double d = AsrTrimPoint(trim, twin, domain.ParameterAt(double(i) / kCoarse)).Distance(target);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    double a = domain.ParameterAt(double(std::max(best - 1, 0)) / kCoarse);
    double b = domain.ParameterAt(double(std::min(best + 1, kCoarse)) / kCoarse);
    const double golden = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 200 && std::fabs(b - a) > 1e-15 * std::max(1.0, std::fabs(a)); ++k) {
        const double c = b - golden * (b - a), d = a + golden * (b - a);
        if (AsrTrimPoint(trim, twin, c).Distance(target) < AsrTrimPoint(trim, twin, d).Distance(target)) {
            b = d;
        } else {
            a = c;
        }
    }
    t = 0.5 * (a + b);
    return AsrTrimPoint(trim, twin, t).Distance(target);
}

// The G1 of the check at a sample on an edge of two trims, from the twins:
// the sample lies on the first trim's curve; the second side's point is the
// nearest point of the second trim's curve; the angle in degrees (folded
// into [0, 90]) between the twins' normals there. NaN when the sample is not
// on the edge.
double AsrTwinG1(const AsrTwinnedBrep& b, const ON_BrepEdge& edge, const ON_3dPoint& p)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (edge.TrimCount() != 2) return nan;
    gp_Dir normals[2];
    for (int side = 0; side < 2; ++side) {
        const ON_BrepTrim& trim = *edge.Trim(side);
        const Handle(Geom_Surface)& twin = b.twins[static_cast<std::size_t>(trim.Face()->m_face_index)];
        double t = 0.0;
        const double distance = AsrNearestOnTrim(trim, twin, p, t);
        if (side == 0 && distance > 1e-6) return nan;
        if (side == 1 && distance > 0.01) return nan;
        const ON_3dPoint uv = trim.PointAt(t);
        GeomLProp_SLProps props(twin, uv.x, uv.y, 1, 1e-12);
        if (!props.IsNormalDefined()) return nan;
        normals[side] = props.Normal();
    }
    const double a = normals[0].Angle(normals[1]) * kAsrDegrees;
    return std::min(a, 180.0 - a);
}

// The twins' G1 at the sample on each edge of two trims it lies on (a
// sample at a vertex lies on several).
std::vector<double> AsrTwinG1s(const AsrTwinnedBrep& b, const ON_3dPoint& p)
{
    std::vector<double> out;
    if (!b.brep) return out;
    for (int e = 0; e < b.brep->m_E.Count(); ++e) {
        const ON_BrepEdge& edge = b.brep->m_E[e];
        if (edge.TrimCount() != 2) continue;
        const double g1 = AsrTwinG1(b, edge, p);
        if (std::isfinite(g1)) out.push_back(g1);
    }
    return out;
}

const CRhinoObject* AsrObjectNamed(CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(doc)) {
        if (o->Attributes().Name().ToUtf8() == name) return o;
    }
    return nullptr;
}

// What the test reads of the running check at a screenshot.
struct AsrShot {
    bool seen = false;
    std::map<std::string, double> values;
    std::vector<std::string> labels;
    // Per result: colour, number format, whether it carries marks, its
    // polylines.
    struct Result {
        HevKrColor color;
        std::string format;
        bool marked = false;
        std::vector<std::vector<ON_3dPoint>> polylines;
    };
    std::vector<Result> results;
};

AsrShot AsrTakeShot()
{
    AsrShot shot;
    HevKrAnalysisCommand* running = orvane_e2e::E2eRunningAnalysis();
    auto* op = running ? dynamic_cast<RynConnectCheckerOperator*>(running->GetBuildOperator()) : nullptr;
    if (!op || !op->GetParameterList()) return shot;
    shot.seen = true;
    for (const char16_t* name : {u"ResultDeviation", u"ResultNormalDeviation", u"ResultCurvatureDeviation",
                                 u"ResultG3Deviation", u"G1Tolerance"}) {
        shot.values[ToUtf8StdString(HevKrWString(name))] = op->GetParameterList()->GetDouble(name);
    }
    for (const HevKrString& label : op->GetLabels()) shot.labels.push_back(label.ToStdString());
    for (const auto& result : op->GetResults()) {
        auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
        if (!curve) continue;
        AsrShot::Result r;
        curve->GetColor(r.color);
        r.format = curve->GetNumberFormat();
        r.marked = curve->HasMarks();
        r.polylines = AsrPolylines(*curve);
        shot.results.push_back(r);
    }
    return shot;
}

double AsrValue(const AsrShot& shot, const char* name)
{
    const auto found = shot.values.find(name);
    return found == shot.values.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
}

std::string AsrColourText(const HevKrColor& c)
{
    return "(" + std::to_string(c.GetRed()) + ", " + std::to_string(c.GetGreen()) + ", " + std::to_string(c.GetBlue()) + ")";
}

// Every sample of the check against the twins: a sample failing G1 has a
// tooth whose length gives its G1, which equals the twins' (1e-6 degrees);
// a sample without one passes G1 by the twins too; the worst G1 reported is
// the twins' at one of the samples, and no sample's exceeds it. The results
// of "Continuity" 2 with the combs on: the pass run, then per level its
// teeth and its run.
void AsrCheckG1AtEverySample(const std::string& when, const AsrShot& shot, const AsrTwinnedBrep& twins,
                             E2eReport& report)
{
    report.Check(shot.results.size() == 7, when + ": " + std::to_string(shot.results.size()) + " results");
    if (shot.results.size() != 7) return;
    const double tolerance = AsrValue(shot, "G1Tolerance") * kAsrDegrees;
    const double reported = AsrValue(shot, "ResultNormalDeviation") * kAsrDegrees;
    auto near = [](const std::vector<double>& values, double g1) {
        for (double v : values) {
            if (std::fabs(v - g1) <= 1e-6) return true;
        }
        return false;
    };
    std::vector<ON_3dPoint> toothed;
    for (const std::vector<ON_3dPoint>& tooth : shot.results[3].polylines) {
        report.Check(tooth.size() == 2, when + ": a G1 tooth of " + std::to_string(tooth.size()) + " points");
        if (tooth.size() != 2) continue;
        toothed.push_back(tooth[0]);
        const double g1 = tooth[0].DistanceTo(tooth[1]) / kAsrToothPerDegree;
        const std::vector<double> twin = AsrTwinG1s(twins, tooth[0]);
        report.Check(near(twin, g1), when + ": G1 " + std::to_string(g1) + " deg at a sample, not the twins' " +
                                         (twin.empty() ? std::string("(none)") : std::to_string(twin.front())));
    }
    bool reportedSeen = false;
    int samples = 0;
    for (int r : {0, 2, 4, 6}) {
        for (const std::vector<ON_3dPoint>& run : shot.results[static_cast<std::size_t>(r)].polylines) {
            for (const ON_3dPoint& p : run) {
                const std::vector<double> twin = AsrTwinG1s(twins, p);
                report.Check(!twin.empty(), when + ": a sample on no edge of two faces");
                if (twin.empty()) continue;
                ++samples;
                reportedSeen = reportedSeen || near(twin, reported);
                const double least = *std::min_element(twin.begin(), twin.end());
                report.Check(least <= reported + 1e-6, when + ": the twins' G1 " + std::to_string(least) +
                                                           " deg at a sample exceeds the worst reported");
                const bool hasTooth = std::any_of(toothed.begin(), toothed.end(),
                                                  [&](const ON_3dPoint& q) { return q.DistanceTo(p) < 1e-9; });
                if (!hasTooth) {
                    report.Check(least <= tolerance + 1e-6, when + ": a sample without a G1 tooth fails G1 by the twins (" +
                                                                std::to_string(least) + " deg)");
                }
            }
        }
    }
    report.Check(samples > 0 && reportedSeen, when + ": the worst G1 reported, " + std::to_string(reported) +
                                                  " deg, is the twins' at no sample");
}

// Each stored analysis by name, its list as the stream test support dumps
// it (every stored child with its kind and value).
std::map<std::string, std::string> AsrStoredAnalyses()
{
    std::map<std::string, std::string> out;
    for (const auto& a : HevKrAnalysisManager::Instance().GetAnalyses()) {
        if (a) out[ToUtf8StdString(a->GetName())] = ToUtf8StdString(a->GetTypeName()) + " " +
                                                   PlugInStreamTest::DumpList(a->GetParameterList());
    }
    return out;
}

std::string AsrNames(const std::map<std::string, std::string>& analyses)
{
    std::string text;
    for (const auto& a : analyses) text += " \"" + a.first + "\"";
    return text;
}

// The stored connection check of the reopened analysis model.
HevKrAnalysisDefinition* AsrStoredCheck()
{
    for (const auto& a : HevKrAnalysisManager::Instance().GetAnalyses()) {
        if (a && a->GetTypeName() == HevKrWString(u"HevKrConnectChecker")) return a.Get();
    }
    return nullptr;
}

// The edit of the stored check as the analysis manager starts it (through
// the command starter's edited definition): the check's command runs on the
// stored operator; a value set in its dialog reaches that operator, and
// Cancel restores the stored values.
void AsrCheckEditAndCancel(E2eReport& report)
{
    HevKrAnalysisDefinition* stored = AsrStoredCheck();
    report.Check(stored != nullptr, "no stored connection check after the reopen");
    if (!stored) return;
    const HevKrRefPtr<HevKrAnalysisDefinition> held(stored);
    const std::string before = PlugInStreamTest::DumpList(stored->GetParameterList());
    const int points = stored->GetParameterList()->GetInt(u"NumberPoints");
    report.Check(HevKrAnalysisManager::Instance().EditAnalysis(stored), "the edit of the stored check started nothing");
    auto* command = dynamic_cast<RynConnectCheckerCmd*>(orvane_e2e::E2eRunningAnalysis());
    report.Check(command && command->TookOverEditedAnalysis() &&
                     command->GetBuildOperator() == stored->GetOperator().Get(),
                 "the edit did not restart the check's command on the stored operator");
    int seen = -1;
    const bool clean = orvane_e2e::E2ePlay("set NumberPoints=7\ndialog Cancel\n", "edit", [&](const zh::InputItem& item) {
        if (item.kind == zh::InputKind::Set) seen = stored->GetParameterList()->GetInt(u"NumberPoints");
    });
    report.Check(clean, "the edit logged messages");
    report.Check(seen == 7 && points != 7, "the edited value did not reach the stored operator (" + std::to_string(seen) + ")");
    report.Check(orvane_e2e::E2eRunningAnalysis() == nullptr, "the edit still runs after Cancel");
    report.Check(HevKrAnalysisManager::Instance().Contains(stored) &&
                     PlugInStreamTest::DumpList(stored->GetParameterList()) == before,
                 "Cancel did not restore the stored check");
}

// The polylines the stored check shows.
std::size_t AsrShownPolylines(const HevKrAnalysisDefinition& stored)
{
    HevKrAnalysisDefinition::ResultList out;
    stored.GetResults(out, false);
    std::size_t polylines = 0;
    for (const auto& r : out) {
        if (auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(r.Get())) polylines += curve->GetTopObjectList().size();
    }
    return polylines;
}

// The stored check given bad input, each recomputed without harm: NaN
// tolerances (finite worst values, the list as it was, the model
// unchanged); its input object deleted (its runs leave the screen at once);
// a list that misses every entry but an "Input" of another kind (no result,
// the list as it was).
void AsrCheckBadStoredCheck(CRhinoDoc& doc, E2eReport& report)
{
    HevKrAnalysisDefinition* stored = AsrStoredCheck();
    if (!stored) return;
    const HevKrRefPtr<HevKrAnalysisDefinition> held(stored);
    HevKrParList* list = stored->GetParameterList();
    stored->Execute(0);
    report.Check(AsrShownPolylines(*stored) > 0, "the stored check shows nothing before the bad input");

    const std::map<std::string, std::string> objects = orvane_test::ObjectBytes(doc);
    for (const char16_t* name : {u"G0Tolerance", u"G1Tolerance", u"G2Tolerance", u"G3Tolerance", u"MaxGap"}) {
        list->SetDouble(name, std::numeric_limits<double>::quiet_NaN());
    }
    const std::string withNaN = PlugInStreamTest::DumpList(list);
    stored->Execute(0);
    report.Check(std::isfinite(list->GetDouble(u"ResultNormalDeviation")), "NaN tolerances give a NaN worst angle");
    report.Check(PlugInStreamTest::DumpList(list) == withNaN, "NaN tolerances changed the stored list");
    report.Check(orvane_test::ObjectBytes(doc) == objects, "NaN tolerances changed the model");

    for (const char16_t* name : {u"G0Tolerance", u"G1Tolerance", u"G2Tolerance", u"G3Tolerance"}) {
        list->SetDouble(name, 0.0);
    }
    list->SetDouble(u"MaxGap", 1.0);
    stored->Execute(0);
    report.Check(AsrShownPolylines(*stored) > 0, "the stored check shows nothing again with sound tolerances");
    const CRhinoObject* faces = AsrObjectNamed(doc, "Faces2");
    report.Check(faces && doc.DeleteObject(CRhinoObjRef(faces)), "Faces2 cannot be deleted");
    zh::App::RunIdle();
    report.Check(AsrShownPolylines(*stored) == 0, "the runs of the deleted object stay on screen");
    report.Check(HevKrAnalysisManager::Instance().Contains(stored), "the deleted object took its check along");

    auto other = HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrConnectChecker"));
    other->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Input"), HevKrParKindBool));
    stored->SetParameterList(HevKrRefPtr<HevKrParList>(other.Get()));
    const std::string odd = PlugInStreamTest::DumpList(stored->GetParameterList());
    stored->Execute(0);
    report.Check(AsrShownPolylines(*stored) == 0, "a check whose \"Input\" is of another kind shows results");
    report.Check(PlugInStreamTest::DumpList(stored->GetParameterList()) == odd,
                 "a check whose list misses its entries changed it");
}

// A stored check holding NaN tolerances, saved and reopened: the file reads
// without a message, the check comes back with its list as saved and its
// worst values finite, the objects as they were.
void AsrCheckNaNThroughTheFile(E2eReport& report)
{
    // Held, so that the reopened check cannot take the freed one's address
    // and pass for it.
    const HevKrRefPtr<HevKrAnalysisDefinition> stored(AsrStoredCheck());
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!stored || !doc) return;
    for (const char16_t* name : {u"G1Tolerance", u"G2Tolerance", u"MaxGap"}) {
        stored->GetParameterList()->SetDouble(name, std::numeric_limits<double>::quiet_NaN());
    }
    const std::string saved = PlugInStreamTest::DumpList(stored->GetParameterList());
    const std::map<std::string, std::string> objects = orvane_test::ObjectBytes(*doc);
    const bool clean = orvane_e2e::E2ePlay("!_SaveAs with-nan.zh3dm\n!_Open with-nan.zh3dm\n", "nan", nullptr);
    report.Check(clean, "the file with NaN tolerances logged messages");
    HevKrAnalysisDefinition* reopened = AsrStoredCheck();
    report.Check(reopened && reopened != stored.Get() && PlugInStreamTest::DumpList(reopened->GetParameterList()) == saved,
                 "the check with NaN tolerances did not come back as saved");
    if (reopened) {
        reopened->Execute(0);
        report.Check(std::isfinite(reopened->GetParameterList()->GetDouble(u"ResultNormalDeviation")),
                     "NaN tolerances read back give a NaN worst angle");
    }
    report.Check(RhinoApp().ActiveDoc() && orvane_test::ObjectBytes(*RhinoApp().ActiveDoc()) == objects,
                 "the file with NaN tolerances reads other objects");
}

// A file holding a reflection analysis with settings of its own: the
// reopen makes it again through the plug-in's creator, with every setting,
// beside the other analyses and without a box.
void AsrCheckReflectionsComeBack(E2eReport& report)
{
    const HevKrRefPtr<HevKrAnalysisDefinition> made =
        HevKrAnalysisManager::Instance().CreateAnalysis(HevKrWString(u"Reflections.1"), HevKrWString(u"HevKrReflections"));
    HevKrParList* list = made && made->GetOperator() ? made->GetOperator()->GetParameterList() : nullptr;
    report.Check(list != nullptr, "no reflection analysis from the plug-in's creator");
    if (list) {
        list->SetInt(HevKrWString(u"PlaneType"), 2);
        list->SetInt(HevKrWString(u"Number"), 5);
        list->SetDouble(HevKrWString(u"Distance"), 12.5);
        list->SetDouble(HevKrWString(u"EyeZ"), 640.0);
    }
    const std::map<std::string, std::string> before = AsrStoredAnalyses();
    const bool clean =
        orvane_e2e::E2ePlay("!_SaveAs with-reflections.zh3dm\n!_Open with-reflections.zh3dm\n", "reflections", nullptr);
    report.Check(clean, "the reopen with the reflection analysis logged a report");
    const std::map<std::string, std::string> reopened = AsrStoredAnalyses();
    report.Check(reopened == before, "after the reopen the manager holds" + AsrNames(reopened) + ", not" +
                                         AsrNames(before));
}

[[noreturn]] void AsrRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eAnalysesStart(plugIn, report, "orvane-e2e-analyses-stored-");
    if (!doc) orvane_e2e::E2eFinish(report);
    const size_t logStart = zh::InputLog().size();
    std::map<std::string, AsrShot> shots;
    std::map<std::string, std::string> objectsAfterCheck, analysesAfterCheck, analysesBeforeSave;
    std::vector<std::uint8_t> saved;
    bool checkedUndo = false, checkedReopen = false;
    const bool clean = orvane_e2e::E2ePlayAnalyses([&](const std::string& item, CRhinoDoc* d) {
        if (!d) return;
        if (item.rfind("screenshot connect-", 0) == 0) {
            shots[item.substr(11)] = AsrTakeShot();
            // The samples are compared while their object lives.
            const std::string name = item.substr(11);
            if (name == "connect-faces2") {
                AsrCheckG1AtEverySample(name, shots[name], AsrTwins(AsrObjectNamed(*d, "Faces2")), report);
            }
            if (name == "connect-fillet" || name == "connect-fillet-teeth") {
                AsrCheckG1AtEverySample(name, shots[name], AsrTwins(AsrObjectNamed(*d, "HevKrXFillet.1")), report);
            }
        }
        // The undo of the analysis section (the earlier undos take away
        // curves the analyses made): the state after the last OK stays.
        if (item == "dialog OK" && !checkedUndo) {
            objectsAfterCheck = orvane_test::ObjectBytes(*d);
            analysesAfterCheck = AsrStoredAnalyses();
        }
        if (item == "screenshot connect-undone") {
            checkedUndo = true;
            report.Check(orvane_test::ObjectBytes(*d) == objectsAfterCheck, "the undo changed the objects");
            report.Check(AsrStoredAnalyses() == analysesAfterCheck, "the undo changed the stored analyses");
        }
        if (item.rfind("!_SaveAs analysis-patches", 0) == 0) {
            analysesBeforeSave = AsrStoredAnalyses();
            const std::string bytes = orvane_e2e::E2eReadFile(item.substr(9));
            saved.assign(bytes.begin(), bytes.end());
        }
        if (item == "screenshot reopened") {
            checkedReopen = true;
            const std::map<std::string, std::string> reopened = AsrStoredAnalyses();
            report.Check(reopened == analysesBeforeSave, "the reopened analyses" + AsrNames(reopened) +
                                                             " or their lists differ from those saved" +
                                                             AsrNames(analysesBeforeSave));
            std::vector<std::uint8_t> again;
            report.Check(zh::WriteDocumentBytes(*d, again) && !saved.empty() && again == saved,
                         "the reopened model saves other bytes than it was read from");
        }
    });
    report.Check(clean, "the macro logged messages:\n" + orvane_e2e::E2eLogSince(logStart));
    report.Check(checkedUndo && checkedReopen, "the macro did not reach the undo or the reopened model");
    for (const char* name : kAsrShots) {
        if (std::string(name) == "connect-undone") continue;
        report.Check(shots[name].seen, std::string("no connection check running at ") + name);
    }
    if (!report.text.empty()) orvane_e2e::E2eFinish(report);

    // The checks are stored under "G" + the level + "-" + the base name of
    // the message file, with the manager's first free number.
    HevKrWString base;
    GetNlsText("HevKrFeatureNLS", "HevKrConnectChecker", base);
    const std::string stored = "G2-" + ToUtf8StdString(base) + ".1";
    report.Check(analysesBeforeSave.count(stored) == 1,
                 "the analysis model holds" + AsrNames(analysesBeforeSave) + ", not \"" + stored + "\"");
    // The reopened model is drawn as it was before the save.
    const std::string difference = orvane_e2e::E2eGoldenTextDifference(
        orvane_e2e::E2eReadFile(fs::current_path() / "shots" / "reopened.txt"),
        orvane_e2e::E2eReadFile(fs::current_path() / "shots" / "connect-undone.txt"));
    report.Check(difference.empty(), "the reopened frame differs from the one before the save at " + difference);

    // The two faces at 2 degrees.
    const AsrShot& two = shots["connect-faces2"];
    report.Check(std::fabs(AsrValue(two, "ResultNormalDeviation") * kAsrDegrees - 2.0) <= 1e-6,
                 "on the faces at 2 degrees \"ResultNormalDeviation\" is " +
                     std::to_string(AsrValue(two, "ResultNormalDeviation")));

    // The level table: "OneContinuity" off and "Continuity" 0 give the pass
    // and G0 results (with its comb) and the G0 label only; on and 3 give the
    // G1 and G2 runs unlabelled and G3 labelled (with its comb), no G0 run.
    auto formats = [](const AsrShot& shot) {
        std::vector<std::string> out;
        for (const AsrShot::Result& r : shot.results) out.push_back(r.marked ? r.format : std::string("-"));
        return out;
    };
    const AsrShot& g0 = shots["connect-faces2-g0"];
    report.Check(formats(g0) == std::vector<std::string>{"-", "-", "%6.3f mm"} &&
                     g0.labels == std::vector<std::string>{" 0.000 mm"},
                 "\"Continuity\" 0 shows other results or labels than the pass and G0 results");
    const AsrShot& g3 = shots["connect-faces2-g3"];
    report.Check(formats(g3) == std::vector<std::string>{"-", "-", "-", "-", "%6.2f deg"} && g3.labels.size() == 1,
                 "\"OneContinuity\" with \"Continuity\" 3 shows other results or labels than G3's");

    // The cubic pair y = a x^2 + b x^3 with b = b1 on one side and b2 on the
    // other: the curvature's slope across the joint is 6 b by arc length, so
    // G3 is the angle between (1, 10000 x 6 b1) and (1, 10000 x 6 b2); G2 is
    // 0 (both curvatures are 2 a).
    const AsrShot& ruled = shots["connect-ruled"];
    const double slope1 = 6.0 * orvane_demo::AnalysisPatchesLayout::kRuledB1;
    const double slope2 = 6.0 * orvane_demo::AnalysisPatchesLayout::kRuledB2;
    double jump = std::fabs(std::atan(1e4 * slope1) - std::atan(1e4 * slope2)) * kAsrDegrees;
    jump = std::min(jump, 180.0 - jump);
    report.Check(std::fabs(AsrValue(ruled, "ResultG3Deviation") * kAsrDegrees - jump) <= 1e-6,
                 "on the cubic pair \"ResultG3Deviation\" is " +
                     std::to_string(AsrValue(ruled, "ResultG3Deviation") * kAsrDegrees) + " deg, not " +
                     std::to_string(jump));
    report.Check(AsrValue(ruled, "ResultCurvatureDeviation") <= 1e-6,
                 "on the cubic pair \"ResultCurvatureDeviation\" is " +
                     std::to_string(AsrValue(ruled, "ResultCurvatureDeviation")));

    // The fillet's object.
    const AsrShot& round = shots["connect-fillet"];
    report.Check(std::fabs(AsrValue(round, "ResultCurvatureDeviation") - 100.0) <= 1e-6,
                 "on the fillet \"ResultCurvatureDeviation\" is " + std::to_string(AsrValue(round, "ResultCurvatureDeviation")));
    if (round.results.size() == 7) {
        const AsrShot::Result& g2 = round.results[6];
        report.Check(g2.color == HevKrColor(0, 128, 225), "the G2 run on the fillet is " + AsrColourText(g2.color));
        report.Check(g2.format == "%6.2f %" && g2.marked, "the G2 run's label format is \"" + g2.format + "\"");
    }
    report.Check(std::find(round.labels.begin(), round.labels.end(), "100.00 %") != round.labels.end(),
                 "no label \"100.00 %\" on the fillet");

    // The stored analyses of the analysis model once more: edited, given bad
    // input, saved beside a reflection analysis.
    orvane_e2e::E2ePlay("!_Open analysis-patches-analysed.zh3dm\n", "reopen", nullptr);
    AsrCheckEditAndCancel(report);
    AsrCheckReflectionsComeBack(report);
    orvane_e2e::E2ePlay("!_Open analysis-patches-analysed.zh3dm\n", "reopen", nullptr);
    AsrCheckNaNThroughTheFile(report);
    orvane_e2e::E2ePlay("!_Open analysis-patches-analysed.zh3dm\n", "reopen", nullptr);
    if (CRhinoDoc* reopened = RhinoApp().ActiveDoc()) AsrCheckBadStoredCheck(*reopened, report);

    orvane_e2e::E2eCheckTextGoldens(std::vector<std::string>(std::begin(kAsrShots), std::end(kAsrShots)),
                                    fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR,
                                    fs::path(ORVANE_E2E_OUT_DIR) / "analyses-stored", report);
    orvane_e2e::E2eFinish(report);
}

TEST(AnalysesStoredRun, ConnectionChecksUndoAndTheStoredAnalysesThroughASaveAndAReopen)
{
    EXPECT_EXIT(AsrRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
