// The point move handle's write-back at each edit state, its parameter
// synchronisation, and its edge cases: modifier hovers, edge modelling,
// rotate modes, the plane-fixed constraint codes, the align direction, net
// sizes that clamp the pick, and bad drags.
#include "interaction/cphandles/tests/MeshPosHandleTestSupport.h"

#include "interaction/tools/HevKrUIFacades.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

using namespace mesh_pos_test;

class MeshPosHandleCases : public MeshPosFixture {
protected:
    Krx3DPoint P(int r, int c) const { return original[static_cast<size_t>(r * kColumns + c)]; }
    void HoverPoint(int r, int c, const char* mods = "") {
        int x = 0, y = 0;
        Pixel(P(r, c), x, y);
        HoverAt(x, y, mods);
    }
    static bool Finite(const std::vector<Krx3DPoint>& pts) {
        for (const Krx3DPoint& p : pts) {
            if (!std::isfinite(p.GetX()) || !std::isfinite(p.GetY()) || !std::isfinite(p.GetZ())) {
                return false;
            }
        }
        return true;
    }
};

// Every edit state writes the whole net into the parameter; the tool is asked
// first, with the conversion flag set at the press only.
TEST_F(MeshPosHandleCases, EachEditStateWritesTheNetWithTheConversionFlagAtThePressOnly) {
    tool->SetMoveMode(1);
    MakeHandle();
    int x = 0, y = 0;
    Pixel(P(2, 1), x, y);
    DragFrom(x, y);
    EXPECT_EQ(tool->presses, (std::vector<bool>{true, false, false, false, false}));
    ASSERT_EQ(tool->written.size(), 5u);
    // The press writes the net as it was; the last list is the parameter's.
    for (size_t k = 0; k < original.size(); ++k) {
        EXPECT_LT(Gp(tool->written.front()[k]).Distance(Gp(original[k])), 1e-12);
    }
    const std::vector<Krx3DPoint> now = ParameterPoints();
    ASSERT_EQ(now.size(), original.size());
    std::vector<Krx3DPoint> shown;
    handle->GetNetPoints(shown);
    for (size_t k = 0; k < now.size(); ++k) {
        EXPECT_LT(Gp(now[k]).Distance(Gp(tool->written.back()[k])), 1e-12);
        EXPECT_LT(Gp(now[k]).Distance(Gp(shown[k])), 1e-12);
    }
    EXPECT_GT(Gp(now[2 * kColumns + 1]).Distance(Gp(P(2, 1))), 0.01);
    EXPECT_EQ(handle->GetEditState(), 3);
    EXPECT_TRUE(tool->IsChangedByHandle());
    // The direction data are taken at the load and the press and again at
    // the release, never during the steps.
    ASSERT_EQ(tool->directionRequestsAtSteps.size(), 5u);
    EXPECT_GE(tool->directionRequestsAtSteps[0], 1);
    for (size_t k = 2; k < 4; ++k) {
        EXPECT_EQ(tool->directionRequestsAtSteps[k], tool->directionRequestsAtSteps[1]);
    }
    EXPECT_GT(tool->directionRequests, tool->directionRequestsAtSteps[3]);

    // A record with the skip flag writes nothing.
    tool->written.clear();
    const std::vector<double> before = points->GetDoubles();
    HevKrUI3DEditState skipped;
    skipped.state = 2;
    skipped.suppress = true;
    handle->NotifyEditState(skipped);
    EXPECT_TRUE(tool->written.empty());
    EXPECT_EQ(points->GetDoubles(), before);
}

