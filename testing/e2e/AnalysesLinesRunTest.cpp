// The line analyses and the data check of testing/macros/analyses.zhm,
// played headless on analysis-patches.zh3dm as a designer runs them:
// - split lines on the sphere patch (radius 40 about SphereCentre, latitude
//   0 to 60 degrees) with the pull direction z chosen in the direction box:
//   every traced point lies on the sphere and has d.n equal to the angle's
//   reading (sin(A degrees) x 180 / pi for the stored radians A) within
//   "Tolerance"; the patch's lower edge is the equator, where d.n touches 0
//   without changing sign, so angle 0 traces nothing on it; "CreateCurves"
//   makes one document curve per traced line on OK and resets the request;
// - inflection lines on the torus patch (60, 15; the upper half of the
//   tube): the normal curvature along the circles about the axis, cos v /
//   (60 + 15 cos v), changes sign on the top circle v = 90 degrees, height
//   15 and radius 60 from the axis; the S-curve y = x^3 gives one point at
//   its middle and, with "CreateCurves", one document point there;
// - the data check over every surface of the model: the faces whose order,
//   span count, edge lengths and areas exceed the limits, counted from the
//   closed forms of their construction.
// The traced points are checked against the OpenCASCADE twins of the two
// surfaces too (GeomLProp_SLProps at each point's projection): the sphere's
// normal meets z at the reading, the torus's normal curvature along u
// vanishes. The data check's own cases (order 9 against the limits 8 and 9,
// two identical faces, a small face on a large one, every switch off) run
// through its dialog over objects made beside the model. The screenshots'
// texts are compared with their goldens.
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "features/other/RynInflectionsOperator.h"
#include "features/other/RynSplitlinesOperator.h"
#include "features/other/RynTopologyOperator.h"
#include "framework/HevKrParList.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrParValueAccess.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/zh_text_layout.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/demo/OrvaneAnalysisPatches.h"
#include "testing/e2e/E2eAnalysesRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

namespace fs = std::filesystem;

using orvane_demo::AnalysisPatchesLayout;
using orvane_e2e::E2eReport;

constexpr double kAlrPi = 3.14159265358979323846;

const char* const kAlrShots[] = {"splitlines-equator", "splitlines-3deg", "inflections-torus", "inflections-scurve",
                                 "datacheck-patches"};

fs::path AlrOutFolder() { return fs::path(ORVANE_E2E_OUT_DIR) / "analyses-lines"; }

std::string AlrNarrow(const HevKrWString& text) { return std::string(HevKrString(text).GetData()); }

// The polyline points of every result curve of an analysis.
std::vector<Krx3DPoint> AlrResultPoints(const HevKrAnalysisOperator& op, int* lines = nullptr)
{
    std::vector<Krx3DPoint> out;
    int count = 0;
    for (const HevKrAnalysisOperator::ResultRef& result : op.GetResults()) {
        auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
        if (!curve) continue;
        for (const HevKrRefPtr<HevKrTopObject>& object : curve->GetTopObjectList()) {
            auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
            if (!body) continue;
            ++count;
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            body->GetEdgesWithSenses(edges, 0);
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                std::vector<double> xyz;
                edge->GetPolylinePoints(xyz);
                for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) out.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
            }
        }
    }
    if (lines) *lines = count;
    return out;
}

// The temporary points on show.
std::vector<Krx3DPoint> AlrTemporaryPoints()
{
    std::vector<Krx3DPoint> out;
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    for (int i = 0; container && i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        if (element && HevKrIsA<HevKrTmpDataPoint>(element.Get())) {
            out.push_back(static_cast<HevKrTmpDataPoint*>(element.Get())->GetPoint());
        }
    }
    return out;
}

// The running command's build operator of the class; null when none runs.
template <class Operator>
Operator* AlrRunningOperator()
{
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        if (auto* op = running ? dynamic_cast<Operator*>(running->GetBuildOperator()) : nullptr) return op;
    }
    return nullptr;
}

// The stored analyses of a feature type.
std::vector<HevKrAnalysisDefinition*> AlrStored(const char16_t* type)
{
    std::vector<HevKrAnalysisDefinition*> out;
    for (const HevKrRefPtr<HevKrAnalysisDefinition>& definition : HevKrAnalysisManager::Instance().GetAnalyses()) {
        if (definition && definition->GetOperator() && definition->GetOperator()->GetFeatureType() == HevKrWString(type)) {
            out.push_back(definition.Get());
        }
    }
    return out;
}

// What the run saw of the document's objects: curves and points.
struct AlrObjects {
    std::vector<const ON_Curve*> curves;
    std::vector<ON_3dPoint> points;
};

AlrObjects AlrDocumentObjects(const CRhinoDoc& doc)
{
    AlrObjects out;
    for (const CRhinoObject* object : orvane_e2e::E2eLiveObjects(doc)) {
        const ON_Geometry* g = object->Geometry();
        if (const ON_Curve* c = ON_Curve::Cast(g)) out.curves.push_back(c);
        if (const ON_Point* p = ON_Point::Cast(g)) out.points.push_back(p->point);
    }
    return out;
}

