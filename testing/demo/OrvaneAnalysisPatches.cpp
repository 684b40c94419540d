/*
 * Generates several demo documents from computed geometry: exact conic surfaces, a ruled pair, a
 * folded pair, a cubic curve, a sphere mesh, sphere octants and some prepared patches. Each
 * builder makes a layer, puts its index into one attributes object, and passes that object through
 * the helpers, which change only the name. Single surfaces become one-face breps, while groups of
 * faces are assembled first and accepted only if no face was lost. The views are framed after the
 * last object is in. The public writers pass a builder to WriteDocumentModel.
 */
#include "testing/demo/OrvaneAnalysisPatches.h"

#include <cmath>
#include <utility>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

namespace orvane_demo {

namespace {

using P = AnalysisPatchesLayout;

constexpr double kPatchesPi = 3.14159265358979323846;

// Returns false in every case, so callers can report and leave in one statement; error may be
// null.
bool PatchesFail(std::string* error, const char* what)
{
    if (error) *error = what;
    return false;
}

double PatchesRadians(double degrees) { return degrees * kPatchesPi / 180.0; }

// A rational quadratic arc of angles [a0, a1] (at most 90 degrees) on the
// circle of radius r about (cx, cy): three control points (x, y, weight).
struct PatchesArcPoint {
    double x, y, w;
};
void PatchesArc(double cx, double cy, double r, double a0, double a1, PatchesArcPoint out[3])
{
    // The end points lie on the circle, and the middle one is where their tangents cross, at
    // distance r / cos(h) along the bisector with weight cos(h). For r = 1 and 0 to 90 degrees
    // that is (1, 1) with weight 0.7071. At a sweep of 180 degrees cos(h) would be zero, which is
    // why longer arcs are chained. The points are plain coordinates, so callers must multiply by
    // the weight before storing them.
    const double h = 0.5 * (a1 - a0), m = 0.5 * (a0 + a1);
    out[0] = {cx + r * std::cos(a0), cy + r * std::sin(a0), 1.0};
    out[1] = {cx + r * std::cos(m) / std::cos(h), cy + r * std::sin(m) / std::cos(h), std::cos(h)};
    out[2] = {cx + r * std::cos(a1), cy + r * std::sin(a1), 1.0};
}

// The knots of a chain of quadratic arcs: double inner knots.
void PatchesArcKnots(ON_NurbsSurface& s, int dir, int spans)
{
    // Writes 2 * (spans + 1) knots, which is what order 3 needs for 2 * spans + 1 control points.
    // Two spans give 0, 0, 0.5, 0.5, 1, 1 for five points. The double knot at 0.5 makes the curve
    // pass through the shared third point, so each arc keeps its exact shape.
    int k = 0;
    for (int i = 0; i <= spans; ++i) {
        s.SetKnot(dir, k++, static_cast<double>(i) / spans);
        s.SetKnot(dir, k++, static_cast<double>(i) / spans);
    }
}

// The surface of revolution about the vertical axis through centre of a
// profile of quadratic arcs (radius from the axis, height, weight) over the
// turn [t0, t1] (at most 90 degrees).
bool PatchesRevolve(const std::vector<PatchesArcPoint>& profile, int profileSpans, const double centre[3], double t0,
                    double t1, ON_NurbsSurface& s)
{
    // The turn is an arc on the unit circle, so its points act as factors that the profile radius
    // scales. The direction u follows the turn and v the profile.
    PatchesArcPoint turn[3];
    PatchesArc(0.0, 0.0, 1.0, t0, t1, turn);
    // The profile must hold 2 * profileSpans + 1 points, or the knots written below do not fit the
    // surface.
    const int count = static_cast<int>(profile.size());
    if (!s.Create(3, true, 3, 3, 3, count)) return false;
    PatchesArcKnots(s, 0, 1);
    PatchesArcKnots(s, 1, profileSpans);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < count; ++j) {
            // The weight of a product surface is the product of the two arc weights. Where both
            // are middle points of quarter arcs it is 0.7071 * 0.7071 = 0.5. The position is
            // worked out in plain coordinates first and multiplied by the weight only when it is
            // stored.
            const double w = turn[i].w * profile[static_cast<std::size_t>(j)].w;
            const double r = profile[static_cast<std::size_t>(j)].x;
            const ON_3dPoint p(centre[0] + r * turn[i].x, centre[1] + r * turn[i].y,
                               centre[2] + profile[static_cast<std::size_t>(j)].y);
            s.SetCV(i, j, ON_4dPoint(p.x * w, p.y * w, p.z * w, w));
        }
    }
    return s.IsValid();
}

