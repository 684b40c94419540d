// The conversion feature on host objects in a stand-in document: a wavy
// bicubic of 3 x 4 spans cut exactly into its patches, fitted at fixed orders
// and within a tolerance. Every distance is the source's global closest
// point on samples of the result; validity comes from OpenCASCADE on the
// border's conversion of the result, never from the kernel.
#include "features/other/RynConvertOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "testing/KrxTestCurves.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/tests/StandInDocument.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/profile/HevKrTrimTopOperatorDeprecated.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace convert_operator_test {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// A clamped uniform knot vector of the order with the given spans on [0, 1].
KrxKnotVector UniformKnots(int order, int spans) { return KrxTestCurves::UniformKnots(order, spans + order - 1); }

// Control points over the Greville abscissae at the height of a wave: a
// smooth surface with no closed form of its own.
HevKrRefPtr<KrxNurbsDiPar> Wavy(int spansU, int spansV, double lift = 0.0) {
    // Spans turn into control points by spans + order - 1: Wavy(3, 4) has 3 + 3 = 6 of them in u
    // and 4 + 3 = 7 in v, with interior knots at 1/3 and 2/3 in u and at 1/4, 1/2 and 3/4 in v.
    // The exact mode's patch counts follow from these spans.
    const KrxKnotVector ku = UniformKnots(4, spansU);
    const KrxKnotVector kv = UniformKnots(4, spansV);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            const double x = ku.GetGrevilleAbscissa(i), y = kv.GetGrevilleAbscissa(j);
            // Control points at the Greville abscissae reproduce linear functions, so x = 30u and
            // y = 20v hold over the whole surface and only z waves. The surface is therefore a
            // height field that cannot fold over itself. The lift moves it along z without
            // changing its shape.
            s->SetControlPoint(i, j, Krx3DPoint(30.0 * x, 20.0 * y,
                                                lift + 4.0 * std::sin(5.0 * x) * std::cos(3.5 * y) + 3.0 * x * y * y));
        }
    }
    return s;
}

Krx3DPoint At(const KrxNurbsDiPar& s, double u, double v) {
    Krx3DPoint p;
    const double uv[2] = {u, v};
    s.EvaluatePointTo(uv, p);
    return p;
}

// Largest distance of an n x n grid of the surface from the source, each by
// the source's global closest point.
double Deviation(const KrxNurbsDiPar& surface, KrxNurbsDiPar& source, int n) {
    // The grid includes both ends of each domain, so n must be at least 2: with n = 1 the step
    // divides by zero. A grid can miss the peak, so the result is a lower bound of the true
    // largest distance. It is also one-sided: it tells how far the surface strays from the source,
    // not whether it covers all of it.
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double u = surface.GetStartU() + (surface.GetEndU() - surface.GetStartU()) * i / (n - 1);
            const double v = surface.GetStartV() + (surface.GetEndV() - surface.GetStartV()) * j / (n - 1);
            double uv[2] = {0.0, 0.0};
            worst = std::max(worst, source.ClosestPoint(At(surface, u, v), uv, false));
        }
    }
    return worst;
}

// Largest distance between the two surfaces at equal parameters on an n x n
// grid (both on the same domain).
double ParametricDeviation(const KrxNurbsDiPar& surface, const KrxNurbsDiPar& source, int n) {
    // The domain is read from the first surface alone and the source is evaluated at the same u
    // and v. The source point at equal parameters is one candidate for the nearest point, so on
    // the same grid this figure bounds Deviation from above.
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double u = surface.GetStartU() + (surface.GetEndU() - surface.GetStartU()) * i / (n - 1);
            const double v = surface.GetStartV() + (surface.GetEndV() - surface.GetStartV()) * j / (n - 1);
            worst = std::max(worst, At(surface, u, v).DistanceTo(At(source, u, v)));
        }
    }
    return worst;
}

HevKrRefPtr<HevKrTopBody> BodyOf(const HevKrRefPtr<HevKrTopObject>& object) {
    // The cast gives null both for an empty reference and for an object of another kind, so
    // callers assert the body before they use it.
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(object.Get()));
}

