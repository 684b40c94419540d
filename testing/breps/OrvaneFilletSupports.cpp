#include "testing/breps/OrvaneFilletSupports.h"

#include <BRepBuilderAPI_Sewing.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListIteratorOfListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace OrvaneTestBreps {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The ring of a surface of revolution about the z axis: the unit circle counter-
// clockwise, whole (four spans on [0, 4]) for one face, else face k of `faces` (one
// span on [0, 1]).
Curve2d UnitRing(int faces, int k)
{
    if (faces == 1) return Circle2d(0.0, 0.0, 1.0, false);
    return Arc2d(0.0, 0.0, 1.0, 2.0 * kPi * k / faces, 2.0 * kPi * (k + 1) / faces);
}

// The surface swept by the meridian (its (x, y) read as (radius, z)) turning about the
// z axis along the ring: u along the ring, v along the meridian.
Surface Revolve(const Curve2d& ring, const Curve2d& meridian)
{
    Surface s;
    s.degreeU = ring.degree;
    s.degreeV = meridian.degree;
    s.countU = static_cast<int>(ring.poles.size());
    s.countV = static_cast<int>(meridian.poles.size());
    s.knotsU = ring.knots;
    s.knotsV = meridian.knots;
    const bool rational = !ring.weights.empty() || !meridian.weights.empty();
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < s.countV; ++j) {
            const auto& a = ring.poles[static_cast<std::size_t>(i)];
            const auto& m = meridian.poles[static_cast<std::size_t>(j)];
            s.poles.push_back({a[0] * m[0], a[1] * m[0], m[1]});
            if (rational) {
                const double wa = ring.weights.empty() ? 1.0 : ring.weights[static_cast<std::size_t>(i)];
                const double wm = meridian.weights.empty() ? 1.0 : meridian.weights[static_cast<std::size_t>(j)];
                s.weights.push_back(wa * wm);
            }
        }
    }
    return s;
}

// The floor z = 0 over [-half, half]^2 (normal +z) with a round hole of the radius
// about the z axis, its trim in `faces` arcs clockwise from angle 0.
Face HoledFloor(double half, double radius, int faces)
{
    Face f;
    f.surface = Bilinear({-half, -half, 0.0}, {2.0 * half, 0.0, 0.0}, {0.0, 2.0 * half, 0.0});
    f.loops.push_back(DomainLoop(0.0, 0.0, 1.0, 1.0));
    Loop hole;
    hole.outer = false;
    const double rho = radius / (2.0 * half);
    if (faces == 1) {
        hole.trims.push_back(Circle2d(0.5, 0.5, rho, true));
    } else {
        for (int j = 0; j < faces; ++j) {
            hole.trims.push_back(Arc2d(0.5, 0.5, rho, -2.0 * kPi * j / faces, -2.0 * kPi * (j + 1) / faces));
        }
    }
    f.loops.push_back(hole);
    return f;
}

// The faces of a surface of revolution whose ring is cut into `faces` faces, each
// trimmed at its parameter box.
Description RevolvedFaces(const std::string& name, int faces, const Curve2d& meridian)
{
    Description d;
    d.name = name;
    const double v1 = meridian.knots.back();
    for (int k = 0; k < faces; ++k) {
        Face f;
        const Curve2d ring = UnitRing(faces, k);
        f.surface = Revolve(ring, meridian);
        f.loops.push_back(DomainLoop(0.0, 0.0, ring.knots.back(), v1));
        d.faces.push_back(f);
    }
    return d;
}

// The outward horizontal direction at the middle of the first of `faces` ring faces.
std::array<double, 3> OutwardAtFirstFace(int faces)
{
    const double a = faces == 1 ? kPi : kPi / faces;
    return {std::cos(a), std::sin(a), 0.0};
}

Face BoxFace(const Surface& s)
{
    Face f;
    f.surface = s;
    f.loops.push_back(DomainLoop(0.0, 0.0, 1.0, 1.0));
    return f;
}

void CheckRingFaces(int faces)
{
    if (faces != 1 && faces < 4) throw std::invalid_argument("a ring has one face or at least four");
}

int SideSign(const Description& d, const std::array<double, 3>& toward)
{
    const Handle(Geom_BSplineSurface) s = ToOcctSurface(d.faces.front().surface);
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1(0.5 * (u0 + u1), 0.5 * (v0 + v1), p, du, dv);
    return du.Crossed(dv).Dot(gp_Vec(toward[0], toward[1], toward[2])) > 0.0 ? 1 : -1;
}

bool Contains(const std::vector<TopoDS_Face>& faces, const TopoDS_Shape& face)
{
    for (const TopoDS_Face& f : faces) {
        if (f.IsSame(face)) return true;
    }
    return false;
}

}  // namespace

