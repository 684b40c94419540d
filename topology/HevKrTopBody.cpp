/*
 * Answers topology queries about a body by forwarding them to the implementation object held in
 * the body's own cell. A typical query fetches that implementation, lets it fill a local list of
 * implementations, and turns the list into handles through the factory bound to the body; with no
 * implementation it returns early with a neutral answer. Queries in the other direction first
 * unwrap the edge, face, vertex or cell they are given. Some answers are worked out here on top of
 * those lists, among them the mid point, the distance to a point, the face at a point and
 * periodicity. The journal methods at the end walk the body's cells and call a hook on them.
 */
#include "topology/HevKrTopBody.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"
#include "topology/HevKrTopVertexImpl.h"
#include "topology/HevKrTopWire.h"
#include "topology/HevKrTopWireImpl.h"

#include <cmath>
#include <type_traits>

namespace {

// Wraps implementations into handles through the factory bound to the body
// (nothing when there is none).
template <class Impl, class Handle>
void WrapWithFactoryOf(const HevKrTopObject* body, const std::vector<HevKrRefPtr<Impl>>& impls,
                       std::vector<HevKrRefPtr<Handle>>& out) {
    // The factory is looked up on each call, so a body without one leaves the caller's list
    // exactly as it was, even if the implementation found something.
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(body);
    if (!factory) {
        return;
    }
    // The branch is chosen at compile time from the implementation type. The last branch takes
    // every type that is neither cell nor edge, so a new kind of list needs its own branch before
    // it.
    if constexpr (std::is_same_v<Impl, HevKrTopCellImpl>) {
        factory->WrapCells(impls, out);
    } else if constexpr (std::is_same_v<Impl, HevKrTopEdgeImpl>) {
        factory->WrapEdges(impls, out);
    } else {
        factory->WrapFaces(impls, out);
    }
}

// Start value of the search in DistanceToPoint, and also its result when nothing could be
// measured. A caller has to compare with this magnitude there, while the other distance queries
// use -1.0 for no answer.
constexpr double kNothingMeasured = 1e59;

// Unwraps a handle in two steps: the handle yields its implementation as the common base type,
// which is then assigned to a pointer of the wanted type. A null handle gives an empty pointer, so
// callers can pass an optional handle straight in.
template <class T>
HevKrRefPtr<T> ImplOf(const HevKrTopObject* handle) {
    HevKrRefPtr<T> typed;
    if (handle == nullptr) {
        return typed;
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    handle->GetImpl(impl);
    typed = impl;
    return typed;
}

}  // namespace

// ---------------------------------------------------------------- life

HevKrTopBody::HevKrTopBody() : m_cell(new ImplCell(HevKrMakeRef<HevKrTopBodyImpl>())) {}

// Builds a handle on an existing implementation, as Duplicate does with the copy it receives.
HevKrTopBody::HevKrTopBody(HevKrTopBodyImpl* impl) : m_cell(new ImplCell(impl)) {}

// An empty body still gets a cell. GetBodyImpl dereferences the cell without a test, so every
// constructor has to allocate one.
HevKrTopBody::HevKrTopBody(std::nullptr_t) : m_cell(new ImplCell()) {}

// Copies the base part and gives the new handle a cell of its own, because each destructor deletes
// its cell and two handles sharing one would delete it twice.
HevKrTopBody::HevKrTopBody(const HevKrTopBody& other) : HevKrTopObject(other), m_cell(new ImplCell(*other.m_cell)) {}

// The content of the other cell is assigned into the existing one instead of replacing the cell,
// so a cell pointer obtained earlier from GetImplCell stays valid across an assignment.
HevKrTopBody& HevKrTopBody::operator=(const HevKrTopBody& other) {
    if (this != &other) {
        HevKrTopObject::operator=(other);
        *m_cell = *other.m_cell;
    }
    return *this;
}

HevKrTopBody::~HevKrTopBody() {
    delete m_cell;
    m_cell = nullptr;
}

HevKrTopBodyImpl* HevKrTopBody::GetBodyImpl() const { return m_cell->Get(); }

// Reaches the cell of a body from outside the class and accepts null, for which it returns null.
HevKrTopBody::ImplCell* GetBodyImplCell(const HevKrTopBody* body) {
    return body != nullptr ? body->GetImplCell() : nullptr;
}

// ---------------------------------------------------------------- object

bool HevKrTopBody::IsEqual(const HevKrTopObject* other) const {
    if (!HevKrIsA<HevKrTopBody>(other)) {
        return false;
    }
    // The type test above is what makes this static cast valid.
    return HasSameImpl(static_cast<const HevKrTopBody*>(other));
}

// Without an implementation the box keeps whatever the caller put in it.
void HevKrTopBody::GetBoundingBox(Krx3DBox& box) const {
    if (HevKrTopBodyImpl* impl = GetBodyImpl()) {
        impl->GetBoundingBox(box);
    }
}

void HevKrTopBody::GetImpl(HevKrRefPtr<HevKrTopObjectImpl>& out) const {
    out = HevKrRefPtr<HevKrTopObjectImpl>(GetBodyImpl());
}

// Decides equality in stages. Two handles on one implementation are equal, and so are two empty
// bodies, since both pointers are null. An empty body differs from a filled one. Only two distinct
// implementations are compared by their objects.
bool HevKrTopBody::HasSameImpl(const HevKrTopBody* other) const {
    if (other == nullptr) {
        return false;
    }
    HevKrTopBodyImpl* mine = GetBodyImpl();
    HevKrTopBodyImpl* theirs = other->GetBodyImpl();
    if (mine == theirs) {
        return true;
    }
    // Has to follow the identity test: there the case of both being null has already been answered
    // with true, so here exactly one side is null.
    if (mine == nullptr || theirs == nullptr) {
        return false;
    }
    return mine->HasSameObjects(theirs);
}

HevKrTopBody::ImplCell* HevKrTopBody::GetImplCell() const { return m_cell; }

// ---------------------------------------------------------------- counts

void HevKrTopBody::GetEdgeChainWire(HevKrRefPtr<KrxWire>& out, const Krx3DPoint* /*reference*/) const {
    // The reference point has no influence; the result is the same wire that GetOrientedEdgeWire
    // gives.
    GetOrientedEdgeWire(out);
}

int HevKrTopBody::GetNumberOfWires() const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    return impl != nullptr ? impl->GetNumberOfWires() : 0;
}

