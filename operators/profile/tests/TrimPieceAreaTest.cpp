// The sliver test of cut pieces: the area bounds taken from a piece's trims
// hold the area OpenCASCADE measures on the same face, and the answer told
// from them is the one of the measures, on pieces of every kind near and far
// from the bound: strips and lenses beside an edge, rings, bands on a
// cylinder, triangles on a bulging and on random bicubic patches.
#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"
#include "operators/profile/tests/TrimPlateFixture.h"

#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/host/algorithms/rhino_algorithms.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace trim_piece_area_test {

using OrvaneTestBreps::Curve2d;
using OrvaneTestBreps::Loop;
using OrvaneTestBreps::Surface;

const double kPi = 3.14159265358979323846;
// The bound of a cut with a trim tolerance of 0.01.
const double kLeast = 1e-4;

struct Piece {
    std::string name;
    Surface surface;
    std::vector<Loop> loops;
};

Surface Plane() {
    // x in [0, 4] along u, y in [0, 3] along v, both on [0, 1].
    Surface s;
    s.countU = s.countV = 2;
    s.knotsU = s.knotsV = {0, 0, 1, 1};
    s.poles = {{0, 0, 0}, {0, 3, 0}, {4, 0, 0}, {4, 3, 0}};
    return s;
}

Surface RandomBicubic(std::mt19937& rng) {
    std::uniform_real_distribution<double> wobble(-2.0, 2.0);
    Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 4;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) s.poles.push_back({3.0 * i + wobble(rng), 3.0 * j + wobble(rng), 2.0 * wobble(rng)});
    }
    return s;
}

Loop Polygon(const std::vector<std::array<double, 2>>& points, bool outer = true) {
    Loop loop;
    loop.outer = outer;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        loop.trims.push_back(OrvaneTestBreps::Line2d(a[0], a[1], b[0], b[1]));
    }
    return loop;
}

// From (u0, v) along the line to (u1, v), back over a cubic whose middle
// poles stand `bulge` above it: its parameter area is bulge * (u1 - u0) / 2.
Loop Lens(double u0, double u1, double v, double bulge) {
    Loop loop;
    loop.trims.push_back(OrvaneTestBreps::Line2d(u0, v, u1, v));
    Curve2d c;
    c.degree = 3;
    c.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    c.poles = {{u1, v}, {u1 + (u0 - u1) / 3.0, v + bulge}, {u0 + (u1 - u0) / 3.0, v + bulge}, {u0, v}};
    loop.trims.push_back(c);
    return loop;
}

Loop Ring(double cu, double cv, double r, bool outer) {
    Loop loop;
    loop.outer = outer;
    loop.trims.push_back(OrvaneTestBreps::Circle2d(cu, cv, r, !outer));
    return loop;
}

std::vector<Piece> Pieces() {
    std::vector<Piece> out;
    // Areas around the bound, and far from it, in multiples of it.
    const double factors[] = {0.01, 0.2, 0.26, 0.5, 0.99, 1.01, 2.0, 3.9, 4.1, 50.0, 1e5};
    for (double k : factors) {
        const std::string tag = std::to_string(k);
        // A strip beside the plane's edge v = 0 (12 times its parameter area).
        const double w = k * kLeast / 12.0;
        out.push_back({"strip " + tag, Plane(), {Polygon({{0, 0}, {1, 0}, {1, w}, {0, w}})}});
        // A lens beside the same edge.
        out.push_back({"lens " + tag, Plane(), {Lens(0.0, 1.0, 0.0, 2.0 * k * kLeast / 12.0)}});
        // A thin ring: a disc with a hole nearly as large.
        const double r1 = 0.3, r2 = std::sqrt(std::max(0.0, r1 * r1 - k * kLeast / (12.0 * kPi)));
        if (r2 > 0.1) out.push_back({"ring " + tag, Plane(), {Ring(0.5, 0.5, r1, true), Ring(0.5, 0.5, r2, false)}});
        // A band on a cylinder of radius 2: u in [0.3, 1.7] is 1.4 quarter
        // turns, so its area is about 1.4 pi h.
        const double h = k * kLeast / (1.4 * kPi);
        out.push_back({"band " + tag, OrvaneTestBreps::CylinderSurface(2.0, 5.0),
                       {Polygon({{0.3, 1.0}, {1.7, 1.0}, {1.7, 1.0 + h}, {0.3, 1.0 + h}})}});
        // A lens across a span break of the cylinder.
        out.push_back({"cylinder lens " + tag, OrvaneTestBreps::CylinderSurface(2.0, 5.0),
                       {Lens(0.5, 1.5, 2.0, k * kLeast / 3.0)}});
    }
    // A large holed plate.
    out.push_back({"holed plate", Plane(),
                   {Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), Ring(0.5, 0.5, 0.25, false)}});
    // Triangles of random sizes on a bulging patch and on random bicubics.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> unit(0.05, 0.95), lg(-3.0, 3.0);
    for (int i = 0; i < 24; ++i) {
        const Surface s = i % 3 == 0 ? OrvaneTestBreps::BulgingPatch(0.0, 0.0, 5.0, 2.0 * (i % 2 ? 1 : -1))
                                     : RandomBicubic(rng);
        const double u = unit(rng), v = unit(rng);
        // Legs of about sqrt(least) scaled by 10^(-3..3)/2 in area, in
        // parameters of a patch about 10 across.
        const double size = std::sqrt(2.0 * kLeast * std::pow(10.0, lg(rng))) / 10.0;
        const double a = size * (0.5 + unit(rng)), b = size * (0.5 + unit(rng));
        const double u1 = std::min(u + a, 1.0), v1 = std::min(v + b, 1.0);
        out.push_back({"triangle " + std::to_string(i), s, {Polygon({{u, v}, {u1, v}, {u, v1}})}});
    }
    return out;
}

