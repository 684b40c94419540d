// The box corner on a plate that the fillet tests lean: the plate z = 0
// over [-100, 100]^2 (normal up) and the box's two sides, 100 high, joined
// along their upright edge at the origin: y = 0 for x in [-100, 0], and the
// side from that edge back to y = -100, leaning over +x by `lean` degrees
// (its top at x = 100 tan(lean); back for a negative lean); normals out of
// the box. And OpenCASCADE's fillet of the same corner as the peer.
#pragma once

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"

namespace fillet_leaning {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_figures::Figures;
using fillet_figures::FiguresOfShape;

struct Box {
    Holder plate, sides;
    double t = 0.0;  // tan(lean)
};

inline Box LeaningBox(double lean) {
    Box box;
    box.t = std::tan(lean * M_PI / 180.0);
    const double t = box.t;
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
    const double plateOrigin[3] = {-100, -100, 0};
    const std::vector<double> net{-100, 0, 0, 0, 0, 0, -100, 0, 100, 100 * t, 0, 100};
    const HevKrRefPtr<KrxNurbsDiPar> side = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, fillet_test::BezierKnots(2, 0, 100), fillet_test::BezierKnots(2, 0, 100), 3, false));
    const double leaningOrigin[3] = {0, -100, 0};
    const double length = std::sqrt(1.0 + t * t);
    const double up[3] = {t / length, 0, 1 / length};
    box.plate = Holder(UtilityTest::SurfaceBody(fillet_test::MakePlane(plateOrigin, ux, uy, 0, 200, 0, 200)));
    box.sides = Holder(
        fillet_pairs::JoinedFaces({side, fillet_test::MakePlane(leaningOrigin, uy, up, 0, 100, 0, 100 * length)}));
    return box;
}

// OpenCASCADE's fillet of the plate (a slab under z = 0) fused with the
// box (sides leaning by atan(t)), its two bottom edges along the sides at
// r: the faces of the result; empty with the reason where it builds none.
inline Figures PeerLeaningBoxMade(double t, double r, std::string& why) {
    const TopoDS_Shape slab = BRepPrimAPI_MakeBox(gp_Pnt(-100, -100, -20), gp_Pnt(100, 100, 0)).Shape();
    BRepBuilderAPI_MakePolygon bottom(gp_Pnt(-100, -100, 0), gp_Pnt(0, -100, 0), gp_Pnt(0, 0, 0), gp_Pnt(-100, 0, 0),
                                      true);
    BRepBuilderAPI_MakePolygon top(gp_Pnt(-100, -100, 100), gp_Pnt(100 * t, -100, 100), gp_Pnt(100 * t, 0, 100),
                                   gp_Pnt(-100, 0, 100), true);
    BRepOffsetAPI_ThruSections loft(true, true);
    loft.AddWire(bottom.Wire());
    loft.AddWire(top.Wire());
    loft.Build();
    if (!loft.IsDone()) {
        why = "no box";
        return {};
    }
    BRepAlgoAPI_Fuse fuse(slab, loft.Shape());
    if (!fuse.IsDone()) {
        why = "no fuse";
        return {};
    }
    BRepFilletAPI_MakeFillet fillet(fuse.Shape());
    int edges = 0;
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(fuse.Shape(), TopAbs_EDGE, TopAbs_FACE, owners);
    for (int i = 1; i <= owners.Extent(); ++i) {
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(i));
        const BRepAdaptor_Curve curve(edge);
        const gp_Pnt a = curve.Value(curve.FirstParameter()), b = curve.Value(curve.LastParameter());
        const gp_Pnt m = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
        if (std::fabs(a.Z()) > 1e-7 || std::fabs(b.Z()) > 1e-7) continue;
        const bool alongY = std::fabs(m.Y()) < 1e-7 && m.X() < -1.0;
        const bool alongX = std::fabs(m.X()) < 1e-7 && m.Y() < -1.0;
        if (!alongX && !alongY) continue;
        fillet.Add(r, edge);
        ++edges;
    }
    if (edges != 2) {
        why = "the fused box has " + std::to_string(edges) + " foot edges";
        return {};
    }
    try {
        fillet.Build();
    } catch (...) {
        why = "the peer's fillet threw";
        return {};
    }
    if (!fillet.IsDone()) {
        why = "the peer's fillet failed";
        return {};
    }
    return FiguresOfShape(fillet.Shape());
}

// The same, made once per program for each lean and radius: the tables ask
// for the same peer again and again.
inline Figures PeerLeaningBox(double t, double r, std::string& why) {
    static std::map<std::pair<double, double>, std::pair<Figures, std::string>> made;
    const auto key = std::make_pair(t, r);
    auto found = made.find(key);
    if (found == made.end()) {
        std::string said;
        Figures f = PeerLeaningBoxMade(t, r, said);
        found = made.emplace(key, std::make_pair(std::move(f), said)).first;
    }
    if (!found->second.second.empty()) why = found->second.second;
    return found->second.first;
}

}  // namespace fillet_leaning