// The split lines at a screenshot.
struct AlrSplitShot {
    bool seen = false;
    double angle = 0.0, tolerance = 0.0;
    ON_3dVector direction = ON_3dVector(0, 0, 0);
    int lines = 0, traced = 0;
    std::vector<Krx3DPoint> points;
    std::string name;
};

struct AlrInflectionShot {
    bool seen = false;
    double tolerance = 0.0;
    int lines = 0;
    std::vector<Krx3DPoint> points, temporary;
};

struct AlrDataShot {
    bool seen = false;
    std::map<std::string, std::string> results;
    std::map<std::string, double> limits;
};

AlrSplitShot AlrTakeSplit()
{
    AlrSplitShot shot;
    RynSplitlinesOperator* op = AlrRunningOperator<RynSplitlinesOperator>();
    HevKrParList* list = op ? op->GetParameterList() : nullptr;
    if (!list) return shot;
    shot.seen = true;
    shot.angle = list->GetDouble(u"Angle");
    shot.tolerance = list->GetDouble(u"Tolerance");
    Krx3DDirection d;
    HevKrParValueAccess(list, HevKrWString(u"Direction")).GetDirection(d);
    shot.direction = ON_3dVector(d.GetX(), d.GetY(), d.GetZ());
    shot.points = AlrResultPoints(*op, &shot.lines);
    shot.traced = static_cast<int>(op->GetTraceCurves().size());
    shot.name = AlrNarrow(op->GetSplitlinesName(HevKrWString(u"Split Lines")));
    return shot;
}

AlrInflectionShot AlrTakeInflections()
{
    AlrInflectionShot shot;
    RynInflectionsOperator* op = AlrRunningOperator<RynInflectionsOperator>();
    HevKrParList* list = op ? op->GetParameterList() : nullptr;
    if (!list) return shot;
    shot.seen = true;
    shot.tolerance = list->GetDouble(u"Tolerance");
    shot.points = AlrResultPoints(*op, &shot.lines);
    shot.temporary = AlrTemporaryPoints();
    return shot;
}

AlrDataShot AlrTakeData()
{
    AlrDataShot shot;
    RynTopologyOperator* op = AlrRunningOperator<RynTopologyOperator>();
    HevKrParList* list = op ? op->GetParameterList() : nullptr;
    if (!list) return shot;
    shot.seen = true;
    for (const char16_t* name : {u"InvalidOrder", u"InvalidSegments", u"InvalidEdges", u"InvalidArea", u"InvalidDoubles"}) {
        shot.results[AlrNarrow(HevKrWString(name))] = AlrNarrow(list->GetWString(name));
    }
    for (const char16_t* name : {u"MaxOrder", u"MaxSegments"}) {
        shot.limits[AlrNarrow(HevKrWString(name))] = list->GetInt(name);
    }
    for (const char16_t* name : {u"MinEdges", u"MinArea"}) {
        shot.limits[AlrNarrow(HevKrWString(name))] = list->GetDouble(name);
    }
    return shot;
}

