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

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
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
// the one side the pieces are the polygon's inside (its area by the
// shoelace formula), on the other the plate around it, with points just
// inside and outside every edge on their sides.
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
        const std::size_t n = corners.size();
        double inside = 0.0;  // the shoelace area, counterclockwise positive
        for (std::size_t k = 0; k < n; ++k) {
            const Krx3DPoint& a = corners[k];
            const Krx3DPoint& b = corners[(k + 1) % n];
            inside += 0.5 * (a.GetX() * b.GetY() - b.GetX() * a.GetY());
        }
        ASSERT_GT(inside, 0.0);
        std::vector<Krx3DPoint> points(corners);
        points.push_back(corners.front());
        const HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(points));
        ASSERT_TRUE(wire);
        // Points a little inside and outside the middle of every edge (the
        // polygon runs counterclockwise: its inside lies left).
        auto beside = [&](std::size_t k, double offset) {
            const Krx3DPoint& a = corners[k];
            const Krx3DPoint& b = corners[(k + 1) % n];
            const double dx = b.GetX() - a.GetX(), dy = b.GetY() - a.GetY(), l = std::hypot(dx, dy);
            return Krx3DPoint(0.5 * (a.GetX() + b.GetX()) - offset * dy / l,
                              0.5 * (a.GetY() + b.GetY()) + offset * dx / l, 0.0);
        };
        for (std::size_t edge = 0; edge < n; ++edge) {
            int insides = 0;
            for (double towards : {1.0, -1.0}) {
                HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
                op.SetSidePoint(beside(edge, 0.05), Krx3DVector(0, 0, towards), 0);
                if (!op.Run()) {
                    ADD_FAILURE() << "refused: edge " << edge << " towards " << towards;
                    continue;
                }
                std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
                op.GetResults(pieces);
                const double area = Area(pieces);
                const bool keepsInside = Contains(pieces, beside(edge, 0.02));
                EXPECT_NEAR(area, keepsInside ? inside : 12.0 - inside, 1e-6)
                    << "edge " << edge << " towards " << towards;
                for (std::size_t k = 0; k < n; ++k) {
                    EXPECT_EQ(Contains(pieces, beside(k, 0.02)), keepsInside)
                        << "edge " << edge << " towards " << towards << " beside " << k;
                    EXPECT_NE(Contains(pieces, beside(k, -0.02)), keepsInside)
                        << "edge " << edge << " towards " << towards << " beside " << k;
                }
                insides += keepsInside ? 1 : 0;
            }
            EXPECT_EQ(insides, 1) << "edge " << edge;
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
