/*
 * Collects the surface parameters of each face's mesh vertices and answers queries for them by
 * face. The shell resolves the body to its implementation once, at construction, and passes
 * settings and queries on. Execute must succeed before samples can be read, and tolerance or edge
 * length changes take effect only at the next Execute. A query is matched by brep identity and
 * face index, so the tessellated brep is held along with the samples.
 */
#include "operators/base/HevKrTopTessellateBody.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

// Deletes the meshes the tessellation handed out.
struct TessellateBodyMeshes {
    // The array frees only its pointers, not the meshes, so the destructor deletes them on each
    // way out of Run.
    ON_SimpleArray<ON_Mesh*> meshes;
    ~TessellateBodyMeshes() {
        for (int i = 0; i < meshes.Count(); ++i) {
            delete meshes[i];
        }
    }
};

}  // namespace

// ---------------------------------------------------------------- implementation

HevKrTopTessellateBodyImpl::HevKrTopTessellateBodyImpl(HevKrTopBodyImpl* body) : m_body(body) {}

HevKrTopTessellateBodyImpl::~HevKrTopTessellateBodyImpl() = default;

void HevKrTopTessellateBodyImpl::SetTolerance(double tolerance) {
    if (std::isfinite(tolerance) && tolerance > 0.0) {
        m_tolerance = tolerance;
    }
}

void HevKrTopTessellateBodyImpl::SetMaxEdgeLength(double length) {
    if (std::isfinite(length) && length >= 0.0) {
        m_maxEdgeLength = length;
    }
}

bool HevKrTopTessellateBodyImpl::Run() {
    // Samples and brep are dropped together, so after a failed run Find matches no face.
    m_samples.clear();
    m_brep.Reset();
    if (!m_body) {
        return false;
    }
    GeometryRef<ON_Brep> brep = m_body->GetBrep();
    if (brep.IsEmpty()) {
        return false;
    }
    // The parameters of the shaded analyses' meshes: the defaults with the
    // sag (and the edge length) of this run.
    ON_MeshParameters parameters;
    parameters.m_tolerance = m_tolerance;
    parameters.m_max_edge_length = m_maxEdgeLength;
    TessellateBodyMeshes made;
    if (!zh::MeshBrepFaces(*brep.object, parameters, made.meshes) ||
        made.meshes.Count() != brep.object->m_F.Count()) {
        return false;
    }
    for (int fi = 0; fi < made.meshes.Count(); ++fi) {
        const ON_Mesh* mesh = made.meshes[fi];
        if (mesh == nullptr || !mesh->HasSurfaceParameters()) {
            // A face without a usable mesh gets no entry, yet the run still succeeds; its sample
            // count is 0.
            continue;
        }
        std::vector<double>& samples = m_samples[fi];
        // Two doubles per vertex: a mesh of 4 vertices gives 8 values, with sample k at positions
        // 2k and 2k + 1.
        samples.reserve(2 * static_cast<std::size_t>(mesh->m_S.Count()));
        for (int k = 0; k < mesh->m_S.Count(); ++k) {
            samples.push_back(mesh->m_S[k].x);
            samples.push_back(mesh->m_S[k].y);
        }
    }
    m_brep = std::move(brep);
    return true;
}

const std::vector<double>* HevKrTopTessellateBodyImpl::Find(const HevKrTopFaceImpl* face) const {
    const ON_BrepFace* brepFace = face != nullptr ? face->GetFace().object : nullptr;
    // Compares brep pointers, not shapes. A face of an equal copy is refused, because its index
    // need not mean the same face.
    if (brepFace == nullptr || m_brep.IsEmpty() || brepFace->Brep() != m_brep.object) {
        return nullptr;
    }
    const auto it = m_samples.find(brepFace->m_face_index);
    return it == m_samples.end() ? nullptr : &it->second;
}

bool HevKrTopTessellateBodyImpl::GetSamples(const HevKrTopFaceImpl* face, std::vector<double>& samples) const {
    const std::vector<double>* found = Find(face);
    if (found == nullptr || found->empty()) {
        return false;
    }
    samples = *found;
    return true;
}

int HevKrTopTessellateBodyImpl::GetSampleCount(const HevKrTopFaceImpl* face) const {
    const std::vector<double>* found = Find(face);
    return found == nullptr ? 0 : static_cast<int>(found->size() / 2);
}

// ---------------------------------------------------------------- shell

HevKrTopTessellateBody::HevKrTopTessellateBody(HevKrTopBody* body, const HevKrConfig*) {
    if (body == nullptr) {
        return;
    }
    m_factory = GetTopFactoryFor(body);
    m_body = body;
    if (m_factory) {
        HevKrRefPtr<HevKrTopObjectImpl> impl;
        body->GetImpl(impl);
        // An implementation of another type casts to null. The tessellation object is still made,
        // and its Run then returns false.
        auto* bodyImpl = dynamic_cast<HevKrTopBodyImpl*>(impl.Get());
        m_impl = HevKrMakeRef<HevKrTopTessellateBodyImpl>(bodyImpl);
    }
}

HevKrTopTessellateBody::~HevKrTopTessellateBody() = default;

bool HevKrTopTessellateBody::Execute() {
    if (!m_impl) {
        return false;
    }
    bool allPlanar = false;
    if (m_body) {
        // Starts true, so a body without faces counts as all planar; one missing or curved face
        // settles it as false.
        allPlanar = true;
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        m_body->GetFaces(faces);
        for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
            if (!face || !face->IsPlanar()) {
                allPlanar = false;
                break;
            }
        }
    }
    m_impl->SetAllPlanar(allPlanar);
    return m_impl->Run();
}

bool HevKrTopTessellateBody::GetSamples(const HevKrTopObject* face, std::vector<double>& samples) const {
    if (!m_factory || !m_impl) {
        return false;
    }
    const auto* handle = dynamic_cast<const HevKrTopFace*>(face);
    // A null object or one that is no face arrives as a null face, for which Find has no samples,
    // so the answer is false and the list stays untouched.
    return m_impl->GetSamples(handle != nullptr ? handle->GetFaceImpl() : nullptr, samples);
}

int HevKrTopTessellateBody::GetSampleCount(const HevKrTopObject* face) const {
    if (!m_factory || !m_impl) {
        return 0;
    }
    const auto* handle = dynamic_cast<const HevKrTopFace*>(face);
    return m_impl->GetSampleCount(handle != nullptr ? handle->GetFaceImpl() : nullptr);
}

void HevKrTopTessellateBody::SetTolerance(double tolerance) {
    // Without an implementation, from a null body or a missing factory, the setting is silently
    // dropped.
    if (m_impl) {
        m_impl->SetTolerance(tolerance);
    }
}

void HevKrTopTessellateBody::SetMaxEdgeLength(double length) {
    if (m_impl) {
        m_impl->SetMaxEdgeLength(length);
    }
}
