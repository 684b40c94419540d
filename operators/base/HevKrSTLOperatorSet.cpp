/*
 * Turns host meshes into kernel meshes and finds, for a list of points, the foot on the nearest of
 * several meshes. The set holds references to the meshes while its distance operators work on
 * plain pointers to them, so the two are rebuilt together and taken down in a fixed order. Meshes
 * must be set before points are projected.
 */
#include "operators/base/HevKrSTLOperatorSet.h"

#include "platform/host/mesh/opennurbs_mesh.h"

#include <array>

HevKrRefPtr<KrxSTLModel> MakeSTLModelFromMesh(const ON_Mesh& mesh) {
    const int nv = mesh.VertexCount();
    std::vector<std::array<int, 3>> triangles;
    triangles.reserve(static_cast<std::size_t>(mesh.FaceCount()) * 2);
    auto valid = [nv](int v) { return v >= 0 && v < nv; };
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        // In a host mesh a triangle repeats its third vertex as the fourth, so testing all four
        // indices suits triangles and quads alike.
        if (!valid(face.vi[0]) || !valid(face.vi[1]) || !valid(face.vi[2]) || !valid(face.vi[3])) {
            continue;
        }
        triangles.push_back({face.vi[0], face.vi[1], face.vi[2]});
        if (face.IsQuad()) {
            triangles.push_back({face.vi[0], face.vi[2], face.vi[3]});
        }
    }
    // For each vertex, the indices of the triangles that use it. They are positions in the
    // triangle list, so the faces must be added to the model in that same order.
    std::vector<std::vector<std::int32_t>> faceLists(static_cast<std::size_t>(nv));
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        for (const int v : triangles[t]) {
            faceLists[static_cast<std::size_t>(v)].push_back(static_cast<std::int32_t>(t));
        }
    }
    auto model = HevKrRefPtr<KrxSTLModel>::Adopt(new KrxSTLModel(nv, static_cast<int>(triangles.size())));
    for (int i = 0; i < nv; ++i) {
        KrxSTLVertex vertex;
        vertex.position = Krx3DFPoint(mesh.m_V[i].x, mesh.m_V[i].y, mesh.m_V[i].z);
        vertex.faces = std::move(faceLists[static_cast<std::size_t>(i)]);
        model->AddVertex(vertex);
    }
    for (const auto& t : triangles) {
        KrxSTLFace face;
        face.vertices.assign(t.begin(), t.end());
        model->AddFace(face);
    }
    model->BuildTopology();
    return model;
}

HevKrSTLOperatorSet::HevKrSTLOperatorSet() = default;

HevKrSTLOperatorSet::~HevKrSTLOperatorSet() {
    // The operators go first because they were given plain pointers to the models.
    m_operators.clear();
    m_models.clear();
}

void HevKrSTLOperatorSet::SetModels(const std::vector<HevKrRefPtr<KrxSTLModel>>& models) {
    m_models = models;
    initOperators(m_timingFlag);
}

void HevKrSTLOperatorSet::initOperators(std::int32_t /*timingFlag*/) {
    std::vector<KrxSTLModel*> list;
    for (const auto& model : m_models) {
        if (model) {
            model->Prepare();
        }
        // An empty entry stays in the list as null, so positions match those in m_models.
        list.push_back(model.Get());
    }
    m_operators.resize(1);
    for (KrxSTLModelOperatorsDist& ops : m_operators) {
        ops.SetModels(list);
    }
}

bool HevKrSTLOperatorSet::ProjectSTLList(std::vector<unsigned char>& found, std::vector<unsigned char>& accepted,
                                         std::vector<Krx3DPoint>& feet, const std::vector<Krx3DPoint>& points) {
    const std::size_t n = points.size();
    // Resizing keeps entries the caller already had, and the old flag and foot are passed to the
    // search as its starting values.
    found.resize(n, 0);
    accepted.resize(n, 0);
    feet.resize(n, Krx3DPoint());
    if (m_operators.empty()) {
        return false;
    }
    std::vector<KrxSTLModel*> list;
    for (const auto& model : m_models) {
        list.push_back(model.Get());
    }
    KrxSTLModelOperatorsDist& ops = m_operators.front();
    for (std::size_t i = 0; i < n; ++i) {
        double kept = -1.0;
        unsigned char flag = accepted[i];
        unsigned char hit = 0;
        Krx3DPoint foot = feet[i];
        FindNearestMeshPoint(kept, flag, hit, points[i], foot, list, ops);
        // The outputs are written on a hit alone.
        if (hit != 0) {
            found[i] = 1;
            accepted[i] = flag;
            feet[i] = foot;
        }
    }
    return true;
}
