// Body implementation: the geometry of a body, as a list of shared host
// objects (breps, curves, points, meshes, ...) and a list of wire
// implementations for bodies made of wires. It answers the body's queries
// and hands out face, edge and vertex implementations that share the body's
// holders, so the host geometry outlives the body while they are held.
//
// Every implementation handed out carries one reference for the caller;
// output lists hold counted pointers and are emptied (references released)
// before they are filled unless an operation says otherwise.
#pragma once

#include "topology/HevKrTopObjectImpl.h"

#include <memory>
#include <utility>
#include <vector>

class HevKrJournal;
class HevKrTopCellImpl;
class HevKrTopEdgeImpl;
class HevKrTopFaceImpl;
class HevKrTopVertexImpl;
class HevKrTopWireImpl;
class Krx3DBox;
class Krx3DPoint;
class Krx3DVector;
class KrxNurbsDiPar;
class KrxWire;
class ON_Brep;
class RhinoBrepClosestPointIndex;

class HevKrTopBodyImpl : public HevKrTopObjectImpl {
    HEVKR_DECLARE_CLASS(HevKrTopBodyImpl, HevKrTopObjectImpl)

    using EdgeList = std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>;
    using FaceList = std::vector<HevKrRefPtr<HevKrTopFaceImpl>>;
    using CellList = std::vector<HevKrRefPtr<HevKrTopCellImpl>>;

    // Empty object list, empty wire list.
    HevKrTopBodyImpl();
    // Wires copied, a reference added to each.
    explicit HevKrTopBodyImpl(const std::vector<HevKrRefPtr<HevKrTopWireImpl>>& wires);
    // The reference is moved into the object list when it holds an object;
    // the source is left empty in every case.
    explicit HevKrTopBodyImpl(GeometryRef<ON_Object>&& object);
    ~HevKrTopBodyImpl() override;

    // ---- object access
    // The first object (shared); without objects the first wire's joined
    // curve; empty when there is neither.
    GeometryRef<ON_Object> GetONObject() const override;
    // Empties the object list, then keeps a copy of a non-empty reference;
    // answers whether it was not empty.
    bool SetONObject(const GeometryRef<ON_Object>& object) override;
    // The object list (shared), then the first wire's joined curve when the
    // body has a wire.
    std::vector<GeometryRef<ON_Object>> GetONObjects() const override;

