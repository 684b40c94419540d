// A support face put onto its own surface with parameters that measure length
// keeps what the face was: the same area and boundary, a valid face, its
// trims on the new parameters where its edges are. Compared with the face as
// it was and with the face rebuilt on the same surface by a retrim, on the
// supports the fillet run is timed on (a post in a holed floor, the ring in
// several faces with a seam, a sphere cap, a bicubic pair, the faces of a box
// corner meeting at one vertex, a fold in strips).
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrFilletRescaledFace.h"
#include "operators/fillet/tests/FilletChainPairs.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/breps/OrvaneFilletSupports.h"
#include "topology/HevKrBrepTools.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"

namespace {

class FilletRescaledFace : public UtilityTest::FreshFactoryTest {};

struct Measure {
    bool valid = false;
    double area = 0.0;
    double boundary = 0.0;
};

// The face as a one-face OpenCASCADE shape: its area, the length of its
// edges and the checker's verdict.
Measure MeasureFace(const HevKrTopFace& face) {
    Measure out;
    HevKrTopFaceImpl* impl = face.GetFaceImpl();
    if (impl == nullptr || !impl->GetFace()) return out;
    GeometryRef<ON_Brep> copy;
    CopyFaceAsBrep(copy, impl->GetFace(), impl->GetFace()->m_bRev ? -1 : 1);
    TopoDS_Shape shape;
    if (!copy || !zh::ToShape(*copy, 1e-6, shape)) return out;
    GProp_GProps area, length;
    BRepGProp::SurfaceProperties(shape, area);
    BRepGProp::LinearProperties(shape, length);
    out.valid = BRepCheck_Analyzer(shape).IsValid();
    out.area = area.Mass();
    out.boundary = length.Mass();
    return out;
}

// Every trim's point on the face's surface lies on its edge.
double TrimGapToEdges(const HevKrTopFace& face) {
    const ON_BrepFace* f = face.GetFaceImpl()->GetFace().Get();
    double worst = 0.0;
    for (int li = 0; li < f->LoopCount(); ++li) {
        const ON_BrepLoop* loop = f->Loop(li);
        for (int ti = 0; loop != nullptr && ti < loop->TrimCount(); ++ti) {
            const ON_BrepTrim* trim = loop->Trim(ti);
            const ON_BrepEdge* edge = trim != nullptr ? trim->Edge() : nullptr;
            if (edge == nullptr) continue;
            for (int k = 0; k <= 16; ++k) {
                const double t = trim->Domain().ParameterAt(k / 16.0);
                const ON_3dPoint uv = trim->PointAt(t);
                const ON_3dPoint p = f->SurfaceOf()->PointAt(uv.x, uv.y);
                double s = 0.0;
                if (!edge->GetClosestPoint(p, &s)) return HUGE_VAL;
                worst = std::max(worst, p.DistanceTo(edge->PointAt(s)));
            }
        }
    }
    return worst;
}

// The face moved onto its trimmed surface with new parameters of another
// size and start in each direction, against the face as it was and the face
// rebuilt on the same surface by a retrim (on a whole surface the two agree
// closely). False where the face was left to the retrim.
bool MovesAsTheRetrimDoes(HevKrTopFactory& factory, HevKrConfig* config, const HevKrRefPtr<HevKrTopFace>& face,
                          bool wholeSurface) {
    HevKrRefPtr<KrxNurbsDiPar> trimmed;
    EXPECT_TRUE(face->GetTrimmedSurface(trimmed, true) && trimmed);
    if (!trimmed) return false;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    trimmed->GetDomain(u0, u1, v0, v1);
    const double a = u0 + 3.0, b = a + 41.5 * (u1 - u0), c = v0 - 2.0, d = c + 0.37 * (v1 - v0);
    HevKrRefPtr<HevKrTopFace> fast = FaceOnRescaledOwnSurface(factory, *face, *trimmed, a, b, c, d);
    if (!fast) return false;
    trimmed->SetDomain(a, b, c, d);
    HevKrRefPtr<HevKrTopFace> retrimmed = factory.CreateFaceOnSurface(config, face.Get(), trimmed, 1);
    EXPECT_TRUE(retrimmed);
    if (!retrimmed) return true;

    const ON_Interval du = fast->GetFaceImpl()->GetFace()->SurfaceOf()->Domain(0);
    const ON_Interval dv = fast->GetFaceImpl()->GetFace()->SurfaceOf()->Domain(1);
    EXPECT_NEAR(du[0], a, 1e-9);
    EXPECT_NEAR(du[1], b, 1e-9);
    EXPECT_NEAR(dv[0], c, 1e-9);
    EXPECT_NEAR(dv[1], d, 1e-9);
    EXPECT_EQ(fast->GetFaceImpl()->GetFace()->LoopCount(), face->GetFaceImpl()->GetFace()->LoopCount());
    EXPECT_LE(TrimGapToEdges(*fast), 1e-6);
    // The moved surface is the trimmed one: the same points at the same
    // (new) parameters, searched on a grid across the whole domain.
    double worst = 0.0;
    for (int i = 0; i <= 12; ++i) {
        for (int j = 0; j <= 12; ++j) {
            const double uv[2] = {a + (b - a) * i / 12.0, c + (d - c) * j / 12.0};
            Krx3DPoint p;
            trimmed->EvaluatePointTo(uv, p);
            const ON_3dPoint q = fast->GetFaceImpl()->GetFace()->SurfaceOf()->PointAt(uv[0], uv[1]);
            worst = std::max(worst, std::sqrt((p[0] - q.x) * (p[0] - q.x) + (p[1] - q.y) * (p[1] - q.y) +
                                              (p[2] - q.z) * (p[2] - q.z)));
        }
    }
    EXPECT_LE(worst, 1e-9);

    const Measure before = MeasureFace(*face);
    const Measure after = MeasureFace(*fast);
    const Measure retrim = MeasureFace(*retrimmed);
    EXPECT_TRUE(before.valid);
    EXPECT_TRUE(after.valid);
    EXPECT_NEAR(after.area, before.area, 1e-6 * before.area);
    EXPECT_NEAR(after.boundary, before.boundary, 1e-6 * before.boundary);
    if (wholeSurface) {
        EXPECT_NEAR(after.area, retrim.area, 1e-6 * before.area);
        EXPECT_NEAR(after.boundary, retrim.boundary, 1e-6 * before.boundary);
    }
    // The retrim projects the trims again (on a cut surface within its own
    // approximation): the moved face is at least as near the face as it was.
    EXPECT_LE(std::fabs(after.area - before.area), std::fabs(retrim.area - before.area) + 1e-6 * before.area);
    EXPECT_LE(std::fabs(after.boundary - before.boundary),
              std::fabs(retrim.boundary - before.boundary) + 1e-6 * before.boundary);
    return true;
}

TEST_F(FilletRescaledFace, KeepsTheFacesAreaBoundaryAndEdgesAsTheRetrimDoes) {
    namespace tb = OrvaneTestBreps;
    const tb::FilletPair pairs[] = {tb::PostInHoledFloor(1, 12.0), tb::PostInHoledFloor(4, 12.0),
                                    tb::SphereCapOnFloor(1, 20.0, 10.0), tb::SphereCapOnFloor(4, 20.0, 10.0),
                                    tb::BicubicOnSEdge(), tb::BoxCorner(), tb::Fold(75.0, 3)};
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    ASSERT_TRUE(factory);
    auto config = HevKrMakeRef<HevKrConfig>();
    int moved = 0;
    for (const tb::FilletPair& pair : pairs) {
        const tb::FilletTwins twins = tb::BuildPair(pair);
        for (const tb::Twins* support : {&twins.first, &twins.second}) {
            HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*support->brep);
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            for (std::size_t i = 0; i < faces.size(); ++i) {
                SCOPED_TRACE(testing::Message() << pair.name << ", " << support->name << ", face " << i);
                if (MovesAsTheRetrimDoes(*factory, config.Get(), faces[i], true)) ++moved;
            }
        }
    }
    // Every support face of these pairs is its whole surface trimmed: each is moved.
    EXPECT_GT(moved, 20);
}

