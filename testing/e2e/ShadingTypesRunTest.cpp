// The seven shading analyses on real surfaces, played headless from
// testing/macros/shading-types.zhm on analysis-patches.zh3dm: the quarter
// cylinder (radius 50 about the y axis) and the sphere patch (radius 40)
// preselected, the highlights command opened and every shading type shown
// in turn, the dialog closed with OK, the analysis undone and redone, the
// model saved and reopened with its ids and bytes. Each run is a child
// process: the plug-in loads once per process.
//
// Without goldens, from the texture coordinates of the shaded meshes and the
// textures they are drawn with, against the closed forms of the two
// surfaces: the curvature coordinate is R / (2 x "CurvRadius2") (clamped)
// with R the cylinder's and the sphere's radius, in the OK colour; split
// lines give the surface normal's angle to the pull direction (the
// "Direction" plane's normal) over pi, green and red on the two sides of the
// border; depth the height along that normal above the lowest shaded vertex
// over "Distance5" x 6/5; flat spots stay grey (no search filled their
// store); radius shading finds a real range and spreads the coordinates over
// it; every type draws other coordinates than the highlights; rendering
// alone is drawn as an environment map. One and eight threads of the
// shading loop give the same coordinates bit for bit. With "All" switched
// off and the cylinder alone picked, radius shading across its axis finds
// the range R to R.
#include <gtest/gtest.h>

#include <omp.h>
#include <unistd.h>

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrParList.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParValueAccess.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneAnalysisPatches.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRailStripes.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

using orvane_demo::AnalysisPatchesLayout;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eShadedMesh;
using orvane_e2e::E2eToolsPlugIn;

constexpr double kStrPi = 3.14159265358979323846;
// Texture coordinates are single precision.
constexpr double kStrCoordinateTolerance = 2e-6;

const char* const kStrShots[7] = {"shading-highlights", "shading-splitlines", "shading-flatspots",
                                  "shading-curvature",  "shading-rendering",  "shading-depth",
                                  "shading-radius"};

// What the run saw at one screenshot: the textured meshes of the two
// surfaces, the texture each is drawn with (its first row) and the
// parameters the test reads.
struct StrShot {
    std::vector<E2eShadedMesh> cylinder, sphere;
    // Every textured mesh of the frame.
    std::vector<E2eShadedMesh> all;
    std::vector<ON_Color> cylinderTexture, sphereTexture;
    std::map<std::string, double> values;
    // The normal of the "Direction" plane.
    ON_3dVector pull = ON_3dVector(0.0, 0.0, 0.0);
    // Whether the surface's textured meshes are drawn with an environment
    // map (by the view's normals).
    bool cylinderEnvironment = false, sphereEnvironment = false;
};

fs::path StrOutFolder() { return fs::path(ORVANE_E2E_OUT_DIR) / "shading-types"; }

// The child's start: a fresh folder, the model written there, the plug-in
// loaded, the model opened.
CRhinoDoc* StrStart(E2eToolsPlugIn& plugIn, E2eReport& report)
{
    return orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-shading-types-", "analysis-patches.zh3dm", "--analysis-patches");
}

// The running highlights command's parameter list (null when none runs).
HevKrParList* StrHighlightsParameters()
{
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        if (auto* highlights = dynamic_cast<RynHighlightsCmd*>(running.Get())) return highlights->GetParameterList();
    }
    return nullptr;
}

// The first row of the texture the object's first textured mesh is drawn
// with in a frame of the view, and whether that texture is drawn as an
// environment map.
std::vector<ON_Color> StrTextureRow(const CRhinoView& view, const CRhinoObject* object, bool& environment)
{
    std::vector<ON_Color> row;
    environment = false;
    CRhinoDisplayPipeline pipeline(view.ActiveViewport());
    zh::DrawViewFrame(view, pipeline);
    for (const zh::DrawCall& c : zh::DrawCalls(pipeline)) {
        if (c.kind != zh::DrawCall::shaded_mesh || c.object_ptr != object || c.texture == nullptr) continue;
        for (int x = 0; x < c.texture->Width(); ++x) row.push_back(c.texture->GetPixel(x, 0));
        environment = c.Material().m_FrontMaterial.m_bHasTexture && c.Material().m_FrontMaterial.m_bEnvironmentMap;
        break;
    }
    return row;
}