int HevKrTopBody::GetNumberOfFaces() const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    return impl != nullptr ? impl->GetNumberOfFaces() : 0;
}

int HevKrTopBody::GetNumberOfEdges() const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return 0;
    }
    // A count of zero is not taken as final. The oriented edge wire is then built and its curves
    // are counted, so a body whose implementation lists no edges can still report, say, 3 from a
    // wire of three curves. That makes the zero case the costlier one.
    const int count = impl->GetNumberOfEdges();
    if (count != 0) {
        return count;
    }
    HevKrRefPtr<KrxWire> wire;
    GetOrientedEdgeWire(wire);
    return wire ? wire->GetCurveCount() : 0;
}

int HevKrTopBody::GetNumberOfVertices() const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return 0;
    }
    const int count = impl->GetNumberOfVertices();
    if (count != 0) {
        return count;
    }
    HevKrRefPtr<KrxWire> wire;
    GetOrientedEdgeWire(wire);
    // The wire is counted as an open chain, with one vertex more than it has curves: 3 curves give
    // 4 vertices. Without a wire the answer is 0, not 1.
    return wire ? wire->GetCurveCount() + 1 : 0;
}

// ---------------------------------------------------------------- wires

void HevKrTopBody::GetWire(HevKrRefPtr<HevKrTopDomain>& out, int number) const {
    out.Reset();
    HevKrTopBodyImpl* impl = GetBodyImpl();
    // Only the upper bound is tested by the count; a negative number finds
    // no wire in the implementation either.
    if (impl == nullptr || number >= GetNumberOfWires() || number < 0) {
        return;
    }
    // From here the number lies between 0 and the count minus one. The implementation may still
    // find no wire, and then the output stays empty from the reset above.
    HevKrRefPtr<HevKrTopWireImpl> wire;
    impl->GetWire(wire, number);
    if (wire) {
        out = HevKrRefPtr<HevKrTopDomain>::Adopt(new HevKrTopWire(wire.Get()));
    }
}

// Same lookup as GetWire, but the given edge handles are passed on to the new wire handle together
// with the implementation.
void HevKrTopBody::GetWireOf(HevKrRefPtr<HevKrTopWire>& out, const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                             int number) const {
    out.Reset();
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr || number >= GetNumberOfWires() || number < 0) {
        return;
    }
    HevKrRefPtr<HevKrTopWireImpl> wire;
    impl->GetWire(wire, number);
    if (wire) {
        out = HevKrRefPtr<HevKrTopWire>::Adopt(new HevKrTopWire(wire.Get(), edges));
    }
}