// The OpenCASCADE form of the object, through the border; empty when none.
TopoDS_Shape Peer(const HevKrRefPtr<HevKrTopObject>& object) {
    TopoDS_Shape shape;
    GeometryRef<ON_Brep> brep = GetONBrepOf(object.Get());
    // A missing brep and a failed conversion both end in a null shape. A half-built shape is not
    // handed on, so IsNull is the one thing a caller has to ask.
    if (brep.Get() == nullptr || !zh::ToShape(*brep.Get(), 1e-6, shape)) return TopoDS_Shape();
    return shape;
}

double PeerArea(const TopoDS_Shape& shape) {
    GProp_GProps props;
    // The mass of the surface properties is the total area of the faces. The integration is asked
    // for a relative error of 1e-9, well below the 1e-6 that the converted areas are compared
    // with.
    BRepGProp::SurfaceProperties(shape, props, 1e-9);
    return props.Mass();
}

int PeerFaces(const TopoDS_Shape& shape) {
    int n = 0;
    // The explorer visits a face once for each place it occurs in the shape, so the count equals
    // the number of patches as long as no face is used twice.
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) ++n;
    return n;
}

// Gives the feature manager a conversion operator whatever type name it asks for. One test
// installs it for a short while to turn a surface into a feature's result, then puts the former
// creator back.
class ConvertCreator : public HevKrFeatureCreator {
public:
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString&) override {
        return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynConvertOperator>());
    }
    int GetTypeCode(const HevKrWString&) override { return 28; }
    HevKrWString GetCommandName(const HevKrWString&) override { return W(u"ZorConvert"); }
    HevKrWString GetModelingCommandName() override { return W(u"ZorModeling"); }
    HevKrWString GetTypeName(int) override { return W(u"HevKrConvert"); }
    int GetFlag(const HevKrWString&) override { return 1; }
};

// Each test starts with a new operator, its own parameter list and one wavy surface in the
// document. The geometry is held twice: source is the kernel surface that distances are measured
// from, and surface is the host object made from it and used as input. A test that changes one has
// to keep in mind that the other does not follow.
class ConvertTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // The message handler is one instance shared by all tests, so messages left by an earlier
        // test would otherwise count in this one.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op = HevKrMakeRef<RynConvertOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        // The list is created and then attached in two steps. Input() and List() read it back from
        // the operator, so neither can be used before this call.
        op->SetParameterList(list);
        source = Wavy(3, 4);
        surface = AddSurface(*source);
    }
    void TearDown() override { op.Reset(); }

public:
    using StandInDocumentTest::Doc;
    // This and the helpers below are public because the rows of the bad-input test reach them
    // through a ConvertTest reference, which protected access from the derived test class would
    // not allow. The answer is null when the surface has no host form.
    CRhinoObject* AddSurface(const KrxNurbsDiPar& s) {
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(&s);
        if (host.Get() == nullptr) return nullptr;
        ON_Brep brep;
        brep.NewFace(*host.Get());
        return Doc()->AddBrepObject(brep);
    }
    HevKrFeatureInput* Input() { return HevKrFindFeatureInput(op->GetParameterList(), u"Input"); }
    // Replaces the whole selection. The order of the objects matters: the replacing test expects
    // the first one to take the result and the others to stay as they are.
    void SetInput(const std::vector<const CRhinoObject*>& objects) {
        HevKrBuildOperator::InfoList infos;
        for (const CRhinoObject* object : objects) infos.push_back(HevKrFeatureInfo::FromObject(object));
        Input()->SetFeatureInfos(infos);
    }
    HevKrParList& List() { return *op->GetParameterList(); }
    int Build() {
        const int answer = op->Execute(0);
        // The outcome has to be in the list before ApplyTrim runs: 0 for a good build, 3 for any
        // other answer. After a good build the tests expect the input hidden, after a failed one
        // shown. Execute's own answer is passed on unchanged.
        List().SetInt(W(u"TransactionSuccess"), answer == 0 ? 0 : 3);
        op->ApplyTrim(0);
        return answer;
    }
    static bool Visible(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object)->IsVisible(); }

    HevKrRefPtr<RynConvertOperator> op;
    HevKrRefPtr<KrxNurbsDiPar> source;
    CRhinoObject* surface = nullptr;
};

