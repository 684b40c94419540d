// The border twin: a brep converted once keeps its OpenCASCADE shape, and later
// operations use it only while the brep is, bit for bit, what was converted. Checked
// against fresh conversions after random sequences of operations and of the direct
// edits the plug-in makes (flags, control points, vertices, knots, deleted faces),
// against uncached runs of every operation (results equal to the byte), and with
// readers on several threads.
#include "platform/host/algorithms/src/zh_border_ops.h"
#include "platform/host/algorithms/src/zh_border_ops2.h"
#include "platform/host/algorithms/tests/BorderTestSupport.h"

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/zh_object_io.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <BRep_Tool.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

// Named, so that its helpers do not meet the other border tests' in a unity batch.
namespace twintest {
namespace {

// ---------------------------------------------------------------------------
// A shape and its index maps written out as numbers, in the maps' order: what a
// later operation reads of a converted brep (topology, orientations, geometry,
// tolerances and flags). Two conversions of the same brep give the same numbers.

struct ShapeDump {
    std::vector<double> v;
    void Put(double x) { v.push_back(x); }
    void Put(const gp_Pnt& p)
    {
        Put(p.X());
        Put(p.Y());
        Put(p.Z());
    }
};

template <class Curve>
void DumpKnots(ShapeDump& d, const Curve& c)
{
    d.Put(c.Degree());
    d.Put(c.NbKnots());
    for (int i = 1; i <= c.NbKnots(); ++i) {
        d.Put(c.Knot(i));
        d.Put(c.Multiplicity(i));
    }
    d.Put(c.IsRational() ? 1 : 0);
    d.Put(c.NbPoles());
}

void DumpCurve(ShapeDump& d, const Handle(Geom_Curve)& c)
{
    Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(c);
    if (b.IsNull()) return d.Put(c.IsNull() ? -1 : -2);
    DumpKnots(d, *b);
    for (int i = 1; i <= b->NbPoles(); ++i) {
        d.Put(b->Pole(i));
        d.Put(b->Weight(i));
    }
}

void DumpCurve2d(ShapeDump& d, const Handle(Geom2d_Curve)& c)
{
    Handle(Geom2d_BSplineCurve) b = Handle(Geom2d_BSplineCurve)::DownCast(c);
    if (b.IsNull()) return d.Put(c.IsNull() ? -1 : -2);
    DumpKnots(d, *b);
    for (int i = 1; i <= b->NbPoles(); ++i) {
        d.Put(b->Pole(i).X());
        d.Put(b->Pole(i).Y());
        d.Put(b->Weight(i));
    }
}

void DumpSurface(ShapeDump& d, const Handle(Geom_Surface)& s)
{
    Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(s);
    if (b.IsNull()) return d.Put(s.IsNull() ? -1 : -2);
    d.Put(b->UDegree());
    d.Put(b->VDegree());
    for (int i = 1; i <= b->NbUKnots(); ++i) {
        d.Put(b->UKnot(i));
        d.Put(b->UMultiplicity(i));
    }
    for (int i = 1; i <= b->NbVKnots(); ++i) {
        d.Put(b->VKnot(i));
        d.Put(b->VMultiplicity(i));
    }
    for (int i = 1; i <= b->NbUPoles(); ++i)
        for (int j = 1; j <= b->NbVPoles(); ++j) {
            d.Put(b->Pole(i, j));
            d.Put(b->Weight(i, j));
        }
}

int IndexOf(const std::vector<TopoDS_Edge>& edges, const TopoDS_Shape& e)
{
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (!edges[i].IsNull() && edges[i].IsSame(e)) return static_cast<int>(i);
    return -1;
}

int IndexOf(const std::vector<TopoDS_Vertex>& vertices, const TopoDS_Shape& v)
{
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (!vertices[i].IsNull() && vertices[i].IsSame(v)) return static_cast<int>(i);
    return -1;
}

ShapeDump Dump(const TopoDS_Shape& shape, const zh::ShapeIndexMaps& m)
{
    ShapeDump d;
    d.Put(shape.IsNull() ? -1 : static_cast<int>(shape.ShapeType()));
    for (TopAbs_ShapeEnum t : {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_WIRE, TopAbs_FACE, TopAbs_SHELL}) {
        TopTools_IndexedMapOfShape all;
        TopExp::MapShapes(shape, t, all);
        d.Put(all.Extent());
    }
    d.Put(static_cast<double>(m.vertices.size()));
    for (const TopoDS_Vertex& V : m.vertices) {
        if (V.IsNull()) {
            d.Put(-1);
            continue;
        }
        d.Put(BRep_Tool::Pnt(V));
        d.Put(BRep_Tool::Tolerance(V));
    }
    d.Put(static_cast<double>(m.edges.size()));
    for (const TopoDS_Edge& E : m.edges) {
        if (E.IsNull()) {
            d.Put(-1);
            continue;
        }
        d.Put(static_cast<int>(E.Orientation()));
        double f = 0.0, l = 0.0;
        DumpCurve(d, BRep_Tool::Curve(E, f, l));
        d.Put(f);
        d.Put(l);
        d.Put(BRep_Tool::Tolerance(E));
        d.Put(BRep_Tool::SameParameter(E) ? 1 : 0);
        d.Put(BRep_Tool::SameRange(E) ? 1 : 0);
        for (TopoDS_Iterator it(E, false); it.More(); it.Next()) {
            d.Put(IndexOf(m.vertices, it.Value()));
            d.Put(static_cast<int>(it.Value().Orientation()));
        }
    }
    d.Put(static_cast<double>(m.faces.size()));
    for (const TopoDS_Face& F : m.faces) {
        if (F.IsNull()) {
            d.Put(-1);
            continue;
        }
        d.Put(static_cast<int>(F.Orientation()));
        DumpSurface(d, BRep_Tool::Surface(F));
        d.Put(BRep_Tool::Tolerance(F));
        TopLoc_Location loc;
        d.Put(BRep_Tool::Triangulation(F, loc).IsNull() ? 0 : 1);
        const TopoDS_Face fwd = TopoDS::Face(F.Oriented(TopAbs_FORWARD));
        for (TopoDS_Iterator w(fwd, false); w.More(); w.Next()) {
            d.Put(static_cast<int>(w.Value().Orientation()));
            for (TopoDS_Iterator it(w.Value(), false); it.More(); it.Next()) {
                const TopoDS_Edge E = TopoDS::Edge(it.Value());
                d.Put(IndexOf(m.edges, E));
                d.Put(static_cast<int>(E.Orientation()));
                d.Put(BRep_Tool::Degenerated(E) ? 1 : 0);
                double f = 0.0, l = 0.0;
                DumpCurve2d(d, BRep_Tool::CurveOnSurface(E, fwd, f, l));
                d.Put(f);
                d.Put(l);
            }
        }
    }
    return d;
}

// Equal numbers: the same count, each within 1e-12 (relative to its size above 1).
::testing::AssertionResult SameDump(const ShapeDump& a, const ShapeDump& b)
{
    if (a.v.size() != b.v.size())
        return ::testing::AssertionFailure() << "sizes " << a.v.size() << " and " << b.v.size();
    for (std::size_t i = 0; i < a.v.size(); ++i)
        if (!(std::fabs(a.v[i] - b.v[i]) <= 1e-12 * std::max(1.0, std::fabs(a.v[i]))))
            return ::testing::AssertionFailure() << "entry " << i << ": " << a.v[i] << " and " << b.v[i];
    return ::testing::AssertionSuccess();
}

// What the cached conversion answers for brep, against a conversion from scratch:
// both fail, or both give the same shape.
::testing::AssertionResult TwinIsFresh(const ON_Brep& brep, double tol)
{
    TopoDS_Shape cached, fresh;
    zh::ShapeIndexMaps cm, fm;
    const bool a = zh::ToShapeCached(brep, tol, cached, &cm);
    const bool b = zh::ToShape(brep, tol, fresh, &fm);
    if (a != b) return ::testing::AssertionFailure() << "cached " << a << ", fresh " << b;
    if (!a) return ::testing::AssertionSuccess();
    return SameDump(Dump(cached, cm), Dump(fresh, fm));
}

// ---------------------------------------------------------------------------
// Bodies

// A waved bicubic patch of n x n control points over [x0, x0 + 1] x [0, 1].
ON_NurbsSurface Waved(int n, double x0)
{
    ON_NurbsSurface s(3, false, 4, 4, n, n);
    s.MakeClampedUniformKnotVector(0, 1.0 / (n - 3));
    s.MakeClampedUniformKnotVector(1, 1.0 / (n - 3));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = x0 + static_cast<double>(i) / (n - 1), y = static_cast<double>(j) / (n - 1);
            s.SetCV(i, j, ON_3dPoint(x, y, 0.05 * std::sin(3.0 * x) * std::cos(2.0 * y)));
        }
    return s;
}

std::unique_ptr<ON_Brep> WavedFace(double x0)
{
    auto b = std::make_unique<ON_Brep>();
    b->NewFace(Waved(6, x0));
    b->SetTolerancesBoxesAndFlags();
    return b;
}

std::unique_ptr<ON_Brep> Fence(double x0)
{
    return bordertest::Quad(ON_3dPoint(x0, -0.5, -1), ON_3dPoint(x0, 1.5, -1), ON_3dPoint(x0, -0.5, 1),
                            ON_3dPoint(x0, 1.5, 1));
}

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const ON_Object& o)
{
    zh::MemoryArchive a;
    EXPECT_TRUE(zh::WriteObject(a, o));
    return a.Buffer();
}