// Same lookup and limits as GetWire, with the result typed as a wire handle rather than as a
// domain.
void HevKrTopBody::GetOuterWire(HevKrRefPtr<HevKrTopWire>& out, int number) const {
    out.Reset();
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr || number >= GetNumberOfWires() || number < 0) {
        return;
    }
    HevKrRefPtr<HevKrTopWireImpl> wire;
    impl->GetWire(wire, number);
    if (wire) {
        out = HevKrRefPtr<HevKrTopWire>::Adopt(new HevKrTopWire(wire.Get()));
    }
}

// The value steers other methods: DistanceToPoint measures edges for 2 and vertices for 1, and the
// journal methods use it as the dimension of the cells they walk. A body without implementation
// counts as 0.
int HevKrTopBody::GetDimensionKind() const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    return impl != nullptr ? impl->GetDimensionKind() : 0;
}

// ---------------------------------------------------------------- points

void HevKrTopBody::GetMidPoint(Krx3DPoint& point, Krx3DVector& vector) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses;
    GetFaces(faces, &senses);
    // Also reached when the body has faces but no factory, because GetFaces then adds no handles
    // to the list.
    if (faces.empty()) {
        impl->GetRepresentativePoint(point, vector);
        return;
    }
    // An index equal to the list size means that no face has been chosen yet. Null handles are
    // passed over, so the value can survive the search, and the outputs are then left untouched.
    std::size_t chosen = faces.size();
    if (faces.size() == 1) {
        // A single face needs no comparison, so neither box is computed for it.
        chosen = faces[0] ? 0 : faces.size();
    } else {
        Krx3DBox bodyBox;
        GetBoundingBox(bodyBox);
        Krx3DPoint bodyCentre;
        bodyBox.GetCenter(bodyCentre);
        double best = 0.0;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (!faces[i]) {
                continue;
            }
            // Distances run between box centres, not to the face itself, which is a cheap
            // estimate. With centre distances 4, 2 and 2 the face at index 1 is chosen: 2 beats 4,
            // and the second 2 is not strictly nearer.
            Krx3DBox faceBox;
            faces[i]->GetBoundingBox(faceBox);
            Krx3DPoint faceCentre;
            faceBox.GetCenter(faceCentre);
            const double d = faceCentre.DistanceTo(bodyCentre);
            // Strictly nearer replaces: on equal distances the first wins.
            if (chosen == faces.size() || d < best) {
                chosen = i;
                best = d;
            }
        }
    }
    if (chosen == faces.size()) {
        return;
    }
    faces[chosen]->GetMidPoint(point, true, &vector);
    // The senses were filled together with the faces and are read by the same index, so the two
    // lists must keep the same order. The size test covers a sense list shorter than the face
    // list.
    if (chosen < senses.size() && senses[chosen] == -1) {
        vector = -vector;
        // Only a reversed vector is brought to unit length here, so (0, 0, 2) becomes (0, 0, -1).
        // A zero vector has no direction and is left alone.
        if (vector.Length() > 0.0) {
            vector.Normalize();
        }
    }
}

void HevKrTopBody::GetEndPoints(Krx3DPoint& start, Krx3DPoint& end, Krx3DVector* tangent, int mode) const {
    if (HevKrTopBodyImpl* impl = GetBodyImpl()) {
        impl->GetEndPoints(start, end, tangent, mode);
    }
}

// A body without implementation answers -1.0 and writes neither foot nor vector, so the sign has
// to be tested before they are used.
double HevKrTopBody::ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector* vector,
                                  double /*unused*/) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return -1.0;
    }
    return impl->ClosestPoint(point, foot, vector, 0.0);
}

