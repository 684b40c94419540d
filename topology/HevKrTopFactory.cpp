#include "topology/HevKrTopFactory.h"

#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopObjectImpl.h"
#include "topology/HevKrTopVertex.h"
#include "topology/HevKrTopVertexImpl.h"
#include "topology/HevKrTopWire.h"
#include "topology/HevKrTopWireImpl.h"

#include "platform/host/brep/opennurbs_brep.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cstdio>
#include <utility>

namespace {

// Trace switch of the factory: copied into every implementation the facade
// makes; nothing raises it.
constexpr bool kFactoryTrace = false;
// Enables the state stack; nothing lowers it.
constexpr bool kStateStackEnabled = true;

HevKrRefPtr<HevKrTopFactory>& SingletonSlot() {
    static HevKrRefPtr<HevKrTopFactory> slot;
    return slot;
}

std::vector<HevKrRefPtr<HevKrTopFactoryImpl>>& StateStack() {
    static std::vector<HevKrRefPtr<HevKrTopFactoryImpl>> stack;
    return stack;
}

// The handle's implementation as an implementation of kind T (null otherwise).
template <class T>
HevKrRefPtr<T> ImplAs(const HevKrTopObject* object) {
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(object);
    if (!HevKrIsA<T>(impl.Get())) {
        return HevKrRefPtr<T>();
    }
    return HevKrRefPtr<T>(static_cast<T*>(impl.Get()));
}

template <class Handle, class Base>
void AppendAll(std::vector<HevKrRefPtr<Base>>& out, std::vector<HevKrRefPtr<Handle>>& handles) {
    for (auto& handle : handles) {
        out.push_back(HevKrRefPtr<Base>(handle.Get()));
    }
}

}  // namespace

HevKrTopFactory::HevKrTopFactory() = default;

HevKrTopFactory::~HevKrTopFactory() = default;

// ---- singleton and binding

HevKrRefPtr<HevKrTopFactory>& HevKrTopFactory::Instance() {
    HevKrRefPtr<HevKrTopFactory>& slot = SingletonSlot();
    if (!slot) {
        slot = HevKrRefPtr<HevKrTopFactory>::Adopt(new HevKrTopFactory());
    }
    return slot;
}

void HevKrTopFactory::ReleaseInstance() {
    SingletonSlot() = nullptr;
}

bool HevKrTopFactory::Bind(const HevKrTopObject* object, bool force) {
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(object);
    if (!force && m_bound) {
        return true;
    }
    // The factory is shared by every caller: a binding that fails answers
    // false to its own caller and leaves an earlier successful binding in
    // place, instead of switching the creating operations off for everybody.
    if (!impl) {
        return false;
    }
    if (!m_impl) {
        m_impl = CreateTopFactoryImpl(impl.Get(), kFactoryTrace);
    }
    if (!impl->IsValid()) {
        return false;
    }
    m_bound = true;
    return true;
}

void HevKrTopFactory::ResetBinding() { m_bound = static_cast<bool>(m_impl); }

HevKrTopFactoryImpl* HevKrTopFactory::GetOrCreateImpl(bool create) {
    if (!m_impl && create) {
        m_impl = HevKrRefPtr<HevKrTopFactoryImpl>::Adopt(new HevKrTopFactoryImpl(nullptr, kFactoryTrace));
    }
    return m_impl.Get();
}

bool HevKrTopFactory::IsReady() const { return m_bound && m_impl; }

bool HevKrTopFactory::BindAndReady(const HevKrTopObject* object) { return Bind(object, false) && m_impl; }

HevKrRefPtr<HevKrTopFactory> GetTopFactoryFor(const HevKrTopObject* object) {
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    factory->Bind(object, true);
    return factory;
}

HevKrRefPtr<HevKrTopObjectImpl> GetTopObjectImpl(HevKrTopFactory* /*factory*/, const HevKrTopObject* object) {
    return GetTopObjectImpl(object);
}