// The texel a coordinate samples in a one-row texture (wrapped, as the
// shading textures are).
ON_Color StrTexel(const std::vector<ON_Color>& row, double s)
{
    if (row.empty()) return ON_Color(0, 0, 0);
    const double wrapped = s - std::floor(s);
    const int n = static_cast<int>(row.size());
    return row[static_cast<size_t>(std::clamp(static_cast<int>(wrapped * n), 0, n - 1))];
}

bool StrSameColour(const ON_Color& a, const ON_Color& b)
{
    return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue();
}

std::string StrColourText(const ON_Color& c)
{
    return "(" + std::to_string(c.Red()) + ", " + std::to_string(c.Green()) + ", " + std::to_string(c.Blue()) + ")";
}

double StrValue(const StrShot& shot, const char* name)
{
    const auto found = shot.values.find(name);
    return found == shot.values.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
}

// The closed forms of the two surfaces: centre and radius, the cylinder's
// axis along y through the origin.
ON_3dPoint StrSphereCentre()
{
    const double* c = AnalysisPatchesLayout::kSphereCentre;
    return ON_3dPoint(c[0], c[1], c[2]);
}

// The outward normal of the closed form at a point of the surface, turned
// to the side the surface's own normal points to (its orientation).
ON_3dVector StrOutward(bool cylinder, const ON_3dPoint& p)
{
    ON_3dVector n = cylinder ? ON_3dVector(p.x, 0.0, p.z) : ON_3dVector(p - StrSphereCentre());
    n.Unitize();
    return n;
}

// +1 when the object's surface normal points away from the axis or centre,
// -1 when towards it (sampled at the middle of its domain).
double StrOrientation(const CRhinoObject* object, bool cylinder)
{
    const ON_Brep* brep = object ? ON_Brep::Cast(object->Geometry()) : nullptr;
    if (brep == nullptr || brep->m_F.Count() != 1) return 0.0;
    const ON_Surface* s = brep->m_S[brep->m_F[0].m_si];
    const double u = s->Domain(0).ParameterAt(0.5), v = s->Domain(1).ParameterAt(0.5);
    ON_3dVector n = s->NormalAt(u, v);
    if (brep->m_F[0].m_bRev) n = -n;
    return n * StrOutward(cylinder, s->PointAt(u, v)) > 0.0 ? 1.0 : -1.0;
}

// The largest difference of a mesh's coordinates from what the function
// answers at each vertex (u and v alike); -1 without any vertex.
template <class Expected>
double StrWorstCoordinate(const std::vector<E2eShadedMesh>& meshes, Expected expected)
{
    double worst = -1.0;
    for (const E2eShadedMesh& m : meshes) {
        for (size_t i = 0; i < m.points.size(); ++i) {
            const ON_2dPoint want = expected(m.points[i]);
            const ON_2dPoint& got = m.mapping[i];
            const double d = std::max(std::fabs(got.x - want.x), std::fabs(got.y - want.y));
            worst = std::max(worst, std::isfinite(d) ? d : std::numeric_limits<double>::infinity());
        }
    }
    return worst;
}

// The bits of every coordinate of the shots, in drawing order.
std::string StrCoordinateBits(const std::map<std::string, StrShot>& shots)
{
    std::string bits;
    for (const auto& [name, shot] : shots) {
        for (const std::vector<E2eShadedMesh>* meshes : {&shot.cylinder, &shot.sphere}) {
            for (const E2eShadedMesh& m : *meshes) {
                for (const ON_2dPoint& t : m.mapping) {
                    char raw[2 * sizeof(double)];
                    std::memcpy(raw, &t.x, sizeof(double));
                    std::memcpy(raw + sizeof(double), &t.y, sizeof(double));
                    bits.append(raw, sizeof raw);
                }
            }
        }
    }
    return bits;
}