void DropTwins(std::initializer_list<const ON_Brep*> breps)
{
    for (const ON_Brep* b : breps) b->BorderTwin().Drop();
}

// ---------------------------------------------------------------------------
// The stand-in edits of the randomized test: each changes something the conversion
// reads, the way the plug-in's own code writes the public fields.

using Edit = std::function<bool(ON_Brep&, std::mt19937&)>;

template <class T>
T& Pick(zh::BrepComponentArray<T>& a, std::mt19937& rng)
{
    return a[std::uniform_int_distribution<int>(0, a.Count() - 1)(rng)];
}

const std::vector<std::pair<const char*, Edit>>& Edits()
{
    static const std::vector<std::pair<const char*, Edit>> edits = {
        {"flip a face's m_bRev",
         [](ON_Brep& b, std::mt19937& rng) {
             if (b.m_F.Count() == 0) return false;
             ON_BrepFace& f = Pick(b.m_F, rng);
             f.m_bRev = !f.m_bRev;
             return true;
         }},
        {"move a control point",
         [](ON_Brep& b, std::mt19937& rng) {
             if (b.m_S.Count() == 0) return false;
             auto* s = ON_NurbsSurface::Cast(b.m_S[std::uniform_int_distribution<int>(0, b.m_S.Count() - 1)(rng)]);
             if (!s) return false;
             const int i = std::uniform_int_distribution<int>(0, s->CVCount(0) - 1)(rng);
             const int j = std::uniform_int_distribution<int>(0, s->CVCount(1) - 1)(rng);
             s->CV(i, j)[2] += 1e-4;
             return true;
         }},
        {"move a vertex",
         [](ON_Brep& b, std::mt19937& rng) {
             if (b.m_V.Count() == 0) return false;
             ON_BrepVertex& v = Pick(b.m_V, rng);
             v.point.z += 2e-5;
             return true;
         }},
        {"reverse a trim's m_bRev3d",
         [](ON_Brep& b, std::mt19937& rng) {
             if (b.m_T.Count() == 0) return false;
             ON_BrepTrim& t = Pick(b.m_T, rng);
             t.m_bRev3d = !t.m_bRev3d;
             return true;
         }},
        {"change a knot",
         [](ON_Brep& b, std::mt19937& rng) {
             for (int k = 0; k < b.m_S.Count(); ++k) {
                 auto* s = ON_NurbsSurface::Cast(b.m_S[k]);
                 if (!s) continue;
                 const int dir = std::uniform_int_distribution<int>(0, 1)(rng);
                 std::vector<double>& kn = s->m_knot[dir];
                 // An interior knot moved a little, keeping the order of the knots.
                 for (std::size_t i = 1; i + 1 < kn.size(); ++i)
                     if (kn[i - 1] < kn[i] && kn[i] < kn[i + 1]) {
                         kn[i] += 0.01 * (kn[i + 1] - kn[i]);
                         return true;
                     }
             }
             // No interior knot: the first 2-D curve's end knots scaled instead.
             for (int k = 0; k < b.m_C2.Count(); ++k)
                 if (auto* c = ON_NurbsCurve::Cast(b.m_C2[k])) {
                     c->m_knot.back() += 1e-9;
                     return true;
                 }
             return false;
         }},
        {"delete a face",
         [](ON_Brep& b, std::mt19937& rng) {
             if (b.m_F.Count() < 2) return false;
             b.DeleteFace(Pick(b.m_F, rng), true);
             if (std::uniform_int_distribution<int>(0, 1)(rng)) b.Compact();
             return true;
         }},
    };
    return edits;
}

