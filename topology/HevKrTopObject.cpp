/*
 * Handle operations forward to an implementation object and answer a neutral value, such as false,
 * 0, -1 or an untouched slot, when there is none. The root class reaches it through the virtual
 * GetImpl, which cells answer from a direct member and domains from a heap cell. Equality takes
 * two steps: IsEqual tests the kind, then the virtual HasSameImpl compares implementations.
 * Turning implementations back into handles goes through the topology factory, so those operations
 * yield nothing without one. The free functions at the end create, cast or move shared holders for
 * host geometry.
 */
#include "topology/HevKrTopObject.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DBox.h"
#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/base/opennurbs_point.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObjectImpl.h"

namespace {

// The process-wide handle counter: the first handle made gets 1. Handles
// live on the user-interface thread only, so a plain integer is enough.
int g_handleCounter = 0;

// The increment comes first, so 0 is not drawn from a fresh counter and stays the mark of a copied
// handle. Making a handle, copying it and making another gives ids 1, 0 and 2.
int NextHandleId() { return ++g_handleCounter; }

}  // namespace

// ---------------------------------------------------------------- object

HevKrTopObject::HevKrTopObject() : m_tag(-1), m_id(NextHandleId()) {}

HevKrTopObject::HevKrTopObject(const HevKrTopObject& other) : HevKrBaseUnknown(), m_tag(other.m_tag), m_id(0) {}

// The id belongs to the handle, not to its value: assigning a handle with tag 2 and id 7 to one
// with id 3 leaves tag 2 and id 3.
HevKrTopObject& HevKrTopObject::operator=(const HevKrTopObject& other) {
    if (this != &other) {
        m_tag = other.m_tag;
    }
    return *this;
}

HevKrTopObject::~HevKrTopObject() = default;

// The local reference keeps the implementation alive until its answer is back. The operations
// below that call IsValid first fetch the implementation a second time, because this reference is
// gone by then.
bool HevKrTopObject::IsValid() const {
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    GetImpl(impl);
    return impl && impl->IsValid();
}

