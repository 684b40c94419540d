// Trimming a body of joined faces at a wire that crosses the faces' common
// edges anywhere: a closed wire whatever point it starts at, its curves'
// joints on the common edge or not, and an open wire that runs into a face
// and stops inside it. Every face the wire runs through is cut along it (the
// kept pieces' areas against the closed form, points on either side of the
// wire), or the trim answers false; a face the wire runs through is never
// handed back whole.
#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"
#include "operators/profile/tests/TrimPlateFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrTopFaceImpl.h"

namespace {

class TrimBodyAtWireJoinedFaces : public TrimPlateTest {
protected:
    static HevKrRefPtr<HevKrTopBodyImpl> ImplOf(const HevKrRefPtr<HevKrTopBody>& body) {
        return body ? HevKrRefPtr<HevKrTopBodyImpl>(body->GetBodyImpl()) : nullptr;
    }
    // The plate x in [0, 4], y in [0, 3], z = 0, as the rectangles
    // [x0, x1] x [y0, y1] joined into one body.
    static HevKrRefPtr<HevKrTopBodyImpl> Panels(const std::vector<std::array<double, 4>>& boxes) {
        std::vector<HevKrRefPtr<HevKrTopObject>> faces;
        for (const auto& b : boxes) {
            faces.push_back(HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(UtilityTest::Bilinear(
                {b[0], b[2], 0}, {b[1], b[2], 0}, {b[0], b[3], 0}, {b[1], b[3], 0}))));
        }
        HevKrTopAssembleOperator assemble(faces, nullptr);
        assemble.SetTolerances(0.01, 0.001);
        if (!assemble.Execute()) return nullptr;
        HevKrRefPtr<HevKrTopObject> joined;
        int count = 0;
        assemble.GetResultInfo(joined, count);
        if (count != 1) return nullptr;
        return ImplOf(HevKrRefPtr<HevKrTopBody>(joined));
    }
    static double Area(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces) {
        double a = 0.0;
        for (const auto& piece : pieces) {
            HevKrTopBodyImpl::FaceList faces;
            piece->GetFaces(faces);
            for (const auto& f : faces) a += f->GetArea();
        }
        return a;
    }
    static bool Contains(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces, const Krx3DPoint& p) {
        for (const auto& piece : pieces) {
            const double d = piece->ClosestPoint(p);
            if (d >= 0.0 && d < 1e-6) return true;
        }
        return false;
    }
    // The point `offset` beside the middle of the closed polygon's edge k,
    // on its left.
    static Krx3DPoint Beside(const std::vector<Krx3DPoint>& corners, std::size_t k, double offset) {
        const std::size_t n = corners.size();
        const Krx3DPoint& a = corners[k % n];
        const Krx3DPoint& b = corners[(k + 1) % n];
        const double dx = b.GetX() - a.GetX(), dy = b.GetY() - a.GetY(), l = std::hypot(dx, dy);
        return Krx3DPoint(0.5 * (a.GetX() + b.GetX()) - offset * dy / l, 0.5 * (a.GetY() + b.GetY()) + offset * dx / l,
                          0.0);
    }
    // The plate of panels over [0, 4] x [0, 3] trimmed at the closed
    // polygon (counter-clockwise), the side point beside its edge `edge`,
    // the direction `towards` along z. A run that is built hands out one
    // valid body on one side of the polygon: its area that of the shoelace
    // formula (the plate's 12 less it, outside) within `allowed`, points
    // 0.02 either side of every edge on their sides, its free boundary the
    // polygon's perimeter (plus the plate's 14, outside) within 0.03, every
    // free edge within `tolerance` of the polygon or the plate's sides.
    // 1: the inside kept, 0: the outside, -1: refused (nothing handed out).
    static int TrimAtPolygon(const HevKrRefPtr<HevKrTopBodyImpl>& plate, const std::vector<Krx3DPoint>& corners,
                             std::size_t edge, double towards, double allowed, double tolerance) {
        const std::size_t n = corners.size();
        double inside = 0.0, perimeter = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            const Krx3DPoint& a = corners[k];
            const Krx3DPoint& b = corners[(k + 1) % n];
            inside += 0.5 * (a.GetX() * b.GetY() - b.GetX() * a.GetY());
            perimeter += a.DistanceTo(b);
        }
        EXPECT_GT(inside, 0.0);
        std::vector<Krx3DPoint> points(corners);
        points.push_back(corners.front());
        const HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(points));
        EXPECT_TRUE(wire);
        if (!wire) return -1;
        // The distance from a point to the polygon and to the plate's sides.
        auto offOutline = [&](const Krx3DPoint& p, bool withPlate) {
            double best = HUGE_VAL;
            for (std::size_t k = 0; k < n; ++k) {
                const Krx3DPoint& a = corners[k];
                const Krx3DPoint& b = corners[(k + 1) % n];
                const double ex = b.GetX() - a.GetX(), ey = b.GetY() - a.GetY();
                double t = ((p.GetX() - a.GetX()) * ex + (p.GetY() - a.GetY()) * ey) / (ex * ex + ey * ey);
                t = std::clamp(t, 0.0, 1.0);
                best = std::min(best, std::hypot(p.GetX() - a.GetX() - t * ex, p.GetY() - a.GetY() - t * ey) +
                                          std::fabs(p.GetZ()));
            }
            if (withPlate) {
                const double x = p.GetX(), y = p.GetY();
                const double sides =
                    std::min(std::min(std::fabs(x), std::fabs(4.0 - x)), std::min(std::fabs(y), std::fabs(3.0 - y)));
                best = std::min(best, sides + std::fabs(p.GetZ()));
            }
            return best;
        };
        HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
        op.SetSidePoint(Beside(corners, edge, 0.05), Krx3DVector(0, 0, towards), 0);
        const bool ran = op.Run();
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
        op.GetResults(pieces);
        if (!ran) {
            EXPECT_TRUE(pieces.empty());
            return -1;
        }
        const ON_Brep* brep = pieces.size() == 1 ? pieces[0]->GetBrep().object : nullptr;
        if (brep == nullptr) {
            ADD_FAILURE() << pieces.size() << " pieces (area " << Area(pieces) << ")";
            return -1;
        }
        EXPECT_TRUE(brep->IsValid());
        const bool keepsInside = Contains(pieces, Beside(corners, edge, 0.02));
        EXPECT_NEAR(Area(pieces), keepsInside ? inside : 12.0 - inside, allowed);
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_EQ(Contains(pieces, Beside(corners, k, 0.02)), keepsInside) << "beside " << k;
            EXPECT_NE(Contains(pieces, Beside(corners, k, -0.02)), keepsInside) << "beside " << k;
        }
        double freeLength = 0.0, farthest = 0.0;
        for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
            const ON_BrepEdge& e = brep->m_E[ei];
            double l = 0.0;
            if (e.m_ti.Count() != 1 || !e.GetLength(&l)) continue;
            freeLength += l;
            for (int s = 0; s <= 4; ++s) {
                const ON_3dPoint q = e.PointAt(e.Domain().ParameterAt(s / 4.0));
                farthest = std::max(farthest, offOutline(Krx3DPoint(q.x, q.y, q.z), !keepsInside));
            }
        }
        EXPECT_LE(farthest, tolerance);
        EXPECT_NEAR(freeLength, keepsInside ? perimeter : perimeter + 14.0, 0.03);
        return keepsInside ? 1 : 0;
    }
    // The trim at the polygon with the side point beside its edge `edge`,
    // the direction along the plate's normal and against it: each built as
    // TrimAtPolygon checks, one keeping the inside and one the outside.
    static void ExpectEitherSideKept(const HevKrRefPtr<HevKrTopBodyImpl>& plate, const std::vector<Krx3DPoint>& corners,
                                     std::size_t edge, double allowed, double tolerance) {
        int insides = 0;
        for (const double towards : {1.0, -1.0}) {
            SCOPED_TRACE("edge " + std::to_string(edge) + " towards " + std::to_string(int(towards)));
            const int kept = TrimAtPolygon(plate, corners, edge, towards, allowed, tolerance);
            EXPECT_GE(kept, 0) << "refused";
            insides += kept == 1 ? 1 : 0;
        }
        EXPECT_EQ(insides, 1) << "edge " << edge;
    }
};

