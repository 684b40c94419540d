// What the poly tool drag, event and array tests share: a dialog group with
// a "NurbsCurve" list, curves written into it from plain arrays, the stored
// curve read back, and the kernel's global closest point on a curve.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParFactory.h"

namespace poly_drag_test {

// A clamped curve of the given order over [0, 1] with uniform inner knots.
inline HevKrRefPtr<KrxNurbsMonoForm> MakeCurve(int order, const std::vector<Krx3DPoint>& points) {
    const int n = static_cast<int>(points.size());
    const int spans = n - order + 1;
    std::vector<double> knots;
    std::vector<int> multis;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        multis.push_back(k == 0 || k == spans ? order : 1);
    }
    KrxKnotVector vector(order, static_cast<int>(knots.size()), knots.data(), multis.data());
    std::vector<double> values;
    for (const Krx3DPoint& p : points) {
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, vector, 3, 1, false);
}

// A cubic of six points in the plane z = 10, bent in y.
inline std::vector<Krx3DPoint> SixPoints() {
    return {Krx3DPoint(0, 0, 10),  Krx3DPoint(10, 6, 10),  Krx3DPoint(20, -3, 10),
            Krx3DPoint(30, 8, 10), Krx3DPoint(40, 2, 10), Krx3DPoint(52, 9, 10)};
}

inline Krx3DPoint At(const KrxCurve& curve, double t) {
    double p[3];
    curve.Evaluate(t, p);
    return Krx3DPoint(p);
}

// The distance of a point from the curve over its domain, by the kernel's
// global nearest-point search.
inline double DistanceToCurve(KrxCurve& curve, const Krx3DPoint& point) {
    KrxNormalProjOnCrv projection(&curve);
    projection.SetSearchBounds(curve.GetStartParameter(), curve.GetEndParameter());
    double t = 0.0;
    projection.ProjectPoint(point, t);
    t = std::min(std::max(t, curve.GetStartParameter()), curve.GetEndParameter());
    return At(curve, t).DistanceTo(point);
}

// A tool under a dialog root bound to a group that holds the curve list.
class PolyDragFixture : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsCurve"), curveList);
        ASSERT_TRUE(curveList);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        group->AddParameter(curveList);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    }
    void TearDown() override {
        if (tool) {
            tool->Disconnect();
        }
        root->Disconnect();
        tool.Reset();
    }
    void Store(const KrxNurbsMonoForm& curve) {
        HevKrParCurveAccess access(curveList);
        KrxNurbsMonoForm copy(curve);
        ASSERT_TRUE(access.SetNurbsCurve(copy, false, false)) << access.GetLastError();
    }
    HevKrRefPtr<KrxNurbsMonoForm> Stored() const {
        HevKrParCurveAccess access(curveList);
        HevKrRefPtr<KrxCurve> curve;
        access.GetCurve(curve);
        return HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(curve.Get()));
    }
    void MakeTool(bool bound = true, bool joined = false) {
        tool = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), bound, joined);
        root->AddChild(tool.Get());
        root->Connect(group.Get());
        root->InitFromParameter();
    }

    HevKrRefPtr<HevKrParList> curveList;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DPolyTool> tool;
};

}  // namespace poly_drag_test
