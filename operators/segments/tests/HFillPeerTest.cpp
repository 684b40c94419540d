// The dome hole filled by the fill and by OpenCASCADE: GeomFill's
// constrained filling through the boundaries (position) and the plate
// filling with the supports (tangent) meet the boundaries within their
// tolerances, and the three patches' areas agree within 1 %.
#include <gtest/gtest.h>

#include "operators/segments/tests/HFillPeers.h"

using namespace HFillTest;

namespace {

TEST(HFillPeer, DomeHoleAgainstOpenCascade) {
    DomeHole hole = MakeDomeHole();
    auto fill = MakeFill(hole.boundaries, {1, 1, 1, 1}, hole.supports);
    fill->SetTolerances(0.001, NewNormalTolerance(), 0.1, 0.1);
    ASSERT_EQ(fill->Run(), 0);
    HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
    ASSERT_TRUE(patch);
    Handle(Geom_BSplineSurface) ours = OrvaneOcctTwins::SurfaceTwin(*patch);

    Handle(Geom_BSplineSurface) constrained = HFillPeers::ConstrainedFilling(hole);
    ASSERT_FALSE(constrained.IsNull());
    double g0 = 0.0, g1 = 0.0;
    const TopoDS_Face plate = HFillPeers::MakeFilling(hole, &g0, &g1);
    ASSERT_FALSE(plate.IsNull());
    Handle(Geom_Surface) plateSurface = HFillPeers::SurfaceOf(plate);

    const HFillPeers::Deviations own = HFillPeers::Measure(hole, ours);
    const HFillPeers::Deviations c = HFillPeers::Measure(hole, constrained);
    const HFillPeers::Deviations p = HFillPeers::Measure(hole, plateSurface);
    EXPECT_LE(own.position, 0.001);
    EXPECT_LE(own.angle, NewNormalTolerance());
    // The constrained filling interpolates its boundaries; the plate meets
    // them within its reported errors (and its default tolerances).
    EXPECT_LE(c.position, 1e-4);
    EXPECT_LE(p.position, std::max(g0, 1e-4) + 1e-6);
    EXPECT_LE(p.angle, std::max(g1, 0.01) + 1e-6);

    const double area = HFillPeers::Area(HFillPeers::FaceOf(ours));
    const double areaConstrained = HFillPeers::Area(HFillPeers::FaceOf(constrained));
    const double areaPlate = HFillPeers::Area(plate);
    const double areaRemoved = HFillPeers::Area(HFillPeers::FaceOf(OrvaneOcctTwins::SurfaceTwin(hole.middle)));
    EXPECT_NEAR(area / areaConstrained, 1.0, 0.01);
    EXPECT_NEAR(area / areaPlate, 1.0, 0.01);
    EXPECT_NEAR(area / areaRemoved, 1.0, 0.01);
}

}  // namespace