bool PatchesAddSurface(CRhinoDoc& doc, const ON_NurbsSurface& s, ON_3dmObjectAttributes& attrs, const char16_t* name,
                       std::string* error)
{
    ON_Brep brep;
    if (!brep.NewFace(s)) return PatchesFail(error, "a face was refused");
    // Only the name changes; the layer index in the shared attributes stays as the builder set it.
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(brep, &attrs)) return PatchesFail(error, "an object was refused");
    return true;
}

// One face of the ruled pair: x from x0 to x0 + span about the joint, the
// cubic y = a x^2 + b x^3 as a Bezier curve, ruled along z.
HevKrRefPtr<KrxNurbsDiPar> PatchesRuledFace(double x0, double span, double b)
{
    // With x = x0 + span * t, these are the coefficients of 1, t, t^2 and t^3 in a x^2 + b x^3. At
    // the joint, x = 0, the height and slope are 0 and the second derivative is 2a, whatever b is.
    // The two faces therefore agree there up to curvature, and b affects only the third
    // derivative, 6b.
    const double a = P::kRuledA;
    const double c0 = a * x0 * x0 + b * x0 * x0 * x0;
    const double c1 = 2.0 * a * x0 * span + 3.0 * b * x0 * x0 * span;
    const double c2 = a * span * span + 3.0 * b * x0 * span * span;
    const double c3 = b * span * span * span;
    // Converts the power coefficients to Bezier heights. For x0 = 0 they are 0, 0, a * span^2 / 3
    // and a * span^2 + b * span^3, so the first two points lie level with the joint and give the
    // flat tangent.
    const double ys[4] = {c0, c0 + c1 / 3.0, c0 + 2.0 * c1 / 3.0 + c2 / 3.0, c0 + c1 + c2 + c3};
    auto face = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                            false);
    // Evenly spaced x values keep x linear in the parameter, which the polynomial above depends
    // on. The index j picks the lower or upper edge of the ruling.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j) {
            face->SetControlPoint(i, j,
                                  Krx3DPoint(P::kRuledJoint[0] + x0 + span * i / 3.0, P::kRuledJoint[1] + ys[i],
                                             P::kRuledJoint[2] + P::kRuledHeight * j));
        }
    }
    return face;
}

bool PatchesAddRuledPair(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, std::string* error)
{
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    // The left face ends at x = 0, where the right one begins, so they share one vertical edge for
    // the assembly to join.
    for (const auto& face : {PatchesRuledFace(-P::kRuledHalfWidth, P::kRuledHalfWidth, P::kRuledB1),
                             PatchesRuledFace(0.0, P::kRuledHalfWidth, P::kRuledB2)}) {
        HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, face, 1);
        if (!body) return PatchesFail(error, "a ruled face was refused");
        bodies.push_back(HevKrRefPtr<HevKrTopObject>(body.Get()));
    }
    HevKrTopAssembleOperator assemble(bodies, nullptr);
    assemble.SetTolerances(0.001, 0.001);
    assemble.Execute();
    // Has to stay in scope until the object is added, because body, impl and brep below are plain
    // pointers reached through it.
    HevKrRefPtr<HevKrTopObject> joined;
    int pieces = 0;
    assemble.GetResultInfo(joined, pieces);
    const auto* body = dynamic_cast<const HevKrTopBody*>(joined.Get());
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl ? impl->GetBrep().object : nullptr;
    // Success is judged by the face count, not by the piece count: a missing result or one without
    // both faces is refused.
    if (brep == nullptr || brep->m_F.Count() != 2) return PatchesFail(error, "the ruled faces were not joined");
    attrs.SetName(ON_wString(u"Ruled"), true);
    if (!doc.AddBrepObject(*brep, &attrs)) return PatchesFail(error, "the ruled pair was refused");
    return true;
}

