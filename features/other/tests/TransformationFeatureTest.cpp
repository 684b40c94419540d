// The transformation feature on a stand-in document: objects mapped from an
// origin plane onto a target plane and scaled about the target origin,
// checked against the closed form of the map on the control points; the
// planes from construction planes, picked points, the temporary plane and
// the move distance; the kind filter; scale factors that cannot scale; a
// deleted input; writing the result over the inputs; and the feature in the
// document (one undo step, rebuilt in mode 3 when an input moves, recreated
// from a saved model with equal values).
#include "features/other/RynTransformationOperator.h"
#include "features/other/tests/FeatureDocumentSupport.h"
#include "operators/base/tests/OperatorTestSupport.h"

#include "framework/HevKrParList.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace transformation_feature_test {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

ON_NurbsSurface Wavy(double shift) {
    ON_NurbsSurface s(3, false, 4, 3, 4, 3);
    for (int k = 0; k < 6; ++k) s.SetKnot(0, k, k < 3 ? 0.0 : 1.0);
    for (int k = 0; k < 4; ++k) s.SetKnot(1, k, k < 2 ? 0.0 : 1.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) s.SetCV(i, j, ON_3dPoint(shift + 5.0 * i, 4.0 * j, std::sin(i + 1.7 * j)));
    return s;
}

ON_NurbsCurve Cubic() {
    ON_NurbsCurve c(3, false, 4, 4);
    c.MakeClampedUniformKnotVector();
    for (int i = 0; i < 4; ++i) c.SetCV(i, ON_3dPoint(3.0 * i, -2.0 + std::cos(i), 0.3 * i * i));
    return c;
}

// P = O1 + a x1 + b y1 + c n1 goes to O2 + s (a x2 + b y2 + c n2).
ON_3dPoint ClosedForm(const KrxMatPlane& from, const KrxMatPlane& to, double s, const ON_3dPoint& p) {
    const Krx3DPoint q = OperatorTest::PlaneMapClosedForm(from, to, s, Krx3DPoint(p.x, p.y, p.z));
    return ON_3dPoint(q[0], q[1], q[2]);
}

// The control points of a brep's faces, a NURBS curve's points or a point.
std::vector<ON_3dPoint> PointsOf(const ON_Object* o) {
    std::vector<ON_3dPoint> out;
    if (const ON_Brep* b = ON_Brep::Cast(o)) {
        for (int f = 0; f < b->m_F.Count(); ++f) {
            ON_NurbsSurface s;
            b->Face(f)->GetNurbForm(s);
            for (int i = 0; i < s.CVCount(0); ++i)
                for (int j = 0; j < s.CVCount(1); ++j) {
                    ON_3dPoint p;
                    s.GetCV(i, j, p);
                    out.push_back(p);
                }
        }
    } else if (const ON_NurbsCurve* c = ON_NurbsCurve::Cast(o)) {
        for (int i = 0; i < c->CVCount(); ++i) {
            ON_3dPoint p;
            c->GetCV(i, p);
            out.push_back(p);
        }
    } else if (const ON_Point* p = ON_Point::Cast(o)) {
        out.push_back(p->point);
    }
    return out;
}

std::vector<ON_3dPoint> PointsOf(const HevKrRefPtr<HevKrTopObject>& object) {
    const GeometryRef<ON_Object> o = GetONObjectOf(object);
    return PointsOf(o.Get());
}

using feature_document_support::FindLive;
using feature_document_support::RowCreator;
using ModeLog = feature_document_support::Recording<RynTransformationOperator>;

// A creator for these tests: the transformation row, code 22.
HevKrRefPtr<RowCreator> MakeTransformationCreator() {
    return HevKrMakeRef<RowCreator>(std::vector<feature_document_support::CreatorRow>{
        {u"HevKrTransformation", 22, u"ZorTransformation",
         feature_document_support::MakeRecording<RynTransformationOperator>()}});
}

class TransformationFeatureTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        creator = MakeTransformationCreator();
        Manager().SetFeatureCreator(creator);
        op = HevKrMakeRef<ModeLog>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    void TearDown() override {
        definition.Reset();
        op.Reset();
        creator.Reset();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }

    HevKrParList* List() { return op->GetParameterList(); }
    int LiveCount() const {
        int n = 0;
        CRhinoObjectIterator it(*Doc(), CRhinoObjectIterator::normal_objects);
        for (const CRhinoObject* o = it.First(); o != nullptr; o = it.Next()) ++n;
        return n;
    }
    HevKrFeatureInput* Input(const char16_t* name) { return HevKrFindFeatureInput(List(), name); }
    void SetObjects(std::initializer_list<const CRhinoObject*> objects) {
        HevKrFeatureInput::InfoList infos;
        for (const CRhinoObject* o : objects) infos.push_back(HevKrFeatureInfo::FromObject(o));
        Input(u"Input")->SetFeatureInfos(infos);
    }
    void Pick(const char16_t* name, const std::vector<ON_3dPoint>& points) {
        HevKrFeatureInput* input = Input(name);
        input->RemoveAllBRepAccesses();
        for (std::size_t k = 0; k < points.size(); ++k) {
            // Each picked point on an object of its own, as the point getter
            // leaves them.
            CRhinoObject* at = AddPoint(points[k].x, points[k].y, points[k].z);
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(HevKrFeatureInfo::FromObject(at).Get());
            item->SetPickPoint(Krx3DPoint(points[k].x, points[k].y, points[k].z), false, false, -1);
            ASSERT_TRUE(input->AddBRepAccess(item.Get()));
        }
        ASSERT_EQ(input->GetBRepAccessCount(), static_cast<int>(points.size()));
    }
    void SetPlane(const char16_t* name, const Krx3DVector& n, const Krx3DVector& x, const Krx3DPoint& o) {
        HevKrParValueAccess access(List(), W(name));
        ASSERT_TRUE(access.IsValid());
        const double numbers[9] = {n[0], n[1], n[2], x[0], x[1], x[2], o[0], o[1], o[2]};
        access.GetValue()->SetDoubles(9, numbers);
    }
    // The map of every control point of the object's geometry.
    void ExpectMapped(const CRhinoObject* input, const HevKrRefPtr<HevKrTopObject>& result, const KrxMatPlane& from,
                      const KrxMatPlane& to, double s) {
        const std::vector<ON_3dPoint> before = PointsOf(input->Geometry());
        const std::vector<ON_3dPoint> after = PointsOf(result);
        ASSERT_EQ(before.size(), after.size());
        ASSERT_FALSE(before.empty());
        for (std::size_t k = 0; k < before.size(); ++k) {
            EXPECT_LT(after[k].DistanceTo(ClosedForm(from, to, s, before[k])), 1e-9 * std::max(1.0, std::fabs(s))) << k;
        }
    }

    HevKrRefPtr<RowCreator> creator;
    HevKrRefPtr<ModeLog> op;
    HevKrRefPtr<HevKrFeatureDefinition> definition;
};

