#include "testing/demo/OrvanePipesModel.h"

#include <cmath>

#include "platform/host/document/rhinoSdk.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_demo {

namespace {

bool PipesFail(std::string* error, const char* what)
{
    if (error) *error = what;
    return false;
}

// The pipe ruled from the circle in the plane to the same circle moved by
// `length` along the plane's normal; its seam lies where the plane's x axis
// points. The circle runs from x axis to y axis, so that its tangent crossed
// with the normal points out of the pipe.
bool PipesAdd(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, const ON_Plane& plane, double radius, double length,
              const char16_t* name, std::string* error)
{
    const ON_Circle start(plane, radius);
    ON_Plane endPlane = plane;
    endPlane.SetOrigin(plane.origin + plane.zaxis * length);
    const ON_Circle end(endPlane, radius);
    const ON_ArcCurve from(start), to(end);
    ON_NurbsSurface* wall = ON_NurbsSurface::CreateRuledSurface(from, to);
    if (!wall) return PipesFail(error, "a pipe surface was refused");
    ON_Brep pipe;
    const bool faced = pipe.NewFace(*wall) != nullptr;
    delete wall;
    if (!faced) return PipesFail(error, "a pipe face was refused");
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(pipe, &attrs)) return PipesFail(error, "a pipe was refused");
    return true;
}

}  // namespace

bool BuildCrossingPipesDocument(CRhinoDoc& doc, bool seamOnTop, std::string* error)
{
    using P = CrossingPipesLayout;
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return PipesFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;
    // Normal +x either way: x axis cross y axis.
    const double up = seamOnTop ? 1.0 : -1.0;
    const ON_Plane mainPlane(ON_3dPoint(-P::kMainHalf, 0.0, 0.0), ON_3dVector(0.0, 0.0, up),
                             ON_3dVector(0.0, -up, 0.0));
    const ON_Plane branchPlane(ON_3dPoint(0.0, P::kBranchOffset, 0.0), ON_3dVector(1.0, 0.0, 0.0),
                               ON_3dVector(0.0, 1.0, 0.0));
    if (!PipesAdd(doc, attrs, mainPlane, P::kMainRadius, 2.0 * P::kMainHalf, u"Main", error)) return false;
    if (!PipesAdd(doc, attrs, branchPlane, P::kBranchRadius, P::kBranchHeight, u"Branch", error)) return false;
    FrameDocumentViews(doc);
    return true;
}

bool BuildPipeThroughPlaneDocument(CRhinoDoc& doc, double seamDegrees, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return PipesFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;
    // The plane z = 0 over [-30, 30]^2, u along x, v along y: normal up.
    ON_NurbsSurface plane(3, false, 2, 2, 2, 2);
    for (int dir = 0; dir < 2; ++dir) {
        plane.SetKnot(dir, 0, -30.0);
        plane.SetKnot(dir, 1, 30.0);
    }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) plane.SetCV(i, j, ON_3dPoint(i == 0 ? -30.0 : 30.0, j == 0 ? -30.0 : 30.0, 0.0));
    ON_Brep floor;
    if (floor.NewFace(plane) == nullptr) return PipesFail(error, "the plane face was refused");
    attrs.SetName(ON_wString(u"Plane"), true);
    if (!doc.AddBrepObject(floor, &attrs)) return PipesFail(error, "the plane was refused");
    // The pipe about the x axis, its seam turned from the top line towards
    // +y; normal +x: x axis cross y axis.
    const double a = seamDegrees * ON_PI / 180.0;
    const ON_Plane pipePlane(ON_3dPoint(-30.0, 0.0, 0.0), ON_3dVector(0.0, std::sin(a), std::cos(a)),
                             ON_3dVector(0.0, -std::cos(a), std::sin(a)));
    if (!PipesAdd(doc, attrs, pipePlane, 10.0, 60.0, u"Pipe", error)) return false;
    FrameDocumentViews(doc);
    return true;
}

bool WritePipeThroughPlaneModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(
        utf8_path, [](CRhinoDoc& doc, std::string* e) { return BuildPipeThroughPlaneDocument(doc, 200.0, e); },
        error);
}

bool WriteCrossingPipesModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(
        utf8_path, [](CRhinoDoc& doc, std::string* e) { return BuildCrossingPipesDocument(doc, true, e); }, error);
}

bool WriteCrossingPipesSeamBelowModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(
        utf8_path, [](CRhinoDoc& doc, std::string* e) { return BuildCrossingPipesDocument(doc, false, e); }, error);
}

}  // namespace orvane_demo