TEST_F(ConvertTest, ExactModeCutsThreeByFourSpansIntoTwelvePatchesOnTheSurface) {
    SetInput({surface});
    List().SetInt(W(u"Type"), 2);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    HevKrRefPtr<HevKrTopBody> body = BodyOf(op->GetResult());
    ASSERT_TRUE(body);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 12u);
    for (const auto& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> patch;
        ASSERT_TRUE(face->GetSurface(patch, true) && patch);
        // The count is of distinct knots, so two of them mean a single span without an interior
        // knot, that is, a Bezier patch. The uncut source would have 4 in u and 5 in v.
        EXPECT_EQ(patch->GetKnotVectorU().GetNumberOfKnots(), 2);
        EXPECT_EQ(patch->GetKnotVectorV().GetNumberOfKnots(), 2);
        EXPECT_LT(Deviation(*patch, *source, 12), 1e-9);
    }
    // Twelve separate patches would have 12 * 4 = 48 edges. Joining merges 2 * 4 + 3 * 3 = 17
    // inner pairs, which leaves 31, so a higher count shows that neighbours do not share their
    // edges.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    // 3 x 4 patches joined: 3 * 5 + 4 * 4 edges.
    EXPECT_EQ(edges.size(), 31u);
    for (const auto& edge : edges) {
        HevKrRefPtr<KrxCurve> curve;
        ASSERT_TRUE(edge->GetPCurve(curve, true, false) && curve);
        const KrxKnotVector* knots = curve->GetKnotVector();
        ASSERT_NE(knots, nullptr);
        EXPECT_EQ(knots->GetNumberOfKnots(), 2);
    }
    const TopoDS_Shape peer = Peer(op->GetResult());
    ASSERT_FALSE(peer.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(peer).IsValid());
    EXPECT_EQ(PeerFaces(peer), 12);
    const TopoDS_Shape whole = Peer(HevKrFeatureInfo::FromObject(surface)->GetTopObject());
    // The distance check above looks only from the patches to the source and would not notice a
    // region that is covered twice or not at all. Equal areas do.
    EXPECT_NEAR(PeerArea(peer), PeerArea(whole), 1e-6 * PeerArea(whole));
    EXPECT_NEAR(List().GetDouble(W(u"Deviation")), 0.0, 1e-12);
    // The feature shows its result in place of the surface.
    EXPECT_FALSE(Visible(surface));
}

