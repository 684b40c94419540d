/*
 * Turns small B-spline descriptions into paired B-reps, one for OpenCASCADE and one for openNURBS,
 * so that tests can compare the two. The builders fill plain structs with poles, flat knots and
 * weights, and the converters re-encode those structs for each library. Build makes the
 * OpenCASCADE faces first, because the 3-D curves found there become the ON_Brep's edge curves,
 * matched by face and trim position. Builders and converters must agree on three conventions: j
 * varies fastest among surface poles, flat knots carry their full end multiplicity, and poles are
 * not multiplied by their weights.
 */
#include "testing/breps/OrvaneTestBreps.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepLib.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <TopoDS_Builder.hxx>
#include <GeomConvert.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <stdexcept>

namespace OrvaneTestBreps {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Distinct knots and their multiplicities of a flat knot sequence.
void Compress(const std::vector<double>& flat, std::vector<double>& knots, std::vector<int>& mults)
{
    knots.clear();
    mults.clear();
    for (double k : flat) {
        // Knots are compared exactly, so repeats must be the same double. The cylinder's
        // {0,0,0,1,1,2,2,3,3,3} becomes knots 0, 1, 2, 3 with multiplicities 3, 2, 2, 3.
        if (!knots.empty() && knots.back() == k) {
            ++mults.back();
        } else {
            knots.push_back(k);
            mults.push_back(1);
        }
    }
}

void FillKnots(const std::vector<double>& flat, TColStd_Array1OfReal& knots, TColStd_Array1OfInteger& mults)
{
    std::vector<double> k;
    std::vector<int> m;
    Compress(flat, k, m);
    // The callers pass arrays of length one; they take their real length here, and false drops the
    // old contents. OpenCASCADE arrays count from 1, hence the shift in the loop below.
    knots.Resize(1, static_cast<int>(k.size()), false);
    mults.Resize(1, static_cast<int>(m.size()), false);
    for (std::size_t i = 0; i < k.size(); ++i) {
        knots(static_cast<int>(i) + 1) = k[i];
        mults(static_cast<int>(i) + 1) = m[i];
    }
}

// A closed cubic curve through no particular points: its control points lie on an
// ellipse, the first repeated at the end (clamped, so the curve starts and ends there).
Curve2d Blob(double cu, double cv, double ru, double rv, bool clockwise)
{
    Curve2d c;
    c.degree = 3;
    const int n = 7;
    for (int k = 0; k <= n; ++k) {
        // The remainder brings k = 7 back to angle 0, so the last pole equals the first to the bit
        // and the curve closes exactly.
        const double a = (clockwise ? -1.0 : 1.0) * 2.0 * kPi * (k % n) / n;
        // The factor swings between 0.85 and 1.15 three times round, so the outline is no plain
        // ellipse.
        const double wobble = 1.0 + 0.15 * std::cos(3.0 * a);
        c.poles.push_back({cu + ru * wobble * std::cos(a), cv + rv * wobble * std::sin(a)});
    }
    // Eight poles of degree 3 need 8 + 3 + 1 = 12 knots; the domain is [0, 5].
    c.knots = {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5};
    return c;
}

// A single Bezier span on [0, 1]: it starts at a and ends at d, while b and c only shape it and
// set the end tangents.
Curve2d Cubic2d(const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c,
                const std::array<double, 2>& d)
{
    Curve2d k;
    k.degree = 3;
    k.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    k.poles = {a, b, c, d};
    return k;
}

Description Box()
{
    const double X = 2.0, Y = 1.5, Z = 1.0;
    Description d;
    d.name = "box";
    // Each surface's Su x Sv points out of the box.
    const std::array<std::array<std::array<double, 3>, 3>, 6> planes = {{
        {{{0, 0, 0}, {0, Y, 0}, {X, 0, 0}}},  // bottom, -z
        {{{0, 0, Z}, {X, 0, 0}, {0, Y, 0}}},  // top, +z
        {{{0, 0, 0}, {X, 0, 0}, {0, 0, Z}}},  // front, -y
        {{{0, Y, 0}, {0, 0, Z}, {X, 0, 0}}},  // back, +y
        {{{0, 0, 0}, {0, 0, Z}, {0, Y, 0}}},  // left, -x
        {{{X, 0, 0}, {0, Y, 0}, {0, 0, Z}}},  // right, +x
    }};
    // Each entry is an origin and two side vectors, and the normal is their cross product, so
    // swapping the sides flips the face. For the bottom, (0, Y, 0) x (X, 0, 0) = (0, 0, -XY).
    for (const auto& p : planes) {
        Face f;
        f.surface = Bilinear(p[0], p[1], p[2]);
        f.loops.push_back(DomainLoop(0.0, 0.0, 1.0, 1.0));
        d.faces.push_back(f);
    }
    return d;
}

Description CylinderWithHole()
{
    // Three quarters of a cylinder of radius 1 and height 2 about the z axis: u runs
    // along the arc (rational quadratic, one span per quarter, u in [0, 3]), v up it.
    Description d;
    d.name = "cylinder with a hole";
    Surface s;
    s.degreeU = 2;
    s.degreeV = 1;
    s.countU = 7;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 1, 1, 2, 2, 3, 3, 3};
    s.knotsV = {0, 0, 2, 2};
    // The corner poles need the weight cos 45° for an exact circle. Midway through the first span
    // x = y = (0.25 + 0.5 h) / (0.5 + 0.5 h) = 0.7071, which is on radius 1.
    const double h = std::sqrt(0.5);
    const double arc[7][3] = {{1, 0, 1}, {1, 1, h}, {0, 1, 1}, {-1, 1, h}, {-1, 0, 1}, {-1, -1, h}, {0, -1, 1}};
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 2; ++j) {
            s.poles.push_back({arc[i][0], arc[i][1], 2.0 * j});
            s.weights.push_back(arc[i][2]);
        }
    }
    Face f;
    f.surface = s;
    f.loops.push_back(DomainLoop(0.0, 0.0, 3.0, 2.0));
    Loop hole;
    hole.outer = false;
    // The hole is a circle in parameters, not on the cylinder. It covers u from 1.05 to 1.95, so
    // it stays within the middle span, clear of the double knots at 1 and 2.
    hole.trims.push_back(Circle2d(1.5, 1.0, 0.45, true));
    f.loops.push_back(hole);
    d.faces.push_back(f);
    return d;
}

