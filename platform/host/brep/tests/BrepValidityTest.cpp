// IsValid finds each broken link and bad value, with a log line and without crashing.
#include "platform/host/brep/tests/BrepTestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(BrepValidity, EachBrokenLinkIsCaught)
{
    struct Case {
        const char* name;
        std::function<void(ON_Brep&)> breakit;
    };
    // The brep: a square (trims 0-3, edges 0-3, vertices 0-3, loop 0) with a circular
    // hole (trim 4, edge 4, vertex 4, loop 1) on face 0.
    const Case cases[] = {
        {"face surface index out of range", [](ON_Brep& b) { b.m_F[0].m_si = 9; }},
        {"face without loops", [](ON_Brep& b) { b.m_F[0].m_li.Empty(); }},
        {"face lists a missing loop", [](ON_Brep& b) { b.m_F[0].m_li.Append(40); }},
        {"loop points at another face", [](ON_Brep& b) { b.m_L[1].m_fi = 3; }},
        {"loop without trims", [](ON_Brep& b) { b.m_L[1].m_ti.Empty(); }},
        {"loop open in (u, v)", [](ON_Brep& b) { b.m_L[0].m_ti.Remove(2); }},
        {"loop lists a trim of another loop", [](ON_Brep& b) { b.m_L[0].m_ti[1] = 4; }},
        {"outer loop clockwise", [](ON_Brep& b) {
             std::swap(b.m_F[0].m_li[0], b.m_F[0].m_li[1]);
             b.m_L[0].m_type = ON_BrepLoop::inner;
             b.m_L[1].m_type = ON_BrepLoop::outer;
         }},
        {"loop type unset", [](ON_Brep& b) { b.m_L[1].m_type = ON_BrepLoop::unknown; }},
        {"trim edge index out of range", [](ON_Brep& b) { b.m_T[1].m_ei = 50; }},
        {"trim without edge", [](ON_Brep& b) { b.m_T[1].m_ei = -1; }},
        {"trim on an edge that does not list it", [](ON_Brep& b) { b.m_E[2].m_ti.Empty(); }},
        {"trim without vertices", [](ON_Brep& b) { b.m_T[0].m_vi[0] = -1; }},
        {"trim vertex not the edge's", [](ON_Brep& b) { std::swap(b.m_T[0].m_vi[0], b.m_T[0].m_vi[1]); }},
        {"trim reversal flag wrong", [](ON_Brep& b) { b.m_T[3].m_bRev3d = !b.m_T[3].m_bRev3d; }},
        {"trim curve index out of range", [](ON_Brep& b) { b.m_T[2].m_c2i = 70; }},
        {"trim curve of dimension 3", [](ON_Brep& b) { b.m_C2[0]->ChangeDimension(3); }},
        {"trim loop index wrong", [](ON_Brep& b) { b.m_T[4].m_li = 0; }},
        {"trim type unset", [](ON_Brep& b) { b.m_T[4].m_type = ON_BrepTrim::unknown; }},
        {"singular trim with an edge", [](ON_Brep& b) { b.m_T[4].m_type = ON_BrepTrim::singular; }},
        {"edge curve index out of range", [](ON_Brep& b) { b.m_E[1].m_c3i = -1; }},
        {"edge curve of dimension 2", [](ON_Brep& b) { b.m_C3[1]->ChangeDimension(2); }},
        {"edge vertex out of range", [](ON_Brep& b) { b.m_E[1].m_vi[1] = 99; }},
        {"edge lists a missing trim", [](ON_Brep& b) { b.m_E[0].m_ti.Append(1234); }},
        {"edge lists a trim twice", [](ON_Brep& b) { b.m_E[0].m_ti.Append(b.m_E[0].m_ti[0]); }},
        {"vertex does not list its edge", [](ON_Brep& b) { b.m_V[1].m_ei.Empty(); }},
        {"vertex lists an edge elsewhere", [](ON_Brep& b) { b.m_V[4].m_ei.Append(0); }},
        {"vertex moved off its edges", [](ON_Brep& b) { b.m_V[2].point.z += 0.5; }},
        {"vertex not finite", [](ON_Brep& b) { b.m_V[2].point.x = std::nan(""); }},
        {"component index wrong", [](ON_Brep& b) { b.m_E[3].m_edge_index = 2; }},
        {"deleted edge still used", [](ON_Brep& b) { b.m_E[3].m_edge_index = -1; }},
        {"trim outside the surface domain", [](ON_Brep& b) { b.m_S[0]->SetDomain(0, 10.0, 14.0); }},
        {"null surface", [](ON_Brep& b) {
             delete b.m_S[0];
             b.m_S[0] = nullptr;
         }},
        {"surface with bad knots", [](ON_Brep& b) {
             ON_NurbsSurface* n = new ON_NurbsSurface(3, false, 2, 2, 2, 2);  // knots never set
             delete b.m_S[0];
             b.m_S[0] = n;
             b.m_F[0].SetProxySurface(n);
         }},
        {"edge curve with bad knots", [](ON_Brep& b) {
             ON_NurbsCurve* n = new ON_NurbsCurve(3, false, 2, 2);  // knots never set
             n->SetCV(0, b.m_V[0].Point());
             n->SetCV(1, b.m_V[1].Point());
             delete b.m_C3[b.m_E[0].m_c3i];
             b.m_C3[b.m_E[0].m_c3i] = n;
             b.m_E[0].SetProxyCurve(n);
         }},
        {"no faces", [](ON_Brep& b) {
             for (int i = 0; i < b.m_F.Count(); ++i) b.DeleteFace(b.m_F[i], true);
             b.Compact();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = brep_test::SquareWithHole(2.0, 0.5);
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->IsValid());
        c.breakit(*b);
        ON_TextLog log;
        EXPECT_FALSE(b->IsValid(&log));
        EXPECT_NE(log.Text().find("not valid"), std::string::npos);
        // Nothing else crashes on the broken brep either.
        ON_Brep copy(*b);
        copy.SetTolerancesBoxesAndFlags();
        copy.Compact();
        ON_MassProperties mp;
        if (copy.m_F.Count() > 0) copy.m_F[0].AreaMassProperties(mp);
        ON_BoundingBox box;
        copy.GetBoundingBox(box, false);
        for (int i = 0; i < copy.m_F.Count(); ++i) {
            copy.FaceIsSurface(i);
            std::unique_ptr<ON_Brep> sub(copy.SubBrep(1, &i));
        }
        EXPECT_FALSE(b->IsValid());
    }
}

// Deleted components (index -1) are skipped, and Compact drops them.
TEST(BrepValidity, DeletedComponentsAreSkippedAndCompacted)
{
    auto b = brep_test::SquareWithHole(2.0, 0.5);
    ASSERT_TRUE(b);
    b->DeleteLoop(b->m_L[1], true);
    EXPECT_EQ(b->m_L[1].m_loop_index, -1);
    EXPECT_EQ(b->m_T[4].m_trim_index, -1);
    EXPECT_EQ(b->m_E[4].m_edge_index, -1);
    EXPECT_EQ(b->m_V[4].m_vertex_index, -1);
    ON_TextLog log;
    EXPECT_TRUE(b->IsValid(&log)) << log.Text();
    ASSERT_TRUE(b->Compact());
    EXPECT_TRUE(b->IsValid(&log)) << log.Text();
    EXPECT_EQ(b->m_L.Count(), 1);
    EXPECT_EQ(b->m_T.Count(), 4);
    EXPECT_EQ(b->m_E.Count(), 4);
    EXPECT_EQ(b->m_V.Count(), 4);
    EXPECT_EQ(b->m_C2.Count(), 4);
    EXPECT_EQ(b->m_C3.Count(), 4);
    ON_MassProperties mp;
    ASSERT_TRUE(b->m_F[0].AreaMassProperties(mp));
    EXPECT_NEAR(mp.Area(), 16.0, 1e-9);
}

namespace {

// The square with a hole with every curve and surface in its NURBS form (the form
// the plug-in's breps have); the copy re-points the proxies at the new geometry.
std::unique_ptr<ON_Brep> NurbsSquareWithHole()
{
    auto b = brep_test::SquareWithHole(2.0, 0.5);
    if (!b) return nullptr;
    for (int i = 0; i < b->m_S.Count(); ++i) {
        auto* n = new ON_NurbsSurface();
        if (!b->m_S[i]->GetNurbForm(*n)) return delete n, nullptr;
        delete b->m_S[i];
        b->m_S[i] = n;
    }
    for (ON_CurveArray* curves : {&b->m_C2, &b->m_C3}) {
        for (int i = 0; i < curves->Count(); ++i) {
            auto* n = new ON_NurbsCurve();
            if (!(*curves)[i]->GetNurbForm(*n)) return delete n, nullptr;
            delete (*curves)[i];
            (*curves)[i] = n;
        }
    }
    return std::make_unique<ON_Brep>(*b);
}

ON_NurbsCurve& NurbsCurveOf(ON_CurveArray& curves, int i) { return *ON_NurbsCurve::Cast(curves[i]); }

}  // namespace

// A brep found valid is not checked again while its content stays as it was, but
// every edit of what the check reads (numbers, flags, links) is checked again in
// full: the brep checked once, then broken, is refused as a brep broken the same way
// and never checked before; put back, it is valid again. Copies of a valid brep are
// valid, and breaking one leaves the other valid.
TEST(BrepValidity, EveryEditAfterAPassedCheckIsCheckedAgain)
{
    struct Case {
        const char* name;
        std::function<void(ON_Brep&)> breakit;
    };
    const Case cases[] = {
        {"surface control point moved off the plane",
         [](ON_Brep& b) {
             ON_NurbsSurface& s = *ON_NurbsSurface::Cast(b.m_S[0]);
             ON_3dPoint p;
             s.GetCV(0, 0, p);
             s.SetCV(0, 0, p + ON_3dVector(0.0, 0.0, 0.25));
         }},
        {"surface control point not finite",
         [](ON_Brep& b) {
             ON_NurbsSurface& s = *ON_NurbsSurface::Cast(b.m_S[0]);
             s.SetCV(1, 1, ON_3dPoint(std::nan(""), 0.0, 0.0));
         }},
        {"surface knots narrowed under the trims",
         [](ON_Brep& b) {
             ON_NurbsSurface& s = *ON_NurbsSurface::Cast(b.m_S[0]);
             s.SetKnot(0, s.KnotCount(0) - 1, 0.5 * (s.Knot(0, 0) + s.Knot(0, s.KnotCount(0) - 1)));
         }},
        {"edge curve end moved off its vertex",
         [](ON_Brep& b) {
             ON_NurbsCurve& c = NurbsCurveOf(b.m_C3, b.m_E[1].m_c3i);
             ON_3dPoint p;
             c.GetCV(0, p);
             c.SetCV(0, p + ON_3dVector(0.0, 0.01, 0.0));
         }},
        {"trim curve bent out of the domain",
         [](ON_Brep& b) {
             ON_NurbsCurve& c = NurbsCurveOf(b.m_C2, b.m_T[0].m_c2i);
             ON_3dPoint p;
             c.GetCV(1, p);
             c.SetCV(1, p + ON_3dVector(0.0, -3.0, 0.0));
         }},
        {"trim curve end moved off the loop",
         [](ON_Brep& b) {
             ON_NurbsCurve& c = NurbsCurveOf(b.m_C2, b.m_T[2].m_c2i);
             ON_3dPoint p;
             c.GetCV(c.CVCount() - 1, p);
             c.SetCV(c.CVCount() - 1, p + ON_3dVector(0.3, 0.0, 0.0));
         }},
        {"weight of the hole's curve not positive",
         [](ON_Brep& b) { NurbsCurveOf(b.m_C2, b.m_T[4].m_c2i).SetWeight(1, -1.0); }},
        {"vertex moved", [](ON_Brep& b) { b.m_V[2].point.x += 0.01; }},
        {"trim views another curve", [](ON_Brep& b) { b.m_T[1].SetProxyCurve(b.m_C2[b.m_T[2].m_c2i]); }},
        {"trim reversal flag wrong", [](ON_Brep& b) { b.m_T[3].m_bRev3d = !b.m_T[3].m_bRev3d; }},
        {"trim type unset", [](ON_Brep& b) { b.m_T[4].m_type = ON_BrepTrim::unknown; }},
        {"loops' types swapped",
         [](ON_Brep& b) {
             b.m_L[0].m_type = ON_BrepLoop::inner;
             b.m_L[1].m_type = ON_BrepLoop::outer;
         }},
        {"edge belongs to another brep",
         [](ON_Brep& b) {
             static ON_Brep other;
             b.m_E[0].m_brep = &other;
         }},
        {"face views a copy of its surface",
         [](ON_Brep& b) {
             static std::unique_ptr<ON_Surface> copy;
             copy.reset(b.m_S[0]->Duplicate());
             b.m_F[0].SetProxySurface(copy.get());
         }},
        {"vertex does not list its edge", [](ON_Brep& b) { b.m_V[1].m_ei.Empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = NurbsSquareWithHole();
        ASSERT_TRUE(b);
        ON_TextLog log;
        ASSERT_TRUE(b->IsValid(&log)) << log.Text();
        ASSERT_TRUE(b->IsValid());
        const ON_Brep kept(*b);
        // The same break on a brep never checked: what the full check says.
        auto fresh = NurbsSquareWithHole();
        ASSERT_TRUE(fresh);
        c.breakit(*fresh);
        ON_TextLog freshLog;
        ASSERT_FALSE(fresh->IsValid(&freshLog));
        c.breakit(*b);
        ON_TextLog brokenLog;
        EXPECT_FALSE(b->IsValid(&brokenLog));
        EXPECT_EQ(brokenLog.Text(), freshLog.Text());
        EXPECT_FALSE(b->IsValid());
        // A copy re-links its components (a link to another brep or a view of
        // another copy is mended there): it says what a copy of the fresh one does.
        EXPECT_EQ(ON_Brep(*b).IsValid(), ON_Brep(*fresh).IsValid());
        // The copy made while valid is not touched by the break.
        EXPECT_TRUE(kept.IsValid());
        // Put back as it was (a copy of the valid one), it is valid again.
        *b = kept;
        EXPECT_TRUE(b->IsValid());
    }
}
