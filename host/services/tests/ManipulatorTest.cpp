// The drag manipulator of host handles, checked against OpenCASCADE's lines,
// planes and spheres: the nearest point of the constraint line, the plane
// crossing, the turn about a line (with the arc-length fallback) and about a
// point, and the curve drawable's own colour.
#include <gtest/gtest.h>

#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include <Extrema_ExtElC.hxx>
#include <Extrema_POnCurv.hxx>
#include <IntAna_IntConicQuad.hxx>
#include <IntAna_Quadric.hxx>
#include <ElCLib.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <random>

#include "host/services/HevKrUI3DManipulatorRHN.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"

namespace {

// Puts a HevKrUI3DManipulatorRHN through BeginDrag and Drag, works out the expected result a
// second time with OpenCASCADE and compares the two within a tolerance. G, Gd and GL carry points,
// directions and lines over to gp types and K brings points back, while ExpectFrame compares a
// moved frame with its start. A random trial sets the live frame and the constraint before
// BeginDrag, because the start found there is the reference for the Drag that follows. Where
// trials skip ill-conditioned input, a count keeps the test from passing on skipped trials alone.
gp_Pnt G(const Krx3DPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }
// gp_Dir normalises, so the length of v is lost, and a zero vector raises an exception instead of
// giving a direction.
gp_Dir Gd(const Krx3DVector& v) { return gp_Dir(v.GetData()[0], v.GetData()[1], v.GetData()[2]); }
Krx3DPoint K(const gp_Pnt& p) { return Krx3DPoint(p.X(), p.Y(), p.Z()); }
// The result is an endless line with a unit direction: its parameters are distances from
// PointAt(0.0), not fractions of the stretch between a and b.
gp_Lin GL(const Krx3DLine& l) {
    Krx3DPoint a, b;
    l.PointAt(0.0, a);
    l.PointAt(1.0, b);
    return gp_Lin(G(a), Gd(b - a));
}
double Dist(const Krx3DPoint& a, const gp_Pnt& b) { return G(a).Distance(b); }

// The seed is fixed and each test makes its own Random, so a failing trial number comes up again
// on the next run of the same build.
class Random {
public:
    double operator()(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_engine); }
    // The compiler may evaluate the three draws in any order, so another compiler can give other
    // points from the same seed.
    Krx3DPoint Point(double r) { return Krx3DPoint((*this)(-r, r), (*this)(-r, r), (*this)(-r, r)); }
    Krx3DVector Unit() {
        for (;;) {
            const Krx3DVector v((*this)(-1, 1), (*this)(-1, 1), (*this)(-1, 1));
            const double l = v.Length();
            // Keeping to the inside of the unit ball makes the directions even, where the corners
            // of the cube would favour the diagonals. The lower bound avoids dividing by a tiny
            // length. For example (0.3, 0.4, 0) has length 0.5 and becomes (0.6, 0.8, 0).
            if (l > 0.2 && l < 1.0) {
                return v * (1.0 / l);
            }
        }
    }

private:
    std::mt19937 m_engine{20261218};
};