// The data check's marks name results: in every view of the document, at
// its own size and cropped as a panel beside it would narrow it (each view
// keeps its scale, so its marks crowd into less room), every mark whose
// anchor the view shows is drawn, and each one the layout moved off its
// anchor has a leader from the anchor to its box, at least 4 pixels of it
// drawn. The anchors are read from the frame drawn with the layout off.
void AlrCheckResultMarks(E2eReport& report)
{
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!doc) return;
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    int marks = 0, moved = 0;
    for (int v = 0; v < views.Count(); ++v) {
        CRhinoViewport& port = views[v]->ActiveViewport();
        const ON_Viewport whole = port.VP();
        for (const double keep : {1.0, 0.6, 0.35}) {
            const std::string where = "data check marks, view " + std::to_string(v) + " at " +
                                      std::to_string(static_cast<int>(keep * 100)) + "% of its width";
            ON_Viewport cropped = whole;
            int l = 0, r = 0, b = 0, t = 0;
            double fl = 0, fr = 0, fb = 0, ft = 0, fn = 0, ff = 0;
            if (!cropped.GetScreenPort(&l, &r, &b, &t) || !cropped.GetFrustum(&fl, &fr, &fb, &ft, &fn, &ff)) continue;
            const int width = static_cast<int>(std::lround((r - l) * keep));
            cropped.SetScreenPort(l, l + width, b, t);
            cropped.SetFrustum(fl, fl + (fr - fl) * width / static_cast<double>(r - l), fb, ft, fn, ff);
            {
                zh::CameraHistoryPause pause;
                port.SetVP(cropped, true);
            }
            const ON_Viewport& vp = port.VP();
            ON_Xform toScreen;
            int pl = 0, pr = 0, pb = 0, pt = 0;
            if (!vp.GetXform(ON::world_cs, ON::screen_cs, toScreen) || !vp.GetScreenPort(&pl, &pr, &pb, &pt)) continue;
            const zh::ScreenRect screen{double(std::min(pl, pr)), double(std::min(pb, pt)), double(std::max(pl, pr)),
                                        double(std::max(pb, pt))};
            // The marks as asked: red dots at their anchors.
            struct Mark {
                ON_wString text;
                double x, y;
            };
            std::vector<Mark> asked;
            zh::SetTextLayoutEnabled(false);
            {
                CRhinoDisplayPipeline off(port);
                zh::DrawViewFrame(*views[v], off);
                for (const zh::DrawCall& c : zh::DrawCalls(off)) {
                    if (c.kind != zh::DrawCall::dot || c.second_color.Red() < 200 || c.second_color.Green() > 100) continue;
                    const ON_3dPoint s = toScreen * (c.model_transform * c.points[0]);
                    if (s.x < screen.left || s.x > screen.right || s.y < screen.top || s.y > screen.bottom) continue;
                    asked.push_back({c.text, s.x, s.y});
                }
            }
            zh::SetTextLayoutEnabled(true);
            CRhinoDisplayPipeline on(port);
            zh::DrawViewFrame(*views[v], on);
            for (const Mark& m : asked) {
                ++marks;
                zh::ScreenRect rect;
                const int found = zh::LaidOutTextRect(vp, m.text, m.x, m.y, rect);
                report.Check(found == 1, where + ": \"" + std::string(ON_String(m.text).Array()) + "\" is not drawn");
                if (found != 1) continue;
                report.Check(rect.left >= screen.left - 1e-6 && rect.right <= screen.right + 1e-6 &&
                                 rect.top >= screen.top - 1e-6 && rect.bottom <= screen.bottom + 1e-6,
                             where + ": a mark runs out of the view");
                const double nx = std::clamp(m.x, rect.left, rect.right), ny = std::clamp(m.y, rect.top, rect.bottom);
                const double gap = std::hypot(nx - m.x, ny - m.y);
                if (gap < 1e-9) continue;  // at its anchor
                ++moved;
                // The leader's pieces lie on the segment from the anchor to
                // the box's nearest point, the last one reaching the box.
                double drawn = 0.0;
                bool reaches = false;
                for (const zh::DrawCall& c : zh::DrawCalls(on)) {
                    if (c.kind != zh::DrawCall::line_2d || c.points.size() != 2) continue;
                    const ON_3dPoint& p = c.points[0];
                    const ON_3dPoint& q = c.points[1];
                    const double cross0 = (nx - m.x) * (p.y - m.y) - (ny - m.y) * (p.x - m.x);
                    const double cross1 = (nx - m.x) * (q.y - m.y) - (ny - m.y) * (q.x - m.x);
                    const double along0 = ((p.x - m.x) * (nx - m.x) + (p.y - m.y) * (ny - m.y)) / (gap * gap);
                    const double along1 = ((q.x - m.x) * (nx - m.x) + (q.y - m.y) * (ny - m.y)) / (gap * gap);
                    if (std::abs(cross0) > 1e-6 * gap || std::abs(cross1) > 1e-6 * gap || along0 < -1e-9 ||
                        along1 > 1.0 + 1e-9 || along1 < along0) {
                        continue;
                    }
                    drawn += std::hypot(q.x - p.x, q.y - p.y);
                    reaches = reaches || std::hypot(q.x - nx, q.y - ny) < 1e-6;
                }
                report.Check(reaches && drawn >= 4.0 - 1e-6,
                             where + ": \"" + std::string(ON_String(m.text).Array()) + "\" moved without a seen leader");
            }
        }
        zh::CameraHistoryPause pause;
        port.SetVP(whole, true);
    }
    // The views crowd the marks in earnest.
    report.Check(marks > 0 && moved > 0, "data check marks: none drawn, or none moved");
}

ON_3dPoint AlrSphereCentre()
{
    const double* c = AnalysisPatchesLayout::kSphereCentre;
    return ON_3dPoint(c[0], c[1], c[2]);
}

// d.n where the lines run: the stored radians read as degrees, scaled back.
double AlrSplitReading(double angle) { return std::sin(angle * kAlrPi / 180.0) * 180.0 / kAlrPi; }

// Every point on the sphere and at the latitude whose d.n is the reading,
// within the tolerance (d.n = (z - centre z) / R for the pull direction z).
void AlrCheckOnLatitude(const std::string& what, const std::vector<Krx3DPoint>& points, double angle, double tolerance,
                        E2eReport& report)
{
    const double r = AnalysisPatchesLayout::kSphereRadius;
    const double reading = AlrSplitReading(angle);
    const ON_3dPoint c = AlrSphereCentre();
    double worstRadius = 0.0, worstDn = 0.0;
    for (const Krx3DPoint& p : points) {
        const ON_3dVector v(p[0] - c.x, p[1] - c.y, p[2] - c.z);
        worstRadius = std::max(worstRadius, std::fabs(v.Length() - r));
        worstDn = std::max(worstDn, std::fabs(v.z / v.Length() - reading));
    }
    report.Check(worstRadius <= tolerance, what + ": a traced point lies " + std::to_string(worstRadius) +
                                               " off the sphere (tolerance " + std::to_string(tolerance) + ")");
    report.Check(worstDn <= tolerance / r, what + ": d.n differs from " + std::to_string(reading) + " by " +
                                               std::to_string(worstDn));
}