// Measures to the boundary of the body, not to its interior: to the boundary edges for dimension
// kind 2, to the boundary vertices for kind 1. A point in the middle of a face therefore gets its
// distance to the nearest border edge, not zero. For other kinds nothing is measured and the large
// start value is returned.
double HevKrTopBody::DistanceToPoint(const Krx3DPoint& point, double /*unused*/) const {
    double best = kNothingMeasured;
    const int kind = GetDimensionKind();
    if (kind == 2) {
        std::vector<HevKrRefPtr<HevKrTopCell>> cells;
        GetBoundaryCells(1, cells);
        for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
            // The cast gives null both for an empty handle and for a cell that is not an edge, so
            // one test covers the two cases.
            const HevKrTopEdge* edge = dynamic_cast<const HevKrTopEdge*>(cell.Get());
            if (edge == nullptr) {
                continue;
            }
            // Once an edge has answered, the others are searched only for
            // a nearer point: their spans that cannot come nearer are
            // skipped (the smallest distance is the same).
            const double d = best < kNothingMeasured ? edge->ClosestPointWithin(point, best)
                                                     : edge->ClosestPoint(point, nullptr, nullptr);
            // Negative values mean no answer and must not win as the smallest. With answers 5, -1
            // and 3 the best goes from 1e59 to 5, stays there for -1 and ends at 3.
            if (d >= 0.0 && d < best) {
                best = d;
            }
        }
    } else if (kind == 1) {
        std::vector<HevKrRefPtr<HevKrTopCell>> cells;
        GetBoundaryCells(0, cells);
        for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
            const HevKrTopVertex* vertex = dynamic_cast<const HevKrTopVertex*>(cell.Get());
            if (vertex == nullptr) {
                continue;
            }
            const double d = vertex->DistanceToPoint(point);
            if (d >= 0.0 && d < best) {
                best = d;
            }
        }
    }
    return best;
}

void HevKrTopBody::GetVertex(HevKrRefPtr<HevKrTopCell>& out, int number) const {
    out.Reset();
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    // The number is not a position in this list. It is compared with what IsLocked returns for
    // each cell, and the first cell that agrees is handed out; if none does, the output stays
    // empty.
    GetCellsOfDimension(-1, cells);
    for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
        if (cell && cell->IsLocked() == number) {
            out = cell;
            return;
        }
    }
}

// ---------------------------------------------------------------- lists

void HevKrTopBody::GetFaces(std::vector<HevKrRefPtr<HevKrTopFace>>& faces, std::vector<int>* senses) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::FaceList impls;
    impl->GetFaces(impls, senses);
    WrapWithFactoryOf(this, impls, faces);
}

void HevKrTopBody::GetEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::EdgeList impls;
    impl->GetEdges(impls);
    WrapWithFactoryOf(this, impls, edges);
}

void HevKrTopBody::GetEdgesWithSenses(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, int mode,
                                      std::vector<int>* senses) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::EdgeList impls;
    impl->GetEdgesWithSenses(impls, mode, senses);
    WrapWithFactoryOf(this, impls, edges);
}

void HevKrTopBody::GetVertices(std::vector<HevKrRefPtr<HevKrTopCell>>& vertices) const {
    GetCellsOfDimension(0, vertices);
}

// The dimension is passed on unchecked. Within this class 0 is used for vertices, -1 for the
// lookup by number in GetVertex, and the value of GetDimensionKind for the journal methods.
void HevKrTopBody::GetCellsOfDimension(int dimension, std::vector<HevKrRefPtr<HevKrTopCell>>& cells) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::CellList impls;
    impl->GetCells(dimension, impls);
    WrapWithFactoryOf(this, impls, cells);
}

// Returns the cells of the highest dimension present, trying faces, then edges, then vertices, and
// tells which it was by returning 2, 1 or 0. A body with faces thus does not report its edges. The
// mode only affects the edge step.
int HevKrTopBody::GetTopCells(std::vector<HevKrRefPtr<HevKrTopCell>>& cells, int mode) const {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    GetFaces(faces);
    if (!faces.empty()) {
        cells.assign(faces.begin(), faces.end());
        return 2;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    GetEdgesWithSenses(edges, mode);
    if (!edges.empty()) {
        cells.assign(edges.begin(), edges.end());
        return 1;
    }
    // The last resort is not tested for content, so 0 is also the answer for a body with no cells
    // at all. Callers have to look at the list to tell the two apart.
    GetCellsOfDimension(0, cells);
    return 0;
}

// DistanceToPoint builds on this list, asking for dimension 1 on a body of kind 2 and for
// dimension 0 on a body of kind 1.
void HevKrTopBody::GetBoundaryCells(int dimension, std::vector<HevKrRefPtr<HevKrTopCell>>& cells) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::CellList impls;
    impl->GetBoundaryCells(dimension, impls);
    WrapWithFactoryOf(this, impls, cells);
}

void HevKrTopBody::GetInnerCells(int dimension, std::vector<HevKrRefPtr<HevKrTopCell>>& cells) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::CellList impls;
    impl->GetInnerCells(dimension, impls);
    WrapWithFactoryOf(this, impls, cells);
}

