// A trimmed face with two holes put onto a new kernel surface: every
// strategy that can run with the host stand-in, the order in which they are
// tried, and the fall-through while the host's retrim and trims answer
// nothing (asked for through the host's test seam).
#include "topology/HevKrBrepConstruction.h"

#include "topology/HevKrBrepTools.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactoryImpl.h"

#include "testing/KrxCurveBruteForce.h"
#include "testing/breps/OrvaneTestBreps.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_offsetsurface.h"

#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The tolerance of the trims' fits and projections.
constexpr double kFittingTolerance = 0.001;

struct Source {
    GeometryRef<ON_Brep> brep;
    HevKrRefPtr<HevKrTopFaceImpl> face;
    HevKrRefPtr<KrxNurbsDiPar> surface;  // the face's surface as a kernel surface
};

Source MakeSource() {
    Source s;
    s.brep = GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles).brep.release());
    s.face = HevKrRefPtr<HevKrTopFaceImpl>::Adopt(
        new HevKrTopFaceImpl(GeometryRef<ON_BrepFace>::Share(s.brep->Face(0), s.brep)));
    s.surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        ONNurbsSurfaceToDiPar(ON_NurbsSurface::Cast(s.brep->Face(0)->SurfaceOf())));
    return s;
}

HevKrRefPtr<KrxNurbsDiPar> CopyOf(const KrxNurbsDiPar& surface) {
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(surface));
}

GeometryRef<ON_BrepFace> FaceOf(const HevKrRefPtr<HevKrTopFaceImpl>& impl) {
    return CastGeometryRef<ON_BrepFace>(impl->GetONObject());
}

HevKrRefPtr<HevKrTopFaceImpl> PutOnSurface(const Source& source, const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                          bool skipParameterPlane = false) {
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(source.face.Get(), false);
    HevKrRefPtr<HevKrTopFaceImpl> out;
    CreateFaceImplOnSurface(factory.Get(), out, nullptr, source.face.Get(), surface, 1, skipParameterPlane);
    return out;
}

// Largest distance from the new face's trims, carried onto its surface, to
// the nearest of the old face's edges (dense samples, golden-section refined).
double TrimDeviationFromOldEdges(const ON_BrepFace& face, const ON_BrepFace& old) {
    std::vector<const ON_BrepEdge*> edges;
    for (int li = 0; li < old.LoopCount(); ++li) {
        for (int ti = 0; ti < old.Loop(li)->TrimCount(); ++ti) {
            edges.push_back(old.Loop(li)->Trim(ti)->Edge());
        }
    }
    double worst = 0.0;
    for (int li = 0; li < face.LoopCount(); ++li) {
        const ON_BrepLoop* loop = face.Loop(li);
        for (int ti = 0; ti < loop->TrimCount(); ++ti) {
            const ON_BrepTrim* trim = loop->Trim(ti);
            const ON_Interval d = trim->Domain();
            for (int k = 0; k <= 24; ++k) {
                const ON_3dPoint uv = trim->PointAt(d[0] + (d[1] - d[0]) * k / 24.0);
                const ON_3dPoint p = face.PointAt(uv.x, uv.y);
                double nearest = 1e59;
                for (const ON_BrepEdge* edge : edges) {
                    const ON_Interval e = edge->Domain();
                    nearest = std::min(nearest, KrxCurveBruteForce::BruteMinimum(
                                                    [&](double t) { return edge->PointAt(t).DistanceTo(p); }, e[0],
                                                    e[1], 200));
                }
                worst = std::max(worst, nearest);
            }
        }
    }
    return worst;
}

