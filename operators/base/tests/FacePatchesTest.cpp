// The single-span pieces of a face: one per span pair, each on the face's
// surface, together covering the face (areas against OpenCASCADE), and
// keeping the face's holes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "operators/base/HevKrFacePatches.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

namespace {

// The mass of surface properties is the area. The relative precision of 1e-10 is far finer than
// the comparisons below, so the integration does not blur them.
double FpArea(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, 1e-10);
    return props.Mass();
}

// A face under test together with its body and a reference area that does not come from the code
// being tested.
struct FpFace {
    HevKrRefPtr<HevKrTopBody> body;
    HevKrRefPtr<HevKrTopFace> face;
    double area = 0.0;  // of the OpenCASCADE twin
};

// Builds the same face twice, as a brep and as an OpenCASCADE shape, and measures the latter.
// Releasing the brep hands its ownership to the geometry reference, so the twins no longer hold it
// afterwards. If the body has no face, the access by at() throws instead of reading past the list.
FpFace FpMake(const OrvaneTestBreps::Description& d) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    FpFace f;
    f.area = FpArea(twins.faces.at(0));
    f.body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    f.body->GetFaces(faces);
    EXPECT_EQ(faces.size(), 1u);
    f.face = faces.at(0);
    return f;
}

// A bicubic face of 2 x 3 spans (3 distinct U knots, 4 distinct V knots)
// over its whole domain.
OrvaneTestBreps::Description FpWavyFace() {
    // Degree 3 needs four more knots than poles: 5 poles take 9 knots in U and 6 poles take 10 in
    // V. The single inner knots, 0.4 in U and 0.3 and 0.7 in V, make the 2 x 3 spans.
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = 5;
    s.countV = 6;
    s.knotsU = {0, 0, 0, 0, 0.4, 1, 1, 1, 1};
    s.knotsV = {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1};
    // The poles are stored with V running fastest, so pole (i, j) is at i * countV + j; swapping
    // the loops would scramble the surface.
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < s.countV; ++j) {
            s.poles.push_back({2.0 * i, 1.5 * j, std::sin(1.1 * i + 0.3) * std::cos(0.8 * j) + 0.05 * i * j});
        }
    }
    OrvaneTestBreps::Face f;
    f.surface = s;
    f.loops = {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)};
    OrvaneTestBreps::Description d;
    d.name = "wavy";
    d.faces = {f};
    return d;
}

HevKrRefPtr<KrxNurbsDiPar> FpSurface(const HevKrRefPtr<HevKrTopFace>& face) {
    HevKrRefPtr<KrxNurbsDiPar> s;
    face->GetSurface(s, true);
    return s;
}

}  // namespace

TEST(FacePatches, SpansGiveSingleSpanPatchesOnTheFaceCoveringItsArea) {
    FpFace source = FpMake(FpWavyFace());
    HevKrRefPtr<KrxNurbsDiPar> whole = FpSurface(source.face);
    ASSERT_TRUE(whole);
    std::vector<HevKrRefPtr<HevKrTopFace>> patches;
    SplitFaceIntoPatches(source.face, patches);
    ASSERT_EQ(patches.size(), 6u);
    double area = 0.0;
    for (const auto& patch : patches) {
        HevKrRefPtr<KrxNurbsDiPar> s = FpSurface(patch);
        ASSERT_TRUE(s);
        // Only distinct knots are counted, so two knots mean a single span; the whole face has
        // three in U.
        EXPECT_EQ(s->GetKnotVectorU().GetNumberOfKnots(), 2);
        EXPECT_EQ(s->GetKnotVectorV().GetNumberOfKnots(), 2);
        double u0, u1, v0, v1;
        s->GetDomain(u0, u1, v0, v1);
        // A grid of 7 x 7 points that includes the patch borders, where a wrongly split surface
        // would leave the face.
        for (int i = 0; i <= 6; ++i) {
            for (int j = 0; j <= 6; ++j) {
                const double uv[2] = {u0 + (u1 - u0) * i / 6.0, v0 + (v1 - v0) * j / 6.0};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                double foot[2] = {0.0, 0.0};
                EXPECT_LT(whole->ClosestPoint(p, foot, false), 1e-9);
            }
        }
        // The face is not trimmed, so the full surface of a patch is its area and can be measured
        // without its loops.
        area += FpArea(BRepBuilderAPI_MakeFace(OrvaneOcctTwins::SurfaceTwin(*s), 1e-9).Face());
    }
    // Lying on the face does not rule out gaps or overlaps between the patches; the sum of their
    // areas does.
    EXPECT_NEAR(area, source.area, 1e-6 * source.area);
    // The face is left as it was.
    EXPECT_EQ(FpSurface(source.face)->GetKnotVectorU().GetNumberOfKnots(), 3);
}