// The bodies joined into one object of the name; false unless every face
// came through.
bool PatchesAddJoined(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& faces,
                      const char16_t* name, std::string* error)
{
    // The same path as the ruled pair, for any number of faces: one body per surface, then
    // tolerances, execution and the result. The order of those last three matters, as the result
    // is read from the executed operator.
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    for (const auto& face : faces) {
        HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, face, 1);
        if (!body) return PatchesFail(error, "a face to join was refused");
        bodies.push_back(HevKrRefPtr<HevKrTopObject>(body.Get()));
    }
    HevKrTopAssembleOperator assemble(bodies, nullptr);
    assemble.SetTolerances(0.001, 0.001);
    assemble.Execute();
    HevKrRefPtr<HevKrTopObject> joined;
    int pieces = 0;
    assemble.GetResultInfo(joined, pieces);
    const auto* body = dynamic_cast<const HevKrTopBody*>(joined.Get());
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl ? impl->GetBrep().object : nullptr;
    // The expected count comes from the input, so four octants must give a brep of four faces. The
    // null test stands first because the count is read through the pointer.
    if (brep == nullptr || brep->m_F.Count() != static_cast<int>(faces.size())) {
        return PatchesFail(error, "the faces were not joined");
    }
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(*brep, &attrs)) return PatchesFail(error, "a joined object was refused");
    return true;
}

// A bilinear plane patch through four corners (in u, v order).
HevKrRefPtr<KrxNurbsDiPar> PatchesPlane(const Krx3DPoint& p00, const Krx3DPoint& p10, const Krx3DPoint& p01,
                                        const Krx3DPoint& p11)
{
    // Two control points per direction make a single bilinear span. The result is planar only when
    // the corners are coplanar.
    auto face = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                            false);
    face->SetControlPoint(0, 0, p00);
    face->SetControlPoint(1, 0, p10);
    face->SetControlPoint(0, 1, p01);
    face->SetControlPoint(1, 1, p11);
    return face;
}

bool PatchesAddTwoFaces(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, std::string* error)
{
    const double w = P::kFacesWidth, y0 = P::kFacesY0, y1 = P::kFacesY0 + P::kFacesLength;
    const double a = PatchesRadians(P::kFacesAngle);
    // The right face is the left one's width turned up by the fold angle about the line x = 0, z =
    // 0. The left face has that line at u = 1 and the right one at u = 0, both running from y0 to
    // y1. With u and v directed alike, the normals are (0, 0, 1) and (-sin a, 0, cos a), so the
    // fold angle is also the angle between the normals.
    const double xr = w * std::cos(a), zr = w * std::sin(a);
    return PatchesAddJoined(doc, attrs,
                            {PatchesPlane(Krx3DPoint(-w, y0, 0.0), Krx3DPoint(0.0, y0, 0.0), Krx3DPoint(-w, y1, 0.0),
                                          Krx3DPoint(0.0, y1, 0.0)),
                             PatchesPlane(Krx3DPoint(0.0, y0, 0.0), Krx3DPoint(xr, y0, zr), Krx3DPoint(0.0, y1, 0.0),
                                          Krx3DPoint(xr, y1, zr))},
                            u"Faces2", error);
}

