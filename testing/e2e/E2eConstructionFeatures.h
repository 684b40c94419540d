// The results of construction-features.zh3dm's stored features against
// their closed forms, measured the same way by the headless run and by
// zorhost's, apart from the operators: the host's own evaluation of the
// result geometry, lengths by the host's curve length, areas and validity by
// OpenCASCADE on the border's conversion (BRepGProp, BRepCheck_Analyzer).
// Each result is found by the tile it lies in (the model's layout), every
// input being named after its tile.
#pragma once

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "testing/demo/OrvaneConstructionFeaturesModel.h"

namespace orvane_e2e {

using CfmLayout = orvane_demo::ConstructionFeaturesLayout;

// Whether the object is one of the model's inputs, named "<tile>.<input>".
inline bool CfmIsInput(const CRhinoObject& o)
{
    // The names come from the model's own tile table, so a tile added there is recognised here
    // without a change.
    int count = 0;
    const orvane_demo::ConstructionFeatureTile* tiles = orvane_demo::ConstructionFeatureTiles(&count);
    const std::string name = o.Attributes().Name().ToUtf8();
    for (int k = 0; k < count; ++k) {
        // rfind from position 0 is a starts-with test. The dot belongs to the prefix because one
        // tile name can begin another: "IntersectionPoint.x" starts with "Intersection" but not
        // with "Intersection.".
        if (name.rfind(std::string(tiles[k].name) + ".", 0) == 0) return true;
    }
    return false;
}

// The results of a document: the live objects that are not inputs (the
// update names them after their kind), by the name of the tile their box's
// centre lies in.
inline std::map<std::string, std::vector<const CRhinoObject*>> CfmResults(const CRhinoDoc& doc)
{
    // Keyed by tile name, with a list for each tile, so that a tile with two results shows up as
    // two instead of one overwriting the other.
    std::map<std::string, std::vector<const CRhinoObject*>> out;
    int count = 0;
    const orvane_demo::ConstructionFeatureTile* tiles = orvane_demo::ConstructionFeatureTiles(&count);
    for (const CRhinoObject* o : doc.ObjectTable()) {
        // The table can still hand out deleted objects, so they are passed over here; a result
        // replaced by an update would otherwise count twice.
        if (o == nullptr || o->IsDeleted() || CfmIsInput(*o)) continue;
        const ON_Geometry* g = o->Geometry();
        ON_BoundingBox box;
        // An object without geometry or box is dropped silently here; its tile then has no result,
        // which CfmCheckResults reports.
        if (g == nullptr || !g->GetBoundingBox(box)) continue;
        const ON_3dPoint c = box.Center();
        // Tile origins lie on a grid of step kStep, and a result is expected about 10 from its
        // origin in x and y. Rounding gives the nearest grid place: a centre at x = 10 + 1.2 kStep
        // gives column 1. A result whose box centre strays more than half a step is booked to a
        // neighbour.
        const double column = std::round((c.x - 10.0) / CfmLayout::kStep);
        const double row = std::round((c.y - 10.0) / CfmLayout::kStep);
        // CfmCheckResults looks this exact text up as a key, so the two strings must stay the
        // same.
        std::string name = "(outside every tile)";
        for (int k = 0; k < count; ++k) {
            // The comparison is exact, so a tile can only be found when its x and y are whole
            // multiples of kStep.
            if (tiles[k].x == column * CfmLayout::kStep && tiles[k].y == row * CfmLayout::kStep) name = tiles[k].name;
        }
        out[name].push_back(o);
    }
    return out;
}

// Points along a curve, the ends included.
inline std::vector<ON_3dPoint> CfmCurveSamples(const ON_Curve& curve, int n = 100)
{
    std::vector<ON_3dPoint> out;
    const ON_Interval d = curve.Domain();
    // n steps give n + 1 points, 101 by default. The product is formed in double before the
    // division by n, so k / n is never an integer division, and k = n lands on the domain's end.
    for (int k = 0; k <= n; ++k) out.push_back(curve.PointAt(d[0] + (d[1] - d[0]) * k / n));
    return out;
}

// The result's samples: a curve's, every edge's of a body without faces,
// every face's on a grid of its surface, or the point.
inline std::vector<ON_3dPoint> CfmSamples(const ON_Geometry* g)
{
    std::vector<ON_3dPoint> out;
    if (const ON_Curve* c = ON_Curve::Cast(g)) return CfmCurveSamples(*c);
    if (const ON_Point* p = ON_Point::Cast(g)) return {p->point};
    const ON_Brep* brep = ON_Brep::Cast(g);
    if (brep == nullptr) return out;
    // Each face gives 11 x 11 = 121 points over the whole domain of its underlying surface. Trims
    // are not looked at, so on a trimmed face some points may lie outside its border.
    for (int f = 0; f < brep->FaceCount(); ++f) {
        const ON_Surface* s = brep->Face(f)->SurfaceOf();
        if (s == nullptr) continue;
        const ON_Interval u = s->Domain(0), v = s->Domain(1);
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) out.push_back(s->PointAt(u[0] + (u[1] - u[0]) * i / 10, v[0] + (v[1] - v[0]) * j / 10));
    }
    // Edges are sampled only for a wire body. A body that has faces but no surfaces comes back
    // empty, which the caller reports as nothing to sample.
    if (brep->FaceCount() > 0) return out;
    for (int e = 0; e < brep->EdgeCount(); ++e) {
        const std::vector<ON_3dPoint> edge = CfmCurveSamples(*brep->Edge(e));
        out.insert(out.end(), edge.begin(), edge.end());
    }
    return out;
}

