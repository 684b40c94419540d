// The profile operator's dialog services: couplings between the two
// profiles, profile tools along the spine, plane inversion, checked against
// positions worked out from the straight profiles and spine of the scene
// (relative arc length along a line is the fraction of its length).
#include "features/other/tests/ProfileOperatorFixture.h"

#include <algorithm>

#include "framework/HevKrParValue.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"

namespace profile_test {
namespace {

// The scene makes every expected value a plain fraction. The spine is 100 long on the X axis, so a
// tool at parameter t stands at x = 100t. The helpers read and write the parameter list directly,
// so a test sees what the operator has stored there.
class ProfileServicesTest : public ProfileOperatorTest {
protected:
    void SetUp() override {
        ProfileOperatorTest::SetUp();
        spine = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0));
        SetSpine(*spine);
    }

    // Straight start and end profiles across the spine's ends.
    void SetStraightProfiles() {
        // The profiles are 10 and 20 long, so a parameter t lies at y = 10t on the start and y =
        // 20t on the end. The unequal lengths make a mix-up of the two sides show in the points.
        SetProfile(*Line(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 10, 0)), u"ProfileInput");
        SetProfile(*Line(Krx3DPoint(100, 0, 0), Krx3DPoint(100, 20, 0)), u"ProfileInputEnd");
        // The coupling and tool services are called here without Execute, so the curves they
        // measure on have to be prepared by hand, after both inputs are set.
        op->PrepareCurves(true, false);
    }

    // Gives null when the list has no child of that name or the child is not an array. The pointer
    // is borrowed: the local reference ends with the call, so it is valid only as long as the list
    // keeps the array.
    HevKrParArray* Array(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> child;
        List().FindChild(W(name), child);
        return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
    }
    // The index must exist. The element is a handle to the stored list, not a snapshot: values set
    // through it are what the operator reads in its next call.
    HevKrRefPtr<HevKrParList> Element(const char16_t* array, int i) {
        HevKrRefPtr<HevKrParList> element;
        Array(array)->GetElement(i, element);
        return element;
    }
    Krx3DPoint Point(const HevKrRefPtr<HevKrParList>& element, const char16_t* name) {
        HevKrRefPtr<HevKrParValue> value;
        element->FindChildValue(W(name), value);
        HevKrParValueAccess access(value);
        Krx3DPoint p;
        access.GetPoint(p);
        return p;
    }
    // Writes the point alone. The tests call UpdateCoupling afterwards to turn the new point into
    // a chordal parameter.
    void SetPoint(const HevKrRefPtr<HevKrParList>& element, const char16_t* name, const Krx3DPoint& p) {
        HevKrRefPtr<HevKrParValue> value;
        element->FindChildValue(W(name), value);
        HevKrParValueAccess access(value);
        access.SetPoint(p);
    }
    KrxMatPlane ToolPlane(int i) {
        HevKrRefPtr<HevKrParValue> value;
        Element(u"ProfileToolParArray", i)->FindChildValue(W(u"ProfileToolPosition"), value);
        HevKrParValueAccess access(value);
        return access.GetPlane();
    }
    double ToolParameter(int i) {
        return Element(u"ProfileToolParArray", i)->GetDouble(W(u"FlangeToolChordalParameter"));
    }

    HevKrRefPtr<KrxNurbsMonoForm> spine;
};

TEST_F(ProfileServicesTest, AddCouplingOnAnEmptyArrayCouplesTheMiddles) {
    SetStraightProfiles();
    op->AddCoupling(0, false);
    ASSERT_EQ(Array(u"CouplingParArray")->GetCount(), 1);
    const auto element = Element(u"CouplingParArray", 0);
    EXPECT_DOUBLE_EQ(element->GetDouble(W(u"ChordalParameter1")), 0.5);
    EXPECT_DOUBLE_EQ(element->GetDouble(W(u"ChordalParameter2")), 0.5);
    EXPECT_FALSE(element->GetBool(W(u"OnVertex1")));
    EXPECT_FALSE(element->GetBool(W(u"OnVertex2")));
    const double tolerance = 0.1;  // the profile curves are refitted
    EXPECT_LT(Point(element, u"CouplingSupport1").DistanceTo(Krx3DPoint(0, 5, 0)), tolerance);
    EXPECT_LT(Point(element, u"CouplingSupport2").DistanceTo(Krx3DPoint(100, 10, 0)), tolerance);
}