// A fresh pool body: two joined faces, two waved faces side by side, a box.
std::unique_ptr<ON_Brep> PoolBody(int kind)
{
    switch (kind % 3) {
    case 0:
        return bordertest::TwoFaces();
    case 1: {
        // Two waved faces side by side in one brep (not joined).
        auto b = WavedFace(0.0);
        b->NewFace(Waved(6, 1.2));
        b->SetTolerancesBoxesAndFlags();
        return b;
    }
    default:
        return bordertest::Box(1.0, 1.0, 1.0);
    }
}

}  // namespace

// After every step of random sequences of trims, splits, joins, offsets, intersections,
// copies and direct edits of the same bodies, the cached conversion of every body
// equals a conversion from scratch, and the twins were used in between.
TEST(BorderTwin, StaysInStepThroughRandomOperationsAndDirectEdits)
{
    const zh::BorderTwinCounts before = zh::BorderTwinCountsSoFar();
    // One tolerance per sequence: the checks then meet each body's twin as the last
    // operation left it (a check at another tolerance would replace it first).
    for (unsigned seed : {1u, 2u, 3u, 6u}) {
        const double tol = seed % 2 ? 0.001 : 0.01;
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::vector<std::unique_ptr<ON_Brep>> pool;
        for (int k = 0; k < 3; ++k) pool.push_back(PoolBody(k));
        int succeeded = 0;
        const auto fence = Fence(0.63);
        // A tilted plane through every pool body.
        const auto plane = bordertest::Quad(ON_3dPoint(-1, -1, -0.4), ON_3dPoint(3, -1, 0.8),
                                            ON_3dPoint(-1, 2, -0.4), ON_3dPoint(3, 2, 0.8));
        for (int step = 0; step < 24; ++step) {
            const std::size_t k = std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng);
            ON_Brep& body = *pool[k];
            const int what = std::uniform_int_distribution<int>(0, 9)(rng);
            std::string done;
            ON_SimpleArray<ON_Brep*> out;
            ON_SimpleArray<ON_Curve*> curves;
            if (!body.IsValid() && what >= 5) {
                // An edit left the body invalid: a new body takes its place (the check
                // after the edit has seen the invalid one).
                pool[k] = PoolBody(step);
                done = "new body";
            } else if (what == 0) {
                done = "split";
                zh::border::Split(body, *fence, tol, out, nullptr);
            } else if (what == 1) {
                done = "trim";
                zh::border::Trim(body, fence.get(), nullptr, tol, out, nullptr, nullptr);
            } else if (what == 2) {
                done = "join";
                ON_SimpleArray<ON_Brep*> in;
                for (auto& b : pool) in.Append(b.get());
                zh::border::JoinMany(in, out, tol);
            } else if (what == 3) {
                done = "offset";
                zh::border::OffsetBrep(body, 0.05, tol, out);
            } else if (what == 4) {
                done = "intersect";
                zh::border::IntersectBreps(body, *plane, tol, curves, nullptr);
            } else if (what == 5) {
                done = "copy";
                pool[(k + 1) % pool.size()] = std::make_unique<ON_Brep>(body);
            } else if (what == 6) {
                // A trim result replaces its body (a brep made by the border).
                done = "replace by a trim";
                const ON_Plane cut(ON_3dPoint(0.4, 0, 0), ON_3dVector(1, 0, 0));
                zh::border::Trim(body, nullptr, &cut, tol, out, nullptr, nullptr);
                if (out.Count() > 0) {
                    pool[k].reset(out[0]);
                    out.Remove(0);
                }
            } else {
                const auto& edit = Edits()[std::uniform_int_distribution<std::size_t>(0, Edits().size() - 1)(rng)];
                done = edit.first;
                if (!edit.second(body, rng)) done += " (nothing to edit)";
            }
            if (out.Count() > 0 || curves.Count() > 0) ++succeeded;
            bordertest::DeleteAll(out);
            bordertest::DeleteAll(curves);
            SCOPED_TRACE("step " + std::to_string(step) + ": " + done + " on body " + std::to_string(k));
            for (std::size_t j = 0; j < pool.size(); ++j) EXPECT_TRUE(TwinIsFresh(*pool[j], tol)) << "body " << j;
        }
        // The sequences are of operations that mostly work (edits spoil some bodies).
        EXPECT_GE(succeeded, 4);
        std::printf("seed %u: %d operations gave results\n", seed, succeeded);
    }
    const zh::BorderTwinCounts after = zh::BorderTwinCountsSoFar();
    EXPECT_GT(after.hits, before.hits);
    EXPECT_GT(after.misses, before.misses);
}

