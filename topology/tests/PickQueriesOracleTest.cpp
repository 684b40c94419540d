// Picking on the shared test B-reps against OpenCASCADE: the line hit (best along
// the line, trims respected) against IntCurvesFace_ShapeIntersector, and the
// normal-mode projection of points against the kind of foot that
// BRepExtrema_DistShapeShape finds. Answers may differ only next to a trim,
// where the on-face tolerance decides.
#include "topology/HevKrPickQueries.h"

#include "testing/breps/OrvaneTestBreps.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <TopoDS_Builder.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Lin.hxx>

#include <gtest/gtest.h>

#include <random>

namespace {

gp_Pnt ToGp(const ON_3dPoint& p) { return gp_Pnt(p.x, p.y, p.z); }

// Distance from p to the nearest edge of the shape.
double EdgeDistance(const TopoDS_Shape& shape, const ON_3dPoint& p)
{
    TopoDS_Compound edges;
    TopoDS_Builder builder;
    builder.MakeCompound(edges);
    for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) builder.Add(edges, ex.Current());
    BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(ToGp(p)).Vertex(), edges);
    return dist.IsDone() ? dist.Value() : 0.0;
}

class PickQueriesOracle : public ::testing::TestWithParam<OrvaneTestBreps::Kind> {};

TEST_P(PickQueriesOracle, LineHitAgreesWithOpenCascade)
{
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(GetParam());
    const ON_Brep& brep = *twins.brep;
    ON_BoundingBox box;
    ASSERT_TRUE(brep.GetBoundingBox(box));
    const double size = box.Diagonal().Length();

    IntCurvesFace_ShapeIntersector occt;
    occt.Load(twins.shape, 1e-9);
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int hits = 0, misses = 0, nearTrim = 0;
    for (int trial = 0; trial < 150; ++trial) {
        // A line through a random point of the box, in a random direction, long
        // enough to cross the whole brep.
        const ON_3dPoint c(box.m_min.x + unit(rng) * (box.m_max.x - box.m_min.x),
                           box.m_min.y + unit(rng) * (box.m_max.y - box.m_min.y),
                           box.m_min.z + unit(rng) * (box.m_max.z - box.m_min.z));
        ON_3dVector d(unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5 + (trial % 2 ? 1.0 : 0.0));
        if (!d.Unitize()) continue;
        const ON_Line line(c - d * (2.0 * size), c + d * (2.0 * size));

        ON_3dPoint ours;
        const int face = LineHitOnBrep(line, &brep, ours);

        occt.Perform(gp_Lin(ToGp(line.from), gp_Dir(d.x, d.y, d.z)), 0.0, line.Length());
        ASSERT_TRUE(occt.IsDone());
        int best = 0;
        for (int i = 1; i <= occt.NbPnt(); ++i)
            if (best == 0 || occt.WParameter(i) > occt.WParameter(best)) best = i;
        const bool theirHit = best > 0;
        ON_3dPoint theirs;
        if (theirHit) theirs = ON_3dPoint(occt.Pnt(best).X(), occt.Pnt(best).Y(), occt.Pnt(best).Z());

        if ((face >= 0) == theirHit && (!theirHit || ours.DistanceTo(theirs) < 1e-6 * size)) {
            theirHit ? ++hits : ++misses;
            continue;
        }
        // A different answer must come from a point next to a trim.
        const ON_3dPoint where = face >= 0 ? ours : theirs;
        const ON_3dPoint other = theirHit ? theirs : ours;
        const double gap = std::min(EdgeDistance(twins.shape, where),
                                    face >= 0 && theirHit ? EdgeDistance(twins.shape, other) : 1e300);
        EXPECT_LT(gap, 0.02) << twins.name << " trial " << trial;
        ++nearTrim;
    }
    EXPECT_GT(hits, 10) << twins.name;
    if (GetParam() != OrvaneTestBreps::Kind::Box) {
        EXPECT_GT(misses, 5) << twins.name;  // a closed box is always hit
    }
    EXPECT_LT(nearTrim, 10) << twins.name;
}

TEST_P(PickQueriesOracle, NormalModeProjectsExactlyWhenTheFootIsInsideAFace)
{
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(GetParam());
    const ON_Brep& brep = *twins.brep;
    ON_BoundingBox box;
    ASSERT_TRUE(brep.GetBoundingBox(box));
    const ON_3dVector margin = box.Diagonal() * 0.5;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int inFace = 0, onBoundary = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const ON_3dPoint lo = box.m_min - margin, hi = box.m_max + margin;
        const ON_3dPoint p(lo.x + unit(rng) * (hi.x - lo.x), lo.y + unit(rng) * (hi.y - lo.y),
                           lo.z + unit(rng) * (hi.z - lo.z));
        BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(ToGp(p)).Vertex(), twins.shape);
        ASSERT_TRUE(dist.IsDone());
        if (dist.NbSolution() < 1 || dist.Value() < 0.02) continue;
        // An edge or vertex foot may be reported once per face around it: same point.
        bool oneFoot = true;
        for (int k = 2; k <= dist.NbSolution(); ++k)
            oneFoot = oneFoot && dist.PointOnShape2(k).Distance(dist.PointOnShape2(1)) < 1e-9;
        if (!oneFoot) continue;
        const gp_Pnt f = dist.PointOnShape2(1);
        const ON_3dPoint foot(f.X(), f.Y(), f.Z());
        const bool inside = dist.SupportTypeShape2(1) == BRepExtrema_IsInFace;
        // Skip feet inside a face but next to a trim, where the kind of foot is a matter
        // of tolerance.
        if (inside && EdgeDistance(twins.shape, foot) < 0.02) continue;
        ON_3dPoint hit;
        const bool projects = PointProjectsOnBrep(p, &brep, hit, true, ON_3dVector(0, 0, 0));
        EXPECT_EQ(projects, inside) << twins.name << " trial " << trial;
        if (projects && inside) {
            // The hit lies on the line through the point and its foot (both ways).
            const ON_Line normalLine(p, foot);
            double t = 0.0;
            ASSERT_TRUE(normalLine.ClosestPointTo(hit, &t));
            EXPECT_LT(normalLine.PointAt(t).DistanceTo(hit), 1e-6);
        }
        inside ? ++inFace : ++onBoundary;
    }
    EXPECT_GT(inFace, 5) << twins.name;
    EXPECT_GT(onBoundary, 2) << twins.name;
}

INSTANTIATE_TEST_SUITE_P(TestBreps, PickQueriesOracle,
                         ::testing::Values(OrvaneTestBreps::Kind::Box, OrvaneTestBreps::Kind::CylinderWithHole, OrvaneTestBreps::Kind::FaceWithTwoHoles,
                                           OrvaneTestBreps::Kind::FaceWithFourHoles),
                         [](const ::testing::TestParamInfo<OrvaneTestBreps::Kind>& info) {
                             return OrvaneTestBreps::KindName(info.param);
                         });

}  // namespace
