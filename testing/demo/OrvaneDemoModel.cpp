#include "testing/demo/OrvaneDemoModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "framework/HevKrString.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/document/HevKrViewManager.h"
#include "model/features/HevKrDisplayListManager.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_arc.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrONConversions.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/algorithms/rhino_algorithms.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

#include <limits>
#include <utility>
#include <vector>

namespace orvane_demo {

// The plug-in's own id, so that the loaded plug-in reads the block back.
const char* const kDemoPlugInUuid = "6aa0fea1-2dd9-4708-b549-90eede3146ac";

namespace {

using L = DemoLayout;

bool Fail(std::string* error, const char* what)
{
    if (error) *error = what;
    return false;
}

std::u16string Utf16(const std::string& s)
{
    // The paths we write are ASCII or UTF-8; decode UTF-8 properly.
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6) cp = c & 0x1F, extra = 1;
        else if ((c >> 4) == 14) cp = c & 0x0F, extra = 2;
        else cp = c & 0x07, extra = 3;
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

ON_PlaneSurface Rectangle(const ON_Plane& plane, double a, double b)
{
    ON_PlaneSurface s(plane);
    s.SetExtents(0, ON_Interval(0.0, a), true);
    s.SetExtents(1, ON_Interval(0.0, b), true);
    return s;
}

ON_NurbsSurface BicubicPatch()
{
    ON_NurbsSurface s(3, false, 4, 4, 4, 4);
    for (int dir = 0; dir < 2; ++dir) {
        const double knots[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
        for (int k = 0; k < 6; ++k) s.SetKnot(dir, k, knots[k]);
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
            // Inner control points lifted so that the middle of the patch rises by kPatchRise.
            const double z = inner ? L::kPatchRise * 16.0 / 9.0 : 0.0;
            s.SetCV(i, j, ON_3dPoint(L::kPatchX0 + L::kPatchSize * i / 3.0, L::kPatchSize * j / 3.0, z));
        }
    return s;
}

ON_NurbsCurve DemoCurve()
{
    ON_NurbsCurve c(3, false, 4, 6);
    const double knots[8] = {0.0, 0.0, 0.0, 1.0, 2.0, 3.0, 3.0, 3.0};
    for (int k = 0; k < 8; ++k) c.SetKnot(k, knots[k]);
    const ON_3dPoint cv[6] = {{0.0, L::kCurveY, 0.0},  {10.0, L::kCurveY + 8.0, 4.0}, {25.0, L::kCurveY - 6.0, 8.0},
                              {35.0, L::kCurveY + 6.0, 8.0}, {50.0, L::kCurveY - 8.0, 4.0}, {60.0, L::kCurveY, 0.0}};
    for (int i = 0; i < 6; ++i) c.SetCV(i, cv[i]);
    return c;
}

// Frames the box in the viewport: same direction, the box's centre in the
// middle, the whole box inside with a margin.
void Frame(ON_Viewport& vp, const ON_BoundingBox& box)
{
    const ON_3dPoint c = box.Center();
    const double r = 0.5 * box.Diagonal().Length();
    ON_3dVector dir = vp.CameraDirection();
    dir = dir * (1.0 / dir.Length());
    double l, rt, b, t, n, f;
    vp.GetFrustum(&l, &rt, &b, &t, &n, &f);
    const double aspect = (rt - l) / (t - b);
    if (vp.IsParallelProjection()) {
        // The box's reach across the view, from its centre.
        ON_3dPoint corners[8];
        box.GetCorners(corners);
        double reach_x = 0.0, reach_y = 0.0;
        for (const ON_3dPoint& p : corners) {
            reach_x = std::max(reach_x, std::abs((p - c) * vp.CameraX()));
            reach_y = std::max(reach_y, std::abs((p - c) * vp.CameraY()));
        }
        const double h = 1.15 * std::max(reach_y, reach_x / aspect);
        vp.SetCameraLocation(c - dir * (4.0 * r));
        vp.SetFrustum(-h * aspect, h * aspect, -h, h, 2.0 * r, 6.0 * r);
    } else {
        const double tan_half = t / n;
        const double dist = 0.85 * r / std::sin(std::atan(tan_half));
        const double nn = std::max(dist - 2.0 * r, dist * 1e-3);
        vp.SetCameraLocation(c - dir * dist);
        vp.SetFrustum(-nn * tan_half * aspect, nn * tan_half * aspect, -nn * tan_half, nn * tan_half, nn,
                      dist + 2.0 * r);
    }
}


// The floor every on-floor model stands on: a square in the XY plane on a
// "Surfaces" layer. Leaves attrs on that layer for the rest of the model.
bool AddFloor(CRhinoDoc& doc, double half, ON_3dmObjectAttributes& attrs, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int surface_layer = doc.LayerTable().AddLayer(surfaces);
    if (surface_layer < 0) return Fail(error, "the layer was refused");

    attrs.m_layer_index = surface_layer;
    ON_PlaneSurface plane(ON_Plane::World_xy);
    plane.SetExtents(0, ON_Interval(-half, half), true);
    plane.SetExtents(1, ON_Interval(-half, half), true);
    ON_Brep floor;
    if (!floor.NewFace(plane)) return Fail(error, "the floor face was refused");
    attrs.SetName(ON_wString(u"Floor"), true);
    if (!doc.AddBrepObject(floor, &attrs)) return Fail(error, "the floor was refused");
    return true;
}

}  // namespace

void FrameViews(CRhinoDoc& doc)
{
    const ON_BoundingBox box = doc.TightBoundingBox();
    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views);
    for (int i = 0; i < views.Count(); ++i) {
        ON_Viewport vp = views[i]->ActiveViewport().VP();
        Frame(vp, box);
        views[i]->ActiveViewport().SetVP(vp);
    }
}

namespace {

// Builds a model into a new document and saves it at the path.
bool WriteBuiltModel(const std::string& utf8_path, bool (*build)(CRhinoDoc&, std::string*), std::string* error)
{
    if (utf8_path.empty()) return Fail(error, "no path given");
    CRhinoDoc* doc = zh::App::NewDocument();
    if (!doc) return Fail(error, "no document");
    if (!build(*doc, error)) return false;
    std::string why;
    if (!zh::App::SaveDocumentFile(Utf16(utf8_path), &why)) {
        if (error) *error = why.empty() ? std::string("the file could not be written") : why;
        return false;
    }
    return true;
}

}  // namespace

bool BuildDemoDocument(CRhinoDoc& doc, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    ON_Layer curves;
    curves.SetName(ON_wString(u"Curves"));
    curves.SetColor(ON_Color(170, 40, 40));
    const int surface_layer = doc.LayerTable().AddLayer(surfaces);
    const int curve_layer = doc.LayerTable().AddLayer(curves);
    if (surface_layer < 0 || curve_layer < 0) return Fail(error, "the layers were refused");

    ON_Material blue;
    blue.SetName(ON_wString(u"Demo blue"));
    blue.SetDiffuse(ON_Color(60, 110, 200));
    blue.SetSpecular(ON_Color(255, 255, 255));
    blue.SetShine(0.5 * ON_Material::MaxShine);
    const int material = doc.MaterialTable().AddMaterial(blue);
    if (material < 0) return Fail(error, "the material was refused");

    ON_3dmConstructionPlane tilted;
    tilted.m_plane = ON_Plane(ON_3dPoint(L::kPatchX0, 0.0, 0.0), ON_3dVector(1.0, 0.0, 0.0),
                              ON_3dVector(0.0, std::cos(0.5), std::sin(0.5)));
    tilted.m_name = ON_wString(u"Tilted");
    tilted.m_grid_spacing = 2.0;
    tilted.m_snap_spacing = 1.0;
    if (doc.Properties().AddNamedConstructionPlane(tilted) < 0) return Fail(error, "the named plane was refused");

    ON_3dmObjectAttributes on_surfaces;
    on_surfaces.m_layer_index = surface_layer;
    ON_Brep l_shape;
    const ON_PlaneSurface floor = Rectangle(ON_Plane::World_xy, L::kLength, L::kDepth);
    const ON_PlaneSurface wall = Rectangle(
        ON_Plane(ON_3dPoint(0.0, 0.0, 0.0), ON_3dVector(1.0, 0.0, 0.0), ON_3dVector(0.0, 0.0, 1.0)), L::kLength,
        L::kHeight);
    if (!l_shape.NewFace(floor) || !l_shape.NewFace(wall)) return Fail(error, "the L faces were refused");
    on_surfaces.SetName(ON_wString(u"L"), true);
    if (!doc.AddBrepObject(l_shape, &on_surfaces)) return Fail(error, "the L was refused");

    ON_Surface* patch_surface = BicubicPatch().Duplicate();
    ON_Brep* patch = ON_Brep::Create(patch_surface);
    if (!patch) {
        delete patch_surface;
        return Fail(error, "the patch was refused");
    }
    ON_3dmObjectAttributes patch_attrs = on_surfaces;
    patch_attrs.SetName(ON_wString(u"Patch"), true);
    patch_attrs.SetMaterialSource(ON::material_from_object);
    patch_attrs.m_material_index = material;
    const bool patch_added = doc.AddBrepObject(*patch, &patch_attrs) != nullptr;
    delete patch;
    if (!patch_added) return Fail(error, "the patch was refused");

    ON_3dmObjectAttributes on_curves;
    on_curves.m_layer_index = curve_layer;
    on_curves.SetName(ON_wString(u"Curve"), true);
    if (!doc.AddCurveObject(DemoCurve(), &on_curves)) return Fail(error, "the curve was refused");
    on_curves.SetName(ON_wString(u"Point"), true);
    if (!doc.AddPointObject(ON_3dPoint(L::kPointX, L::kPointY, L::kPointZ), &on_curves)) {
        return Fail(error, "the point was refused");
    }

    FrameViews(doc);
    return true;
}

bool BuildPostOnFloorDocument(CRhinoDoc& doc, std::string* error)
{
    using P = PostOnFloorLayout;
    ON_3dmObjectAttributes attrs;
    if (!AddFloor(doc, P::kFloorHalf, attrs, error)) return false;

    // The cylinder as the surface ruled between its foot and top circles:
    // an exact (rational) NURBS form.
    ON_ArcCurve foot(ON_Circle(ON_3dPoint(0.0, 0.0, 0.0), P::kPostRadius));
    ON_ArcCurve top(ON_Circle(ON_3dPoint(0.0, 0.0, P::kPostHeight), P::kPostRadius));
    ON_NurbsSurface* wall = ON_NurbsSurface::CreateRuledSurface(foot, top);
    if (!wall) return Fail(error, "the post surface was refused");
    ON_Brep post;
    const bool faced = post.NewFace(*wall) != nullptr;
    delete wall;
    if (!faced) return Fail(error, "the post face was refused");
    attrs.SetName(ON_wString(u"Post"), true);
    if (!doc.AddBrepObject(post, &attrs)) return Fail(error, "the post was refused");

    FrameViews(doc);
    return true;
}

bool WritePostOnFloorModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildPostOnFloorDocument, error);
}

