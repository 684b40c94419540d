#include "topology/HevKrTopPath.h"

#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopVertex.h"

namespace {

// Same pointer, or both present and over the same implementation.
bool SameHandle(const HevKrTopObject* a, const HevKrTopObject* b) {
    if (a == b) {
        return true;
    }
    if (a == nullptr || b == nullptr) {
        return false;
    }
    if (const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(a)) {
        return body->HasSameImpl(dynamic_cast<const HevKrTopBody*>(b));
    }
    if (const HevKrTopCell* cell = dynamic_cast<const HevKrTopCell*>(a)) {
        return cell->HasSameImpl(b);
    }
    if (const HevKrTopDomain* domain = dynamic_cast<const HevKrTopDomain*>(a)) {
        return domain->HasSameImpl(b);
    }
    return false;
}

// As SameHandle, but an empty second reference never matches.
bool MatchesPresent(const HevKrTopObject* mine, const HevKrTopObject* theirs) {
    if (theirs == nullptr) {
        return false;
    }
    return SameHandle(mine, theirs);
}

// A face lists its edges through its trims, while a path restored from a
// host edge holds the edge itself: both stand for one edge of the brep when
// they resolve to the same space curve.
bool SameEdge(const HevKrTopEdge* a, const HevKrTopEdge* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    if (a->HasSameImpl(b)) {
        return true;
    }
    const HevKrTopEdgeImpl* implA = a->GetEdgeImpl();
    const HevKrTopEdgeImpl* implB = b->GetEdgeImpl();
    if (implA == nullptr || implB == nullptr) {
        return false;
    }
    const ON_Object* curveA = implA->GetSpaceCurve().object;
    return curveA != nullptr && curveA == implB->GetSpaceCurve().object;
}

}  // namespace

HevKrTopPath::HevKrTopPath() = default;

HevKrTopPath::HevKrTopPath(const HevKrTopPath& other)
    : HevKrBaseUnknown(),
      m_body{*other.m_body},
      m_part{*other.m_part},
      m_cell{*other.m_cell},
      m_reference{*other.m_reference},
      m_edge{*other.m_edge},
      m_vertex{*other.m_vertex},
      m_kind(other.m_kind),
      m_isSet(other.m_isSet) {}

HevKrTopPath& HevKrTopPath::operator=(const HevKrTopPath& other) {
    if (this != &other) {
        AssignFrom(other);
    }
    return *this;
}

HevKrTopPath::~HevKrTopPath() {
    // Released in the order the cells were made.
    m_body->Reset();
    m_part->Reset();
    m_cell->Reset();
    m_reference->Reset();
    m_edge->Reset();
    m_vertex->Reset();
}

void HevKrTopPath::AssignFrom(const HevKrTopPath& other) {
    m_kind = other.m_kind;
    m_isSet = other.m_isSet;
    *m_body = *other.m_body;
    *m_part = *other.m_part;
    *m_cell = *other.m_cell;
    *m_reference = *other.m_reference;
    *m_edge = *other.m_edge;
    *m_vertex = *other.m_vertex;
}

void HevKrTopPath::ReleaseAll() {
    m_body->Reset();
    m_part->Reset();
    m_cell->Reset();
    m_reference->Reset();
    m_edge->Reset();
    m_vertex->Reset();
}

bool HevKrTopPath::IsEqual(const HevKrTopPath& other) const {
    if (m_kind != other.m_kind || m_isSet != other.m_isSet) {
        return false;
    }
    return SameHandle(m_body->Get(), other.m_body->Get()) && SameHandle(m_part->Get(), other.m_part->Get()) &&
           SameHandle(m_cell->Get(), other.m_cell->Get()) &&
           SameHandle(m_reference->Get(), other.m_reference->Get()) &&
           SameHandle(m_edge->Get(), other.m_edge->Get()) && SameHandle(m_vertex->Get(), other.m_vertex->Get());
}

// ---------------------------------------------------------------- setters

void HevKrTopPath::SetBody(HevKrTopBody* body) {
    // Keep a reference while the old ones go: the new body may be held only
    // by this path.
    BodyCell keep(body);
    if (m_isSet != 0) {
        ReleaseAll();
    }
    m_isSet = 0;
    *m_body = keep;
    m_kind = -1;
}

void HevKrTopPath::SetEdge(HevKrTopBody* body, HevKrTopObject* part, HevKrTopObject* edgeCell) {
    m_isSet = 1;
    *m_body = body;
    *m_part = part;
    *m_cell = edgeCell;
    m_kind = 1;
}