// A tool that writes its surface itself keeps the handle from writing the
// list; under a 3D tool that is no control-net tool nothing is written.
TEST_F(MeshPosHandleCases, ATheToolThatWritesItselfOrNoNetToolLeavesTheParameter) {
    class WritingTool : public StandInMeshTool {
    public:
        bool WriteNetPoints(const std::vector<Krx3DPoint>& pts, bool press) override {
            StandInMeshTool::WriteNetPoints(pts, press);
            return true;
        }
    };
    tool = HevKrRefPtr<StandInMeshTool>::Adopt(new WritingTool());
    tool->SetMoveMode(1);
    MakeHandle();
    const std::vector<double> before = points->GetDoubles();
    int x = 0, y = 0;
    Pixel(P(1, 1), x, y);
    DragFrom(x, y);
    EXPECT_EQ(tool->presses.size(), 5u);
    EXPECT_EQ(points->GetDoubles(), before);
    std::vector<Krx3DPoint> shown;
    handle->GetNetPoints(shown);
    EXPECT_GT(Gp(shown[1 * kColumns + 1]).Distance(Gp(P(1, 1))), 0.01);

    FreshTool();
    class PlainTool : public HevKrUI3DTool {
    public:
        PlainTool() : HevKrUI3DTool(HevKrString("Plain"), 0, 0) {}
    };
    const auto plain = HevKrRefPtr<HevKrUI3DTool>::Adopt(new PlainTool());
    HevKrRefPtr<HevKrUI3DToolCont> container;
    plain->GetContainer(container);
    const auto rep = HevKrMakeRef<HevKrUI3DMeshHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), false);
    const auto lone = HevKrMakeRef<HevKrUI3DMeshPosHandle>(plain.Get(), HevKrString("MeshHandle"), rep.Get(),
                                                           HevKrWString(u"NurbsSrfCtrlPoints"));
    lone->SetNetSize(kRows, kColumns);
    root->AddChild(plain.Get());
    root->Connect(group.Get());
    root->InitFromParameter();
    HevKrUI3DEditState end;
    end.state = 3;
    lone->GetManipData().Move(Krx3DPoint(50, 50, 50), true, false);
    lone->NotifyEditState(end);
    EXPECT_EQ(points->GetDoubles(), before);
    lone->Disconnect();
}

// Ctrl or Shift held while hovering keeps the pick; without them the nearest
// point is picked again.
TEST_F(MeshPosHandleCases, AModifierHoverKeepsThePick) {
    MakeHandle();
    HoverPoint(1, 2);
    ASSERT_EQ(handle->GetPickRow(), 1);
    ASSERT_EQ(handle->GetPickColumn(), 2);
    for (const char* mods : {" +ctrl", " +shift"}) {
        SCOPED_TRACE(mods);
        HoverPoint(3, 0, mods);
        EXPECT_EQ(handle->GetPickRow(), 1);
        EXPECT_EQ(handle->GetPickColumn(), 2);
    }
    HoverPoint(3, 0);
    EXPECT_EQ(handle->GetPickRow(), 3);
    EXPECT_EQ(handle->GetPickColumn(), 0);
    EXPECT_TRUE(handle->IsOnPoint());
    EXPECT_LT(Gp(handle->GetHoverPoint()).Distance(Gp(P(3, 0))), 1e-12);
    // The pick's context entries: a point pick on a surface list.
    EXPECT_TRUE(tool->entries.planeAdjustSelected);
    EXPECT_TRUE(tool->entries.harmonize);
    EXPECT_FALSE(tool->entries.insertKnot);
}

// Edge modelling makes the effective mode CrossTangents and the move kind 12
// whatever mode is set; switched off, the stored mode is given again.
TEST_F(MeshPosHandleCases, EdgeModellingAnswersCrossTangents) {
    tool->SetMoveMode(1);
    MakeHandle();
    HoverPoint(1, 1);
    handle->SetMoveMode(1);
    handle->SetEdgeModeling(true);
    EXPECT_EQ(handle->GetMoveMode(false), 12);
    EXPECT_EQ(handle->GetManipData().GetMoveMode(), 12);
    EXPECT_EQ(handle->GetStoredMoveMode(), 1);
    tool->SetMoveMode(8);
    handle->SetMoveMode(8);
    EXPECT_EQ(handle->GetManipData().GetMoveMode(), 12);
    EXPECT_EQ(handle->GetMoveMode(false), 12);
    handle->SetEdgeModeling(false);
    EXPECT_EQ(handle->GetMoveMode(false), 8);
    EXPECT_EQ(handle->GetManipData().GetMoveMode(), 8);
    // The same value twice changes nothing.
    handle->SetEdgeModeling(false);
    EXPECT_EQ(handle->GetManipData().GetMoveMode(), 8);
}

