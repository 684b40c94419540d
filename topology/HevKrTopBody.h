// The handle of a whole piece of topology: a body implementation holds the
// body's shared host objects (breps, curves, points, meshes) and wires; the
// handle answers counts and geometric queries, hands out faces, edges,
// vertices and wires as handles (wrapped through the topology factory),
// duplicates itself and shows itself in the temporary display.
//
// The implementation sits in a heap cell that the handle owns and hands
// out, so whoever holds the cell sees an implementation put into it later.
#pragma once

#include "topology/HevKrTopObject.h"

#include <cstddef>
#include <utility>
#include <vector>

class HevKrJournal;
class HevKrTopBodyImpl;
class HevKrTopDomain;
class HevKrTopEdge;
class HevKrTopFace;
class HevKrTopVertex;
class HevKrTopWire;
class Krx3DPoint;
class Krx3DVector;
class KrxNurbsDiPar;

class HevKrTopBody : public HevKrTopObject {
    HEVKR_DECLARE_CLASS(HevKrTopBody, HevKrTopObject)
public:
    using ImplCell = HevKrRefPtr<HevKrTopBodyImpl>;

    // A new heap cell holding a new, empty body implementation.
    HevKrTopBody();
    // A new heap cell holding the implementation with a reference added.
    explicit HevKrTopBody(HevKrTopBodyImpl* impl);
    // A new heap cell holding null.
    explicit HevKrTopBody(std::nullptr_t);
    // Copies the tag, draws no id; a new heap cell holding the other's
    // implementation with a reference added.
    HevKrTopBody(const HevKrTopBody& other);
    // Copies the tag and puts the source's implementation into this
    // handle's own cell (nothing for self-assignment).
    HevKrTopBody& operator=(const HevKrTopBody& other);
    ~HevKrTopBody() override;

    // ---- operations of HevKrTopObject filled here ----
    bool IsEqual(const HevKrTopObject* other) const override;
    void GetBoundingBox(Krx3DBox& box) const override;
    void GetImpl(HevKrRefPtr<HevKrTopObjectImpl>& out) const override;