// The parameters a check reads, as the list holds them at a screenshot.
const char* const kStrValueNames[] = {"CurvRadius1",   "CurvRadius2",   "CurvMinValue",   "CurvMaxValue",
                                      "RadiusMinValue", "RadiusMaxValue", "SplitlinesAngle", "Distance5",
                                      "DistMaxValue",  "SplitlineMinValue", "RadiusLimit"};

StrShot StrTakeShot(const CRhinoDoc& doc)
{
    StrShot shot;
    const CRhinoView* view = doc.ActiveView();
    if (view == nullptr) return shot;
    const auto meshes = orvane_e2e::E2eShadedMeshes(*view);
    const CRhinoObject* cylinder = orvane_e2e::E2eNamedObject(doc, "Cylinder");
    const CRhinoObject* sphere = orvane_e2e::E2eNamedObject(doc, "Sphere");
    for (const auto& entry : meshes) shot.all.insert(shot.all.end(), entry.second.begin(), entry.second.end());
    if (const auto c = meshes.find(cylinder); c != meshes.end()) shot.cylinder = c->second;
    if (const auto s = meshes.find(sphere); s != meshes.end()) shot.sphere = s->second;
    shot.cylinderTexture = StrTextureRow(*view, cylinder, shot.cylinderEnvironment);
    shot.sphereTexture = StrTextureRow(*view, sphere, shot.sphereEnvironment);
    if (HevKrParList* list = StrHighlightsParameters()) {
        HevKrParValueAccess direction(list, HevKrWString(u"Direction"));
        if (direction.IsValid()) {
            Krx3DDirection d;
            direction.GetDirection(d);
            shot.pull = ON_3dVector(d.GetX(), d.GetY(), d.GetZ());
        }
        for (const char* name : kStrValueNames) {
            const std::u16string wide = zh::Utf8ToUtf16(name);
            shot.values[name] = list->GetDouble(HevKrWString(wide.c_str()));
        }
    }
    return shot;
}

// Every vertex of both surfaces has a finite coordinate, and both surfaces
// are drawn textured.
void StrCheckDrawn(const std::string& name, const StrShot& shot, E2eReport& report)
{
    report.Check(!shot.cylinder.empty() && !shot.sphere.empty(),
                 name + ": the cylinder or the sphere has no textured mesh");
    report.Check(!shot.cylinderTexture.empty() && !shot.sphereTexture.empty(), name + ": a surface has no texture");
    for (const std::vector<E2eShadedMesh>* meshes : {&shot.cylinder, &shot.sphere}) {
        for (const E2eShadedMesh& m : *meshes) {
            for (const ON_2dPoint& t : m.mapping) {
                if (!std::isfinite(t.x) || !std::isfinite(t.y)) {
                    report.Check(false, name + ": a texture coordinate is not finite");
                    return;
                }
            }
        }
    }
}

