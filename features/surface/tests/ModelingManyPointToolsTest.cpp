// The tools of the control-point modelling operator that move many control
// points at once, run through "OperatorType" as the dialog sets it, on host
// objects in a stand-in document: the mesh symmetry (38), the scaling of one
// dragged point (32) and the compass (31). Expected nets are computed here
// from the closed forms: mirror images, factors times distances, the
// matrix product of the rigid motion, feet on lines and planes and a
// least-squares plane; the symmetric surface is measured against the half
// by a brute-force closest-point search over its own evaluation.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "framework/HevKrErrorMessage.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/features/HevKrNurbsParameters.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/OrvaneMessageLines.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopFaceImpl.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "features/surface/tests/ModelingTestGeometry.h"

namespace ModelingManyPointTools {

using namespace ModelingMatchingTest;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

Krx3DPoint Eval(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    double p[3];
    s.EvaluateRaw(uv, false, false, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

Krx3DPoint ControlPoint(const KrxNurbsDiPar& s, int i, int j) {
    Krx3DPoint p;
    s.GetControlPoint(i, j, p);
    return p;
}

double Gap(const Krx3DPoint& a, const Krx3DPoint& b) { return modeling_test::Distance(a, b); }

Krx3DVector Unit(const Krx3DVector& v) { return v * (1.0 / v.Length()); }

// A half of a symmetric part: U runs across the symmetry plane, one cubic
// span from the distance a = 10 to the plane (a = 0), its height the
// parabola -0.01 a^2 (Bezier heights -1, -1/3, 0, 0), which its mirror image
// continues smoothly; V along the plane over 12 in 4 columns, waving.
// toWorld places the local point (a, b, height); `gap` moves the whole half
// away from the plane.
template <typename Place>
HevKrRefPtr<KrxNurbsDiPar> Half(Place toWorld, bool planeAtUStart = false, double gap = 0.0) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, 4), Knots(4, 4), 3, false);
    const double fall[4] = {-1.0, -1.0 / 3.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        const int row = planeAtUStart ? 3 - i : i;
        const double a = 10.0 - 10.0 * row / 3.0;
        for (int j = 0; j < 4; ++j) {
            const double b = 4.0 * j;
            s->SetControlPoint(i, j, toWorld(a + gap, b, 2.0 + fall[row] + 0.3 * std::sin(0.4 * b)));
        }
    }
    return s;
}

// The half on the side y < 0 of the plane y = 0 (V along x).
Krx3DPoint OnY(double a, double b, double h) { return Krx3DPoint(b, -a, h); }
// The half on the side x > 3 of the plane x = 3 (V along y from 5 to 17,
// so that no side touches y = 0).
Krx3DPoint OnX3(double a, double b, double h) { return Krx3DPoint(3.0 + a, 5.0 + b, h); }

// The smallest distance of p from the surface by brute force: the nearest
// of a 60 x 60 grid of its points, then four zooms of a 21 x 21 grid around
// the best parameters so far. An upper bound of the true distance.
double BruteDistance(const KrxNurbsDiPar& s, const Krx3DPoint& p, double* foot = nullptr) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    double bestU = u0, bestV = v0, best = std::numeric_limits<double>::infinity();
    double du = (u1 - u0) / 59.0, dv = (v1 - v0) / 59.0;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j) {
            const double u = u0 + du * i, v = v0 + dv * j;
            const double d = Gap(Eval(s, u, v), p);
            if (d < best) best = d, bestU = u, bestV = v;
        }
    for (int zoom = 0; zoom < 4; ++zoom) {
        const double cu = bestU, cv = bestV;
        for (int i = -10; i <= 10; ++i)
            for (int j = -10; j <= 10; ++j) {
                const double u = std::min(u1, std::max(u0, cu + du * i / 10.0));
                const double v = std::min(v1, std::max(v0, cv + dv * j / 10.0));
                const double d = Gap(Eval(s, u, v), p);
                if (d < best) best = d, bestU = u, bestV = v;
            }
        du /= 5.0;
        dv /= 5.0;
    }
    if (foot != nullptr) foot[0] = bestU, foot[1] = bestV;
    return best;
}

// The surface with U and V exchanged, point (j, i) the old (i, j).
HevKrRefPtr<KrxNurbsDiPar> Transposed(const KrxNurbsDiPar& s) {
    const int nu = s.GetNumberOfControlPointsU(), nv = s.GetNumberOfControlPointsV();
    auto t = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, nv), Knots(4, nu), 3, false);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) t->SetControlPoint(j, i, ControlPoint(s, i, j));
    return t;
}

// The partial derivative along U (k = 0) or V by central differences.
Krx3DVector Partial(const KrxNurbsDiPar& s, double u, double v, int k) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    const double h = 1e-5 * (k == 0 ? u1 - u0 : v1 - v0);
    const Krx3DPoint a = k == 0 ? Eval(s, u - h, v) : Eval(s, u, v - h);
    const Krx3DPoint b = k == 0 ? Eval(s, u + h, v) : Eval(s, u, v + h);
    return (b - a) * (0.5 / h);
}

// Whether every control point's mirror image about the plane (unit normal
// n) is a control point of the net, within the tolerance, by brute force.
bool NetMirrorsOntoItself(const KrxNurbsDiPar& s, const Krx3DPoint& origin, const Krx3DVector& n, double tolerance,
                          std::string* why) {
    const int nu = s.GetNumberOfControlPointsU(), nv = s.GetNumberOfControlPointsV();
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const Krx3DPoint p = ControlPoint(s, i, j);
            const Krx3DPoint image = p - n * (2.0 * (p - origin).Dot(n));
            double nearest = std::numeric_limits<double>::infinity();
            for (int k = 0; k < nu; ++k)
                for (int l = 0; l < nv; ++l) nearest = std::min(nearest, Gap(ControlPoint(s, k, l), image));
            if (nearest > tolerance) {
                if (why != nullptr) *why = "point " + std::to_string(i) + "," + std::to_string(j);
                return false;
            }
        }
    return true;
}

class ModelingManyPointToolsTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        Fixture::TearDown();
    }
    HevKrParArray* Array(const char16_t* name) const {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(W(name), found);
        return dynamic_cast<HevKrParArray*>(found.Get());
    }
    HevKrRefPtr<HevKrParList> Element(const char16_t* array, int index) const {
        HevKrRefPtr<HevKrParList> element;
        Array(array)->GetElement(index, element);
        return element;
    }
    HevKrRefPtr<HevKrParValue> Value(const char16_t* name) const {
        HevKrRefPtr<HevKrParValue> value;
        List()->FindValue(W(name), value);
        return value;
    }
    // Each object a datum, read with its slots and nets; no net marked as
    // dragged yet.
    void Read(std::initializer_list<CRhinoObject*> objects) {
        for (CRhinoObject* o : objects) Select(List(), u"SelectedDatums", o);
        op->SetControlPointMatching(false);
        Array(u"ControlPtNurbsSurfaces")->ClearModified();
        Array(u"ControlPtNurbsCurves")->ClearModified();
    }
    // mode 1 keeps the posted messages queued for the test to read.
    void Run(int code, int mode = 1) {
        List()->SetInt(W(u"OperatorType"), code);
        EXPECT_EQ(static_cast<HevKrDatumOperator&>(*op).CheckBuildMode(mode), 0);
        EXPECT_EQ(List()->GetInt(W(u"OperatorType")), 2);
    }
    static bool Posted(const char* id) {
        HevKrRefPtr<HevKrErrorMessage> last = HevKrErrorMsgHandler::Instance()->GetLastMessage(3);
        return last && last->GetId() != nullptr && std::strcmp(last->GetId(), id) == 0 &&
               std::strcmp(last->GetGroup(), "ZorModelingCmdDlgWnd") == 0 && last->GetKind() == 3;
    }
    // A new operator with a new list, as a new command makes.
    void FreshOperator() {
        op = HevKrMakeRef<RynModelingCmdOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        ASSERT_TRUE(list);
        op->SetParameterList(list);
        op->CheckConfigVersion();
    }
    CRhinoObject* AddCurve(const KrxNurbsMonoForm& curve) {
        std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(&curve));
        return host ? Doc()->AddCurveObject(*host) : nullptr;
    }
};

// ---------------------------------------------------------------- symmetry

struct SymmetryCase {
    const char* name;
    // The side of the half on the plane: 0 U start, 1 V start, 2 V end,
    // 3 U end.
    int side;
};

TEST_F(ModelingManyPointToolsTest, AHalfEndingOnThePlaneBecomesOneExactlySymmetricSurface) {
    const SymmetryCase cases[] = {
        {"U end on the plane", 3}, {"U start on the plane", 0}, {"V end on the plane", 2}, {"V start on the plane", 1}};
    for (const SymmetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool atStart = c.side == 0 || c.side == 1;
        const bool acrossV = c.side == 1 || c.side == 2;
        const HevKrRefPtr<KrxNurbsDiPar> made = Half(OnY, atStart);
        const HevKrRefPtr<KrxNurbsDiPar> half = acrossV ? Transposed(*made) : made;
        CRhinoObject* object = AddSurface(half);
        ASSERT_NE(object, nullptr);
        List()->SetInt(W(u"MeshSymmetryPlaneXYZ"), 1);
        List()->SetBool(W(u"MeshSymmetry"), false);
        Read({object});
        const int slot = op->GetFaceSlotCount() - 1;
        ASSERT_TRUE(op->IsSlotActive(slot));
        Run(38);
        EXPECT_FALSE(Posted("SymmetryError"));
        EXPECT_TRUE(List()->GetBool(W(u"MeshSymmetry")));
        const HevKrRefPtr<KrxNurbsDiPar> result = op->GetSlotSurface(slot);
        ASSERT_TRUE(result);
        ASSERT_NE(result.Get(), half.Get());

        // Every control point's mirror image about y = 0 is a control point.
        std::string why;
        EXPECT_TRUE(NetMirrorsOntoItself(*result, Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0), 1e-12, &why)) << why;

        // It covers the half: the half's points lie within the fitting
        // tolerance of the result.
        double worst = 0.0;
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) worst = std::max(worst, BruteDistance(*result, Eval(*half, i / 10.0, j / 10.0)));
        EXPECT_LE(worst, 0.01);

        // The half's directions are kept: where a point of the half lies on
        // the result, both parameter directions run the same way (the span
        // starts on the half's far edge and runs across in U; it is turned
        // back for a half starting on the plane and exchanged for a half
        // that reaches the plane in V).
        for (double t : {0.2, 0.5, 0.8}) {
            const double uv[2] = {t, 1.0 - 0.6 * t};
            double foot[2];
            BruteDistance(*result, Eval(*half, uv[0], uv[1]), foot);
            for (int k = 0; k < 2; ++k) {
                const Krx3DVector a = Unit(Partial(*half, uv[0], uv[1], k));
                const Krx3DVector b = Unit(Partial(*result, foot[0], foot[1], k));
                EXPECT_GT(a.Dot(b), 0.99) << t << " direction " << k;
            }
        }
        // The half's far edge is where the result starts or ends across the
        // plane; the result reaches the far edge of the mirror image.
        double u0, u1, v0, v1;
        result->GetDomain(u0, u1, v0, v1);
        const double hu = c.side == 3 ? 0.0 : (c.side == 0 ? 1.0 : 0.5);
        const double hv = c.side == 2 ? 0.0 : (c.side == 1 ? 1.0 : 0.5);
        const double ru = c.side == 3 ? u0 : (c.side == 0 ? u1 : 0.5 * (u0 + u1));
        const double rv = c.side == 2 ? v0 : (c.side == 1 ? v1 : 0.5 * (v0 + v1));
        const Krx3DPoint farEdge = Eval(*half, hu, hv);
        EXPECT_LE(Gap(farEdge, Eval(*result, ru, rv)), 0.01);
        const double mu = c.side == 3 ? u1 : (c.side == 0 ? u0 : ru);
        const double mv = c.side == 2 ? v1 : (c.side == 1 ? v0 : rv);
        EXPECT_LE(Gap(Krx3DPoint(farEdge[0], -farEdge[1], farEdge[2]), Eval(*result, mu, mv)), 0.01);
        // The net shown is the result's.
        HevKrRefPtr<KrxNurbsDiPar> shown;
        ASSERT_TRUE(HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 0)).GetSurface(shown));
        EXPECT_TRUE(shown->IsEqual(*result, 0.0));
        FreshOperator();
    }
}