bool BuildStripOnFloorDocument(CRhinoDoc& doc, std::string* error)
{
    using S = StripOnFloorLayout;
    ON_3dmObjectAttributes attrs;
    if (!AddFloor(doc, S::kFloorHalf, attrs, error)) return false;

    // The plane y = 0 spanned by x and z.
    const ON_Plane upright(ON_3dPoint(0.0, 0.0, 0.0), ON_3dVector(1.0, 0.0, 0.0), ON_3dVector(0.0, 0.0, 1.0));
    ON_PlaneSurface strip_surface(upright);
    strip_surface.SetExtents(0, ON_Interval(-S::kStripHalf, S::kStripHalf), true);
    strip_surface.SetExtents(1, ON_Interval(S::kStripBottom, S::kStripTop), true);
    ON_Brep strip;
    if (!strip.NewFace(strip_surface)) return Fail(error, "the strip face was refused");
    attrs.SetName(ON_wString(u"Strip"), true);
    if (!doc.AddBrepObject(strip, &attrs)) return Fail(error, "the strip was refused");

    FrameViews(doc);
    return true;
}

bool WriteStripOnFloorModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildStripOnFloorDocument, error);
}

namespace {

// The layer "Surfaces" every fillet model puts its objects on; attrs on it.
bool AddSurfaceLayer(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int surface_layer = doc.LayerTable().AddLayer(surfaces);
    if (surface_layer < 0) return Fail(error, "the layer was refused");
    attrs.m_layer_index = surface_layer;
    return true;
}

// A planar face over [0, a] x [0, b] of the plane (normal x axis cross y axis).
bool AddPlaneFace(ON_Brep& brep, const ON_Plane& plane, double a, double b)
{
    return brep.NewFace(Rectangle(plane, a, b)) != nullptr;
}

// Adds the named object of one planar face.
bool AddPlaneObject(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, const char16_t* name, const ON_Plane& plane,
                    double a, double b, std::string* error)
{
    ON_Brep brep;
    if (!AddPlaneFace(brep, plane, a, b)) return Fail(error, "a face was refused");
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(brep, &attrs)) return Fail(error, "an object was refused");
    return true;
}

}  // namespace

bool BuildBoxCornerDocument(CRhinoDoc& doc, std::string* error)
{
    const double l = BoxCornerLayout::kSide;
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    const ON_3dVector ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    // The top, its normal -z (y cross x).
    if (!AddPlaneObject(doc, attrs, u"Top", ON_Plane(ON_3dPoint(0, 0, l), ey, ex), l, l, error)) return false;
    // The sides: y = l with normal -y (x cross z), x = l with normal -x
    // (z cross y), joined along the upright edge x = y = l.
    ON_Brep sideY, sideX;
    if (!AddPlaneFace(sideY, ON_Plane(ON_3dPoint(0, l, 0), ex, ez), l, l) ||
        !AddPlaneFace(sideX, ON_Plane(ON_3dPoint(l, 0, 0), ez, ey), l, l)) {
        return Fail(error, "a side face was refused");
    }
    ON_SimpleArray<ON_Brep*> pieces;
    pieces.Append(&sideY);
    pieces.Append(&sideX);
    ON_Brep* sides = RhinoJoinBreps(pieces, 0.001);
    if (!sides) return Fail(error, "the sides do not join");
    attrs.SetName(ON_wString(u"Sides"), true);
    const bool added = doc.AddBrepObject(*sides, &attrs) != nullptr;
    delete sides;
    if (!added) return Fail(error, "the sides were refused");
    FrameViews(doc);
    return true;
}

bool WriteBoxCornerModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildBoxCornerDocument, error);
}

// The box corner with its upright edge already rounded at kUprightRadius
// (as a first fillet run leaves it): the sides stop short of the edge and a
// quarter cylinder about the line x = y = l - r joins them, all three faces
// one object with their normals into the box.
bool BuildBoxCornerRoundedDocument(CRhinoDoc& doc, std::string* error)
{
    const double l = BoxCornerLayout::kSide, r = BoxCornerLayout::kUprightRadius;
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    const ON_3dVector ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    if (!AddPlaneObject(doc, attrs, u"Top", ON_Plane(ON_3dPoint(0, 0, l), ey, ex), l, l, error)) return false;
    ON_Brep sideY, sideX, round;
    if (!AddPlaneFace(sideY, ON_Plane(ON_3dPoint(0, l, 0), ex, ez), l - r, l) ||
        !AddPlaneFace(sideX, ON_Plane(ON_3dPoint(l, 0, 0), ez, ey), l, l - r)) {
        return Fail(error, "a side face was refused");
    }
    // u up the edge, v round the quarter from the side x = l to y = l.
    ON_NurbsSurface quarter(3, true, 2, 3, 2, 3);
    quarter.SetKnot(0, 0, 0.0);
    quarter.SetKnot(0, 1, l);
    const double vKnots[4] = {0.0, 0.0, 1.0, 1.0};
    for (int k = 0; k < 4; ++k) quarter.SetKnot(1, k, vKnots[k]);
    const ON_3dPoint arc[3] = {ON_3dPoint(l, l - r, 0), ON_3dPoint(l, l, 0), ON_3dPoint(l - r, l, 0)};
    const double weights[3] = {1.0, std::sqrt(0.5), 1.0};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = weights[j], z = i == 0 ? 0.0 : l;
            const double cv[4] = {w * arc[j].x, w * arc[j].y, w * z, w};
            quarter.SetCV(i, j, ON::homogeneous_rational, cv);
        }
    }
    if (!round.NewFace(quarter)) return Fail(error, "the rounded edge was refused");
    ON_SimpleArray<ON_Brep*> pieces;
    pieces.Append(&sideY);
    pieces.Append(&round);
    pieces.Append(&sideX);
    ON_Brep* sides = RhinoJoinBreps(pieces, 0.001);
    if (!sides) return Fail(error, "the sides do not join");
    attrs.SetName(ON_wString(u"Sides"), true);
    const bool added = doc.AddBrepObject(*sides, &attrs) != nullptr;
    delete sides;
    if (!added) return Fail(error, "the sides were refused");
    FrameViews(doc);
    return true;
}

bool WriteBoxCornerRoundedModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildBoxCornerRoundedDocument, error);
}