Description FaceWithTwoHoles()
{
    Description d;
    d.name = "trimmed face with two holes";
    Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 5;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            s.poles.push_back({1.0 * i, 0.75 * j, 0.6 * std::sin(1.3 * i) * std::cos(0.9 * j) + 0.0125 * i * j});
        }
    }
    Face f;
    f.surface = s;
    Loop outer;
    outer.outer = true;
    // Each trim begins at the very point where the one before ends, and the fourth returns to
    // (0.08, 0.1). Build relies on this, as it takes a trim's end vertex from the start of the
    // next.
    outer.trims.push_back(Line2d(0.08, 0.1, 0.9, 0.06));
    outer.trims.push_back(Cubic2d({0.9, 0.06}, {0.98, 0.35}, {0.82, 0.65}, {0.92, 0.94}));
    outer.trims.push_back(Line2d(0.92, 0.94, 0.1, 0.9));
    outer.trims.push_back(Cubic2d({0.1, 0.9}, {0.02, 0.6}, {0.16, 0.35}, {0.08, 0.1}));
    f.loops.push_back(outer);
    Loop h1, h2;
    h1.outer = h2.outer = false;
    h1.trims.push_back(Circle2d(0.33, 0.5, 0.14, true));
    // The blob stays within the hull of its poles, so its u is at least 0.66 - 0.13 * 1.15 =
    // 0.5105, while the circle reaches only 0.47: the holes do not touch.
    h2.trims.push_back(Blob(0.66, 0.5, 0.13, 0.2, true));
    f.loops.push_back(h1);
    f.loops.push_back(h2);
    d.faces.push_back(f);
    return d;
}

