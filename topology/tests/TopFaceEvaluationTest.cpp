// Face handle evaluation: the host path and the kernel path, the surface
// modes, the check flag, grid sampling and surface replacement.
#include "TopFaceTestSupport.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrONConversions.h"

#include <BRepClass_FaceClassifier.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt2d.hxx>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reads three values from each side without checking sizes, so callers first assert that the
// evaluation succeeded. The plain pointer lets b point into the middle of a grid's output.
double TopFaceEvaluationDistance3(const std::vector<double>& a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double TopFaceEvaluationDistance3(const std::vector<double>& a, const std::vector<double>& b) { return TopFaceEvaluationDistance3(a, b.data()); }

double TopFaceEvaluationDistance3(const std::vector<double>& a, const gp_XYZ& b) {
    const double c[3] = {b.X(), b.Y(), b.Z()};
    return TopFaceEvaluationDistance3(a, c);
}

}  // namespace

TEST(TopFaceEvaluation, KernelAndHostPathsGiveTheSamePointAndDerivatives) {
    // The description is kept because both the host brep and the reference surface are built from
    // it. The reference then depends on neither of the two paths under test.
    const OrvaneTestBreps::Description description =
        OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(description);
    const Handle(Geom_BSplineSurface) oracle = OrvaneTestBreps::ToOcctSurface(description.faces[0].surface);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);

    HevKrRefPtr<HevKrTopFaceImpl> impl = topface_test::FaceImplOf(brep, 0);
    // Copied before impl is moved from below. Both handles then stand on one implementation, and
    // any difference between them comes from the handles.
    HevKrRefPtr<HevKrTopFaceImpl> shared = impl;
    auto host = HevKrRefPtr<HevKrTopFace>::Adopt(new HevKrTopFace(std::move(impl)));
    auto kernel = HevKrRefPtr<HevKrTopFace>::Adopt(new HevKrTopFace(std::move(shared)));
    kernel->SetSurfaceMode(2);
    HevKrRefPtr<KrxNurbsDiPar> cached;
    ASSERT_TRUE(kernel->GetCachedSurface(cached));
    EXPECT_TRUE(kernel->IsSurfaceExact());
    // The mode and the cached surface belong to the handle: converting for kernel leaves host
    // without one, although they share the implementation.
    EXPECT_FALSE(host->GetCachedSurface(cached));

    // Interior points, the knot line u = v = 0.5 and the domain corners.
    const double params[] = {0.0, 0.13, 0.37, 0.5, 0.71, 0.94, 1.0};
    for (double u : params) {
        for (double v : params) {
            std::vector<double> h[6], k[6];
            // The outputs come in the order point, du, dv, duu, duv, dvv, which the indices of h
            // and k follow below.
            ASSERT_TRUE(host->EvaluateSecond(u, v, h[0], h[1], h[2], h[3], h[4], h[5]));
            ASSERT_TRUE(kernel->EvaluateSecond(u, v, k[0], k[1], k[2], k[3], k[4], k[5]));
            for (int i = 0; i < 6; ++i) {
                ASSERT_EQ(3u, h[i].size());
                ASSERT_EQ(3u, k[i].size());
                EXPECT_LT(TopFaceEvaluationDistance3(h[i], k[i]), 1e-10) << "u " << u << " v " << v << " derivative " << i;
            }
            // Both against the independent evaluation of the same surface.
            gp_Pnt p;
            gp_Vec du, dv, duu, dvv, duv;
            // D2 returns dvv before duv, unlike the handle, so k[4] is compared with duv and k[5]
            // with dvv.
            oracle->D2(u, v, p, du, dv, duu, dvv, duv);
            EXPECT_LT(TopFaceEvaluationDistance3(k[0], p.XYZ()), 1e-10);
            // The bound grows tenfold with each order of derivative, since rounding errors grow
            // with differentiation.
            EXPECT_LT(TopFaceEvaluationDistance3(k[1], du.XYZ()), 1e-9);
            EXPECT_LT(TopFaceEvaluationDistance3(k[2], dv.XYZ()), 1e-9);
            EXPECT_LT(TopFaceEvaluationDistance3(k[3], duu.XYZ()), 1e-8);
            EXPECT_LT(TopFaceEvaluationDistance3(k[4], duv.XYZ()), 1e-8);
            EXPECT_LT(TopFaceEvaluationDistance3(k[5], dvv.XYZ()), 1e-8);

            Krx3DPoint kp;
            Krx3DVector kd[5];
            // The same evaluation with typed outputs. kd has no slot for the point, so kd[i]
            // belongs to h[i + 1].
            ASSERT_TRUE(kernel->EvaluateSecondTo(u, v, kp, kd[0], kd[1], kd[2], kd[3], kd[4]));
            EXPECT_LT(TopFaceEvaluationDistance3(h[0], kp.GetData()), 1e-10);
            for (int i = 0; i < 5; ++i) {
                EXPECT_LT(TopFaceEvaluationDistance3(h[i + 1], kd[i].GetData()), 1e-10);
            }
        }
    }
}

