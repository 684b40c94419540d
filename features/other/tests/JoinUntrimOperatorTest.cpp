// The join, untrim and disassembly operators on host objects in a
// stand-in document. Bodies are measured on OpenCASCADE's form of them (the
// border's conversion): validity by BRepCheck_Analyzer, areas by BRepGProp,
// free edges by counting each edge's faces; curves by their host geometry.
#include "features/other/RynJoinOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "features/other/RynUntrimOperator.h"

#include "framework/HevKrParList.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrUntrimmedReplacement.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace join_untrim_test {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }
constexpr double kPi = 3.14159265358979323846;

// A flat square patch of side a at the corner.
ON_NurbsSurface Square(double x0, double y0, double a) {
    // Order 2 with two control points in each direction makes the patch bilinear. openNURBS stores
    // order + count - 2 = 2 knots per direction, without the extra end knots, so knots 0 and 1
    // give a parameter domain of 0 to 1 whatever the side length a.
    ON_NurbsSurface s(3, false, 2, 2, 2, 2);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 2; ++k) s.SetKnot(dir, k, static_cast<double>(k));
    // Control point (i, j) sits at (x0 + a*i, y0 + a*j), so Square(10, 0, 10) spans x from 10 to
    // 20 and y from 0 to 10 in the plane z = 0, with an area of 100.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(x0 + a * i, y0 + a * j, 0.0));
    return s;
}

// What OpenCASCADE measures of a body. The defaults describe a body that could not be measured:
// not valid, no faces, and an area of -1, which no expected area in these tests can match.
struct Peer {
    TopoDS_Shape shape;
    bool converted = false;
    bool valid = false;
    double area = -1.0;
    int faces = 0;
    int edges = 0;
    int freeEdges = 0;
};

Peer PeerOf(const ON_Brep* brep) {
    Peer peer;
    // A null brep or a failed conversion returns the defaults instead of stopping here, so the
    // caller's own checks on validity, area or face count fail and show where it went wrong.
    if (brep == nullptr || !zh::ToShape(*brep, 1e-6, peer.shape)) return peer;
    peer.converted = true;
    peer.valid = BRepCheck_Analyzer(peer.shape).IsValid();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(peer.shape, props, 1e-9);
    // With surface properties of unit density the mass is the area.
    peer.area = props.Mass();
    TopTools_IndexedDataMapOfShapeListOfShape map;
    // Each edge is entered once with the faces that use it. After a real join the common edge is
    // one entry with two faces; two edges that merely coincide would stay two entries with one
    // face each.
    TopExp::MapShapesAndAncestors(peer.shape, TopAbs_EDGE, TopAbs_FACE, map);
    peer.edges = map.Extent();
    // OpenCASCADE's indexed maps count from 1 to Extent() inclusive. An edge listed with exactly
    // one face is counted as free.
    for (int i = 1; i <= map.Extent(); ++i) {
        if (map.FindFromIndex(i).Extent() == 1) ++peer.freeEdges;
    }
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(peer.shape, TopAbs_FACE, faces);
    peer.faces = faces.Extent();
    return peer;
}
Peer PeerOf(const HevKrRefPtr<HevKrTopObject>& object) {
    // The reference is kept in a local so that the brep is held while the overload below it
    // measures through the raw pointer.
    GeometryRef<ON_Brep> brep = GetONBrepOf(object.Get());
    return PeerOf(brep.Get());
}
// A null object, or one whose geometry is no brep (Cast then gives null), ends in the default
// Peer, so tests can pass the result of a failed lookup straight in.
Peer PeerOf(const CRhinoObject* object) { return object != nullptr ? PeerOf(ON_Brep::Cast(object->Geometry())) : Peer(); }

using construction_curves::TrimmedPlane;
// The outer loop of the trimmed plane encloses 6000 and its hole takes away 100 pi, which leaves
// about 5685.84. The whole surface beneath has 10000, so the three possible outcomes of an untrim
// differ clearly in area.
const double kTrimmedArea = 6000.0 - 100.0 * kPi;

// A creator of join operators, for the feature of a test.
class JoinCreator : public HevKrFeatureCreator {
public:
    // The name is ignored and mode 0, the surface join, is built for any request.
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString&) override {
        return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynJoinOperator>(0));
    }
    int GetTypeCode(const HevKrWString&) override { return 20; }
    HevKrWString GetCommandName(const HevKrWString&) override { return W(u"ZorJoin"); }
    HevKrWString GetModelingCommandName() override { return W(u"ZorModeling"); }
    HevKrWString GetTypeName(int) override { return W(u"HevKrJoin"); }
    int GetFlag(const HevKrWString&) override { return 1; }
};