// The check above can see a stale twin: for every kind of edit, the shape converted
// before it differs from a conversion after it, while the cached conversion of the
// edited brep (which carries the old twin) is the new one.
TEST(BorderTwin, EveryEditMakesTheOldTwinDifferFromAFreshConversion)
{
    for (const auto& edit : Edits()) {
        SCOPED_TRACE(edit.first);
        std::mt19937 rng(7);
        std::unique_ptr<ON_Brep> b = PoolBody(1);
        ASSERT_GE(b->m_F.Count(), 2);
        TopoDS_Shape old;
        zh::ShapeIndexMaps oldMaps;
        ASSERT_TRUE(zh::ToShapeCached(*b, 0.001, old, &oldMaps));
        const ShapeDump before = Dump(old, oldMaps);
        ASSERT_TRUE(edit.second(*b, rng));
        TopoDS_Shape fresh;
        zh::ShapeIndexMaps freshMaps;
        if (zh::ToShape(*b, 0.001, fresh, &freshMaps)) {
            EXPECT_FALSE(SameDump(before, Dump(fresh, freshMaps)));
        }
        EXPECT_TRUE(TwinIsFresh(*b, 0.001));
    }
}

// The twin answers only for what it was made from: the same brep again uses it, the
// other tolerance converts afresh, and a copy shares it until one of the two changes.
TEST(BorderTwin, AnswersForTheSameContentAndToleranceOnly)
{
    std::unique_ptr<ON_Brep> b = bordertest::TwoFaces();
    TopoDS_Shape s1, s2, s3;
    ASSERT_TRUE(zh::ToShapeCached(*b, 0.001, s1));
    zh::BorderTwinCounts c0 = zh::BorderTwinCountsSoFar();
    ASSERT_TRUE(zh::ToShapeCached(*b, 0.001, s2));
    EXPECT_TRUE(s1.IsSame(s2));
    EXPECT_EQ(zh::BorderTwinCountsSoFar().hits, c0.hits + 1);
    ASSERT_TRUE(zh::ToShapeCached(*b, 0.01, s3));
    EXPECT_FALSE(s3.IsSame(s1));
    EXPECT_GT(zh::BorderTwinImageWords(*b), 0u);

    ON_Brep copy(*b);
    TopoDS_Shape sc;
    ASSERT_TRUE(zh::ToShapeCached(copy, 0.01, sc));
    EXPECT_TRUE(sc.IsSame(s3));  // shared with its source
    copy.m_F[0].m_bRev = !copy.m_F[0].m_bRev;
    TopoDS_Shape edited, original;
    ASSERT_TRUE(zh::ToShapeCached(copy, 0.01, edited));
    ASSERT_TRUE(zh::ToShapeCached(*b, 0.01, original));
    EXPECT_FALSE(edited.IsSame(s3));
    EXPECT_TRUE(original.IsSame(s3));  // the source keeps its own twin
    EXPECT_TRUE(TwinIsFresh(copy, 0.01));
    EXPECT_TRUE(TwinIsFresh(*b, 0.01));

    // A brep that no longer converts loses its twin and fails as a fresh conversion does.
    copy.m_V[0].point.x = std::nan("");
    TopoDS_Shape failed;
    EXPECT_FALSE(zh::ToShapeCached(copy, 0.01, failed));
    EXPECT_TRUE(failed.IsNull());
    EXPECT_EQ(zh::BorderTwinImageWords(copy), 0u);
    b->Destroy();
    EXPECT_EQ(zh::BorderTwinImageWords(*b), 0u);
}

