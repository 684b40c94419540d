// The features of testing/macros/parametric-features.zhm measured against
// their inputs apart from the operators, the same way by the headless run
// and by zorhost's: the host's own evaluation of the result geometry, the
// inputs as OpenCASCADE B-splines built from the model's formulas (the
// hood's net placed on its formula, moved as the macro moves it), distances
// by OpenCASCADE's projection, the extended hood by the polynomial
// continuation of its last spans (de Boor's algorithm beyond the knots).
#pragma once

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "testing/demo/OrvaneParametricInputs.h"

namespace orvane_e2e {

// What a check found: the figures (one line each) and the faults.
struct PfReport {
    std::string figures;
    std::vector<std::string> faults;
    void Figure(const std::string& when, const std::string& what, double value, double limit)
    {
        char text[240];
        std::snprintf(text, sizeof text, "%s: %s %.3g (at most %.3g)\n", when.c_str(), what.c_str(), value, limit);
        figures += text;
        if (!(value <= limit)) faults.push_back(text);
    }
    void Check(bool ok, const std::string& fault)
    {
        if (!ok) faults.push_back(fault);
    }
};

inline const CRhinoObject* PfNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8() == name) return o;
    }
    return nullptr;
}

// The clamped uniform bicubic net of the model, 6 x 6 points placed on the
// formula at i/5, moved up by dz: the B-spline the model writer writes.
inline Handle(Geom_BSplineSurface) PfNetTwin(void (*formula)(double, double, double[3]), double dz)
{
    TColgp_Array2OfPnt poles(1, 6, 1, 6);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            double p[3];
            formula(i / 5.0, j / 5.0, p);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2] + dz));
        }
    }
    TColStd_Array1OfReal knots(1, 4);
    TColStd_Array1OfInteger mults(1, 4);
    const double k[4] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    const int m[4] = {4, 1, 1, 4};
    for (int i = 0; i < 4; ++i) {
        knots.SetValue(i + 1, k[i]);
        mults.SetValue(i + 1, m[i]);
    }
    return new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
}

// A host NURBS surface (polynomial) as an OpenCASCADE B-spline: the host's
// knot list lacks the two end knots the flat knots of OpenCASCADE carry.
inline Handle(Geom_BSplineSurface) PfTwinOf(const ON_NurbsSurface& s)
{
    if (s.IsRational() || s.Dimension() != 3) return Handle(Geom_BSplineSurface)();
    TColgp_Array2OfPnt poles(1, s.CVCount(0), 1, s.CVCount(1));
    for (int i = 0; i < s.CVCount(0); ++i) {
        for (int j = 0; j < s.CVCount(1); ++j) {
            ON_3dPoint p;
            s.GetCV(i, j, p);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
        }
    }
    std::vector<double> knots[2];
    std::vector<int> mults[2];
    for (int dir = 0; dir < 2; ++dir) {
        std::vector<double> flat;
        flat.push_back(s.Knot(dir, 0));
        for (int k = 0; k < s.KnotCount(dir); ++k) flat.push_back(s.Knot(dir, k));
        flat.push_back(s.Knot(dir, s.KnotCount(dir) - 1));
        for (double k : flat) {
            if (!knots[dir].empty() && std::fabs(k - knots[dir].back()) < 1e-12) {
                ++mults[dir].back();
            } else {
                knots[dir].push_back(k);
                mults[dir].push_back(1);
            }
        }
    }
    TColStd_Array1OfReal uk(1, int(knots[0].size())), vk(1, int(knots[1].size()));
    TColStd_Array1OfInteger um(1, int(mults[0].size())), vm(1, int(mults[1].size()));
    for (std::size_t i = 0; i < knots[0].size(); ++i) {
        uk.SetValue(int(i) + 1, knots[0][i]);
        um.SetValue(int(i) + 1, mults[0][i]);
    }
    for (std::size_t i = 0; i < knots[1].size(); ++i) {
        vk.SetValue(int(i) + 1, knots[1][i]);
        vm.SetValue(int(i) + 1, mults[1][i]);
    }
    return new Geom_BSplineSurface(poles, uk, vk, um, vm, s.Order(0) - 1, s.Order(1) - 1);
}

// The surface of the object's only face as an OpenCASCADE twin; null
// without one.
inline Handle(Geom_BSplineSurface) PfFaceTwin(const CRhinoObject* object)
{
    const ON_Brep* brep = object ? ON_Brep::Cast(object->Geometry()) : nullptr;
    if (brep == nullptr || brep->FaceCount() != 1 || brep->Face(0)->SurfaceOf() == nullptr) {
        return Handle(Geom_BSplineSurface)();
    }
    ON_NurbsSurface nurbs;
    if (!brep->Face(0)->SurfaceOf()->GetNurbForm(nurbs)) return Handle(Geom_BSplineSurface)();
    return PfTwinOf(nurbs);
}

