/*
 * Builds two test documents, each holding a roof patch and one neighbouring patch that differs
 * only in its closed form and object name. A write function hands its build function to
 * WriteDocumentModel; the build goes through RoofBuild, which makes the layer, samples each closed
 * form into a control net and adds the resulting face. The first step that fails ends the build
 * with false and a message, leaving whatever was already added in the document.
 */
#include "testing/demo/OrvaneRoofModels.h"

#include <cmath>
#include <functional>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "topology/HevKrONConversions.h"

namespace orvane_demo {

namespace {

constexpr double kRoofPi = 3.14159265358979323846;

bool RoofFail(std::string* error, const char* what)
{
    if (error) *error = what;
    return false;
}

// The bicubic 6 x 6 on uniform knots through the closed form's points.
HevKrRefPtr<KrxNurbsDiPar> RoofSampled(const std::function<Krx3DPoint(double, double)>& at)
{
    // Order 4 with 3 spans and single inner knots gives 4 + 2 = 6 control points per direction,
    // the count the loops fill. Both patches share these knots, so equal edge control points mean
    // equal edge curves.
    const KrxKnotVector knots = DemoClampedKnots(4, 3, 1);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(knots, knots, 3, false);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            s->SetControlPoint(i, j, at(i / 5.0, j / 5.0));
        }
    }
    return s;
}

Krx3DPoint RoofAt(double u, double v)
{
    const double s = std::sin(kRoofPi * u);
    // The last term vanishes at v = 0 and, up to rounding, at v = 1, so it crowns the interior
    // without moving either edge.
    return Krx3DPoint(100.0 * u, (40.0 + 6.0 * s) * v, 6.0 * v * s + 2.0 * std::sin(kRoofPi * v) * s);
}

Krx3DPoint DropAt(double u, double v)
{
    const double s = std::sin(kRoofPi * u);
    // At u = 0.4, s is about 0.951: the roof's edge point is (40, 45.7, 5.7) and this one (40,
    // 65.7, -6.3), a gap of 20 across and 12 down.
    return Krx3DPoint(100.0 * u, 60.0 + 6.0 * s + 10.0 * v, 6.0 * s - 12.0 - 30.0 * v);
}

Krx3DPoint WallAt(double u, double v)
{
    const double s = std::sin(kRoofPi * u);
    return Krx3DPoint(100.0 * u, 40.0 + 6.0 * s + 20.0 * v, 6.0 * s - 30.0 * v);
}

bool RoofAdd(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, const HevKrRefPtr<KrxNurbsDiPar>& surface,
             const char16_t* name, std::string* error)
{
    const GeometryRef<ON_NurbsSurface> on = DiParToONNurbsSurface(surface.Get());
    ON_Brep brep;
    // The emptiness test must come first, since the second operand dereferences the converted
    // surface.
    if (on.IsEmpty() || !brep.NewFace(*on.object)) return RoofFail(error, "a face was refused");
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(brep, &attrs)) return RoofFail(error, "an object was refused");
    return true;
}

bool RoofBuild(CRhinoDoc& doc, Krx3DPoint (*neighbour)(double, double), const char16_t* name, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return RoofFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;
    if (!RoofAdd(doc, attrs, RoofSampled(RoofAt), u"Roof", error)) return false;
    if (!RoofAdd(doc, attrs, RoofSampled(neighbour), name, error)) return false;
    FrameDocumentViews(doc);
    return true;
}

}  // namespace

bool BuildRoofDropDocument(CRhinoDoc& doc, std::string* error) { return RoofBuild(doc, DropAt, u"Drop", error); }

bool BuildRoofWallDocument(CRhinoDoc& doc, std::string* error) { return RoofBuild(doc, WallAt, u"Wall", error); }

bool WriteRoofDropModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildRoofDropDocument, error);
}

bool WriteRoofWallModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildRoofWallDocument, error);
}

}  // namespace orvane_demo