HevKrRefPtr<HevKrTopBody> CreateBodyFromFaceDefault(const HevKrRefPtr<HevKrTopCell>& cell) {
    return HevKrTopFactory::Instance()->CreateBodyFromCell(cell.Get(), 1);
}

void PushTopFactoryState() {
    if (!kStateStackEnabled) {
        return;
    }
    HevKrRefPtr<HevKrTopFactoryImpl> copy;
    HevKrRefPtr<HevKrTopFactory>& singleton = HevKrTopFactory::Instance();
    if (singleton && singleton->GetImpl() != nullptr) {
        copy = HevKrRefPtr<HevKrTopFactoryImpl>::Adopt(new HevKrTopFactoryImpl(*singleton->GetImpl()));
    }
    StateStack().push_back(std::move(copy));
    if (kFactoryTrace) {
        for (std::size_t i = 0; i < StateStack().size(); ++i) {
            std::fputs("   ", stdout);
        }
    }
}

void PopTopFactoryState() {
    if (!StateStack().empty()) {
        StateStack().pop_back();
    }
}

// ---- wrapping

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::WrapBody(HevKrTopBodyImpl* impl) {
    return HevKrRefPtr<HevKrTopBody>::Adopt(new HevKrTopBody(impl));
}

HevKrRefPtr<HevKrTopEdge> HevKrTopFactory::WrapEdge(HevKrTopEdgeImpl* impl) {
    return HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge(impl));
}

HevKrRefPtr<HevKrTopFace> HevKrTopFactory::WrapFace(HevKrRefPtr<HevKrTopFaceImpl>& impl) {
    return HevKrRefPtr<HevKrTopFace>::Adopt(new HevKrTopFace(std::move(impl)));
}

HevKrRefPtr<HevKrTopVertex> HevKrTopFactory::WrapVertex(HevKrTopVertexImpl* impl) {
    return HevKrRefPtr<HevKrTopVertex>::Adopt(new HevKrTopVertex(impl));
}

HevKrRefPtr<HevKrTopWire> HevKrTopFactory::WrapWire(HevKrTopWireImpl* impl) {
    return HevKrRefPtr<HevKrTopWire>::Adopt(new HevKrTopWire(impl));
}

HevKrRefPtr<HevKrTopCell> HevKrTopFactory::WrapCell(HevKrTopCellImpl* impl) {
    if (HevKrIsA<HevKrTopVertexImpl>(impl)) {
        return HevKrRefPtr<HevKrTopCell>(WrapVertex(static_cast<HevKrTopVertexImpl*>(impl)).Get());
    }
    if (HevKrIsA<HevKrTopEdgeImpl>(impl)) {
        return HevKrRefPtr<HevKrTopCell>(WrapEdge(static_cast<HevKrTopEdgeImpl*>(impl)).Get());
    }
    if (HevKrIsA<HevKrTopFaceImpl>(impl)) {
        HevKrRefPtr<HevKrTopFaceImpl> face(static_cast<HevKrTopFaceImpl*>(impl));
        return HevKrRefPtr<HevKrTopCell>(WrapFace(face).Get());
    }
    return HevKrRefPtr<HevKrTopCell>();
}

void HevKrTopFactory::WrapCells(const std::vector<HevKrRefPtr<HevKrTopCellImpl>>& impls,
                                std::vector<HevKrRefPtr<HevKrTopCell>>& out) {
    for (const auto& impl : impls) {
        out.push_back(WrapCell(impl.Get()));
    }
}

void HevKrTopFactory::WrapEdges(const std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& impls,
                                std::vector<HevKrRefPtr<HevKrTopEdge>>& out) {
    for (const auto& impl : impls) {
        out.push_back(WrapEdge(impl.Get()));
    }
}

