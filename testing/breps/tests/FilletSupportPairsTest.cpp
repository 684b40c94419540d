// The fillet support pairs: each support's stand-in faces and OpenCASCADE faces are the
// same surfaces, the sewn shell has the pair's chain, and OpenCASCADE's own fillet on
// that chain comes out valid, at the radius from the closed-form centre curve where
// the pair has one (which shows the supports are where they are said to be and face
// the fillet's side).
#include "testing/breps/OrvaneFilletSupports.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepTools.hxx>
#include <Standard_Failure.hxx>
#include <TopTools_ListIteratorOfListOfShape.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace OrvaneTestBreps;

struct PairCase {
    const char* id;
    std::function<FilletPair()> make;
    double radius;
};

const PairCase kCases[] = {
    {"Fold60", [] { return Fold(60.0, 1); }, 5.0},
    {"Fold120Strips4", [] { return Fold(120.0, 4); }, 5.0},
    {"PostRing1", [] { return PostInHoledFloor(1); }, 5.0},
    {"PostRing16", [] { return PostInHoledFloor(16); }, 5.0},
    {"SphereCap1", [] { return SphereCapOnFloor(1); }, 5.0},
    {"SphereCap4", [] { return SphereCapOnFloor(4); }, 5.0},
    {"BicubicSEdge", [] { return BicubicOnSEdge(); }, 3.0},
    {"BoxCorner", [] { return BoxCorner(); }, 5.0},
};

class FilletSupportPairs : public ::testing::TestWithParam<PairCase> {};

// Every face's stand-in surface against its OpenCASCADE twin over a grid spanning the
// surface's whole domain.
void ExpectSameSurfaces(const Twins& twins)
{
    ASSERT_TRUE(twins.brep->IsValid()) << twins.name;
    ASSERT_EQ(twins.brep->m_F.Count(), static_cast<int>(twins.faces.size())) << twins.name;
    for (int f = 0; f < twins.brep->m_F.Count(); ++f) {
        const ON_Surface& on = *twins.brep->m_F[f].SurfaceOf();
        const BRepAdaptor_Surface occ(twins.faces[static_cast<std::size_t>(f)], false);
        const ON_Interval du = on.Domain(0), dv = on.Domain(1);
        EXPECT_DOUBLE_EQ(du[0], occ.FirstUParameter());
        EXPECT_DOUBLE_EQ(du[1], occ.LastUParameter());
        EXPECT_DOUBLE_EQ(dv[0], occ.FirstVParameter());
        EXPECT_DOUBLE_EQ(dv[1], occ.LastVParameter());
        double worst = 0.0;
        for (int i = 0; i <= 12; ++i) {
            for (int j = 0; j <= 12; ++j) {
                const double u = du.ParameterAt(i / 12.0), v = dv.ParameterAt(j / 12.0);
                const ON_3dPoint a = on.PointAt(u, v);
                const gp_Pnt b = occ.Value(u, v);
                worst = std::max(worst, std::hypot(a.x - b.X(), std::hypot(a.y - b.Y(), a.z - b.Z())));
            }
        }
        EXPECT_LE(worst, 1e-12) << twins.name << " face " << f;
    }
}

TEST_P(FilletSupportPairs, BothFormsAreTheSameSurfaces)
{
    const FilletTwins twins = BuildPair(GetParam().make());
    ExpectSameSurfaces(twins.first);
    ExpectSameSurfaces(twins.second);
    EXPECT_EQ(twins.firstFaces.size(), twins.first.faces.size());
    EXPECT_EQ(twins.secondFaces.size(), twins.second.faces.size());
}

TEST_P(FilletSupportPairs, OpenCascadeFilletsTheChain)
{
    const FilletPair pair = GetParam().make();
    const FilletTwins twins = BuildPair(pair);
    const double r = GetParam().radius;
    try {
        BRepFilletAPI_MakeFillet fillet(twins.shell);
        for (const TopoDS_Edge& e : twins.chain) {
            if (fillet.Contour(e) == 0) fillet.Add(r, e);
        }
        fillet.Build();
        ASSERT_TRUE(fillet.IsDone()) << pair.name;
        EXPECT_TRUE(BRepCheck_Analyzer(fillet.Shape()).IsValid()) << pair.name;
        if (!pair.centreDistance) return;
        double worst = 0.0;
        int samples = 0, checked = 0;
        for (int s = 1; s <= fillet.NbSurfaces(); ++s) {
            for (TopTools_ListIteratorOfListOfShape it(fillet.NewFaces(s)); it.More(); it.Next()) {
                const TopoDS_Face face = TopoDS::Face(it.Value());
                double u0, u1, v0, v1;
                BRepTools::UVBounds(face, u0, u1, v0, v1);
                const BRepAdaptor_Surface surface(face, false);
                for (int i = 0; i <= 10; ++i) {
                    for (int j = 0; j <= 10; ++j) {
                        const double u = u0 + (u1 - u0) * i / 10.0, v = v0 + (v1 - v0) * j / 10.0;
                        if (BRepClass_FaceClassifier(face, gp_Pnt2d(u, v), 1e-7).State() == TopAbs_OUT) continue;
                        const gp_Pnt p = surface.Value(u, v);
                        ++samples;
                        if (pair.centreDistanceHolds && !pair.centreDistanceHolds({p.X(), p.Y(), p.Z()}, r)) continue;
                        worst = std::max(worst, std::fabs(pair.centreDistance({p.X(), p.Y(), p.Z()}, r) - r));
                        ++checked;
                    }
                }
            }
        }
        // The closed form speaks for most of the fillet (all of it but a corner patch).
        EXPECT_GT(checked, samples / 2) << pair.name;
        // OpenCASCADE approximates the fillet on B-spline supports to its own tolerance.
        EXPECT_LE(worst, 1e-3 * r) << pair.name;
    } catch (const Standard_Failure& e) {
        FAIL() << pair.name << ": OpenCASCADE raised " << e.GetMessageString();
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, FilletSupportPairs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.id); });

// The arc builder: every point of the arc lies on the circle, and its ends are where
// they are asked to be.
TEST(FilletSupportPairsArc, LiesOnTheCircle)
{
    for (const double a1 : {1.5, -0.4, 0.3}) {
        const Curve2d arc = Arc2d(0.5, -2.0, 3.0, 0.2, a1);
        const Handle(Geom2d_BSplineCurve) c = ToOcctCurve(arc);
        for (int k = 0; k <= 20; ++k) {
            const gp_Pnt2d p = c->Value(k / 20.0);
            EXPECT_NEAR(std::hypot(p.X() - 0.5, p.Y() + 2.0), 3.0, 1e-13);
        }
        EXPECT_NEAR(c->Value(0.0).X(), 0.5 + 3.0 * std::cos(0.2), 1e-13);
        EXPECT_NEAR(c->Value(1.0).Y(), -2.0 + 3.0 * std::sin(a1), 1e-13);
    }
}

}  // namespace
