// Shared host-object references made from new host objects, and casts of a
// reference to another host type. The references are the topology's
// counted GeometryRef: a cast shares the holder (count plus one) or gives an
// empty reference; a maker wraps a new object in a new owning holder.
#pragma once

#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_point.h"
#include "topology/HevKrONObjectHolder.h"

class ON_Brep;
class ON_Curve;
class ON_CurveOnSurface;
class ON_LineCurve;
class ON_Mesh;
class ON_Object;
class ON_PolylineCurve;

GeometryRef<ON_Brep> CastSharedToBrep(const GeometryRef<ON_Object>& ref);
GeometryRef<ON_CurveOnSurface> CastSharedToCurveOnSurface(const GeometryRef<ON_Object>& ref);
GeometryRef<ON_Mesh> CastSharedToMesh(const GeometryRef<ON_Object>& ref);
GeometryRef<ON_Curve> CastSharedToCurve(const GeometryRef<ON_Object>& ref);

GeometryRef<ON_LineCurve> MakeSharedLineCurve(const ON_Line& line);
GeometryRef<ON_Mesh> MakeSharedMeshCopy(const ON_Mesh& mesh);
GeometryRef<ON_PolylineCurve> MakeSharedPolylineCurveCopy(const ON_PolylineCurve& curve);
GeometryRef<ON_PolylineCurve> MakeSharedPolylineCurve(const ON_3dPointArray& points);
// The caller owns the result.
ON_PolylineCurve* NewPolylineCurve(const ON_3dPointArray& points);