Description FaceWithFourHoles()
{
    // Parameters in [0, 1] over a surface some 10 by 8 model units: the parameter and
    // model scales differ.
    Description d;
    d.name = "face with four holes";
    Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 6;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 1.0 / 3.0, 2.0 / 3.0, 1, 1, 1, 1};
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            s.poles.push_back({2.0 * i, 1.6 * j, 0.4 * std::sin(0.9 * i + 0.3 * j)});
        }
    }
    Face f;
    f.surface = s;
    f.loops.push_back(DomainLoop(0.0, 0.0, 1.0, 1.0));
    // The holes must stay apart and inside the unit square. Some cross the knot lines at 1/3 and
    // 2/3: the first spans u from 0.12 to 0.38.
    const Curve2d holes[4] = {Circle2d(0.25, 0.27, 0.13, true), Circle2d(0.72, 0.3, 0.1, true),
                              Blob(0.3, 0.7, 0.12, 0.1, true), Circle2d(0.7, 0.72, 0.15, true)};
    for (const Curve2d& c : holes) {
        Loop l;
        l.outer = false;
        l.trims.push_back(c);
        f.loops.push_back(l);
    }
    d.faces.push_back(f);
    return d;
}

// Maps a trim parameter to 3-D: the trim gives (u, v), which is then evaluated on the surface.
ON_3dPoint OnPoint(const ON_Surface& s, const ON_Curve& c, double t)
{
    const ON_3dPoint q = c.PointAt(t);
    return s.PointAt(q.x, q.y);
}

// The same 1e-7 is used for sharing vertices on the OpenCASCADE side of Build, so both forms merge
// points alike.
bool Near(const ON_3dPoint& a, const ON_3dPoint& b) { return a.DistanceTo(b) <= 1.0e-7; }

}  // namespace

std::vector<Kind> AllKinds()
{
    // A new Kind has to be added here as well as in Describe and KindName.
    return {Kind::Box, Kind::CylinderWithHole, Kind::FaceWithTwoHoles, Kind::FaceWithFourHoles};
}

Description Describe(Kind kind)
{
    switch (kind) {
    case Kind::Box: return Box();
    case Kind::CylinderWithHole: return CylinderWithHole();
    case Kind::FaceWithTwoHoles: return FaceWithTwoHoles();
    case Kind::FaceWithFourHoles: return FaceWithFourHoles();
    }
    // Reached only by a value outside the enumeration; the result has no faces.
    return Description();
}

Surface Bilinear(const std::array<double, 3>& O, const std::array<double, 3>& A, const std::array<double, 3>& B)
{
    Surface s;
    s.degreeU = s.degreeV = 1;
    s.countU = s.countV = 2;
    s.knotsU = s.knotsV = {0.0, 0.0, 1.0, 1.0};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            // Filling with j innermost gives the i * countV + j order that the converters index
            // by.
            s.poles.push_back({O[0] + i * A[0] + j * B[0], O[1] + i * A[1] + j * B[1], O[2] + i * A[2] + j * B[2]});
        }
    }
    return s;
}

Loop DomainLoop(double u0, double v0, double u1, double v1)
{
    Loop l;
    l.outer = true;
    // Neighbouring lines receive the same corner values, so the loop closes without rounding gaps.
    l.trims = {Line2d(u0, v0, u1, v0), Line2d(u1, v0, u1, v1), Line2d(u1, v1, u0, v1), Line2d(u0, v1, u0, v0)};
    return l;
}

Curve2d Line2d(double u0, double v0, double u1, double v1)
{
    Curve2d c;
    c.degree = 1;
    c.knots = {0.0, 0.0, 1.0, 1.0};
    c.poles = {{u0, v0}, {u1, v1}};
    return c;
}

