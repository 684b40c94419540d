// The morphing feature on host objects in a stand-in document: geometry over
// a wavy source surface carried onto a target equal to the source, onto the
// source moved, and a trimmed fillet between two planes carried onto a
// stretched plane, rebuilt there with its radius. Distances are the kernel's
// global closest point on surfaces made for the check, radii are measured by
// the ball that rests on one support and must touch the other.
#include "features/other/RynMorphingOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "testing/KrxTestCurves.h"

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace morphing_operator_test {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// A clamped uniform knot vector of the order with the given spans on [0, 1].
KrxKnotVector UniformKnots(int order, int spans) { return KrxTestCurves::UniformKnots(order, spans + order - 1); }

double Wave(double x, double y) { return 3.0 * std::sin(0.12 * x) * std::cos(0.09 * y) + 0.002 * x * y; }

// A bicubic of the given spans over the rectangle, its control points at the
// height of the wave plus the lift over their Greville abscissae, all moved
// by the shift.
HevKrRefPtr<KrxNurbsDiPar> Sheet(double x0, double x1, double y0, double y1, int spansU, int spansV, double lift,
                                 const Krx3DVector& shift = Krx3DVector(0, 0, 0)) {
    const KrxKnotVector ku = UniformKnots(4, spansU);
    const KrxKnotVector kv = UniformKnots(4, spansV);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            const double x = x0 + (x1 - x0) * ku.GetGrevilleAbscissa(i);
            const double y = y0 + (y1 - y0) * kv.GetGrevilleAbscissa(j);
            s->SetControlPoint(i, j, Krx3DPoint(x + shift[0], y + shift[1], Wave(x, y) + lift + shift[2]));
        }
    }
    return s;
}

// A flat bilinear sheet: corner, then the two sides.
HevKrRefPtr<KrxNurbsDiPar> Flat(const Krx3DPoint& corner, const Krx3DVector& a, const Krx3DVector& b) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                        false);
    s->SetControlPoint(0, 0, corner);
    s->SetControlPoint(1, 0, Krx3DPoint(corner[0] + a[0], corner[1] + a[1], corner[2] + a[2]));
    s->SetControlPoint(0, 1, Krx3DPoint(corner[0] + b[0], corner[1] + b[1], corner[2] + b[2]));
    s->SetControlPoint(1, 1, Krx3DPoint(corner[0] + a[0] + b[0], corner[1] + a[1] + b[1], corner[2] + a[2] + b[2]));
    return s;
}

Krx3DPoint At(const KrxNurbsDiPar& s, double u, double v) {
    Krx3DPoint p;
    const double uv[2] = {u, v};
    s.EvaluatePointTo(uv, p);
    return p;
}

HevKrTopBody* AsBody(const HevKrRefPtr<HevKrTopObject>& object) { return dynamic_cast<HevKrTopBody*>(object.Get()); }

std::vector<HevKrRefPtr<KrxNurbsDiPar>> SurfacesOf(const HevKrRefPtr<HevKrTopObject>& object) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    if (HevKrTopBody* body = AsBody(object)) body->GetSurfaces(surfaces);
    return surfaces;
}

// The largest distance of the control points of a from those of b moved by
// the shift; infinite when the nets differ in size.
double NetDistance(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b, const Krx3DVector& shift) {
    if (a.GetNumberOfControlPointsU() != b.GetNumberOfControlPointsU() ||
        a.GetNumberOfControlPointsV() != b.GetNumberOfControlPointsV()) {
        return 1e300;
    }
    double worst = 0.0;
    for (int i = 0; i < a.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < a.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p, q;
            a.GetControlPoint(i, j, p);
            b.GetControlPoint(i, j, q);
            worst = std::max(worst, p.DistanceTo(Krx3DPoint(q[0] + shift[0], q[1] + shift[1], q[2] + shift[2])));
        }
    }
    return worst;
}