Krx3DAxis FrameAt(const Krx3DPoint& origin) {
    return Krx3DAxis(origin, Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
}

// The live frame against the start frame moved by the transformation.
void ExpectFrame(const Krx3DAxis& live, const Krx3DAxis& start, const gp_Trsf& move, double tol) {
    Krx3DPoint o0, o1;
    Krx3DVector x0, y0, z0, x1, y1, z1;
    start.GetOrigin(o0);
    // The reference axes are read back from start, so they are what its constructor made of the
    // directions it was given, whether or not those were perpendicular.
    start.GetAxes(x0, y0, z0);
    live.GetOrigin(o1);
    live.GetAxes(x1, y1, z1);
    // The same tol serves as a length here and as an angle in radians for the axes below.
    EXPECT_LT(Dist(o1, G(o0).Transformed(move)), tol);
    const Krx3DVector in[3] = {x0, y0, z0};
    const Krx3DVector out[3] = {x1, y1, z1};
    for (int i = 0; i < 3; ++i) {
        // A direction takes up the rotation of move but not its translation. As both sides are
        // normalised, the check is about where the axes point, not how long they are.
        const gp_Dir moved = Gd(in[i]).Transformed(move);
        const gp_Dir got = Gd(out[i]);
        EXPECT_LT(moved.Angle(got), tol) << i;
    }
}

TEST(Manipulator, LineModeFollowsTheNearestPointOfTheConstraintLine) {
    Random rnd;
    int checked = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const Krx3DPoint origin = rnd.Point(10);
        const Krx3DVector dir = rnd.Unit();
        // A new manipulator per trial, so no drag state carries over from the one before.
        HevKrUI3DManipulatorRHN m("m", HevKrUI3DManipulatorRHN::kLine, nullptr);
        m.SetLiveFrame(FrameAt(origin));
        m.SetLineDirection(dir);
        // A pick line through a point of the constraint line.
        const Krx3DPoint onLine = origin + dir * rnd(-3, 3);
        const Krx3DVector view = rnd.Unit();
        const Krx3DLine first(onLine - view * 50.0, onLine + view * 50.0);
        m.BeginDrag(first, onLine);
        EXPECT_LT((m.GetStartPoint() - onLine).Length(), 1e-9);
        // A second pick line anywhere: the origin moves by the nearest
        // point of the constraint line less the start.
        const Krx3DPoint aim = rnd.Point(10);
        const Krx3DVector view2 = rnd.Unit();
        const Krx3DLine second(aim - view2 * 50.0, aim + view2 * 50.0);
        m.Drag(second);
        // The constraint line is laid through onLine instead of origin; it is the same line, since
        // onLine was reached from origin along dir. The last argument is the angle below which two
        // lines count as parallel.
        Extrema_ExtElC extrema(gp_Lin(G(onLine), Gd(dir)), GL(second), 1e-12);
        ASSERT_TRUE(extrema.IsDone());
        // Lines that are not parallel have one pair of nearest points; parallel ones have no
        // single pair to compare with.
        if (extrema.IsParallel() || extrema.NbExt() != 1) {
            continue;
        }
        Extrema_POnCurv p1, p2;
        extrema.Points(1, p1, p2);
        Krx3DPoint moved;
        m.GetLiveFrame().GetOrigin(moved);
        // The origin travels by the difference of the two points and does not jump to the nearest
        // point. With the origin at 0, a start at 1 along the line and a nearest point at 4, it
        // ends at 3.
        const Krx3DPoint expected = origin + (K(p1.Value()) - onLine);
        // The tolerance grows with the way travelled, because nearly parallel lines push the
        // nearest point far out: a travel of 99 allows 1e-5.
        EXPECT_LT((moved - expected).Length(), 1e-7 * (1.0 + (expected - origin).Length())) << trial;
        ++checked;
    }
    EXPECT_GT(checked, 150);
    // A pick line passing the constraint line at a distance starts the drag
    // at its own start point; the same line then leaves the origin.
    HevKrUI3DManipulatorRHN m("m", HevKrUI3DManipulatorRHN::kLine, nullptr);
    m.SetLiveFrame(FrameAt(Krx3DPoint(1, 2, 3)));
    const Krx3DLine skew(Krx3DPoint(5, 0, -40), Krx3DPoint(5, 0, 40));
    m.BeginDrag(skew, Krx3DPoint());
    EXPECT_EQ(m.GetStartPoint(), Krx3DPoint(5, 0, -40));
    const Krx3DLine across(Krx3DPoint(5, -40, 0), Krx3DPoint(5, 40, 0));
    // A second BeginDrag without EndDrag starts afresh: the start point of skew is replaced by
    // that of across.
    m.BeginDrag(across, Krx3DPoint());
    EXPECT_EQ(m.GetStartPoint(), Krx3DPoint(5, -40, 0));
    m.Drag(across);
    Krx3DPoint moved;
    m.GetLiveFrame().GetOrigin(moved);
    EXPECT_LT((moved - Krx3DPoint(1, 2, 3)).Length(), 1e-12);
}