// Points of the old face's surface on a grid, classified on the old face
// and, by their closest point, on the new face; points near a boundary are
// left out. Answers the number of points classified differently.
int ClassificationMismatches(const ON_BrepFace& face, const ON_BrepFace& old, int& insideCount) {
    int mismatches = 0;
    insideCount = 0;
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 16; ++j) {
            const double u = i / 16.0;
            const double v = j / 16.0;
            const ON_3dPoint p = old.PointAt(u, v);
            if (!RhinoIsPointOnFace(old, 0.02, true, u, v)) {
                continue;  // off the old face, or too close to its boundary...
            }
            const bool oldInside = RhinoIsPointOnFace(old, 0.02, false, u, v);
            if (oldInside != RhinoIsPointOnFace(old, 1e-9, false, u, v)) {
                continue;  // ...within 0.02 of it
            }
            double s = 0.0;
            double t = 0.0;
            if (!face.GetClosestPoint(p, &s, &t)) {
                ++mismatches;
                continue;
            }
            insideCount += oldInside ? 1 : 0;
            if (RhinoIsPointOnFace(face, 1e-9, false, s, t) != oldInside) {
                ++mismatches;
            }
        }
    }
    return mismatches;
}

int CountLoops(const ON_BrepFace& face, ON_BrepLoop::TYPE type) {
    int n = 0;
    for (int i = 0; i < face.LoopCount(); ++i) {
        n += face.Loop(i)->m_type == type ? 1 : 0;
    }
    return n;
}

void ExpectHolesKept(const ON_BrepFace& face, const ON_BrepFace& old, double tolerance) {
    ASSERT_NE(face.Brep(), nullptr);
    EXPECT_TRUE(face.Brep()->IsValid());
    EXPECT_EQ(face.LoopCount(), 3);
    EXPECT_EQ(CountLoops(face, ON_BrepLoop::outer), 1);
    EXPECT_EQ(CountLoops(face, ON_BrepLoop::inner), 2);
    EXPECT_EQ(face.OuterLoop(), face.Loop(0));
    EXPECT_LT(TrimDeviationFromOldEdges(face, old), tolerance);
    int inside = 0;
    EXPECT_EQ(ClassificationMismatches(face, old, inside), 0);
    EXPECT_GT(inside, 50);
}

TEST(BrepConstructionFaceOnSurface, ParameterPlaneKeepsBothHolesOnTheSameGeometry) {
    zh::ClearPreparedResults();
    Source source = MakeSource();
    // The same surface with one more knot: same geometry, same domain.
    HevKrRefPtr<KrxNurbsDiPar> refined = CopyOf(*source.surface);
    refined->InsertKnot(0.3, 1, 0);
    const int retrims = zh::CallCount(zh::HostOp::RetrimSurface);
    HevKrRefPtr<HevKrTopFaceImpl> result = PutOnSurface(source, refined);
    ASSERT_TRUE(result);
    GeometryRef<ON_BrepFace> face = FaceOf(result);
    ASSERT_TRUE(face);
    EXPECT_EQ(zh::CallCount(zh::HostOp::RetrimSurface), retrims);  // the first strategy held
    ExpectHolesKept(*face, *source.brep->Face(0), 1e-6);
    // The trims are the source's, unchanged in parameter space.
    const ON_BrepFace& old = *source.brep->Face(0);
    for (int li = 0; li < 3; ++li) {
        const ON_BrepLoop* loop = face->Loop(li);
        const ON_BrepLoop* oldLoop = li == 0 ? old.OuterLoop() : old.Loop(li);
        ASSERT_EQ(loop->TrimCount(), oldLoop->TrimCount());
        for (int ti = 0; ti < loop->TrimCount(); ++ti) {
            const ON_Interval d = oldLoop->Trim(ti)->Domain();
            const ON_Interval e = loop->Trim(ti)->Domain();
            for (int k = 0; k <= 8; ++k) {
                const ON_3dPoint a = oldLoop->Trim(ti)->PointAt(d[0] + (d[1] - d[0]) * k / 8.0);
                const ON_3dPoint b = loop->Trim(ti)->PointAt(e[0] + (e[1] - e[0]) * k / 8.0);
                EXPECT_LT(a.DistanceTo(b), 1e-12);
            }
        }
    }
    // The new face is on the new surface (a copy of it), not on the old one.
    EXPECT_NE(face->SurfaceOf(), old.SurfaceOf());
    EXPECT_EQ(ON_NurbsSurface::Cast(face->SurfaceOf())->CVCount(0), 6);
}