// The twin's first derivatives along u, second along u and normal at the
// point's projection; false when the projection fails or lands farther
// than the tolerance.
bool AlrPeerAt(const Handle(Geom_BSplineSurface)& twin, const Krx3DPoint& p, double tolerance, gp_Vec& d1u, gp_Vec& d2u,
               gp_Dir& normal)
{
    if (twin.IsNull()) return false;
    GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p[0], p[1], p[2]), twin);
    if (projection.NbPoints() < 1 || projection.LowerDistance() > tolerance) return false;
    double u = 0.0, v = 0.0;
    projection.LowerDistanceParameters(u, v);
    GeomLProp_SLProps props(twin, u, v, 2, 1e-9);
    if (!props.IsNormalDefined()) return false;
    d1u = props.D1U();
    d2u = props.D2U();
    normal = props.Normal();
    return true;
}

// The split lines against the sphere's twin: every point on it within the
// tolerance, and the twin's normal there meeting z at the reading.
void AlrCheckSplitPeer(const Handle(Geom_BSplineSurface)& twin, const AlrSplitShot& shot, E2eReport& report)
{
    const double reading = AlrSplitReading(shot.angle);
    int off = 0;
    double worst = 0.0;
    for (const Krx3DPoint& p : shot.points) {
        gp_Vec d1u, d2u;
        gp_Dir n;
        if (!AlrPeerAt(twin, p, shot.tolerance, d1u, d2u, n)) {
            ++off;
            continue;
        }
        worst = std::max(worst, std::fabs(std::fabs(n.Z()) - reading));
    }
    report.Check(off == 0, "split lines: " + std::to_string(off) + " points are off the sphere's twin");
    report.Check(worst <= shot.tolerance / AnalysisPatchesLayout::kSphereRadius,
                 "split lines: the twin's d.n differs from the reading by " + std::to_string(worst));
}

// The torus's inflection line against its twin: the normal curvature along
// u vanishes there, to at most its rate along the tube (1 / (15 x 60) per
// unit of length) times twice the distance allowed.
void AlrCheckTorusPeer(const Handle(Geom_BSplineSurface)& twin, const AlrInflectionShot& shot, E2eReport& report)
{
    int off = 0;
    double worst = 0.0;
    for (const Krx3DPoint& p : shot.points) {
        gp_Vec d1u, d2u;
        gp_Dir n;
        if (!AlrPeerAt(twin, p, shot.tolerance, d1u, d2u, n)) {
            ++off;
            continue;
        }
        worst = std::max(worst, std::fabs(d2u.Dot(gp_Vec(n)) / d1u.SquareMagnitude()));
    }
    report.Check(off == 0, "inflections: " + std::to_string(off) + " points are off the torus's twin");
    const double bound = 2.0 * shot.tolerance / (AnalysisPatchesLayout::kTorusMinor * AnalysisPatchesLayout::kTorusMajor);
    report.Check(worst <= bound, "inflections: the twin's normal curvature along u reaches " + std::to_string(worst) +
                                     " on the line, more than " + std::to_string(bound));
}

void AlrCheckSplitLines(const AlrSplitShot& equator, const AlrSplitShot& three, E2eReport& report)
{
    report.Check(equator.seen && three.seen, "split lines: the analysis was not running at its screenshots");
    if (!equator.seen || !three.seen) return;
    for (const AlrSplitShot* shot : {&equator, &three}) {
        report.Check((shot->direction - ON_3dVector(0, 0, 1)).Length() < 1e-12,
                     "split lines: the pull direction is not z");
        report.Check(shot->name.rfind("Z-", 0) == 0, "split lines: the name " + shot->name + " has no Z-");
    }
    // The equator is the patch's lower edge: d.n rises from 0 there into the
    // face, so there is no sign change to trace.
    report.Check(equator.angle == 0.0, "split lines: the first angle is " + std::to_string(equator.angle));
    report.Check(equator.lines == 0 && equator.traced == 0,
                 "split lines: angle 0 traced " + std::to_string(equator.traced) + " lines on the patch");
    // 3 degrees: one line over the whole longitude range.
    report.Check(std::fabs(three.angle - 3.0 * kAlrPi / 180.0) < 1e-15,
                 "split lines: the angle is " + std::to_string(three.angle));
    report.Check(std::fabs(AlrSplitReading(three.angle) - 0.0523598703) < 1e-9,
                 "split lines: the reading of 3 degrees is not 0.0523598703");
    report.Check(three.lines == 1 && three.traced == 1,
                 "split lines: 3 degrees traced " + std::to_string(three.traced) + " lines");
    report.Check(three.points.size() >= 20, "split lines: the line has " + std::to_string(three.points.size()) + " points");
    AlrCheckOnLatitude("split lines at 3 degrees", three.points, three.angle, three.tolerance, report);
    if (three.points.size() >= 2) {
        // The patch spans longitudes -45 to 45: the chord between the ends.
        const double r = AnalysisPatchesLayout::kSphereRadius;
        const double reading = AlrSplitReading(three.angle);
        const double chord = r * std::sqrt(1.0 - reading * reading) * std::sqrt(2.0);
        const double d = three.points.front().DistanceTo(three.points.back());
        report.Check(std::fabs(d - chord) <= 2.0 * three.tolerance,
                     "split lines: the line's ends lie " + std::to_string(d) + " apart, the patch's width " +
                         std::to_string(chord));
    }
}

