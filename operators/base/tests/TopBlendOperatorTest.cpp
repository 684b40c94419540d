// The blend operator's state: a fresh operator, the defaults of every
// setting, what the setters keep and refuse, the make function, and the
// edge-chain functions beside the operator.
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace blend_state_test {

using Holder = HevKrRefPtr<HevKrTopObject>;

// Each call makes a new configuration, so no two operators in these tests share one. The first
// value, 3, is read back through GetFirst in the make function test.
HevKrRefPtr<HevKrConfig> Config() { return HevKrMakeRef<HevKrConfig>(3, 10); }

// Consecutive points become the ends of straight legs, so n points give n - 1 legs and the corners
// are sharp. The curve goes to BodyOver as a raw pointer and is not deleted here.
HevKrRefPtr<HevKrTopBody> Polyline(const std::vector<ON_3dPoint>& points) {
    ON_3dPointArray array;
    for (const ON_3dPoint& p : points) array.Append(p);
    return OperatorTest::BodyOver(new ON_PolylineCurve(array));
}

// Adds nothing to its base. It gives the tests their suite name, and googletest builds a new
// fixture object for each of them.
class TopBlendOperatorTest : public UtilityTest::FreshFactoryTest {};

TEST_F(TopBlendOperatorTest, FreshOperatorHasNoResultAndTheInitialResultValues) {
    // The base operator itself (the make function builds the revision).
    HevKrRefPtr<HevKrTopBlendOperator> blend = HevKrMakeRef<HevKrTopBlendOperator>(Config());
    ASSERT_TRUE(blend);
    EXPECT_EQ(blend->GetResultOrientation(), 0);
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), -1);
    // The holder starts filled, so finding it empty afterwards proves that GetResult clears what
    // the caller passed in when there is no result.
    Holder out = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    blend->GetResult(out);
    EXPECT_FALSE(out);
    Holder t1 = out, t2 = out;
    blend->GetTrimmedSupports(t1, t2);
    EXPECT_FALSE(t1);
    EXPECT_FALSE(t2);
    // The starting values are 0, so each -1 expected below must have been written by the call. The
    // same holds for radius.
    double v[8] = {};
    int n[3] = {};
    double radius = 0.0;
    // The arguments alternate in type: three doubles, three integers, four doubles, then the
    // radius. That is why v[3] follows n[2], and v[7] is not used.
    blend->GetResultQuality(v[0], v[1], v[2], n[0], n[1], n[2], v[3], v[4], v[5], v[6], radius);
    EXPECT_EQ(v[0], -1.0);
    EXPECT_EQ(v[1], -1.0);
    EXPECT_EQ(v[2], 0.0);
    EXPECT_EQ(n[0], -1);
    EXPECT_EQ(n[1], -1);
    EXPECT_EQ(n[2], -1);
    EXPECT_EQ(v[3], 0.0);
    EXPECT_EQ(v[4], 0.0);
    EXPECT_EQ(v[5], 0.0);
    EXPECT_EQ(v[6], 0.0);
    EXPECT_EQ(radius, -1.0);
    EXPECT_FALSE(blend->GetStatusFlag());
}