// The curvature shading: r / (2 x radius 2) clamped to [0, 0.9999], with r
// the cylinder's and the sphere's radius; both radii lie above the second
// limit, so both surfaces show the OK colour.
void StrCheckCurvature(const StrShot& shot, E2eReport& report)
{
    const double r2 = StrValue(shot, "CurvRadius2");
    const double cylinderR = AnalysisPatchesLayout::kCylinderRadius, sphereR = AnalysisPatchesLayout::kSphereRadius;
    report.Check(r2 > 0.0 && r2 < sphereR, "curvature: the second limit is " + std::to_string(r2));
    auto expect = [r2](double r) { return ON_2dPoint(std::clamp(r / (2.0 * r2), 0.0, 0.9999), 0.0); };
    const double onCylinder = StrWorstCoordinate(shot.cylinder, [&](const ON_3dPoint&) { return expect(cylinderR); });
    const double onSphere = StrWorstCoordinate(shot.sphere, [&](const ON_3dPoint&) { return expect(sphereR); });
    report.Check(onCylinder >= 0.0 && onCylinder <= kStrCoordinateTolerance,
                 "curvature: the cylinder's coordinates differ from R / (2 CurvRadius2) by " + std::to_string(onCylinder));
    report.Check(onSphere >= 0.0 && onSphere <= kStrCoordinateTolerance,
                 "curvature: the sphere's coordinates differ from R / (2 CurvRadius2) by " + std::to_string(onSphere));
    const ON_Color onC = StrTexel(shot.cylinderTexture, expect(cylinderR).x);
    const ON_Color onS = StrTexel(shot.sphereTexture, expect(sphereR).x);
    report.Check(StrSameColour(onC, ON_Color(0, 255, 0)), "curvature: the cylinder shows " + StrColourText(onC));
    report.Check(StrSameColour(onS, ON_Color(0, 255, 0)), "curvature: the sphere shows " + StrColourText(onS));
    // The range written back covers every surface the analysis shades (all
    // of the document's surfaces: "InputAll" is on): the smallest radius is
    // the torus tube's at every point; the largest is unbounded, for the two
    // planar faces are not curved at all.
    const double low = StrValue(shot, "CurvMinValue"), high = StrValue(shot, "CurvMaxValue");
    report.Check(std::fabs(low - AnalysisPatchesLayout::kTorusMinor) <= 1e-6 * AnalysisPatchesLayout::kTorusMinor &&
                     std::isinf(high) && high > 0.0,
                 "curvature: the range written back is " + std::to_string(low) + " to " + std::to_string(high) +
                     ", the surfaces' " + std::to_string(AnalysisPatchesLayout::kTorusMinor) + " to infinity");
}

// Split lines with the pull direction of the "Direction" plane: s = (angle
// of the surface normal to it) / pi; the border where that angle crosses 90
// degrees less the split angle.
void StrCheckSplitLines(const StrShot& shot, double cylinderSide, double sphereSide, E2eReport& report)
{
    const ON_3dVector pull = shot.pull;
    report.Check(std::fabs(pull.Length() - 1.0) < 1e-9, "split lines: no unit pull direction");
    auto expect = [&](bool cylinder, double side) {
        return [&pull, cylinder, side](const ON_3dPoint& p) {
            const double c = std::clamp(side * (StrOutward(cylinder, p) * pull), -1.0, 1.0);
            return ON_2dPoint(std::acos(c) / kStrPi, 0.0);
        };
    };
    // The mesh's vertex normals are the surface's only up to the
    // tessellation's interpolation: within 1e-4 of the closed form.
    const double onCylinder = StrWorstCoordinate(shot.cylinder, expect(true, cylinderSide));
    const double onSphere = StrWorstCoordinate(shot.sphere, expect(false, sphereSide));
    report.Check(onCylinder >= 0.0 && onCylinder <= 1e-4,
                 "split lines: the cylinder's coordinates differ from angle / pi by " + std::to_string(onCylinder));
    report.Check(onSphere >= 0.0 && onSphere <= 1e-4,
                 "split lines: the sphere's coordinates differ from angle / pi by " + std::to_string(onSphere));
    // Green where the normal is less than 90 degrees less the split angle
    // off the pull direction (by more than a texel), red beyond.
    const double alpha = StrValue(shot, "SplitlinesAngle");
    const double border = 0.5 - alpha / kStrPi;
    int wrong = 0, green = 0, red = 0;
    for (const auto& [meshes, texture] : {std::make_pair(&shot.cylinder, &shot.cylinderTexture),
                                          std::make_pair(&shot.sphere, &shot.sphereTexture)}) {
        for (const E2eShadedMesh& m : *meshes) {
            for (const ON_2dPoint& t : m.mapping) {
                if (std::fabs(t.x - border) < 2.0 / 4096.0) continue;
                const ON_Color c = StrTexel(*texture, t.x);
                const bool isGreen = StrSameColour(c, ON_Color(0, 255, 0)), isRed = StrSameColour(c, ON_Color(255, 0, 0));
                green += isGreen;
                red += isRed;
                if ((t.x < border && !isGreen) || (t.x > border && !isRed)) ++wrong;
            }
        }
    }
    report.Check(wrong == 0, "split lines: " + std::to_string(wrong) + " vertices on the wrong side of the border");
    report.Check(green > 0 && red > 0, "split lines: the picture has " + std::to_string(green) + " green and " +
                                           std::to_string(red) + " red vertices; the border does not show");
}