// The net's point at (u, v), u and v also beyond [0, 1]: each direction's
// last (or first) span continued as its polynomial, by de Boor's algorithm
// on the clamped knots 0,0,0,0,1/3,2/3,1,1,1,1.
inline void PfNetPoint(void (*formula)(double, double, double[3]), double dz, double u, double v, double out[3])
{
    const double t[10] = {0, 0, 0, 0, 1.0 / 3.0, 2.0 / 3.0, 1, 1, 1, 1};
    const auto span = [](double x) { return x < 1.0 / 3.0 ? 3 : (x < 2.0 / 3.0 ? 4 : 5); };
    const auto deBoor = [&t](int k, double x, const double* c) {
        double d[4];
        for (int j = 0; j < 4; ++j) d[j] = c[j + k - 3];
        for (int r = 1; r <= 3; ++r) {
            for (int j = 3; j >= r; --j) {
                const double a = (x - t[j + k - 3]) / (t[j + 1 + k - r] - t[j + k - 3]);
                d[j] = (1.0 - a) * d[j - 1] + a * d[j];
            }
        }
        return d[3];
    };
    for (int c = 0; c < 3; ++c) {
        double column[6];
        for (int i = 0; i < 6; ++i) {
            double row[6];
            for (int j = 0; j < 6; ++j) {
                double p[3];
                formula(i / 5.0, j / 5.0, p);
                p[2] += dz;
                row[j] = p[c];
            }
            column[i] = deBoor(span(v), v, row);
        }
        out[c] = deBoor(span(u), u, column);
    }
}

// Points along the curve (every segment of a poly-curve), the ends included.
inline std::vector<ON_3dPoint> PfCurveSamples(const ON_Curve& curve, int n = 60)
{
    std::vector<ON_3dPoint> out;
    if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(&curve)) {
        for (int s = 0; s < poly->Count(); ++s) {
            if (const ON_Curve* segment = poly->SegmentCurve(s)) {
                const std::vector<ON_3dPoint> part = PfCurveSamples(*segment, n);
                out.insert(out.end(), part.begin(), part.end());
            }
        }
        return out;
    }
    const ON_Interval domain = curve.Domain();
    for (int i = 0; i <= n; ++i) out.push_back(curve.PointAt(domain.ParameterAt(double(i) / n)));
    return out;
}

// The curves an object holds: itself, or the segments of a poly-curve.
inline std::vector<const ON_Curve*> PfCurves(const CRhinoObject* object)
{
    std::vector<const ON_Curve*> out;
    const ON_Curve* curve = object ? ON_Curve::Cast(object->Geometry()) : nullptr;
    if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(curve)) {
        for (int s = 0; s < poly->Count(); ++s) out.push_back(poly->SegmentCurve(s));
    } else if (curve) {
        out.push_back(curve);
    }
    return out;
}

// Points on a grid of every face's surface (its whole domain, or without
// its outer ring of samples).
inline std::vector<ON_3dPoint> PfFaceSamples(const CRhinoObject* object, int n = 10, bool inner = false)
{
    std::vector<ON_3dPoint> out;
    const ON_Brep* brep = object ? ON_Brep::Cast(object->Geometry()) : nullptr;
    if (brep == nullptr) return out;
    for (int f = 0; f < brep->FaceCount(); ++f) {
        const ON_Surface* surface = brep->Face(f)->SurfaceOf();
        if (surface == nullptr) continue;
        const ON_Interval du = surface->Domain(0), dv = surface->Domain(1);
        const int first = inner ? 1 : 0, last = inner ? n - 1 : n;
        for (int i = first; i <= last; ++i) {
            for (int j = first; j <= last; ++j) {
                out.push_back(surface->PointAt(du.ParameterAt(double(i) / n), dv.ParameterAt(double(j) / n)));
            }
        }
    }
    return out;
}

// The least distance from the point to the surface (its nearest foot); the
// foot's parameters when asked.
inline double PfDistance(const ON_3dPoint& p, const Handle(Geom_BSplineSurface)& surface, double* u = nullptr,
                         double* v = nullptr)
{
    GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.x, p.y, p.z), surface);
    if (projection.NbPoints() == 0) return std::numeric_limits<double>::infinity();
    if (u && v) projection.LowerDistanceParameters(*u, *v);
    return projection.LowerDistance();
}

inline double PfLargestDistance(const std::vector<ON_3dPoint>& points, const Handle(Geom_BSplineSurface)& surface)
{
    double worst = points.empty() ? std::numeric_limits<double>::infinity() : 0.0;
    for (const ON_3dPoint& p : points) worst = std::max(worst, PfDistance(p, surface));
    return worst;
}