// Every default of the settings table, written out by hand.
TEST_F(TopBlendOperatorTest, EverySettingStartsAtItsDefault) {
    // The operator lives on the stack and no HevKrRefPtr in this test holds it. Its fields are
    // read directly, because many settings have no getter used here.
    HevKrTopBlendOperator blend(Config());
    // Flags, integers, list sizes and real numbers are all widened to double so that one table can
    // hold them. Small integers convert exactly, so this loses nothing.
    struct Expected {
        const char* name;
        double actual;
        double wanted;
    };
    // The fields are copied when the table is built, so it shows the state straight after
    // construction. Real defaults must match to the last bit: a default written with more digits
    // than 0.0001745329252, for instance, would fail its row. A changed default has to be changed
    // here as well.
    const Expected table[] = {
        {"coupling mode", double(blend.couplingMode), 1},
        {"automatic coupling", double(blend.automaticCoupling), 1},
        {"optimise parameters for boundaries", double(blend.optimiseParametersForBoundaries), 0},
        {"base normal deviation 1", blend.baseNormalDeviation1, 0.0},
        {"base normal deviation 2", blend.baseNormalDeviation2, 0.0},
        {"result orientation", double(blend.resultOrientation), 0},
        {"continuity at edge 1", double(blend.continuityEdge1), 1},
        {"continuity at edge 2", double(blend.continuityEdge2), 1},
        {"boundary-1 mode at edge 1", double(blend.boundary1ModeEdge1), 0},
        {"boundary-1 mode at edge 2", double(blend.boundary1ModeEdge2), 0},
        {"boundary-2 mode at edge 1", double(blend.boundary2ModeEdge1), 0},
        {"boundary-2 mode at edge 2", double(blend.boundary2ModeEdge2), 0},
        {"added order for boundary", double(blend.addedOrderForBoundary), 0},
        {"boundary 1 planar", double(blend.boundary1Planar), 0},
        {"boundary 2 planar", double(blend.boundary2Planar), 0},
        {"tension mode", double(blend.tensionMode), 1},
        {"parameter correction", double(blend.parameterCorrection), 1},
        {"cross curve for internal boundary 1", double(blend.crossCurveForInternalBoundary1), 0},
        {"cross curve for internal boundary 2", double(blend.crossCurveForInternalBoundary2), 0},
        {"blend mode 1", double(blend.blendMode1), 1},
        {"blend mode 2", double(blend.blendMode2), 1},
        {"G2 alignment", double(blend.g2Alignment), 0},
        {"trim support 1", double(blend.trimSupport1), 0},
        {"trim support 2", double(blend.trimSupport2), 0},
        {"chordal adjustment", double(blend.chordalAdjustment), 0},
        {"without simplification", double(blend.withoutSimplification), 1},
        {"tension factor A1", blend.tensionFactorA1, 1.0},
        {"tension factor E1", blend.tensionFactorE1, 1.0},
        {"tension factor A2", blend.tensionFactorA2, 1.0},
        {"tension factor E2", blend.tensionFactorE2, 1.0},
        {"curvature factor A1", blend.curvatureFactorA1, 1.0},
        {"curvature factor E1", blend.curvatureFactorE1, 1.0},
        {"curvature factor A2", blend.curvatureFactorA2, 1.0},
        {"curvature factor E2", blend.curvatureFactorE2, 1.0},
        {"inversion of side 1", double(blend.inversion1), 1},
        {"inversion of side 2", double(blend.inversion2), 1},
        {"edge inversion", double(blend.edgeInversion), 1},
        {"raw boundary-1 code at edge 1", double(blend.rawBoundary1CodeEdge1), 0},
        {"raw boundary-2 code at edge 1", double(blend.rawBoundary2CodeEdge1), 0},
        {"time measurement", double(blend.timeMeasurement), 0},
        {"approximation order", double(blend.approximationOrder), 4},
        {"order definition mode", double(blend.orderDefinitionMode), 0},
        {"approximation tolerance", blend.approximationTolerance, 0.01},
        {"assembly tolerance", blend.assemblyTolerance, 0.01},
        {"new normal tolerance", blend.newNormalTolerance, 0.008722},
        {"normal problem tolerance", blend.normalProblemTolerance, 0.08722},
        {"initial angle tolerance", blend.initialAngleTolerance, 0.0001745329252},
        {"segment tolerance", blend.segmentTolerance, 0.1},
        {"curvature tolerance for segmentation", blend.curvatureToleranceForSegmentation, 0.6},
        {"smoothing factor", blend.smoothingFactor, 0.001},
        {"parametrisation", double(blend.parametrisation), 4},
        {"segmentation mode", double(blend.segmentationMode), 0},
        {"create Bezier", double(blend.createBezier), 0},
        {"segmentation allowed", double(blend.segmentationAllowed), 1},
        {"harmonise tangent lengths", double(blend.harmoniseTangentLengths), 0},
        {"approximation final switch", double(blend.approximationFinalSwitch), 1},
        {"knot quality", double(blend.knotQuality), 0},
        {"CLC mode", double(blend.clcMode), 0},
        {"blend overcrowning length", blend.blendOvercrowningLength, 0.0},
        {"minimum cross radius", blend.minimumCrossRadius, 0.0},
        {"coupling tolerance factor", blend.couplingToleranceFactor, 1.2},
        {"manual coupling parameters 1", double(blend.manualCouplingParameters1.size()), 0},
        {"manual coupling parameters 2", double(blend.manualCouplingParameters2.size()), 0},
        {"closing mode", double(blend.closingMode), -1},
        {"closing parameter 1", blend.closingParameter1, 0.0},
        {"closing parameter 2", blend.closingParameter2, 0.0},
        {"extend edge 1", double(blend.extendEdge1), 0},
        {"extend edge 2", double(blend.extendEdge2), 0},
        {"extension length 1", blend.extensionLength1, 0.0},
        {"extension length 2", blend.extensionLength2, 0.0},
        {"boundary-1 offset mode", double(blend.boundary1OffsetMode), 0},
        {"boundary-1 offset value", blend.boundary1OffsetValue, 5.0},
        {"boundary-2 offset mode", double(blend.boundary2OffsetMode), 0},
        {"boundary-2 offset value", blend.boundary2OffsetValue, 5.0},
        {"offset with tolerance", double(blend.offsetWithTolerance), 0},
        {"cross angle A1", blend.crossAngleA1, 0.0},
        {"cross angle A2", blend.crossAngleA2, 0.0},
        {"cross angle E1", blend.crossAngleE1, 0.0},
        {"cross angle E2", blend.crossAngleE2, 0.0},
        {"apply cross angles", double(blend.applyCrossAngles), 0},
        {"overcrowning length 1", blend.overcrowningLength1, 0.0},
        {"overcrowning length 2", blend.overcrowningLength2, 0.0},
        {"overcrowning type", double(blend.overcrowningType), 0},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each
    // wrong default by its name.
    for (const Expected& e : table) EXPECT_EQ(e.actual, e.wanted) << e.name;

    // Both boundary planes: the default plane (world XY through the origin).
    for (const KrxMatPlane* plane : {blend.boundary1Plane.get(), blend.boundary2Plane.get()}) {
        // The lines below dereference the plane, so a null pointer has to end the test here.
        ASSERT_NE(plane, nullptr);
        // Starts away from the expected origin: if GetOrigin wrote nothing, the distance would be
        // about 12.12 instead of 0.
        Krx3DPoint origin(7, 7, 7);
        Krx3DVector x, y;
        plane->GetOrigin(origin);
        plane->GetAxes(x, y);
        EXPECT_EQ(origin.DistanceTo(Krx3DPoint(0, 0, 0)), 0.0);
        // The length of the difference checks three components at once, since it is zero only when
        // each of them agrees.
        EXPECT_EQ((x - Krx3DVector(1, 0, 0)).Length(), 0.0);
        EXPECT_EQ((y - Krx3DVector(0, 1, 0)).Length(), 0.0);
    }
    // The inputs of the configuration constructor are all empty.
    for (const Holder* h : {&blend.edgeChain1, &blend.edgeChain2, &blend.support1, &blend.support2,
                            &blend.boundary1, &blend.boundary2, &blend.orientationReference}) {
        // The loop runs over addresses of the fields, so no holder is copied and no reference is
        // added while looking.
        EXPECT_FALSE(*h);
    }
    // Checked on its own because the journal holder has another type than the seven object holders
    // in the loop.
    EXPECT_FALSE(blend.journal);
}

// The long setters keep each value in its own field: every argument gets a
// value no other argument has.
TEST_F(TopBlendOperatorTest, LongSettersKeepEachArgumentInItsField) {
    HevKrTopBlendOperator blend(Config());
    // The second and third arguments are the plane's axes and the normal is their cross product.
    // For plane1, (0,1,0) x (0,0,1) = (1,0,0); for plane2 below, (1,0,0) x (0,0,1) = (0,-1,0).
    // These are the normals expected further down.
    const KrxMatPlane plane1(Krx3DPoint(1, 2, 3), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    const KrxMatPlane plane2(Krx3DPoint(-1, 0, 5), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    // Flags can only be true or false, so they are passed in pairs of opposite values; exchanging
    // the two flags of a pair would therefore show up. The numbers rise from 2 to 23.5 without
    // repeats, which makes a value in the wrong field easy to trace.
    blend.SetBlendParameters(2, 3, 4, 5, 6, 7, true, false, plane1, plane2, 8, 9, 10, 11, true, false, 12, 13, 14, 15,
                             16.5, 17.5, 18, 19.5, 20.5, 21, 22, 23.5);
    // Listed in the order of the setter's arguments, leaving out the two planes. Up to index 7 the
    // index equals the argument position counted from 0; after that the position is two higher, so
    // index 8, the tension mode, is argument 10. Keep this order when an argument is added, or the
    // reported number misleads.
    const double got[] = {double(blend.continuityEdge1),
                          double(blend.continuityEdge2),
                          double(blend.boundary1ModeEdge1),
                          double(blend.boundary1ModeEdge2),
                          double(blend.boundary2ModeEdge1),
                          double(blend.boundary2ModeEdge2),
                          double(blend.boundary1Planar),
                          double(blend.boundary2Planar),
                          double(blend.tensionMode),
                          double(blend.blendMode1),
                          double(blend.blendMode2),
                          double(blend.g2Alignment),
                          double(blend.chordalAdjustment),
                          double(blend.withoutSimplification),
                          double(blend.crossCurveForInternalBoundary1),
                          double(blend.crossCurveForInternalBoundary2),
                          double(blend.rawBoundary1CodeEdge1),
                          double(blend.rawBoundary2CodeEdge1),
                          blend.minimumCrossRadius,
                          blend.couplingToleranceFactor,
                          double(blend.couplingMode),
                          blend.normalProblemTolerance,
                          blend.initialAngleTolerance,
                          double(blend.clcMode),
                          double(blend.addedOrderForBoundary),
                          blend.blendOvercrowningLength};
    const double wanted[] = {2, 3, 4, 5, 6, 7, 1, 0, 8, 9, 10, 11, 1, 0, 12, 13, 14, 15, 16.5, 17.5, 18, 19.5, 20.5,
                             21, 22, 23.5};
    // Both arrays are indexed by the same counter, so a difference in size must stop the test
    // before wanted is read past its end.
    ASSERT_EQ(std::size(got), std::size(wanted));
    for (std::size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], wanted[i]) << "argument " << i;
    // The planes are copies: the operator's own planes carry the given
    // origins and normals.
    Krx3DPoint o1, o2;
    Krx3DVector n1, n2;
    blend.boundary1Plane->GetOrigin(o1);
    blend.boundary1Plane->GetNormal(n1);
    blend.boundary2Plane->GetOrigin(o2);
    blend.boundary2Plane->GetNormal(n2);
    // The bound of 1e-15 leaves room for a few units of rounding near 1, so a normal that was
    // normalised or computed on the way still passes, but a really different plane does not.
    EXPECT_LT(o1.DistanceTo(Krx3DPoint(1, 2, 3)), 1e-15);
    EXPECT_LT((n1 - Krx3DVector(1, 0, 0)).Length(), 1e-15);
    EXPECT_LT(o2.DistanceTo(Krx3DPoint(-1, 0, 5)), 1e-15);
    EXPECT_LT((n2 - Krx3DVector(0, -1, 0)).Length(), 1e-15);

    // The three flags at the end are the opposites of their defaults (segmentation allowed 1,
    // harmonise tangent lengths 0, final switch 1). A setter that dropped one of them would leave
    // the default and fail.
    blend.SetApproximationParameters(5, 6, 0.07, 0.08, 9, 10, 0.11, 0.12, 0.13, 14, 15, 16, 17, false, true, false);
    const double got2[] = {double(blend.approximationOrder),
                           double(blend.orderDefinitionMode),
                           blend.approximationTolerance,
                           blend.smoothingFactor,
                           double(blend.parametrisation),
                           double(blend.knotQuality),
                           blend.segmentTolerance,
                           blend.curvatureToleranceForSegmentation,
                           blend.newNormalTolerance,
                           double(blend.parameterCorrection),
                           double(blend.optimiseParametersForBoundaries),
                           double(blend.segmentationMode),
                           double(blend.createBezier),
                           double(blend.segmentationAllowed),
                           double(blend.harmoniseTangentLengths),
                           double(blend.approximationFinalSwitch)};
    const double wanted2[] = {5, 6, 0.07, 0.08, 9, 10, 0.11, 0.12, 0.13, 14, 15, 16, 17, 0, 1, 0};
    for (std::size_t i = 0; i < std::size(got2); ++i) EXPECT_EQ(got2[i], wanted2[i]) << "argument " << i;
    // The assembly tolerance has no setter.
    EXPECT_EQ(blend.assemblyTolerance, 0.01);
}

// Reference counts are compared with earlier readings and not with fixed numbers, so the test does
// not depend on how many references the helper functions leave behind.
TEST_F(TopBlendOperatorTest, SetInputsWithTheSameObjectsChangesNoReferenceCount) {
    Holder chain1 = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    Holder chain2 = OperatorTest::LineBody(ON_3dPoint(0, 5, 0), ON_3dPoint(10, 5, 0));
    Holder support = OperatorTest::BodyOver(
        OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 10, 10));
    auto journal = HevKrMakeRef<HevKrJournal>();
    HevKrTopBlendOperator blend(Config());
    blend.SetInputs(chain1, chain2, support, Holder(), Holder(), Holder(), journal);
    // Read after the first call, so the operator's own references are already included. A second
    // call that added references without giving up the old ones would raise these counts.
    const int counts[] = {chain1->GetRefCount(), chain2->GetRefCount(), support->GetRefCount(),
                          journal->GetRefCount()};
    blend.SetInputs(chain1, chain2, support, Holder(), Holder(), Holder(), journal);
    const int again[] = {chain1->GetRefCount(), chain2->GetRefCount(), support->GetRefCount(),
                         journal->GetRefCount()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(again[i], counts[i]) << i;
    // Comparing raw pointers shows that the very same object is held, not an equal copy.
    EXPECT_EQ(blend.edgeChain1.Get(), chain1.Get());
    EXPECT_EQ(blend.support1.Get(), support.Get());

    // Another object replaces the held one: the old one loses the operator's
    // reference. Empty holders empty the inputs.
    const int before = chain1->GetRefCount();
    // Here chain2 moves from the second input to the first in a single call, while chain1 is
    // dropped. The local holders keep both objects alive, so their counts can still be read
    // afterwards.
    blend.SetInputs(chain2, Holder(), Holder(), Holder(), Holder(), Holder(), HevKrRefPtr<HevKrJournal>());
    EXPECT_EQ(chain1->GetRefCount(), before - 1);
    EXPECT_EQ(blend.edgeChain1.Get(), chain2.Get());
    EXPECT_FALSE(blend.edgeChain2);
    EXPECT_FALSE(blend.support1);
    EXPECT_FALSE(blend.journal);

    // The full constructor holds its inputs with added references.
    const int held = chain1->GetRefCount();
    {
        // The inner block limits the life of this operator: its destructor runs at the closing
        // brace, and the count must then be back at held. The first operator no longer holds
        // chain1 at this point, so the one added reference belongs to this operator.
        HevKrTopBlendOperator full(chain1, chain2, support, Holder(), Holder(), Holder(), journal, Config());
        EXPECT_EQ(chain1->GetRefCount(), held + 1);
        EXPECT_EQ(full.edgeChain2.Get(), chain2.Get());
        EXPECT_EQ(full.journal.Get(), journal.Get());
    }
    EXPECT_EQ(chain1->GetRefCount(), held);
}

TEST_F(TopBlendOperatorTest, ManualCouplingSwitchesAutomaticCouplingOffAndRefusesUnpairedLists) {
    HevKrTopBlendOperator blend(Config());
    // Two empty lists have the same length and are accepted. The call alone switches automatic
    // coupling off, even though it supplies no rows.
    EXPECT_TRUE(blend.SetManualCoupling({}, {}));
    EXPECT_EQ(blend.automaticCoupling, 0);
    EXPECT_TRUE(blend.manualCouplingParameters1.empty());

    HevKrTopBlendOperator other(Config());
    // Entries pair up by index: 0.25 on the first chain goes with 0.3 on the second, and 0.5 with
    // 0.6.
    EXPECT_TRUE(other.SetManualCoupling({0.25, 0.5}, {0.3, 0.6}));
    EXPECT_EQ(other.manualCouplingParameters2, (std::vector<double>{0.3, 0.6}));
    // Lists of different lengths are no coupling rows: nothing changes.
    EXPECT_FALSE(other.SetManualCoupling({0.1}, {0.2, 0.3}));
    // Both lists are checked because a setter that stored the first before comparing lengths would
    // leave {0.1} here.
    EXPECT_EQ(other.manualCouplingParameters1, (std::vector<double>{0.25, 0.5}));
    EXPECT_EQ(other.manualCouplingParameters2, (std::vector<double>{0.3, 0.6}));
    // A new operator is needed to see that a refused call also leaves the switch alone: on the one
    // above automatic coupling is already 0, so a wrong change would not show.
    HevKrTopBlendOperator fresh(Config());
    EXPECT_FALSE(fresh.SetManualCoupling({0.1, 0.2}, {}));
    EXPECT_EQ(fresh.automaticCoupling, 1);
}

TEST_F(TopBlendOperatorTest, ResultOrientationKeepsItsReferenceAndAnEmptyHolderReleasesIt) {
    HevKrTopBlendOperator blend(Config());
    Holder reference = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    // Taken before the operator sees the object, so the later counts measure exactly what the
    // operator adds and gives back.
    const int count = reference->GetRefCount();
    // The orientation value and its reference object are set together, and the operator adds one
    // reference of its own to the object.
    blend.SetResultOrientation(-1, reference);
    EXPECT_EQ(blend.GetResultOrientation(), -1);
    EXPECT_EQ(reference->GetRefCount(), count + 1);
    // An empty reference does not block the new value: the orientation becomes 1 while the earlier
    // object is released, bringing its count back to the starting one.
    blend.SetResultOrientation(1, Holder());
    EXPECT_EQ(blend.GetResultOrientation(), 1);
    EXPECT_EQ(reference->GetRefCount(), count);
    EXPECT_FALSE(blend.orientationReference);
}

TEST_F(TopBlendOperatorTest, MakeFunctionReplacesWhatTheHolderHeld) {
    HevKrRefPtr<HevKrTopBlendOperator> holder;
    CreateTopBlendOperator(Config(), holder);
    // This second holder keeps the first operator alive when the make function is called again.
    // Its count can then be read, and its address cannot be reused by the new operator, which
    // would spoil the comparison of pointers below.
    HevKrRefPtr<HevKrTopBlendOperator> first = holder;
    EXPECT_EQ(first->GetRefCount(), 2);
    HevKrRefPtr<HevKrTopBlendOperator>& returned = CreateTopBlendOperator(Config(), holder);
    // The function returns the caller's own holder by reference; comparing addresses tells that
    // apart from another holder to the same operator.
    EXPECT_EQ(&returned, &holder);
    EXPECT_NE(holder.Get(), first.Get());
    // Down from 2 to 1: the make function released the reference that holder had, and only first
    // still keeps the old operator.
    EXPECT_EQ(first->GetRefCount(), 1);
    // The operator made is the revision, which is also a base operator.
    EXPECT_TRUE(HevKrIsA<HevKrTopBlendOperator>(holder.Get()));
    // The holder's static type is the base operator, so the name comes from the object itself and
    // shows which class was really built.
    EXPECT_STREQ(holder->GetTypeDescriptor()->name, "HevKrTopBlendOperator310");
    EXPECT_EQ(holder->configuration->GetFirst(), 3);
}

// A surface collapsed to a point cannot be cut to a width: whatever the
// number of surfaces, the rail mode replaces none.
TEST_F(TopBlendOperatorTest, RailModeLeavesTheSurfacesAsTheyAre) {
    HevKrTopBlendOperator blend(Config());
    // The 2 is the one value here that departs from the offset defaults; the offsets stay at 5.0
    // and the remaining mode at 0.
    blend.SetBoundaryOffsets(0, 5.0, 2, 5.0, false);
    const KrxKnotVector knots(2, 0.0, 1.0, 0.001);
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(knots, knots, 3, false);
    // A count of zero covers the empty list, which must also come back as false and still empty.
    for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(2)}) {
        // Round brackets select the constructor that fills the list with count copies of one
        // holder, so the entries share a single surface.
        HevKrTopBlendOperator::SurfaceList surfaces(count, surface);
        EXPECT_FALSE(blend.ApplyRailMode(surfaces));
        ASSERT_EQ(surfaces.size(), count);
        // Identity of the pointer is what matters: a rebuilt surface of the same shape would have
        // another address and count as replaced.
        for (const auto& s : surfaces) EXPECT_EQ(s.Get(), surface.Get());
    }
}