// Depth along the "Direction" plane's normal without a reference surface:
// s = min(1, d / D5 x 5/6), d the height above the lowest vertex of all
// shaded meshes (every object the analysis shades).
void StrCheckDepth(const StrShot& shot, E2eReport& report)
{
    const ON_3dVector n = shot.pull;
    double lowest = std::numeric_limits<double>::max();
    for (const E2eShadedMesh& m : shot.all) {
        for (const ON_3dPoint& p : m.points) lowest = std::min(lowest, ON_3dVector(p) * n);
    }
    const double d5 = StrValue(shot, "Distance5");
    report.Check(d5 > 0.0 && std::fabs(n.Length() - 1.0) < 1e-9, "depth: Distance5 or the direction is unusable");
    auto expect = [&](const ON_3dPoint& p) {
        return ON_2dPoint(std::min(1.0, (ON_3dVector(p) * n - lowest) / d5 * 5.0 / 6.0), 0.0);
    };
    const double worst = std::max(StrWorstCoordinate(shot.cylinder, expect), StrWorstCoordinate(shot.sphere, expect));
    report.Check(worst >= 0.0 && worst <= kStrCoordinateTolerance,
                 "depth: the coordinates differ from the height over Distance5 by " + std::to_string(worst));
    double highest = -std::numeric_limits<double>::max();
    for (const E2eShadedMesh& m : shot.all) {
        for (const ON_3dPoint& p : m.points) highest = std::max(highest, ON_3dVector(p) * n - lowest);
    }
    report.Check(std::fabs(StrValue(shot, "DistMaxValue") - highest) <= 1e-6 * highest,
                 "depth: the largest depth written back is " + std::to_string(StrValue(shot, "DistMaxValue")) +
                     ", the meshes' " + std::to_string(highest));
}

// Radius: the range pass measures the meshes the display shades, so the
// range written back is a real one (above 0, below the limit, not empty),
// and the coordinates spread over it.
void StrCheckRadius(const StrShot& shot, E2eReport& report)
{
    const double low = StrValue(shot, "RadiusMinValue"), high = StrValue(shot, "RadiusMaxValue");
    report.Check(low > 0.0 && low < high && high <= StrValue(shot, "RadiusLimit"),
                 "radius: the range found is " + std::to_string(low) + " to " + std::to_string(high));
    double smallest = 2.0, largest = -1.0;
    for (const std::vector<E2eShadedMesh>* meshes : {&shot.cylinder, &shot.sphere}) {
        for (const E2eShadedMesh& m : *meshes) {
            for (const ON_2dPoint& t : m.mapping) {
                smallest = std::min(smallest, t.x);
                largest = std::max(largest, t.x);
            }
        }
    }
    report.Check(smallest >= 0.0 && largest <= 1.0 && largest - smallest > 0.01,
                 "radius: the coordinates run from " + std::to_string(smallest) + " to " + std::to_string(largest));
}

// Flat spots before any search: every vertex's coordinate samples the grey.
void StrCheckFlatSpots(const StrShot& shot, E2eReport& report)
{
    int notGrey = 0;
    ON_Color seen;
    for (const auto& [meshes, texture] : {std::make_pair(&shot.cylinder, &shot.cylinderTexture),
                                          std::make_pair(&shot.sphere, &shot.sphereTexture)}) {
        for (const E2eShadedMesh& m : *meshes) {
            for (const ON_2dPoint& t : m.mapping) {
                const ON_Color c = StrTexel(*texture, t.x);
                if (!(c.Red() == c.Green() && c.Green() == c.Blue() && c.Red() > 40 && c.Red() < 200)) {
                    ++notGrey;
                    seen = c;
                }
            }
        }
    }
    report.Check(notGrey == 0, "flat spots: " + std::to_string(notGrey) + " vertices are not grey, one " +
                                   StrColourText(seen));
}

