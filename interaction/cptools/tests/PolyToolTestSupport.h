// What the poly tool tests share: a dialog parameter group holding a
// "NurbsCurve" list, curves written into it (3-D curves and curves on a
// bicubic support), and the same geometry built with OpenCASCADE for the
// checks.
#pragma once

#include <gtest/gtest.h>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParFactory.h"

namespace poly_tool_test {

// Starts from a null reference and returns whatever FindValue leaves in it, without looking at the
// call's own result. A caller that dereferences the answer at once, as StoreCurve does, relies on
// the key being in the list.
inline HevKrRefPtr<HevKrParValue> Value(const HevKrRefPtr<HevKrParList>& list, const char16_t* key) {
    HevKrRefPtr<HevKrParValue> v;
    list->FindValue(HevKrWString(key), v);
    return v;
}

// A clamped curve of the given order through the control points on
// [0, 1] with uniform inner knots.
inline KrxNurbsMonoForm MakeCurve(int order, const std::vector<Krx3DPoint>& points, int dimension = 3) {
    // Needs at least `order` points, so that spans is 1 or more and the division below is defined.
    // With order 4 and 6 points, spans is 3, the knots are 0, 1/3, 2/3, 1 and the multiplicities
    // 4, 1, 1, 4; their sum, 10, is points plus order.
    const int n = static_cast<int>(points.size());
    const int spans = n - order + 1;
    std::vector<double> knots;
    std::vector<int> multis;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        // Full multiplicity at both ends makes the curve start at the first control point and end
        // at the last. With a single span both knots are end knots, which gives a Bezier curve.
        multis.push_back(k == 0 || k == spans ? order : 1);
    }
    const KrxKnotVector kv(order, static_cast<int>(knots.size()), knots.data(), multis.data());
    std::vector<double> values;
    for (const Krx3DPoint& p : points) {
        values.push_back(p.GetX());
        values.push_back(p.GetY());
        // With dimension 2 the Z of each point is dropped and the values are packed in pairs,
        // which is the layout for a curve in a surface's (u, v) plane.
        if (dimension == 3) {
            values.push_back(p.GetZ());
        }
    }
    return KrxNurbsMonoForm(values, kv, dimension, 1, false);
}

// The bicubic support: one span on [0, 1] x [0, 1] over a gently curved
// 4 x 4 net (i along U, j along V) spanning 30 x 30.
inline std::vector<double> SupportNet() {
    // j runs fastest, three doubles per point, so point (i, j) starts at 3 * (i * 4 + j): (1, 2)
    // starts at 18 with x = 10 and y = 20.5. OcctSupport indexes the net by this rule, so a change
    // of loop order has to be made there too.
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.push_back(10.0 * i);
            net.push_back(10.0 * j + 0.5 * i);
            net.push_back(2.0 * std::sin(0.9 * i) * std::cos(0.7 * j) + 0.3 * i * j);
        }
    }
    return net;
}

// Two knots of multiplicity 4 make 8 in each direction, the 4 poles plus order 4 of a single cubic
// span. Net, knots and degree must stay equal to those of OcctSupport, or checks that compare the
// two surfaces no longer measure the same geometry.
inline KrxNurbsDiPar MakeSupport() {
    const double knots[] = {0.0, 1.0};
    const int multis[] = {4, 4};
    const KrxKnotVector ku(4, 2, knots, multis);
    const KrxKnotVector kv(4, 2, knots, multis);
    return KrxNurbsDiPar(SupportNet(), ku, kv, 3, false);
}

// The OpenCASCADE twin of MakeSupport, built from the same SupportNet. OpenCASCADE arrays here
// count from 1, hence the shifted indices, and the constructor takes the degree, 3, where
// KrxKnotVector takes the order, 4.
inline Handle(Geom_BSplineSurface) OcctSupport() {
    const std::vector<double> net = SupportNet();
    TColgp_Array2OfPnt poles(1, 4, 1, 4);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double* p = &net[3 * static_cast<size_t>(i * 4 + j)];
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
        }
    }
    TColStd_Array1OfReal k(1, 2);
    k.SetValue(1, 0.0);
    k.SetValue(2, 1.0);
    TColStd_Array1OfInteger m(1, 2);
    m.SetValue(1, 4);
    m.SetValue(2, 4);
    return new Geom_BSplineSurface(poles, k, k, m, m, 3, 3);
}