class JoinUntrimTest : public StandInDocumentTest {
protected:
    CRhinoObject* AddSurface(const ON_NurbsSurface& surface) {
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
    // Two squares side by side, joined into one body of two faces.
    CRhinoObject* AddTwoFaceBody(double x0) {
        ON_Brep a, b;
        // The two squares share the line x = x0 + 10 exactly, so the small join tolerance below is
        // enough. The body covers x0 to x0 + 20 and has an area of 200.
        a.NewFace(Square(x0, 0, 10));
        b.NewFace(Square(x0 + 10, 0, 10));
        a.SetTolerancesBoxesAndFlags();
        b.SetTolerancesBoxesAndFlags();
        ON_SimpleArray<ON_Brep*> list;
        list.Append(&a);
        list.Append(&b);
        // The joined brep is a new one that the caller owns, hence the unique_ptr. If the join
        // fails the result is null, which callers must assert on before using the object.
        std::unique_ptr<ON_Brep> joined(RhinoJoinBreps(list, 0.001));
        return joined ? Doc()->AddBrepObject(*joined) : nullptr;
    }
    template <class Op>
    static void Prepare(const HevKrRefPtr<Op>& op) {
        // The operator builds its own list and then gets it back as the list to work with. This
        // must come before SetInput or any GetParameterList() call in a test, since those read the
        // list set here.
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    static void SetInput(HevKrBuildOperator& op, const char16_t* name, const std::vector<const CRhinoObject*>& objects) {
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        // The order of the objects is kept. The name must be one of the operator's feature inputs,
        // because the lookup below is dereferenced without a check.
        for (const CRhinoObject* o : objects) infos.push_back(HevKrFeatureInfo::FromObject(o));
        HevKrFindFeatureInput(op.GetParameterList(), name)->SetFeatureInfos(infos);
    }
    // Saves the untrim's new geometry over its objects as the model access
    // transaction does.
    static bool Apply(HevKrDatumOperator& op) {
        // The order matters: the datums have to be computed before they can be collected, and the
        // document's objects are replaced in ModifyFreeforms. The return value is that of this
        // last step; an empty datum list also counts as success, as the test of bad input relies
        // on.
        op.ComputeDatums(0);
        HevKrDatumOperator::DatumList datums;
        op.GetModifiedDatums(datums);
        HevKrModificationList changes;
        return HevKrPartDocument::GetCurrent()->ModifyFreeforms(datums, changes, 0, {});
    }
    // Looks the object up again by id in the fixture's document. It gives null for a deleted
    // object, and it is the way to reach an object after a replacement or an undo, when a pointer
    // taken earlier may no longer be the current one.
    const CRhinoObject* Find(const ON_UUID& id) const { return CRhinoObject::FromId(Doc()->RuntimeSerialNumber(), id); }
    // The live object of the id (a replaced object keeps its id).
    const CRhinoObject* Live(const ON_UUID& id) const { return Find(id); }
};

// ------------------------------------------------------------ join

TEST_F(JoinUntrimTest, TwoFacesAFewThousandthsApartBecomeOneValidBody) {
    const struct Row {
        double gap;
        double tolerance;
        int answer;
    } rows[] = {
        {0.005, 0.01, 0},
        {0.0, 0.01, 0},
        // Wider than the connection tolerance: nothing joins.
        {0.05, 0.01, 3},
        {0.05, 0.1, 0},
    };
    // Each row adds a fresh pair at the same place and leaves the earlier pairs in the document.
    // That does no harm, as the operator works on the objects set as its input.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.gap << " " << row.tolerance);
        CRhinoObject* a = AddSurface(Square(0, 0, 10));
        CRhinoObject* b = AddSurface(Square(10 + row.gap, 0, 10));
        auto op = HevKrMakeRef<RynJoinOperator>(0);
        Prepare(op);
        SetInput(*op, u"Surfaces", {a, b});
        op->GetParameterList()->SetDouble(W(u"ConnectTolerance"), row.tolerance);
        ASSERT_TRUE(op->HasRequiredInputs());
        // Counted after the inputs are added. Execute keeps its result in the operator, so the
        // object table must have the same size afterwards, joined or not.
        const std::size_t objects = Doc()->ObjectTable().size();
        ASSERT_EQ(op->Execute(0), row.answer);
        EXPECT_EQ(Doc()->ObjectTable().size(), objects);
        if (row.answer != 0) {
            EXPECT_FALSE(op->GetResult());
            continue;
        }
        // Two separate squares have eight edges. Joining merges one pair, which gives seven, and
        // takes two edges off the free ones, which gives six.
        const Peer joined = PeerOf(op->GetResult());
        ASSERT_TRUE(joined.converted);
        EXPECT_TRUE(joined.valid);
        EXPECT_EQ(joined.faces, 2);
        // Seven edges, the shared one no longer free.
        EXPECT_EQ(joined.edges, 7);
        EXPECT_EQ(joined.freeEdges, 6);
        // The gap is closed by moving edges: the area lies between the two
        // faces' and theirs with the gap filled.
        EXPECT_GT(joined.area, 200.0 - 1e-6);
        // The strip between the squares is 10 long and as wide as the gap. For the row with gap
        // 0.05 and tolerance 0.1 the area may thus be at most 200.5.
        EXPECT_LT(joined.area, 200.0 + 10.0 * row.gap + 1e-6);
        // The inputs hide behind the result.
        EXPECT_TRUE(op->PrepareTrim());
        // PrepareTrim tells whether there is still something to hide. It is true before ApplyTrim
        // and false afterwards, because both inputs are already hidden by then.
        op->ApplyTrim(0);
        EXPECT_FALSE(HevKrFeatureInfo::FromObject(a)->IsVisible());
        EXPECT_FALSE(HevKrFeatureInfo::FromObject(b)->IsVisible());
        EXPECT_FALSE(op->PrepareTrim());
    }
}

TEST_F(JoinUntrimTest, TheCurveJoinJoinsCurvesEndToEnd) {
    CRhinoObject* a = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0));
    // The second line starts 0.005 beyond the end of the first and turns a right angle. No
    // tolerance is set in this test, so the default of the parameter list has to bridge the gap.
    CRhinoObject* b = AddLine(ON_3dPoint(5.005, 0, 0), ON_3dPoint(5.005, 4, 0));
    auto op = HevKrMakeRef<RynJoinOperator>(1);
    Prepare(op);
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrCurveJoin"));
    SetInput(*op, u"Curves", {a, b});
    ASSERT_EQ(op->Execute(0), 0);
    GeometryRef<ON_Curve> curve = GetONCurveOf(op->GetResult().Get());
    ASSERT_NE(curve.Get(), nullptr);
    const ON_3dPoint s = curve.Get()->PointAtStart(), e = curve.Get()->PointAtEnd();
    // The direction of the joined curve is left open: the two far ends may come in either order,
    // each within 0.01.
    EXPECT_TRUE((s.DistanceTo(ON_3dPoint(0, 0, 0)) < 0.01 && e.DistanceTo(ON_3dPoint(5.005, 4, 0)) < 0.01) ||
                (e.DistanceTo(ON_3dPoint(0, 0, 0)) < 0.01 && s.DistanceTo(ON_3dPoint(5.005, 4, 0)) < 0.01));
    double length = 0.0;
    ASSERT_TRUE(curve.Get()->GetLength(&length));
    // 5 along x plus 4 along y make 9; the allowance of 0.02 covers what closing the 0.005 gap
    // adds or removes.
    EXPECT_NEAR(length, 9.0, 0.02);
}