struct RefusedSymmetryCase {
    const char* name;
    bool withDatum;
    double gap;
    int planeCode;
};

TEST_F(ModelingManyPointToolsTest, AHalfThatDoesNotEndOnThePlaneIsLeftAndTheErrorPosted) {
    const RefusedSymmetryCase cases[] = {
        {"no face slots", false, 0.0, 1},
        {"2.0 away from y = 0", true, 2.0, 1},
        {"an oblique plane (code 5)", true, 0.0, 5},
        {"a code outside the axes", true, 0.0, -3},
    };
    for (const RefusedSymmetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshOperator();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const HevKrRefPtr<KrxNurbsDiPar> half = Half(OnY, false, c.gap);
        if (c.withDatum) {
            CRhinoObject* object = AddSurface(half);
            ASSERT_NE(object, nullptr);
            Read({object});
        }
        List()->SetInt(W(u"MeshSymmetryPlaneXYZ"), c.planeCode);
        const HevKrRefPtr<KrxNurbsDiPar> before = c.withDatum ? op->GetSlotSurface(0) : HevKrRefPtr<KrxNurbsDiPar>();
        const HevKrRefPtr<HevKrTopObject> body = c.withDatum ? op->GetSlotBody(0) : HevKrRefPtr<HevKrTopObject>();
        Run(38);
        EXPECT_TRUE(Posted("SymmetryError"));
        EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 1);
        EXPECT_FALSE(List()->GetBool(W(u"MeshSymmetry")));
        if (c.withDatum) {
            EXPECT_EQ(op->GetSlotSurface(0).Get(), before.Get());
            EXPECT_EQ(op->GetSlotBody(0).Get(), body.Get());
            EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*half, 0.0));
        }
    }
}

TEST_F(ModelingManyPointToolsTest, AnInactiveSlotIsNeverMadeSymmetric) {
    // The active datum and, read as a matching's sides only, two halves
    // that touch the plane as well.
    auto shifted = [](double dx) {
        return [dx](double a, double b, double h) { return Krx3DPoint(b + dx, -a, h); };
    };
    CRhinoObject* active = AddSurface(Half(OnY));
    CRhinoObject* matched = AddSurface(Half(shifted(20.0)));
    CRhinoObject* reference = AddSurface(Half(shifted(40.0)));
    ASSERT_TRUE(active && matched && reference);
    AddMatching(matched, reference, 0);
    List()->SetInt(W(u"MeshSymmetryPlaneXYZ"), 1);
    Read({active});
    ASSERT_EQ(op->GetFaceSlotCount(), 3);
    ASSERT_TRUE(op->IsSlotActive(0));
    ASSERT_FALSE(op->IsSlotActive(1));
    ASSERT_FALSE(op->IsSlotActive(2));
    const HevKrRefPtr<KrxNurbsDiPar> first = op->GetSlotSurface(1), second = op->GetSlotSurface(2);
    Run(38);
    EXPECT_FALSE(Posted("SymmetryError"));
    EXPECT_EQ(op->GetSlotSurface(1).Get(), first.Get());
    EXPECT_EQ(op->GetSlotSurface(2).Get(), second.Get());
    EXPECT_EQ(op->GetSlotSurface(0)->GetNumberOfControlPointsU(), 7);

    // Only inactive halves: nothing becomes symmetric.
    FreshOperator();
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    AddMatching(matched, reference, 0);
    List()->SetInt(W(u"MeshSymmetryPlaneXYZ"), 1);
    op->SetControlPointMatching(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 2);
    const HevKrRefPtr<KrxNurbsDiPar> alone = op->GetSlotSurface(0);
    Run(38);
    EXPECT_TRUE(Posted("SymmetryError"));
    EXPECT_EQ(op->GetSlotSurface(0).Get(), alone.Get());
}

TEST_F(ModelingManyPointToolsTest, AConstructionPlaneGivenAsSymmetryPlaneWins) {
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    const int index = planes.AddPlane(ON_Plane(ON_3dPoint(3, 0, 0), ON_3dVector(1, 0, 0)));
    ASSERT_GE(index, 0);
    auto usePlane = [&] {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(W(u"SymmetryPlane"), found);
        auto* input = dynamic_cast<HevKrFeatureInput*>(found.Get());
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetStoredCPlaneIndex(index);
        input->AddBRepAccess(item.Get());
        // The axis plane the code names is y = 0.
        List()->SetInt(W(u"MeshSymmetryPlaneXYZ"), 1);
    };

    // A half ending on x = 3 becomes symmetric about x = 3.
    CRhinoObject* onX = AddSurface(Half(OnX3));
    ASSERT_NE(onX, nullptr);
    usePlane();
    Read({onX});
    Run(38);
    EXPECT_FALSE(Posted("SymmetryError"));
    const HevKrRefPtr<KrxNurbsDiPar> result = op->GetSlotSurface(0);
    std::string why;
    EXPECT_TRUE(NetMirrorsOntoItself(*result, Krx3DPoint(3, 0, 0), Krx3DVector(1, 0, 0), 1e-12, &why)) << why;
    double u0, u1, v0, v1;
    result->GetDomain(u0, u1, v0, v1);
    EXPECT_NEAR(Eval(*result, u0, v0)[0] + Eval(*result, u1, v0)[0], 6.0, 1e-9);

    // A half ending on y = 0 is not mirrored about it while the
    // construction plane is given.
    FreshOperator();
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    const HevKrRefPtr<KrxNurbsDiPar> half = Half(OnY);
    CRhinoObject* onY = AddSurface(half);
    usePlane();
    Read({onY});
    Run(38);
    EXPECT_TRUE(Posted("SymmetryError"));
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*half, 0.0));
    planes.Remove(index);
}

// ---------------------------------------------------------------- scaling

// A bicubic over 4 x 4 control points (10 i / 3, 3 j, 0.2 j^2 + 0.1 i j):
// its point (3, 0) is (10, 0, 0).
HevKrRefPtr<KrxNurbsDiPar> ScalePatch() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, 4), Knots(4, 4), 3, false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s->SetControlPoint(i, j, Krx3DPoint(10.0 * i / 3.0, 3.0 * j, 0.2 * j * j + 0.1 * i * j));
    return s;
}

