// The one place where topology handles are made: kernel geometry becomes
// bodies over host objects, faces and edges are copied into bodies of their
// own, bodies list their faces and edges as handles, and bare
// implementations are wrapped into handles of the right kind.
//
// A process-wide singleton bound to a HevKrTopFactoryImpl, which does the
// host-side work. Every handle an operation returns is new and carries one
// reference for the caller; a failing operation returns null (or leaves the
// output vector unchanged). Handles passed in are borrowed.
//
// Binding. Most creating operations work only while the factory is bound
// (the last successful binding found an implementation). A binding that
// fails answers false to its caller but does not switch off a binding made
// earlier by somebody else: the factory is global, so one caller's failure
// must not make every later creating operation of other callers answer null.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <vector>

class HevKrConfig;
class HevKrJournal;
class HevKrTopObject;
class HevKrTopCell;
class HevKrTopBody;
class HevKrTopFace;
class HevKrTopEdge;
class HevKrTopVertex;
class HevKrTopWire;
class HevKrTopDomain;

class HevKrTopObjectImpl;
class HevKrTopCellImpl;
class HevKrTopBodyImpl;
class HevKrTopEdgeImpl;
class HevKrTopFaceImpl;
class HevKrTopVertexImpl;
class HevKrTopWireImpl;
class HevKrTopFactoryImpl;

class Krx3DPoint;
class KrxCurve;
class KrxLine;
class KrxMatPlane;
class KrxNurbsDiPar;
class KrxNurbsPCurve;
class KrxWire;