// A closed polygon on the plate of two faces joined along x = 2: the
// square [1, 3] x [0.5, 2.5] and the diamond with its corners at (2, 0.5),
// (3, 1.5), (2, 2.5), (1, 1.5) (two of them on the common edge), each
// starting in the left face, in the right face, or where it crosses the
// common edge. Kept on the one side it is the polygon's inside (4 and 2 in
// closed form), on the other the plate around it; both faces are cut.
TEST_F(TrimBodyAtWireJoinedFaces, AClosedWireCutsBothFacesWhereverItStarts) {
    const std::vector<Krx3DPoint> square{{1, 0.5, 0}, {3, 0.5, 0}, {3, 2.5, 0}, {1, 2.5, 0}};
    const std::vector<Krx3DPoint> diamond{{2, 0.5, 0}, {3, 1.5, 0}, {2, 2.5, 0}, {1, 1.5, 0}};
    const struct {
        const char* name;
        const std::vector<Krx3DPoint>* corners;
        Krx3DPoint start;  // on the polygon, before corner `first`
        int first;
        double inside;
    } cases[] = {
        {"square from the left face", &square, {1, 1.5, 0}, 0, 4.0},
        {"square from the right face", &square, {3, 1.0, 0}, 2, 4.0},
        {"square from the common edge", &square, {2, 0.5, 0}, 1, 4.0},
        {"diamond from the left face", &diamond, {1.5, 1.0, 0}, 0, 2.0},
        {"diamond from the right face", &diamond, {2.5, 2.0, 0}, 2, 2.0},
        {"diamond from a corner on the common edge", &diamond, {2, 0.5, 0}, 1, 2.0},
    };
    const HevKrRefPtr<HevKrTopBodyImpl> plate = Panels({{0, 2, 0, 3}, {2, 4, 0, 3}});
    ASSERT_TRUE(plate);
    ASSERT_EQ(plate->GetNumberOfFaces(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Krx3DPoint> points{c.start};
        for (size_t k = 0; k < c.corners->size(); ++k) {
            const Krx3DPoint& p = (*c.corners)[(size_t(c.first) + k) % c.corners->size()];
            if (p.DistanceTo(points.back()) > 1e-9) points.push_back(p);
        }
        points.push_back(c.start);
        const HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(points));
        ASSERT_TRUE(wire);
        double total = 0.0;
        int insides = 0;
        // The side point on the polygon's left side, the direction along
        // the plate's normal or against it: the one side, then the other.
        for (double towards : {1.0, -1.0}) {
            HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
            op.SetSidePoint(Krx3DPoint(c.corners == &square ? 1.0 : 1.5, c.corners == &square ? 1.5 : 1.0, 0),
                            Krx3DVector(0, 0, towards), 0);
            ASSERT_TRUE(op.Run()) << towards;
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
            op.GetResults(pieces);
            const double area = Area(pieces);
            const bool inside = Contains(pieces, Krx3DPoint(2.0, 1.5, 0));
            std::printf("%-42s towards %2.0f: %zu piece(s), area %.6f, holds the middle %d\n", c.name, towards,
                        pieces.size(), area, int(inside));
            EXPECT_NEAR(area, inside ? c.inside : 12.0 - c.inside, 1e-6) << towards;
            // Either side of the wire in each face: inside near the middle,
            // outside at the plate's corners.
            for (const Krx3DPoint& in : {Krx3DPoint(1.9, 1.5, 0), Krx3DPoint(2.1, 1.5, 0)}) {
                EXPECT_EQ(Contains(pieces, in), inside) << towards;
            }
            for (const Krx3DPoint& out : {Krx3DPoint(0.2, 0.2, 0), Krx3DPoint(3.8, 2.8, 0)}) {
                EXPECT_NE(Contains(pieces, out), inside) << towards;
            }
            total += area;
            insides += inside ? 1 : 0;
        }
        EXPECT_EQ(insides, 1);
        EXPECT_NEAR(total, 12.0, 1e-6);
    }
}