// Rotate mode 1 turns about the compass normal through the compass origin;
// rotate mode 2 on a segment about its row, or about its column.
TEST_F(MeshPosHandleCases, RotateModesChooseTheirAxes) {
    tool->SetMoveMode(8);
    MakeHandle(kRows, kColumns, false);
    handle->SetMoveMode(8);
    struct Flags {
        int mode;
        bool side, own, half;
    };
    for (const Flags& f : {Flags{1, true, false, false}, Flags{2, false, true, false}, Flags{3, false, true, true}}) {
        handle->SetRotateMode(f.mode);
        EXPECT_EQ(handle->GetManipData().sideTestOn, f.side);
        EXPECT_EQ(handle->GetManipData().ownAxisRotation, f.own);
        EXPECT_EQ(handle->GetManipData().halfLawRotation, f.half);
    }
    handle->SetRotateMode(1);
    HoverPoint(2, 2);
    Krx3DAxis compass;
    HevKrCurrentCompass().GetAxis(compass);
    Krx3DPoint o;
    Krx3DVector z;
    compass.GetOrigin(o);
    compass.GetZAxis(z);
    Krx3DPoint a;
    Krx3DVector d;
    handle->GetRotationAxis().PointAt(0.0, a);
    handle->GetRotationAxis().GetDirection(d);
    EXPECT_LT(Gp(a).Distance(Gp(o)), 1e-12);
    EXPECT_NEAR(std::fabs(d.Dot(z)) / (d.Length() * z.Length()), 1.0, 1e-12);
    EXPECT_EQ(host->GetConstraintKind(), NetHost::kLine);

    FreshTool();
    tool->SetMoveMode(8);
    MakeHandle(kRows, kColumns, true);
    handle->SetMoveMode(8);
    handle->SetRotateMode(2);
    struct Case {
        int r0, c0, r1, c1;
        bool alongRow;
    };
    for (const Case& c : {Case{2, 1, 2, 2, true}, Case{1, 3, 2, 3, false}}) {
        SCOPED_TRACE(c.alongRow);
        int x = 0, y = 0;
        Pixel(P(c.r0, c.c0) + (P(c.r1, c.c1) - P(c.r0, c.c0)) * 0.4, x, y);
        HoverAt(x, y);
        ASSERT_FALSE(handle->IsOnPoint());
        ASSERT_EQ(handle->IsAlongRow(), c.alongRow);
        const Krx3DPoint first = c.alongRow ? P(c.r0, 0) : P(0, c.c0);
        const Krx3DPoint last = c.alongRow ? P(c.r0, kColumns - 1) : P(kRows - 1, c.c0);
        Krx3DPoint s, e;
        host->GetLine().PointAt(0.0, s);
        host->GetLine().PointAt(1.0, e);
        EXPECT_LT(Gp(s).Distance(Gp(first)), 1e-9);
        EXPECT_LT(Gp(e).Distance(Gp(last)), 1e-9);
        handle->GetRotationAxis().PointAt(1.0, a);
        EXPECT_LT(Gp(a).Distance(Gp(last)), 1e-9);
    }
}