TEST_F(ConvertTest, ACurveInExactModeIsCutAtItsKnotsByTheEdgeSplit) {
    // A planar cubic of 3 spans; the plug-in's load installs the edge split,
    // this test does it itself.
    ON_NurbsCurve host(3, false, 4, 6);
    // OpenNURBS leaves out the outermost knot at each end, so 6 control points of order 4 take 6 +
    // 4 - 2 = 8 knots, and a triple end knot clamps a cubic. The distinct values 0, 1, 2 and 3
    // bound the three spans.
    const double knots[8] = {0, 0, 0, 1, 2, 3, 3, 3};
    for (int k = 0; k < 8; ++k) host.SetKnot(k, knots[k]);
    const double xs[6] = {0, 4, 9, 15, 22, 30}, ys[6] = {0, 6, -3, 5, -2, 4};
    for (int i = 0; i < 6; ++i) host.SetCV(i, ON_3dPoint(xs[i], ys[i], 0.5 * i));
    CRhinoObject* curve = Doc()->AddCurveObject(host);
    ASSERT_NE(curve, nullptr);
    HevKrRefPtr<HevKrTopObject> original = HevKrFeatureInfo::FromObject(curve)->GetTopObject();
    ASSERT_TRUE(BodyOf(original));
    std::vector<HevKrRefPtr<HevKrTopEdge>> originalEdges;
    BodyOf(original)->GetEdges(originalEdges);
    ASSERT_EQ(originalEdges.size(), 1u);
    HevKrRefPtr<KrxCurve> whole;
    // The original curve is fetched before the build, as the reference that the pieces are
    // measured against.
    ASSERT_TRUE(originalEdges.front()->GetPCurve(whole, true, false) && whole);

    // Installing an empty splitter hands back the one in place, which is kept so that it can be
    // restored below.
    const HevKrEdgeParameterSplitter previous = InstallEdgeParameterSplitter(HevKrEdgeParameterSplitter());
    HevKrInstallOlderTrimEdgeSplitter();
    SetInput({curve});
    List().SetInt(W(u"Type"), 2);
    // The answer is stored and the former splitter restored before anything is asserted. A failing
    // ASSERT leaves the function at once and would leave this test's splitter installed for the
    // tests that follow.
    const int answer = Build();
    InstallEdgeParameterSplitter(previous);
    ASSERT_EQ(answer, 0);
    HevKrRefPtr<HevKrTopBody> body = BodyOf(op->GetResult());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetDimensionKind(), 1);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    ASSERT_EQ(edges.size(), 3u);
    for (const auto& edge : edges) {
        HevKrRefPtr<KrxCurve> piece;
        ASSERT_TRUE(edge->GetPCurve(piece, true, false) && piece);
        ASSERT_NE(piece->GetKnotVector(), nullptr);
        EXPECT_EQ(piece->GetKnotVector()->GetNumberOfKnots(), 2);
        // Every sample of the piece on the curve, by its global closest
        // point.
        for (int i = 0; i <= 50; ++i) {
            const double t = piece->GetStartParameter() + (piece->GetEndParameter() - piece->GetStartParameter()) * i / 50.0;
            // The buffer takes the curve's full evaluation width but at least three doubles, since
            // three coordinates are read from it below.
            std::vector<double> p(std::max(3, KrxCurveEvaluationWidth(*piece))), q(p.size());
            piece->Evaluate(t, p.data());
            const Krx3DPoint at(p[0], p[1], p[2]);
            double foot = 0.0;
            whole->ClosestParameter(at, foot);
            whole->Evaluate(foot, q.data());
            EXPECT_LT(at.DistanceTo(Krx3DPoint(q[0], q[1], q[2])), 1e-9);
        }
    }
}

TEST_F(ConvertTest, FixedOrdersReportTheDeviationMeasuredApart) {
    SetInput({surface});
    // Type stays at its default 0, the fixed orders. One operator serves all passes, so each build
    // also has to replace the result and the figure of the pass before.
    for (int order : {4, 5, 6, 7}) {
        SCOPED_TRACE(order);
        List().SetInt(W(u"OrderU"), order);
        List().SetInt(W(u"OrderV"), order);
        ASSERT_EQ(Build(), 0);
        HevKrRefPtr<HevKrTopBody> body = BodyOf(op->GetResult());
        ASSERT_TRUE(body);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        body->GetSurfaces(surfaces);
        ASSERT_EQ(surfaces.size(), 1u);
        const KrxNurbsDiPar& fitted = *surfaces.front();
        EXPECT_EQ(fitted.GetKnotVectorU().GetOrder(), order);
        EXPECT_EQ(fitted.GetKnotVectorV().GetOrder(), order);
        EXPECT_EQ(fitted.GetKnotVectorU().GetNumberOfKnots(), 2);
        const double measured = Deviation(fitted, *source, 100);
        const double reported = List().GetDouble(W(u"Deviation"));
        // Guards the comparisons below: were the fit exact, both figures would be about zero and
        // would agree without proving anything.
        EXPECT_GT(measured, 0.0);
        // The conversion reports the largest distance of the result from
        // the nearest point of the source, measured densely: never below the
        // 100 x 100 grid's and close to it. The distance at equal parameters
        // is at least that.
        const double parametric = ParametricDeviation(fitted, *source, 100);
        EXPECT_LE(measured, parametric + 1e-12);
        EXPECT_GE(reported, measured - 1e-9) << "reported " << reported << ", measured " << measured;
        // One percent is left for peaks between the grid's samples. A measured 0.2, for example,
        // accepts a reported figure from just under 0.2 up to just over 0.202.
        EXPECT_LE(reported, measured * 1.01 + 1e-9) << "reported " << reported << ", measured " << measured;
    }
}