// Every operation with its inputs' twins gives, to the byte, what it gives with none
// (the first run converts, the second uses the twins, the third converts again).
TEST(BorderTwin, OperationsOnTwinsGiveTheUncachedResultsToTheByte)
{
    std::unique_ptr<ON_Brep> body = WavedFace(0.0);
    std::unique_ptr<ON_Brep> fence = Fence(0.63);
    std::unique_ptr<ON_Brep> neighbour = WavedFace(1.0);
    std::unique_ptr<ON_Brep> plane = bordertest::PlaneFace(-1.0, 3.0, -1.0, 2.0, 0.02);
    // The retrim of the face with two holes onto its surface lifted a little.
    const OrvaneTestBreps::Twins holed = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    std::unique_ptr<ON_Surface> lifted(holed.brep->m_F[0].SurfaceOf()->DuplicateSurface());
    lifted->Transform(ON_Xform::TranslationTransformation(ON_3dVector(0.0, 0.0, 0.0002)));
    auto run = [&]() {
        std::vector<Bytes> out;
        ON_SimpleArray<ON_Brep*> pieces;
        EXPECT_TRUE(zh::border::Split(*body, *fence, 0.001, pieces, nullptr)) << zh::border::LastReport().why;
        EXPECT_EQ(zh::border::Trim(*body, fence.get(), nullptr, 0.001, pieces, nullptr, nullptr), 1);
        const ON_Plane cut(ON_3dPoint(0.4, 0, 0), ON_3dVector(1, 0, 0));
        EXPECT_EQ(zh::border::Trim(*body, nullptr, &cut, 0.001, pieces, nullptr, nullptr), 1);
        ON_SimpleArray<ON_Brep*> in;
        in.Append(body.get());
        in.Append(neighbour.get());
        EXPECT_TRUE(zh::border::JoinMany(in, pieces, 0.01));
        EXPECT_TRUE(zh::border::OffsetBrep(*body, 0.05, 0.001, pieces));
        ON_Brep* retrimmed = zh::border::RetrimSurface(holed.brep->m_F[0], *lifted, 0.001);
        EXPECT_NE(retrimmed, nullptr);
        if (retrimmed) pieces.Append(retrimmed);
        for (int i = 0; i < pieces.Count(); ++i) out.push_back(BytesOf(*pieces[i]));
        bordertest::DeleteAll(pieces);
        ON_SimpleArray<ON_Curve*> curves;
        EXPECT_TRUE(zh::border::IntersectBreps(*body, *plane, 0.001, curves, nullptr));
        // A curve above the body projected down onto it, and points along the same line.
        ON_NurbsCurve above(3, false, 4, 4);
        for (int i = 0; i < 4; ++i) above.SetCV(i, ON_3dPoint(0.1 + 0.25 * i, 0.2 + 0.2 * (i % 2), 2.0));
        above.MakeClampedUniformKnotVector(1.0);
        ON_SimpleArray<const ON_Brep*> targets;
        targets.Append(body.get());
        ON_SimpleArray<const ON_Curve*> toProject;
        toProject.Append(&above);
        ON_SimpleArray<int> bi, ci;
        EXPECT_TRUE(zh::border::ProjectCurvesToBreps(targets, toProject, ON_3dVector(0, 0, -1), curves, bi, ci, 0.001));
        for (int i = 0; i < curves.Count(); ++i) out.push_back(BytesOf(*curves[i]));
        bordertest::DeleteAll(curves);
        ON_3dPointArray points, hits;
        points.Append(ON_3dPoint(0.3, 0.4, 2.0));
        points.Append(ON_3dPoint(0.7, 0.6, 2.0));
        ON_SimpleArray<int> pi;
        EXPECT_TRUE(zh::border::ProjectPointsToBreps(targets, points, ON_3dVector(0, 0, -1), hits, pi, 0.001));
        for (int i = 0; i < hits.Count(); ++i)
            for (double c : {hits[i].x, hits[i].y, hits[i].z}) {
                const auto* b = reinterpret_cast<const std::uint8_t*>(&c);
                out.push_back(Bytes(b, b + sizeof c));
            }
        return out;
    };
    DropTwins({body.get(), fence.get(), neighbour.get(), plane.get(), holed.brep.get()});
    const zh::BorderTwinCounts c0 = zh::BorderTwinCountsSoFar();
    const std::vector<Bytes> cold = run();
    const zh::BorderTwinCounts c1 = zh::BorderTwinCountsSoFar();
    const std::vector<Bytes> warm = run();
    const zh::BorderTwinCounts c2 = zh::BorderTwinCountsSoFar();
    DropTwins({body.get(), fence.get(), neighbour.get(), plane.get(), holed.brep.get()});
    const std::vector<Bytes> again = run();
    EXPECT_GE(cold.size(), 9u);
    EXPECT_EQ(warm, cold);
    EXPECT_EQ(again, cold);
    // No operation changed a twin it was given.
    for (const ON_Brep* b : {body.get(), fence.get(), plane.get(), holed.brep.get()}) EXPECT_TRUE(TwinIsFresh(*b, 0.001));
    EXPECT_TRUE(TwinIsFresh(*neighbour, 0.01));
    // The second run used twins where the first converted (the body goes through the
    // join at another tolerance, so it is converted again there and after).
    EXPECT_LT(c2.misses - c1.misses, c1.misses - c0.misses);
    EXPECT_GT(c2.hits - c1.hits, c1.hits - c0.hits);
}