namespace {

// Moves the host surface's control point (1, 1) by dz, so that the host face
// and a kernel copy made before the move answer differently.
void MoveHostControlPoint(ON_Brep& brep, double dz) {
    auto* surface = ON_NurbsSurface::Cast(brep.m_S[brep.m_F[0].SurfaceIndexOf()]);
    // A fatal assertion leaves just this function; the calling test goes on and then fails where
    // it expects the host point to have moved.
    ASSERT_NE(nullptr, surface);
    double* cv = surface->CV(1, 1);
    // Rational control points are stored multiplied by their weight, so the shift has to be
    // multiplied too. With weight 2 and dz 2 the stored z grows by 4, and dividing by the weight
    // gives the wanted 2.
    const double w = surface->IsRational() ? cv[3] : 1.0;
    cv[2] += w * dz;
}

struct ModeCase {
    const char* name;
    double weight;  // 0: not rational; else every weight
    bool exact;     // the conversion takes the host surface over as it is
};

}  // namespace

// The fixture holds no state; it exists to carry the parameter.
class TopFaceSurfaceMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TopFaceSurfaceMode, ModeOneUsesOnlyExactConversionsModeTwoAnyCachedSurface) {
    const ModeCase& c = GetParam();
    OrvaneTestBreps::Surface s = topface_test::PlanarPatch({0, 0, 0}, {4, 0, 0}, {0, 3, 1});
    if (c.weight > 0.0) {
        // Equal weights cancel out, so the shape is the same as without them, but the surface is
        // stored as rational. Mode 1 can then no longer take it over as it is, which is what makes
        // this case inexact.
        s.weights.assign(4, c.weight);
    }
    std::unique_ptr<ON_Brep> built = topface_test::LineTrimmedFace(s, {topface_test::UnitSquareTrims()});
    const GeometryRef<ON_Brep> brep = topface_test::Own(built);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);

    face->SetSurfaceMode(1);  // converts once, rational not allowed
    ASSERT_EQ(c.exact, face->IsSurfaceExact());
    std::vector<double> before;
    ASSERT_TRUE(face->EvaluatePoint(0.5, 0.5, before));

    // This has to follow the conversion and the first evaluation. The cached copy keeps the old
    // shape while the host changes, so each later answer shows which of the two it came from.
    MoveHostControlPoint(*brep.Get(), 2.0);
    std::vector<double> hostNow;
    HevKrRefPtr<HevKrTopFaceImpl> impl(face->GetFaceImpl());
    // Asking the implementation directly goes round the handle's mode and always gives the host's
    // answer.
    ASSERT_TRUE(impl->EvaluatePoint(0.5, 0.5, hostNow, false));
    // Control point (1, 1) of the 2 by 2 patch has a share of 0.25 at the middle, so moving it by
    // 2 raises the point there by 0.5, well over the 0.1 needed to tell the answers apart.
    ASSERT_GT(TopFaceEvaluationDistance3(before, hostNow), 0.1);

    std::vector<double> mode1;
    ASSERT_TRUE(face->EvaluatePoint(0.5, 0.5, mode1));
    // Mode 1: the cached surface only when its conversion was exact.
    EXPECT_LT(TopFaceEvaluationDistance3(mode1, c.exact ? before : hostNow), 1e-12);

    // The old shape is expected even though the host has moved, so going from mode 1 to mode 2
    // must use the surface already cached and not convert again.
    face->SetSurfaceMode(2);
    std::vector<double> mode2;
    ASSERT_TRUE(face->EvaluatePoint(0.5, 0.5, mode2));
    EXPECT_LT(TopFaceEvaluationDistance3(mode2, before), 1e-12);  // whatever is cached

    // Mode 0 goes back to the host although a surface was cached earlier.
    face->SetSurfaceMode(0);
    std::vector<double> mode0;
    ASSERT_TRUE(face->EvaluatePoint(0.5, 0.5, mode0));
    EXPECT_LT(TopFaceEvaluationDistance3(mode0, hostNow), 1e-12);
}