// The kind code of a plane-fixed constraint: a line of meeting planes along
// world Y answers 2, a single fixed plane with its normal along world Z 4.
TEST_F(MeshPosHandleCases, MeshPlaneConstraintCodes) {
    MakeHandle();
    HoverPoint(1, 2);
    HevKrUI3DMeshManipData& data = handle->GetManipData();
    data.keepPlanar = true;
    data.rowPlanar.assign(kRows, 0);
    data.columnPlanar.assign(kColumns, 0);
    data.rowPlanes.assign(kRows, KrxMatPlane());
    data.columnPlanes.assign(kColumns, KrxMatPlane());
    data.rowPlanar[1] = 1;
    data.columnPlanar[2] = 1;
    data.rowPlanes[1] = KrxMatPlane(P(1, 2), Krx3DVector(1, 0, 0));
    data.columnPlanes[2] = KrxMatPlane(P(1, 2), Krx3DVector(0, 0, 1));
    std::vector<Krx3DVector> directions;
    EXPECT_EQ(handle->GetMeshPlaneConstraint(P(1, 2), true, directions), 2);
    ASSERT_EQ(directions.size(), 2u);
    EXPECT_LT(directions[0].LineAngleTo(Krx3DVector(0, 1, 0)), 1e-9);

    data.columnPlanar[2] = 0;
    data.rowPlanes[1] = KrxMatPlane(P(1, 2), Krx3DVector(0, 0, 1));
    EXPECT_EQ(handle->GetMeshPlaneConstraint(P(1, 2), true, directions), 4);
    ASSERT_EQ(directions.size(), 4u);
    EXPECT_LT(directions[0].Cross(directions[2]).LineAngleTo(Krx3DVector(0, 0, 1)), 1e-9);

    // Nothing fixed: the lock value.
    data.rowPlanar[1] = 0;
    EXPECT_EQ(handle->GetMeshPlaneConstraint(P(1, 2), true, directions), handle->GetAxisLock());
    EXPECT_TRUE(directions.empty());
}

// An align direction chosen by index makes the move frame that direction.
TEST_F(MeshPosHandleCases, AlignDirectionMakesTheMoveFrameADirection) {
    tool->SetMoveMode(1);
    MakeHandle();
    HoverPoint(1, 1);
    bool isPlane = false;
    KrxMatPlane plane;
    Krx3DVector direction;
    handle->GetMoveFrame(isPlane, plane, direction);
    EXPECT_TRUE(isPlane);
    const Krx3DVector d(0.3, 0.4, -0.5);
    handle->SetAlignDirection(d, 3);
    handle->GetMoveFrame(isPlane, plane, direction);
    EXPECT_FALSE(isPlane);
    EXPECT_LT((direction - d * (1.0 / d.Length())).Length(), 1e-12);
    Krx3DVector stored;
    EXPECT_EQ(handle->GetStoredAlignDirection(stored), 3);
}

// A point list that does not fill the net is one row; the pick stays inside.
TEST_F(MeshPosHandleCases, SevenPointsOnATwoByFourNetAreOneRow) {
    const std::vector<Krx3DPoint> seven = NetPoints(1, 7);
    WritePoints(seven);
    MakeHandle(2, 4);
    EXPECT_EQ(handle->GetRows(), 1);
    EXPECT_EQ(handle->GetColumns(), 7);
    EXPECT_TRUE(handle->IsOnPoint());
    EXPECT_LE(handle->GetPickRow(), 0);
    EXPECT_LE(handle->GetPickColumn(), 6);
    EXPECT_EQ(handle->GetNetRep()->GetRows(), 1);
    EXPECT_EQ(handle->GetNetRep()->GetColumns(), 7);
    for (int j = 0; j < 7; ++j) {
        EXPECT_LT(Gp(handle->GetNetPoint(0, j)).Distance(Gp(seven[static_cast<size_t>(j)])), 1e-12);
    }
    // The single row picks like any net.
    int x = 0, y = 0;
    Pixel(seven[5], x, y);
    HoverAt(x, y);
    EXPECT_EQ(handle->GetPickRow(), 0);
    EXPECT_EQ(handle->GetPickColumn(), 5);
}

// A smaller net pulls a segment pick back inside: along a column from row 2
// to row 1, along a row from column 3 to column 2.
TEST_F(MeshPosHandleCases, ASmallerNetClampsASegmentPick) {
    MakeHandle(kRows, kColumns, true);
    int x = 0, y = 0;
    Pixel(P(2, 1) + (P(3, 1) - P(2, 1)) * 0.4, x, y);
    HoverAt(x, y);
    ASSERT_FALSE(handle->IsOnPoint());
    ASSERT_FALSE(handle->IsAlongRow());
    ASSERT_EQ(handle->GetPickRow(), 2);
    handle->SetNetSize(3, 4);
    EXPECT_EQ(handle->GetPickRow(), 1);
    EXPECT_EQ(handle->GetPickColumn(), 1);

    FreshTool();
    original = NetPoints(4, 5);
    WritePoints(original);
    MakeHandle(4, 5, true);
    const auto at = [&](int r, int c) { return original[static_cast<size_t>(r * 5 + c)]; };
    Pixel(at(1, 3) + (at(1, 4) - at(1, 3)) * 0.4, x, y);
    HoverAt(x, y);
    ASSERT_FALSE(handle->IsOnPoint());
    ASSERT_TRUE(handle->IsAlongRow());
    ASSERT_EQ(handle->GetPickColumn(), 3);
    handle->SetNetSize(3, 4);
    EXPECT_EQ(handle->GetPickColumn(), 2);
    EXPECT_EQ(handle->GetPickRow(), 1);
    EXPECT_EQ(handle->GetManipData().rowCount, 3);
}