// x = 20 t, y = 20 t^3 for t in [-1, 1] as one cubic Bezier span.
bool PatchesAddSCurve(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, std::string* error)
{
    ON_NurbsCurve c(3, false, 4, 4);
    // Bezier points of t and t^3 over [-1, 1], before scaling and shifting. The heights -1, 1, -1,
    // 1 are exact for the cubic: at three quarters of the span, t = 0.5, they combine to 0.125.
    const double xs[4] = {-1.0, -1.0 / 3.0, 1.0 / 3.0, 1.0};
    const double ys[4] = {-1.0, 1.0, -1.0, 1.0};
    const double* o = P::kSCurveCentre;
    for (int i = 0; i < 4; ++i) {
        c.SetCV(i, ON_3dPoint(o[0] + P::kSCurveScale * xs[i], o[1] + P::kSCurveScale * ys[i], o[2]));
    }
    // Order 4 with four points needs six knots, 0, 0, 0, 1, 1, 1. The stored parameter s thus runs
    // over [0, 1], with t = 2s - 1.
    for (int k = 0; k < 6; ++k) c.SetKnot(k, k < 3 ? 0.0 : 1.0);
    if (!c.IsValid()) return PatchesFail(error, "the S-curve is not valid");
    attrs.SetName(ON_wString(u"SCurve"), true);
    if (!doc.AddCurveObject(c, &attrs)) return PatchesFail(error, "the S-curve was refused");
    return true;
}

bool PatchesAddMesh(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, std::string* error)
{
    // Steps of 10 degrees in both directions. That gives 17 rings of 36 vertices plus two poles,
    // 614 vertices, and 36 + 36 + 2 * 36 * 16 = 1224 triangles.
    const int around = 36, up = 18;
    ON_Mesh mesh;
    const double* c = P::kMeshCentre;
    const double r = P::kMeshRadius;
    // The poles are single vertices, since a ring there would collapse to 36 equal points. The
    // lower pole must take index 0, as the ring formula starts from 1.
    mesh.SetVertex(0, ON_3dPoint(c[0], c[1], c[2] - r));
    for (int j = 1; j < up; ++j) {
        const double phi = -0.5 * kPatchesPi + kPatchesPi * j / up;
        for (int i = 0; i < around; ++i) {
            const double theta = 2.0 * kPatchesPi * i / around;
            mesh.SetVertex(mesh.VertexCount(), ON_3dPoint(c[0] + r * std::cos(phi) * std::cos(theta),
                                                          c[1] + r * std::cos(phi) * std::sin(theta),
                                                          c[2] + r * std::sin(phi)));
        }
    }
    const int top = mesh.VertexCount();
    mesh.SetVertex(top, ON_3dPoint(c[0], c[1], c[2] + r));
    // Maps ring j, from 1 to 17, and step i to a vertex index. The remainder closes the ring:
    // ring(1, 36) is 1 again, and the last one, ring(17, 35), is 612, just below the upper pole at
    // 613.
    auto ring = [&](int j, int i) { return 1 + (j - 1) * around + (i % around); };
    for (int i = 0; i < around; ++i) {
        // The corners run counterclockwise seen from outside in all four triangle kinds. The lower
        // cap therefore names i + 1 before i, while the upper cap goes the other way round. This
        // agrees with the outward normals set below.
        mesh.SetTriangle(mesh.FaceCount(), 0, ring(1, i + 1), ring(1, i));
        mesh.SetTriangle(mesh.FaceCount(), top, ring(up - 1, i), ring(up - 1, i + 1));
        for (int j = 1; j + 1 < up; ++j) {
            mesh.SetTriangle(mesh.FaceCount(), ring(j, i), ring(j, i + 1), ring(j + 1, i + 1));
            mesh.SetTriangle(mesh.FaceCount(), ring(j, i), ring(j + 1, i + 1), ring(j + 1, i));
        }
    }
    for (int v = 0; v < mesh.VertexCount(); ++v) {
        const ON_3dPoint p = mesh.Vertex(v);
        // The exact sphere normal, the offset from the centre divided by the radius, rather than
        // an average of the adjoining triangles.
        mesh.SetVertexNormal(v, ON_3dVector((p.x - c[0]) / r, (p.y - c[1]) / r, (p.z - c[2]) / r));
    }
    if (!mesh.IsValid()) return PatchesFail(error, "the mesh is not valid");
    attrs.SetName(ON_wString(u"Mesh"), true);
    if (!doc.AddMeshObject(mesh, &attrs)) return PatchesFail(error, "the mesh was refused");
    return true;
}

}  // namespace

