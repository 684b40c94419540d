// Construction of host breps and of the implementation objects over them:
// a trimmed face moved onto a new surface (keeping its trim boundary), a
// one-face body bounded by a kernel wire, the creators of implementation
// objects over shared holders, and the enumerations that turn the faces,
// edges and vertices of a body into implementation objects.
//
// Every routine sets its output to null (or empties its output list) first,
// writes new objects carrying one reference for the caller, and releases
// whatever it made on the way. Failure is a null output.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrONObjectHolder.h"

#include <vector>

class ON_Brep;
class ON_BrepFace;
class ON_BrepLoop;
class ON_BrepTrim;
class ON_BrepVertex;
class ON_Curve;
class ON_Mesh;
class ON_Point;
class ON_Surface;

class HevKrTopFactoryImpl;
class HevKrTopBodyImpl;
class HevKrTopEdgeImpl;
class HevKrTopFaceImpl;
class HevKrTopVertexImpl;
class HevKrTopWireImpl;

class KrxNurbsDiPar;
class KrxNurbsPCurve;
class KrxWire;

// Puts the source face onto the new surface, keeping its loops. Tries, in
// order: rebuilding the face in the new surface's parameter plane (skipped
// with `skipParameterPlane`), the host's retrim, projecting the trims onto
// the new surface, and cutting the untrimmed face with fences raised along
// the old edges. `unused` and `unusedInt` are not read.
void CreateFaceImplOnSurface(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopFaceImpl>& out, const void* unused,
                             HevKrTopFaceImpl* source, const HevKrRefPtr<KrxNurbsDiPar>& surface, int unusedInt,
                             bool skipParameterPlane);

// A one-face body on `surface` bounded by `wire` (curves on surfaces and
// NURBS curves projected onto the surface); mode -1 reverses the face.
void CreateFaceBodyImplFromWire(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out, const void* unused,
                                const HevKrRefPtr<KrxNurbsDiPar>& surface, const HevKrRefPtr<KrxWire>& wire,
                                int mode);

// A one-face body on `surface`: its outer loop the `outer` wire or, without
// one, the outer loop of `source`; its holes the `holes` wires and copies of
// the loops of `source` listed by index in `sourceHoles`. The wires are
// closed chains of curves on the surface or NURBS curves projected onto it;
// `source` is a face on a surface of the same parameters (nothing is made
// otherwise). Mode -1 reverses the face. Null when a loop cannot be made.
void CreateFaceBodyImplFromWires(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                                 const HevKrRefPtr<KrxNurbsDiPar>& surface, const HevKrRefPtr<KrxWire>& outer,
                                 const std::vector<HevKrRefPtr<KrxWire>>& holes, const ON_BrepFace* source,
                                 const std::vector<int>& sourceHoles, int mode);

// A new brep with one face on its own copy of `surface` (reversed for mode
// -1); an empty brep without surface. The caller owns the brep; null only
// when making the face failed.
void CreateSurfaceFaceBrep(ON_Brep*& out, const ON_Surface* surface, int mode);

// One face implementation per holder with an object, in order.
void CreateFaceImpls(const std::vector<GeometryRef<ON_BrepFace>>& faces,
                     std::vector<HevKrRefPtr<HevKrTopFaceImpl>>& out);

// A body implementation holding the holder (nothing when it is empty).
void CreateBodyImplFromHolder(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                              const GeometryRef<ON_Brep>& holder);
void CreateBodyImplFromHolder(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                              const GeometryRef<ON_Mesh>& holder);
void CreateBodyImplFromHolder(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                              const GeometryRef<ON_Curve>& holder);
void CreateBodyImplFromHolder(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                              const GeometryRef<ON_Point>& holder);

// New implementations over a copy of the holder (also for an empty one).
void CreateEdgeImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopEdgeImpl>& out,
                    const GeometryRef<ON_Curve>& holder);
void CreateFaceImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopFaceImpl>& out,
                    const GeometryRef<ON_BrepFace>& holder);
void CreateVertexImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopVertexImpl>& out,
                      const GeometryRef<ON_BrepVertex>& holder);
void CreateWireImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopWireImpl>& out,
                    const std::vector<GeometryRef<ON_Curve>>& curves, const std::vector<int>& orientations,
                    double tolerance);

// One body implementation per face of the body (a copy of that face with
// the face's own orientation), in face order.
void SplitIntoFaceBodyImpls(HevKrTopBodyImpl* body, std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out);

// ---- enumerations (append to `out`)

void GetVertexEdgeImpls(HevKrTopVertexImpl* vertex, HevKrTopBodyImpl* body, int value,
                        std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& out);
// Nothing with `skipBreps` when the body holds a brep.
void GetBodyEdgeImpls(HevKrTopBodyImpl* body, const void* unused, std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& out,
                      bool skipBreps);
// One edge implementation over each trim of every loop of the face.
void GetFaceEdgeImpls(HevKrTopFaceImpl* face, std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& out);
// The faces of the body's brep; `senses` (optional) gets -1 for reversed faces, else 1.
void GetBodyFaceImpls(HevKrTopBodyImpl* body, std::vector<HevKrRefPtr<HevKrTopFaceImpl>>& out,
                      std::vector<int>* senses);

// ---- kernel curves from trims

// A new wire of the loop's edge curves, oriented along the loop; the old
// output is released first, nothing for a null loop.
void LoopToWire(const ON_BrepLoop* loop, HevKrRefPtr<KrxWire>& out);
// The trim as a kernel curve on its kernel surface; nothing for a null trim
// or one without surface.
void TrimToPCurve(const ON_BrepTrim* trim, HevKrRefPtr<KrxNurbsPCurve>& out);