TEST(Manipulator, PlaneModeMovesByWhereThePickLinesMeetThePlane) {
    Random rnd;
    int checked = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const Krx3DPoint origin = rnd.Point(10);
        const Krx3DVector x = rnd.Unit();
        const Krx3DVector y = x.Cross(rnd.Unit());
        // x and the random direction were nearly parallel, so their cross product gives no
        // reliable second axis.
        if (y.Length() < 0.1) {
            continue;
        }
        HevKrUI3DManipulatorRHN m("m", HevKrUI3DManipulatorRHN::kPlane, nullptr);
        m.SetLiveFrame(FrameAt(origin));
        // The plane's own origin is put far off on purpose. The expected plane below passes
        // through the frame's origin, so the drag may take the axes from this plane but not its
        // position.
        m.SetDragPlane(KrxMatPlane(Krx3DPoint(99, 99, 99), x, y * (1.0 / y.Length())));
        const gp_Pln plane(gp_Ax3(G(origin), Gd(x.Cross(y)), Gd(x)));
        const Krx3DLine a(rnd.Point(30), rnd.Point(30));
        const Krx3DLine b(rnd.Point(30), rnd.Point(30));
        IntAna_IntConicQuad hitA(GL(a), plane, 1e-12), hitB(GL(b), plane, 1e-12);
        // The order of these conditions matters: OpenCASCADE raises an exception when NbPoints is
        // asked of an unfinished or parallel result.
        if (!hitA.IsDone() || !hitB.IsDone() || hitA.IsParallel() || hitB.IsParallel() || hitA.NbPoints() != 1 ||
            hitB.NbPoints() != 1) {
            continue;
        }
        m.BeginDrag(a, Krx3DPoint());
        EXPECT_LT(Dist(m.GetStartPoint(), hitA.Point(1)), 1e-8);
        m.Drag(b);
        Krx3DPoint moved;
        m.GetLiveFrame().GetOrigin(moved);
        // Both pick lines count as endless, so a crossing may lie outside the two points that
        // define the line. The origin moves by the step from the first crossing to the second.
        const Krx3DPoint expected = origin + (K(hitB.Point(1)) - K(hitA.Point(1)));
        EXPECT_LT((moved - expected).Length(), 1e-7) << trial;
        ++checked;
    }
    EXPECT_GT(checked, 100);
    // Parallel to the plane: the pick line's start stands for the meeting.
    HevKrUI3DManipulatorRHN m("m", HevKrUI3DManipulatorRHN::kPlane, nullptr);
    m.SetLiveFrame(FrameAt(Krx3DPoint()));
    const Krx3DLine parallel(Krx3DPoint(1, 1, 5), Krx3DPoint(4, 2, 5));
    m.BeginDrag(parallel, Krx3DPoint());
    EXPECT_EQ(m.GetStartPoint(), Krx3DPoint(1, 1, 5));
    // The plane cannot change during a drag; after it, it can.
    m.SetDragPlane(KrxMatPlane(Krx3DPoint(), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)));
    Krx3DVector ax;
    m.GetDragPlane().GetXAxis(ax);
    // No plane was set before this drag, so (1, 0, 0) is the axis the manipulator started with;
    // the call during the drag was ignored without an error.
    EXPECT_EQ(ax, Krx3DVector(1, 0, 0));
    m.EndDrag();
    m.SetDragPlane(KrxMatPlane(Krx3DPoint(), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)));
    m.GetDragPlane().GetXAxis(ax);
    EXPECT_EQ(ax, Krx3DVector(0, 1, 0));
}