// Largest distance of a grid of the surface from the reference, each by the
// reference's global closest point.
double OffSurface(const KrxNurbsDiPar& surface, KrxNurbsDiPar& reference, int n = 20) {
    double worst = 0.0;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double u = surface.GetStartU() + (surface.GetEndU() - surface.GetStartU()) * i / n;
            const double v = surface.GetStartV() + (surface.GetEndV() - surface.GetStartV()) * j / n;
            double uv[2] = {0.0, 0.0};
            worst = std::max(worst, reference.ClosestPoint(At(surface, u, v), uv, false));
        }
    }
    return worst;
}

// The areas of the object's faces by OpenCASCADE on the border's conversion.
std::vector<double> PeerFaceAreas(const HevKrRefPtr<HevKrTopObject>& object) {
    std::vector<double> areas;
    GeometryRef<ON_Brep> brep = GetONBrepOf(object.Get());
    TopoDS_Shape shape;
    if (brep.Get() == nullptr || !zh::ToShape(*brep.Get(), 1e-6, shape)) return areas;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(TopoDS::Face(it.Current()), props, 1e-9);
        areas.push_back(props.Mass());
    }
    return areas;
}

bool HasArea(const std::vector<double>& areas, double area) {
    for (double a : areas) {
        if (std::fabs(a - area) < 1e-3 * area) return true;
    }
    return false;
}


// The keys of the messages the queue showed at once.
class ShownMessages : public HevKrEventSubscriber {
public:
    void On(HevKrErrorMessageEvent& event, HevKrEventSender&, int) {
        for (const auto& message : event.GetMessages()) {
            if (message && message->GetId() != nullptr) ids.emplace_back(message->GetId());
        }
    }
    std::vector<std::string> ids;
};

ShownMessages& Shown() {
    static HevKrRefPtr<ShownMessages> listener = [] {
        auto made = HevKrMakeRef<ShownMessages>();
        made->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(), &ShownMessages::On, 0);
        return made;
    }();
    return *listener;
}

// Posted and still queued, or already shown.
bool Posted(const char* id) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
    for (const auto& message : all) {
        if (message->GetId() != nullptr && std::string(message->GetId()) == id) return true;
    }
    const std::vector<std::string>& shown = Shown().ids;
    return std::find(shown.begin(), shown.end(), std::string(id)) != shown.end();
}

void ClearMessages() {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    Shown().ids.clear();
}

// The fillet's row of the feature creator, for the fillet features here.
class FilletCreator : public HevKrFeatureCreator {
public:
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString&) override {
        return HevKrRefPtr<HevKrBuildOperator>(MakeFilletOperator220(0));
    }
    int GetTypeCode(const HevKrWString& name) override { return name == HevKrWString(u"HevKrXFillet") ? 3 : 0; }
    HevKrWString GetCommandName(const HevKrWString&) override { return W(u"ZorFillet"); }
    HevKrWString GetModelingCommandName() override { return W(u"ZorModeling"); }
    HevKrWString GetTypeName(int code) override { return code == 3 ? W(u"HevKrXFillet") : HevKrWString(); }
    int GetFlag(const HevKrWString& name) override { return GetTypeCode(name) != 0 ? 1 : 0; }
};

class MorphingTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeFixture::SetUp();
        ClearMessages();
        Fresh();
        source = Sheet(0, 100, 0, 80, 3, 3, 0.0);
        geometry = Sheet(20, 60, 15, 50, 2, 2, 4.0);
        sourceObject = AddSurface(*source);
        geometryObject = AddSurface(*geometry);
    }
    void TearDown() override {
        op.Reset();
        ClearMessages();
        FeatureTreeFixture::TearDown();
    }

public:
    using StandInDocumentTest::Doc;
    void Fresh() {
        op = HevKrMakeRef<RynMorphingOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    CRhinoObject* AddSurface(const KrxNurbsDiPar& s) {
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(&s);
        if (host.Get() == nullptr) return nullptr;
        ON_Brep brep;
        brep.NewFace(*host.Get());
        return Doc()->AddBrepObject(brep);
    }
    void SetInput(const char16_t* name, const std::vector<const CRhinoObject*>& objects) {
        HevKrBuildOperator::InfoList infos;
        for (const CRhinoObject* object : objects) infos.push_back(HevKrFeatureInfo::FromObject(object));
        HevKrFindFeatureInput(op->GetParameterList(), name)->SetFeatureInfos(infos);
    }
    HevKrParList& List() { return *op->GetParameterList(); }

    HevKrRefPtr<RynMorphingOperator> op;
    HevKrRefPtr<KrxNurbsDiPar> source, geometry;
    CRhinoObject* sourceObject = nullptr;
    CRhinoObject* geometryObject = nullptr;
};

