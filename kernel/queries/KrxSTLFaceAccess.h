// Guarded reads of a mesh face for the distance and projection operators:
// a face index, a vertex index or a neighbour slot that does not exist reads
// as missing instead of indexing out of range.
#pragma once

#include "kernel/queries/KrxSTLModel.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// The three corners of face f when it is a triangle of existing vertices.
inline bool KrxSTLFaceCorners(const KrxSTLModel& model, int f, Krx3DFPoint* v) {
    if (f < 0 || f >= model.GetFaceCount()) {
        return false;
    }
    const KrxSTLFace& face = model.GetFaces()[static_cast<std::size_t>(f)];
    if (face.vertices.size() != 3) {
        return false;
    }
    const int nv = model.GetVertexCount();
    for (int k = 0; k < 3; ++k) {
        const std::int32_t i = face.vertices[static_cast<std::size_t>(k)];
        if (i < 0 || i >= nv) {
            return false;
        }
        v[k] = model.GetVertices()[static_cast<std::size_t>(i)].position;
    }
    return true;
}

// The face across edge `edge` of face f; -1 when there is none.
inline int KrxSTLNeighbourFace(const KrxSTLModel& model, int f, int edge) {
    if (f < 0 || f >= model.GetFaceCount() || edge < 0) {
        return -1;
    }
    const KrxSTLFace& face = model.GetFaces()[static_cast<std::size_t>(f)];
    if (edge >= static_cast<int>(face.neighbourFaces.size())) {
        return -1;
    }
    const int n = face.neighbourFaces[static_cast<std::size_t>(edge)];
    return n >= 0 && n < model.GetFaceCount() ? n : -1;
}

// The stored normal of the existing face f made unit length; false when it
// is zero or not finite (n is then unchanged).
inline bool KrxSTLUnitFaceNormal(const KrxSTLModel& model, int f, Krx3DFVector& n) {
    const Krx3DFVector stored = model.GetFaces()[static_cast<std::size_t>(f)].normal;
    const float len = stored.Length();
    if (!(len > 0.0f) || !std::isfinite(len)) {
        return false;
    }
    n = stored / len;
    return true;
}
