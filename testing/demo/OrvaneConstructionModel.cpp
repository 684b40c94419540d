#include "testing/demo/OrvaneConstructionModel.h"

#include <cmath>
#include <memory>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

namespace orvane_demo {

namespace {

using CL = ConstructionLayout;

bool ConstructionFail(std::string* error, const std::string& what)
{
    if (error) *error = what;
    return false;
}

// Seven control points along x over three spans with double inner knots:
// tangent-continuous joints, a gentle wave in height.
std::vector<Krx3DPoint> Spine3Points(double dy)
{
    std::vector<Krx3DPoint> points;
    const int count = 4 + 2 * 2;
    for (int i = 0; i < count; ++i) {
        const double x = CL::kSpine3Length * i / (count - 1);
        points.emplace_back(x, CL::kSpine3Y + dy, 6.0 * std::sin(0.7 * i));
    }
    return points;
}

bool AddCircle(CRhinoDoc& doc, const ON_Circle& circle, ON_3dmObjectAttributes& attrs, const char16_t* name,
               std::string* error)
{
    ON_NurbsCurve nurbs;
    if (!ON_ArcCurve(circle).GetNurbForm(nurbs)) return ConstructionFail(error, "a circle has no NURBS form");
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddCurveObject(nurbs, &attrs)) return ConstructionFail(error, "a circle was refused");
    return true;
}

bool AddSurface(CRhinoDoc& doc, const HevKrRefPtr<KrxNurbsDiPar>& surface, ON_3dmObjectAttributes& attrs,
                const char16_t* name, std::string* error)
{
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, surface, 1);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl ? impl->GetBrep().object : nullptr;
    if (brep == nullptr) return ConstructionFail(error, "a surface gives no face");
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(*brep, &attrs)) return ConstructionFail(error, "a surface was refused");
    return true;
}

}  // namespace

bool BuildConstructionDocument(CRhinoDoc& doc, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return ConstructionFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;

    const HevKrRefPtr<KrxNurbsMonoForm> straight = DemoCurveThrough(
        DemoClampedKnots(2, 1, 1), {Krx3DPoint(0, CL::kStraightY, 0), Krx3DPoint(CL::kStraightLength, CL::kStraightY, 0)});
    if (!DemoAddCurve(doc, *straight, attrs, u"SpineStraight", error)) return false;
    const ON_Circle spineCircle(ON_3dPoint(CL::kCircleCentre[0], CL::kCircleCentre[1], CL::kCircleCentre[2]),
                                CL::kCircleRadius);
    if (!AddCircle(doc, spineCircle, attrs, u"SpineCircle", error)) return false;

    const HevKrRefPtr<KrxNurbsMonoForm> spine3 = DemoCurveThrough(DemoClampedKnots(4, 3, 2), Spine3Points(0.0));
    if (!DemoAddCurve(doc, *spine3, attrs, u"Spine3", error)) return false;
    double start[3], tangent[3];
    spine3->Evaluate(spine3->GetStartParameter(), start, tangent);
    const ON_3dVector t(tangent[0], tangent[1], tangent[2]);
    // The profile's plane holds +y (the spine's start tangent lies in the
    // plane y = const), so that its point at +y meets the guide.
    const ON_3dVector yAxis(0, 1, 0);
    ON_3dVector xAxis = ON_CrossProduct(yAxis, t);
    xAxis.Unitize();
    const ON_Circle profile(ON_Plane(ON_3dPoint(start[0], start[1], start[2]), xAxis, yAxis), CL::kProfileRadius);
    if (!AddCircle(doc, profile, attrs, u"ProfileCircle", error)) return false;
    const HevKrRefPtr<KrxNurbsMonoForm> guide =
        DemoCurveThrough(DemoClampedKnots(4, 3, 2), Spine3Points(CL::kProfileRadius));
    if (!DemoAddCurve(doc, *guide, attrs, u"Guide", error)) return false;

    auto plate = HevKrMakeRef<KrxNurbsDiPar>(DemoClampedKnots(2, 1, 1), DemoClampedKnots(2, 1, 1), 3, false);
    plate->SetControlPoint(0, 0, Krx3DPoint(0, 0, 0));
    plate->SetControlPoint(1, 0, Krx3DPoint(CL::kPlateSize, 0, 0));
    plate->SetControlPoint(0, 1, Krx3DPoint(0, CL::kPlateSize, 0));
    plate->SetControlPoint(1, 1, Krx3DPoint(CL::kPlateSize, CL::kPlateSize, 0));
    if (!AddSurface(doc, plate, attrs, u"Plate", error)) return false;
    const HevKrRefPtr<KrxNurbsMonoForm> cutter = DemoCurveThrough(
        DemoClampedKnots(2, 1, 1), {Krx3DPoint(CL::kCutterX, -10, 0), Krx3DPoint(CL::kCutterX, CL::kPlateSize + 10, 0)});
    if (!DemoAddCurve(doc, *cutter, attrs, u"Cutter", error)) return false;

    auto bicubic = HevKrMakeRef<KrxNurbsDiPar>(DemoClampedKnots(4, 1, 1), DemoClampedKnots(4, 1, 1), 3, false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
            bicubic->SetControlPoint(i, j, Krx3DPoint(CL::kBicubicX + 100.0 * i / 3.0, 100.0 * j / 3.0,
                                                      inner ? 25.0 : 4.0 * (i - 1.5) * (j - 1.5) / 2.25));
        }
    }
    if (!AddSurface(doc, bicubic, attrs, u"Bicubic", error)) return false;

    FrameDocumentViews(doc);
    return true;
}

bool WriteConstructionModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildConstructionDocument, error);
}

}  // namespace orvane_demo
