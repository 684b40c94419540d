// The sections, the dynamic section and the flat spots of the analyses'
// macro, played headless as a designer runs them (testing/macros/
// analyses.zhm, sections 6 and 11).
//
// Sections: shown as their dialog opens; three planes across x spread
// over every object, one at x = 20 and one every 40 are stored under the
// names their layout gives ("X-" + text + "#3.1", "X-" + text + "@20.1",
// "X-" + text + "40mm.1"); every section curve lies in one plane
// x = const (one of the planes laid out over the objects' box), and the
// points of the curves on the cylinder, the sphere, the torus, the ruled
// cubic and the two faces satisfy those surfaces' closed forms (the mesh's
// lie in the shell of its triangulated sphere). The
// dynamic section's free plane goes through the centre of the objects'
// box, its clipping cuts the views only while its dialog is open, and
// "SaveDefinition" adds a free-plane section ("Plane" + text + ".1") to
// the analysis manager.
//
// Flat spots: "ShadingType" 2 and Preview run the search as a task; its
// progress counts the bicubic's faces once each, up to all of them; the
// written "FlatResultInts"/"FlatResultDoubles" equal the store and what the
// plain search of the same surface with the same settings stores; after
// the save and the reopen the highlights show the same store again without
// a search step. Headless screenshots against their text goldens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/computations/HevKrTopFlatSpotOperator.h"
#include "operators/base/HevKrTopTessellateBody.h"
#include "features/other/RynSectionOperator.h"
#include "framework/HevKrCallback.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParValueAccess.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/demo/OrvaneAnalysisPatches.h"
#include "testing/e2e/E2eAnalysesRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRailStripes.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

namespace fs = std::filesystem;

using orvane_demo::AnalysisPatchesLayout;
using orvane_e2e::E2eReport;

// Section points are traced by the intersection to the kernel's tolerance.
constexpr double kSecOnSurface = 1e-3;
constexpr double kSecInPlane = 1e-9;

const char* const kSecShots[] = {"section-opened", "section-x3", "section-x-at-20", "section-x-every-40", "section-dynamic", "flatspots-task",
                                 "flatspots-kept", "flatspots-reopened"};

// Every step report of a progress window: (done, total), and the windows
// that had any.
struct SecProgressLog {
    std::vector<std::pair<int, int>> steps;
    std::vector<int> reportingWindows;
    int windows = 0;
};

SecProgressLog& SecProgress()
{
    static SecProgressLog log;
    return log;
}

class SecProgressWindow : public HevKrProgressCallbackInterface {
public:
    explicit SecProgressWindow(int id) : m_id(id) {}
    bool SetProgress(double) override { return false; }
    bool SetProgressSteps(int done, int total) override
    {
        SecProgressLog& log = SecProgress();
        log.steps.emplace_back(done, total);
        if (std::find(log.reportingWindows.begin(), log.reportingWindows.end(), m_id) == log.reportingWindows.end()) {
            log.reportingWindows.push_back(m_id);
        }
        return false;
    }
    void SetTitle(const char*) override {}
    void SetLabel(const char*) override {}
    void DisableCancel() override {}

private:
    int m_id;
};

class SecProgressFactory : public HevKrProgressWindowFactory {
public:
    HevKrProgressCallbackInterface* Create() override
    {
        return new SecProgressWindow(++SecProgress().windows);
    }
};

std::string SecUtf8(const HevKrWString& text) { return ToUtf8StdString(text); }

// The text the stored sections are named with.
HevKrWString SecBaseName()
{
    HevKrWString base;
    GetNlsText("HevKrFeatureNLS", "HevKrSection", base);
    return base;
}

HevKrWString SecName(const char16_t* prefix, const char16_t* suffix)
{
    HevKrWString name(prefix);
    name += SecBaseName();
    name += HevKrWString(suffix);
    return name;
}