void HevKrTopBody::GetHoleEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const {
    // Cleared before any early return, so the caller sees an empty list when there is no
    // implementation or no hole edge. Several other list methods leave the caller's list untouched
    // in that case.
    edges.clear();
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::EdgeList impls;
    impl->GetHoleEdges(impls);
    if (impls.empty()) {
        return;
    }
    WrapWithFactoryOf(this, impls, edges);
}

void HevKrTopBody::GetOuterLoopEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const {
    edges.clear();
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::EdgeList impls;
    impl->GetOuterLoopEdges(impls);
    if (impls.empty()) {
        return;
    }
    WrapWithFactoryOf(this, impls, edges);
}

void HevKrTopBody::GetEdgesOfWire(const HevKrTopWire* wire, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr || wire == nullptr || wire->GetWireImpl() == nullptr) {
        return;
    }
    HevKrTopBodyImpl::EdgeList impls;
    impl->AppendEdges(impls);
    WrapWithFactoryOf(this, impls, edges);
}

void HevKrTopBody::GetEdgesOfVertex(const HevKrTopVertex* vertex,
                                    std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr || vertex == nullptr) {
        return;
    }
    // The implementation works on implementations only, so the vertex handle is unwrapped before
    // the query and the edges found are wrapped after it.
    HevKrRefPtr<HevKrTopVertexImpl> vertexImpl = ImplOf<HevKrTopVertexImpl>(vertex);
    HevKrTopBodyImpl::EdgeList impls;
    impl->GetEdgesOfVertex(vertexImpl.Get(), impls);
    WrapWithFactoryOf(this, impls, edges);
}

void HevKrTopBody::GetFacesOfEdge(const HevKrTopEdge* edge, std::vector<HevKrRefPtr<HevKrTopFace>>& faces) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr || edge == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopEdgeImpl> edgeImpl = ImplOf<HevKrTopEdgeImpl>(edge);
    HevKrTopBodyImpl::FaceList impls;
    impl->GetFacesOfEdge(edgeImpl.Get(), impls);
    WrapWithFactoryOf(this, impls, faces);
}

void HevKrTopBody::GetEdgeFaces(const HevKrTopEdge* edge, std::vector<HevKrRefPtr<HevKrTopFace>>& faces) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr || edge == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopEdgeImpl> edgeImpl = ImplOf<HevKrTopEdgeImpl>(edge);
    HevKrTopBodyImpl::FaceList impls;
    impl->GetEdgeFaces(edgeImpl.Get(), impls);
    (void)faces;  // the implementation answers no faces here
}

void HevKrTopBody::EdgeHook(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::EdgeList impls;
    impl->EdgeHook(impls);
    (void)edges;  // the implementation answers no edges here
}

// Both bounds go to the implementation unchanged; the edges it selects are added through the
// factory.
void HevKrTopBody::GetSharpEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, double gapBound,
                                 double angleBound) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::EdgeList impls;
    impl->GetSharpEdges(impls, gapBound, angleBound);
    WrapWithFactoryOf(this, impls, edges);
}

void HevKrTopBody::GetEdgesNearPoint(const Krx3DPoint& point, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                                     double distance) const {
    // Results of an earlier search are dropped first, so the list can be reused from one point to
    // the next.
    edges.clear();
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::EdgeList impls;
    impl->GetEdgesNearPoint(point, impls, distance);
    WrapWithFactoryOf(this, impls, edges);
}

double HevKrTopBody::GetClosestEdges(const Krx3DPoint& point, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                                     double tolerance) const {
    edges.clear();
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return -1.0;
    }
    HevKrTopBodyImpl::EdgeList impls;
    const double distance = impl->GetClosestEdges(point, impls, tolerance);
    WrapWithFactoryOf(this, impls, edges);
    // The distance comes from the implementation and does not depend on wrapping: without a
    // factory it is still returned while the list stays empty.
    return distance;
}

// Returns the distance and hands out the face only if one was found. The face handle is not reset
// at the start, so after a failed search it still holds its earlier value.
double HevKrTopBody::ClosestFace(const Krx3DPoint& point, HevKrRefPtr<HevKrTopFace>& face,
                                 std::pair<double, double>* parameters) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return -1.0;
    }
    // Checked before the search, since without a factory the found face could not be handed out.
    // This case gives -1.0, like a missing implementation.
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(this);
    if (!factory) {
        return -1.0;
    }
    HevKrRefPtr<HevKrTopFaceImpl> faceImpl;
    const double distance = impl->ClosestFace(point, faceImpl, parameters, 0.0);
    if (faceImpl) {
        face = factory->WrapFace(faceImpl);
    }
    return distance;
}

