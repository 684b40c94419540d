/*
 * Checks two access classes with GoogleTest: HevKrBRepAccess, which refers to a document object or
 * one of its components, and HevKrParRawDataAccess, which reads and writes raw bytes in a
 * parameter value. The BRepAccess tests draw their boxes, line, point and item builders from a
 * shared fixture, change an item and then compare its references, path, pick or evaluation result
 * with values worked out separately. GoogleTest builds a new fixture object for each of these
 * tests, but the translator is set by hand and has to be taken out again by hand. The raw data
 * tests need no document and create their own values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/HevKrParValue.h"
#include "framework/HevKrTranslator.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/tests/FeatureInputTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopPath.h"

namespace {

// TEST_F uses the fixture class name as the suite name, so this empty class gives the suite its
// name while the document and its objects come from the base.
class BRepAccess : public FeatureInputTest::StandInDocument {};

// Bridges the two point types, one read by index and the other by field. A NaN coordinate makes
// the result NaN, and an upper limit checked with EXPECT_LT then fails.
double Distance(const Krx3DPoint& p, const ON_3dPoint& q) {
    return std::sqrt((p[0] - q.x) * (p[0] - q.x) + (p[1] - q.y) * (p[1] - q.y) + (p[2] - q.z) * (p[2] - q.z));
}

double Length(const Krx3DVector& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Two items over the same references and the same path instance, differing
// only in their pick points.
TEST_F(BRepAccess, PickPointsDecideEqualityAtOneThousandth) {
    struct Case {
        const char* name;
        bool firstHas;
        bool secondHas;
        double offset;  // second pick point = first + offset along a skew direction
        bool equal;
    };
    // The limit is strict: 0.000999 still counts as equal and 0.001 no longer does. The offset
    // matters just in rows where the second item has a pick. A pick on one side alone makes the
    // items differ, whichever side holds it.
    const Case cases[] = {
        {"neither", false, false, 0.0, true},
        {"only first", true, false, 0.0, false},
        {"only second", false, true, 0.0, false},
        {"same point", true, true, 0.0, true},
        {"0.0009 apart", true, true, 0.0009, true},
        {"just below 0.001", true, true, 0.000999, true},
        {"0.001 apart", true, true, 0.001, false},
        {"far apart", true, true, 1.0, false},
    };
    auto base = Whole(boxA);
    auto replacement = Component(boxA, ON_COMPONENT_INDEX::brep_face, parts.face);
    auto path = HevKrMakeRef<HevKrTopPath>();
    // A unit direction that is not along an axis, so all three coordinates count.
    const double d[3] = {2.0 / 7.0, 3.0 / 7.0, 6.0 / 7.0};
    const Krx3DPoint p(1.25, -3.5, 7.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = HevKrMakeRef<HevKrBRepAccess>();
        auto b = HevKrMakeRef<HevKrBRepAccess>();
        for (HevKrBRepAccess* item : {a.Get(), b.Get()}) {
            item->SetFeatureInfo(base.Get());
            item->SetReplacementInfo(replacement.Get());
            item->SetPath(path.Get());
        }
        // The direction has length 1, since 4 + 9 + 36 = 49 = 7 * 7, so the offset is the true
        // distance. With 0.0009 the coordinates move by about 0.000257, 0.000386 and 0.000771.
        const Krx3DPoint q(p[0] + c.offset * d[0], p[1] + c.offset * d[1], p[2] + c.offset * d[2]);
        if (c.firstHas) {
            a->SetPickPoint(p, false, false, -1);
        }
        if (c.secondHas) {
            // The modifier keys are the opposite of those on the first item, so the rows expected
            // to be equal also show that Control and Shift take no part in equality.
            b->SetPickPoint(q, true, true, -1);
        }
        EXPECT_EQ(a->IsEqual(*b), c.equal);
        EXPECT_EQ(b->IsEqual(*a), c.equal);
        // Equal items must hash alike, which includes picks 0.0009 apart, so the hash cannot
        // depend on the exact coordinates. Unequal items may share a hash, so nothing is asked of
        // them.
        if (c.equal) {
            EXPECT_EQ(a->GetHash(), b->GetHash());
        }
    }
}

TEST_F(BRepAccess, PickPointWithNaNNeverEqualsAnother) {
    auto a = WholeItem(boxA);
    // Copying the first item makes references and path agree, which leaves the two picks as the
    // deciding part.
    auto b = HevKrMakeRef<HevKrBRepAccess>(*a);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    a->SetPickPoint(Krx3DPoint(nan, 0.0, 0.0), false, false, -1);
    b->SetPickPoint(Krx3DPoint(nan, 0.0, 0.0), false, false, -1);
    EXPECT_FALSE(a->IsEqual(*b));
}

TEST_F(BRepAccess, EqualityIsSymmetricAndEqualItemsHashAlike) {
    // A pool with several items per object, made independently.
    std::vector<HevKrRefPtr<HevKrBRepAccess>> pool{
        WholeItem(boxA),
        WholeItem(boxA),
        WholeItem(boxB),
        WholeItem(line),
        WholeItem(point),
        ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face),
        ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face),
        ComponentItem(boxB, ON_COMPONENT_INDEX::brep_face, parts.face),
        ComponentItem(boxA, ON_COMPONENT_INDEX::brep_edge, parts.edge),
        ComponentItem(boxA, ON_COMPONENT_INDEX::brep_edge, parts.edge),
        ComponentItem(boxA, ON_COMPONENT_INDEX::brep_vertex, parts.vertex),
        HevKrMakeRef<HevKrBRepAccess>(),
    };
    // The copy is complete before push_back may move the pool's storage, so reading element 5 here
    // does not depend on the vector's capacity.
    pool.push_back(HevKrMakeRef<HevKrBRepAccess>(*pool[5]));
    int equalPairs = 0;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        EXPECT_TRUE(pool[i]->IsEqual(*pool[i]));
        for (std::size_t j = 0; j < pool.size(); ++j) {
            const bool equal = pool[i]->IsEqual(*pool[j]);
            EXPECT_EQ(equal, pool[j]->IsEqual(*pool[i])) << i << " " << j;
            if (equal) {
                EXPECT_EQ(pool[i]->GetHash(), pool[j]->GetHash()) << i << " " << j;
                // Both orders of a pair are visited, so a pair of twins adds 2; an item compared
                // with itself adds nothing.
                equalPairs += i != j ? 1 : 0;
            }
            // Items over different objects never compare equal.
            const HevKrFeatureInfo* a = pool[i]->GetEffectiveInfo();
            const HevKrFeatureInfo* b = pool[j]->GetEffectiveInfo();
            // The pool holds an item built without any reference, so both pointers are tested
            // before IsSameObject is called through one of them.
            if (a != nullptr && b != nullptr && !a->IsSameObject(b)) {
                EXPECT_FALSE(equal) << i << " " << j;
            }
        }
    }
    // The twins: whole A twice, face A three times, edge A twice.
    EXPECT_EQ(equalPairs, 2 * (1 + 3 + 1));
}

TEST_F(BRepAccess, ItemsDifferByEitherReferenceOrPath) {
    auto base = WholeItem(boxA);
    auto otherObject = WholeItem(boxB);
    auto withFace = ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face);
    auto withEdge = ComponentItem(boxA, ON_COMPONENT_INDEX::brep_edge, parts.edge);
    EXPECT_FALSE(base->IsEqual(*otherObject));
    EXPECT_FALSE(base->IsEqual(*withFace));
    EXPECT_FALSE(withFace->IsEqual(*withEdge));
    // Same references, but one path is missing.
    auto noPath = HevKrMakeRef<HevKrBRepAccess>();
    // Handing over the very reference the other item holds leaves the missing path as the
    // difference. Both directions are checked because the null path is once on the left and once
    // on the right.
    noPath->SetFeatureInfo(base->GetFeatureInfo());
    EXPECT_FALSE(noPath->IsEqual(*base));
    EXPECT_FALSE(base->IsEqual(*noPath));
    // Two empty items are equal.
    EXPECT_TRUE(HevKrBRepAccess().IsEqual(HevKrBRepAccess()));
}

TEST_F(BRepAccess, CopyKeepsReferencesPathAndCoordinatesButNotThePick) {
    auto source = ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face);
    source->SetCoordinates(0.25, 0.75);
    auto copy = HevKrMakeRef<HevKrBRepAccess>(*source);
    // Independent references to the same objects, an independent equal path.
    ASSERT_NE(copy->GetFeatureInfo(), nullptr);
    ASSERT_NE(copy->GetReplacementInfo(), nullptr);
    // Different pointers that name the same object show that the copy has references of its own,
    // so replacing one in the copy leaves the source as it was.
    EXPECT_NE(copy->GetFeatureInfo(), source->GetFeatureInfo());
    EXPECT_NE(copy->GetReplacementInfo(), source->GetReplacementInfo());
    EXPECT_TRUE(copy->GetFeatureInfo()->IsSameObject(source->GetFeatureInfo()));
    EXPECT_TRUE(copy->GetReplacementInfo()->IsSameObject(source->GetReplacementInfo()));
    ASSERT_NE(copy->GetPath(), nullptr);
    EXPECT_NE(copy->GetPath(), source->GetPath());
    EXPECT_TRUE(copy->GetPath()->IsEqual(*source->GetPath()));
    EXPECT_EQ(copy->GetCoordinateValues(), source->GetCoordinateValues());
    EXPECT_TRUE(copy->IsEqual(*source));

    source->SetPickPoint(Krx3DPoint(1.0, 2.0, 3.0), true, true, -1);
    auto second = HevKrMakeRef<HevKrBRepAccess>(*source);
    Krx3DPoint pick;
    // Both flags start as true, so finding them false afterwards proves that GetPickPoint writes
    // them even when it answers false.
    bool control = true;
    bool shift = true;
    EXPECT_FALSE(second->GetPickPoint(pick, control, shift));
    EXPECT_FALSE(control);
    EXPECT_FALSE(shift);
    EXPECT_TRUE(second->GetName().GetLength() == 0);
    // The source has a pick and the copy has none, and that alone makes them unequal, as in the
    // one-sided rows of the pick point table.
    EXPECT_FALSE(second->IsEqual(*source));

    // Assignment onto an item with its own pick keeps that pick.
    auto target = WholeItem(boxB);
    // The source's pick is at (1, 2, 3). Reading 5 after the assignment shows that the pick was
    // neither copied nor cleared, although the base reference did change to the source's object.
    target->SetPickPoint(Krx3DPoint(5.0, 5.0, 5.0), false, false, -1);
    *target = *source;
    EXPECT_TRUE(target->GetFeatureInfo()->IsSameObject(source->GetFeatureInfo()));
    EXPECT_TRUE(target->GetPickPoint(pick, control, shift));
    EXPECT_DOUBLE_EQ(pick[0], 5.0);
    // Self-assignment changes nothing.
    HevKrBRepAccess& self = *target;
    *target = self;
    // An assignment that dropped its own references before reading the source's would lose the
    // object here.
    EXPECT_TRUE(target->GetFeatureInfo()->IsSameObject(source->GetFeatureInfo()));
}

TEST_F(BRepAccess, NewBaseReferenceKeepsThePathOnlyForTheSameObject) {
    auto item = WholeItem(boxA);
    // This plain pointer is read again after both changes of the base reference, so the test
    // relies on the item keeping the same path object and emptying it in place.
    HevKrTopPath* path = item->GetPath();
    ASSERT_NE(path, nullptr);
    ASSERT_NE(path->GetBody()->Get(), nullptr);
    auto sameObject = Whole(boxA);
    item->SetFeatureInfo(sameObject.Get());
    EXPECT_NE(item->GetFeatureInfo(), sameObject.Get()) << "the reference held first stays";
    EXPECT_NE(path->GetBody()->Get(), nullptr);

    auto replacement = Component(boxA, ON_COMPONENT_INDEX::brep_face, parts.face);
    item->SetReplacementInfo(replacement.Get());
    auto other = Whole(boxB);
    item->SetFeatureInfo(other.Get());
    EXPECT_EQ(item->GetFeatureInfo(), other.Get());
    // A different object makes the stored path meaningless, so its body is dropped and the path
    // counts as not set. For a second reference to the same object the body stayed.
    EXPECT_EQ(path->GetBody()->Get(), nullptr);
    EXPECT_EQ(path->IsSet(), 0);
    // The replacement still names a face of boxA at this point. SetFeatureInfoKeepReplacement,
    // used in a later test, moves the replacement along with the base.
    EXPECT_EQ(item->GetReplacementInfo(), replacement.Get()) << "the replacement stays";
}

TEST_F(BRepAccess, CoordinatesKeepTheirCount) {
    HevKrBRepAccess item;
    double t = -1.0;
    double u = -1.0;
    double v = -1.0;
    EXPECT_FALSE(item.GetCoordinate(t));
    EXPECT_FALSE(item.GetCoordinates(u, v));
    item.SetCoordinate(0.5);
    EXPECT_TRUE(item.GetCoordinate(t));
    EXPECT_EQ(t, 0.5);
    // The number of coordinates stored decides which getter answers. After one value the pair
    // getter refuses, after two the single getter refuses, and after Reset the pair getter refuses
    // again.
    EXPECT_FALSE(item.GetCoordinates(u, v));
    item.SetCoordinates(0.25, 0.75);
    EXPECT_FALSE(item.GetCoordinate(t));
    EXPECT_TRUE(item.GetCoordinates(u, v));
    EXPECT_EQ(u, 0.25);
    EXPECT_EQ(v, 0.75);
    item.Reset();
    EXPECT_FALSE(item.GetCoordinates(u, v));
}

TEST_F(BRepAccess, EvaluatesTheFirstFaceAtTwoCoordinates) {
    auto item = WholeItem(boxA);
    // The first face of the body is face 0 of the B-rep; evaluate it inside
    // its domain and compare with the stand-in surface's own evaluation.
    const ON_BrepFace* face = boxA->Geometry() != nullptr ? ON_Brep::Cast(boxA->Geometry())->Face(0) : nullptr;
    ASSERT_NE(face, nullptr);
    const ON_Surface* surface = face->SurfaceOf();
    ASSERT_NE(surface, nullptr);
    // ParameterAt maps 0 to 1 onto the domain, so a domain of 0 to 10 would give 3 and 6. Both
    // points lie inside, and the unequal fractions help to show up swapped parameters.
    const double u = surface->Domain(0).ParameterAt(0.3);
    const double v = surface->Domain(1).ParameterAt(0.6);
    item->SetCoordinates(u, v);
    Krx3DPoint p;
    Krx3DVector n;
    // The answer 3 stands for a face evaluated at two coordinates. The curve test below expects 2
    // for one coordinate, and 0 means that nothing was evaluated.
    ASSERT_EQ(item->EvaluateAtCoordinates(p, n), 3);
    ON_3dPoint q;
    ON_3dVector du;
    ON_3dVector dv;
    ASSERT_TRUE(surface->Ev1Der(u, v, q, du, dv));
    EXPECT_LT(Distance(p, q), 1e-9);
    // The cross product is not scaled to length 1, so the returned normal must match in length as
    // well as in direction. It is built from the surface's own derivatives, so a reversal flag on
    // the face has no influence on the expected sign. The tolerance grows with the length: 100
    // allows about 1.01e-7.
    const ON_3dVector cross = ON_CrossProduct(du, dv);
    EXPECT_NEAR(n[0], cross.x, 1e-9 * (1.0 + cross.Length()));
    EXPECT_NEAR(n[1], cross.y, 1e-9 * (1.0 + cross.Length()));
    EXPECT_NEAR(n[2], cross.z, 1e-9 * (1.0 + cross.Length()));
}

TEST_F(BRepAccess, EvaluatesTheCurveAtOneCoordinate) {
    auto item = WholeItem(line);
    item->SetCoordinate(0.25);
    Krx3DPoint p;
    Krx3DVector d;
    ASSERT_EQ(item->EvaluateAtCoordinates(p, d), 2);
    // The line runs from the origin to (10, 0, 0); compare with a finite
    // difference of the stand-in curve.
    const ON_Curve* curve = ON_Curve::Cast(line->Geometry());
    ASSERT_NE(curve, nullptr);
    EXPECT_LT(Distance(p, curve->PointAt(0.25)), 1e-6);
    // The central difference divides by the full step of 2e-6, so the expected vector is the
    // derivative by the curve parameter and not a unit tangent. On a domain of 0 to 1, a line of
    // length 10 would give 10 along X. The tolerance of 1e-4 leaves room for the rounding that so
    // small a step brings.
    const double h = 1e-6;
    const ON_3dPoint a = curve->PointAt(0.25 - h);
    const ON_3dPoint b = curve->PointAt(0.25 + h);
    EXPECT_NEAR(d[0], (b.x - a.x) / (2.0 * h), 1e-4);
    EXPECT_NEAR(d[1], (b.y - a.y) / (2.0 * h), 1e-4);
    EXPECT_NEAR(d[2], (b.z - a.z) / (2.0 * h), 1e-4);
}

TEST_F(BRepAccess, EvaluationAnswersZeroWithoutTopologyOrCoordinates) {
    // The 7.0 values are markers. None of the failing calls below may overwrite the point, which
    // is checked through its first coordinate once they are done.
    Krx3DPoint p(7.0, 7.0, 7.0);
    Krx3DVector v(1.0, 1.0, 1.0);
    auto noCoordinates = WholeItem(boxA);
    EXPECT_EQ(noCoordinates->EvaluateAtCoordinates(p, v), 0);
    HevKrBRepAccess noReference;
    noReference.SetCoordinates(0.1, 0.2);
    EXPECT_EQ(noReference.EvaluateAtCoordinates(p, v), 0);
    auto pointItem = WholeItem(point);
    pointItem->SetCoordinate(0.5);
    // One coordinate asks for an edge and two ask for a face, so the point object is tried with
    // both counts.
    EXPECT_EQ(pointItem->EvaluateAtCoordinates(p, v), 0) << "a point has no edge";
    pointItem->SetCoordinates(0.5, 0.5);
    EXPECT_EQ(pointItem->EvaluateAtCoordinates(p, v), 0) << "a point has no face";
    EXPECT_EQ(p[0], 7.0) << "nothing written";
    // NaN parameters: any answer but a crash.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto nanItem = WholeItem(boxA);
    nanItem->SetCoordinates(nan, nan);
    const int result = nanItem->EvaluateAtCoordinates(p, v);
    EXPECT_TRUE(result == 0 || result == 3);
}

TEST_F(BRepAccess, PickNameComesFromTheConstructionPlaneOrTheTranslation) {
    struct Recording : HevKrTranslator {
        void Translate(HevKrString& out, const char* context, const char* source, const char* disambiguation,
                       int count) override {
            // Context and source are copied into strings, which needs them to be non-null. The
            // disambiguation stays a plain pointer because null is the very value expected for it.
            lastContext = context;
            lastSource = source;
            lastDisambiguation = disambiguation;
            lastCount = count;
            out = HevKrString("Koordinaten");
        }
        std::string lastContext;
        std::string lastSource;
        // Starts as a non-null text, so a null found later must have been passed by a real call to
        // Translate.
        const char* lastDisambiguation = "unset";
        int lastCount = 0;
    };
    HevKrBRepAccess item;
    // Index -1 names no construction plane, so the name falls back to the translated word. With no
    // translator set, the source text itself is used.
    item.SetPickPoint(Krx3DPoint(1.0, 2.0, 3.0), false, true, -1);
    EXPECT_TRUE(item.GetName() == HevKrWString(u"Coordinates"));

    Recording translator;
    SetTranslator(&translator);
    item.SetPickPoint(Krx3DPoint(1.0, 2.0, 3.0), false, true, -1);
    // The translator is a local object, so its address must be withdrawn before the test ends or
    // later translations would call through a dead pointer. The name read afterwards is still the
    // German word, which shows that it was fixed when the pick was set.
    SetTranslator(nullptr);
    EXPECT_TRUE(item.GetName() == HevKrWString(u"Koordinaten"));
    EXPECT_EQ(translator.lastContext, "HevKrBRepAccess");
    EXPECT_EQ(translator.lastSource, "Coordinates");
    EXPECT_EQ(translator.lastDisambiguation, nullptr);
    EXPECT_EQ(translator.lastCount, -1);

    Krx3DPoint p;
    // Each flag starts opposite to the value expected for it, so both checks prove a write.
    bool control = true;
    bool shift = false;
    EXPECT_TRUE(item.GetPickPoint(p, control, shift));
    EXPECT_FALSE(control);
    EXPECT_TRUE(shift);
    EXPECT_EQ(p[2], 3.0);
    const auto optional = item.GetOptionalPickPoint();
    EXPECT_TRUE(optional.second);

    item.SetPickPoint(Krx3DPoint(4.0, 5.0, 6.0), true, true, -1);
    // Clearing drops the pick state and Control but leaves Shift and the coordinates. The first
    // coordinate changes from 1 to 4 even though GetPickPoint answers false, so callers must go by
    // the answer and not by the point.
    item.ClearPickPoint();
    EXPECT_FALSE(item.GetPickPoint(p, control, shift));
    EXPECT_FALSE(control) << "Control is cleared with the pick";
    EXPECT_TRUE(shift) << "Shift stays";
    EXPECT_EQ(p[0], 4.0) << "the point stays";
}

TEST_F(BRepAccess, ConstructionPlaneIndexFollowsTheManager) {
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    std::vector<bool> visibility;
    int viewPlanes = 0;
    manager.ListPlanes(visibility, viewPlanes);
    ASSERT_GT(manager.GetPlaneCount(), 0);

    HevKrBRepAccess item;
    item.SetPickPoint(Krx3DPoint(), false, false, 0);
    EXPECT_TRUE(item.GetName() == manager.GetName(0));
    // An origin no other step uses, so that finding the manager's origin afterwards proves the
    // plane was overwritten. The comparison with distance 0.0 asks for an exact copy.
    KrxMatPlane plane(Krx3DPoint(9.0, 9.0, 9.0), Krx3DVector(0.0, 0.0, 1.0));
    KrxMatPlane expected;
    ASSERT_TRUE(manager.GetPlane(0, expected));
    EXPECT_EQ(item.GetCPlaneIndex(plane), 0);
    Krx3DPoint origin;
    Krx3DPoint expectedOrigin;
    plane.GetOrigin(origin);
    expected.GetOrigin(expectedOrigin);
    EXPECT_EQ(origin.DistanceTo(expectedOrigin), 0.0);

    // An index that names no plane is dropped for good.
    const int missing = manager.GetPlaneCount() + 5;
    item.SetPickPoint(Krx3DPoint(), false, false, missing);
    EXPECT_EQ(item.GetName().GetLength(), 0);
    KrxMatPlane untouched(Krx3DPoint(9.0, 9.0, 9.0), Krx3DVector(0.0, 0.0, 1.0));
    EXPECT_EQ(item.GetCPlaneIndex(untouched), -1);
    untouched.GetOrigin(origin);
    EXPECT_EQ(origin[0], 9.0);
    // Asked a second time to show that the answer stays -1 and that the first query left nothing
    // behind which would bring the index back.
    EXPECT_EQ(item.GetCPlaneIndex(untouched), -1);
}

TEST_F(BRepAccess, ProjectsThePickOntoTheReferencedGeometry) {
    Krx3DPoint p;
    bool control = false;
    Krx3DVector tangent(0.0, 0.0, 0.0);
    Krx3DVector surfaceData(0.0, 0.0, 0.0);

    // Without pick point: -1, the stored point and Control copied anyway.
    auto curveItem = WholeItem(line);
    EXPECT_EQ(curveItem->ProjectPickPoint(p, control, tangent, surfaceData), -1);

    curveItem->SetPickPoint(Krx3DPoint(3.0, 1.0, 0.5), true, false, -1);
    EXPECT_EQ(curveItem->ProjectPickPoint(p, control, tangent, surfaceData), 3);
    EXPECT_TRUE(control);
    // The point handed out is the stored pick, not its foot on the line: a projected point would
    // have Y = 0 because the line lies on the X axis.
    EXPECT_EQ(p[1], 1.0);
    // The line runs along X: its tangent has no Y or Z part.
    ASSERT_GT(Length(tangent), 0.0);
    // Dividing by the length makes the check independent of the tangent's scale, and the assertion
    // before it rules out a division by zero.
    EXPECT_NEAR(tangent[1] / Length(tangent), 0.0, 1e-9);
    EXPECT_NEAR(tangent[2] / Length(tangent), 0.0, 1e-9);

    // A point object referenced without replacement: nothing to project.
    auto pointItem = WholeItem(point);
    pointItem->SetPickPoint(Krx3DPoint(1.0, 2.0, 4.0), false, false, -1);
    EXPECT_EQ(pointItem->ProjectPickPoint(p, control, tangent, surfaceData), 0);

    // A B-rep: the normal of the face nearest the pick.
    auto boxItem = WholeItem(boxA);
    ON_BoundingBox box = FeatureInputTest::BoxBrep().BoundingBox();
    const ON_3dPoint centre = box.Center();
    // The pick hovers 1 above the centre of the box's top, so the top face is the nearest one and
    // its normal must run along Z. The sign is left open by taking the absolute value.
    boxItem->SetPickPoint(Krx3DPoint(centre.x, centre.y, box.m_max.z + 1.0), false, false, -1);
    EXPECT_EQ(boxItem->ProjectPickPoint(p, control, tangent, surfaceData), 4);
    ASSERT_GT(Length(surfaceData), 0.0);
    EXPECT_NEAR(std::fabs(surfaceData[2]) / Length(surfaceData), 1.0, 1e-6);

    // References without topology.
    auto empty = HevKrMakeRef<HevKrBRepAccess>();
    // A pick alone is not enough: without any reference the answer is -1, the same as for an item
    // without a pick, whereas the point object above gives 0.
    empty->SetPickPoint(Krx3DPoint(), false, false, -1);
    EXPECT_EQ(empty->ProjectPickPoint(p, control, tangent, surfaceData), -1);
}

TEST_F(BRepAccess, RestoreBuildsThePathOfTheEffectiveReference) {
    struct Case {
        const char* name;
        bool replacement;
        ON_COMPONENT_INDEX::TYPE type;
        int index;
        int pathKind;
    };
    // The path kind follows the dimension of the addressed entity: 2 for a face, 1 for an edge and
    // 0 for a vertex. A whole object has no addressed component and reports -1.
    const Case cases[] = {
        {"whole object", false, ON_COMPONENT_INDEX::invalid_type, -1, -1},
        {"face", true, ON_COMPONENT_INDEX::brep_face, parts.face, 2},
        {"edge", true, ON_COMPONENT_INDEX::brep_edge, parts.edge, 1},
        {"vertex", true, ON_COMPONENT_INDEX::brep_vertex, parts.vertex, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = c.replacement ? ComponentItem(boxA, c.type, c.index) : WholeItem(boxA);
        // Holding a counted reference keeps the first path alive, so a new path cannot be given
        // the same address and the pointer comparison below stays meaningful.
        HevKrRefPtr<HevKrTopPath> first(item->GetPath());
        ASSERT_TRUE(first);
        EXPECT_TRUE(item->RestoreBRep());
        ASSERT_NE(item->GetPath(), nullptr);
        EXPECT_NE(item->GetPath(), first.Get()) << "a new path every time";
        // The same entity; a face's body is a new one-face copy each time.
        EXPECT_TRUE(item->GetPath()->Matches(*first, false));
        EXPECT_EQ(item->GetPath()->GetKind(), c.pathKind);
        EXPECT_NE(item->GetPath()->GetBody()->Get(), nullptr);
        // The whole-object row has no replacement reference to ask for a cell, so this part is
        // left to the component rows.
        if (c.replacement) {
            // The addressed cell is the component the replacement names.
            HevKrRefPtr<HevKrTopCell> expected;
            ASSERT_TRUE(item->GetReplacementInfo()->MakeTopCell(expected));
            HevKrRefPtr<HevKrTopObject> entity;
            item->GetPath()->GetEntity(entity);
            ASSERT_TRUE(entity);
            EXPECT_TRUE(entity->IsEqual(expected.Get()));
        }
    }
}

TEST_F(BRepAccess, RestoreReportsFalseForObjectsWithoutTopology) {
    // Never added to a document, deleted, and no reference at all.
    CRhinoObject loose(&FeatureInputTest::BoxBrep());
    auto neverAdded = HevKrMakeRef<HevKrBRepAccess>();
    neverAdded->SetFeatureInfo(Whole(&loose).Get());
    EXPECT_FALSE(neverAdded->RestoreBRep());
    // A failed restore still leaves a path object behind, with an empty body. Callers therefore
    // have to test the body or the returned answer, not just the path pointer.
    ASSERT_NE(neverAdded->GetPath(), nullptr);
    EXPECT_EQ(neverAdded->GetPath()->GetBody()->Get(), nullptr);

    // The item is built while the box still exists, so it starts out with a filled path. After the
    // deletion the restore must empty that path instead of leaving the old body in place.
    auto deleted = WholeItem(boxB);
    ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(boxB)));
    EXPECT_FALSE(deleted->RestoreBRep());
    EXPECT_EQ(deleted->GetPath()->GetBody()->Get(), nullptr);
    HevKrRefPtr<HevKrTopObject> object;
    deleted->GetTopObject(object);
    EXPECT_FALSE(object);

    HevKrBRepAccess empty;
    EXPECT_FALSE(empty.RestoreBRep());
    HevKrRefPtr<HevKrTopCell> cell;
    empty.GetTopObjects(object, cell);
    EXPECT_FALSE(object);
    EXPECT_FALSE(cell);
}

TEST_F(BRepAccess, RestoreFindsTheFaceAgainAfterTheHostReplacedTheObject) {
    auto item = ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face);
    ASSERT_EQ(item->GetPath()->GetKind(), 2);
    // Read before the replacement, because the model id is what leads from the old object to its
    // successor.
    const ON_UUID id = boxA->ModelObjectId();

    // The host replaces the object: a new object under the same model id.
    CRhinoObject* replaced = doc->ReplaceObject(CRhinoObjRef(boxA), FeatureInputTest::BoxBrep());
    ASSERT_NE(replaced, nullptr);
    ASSERT_NE(replaced, boxA);
    const CRhinoObject* found = CRhinoObject::FromId(doc->RuntimeSerialNumber(), id);
    ASSERT_EQ(found, replaced);

    // The old references name the deleted object: no topology any more.
    auto stale = HevKrMakeRef<HevKrBRepAccess>(*item);
    // Copied before the item is moved to the new object, so this copy keeps the old references and
    // shows that a restore does not search for the successor by itself.
    EXPECT_FALSE(stale->RestoreBRep());

    // Pointing the item at the object found under the model id keeps the
    // component and finds the face of the new object.
    auto current = Whole(found);
    item->SetFeatureInfoKeepReplacement(current.Get());
    EXPECT_TRUE(item->GetReplacementInfo()->GetObject() == found);
    // The new object is built from the same box, so its faces are numbered alike and the kept
    // index still means the same face.
    EXPECT_EQ(item->GetReplacementInfo()->GetComponentIndex(), parts.face);
    ASSERT_TRUE(item->RestoreBRep());
    EXPECT_EQ(item->GetPath()->GetKind(), 2);
    HevKrRefPtr<HevKrTopCell> expected;
    ASSERT_TRUE(Component(found, ON_COMPONENT_INDEX::brep_face, parts.face)->MakeTopCell(expected));
    HevKrRefPtr<HevKrTopObject> entity;
    item->GetPath()->GetEntity(entity);
    ASSERT_TRUE(entity);
    EXPECT_TRUE(entity->IsEqual(expected.Get()));
}

TEST_F(BRepAccess, PathsMatchByEntityAndByBoundary) {
    auto face = ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face);
    auto faceAgain = ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face);
    auto edge = ComponentItem(boxA, ON_COMPONENT_INDEX::brep_edge, parts.edge);
    // A face that the chosen edge does not bound. The check that follows stops the test when there
    // is none, since a negative index would make the later expectations meaningless.
    const int away = FeatureInputTest::FaceAwayFromEdge(FeatureInputTest::BoxBrep(), parts.edge);
    ASSERT_GE(away, 0);
    auto otherFace = ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, away);
    EXPECT_TRUE(face->PathsMatch(*faceAgain, 0));
    EXPECT_FALSE(face->PathsMatch(*otherFace, 0));
    // With mode 0 both paths must address the same entity, so an edge and a face differ. Mode 1
    // also accepts an edge that bounds the face, which is why the same pair matches on the next
    // line.
    EXPECT_FALSE(edge->PathsMatch(*face, 0));
    EXPECT_TRUE(edge->PathsMatch(*face, 1)) << "the edge bounds the face";
    EXPECT_FALSE(edge->PathsMatch(*otherFace, 1));
    HevKrBRepAccess noPath;
    EXPECT_FALSE(noPath.PathsMatch(*face, 0));
    EXPECT_FALSE(face->PathsMatch(noPath, 1));
}

TEST_F(BRepAccess, HighlightGoesToTheObjectOrToTheComponent) {
    auto whole = WholeItem(boxA);
    whole->SetObjectHighlight(true);
    EXPECT_EQ(boxA->IsHighlighted(), 1);
    whole->ClearObjectHighlight();
    EXPECT_EQ(boxA->IsHighlighted(), 0);

    auto face = ComponentItem(boxB, ON_COMPONENT_INDEX::brep_face, parts.face);
    const ON_COMPONENT_INDEX ci(ON_COMPONENT_INDEX::brep_face, parts.face);
    // The replacement names a component, so the highlight goes to that face and not to the whole
    // box. Passing true to IsHighlighted includes components in the answer: 2 means some of them,
    // 1 the whole object.
    face->SetObjectHighlight(true);
    EXPECT_TRUE(boxB->IsSubObjectHighlighted(ci));
    EXPECT_EQ(boxB->IsHighlighted(true), 2) << "only the component";
    face->ClearObjectHighlight();
    EXPECT_FALSE(boxB->IsSubObjectHighlighted(ci));
    EXPECT_EQ(boxB->IsHighlighted(true), 0);

    // Nothing to highlight: no effect, no crash.
    HevKrBRepAccess empty;
    empty.SetObjectHighlight(true);
    empty.ClearObjectHighlight();
}

TEST_F(BRepAccess, SubInfoCacheAndReplacementQueries) {
    HevKrBRepAccess item;
    HevKrBRepAccess::InfoList list;
    EXPECT_FALSE(item.GetSubInfos(list));
    EXPECT_TRUE(item.HasNoSubObjectReplacement());
    HevKrBRepAccess::InfoList cache{Whole(boxA), Whole(boxB)};
    // The list is handed back with the same reference objects in it, so a change made through one
    // of them is seen by the item and the caller alike.
    item.SetSubInfos(cache);
    EXPECT_TRUE(item.GetSubInfos(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Get(), cache[0].Get()) << "shared, not copied";
    item.SetReplacementInfo(Component(boxA, ON_COMPONENT_INDEX::brep_face, 0).Get());
    // Sub-object references do not exist in this system.
    EXPECT_FALSE(item.HasNoSubObjectReplacement());
    item.OnRefresh();
}

TEST(ParRawDataAccess, BytesWithEmbeddedZerosKeepTheirLength) {
    HevKrParValue value(HevKrWString(u"Raw"), HevKrParKindString);
    HevKrParRawDataAccess access(&value);
    // The array has no terminator and three zeros inside, so any step that measured the text by
    // its first zero would keep 1 byte instead of 6.
    const char bytes[] = {'a', '\0', 'b', '\0', '\0', 'c'};
    access.SetData(bytes, sizeof(bytes));
    const auto data = access.GetData();
    ASSERT_EQ(data.second, sizeof(bytes));
    EXPECT_EQ(std::string(data.first, data.second), std::string(bytes, sizeof(bytes)));
    EXPECT_EQ(value.GetString().GetLength(), 6);

    // Writing 3 bytes over 6 must replace the whole content and leave no tail of the old data.
    access.SetData(std::string_view("xyz"));
    EXPECT_EQ(std::string(access.GetData().first, access.GetData().second), "xyz");
}

TEST(ParRawDataAccess, ElementsGrowAndReadOnlyAccessWritesNothing) {
    HevKrParValue value(HevKrWString(u"Icons"), HevKrParKindIconList);
    HevKrParRawDataAccess access(&value);
    // The explicit length is needed because the first byte is zero; built from the literal alone
    // the string would be empty.
    const std::string bytes("\x00\x01\xff", 3);
    access.SetDataAt(bytes, 2);
    // Writing to index 2 of an empty list creates the two elements before it as well. They exist
    // with length 0, whereas an index outside the list gives a null pointer.
    ASSERT_EQ(value.CountStdStrings(), 3);
    const auto element = access.GetDataAt(2);
    EXPECT_EQ(std::string(element.first, element.second), bytes);
    EXPECT_EQ(access.GetDataAt(0).second, 0u);
    EXPECT_EQ(access.GetDataAt(3).first, nullptr);
    EXPECT_EQ(access.GetDataAt(-1).first, nullptr);

    // Writing the elements changed the value, so the flag is cleared first; otherwise the later
    // check could not tell whether the read-only access had touched it.
    value.ClearModified();
    const HevKrParValue& constant = value;
    HevKrParRawDataAccess readOnly(&constant);
    EXPECT_FALSE(readOnly.IsWritable());
    readOnly.SetDataAt(std::string("changed"), 0);
    readOnly.SetData("changed", 7);
    EXPECT_EQ(value.CountStdStrings(), 3);
    EXPECT_EQ(value.GetStdStringAt(0), "");
    EXPECT_FALSE(value.GetModifiedFlag());
    const auto read = readOnly.GetDataAt(2);
    EXPECT_EQ(std::string(read.first, read.second), bytes);

    // Negative indexes and null pointers with a length write nothing.
    access.SetDataAt(bytes, -1);
    // The arguments are pointer, length and index. A list that grew before the pointer was tested
    // would end with 5 elements instead of 3.
    access.SetDataAt(nullptr, 5, 4);
    EXPECT_EQ(value.CountStdStrings(), 3);
    HevKrParValue text(HevKrWString(u"Raw"), HevKrParKindString);
    HevKrParRawDataAccess textAccess(&text);
    textAccess.SetData("kept", 4);
    textAccess.SetData(nullptr, 3);
    EXPECT_EQ(std::string(textAccess.GetData().first, textAccess.GetData().second), "kept");
    // Null with length 0 is a valid way to empty the value, unlike null with length 3 just above,
    // which leaves the old text in place.
    textAccess.SetData(nullptr, 0);
    EXPECT_EQ(textAccess.GetData().second, 0u);
    // The cast selects the writable constructor, as a bare nullptr would fit the const pointer
    // version equally well. Without a value, writes do nothing and reads give null.
    HevKrParRawDataAccess none(static_cast<HevKrParValue*>(nullptr));
    none.SetData("x", 1);
    EXPECT_EQ(none.GetData().first, nullptr);
    EXPECT_EQ(none.GetDataAt(0).first, nullptr);
}

}  // namespace