// A face trimmed to part of its surface (holes, a trimmed plate, the sides
// a fillet run has cut back) is moved onto the same cut of its own surface:
// the trimmed surface is that cut, and the trims keep their parameters on it.
TEST_F(FilletRescaledFace, MovesAFaceOnPartOfItsSurfaceOntoThatPart) {
    namespace tb = OrvaneTestBreps;
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    ASSERT_TRUE(factory);
    auto config = HevKrMakeRef<HevKrConfig>();
    int parts = 0;
    for (tb::Kind kind : tb::AllKinds()) {
        const tb::Twins twins = tb::Make(kind);
        HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*twins.brep);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            SCOPED_TRACE(testing::Message() << tb::KindName(kind) << ", face " << i);
            HevKrRefPtr<KrxNurbsDiPar> trimmed;
            ASSERT_TRUE(faces[i]->GetTrimmedSurface(trimmed, true) && trimmed);
            double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
            trimmed->GetDomain(u0, u1, v0, v1);
            const ON_Surface* own = faces[i]->GetFaceImpl()->GetFace()->SurfaceOf();
            const bool part = std::fabs(own->Domain(0)[0] - u0) + std::fabs(own->Domain(0)[1] - u1) +
                                  std::fabs(own->Domain(1)[0] - v0) + std::fabs(own->Domain(1)[1] - v1) >
                              1e-9;
            const bool moved = MovesAsTheRetrimDoes(*factory, config.Get(), faces[i], !part);
            if (part && ON_NurbsSurface::Cast(own) != nullptr) {
                EXPECT_TRUE(moved);
                ++parts;
            }
        }
    }
    EXPECT_GT(parts, 0);
}