TEST_F(ConvertTest, TheToleranceModeNeverExceedsTheHighestOrder) {
    SetInput({surface});
    List().SetInt(W(u"Type"), 1);
    // The reachable tolerance comes first and the unreachable one second, so the refusal also
    // shows that the result of the good build before it is dropped.
    for (const double tolerance : {0.5, 1e-6}) {
        SCOPED_TRACE(tolerance);
        List().SetDouble(W(u"Tolerance"), tolerance);
        List().SetInt(W(u"MaxOrder"), 6);
        if (tolerance < 0.1) {
            // Out of reach at order 6: refused with the measured figure.
            EXPECT_EQ(Build(), 3);
            EXPECT_FALSE(op->GetResult());
            EXPECT_TRUE(construction_curves::Posted("ConversionOutsideTolerance"));
            continue;
        }
        ASSERT_EQ(Build(), 0);
        HevKrRefPtr<HevKrTopBody> body = BodyOf(op->GetResult());
        ASSERT_TRUE(body);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        body->GetSurfaces(surfaces);
        ASSERT_EQ(surfaces.size(), 1u);
        EXPECT_LE(surfaces.front()->GetKnotVectorU().GetOrder(), 6);
        EXPECT_LE(surfaces.front()->GetKnotVectorV().GetOrder(), 6);
        // Met: the surface lies within the tolerance.
        EXPECT_LE(Deviation(*surfaces.front(), *source, 40), tolerance);
    }
}

TEST_F(ConvertTest, TwoSurfacesInFreeformModeReplaceOnlyTheFirst) {
    // The wavy surface cut at u = 2/3: two surfaces sharing an edge, picked
    // together, joined into one object and converted as one.
    Doc()->DeleteObject(CRhinoObjRef(surface));
    // Split shortens the surface it is called on and hands out the rest as a raw pointer, so it
    // works on a copy and source stays whole. The cut lies on the knot 2/3, which leaves 2 * 4 and
    // 1 * 4 spans. A cut at 0.5 would split a span and give 16 patches instead of 12.
    auto left = HevKrMakeRef<KrxNurbsDiPar>(*source);
    KrxNurbsDiPar* rightRaw = nullptr;
    ASSERT_TRUE(left->Split(2.0 / 3.0, false, 0, &rightRaw));
    const HevKrRefPtr<KrxNurbsDiPar> right = HevKrRefPtr<KrxNurbsDiPar>::Adopt(rightRaw);
    surface = AddSurface(*left);
    CRhinoObject* other = AddSurface(*right);
    SetInput({surface, other});
    List().SetInt(W(u"Type"), 2);
    for (int mode : {3, 4}) {
        List().SetInt(W(u"CreateFeature"), mode);
        EXPECT_FALSE(op->RemovesInput()) << mode;
    }
    List().SetInt(W(u"CreateFeature"), 2);
    EXPECT_TRUE(op->RemovesInput());

    // The first surface as a feature's result: never replaced.
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    // The manager is a single shared instance, so its creator is saved here and put back once the
    // feature is removed.
    const HevKrRefPtr<HevKrFeatureCreator> previous = manager.GetFeatureCreator();
    manager.SetFeatureCreator(HevKrMakeRef<ConvertCreator>());
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrMakeRef<RynConvertOperator>(), HevKrFeatureInfo::FromObject(surface), HevKrWString(),
                     W(u"HevKrConvert"));
    ASSERT_TRUE(manager.AddFeature(definition.Get()));
    EXPECT_FALSE(op->RemovesInput());
    manager.RemoveFeature(definition.Get(), false, false);
    manager.SetFeatureCreator(previous);
    // With the feature gone the surface may be replaced again. This is an ASSERT because the
    // replacement below depends on it.
    ASSERT_TRUE(op->RemovesInput());

    ASSERT_EQ(op->Execute(0), 0);
    HevKrRefPtr<HevKrTopBody> body = BodyOf(op->GetResult());
    ASSERT_TRUE(body);
    // Both surfaces converted as one object: 8 + 4 patches.
    EXPECT_EQ(body->GetNumberOfFaces(), 12);
    EXPECT_TRUE(BRepCheck_Analyzer(Peer(op->GetResult())).IsValid());
    // Both areas and the object count are taken before the input is replaced, since the document's
    // objects change after that.
    const double convertedArea = PeerArea(Peer(op->GetResult()));
    const double otherArea = PeerArea(Peer(HevKrFeatureInfo::FromObject(other)->GetTopObject()));
    const int objects = static_cast<int>(Doc()->ObjectTable().size());
    op->ApplyTrim(1);
    op->ReplaceInputObjects();
    const HevKrBuildOperator::InfoList infos = Input()->GetFeatureInfos(false, false);
    ASSERT_EQ(infos.size(), 2u);
    // The object is looked up again through the input's infos, as the pointer held in surface may
    // no longer be the one that carries the result.
    HevKrRefPtr<HevKrFeatureInfo> first = HevKrFeatureInfo::FromObject(infos[0]->GetObject());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_NEAR(PeerArea(Peer(first->GetTopObject())), convertedArea, 1e-6 * convertedArea);
    // The second keeps its own geometry and no object is added.
    EXPECT_NEAR(PeerArea(Peer(HevKrFeatureInfo::FromObject(infos[1]->GetObject())->GetTopObject())), otherArea,
                1e-9 * otherArea);
    int live = 0;
    // The table can hold null and deleted entries, so only the live objects are counted.
    for (const CRhinoObject* object : Doc()->ObjectTable()) live += object != nullptr && !object->IsDeleted();
    EXPECT_LE(live, objects);
}