namespace {

// The bilinear patch with corners a (0, 0), b (1, 0), c (0, 1), d (1, 1).
ON_NurbsSurface BilinearPatch(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c, const ON_3dPoint& d)
{
    ON_NurbsSurface s(3, false, 2, 2, 2, 2);
    for (int dir = 0; dir < 2; ++dir) {
        s.SetKnot(dir, 0, 0.0);
        s.SetKnot(dir, 1, 1.0);
    }
    s.SetCV(0, 0, a);
    s.SetCV(1, 0, b);
    s.SetCV(0, 1, c);
    s.SetCV(1, 1, d);
    return s;
}

}  // namespace

namespace {

bool BuildBoxLeaningBy(double lean, CRhinoDoc& doc, std::string* error)
{
    const double t = std::tan(lean * ON_PI / 180.0), h = LeaningBoxLayout::kHeight;
    const double l = LeaningBoxLayout::kHalf;
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    // The plate z = 0 over [-l, l]^2, normal up.
    if (!AddPlaneObject(doc, attrs, u"Plate", ON_Plane(ON_3dPoint(-l, -l, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)),
                        2 * l, 2 * l, error)) {
        return false;
    }
    // The side y = 0 from x = -l to the edge (normal +y) and the side from
    // the edge back to y = -l (normal about +x), joined along the edge.
    ON_Brep upright, leaning;
    if (!upright.NewFace(BilinearPatch(ON_3dPoint(0, 0, 0), ON_3dPoint(-l, 0, 0), ON_3dPoint(h * t, 0, h),
                                       ON_3dPoint(-l, 0, h))) ||
        !leaning.NewFace(BilinearPatch(ON_3dPoint(0, -l, 0), ON_3dPoint(0, 0, 0), ON_3dPoint(h * t, -l, h),
                                       ON_3dPoint(h * t, 0, h)))) {
        return Fail(error, "a side face was refused");
    }
    ON_SimpleArray<ON_Brep*> pieces;
    pieces.Append(&upright);
    pieces.Append(&leaning);
    ON_Brep* sides = RhinoJoinBreps(pieces, 0.001);
    if (!sides) return Fail(error, "the sides do not join");
    attrs.SetName(ON_wString(u"Sides"), true);
    const bool added = doc.AddBrepObject(*sides, &attrs) != nullptr;
    delete sides;
    if (!added) return Fail(error, "the sides were refused");
    FrameViews(doc);
    return true;
}

}  // namespace

bool BuildLeaningBoxDocument(CRhinoDoc& doc, std::string* error)
{
    return BuildBoxLeaningBy(LeaningBoxLayout::kLean, doc, error);
}

bool BuildLeaningBackBoxDocument(CRhinoDoc& doc, std::string* error)
{
    return BuildBoxLeaningBy(-LeaningBoxLayout::kLean, doc, error);
}

bool WriteLeaningBoxModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildLeaningBoxDocument, error);
}

bool WriteLeaningBackBoxModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildLeaningBackBoxDocument, error);
}

bool WriteNearlyUprightBackBoxModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(
        utf8_path, [](CRhinoDoc& doc, std::string* e) { return BuildBoxLeaningBy(-3.0, doc, e); }, error);
}

namespace {

// The demo's L faces in z = 0 (the floor, [0, kLength] x [0, kDepth]),
// y = 0 (the wall, kHeight high) and y = kDepth (the back panel, as high).
ON_Plane LFloorPlane() { return ON_Plane::World_xy; }
ON_Plane LWallPlane(double y)
{
    return ON_Plane(ON_3dPoint(0.0, y, 0.0), ON_3dVector(1.0, 0.0, 0.0), ON_3dVector(0.0, 0.0, 1.0));
}

// Adds the named object of the faces, each of the plane over
// [0, kLength] x [0, its height].
bool AddLObject(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, const char16_t* name,
                const std::vector<std::pair<ON_Plane, double>>& faces, std::string* error)
{
    ON_Brep brep;
    for (const auto& face : faces) {
        if (!AddPlaneFace(brep, face.first, L::kLength, face.second)) return Fail(error, "an L face was refused");
    }
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(brep, &attrs)) return Fail(error, "an L object was refused");
    return true;
}

}  // namespace

bool BuildLBackPanelDocument(CRhinoDoc& doc, std::string* error)
{
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    if (!AddLObject(doc, attrs, u"L",
                    {{LFloorPlane(), L::kDepth}, {LWallPlane(0.0), L::kHeight}, {LWallPlane(L::kDepth), L::kHeight}},
                    error)) {
        return false;
    }
    FrameViews(doc);
    return true;
}

bool WriteLBackPanelModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildLBackPanelDocument, error);
}

bool BuildLSplitDocument(CRhinoDoc& doc, std::string* error)
{
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    if (!AddLObject(doc, attrs, u"Floor", {{LFloorPlane(), L::kDepth}, {LWallPlane(L::kDepth), L::kHeight}}, error) ||
        !AddLObject(doc, attrs, u"Wall", {{LWallPlane(0.0), L::kHeight}}, error)) {
        return false;
    }
    FrameViews(doc);
    return true;
}

bool WriteLSplitModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildLSplitDocument, error);
}

namespace {

// A bicubic of 6 x 6 control points, uniform inner knots over [0, 1] in
// both directions, the control point (i, j) at place(i / 5, j / 5).
ON_NurbsSurface SixBySixBicubic(ON_3dPoint (*place)(double u, double v))
{
    ON_NurbsSurface s(3, false, 4, 4, 6, 6);
    const double knots[8] = {0.0, 0.0, 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0, 1.0, 1.0};
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 8; ++k) s.SetKnot(dir, k, knots[k]);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) s.SetCV(i, j, place(i / 5.0, j / 5.0));
    return s;
}

ON_3dPoint HoodPoint(double u, double v)
{
    return ON_3dPoint(100.0 * u, 60.0 * v, 8.0 * std::sin(ON_PI * u) * (1.0 - 0.3 * v) + 3.0 * v * v);
}

ON_3dPoint SidePoint(double u, double v)
{
    return ON_3dPoint(100.0 * u, 50.0 + 6.0 * std::sin(ON_PI * u) + 12.0 * v, 20.0 - 40.0 * v);
}

bool AddSurfaceObject(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, const char16_t* name,
                      const ON_NurbsSurface& surface, std::string* error)
{
    ON_Brep brep;
    if (!brep.NewFace(surface)) return Fail(error, "a face was refused");
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(brep, &attrs)) return Fail(error, "an object was refused");
    return true;
}

}  // namespace

bool BuildHoodSideDocument(CRhinoDoc& doc, std::string* error)
{
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    if (!AddSurfaceObject(doc, attrs, u"Hood", SixBySixBicubic(HoodPoint), error) ||
        !AddSurfaceObject(doc, attrs, u"Side", SixBySixBicubic(SidePoint), error)) {
        return false;
    }
    FrameViews(doc);
    return true;
}

bool WriteHoodSideModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildHoodSideDocument, error);
}

bool BuildCylinderOnPlaneDocument(CRhinoDoc& doc, std::string* error)
{
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    ON_NurbsSurface plane(3, false, 2, 2, 2, 2);
    for (int dir = 0; dir < 2; ++dir) {
        plane.SetKnot(dir, 0, -30.0);
        plane.SetKnot(dir, 1, 30.0);
    }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) plane.SetCV(i, j, ON_3dPoint(i == 0 ? -30.0 : 30.0, j == 0 ? -30.0 : 30.0, 0.0));
    // The circle in u from the seam at y = 10 round through z = 20, in
    // quarters of weight sqrt(1/2) at the corners; x along v.
    ON_NurbsSurface cylinder(3, true, 3, 2, 9, 2);
    const double uKnots[10] = {0.0, 0.0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1.0, 1.0};
    for (int k = 0; k < 10; ++k) cylinder.SetKnot(0, k, uKnots[k]);
    cylinder.SetKnot(1, 0, -30.0);
    cylinder.SetKnot(1, 1, 30.0);
    const double corner = std::sqrt(0.5);
    for (int i = 0; i < 9; ++i) {
        const double angle = i * ON_PI / 4.0, reach = i % 2 == 0 ? 10.0 : 10.0 * std::sqrt(2.0);
        const double w = i % 2 == 0 ? 1.0 : corner;
        for (int j = 0; j < 2; ++j) {
            const double x = j == 0 ? -30.0 : 30.0, y = reach * std::cos(angle), z = 10.0 + reach * std::sin(angle);
            const double cv[4] = {w * x, w * y, w * z, w};
            cylinder.SetCV(i, j, ON::homogeneous_rational, cv);
        }
    }
    if (!AddSurfaceObject(doc, attrs, u"Plane", plane, error) ||
        !AddSurfaceObject(doc, attrs, u"Cylinder", cylinder, error)) {
        return false;
    }
    FrameViews(doc);
    return true;
}

bool WriteCylinderOnPlaneModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildCylinderOnPlaneDocument, error);
}

bool BuildRibDocument(CRhinoDoc& doc, std::string* error)
{
    using R = RibLayout;
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    const ON_3dVector ey(0, 1, 0), ez(0, 0, 1);
    // WallA, normal +x (y cross z).
    if (!AddPlaneObject(doc, attrs, u"WallA", ON_Plane(ON_3dPoint(0, 0, 0), ey, ez), R::kLength, R::kHeight, error)) {
        return false;
    }
    // WallB runs along d from its start to its end; its normal z cross d
    // points back towards WallA. Its second extent is the length along d,
    // so that the wall spans y in [0, kLength].
    ON_3dVector d(R::kWidthAtEnd - R::kWidthAtStart, R::kLength, 0.0);
    const double along = d.Length();
    d.Unitize();
    if (!AddPlaneObject(doc, attrs, u"WallB", ON_Plane(ON_3dPoint(R::kWidthAtStart, 0, 0), ez, d), R::kHeight, along,
                        error)) {
        return false;
    }
    // The top: a planar bilinear patch between the walls' upper edges, u
    // along y and v across, so its normal (u cross v) is -z.
    ON_NurbsSurface top(3, false, 2, 2, 2, 2);
    for (int dir = 0; dir < 2; ++dir) {
        top.SetKnot(dir, 0, 0.0);
        top.SetKnot(dir, 1, 1.0);
    }
    top.SetCV(0, 0, ON_3dPoint(0, 0, R::kHeight));
    top.SetCV(0, 1, ON_3dPoint(R::kWidthAtStart, 0, R::kHeight));
    top.SetCV(1, 0, ON_3dPoint(0, R::kLength, R::kHeight));
    top.SetCV(1, 1, ON_3dPoint(R::kWidthAtEnd, R::kLength, R::kHeight));
    ON_Brep brep;
    if (!brep.NewFace(top)) return Fail(error, "the top face was refused");
    attrs.SetName(ON_wString(u"Top"), true);
    if (!doc.AddBrepObject(brep, &attrs)) return Fail(error, "the top was refused");
    FrameViews(doc);
    return true;
}

bool WriteRibModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildRibDocument, error);
}

namespace {

// The straight line from a to b: one span of order 2 over [0, |b - a|].
ON_NurbsCurve LineCurve(const ON_3dPoint& a, const ON_3dPoint& b)
{
    ON_NurbsCurve c(3, false, 2, 2);
    c.SetKnot(0, 0.0);
    c.SetKnot(1, (b - a).Length());
    c.SetCV(0, a);
    c.SetCV(1, b);
    return c;
}

}  // namespace

bool BuildFlangeDocument(CRhinoDoc& doc, std::string* error)
{
    using F = FlangeLayout;
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    const ON_3dVector ex(1, 0, 0), ey(0, 1, 0);
    if (!AddPlaneObject(doc, attrs, u"Plate", ON_Plane(ON_3dPoint(0, 0, 0), ex, ey), F::kPlateX, F::kPlateY, error)) {
        return false;
    }
    attrs.SetName(ON_wString(u"CurveA"), true);
    if (!doc.AddCurveObject(LineCurve(ON_3dPoint(0, F::kCurveAY, 0), ON_3dPoint(F::kCurveAEndX, F::kCurveAY, 0)),
                            &attrs)) {
        return Fail(error, "CurveA was refused");
    }
    attrs.SetName(ON_wString(u"CurveB"), true);
    if (!doc.AddCurveObject(LineCurve(ON_3dPoint(F::kCurveBStartX, F::kCurveBY, 0), ON_3dPoint(F::kPlateX, F::kCurveBY, 0)),
                            &attrs)) {
        return Fail(error, "CurveB was refused");
    }
    FrameViews(doc);
    return true;
}

bool WriteFlangeModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildFlangeDocument, error);
}

bool BuildAdapterPlatesDocument(CRhinoDoc& doc, std::string* error)
{
    using A = AdapterPlatesLayout;
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    const ON_3dVector ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    // The floor, normal +z; the wall, normal +y (z cross x, its first
    // direction up).
    if (!AddPlaneObject(doc, attrs, u"Floor", ON_Plane(ON_3dPoint(0, 0, 0), ex, ey), A::kLength, A::kWidth, error)) {
        return false;
    }
    // The wall of two panels joined at the middle, so the fillet runs in
    // two pieces, one each side of the adapter.
    ON_Brep first, second;
    const double half = 0.5 * A::kLength;
    if (!AddPlaneFace(first, ON_Plane(ON_3dPoint(0, 0, 0), ez, ex), A::kWidth, half) ||
        !AddPlaneFace(second, ON_Plane(ON_3dPoint(half, 0, 0), ez, ex), A::kWidth, half)) {
        return Fail(error, "a wall panel was refused");
    }
    ON_SimpleArray<ON_Brep*> panels;
    panels.Append(&first);
    panels.Append(&second);
    ON_Brep* wall = RhinoJoinBreps(panels, 0.001);
    if (!wall) return Fail(error, "the wall panels do not join");
    attrs.SetName(ON_wString(u"Wall"), true);
    const bool added = doc.AddBrepObject(*wall, &attrs) != nullptr;
    delete wall;
    if (!added) return Fail(error, "the wall was refused");
    if (!AddPlaneObject(doc, attrs, u"Adapter", ON_Plane(ON_3dPoint(A::kAdapterX0, 0, A::kAdapterZ0), ez, ex),
                        A::kAdapterZ1 - A::kAdapterZ0, A::kAdapterX1 - A::kAdapterX0, error)) {
        return false;
    }
    FrameViews(doc);
    return true;
}

bool WriteAdapterPlatesModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildAdapterPlatesDocument, error);
}

namespace {

// The untrimmed bicubic "Patch": one span each way, its inner points raised.
ON_NurbsSurface PatchesPatch()
{
    using P = PatchesLayout;
    ON_NurbsSurface s(3, false, 4, 4, 4, 4);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 6; ++k) s.SetKnot(dir, k, k < 3 ? 0.0 : 1.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
            s.SetCV(i, j, ON_3dPoint(P::kPatchX * i / 3.0, P::kPatchY * j / 3.0, inner ? P::kPatchRise : 0.0));
        }
    return s;
}

// "PatchB", Patch's neighbour beyond x = kPatchX: its first row of control
// points is Patch's last, its inner points raised by kPatchBRise.
ON_NurbsSurface PatchesPatchB()
{
    using P = PatchesLayout;
    ON_NurbsSurface s(3, false, 4, 4, 4, 4);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 6; ++k) s.SetKnot(dir, k, k < 3 ? 0.0 : 1.0);
    const ON_NurbsSurface patch = PatchesPatch();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
            ON_3dPoint p(P::kPatchX + (P::kPatchBX1 - P::kPatchX) * i / 3.0, P::kPatchY * j / 3.0,
                         inner ? P::kPatchBRise : 0.0);
            // The shared boundary copied, not recomputed: the same doubles.
            if (i == 0) patch.GetCV(3, j, p);
            s.SetCV(i, j, p);
        }
    return s;
}

// Uniform clamped knots over [a, b] (the host's form, without the two
// outermost) and the Greville abscissae of the control points on them.
void UniformKnots(int order, int count, double a, double b, std::vector<double>& knots, std::vector<double>& greville)
{
    const int spans = count - order + 1;
    const int degree = order - 1;
    knots.assign(static_cast<size_t>(order + count - 2), b);
    for (int k = 0; k < static_cast<int>(knots.size()); ++k) {
        const int step = k - degree + 1;
        knots[k] = step <= 0 ? a : step >= spans ? b : a + (b - a) * step / spans;
    }
    greville.assign(static_cast<size_t>(count), 0.0);
    for (int i = 0; i < count; ++i) {
        double sum = 0.0;
        for (int k = i; k < i + degree; ++k) sum += knots[k];
        greville[i] = sum / degree;
    }
    // The ends exactly at the domain's, whatever the rounding of the sums.
    greville.front() = a;
    greville.back() = b;
}

// The flat "Panel" surface: its parameters are the world x and y.
ON_NurbsSurface PanelSurface()
{
    using P = PatchesLayout;
    ON_NurbsSurface s(3, false, P::kPanelOrder[0], P::kPanelOrder[1], P::kPanelCount[0], P::kPanelCount[1]);
    std::vector<double> knots[2], greville[2];
    UniformKnots(P::kPanelOrder[0], P::kPanelCount[0], P::kPanelX0, P::kPanelX1, knots[0], greville[0]);
    UniformKnots(P::kPanelOrder[1], P::kPanelCount[1], 0.0, P::kPanelY, knots[1], greville[1]);
    for (int dir = 0; dir < 2; ++dir)
        for (size_t k = 0; k < knots[dir].size(); ++k) s.SetKnot(dir, static_cast<int>(k), knots[dir][k]);
    for (int i = 0; i < P::kPanelCount[0]; ++i)
        for (int j = 0; j < P::kPanelCount[1]; ++j) s.SetCV(i, j, ON_3dPoint(greville[0][i], greville[1][j], 0.0));
    return s;
}

