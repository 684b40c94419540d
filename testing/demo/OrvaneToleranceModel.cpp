/*
 * Builds two small documents from exact or directly computed NURBS geometry and passes each
 * builder to WriteDocumentModel for saving. A builder first calls CasesLayer, which puts the layer
 * index into the attributes; AddFace and AddCurve then reuse those attributes and replace only the
 * name. Steps run in sequence and the first failure returns false with a message, so the views are
 * framed only once both objects are in.
 */
#include "testing/demo/OrvaneToleranceModel.h"

#include <cmath>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_demo {

namespace {

constexpr double kTolerancePi = 3.14159265358979323846;

bool ToleranceFail(std::string* error, const std::string& what)
{
    if (error) *error = what;
    return false;
}

bool AddFace(CRhinoDoc& doc, const ON_NurbsSurface& surface, ON_3dmObjectAttributes& attrs, const char16_t* name,
             std::string* error)
{
    // The surface becomes a brep of one face, since the document takes it as a brep object.
    ON_Brep brep;
    if (!brep.NewFace(surface)) return ToleranceFail(error, "a surface gives no face");
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(brep, &attrs)) return ToleranceFail(error, "a surface was refused");
    return true;
}

bool AddCurve(CRhinoDoc& doc, const ON_NurbsCurve& curve, ON_3dmObjectAttributes& attrs, const char16_t* name,
              std::string* error)
{
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddCurveObject(curve, &attrs)) return ToleranceFail(error, "a curve was refused");
    return true;
}

// The cylinder about z: u once round (rational quadratic quarters), v up.
ON_NurbsSurface Cylinder(double radius, double z0, double z1)
{
    // The weight of a quarter arc's middle control point is the cosine of half its angle, cos 45
    // degrees.
    const double s = std::sqrt(0.5);
    // The control points go round the square about the unit circle, corners at odd indices and
    // points on the circle at even ones; the ninth repeats the first to close the seam at angle 0.
    const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    const double cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    const double cw[9] = {1, s, 1, s, 1, s, 1, s, 1};
    ON_NurbsSurface surface(3, true, 3, 2, 9, 2);
    // This knot convention leaves out the outermost knot at either end, so order 3 with 9 points
    // needs 3 + 9 - 2 = 10 knots. The double knots at 1, 2 and 3 part the quarters.
    const double around[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    for (int k = 0; k < 10; ++k) surface.SetKnot(0, k, around[k]);
    surface.SetKnot(1, 0, 0.0);
    surface.SetKnot(1, 1, 1.0);
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double w = cw[i];
            const double z = j == 0 ? z0 : z1;
            // Control points are stored with the coordinates already multiplied by the weight. For
            // radius 20 and i = 1 that is (14.14, 14.14, 0.707 z, 0.707), which stands for the
            // corner (20, 20, z).
            surface.SetCV(i, j, ON_4dPoint(cx[i] * radius * w, cy[i] * radius * w, z * w, w));
        }
    }
    return surface;
}

// The layer of the cases; its attributes go out.
bool CasesLayer(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, std::string* error)
{
    ON_Layer layer;
    layer.SetName(ON_wString(u"Cases"));
    layer.SetColor(ON_Color(40, 70, 160));
    const int index = doc.LayerTable().AddLayer(layer);
    if (index < 0) return ToleranceFail(error, "the layer was refused");
    attrs.m_layer_index = index;
    return true;
}

}  // namespace

bool BuildToleranceProjectionDocument(CRhinoDoc& doc, std::string* error)
{
    ON_3dmObjectAttributes attrs;
    if (!CasesLayer(doc, attrs, error)) return false;
    if (!AddFace(doc, Cylinder(20.0, -60.0, 60.0), attrs, u"Cylinder", error)) return false;
    const int count = 80;
    ON_NurbsCurve helix(3, false, 4, count);
    for (int i = 0; i < count; ++i) {
        // Dividing by count - 1 makes s reach 1 at the last point, which closes the turn at z =
        // 10. Only the control points lie on the helix: away from its ends the curve runs inside
        // the cylinder, by about 0.02 at the interior knots well clear of the ends.
        const double s = static_cast<double>(i) / (count - 1);
        const double a = 2.0 * kTolerancePi * s;
        helix.SetCV(i, ON_3dPoint(20.0 * std::cos(a), 20.0 * std::sin(a), -20.0 + 30.0 * s));
    }
    // The 82 knots are i - 2 held within 0 to 77: 0, 0, 0, 1, 2 and so on to 76, 77, 77, 77. The
    // triple end knots make the curve start and end on its first and last control points.
    for (int i = 0; i < helix.KnotCount(); ++i) helix.SetKnot(i, std::fmin(std::fmax(i - 2, 0), count - 3));
    if (!AddCurve(doc, helix, attrs, u"Helix", error)) return false;
    FrameDocumentViews(doc);
    return true;
}

bool BuildToleranceOffsetDocument(CRhinoDoc& doc, std::string* error)
{
    ON_3dmObjectAttributes attrs;
    if (!CasesLayer(doc, attrs, error)) return false;
    // Order 2 both ways with two points each way gives a bilinear patch; i runs along x and j
    // along y, so the normal is +z.
    ON_NurbsSurface plate(3, false, 2, 2, 2, 2);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 2; ++k) plate.SetKnot(dir, k, static_cast<double>(k));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) plate.SetCV(i, j, ON_3dPoint(i == 0 ? -40.0 : 40.0, j == 0 ? -40.0 : 40.0, 0.0));
    if (!AddFace(doc, plate, attrs, u"Plate", error)) return false;
    ON_NurbsCurve circle;
    // The NURBS form of a circle is rational and therefore exact; a return of 0 means that there
    // is none.
    if (!ON_ArcCurve(ON_Circle(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)), 20.0)).GetNurbForm(circle))
        return ToleranceFail(error, "the circle has no NURBS form");
    if (!AddCurve(doc, circle, attrs, u"Circle", error)) return false;
    FrameDocumentViews(doc);
    return true;
}

bool WriteToleranceProjectionModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildToleranceProjectionDocument, error);
}

bool WriteToleranceOffsetModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildToleranceOffsetDocument, error);
}

}  // namespace orvane_demo
