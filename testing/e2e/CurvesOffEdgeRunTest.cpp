// The intersection of the hood and the side of hood-side.zh3dm where it
// runs off the hood's edge, played headless from
// testing/macros/construction-intersection-off-edge.zhm: the side moved 5
// up in place, the intersection made, a curve offset on it refused, the side
// moved 2 more up and the features updated. The plug-in is linked into the
// program, so the checks read the document directly; the run is a child
// process (the plug-in loads once per process).
//
// Measured apart from the feature's code, on the result after the
// intersection and after the second move: every sample lies on the hood and
// on the side as they stand (OpenCASCADE's projection onto their twins),
// the pieces are as many as OpenCASCADE's GeomAPI_IntSS finds separate
// branches, each piece ends on a side of the hood, and every point of the
// peer's lines lies within the tolerance of the result: no bridge along the
// edge, nothing missing. The offset picked on the two pieces is refused
// with a box and makes no feature.
#include <gtest/gtest.h>

#include <GeomAPI_IntSS.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/RynIntersectionOperator.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/e2e/E2eCircleCheck.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eParametricFeatures.h"
#include "testing/e2e/E2eRun.h"

namespace {

using orvane_e2e::E2eFinish;
using orvane_e2e::E2eReport;

// The live object of the document with the name (null when none).
const CRhinoObject* CoeNamed(const CRhinoDoc& doc, const std::string& name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8() == name) return o;
    }
    return nullptr;
}

// The single face's surface of the named object.
Handle(Geom_BSplineSurface) CoeSurfaceOf(const CRhinoDoc& doc, const char* name)
{
    const CRhinoObject* o = CoeNamed(doc, name);
    const ON_Brep* brep = o ? ON_Brep::Cast(o->Geometry()) : nullptr;
    if (!brep || brep->m_F.Count() != 1) return Handle(Geom_BSplineSurface)();
    ON_NurbsSurface nurbs;
    if (!brep->m_F[0].GetNurbForm(nurbs)) return Handle(Geom_BSplineSurface)();
    return orvane_e2e::PfTwinOf(nurbs);
}

double CoeFromSurface(const Handle(Geom_BSplineSurface)& s, const ON_3dPoint& p)
{
    GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.x, p.y, p.z), s);
    return projection.NbPoints() > 0 ? projection.LowerDistance() : 1e300;
}

// Curves as pieces: curves are one piece where their ends meet within gap.
int CoePieces(const std::vector<std::pair<ON_3dPoint, ON_3dPoint>>& ends, double gap)
{
    std::vector<std::size_t> parent(ends.size());
    for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
        return parent[i] == i ? i : parent[i] = root(parent[i]);
    };
    for (std::size_t i = 0; i < ends.size(); ++i)
        for (std::size_t j = i + 1; j < ends.size(); ++j)
            if (ends[i].first.DistanceTo(ends[j].first) <= gap || ends[i].first.DistanceTo(ends[j].second) <= gap ||
                ends[i].second.DistanceTo(ends[j].first) <= gap || ends[i].second.DistanceTo(ends[j].second) <= gap)
                parent[root(i)] = root(j);
    int pieces = 0;
    for (std::size_t i = 0; i < parent.size(); ++i) pieces += root(i) == i ? 1 : 0;
    return pieces;
}