TEST(Manipulator, RotationAboutALineTurnsByTheAngleOfTheCircleCrossing) {
    Random rnd;
    int checked = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const Krx3DPoint base = rnd.Point(5);
        const Krx3DVector n = rnd.Unit();
        // The axis has length 3, not 1, so an angle or radius that depended on the length of the
        // direction would show up here.
        const Krx3DLine axis(base, n * 3.0);
        const Krx3DAxis start(rnd.Point(5), rnd.Unit(), rnd.Unit());
        const Krx3DPoint picked = rnd.Point(5);
        HevKrUI3DManipulatorRHN m("m", HevKrUI3DManipulatorRHN::kRotateLine, nullptr);
        m.SetLiveFrame(start);
        m.SetRotationLine(axis);
        // An empty pick line is enough in this mode: the start comes from the picked point, whose
        // distance from the axis is the radius.
        m.BeginDrag(Krx3DLine(), picked);
        const gp_Lin gaxis(G(base), Gd(n));
        EXPECT_NEAR(m.GetRadius(), gaxis.Distance(G(picked)), 1e-9);
        // The circle's plane and where a pick line crosses it.
        const gp_Pnt centre = ElCLib::Value(ElCLib::Parameter(gaxis, G(picked)), gaxis);
        const gp_Pln circle(centre, Gd(n));
        const Krx3DLine pick(rnd.Point(30), rnd.Point(30));
        IntAna_IntConicQuad hit(GL(pick), circle, 1e-12);
        // Close to the centre the direction to a point is too uncertain to give an angle. The
        // limit of 1000 keeps these trials well away from the 10000 beyond which the next test
        // expects the arc length rule.
        if (!hit.IsDone() || hit.IsParallel() || hit.NbPoints() != 1 || m.GetRadius() < 0.1 ||
            hit.Point(1).Distance(centre) < 0.1 || std::fabs(hit.ParamOnConic(1)) > 1000.0) {
            continue;
        }
        m.Drag(pick);
        const gp_Vec u1(centre, G(picked)), u2(centre, hit.Point(1));
        // The angle is signed about n: with n along Z, a turn from X to Y is +90 degrees and one
        // from X to -Y is -90. The crossing need not lie on the circle, since its direction alone
        // counts.
        const double angle = u1.AngleWithRef(u2, gp_Vec(Gd(n)));
        gp_Trsf turn;
        turn.SetRotation(gp_Ax1(G(base), Gd(n)), angle);
        ExpectFrame(m.GetLiveFrame(), start, turn, 1e-8);
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

TEST(Manipulator, RotationAboutALineFallsBackToTheArcLengthBeyondTenThousand) {
    // Axis Z through the origin, picked at (2, 0, 0): radius 2.
    const Krx3DAxis start = FrameAt(Krx3DPoint(2, 0, 0));
    const gp_Lin axis(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    // Pick lines of unit length falling so slowly that they meet the
    // circle's plane z = 0 just beyond the parameter 10000.
    const struct {
        Krx3DPoint from;
        Krx3DVector direction;
    } rows[] = {{Krx3DPoint(3, -2, 1), Krx3DVector(0, 1, -0.99e-4)},
                {Krx3DPoint(3, 2, 1), Krx3DVector(0, -1, -0.99e-4)},
                {Krx3DPoint(-1, -4, 1), Krx3DVector(0.6, 0.8, -0.99e-4)}};
    for (const auto& row : rows) {
        HevKrUI3DManipulatorRHN m("m", HevKrUI3DManipulatorRHN::kRotateLine, nullptr);
        m.SetLiveFrame(start);
        m.SetRotationLine(Krx3DLine(Krx3DPoint(), Krx3DVector(0, 0, 1)));
        m.BeginDrag(Krx3DLine(), Krx3DPoint(2, 0, 0));
        // At unit length the pick line's own parameter is a distance too. The first row falls from
        // z = 1 by 0.99e-4 per unit and so meets z = 0 at about 10101.
        const Krx3DVector unit = row.direction * (1.0 / row.direction.Length());
        const Krx3DLine pick(row.from, unit);
        const gp_Lin gpick = GL(pick);
        IntAna_IntConicQuad hit(gpick, gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1e-12);
        ASSERT_TRUE(hit.IsDone());
        ASSERT_EQ(hit.NbPoints(), 1);
        ASSERT_GT(std::fabs(hit.ParamOnConic(1)), 10000.0);
        m.Drag(pick);
        // The axis point nearest to the pick line; the start lifted to its
        // height; the arc is the distance from there to the pick line.
        Extrema_ExtElC near(axis, gpick, 1e-12);
        ASSERT_TRUE(near.IsDone());
        ASSERT_EQ(near.NbExt(), 1);
        Extrema_POnCurv onAxis, onPick;
        near.Points(1, onAxis, onPick);
        const gp_Pnt s(2.0, 0.0, onAxis.Value().Z());
        const gp_Pnt foot = ElCLib::Value(ElCLib::Parameter(gpick, s), gpick);
        const gp_Vec v(s, foot);
        // Arc length over radius gives radians. In the first row the pick line passes s at (3, 0),
        // so v is about (1, 0, 0) and the angle 0.5. The third row passes s within about 1.2e-4
        // and hardly turns.
        double angle = v.Magnitude() / 2.0;
        // Negative when the start lies nearer to C + v than the start turned
        // by one radian does.
        const gp_Pnt target = gp_Pnt(0, 0, 0).Translated(v);
        gp_Trsf one;
        one.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
        // In the first row the target is about (1, 0, 0): the start is 1 away and the start turned
        // by one radian about 1.69, so the angle becomes -0.5.
        if (gp_Pnt(2, 0, 0).Distance(target) < gp_Pnt(2, 0, 0).Transformed(one).Distance(target)) {
            angle = -angle;
        }
        gp_Trsf turn;
        turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), angle);
        ExpectFrame(m.GetLiveFrame(), start, turn, 1e-9);
    }
}