bool HevKrTopObject::IsModified() const {
    if (!IsValid()) {
        return false;
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    GetImpl(impl);
    return impl && impl->IsModified();
}

void HevKrTopObject::SetModified(bool flag) {
    if (!IsValid()) {
        return;
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    GetImpl(impl);
    if (impl) {
        impl->SetModified(flag);
    }
}

// Unlike SetModified, this does not ask for validity first; an implementation that answers invalid
// is still refreshed.
void HevKrTopObject::Refresh() {
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    GetImpl(impl);
    if (impl) {
        impl->Refresh();
    }
}

int HevKrTopObject::IsLocked() const {
    if (!IsValid()) {
        return 0;
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    GetImpl(impl);
    // The conditional applies to the whole conjunction, so a missing implementation gives 0 just
    // as an unlocked one does.
    return impl && impl->IsLocked() ? 1 : 0;
}

bool HevKrTopObject::IsSameONObject(const HevKrTopObject* other) const {
    // Both handles must hold an implementation; otherwise there is nothing
    // to compare and the answer is no.
    if (other == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrTopObjectImpl> mine;
    HevKrRefPtr<HevKrTopObjectImpl> theirs;
    GetImpl(mine);
    other->GetImpl(theirs);
    if (!mine || !theirs) {
        return false;
    }
    // HasSameONObject is not virtual and is called here through the root implementation type, so
    // the root comparison runs even for cells. Two cell implementations without a host object
    // therefore count as the same here, while HevKrTopCell::HasSameImpl tells them apart.
    return mine->HasSameONObject(theirs.Get());
}

void HevKrTopObject::SetConfig(HevKrConfig* config) {
    if (!IsValid()) {
        return;
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    GetImpl(impl);
    if (impl) {
        impl->SetConfig(config);
    }
}

void HevKrTopObject::GetConfig(HevKrRefPtr<HevKrConfig>& slot) const {
    if (!IsValid()) {
        return;
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    GetImpl(impl);
    if (impl) {
        impl->GetConfig(slot);
    }
}

// ---------------------------------------------------------------- cell

HevKrTopCell::HevKrTopCell() = default;

HevKrTopCell::HevKrTopCell(HevKrRefPtr<HevKrTopCellImpl>&& impl) : m_impl(std::move(impl)) {}

HevKrTopCell::~HevKrTopCell() = default;

bool HevKrTopCell::IsEqual(const HevKrTopObject* other) const {
    if (!HevKrIsA<HevKrTopCell>(other)) {
        return false;
    }
    // HasSameImpl is virtual, so a derived handle that overrides it changes this answer and,
    // through it, IsNotEqual.
    return HasSameImpl(other);
}

bool HevKrTopCell::HasSameImpl(const HevKrTopObject* other) const {
    // A null pointer or a handle of another family casts to null and ends in false.
    const HevKrTopCell* cell = dynamic_cast<const HevKrTopCell*>(other);
    if (cell == nullptr) {
        return false;
    }
    HevKrTopCellImpl* mine = m_impl.Get();
    HevKrTopCellImpl* theirs = cell->m_impl.Get();
    // This test must precede the null test: two handles without an implementation are equal, while
    // one with and one without are not.
    if (mine == theirs) {
        return true;
    }
    if (mine == nullptr || theirs == nullptr) {
        return false;
    }
    // The static type is the cell implementation, so its stricter comparison is chosen. Two
    // separate implementations over one brep face match; two that both hold nothing do not.
    return mine->HasSameONObject(theirs);
}

bool HevKrTopCell::IsNotEqual(const HevKrTopObject* other) const { return !IsEqual(other); }

// Being a plain negation, this answers true for null or for a handle that is not a cell.
bool HevKrTopCell::HasOtherImpl(const HevKrTopObject* other) const { return !HasSameImpl(other); }

// The address points into this handle, so it is good only while the handle lives, and writing
// through it replaces the implementation with no check here.
HevKrRefPtr<HevKrTopCellImpl>* HevKrTopCell::GetImplRef() { return &m_impl; }

void HevKrTopCell::GetBoundingBox(Krx3DBox& box) const {
    if (m_impl) {
        m_impl->GetBoundingBox(box);
    }
}

void HevKrTopCell::GetImpl(HevKrRefPtr<HevKrTopObjectImpl>& out) const { out = HevKrRefPtr<HevKrTopObjectImpl>(m_impl.Get()); }

int HevKrTopCell::GetNumber() const { return m_impl ? m_impl->GetNumber() : -1; }

bool HevKrTopCell::AcceptsNumber(int number) const { return m_impl ? m_impl->AcceptsNumber(number) : false; }

void HevKrTopCell::JournalHook() {
    if (m_impl) {
        m_impl->JournalHook();
    }
}

void HevKrTopCell::GetCells(std::vector<HevKrRefPtr<HevKrTopCell>>& list) {
    // Clearing before the implementation test ensures that old entries do not survive an early
    // return.
    list.clear();
    if (!m_impl) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(this);
    std::vector<HevKrRefPtr<HevKrTopCellImpl>> impls;
    m_impl->GetCells(impls);
    // Wrapping is skipped for an empty result, which is what HevKrTopCellImpl::GetCells leaves, so
    // the list stays empty.
    if (factory && !impls.empty()) {
        factory->WrapCells(impls, list);
    }
}

// ---------------------------------------------------------------- domain

HevKrTopDomain::HevKrTopDomain() : m_cell(new HevKrRefPtr<HevKrTopDomainImpl>()) {}

HevKrTopDomain::HevKrTopDomain(HevKrTopDomainImpl* impl) : m_cell(new HevKrRefPtr<HevKrTopDomainImpl>(impl)) {}

HevKrTopDomain::~HevKrTopDomain() {
    // Deleting the heap cell destroys the counted pointer inside it, which gives up this handle's
    // reference to the implementation.
    delete m_cell;
    m_cell = nullptr;
}

// Both constructors allocate the heap cell and copying is deleted, so m_cell is non-null until
// destruction and needs no test. The pointer returned carries no reference of its own; GetImpl
// adds one for callers that keep it.
HevKrTopDomainImpl* HevKrTopDomain::GetDomainImpl() const { return m_cell->Get(); }

bool HevKrTopDomain::IsEqual(const HevKrTopObject* other) const {
    if (!HevKrIsA<HevKrTopDomain>(other)) {
        return false;
    }
    return HasSameImpl(other);
}

// Unlike cells, domains are not matched by their host object: beyond a shared implementation, or
// none on either side, the answer comes from ReservedFalseQuery.
bool HevKrTopDomain::HasSameImpl(const HevKrTopObject* other) const {
    const HevKrTopDomain* domain = dynamic_cast<const HevKrTopDomain*>(other);
    if (domain == nullptr) {
        return false;
    }
    HevKrTopDomainImpl* mine = GetDomainImpl();
    HevKrTopDomainImpl* theirs = domain->GetDomainImpl();
    if (mine == theirs) {
        return true;
    }
    if (mine == nullptr || theirs == nullptr) {
        return false;
    }
    // Distinct domain implementations never compare equal.
    return mine->ReservedFalseQuery(theirs);
}

bool HevKrTopDomain::Hook16() const {
    HevKrTopDomainImpl* impl = GetDomainImpl();
    return impl != nullptr && impl->HookQuery16();
}

bool HevKrTopDomain::Hook17() const {
    HevKrTopDomainImpl* impl = GetDomainImpl();
    return impl != nullptr && impl->HookQuery17();
}

void HevKrTopDomain::DisplayTmp(int colour, bool flag) {
    // This refers to the shared factory slot itself, not a copy, so it may be empty and is tested
    // before use.
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    if (!factory) {
        return;
    }
    // The body exists only to reach its display operation; the local reference to it is dropped on
    // return.
    HevKrRefPtr<HevKrTopBody> body = factory->GetBody(this);
    if (body) {
        body->DisplayTmp(colour, flag);
    }
}

void HevKrTopDomain::GetBoundingBox(Krx3DBox& box) const {
    HevKrTopDomainImpl* impl = GetDomainImpl();
    if (impl != nullptr) {
        impl->ReservedAction(&box);
    }
}

void HevKrTopDomain::GetImpl(HevKrRefPtr<HevKrTopObjectImpl>& out) const {
    out = HevKrRefPtr<HevKrTopObjectImpl>(GetDomainImpl());
}

// The cell handle has to be turned into its implementation first, since the domain implementation
// is asked in those terms. The base answer is -1 whatever the cell, the same value as for a null
// cell or a missing implementation.
int HevKrTopDomain::IndexOfCell(const HevKrTopCell* cell) const {
    HevKrTopDomainImpl* impl = GetDomainImpl();
    if (impl == nullptr || cell == nullptr) {
        return -1;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(cell);
    HevKrRefPtr<HevKrTopObjectImpl> objectImpl = GetTopObjectImpl(factory.Get(), cell);
    HevKrRefPtr<HevKrTopCellImpl> cellImpl;
    cellImpl = objectImpl;
    return impl->IndexOfCell(cellImpl.Get());
}

void HevKrTopDomain::GetCell(int number, HevKrRefPtr<HevKrTopCell>& slot) const {
    HevKrTopDomainImpl* impl = GetDomainImpl();
    if (impl == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopCellImpl> cellImpl;
    impl->GetCell(number, cellImpl);
    // HevKrTopDomainImpl::GetCell fills nothing in, so with it the method returns here and the
    // caller's slot keeps its value.
    if (!cellImpl) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    if (!factory) {
        return;
    }
    HevKrRefPtr<HevKrTopCell> wrapped = factory->WrapCell(cellImpl.Get());
    if (wrapped) {
        // The slot is touched only once a wrapped cell exists. The swap moves the slot's former
        // reference into the local, which releases it on leaving the block.
        std::swap(slot, wrapped);
    }
}

int HevKrTopDomain::IntHook() const {
    HevKrTopDomainImpl* impl = GetDomainImpl();
    return impl != nullptr ? impl->IntHook() : 0;
}

// ---------------------------------------------------------------- holders

void CastHolder(const GeometryRef<ON_Object>& source, GeometryRef<ON_BrepEdge>& target) {
    // The source keeps its own reference, in contrast to the moving version below.
    target = CastGeometryRef<ON_BrepEdge>(source);
}

void MoveCastHolder(GeometryRef<ON_Object>& source, GeometryRef<ON_BrepFace>& target) {
    ON_BrepFace* face = source.object != nullptr ? ON_BrepFace::Cast(source.object) : nullptr;
    if (face == nullptr) {
        target.Reset();
        return;
    }
    GeometryRef<ON_BrepFace> moved;
    moved.object = face;
    moved.holder = source.holder;
    // The reference has changed hands by plain pointer copy, with no change to the count, so the
    // source must be cleared; otherwise both pairs would release the same reference.
    source.object = nullptr;
    source.holder = nullptr;
    target = std::move(moved);
}

GeometryRef<ON_Curve> MakeLineCurveHolder(const ON_3dPoint& from, const ON_3dPoint& to) {
    // The holder owns the new curve from here on, so callers must not delete it themselves.
    return GeometryRef<ON_Curve>::Owning(new ON_LineCurve(from, to));
}

GeometryRef<ON_Surface> MakePlaneSurfaceHolder(const ON_Plane& plane) {
    return GeometryRef<ON_Surface>::Owning(new ON_PlaneSurface(plane));
}

GeometryRef<ON_Point> MakePointHolder(double x, double y, double z) {
    return GeometryRef<ON_Point>::Owning(new ON_Point(x, y, z));
}

GeometryRef<ON_CurveOnSurface> AdoptCurveOnSurfaceHolder(ON_CurveOnSurface*& curve) {
    ON_CurveOnSurface* taken = curve;
    // Clearing the caller's pointer, which is passed by reference, leaves the new holder as the
    // only owner and prevents a second delete.
    curve = nullptr;
    return GeometryRef<ON_CurveOnSurface>::Owning(taken);
}

void CreateEmptyWire(HevKrRefPtr<KrxWire>& slot) { slot = HevKrMakeRef<KrxWire>(); }

void CreateJournalImpl(HevKrRefPtr<HevKrJournalImpl>& slot) { slot = HevKrMakeRef<HevKrJournalImpl>(); }