// Finds the face nearest to the point within the given distance, leaving out the face passed in,
// and returns its index in the host brep or -1. A null face leaves nothing out, so the whole body
// is searched.
int HevKrTopBody::FindFaceAtPoint(const HevKrTopFace* face, const Krx3DPoint& point, double distance) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    // Written as a negated comparison so that a NaN distance is refused along with negative ones,
    // because any comparison with NaN is false. Zero is allowed and accepts only faces that
    // measure exactly 0.
    if (impl == nullptr || !(distance >= 0.0) || !std::isfinite(point[0]) || !std::isfinite(point[1]) ||
        !std::isfinite(point[2])) {
        return -1;
    }
    const HevKrRefPtr<HevKrTopFaceImpl> own = ImplOf<HevKrTopFaceImpl>(face);
    const ON_BrepFace* ownHost = own ? own->GetFace().object : nullptr;
    HevKrTopBodyImpl::FaceList faces;
    impl->GetFaces(faces);
    int found = -1;
    double nearest = distance;
    for (const HevKrRefPtr<HevKrTopFaceImpl>& candidate : faces) {
        const ON_BrepFace* host = candidate ? candidate->GetFace().object : nullptr;
        // The given face is recognised either by its implementation or by the host face behind it,
        // since two implementations may refer to the same host face. Faces without a host face or
        // with a negative index have no index to return.
        if (host == nullptr || host->m_face_index < 0 || candidate == own || (ownHost != nullptr && host == ownHost)) {
            continue;
        }
        const double d = candidate->ClosestPoint(point);
        // The limit shrinks with each hit and equality counts, so the last of equally near faces
        // wins, unlike in GetMidPoint. With a limit of 0.5 and distances 0.7, 0.3 and 0.3, the
        // third face is returned.
        if (d >= 0.0 && d <= nearest) {
            nearest = d;
            found = host->m_face_index;
        }
    }
    return found;
}

double HevKrTopBody::ClosestVertex(const Krx3DPoint& point, HevKrRefPtr<HevKrTopVertex>& vertex) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return -1.0;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(this);
    if (!factory) {
        return -1.0;
    }
    HevKrRefPtr<HevKrTopVertexImpl> vertexImpl;
    const double distance = impl->ClosestVertex(point, vertexImpl);
    // The vertex handle is written only when a vertex was found; otherwise it keeps the value the
    // caller passed in.
    if (vertexImpl) {
        vertex = factory->WrapVertex(vertexImpl.Get());
    }
    return distance;
}

// Follows the same pattern as ClosestFace, including -1.0 when there is no implementation or no
// factory, but the search runs along the given direction.
double HevKrTopBody::ProjectPointAlongDirection(const Krx3DPoint& point, const Krx3DVector& direction,
                                                HevKrRefPtr<HevKrTopFace>& face,
                                                std::pair<double, double>* parameters) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return -1.0;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(this);
    if (!factory) {
        return -1.0;
    }
    HevKrRefPtr<HevKrTopFaceImpl> faceImpl;
    const double distance = impl->ProjectPointAlongDirection(point, direction, faceImpl, parameters);
    if (faceImpl) {
        face = factory->WrapFace(faceImpl);
    }
    return distance;
}

void HevKrTopBody::GetFacesAtPoint(const Krx3DPoint& point, std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                                   std::vector<double>& distances,
                                   std::vector<std::pair<double, double>>* parameters, double tolerance) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::FaceList impls;
    // Distances and parameters are filled directly by the implementation, and only the faces are
    // wrapped. Without a factory the distances can therefore be filled while no face is added, so
    // their sizes need not agree.
    impl->GetFacesAtPoint(point, impls, distances, parameters, tolerance);
    WrapWithFactoryOf(this, impls, faces);
}

void HevKrTopBody::SelectFaces(std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                               std::vector<HevKrRefPtr<KrxNurbsDiPar>>* surfaces, std::vector<int>* orientations,
                               std::vector<int>* directions, std::vector<int>* continuities, bool* closed) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrTopBodyImpl::FaceList impls;
    // The optional outputs are handed on as pointers without a test here; only the face list needs
    // wrapping afterwards.
    impl->SelectFaces(impls, surfaces, orientations, directions, continuities, closed);
    WrapWithFactoryOf(this, impls, faces);
}