// The last argument names each case in the test output, so the names must stay unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, TopFaceSurfaceMode,
                         ::testing::Values(ModeCase{"Polynomial", 0.0, true},
                                           ModeCase{"MadeNonRational", 2.0, false}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(TopFaceEvaluation, CheckFlagOffTheFaceEvaluatesNothingOnEitherPath) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    // Mode 0 takes the host path and mode 2 the kernel path, on the same handle.
    for (int mode : {0, 2}) {
        face->SetSurfaceMode(mode);
        // Set anew for each mode. A single 7.0 differs from a result in both size and value, so
        // any write by a refused call shows.
        std::vector<double> p{7.0}, du{7.0}, dv{7.0};
        // The middle of the circular hole, and a point outside the outer loop.
        EXPECT_FALSE(face->EvaluateFirst(0.33, 0.5, p, du, dv, true)) << "mode " << mode;
        EXPECT_FALSE(face->EvaluateFirst(0.02, 0.98, p, du, dv, true)) << "mode " << mode;
        // One look after both refused calls is enough, since neither may have written anything.
        EXPECT_EQ(std::vector<double>{7.0}, p);
        EXPECT_EQ(std::vector<double>{7.0}, du);
        // On the material the check passes.
        EXPECT_TRUE(face->EvaluateFirst(0.5, 0.2, p, du, dv, true)) << "mode " << mode;
        EXPECT_EQ(3u, p.size());
        // Parameters that are not numbers never evaluate.
        EXPECT_FALSE(face->EvaluatePoint(std::nan(""), 0.5, p));
    }
}

TEST(TopFaceSampling, GridOnlyOnTheKernelPath) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    const Krx2DBox box(0.2, 0.8, 0.15, 0.25);
    std::vector<double> out{1.0, 2.0};
    // Unlike the point evaluations, which leave their outputs alone on failure, a refused grid
    // empties the vector.
    EXPECT_FALSE(face->SamplePointGrid(box, 0.1, 0.1, out, 0));
    EXPECT_TRUE(out.empty());

    face->SetSurfaceMode(2);
    // Steps larger than the box: the four corners.
    ASSERT_TRUE(face->SamplePointGrid(box, 5.0, 5.0, out, 0));
    ASSERT_EQ(12u, out.size());
    const double corners[4][2] = {{0.2, 0.15}, {0.2, 0.25}, {0.8, 0.15}, {0.8, 0.25}};  // u-major
    // The corners are compared with the host's own evaluation, which does not pass through the
    // cached surface that made the grid.
    HevKrTopFaceImpl* impl = face->GetFaceImpl();
    for (int c = 0; c < 4; ++c) {
        std::vector<double> p;
        ASSERT_TRUE(impl->EvaluatePoint(corners[c][0], corners[c][1], p, false));
        EXPECT_LT(TopFaceEvaluationDistance3(p, &out[static_cast<std::size_t>(3 * c)]), 1e-10) << "corner " << c;
    }
    // Tiny steps: at most 501 x 501 points, the last one at the box's corner.
    ASSERT_TRUE(face->SamplePointGrid(box, 1e-7, 1e-7, out, 0));
    ASSERT_EQ(501u * 501u * 3u, out.size());
    std::vector<double> last;
    ASSERT_TRUE(impl->EvaluatePoint(0.8, 0.25, last, false));
    EXPECT_LT(TopFaceEvaluationDistance3(last, &out[out.size() - 3]), 1e-10);
    // Kind 2 with every corner on the face keeps every point.
    ASSERT_TRUE(face->SamplePointGrid(box, 0.1, 0.05, out, 2));
    // u covers 0.6 in steps of 0.1, giving 7 values, and v covers 0.1 in steps of 0.05, giving 3.
    // These steps are not exact in binary, so the count must not tip over through rounding.
    EXPECT_EQ(7u * 3u * 3u, out.size());
    // Bad steps give no grid.
    EXPECT_FALSE(face->SamplePointGrid(box, 0.0, 0.1, out, 0));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(face->SamplePointGrid(box, std::nan(""), 0.1, out, 0));
}