// The document curves made by "CreateCurves": on the sphere at the
// latitude of 3 degrees (sampled), one per traced line.
void AlrCheckCreatedCurves(const std::vector<const ON_Curve*>& made, double angle, double tolerance, E2eReport& report)
{
    report.Check(made.size() == 1, "split lines: OK with CreateCurves made " + std::to_string(made.size()) + " curves");
    for (const ON_Curve* c : made) {
        std::vector<Krx3DPoint> samples;
        const ON_Interval dom = c->Domain();
        for (int i = 0; i <= 50; ++i) {
            const ON_3dPoint p = c->PointAt(dom.ParameterAt(i / 50.0));
            samples.emplace_back(p.x, p.y, p.z);
        }
        AlrCheckOnLatitude("the created split-line curve", samples, angle, tolerance, report);
    }
}

void AlrCheckTorus(const AlrInflectionShot& shot, E2eReport& report)
{
    report.Check(shot.seen, "inflections: the analysis was not running at the torus screenshot");
    if (!shot.seen) return;
    // The patch holds the upper half of the tube: the top circle only.
    report.Check(shot.lines == 1, "inflections: the torus gave " + std::to_string(shot.lines) + " lines");
    report.Check(shot.points.size() >= 20, "inflections: the torus line has " + std::to_string(shot.points.size()) +
                                               " points");
    const double* c = AnalysisPatchesLayout::kTorusCentre;
    double worstHeight = 0.0, worstRadius = 0.0;
    for (const Krx3DPoint& p : shot.points) {
        worstHeight = std::max(worstHeight, std::fabs(p[2] - c[2] - AnalysisPatchesLayout::kTorusMinor));
        worstRadius = std::max(worstRadius, std::fabs(std::hypot(p[0] - c[0], p[1] - c[1]) - AnalysisPatchesLayout::kTorusMajor));
    }
    report.Check(worstHeight <= shot.tolerance, "inflections: a torus point lies " + std::to_string(worstHeight) +
                                                    " off the height of the top circle");
    report.Check(worstRadius <= shot.tolerance, "inflections: a torus point lies " + std::to_string(worstRadius) +
                                                    " off the radius of the top circle");
    if (shot.points.size() >= 2) {
        // A quarter turn about the axis: the ends a quarter circle apart.
        const double chord = AnalysisPatchesLayout::kTorusMajor * std::sqrt(2.0);
        const double d = shot.points.front().DistanceTo(shot.points.back());
        report.Check(std::fabs(d - chord) <= 2.0 * shot.tolerance,
                     "inflections: the torus line's ends lie " + std::to_string(d) + " apart, not " + std::to_string(chord));
    }
}

ON_3dPoint AlrSCurveMiddle()
{
    const double* o = AnalysisPatchesLayout::kSCurveCentre;
    return ON_3dPoint(o[0], o[1], o[2]);
}

void AlrCheckSCurve(const AlrInflectionShot& shot, E2eReport& report)
{
    report.Check(shot.seen, "inflections: the analysis was not running at the S-curve screenshot");
    if (!shot.seen) return;
    report.Check(shot.lines == 0, "inflections: the S-curve gave " + std::to_string(shot.lines) + " lines");
    report.Check(shot.temporary.size() == 1, "inflections: the S-curve shows " + std::to_string(shot.temporary.size()) +
                                                 " points");
    const ON_3dPoint m = AlrSCurveMiddle();
    for (const Krx3DPoint& p : shot.temporary) {
        const double d = std::sqrt((p[0] - m.x) * (p[0] - m.x) + (p[1] - m.y) * (p[1] - m.y) + (p[2] - m.z) * (p[2] - m.z));
        report.Check(d <= 1e-6, "inflections: the S-curve's point lies " + std::to_string(d) + " from its middle");
    }
}

// The model's surfaces as they are built: each face's orders and span
// counts, its edges' lengths and its area in closed form.
struct AlrFace {
    const char* object;
    int order, spans;
    std::vector<double> edges;
    double area;
};

// The arc length of y = a x^2 + b x^3 over [x0, x0 + span] (Simpson's rule
// on 2000 intervals, far below the limits' distances).
double AlrCubicLength(double x0, double span, double b)
{
    const double a = AnalysisPatchesLayout::kRuledA;
    const int n = 2000;
    auto f = [a, b](double x) {
        const double d = 2.0 * a * x + 3.0 * b * x * x;
        return std::sqrt(1.0 + d * d);
    };
    double sum = f(x0) + f(x0 + span);
    for (int i = 1; i < n; ++i) sum += f(x0 + span * i / n) * (i % 2 ? 4.0 : 2.0);
    return sum * span / (3.0 * n);
}

