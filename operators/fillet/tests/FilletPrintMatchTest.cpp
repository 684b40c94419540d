// Which faces of a joined body are the fillet's (FilletFacesOf: the same
// surface prints) and which of its edges are contacts or new cuts
// (ContactAndCutEdges: no support edge of the same ends and middle), found
// without comparing every piece of a long chain with every other: on supports
// cut into 1 to 64 strips, a ring and a box corner, each copied and moved by
// fractions of the matching reach (below it, beside it and beyond it, along
// each axis), both answer as the exhaustive comparison of every pair does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "operators/fillet/HevKrFilletContactSeams.h"
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneFilletSupports.h"

namespace {

namespace tb = OrvaneTestBreps;

double Reach(const ON_3dPoint& p) { return 1e-9 * (1.0 + std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z)); }

std::vector<ON_3dPoint> Print(const ON_Surface& s) {
    const ON_Interval u = s.Domain(0), v = s.Domain(1);
    return {s.PointAt(u[0], v[0]), s.PointAt(u.Mid(), v.Mid()), s.PointAt(u[1], v[1]), ON_3dPoint(u[0], u[1], 0.0),
            ON_3dPoint(v[0], v[1], 0.0)};
}

// Every pair compared.
std::vector<char> FacesOfEveryPair(const ON_Brep& joined, const ON_Brep& fillet) {
    std::vector<char> own(size_t(joined.m_F.Count()), 0);
    for (int fi = 0; fi < joined.m_F.Count(); ++fi) {
        const std::vector<ON_3dPoint> a = Print(*joined.m_F[fi].SurfaceOf());
        for (int fj = 0; fj < fillet.m_F.Count() && !own[size_t(fi)]; ++fj) {
            const std::vector<ON_3dPoint> b = Print(*fillet.m_F[fj].SurfaceOf());
            bool same = true;
            for (size_t k = 0; k < a.size() && same; ++k) same = a[k].DistanceTo(b[k]) <= Reach(a[k]);
            own[size_t(fi)] = same ? 1 : 0;
        }
    }
    return own;
}

std::vector<char> EdgesOfEveryPair(const ON_Brep& joined, const std::vector<char>& filletFaces,
                                   const std::vector<const ON_Brep*>& supports, bool contacts) {
    std::vector<char> made(size_t(joined.m_E.Count()), 0);
    for (int ei = 0; ei < joined.m_E.Count(); ++ei) {
        const ON_BrepEdge& edge = joined.m_E[ei];
        if (edge.m_ti.Count() < 2) continue;
        bool onSupport = false, onFillet = false, between = false;
        int first = -1;
        for (int i = 0; i < edge.m_ti.Count(); ++i) {
            const int fi = joined.m_L[joined.m_T[edge.m_ti[i]].m_li].m_fi;
            if (first < 0) first = fi;
            between = between || fi != first;
            const bool own = size_t(fi) < filletFaces.size() && filletFaces[size_t(fi)];
            onSupport = onSupport || !own;
            onFillet = onFillet || own;
        }
        if (!onSupport || !between || onFillet != contacts) continue;
        const ON_3dPoint h[3] = {edge.PointAtStart(), edge.PointAt(edge.Domain().Mid()), edge.PointAtEnd()};
        bool unchanged = false;
        for (const ON_Brep* brep : supports) {
            for (int ej = 0; ej < brep->m_E.Count() && !unchanged; ++ej) {
                const ON_BrepEdge& g = brep->m_E[ej];
                if (g.m_ti.Count() < 2) continue;
                const ON_3dPoint p[3] = {g.PointAtStart(), g.PointAt(g.Domain().Mid()), g.PointAtEnd()};
                const double r = Reach(p[1]);
                const bool ends = (h[0].DistanceTo(p[0]) <= r && h[2].DistanceTo(p[2]) <= r) ||
                                  (h[0].DistanceTo(p[2]) <= r && h[2].DistanceTo(p[0]) <= r);
                unchanged = ends && h[1].DistanceTo(p[1]) <= r;
            }
        }
        made[size_t(ei)] = unchanged && !contacts ? 0 : 1;
    }
    return made;
}

}  // namespace

TEST(FilletPrintMatch, FacesAndEdgesMatchAsEveryPairComparedFindsThemOnMovedCopies) {
    const std::vector<tb::FilletPair> pairs = {tb::Fold(90.0, 1),  tb::Fold(60.0, 4), tb::Fold(120.0, 16),
                                               tb::Fold(90.0, 64), tb::PostInHoledFloor(16), tb::BoxCorner()};
    // Moves in units of a reach of 1e-9 of a point 100 from the origin (about
    // the reach of the faces' far corners): some points of a face stay within
    // their reach, others leave it.
    const double unit = 1e-9 * 100.0;
    const double shares[] = {0.0, 0.004, 0.3, 0.9, 1.1, 2.5, 40.0};
    int matchedFaces = 0, missedFaces = 0, keptEdges = 0, madeEdges = 0;
    for (const tb::FilletPair& pair : pairs) {
        const tb::FilletTwins twins = tb::BuildPair(pair);
        for (const ON_Brep* support : {twins.first.brep.get(), twins.second.brep.get()}) {
            for (int axis = 0; axis < 3; ++axis) {
                for (const double share : shares) {
                    SCOPED_TRACE(pair.name + ", axis " + std::to_string(axis) + ", share " + std::to_string(share));
                    ON_3dVector move(0.0, 0.0, 0.0);
                    move[axis] = share * unit;
                    ON_Brep moved(*support);
                    ASSERT_TRUE(moved.Transform(ON_Xform::TranslationTransformation(move)));
                    // Faces: the moved copy against the support, and against
                    // the other support (no face shared).
                    for (const ON_Brep* fillet : std::vector<const ON_Brep*>{support, twins.first.brep.get()}) {
                        const std::vector<char> want = FacesOfEveryPair(moved, *fillet);
                        const std::vector<char> got = fillet_contact::FilletFacesOf(moved, *fillet);
                        ASSERT_EQ(got, want);
                        for (const char c : want) (c ? matchedFaces : missedFaces) += 1;
                    }
                    // Edges: every other face taken for the fillet's, the
                    // unmoved support as given.
                    std::vector<char> marked(size_t(moved.m_F.Count()), 0);
                    for (size_t f = 0; f < marked.size(); f += 2) marked[f] = 1;
                    const std::vector<char> none(marked.size(), 0);
                    for (const std::vector<char>* faces : std::vector<const std::vector<char>*>{&marked, &none}) {
                        for (const bool contacts : {true, false}) {
                            const std::vector<char> want = EdgesOfEveryPair(moved, *faces, {support}, contacts);
                            const std::vector<char> got =
                                fillet_contact::ContactAndCutEdges(moved, *faces, {support}, contacts);
                            ASSERT_EQ(got, want);
                            if (!contacts && faces == &none) {
                                for (int ei = 0; ei < moved.m_E.Count(); ++ei) {
                                    if (moved.m_E[ei].m_ti.Count() != 2) continue;
                                    (want[size_t(ei)] ? madeEdges : keptEdges) += 1;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    // The table reaches both answers.
    EXPECT_GT(matchedFaces, 0);
    EXPECT_GT(missedFaces, 0);
    EXPECT_GT(keptEdges, 0);
    EXPECT_GT(madeEdges, 0);
}