TEST_F(TransformationFeatureTest, TemporaryPlaneOntoTheDirectionScaledAboutTheTargetOriginOnlySurfaces) {
    ON_Brep brep;
    brep.NewFace(Wavy(0.0));
    const CRhinoObject* surface = Doc()->AddBrepObject(brep);
    const CRhinoObject* curve = Doc()->AddCurveObject(Cubic());
    SetObjects({surface, curve});
    List()->SetBool(W(u"UseTemporaryPlane"), true);
    List()->SetBool(W(u"Scale"), true);
    List()->SetDouble(W(u"ScaleFactor"), 2.0);
    // The stored X direction leans out of the plane: the part of it in the
    // plane is the plane's X axis.
    SetPlane(u"TemporaryPlane", Krx3DVector(0, 0, 2), Krx3DVector(1, 1, 5), Krx3DPoint(1, 2, 3));
    SetPlane(u"Direction", Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DPoint(50, -10, 4));
    ASSERT_EQ(op->Execute(0), 0);
    const KrxMatPlane from(Krx3DPoint(1, 2, 3), Krx3DVector(1, 1, 0) * (1.0 / std::sqrt(2.0)),
                           Krx3DVector(-1, 1, 0) * (1.0 / std::sqrt(2.0)));
    const KrxMatPlane to(Krx3DPoint(50, -10, 4), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    ASSERT_EQ(op->GetPerInputResults().size(), 2u);
    ASSERT_TRUE(op->GetPerInputResults()[0]);
    EXPECT_FALSE(op->GetPerInputResults()[1]) << "curves are left when surfaces are selected";
    EXPECT_EQ(op->GetResult().Get(), op->GetPerInputResults()[0].Get());
    ExpectMapped(surface, op->GetResult(), from, to, 2.0);
    // "Distance" is the distance between the two origins, positive along the
    // tool's normal.
    EXPECT_NEAR(List()->GetDouble(W(u"Distance")), std::sqrt(49.0 * 49.0 + 12.0 * 12.0 + 1.0), 1e-12);

    // Written back over the inputs: the surface takes the result, the curve
    // keeps its geometry.
    const std::vector<ON_3dPoint> curveBefore = PointsOf(curve->Geometry());
    const std::vector<ON_3dPoint> expected = PointsOf(op->GetResult());
    const ON_UUID surfaceId = surface->ModelObjectId();
    const ON_UUID curveId = curve->ModelObjectId();
    List()->SetBool(W(u"ModifyInput"), true);
    EXPECT_TRUE(op->RemovesInput());
    op->ReplaceInputObjects();
    const CRhinoObject* newSurface = nullptr;
    const CRhinoObject* newCurve = nullptr;
    CRhinoObjectIterator it(*Doc(), CRhinoObjectIterator::normal_objects);
    for (const CRhinoObject* o = it.First(); o != nullptr; o = it.Next()) {
        if (o->ModelObjectId() == surfaceId) newSurface = o;
        if (o->ModelObjectId() == curveId) newCurve = o;
    }
    ASSERT_NE(newSurface, nullptr);
    ASSERT_NE(newCurve, nullptr);
    const std::vector<ON_3dPoint> now = PointsOf(newSurface->Geometry());
    ASSERT_EQ(now.size(), expected.size());
    for (std::size_t k = 0; k < now.size(); ++k) EXPECT_LT(now[k].DistanceTo(expected[k]), 1e-12);
    const std::vector<ON_3dPoint> curveNow = PointsOf(newCurve->Geometry());
    ASSERT_EQ(curveNow.size(), curveBefore.size());
    for (std::size_t k = 0; k < curveNow.size(); ++k) EXPECT_EQ(curveNow[k].DistanceTo(curveBefore[k]), 0.0);
}

TEST_F(TransformationFeatureTest, PlanesFromPickedPoints) {
    const CRhinoObject* curve = Doc()->AddCurveObject(Cubic());
    SetObjects({curve});
    // Three points each: the planes of the points, X along the first pair.
    Pick(u"Origin", {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}});
    Pick(u"Target", {{10, 10, 10}, {10, 12, 10}, {10, 10, 13}});
    ASSERT_EQ(op->Execute(0), 0);
    const KrxMatPlane from(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    const KrxMatPlane to(Krx3DPoint(10, 10, 10), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    ExpectMapped(curve, op->GetResult(), from, to, 1.0);

    // Two points each: the second axis from the stored view planes' normals.
    Pick(u"Origin", {{1, 1, 0}, {1, 4, 0}});
    Pick(u"Target", {{0, 0, 5}, {-2, 0, 5}});
    SetPlane(u"OriginViewPlane", Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), Krx3DPoint(0, 0, 0));
    SetPlane(u"TargetViewPlane", Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1), Krx3DPoint(0, 0, 0));
    ASSERT_EQ(op->Execute(0), 0);
    // X along the pair, the second axis w x d with w = n x d.
    auto planeOf = [](const Krx3DPoint& p0, const Krx3DVector& d, const Krx3DVector& n) {
        const Krx3DVector w = n.Cross(d);
        Krx3DVector x = d;
        Krx3DVector y = w.Cross(d);
        x.Normalize();
        y.Normalize();
        return KrxMatPlane(p0, x, y);
    };
    ExpectMapped(curve, op->GetResult(), planeOf({1, 1, 0}, {0, 3, 0}, {0, 0, 1}),
                 planeOf({0, 0, 5}, {-2, 0, 0}, {0, 1, 0}), 1.0);

    // One origin point and no target: moved by origin(D) - point, no turn.
    Pick(u"Origin", {{3, 4, 5}});
    Input(u"Target")->RemoveAllBRepAccesses();
    SetPlane(u"Direction", Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), Krx3DPoint(13, 4, -5));
    Krx3DPoint c;
    ASSERT_TRUE(op->GetOriginPoint(c));
    EXPECT_EQ(c.DistanceTo(Krx3DPoint(3, 4, 5)), 0.0);
    ASSERT_EQ(op->Execute(0), 0);
    const std::vector<ON_3dPoint> before = PointsOf(curve->Geometry());
    const std::vector<ON_3dPoint> after = PointsOf(op->GetResult());
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t k = 0; k < before.size(); ++k) {
        EXPECT_LT(after[k].DistanceTo(before[k] + ON_3dVector(10, 0, -10)), 1e-9) << k;
    }
    // The move points against the tool's normal (z): "Distance" negative.
    EXPECT_NEAR(List()->GetDouble(W(u"Distance")), -std::sqrt(200.0), 1e-12);
}

