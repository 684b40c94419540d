// The polygon's point move handle: the marked look and menu entries of bound
// curves, the pick that a constraint is taken at, the symmetry plane of a
// planar curve, the alignment parity, plane adjustment, the write-back and
// the ends put back during a drag, and the press selection.
#include "interaction/cphandles/tests/PolyPosHandleTestSupport.h"

#include <gce_MakePln.hxx>

namespace {

using namespace poly_pos_test;

class PolyPosHandleCases : public PolyPosFixture {
protected:
    bool AllMarked() const {
        for (int i = 0; i < rep->GetPointCount(); ++i) {
            if (!rep->GetPointRep(i)->IsFixed()) {
                return false;
            }
        }
        for (int i = 0; i + 1 < rep->GetPointCount(); ++i) {
            if (!rep->GetLegRep(i)->IsFixed()) {
                return false;
            }
        }
        return true;
    }
    bool NoneMarked() const {
        for (int i = 0; i < rep->GetPointCount(); ++i) {
            if (rep->GetPointRep(i)->IsFixed()) {
                return false;
            }
        }
        return true;
    }
    Krx3DPoint OnLeg(int i, double t) const { return P(i) + (P(i + 1) - P(i)) * t; }
};

// The construction: kind 25, the fourteen mode names with "Polygon" for 5,
// and the polygon from the parameter.
TEST_F(PolyPosHandleCases, ConstructionNamesTheModesAndTakesThePolygon) {
    MakeHandle();
    EXPECT_EQ(handle->GetKind(), 25);
    ASSERT_EQ(handle->moveModeNames.size(), 14u);
    EXPECT_EQ(handle->moveModeNames[5], HevKrString("Polygon"));
    EXPECT_EQ(handle->moveModeNames[13], HevKrString("MeshPlane"));
    EXPECT_EQ(handle->GetPointCount(), 5);
    EXPECT_EQ(rep->GetPointCount(), 5);
    EXPECT_EQ(handle->GetPickIndex(), 0);
    EXPECT_FALSE(handle->IsMeshPointHandle());
}

// A curve on a surface and a planar curve are marked; a free one is not. On a
// surface the four match entries stay off at a polygon end; a free curve has
// them there.
TEST_F(PolyPosHandleCases, BoundCurvesAreMarkedAndSurfaceCurvesCannotMatch) {
    struct Case {
        bool onSurface, planar, marked;
    };
    for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        SCOPED_TRACE(c.onSurface * 10 + c.planar);
        tool->onSurface = c.onSurface;
        tool->planar = c.planar;
        if (!handle) {
            MakeHandle();
        }
        handle->RefreshFromTool(true);
        EXPECT_EQ(handle->IsOnSurface(), c.onSurface);
        EXPECT_EQ(handle->IsPlanar(), c.planar);
        EXPECT_EQ(AllMarked(), c.marked);
        EXPECT_EQ(NoneMarked(), !c.marked);
        // The first leg near its start: a polygon end.
        HoverAt(OnLeg(0, 0.2));
        ASSERT_FALSE(handle->IsOnPoint());
        ASSERT_EQ(handle->GetPickedEnd(), 0);
        EXPECT_EQ(tool->entries.matchPt, !c.onSurface);
        EXPECT_EQ(tool->entries.matchPtTanBoth, !c.onSurface);
        EXPECT_TRUE(tool->entries.planeAdjustAll);
        EXPECT_TRUE(tool->entries.alignCompassToPlane);
        // An inner leg is no end: no matching at all.
        HoverAt(OnLeg(2, 0.5));
        EXPECT_EQ(handle->GetPickedEnd(), -1);
        EXPECT_FALSE(tool->entries.matchPt);
        HoverAt(P(2));
        ASSERT_TRUE(handle->IsOnPoint());
        EXPECT_FALSE(tool->entries.planeAdjustAll);
        EXPECT_TRUE(tool->entries.planeAdjustSelected);
    }
}