TEST_F(ConvertTest, BadInputAnswersThreeAndLosesNothing) {
    CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    CRhinoObject* point = AddPoint(1, 2, 3);
    CRhinoObject* doomed = AddSurface(*Wavy(2, 2, -40.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        std::function<void(ConvertTest&)> set;
    };
    const std::vector<Row> rows = {
        {"no input", [](ConvertTest&) {}},
        {"a point", [point](ConvertTest& t) { t.SetInput({point}); }},
        {"a deleted surface",
         [doomed](ConvertTest& t) {
             // The object is picked first and deleted afterwards, so the input refers to something
             // that existed when it was chosen.
             t.SetInput({doomed});
             t.Doc()->DeleteObject(CRhinoObjRef(doomed));
         }},
        {"OrderU 0", [](ConvertTest& t) { t.List().SetInt(W(u"OrderU"), 0); }},
        {"OrderU negative", [](ConvertTest& t) { t.List().SetInt(W(u"OrderU"), -4); }},
        {"OrderU 1e9", [](ConvertTest& t) { t.List().SetInt(W(u"OrderU"), 1000000000); }},
        {"OrderV 1e9", [](ConvertTest& t) { t.List().SetInt(W(u"OrderV"), 1000000000); }},
        {"OrderU NaN", [nan](ConvertTest& t) { t.List().SetDouble(W(u"OrderU"), nan); }},
        {"MaxOrder 1e9",
         [](ConvertTest& t) {
             t.List().SetInt(W(u"Type"), 1);
             t.List().SetInt(W(u"MaxOrder"), 1000000000);
         }},
        {"Tolerance NaN",
         [nan](ConvertTest& t) {
             t.List().SetInt(W(u"Type"), 1);
             t.List().SetDouble(W(u"Tolerance"), nan);
         }},
        {"Tolerance 0",
         [](ConvertTest& t) {
             t.List().SetInt(W(u"Type"), 1);
             t.List().SetDouble(W(u"Tolerance"), 0.0);
         }},
        {"SmoothingFactor NaN",
         [nan](ConvertTest& t) {
             t.List().SetBool(W(u"Smoothing"), true);
             t.List().SetDouble(W(u"SmoothingFactor"), nan);
         }},
        {"Type 7", [](ConvertTest& t) { t.List().SetInt(W(u"Type"), 7); }},
    };
    const double areaBefore = PeerArea(Peer(HevKrFeatureInfo::FromObject(surface)->GetTopObject()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        // Every row gets a new operator and list, so a bad value from one row cannot make the next
        // one fail.
        op = HevKrMakeRef<RynConvertOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        // The first three rows are about the input itself and set it, or leave it empty, on their
        // own. The rest get the good surface, so that their one bad parameter is the cause of the
        // refusal. A new row about the input belongs before index 3 and moves this limit.
        if (i >= 3) SetInput({surface});
        // A marker that no build here should overwrite. It is stored and read back without
        // arithmetic, so the exact comparison below is sound.
        List().SetDouble(W(u"Deviation"), 0.25);
        row.set(*this);
        const int objects = static_cast<int>(Doc()->ObjectTable().size());
        EXPECT_EQ(Build(), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_TRUE(op->GetResults().empty());
        // The result value keeps what it held; no message for these.
        EXPECT_EQ(List().GetDouble(W(u"Deviation")), 0.25);
        EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
        EXPECT_EQ(static_cast<int>(Doc()->ObjectTable().size()), objects);
        EXPECT_TRUE(Visible(surface));
        EXPECT_TRUE(Visible(line));
        EXPECT_NEAR(PeerArea(Peer(HevKrFeatureInfo::FromObject(surface)->GetTopObject())), areaBefore,
                    1e-9 * areaBefore);
    }
}

TEST_F(ConvertTest, AFailedBuildAfterAGoodOneShowsTheInputAgain) {
    SetInput({surface});
    ASSERT_EQ(Build(), 0);
    EXPECT_FALSE(Visible(surface));
    EXPECT_FALSE(op->PrepareTrim());
    List().SetInt(W(u"OrderU"), 0);
    // Execute is called directly instead of Build, so that PrepareTrim can be asked between the
    // failure being recorded and the trim being applied.
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    List().SetInt(W(u"TransactionSuccess"), 3);
    EXPECT_TRUE(op->PrepareTrim());
    op->ApplyTrim(0);
    EXPECT_TRUE(Visible(surface));
}

TEST(ConvertTemplate, TheListHoldsTheConversionsParametersWithTheirDefaults) {
    auto op = HevKrMakeRef<RynConvertOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrConvert"));
    EXPECT_STREQ(op->GetTypeDescriptor()->name, "RynConvertOperator");
    operator_test_support::ExpectTemplateRows(*list, {
        {u"Input", 25, 1},    {u"Type", 1, 1},      {u"OrderU", 1, 1},          {u"OrderV", 1, 1},
        {u"Tolerance", 3, 1}, {u"MaxOrder", 1, 1},  {u"Smoothing", 0, 1},       {u"SmoothingFactor", 3, 1},
        {u"Chordal", 0, 1},   {u"Deviation", 3, 2},
    });
    // Other tests lean on these defaults: the fixed-order test never sets Type and relies on 0.
    EXPECT_EQ(list->GetInt(W(u"Type")), 0);
    EXPECT_EQ(list->GetInt(W(u"OrderU")), 6);
    EXPECT_EQ(list->GetInt(W(u"OrderV")), 6);
    EXPECT_EQ(list->GetDouble(W(u"Tolerance")), 0.1);
    EXPECT_EQ(list->GetInt(W(u"MaxOrder")), 8);
    EXPECT_EQ(list->GetDouble(W(u"SmoothingFactor")), 10.0);
    op->SetParameterList(list);
    // The list is attached but its input is still empty, which alone must make the operator report
    // that it is not ready.
    EXPECT_FALSE(op->HasRequiredInputs());
}

}  // namespace convert_operator_test
