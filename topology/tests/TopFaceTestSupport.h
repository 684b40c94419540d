// Helpers of the face, edge and vertex handle tests: handles over the shared
// test breps and small hand-built one-face breps.
#pragma once

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectHolder.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopVertex.h"
#include "topology/HevKrTopVertexImpl.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace topface_test {

// The brep in an owning reference (the reference takes it over).
inline GeometryRef<ON_Brep> Own(std::unique_ptr<ON_Brep>& brep) {
    return GeometryRef<ON_Brep>::Owning(brep.release());
}

inline HevKrRefPtr<HevKrTopFaceImpl> FaceImplOf(const GeometryRef<ON_Brep>& brep, int faceIndex) {
    GeometryRef<ON_BrepFace> face = GeometryRef<ON_BrepFace>::Share(brep->Face(faceIndex), brep);
    return HevKrRefPtr<HevKrTopFaceImpl>::Adopt(new HevKrTopFaceImpl(std::move(face)));
}

inline HevKrRefPtr<HevKrTopFace> FaceHandleOf(const GeometryRef<ON_Brep>& brep, int faceIndex) {
    HevKrRefPtr<HevKrTopFaceImpl> impl = FaceImplOf(brep, faceIndex);
    return HevKrRefPtr<HevKrTopFace>::Adopt(new HevKrTopFace(std::move(impl)));
}

inline HevKrRefPtr<HevKrTopEdge> EdgeHandleOf(const GeometryRef<ON_Brep>& brep, int edgeIndex) {
    auto impl = HevKrRefPtr<HevKrTopEdgeImpl>::Adopt(
        new HevKrTopEdgeImpl(GeometryRef<ON_Object>::Share(brep->Edge(edgeIndex), brep)));
    return HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge(impl.Get()));
}

inline HevKrRefPtr<HevKrTopVertex> VertexHandleOf(const GeometryRef<ON_Brep>& brep, int vertexIndex) {
    auto impl = HevKrRefPtr<HevKrTopVertexImpl>::Adopt(
        new HevKrTopVertexImpl(GeometryRef<ON_BrepVertex>::Share(brep->Vertex(vertexIndex), brep)));
    return HevKrRefPtr<HevKrTopVertex>::Adopt(new HevKrTopVertex(impl.Get()));
}

// A bilinear patch S(u, v) = O + u A + v B on [0, 1] x [0, 1].
inline OrvaneTestBreps::Surface PlanarPatch(const std::array<double, 3>& o, const std::array<double, 3>& a,
                                            const std::array<double, 3>& b) {
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 1;
    s.countU = s.countV = 2;
    s.knotsU = s.knotsV = {0, 0, 1, 1};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            s.poles.push_back({o[0] + i * a[0] + j * b[0], o[1] + i * a[1] + j * b[1], o[2] + i * a[2] + j * b[2]});
        }
    }
    return s;
}

// A one-face brep built in the host form only: one loop per entry of
// `loops`, each trim a 2-D line (u0, v0, u1, v1) with a 3-D line edge
// between the surface points of its ends. Loops need not close: the host
// form is taken as given (used for faces the twin builder would refuse).
inline std::unique_ptr<ON_Brep> LineTrimmedFace(const OrvaneTestBreps::Surface& surface,
                                                const std::vector<std::vector<std::array<double, 4>>>& loops) {
    auto brep = std::make_unique<ON_Brep>();
    const int si = brep->AddSurface(OrvaneTestBreps::ToOnSurface(surface));
    const ON_Surface& srf = *brep->m_S[si];
    ON_BrepFace& face = brep->NewFace(si);
    auto vertexAt = [&](const ON_3dPoint& p) -> int {
        for (int vi = 0; vi < brep->m_V.Count(); ++vi) {
            if (brep->m_V[vi].Point().DistanceTo(p) < 1e-9) {
                return vi;
            }
        }
        return brep->NewVertex(p, 0.0).m_vertex_index;
    };
    bool outer = true;
    for (const auto& loop : loops) {
        ON_BrepLoop& L = brep->NewLoop(outer ? ON_BrepLoop::outer : ON_BrepLoop::inner, face);
        outer = false;
        for (const auto& t : loop) {
            const int c2i = brep->AddTrimCurve(OrvaneTestBreps::ToOnCurve(OrvaneTestBreps::Line2d(t[0], t[1], t[2], t[3])));
            const ON_3dPoint a = srf.PointAt(t[0], t[1]);
            const ON_3dPoint b = srf.PointAt(t[2], t[3]);
            const int c3i = brep->AddEdgeCurve(new ON_LineCurve(a, b));
            const int v0 = vertexAt(a);
            const int v1 = vertexAt(b);
            ON_BrepEdge& edge = brep->NewEdge(brep->m_V[v0], brep->m_V[v1], c3i);
            brep->NewTrim(edge, false, L, c2i);
        }
    }
    brep->SetTolerancesBoxesAndFlags();
    return brep;
}

// The four sides of [0, 1] x [0, 1], counter-clockwise.
inline std::vector<std::array<double, 4>> UnitSquareTrims() {
    return {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}};
}

}  // namespace topface_test
