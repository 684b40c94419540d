// A strip of planar faces built with the host's brep calls, for the tests of
// the face-chain walk and of what is built on it. Each face is the bilinear
// patch S(u, v) = o + u a + v b over [0, 1]^2 with its whole square as trim;
// faces whose edges meet end to end share them.
#pragma once

#include <array>
#include <set>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace StripBrep {

using P3 = std::array<double, 3>;

struct Patch {
    P3 o, a, b;
};

inline P3 Eval(const Patch& f, double u, double v) {
    return {f.o[0] + u * f.a[0] + v * f.b[0], f.o[1] + u * f.a[1] + v * f.b[1], f.o[2] + u * f.a[2] + v * f.b[2]};
}

// Face k of a strip along x over [x0, x0 + 100] x [0, 100] with the chosen
// parametrisation: u along the strip or across it, each reversed or not.
inline Patch StripFace(double x0, bool uAlong, bool reverseU, bool reverseV) {
    const P3 along{100.0, 0.0, 0.0};
    const P3 across{0.0, 100.0, 0.0};
    P3 a = uAlong ? along : across;
    P3 b = uAlong ? across : along;
    P3 o{x0, 0.0, 0.0};
    if (reverseU) {
        for (int k = 0; k < 3; ++k) {
            o[k] += a[k];
            a[k] = -a[k];
        }
    }
    if (reverseV) {
        for (int k = 0; k < 3; ++k) {
            o[k] += b[k];
            b[k] = -b[k];
        }
    }
    return {o, a, b};
}

// A face of a strip: its patch bounded by the loop of parameter lines
// through `corners` (counter-clockwise in (u, v)); the whole square when
// `corners` is empty.
struct LoopFace {
    Patch patch;
    std::vector<std::array<double, 2>> corners;
};

// Builds the brep face by face; trims whose 3-D ends match an earlier edge
// within `match` (either way round) share that edge.
inline ON_Brep* BuildLoops(const std::vector<LoopFace>& faces, double match = 1e-7) {
    auto* brep = new ON_Brep();
    struct Key {
        ON_3dPoint a, e;
        int ei;
    };
    std::vector<Key> keys;
    auto on = [](const P3& p) { return ON_3dPoint(p[0], p[1], p[2]); };
    auto vertexAt = [&](const ON_3dPoint& p) {
        for (int vi = 0; vi < brep->m_V.Count(); ++vi) {
            if (brep->m_V[vi].Point().DistanceTo(p) <= match) {
                return vi;
            }
        }
        return brep->NewVertex(p, 0.0).m_vertex_index;
    };
    const std::vector<std::array<double, 2>> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const LoopFace& lf : faces) {
        const Patch& f = lf.patch;
        const std::vector<std::array<double, 2>>& corners = lf.corners.empty() ? square : lf.corners;
        auto* s = new ON_NurbsSurface(3, false, 2, 2, 2, 2);
        for (int d = 0; d < 2; ++d) {
            s->SetKnot(d, 0, 0.0);
            s->SetKnot(d, 1, 1.0);
        }
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                s->SetCV(i, j, on(Eval(f, i, j)));
            }
        }
        const int si = brep->AddSurface(s);
        ON_BrepFace& face = brep->NewFace(si);
        ON_BrepLoop& loop = brep->NewLoop(ON_BrepLoop::outer, face);
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const auto p = corners[k];
            const auto q = corners[(k + 1) % corners.size()];
            const int c2i = brep->AddTrimCurve(OrvaneTestBreps::ToOnCurve(OrvaneTestBreps::Line2d(p[0], p[1], q[0], q[1])));
            const ON_3dPoint a = on(Eval(f, p[0], p[1]));
            const ON_3dPoint e = on(Eval(f, q[0], q[1]));
            int ei = -1;
            bool rev = false;
            for (const Key& key : keys) {
                if (key.a.DistanceTo(a) <= match && key.e.DistanceTo(e) <= match) {
                    ei = key.ei;
                    break;
                }
                if (key.a.DistanceTo(e) <= match && key.e.DistanceTo(a) <= match) {
                    ei = key.ei;
                    rev = true;
                    break;
                }
            }
            if (ei < 0) {
                const int c3i = brep->AddEdgeCurve(new ON_LineCurve(a, e));
                const int v0 = vertexAt(a);
                const int v1 = vertexAt(e);
                ei = brep->NewEdge(brep->m_V[v0], brep->m_V[v1], c3i).m_edge_index;
                keys.push_back({a, e, ei});
            }
            brep->NewTrim(brep->m_E[ei], rev, loop, c2i);
        }
    }
    brep->SetTolerancesBoxesAndFlags();
    return brep;
}

// A strip of whole-square faces.
inline ON_Brep* Build(const std::vector<Patch>& patches, double match = 1e-7) {
    std::vector<LoopFace> faces;
    faces.reserve(patches.size());
    for (const Patch& f : patches) {
        faces.push_back({f, {}});
    }
    return BuildLoops(faces, match);
}

// The faces of the brep that share an edge of two trims with `face`.
inline std::set<const ON_BrepFace*> Neighbours(const ON_Brep& brep, const ON_BrepFace* face) {
    std::set<const ON_BrepFace*> out;
    for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
        const ON_BrepEdge& e = brep.m_E[ei];
        if (e.TrimCount() != 2) {
            continue;
        }
        const ON_BrepFace* f0 = e.Trim(0)->Face();
        const ON_BrepFace* f1 = e.Trim(1)->Face();
        if (f0 == face && f1 != face) {
            out.insert(f1);
        }
        if (f1 == face && f0 != face) {
            out.insert(f0);
        }
    }
    return out;
}

}  // namespace StripBrep