// A cursor line parallel to the drag plane gives no step: the net stays as
// it was; a drag far outside the view leaves only finite points.
TEST_F(MeshPosHandleCases, BadDragsLeaveAFiniteNet) {
    // A parallel view: every cursor line runs along the camera direction, and
    // a tangent plane containing that direction meets none of them.
    ON_Viewport vp = view->ActiveViewport().VP();
    vp.SetProjection(ON::parallel_view);
    double aspect = 1.0;
    vp.GetScreenPortAspect(aspect);
    ASSERT_TRUE(vp.SetFrustum(-15.0 * aspect, 15.0 * aspect, -15.0, 15.0, 5.0, 100.0));
    ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    const ON_3dVector look = view->ActiveViewport().VP().CameraDirection();
    const Krx3DVector camera(look.x, look.y, look.z);
    tool->tangentNormal = camera.Cross(Krx3DVector(0, 0, 1));
    tool->SetMoveMode(4);
    MakeHandle();
    handle->SetMoveMode(4);
    int x = 0, y = 0;
    Pixel(P(1, 2), x, y);
    DragFrom(x, y);
    std::vector<Krx3DPoint> shown;
    handle->GetNetPoints(shown);
    ASSERT_EQ(shown.size(), original.size());
    EXPECT_EQ(tool->states.size(), 5u);
    EXPECT_EQ(handle->GetPickRow(), 1);
    EXPECT_EQ(handle->GetPickColumn(), 2);
    EXPECT_EQ(host->GetConstraintKind(), NetHost::kPlane);
    for (size_t k = 0; k < shown.size(); ++k) {
        EXPECT_LT(Gp(shown[k]).Distance(Gp(original[k])), 1e-9);
    }
    EXPECT_TRUE(Finite(ParameterPoints()));

    FreshTool();
    tool->SetMoveMode(1);
    MakeHandle();
    Pixel(P(1, 2), x, y);
    std::string macro = Item("move", x, y) + Item("down", x, y) + Item("move", x + 90000, y - 70000) +
                        Item("move", x - 90000, y + 90000) + Item("up", x - 90000, y + 90000);
    ASSERT_TRUE(Run(macro));
    handle->GetNetPoints(shown);
    EXPECT_TRUE(Finite(shown));
    EXPECT_TRUE(Finite(ParameterPoints()));
    EXPECT_EQ(ParameterPoints().size(), original.size());

    // A degenerate view gives a frame without a point: the step goes on from
    // the last good frame, and the net keeps finite points.
    FreshTool();
    tool->SetMoveMode(1);
    MakeHandle();
    HoverPoint(2, 2);
    host->Publish(HevKrUIDlgChangeValueEvent(1), 0);
    const double nan = std::nan("");
    host->SetAxis(Krx3DAxis(Krx3DPoint(nan, 0, nan)));
    host->Publish(HevKrUIDlgChangeValueEvent(2), 0);
    host->Publish(HevKrUIDlgChangeValueEvent(3), 0);
    handle->GetNetPoints(shown);
    EXPECT_TRUE(Finite(shown));
    EXPECT_LT(Gp(shown[2 * kColumns + 2]).Distance(Gp(P(2, 2))), 1e-12);
    EXPECT_TRUE(Finite(ParameterPoints()));
}

