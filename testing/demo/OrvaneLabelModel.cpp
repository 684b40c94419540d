/*
 * Builds several small groups of faces and one free curve, set apart along x so that they share a
 * document without touching other groups. The helpers at the top turn control points into cubics,
 * and cubics or planes into named one-face bodies; the builder chains them and gives up at the
 * first refusal. The curved front edge is made once and reused for three bodies, so changing it
 * moves the roof, the wall and the strip behind them together.
 */
#include "testing/demo/OrvaneLabelModel.h"

#include <memory>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_demo {

namespace {

// Returns false in every case, so a caller can report and leave in one expression; a null error
// just drops the text.
bool LmFail(std::string* error, const char* why)
{
    if (error) *error = why;
    return false;
}

// A cubic Bezier curve through its four control points.
ON_NurbsCurve LmCubic(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c, const ON_3dPoint& d)
{
    ON_NurbsCurve curve(3, false, 4, 4);
    // With 4 control points at order 4 the clamped vector has a single span, which is what makes
    // the curve a Bezier that starts at a and ends at d.
    curve.MakeClampedUniformKnotVector(1.0);
    const ON_3dPoint points[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) curve.SetCV(i, points[i]);
    return curve;
}

ON_3dPoint LmMoved(const ON_3dPoint& p, double dx, double dy, double dz)
{
    return ON_3dPoint(p.x + dx, p.y + dy, p.z + dz);
}

// The curve moved by the offset.
ON_NurbsCurve LmShifted(const ON_NurbsCurve& curve, double dx, double dy, double dz)
{
    ON_NurbsCurve moved = curve;
    // The curve is not rational, so adding one offset to each control point moves the whole curve
    // by exactly that offset and keeps its shape and knots.
    for (int i = 0; i < moved.CVCount(); ++i) {
        ON_3dPoint p;
        moved.GetCV(i, p);
        moved.SetCV(i, LmMoved(p, dx, dy, dz));
    }
    return moved;
}

bool LmAddRuled(CRhinoDoc& doc, const ON_Curve& a, const ON_Curve& b, const char16_t* name, std::string* error)
{
    // The created surface is owned here and freed on every return path; a null result means the
    // two curves could not be ruled.
    std::unique_ptr<ON_NurbsSurface> surface(ON_NurbsSurface::CreateRuledSurface(a, b));
    if (!surface) return LmFail(error, "a ruled surface was refused");
    ON_Brep brep;
    if (!brep.NewFace(*surface)) return LmFail(error, "a face was refused");
    ON_3dmObjectAttributes attrs;
    attrs.SetName(ON_wString(name), true);
    // The right side runs only when the add gave null; it sets the message and makes the whole
    // expression false.
    return doc.AddBrepObject(brep, &attrs) != nullptr || LmFail(error, "an object was refused");
}

bool LmAddPlane(CRhinoDoc& doc, const ON_Plane& plane, double u, double v, const char16_t* name, std::string* error)
{
    ON_PlaneSurface surface(plane);
    // Both extents start at 0, so the plane's origin is a corner of the rectangle and not its
    // centre. The true flag sets the parameter domain along with the extents, keeping parameters
    // equal to lengths.
    surface.SetExtents(0, ON_Interval(0.0, u), true);
    surface.SetExtents(1, ON_Interval(0.0, v), true);
    ON_Brep brep;
    if (!brep.NewFace(surface)) return LmFail(error, "a plane face was refused");
    ON_3dmObjectAttributes attrs;
    attrs.SetName(ON_wString(name), true);
    return doc.AddBrepObject(brep, &attrs) != nullptr || LmFail(error, "an object was refused");
}

}  // namespace

bool BuildLabelModelDocument(CRhinoDoc& doc, std::string* error)
{
    // The wedge: the second plane leaves the first's edge x = 40 at 60
    // degrees to it.
    if (!LmAddPlane(doc, ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)), 40, 30, u"WedgeA",
                  error) ||
        !LmAddPlane(doc, ON_Plane(ON_3dPoint(40, 0, 0), ON_3dVector(-0.5, 0, 0.8660254037844386), ON_3dVector(0, 1, 0)),
                  30, 30, u"WedgeB", error)) {
        return false;
    }
    // The roof's front edge, shared with the wall.
    const ON_NurbsCurve front = LmCubic(ON_3dPoint(100, 0, 20), ON_3dPoint(120, 0, 28), ON_3dPoint(140, 0, 28),
                                      ON_3dPoint(160, 0, 20));
    // The foot repeats the x values of the front's control points, so equal parameters have equal
    // x and the wall's rulings stand vertical. At 0.5 the front is at x = 130, z = (20 + 3 * 28 +
    // 3 * 28 + 20) / 8 = 26, right above the foot.
    const ON_NurbsCurve foot = LmCubic(ON_3dPoint(100, 0, 0), ON_3dPoint(120, 0, 0), ON_3dPoint(140, 0, 0),
                                     ON_3dPoint(160, 0, 0));
    if (!LmAddRuled(doc, front, LmShifted(front, 0, 40, 0), u"Roof", error) ||
        !LmAddRuled(doc, foot, front, u"Wall", error) ||
        !LmAddRuled(doc, LmShifted(front, 0, 60, -12), LmShifted(front, 0, 80, -12), u"Drop", error)) {
        return false;
    }
    // The crossing patches.
    {
        ON_NurbsSurface patch(3, false, 4, 4, 4, 4);
        patch.MakeClampedUniformKnotVector(0, 1.0);
        patch.MakeClampedUniformKnotVector(1, 1.0);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Raising just the four inner points keeps the patch's border flat at z = 0. At
                // the centre they weigh 0.75 * 0.75 = 0.5625 together, so the top is at 6 * 0.5625
                // = 3.375, not 6.
                const bool inner = i > 0 && i < 3 && j > 0 && j < 3;
                patch.SetCV(i, j, ON_3dPoint(200 + 20.0 * i, 40.0 * j / 3.0, inner ? 6.0 : 0.0));
            }
        }
        ON_Brep brep;
        if (!brep.NewFace(patch)) return LmFail(error, "the patch was refused");
        ON_3dmObjectAttributes attrs;
        attrs.SetName(ON_wString(u"PatchA"), true);
        if (!doc.AddBrepObject(brep, &attrs)) return LmFail(error, "the patch was refused");
    }
    // Spans x from 195 to 265 and z from -6 to 12, so it overhangs the raised patch by 5 at both
    // ends and passes right through its height.
    if (!LmAddPlane(doc, ON_Plane(ON_3dPoint(195, 20, -6), ON_3dVector(1, 0, 0), ON_3dVector(0, 0, 1)), 70, 18,
                  u"PatchB", error)) {
        return false;
    }
    // A lid over the raised patch, to measure its deviation against.
    if (!LmAddPlane(doc, ON_Plane(ON_3dPoint(200, 0, 12), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)), 60, 40, u"Lid",
                    error)) {
        return false;
    }
    // The guide of a profile.
    const ON_NurbsCurve guide = LmCubic(ON_3dPoint(300, 0, 0), ON_3dPoint(320, 30, 0), ON_3dPoint(340, -10, 0),
                                      ON_3dPoint(360, 20, 0));
    ON_3dmObjectAttributes attrs;
    attrs.SetName(ON_wString(u"Guide"), true);
    if (!doc.AddCurveObject(guide, &attrs)) return LmFail(error, "the guide was refused");
    FrameDocumentViews(doc);
    return true;
}

bool WriteLabelModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildLabelModelDocument, error);
}

}  // namespace orvane_demo