TEST_F(MorphingTest, ATargetEqualToTheSourceLeavesEveryControlPoint) {
    CRhinoObject* target = AddSurface(*source);
    for (int direction : {0, 3}) {
        SCOPED_TRACE(direction);
        Fresh();
        SetInput(u"Geometry", {geometryObject});
        SetInput(u"AnaGeometry", {sourceObject});
        SetInput(u"RefGeometry", {target});
        List().SetInt(W(u"MorphingDirection"), direction);
        ASSERT_EQ(op->Execute(0), 0);
        const auto surfaces = SurfacesOf(op->GetResult());
        ASSERT_EQ(surfaces.size(), 1u);
        EXPECT_LT(NetDistance(*surfaces.front(), *geometry, Krx3DVector(0, 0, 0)), 1e-9);
        EXPECT_FALSE(Posted("MorphingError"));
    }
}

TEST_F(MorphingTest, SwitchUVTurnsATransposedTargetBackIntoTheSource) {
    // The source with U and V exchanged: the same sheet, parametrised the
    // other way round.
    auto transposed = HevKrMakeRef<KrxNurbsDiPar>(*source);
    transposed->SwapUV();
    CRhinoObject* target = AddSurface(*transposed);
    double off[2] = {0.0, 0.0};
    for (const bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        Fresh();
        SetInput(u"Geometry", {geometryObject});
        SetInput(u"AnaGeometry", {sourceObject});
        SetInput(u"RefGeometry", {target});
        List().SetBool(W(u"SwitchUV"), swap);
        ASSERT_EQ(op->Execute(0), 0);
        const auto surfaces = SurfacesOf(op->GetResult());
        ASSERT_EQ(surfaces.size(), 1u);
        off[swap ? 1 : 0] = NetDistance(*surfaces.front(), *geometry, Krx3DVector(0, 0, 0));
    }
    // Unswapped, the map runs the source's U along the target's V and
    // deforms the geometry; swapped back it is the identity.
    EXPECT_GT(off[0], 1.0);
    EXPECT_LT(off[1], 1e-9);
}

TEST_F(MorphingTest, ATargetMovedByVMovesTheMorphedFaceByV) {
    const Krx3DVector v(3.0, -2.0, 7.0);
    CRhinoObject* target = AddSurface(*Sheet(0, 100, 0, 80, 3, 3, 0.0, v));
    HevKrRefPtr<KrxNurbsDiPar> moved = Sheet(20, 60, 15, 50, 2, 2, 4.0, v);
    for (int direction : {0, 3}) {
        SCOPED_TRACE(direction);
        Fresh();
        SetInput(u"Geometry", {geometryObject});
        SetInput(u"AnaGeometry", {sourceObject});
        SetInput(u"RefGeometry", {target});
        List().SetInt(W(u"MorphingDirection"), direction);
        ASSERT_EQ(op->Execute(0), 0);
        const auto surfaces = SurfacesOf(op->GetResult());
        ASSERT_EQ(surfaces.size(), 1u);
        // The foot of each sample on the source is found to about 1e-10 of
        // the surface's size (100).
        EXPECT_LT(NetDistance(*surfaces.front(), *geometry, v), 1e-8);
        EXPECT_LT(OffSurface(*surfaces.front(), *moved), 1e-8);
        EXPECT_LT(OffSurface(*moved, *surfaces.front()), 1e-8);
    }
}