TEST(TopFaceSampling, TrimmedAwayPointsAreLeftOut) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    // This face is the twin of the host face, so its classifier can judge the trims independently
    // of the handle.
    const TopoDS_Face occtFace = twins.faces[0];
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    face->SetSurfaceMode(2);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    ASSERT_TRUE(face->GetCachedSurface(surface));

    const Krx2DBox box(0.0, 1.0, 0.0, 1.0);
    constexpr int n = 31;
    const double step = 1.0 / (n - 1);
    // The last value is set to 1.0 outright, because 30 * (1.0 / 30) need not give exactly 1.0.
    auto gridValue = [step](int i) { return i == n - 1 ? 1.0 : i * step; };
    // The independent classifier's state per grid point: 1 inside, 0
    // outside, -1 when the point's neighbourhood (0.01 in u and v) crosses a
    // trim (left to the tolerance and not compared).
    std::vector<int> states;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double u = gridValue(i);
            const double v = gridValue(j);
            const TopAbs_State state = BRepClass_FaceClassifier(occtFace, gp_Pnt2d(u, v), 1e-9).State();
            bool clear = true;
            // Looks 0.01 to each side in u and in v and stops at the first neighbour whose state
            // differs from the point's own.
            for (int d = 0; d < 4 && clear; ++d) {
                const double du = d == 0 ? 0.01 : (d == 1 ? -0.01 : 0.0);
                const double dv = d == 2 ? 0.01 : (d == 3 ? -0.01 : 0.0);
                clear = BRepClass_FaceClassifier(occtFace, gp_Pnt2d(u + du, v + dv), 1e-9).State() == state;
            }
            states.push_back(!clear ? -1 : (state == TopAbs_IN ? 1 : 0));
        }
    }
    for (int kind : {2, 3}) {
        std::vector<double> out;
        ASSERT_TRUE(face->SamplePointGrid(box, step, step, out, kind));
        // Kept points are surface points of the grid, in grid order.
        std::size_t at = 0;
        int inside = 0, outside = 0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const double uv[2] = {gridValue(i), gridValue(j)};
                std::vector<double> p;
                surface->EvaluatePoint(uv, p);
                // A grid point was kept if the next unmatched triple in out is its surface point.
                // The size test comes first so that nothing is read past the end. at moves on a
                // match alone, so a left-out point uses up nothing, and a stray or misplaced
                // triple would block all later matches.
                const bool kept = at + 3 <= out.size() && TopFaceEvaluationDistance3(p, &out[at]) < 1e-12;
                if (kept) {
                    at += 3;
                }
                // The states were stored with v running fastest, the same order as this loop,
                // hence i * n + j. Points marked -1 are not judged, but they still move at on when
                // they were kept.
                const int state = states[static_cast<std::size_t>(i * n + j)];
                if (state == 1) {
                    ++inside;
                    EXPECT_TRUE(kept) << "kind " << kind << " (" << uv[0] << ", " << uv[1] << ")";
                } else if (state == 0) {
                    ++outside;
                    EXPECT_FALSE(kept) << "kind " << kind << " (" << uv[0] << ", " << uv[1] << ")";
                }
            }
        }
        // Every value in out must have been matched; an extra point or one out of order leaves at
        // short of the end.
        EXPECT_EQ(out.size(), at) << "kept points out of grid order";
        // Of the 961 grid points more than 200 must fall on each side, so the checks above cannot
        // pass just because nothing was compared.
        EXPECT_GT(inside, 200);
        EXPECT_GT(outside, 200);
    }
}