KrxNurbsMonoForm ScaleCurve() {
    const std::vector<double> polygon = {1, 8, 2, 4, 9, 3, 7, 8, 1, 9, 10, 2};
    return KrxNurbsMonoForm(polygon, Knots(4, 4), 3, 1, false);
}

class ModelingScaleTest : public ModelingManyPointToolsTest {
protected:
    void SetUp() override {
        ModelingManyPointToolsTest::SetUp();
        patch = ScalePatch();
        curve = std::make_unique<KrxNurbsMonoForm>(ScaleCurve());
        CRhinoObject* face = AddSurface(patch);
        CRhinoObject* wire = AddCurve(*curve);
        ASSERT_TRUE(face && wire);
        Read({face, wire});
        ASSERT_EQ(op->GetFaceSlotCount(), 2);
        ASSERT_TRUE(op->GetSlotSurface(0));
        ASSERT_TRUE(op->GetSlotCurve(1));
    }
    void Centre(const Krx3DPoint& c, bool uniform) {
        HevKrRefPtr<HevKrParValue> centre = Value(u"ScaleCenter");
        ASSERT_TRUE(centre);
        HevKrParValueAccess(centre).SetPoint(c);
        List()->SetBool(W(u"Scale3D"), uniform);
    }
    // The dialog's drag of the surface net's point (u, v) to `to`.
    void Drag(int u, int v, const Krx3DPoint& to) {
        HevKrParNurbsDiParAccess access(Element(u"ControlPtNurbsSurfaces", 0));
        HevKrRefPtr<KrxNurbsDiPar> net;
        ASSERT_TRUE(access.GetSurface(net));
        net->SetControlPoint(u, v, to);
        access.SetSurface(net, false);
        access.SetCurrentPosition(u, v);
    }
    void SelectPoints(const std::vector<int>& indices) {
        std::vector<bool> flags(16, false);
        for (int k : indices) flags[k] = true;
        HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 0)).SetFixSelection(flags);
    }
    Krx3DPoint CurvePoint(int k) const {
        Krx3DPoint p;
        dynamic_cast<const KrxNurbsMonoForm&>(*op->GetSlotCurve(1)).GetControlPoint(0, k, p);
        return p;
    }
    Krx3DPoint OriginalCurvePoint(int k) const {
        Krx3DPoint p;
        curve->GetControlPoint(0, k, p);
        return p;
    }
    void ExpectUnchanged() {
        EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*patch, 0.0));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Gap(CurvePoint(k), OriginalCurvePoint(k)), 0.0) << k;
    }

    HevKrRefPtr<KrxNurbsDiPar> patch;
    std::unique_ptr<KrxNurbsMonoForm> curve;
};

struct ScaleCase {
    const char* name;
    bool uniform;
    Krx3DPoint centre;
    Krx3DPoint to;
};

TEST_F(ModelingScaleTest, TheDraggedPointsFactorScalesEveryPointOfEveryActiveSlot) {
    // Po = (10, 0, 0). Uniform: Pn's foot on the line from the centre
    // through Po lies at twice Po's distance. Along the drag (10, 0, 0) the
    // distances from the plane x = centre x double.
    const ScaleCase cases[] = {
        {"uniform about the origin", true, Krx3DPoint(0, 0, 0), Krx3DPoint(20, 5, 0)},
        // Po - C = (8, -1, 0): 2 (Po - C) + C = (18, -1, 0), plus (1, 8, 0) / 2
        // across the line.
        {"uniform about (2, 1, 0)", true, Krx3DPoint(2, 1, 0), Krx3DPoint(18.5, 3, 0)},
        {"along x about the origin", false, Krx3DPoint(0, 0, 0), Krx3DPoint(20, 0, 0)},
        // Along x from the plane x = 4: 6 becomes 12.
        {"along x about (4, 7, 1)", false, Krx3DPoint(4, 7, 1), Krx3DPoint(16, 0, 0)},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Centre(c.centre, c.uniform);
        Drag(3, 0, c.to);
        Run(32);
        const double h = 2.0;
        auto expected = [&](const Krx3DPoint& p) {
            if (c.uniform) {
                return Krx3DPoint(c.centre[0] + h * (p[0] - c.centre[0]), c.centre[1] + h * (p[1] - c.centre[1]),
                                  c.centre[2] + h * (p[2] - c.centre[2]));
            }
            return Krx3DPoint(c.centre[0] + h * (p[0] - c.centre[0]), p[1], p[2]);
        };
        const HevKrRefPtr<KrxNurbsDiPar> scaled = op->GetSlotSurface(0);
        ASSERT_TRUE(scaled);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const Krx3DPoint want = expected(ControlPoint(*patch, i, j));
                EXPECT_LE(Gap(ControlPoint(*scaled, i, j), want), 1e-12) << i << ',' << j;
            }
        for (int k = 0; k < 4; ++k) EXPECT_LE(Gap(CurvePoint(k), expected(OriginalCurvePoint(k))), 1e-12) << k;
        // The dragged point: uniformly at twice its distance, not where it
        // was dragged; along the drag where it was dragged.
        const Krx3DPoint dragged = ControlPoint(*scaled, 3, 0);
        if (c.uniform) {
            EXPECT_LE(Gap(dragged, expected(Krx3DPoint(10, 0, 0))), 1e-12);
        } else {
            EXPECT_LE(Gap(dragged, c.to), 1e-12);
        }
        // The net shown is the scaled one.
        HevKrRefPtr<KrxNurbsDiPar> shown;
        ASSERT_TRUE(HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 0)).GetSurface(shown));
        EXPECT_TRUE(shown->IsEqual(*scaled, 0.0));
        TearDown();
    }
    SetUp();
}

TEST_F(ModelingScaleTest, ADraggedCurvePointGivesTheFactorToo) {
    // The curve's last point (9, 10, 2) dragged to twice its place plus
    // (1, -0.9, 0) across its line from the origin: h = 2.
    Centre(Krx3DPoint(0, 0, 0), true);
    HevKrParCurveAccess access(Element(u"ControlPtNurbsCurves", 0));
    HevKrRefPtr<KrxCurve> read;
    ASSERT_TRUE(access.GetCurve(read));
    auto* polygon = dynamic_cast<KrxNurbsMonoForm*>(read.Get());
    ASSERT_NE(polygon, nullptr);
    polygon->SetControlPoint(0, 3, Krx3DPoint(19, 19.1, 4));
    access.SetCurve(read, true);
    access.SetCurrentPosition(3);
    Run(32);
    for (int k = 0; k < 4; ++k) {
        const Krx3DPoint p = OriginalCurvePoint(k);
        EXPECT_LE(Gap(CurvePoint(k), Krx3DPoint(2 * p[0], 2 * p[1], 2 * p[2])), 1e-12) << k;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const Krx3DPoint p = ControlPoint(*patch, i, j);
            EXPECT_LE(Gap(ControlPoint(*op->GetSlotSurface(0), i, j), Krx3DPoint(2 * p[0], 2 * p[1], 2 * p[2])), 1e-12);
        }
}