TEST(Manipulator, RotationAboutAPointOnTheSphere) {
    Random rnd;
    const Krx3DPoint O(1, -2, 0.5);
    for (int trial = 0; trial < 200; ++trial) {
        const Krx3DAxis start(rnd.Point(5), rnd.Unit(), rnd.Unit());
        const Krx3DPoint picked = O + rnd.Unit() * 3.0;
        HevKrUI3DManipulatorRHN m("m", HevKrUI3DManipulatorRHN::kRotatePoint, nullptr);
        m.SetLiveFrame(start);
        m.SetRotationCentre(O);
        m.BeginDrag(Krx3DLine(), picked);
        EXPECT_NEAR(m.GetRadius(), 3.0, 1e-12);
        // The first point is at most 1.5 times the root of 3, about 2.6, from O and so inside the
        // sphere of radius 3, which is why two crossings can be demanded below.
        const Krx3DLine pick(O + rnd.Point(1.5), O + rnd.Point(1.5) + rnd.Unit() * 20.0);
        IntAna_IntConicQuad hit(GL(pick), IntAna_Quadric(gp_Sphere(gp_Ax3(G(O), gp::DZ()), 3.0)));
        ASSERT_TRUE(hit.IsDone());
        ASSERT_EQ(hit.NbPoints(), 2);  // from inside the sphere both ways
        gp_Pnt q = hit.Point(1);
        // Of the two crossings the one nearer to the picked point is expected, whatever order
        // OpenCASCADE lists them in.
        if (hit.Point(2).Distance(G(picked)) < q.Distance(G(picked))) {
            q = hit.Point(2);
        }
        m.Drag(pick);
        const gp_Vec u1(G(O), G(picked)), u2(G(O), q);
        gp_Trsf turn;
        // The shortest turn from u1 to u2, about the normal of both. That normal vanishes when
        // they are parallel, a case checked separately below.
        turn.SetRotation(gp_Ax1(G(O), gp_Dir(u1.Crossed(u2))), u1.Angle(u2));
        ExpectFrame(m.GetLiveFrame(), start, turn, 1e-8);
    }
    // A tangent pick line: its one touching point.
    HevKrUI3DManipulatorRHN m("m", HevKrUI3DManipulatorRHN::kRotatePoint, nullptr);
    const Krx3DAxis start = FrameAt(Krx3DPoint(0, 2, 0));
    m.SetLiveFrame(start);
    m.SetRotationCentre(Krx3DPoint());
    m.BeginDrag(Krx3DLine(), Krx3DPoint(0, 2, 0));
    // The line x = 2 touches the sphere of radius 2 at (2, 0, 0). From (0, 2, 0) that is a quarter
    // turn about -Z.
    m.Drag(Krx3DLine(Krx3DPoint(2, -5, 0), Krx3DPoint(2, 5, 0)));
    gp_Trsf quarter;
    quarter.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1)), M_PI / 2);
    ExpectFrame(m.GetLiveFrame(), start, quarter, 1e-12);
    // Back on the start direction (u1 parallel to u2): nothing moves.
    m.SetLiveFrame(start);
    // This line runs along the Y axis and crosses the sphere at y = 2 and y = -2; the nearer
    // crossing is the picked point itself.
    m.Drag(Krx3DLine(Krx3DPoint(0, 10, 0), Krx3DPoint(0, 1, 0)));
    ExpectFrame(m.GetLiveFrame(), start, gp_Trsf(), 1e-15);
    // A line that misses the sphere: nothing moves.
    m.Drag(Krx3DLine(Krx3DPoint(5, -5, 0), Krx3DPoint(5, 5, 0)));
    ExpectFrame(m.GetLiveFrame(), start, gp_Trsf(), 1e-15);
}