void HevKrTopPath::SetFace(HevKrTopBody* body, HevKrTopObject* part, HevKrTopObject* faceCell) {
    m_isSet = 1;
    *m_body = body;
    *m_part = part;
    *m_cell = faceCell;
    m_kind = 2;
}

void HevKrTopPath::SetVertex(HevKrTopBody* body, HevKrTopObject* vertexCell) {
    m_isSet = 1;
    *m_body = body;
    *m_cell = vertexCell;
    *m_vertex = vertexCell;
    m_part->Reset();
    m_reference->Reset();
    m_edge->Reset();
    m_kind = 0;
}

void HevKrTopPath::SetVertexOnCell(HevKrTopBody* body, HevKrTopObject* part, HevKrTopObject* cell,
                                   HevKrTopObject* vertex) {
    m_isSet = 1;
    *m_body = body;
    *m_part = part;
    *m_cell = cell;
    *m_vertex = vertex;
    m_reference->Reset();
    m_edge->Reset();
    m_kind = 0;
}

void HevKrTopPath::SetEdgeFull(HevKrTopBody* body, HevKrTopObject* part, HevKrTopObject* cell,
                               HevKrTopObject* reference, HevKrTopObject* edge) {
    m_isSet = 1;
    *m_body = body;
    *m_part = part;
    *m_cell = cell;
    *m_reference = reference;
    *m_edge = edge;
    m_kind = 1;
}

void HevKrTopPath::SetEdgeWithReference(HevKrTopBody* body, HevKrTopObject* part, HevKrTopObject* cell,
                                        HevKrTopObject* reference) {
    m_isSet = 1;
    *m_body = body;
    *m_part = part;
    *m_cell = cell;
    *m_reference = reference;
    m_kind = 1;
}

void HevKrTopPath::SetEdgePart(HevKrTopBody* body, HevKrTopObject* part) {
    m_isSet = 1;
    *m_body = body;
    *m_part = part;
    m_kind = 1;
}

void HevKrTopPath::SetFacePart(HevKrTopBody* body, HevKrTopObject* part) {
    m_isSet = 1;
    *m_body = body;
    *m_part = part;
    m_kind = 2;
}

void HevKrTopPath::Clear() {
    if (m_isSet == 0) {
        return;
    }
    m_kind = -1;
    m_isSet = 0;
    ReleaseAll();
}

void HevKrTopPath::Reset() {
    if (m_kind == -1) {
        return;
    }
    m_kind = -1;
    m_isSet = 0;
    m_part->Reset();
    m_cell->Reset();
    m_reference->Reset();
    m_edge->Reset();
    m_vertex->Reset();
}

// ---------------------------------------------------------------- queries

void HevKrTopPath::GetTopObject(HevKrRefPtr<HevKrTopObject>& out) const {
    out.Reset();
    if (*m_cell) {
        const int mode = *m_body ? (*m_body)->GetCellSense(m_cell->Get()) : 1;
        HevKrRefPtr<HevKrTopCell> cell;
        cell = *m_cell;
        HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
        if (factory && cell) {
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromFaceRef(cell, mode);
            out = body;
        }
        return;
    }
    if (*m_body) {
        out = *m_body;
    }
}

void HevKrTopPath::GetEntity(HevKrRefPtr<HevKrTopObject>& out) const {
    out.Reset();
    HevKrTopObject* cell = m_cell->Get();
    if (cell == nullptr) {
        return;
    }
    switch (m_kind) {
        case 0:
            out = cell->GetTag() == 1 ? *m_vertex : *m_cell;
            break;
        case 1:
            out = cell->GetTag() == 2 ? *m_edge : *m_cell;
            break;
        case 2:
            out = *m_cell;
            break;
        default:
            break;
    }
}

void HevKrTopPath::GetLowestEntity(HevKrRefPtr<HevKrTopObject>& out) const {
    out.Reset();
    HevKrTopObject* cell = m_cell->Get();
    switch (m_kind) {
        case 0:
            if (cell != nullptr) {
                out = cell->GetTag() != 0 ? *m_vertex : *m_cell;
            } else {
                out = *m_body;
            }
            break;
        case 1:
            if (cell != nullptr) {
                out = cell->GetTag() == 1 ? *m_cell : *m_edge;
            } else if (*m_part) {
                out = *m_part;
            } else {
                out = *m_body;
            }
            break;
        case 2:
            if (cell != nullptr) {
                out = *m_cell;
            } else if (*m_part) {
                out = *m_part;
            } else {
                out = *m_body;
            }
            break;
        default:
            out = *m_body;
            break;
    }
}