TEST(BrepConstructionFaceOnSurface, ProjectionKeepsBothHolesOnAReparametrisedSurface) {
    zh::ClearPreparedResults();
    Source source = MakeSource();
    // Same geometry, domain [0, 2] x [0, 3]: the parameter plane cannot take
    // the old trims, a host whose retrim answers nothing, the trims are projected.
    HevKrRefPtr<KrxNurbsDiPar> stretched = CopyOf(*source.surface);
    stretched->SetDomain(0.0, 2.0, 0.0, 3.0);
    const int retrims = zh::CallCount(zh::HostOp::RetrimSurface);
    zh::PrepareNextResult(zh::HostOp::RetrimSurface, zh::PreparedResult());
    HevKrRefPtr<HevKrTopFaceImpl> result = PutOnSurface(source, stretched);
    EXPECT_EQ(zh::CallCount(zh::HostOp::RetrimSurface), retrims + 1);
    ASSERT_TRUE(result);
    GeometryRef<ON_BrepFace> face = FaceOf(result);
    ASSERT_TRUE(face);
    EXPECT_NEAR(face->Domain(0)[1], 2.0, 1e-12);
    EXPECT_NEAR(face->Domain(1)[1], 3.0, 1e-12);
    ExpectHolesKept(*face, *source.brep->Face(0), kFittingTolerance);
}

// The host's own retrim carries both holes onto the reparametrised surface.
TEST(BrepConstructionFaceOnSurface, HostRetrimKeepsBothHolesOnAReparametrisedSurface) {
    zh::ClearPreparedResults();
    Source source = MakeSource();
    HevKrRefPtr<KrxNurbsDiPar> stretched = CopyOf(*source.surface);
    stretched->SetDomain(0.0, 2.0, 0.0, 3.0);
    const int retrims = zh::CallCount(zh::HostOp::RetrimSurface);
    HevKrRefPtr<HevKrTopFaceImpl> result = PutOnSurface(source, stretched);
    EXPECT_EQ(zh::CallCount(zh::HostOp::RetrimSurface), retrims + 1);
    ASSERT_TRUE(result);
    GeometryRef<ON_BrepFace> face = FaceOf(result);
    ASSERT_TRUE(face);
    EXPECT_NEAR(face->Domain(0)[1], 2.0, 1e-12);
    EXPECT_NEAR(face->Domain(1)[1], 3.0, 1e-12);
    ExpectHolesKept(*face, *source.brep->Face(0), kFittingTolerance);
}

TEST(BrepConstructionFaceOnSurface, LargeTrimGapsGoStraightToTheProjection) {
    zh::ClearPreparedResults();
    Source source = MakeSource();
    // Trim ends 0.05 from one of their vertices: neither the parameter
    // plane nor the host retrim is tried, even on the same surface.
    ON_BrepVertex& vertex = source.brep->m_V[source.brep->Face(0)->OuterLoop()->Trim(0)->m_vi[0]];
    const ON_3dPoint p = vertex.Point();
    vertex.SetPoint(ON_3dPoint(p.x, p.y, p.z + 0.05));
    ASSERT_GT(GetFaceTrimVertexGap(source.brep->Face(0)), 0.01);
    const int retrims = zh::CallCount(zh::HostOp::RetrimSurface);
    HevKrRefPtr<HevKrTopFaceImpl> result = PutOnSurface(source, CopyOf(*source.surface));
    EXPECT_EQ(zh::CallCount(zh::HostOp::RetrimSurface), retrims);
    ASSERT_TRUE(result);
    GeometryRef<ON_BrepFace> face = FaceOf(result);
    ExpectHolesKept(*face, *source.brep->Face(0), kFittingTolerance);
    // Projected (fitted) trims, not copies: the rational circle of the first
    // hole became a polynomial curve.
    bool anyDifference = false;
    const ON_BrepLoop* hole = face->Loop(1);
    const ON_BrepLoop* oldHole = source.brep->Face(0)->Loop(1);
    const ON_Interval d = oldHole->Trim(0)->Domain();
    const ON_Interval e = hole->Trim(0)->Domain();
    for (int k = 0; k <= 8; ++k) {
        const double s = k / 8.0;
        anyDifference = anyDifference || oldHole->Trim(0)->PointAt(d[0] + s * (d[1] - d[0]))
                                                 .DistanceTo(hole->Trim(0)->PointAt(e[0] + s * (e[1] - e[0]))) > 1e-12;
    }
    EXPECT_TRUE(anyDifference);
}