// The piece as a body of one face, and its area as OpenCASCADE measures it.
struct PieceBody {
    double area = 0.0;
    HevKrRefPtr<HevKrTopBodyImpl> body;
    HevKrTopBodyImpl::FaceList faces;
};

void MakePieceBody(HevKrTopFactoryImpl* factory, const Piece& piece, PieceBody& out) {
    OrvaneTestBreps::Description d;
    d.name = piece.name;
    d.faces.push_back({piece.surface, piece.loops});
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    ASSERT_EQ(twins.faces.size(), 1u);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(twins.faces[0], props, 1e-10);
    out.area = props.Mass();
    ASSERT_GT(out.area, 0.0);
    CreateBodyImplFromHolder(factory, out.body, GeometryRef<ON_Brep>::Owning(twins.brep.release()));
    ASSERT_TRUE(out.body);
    out.body->GetFaces(out.faces);
    ASSERT_EQ(out.faces.size(), 1u);
}

// A clean factory and host result cache around every test.
class TrimPieceArea : public TrimPlateTest {};

TEST_F(TrimPieceArea, BoundsHoldTheMeasuredAreaAndTellSliversAsTheMeasuresDo) {
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(nullptr, false);
    int decided = 0, pieces = 0;
    for (const Piece& piece : Pieces()) {
        SCOPED_TRACE(piece.name);
        PieceBody made;
        MakePieceBody(factory.Get(), piece, made);
        ASSERT_FALSE(HasFatalFailure());
        const double area = made.area;
        const HevKrRefPtr<HevKrTopBodyImpl>& body = made.body;
        const HevKrTopBodyImpl::FaceList& faces = made.faces;

        double low = 0.0, high = 0.0;
        ASSERT_TRUE(TrimPieceAreaBounds(*faces[0], low, high));
        EXPECT_LE(low, area * (1.0 + 1e-7)) << area;
        EXPECT_GE(high, area * (1.0 - 1e-7)) << area;
        // On a plane the area element is constant: the bounds are the area
        // but for the quadrature's error on rational trims.
        if (piece.surface.degreeU == 1 && piece.surface.degreeV == 1) {
            EXPECT_NEAR(low, area, 1e-5 * area + 0.05 * kLeast);
            EXPECT_NEAR(high, area, 1e-5 * area + 0.05 * kLeast);
        }

        const bool reaches = PieceAreaReaches(*body, kLeast);
        EXPECT_EQ(reaches, MeasuredPieceAreaReaches(*body, kLeast)) << area;
        if (std::fabs(area - kLeast) > 1e-6 * kLeast) {
            EXPECT_EQ(reaches, area >= kLeast) << area;
        }
        ++pieces;
        if (low >= 4.0 * kLeast || 4.0 * high <= kLeast) ++decided;
    }
    // Most pieces lie clearly apart from the bound and are told without a
    // measure.
    EXPECT_GT(decided, pieces / 3);
}

// Bicubic patches of six spans each way whose area element more than doubles
// across their domain, smoothly (as a fitted fillet strip's does), so that its
// range over a piece's box, widened by its own width, reaches down to nothing:
// a fan from its inner rim out to one twice as wide (the element in proportion
// to the distance from the hub, like a band of a sphere), and a strip whose
// poles close together along one side (like a fillet strip tightening along an
// S-shaped edge).
Surface SixSpans(const std::function<std::array<double, 3>(double, double)>& at) {
    Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 9;
    s.knotsU = {0, 0, 0, 0, 1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6, 1, 1, 1, 1};
    s.knotsV = s.knotsU;
    // The poles at the knots' Greville abscissae: the parameters run evenly.
    const double g[9] = {0, 1.0 / 18, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6, 17.0 / 18, 1};
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) s.poles.push_back(at(g[i], g[j]));
    }
    return s;
}