// A trimmed surface of another form than the face's own, whole or cut,
// leaves the face to the retrim: a bilinear plate for a bicubic face.
TEST_F(FilletRescaledFace, LeavesAFaceWithAnotherSurfaceToTheRetrim) {
    namespace tb = OrvaneTestBreps;
    const tb::FilletTwins twins = tb::BuildPair(tb::BicubicOnSEdge());
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*twins.first.brep);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_FALSE(faces.empty());
    auto plate = UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0});
    EXPECT_FALSE(FaceOnRescaledOwnSurface(*HevKrTopFactory::Instance(), *faces[0], *plate, 0.0, 10.0, 0.0, 10.0));
}

// The same brep, element for element where the run reads it: the surface's
// points on a grid, each trim's and edge's points and each vertex, bit for
// bit.
void SameOneFaceBrep(const ON_Brep& a, const ON_Brep& b) {
    ASSERT_EQ(a.m_F.Count(), b.m_F.Count());
    ASSERT_EQ(a.m_L.Count(), b.m_L.Count());
    ASSERT_EQ(a.m_T.Count(), b.m_T.Count());
    ASSERT_EQ(a.m_E.Count(), b.m_E.Count());
    ASSERT_EQ(a.m_V.Count(), b.m_V.Count());
    for (int fi = 0; fi < a.m_F.Count(); ++fi) {
        const ON_Surface* x = a.m_F[fi].SurfaceOf();
        const ON_Surface* y = b.m_F[fi].SurfaceOf();
        ASSERT_TRUE(x != nullptr && y != nullptr);
        EXPECT_EQ(a.m_F[fi].m_bRev, b.m_F[fi].m_bRev);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(x->Domain(k)[0], y->Domain(k)[0]);
            EXPECT_EQ(x->Domain(k)[1], y->Domain(k)[1]);
        }
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 8; ++j) {
                const double u = x->Domain(0).ParameterAt(i / 8.0), v = x->Domain(1).ParameterAt(j / 8.0);
                EXPECT_EQ(x->PointAt(u, v).DistanceTo(y->PointAt(u, v)), 0.0);
            }
        }
    }
    for (int ti = 0; ti < a.m_T.Count(); ++ti) {
        const ON_BrepTrim &x = a.m_T[ti], &y = b.m_T[ti];
        EXPECT_EQ(x.m_ei, y.m_ei);
        EXPECT_EQ(x.m_li, y.m_li);
        EXPECT_EQ(x.m_type, y.m_type);
        EXPECT_EQ(x.m_iso, y.m_iso);
        EXPECT_EQ(x.Domain()[0], y.Domain()[0]);
        EXPECT_EQ(x.Domain()[1], y.Domain()[1]);
        for (int k = 0; k <= 16; ++k) {
            const double t = x.Domain().ParameterAt(k / 16.0);
            EXPECT_EQ(x.PointAt(t).DistanceTo(y.PointAt(t)), 0.0);
        }
    }
    for (int ei = 0; ei < a.m_E.Count(); ++ei) {
        const ON_BrepEdge &x = a.m_E[ei], &y = b.m_E[ei];
        EXPECT_EQ(x.m_vi[0], y.m_vi[0]);
        EXPECT_EQ(x.m_vi[1], y.m_vi[1]);
        EXPECT_EQ(x.m_tolerance, y.m_tolerance);
        for (int k = 0; k <= 16; ++k) {
            const double t = x.Domain().ParameterAt(k / 16.0);
            EXPECT_EQ(x.PointAt(t).DistanceTo(y.PointAt(t)), 0.0);
        }
    }
    for (int vi = 0; vi < a.m_V.Count(); ++vi) EXPECT_EQ(a.m_V[vi].Point().DistanceTo(b.m_V[vi].Point()), 0.0);
}

