// The side test of a cut: whether its pieces hold the whole face (the cut took
// nothing away) is the answer of the exact areas OpenCASCADE measures, on
// planes, cylinders and bicubics; for cuts near halving the face, for cuts
// beside its border that take away a little less and a little more than the
// slack, and for pieces whose untouched borders are the face's own curves or
// curves refitted along them.
#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"
#include "operators/profile/tests/TrimPlateFixture.h"

#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace trim_holds_whole_test {

using OrvaneTestBreps::Curve2d;
using OrvaneTestBreps::Loop;
using OrvaneTestBreps::Surface;

// The line from a to b as a uniform cubic; `refit` gives the same line as a
// cubic with a knot in the middle (other control points, the same points at
// every parameter), as a trim refitted along a border is.
Curve2d Edge(std::array<double, 2> a, std::array<double, 2> b, bool refit) {
    Curve2d c;
    c.degree = 3;
    const std::vector<double> at = refit ? std::vector<double>{0, 1.0 / 6, 0.5, 5.0 / 6, 1}
                                         : std::vector<double>{0, 1.0 / 3, 2.0 / 3, 1};
    c.knots = refit ? std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1} : std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1};
    for (double t : at) c.poles.push_back({a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t});
    return c;
}

// The box [u0, u1] x [v0, v1] counter-clockwise: bottom, right, top, left,
// each edge refitted where its flag says.
Loop Box(double u0, double u1, double v0, double v1, std::array<bool, 4> refit) {
    Loop loop;
    loop.trims = {Edge({u0, v0}, {u1, v0}, refit[0]), Edge({u1, v0}, {u1, v1}, refit[1]),
                  Edge({u1, v1}, {u0, v1}, refit[2]), Edge({u0, v1}, {u0, v0}, refit[3])};
    return loop;
}