TEST_F(MorphingTest, WithASurfaceOnlyTheSurfaceIsMorphedAndACurveAloneFollows) {
    const Krx3DVector v(0.0, 0.0, 5.0);
    CRhinoObject* target = AddSurface(*Sheet(0, 100, 0, 80, 3, 3, 0.0, v));
    CRhinoObject* line = AddLine(ON_3dPoint(10, 10, 2), ON_3dPoint(70, 50, 2));
    SetInput(u"Geometry", {geometryObject, line});
    SetInput(u"AnaGeometry", {sourceObject});
    SetInput(u"RefGeometry", {target});
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_NE(AsBody(op->GetResult()), nullptr);
    EXPECT_EQ(AsBody(op->GetResult())->GetDimensionKind(), 2);
    EXPECT_EQ(AsBody(op->GetResult())->GetNumberOfFaces(), 1);

    // The line alone: a curve result, moved with the target.
    SetInput(u"Geometry", {line});
    ASSERT_EQ(op->Execute(0), 0);
    HevKrTopBody* body = AsBody(op->GetResult());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetDimensionKind(), 1);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    ASSERT_EQ(edges.size(), 1u);
    HevKrRefPtr<KrxCurve> curve;
    ASSERT_TRUE(edges.front()->GetPCurve(curve, true, false) && curve);
    for (int i = 0; i <= 10; ++i) {
        const double t = curve->GetStartParameter() + (curve->GetEndParameter() - curve->GetStartParameter()) * i / 10.0;
        std::vector<double> p(std::max(3, KrxCurveEvaluationWidth(*curve)));
        curve->Evaluate(t, p.data());
        // On the line (10, 10, 7) -> (70, 50, 7).
        const double s = (p[0] - 10.0) / 60.0;
        EXPECT_NEAR(p[1], 10.0 + 40.0 * s, 1e-9);
        EXPECT_NEAR(p[2], 7.0, 1e-9);
        EXPECT_GE(s, -1e-9);
        EXPECT_LE(s, 1.0 + 1e-9);
    }
}

