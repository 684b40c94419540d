// A circle swept along a wavy planar spine of several cubic spans, built
// once as a profile feature in a fresh stand-in document and once by
// OpenCASCADE's BRepOffsetAPI_MakePipeShell on the twins of the same curves,
// and the largest distance between the two results (our faces sampled on a
// grid, each point measured against the peer's shape with
// BRepExtrema_DistShapeShape). Shared by the tests and the benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include "features/other/RynProfileOperator.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace profile_peer {

constexpr double kRadius = 2.0;

// Control points every 10 along X, waving in Y; spans cubic spans on
// [0, spans].
inline HevKrRefPtr<KrxNurbsMonoForm> WavySpine(int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(k);
        mults.push_back(k == 0 || k == spans ? 4 : 1);
    }
    const KrxKnotVector kv(4, static_cast<int>(knots.size()), knots.data(), mults.data());
    std::vector<double> values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        values.push_back(10.0 * i);
        values.push_back(6.0 * std::sin(0.8 * i));
        values.push_back(0.0);
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, kv, 3, 1, false);
}

inline TopoDS_Wire PeerWire(const KrxNurbsMonoForm& curve) {
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(OrvaneOcctTwins::CurveTwin(curve)).Edge()).Wire();
}

struct Scene {
    HevKrRefPtr<KrxNurbsMonoForm> spine, profile;
    TopoDS_Wire peerSpine, peerProfile;
    CRhinoDoc* doc = nullptr;
    HevKrRefPtr<RynProfileOperator> op;

    explicit Scene(int spans) {
        spine = WavySpine(spans);
        double p[3], d[3];
        spine->EvaluateFormRaw(spine->GetStartParameter(), false, 0, p, d);
        Krx3DVector tangent(d[0], d[1], d[2]);
        tangent.Normalize();
        const Krx3DVector z(0, 0, 1);
        Krx3DVector across = tangent.Cross(z);
        across.Normalize();
        const KrxCircle circle(p, kRadius, z.GetData(), across.GetData(), false, 0.0, 2.0 * M_PI);
        profile = HevKrMakeRef<KrxNurbsMonoForm>(circle, false);
        peerSpine = PeerWire(*spine);
        peerProfile = PeerWire(*profile);
        doc = zh::App::NewDocument();
        op = HevKrMakeRef<RynProfileOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        const CRhinoObject* spineObject = Add(*spine);
        const CRhinoObject* profileObject = Add(*profile);
        SetInput(u"SpineInput", spineObject);
        SetInput(u"GuideInput", spineObject);
        SetInput(u"ProfileInput", profileObject);
    }

    const CRhinoObject* Add(const KrxNurbsMonoForm& curve) const {
        std::unique_ptr<ON_NurbsCurve> nurbs(KernelCurveToONNurbsCurve(&curve));
        return nurbs ? doc->AddCurveObject(*nurbs) : nullptr;
    }

    void SetInput(const char16_t* name, const CRhinoObject* object) const {
        HevKrRefPtr<HevKrParBase> child;
        op->GetParameterList()->FindChild(HevKrWString(name), child);
        if (child && object != nullptr && HevKrIsA<HevKrFeatureInput>(child.Get())) {
            static_cast<HevKrFeatureInput*>(child.Get())->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
        }
    }

    double Tolerance() const { return op->GetParameterList()->GetDouble(HevKrWString(u"ApproxTolerance")); }

    // The peer's pipe: the profile kept square to the spine, Z its binormal.
    bool BuildPeer(TopoDS_Shape& shape) const {
        BRepOffsetAPI_MakePipeShell pipe(peerSpine);
        pipe.SetMode(gp_Dir(0.0, 0.0, 1.0));
        pipe.SetTolerance(Tolerance(), Tolerance(), 0.00872664626);
        pipe.Add(peerProfile);
        pipe.Build();
        if (!pipe.IsDone()) return false;
        shape = pipe.Shape();
        return true;
    }

    // Largest distance of our result from the peer's shape over nu x nv
    // samples (per face, the total split evenly); -1 without faces.
    double LargestDistance(const HevKrRefPtr<HevKrTopObject>& result, const TopoDS_Shape& peer, int nu,
                           int nv) const {
        const auto* body = dynamic_cast<const HevKrTopBody*>(result.Get());
        if (body == nullptr) return -1.0;
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        if (faces.empty()) return -1.0;
        const int perFace = std::max(1, nu / static_cast<int>(faces.size()));
        double worst = 0.0;
        for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            if (!face || !face->GetTrimmedSurface(surface, true) || !surface) return -1.0;
            double u0, u1, v0, v1;
            surface->GetDomain(u0, u1, v0, v1);
            for (int i = 0; i < perFace; ++i) {
                for (int j = 0; j < nv; ++j) {
                    const double uv[2] = {u0 + (u1 - u0) * (i + 0.5) / perFace, v0 + (v1 - v0) * (j + 0.5) / nv};
                    Krx3DPoint q;
                    surface->EvaluatePointTo(uv, q);
                    BRepExtrema_DistShapeShape distance(
                        BRepBuilderAPI_MakeVertex(gp_Pnt(q.GetX(), q.GetY(), q.GetZ())).Vertex(), peer);
                    if (!distance.IsDone()) return -1.0;
                    worst = std::max(worst, distance.Value());
                }
            }
        }
        return worst;
    }
};

}  // namespace profile_peer