// A pick on the last leg with the hover at its end takes the last point's
// frame for the normal constraint; near its start the last but one.
TEST_F(PolyPosHandleCases, TheLastLegsNormalConstraintIsTakenAtItsNearerEnd) {
    MakeHandle();
    SetMode(3);
    for (const double t : {0.65, 0.35}) {
        SCOPED_TRACE(t);
        tool->planeRequests.clear();
        HoverAt(OnLeg(3, t));
        ASSERT_FALSE(handle->IsOnPoint());
        ASSERT_EQ(handle->GetPickIndex(), 3);
        KrxMatPlane plane;
        handle->GetNormalConstraint(P(0), false, plane);
        ASSERT_FALSE(tool->planeRequests.empty());
        EXPECT_EQ(tool->planeRequests.back(), t > 0.5 ? 4 : 3);
        // Through the control point itself when the given point is not used.
        Krx3DPoint o;
        plane.GetOrigin(o);
        EXPECT_LT(Gp(o).Distance(Gp(P(t > 0.5 ? 4 : 3))), 1e-12);
    }
}

// In planar mode a symmetry plane within one degree of the curve plane is
// replaced by the plane through the curve plane's Y axis and normal; a
// steeper one is stood upright on the curve plane through its projected
// origin. Outside planar mode the plane is taken as it is.
TEST_F(PolyPosHandleCases, APlanarCurvesSymmetryPlaneStandsUprightOnItsPlane) {
    tool->planar = true;
    tool->curvePlane = KrxMatPlane(Krx3DPoint(1, 2, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    MakeHandle();
    const gp_Pln curve(gp_Pnt(1, 2, 0), gp_Dir(0, 0, 1));
    {
        // 0.9 degrees off the curve plane.
        const double a = 0.9 * M_PI / 180.0;
        handle->SetSymmetryPlane(KrxMatPlane(Krx3DPoint(5, 5, 3), Krx3DVector(std::sin(a), 0, std::cos(a))));
        KrxMatPlane got;
        handle->GetSymmetryPlane(got);
        Krx3DVector n;
        Krx3DPoint o;
        got.GetNormal(n);
        got.GetOrigin(o);
        const gp_Pln plane(Gp(o), Gp(n));
        // The plane holds the curve plane's origin, its Y axis and its normal.
        EXPECT_LT(plane.Distance(gp_Pnt(1, 2, 0)), 1e-9);
        EXPECT_LT(plane.Distance(gp_Pnt(1, 7, 0)), 1e-9);
        EXPECT_LT(plane.Distance(gp_Pnt(1, 2, 4)), 1e-9);
    }
    {
        const double a = 30.0 * M_PI / 180.0;
        const Krx3DVector sn(std::sin(a) * 0.6, std::sin(a) * 0.8, std::cos(a));
        const Krx3DPoint so(4, -3, 2);
        handle->SetSymmetryPlane(KrxMatPlane(so, sn));
        KrxMatPlane got;
        handle->GetSymmetryPlane(got);
        Krx3DVector n;
        Krx3DPoint o;
        got.GetNormal(n);
        got.GetOrigin(o);
        const gp_Pln plane(Gp(o), Gp(n));
        // Upright: spanned by the curve normal and the old normal's part in
        // the curve plane, through the old origin projected onto it.
        EXPECT_LT(plane.Distance(gp_Pnt(4, -3, 0)), 1e-9);
        EXPECT_LT(plane.Distance(gp_Pnt(4, -3, 5)), 1e-9);
        EXPECT_LT(plane.Distance(gp_Pnt(4 + 0.6, -3 + 0.8, 0)), 1e-9);
        EXPECT_LT(curve.Distance(Gp(o)), 1e-9);
    }
    tool->planar = false;
    handle->RefreshFromTool(true);
    const KrxMatPlane free(Krx3DPoint(5, 5, 3), Krx3DVector(0.1, 0, 1));
    handle->SetSymmetryPlane(free);
    KrxMatPlane got;
    handle->GetSymmetryPlane(got);
    Krx3DVector n;
    got.GetNormal(n);
    EXPECT_LT(Gp(n).Angle(gp_Dir(0.1, 0, 1)), 1e-12);
}

// Odd align directions (backward legs) give parity 0, even ones 1.
TEST_F(PolyPosHandleCases, AlignDirectionsSetTheDrawablesParity) {
    MakeHandle();
    for (int index = 1; index <= 6; ++index) {
        handle->SetAlignDirection(Krx3DVector(0, 1, 0), index);
        EXPECT_EQ(rep->GetAlignDirectionParity(), index % 2 == 0 ? 1 : 0) << index;
        Krx3DVector d;
        EXPECT_EQ(handle->GetStoredAlignDirection(d), index);
    }
    // The move frame then is the stored direction, no plane.
    bool isPlane = true;
    KrxMatPlane plane;
    Krx3DVector d;
    handle->GetMoveFrame(isPlane, plane, d);
    EXPECT_FALSE(isPlane);
    EXPECT_LT(Gp(d).Angle(gp_Dir(0, 1, 0)), 1e-12);
}

// Every edit state hands the polygon to the tool first, the press flag at the
// press only and the end flag for a dragged end point; a tool that writes
// nothing itself gets the handle's point list in the parameter.
TEST_F(PolyPosHandleCases, EachEditStateHandsThePolygonToTheToolAndWritesIt) {
    MakeHandle();
    SetMode(1);
    DragFrom(P(2));
    EXPECT_EQ(tool->presses, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(tool->ends, (std::vector<bool>(4, false)));
    const std::vector<Krx3DPoint> now = ParameterPoints();
    ASSERT_EQ(now.size(), 5u);
    EXPECT_GT(Gp(now[2]).Distance(Gp(P(2))), 0.01);
    std::vector<Krx3DPoint> shown;
    handle->GetPolygonPoints(shown);
    for (size_t k = 0; k < now.size(); ++k) {
        EXPECT_LT(Gp(now[k]).Distance(Gp(shown[k])), 1e-12);
    }
    EXPECT_TRUE(tool->IsChangedByHandle());
    EXPECT_EQ(handle->GetEditState(), 3);

    // An end point dragged; a tool that writes itself leaves the parameter.
    tool->written.clear();
    tool->ends.clear();
    tool->writesItself = true;
    const std::vector<double> before = points->GetDoubles();
    DragFrom(now[4]);
    ASSERT_FALSE(tool->ends.empty());
    EXPECT_TRUE(tool->ends.front());
    EXPECT_EQ(points->GetDoubles(), before);
}

// During a drag of a tool that edits a curve list, every step after the
// press starts from the ends of the tool's last write; the press leaves them.
TEST_F(PolyPosHandleCases, TheEndsArePutBackAfterThePress) {
    MakeHandle();
    SetMode(1);
    tool->writesItself = true;
    tool->storedEnds = true;
    tool->storedFirst = Krx3DPoint(-13, -5, 1);
    tool->storedLast = Krx3DPoint(13, -5, -1);
    DragFrom(P(2));
    ASSERT_EQ(tool->written.size(), 4u);
    // The press wrote the polygon as it was.
    EXPECT_LT(Gp(tool->written[0][0]).Distance(Gp(P(0))), 1e-12);
    EXPECT_LT(Gp(tool->written[0][4]).Distance(Gp(P(4))), 1e-12);
    for (size_t k = 1; k < tool->written.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_LT(Gp(tool->written[k][0]).Distance(Gp(tool->storedFirst)), 1e-12);
        EXPECT_LT(Gp(tool->written[k][4]).Distance(Gp(tool->storedLast)), 1e-12);
    }
}

// Plane adjustment: nothing on a point pick but for the selection kind.
TEST_F(PolyPosHandleCases, PlaneAdjustOfAllPointsDoesNothingOnAPointPick) {
    original = Arch(1.5);
    WritePoints(original);
    MakeHandle();
    HoverAt(P(2));
    ASSERT_TRUE(handle->IsOnPoint());
    for (const int kind : {1, 2}) {
        handle->PlaneAdjust(kind);
        std::vector<Krx3DPoint> now;
        handle->GetPolygonPoints(now);
        for (size_t k = 0; k < now.size(); ++k) {
            EXPECT_LT(Gp(now[k]).Distance(Gp(original[k])), 1e-12) << kind;
        }
    }
}

// On a leg the all-points kinds go to the drawable's polygon alignment with
// their kind; the selection kind puts the nearer end onto the adjoining leg.
TEST_F(PolyPosHandleCases, PlaneAdjustOnALegAlignsThePolygonWithItsKind) {
    original = Arch(1.5);
    WritePoints(original);
    MakeHandle();
    for (const int kind : {2, 1}) {
        HoverAt(OnLeg(1, 0.5));
        ASSERT_FALSE(handle->IsOnPoint());
        handle->PlaneAdjust(kind);
        EXPECT_EQ(rep->GetAlignKind(), kind);
    }
}

// With four points selected, the selection kind on a point projects the
// picked point onto the plane of the whole polygon (through the first point,
// the last one and the centroid of the inner points); the others stay.
TEST_F(PolyPosHandleCases, PlaneAdjustOfTheSelectionProjectsOntoTheBestPlane) {
    original = Arch(1.5);
    WritePoints(original);
    MakeHandle();
    rep->SetSelection({1, 1, 0, 1, 1});
    HoverAt(P(2));
    ASSERT_TRUE(handle->IsOnPoint());
    ASSERT_EQ(handle->GetPickIndex(), 2);
    handle->PlaneAdjust(3);
    const gp_Pnt centroid((Gp(P(1)).XYZ() + Gp(P(2)).XYZ() + Gp(P(3)).XYZ()) / 3.0);
    const gce_MakePln make(Gp(P(0)), Gp(P(4)), centroid);
    ASSERT_TRUE(make.IsDone());
    const gp_Pln mean = make.Value();
    std::vector<Krx3DPoint> now;
    handle->GetPolygonPoints(now);
    EXPECT_LT(mean.Distance(Gp(now[2])), 1e-9);
    // Moved along the plane's normal only.
    const gp_Vec moved(Gp(P(2)), Gp(now[2]));
    EXPECT_GT(moved.Magnitude(), 0.1);
    EXPECT_LT(moved.Crossed(gp_Vec(mean.Axis().Direction())).Magnitude(), 1e-9);
    for (const int k : {0, 1, 3, 4}) {
        EXPECT_LT(Gp(now[k]).Distance(Gp(P(k))), 1e-12) << k;
    }
}

// ---------------------------------------------------------------- press selection

// Shift on a point without an anchor selects it and anchors; the second
// Shift-press selects the range and drops the anchor; a third one, with more
// than one point selected, changes nothing.
TEST_F(PolyPosHandleCases, TwoShiftPressesSelectARange) {
    MakeHandle();
    PressAt(P(1), " +shift");
    EXPECT_EQ(Selection(), (std::vector<int>{1}));
    EXPECT_EQ(handle->GetAnchorIndex(), 1);
    PressAt(P(3), " +shift");
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(handle->GetAnchorIndex(), -1);
    PressAt(P(4), " +shift");
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(handle->GetAnchorIndex(), -1);
    // The tool keeps the drawable's mask.
    EXPECT_EQ(tool->mask, (std::vector<char>{0, 1, 1, 1, 0}));
}

// Ctrl toggles: a selected point is unselected and the anchor cleared; Ctrl
// and Shift together only drop the anchor; a plain press on an unselected
// point clears the selection (and selects nothing).
TEST_F(PolyPosHandleCases, CtrlTogglesAndAPlainPressClears) {
    MakeHandle();
    PressAt(P(0), " +ctrl");
    PressAt(P(2), " +ctrl");
    EXPECT_EQ(Selection(), (std::vector<int>{0, 2}));
    EXPECT_EQ(handle->GetAnchorIndex(), 2);
    PressAt(P(2), " +ctrl");
    EXPECT_EQ(Selection(), (std::vector<int>{0}));
    EXPECT_EQ(handle->GetAnchorIndex(), -1);
    PressAt(P(0), " +ctrl +shift");
    EXPECT_EQ(Selection(), (std::vector<int>{0}));
    // A plain press on the selected point keeps the selection.
    PressAt(P(0));
    EXPECT_EQ(Selection(), (std::vector<int>{0}));
    PressAt(P(3));
    EXPECT_TRUE(Selection().empty());
}

// Ctrl on a leg selects every point, and clears them when all were selected.
TEST_F(PolyPosHandleCases, CtrlOnALegSelectsAllOrNone) {
    MakeHandle();
    PressAt(OnLeg(1, 0.5), " +ctrl");
    ASSERT_FALSE(handle->IsOnPoint());
    EXPECT_EQ(Selection().size(), 5u);
    PressAt(OnLeg(1, 0.5), " +ctrl");
    EXPECT_TRUE(Selection().empty());
}

}  // namespace
