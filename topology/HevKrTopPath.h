// The address of a piece of a body: the whole body, or one face, edge or
// vertex of it, together with the cell that was actually picked when that
// differs from the addressed entity (an edge picked through one of its
// faces, a vertex through one of its edges). Feature inputs keep one path
// per referenced host object, compare paths and ask them for the object to
// build on.
//
// Each reference sits in a cell that the path owns (inside the path itself,
// so that a document's many paths cost one allocation each, not seven); the
// cells are handed out by the accessors and live as long as the path.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <vector>

class HevKrTopBody;
class HevKrTopCell;
class HevKrTopEdge;
class HevKrTopFace;
class HevKrTopObject;
class HevKrTopVertex;

class HevKrTopPath : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopPath, HevKrBaseUnknown)
public:
    using BodyCell = HevKrRefPtr<HevKrTopBody>;
    using ObjectCell = HevKrRefPtr<HevKrTopObject>;

    // Six empty references, kind -1, not set.
    HevKrTopPath();
    // Six new cells holding the other's references (each added), its kind
    // and its set flag.
    HevKrTopPath(const HevKrTopPath& other);
    HevKrTopPath& operator=(const HevKrTopPath& other);
    ~HevKrTopPath() override;

    // Same kind and set flag, and the six references pairwise the same
    // pointer or both present and equal under the handles' HasSameImpl.
    bool IsEqual(const HevKrTopPath& other) const;
    bool IsNotEqual(const HevKrTopPath& other) const { return !IsEqual(other); }
    // Same addressed entity; with acceptBoundary, an edge path also matches
    // a face path whose face it bounds, and a vertex path an edge path whose
    // edge it ends.
    bool Matches(const HevKrTopPath& other, bool acceptBoundary) const;

    // ---- setters (references are assigned; null arguments empty them) ----
    void SetBody(HevKrTopBody* body);
    void SetEdge(HevKrTopBody* body, HevKrTopObject* part, HevKrTopObject* edgeCell);
    void SetFace(HevKrTopBody* body, HevKrTopObject* part, HevKrTopObject* faceCell);
    void SetVertex(HevKrTopBody* body, HevKrTopObject* vertexCell);
    void SetVertexOnCell(HevKrTopBody* body, HevKrTopObject* part, HevKrTopObject* cell, HevKrTopObject* vertex);
    void SetEdgeFull(HevKrTopBody* body, HevKrTopObject* part, HevKrTopObject* cell, HevKrTopObject* reference,
                     HevKrTopObject* edge);
    void SetEdgeWithReference(HevKrTopBody* body, HevKrTopObject* part, HevKrTopObject* cell,
                              HevKrTopObject* reference);
    void SetEdgePart(HevKrTopBody* body, HevKrTopObject* part);
    void SetFacePart(HevKrTopBody* body, HevKrTopObject* part);

    // Releases all six references when set (kind -1, not set).
    void Clear();
    // Releases everything but the body when the kind is not -1.
    void Reset();

    // ---- accessors: the heap cells themselves ----
    BodyCell* GetBody() const { return &*m_body; }
    ObjectCell* GetPart() const { return &*m_part; }
    ObjectCell* GetCell() const { return &*m_cell; }
    ObjectCell* GetReference() const { return &*m_reference; }
    ObjectCell* GetEdge() const { return &*m_edge; }
    ObjectCell* GetVertex() const { return &*m_vertex; }
    int GetKind() const { return m_kind; }
    int IsSet() const { return m_isSet; }

    // ---- queries ----
    // The object a feature builds on: a body made from the picked cell, or
    // the body itself; null when there is neither.
    void GetTopObject(HevKrRefPtr<HevKrTopObject>& out) const;
    // The addressed face, edge or vertex, or null.
    void GetEntity(HevKrRefPtr<HevKrTopObject>& out) const;
    // The lowest-dimensional object the path names, down to the body.
    void GetLowestEntity(HevKrRefPtr<HevKrTopObject>& out) const;
    // Append the covered cells to the caller's list.
    void GetEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, int arg) const;
    void GetFaces(std::vector<HevKrRefPtr<HevKrTopFace>>& faces, int arg) const;
    void GetVertices(std::vector<HevKrRefPtr<HevKrTopVertex>>& vertices) const;
    void GetCells(std::vector<HevKrRefPtr<HevKrTopCell>>& cells, int dimension) const;

private:
    void ReleaseAll();
    void AssignFrom(const HevKrTopPath& other);

    // A cell held in place, reached as the heap cell was (-> and *), so that
    // the path's code reads the same.
    template <class C>
    struct Slot {
        mutable C cell;
        C* operator->() const { return &cell; }
        C& operator*() const { return cell; }
    };
    Slot<BodyCell> m_body;
    Slot<ObjectCell> m_part;
    Slot<ObjectCell> m_cell;
    Slot<ObjectCell> m_reference;
    Slot<ObjectCell> m_edge;
    Slot<ObjectCell> m_vertex;
    int m_kind = -1;
    int m_isSet = 0;
};