// The panel with its hole: the untrimmed face's outer loop and the hole's
// inner loop.
bool MakePanel(ON_Brep& brep, std::string* error)
{
    using P = PatchesLayout;
    ON_BrepFace* face = brep.NewFace(PanelSurface());
    if (!face) return Fail(error, "the panel face was refused");
    return DemoAddCircularHole(brep, *face, P::kHoleX, P::kHoleY, P::kHoleRadius, error);
}

// "Curve": the cubic over Patch in the plane z = kCurveZ, on uniform
// clamped knots over [0, 1].
ON_NurbsCurve PatchesCurve()
{
    using P = PatchesLayout;
    ON_NurbsCurve c(3, false, 4, P::kCurveCount);
    const double knots[] = {0.0, 0.0, 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0, 1.0, 1.0};
    for (int k = 0; k < 8; ++k) c.SetKnot(k, knots[k]);
    for (int i = 0; i < P::kCurveCount; ++i)
        c.SetCV(i, ON_3dPoint(P::kCurveXY[i][0], P::kCurveXY[i][1], P::kCurveZ));
    return c;
}

// "Bent" as the curve on Patch it is: the parameter line v = kBentV from
// u = 0 to kBentU as a 2-D cubic of 4 control points, on a copy of Patch's
// surface.
ON_CurveOnSurface PatchesBentOnPatch()
{
    using P = PatchesLayout;
    auto* uv = new ON_NurbsCurve(2, false, 4, 4);
    for (int k = 0; k < 6; ++k) uv->SetKnot(k, k < 3 ? 0.0 : 1.0);
    const ON_NurbsSurface patch = PatchesPatch();
    const ON_Interval u = patch.Domain(0), v = patch.Domain(1);
    for (int i = 0; i < 4; ++i) uv->SetCV(i, ON_3dPoint(u.ParameterAt(P::kBentU * i / 3.0), v.ParameterAt(P::kBentV), 0.0));
    return ON_CurveOnSurface(uv, nullptr, patch.Duplicate());
}

// "CurveB": the cubic Bezier in the plane z = kCurveZ that starts at
// Curve's end (its first control point is Curve's last).
ON_NurbsCurve PatchesCurveB()
{
    using P = PatchesLayout;
    ON_NurbsCurve c(3, false, 4, P::kCurveBCount);
    for (int k = 0; k < 6; ++k) c.SetKnot(k, k < 3 ? 0.0 : 1.0);
    const ON_NurbsCurve curve = PatchesCurve();
    for (int i = 0; i < P::kCurveBCount; ++i) {
        ON_3dPoint p(P::kCurveBXY[i][0], P::kCurveBXY[i][1], P::kCurveZ);
        if (i == 0) curve.GetCV(curve.CVCount() - 1, p);
        c.SetCV(i, p);
    }
    return c;
}

}  // namespace

bool BuildPatchesDocument(CRhinoDoc& doc, std::string* error)
{
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    ON_Brep patch;
    if (!patch.NewFace(PatchesPatch())) return Fail(error, "the patch face was refused");
    attrs.SetName(ON_wString(u"Patch"), true);
    if (!doc.AddBrepObject(patch, &attrs)) return Fail(error, "the patch was refused");
    ON_Brep panel;
    if (!MakePanel(panel, error)) return false;
    attrs.SetName(ON_wString(u"Panel"), true);
    if (!doc.AddBrepObject(panel, &attrs)) return Fail(error, "the panel was refused");
    const ON_NurbsCurve curve = PatchesCurve();
    attrs.SetName(ON_wString(u"Curve"), true);
    if (!curve.IsValid() || !doc.AddCurveObject(curve, &attrs)) return Fail(error, "the curve was refused");
    const ON_CurveOnSurface bent = PatchesBentOnPatch();
    attrs.SetName(ON_wString(u"Bent"), true);
    if (!bent.IsValid() || !doc.AddCurveObject(bent, &attrs)) return Fail(error, "the bent curve was refused");
    // The neighbours come last, so that the objects before them keep their
    // places in the document.
    ON_Brep patchB;
    if (!patchB.NewFace(PatchesPatchB())) return Fail(error, "the second patch face was refused");
    attrs.SetName(ON_wString(u"PatchB"), true);
    if (!doc.AddBrepObject(patchB, &attrs)) return Fail(error, "the second patch was refused");
    const ON_NurbsCurve curveB = PatchesCurveB();
    attrs.SetName(ON_wString(u"CurveB"), true);
    if (!curveB.IsValid() || !doc.AddCurveObject(curveB, &attrs)) return Fail(error, "the second curve was refused");
    FrameViews(doc);
    return true;
}

bool WritePatchesModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildPatchesDocument, error);
}

bool WriteDemoModel(const std::string& utf8_path, std::string* error)
{
    if (utf8_path.empty()) return Fail(error, "no path given");
    if (GetPlugInUuid() == ON_nil_uuid) SetPlugInUuid(kDemoPlugInUuid);
    CRhinoDoc* doc = zh::App::NewDocument();
    if (!doc) return Fail(error, "no document");
    if (!BuildDemoDocument(*doc, error)) return false;

    // The plug-in's own data: a display list of what is visible, a stored
    // view, and the construction-plane attributes (always in the block).
    HevKrDisplayListManager::GetInstance().ClearLists();
    HevKrViewManager::GetInstance().ClearViews();
    HevKrDisplayListManager::GetInstance().NewList(HevKrWString(u"Demo list"));
    HevKrViewManager::GetInstance().NewView(HevKrWString(u"Demo view"));
    HevKrCPlanesManagerImpl::Instance().SetVisible(0, true);
    const bool registered_here = !HevKrDocumentHooks::IsRegistered();
    if (!HevKrDocumentHooks::Register()) return Fail(error, "the plug-in data hooks were refused");
    std::string why;
    const bool saved = zh::App::SaveDocumentFile(Utf16(utf8_path), &why);
    if (registered_here) HevKrDocumentHooks::Unregister();
    if (!saved) {
        if (error) *error = why.empty() ? std::string("the file could not be written") : why;
        return false;
    }
    return true;
}

namespace {

// A topology body over a copy of the brep.
HevKrRefPtr<HevKrTopBody> BlendPlatesBody(const ON_Brep& brep)
{
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromHolder(factory->GetImpl(), impl, GeometryRef<ON_Brep>::Owning(new ON_Brep(brep)));
    return impl ? factory->WrapBody(impl.Get()) : HevKrRefPtr<HevKrTopBody>();
}

// The edge chain of the body's edge whose middle lies at the point.
HevKrRefPtr<HevKrTopBody> BlendPlatesEdgeAt(const HevKrTopBody& body, const ON_3dPoint& middle)
{
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdges(edges);
    HevKrRefPtr<HevKrTopEdge> nearest;
    double best = std::numeric_limits<double>::max();
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        Krx3DPoint p;
        edge->GetMidPointAndTangent(p);
        const double d = middle.DistanceTo(ON_3dPoint(p[0], p[1], p[2]));
        if (d < best) {
            best = d;
            nearest = edge;
        }
    }
    if (!nearest || best > 1e-6) return HevKrRefPtr<HevKrTopBody>();
    return HevKrTopFactory::Instance()->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(nearest), 1);
}

// The blend between the plates' near edges, set up exactly as the blend
// feature's build sets up a new blend made through its command with nothing
// changed but the continuities: the feature's own defaults, with the
// tolerances a new blend takes from the global options (the point
// tolerance, the new-normal tolerance and the width as segment tolerance),
// trims off so both plates stay whole.
}  // namespace

