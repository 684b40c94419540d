// The intersection-curve feature's build (inputs read from the document,
// the host intersection, the Bezier conversion of each curve, the contact
// check and the dense deviation measurement against both surfaces) against
// OpenCASCADE's surface/surface intersection (GeomAPI_IntSS at 1e-6) of the
// twins of the same B-splines, and against its Boolean section
// (BRepAlgoAPI_Section of the twin faces), in one process pinned to one
// core, the sides alternating:
// - the exact cylinder of radius 20 (z from -60 to 60) and the sphere of
//   radius 30 about the origin: two circles at z = +-22.36;
// - two crossing bicubic patches of 3 x 3 spans, the control points on
//   z = 6 sin(x/18) cos(y/23) over [0, 100]^2 and on the wall
//   x = 50 + 9 sin(y/20) + 0.008 z^2;
// - the cylinder cut by a plane tilted by 30 degrees, and two wavy single
//   patches (the older rows, against the section only).
// Both sides must find curves; the counts are printed beside the times.
#include "BenchPeer.h"

#include "features/other/RynIntersectionOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <GeomAPI_IntSS.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Face.hxx>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace construction_shapes;

struct Case {
    const char* name;
    ON_NurbsSurface a, b;
    bool againstIntSS;
    // The surfaces do not meet: the feature refuses (answers 3), the peer
    // finds no line.
    bool disjoint = false;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"cylinder r 20 x sphere R 30", Cylinder(20.0, -60.0, 60.0), Sphere(30.0), true});
    const ON_NurbsSurface waves = WavesOfNineSpans();
    const ON_NurbsSurface wall = BentWall();
    cases.push_back({"two bicubics of 3 x 3 spans", waves, wall, true});
    ON_NurbsSurface away = Sphere(30.0);
    away.Transform(ON_Xform::TranslationTransformation(ON_3dVector(100.0, 0.0, 0.0)));
    cases.push_back({"refused: cylinder and a sphere apart", Cylinder(20.0, -60.0, 60.0), away, true, true});
    const double angle = M_PI / 6.0;
    cases.push_back({"cylinder x tilted plane", Cylinder(20.0, -60.0, 60.0),
                     PlaneThroughOrigin(ON_3dVector(std::sin(angle), 0.0, std::cos(angle)), 100.0), false});
    cases.push_back({"two wavy single patches", WavyBicubic(), TurnedWavyBicubic(), false});
    return cases;
}

Handle(Geom_BSplineSurface) SurfaceTwin(const CRhinoObject* object) {
    HevKrRefPtr<HevKrTopObject> top;
    HevKrFeatureInfo::FromObject(object)->MakeTopObject(top);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    dynamic_cast<HevKrTopBody*>(top.Get())->GetSurfaces(surfaces);
    return OrvaneOcctTwins::SurfaceTwin(*surfaces.front());
}

int EdgeCount(const HevKrRefPtr<HevKrTopObject>& result) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (auto* body = dynamic_cast<HevKrTopBody*>(result.Get())) body->GetEdges(edges);
    return static_cast<int>(edges.size());
}

// Only the cases whose name holds `only` (all when empty).
// With `oursOnly`, ours alone a number of times (for a profile of our side).
void Table(const std::string& only, bool oursOnly) {
    constexpr int kRuns = 7;
    benchpeer::PrintHeader("Intersection feature (apply mode, measured) against OpenCASCADE", kRuns);
    for (const Case& c : Cases()) {
        if (!only.empty() && std::string(c.name).find(only) == std::string::npos) continue;
        CRhinoDoc* doc = zh::App::NewDocument();
        const CRhinoObject* first = AddSurface(*doc, c.a);
        const CRhinoObject* second = AddSurface(*doc, c.b);
        auto op = HevKrMakeRef<RynIntersectionOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        HevKrFindFeatureInput(list.Get(), u"Surface1")->SetFeatureInfos({HevKrFeatureInfo::FromObject(first)});
        HevKrFindFeatureInput(list.Get(), u"Surface2")->SetFeatureInfos({HevKrFeatureInfo::FromObject(second)});
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        const Handle(Geom_BSplineSurface) sa = SurfaceTwin(first), sb = SurfaceTwin(second);
        const int expected = c.disjoint ? 3 : 0;
        const benchpeer::Side ours{[&] { return op->Execute(0) == expected; }, nullptr};
        if (oursOnly) {
            for (int k = 0; k < 20; ++k) ours.call();
            continue;
        }
        int lines = 0, edges = 0;
        if (c.againstIntSS) {
            const benchpeer::Side peer{[&] {
                                           GeomAPI_IntSS intersection(sa, sb, 1e-6);
                                           if (!intersection.IsDone()) return false;
                                           lines = intersection.NbLines();
                                           return c.disjoint ? lines == 0 : lines > 0;
                                       },
                                       nullptr};
            const benchpeer::Row row = benchpeer::Compare(std::string(c.name) + ", GeomAPI_IntSS", ours, peer, kRuns);
            benchpeer::Print(row);
            if (c.disjoint) {
                std::printf("  %-44s ours refused (%d edges), peer %d lines\n", "", EdgeCount(op->GetResult()), lines);
            } else {
                std::printf("  %-44s ours %d edges (deviation %.3g), peer %d lines\n", "", EdgeCount(op->GetResult()),
                            list->GetDouble(HevKrWString(u"Deviation")), lines);
            }
        }
        if (c.disjoint) continue;
        const TopoDS_Face fa = BRepBuilderAPI_MakeFace(sa, 1e-7).Face();
        const TopoDS_Face fb = BRepBuilderAPI_MakeFace(sb, 1e-7).Face();
        const benchpeer::Side section{[&] {
                                          BRepAlgoAPI_Section s(fa, fb, Standard_False);
                                          s.Approximation(Standard_True);
                                          s.Build();
                                          if (!s.IsDone()) return false;
                                          edges = 0;
                                          for (TopExp_Explorer it(s.Shape(), TopAbs_EDGE); it.More(); it.Next()) ++edges;
                                          return edges > 0;
                                      },
                                      nullptr};
        benchpeer::Print(benchpeer::Compare(std::string(c.name) + ", BRepAlgoAPI_Section", ours, section, kRuns));
        std::printf("  %-44s ours %d edges, section %d edges\n", "", EdgeCount(op->GetResult()), edges);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchpeer::PinToOneCore();
    Table(argc > 1 ? argv[1] : "", argc > 2 && std::string(argv[2]) == "ours");
    return 0;
}