class HevKrTopFactory : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFactory, HevKrBaseUnknown)

    HevKrTopFactory();
    ~HevKrTopFactory() override;
    HevKrTopFactory(const HevKrTopFactory&) = delete;
    HevKrTopFactory& operator=(const HevKrTopFactory&) = delete;

    // ---- singleton and binding

    // The singleton's slot; makes an unbound factory when it is empty. No
    // reference is added.
    static HevKrRefPtr<HevKrTopFactory>& Instance();
    // Releases the singleton; the next Instance makes a new one.
    static void ReleaseInstance();

    // Binds the factory to the object's implementation: a forced binding
    // always looks at the object, an unforced one keeps an existing binding.
    // Returns whether this binding holds (see the header comment: a failed
    // binding does not undo an earlier successful one).
    bool Bind(const HevKrTopObject* object, bool force);
    // bound := an implementation is present.
    void ResetBinding();
    bool IsBound() const { return m_bound; }
    HevKrTopFactoryImpl* GetImpl() const { return m_impl.Get(); }
    HevKrTopFactoryImpl* GetOrCreateImpl(bool create);
    void OnCommandEnd() {}

    // ---- wrapping implementations into handles (no binding needed)

    HevKrRefPtr<HevKrTopBody> WrapBody(HevKrTopBodyImpl* impl);
    HevKrRefPtr<HevKrTopEdge> WrapEdge(HevKrTopEdgeImpl* impl);
    // Takes over the caller's reference (the caller's slot ends null); a
    // face handle is made even for a null implementation.
    HevKrRefPtr<HevKrTopFace> WrapFace(HevKrRefPtr<HevKrTopFaceImpl>& impl);
    HevKrRefPtr<HevKrTopVertex> WrapVertex(HevKrTopVertexImpl* impl);
    HevKrRefPtr<HevKrTopWire> WrapWire(HevKrTopWireImpl* impl);
    // Vertex, edge or face handle by the implementation's kind; null else.
    HevKrRefPtr<HevKrTopCell> WrapCell(HevKrTopCellImpl* impl);
    void WrapCells(const std::vector<HevKrRefPtr<HevKrTopCellImpl>>& impls,
                   std::vector<HevKrRefPtr<HevKrTopCell>>& out);
    void WrapEdges(const std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& impls,
                   std::vector<HevKrRefPtr<HevKrTopEdge>>& out);
    void WrapFaces(const std::vector<HevKrRefPtr<HevKrTopFaceImpl>>& impls,
                   std::vector<HevKrRefPtr<HevKrTopFace>>& out);
    void WrapVertices(const std::vector<HevKrRefPtr<HevKrTopVertexImpl>>& impls,
                      std::vector<HevKrRefPtr<HevKrTopVertex>>& out);

    // ---- bodies from kernel geometry (the configuration is not used)

    HevKrRefPtr<HevKrTopBody> CreateBodyFromPoint(HevKrConfig* config, const Krx3DPoint& point);
    HevKrRefPtr<HevKrTopBody> CreateBodyFromLine(HevKrConfig* config, const KrxLine* line);
    HevKrRefPtr<HevKrTopBody> CreateBodyFromCurve(HevKrConfig* config, const HevKrRefPtr<KrxCurve>& curve, bool flag);
    HevKrRefPtr<HevKrTopBody> CreateBodyFromPCurve(HevKrConfig* config, const HevKrRefPtr<KrxNurbsPCurve>& curve,
                                                   bool flag);
    // NURBS curves and curves on surfaces; circles, lines and null give null.
    HevKrRefPtr<HevKrTopBody> CreateBodyFromKernelCurve(HevKrConfig* config, const HevKrRefPtr<KrxCurve>& curve,
                                                        bool flag);
    HevKrRefPtr<HevKrTopBody> CreateBodyFromCurveOnFace(HevKrConfig* config, const KrxCurve* curve2d,
                                                        const HevKrTopFace* face, bool flag);
    HevKrRefPtr<HevKrTopBody> CreateBodyFromPCurveOnFace(HevKrConfig* config, const HevKrRefPtr<KrxNurbsPCurve>& curve,
                                                         const HevKrTopFace* face, bool flag);
    // Mode -1 makes the face reversed; callers pass 1 for unchanged. The
    // configuration comes first, as for every creating operation here.
    HevKrRefPtr<HevKrTopBody> CreateBodyFromSurface(HevKrConfig* config, const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                    int mode);
    HevKrRefPtr<HevKrTopBody> CreateBodyFromSurfacePtr(HevKrConfig* config, const KrxNurbsDiPar* surface, int mode);
    HevKrRefPtr<HevKrTopBody> CreateBodyFromSurfaceIfAny(HevKrConfig* config, const KrxNurbsDiPar* surface, int mode);
    HevKrRefPtr<HevKrTopBody> CreateBodyFromPlane(const KrxMatPlane& plane);
    HevKrRefPtr<HevKrTopBody> CreateLargePlaneSurfaceBody(const KrxMatPlane& plane);
    // Needs an implementation only (the bound flag is not tested).
    HevKrRefPtr<HevKrTopBody> CreateBodyFromWire(HevKrConfig* config, const HevKrRefPtr<KrxWire>& wire, bool flag,
                                                 double value, double second);
    HevKrRefPtr<HevKrTopBody> CreateFaceBodyFromWire(HevKrConfig* config, const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                     const HevKrRefPtr<KrxWire>& wire, int mode);
    // The face body of the surface bounded by the curves, one closed loop
    // of curves on that surface in order; the three flags are not read.
    // Null without a surface or curves, or when no face comes of them.
    HevKrRefPtr<HevKrTopBody> CreateFaceFromSurfaceAndPCurves(HevKrConfig* config,
                                                              const std::vector<HevKrRefPtr<KrxNurbsPCurve>>& curves,
                                                              const HevKrRefPtr<KrxNurbsDiPar>& surface, int flag1,
                                                              int flag2, int flag3);
    HevKrRefPtr<HevKrTopBody> CreateBodyFromBrepAndWire(const HevKrTopBody* body, const HevKrRefPtr<KrxWire>& wire,
                                                        double trimTolerance, double joinTolerance,
                                                        double halfHeight);

    // ---- bodies and cells from topology

    HevKrRefPtr<HevKrTopBody> CreateBodyFromCell(const HevKrTopCell* cell, int mode);
    // By value: the copy of the handle is released before returning.
    HevKrRefPtr<HevKrTopBody> CreateBodyFromFace(HevKrRefPtr<HevKrTopCell> face, int mode);
    HevKrRefPtr<HevKrTopBody> CreateBodyFromFaceRef(const HevKrRefPtr<HevKrTopCell>& face, int mode);
    // One body holding copies of all faces; `modes` may be null (missing
    // modes count as 1).
    HevKrRefPtr<HevKrTopBody> CreateBodyFromFaces(const std::vector<HevKrRefPtr<HevKrTopCell>>& faces,
                                                  const std::vector<int>* modes);
    // Output resized to the number of face bodies (surplus released).
    void SplitIntoFaceBodies(const HevKrTopBody* body, std::vector<HevKrRefPtr<HevKrTopBody>>& out);
    // A new body over the entity's wire implementation; null otherwise.
    HevKrRefPtr<HevKrTopBody> GetBody(const HevKrTopObject* entity);
    HevKrRefPtr<HevKrTopBody> GetBodyOf(const HevKrRefPtr<HevKrTopObject>& entity);
    HevKrRefPtr<HevKrTopBody> CopyBody(const HevKrTopBody* body, HevKrJournal* journal, bool flag);
    // The edge (face) copied into a body of its own; null unless the copy
    // holds exactly one edge (face). Configuration, journal, handle and flag
    // in this order for both.
    HevKrRefPtr<HevKrTopEdge> CopyEdge(HevKrConfig* config, HevKrJournal* journal, HevKrRefPtr<HevKrTopEdge> edge,
                                       bool flag);
    HevKrRefPtr<HevKrTopFace> CopyFace(HevKrConfig* config, HevKrJournal* journal, HevKrRefPtr<HevKrTopFace> face,
                                       bool flag);
    HevKrRefPtr<HevKrTopFace> CreateFaceOnSurface(HevKrConfig* config, const HevKrTopFace* face,
                                                  const HevKrRefPtr<KrxNurbsDiPar>& surface, int mode);
    HevKrRefPtr<HevKrTopEdge> CreateEdgeFromCurve(HevKrConfig* config, const HevKrTopEdge* edge,
                                                  const HevKrRefPtr<KrxCurve>& curve, bool flag);
    HevKrRefPtr<HevKrTopEdge> CreateEdge(HevKrTopObject* object, HevKrTopEdge* edge, int value);
    HevKrRefPtr<HevKrTopFace> CreateFace(const HevKrRefPtr<KrxNurbsDiPar>& surface, HevKrTopFace* face);

    // ---- empty entities (refused while unbound when binding is required)

    HevKrRefPtr<HevKrTopBody> CreateEmptyBody(bool requireBinding);
    HevKrRefPtr<HevKrTopEdge> CreateEmptyEdge(bool requireBinding);
    HevKrRefPtr<HevKrTopFace> CreateEmptyFace(bool requireBinding);
    HevKrRefPtr<HevKrTopVertex> CreateEmptyVertex(bool requireBinding);
    HevKrRefPtr<HevKrTopWire> CreateEmptyWire(bool requireBinding);

    // ---- queries: append to the caller's vector, never clear it

    // `senses`, when given, receives -1 for a reversed face, 1 otherwise.
    void GetFaces(const HevKrRefPtr<HevKrTopBody>& body, std::vector<HevKrRefPtr<HevKrTopFace>>& out,
                  std::vector<int>* senses = nullptr);
    // With the selector set (every caller sets it) a B-rep body lists no
    // edges here.
    void GetEdges(const HevKrRefPtr<HevKrTopBody>& body, std::vector<HevKrRefPtr<HevKrTopEdge>>& out,
                  unsigned char flag, bool selector, int unused = 0);
    // The mode and the flag do not change the answer.
    void GetFaceEdges(const HevKrTopFace* face, std::vector<HevKrRefPtr<HevKrTopEdge>>& out, int mode);
    void GetEdgeVertices(const HevKrTopEdge* edge, std::vector<HevKrRefPtr<HevKrTopVertex>>& out);
    // Answers no vertices.
    void GetVertices(const HevKrTopBody* body, std::vector<HevKrRefPtr<HevKrTopVertex>>& out);
    // Answers no faces.
    void GetEdgeFaces(const HevKrTopEdge* edge, const HevKrTopBody* body, std::vector<HevKrRefPtr<HevKrTopFace>>& out);
    // Kind 2 faces, 1 edges, 0 vertices, -1 all three in that order.
    void GetCells(const HevKrRefPtr<HevKrTopBody>& body, std::vector<HevKrRefPtr<HevKrTopCell>>& out, int kind);

    // ---- answered with nothing (guards kept)

    HevKrRefPtr<HevKrTopWire> CreateWireFromObject(const HevKrTopObject* object, const void* arg, int value);
    HevKrRefPtr<HevKrTopBody> CreateBodyFromGeometry(const void* arg0, const void* arg1, const void* object, bool a,
                                                     bool b, bool c);
    HevKrRefPtr<HevKrTopEdge> CreateEdgeFromEdge(HevKrConfig* config, const HevKrTopEdge* edge, const void* arg,
                                                 int value);
    HevKrRefPtr<HevKrTopFace> CreateFaceFromFace(HevKrConfig* config, const HevKrTopFace* face, const void* object);
    HevKrRefPtr<HevKrTopFace> CreateFaceCopy(HevKrConfig* config, const HevKrTopFace* face);
    void CreateBodiesFromObject(const HevKrTopObject* object, const Krx3DPoint& point, const void* array,
                                double value, std::vector<HevKrRefPtr<HevKrTopBody>>& out);