// A closed cubic loop around (cu, cv), clockwise (a hole), wobbling about
// an ellipse of half-axes ru, rv.
OrvaneTestBreps::Curve2d FpHoleLoop(double cu, double cv, double ru, double rv) {
    // The loop has 8 poles and therefore 12 knots at degree 3. The factor wobble keeps each pole
    // between 0.85 and 1.15 times the half-axes, which bounds how far the hole can reach.
    OrvaneTestBreps::Curve2d c;
    c.degree = 3;
    const int n = 7;
    for (int k = 0; k <= n; ++k) {
        // The remainder k % n makes the last pole equal to the first bit for bit, which closes the
        // loop exactly; the cosine of a full turn might differ in the last digits. The minus sign
        // makes it run clockwise.
        const double a = -2.0 * 3.14159265358979323846 * (k % n) / n;
        const double wobble = 1.0 + 0.15 * std::cos(3.0 * a);
        c.poles.push_back({cu + ru * wobble * std::cos(a), cv + rv * wobble * std::sin(a)});
    }
    c.knots = {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5};
    return c;
}

TEST(FacePatches, HolesStayOffEveryPatch) {
    // A bicubic face of 2 x 2 spans (inner knots at 0.5) with two holes: one
    // across the knot line u = 0.5, one inside the patch u, v < 0.5.
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 5;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            s.poles.push_back({1.0 * i, 0.75 * j, 0.4 * std::sin(1.3 * i) * std::cos(0.9 * j)});
        }
    }
    OrvaneTestBreps::Face f;
    f.surface = s;
    f.loops = {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)};
    // The first hole stays within u from 0.3275 to 0.6725 and v above 0.56, so it meets u = 0.5
    // but not v = 0.5. The second stays below 0.34 in u and 0.37 in v, well inside one patch.
    for (const auto& hole : {FpHoleLoop(0.5, 0.7, 0.15, 0.12), FpHoleLoop(0.22, 0.25, 0.1, 0.1)}) {
        OrvaneTestBreps::Loop loop;
        loop.outer = false;
        loop.trims = {hole};
        f.loops.push_back(loop);
    }
    OrvaneTestBreps::Description d;
    d.name = "holes";
    d.faces = {f};
    FpFace source = FpMake(d);
    std::vector<HevKrRefPtr<HevKrTopFace>> patches;
    SplitFaceIntoPatches(source.face, patches);
    ASSERT_EQ(patches.size(), 4u);
    // The first hole is probed on the knot line and on both sides of it, because each of the two
    // patches it cuts must carry its own part of the hole.
    const double insideHoles[][2] = {{0.5, 0.7}, {0.45, 0.7}, {0.55, 0.72}, {0.22, 0.25}};
    // None of these points lies on a knot line, so just one patch can own each. The point (0.4,
    // 0.4) shares its patch with the second hole but lies beyond it.
    const double material[][2] = {{0.1, 0.1}, {0.8, 0.2}, {0.3, 0.9}, {0.9, 0.9}, {0.4, 0.4}};
    for (const auto& uv : insideHoles) {
        for (const auto& patch : patches) {
            const GeometryRef<ON_BrepFace> face = GetONBrepFaceOf(patch.Get());
            ASSERT_TRUE(face);
            // The patches are queried with the parameters of the source face, so a split must keep
            // the parametrisation. The values are set anew for every patch, so no query starts
            // from what an earlier one left.
            double u = uv[0], v = uv[1];
            EXPECT_FALSE(IsPointOnFace(face.Get(), 0.01, true, u, v)) << uv[0] << " " << uv[1];
        }
    }
    for (const auto& uv : material) {
        int on = 0;
        for (const auto& patch : patches) {
            double u = uv[0], v = uv[1];
            on += IsPointOnFace(GetONBrepFaceOf(patch.Get()).Get(), 0.01, true, u, v) ? 1 : 0;
        }
        // A sum of 0 would mean that material was lost, 2 that patches overlap.
        EXPECT_EQ(on, 1) << uv[0] << " " << uv[1];
    }
}