// The length of a curve, or the sum over all edges of a body, each edge counted once. It is -1
// when there is nothing to measure or one length fails; the callers compare with positive lengths,
// so -1 fails their checks without a test of its own.
inline double CfmLength(const ON_Geometry* g)
{
    double total = 0.0;
    if (const ON_Curve* c = ON_Curve::Cast(g)) return c->GetLength(&total) ? total : -1.0;
    const ON_Brep* brep = ON_Brep::Cast(g);
    if (brep == nullptr || brep->EdgeCount() == 0) return -1.0;
    for (int e = 0; e < brep->EdgeCount(); ++e) {
        double length = 0.0;
        if (!brep->Edge(e)->GetLength(&length)) return -1.0;
        total += length;
    }
    return total;
}

// A body's area and validity by OpenCASCADE; area -1 when it does not
// convert.
inline double CfmArea(const ON_Brep& brep, bool& valid)
{
    TopoDS_Shape shape;
    // Cleared before the conversion, so that a body that does not convert leaves the caller with
    // false and not with an old value.
    valid = false;
    if (!zh::ToShape(brep, 1e-6, shape)) return -1.0;
    valid = BRepCheck_Analyzer(shape).IsValid();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, 1e-9);
    // For surface properties the mass is the area, since the density is 1.
    return props.Mass();
}

// Collects faults and measured figures side by side. A failed Check does not stop the run, so one
// pass names all the faults it meets; a Figure passes no judgement and is kept whether or not its
// check holds.
struct CfmReport {
    std::vector<std::string> faults;
    std::string figures;
    void Check(bool ok, const std::string& what)
    {
        if (!ok) faults.push_back(what);
    }
    void Figure(const std::string& when, const char* name, const char* what, double value)
    {
        // snprintf cuts the line to 199 characters, so `when` and the names have to stay short for
        // the value and the line end to be kept.
        char line[200];
        std::snprintf(line, sizeof line, "%s: %s %s %.9g\n", when.c_str(), name, what, value);
        figures += line;
    }
};