// A cubic Bezier through four points.
ON_NurbsCurve Cubic(const ON_3dPoint (&points)[4]) {
    ON_NurbsCurve cubic(3, false, 4, 4);
    // Order 4 with four control points needs 4 + 4 - 2 = 6 knots. Three at 0 and three at 1 clamp
    // both ends, so the curve starts at points[0] and ends at points[3].
    for (int k = 0; k < 6; ++k) cubic.SetKnot(k, k < 3 ? 0.0 : 1.0);
    for (int i = 0; i < 4; ++i) cubic.SetCV(i, points[i]);
    return cubic;
}

// Unit tangent and curvature vector of a curve at t, in its direction of
// travel `sense`.
void Frame(const ON_Curve& curve, double t, int sense, ON_3dVector& tangent, ON_3dVector& curvature) {
    double v[9] = {0};
    // Two derivatives with a stride of 3 fill v with the point in 0 to 2, the first derivative in
    // 3 to 5 and the second in 6 to 8.
    curve.Evaluate(t, 2, 3, v);
    const ON_3dVector d1 = sense * ON_3dVector(v[3], v[4], v[5]), d2(v[6], v[7], v[8]);
    const double speed = d1.Length();
    tangent = d1 / speed;
    // The part of the second derivative across the tangent, divided by the squared speed, does not
    // depend on the parametrization. Reversing the curve flips the tangent but not this vector.
    // The speed must not be zero at t.
    curvature = (d2 - (d2 * tangent) * tangent) / (speed * speed);
}