bool MakeBlendBetweenPlates(const ON_Brep& plate1, const ON_Brep& plate2, int continuity1, int continuity2,
                            ON_Brep& blend, std::string* error, double* runMilliseconds)
{
    using B = BlendPlatesLayout;
    using F = BlendFeatureDefaults;
    HevKrRefPtr<HevKrTopBody> support1 = BlendPlatesBody(plate1);
    HevKrRefPtr<HevKrTopBody> support2 = BlendPlatesBody(plate2);
    if (!support1 || !support2) return Fail(error, "the plates give no bodies");
    HevKrRefPtr<HevKrTopBody> edge1 = BlendPlatesEdgeAt(*support1, ON_3dPoint(0, 0.5 * B::kWidth, 0));
    HevKrRefPtr<HevKrTopBody> edge2 = BlendPlatesEdgeAt(*support2, ON_3dPoint(B::kGap, 0.5 * B::kWidth, 0));
    if (!edge1 || !edge2) return Fail(error, "the plates have no near edges");
    using Holder = HevKrRefPtr<HevKrTopObject>;
    HevKrRefPtr<HevKrTopBlendOperator> op;
    // A new feature's configuration: the first form of this release.
    CreateTopBlendOperator(HevKrMakeRef<HevKrConfig>(1, 1), op);
    if (!op) return Fail(error, "no blend operator");
    // In the order the feature sends them.
    op->SetInputs(Holder(edge1), Holder(edge2), Holder(support1), Holder(support2), Holder(), Holder(),
                  HevKrRefPtr<HevKrJournal>());
    // Segmentation 0: mode 0, no Bezier result, direct segmentation; the
    // order defined by the supports' lowest ("OrderDefMode" -1, which a new
    // blend's dialog derives from that segmentation).
    op->SetApproximationParameters(F::kApproxOrder, F::kOrderDefMode, F::kApproxTolerance, F::kSmoothingFactor, 0, 0,
                                   F::kSegmentTolerance, 0.6, F::kNewNormalTolerance, 1, 0, 0, 0, true, false, true);
    // Overcrowning unchecked: no lengths, the type as stored (1).
    op->SetOvercrowning(0.0, 0.0, 1);
    // Boundary codes "Edge<n>Boundary" + 1 at both ends, no boundary planes,
    // tension mode 0, blend modes 1, no G2 alignment, simplification on,
    // the raw boundary values 1, no minimum radius, coupling factor 1.2 in
    // mode 2, normal problem tolerance 5 degrees, initial angle 0.1 degree.
    op->SetBlendParameters(continuity1, continuity2, 2, 2, 2, 2, false, false, KrxMatPlane(), KrxMatPlane(), 0, 1, 1,
                           0, false, true, 0, 0, 1, 1, 0.0, 1.2, 2, 0.0872664626, 0.001745329252, 0, 0, 0.0);
    op->SetClosing(-1, 1.0, 1.0);
    op->SetTrimSupports(0, 0);
    // The second side inverted ("Invert2", as the blend dialog's analysis
    // suggests it once both sides are picked): with both senses as they come
    // the run answers "NoResultDueToOrientation" on these plates.
    op->SetInversions(1, -1, 1);
    op->SetTensionFactors(1.0, 1.0, 1.0, 1.0);
    op->SetCurvatureFactors(1.0, 1.0, 1.0, 1.0);
    op->SetTimeMeasurement(false);
    // Oriented after the first plate, so that the blend's normals run on with
    // the plates' (the stripes of an analysis follow the normals). The one
    // setting that is the writer's own: a new blend feature has no earlier
    // result to orient after, and the orientation only turns the faces, not
    // their surfaces.
    op->SetResultOrientation(0, Holder(support1));
    op->SetEdgeExtension(false, false, 10.0, 10.0);
    op->SetBoundaryOffsets(0, 0.0, 0, 0.0, false);
    op->SetCrossAngles(false, 0.0, 0.0, 0.0, 0.0);
    Holder result;
    const auto start = std::chrono::steady_clock::now();
    op->Run(result, 0);
    if (runMilliseconds) {
        *runMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    HevKrRefPtr<HevKrTopBody> body(result);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl ? impl->GetBrep().object : nullptr;
    if (brep == nullptr) {
        // The operator's own message, when it posted one, says why.
        HevKrRefPtr<HevKrErrorMessage> last = HevKrErrorMsgHandler::Instance()->GetLastMessage(0);
        if (error) {
            *error = std::string("the blend operator made no blend between the plates") +
                     (last && last->GetId() ? std::string(" (") + last->GetId() + ")" : std::string());
        }
        return false;
    }
    blend = *brep;
    return true;
}


namespace {

// The plates, and the blend between them when withBlend is set; the views
// framed on the blend in both cases.
bool BuildBlendPlates(CRhinoDoc& doc, int continuity1, int continuity2, bool withBlend, std::string* error)
{
    using B = BlendPlatesLayout;
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    const double a = B::kTiltDegrees * ON_PI / 180.0;
    // The plates as NURBS faces: the blend works on NURBS supports.
    auto plateFace = [](ON_Brep& brep, const ON_Plane& plane) {
        ON_NurbsSurface nurbs;
        return Rectangle(plane, B::kLength, B::kWidth).GetNurbForm(nurbs) > 0 && brep.NewFace(nurbs) != nullptr;
    };
    ON_Brep plate1, plate2;
    if (!plateFace(plate1, ON_Plane(ON_3dPoint(-B::kLength, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0))) ||
        !plateFace(plate2,
                   ON_Plane(ON_3dPoint(B::kGap, 0, 0), ON_3dVector(std::cos(a), 0, std::sin(a)), ON_3dVector(0, 1, 0)))) {
        return Fail(error, "a plate face was refused");
    }
    ON_Brep blend;
    if (!MakeBlendBetweenPlates(plate1, plate2, continuity1, continuity2, blend, error)) return false;
    attrs.SetName(ON_wString(u"Plate1"), true);
    if (!doc.AddBrepObject(plate1, &attrs)) return Fail(error, "Plate1 was refused");
    attrs.SetName(ON_wString(u"Plate2"), true);
    if (!doc.AddBrepObject(plate2, &attrs)) return Fail(error, "Plate2 was refused");
    if (withBlend) {
        attrs.SetName(ON_wString(u"Blend"), true);
        if (!doc.AddBrepObject(blend, &attrs)) return Fail(error, "the blend was refused");
    }
    FrameViews(doc);
    // The perspective view looks down onto the blend from in front of the
    // plates' near ends, framing the blend and a strip of each plate, so
    // that both rails run a long way up the picture and a few pixels stay
    // a small distance on the objects. Its up direction is the light axis
    // a new highlight analysis takes from the view: chosen so that both
    // plates' normals fall inside the striped range, the blend's normals
    // sweep across stripes from one plate's to the other's, and a blend
    // that meets a plate in position only shows a break of the stripes
    // beside that rail at densities 50 and 25.
    ON_BoundingBox around = blend.BoundingBox();
    around.m_min.x -= B::kBlendViewMargin;
    around.m_max.x += B::kBlendViewMargin;
    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views);
    for (int i = 0; i < views.Count(); ++i) {
        ON_Viewport vp = views[i]->ActiveViewport().VP();
        if (!vp.IsPerspectiveProjection()) continue;
        ON_3dVector up(B::kBlendViewUp[0], B::kBlendViewUp[1], B::kBlendViewUp[2]);
        up.Unitize();
        // Down onto the plates, square to the up direction.
        ON_3dVector direction = ON_3dVector(0, 0, -1) + up * up.z;
        direction.Unitize();
        vp.SetCameraDirection(direction);
        vp.SetCameraUp(up);
        Frame(vp, around);
        views[i]->ActiveViewport().SetVP(vp);
    }
    return true;
}

}  // namespace

bool BuildBlendPlatesDocument(CRhinoDoc& doc, int continuity1, int continuity2, std::string* error)
{
    return BuildBlendPlates(doc, continuity1, continuity2, true, error);
}

bool BuildBlendSupportsDocument(CRhinoDoc& doc, std::string* error)
{
    return BuildBlendPlates(doc, 2, 2, false, error);
}

namespace {

bool BuildTangentBlendPlates(CRhinoDoc& doc, std::string* error) { return BuildBlendPlatesDocument(doc, 2, 2, error); }
bool BuildPositionOnlyBlendPlates(CRhinoDoc& doc, std::string* error)
{
    return BuildBlendPlatesDocument(doc, 0, 2, error);
}

}  // namespace

bool WriteBlendPlatesModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildTangentBlendPlates, error);
}

bool WriteBlendPlatesPositionOnlyModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildPositionOnlyBlendPlates, error);
}

bool WriteBlendSupportsModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildBlendSupportsDocument, error);
}