// Every tile's result against its closed form.
inline void CfmCheckResults(const CRhinoDoc& doc, const std::string& when, CfmReport& report)
{
    using L = CfmLayout;
    const std::map<std::string, std::vector<const CRhinoObject*>> results = CfmResults(doc);
    report.Check(results.count("(outside every tile)") == 0, when + ": a result lies outside every tile");
    int count = 0;
    const orvane_demo::ConstructionFeatureTile* tiles = orvane_demo::ConstructionFeatureTiles(&count);
    // The loop goes over the tiles and not over the results, so that a tile whose feature produced
    // nothing is noticed.
    for (int k = 0; k < count; ++k) {
        const orvane_demo::ConstructionFeatureTile& t = tiles[k];
        const std::string name = t.name;
        const std::string at = when + ": " + name;
        const auto found = results.find(name);
        // Exactly one result is required; with none or several there is no telling what to
        // measure, so the tile is reported and left, and the remaining tiles are still checked.
        if (found == results.end() || found->second.size() != 1) {
            report.Check(false, at + " has " + std::to_string(found == results.end() ? 0 : found->second.size()) +
                                    " results, not one");
            continue;
        }
        const ON_Geometry* g = found->second.front()->Geometry();
        const std::vector<ON_3dPoint> samples = CfmSamples(g);
        report.Check(!samples.empty(), at + ": the result has nothing to sample");
        // The measuring below must not run without samples: `worst` would return its starting 0,
        // and 0 passes every distance check.
        if (samples.empty()) continue;
        // Each sample's distance from the closed form, in the tile's
        // coordinates; the largest is the figure.
        auto worst = [&](auto&& error) {
            double w = 0.0;
            // Only x and y are shifted by the tile's origin; heights are the same in the tile and
            // in the model.
            for (const ON_3dPoint& q : samples) w = std::max(w, error(ON_3dPoint(q.x - t.x, q.y - t.y, q.z)));
            return w;
        };
        // Null for results that are curves or points; the branches that need a body test it.
        const ON_Brep* brep = ON_Brep::Cast(g);
        // The tile's name selects the closed form. A tile with a name that has no branch below is
        // checked only for having one result with samples.
        if (name == "Transformation") {
            // Every control point (x, y, z) of the sheet maps to
            // (s x, s y, s z + d).
            const ON_NurbsSurface* s =
                brep && brep->FaceCount() == 1 ? ON_NurbsSurface::Cast(brep->Face(0)->SurfaceOf()) : nullptr;
            // The net's size is checked before the loop reads its points by fixed indices.
            report.Check(s && s->CVCount(0) == 3 && s->CVCount(1) == 2, at + ": not the 3 x 2 sheet");
            if (!s || s->CVCount(0) != 3 || s->CVCount(1) != 2) continue;
            double w = 0.0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 2; ++j) {
                    ON_3dPoint p;
                    // The input net is rebuilt here from its numbers: i = 1, j = 1 is (20, 30, 8)
                    // and has to arrive at (20 s, 30 s, 8 s + d). The points are compared in model
                    // coordinates, without t.x and t.y, so the check presumes a tile at the
                    // origin.
                    s->GetCV(i, j, p);
                    const ON_3dPoint q(20.0 * i, 30.0 * j, i == 1 ? 8.0 : 0.0);
                    w = std::max(w, p.DistanceTo(ON_3dPoint(L::kScale * q.x, L::kScale * q.y, L::kScale * q.z + L::kMove)));
                }
            report.Figure(when, t.name, "control point off the map", w);
            report.Check(w < 1e-9, at + ": a control point is off the map");
        } else if (name == "FilletCurve") {
            // The arc of radius r about (r, r) from (r, 0) to (0, r) and the
            // second line kept from (0, r) on; both tangent points reached.
            const double r = L::kFilletRadius;
            const double w = worst([&](const ON_3dPoint& p) {
                // The added 1.0 rejects the rest of the full circle, keeping only the quarter with
                // x and y up to r; the 1e-6 lets the tangent points themselves through.
                const double arc = std::fabs(std::hypot(p.x - r, p.y - r) - r) + std::fabs(p.z) +
                                   (p.x > r + 1e-6 || p.y > r + 1e-6 ? 1.0 : 0.0);
                // The leg runs along x = 0 and may not reach below the tangent point, which the
                // added 1.0 enforces.
                const double leg = std::fabs(p.x) + std::fabs(p.z) + (p.y < r - 2e-3 ? 1.0 : 0.0);
                // A point may lie on either part, so the smaller error counts. With r = 10 the
                // unfilleted corner (0, 0) has arc = 14.142 - 10 = 4.142 and leg = 1, so the error
                // is 1 and the corner is rejected.
                return std::min(arc, leg);
            });
            double nearFirst = 1e300, nearSecond = 1e300;
            for (const ON_3dPoint& q : samples) {
                const ON_3dPoint p(q.x - t.x, q.y - t.y, q.z);
                nearFirst = std::min(nearFirst, p.DistanceTo(ON_3dPoint(r, 0, 0)));
                nearSecond = std::min(nearSecond, p.DistanceTo(ON_3dPoint(0, r, 0)));
            }
            report.Figure(when, t.name, "off the arc and the leg", w);
            report.Check(w < 2e-3, at + ": a point off the arc of radius 10 and the kept leg");
            // The first tangent point is an end of the result, where a sample falls exactly, hence
            // 1e-3. The second lies inside the curve, between samples: 101 of them over a length
            // of about 45.7 are some 0.46 apart if evenly spread, hence the looser 1.0.
            report.Check(nearFirst < 1e-3 && nearSecond < 1.0, at + ": the arc does not start at its tangent point");
            // A quarter circle and the leg left of 40: for r = 10, 15.708 + 30 = 45.708. The point
            // test above sets no upper end to the leg; this length does.
            report.Check(std::fabs(CfmLength(g) - (M_PI * r / 2.0 + 40.0 - r)) < 1e-2,
                         at + ": length " + std::to_string(CfmLength(g)));
        } else if (name == "CurveOffset") {
            // At fraction s along the line, 5 + 5 s from it.
            const double w = worst([&](const ON_3dPoint& p) {
                // The error is taken in y at the point's own x, not square to the curve. Halfway
                // along the line the law asks for y = 7.5.
                return std::fabs(p.y - (L::kOffsetFrom + (L::kOffsetTo - L::kOffsetFrom) * p.x / L::kOffsetLength)) +
                       std::fabs(p.z);
            });
            report.Figure(when, t.name, "off the law", w);
            report.Check(w < 0.01, at + ": a point off the linear law");
        } else if (name == "Projection") {
            const double w = worst([&](const ON_3dPoint& p) {
                // The cylinder's axis is the tile's x axis, and the projected curve has to stay in
                // the plane x = 50; the two errors are added.
                return std::fabs(std::hypot(p.y, p.z) - L::kProjectionRadius) + std::fabs(p.x - 50.0);
            });
            report.Figure(when, t.name, "off the cylinder", w);
            report.Check(w < 0.01, at + ": a point off the cylinder below the line");
        } else if (name == "Intersection") {
            // The ellipse on the cylinder of radius R in the plane at 30
            // degrees: semi-axes R and R / cos 30.
            const double R = L::kCylinderRadius, a = L::kPlaneAngle;
            const double w = worst([&](const ON_3dPoint& p) {
                // (sin a, 0, cos a) is a unit normal, so the second term is the true distance from
                // the plane through the tile's origin, comparable with the radial one.
                return std::max(std::fabs(std::hypot(p.x, p.y) - R), std::fabs(std::sin(a) * p.x + std::cos(a) * p.z));
            });
            double shortest = 1e300, longest = 0.0;
            for (const ON_3dPoint& q : samples) {
                // The ellipse is centred on the tile's origin, so the nearest and farthest samples
                // stand for its semi-axes. The distance changes little around those places, so
                // missing them by part of a sample step stays small against the 1e-2 allowed.
                const double d = ON_3dPoint(q.x - t.x, q.y - t.y, q.z).DistanceTo(ON_3dPoint(0, 0, 0));
                shortest = std::min(shortest, d);
                longest = std::max(longest, d);
            }
            report.Figure(when, t.name, "off both surfaces", w);
            report.Figure(when, t.name, "semi-axis", shortest);
            report.Figure(when, t.name, "semi-axis", longest);
            report.Check(w < 1e-3, at + ": a point off the cylinder or the plane");
            report.Check(std::fabs(shortest - R) < 1e-2 && std::fabs(longest - R / std::cos(a)) < 1e-2,
                         at + ": semi-axes " + std::to_string(shortest) + " and " + std::to_string(longest));
        } else if (name == "IntersectionPoint") {
            // Where the line y = 5, z = 3 meets the sphere: x = +-sqrt(R^2 - 34).
            const double x = std::sqrt(L::kSphereRadius * L::kSphereRadius - 34.0);
            // The count is checked apart because `worst` would also accept two points, one on each
            // crossing.
            report.Check(samples.size() == 1, at + ": not one point");
            const double w = worst([&](const ON_3dPoint& p) {
                // The 34 under the root is 5 * 5 + 3 * 3. Either crossing is accepted, since the
                // check does not prescribe which one the feature picks.
                return std::min(p.DistanceTo(ON_3dPoint(x, 5, 3)), p.DistanceTo(ON_3dPoint(-x, 5, 3)));
            });
            report.Figure(when, t.name, "off the crossing", w);
            report.Check(w < 1e-6, at + ": the point is no crossing of the line and the sphere");
        } else if (name == "IsoCurve") {
            const double w = worst([&](const ON_3dPoint& p) {
                return std::fabs(p.z) + std::fabs(std::hypot(p.x, p.y) - (L::kTorusMajor + L::kTorusMinor));
            });
            report.Figure(when, t.name, "off the parallel", w);
            report.Check(w < 1e-6, at + ": a point off the torus's outer parallel");
            // An arc of the parallel would pass the point test too; the length asks for one full
            // turn.
            report.Check(std::fabs(CfmLength(g) - 2.0 * M_PI * (L::kTorusMajor + L::kTorusMinor)) < 1e-3,
                         at + ": length " + std::to_string(CfmLength(g)));
        } else if (name == "SurfaceOffset") {
            const double w = worst([&](const ON_3dPoint& p) { return std::fabs(p.z - L::kSurfaceOffset); });
            bool valid = false;
            // Without a body the area stays -1 and valid stays false, so the check below fails
            // without dereferencing null.
            const double area = brep ? CfmArea(*brep, valid) : -1.0;
            report.Figure(when, t.name, "off the parallel plane", w);
            report.Check(w < 1e-9, at + ": a point off the plane at the offset");
            report.Check(valid && std::fabs(area - 6000.0) < 6.0, at + ": area " + std::to_string(area));
        } else if (name == "Join") {
            bool valid = false;
            const double a = L::kJoinSide;
            const double area = brep ? CfmArea(*brep, valid) : -1.0;
            report.Figure(when, t.name, "area", area);
            report.Check(brep && brep->FaceCount() == 2, at + ": not one body of both faces");
            report.Check(valid, at + ": the joined body is not valid");
            // The allowance is a thousandth of the expected area 2 a * a.
            report.Check(std::fabs(area - 2.0 * a * a) < 2e-3 * a * a, at + ": area " + std::to_string(area));
        } else if (name == "CurveJoin") {
            const double length = CfmLength(g);
            report.Figure(when, t.name, "length", length);
            report.Check(std::fabs(length - L::kCurveJoinLength) < 1e-6, at + ": length " + std::to_string(length));
        } else if (name == "Convert") {
            // 12 single-span patches, every edge one span, a valid body of the
            // input surface's area.
            const int patches = L::kConvertSpansU * L::kConvertSpansV;
            int single = 0;
            for (int f = 0; brep && f < brep->FaceCount(); ++f) {
                const ON_Surface* s = brep->Face(f)->SurfaceOf();
                // A bool is added as 0 or 1, so a face without a surface counts as not single-span
                // and the total falls short of the patches.
                single += s && s->SpanCount(0) == 1 && s->SpanCount(1) == 1;
            }
            int singleEdges = 0;
            for (int e = 0; brep && e < brep->EdgeCount(); ++e) {
                const ON_Curve* c = brep->Edge(e)->EdgeCurveOf();
                singleEdges += c && c->SpanCount() == 1;
            }
            bool valid = false, inputValid = false;
            const double area = brep ? CfmArea(*brep, valid) : -1.0;
            // The input's area is measured from the sheet in the same document, found by name. It
            // stays -1 when the sheet is absent, and the check asks for a positive value, so a
            // missing input is a fault.
            double inputArea = -1.0;
            for (const CRhinoObject* o : doc.ObjectTable()) {
                if (o == nullptr || o->IsDeleted() || o->Attributes().Name().ToUtf8() != "Convert.Sheet") continue;
                if (const ON_Brep* b = ON_Brep::Cast(o->Geometry())) inputArea = CfmArea(*b, inputValid);
            }
            report.Figure(when, t.name, "patches", brep ? brep->FaceCount() : -1);
            report.Figure(when, t.name, "area", area);
            report.Check(brep && brep->FaceCount() == patches && single == patches,
                         at + ": " + std::to_string(single) + " single-span patches");
            report.Check(brep && singleEdges == brep->EdgeCount(), at + ": an edge of more than one span");
            report.Check(valid, at + ": the converted body is not valid");
            report.Check(inputArea > 0.0 && std::fabs(area - inputArea) < 1e-6 * inputArea,
                         at + ": area " + std::to_string(area) + ", the input's " + std::to_string(inputArea));
        } else if (name == "Morphing") {
            // Moved with the target: every control point of the morphed
            // sheet is the input sheet's lifted by the target's move.
            const ON_NurbsSurface* s =
                brep && brep->FaceCount() == 1 ? ON_NurbsSurface::Cast(brep->Face(0)->SurfaceOf()) : nullptr;
            const ON_NurbsSurface* input = nullptr;
            for (const CRhinoObject* o : doc.ObjectTable()) {
                if (o == nullptr || o->IsDeleted() || o->Attributes().Name().ToUtf8() != "Morphing.Geometry") continue;
                const ON_Brep* b = ON_Brep::Cast(o->Geometry());
                if (b && b->FaceCount() == 1) input = ON_NurbsSurface::Cast(b->Face(0)->SurfaceOf());
            }
            // The loop below reads both nets with the same indices, so their counts must agree
            // first.
            const bool matching = s && input && s->CVCount(0) == input->CVCount(0) && s->CVCount(1) == input->CVCount(1);
            report.Check(matching, at + ": the morphed sheet's net is not the input's");
            if (!matching) continue;
            double w = 0.0;
            for (int i = 0; i < s->CVCount(0); ++i)
                for (int j = 0; j < s->CVCount(1); ++j) {
                    ON_3dPoint p, q;
                    s->GetCV(i, j, p);
                    input->GetCV(i, j, q);
                    // Input and result lie in the same tile, so the model coordinates are compared
                    // directly; only z may differ, by the lift.
                    w = std::max(w, p.DistanceTo(ON_3dPoint(q.x, q.y, q.z + L::kMorphLift)));
                }
            report.Figure(when, t.name, "control point off the moved sheet", w);
            report.Check(w < 1e-9, at + ": a control point is not moved with the target");
        } else if (name == "Boundary") {
            const double length = CfmLength(g);
            report.Figure(when, t.name, "length", length);
            report.Check(std::fabs(length - 4.0 * L::kBoundarySide) < 1e-6, at + ": length " + std::to_string(length));
        } else if (name == "PointCreation") {
            report.Check(samples.size() == 1 && ON_Point::Cast(g) != nullptr, at + ": not one point");
            const double w = worst([&](const ON_3dPoint& p) { return p.DistanceTo(ON_3dPoint(L::kPointLineLength, 0, 0)); });
            report.Figure(when, t.name, "off the line's end", w);
            report.Check(w < 1e-9, at + ": the point is not the line's end");
        } else if (name == "LineCreation") {
            const ON_Curve* c = ON_Curve::Cast(g);
            const double length = CfmLength(g);
            const double w = worst([&](const ON_3dPoint& p) {
                // Off the line through (10, 10) along (3, 4) / 5.
                const double s = ((p.x - 10.0) * 3.0 + (p.y - 10.0) * 4.0) / 5.0;
                // s is the signed distance from (10, 10) along the line and the new point is the
                // foot of p on it. For p = (40, 50), s = (90 + 160) / 5 = 50 and the foot is p
                // itself, so the error is 0.
                return ON_3dPoint(10.0 + 0.6 * s, 10.0 + 0.8 * s, 0.0).DistanceTo(p);
            });
            // A shorter piece of the same line would pass the point test, so both ends are fixed,
            // in order: a line drawn from the second point to the first fails. The ends are in
            // model coordinates, hence the added t.x and t.y.
            const double ends = c ? std::max(c->PointAtStart().DistanceTo(ON_3dPoint(t.x + 10, t.y + 10, 0)),
                                             c->PointAtEnd().DistanceTo(ON_3dPoint(t.x + 40, t.y + 50, 0)))
                                  : 1e300;
            report.Figure(when, t.name, "length", length);
            report.Check(w < 1e-9 && ends < 1e-9, at + ": not the line between the picked points");
            report.Check(std::fabs(length - L::kLineLength) < 1e-9, at + ": length " + std::to_string(length));
        } else if (name == "ArcCreation") {
            // The circumcircle of the three points: centre (40, 40, 0),
            // radius r, in their plane z = 0, closed.
            const double r = L::kCircleRadius;
            const ON_Curve* c = ON_Curve::Cast(g);
            const double w = worst([&](const ON_3dPoint& p) {
                return std::fabs(std::hypot(p.x - 40.0, p.y - 40.0) - r) + std::fabs(p.z);
            });
            double maxRadial = 0.0;
            if (c) {
                // The largest radial error, sampled apart: 400 samples.
                const ON_Interval d = c->Domain();
                // Steps of 1/400 of the domain, four times finer than CfmSamples takes, to catch a
                // bulge between its points. Height is not measured here; w covers it.
                for (int k = 0; k <= 400; ++k) {
                    const ON_3dPoint q = c->PointAt(d[0] + (d[1] - d[0]) * k / 400);
                    maxRadial = std::max(maxRadial, std::fabs(std::hypot(q.x - t.x - 40.0, q.y - t.y - 40.0) - r));
                }
            }
            report.Figure(when, t.name, "largest radial error", maxRadial);
            // c is tested first because without a curve maxRadial keeps its 0 and would pass.
            report.Check(c && w < 1e-5 && maxRadial < 1e-5, at + ": a point off the circle through the three points");
            report.Check(c && c->PointAtStart().DistanceTo(c->PointAtEnd()) < 1e-9, at + ": the circle is not closed");
            // Going round twice would also stay on the circle and close; only the length tells one
            // turn from two.
            report.Check(std::fabs(CfmLength(g) - 2.0 * M_PI * r) < 1e-3, at + ": length " + std::to_string(CfmLength(g)));
        }
    }
}

}  // namespace orvane_e2e