// The clipping records of every view of the document.
int SecClippingRecords(CRhinoDoc& doc)
{
    ON_SimpleArray<CRhinoView*> views;
    const int n = doc.GetViewList(views, true, true);
    int records = 0;
    for (int i = 0; i < n; ++i) {
        if (views[i]) records += views[i]->ActiveViewport().ClippingPlanes().Count();
    }
    return records;
}

// The box of the document's surfaces, polysurfaces and meshes.
ON_BoundingBox SecObjectsBox(const CRhinoDoc& doc)
{
    ON_BoundingBox box;
    for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(doc)) {
        if (!o->Geometry() || (!ON_Brep::Cast(o->Geometry()) && !ON_Mesh::Cast(o->Geometry()))) continue;
        box.Union(o->Geometry()->BoundingBox());
    }
    return box;
}

// The closed-form distance of a point from the surface of an object of the
// analysis model (for the mesh, from the shell between the sphere patch's
// radius and its own); negative for an object without one.
double SecSurfaceDistance(const std::string& object, const ON_3dPoint& p)
{
    if (object == "Cylinder") return std::fabs(std::hypot(p.x, p.z) - AnalysisPatchesLayout::kCylinderRadius);
    if (object == "Sphere") {
        const double* c = AnalysisPatchesLayout::kSphereCentre;
        return std::fabs(p.DistanceTo(ON_3dPoint(c[0], c[1], c[2])) - AnalysisPatchesLayout::kSphereRadius);
    }
    if (object == "Torus") {
        const double* c = AnalysisPatchesLayout::kTorusCentre;
        const double ring = std::hypot(p.x - c[0], p.y - c[1]) - AnalysisPatchesLayout::kTorusMajor;
        return std::fabs(std::hypot(ring, p.z - c[2]) - AnalysisPatchesLayout::kTorusMinor);
    }
    if (object == "Faces2") {
        const double rise = std::tan(AnalysisPatchesLayout::kFacesAngle * ON_PI / 180.0);
        return std::fabs(p.z - (p.x > 0.0 ? p.x * rise : 0.0)) / (p.x > 0.0 ? std::hypot(1.0, rise) : 1.0);
    }
    if (object == "Mesh") {
        // Its vertices lie on the sphere of its radius and its triangles
        // within the chord sag inside it, which is far less than the radius'
        // half unit over the sphere patch's.
        const double* c = AnalysisPatchesLayout::kMeshCentre;
        const double r = p.DistanceTo(ON_3dPoint(c[0], c[1], c[2]));
        const double outer = AnalysisPatchesLayout::kMeshRadius;
        const double inner = AnalysisPatchesLayout::kSphereRadius;
        return r > outer ? r - outer : r < inner ? inner - r : 0.0;
    }
    if (object == "Ruled") {
        // Along y: the cubic's height over the joint's coordinates.
        const double* j = AnalysisPatchesLayout::kRuledJoint;
        const double x = p.x - j[0];
        const double b = x <= 0.0 ? AnalysisPatchesLayout::kRuledB1 : AnalysisPatchesLayout::kRuledB2;
        return std::fabs(p.y - j[1] - (AnalysisPatchesLayout::kRuledA * x * x + b * x * x * x));
    }
    return -1.0;
}

// The section curves of a stored section, per analysed object: every
// polyline point of every curve.
std::map<std::string, std::vector<std::vector<ON_3dPoint>>> SecCurves(HevKrAnalysisDefinition& definition)
{
    std::map<std::string, std::vector<std::vector<ON_3dPoint>>> out;
    const HevKrRefPtr<HevKrAnalysisOperator>& op = definition.GetOperator();
    if (!op) return out;
    for (const auto& result : op->GetResults()) {
        auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
        const CRhinoObject* object = curve && curve->GetObject() ? curve->GetObject()->GetObject() : nullptr;
        if (!object) continue;
        const std::string name = object->Attributes().Name().ToUtf8();
        for (const HevKrRefPtr<HevKrTopObject>& top : curve->GetTopObjectList()) {
            auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
            if (!body) continue;
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            body->GetEdgesWithSenses(edges, 0);
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                std::vector<double> xyz;
                if (edge) edge->GetPolylinePoints(xyz);
                std::vector<ON_3dPoint> points;
                for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) points.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
                if (!points.empty()) out[name].push_back(points);
            }
        }
    }
    return out;
}

