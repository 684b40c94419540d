// Culling unused curves and surfaces renumbers indices only: code holding a
// face, edge or trim of the brep (a reference into it) keeps a valid object.
#include "platform/host/brep/tests/BrepTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(BrepCull, UnusedSurfaceIsDroppedWithoutMovingComponents)
{
    std::unique_ptr<ON_Brep> brep = brep_test::SquareWithHole(4.0, 1.0);
    ASSERT_TRUE(brep->IsValid());
    ON_BrepFace* face = brep->Face(0);
    const ON_BrepEdge* edge = brep->Edge(0);
    const ON_BrepTrim* trim = brep->Trim(0);
    ASSERT_NE(face, nullptr);

    // The face moves onto a copy of its surface added behind the old one.
    const int si = brep->AddSurface(brep->m_S[face->m_si]->Duplicate());
    ASSERT_TRUE(face->ChangeSurface(si, true));
    ASSERT_EQ(brep->m_S.Count(), 2);
    ASSERT_TRUE(brep->CullUnusedSurfaces());

    EXPECT_EQ(brep->m_S.Count(), 1);
    EXPECT_EQ(brep->Face(0), face);
    EXPECT_EQ(brep->Edge(0), edge);
    EXPECT_EQ(brep->Trim(0), trim);
    EXPECT_EQ(face->m_si, 0);
    EXPECT_EQ(face->SurfaceOf(), brep->m_S[0]);
    EXPECT_TRUE(brep->IsValid());
    // Compact with nothing deleted leaves them in place too.
    ASSERT_TRUE(brep->Compact());
    EXPECT_EQ(brep->Face(0), face);
    EXPECT_EQ(brep->Edge(0), edge);
}

}  // namespace