std::vector<AlrFace> AlrModelFaces()
{
    using P = AnalysisPatchesLayout;
    const double q = 0.5 * kAlrPi;
    const double left = AlrCubicLength(-P::kRuledHalfWidth, P::kRuledHalfWidth, P::kRuledB1);
    const double right = AlrCubicLength(0.0, P::kRuledHalfWidth, P::kRuledB2);
    const double w = P::kFacesWidth, l = P::kFacesLength;
    const double rs = P::kSphereRadius, rt = P::kTorusMinor, rm = P::kTorusMajor;
    return {
        // A quarter circle of radius 50 along y over 60.
        {"Cylinder", 3, 1, {P::kCylinderRadius * q, P::kCylinderRadius * q, P::kCylinderLength, P::kCylinderLength},
         P::kCylinderRadius * q * P::kCylinderLength},
        // Latitude 0 to 60 over a quarter turn: the equator, the circle of
        // radius R cos 60 and two meridian arcs of 60 degrees.
        {"Sphere", 3, 1, {rs * q, rs * 0.5 * q, rs * kAlrPi / 3.0, rs * kAlrPi / 3.0}, rs * rs * q * std::sin(kAlrPi / 3.0)},
        // The upper half of the tube (two spans) over a quarter turn: two
        // half circles of radius 15, the outer and inner quarter circles.
        {"Torus", 3, 2, {rt * kAlrPi, rt * kAlrPi, (rm + rt) * q, (rm - rt) * q}, rt * q * rm * kAlrPi},
        // The cubic pair, ruled over 30 along z; the joint edge is shared.
        {"Ruled", 4, 1, {left, left, P::kRuledHeight, P::kRuledHeight}, left * P::kRuledHeight},
        {"Ruled", 4, 1, {right, right, P::kRuledHeight}, right * P::kRuledHeight},
        // Two planar 40 x 40 faces sharing an edge.
        {"Faces2", 2, 1, {w, l, w, l}, w * l},
        {"Faces2", 2, 1, {w, w, l}, w * l},
    };
}

void AlrCheckDataCheck(const AlrDataShot& shot, E2eReport& report)
{
    report.Check(shot.seen, "data check: the check was not running at its screenshot");
    if (!shot.seen) return;
    const double maxOrder = shot.limits.at("MaxOrder"), maxSpans = shot.limits.at("MaxSegments");
    const double minEdge = shot.limits.at("MinEdges"), minArea = shot.limits.at("MinArea");
    int order = 0, spans = 0, edges = 0, area = 0;
    for (const AlrFace& f : AlrModelFaces()) {
        order += f.order > maxOrder;
        spans += f.spans > maxSpans;
        for (double e : f.edges) edges += e < minEdge;
        area += f.area < minArea;
        // No limit lies within a hair of a value: a count cannot hang on
        // the last digits of a length or an area.
        for (double e : f.edges) report.Check(std::fabs(e - minEdge) > 0.5, "data check: an edge is too near the limit");
        report.Check(std::fabs(f.area - minArea) > 10.0, "data check: an area is too near the limit");
    }
    const std::map<std::string, std::string> expected = {
        {"InvalidOrder", std::to_string(order)}, {"InvalidSegments", std::to_string(spans)},
        {"InvalidEdges", std::to_string(edges)}, {"InvalidArea", std::to_string(area)},
        {"InvalidDoubles", "0"},
    };
    for (const auto& [name, want] : expected) {
        const auto got = shot.results.find(name);
        report.Check(got != shot.results.end() && got->second == want,
                     "data check: " + name + " reads \"" + (got == shot.results.end() ? "" : got->second) +
                         "\", the construction gives " + want);
    }
    // The limits chosen make every check count something.
    report.Check(order > 0 && spans > 0 && edges > 0 && area > 0, "data check: a limit counts nothing");
}

