// What the profile feature's tests share: a stand-in document holding the
// spine, profile and guide curves, the operator with its list and inputs set,
// and the measures taken on the result (sampled points of its faces, the
// distance of a point from a curve by the kernel's global closest point).
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "features/other/RynProfileOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "topology/HevKrTopEdge.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

namespace profile_test {

inline HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// A curve through the control points on the knots (order, distinct knots
// and multiplicities given).
inline HevKrRefPtr<KrxNurbsMonoForm> Curve(int order, const std::vector<double>& knots,
                                           const std::vector<int>& multiplicities,
                                           const std::vector<Krx3DPoint>& points) {
    const KrxKnotVector kv(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
    std::vector<double> values;
    for (const Krx3DPoint& p : points) {
        for (int k = 0; k < 3; ++k) values.push_back(p[k]);
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, kv, 3, 1, false);
}

// The straight line from a to b as a cubic Bezier curve.
inline HevKrRefPtr<KrxNurbsMonoForm> Line(const Krx3DPoint& a, const Krx3DPoint& b) {
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < 4; ++i) points.push_back(a + (b - a) * (i / 3.0));
    return Curve(4, {0.0, 1.0}, {4, 4}, points);
}

// The circle (or arc from 0 to the angle) of the radius about the centre in
// the plane of the two unit axes, starting on the first axis.
inline HevKrRefPtr<KrxNurbsMonoForm> Circle(const Krx3DPoint& centre, double radius, const Krx3DVector& x,
                                            const Krx3DVector& y, double angle = 2.0 * M_PI) {
    const KrxCircle circle(centre.GetData(), radius, x.GetData(), y.GetData(), false, 0.0, angle);
    return HevKrMakeRef<KrxNurbsMonoForm>(circle, false);
}

inline Krx3DPoint PointOn(const KrxNurbsMonoForm& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.EvaluateFormsRaw(t, true, p);
    return Krx3DPoint(p);
}

// Distance of the point from the curve, by the kernel's global closest
// point over the curve's whole domain.
inline double DistanceToCurve(KrxNurbsMonoForm& curve, const Krx3DPoint& point) {
    KrxNormalProjOnCrv projection(&curve);
    double t = curve.GetStartParameter();
    if (!projection.ProjectPoint(point, t)) return NAN;
    return point.DistanceTo(PointOn(curve, t));
}

// The kernel surfaces of the result body's faces.
inline std::vector<HevKrRefPtr<KrxNurbsDiPar>> ResultSurfaces(const HevKrRefPtr<HevKrTopObject>& result) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    const auto* body = dynamic_cast<const HevKrTopBody*>(result.Get());
    if (body == nullptr) return surfaces;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (face && face->GetTrimmedSurface(surface, true) && surface) surfaces.push_back(surface);
    }
    return surfaces;
}

// n points of the surfaces spread over each one's parameter box (nu along u,
// nv along v per surface).
inline std::vector<Krx3DPoint> SamplePoints(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, int nu,
                                            int nv) {
    std::vector<Krx3DPoint> points;
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
        const KrxKnotVector& ku = s->GetKnotVectorU();
        const KrxKnotVector& kv = s->GetKnotVectorV();
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                const double u = ku.GetFirstKnot() + (ku.GetLastKnot() - ku.GetFirstKnot()) * (i + 0.5) / nu;
                const double v = kv.GetFirstKnot() + (kv.GetLastKnot() - kv.GetFirstKnot()) * (j + 0.5) / nv;
                const double uv[2] = {u, v};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                points.push_back(p);
            }
        }
    }
    return points;
}

class ProfileOperatorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op = HevKrMakeRef<RynProfileOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        ASSERT_TRUE(list);
        op->SetParameterList(list);
    }
    void TearDown() override {
        op.Reset();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }

    HevKrParList& List() { return *op->GetParameterList(); }
    void SetDouble(const char16_t* name, double v) { List().SetDouble(W(name), v); }
    void SetInt(const char16_t* name, int v) { List().SetInt(W(name), v); }
    void SetBool(const char16_t* name, bool v) { List().SetBool(W(name), v); }

    HevKrFeatureInput* Input(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> child;
        List().FindChild(W(name), child);
        return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get())
                                                                  : nullptr;
    }

    CRhinoObject* AddCurve(const KrxNurbsMonoForm& curve) {
        std::unique_ptr<ON_NurbsCurve> nurbs(KernelCurveToONNurbsCurve(&curve));
        return nurbs ? Doc()->AddCurveObject(*nurbs) : nullptr;
    }

    void SetInput(const char16_t* name, const CRhinoObject* object) {
        HevKrFeatureInput* input = Input(name);
        ASSERT_NE(input, nullptr);
        input->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }

    // The spine as picked: both the spine input and the first guide, which
    // the build sweeps along.
    void SetSpine(const KrxNurbsMonoForm& spine) {
        CRhinoObject* object = AddCurve(spine);
        ASSERT_NE(object, nullptr);
        SetInput(u"SpineInput", object);
        SetInput(u"GuideInput", object);
    }

    void SetProfile(const KrxNurbsMonoForm& profile, const char16_t* name = u"ProfileInput") {
        CRhinoObject* object = AddCurve(profile);
        ASSERT_NE(object, nullptr);
        SetInput(name, object);
    }

    // The keys of the messages queued since the test started.
    std::vector<std::string> PostedKeys() const {
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
        std::vector<std::string> keys;
        for (const auto& m : messages) {
            if (m && m->GetId() != nullptr) keys.emplace_back(m->GetId());
        }
        return keys;
    }

    HevKrRefPtr<RynProfileOperator> op;
};

}  // namespace profile_test