namespace {

// Clamped uniform knots of the order for the count of control points.
KrxKnotVector FlangeMatchKnots(int order, int controlPoints)
{
    std::vector<double> knots;
    std::vector<int> multiplicities;
    const int spans = controlPoints - order + 1;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        multiplicities.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

// The brep of a body (null when it has none).
const ON_Brep* FlangeMatchBrepOf(const HevKrTopObject* object)
{
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    return impl ? impl->GetBrep().object : nullptr;
}

// The brep of one face over the surface; false when the factory refuses it.
bool FlangeMatchSurfaceBrep(const HevKrRefPtr<KrxNurbsDiPar>& surface, ON_Brep& brep)
{
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, surface, 1);
    const ON_Brep* b = FlangeMatchBrepOf(body.Get());
    if (b == nullptr) return false;
    brep = *b;
    return true;
}

// The first surface of the brep's body (null when it has none).
HevKrRefPtr<KrxNurbsDiPar> FlangeMatchFirstSurface(const HevKrTopBody& body)
{
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body.GetSurfaces(surfaces);
    return surfaces.empty() ? HevKrRefPtr<KrxNurbsDiPar>() : surfaces.front();
}

// A wire body of one side of the surface (0 U start, 1 V start, 2 V end,
// 3 U end).
HevKrRefPtr<HevKrTopBody> FlangeMatchSideBody(const KrxNurbsDiPar& surface, int side)
{
    HevKrRefPtr<KrxCurve> curve = HevKrRefPtr<KrxCurve>::Adopt(surface.GetBoundaryCurve(side));
    if (!curve) return HevKrRefPtr<HevKrTopBody>();
    auto wire = HevKrMakeRef<KrxWire>(std::vector<HevKrRefPtr<KrxCurve>>{curve});
    return GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, false, 0.02, 0.001);
}

// The operator's last message, for a failure's reason.
std::string FlangeMatchLastMessage()
{
    HevKrRefPtr<HevKrErrorMessage> last = HevKrErrorMsgHandler::Instance()->GetLastMessage(0);
    return last && last->GetId() ? std::string(" (") + last->GetId() + ")" : std::string();
}

// The panel: bicubic, x in [0, length] along U, y in [-width, 0] along V,
// z growing with the square of the distance from its far edge y = -width
// and with the square of the distance from its middle along x.
HevKrRefPtr<KrxNurbsDiPar> FlangeMatchPanel()
{
    using M = FlangeMatchLayout;
    auto s = HevKrMakeRef<KrxNurbsDiPar>(FlangeMatchKnots(4, 4), FlangeMatchKnots(4, 4), 3, false);
    const double bend = M::kPanelBend;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = M::kPanelLength * i / 3.0, y = -M::kPanelWidth + M::kPanelWidth * j / 3.0;
            const double w = y + M::kPanelWidth, c = x - 0.5 * M::kPanelLength;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, 0.01 * w * w + bend * c * c));
        }
    }
    return s;
}

// The reference face: x along U, y from kMatchY - width to kMatchY along
// V, falling towards its V-end edge y = kMatchY, z = 0 with the slope
// kMatchSlope there, bending down away from it and twisted about it: its
// slope across the edge grows along x.
HevKrRefPtr<KrxNurbsDiPar> FlangeMatchReference()
{
    using M = FlangeMatchLayout;
    auto s = HevKrMakeRef<KrxNurbsDiPar>(FlangeMatchKnots(4, 5), FlangeMatchKnots(4, 4), 3, false);
    const double scale = M::kMatchReferenceWidth / 8.0;
    const double twist = M::kMatchTwist;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            // In the face's own units (8 across), then scaled.
            const double x = 12.0 * i / 4.0 - 6.0, y = -8.0 + 8.0 * j / 3.0;
            const double z = scale * (-0.003 * (1.0 + 0.05 * i) * y * y) + twist * (scale * x) * (scale * y) -
                             M::kMatchSlope * scale * y;
            s->SetControlPoint(i, j, Krx3DPoint(M::kMatchX0 + 0.5 * M::kMatchLength + scale * x, M::kMatchY + scale * y,
                                                z));
        }
    }
    return s;
}

// The patch before its matching: bicubic, 6 control points along its
// V-start side, 7 across; its side as long as the reference's edge, straight
// across and falling by kMatchPatchSlope, twisted about that side as the
// reference is about its edge (its fall across the side grows by
// kMatchTwist along it, so that it follows the reference's fall all along
// the edge); that side kMatchOffset above the reference's edge, turned
// kMatchTurnDegrees about the vertical through the edge's middle.
HevKrRefPtr<KrxNurbsDiPar> FlangeMatchPatch()
{
    using M = FlangeMatchLayout;
    auto s = HevKrMakeRef<KrxNurbsDiPar>(FlangeMatchKnots(4, 6), FlangeMatchKnots(4, 7), 3, false);
    const double turn = M::kMatchTurnDegrees * ON_PI / 180.0;
    // Half the reference's edge (12 of its own units long, scaled as there).
    const double halfSide = 6.0 * M::kMatchReferenceWidth / 8.0;
    const double middle = M::kMatchX0 + 0.5 * M::kMatchLength;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 7; ++j) {
            const double x = halfSide * (2.0 * i / 5.0 - 1.0), y = M::kMatchPatchWidth * j / 6.0;
            const double z = M::kMatchOffset + (M::kMatchTwist * x - M::kMatchPatchSlope) * y;
            s->SetControlPoint(i, j, Krx3DPoint(middle + x * std::cos(turn) - y * std::sin(turn),
                                                M::kMatchY + x * std::sin(turn) + y * std::cos(turn), z));
        }
    }
    return s;
}

}  // namespace

bool MakeFlangeOnPanel(const ON_Brep& panel, ON_Brep& flange, std::string* error, double* runMilliseconds)
{
    using M = FlangeMatchLayout;
    HevKrRefPtr<HevKrTopBody> support = BlendPlatesBody(panel);
    HevKrRefPtr<KrxNurbsDiPar> surface = support ? FlangeMatchFirstSurface(*support) : nullptr;
    if (!surface) return Fail(error, "the panel gives no surface");
    // The flange curve: the panel's boundary y = 0, its V end.
    HevKrRefPtr<KrxCurve> boundary = HevKrRefPtr<KrxCurve>::Adopt(surface->GetIsoCurve(surface->GetEndV(), false));
    if (!boundary) return Fail(error, "the panel has no boundary curve");
    HevKrRefPtr<HevKrTopBody> curve = GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, boundary, false);
    if (!curve) return Fail(error, "the flange curve gives no body");
    // The flange direction rule leaves the curve along n cos(-A) + N sin(-A)
    // with N = T x n: the angle that turns the flange into the panel's
    // tangent plane, on the side beyond the boundary (+Sv there), continues
    // the panel.
    const double uv[2] = {0.5 * (surface->GetStartU() + surface->GetEndU()), surface->GetEndV()};
    Krx3DPoint p;
    Krx3DVector n, su, sv;
    surface->EvaluatePointNormalTo(uv, p, n);
    surface->EvaluateFirstTo(uv, su, sv);
    const double angle = su.Cross(n).Dot(sv) < 0.0 ? 0.5 * ON_PI : -0.5 * ON_PI;

    using Holder = HevKrTopFlangeOperator::ObjectHolder;
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, HevKrMakeRef<HevKrConfig>(1, 1));
    if (!op) return Fail(error, "no flange operator");
    op->SetInputs(Holder(curve), Holder(support), Holder(), HevKrRefPtr<HevKrJournal>());
    // Radius over-crowning: both lengths the crowning radius. Each section
    // becomes an arc from the base point to the flange point, and an arc
    // leaves its chord turned by asin(half chord / radius) towards the
    // support's normal; with the flange angle changed by as much the other
    // way (angle mode 2, the correction added) the arc leaves the panel in
    // its tangent plane, so that the tangent continuity holds.
    op->SetOvercrowning(M::kCrowningRadius, M::kCrowningRadius, 2, 2);
    op->SetCircular(false, 0.0, 0);
    // Order 4, the tolerances of a new flange: approximation 0.01, point
    // 0.001, normals 0.5 degree, normal problems 5 degrees.
    op->SetApproximation(4, 0, 0.01, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    // Length and angle constant along the curve.
    op->SetLaws({0.0, 1.0}, {M::kFlangeLength, M::kFlangeLength}, {angle, angle});
    // Tangent continuity to the panel.
    op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0, 1,
                            1, false, 0.6, true);
    op->SetEdgeExtension(false, false, 0.0, 0.0);
    op->UpdateOneSidedFlag();
    op->SetSegmentationMode(0);
    op->SetUseFixSupportNormal(true);
    op->SetBothSides(0, 1, 1.0);
    op->SetNormalSmoothingFactor(0.0);
    Holder result;
    const auto start = std::chrono::steady_clock::now();
    op->Run(result);
    if (runMilliseconds) {
        *runMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const ON_Brep* brep = FlangeMatchBrepOf(result.Get());
    if (brep == nullptr) {
        if (error) *error = "the flange operator made no flange on the panel" + FlangeMatchLastMessage();
        return false;
    }
    flange = *brep;
    return true;
}