// The curve join closes every gap up to its tolerance: the joined curve has
// no gap, lies within half the gap of its inputs (and they of it), and two
// cubics that met with equal tangent and curvature before the gap opened
// meet so again. The inputs stay as they were. A gap beyond the tolerance
// is left: the curves are not joined.
TEST_F(JoinUntrimTest, TheCurveJoinClosesItsGapsAndKeepsTheJointSmooth) {
    // Two cubics meeting with equal first and second derivatives at (40, 10).
    const ON_3dPoint p[4] = {{0, 0, 0}, {10, 20, 0}, {30, 0, 0}, {40, 10, 0}};
    // q1 mirrors p[2] through the joint: (40, 10) + (10, 10) = (50, 20), which makes the first
    // derivatives equal. q2 = (10, 20) + 4 * (10, 10) = (50, 60) makes the second ones equal: p[3]
    // - 2 p[2] + p[1] and q0 - 2 q1 + q2 are both (-10, 30).
    const ON_3dPoint q0 = p[3], q1 = p[3] + (p[3] - p[2]), q2 = p[1] + 4.0 * (p[3] - p[2]);
    // Both directions are unit vectors, as is (0.6, 0, 0.8) in the rows, so the factor in front of
    // each is the size of the gap. The joint's tangent is along (10, 10), which makes `side`
    // perpendicular to it.
    const ON_3dVector side(0, 0, 1), along = (q1 - q0) / q0.DistanceTo(q1);
    const struct Row {
        const char* what;
        ON_3dVector move;  // of the second cubic
        bool reversed;     // the second cubic runs backwards
        bool joined;
    } rows[] = {
        {"0.005 sideways", 0.005 * side, false, true},
        {"0.009 sideways", 0.009 * side, false, true},
        {"0.005 along the tangent", 0.005 * along, false, true},
        {"0.007 sideways, the second reversed", 0.007 * ON_3dVector(0.6, 0.0, 0.8), true, true},
        {"0.02 apart, beyond the tolerance", 0.02 * side, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ON_NurbsCurve first = Cubic(p);
        // The whole second cubic is shifted, not just its start, so its derivatives stay those of
        // the first at the joint. Any kink found later therefore comes from closing the gap.
        const ON_3dPoint moved[4] = {q0 + row.move, q1 + row.move, q2 + row.move, ON_3dPoint(70, 30, 0) + row.move};
        ON_NurbsCurve second = Cubic(moved);
        // Reversed, the second cubic has its end at the joint, so the two curves meet end to end
        // and the join has to turn one of them round.
        if (row.reversed) second.Reverse();
        CRhinoObject* a = Doc()->AddCurveObject(first);
        CRhinoObject* b = Doc()->AddCurveObject(second);
        auto op = HevKrMakeRef<RynJoinOperator>(1);
        Prepare(op);
        SetInput(*op, u"Curves", {a, b});
        // The answer is 0 even for the row beyond the tolerance. That the curves were not joined
        // shows in the shape of the result, not in the return value.
        ASSERT_EQ(op->Execute(0), 0);
        // The inputs did not move.
        EXPECT_EQ(ON_Curve::Cast(a->Geometry())->PointAtEnd(), p[3]);
        // Compared exactly, without a tolerance: the ends that the join closes in its result must
        // not move in the document's own curves. For a reversed cubic the start is its far end,
        // moved[3].
        EXPECT_EQ(ON_Curve::Cast(b->Geometry())->PointAtStart(), row.reversed ? moved[3] : moved[0]);
        GeometryRef<ON_Curve> curve = GetONCurveOf(op->GetResult().Get());
        const ON_PolyCurve* poly = ON_PolyCurve::Cast(curve.Get());
        if (!row.joined) {
            // Either the result is no polycurve, or it is one that still has its gap of 0.02. The
            // limit of 0.019 lies just below that, so a partly closed gap would be noticed.
            EXPECT_TRUE(poly == nullptr || poly->HasGap(0.019));
            continue;
        }
        ASSERT_NE(poly, nullptr);
        ASSERT_EQ(poly->Count(), 2);
        EXPECT_FALSE(poly->HasGap());
        const double gap = row.move.Length();
        // Both ways, densely: the result against the inputs as given.
        const ON_Curve* inputs[2] = {&first, &second};
        double worst = 0.0;
        for (int i = 0; i < 2; ++i) {
            // Points of a segment are compared with both inputs, and points of an input with the
            // whole polycurve. Near the joint a changed segment can lie as close to the other
            // input as to its own.
            const ON_Curve& segment = *poly->SegmentCurve(i);
            const ON_Interval domain = segment.Domain();
            for (int k = 0; k <= 200; ++k) {
                const ON_3dPoint point = segment.PointAt(domain.ParameterAt(k / 200.0));
                // If the search fails on both inputs this huge value stays, and the upper limit on
                // `worst` then fails the test instead of the failure passing unseen.
                double nearest = 1e300;
                for (const ON_Curve* input : inputs) {
                    double t = 0.0;
                    if (input->GetClosestPoint(point, &t)) nearest = std::min(nearest, point.DistanceTo(input->PointAt(t)));
                }
                worst = std::max(worst, nearest);
                double t = 0.0;
                ASSERT_TRUE(poly->GetClosestPoint(inputs[i]->PointAt(inputs[i]->Domain().ParameterAt(k / 200.0)), &t));
                worst = std::max(worst, poly->PointAt(t).DistanceTo(inputs[i]->PointAt(inputs[i]->Domain().ParameterAt(k / 200.0))));
            }
        }
        // The two limits fix the largest departure at half the gap, so both curves share the
        // movement. With 0.005 sideways each end moves 0.0025; moving one curve the whole way
        // would give 0.005.
        EXPECT_LE(worst, 0.5 * gap + 1e-9);
        EXPECT_GE(worst, 0.5 * gap - 1e-9);
        // The joint: same point, tangent and curvature on both sides.
        const ON_Curve& left = *poly->SegmentCurve(0);
        const ON_Curve& right = *poly->SegmentCurve(1);
        EXPECT_LT(left.PointAtEnd().DistanceTo(right.PointAtStart()), 1e-12);
        ON_3dVector t0, k0, t1, k1;
        // Both segments are read with sense 1, at the end of the left and the start of the right.
        // This also requires that the join turned the reversed cubic to run forwards.
        Frame(left, left.Domain().Max(), 1, t0, k0);
        Frame(right, right.Domain().Min(), 1, t1, k1);
        EXPECT_LT((t0 - t1).Length(), 1e-9);
        // The allowance grows with the curvature itself, as rounding does; the tangents have unit
        // length and need no such scaling.
        EXPECT_LT((k0 - k1).Length(), 1e-9 * (1.0 + k0.Length()));
    }
}

TEST_F(JoinUntrimTest, BadJoinInputAnswersThreeAndKeepsTheDocument) {
    CRhinoObject* square = AddSurface(Square(0, 0, 10));
    CRhinoObject* other = AddSurface(Square(10.005, 0, 10));
    CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0));
    CRhinoObject* gone = AddSurface(Square(30, 0, 10));
    // The reference is taken while the object still exists and then outlives it. This is how an
    // input list comes to name a deleted object.
    const HevKrRefPtr<HevKrFeatureInfo> goneRef = HevKrFeatureInfo::FromObject(gone);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(gone)));
    const struct Row {
        const char* what;
        int mode;
        const char16_t* input;
        // References rather than objects, so that a row can hold the deleted one, for which there
        // is no live object to pass to SetInput.
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        bool required;
    } rows[] = {
        {"nothing", 0, u"Surfaces", {}, false},
        {"one object", 0, u"Surfaces", {HevKrFeatureInfo::FromObject(square)}, true},
        {"a deleted object beside one", 0, u"Surfaces", {HevKrFeatureInfo::FromObject(square), goneRef}, true},
        // Surfaces picked for the curve join: required inputs, no curves.
        {"surfaces for the curve join", 1, u"Surfaces",
         {HevKrFeatureInfo::FromObject(square), HevKrFeatureInfo::FromObject(other)}, true},
        {"a curve for the surface join", 0, u"Curves", {HevKrFeatureInfo::FromObject(line)}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto op = HevKrMakeRef<RynJoinOperator>(row.mode);
        Prepare(op);
        HevKrFindFeatureInput(op->GetParameterList(), row.input)->SetFeatureInfos(row.infos);
        // The rows show that HasRequiredInputs asks only whether something was picked. One object
        // satisfies it, and so does the input of the other kind. Whether the objects can be joined
        // is decided in Execute, which answers 3.
        EXPECT_EQ(op->HasRequiredInputs(), row.required);
        const std::size_t objects = Doc()->ObjectTable().size();
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(Doc()->ObjectTable().size(), objects);
        // The square is an input in three of the rows; its area shows that a failed join leaves it
        // as it was.
        EXPECT_NEAR(PeerOf(square).area, 100.0, 1e-9);
    }
}