TEST_F(MorphingTest, BadInputPostsTheErrorAndLosesNothing) {
    CRhinoObject* target = AddSurface(*Sheet(0, 100, 0, 80, 3, 3, 0.0, Krx3DVector(0, 0, 3)));
    CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    CRhinoObject* doomedSource = AddSurface(*source);
    CRhinoObject* doomedGeometry = AddSurface(*geometry);
    struct Row {
        const char* name;
        std::function<void(MorphingTest&)> set;
    };
    const std::vector<Row> rows = {
        {"no source surface",
         [&](MorphingTest& t) {
             t.SetInput(u"Geometry", {geometryObject});
             t.SetInput(u"RefGeometry", {target});
         }},
        {"no target surface",
         [&](MorphingTest& t) {
             t.SetInput(u"Geometry", {geometryObject});
             t.SetInput(u"AnaGeometry", {sourceObject});
         }},
        {"no geometry",
         [&](MorphingTest& t) {
             t.SetInput(u"AnaGeometry", {sourceObject});
             t.SetInput(u"RefGeometry", {target});
         }},
        {"a curve as the source",
         [&](MorphingTest& t) {
             t.SetInput(u"Geometry", {geometryObject});
             t.SetInput(u"AnaGeometry", {line});
             t.SetInput(u"RefGeometry", {target});
         }},
        {"a deleted source",
         [&](MorphingTest& t) {
             t.SetInput(u"Geometry", {geometryObject});
             t.SetInput(u"AnaGeometry", {doomedSource});
             t.SetInput(u"RefGeometry", {target});
             t.Doc()->DeleteObject(CRhinoObjRef(doomedSource));
         }},
        {"deleted geometry beside present geometry",
         [&](MorphingTest& t) {
             t.SetInput(u"Geometry", {geometryObject, doomedGeometry});
             t.SetInput(u"AnaGeometry", {sourceObject});
             t.SetInput(u"RefGeometry", {target});
             t.Doc()->DeleteObject(CRhinoObjRef(doomedGeometry));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearMessages();
        Fresh();
        row.set(*this);
        const int objects = static_cast<int>(Doc()->ObjectTable().size());
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_TRUE(op->GetModifiedInputs().empty());
        EXPECT_TRUE(Posted("MorphingError"));
        EXPECT_EQ(static_cast<int>(Doc()->ObjectTable().size()), objects);
        HevKrRefPtr<HevKrTopObject> still;
        ASSERT_TRUE(HevKrFeatureInfo::FromObject(geometryObject)->MakeTopObject(still));
        const auto surfaces = SurfacesOf(still);
        ASSERT_EQ(surfaces.size(), 1u);
        EXPECT_LT(NetDistance(*surfaces.front(), *geometry, Krx3DVector(0, 0, 0)), 1e-12);
    }
}

TEST_F(MorphingTest, ModifyInputListsTheObjectAndWritesItBack) {
    const Krx3DVector v(0.0, 0.0, 2.5);
    CRhinoObject* target = AddSurface(*Sheet(0, 100, 0, 80, 3, 3, 0.0, v));
    SetInput(u"Geometry", {geometryObject});
    SetInput(u"AnaGeometry", {sourceObject});
    SetInput(u"RefGeometry", {target});
    List().SetBool(W(u"ModifyInput"), true);
    EXPECT_TRUE(op->RemovesInput());
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetModifiedInputs().size(), 1u);
    ASSERT_EQ(op->GetModifiedResults().size(), 1u);
    EXPECT_TRUE(op->GetModifiedInputs().front()->IsSameObject(HevKrFeatureInfo::FromObject(geometryObject).Get()));
    const int records = Doc()->UndoRecordCount();
    op->ReplaceInputObjects();
    EXPECT_GE(Doc()->UndoRecordCount(), records + 1);
    // The input object now holds the morphed geometry.
    const CRhinoObject* now = nullptr;
    for (const CRhinoObject* object : Doc()->ObjectTable()) {
        if (object != nullptr && !object->IsDeleted() && object->ModelObjectId() == geometryObject->ModelObjectId()) {
            now = object;
        }
    }
    ASSERT_NE(now, nullptr);
    HevKrRefPtr<HevKrTopObject> topology;
    ASSERT_TRUE(HevKrFeatureInfo::FromObject(now)->MakeTopObject(topology));
    const auto surfaces = SurfacesOf(topology);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_LT(NetDistance(*surfaces.front(), *geometry, v), 1e-8);
}

TEST_F(MorphingTest, ModifyingAFeaturesResultTakesTheFeaturesInputsAlong) {
    CRhinoObject* target = AddSurface(*Sheet(0, 100, 0, 80, 3, 3, 0.0, Krx3DVector(0, 0, 1)));
    // The geometry as the result of a feature over another surface; that
    // input hidden by the feature in one row, shown in the other.
    CRhinoObject* base = AddSurface(*Sheet(25, 55, 20, 45, 1, 1, 2.0));
    for (const bool hidden : {false, true}) {
        for (const int type : {0, 1}) {
            SCOPED_TRACE(std::string(hidden ? "hidden" : "shown") + " input, ModifyType " + std::to_string(type));
            HevKrRefPtr<HevKrFeatureDefinition> feature = MakeFeature("made", base, geometryObject, hidden);
            Fresh();
            SetInput(u"Geometry", {geometryObject});
            SetInput(u"AnaGeometry", {sourceObject});
            SetInput(u"RefGeometry", {target});
            List().SetBool(W(u"ModifyInput"), true);
            List().SetInt(W(u"ModifyType"), type);
            ASSERT_EQ(op->Execute(0), 0);
            const auto& inputs = op->GetModifiedInputs();
            ASSERT_EQ(inputs.size(), op->GetModifiedResults().size());
            // The feature's input first (all of them with type 1, those the
            // feature hides otherwise), then the object itself.
            const bool walked = type == 1 || hidden;
            ASSERT_EQ(inputs.size(), walked ? 2u : 1u);
            EXPECT_TRUE(inputs.back()->IsSameObject(HevKrFeatureInfo::FromObject(geometryObject).Get()));
            if (walked) {
                EXPECT_TRUE(inputs.front()->IsSameObject(HevKrFeatureInfo::FromObject(base).Get()));
                EXPECT_TRUE(op->GetModifiedResults().front());
            }
            Manager().RemoveFeature(feature.Get(), false, false);
        }
    }
}

// ------------------------------------------------------------ the fillet

// A fillet of radius 5 between the floor z = 0 and the wall y = 0 (both x in
// [0, 40], 40 wide), trimmed on both sides, stored as a feature; the source
// is a floor plane under it, the target that plane stretched by 1.5 across
// the wall.
class MorphingFilletTest : public MorphingTest {
protected:
    static constexpr double kRadius = 5.0;

    void SetUp() override {
        MorphingTest::SetUp();
        Manager().SetFeatureCreator(HevKrMakeRef<FilletCreator>());
        floor = AddSurface(*Flat(Krx3DPoint(0, 0, 0), Krx3DVector(40, 0, 0), Krx3DVector(0, 40, 0)));
        wall = AddSurface(*Flat(Krx3DPoint(0, 0, 0), Krx3DVector(40, 0, 0), Krx3DVector(0, 0, 40)));
        under = AddSurface(*Flat(Krx3DPoint(0, -10, 0), Krx3DVector(40, 0, 0), Krx3DVector(0, 60, 0)));
        stretched = AddSurface(*Flat(Krx3DPoint(0, -15, 0), Krx3DVector(40, 0, 0), Krx3DVector(0, 90, 0)));
        fillet = MakeFillet();
    }

    const CRhinoObject* MakeFillet() {
        HevKrRefPtr<RynFilletOperator220> filletOp = MakeFilletOperator220(0);
        HevKrRefPtr<HevKrParList> list;
        filletOp->CreateParameterList(list);
        filletOp->SetParameterList(list);
        filletOp->FindInput(u"Surface1")->SetFeatureInfos({HevKrFeatureInfo::FromObject(floor)});
        filletOp->FindInput(u"Surface2")->SetFeatureInfos({HevKrFeatureInfo::FromObject(wall)});
        list->SetDouble(W(u"Radius"), kRadius);
        list->SetDouble(W(u"Radius2"), kRadius);
        list->SetInt(W(u"Continuity"), 1);
        list->SetInt(W(u"Continuity2"), 1);
        // The floor keeps z > 0 (its normal), the wall y > 0 (against its
        // normal, x cross z).
        list->SetBool(W(u"OrientSurface1"), false);
        list->SetBool(W(u"OrientSurface2"), true);
        list->SetInt(W(u"CreateFeature"), 4);
        EXPECT_TRUE(list->GetBool(W(u"TrimOption")) && list->GetBool(W(u"TrimOption2")));
        // As a definition readies its operator: the inputs registered, the
        // configuration decided, the topology operator made.
        HevKrBuildOperator::InputList inputs;
        for (int i = 0; i < list->GetChildCount(); ++i) {
            if (HevKrIsA<HevKrFeatureInput>(list->GetChildAt(i))) {
                inputs.emplace_back(static_cast<HevKrFeatureInput*>(list->GetChildAt(i)));
            }
        }
        filletOp->SetObjectList(inputs);
        filletOp->CheckConfigVersion();
        filletOp->SetJournal(HevKrMakeRef<HevKrJournal>());
        filletOp->CreateTopOperator();
        const int built = filletOp->Execute(0);
        if (built != 0 || !filletOp->GetResult()) {
            std::string ids;
            std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
            HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
            for (const auto& message : all) ids += std::string(" ") + (message->GetId() ? message->GetId() : "?");
            ADD_FAILURE() << "the fillet did not build: " << built << ids;
            return nullptr;
        }
        HevKrRefPtr<HevKrFeatureInfo> stored;
        HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
        if (!document || !document->SaveResult(filletOp->GetResult().Get(), stored, 0, W(u"Fillet")) || !stored) {
            ADD_FAILURE() << "the fillet was not stored";
            return nullptr;
        }
        definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(HevKrRefPtr<HevKrBuildOperator>(filletOp.Get()), stored, W(u"Fillet.1"), W(u"HevKrXFillet"));
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);
        return stored->GetObject();
    }

    void MorphFillet(bool keepRadii, int mode = 0) {
        Fresh();
        SetInput(u"Geometry", {fillet});
        SetInput(u"AnaGeometry", {under});
        SetInput(u"RefGeometry", {stretched});
        List().SetBool(W(u"KeepRadii"), keepRadii);
        answer = op->Execute(mode);
    }

    // Along the boundaries of the result's faces that lie on neither
    // support: where a point rests on one support, the ball of the radius on
    // that support's kept side must touch the other; its centre's distance
    // to the other (its global closest point) is a measured radius.
    struct Measure {
        int contacts = 0;
        double worst = 0.0;
    };
    Measure MeasureRadius(const HevKrRefPtr<HevKrTopObject>& result) {
        Measure m;
        HevKrRefPtr<KrxNurbsDiPar> supports[2] = {
            Flat(Krx3DPoint(0, 0, 0), Krx3DVector(40, 0, 0), Krx3DVector(0, 60, 0)),  // the stretched floor
            Flat(Krx3DPoint(0, 0, 0), Krx3DVector(40, 0, 0), Krx3DVector(0, 0, 40))};  // the wall
        const Krx3DVector kept[2] = {Krx3DVector(0, 0, 1), Krx3DVector(0, 1, 0)};
        for (const auto& s : SurfacesOf(result)) {
            double uv[2] = {0, 0};
            const Krx3DPoint middle = At(*s, 0.5 * (s->GetStartU() + s->GetEndU()), 0.5 * (s->GetStartV() + s->GetEndV()));
            if (supports[0]->ClosestPoint(middle, uv, false) < 1e-3 || supports[1]->ClosestPoint(middle, uv, false) < 1e-3) {
                continue;
            }
            for (int side = 0; side < 4; ++side) {
                for (int i = 0; i <= 24; ++i) {
                    const double t = i / 24.0;
                    const double u = side < 2 ? s->GetStartU() + (s->GetEndU() - s->GetStartU()) * t
                                              : (side == 2 ? s->GetStartU() : s->GetEndU());
                    const double w = side < 2 ? (side == 0 ? s->GetStartV() : s->GetEndV())
                                              : s->GetStartV() + (s->GetEndV() - s->GetStartV()) * t;
                    const Krx3DPoint p = At(*s, u, w);
                    for (int k = 0; k < 2; ++k) {
                        double foot[2] = {0, 0};
                        if (supports[k]->ClosestPoint(p, foot, false) > 0.02) continue;
                        // A contact touches the support: near it the end
                        // arcs run within the distance without touching.
                        Krx3DVector normal;
                        const double at[2] = {u, w};
                        s->EvaluateNormal(at, normal);
                        if (std::fabs(normal.Dot(kept[k])) < std::cos(M_PI / 180.0)) continue;
                        const Krx3DPoint on = At(*supports[k], foot[0], foot[1]);
                        const Krx3DPoint centre(on[0] + kRadius * kept[k][0], on[1] + kRadius * kept[k][1],
                                                on[2] + kRadius * kept[k][2]);
                        double other[2] = {0, 0};
                        const double measured = supports[1 - k]->ClosestPoint(centre, other, false);
                        ++m.contacts;
                        m.worst = std::max(m.worst, std::fabs(measured - kRadius));
                    }
                }
            }
        }
        return m;
    }

    CRhinoObject* floor = nullptr;
    CRhinoObject* wall = nullptr;
    CRhinoObject* under = nullptr;
    CRhinoObject* stretched = nullptr;
    const CRhinoObject* fillet = nullptr;
    HevKrRefPtr<HevKrFeatureDefinition> definition;
    int answer = -1;
};