// Each type's coordinates at the vertices the highlights drew differ from
// the highlights' (compared where the same vertex is drawn in both).
void StrCheckDiffersFromHighlights(const std::map<std::string, StrShot>& shots, E2eReport& report)
{
    const auto highlights = shots.find("shading-highlights");
    if (highlights == shots.end()) return report.Check(false, "no highlights screenshot");
    auto coordinates = [](const std::vector<E2eShadedMesh>& meshes) {
        std::map<std::vector<double>, ON_2dPoint> out;
        for (const E2eShadedMesh& m : meshes) {
            for (size_t i = 0; i < m.points.size(); ++i) {
                out[{m.points[i].x, m.points[i].y, m.points[i].z}] = m.mapping[i];
            }
        }
        return out;
    };
    for (int type = 1; type < 7; ++type) {
        const auto shot = shots.find(kStrShots[type]);
        if (shot == shots.end()) continue;
        for (bool cylinder : {true, false}) {
            const auto before = coordinates(cylinder ? highlights->second.cylinder : highlights->second.sphere);
            const auto now = coordinates(cylinder ? shot->second.cylinder : shot->second.sphere);
            int shared = 0, differ = 0;
            for (const auto& [p, t] : now) {
                const auto found = before.find(p);
                if (found == before.end()) continue;
                ++shared;
                differ += (std::fabs(found->second.x - t.x) > 1e-6 || std::fabs(found->second.y - t.y) > 1e-6);
            }
            report.Check(shared > 0 && 2 * differ > shared,
                         std::string(kStrShots[type]) + ": the " + (cylinder ? "cylinder" : "sphere") + " keeps " +
                             std::to_string(shared - differ) + " of " + std::to_string(shared) +
                             " highlight coordinates");
        }
    }
}

// A macro queue that shows each item to the hook as it hands it out,
// whether it runs at top level or goes to a waiting getter.
class StrListenedQueue : public zh::ScriptQueue {
public:
    explicit StrListenedQueue(std::function<void(const zh::InputItem&)> handed) : m_handed(std::move(handed)) {}
    bool NextItem(zh::InputItem& item) override
    {
        if (!zh::ScriptQueue::NextItem(item)) return false;
        m_handed(item);
        return true;
    }
    bool TakeAnswer(zh::InputItem& item) override
    {
        if (!zh::ScriptQueue::TakeAnswer(item)) return false;
        m_handed(item);
        return true;
    }

private:
    std::function<void(const zh::InputItem&)> m_handed;
};

// Plays the macro as E2ePlay does, the hook told of every item as it is
// handed out. Answers whether nothing was logged.
bool StrPlay(const std::string& text, const std::function<void(const zh::InputItem&)>& handed)
{
    const size_t before = zh::InputLog().size();
    StrListenedQueue queue(handed);
    queue.AppendMacro(text, "shading-types.zhm");
    {
        zh::InputDriverScope scope(queue);
        zh::InputItem item;
        while (queue.NextItem(item)) {
            zh::RunTopLevelItem(item);
            zh::App::RunIdle();
        }
    }
    return zh::InputLog().size() == before;
}

enum class StrChecks { Goldens, Threads };

