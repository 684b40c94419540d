/*
 * Fills a document with two objects, each joined from two single-face breps, and passes the
 * builder to WriteDocumentModel for saving. BuildSplitPostDocument adds the layer first, because
 * its index goes into the one attributes object that both calls of AddJoined use and rename. A
 * failing step stops the build with false and a message, and an object added before it stays in
 * the document.
 */
#include "testing/demo/OrvaneSplitPostModel.h"

#include <cmath>

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_arc.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_demo {

namespace {

// Returns false so that a caller can report and leave in one return statement; a null error drops
// the message.
bool SplitPostFail(std::string* error, const char* what)
{
    if (error) *error = what;
    return false;
}

// The two breps joined into one object of that name; false when they do not
// join into one.
bool AddJoined(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, const char16_t* name, ON_Brep& a, ON_Brep& b,
               std::string* error)
{
    // The array holds only the addresses of the caller's breps, while the joined brep is a new one
    // that has to be deleted here whether or not the document takes it.
    ON_SimpleArray<ON_Brep*> pieces;
    pieces.Append(&a);
    pieces.Append(&b);
    ON_Brep* joined = RhinoJoinBreps(pieces, 0.001);
    if (!joined) return SplitPostFail(error, "the faces do not join");
    attrs.SetName(ON_wString(name), true);
    const bool added = doc.AddBrepObject(*joined, &attrs) != nullptr;
    delete joined;
    return added || SplitPostFail(error, "an object was refused");
}

}  // namespace

bool BuildSplitPostDocument(CRhinoDoc& doc, std::string* error)
{
    using S = SplitPostLayout;
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return SplitPostFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;

    ON_Brep left, right;
    for (int k = 0; k < 2; ++k) {
        ON_PlaneSurface plane(ON_Plane::World_xy);
        // The halves share the edge x = 0 exactly: k = 0 spans x from -30 to 0 and k = 1 from 0 to
        // 30. The last argument makes the parameter domain follow the extents.
        plane.SetExtents(0, k == 0 ? ON_Interval(-S::kFloorHalf, 0.0) : ON_Interval(0.0, S::kFloorHalf), true);
        plane.SetExtents(1, ON_Interval(-S::kFloorHalf, S::kFloorHalf), true);
        if (!(k == 0 ? left : right).NewFace(plane)) return SplitPostFail(error, "a floor face was refused");
    }
    if (!AddJoined(doc, attrs, u"Floor", left, right, error)) return false;

    // Each half as the surface ruled between its foot and top arcs, y >= 0
    // (from x = 8 round to x = -8) and y <= 0.
    ON_Brep halves[2];
    for (int k = 0; k < 2; ++k) {
        // k = 0 gives 0 to pi and k = 1 gives pi to 2 pi. Foot and top take the same angles, so
        // the rulings stand upright, and running counterclockwise with the second direction up
        // turns the normal outwards.
        const ON_Interval angles(k * ON_PI, (k + 1) * ON_PI);
        const ON_ArcCurve foot(ON_Arc(ON_Circle(ON_3dPoint(0.0, 0.0, 0.0), S::kPostRadius), angles));
        const ON_ArcCurve top(ON_Arc(ON_Circle(ON_3dPoint(0.0, 0.0, S::kPostHeight), S::kPostRadius), angles));
        ON_NurbsSurface* wall = ON_NurbsSurface::CreateRuledSurface(foot, top);
        if (!wall) return SplitPostFail(error, "a post surface was refused");
        // The outcome is kept in a flag so that the wall is deleted before either way out.
        const bool faced = halves[k].NewFace(*wall) != nullptr;
        delete wall;
        if (!faced) return SplitPostFail(error, "a post face was refused");
    }
    if (!AddJoined(doc, attrs, u"Post", halves[0], halves[1], error)) return false;
    FrameViews(doc);
    return true;
}

bool WriteSplitPostModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildSplitPostDocument, error);
}

}  // namespace orvane_demo