void HevKrTopBody::GetSurfaces(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) const {
    if (HevKrTopBodyImpl* impl = GetBodyImpl()) {
        impl->GetSurfaces(surfaces);
    }
}

void HevKrTopBody::GetEdgesBoundingBox(Krx3DBox& box) const {
    if (HevKrTopBodyImpl* impl = GetBodyImpl()) {
        impl->GetEdgesBoundingBox(box);
    }
}

// Leaves the output untouched without an implementation. The edge and vertex counts rely on this:
// they start with an empty wire and read an empty result as zero.
void HevKrTopBody::GetOrientedEdgeWire(HevKrRefPtr<KrxWire>& out) const {
    if (HevKrTopBodyImpl* impl = GetBodyImpl()) {
        impl->GetOrientedEdgeWire(out);
    }
}

// Collects one curve per edge in the order of GetEdges and joins them into a wire. Edges without a
// handle or a curve are skipped, so the wire can hold fewer curves than the body has edges.
void HevKrTopBody::GetEdgeWire(HevKrRefPtr<KrxWire>& out, int selector) const {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    GetEdges(edges);
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) {
            continue;
        }
        HevKrRefPtr<KrxCurve> curve;
        // Any selector other than 0 counts as true here, so 1 and 5 give the same curve.
        edge->GetPCurve(curve, selector != 0, true, false, -1, 0.001);
        if (curve) {
            curves.push_back(curve);
        }
    }
    // No empty wire is created. When no edge gave a curve, the output keeps its earlier value. The
    // curve list is moved into the wire and must not be used after this.
    if (!curves.empty()) {
        out = HevKrMakeRef<KrxWire>(std::move(curves));
    }
}

// Measures how two faces meet along an edge. A false result means nothing was measured and the
// output values were not written.
bool HevKrTopBody::MeasureEdgeContinuity(const HevKrTopEdge* edge, double& gap, double& angle,
                                         double* third) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr || edge == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(this);
    if (!factory) {
        return false;
    }
    HevKrRefPtr<HevKrTopEdgeImpl> edgeImpl = ImplOf<HevKrTopEdgeImpl>(edge);
    if (!edgeImpl) {
        return false;
    }
    HevKrTopBodyImpl::FaceList faces;
    impl->GetFacesOfEdge(edgeImpl.Get(), faces);
    // The measure compares exactly two sides. A border edge with one face, or an edge shared by
    // three, has no single pair to compare and is refused.
    if (faces.size() != 2) {
        return false;
    }
    impl->MeasureEdgeContinuity(edgeImpl.Get(), faces[0].Get(), faces[1].Get(), gap, angle, third);
    return true;
}

// Here 0 stands for no answer, whether the body, the face, the factory or the unwrapped
// implementation is absent.
int HevKrTopBody::GetFaceSense(const HevKrTopFace* face) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr || face == nullptr) {
        return 0;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(this);
    if (!factory) {
        return 0;
    }
    HevKrRefPtr<HevKrTopFaceImpl> faceImpl = ImplOf<HevKrTopFaceImpl>(face);
    if (!faceImpl) {
        return 0;
    }
    return impl->GetFaceSense(faceImpl.Get());
}

// Unlike GetFaceSense, the fallback is 1, so a caller cannot tell a cell that could not be looked
// up from one whose sense is 1.
int HevKrTopBody::GetCellSense(const HevKrTopObject* cell) const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr || cell == nullptr) {
        return 1;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(this);
    if (!factory) {
        return 1;
    }
    HevKrRefPtr<HevKrTopCellImpl> cellImpl = ImplOf<HevKrTopCellImpl>(cell);
    if (!cellImpl) {
        return 1;
    }
    return impl->GetCellSense(cellImpl.Get());
}

int HevKrTopBody::FindOnFace(const HevKrTopFace* face, const Krx3DPoint& point, double value) const {
    return FindFaceAtPoint(face, point, value);
}

// Faces take precedence: if there are any, one periodic face is enough, and when none is periodic
// the answer is false without looking at the edges. Edges decide only for a body that lists no
// faces.
bool HevKrTopBody::IsPeriodic() const {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    GetFaces(faces);
    if (!faces.empty()) {
        for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
            HevKrRefPtr<HevKrTopFaceImpl> faceImpl = ImplOf<HevKrTopFaceImpl>(face.Get());
            if (faceImpl && faceImpl->IsPeriodic()) {
                return true;
            }
        }
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    GetEdgesWithSenses(edges, 0);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (edge && edge->IsPeriodic()) {
            return true;
        }
    }
    return false;
}