// ---- edge-chain functions ----

TEST_F(TopBlendOperatorTest, RelativeChainParameterIsTheArcLengthFraction) {
    // Legs of 3 and 4: total length 7.
    auto chain = Polyline({ON_3dPoint(0, 0, 0), ON_3dPoint(3, 0, 0), ON_3dPoint(3, 4, 0)});
    // Points need not lie on the chain, since the nearest chain point counts. For (3.5, 2, 1) that
    // is (3, 2, 0) on the second leg, at arc length 3 + 2 = 5, hence 5/7. For (1.5, 0.2, 0) it is
    // (1.5, 0, 0), hence 1.5/7.
    struct Case {
        Krx3DPoint point;
        double fraction;
    } cases[] = {
        {Krx3DPoint(0, 0, 0), 0.0},        {Krx3DPoint(1.5, 0.2, 0), 1.5 / 7.0}, {Krx3DPoint(3, 0, 0), 3.0 / 7.0},
        {Krx3DPoint(3.5, 2, 1), 5.0 / 7.0}, {Krx3DPoint(3, 4, 0), 1.0},
    };
    for (const Case& c : cases) {
        // A fraction lies between 0 and 1, so -1 reveals a call that writes nothing.
        double fraction = -1.0;
        RelativeChainParameter(chain, c.point, fraction);
        EXPECT_NEAR(fraction, c.fraction, 1e-6);
        double again = -1.0;
        RelativeChainParameterFound(chain, c.point, again);
        // Exact equality is intended: both functions must deliver the same number for the same
        // chain and point, not merely close ones.
        EXPECT_EQ(again, fraction);
    }
    // Back: the point at each fraction lies at that arc length.
    for (double f : {0.0, 0.25, 3.0 / 7.0, 0.8, 1.0}) {
        // The start (9, 9, 9) is far from the chain, so an unwritten point would fail. For
        // example, f = 0.25 gives s = 1.75 and the point (1.75, 0, 0), while f = 0.8 gives s = 5.6
        // and (3, 2.6, 0).
        Krx3DPoint p(9, 9, 9);
        Krx3DVector d;
        PointAtRelativeChainParameter(chain, f, p, &d);
        const double s = 7.0 * f;
        // At the corner both branches give (3, 0, 0), so it does not matter on which side of 3 the
        // product 7 * f is rounded.
        const Krx3DPoint expected = s <= 3.0 ? Krx3DPoint(s, 0, 0) : Krx3DPoint(3, s - 3.0, 0);
        EXPECT_LT(p.DistanceTo(expected), 1e-6) << f;
        // Just the direction is tested, so the length of the returned derivative is removed first.
        d.Normalize();
        const Krx3DVector along = s < 3.0 ? Krx3DVector(1, 0, 0) : Krx3DVector(0, 1, 0);
        // At the corner the direction jumps from +x to +y and either would be defensible, so it is
        // not tested there. The small margin is needed because 7 * (3/7) need not be exactly 3.
        if (std::fabs(s - 3.0) > 1e-9) {
            // The dot product of two unit vectors passes only for an angle below about 0.0014
            // radians. A reversed direction gives -1 and fails.
            EXPECT_GT(d.Dot(along), 1.0 - 1e-6) << f;
        }
    }
}

