// The face strip of a body over breps built face by face: the order, senses,
// direction flags, junction codes and closed flag are checked against the
// geometry the test builds (shared edges, face centres, dihedral angles),
// the surfaces against the corners of the faces they belong to.
#include "topology/HevKrTopBody.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObjectImpl.h"

#include "StripBrepSupport.h"
#include "TopHandleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace face_strip_test {

constexpr double kPi = 3.14159265358979323846;

using StripBrep::P3;
using StripBrep::Neighbours;
using StripBrep::Patch;

struct Strip {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    std::vector<int> senses, directions, junctions;
    bool closed = false;
};

Strip StripOf(const HevKrTopBody& body) {
    Strip s;
    s.closed = true;  // overwritten
    s.senses = {7};   // emptied first
    body.GetFaceStrip(s.faces, s.surfaces, s.senses, s.directions, s.junctions, s.closed);
    return s;
}

const ON_BrepFace* HostFace(const HevKrTopFace* face) {
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    face->GetImpl(impl);
    return impl ? ON_BrepFace::Cast(impl->GetONObject().object) : nullptr;
}

ON_3dPoint FacePoint(const ON_BrepFace* face, double u, double v) {
    ON_3dPoint p;
    face->EvPoint(u, v, p);
    return p;
}

ON_3dVector FaceNormal(const ON_BrepFace* face) {
    const ON_3dPoint o = FacePoint(face, 0.5, 0.5);
    const ON_3dVector a = FacePoint(face, 0.6, 0.5) - o;
    const ON_3dVector b = FacePoint(face, 0.5, 0.6) - o;
    ON_3dVector n = ON_CrossProduct(a, b);
    n.Unitize();
    return n;
}

// Every check that the geometry answers: the faces are those of the brep,
// each once; neighbours share an edge (and the last the first in a ring);
// stepping along the flagged parameter with the sense's sign moves towards
// the next face; the surface of entry k passes through the corners of face
// k; a junction is a crease (0) exactly when the normals of its two faces
// differ by more than the angle tolerance 0.01.
void ExpectStripOfTheBrep(const Strip& s, const ON_Brep& brep, bool ring) {
    const std::size_t n = s.faces.size();
    ASSERT_EQ(n, static_cast<std::size_t>(brep.m_F.Count()));
    ASSERT_EQ(s.surfaces.size(), n);
    ASSERT_EQ(s.senses.size(), n);
    ASSERT_EQ(s.directions.size(), n);
    ASSERT_EQ(s.junctions.size(), ring ? n : n - 1);
    EXPECT_EQ(s.closed, ring);
    std::vector<const ON_BrepFace*> host;
    for (const auto& face : s.faces) {
        ASSERT_TRUE(face);
        host.push_back(HostFace(face.Get()));
        ASSERT_NE(host.back(), nullptr);
    }
    EXPECT_EQ(std::set<const ON_BrepFace*>(host.begin(), host.end()).size(), n);
    for (std::size_t k = 0; k < s.junctions.size(); ++k) {
        SCOPED_TRACE(k);
        const ON_BrepFace* a = host[k];
        const ON_BrepFace* b = host[(k + 1) % n];
        EXPECT_EQ(Neighbours(brep, a).count(b), 1u);
        const double angle = std::acos(std::min(1.0, std::fabs(FaceNormal(a) * FaceNormal(b))));
        EXPECT_EQ(s.junctions[k], angle > 0.01 ? 0 : 2) << angle;
    }
    if (!ring) {
        EXPECT_EQ(Neighbours(brep, host.front()).size(), 1u);
        EXPECT_EQ(Neighbours(brep, host.back()).size(), 1u);
    }
    for (std::size_t k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        const ON_BrepFace* face = host[k];
        EXPECT_TRUE(s.senses[k] == 1 || s.senses[k] == -1);
        EXPECT_TRUE(s.directions[k] == 0 || s.directions[k] == 1);
        // Towards the next face (the one before for the last of an open
        // strip, hence the sign).
        const bool last = !ring && k + 1 == n;
        const ON_BrepFace* other = last ? host[k - 1] : host[(k + 1) % n];
        const double towards = last ? -1.0 : 1.0;
        const ON_3dPoint here = FacePoint(face, 0.5, 0.5);
        const ON_3dVector toOther = FacePoint(other, 0.5, 0.5) - here;
        const double h = 0.1 * s.senses[k];
        const ON_3dPoint step = s.directions[k] == 1 ? FacePoint(face, 0.5 + h, 0.5) : FacePoint(face, 0.5, 0.5 + h);
        EXPECT_GT(towards * ((step - here) * toOther), 0.0);
        // The flagged parameter runs along the strip: the other one does not
        // move towards the next face.
        const ON_3dPoint across =
            s.directions[k] == 1 ? FacePoint(face, 0.5, 0.6) : FacePoint(face, 0.6, 0.5);
        const ON_3dVector toOtherUnit = toOther / toOther.Length();
        EXPECT_LT(std::fabs((across - here) * toOtherUnit), 1e-9 * (1.0 + toOther.Length()));

        ASSERT_TRUE(s.surfaces[k]);
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        s.surfaces[k]->GetDomain(u0, u1, v0, v1);
        for (const double fu : {0.0, 1.0}) {
            for (const double fv : {0.0, 1.0}) {
                const double uv[2] = {u0 + fu * (u1 - u0), v0 + fv * (v1 - v0)};
                std::vector<double> p;
                s.surfaces[k]->EvaluatePoint(uv, p);
                ASSERT_GE(p.size(), 3u);
                const ON_3dPoint corner = FacePoint(face, fu, fv);
                EXPECT_NEAR(p[0], corner.x, 1e-9);
                EXPECT_NEAR(p[1], corner.y, 1e-9);
                EXPECT_NEAR(p[2], corner.z, 1e-9);
            }
        }
    }
}