// Before the first coupling: halfway between the profile start (0) and it;
// after the last: halfway to the profile end (1).
TEST_F(ProfileServicesTest, AddCouplingGoesHalfwayToTheNeighbour) {
    SetStraightProfiles();
    op->AddCoupling(0, false);  // at 0.5 on both
    const auto first = Element(u"CouplingParArray", 0);
    // Different values on the two sides show that each side is halved by itself. Before: 0.4 / 2 =
    // 0.2 and 0.6 / 2 = 0.3. After: (0.4 + 1) / 2 = 0.7 and (0.6 + 1) / 2 = 0.8.
    first->SetDouble(W(u"ChordalParameter1"), 0.4);
    first->SetDouble(W(u"ChordalParameter2"), 0.6);
    // The index names the coupling to start from and the flag chooses the side, true for before
    // it. New couplings are appended, so index 0 is still the first one in the second call, and
    // the array is in order of creation, not of position.
    op->AddCoupling(0, true);
    op->AddCoupling(0, false);
    ASSERT_EQ(Array(u"CouplingParArray")->GetCount(), 3);
    const auto before = Element(u"CouplingParArray", 1);
    const auto after = Element(u"CouplingParArray", 2);
    EXPECT_DOUBLE_EQ(before->GetDouble(W(u"ChordalParameter1")), 0.2);
    EXPECT_DOUBLE_EQ(before->GetDouble(W(u"ChordalParameter2")), 0.3);
    EXPECT_DOUBLE_EQ(after->GetDouble(W(u"ChordalParameter1")), 0.7);
    EXPECT_DOUBLE_EQ(after->GetDouble(W(u"ChordalParameter2")), 0.8);
    EXPECT_LT(Point(before, u"CouplingSupport1").DistanceTo(Krx3DPoint(0, 2, 0)), 0.1);
    EXPECT_LT(Point(after, u"CouplingSupport2").DistanceTo(Krx3DPoint(100, 16, 0)), 0.1);
    double lo = 0.0, hi = 0.0;
    // The search goes by parameter value, not by array index: the start profile holds 0.4, 0.2,
    // 0.7 in that order, and the neighbours of 0.4 are 0.2 and 0.7. The coupling at 0.4 itself
    // does not count as a neighbour.
    op->FindNeighbourParameters(false, 0.4, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 0.2);
    EXPECT_DOUBLE_EQ(hi, 0.7);
    op->RemoveCoupling(7);  // out of range: nothing
    EXPECT_EQ(Array(u"CouplingParArray")->GetCount(), 3);
    op->RemoveCoupling(1);
    EXPECT_EQ(Array(u"CouplingParArray")->GetCount(), 2);
    op->ClearCouplings();
    EXPECT_EQ(Array(u"CouplingParArray")->GetCount(), 0);
}