// Copies poles, distinct knots and multiplicities one for one, shifting from 0-based to 1-based
// indices. The result is a non-rational curve, as no weights are passed on.
inline Handle(Geom_BSplineCurve) Occt(const KrxNurbsMonoForm& c) {
    const int n = c.GetNumberOfControlPoints();
    TColgp_Array1OfPnt poles(1, n);
    for (int i = 0; i < n; ++i) {
        Krx3DPoint p;
        c.GetControlPoint(0, i, p);
        poles.SetValue(i + 1, gp_Pnt(p.GetX(), p.GetY(), p.GetZ()));
    }
    const KrxKnotVector& kv = c.GetKnotVectorConst();
    const int count = kv.GetNumberOfKnots();
    TColStd_Array1OfReal knots(1, count);
    TColStd_Array1OfInteger multis(1, count);
    for (int k = 0; k < count; ++k) {
        knots.SetValue(k + 1, kv.GetKnot(k));
        multis.SetValue(k + 1, kv.GetMultiplicity(k));
    }
    // OpenCASCADE raises a construction error unless the multiplicities of such a non-periodic
    // curve add up to poles + degree + 1. A MakeCurve result fits: 6 points of order 4 give 10 = 6
    // + 3 + 1.
    return new Geom_BSplineCurve(poles, knots, multis, c.GetOrder() - 1);
}

// A tool under a dialog root bound to a group that holds the curve list.
class PolyToolFixture : public ::testing::Test {
protected:
    // Leaves the tool unmade, because its flags differ from test to test; a test calls MakeTool
    // itself, before or after it stores a curve.
    void SetUp() override {
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsCurve"), curveList);
        ASSERT_TRUE(curveList);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        group->AddParameter(curveList);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    }
    void TearDown() override {
        // A test that never called MakeTool has no tool to disconnect. Otherwise the tool goes
        // first, then the root, and the fixture's reference to the tool is dropped last.
        if (tool) {
            tool->Disconnect();
        }
        root->Disconnect();
        tool.Reset();
    }
    // The tool is already a child when the root is connected to the group. With `connect` false
    // the tool sits in the tree without that call, and a test that wants the binding connects the
    // root itself.
    void MakeTool(bool bound = true, bool joined = false, bool connect = true) {
        tool = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), bound, joined);
        root->AddChild(tool.Get());
        if (connect) {
            root->Connect(group.Get());
        }
    }
    void StoreCurve(KrxNurbsMonoForm curve, int modellingType = 0) {
        HevKrParCurveAccess access(curveList);
        // A failing ASSERT leaves this helper, not the calling test, so the modelling type stays
        // unset while the test body goes on.
        ASSERT_TRUE(access.SetNurbsCurve(curve, false, false)) << access.GetLastError();
        Value(curveList, u"NurbsCrvModellingType")->SetInt(modellingType);
    }
    // `uvCurve` lies in the surface's parameter plane: on MakeSupport its points belong in [0, 1]
    // x [0, 1], and MakeCurve with dimension 2 builds such a curve.
    void StoreCurveOnSurface(const KrxNurbsMonoForm& uvCurve, const KrxNurbsDiPar& surface) {
        HevKrParCurveAccess access(curveList);
        const KrxNurbsPCurve curve(uvCurve, surface);
        ASSERT_TRUE(access.SetCurveOnSurface(curve, false)) << access.GetLastError();
    }
    // Hands the success flag back without asserting, so a test can also expect the read to fail.
    bool ReadStored(HevKrRefPtr<KrxCurve>& out) {
        HevKrParCurveAccess access(curveList);
        return access.GetCurve(out);
    }
    // Both checks are non-fatal, so after a failure the caller still gets a default-constructed
    // form. A null curve counts as kind 0; the test for kind 1 is what makes the downcast valid,
    // and the caller receives a copy.
    KrxNurbsMonoForm StoredMonoForm() {
        HevKrRefPtr<KrxCurve> c;
        EXPECT_TRUE(ReadStored(c));
        EXPECT_EQ(c ? c->GetKind() : 0, 1);
        return c && c->GetKind() == 1 ? KrxNurbsMonoForm(static_cast<KrxNurbsMonoForm&>(*c)) : KrxNurbsMonoForm();
    }

    HevKrRefPtr<HevKrParList> curveList;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DPolyTool> tool;
};

}  // namespace poly_tool_test