HevKrRefPtr<HevKrTopBody> BodyOfBrep(const GeometryRef<ON_Brep>& brep) {
    return TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(brep));
}

TEST(FaceStrip, ThreeFacesComeInStripOrderWhateverTheirParametrisation) {
    // Three faces along x, the middle one folded up by 30 degrees about its
    // first edge and the third continuing it in its plane: one crease, one
    // tangent join. Each face is parametrised another way; the faces are
    // added middle first so that the walk does not start at an end.
    const double c = std::cos(kPi / 6), sn = std::sin(kPi / 6);
    const P3 along0{100, 0, 0};
    const P3 along1{100 * c, 0, 100 * sn};
    const P3 across{0, 100, 0};
    const P3 o1{100, 0, 0};
    const P3 o2{100 + 100 * c, 0, 100 * sn};
    struct Case {
        const char* name;
        std::vector<Patch> patches;
    };
    auto neg = [](const P3& v) { return P3{-v[0], -v[1], -v[2]}; };
    auto add = [](const P3& a, const P3& b) { return P3{a[0] + b[0], a[1] + b[1], a[2] + b[2]}; };
    const std::vector<Case> cases = {
        {"u along each", {{o1, along1, across}, {{0, 0, 0}, along0, across}, {o2, along1, across}}},
        {"u across the middle",
         {{o1, across, along1}, {{0, 0, 0}, along0, across}, {o2, along1, across}}},
        {"reversed ends",
         {{o1, along1, across},
          {add({0, 0, 0}, along0), neg(along0), across},
          {add(o2, across), neg(across), along1}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(StripBrep::Build(tc.patches));
        HevKrRefPtr<HevKrTopBody> body = BodyOfBrep(brep);
        const Strip s = StripOf(*body);
        ExpectStripOfTheBrep(s, *brep, false);
        ASSERT_EQ(s.junctions.size(), 2u);
        // One crease and one tangent join, whichever end the strip starts at.
        EXPECT_EQ(std::multiset<int>(s.junctions.begin(), s.junctions.end()), (std::multiset<int>{0, 2}));
    }
}

TEST(FaceStrip, AClosedRingHasAsManyJunctionsAsFaces) {
    // The side faces of a prism over a regular n-gon, the last closing on
    // the first.
    for (const int n : {3, 4, 7}) {
        SCOPED_TRACE(n);
        std::vector<Patch> ring;
        for (int i = 0; i < n; ++i) {
            const double a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            const P3 p0{10 * std::cos(a0), 10 * std::sin(a0), 0};
            const P3 p1{10 * std::cos(a1), 10 * std::sin(a1), 0};
            // Every second face parametrised across the ring.
            if (i % 2 == 0) {
                ring.push_back({p0, {p1[0] - p0[0], p1[1] - p0[1], 0}, {0, 0, 5}});
            } else {
                ring.push_back({p0, {0, 0, 5}, {p1[0] - p0[0], p1[1] - p0[1], 0}});
            }
        }
        GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(StripBrep::Build(ring));
        HevKrRefPtr<HevKrTopBody> body = BodyOfBrep(brep);
        const Strip s = StripOf(*body);
        ExpectStripOfTheBrep(s, *brep, true);
        for (int junction : s.junctions) {
            EXPECT_EQ(junction, 0);
        }
    }
}

TEST(FaceStrip, ALoneFaceIsAStripOfOneAndNothingGivesNothing) {
    GeometryRef<ON_Brep> one =
        GeometryRef<ON_Brep>::Owning(StripBrep::Build({{{0, 0, 0}, {0, 50, 0}, {100, 0, 0}}}));
    const Strip lone = StripOf(*BodyOfBrep(one));
    ASSERT_EQ(lone.faces.size(), 1u);
    EXPECT_EQ(HostFace(lone.faces[0].Get()), one->Face(0));
    ASSERT_EQ(lone.surfaces.size(), 1u);
    EXPECT_TRUE(lone.surfaces[0]);
    EXPECT_EQ(lone.senses, std::vector<int>{1});
    EXPECT_EQ(lone.directions.size(), 1u);
    EXPECT_TRUE(lone.junctions.empty());
    EXPECT_FALSE(lone.closed);

    // An empty body, a body without implementation and a body of a curve
    // give empty lists and an open strip.
    HevKrRefPtr<HevKrTopBody> empty = HevKrMakeRef<HevKrTopBody>();
    HevKrRefPtr<HevKrTopBody> none = HevKrMakeRef<HevKrTopBody>(nullptr);
    GeometryRef<ON_Object> line = GeometryRef<ON_Object>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0),
                                                                                    ON_3dPoint(1, 0, 0)));
    HevKrRefPtr<HevKrTopBody> curve = TopHandleTestSupport::BodyOver(line);
    for (const HevKrTopBody* body : {empty.Get(), none.Get(), curve.Get()}) {
        const Strip s = StripOf(*body);
        EXPECT_TRUE(s.faces.empty());
        EXPECT_TRUE(s.surfaces.empty());
        EXPECT_TRUE(s.senses.empty());
        EXPECT_TRUE(s.directions.empty());
        EXPECT_TRUE(s.junctions.empty());
        EXPECT_FALSE(s.closed);
    }
}

}  // namespace face_strip_test