// A full update removes every coupling whose point projects within 0.001
// of a profile end and keeps the others at their projections.
TEST_F(ProfileServicesTest, FullUpdateRemovesCouplingsAtTheProfileEnds) {
    SetStraightProfiles();
    // As fractions of the profiles, the second row starts at 0.001 / 10 = 0.0001 and the third
    // ends at 19.9999 / 20 = 0.999995. Their other points lie well inside, so one side at an end
    // is enough to remove the coupling.
    const struct {
        Krx3DPoint start, end;
        bool kept;
    } cases[] = {{Krx3DPoint(0, 3, 0), Krx3DPoint(100, 8, 0), true},
                 {Krx3DPoint(0, 0.001, 0), Krx3DPoint(100, 8, 0), false},
                 {Krx3DPoint(0, 5, 0), Krx3DPoint(100, 19.9999, 0), false},
                 {Krx3DPoint(0, 7, 0), Krx3DPoint(100, 12, 0), true}};
    for (const auto& c : cases) {
        // Where the coupling is first placed does not matter, as both its points are overwritten
        // below. Being appended, it is the last element.
        op->AddCoupling(0, false);
        const auto element = Element(u"CouplingParArray", Array(u"CouplingParArray")->GetCount() - 1);
        SetPoint(element, u"CouplingSupport1", c.start);
        SetPoint(element, u"CouplingSupport2", c.end);
    }
    // Index -1 takes the whole array in one call, so the removals must not make the loop inside
    // skip a later coupling.
    op->UpdateCoupling(-1, 0, true);
    ASSERT_EQ(Array(u"CouplingParArray")->GetCount(), 2);
    // The survivors keep their order and close up to indices 0 and 1: 3 / 10 = 0.3 with 8 / 20 =
    // 0.4, then 7 / 10 = 0.7 with 12 / 20 = 0.6.
    EXPECT_NEAR(Element(u"CouplingParArray", 0)->GetDouble(W(u"ChordalParameter1")), 0.3, 1e-3);
    EXPECT_NEAR(Element(u"CouplingParArray", 0)->GetDouble(W(u"ChordalParameter2")), 0.4, 1e-3);
    EXPECT_NEAR(Element(u"CouplingParArray", 1)->GetDouble(W(u"ChordalParameter1")), 0.7, 1e-3);
    EXPECT_NEAR(Element(u"CouplingParArray", 1)->GetDouble(W(u"ChordalParameter2")), 0.6, 1e-3);
}

// "OnVertex1" with a free point: the point moves onto the nearest vertex of
// the start profile (a polyline: its corners), found here by brute force.
TEST_F(ProfileServicesTest, OnVertexMovesACouplingOntoTheNearestProfileVertex) {
    const std::vector<Krx3DPoint> corners = {Krx3DPoint(0, 0, 0), Krx3DPoint(0, 4, 1), Krx3DPoint(0, 7, -1),
                                             Krx3DPoint(0, 10, 0)};
    SetProfile(*Curve(2, {0, 1, 2, 3}, {2, 1, 1, 2}, corners), u"ProfileInput");
    SetProfile(*Line(Krx3DPoint(100, 0, 0), Krx3DPoint(100, 20, 0)), u"ProfileInputEnd");
    op->PrepareCurves(true, false);
    // Each pick is nearest to an inner corner, the first to (0, 4, 1) at about 0.99 and the second
    // to (0, 7, -1) at about 1.1. A pick that went to an end corner would have its coupling
    // removed by the full update, and the count below would be 0.
    const Krx3DPoint picks[] = {Krx3DPoint(0.3, 3.2, 0.5), Krx3DPoint(-0.2, 6.1, -0.4)};
    for (const Krx3DPoint& pick : picks) {
        op->ClearCouplings();
        op->AddCoupling(0, false);
        const auto element = Element(u"CouplingParArray", 0);
        element->SetBool(W(u"OnVertex1"), true);
        SetPoint(element, u"CouplingSupport1", pick);
        op->UpdateCoupling(-1, 0, true);
        ASSERT_EQ(Array(u"CouplingParArray")->GetCount(), 1);
        Krx3DPoint nearest = corners[0];
        for (const Krx3DPoint& c : corners) {
            if (c.DistanceTo(pick) < nearest.DistanceTo(pick)) nearest = c;
        }
        // The limit is 1e-9 and not the 0.1 used for points on the refitted curves: the coupling
        // has to sit on the corner itself. Projecting the first pick onto the polyline would leave
        // it about 0.9 away.
        EXPECT_LT(Point(Element(u"CouplingParArray", 0), u"CouplingSupport1").DistanceTo(nearest), 1e-9);
    }
}