// The whole run in one child. With StrChecks::Threads the shading loop runs
// on that many threads and the coordinates' bits go to
// "<out>/coordinates-<threads>.bin".
[[noreturn]] void StrRunChild(StrChecks checks, int threads)
{
    E2eReport report;
    if (checks == StrChecks::Threads) omp_set_num_threads(threads);
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = StrStart(plugIn, report);
    if (!doc) E2eFinish(report);
    const unsigned int docSerial = doc->RuntimeSerialNumber();
    const std::map<std::string, std::string> opened = orvane_test::ObjectBytes(*doc);
    report.Check(opened.size() == 7, "the model holds " + std::to_string(opened.size()) + " objects");
    const double cylinderSide = StrOrientation(orvane_e2e::E2eNamedObject(*doc, "Cylinder"), true);
    const double sphereSide = StrOrientation(orvane_e2e::E2eNamedObject(*doc, "Sphere"), false);
    report.Check(cylinderSide != 0.0 && sphereSide != 0.0, "the cylinder or the sphere is not a one-face surface");
    std::map<std::string, StrShot> shots;
    std::map<std::string, std::string> beforeSave;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_SHADING_TYPES_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    // Some items run inside a getter the dialog starts (choosing split
    // lines starts the pull direction's pick): each item is seen as the
    // macro hands it out, and what follows an item is read when the next is
    // handed out (or the macro ends).
    std::string previous;
    auto after = [&](const std::string& what) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        if (what.rfind("screenshot ", 0) == 0) {
            shots[what.substr(11)] = StrTakeShot(*d);
        } else if (what == "!_Undo" || what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == opened, what + " of the analysis changed the objects");
        }
    };
    const bool clean = StrPlay(macro, [&](const zh::InputItem& item) {
        after(previous);
        previous = zh::WriteMacroItem(item);
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (d && previous.rfind("!_SaveAs", 0) == 0) beforeSave = orvane_test::ObjectBytes(*d);
    });
    after(previous);
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    for (const char* name : kStrShots) {
        const auto shot = shots.find(name);
        report.Check(shot != shots.end(), std::string("no screenshot ") + name);
        if (shot != shots.end()) StrCheckDrawn(name, shot->second, report);
    }
    if (!report.text.empty()) E2eFinish(report);

    if (checks == StrChecks::Threads) {
        fs::create_directories(StrOutFolder());
        std::ofstream(StrOutFolder() / ("coordinates-" + std::to_string(threads) + ".bin"), std::ios::binary)
            << StrCoordinateBits(shots);
        E2eFinish(report);
    }
    StrCheckSplitLines(shots["shading-splitlines"], cylinderSide, sphereSide, report);
    StrCheckFlatSpots(shots["shading-flatspots"], report);
    StrCheckCurvature(shots["shading-curvature"], report);
    StrCheckDepth(shots["shading-depth"], report);
    StrCheckRadius(shots["shading-radius"], report);
    StrCheckDiffersFromHighlights(shots, report);
    // Rendering reflects its environment texture by the view's normals (its
    // own coordinates are all (0, 0)); every other type draws by its
    // coordinates.
    for (const char* name : kStrShots) {
        const StrShot& shot = shots[name];
        const bool rendering = std::string(name) == "shading-rendering";
        report.Check(shot.cylinderEnvironment == rendering && shot.sphereEnvironment == rendering,
                     std::string(name) + (rendering ? ": the texture is not drawn as an environment map"
                                                    : ": the texture is drawn as an environment map"));
    }
    orvane_e2e::E2eCheckTextGoldens(std::vector<std::string>(std::begin(kStrShots), std::end(kStrShots)),
                                    fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR, StrOutFolder(), report);

    // After the reopen: the seven objects with their ids and bytes.
    orvane_e2e::E2eCheckReopened(docSerial, beforeSave, opened, report);
    E2eFinish(report);
}

// Radius shading with the reference plane across the cylinder's axis
// (normal y, as the dialog's Y type sets it): every section of the cylinder
// is a circle of its radius R, so every cylinder vertex takes the coordinate
// of R in the range written back, (R - min) / (max - min). The change of the
// plane alone re-maps the meshes.
[[noreturn]] void StrRadiusChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = StrStart(plugIn, report);
    if (!doc) E2eFinish(report);
    StrShot across;
    std::string previous;
    auto after = [&](const std::string& what) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (d && what == "screenshot radius-across") across = StrTakeShot(*d);
    };
    const size_t logStart = zh::InputLog().size();
    const bool clean = StrPlay("select Cylinder\n!ZorHighlights\nset ShadingType=6\nscreenshot radius-default\n"
                               "set YType=true\nscreenshot radius-across\ndialog Cancel\n",
                               [&](const zh::InputItem& item) {
                                   after(previous);
                                   previous = zh::WriteMacroItem(item);
                               });
    after(previous);
    report.Check(clean, "the radius run logged messages:\n" + E2eLogSince(logStart));
    report.Check(std::fabs(across.pull * ON_3dVector(0.0, 1.0, 0.0) - 1.0) < 1e-12,
                 "the Y type did not turn the reference plane's normal to y");
    const double low = StrValue(across, "RadiusMinValue"), high = StrValue(across, "RadiusMaxValue");
    const double r = AnalysisPatchesLayout::kCylinderRadius;
    report.Check(low > 0.0 && low < r && r < high, "radius: the range " + std::to_string(low) + " to " +
                                                       std::to_string(high) + " does not hold the cylinder's radius");
    const double at = (r - low) / (high - low);
    const double worst =
        StrWorstCoordinate(across.cylinder, [at](const ON_3dPoint&) { return ON_2dPoint(at, 0.0); });
    report.Check(worst >= 0.0 && worst <= 1e-6,
                 "radius: the cylinder's coordinates differ from its radius's by " + std::to_string(worst));
    E2eFinish(report);
}