Curve2d Circle2d(double cu, double cv, double radius, bool clockwise)
{
    Curve2d c;
    c.degree = 2;
    // Nine poles of degree 2 need 12 knots. The double inner knots make the curve pass through the
    // pole at each quarter.
    c.knots = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    const double h = std::sqrt(0.5);
    const double unit[9][3] = {{1, 0, 1}, {1, 1, h}, {0, 1, 1}, {-1, 1, h}, {-1, 0, 1},
                               {-1, -1, h}, {0, -1, 1}, {1, -1, h}, {1, 0, 1}};
    for (int k = 0; k < 9; ++k) {
        // Reading the table backwards reverses the direction. Knots and weights are symmetric, so
        // the shape is unchanged, and both directions start and end at (cu + radius, cv).
        const int i = clockwise ? 8 - k : k;
        c.poles.push_back({cu + radius * unit[i][0], cv + radius * unit[i][1]});
        c.weights.push_back(unit[i][2]);
    }
    return c;
}

Surface CylinderSurface(double radius, double height)
{
    // The ring's first and last poles coincide, so u = 0 and u = 4 are the same line on the
    // surface: a seam, not two borders.
    const Curve2d ring = Circle2d(0.0, 0.0, radius, false);
    Surface s;
    s.degreeU = ring.degree;
    s.degreeV = 1;
    s.countU = static_cast<int>(ring.poles.size());
    s.countV = 2;
    s.knotsU = ring.knots;
    s.knotsV = {0, 0, height, height};
    for (std::size_t i = 0; i < ring.poles.size(); ++i) {
        for (int j = 0; j < 2; ++j) {
            s.poles.push_back({ring.poles[i][0], ring.poles[i][1], height * j});
            // Both rows repeat the ring's weight, which keeps every section the same circle and v
            // linear in height.
            s.weights.push_back(ring.weights[i]);
        }
    }
    return s;
}

Surface BulgingPatch(double x0, double z0, double z1, double a)
{
    Surface s;
    s.degreeU = 1;
    s.degreeV = 3;
    s.countU = 2;
    s.countV = 4;
    s.knotsU = {0, 0, 1, 1};
    s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    // The opposite inner offsets make the bulge antisymmetric: it is 0 at v = 0.5, and 0.28125 a
    // at v = 0.25 against -0.28125 a at v = 0.75.
    const double bump[4] = {0, a, -a, 0};
    for (int j = 0; j < 4; ++j) {
        // Poles spaced evenly by 10/3 make y exactly 10 v, so only the height is cubic.
        s.poles.push_back({x0, 10.0 * j / 3.0, z0 + bump[j]});
    }
    for (int j = 0; j < 4; ++j) {
        s.poles.push_back({x0 + 10, 10.0 * j / 3.0, z1});
    }
    return s;
}

Description BulgingStrip(int faces)
{
    Loop l;
    l.trims = {Line2d(0, 0, 1, 0), Line2d(1, 0, 1, 1), Line2d(1, 1, 0, 1), Line2d(0, 1, 0, 0)};
    Description d;
    for (int f = 0; f < faces; ++f) {
        const double a = f == 0 ? 0.0 : 0.05 + 0.01 * f;
        // The heights alternate so that one patch's z1 is the next one's z0: patch 0 goes from 0
        // to 5, patch 1 from 5 to 0. The corners of neighbours therefore coincide.
        const double z0 = (f % 2) * 5.0;
        const double z1 = ((f + 1) % 2) * 5.0;
        d.faces.push_back(Face{BulgingPatch(10.0 * f, z0, z1, a), {l}});
    }
    return d;
}