// The least distance from the point to a dense polyline.
inline double PfDistanceToPolyline(const ON_3dPoint& p, const std::vector<ON_3dPoint>& line)
{
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const ON_3dVector d = line[i + 1] - line[i];
        const double length2 = d * d;
        double t = length2 > 0.0 ? ((p - line[i]) * d) / length2 : 0.0;
        t = std::min(1.0, std::max(0.0, t));
        best = std::min(best, p.DistanceTo(line[i] + d * t));
    }
    return best;
}

// What the macro's features are at a checkpoint (a screenshot's name).
struct PfExpected {
    double hoodUp = 0.0;         // how far the hood was moved up
    double crvOffsetHoodUp = 0;  // the hood the curve offset was built on
    double offset = 5.0;         // the surface offset's distance
    double extent = 1.2;         // the extrapolation's U max
    bool saddleCopy = true;      // the transformation still copies SaddleY0
};

inline PfExpected PfExpectedAt(const std::string& when)
{
    PfExpected e;
    if (when == "made" || when == "move-undone") return e;
    e.hoodUp = 5.0;
    const bool moved = when == "moved" || when == "move-redone";
    e.crvOffsetHoodUp = moved ? 0.0 : 5.0;
    if (!moved && when != "updated" && when != "edit-undone") e.offset = 8.0;
    if (when == "extended" || when == "deleted" || when == "curve-back" || when == "side-back") e.extent = 1.4;
    e.saddleCopy = when != "deleted";
    return e;
}