void HevKrTopPath::GetEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, int arg) const {
    if (*m_cell && m_kind == 1) {
        HevKrRefPtr<HevKrTopEdge> edge;
        edge = *m_cell;
        edges.push_back(edge);
        return;
    }
    if (*m_body && (!*m_part || m_kind != 1)) {
        // The factory lists no edges for a B-rep body when asked this way,
        // so a face path over a B-rep body appends nothing here.
        HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
        if (factory) {
            factory->GetEdges(*m_body, edges, 0, true, arg);
        }
    }
}

void HevKrTopPath::GetFaces(std::vector<HevKrRefPtr<HevKrTopFace>>& faces, int /*arg*/) const {
    if (*m_cell && m_kind == 2) {
        HevKrRefPtr<HevKrTopFace> face;
        face = *m_cell;
        faces.push_back(face);
        return;
    }
    if (*m_body && (!*m_part || m_kind != 2)) {
        HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
        if (factory) {
            factory->GetFaces(*m_body, faces);
        }
    }
}

void HevKrTopPath::GetVertices(std::vector<HevKrRefPtr<HevKrTopVertex>>& vertices) const {
    if (m_kind != 0) {
        if (*m_body && (*m_body)->GetDimensionKind() == 0) {
            HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
            if (factory) {
                factory->GetVertices(m_body->Get(), vertices);
            }
        }
        return;
    }
    HevKrRefPtr<HevKrTopVertex> vertex;
    if (*m_cell && (*m_cell)->GetTag() == 0) {
        vertex = *m_cell;
        vertices.push_back(vertex);
    } else if (*m_vertex) {
        vertex = *m_vertex;
        vertices.push_back(vertex);
    }
}

void HevKrTopPath::GetCells(std::vector<HevKrRefPtr<HevKrTopCell>>& cells, int dimension) const {
    if (*m_cell) {
        HevKrRefPtr<HevKrTopCell> cell;
        cell = *m_cell;
        if (cell) {
            cells.push_back(cell);
        }
        return;
    }
    if (!*m_part && *m_body) {
        HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
        if (factory) {
            factory->GetCells(*m_body, cells, dimension);
        }
    }
}

bool HevKrTopPath::Matches(const HevKrTopPath& other, bool acceptBoundary) const {
    if (m_kind == other.m_kind) {
        if (*m_cell) {
            if (m_kind == 0 || m_kind == 1) {
                if (*m_edge) {
                    return MatchesPresent(m_edge->Get(), other.m_edge->Get());
                }
                return MatchesPresent(m_cell->Get(), other.m_cell->Get());
            }
            if (m_kind == 2) {
                return MatchesPresent(m_cell->Get(), other.m_cell->Get());
            }
            if (m_kind != -1) {
                return false;
            }
        }
        if (!*m_body || !*other.m_body) {
            return false;
        }
        return SameHandle(m_body->Get(), other.m_body->Get());
    }
    if (!acceptBoundary || other.m_kind != m_kind + 1) {
        return false;
    }
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    if (!factory) {
        return false;
    }
    if (other.m_kind == 2) {
        HevKrRefPtr<HevKrTopFace> face;
        face = *other.m_cell;
        HevKrRefPtr<HevKrTopEdge> edge;
        edge = *m_edge ? *m_edge : *m_cell;
        if (!face || !edge) {
            return false;
        }
        std::vector<HevKrRefPtr<HevKrTopEdge>> faceEdges;
        factory->GetFaceEdges(face.Get(), faceEdges, 0);
        for (const HevKrRefPtr<HevKrTopEdge>& candidate : faceEdges) {
            if (SameEdge(candidate.Get(), edge.Get())) {
                return true;
            }
        }
        return false;
    }
    if (other.m_kind == 1) {
        HevKrRefPtr<HevKrTopEdge> edge;
        edge = *other.m_edge ? *other.m_edge : *other.m_cell;
        HevKrRefPtr<HevKrTopVertex> vertex;
        vertex = *m_vertex ? *m_vertex : *m_cell;
        if (!edge || !vertex) {
            return false;
        }
        std::vector<HevKrRefPtr<HevKrTopVertex>> edgeVertices;
        factory->GetEdgeVertices(edge.Get(), edgeVertices);
        for (const HevKrRefPtr<HevKrTopVertex>& candidate : edgeVertices) {
            if (candidate && candidate->HasSameImpl(vertex.Get())) {
                return true;
            }
        }
        return false;
    }
    return false;
}