// Until the net has a size the pick indices are -1 and a hover picks
// nothing; a size moves them to 0.
TEST_F(MeshPosHandleCases, NoPickBeforeTheNetHasASize) {
    MakeHandle(0, 0);
    EXPECT_EQ(handle->GetPickRow(), -1);
    EXPECT_EQ(handle->GetPickColumn(), -1);
    HoverPoint(1, 2);
    EXPECT_EQ(handle->GetPickRow(), -1);
    handle->SetNetSize(kRows, kColumns);
    EXPECT_EQ(handle->GetPickRow(), 0);
    EXPECT_EQ(handle->GetPickColumn(), 0);
}

// A mirror-symmetric net is drawn in the net highlight while the symmetry
// switch is on; a drag keeps it symmetric, the partner of the dragged point
// following as its mirror image.
TEST_F(MeshPosHandleCases, SymmetricNetIsHighlightedAndStaysSymmetric) {
    std::vector<Krx3DPoint> symmetric;
    for (const Krx3DPoint& p : original) {
        symmetric.emplace_back(p.GetX(), p.GetY(), 0.01 * (p.GetX() * p.GetX() + p.GetY() * p.GetY()));
    }
    original = symmetric;
    WritePoints(original);
    tool->SetMoveMode(1);
    MakeHandle();
    const KrxMatPlane mirror(Krx3DPoint(), Krx3DVector(1, 0, 0));
    handle->SetSymmetryPlane(mirror);
    handle->SetSymmetrySwitch(true);
    EXPECT_EQ(tool->symmetrySwitches, (std::vector<bool>{true}));
    HevKrUI3DMeshLinesRep* rows = handle->GetNetRep()->GetRowLines();
    ASSERT_NE(rows->GetSegment(1, 1), nullptr);
    EXPECT_TRUE(rows->GetSegment(1, 1)->IsNetHighlighted());

    int x = 0, y = 0;
    Pixel(P(1, 2), x, y);
    DragFrom(x, y);
    const Krx3DPoint moved = handle->GetNetPoint(1, 2);
    const Krx3DPoint partner = handle->GetNetPoint(1, 1);
    EXPECT_GT(Gp(moved).Distance(Gp(P(1, 2))), 0.01);
    EXPECT_LT(Gp(partner).Distance(gp_Pnt(-moved.GetX(), moved.GetY(), moved.GetZ())), 1e-9);
    const std::vector<Krx3DPoint> written = ParameterPoints();
    ASSERT_EQ(written.size(), original.size());
    EXPECT_LT(Gp(written[1 * kColumns + 1]).Distance(Gp(partner)), 1e-12);
    handle->RequestNetHighlight();
    EXPECT_TRUE(rows->GetSegment(1, 1)->IsNetHighlighted());

    // A net that is no longer symmetric loses the highlight at the next
    // request; switched off, no net is highlighted.
    std::vector<Krx3DPoint> broken = written;
    broken[0] = broken[0] + Krx3DVector(0, 0, 1);
    WritePoints(broken);
    root->RouteParModify(points.Get());
    handle->RequestNetHighlight();
    EXPECT_FALSE(rows->GetSegment(1, 1)->IsNetHighlighted());
    WritePoints(written);
    root->RouteParModify(points.Get());
    handle->SetSymmetrySwitch(false);
    EXPECT_FALSE(rows->GetSegment(1, 1)->IsNetHighlighted());
    EXPECT_EQ(tool->symmetrySwitches, (std::vector<bool>{true, false}));
}