TEST_F(ModelingScaleTest, ADragAcrossTheCentreOrATinyFactorScalesNothing) {
    const ScaleCase cases[] = {
        {"along x across the plane x = 0", false, Krx3DPoint(0, 0, 0), Krx3DPoint(-5, 0, 0)},
        {"uniform with the foot beyond the centre", true, Krx3DPoint(0, 0, 0), Krx3DPoint(-20, 5, 0)},
        // Factor 0.0005 both ways.
        {"uniform, factor 0.0005", true, Krx3DPoint(0, 0, 0), Krx3DPoint(0.005, 3, 0)},
        {"along x, factor 0.0005", false, Krx3DPoint(0, 0, 0), Krx3DPoint(0.005, 0, 0)},
        {"not a number", true, Krx3DPoint(0, 0, 0), Krx3DPoint(std::nan(""), 0, 0)},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Centre(c.centre, c.uniform);
        Drag(3, 0, c.to);
        const HevKrRefPtr<HevKrTopObject> body = op->GetSlotBody(0);
        Run(32);
        ExpectUnchanged();
        EXPECT_EQ(op->GetSlotBody(0).Get(), body.Get());
        // The dragged net shows the slot's points again: a later run does
        // not take the bare drag for an edit.
        HevKrRefPtr<KrxNurbsDiPar> shown;
        ASSERT_TRUE(HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 0)).GetSurface(shown));
        EXPECT_TRUE(shown->IsEqual(*patch, 0.0));
        TearDown();
    }
    SetUp();
}

TEST_F(ModelingScaleTest, ADragWhoseChangeMarksWereClearedStillScalesOnce) {
    // The dialog's copy hands the nets over without their change marks: the
    // dragged element is the one whose net is no longer its slot's.
    Centre(Krx3DPoint(0, 0, 0), true);
    Drag(3, 0, Krx3DPoint(20, 5, 0));
    Array(u"ControlPtNurbsSurfaces")->ClearModified();
    Array(u"ControlPtNurbsCurves")->ClearModified();
    const auto expectDoubled = [&](const char* when) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const Krx3DPoint p = ControlPoint(*patch, i, j);
                EXPECT_LE(Gap(ControlPoint(*op->GetSlotSurface(0), i, j), Krx3DPoint(2 * p[0], 2 * p[1], 2 * p[2])),
                          1e-12)
                    << when << ' ' << i << ',' << j;
            }
    };
    Run(32);
    expectDoubled("after the drag");
    // Run again with nothing dragged: the shown net is the slot's, nothing
    // scales a second time.
    Run(32);
    expectDoubled("after a second run");
}

TEST_F(ModelingScaleTest, TwoSelectedPointsLimitTheScalingToThemOneDoesNot) {
    // One selected point: every point scales.
    Centre(Krx3DPoint(0, 0, 0), true);
    SelectPoints({1 * 4 + 1});
    Drag(3, 0, Krx3DPoint(20, 5, 0));
    Run(32);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const Krx3DPoint p = ControlPoint(*patch, i, j);
            EXPECT_LE(Gap(ControlPoint(*op->GetSlotSurface(0), i, j), Krx3DPoint(2 * p[0], 2 * p[1], 2 * p[2])), 1e-12);
        }
    EXPECT_LE(Gap(CurvePoint(2), Krx3DPoint(14, 16, 2)), 1e-12);

    // Two: the dragged point (3, 0) and (0, 3) scale, nothing else.
    TearDown();
    SetUp();
    Centre(Krx3DPoint(0, 0, 0), true);
    SelectPoints({3 * 4 + 0, 0 * 4 + 3});
    Drag(3, 0, Krx3DPoint(20, 5, 0));
    Run(32);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const Krx3DPoint p = ControlPoint(*patch, i, j);
            const bool selected = (i == 3 && j == 0) || (i == 0 && j == 3);
            const Krx3DPoint want = selected ? Krx3DPoint(2 * p[0], 2 * p[1], 2 * p[2]) : p;
            EXPECT_LE(Gap(ControlPoint(*op->GetSlotSurface(0), i, j), want), 1e-12) << i << ',' << j;
        }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Gap(CurvePoint(k), OriginalCurvePoint(k)), 0.0) << k;
}

// The area of the body's one face by BRepGProp on the border's conversion of
// the stand-in B-rep behind it; -1 without one.
double ToolFaceArea(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrRefPtr<HevKrTopFace> face = modeling_test::OnlyFace(object);
    HevKrTopFaceImpl* impl = face ? face->GetFaceImpl() : nullptr;
    const ON_BrepFace* host = impl != nullptr ? CastGeometryRef<ON_BrepFace>(impl->GetONObject()).object : nullptr;
    if (host == nullptr || host->Brep() == nullptr) return -1.0;
    TopoDS_Shape shape;
    if (!zh::ToShape(*host->Brep(), 1e-6, shape)) return -1.0;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, 1e-9);
    return props.Mass();
}