Curve2d Arc2d(double cu, double cv, double radius, double a0, double a1)
{
    const double half = 0.5 * (a1 - a0), mid = 0.5 * (a0 + a1);
    Curve2d c;
    c.degree = 2;
    c.knots = {0, 0, 0, 1, 1, 1};
    c.poles = {{cu + radius * std::cos(a0), cv + radius * std::sin(a0)},
               {cu + radius / std::cos(half) * std::cos(mid), cv + radius / std::cos(half) * std::sin(mid)},
               {cu + radius * std::cos(a1), cv + radius * std::sin(a1)}};
    c.weights = {1.0, std::cos(half), 1.0};
    return c;
}

FilletPair Fold(double angleDegrees, int strips, double size)
{
    const double a = angleDegrees * kPi / 180.0;
    const std::array<double, 3> up = {0.0, std::cos(a) * size, std::sin(a) * size};
    FilletPair p;
    p.name = "fold at " + std::to_string(static_cast<int>(std::lround(angleDegrees))) + " degrees, " +
             std::to_string(strips) + (strips == 1 ? " strip" : " strips");
    p.first.name = "floor";
    p.second.name = "wall";
    for (int k = 0; k < strips; ++k) {
        const double x = size * k / strips, w = size / strips;
        p.first.faces.push_back(BoxFace(Bilinear({x, 0, 0}, {w, 0, 0}, {0, size, 0})));
        // Along the wall's rise, then along x: the normal (0, sin a, -cos a) faces
        // into the fold.
        p.second.faces.push_back(BoxFace(Bilinear({x, 0, 0}, up, {w, 0, 0})));
    }
    p.firstToward = {0, 0, 1};
    p.secondToward = {0, std::sin(a), -std::cos(a)};
    p.chainEdges = strips;
    // The centre line runs along x on the fold's bisector, r / sin(a / 2) from the edge.
    p.centreDistance = [a](const std::array<double, 3>& q, double r) {
        const double reach = r / std::sin(0.5 * a);
        return std::hypot(q[1] - reach * std::cos(0.5 * a), q[2] - reach * std::sin(0.5 * a));
    };
    return p;
}

Description RevolvedBand(const std::string& name, int faces, const Curve2d& meridian)
{
    CheckRingFaces(faces);
    return RevolvedFaces(name, faces, meridian);
}

FilletPair PostInHoledFloor(int ringFaces, double R, double h, double half)
{
    CheckRingFaces(ringFaces);
    FilletPair p;
    p.name = "post in a holed floor, ring in " + std::to_string(ringFaces) + (ringFaces == 1 ? " face" : " faces");
    p.first.name = "holed floor";
    p.first.faces.push_back(HoledFloor(half, R, ringFaces));
    Curve2d wall = Line2d(R, 0.0, R, h);
    wall.knots = {0.0, 0.0, h, h};
    p.second = RevolvedFaces("post", ringFaces, wall);
    p.firstToward = {0, 0, 1};
    p.secondToward = OutwardAtFirstFace(ringFaces);
    p.chainEdges = ringFaces;
    // The centre circle: radius R + r about the z axis at height r.
    p.centreDistance = [R](const std::array<double, 3>& q, double r) {
        return std::hypot(std::hypot(q[0], q[1]) - (R + r), q[2] - r);
    };
    return p;
}

FilletPair SphereCapOnFloor(int ringFaces, double Rs, double depth, double half, double topDegrees)
{
    CheckRingFaces(ringFaces);
    if (!(topDegrees < 90.0) || !(depth > 0.0 && depth < Rs * std::sin(topDegrees * kPi / 180.0))) {
        throw std::invalid_argument("the sphere's centre must lie below the floor and its band above it");
    }
    FilletPair p;
    p.name = "sphere cap on a floor, in " + std::to_string(ringFaces) + (ringFaces == 1 ? " face" : " faces");
    p.first.name = "holed floor";
    p.first.faces.push_back(HoledFloor(half, std::sqrt(Rs * Rs - depth * depth), ringFaces));
    const double foot = std::asin(depth / Rs), top = topDegrees * kPi / 180.0;
    p.second = RevolvedFaces("sphere cap", ringFaces, Arc2d(0.0, -depth, Rs, foot, top));
    p.firstToward = {0, 0, 1};
    p.secondToward = OutwardAtFirstFace(ringFaces);
    p.chainEdges = ringFaces;
    // The centre circle at height r and Rs + r from the sphere's centre.
    p.centreDistance = [Rs, depth](const std::array<double, 3>& q, double r) {
        const double rho = std::sqrt((Rs + r) * (Rs + r) - (r + depth) * (r + depth));
        return std::hypot(std::hypot(q[0], q[1]) - rho, q[2] - r);
    };
    return p;
}