bool BuildAnalysisPatchesDocument(CRhinoDoc& doc, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return PatchesFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;

    // The quarter cylinder: x = R cos t, z = R sin t along u, y along v.
    {
        PatchesArcPoint arc[3];
        // The arc is worked out in its own plane; its second coordinate is used as z below.
        PatchesArc(0.0, 0.0, P::kCylinderRadius, 0.0, 0.5 * kPatchesPi, arc);
        ON_NurbsSurface s;
        if (!s.Create(3, true, 3, 2, 3, 2)) return PatchesFail(error, "the cylinder was refused");
        PatchesArcKnots(s, 0, 1);
        s.SetKnot(1, 0, 0.0);
        s.SetKnot(1, 1, 1.0);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 2; ++j) {
                // The weight depends on the arc point alone, as the straight direction v has no
                // weight of its own. Order 2 with two points makes v run from 0 to 1 over the
                // cylinder's length.
                const double w = arc[i].w;
                const ON_3dPoint p(arc[i].x, P::kCylinderLength * j, arc[i].y);
                s.SetCV(i, j, ON_4dPoint(p.x * w, p.y * w, p.z * w, w));
            }
        }
        if (!PatchesAddSurface(doc, s, attrs, u"Cylinder", error)) return false;
    }
    // The sphere patch: latitude 0 to 60 degrees revolved over -45 to 45.
    {
        PatchesArcPoint arc[3];
        // The profile circle is centred on the axis, so x is the distance from it and y the
        // height. At 60 degrees the distance is still half the radius, so the patch stops short of
        // the pole and has no collapsed side.
        PatchesArc(0.0, 0.0, P::kSphereRadius, 0.0, PatchesRadians(60.0), arc);
        ON_NurbsSurface s;
        if (!PatchesRevolve({arc[0], arc[1], arc[2]}, 1, P::kSphereCentre, PatchesRadians(-45.0),
                            PatchesRadians(45.0), s) ||
            !PatchesAddSurface(doc, s, attrs, u"Sphere", error)) {
            return PatchesFail(error, "the sphere patch was refused");
        }
    }
    // The torus patch: the upper half of the tube (two quarter arcs)
    // revolved over a quarter turn.
    {
        PatchesArcPoint a[3], b[3];
        // The tube's circle lies at the major radius from the axis. The first arc climbs from the
        // outermost point to the top, and the second goes down to the innermost one.
        PatchesArc(P::kTorusMajor, 0.0, P::kTorusMinor, 0.0, 0.5 * kPatchesPi, a);
        PatchesArc(P::kTorusMajor, 0.0, P::kTorusMinor, 0.5 * kPatchesPi, kPatchesPi, b);
        ON_NurbsSurface s;
        // The point b[0] is left out because it coincides with a[2]. The five remaining points are
        // the 2 * 2 + 1 that a profile of two spans needs.
        if (!PatchesRevolve({a[0], a[1], a[2], b[1], b[2]}, 2, P::kTorusCentre, 0.0, 0.5 * kPatchesPi, s) ||
            !PatchesAddSurface(doc, s, attrs, u"Torus", error)) {
            return PatchesFail(error, "the torus patch was refused");
        }
    }
    if (!PatchesAddRuledPair(doc, attrs, error)) return false;
    if (!PatchesAddMesh(doc, attrs, error)) return false;
    if (!PatchesAddSCurve(doc, attrs, error)) return false;
    if (!PatchesAddTwoFaces(doc, attrs, error)) return false;
    FrameDocumentViews(doc);
    return true;
}

bool WriteAnalysisPatchesModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildAnalysisPatchesDocument, error);
}

namespace {

bool BuildFlatMiddleDocument(CRhinoDoc& doc, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return PatchesFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;
    const HevKrRefPtr<KrxNurbsDiPar> flat =
        OrvaneCurvedPatches::FlatMiddleBicubic(FlatMiddleLayout::kFlatSize, FlatMiddleLayout::kFlatRise);
    const GeometryRef<ON_NurbsSurface> on = DiParToONNurbsSurface(flat.Get());
    // Checked before the surface is dereferenced below; an empty result of the conversion ends the
    // build.
    if (on.IsEmpty()) return PatchesFail(error, "the flat bicubic was refused");
    if (!PatchesAddSurface(doc, *on.object, attrs, u"Flat", error)) return false;
    FrameDocumentViews(doc);
    return true;
}

}  // namespace