TEST_F(JoinUntrimTest, RemovingTheInputsDeletesOnlyTheModesKindInOneRecord) {
    CRhinoObject* a = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0));
    CRhinoObject* b = AddLine(ON_3dPoint(5, 0, 0), ON_3dPoint(5, 5, 0));
    CRhinoObject* c = AddLine(ON_3dPoint(5, 5, 0), ON_3dPoint(0, 5, 0));
    CRhinoObject* surface = AddSurface(Square(20, 0, 10));
    auto op = HevKrMakeRef<RynJoinOperator>(1);
    Prepare(op);
    // The surface is placed among the curves on purpose: the curve join must pass over it and
    // still reach b and c behind it.
    SetInput(*op, u"Curves", {a, surface, b, c});
    // Execute is not run in this test; removing the inputs depends on the RemoveInput parameter
    // and not on a result.
    EXPECT_FALSE(op->ReplaceInputObjects(true, true)) << "nothing without RemoveInput";
    op->GetParameterList()->SetBool(W(u"RemoveInput"), true);
    EXPECT_TRUE(op->RemovesInput());
    // Taken before the deletion, since afterwards the objects have to be looked up by id.
    const ON_UUID ids[3] = {a->ModelObjectId(), b->ModelObjectId(), c->ModelObjectId()};
    const int records = Doc()->UndoRecordCount();
    EXPECT_TRUE(op->ReplaceInputObjects(true, true));
    // Three deletions count as one record, so the single Undo below brings back all three. The
    // record must also be closed, or later changes would go into it.
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    for (const ON_UUID& id : ids) EXPECT_EQ(Find(id), nullptr);
    EXPECT_NE(Find(surface->ModelObjectId()), nullptr);
    ASSERT_TRUE(Doc()->Undo());
    for (const ON_UUID& id : ids) EXPECT_NE(Find(id), nullptr);
}

// ------------------------------------------------------------ untrim

