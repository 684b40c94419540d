// The deviation operator's link to triangle meshes: the meshes to measure
// against, prepared for distance queries, the distance operators over them,
// and the foot points of a list of points on the nearest mesh.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxSTLModel.h"

#include <cstdint>
#include <vector>

class ON_Mesh;

// The kernel mesh of a host mesh: its vertices in order, each triangle as it
// stands and each quad as the two triangles (0, 1, 2) and (0, 2, 3); faces
// naming a vertex that does not exist are left out. Topology built, no
// search tree yet.
HevKrRefPtr<KrxSTLModel> MakeSTLModelFromMesh(const ON_Mesh& mesh);

class HevKrSTLOperatorSet {
public:
    HevKrSTLOperatorSet();
    HevKrSTLOperatorSet(const HevKrSTLOperatorSet&) = delete;
    HevKrSTLOperatorSet& operator=(const HevKrSTLOperatorSet&) = delete;
    ~HevKrSTLOperatorSet();

    // Takes references to the meshes (dropping those of the former list)
    // and builds the operators over them.
    void SetModels(const std::vector<HevKrRefPtr<KrxSTLModel>>& models);
    // Prepares every mesh and keeps exactly one distance set over them.
    void initOperators(std::int32_t timingFlag);

    // Sizes the outputs to the points (new entries false and the origin) and
    // finds each point's foot on the nearest mesh, in order, in the calling
    // thread: found flag, the search's flag byte as accepted flag, foot
    // point. A point no mesh could measure keeps found false and its foot.
    // False, outputs only sized, before the operators exist.
    bool ProjectSTLList(std::vector<unsigned char>& found, std::vector<unsigned char>& accepted,
                        std::vector<Krx3DPoint>& feet, const std::vector<Krx3DPoint>& points);

    const std::vector<HevKrRefPtr<KrxSTLModel>>& GetModels() const { return m_models; }
    int GetOperatorCount() const { return static_cast<int>(m_operators.size()); }
    // The distance set the points are measured through; null before the
    // operators exist.
    KrxSTLModelOperatorsDist* GetDistanceSet() { return m_operators.empty() ? nullptr : &m_operators.front(); }

private:
    std::int32_t m_timingFlag = 0;
    std::vector<HevKrRefPtr<KrxSTLModel>> m_models;
    std::vector<KrxSTLModelOperatorsDist> m_operators;
};