Handle(Geom_BSplineCurve) RandomClampedCurve(std::mt19937& rng, int degree, int poles, double span)
{
    std::uniform_real_distribution<double> coord(-10.0, 10.0);
    TColgp_Array1OfPnt p(1, poles);
    for (int i = 1; i <= poles; ++i) p(i) = gp_Pnt(coord(rng), coord(rng), coord(rng));
    // Needs poles >= degree + 1. With 7 poles of degree 3 there are 3 inner knots, and the
    // multiplicities 4, 1, 1, 1, 4 add up to 7 + 3 + 1 = 11.
    const int inner = poles - degree - 1;
    TColStd_Array1OfReal knots(1, inner + 2);
    TColStd_Array1OfInteger mults(1, inner + 2);
    for (int i = 1; i <= inner + 2; ++i) {
        knots(i) = (i - 1) * span;
        mults(i) = (i == 1 || i == inner + 2) ? degree + 1 : 1;
    }
    return new Geom_BSplineCurve(p, knots, mults, degree);
}

// The result is a new object that the caller must own; Build passes it on to the ON_Brep.
ON_NurbsSurface* ToOnSurface(const Surface& s)
{
    const bool rat = !s.weights.empty();
    auto* n = new ON_NurbsSurface(3, rat, s.degreeU + 1, s.degreeV + 1, s.countU, s.countV);
    // openNURBS leaves out the first and last flat knot, so its knot i is flat knot i + 1:
    // {0,0,0,0,1,1,1,1} is stored as {0,0,0,1,1,1}.
    for (int i = 0; i < n->KnotCount(0); ++i) n->SetKnot(0, i, s.knotsU[static_cast<std::size_t>(i) + 1]);
    for (int i = 0; i < n->KnotCount(1); ++i) n->SetKnot(1, i, s.knotsV[static_cast<std::size_t>(i) + 1]);
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < s.countV; ++j) {
            const std::size_t k = static_cast<std::size_t>(i * s.countV + j);
            const auto& p = s.poles[k];
            if (rat) {
                const double w = s.weights[k];
                // openNURBS keeps rational control points in homogeneous form, so the coordinates
                // are multiplied by the weight here.
                n->SetCV(i, j, ON_4dPoint(w * p[0], w * p[1], w * p[2], w));
            } else {
                n->SetCV(i, j, ON_3dPoint(p[0], p[1], p[2]));
            }
        }
    }
    return n;
}

ON_NurbsCurve* ToOnCurve(const Curve2d& c)
{
    const bool rat = !c.weights.empty();
    const int n = static_cast<int>(c.poles.size());
    auto* k = new ON_NurbsCurve(2, rat, c.degree + 1, n);
    // The same shift as for surfaces: the outermost knot at either end is dropped.
    for (int i = 0; i < k->KnotCount(); ++i) k->SetKnot(i, c.knots[static_cast<std::size_t>(i) + 1]);
    for (int i = 0; i < n; ++i) {
        const auto& p = c.poles[static_cast<std::size_t>(i)];
        const double w = rat ? c.weights[static_cast<std::size_t>(i)] : 1.0;
        // For a non-rational curve w is 1 and only the first two entries are read.
        const double cv[3] = {w * p[0], w * p[1], w};
        k->SetCV(i, rat ? ON::homogeneous_rational : ON::not_rational, cv);
    }
    return k;
}

ON_NurbsCurve* ToOnCurve(const Geom_BSplineCurve& src)
{
    // SetNotPeriodic changes the curve in place, so it works on a copy and the caller's curve
    // stays as it was.
    Handle(Geom_BSplineCurve) c = Handle(Geom_BSplineCurve)::DownCast(src.Copy());
    if (c->IsPeriodic()) c->SetNotPeriodic();
    const int n = c->NbPoles();
    const int degree = c->Degree();
    const bool rat = c->IsRational();
    // This length holds only for a non-periodic curve, so the periodic form has to be undone
    // first.
    TColStd_Array1OfReal flat(1, n + degree + 1);
    c->KnotSequence(flat);
    auto* k = new ON_NurbsCurve(3, rat, degree + 1, n);
    // The flat array counts from 1 and its first knot is skipped, hence i + 2.
    for (int i = 0; i < k->KnotCount(); ++i) k->SetKnot(i, flat(i + 2));
    for (int i = 0; i < n; ++i) {
        const gp_Pnt p = c->Pole(i + 1);
        const double w = rat ? c->Weight(i + 1) : 1.0;
        if (rat) {
            k->SetCV(i, ON_4dPoint(w * p.X(), w * p.Y(), w * p.Z(), w));
        } else {
            k->SetCV(i, ON_3dPoint(p.X(), p.Y(), p.Z()));
        }
    }
    return k;
}