void HevKrTopFactory::WrapFaces(const std::vector<HevKrRefPtr<HevKrTopFaceImpl>>& impls,
                                std::vector<HevKrRefPtr<HevKrTopFace>>& out) {
    for (const auto& impl : impls) {
        HevKrRefPtr<HevKrTopFaceImpl> copy(impl);
        out.push_back(WrapFace(copy));
    }
}

void HevKrTopFactory::WrapVertices(const std::vector<HevKrRefPtr<HevKrTopVertexImpl>>& impls,
                                   std::vector<HevKrRefPtr<HevKrTopVertex>>& out) {
    for (const auto& impl : impls) {
        out.push_back(WrapVertex(impl.Get()));
    }
}

// ---- bodies from kernel geometry

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromPoint(HevKrConfig* /*config*/, const Krx3DPoint& point) {
    if (!IsReady()) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreatePointBodyImpl(m_impl.Get(), impl, point);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromLine(HevKrConfig* /*config*/, const KrxLine* line) {
    if (!IsReady() || line == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateLineBodyImpl(m_impl.Get(), impl, line);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromCurve(HevKrConfig* /*config*/,
                                                               const HevKrRefPtr<KrxCurve>& curve, bool /*flag*/) {
    if (!IsReady()) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateCurveBodyImpl(m_impl.Get(), impl, curve.Get());
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromPCurve(HevKrConfig* /*config*/,
                                                                const HevKrRefPtr<KrxNurbsPCurve>& curve,
                                                                bool /*flag*/) {
    if (!IsReady()) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreatePCurveBodyImpl(m_impl.Get(), impl, curve);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromKernelCurve(HevKrConfig* config,
                                                                     const HevKrRefPtr<KrxCurve>& curve, bool flag) {
    if (!IsReady() || !curve) {
        return nullptr;
    }
    switch (curve->GetKind()) {
    case KrxCurve::kMonoForm:
        return CreateBodyFromCurve(config, curve, flag);
    case KrxCurve::kPCurve:
        return CreateBodyFromPCurve(config, HevKrRefPtr<KrxNurbsPCurve>(static_cast<KrxNurbsPCurve*>(curve.Get())),
                                    flag);
    default:
        return nullptr;
    }
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromCurveOnFace(HevKrConfig* /*config*/, const KrxCurve* curve2d,
                                                                     const HevKrTopFace* face, bool flag) {
    if (!IsReady()) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopFaceImpl> faceImpl = ImplAs<HevKrTopFaceImpl>(face);
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateCurveOnFaceBodyImpl(m_impl.Get(), impl, faceImpl.Get(), curve2d, flag);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromPCurveOnFace(HevKrConfig* config,
                                                                      const HevKrRefPtr<KrxNurbsPCurve>& curve,
                                                                      const HevKrTopFace* face, bool flag) {
    if (!IsReady()) {
        return nullptr;
    }
    // The face's implementation is looked up, but the curve brings its own surface.
    HevKrRefPtr<HevKrTopObjectImpl> unused = GetTopObjectImpl(face);
    return CreateBodyFromPCurve(config, curve, flag);
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromSurface(HevKrConfig* config,
                                                                 const HevKrRefPtr<KrxNurbsDiPar>& surface, int mode) {
    return CreateBodyFromSurfacePtr(config, surface.Get(), mode);
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromSurfacePtr(HevKrConfig* /*config*/,
                                                                    const KrxNurbsDiPar* surface, int mode) {
    if (!IsReady() || surface == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateSurfaceBodyImpl(m_impl.Get(), impl, surface, mode);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromSurfaceIfAny(HevKrConfig* config,
                                                                      const KrxNurbsDiPar* surface, int mode) {
    if (surface == nullptr) {
        return nullptr;
    }
    return CreateBodyFromSurfacePtr(config, surface, mode);
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromPlane(const KrxMatPlane& plane) {
    if (!IsReady()) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreatePlaneBodyImpl(m_impl.Get(), impl, plane);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateLargePlaneSurfaceBody(const KrxMatPlane& plane) {
    if (!IsReady()) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateLargePlaneBodyImpl(m_impl.Get(), impl, plane);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromWire(HevKrConfig* /*config*/,
                                                              const HevKrRefPtr<KrxWire>& wire, bool flag,
                                                              double value, double second) {
    if (!m_impl) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateWireBodyImpl(m_impl.Get(), impl, wire.Get(), flag, value, second);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateFaceBodyFromWire(HevKrConfig* /*config*/,
                                                                  const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                                  const HevKrRefPtr<KrxWire>& wire, int mode) {
    if (!surface || !wire || !IsReady()) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateFaceBodyImplFromWire(m_impl.Get(), impl, nullptr, surface, wire, mode);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateFaceFromSurfaceAndPCurves(
    HevKrConfig* config, const std::vector<HevKrRefPtr<KrxNurbsPCurve>>& curves,
    const HevKrRefPtr<KrxNurbsDiPar>& surface, int /*flag1*/, int /*flag2*/, int /*flag3*/) {
    if (!surface || curves.empty()) {
        return nullptr;
    }
    HevKrRefPtr<KrxWire> loop = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    for (const auto& curve : curves) {
        if (!curve) {
            return nullptr;
        }
        loop->AddCurve(HevKrRefPtr<KrxCurve>(curve.Get()));
    }
    return CreateFaceBodyFromWire(config, surface, loop, 1);
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromBrepAndWire(const HevKrTopBody* body,
                                                                     const HevKrRefPtr<KrxWire>& wire,
                                                                     double trimTolerance, double joinTolerance,
                                                                     double halfHeight) {
    if (body == nullptr || !IsReady() || !wire) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> bodyImpl = ImplAs<HevKrTopBodyImpl>(body);
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyFromBrepAndWireImpl(m_impl.Get(), impl, bodyImpl.Get(), wire, trimTolerance, joinTolerance,
                                  halfHeight);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

// ---- bodies and cells from topology

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromCell(const HevKrTopCell* cell, int mode) {
    if (!BindAndReady(cell)) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopCellImpl> cellImpl = ImplAs<HevKrTopCellImpl>(cell);
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromCell(m_impl.Get(), impl, cellImpl.Get(), mode);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromFace(HevKrRefPtr<HevKrTopCell> face, int mode) {
    if (!face) {
        return nullptr;
    }
    return CreateBodyFromCell(face.Get(), mode);
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromFaceRef(const HevKrRefPtr<HevKrTopCell>& face, int mode) {
    if (!face) {
        return nullptr;
    }
    return CreateBodyFromCell(face.Get(), mode);
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromFaces(const std::vector<HevKrRefPtr<HevKrTopCell>>& faces,
                                                               const std::vector<int>* modes) {
    if (faces.empty()) {
        return CreateEmptyBody(true);
    }
    if (!faces.front() || !BindAndReady(faces.front().Get())) {
        return nullptr;
    }
    std::vector<HevKrRefPtr<HevKrTopCellImpl>> cells;
    // Modes stay with their faces when handles are skipped.
    std::vector<int> cellModes;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        HevKrRefPtr<HevKrTopCellImpl> cell = ImplAs<HevKrTopCellImpl>(faces[i].Get());
        if (!cell) {
            continue;
        }
        cells.push_back(cell);
        cellModes.push_back(modes != nullptr && modes->size() > i ? (*modes)[i] : 1);
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromCells(m_impl.Get(), impl, cells, &cellModes);
    return impl ? WrapBody(impl.Get()) : nullptr;
}

void HevKrTopFactory::SplitIntoFaceBodies(const HevKrTopBody* body, std::vector<HevKrRefPtr<HevKrTopBody>>& out) {
    if (!BindAndReady(body)) {
        return;
    }
    HevKrRefPtr<HevKrTopBodyImpl> bodyImpl = ImplAs<HevKrTopBodyImpl>(body);
    if (!bodyImpl) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> parts;
    SplitIntoFaceBodyImpls(bodyImpl.Get(), parts);
    out.resize(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out[i] = WrapBody(parts[i].Get());
    }
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::GetBody(const HevKrTopObject* entity) {
    if (!BindAndReady(entity)) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopWireImpl> wire = ImplAs<HevKrTopWireImpl>(entity);
    if (!wire) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromWire(m_impl.Get(), impl, wire.Get());
    return impl ? WrapBody(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::GetBodyOf(const HevKrRefPtr<HevKrTopObject>& entity) {
    if (!entity) {
        return nullptr;
    }
    return GetBody(entity.Get());
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CopyBody(const HevKrTopBody* body, HevKrJournal* journal, bool flag) {
    if (body == nullptr) {
        return CreateEmptyBody(false);
    }
    HevKrRefPtr<HevKrTopBody> copy;
    body->Duplicate(copy, journal, flag);
    return copy;
}

// A body of its own over the cell, duplicated: the copy's single cell is the
// copied edge or face. Null for no cell or when either step fails.
HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CopyCellIntoBody(HevKrTopCell* cell, HevKrJournal* journal, bool flag) {
    if (cell == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBody> body = CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(cell), 1);
    if (!body) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBody> copy;
    body->Duplicate(copy, journal, flag);
    return copy;
}

HevKrRefPtr<HevKrTopEdge> HevKrTopFactory::CopyEdge(HevKrConfig* /*config*/, HevKrJournal* journal,
                                                    HevKrRefPtr<HevKrTopEdge> edge, bool flag) {
    HevKrRefPtr<HevKrTopBody> copy = CopyCellIntoBody(edge.Get(), journal, flag);
    if (!copy) {
        return nullptr;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    GetEdges(copy, edges, 0, true);
    return edges.size() == 1 ? edges.front() : nullptr;
}

HevKrRefPtr<HevKrTopFace> HevKrTopFactory::CopyFace(HevKrConfig* /*config*/, HevKrJournal* journal,
                                                    HevKrRefPtr<HevKrTopFace> face, bool flag) {
    HevKrRefPtr<HevKrTopBody> copy = CopyCellIntoBody(face.Get(), journal, flag);
    if (!copy) {
        return nullptr;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    GetFaces(copy, faces);
    return faces.size() == 1 ? faces.front() : nullptr;
}

HevKrRefPtr<HevKrTopFace> HevKrTopFactory::CreateFaceOnSurface(HevKrConfig* /*config*/, const HevKrTopFace* face,
                                                               const HevKrRefPtr<KrxNurbsDiPar>& surface, int mode) {
    if (face == nullptr || !BindAndReady(face)) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopFaceImpl> source = ImplAs<HevKrTopFaceImpl>(face);
    HevKrRefPtr<HevKrTopFaceImpl> impl;
    CreateFaceImplOnSurface(m_impl.Get(), impl, nullptr, source.Get(), surface, mode, false);
    if (!impl) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopFace> result = WrapFace(impl);
    // Fill the new handle's cached kernel surface.
    HevKrRefPtr<KrxNurbsDiPar> cached;
    result->GetSurface(cached, true);
    return result;
}

HevKrRefPtr<HevKrTopEdge> HevKrTopFactory::CreateEdgeFromCurve(HevKrConfig* /*config*/, const HevKrTopEdge* edge,
                                                               const HevKrRefPtr<KrxCurve>& curve, bool flag) {
    if (edge == nullptr || !BindAndReady(edge)) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopEdgeImpl> edgeImpl = ImplAs<HevKrTopEdgeImpl>(edge);
    if (!edgeImpl) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopEdgeImpl> impl;
    CreateEdgeImplFromCurve(m_impl.Get(), impl, edgeImpl.Get(), curve.Get(), flag);
    return impl ? WrapEdge(impl.Get()) : nullptr;
}

HevKrRefPtr<HevKrTopEdge> HevKrTopFactory::CreateEdge(HevKrTopObject* object, HevKrTopEdge* edge, int value) {
    if (object == nullptr || edge == nullptr) {
        return nullptr;
    }
    return HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge(object, edge, value != 0));
}

HevKrRefPtr<HevKrTopFace> HevKrTopFactory::CreateFace(const HevKrRefPtr<KrxNurbsDiPar>& surface, HevKrTopFace* face) {
    if (!surface || face == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<KrxNurbsDiPar> taken(surface);
    return HevKrRefPtr<HevKrTopFace>::Adopt(new HevKrTopFace(std::move(taken), face));
}

// ---- empty entities

bool HevKrTopFactory::ReadyToCreate(bool requireBinding) {
    if (requireBinding && !m_bound) {
        return false;
    }
    GetOrCreateImpl(true);
    return true;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateEmptyBody(bool requireBinding) {
    if (!ReadyToCreate(requireBinding)) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateEmptyBodyImpl(m_impl.Get(), impl);
    return WrapBody(impl.Get());
}

HevKrRefPtr<HevKrTopEdge> HevKrTopFactory::CreateEmptyEdge(bool requireBinding) {
    if (!ReadyToCreate(requireBinding)) {
        return nullptr;
    }
    return HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge());
}

HevKrRefPtr<HevKrTopFace> HevKrTopFactory::CreateEmptyFace(bool requireBinding) {
    if (!ReadyToCreate(requireBinding)) {
        return nullptr;
    }
    return HevKrRefPtr<HevKrTopFace>::Adopt(new HevKrTopFace());
}

HevKrRefPtr<HevKrTopVertex> HevKrTopFactory::CreateEmptyVertex(bool requireBinding) {
    if (!ReadyToCreate(requireBinding)) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopVertexImpl> impl;
    CreateEmptyVertexImpl(m_impl.Get(), impl);
    return WrapVertex(impl.Get());
}

HevKrRefPtr<HevKrTopWire> HevKrTopFactory::CreateEmptyWire(bool requireBinding) {
    if (!ReadyToCreate(requireBinding)) {
        return nullptr;
    }
    return HevKrRefPtr<HevKrTopWire>::Adopt(new HevKrTopWire());
}

// ---- queries

void HevKrTopFactory::GetFaces(const HevKrRefPtr<HevKrTopBody>& body, std::vector<HevKrRefPtr<HevKrTopFace>>& out,
                               std::vector<int>* senses) {
    if (!body || !BindAndReady(body.Get())) {
        return;
    }
    HevKrRefPtr<HevKrTopBodyImpl> bodyImpl = ImplAs<HevKrTopBodyImpl>(body.Get());
    if (!bodyImpl) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> faces;
    GetBodyFaceImpls(bodyImpl.Get(), faces, senses);
    WrapFaces(faces, out);
}

void HevKrTopFactory::GetEdges(const HevKrRefPtr<HevKrTopBody>& body, std::vector<HevKrRefPtr<HevKrTopEdge>>& out,
                               unsigned char /*flag*/, bool selector, int /*unused*/) {
    if (!body || !BindAndReady(body.Get())) {
        return;
    }
    HevKrRefPtr<HevKrTopBodyImpl> bodyImpl = ImplAs<HevKrTopBodyImpl>(body.Get());
    if (!bodyImpl) {
        return;
    }
    // With the selector set a body over a brep lists no edges here (callers
    // that want a brep's edges ask the body handle).
    std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
    GetBodyEdgeImpls(bodyImpl.Get(), nullptr, edges, selector);
    WrapEdges(edges, out);
}

void HevKrTopFactory::GetFaceEdges(const HevKrTopFace* face, std::vector<HevKrRefPtr<HevKrTopEdge>>& out,
                                   int /*mode*/) {
    if (face == nullptr || !BindAndReady(face)) {
        return;
    }
    HevKrRefPtr<HevKrTopFaceImpl> faceImpl = ImplAs<HevKrTopFaceImpl>(face);
    if (!faceImpl) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
    GetFaceEdgeImpls(faceImpl.Get(), edges);
    WrapEdges(edges, out);
}

void HevKrTopFactory::GetEdgeVertices(const HevKrTopEdge* edge, std::vector<HevKrRefPtr<HevKrTopVertex>>& out) {
    if (edge == nullptr || !BindAndReady(edge)) {
        return;
    }
    HevKrRefPtr<HevKrTopEdgeImpl> edgeImpl = ImplAs<HevKrTopEdgeImpl>(edge);
    if (!edgeImpl) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopVertexImpl>> vertices;
    GetEdgeVerticesImpl(m_impl.Get(), edgeImpl.Get(), vertices);
    WrapVertices(vertices, out);
}

void HevKrTopFactory::GetVertices(const HevKrTopBody* body, std::vector<HevKrRefPtr<HevKrTopVertex>>& /*out*/) {
    if (body != nullptr) {
        BindAndReady(body);
    }
}

void HevKrTopFactory::GetEdgeFaces(const HevKrTopEdge* edge, const HevKrTopBody* body,
                                   std::vector<HevKrRefPtr<HevKrTopFace>>& /*out*/) {
    if (edge != nullptr) {
        BindAndReady(body);
    }
}

void HevKrTopFactory::GetCells(const HevKrRefPtr<HevKrTopBody>& body, std::vector<HevKrRefPtr<HevKrTopCell>>& out,
                               int kind) {
    if (!body) {
        return;
    }
    if (kind == 2 || kind == -1) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        GetFaces(body, faces);
        AppendAll(out, faces);
    }
    if (kind == 1 || kind == -1) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        GetEdges(body, edges, 0, true);
        AppendAll(out, edges);
    }
    if (kind == 0 || kind == -1) {
        std::vector<HevKrRefPtr<HevKrTopVertex>> vertices;
        GetVertices(body.Get(), vertices);
        AppendAll(out, vertices);
    }
}

// ---- answered with nothing

HevKrRefPtr<HevKrTopWire> HevKrTopFactory::CreateWireFromObject(const HevKrTopObject* /*object*/,
                                                                const void* /*arg*/, int /*value*/) {
    return nullptr;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFactory::CreateBodyFromGeometry(const void* /*arg0*/, const void* /*arg1*/,
                                                                  const void* /*object*/, bool /*a*/, bool /*b*/,
                                                                  bool /*c*/) {
    return nullptr;
}

HevKrRefPtr<HevKrTopEdge> HevKrTopFactory::CreateEdgeFromEdge(HevKrConfig* /*config*/, const HevKrTopEdge* edge,
                                                              const void* /*arg*/, int /*value*/) {
    if (edge != nullptr) {
        BindAndReady(edge);
    }
    return nullptr;
}

HevKrRefPtr<HevKrTopFace> HevKrTopFactory::CreateFaceFromFace(HevKrConfig* /*config*/, const HevKrTopFace* face,
                                                              const void* /*object*/) {
    if (face != nullptr) {
        BindAndReady(face);
    }
    return nullptr;
}

HevKrRefPtr<HevKrTopFace> HevKrTopFactory::CreateFaceCopy(HevKrConfig* /*config*/, const HevKrTopFace* face) {
    if (face != nullptr) {
        BindAndReady(face);
    }
    return nullptr;
}

void HevKrTopFactory::CreateBodiesFromObject(const HevKrTopObject* /*object*/, const Krx3DPoint& /*point*/,
                                             const void* /*array*/, double /*value*/,
                                             std::vector<HevKrRefPtr<HevKrTopBody>>& /*out*/) {}
