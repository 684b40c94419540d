// Small operations on topology handles shared by several operators:
// splitting an assembled result into one body per wire, positions along a
// body's edge wire by relative length, the highest polynomial order in a
// body, host NURBS geometry as kernel geometry, flipped and shared brep
// copies, and the picks of a body list. None posts a message; an empty
// handle gives the empty answer stated with each.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrONObjectHolder.h"

class HevKrTopBody;
class HevKrTopBodyImpl;
class HevKrTopEdge;
class HevKrTopFace;
class HevKrTopObject;
class Krx3DPoint;
class Krx3DVector;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class ON_Brep;
class ON_Object;

// Empties `out`. A body with exactly one wire is put in as it is; a body
// with several gives one new body per wire that can be made (index order).
// Answers the number of wires (one or none), or of bodies made.
int SplitBodyByWires(HevKrTopBodyImpl* body, std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out);

// The wire parameter of the point's foot on the body's oriented edge wire
// divided by the wire's end parameter; 0 without a wire or when the end
// parameter is 1e-8 or less.
void RelativeLengthOnWire(const Krx3DPoint& point, const HevKrTopBody* body, double& relative);
// The point (and first derivative) at the relative length, evaluated from
// the right side; outputs untouched without a wire.
void PointAtRelativeLength(const HevKrTopBody* body, double relative, Krx3DPoint& point,
                           Krx3DVector* derivative = nullptr);

// The order along the edge: on a surface the surface's order along an iso
// trim (at least 4), 6 for a trim that is not iso; without a surface a NURBS
// curve's degree + 1, a line 2, anything else 6. -1 when undefined.
int GetEdgeOrder(const HevKrTopEdge* edge);
// The same for a host object (a trim, a curve on a surface or a curve).
int GetCurveObjectOrder(const ON_Object* object);
// direction 1 u, 2 v; -1 without a surface.
int GetFaceOrder(int direction, const HevKrTopFace* face, bool keepOffset, int* spanCount, int minimumOrder);
// The highest order over the body's faces (both directions, at least 4)
// and edges; 0 for an empty body.
int GetBodyMaxOrder(const HevKrTopBody* body);

// Kernel curves of the edge's host NURBS curve, kernel surfaces of the
// face's host NURBS surface (a periodic one cut in two); the list is emptied
// first and stays empty for a missing or non-NURBS object.
void FitEdgeCurves(const HevKrTopEdge* edge, std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& out, bool splitInHalves);
void FitFaceSurfaces(const HevKrTopFace* face, std::vector<HevKrRefPtr<KrxNurbsDiPar>>& out, bool splitInHalves);

// A new body holding a flipped copy of the body's brep; empty without brep.
HevKrRefPtr<HevKrTopBody> MakeFlippedBrepBody(const HevKrTopBody* body);
// A copy of the brep in a new owning holder.
GeometryRef<ON_Brep> MakeSharedBrepCopy(const ON_Brep& brep);

// The last body of the list with a reference added; an empty list (which
// callers are not meant to pass) gives an empty output rather than a read
// past the list.
void GetLastBodyImpl(HevKrRefPtr<HevKrTopObject>& out, const std::vector<HevKrRefPtr<HevKrTopObject>>& bodies);
// Empties the output.
void GetEmptyBodyImpl(HevKrRefPtr<HevKrTopObject>& out);
