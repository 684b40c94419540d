// The host-side (openNURBS) work behind the topology factory: kernel
// geometry becomes host objects, each result goes into a shared holder, and
// a body, edge or vertex implementation is built over it.
//
// Every creating operation takes the factory implementation first (it is not
// otherwise used), sets its output to null first and writes the new
// implementation (one reference, owned by the caller) into it.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrONObjectHolder.h"

#include <vector>

class ON_Object;

class HevKrConfig;
class HevKrTopObject;
class HevKrTopObjectImpl;
class HevKrTopCellImpl;
class HevKrTopDomainImpl;
class HevKrTopBodyImpl;
class HevKrTopEdgeImpl;
class HevKrTopFaceImpl;
class HevKrTopVertexImpl;
class HevKrTopWireImpl;

class Krx3DPoint;
class KrxCurve;
class KrxLine;
class KrxMatPlane;
class KrxNurbsDiPar;
class KrxNurbsPCurve;
class KrxWire;

class HevKrTopFactoryImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFactoryImpl, HevKrBaseUnknown)

    HevKrTopFactoryImpl() = default;
    HevKrTopFactoryImpl(const HevKrTopFactoryImpl& other);
    // Asks the object whether it is valid (the answer is not kept) and takes
    // the trace flag; the object is not stored.
    HevKrTopFactoryImpl(HevKrTopObjectImpl* object, bool trace);
    HevKrTopFactoryImpl& operator=(const HevKrTopFactoryImpl& other);

    // Whether the factory can serve the object: its validity.
    bool Accepts(HevKrTopObjectImpl* object) const;
    bool GetTrace() const { return m_trace; }

private:
    bool m_trace = false;
};

// A new factory implementation (one reference for the caller).
HevKrRefPtr<HevKrTopFactoryImpl> CreateTopFactoryImpl(HevKrTopObjectImpl* object, bool trace);

// The implementation's shared host object (empty for null).
GeometryRef<ON_Object> GetONObjectOf(HevKrTopObjectImpl* impl);
// Hands the holder to the implementation; the holder is consumed either way.
bool SetONObjectOf(HevKrTopObjectImpl* impl, GeometryRef<ON_Object> holder);
// The handle's implementation with a reference added (null for none).
HevKrRefPtr<HevKrTopObjectImpl> GetTopObjectImpl(const HevKrTopObject* object);

// ---- bodies from kernel geometry

void CreatePointBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out, const Krx3DPoint& point);
void CreateLineBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out, const KrxLine* line);
void CreateCurveBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out, const KrxCurve* curve);
// Two entry points (pointer and counted reference) that behave alike.
void CreatePCurveBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                          const KrxNurbsPCurve* curve);
void CreatePCurveBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                          const HevKrRefPtr<KrxNurbsPCurve>& curve);
void CreateCurveOnFaceBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                               HevKrTopFaceImpl* face, const KrxCurve* curve2d, bool flag);
// Mode -1 marks the face reversed; any other mode leaves it unreversed.
void CreateSurfaceBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                           const KrxNurbsDiPar* surface, int mode);
void CreateSurfaceBodyImplIfAny(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                                const KrxNurbsDiPar* surface, int mode);
void CreatePlaneBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out, const KrxMatPlane& plane);
// A bilinear square of half-width 1e6 on the plane.
void CreateLargePlaneBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                              const KrxMatPlane& plane);
// One converted curve: a body holding it; several: a body over one wire
// implementation (orientations +1, the value stored as its tolerance).
void CreateWireBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out, const KrxWire* wire,
                        bool flag, double value, double second);
void CreateBodyImplFromWires(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                             const std::vector<HevKrRefPtr<HevKrTopWireImpl>>& wires);
void CreateBodyImplFromWire(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                            HevKrTopDomainImpl* domain);
void CreateBodyFromBrepAndWireImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                                   HevKrTopBodyImpl* body, const HevKrRefPtr<KrxWire>& wire, double trimTolerance,
                                   double joinTolerance, double halfHeight);

// ---- bodies from topology

// A face becomes a one-face copy (reversed exactly when mode is -1); an
// edge, vertex or curve is shared through its own holder (no copy).
void CreateBodyImplFromCell(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                            HevKrTopCellImpl* cell, int mode);
// Missing modes count as 1; `modes` may be null.
void CreateBodyImplFromCells(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                             const std::vector<HevKrRefPtr<HevKrTopCellImpl>>& cells, const std::vector<int>* modes);

// ---- cells

void CreateEdgeImplFromCurve(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopEdgeImpl>& out,
                             HevKrTopEdgeImpl* edge, const KrxCurve* curve, bool flag);
// Appends one vertex implementation per vertex of the edge's brep edge.
void GetEdgeVerticesImpl(HevKrTopFactoryImpl* factory, HevKrTopEdgeImpl* edge,
                         std::vector<HevKrRefPtr<HevKrTopVertexImpl>>& out);

// ---- empty entities

void CreateEmptyBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out);
void CreateEmptyVertexImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopVertexImpl>& out);
void CreateEmptyEdgeImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopEdgeImpl>& out);
void CreateEmptyFaceImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopFaceImpl>& out);
void CreateEmptyWireImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopWireImpl>& out);