// The intersection's result against the hood and the side as they stand.
void CoeCheck(const CRhinoDoc& doc, const std::string& when, E2eReport& report, std::string& figures)
{
    HevKrFeatureDefinition* d = orvane_e2e::E2eOneUpToDate(orvane_e2e::E2eDefinitionsOf<RynIntersectionOperator>(),
                                                           "intersection", when, report);
    if (!d) return;
    const double tolerance = RynIntersectionOperator::ToleranceOfOrder(6);
    const Handle(Geom_BSplineSurface) hood = CoeSurfaceOf(doc, "Hood"), side = CoeSurfaceOf(doc, "Side");
    report.Check(!hood.IsNull() && !side.IsNull(), when + ": the hood or the side has no surface");
    if (hood.IsNull() || side.IsNull()) return;
    // The result's curves, polycurves taken apart into their segments.
    std::vector<const ON_Curve*> pieces;
    for (const ON_Curve* c : orvane_e2e::E2eCurvesOf(orvane_e2e::E2eResultObject(d))) {
        if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(c)) {
            for (int i = 0; i < poly->Count(); ++i) pieces.push_back(poly->SegmentCurve(i));
        } else {
            pieces.push_back(c);
        }
    }
    report.Check(!pieces.empty(), when + ": the intersection has no curve");
    std::vector<std::pair<ON_3dPoint, ON_3dPoint>> ends;
    std::vector<ON_3dPoint> samples;
    double off = 0.0;
    for (const ON_Curve* c : pieces) {
        const ON_Interval domain = c->Domain();
        for (int k = 0; k <= 1000; ++k) {
            const ON_3dPoint p = c->PointAt(domain.ParameterAt(k / 1000.0));
            samples.push_back(p);
            off = std::max({off, CoeFromSurface(hood, p), CoeFromSurface(side, p)});
        }
        ends.emplace_back(c->PointAtStart(), c->PointAtEnd());
    }
    // The peer's branches and their points.
    GeomAPI_IntSS peer(hood, side, 1e-7);
    std::vector<std::pair<ON_3dPoint, ON_3dPoint>> peerEnds;
    double missing = 0.0;
    if (peer.IsDone()) {
        for (int i = 1; i <= peer.NbLines(); ++i) {
            const Handle(Geom_Curve) line = peer.Line(i);
            const double t0 = line->FirstParameter(), t1 = line->LastParameter();
            auto at = [&](double t) {
                const gp_Pnt q = line->Value(t);
                return ON_3dPoint(q.X(), q.Y(), q.Z());
            };
            peerEnds.emplace_back(at(t0), at(t1));
            for (int k = 0; k <= 200; ++k) {
                const ON_3dPoint q = at(t0 + (t1 - t0) * k / 200);
                double nearest = 1e300;
                for (const ON_3dPoint& p : samples) nearest = std::min(nearest, p.DistanceTo(q));
                missing = std::max(missing, nearest);
            }
        }
    }
    const int branches = CoePieces(peerEnds, 1e-3);
    const int found = CoePieces(ends, tolerance);
    // Each piece ends on a side of the hood (x = 0, x = 100 or y = 60).
    int free = 0;
    for (const auto& e : ends) {
        for (const ON_3dPoint& p : {e.first, e.second}) {
            const bool onSide = std::fabs(p.x) <= tolerance || std::fabs(p.x - 100.0) <= tolerance ||
                                std::fabs(p.y - 60.0) <= tolerance;
            free += onSide ? 0 : 1;
        }
    }
    char line[300];
    std::snprintf(line, sizeof line,
                  "intersection %s: %d pieces (peer %d branches), off the surfaces %.3g, peer points away %.3g (sampled), "
                  "%d ends off the hood's sides\n",
                  when.c_str(), found, branches, off, missing, free);
    figures += line;
    report.Check(peer.IsDone() && branches == 2, when + ": the peer finds " + std::to_string(branches) + " branches");
    report.Check(found == branches, when + ": " + line);
    report.Check(off <= tolerance, when + ": " + line);
    // The result sampled at 1001 points a piece: a peer point lies at most
    // half a sample step beyond the tolerance from it.
    report.Check(missing <= tolerance + 0.1, when + ": " + line);
    report.Check(free == 0, when + ": " + line);
}

[[noreturn]] void CurvesOffEdgeChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-curves-off-edge-", "hood-side.zh3dm",
                                                      "--hood-side");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eParametricFeatures(report);
    std::string figures;
    int checked = 0;
    bool refused = false;
    const std::size_t logStart = zh::InputLog().size();
    const bool clean = orvane_e2e::E2ePlay(
        orvane_e2e::E2eReadFile(ORVANE_E2E_CONSTRUCTION_INTERSECTION_OFF_EDGE_MACRO),
        "construction-intersection-off-edge.zhm", [&](const zh::InputItem& item) {
            CRhinoDoc* d = RhinoApp().ActiveDoc();
            if (!d) return;
            const std::string said = zh::WriteMacroItem(item);
            if (said == "screenshot intersection") {
                CoeCheck(*d, "after the intersection", report, figures);
                ++checked;
            } else if (said == "dialog Cancel") {
                // The box came (the macro's answer to it is used up: a clean
                // run) and no offset is left; its text is the curve
                // offset's tests' to check.
                refused = orvane_e2e::E2eDefinitionsOf<RynCrvOffsetOperator>().empty();
            } else if (said == "screenshot side-moved-again") {
                CoeCheck(*d, "after the side moved again", report, figures);
                ++checked;
            }
        });
    report.Check(clean, "the macro logged:\n" + orvane_e2e::E2eLogSince(logStart));
    report.Check(checked == 2, "the macro reached " + std::to_string(checked) + " of the two checks");
    report.Check(refused, "the offset on the two pieces was not refused for its pieces");
    std::fprintf(stderr, "%s", figures.c_str());
    E2eFinish(report);
}

}  // namespace

TEST(CurvesOffEdgeRun, AnIntersectionLeavingTheHoodsEdgeIsTwoCurvesEndingOnItAndFollowsTheSide)
{
    EXPECT_EXIT(CurvesOffEdgeChild(), ::testing::ExitedWithCode(0), "");
}