TEST_F(TransformationFeatureTest, ConstructionPlanesAsOriginAndTarget) {
    const CRhinoObject* curve = Doc()->AddCurveObject(Cubic());
    SetObjects({curve});
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    std::vector<bool> visibility;
    int viewPlanes = -1;
    planes.ListPlanes(visibility, viewPlanes);
    ASSERT_GE(planes.GetPlaneCount(), 3);
    KrxMatPlane from;
    KrxMatPlane to;
    ASSERT_TRUE(planes.GetPlane(2, from));  // "Z = 0"
    ASSERT_TRUE(planes.GetPlane(0, to));    // "X = 0"
    Krx3DVector n;
    from.GetNormal(n);
    EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
    to.GetNormal(n);
    EXPECT_NEAR(std::fabs(n[0]), 1.0, 1e-12);
    auto plane = [&](const char16_t* name, int index) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetPickPoint(Krx3DPoint(0, 0, 0), false, false, index);
        Input(name)->RemoveAllBRepAccesses();
        ASSERT_TRUE(Input(name)->AddBRepAccess(item.Get()));
    };
    plane(u"Origin", 2);
    plane(u"Target", 0);
    KrxMatPlane read;
    EXPECT_TRUE(op->GetInputPlane(W(u"Origin"), W(u"OriginViewPlane"), read));
    ASSERT_EQ(op->Execute(0), 0);
    ExpectMapped(curve, op->GetResult(), from, to, 1.0);
    // An item without a construction plane gives none.
    Pick(u"Target", {{1, 2, 3}});
    EXPECT_FALSE(op->GetInputPlane(W(u"Target"), W(u"TargetViewPlane"), read));
}

TEST_F(TransformationFeatureTest, WithoutPlanesTheDistanceMovesAlongTheToolNormal) {
    const CRhinoObject* a = AddPoint(1, 2, 3);
    const CRhinoObject* b = AddPoint(-4, 0, 1);
    SetObjects({a, b});
    List()->SetDouble(W(u"Distance"), 25.0);
    SetPlane(u"Direction", Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), Krx3DPoint(7, 7, 7));
    ASSERT_EQ(op->Execute(0), 0);
    // Points only: all of them transformed, assembled into one result.
    ASSERT_EQ(op->GetPerInputResults().size(), 2u);
    ASSERT_TRUE(op->GetPerInputResults()[0] && op->GetPerInputResults()[1]);
    EXPECT_LT(PointsOf(op->GetPerInputResults()[0]).front().DistanceTo(ON_3dPoint(1, 2, 28)), 1e-12);
    EXPECT_LT(PointsOf(op->GetPerInputResults()[1]).front().DistanceTo(ON_3dPoint(-4, 0, 26)), 1e-12);
    EXPECT_TRUE(op->GetResult());
    EXPECT_NEAR(List()->GetDouble(W(u"Distance")), 25.0, 1e-12);
}

TEST_F(TransformationFeatureTest, SeveralSurfacesAreAllTransformedIntoOneResult) {
    ON_Brep one;
    one.NewFace(Wavy(0.0));
    ON_Brep two;
    two.NewFace(Wavy(40.0));
    const CRhinoObject* a = Doc()->AddBrepObject(one);
    const CRhinoObject* b = Doc()->AddBrepObject(two);
    SetObjects({a, b});
    List()->SetDouble(W(u"Distance"), 5.0);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_TRUE(op->GetPerInputResults()[0] && op->GetPerInputResults()[1]);
    GeometryRef<ON_Brep> all = GetONBrepOf(op->GetResult().Get());
    ASSERT_TRUE(all);
    EXPECT_EQ(all->m_F.Count(), 2);
}