bool MakeMatchedPatch(const ON_Brep& reference, const ON_Brep& patch, int continuity, ON_Brep& matched,
                      std::string* error)
{
    HevKrRefPtr<HevKrTopBody> referenceBody = BlendPlatesBody(reference);
    HevKrRefPtr<HevKrTopBody> patchBody = BlendPlatesBody(patch);
    HevKrRefPtr<KrxNurbsDiPar> referenceSurface = referenceBody ? FlangeMatchFirstSurface(*referenceBody) : nullptr;
    HevKrRefPtr<KrxNurbsDiPar> patchSurface = patchBody ? FlangeMatchFirstSurface(*patchBody) : nullptr;
    if (!referenceSurface || !patchSurface) return Fail(error, "the reference or the patch gives no surface");
    // The patch's V-start side onto the reference's V-end edge.
    HevKrRefPtr<HevKrTopBody> edge = FlangeMatchSideBody(*patchSurface, 1);
    HevKrRefPtr<HevKrTopBody> referenceEdge = FlangeMatchSideBody(*referenceSurface, 2);
    if (!edge || !referenceEdge) return Fail(error, "the matched sides give no edges");
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(config.Get());
    if (!op) return Fail(error, "no matching operator");
    op->SetInput(edge.Get(), patchBody.Get(), referenceEdge.Get(), referenceBody.Get());
    op->Continuity = continuity;
    op->MatchMaxContinuity = false;
    // The matching's blend, as a designer matching a patch that lies off
    // the edge sets it (its fix value 1, handed on as 10): the control points
    // across the side follow the moves of the matched rows by a share that
    // falls linearly to none at the far side, so the offset is spread over
    // the patch. Without it only the rows within the continuity's reach
    // move, and the offset is taken up in the one span after them: an S
    // across the patch (its curvature bending up and down again there).
    op->BlendOption = FlangeMatchLayout::kMatchBlendOption;
    if (!op->Run() || !op->GetResult()) {
        if (error) *error = "the matching operator did not match the patch" + FlangeMatchLastMessage();
        return false;
    }
    if (!FlangeMatchSurfaceBrep(op->GetResult(), matched)) return Fail(error, "the matched patch gives no face");
    return true;
}

namespace {

bool BuildFlangeMatch(CRhinoDoc& doc, int matchContinuity, std::string* error)
{
    ON_3dmObjectAttributes attrs;
    if (!AddSurfaceLayer(doc, attrs, error)) return false;
    ON_Brep panel, reference, patch;
    if (!FlangeMatchSurfaceBrep(FlangeMatchPanel(), panel) ||
        !FlangeMatchSurfaceBrep(FlangeMatchReference(), reference) ||
        !FlangeMatchSurfaceBrep(FlangeMatchPatch(), patch)) {
        return Fail(error, "a face was refused");
    }
    ON_Brep flange, matched;
    if (!MakeFlangeOnPanel(panel, flange, error)) return false;
    if (!MakeMatchedPatch(reference, patch, matchContinuity, matched, error)) return false;
    const std::pair<const char16_t*, const ON_Brep*> objects[] = {
        {u"Panel", &panel}, {u"Flange", &flange}, {u"Reference", &reference}, {u"Patch", &matched}};
    for (const auto& o : objects) {
        attrs.SetName(ON_wString(o.first), true);
        if (!doc.AddBrepObject(*o.second, &attrs)) return Fail(error, "an object was refused");
    }
    FrameViews(doc);
    // The perspective view looks down onto both joints, its up direction
    // (the light axis of a new highlight analysis) tilted from the vertical
    // towards +x and turned a little about it towards -y, so that the joints
    // run up the picture and the stripes cross them: the panel's bend along
    // x moves its stripes and the flange's along the flange curve, while its
    // turn about the curve hardly shows against a light so turned; the
    // reference's twist about its edge moves the stripes along the edge.
    using M = FlangeMatchLayout;
    const double tilt = M::kLightTiltDegrees * ON_PI / 180.0;
    // Both joints with a strip of each side.
    ON_BoundingBox around(ON_3dPoint(0.0, -M::kViewMargin, 0.0),
                          ON_3dPoint(M::kPanelLength, M::kMatchY + M::kViewMargin, 0.0));
    around.Union(flange.BoundingBox());
    around.m_max.y = std::max(around.m_max.y, M::kMatchY);
    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views);
    for (int i = 0; i < views.Count(); ++i) {
        ON_Viewport vp = views[i]->ActiveViewport().VP();
        if (!vp.IsPerspectiveProjection()) continue;
        const double turn = M::kLightTurnDegrees * ON_PI / 180.0;
        const ON_3dVector up(std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn), std::cos(tilt));
        ON_3dVector direction = ON_3dVector(0, 0, -1) + up * up.z;
        direction.Unitize();
        vp.SetCameraDirection(direction);
        vp.SetCameraUp(up);
        Frame(vp, around);
        // Closer than the box's sphere: the box is flat and wide.
        const ON_3dPoint centre = around.Center();
        const double distance = vp.CameraLocation().DistanceTo(centre);
        vp.SetCameraLocation(centre - direction * (M::kViewDistanceFactor * distance));
        views[i]->ActiveViewport().SetVP(vp);
    }
    return true;
}

bool BuildG2FlangeMatch(CRhinoDoc& doc, std::string* error) { return BuildFlangeMatch(doc, 2, error); }
bool BuildG0FlangeMatch(CRhinoDoc& doc, std::string* error) { return BuildFlangeMatch(doc, 0, error); }

}  // namespace

bool BuildFlangeMatchDocument(CRhinoDoc& doc, int matchContinuity, std::string* error)
{
    return BuildFlangeMatch(doc, matchContinuity, error);
}

bool WriteFlangeMatchModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildG2FlangeMatch, error);
}

bool WriteFlangeMatchPositionOnlyModel(const std::string& utf8_path, std::string* error)
{
    return WriteBuiltModel(utf8_path, BuildG0FlangeMatch, error);
}

}  // namespace orvane_demo

namespace orvane_demo {

bool WriteDocumentModel(const std::string& utf8_path, bool (*build)(CRhinoDoc&, std::string*), std::string* error)
{
    return WriteBuiltModel(utf8_path, build, error);
}

void FrameDocumentViews(CRhinoDoc& doc) { FrameViews(doc); }

KrxKnotVector DemoClampedKnots(int order, int spans, int innerMultiplicity)
{
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k));
        multiplicities.push_back(k == 0 || k == spans ? order : innerMultiplicity);
    }
    return KrxKnotVector(order, spans + 1, knots.data(), multiplicities.data());
}

HevKrRefPtr<KrxNurbsMonoForm> DemoCurveThrough(const KrxKnotVector& knots, const std::vector<Krx3DPoint>& points)
{
    std::vector<double> values;
    for (const Krx3DPoint& p : points)
        for (int k = 0; k < 3; ++k) values.push_back(p[k]);
    return HevKrMakeRef<KrxNurbsMonoForm>(values, knots, 3, 1, false);
}

bool DemoAddCircularHole(ON_Brep& brep, ON_BrepFace& face, double x, double y, double radius, std::string* error)
{
    ON_NurbsCurve circle;
    const ON_ArcCurve arc(ON_Circle(ON_3dPoint(x, y, 0.0), radius));
    if (!arc.GetNurbForm(circle) || !circle.Reverse()) return Fail(error, "the hole's circle was refused");
    ON_NurbsCurve* edgeCurve = new ON_NurbsCurve(circle);
    ON_NurbsCurve* trimCurve = new ON_NurbsCurve(circle);
    if (!trimCurve->ChangeDimension(2)) {
        delete edgeCurve;
        delete trimCurve;
        return Fail(error, "the hole's trim was refused");
    }
    const int c3i = brep.AddEdgeCurve(edgeCurve);
    const int c2i = brep.AddTrimCurve(trimCurve);
    ON_BrepVertex& vertex = brep.NewVertex(edgeCurve->PointAtStart(), 0.0);
    ON_BrepEdge& edge = brep.NewEdge(vertex, vertex, c3i);
    ON_BrepLoop& hole = brep.NewLoop(ON_BrepLoop::inner, face);
    brep.NewTrim(edge, false, hole, c2i);
    brep.SetTolerancesBoxesAndFlags();
    ON_TextLog log;
    if (!brep.IsValid(&log)) {
        if (error) *error = "the face with its hole is not valid: " + log.Text();
        return false;
    }
    return true;
}

bool DemoAddCurve(CRhinoDoc& doc, const KrxCurve& curve, ON_3dmObjectAttributes& attrs, const char16_t* name,
                  std::string* error)
{
    std::unique_ptr<ON_NurbsCurve> c(KernelCurveToONNurbsCurve(&curve));
    if (!c) {
        if (error) *error = "a curve has no host form";
        return false;
    }
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddCurveObject(*c, &attrs)) {
        if (error) *error = "a curve was refused";
        return false;
    }
    return true;
}

}  // namespace orvane_demo