// A support's faces moved onto their own surfaces one by one with one look
// at the support's brep for all of them (as the run prepares its supports)
// are the faces moved with a fresh copy of each face: on chains cut into
// strips (folds at 60 and 120 degrees, a floor under a cylindrical wall, a
// bicubic pair, in 4 and 16 strips) and a ring in 16 faces, every face of
// both supports, at the parameters the run gives them and at others.
TEST_F(FilletRescaledFace, FacesMovedWithOneLookAtTheirSupportAreTheFacesMovedOneByOne) {
    namespace tb = OrvaneTestBreps;
    std::vector<tb::FilletPair> pairs;
    for (int strips : {4, 16}) {
        pairs.push_back(tb::Fold(60.0, strips));
        pairs.push_back(tb::Fold(120.0, strips));
        pairs.push_back(fillet_chain_pairs::PairInStrips(fillet_chain_pairs::FloorAndCylinderWall(40.0), strips));
        pairs.push_back(fillet_chain_pairs::PairInStrips(tb::BicubicOnSEdge(), strips));
    }
    pairs.push_back(tb::PostInHoledFloor(16, 12.0));
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    ASSERT_TRUE(factory);
    int compared = 0;
    for (const tb::FilletPair& pair : pairs) {
        const tb::FilletTwins twins = tb::BuildPair(pair);
        for (const tb::Twins* support : {&twins.first, &twins.second}) {
            HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*support->brep);
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            ASSERT_FALSE(faces.empty());
            const ON_Brep* brep = faces[0]->GetFaceImpl()->GetFace()->Brep();
            ASSERT_NE(brep, nullptr);
            const ON_BrepFaceCopies copies(*brep);
            for (std::size_t i = 0; i < faces.size(); ++i) {
                SCOPED_TRACE(testing::Message() << pair.name << ", " << support->name << ", face " << i);
                HevKrRefPtr<KrxNurbsDiPar> trimmed;
                ASSERT_TRUE(faces[i]->GetTrimmedSurface(trimmed, true) && trimmed);
                double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
                trimmed->GetDomain(u0, u1, v0, v1);
                for (const double scale : {1.0, 7.25}) {
                    const double a = u0 + 0.5, b = a + scale * (u1 - u0), c = v0 - 1.0, d = c + scale * (v1 - v0);
                    HevKrRefPtr<HevKrTopFace> once = FaceOnRescaledOwnSurface(*factory, *faces[i], *trimmed, a, b, c, d,
                                                                              &copies);
                    HevKrRefPtr<HevKrTopFace> each = FaceOnRescaledOwnSurface(*factory, *faces[i], *trimmed, a, b, c, d);
                    ASSERT_EQ(static_cast<bool>(once), static_cast<bool>(each));
                    if (!once) continue;
                    const ON_Brep* x = once->GetFaceImpl()->GetFace()->Brep();
                    const ON_Brep* y = each->GetFaceImpl()->GetFace()->Brep();
                    ASSERT_TRUE(x != nullptr && y != nullptr);
                    SameOneFaceBrep(*x, *y);
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 300);
}

}  // namespace