TEST_F(TopBlendOperatorTest, RelativeChainParameterOfShortOrEmptyChainsIsZero) {
    // The limit is inclusive: a chain of exactly 0.001 still counts as short.
    for (double length : {0.001, 0.0005}) {
        auto chain = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(length, 0, 0));
        double fraction = -1.0;
        // The end point is the telling choice, because on a chain of ordinary length it would give
        // 1. A result of 0 can then come only from the treatment of short chains.
        RelativeChainParameter(chain, Krx3DPoint(length, 0, 0), fraction);
        EXPECT_EQ(fraction, 0.0) << length;
    }
    // Just above the limit the end is at fraction 1.
    auto longer = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(0.0011, 0, 0));
    double fraction = -1.0;
    RelativeChainParameter(longer, Krx3DPoint(0.0011, 0, 0), fraction);
    EXPECT_NEAR(fraction, 1.0, 1e-6);

    double empty = -1.0;
    // An empty chain still writes the output: -1 becomes 0, so callers cannot tell it from a point
    // at the start of a chain.
    RelativeChainParameter(Holder(), Krx3DPoint(1, 0, 0), empty);
    EXPECT_EQ(empty, 0.0);
    Krx3DPoint p(1, 2, 3);
    Krx3DVector d(4, 5, 6);
    // Unlike the function above, this one leaves its outputs alone when the chain is empty.
    // Callers must give the point and derivative usable values beforehand, since nothing is
    // returned here to report the case.
    PointAtRelativeChainParameter(Holder(), 0.5, p, &d);
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
    EXPECT_EQ((d - Krx3DVector(4, 5, 6)).Length(), 0.0);
}