TEST_F(MorphingFilletTest, ATrimmedFilletBetweenMorphedSupportsIsRebuiltWithItsRadius) {
    ASSERT_NE(fillet, nullptr);
    const auto live = [this] {
        int n = 0;
        for (const CRhinoObject* object : Doc()->ObjectTable()) n += object != nullptr && !object->IsDeleted();
        return n;
    };
    const int liveBefore = live();
    MorphFillet(true);
    ASSERT_EQ(answer, 0);
    EXPECT_FALSE(op->GetFilletFailed());
    EXPECT_FALSE(Posted("FilletWarning"));
    const Measure kept = MeasureRadius(op->GetResult());

    EXPECT_GE(kept.contacts, 8);
    EXPECT_LE(kept.worst, 0.02) << "the rebuilt fillet's radius is off by " << kept.worst;
    // The supports made for the rebuild are gone again.
    EXPECT_EQ(live(), liveBefore);

    // Morphed as it is, the stretch makes the section an ellipse: the radius
    // is not kept.
    MorphFillet(false);
    ASSERT_EQ(answer, 0);
    const Measure morphed = MeasureRadius(op->GetResult());
    EXPECT_GE(morphed.contacts, 8);
    EXPECT_GT(morphed.worst, 1.0);
    // The trimmed supports keep their trims on the morphed surfaces: the
    // floor from the fillet's contact at y = 5 to 40 is stretched to 7.5 to
    // 60, the wall from z = 5 to 40 stays (whole surfaces would give 2400
    // and 1600).
    const std::vector<double> areas = PeerFaceAreas(op->GetResult());
    EXPECT_TRUE(HasArea(areas, 40.0 * 52.5));
    EXPECT_TRUE(HasArea(areas, 40.0 * 35.0));
}