    // ---- body queries
    // Same number of objects and, position by position, the same objects.
    virtual bool HasSameObjects(const HevKrTopBodyImpl* other) const;
    // Union of the objects' boxes, marked not empty (the default host box's
    // corners without objects). Wires take no part.
    virtual void GetBoundingBox(Krx3DBox& box) const;
    // As GetBoundingBox, a trim contributing its edge's box.
    virtual void GetEdgesBoundingBox(Krx3DBox& box) const;
    // A point and direction of the middle object (index n/2), or of the
    // middle curve of the middle wire.
    virtual void GetRepresentativePoint(Krx3DPoint& point, Krx3DVector& direction) const;
    // Start and end point of the body's curves, the start tangent when asked.
    virtual void GetEndPoints(Krx3DPoint& start, Krx3DPoint& end, Krx3DVector* tangent = nullptr,
                              int wireFlag = 0) const;
    // Smallest distance to the objects (or, without objects, the wires);
    // the earlier candidate wins ties. -1 when nothing answered; outputs are
    // written only with a candidate. The vector is the face's normal at the
    // foot, against the surface's for a reversed face: on an edge that of its
    // first trim's face, on a vertex that of the first of its edges with a
    // face; on a curve its first derivative. A foot with no face to ask (an
    // edge without trims, a lone vertex) leaves it as it was.
    virtual double ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot = nullptr, Krx3DVector* vector = nullptr,
                                double maximumDistance = 0.0) const;
    // The nearest of the wires' feet (a body made of wires), -1 with none.
    double WiresClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector* vector) const;
    // The wire count, 1 when there are none.
    virtual int GetNumberOfWires() const;
    virtual int GetNumberOfFaces() const;
    virtual int GetNumberOfEdges() const;
    virtual int GetNumberOfVertices() const;
    // 2 for surfaces and solids, 1 for curves, 0 for points, -1 for objects of
    // no known kind; without objects 1 with wires and -2 without.
    virtual int GetDimensionKind() const;
    // The first object when it is a brep, else empty.
    virtual GeometryRef<ON_Brep> GetBrep() const;

    // ---- construction
    // Releases every object, then keeps the reference (moved) when it holds
    // an object; answers whether it did.
    bool TakeONObject(GeometryRef<ON_Object>&& object);
    // Keeps one more object after those held (shared, not copied); an empty
    // reference is ignored. Answers whether it was kept.
    bool AddONObject(const GeometryRef<ON_Object>& object);
    bool ReplaceONObjects(GeometryRef<ON_Object>&& object) { return TakeONObject(std::move(object)); }
    const std::vector<GeometryRef<ON_Object>>& GetObjects() const { return m_objects; }
    const std::vector<HevKrRefPtr<HevKrTopWireImpl>>& GetWires() const { return *m_wires; }

    // Grows this body by the other's object: a brep into a brep in place,
    // otherwise it replaces this body's object, or is appended to an empty body.
    void Append(const HevKrTopObjectImpl* other);
    // A new body over copies of the held breps and curves (null when there
    // are none). Wires are not copied.
    void Duplicate(HevKrRefPtr<HevKrTopBodyImpl>& out, const HevKrJournal* journal, bool flag) const;
    void Duplicate(HevKrRefPtr<HevKrTopBodyImpl>& out, bool flag = false) const;
    // One wire of all wire curves (senses 1); false with fewer than two wires.
    bool MergeWires();
    // Edges of two trims where both the normals and the in-face directions
    // point against each other.
    int CountFoldedEdges() const;
    void DisplayTmp(int colour, bool flag) const;

    // ---- cell lists
    void GetEdgesWithSenses(EdgeList& edges, int unused = 0, std::vector<int>* senses = nullptr) const;
    // GetEdgesWithSenses's walk without senses, appended to the list.
    void AppendEdges(EdgeList& edges) const;
    void GetEdges(EdgeList& edges) const;
    void GetFaces(FaceList& faces, std::vector<int>* senses = nullptr) const;
    // 0: points, 1: edges, 2: faces.
    void GetCells(int dimension, CellList& cells) const;
    // Edges with exactly one trim (dimension 1 only).
    void GetBoundaryCells(int dimension, CellList& cells) const;
    // Edges with more than one trim (dimension 1 only).
    void GetInnerCells(int dimension, CellList& cells) const;
    void GetOuterLoopEdges(EdgeList& edges) const;
    void GetHoleEdges(EdgeList& edges) const;
    void GetSharpEdges(EdgeList& edges, double gapBound, double angleBound) const;
    void GetEdgesOfVertex(const HevKrTopVertexImpl* vertex, EdgeList& edges) const;
    void GetFacesOfEdge(const HevKrTopEdgeImpl* edge, FaceList& faces) const;
    void MeasureEdgeContinuity(const HevKrTopEdgeImpl* edge, const HevKrTopFaceImpl* face0,
                               const HevKrTopFaceImpl* face1, double& gap, double& angle,
                               double* third = nullptr) const;
    // 0 without brep or face; -1 for a reversed face, +1 otherwise.
    int GetFaceSense(const HevKrTopFaceImpl* face) const;
    // -1 for a reversed face; 1 otherwise.
    int GetCellSense(const HevKrTopCellImpl* cell) const;
    void GetWire(HevKrRefPtr<HevKrTopWireImpl>& out, int number) const;
    void GetEdgesNearPoint(const Krx3DPoint& point, EdgeList& edges, double distance) const;
    // The edges within tolerance of the nearest one; its distance (1e59 with
    // no edges).
    double GetClosestEdges(const Krx3DPoint& point, EdgeList& edges, double tolerance) const;
    // The face nearest to the point with its parameters; the distance, -1
    // when no brep answered.
    double ClosestFace(const Krx3DPoint& point, HevKrRefPtr<HevKrTopFaceImpl>& face,
                       std::pair<double, double>* parameters = nullptr, double maximumDistance = 0.0) const;
    // Distance along the direction to the body (-1 when the projection
    // fails), with the face hit and its parameters.
    double ProjectPointAlongDirection(const Krx3DPoint& point, const Krx3DVector& direction,
                                      HevKrRefPtr<HevKrTopFaceImpl>& face,
                                      std::pair<double, double>* parameters = nullptr) const;
    // The faces within tolerance of the nearest one (lists not cleared
    // unless a nearer face is found).
    void GetFacesAtPoint(const Krx3DPoint& point, FaceList& faces, std::vector<double>& distances,
                         std::vector<std::pair<double, double>>* parameters, double tolerance) const;
    double ClosestVertex(const Krx3DPoint& point, HevKrRefPtr<HevKrTopVertexImpl>& vertex) const;
    void GetSurfaces(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) const;
    void SelectFaces(FaceList& faces, std::vector<HevKrRefPtr<KrxNurbsDiPar>>* surfaces = nullptr,
                     std::vector<int>* orientations = nullptr, std::vector<int>* directions = nullptr,
                     std::vector<int>* continuity = nullptr, bool* closed = nullptr) const;
    // The kernel wire of the body's edges, oriented by their senses and
    // split at their interior break knots; untouched without edges.
    void GetOrientedEdgeWire(HevKrRefPtr<KrxWire>& wire) const;
    bool IsMesh() const;

    // Hooks with fixed answers.
    int FindOnFace(const HevKrTopFaceImpl* /*face*/, const Krx3DPoint& /*point*/, double /*value*/) const {
        return -1;
    }
    bool UsesEdgeChain() const { return false; }
    void EdgeHook(EdgeList& /*edges*/) const {}
    // Empties the list; no faces are added.
    void GetEdgeFaces(const HevKrTopEdgeImpl* edge, FaceList& faces) const;

private:
    std::vector<GeometryRef<ON_Object>> m_objects;
    std::unique_ptr<std::vector<HevKrRefPtr<HevKrTopWireImpl>>> m_wires;
};

// The body's ClosestPoint (without a largest distance) asked many times while
// the body and its geometry stay as they are: each brep's parts are checked
// and boxed once, and every answer is the body's own.
class HevKrBodyClosestPoints {
public:
    explicit HevKrBodyClosestPoints(const HevKrTopBodyImpl& body);
    ~HevKrBodyClosestPoints();
    HevKrBodyClosestPoints(const HevKrBodyClosestPoints&) = delete;
    HevKrBodyClosestPoints& operator=(const HevKrBodyClosestPoints&) = delete;
    double ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector* vector) const;

private:
    const HevKrTopBodyImpl* m_impl = nullptr;
    std::vector<std::unique_ptr<RhinoBrepClosestPointIndex>> m_breps;  // null for an object that is no brep
};