Handle(Geom_BSplineSurface) ToOcctSurface(const Surface& s)
{
    TColgp_Array2OfPnt poles(1, s.countU, 1, s.countV);
    TColStd_Array2OfReal weights(1, s.countU, 1, s.countV);
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < s.countV; ++j) {
            const std::size_t k = static_cast<std::size_t>(i * s.countV + j);
            poles(i + 1, j + 1) = gp_Pnt(s.poles[k][0], s.poles[k][1], s.poles[k][2]);
            // Unlike openNURBS, OpenCASCADE takes plain poles with the weights beside them, so
            // nothing is multiplied.
            weights(i + 1, j + 1) = s.weights.empty() ? 1.0 : s.weights[k];
        }
    }
    // The lengths are placeholders; FillKnots resizes all four arrays.
    TColStd_Array1OfReal ku(1, 1), kv(1, 1);
    TColStd_Array1OfInteger mu(1, 1), mv(1, 1);
    FillKnots(s.knotsU, ku, mu);
    FillKnots(s.knotsV, kv, mv);
    // With no weights the plain constructor is used, and the array of ones goes unused.
    if (s.weights.empty()) return new Geom_BSplineSurface(poles, ku, kv, mu, mv, s.degreeU, s.degreeV);
    return new Geom_BSplineSurface(poles, weights, ku, kv, mu, mv, s.degreeU, s.degreeV);
}

// Keeps the curve's parameters, so a trim has the same domain here as in its ToOnCurve form.
Handle(Geom2d_BSplineCurve) ToOcctCurve(const Curve2d& c)
{
    const int n = static_cast<int>(c.poles.size());
    TColgp_Array1OfPnt2d poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i) {
        poles(i + 1) = gp_Pnt2d(c.poles[static_cast<std::size_t>(i)][0], c.poles[static_cast<std::size_t>(i)][1]);
        weights(i + 1) = c.weights.empty() ? 1.0 : c.weights[static_cast<std::size_t>(i)];
    }
    TColStd_Array1OfReal knots(1, 1);
    TColStd_Array1OfInteger mults(1, 1);
    FillKnots(c.knots, knots, mults);
    if (c.weights.empty()) return new Geom2d_BSplineCurve(poles, knots, mults, c.degree);
    return new Geom2d_BSplineCurve(poles, weights, knots, mults, c.degree);
}