// Radius shading of the cylinder alone, as a user picks it: the dialog's
// "All" switched off starts the pick of the analysed objects, the cylinder
// is picked and the pick ended, the reference plane turned across the axis
// (the Y type). Every section is then a circle of radius R, so the range
// written back is R at both ends, and no other surface is shaded.
[[noreturn]] void StrCylinderAloneChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = StrStart(plugIn, report);
    if (!doc) E2eFinish(report);
    StrShot alone;
    std::string previous;
    auto after = [&](const std::string& what) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (d && what == "screenshot radius-cylinder") alone = StrTakeShot(*d);
    };
    const size_t logStart = zh::InputLog().size();
    const bool clean = StrPlay("!ZorHighlights\nset ShadingType=6\nset InputAll=false\n"
                               "pick Cylinder face 0 at 35.35533906,30,35.35533906\nenter\n"
                               "set YType=true\nscreenshot radius-cylinder\ndialog Cancel\n",
                               [&](const zh::InputItem& item) {
                                   after(previous);
                                   previous = zh::WriteMacroItem(item);
                               });
    after(previous);
    report.Check(clean, "the cylinder run logged messages:\n" + E2eLogSince(logStart));
    const double r = AnalysisPatchesLayout::kCylinderRadius;
    const double low = StrValue(alone, "RadiusMinValue"), high = StrValue(alone, "RadiusMaxValue");
    report.Check(std::fabs(low - r) <= 1e-6 && std::fabs(high - r) <= 1e-6,
                 "radius: the range of the cylinder alone is " + std::to_string(low) + " to " +
                     std::to_string(high) + ", its radius " + std::to_string(r));
    report.Check(!alone.cylinder.empty(), "radius: the cylinder is not shaded");
    report.Check(alone.sphere.empty() && alone.all.size() == alone.cylinder.size(),
                 "radius: " + std::to_string(alone.all.size() - alone.cylinder.size()) +
                     " meshes of other surfaces are shaded too");
    E2eFinish(report);
}

TEST(ShadingTypesRun, EveryShadingTypeShadesTheCylinderAndSphereAsTheirClosedFormsSay)
{
    EXPECT_EXIT(StrRunChild(StrChecks::Goldens, 0), ::testing::ExitedWithCode(0), "");
}

TEST(ShadingTypesRun, AcrossTheCylindersAxisEveryCylinderVertexMeasuresItsRadius)
{
    EXPECT_EXIT(StrRadiusChild(), ::testing::ExitedWithCode(0), "");
}

TEST(ShadingTypesRun, WithTheCylinderAlonePickedTheRadiusRangeIsItsRadius)
{
    EXPECT_EXIT(StrCylinderAloneChild(), ::testing::ExitedWithCode(0), "");
}

TEST(ShadingTypesRun, OneAndEightThreadsGiveTheSameCoordinates)
{
    fs::remove_all(StrOutFolder() / "coordinates-1.bin");
    fs::remove_all(StrOutFolder() / "coordinates-8.bin");
    EXPECT_EXIT(StrRunChild(StrChecks::Threads, 1), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(StrRunChild(StrChecks::Threads, 8), ::testing::ExitedWithCode(0), "");
    const std::string one = E2eReadFile(StrOutFolder() / "coordinates-1.bin");
    const std::string eight = E2eReadFile(StrOutFolder() / "coordinates-8.bin");
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(one == eight) << "the coordinates differ between 1 and 8 threads";
}

}  // namespace