TEST(BrepConstructionFaceOnSurface, SkippingTheParameterPlaneTriesTheHostRetrimFirst) {
    zh::ClearPreparedResults();
    Source source = MakeSource();
    // The host's retrim answers with a brep: that brep's face is the result,
    // and the result owns it.
    ON_Brep* retrimmed = source.brep->SubBrep(1, &source.brep->Face(0)->m_face_index);
    zh::PreparedResult prepared;
    prepared.breps.Append(retrimmed);
    zh::PrepareNextResult(zh::HostOp::RetrimSurface, std::move(prepared));
    HevKrRefPtr<HevKrTopFaceImpl> result = PutOnSurface(source, CopyOf(*source.surface), true);
    ASSERT_TRUE(result);
    GeometryRef<ON_BrepFace> face = FaceOf(result);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Brep(), retrimmed);
    EXPECT_FALSE(face.holder->notOwned);
    // A retrim that gives nothing: the projection still keeps both holes.
    const int retrims = zh::CallCount(zh::HostOp::RetrimSurface);
    zh::PrepareNextResult(zh::HostOp::RetrimSurface, zh::PreparedResult());
    HevKrRefPtr<HevKrTopFaceImpl> projected = PutOnSurface(source, CopyOf(*source.surface), true);
    EXPECT_EQ(zh::CallCount(zh::HostOp::RetrimSurface), retrims + 1);
    ASSERT_TRUE(projected);
    ExpectHolesKept(*FaceOf(projected), *source.brep->Face(0), kFittingTolerance);
}

// A source whose surface has no NURBS form (an offset by 0 of the original),
// so that the projection cannot convert it.
Source MakeOffsetSource(bool reversed) {
    Source s = MakeSource();
    ON_BrepFace& face = s.brep->m_F[0];
    const int si = s.brep->AddSurface(new ON_OffsetSurface(face.SurfaceOf()->DuplicateSurface(), 0.0));
    EXPECT_TRUE(face.ChangeSurface(si));
    face.m_bRev = reversed;
    return s;
}

// Makes every call of op answer failure until the prepared results are cleared: each
// failing answer prepares the next one.
void FailEveryCall(zh::HostOp op) {
    zh::PreparedResult r;
    r.inspect_breps = [op](ON_SimpleArray<ON_Brep*>&) { FailEveryCall(op); };
    zh::PrepareNextResult(op, std::move(r));
}