TEST(TopFaceReplaceSurface, FaceEvaluatesTheNewSurfaceAfterwards) {
    std::unique_ptr<ON_Brep> built = topface_test::LineTrimmedFace(topface_test::PlanarPatch({0, 0, 0}, {4, 0, 0}, {0, 3, 0}), {topface_test::UnitSquareTrims()});
    const GeometryRef<ON_Brep> brep = topface_test::Own(built);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    face->SetSurfaceMode(2);
    std::vector<double> old;
    ASSERT_TRUE(face->EvaluatePoint(0.25, 0.5, old));

    // The new surface: the same patch raised by 5.
    std::unique_ptr<ON_NurbsSurface> raised(OrvaneTestBreps::ToOnSurface(topface_test::PlanarPatch({0, 0, 5}, {4, 0, 0}, {0, 3, 0})));
    // The converter returns a new reference, which Adopt takes over. raised stays the owner of the
    // host surface it was made from.
    auto replacement = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(raised.get()));
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(face->ReplaceSurface(replacement.Get()));

    HevKrRefPtr<KrxNurbsDiPar> cached;
    // The mode is still 2, but the cached copy has the old shape, so replacing the surface has to
    // drop it. The next evaluation then answers from the host, which already has the new one.
    EXPECT_FALSE(face->GetCachedSurface(cached));
    std::vector<double> now;
    ASSERT_TRUE(face->EvaluatePoint(0.25, 0.5, now));
    EXPECT_NEAR(old[2] + 5.0, now[2], 1e-12);
    EXPECT_NEAR(old[0], now[0], 1e-12);
    // Converting again gives the kernel path the new surface too.
    face->SetSurfaceMode(0);
    face->SetSurfaceMode(2);
    ASSERT_TRUE(face->GetCachedSurface(cached));
    ASSERT_TRUE(face->EvaluatePoint(0.25, 0.5, now));
    EXPECT_NEAR(old[2] + 5.0, now[2], 1e-12);
    // The trims and edges follow the face: the corner vertex lies on the new surface.
    EXPECT_NEAR(5.0, brep->m_E[0].PointAtStart().z, 1e-9);
    // The new surface takes the old one's place; it is not added beside it.
    EXPECT_EQ(1, brep->m_S.Count());
    // Without a surface nothing happens.
    EXPECT_FALSE(face->ReplaceSurface(nullptr));
}

TEST(TopFaceReplaceSurface, BrepUnderANotOwnedHolderIsCopiedNotEdited) {
    std::unique_ptr<ON_Brep> document = topface_test::LineTrimmedFace(topface_test::PlanarPatch({0, 0, 0}, {4, 0, 0}, {0, 3, 0}), {topface_test::UnitSquareTrims()});
    // Taken before any handle exists, as the reference for what must not change.
    const ON_3dPoint documentPoint = document->m_F[0].PointAt(0.5, 0.5);
    {
        // The inner block ends the life of the handle, its copy and the borrowing holder before
        // the document is looked at again. The document must survive that too, since its
        // unique_ptr remains the owner.
        const GeometryRef<ON_Brep> borrowed = GeometryRef<ON_Brep>::NotOwned(document.get());
        HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(borrowed, 0);
        std::unique_ptr<ON_NurbsSurface> raised(
            OrvaneTestBreps::ToOnSurface(topface_test::PlanarPatch({0, 0, 5}, {4, 0, 0}, {0, 3, 0})));
        auto replacement = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(raised.get()));
        ASSERT_TRUE(face->ReplaceSurface(replacement.Get()));
        std::vector<double> now;
        ASSERT_TRUE(face->EvaluatePoint(0.5, 0.5, now));
        EXPECT_NEAR(documentPoint.z + 5.0, now[2], 1e-12);
        // The handle's face now lives in a copy the handle owns.
        GeometryRef<ON_Object> object = face->GetFaceImpl()->GetONObject();
        const ON_BrepFace* copied = ON_BrepFace::Cast(object.Get());
        ASSERT_NE(nullptr, copied);
        EXPECT_NE(document.get(), copied->Brep());
    }
    // The document's brep kept its geometry.
    EXPECT_EQ(0.0, document->m_F[0].PointAt(0.5, 0.5).DistanceTo(documentPoint));
    EXPECT_EQ(1, document->m_S.Count());
    // In the owned case above this edge moved up to 5 with the face; here it must stay at 0, so
    // the edges were not edited through the borrowed holder either.
    EXPECT_EQ(0.0, document->m_E[0].PointAtStart().z);
}
