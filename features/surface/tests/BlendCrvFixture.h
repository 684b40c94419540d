// What the blend-curve feature's tests share: a stand-in document holding
// the input curves, the operator with its list and inputs set, and the
// measures taken on the result through its OpenCASCADE twin (never through
// the kernel's own evaluation): points, unit tangents, curvature vectors and
// the derivative of the curvature by arc length from the peer's first three
// derivatives.
#pragma once

#include <cmath>
#include <vector>

#include "features/surface/RynBlendCrvOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_arc.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"

#include <GeomLProp_CLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <gtest/gtest.h>

namespace blend_curve {

inline HevKrFeatureInput* Input(RynBlendCrvOperator& op, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> child;
    op.GetParameterList()->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get()) : nullptr;
}

inline HevKrRefPtr<RynBlendCrvOperator> NewOperator() {
    auto op = HevKrMakeRef<RynBlendCrvOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    return op;
}

inline void SetInput(RynBlendCrvOperator& op, const char16_t* name, const CRhinoObject* object) {
    HevKrFeatureInput* input = Input(op, name);
    ASSERT_NE(input, nullptr);
    input->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
}

// The curves of a curve body's wire, each as its OpenCASCADE twin.
inline std::vector<Handle(Geom_BSplineCurve)> Twins(const HevKrTopObject* object) {
    std::vector<Handle(Geom_BSplineCurve)> twins;
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    if (body == nullptr) {
        return twins;
    }
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    if (!wire) {
        return twins;
    }
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, i);
        if (const auto* nurbs = dynamic_cast<const KrxNurbsMonoForm*>(curve.Get())) {
            twins.push_back(OrvaneOcctTwins::CurveTwin(*nurbs));
        }
    }
    return twins;
}

// The measures of a peer curve at one parameter.
struct PeerEnd {
    gp_Pnt point;
    gp_Vec tangent;    // unit
    gp_Vec curvature;  // curvature vector (curvature times principal normal)
    double kappa = 0.0;
    double kappaSlope = 0.0;  // d(kappa)/ds along the curve's own direction
};

inline PeerEnd MeasurePeer(const Handle(Geom_BSplineCurve)& curve, double t) {
    GeomLProp_CLProps props(curve, t, 3, 1e-12);
    PeerEnd end;
    end.point = props.Value();
    const gp_Vec d1 = props.D1();
    const gp_Vec d2 = props.D2();
    const gp_Vec d3 = props.D3();
    const double speed = d1.Magnitude();
    end.tangent = d1 / speed;
    const gp_Vec c = d1.Crossed(d2);
    const double cl = c.Magnitude();
    end.kappa = cl / (speed * speed * speed);
    // Curvature vector: (d1 x d2) x d1 / |d1|^4.
    end.curvature = c.Crossed(d1) / std::pow(speed, 4);
    if (cl > 1e-14) {
        const double dk = (c.Dot(d1.Crossed(d3)) / cl) / std::pow(speed, 3) - 3.0 * cl * d1.Dot(d2) / std::pow(speed, 5);
        end.kappaSlope = dk / speed;
    } else {
        end.kappaSlope = 0.0;
    }
    return end;
}

inline double Distance(const gp_Pnt& p, double x, double y, double z) { return p.Distance(gp_Pnt(x, y, z)); }

class BlendCrvTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = NewOperator();
    }
    void TearDown() override { op.Reset(); }

    HevKrParList& List() { return *op->GetParameterList(); }
    void Set(const char16_t* name, double v) { List().SetDouble(HevKrWString(name), v); }
    void SetInt(const char16_t* name, int v) { List().SetInt(HevKrWString(name), v); }
    void SetBool(const char16_t* name, bool v) { List().SetBool(HevKrWString(name), v); }

    CRhinoObject* AddArc(const ON_3dPoint& centre, double radius, double from, double to) {
        ON_Plane plane(centre, ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0));
        ON_Arc arc(ON_Circle(plane, radius), ON_Interval(from, to));
        return Doc()->AddCurveObject(ON_ArcCurve(arc));
    }

    // Builds and hands out the twins of the result's curves (empty when
    // the build failed).
    std::vector<Handle(Geom_BSplineCurve)> Build(int* code = nullptr) {
        const int answer = op->Execute(0);
        if (code != nullptr) {
            *code = answer;
        }
        if (answer != 0) {
            return {};
        }
        return Twins(op->GetResult().Get());
    }

    HevKrRefPtr<RynBlendCrvOperator> op;
};

}  // namespace blend_curve