    // ---- virtual operations added, in this order ----
    // Same implementation pointer, else the implementations hold the same
    // host objects in the same order. A null other answers false.
    virtual bool HasSameImpl(const HevKrTopBody* other) const;
    // The heap cell itself (never null while the handle lives).
    virtual ImplCell* GetImplCell() const;
    // As GetOrientedEdgeWire; the point is not used.
    virtual void GetEdgeChainWire(HevKrRefPtr<KrxWire>& out, const Krx3DPoint* reference) const;
    virtual int GetNumberOfWires() const;
    virtual int GetNumberOfFaces() const;
    // The implementation's count when not 0, else the curve count of the
    // oriented edge wire.
    virtual int GetNumberOfEdges() const;
    // The implementation's count when not 0, else the curve count of the
    // oriented edge wire plus one (0 without a wire).
    virtual int GetNumberOfVertices() const;
    // Wire number `number` (from 0) as a wire handle (a plain domain handle
    // for an implementation of another kind); null when out of range.
    virtual void GetWire(HevKrRefPtr<HevKrTopDomain>& out, int number) const;
    // As GetWire, made with the given edges; null for other kinds.
    virtual void GetWireOf(HevKrRefPtr<HevKrTopWire>& out, const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                           int number) const;
    // As GetWire; null for other kinds.
    virtual void GetOuterWire(HevKrRefPtr<HevKrTopWire>& out, int number) const;
    // 0 points, 1 curves, 2 surfaces/breps/meshes, -2 empty; 0 without
    // implementation.
    virtual int GetDimensionKind() const;
    // A point in the middle of the body and a direction there (the normal of
    // the face nearest the body's box centre); nothing written when there is
    // nothing to measure.
    virtual void GetMidPoint(Krx3DPoint& point, Krx3DVector& vector) const;
    virtual void GetEndPoints(Krx3DPoint& start, Krx3DPoint& end, Krx3DVector* tangent = nullptr, int mode = 0) const;
    // Distance to the body (foot point and vector optional); -1 when nothing
    // answers or without implementation.
    virtual double ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector* vector, double unused) const;
    // Surface bodies: distance to the nearest naked edge; 1e59 otherwise or
    // when nothing is measured.
    virtual double DistanceToPoint(const Krx3DPoint& point, double unused) const;
    // The cell whose number equals `number`: no cells are supplied for this
    // query, so the answer is always null.
    virtual void GetVertex(HevKrRefPtr<HevKrTopCell>& out, int number) const;

    // ---- non-virtual: lists (appended unless stated) ----
    void GetFaces(std::vector<HevKrRefPtr<HevKrTopFace>>& faces, std::vector<int>* senses = nullptr) const;
    void GetEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const;
    void GetEdgesWithSenses(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, int mode,
                            std::vector<int>* senses = nullptr) const;
    void GetVertices(std::vector<HevKrRefPtr<HevKrTopCell>>& vertices) const;
    void GetCellsOfDimension(int dimension, std::vector<HevKrRefPtr<HevKrTopCell>>& cells) const;
    // 2 with the faces, else 1 with the edges, else 0 with the held points
    // (faces and edges replace the list's contents; points are appended).
    int GetTopCells(std::vector<HevKrRefPtr<HevKrTopCell>>& cells, int mode) const;
    void GetBoundaryCells(int dimension, std::vector<HevKrRefPtr<HevKrTopCell>>& cells) const;
    void GetInnerCells(int dimension, std::vector<HevKrRefPtr<HevKrTopCell>>& cells) const;
    // The list is emptied first.
    void GetHoleEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const;
    // The list is emptied first.
    void GetOuterLoopEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const;
    void GetEdgesOfWire(const HevKrTopWire* wire, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const;
    void GetEdgesOfVertex(const HevKrTopVertex* vertex, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const;
    void GetFacesOfEdge(const HevKrTopEdge* edge, std::vector<HevKrRefPtr<HevKrTopFace>>& faces) const;
    // Never adds anything.
    void GetEdgeFaces(const HevKrTopEdge* edge, std::vector<HevKrRefPtr<HevKrTopFace>>& faces) const;
    // Never adds anything.
    void EdgeHook(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const;
    void GetSharpEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, double gapBound, double angleBound) const;
    // The list is emptied first.
    void GetEdgesNearPoint(const Krx3DPoint& point, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                           double distance) const;
    // The list is emptied first; the smallest edge distance (1e59 without
    // edges, -1 without implementation).
    double GetClosestEdges(const Krx3DPoint& point, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                           double tolerance) const;
    // -1 without implementation or factory.
    double ClosestFace(const Krx3DPoint& point, HevKrRefPtr<HevKrTopFace>& face,
                       std::pair<double, double>* parameters = nullptr) const;
    // The cell number (the index in its brep) of the body's face nearest to
    // the point on its trimmed face, other than the given face (any face when
    // none is given), when it lies within the distance; -1 when no face does,
    // without implementation, or for a point or distance that is not a
    // number. The face a sample beyond an edge of `face` falls on: its
    // neighbour across that edge.
    int FindFaceAtPoint(const HevKrTopFace* face, const Krx3DPoint& point, double distance) const;
    // -1 without implementation or factory, or for a point that is not finite.
    double ClosestVertex(const Krx3DPoint& point, HevKrRefPtr<HevKrTopVertex>& vertex) const;
    // -1 when there is no hit, no implementation or no factory.
    double ProjectPointAlongDirection(const Krx3DPoint& point, const Krx3DVector& direction,
                                      HevKrRefPtr<HevKrTopFace>& face, std::pair<double, double>* parameters) const;
    void GetFacesAtPoint(const Krx3DPoint& point, std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                         std::vector<double>& distances, std::vector<std::pair<double, double>>* parameters,
                         double tolerance) const;
    void SelectFaces(std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                     std::vector<HevKrRefPtr<KrxNurbsDiPar>>* surfaces = nullptr,
                     std::vector<int>* orientations = nullptr, std::vector<int>* directions = nullptr,
                     std::vector<int>* continuities = nullptr, bool* closed = nullptr) const;
    void GetSurfaces(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) const;
    // The faces of a strip-shaped body (a blend, a fillet) in strip order
    // across their shared edges, as the face chain walk finds them
    // (tolerances 0.001, 0.01 and 0.1): per face its surface (null where it
    // does not convert, so the lists stay parallel), its sense (+1 when its
    // parameter along the strip grows along the strip) and its direction
    // flag (1 when that parameter is the first); per join of two neighbours
    // its junction code (-1 gap, 0 crease, 2 tangent, 3 tangent beyond the
    // third tolerance). A ring sets `closed` and has one junction more, the
    // one from the last face back to the first, so that it has as many
    // junctions as faces. All outputs are emptied first; they stay empty for
    // a body without implementation or brep.
    void GetFaceStrip(std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                      std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, std::vector<int>& senses,
                      std::vector<int>& directionFlags, std::vector<int>& junctionCodes, bool& closed) const;
    void GetEdgesBoundingBox(Krx3DBox& box) const;
    void GetOrientedEdgeWire(HevKrRefPtr<KrxWire>& out) const;
    // The edges' curves on their faces (or fitted curves) chained into a
    // wire; out unchanged when no curve results.
    void GetEdgeWire(HevKrRefPtr<KrxWire>& out, int selector) const;
    bool MeasureEdgeContinuity(const HevKrTopEdge* edge, double& gap, double& angle, double* third = nullptr) const;
    // +1, -1 reversed; 0 without implementation, factory, brep or face.
    int GetFaceSense(const HevKrTopFace* face) const;
    // As GetFaceSense, but 1 without implementation, factory or face.
    int GetCellSense(const HevKrTopObject* cell) const;
    // FindFaceAtPoint with the distance `value`.
    int FindOnFace(const HevKrTopFace* face, const Krx3DPoint& point, double value) const;
    bool IsPeriodic() const;
    // False without implementation.
    bool IsMesh() const;
    // False in every case.
    bool UsesEdgeChain() const;
    bool MergeWires();
    void Append(const HevKrTopBody* other);
    // A new body over a duplicate of the implementation (null when none).
    void Duplicate(HevKrRefPtr<HevKrTopBody>& out, HevKrJournal* journal, bool flag) const;
    void Duplicate(HevKrRefPtr<HevKrTopBody>& out, bool flag) const;
    void DisplayTmp(int colour, bool flag, int unused = 0) const;
    void HandCellsToJournal(HevKrJournal* journal) const;
    void MarkUnmatchedCells(const HevKrTopBody* other, HevKrJournal* journal) const;

    HevKrTopBodyImpl* GetBodyImpl() const;

private:
    ImplCell* m_cell = nullptr;
};

// The free-function form of HevKrTopBody::GetImplCell (null for a null body).
HevKrTopBody::ImplCell* GetBodyImplCell(const HevKrTopBody* body);