// One brep, the same inputs given twice (a brep joined with its copy, cut by itself):
// the results are those of separate conversions, as before the twins.
TEST(BorderTwin, TheSameTwinGivenTwiceGetsASecondConversion)
{
    std::unique_ptr<ON_Brep> body = bordertest::TwoFaces();
    ON_Brep copy(*body);
    auto run = [&]() {
        std::vector<Bytes> out;
        ON_SimpleArray<ON_Brep*> in;
        in.Append(body.get());
        in.Append(&copy);
        ON_SimpleArray<ON_Brep*> joined;
        const bool ok = zh::border::JoinMany(in, joined, 0.01);
        out.push_back(Bytes{static_cast<std::uint8_t>(ok), static_cast<std::uint8_t>(joined.Count())});
        for (int i = 0; i < joined.Count(); ++i) out.push_back(BytesOf(*joined[i]));
        bordertest::DeleteAll(joined);
        ON_SimpleArray<ON_Curve*> curves;
        const bool hit = zh::border::IntersectBreps(*body, copy, 0.01, curves, nullptr);
        out.push_back(Bytes{static_cast<std::uint8_t>(hit), static_cast<std::uint8_t>(curves.Count())});
        for (int i = 0; i < curves.Count(); ++i) out.push_back(BytesOf(*curves[i]));
        bordertest::DeleteAll(curves);
        return out;
    };
    const std::vector<Bytes> first = run();
    DropTwins({body.get(), &copy});
    // Without twins shared: each converted on its own (copy's twin dropped too).
    TopoDS_Shape s;
    ASSERT_TRUE(zh::ToShapeCached(*body, 0.01, s));
    copy.BorderTwin() = body->BorderTwin();
    EXPECT_EQ(run(), first);
    EXPECT_TRUE(TwinIsFresh(*body, 0.01));
    EXPECT_TRUE(TwinIsFresh(copy, 0.01));
}

// Readers on several threads share one brep's twin: every answer is the fresh
// conversion's shape.
TEST(BorderTwin, ReadersOnSeveralThreadsGetTheSameShape)
{
    std::unique_ptr<ON_Brep> b = PoolBody(1);
    TopoDS_Shape fresh;
    zh::ShapeIndexMaps fm;
    ASSERT_TRUE(zh::ToShape(*b, 0.001, fresh, &fm));
    const ShapeDump want = Dump(fresh, fm);
    std::vector<ShapeDump> got(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < 3; ++k) {
                TopoDS_Shape s;
                zh::ShapeIndexMaps m;
                if (zh::ToShapeCached(*b, 0.001, s, &m)) got[i] = Dump(s, m);
            }
        });
    for (std::thread& t : threads) t.join();
    for (const ShapeDump& g : got) EXPECT_TRUE(SameDump(g, want));
}

}  // namespace twintest
