// Temporary display elements with geometry: their own copies, colours that
// start off, and the change marks of their setters.
#include <gtest/gtest.h>

#include <random>

#include "kernel/curves/KrxLine.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/HevKrTmpDataGeometry.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSurfaceBruteForce.h"

namespace {

TEST(TmpDataGeometry, SurfaceElementKeepsItsOwnCopyAndStartsOff) {
    std::mt19937 rng(7);
    KrxNurbsDiPar surface = KrxSurfaceBruteForce::RandomSurface(rng, KrxSurfaceBruteForce::RandomSurfaceSpec());
    Krx3DPoint before;
    surface.GetControlPoint(1, 1, before);
    auto element = HevKrMakeRef<HevKrTmpDataDiPar>(&surface);
    surface.SetControlPoint(1, 1, Krx3DPoint(100, 100, 100));
    KrxNurbsDiPar* held = element->GetSurface();
    ASSERT_NE(held, nullptr);
    Krx3DPoint kept;
    held->GetControlPoint(1, 1, kept);
    EXPECT_EQ(kept, before);
    EXPECT_EQ(held->GetRefCount(), 2);
    held->Release();

    int boundary, knots, net, iso, points, uBoundary;
    element->GetColors(boundary, knots, net, iso, points, uBoundary);
    // Everything off: boundary 0, the rest below 0, points only with a net.
    EXPECT_EQ(boundary, 0);
    EXPECT_LT(knots, 0);
    EXPECT_LT(net, 0);
    EXPECT_LT(iso, 0);
    EXPECT_LT(uBoundary, 0);
}

TEST(TmpDataGeometry, SettersMarkChangesOnlyWhenSomethingChanges) {
    auto empty = HevKrMakeRef<HevKrTmpDataDiPar>();
    empty->ClearChanged();
    empty->SetSurface(nullptr);
    EXPECT_FALSE(empty->IsChanged());
    std::mt19937 rng(3);
    const KrxNurbsDiPar surface = KrxSurfaceBruteForce::RandomSurface(rng, KrxSurfaceBruteForce::RandomSurfaceSpec());
    empty->SetSurface(&surface);
    EXPECT_TRUE(empty->IsChanged());
    empty->ClearChanged();
    empty->SetSurface(nullptr);
    EXPECT_TRUE(empty->IsChanged());
    EXPECT_EQ(empty->GetSurface(), nullptr);
    empty->ClearChanged();
    empty->SetColors(1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(empty->IsChanged());
    int c[6];
    empty->GetColors(c[0], c[1], c[2], c[3], c[4], c[5]);
    EXPECT_EQ(c[4], 5);
}

TEST(TmpDataGeometry, CurveElementClonesTheCurve) {
    KrxLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 3));
    auto element = HevKrMakeRef<HevKrTmpDataCurve>(&line);
    KrxCurve* held = element->GetCurve();
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &line);
    double end[3];
    held->Evaluate(held->GetEndParameter(), end);
    EXPECT_EQ(end[1], 2.0);
    held->Release();
    int curve, knots, polygon, points;
    element->GetColors(curve, knots, polygon, points);
    EXPECT_EQ(curve, 0);  // off
    EXPECT_LT(knots, 0);
    EXPECT_LT(polygon, 0);
    element->ClearChanged();
    element->SetCurve(nullptr);
    EXPECT_TRUE(element->IsChanged());
    element->ClearChanged();
    element->SetCurve(nullptr);
    EXPECT_FALSE(element->IsChanged());
}

TEST(TmpDataGeometry, ArrowSettersStoreAndMark) {
    HevKrTmpDataArrow arrow(Krx3DPoint(1, 2, 3), Krx3DDirection(0, 0, 1), 4.0);
    arrow.ClearChanged();
    arrow.SetLength(6.0);
    arrow.SetPoint(Krx3DPoint(0, 0, 0));
    EXPECT_TRUE(arrow.IsChanged());
    Krx3DPoint p;
    Krx3DDirection d;
    double length = 0;
    arrow.GetArrow(p, d, length);
    EXPECT_EQ(length, 6.0);
    EXPECT_EQ(p, Krx3DPoint(0, 0, 0));
}

}  // namespace