Surface Plane() {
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

struct Support {
    std::string name;
    Surface surface;
    double u0, u1, v0, v1;  // the face's box in parameters
};

class TrimHoldsWholeFaces : public TrimPlateTest {
protected:
    // The face of one loop on the surface, and OpenCASCADE's area of it.
    HevKrRefPtr<HevKrTopBodyImpl> Face(const Surface& surface, const Loop& loop, double& area) {
        OrvaneTestBreps::Description d;
        d.name = "face";
        d.faces.push_back({surface, {loop}});
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
        EXPECT_EQ(twins.faces.size(), 1u);
        GProp_GProps props;
        BRepGProp::SurfaceProperties(twins.faces[0], props, 1e-11);
        area = props.Mass();
        HevKrRefPtr<HevKrTopBodyImpl> body;
        CreateBodyImplFromHolder(m_factory.Get(), body, GeometryRef<ON_Brep>::Owning(twins.brep.release()));
        return body;
    }

    HevKrRefPtr<HevKrTopFactoryImpl> m_factory = CreateTopFactoryImpl(nullptr, false);
};

TEST_F(TrimHoldsWholeFaces, TellsAsTheExactAreasDo) {
    std::vector<Support> supports = {
        {"plane", Plane(), 0.1, 0.9, 0.1, 0.9},
        // Across the cylinder's span breaks at u = 1 and 2.
        {"cylinder", OrvaneTestBreps::CylinderSurface(2.0, 5.0), 0.3, 2.7, 1.0, 4.0},
        {"bulging patch", OrvaneTestBreps::BulgingPatch(0.0, 0.0, 5.0, 2.0), 0.05, 0.95, 0.1, 0.9},
    };
    std::mt19937 rng(4321);
    for (int i = 0; i < 3; ++i) supports.push_back({"bicubic " + std::to_string(i), RandomBicubic(rng), 0.1, 0.9, 0.1, 0.9});

    int near = 0, holds = 0, leaves = 0;
    for (const Support& s : supports) {
        double wholeArea = 0.0;
        HevKrRefPtr<HevKrTopBodyImpl> wholeBody =
            Face(s.surface, Box(s.u0, s.u1, s.v0, s.v1, {false, false, false, false}), wholeArea);
        ASSERT_TRUE(wholeBody);
        ASSERT_GT(wholeArea, 0.0);
        HevKrTopBodyImpl::FaceList wholeFaces;
        wholeBody->GetFaces(wholeFaces);
        ASSERT_EQ(wholeFaces.size(), 1u);
        const std::vector<HevKrTopFaceImpl*> whole{wholeFaces[0].Get()};

        for (double tolerance : {0.01, 1e-4}) {
            const double slack = std::max(1e-6 * wholeArea, tolerance * tolerance);
            // Where the cut runs, as the part of the face's height it keeps:
            // near halving, and beside the top border taking away about k
            // times the slack (the height per area from the face's mean).
            std::vector<std::pair<std::string, double>> keeps;
            for (double f : {0.5, 0.4999, 0.5001, 0.9}) keeps.push_back({"keeps " + std::to_string(f), f});
            for (double k : {0.0, 0.3, 0.7, 1.4, 3.0})
                keeps.push_back({"takes " + std::to_string(k) + " slack", 1.0 - k * slack / wholeArea});
            for (const auto& [label, keep] : keeps) {
                const double vCut = s.v0 + keep * (s.v1 - s.v0);
                // The pieces' untouched borders: the face's own curves, or
                // refitted along them.
                for (bool refit : {false, true}) {
                    SCOPED_TRACE(s.name + ", tolerance " + std::to_string(tolerance) + ", " + label +
                                 (refit ? ", refitted" : ", own borders"));
                    double pieceArea = 0.0;
                    // The top edge is always the cut's (refitted even where it
                    // keeps the whole face).
                    HevKrRefPtr<HevKrTopBodyImpl> piece =
                        Face(s.surface, Box(s.u0, s.u1, s.v0, vCut, {refit, refit, true, refit}), pieceArea);
                    ASSERT_TRUE(piece);
                    const bool exact = pieceArea >= wholeArea - slack;
                    // Within a hair of the slack the exact answer is OpenCASCADE's
                    // rounding: not asked.
                    if (std::fabs(wholeArea - pieceArea - slack) < 0.05 * slack) {
                        ++near;
                        continue;
                    }
                    EXPECT_EQ(PiecesHoldWholeFaces({piece}, whole, tolerance), exact)
                        << "whole " << wholeArea << " piece " << pieceArea << " slack " << slack;
                    ++(exact ? holds : leaves);
                }
            }
        }
    }
    // Both answers were asked, on every kind of support.
    EXPECT_GT(holds, 12);
    EXPECT_GT(leaves, 12);
    EXPECT_LT(near, 6);
}

// A piece split in two by the cut, both halves kept: together they hold the
// whole face; with a sliver between them taken away (a little more than the
// slack), they do not.
TEST_F(TrimHoldsWholeFaces, TwoPiecesTogether) {
    for (const Support& s : {Support{"cylinder", OrvaneTestBreps::CylinderSurface(2.0, 5.0), 0.3, 2.7, 1.0, 4.0},
                             Support{"bulging patch", OrvaneTestBreps::BulgingPatch(0.0, 0.0, 5.0, -2.0), 0.05,
                                     0.95, 0.1, 0.9}}) {
        SCOPED_TRACE(s.name);
        double wholeArea = 0.0;
        HevKrRefPtr<HevKrTopBodyImpl> wholeBody =
            Face(s.surface, Box(s.u0, s.u1, s.v0, s.v1, {false, false, false, false}), wholeArea);
        HevKrTopBodyImpl::FaceList wholeFaces;
        wholeBody->GetFaces(wholeFaces);
        const std::vector<HevKrTopFaceImpl*> whole{wholeFaces[0].Get()};
        const double tolerance = 0.01, slack = std::max(1e-6 * wholeArea, tolerance * tolerance);
        const double vMid = 0.5 * (s.v0 + s.v1);
        for (double gap : {0.0, 3.0 * slack / wholeArea * (s.v1 - s.v0)}) {
            double lowArea = 0.0, highArea = 0.0;
            HevKrRefPtr<HevKrTopBodyImpl> low =
                Face(s.surface, Box(s.u0, s.u1, s.v0, vMid, {true, true, true, true}), lowArea);
            HevKrRefPtr<HevKrTopBodyImpl> high =
                Face(s.surface, Box(s.u0, s.u1, vMid + gap, s.v1, {true, true, true, true}), highArea);
            const bool exact = lowArea + highArea >= wholeArea - slack;
            ASSERT_GT(std::fabs(wholeArea - lowArea - highArea - slack), 0.05 * slack);
            EXPECT_EQ(PiecesHoldWholeFaces({low, high}, whole, tolerance), exact) << gap;
            EXPECT_EQ(exact, gap == 0.0);
        }
    }
}

}  // namespace trim_holds_whole_test
