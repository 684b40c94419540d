// Small host-side (openNURBS) tools shared by the topology layer: walks that
// list the faces, edges, trims, vertices and surfaces of a brep as shared
// references, measures on faces and trims, the representative point of any
// host object, temporary debug displays, the order a kernel surface needs to
// carry a host surface, the one-face copy of a brep face and the cut of a
// brep with fences raised along a kernel wire.
//
// Walk outputs point to sub-objects of the walked brep and share its holder
// (one count per entry), so they keep the brep alive. Sentinel distances:
// 1e59 when no candidate was found, -1 for a missing input.
#pragma once

class ON_BrepFaceCopies;

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrONObjectHolder.h"

#include "platform/host/base/opennurbs_point.h"

#include <vector>

class ON_Brep;
class ON_BrepEdge;
class ON_BrepFace;
class ON_BrepLoop;
class ON_BrepTrim;
class ON_BrepVertex;
class ON_Curve;
class ON_CurveProxy;
class ON_Interval;
class ON_Surface;

class Krx3DPoint;
class Krx3DVector;
class KrxWire;

// ---- typed views and assignment of holders

// The same object seen as an edge, a trim or a curve proxy, sharing the
// node; empty when the object is not of that kind.
GeometryRef<ON_BrepEdge> CastHolderToEdge(const GeometryRef<ON_Object>& holder);
GeometryRef<ON_BrepTrim> CastHolderToTrim(const GeometryRef<ON_Object>& holder);
GeometryRef<ON_CurveProxy> CastHolderToCurveProxy(const GeometryRef<ON_Object>& holder);
// Nothing when the target already points to the same object; otherwise the
// target becomes a copy of the source.
template <class T>
void AssignHolder(GeometryRef<T>& target, const GeometryRef<T>& source) {
    if (target.object != source.object) {
        target = source;
    }
}

// ---- walks (each empties its output first)

void GetBrepFaces(GeometryRef<ON_Brep> brep, std::vector<GeometryRef<ON_BrepFace>>& out,
                  std::vector<int>* senses = nullptr);
void GetBrepEdges(GeometryRef<ON_Brep> brep, std::vector<GeometryRef<ON_BrepEdge>>& out,
                  std::vector<int>* senses = nullptr);
void GetBrepSurfaces(const GeometryRef<ON_Brep>& brep, std::vector<GeometryRef<ON_Surface>>& out,
                     std::vector<int>* senses = nullptr);

// Loop selectors of the face walks.
enum HevKrFaceLoopSelector {
    kAllLoopsButOuter = 1,
    kOuterLoopOnly = 2,
    kAllLoops = 0  // any value other than 1 and 2 selects every loop
};
void GetFaceLoopEdges(const GeometryRef<ON_BrepFace>& face, std::vector<GeometryRef<ON_BrepEdge>>& out,
                      int selector);
void GetFaceLoopTrims(const GeometryRef<ON_BrepFace>& face, std::vector<GeometryRef<ON_BrepTrim>>& out,
                      int selector);
void GetVertexEdges(const ON_BrepVertex* vertex, const GeometryRef<ON_Brep>& brep,
                    std::vector<GeometryRef<ON_BrepEdge>>& out);
// Two entries, vertex 0 then 1; a missing vertex gives an empty entry.
void GetBrepEdgeVertices(const GeometryRef<ON_BrepEdge>& edge, std::vector<GeometryRef<ON_BrepVertex>>& out);
// Outputs stay unchanged for missing vertices.
void GetEdgeVertexPoints(const ON_BrepEdge* edge, Krx3DPoint& start, Krx3DPoint& end);
void GetVertexPoint(const ON_BrepVertex* vertex, Krx3DPoint& out);
// The surface of a trim or of a curve on surface, sharing the node; empty otherwise.
GeometryRef<ON_Surface> GetCurveSurface(const GeometryRef<ON_Curve>& curve);

// ---- small curve tools

void GetCurveMidPoint2d(const ON_Curve* curve, double out[2]);
// A trim's ends are evaluated on its surface.
void GetCurveEndPointsAndTangents(const ON_Curve* curve, Krx3DPoint& start, Krx3DPoint& end,
                                  Krx3DVector* startTangent = nullptr, Krx3DVector* endTangent = nullptr);
double GetCurveLength(const ON_Curve* curve);
// 0, or 1 for a null trim.
int GetTrimParameterIntervals(const ON_BrepTrim* trim, const void* unused, ON_Interval& u, ON_Interval& v);

// ---- measures and searches

// How far the trims' ends miss their vertices (a missing vertex counts as
// the origin): the largest over all trims; 0 for none.
double GetFaceTrimVertexGap(const ON_BrepFace* face);
double GetLoopTrimVertexGap(const ON_BrepLoop* loop);
double GetSurfaceArea(const ON_Surface* surface);
double FindNearestBrepVertex(const Krx3DPoint& point, const GeometryRef<ON_Brep>& brep,
                             GeometryRef<ON_BrepVertex>& out);
double BrepClosestPointAndNormal(const ON_3dPoint& point, const ON_Brep* brep, ON_3dPoint& closest,
                                 ON_3dVector* normal);
double FindClosestFaceTrim(bool outerLoopOnly, const ON_3dPoint& point, const GeometryRef<ON_BrepFace>& face,
                           ON_3dPoint& closest, ON_3dVector& inFace, GeometryRef<ON_BrepEdge>& edge,
                           double& parameter);
double FindClosestLoopTrim(const ON_3dPoint& point, const ON_BrepLoop* loop, ON_3dPoint& closest,
                           ON_3dVector* vector, bool useTrims);

// ---- representative point, display, order, copy and trim

// Outputs unchanged for a null object or one of another kind.
void GetRepresentativePointAndDirection(const ON_Object* object, Krx3DPoint& point, Krx3DVector& direction);
void DisplayONObjectTmp(const ON_Object* object, int colour, int directionMark, bool notify);
void DisplayONCurveTmp(const ON_Curve* curve, int colour, int directionMark);
// direction 1 for U, any other value for V.
int SurfaceOrderFromON(int direction, const ON_Surface* surface, bool keepOffset, int* spanCount, int minimumOrder);
// A one-face copy of the face in a new brep; the output owns the copy and
// keeps the source brep alive (it depends on the source's holder).
// `copies`, where given and of the face's brep, makes the copy (the same
// copy, without a look at the whole brep for each face).
void CopyFaceAsBrep(GeometryRef<ON_Brep>& out, const GeometryRef<ON_BrepFace>& face, int mode,
                    const ON_BrepFaceCopies* copies = nullptr);
// 0 when `result` received a piece of the brep cut by the wire's fences, 1 otherwise.
int TrimBrepByWire(const ON_Brep* brep, const KrxWire* wire, GeometryRef<ON_Brep>& result, double trimTolerance,
                   double joinTolerance, double halfHeight);
int TrimBrepByWireRef(const ON_Brep* brep, const HevKrRefPtr<KrxWire>& wire, GeometryRef<ON_Brep>& result,
                      double trimTolerance, double joinTolerance, double halfHeight);