TEST_F(ProfileServicesTest, ProfileToolsInsertHalfwayAndNeverCloserThanTheirRoom) {
    SetStraightProfiles();
    // The tool's angle is blended between the two end rotations by its parameter: halfway, 0.2 and
    // 0.6 give 0.4.
    SetDouble(u"ProfileRotation", 0.2);
    SetDouble(u"ProfileRotationEnd", 0.6);
    op->InsertProfileTool(0);
    ASSERT_EQ(Array(u"ProfileToolParArray")->GetCount(), 1);
    EXPECT_NEAR(ToolParameter(0), 0.5, 1e-9);
    EXPECT_NEAR(Element(u"ProfileToolParArray", 0)->GetDouble(W(u"FlangeToolAngle")), 0.4, 1e-12);
    // The start profile's chord.
    EXPECT_NEAR(Element(u"ProfileToolParArray", 0)->GetDouble(W(u"FlangeToolLength")), 10.0, 1e-9);
    Krx3DPoint origin;
    ToolPlane(0).GetOrigin(origin);
    EXPECT_LT(origin.DistanceTo(Krx3DPoint(50, 0, 0)), 1e-6);
    // The tool plane contains the spine tangent's normal plane: its Y axis
    // is square to the spine's tangent... and to its own X.
    Krx3DVector x, y;
    ToolPlane(0).GetAxes(x, y);
    EXPECT_NEAR(y.Dot(Krx3DVector(1, 0, 0)), 0.0, 1e-9);
    // The index is a slot along the spine: slot 0 lies before the first tool, so the new one goes
    // to (0 + 0.5) / 2 = 0.25 and the old one moves up to index 1. Unlike the couplings, tools are
    // kept in spine order.
    op->InsertProfileTool(0);
    ASSERT_EQ(Array(u"ProfileToolParArray")->GetCount(), 2);
    EXPECT_NEAR(ToolParameter(0), 0.25, 1e-9);
    EXPECT_NEAR(ToolParameter(1), 0.5, 1e-9);
    // Two tools 0.0015 apart leave no room between them.
    Element(u"ProfileToolParArray", 0)->SetDouble(W(u"FlangeToolChordalParameter"), 0.4985);
    // Slot 1 lies between the two tools. The middle would be 0.49925, only 0.00075 from each, so
    // the call leaves the array as it is.
    op->InsertProfileTool(1);
    EXPECT_EQ(Array(u"ProfileToolParArray")->GetCount(), 2);
    op->RemoveProfileTools(-1);
    EXPECT_EQ(Array(u"ProfileToolParArray")->GetCount(), 0);
}

// A tool moved onto or beyond its neighbour keeps its parameter and its
// plane goes back onto the spine there; a move between them is taken.
TEST_F(ProfileServicesTest, MovingAToolPastItsNeighbourSnapsItBack) {
    SetStraightProfiles();
    op->InsertProfileTool(0);  // 0.5
    op->InsertProfileTool(1);  // 0.75
    ASSERT_EQ(Array(u"ProfileToolParArray")->GetCount(), 2);
    // The rows run in order on the same tool and build on each other. The neighbour stands at
    // 0.75, so x = 60 is taken as 0.6; 75.05 and 90 lie past it and leave the 0.6 of the first
    // row; 20 is free again, as no tool lies before it.
    const struct {
        double x;
        double expected;
    } cases[] = {{60.0, 0.6}, {75.05, 0.6}, {90.0, 0.6}, {20.0, 0.2}};
    for (const auto& c : cases) {
        HevKrRefPtr<HevKrParValue> value;
        Element(u"ProfileToolParArray", 0)->FindChildValue(W(u"ProfileToolPosition"), value);
        HevKrParValueAccess access(value);
        KrxMatPlane plane = access.GetPlane();
        // The origin is put 3 off the spine on purpose: the plane must come back to y = 0 after an
        // accepted move as well as after a refused one.
        plane.SetOrigin(Krx3DPoint(c.x, 3.0, 0.0));
        access.SetPlane(plane);
        op->MoveProfileTool(0);
        EXPECT_NEAR(ToolParameter(0), c.expected, 1e-6) << c.x;
        Krx3DPoint origin;
        ToolPlane(0).GetOrigin(origin);
        EXPECT_LT(origin.DistanceTo(Krx3DPoint(100.0 * c.expected, 0, 0)), 1e-4) << c.x;
    }
}