Twins Build(const Description& description)
{
    Twins out;
    out.name = description.name;
    // (TopoDS_Builder and BRepAdaptor_Curve: the packaged BRep_Builder and BRep_Tool
    // headers need a header the package lacks.)
    TopoDS_Builder B;
    // Kept beyond the first half because the second looks up each trim's 3-D curve by its position
    // here.
    std::vector<std::vector<TopoDS_Edge>> occEdges;  // per face, trims in loop order

    // The OpenCASCADE form, face by face.
    try {
        for (const Face& f : description.faces) {
            const Handle(Geom_BSplineSurface) srf = ToOcctSurface(f.surface);
            std::vector<TopoDS_Wire> wires;
            std::vector<TopoDS_Edge> edges;
            for (const Loop& loop : f.loops) {
                // Trims of a loop that start at one point share its vertex (a closed
                // trim starts and ends on one vertex, and so do the sides of a seam).
                std::vector<TopoDS_Vertex> vertices;
                std::vector<gp_Pnt> starts;
                for (const Curve2d& trim : loop.trims) {
                    const Handle(Geom2d_BSplineCurve) pc = ToOcctCurve(trim);
                    const gp_Pnt2d q = pc->Value(pc->FirstParameter());
                    const gp_Pnt start = srf->Value(q.X(), q.Y());
                    // Searches the earlier starts; same ends up equal to starts.size() when none
                    // is near. On a full CylinderSurface, the first two sides of the domain loop
                    // start at u = 0 and u = 4, which are one point, so they share a vertex.
                    std::size_t same = 0;
                    while (same < starts.size() && starts[same].Distance(start) > 1.0e-7) ++same;
                    vertices.push_back(same < starts.size() ? vertices[same]
                                                            : BRepBuilderAPI_MakeVertex(start).Vertex());
                    starts.push_back(start);
                }
                TopoDS_Wire wire;
                B.MakeWire(wire);
                for (std::size_t k = 0; k < loop.trims.size(); ++k) {
                    const Handle(Geom2d_BSplineCurve) pc = ToOcctCurve(loop.trims[k]);
                    // A trim ends on the vertex where the next one starts, and the remainder leads
                    // the last back to the first. For a lone closed trim (0 + 1) % 1 = 0, so both
                    // ends get the same vertex.
                    BRepBuilderAPI_MakeEdge me(pc, srf, vertices[k], vertices[(k + 1) % vertices.size()],
                                               pc->FirstParameter(), pc->LastParameter());
                    if (!me.IsDone()) throw std::runtime_error("test brep: an edge was refused");
                    edges.push_back(me.Edge());
                    B.Add(wire, me.Edge());
                }
                // The builder adds edges without working out closure, so the flag is set by hand.
                wire.Closed(Standard_True);
                wires.push_back(wire);
            }
            // The first wire bounds the face and the others are added as holes, so a face needs at
            // least one loop and its outer loop must come first.
            BRepBuilderAPI_MakeFace mf(srf, wires.front(), Standard_True);
            for (std::size_t w = 1; w < wires.size(); ++w) mf.Add(wires[w]);
            if (!mf.IsDone()) throw std::runtime_error("test brep: a face was refused");
            TopoDS_Face face = mf.Face();
            // The edges were made from parameter curves alone and get their 3-D curves here. The
            // handles kept in edges refer to the same underlying edges, so they see the curves
            // too.
            if (!BRepLib::BuildCurves3d(face, 1.0e-8, GeomAbs_C2, 14, 0)) {
                throw std::runtime_error("test brep: 3-D curves were not built");
            }
            out.faces.push_back(face);
            occEdges.push_back(edges);
        }
    } catch (const Standard_Failure& e) {
        // Turns OpenCASCADE's exception into the documented type. The runtime_errors thrown above
        // are not Standard_Failure and pass through unchanged.
        throw std::runtime_error(std::string("test brep: OpenCASCADE failed: ") + e.GetMessageString());
    }
    // A single face is the shape itself; any other number, zero included, gives a compound.
    if (out.faces.size() == 1) {
        out.shape = out.faces.front();
    } else {
        TopoDS_Compound compound;
        B.MakeCompound(compound);
        for (const TopoDS_Face& f : out.faces) B.Add(compound, f);
        out.shape = compound;
    }

    // The stand-in form, array by array, one edge for the trims of all faces that run
    // along the same 3-D curve.
    out.brep = std::make_unique<ON_Brep>();
    ON_Brep& brep = *out.brep;
    // Start, middle and end point of an edge's first trim. The middle tells apart edges that join
    // the same two vertices.
    struct EdgeKey {
        ON_3dPoint a, m, e;
        int ei;
    };
    std::vector<EdgeKey> edgeKeys;
    // Returns an index rather than a reference, because adding a vertex can move the array.
    auto vertexAt = [&](const ON_3dPoint& P) -> int {
        for (int vi = 0; vi < brep.m_V.Count(); ++vi) {
            if (Near(brep.m_V[vi].Point(), P)) return vi;
        }
        return brep.NewVertex(P, 0.0).m_vertex_index;
    };
    // Faces are added in description order, which keeps m_F[i] the twin of out.faces[i].
    for (std::size_t fi = 0; fi < description.faces.size(); ++fi) {
        const Face& f = description.faces[fi];
        const int si = brep.AddSurface(ToOnSurface(f.surface));
        const ON_Surface& srf = *brep.m_S[si];
        ON_BrepFace& face = brep.NewFace(si);
        std::size_t k = 0;
        for (const Loop& loop : f.loops) {
            ON_BrepLoop& L = brep.NewLoop(loop.outer ? ON_BrepLoop::outer : ON_BrepLoop::inner, face);
            for (const Curve2d& trim : loop.trims) {
                // k runs on across all loops of the face, in the order in which the first half
                // stored the edges.
                const TopoDS_Edge& occEdge = occEdges[fi][k++];
                const int c2i = brep.AddTrimCurve(ToOnCurve(trim));
                const ON_Curve& c2 = *brep.m_C2[c2i];
                const ON_Interval d = c2.Domain();
                const ON_3dPoint a = OnPoint(srf, c2, d[0]), m = OnPoint(srf, c2, d.Mid()), e = OnPoint(srf, c2, d[1]);
                int ei = -1;
                bool rev = false;
                // Looks for an edge already made along this curve. The box's 24 trims end up on 12
                // edges this way.
                for (const EdgeKey& key : edgeKeys) {
                    if (!Near(key.m, m)) continue;
                    if (Near(key.a, a) && Near(key.e, e)) {
                        ei = key.ei;
                        break;
                    }
                    // The same curve run the other way, as on a seam: one side goes up, the other
                    // down, and the middles agree.
                    if (Near(key.a, e) && Near(key.e, a)) {
                        ei = key.ei;
                        rev = true;
                        break;
                    }
                }
                if (ei < 0) {
                    const BRepAdaptor_Curve adaptor(occEdge);
                    if (!adaptor.Is3DCurve()) throw std::runtime_error("test brep: an edge has no 3-D curve");
                    const Handle(Geom_Curve) c3 = adaptor.Curve().Curve();
                    const double first = adaptor.FirstParameter(), last = adaptor.LastParameter();
                    // Whatever type the curve has, trimming and converting it gives a B-spline
                    // over just the edge's range, the form ToOnCurve accepts.
                    const Handle(Geom_BSplineCurve) bs =
                        GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c3, first, last));
                    const int c3i = brep.AddEdgeCurve(ToOnCurve(*bs));
                    // Both indices are settled before either vertex is referenced below, since the
                    // second call may grow the array.
                    const int v0 = vertexAt(a), v1 = vertexAt(e);
                    // The edge takes the direction of its first trim, so rev stays false for that
                    // trim.
                    ON_BrepEdge& E = brep.NewEdge(brep.m_V[v0], brep.m_V[v1], c3i);
                    ei = E.m_edge_index;
                    edgeKeys.push_back({a, m, e, ei});
                }
                brep.NewTrim(brep.m_E[ei], rev, L, c2i);
            }
        }
    }
    // Has to come last, as it works from the finished topology; the vertices were created with
    // tolerance 0.
    brep.SetTolerancesBoxesAndFlags();
    return out;
}

Twins Make(Kind kind) { return Build(Describe(kind)); }

// Kept apart from Description::name, whose spaces ("cylinder with a hole") would not do in a test
// identifier.
std::string KindName(Kind kind)
{
    switch (kind) {
    case Kind::Box: return "Box";
    case Kind::CylinderWithHole: return "CylinderWithHole";
    case Kind::FaceWithTwoHoles: return "FaceWithTwoHoles";
    case Kind::FaceWithFourHoles: return "FaceWithFourHoles";
    }
    return "Unknown";
}

}  // namespace OrvaneTestBreps