TEST_F(ModelingManyPointToolsTest, AScaledTrimmedFaceKeepsItsTrims) {
    // Scaling by 2 in 3D keeps the trims in parameter space: the face's area
    // grows by 2^2.
    const HevKrRefPtr<KrxNurbsDiPar> patch = ScalePatch();
    const OrvaneTestBreps::Loop outer =
        modeling_test::PolygonLoop({{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.5}, {0.5, 1.0}, {0.0, 1.0}});
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(modeling_test::TrimmedFace(*patch, {outer}));
    Read({Doc()->AddBrepObject(*twins.brep)});
    ASSERT_EQ(op->GetFaceSlotCount(), 1);
    const double before = ToolFaceArea(op->GetSlotBody(0));
    ASSERT_GT(before, 0.0);
    HevKrRefPtr<HevKrParValue> centre = Value(u"ScaleCenter");
    HevKrParValueAccess(centre).SetPoint(Krx3DPoint(0, 0, 0));
    List()->SetBool(W(u"Scale3D"), true);
    HevKrParNurbsDiParAccess access(Element(u"ControlPtNurbsSurfaces", 0));
    HevKrRefPtr<KrxNurbsDiPar> net;
    ASSERT_TRUE(access.GetSurface(net));
    net->SetControlPoint(3, 0, Krx3DPoint(20, 5, 0));
    access.SetSurface(net, false);
    access.SetCurrentPosition(3, 0);
    Run(32);
    HevKrRefPtr<HevKrTopFace> face = modeling_test::OnlyFace(op->GetSlotBody(0));
    ASSERT_TRUE(face);
    EXPECT_FALSE(face->IsUntrimmed(true, 0.001));
    EXPECT_NEAR(ToolFaceArea(op->GetSlotBody(0)), 4.0 * before, 1e-6 * before);
    EXPECT_LE(Gap(ControlPoint(*op->GetSlotSurface(0), 2, 2), Krx3DPoint(40.0 / 3.0, 12, 2.4)), 1e-12);
}

TEST_F(ModelingManyPointToolsTest, InactiveSlotsAreNeitherScaledNorMovedByTheCompass) {
    // The datum and, read as a matching's sides only, two more patches.
    const HevKrRefPtr<KrxNurbsDiPar> patch = ScalePatch();
    CRhinoObject* datum = AddSurface(patch);
    CRhinoObject* matched = AddSurface(ScalePatch());
    CRhinoObject* reference = AddSurface(ScalePatch());
    ASSERT_TRUE(datum && matched && reference);
    AddMatching(matched, reference, 0);
    Read({datum});
    ASSERT_EQ(op->GetFaceSlotCount(), 3);
    ASSERT_FALSE(op->IsSlotActive(1));
    ASSERT_FALSE(op->IsSlotActive(2));
    const HevKrRefPtr<KrxNurbsDiPar> first = op->GetSlotSurface(1), second = op->GetSlotSurface(2);

    HevKrRefPtr<HevKrParValue> centre = Value(u"ScaleCenter");
    HevKrParValueAccess(centre).SetPoint(Krx3DPoint(0, 0, 0));
    List()->SetBool(W(u"Scale3D"), true);
    HevKrParNurbsDiParAccess access(Element(u"ControlPtNurbsSurfaces", 0));
    HevKrRefPtr<KrxNurbsDiPar> net;
    ASSERT_TRUE(access.GetSurface(net));
    net->SetControlPoint(3, 0, Krx3DPoint(20, 5, 0));
    access.SetSurface(net, false);
    access.SetCurrentPosition(3, 0);
    Run(32);
    EXPECT_LE(Gap(ControlPoint(*op->GetSlotSurface(0), 1, 1), Krx3DPoint(20.0 / 3.0, 6, 0.6)), 1e-12);
    EXPECT_EQ(op->GetSlotSurface(1).Get(), first.Get());
    EXPECT_EQ(op->GetSlotSurface(2).Get(), second.Get());

    HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 0)).SetFixSelection(std::vector<bool>(16, true));
    op->SetTransformation(Krx3DVector(1, 2, 3), Krx3x3Matrix(), Krx3DPoint(0, 0, 0));
    List()->SetInt(W(u"ProjectOnCompass"), 0);
    Run(31);
    EXPECT_LE(Gap(ControlPoint(*op->GetSlotSurface(0), 1, 1), Krx3DPoint(20.0 / 3.0 + 1, 8, 3.6)), 1e-12);
    EXPECT_EQ(op->GetSlotSurface(1).Get(), first.Get());
    EXPECT_EQ(op->GetSlotSurface(2).Get(), second.Get());
}

// ---------------------------------------------------------------- compass

// The compass: a tilted frame at (1, 2, 3) with X along (1, 1, 0) and Y
// along (-1, 1, 1).
const Krx3DPoint kCompassOrigin(1, 2, 3);
Krx3DVector CompassX() { return Unit(Krx3DVector(1, 1, 0)); }
Krx3DVector CompassY() { return Unit(Krx3DVector(-1, 1, 1)); }
Krx3DVector CompassNormal() { return CompassX().Cross(CompassY()); }

// The selected points of the 4 x 4 net, row by row (u times 4 plus v).
const std::vector<int> kCompassSelection = {0 * 4 + 1, 1 * 4 + 2, 2 * 4 + 0, 3 * 4 + 3};

bool CompassSelected(int i, int j) {
    for (int k : kCompassSelection)
        if (k == i * 4 + j) return true;
    return false;
}

class ModelingCompassTest : public ModelingManyPointToolsTest {
protected:
    void SetUp() override {
        ModelingManyPointToolsTest::SetUp();
        patch = ScalePatch();
        CRhinoObject* face = AddSurface(patch);
        ASSERT_NE(face, nullptr);
        Read({face});
        ASSERT_EQ(op->GetFaceSlotCount(), 1);
        std::vector<bool> flags(16, false);
        for (int k : kCompassSelection) flags[k] = true;
        HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 0)).SetFixSelection(flags);
        HevKrRefPtr<HevKrParValue> compass = Compass();
        ASSERT_TRUE(compass);
        HevKrParValueAccess(compass).SetPlane(KrxMatPlane(kCompassOrigin, CompassX(), CompassY()));
    }
    HevKrRefPtr<HevKrParValue> Compass() const { return Value(u"TransformationPlane"); }
    KrxMatPlane CompassPlane() const {
        HevKrRefPtr<HevKrParValue> compass = Compass();
        return HevKrParValueAccess(compass).GetPlane();
    }
    void Project(int code) {
        List()->SetInt(W(u"ProjectOnCompass"), code);
        Run(31);
        EXPECT_EQ(List()->GetInt(W(u"ProjectOnCompass")), 0);
    }
    // Every selected point where `moved` puts it, every other one where it
    // was.
    template <typename Move>
    void ExpectSelectedMoved(Move moved) {
        const HevKrRefPtr<KrxNurbsDiPar> now = op->GetSlotSurface(0);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const Krx3DPoint p = ControlPoint(*patch, i, j);
                const Krx3DPoint want = CompassSelected(i, j) ? moved(p) : p;
                EXPECT_LE(Gap(ControlPoint(*now, i, j), want), 1e-12) << i << ',' << j;
            }
    }

    HevKrRefPtr<KrxNurbsDiPar> patch;
};