TEST_F(TopBlendOperatorTest, ChainPlaneIntersectionTakesTheCutNearestThePlaneOrigin) {
    HevKrTopBlendOperator blend(Config());
    // A V: the plane y = 1 cuts both legs, at x = 1 and at x = 5.
    auto chain = Polyline({ON_3dPoint(0, 0, 0), ON_3dPoint(3, 3, 0), ON_3dPoint(6, 0, 0)});
    // The legs are y = x and y = 6 - x, which puts the cuts at x = 1 and x = 5. From the origin at
    // x = 4.5 they are 3.5 and 0.5 away, so the right one wins.
    const KrxMatPlane nearRight(Krx3DPoint(4.5, 1, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    Krx3DPoint point;
    ASSERT_TRUE(ChainPlaneIntersection(&blend, chain, &nearRight, point));
    EXPECT_LT(point.DistanceTo(Krx3DPoint(5, 1, 0)), 1e-6);
    // Geometrically the same plane as before; moving its origin within itself to x = 0 makes the
    // distances 1 and 5 and so selects the left cut.
    const KrxMatPlane nearLeft(Krx3DPoint(0, 1, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    ASSERT_TRUE(ChainPlaneIntersection(&blend, chain, &nearLeft, point));
    EXPECT_LT(point.DistanceTo(Krx3DPoint(1, 1, 0)), 1e-6);

    // A missing plane, a plane that misses the chain, an empty chain: false,
    // the point untouched.
    const KrxMatPlane above(Krx3DPoint(0, 5, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    const Krx3DPoint kept(7, 8, 9);
    point = kept;
    EXPECT_FALSE(ChainPlaneIntersection(&blend, chain, nullptr, point));
    EXPECT_FALSE(ChainPlaneIntersection(&blend, chain, &above, point));
    // The plane is one that succeeded with the full chain, so the failure here is due to the empty
    // holder alone.
    EXPECT_FALSE(ChainPlaneIntersection(&blend, Holder(), &nearLeft, point));
    EXPECT_EQ(point.DistanceTo(kept), 0.0);
}

TEST_F(TopBlendOperatorTest, TrimChainBetweenPointsKeepsThePartBetween) {
    auto chain = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    Holder out;
    // The result comes first and the chain to be cut last. An empty journal holder is accepted.
    TrimChainBetweenPoints(out, HevKrRefPtr<HevKrJournal>(), Krx3DPoint(2, 0, 0), Krx3DPoint(7, 0, 0), chain);
    ASSERT_TRUE(out);
    HevKrRefPtr<KrxWire> wire;
    // The result holder is typed as a general object, so it is converted to a body holder before
    // the wire can be requested.
    HevKrRefPtr<HevKrTopBody>(out)->GetOrientedEdgeWire(wire);
    ASSERT_TRUE(wire);
    Krx3DPoint start = wire->GetStartPointAndTangent();
    Krx3DPoint end = wire->GetEndPointAndTangent();
    EXPECT_LT(start.DistanceTo(Krx3DPoint(2, 0, 0)), 1e-6);
    EXPECT_LT(end.DistanceTo(Krx3DPoint(7, 0, 0)), 1e-6);

    // A cut that cannot be made (the point beyond the end kept) leaves the
    // chain as it was at that step.
    TrimChainBetweenPoints(out, HevKrRefPtr<HevKrJournal>(), Krx3DPoint(2, 0, 0), Krx3DPoint(10, 0, 0), chain);
    ASSERT_TRUE(out);
    // Emptied so that the wire from the first trim cannot satisfy the check below if the next call
    // delivers none.
    wire.Reset();
    HevKrRefPtr<HevKrTopBody>(out)->GetOrientedEdgeWire(wire);
    ASSERT_TRUE(wire);
    EXPECT_LT(wire->GetStartPointAndTangent().DistanceTo(Krx3DPoint(2, 0, 0)), 1e-6);
    EXPECT_LT(wire->GetEndPointAndTangent().DistanceTo(Krx3DPoint(10, 0, 0)), 1e-6);

    // Filled on purpose, so that an empty holder afterwards shows the call clearing its result
    // when there is no chain to trim.
    out = chain;
    TrimChainBetweenPoints(out, HevKrRefPtr<HevKrJournal>(), Krx3DPoint(2, 0, 0), Krx3DPoint(7, 0, 0), Holder());
    EXPECT_FALSE(out);
}

}  // namespace blend_state_test