// A macro queue that shows each item to the hook as it hands it out,
// whether it runs at top level or goes to a waiting getter.
class AlrListenedQueue : public zh::ScriptQueue {
public:
    explicit AlrListenedQueue(std::function<void(const zh::InputItem&)> handed) : m_handed(std::move(handed)) {}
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

bool AlrPlay(const std::string& text, const std::function<void(const zh::InputItem&)>& handed)
{
    const size_t before = zh::InputLog().size();
    AlrListenedQueue queue(handed);
    queue.AppendMacro(text, "analyses.zhm");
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

[[noreturn]] void AlrRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eAnalysesStart(plugIn, report, "orvane-e2e-analyses-lines-");
    if (!doc) orvane_e2e::E2eFinish(report);
    // The twins are made before the macro opens the other models.
    const Handle(Geom_BSplineSurface) sphereTwin = orvane_e2e::E2eSurfaceTwinOf(*doc, "Sphere");
    const Handle(Geom_BSplineSurface) torusTwin = orvane_e2e::E2eSurfaceTwinOf(*doc, "Torus");
    report.Check(!sphereTwin.IsNull() && !torusTwin.IsNull(), "the sphere or the torus has no twin");
    AlrSplitShot equator, three;
    AlrInflectionShot torus, scurve;
    AlrDataShot data;
    // The document's curves and points before each OK that creates some,
    // and the ones the OK made.
    std::vector<const ON_Curve*> curvesBefore, madeCurves;
    std::vector<ON_3dPoint> pointsBefore, madePoints;
    int section = 0, undone = 0, undos = 0;
    bool splitCreated = false, pointCreated = false, choseX = false;
    std::string previous;
    // What follows an item is read when the next is handed out.
    auto after = [&](const std::string& what) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        if (what.rfind("# ", 0) == 0) return;
        if (what == "set SetX=\"false\"") {
            // The direction box's Model X turns the pull direction to x.
            const AlrSplitShot x = AlrTakeSplit();
            report.Check(x.seen && (x.direction - ON_3dVector(1, 0, 0)).Length() < 1e-12,
                         "split lines: Model X in the direction box did not turn the direction to x");
            choseX = true;
        }
        if (what == "screenshot splitlines-equator") equator = AlrTakeSplit();
        if (what == "screenshot splitlines-3deg") three = AlrTakeSplit();
        if (what == "screenshot inflections-torus") torus = AlrTakeInflections();
        if (what == "screenshot inflections-scurve") scurve = AlrTakeInflections();
        if (what == "screenshot datacheck-patches") {
            data = AlrTakeData();
            AlrCheckResultMarks(report);
        }
        if (what == "screenshot splitlines-3deg" || what == "screenshot inflections-scurve") {
            const AlrObjects now = AlrDocumentObjects(*d);
            curvesBefore = now.curves;
            pointsBefore = now.points;
            section = what == "screenshot splitlines-3deg" ? 3 : 4;
        }
        if (what == "dialog OK" && section != 0) {
            const AlrObjects now = AlrDocumentObjects(*d);
            if (section == 3) {
                for (const ON_Curve* c : now.curves) {
                    if (std::find(curvesBefore.begin(), curvesBefore.end(), c) == curvesBefore.end()) madeCurves.push_back(c);
                }
                AlrCheckCreatedCurves(madeCurves, three.angle, three.tolerance, report);
                const std::vector<HevKrAnalysisDefinition*> stored = AlrStored(u"HevKrSplitlines");
                report.Check(stored.size() == 1 && stored.front()->GetParameterList() &&
                                 !stored.front()->GetParameterList()->GetBool(u"RunCreateCurves"),
                             "split lines: the stored analysis is missing or still asks for curves");
                splitCreated = true;
            } else {
                report.Check(now.points.size() == pointsBefore.size() + 1,
                             "inflections: OK with CreateCurves made " +
                                 std::to_string(static_cast<long>(now.points.size()) - static_cast<long>(pointsBefore.size())) +
                                 " points");
                for (const ON_3dPoint& p : now.points) {
                    if (std::find(pointsBefore.begin(), pointsBefore.end(), p) == pointsBefore.end()) madePoints.push_back(p);
                }
                for (const ON_3dPoint& p : madePoints) {
                    report.Check(p.DistanceTo(AlrSCurveMiddle()) <= 1e-6, "inflections: the document point is " +
                                                                             std::to_string(p.DistanceTo(AlrSCurveMiddle())) +
                                                                             " from the S-curve's middle");
                }
                const std::vector<HevKrAnalysisDefinition*> stored = AlrStored(u"HevKrInflections");
                bool reset = !stored.empty();
                for (HevKrAnalysisDefinition* s : stored) reset = reset && s->GetParameterList() && !s->GetParameterList()->GetBool(u"RunCreateCurves");
                report.Check(reset, "inflections: a stored analysis still asks for objects");
                pointCreated = true;
            }
            undone = section;
            section = 0;
        } else if (what == "!_Undo" && undone != 0) {
            // The curves and points made are document objects of their own:
            // an undo takes them away and leaves the stored analysis.
            const AlrObjects now = AlrDocumentObjects(*d);
            report.Check(now.curves.size() == curvesBefore.size() && now.points.size() == pointsBefore.size(),
                         "the undo after CreateCurves left the objects it made");
            report.Check(!AlrStored(undone == 3 ? u"HevKrSplitlines" : u"HevKrInflections").empty(),
                         "the undo after CreateCurves took the stored analysis away");
            ++undos;
            undone = 0;
        }
    };
    const size_t logStart = zh::InputLog().size();
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_ANALYSES_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = AlrPlay(macro, [&](const zh::InputItem& item) {
        after(previous);
        previous = zh::WriteMacroItem(item);
    });
    after(previous);
    report.Check(clean, "the macro logged messages:\n" + orvane_e2e::E2eLogSince(logStart));
    report.Check(undos == 2, "the made curves and points were not undone");
    report.Check(choseX, "split lines: the macro chose no direction in the direction box");
    AlrCheckSplitLines(equator, three, report);
    report.Check(splitCreated, "split lines: no OK after CreateCurves");
    AlrCheckSplitPeer(sphereTwin, three, report);
    AlrCheckTorus(torus, report);
    AlrCheckTorusPeer(torusTwin, torus, report);
    AlrCheckSCurve(scurve, report);
    report.Check(pointCreated && madePoints.size() == 1, "inflections: no document point made at the S-curve");
    AlrCheckDataCheck(data, report);
    orvane_e2e::E2eCheckTextGoldens(std::vector<std::string>(std::begin(kAlrShots), std::end(kAlrShots)),
                                    fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR, AlrOutFolder(), report);
    orvane_e2e::E2eFinish(report);
}