bool HevKrTopBody::IsMesh() const {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    return impl != nullptr && impl->IsMesh();
}

bool HevKrTopBody::UsesEdgeChain() const { return false; }

bool HevKrTopBody::MergeWires() {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    return impl != nullptr && impl->MergeWires();
}

// Hands the other body's implementation to this one; nothing happens when this body is empty or
// the other is null.
void HevKrTopBody::Append(const HevKrTopBody* other) {
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr || other == nullptr) {
        return;
    }
    impl->Append(other->GetImplCell()->Get());
}

// Copies the implementation and puts a new handle around it. The output is emptied first, so a
// copy that yields nothing shows up as an empty handle rather than as the earlier body.
void HevKrTopBody::Duplicate(HevKrRefPtr<HevKrTopBody>& out, HevKrJournal* journal, bool flag) const {
    out.Reset();
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopBodyImpl> copy;
    // A null journal selects the plain copy, which is why the shorter overload can simply forward
    // with nullptr.
    if (journal != nullptr) {
        impl->Duplicate(copy, journal, flag);
    } else {
        impl->Duplicate(copy, flag);
    }
    if (copy) {
        out = HevKrRefPtr<HevKrTopBody>::Adopt(new HevKrTopBody(copy.Get()));
    }
}

void HevKrTopBody::Duplicate(HevKrRefPtr<HevKrTopBody>& out, bool flag) const { Duplicate(out, nullptr, flag); }

void HevKrTopBody::DisplayTmp(int colour, bool flag, int /*unused*/) const {
    if (HevKrTopBodyImpl* impl = GetBodyImpl()) {
        impl->DisplayTmp(colour, flag);
    }
}

void HevKrTopBody::HandCellsToJournal(HevKrJournal* journal) const {
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    // Only the cells of the body's own dimension are walked, so a body of kind 2 passes over its
    // edges and vertices.
    GetCellsOfDimension(GetDimensionKind(), cells);
    for (HevKrRefPtr<HevKrTopCell>& cell : cells) {
        if (!cell) {
            continue;
        }
        if (journal != nullptr) {
            journal->IsRecorded(cell);
        }
        // Runs for every cell that is not null, with or without a journal.
        cell->JournalHook();
    }
}

// Calls the hook on each cell of this body that has no counterpart in the other. A counterpart is
// a cell whose IsLocked value equals that of the cell itself or of one of its results in the
// journal. Cells the journal already records are left out.
void HevKrTopBody::MarkUnmatchedCells(const HevKrTopBody* other, HevKrJournal* journal) const {
    if (other == nullptr) {
        return;
    }
    // Taken from this body and used for both lists, so a body of another kind is searched for
    // cells of this dimension, not of its own.
    const int dimension = GetDimensionKind();
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    GetCellsOfDimension(dimension, cells);
    std::vector<HevKrRefPtr<HevKrTopCell>> otherCells;
    other->GetCellsOfDimension(dimension, otherCells);
    for (HevKrRefPtr<HevKrTopCell>& cell : cells) {
        if (!cell) {
            continue;
        }
        if (journal != nullptr && journal->IsRecorded(cell)) {
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopObject>> candidates;
        if (journal != nullptr) {
            journal->GetResultsOf(HevKrRefPtr<HevKrTopObject>(cell.Get()), candidates, 2);
        }
        // The cell is put in front after the journal has answered, so it is compared first and is
        // a candidate even without a journal. Example: a cell with value 7 and journal results 12
        // and 15 matches when the other body has a cell with 15.
        candidates.insert(candidates.begin(), HevKrRefPtr<HevKrTopObject>(cell.Get()));
        bool matched = false;
        for (const HevKrRefPtr<HevKrTopCell>& theirs : otherCells) {
            if (!theirs) {
                continue;
            }
            for (const HevKrRefPtr<HevKrTopObject>& candidate : candidates) {
                if (candidate && candidate->IsLocked() == theirs->IsLocked()) {
                    matched = true;
                    break;
                }
            }
            // The inner break leaves only the candidate loop; this second one ends the walk over
            // the other body's cells.
            if (matched) {
                break;
            }
        }
        // If the other body has no cells of this dimension, nothing can match, and the hook runs
        // for every cell not yet recorded.
        if (!matched) {
            cell->JournalHook();
        }
    }
}