TEST_F(JoinUntrimTest, ATrimmedPlaneBecomesItsWholeSurfaceInOneUndoStep) {
    OrvaneTestBreps::Twins twins = TrimmedPlane();
    CRhinoObject* plate = Doc()->AddBrepObject(*twins.brep);
    ASSERT_NE(plate, nullptr);
    ASSERT_NEAR(PeerOf(plate).area, kTrimmedArea, 1e-3);
    // Also an untrimmed square, which is copied as it is.
    CRhinoObject* square = AddSurface(Square(200, 0, 10));
    auto op = HevKrMakeRef<RynUntrimOperator>();
    Prepare(op);
    SetInput(*op, u"Input", {plate, square});
    ASSERT_TRUE(op->HasRequiredInputs());
    // For this operator Execute answers 0 without a result being checked; the untrimmed geometry
    // comes from ComputeDatums, which Apply calls.
    EXPECT_EQ(op->Execute(0), 0);
    const ON_UUID plateRef = plate->ModelObjectId();
    const ON_UUID squareRef = square->ModelObjectId();
    const std::size_t objects = Doc()->ObjectTable().size();
    const int records = Doc()->UndoRecordCount();
    // A wrong value is planted so that the 0 read afterwards proves that the operator wrote it.
    // Without this, an unset parameter could pass for a computed deviation.
    op->GetParameterList()->SetDouble(W(u"Deviation"), 5.0);
    ASSERT_TRUE(Apply(*op));
    EXPECT_EQ(op->GetParameterList()->GetDouble(W(u"Deviation")), 0.0);
    EXPECT_EQ(op->GetResults().size(), 2u);
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    ASSERT_NE(Live(plateRef), nullptr);
    const Peer whole = PeerOf(Live(plateRef));
    EXPECT_TRUE(whole.valid);
    // The limit works out at 0.01, far below the 4314 or so that separates the whole surface from
    // the trimmed face. Four free edges mean that the inner loop is gone as well.
    EXPECT_NEAR(whole.area, 10000.0, 1e-3 * 10000.0 * 1e-3);
    EXPECT_EQ(whole.freeEdges, 4);
    EXPECT_NEAR(PeerOf(Live(squareRef)).area, 100.0, 1e-9);
    // Replaced in place: no object more.
    EXPECT_EQ(Doc()->ObjectTable().size(), objects);
    ASSERT_TRUE(Doc()->Undo());
    // The single Undo has to restore the trims too, so the area goes back to about 5685.84.
    EXPECT_NEAR(PeerOf(Live(plateRef)).area, kTrimmedArea, 1e-3);
}

TEST_F(JoinUntrimTest, ABodyOfSeveralFacesIsUntrimmedFaceByFaceIntoOneResult) {
    CRhinoObject* body = AddTwoFaceBody(0.0);
    ASSERT_NE(body, nullptr);
    const ON_UUID id = body->ModelObjectId();
    auto op = HevKrMakeRef<RynUntrimOperator>();
    Prepare(op);
    SetInput(*op, u"Input", {body});
    ASSERT_TRUE(Apply(*op));
    ASSERT_EQ(op->GetResults().size(), 1u);
    const Peer result = PeerOf(Live(id));
    EXPECT_TRUE(result.valid);
    EXPECT_EQ(result.faces, 2);
    // The faces already fill their surfaces, so untrimming must not change the area of 2 * 100.
    // The point is that both faces end up in one object under the old id.
    EXPECT_NEAR(result.area, 200.0, 1e-9);
    EXPECT_EQ(op->GetParameterList()->GetDouble(W(u"Deviation")), 0.0);
}

// A plane of 100 x 100 cut to a face between the iso lines v = 0.2 and
// v = 0.8 and two free cubics: a face the basic-face converter takes.
OrvaneTestBreps::Twins IsoAndFreeFace() {
    auto cubic = [](std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c,
                    std::array<double, 2> d) {
        OrvaneTestBreps::Curve2d curve;
        curve.degree = 3;
        // OrvaneTestBreps takes the full knot vector, with degree + 1 = 4 equal knots at each end.
        // The openNURBS curves above leave out one knot at each end.
        curve.knots = {0, 0, 0, 0, 1, 1, 1, 1};
        curve.poles = {a, b, c, d};
        return curve;
    };
    OrvaneTestBreps::Loop loop;
    // Each trim starts where the one before ends, and the last returns to (0.2, 0.2). The loop
    // runs counter-clockwise, which makes it an outer boundary; keep both properties when changing
    // a corner.
    loop.trims.push_back(OrvaneTestBreps::Line2d(0.2, 0.2, 0.8, 0.2));
    loop.trims.push_back(cubic({0.8, 0.2}, {0.9, 0.4}, {0.85, 0.6}, {0.7, 0.8}));
    loop.trims.push_back(OrvaneTestBreps::Line2d(0.7, 0.8, 0.25, 0.8));
    loop.trims.push_back(cubic({0.25, 0.8}, {0.1, 0.6}, {0.3, 0.4}, {0.2, 0.2}));
    OrvaneTestBreps::Description d;
    d.name = "iso and free sides";
    d.faces.push_back({OrvaneTestBreps::Bilinear({0, 0, 0}, {100, 0, 0}, {0, 100, 0}), {loop}});
    return OrvaneTestBreps::Build(d);
}

