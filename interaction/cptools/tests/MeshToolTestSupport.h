// What the mesh tool tests share: a dialog parameter group holding a
// "NurbsSurface" list, a surface written into it from plain arrays (knots,
// multiplicities, control points), and the same surface built independently
// with OpenCASCADE for the checks.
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
#include <cstdint>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "model/features/HevKrParFactory.h"
#include "testing/OrvaneMeshTools.h"

namespace mesh_tool_test {

// A surface given the way the parameters store it.
struct NetSpec {
    int orderU;
    int orderV;
    std::vector<double> uKnots;  // distinct knots
    std::vector<int> uMultis;
    std::vector<double> vKnots;
    std::vector<int> vMultis;
    int nU;
    int nV;
    std::vector<double> points;  // (i, j) at 3 * (i * nV + j)
};

inline std::vector<double> Expand(const std::vector<double>& knots, const std::vector<int>& multis) {
    std::vector<double> out;
    for (size_t k = 0; k < knots.size(); ++k) {
        out.insert(out.end(), static_cast<size_t>(multis[k]), knots[k]);
    }
    return out;
}

// The Greville abscissae of a clamped knot sequence, by their definition.
inline std::vector<double> Greville(const std::vector<double>& knots, const std::vector<int>& multis, int order,
                                    int n) {
    const std::vector<double> t = Expand(knots, multis);
    std::vector<double> g(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int k = 1; k < order; ++k) {
            s += t[static_cast<size_t>(i + k)];
        }
        g[static_cast<size_t>(i)] = order > 1 ? s / (order - 1) : t[static_cast<size_t>(i)];
    }
    return g;
}

// A curved net: z varies with both indices, x and y unevenly spaced.
inline NetSpec MakeNet(int orderU, int orderV, int nU, int nV, std::vector<double> uKnots,
                       std::vector<int> uMultis, std::vector<double> vKnots, std::vector<int> vMultis) {
    NetSpec s{orderU, orderV, std::move(uKnots), std::move(uMultis), std::move(vKnots), std::move(vMultis),
              nU, nV, {}};
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            s.points.push_back(10.0 * i + 0.3 * j * j);
            s.points.push_back(8.0 * j - 0.2 * i * j);
            s.points.push_back(std::sin(0.7 * i + 0.3) * std::cos(0.5 * j) * 4.0 + 0.1 * i * j);
        }
    }
    return s;
}

inline NetSpec Patch4x4() { return MakeNet(4, 4, 4, 4, {0, 1}, {4, 4}, {0, 1}, {4, 4}); }
// 6 x 5 net of orders 4 x 3 on uniform knots.
inline NetSpec Net6x5Orders43() { return MakeNet(4, 3, 6, 5, {0, 1, 2, 3}, {4, 1, 1, 4}, {0, 1, 2, 3}, {3, 1, 1, 3}); }
// 6 x 5 net of orders 3 x 4 with uneven knots.
inline NetSpec Net6x5Orders34Uneven() {
    return MakeNet(3, 4, 6, 5, {0, 0.15, 0.6, 1.9, 2.0}, {3, 1, 1, 1, 3}, {0, 0.35, 1.0}, {4, 1, 4});
}

inline Handle(Geom_BSplineSurface) Occt(const NetSpec& s) {
    TColgp_Array2OfPnt poles(1, s.nU, 1, s.nV);
    for (int i = 0; i < s.nU; ++i) {
        for (int j = 0; j < s.nV; ++j) {
            const double* p = &s.points[3 * static_cast<size_t>(i * s.nV + j)];
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
        }
    }
    TColStd_Array1OfReal uk(1, static_cast<int>(s.uKnots.size()));
    TColStd_Array1OfInteger um(1, static_cast<int>(s.uKnots.size()));
    for (size_t k = 0; k < s.uKnots.size(); ++k) {
        uk.SetValue(static_cast<int>(k) + 1, s.uKnots[k]);
        um.SetValue(static_cast<int>(k) + 1, s.uMultis[k]);
    }
    TColStd_Array1OfReal vk(1, static_cast<int>(s.vKnots.size()));
    TColStd_Array1OfInteger vm(1, static_cast<int>(s.vKnots.size()));
    for (size_t k = 0; k < s.vKnots.size(); ++k) {
        vk.SetValue(static_cast<int>(k) + 1, s.vKnots[k]);
        vm.SetValue(static_cast<int>(k) + 1, s.vMultis[k]);
    }
    return new Geom_BSplineSurface(poles, uk, vk, um, vm, s.orderU - 1, s.orderV - 1);
}

inline HevKrRefPtr<HevKrParValue> Value(const HevKrRefPtr<HevKrParList>& list, const char16_t* key) {
    HevKrRefPtr<HevKrParValue> v;
    list->FindValue(HevKrWString(key), v);
    return v;
}

// Writes the keys of the surface directly, as stored.
inline void Store(const HevKrRefPtr<HevKrParList>& list, const NetSpec& s, int modellingType) {
    Value(list, u"NurbsSrfOrder")->SetInts(std::vector<std::int32_t>{s.orderU, s.orderV});
    Value(list, u"NurbsSrfNumberCtrlPoints")->SetInts(std::vector<std::int32_t>{s.nU, s.nV});
    Value(list, u"NurbsSrfUKnots")->SetDoubles(s.uKnots);
    Value(list, u"NurbsSrfVKnots")->SetDoubles(s.vKnots);
    Value(list, u"NurbsSrfUMultis")->SetInts(std::vector<std::int32_t>(s.uMultis.begin(), s.uMultis.end()));
    Value(list, u"NurbsSrfVMultis")->SetInts(std::vector<std::int32_t>(s.vMultis.begin(), s.vMultis.end()));
    Value(list, u"NurbsSrfCtrlPoints")->SetDoubles(s.points);
    Value(list, u"NurbsSrfModellingType")->SetInt(modellingType);
}

// A tool under a dialog root bound to a group that holds the surface list.
class MeshToolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsSurface"), surface);
        ASSERT_TRUE(surface);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        group->AddParameter(surface);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    }
    void TearDown() override {
        if (tool) {
            tool->Disconnect();
        }
        root->Disconnect();
        tool.Reset();
    }
    void MakeTool(bool bound = true, bool joined = false, bool withSurface = true) {
        tool = OrvaneMeshTool("Mesh", bound, joined);
        root->AddChild(tool.Get());
        if (withSurface) {
            root->Connect(group.Get());
        }
    }
    std::vector<double> Stored() const { return Value(surface, u"NurbsSrfCtrlPoints")->GetDoubles(); }

    HevKrRefPtr<HevKrParList> surface;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DMeshTool> tool;
};

}  // namespace mesh_tool_test