TEST_F(TransformationFeatureTest, BadScaleFactorsAndDeletedInputsAnswerThreeAndLoseNothing) {
    ON_Brep brep;
    brep.NewFace(Wavy(0.0));
    const CRhinoObject* surface = Doc()->AddBrepObject(brep);
    SetObjects({surface});
    List()->SetBool(W(u"Scale"), true);
    const std::vector<ON_3dPoint> before = PointsOf(surface->Geometry());
    struct Case {
        double factor;
        int answer;
    };
    const Case cases[] = {{0.0, 3}, {std::nan(""), 3}, {std::numeric_limits<double>::infinity(), 3}, {-2.0, 0}, {1e9, 0}};
    for (const Case& c : cases) {
        List()->SetDouble(W(u"ScaleFactor"), c.factor);
        const int objects = LiveCount();
        EXPECT_EQ(op->Execute(0), c.answer) << c.factor;
        EXPECT_EQ(bool(op->GetResult()), c.answer == 0) << c.factor;
        // The factor stays as given, the document and the input as they were.
        const double kept = List()->GetDouble(W(u"ScaleFactor"));
        EXPECT_TRUE(kept == c.factor || (std::isnan(kept) && std::isnan(c.factor)));
        EXPECT_EQ(LiveCount(), objects);
        const std::vector<ON_3dPoint> now = PointsOf(surface->Geometry());
        ASSERT_EQ(now.size(), before.size());
        for (std::size_t k = 0; k < now.size(); ++k) EXPECT_EQ(now[k].DistanceTo(before[k]), 0.0);
    }
    // An input whose object is deleted.
    List()->SetDouble(W(u"ScaleFactor"), 2.0);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(surface)));
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    // No input at all.
    Input(u"Input")->RemoveAllBRepAccesses();
    EXPECT_FALSE(op->HasRequiredInputs());
    EXPECT_EQ(op->Execute(0), 3);
}

// Built as the command builds it: the result saved as a new object and kept
// as a feature, all in one undo record.
TEST_F(TransformationFeatureTest, TheFeatureIsOneUndoStepFollowsAMovedInputAndComesBackEditable) {
    ON_Brep brep;
    brep.NewFace(Wavy(0.0));
    const CRhinoObject* surface = Doc()->AddBrepObject(brep);
    const ON_UUID inputId = surface->ModelObjectId();
    SetObjects({surface});
    List()->SetDouble(W(u"Distance"), 30.0);
    List()->SetBool(W(u"Scale"), true);
    List()->SetDouble(W(u"ScaleFactor"), 1.5);
    definition = feature_document_support::BuildAsCommand(*Doc(), HevKrRefPtr<HevKrBuildOperator>(op),
                                                          u"HevKrTransformation", u"Transformation",
                                                          u"Transformation", u"Transformation");
    ASSERT_TRUE(definition);
    const ON_UUID resultId = definition->GetResult()->GetObject()->ModelObjectId();
    auto live = [&](const ON_UUID& id) { return FindLive(Doc(), id); };
    const KrxMatPlane from;
    KrxMatPlane to;
    to.SetOrigin(Krx3DPoint(0, 0, 30));
    ExpectMapped(surface, op->GetResult(), from, to, 1.5);

    // One undo takes the feature and its result back; one redo brings both.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Manager().GetFeatureCount(), 0);
    EXPECT_EQ(live(resultId), nullptr);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    ASSERT_NE(live(resultId), nullptr);
    ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
    definition = Manager().GetDefinitions().front();
    auto* built = dynamic_cast<ModeLog*>(definition->GetOperator().Get());
    ASSERT_NE(built, nullptr);

    // The input moved by 10 along x: the update rebuilds in mode 3 into the
    // same object, at the moved place.
    built->modes.clear();
    {
        const unsigned int move = Doc()->BeginUndoRecordEx(u"Move");
        ON_Brep moved;
        moved.NewFace(Wavy(10.0));
        ASSERT_NE(Doc()->ReplaceObject(CRhinoObjRef(live(inputId)), moved), nullptr);
        Doc()->EndUndoRecord(move);
    }
    zh::App::RunIdle();
    if (definition->GetStatus() != 0) Manager().UpdateFeatures(true, 3);
    EXPECT_EQ(definition->GetStatus(), 0);
    ASSERT_FALSE(built->modes.empty());
    EXPECT_EQ(built->modes.back(), 3);
    const CRhinoObject* rebuilt = live(resultId);
    ASSERT_NE(rebuilt, nullptr);
    {
        const std::vector<ON_3dPoint> in = PointsOf(live(inputId)->Geometry());
        const std::vector<ON_3dPoint> out = PointsOf(rebuilt->Geometry());
        ASSERT_EQ(in.size(), out.size());
        for (std::size_t k = 0; k < in.size(); ++k) EXPECT_LT(out[k].DistanceTo(ClosedForm(from, to, 1.5, in[k])), 1e-9);
    }

    // Saved and opened again: the creator makes the operator, the values are
    // equal, and a second save gives the same bytes.
    ASSERT_TRUE(HevKrDocumentHooks::Register());
    op.Reset();
    definition = feature_document_support::SaveAndReopen(*Doc(), definition, *creator, u"HevKrTransformation");
    ASSERT_TRUE(definition);
    HevKrDocumentHooks::Unregister();
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

}  // namespace transformation_feature_test