// A closed polygon across a plate of many panels: each panel's copy of the
// wire is opened away from it and keeps only the run of edges near it, so
// the side the trim keeps is told on a run that may or may not hold the
// edge nearest the side point. Polygons of several shapes (a tilted
// octagon, a long thin hexagon, a triangle) over grids of 2 x 2 up to 7 x 2 and 5 x 3
// panels, the side point beside each edge in turn, on the inside of the
// polygon, the direction along the plate's normal or against it: kept on
// the one side the result is one valid body, the polygon's inside (its area
// by the shoelace formula), on the other the plate around it, with points
// just inside and outside every edge on their sides and its free boundary
// the polygon's (and the plate's) outline.
TEST_F(TrimBodyAtWireJoinedFaces, AClosedWireAcrossManyPanelsKeepsTheSideOfItsSidePointWhereverThatLies) {
    const double kPi = 3.14159265358979323846;
    std::vector<Krx3DPoint> octagon, hexagon;
    for (int k = 0; k < 8; ++k) {
        const double a = 0.3 + 2.0 * kPi * k / 8.0;
        octagon.emplace_back(2.0 + 1.4 * std::cos(a), 1.5 + 1.1 * std::sin(a), 0.0);
    }
    for (int k = 0; k < 6; ++k) {
        const double a = 0.1 + 2.0 * kPi * k / 6.0;
        hexagon.emplace_back(2.0 + 1.8 * std::cos(a), 1.5 + 0.5 * std::sin(a), 0.0);
    }
    const std::vector<Krx3DPoint> triangle{{0.4, 0.3, 0}, {3.7, 1.1, 0}, {1.3, 2.8, 0}};
    const struct {
        const char* name;
        const std::vector<Krx3DPoint>* corners;
        int across, up;  // the grid of panels over [0, 4] x [0, 3]
    } cases[] = {
        {"octagon on 2 x 2 panels", &octagon, 2, 2},
        {"octagon on 7 x 2 panels", &octagon, 7, 2},
        {"thin hexagon on 5 x 3 panels", &hexagon, 5, 3},
        {"triangle on 4 x 4 panels", &triangle, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::array<double, 4>> boxes;
        for (int i = 0; i < c.across; ++i) {
            for (int j = 0; j < c.up; ++j) {
                boxes.push_back({4.0 * i / c.across, 4.0 * (i + 1) / c.across, 3.0 * j / c.up, 3.0 * (j + 1) / c.up});
            }
        }
        const HevKrRefPtr<HevKrTopBodyImpl> plate = Panels(boxes);
        ASSERT_TRUE(plate);
        ASSERT_EQ(plate->GetNumberOfFaces(), c.across * c.up);
        const std::vector<Krx3DPoint>& corners = *c.corners;
        for (std::size_t edge = 0; edge < corners.size(); ++edge) {
            ExpectEitherSideKept(plate, corners, edge, 1e-6, 0.01);
        }
    }
}

// An octagon on a plate of 6 x 2 or 6 x 4 panels with one vertex a distance
// d from a panel joint, short of it (d < 0) or past it into the next panel
// (d > 0), the joint running along y or along x, the vertex pointing across
// the joint or at a slant, near a joint's middle or not; the other vertices
// keep clear of every joint. Kept on either side (the side point beside the
// edges on either side of that vertex and one edge away from it, the
// direction along the normal and against it), the trim hands out one valid
// body: the octagon's inside or the plate around it, its area that of the
// shoelace formula (plate area minus it outside), its free boundary the
// octagon's perimeter (plus the plate's outside), every free edge on the
// octagon or the plate's sides. Within the tolerance the trim may leave out
// a sliver narrower than the tolerance past a joint (area below the
// tolerance squared), and within the crossing distance of the joint it
// takes the vertex onto the joint, which turns its two edges by up to d:
// the area may differ by that much and no more. Also the octagon of the
// tilted-polygon test across 6 panels, several of its vertices within 0.01
// of a joint.
TEST_F(TrimBodyAtWireJoinedFaces, AnOctagonWithAVertexBesideAPanelJointKeepsEitherSideWhereverTheVertexLies) {
    const double kPi = 3.14159265358979323846;
    const double tolerance = 0.01;  // the trim's own
    const double snapReach = 0.001;  // within it a vertex lies on the joint
    struct Octagon {
        std::string name;
        int up;  // panel rows; 6 columns over [0, 4] x [0, 3]
        std::vector<Krx3DPoint> corners;
        int vertex;  // the one beside a joint (-1: none named)
        double d;
    };
    std::vector<Octagon> octagons;
    const struct {
        const char* name;
        int up;
        bool jointAlongY;  // the joint x = const (else y = const)
        double joint, along;
        int vertex;
        double radius, turn;
    } families[] = {
        {"joint x = 10/3, 6 x 2, vertex pointing across", 2, true, 10.0 / 3.0, 1.6, 0, 0.9, -0.02},
        {"joint x = 10/3, 6 x 4", 4, true, 10.0 / 3.0, 1.6, 0, 0.51, 0.0},
        {"joint x = 2/3 from the right", 4, true, 2.0 / 3.0, 1.6, 4, 0.51, 0.0},
        {"joint x = 10/3 at the middle of a panel's edge", 4, true, 10.0 / 3.0, 1.875, 0, 0.9, 0.02},
        {"joint y = 2.25 from below", 4, false, 2.25, 2.15, 2, 0.98, 0.0},
        {"joint y = 1.5 from above", 2, false, 1.5, 2.3, 6, 0.63, -0.05},
        {"joint x = 8/3, the vertex pointing at 41 degrees", 4, true, 8.0 / 3.0, 2.3, 1, 1.24, -0.07},
    };
    for (const auto& f : families) {
        for (const double d : {-0.05, -0.01, -0.004, -0.001, -0.0005, 0.0, 0.0005, 0.001, 0.004, 0.01, 0.05}) {
            const double at = f.turn + 2.0 * kPi * f.vertex / 8.0;
            const double across = f.jointAlongY ? std::cos(at) : std::sin(at);
            const double sign = across > 0.0 ? 1.0 : -1.0;
            const double vx = f.jointAlongY ? f.joint + sign * d : f.along;
            const double vy = f.jointAlongY ? f.along : f.joint + sign * d;
            const double cx = vx - f.radius * std::cos(at), cy = vy - f.radius * std::sin(at);
            Octagon o{std::string(f.name) + ", d " + std::to_string(d), f.up, {}, f.vertex, d};
            for (int k = 0; k < 8; ++k) {
                const double a = f.turn + 2.0 * kPi * k / 8.0;
                o.corners.emplace_back(cx + f.radius * std::cos(a), cy + f.radius * std::sin(a), 0.0);
            }
            octagons.push_back(o);
        }
    }
    for (const int up : {2, 4}) {
        Octagon o{"the tilted octagon across 6 x " + std::to_string(up), up, {}, -1, 0.0};
        for (int k = 0; k < 8; ++k) {
            const double a = 0.3 + 2.0 * kPi * k / 8.0;
            o.corners.emplace_back(2.0 + 1.4 * std::cos(a), 1.5 + 1.1 * std::sin(a), 0.0);
        }
        octagons.push_back(o);
    }
    HevKrRefPtr<HevKrTopBodyImpl> plates[5];
    for (const Octagon& o : octagons) {
        SCOPED_TRACE(o.name);
        HevKrRefPtr<HevKrTopBodyImpl>& plate = plates[o.up];
        if (!plate) {
            std::vector<std::array<double, 4>> boxes;
            for (int i = 0; i < 6; ++i) {
                for (int j = 0; j < o.up; ++j) {
                    boxes.push_back({4.0 * i / 6, 4.0 * (i + 1) / 6, 3.0 * j / o.up, 3.0 * (j + 1) / o.up});
                }
            }
            plate = Panels(boxes);
        }
        ASSERT_TRUE(plate);
        const std::vector<Krx3DPoint>& corners = o.corners;
        const std::size_t n = corners.size();
        // The case as designed: every other vertex clear of the joints.
        if (o.vertex >= 0) {
            for (std::size_t k = 0; k < n; ++k) {
                if (int(k) == o.vertex) continue;
                const double x = corners[k].GetX(), y = corners[k].GetY();
                ASSERT_GT(std::min({x, 4.0 - x, y, 3.0 - y}), 0.05) << k;
                for (int i = 1; i < 6; ++i) ASSERT_GT(std::fabs(x - 4.0 * i / 6), 0.05) << k;
                for (int j = 1; j < o.up; ++j) ASSERT_GT(std::fabs(y - 3.0 * j / o.up), 0.05) << k;
            }
        }
        // How far the kept area may lie from the closed form: slivers below
        // the tolerance squared, and a vertex taken onto the joint turning
        // its two edges about their other ends.
        double allowed = 2.0 * tolerance * tolerance;
        if (o.vertex >= 0 && std::fabs(o.d) <= snapReach) {
            const std::size_t v = std::size_t(o.vertex);
            allowed += 0.5 * std::fabs(o.d) *
                       (corners[v].DistanceTo(corners[(v + 1) % n]) + corners[v].DistanceTo(corners[(v + n - 1) % n]));
        }
        const std::size_t v = o.vertex >= 0 ? std::size_t(o.vertex) : 0;
        for (const std::size_t edge : {v, v + n - 1, v + 3}) {
            ExpectEitherSideKept(plate, corners, edge % n, allowed, tolerance);
        }
    }
}

// A comb: a closed polygon whose spine lies in the upper row of panels and
// whose teeth reach down across the joint y = 1.5 into the lower row, so
// that a panel of the lower row is crossed by two to five teeth (four to
// ten crossings of its boundary), each tooth a piece of its own inside the
// panel or a notch of the piece outside. The teeth all in one panel of a
// plate of 6 x 2, spread over several of its panels, or across the lower
// half of a plate of two faces; pointing down or, mirrored, up; the
// polygon starting at any of its vertices. Kept on either side, the result
// is one valid body as the closed form has it (see TrimAtPolygon).
TEST_F(TrimBodyAtWireJoinedFaces, AClosedWireCrossingAPanelManyTimesKeepsEitherSideWhereverItStarts) {
    const struct {
        const char* name;
        int across;  // panel columns; the rows are split at y = 1.5
        std::vector<double> teeth;  // each tooth's left side
        double width;
    } combs[] = {
        {"three teeth in one panel of 6 x 2", 6, {1.40, 1.58, 1.76}, 0.08},
        {"four teeth in one panel of 6 x 2", 6, {1.38, 1.52, 1.66, 1.80}, 0.07},
        {"two teeth in one panel, two in the next", 6, {1.45, 1.75, 2.10, 2.40}, 0.1},
        {"three teeth across the lower of two faces", 1, {0.6, 1.7, 2.9}, 0.35},
        {"five teeth across the lower of two faces", 1, {0.5, 1.1, 1.7, 2.3, 2.9}, 0.3},
    };
    for (const auto& comb : combs) {
        std::vector<std::array<double, 4>> boxes;
        for (int i = 0; i < comb.across; ++i) {
            for (int j = 0; j < 2; ++j) {
                boxes.push_back({4.0 * i / comb.across, 4.0 * (i + 1) / comb.across, 1.5 * j, 1.5 * (j + 1)});
            }
        }
        const HevKrRefPtr<HevKrTopBodyImpl> plate = Panels(boxes);
        ASSERT_TRUE(plate);
        // Counter-clockwise: along each tooth's foot, up its right side,
        // along the spine's underside to the next tooth, and back along the
        // spine's top to the first tooth's left side.
        const double foot = 0.8, under = 1.9, top = 2.6;
        std::vector<Krx3DPoint> down;
        for (std::size_t i = 0; i < comb.teeth.size(); ++i) {
            const double x = comb.teeth[i];
            down.emplace_back(x, foot, 0.0);
            down.emplace_back(x + comb.width, foot, 0.0);
            if (i + 1 < comb.teeth.size()) {
                down.emplace_back(x + comb.width, under, 0.0);
                down.emplace_back(comb.teeth[i + 1], under, 0.0);
            }
        }
        down.emplace_back(comb.teeth.back() + comb.width, top, 0.0);
        down.emplace_back(comb.teeth.front(), top, 0.0);
        // Mirrored in y = 1.5 (and walked back to stay counter-clockwise).
        std::vector<Krx3DPoint> up;
        for (auto k = down.rbegin(); k != down.rend(); ++k) up.emplace_back(k->GetX(), 3.0 - k->GetY(), 0.0);
        for (const auto* shape : {&down, &up}) {
            const std::size_t n = shape->size();
            for (std::size_t start = 0; start < n; start += 3) {
                SCOPED_TRACE(std::string(comb.name) + (shape == &up ? ", pointing up" : ", pointing down") +
                             ", starting at vertex " + std::to_string(start));
                std::vector<Krx3DPoint> corners(shape->begin() + long(start), shape->end());
                corners.insert(corners.end(), shape->begin(), shape->begin() + long(start));
                // The side point beside a tooth's foot, its side and the spine.
                for (const std::size_t edge : {(n - start) % n, (n - start + 1) % n, (2 * n - start - 1) % n}) {
                    ExpectEitherSideKept(plate, corners, edge, 1e-6, 0.01);
                }
            }
        }
    }
}

// A closed polygon with one edge lying along a joint between two panels,
// exactly or a hair off it (1e-7 to 0.003, on either side): a rectangle
// or a triangle beside the joint x = 2 (either face), a step whose upright
// edge runs along part of the joint and whose other edges cross it, the
// same beside the joint y = 1.5, and a rectangle along x = 2 on a plate of
// 2 x 2 panels whose joint y = 1.5 meets it halfway. Kept on either side
// (the side point beside the edge along the joint and beside another), the
// trim hands out one valid body as TrimAtPolygon checks it: the polygon or
// the plate around it, its free boundary the polygon's, its area within the
// strip between the edge and where it is cut, moved off the joint to half
// the trim tolerance (0.005) beside it: (|d| + 0.005) times its length.
TEST_F(TrimBodyAtWireJoinedFaces, AClosedWireWithAnEdgeAlongAJointKeepsEitherSideWhereverTheEdgeLies) {
    struct Shape {
        const char* name;
        std::vector<std::array<double, 4>> panels;
        // The corners, counter-clockwise, the joint's offset d added to x
        // (or to y) where `moved` is 1 (2 for y).
        std::vector<std::array<double, 3>> corners;
        std::size_t edge;  // the one along the joint
        std::size_t other;
    };
    const std::vector<std::array<double, 4>> two{{0, 2, 0, 3}, {2, 4, 0, 3}};
    const std::vector<std::array<double, 4>> rows{{0, 4, 0, 1.5}, {0, 4, 1.5, 3}};
    const std::vector<std::array<double, 4>> four{{0, 2, 0, 1.5}, {2, 4, 0, 1.5}, {0, 2, 1.5, 3}, {2, 4, 1.5, 3}};
    const Shape shapes[] = {
        {"rectangle right of x = 2", two, {{2, 0.5, 1}, {3, 0.5, 0}, {3, 2.5, 0}, {2, 2.5, 1}}, 3, 1},
        {"rectangle left of x = 2", two, {{1, 0.5, 0}, {2, 0.5, 1}, {2, 2.5, 1}, {1, 2.5, 0}}, 1, 2},
        {"triangle right of x = 2", two, {{2, 0.4, 1}, {3.3, 1.2, 0}, {2, 2.6, 1}}, 2, 0},
        {"step across x = 2", two, {{1, 0.5, 0}, {2, 0.5, 1}, {2, 1.5, 1}, {3, 1.5, 0}, {3, 2.5, 0}, {1, 2.5, 0}}, 1, 4},
        {"rectangle below y = 1.5", rows, {{0.5, 0.4, 0}, {3.5, 0.4, 0}, {3.5, 1.5, 2}, {0.5, 1.5, 2}}, 2, 1},
        {"step across y = 1.5", rows, {{0.5, 0.4, 0}, {2.5, 0.4, 0}, {2.5, 1.5, 2}, {3.5, 1.5, 2}, {3.5, 2.5, 0},
                                        {0.5, 2.5, 0}}, 2, 4},
        {"rectangle right of x = 2 across y = 1.5", four, {{2, 0.5, 1}, {3, 0.5, 0}, {3, 2.5, 0}, {2, 2.5, 1}}, 3, 0},
    };
    for (const Shape& s : shapes) {
        const HevKrRefPtr<HevKrTopBodyImpl> plate = Panels(s.panels);
        ASSERT_TRUE(plate);
        for (const double d : {0.0, 1e-7, -1e-7, 1e-5, -1e-5, 1e-4, -1e-4, 0.0005, -0.0005, 0.001, -0.001, 0.002, -0.002,
                               0.0025, -0.0025, 0.003, -0.003}) {
            SCOPED_TRACE(std::string(s.name) + ", d " + std::to_string(d));
            std::vector<Krx3DPoint> corners;
            for (const auto& c : s.corners) {
                corners.emplace_back(c[0] + (c[2] == 1 ? d : 0.0), c[1] + (c[2] == 2 ? d : 0.0), 0.0);
            }
            const std::size_t n = corners.size();
            const double length = corners[s.edge].DistanceTo(corners[(s.edge + 1) % n]);
            // The edge is cut as moved off the joint to half the trim
            // tolerance beside it, on either side.
            const double allowed = (std::fabs(d) + 0.005) * length + 1e-6;
            for (const std::size_t edge : {s.edge, s.other}) ExpectEitherSideKept(plate, corners, edge, allowed, 0.01);
        }
    }
}

// An open polyline across a plate of two faces whose middle stretch runs
// along their joint, exactly or a hair off it: from beyond the left side
// along y = 1 to the joint x = 2 + d, up it to y = 2 and on along y = 2 past
// the right side (and the same turned a quarter about the plate's middle,
// across the joint y = 1.5). Kept on either side, the trim hands out the
// plate below the polyline or above it, one piece whose area is the closed
// form's (6 below) within the strip between the stretch and where it is
// cut, moved off the joint to half the trim tolerance, and points 0.05 off
// each stretch on their sides.
TEST_F(TrimBodyAtWireJoinedFaces, AnOpenWireWithAStretchAlongAJointCutsBothFacesAsMovedOffIt) {
    for (const bool turned : {false, true}) {
        // A point of the unturned plate [0, 4] x [0, 3] on the turned one: the
        // plate x in [0.5, 3.5], y in [-0.5, 3.5] (z = 0) about (2, 1.5).
        const auto place = [&](double x, double y) {
            return turned ? Krx3DPoint(2.0 - (y - 1.5), 1.5 + (x - 2.0), 0.0) : Krx3DPoint(x, y, 0.0);
        };
        const HevKrRefPtr<HevKrTopBodyImpl> plate =
            turned ? Panels({{0.5, 3.5, -0.5, 1.5}, {0.5, 3.5, 1.5, 3.5}}) : Panels({{0, 2, 0, 3}, {2, 4, 0, 3}});
        ASSERT_TRUE(plate);
        const double whole = 12.0;
        for (const double d : {0.0, 1e-7, -1e-7, 1e-4, -1e-4, 0.0005, -0.0005, 0.002, -0.002}) {
            SCOPED_TRACE(std::string(turned ? "across y = 1.5" : "across x = 2") + ", d " + std::to_string(d));
            const std::vector<Krx3DPoint> points{place(-0.5, 1), place(2 + d, 1), place(2 + d, 2), place(4.5, 2)};
            const HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(points));
            ASSERT_TRUE(wire);
            // Below the polyline: 2 x 1 left of the joint, 2 x 2 right of it.
            const double below = (2.0 + d) * 1.0 + (2.0 - d) * 2.0;
            int belowRuns = 0;
            for (const double towards : {1.0, -1.0}) {
                HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
                op.SetSidePoint(place(1.0, 0.95), Krx3DVector(0, 0, towards), 0);
                ASSERT_TRUE(op.Run()) << towards;
                std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
                op.GetResults(pieces);
                ASSERT_EQ(pieces.size(), 1u) << towards;
                const ON_Brep* brep = pieces[0]->GetBrep().object;
                ASSERT_TRUE(brep != nullptr);
                EXPECT_TRUE(brep->IsValid());
                const bool keepsBelow = Contains(pieces, place(1.0, 0.95));
                const double area = Area(pieces);
                std::printf("%s, d %g, towards %2.0f: area %.6f, keeps below %d\n", turned ? "across y" : "across x",
                            d, towards, area, int(keepsBelow));
                EXPECT_NEAR(area, keepsBelow ? below : whole - below, (std::fabs(d) + 0.005) * 1.0 + 1e-6);
                // Beside each stretch: below it, then above it.
                const Krx3DPoint under[] = {place(1.0, 0.95), place(2.05, 1.5), place(3.0, 1.95)};
                const Krx3DPoint over[] = {place(1.0, 1.05), place(1.95, 1.5), place(3.0, 2.05)};
                for (const Krx3DPoint& p : under) EXPECT_EQ(Contains(pieces, p), keepsBelow) << towards;
                for (const Krx3DPoint& p : over) EXPECT_NE(Contains(pieces, p), keepsBelow) << towards;
                belowRuns += keepsBelow ? 1 : 0;
            }
            EXPECT_EQ(belowRuns, 1);
        }
    }
}