TEST(FacePatches, TrimmedFaceWithTwoHolesAcrossTheKnotLines) {
    // 2 x 2 spans; the outline is trimmed and both holes (a circle and a
    // wobbling loop) cross the knot line v = 0.5.
    FpFace source = FpMake(OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithTwoHoles));
    std::vector<HevKrRefPtr<HevKrTopFace>> patches;
    SplitFaceIntoPatches(source.face, patches);
    ASSERT_EQ(patches.size(), 4u);
    const double insideHoles[][2] = {{0.33, 0.5}, {0.3, 0.45}, {0.36, 0.56}, {0.66, 0.5}, {0.66, 0.6}};
    // These corners of the domain are cut away by the trimmed outline, so no patch may win them
    // back by falling back to its full rectangle.
    const double outside[][2] = {{0.02, 0.02}, {0.98, 0.98}};
    const double material[][2] = {{0.25, 0.2}, {0.8, 0.2}, {0.3, 0.8}, {0.45, 0.8}};
    double area = 0.0;
    for (const auto& patch : patches) {
        const GeometryRef<ON_BrepFace> face = GetONBrepFaceOf(patch.Get());
        ASSERT_TRUE(face);
        for (const auto& uv : insideHoles) {
            double u = uv[0], v = uv[1];
            EXPECT_FALSE(IsPointOnFace(face.Get(), 0.01, true, u, v)) << uv[0] << " " << uv[1];
        }
        for (const auto& uv : outside) {
            double u = uv[0], v = uv[1];
            EXPECT_FALSE(IsPointOnFace(face.Get(), 0.01, true, u, v)) << uv[0] << " " << uv[1];
        }
        // Here the patches are trimmed, so the area is taken from the patch itself; its bare
        // surface would include the holes and the cut corners.
        area += patch->GetArea();
    }
    for (const auto& uv : material) {
        int on = 0;
        for (const auto& patch : patches) {
            double u = uv[0], v = uv[1];
            on += IsPointOnFace(GetONBrepFaceOf(patch.Get()).Get(), 0.01, true, u, v) ? 1 : 0;
        }
        EXPECT_EQ(on, 1) << uv[0] << " " << uv[1];
    }
    // Together the patches cover the face: their areas sum to the area of
    // the face's OpenCASCADE twin.
    EXPECT_NEAR(area, source.area, 1e-6 * source.area);
}

TEST(FacePatches, SingleSpanAndMissingFaces) {
    // A single-span face gives itself, re-trimmed.
    OrvaneTestBreps::Description d;
    d.name = "plane";
    OrvaneTestBreps::Face f;
    f.surface = OrvaneTestBreps::Bilinear({0, 0, 0}, {3, 0, 0}, {0, 2, 1});
    f.loops = {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)};
    d.faces = {f};
    FpFace source = FpMake(d);
    std::vector<HevKrRefPtr<HevKrTopFace>> patches;
    SplitFaceIntoPatches(source.face, patches);
    ASSERT_EQ(patches.size(), 1u);
    // The area shows that the single patch covers the whole face and not just a part of it.
    EXPECT_NEAR(patches[0]->GetArea(), source.area, 1e-9 * source.area);
    // No face: nothing, and the list is emptied.
    SplitFaceIntoPatches(HevKrRefPtr<HevKrTopFace>(), patches);
    // The list still held the patch of the split before, so being empty shows that it was cleared.
    EXPECT_TRUE(patches.empty());
}
