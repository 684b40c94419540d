// The shared test B-reps against their OpenCASCADE twins: validity, links, trimmed face
// areas (OpenCASCADE's surface properties as the peer), and validity kept by copying,
// sub-breps and compaction.
#include "platform/host/brep/tests/BrepTestSupport.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <gtest/gtest.h>

TEST(BrepSharedShapes, AreValidLinkedAndMeasureLikeTheirTwins)
{
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(kind);
        SCOPED_TRACE(twins.name);
        const ON_Brep& b = *twins.brep;
        ON_TextLog log;
        EXPECT_TRUE(b.IsValid(&log)) << log.Text();
        EXPECT_EQ(brep_test::BrokenLink(b), "");
        ASSERT_EQ(static_cast<size_t>(b.m_F.Count()), twins.faces.size());
        for (int fi = 0; fi < b.m_F.Count(); ++fi) {
            GProp_GProps props;
            BRepGProp::SurfaceProperties(twins.faces[static_cast<size_t>(fi)], props, 1e-9);
            ON_MassProperties mp;
            ASSERT_TRUE(b.m_F[fi].AreaMassProperties(mp)) << fi;
            EXPECT_NEAR(mp.Area(), props.Mass(), 1e-6 * props.Mass()) << fi;
            const gp_Pnt c = props.CentreOfMass();
            const double size = std::sqrt(props.Mass());
            EXPECT_LT(mp.Centroid().DistanceTo(ON_3dPoint(c.X(), c.Y(), c.Z())), 1e-5 * size) << fi;
        }
        // Copies, single faces and compaction stay valid.
        ON_Brep copy(b);
        EXPECT_TRUE(copy.IsValid(&log)) << log.Text();
        for (int fi = 0; fi < b.m_F.Count(); ++fi) {
            std::unique_ptr<ON_Brep> one(b.DuplicateFace(fi, false));
            ASSERT_TRUE(one);
            EXPECT_TRUE(one->IsValid(&log)) << log.Text();
            EXPECT_EQ(one->m_F[0].m_li.Count(), b.m_F[fi].m_li.Count());
        }
        if (copy.m_F.Count() > 1) {
            copy.DeleteFace(copy.m_F[0], true);
            ASSERT_TRUE(copy.Compact());
            EXPECT_TRUE(copy.IsValid(&log)) << log.Text();
            EXPECT_EQ(copy.m_F.Count(), b.m_F.Count() - 1);
            // Edges the deleted face shared are now boundary edges of one trim.
            for (int ti = 0; ti < copy.m_T.Count(); ++ti) {
                const ON_BrepTrim& t = copy.m_T[ti];
                if (t.Edge() && t.Edge()->TrimCount() == 1) {
                    EXPECT_EQ(t.m_type, ON_BrepTrim::boundary);
                }
            }
        }
    }
}