TEST_F(ModelingCompassTest, TheCompassMotionMovesTheSelectedPointsRigidly) {
    // R = Rz(30 deg) Rx(20 deg), as a product written out here.
    const double a = 30.0 * kPi / 180.0, b = 20.0 * kPi / 180.0;
    const double rz[3][3] = {{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}};
    const double rx[3][3] = {{1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}};
    double r[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += rz[i][k] * rx[k][j];
    const Krx3x3Matrix rotation(r[0][0], r[0][1], r[0][2], r[1][0], r[1][1], r[1][2], r[2][0], r[2][1], r[2][2]);
    const Krx3DVector t(0.5, -2.0, 1.25);
    const Krx3DPoint c(4, 3, 1);
    op->SetTransformation(t, rotation, c);
    Project(0);
    ExpectSelectedMoved([&](const Krx3DPoint& p) {
        double q[3];
        for (int i = 0; i < 3; ++i) {
            q[i] = c[i] + t[i];
            for (int k = 0; k < 3; ++k) q[i] += r[i][k] * (p[k] - c[k]);
        }
        return Krx3DPoint(q[0], q[1], q[2]);
    });
    // The motion is used up: the same code again moves nothing more.
    const HevKrRefPtr<KrxNurbsDiPar> moved = op->GetSlotSurface(0);
    Project(0);
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*moved, 0.0));
    // The net shown follows.
    HevKrRefPtr<KrxNurbsDiPar> shown;
    ASSERT_TRUE(HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 0)).GetSurface(shown));
    EXPECT_TRUE(shown->IsEqual(*op->GetSlotSurface(0), 0.0));
}

TEST_F(ModelingCompassTest, AMotionThatIsNotANumberMovesNothing) {
    op->SetTransformation(Krx3DVector(std::nan(""), 0, 0), Krx3x3Matrix(), Krx3DPoint(0, 0, 0));
    const HevKrRefPtr<KrxNurbsDiPar> before = op->GetSlotSurface(0);
    Project(0);
    EXPECT_EQ(op->GetSlotSurface(0).Get(), before.Get());
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*patch, 0.0));
}

TEST_F(ModelingCompassTest, TheSelectedPointsGoOntoTheCompassAxesOrPlane) {
    const Krx3DPoint& o = kCompassOrigin;
    auto footOn = [&](const Krx3DVector& axis) {
        return [axis, o](const Krx3DPoint& p) { return o + axis * (p - o).Dot(axis); };
    };
    auto ontoPlane = [o](const Krx3DPoint& p) { return p - CompassNormal() * (p - o).Dot(CompassNormal()); };
    struct Case {
        int code;
        std::function<Krx3DPoint(const Krx3DPoint&)> moved;
    };
    const Case cases[] = {
        {1, footOn(CompassX())}, {2, footOn(CompassY())}, {3, footOn(CompassNormal())},
        {4, ontoPlane},          {7, ontoPlane},          {12, ontoPlane},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        Project(c.code);
        ExpectSelectedMoved(c.moved);
        // The compass itself stays.
        Krx3DPoint origin;
        CompassPlane().GetOrigin(origin);
        EXPECT_LE(Gap(origin, o), 1e-12);
        TearDown();
    }
    SetUp();
}

TEST_F(ModelingCompassTest, FourSelectedPointsAlignTheCompassToTheirPlane) {
    // The four selected points of the net moved onto z = 0.3 x + 0.2 y + 1
    // (the net the user sees; the tool reads it from there).
    HevKrParNurbsDiParAccess access(Element(u"ControlPtNurbsSurfaces", 0));
    HevKrRefPtr<KrxNurbsDiPar> net;
    ASSERT_TRUE(access.GetSurface(net));
    std::vector<Krx3DPoint> points;
    for (int k : kCompassSelection) {
        Krx3DPoint p = ControlPoint(*net, k / 4, k % 4);
        p = Krx3DPoint(p[0], p[1], 0.3 * p[0] + 0.2 * p[1] + 1.0);
        net->SetControlPoint(k / 4, k % 4, p);
        points.push_back(p);
    }
    access.SetSurface(net, false);
    const HevKrRefPtr<KrxNurbsDiPar> before = op->GetSlotSurface(0);
    Project(5);
    EXPECT_EQ(op->GetSlotSurface(0).Get(), before.Get());

    // The least-squares plane z = a x + b y + c of the four points, from the
    // normal equations solved by Cramer's rule.
    double sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0, sxz = 0, syz = 0, sz = 0;
    for (const Krx3DPoint& p : points) {
        sxx += p[0] * p[0], sxy += p[0] * p[1], syy += p[1] * p[1], sx += p[0], sy += p[1];
        sxz += p[0] * p[2], syz += p[1] * p[2], sz += p[2];
    }
    const double n = static_cast<double>(points.size());
    auto det3 = [](double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    double m[3][3] = {{sxx, sxy, sx}, {sxy, syy, sy}, {sx, sy, n}};
    const double rhs[3] = {sxz, syz, sz};
    const double d = det3(m);
    double coefficients[3];
    for (int k = 0; k < 3; ++k) {
        double mk[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) mk[i][j] = j == k ? rhs[i] : m[i][j];
        coefficients[k] = det3(mk) / d;
    }
    const Krx3DVector normal = Unit(Krx3DVector(-coefficients[0], -coefficients[1], 1.0));
    const Krx3DPoint onPlane(0.0, 0.0, coefficients[2]);
    const Krx3DPoint foot = kCompassOrigin - normal * (kCompassOrigin - onPlane).Dot(normal);

    const KrxMatPlane aligned = CompassPlane();
    Krx3DVector got;
    Krx3DPoint origin;
    aligned.GetNormal(got);
    aligned.GetOrigin(origin);
    EXPECT_LE(got.Cross(normal).Length(), 1e-9);
    EXPECT_LE(Gap(origin, foot), 1e-9);
    for (const Krx3DPoint& p : points) EXPECT_LE(std::fabs(aligned.SignedDistanceTo(p)), 1e-9);
}

TEST_F(ModelingCompassTest, FewerThanThreeSelectedPointsLeaveTheCompass) {
    std::vector<bool> flags(16, false);
    flags[5] = flags[6] = true;
    HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 0)).SetFixSelection(flags);
    Project(5);
    Krx3DPoint origin;
    Krx3DVector normal;
    CompassPlane().GetOrigin(origin);
    CompassPlane().GetNormal(normal);
    EXPECT_LE(Gap(origin, kCompassOrigin), 1e-12);
    EXPECT_LE(normal.Cross(CompassNormal()).Length(), 1e-12);
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*patch, 0.0));
}