// Each curve of the stored section in one plane x = const (one of
// `planes` when given) and on its surface's closed form; the objects that
// must be cut are.
void SecCheckCurves(const std::string& label, HevKrAnalysisDefinition* definition, const std::vector<double>& planes,
                    const std::vector<std::string>& mustCut, E2eReport& report)
{
    report.Check(definition != nullptr, label + " is not stored");
    if (!definition) return;
    const auto curves = SecCurves(*definition);
    for (const std::string& name : mustCut) {
        report.Check(curves.count(name) == 1, label + " has no section curve on " + name);
    }
    for (const auto& [object, list] : curves) {
        for (const std::vector<ON_3dPoint>& points : list) {
            double worstPlane = 0.0, worstSurface = 0.0;
            const double x = points.front().x;
            for (const ON_3dPoint& p : points) {
                worstPlane = std::max(worstPlane, std::fabs(p.x - x));
                worstSurface = std::max(worstSurface, SecSurfaceDistance(object, p));
            }
            report.Check(worstPlane <= kSecInPlane,
                         label + ": a curve on " + object + " leaves its plane by " + std::to_string(worstPlane));
            report.Check(worstSurface <= kSecOnSurface,
                         label + ": a curve on " + object + " is " + std::to_string(worstSurface) + " off the surface");
            if (!planes.empty()) {
                double nearest = 1e300;
                for (double plane : planes) nearest = std::min(nearest, std::fabs(plane - x));
                report.Check(nearest <= 1e-6, label + ": a curve on " + object + " lies at x = " + std::to_string(x) +
                                                  ", on none of the planes");
            }
        }
    }
}

// The parameter's ints and doubles.
std::vector<int> SecInts(HevKrParList& list, const char16_t* name)
{
    HevKrRefPtr<HevKrParValue> value;
    list.FindValue(HevKrWString(name), value);
    return value ? std::vector<int>(value->GetInts().begin(), value->GetInts().end()) : std::vector<int>();
}

std::vector<double> SecDoubles(HevKrParList& list, const char16_t* name)
{
    HevKrRefPtr<HevKrParValue> value;
    list.FindValue(HevKrWString(name), value);
    return value ? value->GetDoubles() : std::vector<double>();
}

// The flat-spot store in its stored form.
std::pair<std::vector<int>, std::vector<double>> SecStoreNow()
{
    HevKrRefPtr<HevKrTopFlatPoints> store;
    HevKrTopFlatPoints::GetInstance(store);
    auto ints = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Ints"), HevKrParKindInts);
    auto doubles = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Doubles"), HevKrParKindDoubles);
    store->WriteToParameters(ints.Get(), doubles.Get());
    return {std::vector<int>(ints->GetInts().begin(), ints->GetInts().end()), doubles->GetDoubles()};
}

// The plain search of the surface with the task's settings, into an
// emptied store; answers the store's stored form.
std::pair<std::vector<int>, std::vector<double>> SecPlainSearch(const CRhinoObject* object,
                                                                const std::map<std::string, double>& settings)
{
    HevKrRefPtr<HevKrTopFlatPoints> store;
    HevKrTopFlatPoints::GetInstance(store);
    store->Clear();
    HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(object);
    HevKrRefPtr<HevKrTopObject> top = info ? info->GetTopObject() : HevKrRefPtr<HevKrTopObject>();
    auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
    if (!body) return {};
    auto config = HevKrMakeRef<HevKrConfig>();
    const double controlRadius = settings.at("FlatControlRadius");
    auto tessellation = HevKrMakeRef<HevKrTopTessellateBody>(body, config.Get());
    tessellation->SetMaxEdgeLength(controlRadius);
    tessellation->SetTolerance(std::max(0.0011, controlRadius / 500.0));
    tessellation->Execute();
    HevKrTopFlatSpotOperator search(config.Get());
    search.SetInputs(body, tessellation.Get());
    search.SetRadii(settings.at("FlatCurvatureRadius"), controlRadius);
    search.SetGridRatio(settings.at("FlatGridRatio"));
    search.SearchBody();
    return SecStoreNow();
}