// A planar patch over [x0, x0 + w] x [y0, y0 + h] at height z as a clamped
// single-span B-spline of the given orders, added as a one-face object of
// the name.
bool AlrAddPlanarPatch(CRhinoDoc& doc, const char* name, double x0, double y0, double w, double h, double z,
                       int orderU, int orderV)
{
    ON_NurbsSurface s(3, false, orderU, orderV, orderU, orderV);
    for (int i = 0; i < 2 * orderU - 2; ++i) s.SetKnot(0, i, i < orderU - 1 ? 0.0 : 1.0);
    for (int j = 0; j < 2 * orderV - 2; ++j) s.SetKnot(1, j, j < orderV - 1 ? 0.0 : 1.0);
    for (int i = 0; i < orderU; ++i) {
        for (int j = 0; j < orderV; ++j) {
            s.SetCV(i, j, ON_3dPoint(x0 + w * i / (orderU - 1), y0 + h * j / (orderV - 1), z));
        }
    }
    ON_Brep brep;
    if (!s.IsValid() || !brep.NewFace(s)) return false;
    ON_3dmObjectAttributes attributes;
    attributes.SetName(ON_wString(zh::Utf8ToUtf16(name).c_str()), true);
    return doc.AddBrepObject(brep, &attributes) != nullptr;
}

// The data check's own cases, run through its dialog over objects made for
// them beside the model: a face of order 4 by 9, two identical faces, a
// small face lying on a large one. Each Apply's counts are read from the
// check's results.
[[noreturn]] void AlrDataCasesChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eAnalysesStart(plugIn, report, "orvane-e2e-analyses-datacheck-");
    if (!doc) orvane_e2e::E2eFinish(report);
    report.Check(AlrAddPlanarPatch(*doc, "Order9", 400, 0, 40, 40, 0, 4, 9) &&
                     AlrAddPlanarPatch(*doc, "TwinA", 500, 0, 40, 40, 0, 2, 2) &&
                     AlrAddPlanarPatch(*doc, "TwinB", 500, 0, 40, 40, 0, 2, 2) &&
                     AlrAddPlanarPatch(*doc, "Large", 600, 0, 100, 100, 0, 2, 2) &&
                     AlrAddPlanarPatch(*doc, "Small", 640, 40, 10, 10, 0, 2, 2),
                 "the case objects were refused");
    if (!report.text.empty()) orvane_e2e::E2eFinish(report);
    // The check's results after each Apply, in the steps' order.
    std::vector<std::map<std::string, std::string>> applied;
    std::string previous;
    auto after = [&](const std::string& what) {
        if (what == "dialog Apply") applied.push_back(AlrTakeData().results);
    };
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"order 8, doubles of both", "set Order=true\nset MaxOrder=8\nset Doubles=true\nset TypeDoubles=0\n"},
        {"doubles of one", "set TypeDoubles=1\n"},
        {"order 9", "set MaxOrder=9\n"},
        {"all off", "set Order=false\nset Doubles=false\n"},
    };
    std::string macro =
        "!ZorTopology\nset InputAll=true\nset InputAll=false\npick Order9\npick TwinA\npick TwinB\npick Large\npick "
        "Small\nenter\n";
    for (const auto& entry : steps) macro += entry.second + "dialog Apply\n";
    macro += "dialog OK\n";
    const size_t logStart = zh::InputLog().size();
    const bool clean = AlrPlay(macro, [&](const zh::InputItem& item) {
        after(previous);
        previous = zh::WriteMacroItem(item);
    });
    after(previous);
    report.Check(clean, "the data check's cases logged messages:\n" + orvane_e2e::E2eLogSince(logStart));
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>> expected = {
        // Order 9 in v counts once; each of the twins lies on the other; the
        // small face lies on the large one, not the other way round.
        {"order 8, doubles of both", {{"InvalidOrder", "1"}, {"InvalidDoubles", "2"}, {"InvalidSegments", "NN"}}},
        // A face lying on another counts alone; the large face still not.
        {"doubles of one", {{"InvalidOrder", "1"}, {"InvalidDoubles", "3"}}},
        {"order 9", {{"InvalidOrder", "0"}, {"InvalidDoubles", "3"}}},
        {"all off",
         {{"InvalidOrder", "NN"}, {"InvalidSegments", "NN"}, {"InvalidEdges", "NN"}, {"InvalidArea", "NN"},
          {"InvalidDoubles", "NN"}}},
    };
    report.Check(applied.size() == expected.size(), "data check: " + std::to_string(applied.size()) + " applies seen");
    for (std::size_t k = 0; k < expected.size() && k < applied.size(); ++k) {
        const std::string& name = expected[k].first;
        for (const auto& [result, want] : expected[k].second) {
            const auto value = applied[k].find(result);
            report.Check(value != applied[k].end() && value->second == want,
                         "data check, " + name + ": " + result + " reads \"" +
                             (value == applied[k].end() ? std::string() : value->second) + "\", not \"" + want + "\"");
        }
    }
    orvane_e2e::E2eFinish(report);
}

TEST(AnalysesLinesRun, SplitLinesInflectionsAndTheDataCheckShowTheirClosedForms)
{
    EXPECT_EXIT(AlrRunChild(), ::testing::ExitedWithCode(0), "");
}

TEST(AnalysesLinesRun, TheDataChecksCasesCountAsTheirConstructionSays)
{
    EXPECT_EXIT(AlrDataCasesChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