TEST_F(JoinUntrimTest, TheGeometricUntrimFollowsTheOuterLoopOrKeepsTheWholeSurface) {
    // Without a face the converter answers a deviation of 0. The temporary reference for its
    // output lives until the end of the full expression, so it can be passed as an lvalue.
    EXPECT_EQ(GetBasicSurfaceOfFace(nullptr, *std::make_unique<HevKrRefPtr<KrxNurbsDiPar>>(), nullptr), 0.0);
    const struct Row {
        const char* what;
        OrvaneTestBreps::Twins twins;
    } rows[] = {{"a face of iso and free sides", IsoAndFreeFace()}, {"a face with a hole", TrimmedPlane()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CRhinoObject* plate = Doc()->AddBrepObject(*row.twins.brep);
        ASSERT_NE(plate, nullptr);
        GProp_GProps props;
        // Measured on the twin shape built next to the brep, so the expected area does not depend
        // on the host object or on its conversion.
        BRepGProp::SurfaceProperties(row.twins.shape, props, 1e-10);
        const double faceArea = props.Mass();
        // What the converter makes of the face, asked directly.
        HevKrRefPtr<HevKrTopObject> top = HevKrFeatureInfo::FromObject(plate)->GetTopObject();
        auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
        ASSERT_NE(body, nullptr);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        HevKrRefPtr<KrxNurbsDiPar> fitted;
        // The direct call gives the value to expect from the operator: whether a surface is fitted
        // at all decides which branch below applies, and the deviation must be the one it reports.
        const double deviation = GetBasicSurfaceOfFace(faces[0], fitted, nullptr);
        EXPECT_TRUE(std::isfinite(deviation));
        EXPECT_GE(deviation, 0.0);
        // No fitted surface goes with a deviation of 0, so a deviation of 0 alone does not show
        // that a fit succeeded.
        if (!fitted) {
            EXPECT_EQ(deviation, 0.0);
        }

        auto op = HevKrMakeRef<RynUntrimOperator>();
        Prepare(op);
        SetInput(*op, u"Input", {plate});
        op->GetParameterList()->SetBool(W(u"Geometric"), true);
        const ON_UUID id = plate->ModelObjectId();
        ASSERT_TRUE(Apply(*op));
        const Peer result = PeerOf(Live(id));
        EXPECT_TRUE(result.valid);
        const double reported = op->GetParameterList()->GetDouble(W(u"Deviation"));
        if (fitted) {
            // A fitted surface follows the outer loop (a hole is left out).
            const double outer = std::fabs(faceArea - kTrimmedArea) < 1e-6 ? 6000.0 : faceArea;
            EXPECT_NEAR(result.area, outer, 1e-3 * outer);
            EXPECT_NEAR(reported, deviation, 1e-12);
        } else {
            // Where the converter gives no surface the operator falls back to the whole plane of
            // 100 x 100 and reports no deviation.
            EXPECT_NEAR(result.area, 10000.0, 1e-2);
            EXPECT_EQ(reported, 0.0);
        }
    }
}

TEST_F(JoinUntrimTest, AFeaturesResultStaysAndTheUntrimmedGeometryBecomesANewObject) {
    OrvaneTestBreps::Twins twins = TrimmedPlane();
    CRhinoObject* plate = Doc()->AddBrepObject(*twins.brep);
    CRhinoObject* kept = Doc()->AddBrepObject(*twins.brep);
    // The plate as a feature's result.
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    // The manager is one shared instance, so its creator is remembered here and put back at the
    // end; otherwise later tests would get the creator of this one.
    const HevKrRefPtr<HevKrFeatureCreator> previous = manager.GetFeatureCreator();
    manager.SetFeatureCreator(HevKrMakeRef<JoinCreator>());
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrMakeRef<RynJoinOperator>(0), HevKrFeatureInfo::FromObject(plate), HevKrWString(),
                     W(u"HevKrJoin"));
    ASSERT_TRUE(manager.AddFeature(definition.Get()));
    // The datums are collected but not applied, so both objects are still trimmed when the second
    // round starts and the two rounds do not affect each other.
    for (const bool keepInput : {false, true}) {
        SCOPED_TRACE(keepInput);
        auto op = HevKrMakeRef<RynUntrimOperator>();
        Prepare(op);
        SetInput(*op, u"Input", {plate, kept});
        op->GetParameterList()->SetBool(W(u"KeepInput"), keepInput);
        const std::size_t objects = Doc()->ObjectTable().size();
        op->ComputeDatums(0);
        HevKrDatumOperator::DatumList datums;
        op->GetModifiedDatums(datums);
        // The feature's result is left out; with KeepInput so is the other.
        ASSERT_EQ(datums.size(), keepInput ? 0u : 1u);
        if (!keepInput) {
            EXPECT_TRUE(datums.front()->m_result->IsSameObject(HevKrFeatureInfo::FromObject(kept).Get()));
        }
        // Without KeepInput the plate gets a new object and the other is handed out as a change in
        // place: one more object. With KeepInput both get new objects: two more.
        EXPECT_EQ(Doc()->ObjectTable().size(), objects + (keepInput ? 2u : 1u));
        // The last entry of the table is the object just added. It has the whole surface, while
        // the plate, as the feature's result, stays trimmed.
        EXPECT_NEAR(PeerOf(Doc()->ObjectTable().back()).area, 10000.0, 1e-2);
        EXPECT_NEAR(PeerOf(plate).area, kTrimmedArea, 1e-3);
    }
    // The feature is taken out before the old creator returns, so the manager does not keep the
    // definition past this test.
    manager.RemoveFeature(definition.Get(), false, false);
    manager.SetFeatureCreator(previous);
}