// The drag vector of a segment pick runs from the picked point on the
// segment to the point of the segment's line nearest to a view ray (the
// peer's extremum of two lines); on a point it is zero. A point list of
// another count leaves the net as it is on a reread.
TEST_F(MeshPosHandleCases, SegmentDragVectorAndRereadOfTheParameter) {
    MakeHandle(kRows, kColumns, true);
    const Krx3DLine ray(Krx3DPoint(1, 2, 30), Krx3DVector(0.1, -0.2, -1));
    int x = 0, y = 0;
    Pixel(P(2, 0) + (P(2, 1) - P(2, 0)) * 0.4, x, y);
    HoverAt(x, y);
    ASSERT_FALSE(handle->IsOnPoint());
    const Krx3DVector v = handle->GetSegmentDragVector(ray);
    const gp_Lin segment(Gp(P(2, 0)), Gp(P(2, 1) - P(2, 0)));
    const gp_Lin view(gp_Pnt(1, 2, 30), gp_Dir(0.1, -0.2, -1));
    Extrema_ExtElC extremum(segment, view, 1e-12);
    ASSERT_TRUE(extremum.IsDone() && extremum.NbExt() == 1);
    Extrema_POnCurv onSegment, onView;
    extremum.Points(1, onSegment, onView);
    const Krx3DPoint from = handle->GetManipData().GetPickPositionOnLine();
    EXPECT_LT(Gp(from + v).Distance(onSegment.Value()), 1e-9);
    // A ray along the segment: no nearest point, no vector.
    const Krx3DLine along(P(2, 0) + Krx3DVector(0, 0, 5), P(2, 1) - P(2, 0));
    EXPECT_LT(handle->GetSegmentDragVector(along).Length(), 1e-12);
    HoverPoint(0, 3);
    ASSERT_TRUE(handle->IsOnPoint());
    EXPECT_LT(handle->GetSegmentDragVector(ray).Length(), 1e-12);

    // Twelve points for a 4 x 4 net: the reread ignores them.
    points->SetDoubles(std::vector<double>(36, 1.0), 0, false);
    handle->RefreshFromParameter(true, true);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            EXPECT_LT(Gp(handle->GetNetPoint(r, c)).Distance(Gp(P(r, c))), 1e-12);
        }
    }
    // Sixteen moved points are taken.
    std::vector<Krx3DPoint> shifted = original;
    for (Krx3DPoint& p : shifted) {
        p = p + Krx3DVector(0, 0, 2);
    }
    std::vector<double> xyz;
    for (const Krx3DPoint& p : shifted) {
        xyz.insert(xyz.end(), {p.GetX(), p.GetY(), p.GetZ()});
    }
    points->SetDoubles(xyz, 0, false);
    handle->RefreshFromParameter(true, false);
    EXPECT_LT(Gp(handle->GetNetPoint(3, 1)).Distance(Gp(shifted[13])), 1e-12);
    std::vector<Krx3DPoint> drawn;
    handle->GetNetRep()->GetNetPoints(drawn);
    ASSERT_EQ(drawn.size(), shifted.size());
    EXPECT_LT(Gp(drawn[13]).Distance(Gp(shifted[13])), 1e-12);
}

// An edge-modelling drag hands the moved boundary to the tool at every step
// and writes no point list; a boundary move the tool refuses puts the net
// back to the parameter's points, and the release forgets the edge.
TEST_F(MeshPosHandleCases, EdgeModellingHandsTheBoundaryToTheTool) {
    tool->SetMoveMode(1);
    MakeHandle(kRows, kColumns, true);
    handle->SetEdgeModeling(true);
    const std::vector<double> before = points->GetDoubles();
    int x = 0, y = 0;
    Pixel(P(0, 1) + (P(0, 2) - P(0, 1)) * 0.4, x, y);
    DragFrom(x, y);
    ASSERT_EQ(tool->states.size(), 5u);
    ASSERT_EQ(tool->edgeCalls.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(tool->edgeCalls[k] / 10, static_cast<int>(k == 0 ? 1 : (k == 4 ? 3 : 2)));
        EXPECT_EQ(tool->edgeCalls[k] % 10, 0);
        EXPECT_EQ(tool->edgePointCounts[k], kColumns);
    }
    EXPECT_TRUE(tool->written.empty());
    EXPECT_EQ(points->GetDoubles(), before);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            EXPECT_LT(Gp(handle->GetNetPoint(r, c)).Distance(Gp(P(r, c))), 1e-12);
        }
    }
    EXPECT_EQ(handle->GetEdgeHit(), -1);
}