TEST_F(ProfileServicesTest, PlanesInvertedTwiceAreRestored) {
    HevKrParValueAccess start(&List(), W(u"PlaneProfile"));
    KrxMatPlane tilted(Krx3DPoint(1, 2, 3), Krx3DVector(1, 1, 0), Krx3DVector(0, 1, 1));
    start.SetPlane(tilted);
    // Both planes are read back from the list, so the later comparisons are with what is stored
    // and not with the vectors given above, which are neither unit nor square to each other.
    const KrxMatPlane before = HevKrParValueAccess(&List(), W(u"PlaneProfile")).GetPlane();
    const KrxMatPlane beforeEnd = HevKrParValueAccess(&List(), W(u"PlaneProfileEnd")).GetPlane();
    op->InvertProfilePlanes();
    const KrxMatPlane once = HevKrParValueAccess(&List(), W(u"PlaneProfile")).GetPlane();
    Krx3DVector n0, n1;
    before.GetNormal(n0);
    once.GetNormal(n1);
    // Checks that a single inversion really turns the normal round. Without this, an inversion
    // that did nothing would pass the comparison after two.
    EXPECT_NEAR(n0.Dot(n1), -1.0, 1e-12);
    op->InvertProfilePlanes();
    // make_pair turns the two names, literals of different lengths, into plain pointers, so both
    // pairs have one type and can share the list.
    for (const auto& pair : {std::make_pair(before, u"PlaneProfile"), std::make_pair(beforeEnd, u"PlaneProfileEnd")}) {
        const KrxMatPlane after = HevKrParValueAccess(&List(), W(pair.second)).GetPlane();
        Krx3DVector x0, y0, x1, y1;
        Krx3DPoint o0, o1;
        pair.first.GetAxes(x0, y0);
        after.GetAxes(x1, y1);
        pair.first.GetOrigin(o0);
        after.GetOrigin(o1);
        EXPECT_LT((x1 - x0).Length(), 1e-12);
        EXPECT_LT((y1 - y0).Length(), 1e-12);
        EXPECT_LT(o1.DistanceTo(o0), 1e-12);
    }
    // The half turn keeps the normal.
    op->RotateProfilePlanes180();
    Krx3DVector n2;
    HevKrParValueAccess(&List(), W(u"PlaneProfile")).GetPlane().GetNormal(n2);
    EXPECT_NEAR(n0.Dot(n2), 1.0, 1e-12);
}

TEST_F(ProfileServicesTest, SupportIsNeverAllowedAndTheChangedMarkStartsSet) {
    EXPECT_FALSE(op->AllowsSupportFor(nullptr));
    // Read before the operator is given any work, because it is the starting value that is
    // checked.
    EXPECT_TRUE(op->GetChangedMark());
    // Both points start off the spine, so the checks below pass only if GetSpineEndPoints writes
    // each of them.
    Krx3DPoint start(7, 7, 7), end(7, 7, 7);
    SetStraightProfiles();
    op->PrepareSpine();
    op->GetSpineEndPoints(start, end);
    EXPECT_LT(start.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-6);
    EXPECT_LT(end.DistanceTo(Krx3DPoint(100, 0, 0)), 1e-6);
}

}  // namespace
}  // namespace profile_test