TEST_F(JoinUntrimTest, BadUntrimInputChangesNothing) {
    CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0));
    CRhinoObject* gone = AddSurface(Square(30, 0, 10));
    const HevKrRefPtr<HevKrFeatureInfo> goneRef = HevKrFeatureInfo::FromObject(gone);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(gone)));
    auto op = HevKrMakeRef<RynUntrimOperator>();
    Prepare(op);
    EXPECT_FALSE(op->HasRequiredInputs());
    HevKrFindFeatureInput(op->GetParameterList(), u"Input")->SetFeatureInfos({goneRef, HevKrFeatureInfo::FromObject(line)});
    const std::size_t objects = Doc()->ObjectTable().size();
    const int records = Doc()->UndoRecordCount();
    // With nothing to untrim the transaction still succeeds. The unchanged record count shows that
    // it leaves no empty step in the undo list.
    ASSERT_TRUE(Apply(*op));
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_EQ(Doc()->ObjectTable().size(), objects);
    EXPECT_EQ(Doc()->UndoRecordCount(), records);
    EXPECT_EQ(ON_Curve::Cast(line->Geometry())->PointAtEnd(), ON_3dPoint(5, 0, 0));
}

// ------------------------------------------------------------ disassemble

TEST_F(JoinUntrimTest, ThreeDisassembledObjectsMakeOneUndoRecord) {
    // A single face first: it does not split, and the record still spans
    // the three that do.
    CRhinoObject* single = AddSurface(Square(-50, 0, 10));
    std::vector<const CRhinoObject*> bodies = {single};
    for (int i = 0; i < 3; ++i) {
        // The bodies start at 0, 40 and 80 and are 20 wide, so they do not touch one another or
        // the single square at -50.
        CRhinoObject* body = AddTwoFaceBody(40.0 * i);
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(ON_Brep::Cast(body->Geometry())->FaceCount(), 2);
        bodies.push_back(body);
    }
    auto op = HevKrMakeRef<RynDisassembleOperator>();
    Prepare(op);
    SetInput(*op, u"Input", bodies);
    ASSERT_TRUE(op->HasRequiredInputs());
    const int records = Doc()->UndoRecordCount();
    EXPECT_EQ(op->ComputeDatums(0), 0);
    HevKrDatumOperator::DatumList datums;
    op->GetModifiedDatums(datums);
    // Disassembling changes the document within ComputeDatums itself, so nothing is left for the
    // transaction that applies an untrim. That is why this test does not use Apply.
    EXPECT_TRUE(datums.empty());
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Disassemble"));
    // Each body became two single faces of 100.
    int singles = 0;
    CRhinoObjectIterator it(*Doc(), CRhinoObjectIterator::normal_objects);
    for (const CRhinoObject* o = it.First(); o != nullptr; o = it.Next()) {
        const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
        if (brep != nullptr && brep->FaceCount() == 1 && std::fabs(PeerOf(brep).area - 100.0) < 1e-9) ++singles;
    }
    // The square that did not split counts for one and the three bodies for two each: 1 + 3 * 2 =
    // 7.
    EXPECT_EQ(singles, 7);
    ASSERT_TRUE(Doc()->Undo());
    int doubles = 0;
    CRhinoObjectIterator back(*Doc(), CRhinoObjectIterator::normal_objects);
    for (const CRhinoObject* o = back.First(); o != nullptr; o = back.Next()) {
        const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
        if (brep != nullptr && brep->FaceCount() == 2) ++doubles;
    }
    // One Undo is enough to bring back the three bodies, which could not be if each had its own
    // record.
    EXPECT_EQ(doubles, 3);
}

TEST(JoinUntrimTemplates, TheListsHoldTheirParametersWithTheirClasses) {
    using Row = operator_test_support::TemplateRow;
    // No document is needed here, so this is a plain TEST. The list is created but not set on the
    // operator, and HasRequiredInputs must answer false in that state.
    auto check = [](HevKrBuildOperator& op, const char16_t* type, const std::vector<Row>& rows) {
        HevKrRefPtr<HevKrParList> list;
        op.CreateParameterList(list);
        ASSERT_TRUE(list);
        EXPECT_EQ(op.GetFeatureType(), W(type));
        operator_test_support::ExpectTemplateRows(*list, rows);
        EXPECT_FALSE(op.HasRequiredInputs());
    };
    const std::vector<Row> join = {{u"Surfaces", 25, 1}, {u"Curves", 25, 1}, {u"ConnectTolerance", 3, 1},
                                   {u"RemoveInput", 0, 1}};
    // Mode 7 stands for any unknown mode: it must behave as the surface join, with the same type
    // name as mode 0.
    RynJoinOperator surfaces(0), curves(1), other(7);
    check(surfaces, u"HevKrJoin", join);
    check(curves, u"HevKrCurveJoin", join);
    check(other, u"HevKrJoin", join);
    RynUntrimOperator untrim;
    check(untrim, u"HevKrUntrim", {{u"Input", 25, 1}, {u"Geometric", 0, 1}, {u"KeepInput", 0, 2}, {u"Deviation", 3, 2}});
    RynDisassembleOperator disassemble;
    check(disassemble, u"HevKrDisassemble", {{u"Input", 25, 1}, {u"KeepInput", 0, 2}});
    // Neither operator had SetParameterList called, and Execute must still answer 0.
    EXPECT_EQ(untrim.Execute(0), 0);
    EXPECT_EQ(disassemble.Execute(0), 0);
}

}  // namespace join_untrim_test