// Tool attributes give the net its colour and bring the tool's selection to
// the manipulation data and the drawable; a mask of another size is ignored.
TEST_F(MeshPosHandleCases, ToolAttributesBringTheToolsSelection) {
    MakeHandle();
    tool->mask.assign(original.size(), 0);
    tool->mask[5] = 1;
    tool->mask[10] = 1;
    const auto attributes = HevKrMakeRef<HevKrParUIToolAttr>();
    attributes->SetColor(10, 20, 30, true);
    handle->SetToolAttr(attributes.Get());
    EXPECT_EQ(handle->GetSelectedCount(), 2);
    EXPECT_TRUE(handle->GetManipData().IsSelected(1, 1));
    EXPECT_TRUE(handle->GetManipData().IsSelected(2, 2));
    const std::vector<std::uint8_t>& shown = handle->GetNetRep()->GetSelectionMask();
    ASSERT_EQ(shown.size(), original.size());
    EXPECT_EQ(shown[5], 1);
    EXPECT_EQ(shown[10], 1);
    EXPECT_EQ(shown[0], 0);
    tool->mask.assign(3, 1);
    handle->SetToolAttr(attributes.Get());
    EXPECT_EQ(handle->GetSelectedCount(), 2);
}

// Fixed border counts reach the manipulation data and the drawable alike; a
// count that would leave no free column or row is refused by both, and the
// selection inside the fixed border is cleared on request. The laws are kept
// for the moves and read back.
TEST_F(MeshPosHandleCases, FixedBordersAndLawsReachDataAndDrawable) {
    MakeHandle();
    HevKrUI3DMeshHandleRep* rep = handle->GetNetRep();
    handle->SetFixedColumnsAtStart(2);
    handle->SetFixedColumnsAtEnd(2);  // 4 - 2 - 2 leaves no free column
    handle->SetFixedRowsAtStart(1);
    handle->SetFixedRowsAtEnd(1);
    EXPECT_EQ(handle->GetManipData().fixedColumnsStart, 2);
    EXPECT_EQ(handle->GetManipData().fixedColumnsEnd, 0);
    EXPECT_EQ(handle->GetManipData().fixedRowsStart, 1);
    EXPECT_EQ(handle->GetManipData().fixedRowsEnd, 1);
    EXPECT_EQ(rep->GetFixedLeadingColumns(), 2);
    EXPECT_EQ(rep->GetFixedTrailingColumns(), 0);
    EXPECT_EQ(rep->GetFixedLeadingRows(), 1);
    EXPECT_EQ(rep->GetFixedTrailingRows(), 1);

    std::vector<char> mask(original.size(), 0);
    mask[0] = 1;   // (0, 0): fixed
    mask[6] = 1;   // (1, 2): free
    handle->GetManipData().SetSelection(mask);
    handle->ClearSelectionInFixedArea();
    EXPECT_FALSE(handle->GetManipData().IsSelected(0, 0));
    EXPECT_TRUE(handle->GetManipData().IsSelected(1, 2));
    EXPECT_EQ(rep->GetSelectionMask()[0], 0);
    EXPECT_EQ(rep->GetSelectionMask()[6], 1);

    int along = -1, across = -1;
    handle->GetMeshModes(along, across);
    EXPECT_EQ(along, 2);
    EXPECT_EQ(across, 2);
    handle->SetMeshMode(true, 5);
    handle->SetMeshMode(false, 0);
    handle->GetMeshModes(along, across);
    EXPECT_EQ(along, 5);
    EXPECT_EQ(across, 0);
    EXPECT_EQ(handle->GetManipData().lawAlong, 5);
    EXPECT_EQ(handle->GetManipData().lawAcross, 0);
}

// The manipulation data lives and dies with its handle.
TEST_F(MeshPosHandleCases, ADestroyedHandleLeavesTheRegistry) {
    MakeHandle();
    const HevKrUI3DMeshManipData* data = &handle->GetManipData();
    EXPECT_TRUE(HevKrUI3DMeshManipData::IsRegistered(data));
    const int live = HevKrUI3DHandle::GetLiveCount();
    FreshTool();
    EXPECT_FALSE(HevKrUI3DMeshManipData::IsRegistered(data));
    EXPECT_EQ(HevKrUI3DHandle::GetLiveCount(), live - 1);
}

}  // namespace