TEST_F(ModelingCompassTest, TheCompassPlaneBecomesTheConstructionPlane) {
    Project(6);
    ASSERT_NE(RhinoApp().ActiveView(), nullptr);
    const ON_Plane& plane = RhinoApp().ActiveView()->ActiveViewport().ConstructionPlane().m_plane;
    const Krx3DVector x = CompassX(), y = CompassY();
    EXPECT_LE(Gap(Krx3DPoint(plane.origin.x, plane.origin.y, plane.origin.z), kCompassOrigin), 1e-12);
    EXPECT_LE((Krx3DVector(plane.xaxis.x, plane.xaxis.y, plane.xaxis.z) - x).Length(), 1e-12);
    EXPECT_LE((Krx3DVector(plane.yaxis.x, plane.yaxis.y, plane.yaxis.z) - y).Length(), 1e-12);
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*patch, 0.0));
}

TEST_F(ModelingManyPointToolsTest, WithoutFaceSlotsScalingAndTheCompassDoNothing) {
    ASSERT_EQ(op->GetFaceSlotCount(), 0);
    List()->SetBool(W(u"Scale3D"), true);
    Run(32);
    for (int code : {0, 3, 5}) {
        List()->SetInt(W(u"ProjectOnCompass"), code);
        Run(31);
        EXPECT_EQ(List()->GetInt(W(u"ProjectOnCompass")), 0);
    }
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
}

TEST(ModelingManyPointToolsMessages, TheSymmetryErrorHasATextInBothLanguages) {
    const auto english =
        orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "english" / "ZorModelingCmdDlgWnd.ZorNls");
    const auto german = orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "german" / "ZorModelingCmdDlgWnd.ZorNls");
    ASSERT_EQ(english.count("SymmetryError"), 1u);
    ASSERT_EQ(german.count("SymmetryError"), 1u);
    EXPECT_FALSE(english.find("SymmetryError")->second.empty());
    EXPECT_NE(english.find("SymmetryError")->second, german.find("SymmetryError")->second);
}

}  // namespace ModelingManyPointTools

namespace ModelingManyPointTools {

// A dome cut through its top by the plane y = 0: columns along x from 40 to
// 80, rows of constant y at 0, 10, 20, 30 (raised by `lift`); the first two
// rows at one height, so that it leaves the plane level, the middle columns
// 6 higher than the outer ones' 3. Across the plane it continues as
// 1 - 3t^2 + 2|t|^3, which no single polynomial follows.
HevKrRefPtr<KrxNurbsDiPar> CutDome(double lift) {
    auto half = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, 4), Knots(4, 4), 3, false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double bulge = (i == 1 || i == 2) ? 6.0 : 3.0;
            half->SetControlPoint(i, j, Krx3DPoint(40.0 + 40.0 * i / 3.0, lift + 10.0 * j, 20.0 + (j < 2 ? bulge : 0.0)));
        }
    return half;
}

TEST_F(ModelingManyPointToolsTest, ADomeCutThroughItsTopKeepsItsShapeOrIsRefused) {
    struct DomeCase {
        const char* name;
        double lift;
        bool made;
    };
    // Lifted 0.5, the edge still counts as on the plane (within 1.0), but
    // the half and its mirror image lie 1.0 apart there: no surface keeps
    // both, and the half stays as it was.
    const DomeCase cases[] = {{"edge on the plane", 0.0, true}, {"edge 0.5 off the plane", 0.5, false}};
    for (const DomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HevKrRefPtr<KrxNurbsDiPar> half = CutDome(c.lift);
        CRhinoObject* object = AddSurface(half);
        ASSERT_NE(object, nullptr);
        Read({object});
        // After reading: the detection sets its own plane code.
        List()->SetInt(W(u"MeshSymmetryPlaneXYZ"), 1);
        List()->SetBool(W(u"MeshSymmetry"), false);
        const int slot = op->GetFaceSlotCount() - 1;
        ASSERT_TRUE(op->IsSlotActive(slot));
        const HevKrRefPtr<KrxNurbsDiPar> before = op->GetSlotSurface(slot);
        ASSERT_TRUE(before);
        Run(38);
        const HevKrRefPtr<KrxNurbsDiPar> result = op->GetSlotSurface(slot);
        ASSERT_TRUE(result);
        if (!c.made) {
            EXPECT_TRUE(Posted("SymmetryError"));
            EXPECT_FALSE(List()->GetBool(W(u"MeshSymmetry")));
            EXPECT_TRUE(result->IsEqual(*before, 0.0));
            FreshOperator();
            continue;
        }
        EXPECT_FALSE(Posted("SymmetryError"));
        EXPECT_TRUE(List()->GetBool(W(u"MeshSymmetry")));
        std::string why;
        EXPECT_TRUE(NetMirrorsOntoItself(*result, Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0), 1e-12, &why)) << why;
        // The whole half, on a 21 x 21 grid, within the fitting tolerance of
        // the result, and so is its mirror image.
        double worst = 0.0, worstMirrored = 0.0;
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j) {
                const Krx3DPoint p = Eval(*half, i / 20.0, j / 20.0);
                worst = std::max(worst, BruteDistance(*result, p));
                worstMirrored = std::max(worstMirrored, BruteDistance(*result, Krx3DPoint(p[0], -p[1], p[2])));
            }
        EXPECT_LE(worst, 0.01);
        EXPECT_LE(worstMirrored, 0.01);
        // Its top on the plane: the middle of the cut edge, by the Bezier
        // sum 20 + (3 + 3 x 6 + 3 x 6 + 3) / 8 = 25.25.
        EXPECT_LE(BruteDistance(*result, Krx3DPoint(60.0, 0.0, 25.25)), 0.01);
        FreshOperator();
    }
}

}  // namespace ModelingManyPointTools