TEST(BrepConstructionFaceOnSurface, FencesFallThroughToTheUntrimmedFaceWhileTheHostCannotTrim) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        zh::ClearPreparedResults();
        Source source = MakeOffsetSource(reversed);
        HevKrRefPtr<KrxNurbsDiPar> stretched = CopyOf(*source.surface);
        stretched->SetDomain(0.0, 2.0, 0.0, 2.0);
        const int joins = zh::CallCount(zh::HostOp::JoinBreps);
        const int trims = zh::CallCount(zh::HostOp::BrepTrim);
        // A host that cannot retrim nor trim: its retrims, joins and trims answer failure.
        FailEveryCall(zh::HostOp::RetrimSurface);
        FailEveryCall(zh::HostOp::JoinBreps);
        FailEveryCall(zh::HostOp::BrepTrim);
        HevKrRefPtr<HevKrTopFaceImpl> result = PutOnSurface(source, stretched);
        zh::ClearPreparedResults();
        ASSERT_TRUE(result);
        // The fences were raised and offered to the host, which cut nothing.
        EXPECT_GT(zh::CallCount(zh::HostOp::JoinBreps) + zh::CallCount(zh::HostOp::BrepTrim), joins + trims);
        GeometryRef<ON_BrepFace> face = FaceOf(result);
        ASSERT_TRUE(face);
        EXPECT_TRUE(face->Brep()->FaceIsSurface(face->m_face_index));
        EXPECT_EQ(face->LoopCount(), 1);
        EXPECT_EQ(face->m_bRev, reversed);
        // The whole new surface.
        Krx3DPoint expected;
        const double uv[2] = {1.3, 0.4};
        stretched->EvaluatePointTo(uv, expected);
        const ON_3dPoint p = face->PointAt(1.3, 0.4);
        EXPECT_LT(expected.DistanceTo(Krx3DPoint(p.x, p.y, p.z)), 1e-12);
    }
}

// With the host's real trims the fences cut the new surface's untrimmed face
// back to the source face's outline: the result is the source face on the
// stretched parametrisation, its outer loop and both holes, with the same
// area.
TEST(BrepConstructionFaceOnSurface, FencesCutTheUntrimmedFaceThroughTheHost) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        zh::ClearPreparedResults();
        Source source = MakeOffsetSource(reversed);
        HevKrRefPtr<KrxNurbsDiPar> stretched = CopyOf(*source.surface);
        stretched->SetDomain(0.0, 2.0, 0.0, 2.0);
        const int trims = zh::CallCount(zh::HostOp::BrepTrim);
        // A host that cannot retrim: the fences come next.
        FailEveryCall(zh::HostOp::RetrimSurface);
        HevKrRefPtr<HevKrTopFaceImpl> result = PutOnSurface(source, stretched);
        zh::ClearPreparedResults();
        ASSERT_TRUE(result);
        // One trim per loop: the outer one and the two holes.
        EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims + 3);
        GeometryRef<ON_BrepFace> face = FaceOf(result);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->LoopCount(), 3);
        EXPECT_EQ(face->m_bRev, reversed);
        auto original = HevKrRefPtr<HevKrTopFaceImpl>::Adopt(
            new HevKrTopFaceImpl(GeometryRef<ON_BrepFace>::Share(source.brep->Face(0), source.brep)));
        EXPECT_NEAR(result->GetArea(), original->GetArea(), 1e-3 * original->GetArea());
        // A point of the source face lies on the new face.
        const ON_Surface* s0 = source.brep->Face(0)->SurfaceOf();
        const ON_3dPoint inside = s0->PointAt(0.5, 0.2);
        EXPECT_LT(result->ClosestPoint(Krx3DPoint(inside.x, inside.y, inside.z)), 1e-6);
    }
}

// The direction in which the first fence offered to the host runs, at its start.
struct FirstFence {
    bool seen = false;
    ON_3dPoint start;
    ON_3dVector direction;
};

FirstFence CaptureFirstFence(const Source& source, const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    FirstFence fence;
    zh::ClearPreparedResults();
    zh::PreparedResult join;  // no brep: the join still fails
    join.inspect_breps = [&fence](ON_SimpleArray<ON_Brep*>& inputs) {
        const ON_BrepFace* face = inputs.Count() > 0 ? inputs[0]->Face(0) : nullptr;
        if (face == nullptr) {
            return;
        }
        const ON_Interval du = face->Domain(0);
        const double v = face->Domain(1).Mid();
        fence.seen = true;
        fence.start = face->PointAt(du[0], v);
        fence.direction = face->PointAt(du[0] + 1e-3 * du.Length(), v) - fence.start;
        fence.direction.Unitize();
    };
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(join));
    FailEveryCall(zh::HostOp::RetrimSurface);  // so that the fences are raised
    PutOnSurface(source, surface);
    zh::ClearPreparedResults();
    return fence;
}