// The shaded-mesh calls of a screenshot's text, each with its data lines,
// without the calls' running numbers.
std::string SecShadedMeshes(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    bool keep = false;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line[0] != ' ') {
            const std::size_t blank = line.find(' ');
            const std::string call = blank == std::string::npos ? line : line.substr(blank + 1);
            keep = call.rfind("shaded_mesh", 0) == 0;
            if (keep) out += call + "\n";
        } else if (keep) {
            out += line + "\n";
        }
        start = end + 1;
    }
    return out;
}

// The running highlights command; null when none runs.
RynHighlightsCmd* SecHighlights() { return dynamic_cast<RynHighlightsCmd*>(orvane_e2e::E2eRunningAnalysis()); }

[[noreturn]] void SecRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eAnalysesStart(plugIn, report, "orvane-e2e-analyses-section-");
    if (!doc) orvane_e2e::E2eFinish(report);
    SetProgressWindowFactory(new SecProgressFactory());
    const ON_BoundingBox box = SecObjectsBox(*doc);
    const size_t logStart = zh::InputLog().size();
    // The analyses the sections before these stored.
    std::size_t storedBefore = 0;
    bool sectionsStarted = false;
    std::vector<double> threePlanes;
    for (int k = 1; k <= 3; ++k) threePlanes.push_back(box.m_min.x + k * (box.m_max.x - box.m_min.x) / 4.0);
    std::string previous;
    bool dynamicSeen = false, flatSeen = false, reopenedSeen = false;
    std::pair<std::vector<int>, std::vector<double>> taskStore;
    std::map<std::string, double> flatSettings;
    std::size_t storedBeforeSave = 0;
    const bool clean = orvane_e2e::E2ePlayAnalyses([&](const std::string& item, CRhinoDoc* d) {
        const std::string before = previous;
        previous = item;
        if (!d) return;
        if (item == "!ZorSection" && !sectionsStarted) {
            sectionsStarted = true;
            storedBefore = HevKrAnalysisManager::Instance().GetAnalyses().size();
        }
        if (item == "screenshot section-opened") {
            // Shown as the dialog opens, before any value changed.
            HevKrAnalysisCommand* running = orvane_e2e::E2eRunningAnalysis();
            auto* op = running ? dynamic_cast<RynSectionOperator*>(running->GetBuildOperator()) : nullptr;
            report.Check(op && op->GetPlanes().size() == 1 && !op->GetResults().empty(),
                         "the section dialog opened without showing its sections");
        }
        if (item == "screenshot section-dynamic") {
            dynamicSeen = true;
            HevKrAnalysisCommand* running = orvane_e2e::E2eRunningAnalysis();
            HevKrParList* list = running ? running->GetParameterList() : nullptr;
            report.Check(list != nullptr, "no dynamic section runs at its screenshot");
            if (list) {
                const KrxMatPlane plane = HevKrParValueAccess(list, HevKrWString(u"Direction")).GetPlane();
                Krx3DPoint o;
                plane.GetOrigin(o);
                const ON_3dPoint centre = box.Center();
                report.Check(ON_3dPoint(o[0], o[1], o[2]).DistanceTo(centre) <= 1e-6,
                             "the free plane is not at the centre of the objects");
                report.Check(list->GetInt(u"SectionType") == 3 && list->GetBool(u"InputAll"),
                             "the dynamic section is not one free plane through all objects");
                report.Check(list->GetBool(u"ZType") && !list->GetBool(u"XType") && !list->GetBool(u"YType"),
                             "the axis switches do not follow the plane's normal z");
                auto* op = dynamic_cast<RynSectionOperator*>(running->GetBuildOperator());
                report.Check(op && op->GetPlanes().size() == 1, "the dynamic section lays out another than one plane");
                bool cut = false;
                for (const auto& result : op ? op->GetResults() : HevKrAnalysisOperator::ResultList()) {
                    cut = cut || result;
                }
                report.Check(cut, "the dynamic section cuts nothing");
            }
            report.Check(SecClippingRecords(*d) > 0, "the dynamic section's clipping does not cut the views");
        }
        if (item == "dialog OK" && before.rfind("set SaveDefinition", 0) == 0) {
            report.Check(SecClippingRecords(*d) == 0, "the clipping stays after the dynamic section's dialog closed");
            HevKrAnalysisDefinition* saved = orvane_e2e::E2eStoredAnalysis(SecName(u"Plane", u".1"));
            report.Check(saved != nullptr, "\"SaveDefinition\" stored no free-plane section \"" +
                                               SecUtf8(SecName(u"Plane", u".1")) + "\"");
            HevKrParList* list = saved ? saved->GetParameterList() : nullptr;
            if (list) {
                report.Check(list->GetInt(u"SectionType") == 3 && !list->GetBool(u"XType"),
                             "the stored dynamic section is no free plane");
                auto* op = dynamic_cast<RynSectionOperator*>(saved->GetOperator().Get());
                report.Check(op && op->GetPlanes().size() == 1, "the stored free plane lays out another than one plane");
            }
            report.Check(HevKrAnalysisManager::Instance().GetAnalyses().size() == storedBefore + 4,
                         "the manager holds another number of new analyses than the three sections and the free plane");
        }
        if (item.rfind("!_SaveAs analysis-patches", 0) == 0) {
            storedBeforeSave = HevKrAnalysisManager::Instance().GetAnalyses().size();
            SecCheckCurves("the three sections", orvane_e2e::E2eStoredAnalysis(SecName(u"X-", u"#3.1")), threePlanes,
                           {"Cylinder", "Torus", "Ruled", "Faces2", "Mesh"}, report);
            SecCheckCurves("the section at x = 20", orvane_e2e::E2eStoredAnalysis(SecName(u"X-", u"@20.1")), {20.0},
                           {"Cylinder", "Torus", "Faces2"}, report);
            std::vector<double> every40;
            for (int k = -5; k <= 7; ++k) every40.push_back(40.0 * k);
            SecCheckCurves("the sections every 40", orvane_e2e::E2eStoredAnalysis(SecName(u"X-", u"40mm.1")), every40,
                           {"Cylinder", "Torus", "Sphere", "Mesh"}, report);
        }
        if (item.rfind("set ShadingType", 0) == 0) SecProgress() = SecProgressLog();
        if (item == "dialog Preview") {
            flatSeen = true;
            RynHighlightsCmd* highlights = SecHighlights();
            HevKrParList* list = highlights ? highlights->GetParameterList() : nullptr;
            report.Check(list != nullptr, "no highlights run at the flat spots' Preview");
            if (list) {
                const int faces = list->GetInt(u"TaskNumElements");
                report.Check(faces == 1, "the task plans " + std::to_string(faces) + " faces, the bicubic has one");
                report.Check(list->GetInt(u"TaskElementNumber") == faces - 1,
                             "the task did not reach the last face");
                taskStore = {SecInts(*list, u"FlatResultInts"), SecDoubles(*list, u"FlatResultDoubles")};
                report.Check(!taskStore.first.empty() && !taskStore.second.empty(),
                             "the task wrote no \"FlatResultInts\"/\"FlatResultDoubles\"");
                report.Check(SecStoreNow() == taskStore, "the written results differ from the store");
                report.Check(list->GetInt(u"FlatNumPoints") > 0, "the task found no flat point");
                for (const char16_t* name : {u"FlatControlRadius", u"FlatCurvatureRadius", u"FlatGridRatio"}) {
                    flatSettings[SecUtf8(HevKrWString(name))] = list->GetDouble(name);
                }
                // Every face once: the progress counts up by one face at a
                // time and ends with all of them.
                const auto& steps = SecProgress().steps;
                report.Check(SecProgress().reportingWindows.size() == 1, "the task did not report in one progress window");
                report.Check(!steps.empty() && steps.back() == std::make_pair(faces, faces),
                             "the progress does not end with every face done");
                for (std::size_t i = 0; i < steps.size(); ++i) {
                    report.Check(steps[i].second == faces && (i == 0 || steps[i].first == steps[i - 1].first ||
                                                              steps[i].first == steps[i - 1].first + 1),
                                 "the progress skips or repeats a face");
                }
            }
        }
        if (item == "screenshot flatspots-reopened") {
            reopenedSeen = true;
            RynHighlightsCmd* highlights = SecHighlights();
            HevKrParList* list = highlights ? highlights->GetParameterList() : nullptr;
            report.Check(list != nullptr, "no highlights run after the reopen");
            if (list) {
                report.Check(list->GetInt(u"ShadingType") == 2, "the reopened highlights do not show flat spots");
                // The dialog's first apply may plan a task (state 0), which
                // searches nothing: no step was taken.
                report.Check(list->GetInt(u"TaskStep") == -1 && list->GetInt(u"TaskState") == 0,
                             "the reopened highlights searched again");
            }
            report.Check(SecStoreNow() == taskStore, "after the reopen the store differs from the task's results");
        }
    });
    report.Check(clean, "the macro logged messages:\n" + orvane_e2e::E2eLogSince(logStart));
    report.Check(dynamicSeen && flatSeen && reopenedSeen, "the macro did not reach every section or flat-spot item");
    (void)storedBeforeSave;
    // The plain search of the same surface stores what the task stored.
    CRhinoDoc* last = RhinoApp().ActiveDoc();
    const CRhinoObject* flat = last ? orvane_e2e::E2eNamedObject(*last, "Flat") : nullptr;
    report.Check(flat != nullptr, "the reopened flat-spot model holds no \"Flat\"");
    if (flat && !flatSettings.empty()) {
        report.Check(SecPlainSearch(flat, flatSettings) == taskStore,
                     "the task's flat points differ from the plain search's");
    }
    // Closed with OK and after the reopen, the shading draws what the
    // task's did, call for call.
    const fs::path shots = fs::current_path() / "shots";
    const std::string task = orvane_e2e::E2eReadFile(shots / "flatspots-task.txt");
    report.Check(task.find("shaded_mesh") != std::string::npos, "the task's flat spots are not shaded");
    report.Check(orvane_e2e::E2eReadFile(shots / "flatspots-reopened.txt") == task,
                 "the reopened flat spots are drawn otherwise than the task's");
    // Closed, the dialog's own drawing is gone; the shaded meshes stay.
    report.Check(SecShadedMeshes(orvane_e2e::E2eReadFile(shots / "flatspots-kept.txt")) == SecShadedMeshes(task),
                 "closed with OK, the flat spots are drawn otherwise than the task's");
    orvane_e2e::E2eCheckTextGoldens(std::vector<std::string>(std::begin(kSecShots), std::end(kSecShots)), shots,
                                    ORVANE_E2E_GOLDEN_DIR,
                                    fs::path(ORVANE_E2E_OUT_DIR) / "analyses-section", report);
    orvane_e2e::E2eFinish(report);
}

TEST(AnalysesSectionRun, SectionsDynamicSectionAndTheFlatSpotTaskShowWhatTheirClosedFormsAndThePlainSearchGive)
{
    EXPECT_EXIT(SecRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