private:
    HevKrRefPtr<HevKrTopBody> CopyCellIntoBody(HevKrTopCell* cell, HevKrJournal* journal, bool flag);
    // Whether an empty entity may be made now (bound, or no binding asked for); makes
    // sure the implementation exists.
    bool ReadyToCreate(bool requireBinding);
    // True when bound and an implementation is present.
    bool IsReady() const;
    // An unforced binding of `object` followed by the presence of an implementation.
    bool BindAndReady(const HevKrTopObject* object);

    bool m_bound = false;
    HevKrRefPtr<HevKrTopFactoryImpl> m_impl;
};

// The singleton with a reference added, after a forced binding to `object`.
HevKrRefPtr<HevKrTopFactory> GetTopFactoryFor(const HevKrTopObject* object);
// The object's implementation with a reference added (the factory is not used).
HevKrRefPtr<HevKrTopObjectImpl> GetTopObjectImpl(HevKrTopFactory* factory, const HevKrTopObject* object);
// A body copy of the face or edge through the singleton, mode 1.
HevKrRefPtr<HevKrTopBody> CreateBodyFromFaceDefault(const HevKrRefPtr<HevKrTopCell>& cell);

// Saves a copy of the singleton's implementation (null when none) and
// restores nothing: the stack only records states around viewer callbacks.
void PushTopFactoryState();
// Drops the top entry; nothing on an empty stack.
void PopTopFactoryState();