// Every feature of the macro against its inputs as they are at the
// checkpoint.
inline void PfCheck(const CRhinoDoc& doc, const std::string& when, PfReport& report)
{
    using orvane_demo::ParametricHoodPoint;
    using orvane_demo::ParametricSidePoint;
    const PfExpected e = PfExpectedAt(when);
    const Handle(Geom_BSplineSurface) hood = PfNetTwin(ParametricHoodPoint, e.hoodUp);
    const Handle(Geom_BSplineSurface) side = PfNetTwin(ParametricSidePoint, 0.0);
    const auto need = [&](const char* name) {
        const CRhinoObject* o = PfNamed(doc, name);
        report.Check(o != nullptr, when + ": no " + name);
        return o;
    };

    // The surface offset: every sample at the distance from the hood.
    if (const CRhinoObject* offset = need("HevKrOffset.1")) {
        double worst = 0.0;
        for (const ON_3dPoint& p : PfFaceSamples(offset, 10, true)) {
            worst = std::max(worst, std::fabs(PfDistance(p, hood) - e.offset));
        }
        // How closely the offset keeps its distance is the offset's own
        // accuracy (0.14 at most on this hood); that it follows the hood is
        // what counts here.
        report.Figure(when, "offset: largest error of the distance " + std::to_string(e.offset).substr(0, 3) + " to the hood",
                      worst, 0.15);
    }
    // The copies 10 up: the rail's and, unless it was deleted, SaddleY0's.
    if (const CRhinoObject* copies = need("HevKrTransformation.1")) {
        std::vector<const CRhinoObject*> originals = {PfNamed(doc, "Rail")};
        if (e.saddleCopy) originals.push_back(PfNamed(doc, "SaddleY0"));
        const std::vector<const ON_Curve*> made = PfCurves(copies);
        report.Check(made.size() == originals.size(), when + ": the transformation holds " + std::to_string(made.size()) +
                                                          " curves, not " + std::to_string(originals.size()));
        double worst = 0.0;
        for (std::size_t i = 0; i < made.size() && i < originals.size(); ++i) {
            const ON_Curve* original = originals[i] ? ON_Curve::Cast(originals[i]->Geometry()) : nullptr;
            if (original == nullptr || made[i] == nullptr) {
                worst = std::numeric_limits<double>::infinity();
                continue;
            }
            const std::vector<ON_3dPoint> a = PfCurveSamples(*original), b = PfCurveSamples(*made[i]);
            for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
                worst = std::max(worst, b[k].DistanceTo(a[k] + ON_3dVector(0, 0, 10)));
            }
        }
        report.Figure(when, "transformation: largest distance of a copy from its curve 10 up", worst, 1e-9);
    }
    // The intersection curve on both surfaces; the curve offset on the
    // hood it was built on, 3 from the intersection curve of that hood.
    std::vector<ON_3dPoint> crossing;
    if (const CRhinoObject* intersection = need("HevKrIntersection.1")) {
        for (const ON_Curve* c : PfCurves(intersection)) {
            const std::vector<ON_3dPoint> samples = PfCurveSamples(*c, 400);
            crossing.insert(crossing.end(), samples.begin(), samples.end());
        }
        report.Figure(when, "intersection: largest distance to the hood", PfLargestDistance(crossing, hood), 0.01);
        report.Figure(when, "intersection: largest distance to the side", PfLargestDistance(crossing, side), 0.01);
    }
    if (const CRhinoObject* crvOffset = need("RynXCrvOffset.1")) {
        const Handle(Geom_BSplineSurface) support = PfNetTwin(ParametricHoodPoint, e.crvOffsetHoodUp);
        std::vector<ON_3dPoint> samples;
        for (const ON_Curve* c : PfCurves(crvOffset)) {
            const std::vector<ON_3dPoint> part = PfCurveSamples(*c, 100);
            samples.insert(samples.end(), part.begin() + 10, part.end() - 10);
        }
        report.Figure(when, "curve offset: largest distance to its hood", PfLargestDistance(samples, support), 0.01);
        // Built on the intersection it has now (while it waits for its
        // parent, that curve has moved on).
        if (e.crvOffsetHoodUp == e.hoodUp) {
            double worst = 0.0;
            for (const ON_3dPoint& p : samples) worst = std::max(worst, std::fabs(PfDistanceToPolyline(p, crossing) - 3.0));
            report.Figure(when, "curve offset: largest error of the distance 3 to the intersection", worst, 0.05);
        }
    }
    // The iso-curve: on the hood, at one V of it.
    if (const CRhinoObject* iso = need("HevKrIsoCurve.1")) {
        double worst = 0.0, vLow = 1e300, vHigh = -1e300;
        for (const ON_Curve* c : PfCurves(iso)) {
            for (const ON_3dPoint& p : PfCurveSamples(*c, 80)) {
                double u = 0.0, v = 0.0;
                worst = std::max(worst, PfDistance(p, hood, &u, &v));
                vLow = std::min(vLow, v);
                vHigh = std::max(vHigh, v);
            }
        }
        report.Figure(when, "iso-curve: largest distance to the hood", worst, 1e-3);
        report.Figure(when, "iso-curve: spread of its V on the hood", vHigh - vLow, 1e-4);
    }
    // The rail projected onto the hood, and the hood mirrored at x = 0.
    if (const CRhinoObject* projection = need("HevKrXProjection.1")) {
        std::vector<ON_3dPoint> samples;
        for (const ON_Curve* c : PfCurves(projection)) {
            const std::vector<ON_3dPoint> part = PfCurveSamples(*c, 80);
            samples.insert(samples.end(), part.begin(), part.end());
        }
        report.Figure(when, "projection: largest distance to the hood", PfLargestDistance(samples, hood), 0.01);
    }
    if (const CRhinoObject* mirrored = need("HevKrSymmetry.1")) {
        std::vector<ON_3dPoint> back;
        for (const ON_3dPoint& p : PfFaceSamples(mirrored)) back.emplace_back(-p.x, p.y, p.z);
        report.Figure(when, "symmetry: largest distance of its mirror image to the hood", PfLargestDistance(back, hood),
                      1e-6);
    }
    // The extrapolation: the hood continued to U max, as its polynomial.
    if (const CRhinoObject* extended = need("HevKrXExtrapolation.1")) {
        const Handle(Geom_BSplineSurface) result = PfFaceTwin(extended);
        report.Check(!result.IsNull(), when + ": the extrapolation has no single face");
        if (!result.IsNull()) {
            double worst = 0.0;
            for (int i = 0; i <= 12; ++i) {
                for (int j = 0; j <= 10; ++j) {
                    double p[3];
                    PfNetPoint(ParametricHoodPoint, e.hoodUp, e.extent * i / 12.0, j / 10.0, p);
                    worst = std::max(worst, PfDistance(ON_3dPoint(p[0], p[1], p[2]), result));
                }
            }
            char what[120];
            std::snprintf(what, sizeof what, "extrapolation: largest distance of the hood continued to U %.1f from it",
                          e.extent);
            report.Figure(when, what, worst, 1e-6);
            ON_BoundingBox box = extended->Geometry()->BoundingBox();
            double far[3];
            PfNetPoint(ParametricHoodPoint, e.hoodUp, e.extent, 0.0, far);
            report.Figure(when, "extrapolation: error of its largest x", std::fabs(box.m_max.x - far[0]), 1e-6);
        }
    }
    // The trim: on the hood, cut at the side (y below 60).
    if (const CRhinoObject* trim = need("HevKrTrim.1")) {
        report.Figure(when, "trim: largest distance to the hood", PfLargestDistance(PfFaceSamples(trim), hood), 1e-6);
    }
    // The fill: the saddle z = (X^2 - Y^2)/50 its four parabolas bound.
    if (const CRhinoObject* fill = need("HevKrXHFill.1")) {
        double worst = 0.0;
        for (const ON_3dPoint& p : PfFaceSamples(fill)) {
            worst = std::max(worst, std::fabs(p.z - orvane_demo::ParametricSaddleZ(p.x, p.y)));
        }
        report.Figure(when, "fill: largest height off the saddle", worst, 0.05);
    }
    need("HevKrMorphing.1");
}

}  // namespace orvane_e2e