TEST_F(MorphingFilletTest, AFilletThatCannotBeRebuiltWarnsExceptInTheUpdate) {
    ASSERT_NE(fillet, nullptr);
    // A radius the supports cannot carry: the rebuild fails, the fillet is
    // morphed with the rest.
    definition->GetOperator()->GetParameterList()->SetDouble(W(u"Radius"), 400.0);
    definition->GetOperator()->GetParameterList()->SetDouble(W(u"Radius2"), 400.0);
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        ClearMessages();
        MorphFillet(true, mode);
        ASSERT_EQ(answer, 0);
        EXPECT_TRUE(op->GetResult());
        EXPECT_TRUE(op->GetFilletFailed());
        // Only the warning is shown: the inner fillet's own messages are not.
        EXPECT_EQ(Shown().ids.size(), mode != 3 ? 1u : 0u);
        EXPECT_EQ(Posted("FilletWarning"), mode != 3);
    }
}

// ------------------------------------------------------------ messages, template

TEST(MorphingMessages, EveryKeyHasATextInBothLanguages) {
    construction_curves::ExpectTextsInBothLanguages(
        {{"ZorMorphingDlgWnd", "MorphingError"}, {"ZorMorphingDlgWnd", "FilletWarning"}});
}

TEST(MorphingTemplate, TheListHoldsTheMorphingsParameters) {
    auto op = HevKrMakeRef<RynMorphingOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrMorphing"));
    EXPECT_STREQ(op->GetTypeDescriptor()->name, "RynMorphingOperator");
    const struct {
        const char16_t* name;
        int kind;
    } rows[] = {
        {u"Geometry", 25},   {u"AnaGeometry", 25}, {u"RefGeometry", 25},      {u"AnaGeoGuide", 25},
        {u"RefGeoGuide", 25}, {u"MorphingDirection", 1}, {u"KeepRadii", 0}, {u"SwitchUV", 0},
        {u"GeoPoint1", 7},   {u"GeoPoint2", 7},   {u"GuidePoint1", 7},      {u"GuidePoint2", 7},
        {u"Translate", 0},   {u"Transform", 0},   {u"ModifyInput", 0},      {u"ModifyType", 1},
    };
    for (const auto& row : rows) {
        HevKrRefPtr<HevKrParBase> found;
        list->FindChild(W(row.name), found);
        ASSERT_TRUE(found) << ToUtf8StdString(W(row.name));
        EXPECT_EQ(found->GetKind(), row.kind) << ToUtf8StdString(W(row.name));
        EXPECT_EQ(found->GetPersistMode(), 1) << ToUtf8StdString(W(row.name));
    }
    op->SetParameterList(list);
    EXPECT_TRUE(op->HasRequiredInputs());
    EXPECT_FALSE(op->RemovesInput());
}

}  // namespace morphing_operator_test