// An open wire that enters the lower face across the common edge y = 1.5
// and stops inside it, at one end or at both: no cut along it separates the
// body, so the trim answers false and hands out nothing, whichever side is
// asked for; never the lower face whole beside the upper face cut, with the
// wire's ends left as a slit.
TEST_F(TrimBodyAtWireJoinedFaces, AWireStoppingInsideAFaceIsNoCut) {
    const HevKrRefPtr<HevKrTopBodyImpl> plate = Panels({{0, 4, 0, 1.5}, {0, 4, 1.5, 3}});
    ASSERT_TRUE(plate);
    const struct {
        const char* name;
        std::vector<Krx3DPoint> points;
    } cases[] = {
        {"stopping inside at both ends", {{0.5, 1.0, 0}, {1, 2, 0}, {3, 2, 0}, {3.5, 1.0, 0}}},
        {"stopping inside at its end", {{-1, 2, 0}, {3, 2, 0}, {3.5, 1.0, 0}}},
        {"stopping inside, crossing at a joint", {{0.5, 1.0, 0}, {1, 1.5, 0}, {1, 2, 0}, {3, 2, 0}, {3.5, 1.0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(c.points));
        for (double towards : {1.0, -1.0}) {
            HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
            op.SetSidePoint(Krx3DPoint(2, 2, 0), Krx3DVector(0, 0, towards), 0);
            const bool ran = op.Run();
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
            op.GetResults(pieces);
            std::printf("%-38s towards %2.0f: run %d, %zu piece(s), area %.6f\n", c.name, towards, int(ran),
                        pieces.size(), Area(pieces));
            EXPECT_FALSE(ran) << towards;
            EXPECT_TRUE(pieces.empty()) << towards;
        }
    }
}

// An open zigzag across a plate split into upright panels, some of them with
// their surface's normal turned down (the body turns those faces round, so
// that one run cuts them along the wire as given and the others along it
// turned round): random panel widths, random zigzags from beyond the left
// side to beyond the right, some joints on the panels' common edges. Kept
// on the one side and then the other, the pieces are the plate below the
// zigzag and above it, their areas against the closed form (the trapezoids
// under the zigzag), every panel cut, points just below and above the
// zigzag in each panel on their sides.
TEST_F(TrimBodyAtWireJoinedFaces, AnOpenZigzagCutsEveryPanelWhicheverWayItsFaceRuns) {
    std::mt19937 random(20270102);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE(trial);
        const int panels = 3 + trial;
        std::vector<double> breaks{0.0};
        for (int k = 1; k < panels; ++k) breaks.push_back(4.0 * (k + 0.6 * (unit(random) - 0.5)) / panels);
        breaks.push_back(4.0);
        std::vector<HevKrRefPtr<HevKrTopObject>> faces;
        for (int k = 0; k < panels; ++k) {
            const double x0 = breaks[size_t(k)], x1 = breaks[size_t(k) + 1];
            // Every other panel from the third on has its normal turned down.
            const bool down = k % 2 == 0 && k >= 2;
            faces.push_back(HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(
                down ? UtilityTest::Bilinear({x0, 0, 0}, {x0, 3, 0}, {x1, 0, 0}, {x1, 3, 0})
                     : UtilityTest::Bilinear({x0, 0, 0}, {x1, 0, 0}, {x0, 3, 0}, {x1, 3, 0}))));
        }
        HevKrTopAssembleOperator assemble(faces, nullptr);
        assemble.SetTolerances(0.01, 0.001);
        ASSERT_TRUE(assemble.Execute());
        HevKrRefPtr<HevKrTopObject> joined;
        int count = 0;
        assemble.GetResultInfo(joined, count);
        ASSERT_EQ(count, 1);
        const HevKrRefPtr<HevKrTopBodyImpl> plate = ImplOf(HevKrRefPtr<HevKrTopBody>(joined));
        ASSERT_TRUE(plate);
        ASSERT_EQ(plate->GetNumberOfFaces(), panels);

        // The zigzag: x rising from -0.5 to 4.5 in jittered steps, y in
        // [0.4, 2.6]; an inner joint within a quarter step of a common edge
        // moved onto it (x keeps rising: a joint moves by less than the
        // room the jitter leaves to its neighbours).
        std::vector<Krx3DPoint> points;
        const int steps = 8 + 2 * trial;
        const double step = 5.0 / steps;
        for (int i = 0; i <= steps; ++i) {
            const bool inner = i > 0 && i < steps;
            double x = -0.5 + step * (i + (inner ? 0.7 * (unit(random) - 0.5) : 0.0));
            for (size_t k = 1; inner && k + 1 < breaks.size(); ++k) {
                if (std::fabs(breaks[k] - x) < 0.25 * step) x = breaks[k];
            }
            points.push_back({x, 0.4 + 2.2 * unit(random), 0});
        }
        const auto height = [&](double x) {
            for (size_t i = 0; i + 1 < points.size(); ++i) {
                const Krx3DPoint& a = points[i];
                const Krx3DPoint& b = points[i + 1];
                if (x >= a[0] && x <= b[0]) return a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]);
            }
            return 0.0;
        };
        // The area under the zigzag over [0, 4]: the trapezoids between the
        // plate's sides and the joints inside them.
        std::vector<double> xs{0.0};
        for (const Krx3DPoint& p : points) {
            if (p[0] > 0.0 && p[0] < 4.0) xs.push_back(p[0]);
        }
        xs.push_back(4.0);
        double below = 0.0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) below += 0.5 * (height(xs[i]) + height(xs[i + 1])) * (xs[i + 1] - xs[i]);

        const HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(points));
        ASSERT_TRUE(wire);
        const Krx3DPoint side = points[1] + (points[2] - points[1]) * 0.5;
        int belowRuns = 0;
        for (double towards : {1.0, -1.0}) {
            HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
            op.SetSidePoint(side, Krx3DVector(0, 0, towards), 0);
            ASSERT_TRUE(op.Run()) << towards;
            // Cut face by face, not by the host.
            EXPECT_FALSE(op.GetCutter()) << towards;
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
            op.GetResults(pieces);
            const double area = Area(pieces);
            const bool keepsBelow = Contains(pieces, Krx3DPoint(0.5 * (breaks[0] + breaks[1]),
                                                                0.5 * height(0.5 * (breaks[0] + breaks[1])), 0));
            std::printf("%d panels, %zu joints, towards %2.0f: area %.9f, below %.9f, keeps below %d\n", panels,
                        points.size(), towards, area, below, int(keepsBelow));
            EXPECT_NEAR(area, keepsBelow ? below : 12.0 - below, 1e-6) << towards;
            belowRuns += keepsBelow ? 1 : 0;
            for (int k = 0; k < panels; ++k) {
                const double x = 0.5 * (breaks[size_t(k)] + breaks[size_t(k) + 1]);
                const double y = height(x);
                EXPECT_EQ(Contains(pieces, Krx3DPoint(x, y - 0.05, 0)), keepsBelow) << towards << " panel " << k;
                EXPECT_NE(Contains(pieces, Krx3DPoint(x, y + 0.05, 0)), keepsBelow) << towards << " panel " << k;
            }
        }
        EXPECT_EQ(belowRuns, 1);
    }
}

}  // namespace