TEST(BrepConstructionFaceOnSurface, FenceWiresFollowTheLoopsOrTurnWithTheSurfaceNormal) {
    Source source = MakeOffsetSource(false);
    const ON_BrepLoop* outer = source.brep->Face(0)->OuterLoop();
    const ON_BrepTrim* first = outer->Trim(0);
    const ON_BrepTrim* last = outer->Trim(outer->TrimCount() - 1);
    // The edge directions along the loop at its start, in space.
    auto alongTrim = [](const ON_BrepTrim* trim, bool atStart) {
        const ON_BrepEdge* edge = trim->Edge();
        const bool start = atStart != trim->m_bRev3d;
        const double t = start ? edge->Domain()[0] : edge->Domain()[1];
        ON_3dVector d = edge->TangentAt(t);
        return trim->m_bRev3d ? -d : d;
    };
    const ON_3dVector forward = alongTrim(first, true);
    const ON_3dVector backward = -alongTrim(last, false);

    HevKrRefPtr<KrxNurbsDiPar> same = CopyOf(*source.surface);
    same->SetDomain(0.0, 2.0, 0.0, 2.0);
    const FirstFence along = CaptureFirstFence(source, same);
    ASSERT_TRUE(along.seen);
    EXPECT_GT(along.direction * forward, 0.9);

    // A new surface whose normal points the other way: every loop wire reversed.
    HevKrRefPtr<KrxNurbsDiPar> flipped = CopyOf(*same);
    flipped->ReverseU();
    const FirstFence against = CaptureFirstFence(source, flipped);
    ASSERT_TRUE(against.seen);
    EXPECT_LT(against.start.DistanceTo(along.start), 1e-2);
    EXPECT_GT(against.direction * backward, 0.9);
}

TEST(BrepConstructionFaceOnSurface, MissingInputsGiveNothing) {
    Source source = MakeSource();
    HevKrRefPtr<HevKrTopFaceImpl> out = source.face;  // a reused slot is emptied
    CreateFaceImplOnSurface(nullptr, out, nullptr, nullptr, source.surface, 1, false);
    EXPECT_FALSE(out);
    CreateFaceImplOnSurface(nullptr, out, nullptr, source.face.Get(), HevKrRefPtr<KrxNurbsDiPar>(), 1, false);
    EXPECT_FALSE(out);
    HevKrRefPtr<HevKrTopFaceImpl> empty = HevKrRefPtr<HevKrTopFaceImpl>::Adopt(new HevKrTopFaceImpl());
    CreateFaceImplOnSurface(nullptr, out, nullptr, empty.Get(), source.surface, 1, false);
    EXPECT_FALSE(out);
    // A surface with a value that is not finite converts to nothing.
    HevKrRefPtr<KrxNurbsDiPar> bad = CopyOf(*source.surface);
    bad->SetControlPoint(2, 2, Krx3DPoint(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    CreateFaceImplOnSurface(nullptr, out, nullptr, source.face.Get(), bad, 1, false);
    EXPECT_FALSE(out);
    HevKrRefPtr<HevKrTopBodyImpl> body;
    CreateFaceBodyImplFromWire(nullptr, body, nullptr, bad, HevKrRefPtr<KrxWire>::Adopt(new KrxWire()), 1);
    EXPECT_FALSE(body);
    // Only the source's own references remain on its brep.
    EXPECT_EQ(source.brep.UseCount(), 2);
}

}  // namespace