std::vector<Surface> SwingingSurfaces() {
    return {SixSpans([](double x, double y) {
                const double angle = 0.5 * kPi * x, r = 6.0 + 7.0 * y;
                return std::array<double, 3>{r * std::cos(angle), r * std::sin(angle), 3.0 * y * y};
            }),
            SixSpans([](double x, double y) {
                // The side v = 0 less than half as long as v = 1; a twist lifts
                // the far corner.
                const double scale = 0.45 + 0.55 * y;
                return std::array<double, 3>{scale * 12.0 * x, 12.0 * y, 4.0 * x * y};
            })};
}

TEST_F(TrimPieceArea, AFloorUnderASwingingAreaElementHoldsTheMeasuredAreaAndTellsPiecesAsTheMeasuresDo) {
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(nullptr, false);
    std::mt19937 rng(4321);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int floorOnly = 0;
    int s = 0;
    for (const Surface& surface : SwingingSurfaces()) {
        std::vector<Piece> pieces;
        const std::string tag = "surface " + std::to_string(s++) + " ";
        // Large pieces across the whole swing: the domain's inner square,
        // a triangle, a holed square.
        pieces.push_back({tag + "square", surface, {Polygon({{0.02, 0.02}, {0.98, 0.02}, {0.98, 0.98}, {0.02, 0.98}})}});
        pieces.push_back({tag + "triangle", surface, {Polygon({{0.01, 0.01}, {0.99, 0.05}, {0.3, 0.99}})}});
        pieces.push_back({tag + "holed", surface,
                          {Polygon({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}), Ring(0.5, 0.5, 0.3, false)}});
        // Strips along the whole narrow or wide side, of widths from far
        // below the bound to far above it.
        for (double w : {1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2}) {
            pieces.push_back({tag + "narrow side strip " + std::to_string(w), surface,
                              {Polygon({{0.0, 0.0}, {1.0, 0.0}, {1.0, w}, {0.0, w}})}});
            pieces.push_back({tag + "wide side strip " + std::to_string(w), surface,
                              {Polygon({{0.0, 1.0 - w}, {1.0, 1.0 - w}, {1.0, 1.0}, {0.0, 1.0}})}});
        }
        // Random quadrilaterals spanning much of the domain.
        for (int i = 0; i < 8; ++i) {
            const double u0 = 0.3 * unit(rng), u1 = 0.7 + 0.3 * unit(rng);
            const double v0 = 0.3 * unit(rng), v1 = 0.7 + 0.3 * unit(rng);
            pieces.push_back({tag + "quad " + std::to_string(i), surface,
                              {Polygon({{u0, v0}, {u1, v0 + 0.1 * unit(rng)}, {u1, v1}, {u0 + 0.1 * unit(rng), v1}})}});
        }
        for (const Piece& piece : pieces) {
            SCOPED_TRACE(piece.name);
            PieceBody made;
            MakePieceBody(factory.Get(), piece, made);
            ASSERT_FALSE(HasFatalFailure());
            const double area = made.area;
            const HevKrRefPtr<HevKrTopBodyImpl>& body = made.body;
            const HevKrTopBodyImpl::FaceList& faces = made.faces;

            double low = 0.0, high = 0.0, floor = 0.0;
            ASSERT_TRUE(TrimPieceAreaBounds(*faces[0], low, high));
            ASSERT_TRUE(TrimPieceAreaFloor(*body, floor));
            EXPECT_LE(floor, area * (1.0 + 1e-7)) << area;
            EXPECT_LE(low, area * (1.0 + 1e-7)) << area;

            const bool reaches = PieceAreaReaches(*body, kLeast);
            EXPECT_EQ(reaches, MeasuredPieceAreaReaches(*body, kLeast)) << area;
            if (std::fabs(area - kLeast) > 1e-6 * kLeast) {
                EXPECT_EQ(reaches, area >= kLeast) << area;
            }
            if (low < 4.0 * kLeast && 4.0 * high > kLeast && floor >= 4.0 * kLeast) ++floorOnly;
        }
    }
    // The swing leaves the range's low bound at nothing on the large pieces:
    // there the floor alone tells them without a measure.
    EXPECT_GT(floorOnly, 6);
}

}  // namespace trim_piece_area_test