FilletPair BicubicOnSEdge()
{
    const double edge[4][3] = {{0, 0, 0}, {10, 5, 0.5}, {20, -5, -0.5}, {30, 0, 0}};
    Surface floor, wall;
    floor.degreeU = floor.degreeV = wall.degreeU = wall.degreeV = 3;
    floor.countU = floor.countV = wall.countU = wall.countV = 4;
    floor.knotsU = floor.knotsV = wall.knotsU = wall.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    // The floor: u away from the edge towards -y, v along it (normal +z); its side
    // u = 0 is the edge.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double bump = i == 0 ? 0.0 : 0.5 * std::sin(1.3 * j + 0.7 * i);
            floor.poles.push_back({edge[j][0], edge[j][1] - 5.0 * i, edge[j][2] + bump});
        }
    }
    // The wall: u along the edge, v up (normal -y, towards the floor); its side v = 0
    // is the edge.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double lean = j == 0 ? 0.0 : 0.4 * std::cos(0.9 * i + 1.1 * j);
            wall.poles.push_back({edge[i][0] + lean, edge[i][1] + 0.3 * lean, edge[i][2] + 5.0 * j});
        }
    }
    FilletPair p;
    p.name = "bicubic pair on an S-shaped edge";
    p.first.name = "bicubic floor";
    p.first.faces.push_back(BoxFace(floor));
    p.second.name = "bicubic wall";
    p.second.faces.push_back(BoxFace(wall));
    p.firstToward = {0, 0, 1};
    p.secondToward = {0, -1, 0};
    p.chainEdges = 1;
    return p;
}

FilletPair BoxCorner(double size)
{
    FilletPair p;
    p.name = "box corner, two edges";
    p.first.name = "box floor";
    p.first.faces.push_back(BoxFace(Bilinear({0, 0, 0}, {size, 0, 0}, {0, size, 0})));
    p.second.name = "box walls";
    p.second.faces.push_back(BoxFace(Bilinear({0, 0, 0}, {0, 0, size}, {size, 0, 0})));  // y = 0, normal +y
    p.second.faces.push_back(BoxFace(Bilinear({0, 0, 0}, {0, size, 0}, {0, 0, size})));  // x = 0, normal +x
    p.firstToward = {0, 0, 1};
    p.secondToward = {0, 1, 0};
    p.chainEdges = 2;
    // The centre runs along x at (r, r) in y and z, and along y at (r, r) in x and z,
    // from the corner ball's centre (r, r, r) on.
    p.centreDistance = [](const std::array<double, 3>& q, double r) {
        const double alongX = std::hypot(std::max(0.0, r - q[0]), std::hypot(q[1] - r, q[2] - r));
        const double alongY = std::hypot(std::max(0.0, r - q[1]), std::hypot(q[0] - r, q[2] - r));
        return std::min(alongX, alongY);
    };
    p.centreDistanceHolds = [](const std::array<double, 3>& q, double r) { return std::max(q[0], q[1]) >= r; };
    return p;
}

FilletTwins BuildPair(const FilletPair& pair)
{
    FilletTwins t;
    t.name = pair.name;
    t.first = Build(pair.first);
    t.second = Build(pair.second);
    t.sign1 = SideSign(pair.first, pair.firstToward);
    t.sign2 = SideSign(pair.second, pair.secondToward);
    try {
        BRepBuilderAPI_Sewing sewing(1.0e-6);
        for (const TopoDS_Face& f : t.first.faces) sewing.Add(f);
        for (const TopoDS_Face& f : t.second.faces) sewing.Add(f);
        sewing.Perform();
        t.shell = sewing.SewedShape();
        for (const TopoDS_Face& f : t.first.faces) t.firstFaces.push_back(TopoDS::Face(sewing.Modified(f)));
        for (const TopoDS_Face& f : t.second.faces) t.secondFaces.push_back(TopoDS::Face(sewing.Modified(f)));
        TopTools_IndexedDataMapOfShapeListOfShape ancestors;
        TopExp::MapShapesAndAncestors(t.shell, TopAbs_EDGE, TopAbs_FACE, ancestors);
        for (int i = 1; i <= ancestors.Extent(); ++i) {
            bool inFirst = false, inSecond = false;
            for (TopTools_ListIteratorOfListOfShape it(ancestors(i)); it.More(); it.Next()) {
                inFirst = inFirst || Contains(t.firstFaces, it.Value());
                inSecond = inSecond || Contains(t.secondFaces, it.Value());
            }
            if (inFirst && inSecond) t.chain.push_back(TopoDS::Edge(ancestors.FindKey(i)));
        }
    } catch (const Standard_Failure& e) {
        throw std::runtime_error(std::string("fillet pair: sewing failed: ") + e.GetMessageString());
    }
    if (static_cast<int>(t.chain.size()) != pair.chainEdges) {
        throw std::runtime_error("fillet pair \"" + pair.name + "\": the sewn shell has " +
                                 std::to_string(t.chain.size()) + " edges between the supports, not " +
                                 std::to_string(pair.chainEdges));
    }
    return t;
}

}  // namespace OrvaneTestBreps