TEST(Manipulator, ModeOutsideTheFourOnlyFlagsTheDrag) {
    HevKrUI3DManipulatorRHN m("m", 9, nullptr);
    const Krx3DAxis start = FrameAt(Krx3DPoint(1, 1, 1));
    m.SetLiveFrame(start);
    m.BeginDrag(Krx3DLine(Krx3DPoint(), Krx3DPoint(1, 0, 0)), Krx3DPoint(3, 3, 3));
    EXPECT_TRUE(m.IsDragging());
    m.Drag(Krx3DLine(Krx3DPoint(9, 9, 9), Krx3DPoint(1, 0, 0)));
    // No transformation and a tolerance near zero: the frame must stay put, although IsDragging is
    // true until EndDrag.
    ExpectFrame(m.GetLiveFrame(), start, gp_Trsf(), 0.0 + 1e-15);
    m.EndDrag();
    EXPECT_FALSE(m.IsDragging());
}

TEST(CurveDrawable, WithoutASourceItDrawsInItsOwnColourAndThickness) {
    zh::App::NewDocument();
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    const CRhinoObject* object =
        doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0)));
    ASSERT_NE(object, nullptr);
    HevKrUI3DON_CurveRHN curve(object, ON_Color(10, 200, 30), 4);
    ASSERT_NE(curve.GetCurve(), nullptr);
    EXPECT_EQ(curve.GetKind(), kUI3DKindCurve);
    CRhinoDisplayPipeline pipeline(RhinoApp().ActiveView()->ActiveViewport());
    HevKrUI3DDrawObject(pipeline, curve);
    // Exactly one call must be recorded, which also makes the index 0 below valid.
    ASSERT_EQ(zh::DrawCalls(pipeline).size(), 1u);
    const zh::DrawCall& call = zh::DrawCalls(pipeline)[0];
    EXPECT_EQ(call.kind, zh::DrawCall::curve);
    EXPECT_EQ(call.color, ON_Color(10, 200, 30));
    EXPECT_EQ(call.size, 4);
    EXPECT_NEAR(call.points.back().x, 4.0, 1e-12);
    // With a source: the source's colour and width.
    const auto source = HevKrMakeRef<HevKrUI3DHandleAttrImpl>();
    source->SetColor(1, 2, 3);
    source->SetLineWidth(2);
    curve.SetAttributes(source.Get());
    // A fresh pipeline, so that its first call belongs to the second drawing and not to the one
    // above.
    CRhinoDisplayPipeline second(RhinoApp().ActiveView()->ActiveViewport());
    HevKrUI3DDrawObject(second, curve);
    EXPECT_EQ(zh::DrawCalls(second)[0].color, ON_Color(1, 2, 3));
    EXPECT_EQ(zh::DrawCalls(second)[0].size, 2);
    // Never picked.
    Krx3DPoint q;
    // The pick line goes straight through the curve at (1, 0, 0), so a miss cannot be the reason
    // for the answer.
    EXPECT_EQ(curve.PickDistance(Krx3DLine(Krx3DPoint(1, 0, 5), Krx3DPoint(1, 0, -5)), q), kUI3DNoPick);
}

}  // namespace