bool WriteFlatMiddleModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildFlatMiddleDocument, error);
}

namespace {

// The surfaces, each on the layer "Surfaces" under its name.
bool BuildSurfacesDocument(CRhinoDoc& doc, const std::vector<std::pair<const char16_t*, HevKrRefPtr<KrxNurbsDiPar>>>& named,
                           std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return PatchesFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;
    // Objects are added in the order of the list, and the first failure ends the build with the
    // earlier ones still in the document.
    for (const auto& entry : named) {
        const GeometryRef<ON_NurbsSurface> on = DiParToONNurbsSurface(entry.second.Get());
        if (on.IsEmpty()) return PatchesFail(error, "a surface was refused");
        if (!PatchesAddSurface(doc, *on.object, attrs, entry.first, error)) return false;
    }
    FrameDocumentViews(doc);
    return true;
}

bool BuildHoodAndSideDocument(CRhinoDoc& doc, std::string* error)
{
    return BuildSurfacesDocument(doc, {{u"Hood", OrvaneCurvedPatches::Hood()}, {u"Side", OrvaneCurvedPatches::Side()}},
                                 error);
}

bool BuildBumpPlateDocument(CRhinoDoc& doc, std::string* error)
{
    return BuildSurfacesDocument(doc, {{u"Plate", OrvaneCurvedPatches::BumpPlate()}}, error);
}

// A sphere octant of radius R about the origin, its pole (collapsed side
// u = 0) at +z and its equator quarter starting at angle a around z.
HevKrRefPtr<KrxNurbsDiPar> PatchesSphereOctant(double R, double a)
{
    // The tables hold two quarter arcs as plain points with weights 1, 0.7071, 1: rho and z run
    // from the pole to the equator, cx and cy around the axis. With rho[0] = 0 the first row falls
    // on the pole three times, which forms the collapsed side.
    const double h = std::sqrt(0.5);
    const double rho[3] = {0.0, R, R}, z[3] = {R, R, 0.0}, wu[3] = {1.0, h, 1.0};
    const double cx[3] = {1.0, 1.0, 0.0}, cy[3] = {0.0, 1.0, 1.0}, wv[3] = {1.0, h, 1.0};
    const double c = std::cos(a), s = std::sin(a);
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = wu[i] * wv[j];
            const double x = rho[i] * cx[j], y = rho[i] * cy[j];
            // The net is homogeneous, with u as the outer index and v as the inner one. For R = 40
            // and a = 0 the middle point is (40, 40, 40) with weight 0.5, stored as 20, 20, 20,
            // 0.5. Turning by 90 degrees takes the first equator point (40, 0) to (0, 40).
            net.insert(net.end(), {w * (c * x - s * y), w * (s * x + c * y), w * z[i], w});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

bool BuildSphereOctantsDocument(CRhinoDoc& doc, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return PatchesFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> octants;
    // Successive octants are a quarter turn apart, so the side v = 1 of one meets v = 0 of the
    // next, and the fourth closes on the first. The small rounding of sine and cosine stays far
    // below the joining tolerance of 0.001. Together they form the upper half of a sphere of
    // radius 40, with all four collapsed sides at the pole.
    for (int k = 0; k < 4; ++k) octants.push_back(PatchesSphereOctant(40.0, k * kPatchesPi / 2.0));
    if (!PatchesAddJoined(doc, attrs, octants, u"Hemisphere", error)) return false;
    FrameDocumentViews(doc);
    return true;
}

}  // namespace

// The object saved is one brep of four faces, since PatchesAddJoined refuses a partial join.
bool WriteSphereOctantsModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildSphereOctantsDocument, error);
}

// The two patches are saved as separate objects, not joined like the octants.
bool WriteHoodAndSideModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildHoodAndSideDocument, error);
}

bool WriteBumpPlateModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildBumpPlateDocument, error);
}

}  // namespace orvane_demo
